#pragma once
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>

namespace ZTools {
/// The place of a call, taken as a default argument.
using SourceLocation = std::source_location;
} // namespace ZTools

#else

namespace ZTools {

/// The place of a call, taken as a default argument, for compilers whose
/// standard library lacks std::source_location (clang 14 with libstdc++ 12,
/// which builds the fuzz targets). Same interface, as far as this code uses it.
class SourceLocation {
public:
    static constexpr SourceLocation current(const char* file = __builtin_FILE(), int line = __builtin_LINE()) noexcept
    {
        SourceLocation place;
        place.fileName = file;
        place.lineNumber = line;
        return place;
    }
    constexpr const char* file_name() const noexcept { return fileName; }
    constexpr unsigned line() const noexcept { return static_cast<unsigned>(lineNumber); }

private:
    const char* fileName = "";
    int lineNumber = 0;
};

} // namespace ZTools

#endif
