#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// Called after a change of the values it follows, for as long as it is kept:
// dropping it ends the following.
using ChangeFollower = std::shared_ptr<const std::function<void()>>;

// A setting whose changes its followers hear of: an option, the table design.
class FollowedValue
{
public:
    FollowedValue() = default;
    FollowedValue(const FollowedValue &) = delete;
    FollowedValue &operator=(const FollowedValue &) = delete;

protected:
    ~FollowedValue() = default;
    // Tells the followers; called after each change of the value.
    void changed();

private:
    friend ChangeFollower followChanges(std::initializer_list<FollowedValue *> values, std::function<void()> call);
    std::vector<std::weak_ptr<const std::function<void()>>> followers;
};

// `call` after every change of any of `values`.
[[nodiscard]] ChangeFollower followChanges(std::initializer_list<FollowedValue *> values, std::function<void()> call);

// An on/off setting whose changes its followers hear of.
class FollowedSwitch : public FollowedValue
{
public:
    bool isOn() const { return on; }
    void set(bool value)
    {
        if (value == on)
            return;
        on = value;
        changed();
    }

private:
    bool on = false;
};

// Changes made while one of these lives reach each follower once, when the
// outermost ends: settings applied together restyle or redisplay once.
class ChangeBatch
{
public:
    ChangeBatch();
    ~ChangeBatch();
    ChangeBatch(const ChangeBatch &) = delete;
    ChangeBatch &operator=(const ChangeBatch &) = delete;
};
