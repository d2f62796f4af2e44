// The parameter groups the core records play back through the batch
// commands' groups as the records they were recorded from.
#include "command/FitFrontParamMixin.h"
#include "command/GrowthParamMixin.h"
#include "command/GrowthPlanMixin.h"
#include "command/SifCompParamsMixin.h"
#include "command/TemplateParamsMixin.h"
#include "command/UnitsMixin.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "records/GrowthPlan.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <vector>

namespace {

using ZTools::FitFrontParams;
using ZTools::List;

template <class T>
std::vector<T> RecordedItems(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

/// A growth command with the SIF, plan, template and front-fit groups.
class GrowthGroupsCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    GrowthGroupsCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("AutoGrowth", log), core(*core)
    {
        sif.DeclareParams(params);
        sif.BindParams(bindings);
        plan.DeclareParams(params);
        plan.BindParams(bindings);
        templates.DeclareParams(params);
        templates.BindParams(bindings);
        fit.DeclareParams(params);
        fit.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override
    {
        sif.Parse();
        plan.Parse();
        templates.Parse(true);
        fits.Clear();
        fit.Parse(core, fits);
    }
    void Print(std::ostream&) override {}

    SifCompParamsMixin sif;
    GrowthPlanMixin plan;
    TemplateParamsMixin templates;
    FitFrontParamMixin fit;
    List<FitFrontParams::FitData> fits;
};

class RecordedUnitsCommand : public ZclCommand {
public:
    RecordedUnitsCommand(ZCore::Z3DCore*, std::ostream* log) : ZclCommand("SetUnits", log)
    {
        units.DeclareParams(params);
        units.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { word = units.Parse(); }
    void Print(std::ostream&) override {}

    UnitsMixin units;
    int word = -1;
};

class GrowthParamsCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    GrowthParamsCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("SetGrowthParams", log), core(*core)
    {
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { group.Parse(core, log); }
    void Print(std::ostream&) override {}

    GrowthParamMixin group;
};

/// The session log of one call recorded by a core: Begin (unless the groups
/// begin it themselves), the groups, Write.
std::string RecordCall(const char* name, const std::function<void(ZCore::Z3DCore&)>& groups)
{
    ZCore::Z3DCore core;
    auto log = std::make_unique<std::ostringstream>();
    std::ostringstream* text = log.get();
    core.recorder.AttachSessionLog(std::move(log));
    core.recording = true;
    if (name)
        core.recorder.Begin(name);
    groups(core);
    core.recorder.Write();
    return text->str();
}

TEST(RecordedGroups, GrowthGroupsPlayBackAsRecorded)
{
    using ZTools::GrowthPlan;
    FitFrontParams::FitData fixed;
    FitFrontParams::FitData moving;
    moving.smoothingType = FitFrontParams::MOVING_POLY;
    moving.polyOrder = 2;
    moving.extrapFirst = 3.0;
    moving.autoAdjustFit = false;

    struct Case {
        const char* name;
        std::function<void(ZTools::SifCompParams&, GrowthPlan&, ZTools::TemplateParams&,
                           List<FitFrontParams::FitData>&)>
            change;
    };
    const Case cases[] = {
        {"one radius, computed plan, one default front",
         [&](auto&, GrowthPlan& plan, auto& templates, auto& fits) {
             plan.numSteps = 3;
             plan.maxSteps = 3;
             plan.stopCriteria = GrowthPlan::MAX_STEPS;
             templates.Radii = List<double>{0.5};
             fits.Append(fixed);
         }},
        {"two radii, constant plan with limits, second front moving",
         [&](auto& sif, GrowthPlan& plan, auto& templates, auto& fits) {
             sif.method = ZTools::SifCompParams::VCCT;
             sif.thermalTerms = true;
             plan.numSteps = 4;
             plan.maxSteps = 4;
             plan.stepType = GrowthPlan::CONST_STEPS;
             plan.constStepSize = 0.25;
             plan.maxCycles = 1e6;
             plan.stopCriteria = GrowthPlan::MAX_STEPS | GrowthPlan::MAX_CYCLES | GrowthPlan::KCRIT;
             templates.Radii = List<double>{0.5, 0.75};
             templates.NumRings = 4;
             fits.Append(fixed);
             fits.Append(moving);
         }},
        {"user steps and the high-cycle threshold",
         [&](auto&, GrowthPlan& plan, auto& templates, auto& fits) {
             plan.numSteps = 2;
             plan.maxSteps = 2;
             plan.stepType = GrowthPlan::USER_STEPS;
             plan.userSteps = List<double>{0.1, 0.2};
             plan.stopCriteria = GrowthPlan::MAX_STEPS | GrowthPlan::HCF_THRESH;
             plan.hcfLoadCases = List<std::int32_t>{2};
             templates.Radii = List<double>{0.25};
             fits.Append(moving);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZTools::SifCompParams sif;
        GrowthPlan plan;
        ZTools::TemplateParams templates;
        List<FitFrontParams::FitData> fits;
        c.change(sif, plan, templates, fits);
        const std::string call = RecordCall("AutoGrowth", [&](ZCore::Z3DCore& core) {
            core.RecordSifCompParams(sif);
            core.RecordGrowthPlan(plan);
            core.RecordTemplateParams(templates);
            core.RecordFitFrontParams(fits);
        });
        SCOPED_TRACE(call);
        TempDirectory dir;
        GroupEngine<GrowthGroupsCommand> engine(dir / "playback.log", "AutoGrowth");
        engine.Play(call);
        const GrowthGroupsCommand& played = *engine.command;
        EXPECT_EQ(played.sif.params, sif);
        EXPECT_EQ(played.plan.plan.numSteps, plan.numSteps);
        EXPECT_EQ(played.plan.plan.stepType, plan.stepType);
        // The constant step is the plan's step only for constant and computed plans.
        if (plan.stepType == GrowthPlan::CONST_STEPS || plan.stepType == GrowthPlan::COMPUTED_STEPS) {
            EXPECT_EQ(played.plan.plan.constStepSize, plan.constStepSize);
        }
        EXPECT_EQ(RecordedItems(played.plan.plan.userSteps), RecordedItems(plan.userSteps));
        EXPECT_EQ(played.plan.plan.stopCriteria, plan.stopCriteria);
        EXPECT_EQ(played.plan.plan.maxSteps, plan.maxSteps);
        EXPECT_EQ(played.plan.plan.maxCycles, plan.maxCycles);
        EXPECT_EQ(RecordedItems(played.plan.plan.hcfLoadCases), RecordedItems(plan.hcfLoadCases));
        EXPECT_EQ(RecordedItems(played.templates.params.Radii), RecordedItems(templates.Radii));
        EXPECT_EQ(played.templates.params.NumRings, templates.NumRings);
        ASSERT_EQ(played.fits.Count(), fits.Count());
        for (int i = 0; i < fits.Count(); ++i) {
            SCOPED_TRACE(i);
            FitFrontParams::FitData expected = fits[i];
            // One switch for all fronts: off on any front turns it off everywhere.
            bool adjust = true;
            for (const auto& fit : fits)
                adjust = adjust && fit.autoAdjustFit;
            expected.autoAdjustFit = adjust;
            EXPECT_EQ(played.fits[i], expected);
        }
    }
}

TEST(RecordedGroups, UnitsAndGrowthParametersPlayBackAsRecorded)
{
    using ZTools::Units;
    Units units;
    units.Set(Units::LengthField, Units::LEN_MM);
    units.Set(Units::StressField, Units::STR_MPA);
    units.Set(Units::TemperatureField, Units::TEMP_K);
    const std::string unitsCall = RecordCall(nullptr, [&](ZCore::Z3DCore& core) { core.RecordUnits(units); });
    EXPECT_NE(unitsCall.find("model_length=MM"), std::string::npos) << unitsCall;
    EXPECT_NE(unitsCall.find("model_stress=MPA"), std::string::npos);
    EXPECT_NE(unitsCall.find("temperature=K"), std::string::npos);
    EXPECT_EQ(unitsCall.find("DARWIN_units"), std::string::npos);
    TempDirectory dir;
    {
        GroupEngine<RecordedUnitsCommand> engine(dir / "units.log", "SetUnits");
        engine.Play(unitsCall);
        EXPECT_EQ(engine.command->word, static_cast<int>(units.word)) << unitsCall;
    }

    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    params.retardation = ZTools::GrowthParams::GEN_WILLENBORG;
    params.genWillenborgParam = 2.5;
    params.maxKinkAngleSet = true;
    params.maxKinkAngle = 0.5;
    const std::string growthCall = RecordCall("SetGrowthParams", [&](ZCore::Z3DCore& core) {
        core.RecordGrowthParams(params);
    });
    GroupEngine<GrowthParamsCommand> engine(dir / "growth.log", "SetGrowthParams");
    engine.Play(growthCall);
    const ZTools::GrowthParams& played = engine.command->group.params;
    EXPECT_EQ(played.growthType, params.growthType) << growthCall;
    EXPECT_EQ(played.retardation, params.retardation);
    EXPECT_DOUBLE_EQ(played.genWillenborgParam, 2.5);
    EXPECT_TRUE(played.maxKinkAngleSet);
    EXPECT_NEAR(played.maxKinkAngle, 0.5, 1e-14);
}

TEST(RecordedGroups, ANestedLoadSchedulePlaysBackAsRecorded)
{
    // A cycle event inside the schedule: its lines sit two levels deep in the
    // section form, and the recorded lines form must carry no indentation.
    List<ZTools::String> lines;
    for (const char* line : {"VERSION: 2", "SCHEDULE (", "REPEAT_COUNT: 1", "NUM_CHILDREN: 1", "SIMPLE_CYCLIC (",
                             "REPEAT_COUNT: 3", "R: 0.1", "KMAX: ", "ONE_STEP: 1 NONE 1 1 0", ")", ")"})
        lines.Append(ZTools::String(line));
    auto schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    schedule->ReadLines(lines);
    const List<ZTools::String> expected = schedule->FormatText();
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::SUBCRITICAL;
    params.loadSchedule = std::move(schedule);
    params.loadStepMap = std::make_unique<ZTools::LoadStepMap>();
    params.loadStepMap->EnsureSteps(2);
    const std::string call = RecordCall("SetGrowthParams", [&](ZCore::Z3DCore& core) {
        core.RecordGrowthParams(params);
    });
    EXPECT_EQ(call.find("\"    "), std::string::npos) << call;
    TempDirectory dir;
    GroupEngine<GrowthParamsCommand> engine(dir / "growth.log", "SetGrowthParams");
    engine.Play(call);
    const auto* played = dynamic_cast<const ZTools::FatigueLoadSchedule*>(engine.command->group.params.loadSchedule.get());
    ASSERT_NE(played, nullptr) << call;
    EXPECT_EQ(RecordedItems(played->FormatText()), RecordedItems(expected));
    const ZTools::LoadStepMap* map = engine.command->group.params.loadStepMap.get();
    ASSERT_NE(map, nullptr) << call;
    EXPECT_EQ(map->NumLoadSteps(), 2);
}

} // namespace
