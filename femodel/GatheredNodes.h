#pragma once
#include "base/Pair.h"
#include "femodel/FemModel.h"

#include <vector>

namespace ZTools {

/// Stores nodes a reader gathered (each pair's first is its id; moved from)
/// in their order, as AddNode of each in turn would, the table and its
/// iteration order included. New distinct ids (above the node counter) go in
/// at once, which spares a chain walk and a growth step per node; any other
/// gathering goes in one by one, a repeated id replacing the node before it.
void StoreGatheredNodes(FemModel& model, std::vector<Pair<int, FemModel::Node>>& entries);

/// The same for elements, as AddElem of each in turn would store them.
void StoreGatheredElems(FemModel& model, std::vector<Pair<int, FemModel::Elem>>& entries);

} // namespace ZTools
