#pragma once
// The dialog that places a flaw's local coordinate system: an origin and unit
// local x and y axes (z = x × y), defined in one of seven ways. Node numbers
// and surface points are looked up when the user accepts; the caller keeps
// the definition record and hands it back, so the dialog reopens as it was
// last accepted.
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"

#include <fx.h>

#include <cstdint>
#include <memory>

class GetNodeCoordClass;

/// How the local system was defined, with that mode's inputs: a plain value.
struct CoordSysDef {
    /// Modes: 0 anchor at a node, 1 at the surface point nearest a point,
    /// 2 three nodes, 3 three points, 4 rotations, 5 crystal plane at a node,
    /// 6 crystal plane at a point.
    std::int32_t mode = 3;
    /// Mode 0: axes from the surface normal at the node.
    bool surfaceFlag = true;
    /// Mode 0 without the surface flag: the typed axes, normalised.
    ZTools::Trivex xAxis{0.0, 0.0, 0.0};
    ZTools::Trivex yAxis{0.0, 0.0, 0.0};
    std::int32_t node1 = -1;
    std::int32_t node2 = -1;
    std::int32_t node3 = -1;
    ZTools::Trivex point1{1.0, 0.0, 0.0};
    ZTools::Trivex point2{0.0, 1.0, 0.0};
    ZTools::Trivex point3{0.0, 0.0, 1.0};
    /// Mode 4: global axis (0 X, 1 Y, 2 Z) and angle in degrees of each rotation.
    std::int32_t rotationAxes[3] = {0, 1, 2};
    double rotationAngles[3] = {0.0, 0.0, 0.0};
    /// Modes 5 and 6: the {111} plane, 0 to 3.
    std::int32_t crystalPlane = 0;
};

/// The dialog's inputs, bound to its widgets, and the positions found at Accept.
struct DefineCoordSysData {
    ZTools::ObsValue<int> mode;
    ZTools::ObsValue<int> anchorNode;
    ZTools::ObsValue<bool> normalToSurface;
    ZTools::ObsValue<double> xAxis[3];
    ZTools::ObsValue<double> yAxis[3];
    ZTools::ObsValue<double> anchorPoint[3];
    ZTools::ObsValue<int> originNode;
    ZTools::ObsValue<int> xAxisNode;
    ZTools::ObsValue<int> planeNode;
    ZTools::ObsValue<double> originPoint[3];
    ZTools::ObsValue<double> xAxisPoint[3];
    ZTools::ObsValue<double> planePoint[3];
    ZTools::ObsValue<double> angleOrigin[3];
    ZTools::ObsValue<int> rotationAxes[3];
    ZTools::ObsValue<double> rotationAngles[3];
    ZTools::ObsValue<int> crystalNode;
    ZTools::ObsValue<int> crystalNodePlane;
    ZTools::ObsValue<int> crystalPointPlane;
    ZTools::ObsValue<double> crystalPoint[3];

    ZTools::Trivex anchorPosition;
    ZTools::Trivex anchorNormal;
    ZTools::Trivex surfacePosition;
    ZTools::Trivex surfaceNormal;
    ZTools::Trivex nodePositions[3];
    ZTools::Trivex crystalNodePosition;
    ZTools::Trivex crystalPointPosition;
};

class DefineCoordSys;

/// The boxes of the modes, each titled by its radio button; only the
/// selected mode's inputs are enabled.
class DefineCoordSysPanel : public Z3DDialogPanel {
    FXDECLARE(DefineCoordSysPanel)
protected:
    DefineCoordSysPanel() = default;

public:
    DefineCoordSysPanel(FX::FXComposite* parent, DefineCoordSys* dialog, DefineCoordSysData* data,
                        GetNodeCoordClass* nodes);
    ~DefineCoordSysPanel() override;

    /// Whether the selected mode's inputs are complete enough to look up.
    bool IsComplete() override;
    /// Looks the mode's nodes or surface point up; a failure tells the user
    /// why and keeps the dialog open.
    bool CanAccept() override;

    DefineCoordSysData* data = nullptr;
    GetNodeCoordClass* nodes = nullptr;
    /// One per mode value 0 to 6; null for a crystal mode that is not offered.
    std::unique_ptr<Z3DEnableGroupObs> modeGroups[7];

private:
    FX::FXComposite* ModeBox(FX::FXComposite* parent, int mode, const char* title);
    bool Refuse(const char* caption, const ZTools::String& text);
    bool RefuseNode(int node);
};

/// The modal dialog over the owner; Accept is enabled while the panel is complete.
class DefineCoordSys : public Z3DDialogBox {
    FXDECLARE(DefineCoordSys)
protected:
    DefineCoordSys() = default;

public:
    DefineCoordSys(FX::FXWindow* owner, const FX::FXString& title, GetNodeCoordClass* nodes);
    /// The panel's widgets observe the data: they go first.
    ~DefineCoordSys() override;

    /// Loads a definition into the inputs (called once, before running).
    void SetCoordSysDef(const CoordSysDef& definition);
    /// After an accepted run: the definition, the origin and the unit local
    /// axes (a zero vector where a normalisation met a zero length).
    void GetCoordSys(CoordSysDef& definition, ZTools::Trivex& origin, ZTools::Trivex& xAxis,
                     ZTools::Trivex& yAxis);

    /// Local axes from a surface normal: y is the reversed normal, x the
    /// global axis least along the normal projected onto the tangent plane.
    static void SurfaceNormalAxes(const ZTools::Trivex& normal, ZTools::Trivex& xAxis, ZTools::Trivex& yAxis);
    /// Local axes whose z is the normal of the {111} plane (0 to 3) in the
    /// model's material axes (global axes when the material has none).
    void CrystalPlaneAxes(int plane, ZTools::Trivex& xAxis, ZTools::Trivex& yAxis);

    DefineCoordSysData data;
    GetNodeCoordClass* nodes = nullptr;
    DefineCoordSysPanel* panel = nullptr;
};

/// Whether three points (the origin first) are too close to a line to
/// define a plane; coincident points count as colinear.
bool PointsColinear(const ZTools::Trivex& p1, const ZTools::Trivex& p2, const ZTools::Trivex& p3);
