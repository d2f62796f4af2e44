// Machinery shared by the box, point and k-d search trees: the node pool, the
// median split and a k-d tree core that keeps one record per node together with
// the bounding box of the node's subtree.
#pragma once
#include "base/BlockPool.h"
#include "base/List.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ZTools::SearchTreeDetail {

inline double Coord(const Trivex& point, int axis) { return axis == 0 ? point.x : axis == 1 ? point.y : point.z; }
inline double Coord(const Vec2D& point, int axis) { return axis == 0 ? point.x : point.y; }

/// Nodes a build does not make come from blocks of 1000; all are released
/// only together: a removal in the trees just deactivates its node.
template <class Node>
using NodePool = BlockPool<Node>;

/// Loads every cache line of an object ahead of its use, wherever the object
/// starts (an object may straddle one line more than its size needs); nothing
/// for null.
template <class T>
void PrefetchObject(const T* object) {
    if (object == nullptr) return;
    const char* const bytes = reinterpret_cast<const char*>(object);
    for (std::size_t at = 0; at < sizeof(T); at += 64) PrefetchLine(bytes + at);
    // The lines asked for above cover the object wherever its alignment lets
    // it start unless it may straddle one more (a tree node never does).
    constexpr std::size_t worstStart = alignof(T) >= 64 ? 0 : 64 - alignof(T);
    constexpr std::size_t asked = (sizeof(T) + 63) / 64;
    if constexpr ((worstStart + sizeof(T) + 63) / 64 > asked) PrefetchLine(bytes + sizeof(T) - 1);
}

/// The partition of items[1 .. n-1] around v by Hoare's scans (from the left
/// to a key not below v, from the right to a key not above v, swap, go on
/// until they meet), with the same swaps and the same returned meeting place
/// s (keys <= v up to s, >= v after it). The scans stop at the k-th stopper
/// of each side, so the swaps pair the k-th stopper from the left with the
/// k-th from the right while the first lies before the second; the stoppers
/// are found in blocks without branches, since whether a key stops a scan is
/// as good as random and a branch on it would be mispredicted half the time.
template <class Item, class KeyOf>
int HoarePartition(Item* items, int n, double v, KeyOf key) {
    constexpr int kBlock = 64;
    int left[kBlock];
    int right[kBlock];
    int leftCount = 0, leftAt = 0, rightCount = 0, rightAt = 0;
    // The next place each side classifies.
    int leftScan = 1;
    int rightScan = n - 1;
    int i = 1;
    int j = n - 1;
    for (;;) {
        // Crossed by the last swap: neither scan moves.
        if (i > j) return j;
        // The left scan stops at its next stopper before j, else at j.
        while (leftAt == leftCount && leftScan < j) {
            leftAt = 0;
            leftCount = 0;
            const int end = std::min(leftScan + kBlock, j);
            for (int p = leftScan; p < end; ++p) {
                left[leftCount] = p;
                leftCount += key(items[p]) < v ? 0 : 1;
            }
            leftScan = end;
        }
        if (leftAt < leftCount && left[leftAt] < j) {
            i = left[leftAt++];
        } else {
            i = j;
        }
        // The right scan stops at its next stopper at or after i, else at i - 1.
        while (rightAt == rightCount && rightScan >= i) {
            rightAt = 0;
            rightCount = 0;
            const int end = std::max(rightScan - kBlock, i - 1);
            for (int p = rightScan; p > end; --p) {
                right[rightCount] = p;
                rightCount += key(items[p]) > v ? 0 : 1;
            }
            rightScan = end;
        }
        if (rightAt < rightCount && right[rightAt] >= i) {
            j = right[rightAt++];
        } else {
            j = i - 1;
        }
        if (i >= j) return j;
        std::swap(items[i], items[j]);
        ++i;
        --j;
    }
}

/// Counts the keys below the pivot, equal to it and NaN, two keys a step in
/// the lanes of a 16-byte vector (which every x86-64 and ARM64 target has
/// natively), the rest one by one: done one key at a time, the counts took a
/// fifth of a build.
inline void CountAgainst(const double* keys, int m, double pivot, int& less, int& equal, int& unordered) {
    using Lanes = double __attribute__((vector_size(16)));
    using Masks = long long __attribute__((vector_size(16)));
    const Lanes p = {pivot, pivot};
    Masks below = {};
    Masks same = {};
    Masks nan = {};
    int i = 0;
    for (; i + 2 <= m; i += 2) {
        Lanes k;
        std::memcpy(&k, keys + i, sizeof k);
        // A true comparison is -1 in its lane.
        below -= k < p;
        same -= k == p;
        nan -= k != k;
    }
    long long lessSum = below[0] + below[1];
    long long equalSum = same[0] + same[1];
    long long nanSum = nan[0] + nan[1];
    if (i < m) {
        const double k = keys[i];
        lessSum += k < pivot;
        equalSum += k == pivot;
        nanSum += k != k;
    }
    less = static_cast<int>(lessSum);
    equal = static_cast<int>(equalSum);
    unordered = static_cast<int>(nanSum);
}

/// Places at position s an item of rank n/2 in key order, with keys <= its key
/// before s and keys >= after it, and moves items with the same key across s so
/// that both sides stay balanced when many keys are equal. Returns s.
/// `key(item)` gives the split key; `scratch` and `keys` have room for n
/// entries each and are overwritten.
template <class Item, class KeyOf>
int MedianSplit(Item* items, int n, KeyOf key, int* scratch, double* keys) {
    if (n <= 1) return 0;
    const int target = n / 2;

    // Quickselect with the mean of three keys as pivot. Kept candidates keep
    // their order; their keys are kept beside them (keys[i] is the key of
    // item scratch[i]), so the rounds read one array in order instead of
    // reaching into the items. A pathological key distribution that keeps the
    // pivot near one end hands the rest over to nth_element, which picks an
    // item of the same rank.
    for (int i = 0; i < n; ++i) {
        scratch[i] = i;
        keys[i] = key(items[i]);
    }
    int m = n;
    int below = 0;
    int selected = -1;
    for (int round = 0; m > 2 && selected < 0; ++round) {
        if (round == 64) {
            std::nth_element(scratch, scratch + (target - below), scratch + m,
                             [&](int a, int b) { return key(items[a]) < key(items[b]); });
            selected = scratch[target - below];
            break;
        }
        const double pivot = (keys[m / 2] + keys[0] + keys[m - 1]) / 3;
        int less = 0;
        int equal = 0;
        int unordered = 0;
        CountAgainst(keys, m, pivot, less, equal, unordered);
        if (less + equal == 0 || less == m || equal == m) {
            selected = scratch[0];
            break;
        }
        int keep = 0;
        // Without branches: which keys are kept is as good as random, so a
        // branch on it would be mispredicted half the time. Every key is
        // written at the next free place and that place advances only when
        // the key is kept (keep <= i, so nothing unread is overwritten). That
        // also overwrites the first place after the kept ones, which is read
        // later only when NaN keys (in no side of a pivot) leave fewer
        // candidates than the counts promise; with NaN keys the places after
        // the kept ones are left as they were, as they always have been.
        const auto compact = [&](auto kept) {
            int* const index = scratch;
            double* const candidate = keys;
            if (unordered > 0) {
                for (int i = 0; i < m; ++i) {
                    if (kept(candidate[i])) {
                        index[keep] = index[i];
                        candidate[keep] = candidate[i];
                        ++keep;
                    }
                }
                return;
            }
            for (int i = 0; i < m; ++i) {
                const double k = candidate[i];
                index[keep] = index[i];
                candidate[keep] = k;
                keep += kept(k) ? 1 : 0;
            }
        };
        if (target < below + less) {
            compact([pivot](double k) { return k < pivot; });
        } else if (target < below + less + equal) {
            compact([pivot](double k) { return k == pivot; });
            below += less;
        } else {
            compact([pivot](double k) { return k > pivot; });
            below += less + equal;
        }
        m = keep;
    }
    if (selected < 0) {
        if (m == 1) {
            selected = scratch[0];
        } else {
            int smaller = scratch[0];
            int larger = scratch[1];
            if (key(items[larger]) < key(items[smaller])) std::swap(smaller, larger);
            selected = target <= below ? smaller : larger;
        }
    }

    std::swap(items[0], items[selected]);
    const double v = key(items[0]);
    int s = HoarePartition(items, n, v, key);
    std::swap(items[0], items[s]);

    int d = (n - s - 1) - s;
    if (d >= 2) {
        int t = s;
        int b = n;
        while (d >= 2) {
            ++t;
            --b;
            while (t < b && key(items[t]) <= v) {
                if (key(items[t]) == v) {
                    ++s;
                    d -= 2;
                }
                ++t;
            }
            while (b > t && key(items[b]) != v) --b;
            if (t >= b || d < 2) break;
            std::swap(items[t], items[b]);
            ++s;
            d -= 2;
        }
    } else if (d <= -2) {
        int c = -1;
        int t = s;
        while (d <= -2) {
            ++c;
            --t;
            while (c < t && key(items[c]) != v) ++c;
            bool done = false;
            while (t >= 0 && key(items[t]) >= v) {
                if (c >= t) {
                    done = true;
                    break;
                }
                if (key(items[t]) == v) {
                    --s;
                    d += 2;
                }
                --t;
            }
            if (done || c >= t || d > -2) break;
            std::swap(items[t], items[c]);
            --s;
            d += 2;
        }
    }
    return s;
}

/// The same with buffers that only grow, reused between calls.
template <class Item, class KeyOf>
int MedianSplit(Item* items, int n, KeyOf key, std::vector<int>& scratch, std::vector<double>& keys) {
    if (scratch.size() < static_cast<std::size_t>(n)) scratch.resize(n);
    if (keys.size() < static_cast<std::size_t>(n)) keys.resize(n);
    return MedianSplit(items, n, key, scratch.data(), keys.data());
}

/// The same with a key scratch of its own.
template <class Item, class KeyOf>
int MedianSplit(Item* items, int n, KeyOf key, std::vector<int>& scratch) {
    std::vector<double> keys;
    return MedianSplit(items, n, key, scratch, keys);
}

/// The alignment of a k-d node: one at which the node never straddles one
/// cache line more than its size needs (a box node in space: 120 bytes of
/// fields, aligned to a line, always two lines; a point node in space, 96
/// bytes, aligned to half a line, always two), when that costs at most 8 bytes
/// of padding and spares a line; else that of its fields. A walk loads every
/// line of each node it meets.
template <int Dim, class Record>
constexpr std::size_t KdNodeAlignment() {
    // The flags lie in the record's tail padding (see KdNode).
    const std::size_t fields = sizeof(Record) + 2 * Dim * sizeof(double) + 2 * sizeof(void*);
    const auto linesAt = [](std::size_t worstStart, std::size_t bytes) { return (worstStart + bytes + 63) / 64; };
    const std::size_t natural = alignof(void*);
    for (std::size_t align = 64; align > natural; align /= 2) {
        const std::size_t padded = (fields + align - 1) / align * align;
        if (padded - fields <= 8 && linesAt(64 - align, padded) < linesAt(64 - natural, fields)) return align;
    }
    return natural;
}

/// A node of the k-d core: one record, the active flag, the box of its subtree
/// (inactive records included) and two children. The flags follow the record
/// so that they can take the record's tail padding: a record type that is not
/// plain old data for layout (it has a base, as the box and point records do)
/// lends that padding to following members marked no_unique_address.
/// `fitted` tells that the box is the one FitBox gives for the node's record
/// and children as they are; a box widened or narrowed otherwise is not.
template <int Dim, class Record>
struct alignas(KdNodeAlignment<Dim, Record>()) KdNode {
    [[no_unique_address]] Record record;
    bool active;
    bool fitted;
    double subtreeMin[Dim];
    double subtreeMax[Dim];
    KdNode* lower;
    KdNode* upper;
};

/// A query box made ready for many box tests. A box misses the query when a
/// value of its lower corner lies above the query's upper corner or a value
/// of its upper corner below the query's lower one. Where the target has
/// 16-byte vectors the comparisons are made two axes at a time and joined
/// without a branch for each: which of them fails is as good as random, and
/// a walk tests every box it meets. Boxes are closed: touching counts, and a
/// NaN misses on no side.
template <int Dim>
class QueryBounds {
public:
    QueryBounds(const double* lowCorner, const double* highCorner) {
        std::copy(lowCorner, lowCorner + Dim, low);
        std::copy(highCorner, highCorner + Dim, high);
    }

    /// Whether the box from `lower` to `upper` meets the query.
    bool Meets(const double* lower, const double* upper) const { return BoxesMeet(lower, upper, low, high); }

    /// Whether the box from `lower` to `upper` meets the query box from
    /// `queryLow` to `queryHigh`, for a query met once (the query's corners
    /// are read where they lie, not copied first).
    static bool BoxesMeet(const double* lower, const double* upper, const double* queryLow, const double* queryHigh) {
#if defined(__SSE2__)
        return MeetsBy([lower](int a) { return _mm_loadu_pd(lower + a); },
                       [upper](int a) { return _mm_loadu_pd(upper + a); }, lower, upper, queryLow, queryHigh);
#else
        return MeetsBy(lower, upper, queryLow, queryHigh);
#endif
    }

    /// Whether the query holds the point.
    template <class Point>
    bool Holds(const Point& point) const {
        double at[Dim];
        for (int a = 0; a < Dim; ++a) at[a] = Coord(point, a);
#if defined(__SSE2__)
        const auto pair = [&point](int a) { return _mm_set_pd(Coord(point, a + 1), Coord(point, a)); };
        return MeetsBy(pair, pair, at, at, low, high);
#else
        return MeetsBy(at, at, low, high);
#endif
    }

private:
#if defined(__SSE2__)
    /// The test over the box's values two at a time, lowerPair(a) and
    /// upperPair(a) giving axes a and a + 1, and the last of an odd
    /// dimension's axes with both of its sides in one comparison.
    template <class LowerPair, class UpperPair>
    static bool MeetsBy(LowerPair lowerPair, UpperPair upperPair, const double* lower, const double* upper,
                        const double* queryLow, const double* queryHigh) {
        __m128d apart = _mm_setzero_pd();
        for (int a = 0; a + 1 < Dim; a += 2) {
            const __m128d lowSide = _mm_cmpgt_pd(_mm_loadu_pd(queryLow + a), upperPair(a));
            const __m128d highSide = _mm_cmpgt_pd(lowerPair(a), _mm_loadu_pd(queryHigh + a));
            apart = _mm_or_pd(apart, _mm_or_pd(lowSide, highSide));
        }
        if constexpr (Dim % 2 == 1) {
            constexpr int a = Dim - 1;
            apart = _mm_or_pd(apart, _mm_cmpgt_pd(_mm_set_pd(queryLow[a], lower[a]), _mm_set_pd(upper[a], queryHigh[a])));
        }
        return _mm_movemask_pd(apart) == 0;
    }
#else
    static bool MeetsBy(const double* lower, const double* upper, const double* queryLow, const double* queryHigh) {
        bool apart = false;
        for (int a = 0; a < Dim; ++a) apart |= (lower[a] > queryHigh[a]) | (queryLow[a] > upper[a]);
        return !apart;
    }
#endif

    double low[Dim];
    double high[Dim];
};

template <int Dim, class Node>
bool SubtreeContains(const Node& node, const double* point) {
    for (int a = 0; a < Dim; ++a)
        if (point[a] < node.subtreeMin[a] || point[a] > node.subtreeMax[a]) return false;
    return true;
}

template <int Dim, class Node>
bool SubtreeOverlaps(const Node& node, const double* low, const double* high) {
    return QueryBounds<Dim>::BoxesMeet(node.subtreeMin, node.subtreeMax, low, high);
}

template <int Dim, class Node>
bool SubtreeOverlaps(const Node& node, const QueryBounds<Dim>& query) {
    return query.Meets(node.subtreeMin, node.subtreeMax);
}

/// How a lower child that gives its record up to its parent and takes the new
/// record gets its box: the new record's box joined with the parent's old
/// subtree box (box trees), or its own box widened by the new record (point trees).
enum class GiveUpBox { UnionWithParent, WidenByRecord };

/// The k-d tree itself. A Record provides `id`, `Key(axis)` (the split key),
/// `Min(axis)` and `Max(axis)` (its box). Every operation uses explicit stacks,
/// so neither degenerate input nor long insertion chains can exhaust the stack.
template <int Dim, class Record>
class KdCore {
public:
    using Node = KdNode<Dim, Record>;

    KdCore() = default;
    KdCore(KdCore&& other) noexcept
        : root(std::exchange(other.root, nullptr)), nodeCount(std::exchange(other.nodeCount, 0)),
          bulk(std::move(other.bulk)), pool(std::move(other.pool)) {}
    KdCore& operator=(KdCore&& other) noexcept {
        if (this != &other) {
            pool = std::move(other.pool);
            bulk = std::move(other.bulk);
            root = std::exchange(other.root, nullptr);
            nodeCount = std::exchange(other.nodeCount, 0);
        }
        return *this;
    }

    Node* Root() const { return root; }

    /// Node k of the last Build or BuildFrom in pre-order (a node, its lower
    /// subtree, its upper subtree): node k's lower child is node k + 1 and
    /// every subtree is a run of consecutive nodes, until an insertion.
    const Node* BuiltNode(int k) const {
        return std::launder(reinterpret_cast<const Node*>(bulk.get() + static_cast<std::size_t>(k) * sizeof(Node)));
    }
    /// The place in that order of a node of the last build.
    int BuiltIndex(const Node* node) const {
        return static_cast<int>((reinterpret_cast<const std::byte*>(node) - bulk.get()) /
                                static_cast<std::ptrdiff_t>(sizeof(Node)));
    }

    void Release() {
        pool.Release();
        bulk.reset();
        root = nullptr;
        nodeCount = 0;
    }

    /// Replaces the tree by a balanced one over `records`; `placed(node)` is
    /// called for every node in pre-order (node, lower, upper).
    template <class Placed>
    void Build(const Record* records, int n, Placed placed) {
        BuildFrom(
            n, [records](int i) -> const Record& { return records[i]; },
            [records](int i) { PrefetchObject(records + i); }, placed);
    }

    /// The same over the records recordAt(0) ... recordAt(n - 1), each asked
    /// for twice (its keys, then its node), so that a caller holding its
    /// records in another form need not convert them all first.
    template <class RecordAt, class Placed>
    void BuildFrom(int n, RecordAt recordAt, Placed placed) {
        BuildFrom(n, recordAt, [](int) {}, placed);
    }

    /// The same, calling ahead(i) a few nodes before recordAt(i) is asked for
    /// the node, so that the caller can load the record early: the nodes ask
    /// for their records in scattered order.
    /// With `parts` above one a large build splits the top few levels here
    /// and the subtrees below them side by side, as many as `parts`, each on
    /// its own run of the working arrays: a subtree's splits read and write
    /// only its own entries, so the tree is the one a build on one thread
    /// makes, node for node. recordAt is then asked for the keys from several
    /// threads at once, and must only read.
    template <class RecordAt, class Ahead, class Placed>
    void BuildFrom(int n, RecordAt recordAt, Ahead ahead, Placed placed, std::size_t parts = 1) {
        Release();
        if (n <= 0) return;
        // Below this a subtree costs less than the thread that would make it.
        constexpr int kPerPart = 16384;
        parts = std::clamp<std::size_t>(parts, 1, std::max(1, n / kPerPart));
        // The splits move small entries (the keys and where the record is)
        // rather than whole records; the same moves on the same keys make
        // the same tree.
        struct Entry {
            double key[Dim];
            int index;
        };
        // What each split decided, in the pre-order the nodes are made in:
        // the record of the node (its median entry stays in place for good)
        // and which children it has. The nodes themselves are written only
        // afterwards, each once and whole.
        struct Shape {
            int source;
            bool lower;
            bool upper;
        };
        static_assert(sizeof(Shape) <= sizeof(Node));
        // One block holds the nodes in pre-order and, until they are written,
        // everything the splits need, so that a build takes fresh memory
        // (which the system clears, maps and later unmaps) only once. The
        // shapes lie at its start: node k covers no shape before k, and the
        // nodes are written from the last to the first.
        const std::size_t count = static_cast<std::size_t>(n);
        const std::size_t working =
            count * (sizeof(Shape) + sizeof(Entry) + sizeof(double) + sizeof(int)) + alignof(Entry) + alignof(double);
        bulk.reset(static_cast<std::byte*>(
            ::operator new[](std::max(working, count * sizeof(Node)), std::align_val_t {alignof(Node)})));
        std::size_t used = 0;
        Shape* const shapes = Carve<Shape>(used, count);
        Entry* const entries = Carve<Entry>(used, count);
        double* const keys = Carve<double>(used, count);
        int* const scratch = Carve<int>(used, count);
        const auto fill = [&](int from, int to) {
            for (int i = from; i < to; ++i) {
                const Record& r = recordAt(i);
                for (int a = 0; a < Dim; ++a) entries[i].key[a] = r.Key(a);
                entries[i].index = i;
            }
        };
        // A task is a run of entries and the place in pre-order of the node
        // its split makes; its subtree takes the places after that one, and
        // the split of a run uses the working arrays' entries of that run only.
        struct Task {
            int begin;
            int count;
            int depth;
            int at;
        };
        // Splits the task and those below it down to depth `stop`; the tasks
        // at that depth are left to `later`.
        const auto splitDown = [&](Task first, int stop, std::vector<Task>* later) {
            std::vector<Task> tasks {first};
            while (!tasks.empty()) {
                const Task task = tasks.back();
                tasks.pop_back();
                if (task.depth == stop) {
                    later->push_back(task);
                    continue;
                }
                const int axis = task.depth % Dim;
                Entry* part = entries + task.begin;
                const int s = MedianSplit(
                    part, task.count, [axis](const Entry& e) { return e.key[axis]; }, scratch + task.begin,
                    keys + task.begin);
                const bool upper = s + 1 < task.count;
                shapes[task.at] = {part[s].index, s > 0, upper};
                if (upper) tasks.push_back({task.begin + s + 1, task.count - s - 1, task.depth + 1, task.at + s + 1});
                if (s > 0) tasks.push_back({task.begin, s, task.depth + 1, task.at + 1});
            }
        };
        if (parts == 1) {
            fill(0, n);
            splitDown({0, n, 0, 0}, -1, nullptr);
        } else {
            RunPartsOrThrow(parts, [&](std::size_t part) {
                fill(static_cast<int>(count * part / parts), static_cast<int>(count * (part + 1) / parts));
            });
            // The top levels down to one subtree per part.
            int stop = 0;
            while ((std::size_t {1} << stop) < parts) ++stop;
            std::vector<Task> subtrees;
            splitDown({0, n, 0, 0}, stop, &subtrees);
            RunPartsOrThrow(subtrees.size(), [&](std::size_t k) { splitDown(subtrees[k], -1, nullptr); });
        }
        // A walk from the end of the pre-order meets the subtrees of a node
        // before the node (its upper one first), so the roots of finished
        // subtrees on a stack are its children, and every child's box is
        // fitted before its parent's.
        std::vector<Node*> finished;
        constexpr int kAhead = 16;
        for (int k = n - 1; k >= 0; --k) {
            if (k >= kAhead) ahead(shapes[k - kAhead].source);
            const Shape shape = shapes[k];
            Node* const node = ::new (static_cast<void*>(bulk.get() + k * sizeof(Node))) Node;
            node->record = recordAt(shape.source);
            node->active = true;
            node->lower = nullptr;
            node->upper = nullptr;
            if (shape.lower) {
                node->lower = finished.back();
                finished.pop_back();
            }
            if (shape.upper) {
                node->upper = finished.back();
                finished.pop_back();
            }
            FitBox(*node);
            finished.push_back(node);
        }
        root = finished.back();
        nodeCount = n;
        for (int k = 0; k < n; ++k) placed(std::launder(reinterpret_cast<Node*>(bulk.get() + k * sizeof(Node))));
    }

    /// Replaces the tree by a single node holding the record.
    void BuildSingle(const Record& r) {
        Release();
        root = NewNode(r, true);
        FitBox(*root);
    }

    /// Adds a record below the root (which must exist) by the insertion cases of
    /// the tree: descend while a node has both children, then hang the record
    /// (or the node's own record) below the node. `placed(node)` is called for
    /// each node whose record changed. With `skipKnownIds` the insertion stops
    /// when the id is met at a node on the way down or at one of its children.
    /// Returns false when it stopped.
    template <class Placed>
    bool Insert(const Record& r, GiveUpBox giveUp, bool skipKnownIds, Placed placed) {
        std::vector<Node*>& path = insertPath;
        path.clear();
        Node* node = root;
        int depth = 0;
        for (;;) {
            if (skipKnownIds && HoldsIdNearby(*node, r.id)) return false;
            if (node->lower == nullptr || node->upper == nullptr) break;
            path.push_back(node);
            const int axis = depth % Dim;
            node = node->record.Key(axis) > r.Key(axis) ? node->lower : node->upper;
            ++depth;
        }
        const int axis = depth % Dim;
        const double nodeKey = node->record.Key(axis);
        const double newKey = r.Key(axis);
        if (node->lower == nullptr) {
            if (nodeKey > newKey) {
                node->lower = NewNode(r, true);
                placed(node->lower);
            } else {
                node->lower = NewNode(node->record, node->active);
                placed(node->lower);
                SetRecord(*node, r, true, placed);
            }
        } else if (newKey >= nodeKey) {
            node->upper = NewNode(r, true);
            placed(node->upper);
        } else {
            Node* lower = node->lower;
            double oldMin[Dim];
            double oldMax[Dim];
            std::copy(node->subtreeMin, node->subtreeMin + Dim, oldMin);
            std::copy(node->subtreeMax, node->subtreeMax + Dim, oldMax);
            node->upper = NewNode(node->record, node->active);
            placed(node->upper);
            if (newKey > lower->record.Key(axis)) {
                SetRecord(*node, r, true, placed);
            } else {
                SetRecord(*node, lower->record, lower->active, placed);
                SetRecord(*lower, r, true, placed);
                if (giveUp == GiveUpBox::UnionWithParent) {
                    std::copy(oldMin, oldMin + Dim, lower->subtreeMin);
                    std::copy(oldMax, oldMax + Dim, lower->subtreeMax);
                }
                Widen(*lower, r);
            }
        }
        // Each box up the path is fitted again. A fitted node whose child on the
        // path kept its box to the bit would come out as it is: it is passed over.
        bool changed = Refit(*node);
        for (auto it = path.rbegin(); it != path.rend(); ++it) {
            if (!changed && (*it)->fitted) continue;
            changed = Refit(**it);
        }
        return true;
    }

    /// Calls visit(node, depth) for every node in pre-order (node, lower, upper).
    template <class Visit>
    void PreOrder(const Node* start, Visit visit) const {
        if (start == nullptr) return;
        std::vector<std::pair<const Node*, int>> stack {{start, 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            visit(*node, depth);
            if (node->upper != nullptr) stack.push_back({node->upper, depth + 1});
            if (node->lower != nullptr) stack.push_back({node->lower, depth + 1});
        }
    }

    /// The ids of the active records for which `hit(record)` holds, descending
    /// only into subtrees whose box passes `mayHold(node)`. Order: a node, then
    /// its lower subtree, then its upper one; mirrored when `upperFirst`.
    template <class MayHold, class Hit>
    List<int> Collect(bool upperFirst, MayHold mayHold, Hit hit) const {
        return CollectValues(upperFirst, mayHold, hit, [](const Record& r) { return r.id; });
    }

    /// The same, giving valueOf(record) for each record instead of its id.
    template <class MayHold, class Hit, class ValueOf>
    auto CollectValues(bool upperFirst, MayHold mayHold, Hit hit, ValueOf valueOf) const {
        using Value = std::decay_t<std::invoke_result_t<ValueOf&, const Record&>>;
        List<Value> ids;
        // A tree that fits in the caches is walked faster branch by branch.
        constexpr int kFewestByLevels = 16384;
        if (nodeCount >= kFewestByLevels && CollectByLevels(upperFirst, mayHold, hit, valueOf, ids)) return ids;
        List<const Node*> stack;
        // A node kept for a visit has its children loaded at once: the nodes
        // lie scattered, and a walk that loads each only when it tests it
        // waits for the memory once per level. The step is always inlined:
        // whether the optimiser did so changed with unrelated code, and a
        // call for every child tested cost a tenth of a walk.
        auto keep = [&stack, &mayHold](const Node* node) __attribute__((always_inline)) {
            if (node == nullptr || !mayHold(*node)) return;
            PrefetchObject(node->lower);
            PrefetchObject(node->upper);
            stack.Append(node);
        };
        keep(root);
        while (stack.Count() > 0) {
            const Node* node = stack[-1];
            stack.RemoveLast();
            if (node->active && hit(node->record)) ids.Append(valueOf(node->record));
            keep(upperFirst ? node->lower : node->upper);
            keep(upperFirst ? node->upper : node->lower);
        }
        return ids;
    }

    /// Replaces this tree by a deep copy of `other`; `copied(source, copy)` is
    /// called for every node.
    template <class Copied>
    void CopyFrom(const KdCore& other, Copied copied) {
        Release();
        if (other.root == nullptr) return;
        std::vector<std::pair<const Node*, Node**>> stack {{other.root, &root}};
        while (!stack.empty()) {
            const auto [source, slot] = stack.back();
            stack.pop_back();
            Node* copy = pool.Take();
            ++nodeCount;
            *copy = *source;
            copy->lower = nullptr;
            copy->upper = nullptr;
            *slot = copy;
            copied(*source, copy);
            if (source->upper != nullptr) stack.push_back({source->upper, &copy->upper});
            if (source->lower != nullptr) stack.push_back({source->lower, &copy->lower});
        }
    }

    Node* NewNode(const Record& r, bool active) {
        Node* node = pool.Take();
        ++nodeCount;
        node->record = r;
        node->active = active;
        // Without children the record's box is what FitBox gives.
        node->fitted = true;
        for (int a = 0; a < Dim; ++a) {
            node->subtreeMin[a] = r.Min(a);
            node->subtreeMax[a] = r.Max(a);
        }
        return node;
    }

    /// The node's box: its children's boxes widened to contain its own record.
    static void FitBox(Node& node) {
        for (int a = 0; a < Dim; ++a) {
            node.subtreeMin[a] = node.record.Min(a);
            node.subtreeMax[a] = node.record.Max(a);
        }
        for (const Node* child : {node.lower, node.upper}) {
            if (child == nullptr) continue;
            for (int a = 0; a < Dim; ++a) {
                node.subtreeMin[a] = std::min(node.subtreeMin[a], child->subtreeMin[a]);
                node.subtreeMax[a] = std::max(node.subtreeMax[a], child->subtreeMax[a]);
            }
        }
        node.fitted = true;
    }

    /// FitBox; returns whether the box changed in any bit.
    static bool Refit(Node& node) {
        double oldMin[Dim];
        double oldMax[Dim];
        std::copy(node.subtreeMin, node.subtreeMin + Dim, oldMin);
        std::copy(node.subtreeMax, node.subtreeMax + Dim, oldMax);
        FitBox(node);
        return std::memcmp(oldMin, node.subtreeMin, sizeof oldMin) != 0
            || std::memcmp(oldMax, node.subtreeMax, sizeof oldMax) != 0;
    }

    /// The node's box becomes the union of its children's boxes (unchanged
    /// when it has none).
    static void FitToChildren(Node& node) {
        bool first = true;
        for (const Node* child : {node.lower, node.upper}) {
            if (child == nullptr) continue;
            for (int a = 0; a < Dim; ++a) {
                node.subtreeMin[a] = first ? child->subtreeMin[a] : std::min(node.subtreeMin[a], child->subtreeMin[a]);
                node.subtreeMax[a] = first ? child->subtreeMax[a] : std::max(node.subtreeMax[a], child->subtreeMax[a]);
            }
            first = false;
        }
        node.fitted = false;
    }

    static void Widen(Node& node, const Record& r) {
        for (int a = 0; a < Dim; ++a) {
            node.subtreeMin[a] = std::min(node.subtreeMin[a], r.Min(a));
            node.subtreeMax[a] = std::max(node.subtreeMax[a], r.Max(a));
        }
        node.fitted = false;
    }

private:
    /// Collect for a small query of a large tree, a level of the tree at a
    /// time: the nodes of one level are tested while the next level's are
    /// loading, so the waits for scattered nodes overlap, where a walk down
    /// one branch waits for each level in turn. The hits are then put in the
    /// walk's order by their places. Returns false, with `ids` untouched, for
    /// a query too wide or a tree too deep for the fixed buffers; the walk
    /// answers those.
    template <class MayHold, class Hit, class ValueOf, class Value>
    bool CollectByLevels(bool upperFirst, MayHold& mayHold, Hit& hit, ValueOf& valueOf, List<Value>& ids) const {
        constexpr int kWidth = 128;
        constexpr int kMostHits = 256;
        // A node's place: the turns from the root, the first in the top bit,
        // a 1 for the child the walk visits second, and the depth in the low
        // six bits, below every turn. The walk's order is the order of places:
        // a descendant's turns extend its ancestor's, the ancestor's depth is
        // less, and otherwise the first differing turn decides.
        constexpr int kDeepest = 57;
        struct Queued {
            const Node* node;
            std::uint64_t place;
        };
        struct Found {
            std::uint64_t place;
            Value value;
        };
        Queued levels[2][kWidth];
        Found found[kMostHits];
        int foundCount = 0;
        if (root == nullptr || !mayHold(*root)) return true;
        PrefetchObject(root->lower);
        PrefetchObject(root->upper);
        Queued* level = levels[0];
        Queued* next = levels[1];
        int count = 1;
        level[0] = {root, 0};
        for (int depth = 0; count > 0; ++depth) {
            int nextCount = 0;
            const std::uint64_t second = std::uint64_t {1} << (63 - depth);
            for (int k = 0; k < count; ++k) {
                const Node* node = level[k].node;
                const std::uint64_t place = level[k].place;
                if (node->active && hit(node->record)) {
                    if (foundCount == kMostHits) return false;
                    found[foundCount++] = {place, valueOf(node->record)};
                }
                const Node* first = upperFirst ? node->upper : node->lower;
                const Node* other = upperFirst ? node->lower : node->upper;
                if (first != nullptr && mayHold(*first)) {
                    if (nextCount == kWidth || depth == kDeepest) return false;
                    PrefetchObject(first->lower);
                    PrefetchObject(first->upper);
                    next[nextCount++] = {first, place + 1};
                }
                if (other != nullptr && mayHold(*other)) {
                    if (nextCount == kWidth || depth == kDeepest) return false;
                    PrefetchObject(other->lower);
                    PrefetchObject(other->upper);
                    next[nextCount++] = {other, (place | second) + 1};
                }
            }
            std::swap(level, next);
            count = nextCount;
        }
        // Each level's hits come in order; sorting by insertion merges them.
        for (int i = 1; i < foundCount; ++i) {
            const Found entry = found[i];
            int j = i;
            for (; j > 0 && found[j - 1].place > entry.place; --j) found[j] = found[j - 1];
            found[j] = entry;
        }
        // The answer's storage taken at once, rather than doubled as it fills.
        if (ids.Count() == 0 && foundCount > ids.Capacity()) ids = List<Value>(foundCount);
        for (int i = 0; i < foundCount; ++i) ids.Append(found[i].value);
        return true;
    }

    template <class Placed>
    static void SetRecord(Node& node, const Record& r, bool active, Placed& placed) {
        node.record = r;
        node.active = active;
        placed(&node);
    }

    static bool HoldsIdNearby(const Node& node, int id) {
        return node.record.id == id || (node.lower != nullptr && node.lower->record.id == id) ||
               (node.upper != nullptr && node.upper->record.id == id);
    }

    /// Starts `count` objects of type T, left unset, in the build block at
    /// the first place from `used` on that suits them; `used` moves past them.
    template <class T>
    T* Carve(std::size_t& used, std::size_t count) {
        used = (used + alignof(T) - 1) / alignof(T) * alignof(T);
        T* const first = ::new (static_cast<void*>(bulk.get() + used)) T[count];
        used += count * sizeof(T);
        return first;
    }

    Node* root = nullptr;
    /// Nodes made since the last Release, removed ones included.
    int nodeCount = 0;
    /// Insert's way down, kept between insertions so that a deep tree does not cost
    /// allocations at every one; what it holds between insertions means nothing.
    std::vector<Node*> insertPath;
    /// The nodes of the last build (trivially destructible, so freeing the
    /// block ends them); later insertions take theirs from the pool.
    static_assert(std::is_trivially_destructible_v<Node>);
    /// Frees a block taken with the nodes' alignment (which may exceed the
    /// allocator's default: see KdNodeAlignment).
    struct AlignedRelease {
        void operator()(std::byte* block) const { ::operator delete[](block, std::align_val_t {alignof(Node)}); }
    };
    std::unique_ptr<std::byte[], AlignedRelease> bulk;
    NodePool<Node> pool;
};

} // namespace ZTools::SearchTreeDetail
