#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <ostream>

namespace ZTools {

/// An ordered list of integers (order and duplicates kept) as a section whose
/// name the caller chooses ("RETAINED_NODES" for the retained nodes of a model).
class IntList {
public:
    /// A bad keyword or a missing closing line.
    class FormatException : public HouseFormat::SectionError {};
    /// A version above 1.
    class VersionException : public HouseFormat::SectionError {};

    /// Writes the section: name, "(", "VERSION: 1", "LEN: " n, the values ten
    /// to a line, ")".
    static void Write(const ZTools::List<std::int32_t>& list, const char* name, std::ostream& out);
    /// Fills the list from the section; the iterator stands just before the
    /// name line, which is passed over unchecked. Leaves the iterator on the
    /// ")" line. Throws FormatException, VersionException or
    /// FileIterator::NumValuesExc; the list is then unchanged.
    static void Read(ZTools::List<std::int32_t>& list, ZTools::FileIterator& in);

private:
    /// Read's body, straight into the list (a failure leaves it half-read).
    static void ReadInPlace(ZTools::List<std::int32_t>& list, ZTools::FileIterator& in);
};

} // namespace ZTools
