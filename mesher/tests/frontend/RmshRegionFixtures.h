#pragma once
// A remesh driver over its own front-end tables, and box regions for it.
#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/frontend/RmshRegion3D.h"
#include "mesher/solid/SolidModel.h"

#include <memory>

namespace Msh3D::Testing {

/// The driver over its own set of front-end tables.
struct DriverTables {
    std::unique_ptr<SolidModel> solid = std::make_unique<SolidModel>(0);
    RmshRegion3D::VertexTableType vertices;
    CrackRegion3D::OutputMesh output;
    ZTools::Dict<int, int> materials;
    ZTools::List<CrackRegion3D::QuadPair> quadPairs;
    ZTools::Dict<int, int> nodeFlags;
    ZTools::Dict<int, int> trimRegions;
    RmshRegion3D driver{solid, vertices, output, materials, quadPairs, nodeFlags, trimRegions, true};
};

/// Boxes along x of edge `size`, box k holding region k: vertex id
/// 1 + x + (boxes + 1)(y + 2z); every facet's normal points away from its
/// region0 side, the outside is region -1.
inline void AddBoxRow(SolidModel& model, int boxes, double size)
{
    const int row = boxes + 1;
    const auto id = [&](int x, int y, int z) { return 1 + x + row * (y + 2 * z); };
    const auto at = [&](int v) {
        const int x = (v - 1) % row;
        const int y = ((v - 1) / row) % 2;
        const int z = (v - 1) / (2 * row);
        return ZTools::Trivex(x * size, y * size, z * size);
    };
    int face = 1;
    // A quadrilateral whose corners run counter-clockwise about the normal,
    // the normal pointing from `back` to `front`.
    const auto quad = [&](int a, int b, int c, int d, int front, int back) {
        model.AddFacet(face++, 1, back, front, a, b, c, at(a), at(b), at(c), false);
        model.AddFacet(face++, 1, back, front, a, c, d, at(a), at(c), at(d), false);
    };
    for (int box = 0; box < boxes; ++box) {
        const auto v = [&](int x, int y, int z) { return id(box + x, y, z); };
        quad(v(0, 0, 0), v(0, 1, 0), v(1, 1, 0), v(1, 0, 0), -1, box);
        quad(v(0, 0, 1), v(1, 0, 1), v(1, 1, 1), v(0, 1, 1), -1, box);
        quad(v(0, 0, 0), v(1, 0, 0), v(1, 0, 1), v(0, 0, 1), -1, box);
        quad(v(0, 1, 0), v(0, 1, 1), v(1, 1, 1), v(1, 1, 0), -1, box);
        if (box == 0)
            quad(v(0, 0, 0), v(0, 0, 1), v(0, 1, 1), v(0, 1, 0), -1, box);
        quad(v(1, 0, 0), v(1, 1, 0), v(1, 1, 1), v(1, 0, 1), box + 1 < boxes ? box + 1 : -1, box);
    }
}

/// The box row with its smooth geometry, the vertex table, one material per
/// region and the edge nodes placed at the given element size.
inline void PlaceBoxEdgeNodes(DriverTables& t, int boxes, double size, double elementSize)
{
    AddBoxRow(*t.solid, boxes, size);
    t.solid->FitSmoothGeometry();
    for (const auto entry : t.solid->vertices)
        t.vertices.Set(entry.key, {entry.value.position, 1});
    t.output.NextNodeId = t.solid->vertices.Count() + 1;
    for (int region = 0; region < boxes; ++region)
        t.materials.Set(region, 10 + region);
    RmshRegion3D& driver = t.driver;
    driver.SetVertexSizes();
    for (const auto entry : t.solid->vertices)
        driver.EdgeNodes.SetVertexSize(entry.key, elementSize);
    driver.InitEdgeRecords();
    driver.AdjustEdgeSizes(Flaw());
    driver.PlaceEdgeNodes();
}

} // namespace Msh3D::Testing
