#pragma once
// The commands that steer the session rather than the analysis, and the
// main window's close target.
#include "gui/framework/ZuiCommand.h"

#include <fx.h>

class Zorva3DObject;

/// Leaves the program: asks before an unsaved model is dropped, stops the
/// event loop, keeps the toolkit's settings in the settings file and closes
/// the Python re-run file.
class CmdQuit : public Zui::ZuiCommand {
public:
    explicit CmdQuit(Zorva3DObject* application) : ZuiCommand("CmdQuit", true), application(application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    Zorva3DObject* application = nullptr;
};

/// The main window's target: closing the window by its frame runs "CmdQuit"
/// (its question included) instead of ending the run unasked; every other
/// message of the window goes back to the window itself.
class Z3DMainCloseTarget : public FX::FXObject {
    FXDECLARE(Z3DMainCloseTarget)
protected:
    Z3DMainCloseTarget() = default;

public:
    explicit Z3DMainCloseTarget(Zorva3DObject* application) : application(application) {}
    long onClose(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onDefault(FX::FXObject* sender, FX::FXSelector selector, void* data) override;
    Zorva3DObject* application = nullptr;
};
