/*
 * Packs an element id and a local face index into one int, throwing where TryFaceCode would return
 * false.
 */
#include "base/FaceCode.h"

#include "base/ExceptBase.h"
#include "base/String.h"

namespace ZTools {
namespace Fem {

int FaceCode(int elemId, int localFace)
{
    if (!HasFaceCodes(elemId))
        throw LookupError(String::Format("element id %d cannot be coded as a face", elemId).CStr());
    if (localFace < 0 || localFace > 9)
        throw LookupError(String::Format("face index %d cannot be coded", localFace).CStr());
    // Id 12 and face 3 give 123; dividing by 10 gives back 12, the remainder 3.
    return elemId * 10 + localFace;
}

} // namespace Fem
} // namespace ZTools
