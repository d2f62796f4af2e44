#pragma once
// Shared steps of the load step and distribution dialogs' tests.
#include "growth/loading/FatigueLoadSchedule.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "records/LoadStepList.h"

#include <fx.h>

#include <sstream>
#include <string>
#include <vector>

namespace loads_test {

/// The texts of a list box's items.
inline std::vector<std::string> Items(FX::FXListBox* box)
{
    std::vector<std::string> out;
    for (int i = 0; i < box->getNumItems(); ++i)
        out.push_back(box->getItemText(i).text());
    return out;
}

/// The first window below the window (depth first) that is a T; null when none is.
template <class T>
T* FindChild(FX::FXWindow* window)
{
    for (FX::FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* found = dynamic_cast<T*>(child))
            return found;
        if (T* found = FindChild<T>(child))
            return found;
    }
    return nullptr;
}

/// A list of the one step's final result set.
inline ZTools::LoadStepList OneStepList(int step)
{
    ZTools::LoadStepList list;
    list.items.Append(ZTools::LoadStepList::LoadStepItem(step, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    return list;
}

/// The schedule's file form.
inline std::string ScheduleText(const ZTools::FatigueLoadSchedule& schedule)
{
    std::ostringstream out;
    schedule.Write(out, ZTools::String());
    return out.str();
}

/// What the user's accepted choice in a selector does: new steps and the owner's flag raised.
inline void ChooseSteps(LoadStepDisplay* selector, ZTools::ObsValue<bool>& changed, const ZTools::LoadStepList& steps)
{
    selector->SetSteps(steps, selector->StepMap(), selector->solverCode);
    changed.Set(true);
}

} // namespace loads_test
