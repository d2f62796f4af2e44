#include "base/IdRoom.h"

#include "base/ExceptBase.h"
#include "base/String.h"

namespace ZTools {

namespace {

[[noreturn]] void ThrowShort(int largest, long long count, const char* kind)
{
    const String wanted = count > 1    ? String::Format("the %lld new %ss", count, kind)
                          : count == 1 ? String::Format("a new %s", kind)
                                       : String::Format("new %ss", kind);
    throw ArgumentError(String::Format("the model's %s ids reach %d: too few ids are left above it for %s; "
                                       "renumber the model's %ss",
                                       kind, largest, wanted.CStr(), kind));
}

} // namespace

void RequireIdRoom(int largest, long long count, const char* kind)
{
    // The ids largest + 1 to largest + count, and the counter after them.
    if (count > 0 && count > static_cast<long long>(INT_MAX) - 1 - largest)
        ThrowShort(largest, count, kind);
}

void RequireMovedIdRoom(int largest, int highest, long long count, const char* kind)
{
    // The moved ids reach largest + 1 + highest: highest + 1 ids above largest.
    if (count > 0 && static_cast<long long>(highest) + 1 > static_cast<long long>(INT_MAX) - 1 - largest)
        ThrowShort(largest, count, kind);
}

void ThrowNoIdRoom(int largest, const char* kind)
{
    ThrowShort(largest, 0, kind);
}

} // namespace ZTools
