// One level of refinement of a flaw surface.
#include "flaws/FlawGeometry.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

namespace {

/// (u, v) of the patch corners c0, c1, c2.
constexpr double kRefineCorners[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
/// (u, v) of the edge midpoints m0, m1, m2.
constexpr double kRefineMidpoints[3][2] = {{0.0, 0.5}, {0.5, 0.0}, {0.5, 0.5}};
/// (u, v) of the ten control points of a patch, in order.
constexpr double kControlParameters[10][2] = {
    {0.0, 1.0},         {0.0, 2.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}, {0.0, 1.0 / 3.0}, {1.0 / 3.0, 1.0 / 3.0},
    {2.0 / 3.0, 1.0 / 3.0}, {0.0, 0.0},   {1.0 / 3.0, 0.0},       {2.0 / 3.0, 0.0},  {1.0, 0.0},
};

// A point in a patch's parameter triangle. u is the weight of corner c2, v that of c0, and 1 - u -
// v that of c1.
struct RefineParam {
    double u = 0.0;
    double v = 0.0;
};

// The weights are not normalised; callers pass pairs that sum to 1, which keeps the result on the
// line between a and b.
RefineParam Blend(const RefineParam& a, double wa, const RefineParam& b, double wb)
{
    return {wa * a.u + wb * b.u, wa * a.v + wb * b.v};
}

/// One edge of the surface: its ends as its first patch runs through it, the
/// patches on both sides and the midpoint vertex (-1 when the edge stays whole).
struct RefineEdge {
    int first = 0;
    int second = 0;
    int firstPatch = 0;
    int secondPatch = -1;
    int midpoint = -1;
    // Parameters of `first` and `second` within firstPatch, in that order.
    RefineParam firstEnds[2];
    RefineParam secondEnds[2];
};

/// Two points inside a half edge, in the direction of the edge's first patch.
struct HalfEdgeSamples {
    // Thirds of the half edge, which are sixths of the whole edge: 1/6 and 2/6 in the half at
    // `first`, 4/6 and 5/6 in the half at `second`.
    Trivex points[2];
    int firstPatch = 0;
};

/// The ten points of a sub-patch: its corners and the two inner points of
/// each edge in its own direction, and its centre.
struct SubPatchPoints {
    // Edge k runs from corner k to corner (k + 1) mod 3, so edge 2 runs from corner 2 back to
    // corner 0.
    int ids[3] = {};
    Trivex corner[3];
    Trivex edge[3][2];
    Trivex centre;

    CubicBezSurf Surface() const
    {
        // Same order as kControlParameters. Edge 2 runs towards corner 0, so its second point is
        // the one next to corner 0 and comes first here.
        const Trivex points[10] = {corner[0], edge[0][0], edge[2][1], edge[0][1], centre,
                                   edge[2][0], corner[1], edge[1][0], edge[1][1], corner[2]};
        return CubicBezSurf(true, std::span<const Trivex>(points, 10), true);
    }
};

// Splits the patches of one flaw by giving edges a midpoint vertex. Decisions are made per edge in
// a table shared by the patches on both sides, so neighbours agree on whether an edge is split and
// use the same midpoint id. New patches, fronts and segments are collected separately while the
// old ones are still being read, and replace them at the end. The tables are filled by a single
// Run, so an object serves for one level of refinement.
class FlawRefiner {
public:
    FlawRefiner(FlawGeometry& flaw, bool keep, const Trivex& keepPoint)
        : flaw(flaw), keep(keep), keepPoint(keepPoint)
    {
    }

    void Run()
    {
        // IndexPatches reads patch 0 without a check, so an empty flaw has to leave here.
        if (flaw.patches.Count() == 0)
            return;
        // The order matters: midpoints need the edge table and the first free id, and DropSlivers
        // has to come after NumberMidpoints, which would otherwise give a dropped edge its
        // midpoint back.
        IndexPatches();
        NumberMidpoints();
        DropSlivers();
        List<FlawGeometry::Patch> refined;
        for (int p = 0; p < flaw.patches.Count(); ++p)
            SplitPatch(p, refined);
        List<List<int>> fronts;
        for (int f = 0; f < flaw.fronts.Count(); ++f)
            fronts.Append(RefinedFront(flaw.fronts[f]));
        List<List<FrontGeomSegment>> geometry;
        for (int f = 0; f < flaw.frontGeometry.Count(); ++f)
            geometry.Append(SplitSegments(flaw.frontGeometry[f]));
        // Replaced only now, because splitting the patches and refining the fronts read the old
        // lists and the edge table built from them.
        flaw.patches = std::move(refined);
        flaw.fronts = std::move(fronts);
        flaw.frontGeometry = std::move(geometry);
        flaw.RebuildVertices();
    }

private:
    const CubicBezSurf& SurfaceOf(int patch) const { return flaw.patches[patch].surface; }

    Trivex Evaluate(int patch, const RefineParam& at) const { return SurfaceOf(patch).Evaluate(at.u, at.v); }

    void IndexPatches()
    {
        // Starts from a real id rather than 0, so nextId is one above the largest id in use
        // whatever the range of ids.
        int largest = flaw.patches[0].vertexIds[0];
        for (int p = 0; p < flaw.patches.Count(); ++p) {
            const int* ids = flaw.patches[p].vertexIds;
            for (int k = 0; k < 3; ++k) {
                largest = std::max(largest, ids[k]);
                // The first patch that uses a vertex fixes its position, taken from the patch
                // surface and not from the flaw's vertex table.
                if (!positions.Contains(ids[k]))
                    positions.Set(ids[k], Evaluate(p, Corner(k)));
                EnterEdge(p, k);
            }
        }
        nextId = largest + 1;
        if (keep) {
            const int* ids = flaw.patches[0].vertexIds;
            // One hundredth of the chord of edge 0 of the first patch; a chord of 2 gives a radius
            // of 0.02. Without `keep` the radius stays 0 and isn't consulted.
            keepRadius = 0.01 * (positions.Get(ids[0]) - positions.Get(ids[1])).Length();
        }
    }

    static RefineParam Corner(int k) { return {kRefineCorners[k][0], kRefineCorners[k][1]}; }
    static RefineParam Midpoint(int k) { return {kRefineMidpoints[k][0], kRefineMidpoints[k][1]}; }

    // Enters edge k of a patch under its sorted ids, so both neighbours reach one entry. The entry
    // keeps the direction of the patch that came first: an edge from vertex 7 to vertex 3 has the
    // key (3, 7), but `first` is 7 and `second` is 3.
    void EnterEdge(int patch, int k)
    {
        const int a = flaw.patches[patch].vertexIds[k];
        const int b = flaw.patches[patch].vertexIds[(k + 1) % 3];
        const UPair<int> key = SortedPair(a, b);
        RefineEdge* edge = edges.Find(key);
        if (edge == nullptr) {
            RefineEdge fresh;
            fresh.first = a;
            fresh.second = b;
            fresh.firstPatch = patch;
            fresh.firstEnds[0] = Corner(k);
            fresh.firstEnds[1] = Corner((k + 1) % 3);
            edges.Set(key, fresh);
            return;
        }
        // A later patch (a third one too) is the edge's second patch.
        edge->secondPatch = patch;
        const bool sameWay = a == edge->first;
        edge->secondEnds[0] = Corner(sameWay ? k : (k + 1) % 3);
        edge->secondEnds[1] = Corner(sameWay ? (k + 1) % 3 : k);
    }

    // Gives every edge a midpoint id, a position and the samples of its two halves, all evaluated
    // on the edge's first patch so that both sides share the same points. DropSlivers may cancel a
    // midpoint later, which leaves a gap in the ids.
    void NumberMidpoints()
    {
        for (auto entry : edges) {
            RefineEdge& edge = entry.value;
            edge.midpoint = nextId++;
            const RefineParam& pa = edge.firstEnds[0];
            const RefineParam& pb = edge.firstEnds[1];
            // The middle in parameter space, which on an unevenly parametrised edge differs from
            // the middle by arc length.
            Trivex position = Evaluate(edge.firstPatch, Blend(pa, 0.5, pb, 0.5));
            // Puts a midpoint that falls close to the kept point exactly on it. The half-edge
            // samples below still come from the surface and are not moved.
            if (keep && (position - keepPoint).Length() < keepRadius)
                position = keepPoint;
            positions.Set(edge.midpoint, position);
            HalfEdgeSamples near;
            near.firstPatch = edge.firstPatch;
            near.points[0] = Evaluate(edge.firstPatch, Blend(pa, 5.0 / 6.0, pb, 1.0 / 6.0));
            near.points[1] = Evaluate(edge.firstPatch, Blend(pa, 4.0 / 6.0, pb, 2.0 / 6.0));
            // The key is the end vertex, then the midpoint. HalfEdgePoints has to build it in the
            // same order.
            halfEdges.Set(UPair<int>{edge.first, edge.midpoint}, near);
            HalfEdgeSamples far;
            far.firstPatch = edge.firstPatch;
            far.points[0] = Evaluate(edge.firstPatch, Blend(pa, 2.0 / 6.0, pb, 4.0 / 6.0));
            far.points[1] = Evaluate(edge.firstPatch, Blend(pa, 1.0 / 6.0, pb, 5.0 / 6.0));
            halfEdges.Set(UPair<int>{edge.second, edge.midpoint}, far);
        }
    }

    // Returns the shared entry itself, so a change made through one patch, as in DropSlivers,
    // holds for the neighbour too.
    RefineEdge& EdgeOf(int patch, int k)
    {
        const int* ids = flaw.patches[patch].vertexIds;
        return edges.Get(SortedPair(ids[k], ids[(k + 1) % 3]));
    }

    // Straight distance between the edge's corners, whatever the curvature of the edge.
    double Chord(int patch, int k) const
    {
        const int* ids = flaw.patches[patch].vertexIds;
        return (positions.Get(ids[k]) - positions.Get(ids[(k + 1) % 3])).Length();
    }

    // Leaves the shortest edge of a very elongated patch whole, so that splitting doesn't make it
    // shorter still, and derives the flatness tolerance from the shortest chord of the whole
    // surface.
    void DropSlivers()
    {
        // A negative value means that no chord has been seen yet; a chord cannot be negative.
        flatTolerance = -1.0;
        for (int p = 0; p < flaw.patches.Count(); ++p) {
            int order[3] = {0, 1, 2};
            // The stable sort settles ties in favour of the lower edge index, which makes the
            // choice of the dropped edge repeatable.
            std::stable_sort(order, order + 3, [&](int a, int b) { return Chord(p, a) < Chord(p, b); });
            const double shortest = Chord(p, order[0]);
            // Chords of 5 and 0.04 give 125, so the short edge stays whole. A zero shortest chord
            // beside a longer one gives infinity and is dropped as well; if all three are zero the
            // ratio is not a number and nothing is dropped.
            if (Chord(p, order[2]) / shortest > 100.0)
                EdgeOf(p, order[0]).midpoint = -1;
            if (flatTolerance < 0.0 || shortest < flatTolerance)
                flatTolerance = shortest;
        }
        flatTolerance *= 0.001;
    }

    /// The inner points of a half edge from `from` to `to` (one of them the
    /// midpoint), in that direction.
    void HalfEdgePoints(int patch, int from, int to, int midpoint, Trivex (&points)[2]) const
    {
        // Whichever of the two is not the midpoint is the end vertex that names the half edge.
        const int end = from == midpoint ? to : from;
        const HalfEdgeSamples& samples = halfEdges.Get(UPair<int>{end, midpoint});
        // A patch other than the edge's first gets the two points swapped. This relies on
        // neighbouring patches running their shared edge in opposite directions; the direction
        // itself is not compared.
        const bool stored = samples.firstPatch == patch;
        points[0] = samples.points[stored ? 0 : 1];
        points[1] = samples.points[stored ? 1 : 0];
    }

    // Whether the three midpoints lie within flatTolerance of the plane through the corners.
    // Corners that span no area define no plane and count as flat, which also avoids normalising a
    // zero vector.
    bool MidpointsFlat(const Trivex (&corners)[3], const Trivex (&mids)[3]) const
    {
        const Trivex normal = (corners[1] - corners[0]).Cross(corners[2] - corners[0]);
        if (normal.Length() == 0.0)
            return true;
        const Trivex unit = normal.Normalized();
        for (const Trivex& m : mids) {
            if (std::fabs((m - corners[0]).Dot(unit)) > flatTolerance)
                return false;
        }
        return true;
    }

    // Splits a patch whose three edges all have midpoints into three corner patches and a middle
    // one, all running the same way round as the parent. Outer edges come from the shared samples,
    // so they match the neighbours; inner edges are computed once and used from both sides.
    void SplitIntoFour(int p, List<FlawGeometry::Patch>& out)
    {
        const int* c = flaw.patches[p].vertexIds;
        int m[3];
        Trivex cornerPos[3], midPos[3];
        for (int k = 0; k < 3; ++k) {
            m[k] = EdgeOf(p, k).midpoint;
            cornerPos[k] = positions.Get(c[k]);
            midPos[k] = positions.Get(m[k]);
        }
        // Outer half edges in the parent's direction: [edge][0] corner k to
        // midpoint k, [edge][1] midpoint k to corner k + 1.
        Trivex outer[3][2][2];
        for (int k = 0; k < 3; ++k) {
            HalfEdgePoints(p, c[k], m[k], m[k], outer[k][0]);
            HalfEdgePoints(p, m[k], c[(k + 1) % 3], m[k], outer[k][1]);
        }
        // Inner edges m1 to m0, m2 to m1, m0 to m2.
        Trivex inner[3][2];
        const int innerFrom[3] = {1, 2, 0};
        const int innerTo[3] = {0, 1, 2};
        // Parent parameters at one and two thirds of each inner edge. From m1 (0.5, 0) to m0 (0,
        // 0.5) these are (1/3, 1/6) and (1/6, 1/3).
        const double curved[3][2][2] = {{{1.0 / 3.0, 1.0 / 6.0}, {1.0 / 6.0, 1.0 / 3.0}},
                                        {{0.5, 1.0 / 3.0}, {0.5, 1.0 / 6.0}},
                                        {{1.0 / 6.0, 0.5}, {1.0 / 3.0, 0.5}}};
        const bool flat = MidpointsFlat(cornerPos, midPos);
        for (int e = 0; e < 3; ++e) {
            const Trivex& a = midPos[innerFrom[e]];
            const Trivex& b = midPos[innerTo[e]];
            for (int i = 0; i < 2; ++i) {
                // On a flat patch the inner edges are straight lines between the midpoint
                // positions; otherwise their points are taken from the parent surface.
                inner[e][i] = flat ? a + (b - a) * ((i + 1) / 3.0)
                                   : Evaluate(p, RefineParam{curved[e][i][0], curved[e][i][1]});
            }
        }
        auto reversed = [](const Trivex (&points)[2], Trivex (&into)[2]) {
            into[0] = points[1];
            into[1] = points[0];
        };
        SubPatchPoints subs[4];
        const int ids[4][3] = {{c[0], m[0], m[2]}, {m[0], c[1], m[1]}, {m[1], c[2], m[2]}, {m[0], m[1], m[2]}};
        const Trivex pos[4][3] = {{cornerPos[0], midPos[0], midPos[2]},
                                  {midPos[0], cornerPos[1], midPos[1]},
                                  {midPos[1], cornerPos[2], midPos[2]},
                                  {midPos[0], midPos[1], midPos[2]}};
        // Each is the mean of the sub-patch's corner parameters: (0, 1), (0, 0.5) and (0.5, 0.5)
        // average to (1/6, 2/3).
        const RefineParam centres[4] = {{1.0 / 6.0, 2.0 / 3.0}, {1.0 / 6.0, 1.0 / 6.0}, {2.0 / 3.0, 1.0 / 6.0},
                                        {1.0 / 3.0, 1.0 / 3.0}};
        for (int s = 0; s < 4; ++s) {
            for (int k = 0; k < 3; ++k) {
                subs[s].ids[k] = ids[s][k];
                subs[s].corner[k] = pos[s][k];
            }
            subs[s].centre = Evaluate(p, centres[s]);
        }
        auto copy = [](const Trivex (&points)[2], Trivex (&into)[2]) {
            into[0] = points[0];
            into[1] = points[1];
        };
        // (c0, m0, m2): c0 to m0, m0 to m2, m2 to c0.
        copy(outer[0][0], subs[0].edge[0]);
        copy(inner[2], subs[0].edge[1]);
        copy(outer[2][1], subs[0].edge[2]);
        // (m0, c1, m1): m0 to c1, c1 to m1, m1 to m0.
        copy(outer[0][1], subs[1].edge[0]);
        copy(outer[1][0], subs[1].edge[1]);
        copy(inner[0], subs[1].edge[2]);
        // (m1, c2, m2): m1 to c2, c2 to m2, m2 to m1.
        copy(outer[1][1], subs[2].edge[0]);
        copy(outer[2][0], subs[2].edge[1]);
        copy(inner[1], subs[2].edge[2]);
        // (m0, m1, m2): the inner edges the other way.
        reversed(inner[0], subs[3].edge[0]);
        reversed(inner[1], subs[3].edge[1]);
        reversed(inner[2], subs[3].edge[2]);
        for (const SubPatchPoints& sub : subs)
            AppendSubPatch(sub, out);
    }

    /// A sub-patch whose ten points are the parent's at the blended parameters
    /// of its three corners (given as parent parameters).
    void AppendParentSubPatch(int p, const int (&ids)[3], const RefineParam (&at)[3], List<FlawGeometry::Patch>& out)
    {
        Trivex points[10];
        for (int i = 0; i < 10; ++i) {
            const double u = kControlParameters[i][0], v = kControlParameters[i][1], w = 1.0 - u - v;
            // v weights corner 0, w corner 1 and u corner 2, as in a patch's own parameters. Point
            // 1, at (0, 2/3), is therefore two parts at[0] and one part at[1], a third of the way
            // along the first edge.
            const RefineParam blended{v * at[0].u + w * at[1].u + u * at[2].u, v * at[0].v + w * at[1].v + u * at[2].v};
            points[i] = Evaluate(p, blended);
        }
        FlawGeometry::Patch patch;
        for (int k = 0; k < 3; ++k)
            patch.vertexIds[k] = ids[k];
        patch.surface = CubicBezSurf(true, std::span<const Trivex>(points, 10), true);
        out.Append(std::move(patch));
    }

    void AppendSubPatch(const SubPatchPoints& sub, List<FlawGeometry::Patch>& out)
    {
        FlawGeometry::Patch patch;
        for (int k = 0; k < 3; ++k)
            patch.vertexIds[k] = sub.ids[k];
        patch.surface = sub.Surface();
        out.Append(std::move(patch));
    }

    /// Vertex slots: 0..2 corners c0..c2, 3..5 midpoints m0..m2.
    void AppendSlots(int p, const int (&slots)[3], List<FlawGeometry::Patch>& out)
    {
        int ids[3];
        RefineParam at[3];
        for (int k = 0; k < 3; ++k) {
            const int slot = slots[k];
            // A midpoint slot must belong to an edge that is split, since a whole edge would
            // supply the id -1. SplitPatch picks its slots accordingly.
            ids[k] = slot < 3 ? flaw.patches[p].vertexIds[slot] : EdgeOf(p, slot - 3).midpoint;
            at[k] = slot < 3 ? Corner(slot) : Midpoint(slot - 3);
        }
        AppendParentSubPatch(p, ids, at, out);
    }

    // Chooses the split by the number of edges left whole: none gives four patches, one gives
    // three, two give two, and three leave the patch as it is. `whole` and `split` keep the last
    // edge of their kind, so each is used only where there is exactly one.
    void SplitPatch(int p, List<FlawGeometry::Patch>& out)
    {
        int wholeEdges = 0;
        int whole = -1;
        int split = -1;
        for (int k = 0; k < 3; ++k) {
            if (EdgeOf(p, k).midpoint < 0) {
                ++wholeEdges;
                whole = k;
            } else {
                split = k;
            }
        }
        if (wholeEdges == 0) {
            SplitIntoFour(p, out);
            return;
        }
        if (wholeEdges == 3) {
            out.Append(flaw.patches[p]);
            return;
        }
        enum { C0, C1, C2, M0, M1, M2 };
        if (wholeEdges == 2) {
            // The split edge's midpoint joined to the opposite corner.
            const int a = split, b = (split + 1) % 3, opposite = (split + 2) % 3;
            const int first[3] = {a, M0 + split, opposite};
            const int second[3] = {M0 + split, b, opposite};
            AppendSlots(p, first, out);
            AppendSlots(p, second, out);
            return;
        }
        const double l01 = Chord(p, 0), l12 = Chord(p, 1), l20 = Chord(p, 2);
        // Indexed by the whole edge, then by the diagonal. Cutting off the corner between the two
        // split edges leaves a quadrilateral, which either diagonal divides into two triangles. No
        // row names the midpoint of its whole edge.
        static const int kTable[3][2][3][3] = {
            {{{M2, C0, C1}, {C1, M1, M2}, {M1, C2, M2}}, {{M1, C2, M2}, {M2, C0, M1}, {C0, C1, M1}}},
            {{{M0, C1, C2}, {C2, M2, M0}, {M2, C0, M0}}, {{M2, C0, M0}, {M0, C1, M2}, {C1, C2, M2}}},
            {{{M1, C2, C0}, {C0, M0, M1}, {M0, C1, M1}}, {{M0, C1, M1}, {M1, C2, M0}, {C2, C0, M0}}},
        };
        // The diagonal starts at the midpoint of the longer split edge and ends at the opposite
        // corner. With edge 0 whole, l20 = 3 and l12 = 2, row 0 joins M2 to C1; a tie takes row 1.
        const bool firstRow = whole == 0 ? l20 > l12 : whole == 1 ? l01 > l20 : l12 > l01;
        for (const auto& slots : kTable[whole][firstRow ? 0 : 1])
            AppendSlots(p, slots, out);
    }

    // Inserts the midpoints between the front's vertices, keeping their order. A front of n
    // vertices grows to at most 2n - 1, and an edge left whole adds nothing.
    List<int> RefinedFront(const List<int>& front) const
    {
        List<int> refined;
        if (front.Count() == 0)
            return refined;
        refined.Append(front[0]);
        for (int i = 0; i + 1 < front.Count(); ++i) {
            // A pair that is no patch edge gets no midpoint.
            const RefineEdge* edge = edges.Find(SortedPair(front[i], front[i + 1]));
            if (edge != nullptr && edge->midpoint >= 0)
                refined.Append(edge->midpoint);
            refined.Append(front[i + 1]);
        }
        return refined;
    }

    // Replaces each segment by its two halves in order, so the list doubles and still runs the
    // same way.
    static List<FrontGeomSegment> SplitSegments(const List<FrontGeomSegment>& segments)
    {
        List<FrontGeomSegment> halves;
        for (int s = 0; s < segments.Count(); ++s) {
            const FrontGeomSegment& segment = segments[s];
            const UPair<CubicBezCurve> curves = segment.curve.Split();
            const UPair<CubicBezCurve> localX = segment.localX.Split();
            FrontGeomSegment first;
            FrontGeomSegment second;
            first.curve = curves.first;
            second.curve = curves.second;
            first.localX = localX.first;
            second.localX = localX.second;
            if (segment.hasDraftAngle) {
                const double* d = segment.draftAngle;
                // Halving a cubic by repeated averaging of its four coefficients, so the angles
                // vary along the halves as they did along the whole. From 0, 0, 0, 8 come 0, 0, 0,
                // 1 and 1, 2, 4, 8; both halves share the value in the middle.
                const double d01 = (d[0] + d[1]) / 2.0, d12 = (d[1] + d[2]) / 2.0, d23 = (d[2] + d[3]) / 2.0;
                const double q = (d01 + d12) / 2.0, s2 = (d12 + d23) / 2.0, r = (q + s2) / 2.0;
                const double firstHalf[4] = {d[0], d01, q, r};
                const double secondHalf[4] = {r, s2, d23, d[3]};
                std::copy(firstHalf, firstHalf + 4, first.draftAngle);
                std::copy(secondHalf, secondHalf + 4, second.draftAngle);
                first.hasDraftAngle = second.hasDraftAngle = true;
            }
            halves.Append(first);
            halves.Append(second);
        }
        return halves;
    }

    FlawGeometry& flaw;
    const bool keep;
    const Trivex keepPoint;
    // Distance below which a midpoint is moved to keepPoint.
    double keepRadius = 0.0;
    // Largest distance of a midpoint from the corner plane that still counts as flat, a thousandth
    // of the surface's shortest chord once DropSlivers has run.
    double flatTolerance = 0.0;
    int nextId = 0;
    // Corner and midpoint positions by vertex id. Entries of cancelled midpoints remain, so
    // whether an edge is split is told by RefineEdge::midpoint alone.
    Dict<int, Trivex> positions;
    Dict<UPair<int>, RefineEdge> edges;
    Dict<UPair<int>, HalfEdgeSamples> halfEdges;
};

} // namespace

// Refines this flaw in place by one level; calling it again refines the result further. With
// `keep` set, a new midpoint close to `point` is placed on it.
void FlawGeometry::Refine(bool keep, const Trivex& point)
{
    FlawRefiner(*this, keep, point).Run();
}

} // namespace ZTools
