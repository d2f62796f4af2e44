#pragma once
// The named record of the crack-face traction wizards: the rule by which a
// distribution page leads to the temperature page, and typed access to the
// fields that hold objects rather than numbers.
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/DataMixin.h"
#include "records/InterpTable.h"

namespace TractionRecord {

/// The successor of a page followed by "Temp" or the end: 0 ("Temp") when
/// the record's has_temp is not 0 and its load_step is below 0 (a new load
/// step of a model with temperatures), else 1 (the wizard ends). A record
/// without either field counts as without temperatures.
int TemperatureSuccessor(Z3DDataMixin& record);

/// The field of that name when it was registered as the matching object;
/// throws ZTools::PlainError naming it otherwise.
ZTools::InterpFunc& Function(Z3DDataMixin& record, const ZTools::String& name);
ZTools::InterpTable& Table(Z3DDataMixin& record, const ZTools::String& name);
ZTools::List<double>& DoubleList(Z3DDataMixin& record, const ZTools::String& name);
/// Stores into a plain (code 3) or observable (code 12) string; other codes are left unchanged.
void SetString(Z3DDataMixin& record, const ZTools::String& name, const ZTools::String& value);

} // namespace TractionRecord
