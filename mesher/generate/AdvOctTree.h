#pragma once
#include "base/BlockPool.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Trivex.h"

#include <cstdint>
#include <iosfwd>

namespace Msh3D {

/// Element-size field of the volume mesher: an adaptive octree over a cube
/// whose cell corners are shared grid nodes carrying target sizes. The size at
/// a point is the trilinear interpolation of the corner sizes of its leaf.
/// Cells that share a face differ by at most one level. Nothing here throws:
/// a search that finds nothing yields null.
///
/// Indices: corner and child k (bit 0 the +x half, bit 1 +y, bit 2 +z);
/// direction d = 0..5 for -x, +x, -y, +y, -z, +z.
class AdvOctTree {
public:
    /// Cells deeper than this are never made: the cell key of the volume
    /// mesher holds codes of this many levels, and a face of size 0 would
    /// otherwise refine without end.
    static constexpr int MaxLevel = 19;

    struct Node {
        int id = 0;
        Node* neighbours[6] = {};   ///< linked node by direction, null where none
        int linkLevels[6] = {};     ///< level of each link: its length is size / 2^level
        double size = -1.0;         ///< target element size; -1.0 while unset
    };

    struct Cell {
        Cell* parent = nullptr;
        bool isLeaf = true;
        std::uint8_t level = 0;
        std::uint64_t code = 0;     ///< child index of step d in bits 3d..3d+2
        Cell* children[8] = {};
        Node* corners[8] = {};
        double cornerSizes[8] = {}; ///< corner node sizes of a leaf, after StoreCornerSizes
    };

    /// The leaf that holds a point, with its centre and half edge.
    struct LeafHit {
        Cell* leaf = nullptr;
        ZTools::Trivex centre;
        double halfEdge = 0.0;
    };

    /// The root cube of the given centre and edge length with its 8 corner nodes.
    AdvOctTree(const ZTools::Trivex& centre, double edgeLength);
    AdvOctTree(const AdvOctTree&) = delete;
    AdvOctTree& operator=(const AdvOctTree&) = delete;
    ~AdvOctTree() = default;

    /// Refines around the point until the cell edge is at most the size (or the
    /// cell is at MaxLevel); the deepest cell reached, null when the point lies
    /// outside the tree.
    Cell* InsertSize(const ZTools::Trivex& point, double size);
    /// finestSize = size / 2^deepestLevel.
    void SetFinestSize();
    /// The cell reached along the code's child indices; null when a leaf ends the descent early.
    Cell* FindCell(int level, std::uint64_t code) const;
    /// The same descent along a list of child indices.
    Cell* FindCellByPath(const ZTools::List<int>& path) const;
    /// Every node whose size is negative gets the size.
    void FillUnsetSizes(double size);
    /// Lowers sizes outward from the seed nodes (those with a size) until no
    /// link lets a size grow by more than GrowthLimit; unknown ids are skipped.
    void GradeSizes(const ZTools::List<int>& nodeIds, double ratio);
    /// Every leaf copies its corner nodes' sizes; the tree is read-only afterwards.
    void StoreCornerSizes();
    /// Interpolated target size at the point (extrapolated outside the root cube).
    double SizeAt(const ZTools::Trivex& point) const;
    /// Writes every leaf as plot lines, then "f".
    void Plot(std::ostream& out) const;
    /// Splits a leaf into eight children, splitting coarser face neighbours to keep the balance.
    void Subdivide(Cell* cell);
    /// The neighbour across the face of the one-bit direction mask: a cell of the
    /// same level or a coarser leaf; null at the root cube's boundary.
    Cell* FaceNeighbour(const Cell* cell, int directionMask) const;
    /// Descent by coordinates; a point on a mid-plane goes to the upper child.
    LeafHit FindLeaf(const ZTools::Trivex& point) const;
    /// Appends, depth first in child order, every leaf below the cell.
    void CollectLeaves(Cell* cell, ZTools::List<Cell*>& leaves) const;

    /// The size allowed at the far end of a link of length L from a node of size s.
    static double GrowthLimit(double s, double ratio, double linkLength);
    /// The direction opposite to d.
    static int Opposite(int direction) { return direction ^ 1; }

    Cell* root = nullptr;
    ZTools::Trivex center;
    double size = 0.0;          ///< edge length of the root cube
    int nextNodeId = 0;
    int deepestLevel = 0;
    double finestSize = 0.0;
    ZTools::Dict<int, Node> nodes;

private:
    Cell* NewCell(Cell* parent, int level, std::uint64_t code);
    Node* NewNode();
    static void Link(Node* from, int direction, Node* to, int level);
    static int IndexInParent(const Cell* cell);
    static int ChildFaceMask(int child);
    static int ChildIndexOfMask(int mask);
    static int MirrorChild(int directionMask, int faceMask);
    static Node* FaceCenterNode(const Cell* cell, int direction);
    Cell* InsertStep(Cell* cell, const ZTools::Trivex& centre, double halfEdge, const ZTools::Trivex& point,
                     double size);
    void PlotCell(std::ostream& out, const Cell* cell, const ZTools::Trivex& centre, double halfEdge) const;

    ZTools::BlockPool<Cell, 1000> cellPool;
};

} // namespace Msh3D
