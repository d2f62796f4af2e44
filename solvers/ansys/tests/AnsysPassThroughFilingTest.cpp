#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

std::vector<std::string> Lines(const FemModel::AttrTable& attrs, const char* name)
{
    std::vector<std::string> lines;
    for (const String& line : attrs.GetStringList(name))
        lines.emplace_back(line.CStr());
    return lines;
}

using Texts = std::vector<std::string>;

// A translator on the deck text in the given state, after its main pass.
struct Filing {
    Filing(const std::string& text, int stage = 0, int loadStep = 0, const char* category = "")
    {
        read.Open(directory, text);
        read.translator->stage = stage;
        read.translator->loadStep = loadStep;
        read.translator->category = category;
        while (read.model.loadSteps.Count() <= loadStep)
            read.model.AddLoadStep();
    }
    AnsysDeckTranslator& Run()
    {
        read.translator->MainPass(AnsysDeckTranslator::Import);
        return *read.translator;
    }
    FemModel::AttrTable& Step(int index) { return read.model.loadSteps[index].attrs.Ensure(); }

    DeckDirectory directory;
    DeckRead read;
};

} // namespace

TEST(AnsysPassThroughFiling, ModelBlocks)
{
    // Before any processor, category or FINISH the text is dropped.
    Filing dropped("outres,all\nallsel\n");
    dropped.Run();
    EXPECT_EQ(dropped.read.model.attrs.Count(), 0);

    // Two runs under PRE_SOLU make one list in deck order; blank lines are
    // left out without ending a run; *IF blocks are dropped, a nested one up
    // to the first *ENDIF.
    Filing runs("MP,EX,1,2e5\ncsys,0\n\nallsel\nMP,PRXY,1,0.3\n*IF,a,EQ,1,THEN\n*IF,b,EQ,1,THEN\nx\n*ENDIF\n"
                "nummrg,all\n*endif\nnsel,all\n");
    runs.Run();
    EXPECT_EQ(Lines(runs.read.model.attrs, "PRE_SOLU"),
              (Texts{"csys,0", "allsel", "nummrg,all", "*endif", "nsel,all"}));

    // An *IF without its *ENDIF drops the rest of the deck.
    Filing open("MP,EX,1,2e5\n*if,a,eq,1,then\nMP,EX,2,1\n");
    open.Run();
    EXPECT_EQ(open.read.model.materials.Count(), 1);

    // After a FINISH of the preparation the text closes it.
    Filing post("FINISH\nnummrg,all\n", 1);
    AnsysDeckTranslator& translator = post.Run();
    EXPECT_EQ(Lines(post.read.model.attrs, "POST_PREP7"), (Texts{"nummrg,all"}));
    EXPECT_EQ(translator.stage, 0);
    EXPECT_EQ(translator.stageAtFinish, 1);

    Filing table("tabledata,1\ntabledata,2\n", 1, 0, "ANSYS_TABLE");
    table.read.translator->tableNames = {"%T1%", "%T2%"};
    table.read.translator->passThroughCount = 4;
    table.Run();
    EXPECT_EQ(Lines(table.read.model.attrs, "ansys_table_%T2%"), (Texts{"tabledata,1", "tabledata,2"}));
    EXPECT_EQ(table.read.translator->passThroughCount, 4);
}

TEST(AnsysPassThroughFiling, LoadStepBlocks)
{
    Filing bcdata("outres,all,last\nnsel,s,loc,x,0\n", 2, 2, "BCDATA");
    bcdata.read.translator->passThroughCount = 5;
    bcdata.Step(2).SetStringList("pass_through_blocks", {"ansys_BCDATA_1"});
    bcdata.Run();
    // The selection, which the reader follows, is a block of its own.
    EXPECT_EQ(Lines(bcdata.Step(2), "ansys_BCDATA_5"), (Texts{"outres,all,last"}));
    EXPECT_EQ(Lines(bcdata.Step(2), "ansys_BCDATA_6"), (Texts{"nsel,s,loc,x,0"}));
    EXPECT_EQ(Lines(bcdata.Step(2), "pass_through_blocks"),
              (Texts{"ansys_BCDATA_1", "ansys_BCDATA_5", "ansys_BCDATA_6"}));
    EXPECT_EQ(bcdata.read.translator->passThroughCount, 7);

    // Text of the solution before the first load step goes ahead of the load steps.
    Filing pre("eqslv,sparse\n", 2, 0, "");
    pre.Run();
    EXPECT_EQ(Lines(pre.read.model.attrs, "PRE_BCDATA"), (Texts{"eqslv,sparse"}));

    // After the solution's FINISH the text replaces the step's post-solution
    // block; a /SOLU in it brings the solution back.
    Filing post("FINISH\n/post26\nprnsol,u\n/SOLU\nset,last\n", 2, 1);
    post.Step(1).SetStringList("POST_SOLU", {"old"});
    AnsysDeckTranslator& translator = post.Run();
    EXPECT_EQ(Lines(post.Step(1), "POST_SOLU"), (Texts{"/post26", "prnsol,u", "/SOLU", "set,last"}));
    EXPECT_EQ(translator.stage, 2);
    EXPECT_EQ(translator.category, "");
}

TEST(AnsysPassThroughFiling, ModalBlockRunsToItsFinish)
{
    Filing modal("PERTURB,MODAL\nmodopt,lanb,10\nMP,EX,1,1\n\nsolve\nFINISH\nprnsol,u\n", 2, 1, "MODAL_BCDATA");
    modal.read.translator->analysisType = 3;
    modal.read.translator->antypeLine = "ANTYPE,STATIC,RESTART,,,PERTURB";
    modal.Run();
    EXPECT_EQ(Lines(modal.Step(1), "ansys_MODAL_BCDATA_0"),
              (Texts{"ANTYPE,STATIC,RESTART,,,PERTURB", "PERTURB,MODAL", "modopt,lanb,10", "MP,EX,1,1", "solve",
                     "FINISH"}));
    EXPECT_EQ(modal.read.model.materials.Count(), 0);
    // The text after the modal solution closes it.
    EXPECT_EQ(Lines(modal.Step(1), "POST_SOLU"), (Texts{"prnsol,u"}));
    EXPECT_EQ(modal.Step(1).GetString("modal_step"), "yes");
    EXPECT_EQ(modal.read.model.attrs.GetString("modal_analysis"), "yes");
}

TEST(AnsysPassThroughFiling, DeletionsAndLoadSteps)
{
    Filing deletions("DDELE,all,all\nfdel,all\nBFEDELE,all,all\nsfedele,all,all\nEXTOPT,ON\nCINT,NEW,1\n", 2, 1);
    deletions.Run();
    for (const char* name : {"delete_disp", "delete_force", "delete_bodyforce", "delete_sfe"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(deletions.Step(1).GetString(name), "all,all,all");
    }
    EXPECT_EQ(deletions.Step(1).Count(), 4);   // nothing passed through

    FemModel model;
    AnsysFileStack input;
    AnsysDeckTranslator translator(model, input, 0, false);
    translator.loadStep = 2;
    translator.lastWrittenLoadStep = 2;
    translator.EnsureLoadStep();
    EXPECT_EQ(translator.loadStep, 3);
    EXPECT_EQ(model.loadSteps.Count(), 4);
    translator.EnsureLoadStep();   // neither written nor opened by _LSNUM
    EXPECT_EQ(translator.loadStep, 3);
    translator.lsnumCount = 4;
    translator.EnsureLoadStep();
    EXPECT_EQ(translator.loadStep, 4);
    EXPECT_EQ(model.loadSteps.Count(), 5);
}
