/*
 * Reads the input text as a stream into a HistorySummary that is discarded when the callback ends.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/HistorySummary.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(HistorySummarySection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { HistorySummary summary; summary.Read(in); });
    return 0;
}
