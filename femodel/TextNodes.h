#pragma once

namespace ZTools {

/// Model attributes of a deck that keeps commands as text that name nodes
/// by id: one entry per node, the command and its place in the deck (a
/// string list) and the node (an int list; 0 for nodes the command takes
/// from the selection). The text names the ids as given, so a remeshing
/// must keep those nodes under their ids.
inline constexpr const char* kTextNodeOwners = "text_node_owners";
inline constexpr const char* kTextNodes = "text_nodes";

} // namespace ZTools
