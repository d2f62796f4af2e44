/*
 * Builds the dialog that shows a solver command read-only and unlocks it when Edit is pressed. The
 * text lives in commandValue, which the field observes, so callers read and write that value and
 * not the widget. Pressing Edit records the starting text, against which CommandChanged later
 * compares.
 */
#include "gui/dialogs/analysis/AnalCommandDialog.h"

#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;

FXDEFMAP(AnalCommandDialog) AnalCommandDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, AnalCommandDialog::ID_EDIT, AnalCommandDialog::onCmdEdit),
};
FXIMPLEMENT(AnalCommandDialog, Z3DDialogBox, AnalCommandDialogMap, ARRAYNUMBER(AnalCommandDialogMap))

AnalCommandDialog::AnalCommandDialog(FXWindow* owner, const ZTools::String& label)
    : Z3DDialogBox(owner, UiLabel("FE Analysis Command"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10),
      font(std::make_unique<FXFont>(getApp(), "courier", 12, FXFont::Normal, FXFont::Straight, FONTENCODING_DEFAULT,
                                    FXFont::NonExpanded))
{
    new FXLabel(container, label.CStr(), nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* frame = new FXVerticalFrame(container, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0, 0, 4,
                                      4, 4, 4, 4, 4);
    textField = new Z3DStringFieldObs(&commandValue, frame, 65, nullptr, 0,
                                      FXuint(TEXTFIELD_READONLY) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    textField->setFont(font.get());
    editButton = new FXButton(container, UiLabel("Edit"), nullptr, this, ID_EDIT,
                              FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, 12, 12, 2, 2);
}

// The field observes commandValue and uses the font: both must outlive it.
AnalCommandDialog::~AnalCommandDialog()
{
    // Members are destroyed before the base class, so leaving the children to the base destructor
    // would be too late.
    DeleteChildren(container);
}

bool AnalCommandDialog::CommandChanged() const
{
    // Text changed and then typed back to the start counts as unchanged.
    return edited && commandValue.value != editStartText;
}

long AnalCommandDialog::onCmdEdit(FXObject*, FXSelector, void*)
{
    // Each press takes a new starting text, so changes made before a second press no longer count.
    editStartText = commandValue.value;
    edited = true;
    textField->setEditable(TRUE);
    textField->setTextColor(FXRGB(255, 0, 0));
    return 1;
}
