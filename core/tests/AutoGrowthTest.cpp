// Automatic growth and the crack growth operations: their refusals, the
// driver's start and the automatic growth of a crack through a block.
#include "core/tests/CoreTestFixtures.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemResults.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisOptions.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FitFrontParams;
using ZTools::List;

/// Notes the growth status calls.
struct NotedGrowthStatus : ZCore::Z3DCoreGrowthStatus {
    void SetStep(int step, int phase) override { calls.push_back("step " + std::to_string(step) + " " + std::to_string(phase)); }
    void Show() override { calls.push_back("show"); }
    bool Hide() override
    {
        calls.push_back("hide");
        return true;
    }
    void DisableStages() override {}
    std::vector<std::string> calls;
};

void ExpectCode(const std::function<void()>& call, int code)
{
    try {
        call();
        ADD_FAILURE() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, code);
    }
}

TEST(GrowthDriver, WithoutAFlawNothingRuns)
{
    TempDirectory dir;
    Z3DCore core;
    CoreTest::PutBlock(core);
    CoreTest::DeckStore store;
    CoreTest::StandInWrapper wrapper(4, store);
    ZTools::AnalysisOptions options;
    NotedGrowthStatus status;
    EXPECT_EQ(core.RunGrowthSteps((dir / "w/blk").c_str(), "", wrapper, options, 0, 3, nullptr, &status, true), 0);
    EXPECT_TRUE(status.calls.empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir.path));
}

TEST(AutoGrowth, RefusalsAreRecordedFirst)
{
    Z3DCore core;
    std::ostringstream* log = CoreTest::RecordInto(core);
    ZTools::AnalysisOptions options;
    ZTools::WarningCapture warnings;
    ExpectCode(
        [&] {
            core.AutoGrowth(4, 0, "w/blk", ZTools::SifCompParams(), ZTools::GrowthPlan(), ZTools::TemplateParams(),
                            List<FitFrontParams::FitData>(), options, nullptr, nullptr, true);
        },
        182);
    EXPECT_NE(log->str().find("AutoGrowth(\n    model_type=ABAQUS,\n    cur_step=0,"), std::string::npos)
        << log->str();
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    ExpectCode(
        [&] {
            core.AutoGrowth(0, 0, "w/blk", ZTools::SifCompParams(), ZTools::GrowthPlan(), ZTools::TemplateParams(),
                            List<FitFrontParams::FitData>(), options, nullptr, nullptr, true);
        },
        141);
    EXPECT_EQ(core.growthStopReasons, 0);
}

TEST(GrowCrack, TemplatesAndStateAreCheckedAndTheCallRecorded)
{
    ZTools::SifCompParams sif;
    ZTools::GrowthVariables variables;
    List<FitFrontParams::FitData> fits;
    struct Case {
        const char* name;
        bool useTemplates;
        double radius;
        int flags;
        int code;
        bool recorded;
    };
    const Case cases[] = {
        {"templates off", false, 0.5, Z3DCore::MeshData | Z3DCore::Results, 188, false},
        {"radius 0", true, 0.0, Z3DCore::MeshData | Z3DCore::Results, 188, false},
        {"no model", true, 0.5, 0, 151, true},
        {"no results", true, 0.5, Z3DCore::MeshData, 152, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        std::ostringstream* log = CoreTest::RecordInto(core);
        core.stateFlags = c.flags;
        ZTools::TemplateParams templates;
        templates.UseTemplates = c.useTemplates;
        templates.Radii = List<double>{c.radius};
        ExpectCode([&] { core.GrowCrack(sif, variables, templates, fits, "", nullptr, false); }, c.code);
        EXPECT_EQ(log->str().find("GrowCrack(") != std::string::npos, c.recorded) << log->str();
        if (c.recorded) {
            EXPECT_NE(log->str().find("check_fit=false"), std::string::npos);
        }
    }

    // Merging needs fronts to merge.
    Z3DCore core;
    core.stateFlags = Z3DCore::MeshData | Z3DCore::Results;
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    ZTools::TemplateParams templates;
    templates.Radii = List<double>{0.5};
    ZCore::FrontMergeDescription merge;
    ExpectCode([&] { core.GrowMergeCrack(sif, variables, templates, fits, "", merge, nullptr); }, 178);
    core.growthParams.reset();
    ExpectCode([&] { core.GrowCrack(sif, variables, templates, fits, "", nullptr, true); }, 182);
}

} // namespace
