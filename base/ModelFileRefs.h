#pragma once
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// Scans a model database from the iterator's current line for the cracked
/// mesh file ("MESH_FILE:"), the results file ("RSLT_FILE:") and the global
/// model file ("GLOBAL_FILE:"). Stops at a ")" line (left current), at the end
/// of the input, or at "GLOBAL_FILE:" once the other two are known. An output
/// whose keyword does not occur keeps its value.
void ReadModelFileNames(FileIterator& input, String& meshFile, String& resultsFile, String& globalFile);

/// The names of the last "EXTRA_MODEL_FILES:" block of the rest of the input,
/// one per line with its fields joined by single blanks; reads to the end.
void ReadExtraModelFiles(FileIterator& input, List<FileName>& files);

} // namespace ZTools
