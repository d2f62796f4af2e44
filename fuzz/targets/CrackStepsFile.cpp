/*
 * Runs ReadCrackSteps on the input and checks its answer: a reported fault is accepted, success
 * with an empty list traps.
 */
#include "fuzz/FuzzTarget.h"

#include "gui/dialogs/growth/CrackStepsFile.h"

#include <sstream>

using namespace ZTools;

ZORVA_FUZZ_TARGET(CrackStepsFile)
{
    std::istringstream stream(Fuzz::Text(data, size));
    List<double> steps;
    int line = -1;
    if (ReadCrackSteps(stream, "fuzz", steps, &line) == CrackStepsFault::NONE && steps.Count() == 0)
        __builtin_trap();   // success always carries at least one increment
    return 0;
}
