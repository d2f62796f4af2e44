#pragma once
#include "base/List.h"

#include <istream>
#include <ostream>

namespace ZCore {

/// A "NO_CRACK_REGIONS" section with a missing keyword or closing line.
class NCRFormatException {};
/// A "NO_CRACK_REGIONS" section of a version other than 1.
class NCRVersionException {};

/// Reads the trim region ids of a "NO_CRACK_REGIONS" section into the list
/// (replacing it), whether or not the caller has read the name line. An id
/// that is not a number reads as 0; ids past the count are ignored. Throws
/// NCRFormatException, NCRVersionException or FileIterator::NumValuesExc.
void ReadNoCrackRegions(ZTools::List<int>& regions, std::istream& in);
/// Writes the section; nothing for an empty list.
void WriteNoCrackRegions(const ZTools::List<int>& regions, std::ostream& out);

} // namespace ZCore
