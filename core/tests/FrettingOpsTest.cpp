// Fretting: the contact model import and the refusals of the nucleation
// operations.
#include "core/tests/CoreTestFixtures.h"

#include "base/InterpFunc.h"
#include "base/tests/FileSizeLimit.h"
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FrettingCriteria.h"
#include "growth/fretting/FrettingLifeData.h"
#include "growth/fretting/FrettingNucleationLife.h"
#include "solvers/results/tests/AbaqusFilRecords.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::List;
using ZTools::Pair;
using ZTools::String;

/// A core whose ABAQUS wrapper reads the block for "block.inp" in the directory.
struct FrettingCore {
    // deck is set first because it is the first member declared, so the body can use it as both
    // the file path and the key into the store. core is declared last and is therefore destroyed
    // first, while the store and the path still exist.
    explicit FrettingCore(const TempDirectory& dir) : deck(dir / "block.inp")
    {
        // The text is a placeholder, because the geometry comes from the block registered under
        // the same path on the next line. The path must be the same string in both places.
        WriteTextFile(deck, "deck\n");
        store.decks[deck] = *CoreTest::Block();
        CoreTest::UseStandInWrappers(core, store);
    }

    std::string deck;
    CoreTest::DeckStore store;
    Z3DCore core;
};

TEST(Fretting, NucleationNeedsAnImportedModel)
{
    Z3DCore core;
    // FAIL() returns from the lambda, not from the test, so a call that wrongly succeeds is
    // reported and the second call below is still tried. An exception of an unrelated type is not
    // caught here and fails the test.
    const auto expect113 = [](const std::function<void()>& call) {
        try {
            call();
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 113);
        }
    };
    int type = 1;
    expect113([&] {
        core.FretNucleationCycles(type, ZTools::FrettingParams(), 0, "", false, ZTools::InterpFunc(), "", {-1, -1},
                                  {-1, -1});
    });
    // The test writes no life.txt. Getting 113 rather than 101, the code for a file that cannot be
    // opened, shows that the absent model is reported ahead of the file.
    expect113([&] { core.FretNucleationDataImport("life.txt", 0, 1); });
}

// With empty results and load case lists the import must still set up the mesh, the original model
// and the fretting record, which later operations need, but must not claim any results.
TEST(Fretting, ImportWithoutResultsFilesTakesTheModelOnly)
{
    TempDirectory dir;
    FrettingCore f(dir);
    // Recording starts before the import, so that the logged call is in the stream when it is
    // searched below.
    std::ostringstream* log = CoreTest::RecordInto(f.core);
    f.core.FretModelImport(4, f.deck.c_str(), List<String>(), List<Pair<int, int>>(), List<String>{"PAIR"}, 1);
    EXPECT_TRUE(f.core.femModel);
    EXPECT_TRUE(f.core.origModel);
    // Masking with both flags and comparing with MeshData alone checks two things at once: the
    // mesh flag is set and the results flag is clear.
    EXPECT_EQ(f.core.stateFlags & (Z3DCore::MeshData | Z3DCore::Results), Z3DCore::MeshData);
    ASSERT_TRUE(f.core.frettingParams);
    EXPECT_EQ(f.core.frettingParams->contactPairs.Count(), 1);
    // The model's name is the deck's file name without its directory and extension, so "block.inp"
    // in the temporary directory gives "block".
    EXPECT_STREQ(f.core.modelFileName, "block");
    // Only the start and the end of the logged call are matched, since the deck's path changes
    // with the temporary directory. Type 4 is logged as the word ABAQUS.
    EXPECT_NE(log->str().find("FretModelImport(\n    model_type=ABAQUS,"), std::string::npos) << log->str();
    EXPECT_NE(log->str().find("contact_pair=[PAIR],\n    results_option=1)"), std::string::npos) << log->str();
}

TEST(Fretting, ResultsFilesAreReadByTheirExtension)
{
    TempDirectory dir;
    {
        // An extension without a reader is refused with the file's name.
        FrettingCore f(dir);
        const std::string results = dir / "a.xyz";
        // The file has to exist, so that the refusal can only come from its extension and not from
        // a failed open, which also has code 101.
        WriteTextFile(results, "\n");
        try {
            f.core.FretModelImport(4, f.deck.c_str(), List<String>{results.c_str()}, List<Pair<int, int>>{{1, -1}},
                                   List<String>(), 0);
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 101);
            EXPECT_STREQ(error.detail, results.c_str());
        }
    }
    // ".rpt" files are no longer read: a warning each, and more than two load
    // cases are numbered on from 1.
    FrettingCore f(dir);
    // The three .rpt files are named but never written. The import must warn without trying to
    // open them, otherwise it would fail with an error.
    List<String> files;
    for (const char* name : {"a.rpt", "b.rpt", "c.rpt"})
        files.Append((dir / name).c_str());
    // The capture must exist before the import runs, or the warnings raised during it would be
    // missed.
    ZTools::WarningCapture warnings;
    f.core.FretModelImport(4, f.deck.c_str(), files, List<Pair<int, int>>{{1, -1}, {2, -1}, {3, -1}}, List<String>(),
                           0);
    const std::vector<std::string> expected(3, "WARNING .rpt files no longer supported");
    // Other warnings are filtered out first, so they cannot break the comparison. Comparing whole
    // vectors then demands exactly three of this message, one for each file.
    std::vector<std::string> rpt;
    for (const std::string& message : warnings.Messages())
        if (message == expected[0])
            rpt.push_back(message);
    EXPECT_EQ(rpt, expected);
    const ZCore::FrettingState& state = *f.core.frettingParams;
    // A fatal check, because the next line indexes the third entry and must not run on a shorter
    // list.
    ASSERT_EQ(state.resultIds.Count(), 3);
    EXPECT_EQ(state.resultIds[2].first, 3);
    EXPECT_EQ(state.firstId.first, 1);
    EXPECT_EQ(state.lastId.first, 3);
    EXPECT_TRUE(state.moreThanTwo);
    // The results flag is set by load cases having been given, even though nothing was read from
    // the .rpt files.
    EXPECT_TRUE(f.core.stateFlags & Z3DCore::Results);
}

// Every results form is read into the load case's own result set: the
// ANSYS listing with its three siblings, a step of a neutral results file, an
// increment of an ABAQUS results file and a subcase of a punch file, whatever
// step the file gives them.
TEST(Fretting, EachResultsFormLandsInItsLoadCase)
{
    TempDirectory dir;
    const std::string listing = " PRINT U    NODAL SOLUTION PER NODE\n"
                                "    NODE       UX           UY           UZ           USUM\n"
                                "       1   0.10000E-01  0.20000E-01  0.30000E-01  0.37417E-01\n";
    // Only a.str is named in the import, and the reader finds .dsp, .stn and .con beside it. The
    // displacement stands in the .dsp alone; the other three hold a blank line but have to be
    // present.
    WriteTextFile(dir / "a.str", "\n");
    WriteTextFile(dir / "a.dsp", listing);
    WriteTextFile(dir / "a.stn", "\n");
    WriteTextFile(dir / "a.con", "\n");
    // Two steps give values for the same node. Load case {3, 2} must pick 0.5 0.6 0.7, and the
    // nines of step 4 would show up if the wrong step were read or the later one overwrote it.
    WriteTextFile(dir / "b.dtp", "LOADSTEP 3\nSUBSTEP 2\nDISPLACEMENT\n1 0.5 0.6 0.7\n"
                                 "LOADSTEP 4\nSUBSTEP 1\nDISPLACEMENT\n1 9 9 9\n");
    // The lines keep a punch file's fixed columns, with a running number at the right end, so the
    // spacing is part of the data. Six values belong to a node: three translations on the first
    // line and three rotations on the -CONT- line.
    WriteTextFile(dir / "c.pch",
                  "$TITLE   = PLATE                                                               1\n"
                  "$DISPLACEMENTS                                                                 2\n"
                  "$REAL OUTPUT                                                                   3\n"
                  "$SUBCASE ID =           7                                                      4\n"
                  "         1       G      1.000000E+00      2.000000E+00      3.000000E+00       5\n"
                  "-CONT-                  0.000000E+00      0.000000E+00      0.000000E+00       6\n");
    {
        // Node 1's displacement at three increments; only the load case's
        // (step 2, increment 5) may land.
        using namespace ZTools::AbaqusFilTest;
        // Builds one displacement record: the node number 1 as an integer, followed by the three
        // components as doubles.
        const auto displacement = [](double x, double y, double z) { return Record(101, {I(1), D(x), D(y), D(z)}); };
        // The neighbours each share one number with the wanted pair (2, 5): the first has its
        // step, the last its increment. A reader that matched only one of the two would also take
        // in the nines or the eights.
        WriteTextFile(dir / "d.fil", Wrapped(Increment(2, 4) + displacement(9, 9, 9) + Increment(2, 5) +
                                             displacement(4, 5, 6) + Increment(3, 5) + displacement(8, 8, 8)));
    }
    // loadCase is the step and increment as the results file numbers them, and displacement is
    // what node 1 must have after the import.
    struct Row {
        const char* file;
        Pair<int, int> loadCase;
        ZTools::Trivex displacement;
    };
    const Row rows[] = {
        {"a.str", {1, -1}, {0.01, 0.02, 0.03}},
        {"b.dtp", {3, 2}, {0.5, 0.6, 0.7}},
        {"c.pch", {7, 0}, {1.0, 2.0, 3.0}},
        {"d.fil", {2, 5}, {4.0, 5.0, 6.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        // A new core for each row keeps the results of an earlier row from satisfying the checks
        // of a later one.
        FrettingCore f(dir);
        f.core.FretModelImport(4, f.deck.c_str(), List<String>{(dir / row.file).c_str()},
                               List<Pair<int, int>>{row.loadCase}, List<String>(), 0);
        // The fatal checks keep the lines below from going through a null pointer or asking for a
        // value that is not there. They end the whole test, so the remaining rows do not run after
        // such a failure.
        ASSERT_TRUE(f.core.femResults);
        // The lookup uses {1, -1} for each row, whatever the file called its step: result sets are
        // numbered by their place in the import list. Subcase 7 of the punch file, for example, is
        // found under 1.
        ASSERT_TRUE(f.core.femResults->HasValue(1, 0, ZTools::FemResults::Displacement, ZTools::ResultsId{1, -1}));
        const ZTools::Trivex u =
            f.core.femResults->VectorValue(1, 0, ZTools::FemResults::Displacement, ZTools::ResultsId{1, -1});
        EXPECT_NEAR(u.Distance(row.displacement), 0.0, 1e-12);
        EXPECT_TRUE(f.core.stateFlags & Z3DCore::Results);
        EXPECT_FALSE(f.core.frettingParams->moreThanTwo);
    }

    // A missing sibling of the listing names itself.
    std::filesystem::remove(dir / "a.con");
    // This comes after the table because its first row needs the listing complete. The import
    // again names a.str, yet the error must carry the path of the sibling that is gone.
    FrettingCore f(dir);
    try {
        f.core.FretModelImport(4, f.deck.c_str(), List<String>{(dir / "a.str").c_str()},
                               List<Pair<int, int>>{{1, -1}}, List<String>(), 0);
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
        EXPECT_STREQ(error.detail, (dir / "a.con").c_str());
    }
}

// Measured life data: the file read and the chosen function fitted, so the
// fitted curve runs through points that lie on a line.
TEST(Fretting, LifeDataIsReadAndFitted)
{
    TempDirectory dir;
    FrettingCore f(dir);
    // The import is needed first because it creates the fretting record that the life data is
    // stored in; without it the data import is refused with code 113.
    f.core.FretModelImport(4, f.deck.c_str(), List<String>(), List<Pair<int, int>>(), List<String>(), 1);
    // Stress falls by 20 for each 1000 cycles, a slope of -0.02, and 300 + 0.02 x 1000 gives 320
    // at zero cycles. These are the two coefficients expected below. The heading line must not
    // count as a point.
    WriteTextFile(dir / "life.txt", "Cycles\tStress\n1000 300\n2000 280\n3000 260\n4000 240\n");
    f.core.FretNucleationDataImport((dir / "life.txt").c_str(), 0, 0);
    const ZTools::FrettingLifeData& life = *f.core.frettingParams->lifeData;
    ASSERT_EQ(life.points.Count(), 4);
    ASSERT_GE(life.coefficients.Count(), 2);
    EXPECT_NEAR(life.coefficients[0], 320.0, 1e-6);
    EXPECT_NEAR(life.coefficients[1], -0.02, 1e-9);
    // Without this check an empty curve would pass, since the loop below would have nothing to
    // compare.
    ASSERT_GT(life.fitted.Count(), 1);
    for (const auto& sample : life.fitted)
        EXPECT_NEAR(sample.second, 320.0 - 0.02 * sample.first, 1e-6);

    try {
        f.core.FretNucleationDataImport((dir / "none.txt").c_str(), 0, 0);
        FAIL() << "no error";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
    }
    // A failed import must leave the earlier data in place. The record is reached through the core
    // again, so the check looks at whatever object it holds now.
    EXPECT_EQ(f.core.frettingParams->lifeData->points.Count(), 4);
}

/// A pad pressed on a base and pushed sideways: an ABAQUS deck of two
/// blocks of bricks (the base 4 x 4 x 2, the pad 2 x 2 x 1 on it) with the
/// contact pair contact_pair_PAD_BOTTOM, and the results of its two load
/// steps at the contact: step 1 the pressure alone, step 2 with the shear,
/// the base's stress along the push and the pad's slip.
struct PadOnBase {
    // One call of the block lambda per body collects node lines, element lines, stress lines and
    // the id lists together. The deck and the results are put together only afterwards, because
    // both draw on what the two calls gathered.
    explicit PadOnBase(const TempDirectory& dir) : deck(dir / "pad.inp"), results(dir / "pad.dtp")
    {
        std::ostringstream nodes, elements, text;
        // baseTop and padBottom hold element numbers for the contact surfaces. touching holds node
        // numbers from both bodies, 9 of the base and 9 of the pad.
        std::vector<int> baseTop, padBottom, touching;
        std::vector<std::string> stress(2);
        const auto block = [&](int first, double x0, double y0, double z0, int nx, int ny, int nz, bool base) {
            // Numbers run along x first, then y, then z. In the base, with 5 x 5 nodes to a layer,
            // the node at (1, 1, 2) is 1 + 1 + 5 x (1 + 5 x 2) = 57. The pad's node at the same
            // place is 1001, so the bodies share no nodes and meet only through the contact pair.
            const auto id = [&](int i, int j, int k) { return first + i + (nx + 1) * (j + (ny + 1) * k); };
            for (int k = 0; k <= nz; ++k)
                for (int j = 0; j <= ny; ++j)
                    for (int i = 0; i <= nx; ++i) {
                        const int n = id(i, j, k);
                        const double x = x0 + i, y = y0 + j, z = z0 + k;
                        nodes << n << ", " << x << ", " << y << ", " << z << "\n";
                        // Exact comparison works because the coordinates are small whole numbers,
                        // which doubles hold exactly.
                        const bool onContact = z == 2.0 && x >= 1.0 && x <= 3.0 && y >= 1.0 && y <= 3.0;
                        if (onContact)
                            touching.push_back(n);
                        // The pad is stressed at its upper nodes as well, the base only where the
                        // pad rests on it.
                        const bool stressed = onContact || !base;
                        stress[0] += std::to_string(n) + (stressed ? " 25 0 -100 0 0 0\n" : " 0 0 0 0 0 0\n");
                        stress[1] += std::to_string(n) + (stressed ? " 50 0 -100 0 0 30\n" : " 0 0 0 0 0 0\n");
                    }
            elements << "*ELEMENT, TYPE=C3D8, ELSET=" << (base ? "BASE" : "PAD") << "\n";
            for (int k = 0; k < nz; ++k)
                for (int j = 0; j < ny; ++j)
                    for (int i = 0; i < nx; ++i) {
                        // Elements are numbered from the same start as the body's nodes: 1 to 32
                        // in the base and 1001 to 1004 in the pad. The base's upper layer, k = 1,
                        // is 17 to 32.
                        const int e = first + i + nx * (j + ny * k);
                        // A C3D8 brick lists its lower four nodes around the face, then the upper
                        // four in the same sense. This order makes S1 the lower face and S2 the
                        // upper one, which the surface definitions in the deck rely on.
                        elements << e << ", " << id(i, j, k) << ", " << id(i + 1, j, k) << ", " << id(i + 1, j + 1, k)
                                 << ", " << id(i, j + 1, k) << ", " << id(i, j, k + 1) << ", " << id(i + 1, j, k + 1)
                                 << ", " << id(i + 1, j + 1, k + 1) << ", " << id(i, j + 1, k + 1) << "\n";
                        if (base && k == nz - 1)
                            baseTop.push_back(e);
                        if (!base && k == 0)
                            padBottom.push_back(e);
                    }
        };
        block(1, 0.0, 0.0, 0.0, 4, 4, 2, true);
        // The pad starts at z = 2, the top of the base, and its numbers start far above the base's
        // last node, 75. The results below tell the two bodies apart by n > 1000.
        block(1001, 1.0, 1.0, 2.0, 2, 2, 1, false);
        const auto idLines = [](const std::vector<int>& ids) {
            // Writes at most eight ids to a line. The 16 base elements make two full lines, and
            // the last id ends its line just once although both conditions hold for it.
            std::string lines;
            for (std::size_t i = 0; i < ids.size(); ++i)
                lines += std::to_string(ids[i]) + (i + 1 == ids.size() || i % 8 == 7 ? "\n" : ", ");
            return lines;
        };
        // The pair's name in the imported model is contact_pair_ followed by the first surface on
        // the CONTACT PAIR line, here PAD_BOTTOM. Renaming or swapping the surfaces changes the
        // name the tests must ask for.
        WriteTextFile(deck, "*HEADING\n*NODE, NSET=ALL\n" + nodes.str() + elements.str() +
                                "*ELSET, ELSET=BASE_TOP_E\n" + idLines(baseTop) + "*ELSET, ELSET=PAD_BOTTOM_E\n" +
                                idLines(padBottom) +
                                "*SURFACE, NAME=BASE_TOP, TYPE=ELEMENT\nBASE_TOP_E, S2\n"
                                "*SURFACE, NAME=PAD_BOTTOM, TYPE=ELEMENT\nPAD_BOTTOM_E, S1\n"
                                "*MATERIAL, NAME=STEEL\n*ELASTIC\n200000, 0.3\n"
                                "*SOLID SECTION, ELSET=BASE, MATERIAL=STEEL\n"
                                "*SOLID SECTION, ELSET=PAD, MATERIAL=STEEL\n"
                                "*SURFACE INTERACTION, NAME=ROUGH\n*FRICTION\n0.3\n"
                                "*CONTACT PAIR, INTERACTION=ROUGH\nPAD_BOTTOM, BASE_TOP\n");
        text << "NUM STEP 2\n";
        for (int step = 1; step <= 2; ++step) {
            text << "LOADSTEP " << step << "\nDISPLACEMENT\n";
            // Only the pad moves, by 0.002 along x in step 2, which agrees with the slip written
            // for that step. The base nodes stay at zero.
            for (const int n : touching)
                text << n << (n > 1000 && step == 2 ? " 0.002 0 0\n" : " 0 0 0\n");
            text << "STRESS\n" << stress[step - 1] << "STATUS\n";
            for (const int n : touching)
                text << n << " 2\n";
            text << "SHEAR STRESS 1\n";
            for (const int n : touching)
                text << n << (step == 2 ? " 30\n" : " 0\n");
            text << "SLIP\n";
            for (const int n : touching)
                text << n << (step == 2 ? " 0.002\n" : " 0\n");
        }
        WriteTextFile(results, text.str());
    }

    /// Imports the pad's deck with its two load steps as load cases [1, -1]
    /// and [2, -1], the contact pair `pair`.
    void Import(Z3DCore& core, const char* pair = "contact_pair_PAD_BOTTOM") const
    {
        // The same file is given twice because each load case takes one entry in both lists. The
        // steps carry no SUBSTEP line and are asked for as {1, 0} and {2, 0}.
        core.FretModelImport(4, deck.c_str(), List<String>{results.c_str(), results.c_str()},
                             List<Pair<int, int>>{{1, 0}, {2, 0}}, List<String>{String(pair)}, 0);
    }

    std::string deck;
    std::string results;
};

/// Nucleation by the Ruiz criterion (type 3) between the pad's two load
/// steps, its result saved to `saveFile`.
ZTools::FrettingParams RuizParams()
{
    ZTools::FrettingParams params;
    // The first entry spells out its pair type so that the type of the list can be deduced; the
    // others are then converted to it. With a = 1e10 and b = -2, a parameter of 3 gives (3 /
    // 1e10)^(-1/2), about 57735 cycles.
    for (const auto& [name, value] : {std::pair<const char*, double>{"a", 1e10}, {"b", -2.0}, {"c", 0.0}, {"d", 0.0},
                                      {"scale", 1.0}, {"rotate", 0.0}})
        params.Set(String(name), value);
    return params;
}

// The steps are result set ids as the import numbers them, not the file's own step numbers. By
// default the sheared second load case is the maximum and the first the minimum.
void NucleateAndSave(Z3DCore& core, const std::string& saveFile, Pair<int, int> maxStep = {2, -1},
                     Pair<int, int> minStep = {1, -1})
{
    int type = 3;
    core.FretNucleationCycles(type, RuizParams(), 0, saveFile.c_str(), false, ZTools::InterpFunc(), "", maxStep,
                              minStep);
}

// Nucleation over an imported model: the model of the type is built and
// evaluated, its result saved; a residual node file or a save file that
// cannot be opened is refused with its name, and the evaluation before the
// save has still replaced the model.
TEST(Fretting, NucleationIsEvaluatedAndSaved)
{
    TempDirectory dir;
    const PadOnBase pad(dir);
    Z3DCore core;
    pad.Import(core);
    const std::string saved = dir / "nucleation.txt";
    NucleateAndSave(core, saved);
    ASSERT_TRUE(core.frettingParams->nucleationLife);
    // Ruiz's parameter is the tangential stress times the shear times the
    // slip, 50 x 30 x 0.002 = 3, at every node of the pad; its life is
    // (3 / a)^(1 / b) cycles.
    const std::string text = ReadTextFile(saved);
    EXPECT_NE(text.find("minimum number of cycles : 57735"), std::string::npos) << text;
    // The spaces on both sides keep the number from matching inside a longer one; 1001 is the
    // pad's first node.
    EXPECT_NE(text.find(" 1001 "), std::string::npos) << text;
    // Kept only to compare addresses at the end. It is never dereferenced, since a later
    // evaluation replaces the object.
    const ZTools::FrettingNucleationLife* first = core.frettingParams->nucleationLife.get();

    // An empty residualFile also switches the residual input off, because the flag passed to the
    // call is taken from it.
    struct Row {
        const char* name;
        std::string residualFile;
        std::string saveFile;
        std::string detail;
    };
    const Row rows[] = {
        {"residual nodes", dir / "none.txt", "", dir / "none.txt"},
        {"save file", "", dir / "no/such/dir/out.txt", dir / "no/such/dir/out.txt"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            int type = 3;
            core.FretNucleationCycles(type, RuizParams(), 0, row.saveFile.c_str(), !row.residualFile.empty(),
                                      ZTools::InterpFunc(), row.residualFile.c_str(), {2, -1}, {1, -1});
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_EQ(error.code, 101);
            EXPECT_STREQ(error.detail, row.detail.c_str());
        }
    }
    EXPECT_NE(core.frettingParams->nucleationLife.get(), first);
}

// An evaluation that would find nothing to evaluate is refused with the
// reason, before anything is saved: it would report zero cycles as its
// result. No contact pair of the name, results without contact, and load
// steps that name no imported result set.
TEST(Fretting, NucleationWithNothingToEvaluateIsRefusedWithTheReason)
{
    TempDirectory dir;
    const PadOnBase pad(dir);
    // Each row brings its own import, so it can leave out or alter just the part its refusal
    // depends on. The error's detail must contain each of the texts in says.
    struct Row {
        const char* name;
        std::function<void(Z3DCore&)> import;
        Pair<int, int> maxStep;
        Pair<int, int> minStep;
        std::vector<std::string> says;
    };
    // contact_pair_PAD is the beginning of the real pair's name, so this row also shows that a
    // name has to match in full. The later {2, 0} is the file's own numbering of step 2, which the
    // import has turned into [2, -1].
    const Row rows[] = {
        {"unknown pair", [&](Z3DCore& core) { pad.Import(core, "contact_pair_PAD"); }, {2, -1}, {1, -1},
         {"no contact pair contact_pair_PAD in the model", "its contact pairs are contact_pair_PAD_BOTTOM"}},
        {"no pair named",
         [&](Z3DCore& core) {
             core.FretModelImport(4, pad.deck.c_str(), List<String>{pad.results.c_str()}, List<Pair<int, int>>{{1, 0}},
                                  List<String>(), 0);
         },
         {1, -1}, {-1, -1}, {"no contact pair named"}},
        {"no contact results",
         [&](Z3DCore& core) {
             // The file is valid but holds displacements only, so the import succeeds and the
             // refusal comes from the nucleation call.
             WriteTextFile(dir / "disp.dtp", "LOADSTEP 1\nDISPLACEMENT\n1 0.5 0.6 0.7\n");
             core.FretModelImport(4, pad.deck.c_str(), List<String>{(dir / "disp.dtp").c_str()},
                                  List<Pair<int, int>>{{1, 0}}, List<String>{String("contact_pair_PAD_BOTTOM")}, 0);
         },
         {1, -1}, {-1, -1}, {"No contact status results"}},
        {"max step of the file", [&](Z3DCore& core) { pad.Import(core); }, {2, 0}, {1, -1},
         {"max_load_step [2, 0] is none of the imported load cases: [1, -1], [2, -1]"}},
        {"min step past the import", [&](Z3DCore& core) { pad.Import(core); }, {2, -1}, {3, -1},
         {"min_load_step [3, -1]"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Z3DCore core;
        row.import(core);
        const std::string saved = dir / "refused.txt";
        try {
            NucleateAndSave(core, saved, row.maxStep, row.minStep);
            FAIL() << "no error";
        } catch (const ZCore::ExceptionBase& error) {
            // The code is the same as for a model never imported, so only the detail text tells
            // the reasons apart.
            EXPECT_EQ(error.code, 113);
            for (const std::string& part : row.says)
                EXPECT_NE(std::string(error.detail.CStr()).find(part), std::string::npos) << error.detail.CStr();
        }
        // The rows share one path, so a file left by any of them would be seen here.
        EXPECT_FALSE(std::filesystem::exists(saved));
    }
}

// The saved result goes into a temporary file of the run's own beside it and
// takes its place only once whole: a save that fails half-way (a full disk)
// is refused and leaves the result saved before whole.
TEST(Fretting, ASaveCutShortLeavesTheOldResultWhole)
{
    TempDirectory dir;
    const PadOnBase pad(dir);
    Z3DCore core;
    pad.Import(core);
    const std::string saved = dir / "nucleation.txt";
    NucleateAndSave(core, saved);
    const std::string whole = ReadTextFile(saved);
    const std::string old = "the result saved before\n";
    // The limit set below is half of the full result. This check makes that more than the old
    // text's 24 characters, so a half-written result could not be mistaken for the old one.
    ASSERT_GT(whole.size(), 2 * old.size());
    WriteTextFile(saved, old);
    {
        // The old text is written before the limit applies, and the inner block confines the limit
        // to the save that has to fail.
        const ZTools::FileSizeLimit full(whole.size() / 2);
        EXPECT_THROW(NucleateAndSave(core, saved), ZCore::FileWriteError);
    }
    EXPECT_EQ(ReadTextFile(saved), old);
}

} // namespace

namespace {

using ZCore::FrettingState;

// A record with something in every member, the criterion a concrete one with
// a result, so a shallow copy or a lost member shows.
FrettingState FullRecord()
{
    // The first and last ids and the more-than-two mark agree with the three load cases listed, as
    // an import would leave them.
    FrettingState state;
    state.modelFileName = String("pad.inp");
    state.contactPairs.Append(String("PAD_PAIR"));
    state.resultIds.Append({1, -1});
    state.resultIds.Append({2, -1});
    state.resultIds.Append({3, 1});
    state.firstId = {1, -1};
    state.lastId = {3, 1};
    state.moreThanTwo = true;
    state.colorRegions = true;
    state.contactData = std::make_unique<ZTools::FretContactData>();
    state.contactData->contactSurface = String("PAD_TOP");
    state.contactData->minNodeSpacing = 0.4;
    ZTools::FrettingParams params;
    for (const char* key : {"a", "b", "c", "d", "scale", "rotate"})
        params.Set(String(key), 1.0);
    // The record holds the criterion through a base pointer, so copying it has to produce the
    // concrete type again. maxParam is set by hand, as nothing is evaluated here.
    state.nucleationLife = std::make_unique<ZTools::FrettingNucleationRuiz>(params, 2);
    state.nucleationLife->maxParam = 7.5;
    state.lifeData = std::make_unique<ZTools::FrettingLifeData>();
    state.lifeData->fileName = String("life.txt");
    state.lifeData->fitType = 1;
    state.lifeData->coefficients = List<double>{1.0, -0.1, 2.0, -0.2};
    return state;
}

// Compares values and also demands different addresses for the three owned objects: equal values
// alone would pass for a copy that shares them. A fatal check ends only this helper, and the
// calling test goes on.
void ExpectSameRecord(const FrettingState& copy, const FrettingState& original)
{
    EXPECT_STREQ(copy.modelFileName.CStr(), original.modelFileName.CStr());
    EXPECT_EQ(copy.contactPairs.Count(), original.contactPairs.Count());
    ASSERT_EQ(copy.resultIds.Count(), original.resultIds.Count());
    for (int i = 0; i < copy.resultIds.Count(); ++i)
        EXPECT_TRUE(copy.resultIds[i] == original.resultIds[i]) << i;
    EXPECT_TRUE(copy.firstId == original.firstId);
    EXPECT_TRUE(copy.lastId == original.lastId);
    EXPECT_EQ(copy.moreThanTwo, original.moreThanTwo);
    EXPECT_EQ(copy.colorRegions, original.colorRegions);
    // The lines below go through these three pointers, so a member lost in copying has to stop the
    // comparison here.
    ASSERT_TRUE(copy.contactData && copy.nucleationLife && copy.lifeData);
    EXPECT_NE(copy.contactData.get(), original.contactData.get());
    EXPECT_NE(copy.nucleationLife.get(), original.nucleationLife.get());
    EXPECT_NE(copy.lifeData.get(), original.lifeData.get());
    EXPECT_STREQ(copy.contactData->contactSurface.CStr(), original.contactData->contactSurface.CStr());
    EXPECT_EQ(copy.contactData->minNodeSpacing, original.contactData->minNodeSpacing);
    EXPECT_EQ(copy.nucleationLife->maxParam, original.nucleationLife->maxParam);
    EXPECT_EQ(copy.nucleationLife->averaging, original.nucleationLife->averaging);
    EXPECT_STREQ(copy.lifeData->fileName.CStr(), original.lifeData->fileName.CStr());
    EXPECT_EQ(copy.lifeData->coefficients.Count(), original.lifeData->coefficients.Count());
}

} // namespace

TEST(FrettingRecord, GetMakesAnEmptyRecordOnceAndHasNeedsAName)
{
    Z3DCore core;
    EXPECT_FALSE(core.HasFretModelData());
    // Asking for the record creates it, so the check for no data has to come before this line. The
    // reference is to the core's own record, which is why naming the model through it further down
    // changes what the core reports.
    FrettingState& state = core.GetFretModelData();
    EXPECT_EQ(state.modelFileName.Length(), 0);
    EXPECT_EQ(state.resultIds.Count(), 0);
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_TRUE((state.firstId == Pair<int, int>{0, -1}));
    EXPECT_TRUE((state.lastId == Pair<int, int>{0, -1}));
    EXPECT_FALSE(state.moreThanTwo);
    EXPECT_FALSE(state.colorRegions);
    EXPECT_FALSE(state.nucleationLife);
    EXPECT_FALSE(core.HasFretModelData()) << "an empty name is no fretting model";
    EXPECT_EQ(&core.GetFretModelData(), &state) << "made once, kept";
    state.modelFileName = String("pad.inp");
    EXPECT_TRUE(core.HasFretModelData());
}

TEST(FrettingRecord, CopiesAreDeep)
{
    const FrettingState original = FullRecord();
    {
        SCOPED_TRACE("copy construction");
        ExpectSameRecord(FrettingState(original), original);
    }
    {
        SCOPED_TRACE("assignment over a record with members of its own");
        // The target already owns a contact, a criterion and a life data object, so assignment has
        // to replace them and not just fill empty pointers. The two edits make sure that a skipped
        // member is noticed.
        FrettingState target = FullRecord();
        target.modelFileName = String("other.inp");
        target.colorRegions = false;
        target = original;
        ExpectSameRecord(target, original);
    }
    {
        SCOPED_TRACE("empty members stay empty");
        const FrettingState copy(FrettingState{});
        EXPECT_FALSE(copy.contactData || copy.nucleationLife || copy.lifeData);
    }
}

TEST(FrettingRecord, SetKeepsACopyTheArgumentCannotReach)
{
    Z3DCore core;
    // Gives the core a record to be replaced. This reference is not used after the set call, which
    // may put another object in its place.
    FrettingState& old = core.GetFretModelData();
    old.modelFileName = String("old.inp");
    FrettingState state = FullRecord();
    core.SetFretModelData(state);
    // The argument's later edits stay the caller's.
    state.lifeData->coefficients[0] = 99.0;
    // The edits through the owned objects would reach the core if its copy shared them, and the
    // plain flag below would reach it if the core had kept a reference to the argument.
    state.lifeData->fileName = String("changed.txt");
    state.nucleationLife->maxParam = -1.0;
    state.colorRegions = false;
    // The record is fetched anew, and its name must be the "pad.inp" of the argument and not the
    // "old.inp" set before.
    const FrettingState& kept = core.GetFretModelData();
    EXPECT_STREQ(kept.modelFileName.CStr(), "pad.inp");
    EXPECT_EQ(kept.lifeData->coefficients[0], 1.0);
    EXPECT_STREQ(kept.lifeData->fileName.CStr(), "life.txt");
    EXPECT_EQ(kept.nucleationLife->maxParam, 7.5);
    EXPECT_TRUE(kept.colorRegions);
    EXPECT_TRUE(core.HasFretModelData());
}
