#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/TemplateInsert.h"

#include "mesher/tests/insert/TemplatePlateFixture.h"

#include <gtest/gtest.h>

#include <vector>

using Msh3D::TemplateInsert;
using ZTools::List;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

using Point = TemplateInsert::PointInfo;

std::vector<int> Ids(const List<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

Point TracePoint(int vertex, int kind, const Trivex& position, int entity)
{
    Point point;
    point.vertex = vertex;
    point.kind = kind;
    point.position = position;
    point.entity = entity;
    return point;
}

// A trace starting inside face 2 of the plate from a registered template
// vertex (flag bits as given) towards an end point in the next row of squares.
struct TraceFixture {
    T::Plate plate;
    List<Point> trace;
    Point end;
    int a = T::Plate::VertexId(0, 1);
    int b = T::Plate::VertexId(1, 1);

    explicit TraceFixture(int pass, int startFlags)
    {
        plate.insert->pass = pass;
        plate.registry.AddVertex(100, {0.5, 0.5, 0.0}, 64, startFlags);
        plate.registry.AddVertex(101, {0.5, 1.5, 0.0}, 64, 0);
        trace.Append(TracePoint(100, TemplateInsert::OnFace, {0.5, 0.5, 0.0}, 2));
        end = TracePoint(101, TemplateInsert::OnFace, {0.5, 1.5, 0.0}, 6);
    }
};

// Pass 1 records the crossing without a registry vertex and ignores
// crossings behind the last point; the face left goes to the last point.
TEST(TemplateTracePoints, FirstPassMakesNoVertices) {
    TraceFixture f(1, 0x10);
    const int registered = f.plate.registry.vertices.Count();
    f.plate.insert->AddEdgeCrossing(f.a, f.b, {0.5, 1.0, 0.0}, 2, f.trace, f.end);
    f.plate.insert->AddNearVertexCrossing(f.a, f.b, {0.2, 1.0, 0.0}, 2, f.trace);
    ASSERT_EQ(f.trace.Count(), 2);
    EXPECT_EQ(f.trace[1].vertex, -1);
    EXPECT_EQ(f.trace[1].kind, TemplateInsert::OnEdge);
    EXPECT_EQ(f.trace[1].entity, f.plate.model.FindEdgeId(f.a, f.b));
    EXPECT_EQ(Ids(f.trace[0].crossedIds), (std::vector<int>{2}));
    EXPECT_EQ(f.plate.registry.vertices.Count(), registered);
}

// Pass 2: a crossing gets a registry vertex of its own with the trace's
// flag bit, which a second crossing close by reuses; a crossing inside an
// edge end's tolerance parts from it; a crossing behind the last point is
// kept for squeezing with its face and nearer edge end.
TEST(TemplateTracePoints, SecondPassCrossingVertices) {
    TraceFixture f(2, 0x10);
    TemplateInsert& insert = *f.plate.insert;
    insert.AddEdgeCrossing(f.a, f.b, {0.5, 1.0, 0.0}, 2, f.trace, f.end);
    ASSERT_EQ(f.trace.Count(), 2);
    const int crossing = f.trace[1].vertex;
    for (int taken : {100, 101, f.a, f.b})
        EXPECT_NE(crossing, taken);
    EXPECT_EQ(f.plate.registry.vertices.Get(crossing).flags & 0x10, 0x10);

    List<Point> other;
    other.Append(TracePoint(100, TemplateInsert::OnFace, {0.6, 0.5, 0.0}, 2));
    insert.AddEdgeCrossing(f.a, f.b, {0.5001, 1.0, 0.0}, -1, other, f.end);
    EXPECT_EQ(other[1].vertex, crossing);
    EXPECT_EQ(other[0].crossedIds.Count(), 0);

    List<Point> nearEnd;
    nearEnd.Append(TracePoint(100, TemplateInsert::OnFace, {0.1, 0.5, 0.0}, 2));
    insert.AddEdgeCrossing(f.a, f.b, {2e-4, 1.0, 0.0}, 2, nearEnd, f.end);
    EXPECT_NE(nearEnd[1].vertex, f.a);
    EXPECT_GE(nearEnd[1].vertex, 0);
    EXPECT_NEAR(f.plate.registry.vertices.Get(f.a).radius, 2e-5, 1e-12);

    insert.AddNearVertexCrossing(f.a, f.b, {0.2, 1.0, 0.0}, 2, f.trace);
    ASSERT_EQ(f.trace.Count(), 3);
    EXPECT_EQ(f.trace[2].kind, TemplateInsert::NearVertexCrossing);
    EXPECT_EQ(f.trace[2].vertex, crossing);
    EXPECT_EQ(Ids(f.trace[2].crossedIds), (std::vector<int>{2, f.a}));
}

// A body vertex near the trace moves onto it within the plane of its flat
// faces, takes the trace's flag bit, becomes a trace point, and the end
// point, off the body before, is located again on the moved body.
TEST(TemplateTracePoints, BodyVertexSnapsOntoTheTrace) {
    for (int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        TraceFixture f(pass, 0x20);
        const int snapped = T::Plate::VertexId(1, 1);
        f.end.vertex = f.plate.SeamEnd({1.5, 1.5, 0.01});
        f.end.kind = TemplateInsert::OffBody;
        f.end.templ = f.plate.templ.get();
        f.end.faceTree = &f.plate.faceTree;
        f.end.tolerance = T::kPlateTolerance;
        f.plate.insert->SnapToBodyVertex(snapped, {1.05, 0.98, 0.3}, f.end, true, 1.0, f.trace);

        const Trivex moved(1.05, 0.98, 0.0);
        ASSERT_EQ(f.trace.Count(), 2);
        EXPECT_EQ(f.trace[1].kind, TemplateInsert::AtVertex);
        EXPECT_EQ(f.trace[1].vertex, snapped);
        EXPECT_EQ(f.trace[1].entity, snapped);
        EXPECT_NEAR((f.trace[1].position - moved).Length(), 0.0, 1e-12);
        EXPECT_NEAR((f.plate.registry.vertices.Get(snapped).position - moved).Length(), 0.0, 1e-12);
        EXPECT_NEAR((f.plate.model.vertices.Get(snapped).position - moved).Length(), 0.0, 1e-12);
        EXPECT_EQ(f.plate.registry.vertices.Get(snapped).flags & 0x20, 0x20);
        EXPECT_EQ(f.end.kind, TemplateInsert::OnFace);
        EXPECT_NEAR((f.end.position - Trivex(1.5, 1.5, 0.0)).Length(), 0.0, 1e-9);
    }
}

} // namespace
