#pragma once
#include "mesher/frontend/CrackRegion3D.h"

#include <initializer_list>

// Small regions for the front end's input and surface set-up tests.

/// An element record of the given shape, order and nodes.
inline Msh3D::CrackRegion3D::RegionElem CrackRegionElem(int id, int region, int shape, int order,
                                                         std::initializer_list<int> nodes)
{
    Msh3D::CrackRegion3D::RegionElem element;
    element.id = id;
    element.region = region;
    element.shape = shape;
    element.order = order;
    int k = 0;
    for (const int node : nodes)
        element.nodes[k++] = node;
    return element;
}

/// The eight corners of a box of the given size at the origin, node
/// firstId + i + 2j + 4k at corner (i, j, k).
inline void CrackRegionAddBoxNodes(Msh3D::CrackRegion3D& region, int firstId, double dx, double dy, double dz,
                                   bool retained = false)
{
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i)
                region.AddNode(firstId + i + 2 * j + 4 * k, ZTools::Trivex(i * dx, j * dy, k * dz), retained);
        }
    }
}

/// A linear hexahedron over the box nodes from firstId, in the FE model's
/// orientation: corner i + 2j + 4k of the element at box node (j, i, k).
inline Msh3D::CrackRegion3D::RegionElem CrackRegionBoxHex(int id, int region, int firstId)
{
    return CrackRegionElem(id, region, Msh3D::CrackRegion3D::Hexahedron, 0,
                           {firstId, firstId + 2, firstId + 1, firstId + 3, firstId + 4, firstId + 6, firstId + 5,
                            firstId + 7});
}

/// Nodes 1 to 4 of the unit corner tetrahedron, offset along x; the element
/// (1, 3, 2, 4) over them is in the FE model's orientation.
inline void CrackRegionAddTetNodes(Msh3D::CrackRegion3D& region, int firstId, double xOffset = 0.0)
{
    region.AddNode(firstId, ZTools::Trivex(xOffset, 0, 0), false);
    region.AddNode(firstId + 1, ZTools::Trivex(xOffset + 1, 0, 0), false);
    region.AddNode(firstId + 2, ZTools::Trivex(xOffset, 1, 0), false);
    region.AddNode(firstId + 3, ZTools::Trivex(xOffset, 0, 1), false);
}
