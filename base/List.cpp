/*
 * Raises the LookupError behind checked list access, reporting the index as the caller wrote it,
 * negative ones included.
 */
#include "base/List.h"

#include "base/ExceptBase.h"

namespace ZTools {

void ThrowListIndexError(int index, int count, const SourceLocation& where)
{
    throw LookupError(String::Format("list index %d out of range for %d elements", index, count), where);
}

} // namespace ZTools
