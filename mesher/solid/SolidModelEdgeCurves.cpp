/*
 * Chains the edge groups found by a TopoRecon into edge curves and fits B-splines to them.
 * BuildEdgeCurves numbers the groups, joins the edges of a group end to end into spans, picks the
 * start of a closed chain and gathers the points to fit; FitPendingCurves then turns the points
 * into curves through a memo looked up by point list. Points come from a face's surface where the
 * span has a side curve there, else from straight lines. The span order must be settled before
 * points are gathered, and a chain of several spans gets its parameters only once its curve
 * exists.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"

#include "base/ParallelParts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <vector>

namespace Msh3D {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// More points per span than this add nothing to the fit but time.
constexpr int MaxPointsPerSpan = 10000;
// Chains this long are fitted through their vertices only.
constexpr int LongChainSpans = 500;

// Moves the leading spans to the back: four spans with first = 2 end up in the order 2, 3, 0, 1.
// Only a closed chain stays joined under this. An index of 0 or out of range changes nothing. The
// cached end vertices are stale afterwards until SetChainEnds runs.
void RotateChain(SolidModel::EdgeCurveData& curve, int first)
{
    List<SolidModel::EdgeSegData>& spans = curve.spans;
    const int n = spans.Count();
    if (first <= 0 || first >= n)
        return;
    List<SolidModel::EdgeSegData> rotated(n);
    for (int i = 0; i < n; ++i)
        rotated.Append(spans[(first + i) % n]);
    spans = rotated;
}

// Needs at least one span; index -1 is the last one. Spans 5-7 and 7-9 give start 5, after start
// 7, before end 7 and end 9.
void SetChainEnds(SolidModel::EdgeCurveData& curve)
{
    curve.vStart = curve.spans[0].vertex0;
    curve.vAfterStart = curve.spans[0].vertex1;
    curve.vEnd = curve.spans[-1].vertex1;
    curve.vBeforeEnd = curve.spans[-1].vertex0;
}

// Compares start vertices only, so the last vertex of an open chain is not found and gives -1.
int FirstSpanStartingAt(const SolidModel::EdgeCurveData& curve, int vertex)
{
    for (int i = 0; i < curve.spans.Count(); ++i) {
        if (curve.spans[i].vertex0 == vertex)
            return i;
    }
    return -1;
}

} // namespace

// On return nextId is one past the last id given out, and edgeCurveOfEdge names a curve for each
// member of each group. Unless fits is Fitted, the chains are entered without a spline.
void SolidModel::BuildEdgeCurves(TopoRecon& recon, int& nextId, ZTools::Dict<int, int>& edgeCurveOfEdge,
                                 EdgeCurveFits fits)
{
    List<List<int>> groups;
    for (const TopoRecon::Group* group = recon.edgeGroupList.head; group; group = group->next) {
        List<int> members;
        for (const auto entry : group->members)
            members.Append(entry.key);
        if (members.Count() > 0)
            groups.Append(members);
    }
    // Empty groups were dropped above and use up no id: three groups with nextId = 4 get 4, 5 and
    // 6 and leave it at 7.
    for (const List<int>& members : groups) {
        for (int e : members)
            edgeCurveOfEdge.Set(e, nextId);
        ++nextId;
    }

    // The curves are chained in group order and their points gathered
    // there; the fits, which depend on the points alone, follow together.
    List<PendingCurveFit> pending;
    for (const List<int>& members : groups) {
        const int id = edgeCurveOfEdge.Get(members[0]);
        EdgeCurveData curve;
        curve.id = id;
        const auto spanOf = [&](int member) {
            const UPair<int> ends = recon.facetEdgeEnds.Get(member);
            EdgeSegData span;
            span.vertex0 = ends.first;
            span.vertex1 = ends.second;
            span.edgeId = edgeIdByVertices.Get(EdgeKey::Of(ends.first, ends.second));
            return span;
        };
        List<EdgeSegData> chain{spanOf(members[0])};
        ZTools::Dict<int, EdgeSegData> candidates;
        for (int i = 1; i < members.Count(); ++i)
            candidates.Set(members[i], spanOf(members[i]));
        List<int> queue;
        for (const auto entry : candidates)
            queue.Append(entry.key);

        // A member that touches neither end goes back into the queue; a full
        // round without progress ends the chaining.
        int head = 0;
        int idleRounds = 0;
        // The idle count is compared with what is still queued. With two members left that both
        // miss, each goes to the back, the count reaches 2 with 2 waiting, and the loop stops. A
        // hit sets it back to 0, since the new end may suit a member that missed before.
        while (head < queue.Count() && idleRounds < queue.Count() - head) {
            const int member = queue[head++];
            EdgeSegData span = candidates.Get(member);
            const int start = chain[0].vertex0;
            const int end = chain[-1].vertex1;
            // The start is tried first, so a span that closes the chain goes to the front: chain
            // 1-2-3 with member 1-3 becomes 3-1-2-3, whose start and end are both 3. The swaps
            // keep the rule that one span's vertex1 is the next one's vertex0.
            if (span.vertex0 == start || span.vertex1 == start) {
                if (span.vertex0 == start)
                    std::swap(span.vertex0, span.vertex1);
                chain.Insert(0, span);
            } else if (span.vertex0 == end || span.vertex1 == end) {
                if (span.vertex1 == end)
                    std::swap(span.vertex0, span.vertex1);
                chain.Append(span);
            } else {
                queue.Append(member);
                ++idleRounds;
                continue;
            }
            idleRounds = 0;
        }
        // Members that never touched an end are left out of the spans, though they keep the curve
        // id given above.
        curve.spans = chain;
        SetChainEnds(curve);
        edgeCurves.Set(id, std::move(curve));
        EdgeCurveData& entered = edgeCurves.Get(id);
        // Such a curve stays entered with its spans but gets no points and no fit.
        if (!vertices.Contains(entered.vStart) || !vertices.Contains(entered.vEnd))
            continue;
        // Must come before the points are gathered, as they follow the span order.
        if (entered.vStart == entered.vEnd)
            StartClosedCurveAtEnd(recon, entered);
        // The pending entry points at the curve inside edgeCurves and is used after the loop, so
        // the entries have to stay where they are until the fits are done.
        if (fits == EdgeCurveFits::Fitted)
            pending.Append(PendingCurveFit{&entered, EdgeCurvePoints(entered)});
    }
    FitPendingCurves(pending);
}

void SolidModel::FitPendingCurves(List<PendingCurveFit>& pending)
{
    // A list of points met before takes its held curve; the others are
    // fitted, on a rebuild with several of them side by side, each into its
    // own slot. The memo then takes them in the curves' order, as fitting
    // one after the other would have left it.
    struct Slot {
        PendingCurveFit* fit = nullptr;
        const BSpline3D* held = nullptr;
        std::unique_ptr<BSpline3D> curve;
        std::exception_ptr failure;
    };
    std::vector<Slot> slots(static_cast<std::size_t>(pending.Count()));
    std::vector<std::size_t> misses;
    for (int i = 0; i < pending.Count(); ++i) {
        Slot& slot = slots[static_cast<std::size_t>(i)];
        slot.fit = &pending[i];
        // All lookups precede the first Keep, so two equal point lists in one batch can both be
        // misses and are then both fitted.
        slot.held = curveFits.Find(slot.fit->points);
        if (!slot.held)
            misses.push_back(static_cast<std::size_t>(i));
    }
    // Writes only to its slot and that slot's curve and leaves the memo alone, so different slots
    // can be finished at the same time. An exception is stored in the slot rather than leaving the
    // worker.
    const auto finish = [this](Slot& slot) {
        try {
            slot.curve = slot.held ? std::make_unique<BSpline3D>(*slot.held)
                                   : std::make_unique<BSpline3D>(slot.fit->points, true);
            SetSpanParameters(*slot.fit->curve, *slot.curve);
        } catch (...) {
            slot.failure = std::current_exception();
        }
    };
    // A fit takes some microseconds: a thread pays only for a few dozen.
    const std::size_t parts = ZTools::PartsFor(misses.size(), 32);
    if (parts > 1) {
        ZTools::RunParts(parts, [&](std::size_t part) {
            // Parts take the misses in strides: with 3 parts and 8 misses, part 0 gets 0, 3, 6,
            // part 1 gets 1, 4, 7 and part 2 gets 2, 5. No slot is shared.
            for (std::size_t k = part; k < misses.size(); k += parts)
                finish(slots[misses[k]]);
        });
    } else {
        for (const std::size_t miss : misses)
            finish(slots[miss]);
    }
    // The first failure in curve order is the one thrown. Curves before it already have their
    // spline; the failed one and those after it get none.
    for (Slot& slot : slots) {
        if (slot.held)
            finish(slot);
        if (slot.failure)
            std::rethrow_exception(slot.failure);
        if (!slot.held)
            curveFits.Keep(slot.fit->points, *slot.curve);
        slot.fit->curve->curve = std::move(slot.curve);
    }
}

// Hands the fits over so that equal point lists need no new fit here. The source gets a fresh
// memo, because a moved-from one is not to be relied on.
void SolidModel::TakeCurveFits(SolidModel& from)
{
    curveFits = std::move(from.curveFits);
    from.curveFits = CurveFitMemo();
}

// Expects a closed chain, as rotating an open one would tear it. If neither search below finds a
// vertex, the chain keeps its start.
void SolidModel::StartClosedCurveAtEnd(TopoRecon& recon, EdgeCurveData& curve)
{
    if (coincidentSetOf.Contains(curve.vStart)) {
        int partner = 0;
        bool found = false;
        // Looks for a closed curve whose start vertex lies in a coincident set of exactly two; the
        // other member is where this chain should start. There is no early exit, so the last match
        // counts. The curve itself is already in edgeCurves and is searched too.
        for (const auto entry : edgeCurves) {
            const EdgeCurveData& other = entry.value;
            if (other.spans.Count() == 0 || other.vStart != other.vEnd)
                continue;
            const int* set = coincidentSetOf.Find(other.vStart);
            if (!set || *set < 0 || *set >= coincidentSets.Count())
                continue;
            const ZTools::SmallSet<int, 2>& members = coincidentSets[*set];
            if (members.Count() == 2 && members[0] == other.vStart) {
                partner = members[1];
                found = true;
            } else if (members.Count() == 2 && members[1] == other.vStart) {
                partner = members[0];
                found = true;
            }
        }
        const int at = found ? FirstSpanStartingAt(curve, partner) : -1;
        if (at >= 0) {
            // The end vertices on this chain are replaced by the partner in recon, so that its
            // ends agree with the new start.
            for (const EdgeSegData& span : curve.spans) {
                if (recon.IsEndVertex(span.vertex0))
                    recon.ReplaceEndVertex(span.vertex0, partner);
            }
            RotateChain(curve, at);
            SetChainEnds(curve);
            return;
        }
    }
    // Without a usable partner the chain starts at its first end vertex.
    for (int i = 0; i < curve.spans.Count(); ++i) {
        if (recon.IsEndVertex(curve.spans[i].vertex0)) {
            RotateChain(curve, i);
            SetChainEnds(curve);
            return;
        }
    }
}

// Takes the first face use that has geometry and a curve for this side. The surface is set only
// together with a non-null result, so callers must test the result before using it.
const BSpline3D* SolidModel::SpanSideCurve(const EdgeSegData& span, const ZTools::CubicBezSurf*& surface) const
{
    if (!edges.Contains(span.edgeId))
        return nullptr;
    for (int use : EdgeFaces(span.edgeId)) {
        const TrimmedFace* face = faceGeometry.Find(std::abs(use));
        if (!face)
            continue;
        if (const BSpline3D* side = face->SideParamCurve(span.vertex0, span.vertex1)) {
            surface = &face->surface;
            return side;
        }
    }
    return nullptr;
}

// Fits one curve on its own through the memo. Gathering the points and setting the parameters both
// write to the spans of curveData, although the model is const.
std::unique_ptr<BSpline3D> SolidModel::FitEdgeCurve(EdgeCurveData& curveData) const
{
    auto curve = std::make_unique<BSpline3D>(curveFits.Fitted(EdgeCurvePoints(curveData)));
    SetSpanParameters(curveData, *curve);
    return curve;
}

List<Trivex> SolidModel::EdgeCurvePoints(EdgeCurveData& curveData) const
{
    List<EdgeSegData>& spans = curveData.spans;
    const int n = spans.Count();
    const auto at = [this](int vertex) { return vertices.Get(vertex).position; };
    List<Trivex> points;
    if (n == 1) {
        const ZTools::CubicBezSurf* surface = nullptr;
        if (const BSpline3D* side = SpanSideCurve(spans[0], surface)) {
            for (double t : {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}) {
                const Trivex uv = side->Evaluate(t);
                points.Append(surface->Evaluate(uv.x, uv.y));
            }
        } else {
            points.Append(at(spans[0].vertex0));
            points.Append(at(spans[0].vertex1));
        }
        // SetSpanParameters skips a chain of one span, so its range is set here.
        spans[0].t0 = 0.0;
        spans[0].t1 = 1.0;
        return points;
    }

    List<double> lengths(n);
    for (const EdgeSegData& span : spans)
        lengths.Append((at(span.vertex1) - at(span.vertex0)).Length());
    // Tiny spans add no points; nor do spans of zero length, whose points
    // would repeat the last one and leave the fit without a chord length.
    List<bool> tiny(n);
    // Tiny means under a hundredth of a neighbour's length: with lengths 100, 0.5 and 80 the
    // middle span is tiny, since 0.5 < 1.
    for (int i = 0; i < n; ++i) {
        const bool belowPrevious = i > 0 && lengths[i] < 0.01 * lengths[i - 1];
        const bool belowNext = i < n - 1 && lengths[i] < 0.01 * lengths[i + 1];
        tiny.Append(belowPrevious || belowNext || lengths[i] == 0.0);
    }
    // Zero lengths count as tiny, so this is above 0 for any span that reaches the division below.
    double shortest = 0.0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        if (!tiny[i] && (!any || lengths[i] < shortest)) {
            shortest = lengths[i];
            any = true;
        }
    }

    points.Append(at(spans[0].vertex0));
    for (int i = 0; i < n; ++i) {
        const EdgeSegData& span = spans[i];
        if (tiny[i]) {
            // The curve must still end at the chain's last vertex, so the last point moves there
            // instead of a new one being added almost on top of it.
            if (i == n - 1)
                points[-1] = at(span.vertex1);
            continue;
        }
        if (n >= LongChainSpans) {
            points.Append(at(span.vertex1));
            continue;
        }
        const double steps = std::floor(lengths[i] / shortest + 0.5);
        // Longer spans get more points, which keeps the spacing even: with lengths 2 and 5, 5 / 2
        // rounds to 3 points and the shortest gets 1. The limit is applied before the cast because
        // a double too large for int cannot be converted.
        const int k = steps < 1.0 ? 1 : steps > MaxPointsPerSpan ? MaxPointsPerSpan : static_cast<int>(steps);
        const ZTools::CubicBezSurf* surface = nullptr;
        const BSpline3D* side = SpanSideCurve(span, surface);
        if (!side) {
            const Trivex from = at(span.vertex0);
            const Trivex to = at(span.vertex1);
            for (int j = 1; j <= k; ++j)
                points.Append(from + (to - from) * (static_cast<double>(j) / k));
            continue;
        }
        const auto onSurface = [&](double t) {
            const Trivex uv = side->Evaluate(t);
            points.Append(surface->Evaluate(uv.x, uv.y));
        };
        // A single end point would lose the bend of the side, so the middle is added.
        if (k == 1) {
            onSurface(0.5);
            onSurface(1.0);
            continue;
        }
        for (int j = 1; j <= k; ++j)
            onSurface(static_cast<double>(j) / k);
    }
    return points;
}

// Projects the inner vertices onto the curve so that the spans share out 0 to 1 without gaps:
// inner vertices at 0.3 and 0.7 give 0 to 0.3, 0.3 to 0.7 and 0.7 to 1.
void SolidModel::SetSpanParameters(EdgeCurveData& curveData, const BSpline3D& curve) const
{
    List<EdgeSegData>& spans = curveData.spans;
    const int n = spans.Count();
    // A single span's parameters were set with its points.
    if (n < 2)
        return;
    double previous = 0.0;
    for (int i = 0; i < n - 1; ++i) {
        double t = previous;
        curve.ClosestPoint(vertices.Get(spans[i].vertex1).position, t, false, 1e-7);
        spans[i].t0 = previous;
        spans[i].t1 = t;
        previous = t;
    }
    spans[n - 1].t0 = previous;
    spans[n - 1].t1 = 1.0;
}

} // namespace Msh3D
