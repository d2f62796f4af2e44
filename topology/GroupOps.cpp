#include "topology/GroupOps.h"

#include <algorithm>
#include <cstdint>

namespace ZTools::GroupOps {

namespace {

/// Member -> ascending indices of the groups holding it.
Dict<int, List<int>> MemberGroups(const GroupList& groups)
{
    Dict<int, List<int>> index;
    for (int g = 0; g < groups.Count(); ++g)
        for (const auto& entry : *groups[g]) {
            if (List<int>* list = index.Find(entry.key))
                list->Append(g);
            else
                index.Set(entry.key, List<int>{g});
        }
    return index;
}

} // namespace

void RemoveDuplicateGroups(GroupList& groups, bool allLater)
{
    // Walking the surviving groups in their original order and removing only later ones
    // gives the same result as removing from the list while walking it.
    const Dict<int, List<int>> index = MemberGroups(groups);
    List<bool> alive;
    for (int g = 0; g < groups.Count(); ++g)
        alive.Append(true);
    for (int i = 0; i < groups.Count(); ++i) {
        if (!alive[i] || groups[i]->Count() == 0)
            continue;
        for (const int j : index.Get(FirstMember(*groups[i]))) {
            if (j <= i || !alive[j])
                continue;
            alive[j] = false;
            if (!allLater)
                break;
        }
    }
    GroupList kept;
    for (int g = 0; g < groups.Count(); ++g)
        if (alive[g])
            kept.Append(std::move(groups[g]));
    groups = std::move(kept);
}

namespace {

/// Below this many members a group's turns copy its rest, as the table the turn appends:
/// the copies cost less than following the rest.
constexpr int kFollowRestFrom = 64;

/// Splits a group as SplitGroupsByMemberSet does, on its own: appends the group and then
/// its pieces, in order, to `pieces`. Adds the members handled to `work`.
void SplitByClass(std::unique_ptr<Group> group, const IdTable<int>& classOf, GroupList& pieces, long long& work)
{
    if (group->Count() < kFollowRestFrom) {
        pieces.Append(std::move(group));
        for (int k = pieces.Count() - 1; k < pieces.Count(); ++k) {
            const int first = classOf.Get(FirstMember(*pieces[k]));
            work += pieces[k]->Count();
            SplitGroup(pieces, k, [&](int member) { return classOf.Get(member) == first; });
        }
        return;
    }
    // Each turn keeps the members of the first one's class and leaves the rest for a later
    // turn: the flood turns, with the members of a class linked in a chain.
    GroupList own;
    own.Append(std::move(group));
    FloodTurns turns(own);
    IdTable<int> lastOfClass;
    turns.EnterEach(own, [&](int g, const Group& members) {
        for (const auto& entry : members) {
            const int index = turns.IndexOf(entry.key);
            int& last = lastOfClass.FindOrAdd(classOf.Get(entry.key));
            if (last > 0)
                turns.AddHinge(g, last - 1, index, false);
            last = index + 1;
        }
    });
    for (auto& piece : turns.Run(own, [](const Group&) { return false; }))
        pieces.Append(std::move(piece));
    work += turns.Work();
}

} // namespace

long long SplitGroupsByMemberSet(GroupList& groups)
{
    // Members holding the same groups share a class: the classes are refined group by
    // group, each group moving its members of a class into a new one.
    IdTable<int> classOf;
    std::vector<int> refinedIn{-1}; ///< class -> the last group that refined it
    std::vector<int> refinedTo{0};  ///< class -> the class its members in that group went to
    for (int g = 0; g < groups.Count(); ++g)
        for (const auto& entry : *groups[g]) {
            int& member = classOf.FindOrAdd(entry.key);
            const std::size_t from = static_cast<std::size_t>(member);
            if (refinedIn[from] != g) {
                refinedIn[from] = g;
                refinedTo[from] = static_cast<int>(refinedIn.size());
                refinedIn.push_back(-1);
                refinedTo.push_back(0);
            }
            member = refinedTo[from];
        }
    // A group's pieces depend on its members alone, so each group splits on its own; its
    // pieces run from start[g] to start[g + 1].
    long long work = 0;
    const int count = groups.Count();
    GroupList pieces;
    std::vector<int> start(static_cast<std::size_t>(count) + 1, 0);
    for (int g = 0; g < count; ++g) {
        start[static_cast<std::size_t>(g)] = pieces.Count();
        if (groups[g]->Count() == 0)
            pieces.Append(std::move(groups[g]));
        else
            SplitByClass(std::move(groups[g]), classOf, pieces, work);
    }
    start[static_cast<std::size_t>(count)] = pieces.Count();
    // The pieces go where the turns over the whole list put them: the turn of a group that
    // splits appends its rest, whose turn, when it comes, appends the rest after the next
    // piece.
    std::vector<int> ownerOf;
    std::vector<int> next(start.begin(), start.end() - 1);
    for (int g = 0; g < count; ++g) {
        const std::size_t at = static_cast<std::size_t>(g);
        groups[g] = std::move(pieces[next[at]++]);
        if (next[at] < start[at + 1])
            ownerOf.push_back(g);
    }
    for (std::size_t slot = 0; slot < ownerOf.size(); ++slot) {
        const std::size_t at = static_cast<std::size_t>(ownerOf[slot]);
        groups.Append(std::move(pieces[next[at]++]));
        if (next[at] < start[at + 1])
            ownerOf.push_back(ownerOf[slot]);
    }
    return work;
}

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

namespace {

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

} // namespace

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

GroupOps::GroupList FloodTurns::Run(GroupOps::GroupList& faces, const std::function<bool(const Group&)>& closed)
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


GroupList CopyGroups(const GroupList& groups)
{
    GroupList copy;
    for (const auto& group : groups)
        copy.Append(std::make_unique<Group>(*group));
    return copy;
}

} // namespace ZTools::GroupOps
