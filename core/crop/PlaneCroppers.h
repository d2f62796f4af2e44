#pragma once
#include "core/crop/Cropper.h"

namespace ZCore {

/// A plane perpendicular to a coordinate axis; inside: the coordinate below `position`.
class CartPlaneCropper : public CropperDisp {
public:
    CartPlaneCropper(bool keepInside, bool requireAllNodes, int axis, double position);

    /// 2 within the tolerance of the plane, else inside below it, outside above it.
    int Classify(const ZTools::Trivex& position, double tolerance) const override;
    /// A square of half-width √3 × halfSize in the plane, centred on the model centre.
    void Draw(Z3DView::DisplayManager& display, const ZTools::Trivex& centre, double halfSize,
              const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner) const override;
    void Undraw(Z3DView::DisplayManager& display) const override;

    /// 0 x, 1 y, 2 z.
    int axis = 0;
    double position = 0.0;
};

/// The plane normal·p = offset; inside: normal·p below offset.
class PlaneCropper : public CropperDisp {
public:
    /// 2 within the tolerance of the plane, else inside below it, outside above
    /// it; a zero normal with offset 0 puts every node on the plane.
    int Classify(const ZTools::Trivex& position, double tolerance) const override;
    /// The plane's section through the bounding box: the box corners projected
    /// onto the plane, spanned along their two main directions, widened by 10 %.
    void Draw(Z3DView::DisplayManager& display, const ZTools::Trivex& centre, double halfSize,
              const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner) const override;
    void Undraw(Z3DView::DisplayManager& display) const override;

    /// Unit length, or zero.
    ZTools::Trivex normal;
    double offset = 0.0;

protected:
    PlaneCropper(int kind, bool keepInside, bool requireAllNodes) : CropperDisp(kind, keepInside, requireAllNodes) {}
};

/// A plane from a typed normal and offset.
class NormalPlaneCropper : public PlaneCropper {
public:
    /// The normal is (nx, ny, nz) made unit (zero stays zero); the offset is
    /// taken as typed, not divided by the normal's length.
    NormalPlaneCropper(double nx, double ny, double nz, double offset, bool keepInside, bool requireAllNodes);
};

/// The plane through three picked points.
class ThreePointCropper : public PlaneCropper {
public:
    /// With all three points defined, the normal is the unit vector of
    /// (p2 − p3) × (p2 − p1) and the offset normal·p1; else (and for collinear
    /// points) the plane is zero and every node lies on it.
    ThreePointCropper(const bool defined[3], const ZTools::Trivex points[3], bool keepInside, bool requireAllNodes);

    /// Marks every defined point in the group "point"; the plane follows once
    /// all three are defined.
    void Draw(Z3DView::DisplayManager& display, const ZTools::Trivex& centre, double halfSize,
              const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner) const override;

    bool pointDefined[3] = {false, false, false};
    ZTools::Trivex points[3];
};

/// The display group of the three picked points.
inline constexpr const char* kPointGroup = "point";

/// The eight corners of the box [minCorner, maxCorner]: x slowest, z fastest.
void BoxCorners(const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner, ZTools::Trivex corners[8]);

} // namespace ZCore
