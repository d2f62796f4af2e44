#pragma once

namespace ZTools {

// Face numbers of element surfaces: the deck names a solid's faces S1..S6 in
// its own node order, the FE model by the local face index of the element
// class. Element types are the FE model's type codes.

/// The local face index of the deck's face number (0 gives 0); -1 for a face
/// the element type does not have.
int AbaqusFaceToLocal(int type, int face);
/// The deck's face number of a local face index; -1 for a face the element
/// type does not have.
int LocalFaceToAbaqus(int type, int localFace);

} // namespace ZTools
