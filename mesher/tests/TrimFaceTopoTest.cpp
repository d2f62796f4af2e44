/*
 * Builds small planar face topologies edge by edge and checks the loops, faces and half-edges that
 * result. Most tests use corners of one unit square joined by straight curves: AddLoop enters the
 * vertices, then the closing ring of edges, and the test reads the result through the topology or
 * its store. Bounded faces have positive ids and the unbounded one is -1. Later steps in a test
 * build on the topology left by earlier ones, so their order matters.
 */
#include "mesher/TrimFaceTopo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace Msh3D {
namespace {

using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

BSpline3D Straight(const Trivex& a, const Trivex& b)
{
    List<Trivex> points;
    points.Append(a);
    points.Append(b);
    return BSpline3D(points, false);
}

// Ids start at 10 so that a vertex cannot be mistaken for an edge number, which counts from 0.
// They must stay consecutive and in the order of kPosition, because At subtracts A to get the
// index.
enum : int { A = 10, B = 11, C = 12, D = 13 };
const Trivex kPosition[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};

// Valid for A to D only; the tests that use ids such as 40 or 50 pass positions explicitly.
const Trivex& At(int vertex)
{
    return kPosition[vertex - A];
}

// The boundary edges offered edge after edge, as the builder does.
void AddLoop(TrimFaceTopo& topo, const List<int>& loop)
{
    for (int v : loop)
        topo.AddVertex(v);
    // Edge i leaves loop[i], and the modulo closes the ring: for {A, B, C} edge 2 runs from C to
    // A. Two vertices give A-B and B-A, the duplicate case.
    for (int i = 0; i < loop.Count(); ++i) {
        const int a = loop[i], b = loop[(i + 1) % loop.Count()];
        topo.AddEdge(i, a, b, 0.0, 1.0, Straight(At(a), At(b)));
    }
}

TEST(TrimFaceTopo, TriangleLoop)
{
    TrimFaceTopo topo;
    AddLoop(topo, {A, B, C});
    const List<int> faces = topo.store.FaceIds();
    ASSERT_EQ(faces.Count(), 1);
    EXPECT_EQ(faces[0], 1);
    const List<UPair<int>> loop = topo.FaceLoop(1);
    // Each entry pairs a vertex with the edge that leaves it along the loop, so {C, 2} is edge 2
    // run from C to A.
    const List<UPair<int>> expected = {{C, 2}, {A, 0}, {B, 1}};
    EXPECT_EQ(loop.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(loop[i], expected[i]);
    }
    // The unbounded face runs the same edges the other way.
    const List<UPair<int>> outside = topo.store.FaceEdgeLoop(-1);
    const List<UPair<int>> reversed = {{A, 2}, {C, 1}, {B, 0}};
    ASSERT_EQ(outside.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(outside[i], reversed[i]);
    // Three edges with two half-edges each take the ids 1 to 6.
    for (int id = 1; id <= 6; ++id)
        EXPECT_TRUE(topo.store.halfEdges.Contains(id)) << id;
    EXPECT_EQ(topo.store.halfEdges.Count(), 6);
    EXPECT_EQ(topo.store.FaceOfEdgeAt(0, A), 1);
    EXPECT_EQ(topo.store.FaceOfEdgeAt(0, B), -1);
    EXPECT_TRUE(topo.store.HasEdge(C, A));
    const List<int> vertices = topo.FaceVertexLoop(1);
    ASSERT_EQ(vertices.Count(), 3);
    EXPECT_EQ(vertices[0], C);
    EXPECT_EQ(vertices[1], A);
    EXPECT_EQ(vertices[2], B);
}

TEST(TrimFaceTopo, DuplicateEdgesAndSelfLoops)
{
    TrimFaceTopo topo;
    AddLoop(topo, {A, B});
    EXPECT_TRUE(topo.duplicate);
    EXPECT_EQ(topo.store.FaceIds().Count(), 0);
    EXPECT_TRUE(topo.edgeTable.Contains(0));
    EXPECT_TRUE(topo.edgeTable.Contains(1));
    // With the flag set every face gives the unbounded loop backwards.
    const List<UPair<int>> loop = topo.FaceLoop(1);
    // No face 7 exists here, yet the answer matches that for face 1.
    const List<UPair<int>> other = topo.FaceLoop(7);
    ASSERT_EQ(loop.Count(), 2);
    EXPECT_EQ(loop[0], other[0]);
    EXPECT_EQ(loop[1], other[1]);

    // An edge from a vertex to itself gets no half-edges.
    TrimFaceTopo single;
    single.AddVertex(A);
    single.AddEdge(0, A, A, 0.0, 1.0, Straight(At(A), At(A)));
    EXPECT_EQ(single.store.halfEdges.Count(), 0);
    EXPECT_FALSE(single.duplicate);
}

TEST(TrimFaceTopo, EdgeStartingAtABareVertexHangsFromItsEnd)
{
    TrimFaceTopo topo;
    for (int v : {A, B, C})
        topo.AddVertex(v);
    topo.AddEdge(0, A, B, 0.0, 1.0, Straight(At(A), At(B)));
    topo.store.AddVertex(C); // known, but without edges
    topo.AddEdge(1, C, B, 0.0, 1.0, Straight(At(C), At(B)));
    EXPECT_TRUE(topo.store.HasEdge(B, C));
    EXPECT_TRUE(topo.store.HasEdge(C, B));
    EXPECT_EQ(topo.store.EdgesAtVertex(B).Count(), 2);
}

TEST(TrimFaceTopo, DiagonalSplitsASquareIntoTwoTriangles)
{
    TrimFaceTopo topo;
    AddLoop(topo, {A, B, C, D});
    EXPECT_EQ(topo.store.FaceIds().Count(), 1);
    // Unseen vertices are refused and nothing is stored.
    EXPECT_FALSE(topo.InsertEdge(8, 40, 41, Straight(At(A), At(C)), At(A), At(C)));
    EXPECT_FALSE(topo.edgeTable.Contains(8));

    ASSERT_TRUE(topo.InsertEdge(4, A, C, Straight(At(A), At(C)), At(A), At(C)));
    const List<int> faces = topo.store.FaceIds();
    ASSERT_EQ(faces.Count(), 2);
    // A face without edge 4 would keep -1 and fail the check on directions below.
    int diagonalFrom[2] = {-1, -1};
    for (int f = 0; f < 2; ++f) {
        const List<UPair<int>> loop = topo.FaceLoop(faces[f]);
        ASSERT_EQ(loop.Count(), 3);
        for (const UPair<int>& entry : loop)
            if (entry.second == 4)
                diagonalFrom[f] = entry.first;
    }
    // Both triangles hold the diagonal, run in opposite directions.
    EXPECT_TRUE((diagonalFrom[0] == A && diagonalFrom[1] == C)
                || (diagonalFrom[0] == C && diagonalFrom[1] == A));
    EXPECT_TRUE(topo.store.HasEdge(A, C));

    // A spur from a known vertex to a new one, in the face it starts in.
    ASSERT_TRUE(topo.InsertEdge(5, A, 50, Straight(At(A), Trivex(0.4, 0.2, 0)), At(A),
                                Trivex(0.4, 0.2, 0)));
    EXPECT_TRUE(topo.store.HasEdge(50, A));
    // The spur ends at (0.4, 0.2), below the diagonal y = x, so it lies in triangle A-B-C, the
    // face on edge 0's side leaving A.
    EXPECT_EQ(topo.store.FaceOfEdgeAt(5, A), topo.store.FaceOfEdgeAt(0, A));
}

TEST(TrimFaceTopo, FindCwEdgeAndScores)
{
    // The expected sizes are the cosine of half the angle between the directions: 90 degrees gives
    // cos 45 = 0.7071, negative when the turn is clockwise.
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
    topo.AddVertex(A);
    // A vertex without edges has no candidate, hence -1.
    EXPECT_EQ(topo.FindCwEdge(A, At(A), At(C), false), -1);
    AddLoop(topo, {A, B, C, D});
    // From A towards C, turning clockwise meets A-B first; from C towards A, C-D.
    EXPECT_EQ(topo.FindCwEdge(A, At(A), At(C), false), 0);
    EXPECT_EQ(topo.FindCwEdge(C, At(C), At(A), false), 2);

    // The angle is counted counter-clockwise, so a clockwise quarter turn reads as 270 degrees,
    // not -90.
    EXPECT_NEAR(TurnAngle2D(Trivex(1, 0, 0), Trivex(0, -1, 0)), 1.5 * 3.141592653589793, 1e-15);
    // A zero vector has no direction; the result is exactly 0.
    EXPECT_EQ(TurnAngle2D(Trivex(), Trivex(0, 1, 0)), 0.0);
}

TEST(TrimFaceTopo, DebugTexts)
{
    TrimFaceTopo topo;
    AddLoop(topo, {A, B, C});
    std::ostringstream plot;
    topo.WritePlot(plot, "face 3");
    EXPECT_NE(plot.str().find("e 0 0 0 1 0 0\n"), std::string::npos);
    EXPECT_NE(plot.str().find("a face 3\nf\n"), std::string::npos);
    std::ostringstream face;
    topo.store.WriteFace(1, face);
    EXPECT_EQ(face.str().substr(0, 23), "Half edges about face 1");
    // Vertex 11 is B, the end that face 1's half-edge on edge 0 runs to, whereas FaceLoop lists
    // the same edge under its start A.
    EXPECT_NE(face.str().find(" Vtx 11 Edge 0 Face 1 Next "), std::string::npos);
}

} // namespace
} // namespace Msh3D
