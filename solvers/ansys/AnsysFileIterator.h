#pragma once
#include "base/FileIterator.h"

namespace ZTools {

/// The line reader of an ANSYS deck file: fields are the runs between blanks,
/// tabs and commas, and no part of a line is taken as a comment (an ANSYS "!"
/// stays in the fields). The stream is not owned.
class AnsysFileIterator : public FileIteratorCS {
public:
    using FileIteratorCS::FileIteratorCS;

private:
    friend void CommaSplitLine(AnsysFileIterator& iterator);
};

/// Replaces the fields of the iterator's current line by its comma-separated
/// arguments, empty ones included, for handlers that read arguments by
/// position: "ANTYPE,,RESTART" gives ANTYPE, an empty field and RESTART;
/// blanks inside an argument stay ("A B,C" gives "A B" and "C"); an empty line
/// gives no field.
void CommaSplitLine(AnsysFileIterator& iterator);

} // namespace ZTools
