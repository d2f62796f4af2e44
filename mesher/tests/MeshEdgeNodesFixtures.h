#pragma once
// Empty driver tables for the edge-node tests.
#include "mesher/MeshEdgeNodes.h"

namespace Msh3D::Testing {

inline const MeshEdgeNodes::VertexPairSet kNoEdges;
inline const ZTools::Set<int> kNoVertices;
inline const MeshEdgeNodes::PairedVertices kNoPairs;
inline const MeshEdgeNodes::PositionMap kNoPositions;

} // namespace Msh3D::Testing
