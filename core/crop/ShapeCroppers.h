#pragma once
#include "core/crop/Cropper.h"

namespace ZCore {

/// A prism through a rubber-band rectangle drawn over the view: four side
/// planes along the view ray. Inside: every side value at most 0.
class DragBoxCropper : public CropperDisp {
public:
    /// sideNormals and sideOffsets give the side planes sideNormals[i]·x +
    /// sideOffsets[i] = 0; viewRay is the view direction, then a point on it.
    DragBoxCropper(bool defined, const ZTools::Trivex sideNormals[4], const double sideOffsets[4],
                   const ZTools::Trivex viewRay[2], bool keepInside, bool requireAllNodes);

    /// 0 while undefined; else outside as soon as a side has the point beyond it
    /// by more than the tolerance, 2 when one has it within the tolerance, else inside.
    int Classify(const ZTools::Trivex& position, double tolerance) const override;
    /// The prism's four sides between the planes across the view ray through the
    /// nearest and the farthest box corner; while undefined only hides "cut".
    void Draw(Z3DView::DisplayManager& display, const ZTools::Trivex& centre, double halfSize,
              const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner) const override;
    void Undraw(Z3DView::DisplayManager& display) const override;

    bool defined = false;
    ZTools::Trivex sideNormals[4];
    double sideOffsets[4] = {0.0, 0.0, 0.0, 0.0};
    /// Direction, then a point of the ray.
    ZTools::Trivex viewRay[2];
};

/// An infinite cylinder around an axis; inside: closer to the axis than the radius.
class DragCylinderCropper : public CropperDisp {
public:
    DragCylinderCropper(bool defined, const ZTools::Trivex& axisDirection, const ZTools::Trivex& axisPoint,
                        double radius, bool keepInside, bool requireAllNodes);

    /// 0 while undefined; else inside below radius − tolerance from the axis,
    /// 2 up to radius + tolerance, outside beyond.
    int Classify(const ZTools::Trivex& position, double tolerance) const override;
    /// The cylinder's mantle over the box's extent along the axis, as 50
    /// quadrilaterals with their end edges; while undefined only hides "cut".
    void Draw(Z3DView::DisplayManager& display, const ZTools::Trivex& centre, double halfSize,
              const ZTools::Trivex& minCorner, const ZTools::Trivex& maxCorner) const override;
    void Undraw(Z3DView::DisplayManager& display) const override;

    bool defined = false;
    ZTools::Trivex axisDirection;
    ZTools::Trivex axisPoint;
    double radius = 0.0;

private:
    /// Parameter s of the point's projection axisPoint + s·axisDirection.
    double AxisParameter(const ZTools::Trivex& position) const;
};

} // namespace ZCore
