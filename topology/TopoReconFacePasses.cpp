// The face passes of the topology reconstruction: facets are grouped into faces by their
// region pairs, kept polygons, connectivity and kink angles, optionally with planar
// seeding, and oriented.
#include "topology/GroupOps.h"
#include "topology/TopoRecon3D.h"

#include "base/Prefetch.h"
#include "base/SmallSet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace ZTools {

using namespace GroupOps;

namespace {

int RegionOnSide(const Pair<int, int>& regions, int side) { return side == 0 ? regions.first : regions.second; }

/// A segment between two facets of a face, with the smaller of their ids.
struct Hinged {
    int lower;
    int segment;
    int first;
    int second;
};

/// Orders the hinges by their smaller facet id (in any order among equal ones): by counting
/// where the ids lie within a few times the hinges' number of each other, as a face's
/// facets nearly always do, so that the pass stays linear; else by comparison.
void SortByLowerFacet(std::vector<Hinged>& hinges)
{
    if (hinges.empty())
        return;
    const auto [low, high] = std::minmax_element(hinges.begin(), hinges.end(), [](const Hinged& a, const Hinged& b) {
        return a.lower < b.lower;
    });
    const std::int64_t first = low->lower;
    const std::int64_t range = static_cast<std::int64_t>(high->lower) - first + 1;
    if (range > DenseIdReach(static_cast<std::int64_t>(hinges.size()))) {
        std::sort(hinges.begin(), hinges.end(), [](const Hinged& a, const Hinged& b) { return a.lower < b.lower; });
        return;
    }
    std::vector<int> start(static_cast<std::size_t>(range) + 1, 0);
    for (const Hinged& h : hinges)
        ++start[static_cast<std::size_t>(h.lower - first) + 1];
    for (std::size_t k = 1; k < start.size(); ++k)
        start[k] += start[k - 1];
    std::vector<Hinged> sorted(hinges.size());
    for (const Hinged& h : hinges)
        sorted[static_cast<std::size_t>(start[static_cast<std::size_t>(h.lower - first)]++)] = h;
    hinges = std::move(sorted);
}

/// Sums over indices 0, 1, ... kept so that a prefix sum, an update and the first index
/// whose prefix sum reaches a value each take a logarithmic number of steps.
class PrefixSums {
public:
    void Reset(int size)
    {
        tree.assign(static_cast<std::size_t>(size) + 1, 0);
        top = 1;
        while (top * 2 <= size)
            top *= 2;
    }
    void Add(int index, int delta)
    {
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i < tree.size(); i += i & (~i + 1))
            tree[i] += delta;
    }
    /// The sum over indices 0 to `index`.
    int Through(int index) const
    {
        int sum = 0;
        for (std::size_t i = static_cast<std::size_t>(index) + 1; i > 0; i -= i & (~i + 1))
            sum += tree[i];
        return sum;
    }
    /// The smallest index whose prefix sum reaches `value` (at least 1, at most the total).
    int FirstReaching(int value) const
    {
        std::size_t at = 0;
        for (std::size_t step = static_cast<std::size_t>(top); step > 0; step /= 2)
            if (at + step < tree.size() && tree[at + step] < value) {
                at += step;
                value -= tree[at];
            }
        return static_cast<int>(at);
    }

private:
    std::vector<int> tree;
    int top = 1;
};

} // namespace

void TopoRecon3D::SplitFacesByRegion()
{
    for (int g = 0; g < faces.Count(); ++g) {
        Group& face = *faces[g];
        if (face.Count() == 0)
            continue;
        const auto first = *face.begin();
        const Pair<int, int>& firstRegions = facet_regions.Get(first.key);
        const int inside = RegionOnSide(firstRegions, first.value);
        const int outside = RegionOnSide(firstRegions, 1 - first.value);
        List<int> flipped;
        // Only asked by facet, never walked.
        IdTable<int> matching;
        matching.Expect(face.Count());
        WalkGroup(face, [this](int facet) { facet_regions.Prefetch(facet); }, [&](int facet, int side) {
            const Pair<int, int>& own = facet_regions.Get(facet);
            const int here = RegionOnSide(own, side);
            const int there = RegionOnSide(own, 1 - side);
            if (here == inside && there == outside) {
                matching.Set(facet, 1);
            } else if (there == inside && here == outside) {
                matching.Set(facet, 1);
                flipped.Append(facet);
            }
        });
        for (const int facet : flipped)
            face.Set(facet, (face.Get(facet) + 1) % 2);
        SplitGroup(faces, g, [&](int facet) { return matching.Contains(facet); });
    }
}

void TopoRecon3D::SplitKeptPolygons()
{
    Dict<int, int> handled;
    const int startCount = faces.Count();
    for (int g = 0; g < startCount; ++g) {
        List<SmallSet<int, 3>> parts;
        {
            const Group& face = *faces[g];
            for (const auto& entry : face) {
                const int* polygon = facet_polygon.Find(entry.key);
                if (handled.Contains(entry.key) || !polygon || face.Count() <= 1)
                    continue;
                Group& added = AppendGroup(faces);
                SmallSet<int, 3> members;
                const Pair<List<int>, List<int>>& kept = kept_polygons.Get(*polygon);
                for (const int facet : kept.first) {
                    const int* side = face.Find(facet);
                    if (!side)
                        continue;
                    added.Set(facet, *side);
                    members.Append(facet);
                    handled.Set(facet, 1);
                }
                for (const int node : kept.second) {
                    if (int* flags = node_flags.Find(node))
                        *flags |= 1;
                    else
                        node_flags.Set(node, 1);
                }
                parts.Append(members);
            }
        }
        Group& face = *faces[g];
        for (const SmallSet<int, 3>& members : parts) {
            // A polygon that is the whole face leaves a duplicate face, removed later.
            if (members.Count() == face.Count())
                break;
            for (const int facet : members)
                face.Remove(facet);
        }
    }
}

void TopoRecon3D::BuildSegmentTable()
{
    for (const auto& face : faces)
        WalkGroup(*face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
            const List<int>& nodes = FacetNodes(facet);
            for (int k = 0; k < nodes.Count(); ++k) {
                const int segment = SegmentId(nodes[k], nodes[(k + 1) % nodes.Count()]);
                if (List<int>* users = segment_facets.Find(segment))
                    users->AppendUnique(facet);
                else
                    segment_facets.Set(segment, List<int>{facet});
            }
        });
}

void TopoRecon3D::RemoveDuplicateFaces()
{
    RemoveDuplicateGroups(faces, false);
}

void TopoRecon3D::SplitClosedFace(int g)
{
    const Dict<int, int> segments = GroupSegmentCounts(*faces[g]);
    for (const auto& entry : segments)
        if (entry.value == 1)
            return;
    SplitOffEveryFacetButFirst(g);
}

void TopoRecon3D::SplitOffEveryFacetButFirst(int g)
{
    List<int> later;
    for (const auto& entry : *faces[g])
        later.Append(entry.key);
    for (int k = 1; k < later.Count(); ++k) {
        Group& face = *faces[g];
        const int side = face.Get(later[k]);
        face.Remove(later[k]);
        AppendGroup(faces).Set(later[k], side);
    }
}

namespace {

/// The facets of the faces a flood pass (by connectivity, by kink angle) splits, and its
/// turns. Each turn keeps the facets reached from its face's first one across hinges and
/// moves the rest, in the face's order, into a fresh table appended to the list of faces,
/// whose turn comes later. The rest (a piece) is followed here instead of copied. A fresh
/// table of m entries has the fewest buckets (4, 16, ...) above m / 3 and grew after its
/// 12th, 48th, ... entry; filled bucket by bucket, each of its chains holds the entries
/// with an even number of growths after them, newest first, then those with an odd
/// number, oldest first (see Dict::AddAll). So while the bucket count stays, a turn turns
/// every chain round or leaves it, by where it lies against the growth points, but for the
/// few chains across one: the turning is kept as a parity per bucket in sums over bucket
/// ranges, and a turn costs its kept facets and a few logarithmic steps. Facets go by a
/// dense index.
class FloodTurns {
public:
    using Group = GroupOps::Group;

    /// Enters the faces' facets; every face starts as a piece.
    explicit FloodTurns(const GroupOps::GroupList& faces);
    /// Makes IndexOf answer for the facets of face g: a facet in two faces has an index in
    /// each, and each face is split on its own.
    void Enter(const GroupOps::GroupList& faces, int g);
    /// Calls visit(g, face) for every face with facets, entered (Enter) first.
    template <class Visit>
    void EnterEach(const GroupOps::GroupList& faces, Visit visit)
    {
        for (int g = 0; g < faces.Count(); ++g)
            if (faces[g]->Count() > 0) {
                Enter(faces, g);
                visit(g, *faces[g]);
            }
    }
    /// The dense index of a facet of the face last entered.
    int IndexOf(int facet) const { return indexOf.Get(facet); }
    /// Whether the facet of this index is one of face g's.
    bool InFace(int index, int g) const { return pieceOf[At(index)] == g; }
    /// Records a hinge the floods cross between two facets of face `face`; a very smooth
    /// one is crossed by the very smooth flood as well.
    void AddHinge(int face, int first, int second, bool very);
    /// Records whether face `face` had no segment used by one of its facets only.
    void SetClosed(int face, bool closed) { pieces[static_cast<std::size_t>(face)].closed = closed; }
    /// Runs the turns over the faces and returns the faces they leave, in order; `closed`
    /// tells whether a group has no segment used by one of its facets only.
    template <class Closed>
    GroupOps::GroupList Run(GroupOps::GroupList& faces, Closed closed);
    /// Facets handled: reached, kept, put in order.
    long long Work() const { return work; }

private:
    struct Piece {
        int count = 0;       ///< facets left
        int verySmooth = 0;  ///< very smooth hinges between facets left
        bool closed = false; ///< at the start: no segment used by one facet of the face only
        int buckets = 0;     ///< 0 while the facets are those of the face's own table
        std::vector<int> head, tail;
        PrefixSums members; ///< facets left by bucket
        PrefixSums turns;   ///< a chain reads from its tail when the prefix sum is odd
    };
    /// A facet split off alone, or (facet -1) the next turn of a piece.
    struct Slot {
        int piece;
        int facet;
    };

    /// Lays the hinges out by facet, once all are in.
    void LinkHinges();
    int BucketOf(const Piece& piece, int f) const { return Group::BucketAt(idOf[At(f)], piece.buckets); }
    static std::size_t At(int f) { return static_cast<std::size_t>(f); }
    /// Appends the chain's facets in the order its table iterates them.
    void ReadChain(const Piece& piece, int bucket, std::vector<int>& out) const;
    /// Links the chain so that it iterates in this order.
    void WriteChain(Piece& piece, int bucket, const int* chain, int length);
    /// The order of the run chain[0..length), at `start` of a fresh table filled with
    /// `count` entries, in which that table iterates it.
    void Refill(const int* chain, int length, int start, int count, std::vector<int>& out) const;
    /// The piece becomes a fresh table filled with `order`.
    void Follow(Piece& piece, const std::vector<int>& order);
    /// The piece's facets in its table's order.
    void OrderOf(const Piece& piece, std::vector<int>& out);
    /// The piece becomes a fresh table of the same bucket count filled in its own order.
    void TurnOver(Piece& piece);
    /// The first facet of piece p in its table's order (the face's own while not followed).
    int FirstOf(int p, const GroupOps::GroupList& faces) const;
    /// Lists the facets reached from `first` within piece p across smooth (or only very
    /// smooth) hinges, stopping once `limit` are reached.
    void Flood(int p, int first, bool veryOnly, std::size_t limit, std::vector<int>& out);
    /// Marks the facets with a new stamp and returns it.
    int Mark(const std::vector<int>& facets);
    /// The kept facets of piece p (stamped `kept`) in its table's order.
    void KeptInOrder(const Piece& piece, int kept, std::vector<int>& out);
    /// Facet f leaves piece p, and so do its very smooth hinges to the facets left.
    void Settle(Piece& piece, int p, int f);
    /// Unlinks facet f from its chain.
    void Unlink(Piece& piece, int f);
    /// A table of the facets in this order.
    std::unique_ptr<Group> GroupOf(const std::vector<int>& facets);

    IdTable<int> indexOf;
    bool repeated = false; ///< some facet is in two faces
    std::vector<int> faceStart; ///< face -> the index of its first facet
    std::vector<int> idOf;
    std::vector<int> sideOf;
    std::vector<int> pieceOf; ///< -1 once the facet's face is settled
    std::vector<int> veryAlone; ///< very smooth hinges of a facet with itself
    struct Link {
        int first, second;
        bool very;
    };
    std::vector<Link> links;
    std::vector<int> acrossStart; ///< facet -> its first entry in `across`
    std::vector<Pair<int, bool>> across; ///< the facets across smooth hinges, and whether very smooth
    std::vector<Piece> pieces;
    std::vector<int> nextOf, previousOf; ///< the chains of followed pieces
    std::vector<int> stamp;
    int stampNow = 0;
    std::vector<int> stack;
    std::vector<int> scratch;
    std::vector<int> refilled;
    std::vector<Pair<int, int>> entries;
    long long work = 0;
};

FloodTurns::FloodTurns(const GroupOps::GroupList& faces) : pieces(static_cast<std::size_t>(faces.Count()))
{
    int total = 0;
    for (const auto& face : faces)
        total += face->Count();
    indexOf.Expect(total);
    idOf.reserve(At(total));
    sideOf.reserve(At(total));
    pieceOf.reserve(At(total));
    for (int g = 0; g < faces.Count(); ++g) {
        pieces[At(g)].count = faces[g]->Count();
        faceStart.push_back(static_cast<int>(idOf.size()));
        for (const auto& entry : *faces[g]) {
            repeated = !indexOf.Set(entry.key, static_cast<int>(idOf.size())) || repeated;
            idOf.push_back(entry.key);
            sideOf.push_back(entry.value);
            pieceOf.push_back(g);
        }
    }
    veryAlone.assign(At(total), 0);
    nextOf.assign(At(total), -1);
    previousOf.assign(At(total), -1);
    stamp.assign(At(total), 0);
}

void FloodTurns::Enter(const GroupOps::GroupList& faces, int g)
{
    if (!repeated)
        return;
    int index = faceStart[At(g)];
    for (const auto& entry : *faces[g])
        indexOf.Set(entry.key, index++);
}

void FloodTurns::AddHinge(int face, int first, int second, bool very)
{
    pieces[At(face)].verySmooth += very ? 1 : 0;
    if (first == second)
        veryAlone[At(first)] += very ? 1 : 0;
    else
        links.push_back({first, second, very});
}

void FloodTurns::LinkHinges()
{
    acrossStart.assign(idOf.size() + 1, 0);
    for (const Link& link : links) {
        ++acrossStart[At(link.first) + 1];
        ++acrossStart[At(link.second) + 1];
    }
    for (std::size_t k = 1; k < acrossStart.size(); ++k)
        acrossStart[k] += acrossStart[k - 1];
    across.resize(At(acrossStart.back()));
    std::vector<int> fill(acrossStart.begin(), acrossStart.end() - 1);
    for (const Link& link : links) {
        across[At(fill[At(link.first)]++)] = {link.second, link.very};
        across[At(fill[At(link.second)]++)] = {link.first, link.very};
    }
    links = {};
}

void FloodTurns::ReadChain(const Piece& piece, int bucket, std::vector<int>& out) const
{
    if (piece.turns.Through(bucket) % 2 == 0)
        for (int f = piece.head[At(bucket)]; f >= 0; f = nextOf[At(f)])
            out.push_back(f);
    else
        for (int f = piece.tail[At(bucket)]; f >= 0; f = previousOf[At(f)])
            out.push_back(f);
}

void FloodTurns::WriteChain(Piece& piece, int bucket, const int* chain, int length)
{
    const bool reversed = piece.turns.Through(bucket) % 2 != 0;
    int previous = -1;
    piece.head[At(bucket)] = -1;
    for (int k = 0; k < length; ++k) {
        const int f = chain[reversed ? length - 1 - k : k];
        previousOf[At(f)] = previous;
        nextOf[At(f)] = -1;
        if (previous >= 0)
            nextOf[At(previous)] = f;
        else
            piece.head[At(bucket)] = f;
        previous = f;
    }
    piece.tail[At(bucket)] = previous;
}

/// Growths after the entry at `position` of a fresh table filled with `count` entries.
int GrowthsAfter(int position, int count)
{
    int at[16];
    const int growths = Group::FreshGrowthPoints(count, at);
    int after = 0;
    for (int k = 0; k < growths; ++k)
        after += position < at[k] ? 1 : 0;
    return after;
}

void FloodTurns::Refill(const int* chain, int length, int start, int count, std::vector<int>& out) const
{
    out.clear();
    for (int k = length - 1; k >= 0; --k)
        if (GrowthsAfter(start + k, count) % 2 == 0)
            out.push_back(chain[k]);
    for (int k = 0; k < length; ++k)
        if (GrowthsAfter(start + k, count) % 2 != 0)
            out.push_back(chain[k]);
}

void FloodTurns::Follow(Piece& piece, const std::vector<int>& order)
{
    const int count = static_cast<int>(order.size());
    piece.buckets = Group::FreshBucketCount(count);
    piece.head.assign(At(piece.buckets), -1);
    piece.tail.assign(At(piece.buckets), -1);
    piece.members.Reset(piece.buckets);
    piece.turns.Reset(piece.buckets);
    // The order runs bucket by bucket at the old count, and so at the new, smaller one.
    for (int start = 0; start < count;) {
        const int bucket = BucketOf(piece, order[At(start)]);
        int end = start + 1;
        while (end < count && BucketOf(piece, order[At(end)]) == bucket)
            ++end;
        Refill(&order[At(start)], end - start, start, count, refilled);
        WriteChain(piece, bucket, refilled.data(), end - start);
        piece.members.Add(bucket, end - start);
        start = end;
    }
    work += count;
}

void FloodTurns::OrderOf(const Piece& piece, std::vector<int>& out)
{
    out.clear();
    for (int bucket = 0; bucket < piece.buckets; ++bucket)
        ReadChain(piece, bucket, out);
    work += static_cast<long long>(out.size());
}

void FloodTurns::TurnOver(Piece& piece)
{
    const int count = piece.count;
    // The bucket of the entry before each growth point; a growth comes at most every
    // fourfold, so there are fewer than sixteen.
    int growthAt[16];
    int growthBucket[16];
    const int growths = Group::FreshGrowthPoints(count, growthAt);
    for (int k = 0; k < growths; ++k)
        growthBucket[k] = piece.members.FirstReaching(growthAt[k]);
    // Chains across a growth point are refilled one by one, before the parities change.
    std::vector<Pair<int, std::vector<int>>> straddling;
    for (int k = 0; k < growths; ++k) {
        const int bucket = growthBucket[k];
        if (piece.members.Through(bucket) <= growthAt[k] || (!straddling.empty() && straddling.back().first == bucket))
            continue;
        const int start = bucket > 0 ? piece.members.Through(bucket - 1) : 0;
        scratch.clear();
        ReadChain(piece, bucket, scratch);
        Refill(scratch.data(), static_cast<int>(scratch.size()), start, count, refilled);
        straddling.push_back({bucket, refilled});
        work += static_cast<long long>(scratch.size());
    }
    // Every chain turns round, but those before an odd number of growth points.
    piece.turns.Add(0, 1 + growths);
    for (int k = 0; k < growths; ++k)
        if (growthBucket[k] + 1 < piece.buckets)
            piece.turns.Add(growthBucket[k] + 1, 1);
    for (const auto& chain : straddling)
        WriteChain(piece, chain.first, chain.second.data(), static_cast<int>(chain.second.size()));
}

int FloodTurns::FirstOf(int p, const GroupOps::GroupList& faces) const
{
    const Piece& piece = pieces[At(p)];
    if (piece.buckets == 0)
        return IndexOf(GroupOps::FirstMember(*faces[p]));
    const int bucket = piece.members.FirstReaching(1);
    return piece.turns.Through(bucket) % 2 == 0 ? piece.head[At(bucket)] : piece.tail[At(bucket)];
}

void FloodTurns::Flood(int p, int first, bool veryOnly, std::size_t limit, std::vector<int>& out)
{
    out.clear();
    ++stampNow;
    stack.assign(1, first);
    stamp[At(first)] = stampNow;
    while (!stack.empty() && out.size() < limit) {
        const int facet = stack.back();
        stack.pop_back();
        out.push_back(facet);
        for (int k = acrossStart[At(facet)]; k < acrossStart[At(facet) + 1]; ++k) {
            const Pair<int, bool>& side = across[At(k)];
            const std::size_t other = At(side.first);
            if ((veryOnly && !side.second) || pieceOf[other] != p || stamp[other] == stampNow)
                continue;
            stamp[other] = stampNow;
            stack.push_back(side.first);
        }
    }
    work += static_cast<long long>(out.size());
}

int FloodTurns::Mark(const std::vector<int>& facets)
{
    ++stampNow;
    for (const int f : facets)
        stamp[At(f)] = stampNow;
    return stampNow;
}

void FloodTurns::KeptInOrder(const Piece& piece, int kept, std::vector<int>& out)
{
    std::vector<int> buckets;
    for (const int f : out)
        buckets.push_back(BucketOf(piece, f));
    std::sort(buckets.begin(), buckets.end());
    buckets.erase(std::unique(buckets.begin(), buckets.end()), buckets.end());
    out.clear();
    for (const int bucket : buckets) {
        scratch.clear();
        ReadChain(piece, bucket, scratch);
        work += static_cast<long long>(scratch.size());
        for (const int f : scratch)
            if (stamp[At(f)] == kept)
                out.push_back(f);
    }
}

void FloodTurns::Settle(Piece& piece, int p, int f)
{
    piece.verySmooth -= veryAlone[At(f)];
    for (int k = acrossStart[At(f)]; k < acrossStart[At(f) + 1]; ++k)
        if (across[At(k)].second && pieceOf[At(across[At(k)].first)] == p)
            --piece.verySmooth;
    pieceOf[At(f)] = -1;
}

void FloodTurns::Unlink(Piece& piece, int f)
{
    const int bucket = BucketOf(piece, f);
    const int previous = previousOf[At(f)];
    const int next = nextOf[At(f)];
    (previous >= 0 ? nextOf[At(previous)] : piece.head[At(bucket)]) = next;
    (next >= 0 ? previousOf[At(next)] : piece.tail[At(bucket)]) = previous;
    piece.members.Add(bucket, -1);
}

std::unique_ptr<FloodTurns::Group> FloodTurns::GroupOf(const std::vector<int>& facets)
{
    entries.clear();
    for (const int f : facets)
        entries.push_back({idOf[At(f)], sideOf[At(f)]});
    auto group = std::make_unique<Group>();
    group->AssignInOrder(entries.data(), static_cast<int>(entries.size()));
    return group;
}

template <class Closed>
GroupOps::GroupList FloodTurns::Run(GroupOps::GroupList& faces, Closed closed)
{
    LinkHinges();
    std::vector<Slot> slots;
    for (int g = 0; g < faces.Count(); ++g)
        slots.push_back({g, -1});
    GroupOps::GroupList settled;
    std::vector<int> reached;
    std::vector<int> veryReached;
    std::vector<int> order;
    std::vector<int> rest;
    for (std::size_t g = 0; g < slots.size(); ++g) {
        const Slot slot = slots[g];
        if (slot.facet >= 0) {
            settled.Append(std::make_unique<Group>());
            settled[-1]->Set(idOf[At(slot.facet)], sideOf[At(slot.facet)]);
            continue;
        }
        const int p = slot.piece;
        Piece& piece = pieces[At(p)];
        const bool own = piece.buckets == 0;
        if (piece.count == 0) {
            settled.Append(std::move(faces[p]));
            continue;
        }
        if (own)
            Enter(faces, p);
        // The facets reached across smooth hinges are kept, unless they outnumber those
        // reached across very smooth ones by more than ten: then the latter are. The smooth
        // flood need go no further than that: on a bumpy surface it could reach far, each
        // turn again, while the very smooth one keeps a facet or two.
        const int first = FirstOf(p, faces);
        std::vector<int>* keptFacets = &reached;
        if (piece.verySmooth > 0) {
            Flood(p, first, true, SIZE_MAX, veryReached);
            Flood(p, first, false, veryReached.size() + 11, reached);
            if (reached.size() > veryReached.size() + 10)
                keptFacets = &veryReached;
        } else {
            Flood(p, first, false, SIZE_MAX, reached);
        }
        const int kept = Mark(*keptFacets);

        if (static_cast<int>(keptFacets->size()) == piece.count) {
            // Nothing moves: the piece is settled as it is, or when closed split into its
            // facets.
            std::unique_ptr<Group> whole;
            if (own) {
                whole = std::move(faces[p]);
            } else {
                OrderOf(piece, order);
                whole = GroupOf(order);
            }
            if (piece.count > 1 && (own ? piece.closed : closed(*whole))) {
                if (own) {
                    order.clear();
                    for (const auto& entry : *whole)
                        order.push_back(IndexOf(entry.key));
                }
                for (std::size_t k = 1; k < order.size(); ++k)
                    slots.push_back({-1, order[k]});
                whole = GroupOf({first});
            }
            for (const int f : *keptFacets)
                pieceOf[At(f)] = -1;
            piece = Piece{};
            settled.Append(std::move(whole));
            continue;
        }

        // The kept facets stay in this face in its order; the rest goes on as a new face.
        if (own) {
            order.clear();
            rest.clear();
            for (const auto& entry : *faces[p]) {
                const int f = IndexOf(entry.key);
                (stamp[At(f)] == kept ? order : rest).push_back(f);
            }
            work += piece.count;
            faces[p].reset();
            for (const int f : order)
                Settle(piece, p, f);
            piece.count = static_cast<int>(rest.size());
            Follow(piece, rest);
        } else {
            order = *keptFacets;
            KeptInOrder(piece, kept, order);
            for (const int f : order) {
                Settle(piece, p, f);
                Unlink(piece, f);
            }
            piece.count -= static_cast<int>(order.size());
            if (Group::FreshBucketCount(piece.count) != piece.buckets) {
                OrderOf(piece, rest);
                Follow(piece, rest);
            } else {
                TurnOver(piece);
            }
        }
        settled.Append(GroupOf(order));
        slots.push_back({p, -1});
    }
    return settled;
}

} // namespace

void TopoRecon3D::SplitFacesByConnectivity()
{
    // Each turn keeps the facets connected to the face's first one and leaves the rest for
    // a later turn: the turns are those of the kink pass with every shared segment a hinge.
    FloodTurns turns(faces);
    turns.EnterEach(faces, [&](int g, const Group& face) {
        WalkGroup(face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
            const int index = turns.IndexOf(facet);
            for (const int segment : FacetSegments(facet))
                for (const int other : segment_facets.Get(segment)) {
                    const int otherIndex = turns.IndexOf(other);
                    if (index < otherIndex && turns.InFace(otherIndex, g))
                        turns.AddHinge(g, index, otherIndex, false);
                }
        });
    });
    faces = turns.Run(faces, [](const Group&) { return false; });
    face_split_work = turns.Work();
}

void TopoRecon3D::SplitFacesByKinkAngle()
{
    IdTable<int> useCount;
    useCount.Expect(segment_nodes.Count());
    for (const auto& face : faces)
        WalkGroup(*face, [this](int facet) { PrefetchFacet(facet); }, [&](int facet, int) {
            for (const int segment : FacetSegments(facet))
                ++useCount.FindOrAdd(segment);
        });
    const double veryCos = AngleCos(kink_angle + 10.0);

    // A hinge's bend depends on its segment and two facets only, and it stays a hinge of a
    // piece while both facets are in it: each is measured once, on the face at the start.
    FloodTurns turns(faces);
    turns.EnterEach(faces, [&](int g, const Group& face) {
        const IdLists segments = GroupSegmentTable(face);
        bool closed = true;
        for (const int segment : segments.Ids())
            closed = closed && segments.Get(segment).Count() != 1;
        turns.SetClosed(g, closed);
        // The hinges are measured in the order of their smaller facet id, so that the
        // facets and nodes asked follow the numbering of the surface, where the face's hash
        // order (in which the segments were met and numbered) scatters them.
        std::vector<Hinged> hinges;
        for (const int segment : segments.Ids()) {
            const List<int>& facets = segments.Get(segment);
            if (facets.Count() == 2 && useCount.Get(segment) == 2 && !BothNodesFixed(segment))
                hinges.push_back({std::min(facets[0], facets[1]), segment, facets[0], facets[1]});
        }
        SortByLowerFacet(hinges);
        // The facets' node lists sit in the node table's entries, made in the input's hash
        // order: they are asked for a few hinges ahead.
        constexpr std::size_t kAhead = 8;
        const std::size_t askedUpTo = face.Count() < kWalkAheadFrom ? 0 : hinges.size();
        for (std::size_t k = 0; k < hinges.size(); ++k) {
            if (k + kAhead < askedUpTo)
                for (const int facet : {hinges[k + kAhead].first, hinges[k + kAhead].second}) {
                    const char* nodes = reinterpret_cast<const char*>(&FacetNodes(facet));
                    PrefetchLine(nodes);
                    PrefetchLine(nodes + 32);
                }
            const Hinged& h = hinges[k];
            const Hinge hinge = SegmentHinge(h.segment, h.first, h.second);
            const double bend = hinge.u1.Dot(hinge.u2);
            if (bend < -veryCos || bend < -kink_cos)
                turns.AddHinge(g, turns.IndexOf(h.first), turns.IndexOf(h.second), bend < -veryCos);
        }
    });
    faces = turns.Run(faces, [this](const Group& group) {
        for (const auto& entry : GroupSegmentCounts(group))
            if (entry.value == 1)
                return false;
        return true;
    });
    face_split_work += turns.Work();
}

void TopoRecon3D::SplitPlanarClusters()
{
    const int startCount = faces.Count();
    for (int g = 0; g < startCount; ++g) {
        const Dict<int, List<int>> segments = GroupSegmentMap(*faces[g]);
        Dict<int, int> assigned;
        for (const auto& entry : *faces[g])
            assigned.Set(entry.key, 0);
        Dict<int, Pair<int, int>> coplanar;
        for (const auto& entry : segments) {
            if (entry.value.Count() != 2)
                continue;
            const Hinge hinge = SegmentHinge(entry.key, entry.value);
            if (hinge.u1.Dot(hinge.u2) < -planar_cos)
                coplanar.Set(entry.key, Pair<int, int>{entry.value[0], entry.value[1]});
        }

        Dict<int, Group> clusters;
        Dict<int, int> clusterOf; // a facet lies in one cluster at most
        int nextCluster = 0;
        auto join = [&](int cluster, int facet) {
            clusters.Get(cluster).Set(facet, 1);
            clusterOf.Set(facet, cluster);
            assigned.Set(facet, 1);
        };
        for (const auto& entry : coplanar) {
            const int f1 = entry.value.first;
            const int f2 = entry.value.second;
            const int* c1 = clusterOf.Find(f1);
            const int* c2 = clusterOf.Find(f2);
            if (!c1 && !c2) {
                clusters.Set(nextCluster, Group());
                join(nextCluster, f1);
                join(nextCluster, f2);
                ++nextCluster;
            } else if (c1 && !c2) {
                join(*c1, f2);
            } else if (!c1 && c2) {
                join(*c2, f1);
            } else if (*c1 != *c2) {
                const int keep = *c1;
                const int gone = *c2;
                for (const auto& member : clusters.Get(gone))
                    join(keep, member.key);
                clusters.Remove(gone);
            }
        }
        if (clusters.Count() == 0)
            continue;

        List<int> small;
        for (const auto& entry : clusters)
            if (entry.value.Count() < min_planar_facets)
                small.Append(entry.key);
        for (const int cluster : small) {
            for (const auto& member : clusters.Get(cluster))
                assigned.Set(member.key, 0);
            clusters.Remove(cluster);
        }
        bool anyUnassigned = false;
        for (const auto& entry : assigned)
            anyUnassigned = anyUnassigned || entry.value == 0;
        bool first = true;
        for (const auto& entry : clusters) {
            if (first && !anyUnassigned) {
                first = false;
                continue;
            }
            first = false;
            Group& added = AppendGroup(faces);
            Group& face = *faces[g];
            for (const auto& member : entry.value) {
                added.Set(member.key, face.Get(member.key));
                face.Remove(member.key);
            }
        }
    }
}

void TopoRecon3D::SplitFacesAtFolds()
{
    const int startCount = faces.Count();
    for (int g = 0; g < startCount; ++g) {
        const Group& face = *faces[g];
        if (face.Count() == 0)
            continue;
        const Dict<int, List<int>> segments = GroupSegmentMap(face);
        Dict<int, int> connecting;
        int foldSign = 0;
        for (const auto& entry : segments) {
            if (entry.value.Count() != 2)
                continue;
            const Hinge hinge = SegmentHinge(entry.key, entry.value);
            const Trivex m1 = hinge.u1.Cross(hinge.t1).Normalized();
            const double fold = SignedHalfAngleCos(Trivex{1.0, 0.0, 0.0},
                                                   Trivex{hinge.u1.Dot(hinge.u2), m1.Dot(hinge.u2), 0.0});
            if (std::abs(fold) < 1.0) {
                connecting.Set(entry.key, 1);
                continue;
            }
            // Facets folded exactly onto each other: only folds of the first one's sense
            // connect.
            const int sign = fold < 0.0 ? -1 : 1;
            if (foldSign == 0)
                foldSign = sign;
            if (sign == foldSign)
                connecting.Set(entry.key, 1);
        }
        const IdTable<int> reached = Flood(face, [&](int facet, auto push) {
            for (const int segment : FacetSegments(facet)) {
                if (!connecting.Contains(segment))
                    continue;
                for (const int other : segments.Get(segment))
                    if (other != facet)
                        push(other);
            }
        });
        if (!SplitGroup(faces, g, [&](int facet) { return reached.Contains(facet); }))
            SplitClosedFace(g);
    }
}

void TopoRecon3D::OrientFaces()
{
    for (const auto& face : faces) {
        if (face->Count() == 0)
            continue;
        const Pair<int, int> pair = facet_regions.Get(FirstMember(*face));
        for (auto entry : *face) {
            Pair<int, int>& own = facet_regions.Get(entry.key);
            if (own.first == pair.first)
                continue;
            facet_nodes.Get(entry.key).Reverse();
            facet_segments.Remove(entry.key);
            entry.value = (entry.value + 1) % 2;
            own = pair;
        }
    }
}

} // namespace ZTools
