#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/ZclParamDesc.h"
#include "flaws/FlawPlacement.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// The placement of an inserted flaw (rotations, translation, local axes, an
/// anchor node) and the insertion options the insertion commands read
/// themselves (refinement, bi-material and symmetry settings, node stresses).
class FlawInsertMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// The placement record. An anchor node the model has gives the
    /// translation. More than three rotation axes, or fewer angles than
    /// axes, end the run with a parameter error (exit 3).
    ZTools::FlawOrient Parse(ZCore::Z3DCore& core);
    void Print(std::ostream& out) const;
    /// Empties the rotations and node stresses and puts the translation and
    /// local axes back to their defaults.
    void ResetParams();

    ZTools::List<int> rotationAxes;
    ZTools::List<double> rotationMag;
    ZTools::Trivex translation;
    ZTools::Trivex localXAxis{1.0, 0.0, 0.0};
    ZTools::Trivex localYAxis{0.0, 1.0, 0.0};
    int refinementLevel = 1;
    /// Written by ref_node, node_id and anchor_node in that order, so
    /// anchor_node (given or -1) decides.
    int anchorNode = -1;
    bool anchorNormal = false;
    bool biMaterialFlag = false;
    double biMaterialAngle = -1.0;
    bool symmetryFlag = false;
    ZTools::String symmetrySurfName;
    ZTools::String symmetrySurfType = "NODE_SET";
    ZTools::List<double> nodeStress;
    /// Set by Parse: the symmetry set is a surface set.
    bool surfaceSet = false;
};
