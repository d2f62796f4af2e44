/*
 * Tests how the wizard takes grown crack fronts from files, either one file for all fronts or one
 * per front, and what it then shows and passes on. The fixture builds the wizard over a crack of
 * one or two straight fronts, and Browse picks a file by answering the modal file dialog. The
 * choice lands in the wizard's `files`, keyed by 0 for all fronts or by front number from 1, and
 * this decides whether the page is complete. The points read are kept apart from it and drive the
 * markers and labels.
 */
#include "gui/dialogs/growth/ReadCrackGrowthWizard.h"

#include "growth/step/FlawFront.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/growth/ReadGrowthTesting.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using namespace read_growth_testing;
using growth_testing::AnswerOpenFile;
using growth_testing::Message;
using ZTools::FitFrontParams;
using ZTools::List;
using ZTools::String;

namespace {

class ReadWizard : public growth_testing::ShownWizardFixture<ReadCrackGrowthWizard> {
protected:
    // Builds the wizard with no earlier fits and a single template radius of 0.0, so fits or a
    // radius found later must have been set after this point. The returned page belongs to the
    // wizard.
    ReadCrackGrowthPanel* Make(std::unique_ptr<ZTools::FlawFront> crack)
    {
        fitter = std::move(crack);
        wizard = std::make_unique<ReadCrackGrowthWizard>(window, "Read Crack Growth", Z3DView::ViewState(), nullptr,
                                                         fitter.get());
        List<FitFrontParams::FitData> fits;
        wizard->SetFitData(fits);
        wizard->SetTemplateParams(growth_testing::WithRadii({0.0}));
        wizard->create();
        return wizard->read_page;
    }
    // " Browse " answered with the named file of the home directory.
    void Browse(const std::string& name)
    {
        // The answer must be in place before the command, which does not return while the file
        // dialog is open. This helper answers one dialog only, so a file that raises a message box
        // needs its own answer as well.
        AnswerOpenFile(name);
        page()->handle(page(), FXSEL(SEL_COMMAND, ReadCrackGrowthPanel::ID_BROWSE), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    ReadCrackGrowthPanel* page() const { return wizard->read_page; }
    std::string Chosen(int front) const
    {
        const String* name = wizard->files.Find(front);
        // The placeholder tells a front with no entry from one whose entry is an empty name.
        return name ? name->CStr() : "<none>";
    }
    std::string Home(const std::string& name) const { return GuiTest::HomeDirectory() + "/" + name; }
    ZTools::List<ZTools::Trivex> Labels(const char* text) const
    {
        return wizard->read_display->FindTextPositions(String(text));
    }

    // The wizard holds only a raw pointer to this. The base fixture's TearDown destroys the wizard
    // first, before the members of this class go.
    std::unique_ptr<ZTools::FlawFront> fitter;
};

TEST_F(ReadWizard, OneFrontChoosesOneFileForAllFronts)
{
    WriteHomeFile("grown.frt", PropagationText({{Advanced(0, 0.0), Advanced(0, 0.2)}}));
    ReadCrackGrowthPanel* read = Make(read_growth_testing::StraightCrack(1));
    // With a single front there is no choice of mode to offer, so neither group is made.
    EXPECT_EQ(read->frtGroup, nullptr);
    EXPECT_EQ(read->txtGroup, nullptr);
    EXPECT_FALSE(read->IsComplete());
    // A cancelled Browse chooses nothing.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    read->handle(read, FXSEL(SEL_COMMAND, ReadCrackGrowthPanel::ID_BROWSE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(wizard->files.Count(), 0);
    EXPECT_EQ(read->frt_file.value.Length(), 0);
    // A typed name alone chooses nothing.
    read->frt_file.Set(String(Home("grown.frt").c_str()));
    // This is the very path that Browse accepts below, so completeness depends on the entry in
    // `files` and not on the text in the field.
    EXPECT_FALSE(read->IsComplete());
    EXPECT_EQ(wizard->files.Count(), 0);

    Browse("grown.frt");
    EXPECT_EQ(Chosen(0), Home("grown.frt"));
    EXPECT_EQ(wizard->files.Count(), 1);
    EXPECT_TRUE(read->IsComplete());
    EXPECT_EQ(std::string(read->frt_file.value.CStr()), Home("grown.frt"));
    // Markers only: one front is not labelled.
    const DisplayObject::Group* points = wizard->read_display->FindGroup(String("point"));
    ASSERT_TRUE(points && points->markers);
    EXPECT_EQ(points->markers->Count(), 11);
    EXPECT_EQ(Labels("cf_1").Count(), 0);

    // Next enters the fit page, which reads the file again.
    wizard->handle(wizard.get(), FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
    EXPECT_EQ(wizard->CurrentPage(), wizard->display_page->pageIndex);
    EXPECT_EQ(wizard->display_page->new_points.Count(), 1);
    // The file holds the front at advances 0.0 and 0.2, which makes the average extension 0.2.
    EXPECT_NEAR(wizard->display_page->avg_extension, 0.2, 1e-12);
    ZTools::Dict<int, String> handed;
    wizard->GetFiles(handed);
    // A fatal check, because the next line looks up key 0 and needs the entry to be there.
    ASSERT_EQ(handed.Count(), 1);
    EXPECT_EQ(std::string(handed.Get(0).CStr()), Home("grown.frt"));
    EXPECT_EQ(wizard->GetFitData().Count(), 1);
    EXPECT_NEAR(wizard->GetTemplateParams().Radii[0], 0.11, 1e-12);
}

TEST_F(ReadWizard, SeparateFrontsKeepOneFilePerFrontUntilTheModeChanges)
{
    WriteHomeFile("a.txt", PointLines(Advanced(1, 0.2)));
    WriteHomeFile("b.txt", PointLines(Advanced(1, 0.3)));
    WriteHomeFile("c.txt", PointLines(Advanced(0, 0.2)));
    WriteHomeFile("both.frt", PropagationText({{Advanced(0, 0.0), Advanced(0, 0.2)},
                                               {Advanced(1, 0.0), Advanced(1, 0.2)}}));
    ReadCrackGrowthPanel* read = Make(read_growth_testing::StraightCrack(2));
    ASSERT_NE(read->frtGroup, nullptr);
    // The page starts in mode 0, one file for all fronts, and only the group of the current mode
    // is enabled.
    EXPECT_TRUE(read->frtGroup->isEnabled());
    EXPECT_FALSE(read->txtGroup->isEnabled());

    read->read_mode.Set(1);
    EXPECT_FALSE(read->frtGroup->isEnabled());
    EXPECT_TRUE(read->txtGroup->isEnabled());
    // The choice counts from 0 but the files are keyed from 1, as key 0 is kept for a file
    // covering all fronts. Choice 1 is therefore stored under 2.
    read->front_choice.Set(1);
    Browse("a.txt");
    EXPECT_EQ(Chosen(2), Home("a.txt"));
    Browse("b.txt");   // the same front again replaces its file
    EXPECT_EQ(Chosen(2), Home("b.txt"));
    read->front_choice.Set(0);
    Browse("c.txt");
    EXPECT_EQ(Chosen(1), Home("c.txt"));
    // Three files were browsed, but b.txt took the place of a.txt under key 2, which leaves keys 1
    // and 2.
    EXPECT_EQ(wizard->files.Count(), 2);
    EXPECT_TRUE(read->IsComplete());
    // Each front's points are labelled at the middle of its current front.
    const List<ZTools::Trivex> label2 = Labels("cf_2");
    ASSERT_EQ(label2.Count(), 1);
    EXPECT_NEAR(label2[0].Distance({5, 0, 5}), 0.0, 1e-12);
    EXPECT_EQ(Labels("cf_1").Count(), 1);

    // Another mode and back: nothing chosen, both fields empty, Next off.
    read->read_mode.Set(0);
    // The change of mode itself clears the choices, the points and both fields, so going back does
    // not restore c.txt or b.txt.
    read->read_mode.Set(1);
    EXPECT_EQ(wizard->files.Count(), 0);
    EXPECT_EQ(read->read_points.Count(), 0);
    EXPECT_EQ(read->txt_file.value.Length(), 0);
    EXPECT_EQ(read->frt_file.value.Length(), 0);
    EXPECT_FALSE(read->IsComplete());

    // One file for all fronts is stored under 0 and labels every front it holds.
    read->read_mode.Set(0);
    Browse("both.frt");
    EXPECT_EQ(Chosen(0), Home("both.frt"));
    // One entry in `files` gives two sets of points here, one for each front in the file.
    EXPECT_EQ(read->read_points.Count(), 2);
    EXPECT_EQ(Labels("cf_1").Count(), 1);
    EXPECT_EQ(Labels("cf_2").Count(), 1);
}

TEST_F(ReadWizard, AMalformedFileIsReportedAndStaysChosen)
{
    const std::string path = WriteHomeFile("bad.txt", MalformedBlockText());
    ReadCrackGrowthPanel* read = Make(read_growth_testing::StraightCrack(1));
    Message seen;
    // Accepting this file leads straight to an error box, so the answer to that box is registered
    // from inside the answer to the file dialog.
    AnswerOpenFile("bad.txt", [&seen] { growth_testing::AnswerMessage(&seen); });
    read->handle(read, FXSEL(SEL_COMMAND, ReadCrackGrowthPanel::ID_BROWSE), nullptr);
    GuiTest::PumpUntil([] { return GuiTest::ModalAnswered(); }, 5000);
    EXPECT_EQ(seen.caption, "File read Error");
    EXPECT_EQ(seen.text, "Format error while reading file (" + path + ")");
    // A failed read leaves no points but does not undo the choice, so the page still counts as
    // complete.
    EXPECT_EQ(Chosen(0), path);
    EXPECT_EQ(read->read_points.Count(), 0);
    EXPECT_TRUE(read->IsComplete());
}

} // namespace
