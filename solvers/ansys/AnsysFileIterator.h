#pragma once
#include "base/FileIterator.h"

namespace ZTools {

/// The line reader of an ANSYS deck file: fields are the runs between blanks,
/// tabs and commas, and no part of a line is taken as a comment (an ANSYS "!"
/// stays in the fields). The stream is not owned.
class AnsysFileIterator : public FileIteratorCS {
public:
    using FileIteratorCS::FileIteratorCS;

    /// Appends the names of the deck's node components, upper-cased, in the
    /// order of their CMBLOCK lines; the stream is read from its beginning.
    /// Throws FileIterator::NumValuesExc for a CMBLOCK line of fewer than three fields.
    static void ListComponents(std::istream& stream, List<String>& names);

private:
    friend void CommaSplitLine(AnsysFileIterator& iterator);

/// Whether the deck (read from its beginning) defines an element type of a
/// quadratic solid, by an ET line or in an ETBLOCK. Throws
/// FileIterator::NumValuesExc for an ET line of fewer than three fields or an
/// ETBLOCK record of fewer than two.
bool AnsysScanElementTypes(std::istream& stream);

/// Whether an ET line of the deck (read from its beginning) names a planar,
/// shell or surface element a crack mesh can be made of; ETBLOCKs are not
/// looked at. Throws FileIterator::NumValuesExc for an ET line of fewer than three fields.
bool AnsysHasValidElementType(std::istream& stream);
};

/// Replaces the fields of the iterator's current line by its comma-separated
/// arguments, empty ones included, for handlers that read arguments by
/// position: "ANTYPE,,RESTART" gives ANTYPE, an empty field and RESTART;
/// blanks inside an argument stay ("A B,C" gives "A B" and "C"); an empty line
/// gives no field.
void CommaSplitLine(AnsysFileIterator& iterator);

/// Whether the deck (read from its beginning) defines an element type of a
/// quadratic solid, by an ET line or in an ETBLOCK. Throws
/// FileIterator::NumValuesExc for an ET line of fewer than three fields or an
/// ETBLOCK record of fewer than two.
bool AnsysScanElementTypes(std::istream& stream);

/// Whether an ET line of the deck (read from its beginning) names a planar,
/// shell or surface element a crack mesh can be made of; ETBLOCKs are not
/// looked at. Throws FileIterator::NumValuesExc for an ET line of fewer than three fields.
bool AnsysHasValidElementType(std::istream& stream);

} // namespace ZTools
