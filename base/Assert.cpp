#include "base/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ZTools {

namespace {

// The folders at the top of the source tree; no folder below them has one of
// these names.
constexpr std::string_view kTopFolders[] = {"Drivers", "PyZ3D",  "base",   "bench",    "command", "core",
                                            "femodel", "flaws",  "fracture", "fuzz",   "geometry", "growth",
                                            "gui",     "mesher", "records", "solvers", "topology", "transforms"};

bool IsTopFolder(std::string_view name)
{
    for (const std::string_view top : kTopFolders)
        if (name == top)
            return true;
    return false;
}

} // namespace

const char* SourceFileName(const char* path)
{
    if (!path)
        return "";
    const char* fromTop = nullptr;
    const char* last = path;
    for (const char* start = path;;) {
        const char* slash = std::strchr(start, '/');
        if (!slash)
            break;
        // The last top folder on the path: the tree's own path may pass
        // through a folder of the same name.
        if (IsTopFolder(std::string_view(start, static_cast<std::size_t>(slash - start))))
            fromTop = start;
        start = slash + 1;
        last = start;
    }
    return fromTop ? fromTop : last;
}

void AssertFailed(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "internal check failed: %s at %s:%d\n", condition, SourceFileName(file), line);
    std::fflush(stderr);
    std::abort();
}

} // namespace ZTools
