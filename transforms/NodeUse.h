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
    /// Puts the use into the group at its position (unless a matching use is
    /// there already) or into a new group.
    void Add(const NodeUse& use);
    /// Index of the group whose first use lies nearest to p, when nearer than x; else -1.
    int Find(const Trivex& p, double x) const;
    /// The uses of the group Find gives; null when there is none.
    const List<NodeUse>* FindGroup(const Trivex& p, double x) const;

    const MapBc* owner = nullptr;
    double tolerance = 0.0;
    /// One point per group, at its first use, with the group index as id; null until the first group.
    std::unique_ptr<PointSearchTree> tree;
    List<List<NodeUse>> groups;

private:
    NodeUseClusters(const MapBc* mapping, double distance) : owner(mapping), tolerance(distance) {}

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
};

} // namespace ZTools
