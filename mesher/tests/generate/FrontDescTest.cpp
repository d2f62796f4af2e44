#include "mesher/generate/FrontDesc.h"
#include "mesher/generate/NotchDesc.h"

#include "mesher/tests/generate/FrontDescFixtures.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

using Msh3D::FrontDesc;
using Msh3D::NotchDesc;
using Msh3D::SolidModel;
using ZTools::FrontGeomSegment;
using ZTools::List;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kFdQuarter = std::numbers::pi / 2.0;

using FdArcFront = T::ArcFront;

void FdExpectNear(const Trivex& actual, const Trivex& expected, double tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

Trivex FdColumn(const std::array<double, 9>& m, int c)
{
    return {m[c], m[3 + c], m[6 + c]};
}

} // namespace

// The quarter circle as two Bezier arcs: points, lengths, parameter round trips and frames.
TEST(FrontDescQueries, QuarterCircleGeometry) {
    FdArcFront arc(2, kFdQuarter, false);
    FrontDesc front(0.25, false, arc.chains, &arc.geometry, arc.model, false);
    ASSERT_EQ(front.segs.Count(), 2);
    EXPECT_NEAR(front.totalLength, kFdQuarter, 1e-3);
    EXPECT_NEAR(front.Length(0.0, 1.0), front.totalLength, 1e-12);
    EXPECT_DOUBLE_EQ(front.segs[-1].endParam, 1.0);
    EXPECT_DOUBLE_EQ(front.segs[0].endParam, front.segs[1].startParam);

    const double ts[] = {0.0, 0.1, 0.37, 0.5, 0.64, 0.9, 1.0};
    for (double t : ts) {
        SCOPED_TRACE(t);
        EXPECT_NEAR(front.Point(t).Length(), 1.0, 1e-4);
        EXPECT_NEAR(front.ParamOf(front.Point(t)), t, 1e-9);
        EXPECT_NEAR(front.Length(0.0, t) + front.Length(t, 1.0), front.totalLength, 1e-12);
        EXPECT_NEAR(front.Length(0.0, t), t * front.totalLength, 1e-12);

        const std::array<double, 9> frame = front.Frame(t, 0);
        const Trivex d = FdColumn(frame, 0), b = FdColumn(frame, 1), tangent = FdColumn(frame, 2);
        EXPECT_NEAR(d.Length(), 1.0, 1e-12);
        EXPECT_NEAR(b.Length(), 1.0, 1e-12);
        EXPECT_NEAR(tangent.Length(), 1.0, 1e-12);
        EXPECT_NEAR(d.Dot(b), 0.0, 1e-12);
        EXPECT_NEAR(d.Dot(tangent), 0.0, 1e-12);
        FdExpectNear(d.Cross(b), tangent, 1e-12);  // right-handed
        const std::array<double, 9> rows = front.FrameRows(t, 0);
        FdExpectNear({rows[0], rows[1], rows[2]}, d, 0.0);

        // The tangent of the circle at angle a is (-sin a, cos a, 0).
        const double angle = std::atan2(front.Point(t).y, front.Point(t).x);
        FdExpectNear(front.Tangent(t), {-std::sin(angle), std::cos(angle), 0.0}, 1e-3);

        const Trivex q(0.3, -0.2, 0.7);
        FdExpectNear(front.ToLocal(t, 0, front.ToGlobal(t, 0, q)), q, 1e-12);
    }
    EXPECT_NEAR(front.Length(0.2, 0.3) + front.Length(0.3, 0.8), front.Length(0.2, 0.8), 1e-12);
    // Within one segment the length is the segment's length times the parameter span.
    EXPECT_NEAR(front.Length(0.1, 0.3), front.SegmentsLength(0, 0) * (0.3 - 0.1) / 0.5, 1e-9);

    EXPECT_EQ(front.ParamOf(Trivex(10.0, 10.0, 0.0)), -1.0);
    EXPECT_EQ(front.NotchAngle(0.3), 0.0);
    Trivex towardsCentre;
    EXPECT_NEAR(front.Curvature(0.3, 0, towardsCentre), 1.0, 1e-2);
    EXPECT_NEAR(towardsCentre.Length(), 1.0, 1e-12);
    EXPECT_GT(towardsCentre.Dot(-front.Point(0.3)), 0.99);
}

// Which segment a side picks near joints and past the ends of open and closed fronts.
TEST(FrontDescQueries, SegmentLookupAtJointsAndEnds) {
    FdArcFront open(2, kFdQuarter, false);
    FrontDesc openFront(0.25, false, open.chains, &open.geometry, open.model, false);
    FdArcFront ring(4, 2.0 * std::numbers::pi, true);
    FrontDesc closedFront(0.25, true, ring.chains, &ring.geometry, ring.model, false);
    ASSERT_EQ(closedFront.segs.Count(), 4);

    struct Case { const char* name; bool closed; double t; int side; int segment; };
    const Case cases[] = {
        {"inside", false, 0.3, 1, 0},
        {"start, side 1", false, 0.0, 1, -1},
        {"joint, side 1", false, 0.5005, 1, 0},
        {"joint, side 2", false, 0.4995, 2, 1},
        {"open end, side 2", false, 1.0, 2, 1},
        {"closed end, side 2", true, 1.0, 2, 0},
        {"below the front", false, -0.5, 0, 0},
        {"above the front", true, 1.5, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrontDesc& front = c.closed ? closedFront : openFront;
        EXPECT_EQ(front.SegmentAt(c.t, c.side), c.segment);
    }
    EXPECT_EQ(closedFront.LocalParam(-1, 0.0), 1.0);
    // Side 1 at the start of a closed front evaluates the end of the last segment.
    FdExpectNear(closedFront.Tangent(0.0, 1), closedFront.Tangent(1.0, 0), 1e-12);
    // Side 2 at the end of a closed front evaluates the start of the first segment.
    FdExpectNear(closedFront.Tangent(1.0, 2), closedFront.Tangent(0.0, 0), 1e-12);
    FdExpectNear(closedFront.RingPoint(1.0, 2, 0.3), closedFront.RingPoint(0, 0.0, 0.3), 1e-12);
    // Joint queries at an open end use the last segment alone.
    FdExpectNear(openFront.Tangent(1.0, 3), openFront.Tangent(1.0, 0), 1e-12);
    FdExpectNear(openFront.Direction(1.0, 3), Trivex(0.0, 0.0, 1.0), 1e-12);
}

// Near a joint the frame is averaged over both segments only when their start faces are of one kind.
TEST(FrontDescQueries, FrameBlendsAtJointsOfEqualKind) {
    FdArcFront arc(2, kFdQuarter, false);
    FrontDesc front(0.25, false, arc.chains, &arc.geometry, arc.model, false);
    const Trivex endOfFirst = FdColumn(front.Frame(0, 0.999, 0), 2);
    const Trivex startOfSecond = FdColumn(front.Frame(1, 0.001, 0), 2);
    FdExpectNear(endOfFirst, startOfSecond, 1e-15);
    FdExpectNear(endOfFirst, T::CirclePoint(std::numbers::pi / 4.0 + kFdQuarter), 1e-3);

    front.segs[1].surfs[0].kind = 1;
    const Trivex ownEnd = FdColumn(front.Frame(0, 0.999, 0), 2);
    FdExpectNear(ownEnd, front.segs[0].geom.curve.Tangent(0.999).Normalized(), 1e-15);
    // Open ends never blend.
    FdExpectNear(FdColumn(front.Frame(0, 0.0, 0), 2), front.segs[0].geom.curve.Tangent(0.0).Normalized(), 1e-15);
}

// Radii are linear along a segment; SetRadius moves the nearer end and its neighbour's touching end.
TEST(FrontDescQueries, RadiusAlongTheFront) {
    FdArcFront ring(4, 2.0 * std::numbers::pi, true);
    FrontDesc front(0.25, true, ring.chains, &ring.geometry, ring.model, false);
    EXPECT_DOUBLE_EQ(front.Radius(0.6), 0.25);
    EXPECT_NEAR(front.SetRadius(0.01, 0.5), 0.04, 1e-12);
    EXPECT_EQ(front.segs[0].radiusStart, 0.5);
    EXPECT_EQ(front.segs[3].radiusEnd, 0.5);  // across the start of the closed front
    EXPECT_NEAR(front.Radius(0.125), 0.375, 1e-12);
    front.SetRadius(0.2, 1.0);
    EXPECT_EQ(front.segs[0].radiusEnd, 1.0);
    EXPECT_EQ(front.segs[1].radiusStart, 1.0);
}

// The dump: a segment count line, then per segment eight point lines, a parameter line and the vertices.
TEST(FrontDescQueries, WriteDump) {
    FdArcFront arc(2, kFdQuarter, false);
    FrontDesc front(0.25, false, arc.chains, &arc.geometry, arc.model, false);
    std::ostringstream out;
    front.Write(out);
    std::istringstream in(out.str());
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "2");
    for (int i = 0; i < 8; ++i) {
        std::getline(in, line);
        EXPECT_EQ(line.size(), 75u) << line;
    }
    std::getline(in, line);
    // Fields of 24 characters behind one blank, 17 significant digits: the values read back exactly.
    EXPECT_EQ(line.size(), 100u);
    EXPECT_EQ(line.substr(0, 25), std::string(24, ' ') + "0");
    std::istringstream values(line);
    double start = -1.0, end = -1.0, radiusStart = -1.0, radiusEnd = -1.0;
    values >> start >> end >> radiusStart >> radiusEnd;
    EXPECT_EQ(start, 0.0);
    EXPECT_EQ(end, front.segs[0].endParam);
    EXPECT_EQ(radiusStart, 0.25);
    EXPECT_EQ(radiusEnd, 0.25);
    std::getline(in, line);
    EXPECT_EQ(line, "1 2");
}

// Closed fronts start after the first run of start faces without a region.
TEST(FrontDescBuild, ClosedFrontStartsAfterTheRegionlessRun) {
    struct Case { const char* name; std::vector<int> regions; int firstSegment; double offset; };
    const Case cases[] = {
        {"run inside", {5, -1, -1, -1, 2, 3}, 2, 4.0 / 12.0},
        {"run across the start", {-1, -1, 4, 4, 4, -1}, 0, 0.0},
        {"all with regions", {1, 1, 2, 2, 3, 3}, 0, 0.0},
        {"none with regions", {-1, -1, -1, -1, -1, -1}, 0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(200);
        std::vector<int> ids;
        std::vector<Trivex> points;
        std::vector<ZTools::UPair<int>> faceRegions;
        List<int> chain;
        for (int i = 0; i <= 6; ++i) {
            ids.push_back(i % 6 + 1);
            points.push_back(T::CirclePoint(i * std::numbers::pi / 3.0));
            chain.Append(i % 6 + 1);
        }
        for (int r : c.regions)
            faceRegions.push_back(r >= 0 ? ZTools::UPair<int>{r, r} : ZTools::UPair<int>{-1, 0});
        T::AddFrontFaces(model, ids, points, faceRegions);
        FrontDesc front(0.1, true, List<List<int>>{chain}, nullptr, model, false);
        ASSERT_EQ(front.segs.Count(), 6);
        EXPECT_EQ(front.segs[0].startVertex, c.firstSegment + 1);
        EXPECT_NEAR(front.paramOffset, c.offset, 1e-15);
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ(front.segs[k].surfs[0].regionSecond, c.regions[(c.firstSegment + k) % 6]);
        // Without face geometry each edge gets its chord.
        FdExpectNear(front.Point(0.5 / 6.0), 0.5 * (points[c.firstSegment] + points[c.firstSegment + 1]), 1e-12);
    }
}

// A chain pair that is no model edge adds no segment; the others still do.
TEST(FrontDescBuild, ChainPairWithoutEdgeIsSkipped) {
    FdArcFront arc(2, kFdQuarter, false);
    List<int> chain = arc.chains[0];
    chain.Append(99);
    FrontDesc front(0.25, false, List<List<int>>{chain}, nullptr, arc.model, false);
    ASSERT_EQ(front.segs.Count(), 2);
    EXPECT_EQ(front.segs[1].endVertex, 3);
    EXPECT_FALSE(front.hasGeometry);
}

// An edge with one flat face: start entry and direction read off the face.
TEST(FrontDescBuild, SingleFaceEdgeWithoutGeometry) {
    for (bool flagged : {false, true}) {
        SCOPED_TRACE(flagged ? "flagged faces" : "region faces");
        SolidModel model(10);
        model.AddFace(1, 1, T::FlatLoopFace(1, {1, 2, 3}, {{0, 0}, {1, 0}, {0, 1}}, -1, 0));
        FrontDesc front(0.1, false, List<List<int>>{{1, 2}}, nullptr, model, flagged);
        ASSERT_EQ(front.segs.Count(), 1);
        const FrontDesc::SurfData& start = front.segs[0].surfs[0];
        EXPECT_EQ(start.face, 1);
        EXPECT_EQ(start.kind, flagged ? 2 : 0);
        EXPECT_EQ(start.regionFirst, -1);
        EXPECT_EQ(start.regionSecond, -1);
        EXPECT_EQ(front.segs[0].surfs.Count(), 1);
        // The in-face direction points into the triangle; the crack extends away from it.
        for (const Trivex& v : start.inFace.controlPoints)
            FdExpectNear(v, Trivex(0.0, 1.0, 0.0), 1e-6);
        FdExpectNear(front.Direction(0.5, 0), Trivex(0.0, -1.0, 0.0), 1e-6);
        FdExpectNear(front.Point(0.25), Trivex(0.25, 0.0, 0.0), 1e-12);
        EXPECT_EQ(front.Region(0.5, 0), -1);
        EXPECT_EQ(front.FaceRegions(0.5, 0).Count(), 1);
        EXPECT_EQ(front.FaceRegions(0.5, 0)[0], (ZTools::Pair<int, int>{1, -1}));
    }
}

// The walk around an edge with three faces: from the start face in the edge's
// order back to it, each face's regions seen in the direction of the walk.
TEST(FrontDescBuild, WalkAroundAnEdgeWithThreeFaces) {
    for (bool flagged : {false, true}) {
        SCOPED_TRACE(flagged ? "flagged faces" : "region faces");
        SolidModel model(20);
        const Trivex positions[] = {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, 0, 1}, {0.5, -1, 0}};
        const int ids[] = {1, 2, 10, 11, 12};
        for (int i = 0; i < 5; ++i)
            model.vertices.Set(ids[i], SolidModel::VertexData{positions[i], 0});
        model.AddFaceTopology(1, 1, -1, 0, List<int>{1, 2, 10});
        model.AddFaceTopology(2, 1 | 2, 0, 1, List<int>{1, 2, 11});
        model.AddFaceTopology(3, 1, -1, 1, List<int>{2, 1, 12});
        FrontDesc front(0.1, false, List<List<int>>{{1, 2}}, nullptr, model, flagged);
        ASSERT_EQ(front.segs.Count(), 1);
        const List<FrontDesc::SurfData>& surfs = front.segs[0].surfs;
        ASSERT_EQ(surfs.Count(), 3);
        // The start face bounds nothing on its leading side and runs against the edge.
        EXPECT_EQ(surfs[0].face, -3);
        EXPECT_EQ(surfs[0].kind, flagged ? 2 : 1);
        EXPECT_EQ(surfs[0].regionFirst, -1);
        EXPECT_EQ(surfs[0].regionSecond, 1);
        EXPECT_EQ(surfs[1].face, 2);
        EXPECT_EQ(surfs[1].kind, 3);
        EXPECT_EQ(surfs[1].regionFirst, 0);
        EXPECT_EQ(surfs[1].regionSecond, 1);
        EXPECT_EQ(surfs[2].face, 1);
        EXPECT_EQ(surfs[2].regionFirst, -1);
        EXPECT_EQ(surfs[2].regionSecond, 0);
        EXPECT_EQ(front.FaceCount(0.5, 0), 3);
        EXPECT_EQ(front.Region(0.5, 0), 1);
        EXPECT_EQ(front.FaceRegion(0.5, 0, -1), -1);
        const List<ZTools::Pair<int, int>> regions = front.FaceRegions(0.5, 0);
        ASSERT_EQ(regions.Count(), 3);
        EXPECT_EQ(regions[0], (ZTools::Pair<int, int>{1, 0}));
        EXPECT_EQ(regions[1], (ZTools::Pair<int, int>{2, -1}));
        EXPECT_EQ(regions[2], (ZTools::Pair<int, int>{0, -1}));
        EXPECT_FALSE(front.StartKindIsZero(0.5));
    }
}

// Straight segments are blended towards their neighbours except across corners;
// a curved segment after a corner does not hide the corners that follow.
TEST(FrontDescBuild, SmoothDirectionsKeepsCorners) {
    SolidModel model(200);
    std::vector<Trivex> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}};
    T::AddFrontFaces(model, {1, 2, 3, 4, 5}, points, {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}});
    List<FrontGeomSegment> pieces;
    for (int i = 0; i < 4; ++i) {
        const Trivex a = points[i], b = points[i + 1];
        const Trivex bulge = i == 1 ? Trivex(0.0, 0.2, 0.0) : Trivex();
        const Trivex through[4] = {a, a + (b - a) / 3.0 + bulge, a + 2.0 * (b - a) / 3.0 + bulge, b};
        pieces.Append(T::SegmentGeometry(through, Trivex(0, 1, 0)));
    }
    const List<List<FrontGeomSegment>> geometry{pieces};
    FrontDesc front(0.1, false, List<List<int>>{{1, 2, 3, 4, 5}}, &geometry, model, false);
    ASSERT_EQ(front.segs.Count(), 4);
    // Every segment's in-face direction turns from (0, 1, 0) at its start to (0, 0, 1) at its end.
    const Trivex y(0, 1, 0), z(0, 0, 1);
    for (FrontDesc::SegData& seg : front.segs)
        seg.surfs[0].inFace = ZTools::CubicBezCurve(y, y, z, z, false);
    const ZTools::CubicBezCurve curved = front.segs[1].surfs[0].inFace;

    front.SmoothDirections(List<int>{0, 2});
    const auto inFace = [&front](int seg, double u) { return front.segs[seg].surfs[0].inFace.Evaluate(u); };
    // Segment 0 is cut off by the corner at its end: a straight blend of its own values.
    FdExpectNear(inFace(0, 0.0), y, 1e-6);
    FdExpectNear(inFace(0, 1.0), z, 1e-6);
    FdExpectNear(inFace(0, 0.5), 0.5 * (y + z), 1e-6);
    // The curved segment is left as it was.
    for (int k = 0; k < 4; ++k)
        FdExpectNear(front.segs[1].surfs[0].inFace.controlPoints[k], curved.controlPoints[k], 0.0);
    // Segment 2 ends at the second corner: it keeps its own end value.
    FdExpectNear(inFace(2, 1.0), z, 1e-6);
    // Segment 3 starts after that corner and ends open.
    FdExpectNear(inFace(3, 0.0), y, 1e-6);
    FdExpectNear(inFace(3, 1.0), z, 1e-6);

    // Without corners the joint between 2 and 3 is smoothed to the unit mean.
    for (FrontDesc::SegData& seg : front.segs)
        seg.surfs[0].inFace = ZTools::CubicBezCurve(y, y, z, z, false);
    front.SmoothDirections(List<int>());
    FdExpectNear(inFace(2, 1.0), (y + z).Normalized(), 1e-6);
    FdExpectNear(inFace(3, 0.0), (y + z).Normalized(), 1e-6);

    // A front of curved segments only is left as it was.
    FdArcFront arc(2, kFdQuarter, false);
    FrontDesc curvedFront(0.25, false, arc.chains, &arc.geometry, arc.model, false);
    for (FrontDesc::SegData& seg : curvedFront.segs)
        seg.surfs[0].inFace = ZTools::CubicBezCurve(y, y, z, z, false);
    curvedFront.SmoothDirections(List<int>());
    for (const FrontDesc::SegData& seg : curvedFront.segs)
        FdExpectNear(seg.surfs[0].inFace.controlPoints[1], y, 0.0);
}

// Ring points on a straight front: in the normal plane at the template radius.
TEST(FrontDescRings, RingPointsOnAStraightFront) {
    SolidModel model(200);
    std::vector<Trivex> points = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
    T::AddFrontFaces(model, {1, 2, 3}, points, {{-1, 0}, {-1, 0}});
    List<FrontGeomSegment> pieces;
    for (int i = 0; i < 2; ++i) {
        const Trivex a = points[i], b = points[i + 1];
        const Trivex through[4] = {a, a + (b - a) / 3.0, a + 2.0 * (b - a) / 3.0, b};
        pieces.Append(T::SegmentGeometry(through, Trivex(0, 1, 0)));
    }
    const List<List<FrontGeomSegment>> geometry{pieces};
    FrontDesc front(0.2, false, List<List<int>>{{1, 2, 3}}, &geometry, model, false);

    const Trivex d(0, 1, 0), b(0, 0, 1);  // T x D with T = +x
    struct Case { double t; double angle; };
    const Case cases[] = {{0.25, 0.0}, {0.25, std::numbers::pi / 2.0}, {0.7, 2.0}, {0.5, -1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SCOPED_TRACE(c.angle);
        const Trivex expected = front.Point(c.t) + 0.2 * (std::cos(c.angle) * d + std::sin(c.angle) * b);
        FdExpectNear(front.RingPoint(c.t, 0, c.angle), expected, 1e-12);
        FdExpectNear(front.RingPointInNormalPlane(c.t, 0, c.angle), expected, 1e-12);
        const int seg = front.SegmentAt(c.t);
        FdExpectNear(front.RingPoint(seg, front.LocalParam(seg, c.t), c.angle), expected, 1e-12);
    }
    // A curve running beside the front crosses the normal plane beside the front point.
    const Trivex crossing = front.CurveCrossing(0.3, 0, [](double t) { return Trivex(2.0 * t, 0.5, 0.1); });
    FdExpectNear(crossing, Trivex(0.6, 0.5, 0.1), 1e-12);
}

// Spherical angles in the local frame, and back.
TEST(FrontDescRings, AnglesInTheLocalFrame) {
    // A straight front along x with D = y: the frame is exact.
    SolidModel model(200);
    std::vector<Trivex> points = {{0, 0, 0}, {1, 0, 0}};
    T::AddFrontFaces(model, {1, 2}, points, {{-1, 0}});
    const Trivex through[4] = {{0, 0, 0}, {1.0 / 3.0, 0, 0}, {2.0 / 3.0, 0, 0}, {1, 0, 0}};
    const List<List<FrontGeomSegment>> straight{List<FrontGeomSegment>{T::SegmentGeometry(through, {0, 1, 0})}};
    FrontDesc line(0.2, false, List<List<int>>{{1, 2}}, &straight, model, false);
    struct Case { const char* name; Trivex v; double theta; double phi; };
    const Case cases[] = {
        {"D", {0, 1, 0}, std::numbers::pi / 2.0, 0.0},
        {"B", {0, 0, 3}, std::numbers::pi / 2.0, std::numbers::pi / 2.0},
        {"-T", {-1, 0, 0}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double theta = -1.0, phi = -1.0;
        EXPECT_NEAR(line.AnglesOf(0.4, 0, c.v, theta, phi), c.phi, 1e-15);
        EXPECT_NEAR(theta, c.theta, 1e-15);
        EXPECT_NEAR(phi, c.phi, 1e-15);
    }

    FdArcFront arc(2, kFdQuarter, false);
    FrontDesc front(0.25, false, arc.chains, &arc.geometry, arc.model, false);
    const double t = 0.3;
    const Trivex d = FdColumn(front.Frame(t, 0), 0), tangent = FdColumn(front.Frame(t, 0), 2);
    double theta = 0.0, phi = 0.0;
    const Trivex v = front.DirectionFromAngles(t, 0, 0.7, -2.0);
    front.AnglesOfUnit(t, 0, v, theta, phi);
    EXPECT_NEAR(theta, 0.7, 1e-12);
    EXPECT_NEAR(phi, -2.0, 1e-12);
    // The ring point at angle 0 lies along D at the radius, in the plane normal to the front.
    const Trivex ring = front.RingPoint(t, 0, 0.0) - front.Point(t);
    FdExpectNear(ring, 0.25 * d, 1e-12);
    EXPECT_NEAR((front.RingPointInNormalPlane(t, 0, 1.0) - front.Point(t)).Dot(tangent), 0.0, 1e-9);
}

// At a joint whose two start faces share an edge, the offset point moves along that edge.
TEST(FrontDescRings, EdgeOffsetPointFollowsTheSharedEdge) {
    SolidModel model(200);
    model.vertices.Set(1, SolidModel::VertexData{{0, 0, 0}, 0});
    model.vertices.Set(2, SolidModel::VertexData{{1, 0, 0}, 0});
    model.vertices.Set(3, SolidModel::VertexData{{2, 0, 0}, 0});
    model.vertices.Set(5, SolidModel::VertexData{{1, 2, 0}, 0});
    model.AddFaceTopology(10, 1, -1, 0, List<int>{1, 2, 5});
    model.AddFaceTopology(11, 1, -1, 0, List<int>{2, 3, 5});
    FrontDesc front(0.3, false, List<List<int>>{{1, 2, 3}}, nullptr, model, false);
    ASSERT_EQ(front.segs.Count(), 2);
    FdExpectNear(front.EdgeOffsetPoint(0.5, model), Trivex(1.0, 0.3, 0.0), 1e-12);
    // The open end has no next segment: no edge is shared, the point stays on the front.
    const Trivex end = front.EdgeOffsetPoint(1.0, model);
    EXPECT_TRUE(std::isfinite(end.x) && std::isfinite(end.y) && std::isfinite(end.z));
}

// A notch description is a front description with the root radius along it,
// and is copied and destroyed whole through a front description pointer.
TEST(NotchDesc, RootRadiusAlongTheFront) {
    FdArcFront arc(2, kFdQuarter, false);
    std::unique_ptr<FrontDesc> owned =
        std::make_unique<NotchDesc>(0.05, 0.25, false, arc.chains, &arc.geometry, arc.model);
    auto& notch = dynamic_cast<NotchDesc&>(*owned);
    EXPECT_TRUE(notch.isNotch);
    EXPECT_FALSE(notch.useFlaggedFaces);
    ASSERT_EQ(notch.notchSegs.Count(), notch.segs.Count());
    for (double t : {0.0, 0.3, 0.5, 1.0})
        EXPECT_EQ(notch.NotchRadius(t), 0.05);
    EXPECT_EQ(notch.Radius(0.4), 0.25);

    notch.notchSegs[1].rootRadiusEnd = 0.15;
    const std::unique_ptr<FrontDesc> copy = owned->Clone();
    owned.reset();
    auto* copied = dynamic_cast<NotchDesc*>(copy.get());
    ASSERT_NE(copied, nullptr);
    EXPECT_NEAR(copied->NotchRadius(0.75), 0.1, 1e-12);
    EXPECT_EQ(copied->segs.Count(), 2);
}
