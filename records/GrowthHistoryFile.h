#pragma once
#include "base/FileIterator.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include <memory>
#include <ostream>

namespace ZTools {

/// What a crack growth history file holds: the history, and the growth
/// parameters when the file carries a "GROWTH_PARAMS" section after it.
struct GrowthHistory {
    CrackGrowthData data;
    std::unique_ptr<GrowthParams> params;   ///< null without a "GROWTH_PARAMS" section
};

/// Reads a crack growth history file: the history body (optionally headed by
/// "CRACK_GROWTH_DATA" and "("), its closing "ENDFCGD" line, then optionally a
/// "GROWTH_PARAMS" section on the next line; anything else after "ENDFCGD" is
/// ignored. The iterator stands before the first line. Throws
/// CrackGrowthData::FormatError when the input ends before "ENDFCGD" (a file
/// cut short), and the section errors and FileIterator::NumValuesExc of the
/// history and growth-parameter readers. The caller's records are never
/// touched: it takes the result over only when the read succeeds.
GrowthHistory ReadGrowthHistory(FileIterator& in);

/// Writes the history body through "ENDFCGD" and, when params is given, its
/// "GROWTH_PARAMS" section right after.
void WriteGrowthHistory(std::ostream& out, const CrackGrowthData& data, const GrowthParams* params);

} // namespace ZTools
