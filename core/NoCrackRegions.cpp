// The model database section of the trim regions, where no crack may be
// inserted, and the core's query of them.
#include "core/NoCrackRegions.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "core/Z3DCore.h"

namespace ZCore {

namespace {

/// The next line; a section that ends early is malformed.
void NextLine(ZTools::FileIterator& lines)
{
    lines.Next();
    if (!lines.More())
        throw NCRFormatException();
}

} // namespace

void ReadNoCrackRegions(ZTools::List<int>& regions, std::istream& in)
{
    ZTools::FileIterator lines(in);
    NextLine(lines);
    if (lines.Field(0) == "NO_CRACK_REGIONS")
        NextLine(lines);
    NextLine(lines);
    if (lines.Field(0) != "VERSION:")
        throw NCRFormatException();
    if (ZTools::LeadingInt(lines.Field(1).CStr()) != 1)
        throw NCRVersionException();
    NextLine(lines);
    if (lines.Field(0) != "NUM_REGIONS:")
        throw NCRFormatException();
    const int count = ZTools::LeadingInt(lines.Field(1).CStr());
    NextLine(lines);
    ZTools::List<int> read;
    for (int i = 0; i < count; ++i)
        read.Append(ZTools::LeadingInt(lines.Field(i).CStr()));
    NextLine(lines);
    if (lines.Field(0) != ")")
        throw NCRFormatException();
    regions = read;
}

void WriteNoCrackRegions(const ZTools::List<int>& regions, std::ostream& out)
{
    if (regions.Count() == 0)
        return;
    out << "NO_CRACK_REGIONS\n(\nVERSION: 1\nNUM_REGIONS: " << regions.Count() << "\n   ";
    for (const int id : regions)
        out << ' ' << id;
    out << "\n)\n";
}

void Z3DCore::GetTrimRegions(ZTools::Dict<int, int>& regions)
{
    regions.Clear();
    for (const int id : noCrackRegions)
        if (!regions.Contains(id))
            regions.Set(id, 0);
}

} // namespace ZCore
