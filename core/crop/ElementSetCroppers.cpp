/*
 * Fills the element id dictionaries of two croppers by scanning the model at construction, so
 * later changes to the model do not reach them. The wanted materials or names go into a dictionary
 * first, which turns the test of each element or set into a key lookup.
 */
#include "core/crop/ElementSetCroppers.h"

#include <cstring>

namespace ZCore {

using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

ByMaterialCropper::ByMaterialCropper(const List<int>& materials, const FemModel& model)
    : ElementSetCropper(ByMaterial, true, true, true)
{
    Dict<int, int> chosen;
    for (int material : materials)
        chosen.Set(material, 0);
    for (const auto entry : model.elems) {
        if (chosen.Contains(entry.value.propId))
            elements.Set(entry.key, 0);
    }
}

ByElemGroupCropper::ByElemGroupCropper(const List<String>& names, const FemModel& model)
    : ElementSetCropper(ByElemGroup, true, true, true)
{
    CollectNamedElemSets(model, names, true, elements);
}

void CollectNamedElemSets(const FemModel& model, const List<String>& names, bool skipFesSets, Dict<int, int>& out)
{
    // Both sides are upper-cased, so "wing" finds "WING"; the prefix test below reads the raw
    // name, so "FES_1" is not passed over.
    Dict<String, int> wanted;
    for (const String& name : names)
        wanted.Set(name.Upper(), 0);
    for (const auto entry : model.elemSets) {
        const FemModel::Set& set = entry.value;
        if (skipFesSets && std::strncmp(set.name.CStr(), "fes_", 4) == 0)
            continue;
        if (!wanted.Contains(set.name.Upper()))
            continue;
        FemModel::SetIter member = set.Begin();
        for (member.First(); member.More(); member.Advance())
            out.Set(member.Current(), 0);
    }
}

} // namespace ZCore
