#pragma once
// The crack front a life integration reaches: every point of the last
// integrated step's fronts, advanced in its growth plane towards the crossing
// with the next step's fronts by the fraction of the step that was reached.
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {
class CrackGrowthData;
struct FrontPoint;
} // namespace ZTools

/// The growth plane of a front point: spanned by its growth direction and
/// its front tangent, both scaled by the point's extension.
struct FrontPlane {
    explicit FrontPlane(const ZTools::FrontPoint& point);

    /// Whether the segment from a to b crosses the plane ahead of the point,
    /// at most 1.5 extensions along its growth direction; t receives the
    /// segment parameter of the crossing (0 at a).
    bool Intersect(const ZTools::Trivex& a, const ZTools::Trivex& b, double& t) const;

    ZTools::Trivex origin;
    ZTools::Trivex a;        ///< e1 times the extension
    ZTools::Trivex b;        ///< e2 times the extension
    ZTools::Trivex normal;   ///< e3
    double offset = 0.0;     ///< minus normal · origin
};

/// The reached fronts after `records` integrated steps from `startStep`,
/// the last of them reached to `lastFraction`: one point list per front of
/// the last integrated step. Empty when the history lacks the steps or the
/// front data (points with position, axes and extension on the last
/// integrated step; positions on the step after it). A point without
/// extension, or whose crossing lies two extensions away or more, has no
/// reached point.
ZTools::List<ZTools::List<ZTools::Trivex>> ReachedFronts(const ZTools::CrackGrowthData& data, int startStep,
                                                         int records, double lastFraction);
