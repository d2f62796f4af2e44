#pragma once
// A unit box of flat triangles and flaws of flat facets, run through the model
// intersection, for the intersection and the assembly tests.
#include "mesher/insert/CoincidentVertices.h"
#include "mesher/frontend/CrackInsertRecord.h"
#include "mesher/frontend/Flaw.h"
#include "mesher/insert/IntersectModels.h"
#include "mesher/solid/SolidModel.h"

#include <memory>

namespace Msh3D::Testing {

using ZTools::CubicBezSurf;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

inline CubicBezSurf ImtFlatPatch(const Trivex& a, const Trivex& b, const Trivex& c)
{
    const Trivex n = Cross(b - a, c - a).Normalized();
    return CubicBezSurf(a, b, c, n, n, n);
}

// The unit box of 12 flat triangles, vertices 1..8, loops counter-clockwise
// about the outward normal, region 0 inside. The top face (z = 1) is faces
// 9 (5, 6, 7) and 10 (5, 7, 8), split along the diagonal y = x.
struct ImtBox {
    SolidModel model {0};
    Trivex corner[9];

    ImtBox()
    {
        const Trivex points[9] = {{},        {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                  {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int i = 0; i < 9; ++i)
            corner[i] = points[i];
        const int faces[12][3] = {{1, 3, 2}, {1, 4, 3}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                                  {3, 4, 8}, {3, 8, 7}, {5, 6, 7}, {5, 7, 8}, {4, 1, 5}, {4, 5, 8}};
        for (int f = 0; f < 12; ++f) {
            const int* v = faces[f];
            model.AddTriangleFace(f + 1, 1, -1, 0, List<int> {v[0], v[1], v[2]},
                                  ImtFlatPatch(corner[v[0]], corner[v[1]], corner[v[2]]));
        }
    }
};

// A flaw of flat facets over the given vertices (ids from 101, facet ids from 100).
inline Flaw ImtFlaw(const List<Trivex>& points, const List<List<int>>& facets)
{
    Flaw flaw;
    flaw.NextFacetId = 100;
    for (int i = 0; i < points.Count(); ++i)
        flaw.Vertices.Set(101 + i, points[i]);
    for (const List<int>& f : facets)
        flaw.AddFacet(101 + f[0], 101 + f[1], 101 + f[2]);
    flaw.FillMissingPatches();
    return flaw;
}

// One Run over the box with the caller's tables.
struct ImtRun {
    ImtBox box;
    IntersectModels intersect;
    CrackInsertRecord record;
    IntersectModels::VertexTable vertexTable;
    CoincidentVertices registry;
    IntersectModels::PatchTable bodyPatches;
    IntersectModels::PatchTable flawPatches;
    Dict<int, UPair<int>> interRegionFaces;
    Dict<int, int> regionMaterials;
    Dict<int, int> regionMap;

    std::unique_ptr<SolidModel> Run(const Flaw& flaw)
    {
        for (int v = 1; v <= 8; ++v)
            vertexTable.Set(v, {box.corner[v], 1, 0});
        for (const auto entry : flaw.Vertices)
            vertexTable.Set(entry.key, {entry.value, 2, 0});
        regionMaterials.Set(0, 7);
        return intersect.Run(&box.model, 1000, 200, flaw, -1.0, regionMap, {-1, -1}, record, vertexTable, registry,
                             bodyPatches, flawPatches, interRegionFaces, regionMaterials);
    }
};

} // namespace Msh3D::Testing
