/*
 * Assembles the step's name in a separate string and replaces the caller's path only once the old
 * extension has been reattached.
 */
#include "records/StepFileName.h"

#include "base/Assert.h"

namespace ZTools {

void StepFileName(String& path, int step, const char* word)
{
    ZASSERT(step >= 0);
    const String extension = path.PathExtension();
    String named = path.PathWithoutExtension();
    named += String::FormatUnbounded("_%s_%03d", word, step);
    if (!extension.IsEmpty()) {
        named += ".";
        named += extension;
    }
    path = named;
}

} // namespace ZTools
