/*
 * Decks with small case control sections are read into a model, written out again, and checked
 * both in the model's load steps and attributes and in the text. Most tests go through the same
 * path: ReadDeck puts the shared mesh behind the control lines and translates the file, Written
 * turns the model back into a deck, and CaseControl cuts out the part that Has searches. Others
 * build the model by hand where no deck is needed. Throughout, load step 0 holds what stands above
 * the first subcase, so subcase n of a written deck is load step n.
 */
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace CaseControlTest {

// Four nodes and the one tetrahedron on them, in free field. Each string ends in a newline,
// because further cards or ENDDATA are appended straight after it.
const std::string kTetra = "GRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\n"
                           "CTETRA,1,2,1,2,3,4\n";

// Both texts have to end in a newline, since the next section is joined on without one, and the
// control text has to bring its own CEND. A failed translation is reported with EXPECT rather than
// ASSERT, because ASSERT cannot be used in a function that returns a value; the test then goes on
// with whatever the model holds.
FemModel ReadDeck(const DeckFiles& files, const std::string& control, const std::string& bulk = std::string())
{
    FemModel model;
    EXPECT_TRUE(TranslateNastranDeck(model, files.Write("deck.bdf", control + "BEGIN BULK\n" + kTetra + bulk + "ENDDATA\n"),
                                     0, 0));
    return model;
}

std::string Written(FemModel& model, const NastranOutOptions& options = NastranOutOptions())
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranDeck(out, model, options, 1));
    return out.str();
}

// The case control of a written deck: from CEND to BEGIN BULK.
std::string CaseControl(const std::string& deck)
{
    const std::size_t begin = deck.find("CEND\n");
    const std::size_t end = deck.find("BEGIN BULK\n");
    // With either mark missing the whole deck comes back, so the message of a failed check shows
    // what was written. Otherwise the cut starts with the CEND line and stops before BEGIN BULK.
    return begin == std::string::npos || end == std::string::npos ? deck : deck.substr(begin, end - begin);
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The step count is one more than the number of subcases because of step 0. Ids 10, 20, 30 are
// written as 1, 2, 3 without a note. For ids 1, 2, 1 the third becomes SUBCASE 3 with its original
// id 1 noted, while subcase 2 keeps its number and gets no note. Control lines without any SUBCASE
// still give one step, written as SUBCASE 1.
TEST(NastranCaseControl, SubcasesBecomeLoadStepsNumberedInOrder)
{
    struct Row {
        const char* control;
        int steps;
        const char* expected;
        const char* absent;
    };
    const Row rows[] = {
        {"SOL 101\nCEND\nSUBCASE 10\nSUBCASE 20\nSUBCASE 30\n", 4,
         "SUBCASE 1\n    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n$End Subcase 1\nSUBCASE 2\n", "$Original"},
        {"SOL 101\nCEND\nSUBCASE 1\nSUBCASE 2\nSUBCASE 1\n", 4, "SUBCASE 3\n$Original Subcase id: 1\n",
         "$Original Subcase id: 2"},
        {"SOL 101\nCEND\nLOAD = 4\n", 2, "SUBCASE 1\n  LOAD = 4\n", "SUBCASE 2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        DeckFiles files;
        FemModel model = ReadDeck(files, row.control);
        EXPECT_EQ(model.loadSteps.Count(), row.steps);
        const std::string control = CaseControl(Written(model));
        EXPECT_TRUE(Has(control, row.expected)) << control;
        EXPECT_FALSE(Has(control, row.absent)) << control;
    }
}

TEST(NastranCaseControl, SelectionsGoToTheirLoadStepAndOtherLinesAreKept)
{
    DeckFiles files;
    FemModel model = ReadDeck(files,
                              "SOL 101\nCEND\nTITLE =  bracket   under  load\nECHO = NONE\nSUBCASE 1\n  SPC = 2\n"
                              "  LOAD = 3\n  DISPLACEMENT(PRINT) = ALL\nSUBCASE 2\n  DLOAD = 4\n  TEMP(MATERIAL) = 5\n"
                              "  STRESS = ALL\n");
    ASSERT_EQ(model.loadSteps.Count(), 3);
    const FemModel::LoadStep& first = model.loadSteps[1];
    EXPECT_EQ(first.spcSetId, 2);
    EXPECT_EQ(first.loadSetId, 3);
    EXPECT_TRUE(first.hasCaseData);
    // Lines that set no field of the step stay as text, indentation included: SPC and LOAD have
    // gone to their set ids, so just the DISPLACEMENT line is left here.
    const List<String>& kept = first.attrs->GetStringList("SUBCASE");
    ASSERT_EQ(kept.Count(), 1);
    EXPECT_STREQ(kept[0], "  DISPLACEMENT(PRINT) = ALL");
    const FemModel::LoadStep& second = model.loadSteps[2];
    EXPECT_EQ(second.dynLoadSetId, 4);
    EXPECT_EQ(second.tempSetId, 5);
    EXPECT_STREQ(second.attrs->GetString("temperature_type"), "TEMP(MATERIAL)");
    EXPECT_EQ(second.attrs->GetInt("nastran_subcase_id"), 2);
    // Runs of blanks inside the title are reduced to one, unlike in the kept lines.
    EXPECT_STREQ(model.attrs.GetString("title"), "bracket under load");
    EXPECT_STREQ(model.attrs.GetStringList("NAS_TITLE")[0], "ECHO = NONE");

    const std::string control = CaseControl(Written(model));
    EXPECT_TRUE(Has(control, "TITLE = bracket under load\nECHO = NONE\n")) << control;
    // An existing DISPLACEMENT request keeps its options and gains PUNCH; the second subcase has
    // none, so a full request is added after its own lines.
    EXPECT_TRUE(Has(control, "SUBCASE 1\n  SPC = 2\n  LOAD = 3\n  DISPLACEMENT(PRINT,PUNCH) = ALL\n$End Subcase 1\n"))
        << control;
    EXPECT_TRUE(Has(control, "SUBCASE 2\n  DLOAD = 4\n  TEMP(MATERIAL) = 5\n  STRESS = ALL\n"
                             "    DISPLACEMENT(SORT1,REAL,PUNCH)=ALL \n$End Subcase 2\n"))
        << control;

    // Read again, the selections are the same.
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", Written(model)), 0, 0));
    ASSERT_EQ(back.loadSteps.Count(), 3);
    // Starts at 1 because step 0 is the global case control, not a subcase.
    for (int s = 1; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(back.loadSteps[s].spcSetId, model.loadSteps[s].spcSetId);
        EXPECT_EQ(back.loadSteps[s].loadSetId, model.loadSteps[s].loadSetId);
        EXPECT_EQ(back.loadSteps[s].dynLoadSetId, model.loadSteps[s].dynLoadSetId);
        EXPECT_EQ(back.loadSteps[s].tempSetId, model.loadSteps[s].tempSetId);
    }
}

TEST(NastranCaseControl, DefaultSelectionsForConditionsWithoutCaseData)
{
    struct Row {
        bool withCondition;
        bool withSelection;
        bool defaults;
    };
    // Default SPC and LOAD lines appear just for a step that has a condition but no case data of
    // its own. A selection, here a temperature set, turns them off even though the condition is
    // still there.
    const Row rows[] = {{true, false, true}, {true, true, false}, {false, false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.withCondition << row.withSelection);
        FemModel model;
        model.AddNode(1, Trivex(0.0, 0.0, 0.0), 0);
        // Makes sure step 0 exists, so that the step added next is number 1 and is written as
        // SUBCASE 1.
        if (model.loadSteps.Count() == 0)
            model.AddLoadStep();
        FemModel::LoadStep& step = model.AddLoadStep();
        ASSERT_EQ(model.loadSteps.Count(), 2);
        if (row.withCondition) {
            step.bcIds.Append(1);
            step.factors.Append(1.0);
        }
        if (row.withSelection) {
            step.tempSetId = 7;
            step.hasCaseData = true;
        }
        const std::string control = CaseControl(Written(model));
        EXPECT_EQ(Has(control, "SUBCASE 1\n  $fix as needed\n  SPC = 1\n  $fix as needed\n  LOAD = 1\n"), row.defaults)
            << control;
        // Searched separately, so that a single leftover default line also fails the rows that
        // expect none.
        EXPECT_EQ(Has(control, "$fix as needed"), row.defaults) << control;
    }
}

TEST(NastranCaseControl, InitialTemperaturesAboveTheFirstSubcase)
{
    struct Row {
        const char* control;
        const char* expected;
    };
    // A lone TEMP(LOAD) above the subcases is written as the initial temperature. When TEMP(INIT)
    // is given too, both keep their role and share one line, and the long spelling
    // TEMPERATURE(INITIAL) comes out in the short form.
    const Row rows[] = {
        {"TEMP(LOAD) = 5\n", "  TEMP(INIT) = 5\nSUBCASE 1\n"},
        {"TEMP(INIT) = 1\nTEMP(LOAD) = 2\n", "  TEMP(INIT) = 1  TEMP(LOAD) = 2\nSUBCASE 1\n"},
        {"TEMPERATURE(INITIAL) = 3\n", "  TEMP(INIT) = 3\nSUBCASE 1\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.control);
        DeckFiles files;
        FemModel model = ReadDeck(files, std::string("SOL 101\nCEND\n") + row.control + "SUBCASE 1\n");
        const std::string control = CaseControl(Written(model));
        EXPECT_TRUE(Has(control, row.expected)) << control;
    }
}

TEST(NastranCaseControl, ExecutiveControlAndModalAnalysis)
{
    DeckFiles files;
    FemModel model = ReadDeck(files,
                              "ID part,1\nSOL 103\nTIME 600\nGEOMCHECK TET_AR=100.\nCEND\nMETHOD = 7\nK2GG = KAAX\n"
                              "SUBCASE 1\n  METHOD = 7\nSUBCASE 2\n  METHOD = 8\n",
                              "EIGRL,7,,,6\nPARAM,POST,-1\n");
    EXPECT_STREQ(model.attrs.GetString("modal_analysis"), "yes");
    const List<String>& block = model.attrs.GetStringList("sol_cend");
    // The block runs from SOL to CEND, both included: SOL, TIME, GEOMCHECK and CEND make four, and
    // the ID line before SOL is not among them.
    ASSERT_EQ(block.Count(), 4);
    EXPECT_STREQ(block[0], "SOL 103");
    EXPECT_STREQ(block[3], "CEND");
    // The bulk data defines EIGRL 7 alone, so the subcase with METHOD = 7 is marked modal and the
    // one with METHOD = 8 is not.
    EXPECT_STREQ(model.loadSteps[1].attrs->GetString("modal_step"), "yes");
    EXPECT_FALSE(model.loadSteps[2].attrs->Has("modal_step"));
    // A METHOD above the first subcase stays with the global case control.
    EXPECT_STREQ(model.loadSteps[0].attrs->GetStringList("SUBCASE")[0], "METHOD = 7");

    NastranOutOptions options;
    std::string deck = Written(model, options);
    // K2GG follows the title directly: the global METHOD = 7 is not written between them, though
    // the model keeps it in step 0.
    EXPECT_TRUE(Has(deck, "$ Linear Static Step\nSOL 103\nTIME 600\nGEOMCHECK TET_AR=100.\nCEND\n$ Model title\n"
                          "TITLE = model from ZORVA3D\nK2GG = KAAX\n"))
        << deck;
    EXPECT_TRUE(Has(deck, "SUBCASE 1\nMETHOD = 7\n") || Has(deck, "SUBCASE 1\n  METHOD = 7\n")) << deck;
    EXPECT_TRUE(Has(deck, "BEGIN BULK\nPARAM,POST,-1\n")) << deck;
    // The option replaces the deck's own GEOMCHECK line in place and leaves the other executive
    // lines as they were.
    options.geomcheck_off = true;
    deck = Written(model, options);
    EXPECT_TRUE(Has(deck, "SOL 103\nTIME 600\nGEOMCHECK NONE\nCEND\n")) << deck;

    FemModel statics = ReadDeck(files, "SOL 101\nCEND\n");
    EXPECT_FALSE(statics.attrs.Has("modal_analysis"));
    // A model that was not read from a deck has no executive block, so the default SOL 101 header
    // is expected, with GEOMCHECK present just as a comment.
    FemModel plain;
    plain.AddNode(1, Trivex(0.0, 0.0, 0.0), 0);
    EXPECT_TRUE(Has(Written(plain), "$ Linear Static Analysis, Database\nSOL 101\n"
                                    "$ Direct Text Input for Executive Control\n"
                                    "$GEOMCHECK TET_AR = 100000., MSGLIMIT = 100, MSGTYPE = INFORM\nCEND\n"
                                    "$ Model title\nTITLE = model from ZORVA3D\n"));
}

TEST(NastranCaseControl, ContactSetSelections)
{
    struct Row {
        std::initializer_list<int> ids;
        const char* expected;
    };
    // Two contact sets cannot be named by one BCSET line directly, so ids 5 and 9 are gathered by
    // a BCTADD card under the new id 10, which BCSET then selects. A single set is selected by its
    // own id, without a BCTADD.
    const Row rows[] = {{{5, 9}, "  BCSET = 10\n"}, {{5}, "  BCSET = 5\n"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        FemModel model;
        model.AddNode(1, Trivex(0.0, 0.0, 0.0), 0);
        int n = 0;
        for (int id : row.ids) {
            FemModel::SurfPairDef& pair = model.AddContactPair(String::Format("pair_%d", ++n), "a", "b");
            List<int> data;
            data.Append(id);
            pair.attrs.Ensure().SetIntList("contact_data", data);
        }
        const std::string deck = Written(model);
        EXPECT_TRUE(Has(CaseControl(deck), row.expected)) << deck;
        // Either order of the gathered ids is accepted, as the order carries no meaning here.
        const bool summary =
            Has(deck, "BCTADD        10       5       9\n") || Has(deck, "BCTADD        10       9       5\n");
        EXPECT_EQ(summary, row.ids.size() == 2) << deck;
    }
}

} // namespace CaseControlTest
} // namespace ZTools
