#pragma once

namespace ZTools {
namespace Fem {

// Names of the sets that carry a crack in a model. Whole names compare
// exactly; the prefixes of the per-front and per-side sets ignore case.

/// Node set, valued: main-side crack node to its mate (front nodes: none or -1).
inline constexpr const char* AllCrackNodePairsName = "all_crack_node_pairs";
/// Surface set, valued: main-side crack face code to its mate face code.
inline constexpr const char* AllCrackFacesName = "all_crack_faces";
/// Surface set of the faces of voids.
inline constexpr const char* AllVoidFacesName = "all_void_faces";
/// Node set of the nodes of the void faces.
inline constexpr const char* AllVoidNodesName = "all_void_nodes";
/// Node set of every crack-front node.
inline constexpr const char* AllFrontNodesName = "all_front_nodes";
/// Node sets of the main-side and mate-side crack nodes.
inline constexpr const char* AllMainSideNodesName = "all_main_side_nodes";
inline constexpr const char* AllMateSideNodesName = "all_mate_side_nodes";
/// Ordered node set per front, with the front number ("front_nodes_%d").
inline constexpr const char* FrontNodesPrefix = "front_nodes_";
/// Node set of the crack-front template per front.
inline constexpr const char* FrontTempNodesPrefix = "front_temp_nodes_";
/// Side node sets written by some solver decks (compared in upper case).
inline constexpr const char* MainSidePrefix = "MAIN_SIDE_";
inline constexpr const char* MateSidePrefix = "MATE_SIDE_";

} // namespace Fem
} // namespace ZTools
