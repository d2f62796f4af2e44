#pragma once
// The menu commands of the shell that show and write what the model holds:
// model and crack-face commands, the contour integrals, the About box,
// results and template data, the growth movie and the help documents.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"
#include "records/SifCompParams.h"

#include <memory>

class DisplayObject;
class Z3DMovieDisplay;
class Z3DTopLevel;
class Zorva3DObject;

namespace ZTools {
class ResidElemTract;
}

/// A menu command over the application object, enabled by its catalogue rule.
class ShellMenuCommand : public Zui::ZuiCommand {
public:
    ShellMenuCommand(const char* name, Zorva3DObject* application) : ZuiCommand(name, false), application(application)
    {
    }
    bool IsEnabled() override;
    Zorva3DObject* application = nullptr;
};

/// The shell's menu commands of this family and of the result commands, to
/// be registered by the application object.
ZTools::List<std::unique_ptr<Zui::ZuiCommand>> MakeShellMenuCommands(Zorva3DObject* application);

/// Closes the model after asking about unsaved changes (not after an
/// automatic growth run): the core, the display, the named views and the
/// title are emptied; the session log stays open.
class CmdCloseFile : public ShellMenuCommand {
public:
    explicit CmdCloseFile(Zorva3DObject* application) : ShellMenuCommand("CmdCloseFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The crack-face traction dialog over a traction callback; a cancelled
/// dialog takes back the tractions it added.
class CmdCrackTractionDialog : public ShellMenuCommand {
public:
    explicit CmdCrackTractionDialog(Zorva3DObject* application)
        : ShellMenuCommand("CmdCrackTractionDialog", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Deletes the tractions at the indices, the last first so that the
    /// earlier indices stay valid; a refusal of the core ends the deletion.
    void DeleteAdded(const ZTools::List<int>& indices);
};

/// The crystal orientation view.
class CmdCrystalOrient : public ShellMenuCommand {
public:
    explicit CmdCrystalOrient(Zorva3DObject* application) : ShellMenuCommand("CmdCrystalOrient", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The edge-extraction parameters of the geometry reconstruction.
class CmdEdgeWizard : public ShellMenuCommand {
public:
    explicit CmdEdgeWizard(Zorva3DObject* application) : ShellMenuCommand("CmdEdgeWizard", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The regions of the reconstruction in which no crack may be inserted.
class CmdNoCrackRegions : public ShellMenuCommand {
public:
    explicit CmdNoCrackRegions(Zorva3DObject* application) : ShellMenuCommand("NoCrackRegionsTask", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The retained nodes of the current model.
class CmdEditRetained : public ShellMenuCommand {
public:
    explicit CmdEditRetained(Zorva3DObject* application) : ShellMenuCommand("CmdEditRetained", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// What a finished wizard leads to: the core's retained set moves from
    /// the old list to the new one and the view is rebuilt; a refusal of the
    /// core goes to the error box.
    void Replace(const ZTools::List<int>& oldIds, const ZTools::List<int>& newIds);
};

/// The initial stress (or strain) field of the SIF computation, from an
/// outside analysis.
class CmdInitFieldFile : public ShellMenuCommand {
public:
    CmdInitFieldFile(const char* name, Zorva3DObject* application, bool stress)
        : ShellMenuCommand(name, application), stress(stress)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// What a finished wizard leads to: the field, switched on, goes into
    /// the core's stored SIF parameters (made when absent), which count as stored.
    void Store(const ZTools::SifCompParams::InitialField& field);
    bool stress = true;
};

/// Reads the contour integrals the solver computed and shows them.
class CmdAContourIntegral : public ShellMenuCommand {
public:
    explicit CmdAContourIntegral(Zorva3DObject* application)
        : ShellMenuCommand("CmdAContourIntegral", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// The file patterns of the model's solver.
    ZTools::String FilePatterns() const;
    /// Everything after the file was chosen.
    void ReadFile(const ZTools::String& fileName, bool mapResults);
};

/// The About box.
class CmdAboutZ3D : public Zui::ZuiCommand {
public:
    explicit CmdAboutZ3D(Zorva3DObject* application) : ZuiCommand("CmdAboutZ3D", false), application(application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    Zorva3DObject* application = nullptr;
};

/// Reads a results file into the model.
class CmdReadResults : public ShellMenuCommand {
public:
    explicit CmdReadResults(Zorva3DObject* application) : ShellMenuCommand("CmdReadResults", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    ZTools::String FilePatterns() const;
    /// Everything after the file was chosen.
    void Read(const ZTools::String& fileName, bool mapResults);
};

/// The boundary conditions of each load step.
class CmdViewBCs : public ShellMenuCommand {
public:
    explicit CmdViewBCs(Zorva3DObject* application) : ShellMenuCommand("CmdViewBCs", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The model's response.
class CmdViewResponse : public ShellMenuCommand {
public:
    explicit CmdViewResponse(Zorva3DObject* application) : ShellMenuCommand("CmdViewResponse", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The crack-face tractions an outside stress file gives.
class CmdPlotCFTStressFile : public ShellMenuCommand {
public:
    explicit CmdPlotCFTStressFile(Zorva3DObject* application)
        : ShellMenuCommand("CmdPlotCFTStressFile", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the wizard finished: the outside model and its
    /// stresses are read and the tractions shown. False, with a message,
    /// when the code has no solver wrapper or the core refuses.
    bool Plot(const ZTools::SifCompParams::InitialField& field);
    /// The traction viewer over the core's model with the crack camera, in a
    /// "Response" window left open; false when it could not be shown.
    bool OpenViewer(const ZTools::List<ZTools::ResidElemTract>& tractions,
                    const ZTools::SifCompParams::InitialField& field);
};

/// Writes the standard template data to a chosen file.
class CmdWriteStdTempData : public ShellMenuCommand {
public:
    explicit CmdWriteStdTempData(Zorva3DObject* application)
        : ShellMenuCommand("CmdWriteStdTempData", application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the file was chosen: the core writes it.
    void WriteTo(const ZTools::String& fileName);
};

/// Plays the growth steps of a series of model databases, one model display
/// per step, in a movie window stepped by a frame player.
class CmdCrackGrowthMovie : public ShellMenuCommand, public ZTools::IntObserver {
public:
    explicit CmdCrackGrowthMovie(Zorva3DObject* application);
    ~CmdCrackGrowthMovie() override;
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the databases were chosen.
    void Play(const ZTools::List<ZTools::String>& databases);
    /// Finds the named file: as named, in the directory, or as the user
    /// picks it; false when cancelled.
    bool LocateFile(ZTools::String& name, const ZTools::String& directory);
    /// The movie window shows the frame's display.
    void OnChange(int value, int id) override;

    ZTools::ObsValue<int> frame{0};
    Z3DMovieDisplay* movieWindow = nullptr;
    ZTools::List<std::unique_ptr<DisplayObject>> frames;

private:
    /// The model display of one database; none when it is skipped.
    std::unique_ptr<DisplayObject> BuildFrame(const ZTools::String& database);
};

/// The animation window.
class CmdCreateAnimation : public ShellMenuCommand {
public:
    explicit CmdCreateAnimation(Zorva3DObject* application) : ShellMenuCommand("CmdCreateAnimation", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// The base of the Help menu's commands.
class CmdHelpBase : public Zui::ZuiCommand {
public:
    CmdHelpBase(const char* name, Zorva3DObject* application) : ZuiCommand(name, false), application(application) {}
    Zorva3DObject* application = nullptr;
};

/// Opens a page the program ships (at its section, when one is named) from
/// where the program keeps its documents, else from the help directory, or
/// lets the user find it (whose directory then becomes the help directory).
class CmdHelpDocument : public CmdHelpBase {
public:
    CmdHelpDocument(const char* name, const char* document, const char* section, Zorva3DObject* application)
        : CmdHelpBase(name, application), document(document), section(section)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    ZTools::String document;
    ZTools::String section;
};

/// An item of a manual that is not shipped: a box that says so and what to open instead.
class CmdHelpNotShipped : public CmdHelpBase {
public:
    CmdHelpNotShipped(const char* name, const char* text, Zorva3DObject* application)
        : CmdHelpBase(name, application), text(text)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    const char* text;
};

/// Opens the online documentation.
class CmdHelpOnline : public CmdHelpBase {
public:
    explicit CmdHelpOnline(Zorva3DObject* application) : CmdHelpBase("CmdHelpOnline", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};
