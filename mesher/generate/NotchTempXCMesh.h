#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Vec2D.h"
#include "mesher/generate/NotchTempXCGeometry.h"

#include <iosfwd>

namespace Msh3D {

/// The two-dimensional mesh of the notch template's cross-section: nodes on
/// the polar grid in the material around the root, each ring bounded by one
/// node on either flank, and one layer of elements per band between two
/// consecutive rings (quadrilaterals, with triangle fans where the outer
/// ring reaches further along a flank). Element nodes run inner node, outer
/// node, next outer node, next inner node: counter-clockwise in the section.
/// Built completely by the constructor; callers copy or move its members.
class NotchTempXCMesh {
public:
    struct Node {
        int id = 0;
        int ring = 0;
        int sector = 0;          ///< for a flank node, the sector it was rounded or snapped to
        bool onFlank = false;
        bool lowerFlank = false; ///< for a flank node: on the lower flank
        double t = 0.0;          ///< for a flank node: its flank parameter
    };

    /// One grid cell a flank passes through: outer ring, lower sector and the
    /// sides the flank enters and leaves by (0 outer arc, 1 radial side at
    /// sector + 1, 2 inner arc, 3 radial side at sector; -1 not known).
    struct VirtualElem {
        int ring = 0;
        int sector = 0;
        int entrySide = 0;
        int exitSide = -1;
    };

    /// Builds the mesh of the section. Throws ArgumentError when a
    /// flank cannot be traced within the grid.
    explicit NotchTempXCMesh(const NotchTempXCGeometry& geometry);

    /// Position of a node: on its flank at its parameter, else its grid node.
    static ZTools::Vec2D NodePosition(const Node& node, const NotchTempXCGeometry& geometry);
    /// Position of the node with the id (which must exist).
    ZTools::Vec2D NodePositionById(int id, const NotchTempXCGeometry& geometry) const;
    /// Number of sectors of the ring below the x axis (minus its lowest sector).
    int RingStartOffset(int ring) const;
    /// Node count of a template swept from the section's first layerCount layers.
    int CountNodes(int layerCount, bool a, bool b) const;
    /// Debugging plots in the mesher's plot language.
    void PlotMesh(const NotchTempXCGeometry& geometry, std::ostream& out) const;
    static void PlotCell(const VirtualElem& cell, const NotchTempXCGeometry& geometry, std::ostream& out);

    ZTools::Dict<int, Node> nodes;
    ZTools::Dict<ZTools::UPair<int>, int> nodeIds;          ///< (ring, sector) -> node id
    ZTools::List<ZTools::List<ZTools::List<int>>> layers;   ///< layer i: elements between rings i and i + 1
    int nodeCount = 0;

private:
    using FlankEntry = ZTools::Pair<int, double>;  ///< (sector, flank parameter)

    ZTools::List<VirtualElem> TraceFlank(const NotchTempXCGeometry& geometry, bool lower, int ring, int sector) const;
    void FlankNodes(const NotchTempXCGeometry& geometry, bool lower, const ZTools::List<VirtualElem>& cells,
                    ZTools::List<FlankEntry>& perRing, ZTools::List<FlankEntry>& extras) const;
    void AddNode(int ring, int sector, bool onFlank, bool lowerFlank, double t);
    void AddRing(int ring, const FlankEntry& lower, const FlankEntry& upper);
    void MakeLayer(int i, int b, int c, int e, int m);
};

} // namespace Msh3D
