#include "catalog/options/followedValue.h"

#include <algorithm>
#include <utility>

namespace {

// Settings change on the GUI thread only, so the open batch is the program's one.
int openBatches = 0;
std::vector<ChangeFollower> batchedFollowers;

void notify(const ChangeFollower &follower)
{
    if (openBatches == 0) {
        (*follower)();
        return;
    }
    if (std::find(batchedFollowers.begin(), batchedFollowers.end(), follower) == batchedFollowers.end())
        batchedFollowers.push_back(follower);
}

} // namespace

void FollowedValue::changed()
{
    // Followers may start or end following while they are called: they are taken first.
    std::vector<ChangeFollower> live;
    followers.erase(std::remove_if(followers.begin(), followers.end(),
                                   [&live](const std::weak_ptr<const std::function<void()>> &entry) {
                                       ChangeFollower follower = entry.lock();
                                       if (!follower)
                                           return true;
                                       live.push_back(std::move(follower));
                                       return false;
                                   }),
                    followers.end());
    for (const ChangeFollower &follower : live)
        notify(follower);
}

ChangeFollower followChanges(std::initializer_list<FollowedValue *> values, std::function<void()> call)
{
    auto follower = std::make_shared<const std::function<void()>>(std::move(call));
    for (FollowedValue *value : values)
        value->followers.push_back(follower);
    return follower;
}

ChangeBatch::ChangeBatch()
{
    ++openBatches;
}

ChangeBatch::~ChangeBatch()
{
    if (--openBatches > 0)
        return;
    // A follower may change settings in turn: those calls are made at once.
    const std::vector<ChangeFollower> due = std::exchange(batchedFollowers, {});
    for (const ChangeFollower &follower : due)
        (*follower)();
}
