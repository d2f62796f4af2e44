#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "geometry/BoundaryProgress.h"
#include "geometry/MeshTopo3D.h"

#include <memory>

namespace ZTools {

/// Splits the solid elements of a mesh into face-connected regions per caller-given group and
/// collects the faces that bound them: faces on the outside of the mesh and faces between
/// elements of different groups, numbered 0, 1, 2, ... Works through a `MeshTopo3D` that the
/// caller has filled with the same elements.
class MeshBoundary {
public:
    /// Progress interface: `Update` gets percentages from 0 to 100.
    using UpdateHandler = BoundaryUpdateHandler;

    /// Binds the topology and the set of nodes of interest (both borrowed, must outlive Run).
    MeshBoundary(MeshTopo3D* topology, Dict<int, int>* nodeSet);

    /// Enters an element with its group; the first element of a group makes a new region.
    void AddElement(int element, int group);
    /// Splits the groups into connected regions, then finds the boundary faces. Errors of the
    /// topology pass through.
    void Run();
    /// Splits every region into its face-connected parts (new regions appended at the end).
    void SplitRegions();
    /// Numbers and records every face between an element and the outside or another group.
    void FindBoundaryFaces();

    /// One element set per region (element id -> 0); the region index is the position.
    List<std::unique_ptr<Dict<int, int>>> regions;
    Dict<int, int> groupRegions;  ///< group -> index of the first region made for it
    Dict<int, int> regionGroups;  ///< region index -> group
    Dict<int, int> elementGroups; ///< element id -> group
    Dict<int, List<int>> faceNodes;      ///< boundary face -> its 3 or 4 nodes, topology order
    Dict<int, UPair<int>> faceRegions;   ///< boundary face -> region on side 0, side 1 (-1 none)
    Dict<int, UPair<int>> faceElements;  ///< boundary face -> element on side 0, side 1
    Dict<int, List<int>> faceTags;       ///< boundary face -> topology face tag, once per visit
    int lastRegion = -1;
    MeshTopo3D* topology;
    Dict<int, int>* nodeSet;
    Dict<int, int> markedFaces; ///< boundary face -> 1 when all its nodes are in the node set
    int faceCounter = 0;
    UpdateHandler* handler = nullptr;
    int elementTotal = 0;
    int progressStep = 0;

private:
    /// Reports progress when `done` has reached `threshold`; `base` and the halving map the
    /// phase onto 0-50 or 50-100.
    void Progress(int done, int& threshold, int base);
};

} // namespace ZTools
