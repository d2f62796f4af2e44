#pragma once
// What the dialogs and the task commands call on the application object. The
// shell's application object implements it; the libraries below the shell
// reach the application through this interface only.
#include "base/List.h"
#include "base/String.h"
#include "records/AnalysisOptions.h"

#include <cstdint>

class GetNodeCoordClass;
class Z3DMainWindow;

namespace Z3DView {
class DisplayManager;
}

namespace ZCore {
class Z3DCore;
}

namespace ZTools {
class GeoSearchTree;
class SifCompParams;
} // namespace ZTools

/// The application object as its dialogs and commands see it: the main
/// window, the core, the open model's name, the solvers offered and the
/// operations shared by the commands. Every operation does nothing here; the
/// shell's application object gives them their work.
class Zorva3DObjectBase : public ZTools::AnalysisFileReporter {
public:
    /// Thrown by the insertion progress boxes when the user pressed
    /// "Cancel"; deliberately outside the program's exception family, so
    /// that no handler of core errors takes it for one.
    class CancelException {};

    /// Solver bits of availableSolvers (the core's solver codes).
    enum Solver : std::uint32_t { ANSYS = 2, ABAQUS = 4, NASTRAN = 8, SIERRA = 16, TARMEK = 32 };

    explicit Zorva3DObjectBase(ZCore::Z3DCore* core) : core(core) {}
    virtual ~Zorva3DObjectBase() = default;
    Zorva3DObjectBase(const Zorva3DObjectBase&) = delete;
    Zorva3DObjectBase& operator=(const Zorva3DObjectBase&) = delete;

    /// Shows the message of a core error in an information box.
    virtual void ReportError(const ZTools::String& message) { (void)message; }
    /// The statement the core recorded last did not take effect (refused, or
    /// cancelled by the user): the session log keeps it as a comment with
    /// the reason, so that the log replays to the state the session reached.
    virtual void RefuseLastStatement(const ZTools::String& reason) { (void)reason; }
    /// Sets the main window's title from WindowTitle.
    virtual void UpdateTitle() {}
    /// The main window's title for the open model.
    virtual ZTools::String WindowTitle() { return ZTools::String(); }
    /// Stores the camera that looks at the inserted flaw as the named view "(crack)".
    virtual void SaveCrackView(bool perspective) { (void)perspective; }
    /// Rebuilds the model display and fits the view to it.
    virtual void RebuildDisplayResetView() {}
    /// Rebuilds the model display keeping the view, and draws it.
    virtual void RebuildDisplay() {}
    /// SIF computation parameters from the core's state (pressure, contact,
    /// thermal terms, initial strain, elastic-plastic J).
    virtual void FillSifParamsFromModel(ZTools::SifCompParams& params) { (void)params; }
    /// The file patterns of the model files that can be opened, parallel to ModelFileTypeNames.
    virtual ZTools::List<ZTools::String> ModelFilePatterns() { return ZTools::List<ZTools::String>(); }
    /// The type names of the model files, parallel to ModelFilePatterns.
    virtual ZTools::List<ZTools::String> ModelFileTypeNames() { return ZTools::List<ZTools::String>(); }
    /// Starts the session log beside the path (or in the working directory), unless one is open.
    virtual void StartSessionLog(const ZTools::String& path) { (void)path; }
    /// Opens the Python re-run file next to the model file when the settings ask for one.
    virtual void StartPythonRerun(const ZTools::String& modelPath) { (void)modelPath; }
    /// Makes the directory the core's working directory; false when the core refuses it.
    virtual bool SetWorkingDirectory(const ZTools::String& directory)
    {
        (void)directory;
        return false;
    }
    /// Copies the meshing preferences of the settings into the core's meshing parameters.
    virtual void ReloadMeshParams() {}
    /// Tells the user that the named analysis file cannot be opened; false.
    bool AnalysisFileError(const ZTools::String& name) override
    {
        (void)name;
        return false;
    }
    /// Whether every external crack-face traction has its files; true here.
    bool CheckCrackTractionFiles() override { return true; }
    /// The display of the model the main window shows; null without one.
    virtual Z3DView::DisplayManager* ModelDisplay() { return nullptr; }
    /// The search tree of the model's outer surface, which tells points
    /// inside the model from points outside; null without a model.
    virtual ZTools::GeoSearchTree* BoundaryTree() { return nullptr; }
    /// The node look-ups the flaw dialogs place flaws with; null without one.
    virtual GetNodeCoordClass* NodeSource() { return nullptr; }
    /// Shows the main view's model as its mesh (true) or as a solid, unless
    /// the view already shows it so.
    virtual void SetMeshShown(bool shown) { (void)shown; }

    /// The main window: owner of the commands' dialogs, boxes and status windows (not owned).
    Z3DMainWindow* mainWindow = nullptr;
    /// The core (not owned).
    ZCore::Z3DCore* core = nullptr;
    /// The name of the open model file; empty when none is open.
    ZTools::String modelName;
    /// Solver bits of the solvers the user has.
    std::uint32_t availableSolvers = 0;
    /// Whether the user has chosen the working directory.
    bool workDirSet = false;
};
