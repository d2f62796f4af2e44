/*
 * Checks the command text that walks the load steps of a solved job and writes their results to a
 * file. A test sets options, load-step attributes and writer fields on an Extraction, and Write()
 * returns the complete text for that state. Expectations are mostly fragments spanning several
 * lines, which pin the order of the commands as well as their wording. Blanks at line ends belong
 * to the expected text and must not be trimmed.
 */
#include "solvers/ansys/AnsysDeckWriter.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

struct Extraction {
    explicit Extraction(int loadSteps) : writer(text, model, options, AnsysDeckWriter::Analysis)
    {
        // A new model starts with its initial load step.
        while (model.loadSteps.Count() > loadSteps)
            model.loadSteps.RemoveLast();
        while (model.loadSteps.Count() < loadSteps)
            model.AddLoadStep();
        // The results name carries a directory and an extension, and the deck uses it in parts:
        // *cfopen gets 'results' and 'dtp' without the directory.
        writer.jobBaseName = "job";
        writer.dtpBaseName = "/runs/cracked/results.dtp";
    }
    FemModel::AttrTable& Step(int index) { return model.loadSteps[index].attrs.Ensure(); }
    std::string Write()
    {
        // Emptied first, so a test can change options and call Write() again on the same deck
        // without seeing the earlier text.
        text.str("");
        writer.WriteResultsExtraction();
        return text.str();
    }

    FemModel model;
    AnsysOutOptions options;
    std::ostringstream text;
    // Uses the stream, model and options above, so it must be declared after them.
    AnsysDeckWriter writer;
};

bool Has(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

// The search resumes one character past each hit, so overlapping hits count as well: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

} // namespace

TEST(AnsysResultsExtraction, StaticDeck)
{
    Extraction deck(3);
    const std::string text = deck.Write();
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the string.
    EXPECT_EQ(text.rfind("/COM, extract results for all load steps\n/POST1\n/FORMAT,9,G,26,15\n", 0), 0u);
    // Three steps give num_ls = 2, as the initial step is not counted.
    EXPECT_TRUE(Has(text, "rsys,0\n!\nnum_ls = 2\nINRES,ALL \nFILE,'job','rst','.' \n!GET MAX NODE ID"));
    EXPECT_TRUE(Has(text, "*get,numls,active,0,solu,ncmls\n*cfopen,'results','dtp'\n"
                          "*vwrite,'NUM ','STEPS ',' %num_ls%   '\n(3(A4))\n*do,cnt,1,numls\n"));
    EXPECT_TRUE(Has(text, "\n*del,nid \n*dim,nid,array,max_nd_id\n"));
    EXPECT_TRUE(Has(text, "\nesel,all\nnsle\n*vget,nmsk(1),node,,nsel\n"));
    EXPECT_TRUE(Has(text, "  set,cnt,last\n    !COLLECT NODAL DISPLACEMENT DATA\n"));
    EXPECT_TRUE(Has(text, "\n    *get,tempr_chk(3),common,,bfcom,,real,8  \n"));
    EXPECT_TRUE(Has(text, "      (f12.0,tl1,' ',g26.15)\n    *endif\n*enddo\n*cfclos\n"));
    // Eight is the length of "*cfclos\n", which must be the last thing written when no contour
    // integrals are asked for.
    EXPECT_EQ(text.substr(text.size() - 8), "*cfclos\n");
    EXPECT_FALSE(Has(text, "INCLUDE"));
    EXPECT_FALSE(Has(text, "subcnt"));
    EXPECT_FALSE(Has(text, "resum"));
    EXPECT_FALSE(Has(text, "INIT"));
    // Without crack-face contact only the mask's dimensioning and the test flag remain.
    EXPECT_FALSE(Has(text, "cpress"));
    EXPECT_EQ(Count(text, "cfc_test"), 1);
    EXPECT_EQ(Count(text, "cnmsk"), 2);
}

TEST(AnsysResultsExtraction, SubstepLoop)
{
    // The step's last substep is selected first so that cnt_nss can be read from it; each pass
    // then selects its own substep before collecting data.
    const std::string loop = "  set,cnt,last\n  *get,cnt_nss,active,0,solu,ncmss\n  *do,subcnt,1,cnt_nss\n"
                             "    *vwrite,'SUBS','TEP ',' %subcnt%  '\n    (3(A4))\n    set,cnt,subcnt\n"
                             "    !COLLECT NODAL DISPLACEMENT DATA\n";
    // One *enddo more than in the static deck: the indented one closes the substep loop, the other
    // the load-step loop.
    const std::string end = "    *endif\n  *enddo\n*enddo\n*cfclos\n";

    Extraction allFrames(3);
    allFrames.options.output_frequency = 1;
    std::string text = allFrames.Write();
    EXPECT_TRUE(Has(text, loop));
    EXPECT_TRUE(Has(text, end));

    // A transient deck walks the substeps even without all-frames output.
    Extraction transient(4);
    // Type 0 on step 1 does not settle the matter; the type 4 on step 2 is enough to bring in the
    // substep loop.
    transient.Step(1).SetInt("analysis_type", 0);
    transient.Step(2).SetInt("analysis_type", 4);
    text = transient.Write();
    EXPECT_TRUE(Has(text, loop));
    EXPECT_TRUE(Has(text, end));
    EXPECT_TRUE(Has(text, "num_ls = 3\n"));

    // Here the type 2 on step 1 rules the loop out, although step 2 has the same type 4 as above.
    Extraction modal(3);
    modal.Step(1).SetInt("analysis_type", 2);
    modal.Step(2).SetInt("analysis_type", 4);
    EXPECT_FALSE(Has(modal.Write(), "subcnt"));
}

TEST(AnsysResultsExtraction, ModalIncludesAndStaticResume)
{
    Extraction deck(5);
    deck.writer.modalAnalysis = true;
    deck.Step(2).SetString("modal_step", "yes");
    deck.Step(2).SetString("CFT_new_load_step", "yes");   // a traction step, not the first modal one
    deck.Step(3).SetString("modal_step", "yes");
    deck.Step(4).SetString("modal_step", "yes");
    const std::string text = deck.Write();
    // The text has to begin with the resume of the static job, whose name is jobBaseName with
    // "_static" added, before any results are read.
    EXPECT_EQ(text.rfind("!/clear \n!resum,%jname%_static,db \n/FILNAME,'job_static',0\nresum \n"
                         "/COM, extract results for all load steps\n",
                         0),
              0u);
    // Steps 3 and 4 each bring in a file named after the results file and the step index. The
    // lines stand after the load-step loop but before *cfclos, while the results file is still
    // open.
    EXPECT_TRUE(Has(text, "*enddo\n*vwrite\nINCLUDE  results_LS3.dtp\n*vwrite\nINCLUDE  results_LS4.dtp\n*cfclos\n"));
    EXPECT_EQ(Count(text, "INCLUDE"), 2);
}

TEST(AnsysResultsExtraction, ContactInitialStrainAndContourIntegrals)
{
    Extraction deck(2);
    deck.options.cface_contact = true;
    // The same number must come back in the esel lines that pick out the contact elements.
    deck.options.crack_contact.real_id = 901;
    deck.options.initial_strain = true;
    deck.options.contour_integral = true;
    std::string text = deck.Write();
    EXPECT_TRUE(Has(text, "\n*del,cpress\n*dim,cpress,array,max_nd_id\n!\ncfc_test=0\n"
                          "!DETERMINE IF CONTACT ELEMENTS ARE USED IN THE MODEL\nesel,none\nnsel,none\n"
                          "esel,s,ename,,conta174\nesel,r,real,,901\ncm,contact_elems,elem\n"));
    EXPECT_TRUE(Has(text, "!if cfc_test < 1 then there are no contact elements\nesel,all\nnsle\n"));
    EXPECT_TRUE(Has(text, "\n*vscfun,num_cnodes,num,cnmsk(1) ! number of 'true' in cnmsk()\n!\n"));
    EXPECT_TRUE(Has(text, "\n*vmask,cnmsk(1)\n*vfun,cnode_num(1),comp,nid(1)\n!\n!CREATE VECTORS FOR MIN/MAX/REF"));
    // The initial strain is written once, ahead of the load-step loop.
    EXPECT_TRUE(Has(text, "(3(A4))\n!\n! write initial strain\n*del,nids\n"));
    EXPECT_TRUE(Has(text, "(f12.0,tl1,' ',1x,6(1x,g26.15))\n!\n*do,cnt,1,numls\n"));
    // PRCINT stands inside the load-step loop, so it runs for every step.
    EXPECT_TRUE(Has(text, "      (f12.0,tl1,' ',g26.15)\n    *endif\n/COM, write Jintegral data\nPRCINT\n*enddo\n"));
    // Compares everything from *cfclos to the end, so text added after the closing commands fails
    // here too.
    EXPECT_EQ(text.substr(text.find("*cfclos\n")),
              "*cfclos\n!\ncmsel,,all_template_elems\n/FORMAT,9,G,24,12\n/GRAPHICS,full\n/HEADER,off,off\n"
              "/PAGE,99999,,999999,240\npresol,s\n!\n");

    // Output scopes: the local model of a global run, or the template alone.
    deck.options.output_nset = 1;
    // The local model is chosen only with a global model named as well: once global_model is
    // empty, the selection falls back to all elements although connect_global stays on.
    deck.options.connect_global = true;
    deck.options.global_model = "global.cdb";
    text = deck.Write();
    EXPECT_TRUE(Has(text, "\ncmsel,,local_cracked_elems\nesel,a,real,,901\nnsle\n"));
    deck.options.global_model = "";
    EXPECT_TRUE(Has(deck.Write(), "\nesel,all\nnsle\n"));
    deck.options.output_nset = 2;
    // With contact off, the esel,a line for the contact elements must not follow the selection.
    deck.options.cface_contact = false;
    EXPECT_TRUE(Has(deck.Write(), "\ncmsel,,all_template_nodes\nesln\nnsle\n"));
}

TEST(AnsysResultsExtraction, NamesThatWouldInjectDeckTextAreRefused)
{
    // One of the two names is acceptable in each row, so the refusal can be put down to the other.
    // Both end up between single quotes in the deck, where a quote would end the string early and
    // a line break would start a new command. The writer then writes nothing at all, not even the
    // commands that use neither name.
    struct NameCase {
        const char* job;
        const char* results;
    };
    for (const NameCase& c : {NameCase{"jo'b", "results.dtp"}, NameCase{"job", "/runs/res'ults.dtp"},
                              NameCase{"job\n/SYS,rm", "results.dtp"}, NameCase{"job", "res\rults"}}) {
        SCOPED_TRACE(c.job);
        SCOPED_TRACE(c.results);
        Extraction deck(3);
        deck.writer.jobBaseName = c.job;
        deck.writer.dtpBaseName = c.results;
        EXPECT_EQ(deck.Write(), "");
    }
    // A quote in a directory name never reaches the deck.
    Extraction deck(2);
    deck.writer.dtpBaseName = "/it's/results.dtp";
    EXPECT_TRUE(Has(deck.Write(), "*cfopen,'results','dtp'\n"));
}
