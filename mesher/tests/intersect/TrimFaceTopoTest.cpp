/*
 * Checks the half-edge structure that divides a trimmed face into loops. AddLoop registers the
 * vertices and then offers the edges one by one through AddEdge; InsertEdge later cuts across an
 * existing face and uses FindCwEdge-style turning order around a vertex. The tests read the result
 * back through FaceLoop and through the store, where bounded faces have positive ids and the
 * unbounded face is -1. A loop is a list of pairs, each a start vertex and the edge leaving it.
 */
#include "mesher/intersect/TrimFaceTopo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Msh3D {
namespace {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

BSpline3D StraightTrimCurve(const Trivex& a, const Trivex& b)
{
    List<Trivex> points;
    points.Append(a);
    points.Append(b);
    return BSpline3D(points, false);
}

// The ids must stay consecutive, because TrimPosition turns an id into an array index by
// subtracting kTrimA: kTrimC gives 12 - 10 = 2, the point (1, 1, 0).
enum : int { kTrimA = 10, kTrimB = 11, kTrimC = 12, kTrimD = 13 };
const Trivex kPosition[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

const Trivex& TrimPosition(int vertex)
{
    // Only ids 10 to 13 are valid here; the made-up ids 40, 41 and 50 used below must never be
    // passed, as they would read beyond the array.
    return kPosition[vertex - kTrimA];
}

// The boundary edges offered edge after edge, as the builder does.
void AddLoop(TrimFaceTopo& topo, const List<int>& loop)
{
    for (int v : loop)
        topo.AddVertex(v);
    for (int i = 0; i < loop.Count(); ++i) {
        // The modulo closes the loop: with three vertices the last edge joins loop[2] to loop[0].
        // An edge's id is its position in the loop, so a loop of n vertices uses ids 0 to n - 1.
        const int a = loop[i], b = loop[(i + 1) % loop.Count()];
        topo.AddEdge(i, a, b, 0.0, 1.0, StraightTrimCurve(TrimPosition(a), TrimPosition(b)));
    }
}

TEST(TrimFaceTopo, TriangleLoop)
{
    TrimFaceTopo topo;
    AddLoop(topo, {kTrimA, kTrimB, kTrimC});
    const List<int> faces = topo.store.FaceIds();
    ASSERT_EQ(faces.Count(), 1);
    EXPECT_EQ(faces[0], 1);
    const List<UPair<int>> loop = topo.FaceLoop(1);
    // Edge 2 leaves kTrimC for kTrimA, edge 0 leaves kTrimA for kTrimB and edge 1 closes the
    // round. The order and the starting entry are both part of what is checked.
    const List<UPair<int>> expected = {{kTrimC, 2}, {kTrimA, 0}, {kTrimB, 1}};
    EXPECT_EQ(loop.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loop[i], expected[i]);
    }
    // The unbounded face runs the same edges the other way.
    const List<UPair<int>> outside = topo.store.FaceEdgeLoop(-1);
    const List<UPair<int>> reversed = {{kTrimA, 2}, {kTrimC, 1}, {kTrimB, 0}};
    ASSERT_EQ(outside.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(outside[i], reversed[i]);
    // Three edges give two half-edges each, numbered from 1 without gaps.
    for (int id = 1; id <= 6; ++id)
        EXPECT_TRUE(topo.store.halfEdges.Contains(id)) << id;
    EXPECT_EQ(topo.store.halfEdges.Count(), 6);
    // The vertex picks the half-edge that starts there: edge 0 from kTrimA borders the triangle,
    // and from kTrimB it borders the outside.
    EXPECT_EQ(topo.store.FaceOfEdgeAt(0, kTrimA), 1);
    EXPECT_EQ(topo.store.FaceOfEdgeAt(0, kTrimB), -1);
    EXPECT_TRUE(topo.store.HasEdge(kTrimC, kTrimA));
    const List<int> vertices = topo.FaceVertexLoop(1);
    ASSERT_EQ(vertices.Count(), 3);
    EXPECT_EQ(vertices[0], kTrimC);
    EXPECT_EQ(vertices[1], kTrimA);
    EXPECT_EQ(vertices[2], kTrimB);
}

// Two edges between the same pair of vertices raise the duplicate flag. They stay in the edge
// table, but no bounded face is made from them.
TEST(TrimFaceTopo, DuplicateEdgesAndSelfLoops)
{
    TrimFaceTopo topo;
    // Two vertices make the loop kTrimA to kTrimB and back, so edges 0 and 1 join the same pair.
    AddLoop(topo, {kTrimA, kTrimB});
    EXPECT_TRUE(topo.duplicate);
    EXPECT_EQ(topo.store.FaceIds().Count(), 0);
    EXPECT_TRUE(topo.edgeTable.Contains(0));
    EXPECT_TRUE(topo.edgeTable.Contains(1));
    // With the flag set every face gives the unbounded loop backwards.
    const List<UPair<int>> loop = topo.FaceLoop(1);
    // Face 7 does not exist; it is asked for to show that the id is ignored once the flag is set.
    const List<UPair<int>> other = topo.FaceLoop(7);
    ASSERT_EQ(loop.Count(), 2);
    EXPECT_EQ(loop[0], other[0]);
    EXPECT_EQ(loop[1], other[1]);

    // An edge from a vertex to itself gets no half-edges.
    TrimFaceTopo single;
    single.AddVertex(kTrimA);
    single.AddEdge(0, kTrimA, kTrimA, 0.0, 1.0, StraightTrimCurve(TrimPosition(kTrimA), TrimPosition(kTrimA)));
    EXPECT_EQ(single.store.halfEdges.Count(), 0);
    EXPECT_FALSE(single.duplicate);
}

// The new edge's start has no edges to attach to, so it has to be joined at kTrimB, which already
// carries edge 0. Both directions must exist afterwards.
TEST(TrimFaceTopo, EdgeStartingAtABareVertexHangsFromItsEnd)
{
    TrimFaceTopo topo;
    for (int v : {kTrimA, kTrimB, kTrimC})
        topo.AddVertex(v);
    topo.AddEdge(0, kTrimA, kTrimB, 0.0, 1.0, StraightTrimCurve(TrimPosition(kTrimA), TrimPosition(kTrimB)));
    topo.store.AddVertex(kTrimC); // known, but without edges
    topo.AddEdge(1, kTrimC, kTrimB, 0.0, 1.0, StraightTrimCurve(TrimPosition(kTrimC), TrimPosition(kTrimB)));
    EXPECT_TRUE(topo.store.HasEdge(kTrimB, kTrimC));
    EXPECT_TRUE(topo.store.HasEdge(kTrimC, kTrimB));
    EXPECT_EQ(topo.store.EdgesAtVertex(kTrimB).Count(), 2);
}

TEST(TrimFaceTopo, DiagonalSplitsASquareIntoTwoTriangles)
{
    TrimFaceTopo topo;
    AddLoop(topo, {kTrimA, kTrimB, kTrimC, kTrimD});
    EXPECT_EQ(topo.store.FaceIds().Count(), 1);
    // Unseen vertices are refused and nothing is stored.
    EXPECT_FALSE(topo.InsertEdge(8, 40, 41, StraightTrimCurve(TrimPosition(kTrimA), TrimPosition(kTrimC)), TrimPosition(kTrimA), TrimPosition(kTrimC)));
    // The two positions offered were good points of the square, so the refusal rests on the
    // unknown ids 40 and 41 alone.
    EXPECT_FALSE(topo.edgeTable.Contains(8));

    // The loop took edge ids 0 to 3, so the diagonal gets 4.
    ASSERT_TRUE(topo.InsertEdge(4, kTrimA, kTrimC, StraightTrimCurve(TrimPosition(kTrimA), TrimPosition(kTrimC)), TrimPosition(kTrimA), TrimPosition(kTrimC)));
    const List<int> faces = topo.store.FaceIds();
    ASSERT_EQ(faces.Count(), 2);
    // If a face lacks the diagonal its entry stays -1, and the direction check below then fails.
    int diagonalFrom[2] = {-1, -1};
    for (int f = 0; f < 2; ++f) {
        const List<UPair<int>> loop = topo.FaceLoop(faces[f]);
        ASSERT_EQ(loop.Count(), 3);
        for (const UPair<int>& entry : loop)
            if (entry.second == 4)
                diagonalFrom[f] = entry.first;
    }
    // Both triangles hold the diagonal, run in opposite directions.
    EXPECT_TRUE((diagonalFrom[0] == kTrimA && diagonalFrom[1] == kTrimC)
                || (diagonalFrom[0] == kTrimC && diagonalFrom[1] == kTrimA));
    EXPECT_TRUE(topo.store.HasEdge(kTrimA, kTrimC));

    // kTrimA spur from a known vertex to a new one, in the face it starts in.
    ASSERT_TRUE(topo.InsertEdge(5, kTrimA, 50, StraightTrimCurve(TrimPosition(kTrimA), Trivex(0.4, 0.2, 0)), TrimPosition(kTrimA),
                                Trivex(0.4, 0.2, 0)));
    EXPECT_TRUE(topo.store.HasEdge(50, kTrimA));
    // The spur leaves kTrimA at about 27 degrees, between edge 0 at 0 degrees and the diagonal at
    // 45. It therefore lies in the triangle that edge 0 borders when run from kTrimA.
    EXPECT_EQ(topo.store.FaceOfEdgeAt(5, kTrimA), topo.store.FaceOfEdgeAt(0, kTrimA));
}

// The four scores agree with cos(t / 2), where t is the counter-clockwise turn from 0 to 360
// degrees: 90 gives 0.707, 180 gives 0 and 270 gives -0.707. The score falls steadily as t grows,
// so it orders directions without computing an angle.
TEST(TrimFaceTopo, FindCwEdgeAndScores)
{
    const double half = std::sqrt(0.5);
    struct Case {
        const char* name;
        Trivex w;
        double score;
    };
    const Case cases[] = {
        {"same direction", {1, 0, 0}, 1.0},
        {"opposite", {-1, 0, 0}, 0.0},
        {"quarter turn counter-clockwise", {0, 1, 0}, half},
        {"quarter turn clockwise", {0, -1, 0}, -half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(TrimFaceTopo::EdgeScore(Trivex(1, 0, 0), c.w), c.score, 1e-15);
    }

    TrimFaceTopo topo;
    topo.AddVertex(kTrimA);
    // A vertex that has no edges yet gives -1.
    EXPECT_EQ(topo.FindCwEdge(kTrimA, TrimPosition(kTrimA), TrimPosition(kTrimC), false), -1);
    // kTrimA is added here a second time, which must do no harm to the checks that follow.
    AddLoop(topo, {kTrimA, kTrimB, kTrimC, kTrimD});
    // From kTrimA towards kTrimC, turning clockwise meets kTrimA-kTrimB first; from kTrimC towards kTrimA, kTrimC-kTrimD.
    EXPECT_EQ(topo.FindCwEdge(kTrimA, TrimPosition(kTrimA), TrimPosition(kTrimC), false), 0);
    // Seen from kTrimC the diagonal points at 225 degrees; turning clockwise reaches kTrimD at
    // 180, while kTrimB at 270 lies the other way round.
    EXPECT_EQ(topo.FindCwEdge(kTrimC, TrimPosition(kTrimC), TrimPosition(kTrimA), false), 2);

    // Turns are measured counter-clockwise, so a quarter turn clockwise counts as 270 degrees. A
    // zero vector has no direction and gives exactly 0.
    EXPECT_NEAR(TurnAngle2D(Trivex(1, 0, 0), Trivex(0, -1, 0)), 1.5 * 3.141592653589793, 1e-15);
    EXPECT_EQ(TurnAngle2D(Trivex(), Trivex(0, 1, 0)), 0.0);
}

TEST(TrimFaceTopo, DebugTexts)
{
    TrimFaceTopo topo;
    AddLoop(topo, {kTrimA, kTrimB, kTrimC});
    std::ostringstream plot;
    topo.WritePlot(plot, "face 3");
    // The plot line holds the two end points of edge 0, kTrimA and then kTrimB.
    EXPECT_NE(plot.str().find("e 0 0 0 1 0 0\n"), std::string::npos);
    EXPECT_NE(plot.str().find("a face 3\nf\n"), std::string::npos);
    std::ostringstream face;
    topo.store.WriteFace(1, face);
    EXPECT_EQ(face.str().substr(0, 23), "Half edges about face 1");
    // The record names the vertex its half-edge runs to: edge 0 in face 1 goes from 10 to 11 and
    // shows 11, whereas FaceLoop lists the same edge under its start, 10.
    EXPECT_NE(face.str().find(" Vtx 11 Edge 0 Face 1 Next "), std::string::npos);
}

} // namespace
} // namespace Msh3D
