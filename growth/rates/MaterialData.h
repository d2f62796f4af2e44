#pragma once
#include "base/Dict.h"
#include "base/FileIterator.h"
#include "base/String.h"
#include "records/CrackGrowthRate.h"

namespace ZTools {

// Keyword material data files: a header (title, description, units) and da/dN
// blocks whose format lines choose the growth equation, the stress-ratio
// treatment and the temperature interpolation, followed by data lines. Values
// are stored as written; the units word says what they are in.

/// The keywords of a material data file (upper case), each with the value 0.
/// One set for the process, filled on first use.
const Dict<String, int>& MaterialDataKeywords();

/// Reads the whole file behind the iterator (from its first byte, pushed-back
/// lines dropped) and replaces the model's cycles part with the growth model of
/// the file's last run of data lines; the time part is not touched. Throws
/// CrackGrowthRate::FormatError (no "FCG_FORMAT", no data line after it, a
/// stream that cannot be rewound), CrackGrowthRate::DataError (a value or line the file may not hold
/// there) and FileIterator::NumValuesExc (a line short of values); the model
/// is then unchanged.
void ImportMaterialDataFile(CrackGrowthRate& model, FileIterator& in);

// The block readers. Each starts on the first data line of a block, stores the
// data into the model's cycles part (made by the import for the block's formats)
// and returns with the line that ended the data pushed back, unless the input
// ended. Values are read as atof reads them; a line short of values throws
// FileIterator::NumValuesExc; data that would use a temperature, toughness or
// stress-ratio value the block has not given yet throw CrackGrowthRate::DataError.

/// One row per temperature: equation parameters, ratio-model values, temperature.
void ReadParamRows(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords);
/// One row of 19 NASGRO values per temperature, mapped to the 29 parameters.
void ReadNasgroRows(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords);
/// Per "TEMPERATURE", one parameter row per stress ratio; Kc from "TOUGHNESS".
void ReadRatioParamTables(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords);
/// Per temperature, one da/dN table after a "DADN" header.
void ReadRateTables(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords);
/// Per "TEMP", one da/dN table per "R_RATIO".
void ReadRateTablesByRatio(CrackGrowthRate& model, FileIterator& in, const Dict<String, int>& keywords);
/// The rows after a table header, as (delta K, da/dN) pairs; on return the
/// line that ended them is pushed back, unless the input ended.
void ReadRateTableRows(FileIterator& in, const Dict<String, int>& keywords, List<UPair<double>>& pairs);

} // namespace ZTools
