#include "mesher/frontend/CrackRegion3D.h"

#include "base/Set.h"
#include "geometry/CubicBezCurve.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

/// v turned by the angle about the unit axis.
Trivex TurnedAbout(const Trivex& axis, double angle, const Trivex& v)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    return v * c + axis.Cross(v) * s + axis * (axis.Dot(v) * (1.0 - c));
}

double AngleBetween(const Trivex& u, const Trivex& v)
{
    return std::atan2(u.Cross(v).Length(), u.Dot(v));
}

/// The stretch of a curved front between two neighbouring cross-sections of
/// its template. The template lays each cross-section out in a frame that
/// turns with the front, so a node of a section lies at a fixed offset from
/// its front point in that frame; a point part-way along an edge between the
/// sections takes the front point there and the corners' offsets turned with
/// the front to it.
class TemplateFrontArc {
public:
    /// False when the front runs straight (or the sections are out of order):
    /// the chord is then the edge itself.
    bool Set(FrontDesc& front, double startParam, double endParam, bool closed)
    {
        if (closed && endParam < startParam)
            endParam += 1.0;
        if (!(endParam > startParam))
            return false;
        this->front = &front;
        this->closed = closed;
        first = startParam;
        last = endParam;
        start = At(first);
        end = At(last);
        const double chord = start.Distance(end);
        const Trivex middle = At(0.5 * (first + last));
        const double sagitta = middle.Distance((start + end) * 0.5);
        // A front straight to rounding keeps its chord positions bit for bit;
        // a sagitta as large as the chord is no arc between two sections.
        return chord > 0.0 && sagitta > 1e-9 * chord && sagitta < 0.5 * chord;
    }

    /// The point at fraction s from the first section's side of the edge
    /// whose corners are a (first section) and b.
    Trivex PointAt(double s, const Trivex& a, const Trivex& b) const
    {
        const Trivex along = At(first + s * (last - first));
        const Trivex normal = (along - start).Cross(end - along);
        const double length = normal.Length();
        if (!(length > 0.0))
            return a + (b - a) * s;
        const Trivex axis = normal / length;
        // Inscribed angles at the far ends are half the front's turn from
        // each end to the point.
        const double fromStart = 2.0 * AngleBetween(start - end, along - end);
        const double toEnd = 2.0 * AngleBetween(end - start, along - start);
        return along + TurnedAbout(axis, fromStart, a - start) * (1.0 - s) + TurnedAbout(axis, -toEnd, b - end) * s;
    }

private:
    Trivex At(double t) const { return front->Point(closed && t > 1.0 ? t - 1.0 : t); }

    FrontDesc* front = nullptr;
    bool closed = false;
    double first = 0.0;
    double last = 0.0;
    Trivex start;
    Trivex end;
};

/// Notes a node's chord position before its first move off it.
void KeepChord(ZTools::Dict<int, Trivex>& chords, int node, const Trivex& position)
{
    if (!chords.Contains(node))
        chords.Set(node, position);
}

} // namespace

void CrackRegion3D::CurveTemplateMidsides(ZTools::Dict<int, Trivex>& chords)
{
    for (const auto& owned : FrontTemplates) {
        Template3D& tube = *owned;
        if (!tube.front || tube.positionCount <= 1)
            continue;
        // (circumferential index, ring) of every vertex key, by position.
        std::vector<List<ZTools::UPair<int>>> keysAt(static_cast<std::size_t>(tube.positionCount));
        for (const auto& entry : tube.vertexIndex) {
            const int p = entry.key.first;
            if (p >= 0 && p < tube.positionCount)
                keysAt[static_cast<std::size_t>(p)].Append({entry.key.second, entry.key.third});
        }
        const auto nodeAt = [&](int p, int c, int r) {
            const int* vertex = tube.vertexIndex.Find({p, c, r});
            const Template3D::TemplateVertex* record = vertex ? tube.vertices.Find(*vertex) : nullptr;
            const int* node = record ? Output.NodeIdMap.Find(record->modelVertex) : nullptr;
            return node ? *node : -1;
        };
        for (const ZTools::UPair<int>& range : tube.segmentRanges) {
            for (int p = range.first; p + 1 < range.second; ++p) {
                const double* startParam = tube.positionParam.Find(p);
                const double* endParam = tube.positionParam.Find(p + 1);
                TemplateFrontArc arc;
                if (!startParam || !endParam || !arc.Set(*tube.front, *startParam, *endParam, tube.closedFront))
                    continue;
                // The edges from a section to the next: along the front and,
                // where cells are split or the free mesh meets the tube, to the
                // neighbouring angle and ring.
                for (const ZTools::UPair<int>& key : keysAt[static_cast<std::size_t>(p)]) {
                    const int a = nodeAt(p, key.first, key.second);
                    const Trivex* found = a < 0 ? nullptr : Output.Nodes.Find(a);
                    if (!found)
                        continue;
                    const Trivex at = *found;
                    for (int dc = -1; dc <= 1; ++dc) {
                        for (int dr = -1; dr <= 1; ++dr) {
                            const int b = nodeAt(p + 1, key.first + dc, key.second + dr);
                            const Trivex* bt = b < 0 || b == a ? nullptr : Output.Nodes.Find(b);
                            const int* mid = bt ? EdgeMidsides.Find(ZTools::SortedPair(a, b)) : nullptr;
                            if (!mid || NodeFlags.Contains(*mid) || !Output.Nodes.Contains(*mid))
                                continue;
                            const Trivex other = *bt;
                            const bool frontA = Output.FrontNodes.Contains(a);
                            const bool frontB = Output.FrontNodes.Contains(b);
                            double s = 0.5;
                            if (Template.UseTemplates && Template.UseQrtrPoints && frontA != frontB)
                                s = frontA ? 0.25 : 0.75;
                            KeepChord(chords, *mid, Output.Nodes.Get(*mid));
                            Output.Nodes.Set(*mid, arc.PointAt(s, at, other));
                        }
                    }
                }
            }
        }
    }
}

void CrackRegion3D::CurveFreeFrontMidsides(ZTools::Dict<int, Trivex>& chords)
{
    if (FlawFrontCurves.Count() == 0)
        return;
    // A curve lies inside the box of its control points, so a point outside
    // that box (with the tolerance) cannot be on it.
    struct Candidate {
        const ZTools::CubicBezCurve* curve;
        Trivex low;
        Trivex high;
    };
    std::vector<Candidate> candidates;
    for (const auto& entry : FlawFrontCurves) {
        for (const ZTools::FrontGeomSegment& segment : entry.value) {
            Candidate candidate{&segment.curve, segment.curve.controlPoints[0], segment.curve.controlPoints[0]};
            for (const Trivex& p : segment.curve.controlPoints) {
                candidate.low = Trivex(std::min(candidate.low.x, p.x), std::min(candidate.low.y, p.y),
                                       std::min(candidate.low.z, p.z));
                candidate.high = Trivex(std::max(candidate.high.x, p.x), std::max(candidate.high.y, p.y),
                                        std::max(candidate.high.z, p.z));
            }
            candidates.push_back(candidate);
        }
    }
    const auto inBox = [](const Candidate& c, const Trivex& p, double tolerance) {
        return p.x >= c.low.x - tolerance && p.x <= c.high.x + tolerance && p.y >= c.low.y - tolerance &&
               p.y <= c.high.y + tolerance && p.z >= c.low.z - tolerance && p.z <= c.high.z + tolerance;
    };
    // The curve parameter of a point on the curve; an end point is taken as
    // it is, so an edge between two ends gets the curve's own middle.
    const auto paramOn = [](const ZTools::CubicBezCurve& curve, const Trivex& p, double tolerance, double& t) {
        if (p.Distance(curve.controlPoints[0]) <= tolerance) {
            t = 0.0;
            return true;
        }
        if (p.Distance(curve.controlPoints[3]) <= tolerance) {
            t = 1.0;
            return true;
        }
        Trivex foot;
        double distance = 0.0;
        return curve.ProjectPoint(p, foot, t, distance) && distance <= tolerance && t >= 0.0 && t <= 1.0;
    };

    ZTools::Set<int> templated;
    for (const auto& front : FrontTemplates)
        templated.Add(front->frontId);
    for (const auto& front : Output.Fronts) {
        if (templated.Contains(front.second))
            continue;
        // Corners and mid-side nodes alternate; a closed front's last mid-side
        // node leads back to its first corner.
        const List<int>& nodes = front.first;
        const int count = nodes.Count();
        for (int i = 0; i + 1 < count; i += 2) {
            if (i + 2 >= count && !front.third)
                break;
            const int a = nodes[i];
            const int mid = nodes[i + 1];
            const int b = nodes[(i + 2) % count];
            if (a == b || mid == a || mid == b || NodeFlags.Contains(mid))
                continue;
            const int* known = EdgeMidsides.Find(ZTools::SortedPair(a, b));
            const Trivex* first = Output.Nodes.Find(a);
            const Trivex* second = Output.Nodes.Find(b);
            if (!known || *known != mid || !first || !second)
                continue;
            const double tolerance = 1e-6 * first->Distance(*second);
            for (const Candidate& candidate : candidates) {
                double ta = 0.0;
                double tb = 0.0;
                if (!inBox(candidate, *first, tolerance) || !inBox(candidate, *second, tolerance) ||
                    !paramOn(*candidate.curve, *first, tolerance, ta) ||
                    !paramOn(*candidate.curve, *second, tolerance, tb) || ta == tb)
                    continue;
                KeepChord(chords, mid, Output.Nodes.Get(mid));
                Output.Nodes.Set(mid, candidate.curve->Evaluate(0.5 * (ta + tb)));
                break;
            }
        }
    }
}

} // namespace Msh3D
