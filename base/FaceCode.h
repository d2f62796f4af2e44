#pragma once

namespace ZTools {
namespace Fem {

// Face codes: an element face is named by element id × 10 + the index of the
// face in its element's face table. Ids from 0 to (2^31 - 10) / 10 have codes;
// a larger id's code would wrap around and name another element.

/// The largest element id whose faces have codes.
constexpr int kLargestFaceCodeElem = (2147483647 - 9) / 10;
/// Whether the element's faces have codes.
inline bool HasFaceCodes(int elemId) { return elemId >= 0 && elemId <= kLargestFaceCodeElem; }
/// True and the face's code when the element id has codes and the face
/// index is 0 to 9; false, the code untouched, otherwise.
inline bool TryFaceCode(int elemId, int localFace, int& code)
{
    if (!HasFaceCodes(elemId) || localFace < 0 || localFace > 9)
        return false;
    code = elemId * 10 + localFace;
    return true;
}
/// The face code of a face; throws LookupError for an element id that is
/// negative or too large for a code, and for a face index outside 0 to 9.
int FaceCode(int elemId, int localFace);
/// The element id of a face code.
inline int FaceCodeElem(int code) { return code / 10; }
/// The local face index of a face code.
inline int FaceCodeFace(int code) { return code % 10; }

} // namespace Fem
} // namespace ZTools
