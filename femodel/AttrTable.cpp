/*
 * Stores attributes of mixed types under names, each as a heap value that the table owns and that
 * carries a type code. The setters wrap a copy of their argument and pass it to Set, and the typed
 * getters go through Typed, which checks the code before the cast. Copying clones value by value,
 * because the owning pointers cannot be copied.
 */
#include "femodel/AttrTable.h"

#include "base/ExceptBase.h"

namespace ZTools {
namespace Fem {

AttrTable::AttrTable(const AttrTable& other) : Dict()
{
    CloneAll(other);
}

AttrTable& AttrTable::operator=(const AttrTable& other)
{
    // Clearing first would destroy the very values to be cloned if a table were assigned to
    // itself.
    if (this != &other) {
        Clear();
        CloneAll(other);
    }
    return *this;
}

void AttrTable::CloneAll(const AttrTable& source)
{
    // Most tables (one per element of a deck) hold an entry or two, each in
    // a bucket of its own: their layout is what the Sets would make, and is
    // copied without hashing every name again.
    if (source.SetsKeepLayout()) {
        Dict::CopyFrom(source, [](const std::unique_ptr<Value>& value) { return value->Clone(); });
        return;
    }
    CopyFrom(source);
}

bool AttrTable::Set(const String& name, std::unique_ptr<Value> value)
{
    // The qualified name reaches the base class; a plain Set would call this method again without
    // end. The value must not be null, since cloning and Typed dereference it unchecked.
    return Dict::Set(name, std::move(value));
}

void AttrTable::CopyFrom(const AttrTable& source)
{
    // Without this check the loop would replace entries of the table it is walking.
    if (this == &source)
        return;
    for (auto entry : source)
        Set(entry.key, entry.value->Clone());
}

void AttrTable::Remove(const String& name)
{
    // The table's pool keeps the removed entry for reuse: destroy the value now.
    if (std::unique_ptr<Value>* slot = Find(name))
        slot->reset();
    Dict::Remove(name);
}

Value& AttrTable::Typed(const String& name, int typeCode) const
{
    const std::unique_ptr<Value>* slot = Find(name);
    if (!slot)
        throw LookupError(String::FormatUnbounded("attribute \"%s\" is not present", name.CStr()));
    // Types must match exactly, with no conversion: GetFloat on a value stored by SetInt finds
    // code 0 where it wants 1 and throws.
    if ((*slot)->type != typeCode)
        throw LookupError(String::FormatUnbounded("attribute \"%s\" has type %d, not %d", name.CStr(),
                                                  (*slot)->type, typeCode));
    return **slot;
}

void AttrTable::SetInt(const String& name, int value)
{
    // As in the other setters, a new value object replaces the old one whatever its type, so a
    // reference obtained earlier from a getter for this name no longer holds.
    Set(name, std::make_unique<ValueInt>(value));
}

void AttrTable::SetFloat(const String& name, double value)
{
    Set(name, std::make_unique<ValueFloat>(value));
}

void AttrTable::SetString(const String& name, const String& value)
{
    Set(name, std::make_unique<ValueString>(value));
}

void AttrTable::SetIntList(const String& name, const List<int>& value)
{
    Set(name, std::make_unique<ValueIntList>(value));
}

void AttrTable::SetFloatList(const String& name, const List<double>& value)
{
    Set(name, std::make_unique<ValueFloatList>(value));
}

void AttrTable::SetDict(const String& name, const AttrTable& value)
{
    // The clone is complete before Set changes anything, so a table can even store a copy of
    // itself.
    Set(name, std::make_unique<ValueDict>(value));
}

void AttrTable::SetIntMap(const String& name, const Dict<int, int>& value)
{
    Set(name, std::make_unique<ValueIntMap>(value));
}

void AttrTable::SetIFPairList(const String& name, const List<IFPair>& value)
{
    Set(name, std::make_unique<ValueIFPairList>(value));
}

void AttrTable::SetIVPairList(const String& name, const List<IVPair>& value)
{
    Set(name, std::make_unique<ValueIVPairList>(value));
}

void AttrTable::SetStringList(const String& name, const List<String>& value)
{
    Set(name, std::make_unique<ValueStringList>(value));
}

void AttrTable::SetTrivex(const String& name, const Trivex& value)
{
    Set(name, std::make_unique<ValueTrivex>(value));
}

void AttrTable::SetTrivexList(const String& name, const List<Trivex>& value)
{
    Set(name, std::make_unique<ValueTrivexList>(value));
}

void AttrTable::SetColTensor(const String& name, const ColTensor& value)
{
    Set(name, std::make_unique<ValueColTensor>(value));
}

} // namespace Fem
} // namespace ZTools
