#pragma once
#include "base/List.h"
#include "base/ObsValue.h"

#include <memory>

namespace FX {
class FXWindow;
}

/// Switches a set of widgets on and off from observed settings. Each group
/// holds conditions (their index is the id under which the group observes
/// what feeds them); a leaf observes one value, combining groups (And, Or,
/// Not) take other groups' states as conditions (AddToGroup). Building a group
/// or adding widgets changes no widget: the first notification does. Widgets
/// and dependents are borrowed; the group removes its registrations from the
/// observed values when it is destroyed, so the values must outlive it.
class Z3DEnableGroupBase : public ZTools::IntObserver, public ZTools::BoolObserver, public ZTools::DoubleObserver {
public:
    Z3DEnableGroupBase();
    ~Z3DEnableGroupBase() override;
    Z3DEnableGroupBase(const Z3DEnableGroupBase&) = delete;
    Z3DEnableGroupBase& operator=(const Z3DEnableGroupBase&) = delete;

    /// condition[id] = (value == expected[id]), then SetEnabled(all conditions true).
    virtual void OnIntChange(int value, int id);
    /// Appends a widget; its state is left as it is.
    virtual void AddWidget(FX::FXWindow* widget);
    /// Makes this group a condition of other (starting true).
    virtual void AddToGroup(Z3DEnableGroupBase* other);
    /// Tells every dependent the state (as a bool condition), then enables or
    /// disables every widget.
    virtual void SetEnabled(bool state);
    /// condition[id] = value, then SetEnabled(all conditions true).
    virtual void OnBoolChange(bool value, int id);
    /// condition[id] = (value != 0.0; a NaN counts as true), then SetEnabled(all conditions true).
    virtual void OnDoubleChange(double value, int id);

    /// Adds a condition that holds while the int equals `expected` and
    /// observes the value under the condition's index; starts as that test.
    void AddCondition(ZTools::ObsValue<int>* value, int expected);
    /// Adds a condition that holds while the bool is true; starts as its value.
    void AddCondition(ZTools::ObsValue<bool>* value);
    /// Adds a condition that holds while the double is not zero; starts as that test.
    void AddCondition(ZTools::ObsValue<double>* value);

    /// Whether every condition holds (true for none).
    bool AllTrue() const;
    /// Whether at least one condition holds (false for none).
    bool AnyTrue() const;

    void OnChange(int value, int id) final { OnIntChange(value, id); }
    void OnChange(bool value, int id) final { OnBoolChange(value, id); }
    void OnChange(double value, int id) final { OnDoubleChange(value, id); }

    /// Truth of each condition; the index is the condition's id.
    ZTools::List<bool> conditions;
    /// Per condition: the value an int condition must equal (fillers elsewhere).
    ZTools::List<int> expected;
    /// Groups this group feeds, and the id of its condition in each.
    ZTools::List<Z3DEnableGroupBase*> dependents;
    ZTools::List<FX::FXWindow*> widgets;
    ZTools::List<int> dependentIds;

protected:
    /// Registers with an observed value under the given id and remembers the
    /// registration for the destructor.
    void Observe(ZTools::ObsValue<int>* value, int id);
    void Observe(ZTools::ObsValue<bool>* value, int id);
    void Observe(ZTools::ObsValue<double>* value, int id);

private:
    ZTools::List<ZTools::ObsValue<int>*> observedInts;
    ZTools::List<ZTools::ObsValue<bool>*> observedBools;
    ZTools::List<ZTools::ObsValue<double>*> observedDoubles;
};

/// A leaf over one observed bool (enabled while true) or one observed int
/// (enabled while it lies in [min, max]).
class Z3DEnableGroupObs : public Z3DEnableGroupBase {
public:
    /// Observes the bool (id 0); the condition starts as its value.
    explicit Z3DEnableGroupObs(ZTools::ObsValue<bool>* value);
    /// Observes the int (id 0) with the range; a negative max means max = min.
    /// The condition starts as (value == min), not as the range test.
    Z3DEnableGroupObs(ZTools::ObsValue<int>* value, int min, int max);

    /// condition[id] = (min <= value <= max), then SetEnabled(condition[id]).
    void OnIntChange(int value, int id) override;

    int min = -1;
    int max = -1;
};

/// Enabled while every condition holds (its SetEnabled ignores the argument).
class Z3DEnableAndGroupObs : public Z3DEnableGroupBase {
public:
    void SetEnabled(bool state) override;
};

/// Enabled while at least one condition holds (its SetEnabled ignores the argument).
class Z3DEnableOrGroupObs : public Z3DEnableGroupBase {
public:
    void SetEnabled(bool state) override;
};

/// Enabled while at least one input is false: the inverse of one observed
/// bool, or of the groups that feed it.
class Z3DEnableNotGroupObs : public Z3DEnableGroupBase {
public:
    Z3DEnableNotGroupObs() = default;
    /// Observes the bool (id 0); the condition starts as its value, not inverted.
    explicit Z3DEnableNotGroupObs(ZTools::ObsValue<bool>* value);
    /// condition[id] = not value, then SetEnabled(any condition true).
    void OnBoolChange(bool value, int id) override;
};

/// A range group over an int: enabled while min <= value <= max; a negative
/// max means exactly min.
std::unique_ptr<Z3DEnableGroupObs> MakeIntRangeGroup(ZTools::ObsValue<int>* value, int min, int max = -1);
