/*
 * Checks the text format in which the pages for the fretting nucleation criteria save and load
 * their parameters. Two helpers write a page to a string and read a string into a page, so most
 * tests need no file on disk; the last one goes through the Write and Read buttons and their file
 * dialogs. Reading is checked for what it refuses, leaving the page as it was, and for what it
 * tolerates: partial files, odd white space and bad numbers. The fixture supplies the pages, and
 * the written text doubles as a snapshot of a page's values.
 */
#include "gui/dialogs/fretting/CriterionParamFile.h"

#include "gui/dialogs/tests/fretting/FrettingTesting.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace criterion_file_test {

using fretting_testing::CriterionPages;

// The coefficients a to d agree with the material values further down: 376.6 squared over 126100
// gives 1.12472, twice 0.000178 gives 0.000356, 376.6 * 32.4 = 12201.84 is written as 12201.8, and
// 0.000178 - 0.767 gives -0.766822. Order, spacing and the six significant digits are all part of
// the comparison.
const char* const kModifiedSwtDefaults = "FRETTING_MSWT_PARAMS\n"
                                         "{\n"
                                         "VERSION: 1\n"
                                         "SetTerms: 0\n"
                                         "a: 1.12472\n"
                                         "b: 0.000356\n"
                                         "c: 12201.8\n"
                                         "d: -0.766822\n"
                                         "elastic_modulus: 126100\n"
                                         "sigma_f_prime: 376.6\n"
                                         "epsilon_f_prime: 32.4\n"
                                         "b_prime: 0.000178\n"
                                         "c_prime: -0.767\n"
                                         "tau_delta_thresh: 1.36\n"
                                         "tau_delta_C: 1\n"
                                         "tau_delta_m: 3.7\n"
                                         "tau_delta_n: 0.25\n"
                                         "}\n";

// Returns the text the page would save. EXPECT is used because ASSERT cannot return from a
// function with a result.
std::string Written(NucleationCriterionPanel* page)
{
    std::ostringstream out;
    EXPECT_TRUE(WriteCriterionParams(out, page->FileFormat(), page->terms.value, page->FileValues()));
    return out.str();
}

bool Read(NucleationCriterionPanel* page, const std::string& text)
{
    std::istringstream in(text);
    return page->ReadParams(in);
}

TEST_F(CriterionPages, ModifiedSwtDefaultsWriteAndReadBack)
{
    EXPECT_EQ(Written(mswt), kModifiedSwtDefaults);
    // Fields from the start, middle and end of the file are spoilt first, so that a read which
    // stops early or skips a line is noticed.
    mswt->c.Set(0);
    mswt->tau_delta_n.Set(0);
    mswt->elastic_modulus.Set(0);
    EXPECT_TRUE(Read(mswt, kModifiedSwtDefaults));
    // The page takes the 12201.8 of the file. The material values that follow c in the file must
    // not bring the unrounded product 12201.84 back.
    EXPECT_EQ(mswt->c.value, 12201.8) << "rounded to six significant digits";
    EXPECT_EQ(mswt->a.value, 1.12472);
    EXPECT_EQ(mswt->tau_delta_n.value, 0.25);
    EXPECT_EQ(mswt->elastic_modulus.value, 126100);
    EXPECT_EQ(Written(mswt), kModifiedSwtDefaults);
}

TEST_F(CriterionPages, EveryCriterionWritesItsOwnSection)
{
    EXPECT_EQ(Written(gcrit), "FRETTING_TCRIT_PARAMS\n{\nVERSION: 1\nSetTerms: 0\na: 6.46\nb: -0.686\nc: 0.00465\n"
                              "d: 0.0122\nshear_modulus: 46982\nm_exponent: 0.45\n}\n");
    EXPECT_EQ(Written(seq), "FRETTING_SEQ_PARAMS\n{\nVERSION: 1\nSetTerms: 0\na: 52476\nb: -0.6471\nc: 450.85\n"
                            "d: -0.03582\nw_exponent: 0.43\nalpha: 35\nfs1: -0.161\n}\n");
    EXPECT_EQ(Written(ruiz), "FRETTING_RUIZ_CHEN_PARAMS\n{\nVERSION: 1\nSetTerms: 0\na: 10\nb: -0.1\nc: 0.1\n"
                             "d: -0.01\n}\n");
    // Only the name line is compared: its 19 characters and the line end make up the 20.
    EXPECT_EQ(Written(swt).substr(0, 20), "FRETTING_SWT_PARAMS\n");
}

// A read that must change nothing: every value of the page stays.
struct Refused {
    // The name labels a failure in the trace. Both members are plain pointers, so the text they
    // point to has to outlive the table.
    const char* name;
    const char* text;
};

TEST_F(CriterionPages, AHeaderOfAnotherKindChangesNothing)
{
    // Kept in a local of its own because the table below holds a pointer into it.
    const std::string swtFile = Written(swt);
    const Refused cases[] = {
        {"version 0", "FRETTING_MSWT_PARAMS\n{\nVERSION: 0\na: 5\n}\n"},
        {"no version line", "FRETTING_MSWT_PARAMS\n{\na: 5\n}\n"},
        {"version without value", "FRETTING_MSWT_PARAMS\n{\nVERSION:\na: 5\n}\n"},
        {"another criterion's file", swtFile.c_str()},
        {"empty", ""},
    };
    // The refused texts with a criterion name carry "a: 5" or a full set of other values, so a
    // header checked too late would show as a difference from this snapshot.
    const std::string before = Written(mswt);
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(Read(mswt, c.text));
        EXPECT_EQ(Written(mswt), before);
    }
    EXPECT_FALSE(Read(swt, Written(mswt)));
}

TEST_F(CriterionPages, PartialFilesSetWhatTheyHold)
{
    // The closing brace is missing, yet the read succeeds. Keywords not in the file keep their
    // value: b stays at the unrounded 2 * 0.000178 although a was changed.
    ASSERT_TRUE(Read(mswt, "FRETTING_MSWT_PARAMS\n{\nVERSION: 1\na: 2\n"));
    EXPECT_EQ(mswt->a.value, 2);
    EXPECT_DOUBLE_EQ(mswt->b.value, 2 * 0.000178);

    // Without the name line the other SWT page reads up to its first
    // keyword not its own; blank lines, tabs and CR line ends are nothing.
    std::string mswtFile = Written(mswt);
    mswtFile = mswtFile.substr(mswtFile.find('{'));
    // Puts a blank line, tabs and a carriage return around the keyword and its value, and turns
    // the 2 into a 7 that the other page must pick up.
    mswtFile.replace(mswtFile.find("a: 2"), 4, "\n\ta:\t7\r");
    ASSERT_TRUE(Read(swt, mswtFile));
    EXPECT_EQ(swt->a.value, 7);
    EXPECT_EQ(swt->c_prime.value, -0.767);

    // A keyword line without a value ends the read there, the values before kept.
    ASSERT_TRUE(Read(gcrit, "{\nVERSION: 3\nm_exponent: 0.5\nshear_modulus:\na: 99\n}\n"));
    EXPECT_EQ(gcrit->m_exponent.value, 0.5);
    EXPECT_EQ(gcrit->shear_modulus.value, 46982);
    EXPECT_EQ(gcrit->a.value, 6.46);

    // Not a number reads 0; the last of a repeated keyword counts.
    ASSERT_TRUE(Read(ruiz, "FRETTING_RUIZ_CHEN_PARAMS\n{\nVERSION: 1\nb: x\nd: 1\nd: 3.5e-2junk\n"));
    // The number is read as far as it goes: "x" has no digits and gives 0, "3.5e-2junk" gives
    // 0.035 and replaces the 1 of the line before.
    EXPECT_EQ(ruiz->b.value, 0);
    EXPECT_EQ(ruiz->d.value, 0.035);
}

TEST_F(CriterionPages, CurveFitFromAFileThenItsOwnCoefficients)
{
    FitTwoTermPowerLaw({100, -0.2, 3, -0.01});
    Show();
    Run([&] {
        // SetTerms 1 selects the curve fit, whose coefficients are 100, -0.2, 3 and -0.01. The
        // file's own a to d are applied after that and win, but the fields stay locked as for any
        // fit.
        ASSERT_TRUE(Read(seq, "{\nVERSION: 1\nSetTerms: 1\na: 1\nb: 2\nc: 3\nd: 4\n}\n"));
        EXPECT_EQ(seq->terms.value, NucleationCriterionPanel::CURVE_FIT);
        EXPECT_EQ(seq->a.value, 1);
        EXPECT_EQ(seq->d.value, 4);
        for (Z3DFloatFieldObs* field : seq->coefficientFields)
            EXPECT_FALSE(field->isEditable());

        // Without a suitable fit the box interrupts the read, which goes on.
        life.fitId = 1;
        growth_testing::Message seen;
        growth_testing::AnswerMessage(&seen);
        ASSERT_TRUE(Read(gcrit, "{\nVERSION: 1\nSetTerms: 1\na: 8\n}\n"));
        EXPECT_EQ(seen.caption, "Set coefficients");
        // The page falls back to user-defined terms, and the rest of the file is still read, so a
        // becomes 8.
        EXPECT_EQ(gcrit->terms.value, NucleationCriterionPanel::USER_DEFINED);
        EXPECT_FALSE(gcrit->curveFitButton->isEnabled());
        EXPECT_EQ(gcrit->a.value, 8);
    });
}

// The next save dialog gets the file of that name in the test's home.
void AnswerSaveDialog(const std::string& name)
{
    // The name is captured by value: the answer runs later, when the dialog opens, and the
    // caller's string may be gone by then.
    GuiTest::AnswerModal([name](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        if (browser->fileTypeBox) {
            browser->fileTypeBox->setCurrentItem(0);
            const FXString pattern = browser->fileTypeBox->getItemText(0);
            // Setting the current item in code sends no message in FOX, so the command is sent by
            // hand with the item's text as its data. The cast is needed because handle takes a
            // pointer to non-const.
            browser->handle(browser->fileTypeBox, FXSEL(SEL_COMMAND, Z3DFilePanel::ID_FILE_TYPE),
                            const_cast<char*>(pattern.text()));
        }
        browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
        browser->fileName.Set(String(name.c_str()));
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

TEST_F(CriterionPages, WriteAndReadThroughTheButtons)
{
    const std::string path = GuiTest::HomeDirectory() + "/mswt.txt";
    Show();
    Run([&] {
        AnswerSaveDialog("mswt.txt");
        mswt->handle(mswt, FXSEL(SEL_COMMAND, NucleationCriterionPanel::ID_WRITE), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        std::ifstream in(path);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text, kModifiedSwtDefaults);

        // Any value other than the saved 3.7 will do; without the change the check after the read
        // would pass even if nothing was read.
        mswt->tau_delta_m.Set(9);
        growth_testing::AnswerOpenFile("mswt.txt");
        mswt->handle(mswt, FXSEL(SEL_COMMAND, NucleationCriterionPanel::ID_READ), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(mswt->tau_delta_m.value, 3.7);
    });
}

} // namespace criterion_file_test
