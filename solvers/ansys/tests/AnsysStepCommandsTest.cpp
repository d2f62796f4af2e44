/*
 * Runs short decks of analysis, load step, coupling and J-integral commands through the reader,
 * and hand-built models through the deck writer. On the reading side each test opens a deck, runs
 * the main pass and checks the translator's state, the model's load step attributes and the logged
 * warnings. On the writing side a test fills a model, collects the J-integral frames before the
 * local systems are written, and compares the text. Two tests join both sides: couplings and
 * equations read from a deck are written out again, and a written J-integral macro is read back.
 */
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "base/ExceptBase.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <limits>
#include <sstream>
#include <string>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// Gives -1 both for a step without an attribute table and for a table without the name, so a test
// can expect -1 for a value that was not recorded. The pointer is tested first because a step may
// have no table.
int StepInt(const FemModel& model, int step, const char* name)
{
    const FemModel::AttrTable* attrs = model.loadSteps[step].attrs.get();
    return attrs && attrs->Has(name) ? attrs->GetInt(name) : -1;
}

// A missing table or name gives an empty string, so an attribute stored as empty text cannot be
// told from an absent one here.
String StepText(const FemModel& model, int step, const char* name)
{
    const FemModel::AttrTable* attrs = model.loadSteps[step].attrs.get();
    return attrs && attrs->Has(name) ? attrs->GetString(name) : String();
}

} // namespace

TEST(AnsysStepCommands, AnalysisType)
{
    // The stored code is not the number in the command: ANTYPE,2 gives 1 and ANTYPE,3 gives 2,
    // while 4 stays 4 and a missing number counts as 0. A RESTART gets code 3 only from the
    // PERTURB,MODAL after it, which is found past comment lines; without it the type ends as 5
    // with a warning.
    const struct {
        const char* deck;
        int code;
        const char* warning;
    } rows[] = {
        {"ANTYPE,0\n", 0, nullptr},
        {"ANTYPE\n", 0, nullptr},
        {"/SOLU\nANTYPE,2\n", 1, nullptr},
        {"/PREP7\nANTYPE,2\n", 1, nullptr},
        {"ANTYPE,3\n", 2, "ANTYPE harmonic is not supported yet"},
        {"ANTYPE,4\n", 4, nullptr},
        {"ANTYPE,,RESTART\n! the perturbation follows\n/COM, really\nPERTURB,MODAL\n", 3, nullptr},
        {"ANTYPE,1\nSOLVE\n", 5, "ANTYPE is unknown for load step 0"},
        {"ANTYPE,,RESTART\n", 5, "ANTYPE is unknown for load step 0"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.deck);
        // A new capture for each row keeps the warnings of earlier rows out of the count.
        LogCapture log;
        DeckDirectory directory;
        DeckRead read;
        read.Read(directory, row.deck);
        EXPECT_EQ(read.translator->analysisType, row.code);
        EXPECT_EQ(StepInt(read.model, 0, "analysis_type"), row.code);
        // Rows with a null warning check the code only; they do not assert that the log stays
        // empty.
        if (row.warning) {
            EXPECT_EQ(log.Count(row.warning), 1);
        }
    }
    // In PREP7 a static ANTYPE is kept with the title.
    DeckDirectory directory;
    DeckRead read;
    read.Read(directory, "/PREP7\nANTYPE,0\n");
    EXPECT_EQ(read.translator->category, "ANS_TITLE");
    ASSERT_TRUE(read.model.attrs.Has("ANS_TITLE"));
    // Index 0 shows that the /PREP7 line itself is not stored ahead of the command.
    EXPECT_EQ(read.model.attrs.GetStringList("ANS_TITLE")[0], "ANTYPE,0");
}

TEST(AnsysStepCommands, LoadStepNumbers)
{
    DeckDirectory directory;
    DeckRead read;
    read.Read(directory, "_LSNUM= 1\n_LSNUM= 0\n_LSNUM= 3\n");
    EXPECT_EQ(read.translator->loadStep, 3);
    // Steps are indexed from 0, so number 3 needs four of them. Step 2 is created only to fill the
    // gap and carries no lsnum, hence the -1 below. The 0 between the two valid numbers does not
    // disturb step 1.
    ASSERT_EQ(read.model.loadSteps.Count(), 4);
    EXPECT_EQ(StepInt(read.model, 1, "lsnum"), 1);
    EXPECT_EQ(StepInt(read.model, 2, "lsnum"), -1);
    EXPECT_EQ(StepInt(read.model, 3, "lsnum"), 3);

    // Each row starts at load step 2 with steps 0 to 2 present. A higher number moves forward and
    // adds steps: 5 needs six of them. A lower number after it (3 after 5), a missing one or a
    // negative one leaves the current step alone; 20003 does too, but with a warning.
    const struct {
        const char* deck;
        int loadStep;
        int steps;
        int warnings;
    } rows[] = {
        {"LSWRITE,5\n", 5, 6, 0},
        {"LSWRITE,5\nLSWRITE,3\n", 5, 6, 0},
        {"LSWRITE\n", 2, 3, 0},
        {"LSWRITE,-1\n", 2, 3, 0},
        {"LSWRITE,20003\n", 2, 3, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.deck);
        LogCapture log;
        DeckDirectory rowDirectory;
        DeckRead lswrite;
        // The deck is only opened here, because the two added steps and the current step must be
        // set before the main pass meets LSWRITE.
        lswrite.Open(rowDirectory, row.deck);
        lswrite.model.AddLoadStep();
        lswrite.model.AddLoadStep();
        lswrite.translator->loadStep = 2;
        lswrite.translator->MainPass(AnsysDeckTranslator::Import);
        EXPECT_EQ(lswrite.translator->loadStep, row.loadStep);
        EXPECT_EQ(lswrite.translator->lastWrittenLoadStep, row.loadStep);
        EXPECT_EQ(lswrite.model.loadSteps.Count(), row.steps);
        EXPECT_EQ(log.Count("LSWRITE"), row.warnings);
    }
}

TEST(AnsysStepCommands, SettingsAndSkippedBlocks)
{
    LogCapture log;
    DeckDirectory directory;
    DeckRead read;
    // Each ET line lies in a different place, so the type table shows which stretches were read:
    // number 1 in the neutral data, number 2 after the FINISH that closes /AUX15, number 3 after
    // /POST1.
    read.Read(directory, "/COM,ANSYS RELEASE 19.2 BUILD 19.2\n"
                         ":NEUTRAL\nET,1,185\n:CDWRITE\n"
                         "/AUX15\nIOPTN,IGES\nIGESIN,part\nfinish\nET,2,187\n"
                         "/COM, kept\n/COM,ANSYS RELEASE 19.2 BUILD 19.2\n"
                         "CM,PICKED,NODE\n"
                         "/SOLU\nLSCLEAR,ALL\nNLDIAG,CONT,ON\nLSSOLVE,1,2\nNSUBST,10\n"
                         "/POST1\nET,3,186\n");
    const AnsysDeckTranslator& t = *read.translator;
    EXPECT_EQ(log.Count("ANSYS .cdb file contains :NEUTRAL data"), 1);
    EXPECT_EQ(log.Count("Use ANSYS command: CDWRITE,DB,file_name,cdb"), 1);
    EXPECT_EQ(log.Count("Skipping ANSYS data: /AUX15 to FINISH"), 1);
    // ET,1 lay in the neutral data; ET,2 follows the skipped /AUX15 block; ET,3 follows /POST1.
    EXPECT_EQ(t.elementTypes.Get(2), 187);
    // With only type 2 read, the added 185 takes the next number, 3. Had the ET,3 after /POST1
    // been read, this would be 186.
    EXPECT_EQ(t.elementTypes.Get(3), 185);   // added at the end: the deck's ET,1 was skipped
    // The release line that comes later in the deck does not replace the last comment.
    EXPECT_EQ(t.lastComment, "/COM, kept");
    EXPECT_EQ(log.Count("CM,PICKED,NODE - passed through"), 1);
    EXPECT_EQ(StepText(read.model, 0, "lsclear"), "all");
    EXPECT_EQ(StepText(read.model, 0, "nldiag"), "off");
    EXPECT_EQ(StepText(read.model, 0, "ansys_nsubst"), "yes");
    EXPECT_EQ(t.stage, 3);

    // /AUX15 without FINISH runs to the end of the deck.
    DeckDirectory open;
    DeckRead unfinished;
    unfinished.Read(open, "/AUX15\nET,1,187\n");
    // The deck asks for 187, so 185 shows that its ET line was skipped and that the added type
    // took number 1 in an empty table.
    EXPECT_EQ(unfinished.translator->elementTypes.Get(1), 185);
}

TEST(AnsysStepCommands, CouplingsAndConstraintEquations)
{
    LogCapture log;
    DeckDirectory directory;
    DeckRead read;
    // Set 7 spreads its four nodes over two lines. Sets 1 to 3 are two-node UY couplings that are
    // gathered into one coupling with a low and a high node set. With set 9 that makes three
    // couplings, numbered by their order in the deck and not by their CP numbers.
    read.Read(directory, "CP,7,4,UX,0,1,2,3\nCP,7,4,UX,0,4\n"
                         "CP,1,2,UY,0,10,20\nCP,2,2,UY,0,11,21\nCP,3,2,UY,0,12,22\n"
                         "CP,9,8,UZ,0,30\nET,1,187\n"   // a count beyond its lines ends at the next command
                         "CE,1,0,1,UX,1\nCE,2,0,1,UY,1\nCE,2,0.5,2,UY,-1,3,ROTZ,2\nCERIG,1,2,ALL\n");
    const FemModel& model = read.model;
    ASSERT_EQ(model.couplings.Count(), 3);
    // Sorted, so that the comparisons do not depend on the order in which a set returns its
    // members.
    auto members = [&model](const char* name) {
        List<int> ids;
        model.nodeSets.Get(model.nodeSetIds.Get(name)).GetData(ids, true);
        std::vector<int> sorted = Ids(ids);
        std::sort(sorted.begin(), sorted.end());
        return sorted;
    };
    EXPECT_EQ(members("cpdof_1"), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(members("cp_low_2"), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(members("cp_high_2"), (std::vector<int>{20, 21, 22}));
    EXPECT_EQ(members("cpdof_3"), (std::vector<int>{30}));
    EXPECT_EQ(read.translator->elementTypes.Get(1), 187);
    // The gathered coupling keeps its three source lines, which lets the writer give them back
    // unchanged.
    EXPECT_EQ(model.couplings.Get(2).attrs->GetStringList("CP_data").Count(), 3);
    // CE becomes an equation (its further line more terms, its constant the last one); CERIG stays text.
    EXPECT_EQ(log.Count("CE, CECMOD, CERIG passed through"), 1);
    // Three CE lines give two equations, since the second line numbered 2 extends the first: nodes
    // 1, 2 and 3, with the constant 0.5 in place of 0. ROTZ is stored under the model's name RZ.
    ASSERT_EQ(model.equations.Count(), 2);
    const FemModel::Equation& two = model.equations.Get(2);
    EXPECT_EQ(Ids(two.nodes), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(two.dofs[2], "RZ");
    EXPECT_EQ(two.coefficients[1], -1.0);
    EXPECT_EQ(two.attrs->GetFloat("ansys_ce_constant"), 0.5);

    // The model is a const reference here, so the writer is given a copy that it may change.
    FemModel copy = model;
    std::ostringstream text;
    AnsysOutOptions options;
    AnsysDeckWriter writer(text, copy, options, AnsysDeckWriter::Analysis);
    writer.WriteCouplings();
    // Each definition's lines come back unchanged and together.
    for (const char* lines : {"CP,7,4,UX,0,1,2,3\nCP,7,4,UX,0,4\n", "CP,1,2,UY,0,10,20\nCP,2,2,UY,0,11,21\nCP,3,2,UY,0,12,22\n",
                              "CP,9,8,UZ,0,30\n"})
        EXPECT_NE(text.str().find(lines), std::string::npos) << text.str();
    // The searches prove that every expected line is present; the equal total length proves that
    // nothing else was written and nothing twice, without fixing the order of the groups. Equation
    // 2 comes back as one line of three terms.
    EXPECT_EQ(text.str().size(), std::string("CP,7,4,UX,0,1,2,3\nCP,7,4,UX,0,4\nCP,1,2,UY,0,10,20\nCP,2,2,UY,0,11,21\n"
                                             "CP,3,2,UY,0,12,22\nCP,9,8,UZ,0,30\n").size()
                                     + std::string("CE,1,0,1,UX,1\nCE,2,0.5,1,UY,1,2,UY,-1,3,ROTZ,2\n").size());
    for (const char* line : {"CE,1,0,1,UX,1\n", "CE,2,0.5,1,UY,1,2,UY,-1,3,ROTZ,2\n"})
        EXPECT_NE(text.str().find(line), std::string::npos) << text.str();
}

TEST(AnsysStepCommands, KeyOptionsAndInertiaTables)
{
    DeckDirectory directory;
    DeckRead read;
    // Key options are kept for a type that ET has declared, even when it yields no element type,
    // as with 9; those for the undeclared 7 are dropped.
    read.Read(directory, "ET,1,200\nKEYOP,1,1,11\nET,9,200\nKEYOP,9,1,2\nKEYOP,7,1,1\n"
                         "/SOLU\nOMEGA,%SPIN%,0,0\nOMEGA,1,2,3\n");
    const AnsysDeckTranslator& t = *read.translator;
    EXPECT_EQ(t.elementTypes.Get(1), 95);
    EXPECT_FALSE(t.elementTypes.Contains(9));
    ASSERT_TRUE(t.keyOptions.Contains(9));
    EXPECT_EQ(t.keyOptions.Get(9)[0], (FemModel::IFPair{1, 2.0}));
    EXPECT_FALSE(t.keyOptions.Contains(7));
    // Only the OMEGA with a table name may add a condition of type 27, so the plain OMEGA,1,2,3
    // after it must leave the count at one.
    int tables = 0;
    for (const auto entry : read.model.boundConds) {
        if (entry.value.type == 27) {
            ++tables;
            EXPECT_EQ(entry.value.tableName, "%SPIN%");
        }
    }
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(StepText(read.model, t.loadStep, "ansys_omega_type"), "OMEGA");
}

TEST(AnsysStepCommands, JintMacroIsSkipped)
{
    DeckDirectory directory;
    DeckRead read;
    // The *DO has no closing line, so the skip has to end at the end comment for ET,1,187 to be
    // read. Neither of the two marker comments is kept as the last comment.
    read.Read(directory, "/COM, macro for computing J integral\nCINT,NEW,1\n*DO,I,1,2\nCINT,CTNC,Jint_1\n"
                         "/COM, end Jint macro\nET,1,187\n");
    EXPECT_EQ(read.model.attrs.GetString("contour_integral"), "yes");
    EXPECT_EQ(read.translator->elementTypes.Get(1), 187);
    EXPECT_TRUE(read.translator->lastComment.IsEmpty());
}

TEST(AnsysStepCommands, LocalSystemsMomentsAndMerging)
{
    FemModel model;
    model.AddCoordSys(12, "any").origin = Trivex(1.0, 2.0, 3.0);
    model.AddCoordSys(5, "coord_sys_5").flags = FemModel::CoordSys::Cylindrical;
    model.AddCoordSys(3, "other");
    model.AddCoordSys(4, "moved").flags = FemModel::CoordSys::NodalRotation;
    // A frame takes three vectors, so the fourth one here starts no second frame.
    model.attrs.SetTrivexList("ct_jint", {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1), Trivex(1, 0, 0)});
    model.NodeSet("moment").AddMembers(List<int>{1, 2}, true);
    FemModel::BoundCond& moment =
        model.MakeBcName(8, FemModel::BoundCond::NodeSetTarget, model.nodeSetIds.Get("moment"));
    // Bit 1 selects MX and bit 4 selects MZ; bit 2 is clear, so no MY line may appear. Two nodes
    // with two components give four lines.
    moment.components = 1 | 4;
    moment.value = 2.5;
    AnsysOutOptions options;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.CollectJintFrames();
    EXPECT_EQ(writer.jintFrames.Count(), 1);
    writer.WriteLocalSystems();
    const std::string systems = text.str();
    EXPECT_NE(systems.find("LOCAL, 12, 0,                1, 2, 3, 0, 0, 0\n"), std::string::npos) << systems;
    EXPECT_NE(systems.find("LOCAL, 5, 1, "), std::string::npos);
    EXPECT_NE(systems.find("LOCAL, 23, 0, "), std::string::npos);   // highest id 12 + 11
    EXPECT_EQ(systems.find("LOCAL, 4,"), std::string::npos);
    EXPECT_NE(systems.find("LOCAL, 123, 0,                0, 0, 0, 0, 0, 0\n"), std::string::npos);
    // The frame systems start 100 above the highest number written for the model's own systems: 23
    // + 100 = 123.
    EXPECT_EQ(writer.jintFrameSystems.Get(0), 123);

    std::ostringstream moments;
    // Pointing the writer at a new stream leaves the LOCAL lines out of the exact comparison
    // below.
    writer.deck = &moments;
    writer.WriteMoments(model.boundConds.Get(moment.id));
    EXPECT_EQ(moments.str(), "F, 1, MX, 2.5\nF, 1, MZ, 2.5\nF, 2, MX, 2.5\nF, 2, MZ, 2.5\n");

    options.connect_global = true;
    options.connection_modify = 1;
    options.connection_type = 0;
    options.merge_surf_labels = {"LOCAL_CUT"};
    options.merge_surf_selected = {true};
    options.global_surf_labels = {"G1", "G2"};
    options.global_surf_selected = {false, false};
    std::ostringstream merge;
    writer.deck = &merge;
    writer.WriteLocalMergeConnection();
    EXPECT_EQ(merge.str(), "");   // no global surface selected
    // The writer sees this change although it was built earlier, because it reads the caller's
    // options; they must outlive it. The same stream can be used again, as the first call wrote
    // nothing.
    options.global_surf_selected = {true, true};
    writer.WriteLocalMergeConnection();
    const std::string commands = merge.str();
    EXPECT_EQ(commands.rfind("/COM, select local component\ncmsel,,LOCAL_CUT\ncm,local_merge_connection,node\n", 0),
              0u)
        << commands;
    // The first cmsel replaces the selection and those with "a" add to it, so the merge is limited
    // to the nodes of G1, G2 and the local component. The closing allsel lifts that limit again.
    EXPECT_NE(commands.find("cmsel,,G1\ncmsel,a,G2\ncmsel,a,local_merge_connection\n"), std::string::npos);
    EXPECT_NE(commands.find("nummrg,node,0.0001,,high\nallsel,all,all\n"), std::string::npos);
}

// A deck's system numbered near the largest int leaves no room for the
// J-integral frames' systems, 100 above the highest: the writer refuses,
// naming the table and the id, instead of numbering them past the ints.
// Without frames the deck's systems are written as they are.
TEST(AnsysStepCommands, JIntegralFrameSystemsPastTheIntsAreRefused)
{
    for (const bool frames : {true, false}) {
        SCOPED_TRACE(frames);
        FemModel model;
        // This is 2147483597; adding 100 would pass the largest int, 2147483647, by 50.
        model.AddCoordSys(std::numeric_limits<int>::max() - 50, "high");
        if (frames)
            model.attrs.SetTrivexList("ct_jint", {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)});
        AnsysOutOptions options;
        std::ostringstream text;
        AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
        writer.CollectJintFrames();
        if (!frames) {
            writer.WriteLocalSystems();
            EXPECT_NE(text.str().find("LOCAL, 2147483597, 0,"), std::string::npos) << text.str();
            continue;
        }
        try {
            writer.WriteLocalSystems();
            // Reached only if nothing was thrown, so a missing refusal fails the test instead of
            // passing unnoticed.
            ADD_FAILURE() << "no refusal";
        } catch (const ArgumentError& error) {
            EXPECT_NE(std::string(error.what()).find("the model's coordinate system ids reach 2147483597"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(AnsysStepCommands, JIntegralMacroRoundTrip)
{
    FemModel model;
    for (int id = 1; id <= 4; ++id)
        model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
    model.NodeSet("front_nodes_1").AddMembers(List<int>{1, 2}, true);
    model.NodeSet("front_nodes_0").AddMembers(List<int>{3, 4}, true);
    // One frame for two fronts: front 0 gets the frame's system, front 1 has none and falls back
    // to system 0 in its CINT,NORM line.
    model.attrs.SetTrivexList("ct_jint", {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)});
    AnsysOutOptions options;
    options.contour_integral = true;
    options.contours = 3;
    options.contour_integral_types = 4;
    std::ostringstream text;
    AnsysDeckWriter writer(text, model, options, AnsysDeckWriter::Analysis);
    writer.CollectJintFrames();
    std::ostringstream systems;
    // The local systems must be written before the macro, because that step numbers the frame's
    // system: 100 here, as the model has no systems of its own. Their lines go to a separate
    // stream so that the macro text starts with its opening comment.
    writer.deck = &systems;
    writer.WriteLocalSystems();
    writer.deck = &text;
    writer.WriteJIntegralMacro();
    const std::string macro = text.str();
    EXPECT_EQ(macro.rfind("/COM, macro for computing J integral\nCINT,NEW,1\nCINT,CTNC,Jint_", 0), 0u) << macro;
    EXPECT_NE(macro.find("CINT,NEW,2\n"), std::string::npos);
    EXPECT_NE(macro.find("CINT,CTNC,Jint_0\n/COM, norm based on csys id and axis\nCINT,NORM,100,2\nCINT,NCON,3\n"
                         "CINT,SYMM,OFF\nCINT,TYPE,MFOR\n"),
              std::string::npos);
    EXPECT_NE(macro.find("CINT,CTNC,Jint_1\n/COM, norm based on csys id and axis\nCINT,NORM,0,2\n"), std::string::npos);

    DeckDirectory directory;
    DeckRead read;
    // The ET line after the macro shows that the writer's end comment is the one at which the
    // reader stops skipping.
    read.Read(directory, macro + "ET,1,187\n");
    EXPECT_EQ(read.model.attrs.GetString("contour_integral"), "yes");
    EXPECT_EQ(read.translator->elementTypes.Get(1), 187);

    FemModel none;
    std::ostringstream empty;
    AnsysDeckWriter bare(empty, none, options, AnsysDeckWriter::Analysis);
    bare.WriteJIntegralMacro();
    // Without front node sets the two marker comments are still written, with no CINT line between
    // them.
    EXPECT_EQ(empty.str(), "/COM, macro for computing J integral\n/COM, end Jint macro\n");
}
