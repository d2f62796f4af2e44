#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "command/ZclCommand.h"
#include "mesher/frontend/MeshParams.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The options later flaw insertions use: the mesher's parameters and the
// edge finding of the surface reconstruction.

/// "SetMeshingParameters": hands the whole mesher record to the core. Every
/// omitted parameter takes the value the user's preferences gave when the
/// command was made, not that of an earlier statement.
class PCmdSetMeshingParameters : public ZclCommand {
public:
    PCmdSetMeshingParameters(ZCore::Z3DCore* core, std::ostream* log);
    /// A method word outside "ZORVA3D", "ANSYS", "ABAQUS" ends the statement
    /// with error 117 before the core is called.
    void Execute() override;
    /// The lines of the values that differ from the preferences.
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    Msh3D::MeshParams meshParams;
    ZTools::String volumeMeshingMethod;
};

/// "SetEdgeParameters": edge and planar-face finding of the surface
/// reconstruction and the lines along which model edges are kept. The line
/// lists carry over to a later statement that omits them.
class PCmdSetEdgeParameters : public ZclCommand {
public:
    PCmdSetEdgeParameters(ZCore::Z3DCore* core, std::ostream* log);
    /// Fewer infinite-extent flags or tolerances than lines end the run with
    /// a parameter error (exit 3) before the core is called.
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    double kinkAngle = 150.0;
    bool doPlanarSeed = false;
    double planarAngle = 179.0;
    int planarFacets = 5;
    ZTools::List<ZTools::Trivex> retainLines;
    ZTools::List<bool> retainInfiniteExtent;
    ZTools::List<double> retainTolerance;
};
