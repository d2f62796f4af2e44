// Ids over a model's pairs of tables of one kind (its own records and the
// native ones kept from a deck).
#pragma once

#include "base/Dict.h"

#include <algorithm>

namespace ZTools {

/// The largest key of the table, at least `start`. The walk asks for the
/// chains ahead of it: a large table's entries lie scattered.
template <class Record>
int HighestKey(const Dict<int, Record>& table, int start)
{
    int highest = start;
    table.WalkAhead([](int, const Record&) {}, [&highest](int key, const Record&) { highest = std::max(highest, key); });
    return highest;
}

/// The largest key of the two tables, at least 0; a walk over both.
template <class Record>
int HighestKey(const Dict<int, Record>& first, const Dict<int, Record>& second)
{
    return HighestKey(second, HighestKey(first, 0));
}

} // namespace ZTools
