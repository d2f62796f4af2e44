#pragma once
// The commands that steer the session rather than the analysis, and the
// main window's close target.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"

#include <fx.h>

#include <istream>

class Zorva3DObject;

/// Plays a recorded session file or a command script through the batch
/// command language inside the window: the file's directory becomes the
/// working directory, the played commands are recorded in the session log,
/// and afterwards the view shows the model the script left. A failing
/// statement ends the playback (an error box), not the program.
class CmdPlayback : public Zui::ZuiCommand {
public:
    CmdPlayback(Zorva3DObject* application, int argc, char** argv)
        : ZuiCommand("CmdPlayback", false), application(application), argc(argc), argv(argv)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the file was chosen and opened as `in`.
    void Play(std::istream& in, const ZTools::String& fileName);

    Zorva3DObject* application = nullptr;
    int argc = 0;
    char** argv = nullptr;
};

/// Chooses the working directory: offers to close an open session log and
/// start a new one there, and moves the warning log with it.
class CmdWorkingDir : public Zui::ZuiCommand {
public:
    explicit CmdWorkingDir(Zorva3DObject* application) : ZuiCommand("CmdWorkingDir", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the directory was chosen.
    void UseDirectory(const ZTools::String& directory);
    /// Asks whether the open session log is to be closed and closes it on
    /// Yes; nothing when no log is open in a chosen working directory.
    void OfferNewSessionLog();

    Zorva3DObject* application = nullptr;
};

/// The preferences: a dialog of the preference pages; on Accept the pages
/// are stored, the settings file is written and the solver list and the
/// meshing parameters are read again.
class CmdPreferences : public Zui::ZuiCommand {
public:
    explicit CmdPreferences(Zorva3DObject* application)
        : ZuiCommand("CmdPreferences", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// What an accepted dialog leads to, after its pages were stored.
    void Accepted();

    Zorva3DObject* application = nullptr;
};

/// Whether the open model may be dropped: true when it holds no unsaved
/// change, else the user's answer to the question ("Save Model Warning").
/// Quit and Close ask alike, so that neither loses a grown crack or its
/// results unasked.
bool UnsavedModelMayGo(Zorva3DObject& app, const char* question);

/// Leaves the program: asks before an unsaved model is dropped, stops the
/// event loop, keeps the toolkit's settings in the settings file and closes
/// the Python re-run file.
class CmdQuit : public Zui::ZuiCommand {
public:
    explicit CmdQuit(Zorva3DObject* application) : ZuiCommand("CmdQuit", true), application(application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    Zorva3DObject* application = nullptr;
};

/// Sets the FE model units and the display units of the core in the "Model
/// units" dialog.
class CmdConvUnits : public Zui::ZuiCommand {
public:
    explicit CmdConvUnits(Zorva3DObject* application) : ZuiCommand("CmdConvUnits", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// The command's rule over the core's state.
    bool IsEnabled() override;
    Zorva3DObject* application = nullptr;
};

/// Shows and edits the core's growth parameters (read from a file when the
/// core has none) in the growth parameter wizard, hands the result to the
/// core and offers to save it to a file.
class CmdGrowthParams : public Zui::ZuiCommand {
public:
    explicit CmdGrowthParams(Zorva3DObject* application)
        : ZuiCommand("CmdGrowthParams", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// The command's rule over the core's state (a mesh is open).
    bool IsEnabled() override;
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
