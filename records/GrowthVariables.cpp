#include "records/GrowthVariables.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "records/WholeNumber.h"

#include <cstring>

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;

namespace ZTools {

namespace {

// Reals keep 15 significant digits so that a save and reopen does not drift.
constexpr int kVariablesDigits = 15;

void WriteVariableIfPositive(std::ostream& out, const char* keyword, double value)
{
    if (value > 0.0)
        Line(keyword).AddReal(value, kVariablesDigits).WriteTo(out);
}

void WriteCycleIfPositive(std::ostream& out, const char* keyword, double value)
{
    if (value > 0.0)
        Line(keyword).Add(WholeNumber(value)).WriteTo(out);
}

} // namespace

void GrowthVariables::SetDefaults()
{
    distStep = 0.0;
    scaleNode = 0.5;
    cyclesStep = 0.0;
    timeStep = 0.0;
    passesStep = 0.0;
    userExtScale = 1.0;
    startCycle = 0.0;
    startTime = 0.0;
    endCycle = -1.0;
    endTime = -1.0;
    frontMult.Clear();
}

void GrowthVariables::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "GROWTH_VARIABLES");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 2");
    if (distStep > 0.0) {
        Line("DIST_STEP:").AddReal(distStep, kVariablesDigits).WriteTo(out);
        Line("SCALE_NODE:").AddReal(scaleNode, kVariablesDigits).WriteTo(out);
    }
    WriteVariableIfPositive(out, "CYCLES_STEP:", cyclesStep);
    WriteVariableIfPositive(out, "TIME_STEP:", timeStep);
    WriteVariableIfPositive(out, "PASSES_STEP:", passesStep);
    if (userExtScale != 1.0)
        Line("USER_EXT_SCALE:").AddReal(userExtScale, kVariablesDigits).WriteTo(out);
    WriteCycleIfPositive(out, "START_CYCLE:", startCycle);
    WriteVariableIfPositive(out, "START_TIME:", startTime);
    WriteCycleIfPositive(out, "END_CYCLE:", endCycle);
    WriteVariableIfPositive(out, "END_TIME:", endTime);
    if (frontMult.Count() > 0) {
        Line line("FRONT_MULT:");
        for (int i = 0; i < frontMult.Count(); ++i)
            line.AddReal(frontMult[i], kVariablesDigits);
        line.WriteTo(out);
    }
    HouseFormat::WriteLine(out, ")");
}

void GrowthVariables::Read(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](GrowthVariables& read) { read.ReadInPlace(in); });
}

void GrowthVariables::ReadInPlace(FileIterator& in)
{
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "GROWTH_VARIABLES", 1);
    HouseFormat::NextLine<FormatException>(in);   // "("
    SetDefaults();
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    for (;;) {
        if (in.Peek() == 1 && in.Field(0) == ")")
            return;
        if (in.Peek() < 2)
            HouseFormat::Fail<FormatException>(in);
        const char* keyword = in.Field(0);
        const char* value = in.Field(1);
        if (std::strcmp(keyword, "VERSION:") == 0) {
            if (ZTools::LeadingInt(value) > 2)
                HouseFormat::Fail<VersionException>(in);
        } else if (std::strcmp(keyword, "MEDIAN_STEP:") == 0) {
            distStep = ZTools::LeadingDouble(value);
            scaleNode = 0.5;
        } else if (std::strcmp(keyword, "START_CYCLE:") == 0) {
            startCycle = static_cast<double>(HouseFormat::ParseWholeNumber(value));
        } else if (std::strcmp(keyword, "END_CYCLE:") == 0) {
            endCycle = static_cast<double>(HouseFormat::ParseWholeNumber(value));
        } else if (std::strcmp(keyword, "FRONT_MULT:") == 0) {
            for (int i = 1; i < in.Peek(); ++i)
                frontMult.Append(ZTools::LeadingDouble(in.Field(i)));
        } else {
            struct RealKeyword {
                const char* keyword;
                double GrowthVariables::*member;
            };
            static const RealKeyword kReals[] = {
                {"DIST_STEP:", &GrowthVariables::distStep},     {"SCALE_NODE:", &GrowthVariables::scaleNode},
                {"CYCLES_STEP:", &GrowthVariables::cyclesStep}, {"TIME_STEP:", &GrowthVariables::timeStep},
                {"PASSES_STEP:", &GrowthVariables::passesStep}, {"USER_EXT_SCALE:", &GrowthVariables::userExtScale},
                {"START_TIME:", &GrowthVariables::startTime},   {"END_TIME:", &GrowthVariables::endTime},
            };
            for (const RealKeyword& entry : kReals) {
                if (std::strcmp(keyword, entry.keyword) == 0)
                    this->*entry.member = ZTools::LeadingDouble(value);
            }
        }
        HouseFormat::NextLine<FormatException>(in);
    }
}

} // namespace ZTools
