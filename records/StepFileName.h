#pragma once
#include "base/String.h"

namespace ZTools {

/// Turns `path` into the name of a crack-growth step's file: the word and the
/// step number (at least three digits) go between the file name and its
/// extension, "dir/part.cdb" with step 3 and "STEP" giving
/// "dir/part_STEP_003.cdb". Dots in directory names and a dot that starts the
/// file name begin no extension; an empty extension loses its dot. The step
/// is 0 or more.
void StepFileName(String& path, int step, const char* word);

} // namespace ZTools
