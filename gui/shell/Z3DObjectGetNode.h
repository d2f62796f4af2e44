#pragma once
// The node and surface look-ups of the flaw and coordinate-system pages,
// answered by the application object over the core's models.
#include "gui/dialogs/analysis/GetNodeCoordClass.h"

class Zorva3DObject;

/// Made by a command over the application object, as a local the command's
/// dialogs use while it runs.
class Z3DObjectGetNode : public GetNodeCoordClass {
public:
    explicit Z3DObjectGetNode(Zorva3DObject* application) : application(application) {}
    virtual ~Z3DObjectGetNode() = default;
    Z3DObjectGetNode(const Z3DObjectGetNode&) = delete;
    Z3DObjectGetNode& operator=(const Z3DObjectGetNode&) = delete;

    bool GetNodeCoord(int nodeId, ZTools::Trivex& position) override;
    bool GetNodeCoordAndNormal(int nodeId, ZTools::Trivex& position, ZTools::Trivex& normal) override;
    bool ClosestSurfacePoint(const ZTools::Trivex& point, ZTools::Trivex& surfacePoint,
                             ZTools::Trivex& normal) override;
    ZTools::List<ZTools::Pair<int, ZTools::Trivex>> NodeCoordList() override;
    ZTools::FemModel* GetModel() override;

    Zorva3DObject* application = nullptr;
};
