#pragma once
#include "base/Dict.h"
#include "femodel/FemModel.h"

namespace ZTools {

class FemModelTools;

/// Per-node forces of a node set turned into a force per unit area at every
/// node of the set's faces: the solution d of the faces' consistent "mass"
/// system M d = F, with the sum of the absolute forces that took part.
struct NodalDensities {
    Dict<int, double> density;
    double total = 0.0;
};

/// The consistent mass matrix of a face of 3, 4, 6 or 8 nodes over its
/// reference element (nodes in face order: corners, then the mid-side node of
/// each edge k from corner k to corner k + 1), row by row; null for another count.
const double* ReferenceFaceMatrix(int nodeCount);
/// Area of the reference element: 1/2 for triangles, 4 for the square.
double ReferenceFaceArea(int nodeCount);

/// Densities of `forces` (node id -> value, absent nodes count 0) over the
/// faces whose nodes all belong to `nodeSet`. Each face adds its reference
/// matrix scaled by its physical over its reference area; a source made from a
/// linear mesh uses the corners only and gives each mid-side node the mean of
/// its edge's corner densities. All-zero forces give zero densities.
NodalDensities NodalForceDensities(const FemModelTools& tools, const FemModel::Set& nodeSet, const Dict<int, double>& forces,
                                   bool fromLinear);

} // namespace ZTools
