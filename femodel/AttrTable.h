#pragma once
#include "base/ColTensor.h"
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "femodel/ClonePtr.h"

#include <memory>

namespace ZTools {
namespace Fem {

/// An id with a factor.
using IFPair = Pair<int, double>;
/// An id with a vector.
using IVPair = Pair<int, Trivex>;

/// A named attribute's value: one payload of one of thirteen classes, told
/// apart by the type code.
class Value {
public:
    virtual ~Value() = default;
    /// A new value of the same class with a deep copy of the payload.
    virtual std::unique_ptr<Value> Clone() const = 0;

    /// Type code of the class (0 to 12); see the `TypeCode` of each class.
    int type;

protected:
    explicit Value(int typeCode) : type(typeCode) {}
    Value(const Value&) = default;
    Value& operator=(const Value&) = delete;
};

/// A value class: the payload type and its fixed type code.
template <class T, int Code>
class TypedValue final : public Value {
public:
    using Payload = T;
    static constexpr int TypeCode = Code;

    /// A value holding a copy of the payload.
    explicit TypedValue(const T& payload) : Value(Code), value(payload) {}
    TypedValue(const TypedValue& other) = default;
    std::unique_ptr<Value> Clone() const override { return std::make_unique<TypedValue>(*this); }

    T value;
};

class AttrTable;

using ValueInt = TypedValue<int, 0>;
using ValueFloat = TypedValue<double, 1>;
using ValueString = TypedValue<String, 2>;
using ValueIntList = TypedValue<List<int>, 3>;
using ValueFloatList = TypedValue<List<double>, 4>;
/// Holds its own copy of a table: later changes to the source do not reach it.
using ValueDict = TypedValue<AttrTable, 5>;
using ValueIntMap = TypedValue<Dict<int, int>, 6>;
using ValueIFPairList = TypedValue<List<IFPair>, 7>;
using ValueIVPairList = TypedValue<List<IVPair>, 8>;
using ValueStringList = TypedValue<List<String>, 9>;
using ValueTrivex = TypedValue<Trivex, 10>;
using ValueTrivexList = TypedValue<List<Trivex>, 11>;
using ValueColTensor = TypedValue<ColTensor, 12>;

/// Named, typed attributes: each name (compared byte by byte, so case matters)
/// at most once, each value owned by the table. A C-text name converts to a
/// String key. Copies clone every value.
class AttrTable : public Dict<String, std::unique_ptr<Value>> {
public:
    AttrTable() = default;
    /// An empty table, then copy assignment.
    AttrTable(const AttrTable& other);
    AttrTable(AttrTable&& other) noexcept = default;
    /// Empties the table, then stores a clone of every value of the source in
    /// the source's iteration order.
    AttrTable& operator=(const AttrTable& other);
    AttrTable& operator=(AttrTable&& other) noexcept = default;

    /// Stores the value under the name, taking it over; a value already stored
    /// there is destroyed. True when the name was new.
    bool Set(const String& name, std::unique_ptr<Value> value);
    /// Stores a clone of every value of the source; names present in both end
    /// with the source's value, the others of this table stay.
    void CopyFrom(const AttrTable& source);
    /// Whether the name is present.
    bool Has(const String& name) const { return Contains(name); }
    /// Removes the name and destroys its value; nothing happens when it is absent.
    void Remove(const String& name);

    void SetInt(const String& name, int value);
    void SetFloat(const String& name, double value);
    void SetString(const String& name, const String& value);
    void SetIntList(const String& name, const List<int>& value);
    void SetFloatList(const String& name, const List<double>& value);
    void SetDict(const String& name, const AttrTable& value);
    void SetIntMap(const String& name, const Dict<int, int>& value);
    void SetIFPairList(const String& name, const List<IFPair>& value);
    void SetIVPairList(const String& name, const List<IVPair>& value);
    void SetStringList(const String& name, const List<String>& value);
    void SetTrivex(const String& name, const Trivex& value);
    void SetTrivexList(const String& name, const List<Trivex>& value);
    void SetColTensor(const String& name, const ColTensor& value);

    // Typed getters: the name must be present and hold a value of the getter's
    // class; otherwise they throw LookupError naming the attribute. The list,
    // map and table getters hand out the stored payload for changes in place.

    int GetInt(const String& name) const { return Get<ValueInt>(name); }
    double GetFloat(const String& name) const { return Get<ValueFloat>(name); }
    String GetString(const String& name) const { return Get<ValueString>(name); }
    Trivex GetTrivex(const String& name) const { return Get<ValueTrivex>(name); }
    List<int>& GetIntList(const String& name) { return Get<ValueIntList>(name); }
    List<double>& GetFloatList(const String& name) { return Get<ValueFloatList>(name); }
    List<IFPair>& GetIFPairList(const String& name) { return Get<ValueIFPairList>(name); }
    List<IVPair>& GetIVPairList(const String& name) { return Get<ValueIVPairList>(name); }
    List<String>& GetStringList(const String& name) { return Get<ValueStringList>(name); }
    List<Trivex>& GetTrivexList(const String& name) { return Get<ValueTrivexList>(name); }
    Dict<int, int>& GetIntMap(const String& name) { return Get<ValueIntMap>(name); }
    AttrTable& GetDict(const String& name) { return Get<ValueDict>(name); }
    ColTensor& GetColTensor(const String& name) { return Get<ValueColTensor>(name); }
    const List<int>& GetIntList(const String& name) const { return Get<ValueIntList>(name); }
    const List<double>& GetFloatList(const String& name) const { return Get<ValueFloatList>(name); }
    const List<IFPair>& GetIFPairList(const String& name) const { return Get<ValueIFPairList>(name); }
    const List<IVPair>& GetIVPairList(const String& name) const { return Get<ValueIVPairList>(name); }
    const List<String>& GetStringList(const String& name) const { return Get<ValueStringList>(name); }
    const List<Trivex>& GetTrivexList(const String& name) const { return Get<ValueTrivexList>(name); }
    const Dict<int, int>& GetIntMap(const String& name) const { return Get<ValueIntMap>(name); }
    const AttrTable& GetDict(const String& name) const { return Get<ValueDict>(name); }
    const ColTensor& GetColTensor(const String& name) const { return Get<ValueColTensor>(name); }

private:
    /// Stores a clone of every value of the source into this empty table,
    /// in the order CopyFrom would.
    void CloneAll(const AttrTable& source);
    /// The value stored under the name when its type code is typeCode; throws
    /// LookupError otherwise. The table holds its values through pointers, so
    /// this serves the const getters too, which add the const back.
    Value& Typed(const String& name, int typeCode) const;
    template <class V>
    typename V::Payload& Get(const String& name) const
    {
        return static_cast<V&>(Typed(name, V::TypeCode)).value;
    }
};

} // namespace Fem
} // namespace ZTools
