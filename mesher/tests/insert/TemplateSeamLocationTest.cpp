#include "mesher/insert/CoincidentVertices.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateInsert.h"

#include "mesher/tests/insert/TemplatePlateFixture.h"

#include <gtest/gtest.h>

#include <memory>

using Msh3D::Template3D;
using Msh3D::TemplateInsert;
using ZTools::List;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

const Trivex kDown(0.0, 0.0, -1.0);
const Trivex kUp(0.0, 0.0, 1.0);

// Seam ends over a flat plate are located at a body vertex (at their own
// position), on a body edge (radius from the edge flag and the seam length),
// inside a face, or off the body; surface codes 3 and 4 take only faces
// facing against the reference direction.
TEST(TemplateSeamLocation, VertexEdgeFaceAndOffBody) {
    struct LocateCase {
        const char* name;
        Trivex at;
        Template3D::SurfCode code;
        bool edgeFlag;
        double length;
        Trivex ref;
        int kind;
        Trivex position;
    };
    const Trivex nearVertex(1.0 + 2e-4, 1.0, 1e-4);
    const LocateCase cases[] = {
        {"at a body vertex", nearVertex, Template3D::FirstBoundingSurface, true, 1.0, kDown, 2, nearVertex},
        {"on a body edge", {0.5, 1.0, 5e-4}, Template3D::InteriorPosition, true, 1.0, kUp, 1, {0.5, 1.0, 0.0}},
        {"beyond the radius along the front", {0.5, 1.0, 5e-3}, Template3D::InteriorPosition, true, 1.0, kUp, 0,
         {0.5, 1.0, 0.0}},
        {"across the front: eight tolerances", {0.5, 1.0, 5e-3}, Template3D::InteriorPosition, false, 1.0, kUp, 1,
         {0.5, 1.0, 0.0}},
        {"but at most 5 % of the seam", {0.5, 1.0, 5e-3}, Template3D::InteriorPosition, false, 0.05, kUp, 0,
         {0.5, 1.0, 0.0}},
        {"inside a face", {0.3, 0.6, 0.01}, Template3D::LastBoundingSurface, true, 1.0, kDown, 0, {0.3, 0.6, 0.0}},
        {"face turned away", {0.3, 0.6, 0.01}, Template3D::LastBoundingSurface, true, 1.0, kUp, 3, {0.3, 0.6, 0.01}},
        {"off the body", {5.0, 5.0, 5.0}, Template3D::InteriorPosition, true, 1.0, kUp, 3, {5.0, 5.0, 5.0}},
    };
    for (const LocateCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::Plate plate;
        const int vertex = plate.SeamEnd(c.at);
        const T::Plate::Located l = plate.Locate(vertex, c.code, c.edgeFlag, c.length, c.ref);
        EXPECT_TRUE(l.computed);
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_NEAR((l.position - c.position).Length(), 0.0, 1e-9);
        switch (c.kind) {
        case 2: EXPECT_EQ(l.entity, T::Plate::VertexId(1, 1)); break;
        case 1: EXPECT_EQ(l.entity, plate.model.FindEdgeId(T::Plate::VertexId(0, 1), T::Plate::VertexId(1, 1))); break;
        case 0:
            EXPECT_GE(l.entity, 1);
            EXPECT_FALSE(l.fixed);
            break;
        default: EXPECT_EQ(l.entity, -1);
        }
        if (c.kind != 0) {
            EXPECT_TRUE(l.fixed);
        }
    }
}

// A located vertex keeps its answer for the pass, even after the body or the
// registry changed; a forced call locates it again and replaces the answer.
TEST(TemplateSeamLocation, CacheAnswersAgainUntilForced) {
    T::Plate plate;
    const int vertex = plate.SeamEnd({0.3, 0.6, 0.01});
    const T::Plate::Located first = plate.Locate(vertex, Template3D::InteriorPosition, true, 1.0, kUp);
    ASSERT_EQ(first.kind, 0);
    plate.registry.AddVertex(50, {0.3, 0.6, 0.0}, 1, 0);
    plate.templ->vertices.Get(plate.templ->modelToTemplate.Get(vertex).first).position = Trivex(5.0, 5.0, 5.0);
    const T::Plate::Located again = plate.Locate(vertex, Template3D::InteriorPosition, true, 1.0, kUp);
    EXPECT_FALSE(again.computed);
    EXPECT_EQ(again.kind, first.kind);
    EXPECT_EQ(again.entity, first.entity);
    EXPECT_EQ(again.position, first.position);
    const T::Plate::Located forced = plate.Locate(vertex, Template3D::InteriorPosition, true, 1.0, kUp, true);
    EXPECT_TRUE(forced.computed);
    EXPECT_EQ(forced.kind, 3);
    EXPECT_EQ(plate.insert->locatedKind.Get(vertex), 3);
}

} // namespace
