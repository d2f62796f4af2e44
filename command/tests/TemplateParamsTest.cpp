/*
 * Plays GrowCrack and InsertParamFlaw statements through a script engine and checks the template
 * settings they leave behind. TemplateCommand lends its params and bindings to the group, Execute
 * has the group turn the bound values into its own params, and the tests then read those params or
 * the printed log. One command object serves all statements of an engine, so what a statement
 * leaves in the group can reach the next one. The last test covers a misspelt word, which ends the
 * process instead of returning an error.
 */
#include "command/TemplateParamsMixin.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZTools::TemplateParams;

/// A command carrying the template group: GrowCrack parses with the default
/// radius, InsertParamFlaw without it and resets the group after each run.
template <bool Growth>
class TemplateCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    // The group member is constructed before this body runs, so it can add its declarations and
    // bindings here. BuildParamIndex comes last because it has to see the params the group
    // declared. In the initializer core means the pointer argument, not the member, and it is
    // dereferenced at once, so it must not be null.
    TemplateCommand(ZCore::Z3DCore* core, std::ostream* log)
        : ZclCommand(Growth ? "GrowCrack" : "InsertParamFlaw", log), core(*core)
    {
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { group.Parse(Growth); }
    void Print(std::ostream& out) override
    {
        out << "executing a " << name.CStr() << " command\n";
        group.Print(out);
    }
    // For GrowCrack this override does nothing, which lets a radius written by one statement stand
    // for the next.
    void ResetParams() override
    {
        if (!Growth)
            group.ResetParams();
    }

    TemplateParamsMixin group;
};

using GrowthTemplateCommand = TemplateCommand<true>;
using InsertTemplateCommand = TemplateCommand<false>;

// Copies the radii into a std::vector so that they compare directly with the expected lists.
std::vector<double> Radii(const TemplateParams& p) { return std::vector<double>(p.Radii.begin(), p.Radii.end()); }

TEST(TemplateParamsMixin, StatementsOfOneGrowthCommand)
{
    struct Case {
        const char* arguments;
        std::vector<double> radii;
        int radiusType;
        int rings;
        int frontElemType;
        bool tets;
        int outputType;
    };
    // The order of the rows matters. Radii and radius type hold until a later row writes them:
    // 0.25 from the second row still shows in the last. Rings, front element type, tets and output
    // type go back to 3, 0, false and 0 when left out. When both names are written, temp_radius
    // wins over radius, and TET turns tets on even against tet_elements=false.
    const Case cases[] = {
        {"", {75.0}, 1, 3, 0, false, 0},
        {"radius=0.5, temp_radius=0.25", {0.25}, 1, 3, 0, false, 0},
        {"radius_type=ABSOLUTE", {0.25}, 0, 3, 0, false, 0},
        {"radius_type=RELATIVE", {0.25}, 1, 3, 0, false, 0},
        {"radius_type=RELATIVE, temp_radius_type=VARIABLE", {0.25}, 2, 3, 0, false, 0},
        {"num_rings=4", {0.25}, 2, 4, 0, false, 0},
        // The written name wins over the other name's default, also when the
        // record holds its value already.
        {"num_rings=4", {0.25}, 2, 4, 0, false, 0},
        {"", {0.25}, 2, 3, 0, false, 0},
        {"temp_num_rings=5", {0.25}, 2, 5, 0, false, 0},
        {"front_elem_type=TET, tet_elements=false", {0.25}, 2, 3, 2, true, 0},
        {"front_elem_type=COLLAPSED_BRICK, model_output_type=TEMPLATE_ONLY", {0.25}, 2, 3, 1, false, 2},
        {"model_output_type=WITH_TEMPLATE", {0.25}, 2, 3, 0, false, 0},
    };
    TempDirectory dir;
    GroupEngine<GrowthTemplateCommand> engine(dir / "playback.log", "GrowCrack");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.Play(std::string("GrowCrack(") + c.arguments + ")\n");
        const TemplateParams& p = engine.command->group.params;
        EXPECT_EQ(Radii(p), c.radii);
        EXPECT_EQ(p.RadiusType, c.radiusType);
        EXPECT_EQ(p.NumRings, c.rings);
        EXPECT_EQ(p.FrontElemType, c.frontElemType);
        EXPECT_EQ(p.TetElems, c.tets);
        EXPECT_EQ(p.ModelOutputType, c.outputType);
        EXPECT_TRUE(p.UseTemplates);
    }
}

TEST(TemplateParamsMixin, InsertionKeepsTheUnsetRadius)
{
    TempDirectory dir;
    GroupEngine<InsertTemplateCommand> engine(dir / "playback.log", "InsertParamFlaw");
    engine.Play("InsertParamFlaw()\n");
    EXPECT_EQ(Radii(engine.command->group.params), std::vector<double>{-1.0});
    EXPECT_EQ(engine.command->group.params.RadiusType, 0);
    engine.Play("InsertParamFlaw(notch_temp_param_type=NRING_AND_RADIUS, temp_radii=[1, 2])\n");
    EXPECT_EQ(engine.command->group.params.NotchParamType, 2);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Radii(engine.command->group.params), (std::vector<double>{1.0, 2.0}));
}

TEST(TemplateParamsMixin, PrintShowsWrittenWordsAndChangedValues)
{
    TempDirectory dir;
    {
        // The inner block ends the engine's life before the log is read back.
        GroupEngine<InsertTemplateCommand> engine(dir / "playback.log", "InsertParamFlaw");
        engine.Play("InsertParamFlaw(radius_type=ABSOLUTE, num_rings=5, temp_max_aspect=3, tet_elements=true)\n"
                    "InsertParamFlaw(do_template=false, radius_type=RELATIVE)\n");
    }
    // temp_max_aspect is printed under the name max_aspect_ratio. The second record is only its
    // heading and a blank line: neither its own radius_type nor the 5 rings of the first statement
    // appear.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a InsertParamFlaw command\n"
                                                  "    radius_type       : ABSOLUTE\n"
                                                  "    num_rings         : 5\n"
                                                  "    max_aspect_ratio  : 3\n"
                                                  "    tet_elements: 1\n\n"
                                                  "executing a InsertParamFlaw command\n\n");
}

TEST(TemplateParamsMixinDeathTest, LowerCaseRadiusTypeEndsTheRun)
{
    TempDirectory dir;
    // The statement runs in a child process, so its exit with code 3 leaves the test program
    // running. The message is a regular expression, hence the escaped parentheses.
    EXPECT_EXIT(
        {
            GroupEngine<GrowthTemplateCommand> engine(dir / "playback.log", "GrowCrack");
            engine.Play("GrowCrack(radius_type=relative)\n");
        },
        testing::ExitedWithCode(3), "Invalid Parameter Word for: \\(radius_type\\)\n    Got     : relative\n"
                                    "    Expected: one of ABSOLUTE, RELATIVE, VARIABLE");
}

} // namespace
