/*
 * Builds tick lists of result sets and turns the ticks back into load-step ids. Both panels keep
 * three parallel lists, the ids, their row names and the ticks, so index k means the same step in
 * each. The constructors fill the lists and then place the widgets over them; IsComplete counts
 * the ticks, and GetPairs or GetSelected reads the ids out afterwards.
 */
#include "gui/dialogs/fretting/LoadStepChoosers.h"

#include "core/CoreRecords.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::ResultsId;
using ZTools::String;

namespace {

constexpr int kRowsShown = 16;

/// One unticked row per load step, in the steps' order.
void FillRows(const List<ResultsId>& steps, List<String>& rows, ZTools::ObsList<bool>& ticks)
{
    for (const ResultsId& id : steps) {
        rows.Append(LoadStepRowName(id));
        ticks.Append(false);
    }
}

int TickCount(const ZTools::ObsList<bool>& ticks)
{
    int count = 0;
    for (bool on : ticks)
        count += on ? 1 : 0;
    return count;
}

} // namespace

String LoadStepRowName(const ResultsId& id)
{
    // Step 3 with substep 1 gives "step_3_substep_1".
    return String::Format("step_%d_substep_%d", id.step, id.subStep);
}

FXIMPLEMENT(ChooseLcPanel, Z3DDialogPanel, nullptr, 0)

ChooseLcPanel::ChooseLcPanel(FXComposite* parent, Z3DDialogBox* box, const ZCore::FrettingState& state)
    : Z3DDialogPanel(parent, box, 0, 0, 0, 0, 0, 10, 10, 10, 10)
{
    for (const ZTools::Pair<int, int>& id : state.resultIds)
        loadSteps.Append(ResultsId{id.first, id.second});
    FillRows(loadSteps, rows, ticks);
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* group = new FXGroupBox(frame, FXString(), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new Z3DRadioButtonObs(&mode, 0, group, UiLabel("Pick pair"));
    new Z3DRadioButtonObs(&mode, 1, group, UiLabel("Find pair"));
    new Z3DScrollToggleList(&ticks, rows, kRowsShown, group, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    mode.Set(0);
}

// The buttons and the list observe the panel's values: they go first.
ChooseLcPanel::~ChooseLcPanel()
{
    DeleteChildren(this);
}

bool ChooseLcPanel::IsComplete()
{
    const int ticked = TickCount(ticks);
    // One tick is enough in mode 1 but not in mode 0; three ticks are too many for both.
    return mode.value == 0 ? ticked == 2 : ticked <= 2;
}

void ChooseLcPanel::GetPairs(int& pairMode, List<ResultsId>& ids) const
{
    pairMode = mode.value;
    // Ids are appended, so whatever the caller's list already holds stays in front of them.
    for (int k = 0; k < ticks.Count() && k < loadSteps.Count(); ++k)
        if (ticks[k])
            ids.Append(loadSteps[k]);
    // With no load steps at all, the mode stays as chosen and no id is added.
    if (TickCount(ticks) > 0 || loadSteps.Count() == 0)
        return;
    // Nothing ticked: the search runs over the whole range of result sets.
    pairMode = 1;
    // Index -1 is the last entry; with a single load step the same id goes in twice.
    ids.Append(loadSteps[0]);
    ids.Append(loadSteps[-1]);
}

FXIMPLEMENT(PickLCPanel, Z3DDialogPanel, nullptr, 0)

PickLCPanel::PickLCPanel(FXComposite* parent, Z3DDialogBox* box, const List<ResultsId>& steps)
    : Z3DDialogPanel(parent, box), loadSteps(steps)
{
    FillRows(loadSteps, rows, ticks);
    auto* frame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* group = new FXGroupBox(frame, UiLabel("Choose one:"), FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new Z3DScrollToggleList(&ticks, rows, kRowsShown, group, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

PickLCPanel::~PickLCPanel()
{
    // The toggle list works on ticks, a member that is gone by the time the base destructor would
    // delete the children.
    DeleteChildren(this);
}

bool PickLCPanel::IsComplete()
{
    return TickCount(ticks) == 1;
}

void PickLCPanel::GetSelected(ResultsId& id) const
{
    for (int k = 0; k < ticks.Count() && k < loadSteps.Count(); ++k)
        if (ticks[k]) {
            id = loadSteps[k];
            return;
        }
}
