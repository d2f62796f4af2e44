#include "gui/dialogs/analysis/PanelLayout.h"

#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"

using namespace FX;

namespace AnalysisLayout {

FXVerticalFrame* TitledStack(FXComposite* parent, const FXString& title, FXuint frameStyle)
{
    auto* group = new FXGroupBox(parent, title, FXuint(GROUPBOX_TITLE_LEFT) | frameStyle | LAYOUT_FILL_X, 0, 0, 0, 0,
                                 4, 4, 4, 4, 4, 4);
    return new FXVerticalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

FXGroupBox* FillGroup(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title),
                          FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4,
                          4, 4, 4, 4, 4);
}

Z3DToggleList* TickList(FXComposite* parent, ZTools::ObsList<bool>* ticks, const ZTools::List<ZTools::String>& names)
{
    auto* frame = new FXVerticalFrame(parent, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                      0, 0, 0, 0, 0, 0, 0);
    return new Z3DToggleList(ticks, names, frame, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

FXHorizontalFrame* Row(FXComposite* parent, FXuint options)
{
    return new FXHorizontalFrame(parent, options, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

FXLabel* Label(FXComposite* parent, const FXString& text)
{
    return new FXLabel(parent, text, nullptr, LABEL_NORMAL, 0, 0, 0, 0, kPad, kPad, kPad, kPad);
}

FXButton* Button(FXComposite* parent, const FXString& text, FXObject* target, FXSelector message)
{
    return new FXButton(parent, text, nullptr, target, message, FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, kPad,
                        kPad, kPad, kPad);
}

Z3DRadioButtonObs* Radio(ZTools::ObsValue<int>* value, int own, FXComposite* row, const FXString& text)
{
    return new Z3DRadioButtonObs(value, own, row, text, nullptr, 0, RADIOBUTTON_NORMAL, 0, 0, 0, 0, kPad, kPad,
                                 kPad, kPad);
}

Z3DCheckButtonObs* Check(ZTools::ObsValue<bool>* value, FXComposite* row, const FXString& text)
{
    return new Z3DCheckButtonObs(value, row, text, nullptr, 0, CHECKBUTTON_NORMAL, 0, 0, 0, 0, kPad, kPad, kPad,
                                 kPad);
}

Z3DFloatFieldObs* RealField(ZTools::ObsValue<double>* value, FXComposite* row, int columns)
{
    return new Z3DFloatFieldObs(value, row, columns, nullptr, 0, kField | JUSTIFY_RIGHT | TEXTFIELD_REAL, 0, 0, 0, 0,
                                kPad, kPad, kPad, kPad);
}

Z3DIntFieldObs* IntField(ZTools::ObsValue<int>* value, FXComposite* row, int columns)
{
    return new Z3DIntFieldObs(value, row, columns, nullptr, 0, kField | JUSTIFY_RIGHT | TEXTFIELD_INTEGER, 0, 0, 0,
                              0, kPad, kPad, kPad, kPad);
}

void ShowFileError(FXWindow* owner, const ZTools::String& text)
{
    const ZTools::String caption(UiText("File Error"));
    FXMessageBox::error(owner, MBOX_OK, caption.CStr(), "%s", text.CStr());
}

void DropWidgets(Z3DDialogPanel* panel)
{
    DeleteChildren(panel);
    panel->enableGroups.Clear();
}

} // namespace AnalysisLayout
