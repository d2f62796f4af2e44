#pragma once
// Rate tables as plain pairs, to compare with an expected list.
#include "base/List.h"
#include "base/Pair.h"

#include <utility>
#include <vector>

namespace growth_mod_test {

using Points = std::vector<std::pair<double, double>>;

inline Points AsPoints(const ZTools::List<ZTools::UPair<double>>& list)
{
    Points out;
    for (const ZTools::UPair<double>& pair : list)
        out.push_back({pair.first, pair.second});
    return out;
}

} // namespace growth_mod_test
