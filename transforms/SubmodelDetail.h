#pragma once
// Lookups shared by the submodel cut and merge: records by name, and typed
// attributes that may be absent or of another type (then treated as absent).
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"

#include <cstdint>

namespace ZTools {
namespace SubmodelDetail {

/// The id a name maps to, or -1.
inline int NamedId(const Dict<String, int>& names, const String& name)
{
    const int* id = names.Find(name);
    return id ? *id : -1;
}

/// The record a name maps to, or null.
template <class Record>
const Record* Named(const Dict<int, Record>& table, const Dict<String, int>& names, const String& name)
{
    const int* id = names.Find(name);
    return id ? table.Find(*id) : nullptr;
}

template <class Record>
Record* Named(Dict<int, Record>& table, const Dict<String, int>& names, const String& name)
{
    const int* id = names.Find(name);
    return id ? table.Find(*id) : nullptr;
}

/// The value of the attribute when present with that class, else null.
template <class V>
const typename V::Payload* Attr(const FemModel::AttrTable* attrs, const char* name)
{
    if (!attrs)
        return nullptr;
    const std::unique_ptr<FemModel::Value>* slot = attrs->Find(name);
    if (!slot || !*slot || (*slot)->type != V::TypeCode)
        return nullptr;
    return &static_cast<const V&>(**slot).value;
}

inline bool HasAttr(const FemModel::AttrTable* attrs, const char* name) { return attrs && attrs->Has(name); }

/// The name of a set, or empty when the table lacks the id.
inline String SetName(const Dict<int, FemModel::Set>& table, int id)
{
    const FemModel::Set* set = table.Find(id);
    return set ? set->name : String();
}

/// Calls visit({member, value}) for the members of a set with their values
/// (-1 where the form has none), in the set's walk order.
template <class Visit>
void ForEachEntry(const FemModel::Set& set, Visit&& visit)
{
    using Flag = FemModel::Set::Flag;
    if ((set.flags & (Flag::Ordered | Flag::Compressed | Flag::Nested | Flag::WholeModel)) == 0) {
        // A plain set keeps its members in its table alone: a walk of it is a
        // walk of the table, read straight, without a copy of its members.
        for (const auto entry : set.members)
            visit(Pair<int, int> {entry.key, entry.value});
        return;
    }
    FemModel::SetIter iter = set.Begin();
    for (iter.First(); iter.More(); iter.Advance())
        visit(Pair<int, int> {iter.Current(), iter.CurrentValue()});
}

/// The members of a set with their values, as ForEachEntry gives them.
inline List<Pair<int, int>> SetEntries(const FemModel::Set& set)
{
    List<Pair<int, int>> entries;
    ForEachEntry(set, [&entries](const Pair<int, int>& entry) { entries.Append(entry); });
    return entries;
}

/// The flags a copied set starts with: its storage form (ranges, sub-sets)
/// is rebuilt member by member.
inline std::uint32_t CopiedSetFlags(const FemModel::Set& source)
{
    return source.flags & ~static_cast<std::uint32_t>(FemModel::Set::Compressed | FemModel::Set::Nested);
}

/// The next id above the largest key of the table (1 for an empty table).
template <class Record>
int NextIdAbove(const Dict<int, Record>& table)
{
    int largest = 0;
    for (const auto entry : table)
        largest = entry.key > largest ? entry.key : largest;
    return largest + 1;
}

} // namespace SubmodelDetail
} // namespace ZTools
