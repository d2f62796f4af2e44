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
// 9 (5, 6, 7) and 10 (5, 7, 8), split along the diagonal y = x. Split at mid
// height, the four side faces are two quads each (vertices 9..12 at z = 0.5,
// faces 13..20), as where a crack plane runs along the element layers.
struct ImtBox {
    SolidModel model {0};
    Trivex corner[13];

    explicit ImtBox(bool splitAtMidHeight = false)
    {
        const Trivex points[13] = {{},        {0, 0, 0}, {1, 0, 0},   {1, 1, 0},   {0, 1, 0},   {0, 0, 1},  {1, 0, 1},
                                   {1, 1, 1}, {0, 1, 1}, {0, 0, 0.5}, {1, 0, 0.5}, {1, 1, 0.5}, {0, 1, 0.5}};
        for (int i = 0; i < 13; ++i)
            corner[i] = points[i];
        const int whole[12][3] = {{1, 3, 2}, {1, 4, 3}, {1, 2, 6}, {1, 6, 5}, {2, 3, 7}, {2, 7, 6},
                                  {3, 4, 8}, {3, 8, 7}, {5, 6, 7}, {5, 7, 8}, {4, 1, 5}, {4, 5, 8}};
        const int split[20][3] = {{1, 3, 2},   {1, 4, 3},  {1, 2, 10},  {1, 10, 9}, {2, 3, 11},
                                  {2, 11, 10}, {3, 4, 12}, {3, 12, 11}, {5, 6, 7},  {5, 7, 8},
                                  {4, 1, 9},   {4, 9, 12}, {9, 10, 6},  {9, 6, 5},  {10, 11, 7},
                                  {10, 7, 6},  {11, 12, 8}, {11, 8, 7}, {12, 9, 5}, {12, 5, 8}};
        const int count = splitAtMidHeight ? 20 : 12;
        for (int f = 0; f < count; ++f) {
            const int* v = splitAtMidHeight ? split[f] : whole[f];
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

    ImtRun() = default;
    explicit ImtRun(bool splitAtMidHeight) : box(splitAtMidHeight) {}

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
        for (const auto entry : box.model.vertices)
            vertexTable.Set(entry.key, {entry.value.position, 1, 0});
        for (const auto entry : flaw.Vertices)
            vertexTable.Set(entry.key, {entry.value, 2, 0});
        regionMaterials.Set(0, 7);
        return intersect.Run(&box.model, 1000, 200, flaw, -1.0, regionMap, {-1, -1}, record, vertexTable, registry,
                             bodyPatches, flawPatches, interRegionFaces, regionMaterials);
    }
};

} // namespace Msh3D::Testing
