#include "base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace ZTools {

void AssertFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "internal check failed: %s at %s:%d\n", condition, file, line);
    std::fflush(stderr);
    std::abort();
}

} // namespace ZTools
