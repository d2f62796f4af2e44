#include "base/KdTree3D.h"

#include "base/Assert.h"
#include "base/Prefetch.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

// Subtrees of at most this many nodes are searched whole, as a run of the
// build's block: a few consecutive nodes cost less than the steps that would
// prune some of them.
constexpr int kRunNodes = 16;

bool KdBoxContains(const KdTree3D::Node& node, const Trivex& p) {
    const double point[3] = {p.x, p.y, p.z};
    return SearchTreeDetail::SubtreeContains<3>(node, point);
}

// Squared distance from the point to the node's subtree box (0 inside it).
double BoxDistance2(const KdTree3D::Node& node, const double* point) {
    double d2 = 0;
    for (int a = 0; a < 3; ++a) {
        const double below = node.subtreeMin[a] - point[a];
        const double above = point[a] - node.subtreeMax[a];
        const double gap = below > 0 ? below : (above > 0 ? above : 0.0);
        d2 += gap * gap;
    }
    return d2;
}

bool Finite(const Trivex& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

} // namespace

// The nodes of the tree above its small subtrees, one cache line each, in
// pre-order. A step of the nearest-point search reads all it needs of a node
// (its point, the bounds of the far side along its split, where its children
// are) from one line, and for a million points these nodes take 4 MB against
// the tree's 104: a search waits on one node after the other, so what counts
// is how far away each read has to go. The small subtrees are read in place,
// a run of consecutive nodes of the build's block each.
struct KdTree3D::NearestIndex {
    struct alignas(64) Inner {
        double point[3];
        // The greatest key of the lower subtree and the least of the upper
        // one along the split axis: the far side lies at least that far.
        double lowerMax;
        double upperMin;
        int id;
        // The node's place in the build's block.
        int node;
        // A child is node `at` of `inner` (count -1), the run of `count`
        // nodes of the build's block from `at`, or none (count 0).
        int lowerAt;
        int upperAt;
        std::int16_t lowerCount;
        std::int16_t upperCount;
        std::uint8_t axis;
        bool active;
    };
    static_assert(sizeof(Inner) == 64);

    std::vector<Inner> inner;
    // The keys of every node of the build's block, three a node: a run is
    // measured from these, 24 bytes a node against the node's 104, and only a
    // point at least as close as the best is looked up in its node.
    std::vector<double> runKeys;
    int rootAt = 0;
    int rootCount = 0;
    // False when a key is NaN: a box then need not hold its subtree, and the
    // search over the nodes is kept, whose answers the index must not change.
    bool usable = false;

    void Deactivate(int node) {
        const auto found = std::lower_bound(inner.begin(), inner.end(), node,
                                            [](const Inner& entry, int place) { return entry.node < place; });
        if (found != inner.end() && found->node == node) found->active = false;
    }
};

KdTree3D::KdTree3D(int n, const Trivex* points, const int* ids) : nearestOnce(std::make_unique<std::once_flag>()) {
    std::vector<Record> records;
    records.reserve(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) records.push_back({{points[i]}, ids[i]});
    core.Build(records.data(), static_cast<int>(records.size()), [](Node*) {});
    count = static_cast<int>(records.size());
    built = count;
}

KdTree3D::KdTree3D(KdTree3D&&) noexcept = default;
KdTree3D& KdTree3D::operator=(KdTree3D&&) noexcept = default;
KdTree3D::~KdTree3D() = default;

List<int> KdTree3D::FindNear(const Trivex& low, const Trivex& high) const {
    const double lo[3] = {low.x, low.y, low.z};
    const double hi[3] = {high.x, high.y, high.z};
    return core.Collect(
        false, [&](const Node& node) { return SearchTreeDetail::SubtreeOverlaps<3>(node, lo, hi); },
        [&](const Record& record) {
            for (int a = 0; a < 3; ++a) {
                const double c = record.Key(a);
                if (c < lo[a] || c > hi[a]) return false;
            }
            return true;
        });
}

void KdTree3D::Insert(const Trivex& point, int id) {
    count += 1;
    splitsOrdered = false;
    nearest.reset();
    const Record record {{point}, id};
    if (core.Root() == nullptr) {
        core.BuildSingle(record);
        return;
    }
    core.Insert(record, SearchTreeDetail::GiveUpBox::WidenByRecord, true, [](Node*) {});
}

bool KdTree3D::Remove(const Trivex& point, int id) {
    if (core.Root() == nullptr) return false;
    // Depth-first along the boxes that contain the point; the stack is the path.
    std::vector<std::pair<Node*, int>> stack {{core.Root(), 0}};
    while (!stack.empty()) {
        Node* node = stack.back().first;
        int& tried = stack.back().second;
        if (tried == 0 && node->record.id == id) {
            node->active = false;
            // Without insertions every node lies in the build's block.
            if (nearest != nullptr) nearest->Deactivate(core.BuiltIndex(node));
            // The node's own point no longer counts for its box.
            core.FitToChildren(*node);
            stack.pop_back();
            for (auto it = stack.rbegin(); it != stack.rend(); ++it) core.FitBox(*it->first);
            count -= 1;
            return true;
        }
        if (tried == 0) {
            tried = 1;
            if (node->lower != nullptr && KdBoxContains(*node->lower, point)) {
                stack.push_back({node->lower, 0});
                continue;
            }
        }
        if (tried == 1) {
            tried = 2;
            if (node->upper != nullptr && KdBoxContains(*node->upper, point)) {
                stack.push_back({node->upper, 0});
                continue;
            }
        }
        stack.pop_back();
    }
    return false;
}

List<int> KdTree3D::FindAtLeast(const Trivex& p, int minCount) const {
    List<int> result;
    const Node* root = core.Root();
    if (root == nullptr) return result;
    const double dx = root->subtreeMax[0] - root->subtreeMin[0];
    const double dy = root->subtreeMax[1] - root->subtreeMin[1];
    const double dz = root->subtreeMax[2] - root->subtreeMin[2];
    const double step = 0.1 * std::sqrt(dx * dx + dy * dy + dz * dz);
    for (int i = 1; i <= 10; ++i) {
        const double reach = i * step;
        result = FindNear(Trivex(p.x - reach, p.y - reach, p.z - reach), Trivex(p.x + reach, p.y + reach, p.z + reach));
        if (result.Count() >= minCount) break;
    }
    return result;
}

int KdTree3D::FindNearest(const Trivex& p) const {
    if (core.Root() == nullptr) return -1;
    const double point[3] = {p.x, p.y, p.z};
    if (splitsOrdered && Finite(p)) {
        const NearestIndex& index = Nearest();
        if (index.usable) return FindNearestIndexed(index, point);
    }
    return FindNearestInNodes(point);
}

const KdTree3D::NearestIndex& KdTree3D::Nearest() const {
    std::call_once(*nearestOnce, [this] {
        auto index = std::make_unique<NearestIndex>();
        for (int k = 0; k < built; ++k) {
            const Trivex& p = core.BuiltNode(k)->record.point;
            if (std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z)) {
                nearest = std::move(index);
                return;
            }
        }
        index->usable = true;
        index->runKeys.resize(3 * static_cast<std::size_t>(built));
        for (int k = 0; k < built; ++k) {
            const Trivex& p = core.BuiltNode(k)->record.point;
            double* key = &index->runKeys[3 * static_cast<std::size_t>(k)];
            key[0] = p.x;
            key[1] = p.y;
            key[2] = p.z;
        }
        if (built <= kRunNodes) {
            index->rootCount = built;
        } else {
            index->rootCount = -1;
            // Depth first in pre-order, each node with the end of its run;
            // a node records itself as its parent's child.
            struct Pending {
                int node;
                int end;
                int depth;
                int parent;
                bool upper;
            };
            std::vector<Pending> pending {{0, built, 0, -1, false}};
            while (!pending.empty()) {
                const Pending next = pending.back();
                pending.pop_back();
                const bool run = next.end - next.node <= kRunNodes;
                if (next.parent >= 0) {
                    NearestIndex::Inner& parent = index->inner[next.parent];
                    const int at = run ? next.node : static_cast<int>(index->inner.size());
                    const auto count = static_cast<std::int16_t>(run ? next.end - next.node : -1);
                    (next.upper ? parent.upperAt : parent.lowerAt) = at;
                    (next.upper ? parent.upperCount : parent.lowerCount) = count;
                }
                if (run) continue;
                const Node& node = *core.BuiltNode(next.node);
                const int axis = next.depth % 3;
                const int self = static_cast<int>(index->inner.size());
                NearestIndex::Inner& entry = index->inner.emplace_back();
                entry = {{node.record.point.x, node.record.point.y, node.record.point.z},
                         0.0,
                         0.0,
                         node.record.id,
                         next.node,
                         0,
                         0,
                         0,
                         0,
                         static_cast<std::uint8_t>(axis),
                         node.active};
                const int upper = node.upper != nullptr ? core.BuiltIndex(node.upper) : next.end;
                if (node.upper != nullptr) {
                    entry.upperMin = node.upper->subtreeMin[axis];
                    pending.push_back({upper, next.end, next.depth + 1, self, true});
                }
                if (node.lower != nullptr) {
                    ZASSERT(core.BuiltIndex(node.lower) == next.node + 1);
                    entry.lowerMax = node.lower->subtreeMax[axis];
                    pending.push_back({next.node + 1, upper, next.depth + 1, self, false});
                }
            }
        }
        nearest = std::move(index);
    });
    return *nearest;
}

int KdTree3D::FindNearestIndexed(const NearestIndex& index, const double* point) const {
    // Depth first, the child on the probe's side of the split first. A child
    // carries how far the probe lies outside it along each axis (the root's
    // box, then the far side's extent along every split passed); its squared
    // distance is a lower bound for its points, and it is dropped once the
    // best point so far is closer. Ties at the bound are kept: an equally
    // close point may have a smaller id.
    struct Entry {
        int at;
        int count;
        double gap[3];
    };
    const Node& root = *core.Root();
    Entry entry {index.rootAt, index.rootCount, {0.0, 0.0, 0.0}};
    for (int a = 0; a < 3; ++a) {
        const double below = root.subtreeMin[a] - point[a];
        const double above = point[a] - root.subtreeMax[a];
        entry.gap[a] = below > 0 ? below : (above > 0 ? above : 0.0);
    }
    double best = std::numeric_limits<double>::infinity();
    int bestId = -1;
    const auto distance = [point](const double* key) {
        double own = 0;
        for (int a = 0; a < 3; ++a) {
            const double d = key[a] - point[a];
            own += d * d;
        }
        return own;
    };
    const auto take = [&](double own, int id, bool active) {
        if (active && (own < best || id < bestId)) {
            best = own;
            bestId = id;
        }
    };
    // Kept from call to call: a probe costs no allocation.
    thread_local std::vector<Entry> stack;
    stack.clear();
    for (;;) {
        const double bound = entry.gap[0] * entry.gap[0] + entry.gap[1] * entry.gap[1] + entry.gap[2] * entry.gap[2];
        if (bound <= best && entry.count > 0) {
            const double* keys = &index.runKeys[3 * static_cast<std::size_t>(entry.at)];
            for (int k = 0; k < entry.count; ++k) {
                const double own = distance(keys + 3 * k);
                if (own <= best) {
                    const Node& node = *core.BuiltNode(entry.at + k);
                    take(own, node.record.id, node.active);
                }
            }
        } else if (bound <= best) {
            const NearestIndex::Inner& node = index.inner[entry.at];
            const double own = distance(node.point);
            if (own <= best)
                take(own, node.id, node.active);
            const int axis = node.axis;
            const double across = point[axis] - node.point[axis];
            const bool lowerFirst = across < 0;
            Entry farther = entry;
            farther.at = lowerFirst ? node.upperAt : node.lowerAt;
            farther.count = lowerFirst ? node.upperCount : node.lowerCount;
            const double gap = lowerFirst ? node.upperMin - point[axis] : point[axis] - node.lowerMax;
            farther.gap[axis] = std::max(farther.gap[axis], gap);
            if (farther.count != 0) {
                // Its turn comes after the near side's: load it meanwhile.
                if (farther.count > 0)
                    PrefetchLine(&index.runKeys[3 * static_cast<std::size_t>(farther.at)]);
                else
                    PrefetchLine(&index.inner[farther.at]);
                stack.push_back(farther);
            }
            entry.at = lowerFirst ? node.lowerAt : node.upperAt;
            entry.count = lowerFirst ? node.lowerCount : node.upperCount;
            if (entry.count != 0) continue;
        }
        if (stack.empty()) break;
        entry = stack.back();
        stack.pop_back();
    }
    return bestId;
}

int KdTree3D::FindNearestInNodes(const double* point) const {
    const Node* root = core.Root();
    double best = std::numeric_limits<double>::infinity();
    int bestId = -1;
    // Depth first, the child on the probe's side of the split first. Every
    // subtree carries a lower bound of its distance (its parent's, or the
    // distance to the split plane behind which it lies) and is dropped once the
    // best point so far is closer, so the bound shrinks as closer points are
    // met; a subtree that survives is measured by its own box before it is
    // opened. A child is only touched when it is visited.
    struct Entry {
        const Node* node;
        double bound;
        int depth;
    };
    // Kept from call to call: a probe costs no allocation.
    thread_local std::vector<Entry> stack;
    stack.clear();
    stack.push_back({root, 0.0, 0});
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        // Ties at the bound are kept: an equally close point may have a smaller id.
        if (entry.bound > best) continue;
        const Node& node = *entry.node;
        const double d2 = BoxDistance2(node, point);
        if (d2 > best) continue;
        if (node.active) {
            double own = 0;
            for (int a = 0; a < 3; ++a) {
                const double d = node.record.Key(a) - point[a];
                own += d * d;
            }
            if (own < best || (own == best && node.record.id < bestId)) {
                best = own;
                bestId = node.record.id;
            }
        }
        const int axis = entry.depth % 3;
        const double across = point[axis] - node.record.Key(axis);
        const Node* nearer = across < 0 ? node.lower : node.upper;
        const Node* farther = across < 0 ? node.upper : node.lower;
        // The split plane bounds the far side only while every lower subtree
        // holds keys up to its node's and every upper one keys from it, as a
        // build leaves them; an insertion that swaps records may break that.
        const double farBound = splitsOrdered ? std::max(d2, across * across) : d2;
        if (farther != nullptr) stack.push_back({farther, farBound, entry.depth + 1});
        if (nearer != nullptr) stack.push_back({nearer, d2, entry.depth + 1});
    }
    return bestId;
}

void KdTree3D::Dump() const {
    core.PreOrder(core.Root(), [](const Node& node, int depth) {
        for (int i = 0; i < depth; ++i) std::fputs("    ", stdout);
        if (node.active)
            std::printf("%d : %g %g %g\n", node.record.id, node.record.point.x, node.record.point.y,
                        node.record.point.z);
        else
            std::printf("%d : inactive\n", node.record.id);
    });
}

} // namespace ZTools
