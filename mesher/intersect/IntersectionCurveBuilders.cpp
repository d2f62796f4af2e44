/*
 * Turns start points already found on two patches into intersection curves, with a separate
 * builder for each kind of contact. The builders gather matching points in space and in both
 * parameter planes, and MakeCurve makes one spline from each list. Contacts along edges go through
 * CurveAlongEdge, which also carries over the edge codes of the starts; the other builders leave
 * those at their defaults. CurveBetweenTwoPoints refines a single span with HalveOnce, while
 * TracedCurves follows the intersection with TraceFrom and uses up its list of starts.
 */
#include "mesher/intersect/IntersectionCurveBuilders.h"

#include "base/Assert.h"
#include "mesher/intersect/CurveTracing.h"

#include <algorithm>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;

namespace {

// Halving passes of the two-point curve: at most 2^5 = 32 segments.
constexpr int kHalvingPasses = 5;

Trivex ParameterPoint(const SurfParCrd& c)
{
    return {c.u, c.v, 0.0};
}

// The three parameters sum to 1, so the dropped third one can be restored: (0.2, 0.3, 0) gives
// 0.2, 0.3 and 0.5.
SurfParCrd FromParameterPoint(const Trivex& p)
{
    return {p.x, p.y, 1.0 - p.x - p.y};
}

Trivex PatchPointAt(const SurfacePatch& patch, const SurfParCrd& c)
{
    return patch.surface.patch.Evaluate(c.u, c.v);
}

// The point lists of one curve: in space and in both parameter planes.
struct CurvePoints {
    // Entry i of all three lists describes the same point, so additions and replacements must be
    // made in all of them together.
    List<Trivex> space;
    List<Trivex> onA;
    List<Trivex> onB;

    void Append(const Trivex& point, const ParameterPair& params)
    {
        space.Append(point);
        onA.Append(ParameterPoint(params.first));
        onB.Append(ParameterPoint(params.second));
    }
};

IntersectionCurve MakeCurve(const SurfacePatch& a, const SurfacePatch& b, const List<Trivex>& space,
                            const List<Trivex>& onA, const List<Trivex>& onB)
{
    // A spline needs two points, and the ends are read from the first and last entry ([-1]) of
    // each list.
    ZASSERT(space.Count() >= 2 && onA.Count() == space.Count() && onB.Count() == space.Count());
    return IntersectionCurve(a.id, b.id, BSpline3D(space, true), BSpline3D(onA, true), BSpline3D(onB, true),
                             space[0], space[-1], onA[0], onA[-1], onB[0], onB[-1]);
}

IntersectionCurve MakeCurve(const SurfacePatch& a, const SurfacePatch& b, const CurvePoints& points)
{
    return MakeCurve(a, b, points.space, points.onA, points.onB);
}

// Four points evenly along the straight line from p to q in a parameter plane.
List<Trivex> StraightParameterLine(const SurfParCrd& p, const SurfParCrd& q)
{
    const Trivex pa = ParameterPoint(p);
    const Trivex pb = ParameterPoint(q);
    return {pa, (pa * 2.0 + pb) / 3.0, (pa + pb * 2.0) / 3.0, pb};
}

// The end of an edge curve: a corner of A, then of B, wins over the start point.
Trivex SnappedEnd(const SurfacePatch& a, const SurfacePatch& b, const SurfacePatch::StartPoint& s)
{
    Trivex end = s.point;
    if (s.flagsA.IsAtCorner())
        end = a.Corner(s.flagsA.CornerIndex());
    // Tested after A, so where the start is a corner of both patches, B's corner is the one kept.
    if (s.flagsB.IsAtCorner())
        end = b.Corner(s.flagsB.CornerIndex());
    return end;
}

// One pass of the two-point curve: every second point new, corrected onto the
// intersection. True when one of them lies farther than tol from its guess.
bool HalveOnce(const SurfacePatch& a, const SurfacePatch& b, CurvePoints& points, int segments, double tol)
{
    // Expects segments / 2 + 1 points and returns segments + 1. The splines run through the points
    // of the previous pass and supply the guesses for the new ones.
    const BSpline3D splineA(points.onA, false);
    const BSpline3D splineB(points.onB, false);
    CurvePoints refined;
    bool needMore = false;
    for (int j = 0; j <= segments; ++j) {
        if (j % 2 == 0) {
            // Even positions are old points: with 4 segments, j = 0, 2, 4 copy entries 0, 1, 2,
            // while j = 1 and 3 are new at t = 0.25 and 0.75.
            refined.space.Append(points.space[j / 2]);
            refined.onA.Append(points.onA[j / 2]);
            refined.onB.Append(points.onB[j / 2]);
            continue;
        }
        const double t = static_cast<double>(j) / segments;
        const ParameterPair guess{FromParameterPoint(splineA.Evaluate(t)), FromParameterPoint(splineB.Evaluate(t))};
        const CorrectedPoint corrected = CorrectPoint(a.surface.patch, b.surface.patch, guess, tol);
        const Trivex guessOnA = PatchPointAt(a, guess.first);
        // Without convergence the midpoint between the two patches at the guess stands in, paired
        // with the uncorrected parameters.
        if (corrected.converged)
            refined.Append(corrected.point, corrected.params);
        else
            refined.Append((guessOnA + PatchPointAt(b, guess.second)) / 2.0, guess);
        // For such a midpoint this distance is half the gap between the patches, so a wide gap
        // also asks for another pass.
        if (refined.space[-1].Distance(guessOnA) > tol)
            needMore = true;
    }
    // Replaced only now, since the loop still copies from the old lists.
    points = std::move(refined);
    return needMore;
}

} // namespace

void CurveAlongEdge(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s, int from, int to,
                    bool onA, IntersectionCurves& out)
{
    const SurfacePatch::StartPoint& first = s[from];
    const SurfacePatch::StartPoint& last = s[to];
    const List<Trivex> lineA = StraightParameterLine(first.params.first, last.params.first);
    const List<Trivex> lineB = StraightParameterLine(first.params.second, last.params.second);
    // Both parameter curves are straight lines, but only on the patch whose edge is followed does
    // the line stay on that edge; the inner space points are therefore evaluated there.
    const SurfacePatch& edgePatch = onA ? a : b;
    const List<Trivex>& line = onA ? lineA : lineB;
    // Ends are snapped to exact corners, so that curves meeting at a corner share the same point
    // instead of nearly equal ones.
    const List<Trivex> space = {SnappedEnd(a, b, first), PatchPointAt(edgePatch, FromParameterPoint(line[1])),
                                PatchPointAt(edgePatch, FromParameterPoint(line[2])), SnappedEnd(a, b, last)};
    IntersectionCurve curve = MakeCurve(a, b, space, lineA, lineB);
    curve.startFlagsA = first.flagsA;
    curve.startFlagsB = first.flagsB;
    curve.endFlagsA = last.flagsA;
    curve.endFlagsB = last.flagsB;
    curve.alongEdge = true;
    out.Append(std::move(curve));
}

IntersectionCurves CurvesAlongCommonEdge(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s)
{
    ZASSERT(s.Count() >= 2);
    IntersectionCurves out;
    // A is followed when the A codes of both starts share one of the three lowest bits: 1 and 3
    // share bit 0, while 1 and 2 share none, which selects B.
    const bool onA = (static_cast<int>(s[0].flagsA) & static_cast<int>(s[1].flagsA) & 7) != 0;
    CurveAlongEdge(a, b, s, 0, 1, onA, out);
    return out;
}

IntersectionCurves CoplanarCurves(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s)
{
    // Slots 0 to 2 stand for the sides of A and 3 to 5 for those of B; each holds the indices of
    // two starts on that side, with -1 for empty.
    ZTools::UPair<int> slots[6];
    for (ZTools::UPair<int>& slot : slots)
        slot = {-1, -1};
    auto enter = [&slots](int slot, int i) {
        if (slots[slot].first == -1)
            slots[slot].first = i;
        else
            slots[slot].second = i;
    };
    // Starts are entered in rising index order, so two sides touched by the same two starts hold
    // equal pairs and can be compared directly.
    for (int i = 0; i < s.Count(); ++i)
        for (int k = 0; k < 3; ++k) {
            if (s[i].flagsA.OnSide(k))
                enter(k, i);
            if (s[i].flagsB.OnSide(k))
                enter(3 + k, i);
        }
    for (int slot = 0; slot < 5; ++slot) {
        if (slots[slot].first == -1)
            continue;
        // Where an edge of A runs along an edge of B, both slots name the same starts. If slots 1
        // and 3 both hold (0, 2), slot 3 is cleared and one curve is made, on A's edge.
        for (int later = slot + 1; later < 6; ++later)
            if (slots[later] == slots[slot])
                slots[later] = {-1, -1};
    }
    IntersectionCurves out;
    for (int slot = 0; slot < 6; ++slot)
        if (slots[slot].first != -1 && slots[slot].second != -1)
            CurveAlongEdge(a, b, s, slots[slot].first, slots[slot].second, slot < 3, out);
    return out;
}

IntersectionCurves OverlapCurve(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s)
{
    ZASSERT(s.Count() >= 2);
    CurvePoints points;
    // The two starts are joined directly, with no points between them and no correction onto the
    // patches.
    points.Append(s[0].point, s[0].params);
    points.Append(s[1].point, s[1].params);
    IntersectionCurves out;
    out.Append(MakeCurve(a, b, points));
    return out;
}

IntersectionCurves CurveBetweenTwoPoints(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s)
{
    ZASSERT(s.Count() >= 2);
    // The looser of the two tolerances governs both the correction and the decision to refine.
    const double tol = std::max(s[0].tolerance, s[1].tolerance);
    CurvePoints points;
    points.Append(s[0].point, s[0].params);
    points.Append(s[1].point, s[1].params);
    // The segment count doubles from 2 up to 32, matching the point count left by the previous
    // pass; refinement ends once no new point moved farther than tol from its guess.
    for (int pass = 1; pass <= kHalvingPasses; ++pass)
        if (!HalveOnce(a, b, points, 1 << pass, tol))
            break;
    IntersectionCurves out;
    out.Append(MakeCurve(a, b, points));
    return out;
}

IntersectionCurves TracedCurves(SurfacePatch& a, SurfacePatch& b, SurfacePatch::StartPoints& s)
{
    double tol = 0.0;
    for (const SurfacePatch::StartPoint& point : s)
        tol = std::max(tol, point.tolerance);
    IntersectionCurves out;
    while (s.Count() > 0) {
        // Only s[0] is the origin of this trace; the remaining starts are matched against the
        // result below.
        const TracedCurve k = TraceFrom(a.surface.patch, b.surface.patch, s, tol);
        CurvePoints points;
        points.Append(s[0].point, s[0].params);
        // A trace of two points may be just a tiny step. If its end lies within tol of the start,
        // only one point remains and no curve is made.
        if (k.Count() == 2) {
            const Trivex end = PatchPointAt(a, k[1].first);
            if (end.Distance(s[0].point) >= tol)
                points.Append(end, k[1]);
        } else {
            // Entry 0 is skipped because the start itself was already added. Space points are
            // evaluated on A, and B contributes its parameters only.
            for (int i = 1; i < k.Count(); ++i)
                points.Append(PatchPointAt(a, k[i].first), k[i]);
        }
        // The start traced from lies at the first point and always goes, so
        // that the loop ends even with a zero tolerance.
        for (int i = s.Count() - 1; i >= 1; --i) {
            // Going backwards keeps the indices still to be visited valid after RemoveAt. A start
            // near the first point is a duplicate and is dropped; on a closed curve this test wins
            // over the one for the end.
            if (s[i].point.Distance(points.space[0]) < tol) {
                s.RemoveAt(i);
            } else if (s[i].point.Distance(points.space[-1]) < tol) {
                // The curve's end takes over the start's exact point and parameters in all three
                // lists, and that start is then used up. Starts near neither end stay for a later
                // trace.
                points.space[-1] = s[i].point;
                points.onA[-1] = ParameterPoint(s[i].params.first);
                points.onB[-1] = ParameterPoint(s[i].params.second);
                s.RemoveAt(i);
            }
        }
        s.RemoveAt(0);
        if (points.space.Count() > 1)
            out.Append(MakeCurve(a, b, points));
    }
    return out;
}

} // namespace Msh3D
