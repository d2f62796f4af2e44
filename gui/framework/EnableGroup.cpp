/*
 * Turns changes of observed values into enabled or disabled widgets. A notification stores the
 * truth of one condition under its id and then calls SetEnabled, which informs dependent groups
 * first and the group's own widgets after them, so a change runs through a whole chain of groups
 * in one call. The lists conditions and expected grow together, since one id indexes both. Groups
 * must not feed each other in a circle, or that call would never end.
 */
#include "gui/framework/EnableGroup.h"

#include <fx.h>

namespace {
// Expected value of a condition that is not an int test; keeps the lists aligned.
constexpr int kFiller = 0;
} // namespace

Z3DEnableGroupBase::Z3DEnableGroupBase() = default;

Z3DEnableGroupBase::~Z3DEnableGroupBase()
{
    for (auto* value : observedInts)
        value->RemoveObserver(this);
    for (auto* value : observedBools)
        value->RemoveObserver(this);
    for (auto* value : observedDoubles)
        value->RemoveObserver(this);
}

void Z3DEnableGroupBase::OnIntChange(int value, int id)
{
    conditions[id] = value == expected[id];
    SetEnabled(AllTrue());
}

void Z3DEnableGroupBase::OnBoolChange(bool value, int id)
{
    conditions[id] = value;
    SetEnabled(AllTrue());
}

void Z3DEnableGroupBase::OnDoubleChange(double value, int id)
{
    conditions[id] = !(value == 0.0);
    SetEnabled(AllTrue());
}

void Z3DEnableGroupBase::AddWidget(FX::FXWindow* widget)
{
    widgets.Append(widget);
}

void Z3DEnableGroupBase::AddToGroup(Z3DEnableGroupBase* other)
{
    other->expected.Append(kFiller);
    other->conditions.Append(true);
    // The id is the index just appended: if other had two conditions, this group feeds number 2.
    // Nothing is sent yet, so that condition stays true until this group's next SetEnabled.
    dependentIds.Append(other->conditions.Count() - 1);
    dependents.Append(other);
}

void Z3DEnableGroupBase::SetEnabled(bool state)
{
    // Dependents are entered as bool observers, so the state reaches their OnBoolChange and a Not
    // group can invert it.
    for (int j = 0; j < dependents.Count(); ++j)
        static_cast<ZTools::BoolObserver*>(dependents[j])->OnChange(state, dependentIds[j]);
    for (FX::FXWindow* widget : widgets) {
        if (state)
            widget->enable();
        else
            widget->disable();
    }
}

bool Z3DEnableGroupBase::AllTrue() const
{
    for (bool condition : conditions) {
        if (!condition)
            return false;
    }
    return true;
}

bool Z3DEnableGroupBase::AnyTrue() const
{
    for (bool condition : conditions) {
        if (condition)
            return true;
    }
    return false;
}

void Z3DEnableGroupBase::AddCondition(ZTools::ObsValue<int>* value, int expectedValue)
{
    conditions.Append(value->value == expectedValue);
    expected.Append(expectedValue);
    Observe(value, conditions.Count() - 1);
}

void Z3DEnableGroupBase::AddCondition(ZTools::ObsValue<bool>* value)
{
    conditions.Append(value->value);
    expected.Append(kFiller);
    Observe(value, conditions.Count() - 1);
}

void Z3DEnableGroupBase::AddCondition(ZTools::ObsValue<double>* value)
{
    conditions.Append(!(value->value == 0.0));
    expected.Append(kFiller);
    Observe(value, conditions.Count() - 1);
}

void Z3DEnableGroupBase::Observe(ZTools::ObsValue<int>* value, int id)
{
    value->AddObserver(this, id);
    observedInts.Append(value);
}

void Z3DEnableGroupBase::Observe(ZTools::ObsValue<bool>* value, int id)
{
    value->AddObserver(this, id);
    observedBools.Append(value);
}

void Z3DEnableGroupBase::Observe(ZTools::ObsValue<double>* value, int id)
{
    value->AddObserver(this, id);
    observedDoubles.Append(value);
}

Z3DEnableGroupObs::Z3DEnableGroupObs(ZTools::ObsValue<bool>* value)
{
    AddCondition(value);
}

Z3DEnableGroupObs::Z3DEnableGroupObs(ZTools::ObsValue<int>* value, int min, int max)
    : min(min), max(max < 0 ? min : max)
{
    AddCondition(value, min);
}

void Z3DEnableGroupObs::OnIntChange(int value, int id)
{
    conditions[id] = min <= value && value <= max;
    SetEnabled(conditions[id]);
}

void Z3DEnableAndGroupObs::SetEnabled(bool)
{
    Z3DEnableGroupBase::SetEnabled(AllTrue());
}

// The base handlers pass AllTrue(), which is the wrong test for an Or group, so the argument is
// dropped. Conditions true and false arrive here as false and still enable the widgets.
void Z3DEnableOrGroupObs::SetEnabled(bool)
{
    Z3DEnableGroupBase::SetEnabled(AnyTrue());
}

Z3DEnableNotGroupObs::Z3DEnableNotGroupObs(ZTools::ObsValue<bool>* value)
{
    AddCondition(value);
}

void Z3DEnableNotGroupObs::OnBoolChange(bool value, int id)
{
    // Stores the inverse, so inputs true and false become conditions false and true, and the group
    // is on. Only when every input is true does it switch off.
    conditions[id] = !value;
    SetEnabled(AnyTrue());
}

std::unique_ptr<Z3DEnableGroupObs> MakeIntRangeGroup(ZTools::ObsValue<int>* value, int min, int max)
{
    return std::make_unique<Z3DEnableGroupObs>(value, min, max);
}
