/*
 * Checks how intersection curves between two solid models are tied to the edges of their faces.
 * Curve ends are classified against the three sides of a face, ends on a side become split points
 * of that edge, and the face boundary is then rebuilt from the pieces. Further tests cover curves
 * that run along an edge, which are copied to the neighbouring face, extended or rebuilt, and the
 * splitting of front segments. Two topologies, one per model, work on the same curve, face and
 * vertex tables, so the order of their calls matters. Small helpers such as edge codes and segment
 * crossings are tested on their own with tables.
 */
#include "mesher/intersect/IntsctEdgeTopo.h"
#include "base/tests/TestFiles.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TrimmedFace.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <vector>

using Msh3D::CoincidentVertices;
using Msh3D::EdgeCode;
using Msh3D::IntersectionCurve;
using Msh3D::IntsctEdgeTopo;
using Msh3D::SolidModel;
using Msh3D::TrimEdge;
using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;

namespace {

// One edge code with the answer expected from each query. An index of -1 means that there is no
// such side or corner.
struct IetCodeRow {
    int code;
    int corner, firstOn, firstPending, firstSide, pendingCount;
    bool allPending;
};

// Two models with one triangle face each, the registry, the shared tables and
// both edge topologies, called in the intersection's order.
struct IetScene {
    SolidModel first {0};
    SolidModel second {0};
    CoincidentVertices registry;
    // One table for both topologies: an end id or flag that one of them writes is seen by the
    // other.
    IntsctEdgeTopo::CurveTable curves;
    IntsctEdgeTopo::IdLists faceCurves;
    IntsctEdgeTopo::IdLists vertexCurves;
    IntsctEdgeTopo::EdgeLists verticesOnEdges;
    // Held by pointer because the topologies can be built only after the models and the registry
    // have been filled in the constructor body. They are given the addresses of the members above.
    std::unique_ptr<IntsctEdgeTopo> a;
    std::unique_ptr<IntsctEdgeTopo> b;

    // Face 1 of the first model: vertices 1 (0, 1, 0), 2 (0, 0, 0), 3 (1, 0, 0)
    // at its corners 0, 1, 2; side 0 is x = 0, side 1 y = 0, side 2 x + y = 1.
    explicit IetScene(const Trivex (&other)[3]) {
        registry.tolerance = 1e-6;
        const Trivex flat[3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
        first.AddFacet(1, 1, -1, 0, 1, 2, 3, flat[0], flat[1], flat[2], false);
        second.AddFacet(11, 1, -1, 0, 11, 12, 13, other[0], other[1], other[2], false);
        // The vertices of the two models are registered in turn: 1, 11, 2, 12, 3, 13. Where
        // vertices 2 and 11 coincide, 11 is therefore the earlier one, and the shared corner test
        // expects 2 to be mapped to 11.
        for (int i = 0; i < 3; ++i) {
            registry.AddVertex(1 + i, flat[i], 1, 0);
            registry.AddVertex(11 + i, other[i], 2, 0);
        }
        a = std::make_unique<IntsctEdgeTopo>(&first, &second, &curves, &faceCurves, &registry, &vertexCurves,
                                             &verticesOnEdges);
        // The same shared tables with the two models swapped: side B of a curve is the own side
        // for this topology.
        b = std::make_unique<IntsctEdgeTopo>(&second, &first, &curves, &faceCurves, &registry, &vertexCurves,
                                             &verticesOnEdges);
    }

    /// A straight curve of face 1 (side A) and face 11 (side B) through the points.
    int AddCurve(const List<Trivex>& points) { return AddCurveOn(1, points); }

    /// A straight curve of a face of the first model (side A) and face 11 (side B).
    int AddCurveOn(int face, const List<Trivex>& points, int otherFace = 11) {
        const BSpline3D space(points, false);
        List<Trivex> flatParams;
        // On face 1 the corners (0, 1), (0, 0) and (1, 0) make the patch parameters equal to x and
        // y, so no projection is needed there.
        for (const Trivex& p : points) flatParams.Append({p.x, p.y, 0.0});
        List<Trivex> otherParams;
        for (const Trivex& p : points) {
            double u = 0.0, v = 0.0;
            Trivex foot;
            // The other face may stand anywhere in space, so its parameters are found by
            // projecting each point onto its surface.
            second.faceGeometry.Get(otherFace).surface.ClosestPoint(p, u, v, foot, true);
            otherParams.Append({u, v, 0.0});
        }
        // The count serves as the next free id. This works because dropped curves stay in the
        // table with kind 0 and are not removed.
        const int id = curves.Count();
        curves.Set(id, IntersectionCurve(face, otherFace, space, BSpline3D(flatParams, false), BSpline3D(otherParams, false),
                                         points[0], points[-1], flatParams[0], flatParams[-1], otherParams[0],
                                         otherParams[-1]));
        // Both faces must list the curve, since the topologies find the curves of a face through
        // this table. The list is created on first use.
        for (int listed : {face, otherFace}) {
            if (!faceCurves.Contains(listed)) faceCurves.Set(listed, List<int>());
            faceCurves.Find(listed)->Append(id);
        }
        return id;
    }

    // Runs the stages in their required order. Both models classify their curve ends first, then
    // the vertex map of b is merged into that of a, and only then are edges split.
    void ClassifyAndSplit() {
        a->ClassifyCurveEnds();
        b->ClassifyCurveEnds();
        a->MergeVertexMaps(b->vertexMap);
        a->SplitEdges();
        b->SplitEdges();
    }

    // Builds the boundary of one face and checks that both ends of each piece have an entry in the
    // table of face points. The vertex ids at the three patch corners are returned through
    // corners.
    List<TrimEdge> Boundary(const IntsctEdgeTopo& topo, const SolidModel& model, int face, int (&corners)[3]) {
        ZTools::Dict<int, IntsctEdgeTopo::FacePoint> table;
        List<TrimEdge> pieces;
        topo.BuildFaceBoundary(face, model.faceGeometry.Get(face).surface, table, pieces, corners);
        for (const TrimEdge& piece : pieces) {
            EXPECT_TRUE(table.Contains(piece.from)) << piece.from;
            EXPECT_TRUE(table.Contains(piece.to)) << piece.to;
        }
        return pieces;
    }
};

// Checks that each piece starts where the one before it ends, by vertex id, in the parameter plane
// and in space, and that parameter curves agree with the stored end parameters. The index wraps
// round, so the last piece must meet the first. An empty list passes, which is why callers assert
// the number of pieces first.
void IetExpectClosedChain(const List<TrimEdge>& pieces) {
    for (int i = 0; i < pieces.Count(); ++i) {
        SCOPED_TRACE(i);
        const TrimEdge& piece = pieces[i];
        const TrimEdge& next = pieces[(i + 1) % pieces.Count()];
        EXPECT_EQ(piece.to, next.from);
        EXPECT_NEAR(Distance(piece.endParams, next.startParams), 0.0, 1e-9);
        EXPECT_NEAR(Distance(piece.spaceEdge.Evaluate(1.0), next.spaceEdge.Evaluate(0.0)), 0.0, 1e-12);
        EXPECT_NEAR(Distance(piece.paramCurve.Evaluate(0.0), piece.startParams), 0.0, 1e-12);
        EXPECT_NEAR(Distance(piece.paramCurve.Evaluate(1.0), piece.endParams), 0.0, 1e-12);
    }
}

} // namespace

TEST(IntsctEdgeTopoEdgeCode, Queries) {
    // The low three bits mean "on side 0, 1, 2" and the bits from 0x10 up mean "pending on side 0,
    // 1, 2". In 0x24 the point is on side 2 and pending on side 1; the first side is 2, since an
    // on bit goes before a pending one. With all three on bits set, as in 0x07, the corner is 0.
    const IetCodeRow rows[] = {
        {0x00, -1, -1, -1, -1, 0, false}, {0x07, 0, 0, -1, 0, 0, false},  {0x33, 1, 0, 0, 0, 2, false},
        {0x66, 2, 1, 1, 1, 2, false},     {0x55, 0, 0, 0, 0, 2, false},   {0x40, -1, -1, 2, 2, 1, false},
        {0x70, -1, -1, 0, 0, 3, true},    {0x24, -1, 2, 1, 2, 1, false},  {0x02, -1, 1, -1, 1, 0, false},
    };
    for (const IetCodeRow& row : rows) {
        SCOPED_TRACE(row.code);
        const EdgeCode code(row.code);
        EXPECT_EQ(code.CornerIndex(), row.corner);
        EXPECT_EQ(code.IsAtCorner(), row.corner >= 0);
        EXPECT_EQ(code.FirstOnSide(), row.firstOn);
        EXPECT_EQ(code.FirstPendingSide(), row.firstPending);
        EXPECT_EQ(code.FirstSide(), row.firstSide);
        EXPECT_EQ(code.PendingCount(), row.pendingCount);
        EXPECT_EQ(code.AllPending(), row.allPending);
        // A side index outside 0 to 2 is answered with false, so a -1 from another query can be
        // passed on.
        for (int side : {-1, 3}) {
            EXPECT_FALSE(code.OnSide(side));
            EXPECT_FALSE(code.TouchesSide(side));
        }
    }
    EXPECT_EQ(EdgeCode(0x24).SideBit(2), true);   // on side 2: the on bits decide
    EXPECT_EQ(EdgeCode(0x24).SideBit(1), false);
    EXPECT_EQ(EdgeCode(0x20).SideBit(1), true);   // only pending: the pending bits decide
    // The point is on side 2, which is a side other than 1. In the next check nothing is on, and a
    // pending bit does not count.
    EXPECT_TRUE(EdgeCode(0x24).OnOtherSide(1));
    EXPECT_FALSE(EdgeCode(0x20).OnOtherSide(0));
    // The sides at corner k are the one arriving and the one leaving, in that order: k - 1 and k,
    // with side 2 arriving at corner 0.
    EXPECT_EQ(EdgeCode::CornerSides(0), (ZTools::UPair<int> {2, 0}));
    EXPECT_EQ(EdgeCode::CornerSides(2), (ZTools::UPair<int> {1, 2}));
    EXPECT_EQ(EdgeCode::CornerSides(3), (ZTools::UPair<int> {-1, -1}));
}

TEST(IntsctEdgeTopoEdgeCode, EditsAndConflicts) {
    EdgeCode code;
    // Being on a side also makes it pending, so both 0x02 and 0x20 are set.
    code.SetOn(1);
    EXPECT_EQ(int(code), 0x22);
    // A corner adds only the on bits of its two sides: 0x22 with 0x01 and 0x04 gives 0x27.
    code.SetCorner(0);
    EXPECT_EQ(int(code), 0x27);
    // Pending bits change without touching the on bits: 0x27 becomes 0x67, then 0x47 when side 1
    // is cleared.
    code.SetPending(2);
    code.ClearPending(1);
    EXPECT_EQ(int(code), 0x47);
    // Edits with an index out of range leave the code as it was.
    code.SetOn(3);
    code.SetPending(-1);
    code.SetCorner(5);
    code.ClearPending(7);
    EXPECT_EQ(int(code), 0x47);
    code.ClearAllPending();
    EXPECT_EQ(int(code), 0x07);

    struct Row { int x, y; bool conflict; };
    // Where two codes share a pending side, a code that is on some side must be on that shared
    // one. A code that is on no side, such as 0x10 or 0x30, does not conflict.
    const Row rows[] = {
        {0x00, 0x11, false},  // nothing shared
        {0x11, 0x11, false},  // both on the shared pending side
        {0x10, 0x22, false},
        {0x13, 0x10, false},  // x is on the shared pending side 0
        {0x12, 0x10, true},   // x is on side 1 only
        {0x31, 0x20, true},   // shared pending side 1, x on side 0 only
        {0x01, 0x03, true},   // only on bits shared: any side counts
        {0x30, 0x30, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.x << " " << row.y);
        EXPECT_EQ(EdgeCode::PendingConflict(row.x, row.y), row.conflict);
    }
}

TEST(IntsctEdgeTopoEdgeCode, EdgeIndexInFace) {
    const List<int> loop {4, 7, 9};
    struct Row { int a, b, side; };
    // Side k joins loop vertices k and k + 1, the last one closing back to the first, and the
    // direction does not matter. Vertex 5 is not in the loop, so its pairs give -1.
    const Row rows[] = {{4, 7, 0}, {7, 4, 0}, {7, 9, 1}, {9, 7, 1}, {9, 4, 2}, {4, 9, 2}, {4, 5, -1}, {5, 4, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.a << " " << row.b);
        EXPECT_EQ(IntsctEdgeTopo::EdgeIndexInFace(loop, row.a, row.b), row.side);
    }
}

TEST(IntsctEdgeTopoClassify, PointsOnAFlatTriangle) {
    const Trivex n(0, 0, 1);
    // The corners are given in the order 0, 1, 2, so side 0 is x = 0, side 1 is y = 0 and side 2
    // is x + y = 1.
    const ZTools::CubicBezSurf patch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
    struct Row { const char* name; Trivex point; double tol; double rel; int code; };
    // Within tol a point is on a side; within the wider rel it is only pending. A distance of
    // 0.003 from side 1 exceeds 1e-6 but not 0.0046, which gives 0x20. In the last row the point
    // is 0.1, 0.35 and 0.55 / sqrt(2) = 0.389 from the sides, and the expected code holds no bit
    // of side 2, the farthest.
    const Row rows[] = {
        {"corner 1", {0, 0, 0}, 1e-6, 0.0046, 0x33},
        {"corner 0", {0, 1, 0}, 1e-6, 0.0046, 0x55},
        {"1e-9 off side 2", {0.5, 0.5, 1e-9}, 1e-6, 0.0046, 0x44},
        {"inside", {0.3, 0.3, 0}, 1e-6, 0.0046, 0x00},
        {"pending on side 1", {0.5, 0.003, 0}, 1e-6, 0.0046, 0x20},
        {"two pending: the nearer", {0.002, 0.003, 0}, 1e-4, 0.0046, 0x10},
        {"beyond the end of side 1, far from its end", {1.5, 0.001, 0}, 1e-4, 0.0046, 0x00},
        {"on 0, pending on 1 and 2", {0.1, 0.35, 0}, 0.3, 0.0, 0x31},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(int(IntsctEdgeTopo::ClassifyPoint(row.point, patch, row.tol, row.rel)), row.code);
    }
    // Side 2 is the farthest from (0.1, 0.35): its bits go.
    EXPECT_EQ(int(IntsctEdgeTopo::DropFarthestEdge({0.1, 0.35, 0}, patch, 0x77)), 0x33);
    // Both ends carry the code of corner 1. Each is reduced to the one side it is nearer to, so
    // that the two ends no longer claim the same corner.
    const ZTools::UPair<EdgeCode> split =
        IntsctEdgeTopo::SplitCornerEnds(0x33, 0x33, {0.0, 0.001, 0}, {0.002, 0.0, 0}, patch);
    EXPECT_EQ(int(split.first), 0x11);   // nearer to side 0 (x = 0)
    EXPECT_EQ(int(split.second), 0x22);  // nearer to side 1 (y = 0)
}

// The flat face crossed by a vertical face in the plane x = 0.25: one curve
// from side 1 (y = 0) to side 2 (x + y = 1).
TEST(IntsctEdgeTopoSplit, CrossingCurveSplitsTwoSides) {
    IetScene scene({{0.25, -1, -1}, {0.25, 2, -1}, {0.25, 0.5, 2}});
    // The curve lies in the interior of face 11 and reaches the boundary of face 1 with both ends.
    const int id = scene.AddCurve({{0.25, 0, 0}, {0.25, 0.375, 0}, {0.25, 0.75, 0}});
    scene.ClassifyAndSplit();
    const IntersectionCurve& curve = scene.curves.Get(id);
    // Kind 1 marks a curve in use; a dropped one has kind 0.
    EXPECT_EQ(curve.kind, 1);
    // On one side each: the pending bits of two different sides go.
    EXPECT_EQ(int(curve.startFlagsA), 0x02);
    EXPECT_EQ(int(curve.endFlagsA), 0x04);
    EXPECT_EQ(int(curve.startFlagsB), 0);
    // The models use vertices up to 13, so an id of 14 or more shows that a new vertex was made
    // for the end.
    EXPECT_GE(curve.startId, 14);
    EXPECT_GE(curve.endId, 14);
    EXPECT_NE(curve.startId, curve.endId);

    struct Split { int lo, hi; double t; int vertex; };
    // Edges are keyed by their vertices in ascending order and t runs from the lower one. Side 2
    // of the face goes from 3 to 1, yet the point (0.25, 0.75) has t = 0.25, measured from vertex
    // 1.
    const Split expected[] = {{2, 3, 0.25, curve.startId}, {1, 3, 0.25, curve.endId}};
    EXPECT_EQ(scene.a->commonPoints.Count(), 2);
    for (const Split& split : expected) {
        SCOPED_TRACE(testing::Message() << split.lo << "-" << split.hi);
        const auto* list = scene.a->commonPoints.Find({split.lo, split.hi});
        // Find gives a null pointer for an edge without split points, so this has to hold before
        // the list is read.
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->Count(), 1);
        EXPECT_NEAR((*list)[0].t, split.t, 1e-12);
        EXPECT_EQ((*list)[0].vertex, split.vertex);
    }
    // The curve ends inside face 11, so no edge of the second model is split, although the face
    // still counts as touched.
    EXPECT_EQ(scene.b->commonPoints.Count(), 0);
    EXPECT_TRUE(scene.a->touchedFaces.Contains(1));
    EXPECT_TRUE(scene.b->touchedFaces.Contains(11));

    int corners[3] = {0, 0, 0};
    const List<TrimEdge> cut = scene.Boundary(*scene.a, scene.first, 1, corners);
    // Three sides and two split points give five pieces: 1 to 2, 2 to the start, the start to 3, 3
    // to the end, and the end back to 1.
    ASSERT_EQ(cut.Count(), 5);
    IetExpectClosedChain(cut);
    EXPECT_EQ(std::vector<int>(std::begin(corners), std::end(corners)), (std::vector<int> {1, 2, 3}));
    EXPECT_EQ(cut[1].to, curve.startId);
    EXPECT_NEAR(Distance(cut[1].spaceEdge.Evaluate(1.0), Trivex(0.25, 0, 0)), 0.0, 1e-12);
    EXPECT_EQ(cut[3].to, curve.endId);
    // The chain closes at vertex 1, whose parameters on the face are (0, 1).
    EXPECT_NEAR(Distance(cut[4].endParams, Trivex(0, 1, 0)), 0.0, 1e-12);
    // A touched face without split points keeps its three whole sides.
    const List<TrimEdge> whole = scene.Boundary(*scene.b, scene.second, 11, corners);
    ASSERT_EQ(whole.Count(), 3);
    IetExpectClosedChain(whole);
}

// A curve from the shared corner at the origin (vertex 2 of the flat face,
// vertex 11 of a face in the plane y = x) to side 2 of the flat face.
TEST(IntsctEdgeTopoSplit, CurveEndingAtASharedCorner) {
    IetScene scene({{0, 0, 0}, {1, 1, 1}, {1, 1, -1}});
    const int id = scene.AddCurve({{0, 0, 0}, {0.25, 0.25, 0}, {0.5, 0.5, 0}});
    scene.ClassifyAndSplit();
    const IntersectionCurve& curve = scene.curves.Get(id);
    EXPECT_EQ(curve.kind, 1);
    // The end takes the id of the registered vertex at that place instead of getting a new one.
    EXPECT_EQ(curve.startId, 11);
    // The same point is corner 1 of face 1 and corner 0 of face 11, so the two codes differ.
    EXPECT_EQ(curve.startFlagsA.CornerIndex(), 1);
    EXPECT_EQ(curve.startFlagsB.CornerIndex(), 0);
    ASSERT_NE(scene.a->vertexMap.Find(2), nullptr);
    EXPECT_EQ(*scene.a->vertexMap.Find(2), 11);
    // An end at a corner splits neither of the two sides that meet there. Only the opposite side,
    // 1-3, gets a split point, half way along at (0.5, 0.5).
    EXPECT_EQ(scene.a->commonPoints.Find({1, 2}), nullptr);
    EXPECT_EQ(scene.a->commonPoints.Find({2, 3}), nullptr);
    ASSERT_NE(scene.a->commonPoints.Find({1, 3}), nullptr);
    EXPECT_NEAR((*scene.a->commonPoints.Find({1, 3}))[0].t, 0.5, 1e-12);

    int corners[3] = {0, 0, 0};
    const List<TrimEdge> cut = scene.Boundary(*scene.a, scene.first, 1, corners);
    // Three sides and one split point give four pieces.
    ASSERT_EQ(cut.Count(), 4);
    IetExpectClosedChain(cut);
    // The boundary uses the mapped id: 11 stands at corner 1, and the pieces no longer mention
    // vertex 2.
    EXPECT_EQ(corners[1], 11);
    for (const TrimEdge& piece : cut) {
        EXPECT_NE(piece.from, 2);
        EXPECT_NE(piece.to, 2);
    }
}

TEST(IntsctEdgeTopoClassify, ClosedCurveOnOneSideIsDropped) {
    IetScene scene({{0.3, -1, -1}, {0.3, 2, -1}, {0.3, 0.5, 2}});
    // The curve starts and ends at the same point of side 1, so it would not divide the face.
    const int id = scene.AddCurve({{0.3, 0, 0}, {0.3, 0.1, 0.05}, {0.3, 0, 0.1}, {0.3, 0, 0}});
    scene.ClassifyAndSplit();
    // The curve keeps its place in the table and is marked by its kind alone.
    EXPECT_EQ(scene.curves.Get(id).kind, 0);
    EXPECT_EQ(scene.a->commonPoints.Count(), 0);
}

TEST(IntsctEdgeTopoFront, SplitFrontSegmentAtSplitPoints) {
    SolidModel first(0), second(0);
    CoincidentVertices registry;
    IntsctEdgeTopo::CurveTable curves;
    IntsctEdgeTopo::IdLists faceCurves, vertexCurves;
    IntsctEdgeTopo::EdgeLists verticesOnEdges;
    IntsctEdgeTopo topo(&first, &second, &curves, &faceCurves, &registry, &vertexCurves, &verticesOnEdges);
    // The split point and the vertex mapping are entered by hand, so splitting is tested without
    // classifying any curves. The parameter 0.3 is measured from vertex 5.
    IntsctEdgeTopo::CommonInfo split;
    split.t = 0.3;
    split.vertex = 20;
    List<IntsctEdgeTopo::CommonInfo> splits;
    splits.Append(split);
    topo.commonPoints.Set(IntsctEdgeTopo::EdgeKey {5, 9}, splits);
    topo.vertexMap.Set(5, 50);

    // Cubic and quadratic functions sampled at the thirds; a cubic piece can represent its part of
    // such a curve without error.
    auto frontAt = [](double t) { return Trivex(t, t * t, 2.0 - t * t * t); };
    auto localXAt = [](double t) { return Trivex(1.0 - t, 0.5 * t, t * t); };
    const double thirds[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    const Trivex front[4] = {frontAt(thirds[0]), frontAt(thirds[1]), frontAt(thirds[2]), frontAt(thirds[3])};
    const Trivex localX[4] = {localXAt(thirds[0]), localXAt(thirds[1]), localXAt(thirds[2]), localXAt(thirds[3])};
    struct Case { const char* name; double values[4]; };
    const Case cases[] = {{"with draft angle", {0.1, 0.3, -0.2, 0.05}}, {"without", {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ZTools::FrontGeomSegment segment(front, localX, c.values, true);
        struct Direction { int a, b; double joint; std::vector<int> chain; bool useMap; };
        // From 9 to 5 the split point lies at 1 - 0.3 = 0.7. With the map in use, vertex 5 appears
        // as 50; without it, the chain keeps the id 5.
        const Direction directions[] = {{5, 9, 0.3, {50, 20, 9}, true}, {9, 5, 0.7, {9, 20, 5}, false}};
        for (const Direction& d : directions) {
            SCOPED_TRACE(d.a);
            List<int> vertices;
            List<ZTools::FrontGeomSegment> pieces;
            topo.SplitFrontSegment(d.a, d.b, vertices, &segment, pieces, d.useMap);
            EXPECT_EQ(std::vector<int>(vertices.begin(), vertices.end()), d.chain);
            ASSERT_EQ(pieces.Count(), 2);
            // The two pieces must meet on the old curve at the split parameter.
            EXPECT_NEAR(Distance(pieces[0].curve.Evaluate(1.0), segment.curve.Evaluate(d.joint)), 0.0, 1e-12);
            EXPECT_NEAR(Distance(pieces[1].curve.Evaluate(0.0), segment.curve.Evaluate(d.joint)), 0.0, 1e-12);
            // The parameter s of piece k runs over its own range of the old segment. For the
            // second piece with the joint at 0.3, s = 0.5 means t = 0.3 + 0.5 * 0.7 = 0.65.
            const double ranges[2][2] = {{0.0, d.joint}, {d.joint, 1.0}};
            for (int k = 0; k < 2; ++k)
                for (double s : {0.0, 0.2, 0.5, 0.9, 1.0}) {
                    // Cubic curves and scalar: each piece is the old one on its range.
                    const double t = ranges[k][0] + s * (ranges[k][1] - ranges[k][0]);
                    EXPECT_NEAR(Distance(pieces[k].curve.Evaluate(s), segment.curve.Evaluate(t)), 0.0, 1e-12);
                    EXPECT_NEAR(Distance(pieces[k].localX.Evaluate(s), segment.localX.Evaluate(t)), 0.0, 1e-12);
                    EXPECT_NEAR(pieces[k].FrontValue(s), segment.FrontValue(t), 1e-12);
                }
            // The flag has to carry over to the pieces, both for a segment with draft angle values
            // and for one whose values are zero.
            EXPECT_EQ(pieces[0].hasDraftAngle, segment.hasDraftAngle);
        }
    }
    // The list starts with old contents to show that it is emptied. Edge 5-7 has no split point,
    // so there is nothing to cut and the null segment is acceptable.
    List<int> vertices {1, 2};
    List<ZTools::FrontGeomSegment> pieces;
    topo.SplitFrontSegment(5, 7, vertices, nullptr, pieces, true);
    EXPECT_EQ(vertices.Count(), 0);
    EXPECT_EQ(pieces.Count(), 0);
    // Without split points the chain is just the two ends, where the call above returned an empty
    // list. The ids are not mapped: 5 stays 5.
    const List<int> plain = topo.EdgeVertexChain(7, 5);
    EXPECT_EQ(std::vector<int>(plain.begin(), plain.end()), (std::vector<int> {7, 5}));
    const List<int> chain = topo.EdgeVertexChain(9, 5);
    EXPECT_EQ(std::vector<int>(chain.begin(), chain.end()), (std::vector<int> {9, 20, 5}));
}

// Faces 1 (1, 2, 3) and 2 (3, 2, 4) of the flat model share the edge 2-3 on
// y = 0; face 11 stands in the plane y = 0 and meets face 1 along that edge.
TEST(IntsctEdgeTopoEdgeCurves, AlongEdgeCurveIsCopiedOnceAcrossItsEdge) {
    // The mesher's streams open their plot file in the working directory when
    // first used.
    const ScratchDirectory scratch;
    IetScene scene({{-1, 0, -1}, {2, 0, -1}, {0.5, 0, 2}});
    // Face 2 runs through the shared edge from 3 to 2, opposite to face 1, so the edge is side 0
    // here and side 1 there.
    scene.first.AddFacet(2, 1, -1, 0, 3, 2, 4, {1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}, false);
    scene.registry.AddVertex(4, {0.5, -1, 0}, 1, 0);
    const int id = scene.AddCurve({{0.2, 0, 0}, {0.4, 0, 0}, {0.6, 0, 0}});
    IntersectionCurve& along = scene.curves.Get(id);
    // The end classification is not run in this test, so the flag, the vertex ids and the code of
    // side 1 are set directly.
    along.alongEdge = true;
    along.startId = scene.registry.FindOrAddVertex(along.start, -1).id;
    along.endId = scene.registry.FindOrAddVertex(along.end, -1).id;
    along.startFlagsA = 0x22;
    along.endFlagsA = 0x22;

    scene.a->AddEdgeCurves();
    scene.a->AddEdgeCurves();  // a second walk finds both faces with their curves
    // One original and one copy. A further copy from the second walk would raise this count.
    ASSERT_EQ(scene.curves.Count(), 2);
    const IntersectionCurve& copy = scene.curves.Get(1);
    EXPECT_EQ(copy.kind, 1);
    EXPECT_EQ(copy.patchA, 2);
    EXPECT_EQ(copy.patchB, 11);
    EXPECT_EQ(copy.startId, along.startId);
    EXPECT_EQ(copy.endId, along.endId);
    EXPECT_EQ(int(copy.startFlagsA), 0x11);  // side 0 of face 2 runs from 3 to 2
    EXPECT_EQ(int(copy.endFlagsA), 0x11);
    // The copy refers to the same face 11, so the B side codes are carried over unchanged, while
    // those of side A belong to face 2.
    EXPECT_EQ(copy.startFlagsB, along.startFlagsB);
    EXPECT_FALSE(copy.alongEdge);
    EXPECT_EQ(copy.curve.controlPoints.Count(), along.curve.controlPoints.Count());
    // Face 2 has (1, 0, 0) at (0, 1) and (0, 0, 0) at (0, 0): x on the edge is v.
    EXPECT_NEAR(Distance(copy.startA, Trivex(0, 0.2, 0)), 0.0, 1e-9);
    EXPECT_NEAR(Distance(copy.endA, Trivex(0, 0.6, 0)), 0.0, 1e-9);
    EXPECT_EQ(std::vector<int>(scene.faceCurves.Get(2).begin(), scene.faceCurves.Get(2).end()),
              (std::vector<int> {1}));
    // Face 11 meets both faces along the edge and lists the original as well as the copy.
    EXPECT_EQ(scene.faceCurves.Get(11).Count(), 2);

    // A face without the side of the code: reported, and no curve is added.
    EXPECT_FALSE(scene.a->AddEdgeCurve(1, 2, 11, 0x11, along));
    EXPECT_EQ(scene.curves.Count(), 2);
}

TEST(IntsctEdgeTopoEdgeCurves, CopiedEndAtACornerGetsTheCornerBits) {
    IetScene scene({{-1, 0, -1}, {2, 0, -1}, {0.5, 0, 2}});
    scene.first.AddFacet(2, 1, -1, 0, 3, 2, 4, {1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}, false);
    const int id = scene.AddCurve({{0.0, 0, 0}, {0.3, 0, 0}, {0.6, 0, 0}});
    IntersectionCurve& along = scene.curves.Get(id);
    along.startId = 2;
    along.endId = 20;
    // The curve starts at corner 1 of face 1, on sides 0 and 1, and ends on side 1 alone. The code
    // 0x22 passed below names the side shared with face 2.
    along.startFlagsA = 0x33;
    along.endFlagsA = 0x22;
    ASSERT_TRUE(scene.a->AddEdgeCurve(1, 2, 11, 0x22, along));
    const IntersectionCurve& copy = scene.curves.Get(1);
    EXPECT_EQ(int(copy.startFlagsA), 0x33);  // vertex 2 is corner 1 of face 2: sides 0 and 1
    // Vertex 20 is not in the loop of face 2, so this end is on the shared side 0 only.
    EXPECT_EQ(int(copy.endFlagsA), 0x11);
}

// Faces 1 and 2 around the edge 2-3 each carry their own stretch of the line
// y = 0 where face 11 meets them: both curves are given the whole stretch.
TEST(IntsctEdgeTopoEdgeCurves, OverlappingCurvesAlongAnEdgeSpanTheirJointStretch) {
    IetScene scene({{-1, 0, -1}, {2, 0, -1}, {0.5, 0, 2}});
    scene.first.AddFacet(2, 1, -1, 0, 3, 2, 4, {1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}, false);
    // The two stretches are 0.2 to 0.6 and 0.4 to 0.8. They overlap between 0.4 and 0.6, and their
    // joint stretch is 0.2 to 0.8.
    const int own = scene.AddCurveOn(1, {{0.2, 0, 0}, {0.4, 0, 0}, {0.6, 0, 0}});
    const int across = scene.AddCurveOn(2, {{0.4, 0, 0}, {0.6, 0, 0}, {0.8, 0, 0}});
    for (int id : {own, across}) {
        IntersectionCurve& curve = scene.curves.Get(id);
        curve.startId = scene.registry.FindOrAddVertex(curve.start, -1).id;
        curve.endId = scene.registry.FindOrAddVertex(curve.end, -1).id;
        // The same edge is side 1 of face 1 and side 0 of face 2, so each curve carries the code
        // for its own face.
        curve.startFlagsA = id == own ? 0x22 : 0x11;
        curve.endFlagsA = curve.startFlagsA;
    }
    // Read before the walk, which replaces the end ids of both curves.
    const int first = scene.curves.Get(own).startId;
    const int last = scene.curves.Get(across).endId;

    scene.a->AddEdgeCurves();
    // Each face already has a curve of its own along the edge, so both are extended and neither is
    // copied.
    ASSERT_EQ(scene.curves.Count(), 2);
    for (int id : {own, across}) {
        SCOPED_TRACE(id);
        const IntersectionCurve& curve = scene.curves.Get(id);
        EXPECT_EQ(curve.kind, 1);
        EXPECT_EQ(curve.startId, first);
        EXPECT_EQ(curve.endId, last);
        EXPECT_NEAR(Distance(curve.start, Trivex(0.2, 0, 0)), 0.0, 1e-12);
        EXPECT_NEAR(Distance(curve.end, Trivex(0.8, 0, 0)), 0.0, 1e-12);
        const Trivex middle = curve.curve.Evaluate(0.5);  // on the edge line, inside the stretch
        EXPECT_NEAR(middle.y, 0.0, 1e-12);
        EXPECT_NEAR(middle.z, 0.0, 1e-12);
        // The wider tolerance allows for how the spline is parameterised along the line; the ends
        // above are held to 1e-12.
        EXPECT_NEAR(middle.x, 0.5, 1e-3);
        EXPECT_EQ(curve.startFlagsB, EdgeCode());  // inside face 11
    }
    EXPECT_EQ(int(scene.curves.Get(own).startFlagsA), 0x22);
    EXPECT_EQ(int(scene.curves.Get(across).endFlagsA), 0x11);
    // On face 2 the parameter v equals x along the edge, so the new end at x = 0.8 is (0, 0.8).
    EXPECT_NEAR(Distance(scene.curves.Get(across).endA, Trivex(0, 0.8, 0)), 0.0, 1e-9);
}

// Faces 1 and 2 (plane z = 0) and faces 11 and 12 (plane y = 0) share the
// stretch of y = z = 0 from vertex 2 to vertex 3 with the curve-end vertex 20
// inside. One curve jumps from 2 to 3 over 20, one of face 2 spans 2-20 with
// conflicting codes: the stretch is rebuilt as one curve per segment and pair.
TEST(IntsctEdgeTopoEdgeCurves, CoincidentStretchIsRebuiltPerSegment) {
    // Side 0 of face 11 lies on the line from x = -0.5 to 1.5. Face 12 runs through the same side
    // backwards, so it is side 0 there too.
    IetScene scene({{-0.5, 0, 0}, {1.5, 0, 0}, {0.5, 0, 1}});
    scene.first.AddFacet(2, 1, -1, 0, 3, 2, 4, {1, 0, 0}, {0, 0, 0}, {0.5, -1, 0}, false);
    scene.second.AddFacet(12, 1, -1, 0, 12, 11, 14, {1.5, 0, 0}, {-0.5, 0, 0}, {0.5, 0, -1}, false);
    scene.registry.AddVertex(4, {0.5, -1, 0}, 1, 0);
    scene.registry.AddVertex(14, {0.5, 0, -1}, 2, 0);
    scene.registry.AddVertex(20, {0.5, 0, 0}, 3, 0);
    const int jumping = scene.AddCurveOn(1, {{0, 0, 0}, {0.5, 0, 0}, {1, 0, 0}});
    const int spanning = scene.AddCurveOn(2, {{0, 0, 0}, {0.25, 0, 0}, {0.5, 0, 0}}, 12);
    struct Ends { int id, start, end, startB, endB; };
    // The codes 0x12 and 0x11 share pending side 0, but the start is on side 1 only. By the rule
    // of PendingConflict, this is a conflict.
    for (const Ends& ends : {Ends {jumping, 2, 3, 0x11, 0x11}, Ends {spanning, 2, 20, 0x12, 0x11}}) {
        IntersectionCurve& curve = scene.curves.Get(ends.id);
        curve.startId = ends.start;
        curve.endId = ends.end;
        curve.startFlagsB = ends.startB;
        curve.endFlagsB = ends.endB;
    }
    List<IntsctEdgeTopo::IntCurveNearEdge> near;
    for (const auto& [face, id] : {std::pair {1, jumping}, std::pair {2, spanning}}) {
        IntsctEdgeTopo::IntCurveNearEdge entry;
        entry.face = face;
        entry.index = 0;
        entry.curveId = id;
        // The entry points to the curve in the table, beside its id.
        entry.curve = scene.curves.Find(id);
        near.Append(entry);
    }
    // The vertices are listed in order from 2 to 3, with vertex 20 between them. Consecutive
    // entries form the segments 2-20 and 20-3, and t equals x on this edge of length 1.
    List<IntsctEdgeTopo::VertexOnEdge> along;
    List<Trivex> points;
    for (const auto& [vertex, x] : {std::pair {2, 0.0}, std::pair {20, 0.5}, std::pair {3, 1.0}}) {
        IntsctEdgeTopo::VertexOnEdge entry;
        entry.vertex = vertex;
        entry.t = x;
        entry.point = {x, 0, 0};
        along.Append(entry);
        points.Append(entry.point);
    }
    const BSpline3D edgeSpline(points, true);

    EXPECT_EQ(scene.a->RebuildCoincidentSegments(2, 3, near, along, edgeSpline).Count(), 0);
    // The curve that passes over vertex 20 is dropped and also taken out of the lists of both its
    // faces.
    EXPECT_EQ(scene.curves.Get(jumping).kind, 0);
    for (int face : {1, 11})
        for (int id : scene.faceCurves.Get(face)) EXPECT_NE(id, jumping) << face;
    // Two faces on each side and two segments make eight curves. The one from 2 to 20 on faces 2
    // and 12 exists already, so seven are added to the first two.
    EXPECT_EQ(scene.curves.Count(), 2 + 7);  // 4 pairs of faces x 2 segments, one of them spanned already
    struct Segment { int r, e; };
    for (int own : {1, 2})
        for (int other : {11, 12})
            for (const Segment& segment : {Segment {2, 20}, Segment {20, 3}}) {
                SCOPED_TRACE(testing::Message() << own << "/" << other << " " << segment.r << "-" << segment.e);
                int count = 0;
                for (int id : scene.faceCurves.Get(own)) {
                    const IntersectionCurve& curve = scene.curves.Get(id);
                    // Dropped curves and those of the other pair are passed over, so that the
                    // count is for one pair of faces.
                    if (curve.kind != 1 || curve.patchA != own || curve.patchB != other) continue;
                    // The ends are compared in order: a rebuilt curve has to run in the direction
                    // from 2 to 3.
                    if (curve.startId != segment.r || curve.endId != segment.e) continue;
                    ++count;
                    EXPECT_NEAR(Distance(curve.start, Trivex(segment.r == 2 ? 0.0 : 0.5, 0, 0)), 0.0, 1e-12);
                    EXPECT_NEAR(Distance(curve.end, Trivex(segment.e == 20 ? 0.5 : 1.0, 0, 0)), 0.0, 1e-12);
                    // The curve that was there before keeps the codes set above, and its start is
                    // not on side 0, so this check is for the new ones.
                    if (id != spanning) {
                        EXPECT_TRUE(curve.startFlagsB.OnSide(0));  // on the shared side of face 11 or 12
                    }
                    // The older curve must turn up for its own pair and segment and for no other.
                    EXPECT_EQ(id == spanning, own == 2 && other == 12 && segment.r == 2);
                }
                // Exactly one curve per pair and segment: neither a gap nor a duplicate.
                EXPECT_EQ(count, 1);
            }
}

TEST(IntsctEdgeTopoBoundary, SegmentCrossingsAsSeenOnTheSurface) {
    const Trivex normal(0, 0, 1);
    struct Row { const char* name; Trivex p0, p1, q0, q1; bool cross; };
    // The segments are judged as seen along the normal, so two that pass at different heights
    // still cross. In the fifth row the lines meet at (1, 1), which is one length before the start
    // of the second segment. In the last row they meet at 0.9 of the first and 1 / 1.1 = 0.909 of
    // the second, inside both.
    const Row rows[] = {
        {"crossing in the plane", {0, 0, 0}, {1, 1, 0}, {0, 1, 0}, {1, 0, 0}, true},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false},
        {"one above the other", {0, 0, 0}, {1, 1, 0}, {0, 1, 1}, {1, 0, 1}, true},
        {"apart within the plane", {0, 0, 0}, {1, 0, 0}, {0.5, 1, -1}, {0.5, 1, 1}, false},
        {"lines meet beyond a segment end", {0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, -1, 0}, false},
        {"lines meet near the far ends", {0, 0, 0}, {1, 0, 0}, {0.9, -1, 0}, {0.9, 0.1, 0}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IntsctEdgeTopo::SegmentsCross(row.p0, row.p1, row.q0, row.q1, normal), row.cross);
    }
    struct Snap { Trivex in; Trivex out; };
    // The point moves at right angles to the nearest side. From (0.4, 0.4) the slanted side is 0.2
    // / sqrt(2) = 0.141 away and the others 0.4, so both coordinates grow by half of the missing
    // 0.2.
    const Snap snaps[] = {{{0.6, 0.1, 0}, {0.6, 0, 0}}, {{0.1, 0.6, 0}, {0, 0.6, 0}}, {{0.4, 0.4, 0}, {0.5, 0.5, 0}}};
    for (const Snap& snap : snaps) {
        SCOPED_TRACE(testing::Message() << snap.in.x << " " << snap.in.y);
        EXPECT_NEAR(Distance(IntsctEdgeTopo::SnapToTriangleSide(snap.in), snap.out), 0.0, 1e-15);
    }
}

// A face whose loop has four or five vertices inside its flat patch (u, v) ->
// (2u, 2v, 0): its boundary is its own sides, one piece per side, or two
// where a split point lies on the side.
TEST(IntsctEdgeTopoBoundary, FacesOfMoreThanThreeVerticesHaveTheirOwnSides) {
    struct Row {
        const char* name;
        // Loop vertices in the parameters of the patch. They use only part of it, so the sides of
        // the face are not the sides of the patch.
        std::vector<ZTools::Vec2D> uv;
    };
    const Row rows[] = {
        {"quad", {{0, 0.5}, {0, 0}, {0.5, 0}, {0.4, 0.4}}},
        {"pentagon", {{0, 0.5}, {0, 0}, {0.5, 0}, {0.45, 0.2}, {0.2, 0.45}}},
    };
    const Trivex up(0, 0, 1);
    const ZTools::CubicBezSurf patch({0, 2, 0}, {0, 0, 0}, {2, 0, 0}, up, up, up);
    for (const Row& row : rows)
        for (const bool split : {false, true}) {
            SCOPED_TRACE(testing::Message() << row.name << (split ? ", split" : ""));
            const int n = static_cast<int>(row.uv.size());
            List<int> loop;
            List<ZTools::Vec2D> points;
            List<BSpline3D> sides;
            List<int> tags;
            for (int k = 0; k < n; ++k) {
                loop.Append(k + 1);
                points.Append(row.uv[k]);
                const ZTools::Vec2D& to = row.uv[(k + 1) % n];
                // Each side is a straight spline in the parameter plane to the next vertex, and
                // the last one closes the loop.
                sides.Append(BSpline3D(List<Trivex> {{row.uv[k].x, row.uv[k].y, 0}, {to.x, to.y, 0}}, true));
                tags.Append(0);
            }
            SolidModel first {0};
            SolidModel second {0};
            // The face gets the three vertices 1, 2, 3 for the patch beside its full loop.
            first.AddFace(5, 1, Msh3D::TrimmedFace(5, patch, List<int> {1, 2, 3}, loop, sides, points, tags, 1, -1,
                                                   List<Msh3D::CartEdge>()));
            CoincidentVertices registry;
            registry.tolerance = 1e-6;
            IntsctEdgeTopo::CurveTable curves;
            IntsctEdgeTopo::IdLists faceCurves, vertexCurves;
            IntsctEdgeTopo::EdgeLists verticesOnEdges;
            IntsctEdgeTopo topo(&first, &second, &curves, &faceCurves, &registry, &vertexCurves, &verticesOnEdges);
            // A split point half way along side 2 -> 3 (the edge y = 0).
            constexpr int kSplit = 20;
            if (split) {
                IntsctEdgeTopo::CommonInfo info;
                // The side runs from (0, 0) to (0.5, 0) in parameters, and from (0, 0, 0) to (1,
                // 0, 0) in space. Its middle is at (0.5, 0, 0), with parameters (0.25, 0).
                info.t = 0.5;
                info.vertex = kSplit;
                info.point = Trivex(0.5, 0, 0);
                topo.commonPoints.Set(ZTools::SortedPair(2, 3), List<IntsctEdgeTopo::CommonInfo> {info});
            }

            ZTools::Dict<int, IntsctEdgeTopo::FacePoint> table;
            List<TrimEdge> pieces;
            int corners[3] = {0, 0, 0};
            topo.BuildFaceBoundary(5, patch, table, pieces, corners);
            ASSERT_EQ(pieces.Count(), split ? n + 1 : n);
            IetExpectClosedChain(pieces);
            // Three corners are reported for the longer loops as well: the ones given for the
            // patch.
            EXPECT_EQ(std::vector<int>(std::begin(corners), std::end(corners)), (std::vector<int> {1, 2, 3}));
            std::vector<int> chain;
            for (const TrimEdge& piece : pieces) {
                chain.push_back(piece.from);
                ASSERT_TRUE(table.Contains(piece.from));
                ASSERT_TRUE(table.Contains(piece.to));
                // Every piece lies in the face's plane between its ends' points.
                for (const double t : {0.0, 0.5, 1.0}) {
                    const Trivex p = piece.spaceEdge.Evaluate(t);
                    EXPECT_NEAR(p.z, 0.0, 1e-9);
                    // The parameter curve and the space curve must describe the same points at the
                    // same t, not just share their ends.
                    const Trivex uv = piece.paramCurve.Evaluate(t);
                    EXPECT_NEAR(Distance(p, patch.Evaluate(uv.x, uv.y)), 0.0, 1e-6) << t;
                }
                EXPECT_NEAR(Distance(piece.spaceEdge.Evaluate(0.0), table.Get(piece.from).point), 0.0, 1e-12);
                EXPECT_NEAR(Distance(piece.startParams, table.Get(piece.from).uv), 0.0, 1e-9);
            }
            std::vector<int> expected;
            // For the split quad this gives 1, 2, 20, 3, 4: the new vertex comes directly after
            // the start of its side.
            for (int k = 1; k <= n; ++k) {
                expected.push_back(k);
                if (split && k == 2) expected.push_back(kSplit);
            }
            EXPECT_EQ(chain, expected);
            for (int k = 0; k < n; ++k)
                EXPECT_NEAR(Distance(table.Get(k + 1).point, Trivex(2 * row.uv[k].x, 2 * row.uv[k].y, 0)), 0.0, 1e-12);
            if (split) {
                // Only the space point and t were supplied for the split vertex, so its parameters
                // in the table were worked out while building the boundary.
                EXPECT_NEAR(Distance(table.Get(kSplit).uv, Trivex(0.25, 0, 0)), 0.0, 1e-9);
            }
        }
}
