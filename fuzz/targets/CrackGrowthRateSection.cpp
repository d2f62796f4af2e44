#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "growth/rates/GrowthCatalogue.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthModelErrors.h"

#include <algorithm>

using namespace ZTools;
using namespace ZTools::Fuzz;

namespace {

// The text as the lines form of a recorded command: one line per line break.
List<String> SplitLines(const std::string& text)
{
    List<String> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        lines.Append(String(text.data() + start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

ZORVA_FUZZ_TARGET(CrackGrowthRateSection)
{
    // The program installs the growth models at start-up; the reader makes every part through them.
    static const bool installed = (InstallGrowthModels(), true);
    (void)installed;
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { (void)CrackGrowthRate::ReadList(in); });
    // The lines form; its XML form names a file to open, which the XML target covers.
    const List<String> lines = SplitLines(text);
    if (lines.Count() > 0 && lines[0].Upper().Find("XML_FILE:") == 0)
        return 0;
    ReadSection(text, [&lines](std::istream&) {
        const CrackGrowthRate::ModelList models = CrackGrowthRate::ReadListFromLines(lines);
        // A model without the sets its class writes is refused by the writer.
        try {
            (void)CrackGrowthRate::WriteListLines(models);
        } catch (const GrowthModel::GrowthModelError&) {
        }
    });
    return 0;
}
