#include "base/IdRoom.h"

#include "base/ExceptBase.h"
#include "base/String.h"

#include <cstring>

namespace ZTools {

namespace {

[[noreturn]] void ThrowShort(int largest, long long count, const char* kind)
{
    // A flaw's vertices are its own, numbered apart from the model's nodes.
    const bool vertex = std::strcmp(kind, "vertex") == 0;
    const char* owner = vertex ? "flaw" : "model";
    const std::size_t length = std::strlen(kind);
    const bool endsInY = length > 0 && kind[length - 1] == 'y';   // "rigid body"
    const String kinds = vertex    ? String("vertices")
                         : endsInY ? String(kind).Substring(0, static_cast<int>(length) - 1) + "ies"
                                   : String(kind) + "s";
    const String wanted = count > 1    ? String::Format("the %lld new %s", count, kinds.CStr())
                          : count == 1 ? String::Format("a new %s", kind)
                                       : String::Format("new %s", kinds.CStr());
    throw ArgumentError(String::Format("the %s's %s ids reach %d: too few ids are left above it for %s; "
                                       "renumber the %s's %s",
                                       owner, kind, largest, wanted.CStr(), owner, kinds.CStr()));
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
