/*
 * Finds the next name of a numbered series by scanning the directory afresh on each call; nothing
 * is created or reserved, so two calls without a new file between them give the same name.
 */
#include "transforms/NumberedFileName.h"

#include "base/NumberText.h"

#include <cinttypes>
#include <cstring>
#include <filesystem>

namespace ZTools {

namespace {

/// The number of a name of the series, or -1 when the name is not one.
int SeriesNumber(const String& name, const String& prefix, const String& extension)
{
    const int prefixLength = prefix.Length();
    if (name.Length() < prefixLength || std::strncmp(name.CStr(), prefix.CStr(), prefixLength) != 0)
        return -1;
    const char* digits = name.CStr() + prefixLength;
    const char* dot = std::strchr(digits, '.');
    // With an empty prefix this also turns away "." and "..", whose first dot stands where the
    // digits should.
    if (dot == nullptr || dot == digits)
        return -1;
    for (const char* p = digits; p != dot; ++p) {
        if (*p < '0' || *p > '9')
            return -1;
    }
    // The split is at the first dot after the prefix, so the extension comes without its leading
    // dot and may hold further ones, as "tar.gz".
    if (std::strcmp(dot + 1, extension.CStr()) != 0)
        return -1;
    return LeadingInt(digits);
}

} // namespace

void ListDirectory(const String& directory, List<String>& names)
{
    std::error_code error;
    std::filesystem::directory_iterator entries(directory.CStr(), error);
    if (error)
        return;
    names.Append(String("."));
    names.Append(String(".."));
    const std::filesystem::directory_iterator end;
    while (entries != end) {
        names.Append(String(entries->path().filename().c_str()));
        // The error_code overload reports a failure instead of throwing; names read before it stay
        // in the list.
        entries.increment(error);
        if (error)
            break;
    }
}

String NextNumberedFileName(const String& directory, const String& prefix, const String& extension)
{
    const String where = directory.IsEmpty() ? String(".") : directory;
    List<String> names;
    ListDirectory(where, names);
    // Starting at 0 lets the -1 of foreign names lose. Gaps stay unfilled: 01 and 05 give 06.
    std::int64_t largest = 0;
    for (int i = 0; i < names.Count(); ++i) {
        const int number = SeriesNumber(names[i], prefix, extension);
        if (number > largest)
            largest = number;
    }
    // Wider than int: a series that reached the largest int still gets a next name.
    const std::int64_t next = largest + 1;
    const String name = String::Format("%s%02" PRId64 ".%s", prefix.CStr(), next, extension.CStr());
    return String((std::filesystem::path(where.CStr()) / name.CStr()).c_str());
}

} // namespace ZTools
