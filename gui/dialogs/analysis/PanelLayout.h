#pragma once
// Small layout pieces the analysis dialogs and pages share: a titled group
// of rows, a row, a label, and the modal run of a panel dialog on a copy.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/ObsList.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/UiText.h"

#include <fx.h>

#include <utility>

class Z3DCheckButtonObs;
class Z3DFloatFieldObs;
class Z3DIntFieldObs;
class Z3DRadioButtonObs;
class Z3DToggleList;

namespace AnalysisLayout {

/// Inner margins of the widgets in every row.
constexpr int kPad = 2;

/// A group box of the given frame style filling the width, holding a
/// vertical frame for its rows (margins and spacing 4); returns the frame.
FX::FXVerticalFrame* TitledStack(FX::FXComposite* parent, const FX::FXString& title,
                                 FX::FXuint frameStyle = FX::FRAME_GROOVE);
/// A grooved group box filling the width and the height.
FX::FXGroupBox* FillGroup(FX::FXComposite* parent, const char* title);
/// A toggle list over the ticks and names in a sunken frame, both filling their parent.
Z3DToggleList* TickList(FX::FXComposite* parent, ZTools::ObsList<bool>* ticks,
                        const ZTools::List<ZTools::String>& names);
/// A horizontal row (margins and spacing 4).
FX::FXHorizontalFrame* Row(FX::FXComposite* parent, FX::FXuint options = 0);
/// A plain label.
FX::FXLabel* Label(FX::FXComposite* parent, const FX::FXString& text);
/// A push button with a raised thick frame.
FX::FXButton* Button(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target,
                     FX::FXSelector message);

/// The frame of the text fields.
constexpr FX::FXuint kField = FX::FXuint(FX::FRAME_SUNKEN) | FX::FRAME_THICK;

/// The bound widgets of the rows, with the rows' margins.
Z3DRadioButtonObs* Radio(ZTools::ObsValue<int>* value, int own, FX::FXComposite* row, const FX::FXString& text);
Z3DCheckButtonObs* Check(ZTools::ObsValue<bool>* value, FX::FXComposite* row, const FX::FXString& text);
/// A right-justified real field.
Z3DFloatFieldObs* RealField(ZTools::ObsValue<double>* value, FX::FXComposite* row, int columns);
/// A right-justified integer field.
Z3DIntFieldObs* IntField(ZTools::ObsValue<int>* value, FX::FXComposite* row, int columns);

/// The modal error box of a global model that cannot be read: caption
/// "File Error", the given text, one OK button.
void ShowFileError(FX::FXWindow* owner, const ZTools::String& text);

/// Asks for a file with the pattern text and the title (empty: the dialog's
/// own): true and the path when one was chosen and opened.
bool BrowseFile(FX::FXWindow* owner, const ZTools::String& patterns, const FX::FXString& title,
                ZTools::String& path);
/// Asks for a program (all files): true and the path when one was chosen
/// and opened. The start directory is kept as it was.
bool BrowseProgram(FX::FXWindow* owner, const FX::FXString& title, ZTools::String& path);

/// Deletes the panel's widgets and enable groups. A panel whose widgets and
/// groups observe its own members calls it in its destructor: they must go
/// before the members they observe.
void DropWidgets(Z3DDialogPanel* panel);

/// Runs a panel in a modal dialog box over the owner (title through the
/// catalogue, title bar only, margins and spacing 10, at the mouse pointer):
/// the panel is loaded from `from`; only on Accept its values are stored into
/// `into`. True when accepted. The box and the panel go when it returns.
template <class Panel, class From, class Into, class... Args>
bool RunPanelDialog(FX::FXWindow* owner, const char* title, const From& from, Into& into, Args&&... args)
{
    Z3DDialogBox box(owner, UiLabel(title), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new Panel(box.container, &box, std::forward<Args>(args)...);
    panel->LoadValues(from);
    if (!box.execute(FX::PLACEMENT_CURSOR))
        return false;
    panel->StoreValues(into);
    return true;
}

} // namespace AnalysisLayout
