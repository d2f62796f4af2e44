#pragma once
// The cameras a view is fitted with: around a sphere, onto a framed region and
// over a flat drawing.
#include "base/Trivex.h"
#include "core/crop/Camera.h"

namespace Z3DView {

/// Looks down the negative z axis at the whole sphere, with a 35-degree
/// field of view and the clip planes 1.75 radii before and behind the centre.
Camera MakeSphereCamera(const ZTools::Trivex& centre, double radius, bool perspective);

/// Looks along the direction at a region of the extent about the centre: the
/// eye stands on the unit vector of direction × up, far enough for the
/// larger of the x and y extents to fill 1/1.1 of the field.
Camera MakeFrameCamera(const ZTools::Trivex& centre, const ZTools::Trivex& extent, const ZTools::Trivex& direction,
                       const ZTools::Trivex& up, double fieldOfView, bool perspective);

/// A parallel camera down the z axis over the box's x-y extent.
Camera MakePlanarCamera(const ZTools::Trivex& minimum, const ZTools::Trivex& maximum);

} // namespace Z3DView
