#include "mesher/insert/IntersectModels.h"

#include "base/tests/TestFiles.h"
#include "mesher/intersect/IntsctEdgeTopo.h"

#include "mesher/tests/insert/IntersectModelsFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using Msh3D::CoincidentVertices;
using Msh3D::CrackInsertRecord;
using Msh3D::Flaw;
using Msh3D::IntersectModels;
using Msh3D::IntersectionCurve;
using Msh3D::SolidModel;
using Msh3D::SurfacePatch;
using Msh3D::TrimmedFace;
using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
using namespace Msh3D::Testing;

namespace {

double ImtPolygonAreaXY(const SolidModel& model, const List<int>& loop)
{
    double area = 0.0;
    for (int i = 0; i < loop.Count(); ++i) {
        const Trivex& a = model.vertices.Get(loop[i]).position;
        const Trivex& b = model.vertices.Get(loop[(i + 1) % loop.Count()]).position;
        area += a.x * b.y - b.x * a.y;
    }
    return std::fabs(area) / 2.0;
}

// Twice the vector area of a face loop in space, and whether it visits a vertex twice.
struct ImtLoopShape {
    Trivex area2;
    bool repeats = false;
};

ImtLoopShape ImtShapeOf(const SolidModel& model, const List<int>& loop)
{
    ImtLoopShape shape;
    for (int i = 0; i < loop.Count(); ++i) {
        const Trivex& a = model.vertices.Get(loop[i]).position;
        const Trivex& b = model.vertices.Get(loop[(i + 1) % loop.Count()]).position;
        shape.area2 = shape.area2 + a.Cross(b);
        for (int j = i + 1; j < loop.Count(); ++j)
            shape.repeats = shape.repeats || loop[i] == loop[j];
    }
    return shape;
}

// Number of edges that exactly `times` faces of the given kind bits use.
int ImtEdgesUsed(const Dict<int, int>& uses, int times)
{
    int count = 0;
    for (const auto entry : uses)
        count += entry.value == times ? 1 : 0;
    return count;
}

// Number of uses of every edge by faces of the given kind bits.
Dict<int, int> ImtEdgeUses(const SolidModel& model, int kind)
{
    Dict<int, int> uses;
    for (const auto entry : model.faces) {
        if (entry.value.flags != kind)
            continue;
        for (int edge : entry.value.edgeLoop) {
            const int id = std::abs(edge);
            uses.Set(id, (uses.Find(id) ? *uses.Find(id) : 0) + 1);
        }
    }
    return uses;
}

std::vector<int> ImtVec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// A hexagonal penny of radius 0.2 in the box's middle plane z = 0.5: centre
// 101, front 102..107.
Flaw ImtPennyFlaw()
{
    List<Trivex> points {{0.5, 0.5, 0.5}};
    List<List<int>> facets;
    for (int i = 0; i < 6; ++i) {
        const double a = i * M_PI / 3.0;
        points.Append({0.5 + 0.2 * std::cos(a), 0.5 + 0.2 * std::sin(a), 0.5});
        facets.Append(List<int> {0, 1 + i, 1 + (i + 1) % 6});
    }
    Flaw flaw = ImtFlaw(points, facets);
    flaw.Fronts.Set(0, List<int> {102, 103, 104, 105, 106, 107, 102});
    return flaw;
}

} // namespace

TEST(IntersectModels, MergeStartPoints)
{
    // Two points at one place: the one with the far smaller tolerance gives
    // its edge words; comparable tolerances OR them; points apart stay.
    struct Row { double ra, rb; int flagsA, flagsB; int count; };
    const Row rows[] = {
        {1.0, 0.0005, 0x02, 0x04, 1},
        {1.0, 0.002, 0x03, 0x05, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rb);
        SurfacePatch::StartPoints points;
        points.AppendDefault();
        points[0].tolerance = row.ra;
        points[0].flagsA = 0x01;
        points[0].flagsB = 0x01;
        points.AppendDefault();
        points[1].tolerance = row.rb;
        points[1].flagsA = 0x02;
        points[1].flagsB = 0x04;
        points[1].onOverlap = true;
        points.AppendDefault();
        points[2].point = {5, 0, 0};
        points[2].tolerance = 1.0;
        IntersectModels::MergeStartPoints(points);
        ASSERT_EQ(points.Count(), 2);
        EXPECT_EQ(int(points[0].flagsA), row.flagsA);
        EXPECT_EQ(int(points[0].flagsB), row.flagsB);
        EXPECT_TRUE(points[0].onOverlap);
    }
}

// The two searches find one crossing of a body edge with a flaw edge at two
// places far apart against the points' tolerance where the edges run nearly
// parallel; within the coincidence tolerance they are one point. Points on
// other edges, or farther apart, stay.
TEST(IntersectModels, MergeStartPointsJoinsCopiesOfOneEdgeCrossing)
{
    struct Row { const char* name; double x; int flagsA, flagsB; int count; };
    const Row rows[] = {
        {"copy of the crossing", 1e-5, 0x02, 0x04, 1},
        {"copy beyond the coincidence tolerance", 1e-3, 0x02, 0x04, 2},
        {"another flaw edge", 1e-5, 0x02, 0x01, 2},
        {"another body edge", 1e-5, 0x04, 0x04, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SurfacePatch::StartPoints points;
        points.AppendDefault();
        points[0].tolerance = 1e-9;
        points[0].flagsA = 0x02;
        points[0].flagsB = 0x04;
        points.AppendDefault();
        points[1].point = {row.x, 0, 0};
        points[1].tolerance = 1e-9;
        points[1].flagsA = row.flagsA;
        points[1].flagsB = row.flagsB;
        IntersectModels::MergeStartPoints(points, 1e-4);
        EXPECT_EQ(points.Count(), row.count);
        EXPECT_EQ(points[0].point, Trivex(0, 0, 0));
    }
    // Without a coincidence tolerance only the points' own tolerances count.
    SurfacePatch::StartPoints points;
    points.AppendDefault();
    points[0].tolerance = 1e-9;
    points[0].flagsA = 0x02;
    points[0].flagsB = 0x04;
    points.Append(points[0]);
    points[1].point = {1e-5, 0, 0};
    IntersectModels::MergeStartPoints(points);
    EXPECT_EQ(points.Count(), 2);
}

// One body triangle crossed from side to side by a flaw triangle: one curve on
// both surfaces, and both faces are cut in two, the first piece keeping the
// face id, the second taking the next id; the body pieces cover the face.
TEST(IntersectModels, CurveAcrossAFaceTrimsItInTwo)
{
    SolidModel body(0);
    const Trivex p[3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
    body.AddTriangleFace(1, 1, -1, 0, List<int> {1, 2, 3}, ImtFlatPatch(p[0], p[1], p[2]));
    const Flaw flaw = ImtFlaw({{0.25, -1, -1}, {0.25, 2, -1}, {0.25, 0.5, 2}}, {{0, 1, 2}});

    IntersectModels intersect;
    intersect.bodyModel = &body;
    intersect.nextFaceId = 500;
    CoincidentVertices registry;
    IntersectModels::PatchTable bodyPatches;
    bodyPatches.Set(1, body.faceGeometry.Get(1).surface);
    IntersectModels::VertexTable vertexTable;
    registry.tolerance = intersect.BuildFlawModel(flaw, -1.0, vertexTable, bodyPatches);
    for (int i = 0; i < 3; ++i)
        registry.AddVertex(1 + i, p[i], 1, 0);
    for (const auto entry : flaw.Vertices)
        registry.AddVertex(entry.key, entry.value, 2, 0);
    registry.nextId = 200;
    IntersectModels::PatchTable flawPatches;
    flawPatches.Set(100, flaw.Patches.Get(100));
    intersect.IntersectSurfaces(false, flaw, bodyPatches, flawPatches, registry);
    ASSERT_EQ(intersect.curves.Count(), 1);
    const IntersectionCurve& curve = intersect.curves.Get(0);
    EXPECT_EQ(curve.patchA, 1);
    EXPECT_EQ(curve.patchB, 100);
    for (double t : {0.0, 0.3, 0.7, 1.0}) {
        const Trivex q = curve.curve.Evaluate(t);
        EXPECT_NEAR(q.z, 0.0, 1e-9);
        EXPECT_NEAR(q.x, 0.25, 1e-9);
    }
    EXPECT_EQ(ImtVec(intersect.faceCurves.Get(1)), std::vector<int> {0});
    EXPECT_EQ(ImtVec(intersect.faceCurves.Get(100)), std::vector<int> {0});

    SolidModel cut(0);
    Dict<int, bool> trimmed;
    CrackInsertRecord record;
    intersect.AssembleCutModel(trimmed, flaw, registry, cut, record);
    ASSERT_TRUE(cut.faces.Contains(1));
    ASSERT_TRUE(cut.faces.Contains(500));
    EXPECT_TRUE(trimmed.Contains(1));
    EXPECT_TRUE(trimmed.Contains(100));
    const double area = ImtPolygonAreaXY(cut, cut.FaceVertices(1)) + ImtPolygonAreaXY(cut, cut.FaceVertices(500));
    EXPECT_NEAR(area, 0.5, 1e-9);
    // The cut's new vertices lie on both surfaces.
    const Trivex& start = registry.vertices.Get(intersect.curves.Get(0).startId).position;
    const Trivex& end = registry.vertices.Get(intersect.curves.Get(0).endId).position;
    for (const Trivex& q : {start, end}) {
        EXPECT_NEAR(q.z, 0.0, 1e-9);
        EXPECT_NEAR(q.x, 0.25, 1e-9);
    }
    // On the flaw face the curve runs between two points inside it: the face
    // is cut in two along bridges from its corners to the curve's ends, the
    // second piece taking the next id. Each piece visits its vertices once
    // and keeps the face's turn.
    int flawPieces = 0;
    for (const auto entry : cut.faces)
        if (entry.value.flags == IntersectModels::kOpenFlawKind)
            ++flawPieces;
    EXPECT_EQ(flawPieces, 2);
    ASSERT_TRUE(cut.faces.Contains(100));
    ASSERT_TRUE(cut.faces.Contains(501));
    EXPECT_EQ(cut.FaceVertices(100).Count() + cut.FaceVertices(501).Count(), 3 + 2 * 2 + 2);
    const int slitEnds[2] = {intersect.curves.Get(0).startId, intersect.curves.Get(0).endId};
    const int* corners = flaw.Facets.Get(100).corners;
    const Trivex& corner = flaw.Vertices.Get(corners[0]);
    const Trivex facetArea2 = (flaw.Vertices.Get(corners[1]) - corner).Cross(flaw.Vertices.Get(corners[2]) - corner);
    double areaX2 = 0.0;
    for (const int piece : {100, 501}) {
        SCOPED_TRACE(piece);
        const List<int> loop = cut.FaceVertices(piece);
        const ImtLoopShape shape = ImtShapeOf(cut, loop);
        EXPECT_FALSE(shape.repeats);
        EXPECT_GT(shape.area2.x * facetArea2.x, 0.0);
        areaX2 += shape.area2.x;
        for (const int end : slitEnds)
            EXPECT_NE(std::find(loop.begin(), loop.end(), end), loop.end()) << end;
    }
    EXPECT_NEAR(areaX2, facetArea2.x, 1e-9);
    // The two bridges and the curve itself, which now has a piece on either side.
    EXPECT_EQ(ImtEdgesUsed(ImtEdgeUses(cut, IntersectModels::kOpenFlawKind), 2), 3);
}

// Where the assembly merged a body vertex and a flaw vertex on one point, the
// faces no curve cut name the point by the id the trimmed faces use: the kept
// one stays (the face that held it went to the merged-away id before, so the
// point had two ids and the region pass leaked through the edges between
// them), the merged-away one is replaced, and a grouped vertex the assembly
// did not merge still goes to the other member of its group. A flaw facet
// that touches the surface only at such a point (a crack facet with one
// corner on a node of the body's face) takes the kept id too: with the old
// one its edges to the point opened into slits that both crack sides shared.
TEST(IntersectModels, UncutFacesNameAMergedPointByTheKeptId)
{
    SolidModel body(0);
    const Trivex p1 {0, 0, 0}, p2 {1, 0, 0}, p3 {0, 1, 0}, p4 {1, 1, 0};
    body.AddTriangleFace(1, 1, -1, 0, List<int> {1, 2, 7}, ImtFlatPatch(p1, p2, p3));
    body.AddTriangleFace(2, 1, -1, 0, List<int> {3, 2, 4}, ImtFlatPatch(p3, p2, p4));
    IntersectModels intersect;
    intersect.bodyModel = &body;
    intersect.flawModel = std::make_unique<SolidModel>(0);
    const Trivex q1 {0.5, 1, -1}, q2 {-0.5, 1, -1}, q3 {0, 1, -2};
    intersect.flawModel->AddTriangleFace(20, 0, -2, -2, List<int> {3, 11, 12}, ImtFlatPatch(p3, q1, q2));
    intersect.flawModel->AddTriangleFace(21, 0, -2, -2, List<int> {11, 13, 12}, ImtFlatPatch(q1, q3, q2));
    CoincidentVertices registry;
    registry.tolerance = 1e-6;
    registry.AddVertex(1, p1, 1, 0);
    registry.AddVertex(2, p2, 1, 0);
    registry.AddVertex(9, p2, 2, 0);
    registry.AddVertex(3, p3, 2, 0);
    registry.AddVertex(7, p3, 1, 0);
    registry.AddVertex(4, p4, 1, 0);
    ASSERT_EQ(ImtVec(registry.GroupMembers(7)).size(), 2u);
    ASSERT_EQ(registry.OtherGroupMember(7), 3);
    intersect.mergedVertices.Set(3, 7);
    intersect.keptVertices.Add(7);

    SolidModel cut(0);
    intersect.AddUncutFaces(Flaw(), Dict<int, int>(), Dict<int, bool>(), registry, cut);
    const struct { int face; std::vector<int> vertices; } rows[] = {
        {1, {1, 9, 7}}, {2, {7, 9, 4}}, {20, {7, 11, 12}}, {21, {11, 13, 12}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "face " << row.face);
        ASSERT_TRUE(cut.faces.Contains(row.face));
        EXPECT_EQ(ImtVec(cut.FaceVertices(row.face)), row.vertices);
    }
}

// An embedded penny crack: nothing is cut, the cut model holds the box and the
// crack, the box is closed, the crack's inner edges have two uses and its
// front one, and the crack lies in region 0 on both sides.
TEST(IntersectModels, EmbeddedPennyCrack)
{
    const Flaw flaw = ImtPennyFlaw();
    ImtRun run;
    const std::unique_ptr<SolidModel> cut = run.Run(flaw);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(run.intersect.curves.Count(), 0);
    EXPECT_EQ(cut->faces.Count(), 18);
    for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kBodyFaceKind))
        EXPECT_EQ(entry.value, 2) << "edge " << entry.key;
    for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kOpenFlawKind)) {
        const SolidModel::EdgeData& edge = cut->edges.Get(entry.key);
        const bool onFront = edge.vertex0 != 101 && edge.vertex1 != 101;
        EXPECT_EQ(entry.value, onFront ? 1 : 2) << "edge " << entry.key;
    }
    for (int face = 100; face < 106; ++face) {
        ASSERT_TRUE(cut->faces.Contains(face));
        EXPECT_EQ(cut->faces.Get(face).region0, 0);
        EXPECT_EQ(cut->faces.Get(face).region1, 0);
    }
    ASSERT_TRUE(run.record.fronts.Contains(0));
    EXPECT_EQ(run.record.fronts.Get(0).Count(), 6);
    EXPECT_EQ(ImtVec(run.record.fronts.Get(0)[0]), (std::vector<int> {102, 103}));
    EXPECT_TRUE(run.vertexTable.Contains(101));
    EXPECT_EQ(run.bodyPatches.Count(), 12);
    EXPECT_EQ(run.flawPatches.Count(), 6);
}

// Where a lopsided quadrilateral of the region's surface was split at its
// long sides' middles, the triangle beyond each such side keeps the middle as
// a fourth vertex. Such faces far from the flaw go into the cut model with
// that vertex on their side: the box stays closed and each keeps its area.
TEST(IntersectModels, UncutFacesKeepTheVerticesOfSplitNeighbours)
{
    const Flaw flaw = ImtPennyFlaw();
    ImtRun run;
    // The bottom edge 1-2 (faces 1 and 3) and the diagonal 1-3 of the bottom
    // (faces 1 and 2) each get a vertex at their middle.
    ASSERT_TRUE(run.box.model.SplitEdgeAt(1, 50, 2, {0.5, 0, 0}, 1));
    ASSERT_TRUE(run.box.model.SplitEdgeAt(1, 51, 3, {0.5, 0.5, 0}, 1));
    const std::unique_ptr<SolidModel> cut = run.Run(flaw);
    ASSERT_NE(cut, nullptr);
    for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kBodyFaceKind))
        EXPECT_EQ(entry.value, 2) << "edge " << entry.key;
    const struct { int face; std::vector<int> vertices; double area; } rows[] = {
        {1, {1, 51, 3, 2, 50}, 0.5}, {2, {1, 4, 3, 51}, 0.5}, {3, {1, 50, 2, 6}, 0.0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "face " << row.face);
        ASSERT_TRUE(cut->faces.Contains(row.face));
        EXPECT_EQ(ImtVec(cut->FaceVertices(row.face)), row.vertices);
        EXPECT_EQ(cut->faceGeometry.Get(row.face).vertexIds.Count(), static_cast<int>(row.vertices.size()));
        if (row.area > 0.0) {
            EXPECT_NEAR(ImtPolygonAreaXY(*cut, cut->FaceVertices(row.face)), row.area, 1e-12);
        }
    }
}

// The driver's two error paths end with their errors and no model.
TEST(IntersectModels, ErrorPaths)
{
    // The mesher's streams open their plot file in the working directory when
    // first used.
    const ScratchDirectory scratch;
    {
        SCOPED_TRACE("flaw outside the body");
        const Flaw flaw = ImtFlaw({{3, 3, 3}, {3.2, 3, 3}, {3, 3.2, 3}}, {{0, 1, 2}});
        ImtRun run;
        EXPECT_THROW(run.Run(flaw), IntersectModels::FlawNotInside);
    }
    {
        // Two strips through the top face, each cut along a chain that ends
        // inside one body face: one face, two chains.
        SCOPED_TRACE("intersection that cannot close");
        List<Trivex> points;
        List<List<int>> facets;
        for (int s = 0; s < 2; ++s) {
            const double x = 0.7 + 0.1 * s;
            const int b = 4 * s;
            points.Append({x, 0.1, 1.2});
            points.Append({x, 0.1, 0.8});
            points.Append({x, 0.3, 0.8});
            points.Append({x, 0.3, 1.2});
            facets.Append(List<int> {b, b + 1, b + 2});
            facets.Append(List<int> {b, b + 2, b + 3});
        }
        const Flaw flaw = ImtFlaw(points, facets);
        ImtRun run;
        EXPECT_THROW(run.Run(flaw), IntersectModels::WatertightLeak);
    }
    {
        // A crack through the top face, whose triangle 9 carries a fourth
        // vertex on its side 5-6: its cut is refused by the face's name
        // rather than left out of the cut model as a hole.
        SCOPED_TRACE("cut face that is not a triangle");
        Flaw flaw = ImtFlaw({{0.3, 0.2, 1.4}, {0.3, 0.2, 0.6}, {0.3, 0.8, 0.6}, {0.3, 0.8, 1.4}},
                            {{0, 1, 2}, {0, 2, 3}});
        flaw.Fronts.Set(0, List<int> {101, 102, 103, 104});
        ImtRun run;
        ASSERT_TRUE(run.box.model.SplitEdgeAt(5, 50, 6, {0.5, 0, 1}, 1));
        try {
            run.Run(flaw);
            ADD_FAILURE() << "the cut of face 9 was not refused";
        } catch (const IntersectModels::WatertightLeak& leak) {
            EXPECT_EQ(leak.face, 9);
            EXPECT_STREQ(leak.cause, "cannot be trimmed: the face's loop is not a triangle of three vertices");
            EXPECT_EQ(leak.low, Trivex(0, 0, 1));
            EXPECT_EQ(leak.high, Trivex(1, 1, 1));
        }
    }
}

// A surface crack through the top face: the curve lies on both surfaces, the
// top face's pieces still cover it, the body stays closed and the front chains
// that cross the top face run through their new vertices there.
TEST(IntersectModels, SurfaceCrackThroughTheTopFace)
{
    const Flaw base = ImtFlaw({{0.3, 0.2, 1.4}, {0.3, 0.2, 0.6}, {0.3, 0.8, 0.6}, {0.3, 0.8, 1.4}},
                              {{0, 1, 2}, {0, 2, 3}});
    Flaw flaw = base;
    flaw.Fronts.Set(0, List<int> {101, 102, 103, 104});
    ImtRun run;
    const std::unique_ptr<SolidModel> cut = run.Run(flaw);
    ASSERT_NE(cut, nullptr);
    ASSERT_GT(run.intersect.curves.Count(), 0);
    for (const auto entry : run.intersect.curves) {
        const IntersectionCurve& curve = entry.value;
        if (curve.kind != 1)
            continue;
        for (int id : {curve.startId, curve.endId}) {
            const Trivex& q = run.registry.vertices.Get(id).position;
            EXPECT_NEAR(q.z, 1.0, 1e-9);
            EXPECT_NEAR(q.x, 0.3, 1e-9);
        }
    }
    double topArea = 0.0;
    for (const auto entry : cut->faces) {
        if (entry.value.flags != IntersectModels::kBodyFaceKind)
            continue;
        const List<int> loop = cut->FaceVertices(entry.key);
        bool top = true;
        for (int v : loop)
            top = top && std::fabs(cut->vertices.Get(v).position.z - 1.0) < 1e-12;
        if (top)
            topArea += ImtPolygonAreaXY(*cut, loop);
        // The top face is cut by the crack, the bottom one is not: only the
        // pieces of a cut face are marked trimmed.
        bool bottom = true;
        for (int v : loop)
            bottom = bottom && std::fabs(cut->vertices.Get(v).position.z) < 1e-12;
        if (top || bottom) {
            EXPECT_EQ(cut->faceGeometry.Get(entry.key).trimmed, top) << "face " << entry.key;
        }
    }
    EXPECT_NEAR(topArea, 1.0, 1e-9);
    for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kBodyFaceKind))
        EXPECT_EQ(entry.value, 2) << "edge " << entry.key;
    ASSERT_TRUE(run.record.fronts.Contains(0));
    const List<List<int>>& chains = run.record.fronts.Get(0);
    ASSERT_EQ(chains.Count(), 3);
    for (int k : {0, 2}) {
        SCOPED_TRACE(k);
        ASSERT_EQ(chains[k].Count(), 3);
        const Trivex& mid = run.registry.vertices.Get(chains[k][1]).position;
        EXPECT_NEAR(mid.z, 1.0, 1e-9);
        EXPECT_NEAR(mid.x, 0.3, 1e-9);
    }
    EXPECT_EQ(ImtVec(chains[1]), (std::vector<int> {102, 103}));
}

// A flaw patch laid onto a body face lies on it; a body face tilted by 40
// degrees against the flaw is not taken, one tilted by 30 degrees is.
TEST(IntersectModels, FlawPatchMappedOntoABodyFace)
{
    struct Row { double tiltDegrees; bool mapped; };
    for (const Row row : {Row {0.0, true}, Row {30.0, true}, Row {40.0, false}}) {
        SCOPED_TRACE(row.tiltDegrees);
        const double t = row.tiltDegrees * M_PI / 180.0;
        // The body face in a plane through the origin tilted about the x axis.
        const Trivex up(0.0, -std::sin(t), std::cos(t));
        const Trivex along(0.0, std::cos(t), std::sin(t));
        SolidModel body(0);
        const Trivex b0 = -2.0 * along - Trivex(2, 0, 0), b1 = Trivex(3, 0, 0) - 2.0 * along, b2 = 3.0 * along;
        body.AddTriangleFace(1, 1, -1, 0, List<int> {1, 2, 3}, ImtFlatPatch(b0, b1, b2));
        const Flaw flaw = ImtFlaw({{0, 0, 0.01}, {0.5, 0, 0.02}, {0, 0.5, 0.015}}, {{0, 1, 2}});
        IntersectModels intersect;
        intersect.bodyModel = &body;
        IntersectModels::PatchTable bodyPatches;
        bodyPatches.Set(1, body.faceGeometry.Get(1).surface);
        IntersectModels::PatchTable flawPatches;
        flawPatches.Set(100, flaw.Patches.Get(100));
        CoincidentVertices registry;
        registry.tolerance = 1e-6;
        for (const auto entry : flaw.Vertices)
            registry.AddVertex(entry.key, entry.value, 2, 0);
        intersect.MapFlawOntoBody(flaw, bodyPatches, flawPatches, registry);
        const CubicBezSurf& mapped = flawPatches.Get(100);
        for (double u : {0.0, 0.2, 0.5}) {
            for (double v : {0.0, 0.3}) {
                const Trivex q = mapped.Evaluate(u, v);
                const Trivex own = flaw.Patches.Get(100).Evaluate(u, v);
                const double off = row.mapped ? Dot(q, up) : Distance(q, own);
                EXPECT_NEAR(off, 0.0, 1e-9);
            }
        }
        if (row.mapped) {
            EXPECT_NEAR(Dot(registry.vertices.Get(101).position, up), 0.0, 1e-9);
        }
    }
}

// The merge tolerance is the smaller of a quarter percent of the flaw's
// smallest mean facet side and 0.75 % of the body's smallest mean face side;
// a flaw without facets gives 0. Vertices of kind 2 are marked unless they lie
// within 1 % of the template radius of a body patch; front vertices get bit 1
// when the flaw asks for it.
TEST(IntersectModels, FlawModelAndTolerance)
{
    ImtBox box;
    IntersectModels::VertexTable vertexTable;
    IntersectModels::PatchTable bodyPatches;
    for (int face : box.model.FaceIds())
        bodyPatches.Set(face, box.model.faceGeometry.Get(face).surface);
    {
        IntersectModels intersect;
        intersect.bodyModel = &box.model;
        EXPECT_EQ(intersect.BuildFlawModel(Flaw(), -1.0, vertexTable, bodyPatches), 0.0);
        EXPECT_EQ(intersect.flawModel->faces.Count(), 0);
    }
    Flaw flaw = ImtFlaw({{0.4, 0.4, 0.05}, {0.6, 0.4, 0.05}, {0.5, 0.6, 0.2}}, {{0, 1, 2}});
    flaw.VertexKinds.Set(101, 2);
    flaw.VertexKinds.Set(103, 2);
    flaw.Fronts.Set(0, List<int> {101, 102});
    flaw.MarkFrontVertices = true;
    const double sides = (0.2 + Distance(Trivex(0.6, 0.4, 0.05), Trivex(0.5, 0.6, 0.2))
                          + Distance(Trivex(0.5, 0.6, 0.2), Trivex(0.4, 0.4, 0.05))) / 3.0;
    struct Row { double radius; bool marked101, marked103; };
    // Vertex 101 lies 0.05 above the bottom face: 1 % of a radius of 6 reaches
    // it, of 4 does not.
    for (const Row row : {Row {10.0, false, true}, Row {6.0, false, true}, Row {4.0, true, true},
                          Row {-1.0, true, true}}) {
        SCOPED_TRACE(row.radius);
        IntersectModels intersect;
        intersect.bodyModel = &box.model;
        const double tol = intersect.BuildFlawModel(flaw, row.radius, vertexTable, bodyPatches);
        EXPECT_NEAR(tol, std::min(0.0025 * sides, 0.0075 * (2.0 + std::sqrt(2.0)) / 3.0), 1e-15);
        const SolidModel& model = *intersect.flawModel;
        ASSERT_TRUE(model.faces.Contains(100));
        EXPECT_EQ(model.faces.Get(100).flags, IntersectModels::kOpenFlawKind);
        EXPECT_EQ(model.faces.Get(100).region0, -1);
        EXPECT_EQ(model.faces.Get(100).region1, -2);
        auto tags = [&model](int v) { return model.vertexTags.Find(v) ? *model.vertexTags.Find(v) : 0; };
        EXPECT_EQ((tags(101) & 4) != 0, row.marked101);
        EXPECT_EQ((tags(103) & 4) != 0, row.marked103);
        EXPECT_EQ(tags(101) & 1, 1);
        EXPECT_EQ(tags(102), 1);
    }
}

// A flaw that cuts a body face whose vertices are all retained stops the insertion.
TEST(IntersectModels, CutThroughARetainedFace)
{
    const Flaw flaw = ImtFlaw({{0.3, 0.2, 1.4}, {0.3, 0.2, 0.6}, {0.3, 0.8, 0.6}, {0.3, 0.8, 1.4}},
                              {{0, 1, 2}, {0, 2, 3}});
    ImtRun run;
    for (int v : {5, 6, 7, 8})
        run.box.model.SetVertexTag(v, false);
    EXPECT_THROW(run.Run(flaw), IntersectModels::InsertInRetained);
}

// A closed inclusion inside the box: its space becomes a new region with the
// inclusion's material, the box's region surrounds it.
TEST(IntersectModels, InclusionGetsItsOwnRegion)
{
    // Corner order with every normal pointing into the inclusion.
    Flaw flaw = ImtFlaw({{0.4, 0.4, 0.4}, {0.6, 0.4, 0.4}, {0.4, 0.6, 0.4}, {0.4, 0.4, 0.6}},
                        {{0, 1, 2}, {0, 3, 1}, {0, 2, 3}, {1, 3, 2}});
    flaw.IsClosedBody = true;
    for (int facet : flaw.FacetIds())
        flaw.Facets.Find(facet)->tag = 2;
    ImtRun run;
    run.record.inclusionMaterial = 9;
    const std::unique_ptr<SolidModel> cut = run.Run(flaw);
    ASSERT_NE(cut, nullptr);
    const SolidModel::FaceData& face = cut->faces.Get(100);
    EXPECT_EQ(face.flags, IntersectModels::kClosedFlawKind);
    EXPECT_GE(face.region0, 1);
    EXPECT_EQ(face.region1, 0);
    for (int facet = 101; facet < 104; ++facet)
        EXPECT_EQ(cut->faces.Get(facet).region0, face.region0);
    ASSERT_NE(run.regionMaterials.Find(face.region0), nullptr);
    EXPECT_EQ(*run.regionMaterials.Find(face.region0), 9);
    EXPECT_EQ(*run.regionMaterials.Find(0), 7);
}

// Curve ends near a body corner: within twice the merge tolerance of it they
// reach it, within six times only when the flaw lists the corner; a listed
// body corner is not moved, its merge radius becomes 15 tolerances.
TEST(IntersectModels, CurveEndsAtBodyCorners)
{
    struct Row { double offset; bool listed; bool reached; };
    const Row rows[] = {{1.5, false, true}, {3.0, false, false}, {3.0, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.offset << (row.listed ? " listed" : ""));
        SolidModel body(0);
        const Trivex p[3] = {{0, 1, 0}, {0, 0, 0}, {1, 0, 0}};
        body.AddTriangleFace(1, 1, -1, 0, List<int> {1, 2, 3}, ImtFlatPatch(p[0], p[1], p[2]));
        IntersectModels intersect;
        intersect.bodyModel = &body;
        IntersectModels::PatchTable bodyPatches;
        bodyPatches.Set(1, body.faceGeometry.Get(1).surface);
        // The tolerance from the body face alone, then a flaw plane that far from corner 1.
        IntersectModels::VertexTable vertexTable;
        const double tol = 0.0075 * (2.0 + std::sqrt(2.0)) / 3.0;
        const double x = row.offset * tol;
        Flaw flaw = ImtFlaw({{x, -1, -1}, {x, 2, -1}, {x, 0.5, 2}}, {{0, 1, 2}});
        if (row.listed)
            flaw.Corners.Append(2);
        intersect.BuildFlawModel(flaw, -1.0, vertexTable, bodyPatches);
        CoincidentVertices registry;
        registry.tolerance = tol;
        for (int i = 0; i < 3; ++i)
            registry.AddVertex(1 + i, p[i], 1, 0);
        IntersectModels::PatchTable flawPatches;
        flawPatches.Set(100, flaw.Patches.Get(100));
        intersect.IntersectSurfaces(false, flaw, bodyPatches, flawPatches, registry);
        ASSERT_EQ(intersect.curves.Count(), 1);
        Dict<int, bool> found;
        const bool flags[3] = {false, row.listed, false};
        intersect.CurveEndCorners(1, intersect.faceCurves.Get(1), bodyPatches.Get(1), flags, body, tol, found);
        EXPECT_EQ(found.Contains(2), row.reached);
        if (!row.listed)
            continue;
        intersect.ReconstructVertices(body, flaw.Corners, true, registry);
        EXPECT_NEAR(registry.vertices.Get(2).radius, 15.0 * tol, 1e-15);
        EXPECT_EQ(registry.vertices.Get(2).position, p[1]);
    }
}

// A prism tube through a body face: its curves close inside the face, which
// takes the closed chain as a hole (run against the outer loop, so the face's
// pieces keep the triangle's area less the tube's cross-section), while
// every tube facet is cut in two across its sides.
TEST(IntersectModels, ClosedChainInsideAFaceBecomesAHole)
{
    SolidModel body(0);
    const Trivex p[3] = {{0, 10, 0}, {0, 0, 0}, {10, 0, 0}};
    body.AddTriangleFace(1, 1, -1, 0, List<int> {1, 2, 3}, ImtFlatPatch(p[0], p[1], p[2]));
    List<Trivex> points;
    for (int level = 0; level < 2; ++level)
        for (int i = 0; i < 3; ++i) {
            const double a = i * 2.0 * M_PI / 3.0;
            points.Append({2.0 + 0.5 * std::cos(a), 2.0 + 0.5 * std::sin(a), level == 0 ? -1.0 : 1.0});
        }
    List<List<int>> facets;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        facets.Append(List<int> {i, j, 3 + j});
        facets.Append(List<int> {i, 3 + j, 3 + i});
    }
    const Flaw flaw = ImtFlaw(points, facets);

    IntersectModels intersect;
    intersect.bodyModel = &body;
    intersect.nextFaceId = 500;
    IntersectModels::PatchTable bodyPatches;
    bodyPatches.Set(1, body.faceGeometry.Get(1).surface);
    IntersectModels::VertexTable vertexTable;
    CoincidentVertices registry;
    registry.tolerance = intersect.BuildFlawModel(flaw, -1.0, vertexTable, bodyPatches);
    for (int i = 0; i < 3; ++i)
        registry.AddVertex(1 + i, p[i], 1, 0);
    for (const auto entry : flaw.Vertices)
        registry.AddVertex(entry.key, entry.value, 2, 0);
    registry.nextId = 200;
    IntersectModels::PatchTable flawPatches;
    for (int facet : flaw.FacetIds())
        flawPatches.Set(facet, flaw.Patches.Get(facet));
    intersect.IntersectSurfaces(false, flaw, bodyPatches, flawPatches, registry);
    EXPECT_EQ(intersect.curves.Count(), 6);

    SolidModel cut(0);
    Dict<int, bool> trimmed;
    CrackInsertRecord record;
    intersect.AssembleCutModel(trimmed, flaw, registry, cut, record);
    // The face is cut in two along two bridges to the hole, the second piece
    // taking the first free id; the pieces visit their vertices once, keep
    // the face's turn and share the bridges as edges.
    ASSERT_TRUE(cut.faces.Contains(1));
    ASSERT_TRUE(cut.faces.Contains(500));
    const double faceArea2 = ImtShapeOf(body, List<int> {1, 2, 3}).area2.z;
    double area2 = 0.0;
    for (const int piece : {1, 500}) {
        SCOPED_TRACE(piece);
        const ImtLoopShape shape = ImtShapeOf(cut, cut.FaceVertices(piece));
        EXPECT_FALSE(shape.repeats);
        EXPECT_GT(shape.area2.z * faceArea2, 0.0);
        area2 += shape.area2.z;
    }
    const double hole = 3.0 * std::sqrt(3.0) / 4.0 * 0.25;
    EXPECT_NEAR(std::fabs(area2) / 2.0, 50.0 - hole, 1e-6);
    EXPECT_EQ(ImtEdgesUsed(ImtEdgeUses(cut, IntersectModels::kBodyFaceKind), 2), 2);
    int tubePieces = 0;
    for (const auto entry : cut.faces)
        if (entry.value.flags == IntersectModels::kOpenFlawKind)
            ++tubePieces;
    EXPECT_EQ(tubePieces, 12);
}

// A crack across the whole top face and down into the front and back faces:
// both top triangles are cut from side to side into pieces that cover the top
// face, the body stays closed, and the front segment crossing the body runs
// through its new vertices on the front and back faces.
TEST(IntersectModels, CrackAcrossTheTopFace)
{
    Flaw flaw = ImtFlaw({{0.3, -0.3, 1.4}, {0.3, -0.3, 0.6}, {0.3, 1.3, 0.6}, {0.3, 1.3, 1.4}},
                        {{0, 1, 2}, {0, 2, 3}});
    flaw.Fronts.Set(0, List<int> {102, 103});
    ImtRun run;
    const std::unique_ptr<SolidModel> cut = run.Run(flaw);
    ASSERT_NE(cut, nullptr);
    double topArea = 0.0;
    int topFaces = 0;
    for (const auto entry : cut->faces) {
        if (entry.value.flags != IntersectModels::kBodyFaceKind)
            continue;
        const List<int> loop = cut->FaceVertices(entry.key);
        bool top = true;
        for (int v : loop)
            top = top && std::fabs(cut->vertices.Get(v).position.z - 1.0) < 1e-12;
        if (!top)
            continue;
        ++topFaces;
        topArea += ImtPolygonAreaXY(*cut, loop);
    }
    EXPECT_EQ(topFaces, 4);
    EXPECT_NEAR(topArea, 1.0, 1e-9);
    for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kBodyFaceKind))
        EXPECT_EQ(entry.value, 2) << "edge " << entry.key;
    const List<List<int>>& chains = run.record.fronts.Get(0);
    ASSERT_EQ(chains.Count(), 1);
    ASSERT_EQ(chains[0].Count(), 4);
    EXPECT_NEAR(run.registry.vertices.Get(chains[0][1]).position.y, 0.0, 1e-9);
    EXPECT_NEAR(run.registry.vertices.Get(chains[0][2]).position.y, 1.0, 1e-9);
}

// A through crack in the plane z = 0.5 entering the box's face y = 0 and
// sticking out of the faces x = 0 and x = 1: the crack plane crosses the two
// vertical body edges there, inside the box's faces or, with the box split at
// mid height, along its faces' edges and through its vertices. Every crack
// piece lies either inside the box (region 0 on both sides) or outside it (no
// region), the pieces inside cover the crack's part in the box, and the body
// stays closed.
TEST(IntersectModels, ThroughCrackAcrossTwoBodyEdges)
{
    const double depth = 0.4;
    for (const bool split : {false, true}) {
        SCOPED_TRACE(split ? "box split at the crack plane" : "whole box");
        Flaw flaw = ImtFlaw({{-0.3, -0.3, 0.5}, {1.3, -0.3, 0.5}, {1.3, depth, 0.5}, {-0.3, depth, 0.5}},
                            {{0, 1, 2}, {0, 2, 3}});
        flaw.Fronts.Set(0, List<int> {104, 103});
        ImtRun run(split);
        const std::unique_ptr<SolidModel> cut = run.Run(flaw);
        ASSERT_NE(cut, nullptr);
        for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kBodyFaceKind))
            EXPECT_EQ(entry.value, 2) << "edge " << entry.key;
        double insideArea = 0.0;
        for (const auto entry : cut->faces) {
            if (entry.value.flags != IntersectModels::kOpenFlawKind)
                continue;
            SCOPED_TRACE(testing::Message() << "crack face " << entry.key);
            const List<int> loop = cut->FaceVertices(entry.key);
            bool inside = true, outside = false;
            for (int v : loop) {
                const Trivex& p = cut->vertices.Get(v).position;
                EXPECT_NEAR(p.z, 0.5, 1e-9);
                inside = inside && p.x > -1e-9 && p.x < 1.0 + 1e-9 && p.y > -1e-9;
                outside = outside || p.x < -1e-9 || p.x > 1.0 + 1e-9 || p.y < -1e-9;
            }
            EXPECT_NE(inside, outside);
            if (inside) {
                EXPECT_EQ(entry.value.region0, 0);
                EXPECT_EQ(entry.value.region1, 0);
                insideArea += ImtPolygonAreaXY(*cut, loop);
            } else {
                EXPECT_EQ(entry.value.region0, SolidModel::NoRegion);
            }
        }
        EXPECT_NEAR(insideArea, depth, 1e-9);
    }
}

// A strip standing through the top face (as in ErrorPaths, one strip): its
// curve runs between two points inside face 9, which is cut into two faces
// along bridges from its corners to the curve's ends. The whole run takes
// them: the model is consistent, the box closed, and both pieces lie between
// the outside and region 0 and cover the face's triangle.
TEST(IntersectModels, StripThroughTheTopFaceCutsItIntoTwoFaces)
{
    const ScratchDirectory scratch;
    const Flaw flaw = ImtFlaw({{0.7, 0.1, 1.2}, {0.7, 0.1, 0.8}, {0.7, 0.3, 0.8}, {0.7, 0.3, 1.2}},
                              {{0, 1, 2}, {0, 2, 3}});
    ImtRun run;
    const std::unique_ptr<SolidModel> cut = run.Run(flaw);
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->CheckConsistency(false), "");
    for (const auto entry : ImtEdgeUses(*cut, IntersectModels::kBodyFaceKind))
        EXPECT_EQ(entry.value, 2) << "edge " << entry.key;
    double area = 0.0;
    for (const int piece : {9, 1000}) {
        SCOPED_TRACE(piece);
        ASSERT_TRUE(cut->faces.Contains(piece));
        const SolidModel::FaceData& data = cut->faces.Get(piece);
        EXPECT_EQ(data.flags, IntersectModels::kBodyFaceKind);
        EXPECT_EQ(data.region0, -1);
        EXPECT_EQ(data.region1, 0);
        const ImtLoopShape shape = ImtShapeOf(*cut, cut->FaceVertices(piece));
        EXPECT_FALSE(shape.repeats);
        EXPECT_GT(shape.area2.z, 0.0);
        area += shape.area2.z / 2.0;
    }
    EXPECT_NEAR(area, 0.5, 1e-9);
}

// The body may give up its records to the faces no curve cuts (the caller
// drops it after the run): the cut model is the one copies of them give, face
// for face, down to the sides' curves, whatever the body's records held
// beyond their whole patch triangles (space curves, tags, kinds), for faces
// of three vertices and for those that carry a split neighbour's vertex.
TEST(IntersectModels, BodyGivingUpItsFacesGivesTheSameCutModel)
{
    struct Case {
        const char* name;
        bool splitNeighbours;
        bool surfaceCrack;
    };
    for (const Case& row : {Case{"embedded penny", false, false}, Case{"split neighbours", true, false},
                            Case{"surface crack", false, true}}) {
        SCOPED_TRACE(row.name);
        const auto cutModel = [&row](bool givesUp, ImtRun& run) {
            Flaw flaw = ImtPennyFlaw();
            if (row.surfaceCrack) {
                flaw = ImtFlaw({{0.3, 0.2, 1.4}, {0.3, 0.2, 0.6}, {0.3, 0.8, 0.6}, {0.3, 0.8, 1.4}},
                               {{0, 1, 2}, {0, 2, 3}});
                flaw.Fronts.Set(0, List<int> {101, 102, 103, 104});
            }
            if (row.splitNeighbours) {
                EXPECT_TRUE(run.box.model.SplitEdgeAt(1, 50, 2, {0.5, 0, 0}, 1));
                EXPECT_TRUE(run.box.model.SplitEdgeAt(1, 51, 3, {0.5, 0.5, 0}, 1));
            }
            for (const auto entry : run.box.model.faceGeometry) {
                TrimmedFace& face = entry.value;
                face.BuildCartEdges(-1.0);
                for (int& tag : face.edgeTags)
                    tag = 7;
                face.kind = 5;
                face.trimmed = true;
            }
            run.intersect.bodyGivesUpFaces = givesUp;
            return run.Run(flaw);
        };
        ImtRun copying;
        ImtRun takingOver;
        const std::unique_ptr<SolidModel> copied = cutModel(false, copying);
        const std::unique_ptr<SolidModel> taken = cutModel(true, takingOver);
        ASSERT_NE(copied, nullptr);
        ASSERT_NE(taken, nullptr);
        EXPECT_EQ(ImtVec(taken->FaceIds()), ImtVec(copied->FaceIds()));
        // The geometry table is walked by later stages: its order is the copy's too.
        const auto geometryOrder = [](const SolidModel& model) {
            List<int> keys;
            for (const auto entry : model.faceGeometry)
                keys.Append(entry.key);
            return ImtVec(keys);
        };
        EXPECT_EQ(geometryOrder(*taken), geometryOrder(*copied));
        for (const int id : copied->FaceIds()) {
            SCOPED_TRACE(testing::Message() << "face " << id);
            ASSERT_TRUE(taken->faces.Contains(id));
            const SolidModel::FaceData& a = copied->faces.Get(id);
            const SolidModel::FaceData& b = taken->faces.Get(id);
            EXPECT_EQ(ImtVec(taken->FaceVertices(id)), ImtVec(copied->FaceVertices(id)));
            EXPECT_EQ(std::vector<int>({b.region0, b.region1, b.flags}),
                      std::vector<int>({a.region0, a.region1, a.flags}));
            const TrimmedFace& f = copied->faceGeometry.Get(id);
            const TrimmedFace& g = taken->faceGeometry.Get(id);
            EXPECT_EQ(g.id, f.id);
            EXPECT_EQ(ImtVec(g.vertexIds), ImtVec(f.vertexIds));
            EXPECT_EQ(std::vector<int>(g.cornerVertices, g.cornerVertices + 3),
                      std::vector<int>(f.cornerVertices, f.cornerVertices + 3));
            EXPECT_EQ(ImtVec(g.edgeTags), ImtVec(f.edgeTags));
            EXPECT_EQ(std::vector<int>({g.region0, g.region1, g.kind, g.trimmed ? 1 : 0, g.cartEdges.Count()}),
                      std::vector<int>({f.region0, f.region1, f.kind, f.trimmed ? 1 : 0, f.cartEdges.Count()}));
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(g.surface.controlPoints[i], f.surface.controlPoints[i]);
            ASSERT_EQ(g.paramPoints.Count(), f.paramPoints.Count());
            for (int i = 0; i < f.paramPoints.Count(); ++i)
                EXPECT_EQ(g.paramPoints[i], f.paramPoints[i]);
            ASSERT_EQ(g.paramTriangles.Count(), f.paramTriangles.Count());
            for (int i = 0; i < f.paramTriangles.Count(); ++i)
                EXPECT_EQ(g.paramTriangles[i], f.paramTriangles[i]);
            ASSERT_EQ(g.paramCurves.Count(), f.paramCurves.Count());
            for (int i = 0; i < f.paramCurves.Count(); ++i) {
                const ZTools::BSpline3D& p = f.paramCurves[i];
                const ZTools::BSpline3D& q = g.paramCurves[i];
                EXPECT_EQ(q.segmentCount, p.segmentCount);
                ASSERT_EQ(q.controlPoints.Count(), p.controlPoints.Count());
                for (int k = 0; k < p.controlPoints.Count(); ++k)
                    EXPECT_EQ(q.controlPoints[k], p.controlPoints[k]);
            }
            EXPECT_EQ(g.holeVertexIds.Count() + g.holeParamCurves.Count() + g.holeParamPoints.Count(),
                      f.holeVertexIds.Count() + f.holeParamCurves.Count() + f.holeParamPoints.Count());
        }
    }
}
