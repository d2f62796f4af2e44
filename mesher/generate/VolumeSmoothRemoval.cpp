#include "mesher/generate/VolumeSmooth.h"

#include "base/Assert.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "mesher/generate/KeyGroups.h"
#include "mesher/generate/KeySpan.h"
#include "mesher/generate/VolumeSmoothOrder.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
#include <malloc.h>
#define ZORVA3D_HAND_BACK_PAGES 1
#endif

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

// The six edges of a tetrahedron with the two other corners, in an order that
// makes (edge start, edge end, first other, second other) positive.
const int kRingEdges[6][4] = {{0, 1, 2, 3}, {1, 2, 0, 3}, {2, 0, 1, 3}, {0, 3, 1, 2}, {1, 3, 2, 0}, {2, 3, 0, 1}};

// The faces of a tetrahedron, each with its right-hand normal pointing inside.
const int kRemovalTetFaces[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};

// Whether (a, b, c) is a rotation of its ascending order.
bool RemovalAscendingRotation(int a, int b, int c)
{
    return (a < b && b < c) || (b < c && c < a) || (c < a && a < b);
}

// Free heap memory below which handing the pages back is not worth the page
// faults of taking them again: on a small mesh they cost more time (about 2 %
// of a run of 70 000 tetrahedra) than the few megabytes are worth.
constexpr std::size_t kHandBackBytes = std::size_t{64} << 20;

// Hands the free pages of the heap back to the system, where the C library
// can and where much is free: memory freed in the middle of the heap stays
// resident otherwise.
void ReturnFreePages()
{
#if defined(ZORVA3D_HAND_BACK_PAGES)
    if (mallinfo2().fordblks >= kHandBackBytes)
        malloc_trim(0);
#endif
}

// Edge `row` of a tetrahedron: its ends ascending and the two other corners in
// the order that keeps (lo, hi, from, to) positive.
struct RingSide {
    int lo;
    int hi;
    int from;
    int to;
};

RingSide RingSideOf(const std::array<int, 4>& u, const int row[4])
{
    RingSide side{u[row[0]], u[row[1]], u[row[2]], u[row[3]]};
    if (side.hi < side.lo) {
        std::swap(side.lo, side.hi);
        std::swap(side.from, side.to);
    }
    return side;
}

// Edges or tetrahedra a part of a walk over all of them takes at the least:
// on a smaller mesh the threads cost more than the walk.
constexpr std::size_t kWalkedPerPart = 40960;

// Candidate edges a part of the placing takes at the least: each costs a
// look-up of six edges, most of them misses.
constexpr std::size_t kCandidatesPerPart = 6144;

// The face of a tetrahedron (kRemovalTetFaces) opposite each of its corners.
constexpr int kFaceOpposite[4] = {1, 2, 3, 0};

} // namespace

void VolumeSmooth::ListFaceNeighbours(FaceNeighbours& neighbours, const OrderedTets& ordered,
                                      std::span<const int> records, int hi)
{
    // Each face is listed at the edge of its two smaller corners: the
    // tetrahedra of the edge whose third corner on a side of it, c, is
    // above hi. Each such one holds the face (lo, hi, c) opposite its other
    // corner; two of them lie across it from one another.
    constexpr int kEdges = 6;
    struct Side {
        int c;
        int tet;
        int face;
    };
    Side sides[64];
    int count = 0;
    for (int record : records) {
        const auto& [tet, u] = ordered[static_cast<std::size_t>(record / kEdges)];
        const RingSide side = RingSideOf(u, kRingEdges[record % kEdges]);
        for (const auto& [c, opposite] : {std::pair{side.from, side.to}, std::pair{side.to, side.from}}) {
            if (c <= hi)
                continue;
            if (count == static_cast<int>(std::size(sides))) {
                neighbours.listed = false;
                return;
            }
            int corner = 0;
            while (corner < 3 && u[corner] != opposite)
                ++corner;
            sides[count++] = {c, tet, kFaceOpposite[corner]};
        }
    }
    for (int i = 0; i < count; ++i) {
        int mate = -1;
        for (int j = 0; j < count; ++j) {
            if (j == i || sides[j].c != sides[i].c)
                continue;
            if (mate >= 0) {
                neighbours.listed = false;
                return;
            }
            mate = j;
        }
        if (mate >= 0)
            neighbours.across[static_cast<std::size_t>(sides[i].tet - neighbours.low)][sides[i].face] = sides[mate].tet;
    }
}

// ---- Edge rings ----

std::size_t VolumeSmooth::EdgeRings::PartsOf(std::size_t items, std::size_t perPart) const
{
    // At most four: the walks wait on memory, which four cores mostly keep
    // busy, and each part more is one more thread to wait for.
    constexpr std::size_t kMostParts = 4;
    return threads > 0 ? static_cast<std::size_t>(threads) : std::min(ZTools::PartsFor(items, perPart), kMostParts);
}

std::uint32_t VolumeSmooth::EdgeRings::TakeEntry()
{
    std::uint32_t link = freeEntries;
    if (link != 0) {
        freeEntries = At(link).next;
    } else {
        if ((entryCount & kBlockMask) == 0)
            blocks.push_back(std::make_unique<RingEntry[]>(std::size_t{1} << kBlockBits));
        link = ++entryCount;
    }
    At(link) = RingEntry();
    return link;
}

std::uint32_t VolumeSmooth::EdgeRings::TakeEntry(int tetId, int from, int to)
{
    const std::uint32_t link = TakeEntry();
    RingEntry& entry = At(link);
    entry.tet = tetId;
    entry.from = from;
    entry.to = to;
    return link;
}

void VolumeSmooth::EdgeRings::InsertInTurn(EdgeRing& ring, std::uint32_t link)
{
    if (ring.first == 0) {
        // Every tetrahedron of the edge was removed during the pass.
        ring.first = link;
        return;
    }
    RingEntry& entry = At(link);
    RingEntry* after = &At(ring.first);
    while (after->to != entry.from && after->next != 0)
        after = &At(after->next);
    entry.next = after->next;
    after->next = link;
}

void VolumeSmooth::EdgeRings::Add(int tetId, const TetCorners& u)
{
    for (const auto& row : kRingEdges) {
        const RingSide side = RingSideOf(u, row);
        const std::uint32_t link = TakeEntry(tetId, side.from, side.to);
        bool added = false;
        EdgeRing& ring = edges.FindOrAdd(ZTools::Pair<int, int>{side.lo, side.hi}, EdgeRing{link, false}, added);
        if (!added)
            InsertInTurn(ring, link);
    }
}

void VolumeSmooth::EdgeRings::AddAll(const OrderedTets& ordered, const GoodFlags* good, FaceNeighbours* neighbours)
{
    ZASSERT(edges.Count() == 0);
    constexpr int kEdges = 6;
    auto sideOf = [&ordered](int record) { return RingSideOf(ordered[record / kEdges].second, kRingEdges[record % kEdges]); };
    std::vector<ZTools::Pair<ZTools::Pair<int, int>, EdgeRing>> made;
    made.reserve(ordered.size() + ordered.size() / 2);
    KeyGroups groups(
        static_cast<int>(ordered.size()) * kEdges,
        [&sideOf](int record) {
            const RingSide side = sideOf(record);
            return KeyGroups::Key{side.lo, static_cast<std::uint32_t>(side.hi)};
        },
        [&ordered](int record) { ZTools::PrefetchLine(&ordered[record / kEdges]); },
        [&](std::span<const int> records) {
            EdgeRing ring;
            ring.allGood = good != nullptr;
            RingSide side{};
            for (int record : records) {
                side = sideOf(record);
                const int tet = ordered[record / kEdges].first;
                InsertInTurn(ring, TakeEntry(tet, side.from, side.to));
                ring.allGood = ring.allGood && good->Good(tet);
            }
            ring.closed = ChainTurnsOnce(ring);
            if (neighbours && neighbours->listed)
                ListFaceNeighbours(*neighbours, ordered, records, side.hi);
            made.push_back({ZTools::Pair<int, int>{side.lo, side.hi}, ring});
        });
    AddInOrder(groups.TakeByFirstRecord(), made, edges);
}

void VolumeSmooth::EdgeRings::Remove(int tetId, const TetCorners& u)
{
    for (const auto& row : kRingEdges)
        Unlink(edges.Find(ZTools::Pair<int, int>{std::min(u[row[0]], u[row[1]]), std::max(u[row[0]], u[row[1]])}),
               tetId);
}

void VolumeSmooth::EdgeRings::Unlink(EdgeRing* ring, int tetId)
{
    if (!ring)
        return;
    for (std::uint32_t* link = &ring->first; *link != 0; link = &At(*link).next) {
        RingEntry& entry = At(*link);
        if (entry.tet != tetId)
            continue;
        const std::uint32_t removed = *link;
        *link = entry.next;
        entry.next = freeEntries;
        freeEntries = removed;
        return;
    }
}

int VolumeSmooth::EdgeRings::PlaceOf(int tetId, const std::vector<int>& rank, int low)
{
    const std::int64_t slot = std::int64_t{tetId} - low;
    return slot >= 0 && slot < static_cast<std::int64_t>(rank.size()) ? rank[slot] : -1;
}

void VolumeSmooth::EdgeRings::TouchEdges(const OrderedTets& listed, std::vector<EdgeRing*>& touched)
{
    // The edges are looked up a few ahead of their turn: each lookup is a
    // miss or two in a table larger than the cache, and asking for the bucket
    // early lets those misses overlap.
    constexpr std::size_t kAhead = 8;
    std::vector<ZTools::Pair<int, int>> keys;
    keys.reserve(6 * listed.size());
    for (const auto& [id, u] : listed)
        for (const auto& row : kRingEdges) {
            const RingSide side = RingSideOf(u, row);
            keys.push_back({side.lo, side.hi});
        }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i + kAhead < keys.size())
            edges.Prefetch(keys[i + kAhead]);
        EdgeRing* ring = edges.Find(keys[i]);
        if (ring && !ring->renewing) {
            ring->renewing = true;
            touched.push_back(ring);
        }
    }
}

void VolumeSmooth::EdgeRings::PrefetchTouched(const std::vector<EdgeRing*>& touched, std::size_t i) const
{
    constexpr std::size_t kAhead = 8;
    if (i + 2 * kAhead < touched.size())
        ZTools::PrefetchLine(touched[i + 2 * kAhead]);
    if (i + kAhead < touched.size() && touched[i + kAhead]->first != 0)
        ZTools::PrefetchLine(&At(touched[i + kAhead]->first));
}

void VolumeSmooth::EdgeRings::ChainByRank(const std::vector<EdgeRing*>& touched, const std::vector<int>& rank, int low)
{
    // Every changed edge is chained again as AddAll does it: its tetrahedra
    // in the table's order, each after the one it turns on from.
    std::vector<std::pair<int, std::uint32_t>> placed;
    for (std::size_t i = 0; i < touched.size(); ++i) {
        PrefetchTouched(touched, i);
        EdgeRing* ring = touched[i];
        placed.clear();
        for (std::uint32_t link = ring->first; link != 0; link = At(link).next)
            placed.emplace_back(PlaceOf(At(link).tet, rank, low), link);
        std::sort(placed.begin(), placed.end());
        *ring = EdgeRing();
        for (const auto& [place, link] : placed) {
            At(link).next = 0;
            InsertInTurn(*ring, link);
        }
        ring->closed = ChainTurnsOnce(*ring);
    }
}

void VolumeSmooth::EdgeRings::Renew(const OrderedTets& removed, const OrderedTets& added, const std::vector<int>& rank,
                                     int low)
{
    // The changed edges, each once (table entries stay where they are while
    // the table grows).
    std::vector<EdgeRing*> touched;
    TouchEdges(removed, touched);
    // The entries of tetrahedra gone (no place in the table) are freed
    // first, for the new tetrahedra to take: the store does not grow.
    for (std::size_t i = 0; i < touched.size(); ++i) {
        PrefetchTouched(touched, i);
        for (std::uint32_t* link = &touched[i]->first; *link != 0;) {
            RingEntry& entry = At(*link);
            if (PlaceOf(entry.tet, rank, low) >= 0) {
                link = &entry.next;
                continue;
            }
            const std::uint32_t gone = *link;
            *link = entry.next;
            entry.next = freeEntries;
            freeEntries = gone;
        }
    }
    // The new tetrahedra go in at the chains' heads for now.
    constexpr std::size_t kAhead = 8;
    constexpr std::size_t kEdges = 6;
    std::vector<RingSide> sides;
    sides.reserve(kEdges * added.size());
    const auto keyOf = [](const RingSide& side) { return ZTools::Pair<int, int>{side.lo, side.hi}; };
    for (const auto& [id, corners] : added)
        for (const auto& row : kRingEdges)
            sides.push_back(RingSideOf(corners, row));
    for (std::size_t i = 0; i < sides.size(); ++i) {
        if (i + kAhead < sides.size())
            edges.Prefetch(keyOf(sides[i + kAhead]));
        const RingSide& side = sides[i];
        const std::uint32_t link = TakeEntry(added[i / kEdges].first, side.from, side.to);
        bool made = false;
        EdgeRing& ring = edges.FindOrAdd(keyOf(side), EdgeRing(), made);
        At(link).next = ring.first;
        ring.first = link;
        if (!ring.renewing) {
            ring.renewing = true;
            touched.push_back(&ring);
        }
    }
    ChainByRank(touched, rank, low);
}

void VolumeSmooth::EdgeRings::Rechain(const OrderedTets& removed, const OrderedTets& added, const std::vector<int>& rank,
                                       int low)
{
    std::vector<EdgeRing*> touched;
    TouchEdges(removed, touched);
    TouchEdges(added, touched);
    ChainByRank(touched, rank, low);
}

std::vector<std::pair<ZTools::Pair<int, int>, const VolumeSmooth::EdgeRing*>>
VolumeSmooth::EdgeRings::OrderedCandidates(const OrderedTets& ordered, const std::vector<int>& rank, int low,
                                           const GoodFlags& good) const
{
    // A fresh table lists an edge by its place among the edges' first
    // appearances in a walk of the tetrahedra in order, six edges a
    // tetrahedron (kRingEdges): the edges that first came with the
    // tetrahedra before its first one, then those of its first one in row
    // order. A chain that AddAll or a renewal made holds that first
    // tetrahedron at its head (an entry goes in after the head, never
    // before it), so that only the heads are read: a walk of every chain
    // misses at each of its tetrahedra's places in a large mesh.
    const auto headOf = [this](const EdgeRing& ring) { return At(ring.first).tet; };
    const auto slotOf = [&rank, low](int tetId) {
        const std::int64_t slot = std::int64_t{tetId} - low;
        ZASSERT(slot >= 0 && slot < static_cast<std::int64_t>(rank.size()));
        return static_cast<std::size_t>(slot);
    };
    // The heads are counted in ranges of the table's buckets side by side,
    // each range into counts of its own, added up afterwards: a count is the
    // same whichever range met an edge.
    const std::size_t parts = PartsOf(static_cast<std::size_t>(edges.Count()), kWalkedPerPart);
    std::vector<std::vector<std::uint8_t>> broughtIn(parts);  // edges first come with each tetrahedron, by id
    std::vector<int> countIn(parts, 0);
    const auto ahead = [this](const ZTools::Pair<int, int>&, const EdgeRing& ring) {
        if (ring.first != 0)
            ZTools::PrefetchLine(&At(ring.first));
    };
    const std::int64_t buckets = edges.BucketCount();
    const auto bucketBound = [buckets, parts](std::size_t part) {
        return static_cast<int>(buckets * static_cast<std::int64_t>(part) / static_cast<std::int64_t>(parts));
    };
    ZTools::RunPartsOrThrow(parts, [&](std::size_t part) {
        std::vector<std::uint8_t>& mine = broughtIn[part];
        mine.assign(rank.size(), 0);
        // Counted here and stored once: the parts' counts share a cache line.
        int heads = 0;
        edges.WalkAheadIn(bucketBound(part), bucketBound(part + 1), ahead,
                          [&](const ZTools::Pair<int, int>&, const EdgeRing& ring) {
                              if (ring.first == 0)
                                  return;
                              ++mine[slotOf(headOf(ring))];
                              ++heads;
                          });
        countIn[part] = heads;
    });
    std::vector<std::uint8_t> brought = std::move(broughtIn[0]);
    int count = countIn[0];
    for (std::size_t part = 1; part < parts; ++part) {
        for (std::size_t slot = 0; slot < brought.size(); ++slot)
            brought[slot] += broughtIn[part][slot];
        count += countIn[part];
        std::vector<std::uint8_t>().swap(broughtIn[part]);
    }
    std::vector<int> before(ordered.size() + 1, 0);
    for (std::size_t i = 0; i < ordered.size(); ++i)
        before[i + 1] = before[i] + brought[slotOf(ordered[i].first)];
    std::vector<std::uint8_t>().swap(brought);

    // The closed edges of the tetrahedra not known good, each once; the
    // lookups are made in ranges of the tetrahedra side by side.
    struct Candidate {
        ZTools::Pair<int, int> key;
        const EdgeRing* ring;
        std::uint64_t order;
    };
    const std::size_t tetParts = PartsOf(ordered.size(), kWalkedPerPart);
    std::vector<std::vector<Candidate>> foundIn(tetParts);
    const auto tetBound = [&ordered, tetParts](std::size_t part) { return ordered.size() * part / tetParts; };
    ZTools::RunPartsOrThrow(tetParts, [&](std::size_t part) {
        std::vector<Candidate>& found = foundIn[part];
        for (std::size_t i = tetBound(part); i < tetBound(part + 1); ++i) {
            const auto& [id, u] = ordered[i];
            if (good.Good(id))
                continue;
            for (const auto& row : kRingEdges) {
                const RingSide side = RingSideOf(u, row);
                const ZTools::Pair<int, int> key{side.lo, side.hi};
                const EdgeRing* ring = edges.Find(key);
                if (ring && ring->closed)
                    found.push_back({key, ring, 0});
            }
        }
    });
    std::vector<Candidate> candidates = std::move(foundIn[0]);
    for (std::size_t part = 1; part < tetParts; ++part)
        candidates.insert(candidates.end(), foundIn[part].begin(), foundIn[part].end());
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& x, const Candidate& y) { return x.ring < y.ring; });
    candidates.erase(std::unique(candidates.begin(), candidates.end(),
                                 [](const Candidate& x, const Candidate& y) { return x.ring == y.ring; }),
                     candidates.end());

    // Each candidate's place is its own: the candidates are placed in ranges side by side.
    const FreshTableOrder order(count);
    const std::size_t candidateParts = PartsOf(candidates.size(), kCandidatesPerPart);
    ZTools::RunPartsOrThrow(candidateParts, [&](std::size_t part) {
        const std::size_t end = candidates.size() * (part + 1) / candidateParts;
        for (std::size_t c = candidates.size() * part / candidateParts; c < end; ++c) {
            Candidate& candidate = candidates[c];
            const int head = headOf(*candidate.ring);
            const std::size_t first = static_cast<std::size_t>(rank[slotOf(head)]);
            const TetCorners& u = ordered[first].second;
            int place = before[first];
            for (const auto& row : kRingEdges) {
                const RingSide side = RingSideOf(u, row);
                const ZTools::Pair<int, int> key{side.lo, side.hi};
                if (key == candidate.key)
                    break;
                const EdgeRing* ring = edges.Find(key);
                if (ring && ring->first != 0 && headOf(*ring) == head)
                    ++place;
            }
            candidate.order = order.SortKey(ZTools::DictHash(candidate.key), place);
        }
    });
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& x, const Candidate& y) { return x.order < y.order; });
    std::vector<std::pair<ZTools::Pair<int, int>, const EdgeRing*>> result;
    result.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        result.emplace_back(candidate.key, candidate.ring);
    return result;
}

bool VolumeSmooth::EdgeRings::ChainTurnsOnce(const EdgeRing& ring) const
{
    if (ring.first == 0)
        return false;
    const RingEntry* last = &At(ring.first);
    for (const RingEntry* e = last; e->next != 0; e = &At(e->next)) {
        const RingEntry& next = At(e->next);
        if (e->to != next.from)
            return false;
        last = &next;
    }
    return last->to == At(ring.first).from;
}

List<int> VolumeSmooth::EdgeRings::TetsOf(const EdgeRing* ring) const
{
    List<int> ids;
    for (std::uint32_t link = ring ? ring->first : 0; link != 0; link = At(link).next)
        ids.Append(At(link).tet);
    return ids;
}

List<int> VolumeSmooth::EdgeRings::Ring(int a, int b) const
{
    return RingOf(edges.Find(ZTools::Pair<int, int>{std::min(a, b), std::max(a, b)}));
}

List<int> VolumeSmooth::EdgeRings::RingOf(const EdgeRing* edge) const
{
    List<int> ring;
    // Face removal relinks chains after `closed` was computed, and an insertion
    // into a chain with a gap can land out of turn: such a chain no longer lists
    // the ring in order, and reading it as one would hand the removal a vertex
    // that is not across the edge (a flat tetrahedron, the face table spoiled).
    if (!edge || !edge->closed || !ChainTurnsOnce(*edge))
        return ring;
    for (std::uint32_t link = edge->first; link != 0; link = At(link).next)
        ring.Append(At(link).from);
    return ring;
}

// ---- Predicates ----

double VolumeSmooth::Orient3D(const Trivex& p0, const Trivex& p1, const Trivex& p2, const Trivex& p3)
{
    return (p0 - p3).Dot((p1 - p3).Cross(p2 - p3));
}

bool VolumeSmooth::SegmentNearFace(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d,
                                   const Trivex& e)
{
    const int positive = (Orient3D(a, b, c, d) > 0.0) + (Orient3D(a, b, e, c) > 0.0) + (Orient3D(a, b, d, e) > 0.0);
    return positive >= 2;
}

// ---- Edge removal ----

VolumeSmooth::OrderedTets VolumeSmooth::InOrder(const ZTools::Dict<int, TetCorners>& table)
{
    OrderedTets ordered;
    ordered.reserve(table.Count());
    // The entries lie scattered over memory in a large mesh: a walk that asks
    // for the chains ahead overlaps the misses instead of taking them in turn.
    table.WalkAhead([](int, const TetCorners&) {},
                    [&ordered](int id, const TetCorners& corners) { ordered.emplace_back(id, corners); });
    return ordered;
}

bool VolumeSmooth::TryEdge(const EdgeRings& rings, const ZTools::Pair<int, int>& key, const EdgeRing& edge,
                           int& nextId)
{
    // The entry is the edge's ring: no second lookup of its key.
    const List<int> ids = rings.TetsOf(&edge);
    if (ids.Count() >= 8 || ids.Count() < 3)
        return false;
    double worst = 0.0;
    for (int i = 0; i < ids.Count(); ++i) {
        const double* q = quality.Find(ids[i]);
        if (!q)
            return false;
        worst = i == 0 ? *q : std::min(worst, *q);
    }
    if (worst >= 0.5)
        return false;
    return RemoveEdge(key.first, key.second, ids, rings.RingOf(&edge), worst, nextId, keptRings->removed);
}

bool VolumeSmooth::RemoveEdges(int& nextId)
{
    TakeRingsAhead();
    good.Refresh(quality, nextId);
    // The rings the last pass left, brought up to date, give the edges to
    // try without making every ring again: only their order is to be found.
    std::vector<std::pair<ZTools::Pair<int, int>, const EdgeRing*>> candidates;
    bool kept = false;
    {
        OrderedTets ordered = InOrder(tets);
        std::vector<int> rank;
        int low = 0;
        if (RenewedRings(ordered, nextId) && TableRank(rank, low, &ordered)) {
            candidates = keptRings->rings.OrderedCandidates(ordered, rank, low, good);
            // The checked build finds them again in one part: the parts side
            // by side must find the same edges in the same order.
            [[maybe_unused]] const auto foundAlike = [&] {
                EdgeRings& rings = keptRings->rings;
                const int threads = std::exchange(rings.threads, 1);
                const auto alone = rings.OrderedCandidates(ordered, rank, low, good);
                rings.threads = threads;
                return alone == candidates;
            };
            ZASSERT(foundAlike());
            kept = true;
        } else {
            // The flags stand through the pass: whether an edge's tetrahedra
            // are all good is known as its chain is made, not by a walk of it
            // afterwards.
            MakeKeptRings(ordered, &good);
        }
    }
    const EdgeRings& rings = keptRings->rings;
    OrderedTets().swap(keptRings->removed);
    keptRings->firstNew = nextId;
    bool removed = false;
    if (kept) {
        for (const auto& [key, edge] : candidates)
            removed = TryEdge(rings, key, *edge, nextId) || removed;
    } else {
        // The walk asks for the chains ahead; the removals change tetrahedra, not edges.
        rings.edges.WalkAhead([](const ZTools::Pair<int, int>&, const EdgeRing&) {},
                              [&](const ZTools::Pair<int, int>& key, const EdgeRing& edge) {
                                  if (edge.closed && !edge.allGood)
                                      removed = TryEdge(rings, key, edge, nextId) || removed;
                              });
    }
    keptRings->nextId = nextId;
    keptRings->count = tets.Count();
    return removed;
}

bool VolumeSmooth::TableRank(std::vector<int>& rank, int& low, const OrderedTets* ordered) const
{
    KeySpan span;
    if (!ordered) {
        span = KeySpanOf(tets);
    } else if (!ordered->empty()) {
        const auto [lowest, highest] = std::minmax_element(
            ordered->begin(), ordered->end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        span.low = lowest->first;
        span.high = highest->first;
        span.dense = DenseSpan(std::int64_t{span.high} - span.low + 1, static_cast<std::int64_t>(ordered->size()));
    }
    if (!span.dense)
        return false;
    low = span.low;
    rank.assign(span.Size(), -1);
    int place = 0;
    if (ordered) {
        for (const auto& [id, corners] : *ordered)
            rank[static_cast<std::size_t>(id - low)] = place++;
    } else {
        for (const auto entry : tets)
            rank[static_cast<std::size_t>(entry.key - low)] = place++;
    }
    return true;
}

VolumeSmooth::EdgeRings* VolumeSmooth::RenewedRings(const OrderedTets& ordered, int nextId)
{
    if (keptRings)
        keptRings->rings.threads = vertexThreads;
    // Rings made ahead have made nothing yet: they begin at this pass's next id.
    if (keptRings && keptRings->ahead) {
        keptRings->ahead = false;
        keptRings->firstNew = nextId;
        keptRings->nextId = nextId;
    }
    // A table that grew put its entries in another order; one changed by
    // anything but the removal passes holds tetrahedra the log does not know.
    if (!keptRings || keptRings->count != tets.Count() || keptRings->buckets != tets.BucketCount()
        || keptRings->nextId != nextId) {
        keptRings.reset();
        return nullptr;
    }
    OrderedTets added;
    for (int id = keptRings->firstNew; id < nextId; ++id)
        added.emplace_back(id, tets.Get(id));
    int low = 0;
    std::vector<int> rank;
    if ((!keptRings->removed.empty() || !added.empty()) && !TableRank(rank, low, &ordered)) {
        keptRings.reset();
        return nullptr;
    }
    keptRings->rings.Renew(keptRings->removed, added, rank, low);
    OrderedTets().swap(keptRings->removed);
    keptRings->firstNew = nextId;
    return &keptRings->rings;
}

bool VolumeSmooth::RemoveEdge(int a, int b, const List<int>& tetIds, const List<int>& ring, double worst,
                              int& nextId, OrderedTets& removed)
{
    const int n = ring.Count();
    double best[7][7] = {};
    int split[7][7] = {};
    for (int i = 0; i + 1 < n; ++i)
        best[i][i + 1] = 100.0;
    const Trivex& pa = positions.Get(a);
    const Trivex& pb = positions.Get(b);
    // Each ring vertex is looked up once, at its first use: the search below
    // asks for each of them many times.
    const Trivex* ringPositions[7] = {};
    auto at = [&](int i) -> const Trivex& {
        if (!ringPositions[i])
            ringPositions[i] = &positions.Get(ring[i]);
        return *ringPositions[i];
    };
    for (int i = n - 3; i >= 0; --i) {
        for (int j = i + 2; j < n; ++j) {
            for (int k = i + 1; k < j; ++k) {
                double v = std::min(TetQuality(pa, at(i), at(k), at(j)), TetQuality(at(i), at(k), at(j), pb));
                if (k < j - 1)
                    v = std::min(v, best[k][j]);
                if (k > i + 1)
                    v = std::min(v, best[i][k]);
                if (k == i + 1 || v > best[i][j]) {
                    best[i][j] = v;
                    split[i][j] = k;
                }
            }
        }
    }
    if (best[0][n - 1] <= worst)
        return false;

    List<std::array<int, 3>> triangles;
    List<UPair<int>> stack;
    stack.Append(UPair<int>{0, n - 1});
    while (stack.Count() > 0) {
        const UPair<int> top = stack[stack.Count() - 1];
        stack.RemoveLast();
        const int i = top.first;
        const int j = top.second;
        const int k = split[i][j];
        triangles.Append({i, k, j});
        if (j >= k + 2)
            stack.Append(UPair<int>{k, j});
        if (k >= i + 2)
            stack.Append(UPair<int>{i, k});
    }
    for (int id : tetIds) {
        removed.emplace_back(id, tets.Get(id));
        tets.Remove(id);
        RemoveQuality(id);
    }
    for (const auto& t : triangles) {
        const int ri = ring[t[0]];
        const int rk = ring[t[1]];
        const int rj = ring[t[2]];
        const TetCorners upper{ri, rk, rj, b};
        tets.Set(nextId, upper);
        SetQuality(nextId, QualityOf(upper));
        ++nextId;
        const TetCorners lower{ri, rj, rk, a};
        tets.Set(nextId, lower);
        SetQuality(nextId, QualityOf(lower));
        ++nextId;
    }
    return true;
}

// ---- Face removal ----

namespace {

// Enters a tetrahedron on one of its faces (a, b, c): the side whose corners run in ascending turn is first.
void EnterFaceSide(UPair<int>& slots, int tetId, int a, int b, int c)
{
    if (RemovalAscendingRotation(a, b, c))
        slots.first = tetId;
    else
        slots.second = tetId;
}

} // namespace

namespace {

// Whether a tetrahedron names one vertex twice: its faces are not three-sided.
bool RepeatsCorner(const std::array<int, 4>& u)
{
    return u[0] == u[1] || u[0] == u[2] || u[0] == u[3] || u[1] == u[2] || u[1] == u[3] || u[2] == u[3];
}

// The corners of face f of a tetrahedron.
void FaceCornersOf(const std::array<int, 4>& u, int f, int out[3])
{
    for (int i = 0; i < 3; ++i)
        out[i] = u[kRemovalTetFaces[f][i]];
}

} // namespace

std::vector<VolumeSmooth::FaceCandidate> VolumeSmooth::FaceCandidates(OrderedTets ordered)
{
    if (keptRings && keptRings->neighbours) {
        std::vector<int> rank;
        int low = 0;
        if (TableRank(rank, low, &ordered) && RenewFaceNeighbours(*keptRings->neighbours, ordered, rank, low)) {
            std::vector<FaceCandidate> found = NeighbourFaceCandidates(*keptRings->neighbours, ordered, rank, low);
            // The checked build groups the faces again: what is found must be that.
            [[maybe_unused]] const auto groupedAlike = [&] {
                const std::vector<FaceCandidate> grouped = GroupedFaceCandidates(ordered, nullptr);
                return std::equal(found.begin(), found.end(), grouped.begin(), grouped.end(),
                                  [](const FaceCandidate& x, const FaceCandidate& y) {
                                      return x.key == y.key && x.sides == y.sides && x.order == y.order;
                                  });
            };
            ZASSERT(groupedAlike());
            return found;
        }
        keptRings->neighbours.reset();
    }
    // The grouping of the faces comes on top of the rings, the largest
    // moment of the smoothing: the pages that the passes before left free
    // in the heap are handed back first, so that the new memory does not
    // add to them.
    ReturnFreePages();
    return GroupedFaceCandidates(std::move(ordered), keptRings ? &keptRings->neighbours : nullptr);
}

std::vector<VolumeSmooth::FaceCandidate> VolumeSmooth::GroupedFaceCandidates(OrderedTets ordered,
                                                                            std::unique_ptr<FaceNeighbours>* listing) const
{
    constexpr int kFaces = 4;
    // The neighbours across every face, listed by id as the groups come, for
    // the next pass.
    std::unique_ptr<FaceNeighbours> neighbours = listing ? NewFaceNeighbours(ordered) : nullptr;
    bool listed = neighbours != nullptr;
    const auto slotOf = [&neighbours](int id) { return static_cast<std::size_t>(id - neighbours->low); };
    auto cornersOf = [&ordered](int record, int out[3]) {
        const TetCorners& u = ordered[record / kFaces].second;
        for (int i = 0; i < 3; ++i)
            out[i] = u[kRemovalTetFaces[record % kFaces][i]];
    };
    // Only the candidates are kept, each with its group: the group's place
    // among the groups by first record is its place among the Adds of the
    // table of all faces.
    std::vector<FaceCandidate> candidates;
    std::vector<int> groupOf;
    int groupCount = 0;
    KeyGroups groups(
        static_cast<int>(ordered.size()) * kFaces,
        [&cornersOf](int record) {
            int corners[3];
            cornersOf(record, corners);
            const FaceKey key(corners);
            return KeyGroups::Key{key.ids[0], (std::uint64_t{static_cast<std::uint32_t>(key.ids[1])} << 32)
                                                  | static_cast<std::uint32_t>(key.ids[2])};
        },
        [&ordered](int record) { ZTools::PrefetchLine(&ordered[record / kFaces]); },
        [&](std::span<const int> records) {
            if (listed && records.size() == 2) {
                const int first = records[0];
                const int second = records[1];
                neighbours->across[slotOf(ordered[first / kFaces].first)][first % kFaces] =
                    ordered[second / kFaces].first;
                neighbours->across[slotOf(ordered[second / kFaces].first)][second % kFaces] =
                    ordered[first / kFaces].first;
            } else if (records.size() > 2) {
                listed = false;
            }
            // A face of one tetrahedron has one side, and one between two good
            // ones is left too, whichever side each is on: most faces, told
            // without their turns.
            if (records.size() == 1
                || (records.size() == 2 && good.Good(ordered[records[0] / kFaces].first)
                    && good.Good(ordered[records[1] / kFaces].first))) {
                ++groupCount;
                return;
            }
            UPair<int> slots{-1, -1};
            int corners[3] = {};
            for (int record : records) {
                cornersOf(record, corners);
                EnterFaceSide(slots, ordered[record / kFaces].first, corners[0], corners[1], corners[2]);
            }
            const int group = groupCount++;
            if (slots.first < 0 || slots.second < 0 || (good.Good(slots.first) && good.Good(slots.second)))
                return;
            candidates.push_back({FaceKey(corners), slots, 0});
            groupOf.push_back(group);
        });
    OrderedTets().swap(ordered);
    if (listing)
        *listing = listed ? std::move(neighbours) : nullptr;
    std::vector<int> placeOf(static_cast<std::size_t>(groups.Count()));
    const std::vector<int> byFirstRecord = groups.TakeByFirstRecord();
    for (std::size_t place = 0; place < byFirstRecord.size(); ++place)
        placeOf[static_cast<std::size_t>(byFirstRecord[place])] = static_cast<int>(place);
    const FreshTableOrder order(static_cast<int>(byFirstRecord.size()));
    for (std::size_t i = 0; i < candidates.size(); ++i)
        candidates[i].order = order.SortKey(DictHash(candidates[i].key), placeOf[static_cast<std::size_t>(groupOf[i])]);
    std::sort(candidates.begin(), candidates.end(),
              [](const FaceCandidate& x, const FaceCandidate& y) { return x.order < y.order; });
    return candidates;
}

std::unique_ptr<VolumeSmooth::FaceNeighbours> VolumeSmooth::NewFaceNeighbours(const OrderedTets& ordered)
{
    if (ordered.empty())
        return nullptr;
    const auto [lowest, highest] = std::minmax_element(
        ordered.begin(), ordered.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    const std::int64_t size = std::int64_t{highest->first} - lowest->first + 1;
    if (!DenseSpan(size, static_cast<std::int64_t>(ordered.size())))
        return nullptr;
    auto neighbours = std::make_unique<FaceNeighbours>();
    neighbours->low = lowest->first;
    neighbours->across.assign(static_cast<std::size_t>(size), {-1, -1, -1, -1});
    neighbours->held.assign(static_cast<std::size_t>(size), 0);
    for (const auto& [id, u] : ordered) {
        if (RepeatsCorner(u))
            return nullptr;
        neighbours->held[static_cast<std::size_t>(id - neighbours->low)] = 1;
    }
    return neighbours;
}

std::unique_ptr<VolumeSmooth::KeptRings> VolumeSmooth::FreshKeptRings(const OrderedTets& ordered,
                                                                      const GoodFlags* flags, int buckets)
{
    auto kept = std::make_unique<KeptRings>();
    kept->buckets = buckets;
    kept->neighbours = NewFaceNeighbours(ordered);
    kept->rings.AddAll(ordered, flags, kept->neighbours.get());
    if (kept->neighbours && !kept->neighbours->listed)
        kept->neighbours.reset();
    return kept;
}

void VolumeSmooth::MakeKeptRings(const OrderedTets& ordered, const GoodFlags* flags)
{
    keptRings = FreshKeptRings(ordered, flags, tets.BucketCount());
    keptRings->rings.threads = vertexThreads;
}

bool VolumeSmooth::RenewFaceNeighbours(FaceNeighbours& neighbours, const OrderedTets& ordered,
                                       const std::vector<int>& rank, int low) const
{
    const auto placeOf = [&rank, low](int id) { return EdgeRings::PlaceOf(id, rank, low); };
    // The ids run from the lowest listed to the table's highest: new ones
    // come after all others.
    if (low < neighbours.low)
        return false;
    const std::size_t size = static_cast<std::size_t>(std::int64_t{low} - neighbours.low) + rank.size();
    if (size > neighbours.held.size()) {
        neighbours.held.resize(size, 0);
        neighbours.across.resize(size, {-1, -1, -1, -1});
    }
    // Those beside a tetrahedron gone, and those made, are looked up again.
    std::vector<int> renewed;
    for (std::size_t slot = 0; slot < neighbours.held.size(); ++slot) {
        if (!neighbours.held[slot])
            continue;
        const int id = neighbours.low + static_cast<int>(slot);
        if (placeOf(id) >= 0)
            continue;
        neighbours.held[slot] = 0;
        for (int other : neighbours.across[slot])
            if (other >= 0 && placeOf(other) >= 0)
                renewed.push_back(other);
        neighbours.across[slot] = {-1, -1, -1, -1};
    }
    for (const auto& [id, u] : ordered) {
        char& held = neighbours.held[static_cast<std::size_t>(id - neighbours.low)];
        if (held)
            continue;
        if (RepeatsCorner(u))
            return false;
        held = 1;
        renewed.push_back(id);
    }
    // The tetrahedra of a face are those on one of its edges with its third
    // corner on a side of that edge.
    for (int id : renewed) {
        const TetCorners& u = ordered[static_cast<std::size_t>(placeOf(id))].second;
        std::array<int, 4>& across = neighbours.across[static_cast<std::size_t>(id - neighbours.low)];
        for (int f = 0; f < 4; ++f) {
            int corners[3];
            FaceCornersOf(u, f, corners);
            const int a = std::min(corners[0], corners[1]);
            const int b = std::max(corners[0], corners[1]);
            const int c = corners[2];
            const EdgeRing* edge = faceRings->edges.Find(ZTools::Pair<int, int>{a, b});
            int other = -1;
            for (std::uint32_t link = edge ? edge->first : 0; link != 0; link = faceRings->At(link).next) {
                const RingEntry& entry = faceRings->At(link);
                if (entry.tet == id || (entry.from != c && entry.to != c))
                    continue;
                if (other >= 0)
                    return false;
                other = entry.tet;
            }
            across[f] = other;
        }
    }
    return true;
}

std::vector<VolumeSmooth::FaceCandidate> VolumeSmooth::NeighbourFaceCandidates(const FaceNeighbours& neighbours,
                                                                              const OrderedTets& ordered,
                                                                              const std::vector<int>& rank,
                                                                              int low) const
{
    // A table of all faces made in list order takes each face at its first
    // tetrahedron in the list: a face's place among its Adds is the count of
    // faces met before it, tetrahedron by tetrahedron, face by face. Ranges
    // of the list are walked side by side, each counting its faces from 0;
    // joined in list order, each range's places follow the faces before it.
    struct Part {
        std::vector<FaceCandidate> candidates;
        std::vector<int> placeOf;
        int places = 0;
    };
    const std::size_t parts = ZTools::PartsFor(ordered.size());
    std::vector<Part> made(parts);
    const auto bound = [&ordered, parts](std::size_t part) { return ordered.size() * part / parts; };
    ZTools::RunPartsOrThrow(parts, [&](std::size_t part) {
        Part& mine = made[part];
        int& place = mine.places;
        for (std::size_t i = bound(part); i < bound(part + 1); ++i) {
            const auto& [id, u] = ordered[i];
            const std::array<int, 4>& across = neighbours.across[static_cast<std::size_t>(id - neighbours.low)];
            for (int f = 0; f < 4; ++f) {
                const int other = across[f];
                if (other < 0) {
                    ++place;
                    continue;
                }
                const int otherPlace = EdgeRings::PlaceOf(other, rank, low);
                ZASSERT(otherPlace >= 0 && otherPlace != static_cast<int>(i));
                if (otherPlace < static_cast<int>(i))
                    continue;
                const int facePlace = place++;
                if (good.Good(id) && good.Good(other))
                    continue;
                // The sides as the face's two records, in list order, give them.
                UPair<int> slots{-1, -1};
                int corners[3];
                FaceCornersOf(u, f, corners);
                EnterFaceSide(slots, id, corners[0], corners[1], corners[2]);
                const FaceKey key(corners);
                const TetCorners& v = ordered[static_cast<std::size_t>(otherPlace)].second;
                for (int g = 0; g < 4; ++g) {
                    FaceCornersOf(v, g, corners);
                    if (FaceKey(corners) == key)
                        break;
                }
                EnterFaceSide(slots, other, corners[0], corners[1], corners[2]);
                if (slots.first < 0 || slots.second < 0)
                    continue;
                mine.candidates.push_back({key, slots, 0});
                mine.placeOf.push_back(facePlace);
            }
        }
    });
    std::vector<FaceCandidate> candidates;
    std::vector<int> placeOf;
    int place = 0;
    for (const Part& part : made) {
        candidates.insert(candidates.end(), part.candidates.begin(), part.candidates.end());
        for (int local : part.placeOf)
            placeOf.push_back(place + local);
        place += part.places;
    }
    const FreshTableOrder order(place);
    for (std::size_t i = 0; i < candidates.size(); ++i)
        candidates[i].order = order.SortKey(DictHash(candidates[i].key), placeOf[i]);
    std::sort(candidates.begin(), candidates.end(),
              [](const FaceCandidate& x, const FaceCandidate& y) { return x.order < y.order; });
    return candidates;
}

UPair<int> VolumeSmooth::FaceSides(int a, int b, int c) const
{
    // The tetrahedra of a face are those of one of its edges that have its
    // third corner on one side of that edge.
    const FaceKey key(a, b, c);
    UPair<int> slots{-1, -1};
    const EdgeRing* edge = faceRings->edges.Find(ZTools::Pair<int, int>{std::min(a, b), std::max(a, b)});
    for (std::uint32_t link = edge ? edge->first : 0; link != 0; link = faceRings->At(link).next) {
        const RingEntry& entry = faceRings->At(link);
        if (entry.from != c && entry.to != c)
            continue;
        const TetCorners& u = tets.Get(entry.tet);
        for (const auto& face : kRemovalTetFaces)
            if (FaceKey(u[face[0]], u[face[1]], u[face[2]]) == key)
                EnterFaceSide(slots, entry.tet, u[face[0]], u[face[1]], u[face[2]]);
    }
    return slots;
}

VolumeSmooth::GrownTree VolumeSmooth::GrowFaceTree(int apexO, int apexB, int a, int b, int c) const
{
    const Trivex& pO = positions.Get(apexO);
    const Trivex& pB = positions.Get(apexB);
    GrownTree result;
    result.createdWorst = TetQuality(pO, pB, positions.Get(b), positions.Get(a));
    const List<int> ring = faceRings->Ring(a, b);
    if (ring.Count() != 4)
        return result;
    int index = -1;
    for (int i = 0; i < 4; ++i)
        if (ring[i] == c)
            index = i;
    if (index < 0)
        return result;
    const int f = ring[(index + 2) % 4];
    const Trivex& pa = positions.Get(a);
    const Trivex& pf = positions.Get(f);
    const Trivex& pb = positions.Get(b);
    if (!SegmentNearFace(pO, pB, pa, pf, pb))
        return result;
    GrownTree first = GrowFaceTree(apexO, apexB, a, f, b);
    GrownTree second = GrowFaceTree(apexO, apexB, f, b, a);
    const double removed = std::min({TetQuality(pa, pf, pb, pO), TetQuality(pa, pb, pf, pB), first.removedWorst,
                                     second.removedWorst});
    const double created = std::min(first.createdWorst, second.createdWorst);
    if (!(created > removed || created > result.createdWorst))
        return result;
    auto node = std::make_unique<FaceNode>();
    node->a = a;
    node->f = f;
    node->b = b;
    node->children[0] = std::move(first.node);
    node->children[1] = std::move(second.node);
    result.node = std::move(node);
    result.removedWorst = removed;
    result.createdWorst = created;
    return result;
}

void VolumeSmooth::CollectTree(const FaceNode* node, List<int>& tetIds, List<int>& ring) const
{
    if (!node)
        return;
    const UPair<int> slots = FaceSides(node->a, node->f, node->b);
    tetIds.Append(slots.first);
    tetIds.Append(slots.second);
    CollectTree(node->children[0].get(), tetIds, ring);
    ring.Append(node->f);
    CollectTree(node->children[1].get(), tetIds, ring);
}

bool VolumeSmooth::RemoveFaces(int& nextId)
{
    // The pass's rings die with it when a lookup throws or the table grew;
    // else they are kept for the next pass.
    struct Detach {
        VolumeSmooth& owner;
        bool keep = false;
        ~Detach()
        {
            owner.faceRings = nullptr;
            if (!keep)
                owner.keptRings.reset();
        }
    } detach{*this};
    TakeRingsAhead();
    good.Refresh(quality, nextId);
    // The faces the pass tries, as they came in a table of all faces as the
    // pass began, less those with a side open or both tetrahedra good, which
    // the pass would pass by. Their tetrahedra are found in the edge rings
    // afterwards: a table of all faces would be the largest of the smoothing.
    std::vector<FaceCandidate> candidates;
    {
        OrderedTets ordered = InOrder(tets);
        faceRings = RenewedRings(ordered, nextId);
        if (!faceRings) {
            MakeKeptRings(ordered, nullptr);
            faceRings = &keptRings->rings;
        }
        candidates = FaceCandidates(std::move(ordered));
    }
    EdgeRings& rings = *faceRings;
    const int firstNew = nextId;
    OrderedTets gone;

    bool removed = false;
    for (const FaceCandidate& candidate : candidates) {
        const int t = candidate.key.ids[0];
        const int u = candidate.key.ids[1];
        const int w = candidate.key.ids[2];
        const int tetF = candidate.sides.first;
        const int tetG = candidate.sides.second;
        const double* qualityF = quality.Find(tetF);
        const double* qualityG = quality.Find(tetG);
        if (!qualityF || !qualityG || (*qualityF >= 0.5 && *qualityG >= 0.5))
            continue;
        auto apexOf = [&](int id) {
            for (int v : tets.Get(id))
                if (v != t && v != u && v != w)
                    return v;
            return -1;
        };
        const int apexO = apexOf(tetF);
        const int apexB = apexOf(tetG);
        if (!SegmentNearFace(positions.Get(apexO), positions.Get(apexB), positions.Get(t), positions.Get(u),
                             positions.Get(w)))
            continue;
        const int edgeCorners[3][3] = {{t, u, w}, {u, w, t}, {w, t, u}};
        GrownTree trees[3];
        for (int e = 0; e < 3; ++e)
            trees[e] = GrowFaceTree(apexO, apexB, edgeCorners[e][0], edgeCorners[e][1], edgeCorners[e][2]);
        const double bar = std::max(0.0, std::min({*qualityF, *qualityG, trees[0].removedWorst,
                                                   trees[1].removedWorst, trees[2].removedWorst}));
        if (!(trees[0].createdWorst > bar) || trees[1].createdWorst < bar || trees[2].createdWorst < bar)
            continue;

        List<int> collected;
        collected.Append(tetF);
        collected.Append(tetG);
        List<int> ring;
        for (int e = 0; e < 3; ++e) {
            ring.Append(edgeCorners[e][0]);
            CollectTree(trees[e].node.get(), collected, ring);
        }
        for (int id : collected) {
            const TetCorners* corners = tets.Find(id);
            if (!corners)
                continue;
            const TetCorners copy = *corners;
            rings.Remove(id, copy);
            gone.emplace_back(id, copy);
        }
        for (int id : collected) {
            tets.Remove(id);
            RemoveQuality(id);
        }
        const int m = ring.Count();
        for (int j = 0; j < m; ++j) {
            const TetCorners made{apexO, apexB, ring[(j + 1) % m], ring[j]};
            tets.Set(nextId, made);
            rings.Add(nextId, made);
            SetQuality(nextId, QualityOf(made));
            ++nextId;
        }
        removed = true;
    }
    KeepFaceRings(firstNew, nextId, gone);
    detach.keep = keptRings != nullptr;
    return removed;
}

void VolumeSmooth::KeepFaceRings(int firstNew, int nextId, const OrderedTets& gone)
{
    // The chains the pass changed are made again as AddAll of the table
    // now would make them: the next pass takes the rings over as they are.
    std::vector<int> rank;
    int low = 0;
    bool ranked = false;
    if (tets.BucketCount() == keptRings->buckets) {
        const OrderedTets ordered = InOrder(tets);
        ranked = TableRank(rank, low, &ordered);
    }
    if (!ranked) {
        keptRings.reset();
        return;
    }
    OrderedTets made;
    for (int id = firstNew; id < nextId; ++id)
        if (const TetCorners* corners = tets.Find(id))
            made.emplace_back(id, *corners);
    keptRings->rings.Rechain(gone, made, rank, low);
    OrderedTets().swap(keptRings->removed);
    keptRings->firstNew = nextId;
    keptRings->nextId = nextId;
    keptRings->count = tets.Count();
}

} // namespace Msh3D
