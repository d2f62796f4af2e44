#pragma once
// A stress-corrosion or creep schedule from a table file: one hold period per
// data row, each naming the stress state of an outside analysis, how long it
// is held, a scale factor and the temperature during the hold. The rows come
// from the text data import; turning them into events needs no toolkit.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/TextImport.h"

#include <memory>

namespace ZTools {
class FatigueLoadSchedule;
class LoadStepMap;
}

/// The columns a row of the file gives, in the order of the import's roles
/// after "ignore".
enum SccColumn : int {
    SCC_TITLE,
    SCC_TIME,
    SCC_MODEL_FILE,
    SCC_RESULTS_FILE,
    SCC_STEP,
    SCC_INCREMENT,
    SCC_SCALE,
    SCC_TEMP_MODEL_FILE,
    SCC_TEMP_FILE,
    SCC_TEMP_STEP,
    SCC_TEMP_INCREMENT,
    SCC_UNIFORM_TEMP,
    SCC_COLUMN_COUNT
};

/// The import's role names: "ignore" first, then one per SccColumn.
ZTools::List<ZTools::String> SccRoleNames();

/// The first raw data row (from 0) that has fewer fields than the highest
/// picked column needs, or -1 when every row is long enough.
int SccShortRow(const TextRows& rows, const ZTools::List<int>& columns);

/// A schedule of one HOLD event per row, in row order. Each row's stress
/// state becomes a new outside load step of `map` (a pending last step is
/// taken over first) under the analysis code; an empty field reads as the
/// column's default (time 0, step 0, increment -2, scale 1, temperature 0)
/// and a number as its leading digits (0 when it has none). A row with a
/// temperature model file takes its temperature from those files, else the
/// uniform temperature.
std::unique_ptr<ZTools::FatigueLoadSchedule> BuildSccSchedule(const TextRows& rows, int solverCode,
                                                              ZTools::LoadStepMap& map);
