#pragma once
// The crack steps file: plain text, one growth increment per line, read for
// the user-defined increments of a growth plan. Needs no toolkit.
#include "base/List.h"
#include "base/String.h"

#include <istream>

namespace ZTools {

/// Why a crack steps file was refused.
enum class CrackStepsFault {
    NONE,
    FORMAT,   ///< a line holds two or more fields
    EMPTY,    ///< no line holds a value
    UNREADABLE,   ///< the stream failed while being read (a directory, a read error)
};

/// Reads the stream from its start: lines without fields are skipped, every
/// other line must hold one field, read as atof does (a word reads as 0).
/// On success the increments are in `steps`; on a fault `steps` is untouched
/// and `faultLine` (when given) holds the number of the offending line (from
/// 1; 0 for an empty file).
CrackStepsFault ReadCrackSteps(std::istream& in, const String& name, List<double>& steps, int* faultLine = nullptr);

} // namespace ZTools
