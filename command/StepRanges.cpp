#include "command/StepRanges.h"

#include "base/String.h"
#include "command/CrackTractCommands.h"
#include "core/Z3DCore.h"
#include "records/CrackGrowthData.h"
#include "records/LoadStepMap.h"

using ZTools::String;

void RefuseUnlessCrackStep(ZCore::Z3DCore& core, const char* parameter, int step, bool fromEnd)
{
    const ZTools::CrackGrowthData* data = core.growthData.get();
    if (!data || data->steps.Count() == 0)
        return;
    const int steps = data->steps.Count();
    if (step < steps && step >= (fromEnd ? -steps : 0))
        return;
    const String range = steps == 1 ? String("0") : String::Format("0 to %d", steps - 1);
    CommandParameterError(core, String::Format("%s=%d: the model has %d crack step%s; %s takes ", parameter, step,
                                               steps, steps == 1 ? "" : "s", parameter)
                                    + range + (fromEnd ? " (or -1 for the last)" : ""));
}

void RefuseUnlessLoadStep(ZCore::Z3DCore& core, const char* parameter, int loadStep, int crackStep)
{
    ZTools::CrackGrowthData* data = core.growthData.get();
    if (!data || data->steps.Count() == 0)
        return;
    const int steps = data->steps.Count();
    const int step = crackStep < 0 ? steps + crackStep : crackStep;
    ZTools::LoadStepMap fallback;
    const int loadSteps = data->LoadStepMapOr(step, fallback).NumLoadSteps();
    if (loadSteps <= 0 || (loadStep >= 1 && loadStep <= loadSteps))
        return;
    const String range = loadSteps == 1 ? String("1") : String::Format("1 to %d", loadSteps);
    CommandParameterError(core, String::Format("%s=%d: the results have %d load step%s; %s takes ", parameter,
                                               loadStep, loadSteps, loadSteps == 1 ? "" : "s", parameter)
                                    + range);
}
