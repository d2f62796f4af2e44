#include "command/FitFrontParamMixin.h"
#include "command/FlawInsertMixin.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"
#include "femodel/FemModel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ZTools::FitFrontParams;
using ZTools::List;
using ZTools::Trivex;

/// A growth command as far as its front-fit group goes.
class FitCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    FitCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("GrowCrack", log), core(*core)
    {
        fit.DeclareParams(params);
        fit.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override
    {
        records.Clear();
        fit.Parse(core, records);
    }
    void Print(std::ostream& out) override
    {
        out << "executing a GrowCrack command\n";
        fit.Print(out);
    }
    void ResetParams() override { fit.ResetParams(); }

    FitFrontParamMixin fit;
    List<FitFrontParams::FitData> records;
};

/// An insertion command as far as its placement group goes.
class PlaceCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    PlaceCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("InsertParamFlaw", log), core(*core)
    {
        place.DeclareParams(params);
        place.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { orient = place.Parse(core); }
    void Print(std::ostream& out) override
    {
        out << "executing a InsertParamFlaw command\n";
        place.Print(out);
    }
    void ResetParams() override { place.ResetParams(); }

    FlawInsertMixin place;
    ZTools::FlawOrient orient;
};

/// The registry's defaults for a front: fixed-order polynomial of order 3,
/// discard (0, 0), extrapolate (2, 2), 5, 5, nothing retained, auto adjust.
FitFrontParams::FitData DefaultFit()
{
    FitFrontParams::FitData data;
    data.smoothingType = FitFrontParams::FIXED_ORDER_POLY;
    data.polyOrder = 3;
    data.discardFirst = data.discardLast = 0;
    data.extrapFirst = data.extrapLast = 2.0;
    data.multiPolyRatio = data.movingPolyRange = 5;
    data.retainAllNodes = false;
    data.autoAdjustFit = true;
    return data;
}

TEST(FitFrontParamMixin, EveryFrontTakesItsValuesOrTheRegisteredDefaults)
{
    struct Case {
        const char* arguments;
        std::vector<FitFrontParams::FitData> records;
    };
    const FitFrontParams::FitData plain = DefaultFit();
    FitFrontParams::FitData spline = plain, order4 = plain, order2Spline = plain;
    spline.smoothingType = FitFrontParams::CUBIC_SPLINE;
    order2Spline = spline;
    order2Spline.polyOrder = 2;
    order4.polyOrder = 4;
    FitFrontParams::FitData range3 = plain;
    range3.movingPolyRange = 3;
    FitFrontParams::FitData discard20 = plain, discard13 = plain;
    discard20.discardFirst = 2;
    discard13.discardFirst = 1;
    discard13.discardLast = 3;
    FitFrontParams::FitData extrapolated = plain;
    extrapolated.extrapFirst = 1.0;
    extrapolated.extrapLast = 1.5;
    FitFrontParams::FitData retained = plain, manual = plain;
    retained.retainAllNodes = true;
    retained.autoAdjustFit = false;
    manual.autoAdjustFit = false;
    const Case cases[] = {
        {"", {plain}},
        {"smoothing_method=[CUBIC_SPLINE], polynomial_order=[2, 4, 4]", {order2Spline, order4, order4}},
        {"mv_poly_range=[3, 3]", {range3, range3}},
        {"discard=[[2], [1, 3]]", {discard20, discard13}},
        {"extrapolate=[[], [1, 1.5]]", {plain, extrapolated}},
        {"retain_all_nodes=[true, false], auto_adjust_fit=false", {retained, manual}},
        {"is_partial_fit=[true, true, true], partial_extension_tol=[0.1]", {plain}},
        {"", {plain}},
    };
    TempDirectory dir;
    GroupEngine<FitCommand> engine(dir / "playback.log", "GrowCrack");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // One engine: the reset after each call keeps lists from carrying over.
        engine.Play(std::string("GrowCrack(") + c.arguments + ")\n");
        const List<FitFrontParams::FitData>& records = engine.command->records;
        ASSERT_EQ(records.Count(), static_cast<int>(c.records.size()));
        for (int i = 0; i < records.Count(); ++i)
            EXPECT_TRUE(records[i] == c.records[i]) << "front " << i;
    }
}

TEST(FitFrontParamMixin, TheFitLinesArePrinted)
{
    TempDirectory dir;
    {
        GroupEngine<FitCommand> engine(dir / "playback.log", "GrowCrack");
        engine.Play("GrowCrack(smoothing_method=[CUBIC_SPLINE, MOVING_POLY], discard=[[2], [1, 3]], "
                    "extrapolate=[[1.5]], retain_all_nodes=[true, false], auto_adjust_fit=false)\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a GrowCrack command\n"
                                                  "    smoothing_method        : [CUBIC_SPLINE,MOVING_POLY]\n"
                                                  "    polynomial_order        : []\n"
                                                  "    discard                 : [[2],[1,3]]\n"
                                                  "    extrapolate             : [[1.5]]\n"
                                                  "    mult_poly_ratio         : []\n"
                                                  "    mv_poly_range           : []\n"
                                                  "    retain_all_nodes        : [1,0]\n"
                                                  "    auto_adjust_fit         : 0\n\n");
}

TEST(FitFrontParamMixinDeathTest, AnUnknownMethodEndsTheRun)
{
    TempDirectory dir;
    EXPECT_EXIT(
        {
            GroupEngine<FitCommand> engine(dir / "playback.log", "GrowCrack");
            engine.Play("GrowCrack(smoothing_method=[SPLINE])\n");
        },
        testing::ExitedWithCode(3), "Invalid Parameter Word for: \\(smoothing_method\\)\n    Got     : SPLINE\n");
}

TEST(FlawInsertMixin, ThePlacementRecordFollowsTheWrittenRotationsAndAnchor)
{
    struct Case {
        const char* arguments;
        int axes[3];
        double angles[3];
        Trivex translation;
        int anchor;
    };
    const Case cases[] = {
        {"", {0, 1, 2}, {0, 0, 0}, Trivex(0, 0, 0), -1},
        {"rotation_axes=[3, 1], rotation_mag=[30, 45]", {2, 0, 2}, {30, 45, 0}, Trivex(0, 0, 0), -1},
        {"rotation_axes=[7, 6], rotation_mag=[10, 20, 30]", {0, 5, 2}, {10, 20, 0}, Trivex(0, 0, 0), -1},
        {"anchor_node=12, translation=[5, 5, 5]", {0, 1, 2}, {0, 0, 0}, Trivex(1, 2, 3), 12},
        {"anchor_node=99, translation=[5, 5, 5]", {0, 1, 2}, {0, 0, 0}, Trivex(5, 5, 5), 99},
        {"ref_node=12", {0, 1, 2}, {0, 0, 0}, Trivex(0, 0, 0), -1},
        {"node_id=12, anchor_node=12", {0, 1, 2}, {0, 0, 0}, Trivex(1, 2, 3), 12},
    };
    TempDirectory dir;
    GroupEngine<PlaceCommand> engine(dir / "playback.log", "InsertParamFlaw");
    engine.core.femModel = std::make_unique<ZTools::FemModel>();
    engine.core.femModel->AddNode(12, Trivex(1, 2, 3), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.Play(std::string("InsertParamFlaw(") + c.arguments + ")\n");
        const ZTools::FlawOrient& orient = engine.command->orient;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(orient.rotationAxes[k], c.axes[k]) << k;
            EXPECT_EQ(orient.rotationMags[k], c.angles[k]) << k;
        }
        EXPECT_EQ(orient.translation, c.translation);
        EXPECT_EQ(orient.xAxis, Trivex(1, 0, 0));
        EXPECT_EQ(orient.yAxis, Trivex(0, 1, 0));
        EXPECT_EQ(engine.command->place.anchorNode, c.anchor);
    }
}

TEST(FlawInsertMixin, OnlySurfSetMakesTheSymmetrySetASurfaceSet)
{
    TempDirectory dir;
    GroupEngine<PlaceCommand> engine(dir / "playback.log", "InsertParamFlaw");
    const std::pair<const char*, bool> cases[] = {
        {"symmetry_flag=True, symmetry_surf_type=SURF_SET", true},
        {"symmetry_flag=True, symmetry_surf_type=NODE_SET", false},
        {"symmetry_flag=True", false},
    };
    for (const auto& [arguments, surface] : cases) {
        SCOPED_TRACE(arguments);
        engine.Play(std::string("InsertParamFlaw(") + arguments + ")\n");
        EXPECT_EQ(engine.command->place.surfaceSet, surface);
    }
}

TEST(FlawInsertMixin, ThePlacementLinesArePrintedAndTheAxesReset)
{
    TempDirectory dir;
    {
        GroupEngine<PlaceCommand> engine(dir / "playback.log", "InsertParamFlaw");
        engine.Play("InsertParamFlaw(rotation_axes=[3], rotation_mag=[30], translation=[1, 2.5, 0], "
                    "local_x_axis=[0, 1, 0], refinement_level=2, bi_material_flag=true, bi_material_angle=15, "
                    "symmetry_flag=true, symmetry_surf_name=SYM, node_stress=[1, 2, 3, 0, 0, 0], "
                    "anchor_node=4, anchor_normal=true)\n"
                    "InsertParamFlaw()\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a InsertParamFlaw command\n"
                                                  "    rotation_axes     : [3]\n"
                                                  "    rotation_mag      : [30]\n"
                                                  "    translation       : 1 2.5 0\n"
                                                  "    local_x_axis      : 0 1 0\n"
                                                  "    local_y_axis      : 0 1 0\n"
                                                  "    refinement_level  : 2\n"
                                                  "    bi_material_flag  : 1\n"
                                                  "    bi_material_angle : 15\n"
                                                  "    symmetry_flag     : 1\n"
                                                  "    symmetry_surf_name: SYM\n"
                                                  "    symmetry_surf_type: NODE_SET\n"
                                                  "    node_stress       : [1,2,3,0,0,0]\n"
                                                  "    anchor_node       : 4\n"
                                                  "    anchor_normal     : 1\n\n"
                                                  "executing a InsertParamFlaw command\n"
                                                  "    rotation_axes     : []\n"
                                                  "    rotation_mag      : []\n"
                                                  "    translation       : 0 0 0\n"
                                                  "    local_x_axis      : 1 0 0\n"
                                                  "    local_y_axis      : 0 1 0\n"
                                                  "    refinement_level  : 1\n\n");
}

TEST(FlawInsertMixinDeathTest, RotationsTheRecordCannotHoldEndTheRun)
{
    const char* const scripts[] = {
        "InsertParamFlaw(rotation_axes=[1, 2, 3, 1], rotation_mag=[1, 2, 3, 4])\n",
        "InsertParamFlaw(rotation_axes=[1, 2], rotation_mag=[5])\n",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        TempDirectory dir;
        EXPECT_EXIT(
            {
                GroupEngine<PlaceCommand> engine(dir / "playback.log", "InsertParamFlaw");
                engine.core.statusFileName = (dir / "status.txt").c_str();
                engine.Play(script);
            },
            testing::ExitedWithCode(3), "Parameter Error: ");
        EXPECT_EQ(ReadTextFile(dir / "status.txt").rfind("ERROR_PARAMETER\nParameter Error: \n", 0), 0u);
    }
}

TEST(FlawInsertMixinDeathTest, ARotationErrorOutsideAnEngineIsFramedOnce)
{
    // Without a playing engine the frame goes to standard error once (it was
    // written there twice, once as the "log").
    auto once = [](const std::string& err) {
        const std::string text = "rotation_axes holds more than three rotations";
        const size_t first = err.find(text);
        return first != std::string::npos && err.find(text, first + 1) == std::string::npos;
    };
    auto parse = [] {
        ZCore::Z3DCore core;
        FlawInsertMixin mixin;
        mixin.rotationAxes = List<int>{1, 2, 3, 1};
        mixin.rotationMag = List<double>{1, 2, 3, 4};
        mixin.Parse(core);
    };
    EXPECT_EXIT(parse(), testing::ExitedWithCode(3), testing::Truly(once));
}

} // namespace
