#include "command/tests/SifCommandsEngine.h"

#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "flaws/FlawFactories.h"

#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

/// The recorded flaw of the last insertion (its first field).
std::string FlawOf(const std::string& call)
{
    const size_t start = call.find(' ') + 1;
    return call.substr(start, call.find('|') - start);
}

TEST(NotchShapeName, MapsThePrefixedWordsOnly)
{
    const char* const cases[][2] = {{"TELLIPSE", "ELLIPSE"}, {"TTHRU", "THRU"},   {"TCENTER", "CENTER"},
                                    {"TLONG", "LONG"},       {"TCELLIPSE", "CELLIPSE"}, {"THRU", "THRU"},
                                    {"tthru", "tthru"},      {"", ""},             {"UMESH", "UMESH"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_STREQ(NotchShapeName(c[0]).CStr(), c[1]);
    }
}

/// The words the command's parameter of that name takes.
std::vector<std::string> TakenWords(const ZclCommand& command, const char* name)
{
    std::vector<std::string> words;
    for (const ZclParamDesc& param : command.params)
        if (param.name == name)
            for (const ZTools::String& word : param.words)
                words.push_back(word.CStr());
    return words;
}

bool Takes(const std::vector<std::string>& words, const ZTools::String& word)
{
    return std::find(words.begin(), words.end(), word.CStr()) != words.end();
}

// The shape words a parametric statement takes are the words of the shape
// tables whose shapes the factories build, with a surface, from shape
// numbers; the others, which the lookup knows too, are refused at the word
// check instead of by the insertion after it. The lists of several flaws
// take NONE as well, for the entries of flaws of another kind.
TEST(ParametricFlawWords, AreTheShapesTheFactoriesBuild)
{
    ZCore::Z3DCore core;
    const PCmdInsertParamFlaw single(&core, nullptr);
    const PCmdInsertMultParamFlaw several(&core, nullptr);
    const ZTools::TemplateParams params;
    // Shape numbers the shapes of the tables can be built from.
    const ZTools::List<double> shape{2, 2, 1, 1, 2, 2, 3};
    const auto crackShape = [&shape](const ZTools::String& word) {
        if (word == "LONG")
            return ZTools::List<double>{6, 2, 0.5};
        if (word == "ELONG")
            return ZTools::List<double>{6, 1};
        if (word == "CELLIPSE")
            return ZTools::List<double>{1, 1, 10};
        return shape;
    };
    const auto hasSurface = [](const std::unique_ptr<ZTools::FlawGeometry>& flaw) {
        return flaw && dynamic_cast<const ZTools::ParametricFlaw*>(flaw.get()) && flaw->patches.Count() > 0;
    };
    for (const ZTools::String& word : CrackShapeWords()) {
        SCOPED_TRACE(word.CStr());
        const bool built = hasSurface(ZTools::createCrackFlaw(CrackShapeFromName(word), crackShape(word), params));
        EXPECT_EQ(Takes(TakenWords(single, "crack_type"), word), built);
        EXPECT_EQ(Takes(TakenWords(several, "crack_type"), word), built || word == "NONE");
    }
    for (const ZTools::String& word : NotchShapeWords()) {
        SCOPED_TRACE(word.CStr());
        const bool built = hasSurface(ZTools::createNotchFlaw(NotchShapeFromName(word), shape, params));
        EXPECT_EQ(Takes(TakenWords(single, "notch_type"), word), built);
        EXPECT_EQ(Takes(TakenWords(several, "notch_type"), word), built || word == "NONE");
    }
    // A user-mesh void has its surface from mesh_file, which only the
    // statement of several flaws has; InsertParamFlaw reads every void word
    // but ELLIPSOID as a notch word.
    for (const ZTools::String& word : VoidShapeWords()) {
        SCOPED_TRACE(word.CStr());
        const std::unique_ptr<ZTools::FlawGeometry> flaw = ZTools::createVoidFlaw(VoidShapeFromName(word), shape);
        EXPECT_EQ(Takes(TakenWords(single, "void_type"), word), hasSurface(flaw));
        EXPECT_EQ(Takes(TakenWords(several, "void_type"), word),
                  hasSurface(flaw) || dynamic_cast<const ZTools::UserMeshVoid*>(flaw.get()) != nullptr
                      || word == "NONE");
    }
    EXPECT_TRUE(Takes(TakenWords(single, "crack_type"), "EMESH"));
    EXPECT_TRUE(Takes(TakenWords(several, "crack_type"), "EMESH"));
}

TEST(InsertParamFlaw, WordsBecomeTheFlawsTheFactoriesBuild)
{
    struct Case {
        const char* arguments;
        const char* flaw;   ///< kind:type, shape, radii and template type as recorded
    };
    const Case cases[] = {
        {"crack_type=THRU, flaw_params=[3.5, 3.5, 3.5, 3], radius=0.3", "0:1 [3.5,3.5,3.5,3] radii[0.3] tt0"},
        {"crack_type=ELLIPSE, flaw_params=[2, 1], radius=0.2", "0:3 [2,1] radii[0.2] tt0"},
        // EMESH is the ellipse.
        {"crack_type=EMESH, flaw_params=[2, 1], radius=0.2", "0:3 [2,1] radii[0.2] tt0"},
        // A notch without a notch radius takes the last shape number and a notch template.
        {"flaw_type=NOTCH, notch_type=TTHRU, flaw_params=[3.5, 3.5, 3.5, 3, 0.25]",
         "1:1 [3.5,3.5,3.5,3,0.25] radii[0.25] tt1"},
        // A void named by a notch word, prefixed or not, is that notch.
        {"flaw_type=VOID, void_type=TTHRU, flaw_params=[3.5, 3.5, 3.5, 3, 0.25]",
         "1:1 [3.5,3.5,3.5,3,0.25] radii[0.25] tt1"},
        {"flaw_type=VOID, void_type=ELLIPSOID, flaw_params=[1, 2, 3]", "2:0 [1,2,3]"},
    };
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.core.calls.clear();
        engine.Play(std::string("InsertParamFlaw(") + c.arguments + ")\n");
        ASSERT_EQ(engine.core.calls.size(), 1u);
        EXPECT_EQ(FlawOf(engine.core.calls[0]).rfind(c.flaw, 0), 0u) << engine.core.calls[0];
        // The status handler is the batch one, and the default placement.
        EXPECT_NE(engine.core.calls[0].find("|axes 0:0 1:0 2:0 t(0 0 0) x(1 0 0) y(0 1 0)|1|1"), std::string::npos)
            << engine.core.calls[0];
    }
    // The notch settings were the flaw's own: the next crack has a crack
    // template with the radius given last.
    engine.core.calls.clear();
    engine.Play("InsertParamFlaw(crack_type=THRU, flaw_params=[3.5, 3.5, 3.5, 3])\n");
    EXPECT_EQ(FlawOf(engine.core.calls.at(0)).rfind("0:1 [3.5,3.5,3.5,3] radii[0.2] tt0", 0), 0u)
        << engine.core.calls[0];
}

// A crack given no template radius takes the one its shape suggests, a
// tenth of its size: of the ellipse's smaller semi-axis, of the through
// crack's smallest depth; a radius given wins.
TEST(InsertParamFlaw, ACrackWithoutRadiusTakesTheOneItsShapeSuggests)
{
    struct Case {
        const char* arguments;
        const char* flaw;
    };
    const Case cases[] = {
        {"crack_type=ELLIPSE, flaw_params=[2, 1]", "0:3 [2,1] radii[0.1] tt0"},
        {"crack_type=THRU, flaw_params=[3.5, 4, 5, 3]", "0:1 [3.5,4,5,3] radii[0.35] tt0"},
        {"crack_type=ELLIPSE, flaw_params=[2, 1], radius=0.3", "0:3 [2,1] radii[0.3] tt0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDirectory dir;
        SifCommandEngine engine(dir / "playback.log");
        engine.Play(std::string("InsertParamFlaw(") + c.arguments + ")\n");
        ASSERT_EQ(engine.core.calls.size(), 1u);
        EXPECT_EQ(FlawOf(engine.core.calls[0]).rfind(c.flaw, 0), 0u) << engine.core.calls[0];
    }
}

TEST(InsertParamFlaw, PlacementAndSymmetry)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    engine.Play("InsertParamFlaw(crack_type=THRU, flaw_params=[3.5, 3.5, 3.5, 3], radius=0.3, "
                "translation=[1, 2, 3], rotation_axes=[1, 6], rotation_mag=[90, 45], refinement_level=2, "
                "symmetry_flag=true, symmetry_surf_name=\"SYM\", symmetry_surf_type=SURF_SET, "
                "bi_material_flag=true, bi_material_angle=30)\n"
                // Left out, the axes are the model's.
                "InsertParamFlaw(crack_type=THRU, flaw_params=[3.5, 3.5, 3.5, 3])\n");
    ASSERT_EQ(engine.core.calls.size(), 2u);
    EXPECT_NE(engine.core.calls[0].find(" sym SYM:1 bimat 30|axes 0:90 5:45 2:0 t(1 2 3) x(1 0 0) y(0 1 0)|2|1"),
              std::string::npos)
        << engine.core.calls[0];
    EXPECT_NE(engine.core.calls[1].find("|axes 0:0 1:0 2:0 t(0 0 0) x(1 0 0) y(0 1 0)|1|1"), std::string::npos)
        << engine.core.calls[1];
}

TEST(InsertParamFlaw, PrintShowsTheShapeWordOfItsKind)
{
    TempDirectory dir;
    {
        SifCommandEngine engine(dir / "playback.log");
        engine.Play("InsertParamFlaw(flaw_type=VOID, void_type=ELLIPSOID, flaw_params=[1, 2, 3])\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log").rfind("executing an InsertParamFlaw command\n"
                                                        "    flaw_type         : VOID\n"
                                                        "    void_type         : ELLIPSOID\n"
                                                        "    flaw_params       : [1,2,3]\n",
                                                        0),
              0u)
        << ReadTextFile(dir / "playback.log");
}

/// The id of the block's node at the position.
int NodeAt(const ZTools::FemModel& model, const ZTools::Trivex& position)
{
    for (const auto entry : model.nodes)
        if (entry.value.position.Distance(position) < 1e-9)
            return entry.key;
    return -1;
}

TEST(InsertParamFlaw, AnAnchorNodePlacesTheFlawOnTheSurface)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    engine.core.OpenMeshMemModel(CoreTest::Block(), "block", 4, ZTools::List<int>());
    const int top = NodeAt(*engine.core.femModel, ZTools::Trivex(0, 0, 10));
    const int side = NodeAt(*engine.core.femModel, ZTools::Trivex(5, 0, 0));
    ASSERT_GT(top, 0);
    ASSERT_GT(side, 0);
    const std::string crack = "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[1, 1], anchor_node=";
    engine.Play(crack + std::to_string(top) + ", anchor_normal=true)\n" +
                // The normal (1, 0, 0): y = -x, e = Y, z = Y x y = (0, 0, 1), x = y x z = (0, 1, 0).
                crack + std::to_string(side) + ", anchor_normal=true)\n" +
                // A stress turns x about y by half the angle of its principal direction in the x-z plane.
                crack + std::to_string(top) + ", anchor_normal=true, node_stress=[1, 0, 1, 0, 0, 1])\n" +
                crack + std::to_string(top) + ")\n");
    ASSERT_EQ(engine.core.calls.size(), 4u);
    const std::string at = std::to_string(top);
    EXPECT_NE(engine.core.calls[0].find(" anchor [" + at + "](0 0 10)1|axes 0:0 1:0 2:0 t(0 0 10) x(1 0 0) y(-0 -0 -1)|"),
              std::string::npos)
        << engine.core.calls[0];
    EXPECT_NE(engine.core.calls[1].find("t(5 0 0) x(0 1 0) y(-1 -0 -0)|"), std::string::npos) << engine.core.calls[1];
    // s = T stress: s0 = sxx' , s2 = szz', s5 = szx' in the flaw frame (x, y, z) = (X, -Z, Y): phi = 45 deg.
    EXPECT_NE(engine.core.calls[2].find("y(-0 -0 -1)|"), std::string::npos) << engine.core.calls[2];
    EXPECT_EQ(engine.core.calls[2].find("x(1 0 0)"), std::string::npos) << engine.core.calls[2];
    // Without anchor_normal the axes stay the model's.
    EXPECT_NE(engine.core.calls[3].find(" anchor [" + at + "](0 0 10)0|axes 0:0 1:0 2:0 t(0 0 10) x(1 0 0) y(0 1 0)|"),
              std::string::npos)
        << engine.core.calls[3];
}

TEST(FlawInsertCommandsDeathTest, AnAnchorOffTheSurfaceOrAShortStressIsAParameterError)
{
    const struct {
        ZTools::Trivex node;
        const char* more;
        const char* line;
    } cases[] = {
        {ZTools::Trivex(0, 0, 0), "", "    Specified node not a surface node"},
        {ZTools::Trivex(0, 0, 10), ", anchor_normal=true, node_stress=[1, 0, 1, 0, 0]",
         "    No stress does not have 6 components"},
    };
    TempDirectory dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EXIT(
            {
                SifCommandEngine engine(dir / "playback.log");
                engine.core.OpenMeshMemModel(CoreTest::Block(), "block", 4, ZTools::List<int>());
                engine.Play("InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[1, 1], anchor_node=" +
                            std::to_string(NodeAt(*engine.core.femModel, c.node)) + c.more + ")\n");
            },
            testing::ExitedWithCode(3), testing::HasSubstr(ErrorFrame({"Parameter Error: ", c.line})));
    }
}

TEST(InsertMultParamFlaw, OneFlawAndPlacementPerEntry)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    engine.Play("InsertMultParamFlaw(flaw_type=[CRACK, VOID, VOID], crack_type=[ELLIPSE, NONE, NONE], "
                "void_type=[NONE, TTHRU, ELLIPSOID], flaw_params=[[2, 1], [3.5, 3.5, 3.5, 3, 0.25], [1, 2, 3]], "
                "translation=[[1, 0, 0], [0, 2, 0], [0, 0, 3]], rotation_axes=[[3], [], [1, 2]], "
                "rotation_mag=[[90], [], [10, 20]], refinement_level=[2], radius=0.2, symmetry_flag=true, "
                "symmetry_surf_name=\"S\")\n");
    ASSERT_EQ(engine.core.calls.size(), 1u);
    const std::string& call = engine.core.calls[0];
    EXPECT_EQ(call.rfind("InsertMultParamFlaw [0:3 [2,1] radii[0.2] tt0 sym S:0,1:1 [3.5,3.5,3.5,3,0.25]", 0), 0u)
        << call;
    EXPECT_NE(call.find(",2:0 [1,2,3]"), std::string::npos) << call;
    EXPECT_NE(call.find("|[axes 2:90 1:0 2:0 t(1 0 0) x(1 0 0) y(0 1 0),axes 0:0 1:0 2:0 t(0 2 0) x(1 0 0) y(0 1 0),"
                        "axes 0:10 1:20 2:0 t(0 0 3) x(1 0 0) y(0 1 0)]|[2,1,1]|1"),
              std::string::npos)
        << call;
}

// Each crack of several given no radius takes the one its own shape
// suggests, as InsertParamFlaw's crack does, where the insertion was refused.
TEST(InsertMultParamFlaw, CracksWithoutRadiusTakeTheOnesTheirShapesSuggest)
{
    TempDirectory dir;
    SifCommandEngine engine(dir / "playback.log");
    engine.Play("InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[ELLIPSE, ELLIPSE], "
                "flaw_params=[[1, 1], [0.5, 0.5]], translation=[[3, 5, 5], [7, 5, 5]])\n");
    ASSERT_EQ(engine.core.calls.size(), 1u);
    const std::string& call = engine.core.calls[0];
    EXPECT_NE(call.find("[1,1] radii[0.1] "), std::string::npos) << call;
    EXPECT_NE(call.find("[0.5,0.5] radii[0.05] "), std::string::npos) << call;
}

// The recording of several flaws replays as the same insertion: it writes
// the crack fronts' own radii (none for a void), each crack of the replay
// takes its own, and the replay's recording is the same statement again.
TEST(InsertMultParamFlaw, ARecordingReplaysAsTheSameFlaws)
{
    struct Case {
        const char* name;
        const char* statement;
        std::vector<double> radii;
    };
    const Case cases[] = {
        {"a crack and a void, one radius given",
         "InsertMultParamFlaw(flaw_type=[CRACK, VOID], crack_type=[ELLIPSE, NONE], void_type=[NONE, ELLIPSOID], "
         "flaw_params=[[1, 1], [1, 1, 1]], translation=[[0, 0, -4], [0, 0, 4]], radius=0.2)\n",
         {0.2}},
        {"two cracks of their own radii",
         "InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[ELLIPSE, ELLIPSE], "
         "flaw_params=[[1, 1], [0.5, 0.5]], translation=[[0, 0, -4], [0, 0, 4]])\n",
         {0.1, 0.05}},
    };
    TempDirectory dir;
    // Plays the statement on the block; the statement it records.
    const auto insert = [&](const std::string& statement, std::vector<double>& radii) {
        CoreCommandEngine engine(dir / "playback.log");
        engine.core.OpenMeshMemModel(CoreTest::Block(), "block", 4, ZTools::List<int>());
        std::ostringstream* recorded = CoreTest::RecordInto(engine.core);
        engine.Play(statement);
        radii.clear();
        if (engine.core.templateParams)
            for (const double radius : engine.core.templateParams->Radii)
                radii.push_back(radius);
        const std::string text = recorded->str();
        const std::size_t start = text.find("InsertMultParamFlaw(");
        return start == std::string::npos ? text : text.substr(start, text.find(")\n", start) + 2 - start);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> radii;
        const std::string recorded = insert(c.statement, radii);
        EXPECT_EQ(radii, c.radii);
        std::vector<double> replayedRadii;
        EXPECT_EQ(insert(recorded, replayedRadii), recorded);
        EXPECT_EQ(replayedRadii, c.radii);
    }
}

TEST(FlawInsertCommandsDeathTest, RefusedWordsAndListsEndTheRunBeforeTheCore)
{
    const std::string thru = "flaw_params=[3.5, 3.5, 3.5, 3]";
    const std::string cracks = "ELLIPSE, THRU, CENTER, LONG, RING, ELONG, CELLIPSE, EMESH";
    const std::string voids = "ELLIPSOID, ELLIPSE, THRU, CENTER, LONG, CELLIPSE, TELLIPSE, TTHRU, TCENTER, TLONG, "
                              "TCELLIPSE";
    const auto refused = [](const char* name, const std::string& script, const std::string& param,
                            const std::string& word, const std::string& words) {
        return ExitCase{name, script, 3,
                        {"Invalid Parameter Word for: (" + param + ")", "    Got     : " + word,
                         "    Expected: one of " + words},
                        "ERROR_PARAMETER"};
    };
    const std::vector<ExitCase> cases = {
        {"lower-case kind", "InsertParamFlaw(flaw_type=crack, crack_type=THRU, " + thru + ")", 3,
         {"Invalid Parameter Word for: (flaw_type)", "    Got     : crack",
          "    Expected: one of CRACK, NOTCH, VOID"}, "ERROR_PARAMETER"},
        refused("lower-case crack", "InsertParamFlaw(crack_type=ellipse, " + thru + ")", "crack_type", "ellipse",
                cracks),
        // Words the shape lookups know but no parametric shape is built from
        // are refused with the other words, at the statement's word check.
        refused("generic crack", "InsertParamFlaw(crack_type=GENERIC, " + thru + ")", "crack_type", "GENERIC", cracks),
        refused("no crack shape", "InsertParamFlaw(crack_type=NONE, " + thru + ")", "crack_type", "NONE", cracks),
        refused("user crack of several",
                "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[USER], flaw_params=[[1, 2]], "
                "translation=[[0, 0, 0]])",
                "crack_type", "USER", cracks + ", NONE"),
        refused("no notch shape", "InsertParamFlaw(flaw_type=NOTCH, notch_type=NONE, " + thru + ")", "notch_type",
                "NONE", "ELLIPSE, THRU, CENTER, LONG, CELLIPSE, TELLIPSE, TTHRU, TCENTER, TLONG, TCELLIPSE"),
        refused("no void shape", "InsertParamFlaw(flaw_type=VOID, void_type=NONE, " + thru + ")", "void_type", "NONE",
                voids),
        // A void word other than ELLIPSOID is taken as a notch word, so no
        // user-mesh void.
        refused("user-mesh void", "InsertParamFlaw(flaw_type=VOID, void_type=UMESH, " + thru + ")", "void_type",
                "UMESH", voids),
        {"prefixed notch of several", "InsertMultParamFlaw(flaw_type=[NOTCH], notch_type=[TLONG], "
                                      "flaw_params=[[1, 2, 3]], translation=[[0, 0, 0]])",
         3,
          {"Invalid Parameter Word for: (notch_type)", "    Got     : TLONG",
           "    Expected: one of ELLIPSE, THRU, CENTER, LONG, CELLIPSE, NONE"}, "ERROR_PARAMETER"},
        {"no crack_type", "InsertParamFlaw(" + thru + ")", 3, {"Parameter Error: ", "    No crack_type specified"},
         "ERROR_PARAMETER"},
        {"short translation", "InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[THRU, THRU], "
                              "flaw_params=[[3.5, 3.5, 3.5, 3], [3.5, 3.5, 3.5, 3]], translation=[[0, 0, 0]])",
         3,
         {"Parameter Error: ",
          "    translation holds 1 entry and flaw_type 2: translation takes one entry per item of flaw_type"},
         "ERROR_PARAMETER"},
        {"short shape words", "InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[THRU], "
                              "flaw_params=[[3.5, 3.5, 3.5, 3], [3.5, 3.5, 3.5, 3]], translation=[[0, 0, 0], [0, 0, 1]])",
         3,
         {"Parameter Error: ",
          "    crack_type holds 1 entry and flaw_type 2: crack_type takes one entry per item of flaw_type"},
         "ERROR_PARAMETER"},
        {"long shape words", "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[THRU, THRU], "
                             "flaw_params=[[3.5, 3.5, 3.5, 3]], translation=[[0, 0, 0]])",
         3,
         {"Parameter Error: ",
          "    crack_type holds 2 entries and flaw_type 1: crack_type takes one entry per item of flaw_type"},
         "ERROR_PARAMETER"},
        {"short angles", "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[THRU], flaw_params=[[3.5, 3.5, 3.5, 3]], "
                         "translation=[[0, 0, 0]], rotation_axes=[[1, 2]], rotation_mag=[[5]])",
         3, {"Parameter Error: ", "    rotation_mag[0] holds fewer entries than rotation_axes[0]"}, "ERROR_PARAMETER"},
        {"four rotations", "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[THRU], flaw_params=[[3.5, 3.5, 3.5, 3]], "
                           "translation=[[0, 0, 0]], rotation_axes=[[1, 2, 3, 1]], rotation_mag=[[1, 2, 3, 4]])",
         3, {"Parameter Error: ", "    rotation_axes[0] holds more than three rotations"}, "ERROR_PARAMETER"},
    };
    TempDirectory dir;
    ExpectExitsBeforeTheCore(dir, cases);
}

} // namespace
