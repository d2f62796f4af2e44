#pragma once
// The page that names a stress (or strain) field of an outside analysis: the
// solver, its mesh and results files, the step and substep, and a scale.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

/// The file types a file dialog offers: extensions and, at the same index,
/// their type names.
struct TractFileTypes {
    ZTools::List<ZTools::String> extensions;
    ZTools::List<ZTools::String> names;
};

/// Mesh files of a solver code (none for an unknown code).
TractFileTypes MeshFileTypes(int analysisCode);
/// Stress or strain results of a solver code, then the program's own "dtp" for every code.
TractFileTypes StressFileTypes(int analysisCode);
/// Mesh files whose temperatures a traction's load step can take.
TractFileTypes TemperatureFileTypes(int analysisCode);

/// "Mesh": registers analysis_code, external_mesh_file, external_stress_file
/// (the strain file in strain mode), external_step, external_substep and
/// external_scale.
class MeshTractPanel : public Z3DWizardPanel {
    FXDECLARE(MeshTractPanel)
protected:
    MeshTractPanel() = default;

public:
    enum { ID_BROWSE_MESH = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_STRESS, ID_LAST };

    /// solverMask: the or-ed codes offered (2 ANSYS, 4 ABAQUS, 8 NASTRAN, 16
    /// Sierra, 32 Tarmek); analysisCode: the first choice, which also decides
    /// once whether the Sierra rows are shown.
    MeshTractPanel(FX::FXComposite* parent, Z3DVsWizard* wizard, int solverMask, int analysisCode,
                   bool stressMode);
    ~MeshTractPanel() override;

    /// Both file names are given.
    bool IsComplete() override;
    int SuccessorIndex() override;

    long OnBrowseMesh(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnBrowseStress(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DVsWizard* wizard = nullptr;
    bool stressMode = true;
    ZTools::ObsValue<int> code{0};
    ZTools::ObsValue<ZTools::String> meshFile;
    ZTools::ObsValue<ZTools::String> stressFile;
    ZTools::ObsValue<int> step{1};
    ZTools::ObsValue<int> substep{-1};
    ZTools::ObsValue<double> scale{1.0};
    /// The solver radio buttons shown, in code order.
    ZTools::List<FX::FXRadioButton*> solverButtons;
    FX::FXGroupBox* fieldGroup = nullptr;
};
