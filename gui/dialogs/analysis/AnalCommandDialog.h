#pragma once
// The small modal dialog in which the engineer views, and on request edits,
// the command line an outside solver will be started with.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DataMixin.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

class Z3DStringFieldObs;

/// "FE Analysis Command": a label, the command text (read-only until Edit,
/// then editable in red) and Edit. It knows nothing of solvers.
class AnalCommandDialog : public Z3DDialogBox {
    FXDECLARE(AnalCommandDialog)
protected:
    AnalCommandDialog() = default;

public:
    enum { ID_EDIT = Z3DDialogBox::ID_LAST, ID_LAST };

    /// The label text is shown exactly as passed (the caller translates it or not).
    AnalCommandDialog(FX::FXWindow* owner, const ZTools::String& label);
    ~AnalCommandDialog() override;

    /// Whether the text differs from what it was at the last Edit; false before any Edit.
    bool CommandChanged() const;

    long onCmdEdit(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool edited = false;
    ZTools::String editStartText;
    /// The command text; the caller sets it before showing and reads it after.
    ZTools::ObsValue<ZTools::String> commandValue;
    std::unique_ptr<FX::FXFont> font;
    Z3DStringFieldObs* textField = nullptr;
    FX::FXButton* editButton = nullptr;
};

/// The " View/Edit Command " handler of a run-options or connection page:
/// shows the record's stored command, or, when none is stored, the one its
/// builder composes from the wizard's "base_name" and "current_step"; on
/// Accept stores the text as the record's command (with `onlyWhenChanged`,
/// only when it was changed after Edit). True when the command was stored.
template <class Record>
bool EditAnalysisCommand(FX::FXWindow* owner, const ZTools::String& label, Record& record,
                         Z3DDataMixin& wizardValues, bool onlyWhenChanged = false)
{
    AnalCommandDialog dialog(owner, label);
    if (!record.command.IsEmpty())
        dialog.commandValue.Set(record.command);
    else
        dialog.commandValue.Set(
            record.BuildCommand(wizardValues.GetString("base_name"), wizardValues.GetInt("current_step")));
    if (!dialog.execute(FX::PLACEMENT_CURSOR))
        return false;
    if (onlyWhenChanged && !dialog.CommandChanged())
        return false;
    record.command = dialog.commandValue.value;
    return true;
}
