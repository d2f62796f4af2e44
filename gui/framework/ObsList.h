#pragma once
#include "base/List.h"

namespace ZTools {

template <class T>
class ObsList;

/// Told of every change of an ObsList<T>, before the change is made.
template <class T>
class ListObserver {
public:
    virtual ~ListObserver() = default;
    /// kind: 0 Clear, 1 SetAt, 2 Append, 5 BeginUpdate, 6 EndUpdate (refresh
    /// everything); index: the element of SetAt, else -1; value: the new or
    /// appended value, else false (a default value).
    virtual void OnListChange(ObsList<T>* list, int kind, int index, const T* value) = 0;
};

/// A list that tells its observers of every change made through its own
/// operations, before it makes the change, so that they see the list as it
/// was. Element reads go through the List base and tell nobody. Observers are
/// borrowed and must remove themselves before they are destroyed.
template <class T>
class ObsList : public List<T> {
public:
    /// Notification kinds of ListObserver::OnListChange.
    enum Kind { KIND_CLEAR = 0, KIND_SET = 1, KIND_APPEND = 2, KIND_BEGIN_UPDATE = 5, KIND_END_UPDATE = 6 };

    explicit ObsList(int capacity = 6) : List<T>(capacity) {}
    virtual ~ObsList() = default;

    /// Tells the observers (kind 2, index -1), then appends.
    void Append(const T& value)
    {
        Notify(KIND_APPEND, -1, &value);
        List<T>::Append(value);
    }
    /// Tells the observers (kind 0, index -1), then empties the list.
    void Clear()
    {
        const T none{};
        Notify(KIND_CLEAR, -1, &none);
        List<T>::Clear();
    }
    /// Tells the observers (kind 1 with the index as given; negative counts
    /// from the end), then stores the value.
    void SetAt(int index, const T& value)
    {
        Notify(KIND_SET, index, &value);
        (*this)[index] = value;
    }
    /// A batch of changes starts (kind 5).
    void BeginUpdate()
    {
        const T none{};
        Notify(KIND_BEGIN_UPDATE, -1, &none);
    }
    /// The batch ends (kind 6): observers refresh everything.
    void EndUpdate()
    {
        const T none{};
        Notify(KIND_END_UPDATE, -1, &none);
    }

    /// Appends an observer; the same observer may register twice.
    void AddObserver(ListObserver<T>* observer) { observers.Append(observer); }
    /// Removes the first registration of the observer; nothing when it has none.
    void RemoveObserver(ListObserver<T>* observer)
    {
        for (int k = 0; k < observers.Count(); ++k) {
            if (observers[k] == observer) {
                observers.RemoveAt(k);
                return;
            }
        }
    }

    /// Registered observers in registration order.
    List<ListObserver<T>*> observers;

private:
    // The count is read anew before every call: an observer added during a
    // pass is told in it.
    void Notify(int kind, int index, const T* value)
    {
        for (int k = 0; k < observers.Count(); ++k)
            observers[k]->OnListChange(this, kind, index, value);
    }
};

struct Units;

/// Told when an observable units word changes: the new word, the id the
/// observer registered with, and the word it replaced.
class UnitsObserver {
public:
    virtual ~UnitsObserver() = default;
    virtual void OnChange(const Units& newUnits, int id, const Units& oldUnits) = 0;
};

/// Told when the registry of named views changes.
class ViewObserver {
public:
    virtual ~ViewObserver() = default;
    virtual void OnChange(int id) = 0;
};

/// Told when the registry of named views resets a view to its reset camera.
class ViewResetObserver {
public:
    virtual ~ViewResetObserver() = default;
    virtual void OnChange(int id) = 0;
};

} // namespace ZTools
