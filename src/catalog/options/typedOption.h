#pragma once

#include "catalog/options/followedValue.h"

#include <QSettings>
#include <QString>
#include <QVariant>

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

class OptionSet;

// One stored option seen without its type: what reading, clamping and writing
// a whole set of options needs.
class OptionRow : public FollowedValue
{
public:
    OptionRow(const OptionRow &) = delete;
    OptionRow &operator=(const OptionRow &) = delete;
    virtual ~OptionRow() = default;

    QString key() const { return QLatin1String(keyText); }
    virtual void setDefault() = 0;
    // Brings the value into the range the options dialog allows.
    virtual void clamp() = 0;
    // Takes the stored value, with the current one as the default of the
    // read; a value that does not convert reads as false, 0 or empty.
    virtual void read(const QSettings &settings) = 0;
    virtual void write(QSettings &settings) const = 0;

protected:
    OptionRow(OptionSet &set, const char *key);

private:
    friend class OptionSet;
    const char *keyText;
    OptionRow *next = nullptr;
};

// Options that are read and written together, in the order they were declared.
// Constant-initialised, so options anywhere can join it while statics start.
class OptionSet
{
public:
    constexpr OptionSet() = default;
    OptionSet(const OptionSet &) = delete;
    OptionSet &operator=(const OptionSet &) = delete;

    void setDefaults() const;
    // Every stored key over the current values, then clamped.
    void read(const QSettings &settings) const;
    void write(QSettings &settings) const;

    class Iterator
    {
    public:
        explicit Iterator(OptionRow *start) : row(start) {}
        OptionRow &operator*() const { return *row; }
        Iterator &operator++()
        {
            row = row->next;
            return *this;
        }
        bool operator!=(const Iterator &other) const { return row != other.row; }

    private:
        OptionRow *row;
    };
    Iterator begin() const { return Iterator(first); }
    Iterator end() const { return Iterator(nullptr); }

private:
    friend class OptionRow;
    OptionRow *first = nullptr;
    OptionRow *last = nullptr;
};

// A default or a limit: a value, or a function that gives it when asked, for
// what is only known at run time (the processor count, the application font).
template <class T>
class OptionValue
{
public:
    OptionValue(T value) : fixed(std::move(value)) {}
    template <class F, std::enable_if_t<std::is_invocable_r_v<T, F>, int> = 0>
    OptionValue(F function) : computed(function)
    {
    }
    T operator()() const { return computed ? computed() : fixed; }

private:
    T fixed{};
    T (*computed)() = nullptr;
};

// How a value is kept in the settings file; a type stored in another form
// specialises this.
template <class T>
struct StoredForm
{
    static QVariant of(const T &value) { return QVariant::fromValue(value); }
    static T read(const QVariant &stored, const T &) { return stored.value<T>(); }
};

// An option: its key, default and, for numbers, the range the options dialog
// allows, declared in one line. It reads as its value, so `if (Makebak)` and
// `Max_threads = 2` work as with a plain variable.
template <class T>
class Option final : public OptionRow
{
public:
    Option(OptionSet &set, const char *key, OptionValue<T> defaultValue,
           OptionValue<T> lowest = std::numeric_limits<T>::lowest(),
           OptionValue<T> highest = std::numeric_limits<T>::max())
        : OptionRow(set, key)
        , defaultSource(std::move(defaultValue))
        , lowestSource(std::move(lowest))
        , highestSource(std::move(highest))
    {
    }

    operator const T &() const { return current; }
    const T &value() const { return current; }
    const T *operator->() const { return &current; }
    Option &operator=(const T &value)
    {
        assign(value);
        return *this;
    }
    // Copies the value only: each option keeps its own key, default and range.
    Option &operator=(const Option &other) { return *this = other.current; }

    T defaultValue() const { return defaultSource(); }
    T lowest() const { return lowestSource(); }
    T highest() const { return highestSource(); }

    void setDefault() override { assign(defaultValue()); }
    void clamp() override
    {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>)
            assign(std::clamp(current, lowest(), highest()));
    }
    void read(const QSettings &settings) override
    {
        assign(StoredForm<T>::read(settings.value(key(), storedForm(current)), current));
    }
    void write(QSettings &settings) const override { write(settings, current); }
    // Stores a value the option does not hold, such as one not applied yet.
    void write(QSettings &settings, const T &value) const { settings.setValue(key(), storedForm(value)); }

private:
    void assign(const T &value)
    {
        if (current == value)
            return;
        current = value;
        changed();
    }

    QVariant storedForm(const T &value) const
    {
        // Unsigned numbers whose range fits an int have always been stored as ints.
        if constexpr (std::is_same_v<T, quint32>) {
            if (highest() <= quint32(std::numeric_limits<qint32>::max()))
                return qint32(value);
        }
        return StoredForm<T>::of(value);
    }

    OptionValue<T> defaultSource;
    OptionValue<T> lowestSource;
    OptionValue<T> highestSource;
    T current{};
};
