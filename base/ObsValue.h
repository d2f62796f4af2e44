#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// Told of every new value of an ObsValue<int>.
class IntObserver {
public:
    virtual ~IntObserver() = default;
    /// The value just stored and the id the observer registered with.
    virtual void OnChange(int value, int id) = 0;
};

/// Told of every new value of an ObsValue<bool>.
class BoolObserver {
public:
    virtual ~BoolObserver() = default;
    virtual void OnChange(bool value, int id) = 0;
};

/// Told of every new value of an ObsValue<double>.
class DoubleObserver {
public:
    virtual ~DoubleObserver() = default;
    virtual void OnChange(double value, int id) = 0;
};

/// Told of every new value of an ObsValue<String>; the reference is the
/// observable's own stored string.
class StringObserver {
public:
    virtual ~StringObserver() = default;
    virtual void OnChange(const String& value, int id) = 0;
};

/// The observer interface that matches an observable value type.
template <class T>
struct ObserverOf;
template <>
struct ObserverOf<int> {
    using Type = IntObserver;
};
template <>
struct ObserverOf<bool> {
    using Type = BoolObserver;
};
template <>
struct ObserverOf<double> {
    using Type = DoubleObserver;
};
template <>
struct ObserverOf<String> {
    using Type = StringObserver;
};

/// The observers of an observable value with their ids, in registration
/// order; shared by every kind of observable value.
template <class Observer>
class ObserverRegistry {
public:
    /// Appends the observer with its id; the same observer may register twice.
    void AddObserver(Observer* observer, int id)
    {
        observers.Append(observer);
        ids.Append(id);
    }
    /// Removes the first registration of the observer; nothing when it has none.
    void RemoveObserver(Observer* observer)
    {
        for (int k = 0; k < observers.Count(); ++k) {
            if (observers[k] == observer) {
                observers.RemoveAt(k);
                ids.RemoveAt(k);
                return;
            }
        }
    }

    /// Registered observers and, at the same index, their ids.
    List<Observer*> observers;
    List<int> ids;
};

/// A setting that tells its observers of every value stored through Set, in
/// registration order. Observers are borrowed: each must remove itself before
/// it is destroyed, and the value must outlive them.
template <class T>
class ObsValue : public ObserverRegistry<typename ObserverOf<T>::Type> {
public:
    using Observer = typename ObserverOf<T>::Type;

    ObsValue() = default;
    explicit ObsValue(const T& initial) : value(initial) {}

    /// Stores the value, then calls every observer with it and its id; also
    /// when the value did not change. The observer count is read anew before
    /// every call, so an observer added during the pass is called in it.
    void Set(const T& newValue)
    {
        value = newValue;
        for (int k = 0; k < this->observers.Count(); ++k)
            this->observers[k]->OnChange(value, this->ids[k]);
    }

    /// The current value; owners and observers read it directly.
    T value{};
};

} // namespace ZTools
