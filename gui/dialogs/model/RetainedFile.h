#pragma once
// The retained-nodes file the surface selection view reads: either a
// "RETAINED_NODES" integer-list section of node ids, or a plain list whose
// lines start with face codes. Needs no toolkit.
#include "base/List.h"
#include "base/String.h"

#include <istream>

namespace ZTools {

struct RetainedFileContent {
    /// True for a "RETAINED_NODES" section (node ids), false for face codes.
    bool nodes = false;
    List<int> ids;
};

/// Reads the whole stream. False, with `out` untouched, when a
/// "RETAINED_NODES" section is malformed (a bad keyword, a version above 1, a
/// line with too few values, no closing line).
bool ReadRetainedFile(std::istream& in, const String& name, RetainedFileContent& out);

} // namespace ZTools
