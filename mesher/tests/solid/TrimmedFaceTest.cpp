/*
 * Checks the queries a trimmed face answers about its sides, its parameter region and its space
 * curves, and then how a CartEdge is written and read back. Most faces lie on a flat patch that
 * maps (u, v) to (2u, 2v, 0), so results in space are twice the parameter values. Two builders
 * supply them: one makes a complete facet, the other only a parameter loop, to which a test adds a
 * surface when it needs one. The CartEdge tests send text through a stream and a line iterator and
 * compare the result with the source.
 */
#include "mesher/solid/TrimmedFace.h"

#include "base/FileIterator.h"
#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

namespace {

using Msh3D::CartEdge;
using Msh3D::TrimmedFace;
using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;
using ZTools::Vec2D;

// Parameter curves are stored as space curves with z = 0, where x holds u and y holds v.
BSpline3D StraightSide(const Vec2D& a, const Vec2D& b)
{
    return BSpline3D({Trivex(a.x, a.y, 0.0), Trivex(b.x, b.y, 0.0)}, false);
}

// A flat facet face over the triangle (0,0,0), (2,0,0), (0,2,0) in space.
TrimmedFace FlatFacet(const List<int>& loop)
{
    // The corner order fixes the parameters: p0 is at v = 1, p1 at the origin and p2 at u = 1.
    // With edges of length 2 this gives (u, v) to (2u, 2v, 0).
    const Trivex p0(0, 2, 0), p1(0, 0, 0), p2(2, 0, 0), n(0, 0, 1);
    const ZTools::CubicBezSurf patch(p0, p1, p2, n, n, n);
    List<BSpline3D> curves;
    // The curves follow the order of the vertex ids: side 0 comes down to the origin, side 1 runs
    // along u and side 2 closes across. With ids {7, 8, 9}, vertex 8 is at the origin.
    curves.Append(StraightSide({0, 1}, {0, 0}));
    curves.Append(StraightSide({0, 0}, {1, 0}));
    curves.Append(StraightSide({1, 0}, {0, 1}));
    return TrimmedFace(1, 1, patch, loop, loop, curves, 0, -1);
}

// A face whose (u, v) loop is the given polygon with straight sides.
TrimmedFace PolygonFace(const List<Vec2D>& polygon)
{
    // Starts from an empty face and fills only ids, points and curves. It has no triangles or
    // space curves, and its surface must be set before anything that asks for positions in space.
    TrimmedFace face;
    for (int i = 0; i < polygon.Count(); ++i) {
        // Ids count from 1, so vertex k has its point at index k - 1.
        face.vertexIds.Append(i + 1);
        face.paramPoints.Append(polygon[i]);
        face.paramCurves.Append(StraightSide(polygon[i], polygon[(i + 1) % polygon.Count()]));
    }
    return face;
}

TEST(TrimmedFace, SideLookups)
{
    const TrimmedFace face = FlatFacet({7, 8, 9});
    // SideFrom respects direction: 9 to 7 is the closing side 2, while 7 to 9 gives -1.
    // SideJoining accepts either order.
    EXPECT_EQ(face.SideFrom(9, 7), 2);
    EXPECT_EQ(face.SideFrom(7, 9), -1);
    EXPECT_EQ(face.SideJoining(7, 9), 2);
    EXPECT_EQ(face.SideJoining(8, 7), 0);
    EXPECT_EQ(face.SideJoining(8, 5), -1);
    // The result points into the face's own list, so it holds only as long as that list is not
    // changed; a side asked for backwards gives null.
    EXPECT_EQ(face.SideParamCurve(8, 9), &face.paramCurves[1]);
    EXPECT_EQ(face.SideParamCurve(9, 8), nullptr);
    // Asked for from 9 to 8, the curve still runs from vertex 8 to vertex 9, so a caller has to
    // check which way it goes.
    const ZTools::CubicBezCurve edge = face.PatchEdgeCurve(9, 8);
    EXPECT_EQ(edge.controlPoints[0], Trivex(0, 0, 0));
    EXPECT_EQ(edge.controlPoints[3], Trivex(2, 0, 0));
}

// Where a crack surface runs out through a body face, both faces are trimmed
// along their intersection: a side's space curve is the trim curve over the
// patch, not one of the patch's own edges, and a loop may have any number of
// sides.
TEST(TrimmedFace, EdgeCurvesOfTrimmedSides)
{
    struct Case {
        const char* name;
        List<Vec2D> polygon;  // loop (u, v) points of vertices 1, 2, ...
        int a, b;             // the side asked for
    };
    // The asked sides are given by 1-based ids. In the first case side 4 to 1 runs from (0.5,
    // 0.25) to (0, 0.5), which is (1, 0.5, 0) to (0, 1, 0) in space.
    const Case cases[] = {
        {"a quad's fourth side", {{0, 0.5}, {0, 0}, {0.5, 0}, {0.5, 0.25}}, 4, 1},
        {"a trimmed triangle's edge across the patch", {{0, 0.5}, {0, 0}, {0.5, 0}}, 3, 1},
        {"a trimmed triangle's edge on a patch edge", {{0, 0.5}, {0, 0}, {0.5, 0}}, 2, 3},
        {"a pentagon, asked backwards", {{0, 0.75}, {0, 0}, {0.75, 0}, {0.5, 0.25}, {0.25, 0.5}}, 4, 3},
    };
    const Trivex n(0, 0, 1);
    // The flat patch over (0, 2, 0), (0, 0, 0), (2, 0, 0): (u, v) -> (2u, 2v, 0).
    const ZTools::CubicBezSurf patch(Trivex(0, 2, 0), Trivex(0, 0, 0), Trivex(2, 0, 0), n, n, n);
    const auto onPatch = [](const Vec2D& uv) { return Trivex(2 * uv.x, 2 * uv.y, 0); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimmedFace face = PolygonFace(c.polygon);
        face.surface = patch;
        const Trivex pa = onPatch(c.polygon[c.a - 1]), pb = onPatch(c.polygon[c.b - 1]);
        const ZTools::CubicBezCurve edge = face.PatchEdgeCurve(c.a, c.b);
        const Trivex e0 = edge.Evaluate(0.0), e1 = edge.Evaluate(1.0);
        // The curve may come back in either direction, so both pairings of its ends are measured
        // and the better one must fit.
        EXPECT_NEAR(std::min(e0.Distance(pa) + e1.Distance(pb), e0.Distance(pb) + e1.Distance(pa)), 0.0, 1e-12);
        // The right ends alone would also suit a curve that bows out. The middle must lie on the
        // chord; in the first case that is (0.5, 0.75, 0).
        EXPECT_NEAR(edge.Evaluate(0.5).Distance(0.5 * (pa + pb)), 0.0, 1e-12);
    }
}

TEST(TrimmedFace, FramesAndNormals)
{
    const TrimmedFace face = FlatFacet({7, 8, 9});
    // Side 8 -> 9 runs along +x; the loop turns counter-clockwise about +z.
    const ZTools::UPair<Trivex> frame = face.SideMidFrame(8, 9);
    // The first vector points along the side and the second across it, into the face: for a side
    // along +x of a counter-clockwise loop that is +y.
    EXPECT_NEAR(frame.first.x, 1.0, 1e-12);
    EXPECT_NEAR(frame.second.y, 1.0, 1e-12);
    // No side 9 -> 8: the last side (9 -> 7) stands in.
    EXPECT_NEAR(face.SideFrame(9, 8, 0.5).first.x, -std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(face.CornerPlaneNormal().z, 1.0, 1e-15);
    EXPECT_GT(face.NormalAtVertex(9).z, 0.0);
    // A face without vertices gives the zero vector, so a caller cannot count on unit length.
    EXPECT_EQ(TrimmedFace().NormalAtVertex(3), Trivex());
}

TEST(TrimmedFace, ContainsParam)
{
    struct ContainCase { const char* name; List<Vec2D> polygon; Vec2D point; bool inside; };
    // The ray runs towards smaller u. In the diamond it leaves (1.5, 0) through the vertex (0, 0),
    // where two sides meet but only one crossing may count. From (1, 0) it touches the lowest
    // vertex of the last triangle, which must add none or two.
    const ContainCase cases[] = {
        {"facet inside", {{0, 1}, {0, 0}, {1, 0}}, {0.2, 0.2}, true},
        {"facet beyond the long side", {{0, 1}, {0, 0}, {1, 0}}, {0.6, 0.6}, false},
        {"facet left of it", {{0, 1}, {0, 0}, {1, 0}}, {-0.1, 0.5}, false},
        {"ray through a vertex whose neighbours straddle the line", {{0, 0}, {1, -1}, {2, 0}, {1, 1}}, {1.5, 0}, true},
        {"ray through two such vertices", {{0, 0}, {1, -1}, {2, 0}, {1, 1}}, {3.0, 0}, false},
        {"ray through a vertex with both neighbours above", {{0, 0}, {2, 1}, {-2, 1}}, {1.0, 0}, false},
        {"the same triangle inside", {{0, 0}, {2, 1}, {-2, 1}}, {0.0, 0.5}, true},
    };
    for (const ContainCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PolygonFace(c.polygon).ContainsParam(c.point.x, c.point.y), c.inside);
    }
}

TEST(TrimmedFace, ContainsParamWithInnerLoop)
{
    TrimmedFace face = PolygonFace({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    // Runs clockwise inside the counter-clockwise outer square; only its points and curves are
    // borrowed.
    const TrimmedFace hole = PolygonFace({{1, 1}, {1, 3}, {3, 3}, {3, 1}});
    face.holeVertexIds = {11, 12, 13, 14};
    face.holeParamPoints = hole.paramPoints;
    face.holeParamCurves = hole.paramCurves;
    // The crossings of both loops are counted together. From (2, 2.2) the ray meets the hole at u
    // = 1 and the outer loop at u = 0, two in all, so outside; from (3.5, 2.2) it meets three, so
    // inside.
    EXPECT_FALSE(face.ContainsParam(2.0, 2.2));
    EXPECT_TRUE(face.ContainsParam(0.5, 2.2));
    EXPECT_TRUE(face.ContainsParam(3.5, 2.2));
}

TEST(TrimmedFace, CurvedSideCrossings)
{
    // A bulge to u = 0.7 at v = 0 between (0, -1) and (0, 1).
    const BSpline3D arc({Trivex(0, -1, 0), Trivex(0.5, -0.5, 0), Trivex(0.7, 0, 0), Trivex(0.5, 0.5, 0),
                         Trivex(0, 1, 0)},
                        false);
    // The ray looks towards smaller u, so the bulge counts from u = 1 but not from u = 0.5, which
    // it has already passed. At v = 2 the ray runs above the end of the curve.
    EXPECT_TRUE(TrimmedFace::CurveCrosses(1.0, 0.1, arc));
    EXPECT_FALSE(TrimmedFace::CurveCrosses(0.5, 0.1, arc));
    EXPECT_FALSE(TrimmedFace::CurveCrosses(1.0, 2.0, arc));
}

TEST(TrimmedFace, RayThroughASpanJointCountsOnce)
{
    // A closed curve of four spans: it starts and ends at its left joint
    // (-1, 0) and passes its right joint (1, 0.2) at t = 0.5.
    const BSpline3D loop({Trivex(-1, 0, 0), Trivex(0, -1, 0), Trivex(1, 0.2, 0), Trivex(0, 1, 0), Trivex(-1, 0, 0)},
                         false);
    // Five points give four spans, so t = 0.5 falls exactly on the middle joint.
    ASSERT_EQ(loop.segmentCount, 4);
    // The heights are taken from the curve itself, so the ray passes through the joint exactly as
    // the curve evaluates it and not merely close by.
    const double leftJoint = loop.Evaluate(0.0).y;
    const double rightJoint = loop.Evaluate(0.5).y;
    struct Case {
        const char* what;
        double u;
        double v;
        bool crosses;
    };
    // The answer is whether the number of crossings is odd. A joint counted for both of its spans,
    // or for neither, would flip it: the first ray meets only the left joint and must count 1, the
    // second meets the right joint and the far side and must count 2.
    const Case cases[] = {
        {"inside, through the start and end joint", 0.0, leftJoint, true},
        {"outside, through the middle joint", 2.0, rightJoint, false},
        {"inside, through a span's inside", 0.0, 0.5, true},
        {"outside, through two spans' insides", 2.0, 0.5, false},
        {"left of the curve", -2.0, leftJoint, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TrimmedFace::CurveCrosses(c.u, c.v, loop), c.crosses);
    }
}

TEST(TrimmedFace, SpaceCurvesOfAFacet)
{
    TrimmedFace face = FlatFacet({7, 8, 9});
    // With a negative tolerance each side gets its plain 10 spans; the positive one used below
    // allows refinement.
    face.BuildCartEdges(-1.0);
    ASSERT_EQ(face.cartEdges.Count(), 3);
    for (const CartEdge& edge : face.cartEdges) {
        EXPECT_FALSE(edge.isBezier);
        EXPECT_EQ(edge.spline.segmentCount, 10);
    }
    // Side 1 runs from x = 0 to x = 2, so its middle is at 1.
    EXPECT_NEAR(face.cartEdges[1].Evaluate(0.5).x, 1.0, 1e-12);

    TrimmedFace refined = FlatFacet({7, 8, 9});
    refined.BuildCartEdges(1e-6);
    for (const CartEdge& edge : refined.cartEdges)
        EXPECT_EQ(edge.spline.segmentCount, 10) << "a flat patch is never resampled";
    // Building again replaces the curves; appending would leave six.
    refined.BuildCartEdges(-1.0);
    EXPECT_EQ(refined.cartEdges.Count(), 3);
}

TEST(TrimmedFace, SideTangents)
{
    const TrimmedFace face = FlatFacet({7, 8, 9});
    const Trivex a(0, 0, 0), b(2, 0, 0);
    // The last argument picks the end. The direction points from that end into the side, so at b
    // it is the reverse of a to b.
    const TrimmedFace::SideDirection start = face.SideTangent(8, 9, a, b, true);
    const TrimmedFace::SideDirection end = face.SideTangent(8, 9, a, b, false);
    EXPECT_EQ(start.spanCount, 1);
    EXPECT_EQ(start.direction, Trivex(1, 0, 0));
    EXPECT_EQ(end.direction, Trivex(-1, 0, 0));
    // With both ends at the same place there is no direction to normalise, and the result is the
    // zero vector, while the span count is still given.
    const TrimmedFace::SideDirection degenerate = face.SideTangent(8, 9, a, a, true);
    EXPECT_EQ(degenerate.direction, Trivex());
    EXPECT_EQ(degenerate.spanCount, 1);

    TrimmedFace curved = FlatFacet({7, 8, 9});
    // Three points make two spans, and the curve rises to v = 0.1 in between. Looking back from
    // its end it therefore heads towards -x and +y.
    curved.paramCurves[1] = BSpline3D({Trivex(0, 0, 0), Trivex(0.5, 0.1, 0), Trivex(1, 0, 0)}, false);
    const TrimmedFace::SideDirection bent = curved.SideTangent(8, 9, a, b, false);
    EXPECT_EQ(bent.spanCount, 2);
    EXPECT_LT(bent.direction.x, 0.0);
    EXPECT_GT(bent.direction.y, 0.0);
}

TEST(TrimmedFace, NearestSidePoint)
{
    TrimmedFace face = FlatFacet({7, 8, 9});
    // The nearest point is (0.5, 0, 0), 0.01 away; as x = 2u, it has u = 0.25.
    const TrimmedFace::SideNearest near = face.NearestSidePoint(Trivex(0.5, -0.01, 0), 0.1);
    EXPECT_EQ(near.side, 1);
    EXPECT_NEAR(near.point.x, 0.5, 1e-9);
    EXPECT_NEAR(near.u, 0.25, 1e-9);
    EXPECT_NEAR(near.v, 0.0, 1e-12);
    EXPECT_EQ(face.NearestSidePoint(Trivex(0.5, -0.5, 0), 0.1).side, -1) << "farther than the tolerance";
    // The corner (2, 0, 0) is only about 0.054 away, within the tolerance. It is still refused,
    // because the foot of the perpendicular falls past the end of the side.
    EXPECT_EQ(face.NearestSidePoint(Trivex(2.05, -0.02, 0), 0.1).side, -1) << "beyond the sides' ends";
    EXPECT_EQ(face.NearestSidePoint(Trivex(-0.01, -0.01, 0), 0.1).side, -1) << "off the corner, beyond both ends";
    // Above the corner sides 0 and 1 are equally near: the lower index wins.
    EXPECT_EQ(face.NearestSidePoint(Trivex(0, 0, 0.01), 0.1).side, 0);
}

TEST(TrimmedFace, IntersectSide)
{
    TrimmedFace face = FlatFacet({7, 8, 9});
    Trivex point;
    Vec2D uv;
    double distance = 0.0;
    // The segment meets side 1 at (0.5, 0, 0), and the outputs give that point in space and in
    // parameters.
    ASSERT_TRUE(face.IntersectSide(1, Trivex(0.5, 1, 0), Trivex(0.5, -1, 0), point, uv, distance));
    EXPECT_NEAR(point.x, 0.5, 1e-9);
    EXPECT_NEAR(uv.x, 0.25, 1e-9);
    EXPECT_NEAR(distance, 0.0, 1e-9);
    // This segment stops at y = 0.5, short of the side. The -1 left in distance marks a miss, as
    // no real distance is negative.
    EXPECT_FALSE(face.IntersectSide(1, Trivex(0.5, 1, 0), Trivex(0.5, 0.5, 0), point, uv, distance));
    EXPECT_EQ(distance, -1.0);
}

// A three-sided face cut from a larger patch (a crack face piece left by an
// earlier insertion) has sides that are not the patch's own edges: a crossing
// must be found on the asked side itself, or a trace crossing one side is put
// on another body edge and the edge split folds the next face's loop.
TEST(TrimmedFace, IntersectSideOfATrimmedTriangle)
{
    struct Case {
        const char* name;
        List<Vec2D> polygon;  // loop (u, v) points
        int side;
        Trivex p, q;
        bool found;
        Trivex point;
    };
    // In the first case the asked side joins (1, 0, 0) and (0, 1, 0). The patch's own long edge
    // has x + y = 2, which the segment, ending at 1.6, never reaches, so only the trimmed side can
    // give a hit. In the last case the segment leaves through side 1, so side 0 must report
    // nothing.
    const Case cases[] = {
        {"its side across the patch", {{0, 0.5}, {0, 0}, {0.5, 0}}, 2, {0.4, 0.4, 0}, {0.8, 0.8, 0}, true, {0.5, 0.5, 0}},
        {"its side along a patch edge", {{0, 0.5}, {0, 0}, {0.5, 0}}, 1, {0.25, 0.25, 0}, {0.25, -0.5, 0}, true,
         {0.25, 0, 0}},
        {"a crossing of another side, that side on a patch edge", {{0.5, 0}, {0, 0.5}, {0, 0}}, 0, {0.25, 0.25, 0},
         {-0.5, 0.25, 0}, false, {}},
    };
    const Trivex n(0, 0, 1);
    // The flat patch over (0, 2, 0), (0, 0, 0), (2, 0, 0): (u, v) -> (2u, 2v, 0).
    const ZTools::CubicBezSurf patch(Trivex(0, 2, 0), Trivex(0, 0, 0), Trivex(2, 0, 0), n, n, n);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimmedFace face = PolygonFace(c.polygon);
        face.surface = patch;
        Trivex point;
        Vec2D uv;
        double distance = 0.0;
        ASSERT_EQ(face.IntersectSide(c.side, c.p, c.q, point, uv, distance), c.found);
        if (c.found) {
            EXPECT_NEAR(point.Distance(c.point), 0.0, 1e-9);
            // Mapping uv through the patch must give the same point, so the two outputs cannot
            // disagree.
            EXPECT_NEAR(Trivex(2 * uv.x, 2 * uv.y, 0).Distance(c.point), 0.0, 1e-9);
            EXPECT_NEAR(distance, 0.0, 1e-9);
        }
    }
}

TEST(CartEdge, BezierTextKeepsEveryDigit)
{
    // The values are hard to print: 0.1 and 1/3 need 17 significant digits to survive as text, and
    // 1e-300 and 1e22 need an exponent.
    const CartEdge edge(ZTools::CubicBezCurve(Trivex(0.1, -1.0 / 3.0, 1e-300), Trivex(2.0 / 3.0, 12345.678901234567, 0),
                                              Trivex(-7, 1e22, 3.141592653589793), Trivex(1, 2, 3), false));
    std::ostringstream out;
    edge.Write(out);
    const std::string text = out.str();
    EXPECT_EQ(text.substr(0, 14), "CART_EDGE BEZ\n");
    // Starts after the 14 characters of the heading line, newline included.
    EXPECT_EQ(text.substr(14, 25), "      0.10000000000000001");  // a blank and 24 columns
    std::istringstream in(text);
    ZTools::FileIterator lines(in);
    CartEdge back;
    back.Read(lines);
    ASSERT_TRUE(back.isBezier);
    // Compared without a tolerance, since reading back 17 digits restores the same double.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(back.bezier.controlPoints[k], edge.bezier.controlPoints[k]) << k;
}

TEST(CartEdge, SplineTextRoundTrip)
{
    const CartEdge edge(BSpline3D({Trivex(0, 0, 0), Trivex(1, 0.3, 0), Trivex(2, 0, 0.1)}, false));
    std::ostringstream out;
    edge.Write(out);
    EXPECT_EQ(out.str().substr(0, 15), "CART_EDGE BSPL\n");
    std::istringstream in(out.str());
    ZTools::FileIterator lines(in);
    // Starts out as the other kind of edge, so Read has to switch it by the keyword on the heading
    // line.
    CartEdge back(ZTools::CubicBezCurve{});
    back.Read(lines);
    EXPECT_FALSE(back.isBezier);
    EXPECT_EQ(back.spline.Evaluate(0.7), edge.spline.Evaluate(0.7));
}

TEST(CartEdge, ReadingStopsOnBadInput)
{
    // The mesher's streams open their plot file in the working directory when
    // first used.
    const ScratchDirectory scratch;
    struct BadCase { const char* name; const char* text; };
    const BadCase cases[] = {
        {"wrong keyword", "CART_EDGES BEZ\n1 2 3\n1 2 3\n1 2 3\n1 2 3\n"},
        {"short control point line", "CART_EDGE BEZ\n1 2 3\n1 2\n1 2 3\n1 2 3\n"},
        {"not a number", "CART_EDGE BEZ\n1 2 3\n1 2 x\n1 2 3\n1 2 3\n"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.text);
        ZTools::FileIterator lines(in);
        // The corner (9, 9, 9) marks the old contents and appears in none of the texts.
        CartEdge edge(ZTools::CubicBezCurve(Trivex(9, 9, 9), Trivex(), Trivex(), Trivex(), false));
        ::testing::internal::CaptureStderr();
        EXPECT_THROW(edge.Read(lines), ZTools::FileIterator::NumValuesExc);
        const std::string messages = ::testing::internal::GetCapturedStderr();
        // The message is printed for a wrong keyword only; a bad control point line is reported by
        // the exception alone.
        EXPECT_EQ(messages.find("error reading CART_EDGE") != std::string::npos,
                  std::string(c.name) == "wrong keyword");
        // In the last two cases the first control point reads without trouble before a later line
        // fails. Finding the old corner shows that Read stores nothing in the edge until all of
        // its lines have been read.
        EXPECT_EQ(edge.bezier.controlPoints[0], Trivex(9, 9, 9));
    }
}

} // namespace
