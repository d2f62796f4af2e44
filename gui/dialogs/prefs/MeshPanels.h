#pragma once
// The meshing tabs of the preferences dialog: the crack-front template
// defaults and the mesher's switches ("Meshing"), and the mesher's refinement
// factors ("AdvMesh"). Each panel reads the store when it is built and
// writes its keys only in Save, after the whole dialog was accepted.
#include "base/ObsValue.h"

#include <fx.h>

/// The template defaults ("z3d_template") and the mesher switches ("z3d_meshing").
class Z3DSetMeshPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DSetMeshPanel)
protected:
    Z3DSetMeshPanel() = default;

public:
    explicit Z3DSetMeshPanel(FX::FXComposite* parent);
    ~Z3DSetMeshPanel() override;

    /// Writes every key the panel shows; the mesher switches as "1" or "0".
    void Save();

    ZTools::ObsValue<int> numRings{3};
    ZTools::ObsValue<int> numCircElems{8};
    ZTools::ObsValue<double> progRatio{1.0};
    ZTools::ObsValue<double> aspectRatio{2.0};
    /// 0 wedge and brick, 1 all brick, 2 all tetrahedral.
    ZTools::ObsValue<int> templateElements{0};
    ZTools::ObsValue<bool> useQuarterPoints{true};
    ZTools::ObsValue<bool> constrainBricks{true};
    ZTools::ObsValue<int> maxVolumeElements{0};
    ZTools::ObsValue<int> maxBacktrackRestarts{0};
    ZTools::ObsValue<bool> coarsenCrackMouth{true};
    ZTools::ObsValue<bool> crackProximityRefinement{true};
    ZTools::ObsValue<bool> notCoarsenUncracked{false};
    /// 0 the program's own, 1 ANSYS, 2 ABAQUS.
    ZTools::ObsValue<int> volumeMesher{0};
    ZTools::ObsValue<bool> writeFilesOnly{false};
};

/// The mesher's refinement factors of "z3d_advanced_meshing" that have a widget.
class Z3DAdvMeshPanel : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DAdvMeshPanel)
protected:
    Z3DAdvMeshPanel() = default;

public:
    static constexpr int FactorCount = 8;
    /// The keys of the factors, in the order of the rows.
    static const char* const kKeys[FactorCount];

    explicit Z3DAdvMeshPanel(FX::FXComposite* parent);
    ~Z3DAdvMeshPanel() override;

    /// Writes the eight factors with "%g"; the section's other keys stay as stored.
    void Save();

    ZTools::ObsValue<double> factors[FactorCount];
};
