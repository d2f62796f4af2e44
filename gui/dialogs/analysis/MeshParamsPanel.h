#pragma once
// The dialog panel of the mesher's options for inserting a flaw or growing a
// crack: volume-mesher limits, local remeshing switches, the program that
// meshes the volume and, with a model, the material that fills inclusions.
// It edits its own copies; the caller's record changes only through
// StoreParams after Accept.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"
#include "mesher/frontend/MeshParams.h"

#include <fx.h>

namespace ZTools {
class FemModel;
}

class MeshParamsPanel : public Z3DDialogPanel {
    FXDECLARE(MeshParamsPanel)
protected:
    MeshParamsPanel() = default;

public:
    enum { ID_BROWSE_ANSYS = 54, ID_BROWSE_ABAQUS = 55 };

    /// Builds the widgets, then loads every value from the record; the fill
    /// row exists only with a model.
    MeshParamsPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const Msh3D::MeshParams& params,
                    const ZTools::FemModel* model);
    ~MeshParamsPanel() override;

    /// Writes the panel's values into the record.
    void StoreParams(Msh3D::MeshParams& params) const;

    long OnBrowseAnsys(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnBrowseAbaqus(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int> maxElements{0};
    ZTools::ObsValue<int> volumeRestarts{0};
    ZTools::ObsValue<bool> coarsenCrackMouth{false};
    ZTools::ObsValue<bool> proximityRefine{false};
    ZTools::ObsValue<bool> notCoarsenUncracked{false};
    ZTools::ObsValue<int> volumeMesher{0};
    ZTools::ObsValue<bool> writeFilesOnly{false};
    ZTools::ObsValue<ZTools::String> ansysExecutable;
    ZTools::ObsValue<ZTools::String> ansysLicense;
    ZTools::ObsValue<ZTools::String> abaqusExecutable;
    // Options the panel does not show but hands back as they came.
    ZTools::ObsValue<double> surfRefineFactor{0.0};
    ZTools::ObsValue<double> surfBoundaryFactor{0.0};
    ZTools::ObsValue<double> volSphereFactor{0.0};
    ZTools::ObsValue<double> volSizeFactor{0.0};
    ZTools::ObsValue<double> octreeRefineFactor{0.0};
    ZTools::ObsValue<bool> allPlanarSurfMesh{false};
    ZTools::ObsValue<bool> surfaceSmoothing{false};
    ZTools::ObsValue<bool> fillInclusions{false};
    ZTools::ObsValue<int> fillMaterial{0};
    /// The model's material names in table order; empty without a model.
    ZTools::List<ZTools::String> materialNames;

private:
    void BuildMaterialRow(FX::FXComposite* parent, const ZTools::FemModel& model, const ZTools::String& fillName);
    void LoadParams(const Msh3D::MeshParams& params);
};

/// Opens the panel in a modal "Meshing parameters" box over the owner; only
/// on Accept are its values stored into the record. True when accepted.
bool RunMeshParamsDialog(FX::FXWindow* owner, Msh3D::MeshParams& params, const ZTools::FemModel* model);
