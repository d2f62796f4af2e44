#pragma once
// The nodes that records naming nodes by id name (a deck's commands kept as
// text, equations, rigid elements), which an insertion keeps or refuses.

#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "transforms/MapBc.h"

namespace ZTools {
class FemModel;
}

namespace ZCore {

/// The named nodes of the model that lie inside the part the mesher builds
/// anew, each with the record that names it: a node on no exterior face
/// whose elements have a node neither marked "Retain" nor in `kept` (the
/// nodes the insertion retains for such records). No new mesh keeps such a
/// node under its number.
ZTools::List<ZTools::MapBc::LostNode> NamedNodesInRebuiltPart(const ZTools::FemModel& model,
                                                              const ZTools::Dict<int, int>& kept);

/// Refuses the insertion (ExceptionBase 165, warned first) naming the
/// records and their nodes, at most eight of them, the text `after` (empty
/// or ": " and more) following.
[[noreturn]] void RefuseLostNamedNodes(const ZTools::List<ZTools::MapBc::LostNode>& lost,
                                       const ZTools::String& after = ZTools::String());

} // namespace ZCore
