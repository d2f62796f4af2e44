#include "transforms/MapBc.h"
#include "transforms/MapBcBoxes.h"

#include "base/Assert.h"
#include "base/IdSlots.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <exception>
#include <future>
#include <limits>
#include <memory>
#include <span>
#include <vector>

namespace ZTools {

struct NodeSetFaceUses::FaceElems {
    std::vector<int> elemIds;
    std::vector<int> slotOf;
    std::vector<int> faceStart;
    std::vector<std::int8_t> localFaces;
    std::vector<int> order;
    std::shared_ptr<const NodePositions> positions;
    /// By slot, where made ahead (empty otherwise): 0 where the model lacks
    /// the element, 1 where its box cannot be told, 2 where reachBoxes holds
    /// the box the reach test asks about.
    std::vector<std::int8_t> boxKinds;
    std::vector<Pair<Trivex, Trivex>> reachBoxes;
};

namespace {

// A list of uses in which a use is added only when no matching one is
// present; the table finds the match in the node's bucket.
class UseList {
public:
    void Add(const NodeUse& use)
    {
        if (seen.Contains(use))
            return;
        seen.Set(use, 0);
        uses.Append(use);
    }
    /// Storage for up to count uses at once, so that a list of a large set's
    /// uses is not copied over and over as it grows; only while empty.
    void Expect(int count)
    {
        if (uses.Count() == 0 && count > uses.Capacity())
            uses = List<NodeUse>(count);
    }
    List<NodeUse> uses;

private:
    Dict<NodeUse, int> seen;
};

NodeUse MakeUse(int node, const Trivex& pos, int kind, int csys, const Trivex& dir1 = Trivex(),
                const Trivex& dir2 = NodeUse::NoDirection)
{
    NodeUse use;
    use.node = node;
    use.pos = pos;
    use.dir1 = dir1;
    use.dir2 = dir2;
    use.kind = kind;
    use.csys = csys;
    return use;
}

// The list of SetRefs of the table entry matching the key (a use, face or
// edge), added when absent.
template <class Key>
MapBc::SetRefs& RefsOf(Dict<Key, MapBc::SetRefs>& table, const Key& key)
{
    bool added = false;
    return table.FindOrAdd(key, MapBc::SetRefs(), added);
}

MapBc::SetRef MakeRef(int setId, int kind, const List<int>& users)
{
    MapBc::SetRef ref;
    ref.setId = setId;
    ref.kind = kind;
    for (const int user : users)
        ref.bcIds.Append(user);
    return ref;
}

double ValueAt(const Dict<int, double>& table, int id)
{
    const double* value = table.Find(id);
    return value ? *value : 0.0;
}

// Puts a face normal into the first group whose mean lies within 30 degrees, or a new group.
void AddToGroups(List<AvgData>& groups, const Trivex& normal)
{
    for (AvgData& group : groups)
        if (normal.Dot(group.avg) > NodeUse::FaceCosine) {
            group.sum += normal;
            group.count += 1;
            group.avg = group.sum / group.count;
            return;
        }
    AvgData group;
    group.avg = normal;
    group.sum = normal;
    group.count = 1;
    groups.Append(group);
}

// The normal groups of the nodes of a node set's faces, the same as
// AddToGroups makes when the faces come one by one in the order of their
// ranks, while the faces may be read in any order: a node's normals wait
// until the last face that holds it has been read and then go into its groups
// sorted by rank, the order in which the groups' sums are added up.
class FaceNormalGroups {
public:
    /// Groups for the faces of a model of at most nodeCount nodes.
    FaceNormalGroups(int faceCount, int nodeCount)
    {
        slots_.Expect(faceCount);
        nodes_.reserve(static_cast<std::size_t>(std::max(nodeCount, 0)));
    }

    /// Counts the normals the face is to give its nodes; every face before any Add.
    void Expect(const FemModelTools::FaceNodes& face)
    {
        if (!face.faceClass)
            return;
        for (const int node : face.nodes) {
            const int slot = slots_.FindOrAdd(node);
            if (slot == static_cast<int>(nodes_.size())) {
                nodes_.emplace_back();
                nodes_.back().node = node;
            }
            ++nodes_[static_cast<std::size_t>(slot)].waiting;
        }
    }
    /// The face's normals at its nodes, the face being `rank`-th in the order
    /// of the groups.
    void Add(const FemModelTools::FaceInfo& face, int rank)
    {
        if (!face.faceClass)
            return;
        for (int i = 0; i < face.nodes.Count(); ++i) {
            const int slot = slots_.Find(face.nodes[i]);
            if (slot == IdSlots::kNone)
                continue;
            NodeState& node = nodes_[static_cast<std::size_t>(slot)];
            if (i < face.normals.Count()) {
                // Room for every normal still to come, at once.
                if (node.pending.empty())
                    node.pending.reserve(static_cast<std::size_t>(std::max(node.waiting, 1)));
                node.pending.push_back({(static_cast<std::int64_t>(rank) << 32) | i, face.normals[i]});
                node.position = face.pos[i];
                node.csys = face.csys[i];
            }
            if (--node.waiting == 0)
                Close(node);
        }
    }
    /// The nodes given a normal, in the order the faces of the ranks meet
    /// them first.
    std::vector<int> NodesInFirstOrder()
    {
        std::vector<Pair<std::int64_t, int>> firsts;
        for (NodeState& node : nodes_) {
            if (!node.closed)
                Close(node);
            if (node.meanCount > 0)
                firsts.push_back({node.first, node.node});
        }
        std::sort(firsts.begin(), firsts.end(),
                  [](const Pair<std::int64_t, int>& a, const Pair<std::int64_t, int>& b) { return a.first < b.first; });
        std::vector<int> order;
        order.reserve(firsts.size());
        for (const auto& entry : firsts)
            order.push_back(entry.second);
        return order;
    }
    /// The slot of a node met by Expect.
    int SlotOf(int node) const { return slots_.Find(node); }
    /// The group means of a node's slot, in the order the groups were opened.
    std::span<const Trivex> MeansOf(int slot) const
    {
        const NodeState& node = nodes_[static_cast<std::size_t>(slot)];
        if (node.meanCount == 0)
            return {};
        return {means_[static_cast<std::size_t>(node.meanBlock)].data() + node.meanStart,
                static_cast<std::size_t>(node.meanCount)};
    }
    /// Asks for a slot's record, and for its group means, ahead of their use.
    void PrefetchRecord(int slot) const { PrefetchLine(&nodes_[static_cast<std::size_t>(slot)]); }
    void PrefetchMeans(int slot) const
    {
        const NodeState& node = nodes_[static_cast<std::size_t>(slot)];
        if (node.meanCount > 0)
            PrefetchLine(means_[static_cast<std::size_t>(node.meanBlock)].data() + node.meanStart);
    }
    /// The position and coordinate system of a node given a normal, by slot.
    const Trivex& PositionOf(int slot) const { return nodes_[static_cast<std::size_t>(slot)].position; }
    int CsysOf(int slot) const { return nodes_[static_cast<std::size_t>(slot)].csys; }
    /// The number of groups of all nodes.
    int GroupCount() const { return groupCount_; }

private:
    struct Pending {
        std::int64_t order;   ///< the face's rank, then the node's place in the face
        Trivex normal;
    };
    struct NodeState {
        int node = 0;
        int csys = 0;
        Trivex position;
        int waiting = 0;
        bool closed = false;
        int meanBlock = 0;
        int meanStart = 0;
        int meanCount = 0;
        std::int64_t first = 0;
        std::vector<Pending> pending;
    };

    void Close(NodeState& node)
    {
        node.closed = true;
        if (node.pending.empty())
            return;
        std::sort(node.pending.begin(), node.pending.end(),
                  [](const Pending& a, const Pending& b) { return a.order < b.order; });
        List<AvgData> groups;
        for (const Pending& normal : node.pending)
            AddToGroups(groups, normal.normal);
        node.first = node.pending.front().order;
        // The means go into blocks that are never moved, so that no block is
        // copied, and held twice, while the means of a whole model grow.
        const std::size_t count = static_cast<std::size_t>(groups.Count());
        if (means_.empty() || means_.back().size() + count > means_.back().capacity()) {
            means_.emplace_back();
            means_.back().reserve(std::max<std::size_t>(kMeanBlock, count));
        }
        std::vector<Trivex>& block = means_.back();
        node.meanBlock = static_cast<int>(means_.size()) - 1;
        node.meanStart = static_cast<int>(block.size());
        node.meanCount = groups.Count();
        for (const AvgData& group : groups)
            block.push_back(group.avg);
        groupCount_ += groups.Count();
        std::vector<Pending>().swap(node.pending);
    }

    static constexpr std::size_t kMeanBlock = 1 << 16;
    IdSlots slots_;
    std::vector<NodeState> nodes_;
    std::vector<std::vector<Trivex>> means_;
    int groupCount_ = 0;
};

// Reads the records of a run of faces on a few threads at once: a face's
// record depends on nothing but the model, which is only read. The records
// are kept from run to run, so their lists keep their storage.
class FaceRunReader {
public:
    /// The most faces of one run.
    static constexpr std::size_t kRun = 16384;

    explicit FaceRunReader(const FemModelTools& tools) : tools_(tools), faces_(kRun), shortest_(kRun) {}

    /// Reads the faces of keys [begin, end) (at most kRun, the face key
    /// first in each pair) into records 0, 1, ...; the number read in order
    /// before the first face that failed, all of them when none did.
    std::size_t Read(const std::vector<Pair<int, int>>& keys, std::size_t begin, std::size_t end)
    {
        ZASSERT(end >= begin && end - begin <= kRun);
        const std::size_t count = end - begin;
        // A short run is not worth a thread.
        const std::size_t parts = count < 2048 ? 1 : kParts;
        std::size_t failedAt[kParts];
        std::exception_ptr errors[kParts];
        const auto readPart = [&](std::size_t part) {
            const std::size_t last = count * (part + 1) / parts;
            failedAt[part] = last;
            MapBcDetail::ElemOfFaces elem(*tools_.model);
            for (std::size_t i = count * part / parts; i < last; ++i) {
                try {
                    const int key = keys[begin + i].first;
                    tools_.ReadFaceInfo(elem.Of(key), key, faces_[i]);
                    shortest_[i] = FemModelTools::FaceMinEdgeLength(faces_[i]);
                } catch (...) {
                    failedAt[part] = i;
                    errors[part] = std::current_exception();
                    return;
                }
            }
        };
        RunParts(parts, readPart);
        // The parts cover the run in order, so the first failure in part order
        // is the first in the run.
        failure_ = nullptr;
        for (std::size_t part = 0; part < parts; ++part)
            if (errors[part]) {
                failure_ = errors[part];
                return failedAt[part];
            }
        return count;
    }
    const FemModelTools::FaceInfo& Face(std::size_t i) const { return faces_[i]; }
    double ShortestEdge(std::size_t i) const { return shortest_[i]; }
    /// What the first failed face of the last run threw; null when none failed.
    std::exception_ptr Failure() const { return failure_; }

private:
    static constexpr std::size_t kParts = 4;
    const FemModelTools& tools_;
    std::vector<FemModelTools::FaceInfo> faces_;
    std::vector<double> shortest_;
    std::exception_ptr failure_;
};

// Whether a point lies near an exterior node of the target. Only those
// nodes look for source uses, each among the use groups whose first use lies
// within half its size, and a group holds uses within the grouping distance
// of its first: a face use farther than both from every exterior node can
// match nothing. A whole-model set's faces give a use for every node inside
// the model, several for most, and those need not be collected, grouped and
// searched. Cells of a grid at least the reach wide are marked around every
// exterior node, so that a point within the reach of one lies in a marked
// cell; a marked cell may also hold points a little farther out, which are
// kept as before.
class TargetSurfaceReach {
public:
    /// A grid around the exterior nodes (node -> size) of the model; unused
    /// (Ready false) when there are none or a place or the reach is not finite.
    TargetSurfaceReach(const Dict<int, double>& exteriorNodes, const FemModel& model, double extraReach)
    {
        double largest = 0.0;
        std::vector<Trivex> places;
        places.reserve(static_cast<std::size_t>(exteriorNodes.Count()));
        Trivex low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::max());
        Trivex high = -low;
        for (const auto& entry : exteriorNodes) {
            const FemModel::Node* node = model.nodes.Find(entry.key);
            if (!node)
                continue;
            const Trivex& p = node->position;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(entry.value))
                return;
            largest = std::max(largest, entry.value);
            places.push_back(p);
            low = Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
            high = Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
        }
        // Twice the reach asked for: the exact distances are not worth
        // another margin's thought.
        const double reach = 2.0 * (0.5 * largest + extraReach);
        if (places.empty() || !std::isfinite(reach) || reach <= 0.0)
            return;
        origin_ = low - Trivex(reach, reach, reach);
        const Trivex extent = high - low + Trivex(2.0 * reach, 2.0 * reach, 2.0 * reach);
        // No more than about kMaxCells cells: wider cells only keep more.
        width_ = std::max({reach, extent.x / kMaxPerAxis, extent.y / kMaxPerAxis, extent.z / kMaxPerAxis});
        if (!std::isfinite(width_) || width_ <= 0.0)
            return;
        for (int a = 0; a < 3; ++a)
            counts_[a] = static_cast<int>(std::floor(Coord(extent, a) / width_)) + 1;
        marked_.assign(static_cast<std::size_t>(counts_[0]) * counts_[1] * counts_[2], 0);
        for (const Trivex& p : places) {
            int cell[3];
            for (int a = 0; a < 3; ++a)
                cell[a] = CellOf(Coord(p, a), a);
            for (int i = std::max(cell[0] - 1, 0); i <= std::min(cell[0] + 1, counts_[0] - 1); ++i)
                for (int j = std::max(cell[1] - 1, 0); j <= std::min(cell[1] + 1, counts_[1] - 1); ++j)
                    for (int k = std::max(cell[2] - 1, 0); k <= std::min(cell[2] + 1, counts_[2] - 1); ++k)
                        marked_[Index(i, j, k)] = 1;
        }
        // Marked cells counted over every block from the grid's corner, so
        // that a box of any size is told by eight of the counts.
        const std::size_t sx = static_cast<std::size_t>(counts_[0]) + 1;
        const std::size_t sy = static_cast<std::size_t>(counts_[1]) + 1;
        const std::size_t sz = static_cast<std::size_t>(counts_[2]) + 1;
        sums_.assign(sx * sy * sz, 0);
        for (std::size_t i = 1; i < sx; ++i)
            for (std::size_t j = 1; j < sy; ++j)
                for (std::size_t k = 1; k < sz; ++k)
                    sums_[(i * sy + j) * sz + k] = marked_[Index(static_cast<int>(i - 1), static_cast<int>(j - 1),
                                                               static_cast<int>(k - 1))]
                                                   + Sum(i - 1, j, k) + Sum(i, j - 1, k) + Sum(i, j, k - 1)
                                                   - Sum(i - 1, j - 1, k) - Sum(i - 1, j, k - 1)
                                                   - Sum(i, j - 1, k - 1) + Sum(i - 1, j - 1, k - 1);
    }

    bool Ready() const { return !marked_.empty(); }

    /// Whether p may lie within the reach of an exterior node (always, for a
    /// place that is not finite).
    bool Near(const Trivex& p) const
    {
        if (!Ready() || !std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return true;
        int cell[3];
        for (int a = 0; a < 3; ++a) {
            const double at = std::floor((Coord(p, a) - Coord(origin_, a)) / width_);
            // Outside the grid: farther than the reach from every node.
            if (at < 0.0 || at >= counts_[a])
                return false;
            cell[a] = static_cast<int>(at);
        }
        return marked_[Index(cell[0], cell[1], cell[2])] != 0;
    }

    /// Whether the box low..high may hold an exterior node (always, for a
    /// box that is not finite).
    bool MayHoldNode(const Trivex& low, const Trivex& high) const
    {
        if (!Ready())
            return true;
        int first[3];
        int last[3];
        for (int a = 0; a < 3; ++a) {
            const double from = std::floor((Coord(low, a) - Coord(origin_, a)) / width_);
            const double to = std::floor((Coord(high, a) - Coord(origin_, a)) / width_);
            if (!std::isfinite(from) || !std::isfinite(to))
                return true;
            // Wholly outside the grid, which holds every node with room around.
            if (to < 0.0 || from >= counts_[a])
                return false;
            first[a] = static_cast<int>(std::max(from, 0.0));
            last[a] = static_cast<int>(std::min(to, static_cast<double>(counts_[a] - 1)));
        }
        const std::size_t i0 = static_cast<std::size_t>(first[0]), i1 = static_cast<std::size_t>(last[0]) + 1;
        const std::size_t j0 = static_cast<std::size_t>(first[1]), j1 = static_cast<std::size_t>(last[1]) + 1;
        const std::size_t k0 = static_cast<std::size_t>(first[2]), k1 = static_cast<std::size_t>(last[2]) + 1;
        const std::int32_t count = Sum(i1, j1, k1) - Sum(i0, j1, k1) - Sum(i1, j0, k1) - Sum(i1, j1, k0)
                                   + Sum(i0, j0, k1) + Sum(i0, j1, k0) + Sum(i1, j0, k0) - Sum(i0, j0, k0);
        return count > 0;
    }

private:
    static constexpr double kMaxPerAxis = 200.0;
    std::int32_t Sum(std::size_t i, std::size_t j, std::size_t k) const
    {
        const std::size_t sy = static_cast<std::size_t>(counts_[1]) + 1;
        const std::size_t sz = static_cast<std::size_t>(counts_[2]) + 1;
        return sums_[(i * sy + j) * sz + k];
    }
    static double Coord(const Trivex& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }
    int CellOf(double coordinate, int axis) const
    {
        const int cell = static_cast<int>(std::floor((coordinate - Coord(origin_, axis)) / width_));
        return std::clamp(cell, 0, counts_[axis] - 1);
    }
    std::size_t Index(int i, int j, int k) const
    {
        return (static_cast<std::size_t>(i) * counts_[1] + j) * counts_[2] + k;
    }

    Trivex origin_;
    double width_ = 0.0;
    int counts_[3] = {0, 0, 0};
    std::vector<char> marked_;
    std::vector<std::int32_t> sums_;
};

// The threads that test a large set's faces for reach.
constexpr std::size_t kReachParts = 4;

// From this many faces on, a node set's face references are made beside its uses.
constexpr std::size_t kFaceRefsApart = 4096;

// Which faces of a list an exterior node may find (reachable[i] for face
// i, 0 or 1), and the search boxes of those found (as the face tree makes
// them) where the model holds their element and corners.
struct ReachableFaces {
    std::vector<char> reachable;
    MapBc::FaceBoxes boxes;
};

// The box the reach test asks about for an element: its nodes' box grown by
// its diagonal (low, high; 2), or 1 where a node has no position or the
// element no node.
std::int8_t ElemReachBox(const FemModel::Elem& elem, const NodePositions& positions, Trivex& low, Trivex& high)
{
    MapBcDetail::GrowingBox box;
    bool placed = true;
    for (int n = 0; placed && n < elem.nodes.Count(); ++n) {
        const Trivex* position = positions.Find(elem.nodes[n]);
        placed = position != nullptr;
        if (position)
            box.Add(*position);
    }
    if (!placed || box.empty)
        return 1;
    const double margin = box.low.Distance(box.high);
    const Trivex grow(margin, margin, margin);
    low = box.low - grow;
    high = box.high + grow;
    return 2;
}

// What FindReachableFaces reads from the model alone for the faces of
// `keys`: their elements (slots in the order the faces meet them), each
// slot's local faces, the slots in the order of the elements' ids, and the
// node positions. With `shared`, a copy of the positions into an array is
// taken from it or left in it for the next set of the same model, and the
// elements' boxes are made as well.
std::shared_ptr<const NodeSetFaceUses::FaceElems> MakeFaceElems(std::span<const int> keys, const FemModel& model,
                                                                std::shared_ptr<const NodePositions>* shared)
{
    const std::size_t count = keys.size();
    auto made = std::make_shared<NodeSetFaceUses::FaceElems>();
    std::vector<int>& elemIds = made->elemIds;
    std::vector<int>& slotOf = made->slotOf;
    std::vector<int>& faceStart = made->faceStart;
    std::vector<std::int8_t>& localFaces = made->localFaces;
    std::vector<int>& order = made->order;
    IdSlots slots;
    slotOf.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const int elemId = Fem::FaceCodeElem(keys[i]);
        const int seen = slots.Count();
        const int slot = slots.FindOrAdd(elemId);
        if (slot == seen)
            elemIds.push_back(elemId);
        slotOf[i] = slot;
    }
    // The local faces of each slot's element in the list.
    faceStart.assign(elemIds.size() + 1, 0);
    for (const int slot : slotOf)
        ++faceStart[static_cast<std::size_t>(slot) + 1];
    for (std::size_t slot = 0; slot < elemIds.size(); ++slot)
        faceStart[slot + 1] += faceStart[slot];
    localFaces.resize(count);
    {
        std::vector<int> next(faceStart.begin(), faceStart.end() - 1);
        for (std::size_t i = 0; i < count; ++i)
            localFaces[static_cast<std::size_t>(next[static_cast<std::size_t>(slotOf[i])]++)] =
                static_cast<std::int8_t>(Fem::FaceCodeFace(keys[i]));
    }
    // The slots in the order of their ids.
    const std::vector<Pair<int, int>> byId =
        MapBcDetail::PlacesByKey(elemIds.size(), [&elemIds](std::size_t i) { return elemIds[i]; });
    order.reserve(byId.size());
    for (const Pair<int, int>& entry : byId)
        order.push_back(entry.second);
    // Twenty nodes an element, as a rule. The positions of every set that
    // copies them into an array are those of the same table: the copy made
    // for the first serves the others.
    const std::int64_t lookups = 20 * static_cast<std::int64_t>(elemIds.size());
    const bool copies = lookups >= model.nodes.Count();
    if (shared && copies && *shared) {
        made->positions = *shared;
    } else {
        made->positions = std::make_shared<const NodePositions>(model.nodes, lookups);
        if (shared && copies)
            *shared = made->positions;
    }
    if (shared) {
        // The elements in the order of their ids, as the test reads them.
        made->boxKinds.assign(elemIds.size(), 0);
        made->reachBoxes.resize(elemIds.size());
        constexpr std::size_t kBucketAhead = 16, kFirstAhead = 8;
        const auto elemAt = [&](std::size_t k) { return elemIds[static_cast<std::size_t>(order[k])]; };
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (k + kBucketAhead < order.size())
                model.elems.Prefetch(elemAt(k + kBucketAhead));
            if (k + kFirstAhead < order.size())
                model.elems.PrefetchFirst(elemAt(k + kFirstAhead));
            const std::size_t slot = static_cast<std::size_t>(order[k]);
            if (const FemModel::Elem* elem = model.elems.Find(elemAt(k)))
                made->boxKinds[slot] = ElemReachBox(*elem, *made->positions, made->reachBoxes[slot].first,
                                                    made->reachBoxes[slot].second);
        }
    }
    return made;
}

// The reachable faces of `keys`: the box of the face's element, grown by the
// element's diagonal, may hold an exterior node (an element or node the model
// lacks counts as reachable). Asked once per element; the elements are read
// in the order of their ids, which keeps their records and their nodes' close
// together where the table's order scatters them, and a large set's node
// positions come from an array indexed by id. The search boxes of the
// reachable faces are worked out from the same positions on the way; those
// of faces whose element or corners the model lacks are left to the face
// tree's reading.
ReachableFaces FindReachableFaces(std::span<const int> keys, const FemModel& model, const TargetSurfaceReach& reach,
                                  const NodeSetFaceUses::FaceElems* ahead = nullptr)
{
    const std::size_t count = keys.size();
    // Made with the classification ahead (of these very faces), or here.
    std::shared_ptr<const NodeSetFaceUses::FaceElems> madeHere;
    if (!ahead || ahead->slotOf.size() != count || !ahead->positions) {
        madeHere = MakeFaceElems(keys, model, nullptr);
        ahead = madeHere.get();
    }
    const std::vector<int>& elemIds = ahead->elemIds;
    const std::vector<int>& slotOf = ahead->slotOf;
    const std::vector<int>& faceStart = ahead->faceStart;
    const std::vector<std::int8_t>& localFaces = ahead->localFaces;
    const std::vector<int>& order = ahead->order;
    const NodePositions& positions = *ahead->positions;
    const bool boxed = ahead->boxKinds.size() == elemIds.size() && ahead->reachBoxes.size() == elemIds.size();
    std::vector<char> near(elemIds.size(), 1);
    // The elements in a few runs of ids side by side, each run's boxes kept
    // apart and joined in run order. A part writes the reach of its own
    // elements' slots only.
    const std::size_t parts = order.size() < 2048 ? 1 : kReachParts;
    std::vector<std::vector<RangeSearchTree::AABB>> partBoxes(parts);
    RunPartsOrThrow(parts, [&](std::size_t part) {
        constexpr std::size_t kBucketAhead = 16, kFirstAhead = 8;
        const std::size_t first = order.size() * part / parts, last = order.size() * (part + 1) / parts;
        const auto elemAt = [&](std::size_t k) { return elemIds[static_cast<std::size_t>(order[k])]; };
        std::vector<RangeSearchTree::AABB>& boxes = partBoxes[part];
        for (std::size_t k = first; k < last; ++k) {
            if (k + kBucketAhead < last)
                model.elems.Prefetch(elemAt(k + kBucketAhead));
            if (k + kFirstAhead < last)
                model.elems.PrefetchFirst(elemAt(k + kFirstAhead));
            const std::size_t slot = static_cast<std::size_t>(order[k]);
            const FemModel::Elem* elem = nullptr;
            if (boxed) {
                // The boxes told ahead: an element is read only when near.
                const std::int8_t kind = ahead->boxKinds[slot];
                if (kind == 0)
                    continue;
                if (kind == 2)
                    near[slot] =
                        reach.MayHoldNode(ahead->reachBoxes[slot].first, ahead->reachBoxes[slot].second) ? 1 : 0;
                if (!near[slot])
                    continue;
                elem = model.elems.Find(elemAt(k));
            } else {
                elem = model.elems.Find(elemAt(k));
                Trivex low, high;
                if (elem && ElemReachBox(*elem, positions, low, high) == 2)
                    near[slot] = reach.MayHoldNode(low, high) ? 1 : 0;
            }
            if (!elem)
                continue;
            const ElemClass* elemClass = Fem::SolidElemClassOf(elem->type);
            const int elemId = elemIds[slot];
            if (!near[slot] || !elemClass || !Fem::HasFaceCodes(elemId))
                continue;
            for (int at = faceStart[slot]; at < faceStart[slot + 1]; ++at) {
                const int face = localFaces[static_cast<std::size_t>(at)];
                if (face < 0 || face >= elemClass->FaceCount())
                    continue;
                // The corners as the face's record lists them: the element's
                // node at each corner's place, 0 (no node, as a rule) past its list.
                const int* local = elemClass->FaceNodes(face);
                const int corners = std::min(elemClass->FaceCornerCount(face), elemClass->FaceNodeCount(face));
                constexpr int kMostCorners = 8;
                const Trivex* cornerAt[kMostCorners];
                bool all = corners <= kMostCorners;
                for (int c = 0; all && c < corners; ++c) {
                    const int place = local[c];
                    cornerAt[c] = positions.Find(place >= 0 && place < elem->nodes.Count() ? elem->nodes[place] : 0);
                    all = cornerAt[c] != nullptr;
                }
                RangeSearchTree::AABB faceBox{};
                if (all && MapBcDetail::FaceSearchBox(
                               Fem::FaceCode(elemId, face), corners,
                               [&](int c) -> const Trivex& { return *cornerAt[c]; }, faceBox))
                    boxes.push_back(faceBox);
            }
        }
    });
    ReachableFaces result;
    std::size_t boxCount = 0;
    for (const std::vector<RangeSearchTree::AABB>& boxes : partBoxes)
        boxCount += boxes.size();
    result.boxes.Expect(static_cast<int>(boxCount));
    for (std::vector<RangeSearchTree::AABB>& boxes : partBoxes) {
        for (const RangeSearchTree::AABB& box : boxes)
            result.boxes.Add(box);
        std::vector<RangeSearchTree::AABB>().swap(boxes);
    }
    result.reachable.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        result.reachable[i] = near[static_cast<std::size_t>(slotOf[i])];
    return result;
}

} // namespace

void MapBc::CollectUses(UseTable& useTable, FaceRefTable& faceRefTable, EdgeRefTable& edgeRefTable, double& useSize,
                        double& refSize, const Dict<int, double>* exteriorNodes)
{
    useSize = std::numeric_limits<double>::max();
    refSize = std::numeric_limits<double>::max();
    unreachableUses = 0;
    // Made at the first set whose uses give a finite grouping distance; the
    // distance only shrinks with later sets, so the reach stays wide enough.
    std::unique_ptr<TargetSurfaceReach> reach;

    for (const auto& entry : nodeSetMap) {
        const FemModel::Set* set = SourceNodeSet(entry.key);
        if (!set)
            continue;
        const MappedSet& mapped = entry.value;
        std::vector<int> faces;
        Dict<EdgeId, int> edges;
        classifiedFaces.clear();
        // The face uses go into the table from the classification's own
        // records: a whole-model set has millions, not made into a list first.
        NodeSetFaceUses faceUses;
        List<NodeUse> more;
        ClassifyNodeSetParts(*set, faces, edges, useSize, faceUses, more);
        const int useCount = static_cast<int>(faceUses.useNormals.size()) + more.Count();
        if (useCount == 0)
            continue;
        if (faceUses.useNormals.empty() && more[0].kind == NodeUse::ExtraNode) {
            refNodeSetMap.Set(entry.key, mapped);
            continue;
        }
        const auto refOf = [&](const NodeUse& use) {
            SetRef ref = MakeRef(mapped.newId, use.kind == NodeUse::Edge ? SetRef::EdgeSetUse : SetRef::NodeSetUse,
                                 mapped.users);
            for (int l = 0; l < set->distributions.Count(); ++l) {
                const Dict<int, double>* densities = densityTables.Find({mapped.newId, l});
                const double* density = densities ? densities->Find(use.node) : nullptr;
                ref.values.Append(density ? *density : ValueAt(set->distributions[l], use.node));
            }
            return ref;
        };
        const auto addUse = [&](const NodeUse& use) { RefsOf(useTable, use).Append(refOf(use)); };
        if (!reach && exteriorNodes && exteriorNodes->Count() > 0 && std::isfinite(useSize))
            reach = std::make_unique<TargetSurfaceReach>(*exteriorNodes, *targetModel, 0.1 * useSize);
        // An exterior node projects on the faces whose search boxes (their
        // corners' box grown by a quarter of its diagonal) meet its own (a
        // quarter of the shortest face edge around it): a face with no
        // exterior node within its diagonal is never found. A face lies in
        // its element's box, grown here by the element's diagonal, which is
        // at least the face's: one test per element. The test only reads the
        // source and the reach: it is made on a thread of its own while the
        // uses go into their table (here when no thread can be started).
        const bool refersToFaces = useCount >= 2 && !faces.empty();
        std::future<ReachableFaces> reachableJob;
        if (refersToFaces && reach)
            reachableJob = std::async(std::launch::async | std::launch::deferred,
                                      [&faces, &reach, elems = faceUses.faceElems, this] {
                                          return FindReachableFaces(faces, *sourceModel, *reach, elems.get());
                                      });
        const auto near = [&](const NodeSetFaceUses::UseNode& node) { return !reach || reach->Near(node.position); };
        // The set's references to its faces, from the reach test's answer.
        // They only touch the table of face references, the marks and size
        // of the faces sized and the faces' shortest edges, which the uses
        // below leave alone, and read what those only read: for a set of
        // many faces they are made on a thread of their own beside the uses
        // (here, when no thread can be started), and waited for before the
        // next step that might touch them.
        const auto addFaceRefs = [&] {
            ReachableFaces reachable;
            if (reachableJob.valid())
                reachable = reachableJob.get();
            AddFaceRefs(faceRefTable, faces, mapped.newId, SetRef::NodeSetUse, mapped.users, *set, refSize,
                        &classifiedFaces, reach ? &reachable.reachable : nullptr);
            // The faces reached are those the references were made for.
            if (sourceFaceBoxes.Empty())
                sourceFaceBoxes = std::move(reachable.boxes);
            else
                sourceFaceBoxes.AddAll(reachable.boxes);
        };
        std::future<void> faceRefsJob;
        if (refersToFaces && faces.size() >= kFaceRefsApart)
            faceRefsJob = std::async(std::launch::async | std::launch::deferred, addFaceRefs);
        if (useTable.Count() == 0) {
            // No two face uses of a set match (a node's were told apart when
            // they were made), so into an empty table each use is a new
            // entry: they go in at once, the table growing once instead of
            // step by step, as their additions one by one would leave it.
            std::vector<Pair<std::uint32_t, std::uint32_t>> kept;   // (node, normal)
            std::size_t normal = 0;
            for (std::size_t i = 0; i < faceUses.useNodes.size(); ++i) {
                const NodeSetFaceUses::UseNode& node = faceUses.useNodes[i];
                if (!near(node)) {
                    unreachableUses += node.normals;
                    normal += static_cast<std::size_t>(node.normals);
                    continue;
                }
                for (int k = 0; k < node.normals; ++k)
                    kept.push_back({static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(normal++)});
            }
            const auto useAt = [&](int t) {
                const Pair<std::uint32_t, std::uint32_t>& at = kept[static_cast<std::size_t>(t)];
                return faceUses.UseOf(faceUses.useNodes[at.first], at.second);
            };
            useTable.AddAllOf(static_cast<int>(kept.size()), useAt, [&](int t, SetRefs& refs) {
                refs = SetRefs();
                refs.Append(refOf(useAt(t)));
            });
        } else {
            unreachableUses += faceUses.ForEachUseOfNodes(near, addUse);
        }
        faceUses = NodeSetFaceUses();
        for (const NodeUse& use : more)
            addUse(use);
        if (useCount < 2)
            continue;
        if (refersToFaces) {
            if (faceRefsJob.valid())
                faceRefsJob.get();
            else
                addFaceRefs();
        } else if (edges.Count() > 0) {
            List<EdgeId> keys;
            for (const auto& edge : edges)
                keys.Append(edge.key);
            AddEdgeRefs(edgeRefTable, keys, mapped.newId, SetRef::EdgeSetUse, mapped.users, refSize);
        }
    }
    std::vector<double>().swap(classifiedFaces);

    for (const auto& entry : surfSetMap) {
        const MappedSet& mapped = entry.value;
        const List<String>* group = surfGroups.Find(entry.key);
        const List<String> members = group ? *group : List<String>{entry.key};
        for (const String& name : members) {
            const FemModel::Set* set = SourceSurfSet(name);
            if (!set)
                continue;
            List<int> faces;
            set->GetData(faces, true);
            AddFaceRefs(faceRefTable, std::span<const int>(faces.begin(), static_cast<std::size_t>(faces.Count())),
                        mapped.newId, SetRef::SurfSetUse, mapped.users, *set, refSize);
            List<NodeUse> uses;
            List<Dict<int, double>> values;
            Dict<int, List<int>> nodeFaces;
            ClassifySurface(*set, uses, values, nodeFaces, useSize);
            for (const NodeUse& use : uses) {
                SetRef ref = MakeRef(mapped.newId, SetRef::SurfSetUse, mapped.users);
                ref.faces = nodeFaces.Get(use.node);
                for (const Dict<int, double>& table : values)
                    ref.values.Append(ValueAt(table, use.node));
                RefsOf(useTable, use).Append(ref);
            }
        }
    }

    for (const auto& entry : nodeBcMap) {
        const int id = entry.key;
        const FemModel::Node* node = sourceModel->nodes.Find(id);
        if (!node)
            node = sourceModel->nativeNodes.Find(id);
        if (!node) {
            FemWarning("MapBc node %d not in model", id);
            continue;
        }
        RefsOf(useTable, MakeUse(id, node->position, NodeUse::Point, node->coordSys))
            .Append(MakeRef(id, SetRef::SingleNode, List<int>()));
        // Without a size of its own a single node would put every source
        // use into one position cluster.
        LowerToElemSizes(id, useSize);
    }
}

List<NodeUse> MapBc::ClassifyNodeSet(const FemModel::Set& set, Dict<int, int>& faces, Dict<EdgeId, int>& edges,
                                     double& useSize)
{
    NodeSetFaceUses faceUses;
    List<NodeUse> more;
    std::vector<int> faceKeys;
    ClassifyNodeSetParts(set, faceKeys, edges, useSize, faceUses, more);
    // The table the set's face query makes: filled by additions alone, so
    // that its keys in their order give it back.
    std::vector<Pair<int, int>> entries;
    entries.reserve(faceKeys.size());
    for (const int key : faceKeys)
        entries.push_back({key, 0});
    faces.AssignInOrder(entries.data(), static_cast<int>(entries.size()));
    List<NodeUse> uses = faceUses.Uses();
    uses.AppendAll(more);
    return uses;
}

void MapBc::ClassifyNodeSetParts(const FemModel::Set& set, std::vector<int>& faces, Dict<EdgeId, int>& edges,
                                 double& useSize, NodeSetFaceUses& faceUses, List<NodeUse>& more)
{
    const auto ahead = std::find_if(facesAhead.begin(), facesAhead.end(),
                                    [&set](const NodeSetFaceUses& made) { return made.set == &set; });
    if (ahead != facesAhead.end()) {
        faceUses = std::move(*ahead);
        facesAhead.erase(ahead);
    } else {
        faceUses = ClassifyFaces(set, sourceTools);
    }
    faces = std::move(faceUses.faceKeys);
    if (faces.empty()) {
        faceUses = NodeSetFaceUses();
        more = ClassifyEdgeSet(set, edges, useSize);
        return;
    }
    classifiedFaces = std::move(faceUses.shortestEdges);
    useSize = std::min(useSize, faceUses.shortest);
    // Forces off the faces still have to reach the target as point loads.
    if (densitySetIds.Contains(set.name)) {
        Dict<int, int> nodes;
        set.GetData(nodes, true);
        // Every node given a normal holds a face use.
        for (const NodeSetFaceUses::UseNode& entry : faceUses.useNodes)
            nodes.Remove(entry.node);
        for (const auto& entry : nodes)
            if (const FemModel::Node* node = sourceModel->nodes.Find(entry.key))
                more.Append(MakeUse(entry.key, node->position, NodeUse::Point, node->coordSys));
    }
}

NodeSetFaceUses MapBc::ClassifyFaces(const FemModel::Set& set, const FemModelTools& tools,
                                     const std::atomic<bool>* stop)
{
    const auto goOn = [stop] {
        if (stop && stop->load(std::memory_order_relaxed))
            throw ClassifyStopped();
    };
    NodeSetFaceUses result;
    result.set = &set;
    {
        // The table goes as soon as its order is taken: a whole-model set's
        // faces are millions.
        const Dict<int, int> faces = set.FacesOnNodes();
        goOn();
        result.faceKeys.reserve(static_cast<std::size_t>(faces.Count()));
        for (const auto& entry : faces)
            result.faceKeys.push_back(entry.key);
    }
    const std::vector<int>& faces = result.faceKeys;
    if (faces.empty())
        return result;

    FaceNormalGroups normalGroups(static_cast<int>(faces.size()), tools.model->nodes.Count());
    {
        // The faces are read in element order, where neighbouring faces share
        // their elements and nodes, instead of in the table's hash order, which
        // meets them scattered over the whole model; their rank in the table's
        // order puts every node's normals back in that order.
        const std::vector<Pair<int, int>> byElement =
            MapBcDetail::PlacesByKey(faces.size(), [&faces](std::size_t i) { return faces[i]; });
        result.shortestEdges.assign(faces.size(), 0.0);
        // One record read into face after face: its lists keep their storage.
        FemModelTools::FaceNodes nodes;
        MapBcDetail::ElemOfFaces elem(*tools.model);
        for (const Pair<int, int>& face : byElement) {
            tools.ReadFaceNodes(elem.Of(face.first), face.first, nodes);
            normalGroups.Expect(nodes);
        }
        FaceRunReader reader(tools);
        for (std::size_t begin = 0; begin < byElement.size(); begin += FaceRunReader::kRun) {
            goOn();
            const std::size_t end = std::min(byElement.size(), begin + FaceRunReader::kRun);
            const std::size_t read = reader.Read(byElement, begin, end);
            for (std::size_t i = 0; i < read; ++i) {
                const Pair<int, int>& entry = byElement[begin + i];
                normalGroups.Add(reader.Face(i), entry.second);
                const double minEdgeLength = reader.ShortestEdge(i);
                result.shortest = std::min(result.shortest, minEdgeLength);
                result.shortestEdges[static_cast<std::size_t>(entry.second)] = minEdgeLength;
            }
            if (read < end - begin)
                std::rethrow_exception(reader.Failure());
        }
    }
    goOn();
    const std::vector<int> slotNodes = normalGroups.NodesInFirstOrder();
    const int groupCount = normalGroups.GroupCount();
    // The nodes in the order a table keyed by node, filled as they were first
    // met, walks them: the uses, and so every later table, follow it.
    Dict<int, int> nodeOrder;
    {
        std::vector<Pair<int, int>> entries;
        entries.reserve(slotNodes.size());
        for (const int node : slotNodes)
            entries.push_back({node, normalGroups.SlotOf(node)});
        nodeOrder.AddAll(entries.data(), static_cast<int>(entries.size()));
    }
    // The table's order meets the nodes' records scattered over the model:
    // those a few steps ahead are asked for while one is read.
    std::vector<Pair<int, int>> walk;
    walk.reserve(static_cast<std::size_t>(nodeOrder.Count()));
    for (const auto& entry : nodeOrder)
        walk.push_back({entry.key, entry.value});
    constexpr std::size_t kRecordsAhead = 16;
    constexpr std::size_t kMeansAhead = 8;
    goOn();
    result.useNodes.reserve(walk.size());
    result.useNormals.reserve(static_cast<std::size_t>(groupCount));
    // One node's uses kept so far; its storage serves node after node.
    List<NodeUse> kept;
    for (std::size_t i = 0; i < walk.size(); ++i) {
        if (i + kRecordsAhead < walk.size())
            normalGroups.PrefetchRecord(walk[i + kRecordsAhead].second);
        if (i + kMeansAhead < walk.size())
            normalGroups.PrefetchMeans(walk[i + kMeansAhead].second);
        const int node = walk[i].first;
        const int slot = walk[i].second;
        const Trivex& position = normalGroups.PositionOf(slot);
        const int csys = normalGroups.CsysOf(slot);
        // Uses of one node match only each other, so a group is dropped when
        // a use of its node kept before matches it.
        kept.Clear();
        for (const Trivex& normal : normalGroups.MeansOf(slot)) {
            const NodeUse use = MakeUse(node, position, NodeUse::Face, csys, normal);
            bool matched = false;
            for (int k = 0; k < kept.Count() && !matched; ++k)
                matched = NodeUse::Matches(kept[k], use);
            if (!matched) {
                kept.Append(use);
                result.useNormals.push_back(normal);
            }
        }
        if (kept.Count() > 0)
            result.useNodes.push_back({node, csys, position, kept.Count()});
    }
    return result;
}

List<NodeUse> NodeSetFaceUses::Uses() const
{
    List<NodeUse> uses(static_cast<int>(useNormals.size()));
    ForEachUse([&uses](const NodeUse& use) { uses.Append(use); });
    return uses;
}

std::vector<NodeSetFaceUses> MapBc::ClassifyAllFaces(FemModel& source, const std::atomic<bool>* stop)
{
    const FemModelTools tools(source);
    std::vector<NodeSetFaceUses> result;
    std::shared_ptr<const NodePositions> positions;
    for (const auto& entry : source.nodeSets) {
        const String& name = entry.value.name;
        // Sets a mapping does not classify, or not the way the others are.
        if (name == "all_nodes" || name == "CUT_SURFACE" || name == "CUTOUT")
            continue;
        try {
            NodeSetFaceUses made = ClassifyFaces(entry.value, tools, stop);
            if (made.faceKeys.empty())
                continue;
            if (stop && stop->load(std::memory_order_relaxed))
                return {};
            // The reach test's side of the source too; without it the
            // mapping makes that part itself.
            try {
                made.faceElems = MakeFaceElems(made.faceKeys, source, &positions);
            } catch (...) {
            }
            result.push_back(std::move(made));
        } catch (const ClassifyStopped&) {
            return {};
        } catch (...) {
            // Left to the mapping, which fails on it at its own place.
        }
    }
    return result;
}

List<NodeUse> MapBc::ClassifyEdgeSet(const FemModel::Set& set, Dict<EdgeId, int>& edges, double& useSize)
{
    Dict<int, int> nodes;
    set.GetData(nodes, true);
    UseList uses;
    edges = SetEdges(nodes);
    // Node -> (first direction, second direction or none).
    Dict<int, Pair<Trivex, Trivex>> directions;
    const auto addDirection = [&directions](int node, const Trivex& dir) {
        if (Pair<Trivex, Trivex>* present = directions.Find(node))
            present->second = dir;
        else
            directions.Set(node, {dir, NodeUse::NoDirection});
    };
    for (const auto& entry : edges) {
        const EdgeInfo edge = sourceTools.EdgeInfoOf(entry.key);
        addDirection(edge.first, edge.dir);
        addDirection(edge.second, -edge.dir);
        if (edge.mid >= 0)
            directions.Set(edge.mid, {edge.dir, -edge.dir});
        useSize = std::min(useSize, FemModelTools::EdgeLength(edge));
    }
    for (const auto& entry : directions) {
        const FemModel::Node& node = sourceModel->nodes.Get(entry.key);
        uses.Add(MakeUse(entry.key, node.position, NodeUse::Edge, node.coordSys, entry.value.first,
                         entry.value.second));
        nodes.Remove(entry.key);
    }
    for (const auto& entry : nodes) {
        const int id = entry.key;
        if (const FemModel::Node* extra = sourceModel->nativeNodes.Find(id)) {
            uses.Add(MakeUse(id, extra->position, NodeUse::ExtraNode, extra->coordSys));
        } else if (const FemModel::Node* node = sourceModel->nodes.Find(id)) {
            uses.Add(MakeUse(id, node->position, NodeUse::Point, node->coordSys));
            LowerToElemSizes(id, useSize);
        } else if (id > 0) {
            FemWarning("MapBc node %d not in model", id);
        }
    }
    return std::move(uses.uses);
}

void MapBc::LowerToElemSizes(int node, double& size) const
{
    if (!sourceModel->nodeElemMapValid)
        sourceModel->BuildNodeElemMap();
    const auto* elems = sourceModel->nodeElemMap.Find(node);
    if (!elems || !*elems)
        return;
    for (int elemId : **elems)
        if (Fem::SolidElemClassOf(sourceModel->elems.Get(elemId).type))
            size = std::min(size, FemModelTools::ElemMinEdgeLength(sourceTools.ElemInfoOf(elemId)));
}

Dict<MapBc::EdgeId, int> MapBc::SetEdges(const Dict<int, int>& nodes) const
{
    Dict<EdgeId, int> result;
    if (!sourceModel->nodeElemMapValid)
        sourceModel->BuildNodeElemMap();
    Dict<int, int> visited;
    for (const auto& entry : nodes) {
        const auto* elems = sourceModel->nodeElemMap.Find(entry.key);
        if (!elems || !*elems)
            continue;
        for (int elemId : **elems) {
            if (visited.Contains(elemId))
                continue;
            visited.Set(elemId, 0);
            const FemModel::Elem& elem = sourceModel->elems.Get(elemId);
            const ElemClass* elemClass = Fem::SolidElemClassOf(elem.type);
            if (!elemClass)
                continue;
            for (int e = 0; e < elemClass->EdgeCount(); ++e) {
                const int* ends = elemClass->EdgeNodes(e);
                if (ends[0] >= elem.nodes.Count() || ends[1] >= elem.nodes.Count())
                    continue;
                const int a = elem.nodes[ends[0]];
                const int b = elem.nodes[ends[1]];
                if (nodes.Contains(a) && nodes.Contains(b))
                    result.Set(EdgeId{std::min(a, b), std::max(a, b)}, 0);
            }
        }
    }
    return result;
}

void MapBc::ClassifySurface(const FemModel::Set& set, List<NodeUse>& uses, List<Dict<int, double>>& values,
                            Dict<int, List<int>>& nodeFaces, double& useSize)
{
    values.Clear();
    for (int j = 0; j < set.distributions.Count(); ++j)
        values.AppendDefault();
    Dict<int, Pair<Trivex, int>> sums;
    List<int> faces;
    set.GetData(faces, true);
    for (int key : faces) {
        const FaceInfo info = sourceTools.FaceInfoOf(key);
        if (sizedFaces.First(key))
            useSize = std::min(useSize, FemModelTools::FaceMinEdgeLength(info));
        const List<Trivex>& normals = info.normals;
        const FemModelTools::FaceNodes face = sourceTools.FaceNodesOf(key);
        for (int i = 0; i < face.nodes.Count(); ++i) {
            const int node = face.nodes[i];
            Pair<Trivex, int>* sum = sums.Find(node);
            if (!sum) {
                sums.Set(node, {Trivex(), 0});
                sum = sums.Find(node);
                nodeFaces.Set(node, List<int>());
            }
            if (i < normals.Count())
                sum->first += normals[i];
            sum->second += 1;
            nodeFaces.Get(node).Append(key);
            for (int j = 0; j < set.distributions.Count(); ++j) {
                const double value = ValueAt(set.distributions[j], key);
                if (double* present = values[j].Find(node))
                    *present += value;
                else
                    values[j].Set(node, value);
            }
        }
    }
    UseList found;
    for (const NodeUse& use : uses)
        found.Add(use);
    for (const auto& entry : sums) {
        const FemModel::Node& node = sourceModel->nodes.Get(entry.key);
        const Trivex mean = entry.value.first / entry.value.second;
        found.Add(MakeUse(entry.key, node.position, NodeUse::Face, node.coordSys, mean.Normalized()));
        for (Dict<int, double>& table : values)
            table.Get(entry.key) /= entry.value.second;
    }
    uses = found.uses;
}

void MapBc::AddFaceRefs(FaceRefTable& faceRefTable, std::span<const int> faces, int id, int kind,
                        const List<int>& users, const FemModel::Set& set, double& refSize,
                        const std::vector<double>* shortestEdges, const std::vector<char>* reachable)
{
    const int faceCount = static_cast<int>(faces.size());
    ZASSERT(!shortestEdges || static_cast<int>(shortestEdges->size()) == faceCount);
    ZASSERT(!reachable || static_cast<int>(reachable->size()) == faceCount);
    const int tableCount = set.distributions.Count();
    // Room for every face at once, for codes the marks keep in slots,
    // instead of the slots' ids going to a table until their array reaches them.
    sizedFaces.Expect(faceCount);
    for (int i = 0; i < faceCount; ++i) {
        const int f = faces[i];
        // A face left out still sizes the searches, as it did.
        if (reachable && !(*reachable)[static_cast<std::size_t>(i)]) {
            if (sizedFaces.First(f))
                refSize = std::min(refSize, shortestEdges ? (*shortestEdges)[static_cast<std::size_t>(i)]
                                                          : FemModelTools::FaceMinEdgeLength(sourceTools.FaceInfoOf(f)));
            continue;
        }
        SetRef ref = MakeRef(id, kind, users);
        if (kind == SetRef::NodeSetUse && tableCount > 0) {
            // The mean over the face's nodes of their densities, or of their values.
            const FemModelTools::FaceNodes face = sourceTools.FaceNodesOf(f);
            for (int k = 0; k < tableCount; ++k) {
                const Dict<int, double>* densities = densityTables.Find({id, k});
                const Dict<int, double>& values = densities ? *densities : set.distributions[k];
                double sum = 0.0;
                for (int node : face.nodes)
                    sum += ValueAt(values, node);
                ref.values.Append(face.nodes.Count() > 0 ? sum / face.nodes.Count() : 0.0);
            }
        } else if (kind == SetRef::SurfSetUse) {
            for (int j = 0; j < tableCount; ++j)
                ref.values.Append(ValueAt(set.distributions[j], f));
        }
        RefsOf(faceRefTable, f).Append(ref);
        if (!sizedFaces.First(f))
            continue;
        refSize = std::min(refSize, shortestEdges ? (*shortestEdges)[static_cast<std::size_t>(i)]
                                                  : FemModelTools::FaceMinEdgeLength(sourceTools.FaceInfoOf(f)));
    }
}

void MapBc::AddEdgeRefs(EdgeRefTable& edgeRefTable, const List<EdgeId>& edges, int id, int kind,
                        const List<int>& users, double& refSize)
{
    for (const EdgeId& edge : edges) {
        RefsOf(edgeRefTable, edge).Append(MakeRef(id, kind, users));
        if (!edgeInfoCache.Contains(edge)) {
            const EdgeInfo info = sourceTools.EdgeInfoOf(edge);
            refSize = std::min(refSize, FemModelTools::EdgeLength(info));
            edgeInfoCache.Set(edge, info);
        }
    }
}

MapBc::PointRec MapBc::PointRecordOf(const SetRefs& refs)
{
    PointRec record;
    for (const SetRef& ref : refs) {
        record.setIds.Append(ref.setId);
        record.bcIds.Append(List<int>(ref.bcIds.begin(), ref.bcIds.Count()));
        record.values.Append(ref.values);
    }
    return record;
}

MapBc::PointUseTable MapBc::CollectPointUses(const UseTable& useTable)
{
    PointUseTable points;
    for (const auto& entry : useTable)
        if (entry.key.kind == NodeUse::Point)
            points.Set(entry.key, PointRecordOf(entry.value));
    return points;
}

} // namespace ZTools
