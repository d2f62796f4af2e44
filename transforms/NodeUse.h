#pragma once
#include "base/List.h"
#include "base/PointSearchTree.h"
#include "base/Trivex.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZTools {

class MapBc;

/// One way in which a node is used by a mapped set: by itself (point), on an
/// edge of the set, on faces of the set, or as an extra node. Two uses of one
/// node match when their kinds agree and, for edges and faces, their
/// directions agree (NodeUse::Matches); tables keyed by a use compare that way.
struct NodeUse {
    enum Kind : std::int32_t { Point = 0, Edge = 1, Face = 2, ExtraNode = 3 };

    /// The second direction of an edge use that has none.
    static constexpr Trivex NoDirection{1000.0, 0.0, 0.0};
    /// Face uses match within 30 degrees, edge uses within about 2.6 degrees.
    static constexpr double FaceCosine = 0.866;
    static constexpr double EdgeCosine = 0.999;

    std::int32_t node = -1;
    Trivex pos;
    Trivex dir1;               ///< edge tangent (edge) or mean face normal (face); zero otherwise
    Trivex dir2 = NoDirection; ///< second tangent of an edge use, or NoDirection
    std::int32_t kind = Point;
    std::int32_t csys = -1;

    /// Same node and kind, and for faces normals within 30 degrees, for edges
    /// tangents (both pairs, straight or crossed) within the edge threshold.
    static bool Matches(const NodeUse& a, const NodeUse& b);
    bool operator==(const NodeUse& other) const { return Matches(*this, other); }
};

/// A use's table bucket is chosen from its node as for an int key.
inline std::int32_t DictHash(const NodeUse& use) { return use.node; }

/// One group of face normals at a node: `avg` = `sum` / `count`, not renormalised.
struct AvgData {
    Trivex avg;
    Trivex sum;
    std::int32_t count = 0;
};

/// The source node uses of a mapping grouped by position: uses lying closer
/// than `tolerance` to a group's first use join that group, so that a target
/// node finds every source use at its place with one query. Owned by the
/// mapping that creates it; the owner is kept, never called.
class NodeUseClusters {
public:
    /// A new, empty registry of the mapping `owner` with the grouping distance.
    static std::unique_ptr<NodeUseClusters> Create(const MapBc* owner, double tolerance);

    /// Lets Add pass over the tree search for uses that no group can take, all
    /// uses to come lying in the box low..high; without it every new place searches.
    void ExpectWithin(const Trivex& low, const Trivex& high);
    /// Room for the groups of as many uses as given, taken at once instead of
    /// growing by doubling, which copied every group made so far and faulted
    /// in new memory each time; what the groups do not reach stays untouched.
    /// Before the first Add.
    void ExpectUses(int count);
    /// Puts the use into the group at its position (unless a matching use is
    /// there already) or into a new group. The registry keeps the use's
    /// address, not a copy: the use must stay where it is while the registry
    /// lives (the mapping's uses are the keys of its use table, which a whole-
    /// model set fills with millions).
    void Add(const NodeUse& use);
    /// Index of the group whose first use lies nearest to p, when nearer than x; else -1.
    int Find(const Trivex& p, double x) const;
    /// The uses of the group Find gives; null when there is none.
    const List<const NodeUse*>* FindGroup(const Trivex& p, double x) const;
    /// Find when the grid of places can tell it, which only reads the
    /// registry; false (group unset) when the tree must answer.
    bool FindByGrid(const Trivex& p, double x, int& group) const;

    const MapBc* owner = nullptr;
    double tolerance = 0.0;
    /// One point per group, at its first use, with the group index as id.
    /// Null while the grid of places answers the searches: it is built, from
    /// the groups in their order, only for a search the grid cannot settle.
    mutable std::unique_ptr<PointSearchTree> tree;
    List<List<const NodeUse*>> groups;

private:
    NodeUseClusters(const MapBc* mapping, double distance) : owner(mapping), tolerance(distance) {}

    /// The groups' first places in a hash grid of cubic cells. A search
    /// takes the group nearest to its point among those nearer than its
    /// distance; any group that near lies in the cells the search box meets,
    /// so the grid finds what the tree would, except when two groups lie at
    /// exactly the nearest distance: the tree then gives the one its walk
    /// meets first, and is asked instead.
    class PlaceGrid {
    public:
        /// A grid of cells of the width (finite and positive).
        explicit PlaceGrid(double width) : width_(width) {}
        /// Adds group g at p; false (grid unchanged) when p's cell cannot be
        /// named, as for a place that is not finite or very far out.
        bool Insert(const Trivex& p, int g);
        /// Result of Nearest: the group (-1 none), or that the answer is
        /// left to the tree: the nearest distance is shared (tie), or the
        /// search box has a cell that cannot be named or too many cells.
        struct Hit {
            int group = -1;
            bool tie = false;
            bool unnamed = false;
        };
        /// The nearest group nearer than x to p among the places.
        Hit Nearest(const Trivex& p, double x, const std::vector<Trivex>& places) const;

    private:
        /// The cell of a coordinate; false when it cannot be named.
        bool CellOf(double coordinate, std::int64_t& cell) const;
        static std::uint64_t KeyOf(const std::int64_t cell[3]);
        std::size_t SlotOf(std::uint64_t key) const;
        void Grow();

        double width_;
        /// Open addressing: cell key and the last group put into that cell.
        std::vector<std::uint64_t> keys_;
        std::vector<int> heads_;
        std::size_t used_ = 0;
        /// The group put into the same cell before each group (-1 none).
        std::vector<int> next_;
    };

    /// Builds the tree over the groups so far, in their order, as the
    /// searches of every Add would have built it.
    void BuildTree() const;
    /// Find by the tree (built when absent).
    int FindByTree(const Trivex& p, double x) const;

    /// The cells of a grid over the uses' box that hold a group's first use.
    /// A use whose search box meets none of them finds no group, which the
    /// tree would tell only after a search; a cell is a whole number of
    /// grouping distances wide, so that few search boxes meet a held cell.
    class HeldCells {
    public:
        /// A grid over low..high; unused (Ready false) when the box is not finite.
        void Cover(const Trivex& low, const Trivex& high, double distance);
        bool Ready() const { return !bits_.empty(); }
        void Hold(const Trivex& p);
        /// Whether a held cell meets the box low..high.
        bool AnyMeets(const Trivex& low, const Trivex& high) const;

    private:
        int Index(double coordinate, int axis) const;
        Trivex origin_;
        double width_ = 0.0;
        int counts_[3] = {0, 0, 0};
        std::vector<std::uint64_t> bits_;
    };

    /// The place of the last use added and the group it went to (-1 none).
    Trivex lastPos;
    int lastGroup = -1;
    HeldCells held;
    /// The first place of every group, by group index.
    std::vector<Trivex> places;
    /// Null once the tree has taken over the searches of Add (after a place
    /// the grid cannot hold, or a tie), and for a grouping distance that is
    /// not positive and finite.
    std::unique_ptr<PlaceGrid> grid;
};

} // namespace ZTools
