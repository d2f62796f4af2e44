#include "base/KdTree3D.h"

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
    // Depth first, the nearer child first, each subtree with the distance to
    // its box: a subtree is skipped once the best point so far is closer than
    // its box, so the bound shrinks as closer points are met and only the
    // boxes around the answer are opened.
    struct Entry {
        const Node* node;
        double d2;
    };
    std::vector<Entry> stack;
    stack.reserve(64);
    stack.push_back({root, BoxDistance2(*root, point)});
    while (!stack.empty()) {
        const Entry entry = stack.back();
        stack.pop_back();
        if (entry.d2 > best) continue;
        const Node& node = *entry.node;
        if (node.active) {
            double d2 = 0;
            for (int a = 0; a < 3; ++a) {
                const double d = node.record.Key(a) - point[a];
                d2 += d * d;
            }
            if (d2 < best || (d2 == best && node.record.id < bestId)) {
                best = d2;
                bestId = node.record.id;
            }
        }
        const double lowerD2 = node.lower != nullptr ? BoxDistance2(*node.lower, point) : best + 1;
        const double upperD2 = node.upper != nullptr ? BoxDistance2(*node.upper, point) : best + 1;
        // Ties at the bound are kept: an equally close point may have a smaller id.
        const bool lowerOpen = node.lower != nullptr && lowerD2 <= best;
        const bool upperOpen = node.upper != nullptr && upperD2 <= best;
        if (lowerOpen && upperOpen) {
            if (lowerD2 <= upperD2) {
                stack.push_back({node.upper, upperD2});
                stack.push_back({node.lower, lowerD2});
            } else {
                stack.push_back({node.lower, lowerD2});
                stack.push_back({node.upper, upperD2});
            }
        } else if (lowerOpen) {
            stack.push_back({node.lower, lowerD2});
        } else if (upperOpen) {
            stack.push_back({node.upper, upperD2});
        }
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
