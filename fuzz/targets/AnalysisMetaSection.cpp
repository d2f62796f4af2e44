/*
 * Reads the input into a fresh AnalysisMeta through ReadLines, which absorbs the readers' declared
 * errors.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/AnalysisMeta.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(AnalysisMetaSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadLines(text, [](FileIterator& in) { AnalysisMeta meta; meta.Read(in); });
    return 0;
}
