#pragma once
// Small helpers the core's result writers share.
#include "base/List.h"
#include "base/String.h"
#include "core/Z3DCore.h"
#include "records/Units.h"

namespace ZCore {

/// Whether a units word names length, stress, temperature and time: only
/// such words are recorded with a writer's call.
inline bool UnitsComplete(const ZTools::Units& units)
{
    using ZTools::Units;
    return units.IsSet(Units::LengthField) && units.IsSet(Units::StressField) &&
           units.IsSet(Units::TemperatureField) && units.IsSet(Units::TimeField);
}

/// The words of a flags list in its order, through the enumeration's table.
template <class Flag>
ZTools::List<ZTools::String> FlagWordList(const ZTools::List<Flag>& flags, const Z3DCore::FlagWord* words)
{
    ZTools::List<ZTools::String> list;
    for (const Flag flag : flags)
        list.Append(Z3DCore::FlagWordOf(words, flag));
    return list;
}

} // namespace ZCore
