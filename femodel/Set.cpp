/*
 * Stores, changes and walks the members of a set in whichever form its flag bits select. Layout
 * picks the form and most methods switch on it, so changing a form bit changes how list and
 * members are read. Visit is the shared walk behind GetData, MergeInto and CollectElemNodes, while
 * SetIter steps through the same storage one member at a time. The AddMember and AddMembers calls
 * run ExpandForAdd first, and walks into sub-sets carry a depth that SubSet checks against
 * circles.
 */
#include "femodel/Set.h"

#include "base/ExceptBase.h"
#include "base/IdBits.h"
#include "femodel/FemModel.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

namespace ZTools {
namespace Fem {

namespace {

/// Calls emit(v) for every member of the range triples in `list`, in order.
/// The count is computed in 64 bits so that a range ending near the int limit
/// cannot overflow.
template <class Emit>
void ExpandTriples(const List<int>& triples, Emit&& emit)
{
    // An incomplete triple at the tail is ignored. The triple (1, 10, 4) emits 1, 5 and 9.
    for (int t = 0; t + 2 < triples.Count(); t += 3) {
        const std::int64_t start = triples[t], end = triples[t + 1], step = triples[t + 2];
        // A step of 0 would keep the loop below from ending, and a negative one would move away
        // from end.
        if (step <= 0)
            continue;
        for (std::int64_t v = start; v <= end; v += step)
            emit(static_cast<int>(v));
    }
}

template <class Table, class Emit>
void EmitKeys(const Table& table, Emit&& emit)
{
    for (auto entry : table)
        emit(entry.key);
}

// Fills an empty table with the ids, each with the value -1, as Set of each
// in turn would: a repeated id keeps the place of its first occurrence. The
// ids go in with one AddAll, so that a large set neither grows step by step
// nor walks a chain per id (each a cache miss). False, with nothing done,
// when the ids spread too wide for a bit per id over their range.
bool FillEmptyTable(Dict<int, int>& table, const List<int>& ids)
{
    IdBits seen;
    // An empty list counts as done even when Cover declines it, since the caller then has nothing
    // left to add.
    if (!seen.Cover(ids.begin(), ids.end(), [](int id) { return id; }))
        return ids.Count() == 0;
    std::vector<Pair<int, int>> entries;
    entries.reserve(static_cast<std::size_t>(ids.Count()));
    for (const int id : ids) {
        if (!seen.TestAndSet(id))
            entries.push_back({id, -1});
    }
    table.AddAll(entries.data(), static_cast<int>(entries.size()));
    return true;
}

} // namespace

// WholeModel has no form of its own here, so methods that treat such a set apart test IsWholeModel
// before they switch on the result.
Set::Form Set::Layout() const
{
    if (flags & Ordered)
        return Form::Ordered;
    if (flags & Compressed)
        return Form::Compressed;
    if (flags & Nested)
        return Form::Nested;
    return Form::Plain;
}

bool Set::IsWholeModel() const
{
    // The WholeModel bit needs a node or element kind beside it; a set that is just a surface set
    // is read from its own storage even with the bit on.
    return (flags & WholeModel) && (flags & (NodeSetKind | ElemSetKind));
}

// Returns a pointer into the owner's table, so a change made through it changes the sub-set for
// every set that lists it. The caller passes its own depth plus one: with 3 sets in the table,
// depths 1 to 3 pass and depth 4 throws, which ends a recursion that would otherwise run in a
// circle.
Set* Set::SubSet(int index, int depth) const
{
    if (!owner)
        throw LookupError(String::FormatUnbounded("set \"%s\" belongs to no model", name.CStr()));
    // The kind of this set picks the table, node sets being the fallback, so a sub-set id is
    // looked up among sets of the parent's kind.
    Dict<int, Set>& table =
        (flags & ElemSetKind) ? owner->elemSets : (flags & SurfSetKind) ? owner->surfSets : owner->nodeSets;
    // Without a circle the nesting cannot be deeper than the table has sets.
    if (depth > table.Count())
        throw LookupError(String::FormatUnbounded("nested set \"%s\" contains itself", name.CStr()));
    const int subSetId = list[index];
    // A sub-set removed from the model since it was listed is passed over.
    return table.Find(subSetId);
}

template <class Visitor>
void Set::Visit(Visitor&& visit, int depth) const
{
    // This test precedes the form switch, so the set's own list and members are not read for a
    // whole-model set. Their ids come from the owner's tables with the value -1.
    if (IsWholeModel()) {
        if (!owner)
            throw LookupError(String::FormatUnbounded("set \"%s\" belongs to no model", name.CStr()));
        const auto emit = [&visit](int memberId) { visit(memberId, -1); };
        if (flags & ElemSetKind)
            EmitKeys(owner->elems, emit);
        else
            EmitKeys(owner->nodes, emit);
        return;
    }
    switch (Layout()) {
    case Form::Ordered:
        for (int member : list)
            visit(member, -1);
        return;
    case Form::Compressed:
        ExpandTriples(list, [&visit](int member) { visit(member, -1); });
        return;
    case Form::Nested:
    case Form::Plain:
        // Own members come before those of the sub-sets. Duplicates are not filtered: an id held
        // here and in two sub-sets is visited three times, and a visitor that stores values keeps
        // the last one.
        for (auto entry : members)
            visit(entry.key, entry.value);
        if (Layout() == Form::Nested) {
            // The same visitor object is handed down as an lvalue, so whatever it collects runs on
            // through the nesting.
            for (int i = 0; i < list.Count(); ++i)
                if (const Set* subSet = SubSet(i, depth + 1))
                    subSet->Visit(visit, depth + 1);
        }
        return;
    }
}

void Set::ExpandForAdd()
{
    const Form form = Layout();
    if (form != Form::Compressed && form != Form::Nested)
        return;
    // The members are gathered in a separate table because the walk reads members and list;
    // filling members directly would change the table being walked.
    Dict<int, int> all;
    GetData(all, true);
    members = std::move(all);
    // The sub-sets themselves stay as they were. Their members are copied here, so later changes
    // to a sub-set no longer reach this set.
    list.Clear();
    // The bits must go together with the list: with one left on, Layout would still have the
    // emptied list read and the new members missed.
    flags &= ~static_cast<std::uint32_t>(Compressed | Nested);
}

void Set::AddMember(int memberId)
{
    ExpandForAdd();
    // An ordered set accepts an id it already lists. In a plain set a repeated id keeps one entry,
    // and its value goes back to -1.
    if (flags & Ordered)
        list.Append(memberId);
    else
        members.Set(memberId, -1);
}

void Set::AddMember(int memberId, int value)
{
    ExpandForAdd();
    members.Set(memberId, value);
    flags |= WithValues;
}

void Set::AddMembers(const List<int>& ids, bool ordered)
{
    ExpandForAdd();
    if (ordered) {
        list.AppendAll(ids);
        flags |= Ordered;
        return;
    }
    // A false return leaves members untouched, so the loop below can add the whole list from its
    // start.
    if (members.Count() == 0 && FillEmptyTable(members, ids))
        return;
    // On a large set each Set is a cache miss at its bucket: the buckets a
    // few ids on are asked for ahead.
    constexpr int kAhead = 8;
    for (int i = 0; i < ids.Count(); ++i) {
        // The test keeps the look-ahead index inside the list for the last eight ids.
        if (i + kAhead < ids.Count())
            members.Prefetch(ids[i + kAhead]);
        members.Set(ids[i], -1);
    }
}

void Set::AddMembers(const Dict<int, int>& table, bool withValues)
{
    ExpandForAdd();
    for (auto entry : table)
        members.Set(entry.key, withValues ? entry.value : -1);
    if (withValues)
        flags |= WithValues;
    else
        flags &= ~static_cast<std::uint32_t>(WithValues);
}

void Set::AddMembers(const Dict<int, int>& table)
{
    ExpandForAdd();
    for (auto entry : table)
        members.Set(entry.key, -1);
}

void Set::AddRange(int start, int end, int step)
{
    // Both conditions are checked before anything changes, so a rejected range leaves the set as
    // it was. The loop below also relies on a positive step to end.
    if (step <= 0 || start > end)
        throw ZTools::ArgumentError(
            String::FormatUnbounded("set \"%s\": bad range %d to %d by %d", name.CStr(), start, end, step).CStr());
    const Form form = Layout();
    const bool empty = form == Form::Plain && members.Count() == 0;
    if (form != Form::Compressed && !empty) {
        // The 64-bit counter lets v pass an end near the largest int without overflow. On a nested
        // set the first AddMember expands it, and the later ones add to the resulting plain set.
        for (std::int64_t v = start; v <= end; v += step)
            AddMember(static_cast<int>(v));
        return;
    }
    if (empty)
        list.Clear(); // triples left behind by RemoveMember are not read any more
    for (int t = 0; t + 2 < list.Count(); t += 3) {
        if (list[t] == start && list[t + 1] == end)
            return;
    }
    list.Append(start);
    list.Append(end);
    list.Append(step);
    // An empty plain set becomes compressed here; from now on Layout has the triples read instead
    // of members.
    flags |= Compressed;
}

void Set::RemoveMember(int memberId)
{
    RemoveAt(memberId, 0);
}

void Set::RemoveAt(int memberId, int depth)
{
    switch (Layout()) {
    case Form::Ordered:
        for (int i = 0; i < list.Count(); ++i) {
            if (list[i] == memberId) {
                // Returning right after the removal leaves later duplicates in place and means the
                // loop need not adjust i for the shifted entries.
                list.RemoveAt(i);
                return;
            }
        }
        return;
    case Form::Compressed:
        // Anything in members was not read while the set was compressed, but would count as a
        // member once the bit is gone, so the table starts empty.
        members.Clear();
        ExpandTriples(list, [this](int member) { members.Set(member, -1); });
        members.Remove(memberId);
        // With the triple (1, 5, 1) and id 3 the set is now plain with 1, 2, 4 and 5. It becomes
        // plain even when the id was not in it.
        flags &= ~static_cast<std::uint32_t>(Compressed);
        return;
    case Form::Plain:
        members.Remove(memberId);
        return;
    case Form::Nested:
        members.Remove(memberId);
        // The removal works on the sub-sets in the owner's table, so other sets that nest them
        // lose the id too, and a compressed sub-set turns plain on the way.
        for (int i = 0; i < list.Count(); ++i)
            if (Set* subSet = SubSet(i, depth + 1))
                subSet->RemoveAt(memberId, depth + 1);
        return;
    }
}

void Set::Clear()
{
    list.Clear();
    members.Clear();
    for (Dict<int, double>& column : distributions)
        column.Clear();
}

void Set::Reset()
{
    // Clear leaves the flags and the emptied columns in place, so both are dropped here. The id,
    // name, attrs and owner are kept.
    Clear();
    distributions = List<Dict<int, double>>();
    flags = 0;
}

bool Set::Contains(int memberId) const
{
    return ContainsAt(memberId, 0);
}

bool Set::ContainsAt(int memberId, int depth) const
{
    switch (Layout()) {
    case Form::Ordered:
        for (int member : list) {
            if (member == memberId)
                return true;
        }
        return false;
    case Form::Compressed:
        for (int t = 0; t + 2 < list.Count(); t += 3) {
            const std::int64_t start = list[t], end = list[t + 1], step = list[t + 2];
            // Membership is worked out without expanding the range: for (1, 10, 4), id 9 gives 8 %
            // 4 = 0 and belongs, id 10 gives 9 % 4 = 1 and does not. The step test comes first
            // because it guards the division, and 64 bits hold the difference of any two ints.
            if (step > 0 && start <= memberId && memberId <= end && (memberId - start) % step == 0)
                return true;
        }
        return false;
    case Form::Plain:
        return members.Contains(memberId);
    case Form::Nested:
        // Own members cost one lookup, so they are tried before the recursion into the sub-sets.
        if (members.Contains(memberId))
            return true;
        for (int i = 0; i < list.Count(); ++i) {
            const Set* subSet = SubSet(i, depth + 1);
            if (subSet && subSet->ContainsAt(memberId, depth + 1))
                return true;
        }
        return false;
    }
    return false;
}

// Follows a single path down the nesting. At each nested level an own member answers at once;
// otherwise the search goes on in the first sub-set, in list order, that contains the id, so that
// sub-set decides the value.
int Set::ValueOf(int memberId) const
{
    // The nested bit is followed first here, whatever other form bits the set has.
    const Set* at = this;
    for (int depth = 0; at->flags & Nested; ++depth) {
        if (const int* value = at->members.Find(memberId))
            return *value;
        const Set* next = nullptr;
        for (int i = 0; i < at->list.Count() && !next; ++i) {
            const Set* subSet = at->SubSet(i, depth + 1);
            if (subSet && subSet->Contains(memberId))
                next = subSet;
        }
        // No sub-set holds the id and this level's own members were already searched, so the
        // lookup after the loop ends in -1 too.
        if (!next)
            break;
        at = next;
    }
    if (at->flags & (Ordered | Compressed))
        return -1;
    const int* value = at->members.Find(memberId);
    return value ? *value : -1;
}

int Set::Size() const
{
    return SizeAt(0);
}

int Set::SizeAt(int depth) const
{
    // Ranges and sub-sets can add up past the largest int: the sum stops there.
    const auto capped = [](std::int64_t size) {
        return static_cast<int>(std::min<std::int64_t>(size, std::numeric_limits<int>::max()));
    };
    switch (Layout()) {
    case Form::Ordered:
        return list.Count();
    case Form::Compressed: {
        std::int64_t size = 0;
        for (int t = 0; t + 2 < list.Count(); t += 3) {
            const std::int64_t start = list[t], end = list[t + 1], step = list[t + 2];
            // The triple (1, 10, 4) counts 9 / 4 + 1 = 3. Without the start test an empty range
            // such as (5, 4, 10) would count as 1, because -1 / 10 truncates to 0. Overlapping
            // triples count their shared ids more than once.
            if (step > 0 && start <= end)
                size += (end - start) / step + 1;
        }
        return capped(size);
    }
    case Form::Plain:
        return members.Count();
    case Form::Nested: {
        // The sub-set sizes are capped ints, and summing them in 64 bits keeps the total from
        // overflowing before it is capped itself.
        std::int64_t size = members.Count();
        for (int i = 0; i < list.Count(); ++i)
            if (const Set* subSet = SubSet(i, depth + 1))
                size += subSet->SizeAt(depth + 1);
        return capped(size);
    }
    }
    return 0;
}

void Set::GetDataCompressed(List<int>& out) const
{
    if (Layout() != Form::Compressed) {
        FemWarning("GetDataCompressed for an uncompressed set");
        return;
    }
    out = list;
}

List<int> Set::SubSetIds() const
{
    return Layout() == Form::Nested ? list : List<int>();
}

List<String> Set::SubSetNames() const
{
    List<String> names;
    if (Layout() != Form::Nested)
        return names;
    // Sub-sets gone from the model are left out, so this list can be shorter than SubSetIds and
    // the two must not be paired by index. Just the direct sub-sets are named, hence the fixed
    // depth of 1.
    for (int i = 0; i < list.Count(); ++i)
        if (const Set* subSet = SubSet(i, 1))
            names.Append(subSet->name);
    return names;
}

// Sorts the ids, then extends a run while they follow one another: members 5, 3, 4, 9, 4 sort to
// 3, 4, 4, 5, 9 and give (3, 5) and (9, 9).
List<UPair<int>> Set::Ranges() const
{
    List<int> ids;
    GetData(ids, true);
    // The ids are compared rather than subtracted, since a difference of two ints can overflow and
    // turn the order round.
    ids.Sort([](int a, int b) { return a < b ? -1 : (a > b ? 1 : 0); });
    List<UPair<int>> runs;
    if (ids.Count() == 0)
        return runs;
    UPair<int> run{ids[0], ids[0]};
    for (int i = 1; i < ids.Count(); ++i) {
        const int memberId = ids[i];
        if (memberId == run.second)
            continue; // an ordered set may list a member twice
        if (static_cast<std::int64_t>(memberId) != static_cast<std::int64_t>(run.second) + 1) {
            runs.Append(run);
            run.first = memberId;
        }
        run.second = memberId;
    }
    // The loop stores a run when the next one begins, so the last is still open here.
    runs.Append(run);
    return runs;
}

void Set::GetData(Dict<int, int>& table, bool clearFirst) const
{
    if (clearFirst)
        table.Clear();
    Visit([&table](int memberId, int value) { table.Set(memberId, value); }, 0);
}

void Set::GetData(List<int>& ids, bool clearFirst) const
{
    if (clearFirst)
        ids.Clear();
    // The whole-model test comes first because Visit also lets it win over the nested bit.
    if (!IsWholeModel() && Layout() == Form::Nested) {
        // Own and sub-set members once each, in the order of a table filled own members first.
        Dict<int, int> unique;
        GetData(unique, false);
        EmitKeys(unique, [&ids](int memberId) { ids.Append(memberId); });
        return;
    }
    // Nothing is filtered on this path: an id covered by two triples of a compressed set is
    // appended twice.
    Visit([&ids](int memberId, int) { ids.Append(memberId); }, 0);
}

// Writes id just when it returns true, so a caller's value survives an empty set.
bool Set::FirstMember(int& id) const
{
    if (!IsWholeModel()) {
        switch (Layout()) {
        case Form::Ordered:
            if (list.Count() == 0)
                return false;
            id = list[0];
            return true;
        case Form::Plain:
            for (const auto entry : members) {
                id = entry.key;
                return true;
            }
            return false;
        case Form::Compressed:
        // The first triple may hold no member and a nested set's first member may lie in a
        // sub-set, so these forms go through GetData below.
        case Form::Nested:
            break;
        }
    }
    List<int> ids;
    GetData(ids, true);
    if (ids.Count() == 0)
        return false;
    id = ids[0];
    return true;
}

void Set::MergeInto(Dict<int, int>& table, bool clearFirst) const
{
    if (clearFirst)
        table.Clear();
    Visit(
        [&table](int memberId, int) {
            if (!table.Contains(memberId))
                table.Set(memberId, 0);
        },
        0);
}

Dict<int, int> Set::CollectElemNodes() const
{
    Dict<int, int> nodeIds;
    if (!owner)
        throw LookupError(String::FormatUnbounded("set \"%s\" belongs to no model", name.CStr()));
    const FemModel& model = *owner;
    Visit(
        [&nodeIds, &model](int elemId, int) {
            // Sets may still name elements that were removed from the model.
            const Elem* elem = model.elems.Find(elemId);
            if (!elem)
                return;
            for (int nodeId : elem->nodes) {
                // Zero entries in an element's node list are skipped, so 0 does not become a key
                // of the result.
                if (nodeId != 0)
                    nodeIds.Set(nodeId, 0);
            }
        },
        0);
    return nodeIds;
}

SetIter Set::Begin() const
{
    return BeginAt(0);
}

// The iterator returned is not yet positioned; First has to run before More or Current. The depth
// is kept in it so that sub-set walks started later go on counting from there.
SetIter Set::BeginAt(int depth) const
{
    if (!IsWholeModel())
        return SetIter(*this, SetIter::WalkSet, depth);
    const bool elements = flags & ElemSetKind;
    SetIter iter(*this, elements ? SetIter::WalkElemIds : SetIter::WalkNodeIds, depth);
    Visit([&iter](int memberId, int) { iter.ids.Append(memberId); }, depth);
    // More compares position with end in the modes that walk collected ids; left at 0 it would
    // make the walk empty.
    iter.end = iter.ids.Count();
    return iter;
}

SetIter Set::BeginFlat() const
{
    if (IsWholeModel() || Layout() != Form::Nested)
        return Begin();
    // The flat mode makes the iterator read ids instead of the nesting, and tells CurrentValue to
    // look the values up.
    SetIter iter(*this, SetIter::WalkFlatIds, 0);
    Visit([&iter](int memberId, int) { iter.ids.Append(memberId); }, 0);
    iter.end = iter.ids.Count();
    return iter;
}

SetIter::SetIter(const Set& iterated, int walkMode, int nestingDepth)
    : set(&iterated), cursor(iterated.members.begin()), ordered(&iterated.list), mode(walkMode),
      depth(nestingDepth)
{
}

// The nested iterator is held by a unique_ptr and stays null in the copy, so a copy taken inside a
// sub-set needs First before Current. The ordered pointer refers to the set's list, not to the
// iterator, and stays valid in the copy.
SetIter::SetIter(const SetIter& other)
    : set(other.set), cursor(other.cursor), ordered(other.ordered), position(other.position), end(other.end),
      triple(other.triple), mode(other.mode), ids(other.ids), depth(other.depth)
{
}

void SetIter::First()
{
    position = 0;
    triple = 0;
    // First also restarts a used iterator, so a sub-set iterator from an earlier walk is dropped.
    nested.reset();
    if (mode != WalkSet)
        return;
    switch (set->Layout()) {
    case Set::Form::Ordered:
        return;
    case Set::Form::Compressed:
        EnterTriple(0);
        return;
    case Set::Form::Plain:
        cursor = set->members.begin();
        return;
    case Set::Form::Nested:
        // In a nested walk position tells the stage: -1 while cursor runs over the own members,
        // then the index in list of the current sub-set, and list's count at the end. Without own
        // members the walk starts in a sub-set directly.
        cursor = set->members.begin();
        if (cursor == set->members.end())
            EnterSubSet(0);
        else
            position = -1;
        return;
    }
}

bool SetIter::More() const
{
    if (mode != WalkSet)
        return position < end;
    switch (set->Layout()) {
    case Set::Form::Ordered:
        return position < ordered->Count();
    case Set::Form::Compressed:
        // The triple index, not the position, tells the end: members may be negative.
        return triple < ordered->Count() / 3;
    case Set::Form::Plain:
        return !(cursor == set->members.end());
    case Set::Form::Nested:
        // The own-member stage at -1 lies below the count even when list is empty.
        return position < ordered->Count();
    }
    return false;
}

int SetIter::Current() const
{
    if (mode != WalkSet)
        return ids[position];
    switch (set->Layout()) {
    case Set::Form::Ordered:
        return (*ordered)[position];
    case Set::Form::Compressed:
        // In the compressed form position holds the member id itself, while triple tells which
        // range it comes from.
        return position;
    case Set::Form::Plain:
        return (*cursor).key;
    case Set::Form::Nested:
        return position < 0 ? (*cursor).key : nested->Current();
    }
    return -1;
}

void SetIter::Advance()
{
    if (mode != WalkSet) {
        ++position;
        return;
    }
    switch (set->Layout()) {
    case Set::Form::Ordered:
        ++position;
        return;
    case Set::Form::Compressed: {
        const List<int>& triples = *ordered;
        // The sum is taken in 64 bits since it may pass the largest int. In (1, 10, 4) the walk
        // goes 1, 5, 9; the next value, 13, lies past 10 and leads to the following triple.
        const std::int64_t next = static_cast<std::int64_t>(position) + triples[3 * triple + 2];
        if (next <= triples[3 * triple + 1]) {
            position = static_cast<int>(next);
            return;
        }
        EnterTriple(triple + 1);
        return;
    }
    case Set::Form::Plain:
        ++cursor;
        return;
    case Set::Form::Nested:
        if (position < 0) {
            ++cursor;
            // The switch to the sub-sets happens as soon as the own members run out, so Current
            // does not meet a cursor at the end.
            if (cursor == set->members.end())
                EnterSubSet(0);
            return;
        }
        nested->Advance();
        if (!nested->More())
            EnterSubSet(position + 1);
        return;
    }
}

void SetIter::EnterTriple(int index)
{
    // Triples that hold no member (a step below 1 or a start above the end,
    // which only a damaged set can carry) are passed over.
    const List<int>& triples = *ordered;
    // When no usable triple is left, triple stops at the count of complete triples, which is the
    // value More tests for.
    for (triple = index; 3 * triple + 2 < triples.Count(); ++triple) {
        if (triples[3 * triple + 2] > 0 && triples[3 * triple] <= triples[3 * triple + 1]) {
            position = triples[3 * triple];
            return;
        }
    }
    position = -1;
}

void SetIter::EnterSubSet(int index)
{
    for (; index < ordered->Count(); ++index) {
        const Set* subSet = set->SubSet(index, depth + 1);
        if (!subSet)
            continue;
        // The sub-set gets an iterator of its own, which may hold a further one if it is nested
        // too. The depth grows by one per level, so SubSet throws on a circle here as well.
        nested = std::make_unique<SetIter>(subSet->BeginAt(depth + 1));
        nested->First();
        // Sub-sets without members are passed over, so a walk that stops here has a current
        // member.
        if (nested->More()) {
            position = index;
            return;
        }
    }
    // A position equal to the list's count is what ends a nested walk in More.
    position = ordered->Count();
    nested.reset();
}

} // namespace Fem
} // namespace ZTools
