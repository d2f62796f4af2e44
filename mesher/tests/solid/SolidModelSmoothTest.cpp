/*
 * Checks how a SolidModel turns its facets into smooth geometry: splines along the edge curves and
 * cubic Bezier patches over the faces. Small models built by hand go through FitFeatureCurves,
 * whose table of splines, keyed by edge curve id, is then handed to FitFacePatches; whole meshes
 * go through FitSmoothGeometry in one call. The splines and patches of the two separate steps land
 * in the caller's tables, while the span parameters t0 and t1 are written into the model's own
 * edge curves. Facets have to be added before single-span curves, which look up existing edges,
 * and face groups are set before patches are fitted. The last test compares two runs bit by bit,
 * with and without the edge curve fits of the rebuild.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

using Msh3D::SolidModel;
using Msh3D::TopoRecon;
using ZTools::BSpline3D;
using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

// The bit of CubicBezSurf::flags read by these tests: expected set on a sliver's patch and clear
// on those of well-shaped triangles.
constexpr int SmoothTestCurvedTriangleFlag = 64;

Trivex SmoothTestPosition(const SolidModel& model, int vertex)
{
    return model.vertices.Get(vertex).position;
}

// An edge curve over a chain of vertices 1, 2, ... at the given positions (closed when first equals last id).
SolidModel::EdgeCurveData& SmoothTestChain(SolidModel& model, int id, const List<Trivex>& points, bool closed)
{
    const int n = points.Count();
    for (int i = 0; i < n; ++i)
        model.vertices.Set(i + 1, SolidModel::VertexData{points[i], 1});
    SolidModel::EdgeCurveData curve;
    curve.id = id;
    // A closed chain has one span more than an open one over the same points, because its last
    // span leads back to vertex 1. Six points give six spans when closed and five when open.
    const int spans = closed ? n : n - 1;
    for (int i = 0; i < spans; ++i) {
        SolidModel::EdgeSegData span;
        span.vertex0 = i + 1;
        // The modulo only matters for the closing span: with n = 6 and i = 5 it gives 6 % 6 + 1 =
        // 1. In an open chain i stops at n - 2, so the result is simply i + 2.
        span.vertex1 = (i + 1) % n + 1;
        span.edgeId = model.EdgeId(span.vertex0, span.vertex1);
        curve.spans.Append(span);
    }
    // Index -1 is the last span. For a closed ring of six this gives vStart = vEnd = 1,
    // vAfterStart = 2 and vBeforeEnd = 6, so the ends coincide but their neighbours differ.
    curve.vStart = curve.spans[0].vertex0;
    curve.vAfterStart = curve.spans[0].vertex1;
    curve.vEnd = curve.spans[-1].vertex1;
    curve.vBeforeEnd = curve.spans[-1].vertex0;
    model.edgeCurves.Set(id, curve);
    return model.edgeCurves.Get(id);
}

// A single-span edge curve over the existing edge of the vertex pair.
void SmoothTestSingleSpan(SolidModel& model, int id, int from, int to)
{
    SolidModel::EdgeCurveData curve;
    curve.id = id;
    SolidModel::EdgeSegData span;
    // With a single span each end is the other's neighbour, so the vertex before the end is the
    // start and the vertex after the start is the end.
    span.vertex0 = curve.vStart = curve.vBeforeEnd = from;
    span.vertex1 = curve.vEnd = curve.vAfterStart = to;
    // The edge is looked up by its vertex pair, so the facet or patch that owns it must already be
    // in the model.
    span.edgeId = model.FindEdgeId(from, to);
    curve.spans.Append(span);
    model.edgeCurves.Set(id, curve);
}

// Positions along x at the running sums of the span lengths.
List<Trivex> SmoothTestSpansAlongX(const List<double>& lengths)
{
    // The origin comes first, so n lengths give n + 1 points: {1, 2.5} becomes x = 0, 1, 3.5.
    List<Trivex> points{Trivex()};
    double x = 0.0;
    for (double length : lengths) {
        x += length;
        points.Append(Trivex(x, 0.0, 0.0));
    }
    return points;
}

// Every face's patch passes through its loop vertices at their (u, v) points.
void SmoothTestExpectFaceCorners(const SolidModel& model)
{
    for (const auto entry : model.faceGeometry) {
        const Msh3D::TrimmedFace& face = entry.value;
        // vertexIds and paramPoints run in parallel: entry i of one belongs to entry i of the
        // other.
        for (int i = 0; i < face.vertexIds.Count(); ++i) {
            const ZTools::Vec2D& uv = face.paramPoints[i];
            EXPECT_NEAR(face.surface.Evaluate(uv.x, uv.y).Distance(SmoothTestPosition(model, face.vertexIds[i])),
                        0.0, 1e-12)
                << "face " << entry.key << " vertex " << face.vertexIds[i];
        }
    }
}

// Largest distance of a patch's control points from the plane through p with unit normal n.
double SmoothTestPlaneDeviation(const CubicBezSurf& patch, const Trivex& p, const Trivex& n)
{
    // A Bezier patch lies in the convex hull of its control points, so their largest distance from
    // a plane also bounds that of the surface between them. The normal must have unit length, or
    // the result is scaled; p may be any point of the plane.
    double largest = 0.0;
    for (const Trivex& c : patch.controlPoints)
        largest = std::max(largest, std::fabs((c - p).Dot(n)));
    return largest;
}

// Unit normal of a face's first three loop vertices.
Trivex SmoothTestFacetNormal(const SolidModel& model, int face)
{
    // The sign follows the loop order by the right-hand rule. Callers compare it with patch
    // normals through a dot product near +1, so a reversed loop would fail there.
    const List<int> loop = model.FaceVertices(face);
    const Trivex a = SmoothTestPosition(model, loop[0]);
    return (SmoothTestPosition(model, loop[1]) - a).Cross(SmoothTestPosition(model, loop[2]) - a).Normalized();
}

// The patch's corners at the face's vertices, in loop order.
void SmoothTestExpectCorners(const SolidModel& model, int face, const CubicBezSurf& patch)
{
    const List<int> loop = model.FaceVertices(face);
    // The parameter convention of a patch: loop vertex 0 sits at (u, v) = (0, 1), vertex 1 at (0,
    // 0) and vertex 2 at (1, 0). The weights of the three vertices are therefore v, 1 - u - v and
    // u.
    const double corners[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(patch.Evaluate(corners[k][0], corners[k][1]), SmoothTestPosition(model, loop[k]))
            << "face " << face << " corner " << k;
    }
}

TEST(SolidModelSmooth, FeatureCurveResampling)
{
    struct Case {
        const char* name;
        List<double> lengths;
        int fitPoints;
    };
    // The expected counts follow from a step equal to the shortest span that is not tiny, with
    // each span cut into length / step pieces, rounded. For {1, 2.5} the step is 1, giving 1 + 3
    // pieces and 5 points. For {1, 0.007, 1} it is 0.007, and 1 / 0.007 = 142.9 rounds to 143. A
    // tiny span adds no point: {1, 1, 0.004, 1} has five vertices but only 4 fit points.
    const Case cases[] = {
        {"tiny third span", {1, 1, 0.004, 1}, 4},
        {"tiny second span", {1, 0.004, 1, 1}, 4},
        {"tiny last span", {1, 1, 0.004}, 3},
        {"0.007 is not tiny", {1, 0.007, 1}, 288},  // 143 + 1 + 143 steps of 0.007
        {"one point per span", {1, 1}, 3},
        {"halves round up", {1, 2.5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        const List<Trivex> points = SmoothTestSpansAlongX(c.lengths);
        SmoothTestChain(model, 7, points, false);
        Dict<int, BSpline3D> curves;
        model.FitFeatureCurves(curves);
        ASSERT_EQ(curves.Count(), 1);
        const BSpline3D& curve = curves.Get(7);
        // A spline through k points has k - 1 segments, hence the added one.
        EXPECT_EQ(curve.segmentCount + 1, c.fitPoints);
        EXPECT_NEAR(curve.Evaluate(0.0).Distance(points[0]), 0.0, 1e-9);
        // Dropping a tiny span must not move the end. For {1, 1, 0.004} the vertices are at x = 0,
        // 1, 2 and 2.004, and the curve with three fit points still has to finish at 2.004, not at
        // 2.
        EXPECT_NEAR(curve.Evaluate(1.0).Distance(points[-1]), 0.0, 1e-9);
        // Every span vertex sits at its parameter on the curve.
        const List<SolidModel::EdgeSegData>& spans = model.edgeCurves.Get(7).spans;
        EXPECT_NEAR(spans[0].t0, 0.0, 1e-9);
        EXPECT_NEAR(spans[-1].t1, 1.0, 1e-9);
        for (const SolidModel::EdgeSegData& span : spans) {
            // Equality is allowed because the two ends of a tiny span may share a parameter; only
            // a parameter running backwards fails.
            EXPECT_LE(span.t0, span.t1);
            EXPECT_NEAR(curve.Evaluate(span.t1).Distance(SmoothTestPosition(model, span.vertex1)), 0.0, 1e-6);
        }
        // The stored curve is not replaced.
        EXPECT_FALSE(model.edgeCurves.Get(7).curve);
    }
}

TEST(SolidModelSmooth, SingleSpanFollowsTheFaceSideInEitherDirection)
{
    // One triangle over a bulging patch: its side 1 -> 2 is curved.
    const Trivex p1(0, 0, 0), p2(1, 0, 0), p3(0, 1, 0);
    // The normals at vertices 1 and 2 lean away from each other along x, so the side between them
    // has to rise above the straight line joining them.
    const CubicBezSurf patch(p1, p2, p3, Trivex(-1, 0, 2).Normalized(), Trivex(1, 0, 2).Normalized(), Trivex(0, 0, 1));
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        SolidModel model(0);
        model.AddTriangleFace(1, 1, 0, -1, {1, 2, 3}, patch);
        const int from = reversed ? 2 : 1;
        const int to = reversed ? 1 : 2;
        SmoothTestSingleSpan(model, 1, from, to);
        // This reference is taken before the fit and read after it, so the checks on t0 and t1 see
        // what the fit wrote into the model's stored curve.
        const SolidModel::EdgeCurveData& data = model.edgeCurves.Get(1);

        Dict<int, BSpline3D> curves;
        model.FitFeatureCurves(curves);
        const BSpline3D& curve = curves.Get(1);
        // A lone span over a face side is sampled more finely than spans of a chain, where two
        // equal spans give just one segment each. One segment per span would lose the bulge.
        EXPECT_EQ(curve.segmentCount, 3);
        EXPECT_NEAR(curve.Evaluate(0.0).Distance(SmoothTestPosition(model, from)), 0.0, 1e-9);
        EXPECT_NEAR(curve.Evaluate(1.0).Distance(SmoothTestPosition(model, to)), 0.0, 1e-9);
        // The side is picked by its end positions and runs from the first to the second, so the
        // comparison holds for both directions of the curve.
        const ZTools::CubicBezCurve side = patch.EdgeCurveBetween(SmoothTestPosition(model, from),
                                                                  SmoothTestPosition(model, to));
        double t = 0.0;
        // Equal parameters need not mean equal points on the spline and the patch side, so the
        // spline is searched for the point nearest the side's middle, and t receives its
        // parameter.
        curve.ClosestPoint(side.Evaluate(0.5), t, false, 1e-7);
        EXPECT_NEAR(curve.Evaluate(t).Distance(side.Evaluate(0.5)), 0.0, 2e-3);
        // Makes sure the side is really curved; with a flat one, a spline that merely followed the
        // chord would pass the distance check as well.
        EXPECT_GT(side.Evaluate(0.5).z, 0.05);
        EXPECT_NEAR(data.spans[0].t0, 0.0, 1e-9);
        EXPECT_NEAR(data.spans[0].t1, 1.0, 1e-9);
    }
}

TEST(SolidModelSmooth, ClosedCurveKeepsItsEndParameters)
{
    SolidModel model(0);
    List<Trivex> ring;
    // Six points 60 degrees apart on the unit circle. The first is not repeated at the end, since
    // the chain helper adds the closing span itself.
    for (int i = 0; i < 6; ++i) {
        const double angle = i * 3.14159265358979 / 3.0;
        ring.Append(Trivex(std::cos(angle), std::sin(angle), 0.0));
    }
    SmoothTestChain(model, 2, ring, true);
    Dict<int, BSpline3D> curves;
    model.FitFeatureCurves(curves);
    const List<SolidModel::EdgeSegData>& spans = model.edgeCurves.Get(2).spans;
    ASSERT_EQ(spans.Count(), 6);
    // Parameters 0 and 1 are the same point on a closed curve, so position alone cannot tell which
    // one belongs to vertex 1. The first span has to start at exactly 0 and the last to end at
    // exactly 1; swapping them would turn a span's range around.
    EXPECT_EQ(spans[0].t0, 0.0);
    EXPECT_EQ(spans[5].t1, 1.0);
    for (int i = 0; i + 1 < 6; ++i) {
        // Strict here, unlike in the resampling test, because all six chords have equal length and
        // none is tiny.
        EXPECT_LT(spans[i].t0, spans[i].t1);
        EXPECT_NEAR(spans[i].t1, spans[i + 1].t0, 1e-9);
    }
    const BSpline3D& curve = curves.Get(2);
    EXPECT_NEAR(curve.Evaluate(0.0).Distance(ring[0]), 0.0, 1e-9);
    EXPECT_NEAR(curve.Evaluate(1.0).Distance(ring[0]), 0.0, 1e-9);
}

TEST(SolidModelSmooth, FlatSquareGetsFlatPatches)
{
    // A tilted square of two triangles, its four sides on single-span curves.
    const Trivex origin(0.5, -0.25, 2.0);
    const Trivex a = Trivex(2, 1, 0).Normalized();
    const Trivex n = Trivex(1, -2, 3).Normalized();
    // a and n are perpendicular (2 - 2 + 0 = 0), so b has unit length and a x b = n. The loops 1,
    // 2, 3 and 1, 3, 4 therefore turn counter-clockwise about n, and the patch normals must be +n,
    // not -n.
    const Trivex b = n.Cross(a);
    SolidModel model(0);
    const Trivex p[4] = {origin, origin + a, origin + a + b, origin + b};
    model.AddFacet(1, 1, 0, -1, 1, 2, 3, p[0], p[1], p[2], false);
    model.AddFacet(2, 1, 0, -1, 1, 3, 4, p[0], p[2], p[3], false);
    // Curves 1 to 4 cover the sides 1-2, 2-3, 3-4 and 4-1, the last one through the modulo. The
    // diagonal 1-3 gets no curve, so it stays an inner edge of the group that both patches have to
    // cross smoothly.
    for (int i = 0; i < 4; ++i)
        SmoothTestSingleSpan(model, i + 1, i + 1, (i + 1) % 4 + 1);
    SolidModel::FaceGroupData group;
    group.id = 1;
    group.faces = {1, 2};
    model.faceGroups.Set(1, group);

    Dict<int, BSpline3D> curves;
    model.FitFeatureCurves(curves);
    EXPECT_EQ(curves.Count(), 4);
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(curves, patches);
    ASSERT_EQ(patches.Count(), 2);
    for (int face : {1, 2}) {
        SCOPED_TRACE(face);
        const CubicBezSurf& patch = patches.Get(face);
        EXPECT_LT(SmoothTestPlaneDeviation(patch, origin, n), 1e-12);
        SmoothTestExpectCorners(model, face, patch);
        const double corners[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
        for (const auto& uv : corners)
            EXPECT_NEAR(patch.Normal(uv[0], uv[1]).Normalized().Dot(n), 1.0, 1e-12);
        EXPECT_EQ(patch.flags & SmoothTestCurvedTriangleFlag, 0u);
    }
}

TEST(SolidModelSmooth, FoldedGroupGetsSectorNormalsAtInnerCurveVertices)
{
    // A roof of two strips of triangles in one face group; a curve runs along
    // the ridge r0 (1), r1 (2), r2 (3) between the left (4..6) and right (7..9) eaves.
    SolidModel model(0);
    Trivex points[10];
    for (int i = 0; i < 3; ++i) {
        points[1 + i] = Trivex(i, 0, 0);
        points[4 + i] = Trivex(i, -1, -0.5);
        points[7 + i] = Trivex(i, 1, -0.5);
    }
    // Both strips are wound so that their normals point up: (0, -1, 2) on the left and (0, 1, 2)
    // on the right, before scaling. Their unit normals have a dot product of 0.6, a clear fold
    // within a single group.
    const int triangles[8][3] = {{4, 5, 2}, {4, 2, 1}, {5, 6, 3}, {5, 3, 2},
                                 {1, 2, 8}, {1, 8, 7}, {2, 3, 9}, {2, 9, 8}};
    SolidModel::FaceGroupData group;
    group.id = 5;
    for (int f = 0; f < 8; ++f) {
        const int* t = triangles[f];
        model.AddFacet(f + 1, 1, 0, -1, t[0], t[1], t[2], points[t[0]], points[t[1]], points[t[2]], false);
        group.faces.Append(f + 1);
    }
    model.faceGroups.Set(5, group);
    SolidModel::EdgeCurveData ridge;
    ridge.id = 1;
    for (int i = 1; i <= 2; ++i) {
        SolidModel::EdgeSegData span;
        span.vertex0 = i;
        span.vertex1 = i + 1;
        span.edgeId = model.FindEdgeId(i, i + 1);
        ridge.spans.Append(span);
    }
    // Vertex 2 is the only inner vertex of this two-span curve, so it is the neighbour of both
    // ends.
    ridge.vStart = 1;
    ridge.vAfterStart = ridge.vBeforeEnd = 2;
    ridge.vEnd = 3;
    model.edgeCurves.Set(1, ridge);

    Dict<int, BSpline3D> curves;
    model.FitFeatureCurves(curves);
    Dict<int, CubicBezSurf> patches;
    model.FitFacePatches(curves, patches);
    ASSERT_EQ(patches.Count(), 8);
    // At the inner ridge vertex every face's patch has the normal of its own strip.
    const double corners[3][2] = {{0.0, 1.0}, {0.0, 0.0}, {1.0, 0.0}};
    for (int face = 1; face <= 8; ++face) {
        const List<int> loop = model.FaceVertices(face);
        for (int k = 0; k < 3; ++k) {
            // Faces 3 and 6 do not touch vertex 2 and are passed over; the other six are split by
            // the ridge into three on either side.
            if (loop[k] != 2)
                continue;
            SCOPED_TRACE(face);
            const Trivex normal = patches.Get(face).Normal(corners[k][0], corners[k][1]).Normalized();
            // One normal averaged over both strips would point along z and give only 2 / sqrt(5) =
            // 0.894 here, so this fails unless each side of the ridge keeps its own.
            EXPECT_NEAR(normal.Dot(SmoothTestFacetNormal(model, face)), 1.0, 1e-9);
        }
    }
    // The faces around the ridge's end vertices share one normal there: the patches bulge.
    EXPECT_GT(SmoothTestPlaneDeviation(patches.Get(2), points[1], SmoothTestFacetNormal(model, 2)), 1e-3);
}

TEST(SolidModelSmooth, SliverFaceGetsTheCurvedTrianglePatch)
{
    struct Case {
        const char* name;
        Trivex third;
        bool curvedTriangle;
    };
    // Both triangles stand on a base of length 1; only the height differs, 0.8 against 0.01.
    const Case cases[] = {
        {"regular triangle", {0.5, 0.8, 0}, false},
        {"sliver", {0.5, 0.01, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        model.AddFacet(3, 1, 0, -1, 1, 2, 3, Trivex(0, 0, 0), Trivex(1, 0, 0), c.third, false);
        SolidModel::FaceGroupData group;
        group.id = 1;
        group.faces = {3};
        model.faceGroups.Set(1, group);
        Dict<int, CubicBezSurf> patches;
        // With no splines at all, none of the sides follows a curve, and the face must still
        // receive a patch.
        model.FitFacePatches(Dict<int, BSpline3D>(), patches);
        ASSERT_TRUE(patches.Contains(3));
        const CubicBezSurf& patch = patches.Get(3);
        EXPECT_EQ((patch.flags & SmoothTestCurvedTriangleFlag) != 0, c.curvedTriangle);
        SmoothTestExpectCorners(model, 3, patch);
        EXPECT_LT(SmoothTestPlaneDeviation(patch, Trivex(), Trivex(0, 0, 1)), 1e-12);
    }
}

TEST(SolidModelSmooth, CubePatchesStayFlat)
{
    SolidModel model(0);
    Msh3D::Testing::CubeMesh().AddTo(model);
    model.FitSmoothGeometry();
    EXPECT_TRUE(Msh3D::Testing::CheckSolidModel(model));
    // Each side of the cube is one group of two triangles. The 12 triangles have 36 / 2 = 18
    // edges, of which the 6 diagonals inside the groups carry no curve, leaving 12.
    EXPECT_EQ(model.faceGroups.Count(), 6);
    EXPECT_EQ(model.edgeCurves.Count(), 12);
    ASSERT_EQ(model.faceGeometry.Count(), 12);
    for (const auto entry : model.faceGeometry) {
        SCOPED_TRACE(entry.key);
        const List<int> loop = model.FaceVertices(entry.key);
        EXPECT_LT(SmoothTestPlaneDeviation(entry.value.surface, SmoothTestPosition(model, loop[0]),
                                           SmoothTestFacetNormal(model, entry.key)),
                  1e-9);
    }
    SmoothTestExpectFaceCorners(model);
}

TEST(SolidModelSmooth, CylinderSidePatchesFollowTheCylinder)
{
    SolidModel model(0);
    const int n = 12;
    Msh3D::Testing::CylinderMesh(n).AddTo(model);
    model.FitSmoothGeometry();
    EXPECT_TRUE(Msh3D::Testing::CheckSolidModel(model));
    // For n = 12 these are 48 faces: 24 on the side, counted again below, and 24 on the two caps.
    ASSERT_EQ(model.faceGeometry.Count(), 4 * n);
    SmoothTestExpectFaceCorners(model);
    // The rims are closed curves whose spans run from parameter 0 to 1.
    int closedCurves = 0;
    for (const auto entry : model.edgeCurves) {
        const SolidModel::EdgeCurveData& curve = entry.value;
        if (curve.vStart != curve.vEnd)
            continue;
        ++closedCurves;
        EXPECT_EQ(curve.spans[0].t0, 0.0);
        EXPECT_EQ(curve.spans[-1].t1, 1.0);
    }
    EXPECT_EQ(closedCurves, 2);

    double patchError = 0.0;
    double facetError = 0.0;
    double rimPatchError = 0.0;
    double rimChordError = 0.0;
    int sideFaces = 0;
    for (const auto entry : model.faceGeometry) {
        SCOPED_TRACE(entry.key);
        const CubicBezSurf& patch = entry.value.surface;
        const List<int> loop = model.FaceVertices(entry.key);
        const Trivex p0 = SmoothTestPosition(model, loop[0]);
        const Trivex p1 = SmoothTestPosition(model, loop[1]);
        const Trivex p2 = SmoothTestPosition(model, loop[2]);
        const Trivex normal = SmoothTestFacetNormal(model, entry.key);
        // The axis runs along z, so cap normals have |z| = 1 and side normals have z = 0. The
        // absolute value takes in the cap that faces down.
        if (std::fabs(normal.z) > 0.5) {
            // Caps stay in their planes; their rim sides follow the ring curves.
            EXPECT_LT(SmoothTestPlaneDeviation(patch, p0, normal), 1e-9);
            for (int k = 0; k < 3; ++k) {
                const Trivex a = SmoothTestPosition(model, loop[k]);
                const Trivex b = SmoothTestPosition(model, loop[(k + 1) % 3]);
                // The radius is 1, so an end closer than 0.5 to the axis is not a rim vertex, and
                // the side is an inner edge of the cap that has no arc to follow.
                if (std::hypot(a.x, a.y) < 0.5 || std::hypot(b.x, b.y) < 0.5)
                    continue;
                const Trivex middle = patch.EdgeCurve(k).Evaluate(0.5);
                // The middle of the straight chord is the yardstick for the curved side. A chord
                // over 30 degrees has its middle at cos 15 = 0.966 from the axis, an error of
                // 0.034.
                const Trivex chord = (a + b) * 0.5;
                rimPatchError += std::fabs(std::hypot(middle.x, middle.y) - 1.0);
                rimChordError += std::fabs(std::hypot(chord.x, chord.y) - 1.0);
            }
            continue;
        }
        ++sideFaces;
        // Steps of 0.25 from 0.125 give six samples per face: three for u = 0.125, two for 0.375
        // and one for 0.625. These values are exact in binary, so pairs adding up to 1 are
        // reliably left out and no sample falls on a side of the triangle.
        for (double u = 0.125; u < 1.0; u += 0.25) {
            for (double v = 0.125; u + v < 1.0; v += 0.25) {
                const double w = 1.0 - u - v;
                const Trivex onPatch = patch.Evaluate(u, v);
                // The flat facet at the same parameters, weighted by the corner convention of
                // SmoothTestExpectCorners. Other weights would compare the patch with a different
                // place on the facet.
                const Trivex onFacet = p0 * v + p1 * w + p2 * u;
                patchError += std::fabs(std::hypot(onPatch.x, onPatch.y) - 1.0);
                facetError += std::fabs(std::hypot(onFacet.x, onFacet.y) - 1.0);
            }
        }
    }
    EXPECT_EQ(sideFaces, 2 * n);
    // The bound is relative and on sums: over all side faces together, the patches may keep at
    // most a tenth of the flat facets' distance from the cylinder.
    EXPECT_LT(patchError, 0.1 * facetError);
    EXPECT_GT(rimChordError, 0.0);
    EXPECT_LT(rimPatchError, 0.1 * rimChordError);
}

// The same bits, so that a model built without the first rebuild's fits is
// the model built with them, not merely one close to it.
bool SmoothTestSameBits(const Trivex& a, const Trivex& b)
{
    // Stricter than comparing values: 0.0 and -0.0 differ here, while a NaN equals another with
    // the same bits.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The smooth geometry without the rebuild's edge-curve fits: the patches and
// the spans' parameters are those of the fitted run to the bit (they come
// from the feature curves alone), the curves stay unfitted, and the next
// rebuild fits them as it fits the other run's.
TEST(SolidModelSmooth, UnfittedRebuildLeavesThePatchesAsTheyWere)
{
    struct ModelCase {
        const char* name;
        Msh3D::Testing::FacetMesh mesh;
    };
    const ModelCase cases[] = {{"cube", Msh3D::Testing::CubeMesh()},
                               {"cylinder", Msh3D::Testing::CylinderMesh(12)}};
    for (const ModelCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both models are filled from the same mesh, so faces and edge curves can be matched by id
        // below.
        SolidModel fitted(0);
        SolidModel unfitted(0);
        c.mesh.AddTo(fitted);
        c.mesh.AddTo(unfitted);
        fitted.FitSmoothGeometry();
        unfitted.FitSmoothGeometry(SolidModel::EdgeCurveFits::Unfitted);

        ASSERT_EQ(unfitted.faceGeometry.Count(), fitted.faceGeometry.Count());
        for (const auto entry : fitted.faceGeometry) {
            SCOPED_TRACE(entry.key);
            const CubicBezSurf& mine = unfitted.faceGeometry.Get(entry.key).surface;
            EXPECT_EQ(mine.flags, entry.value.surface.flags);
            // A cubic Bezier triangle has 4 * 5 / 2 = 10 control points.
            for (int i = 0; i < 10; ++i)
                EXPECT_TRUE(SmoothTestSameBits(mine.controlPoints[i], entry.value.surface.controlPoints[i]));
        }
        ASSERT_EQ(unfitted.edgeCurves.Count(), fitted.edgeCurves.Count());
        for (const auto entry : fitted.edgeCurves) {
            const SolidModel::EdgeCurveData& mine = unfitted.edgeCurves.Get(entry.key);
            // FitSmoothGeometry by default leaves a fitted spline stored on each edge curve,
            // whereas FitFeatureCurves on its own leaves the stored curve empty.
            EXPECT_TRUE(entry.value.curve);
            EXPECT_FALSE(mine.curve);
            // The counts must agree before the loop indexes both lists; an ASSERT ends the test at
            // once, where an EXPECT would run on into missing entries.
            ASSERT_EQ(mine.spans.Count(), entry.value.spans.Count());
            for (int i = 0; i < mine.spans.Count(); ++i) {
                EXPECT_EQ(std::memcmp(&mine.spans[i].t0, &entry.value.spans[i].t0, sizeof(double)), 0);
                EXPECT_EQ(std::memcmp(&mine.spans[i].t1, &entry.value.spans[i].t1, sizeof(double)), 0);
            }
        }

        // Both models go through the same rebuild, after which the curve that was empty in one
        // must match the other's down to the last bit.
        fitted.RebuildTopology();
        unfitted.RebuildTopology();
        ASSERT_EQ(unfitted.edgeCurves.Count(), fitted.edgeCurves.Count());
        for (const auto entry : fitted.edgeCurves) {
            const SolidModel::EdgeCurveData& mine = unfitted.edgeCurves.Get(entry.key);
            // Checked with ASSERT because the control points are read through both pointers next.
            ASSERT_TRUE(mine.curve);
            ASSERT_TRUE(entry.value.curve);
            const List<Trivex>& points = entry.value.curve->controlPoints;
            ASSERT_EQ(mine.curve->controlPoints.Count(), points.Count());
            for (int i = 0; i < points.Count(); ++i)
                EXPECT_TRUE(SmoothTestSameBits(mine.curve->controlPoints[i], points[i]));
        }
    }
}

} // namespace
