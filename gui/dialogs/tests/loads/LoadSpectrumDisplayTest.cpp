/*
 * Exercises the spectrum display, a switcher between an empty page and a spectrum page, together
 * with the dialogs its buttons open. A spectrum arrives either from code through SetSpectrum or
 * from the user through a modal dialog, and the shared modified flag must rise only for the
 * second. Modal answers are registered before the button press that opens the dialog.
 */
#include "gui/dialogs/loads/LoadSpectrumDisplay.h"

#include "growth/loading/LoadSpectrum.h"
#include "gui/dialogs/materials/LoadSpectrumEdit.h"
#include "gui/dialogs/materials/LoadSpectrumView.h"
#include "gui/dialogs/materials/SpectrumWizard.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>

using namespace FX;
using ZTools::LoadSpectrum;
using loading_test::Press;

namespace {

class SpectrumDisplays : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The window is the FOX parent and deletes the display, so the fixture does not.
        display = new LoadSpectrumDisplay(&modified, window);
        Show();
    }
    // Each range gives its maximum, minimum and count, in that order; the file text of the wizard
    // test holds the same two.
    static LoadSpectrum TwoRanges()
    {
        LoadSpectrum spectrum;
        spectrum.ranges.Append({100.0, 10.0, 2});
        spectrum.ranges.Append({50.0, -5.0, 3});
        return spectrum;
    }

    ZTools::ObsValue<bool> modified{false};
    LoadSpectrumDisplay* display = nullptr;
};

TEST_F(SpectrumDisplays, ASpectrumWithoutRangesShowsTheEmptyPage)
{
    // Page 0 is the empty page and page 1 the spectrum.
    EXPECT_EQ(display->getCurrent(), 0);
    EXPECT_STREQ(display->emptyLabel->getText().text(), "No spectrum ");
    display->SetSpectrum(LoadSpectrum());
    // A spectrum without ranges is still kept, so the pointer is set although the empty page stays
    // up.
    ASSERT_NE(display->Spectrum(), nullptr);
    EXPECT_EQ(display->getCurrent(), 0);
    display->SetSpectrum(TwoRanges());
    EXPECT_EQ(display->getCurrent(), 1);
    EXPECT_STREQ(display->spectrumLabel->getText().text(), "Spectrum: ");
    EXPECT_FALSE(modified.value);
}

TEST_F(SpectrumDisplays, ASpectrumSelectedThroughTheWizardIsShownAndRaisesTheFlag)
{
    display->SetSpectrum(LoadSpectrum());
    const std::string path = loading_test::WriteFile("spectrum.txt", "100 10 2\n50 -5 3\n");
    // The path is captured by value and each handler registers the next one before pressing its
    // button. Three presses go through the three pages.
    GuiTest::AnswerModal([path](FXWindow* first) {
        auto* select = loads_test::FindChild<SelectSpectFilePanel>(first);
        ASSERT_NE(select, nullptr);
        loading_test::ChooseFile(select->filePanel, path);
        GuiTest::AnswerModal([](FXWindow* second) {
            GuiTest::AnswerModal([](FXWindow* third) { Press(static_cast<Z3DWizardDBox*>(third)->nextButton); });
            Press(static_cast<Z3DWizardDBox*>(second)->nextButton);
        });
        Press(static_cast<Z3DWizardDBox*>(first)->nextButton);
    });
    Press(display->selectButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(modified.value);
    EXPECT_EQ(display->getCurrent(), 1);
    // The count is asserted because the next line reads the second range.
    ASSERT_EQ(display->Spectrum()->ranges.Count(), 2);
    EXPECT_DOUBLE_EQ(display->Spectrum()->ranges[1].minScale, -5.0);
}

TEST_F(SpectrumDisplays, ACancelledSelectionChangesNothing)
{
    display->SetSpectrum(LoadSpectrum());
    // Cancelling on the first page must leave both the flag and the empty page as they were.
    GuiTest::AnswerModal([](FXWindow* first) { Press(static_cast<Z3DWizardDBox*>(first)->cancelButton); });
    Press(display->selectButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(modified.value);
    EXPECT_EQ(display->getCurrent(), 0);
}

TEST_F(SpectrumDisplays, DisplayNeverRaisesTheFlagAndAnEditDoes)
{
    display->SetSpectrum(TwoRanges());
    // Viewing opens a popup frame that can only be dismissed here, so the flag has no reason to
    // rise.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* frame = dynamic_cast<Z3DPopupFrame*>(modal);
        ASSERT_NE(frame, nullptr);
        EXPECT_STREQ(frame->getTitle().text(), "Load spectrum");
        EXPECT_NE(loads_test::FindChild<LoadSpectrumView>(frame), nullptr);
        Press(frame->dismissButton);
    });
    Press(display->displayButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(modified.value);

    // Accepting the editor raises the flag even though nothing was typed and the two ranges stay
    // as they were.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(loads_test::FindChild<LoadSpectrumEdit>(box), nullptr);
        Press(box->acceptButton);
    });
    Press(display->editButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(modified.value);
    EXPECT_EQ(display->Spectrum()->ranges.Count(), 2);
}

} // namespace
