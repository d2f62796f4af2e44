#pragma once

#include <climits>

namespace ZTools {

// New node and element ids are numbered upwards above the largest id a model
// holds. Deck ids are ints and may legally come close to INT_MAX, so every
// hand-out first makes sure the ids fit. The counter that follows the last new
// id stays an int too: new ids go up to INT_MAX - 1.

/// Throws ArgumentError, before the caller changes anything, unless `count`
/// new ids of the kind ("node", "element" of a model, "vertex" of a flaw)
/// fit above `largest`. The message names the largest id, how many ids were
/// wanted and what to do about it.
void RequireIdRoom(int largest, long long count, const char* kind);

/// The same for `count` ids that move up past `largest`, each id to
/// largest + 1 + id: they fit when the highest of them, `highest`, does.
void RequireMovedIdRoom(int largest, int highest, long long count, const char* kind);

/// Throws the ArgumentError of RequireIdRoom for a hand-out of unknown count
/// that found no id left above `largest`.
[[noreturn]] void ThrowNoIdRoom(int largest, const char* kind);

/// The id `next` holds, which the counter then steps past; throws
/// ArgumentError when no id is left (the counter would leave the ints).
inline int TakeNextId(int& next, const char* kind)
{
    if (next >= INT_MAX) [[unlikely]]
        ThrowNoIdRoom(next - 1, kind);
    return next++;
}

/// Raises the counter `next` past an id in use; throws ArgumentError when
/// that id leaves no id after it.
inline void RaiseNextId(int& next, int id, const char* kind)
{
    if (id >= next) {
        if (id >= INT_MAX) [[unlikely]]
            ThrowNoIdRoom(id, kind);
        next = id + 1;
    }
}

} // namespace ZTools
