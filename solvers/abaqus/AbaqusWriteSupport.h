#pragma once
#include "base/String.h"
#include "femodel/FemModel.h"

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

} // namespace AbaqusSupport
} // namespace ZTools
