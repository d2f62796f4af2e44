#include "base/KdTree3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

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

} // namespace

KdTree3D::KdTree3D(int n, const Trivex* points, const int* ids) {
    std::vector<Record> records;
    records.reserve(n > 0 ? n : 0);
    for (int i = 0; i < n; ++i) records.push_back({points[i], ids[i]});
    core.Build(records.data(), static_cast<int>(records.size()), [](Node*) {});
    count = static_cast<int>(records.size());
}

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
    const Record record {point, id};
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
    const Node* root = core.Root();
    if (root == nullptr) return -1;
    const double point[3] = {p.x, p.y, p.z};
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
