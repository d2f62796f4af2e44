/*
 * Checks how load steps are read from a deck, kept in the model and written back, including the
 * steps the program adds itself for crack-face tractions. Most tests read a deck built on
 * BrickModel, change step attributes or output options, write the deck and compare the lines
 * between two known ones. The step header and contour integral tests build a model by hand and
 * call one writer method alone. Steps count from 1 in the model: entry 0 of loadSteps exists
 * before the first *Step, so a deck with three kept steps gives a count of four.
 */
#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

using TextLines = std::vector<std::string>;

// The step number is appended to this text to find where a step begins in a written deck.
const char* const CommentLines = "** for load case ";

// The header lines the writer gives load step `step` of the model.
TextLines Header(FemModel& model, const AbaqusOutOptions& options, int step)
{
    std::ostringstream out;
    AbaqusDeckWriter writer(out, model, options, 2);
    // WriteStepHeader works on the step the writer currently stands at. Setting the number here
    // gives the header of any step without writing those before it.
    writer.stepNumber = step;
    writer.WriteStepHeader();
    return SplitLines(out.str());
}

} // namespace

TEST_F(StepDeck, StepTextIsKeptAndWrittenBackAfterTheComments)
{
    // The steps named EQUILIBRATE, in either spelling, are dropped together with their *Boundary
    // and *Cload. Three of the five steps remain: Step-1, Modes and the one without a name.
    ASSERT_TRUE(Read(std::string(BrickModel) +
                     "*Step, name=EQUILIBRATE\n*Static\n*Boundary\nLEFT, 1\n*End Step\n"
                     "*STEP, NAME=Step-1, NLGEOM=YES, FOO=1\nLoad\n*STATIC\n0.1, 1., 1e-05, 1.\n*END STEP\n"
                     "*step, name=equilibrate\n*Cload\n1, 1, 1.\n*endstep\n"
                     "*Step, name=Modes, perturbation\n*Frequency, eigensolver=Lanczos\n10\n*End Step\n"
                     "*Step\n*Frequency\n5\n*End Step\n"))
        << AllLogged(log);
    ASSERT_EQ(model.loadSteps.Count(), 4);
    EXPECT_TRUE(model.loadSteps[0].bcIds.Count() == 0);   // the dropped steps left nothing
    const FemModel::AttrTable& first = StepAttrs(1);
    EXPECT_EQ(model.loadSteps[1].name, "Step-1");
    // The keyword line is kept whole, FOO=1 included, although that parameter is reported as
    // ignored. The header is later written from this text, so the unknown parameter is not lost.
    EXPECT_EQ(first.GetString("Step"), "*STEP, NAME=Step-1, NLGEOM=YES, FOO=1");
    EXPECT_EQ(first.GetString("Nlgeom"), "YES");
    EXPECT_EQ(StepList(1, "StepSubhead"), TextLines{"Load"});
    EXPECT_EQ(first.GetString("StepSolve"), "*STATIC");
    EXPECT_EQ(first.GetString("StepIncrement"), "0.1, 1., 1e-05, 1.");
    EXPECT_FALSE(first.Has("modal_step"));
    EXPECT_TRUE(Logged(log, "For keyword *STEP, ignoring parameter: FOO=1")) << AllLogged(log);

    // The *Frequency makes a step modal, with or without the perturbation parameter: the last step
    // has none and is marked as well. One such step marks the whole model as a modal analysis.
    EXPECT_EQ(StepAttrs(2).GetString("modal_step"), "yes");
    EXPECT_EQ(StepAttrs(2).GetString("Perturbation"), "yes");
    EXPECT_EQ(StepList(2, "StepExtra"), TextLines{"10"});
    EXPECT_EQ(StepAttrs(3).GetString("modal_step"), "yes");
    EXPECT_EQ(model.attrs.GetString("modal_analysis"), "yes");

    const std::string deck = Write();
    EXPECT_EQ(Between(deck, std::string(CommentLines) + "1", "*Output, field"),
              (TextLines{"*STEP, NAME=Step-1, NLGEOM=YES, FOO=1", "Load", "*STATIC", "0.1, 1., 1e-05, 1."}));
    EXPECT_EQ(Between(deck, std::string(CommentLines) + "2", "*Output, field"),
              (TextLines{"*Step, name=Modes, perturbation", "*Frequency, eigensolver=Lanczos", "10"}));
    EXPECT_EQ(CountLines(deck, "*END STEP"), 3);
    EXPECT_EQ(deck.find("EQUILIBRATE"), std::string::npos);
}

TEST_F(StepDeck, ModelChangesLoadCasesAndDistributions)
{
    ASSERT_TRUE(Read(std::string(BrickModel) +
                     "*Distribution, name=D, location=element\n, 1.\n"
                     "*Step\n*Static\n"
                     "*Model Change, remove\nPart-1.Set-A\nB, C\n"
                     "*MODEL CHANGE, ACTIVATE\n"
                     "*Model Change, type=element, add\nE\n*Load Case, name=L\n*End Load Case\n"
                     "*Controls, parameters=time incrementation\n8, 10\n"
                     "*End Step\n"))
        << AllLogged(log);
    // The *Distribution stands before the first step, so its keyword and data line are kept as two
    // lines of PRESTEP text.
    EXPECT_EQ(model.attrs.GetStringList("PRESTEP").Count(), 2);
    const List<FemModel::ModelChange>& changes = model.loadSteps[1].modelChanges;
    // Of the three *Model Change blocks the one with type=element is reported and not stored. The
    // other two keep their order, and ACTIVATE has no data lines and so no fields.
    ASSERT_EQ(changes.Count(), 2);
    EXPECT_EQ(changes[0].firstOption, "REMOVE");
    ASSERT_EQ(changes[0].firstFields.Count(), 2);
    EXPECT_EQ(changes[0].firstFields[0], "Part-1_Set-A");
    // A data line with a single name still fills both lists, with an empty second field, so the
    // two stay the same length. It is written back as the name and a comma.
    EXPECT_EQ(changes[0].secondFields[0], "");
    EXPECT_EQ(changes[0].secondFields[1], "C");
    EXPECT_EQ(changes[1].firstOption, "ACTIVATE");
    EXPECT_EQ(changes[1].firstFields.Count(), 0);
    EXPECT_TRUE(Logged(log, "*MODEL CHANGE, TYPE=ELEMENT is not supported"));
    EXPECT_TRUE(Logged(log, "*LOAD CASE data not supported; use multiple *STEPs"));
    // The *End Load Case and the *Controls block stay the step's own.
    EXPECT_EQ(StepList(1, "pass_through_blocks"), TextLines{"abaqus_*CONTROLS_0"});

    const std::string deck = Write();
    EXPECT_EQ(Between(deck, "*Static", "*Controls, parameters=time incrementation"),
              (TextLines{"*MODEL CHANGE, REMOVE", "Part-1_Set-A,", "B,C", "*MODEL CHANGE, ACTIVATE"}));
}

TEST(AbaqusStepHeader, StepsTheProgramAdds)
{
    FemModel model;
    model.AddLoadStep().attrs.Ensure().SetString("Step", "*Step, name=Load, nlgeom=YES");
    model.loadSteps[1].attrs->SetString("StepSolve", "*Static");
    model.loadSteps[1].attrs->SetString("StepIncrement", "0.5, 1.");
    // Steps 2 and 3 are both added by the program, so step 3 has to look past step 2 to find the
    // deck step whose solution lines it repeats.
    model.AddLoadStep().attrs.Ensure().SetString("CFT_new_load_step", "yes");
    model.AddLoadStep().attrs.Ensure().SetString("CFT_new_load_step", "yes");
    model.AddLoadStep().attrs.Ensure().SetString("CFT_added_to_load_step", "PRESS");
    model.AddLoadStep();
    AbaqusOutOptions options;
    // Step 3 takes *Static, its increments and the NLGEOM=YES from step 1 but gets a name of its
    // own. Step 4, which only carries tractions added to a step, has no step text and gets default
    // lines instead.
    EXPECT_EQ(Header(model, options, 3),
              (TextLines{"** loading and boundary conditions ", "** for load case 3", "*STEP, Name=Step-CFT-3, NLGEOM=YES",
                     "*Static", "0.5, 1."}));
    EXPECT_EQ(Header(model, options, 4),
              (TextLines{"** loading and boundary conditions ", "** for load case 4",
                     "*Step, name=Step-added_CFT-4, nlgeom=NO ", "*Static ", "1., 1., 1e-05, 1. "}));
    EXPECT_EQ(Header(model, options, 5)[2], "*Step, name=Step-unknown-5, nlgeom=NO ");
    // The model has no step 9; the writer then gives the two comment lines and no *Step.
    EXPECT_EQ(Header(model, options, 9), (TextLines{"** loading and boundary conditions ", "** for load case 9"}));

    FemModel alone;
    alone.AddLoadStep().attrs.Ensure().SetString("CFT_new_load_step", "yes");
    // There is no deck step to repeat here. With contour integrals asked for, the added step gets
    // a direct static solution with the increments 0.2, 1.0.
    options.contour_integral = true;
    EXPECT_EQ(Header(alone, options, 1),
              (TextLines{"** loading and boundary conditions ", "** for load case 1", "*Step, name=Step-CFT-1, nlgeom=NO",
                     "*Static, direct ", "0.2, 1.0 "}));
}

TEST(AbaqusStepHeader, CrackFaceContactTurnsNlgeomOn)
{
    struct Case {
        const char* step;
        const char* nlgeom;   // "" none
        const char* written;
    };
    // A NO is replaced where it stands, a missing parameter is added at the end, and a line that
    // already says YES stays untouched. The second column sets the Nlgeom attribute separately,
    // because these steps are built by hand and no reader has filled it.
    const Case cases[] = {
        {"*Step, name=S, nlgeom=NO", "NO", "*STEP, NAME=S, Nlgeom=yes"},
        {"*Step, nlgeom=no, name=S", "no", "*STEP, Nlgeom=yes, NAME=S"},
        {"*Step, name=S", "", "*Step, name=S, Nlgeom=yes"},
        {"*Step, name=S, nlgeom=YES", "YES", "*Step, name=S, nlgeom=YES"},
    };
    AbaqusOutOptions options;
    options.cface_contact = true;
    options.crack_contact.nlgeom = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        FemModel model;
        FemModel::AttrTable& attrs = model.AddLoadStep().attrs.Ensure();
        attrs.SetString("Step", c.step);
        if (*c.nlgeom)
            attrs.SetString("Nlgeom", c.nlgeom);
        // The first two header lines are comments, so the *Step line has index 2.
        EXPECT_EQ(Header(model, options, 1)[2], c.written);
    }
    FemModel added;
    added.AddLoadStep().attrs.Ensure().SetString("CFT_new_load_step", "yes");
    EXPECT_EQ(Header(added, options, 1)[2], "*Step, name=Step-CFT-1, nlgeom=YES");
}

// ---------------------------------------------------------------------------
// Crack-face-traction load steps

class CftStep : public StepDeck {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests below can rely
        // on deck step 1 being there. The step added after it becomes step 2.
        ASSERT_TRUE(Read(std::string(BrickModel) + "*Step, name=Deck\n*Static\n1., 1.\n*Boundary\nLEFT, 1, 1, 0.5\n"
                                                   "*End Step\n"))
            << AllLogged(log);
        FemModel::AttrTable& attrs = model.AddLoadStep().attrs.Ensure();
        attrs.SetString("CFT_new_load_step", "yes");
        attrs.SetString("CFT_temp_source", "CONSTANT");
        attrs.SetFloat("CFT_constant_temp", 20.5);
        attrs.SetInt("CFT_allow_therm_expan", 1);
    }
    bool ZeroExpansion()
    {
        std::ostringstream out;
        AbaqusDeckWriter writer(out, model, options, 2);
        // The scan is run alone on a new writer, so the answer depends on the model as it is now
        // and not on an earlier write.
        writer.ScanCftExpansion();
        return writer.cftZeroExpansion;
    }
};

TEST_F(CftStep, ConstantTemperatureWithAndWithoutExpansion)
{
    std::string deck = Write();
    EXPECT_EQ(Between(deck.substr(deck.find("** for load case 2")), "1., 1.", "*Output, field"),
              (TextLines{"*DLOAD, OP=NEW ", "*DSLOAD, OP=NEW ", "*TEMPERATURE, op=new ", "all_nodes, 2.05000000000e+01"}));
    EXPECT_FALSE(ZeroExpansion());

    StepAttrs(2).SetInt("CFT_allow_therm_expan", 0);
    deck = Write();
    // With expansion off, the field variable is set to 2 on all nodes before the temperature line;
    // with expansion on, those two lines are absent.
    EXPECT_EQ(Between(deck, "*DSLOAD, OP=NEW ", "*Output, field"),
              (TextLines{"*FIELD, VARIABLE=1 ", "all_nodes, 2 ", "*TEMPERATURE, op=new ", "all_nodes, 2.05000000000e+01"}));
    EXPECT_TRUE(ZeroExpansion());

    // A later crack-face-traction step with expansion decides.
    FemModel::AttrTable& later = model.AddLoadStep().attrs.Ensure();
    later.SetString("CFT_new_load_step", "yes");
    later.SetString("CFT_temp_source", "PRIOR_LS");
    later.SetInt("CFT_allow_therm_expan", 1);
    // Step 2 still has expansion switched off, yet the answer turns to false.
    EXPECT_FALSE(ZeroExpansion());
}

TEST_F(CftStep, TemperatureSourcesWithoutLines)
{
    struct Case {
        const char* source;   // "" none
        bool file;
        TextLines comments;
    };
    // The comments follow from the source alone. The file name set for MESH_FILE is not removed
    // again, and the two cases after it must still not mention a file.
    const Case cases[] = {
        {"PRIOR_LS", false, {"** temps from previous load step retained"}},
        {"MESH_FILE", true, {"** replace existing temps", "** with temps from external file",
                             "** zero expansion prior to solving CFT load step"}},
        {"DTP_LS", false, {"** zero expansion prior to solving CFT load step"}},
        {"", false, {"** temps from previous load step retained", "** uncomment the next two lines to change all temp",
                     "** *TEMPERATURE, op=new ", "** all_nodes, 0.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        FemModel::AttrTable& attrs = StepAttrs(2);
        // The source of the case before has to go first, because the last case tests a step with
        // no source at all.
        attrs.Remove("CFT_temp_source");
        if (*c.source)
            attrs.SetString("CFT_temp_source", c.source);
        if (c.file)
            attrs.SetString("CFT_file_temp", "temps.txt");
        attrs.SetInt("CFT_allow_therm_expan", 0);
        // Expansion is off in each case, so the line all_nodes, 2 is written and can serve as the
        // start of the comparison. Without it Between would return nothing.
        EXPECT_EQ(Between(Write(), "all_nodes, 2 ", "*Output, field"), c.comments);
    }
}

TEST_F(StepDeck, TractionStepsTakeTheOutputOfTheDeckStepBefore)
{
    ASSERT_TRUE(Read(std::string(BrickModel) +
                     "*Step\n*Static\n*Output, field, variable=PRESELECT\n*File Format, ascii\n*Node File\nU\n"
                     "*End Step\n"))
        << AllLogged(log);
    model.AddLoadStep().attrs.Ensure().SetString("CFT_new_load_step", "yes");
    const std::string deck = Write();
    // The *Node Output after the request is added by the writer. Step 2 below repeats the request
    // and the *Node File of step 1, but not its *File Format.
    EXPECT_EQ(Between(deck, "*Static", "*END STEP"),
              (TextLines{"*Output, field, variable=PRESELECT", "*Node Output", "U, NT, RF, CF ", "*File Format, ascii",
                     "*Node File", "U"}));
    EXPECT_EQ(Between(deck.substr(deck.find("** for load case 2")), "** all_nodes, 0.0", "*END STEP"),
              (TextLines{"*Output, field, variable=PRESELECT", "*Node Output", "U, NT, RF, CF ", "*Node File", "U"}));

    // Tractions added to step 1 stay in force in the step after it.
    StepAttrs(1).SetString("CFT_added_to_load_step", "PRESS");
    model.AddLoadStep();
    LogCapture written;
    // Step 2 is still a new traction step, so no warning is due although step 1 now has tractions.
    // Once its mark is removed it is an ordinary step after step 1, and the same write gives the
    // warning once.
    Write();
    EXPECT_EQ(CountLines(AllLogged(written), "CFT forces from previous load step not deleted"), 0);
    StepAttrs(2).Remove("CFT_new_load_step");
    Write();
    // The capture holds the messages of both writes. The first gave none, so the count of one
    // belongs to the second.
    EXPECT_EQ(CountLines(AllLogged(written), "CFT forces from previous load step not deleted"), 1);
}

// ---------------------------------------------------------------------------
// Output requests and kept step blocks

TEST_F(StepDeck, OutputRequestsAreCompletedWithWhatIsReadBack)
{
    // Each step covers a different starting point: no request, a preselected one, and one with its
    // own node and element output followed by a second field request and a history request.
    ASSERT_TRUE(Read(std::string(BrickModel) +
                     "*Output, field\n*Element Output\nS, E\n"              // dropped: before any step
                     "*Step\n*Static\n"                                     // step 1: no request
                     "*End Step\n"
                     "*Step\n*Static\n*Output, field, variable=PRESELECT\n*End Step\n"
                     "*Step\n*Static\n*Temperature\nHOT, 400.\n"
                     "*Output, field\n*Node Output\nU, RF\n*Element Output, elset=E\nS\n"
                     "*Output, field\n*Node Output\nNT\n"                   // a second field request
                     "*Contact Output\nCSTRESS\n"
                     "*Output, history\n*Energy Output\nALLSE\n*End Step\n"))
        << AllLogged(log);
    EXPECT_TRUE(Logged(log, "Only one *output, field per load step supported")) << AllLogged(log);
    std::string deck = Write();
    EXPECT_EQ(Between(deck, std::string(CommentLines) + "1", "*END STEP"),
              (TextLines{"*Step", "*Static", "*Output, field", "*Node Output", "U, NT, RF, CF "}));
    EXPECT_EQ(Between(deck, std::string(CommentLines) + "2", "*END STEP"),
              (TextLines{"*Step", "*Static", "*Output, field, variable=PRESELECT", "*Node Output", "U, NT, RF, CF "}));
    // The deck is cut at step 3 because the lines being compared also occur in the steps before
    // it.
    const std::string third = deck.substr(deck.find(std::string(CommentLines) + "3"));
    // U, RF stays as requested and a second *Node Output adds the full list. It has to stand
    // before *Output, history, or it would belong to the history request. The NT and CSTRESS of
    // the refused second field request are gone.
    EXPECT_EQ(Between(third, "HOT, 4.00000000000e+02", "*END STEP"),
              (TextLines{"*Output, field", "*Node Output", "U, RF", "*Element Output, elset=E", "S", "*Node Output",
                     "U, NT, RF, CF ", "*Output, history", "*Energy Output", "ALLSE"}));

    // Contour integrals ask for stresses, crack-face contact for contact output.
    options.contour_integral = true;
    options.cface_contact = true;
    deck = Write();
    EXPECT_EQ(Between(deck, std::string(CommentLines) + "1", "*END STEP"),
              (TextLines{"*Step", "*Static", "*Output, field", "*Node Output", "U, NT, RF, CF ", "*Element Output",
                     "E, EE, THE, ENER, S ", "*Contact Output", "CSTRESS, CDISP, CSTATUS, CFORCE, CNAREA  "}));
    // Nothing may follow the history request: what the options add belongs to the field request
    // before it.
    EXPECT_EQ(Between(deck.substr(deck.find(std::string(CommentLines) + "3")), "ALLSE", "*END STEP"), TextLines{});
    EXPECT_NE(deck.find("*Element Output\nS, E, ENER, THE, EE \n*Contact Output"), std::string::npos) << deck;

    FemModel skipped;
    WriteTextFile(path(), std::string(BrickModel) + "*Step\n*Static\n*Output, field\n*Node Output\nU\n*End Step\n");
    // Read in mode 3, the step keeps no blocks, although the same kind of request is kept in the
    // mode 0 reads above.
    ASSERT_TRUE(TranslateAbaqusDeck(skipped, path().c_str(), 3, 0));
    EXPECT_FALSE(skipped.loadSteps[1].attrs->Has("pass_through_blocks"));
}

TEST_F(StepDeck, KeptStepBlocksComeBackInTheirStep)
{
    ASSERT_TRUE(Read(std::string(BrickModel) +
                     "*Step\n*Static\n*End Step\n"
                     "*Step\n*Static\n*Controls, parameters=field\n0.01\n*Restart, write, frequency=2\n"
                     "*Node Output\nU\n*El Print, elset=E\nS\n*El Print, elset=Gone\nS\n"
                     "*Boundary, op=NEW\n*End Step\n"))
        << AllLogged(log);
    EXPECT_EQ(StepList(2, "pass_through_blocks")[0], "abaqus_*CONTROLS_0");
    options.contour_integral = true;
    // The writer needs both lists for the contour integral: the crack tip name F1 and, at the same
    // index, its direction. They are set by hand because the deck has no crack.
    model.attrs.SetStringList("ct_nodes", List<String>({"F1"}));
    model.attrs.SetTrivexList("ct_qvec", List<Trivex>({Trivex(1, 0, 0)}));
    std::string deck = Write(2);
    const std::string second = deck.substr(deck.find(std::string(CommentLines) + "2"));
    // *Boundary, op=NEW has no data lines but must still be written, since it clears earlier
    // conditions. The kept blocks follow the contour integral in deck order. The *El Print for
    // Gone, a set the deck does not define, is not among them.
    EXPECT_EQ(Between(second, "*Static", "*Output, field"),
              (TextLines{"*Boundary, Op=new", "*contour integral,contours=4,output=both,crack tip nodes,frequency=99999,type=J",
                     "CT_F1,CT_F1,    1.000000,    0.000000,    0.000000", "*Controls, parameters=field", "0.01",
                     "*Restart, write, frequency=2", "*El Print, elset=E", "S"}));
    // What comes before step 2 is searched separately, to show that its blocks do not slip into
    // step 1.
    const std::string first = deck.substr(0, deck.find(std::string(CommentLines) + "2"));
    EXPECT_EQ(first.find("*Controls"), std::string::npos);

    // Mode 0 leaves out the kept controls and the empty *Boundary, but each of the two steps still
    // gets its field request.
    deck = Write(0);
    EXPECT_EQ(deck.find("*Controls"), std::string::npos);
    EXPECT_EQ(deck.find("*Boundary, Op=new"), std::string::npos);
    EXPECT_EQ(CountLines(deck, "*Output, field"), 2);
}

TEST_F(StepDeck, UnclosedStepsAreReadInBothForms)
{
    // A step opened before the last one was closed, then a kept block: the
    // block's step was two past the end of the load-step deck's steps (an
    // index past the end before).
    WriteTextFile(path(), "*Step\n*STEP\n*Pa,a\n*Ee\n");
    FemModel steps;
    EXPECT_TRUE(TranslateAbaqusLoadStepDeck(steps, path().c_str())) << AllLogged(log);
    FemModel whole;
    EXPECT_TRUE(TranslateAbaqusDeck(whole, path().c_str(), 3, 0)) << AllLogged(log);
}

TEST_F(StepDeck, ALoadStepReadMadeWholeWritesTheDeckOfTheFullRead)
{
    const std::string field = "*Output, field\n*Node Output\nU, RF\n*Element output\nS, E\n";
    struct Case {
        const char* what;
        std::string text;   // after the brick
        bool mendable;
    };
    // In a mendable case the load-step read can be completed into the full one. The others each
    // hold something that the full read treats differently or that the load-step read cannot take
    // in, and there the caller must be told so by an empty function.
    const Case cases[] = {
        {"a field request with its node and element output", "*Step\n*Static\n" + field + "*End Step\n", true},
        {"requests in two steps, as written",
         "*Step\n*Static\n*OUTPUT, FIELD\n*NODE OUTPUT\nU\n*End Step\n"
         "*Step\n*Static\n*Output, history\n*Energy Output\nALLSE\n*Cload\n1, 1, 1.\n*End Step\n",
         true},
        {"a node print after a history request: the full read makes two blocks",
         "*Step\n*Static\n*Output, history\n*Node Output\nU\n*Node Print\nU\n*End Step\n", false},
        {"a second field request in one step, which the full read drops",
         "*Step\n*Static\n" + field + field + "*End Step\n", false},
        {"a request before the first step", field + "*Step\n*Static\n*End Step\n", false},
        {"a keyword the load-step table does not read", "*Equation\n2\n1, 1, 1., 2, 1, -1.\n*Step\n*Static\n*End Step\n",
         false},
        {"a set named before it is defined",
         "*Boundary\nLATER, 1, 3\n*Nset, nset=LATER\n7, 8\n*Step\n*Static\n" + field + "*End Step\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTextFile(path(), std::string(BrickModel) + c.text);
        const auto written = [this](FemModel& read) {
            std::ostringstream out;
            EXPECT_TRUE(WriteAbaqusDeck(out, read, options, 2));
            return out.str();
        };
        FemModel full;
        ASSERT_TRUE(TranslateAbaqusDeck(full, path().c_str(), 4, 0)) << AllLogged(log);
        FemModel steps;
        // A new, empty function for each case, so that one left over from a mendable case cannot
        // pass for the answer of the next.
        ToWholeDeck toWholeDeck;
        ASSERT_TRUE(TranslateAbaqusLoadStepDeck(steps, path().c_str(), &toWholeDeck)) << AllLogged(log);
        ASSERT_EQ(static_cast<bool>(toWholeDeck), c.mendable);
        if (!c.mendable)
            continue;
        // The function changes the model it is given, so the copy has to be taken before the call.
        // Comparing the copy shows that the mending makes a difference; comparing the mended model
        // shows that it gives the same deck as the full read.
        FemModel unmended = steps;
        toWholeDeck(steps);
        EXPECT_NE(written(unmended), written(full)) << "the reads write alike unmended: the case shows nothing";
        EXPECT_EQ(written(steps), written(full));
    }
}

// ---------------------------------------------------------------------------
// Contour integrals

TEST_F(StepDeck, ContourIntegralsReadAsTypesOnly)
{
    ASSERT_TRUE(Read(std::string(BrickModel) +
                     "*Step\n*Static\n*Contour Integral, contours=5, type=K FACTORS, crack tip nodes\nF, F, 1., 0, 0\n"
                     "*Contour Integral, contours=5, type=C\nF, F, 1., 0, 0\nG, G, 0, 1., 0\n*End Step\n"))
        << AllLogged(log);
    // Only the types are taken from the deck: K FACTORS is kept as K and C as C, and J stays
    // absent because no block asks for it. The crack tip lines leave no ct_qvec, so the writer has
    // no directions to write, even with the option on.
    EXPECT_EQ(model.attrs.GetString("contour_integral"), "yes");
    EXPECT_EQ(model.attrs.GetString("contour_integral_K"), "K");
    EXPECT_EQ(model.attrs.GetString("contour_integral_C"), "C");
    EXPECT_FALSE(model.attrs.Has("contour_integral_J"));
    EXPECT_FALSE(Logged(log, "not read")) << AllLogged(log);
    options.contour_integral = true;
    const std::string deck = Write();
    EXPECT_EQ(deck.find("ontour"), std::string::npos);   // no ct_qvec: nothing of it written
}

TEST(AbaqusContourIntegrals, BlocksPerTypeAlongTheFronts)
{
    FemModel model;
    model.AddLoadStep();
    model.attrs.SetStringList("ct_nodes", List<String>({"A", "B"}));
    // The values are chosen for the number format. Each field is 12 characters wide: 0.5 fits as a
    // fixed number with six decimals, while 1e-7 would show as zero and 2e6 is also written with
    // an exponent.
    model.attrs.SetTrivexList("ct_qvec", List<Trivex>({Trivex(0, 0.5, 1e-7), Trivex(-1, 0, 2e6)}));
    struct Case {
        int types;
        bool symmetric;
        int frequency;
        TextLines lines;
    };
    // No types at all gives one block of type J, and a frequency of 0 is written as 99999. The
    // value 2 | 8 gives two blocks, J and then K FACTORS, and each repeats the lines of both crack
    // tips.
    const Case cases[] = {
        {0, false, 0, {"*contour integral,contours=3,output=both,crack tip nodes,frequency=99999,type=J",
                       "CT_A,CT_A,    0.000000,    0.500000,1.000000e-07",
                       "CT_B,CT_B,   -1.000000,    0.000000,2.000000e+06"}},
        {2 | 8, true, 1, {"*contour integral,contours=3,symm,output=both,crack tip nodes,frequency=1,type=J",
                          "CT_A,CT_A,    0.000000,    0.500000,1.000000e-07",
                          "CT_B,CT_B,   -1.000000,    0.000000,2.000000e+06",
                          "*contour integral,contours=3,symm,output=both,crack tip nodes,frequency=1,type=K FACTORS",
                          "CT_A,CT_A,    0.000000,    0.500000,1.000000e-07",
                          "CT_B,CT_B,   -1.000000,    0.000000,2.000000e+06"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.types);
        AbaqusOutOptions options;
        options.contour_integral = true;
        options.contours = 3;
        options.contour_integral_types = c.types;
        options.symmetric = c.symmetric;
        options.output_frequency = c.frequency;
        std::ostringstream out;
        AbaqusDeckWriter writer(out, model, options, 2);
        writer.WriteContourIntegrals();
        EXPECT_EQ(SplitLines(out.str()), c.lines);
    }
}
