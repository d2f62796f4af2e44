/*
 * Builds dialog pieces whose widgets are bound to observable values, so callers work with the
 * values and not with the widgets. In the reference point page one mode value drives both the
 * radio buttons and the two groups that enable the matching fields. The check list and the colour
 * swatch instead work on a list or bool owned by the caller.
 */
#include "gui/dialogs/modelfiles/CropParts.h"

#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::List;
using ZTools::ObsList;
using ZTools::String;
using ZTools::Trivex;

FXIMPLEMENT(RefPointPanel, Z3DDialogPanel, nullptr, 0)

RefPointPanel::RefPointPanel(FXComposite* parent, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner), coordGroup(std::make_unique<Z3DEnableGroupObs>(&mode, 0, 0)),
      nodeGroup(std::make_unique<Z3DEnableGroupObs>(&mode, 1, 1))
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    new Z3DRadioButtonObs(&mode, 0, column, UiText("By Coordinates:"));
    auto* grid = new FXMatrix(column, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    // The matrix fills across its three columns, so the labels must all be added before the
    // fields: x, y and z form the first row and their fields the second.
    for (const char* axis : {"x", "y", "z"})
        coordGroup->AddWidget(new FXLabel(grid, axis));
    for (ZTools::ObsValue<double>* value : {&x, &y, &z})
        coordGroup->AddWidget(new Z3DFloatFieldObs(value, grid, 8));
    new FXFrame(column, LAYOUT_FIX_HEIGHT, 0, 0, 0, 10);
    new Z3DRadioButtonObs(&mode, 1, column, UiText("By Node:"));
    auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    nodeGroup->AddWidget(new FXLabel(row, UiText("Node ID:")));
    nodeGroup->AddWidget(new Z3DIntFieldObs(&nodeId, row, 8));
    // The widgets joined the groups after these were built on the mode, so each group is told the
    // current mode once by hand.
    coordGroup->OnIntChange(mode.value, 0);
    nodeGroup->OnIntChange(mode.value, 0);
}

RefPointPanel::~RefPointPanel()
{
    // The groups refer to the child widgets and therefore go first; the children in turn go while
    // the values they are bound to still exist.
    coordGroup.reset();
    nodeGroup.reset();
    DeleteChildren(this);
}

void RefPointPanel::SetValues(int newMode, int newNode, const Trivex& point)
{
    // Both halves are filled whatever the mode, so switching the radio button shows the given
    // values.
    mode.Set(newMode);
    nodeId.Set(newNode);
    x.Set(point.x);
    y.Set(point.y);
    z.Set(point.z);
}

void RefPointPanel::GetValues(int& outMode, int& outNode, Trivex& point) const
{
    outMode = mode.value;
    if (outMode == 1)
        outNode = nodeId.value;
    else
        point = Trivex(x.value, y.value, z.value);
}

FXIMPLEMENT(CheckListPanel, Z3DDialogPanel, nullptr, 0)

CheckListPanel::CheckListPanel(FXComposite* parent, Z3DDialogBox* owner, ObsList<bool>* checks,
                               const List<String>& labels, int rows)
    : Z3DDialogPanel(parent, owner)
{
    auto* sunken = new FXVerticalFrame(this, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0,
                                       0, 0, 0, 0);
    // The toggles act on the caller's list itself, so a caller that wants to cancel must keep its
    // own copy of the checks.
    new Z3DScrollToggleList(checks, labels, rows, sunken, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

FXIMPLEMENT(Z3DFrameColorObs, FXFrame, nullptr, 0)

Z3DFrameColorObs::Z3DFrameColorObs(ZTools::ObsValue<bool>* observed, FXComposite* parent, FXColor shown,
                                   FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FXFrame(parent, options | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, x, y, width,
              height),
      value(observed), color(shown)
{
    value->AddObserver(this, -1);
    // Registering alone is not relied on for the first colour; this call paints the value as it
    // stands now.
    OnChange(value->value, -1);
}

Z3DFrameColorObs::~Z3DFrameColorObs()
{
    // The observed value must outlive the frame, because it is still used here.
    value->RemoveObserver(this);
}

void Z3DFrameColorObs::OnChange(bool on, int)
{
    setBackColor(on ? color : FXRGBA(255, 255, 255, 255));
}
