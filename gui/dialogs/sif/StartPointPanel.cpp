/*
 * Builds a two-row panel in which radio buttons choose between a start point and an initial
 * length. Widgets and caller share the panel's observed values: SetValues writes them, the bound
 * fields show and edit them, and GetValues reads them back. An enable group per row follows the
 * choice and greys out the other row's fields.
 */
#include "gui/dialogs/sif/StartPointPanel.h"

#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"

using namespace FX;

namespace ZTools {

namespace {

// Puts the label into the group together with the field, so both are greyed at the same time. The
// field stays bound to the value it is given, which has to outlive it.
void AddField(FXComposite* row, Z3DEnableGroupBase* group, const char* label, ObsValue<double>* value)
{
    group->AddWidget(new FXLabel(row, label));
    group->AddWidget(new Z3DFloatFieldObs(value, row, 10, nullptr, 0, FXuint(JUSTIFY_RIGHT) | FRAME_SUNKEN | FRAME_THICK,
                                          0, 0, 0, 0, 2, 2, 2, 2));
}

} // namespace

StartPointPanel::StartPointPanel(FXComposite* container, Z3DDialogBox* box) : Z3DDialogPanel(container, box)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* pointRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new Z3DRadioButtonObs(&choice, 0, pointRow, "Crack Start Point");
    Z3DEnableGroupBase* pointGroup = AddEnableGroup(&choice, 0);
    AddField(pointRow, pointGroup, " x : ", &x);
    AddField(pointRow, pointGroup, " y : ", &y);
    AddField(pointRow, pointGroup, " z : ", &z);
    auto* lengthRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new Z3DRadioButtonObs(&choice, 1, lengthRow, "Initial Crack Length");
    AddField(lengthRow, AddEnableGroup(&choice, 1), " length : ", &length);
    // Done last, when the groups and fields that show these values exist.
    SetValues(true, Trivex(0, 0, 0), 0.0);
}

StartPointPanel::~StartPointPanel()
{
    // The enable groups and the bound fields observe this panel's own
    // values, which die before the base class: they go first.
    enableGroups.Clear();
    DeleteChildren(this);
}

// Fills both alternatives whatever the choice. With false, (1, 2, 3) and 0.5, choice becomes 1 and
// the length can be edited, while the greyed point fields keep 1, 2 and 3 for a user who switches
// back.
void StartPointPanel::SetValues(bool startPointChosen, const Trivex& point, double initialLength)
{
    choice.Set(startPointChosen ? 0 : 1);
    x.Set(point.x);
    y.Set(point.y);
    z.Set(point.z);
    length.Set(initialLength);
}

void StartPointPanel::GetValues(bool& startPointChosen, Trivex& point, double& initialLength) const
{
    startPointChosen = choice.value == 0;
    point = Trivex(x.value, y.value, z.value);
    initialLength = length.value;
}

} // namespace ZTools
