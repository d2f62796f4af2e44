#pragma once
#include "base/FaceCode.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemType.h"
#include "femodel/SurfElemClass.h"

namespace ZTools {
namespace Fem {

/// The class of a solid or planar type code (0 to 11), or null.
const ElemClass* SolidElemClassOf(Fem::ElemType type);
/// Whether every element of the class lies in the box of its nodes: the
/// linear ones, whose shape functions inside are weights between 0 and 1.
bool WithinNodeBox(const ElemClass* elemClass);
/// The surface class that fits the node count of a face of a solid or planar
/// type code (3, 4, 6 or 8 nodes), or null.
const SurfElemClass* FaceSurfClassOf(Fem::ElemType type, int localFace);
/// The surface class of a face of 3, 4, 6 or 8 nodes (triangles and
/// quadrilaterals), or null for another count.
const SurfElemClass* SurfClassOfFaceNodeCount(int count);
/// The face-node table of a face of a solid or planar type code; throws
/// LookupError for another code or a face the class does not have.
const int* ElemFaceNodes(Fem::ElemType type, int localFace);

/// Positions in an element's node list of the nodes of one of its faces: a
/// solid's face, a planar element's side, or (face 0) the whole facet of a
/// surface element. Returns the count; 0 for a type without a face (no class,
/// or the three-node line). Throws
/// LookupError for a face index the class does not have.
int LocalFaceNodes(Fem::ElemType type, int localFace, const int*& positions);

} // namespace Fem
} // namespace ZTools
