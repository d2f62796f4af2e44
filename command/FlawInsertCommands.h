#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/FlawInsertMixin.h"
#include "command/TemplateParamsMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// The plain notch word of a prefixed one ("TELLIPSE" "ELLIPSE", "TTHRU"
/// "THRU", "TCENTER" "CENTER", "TLONG" "LONG", "TCELLIPSE" "CELLIPSE");
/// every other word unchanged.
ZTools::String NotchShapeName(const ZTools::String& word);

/// "InsertParamFlaw": one crack, notch or void from a shape word and its
/// shape numbers, placed by the placement group (optionally at a surface
/// node, turned to its normal and to the principal direction of a stress),
/// meshed into the model by the core.
class PCmdInsertParamFlaw : public ZclCommand, public FlawInsertMixin, public TemplateParamsMixin {
public:
    PCmdInsertParamFlaw(ZCore::Z3DCore* core, std::ostream* log);
    /// Words the factories build nothing for end the statement with their
    /// table's error (118, 119); a missing shape word, an anchor node off the
    /// surface or a node stress without six values end the run with a
    /// parameter error (exit 3).
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flaw_params and resets both groups.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String flawType;
    ZTools::String crackType;
    ZTools::String notchType;
    ZTools::String voidType;
    ZTools::List<double> flawParams;
};

/// "InsertMultParamFlaw": several flaws, one entry per flaw in every list,
/// meshed into the model in one re-meshing.
class PCmdInsertMultParamFlaw : public ZclCommand, public TemplateParamsMixin {
public:
    PCmdInsertMultParamFlaw(ZCore::Z3DCore* core, std::ostream* log);
    /// Every per-flaw list is checked before the first flaw is built: a list
    /// without an entry for a flaw that reads it, fewer angles than axes or
    /// more than three rotations end the run with a parameter error (exit 3).
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties every per-flaw list and resets the template group.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> flawType;
    ZTools::List<ZTools::String> crackType;
    ZTools::List<ZTools::String> notchType;
    ZTools::List<ZTools::String> voidType;
    ZTools::List<ZTools::List<double>> flawParams;
    ZTools::List<ZTools::List<int>> rotationAxes;
    ZTools::List<ZTools::List<double>> rotationMag;
    ZTools::List<ZTools::Trivex> translation;
    ZTools::List<ZTools::Trivex> localXAxis;
    ZTools::List<ZTools::Trivex> localYAxis;
    ZTools::List<int> refinementLevel;
    ZTools::String meshFile;
    bool symmetryFlag = false;
    ZTools::String symmetrySurfName;
    ZTools::String symmetrySurfType = "NODE_SET";
    bool biMaterialFlag = false;
    double biMaterialAngle = 0.0;
};
