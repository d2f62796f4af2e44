#pragma once
// The external distribution panel: the solver, mesh file, stress or
// temperature result file and the load step and sub-step of an outside
// analysis whose crack-face tractions or temperatures a load step uses.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

#include <memory>

class Z3DEnableAndGroupObs;
class Z3DEnableGroupObs;
class Z3DIntListBoxObs;

namespace ZTools {
class FemModel;
class FemResults;
} // namespace ZTools

/// The solver, the two files and the outside load step of a crack-face
/// traction or temperature source. Reading happens only on Browse and preload.
class ExternalCFTPanel : public Z3DDialogPanel, public ZTools::IntObserver {
    FXDECLARE(ExternalCFTPanel)
protected:
    ExternalCFTPanel() = default;

public:
    enum { ID_BROWSE_MESH = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_RESULT, ID_LAST };
    /// The options bit of temperature mode.
    static constexpr FX::FXuint TEMPERATURE_MODE = 0x80000;

    /// What the caller gets back.
    struct Selection {
        int solverCode = 0;
        ZTools::String meshFile;
        ZTools::String resultFile;
        /// The outside load step number (position + 1; 0 when none was listed).
        int loadStep = 0;
        /// The position in the sub-step list, 0 for the step's first sub-step.
        int subStep = 0;
    };

    /// solverMask: the sum of the codes offered (2 ANSYS, 4 ABAQUS, 8
    /// NASTRAN, 16 Sierra, 32 Tarmek); options TEMPERATURE_MODE or 0.
    ExternalCFTPanel(FX::FXComposite* parent, Z3DDialogBox* owner, int solverMask, int solverCode,
                     FX::FXuint options = 0);
    ~ExternalCFTPanel() override;

    /// Preloads a stored source: names of files that no longer open are
    /// dropped, then both files are read and the step and sub-step chosen.
    void SetSelection(int solverCode, const ZTools::String& meshFile, const ZTools::String& resultFile,
                      int loadStep, int subStepPosition);
    /// The recorded solver code, the names, the load step and the sub-step position.
    Selection GetSelection() const;
    /// Both file names are given.
    bool IsComplete() override;
    /// The external load step position changed: the sub-steps follow.
    void OnChange(int value, int id) override;

    /// Reads both files through the solver's wrapper and lists their load steps.
    void Update();
    /// Lists the results' load steps, or "--" when asked for an empty list.
    void FillLoadSteps(bool empty);
    /// Lists the sub-steps of the load step, or "--" when it has one or none.
    void FillSubSteps(int loadStep);

    long onCmdBrowseMesh(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBrowseResult(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int> solverChoice{0};
    ZTools::ObsValue<ZTools::String> meshFile;
    ZTools::ObsValue<ZTools::String> resultFile;
    ZTools::ObsValue<int> loadStepPosition{-1};
    ZTools::ObsValue<int> subStepPosition{-1};
    ZTools::ObsValue<bool> filesRead{false};
    ZTools::ObsValue<bool> hasSubSteps{false};
    Z3DIntListBoxObs* loadStepList = nullptr;
    Z3DIntListBoxObs* subStepList = nullptr;
    std::unique_ptr<Z3DEnableAndGroupObs> subStepGroup;
    std::unique_ptr<Z3DEnableGroupObs> multipleGroup;
    std::unique_ptr<Z3DEnableGroupObs> readGroup;
    /// The solver choice at the last update that had both names.
    int recordedCode = 0;
    std::unique_ptr<ZTools::FemModel> model;
    std::unique_ptr<ZTools::FemResults> results;
    bool temperatureMode = false;

private:
    // The results' first and last sub-step of a load step, -1 each when it has none.
    void SubStepRange(int loadStep, int& first, int& last) const;
};
