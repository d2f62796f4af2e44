#pragma once
#include "base/Trivex.h"

namespace Msh3D {

class FrontDesc;

/// Share of the front's local radius of curvature that a template ring may
/// reach. A ring as wide as that radius meets the centre of curvature, where
/// neighbouring cross-sections cross and the elements between them fold;
/// near it the elements on the inner side are squeezed along the front to
/// slivers.
inline constexpr double kCurvatureShare = 0.9;
/// The least share of the asked radius a front is shrunk to before the
/// template is refused: a template shrunk further would be a different
/// template from the one asked for, and the user should choose its radius.
inline constexpr double kLeastRadiusShare = 0.1;

/// How the template radius of one front was fitted to the front.
struct TemplateRadiusFit {
    double asked = 0.0;     ///< the radius asked for
    double smallest = 0.0;  ///< the smallest radius the front carries
    double param = 0.0;     ///< front position of the smallest radius
    ZTools::Trivex point;   ///< the front point there
    bool shrunk = false;    ///< some part of the front carries less than asked
};

/// The largest template radius the front carries at each segment joint: at
/// most the asked radius, and nowhere along a segment more than
/// kCurvatureShare of the front's radius of curvature (the radius runs
/// linearly between joints, as the front description holds it). The radius
/// changes along the front at most half as fast as the front runs, so that
/// the cross-sections do not tilt against each other. Sets the front's radii
/// and reports the smallest.
TemplateRadiusFit FitTemplateRadius(FrontDesc& front, double asked);

} // namespace Msh3D
