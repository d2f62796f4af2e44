#pragma once
// How the flaw and coordinate-system pages look nodes and surface points of
// the current model up; the application object answers (through an adapter in
// the shell), so the dialogs need nothing of the shell.
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"

namespace ZTools {
class FemModel;
}

class GetNodeCoordClass {
public:
    /// The node's position in the uncracked model; false without that model or node.
    virtual bool GetNodeCoord(int nodeId, ZTools::Trivex& position) = 0;
    /// The surface node's position and surface normal; false for a node on no surface facet.
    virtual bool GetNodeCoordAndNormal(int nodeId, ZTools::Trivex& position, ZTools::Trivex& normal) = 0;
    /// The surface point nearest to the point, with the unit normal there; false without a surface.
    virtual bool ClosestSurfacePoint(const ZTools::Trivex& point, ZTools::Trivex& surfacePoint,
                                     ZTools::Trivex& normal) = 0;
    /// The surface nodes of the model with their positions.
    virtual ZTools::List<ZTools::Pair<int, ZTools::Trivex>> NodeCoordList() = 0;
    /// The current FE model, or null.
    virtual ZTools::FemModel* GetModel() = 0;

protected:
    // Callers keep the object; nobody deletes one through this interface.
    ~GetNodeCoordClass() = default;
};
