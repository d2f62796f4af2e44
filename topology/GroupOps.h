#pragma once
#include "base/Dict.h"
#include "base/IdSlots.h"
#include "base/List.h"

#include <functional>
#include <memory>
#include <vector>

// Operations on lists of groups (dictionaries of member id -> value) shared by the
// reconstruction passes.
namespace ZTools::GroupOps {

using Group = Dict<int, int>;
using GroupList = List<std::unique_ptr<Group>>;

/// The first member of a non-empty group in its iteration order.
inline int FirstMember(const Group& group) { return (*group.begin()).key; }

/// Appends a new empty group.
inline Group& AppendGroup(GroupList& groups)
{
    groups.Append(std::make_unique<Group>());
    return *groups[-1];
}

/// Removes group `index`; later groups move up one place.
inline void RemoveGroupAt(GroupList& groups, int index)
{
    groups[index].reset();
    groups.RemoveAt(index);
}

/// From this many members on, a group and the tables its walks ask no longer fit the
/// caches: only then do the walks ask for what lies ahead, which costs time on a small one.
constexpr int kWalkAheadFrom = 4096;

/// Calls visit(member, value) for every member in the group's order; on a large group
/// ahead(member) as well, a few buckets earlier, while the chains ahead are asked for
/// (Dict::WalkAhead). Neither call may add or remove members of the group.
template <class Ahead, class Visit>
void WalkGroup(const Group& group, Ahead ahead, Visit visit)
{
    if (group.Count() < kWalkAheadFrom) {
        for (const auto& entry : group)
            visit(entry.key, entry.value);
        return;
    }
    group.WalkAhead([&](int member, int) { ahead(member); }, visit);
}

/// Moves every member of group g that `stays` rejects, with its value and in g's order,
/// into a new group appended to the list; nothing is appended when every member stays.
/// True when members moved.
template <class Stays>
bool SplitGroup(GroupList& groups, int g, Stays stays)
{
    List<int> moving;
    WalkGroup(*groups[g], [](int) {}, [&](int member, int) {
        if (!stays(member))
            moving.Append(member);
    });
    if (moving.Count() == 0)
        return false;
    Group& added = AppendGroup(groups);
    Group& source = *groups[g];
    for (const int member : moving) {
        added.Set(member, source.Get(member));
        source.Remove(member);
    }
    return true;
}

/// Members reached from the group's first member: a traversal with an explicit stack in
/// which `neighbours(member, push)` calls push(id) for every neighbour of a member. The
/// result is only asked by id, so it is an array by id rather than a Dict: on a group of
/// 10^5 members every step asks it several times.
template <class Neighbours>
IdTable<int> Flood(const Group& group, Neighbours neighbours)
{
    IdTable<int> visited;
    // The walk starts wherever the hash order put the first member, often high in the ids.
    visited.Expect(group.Count());
    List<int> stack{FirstMember(group)};
    // Every member is expanded once, so the stack receives a bounded number of pushes.
    while (stack.Count() > 0) {
        const int member = stack[-1];
        stack.RemoveLast();
        if (!visited.Set(member, 1))
            continue;
        neighbours(member, [&](int next) {
            if (!visited.Contains(next))
                stack.Append(next);
        });
    }
    return visited;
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

/// The facets of the faces a flood pass splits (by region pair, connectivity or kink
/// angle; the members of groups split by member set alike), and its turns. Each turn
/// keeps the facets reached from its face's first one across hinges (a pass that keeps a
/// class links the class's facets in a chain) and moves the rest, in the face's order,
/// into a fresh table appended to the list of faces, whose turn comes later. The rest (a
/// piece) is followed here instead of copied. A fresh table of m entries has the fewest
/// buckets (4, 16, ...) above m / 3 and grew after its 12th, 48th, ... entry; filled
/// bucket by bucket, each of its chains holds the entries with an even number of growths
/// after them, newest first, then those with an odd number, oldest first (see
/// Dict::AddAll). So while the bucket count stays, a turn turns every chain round or
/// leaves it, by where it lies against the growth points, but for the few chains across
/// one: the turning is kept as a parity per bucket in sums over bucket ranges, and a turn
/// costs its kept facets and a few logarithmic steps. Facets go by a dense index.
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
    GroupOps::GroupList Run(GroupOps::GroupList& faces, const std::function<bool(const Group&)>& closed);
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

/// For each group in order, the later groups that contain its first member are removed:
/// all of them, or only the first when `allLater` is off. Members are indexed to their
/// groups, so the pass stays linear in the number of members.
void RemoveDuplicateGroups(GroupList& groups, bool allLater);

/// Splits every group (groups appended meanwhile included) so that its members are those
/// whose member set (the ascending indices of the groups holding the member when the pass
/// starts) equals that of the group's first member. Returns the members handled (reached,
/// kept, ordered), which stays within a few times the members however many groups result.
long long SplitGroupsByMemberSet(GroupList& groups);

/// A deep copy of the groups.
GroupList CopyGroups(const GroupList& groups);

} // namespace ZTools::GroupOps
