/*
 * Estimates where a crack front stands when an integration stops part way through a growth step.
 * ReachedFronts takes the last integrated step and the one after it, checks both for the needed
 * data, and builds a FrontPlane at each point with a positive extension. The plane is cut with the
 * segments of the next step's fronts in turn; the first crossing near enough is blended with the
 * point by the reached fraction.
 */
#include "gui/dialogs/life/LifeFronts.h"

#include "records/CrackGrowthData.h"

using ZTools::CrackFront;
using ZTools::CrackGrowthData;
using ZTools::CrackStep;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::Trivex;

namespace {

constexpr double kAheadLimit = 1.5;

// Whether every front of the step has a second point carrying the bits.
bool SecondPointsCarry(const CrackStep& step, std::uint32_t bits)
{
    for (const CrackFront& front : step.fronts)
        if (front.points.Count() < 2 || (front.points[1].presence & bits) != bits)
            return false;
    return true;
}

} // namespace

FrontPlane::FrontPlane(const FrontPoint& point)
    : origin(point.Coord), a(point.Axes[0] * point.Ext), b(point.Axes[1] * point.Ext), normal(point.Axes[2]),
      offset(-ZTools::Dot(point.Axes[2], point.Coord))
{
}

bool FrontPlane::Intersect(const Trivex& from, const Trivex& to, double& t) const
{
    using ZTools::Dot;
    // Ends on the same side give a positive product; an end on the plane gives zero and goes on.
    if ((Dot(normal, to) + offset) * (Dot(normal, from) + offset) > 0.0)
        return false;
    const Trivex d = to - from;
    // c is normal to b and d, so dotting origin + s*a + u*b = from + t*d with c leaves s alone. s
    // counts extensions ahead: 1.25 passes, 1.75 fails.
    const Trivex c = ZTools::Cross(b, d);
    const double den = Dot(a, c);
    if (den == 0.0)
        return false;
    const double s = Dot(from - origin, c) / den;
    if (s < 0.0 || s > kAheadLimit)
        return false;
    const double e = Dot(normal, d);
    if (e == 0.0)
        return false;
    t = (Dot(normal, origin) - Dot(normal, from)) / e;
    return true;
}

List<List<Trivex>> ReachedFronts(const CrackGrowthData& data, int startStep, int records, double lastFraction)
{
    List<List<Trivex>> reached;
    // Start 2 with 3 records covers steps 2 to 4, so the front moves from step 4 towards step 5.
    const int next = startStep + records;
    const int last = next - 1;
    if (records <= 0 || last < 0 || next >= data.steps.Count())
        return reached;
    const CrackStep& from = data.steps[last];
    const CrackStep& to = data.steps[next];
    if (!SecondPointsCarry(from, FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_EXT) ||
        !SecondPointsCarry(to, FrontPoint::HAS_COORD))
        return reached;

    for (const CrackFront& front : from.fronts) {
        // Added before any crossing is sought, so a front without one keeps an empty list in its
        // place.
        reached.AppendDefault();
        List<Trivex>& line = reached[-1];
        for (const FrontPoint& point : front.points) {
            const double extension = point.Ext;
            if (extension <= 0.0)
                continue;
            const FrontPlane plane(point);
            bool found = false;
            for (int f = 0; f < to.fronts.Count() && !found; ++f) {
                const List<FrontPoint>& targets = to.fronts[f].points;
                for (int j = 0; j + 1 < targets.Count() && !found; ++j) {
                    double t = 0.0;
                    if (!plane.Intersect(targets[j].Coord, targets[j + 1].Coord, t))
                        continue;
                    const Trivex crossing = targets[j].Coord * (1.0 - t) + targets[j + 1].Coord * t;
                    // s bounds the way along the growth direction alone; this also drops crossings
                    // far off along the tangent.
                    if ((crossing - point.Coord).Length() < 2.0 * extension) {
                        line.Append(point.Coord * (1.0 - lastFraction) + crossing * lastFraction);
                        found = true;
                    }
                }
            }
        }
    }
    return reached;
}
