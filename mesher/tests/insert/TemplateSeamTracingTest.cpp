#include "mesher/insert/CoincidentVertices.h"
#include "mesher/insert/TemplateInsert.h"

#include "mesher/tests/insert/TemplatePlateFixture.h"

#include <gtest/gtest.h>

using Msh3D::Template3D;
using Msh3D::TemplateInsert;
using ZTools::List;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

using Point = TemplateInsert::PointInfo;

// The located seam end of a template vertex registered at the point.
Point SeamEndPoint(T::Plate& plate, const Trivex& at)
{
    Point point;
    point.vertex = plate.SeamEnd(at);
    plate.registry.AddVertex(point.vertex, at, 64, 0);
    point.surfCode = Template3D::InteriorPosition;
    point.refDirection = Trivex(0.0, 0.0, 1.0);
    point.templ = plate.templ.get();
    point.faceTree = &plate.faceTree;
    point.tolerance = T::kPlateTolerance;
    bool computed = false;
    plate.insert->LocateVertex(point.vertex, point.surfCode, true, 1.0, point.refDirection, *plate.templ,
                               plate.faceTree, T::kPlateTolerance, false, point.entity, point.kind, point.position,
                               point.fixed, computed);
    return point;
}

List<Point> TraceSeam(T::Plate& plate, int pass, const Trivex& from, const Trivex& to)
{
    plate.insert->pass = pass;
    Point start = SeamEndPoint(plate, from);
    Point end = SeamEndPoint(plate, to);
    List<Point> trace;
    trace.Append(start);
    TemplateInsert::SeamWalk walk;
    walk.end = &end;
    walk.templ = plate.templ.get();
    walk.code = Template3D::InteriorPosition;
    walk.edgeFlag = true;
    walk.edgeLength = from.Distance(to);
    walk.refDirection = end.refDirection;
    walk.trace = &trace;
    walk.faceTree = &plate.faceTree;
    plate.insert->WalkSeam(walk);
    return trace;
}

// A seam across the plate from inside one face to inside a face of the next
// row: the trace runs from start to end through its crossings of the body
// edges between (in pass 2 each with a registry vertex of its own), in order
// along the straight seam and on the plate.
TEST(TemplateSeamTracing, TraceAcrossThePlateInBothPasses) {
    for (int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        T::Plate plate;
        const Trivex from(0.3, 0.6, 0.0);
        const Trivex to(0.4, 1.7, 0.0);
        const List<Point> trace = TraceSeam(plate, pass, from, to);
        ASSERT_EQ(trace.Count(), 4);
        EXPECT_EQ(trace[0].kind, TemplateInsert::OnFace);
        EXPECT_EQ(trace[-1].kind, TemplateInsert::OnFace);
        EXPECT_NEAR(trace[-1].position.Distance(to), 0.0, 1e-12);
        double last = 0.0;
        const Trivex along = to - from;
        for (int i = 1; i + 1 < trace.Count(); ++i) {
            SCOPED_TRACE(i);
            const Point& p = trace[i];
            EXPECT_EQ(p.kind, TemplateInsert::OnEdge);
            EXPECT_GE(p.entity, 0);
            EXPECT_NEAR(p.position.z, 0.0, 1e-9);
            EXPECT_NEAR((p.position - from).Cross(along).Length(), 0.0, 1e-6);
            const double t = (p.position - from).Dot(along) / along.Dot(along);
            EXPECT_GT(t, last);
            last = t;
            if (pass == 2) {
                EXPECT_GE(p.vertex, 0);
                EXPECT_NEAR(plate.registry.vertices.Get(p.vertex).position.Distance(p.position), 0.0, 1e-12);
            } else {
                EXPECT_EQ(p.vertex, -1);
            }
        }
        // The edge between the rows of squares is crossed first.
        EXPECT_EQ(trace[1].entity, plate.model.FindEdgeId(T::Plate::VertexId(0, 1), T::Plate::VertexId(1, 1)));
    }
}

// A seam passing a body vertex within its tolerance pulls the vertex onto
// itself and goes on from there straight into the end face.
TEST(TemplateSeamTracing, BodyVertexNearTheSeamIsSnapped) {
    for (int pass : {1, 2}) {
        SCOPED_TRACE(pass);
        T::Plate plate;
        const Trivex from(0.7, 0.4, 0.0);
        const Trivex to(1.3, 1.6006, 0.0);
        const List<Point> trace = TraceSeam(plate, pass, from, to);
        ASSERT_EQ(trace.Count(), 3);
        const int middle = T::Plate::VertexId(1, 1);
        EXPECT_EQ(trace[1].kind, TemplateInsert::AtVertex);
        EXPECT_EQ(trace[1].vertex, middle);
        const Trivex moved = plate.model.vertices.Get(middle).position;
        EXPECT_NEAR((moved - from).Cross(to - from).Length(), 0.0, 1e-12);
        EXPECT_NEAR(moved.Distance(Trivex(1.0, 1.0, 0.0)), 0.0, 1e-3);
        EXPECT_NEAR(trace[2].position.Distance(to), 0.0, 1e-12);
    }
}

} // namespace
