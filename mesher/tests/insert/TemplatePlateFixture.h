#pragma once
// A flat plate body for locating and tracing template seams over it.
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/insert/Template3D.h"
#include "mesher/insert/TemplateInsert.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "base/RangeSearchTree.h"

#include <algorithm>
#include <memory>

namespace Msh3D::Testing {

inline constexpr double kPlateTolerance = 1e-3;

// A flat 2 x 2 plate in z = 0 of eight triangles (outside above), its body
// vertices 1..9 at integer points registered in the registry, a face box
// tree, and template vertices placed where a test wants seam ends.
struct Plate {
    SolidModel model{0};
    CoincidentVertices registry;
    ZTools::RangeSearchTree faceTree;
    BuildFront line{Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5}};
    std::unique_ptr<Template3D> templ;
    TemplateInsert::TemplateList templates;
    std::unique_ptr<TemplateInsert> insert;
    int nextModelVertex = 100;

    static int VertexId(int i, int j) { return 1 + i + 3 * j; }

    Plate()
    {
        registry.tolerance = kPlateTolerance;
        int face = 1;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                const int a = VertexId(i, j), b = VertexId(i + 1, j), c = VertexId(i + 1, j + 1);
                const int d = VertexId(i, j + 1);
                const ZTools::Trivex pa(i, j, 0), pb(i + 1, j, 0), pc(i + 1, j + 1, 0), pd(i, j + 1, 0);
                AddFace(face++, a, b, c, pa, pb, pc);
                AddFace(face++, a, c, d, pa, pc, pd);
            }
        }
        for (int j = 0; j <= 2; ++j) {
            for (int i = 0; i <= 2; ++i)
                registry.AddVertex(VertexId(i, j), ZTools::Trivex(i, j, 0), 1, 0);
        }
        templ = line.Template(ZTools::TemplateParams(), 0.1);
        insert = std::make_unique<TemplateInsert>(&model, &registry, false, &templates);
    }

    void AddFace(int id, int a, int b, int c, const ZTools::Trivex& pa, const ZTools::Trivex& pb, const ZTools::Trivex& pc)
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
    int SeamEnd(const ZTools::Trivex& at)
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
        ZTools::Trivex position;
        bool fixed = true;
        bool computed = false;
    };

    Located Locate(int vertex, Template3D::SurfCode code, bool edgeFlag, double length, const ZTools::Trivex& ref,
                   bool force = false)
    {
        Located l;
        insert->LocateVertex(vertex, code, edgeFlag, length, ref, *templ, faceTree, kPlateTolerance, force, l.entity,
                             l.kind, l.position, l.fixed, l.computed);
        return l;
    }
};

} // namespace Msh3D::Testing
