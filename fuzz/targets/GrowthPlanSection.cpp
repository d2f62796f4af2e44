/*
 * Streams the input text into a default-built GrowthPlan that lives only for the callback.
 */
#include "fuzz/FuzzTarget.h"
#include "fuzz/ReaderErrors.h"

#include "records/GrowthPlan.h"

using namespace ZTools;
using namespace ZTools::Fuzz;

ZORVA_FUZZ_TARGET(GrowthPlanSection)
{
    const std::string text = Fuzz::Text(data, size);
    ReadSection(text, [](std::istream& in) { GrowthPlan plan; plan.Read(in); });
    return 0;
}
