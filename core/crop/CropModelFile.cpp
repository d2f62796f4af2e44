// The element selection file of a crop model: one element id, or a run of
// consecutive ids written "first-last", per line.

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "core/crop/CropModel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

namespace ZCore {

using ZTools::String;

namespace {

/// The leading whole number of a text (an optional sign, then digits; what
/// follows is ignored, out-of-range values are clamped); false when the text
/// does not start with one.
bool LeadingId(const String& text, int& value)
{
    const char* digits = text.CStr();
    if (*digits == '+' || *digits == '-')
        ++digits;
    if (!std::isdigit(static_cast<unsigned char>(*digits)))
        return false;
    value = ZTools::LeadingInt(text.CStr());
    return true;
}

/// The ids a field selects as an inclusive range (a single id is a range of
/// one); false when the field is neither. A leading "-" starts a range at 0,
/// so negative ids cannot be written.
bool ReadEntry(const String& field, int& first, int& last)
{
    const int dash = field.Find('-');
    if (dash < 0) {
        if (!LeadingId(field, first))
            return false;
        last = first;
        return true;
    }
    const String before = field.Substring(0, dash);
    first = 0;
    if (!before.IsEmpty() && !LeadingId(before, first))
        return false;
    return LeadingId(field.Substring(dash + 1), last);
}

} // namespace

std::vector<std::pair<int, int>> ReadElemSelection(std::istream& in, const String& name)
{
    // The selection is read from the start even when the caller has read or
    // written the stream before.
    const std::streampos position = in.tellg();
    if (position != std::streampos(-1) && position != std::streampos(0)) {
        in.seekg(0);
        if (!in)
            in.clear();
    }
    std::vector<std::pair<int, int>> ranges;
    ZTools::FileIterator lines(in, name);
    ZTools::Logger& log = ZTools::Logger::Instance();
    for (;;) {
        lines.Next();
        if (!lines.More())
            break;
        int first = 0;
        int last = 0;
        if (!ReadEntry(lines.Field(0), first, last)) {
            log.Warning(ZTools::TextCatalog::Instance().TranslateC(
                            "%s line %d: \"%s\" is neither an element id nor an id range; line skipped"),
                        name.IsEmpty() ? "Element selection file" : name.CStr(), lines.LineNumber(), lines.Line());
            continue;
        }
        if (first <= last)
            ranges.emplace_back(first, last);
    }
    std::sort(ranges.begin(), ranges.end());
    return ranges;
}

void CropModel::ReadElemFile(std::istream& in, const String& name)
{
    for (auto entry : retained)
        entry.value = false;
    // The ranges are gathered and merged first and then met with the sorted
    // element ids, so a huge range costs no more than the model's elements.
    const std::vector<std::pair<int, int>> ranges = ReadElemSelection(in, name);
    if (ranges.empty())
        return;
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(retained.Count()));
    for (const auto entry : retained)
        ids.push_back(entry.key);
    std::sort(ids.begin(), ids.end());
    auto id = ids.begin();
    for (const auto& [first, last] : ranges) {
        id = std::lower_bound(id, ids.end(), first);
        for (; id != ids.end() && *id <= last; ++id)
            retained.Get(*id) = true;
    }
}

bool CropModel::WriteElemFile(std::ostream& out) const
{
    std::vector<int> ids;
    for (const auto entry : retained) {
        if (entry.value)
            ids.push_back(entry.key);
    }
    std::sort(ids.begin(), ids.end());
    for (std::size_t start = 0; start < ids.size();) {
        std::size_t end = start + 1;
        while (end < ids.size() && ids[end] - 1 == ids[end - 1])
            ++end;
        // Plain decimal whatever locale the stream carries.
        char text[32];
        char* next = std::to_chars(text, text + 12, ids[start]).ptr;
        if (end - start > 1) {
            *next++ = '-';
            next = std::to_chars(next, next + 12, ids[end - 1]).ptr;
        }
        *next++ = '\n';
        out.write(text, next - text);
        start = end;
    }
    out.flush();
    return static_cast<bool>(out);
}

} // namespace ZCore
