#include "gui/shell/Z3DObjectGetNode.h"

#include "core/Z3DCore.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/shell/Zorva3DObject.h"

bool Z3DObjectGetNode::GetNodeCoord(int nodeId, ZTools::Trivex& position)
{
    return application->core && application->core->GetOrigNodeCoord(nodeId, position);
}

bool Z3DObjectGetNode::GetNodeCoordAndNormal(int nodeId, ZTools::Trivex& position, ZTools::Trivex& normal)
{
    return application->GetSurfaceNodeNormal(nodeId, position, normal);
}

bool Z3DObjectGetNode::ClosestSurfacePoint(const ZTools::Trivex& point, ZTools::Trivex& surfacePoint,
                                           ZTools::Trivex& normal)
{
    if (!application->patchTree)
        return false;
    ZTools::List<ZTools::Trivex> normals;
    ZTools::Trivex closest;
    application->patchTree->ClosestFeature(point, closest, normals);
    if (normals.Count() == 0)
        return false;
    surfacePoint = closest;
    normal = normals[0].Normalized();
    return true;
}

ZTools::List<ZTools::Pair<int, ZTools::Trivex>> Z3DObjectGetNode::NodeCoordList()
{
    return application->GetSurfaceNodes();
}

ZTools::FemModel* Z3DObjectGetNode::GetModel()
{
    return application->core ? application->core->femModel.get() : nullptr;
}
