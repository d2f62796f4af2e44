#include "mesher/insert/CoincidentVertices.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateInsert.h"
#include "mesher/solid/TrimmedFace.h"

#include "geometry/SearchTreeSpline.h"

#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

using Msh3D::CoincidentVertices;
using Msh3D::SolidModel;
using Msh3D::Template3D;
using Msh3D::TemplateInsert;
using Msh3D::TrimmedFace;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;
namespace T = Msh3D::Testing;

namespace template_fit_test {

constexpr double kBoxTolerance = 1e-3;

// Corners of the unit box: bottom A B C D = 1..4, top E F G H = 5..8.
enum { A = 1, B, C, D, E, F, G, H };

Trivex BoxCorner(int id)
{
    static const std::map<int, Trivex> corners = {
        {A, {0, 0, 0}}, {B, {1, 0, 0}}, {C, {1, 1, 0}}, {D, {0, 1, 0}},
        {E, {0, 0, 1}}, {F, {1, 0, 1}}, {G, {1, 1, 1}}, {H, {0, 1, 1}},
    };
    return corners.at(id);
}

// The closed unit box of twelve flat triangles (outside -1 on the side the
// loops' normals point to, region 0 inside), its corners in the registry.
// Faces: bottom 1 2, top 3 (E F G) 4 (E G H), front 5 6, right 7 8, back 9
// 10, left 11 12.
struct Box {
    SolidModel model{0};
    CoincidentVertices registry;
    TemplateInsert::TemplateList templates;
    std::unique_ptr<TemplateInsert> insert;

    Box()
    {
        registry.tolerance = kBoxTolerance;
        registry.nextId = 1000;
        const int quads[6][4] = {{A, D, C, B}, {E, F, G, H}, {A, B, F, E}, {B, C, G, F}, {C, D, H, G}, {D, A, E, H}};
        int face = 1;
        for (const auto& q : quads) {
            Triangle(face++, q[0], q[1], q[2]);
            Triangle(face++, q[0], q[2], q[3]);
        }
        for (int v = A; v <= H; ++v)
            registry.AddVertex(v, BoxCorner(v), 1, 0);
        insert = std::make_unique<TemplateInsert>(&model, &registry, false, &templates);
        insert->nextFaceId = 100;
    }

    void Triangle(int id, int a, int b, int c)
    {
        model.AddFacet(id, 1, -1, 0, a, b, c, BoxCorner(a), BoxCorner(b), BoxCorner(c), false);
    }

    // Records a trace as the second tracing pass would: per point its vertex
    // (registered at its position), face, position and the body edge it lies on.
    struct TracePoint {
        int vertex;
        Trivex position;
        int face;
        UPair<int> edge;
    };
    void Record(const std::vector<TracePoint>& points)
    {
        List<int> vertices, faces;
        List<Trivex> positions;
        List<UPair<int>> edges;
        for (const TracePoint& p : points) {
            if (!registry.vertices.Contains(p.vertex))
                registry.AddVertex(p.vertex, p.position, 0, 0);
            vertices.Append(p.vertex);
            faces.Append(p.face);
            positions.Append(p.position);
            edges.Append(p.edge);
        }
        const UPair<int> key = ZTools::SortedPair(vertices[0], vertices[-1]);
        insert->traceVertices.Set(key, vertices);
        insert->traceVertexLists.Set(key, vertices);
        insert->traceFaces.Set(key, faces);
        insert->tracePoints.Set(key, positions);
        insert->traceEdges.Set(key, edges);
    }

    // What the next template's second pass starts from.
    void ClearTraces()
    {
        insert->traceVertices.Clear();
        insert->traceFaces.Clear();
        insert->tracePoints.Clear();
        insert->traceEdges.Clear();
    }
};

// Area of a face's loop polygon (the box's faces are flat and straight-sided).
double LoopArea(const SolidModel& model, int face)
{
    const List<int> loop = model.FaceVertices(face);
    Trivex twice;
    for (int i = 0; i < loop.Count(); ++i) {
        const Trivex& p = model.vertices.Get(loop[i]).position;
        const Trivex& q = model.vertices.Get(loop[(i + 1) % loop.Count()]).position;
        twice += p.Cross(q);
    }
    return 0.5 * twice.Length();
}

double TotalArea(const SolidModel& model)
{
    double area = 0.0;
    for (const auto entry : model.faces)
        area += LoopArea(model, entry.key);
    return area;
}

// The body is closed: every edge has exactly two face uses, running it in opposite directions.
::testing::AssertionResult Closed(const SolidModel& model)
{
    for (const auto entry : model.edges) {
        const List<int> uses = model.EdgeFaces(entry.key);
        if (uses.Count() != 2 || (uses[0] > 0) == (uses[1] > 0))
            return ::testing::AssertionFailure() << "edge " << entry.key << " has " << uses.Count() << " uses";
    }
    return ::testing::AssertionSuccess();
}

// Whether some face loop runs out to a vertex and straight back.
bool HasSpike(const SolidModel& model)
{
    for (const auto entry : model.faces) {
        const List<int> loop = model.FaceVertices(entry.key);
        const int n = loop.Count();
        for (int i = 0; i < n; ++i) {
            if (n > 2 && loop[i] == loop[(i + 2) % n])
                return true;
        }
    }
    return false;
}

// A trace across the top face from the front edge to the back edge at x,
// crossing the diagonal E-G: its three points get the vertex ids first..first+2.
std::vector<Box::TracePoint> AcrossTop(double x, int first)
{
    return {{first, {x, 0, 1}, 3, {E, F}}, {first + 1, {x, x, 1}, 4, {E, G}}, {first + 2, {x, 1, 1}, -1, {H, G}}};
}

// A trace recorded across the top face cuts it into pieces along the trace
// and inserts the trace's edge points into the front and back faces too: the
// box stays closed, the pieces of the top face cover its area and every side
// along the trace is a new side shared by two pieces.
TEST(TemplateFitSplit, BodyFaceSplitAlongARecordedTrace) {
    Box box;
    box.Record(AcrossTop(0.5, 101));
    box.insert->SplitBodyFaces();

    EXPECT_TRUE(T::CheckSolidModel(box.model));
    EXPECT_TRUE(Closed(box.model));
    EXPECT_FALSE(box.model.faces.Contains(3));
    EXPECT_FALSE(box.model.faces.Contains(4));
    EXPECT_EQ(box.insert->nextFaceId, 104);
    double top = 0.0;
    for (int id = 100; id < 104; ++id) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(box.model.faces.Contains(id));
        const TrimmedFace& piece = box.model.faceGeometry.Get(id);
        EXPECT_EQ(piece.region0, -1);
        EXPECT_EQ(piece.region1, 0);
        EXPECT_EQ(box.model.faces.Get(id).flags, 1);
        EXPECT_GT(piece.paramTriangles.Count(), 0);
        EXPECT_GT(LoopArea(box.model, id), 0.1);
        top += LoopArea(box.model, id);
    }
    EXPECT_NEAR(top, 1.0, 1e-12);
    EXPECT_NEAR(TotalArea(box.model), 6.0, 1e-12);
    for (int v : {101, 102, 103}) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(box.model.vertices.Contains(v));
        EXPECT_EQ(box.model.vertices.Get(v).flags & 512, 512);
    }
    // The front and back faces took the trace's end points into their loops.
    EXPECT_EQ(box.model.FaceVertices(6).Count(), 4);
    EXPECT_EQ(box.model.FaceVertices(10).Count(), 4);
    // The trace's sides are new sides, each shared by two pieces.
    for (const UPair<int>& side : {UPair<int>{101, 102}, UPair<int>{102, 103}})
        EXPECT_EQ(box.model.FacesOfVertexPair(side.first, side.second).Count(), 2);
}

// A second template's split meets only its own traces: the first
// template's pieces stay as they are, and its squeeze is not applied again
// (the corner it re-attached is gone from the face it named).
TEST(TemplateFitSplit, SecondSplitOnlyAlongItsOwnTraces) {
    Box box;
    // The first template's trace across the top, and a squeeze of the
    // bottom face 1's corner A onto a template vertex on its side A-D.
    box.Record(AcrossTop(0.5, 101));
    box.insert->squeezes.Append(TemplateInsert::SqueezeInfo{A, 1, 110, Trivex(0.0, 0.05, 0.0)});
    box.insert->SplitBodyFaces();
    EXPECT_EQ(box.insert->squeezes.Count(), 0);
    ASSERT_TRUE(Closed(box.model));
    std::map<int, std::vector<int>> first;
    for (int id = 100; id < box.insert->nextFaceId; ++id) {
        const List<int> loop = box.model.FaceVertices(id);
        first[id] = std::vector<int>(loop.begin(), loop.end());
    }

    // The second template's trace across the right face's corner at B, from
    // the bottom edge B-C through the diagonal B-G to the front edge B-F.
    box.ClearTraces();
    const double s = 0.5 / 1.1;
    box.Record({{201, {1, 0.5, 0}, 7, {B, C}}, {202, {1, s, s}, 8, {B, G}}, {203, {1, 0, 0.6}, -1, {B, F}}});
    const int firstNew = box.insert->nextFaceId;
    box.insert->SplitBodyFaces();

    EXPECT_TRUE(T::CheckSolidModel(box.model));
    EXPECT_TRUE(Closed(box.model));
    EXPECT_NEAR(TotalArea(box.model), 6.0, 1e-12);
    EXPECT_EQ(box.insert->nextFaceId, firstNew + 4);
    EXPECT_FALSE(box.model.faces.Contains(7));
    EXPECT_FALSE(box.model.faces.Contains(8));
    for (const auto& [id, loop] : first) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(box.model.faces.Contains(id));
        const List<int> now = box.model.FaceVertices(id);
        EXPECT_EQ(std::vector<int>(now.begin(), now.end()), loop);
    }
    // Both templates' traces stay listed for the template faces.
    EXPECT_EQ(box.insert->traceVertexLists.Count(), 2);
}

// A trace of two points in one face whose second point lies just outside the
// face leaves a loop that runs out to that point and back; the model's spike
// repair takes it out before the face is triangulated, and the box stays closed.
TEST(TemplateFitSplit, SplitLeavingASpikeIsRepaired) {
    Box box;
    // The trace starts at the face's corner E.
    box.Record({{E, BoxCorner(E), 3, {-1, -1}}, {302, {1.2, 0.4, 1.0}, 3, {-1, -1}}});
    ASSERT_NO_THROW(box.insert->SplitBodyFaces());

    EXPECT_TRUE(T::CheckSolidModel(box.model));
    EXPECT_TRUE(Closed(box.model));
    EXPECT_FALSE(HasSpike(box.model));
    EXPECT_NEAR(TotalArea(box.model), 6.0, 1e-12);
    ASSERT_TRUE(box.model.faces.Contains(100));
    EXPECT_EQ(box.model.FaceVertices(100).Count(), 3);
    EXPECT_GT(box.model.faceGeometry.Get(100).paramTriangles.Count(), 0);
}

struct ArcCase {
    const char* name;
    Trivex centre;
    Trivex direction;
    Trivex axis;
    double radius;
    double endAngle;
    bool result;
    bool written;  ///< the outputs hold a contact point
    double angle;
    Trivex hit;
};

// Arcs against the flat patch over the triangle (0,1,0) (0,0,0) (1,0,0).
const ArcCase kArcs[] = {
    // Crossing the plane inside the triangle at 120 degrees: refined onto the patch.
    {"crossing", {0.3, 0.3, 0.2}, {0, 0, 1}, {0, 1, 0}, 0.4, M_PI, true, true, 2.0 * M_PI / 3.0,
     {0.3 + 0.2 * std::sqrt(3.0), 0.3, 0}},
    // The same arc moved over the triangle's far side crosses the plane outside it.
    {"outside", {0.8, 0.8, 0.2}, {0, 0, 1}, {0, 1, 0}, 0.4, M_PI, false, false, 0, {}},
    // Starting on the patch: the hit is at the start angle without marching.
    {"on start", {0.3, 0.3, 0.4}, {0, 0, -1}, {0, 1, 0}, 0.4, 1.5, true, true, 0.0, {0.3, 0.3, 0}},
    // An arc in the patch's plane touches it, but only grazes: no hit, outputs written.
    {"grazing", {0.3, 0.3, 0}, {1, 0, 0}, {0, 0, 1}, 0.2, 1.5, false, true, 0.0, {0.5, 0.3, 0}},
};

TEST(TemplateFitArc, ArcAgainstAFlatPatch) {
    const Trivex up(0, 0, 1);
    const ZTools::CubicBezSurf patch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), up, up, up);
    for (const ArcCase& c : kArcs) {
        SCOPED_TRACE(c.name);
        Trivex hit(-7, -7, -7);
        double angle = -7.0;
        ZTools::Vec2D uv;
        EXPECT_EQ(TemplateInsert::ArcPatchHit(c.centre, c.direction, c.axis, c.radius, 0.0, c.endAngle, patch, 1e-9,
                                              hit, angle, uv),
                  c.result);
        if (!c.written)
            continue;
        EXPECT_NEAR(angle, c.angle, 1e-8);
        EXPECT_NEAR(hit.Distance(c.hit), 0.0, 1e-8);
        EXPECT_NEAR(uv.x, c.hit.x, 1e-8);
        EXPECT_NEAR(uv.y, c.hit.y, 1e-8);
    }
}

// A two-position template of one ring and two sectors whose outer ring lies
// in a face of the box: its seams along the front run from outer vertex
// (0, c) to (1, c) for c = 0 and 2, sector vertex 1 lies inside the body.
// Its vertices are registered as the front driver registers them.
std::unique_ptr<Template3D> HandTemplate(T::BuildFront& line, Box& box, const Trivex (&outer)[2][3],
                                         const Trivex (&front)[2])
{
    std::unique_ptr<Template3D> t = line.Template(ZTools::TemplateParams(), 0.1);
    t->body = &box.model;
    t->params.NumRings = 1;
    t->params.NumCirc = 2;
    t->positionCount = 2;
    t->segmentRanges.Append({0, 2});
    for (int p = 0; p < 2; ++p) {
        const int frontVertex = t->NewVertex(front[p], -1.0);
        for (int c = 0; c < 3; ++c) {
            t->vertexIndex.Set({p, c, 0}, frontVertex);
            t->vertexIndex.Set({p, c, 1}, t->NewVertex(outer[p][c], -1.0));
        }
    }
    for (const auto entry : t->vertices) {
        const int model = box.registry.NextId();
        entry.value.modelVertex = model;
        t->modelToTemplate.Set(model, {entry.key, -1});
        box.registry.AddVertex(model, entry.value.position, 64, 0);
    }
    return t;
}

// Two templates fitted one after the other: each splits the body face its
// outer ring lies in along its own seams, the second leaves the first one's
// pieces as they are, and the box stays closed with its area.
TEST(TemplateFitInsert, SecondTemplateFittedAfterAFirst) {
    // The front descriptions' model outlives the templates.
    T::BuildFront line{T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5}};
    Box box;
    // The first lies under the top face, its seams at x = 0.3 and 0.7 across it.
    const Trivex topOuter[2][3] = {{{0.3, 0, 1}, {0.5, 0, 0.8}, {0.7, 0, 1}}, {{0.3, 1, 1}, {0.5, 1, 0.8}, {0.7, 1, 1}}};
    const Trivex topFront[2] = {{0.5, 0, 0.9}, {0.5, 1, 0.9}};
    box.templates.Append(HandTemplate(line, box, topOuter, topFront));
    ASSERT_TRUE(box.insert->InsertTemplate(*box.templates[0]));

    EXPECT_TRUE(T::CheckSolidModel(box.model));
    EXPECT_TRUE(Closed(box.model));
    EXPECT_NEAR(TotalArea(box.model), 6.0, 1e-9);
    EXPECT_FALSE(box.model.faces.Contains(3));
    EXPECT_FALSE(box.model.faces.Contains(4));
    const int afterFirst = box.insert->nextFaceId;
    EXPECT_EQ(afterFirst, 106);
    ASSERT_EQ(box.insert->traceVertices.Count(), 2);
    for (const auto entry : box.insert->traceVertices) {
        // Start on the front edge, the crossing of the diagonal, end on the back edge.
        ASSERT_EQ(entry.value.Count(), 3);
        for (int v : entry.value) {
            ASSERT_TRUE(box.model.vertices.Contains(v));
            EXPECT_EQ(box.model.vertices.Get(v).flags & 512, 512);
        }
    }
    std::map<int, std::vector<int>> first;
    for (int id = 100; id < afterFirst; ++id) {
        const List<int> loop = box.model.FaceVertices(id);
        first[id] = std::vector<int>(loop.begin(), loop.end());
    }

    // The second lies over the bottom face, its seams at x = 0.3 and 0.7 across it.
    const Trivex bottomOuter[2][3] = {{{0.3, 0, 0}, {0.5, 0, 0.2}, {0.7, 0, 0}}, {{0.3, 1, 0}, {0.5, 1, 0.2}, {0.7, 1, 0}}};
    const Trivex bottomFront[2] = {{0.5, 0, 0.1}, {0.5, 1, 0.1}};
    box.templates.Append(HandTemplate(line, box, bottomOuter, bottomFront));
    ASSERT_TRUE(box.insert->InsertTemplate(*box.templates[1]));

    EXPECT_TRUE(T::CheckSolidModel(box.model));
    EXPECT_TRUE(Closed(box.model));
    EXPECT_NEAR(TotalArea(box.model), 6.0, 1e-9);
    EXPECT_FALSE(box.model.faces.Contains(1));
    EXPECT_FALSE(box.model.faces.Contains(2));
    EXPECT_EQ(box.insert->nextFaceId, afterFirst + 6);
    for (const auto& [id, loop] : first) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(box.model.faces.Contains(id));
        const List<int> now = box.model.FaceVertices(id);
        EXPECT_EQ(std::vector<int>(now.begin(), now.end()), loop);
    }
    EXPECT_EQ(box.insert->traceVertices.Count(), 2);
    EXPECT_EQ(box.insert->traceVertexLists.Count(), 4);
    EXPECT_EQ(box.insert->pass, 2);
}

// The template under the box's top face, fitted or not, and its faces added
// to a new model.
struct TopTemplateFaces {
    T::BuildFront line{T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5}};
    Box box;
    SolidModel target{0};
    TemplateInsert::TemplateEdges table;
    int next = 0;

    explicit TopTemplateFaces(bool fitted)
    {
        const Trivex outer[2][3] = {{{0.3, 0, 1}, {0.5, 0, 0.8}, {0.7, 0, 1}}, {{0.3, 1, 1}, {0.5, 1, 0.8}, {0.7, 1, 1}}};
        const Trivex front[2] = {{0.5, 0, 0.9}, {0.5, 1, 0.9}};
        box.templates.Append(HandTemplate(line, box, outer, front));
        if (fitted)
            box.insert->InsertTemplate(*box.templates[0]);
        const std::unique_ptr<ZTools::SearchTreeSpline> tree = box.model.BuildFaceSurfaceTree();
        next = box.insert->AddTemplateFaces(500, target, table, *tree);
    }

    int Model(int p, int c) const { return box.templates[0]->ModelVertexAt(p, c, 1); }
};

// Unfitted, each quadrilateral template face becomes two flat triangles
// split along its diagonal from corner 0 to corner 2, grouped with its
// outline; fitted, a face with a traced side becomes the triangulated polygon
// through the trace's points. Either way the faces cover the template's
// outer surface, carry the template regions and kind, and the edge table
// lists every template face side once and every neighbour once per side.
TEST(TemplateFitFaces, TemplateFacesInTheNewModel) {
    const double quadArea = std::sqrt(0.08);  // 0.2 sqrt(2) by 1 for each of the two quads
    for (bool fitted : {false, true}) {
        SCOPED_TRACE(fitted);
        TopTemplateFaces f(fitted);
        EXPECT_EQ(f.next, fitted ? 506 : 504);
        EXPECT_TRUE(T::CheckSolidModel(f.target, nullptr, {true}));
        double area = 0.0;
        for (int id = 500; id < f.next; ++id) {
            SCOPED_TRACE(id);
            ASSERT_TRUE(f.target.faces.Contains(id));
            const TrimmedFace& face = f.target.faceGeometry.Get(id);
            EXPECT_EQ(face.region0, -4);
            EXPECT_EQ(face.region1, -5);
            EXPECT_EQ(f.target.faces.Get(id).flags, 64);
            EXPECT_EQ(face.vertexIds.Count(), 3);
            area += LoopArea(f.target, id);
        }
        EXPECT_NEAR(area, 2.0 * quadArea, 1e-9);
        ASSERT_EQ(f.target.retainedGroups.Count(), 2);
        for (const auto entry : f.target.retainedGroups) {
            EXPECT_EQ(entry.value.faces.Count(), fitted ? 3 : 2);
            EXPECT_EQ(entry.value.nodes.Count(), 4);
        }
        EXPECT_EQ(f.table.edges.Count(), 7);
        EXPECT_EQ(f.table.neighbours.Get(f.Model(0, 1)).Count(), 4);
        EXPECT_EQ(f.table.neighbours.Get(f.Model(0, 0)).Count(), 2);
        EXPECT_EQ(f.target.vertexTags.Get(f.Model(0, 0)) & 1, 1);
        if (!fitted) {
            // Corner 0 to corner 2 of the first quad is the shared diagonal.
            EXPECT_EQ(f.target.FacesOfVertexPair(f.Model(0, 0), f.Model(1, 1)).Count(), 2);
            EXPECT_EQ(f.box.insert->traceVertexFace.Count(), 0);
            continue;
        }
        // The crossings of the top face's diagonal are corners of the new faces.
        for (const auto entry : f.box.insert->traceVertices) {
            const int crossing = entry.value[1];
            SCOPED_TRACE(crossing);
            ASSERT_TRUE(f.box.insert->traceVertexFace.Contains(crossing));
            const int face = f.box.insert->traceVertexFace.Get(crossing);
            EXPECT_GE(face, 500);
            EXPECT_TRUE(f.target.FaceHasVertex(face, crossing));
        }
    }
}

// A curved triangle's flagged sides are pulled onto the body surface; with
// all three flagged none is (the triangle would be pressed onto it).
TEST(TemplateFitFaces, FlaggedTriangleSidesOnTheBodySurface) {
    Box box;
    const std::unique_ptr<ZTools::SearchTreeSpline> tree = box.model.BuildFaceSurfaceTree();
    const Trivex p0(0.2, 0.2, 1.05), p1(0.8, 0.2, 1.05), p2(0.5, 0.8, 1.05);
    const int ids[3] = {31, 32, 33};
    for (int flags : {0, 1, 2, 7}) {
        SCOPED_TRACE(flags);
        const TrimmedFace face =
            TemplateInsert::MakeTriangleFace(9, 9, ids, p0, p1, p2, List<Trivex>(), -4, -5, flags, *tree);
        EXPECT_EQ(std::vector<int>(face.vertexIds.begin(), face.vertexIds.end()), (std::vector<int>{31, 32, 33}));
        EXPECT_EQ(face.region0, -4);
        EXPECT_EQ(face.region1, -5);
        EXPECT_NEAR(face.surface.Evaluate(0, 1).Distance(p0), 0.0, 1e-12);
        for (int side = 0; side < 3; ++side) {
            SCOPED_TRACE(side);
            const bool pulled = flags != 7 && (flags & (1 << side));
            for (double t : {1.0 / 3.0, 2.0 / 3.0}) {
                const Trivex third = face.surface.EdgeCurve(side).Evaluate(t);
                EXPECT_NEAR(third.z, pulled ? 1.0 : 1.05, 1e-9);
                // Pulled straight down onto the top face, not onto one of its
                // facets' edges: the third stays above the triangle's side.
                double offSide = 1e300;
                const Trivex corners[3] = {p0, p1, p2};
                for (int i = 0; i < 3; ++i) {
                    const Trivex a = corners[i], b = corners[(i + 1) % 3];
                    const double cross = (b.x - a.x) * (third.y - a.y) - (b.y - a.y) * (third.x - a.x);
                    offSide = std::min(offSide, std::fabs(cross) / std::hypot(b.x - a.x, b.y - a.y));
                }
                EXPECT_NEAR(offSide, 0.0, 1e-9);
            }
        }
    }
}

// A quadrilateral patch kPatchStart-p21-p22-kPatchEnd in two triangles,
// its side p21 -> p22 along the body edge 21-22; the curves' thirds.
const Trivex kPatchStart(2, 1.5, 0);
const Trivex kPatchEnd(2, -0.5, 0);

TemplateInsert::SeamPatchThirds QuadPatchThirds(const Box& box, const Trivex& p21, const Trivex& p22)
{
    const List<Trivex> points{kPatchStart, p21, p22, kPatchEnd};
    const List<ZTools::UTriple<int>> triangles{{0, 1, 2}, {0, 2, 3}};
    TemplateInsert::SeamPatchThirds thirds;
    EXPECT_TRUE(box.insert->BuildSeamPatchCurves(triangles, 21, 22, 1, 2, points, thirds));
    EXPECT_EQ(thirds.Count(), 5);
    return thirds;
}

// The recorded trace's vertex ids run from the end asked for first; a pair
// without a trace has none. A patch side along a body edge follows that
// edge's curve on the body face; the other sides are straight, a side shared
// by two triangles once.
TEST(TemplateFitFaces, SeamVertexIdsAndPatchCurves) {
    Box box;
    box.Record(AcrossTop(0.5, 101));
    List<int> ids;
    ASSERT_TRUE(box.insert->SeamVertexIds(101, 103, ids));
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{101, 102, 103}));
    ASSERT_TRUE(box.insert->SeamVertexIds(103, 101, ids));
    EXPECT_EQ(std::vector<int>(ids.begin(), ids.end()), (std::vector<int>{103, 102, 101}));
    EXPECT_FALSE(box.insert->SeamVertexIds(101, 102, ids));
    EXPECT_EQ(ids.Count(), 0);

    // A body face with a bulging patch over the corners 21, 22, 23.
    const Trivex p21(2, 1, 0), p22(2, 0, 0), p23(3, 0, 0);
    const ZTools::CubicBezSurf bulge(p21, p22, p23, Trivex(-1, 1, 2).Normalized(), Trivex(-1, -1, 2).Normalized(),
                                     Trivex(1, -1, 2).Normalized());
    box.model.AddTriangleFace(50, 1, -1, 0, List<int>{21, 22, 23}, bulge);
    const TemplateInsert::SeamPatchThirds thirds = QuadPatchThirds(box, p21, p22);
    ASSERT_TRUE(thirds.Contains({1, 2}) && thirds.Contains({0, 3}));
    const auto& along = thirds.Get({1, 2});
    EXPECT_NEAR(along.first.Distance(bulge.Evaluate(0.0, 2.0 / 3.0)), 0.0, 1e-6);
    EXPECT_NEAR(along.second.Distance(bulge.Evaluate(0.0, 1.0 / 3.0)), 0.0, 1e-6);
    EXPECT_GT(along.first.Distance((2.0 * p21 + p22) / 3.0), 1e-3);
    const auto& straight = thirds.Get({0, 3});
    EXPECT_NEAR(straight.first.Distance((2.0 * kPatchStart + kPatchEnd) / 3.0), 0.0, 1e-12);
    EXPECT_NEAR(straight.second.Distance((kPatchStart + 2.0 * kPatchEnd) / 3.0), 0.0, 1e-12);
}

// A body edge whose last face was taken out keeps its id for the vertex pair
// (a face put back there gets it again) but has no record: a patch side along
// it starts straight like every other side instead of failing on the lookup.
TEST(TemplateFitFaces, PatchSideAlongAnEdgeWithoutFacesStartsStraight) {
    Box box;
    const Trivex p21(2, 1, 0), p22(2, 0, 0), p23(3, 0, 0);
    box.model.AddFacet(50, 1, -1, 0, 21, 22, 23, p21, p22, p23, false);
    box.model.RemoveFace(50);
    ASSERT_GE(box.model.FindEdgeId(21, 22), 0);
    ASSERT_FALSE(box.model.edges.Contains(box.model.FindEdgeId(21, 22)));
    const TemplateInsert::SeamPatchThirds thirds = QuadPatchThirds(box, p21, p22);
    ASSERT_TRUE(thirds.Contains({1, 2}));
    const auto& along = thirds.Get({1, 2});
    EXPECT_NEAR(along.first.Distance((2.0 * p21 + p22) / 3.0), 0.0, 1e-12);
    EXPECT_NEAR(along.second.Distance((p21 + 2.0 * p22) / 3.0), 0.0, 1e-12);
}

// A template without cross-section positions is not fitted: nothing changes.
TEST(TemplateFitInsert, TemplateWithoutPositionsIsNotFitted) {
    T::BuildFront line{T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5}};
    Box box;
    std::unique_ptr<Template3D> t = line.Template(ZTools::TemplateParams(), 0.1);
    EXPECT_FALSE(box.insert->InsertTemplate(*t));
    EXPECT_EQ(box.model.faces.Count(), 12);
    EXPECT_EQ(box.insert->nextFaceId, 100);
    EXPECT_EQ(box.insert->traceVertexLists.Count(), 0);
}

} // namespace template_fit_test
