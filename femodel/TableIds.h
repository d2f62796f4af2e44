// Ids over a model's pairs of tables of one kind (its own records and the
// native ones kept from a deck).
#pragma once

#include "base/Dict.h"

#include <algorithm>

namespace ZTools {

/// The largest key of the two tables, at least 0; a walk over both.
template <class Record>
int HighestKey(const Dict<int, Record>& first, const Dict<int, Record>& second)
{
    int highest = 0;
    for (const auto entry : first)
        highest = std::max(highest, entry.key);
    for (const auto entry : second)
        highest = std::max(highest, entry.key);
    return highest;
}

} // namespace ZTools
