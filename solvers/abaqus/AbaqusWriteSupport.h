#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"

#include <algorithm>

namespace ZTools {
namespace AbaqusSupport {

/// A text attribute of the condition; "" when it has none.
inline String ConditionText(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetString(key) : String();
}

/// An int attribute of the condition; fallback when it has none.
inline int ConditionInt(const FemModel::BoundCond& condition, const char* key, int fallback)
{
    return condition.attrs && condition.attrs->Has(key) ? condition.attrs->GetInt(key) : fallback;
}

/// Whether the condition has the attribute.
inline bool ConditionHas(const FemModel::BoundCond& condition, const char* key)
{
    return condition.attrs && condition.attrs->Has(key);
}

/// The keys of a table in ascending order: the same model always gives the same deck.
template <class Value>
List<int> SortedKeys(const Dict<int, Value>& table)
{
    List<int> keys;
    for (auto entry : table)
        keys.Append(entry.key);
    std::sort(keys.begin(), keys.end());
    return keys;
}

} // namespace AbaqusSupport
} // namespace ZTools
