#pragma once
// How a task command calls the core: a core error is shown to the user and
// ends the command's work instead of leaving Execute, and the status text of
// a long call is pushed and popped on every path.
#include "base/ExceptBase.h"
#include "base/String.h"
#include "core/Z3DCore.h"
#include "gui/framework/Zorva3DObjectBase.h"

/// Shows the core's error-message table entry for the code, filled with the
/// detail, or with the detail under it when the entry has no place for it.
void ShowCoreError(Zorva3DObjectBase& application, int code, const ZTools::String& detail);

/// Runs a core call; false after a core error, which is shown. The progress
/// boxes' cancel exceptions are not core errors (nothing else catches them
/// before the program's end), so a cancel is shown as the core's own
/// cancelled-operation error and ends the command's work the same way.
template <typename Call>
bool GuardedCoreCall(Zorva3DObjectBase& application, Call call)
{
    // The core's code for an insertion or growth that did not finish.
    constexpr int kCancelledCode = 165;
    try {
        call();
        return true;
    } catch (const ZTools::ExceptBase& error) {
        ShowCoreError(application, error.code, error.detail);
    } catch (const Zorva3DObjectBase::CancelException&) {
        ShowCoreError(application, kCancelledCode, ZTools::String());
    } catch (const ZCore::Z3DCore::CancelException&) {
        ShowCoreError(application, kCancelledCode, ZTools::String());
    }
    return false;
}

/// Shows the translated status text in the main window (when there is one).
void PushStatus(Zorva3DObjectBase& application, const char* text);
/// Restores the main window's previous status text.
void PopStatus(Zorva3DObjectBase& application);
