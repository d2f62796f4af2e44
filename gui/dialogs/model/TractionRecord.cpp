/*
 * Answers questions about the wizard's record, which maps names to typed addresses: which page
 * follows, and where a named object lives. The typed getters share one checked lookup, so a wrong
 * name or kind ends in an exception instead of a bad cast.
 */
#include "gui/dialogs/model/TractionRecord.h"

#include "base/ExceptBase.h"
#include "base/ObsValue.h"

using ZTools::String;

namespace TractionRecord {

namespace {

template <class T>
T& Object(Z3DDataMixin& record, const String& name, int type)
{
    // The address carries no type, so the stored type code is what makes the cast valid. Callers
    // have to pair T with the matching code.
    const Z3DDataMixin::Item* item = record.items.Find(name);
    if (!item || item->type != type)
        throw ZTools::PlainError(String::FormatUnbounded("no field %s of the expected kind", name.CStr()).CStr());
    return *static_cast<T*>(item->address);
}

} // namespace

int TemperatureSuccessor(Z3DDataMixin& record)
{
    if (!record.items.Find(String("has_temp")) || !record.items.Find(String("load_step")))
        return 1;
    // has_temp 1 with load_step -1 gives 0; with load_step 2 it gives 1.
    return record.GetInt(String("has_temp")) != 0 && record.GetInt(String("load_step")) < 0 ? 0 : 1;
}

ZTools::InterpFunc& Function(Z3DDataMixin& record, const String& name)
{
    return Object<ZTools::InterpFunc>(record, name, Z3DDataMixin::TYPE_INTERP_FUNC);
}

ZTools::InterpTable& Table(Z3DDataMixin& record, const String& name)
{
    return Object<ZTools::InterpTable>(record, name, Z3DDataMixin::TYPE_INTERP_TABLE);
}

ZTools::List<double>& DoubleList(Z3DDataMixin& record, const String& name)
{
    return Object<ZTools::List<double>>(record, name, Z3DDataMixin::TYPE_DOUBLE_LIST);
}

void SetString(Z3DDataMixin& record, const String& name, const String& value)
{
    Z3DDataMixin::Item& item = record.Get(name);
    if (item.type == Z3DDataMixin::TYPE_STRING)
        *static_cast<String*>(item.address) = value;
    else if (item.type == Z3DDataMixin::TYPE_OBS_STRING)
        static_cast<ZTools::ObsValue<String>*>(item.address)->Set(value);
}

} // namespace TractionRecord
