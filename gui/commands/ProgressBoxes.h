#pragma once
// The progress boxes the task commands hand to the core's long operations.
// Each shows a small status window with one line per stage, lights the line
// of the stage reached, lets the toolkit handle pending events at every
// report (the only moments the GUI reacts while the core works) and, once
// the user pressed "Cancel", throws a cancel exception out of the next
// report. A box owns its status window: the window goes with the box.
#include "base/String.h"
#include "core/Z3DCoreCallbacks.h"
#include "solvers/wrappers/RunWatcher.h"

#include <chrono>
#include <memory>

namespace FX {
class FXWindow;
}
class Z3DMainWindow;
class Z3DStatusMessage;

/// The stage lines of a flaw insertion or re-meshing: "Doing geometric
/// intersections..." (stage 1), "Surface meshing..." (stage 4) and "Volume
/// meshing..." (stage 5, one report per region). A cancel throws
/// Zorva3DObjectBase::CancelException.
class StageStatusBox : public ZCore::Z3DCoreStatusHandler {
public:
    ~StageStatusBox() override;

    void SetStage(int stage, int value) override;
    /// Shows the window centred on the screen.
    void Show() override;
    /// Hides the window; false when the user has cancelled.
    bool Hide() override;
    /// Greys the three lines again.
    void DisableStages() override;

    /// The main window, whose status line the box sets (not owned).
    Z3DMainWindow* mainWindow = nullptr;
    std::unique_ptr<Z3DStatusMessage> statusWindow;

protected:
    /// raiseOnStage: a lit stage keeps the input to the status window while
    /// it is handled; otherwise every window's events are handled.
    StageStatusBox(Z3DMainWindow* mainWindow, const char* title, bool raiseOnStage);

private:
    bool raiseOnStage = true;
};

/// The box of the flaw insertion commands ("Flaw Insertion Status").
class InsertStatus : public StageStatusBox {
public:
    explicit InsertStatus(Z3DMainWindow* mainWindow);
};

/// The box of the single-step growth commands ("Flaw Extension Status").
class GrowStatus : public StageStatusBox {
public:
    explicit GrowStatus(Z3DMainWindow* mainWindow);
};

/// The box of the re-meshing inside each automatic growth step ("Flaw
/// Extension Status"); every window stays live during its stages.
class AutoGrowInsStatus : public StageStatusBox {
public:
    explicit AutoGrowInsStatus(Z3DMainWindow* mainWindow);
};

class SolverRunStatus;

/// The box of automatic crack growth ("Automatic crack growth status"): a
/// step line, "Doing FEM Analysis..." and "Doing Growth/Remesh...". A cancel
/// throws ZCore::Z3DCore::CancelException. With a solver box given, each FE
/// analysis starts it afresh under this box and the other phases take it down.
class AutoGrowthStatus : public ZCore::Z3DCoreGrowthStatus {
public:
    /// totalSteps of 0 or less leaves the total open.
    AutoGrowthStatus(Z3DMainWindow* mainWindow, int totalSteps);
    ~AutoGrowthStatus() override;

    /// Phase 0 a step begins, 1 the FE analysis, 2 growth and re-meshing.
    void SetStep(int step, int phase) override;
    void Show() override;
    bool Hide() override;
    void DisableStages() override;

    int total_steps = 0;
    Z3DMainWindow* mainWindow = nullptr;
    std::unique_ptr<Z3DStatusMessage> statusWindow;
    /// The box of the solver runs (not owned), or none.
    SolverRunStatus* solverRun = nullptr;
    /// A step's growth and re-meshing has begun: the model is no longer the
    /// one the run started from.
    bool remeshed = false;
};

/// The box of a solver run ("Solver Status"): the program that runs, the
/// time since the run began and the last line the solver wrote, and a
/// "Cancel" that stops the solver. While a child runs the toolkit handles
/// its events at every poll, so the main window keeps painting; input goes
/// to the box alone. Put in force with ZCore::ScopedRunWatcher.
class SolverRunStatus : public ZCore::RunWatcher {
public:
    explicit SolverRunStatus(Z3DMainWindow* mainWindow);
    ~SolverRunStatus() override;

    void Started(const ZTools::String& commandLine) override;
    void Output(const ZTools::String& line) override;
    /// Shows the box (first time), sets the elapsed time and handles pending
    /// events; true once "Cancel" was pressed.
    bool Poll() override;
    /// Takes the box down.
    void Hide();
    /// A new run: the elapsed time counts from now and the lines wait for the
    /// solver again. A cancel already asked for stands.
    void Restart();

    Z3DMainWindow* mainWindow = nullptr;
    std::unique_ptr<Z3DStatusMessage> statusWindow;
    /// The box shows under this window (when there is room) instead of over
    /// the main window.
    FX::FXWindow* placeUnder = nullptr;

private:
    void SetText(int line, const ZTools::String& text);
    std::chrono::steady_clock::time_point start;
};
