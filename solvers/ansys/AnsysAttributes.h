#pragma once
#include "base/List.h"
#include "base/String.h"
#include "femodel/FemModel.h"

namespace ZTools {

/// The string list stored under the name; null when the table is null, lacks
/// the name or holds another kind of value there (text blocks of a deck are
/// string lists, and anything else under their names is not deck text).
inline const List<String>* StringListAttr(const FemModel::AttrTable* attrs, const String& name)
{
    if (!attrs)
        return nullptr;
    const std::unique_ptr<FemModel::Value>* slot = attrs->Find(name);
    if (!slot || !*slot || (*slot)->type != FemModel::ValueStringList::TypeCode)
        return nullptr;
    return &attrs->GetStringList(name);
}

} // namespace ZTools
