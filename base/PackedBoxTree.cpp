#include "base/PackedBoxTree.h"

#include "base/Assert.h"
#include "base/Prefetch.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kInfFloat = std::numeric_limits<float>::infinity();

// The nearest float at or below v, and at or above it: a node box in floats
// so widened holds every point its children's boxes hold. Rounding a point
// to the nearest float keeps its order against any float, so the rounded
// point lies in the widened box whenever the point lies in the exact one.
float FloatBelow(double v)
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) > v)
        f = std::nextafter(f, -kInfFloat);
    return f;
}

float FloatAbove(double v)
{
    float f = static_cast<float>(v);
    if (static_cast<double>(f) < v)
        f = std::nextafter(f, kInfFloat);
    return f;
}

struct Source {
    double low[3];
    double high[3];
    int id;
};

// Entries moved by the splits: a box's centre and where the box is.
struct Entry {
    double centre[3];
    int index;
};

// Orders the entries so that every run of `leafBoxes` of them, and every
// run of `leafBoxes` × fanout^k from a multiple of that size on, lies
// together in space: each range is split at a multiple of the size of the
// nodes it will be made of, across the widest spread of its centres.
void OrderForPacking(std::vector<Entry>& entries, int leafBoxes, int fanout)
{
    struct Range {
        int begin;
        int end;
    };
    std::vector<Range> ranges {{0, static_cast<int>(entries.size())}};
    while (!ranges.empty()) {
        const Range range = ranges.back();
        ranges.pop_back();
        const int count = range.end - range.begin;
        if (count <= leafBoxes)
            continue;
        // The size of the children of the smallest node that holds the range.
        long long unit = leafBoxes;
        while (unit * fanout < count)
            unit *= fanout;
        const long long groups = (count + unit - 1) / unit;
        const int lowerCount = static_cast<int>((groups + 1) / 2 * unit);
        double low[3] = {kInf, kInf, kInf};
        double high[3] = {-kInf, -kInf, -kInf};
        for (int i = range.begin; i < range.end; ++i)
            for (int a = 0; a < 3; ++a) {
                low[a] = std::min(low[a], entries[i].centre[a]);
                high[a] = std::max(high[a], entries[i].centre[a]);
            }
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (high[a] - low[a] > high[axis] - low[axis])
                axis = a;
        Entry* const first = entries.data() + range.begin;
        // Equal centres (a structured mesh has whole layers of them) are
        // ordered by the other axes, so that a split through a layer still
        // leaves each side a compact part of it.
        const int second = (axis + 1) % 3;
        const int third = (axis + 2) % 3;
        std::nth_element(first, first + lowerCount, first + count,
                         [axis, second, third](const Entry& a, const Entry& b) {
                             if (a.centre[axis] != b.centre[axis])
                                 return a.centre[axis] < b.centre[axis];
                             if (a.centre[second] != b.centre[second])
                                 return a.centre[second] < b.centre[second];
                             if (a.centre[third] != b.centre[third])
                                 return a.centre[third] < b.centre[third];
                             return a.index < b.index;
                         });
        ranges.push_back({range.begin, range.begin + lowerCount});
        ranges.push_back({range.begin + lowerCount, range.end});
    }
}

} // namespace

std::unique_ptr<PackedBoxTree> PackedBoxTree::Create(const RangeSearchTree& tree)
{
    // The active boxes in the order of the tree's walk: a node, its lower
    // subtree, its upper subtree.
    std::vector<Source> sources;
    std::vector<const RangeSearchTree::TreeNode*> stack;
    if (tree.Root() != nullptr)
        stack.push_back(tree.Root());
    while (!stack.empty()) {
        const RangeSearchTree::TreeNode* node = stack.back();
        stack.pop_back();
        if (node->active) {
            Source source;
            for (int a = 0; a < 3; ++a) {
                source.low[a] = node->record.min[a];
                source.high[a] = node->record.max[a];
                if (std::isnan(source.low[a]) || std::isnan(source.high[a]))
                    return nullptr;
            }
            source.id = node->record.id;
            sources.push_back(source);
        }
        if (node->upper != nullptr)
            stack.push_back(node->upper);
        if (node->lower != nullptr)
            stack.push_back(node->lower);
    }

    std::unique_ptr<PackedBoxTree> packed(new PackedBoxTree());
    const int count = static_cast<int>(sources.size());
    if (count == 0)
        return packed;
    std::vector<Entry> entries(sources.size());
    for (int i = 0; i < count; ++i) {
        for (int a = 0; a < 3; ++a)
            entries[i].centre[a] = 0.5 * (sources[i].low[a] + sources[i].high[a]);
        entries[i].index = i;
    }
    OrderForPacking(entries, kLeafBoxes, kFanout);

    const int leafCount = (count + kLeafBoxes - 1) / kLeafBoxes;
    packed->leaves.resize(static_cast<std::size_t>(leafCount));
    packed->count = count;
    for (int leafIndex = 0; leafIndex < leafCount; ++leafIndex) {
        Leaf& leaf = packed->leaves[leafIndex];
        for (int i = 0; i < kLeafBoxes; ++i) {
            const int slot = leafIndex * kLeafBoxes + i;
            if (slot >= count) {
                for (int a = 0; a < 3; ++a) {
                    leaf.low[a][i] = kInf;
                    leaf.high[a][i] = -kInf;
                }
                leaf.place[i] = 0;
                leaf.id[i] = 0;
                continue;
            }
            const int place = entries[slot].index;
            const Source& source = sources[place];
            for (int a = 0; a < 3; ++a) {
                leaf.low[a][i] = source.low[a];
                leaf.high[a][i] = source.high[a];
            }
            leaf.place[i] = place;
            leaf.id[i] = source.id;
        }
    }

    packed->BuildLevels();
    return packed;
}

void PackedBoxTree::BuildLevels()
{
    // The leaves' parents, then each level's parents up to a single root.
    auto emptyNode = [] {
        Node node;
        for (int a = 0; a < 3; ++a)
            for (int c = 0; c < kFanout; ++c) {
                node.low[a][c] = kInfFloat;
                node.high[a][c] = -kInfFloat;
            }
        return node;
    };
    levels.clear();
    int below = static_cast<int>(leaves.size());
    do {
        const int nodeCount = (below + kFanout - 1) / kFanout;
        std::vector<Node> level(static_cast<std::size_t>(nodeCount), emptyNode());
        const std::vector<Node>* children = levels.empty() ? nullptr : &levels.back();
        for (int child = 0; child < below; ++child) {
            Node& parent = level[child / kFanout];
            const int c = child % kFanout;
            for (int a = 0; a < 3; ++a) {
                if (children == nullptr) {
                    const Leaf& leaf = leaves[child];
                    parent.low[a][c] = FloatBelow(*std::min_element(leaf.low[a], leaf.low[a] + kLeafBoxes));
                    parent.high[a][c] = FloatAbove(*std::max_element(leaf.high[a], leaf.high[a] + kLeafBoxes));
                    continue;
                }
                const Node& node = (*children)[child];
                parent.low[a][c] = *std::min_element(node.low[a], node.low[a] + kFanout);
                parent.high[a][c] = *std::max_element(node.high[a], node.high[a] + kFanout);
            }
        }
        levels.push_back(std::move(level));
        below = nodeCount;
    } while (below > 1);
}

inline unsigned PackedBoxTree::ChildrenHolding(const Node& node, const float* p)
{
    static_assert(kFanout % 4 == 0);
    unsigned mask = 0;
#if defined(__SSE2__)
    const __m128 at[3] = {_mm_set1_ps(p[0]), _mm_set1_ps(p[1]), _mm_set1_ps(p[2])};
    // Unrolled, the point stays in registers and the tests run without a
    // loop counter: a query makes them a few times per level.
#pragma GCC unroll 4
    for (int c = 0; c < kFanout; c += 4) {
        __m128 inside = _mm_castsi128_ps(_mm_set1_epi32(-1));
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a) {
            inside = _mm_and_ps(inside, _mm_cmple_ps(_mm_load_ps(node.low[a] + c), at[a]));
            inside = _mm_and_ps(inside, _mm_cmple_ps(at[a], _mm_load_ps(node.high[a] + c)));
        }
        mask |= static_cast<unsigned>(_mm_movemask_ps(inside)) << c;
    }
#else
    for (int c = 0; c < kFanout; ++c) {
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            inside = inside & (node.low[a][c] <= p[a]) & (p[a] <= node.high[a][c]);
        mask |= static_cast<unsigned>(inside) << c;
    }
#endif
    return mask;
}

inline unsigned PackedBoxTree::BoxesHolding(const Leaf& leaf, const double* p)
{
    static_assert(kLeafBoxes % 2 == 0);
    unsigned mask = 0;
#if defined(__SSE2__)
    const __m128d at[3] = {_mm_set1_pd(p[0]), _mm_set1_pd(p[1]), _mm_set1_pd(p[2])};
#pragma GCC unroll 4
    for (int i = 0; i < kLeafBoxes; i += 2) {
        __m128d inside = _mm_castsi128_pd(_mm_set1_epi32(-1));
#pragma GCC unroll 3
        for (int a = 0; a < 3; ++a) {
            inside = _mm_and_pd(inside, _mm_cmple_pd(_mm_load_pd(leaf.low[a] + i), at[a]));
            inside = _mm_and_pd(inside, _mm_cmple_pd(at[a], _mm_load_pd(leaf.high[a] + i)));
        }
        mask |= static_cast<unsigned>(_mm_movemask_pd(inside)) << i;
    }
#else
    for (int i = 0; i < kLeafBoxes; ++i) {
        bool inside = true;
        for (int a = 0; a < 3; ++a)
            inside = inside & (leaf.low[a][i] <= p[a]) & (p[a] <= leaf.high[a][i]);
        mask |= static_cast<unsigned>(inside) << i;
    }
#endif
    return mask;
}

void PackedBoxTree::SlotsHolding(const Trivex& p, List<int>& slots, LeafAhead ahead, const void* context) const
{
    slots.Clear();
    const double point[3] = {p.x, p.y, p.z};
    if (levels.empty() || std::isnan(point[0]) || std::isnan(point[1]) || std::isnan(point[2]))
        return;
    const float rounded[3] = {static_cast<float>(point[0]), static_cast<float>(point[1]),
                              static_cast<float>(point[2])};
    if (!HoldingByLevels(point, rounded, slots, ahead, context))
        HoldingByWalk(point, rounded, slots);
}

namespace {

// A box the query meets: its place in the tree's order and its slot.
struct Hit {
    int place;
    int slot;
};

// Sorts a few hits by place, where the walks meet them in space order.
void SortFewByPlace(Hit* hits, int count)
{
    for (int i = 1; i < count; ++i) {
        const Hit hit = hits[i];
        int j = i;
        for (; j > 0 && hit.place < hits[j - 1].place; --j)
            hits[j] = hits[j - 1];
        hits[j] = hit;
    }
}

} // namespace

bool PackedBoxTree::HoldingByLevels(const double* point, const float* rounded, List<int>& slots, LeafAhead ahead,
                                    const void* context) const
{
    // A point in a mesh meets a node or two of each level: every level's
    // nodes are asked for together and tested in turn, and which children
    // pass is written without a branch per child, since that is as good as
    // random.
    constexpr int kWidth = 64;
    constexpr int kMostHits = 64;
    int buffers[2][kWidth + kFanout];
    int* current = buffers[0];
    int* next = buffers[1];
    int count = 1;
    current[0] = 0;
    for (int level = static_cast<int>(levels.size()) - 1; level >= 0; --level) {
        const Node* nodes = levels[level].data();
        int nextCount = 0;
        for (int k = 0; k < count; ++k) {
            const int index = current[k];
            const unsigned mask = ChildrenHolding(nodes[index], rounded);
#pragma GCC unroll 8
            for (int c = 0; c < kFanout; ++c) {
                next[nextCount] = index * kFanout + c;
                nextCount += static_cast<int>((mask >> c) & 1u);
            }
            if (nextCount > kWidth)
                return false;
        }
        for (int k = 0; k < nextCount; ++k) {
            const char* bytes = level == 0 ? reinterpret_cast<const char*>(&leaves[next[k]])
                                           : reinterpret_cast<const char*>(&levels[level - 1][next[k]]);
            const std::size_t size = level == 0 ? sizeof(Leaf) : sizeof(Node);
            for (std::size_t at = 0; at < size; at += 64)
                PrefetchLine(bytes + at);
            if (level == 0 && ahead != nullptr) {
                const int first = next[k] * kLeafBoxes;
                ahead(context, first, std::min(kLeafBoxes, Count() - first));
            }
        }
        std::swap(current, next);
        count = nextCount;
    }
    Hit hits[kMostHits + kLeafBoxes];
    int hitCount = 0;
    for (int k = 0; k < count; ++k) {
        const Leaf& leaf = leaves[current[k]];
        const unsigned mask = BoxesHolding(leaf, point);
#pragma GCC unroll 4
        for (int i = 0; i < kLeafBoxes; ++i) {
            hits[hitCount] = {leaf.place[i], current[k] * kLeafBoxes + i};
            hitCount += static_cast<int>((mask >> i) & 1u);
        }
        if (hitCount > kMostHits)
            return false;
    }
    SortFewByPlace(hits, hitCount);
    for (int i = 0; i < hitCount; ++i)
        slots.Append(hits[i].slot);
    return true;
}

void PackedBoxTree::HoldingByWalk(const double* point, const float* rounded, List<int>& slots) const
{
    // A node or leaf to visit: its level (-1 for a leaf) and index. Each
    // visit takes one entry and adds at most kFanout, so the stack never
    // holds more than kFanout per level.
    struct Visit {
        int level;
        int index;
    };
    constexpr int kMostLevels = 16;
    ZASSERT(levels.size() < kMostLevels);
    std::array<Visit, kFanout * (kMostLevels + 1)> stack;
    int depth = 0;
    stack[depth++] = {static_cast<int>(levels.size()) - 1, 0};
    // The hits with their places: a few for a point in a mesh, any number
    // for nested boxes.
    constexpr int kFewHits = 32;
    std::array<Hit, kFewHits> few;
    std::vector<Hit> many;
    int hitCount = 0;
    while (depth > 0) {
        const Visit visit = stack[--depth];
        if (visit.level < 0) {
            const Leaf& leaf = leaves[visit.index];
            for (unsigned mask = BoxesHolding(leaf, point); mask != 0; mask &= mask - 1) {
                const int i = __builtin_ctz(mask);
                const Hit hit {leaf.place[i], visit.index * kLeafBoxes + i};
                if (hitCount < kFewHits) {
                    few[hitCount] = hit;
                } else {
                    if (hitCount == kFewHits)
                        many.assign(few.begin(), few.end());
                    many.push_back(hit);
                }
                ++hitCount;
            }
            continue;
        }
        const Node& node = levels[visit.level][visit.index];
        for (unsigned mask = ChildrenHolding(node, rounded); mask != 0; mask &= mask - 1) {
            const int child = visit.index * kFanout + __builtin_ctz(mask);
            // Every line of the child is asked for at once: its boxes lie
            // axis by axis, and a test reads them all.
            const char* bytes = visit.level == 0 ? reinterpret_cast<const char*>(&leaves[child])
                                                 : reinterpret_cast<const char*>(&levels[visit.level - 1][child]);
            const std::size_t size = visit.level == 0 ? sizeof(Leaf) : sizeof(Node);
            for (std::size_t at = 0; at < size; at += 64)
                PrefetchLine(bytes + at);
            stack[depth++] = {visit.level - 1, child};
        }
    }
    // The walk meets the boxes in space order; the tree's order is that of
    // their places.
    Hit* const hits = hitCount <= kFewHits ? few.data() : many.data();
    if (hitCount > kFewHits) {
        std::sort(hits, hits + hitCount, [](const Hit& a, const Hit& b) { return a.place < b.place; });
    } else {
        SortFewByPlace(hits, hitCount);
    }
    for (int i = 0; i < hitCount; ++i)
        slots.Append(hits[i].slot);
}

} // namespace ZTools
