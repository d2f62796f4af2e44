#include "mesher/CoincidentVertices.h"
#include "mesher/SolidModel.h"
#include "mesher/Template3D.h"
#include "mesher/TemplateInsert.h"

#include "TemplateBuildFixtures.h"

#include "base/RangeSearchTree.h"

#include <gtest/gtest.h>

#include <memory>

using Msh3D::CoincidentVertices;
using Msh3D::SolidModel;
using Msh3D::Template3D;
using Msh3D::TemplateInsert;
using ZTools::List;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kTolerance = 1e-3;

// A flat 2 x 2 plate in z = 0 of eight triangles (outside above), its body
// vertices 1..9 at integer points registered in the registry, a face box
// tree, and template vertices placed where a test wants seam ends.
struct Plate {
    SolidModel model{0};
    CoincidentVertices registry;
    ZTools::RangeSearchTree faceTree;
    T::BuildFront line{T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5}};
    std::unique_ptr<Template3D> templ;
    TemplateInsert::TemplateList templates;
    std::unique_ptr<TemplateInsert> insert;
    int nextModelVertex = 100;

    static int VertexId(int i, int j) { return 1 + i + 3 * j; }

    Plate()
    {
        registry.tolerance = kTolerance;
        int face = 1;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const int a = VertexId(i, j), b = VertexId(i + 1, j), c = VertexId(i + 1, j + 1);
                const int d = VertexId(i, j + 1);
                const Trivex pa(i, j, 0), pb(i + 1, j, 0), pc(i + 1, j + 1, 0), pd(i, j + 1, 0);
                AddFace(face++, a, b, c, pa, pb, pc);
                AddFace(face++, a, c, d, pa, pc, pd);
            }
        }
        for (int j = 0; j <= 2; ++j) {
            for (int i = 0; i <= 2; ++i)
                registry.AddVertex(VertexId(i, j), Trivex(i, j, 0), 1, 0);
        }
        templ = line.Template(ZTools::TemplateParams(), 0.1);
        insert = std::make_unique<TemplateInsert>(&model, &registry, false, &templates);
    }

    void AddFace(int id, int a, int b, int c, const Trivex& pa, const Trivex& pb, const Trivex& pc)
    {
        model.AddFacet(id, 1, -1, 0, a, b, c, pa, pb, pc, false);
        ZTools::RangeSearchTree::AABB box{};
        for (int k = 0; k < 3; ++k) {
            box.min[k] = std::min({pa[k], pb[k], pc[k]}) - 0.05;
            box.max[k] = std::max({pa[k], pb[k], pc[k]}) + 0.05;
        }
        box.id = id;
        faceTree.Insert(box);
    }

    // A template vertex at the point with a model vertex of its own.
    int SeamEnd(const Trivex& at)
    {
        const int vertex = templ->NewVertex(at, -1.0);
        const int model = nextModelVertex++;
        templ->vertices.Get(vertex).modelVertex = model;
        templ->modelToTemplate.Set(model, {vertex, -1});
        return model;
    }

    struct Located {
        int entity = -7;
        int kind = -7;
        Trivex position;
        bool fixed = true;
        bool computed = false;
    };

    Located Locate(int vertex, Template3D::SurfCode code, bool edgeFlag, double length, const Trivex& ref,
                   bool force = false)
    {
        Located l;
        insert->LocateVertex(vertex, code, edgeFlag, length, ref, *templ, faceTree, kTolerance, force, l.entity,
                             l.kind, l.position, l.fixed, l.computed);
        return l;
    }
};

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
        Plate plate;
        const int vertex = plate.SeamEnd(c.at);
        const Plate::Located l = plate.Locate(vertex, c.code, c.edgeFlag, c.length, c.ref);
        EXPECT_TRUE(l.computed);
        EXPECT_EQ(l.kind, c.kind);
        EXPECT_NEAR((l.position - c.position).Length(), 0.0, 1e-9);
        switch (c.kind) {
        case 2: EXPECT_EQ(l.entity, Plate::VertexId(1, 1)); break;
        case 1: EXPECT_EQ(l.entity, plate.model.FindEdgeId(Plate::VertexId(0, 1), Plate::VertexId(1, 1))); break;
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
    Plate plate;
    const int vertex = plate.SeamEnd({0.3, 0.6, 0.01});
    const Plate::Located first = plate.Locate(vertex, Template3D::InteriorPosition, true, 1.0, kUp);
    ASSERT_EQ(first.kind, 0);
    plate.registry.AddVertex(50, {0.3, 0.6, 0.0}, 1, 0);
    plate.templ->vertices.Get(plate.templ->modelToTemplate.Get(vertex).first).position = Trivex(5.0, 5.0, 5.0);
    const Plate::Located again = plate.Locate(vertex, Template3D::InteriorPosition, true, 1.0, kUp);
    EXPECT_FALSE(again.computed);
    EXPECT_EQ(again.kind, first.kind);
    EXPECT_EQ(again.entity, first.entity);
    EXPECT_EQ(again.position, first.position);
    const Plate::Located forced = plate.Locate(vertex, Template3D::InteriorPosition, true, 1.0, kUp, true);
    EXPECT_TRUE(forced.computed);
    EXPECT_EQ(forced.kind, 3);
    EXPECT_EQ(plate.insert->locatedKind.Get(vertex), 3);
}

} // namespace
