#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"
#include "records/GrowthPlan.h"

#include <ostream>

/// The plan of an automatic growth run: number of steps, step-size rule and
/// stop criteria, into a GrowthPlan record.
class GrowthPlanMixin {
public:
    void DeclareParams(ZTools::List<ZclParamDesc>& declared);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings);
    /// Completes the plan: step type, maximum steps and the stop criteria,
    /// rebuilt from the written switches and limits. Throws
    /// GrowthPlan::FormatException for an unknown step type.
    void Parse();
    void Print(std::ostream& out) const;

    ZTools::String stepType;
    int maxCrackSteps = -1;
    bool checkGrowthFail = false;
    bool checkKc = false;
    bool checkDKth = false;
    int checkHcfThreshold = -1;
    ZTools::GrowthPlan plan;
};
