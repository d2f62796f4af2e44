#include "mesher/generate/VolumeSmooth.h"

#include "base/Assert.h"
#include "base/LuSystem.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "mesher/generate/KeySpan.h"
#include "mesher/generate/VolumeSmoothOrder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <future>
#include <limits>
#include <mutex>
#include <numbers>
#include <queue>
#include <span>
#include <system_error>
#include <utility>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// For the free vertex at corner c, the corners in an order that keeps the
// orientation and puts the free vertex last.
const int kSmoothCornerOrder[4][4] = {{2, 1, 3, 0}, {0, 2, 3, 1}, {3, 1, 0, 2}, {0, 1, 2, 3}};

constexpr double kSmoothVolumeFactor = 1.0 / 6.0;
constexpr double kSmoothQualityScale = 3.674234614174767; // 3 sqrt(6) / 2
constexpr double kSmoothAreaScale = 0.25;
constexpr double kSmoothLengthScale = 0.4082482904638631; // 1 / sqrt(6)

// Sum of the squared cross products of the four faces, and of the squared edge lengths.
void SmoothFaceAndEdgeSums(const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3,
                           double& faceSum, double& edgeSum)
{
    faceSum = (p1 - p0).Cross(p2 - p0).LengthSquared() + (p3 - p1).Cross(p2 - p1).LengthSquared()
        + (p0 - p3).Cross(p2 - p3).LengthSquared() + (p0 - p1).Cross(p3 - p1).LengthSquared();
    edgeSum = (p1 - p0).LengthSquared() + (p2 - p0).LengthSquared() + (p3 - p0).LengthSquared()
        + (p2 - p1).LengthSquared() + (p3 - p1).LengthSquared() + (p3 - p2).LengthSquared();
}

// Gradient with respect to p3 of the squared cross product n = u x (p3 - a)
// of the face (a, b, p3), from u = b - a and n.
Trivex SmoothFaceGradient(const Trivex& u, const Trivex& n)
{
    return n.Cross(u) * 2.0;
}

constexpr double kSmoothGradientScale =
    kSmoothQualityScale * kSmoothVolumeFactor / (kSmoothAreaScale * kSmoothLengthScale);

// The parts of a tetrahedron's quality that its gradient with respect to the
// fourth corner reuses.
struct QualityTerms {
    Trivex base;
    double det = 0.0;
    double faceSum = 0.0;
    double edgeSum = 0.0;
    double rootFaces = 0.0;
    double rootEdges = 0.0;
    Trivex face12;  ///< (p2 - p1) x (p3 - p1), which the gradient takes up again
};

// The terms of a tetrahedron's quality that do not depend on its fourth
// corner, the one a vertex optimisation moves.
struct FixedTerms {
    Trivex base;              ///< (p1 - p0) x (p2 - p0)
    double firstFace = 0.0;   ///< its squared length
    double firstEdges = 0.0;  ///< |p1 - p0|^2 + |p2 - p0|^2
    double middleEdge = 0.0;  ///< |p2 - p1|^2
    // The sides of the faces at p3 that run between fixed corners.
    Trivex side01;  ///< p1 - p0
    Trivex side12;  ///< p2 - p1
    Trivex side20;  ///< p0 - p2
};

FixedTerms FixedTermsOf(const Trivex& p0, const Trivex& p1, const Trivex& p2)
{
    FixedTerms f;
    f.side01 = p1 - p0;
    f.side12 = p2 - p1;
    f.side20 = p0 - p2;
    f.base = f.side01.Cross(p2 - p0);
    f.firstFace = f.base.LengthSquared();
    f.firstEdges = f.side01.LengthSquared() + (p2 - p0).LengthSquared();
    f.middleEdge = f.side12.LengthSquared();
    return f;
}

// The quality as TetQualityGradient gives it, and its terms: the sums of
// SmoothFaceAndEdgeSums in the same order, the fixed terms taken as made.
// The face opposite p0 is taken as (p2 - p1) x (p3 - p1), the gradient's
// cross product, for (p3 - p1) x (p2 - p1): each coordinate of the one is
// that of the other negated (or both +0), so the squared length is the same.
double QualityWithTerms(const FixedTerms& f, const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3,
                        QualityTerms& t)
{
    t.base = f.base;
    t.det = t.base.Dot(p3 - p0);
    t.face12 = f.side12.Cross(p3 - p1);
    t.faceSum = f.firstFace + t.face12.LengthSquared() + (p0 - p3).Cross(p2 - p3).LengthSquared()
        + (p0 - p1).Cross(p3 - p1).LengthSquared();
    t.edgeSum = f.firstEdges + (p3 - p0).LengthSquared() + f.middleEdge + (p3 - p1).LengthSquared()
        + (p3 - p2).LengthSquared();
    t.rootFaces = std::sqrt(t.faceSum);
    t.rootEdges = std::sqrt(t.edgeSum);
    if (t.rootFaces * t.rootEdges == 0.0)
        return 0.0;
    return kSmoothGradientScale * t.det / (t.rootFaces * t.rootEdges);
}

// The gradient of the quality with respect to p3 from the terms QualityWithTerms made.
Trivex GradientOfTerms(const FixedTerms& f, const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3,
                       const QualityTerms& t)
{
    if (t.rootFaces * t.rootEdges == 0.0)
        return Trivex();
    const Trivex faceSumGradient = SmoothFaceGradient(f.side12, t.face12)
        + SmoothFaceGradient(f.side20, f.side20.Cross(p3 - p2)) + SmoothFaceGradient(f.side01, f.side01.Cross(p3 - p0));
    const Trivex rootFacesGradient = faceSumGradient * (0.5 / t.rootFaces);
    const Trivex rootEdgesGradient = (p3 * 3.0 - p0 - p1 - p2) * (1.0 / t.rootEdges);
    return (t.base * (1.0 / (t.rootFaces * t.rootEdges)) - rootFacesGradient * (t.det / (t.faceSum * t.rootEdges))
            - rootEdgesGradient * (t.det / (t.rootFaces * t.edgeSum)))
        * kSmoothGradientScale;
}

// The values of an int-keyed table copied into an array by key, where the keys
// are dense: one array read where a lookup in a table larger than the cache is
// a miss or two, and neighbouring keys share cache lines. Get hands out the
// copy, which the caller may change; Store puts a key's copy back into the
// table. Where the keys are not dense, or for a key the copy lacks, Get hands
// out the table's own entry (and throws for an absent one). The table must
// gain or lose no entries while the copy is used.
template <class V>
class DenseCopy {
public:
    explicit DenseCopy(ZTools::Dict<int, V>& table) : table(table)
    {
        const KeySpan span = KeySpanOf(table);
        if (!span.dense)
            return;
        low = span.low;
        copies.resize(span.Size());
        present.assign(span.Size(), 0);
        // A walk that asks for the chains ahead: the entries lie scattered over memory.
        table.WalkAhead([](int, const V&) {}, [this](int key, const V& value) {
            const std::size_t slot = static_cast<std::size_t>(std::int64_t{key} - low);
            copies[slot] = value;
            present[slot] = 1;
        });
    }
    V& Get(int key)
    {
        const std::int64_t slot = SlotOf(key);
        return slot >= 0 ? copies[slot] : table.Get(key);
    }
    /// The copy, else the table's entry, or null for an absent key.
    const V* Find(int key) const
    {
        const std::int64_t slot = SlotOf(key);
        return slot >= 0 ? &copies[slot] : table.Find(key);
    }
    void Store(int key)
    {
        const std::int64_t slot = SlotOf(key);
        if (slot >= 0)
            table.Get(key) = copies[slot];
    }
    /// The key's place in the copy, -1 for a key the copy lacks.
    std::int64_t SlotOf(int key) const
    {
        const std::int64_t slot = std::int64_t{key} - low;
        return slot >= 0 && slot < static_cast<std::int64_t>(present.size()) && present[slot] ? slot : -1;
    }
    /// The places of the copy (0 where the keys are not dense).
    std::size_t Slots() const { return present.size(); }

private:
    ZTools::Dict<int, V>& table;
    std::vector<V> copies;
    std::vector<char> present;
    int low = 0;
};

// Slots of an array by vertex id: the id less the lowest where the ids of
// the positions are dense; else, and for an id outside them, the next slot
// after those, in the order the ids are first asked for.
class VertexSlots {
public:
    explicit VertexSlots(const ZTools::Dict<int, Trivex>& positions)
    {
        const KeySpan span = KeySpanOf(positions);
        if (!span.dense)
            return;
        low = span.low;
        denseSlots = span.Size();
    }
    std::size_t Of(int vertex)
    {
        const std::int64_t slot = std::int64_t{vertex} - low;
        if (slot >= 0 && slot < static_cast<std::int64_t>(denseSlots)) [[likely]]
            return static_cast<std::size_t>(slot);
        return OtherOf(vertex);
    }
    /// The slots handed out so far, or the dense ones.
    std::size_t Count() const { return denseSlots + static_cast<std::size_t>(others.Count()); }

private:
    // Out of line, so that the common case stays a subtraction in the callers' loops.
    [[gnu::noinline]] std::size_t OtherOf(int vertex)
    {
        bool added = false;
        const int other = others.FindOrAdd(vertex, others.Count(), added);
        return denseSlots + static_cast<std::size_t>(other);
    }
    ZTools::Dict<int, int> others;
    std::size_t denseSlots = 0;
    int low = 0;
};

} // namespace

VolumeSmooth::FaceKey::FaceKey(int a, int b, int c)
{
    ids[0] = a;
    ids[1] = b;
    ids[2] = c;
    int smallest = 0;
    for (int i = 1; i < 3; ++i)
        if (ids[i] < ids[smallest])
            smallest = i;
    std::swap(ids[0], ids[smallest]);
    if (ids[2] < ids[1])
        std::swap(ids[1], ids[2]);
}

VolumeSmooth::VolumeSmooth(ZTools::Dict<int, TetCorners>& tetTable, const ZTools::Dict<int, PyramidCorners>& pyramids,
                           ZTools::Dict<int, Trivex>& positionTable, const ZTools::Dict<int, int>& fixedTable)
    : tets(tetTable), positions(positionTable), fixedVertices(fixedTable)
{
    // The rings read the tetrahedra alone, which nothing changes before the
    // first removal pass: they are made while the qualities are found and
    // the first vertex pass goes on.
    StartRingsAhead();
    int nextId = -1;
    for (const auto entry : pyramids) {
        const PyramidCorners& u = entry.value;
        const double d02 = positions.Get(u[2]).Distance(positions.Get(u[0]));
        const double d13 = positions.Get(u[3]).Distance(positions.Get(u[1]));
        if (d13 > d02) {
            pyramidTets.Set(nextId, TetCorners{u[0], u[1], u[2], u[4]});
            pyramidTets.Set(nextId - 1, TetCorners{u[0], u[2], u[3], u[4]});
        } else {
            pyramidTets.Set(nextId, TetCorners{u[1], u[2], u[3], u[4]});
            pyramidTets.Set(nextId - 1, TetCorners{u[1], u[3], u[0], u[4]});
        }
        nextId -= 2;
    }
    // QualityOf through a copy by id: nothing enters or leaves the positions here.
    DenseCopy<Trivex> positionOf(positions);
    auto qualityOf = [&positionOf](const TetCorners& u) {
        return TetQuality(positionOf.Get(u[0]), positionOf.Get(u[1]), positionOf.Get(u[2]), positionOf.Get(u[3]));
    };
    // Every key is new (tetrahedron ids are positive, those of pyramid
    // tetrahedra negative): the table is made at once, as the Sets one by one
    // would make it, without growing through every size on the way.
    std::vector<ZTools::Pair<int, double>> made;
    made.reserve(static_cast<std::size_t>(tets.Count()) + pyramidTets.Count());
    // The walks ask for the chains and the corners' positions a few entries
    // ahead: on a large mesh each is a miss otherwise, taken one after another.
    const auto ahead = [&positionOf](int, const TetCorners& u) {
        for (int corner : u)
            if (const Trivex* position = positionOf.Find(corner))
                ZTools::PrefetchLine(position);
    };
    tets.WalkAhead(ahead, [&](int id, const TetCorners& u) {
        ZASSERT(id > 0);
        made.push_back({id, qualityOf(u)});
    });
    pyramidTets.WalkAhead(ahead, [&](int id, const TetCorners& u) { made.push_back({id, qualityOf(u)}); });
    quality.AddAll(made.data(), static_cast<int>(made.size()));
}

VolumeSmooth::~VolumeSmooth()
{
    if (ringsAhead.valid())
        ringsAhead.wait();
    vertexTets.Clear();
    quality.Clear();
    pyramidTets.Clear();
}

double VolumeSmooth::TetQuality(const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3)
{
    const double volume = (p1 - p0).Cross(p2 - p0).Dot(p3 - p0) * kSmoothVolumeFactor;
    double faceSum = 0.0;
    double edgeSum = 0.0;
    SmoothFaceAndEdgeSums(p0, p1, p2, p3, faceSum, edgeSum);
    const double denominator = kSmoothAreaScale * std::sqrt(faceSum) * kSmoothLengthScale * std::sqrt(edgeSum);
    if (denominator == 0.0)
        return 0.0;
    return kSmoothQualityScale * volume / denominator;
}

double VolumeSmooth::TetQualityGradient(const List<Trivex*>& points, Trivex& gradient)
{
    QualityTerms terms;
    const FixedTerms fixed = FixedTermsOf(*points[0], *points[1], *points[2]);
    const double q = QualityWithTerms(fixed, *points[0], *points[1], *points[2], *points[3], terms);
    gradient = GradientOfTerms(fixed, *points[0], *points[1], *points[2], *points[3], terms);
    return q;
}

double VolumeSmooth::QualityOf(const TetCorners& u) const
{
    return TetQuality(positions.Get(u[0]), positions.Get(u[1]), positions.Get(u[2]), positions.Get(u[3]));
}

double VolumeSmooth::ComputeQuality(int tetId) const
{
    const TetCorners* corners = tets.Find(tetId);
    return corners ? QualityOf(*corners) : -1000.0;
}

List<int> VolumeSmooth::QualityHistogram() const
{
    List<int> counts;
    for (int i = 0; i < 100; ++i)
        counts.Append(0);
    for (const auto entry : quality) {
        const double scaled = 100.0 * entry.value;
        if (!(scaled > -1.0 && scaled < 100.0))
            continue;
        const int bin = static_cast<int>(scaled);
        if (bin >= 0 && bin <= 99)
            counts[bin] += 1;
    }
    return counts;
}

void VolumeSmooth::GoodFlags::Fill(const ZTools::Dict<int, double>& quality, int firstNewId)
{
    flags.clear();
    complete = false;
    const KeySpan span = KeySpanOf(quality);
    if (!span.dense || span.high >= firstNewId)
        return;
    low = span.low;
    flags.assign(span.Size(), kUnknown);
    quality.WalkAhead([](int, double) {}, [this](int id, double q) { Set(id, q); });
    complete = true;
}

void VolumeSmooth::GoodFlags::Refresh(const ZTools::Dict<int, double>& quality, int firstNewId)
{
    // The known flags are the table's ids: their span, and their count as a
    // check that no change went by unfollowed, are those of the table.
    std::size_t known = 0;
    std::size_t first = flags.size();
    std::size_t last = 0;
    for (std::size_t slot = 0; complete && slot < flags.size(); ++slot) {
        if (flags[slot] == kUnknown)
            continue;
        ++known;
        first = std::min(first, slot);
        last = slot;
    }
    if (!complete || known == 0 || known != static_cast<std::size_t>(quality.Count())) {
        Fill(quality, firstNewId);
        return;
    }
    const std::int64_t high = std::int64_t{low} + static_cast<std::int64_t>(last);
    const bool dense = DenseSpan(static_cast<std::int64_t>(last - first + 1), static_cast<std::int64_t>(known));
    // Fill would know none here: so the pass, and every one after, as before.
    if (!dense || high >= firstNewId)
        Fill(quality, firstNewId);
}

void VolumeSmooth::GoodFlags::Set(int id, double q)
{
    const std::int64_t slot = std::int64_t{id} - low;
    const std::int64_t size = static_cast<std::int64_t>(flags.size());
    // New ids come in order after the others: the flags grow to take them.
    if (slot >= size && size > 0 && slot < 2 * size + 1024)
        flags.resize(static_cast<std::size_t>(slot) + 1, kUnknown);
    if (slot >= 0 && slot < static_cast<std::int64_t>(flags.size()))
        flags[slot] = q < 0.5 ? kPoor : kGood;
    else
        complete = false;
}

void VolumeSmooth::GoodFlags::Forget(int id)
{
    const std::int64_t slot = std::int64_t{id} - low;
    if (slot >= 0 && slot < static_cast<std::int64_t>(flags.size()))
        flags[slot] = kUnknown;
}

void VolumeSmooth::SetQuality(int tetId, double q)
{
    quality.Set(tetId, q);
    good.Set(tetId, q);
}

void VolumeSmooth::RemoveQuality(int tetId)
{
    quality.Remove(tetId);
    good.Forget(tetId);
}

VolumeSmooth::VertexUse VolumeSmooth::UseOf(int tetId, const TetCorners& corners, int corner)
{
    const int* order = kSmoothCornerOrder[corner];
    return VertexUse{tetId, {corners[order[0]], corners[order[1]], corners[order[2]]}};
}

VolumeSmooth::VertexUses VolumeSmooth::CollectVertexUses() const
{
    OrderedTets ordered = InOrder(tets);
    for (const auto entry : pyramidTets)
        ordered.emplace_back(entry.key, entry.value);
    // A count of uses per vertex, then the uses dealt out in record order:
    // the vertices are few against their uses, so their counts stay in the
    // cache, where sorting the uses by vertex would move them all twice.
    VertexSlots slots(positions);
    std::vector<int> counts(slots.Count(), 0);
    const auto slotOf = [&](int vertex) {
        const std::size_t slot = slots.Of(vertex);
        if (slot == counts.size())
            counts.push_back(0);
        return slot;
    };
    // Where the ids are not dense each slot is a table look-up: the slot of
    // every corner is kept for the second walk over the same corners.
    std::vector<std::uint32_t> cornerSlots;
    cornerSlots.reserve(4 * ordered.size());
    std::vector<int> freeVertices;  // in the order of their first uses
    for (const auto& [tet, corners] : ordered)
        for (int vertex : corners) {
            const std::size_t slot = slotOf(vertex);
            cornerSlots.push_back(static_cast<std::uint32_t>(slot));
            if (counts[slot]++ == 0 && !fixedVertices.Contains(vertex))
                freeVertices.push_back(vertex);
        }

    const FreshTableOrder tableOrder(static_cast<int>(freeVertices.size()));
    std::vector<std::pair<std::uint64_t, int>> listed;
    listed.reserve(freeVertices.size());
    for (std::size_t place = 0; place < freeVertices.size(); ++place)
        listed.emplace_back(tableOrder.SortKey(ZTools::DictHash(freeVertices[place]), static_cast<int>(place)),
                            freeVertices[place]);
    std::vector<int>().swap(freeVertices);
    std::sort(listed.begin(), listed.end());

    // Each vertex's uses go where the walk in table order reads them one after another.
    constexpr std::size_t kFixed = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> next(counts.size(), kFixed);
    VertexUses result;
    result.vertices.reserve(listed.size());
    result.starts.reserve(listed.size() + 1);
    result.starts.push_back(0);
    // Every vertex has its slot from the count: the slots are looked up, not added.
    for (const auto& [sortKey, vertex] : listed) {
        const std::size_t slot = slots.Of(vertex);
        next[slot] = result.starts.back();
        result.starts.push_back(result.starts.back() + static_cast<std::size_t>(counts[slot]));
        result.vertices.push_back(vertex);
    }
    result.uses.resize(result.starts.back());
    const std::uint32_t* cornerSlot = cornerSlots.data();
    for (const auto& [tet, corners] : ordered)
        for (int c = 0; c < 4; ++c) {
            std::size_t& at = next[*cornerSlot++];
            if (at != kFixed)
                result.uses[at++] = UseOf(tet, corners, c);
        }
    return result;
}

namespace {

// The free vertices of a pass by their place in its order: for each, the
// later ones it shares a tetrahedron with, and the count of earlier ones.
// A vertex's visit reads and writes only its own position, its neighbours'
// positions and the qualities of its tetrahedra, which only its neighbours
// also touch: once its earlier neighbours are done and before its later
// ones begin, it sees what the visits one after another would show it.
struct VertexOrderGraph {
    std::vector<std::size_t> starts{0};  ///< vertex i's later neighbours: later[starts[i], starts[i + 1])
    std::vector<int> later;
    std::vector<int> earlier;
};

// Calls visit(i) for every vertex of the graph on `threads` threads, each
// once its earlier neighbours' visits are done, the lowest ready one first.
// After a visit that throws no further visit begins; once all threads are
// done, what the first vertex in order to fail threw passes on.
template <class Visit>
void VisitInDependencyOrder(const VertexOrderGraph& graph, std::size_t threads, const Visit& visit)
{
    const std::size_t n = graph.earlier.size();
    const auto waiting = std::make_unique<std::atomic<int>[]>(n);
    std::priority_queue<int, std::vector<int>, std::greater<>> ready;
    for (std::size_t i = 0; i < n; ++i) {
        waiting[i].store(graph.earlier[i], std::memory_order_relaxed);
        if (graph.earlier[i] == 0)
            ready.push(static_cast<int>(i));
    }
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = n == 0;
    std::atomic<std::size_t> done{0};
    std::atomic<bool> failed{false};
    int failedAt = std::numeric_limits<int>::max();
    std::exception_ptr failure;
    ZTools::RunParts(threads, [&](std::size_t) {
        int next = -1;
        while (true) {
            if (next < 0) {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [&] { return finished || !ready.empty(); });
                if (ready.empty())
                    return;
                next = ready.top();
                ready.pop();
            }
            if (!failed.load(std::memory_order_relaxed)) {
                try {
                    visit(static_cast<std::size_t>(next));
                } catch (...) {
                    const std::lock_guard<std::mutex> lock(mutex);
                    if (next < failedAt) {
                        failedAt = next;
                        failure = std::current_exception();
                    }
                    failed.store(true, std::memory_order_relaxed);
                }
            }
            // The first later neighbour made ready is visited on here, the
            // others are handed to whichever thread is free.
            int follow = -1;
            const std::size_t at = static_cast<std::size_t>(next);
            for (std::size_t k = graph.starts[at]; k < graph.starts[at + 1]; ++k) {
                const int later = graph.later[k];
                if (waiting[static_cast<std::size_t>(later)].fetch_sub(1, std::memory_order_acq_rel) != 1)
                    continue;
                if (follow < 0) {
                    follow = later;
                    continue;
                }
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    ready.push(later);
                }
                wake.notify_one();
            }
            if (done.fetch_add(1, std::memory_order_acq_rel) + 1 == n) {
                {
                    const std::lock_guard<std::mutex> lock(mutex);
                    finished = true;
                }
                wake.notify_all();
            }
            next = follow;
        }
    });
    if (failure)
        std::rethrow_exception(failure);
}

// Vertices with a poor tetrahedron that a thread of a smoothing pass takes
// at the least: with fewer the threads and the order's graph cost more than
// the optimisations they share.
constexpr std::size_t kPoorVerticesPerThread = 256;

// Tetrahedra from which the first removal pass's rings are made beside the
// first vertex pass: on a smaller mesh a thread costs more than they take.
constexpr std::size_t kRingsAheadTets = 16384;

// The graph of the vertices (uses as CollectVertexUses gives them) by the
// slots of a position copy, made in `parts` ranges of vertices side by side;
// false, for the visits one after another, where a visit could touch more
// than that graph says: a corner outside the copy (a table look-up instead),
// or a tetrahedron whose flag is not known (a quality look-up, and one that
// could be added to the table).
template <class Uses, class Copy, class Known>
bool VertexGraph(const Uses& all, const Copy& positionOf, const Known& known, std::size_t parts,
                 VertexOrderGraph& graph)
{
    const std::size_t n = all.vertices.size();
    std::vector<int> placeOf(positionOf.Slots(), -1);
    for (std::size_t i = 0; i < n; ++i) {
        const std::int64_t slot = positionOf.SlotOf(all.vertices[i]);
        if (slot < 0)
            return false;
        placeOf[static_cast<std::size_t>(slot)] = static_cast<int>(i);
    }
    graph.earlier.assign(n, 0);
    // Each part lists its vertices' later neighbours, and where each
    // vertex's list ends in them; the lists are joined in part order.
    struct Part {
        std::vector<int> later;
        std::vector<std::size_t> ends;
        bool whole = true;
    };
    std::vector<Part> made(parts);
    const auto bound = [n, parts](std::size_t part) { return n * part / parts; };
    ZTools::RunParts(parts, [&](std::size_t part) {
        Part& mine = made[part];
        mine.ends.reserve(bound(part + 1) - bound(part));
        // Each neighbour is taken once, at its first meeting: `met` holds
        // the last vertex that met it.
        std::vector<int> met(n, -1);
        for (std::size_t i = bound(part); i < bound(part + 1); ++i) {
            const int place = static_cast<int>(i);
            met[i] = place;
            const std::size_t first = mine.later.size();
            for (std::size_t k = all.starts[i]; k < all.starts[i + 1]; ++k) {
                const auto& use = all.uses[k];
                if (!known(use.tet)) {
                    mine.whole = false;
                    return;
                }
                for (int other : use.others) {
                    const std::int64_t slot = positionOf.SlotOf(other);
                    if (slot < 0) {
                        mine.whole = false;
                        return;
                    }
                    const int neighbour = placeOf[static_cast<std::size_t>(slot)];
                    if (neighbour < 0 || met[static_cast<std::size_t>(neighbour)] == place)
                        continue;
                    met[static_cast<std::size_t>(neighbour)] = place;
                    if (neighbour < place)
                        ++graph.earlier[i];
                    else
                        mine.later.push_back(neighbour);
                }
            }
            // The lowest first: it is the one visited on from here.
            std::sort(mine.later.begin() + static_cast<std::ptrdiff_t>(first), mine.later.end());
            mine.ends.push_back(mine.later.size());
        }
    });
    std::size_t total = 0;
    for (const Part& part : made) {
        if (!part.whole)
            return false;
        total += part.later.size();
    }
    graph.later.clear();
    graph.later.reserve(total);
    graph.starts.assign(1, 0);
    graph.starts.reserve(n + 1);
    for (const Part& part : made) {
        const std::size_t offset = graph.later.size();
        graph.later.insert(graph.later.end(), part.later.begin(), part.later.end());
        for (std::size_t end : part.ends)
            graph.starts.push_back(offset + end);
    }
    return true;
}

} // namespace

void VolumeSmooth::SetVertexThreads(int threads)
{
    vertexThreads = threads;
    // On this thread only: the first removal pass makes its rings itself.
    if (threads == 1 && ringsAhead.valid()) {
        ringsAhead.wait();
        ringsAhead = {};
    }
}

void VolumeSmooth::StartRingsAhead()
{
    // Where no thread can be had, the removal pass makes them as before.
    if (keptRings || ringsAhead.valid() || vertexThreads == 1
        || (vertexThreads <= 1 && static_cast<std::size_t>(tets.Count()) < kRingsAheadTets))
        return;
    try {
        ringsAhead = std::async(std::launch::async, [this] {
            std::unique_ptr<KeptRings> kept = FreshKeptRings(InOrder(tets), nullptr, tets.BucketCount());
            kept->count = tets.Count();
            kept->ahead = true;
            return kept;
        });
    } catch (const std::system_error&) {
    }
}

void VolumeSmooth::TakeRingsAhead()
{
    if (ringsAhead.valid())
        keptRings = ringsAhead.get();
}

bool VolumeSmooth::SmoothVertices()
{
    // Before the first removal pass, the edge rings it would make afresh are
    // made beside this pass (from the start, where the mesh was large
    // enough), which reads the tetrahedra but changes none of them; the
    // rings read nothing else. Made so they stand for that pass as the rings
    // a pass leaves do, taken over if the table is still the same.
    StartRingsAhead();
    const bool optimised = SmoothAllVertices();
    TakeRingsAhead();
    return optimised;
}

bool VolumeSmooth::SmoothAllVertices()
{
    // Only this pass reads the uses; the removal passes after it need the memory more.
    const VertexUses all = CollectVertexUses();

    good.Refresh(quality, std::numeric_limits<int>::max());
    // The pass moves vertices but adds or removes nothing: it moves them in a
    // copy by id, which a vertex's neighbours, close to it in id, mostly share
    // cache lines in, and puts each moved one back into the table.
    DenseCopy<Trivex> positionOf(positions);
    enum : char { kPassedBy, kKept, kMoved };
    const auto visit = [&](int vertex, std::span<const VertexUse> uses) {
        bool allGood = true;
        for (std::size_t i = 0; i < uses.size() && allGood; ++i)
            allGood = good.Good(uses[i].tet);
        if (allGood)
            return kPassedBy;
        // A known flag answers for the quality itself: only unknown ids are looked up.
        bool bad = false;
        for (const VertexUse& use : uses)
            bad = bad || good.Poor(use.tet) || (!good.Known(use.tet) && quality.Get(use.tet) < 0.5);
        if (!bad)
            return kPassedBy;
        const int count = static_cast<int>(uses.size());
        List<int> ids(count);
        // One store of the corners for all the vertex's tetrahedra, not a list each.
        std::vector<CornerPoints> points;
        points.reserve(uses.size());
        Trivex* const at = &positionOf.Get(vertex);
        for (const VertexUse& use : uses) {
            points.push_back({&positionOf.Get(use.others[0]), &positionOf.Get(use.others[1]),
                              &positionOf.Get(use.others[2]), at});
            ids.Append(use.tet);
        }
        return OptimizeVertex(ids, points) ? kMoved : kKept;
    };
    const auto usesOf = [&all](std::size_t i) {
        return std::span<const VertexUse>(all.uses.data() + all.starts[i], all.starts[i + 1] - all.starts[i]);
    };
    const std::size_t n = all.vertices.size();
    // The threads are worth it for the vertices with a poor tetrahedron at
    // the start, which a vertex with only good ones mostly stays.
    std::size_t poor = 0;
    for (std::size_t i = 0; vertexThreads <= 0 && i < n; ++i) {
        const std::span<const VertexUse> uses = usesOf(i);
        poor += !std::all_of(uses.begin(), uses.end(), [this](const VertexUse& use) { return good.Good(use.tet); });
    }
    const std::size_t threads = vertexThreads > 0 ? static_cast<std::size_t>(vertexThreads)
                                                  : ZTools::PartsFor(poor, kPoorVerticesPerThread);
    VertexOrderGraph graph;
    const auto known = [this](int tet) { return good.Known(tet); };
    if (threads > 1 && VertexGraph(all, positionOf, known, threads, graph)) {
        // The visits wait on their earlier neighbours only; the moved vertices
        // go back into the table afterwards, which nothing reads meanwhile.
        std::vector<char> outcome(n, kPassedBy);
        VisitInDependencyOrder(graph, threads,
                               [&](std::size_t i) { outcome[i] = visit(all.vertices[i], usesOf(i)); });
        bool optimised = false;
        for (std::size_t i = 0; i < n; ++i) {
            if (outcome[i] == kMoved)
                positionOf.Store(all.vertices[i]);
            optimised = optimised || outcome[i] != kPassedBy;
        }
        return optimised;
    }
    bool optimised = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char result = visit(all.vertices[i], usesOf(i));
        if (result == kMoved)
            positionOf.Store(all.vertices[i]);
        optimised = optimised || result != kPassedBy;
    }
    return optimised;
}

namespace {

// What every evaluation around one vertex shares.
struct SmoothShared {
    std::vector<FixedTerms> fixed;  ///< made once: only the vertex moves
    int probe = 0;                  ///< the tetrahedron that refused the last refused step
};

// Qualities and gradients of the tetrahedra around one vertex at one place,
// the worst and the active set; the buffers serve one evaluation after another.
struct SmoothEvaluation {
    std::vector<double> qualities;
    std::vector<QualityTerms> terms;
    std::vector<Trivex> gradients;
    std::vector<char> active;
    double worst = 0.0;
    int activeCount = 0;
};

// Whether a step that predicted a gain of `predicted` over fromWorst is taken
// with `worst` as the new worst quality.
bool StepTaken(double worst, double fromWorst, double predicted)
{
    return (worst - fromWorst) / predicted >= 0.9;
}

// The qualities and the worst of them. With stopOnRefusal, stops (false) as
// soon as the worst so far refuses the step: the worst of all is no higher,
// so the step is refused either way, and the qualities after are not needed.
// The tetrahedron that refused the last step is asked first: it mostly
// refuses this one too, for one quality instead of half a sweep. A quality
// that refuses refuses the worst of all as well, which is no higher; only a
// NaN, which the sweep passes by, is left to the sweep.
bool SmoothQualities(std::span<const VolumeSmooth::CornerPoints> points, SmoothShared& shared, SmoothEvaluation& e,
                     bool stopOnRefusal, double fromWorst, double predicted)
{
    const int n = static_cast<int>(points.size());
    if (shared.fixed.empty()) {
        shared.fixed.reserve(static_cast<std::size_t>(n));
        for (const VolumeSmooth::CornerPoints& p : points)
            shared.fixed.push_back(FixedTermsOf(*p[0], *p[1], *p[2]));
    }
    e.qualities.resize(n);
    e.terms.resize(n);
    // A probe that does not refuse keeps its quality and terms for the sweep,
    // which would make them again from the same corners.
    int probed = -1;
    double probedQuality = 0.0;
    if (stopOnRefusal && shared.probe < n) {
        const VolumeSmooth::CornerPoints& p = points[shared.probe];
        probedQuality =
            QualityWithTerms(shared.fixed[shared.probe], *p[0], *p[1], *p[2], *p[3], e.terms[shared.probe]);
        if (!std::isnan(probedQuality) && !StepTaken(probedQuality, fromWorst, predicted))
            return false;
        probed = shared.probe;
    }
    for (int i = 0; i < n; ++i) {
        const VolumeSmooth::CornerPoints& p = points[i];
        const double q =
            i == probed ? probedQuality : QualityWithTerms(shared.fixed[i], *p[0], *p[1], *p[2], *p[3], e.terms[i]);
        e.qualities[i] = q;
        if (i > 0 && !(q < e.worst))
            continue;
        e.worst = q;
        if (stopOnRefusal && !StepTaken(q, fromWorst, predicted)) {
            shared.probe = i;
            return false;
        }
    }
    return true;
}

// The gradients and the active set at the qualities SmoothQualities found.
void SmoothGradients(std::span<const VolumeSmooth::CornerPoints> points, const SmoothShared& shared, SmoothEvaluation& e)
{
    const int n = static_cast<int>(points.size());
    e.gradients.resize(n);
    e.active.resize(n);
    e.activeCount = 0;
    for (int i = 0; i < n; ++i) {
        const VolumeSmooth::CornerPoints& p = points[i];
        e.gradients[i] = GradientOfTerms(shared.fixed[i], *p[0], *p[1], *p[2], *p[3], e.terms[i]);
        e.active[i] = std::fabs(e.qualities[i] - e.worst) < 0.001;
        e.activeCount += e.active[i];
    }
}

} // namespace

bool VolumeSmooth::OptimizeVertex(const List<int>& tetIds, std::span<const CornerPoints> points)
{
    Trivex& vertex = *points[0][3];
    const Trivex start = vertex;
    SmoothShared shared;
    // `now` holds the place the vertex was last taken to, `trial` a step tried from it.
    SmoothEvaluation now;
    SmoothEvaluation trial;
    // The qualities go back into the table at the end, each a miss or two in
    // a large one: the buckets are asked for now, the entries found after the
    // first evaluation, and both come in while the evaluations go on.
    for (int id : tetIds)
        quality.Prefetch(id);
    SmoothQualities(points, shared, now, false, 0.0, 0.0);
    SmoothGradients(points, shared, now);
    std::vector<double*> stored;
    stored.reserve(static_cast<std::size_t>(tetIds.Count()));
    for (int id : tetIds)
        stored.push_back(quality.Find(id));
    const double startWorst = now.worst;
    try {
        constexpr int kIterations = 10;
        for (int iteration = 0; iteration < kIterations; ++iteration) {
            Trivex direction;
            if (now.activeCount == 1) {
                for (std::size_t i = 0; i < now.active.size(); ++i)
                    if (now.active[i])
                        direction = now.gradients[i];
            } else {
                List<Trivex> activeGradients;
                for (std::size_t i = 0; i < now.active.size(); ++i)
                    if (now.active[i])
                        activeGradients.Append(now.gradients[i]);
                direction = AscentDirection(activeGradients);
            }
            const double directionSquared = direction.LengthSquared();
            double step = 10000.0;
            for (std::size_t i = 0; i < now.active.size(); ++i) {
                if (now.active[i])
                    continue;
                const double denominator = directionSquared - direction.Dot(now.gradients[i]);
                if (denominator == 0.0)
                    continue;
                const double bound = (now.qualities[i] - now.worst) / denominator;
                if (bound > 0.0 && bound < step)
                    step = bound;
            }
            if (step == 10000.0)
                break;
            const Trivex from = vertex;
            const double fromWorst = now.worst;
            bool accepted = false;
            while (true) {
                const double predicted = step * directionSquared;
                if (predicted < 1e-5)
                    break;
                vertex = from + direction * step;
                if (SmoothQualities(points, shared, trial, true, fromWorst, predicted)
                    && StepTaken(trial.worst, fromWorst, predicted)) {
                    std::swap(now, trial);
                    // The last iteration's place needs its qualities only.
                    if (iteration + 1 < kIterations)
                        SmoothGradients(points, shared, now);
                    accepted = true;
                    break;
                }
                step *= 0.5;
            }
            // With every step refused, the vertex goes back to the place the
            // last step taken reached, whose qualities `now` still holds: a
            // refused place can be worse than that one.
            if (!accepted) {
                vertex = from;
                break;
            }
        }
    } catch (const SingularSystem&) {
        vertex = start;
        return false;
    }
    if (startWorst > now.worst) {
        vertex = start;
        return false;
    }
    // Nothing enters or leaves the table here: the entries found stay put.
    for (int i = 0; i < tetIds.Count(); ++i) {
        if (!stored[i]) {
            SetQuality(tetIds[i], now.qualities[i]);
            continue;
        }
        *stored[i] = now.qualities[i];
        good.Set(tetIds[i], now.qualities[i]);
    }
    return true;
}

Trivex VolumeSmooth::AscentDirection(const List<Trivex>& gradients) const
{
    const int m = gradients.Count();
    List<double> gram;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            gram.Append(gradients[i].Dot(gradients[j]));
    const List<double> weights = MinNormWeights(gram, m);
    Trivex direction;
    for (int i = 0; i < m; ++i)
        direction += gradients[i] * weights[i];
    return direction;
}

namespace {

// Solves the equality-constrained step system: G c + mu 1 - sum lambda_j e_held(j) = -r,
// sum c = 0, c_held = 0. Returns the m steps followed by mu and the held multipliers.
List<double> SmoothConstrainedStep(const List<double>& gram, int m, const List<double>& residual,
                                   const List<bool>& held)
{
    List<int> heldIds;
    for (int i = 0; i < m; ++i)
        if (held[i])
            heldIds.Append(i);
    const int n = m + 1 + heldIds.Count();
    ZTools::LuSystem system(n);
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < m; ++j)
            system(i, j) = gram[i * m + j];
        system(i, m) = 1.0;
        system(m, i) = 1.0;
        system.Rhs(i) = -residual[i];
    }
    for (int j = 0; j < heldIds.Count(); ++j) {
        system(heldIds[j], m + 1 + j) = -1.0;
        system(m + 1 + j, heldIds[j]) = -1.0;
    }
    List<double> solution = system.Solve();
    if (solution.Count() != n)
        throw VolumeSmooth::SingularSystem();
    return solution;
}

List<double> SmoothResidual(const List<double>& gram, int m, const List<double>& weights)
{
    List<double> residual;
    for (int i = 0; i < m; ++i) {
        double sum = 0.0;
        for (int j = 0; j < m; ++j)
            sum += gram[i * m + j] * weights[j];
        residual.Append(sum);
    }
    return residual;
}

} // namespace

List<double> VolumeSmooth::MinNormWeights(const List<double>& gram, int m)
{
    List<double> weights;
    List<bool> held;
    List<double> multipliers;
    for (int i = 0; i < m; ++i) {
        weights.Append(1.0 / m);
        held.Append(false);
        multipliers.Append(0.0);
    }
    List<double> residual = SmoothResidual(gram, m, weights);
    const double tolerance = 0.001 * gram[0];
    List<double> solution = SmoothConstrainedStep(gram, m, residual, held);
    for (int round = 0; round < 29; ++round) {
        bool moving = false;
        for (int i = 0; i < m; ++i)
            moving = moving || std::fabs(solution[i]) > tolerance;
        if (moving) {
            double step = 1.0;
            int blocking = -1;
            for (int i = 0; i < m; ++i) {
                if (held[i] || !(solution[i] < 0.0))
                    continue;
                const double limit = -weights[i] / solution[i];
                if (limit < step) {
                    step = limit;
                    blocking = i;
                }
            }
            if (blocking >= 0)
                held[blocking] = true;
            for (int i = 0; i < m; ++i)
                weights[i] += step * solution[i];
            residual = SmoothResidual(gram, m, weights);
        } else {
            int smallest = 0;
            for (int i = 1; i < m; ++i)
                if (multipliers[i] < multipliers[smallest])
                    smallest = i;
            if (multipliers[smallest] >= -tolerance)
                break;
            held[smallest] = false;
        }
        solution = SmoothConstrainedStep(gram, m, residual, held);
        int heldIndex = 0;
        for (int i = 0; i < m; ++i)
            multipliers[i] = held[i] ? solution[m + 1 + heldIndex++] : 0.0;
    }
    return weights;
}

// ---- Small dihedral angles ----

namespace {

const int kDihedralEdges[6][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}, {1, 2, 0, 3}, {1, 3, 0, 2}, {2, 3, 0, 1}};

// For edge (a, b) = (p[e[0]], p[e[1]]): the offsets of the corners through
// which its two faces pass, c and d, taken across the edge; false for an edge
// of zero length.
bool AcrossEdge(const Trivex p[4], const int e[4], Trivex& u, Trivex& v)
{
    const Trivex axis = p[e[1]] - p[e[0]];
    const double len2 = axis.Dot(axis);
    if (len2 <= 0.0)
        return false;
    u = p[e[2]] - p[e[0]];
    v = p[e[3]] - p[e[0]];
    u = u - axis * (u.Dot(axis) / len2);
    v = v - axis * (v.Dot(axis) / len2);
    return true;
}

// Whether no dihedral angle can be below the angle whose cosine is `bound`
// (in (0, 1)), without a root or an arc cosine: a sure answer for angles well
// clear of it, false for those near it.
bool DihedralsClearOf(const Trivex p[4], double bound)
{
    for (const auto& e : kDihedralEdges) {
        Trivex u;
        Trivex v;
        if (!AcrossEdge(p, e, u, v))
            return false;
        const double dot = u.Dot(v);
        if (dot > 0.0 && dot * dot > bound * bound * u.LengthSquared() * v.LengthSquared())
            return false;
    }
    return true;
}

} // namespace

double VolumeSmooth::MinDihedralDegrees(const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3)
{
    const Trivex p[4] = {p0, p1, p2, p3};
    double smallest = 180.0;
    for (const auto& e : kDihedralEdges) {
        // The angle at edge (a, b) between the faces through c and through d.
        Trivex u;
        Trivex v;
        if (!AcrossEdge(p, e, u, v))
            return 0.0;
        const double lu = u.Length();
        const double lv = v.Length();
        const double c = lu > 0.0 && lv > 0.0 ? std::clamp(u.Dot(v) / (lu * lv), -1.0, 1.0) : 1.0;
        smallest = std::min(smallest, std::acos(c) * 180.0 / std::numbers::pi);
    }
    return smallest;
}

namespace {

// The smallest dihedral angle and the worst quality of a vertex's tetrahedra
// (pyramid tetrahedra count for the quality only).
struct DihedralScore {
    double angle = 180.0;
    double quality = 1.0;
};

// Compass steps of the search: the axes both ways.
const Trivex kDihedralSteps[6] = {Trivex(1, 0, 0), Trivex(-1, 0, 0), Trivex(0, 1, 0),
                                  Trivex(0, -1, 0), Trivex(0, 0, 1), Trivex(0, 0, -1)};

} // namespace

bool VolumeSmooth::RaiseVertexDihedrals(int vertex, const List<VertexUse>& uses)
{
    Trivex& position = positions.Get(vertex);
    const auto cornersOf = [&](int id) -> const TetCorners& { return id <= 0 ? pyramidTets.Get(id) : tets.Get(id); };
    const auto score = [&]() {
        DihedralScore result;
        for (const VertexUse& use : uses) {
            const TetCorners& u = cornersOf(use.tet);
            result.quality = std::min(result.quality, QualityOf(u));
            if (use.tet > 0)
                result.angle = std::min(result.angle, MinDihedralDegrees(positions.Get(u[0]), positions.Get(u[1]),
                                                                         positions.Get(u[2]), positions.Get(u[3])));
        }
        return result;
    };
    const DihedralScore start = score();
    double shortest = std::numeric_limits<double>::max();
    for (const VertexUse& use : uses)
        for (int corner : cornersOf(use.tet))
            if (corner != vertex)
                shortest = std::min(shortest, positions.Get(corner).Distance(position));
    // A pattern search: the best compass step that raises the angle and keeps
    // every quality at or above the worst there was, else a halved step.
    DihedralScore now = start;
    double step = 0.25 * shortest;
    for (int iteration = 0; iteration < 200 && step > 1e-4 * shortest; ++iteration) {
        const Trivex from = position;
        Trivex best = from;
        DihedralScore bestScore = now;
        for (const Trivex& direction : kDihedralSteps) {
            position = from + direction * step;
            const DihedralScore tried = score();
            if (tried.quality >= start.quality && tried.angle > bestScore.angle) {
                best = position;
                bestScore = tried;
            }
        }
        position = best;
        if (bestScore.angle > now.angle)
            now = bestScore;
        else
            step *= 0.5;
    }
    if (!(now.angle > start.angle))
        return false;
    for (const VertexUse& use : uses)
        SetQuality(use.tet, QualityOf(cornersOf(use.tet)));
    return true;
}

bool VolumeSmooth::RaiseSmallDihedrals(double minDegrees)
{
    // No removal pass follows: the rings kept for one are only memory now.
    TakeRingsAhead();
    keptRings.reset();
    // Well clear of the bar (a twentieth of a degree) needs no exact angle.
    const double clearCosine = std::cos((minDegrees + 0.05) * std::numbers::pi / 180.0);
    List<int> corners;
    ZTools::Dict<int, int> listed;
    {
        // The scan reads positions only: through a copy by id, gone before any
        // vertex moves. The corners of a tetrahedron a few ahead are asked
        // for while one is tested: on a large mesh each is a miss otherwise.
        DenseCopy<Trivex> positionOf(positions);
        const auto ahead = [&positionOf](int, const TetCorners& u) {
            for (int corner : u)
                ZTools::PrefetchLine(&positionOf.Get(corner));
        };
        tets.WalkAhead(ahead, [&](int, const TetCorners& u) {
            const Trivex p[4] = {positionOf.Get(u[0]), positionOf.Get(u[1]), positionOf.Get(u[2]),
                                 positionOf.Get(u[3])};
            if (DihedralsClearOf(p, clearCosine) || MinDihedralDegrees(p[0], p[1], p[2], p[3]) >= minDegrees)
                return;
            for (int corner : u) {
                bool added = false;
                listed.FindOrAdd(corner, 0, added);
                if (added && !fixedVertices.Contains(corner))
                    corners.Append(corner);
            }
        });
    }
    if (corners.Count() == 0)
        return false;
    // The uses of the listed corners only, as CollectVertexUses makes them
    // (tetrahedra in table order, then pyramid tetrahedra): they are few, and
    // the uses of every vertex would take the memory of the largest pass.
    vertexTets.Clear();
    for (int corner : corners)
        vertexTets.Set(corner, List<VertexUse>());
    const auto collect = [this](const ZTools::Dict<int, TetCorners>& table) {
        table.WalkAhead([](int, const TetCorners&) {}, [this](int id, const TetCorners& u) {
            for (int c = 0; c < 4; ++c)
                if (List<VertexUse>* uses = vertexTets.Find(u[c]))
                    uses->Append(UseOf(id, u, c));
        });
    };
    collect(tets);
    collect(pyramidTets);
    bool moved = false;
    for (int corner : corners)
        moved = RaiseVertexDihedrals(corner, vertexTets.Get(corner)) || moved;
    vertexTets.Clear();
    return moved;
}

} // namespace Msh3D
