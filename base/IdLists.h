#pragma once
#include "base/IdSlots.h"
#include "base/List.h"

namespace ZTools {

/// Lists of ints by int id, for tables that are built by appending and then only
/// asked by id: the lists sit in an IdTable, so a look-up is an array index where
/// a Dict walks a chain of scattered nodes. The ids are kept in the order their
/// lists were started, for walks whose order must be the same from run to run
/// without being a Dict's.
class IdLists {
public:
    /// Appends the value to the id's list, starting the list when the id is new.
    void Append(int id, int value) { ListOf(id).Append(value); }
    /// Appends the value unless the id's list holds it already.
    void AppendUnique(int id, int value) { ListOf(id).AppendUnique(value); }
    /// The list of an id that has one; throws LookupError otherwise.
    const List<int>& Get(int id, const SourceLocation& where = SourceLocation::current()) const
    {
        return lists_.Get(id, where);
    }
    /// The list of an id, or null when it has none.
    const List<int>* Find(int id) const { return lists_.Find(id); }
    /// Tells the table that about `count` ids are coming (IdTable::Expect).
    void Expect(int count) { lists_.Expect(count); }
    /// Asks for the memory of the id's list ahead of a look-up (IdTable::Prefetch).
    void Prefetch(int id) const { lists_.Prefetch(id); }
    /// The ids in the order their lists were started.
    const List<int>& Ids() const { return ids_; }

private:
    List<int>& ListOf(int id)
    {
        if (List<int>* list = lists_.Find(id))
            return *list;
        ids_.Append(id);
        return lists_.FindOrAdd(id);
    }

    IdTable<List<int>> lists_;
    List<int> ids_;
};

} // namespace ZTools
