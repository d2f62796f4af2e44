#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "records/GrowthVariables.h"

#include <ostream>

/// What leaving out a distance step, and a step of cycles, time or passes,
/// means: the reference says it where a statement takes such a step.
extern const char* const kDistanceStepNotGiven;
extern const char* const kCountStepNotGiven;

/// The step variables of one growth step into a GrowthVariables record.
class GrowthVariablesMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Takes the median and constant steps where no distance or cycles step
    /// was given.
    void Parse();
    void Print(std::ostream& out) const;

    ZTools::GrowthVariables variables;
    double constMedianStep = 0.0;
    double constCyclesStep = 0.0;
    double medianStep = 0.0;
};
