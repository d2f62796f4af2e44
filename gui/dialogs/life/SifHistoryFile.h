#pragma once
// The SIF history file of the fatigue life window: a crack growth history
// section, optionally followed by the growth parameters it was computed with.
// No toolkit: the fuzzers compile it in.
#include "base/FileIterator.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include <memory>

namespace ZTools {

/// What a SIF history file holds.
struct SifHistory {
    std::unique_ptr<CrackGrowthData> data;
    std::unique_ptr<GrowthParams> params;   ///< null without a readable "GROWTH_PARAMS" section
};

/// Reads a SIF history file from an iterator standing before its first line:
/// a "CRACK_GROWTH_DATA" section (its name and "(" may be left out, as in the
/// files the growth history window saves) whose body ends in "ENDFCGD", then,
/// on the next line, an optional "GROWTH_PARAMS" section. Throws
/// CrackGrowthData::FormatError when the input is not such a history (its
/// first line is neither the section's name nor a line of a history, or the
/// history has no "ENDFCGD"), and the history reader's own errors. Growth
/// parameters that do not read are dropped without a word: the history alone
/// is still worth a life integration.
SifHistory ReadSifHistory(FileIterator& in);

} // namespace ZTools
