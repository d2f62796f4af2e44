#pragma once
// The GUI side of a run: the commands by name, the command stack, the main
// window built from the menu table, and the state the commands share.
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/dialogs/growth/GrowthWizardApplication.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/framework/ZuiCommand.h"
#include "core/crop/Camera.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class SessionLogBuffer;
class Z3DObjectGetNode;
namespace ZTools {
class ExceptBase;
class ExternalCrackTraction;
class SearchTreeSpline;
class SearchTreePoly;
} // namespace ZTools

/// Whether the catalogue's rule of the named command holds over the
/// application's core (always without an application or a core).
bool ShellCommandEnabled(const class Zorva3DObject* application, const ZTools::String& name);

/// Stands for a catalogue command until its own class lands: it keeps the
/// base Execute, so choosing it does nothing, but it is enabled by the
/// command's own rule over the core's state.
class ShellPendingCommand : public Zui::ZuiCommand {
public:
    ShellPendingCommand(const ZTools::String& name, bool undoable, class Zorva3DObject* application)
        : ZuiCommand(name, undoable), application(application)
    {
    }
    bool IsEnabled() override;
    Zorva3DObject* application = nullptr;
};

/// The application object of a GUI run.
class Zorva3DObject : public MeshOnOffHandler,
                      public NodeCoordHandler,
                      public CrackFrontOnOffHandler,
                      public Zorva3DObjectBase,
                      public GrowthWizardApplication {
public:
    /// Start-up window sizes: without and with "doublesize".
    struct WindowSize {
        int width;
        int height;
    };

    /// Builds the commands, the main window and its menus; the argument count
    /// and vector go to the playback's batch commands. The version is the build's.
    Zorva3DObject(ZCore::Z3DCore* core, FX::FXApp* app, int argc, char** argv, const char* version);
    ~Zorva3DObject() override;

    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;
    bool GetNodeCoord(int nodeId, ZTools::Trivex& out) override;
    Zorva3DObjectBase* Application() override { return this; }
    NodeCoordHandler* NodeHandler() override { return this; }
    std::unique_ptr<KsDialogWriteCallback> MakeSifWriteCallback() override;
    bool SetWorkingDirectory(const ZTools::String& directory) override;
    void RebuildDisplayResetView() override;
    void RebuildDisplay() override;
    void ReportError(const ZTools::String& message) override;
    void RefuseLastStatement(const ZTools::String& reason) override;
    /// ReportError with the message of the core's error table for the error.
    void ReportCoreError(const ZTools::ExceptBase& error);
    ZTools::String WindowTitle() override;
    void UpdateTitle() override;
    ZTools::List<ZTools::String> ModelFilePatterns() override;
    ZTools::List<ZTools::String> ModelFileTypeNames() override;
    /// Starts the numbered session log ("session01.log", ...) in the working
    /// directory or beside the path, unless one is open or recording is off;
    /// asks for another directory while the file cannot be made.
    void StartSessionLog(const ZTools::String& path) override;
    /// Opens the Python re-run file beside the model when the settings ask for one.
    void StartPythonRerun(const ZTools::String& modelPath) override;
    /// Stores CrackCamera as the named view "(crack)", replacing an earlier
    /// one; nothing without an inserted flaw.
    void SaveCrackView(bool perspective) override;
    void FillSifParamsFromModel(ZTools::SifCompParams& params) override;
    /// The core's meshing parameters become those of the preferences.
    void ReloadMeshParams() override;
    /// The "Analysis File Error" box naming the file; false.
    bool AnalysisFileError(const ZTools::String& name) override;
    /// Whether the mesh and stress files of every external crack-face
    /// traction exist; the first traction missing one is warned about
    /// (ShowExternalTractionWarning) and gives false.
    bool CheckCrackTractionFiles() override;
    /// The "Analysis Warning" box naming the traction's mesh file, also when
    /// it is the stress file that is missing; false.
    bool ShowExternalTractionWarning(const ZTools::ExternalCrackTraction& traction);
    Z3DView::DisplayManager* ModelDisplay() override;
    /// The polygon tree of the model's faces, else the patch tree.
    ZTools::GeoSearchTree* BoundaryTree() override;
    GetNodeCoordClass* NodeSource() override;
    /// Through the view panel's mesh switch and this object's mesh handler.
    void SetMeshShown(bool shown) override;

    /// The camera that looks at the inserted flaw (its principal box, a
    /// 35-degree field); the default camera without one.
    Z3DView::Camera CrackCamera(bool perspective);
    /// Asks for the SIF method and computes the SIFs of every front of the
    /// current crack step; false when nothing was computed (cancelled, a
    /// template or flaw that cannot give SIFs, or one of the core's refusals
    /// shown to the user). Other core errors are thrown on.
    bool AskAndComputeSifs();
    /// The "Compute SIFs" dialog over the parameters; false when cancelled.
    bool AskSifParams(ZTools::SifCompParams& params);

    /// Runs the registered command through the command stack and refreshes
    /// every command's enabled state; nothing for an unknown name.
    void RunCommand(const char* name);
    /// Ends the Python re-run file with its closing line, if one is open.
    void ClosePythonRerun();

    /// The surface node's position and area-weighted normal from the core's
    /// reconstruction; false without one or for a node on no surface facet.
    virtual bool GetSurfaceNodeNormal(int nodeId, ZTools::Trivex& position, ZTools::Trivex& normal);
    /// The surface point nearest to a on the segment a–b (the patch search
    /// tree of the model display); false when the segment meets no patch.
    virtual bool IntersectSurface(const ZTools::Trivex& a, const ZTools::Trivex& b, ZTools::Trivex& hit);
    /// The surface nodes of the core's reconstruction with their positions, in
    /// its order; empty without one.
    virtual ZTools::List<ZTools::Pair<int, ZTools::Trivex>> GetSurfaceNodes();

    /// The start-up size the settings ask for, out-of-range values replaced.
    static WindowSize StartupSize();
    /// The solver bits of the settings' "avail_codes" / "codes".
    static std::uint32_t SolverBits(const ZTools::String& codes);
    /// The menus of the table the settings ask for, ended by the null record.
    static ZTools::List<Zui::ZuiMenu> MenuList();

    ZTools::String titleText;
    ZTools::String versionText;
    std::unique_ptr<DisplayObject> modelDisplay;
    bool recordSession = true;
    bool sessionOpen = false;
    /// The open session log's buffer (the core's recorder owns its stream).
    SessionLogBuffer* sessionBuffer = nullptr;
    std::unique_ptr<FX::FXFont> uiFont;
    std::unique_ptr<ZTools::SearchTreeSpline> patchTree;
    std::unique_ptr<ZTools::SearchTreePoly> polygonTree;
    std::unique_ptr<Z3DObjectGetNode> nodeSource;
    ZTools::Dict<ZTools::String, std::unique_ptr<Zui::ZuiCommand>> commands;
    Zui::ZuiCommandStack commandStack;
    /// The program's command line, for the batch commands of a playback.
    int argc = 0;
    char** argv = nullptr;

private:
    /// A new model display of the core's reconstruction and growth history,
    /// given to the main window in place of the old one, the view state kept.
    void ReplaceModelDisplay();
    void AddCommand(std::unique_ptr<Zui::ZuiCommand> command);
    FX::FXApp* app = nullptr;
    ZTools::List<Zui::ZuiMenu> menus;
    std::unique_ptr<FX::FXObject> closeTarget;
};
