/*
 * Writes a list of integers as a named section and reads it back, ten values to a line. The reader
 * works out from the "LEN:" count how many full lines and what remainder to expect, so writer and
 * reader must agree on kValuesPerLine. Reading fills a separate list that replaces the caller's
 * only at the end.
 */
#include "records/IntList.h"

#include "base/NumberText.h"

using ZTools::HouseFormat::Fail;
using ZTools::HouseFormat::NextLine;
using ZTools::FileIterator;
using ZTools::List;

namespace ZTools {

namespace {

constexpr int kValuesPerLine = 10;

void AppendLeadingFields(List<std::int32_t>& list, FileIterator& in, int count)
{
    // Fields beyond the count are ignored.
    for (int i = 0; i < count; ++i)
        list.Append(ZTools::LeadingInt(in.Field(i)));
}

} // namespace

void IntList::Write(const List<std::int32_t>& list, const char* name, std::ostream& out)
{
    HouseFormat::WriteLine(out, name);
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    HouseFormat::Line("LEN:").Add(list.Count()).WriteTo(out);
    // 25 values give lines of 10, 10 and 5; an empty list gives no value line.
    for (int start = 0; start < list.Count(); start += kValuesPerLine) {
        HouseFormat::Line line("");
        for (int i = start; i < list.Count() && i < start + kValuesPerLine; ++i)
            line.Add(list[i]);
        line.WriteTo(out);
    }
    HouseFormat::WriteLine(out, ")");
}

void IntList::Read(List<std::int32_t>& list, FileIterator& in)
{
    List<std::int32_t> read;
    ReadInPlace(read, in);
    list = std::move(read);
}

void IntList::ReadInPlace(List<std::int32_t>& list, FileIterator& in)
{
    NextLine<FormatException>(in);   // the name line
    NextLine<FormatException>(in);   // "("
    NextLine<FormatException>(in);
    if (in.Field(0) != "VERSION:")
        Fail<FormatException>(in);
    // Versions below 1 pass; only a higher one is refused.
    if (ZTools::LeadingDouble(in.Field(1)) > 1.0)
        Fail<VersionException>(in);

    NextLine<FormatException>(in);
    if (in.Field(0) != "LEN:")
        Fail<FormatException>(in);
    const int count = ZTools::LeadingInt(in.Field(1));
    // For a count of 25 this reads two full lines, and the remainder of 5 is read below. A count
    // of zero or less skips both steps.
    for (int line = 0; line < count / kValuesPerLine; ++line) {
        NextLine<FormatException>(in);
        AppendLeadingFields(list, in, kValuesPerLine);
    }
    if (count % kValuesPerLine > 0) {
        NextLine<FormatException>(in);
        AppendLeadingFields(list, in, count % kValuesPerLine);
    }
    NextLine<FormatException>(in);
    if (in.Field(0) != ")")
        Fail<FormatException>(in);
}

} // namespace ZTools
