#include "records/GrowthPlan.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "records/WholeNumber.h"

#include <cstring>

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;

namespace ZTools {

namespace {

constexpr int kPlanDigits = 15;

struct PlanCriterion {
    std::int32_t bits;
    const char* name;
};

// In the order the writer lists them.
const PlanCriterion kPlanCriteria[] = {
    {GrowthPlan::FULL_SCHED, "FULL_SCHED"},  {GrowthPlan::KCRIT, "KCRIT"},
    {GrowthPlan::THRESH, "THRESH"},          {GrowthPlan::FAILED_GROWTH, "FAILED_GROWTH"},
    {GrowthPlan::MAX_STEPS, "MAX_STEPS"},    {GrowthPlan::MAX_CYCLES, "MAX_CYCLES"},
    {GrowthPlan::MAX_TIME, "MAX_TIME"},      {GrowthPlan::MAX_DEPTH, "MAX_DEPTH"},
    {GrowthPlan::HCF_THRESH, "HCF_THRESH"},
};

// The written step-type names; the reader also takes the command language's
// "SCONST" and "SUSER".
const char* const kStepTypeNames[] = {"CONST", "LINEAR", "USER", "COMPUTED"};

int StepTypeOfName(const char* name)
{
    for (int type = 0; type < 4; ++type) {
        if (std::strcmp(name, kStepTypeNames[type]) == 0)
            return type;
    }
    if (std::strcmp(name, "SCONST") == 0)
        return GrowthPlan::CONST_STEPS;
    if (std::strcmp(name, "SUSER") == 0)
        return GrowthPlan::USER_STEPS;
    return -1;
}

bool IsPlanEnd(FileIterator& in)
{
    return in.Peek() >= 1 && in.Field(0) == ")";
}

} // namespace

void GrowthPlan::SetDefaults()
{
    numSteps = 1;
    stepType = COMPUTED_STEPS;
    constStepSize = 0.01;
    linStepStart = 1.0;
    linStepInc = 1.0;
    userSteps.Clear();
    stopCriteria = 0x1035;
    maxSteps = 0;
    maxCycles = 0.0;
    maxTime = 0.0;
    maxDepth = 0.0;
    hcfLoadCases.Clear();
    compStepFactor = 5.0;
}

void GrowthPlan::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "GROWTH_PLAN");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 3");
    Line("NUM_STEPS:").Add(numSteps).WriteTo(out);
    const bool knownType = stepType >= CONST_STEPS && stepType <= COMPUTED_STEPS;
    Line("STEP_TYPE:").Add(knownType ? kStepTypeNames[stepType] : "").WriteTo(out);
    switch (stepType) {
    case CONST_STEPS:
        Line("CONST_STEP_SIZE:").AddReal(constStepSize, kPlanDigits).WriteTo(out);
        break;
    case LINEAR_STEPS:
        Line("LIN_STEP_START:").AddReal(linStepStart, kPlanDigits).WriteTo(out);
        Line("LIN_STEP_INC:").AddReal(linStepInc, kPlanDigits).WriteTo(out);
        break;
    case USER_STEPS:
        Line("USER_STEPS:").Add(userSteps.Count()).Add("(").WriteTo(out);
        for (int i = 0; i < userSteps.Count(); ++i)
            Line("   ").AddReal(userSteps[i], kPlanDigits).WriteTo(out);
        HouseFormat::WriteLine(out, "    )");
        break;
    case COMPUTED_STEPS:
        Line("COMP_STEP_FACTOR:").AddReal(compStepFactor, kPlanDigits).WriteTo(out);
        break;
    default:
        break;
    }
    if (stopCriteria != 0) {
        Line line("STOP_CRITERION:");
        for (const PlanCriterion& criterion : kPlanCriteria) {
            if ((stopCriteria & criterion.bits) != 0)
                line.Add(criterion.name);
        }
        line.WriteTo(out);
    }
    if ((stopCriteria & MAX_STEPS) != 0)
        Line("MAX_STEPS:").Add(maxSteps).WriteTo(out);
    if ((stopCriteria & MAX_CYCLES) != 0)
        Line("MAX_CYCLES:").Add(WholeNumber(maxCycles)).WriteTo(out);
    if ((stopCriteria & MAX_TIME) != 0)
        Line("MAX_TIME:").AddReal(maxTime, kPlanDigits).WriteTo(out);
    if ((stopCriteria & MAX_DEPTH) != 0)
        Line("MAX_DEPTH:").AddReal(maxDepth, kPlanDigits).WriteTo(out);
    if ((stopCriteria & HCF_THRESH) != 0) {
        Line line("HCF_LOAD_CASE:");
        for (int i = 0; i < hcfLoadCases.Count(); ++i)
            line.Add(hcfLoadCases[i]);
        line.WriteTo(out);
    }
    HouseFormat::WriteLine(out, ")");
}

double GrowthPlan::ReadReal(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, keyword, 2);
    return ZTools::LeadingDouble(in.Field(1));
}

int GrowthPlan::ReadInt(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, keyword, 2);
    return ZTools::LeadingInt(in.Field(1));
}

void GrowthPlan::Read(std::istream& stream)
{
    ZTools::ReadAllOrNothing(*this, [&stream](GrowthPlan& read) { read.ReadInPlace(stream); });
}

void GrowthPlan::ReadInPlace(std::istream& stream)
{
    FileIterator in(stream);
    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) == "GROWTH_PLAN")
        HouseFormat::NextLine<FormatException>(in);   // "("
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    const int version = ZTools::LeadingInt(in.Field(1));
    if (version < 1 || version > 3)
        HouseFormat::Fail<VersionException>(in);

    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) != "GROWTH_TYPE:")   // a keyword of earlier versions
        in.PushBackLine();
    // Earlier readers wanted "NUM_MEDIAN_STEPS:"; the writer writes "NUM_STEPS:".
    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) != "NUM_STEPS:")
        HouseFormat::ExpectKeyword<FormatException>(in, "NUM_MEDIAN_STEPS:", 2);
    if (in.Peek() < 2)
        HouseFormat::Fail<FormatException>(in);
    numSteps = ZTools::LeadingInt(in.Field(1));
    ReadSteps(in);
    ReadCriteria(in);
    HouseFormat::NextLine<FormatException>(in);
    if (in.Peek() != 1 || in.Field(0) != ")")
        HouseFormat::Fail<FormatException>(in);
}

void GrowthPlan::ReadSteps(FileIterator& in)
{
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "STEP_TYPE:", 2);
    const int type = StepTypeOfName(in.Field(1));
    switch (type) {
    case CONST_STEPS:
        constStepSize = ReadReal(in, "CONST_STEP_SIZE:");
        break;
    case LINEAR_STEPS:
        linStepStart = ReadReal(in, "LIN_STEP_START:");
        linStepInc = ReadReal(in, "LIN_STEP_INC:");
        break;
    case USER_STEPS: {
        const int count = ReadInt(in, "USER_STEPS:");
        userSteps.Clear();
        for (int i = 0; i < count; ++i) {
            HouseFormat::NextLine<FormatException>(in);
            userSteps.Append(ZTools::LeadingDouble(in.Field(0)));
        }
        HouseFormat::NextLine<FormatException>(in);   // the list's closing line
        break;
    }
    case COMPUTED_STEPS:
        compStepFactor = ReadReal(in, "COMP_STEP_FACTOR:");
        break;
    default:
        HouseFormat::Fail<FormatException>(in);
    }
    stepType = type;
}

void GrowthPlan::ReadCriteria(FileIterator& in)
{
    stopCriteria = MAX_STEPS;
    maxCycles = 0.0;
    maxTime = 0.0;
    maxDepth = 0.0;
    HouseFormat::NextLine<FormatException>(in);
    if (IsPlanEnd(in)) {
        in.PushBackLine();
        return;
    }
    HouseFormat::ExpectKeyword<FormatException>(in, "STOP_CRITERION:", 1);
    // The writer lists MAX_STEPS only when it is set; a "MAX_STEPS:" line after
    // the criteria (as earlier writers always wrote) sets it as well.
    stopCriteria = 0;
    for (int i = 1; i < in.Peek(); ++i) {
        for (const PlanCriterion& criterion : kPlanCriteria) {
            if (in.Field(i) == criterion.name)
                stopCriteria |= criterion.bits;
        }
    }
    HouseFormat::NextLine<FormatException>(in);
    if (in.Field(0) == "MAX_STEPS:") {
        HouseFormat::ExpectKeyword<FormatException>(in, "MAX_STEPS:", 2);
        stopCriteria |= MAX_STEPS;
        maxSteps = ZTools::LeadingInt(in.Field(1));
    } else if ((stopCriteria & MAX_STEPS) != 0) {
        HouseFormat::Fail<FormatException>(in);
    } else {
        in.PushBackLine();
    }
    if ((stopCriteria & MAX_CYCLES) != 0) {
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "MAX_CYCLES:", 2);
        maxCycles = static_cast<double>(HouseFormat::ParseWholeNumber(in.Field(1)));
    }
    if ((stopCriteria & MAX_TIME) != 0)
        maxTime = ReadReal(in, "MAX_TIME:");
    if ((stopCriteria & MAX_DEPTH) != 0)
        maxDepth = ReadReal(in, "MAX_DEPTH:");
    if ((stopCriteria & HCF_THRESH) != 0) {
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "HCF_LOAD_CASE:", 1);
        hcfLoadCases.Clear();
        for (int i = 1; i < in.Peek(); ++i)
            hcfLoadCases.Append(ZTools::LeadingInt(in.Field(i)));
    }
}

} // namespace ZTools
