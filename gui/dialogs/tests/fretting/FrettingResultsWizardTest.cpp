#include "gui/dialogs/fretting/FrettingResultsWizard.h"

#include "gui/dialogs/fretting/LoadStepChoosers.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::ResultsId;
using ZTools::String;
namespace adt = AnalysisTesting;

namespace fretting_results_wizard_test {

const char* const kThreeSteps = "LOADSTEP 1\nDISPLACEMENT\n1 0 0 0\nLOADSTEP 2\nDISPLACEMENT\n1 0 0 0\n"
                                "LOADSTEP 3\nDISPLACEMENT\n1 0 0 0\n";

/// The caption and text of a message box, answered with OK.
struct Message {
    std::string caption;
    std::string text;
};

void AnswerMessage(Message& message)
{
    GuiTest::AnswerModal([&message](FXWindow* modal) {
        auto* box = dynamic_cast<FXDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        message.caption = box->getTitle().text();
        message.text = adt::LabelTexts(box);
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
}

class FrettingResults : public adt::ShownWindowTest {
protected:
    FrettingResultsPanel* Page(const char* deckExtension)
    {
        wizard = std::make_unique<FrettingResultsReadWizard>(window, "Fretting read results", String(deckExtension));
        // The page owns the dialogs it opens: its windows must exist.
        wizard->create();
        return wizard->page;
    }
    /// Browses for the P + Qmax file; `next` answers what the choice brings up.
    void BrowseMax(const std::string& path, std::function<void()> next = nullptr, std::string* patterns = nullptr)
    {
        adt::AnswerFileDialog(path, next, patterns);
        wizard->page->onCmdBrowseMax(nullptr, 0, nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }

    std::unique_ptr<FrettingResultsReadWizard> wizard;
};

TEST_F(FrettingResults, FinishNeedsTheMaximumAndAChosenMinimum)
{
    FrettingResultsPanel* page = Page("inp");
    EXPECT_EQ(wizard->GetInt("results_option"), 0);
    EXPECT_TRUE(wizard->GetBool("fretting_lc1"));
    EXPECT_TRUE(wizard->GetBool("fretting_lc2"));
    EXPECT_EQ(page->fretting_lcs[0], (ResultsId{1, 0}));
    struct Case {
        const char* title;
        int option;
        bool lc1, lc2;
        const char *maxText, *minText, *dtp;
        bool complete;
    };
    const Case cases[] = {
        {"nothing named", 0, true, true, "", "", "", false},
        {"both named", 0, true, true, "a.fil", "b.fil", "", true},
        {"minimum missing", 0, true, true, "a.fil", "", "", false},
        {"maximum unchecked", 0, false, false, "a.fil", "b.fil", "all.dtp", false},
        {"maximum alone", 0, true, false, "a.fil", "", "", true},
        {"dtp without a file", 1, true, true, "a.fil", "b.fil", "", false},
        {"dtp file", 1, false, false, "", "", "all.dtp", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        page->results_option.Set(c.option);
        page->fretting_lc1.Set(c.lc1);
        page->fretting_lc2.Set(c.lc2);
        page->maxText.Set(String(c.maxText));
        page->minText.Set(String(c.minText));
        page->fretting_dtp_file.Set(String(c.dtp));
        EXPECT_EQ(page->IsComplete(), c.complete);
    }

    // P + Qmin unchecked with a name: complete, and the name is cleared.
    page->results_option.Set(0);
    page->fretting_lc1.Set(true);
    page->fretting_lc2.Set(false);
    page->maxText.Set(String("a.fil"));
    page->minText.Set(String("b.fil"));
    EXPECT_TRUE(page->IsComplete());
    EXPECT_STREQ(page->minText.value.CStr(), "");

    // A typed path is its entry's file at the first load step.
    page->fretting_lcs[0] = ResultsId{4, 2};
    page->OnNext();
    EXPECT_STREQ(page->fretting_file[0].CStr(), "a.fil");
    EXPECT_EQ(page->fretting_lcs[0], (ResultsId{1, 0}));
}

TEST_F(FrettingResults, SeveralLoadStepsArePickedAndReusedForTheSameFile)
{
    FrettingResultsPanel* page = Page("cdb");
    const std::string path = adt::HomeFile("pair.dtp", kThreeSteps);
    std::vector<std::string> rows;
    std::string patterns;
    BrowseMax(
        path,
        [&] {
            GuiTest::AnswerModal([&](FXWindow* modal) {
                auto* box = dynamic_cast<Z3DDialogBox*>(modal);
                ASSERT_NE(box, nullptr);
                EXPECT_EQ(std::string(box->getTitle().text()), "Load steps");
                auto* picker = adt::PanelOf<PickLCPanel>(modal);
                ASSERT_NE(picker, nullptr);
                rows = GuiTest::Texts(picker->rows);
                EXPECT_FALSE(adt::AcceptEnabled(box));
                picker->ticks.SetAt(1, true);
                adt::Accept(box);
            });
        },
        &patterns);
    EXPECT_NE(patterns.find("Ansys listing"), std::string::npos) << patterns;
    EXPECT_NE(patterns.find("Ansys dtp"), std::string::npos) << patterns;
    EXPECT_EQ(rows, (std::vector<std::string>{"step_1_substep_0", "step_2_substep_0", "step_3_substep_0"}));
    EXPECT_STREQ(page->maxText.value.CStr(), path.c_str());
    EXPECT_STREQ(page->fretting_file[0].CStr(), path.c_str());
    EXPECT_EQ(page->fretting_lcs[0], (ResultsId{2, 0}));

    // The same file for P + Qmin is not read again: its steps as first read.
    adt::HomeFile("pair.dtp", "LOADSTEP 7\n");
    rows.clear();
    adt::AnswerFileDialog(path, [&] {
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* picker = adt::PanelOf<PickLCPanel>(modal);
            ASSERT_NE(picker, nullptr);
            rows = GuiTest::Texts(picker->rows);
            picker->ticks.SetAt(2, true);
            adt::Accept(dynamic_cast<Z3DDialogBox*>(modal));
        });
    });
    page->onCmdBrowseMin(nullptr, 0, nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(rows.size(), 3U);
    EXPECT_EQ(page->fretting_lcs[1], (ResultsId{3, 0}));

    // A cancelled choice leaves the entry empty.
    adt::AnswerCancel();
    page->onCmdBrowseMax(nullptr, 0, nullptr);
    EXPECT_STREQ(page->maxText.value.CStr(), "");
    EXPECT_STREQ(page->fretting_file[0].CStr(), "");
    EXPECT_EQ(page->fretting_lcs[0], (ResultsId{1, 0}));
}

TEST_F(FrettingResults, OneLoadStepAsksNothing)
{
    FrettingResultsPanel* page = Page("bdf");
    const std::string punch = adt::HomeFile("one.pch", "$TITLE   = PLATE\n$DISPLACEMENTS\n$SUBCASE ID =           4\n");
    std::string patterns;
    BrowseMax(punch, nullptr, &patterns);
    EXPECT_NE(patterns.find("Nastran pch"), std::string::npos) << patterns;
    ASSERT_EQ(page->lastSteps.Count(), 1);
    EXPECT_EQ(page->lastSteps[0], (ResultsId{4, 0}));
    EXPECT_EQ(page->fretting_lcs[0], (ResultsId{1, 0}));
    EXPECT_STREQ(page->fretting_file[0].CStr(), punch.c_str());
}

TEST_F(FrettingResults, ListingCompanionsAndUnreadableResultsAreReported)
{
    Page("cdb");
    const std::string listing = adt::HomeFile("plate.str", "stresses\n");
    const std::string base = listing.substr(0, listing.size() - 4);
    Message message;
    BrowseMax(listing, [&] { AnswerMessage(message); });
    EXPECT_EQ(message.caption, "Missing File");
    EXPECT_NE(message.text.find("\nMissing file: " + base + ".dsp\n"), std::string::npos) << message.text;
    EXPECT_STREQ(wizard->page->fretting_file[0].CStr(), listing.c_str());

    adt::HomeFile("plate.dsp", "displacements\n");
    BrowseMax(listing, [&] { AnswerMessage(message); });
    EXPECT_NE(message.text.find("\nMissing file: " + base + ".con\n"), std::string::npos) << message.text;

    // A results file its reader refuses offers no load steps, and says why.
    const std::string garbled = adt::HomeFile("garbled.dtp", "LOADSTEP 1\nSUBSTEP -4\n");
    BrowseMax(garbled, [&] { AnswerMessage(message); });
    EXPECT_EQ(message.caption, "File read Error");
    EXPECT_NE(message.text.find("garbled.dtp"), std::string::npos) << message.text;
    EXPECT_EQ(wizard->page->lastSteps.Count(), 0);
    EXPECT_EQ(wizard->page->fretting_lcs[0], (ResultsId{1, 0}));
}

TEST_F(FrettingResults, DtpChoiceTakesTheChosenFile)
{
    FrettingResultsPanel* page = Page("inp");
    const std::string path = adt::HomeFile("all.dtp", kThreeSteps);
    adt::AnswerFileDialog(path);
    page->onCmdBrowseDtp(nullptr, 0, nullptr);
    EXPECT_EQ(wizard->GetString("fretting_dtp_file"), String(path.c_str()));
    // A chosen file that does not open leaves the name as it was.
    adt::AnswerFileDialog(GuiTest::HomeDirectory() + "/none.dtp", [] { adt::AnswerCancel(); });
    page->onCmdBrowseDtp(nullptr, 0, nullptr);
    EXPECT_EQ(wizard->GetString("fretting_dtp_file"), String(path.c_str()));
}

} // namespace fretting_results_wizard_test
