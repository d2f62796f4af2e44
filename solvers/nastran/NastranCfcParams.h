#pragma once
#include "base/FileIterator.h"
#include "records/NastranOutOptions.h"

#include <ostream>

namespace ZTools {

/// Reads the model-database section NASTRAN_CFC_PARAMS (the crack-face
/// contact parameters of NASTRAN decks) into the record, the iterator on the
/// section's name line or on the line before it. Keywords may come in any
/// order; one that does not come keeps the record's value. A version other
/// than 1, an unknown keyword or the end of the input before ")" logs
/// "Error in NASTRAN_CFC_PARAMS" and ends the read, keeping what was read; a
/// keyword without its value, or a value that is no number, throws
/// FileIterator::NumValuesExc.
void ReadNastranCfcParams(NastranContactOpts& params, FileIterator& in);
/// Writes the section, reals in the text that reads back to the same value.
void WriteNastranCfcParams(std::ostream& out, const NastranContactOpts& params);

} // namespace ZTools
