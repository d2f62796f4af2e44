#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/CftTempMixin.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that define, change and delete crack-face tractions, each
// addressed by its place in the core's traction list. All but the delete
// command carry the traction temperature parameters.

/// Ends the run after a command found its own parameters inconsistent: the
/// framed "Parameter Error: " report with the message (indented), the status
/// file, exit code 3.
[[noreturn]] void CommandParameterError(ZCore::Z3DCore& core, const ZTools::String& message);

/// A list of vectors in the log's form: "[[x,y,z],[x,y,z]]".
void PrintVectorList(std::ostream& out, const char* label, const ZTools::List<ZTools::Trivex>& vectors);

/// "CrackTractConst": a constant pressure.
class PCmdCrackTractConst : public ZclCommand, public CftTempMixin {
public:
    PCmdCrackTractConst(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    int index = -1;
    double pressure = 0.0;
    int loadCase = -1;
    ZTools::String amplitude;
};

/// "CrackTractDelete": removes a traction.
class PCmdCrackTractDelete : public ZclCommand {
public:
    PCmdCrackTractDelete(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    int index = -1;
};

/// "CrackTract1DPoly": a polynomial of the distance along a direction.
class PCmdCrackTract1DPoly : public ZclCommand, public CftTempMixin {
public:
    PCmdCrackTract1DPoly(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties coefficients.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    int index = -1;
    ZTools::Trivex forceDir{1.0, 0.0, 0.0};
    ZTools::Trivex variationDir{1.0, 0.0, 0.0};
    ZTools::Trivex origin;
    ZTools::List<double> coefficients;
    int loadCase = -1;
    ZTools::String amplitude;
};

/// "CrackTract1DRad": a function of the radius about an axis.
class PCmdCrackTract1DRad : public ZclCommand, public CftTempMixin {
public:
    PCmdCrackTract1DRad(ZCore::Z3DCore* core, std::ostream* log);
    /// A dist row of fewer than two numbers ends the run with a parameter
    /// error (exit 3).
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties dist.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    int index = -1;
    int axis = -1;
    ZTools::Trivex offset;
    ZTools::List<ZTools::List<double>> dist;
    int loadCase = -1;
    ZTools::String amplitude;
};

/// "CrackTract2DRad": a table over radius (rows) and axial position
/// (columns).
class PCmdCrackTract2DRad : public ZclCommand, public CftTempMixin {
public:
    PCmdCrackTract2DRad(ZCore::Z3DCore* core, std::ostream* log);
    /// A table whose shape does not match radial and axial ends the run with
    /// a parameter error (exit 3).
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties axial, radial and dist.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    int index = -1;
    int axis = -1;
    ZTools::List<double> axial;
    ZTools::List<double> radial;
    ZTools::List<ZTools::List<double>> dist;
    int loadCase = -1;
    ZTools::String amplitude;
};

/// "CrackTractSurface": a surface-treatment traction, a function of the
/// distance from the treated surface.
class PCmdCrackTractSurface : public ZclCommand, public CftTempMixin {
public:
    PCmdCrackTractSurface(ZCore::Z3DCore* core, std::ostream* log);
    /// A dist row of fewer than two numbers ends the run with a parameter
    /// error (exit 3).
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties dist.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    int index = -1;
    ZTools::List<ZTools::List<double>> dist;
    int loadCase = -1;
    ZTools::String fileName;
    ZTools::String amplitude;
};

/// "CrackTractExternalDist": stresses of an outside model's results.
class PCmdCrackTractExternalDist : public ZclCommand, public CftTempMixin {
public:
    PCmdCrackTractExternalDist(ZCore::Z3DCore* core, std::ostream* log);
    /// Without model_type the mesh file's extension decides the model type.
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String modelType;
    int index = -1;
    ZTools::String meshFile;
    ZTools::String stressFile;
    /// Bound to external_case and external_step; external_step is assigned
    /// last, so external_case has no effect of its own.
    int externalStep = 1;
    int externalSubstep = -1;
    double stressScale = 1.0;
    int loadCase = -1;
    ZTools::String amplitude;
    bool modalAnalysis = false;
};
