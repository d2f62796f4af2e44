/*
 * Supplies the analysis panels with widget factories that share one look, with file choosers and
 * with the teardown of a panel's widgets. Each factory creates its widget as a child of the given
 * parent, which then owns it, and returns the pointer for further setup. Widgets bound to an
 * observed value or list keep to the caller's object, so that object has to outlive them;
 * DropWidgets lets a panel ensure this in its destructor.
 */
#include "gui/dialogs/analysis/PanelLayout.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"

#include <fstream>

using namespace FX;

namespace AnalysisLayout {

// Returns the inner frame, not the group box, so that callers add their rows directly to it.
FXVerticalFrame* TitledStack(FXComposite* parent, const FXString& title, FXuint frameStyle)
{
    auto* group = new FXGroupBox(parent, title, FXuint(GROUPBOX_TITLE_LEFT) | frameStyle | LAYOUT_FILL_X, 0, 0, 0, 0,
                                 4, 4, 4, 4, 4, 4);
    return new FXVerticalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

// Unlike TitledStack, this returns the box itself, stretches in both directions and translates the
// title on its own.
FXGroupBox* FillGroup(FXComposite* parent, const char* title)
{
    // The cast makes the OR plain unsigned arithmetic, as the GROUPBOX_ and LAYOUT_ flags come
    // from separate FOX enums.
    return new FXGroupBox(parent, UiLabel(title),
                          FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4,
                          4, 4, 4, 4, 4);
}

Z3DToggleList* TickList(FXComposite* parent, ZTools::ObsList<bool>* ticks, const ZTools::List<ZTools::String>& names)
{
    // The sunken border belongs to this frame; its zero padding lets the list reach right up to
    // it.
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
    // A click sends SEL_COMMAND with this message id to the target, whose message map needs an
    // entry for it.
    return new FXButton(parent, text, nullptr, target, message, FXuint(FRAME_RAISED) | FRAME_THICK, 0, 0, 0, 0, kPad,
                        kPad, kPad, kPad);
}

// Buttons given the same value form one choice, wherever they are placed; own is the number this
// button stands for and must differ between them.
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
    // TEXTFIELD_REAL restricts typing to the characters of a real number; IntField does the same
    // for whole numbers.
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
    // The text goes in as an argument, not as the format, so a file name such as "run50%d.txt" is
    // shown literally.
    Z3DMessages::Error(owner, MBOX_OK, caption.CStr(), "%s", text.CStr());
}

bool BrowseFile(FXWindow* owner, const ZTools::String& patterns, const FXString& title, ZTools::String& path)
{
    std::ifstream stream;
    ZTools::String chosen;
    // The dialog hands back a path only for a file it could open.
    if (!AskOpenFileDialog(owner, patterns, stream, chosen, ZTools::String(title.text()), ZTools::String()))
        return false;
    // Only the path is wanted; the stream is closed so that the caller can open the file itself.
    // On cancel, path keeps what it held.
    stream.close();
    path = chosen;
    return true;
}

bool BrowseProgram(FXWindow* owner, const FXString& title, ZTools::String& path)
{
    // Choosing a program is no reason to move the start directory of the
    // model and result file dialogs.
    const ZTools::String directory = ZTools::SettingsRegistry::Instance().ReadString("SETTINGS", "directory", "");
    // Programs carry no extension here: every file is offered.
    const bool chosen = BrowseFile(owner, MakeFilePatterns(ZTools::List<ZTools::String>(), ZTools::List<ZTools::String>()),
                                   title, path);
    // Written back after a cancel as well as after a choice, which is why the result waits in
    // chosen instead of being returned at once.
    ZTools::SettingsRegistry::Instance().WriteString("SETTINGS", "directory", directory.CStr());
    return chosen;
}

void DropWidgets(Z3DDialogPanel* panel)
{
    DeleteChildren(panel);
    // The enable groups were given pointers to the widgets just deleted, so they are dropped along
    // with them.
    panel->enableGroups.Clear();
}

} // namespace AnalysisLayout
