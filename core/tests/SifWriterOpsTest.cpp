/*
 * Checks the text the SIF table writers of the core put out, which errors they refuse with, and
 * what they leave untouched when they fail. Tests of layout, recording and refusals use FillSifs,
 * whose K values are simple enough to compare as exact text and which needs no model. Tests in
 * which WriteSif must compute by another method start from PutComputedCrackedBlock, which runs the
 * M-integral first and returns the crack-growth data as text. Body gives that text again after the
 * call, so equal strings show that the temporary recomputation left the stored data as it was.
 */
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/CrackedBlock.h"
#include "core/tests/TextLines.h"
#include "records/CrackGrowthData.h"
#include "records/LoadStepMap.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace SifWriterOpsTests {
namespace {

using ZCore::Z3DCore;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::SifCompParams;
using ZTools::Trivex;
using ZTools::Units;
using Flags = List<Z3DCore::WriteSifFlags>;

/// Crack steps of one front of three points each, one load step: point p
/// of step s holds K = (s + 1)(p + 1) × (1, 2, 3) at NPos p / 2.
void FillSifs(Z3DCore& core, int steps)
{
    // Replaces any growth data the core held. The map has one load step to match the single K
    // appended to each point, and it is set on the data after the steps are in place.
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    ZTools::LoadStepMap map;
    map.EnsureSteps(1);
    for (int s = 0; s < steps; ++s) {
        core.growthData->AppendStep(ZTools::String());
        core.growthData->steps[s].fronts.Append(ZTools::CrackFront());
        for (int p = 0; p < 3; ++p) {
            FrontPoint point;
            // The presence bits tell the writers which values a point really holds. Openings and
            // energy release rates are not flagged here, so WriteCOD and WriteSERR refuse this
            // data even though it has K.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | FrontPoint::HAS_COORD;
            point.NPos = 0.5 * p;
            point.Coord = Trivex(p, s, 0.0);
            // For step 1, point 2 the factor is 2 × 3 = 6, so K = (6, 12, 18) at NPos 1.
            point.Ks.Append(Trivex(1.0, 2.0, 3.0) * ((s + 1) * (p + 1)));
            core.growthData->steps[s].fronts[0].points.Append(point);
        }
    }
    core.growthData->SetLoadStepMap(0, map);
    // The default parameters become the current ones. The tests pass a default SifCompParams to
    // WriteSif as well, so the stored values are written as they are; asking for another method
    // here would call for a computation, and this function supplies neither mesh nor results.
    core.sifCompParams = std::make_unique<SifCompParams>();
}

// The full crack-growth data as text, so that two states can be compared with one string
// comparison.
std::string Body(const ZTools::CrackGrowthData& data)
{
    std::ostringstream text;
    data.Write(text);
    return text.str();
}

TEST(WriteSif, TheLastSeparatorListedWinsAndTheHeaderStartsAtNCoord)
{
    TempDirectory dir;
    Z3DCore core;
    FillSifs(core, 1);
    struct Row {
        const char* name;
        Flags flags;
        const char* header;
        const char* row;
    };
    const Row rows[] = {
        {"tab then comma", {Z3DCore::SIF_TAB, Z3DCore::SIF_COMMA, Z3DCore::SIF_KI, Z3DCore::SIF_KII, Z3DCore::SIF_KIII},
         "NCoord,KI,KII,KIII", "0.5,2,4,6"},
        {"comma then tab", {Z3DCore::SIF_COMMA, Z3DCore::SIF_TAB, Z3DCore::SIF_KI}, "NCoord\tKI", "0.5\t2"},
        {"no separator", {Z3DCore::SIF_KIII}, "NCoord KIII", "0.5 6"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string file = dir / "table.sif";
        core.WriteSif(file.c_str(), -1, 0, 1, -1, row.flags, SifCompParams(), Units(), Units());
        const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_EQ(lines[0], row.header);
        EXPECT_EQ(lines[2], row.row);
    }
}

TEST(WriteSif, AllStepsWritesOneBlockPerCrackStep)
{
    TempDirectory dir;
    Z3DCore core;
    FillSifs(core, 3);
    const std::string file = dir / "all.sif";
    core.WriteSif(file.c_str(), -1, 0, 1, -1, {Z3DCore::SIF_ALL_STEPS, Z3DCore::SIF_KI}, SifCompParams(), Units(),
                  Units());
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    ASSERT_EQ(lines.size(), 18u);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(lines[6 * s], "Crack Step: " + std::to_string(s));
        EXPECT_EQ(lines[6 * s + 1], "NCoord KI");
        // The first point has the factor s + 1, so its K_I is 1, 2 and 3 in the three blocks; a
        // block filled from the wrong step would show here.
        EXPECT_EQ(lines[6 * s + 2], "0 " + std::to_string(s + 1));
        EXPECT_EQ(lines[6 * s + 5], "");
    }
}

TEST(WriteSif, FullStepWritesTheCrackGrowthDataBody)
{
    TempDirectory dir;
    Z3DCore core;
    FillSifs(core, 2);
    const std::string file = dir / "full.sif";
    core.WriteSif(file.c_str(), -1, 0, 1, -1, {Z3DCore::SIF_ALL_STEPS, Z3DCore::SIF_FULL_STEP}, SifCompParams(),
                  Units(), Units());
    // With the full-step flag the file has no table header or step titles of its own: it must
    // equal the serialised growth data character for character.
    EXPECT_EQ(ReadTextFile(file), Body(*core.growthData));
}

TEST(SifResultWriters, MissingDataIsRefusedAfterRecordingAndLeavesAnExistingFileAlone)
{
    TempDirectory dir;
    const std::string file = dir / "kept.txt";
    struct Row {
        const char* name;
        // True fills the core with K values first, which separates a core with no growth data from
        // one that lacks just the kind of value the writer needs.
        bool data;
        std::function<void(Z3DCore&)> call;
        int code;
    };
    // The lambdas in the table hold this string by reference, so it must be declared before the
    // table and outlive the loop that calls them.
    const ZTools::String name = file.c_str();
    const Row rows[] = {
        {"WriteSif", false,
         [&](Z3DCore& core) { core.WriteSif(name, 0, 0, 1, -1, Flags(), SifCompParams(), Units(), Units()); }, 192},
        {"WriteSERR", true, [&](Z3DCore& core) { core.WriteSERR(name, 0, 0, 1, -1, Flags(), Units(), Units()); }, 192},
        {"WriteCOD", false, [&](Z3DCore& core) { core.WriteCOD(name, 0, 0, 1, -1, Flags(), Units(), Units()); }, 193},
        // SIFs without openings: the table would hold zeros.
        {"WriteCOD", true, [&](Z3DCore& core) { core.WriteCOD(name, 0, 0, 1, -1, Flags(), Units(), Units()); }, 193},
        {"WriteEPJ", false, [&](Z3DCore& core) { core.WriteEPJ(name, 0, 0, 1, -1, Flags(), Units(), Units()); }, 194},
        {"WriteElectrostaticERR", false,
         [&](Z3DCore& core) { core.WriteElectrostaticERR(name, 0, 0, 1, -1, Flags(), Units(), Units()); }, 196},
        {"WriteResolvedSif", false,
         [&](Z3DCore& core) {
             core.WriteResolvedSif(name, 0, 0, 1, -1, {Z3DCore::RS_MAX}, SifCompParams(), Units(), Units());
         },
         192},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Written anew for each row, so a writer that truncates the file before its check is
        // caught in its own row.
        WriteTextFile(file, "old\n");
        Z3DCore core;
        if (row.data)
            FillSifs(core, 1);
        std::ostringstream* log = CoreTest::RecordInto(core);
        EXPECT_EQ(CoreTest::ErrorCodeOf([&] { row.call(core); }), row.code);
        EXPECT_EQ(ReadTextFile(file), "old\n");
        // The call threw, yet its name is in the log: the recording comes before the data check.
        EXPECT_NE(log->str().find(std::string(row.name) + "("), std::string::npos);
    }
}

// SIFs of the M-integral without energy release rates: the refusal says
// which computation gives the rates, not only that there are no SIF data.
TEST(SifResultWriters, WriteSERRWithoutRatesNamesTheComputationThatGivesThem)
{
    TempDirectory dir;
    Z3DCore core;
    FillSifs(core, 1);
    // The exception is caught here instead of through ErrorCodeOf because its message is checked
    // along with its code.
    try {
        core.WriteSERR((dir / "e.serr").c_str(), 0, 0, 1, -1, Flags(), Units(), Units());
        ADD_FAILURE() << "written without energy release rates";
    } catch (const ZTools::ExceptBase& error) {
        EXPECT_EQ(error.code, 192);
        EXPECT_NE(std::string(error.what()).find("sif_method=VCCT"), std::string::npos) << error.what();
    }
}

TEST(SifResultWriters, RecordingFollowsTheArgumentConditions)
{
    TempDirectory dir;
    Z3DCore core;
    FillSifs(core, 2);
    std::ostringstream* log = CoreTest::RecordInto(core);
    const ZTools::String file = (dir / "r.sif").c_str();
    core.WriteSif(file, -1, 0, 1, -3, {Z3DCore::SIF_KI}, SifCompParams(), Units(), Units());
    core.WriteSif(file, 0, 1, 2, 0, Flags(), SifCompParams(), Units(), Units());
    for (FrontPoint& point : core.growthData->steps[-1].fronts[0].points)
        point.presence |= FrontPoint::HAS_CODS;
    core.WriteCOD(file, 0, 0, 0, 0, Flags(), Units(), Units());
    // The log now holds the three calls in order, and the searches below rely on that order.
    const std::string text = log->str();
    // crack step -1 and sub-step -3 are not recorded; ALL_SUBS joins the flags.
    EXPECT_NE(text.find("flags=[KI,ALL_SUBS]"), std::string::npos) << text;
    EXPECT_NE(text.find("crack_step=0,\n    front_id=1,\n    load_step=2"), std::string::npos) << text;
    // WriteSif leaves sub-step 0 out, WriteCOD records it.
    const size_t cod = text.find("WriteCOD(");
    ASSERT_NE(cod, std::string::npos) << text;
    // If the second WriteSif had recorded its sub-step 0, the first match would lie before
    // WriteCOD. A text with no match at all also passes this line, since npos is the largest
    // value, so the next line checks that the match exists.
    EXPECT_GT(text.find("load_substep=0"), cod) << text;
    EXPECT_NE(text.find("load_substep=0", cod), std::string::npos) << text;
}

/// The cracked block with its M-integral SIFs computed; the crack-growth
/// data body as it stands then.
std::string PutComputedCrackedBlock(Z3DCore& core)
{
    CoreTest::PutCrackedBlock(core);
    SifCompParams params;
    // Errors are thrown, so a failed computation ends the test here instead of giving a body
    // without SIFs to compare with.
    core.ComputeSif(params, true);
    return Body(*core.growthData);
}

/// The displacement-correlation method, another than the current one.
SifCompParams Correlation()
{
    SifCompParams correlation;
    correlation.method = SifCompParams::DISP_CORR;
    return correlation;
}

TEST(WriteSif, AnotherMethodIsComputedForTheTableOnly)
{
    TempDirectory dir;
    Z3DCore core;
    const std::string before = PutComputedCrackedBlock(core);

    const SifCompParams correlation = Correlation();
    const std::string file = dir / "dc.sif";
    core.WriteSif(file.c_str(), -1, 0, 1, -1, {Z3DCore::SIF_KI}, correlation, Units(), Units());
    // The table holds the displacement-correlation K_I, close to the imposed one.
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[0], "NCoord KI");
    // A row is the position, a space and K_I; what follows the space is the value at the second
    // front point.
    const double ki = std::stod(lines[2].substr(lines[2].find(' ') + 1));
    EXPECT_NEAR(ki, CoreTest::kImposedK.x, 0.1 * CoreTest::kImposedK.x);
    // The crack-growth data is as before; the parameters given stay current.
    EXPECT_EQ(Body(*core.growthData), before);
    EXPECT_EQ(core.sifCompParams->method, SifCompParams::DISP_CORR);
}

TEST(WriteSif, AFailedRecomputationPutsTheDataBack)
{
    // The SIF driver notes the missing value in the working directory.
    const ScratchDirectory dir;
    Z3DCore core;
    const std::string before = PutComputedCrackedBlock(core);
    // Emptied after the SIFs were computed: the stored values remain, but a computation by another
    // method finds no displacements and fails with 152.
    core.femResults = std::make_unique<ZTools::FemResults>();
    const std::string file = dir / "dc.sif";
    WriteTextFile(file, "old\n");
    const SifCompParams correlation = Correlation();
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] {
                  core.WriteSif(file.c_str(), -1, 0, 1, -1, {Z3DCore::SIF_KI}, correlation, Units(), Units());
              }),
              152);
    EXPECT_EQ(Body(*core.growthData), before);
    EXPECT_EQ(ReadTextFile(file), "old\n");
}

// The word is a set of bits, and the callback gets 0 for the maximum, 1 for forward and 2 for
// reverse slip. MAX with REV, for example, gives tables 0 and 2, each titled, with a blank line
// between them; FWD alone gives table 1 bare. A word with no direction bit, as in the last row,
// writes nothing.
TEST(WriteResolvedSif, DirectionTablesAreTitledOnlyWhenSeveralAreChosen)
{
    struct Row {
        int word;
        const char* text;
    };
    const Row rows[] = {
        {Z3DCore::RS_FWD, "table 1\n"},
        {Z3DCore::RS_MAX | Z3DCore::RS_REV,
         "Maximum K for forward and reverse slip direction\ntable 0\n\n"
         "Resolved K for reverse slip direction\ntable 2\n"},
        {Z3DCore::RS_MAX | Z3DCore::RS_FWD | Z3DCore::RS_REV,
         "Maximum K for forward and reverse slip direction\ntable 0\n\n"
         "Resolved K for forward slip direction\ntable 1\n\n"
         "Resolved K for reverse slip direction\ntable 2\n"},
        {Z3DCore::RS_KRSS, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.word);
        std::ostringstream out;
        // The callback writes to the same stream as the titles, so the comparison also checks
        // their order.
        Z3DCore::WriteResolvedDirections(out, row.word, [&](int direction) { out << "table " << direction << "\n"; });
        EXPECT_EQ(out.str(), row.text);
    }
}


TEST(WriteSif, DarwinOfAnotherMethodWritesItsKsAndPutsTheDataBack)
{
    TempDirectory dir;
    Z3DCore core;
    const std::string before = PutComputedCrackedBlock(core);
    // A copy, not a reference, because WriteSif works on the growth data in between and the point
    // is compared with the output afterwards.
    const FrontPoint first = core.growthData->steps[-1].fronts[0].points[0];

    const SifCompParams correlation = Correlation();
    const std::string file = dir / "dc.sif";
    core.WriteSif(file.c_str(), -1, 0, 1, -1, {Z3DCore::SIF_DARWIN}, correlation, Units(), Units());
    EXPECT_EQ(Body(*core.growthData), before);
    // The side file takes the table's name with the extension .flaw.
    EXPECT_EQ(ReadTextFile(dir / "dc.flaw"), "0\n");
    // The first point's line: its position and the displacement-correlation
    // K, close to the imposed one but not the stored M-integral value.
    const std::vector<std::string> lines = ZCoreTest::TextLines(ReadTextFile(file));
    ASSERT_GT(lines.size(), 3u);
    EXPECT_EQ(lines[1], "LOADSTEPS");
    std::istringstream point(lines[3]);
    Trivex at;
    Trivex k;
    point >> at.x >> at.y >> at.z >> k.x >> k.y >> k.z;
    // The stream is good only if all six numbers were read, so a short line fails here and not in
    // the comparisons below.
    ASSERT_TRUE(point) << lines[3];
    EXPECT_LT(at.Distance(first.Coord), 1e-4);
    EXPECT_NEAR(k.x, CoreTest::kImposedK.x, 0.1 * CoreTest::kImposedK.x);
    // A lower bound: K within 10 % of the imposed value could still be the stored M-integral one,
    // and this difference shows that it was computed anew.
    EXPECT_GT(std::abs(k.x - first.Ks[0].x), 1e-4 * CoreTest::kImposedK.x);

    // A failing side file puts the data back too and leaves the old files.
    core.sifCompParams = std::make_unique<SifCompParams>();
    // The recorded step file lies in a directory this test does not create, which makes the call
    // fail with 101.
    core.historySummary.Record(0, (dir / "gone/STEP_000.zdb").c_str(), 3, 0.0);
    WriteTextFile(file, "old\n");
    EXPECT_EQ(CoreTest::ErrorCodeOf([&] {
                  core.WriteSif(file.c_str(), -1, 0, 1, -1, {Z3DCore::SIF_DARWIN}, correlation, Units(), Units());
              }),
              101);
    EXPECT_EQ(Body(*core.growthData), before);
    EXPECT_EQ(ReadTextFile(file), "old\n");
    // This is still the side file of the first, successful call.
    EXPECT_EQ(ReadTextFile(dir / "dc.flaw"), "0\n");
}

} // namespace
} // namespace SifWriterOpsTests
