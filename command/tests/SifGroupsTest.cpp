/*
 * Plays statements through three small commands, each built around one SIF parameter group, and
 * checks the record the group parsed or the text it printed. Each constructor lets the group
 * declare and bind its parameters and then builds the index, and Execute leaves the parsing to the
 * group. Many tests drive one engine through a table of rows, so the order of the rows matters
 * wherever a record outlives its statement. Tests of the log end the engine in an inner scope
 * before they read the file, and refusals are played in a child process.
 */
#include "command/SifCompParamsMixin.h"
#include "command/SifHistParamMixin.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

namespace {

using ZTools::SifCompParams;
using ZTools::SifHistParams;
using ZTools::SifPathParams;

/// ComputeSif as far as its SIF settings go.
class SifCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    SifCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("ComputeSif", log), core(*core)
    {
        // The group fills params and bindings first; the index is built once both hold their
        // entries.
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { group.Parse(); }
    void Print(std::ostream& out) override
    {
        out << "executing a ComputeSif command\n";
        group.Print(out);
    }

    // Public, so that a test can read group.params after a statement has been played.
    SifCompParamsMixin group;
};

/// SifHistory: its record is kept from one statement to the next.
class HistCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    HistCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("SifHistory", log), core(*core)
    {
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override { group.Parse(); }
    void Print(std::ostream& out) override
    {
        out << "executing a SifHistory command\n";
        group.Print(out);
    }

    // There is no ResetParams override here, so nothing in this class puts the defaults back
    // between statements, as PathCommand does.
    SifHistParamMixin group;
};

/// WriteSifPath: its record goes back to the defaults after every statement,
/// so the test keeps what the statement parsed.
class PathCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    PathCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("WriteSifPath", log), core(*core)
    {
        group.DeclareParams(params);
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override
    {
        group.Parse();
        // The copy has to be taken inside Execute: once Play has returned, ResetParams has put
        // group.params back, and a test would read defaults whatever the statement said.
        parsed = group.params;
    }
    void Print(std::ostream& out) override
    {
        out << "executing a WriteSifPath command\n";
        group.Print(out);
    }
    void ResetParams() override { group.params.SetDefaults(); }

    SifPathParamMixin group;
    SifPathParams parsed;
};

TEST(SifCompParamsMixin, StatementsFillTheRecord)
{
    // The arguments of one statement, followed by the whole record expected after it, including
    // the fields the statement doesn't mention.
    struct Case {
        const char* arguments;
        int method;
        double refTemp;
        bool thermal;
        bool midside;
        bool initStress;
        int initModelType;
        const char* stressFile;
    };
    // One command: the initial-stress fields stay from the statement that set them.
    const Case cases[] = {
        {"", 0, -10000.0, false, false, false, 0, ""},
        {"sif_method=EDI-J, do_therm_terms=true, ref_temp=70", 4, 70.0, true, false, false, 0, ""},
        {"sif_method=VCCT, correct_mid_side=true", 2, -10000.0, false, false, false, 0, ""},
        {"do_press_terms=true", 0, -10000.0, false, true, false, 0, ""},
        {"do_crack_face_contact=true, sif_method=DISP_CORR", 1, -10000.0, false, true, false, 0, ""},
        {"initial_model_type=ANSYS", 0, -10000.0, false, false, false, 0, ""},
        {"initial_model_type=ABAQUS, initial_stress_file=s.odb, initial_mesh_file=m.inp", 0, -10000.0, false, false,
         true, 4, "s.odb"},
        {"sif_method=M_INTEGRAL", 0, -10000.0, false, false, true, 4, "s.odb"},
    };
    TempDirectory dir;
    // Built once, outside the loop; an engine for each row would lose the initial-stress fields
    // that the last row expects to find.
    GroupEngine<SifCommand> engine(dir / "playback.log", "ComputeSif");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.Play(std::string("ComputeSif(") + c.arguments + ")\n");
        const SifCompParams& p = engine.command->group.params;
        EXPECT_EQ(p.method, c.method);
        EXPECT_EQ(p.refTemperature, c.refTemp);
        EXPECT_EQ(p.thermalTerms, c.thermal);
        EXPECT_EQ(p.correctMidside, c.midside);
        EXPECT_EQ(p.initStress.present, c.initStress);
        EXPECT_EQ(p.initStress.modelType, c.initModelType);
        EXPECT_STREQ(p.initStress.resultsFile.CStr(), c.stressFile);
    }
    // The markers of pressure and contact data only ever go on.
    EXPECT_TRUE(engine.command->group.params.pressureDataPresent);
    // The fifth row turned this on, and the three rows after it, none of which asks for contact
    // terms, must leave it on.
    EXPECT_TRUE(engine.command->group.params.contactDataPresent);
}

TEST(SifCompParamsMixin, PrintShowsOnlyWhatIsSet)
{
    TempDirectory dir;
    {
        // The inner scope ends the engine before the log is read, so nothing it still has to write
        // can be missing.
        GroupEngine<SifCommand> engine(dir / "playback.log", "ComputeSif");
        engine.Play("ComputeSif(sif_method=VCCT, do_press_terms=true, do_epj=true)\n");
    }
    // The whole file is compared, so an extra line fails as surely as a lost one. do_therm_terms
    // is printed as 0 although the statement leaves it out, while settings such as ref_temp and
    // the initial-stress files must not appear. The spacing before each colon is part of the
    // expected text.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a ComputeSif command\n"
                                                  "    sif_method              : VCCT\n"
                                                  "    do_therm_terms          : 0\n"
                                                  "    do_press_terms          : 1\n"
                                                  "    do_epj   : 1\n\n");
}

TEST(SifCompParamsMixinDeathTest, BadWordsEndTheRun)
{
    struct Case {
        const char* statement;
        int code;
        const char* message;
    };
    // The messages are regular expressions, hence the escaped parentheses. The first row shows
    // that words are matched by case: edi-j is refused where EDI-J is accepted. The second gives a
    // stress file without a model type, which is refused with nothing between the parentheses. A
    // bad word exits with 3, the file type with 5.
    const Case cases[] = {
        {"ComputeSif(sif_method=edi-j)\n", 3, "Invalid Parameter Word for: \\(sif_method\\)\n    Got     : edi-j\n"
                                          "    Expected: one of M_INTEGRAL, DISP_CORR, VCCT, VCE, EDI-J"},
        {"ComputeSif(initial_stress_file=s.odb)\n", 5, "Unrecognized file type \\(\\)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        TempDirectory dir;
        // The refusal ends the process, so the engine is built and played inside the statement
        // that runs in the child; the parent only sees the exit code and the error output.
        EXPECT_EXIT(
            {
                GroupEngine<SifCommand> engine(dir / "playback.log", "ComputeSif");
                engine.Play(c.statement);
            },
            testing::ExitedWithCode(c.code), c.message);
    }
}

TEST(SifPathGroups, WordsGiveTheirCodesInEachRecord)
{
    struct Case {
        const char* arguments;
        int histPath;
        int histStart;
        int pathPath;
        int pathStart;
    };
    // The history record is kept, so an empty word keeps its code; the path
    // record is reset after every statement.
    const Case cases[] = {
        {"path_type=PLANE, start_type=POINT", 2, 2, 2, 1},
        {"start_type=LENGTH", 2, 1, 0, 2},
        {"path_type=CLOSEST, start_type=NONE", 1, 0, 1, 0},
        {"", 1, 0, 0, 2},
    };
    TempDirectory dir;
    {
        // This engine ends with its block, before the path engine is built, so the two are never
        // alive together.
        GroupEngine<HistCommand> hist(dir / "hist.log", "SifHistory");
        for (const Case& c : cases) {
            SCOPED_TRACE(c.arguments);
            hist.Play(std::string("SifHistory(") + c.arguments + ")\n");
            EXPECT_EQ(hist.command->group.params.path_type, c.histPath);
            EXPECT_EQ(hist.command->group.params.start_type, c.histStart);
        }
    }
    GroupEngine<PathCommand> path(dir / "path.log", "WriteSifPath");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        path.Play(std::string("WriteSifPath(") + c.arguments + ")\n");
        // Read from the copy, since group.params has been reset by now.
        EXPECT_EQ(path.command->parsed.path_type, c.pathPath);
        EXPECT_EQ(path.command->parsed.start_type, c.pathStart);
    }
}

TEST(SifPathGroups, StartFrontAndVectors)
{
    struct Case {
        const char* arguments;
        int startFront;
        double normalX;
        double normalZ;
    };
    // front_index is a second name for start_front: alone it gives 3, and in the row that has
    // both, start_front=1 is the value that counts. A statement without plane_normal gets the
    // default (0, 0, 1). The last row expects start_front 0 right after a row that set 1, which
    // holds only because the record is reset.
    const Case cases[] = {
        {"start_front=2", 2, 0.0, 1.0},
        {"front_index=3", 3, 0.0, 1.0},
        {"front_index=3, start_front=1", 1, 0.0, 1.0},
        {"path_type=CONST_N, plane_normal=[1, 0, 0]", 0, 1.0, 0.0},
    };
    TempDirectory dir;
    GroupEngine<PathCommand> path(dir / "path.log", "WriteSifPath");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        path.Play(std::string("WriteSifPath(") + c.arguments + ")\n");
        EXPECT_EQ(path.command->parsed.start_front, c.startFront);
        EXPECT_EQ(path.command->parsed.plane_normal.x, c.normalX);
        EXPECT_EQ(path.command->parsed.plane_normal.y, 0.0);
        EXPECT_EQ(path.command->parsed.plane_normal.z, c.normalZ);
    }
}

TEST(SifPathGroups, PrintWritesEveryLineInOrder)
{
    TempDirectory dir;
    {
        GroupEngine<PathCommand> engine(dir / "playback.log", "WriteSifPath");
        engine.Play("WriteSifPath(front_index=2, reverse_dir=true, path_type=PLANE, plane_point=[1, 2, 3])\n");
    }
    // front_index=2 comes out under the name start_front. The words are printed as they were
    // given, not as codes: path_type shows PLANE, and start_type, which was left out, shows an
    // empty word although its default code is 2. Other members that the statement leaves out
    // appear with their defaults, such as -1 for final_step.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a WriteSifPath command\n"
                                                  "    start_step        : 0\n"
                                                  "    start_front       : 2\n"
                                                  "    final_step        : -1\n"
                                                  "    final_front       : 0\n"
                                                  "    reverse_dir       : 1\n"
                                                  "    path_type         : PLANE\n"
                                                  "    const_n_dist      : 0.5\n"
                                                  "    near_n_dist       : 0.5\n"
                                                  "    min_n_dist        : 0\n"
                                                  "    max_n_dist        : 1\n"
                                                  "    do_smooth         : 0\n"
                                                  "    poly_order        : 1\n"
                                                  "    min_smooth_n_dist : 0\n"
                                                  "    max_smooth_n_dist : 1\n"
                                                  "    plane_normal      : 0 0 1\n"
                                                  "    plane_D           : 0\n"
                                                  "    plane_point       : 1 2 3\n"
                                                  "    start_type        : \n"
                                                  "    start_point       : 0 0 0\n"
                                                  "    start_length      : 0\n\n");
}

TEST(SifHistParamMixinDeathTest, LowerCaseWordEndsTheRun)
{
    TempDirectory dir;
    // The word CLOSEST would be accepted with code 1; in lower case it is refused with the list of
    // words, and the codes tested above for CLOSEST and PLANE are their places in that list,
    // counted from 0.
    EXPECT_EXIT(
        {
            GroupEngine<HistCommand> engine(dir / "playback.log", "SifHistory");
            engine.Play("SifHistory(path_type=closest)\n");
        },
        testing::ExitedWithCode(3), "Invalid Parameter Word for: \\(path_type\\)\n    Got     : closest\n"
                                    "    Expected: one of CONST_N, CLOSEST, PLANE");
}

} // namespace
