/*
 * Checks which stored text lines reach an analysis deck: blocks kept on the model are written for
 * the whole deck, blocks kept on a load step only with that step. A test fills the attribute
 * tables and options of a PassThrough, calls writer methods and compares the text they appended.
 * The writer remembers things between calls, finishWritten above all, so the order of calls inside
 * a test matters. Where a test needs the end-of-solution state fresh, it resets that flag or
 * builds another fixture.
 */
#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// A model with load steps and an analysis-deck writer over it.
struct PassThrough {
    // The count includes the initial step, so PassThrough(3) has indices 0 to 2 and PassThrough(0)
    // has no step at all. At most one of the two loops runs.
    explicit PassThrough(int loadSteps = 1, int mode = AnsysDeckWriter::Analysis) : writer(text, model, options, mode)
    {
        // A new model starts with its initial load step.
        while (model.loadSteps.Count() > loadSteps)
            model.loadSteps.RemoveLast();
        while (model.loadSteps.Count() < loadSteps)
            model.AddLoadStep();
    }
    // Ensure() gives the step its attribute table, so a test about a step without a table must not
    // call this for it first.
    FemModel::AttrTable& Step(int index) { return model.loadSteps[index].attrs.Ensure(); }
    // Files text blocks under a load step as the reader does: the names listed, each a block of its own.
    void StepBlocks(int index, const List<String>& names, const List<List<String>>& blocks)
    {
        // The two lists run in parallel, so blocks needs an entry for each name. A second call for
        // the same step replaces the list of names; a block filed earlier but no longer listed
        // stays in the table and is not written.
        Step(index).SetStringList("pass_through_blocks", names);
        for (int i = 0; i < names.Count(); ++i)
            Step(index).SetStringList(names[i], blocks[i]);
    }
    std::string Take()
    {
        // The copy is taken before the stream is emptied, so each comparison sees only what was
        // written since the last Take().
        const std::string written = text.str();
        text.str("");
        return written;
    }

    FemModel model;
    AnsysOutOptions options;
    std::ostringstream text;
    // Built from the three members above it, and members are constructed in declaration order, so
    // it has to stay last. Tests change the model and options afterwards and rely on the writer
    // seeing the change.
    AnsysDeckWriter writer;
};

struct BlockCase {
    const char* name;
    bool dropConstraints;
    List<String> lines;
    const char* written;
};

} // namespace

TEST(AnsysPassThrough, ModelBlockFilters)
{
    // Command names match in any case, and blanks around fields do not count: "OUTRES, all , none"
    // is dropped like its compact form. With dropConstraints, ce, cecmod and CERIG leave PRE_SOLU
    // while CEINTF stays, and PREP7 keeps its CE. A PREP7 block holding nothing but /prep7 writes
    // nothing. ANS_TITLE keeps just the first ANTYPE and the first EQSLV, whereas PRE_SOLU repeats
    // ANTYPE as given.
    const BlockCase cases[] = {
        {"PRE_SOLU", false, {"ce,1,0,5,UX,1.0", "CEINTF,0.25,UX", "cecmod,1,0"}, "ce,1,0,5,UX,1.0\nCEINTF,0.25,UX\ncecmod,1,0\n"},
        {"PRE_SOLU", true, {"ce,1,0,5,UX,1.0", "CEINTF,0.25,UX", "cecmod,1,0", "CERIG,1,2,ALL"}, "CEINTF,0.25,UX\n"},
        {"PREP7", true, {"CE,1,0,5,UX,1.0"}, "CE,1,0,5,UX,1.0\n"},
        {"PREP7", false, {"/prep7"}, ""},
        {"PREP7", false, {"/prep7", "csys,0"}, "/prep7\ncsys,0\n"},
        {"PRE_NODE", false, {"/SOLUTION", "/solu", "csys,0"}, "csys,0\n"},
        {"PRE_SOLU", false, {"OUTRES, all , none", "OUTRES,ALL,LAST", "outres,all"}, "OUTRES,ALL,LAST\noutres,all\n"},
        // An ALLSEL is left out only where nothing since the last one changed the selection.
        {"PRE_SOLU", false, {"ALLSEL", "csys,0", "allsel,all"}, "ALLSEL\ncsys,0\n"},
        {"PRE_SOLU", false, {"ALLSEL", "nsel,s,loc,x,0", "sf,all,pres,5", "allsel,all", "sf,all,pres,1"},
         "ALLSEL\nnsel,s,loc,x,0\nsf,all,pres,5\nallsel,all\nsf,all,pres,1\n"},
        {"PRE_SOLU", false, {"sf,all,pres,5", "ALLSEL", "cmsel,s,top", "cerig,5,all,all", "ALLSEL", "ALLSEL"},
         "sf,all,pres,5\nALLSEL\ncmsel,s,top\ncerig,5,all,all\nALLSEL\n"},
        {"ANS_TITLE", false, {"/TITLE, beam", "ANTYPE,0", "EQSLV,SPARSE", "antype,static", "eqslv,pcg"},
         "/TITLE, beam\nANTYPE,0\nEQSLV,SPARSE\n"},
        {"PRE_SOLU", false, {"ANTYPE,0", "ANTYPE,0"}, "ANTYPE,0\nANTYPE,0\n"},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(String::Join(c.lines, '|').CStr());
        // A new deck for each row, so an ALLSEL or ANTYPE seen in one row cannot affect the next.
        PassThrough deck;
        deck.options.drop_all_constraints = c.dropConstraints;
        deck.model.attrs.SetStringList(c.name, c.lines);
        deck.writer.WritePassThroughBlock(c.name);
        EXPECT_EQ(deck.Take(), c.written);
    }
    PassThrough deck;
    // Neither a missing block nor an attribute that is no string list writes anything. The text is
    // not taken until all four calls are done, so stray output of the first two would show up in
    // the final comparison.
    deck.writer.WritePassThroughBlock("PRE_SOLU");   // absent
    deck.model.attrs.SetString("PREP7", "not a list");
    deck.writer.WritePassThroughBlock("PREP7");
    deck.model.attrs.SetStringList("POST_PREP7", {"nummrg,all"});
    deck.model.attrs.SetStringList("PRE_BCDATA", {"d,all,all"});
    deck.writer.WritePostPrep7Block();
    deck.writer.WritePreBcdataBlock();
    EXPECT_EQ(deck.Take(), "nummrg,all\nd,all,all\n");
}

TEST(AnsysPassThrough, LoadStepBlocks)
{
    PassThrough deck(3);
    // Only ANSYS_BCDATA_1 and ANSYS_SOLU_1 are written here; the modal block is left to
    // WriteModalBcBlocks. The ALLSEL filter runs on across blocks: the allsel,all opening the
    // second block goes because nothing has changed the selection since the ALLSEL of the first.
    deck.StepBlocks(1, {"ANSYS_BCDATA_1", "abaqus_step", "ANSYS_MODAL_BCDATA_1", "ANSYS_SOLU_1"},
                    {{"ALLSEL", "/prep7", "sfe,1,1,pres,,5", "LSWRITE,1", "_LSNUM= 1", "OUTRES, ALL, NONE"},
                     {"never"},
                     {"modal"},
                     {"allsel,all", "outres,all,last", "/SOLUTION", "nsubst,5"}});
    deck.writer.WriteLoadStepBlocks(1);
    EXPECT_EQ(deck.Take(), "ALLSEL\nsfe,1,1,pres,,5\noutres,all,last\nnsubst,5\n");

    // All-frames output replaces every OUTRES of the deck, but never on the initial step.
    deck.options.output_frequency = 1;
    // Adds ERESX,NO behind the OUTRES line and ahead of the blocks. It is written for the initial
    // step too, which has no blocks here.
    deck.options.contour_integral = true;
    deck.writer.WriteLoadStepBlocks(1);
    EXPECT_EQ(deck.Take(), "outres,all,all\nERESX,NO\nALLSEL\nsfe,1,1,pres,,5\nnsubst,5\n");
    deck.writer.WriteLoadStepBlocks(0);
    EXPECT_EQ(deck.Take(), "ERESX,NO\n");

    // An ALLSEL of a later block after a selection of an earlier one stays.
    deck.options.output_frequency = 0;
    deck.options.contour_integral = false;
    deck.StepBlocks(2, {"ANSYS_BCDATA_2", "ANSYS_BCDATA_3"}, {{"nsel,s,loc,x,1", "sf,all,pres,2"}, {"allsel,all", "sf,all,pres,3"}});
    deck.writer.WriteLoadStepBlocks(2);
    EXPECT_EQ(deck.Take(), "nsel,s,loc,x,1\nsf,all,pres,2\nallsel,all\nsf,all,pres,3\n");
    // Dropping every constraint drops the equations of a later load step as it does those of the set-up.
    deck.options.drop_all_constraints = true;
    deck.StepBlocks(2, {"ANSYS_BCDATA_2"}, {{"CE,2,0,5,UZ,1,6,UZ,-1", "CERIG,5,6,ALL", "sf,all,pres,2"}});
    deck.writer.WriteLoadStepBlocks(2);
    EXPECT_EQ(deck.Take(), "sf,all,pres,2\n");
    deck.options.drop_all_constraints = false;

    // Both indices lie outside steps 0 to 2 and must write nothing; the text is checked together
    // with that of the next deck.
    for (int index : {-1, 3})
        deck.writer.WriteLoadStepBlocks(index);
    // In this mode the load-step calls stay silent, even with ERESX,NO asked for, a block filed
    // and step 1 being the last one.
    PassThrough further(2, AnsysDeckWriter::FurtherProcessing);
    further.options.contour_integral = true;
    further.StepBlocks(1, {"ANSYS_BCDATA_1"}, {{"sfe,1,1,pres,,5"}});
    further.writer.WriteLoadStepBlocks(1);
    further.writer.WriteModalBcBlocks(1);
    further.writer.WriteLoadStepEnd(1);
    EXPECT_EQ(deck.Take() + further.Take(), "");
}

TEST(AnsysPassThrough, ModalBlocksAndLoadStepEnds)
{
    // Step 1 static, step 2 modal with its own FINISH, step 3 modal traction step, step 4 with post-solution lines.
    PassThrough deck(5);
    deck.Step(2).SetString("modal_step", "yes");
    deck.StepBlocks(2, {"ANSYS_BCDATA_2", "ANSYS_MODAL_BCDATA_2"}, {{"f,1,fx,1"}, {"/solu", "antype,modal", "solve", "finish"}});
    deck.Step(3).SetString("modal_step", "yes");
    deck.Step(3).SetString("CFT_new_load_step", "yes");
    deck.Step(4).SetStringList("POST_SOLU", {"FINISH", "/POST1", "prnsol,u", "/solu"});

    deck.writer.WriteModalBcBlocks(1);
    // Step 1 is not the last step and has no attribute table; the finish is due solely to the
    // modal step after it.
    deck.writer.WriteLoadStepEnd(1);   // the next step is modal
    EXPECT_EQ(deck.Take(), "finish\n");

    // The finish just written set the flag. Left set, it would hide whether the block's own finish
    // line sets it, which is what keeps WriteLoadStepEnd(2) from adding a second one.
    deck.writer.finishWritten = false;
    deck.writer.WriteModalBcBlocks(2);
    EXPECT_TRUE(deck.writer.finishWritten);
    deck.writer.WriteLoadStepEnd(2);
    EXPECT_EQ(deck.Take(), "/solu\nantype,modal\nsolve\nfinish\n");

    // Cleared so that the empty result comes from step 3 being a traction step and not from a
    // finish already written.
    deck.writer.finishWritten = false;
    deck.writer.WriteLoadStepEnd(3);
    EXPECT_EQ(deck.Take(), "");

    deck.writer.WriteLoadStepEnd(4);
    // The stored FINISH comes out as a single finish, and the closing /solu is left out.
    EXPECT_EQ(deck.Take(), "finish\n/POST1\nprnsol,u\n");
    EXPECT_TRUE(deck.writer.finishWritten);

    // A static last step closes the deck; one before the last does not.
    PassThrough statics(3);
    // Setting an attribute gives the step its table, without which the last step would get no
    // finish.
    statics.Step(1).SetString("time", "1");
    statics.Step(2).SetString("time", "2");
    statics.writer.WriteLoadStepEnd(1);
    EXPECT_EQ(statics.Take(), "");
    statics.writer.WriteLoadStepEnd(2);
    EXPECT_EQ(statics.Take(), "finish\n");
    statics.writer.WriteLoadStepEnd(2);
    EXPECT_EQ(statics.Take(), "");   // finish already written

    // A last step without attribute table, or a modal traction step, gets none.
    PassThrough bare(2);
    bare.writer.WriteLoadStepEnd(1);
    bare.Step(1).SetString("modal_step", "yes");
    bare.Step(1).SetString("CFT_new_load_step", "yes");
    bare.writer.WriteLoadStepEnd(1);
    EXPECT_EQ(bare.Take(), "");
}

TEST(AnsysPassThrough, ReferenceTemperatureAndTime)
{
    struct TimeCase {
        double time;
        const char* written;
    };
    // A time of 0 writes no TIME line, while the reference temperature is written in both cases.
    for (const TimeCase& c : {TimeCase{0.0, "TREF, 70\nERESX,NO\n"}, TimeCase{2.5, "TREF, 70\nTIME, 2.5\nERESX,NO\n"}}) {
        SCOPED_TRACE(c.time);
        PassThrough deck(2);
        deck.options.contour_integral = true;
        deck.Step(0).SetFloat("ref_temp", 70.0);
        deck.Step(0).SetFloat("time", c.time);
        deck.writer.WriteReferenceTemperatureAndTime();
        EXPECT_EQ(deck.Take(), c.written);
        EXPECT_FALSE(deck.writer.nsubstGiven);
    }

    // Without an attribute table on step 0 there is neither TREF nor TIME, but ERESX,NO depends on
    // the option alone.
    PassThrough bare(2);
    bare.options.contour_integral = true;
    bare.writer.WriteReferenceTemperatureAndTime();
    EXPECT_EQ(bare.Take(), "ERESX,NO\n");
    EXPECT_FALSE(bare.writer.nsubstGiven);

    PassThrough given(1);
    given.Step(0).SetString("ansys_nsubst", "yes");
    given.StepBlocks(0, {"ANSYS_PRE_SOLU"}, {{"nsubst,10"}});
    given.writer.WriteReferenceTemperatureAndTime();
    EXPECT_EQ(given.Take(), "nsubst,10\n");
    EXPECT_TRUE(given.writer.nsubstGiven);

    // With no load steps there is no step 0 to read, and the call must return without output.
    PassThrough none(0);
    none.writer.WriteReferenceTemperatureAndTime();
    EXPECT_EQ(none.Take(), "");
}
