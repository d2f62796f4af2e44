#pragma once
#include "base/CheckList.h"

namespace ZTools {

template <class T>
class ObsCheckList;

/// Told of every change of an ObsCheckList<T>, before the change is stored.
template <class T>
class CheckListObserver {
public:
    virtual ~CheckListObserver() = default;
    /// kind 1 (SetValue, SetCheck, Uncheck): index is the row, value and
    /// checked the row's new or current value and state; kind 2 (Append):
    /// index -1, the new row's value and state; kind 0 (Clear) and kinds 4
    /// and 5 (BeginUpdate, EndUpdate): index -1, a default value, false.
    virtual void OnCheckListChange(ObsCheckList<T>* list, int kind, int index, const T* value, bool checked) = 0;
};

/// A check list that tells its observers of every change before it stores it.
/// Reads go through the CheckList base. Observers are borrowed.
template <class T>
class ObsCheckList : public CheckList<T> {
public:
    enum Kind { KIND_CLEAR = 0, KIND_SET = 1, KIND_APPEND = 2, KIND_BEGIN_UPDATE = 4, KIND_END_UPDATE = 5 };

    ~ObsCheckList() override = default;

    /// Adds a row at the end (hides the base's silent Append).
    void Append(const T& value, bool checked)
    {
        Notify(KIND_APPEND, -1, &value, checked);
        CheckList<T>::Append(value, checked);
    }
    /// Removes every row; the observers stay registered.
    void Clear()
    {
        const T none{};
        Notify(KIND_CLEAR, -1, &none, false);
        this->values.Clear();
        this->checks.Clear();
    }

    void SetValue(int row, const T& value)
    {
        Notify(KIND_SET, row, &value, this->checks[row]);
        this->values[row] = value;
    }
    /// Nothing when the row already has the state.
    void SetCheck(int row, bool checked)
    {
        if (this->checks[row] == checked)
            return;
        Notify(KIND_SET, row, &this->values[row], checked);
        this->checks[row] = checked;
    }
    /// Nothing when the row is not checked.
    void Uncheck(int row) { SetCheck(row, false); }
    void BeginUpdate()
    {
        const T none{};
        Notify(KIND_BEGIN_UPDATE, -1, &none, false);
    }
    void EndUpdate()
    {
        const T none{};
        Notify(KIND_END_UPDATE, -1, &none, false);
    }

    void AddObserver(CheckListObserver<T>* observer) { observers.Append(observer); }
    /// Removes the first registration; nothing when there is none.
    void RemoveObserver(CheckListObserver<T>* observer)
    {
        for (int k = 0; k < observers.Count(); ++k) {
            if (observers[k] == observer) {
                observers.RemoveAt(k);
                return;
            }
        }
    }

    List<CheckListObserver<T>*> observers;

private:
    void Notify(int kind, int index, const T* value, bool checked)
    {
        for (int k = 0; k < observers.Count(); ++k)
            observers[k]->OnCheckListChange(this, kind, index, value, checked);
    }
};

} // namespace ZTools
