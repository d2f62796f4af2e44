#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"

#include <limits>
#include <memory>

namespace Msh3D {

class FrontDesc;
class Template3D;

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
/// Share of the room between the front and the body's surface that a
/// template ring may take where the front runs towards the surface: a ring
/// that reaches the surface leaves the template's elements outside the body,
/// and one that nearly reaches it puts the crack mouth into the ring
/// integrals of the front points next to the surface.
inline constexpr double kRoomShare = 0.75;
/// How far from a front's end on the body's surface (in asked radii) the
/// surface's tangent plane stands for the surface.
inline constexpr double kSurfaceReach = 5.0;
/// Share of the first ring's width by which the body's surface may bend away
/// from the plane of an end section lying in it, across the ring. The end
/// section's points are laid onto the surface; on a surface that bends
/// within the ring (the bore of a hole) the section's outer arcs then leave
/// the surface between them and meet the surface's own facets in slivers,
/// and the body's boundary no longer closes around the template.
inline constexpr double kSurfaceBendShare = 0.22;

/// How the template radius of one front was fitted to the front.
struct TemplateRadiusFit {
    double asked = 0.0;     ///< the radius asked for
    double smallest = 0.0;  ///< the smallest radius the front carries
    double param = 0.0;     ///< front position of the smallest radius
    ZTools::Trivex point;   ///< the front point there
    bool shrunk = false;    ///< some part of the front carries less than asked
};

/// The largest template radius the front carries at each segment joint
/// within the ranges of front positions the template is built over (all of
/// it when none are given): at most the asked radius, and nowhere along a
/// segment more than kCurvatureShare of the front's radius of curvature (the
/// radius runs linearly between joints, as the front description holds it). The radius changes along the front at most half as fast as the
/// front runs, so that the cross-sections do not tilt against each other.
/// Sets the front's radii and reports the smallest.
TemplateRadiusFit FitTemplateRadius(FrontDesc& front, double asked,
                                    const ZTools::List<ZTools::UPair<double>>& ranges = ZTools::List<ZTools::UPair<double>>());

/// For a refusal of the template stage that found the body's boundary open
/// after the templates went in: the template radius of each crack front
/// whose ends meet the body's surface, with those points (moved by
/// `offset`), as "; the template of front 0 has the radius 1.5 and meets the
/// body's surface at (24, 3, 20) and (24, 7, 20): ...". There the template's
/// end sections may not follow a surface that bends within their reach, and
/// a smaller radius is the cure to try. Empty when no such template exists.
ZTools::String SurfaceEndRadiiText(const ZTools::List<std::unique_ptr<Template3D>>& templates,
                                   const ZTools::Trivex& offset);

/// The largest ring radius an end section lying in a curved body surface
/// leaves room for: `surfacePoints` are the section's points laid onto the
/// surface by a ring of `radius` about `point` (the surface normal there
/// `inward`), `firstRingShare` the first ring's share of the radius. The
/// surface's bend away from the section's plane grows with the square of the
/// radius and the first ring's width with the radius, so the bend leaves
/// room for the radius at which it is kSurfaceBendShare of that width.
/// Infinite where the surface does not bend within the ring.
double SurfaceBendRadius(const ZTools::Trivex& point, const ZTools::Trivex& inward,
                         const ZTools::List<ZTools::Trivex>& surfacePoints, double radius, double firstRingShare);

/// Near an end of the front on the body's surface (its point there and the
/// surface normal pointing into the body), lowers the radius at every joint
/// inside the body so that the ring stays within kRoomShare of its room to
/// the surface's tangent plane, and at every joint within the ring's reach
/// of the end to `bendRadius` (what the surface's bend there leaves room
/// for, see SurfaceBendRadius); the radius changes along the front as
/// FitTemplateRadius lets it. True when any radius was lowered.
bool FitRadiusToSurfaceEnd(FrontDesc& front, const ZTools::Trivex& point, const ZTools::Trivex& inward,
                           double asked, double bendRadius = std::numeric_limits<double>::infinity());

} // namespace Msh3D
