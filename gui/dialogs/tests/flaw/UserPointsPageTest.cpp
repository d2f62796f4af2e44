/*
 * Drives the page on which a crack is defined by points that are read from a file, edited in a
 * table, generated or smoothed. Whichever way is used, the result lands in two parallel lists of
 * the wizard data, the points and their flags, where 1 marks a front point. The page's
 * points_valid then tells whether a crack can be made of them, and Next follows it. Answers to
 * dialogs are queued before the press that opens them, and the checks run once the page has shown
 * its preview.
 */
#include "gui/dialogs/flaw/UserPointsPage.h"

#include "gui/dialogs/flaw/FlawTypePages.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/MixedTable.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace FX;
using AnalysisTesting::AnswerFileDialog;
using AnalysisTesting::HomeFile;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// A test that needs points from the start puts them into the data between Host and Run, before the
// page is shown.
class UserPointsPage : public FlawTesting::WizardTest {
protected:
    // Sets up the type page, the points page and two plain pages to follow it. The type page comes
    // first in the wizard, so going back from the points page leads to it.
    void Host()
    {
        auto* glWizard = new Z3DGlWizard(window, "Flaw insertion", Z3DView::ViewState());
        wizard = glWizard;
        // The crack type page makes the pictures the page shows.
        auto* types = new CrackTypePanel(wizard->switcher, &data);
        wizard->AddPanel(types, "CrackType", "UParams");
        page = new UParamsPanel(wizard->switcher, glWizard, &display, &data);
        wizard->AddPanel(page, "UParams", List<String>{String("FlawOrient"), String("SymOrient")});
        for (const char* name : {"FlawOrient", "SymOrient"}) {
            auto* next = new Z3DWizardPanel(wizard->switcher);
            wizard->AddPanel(next, name, "");
        }
        // As the crack type page leaves it when its user points picture was clicked.
        data.crack_type.Set(FlawWizardData::UserPointsShape);
    }
    // Host must have been called before, as the condition reads the page pointer.
    void Run(const std::function<void()>& steps) { RunAfterNext([&] { return page->preview_shown; }, steps); }
    /// Presses a button of the page and answers the warnings it brings, keeping their texts.
    std::string PressAnswering(FXSelector id, int warnings = 1)
    {
        // The callbacks hold this string by reference. That works because the warnings come up and
        // are answered while Send is still running, before the string is returned.
        std::string texts;
        for (int k = 0; k < warnings; ++k)
            GuiTest::AnswerModal([&texts](FXWindow* box) {
                texts += std::string(static_cast<FXTopWindow*>(box)->getTitle().text()) + ": " +
                         AnalysisTesting::LabelTexts(box);
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            }, 1000);
        FlawTesting::DialogTest::Send(page, id);
        return texts;
    }
    // Writes the content to the same file name each time, then reads it through the page's button.
    // The number of warnings has to match what the content brings, as one answer is queued for
    // each; their texts are passed on only if the caller gives a string.
    void ReadFile(const std::string& content, int warnings = 0, std::string* texts = nullptr)
    {
        const std::string path = HomeFile("points.txt", content);
        std::string shown;
        // The answers to the warnings are queued from the file dialog's callback, because the
        // warnings appear only after the file has been accepted.
        AnswerFileDialog(path, warnings ? std::function<void()>([&] {
            for (int k = 0; k < warnings; ++k)
                GuiTest::AnswerModal([&shown](FXWindow* box) {
                    shown += std::string(static_cast<FXTopWindow*>(box)->getTitle().text()) + ": " +
                             AnalysisTesting::LabelTexts(box);
                    box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
                }, 1000);
        }) : std::function<void()>());
        FlawTesting::DialogTest::Send(page, UParamsPanel::ID_READ_POINTS);
        if (texts)
            *texts = shown;
    }

    FlawWizardData data;
    FlawTesting::RecordingDisplay display;
    UParamsPanel* page = nullptr;
};

TEST_F(UserPointsPage, AFileWithoutFlagsMakesEveryPointAFrontPointAndAShortLineKeepsTheOldPoints)
{
    Host();
    // Not zero, so the check after the read shows that new points reset the translation.
    data.trans_x.Set(5.0);
    Run([&] {
        EXPECT_FALSE(NextEnabled());
        // With no fourth column each point gets the flag 1, so all four count as front points.
        ReadFile("0 0 0\n2 0 0\n2 1 0\n0 1 0\n");
        ASSERT_EQ(data.user_points.Count(), 4);
        EXPECT_EQ(std::vector<int>(data.user_point_flags.begin(), data.user_point_flags.end()),
                  (std::vector<int>{1, 1, 1, 1}));
        EXPECT_TRUE(page->points_valid);
        EXPECT_TRUE(NextEnabled());
        EXPECT_EQ(data.trans_x.value, 0.0);
        EXPECT_EQ(page->front_count.value, 0 + 4);
        EXPECT_GT(FlawTesting::Vectors(display, "crack"), 0);
        // One text for each of the four points.
        EXPECT_EQ(FlawTesting::Texts(display, "crack"), 4);
        EXPECT_FALSE(data.show_local_axes.value);

        std::string texts;
        // The second line has only two values. The file is refused as a whole: not even its good
        // first line is taken over, and point 1 is still (2, 0, 0) from the file before.
        ReadFile("0 0 0 1\n5 5\n1 1 1 0\n", 1, &texts);
        EXPECT_NE(texts.find("File Error: "), std::string::npos) << texts;
        EXPECT_NE(texts.find("Each line must have at least 3 values (x,y, and z)"), std::string::npos) << texts;
        EXPECT_EQ(data.user_points.Count(), 4);
        EXPECT_EQ(data.user_points[1], Trivex(2, 0, 0));

        // Next builds the crack for the orientation page.
        Next();
        ASSERT_TRUE(data.shape_flaw);
        EXPECT_EQ(data.shape_flaw->crackType, ZTools::FlawGeometry::UserBoundaryCrackType);
        Back();
        ASSERT_TRUE(OnPage(page));
        // Going back past the points page to the type page drops the crack that Next had built.
        Back();
        EXPECT_FALSE(data.shape_flaw);
    });
}

TEST_F(UserPointsPage, WrittenAndReadBackThePointsKeepSixDigits)
{
    Host();
    // The first value has more digits than the file keeps, so the rounding shows. The flags need
    // one entry for each point.
    data.user_points = List<Trivex>{{1.23456789, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}};
    data.user_point_flags = List<int>{1, 1, 0, 0};
    // The test's HOME exists once a file was written there.
    const std::string home = HomeFile("unused.txt", "");
    // What precedes the last slash is the folder in which the save dialog is to put its file.
    const std::string folder = home.substr(0, home.rfind('/'));
    const std::string path = folder + "/saved.txt";
    Run([&] {
        // Here the folder and the bare file name are set separately, and accepting the dialog
        // writes the file.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            auto* files = dynamic_cast<Z3DFilePanel*>(box->Panel());
            ASSERT_NE(files, nullptr);
            files->path.Set(String(folder.c_str()));
            files->fileName.Set(String("saved.txt"));
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
        FlawTesting::DialogTest::Send(page, UParamsPanel::ID_SAVE_POINTS);
        std::ifstream written(path);
        std::stringstream text;
        text << written.rdbuf();
        // The 16 characters cover the first line and the start of the second: 1.23456789 is
        // written as 1.23457, the flag follows as a fourth value, a blank ends the line, and the
        // next point begins with 2.
        EXPECT_EQ(text.str().substr(0, 16), "1.23457 0 0 1 \n2");
        ReadFile(text.str());
        // Compared with the rounded value: the points read back replace the ones in memory, so the
        // digits beyond the sixth are lost.
        EXPECT_DOUBLE_EQ(data.user_points[0].x, 1.23457);
        EXPECT_TRUE(page->points_valid);
    });
}

// The dialog's findings are kept in local variables and checked after Send returns, when both the
// table and the warning have been closed.
TEST_F(UserPointsPage, TheTableIsCheckedWhenAccepted)
{
    Host();
    data.user_points = List<Trivex>{{0, 0, 0}, {1, 0, 0}};
    data.user_point_flags = List<int>{1, 1};
    Run([&] {
        std::string warning;
        bool completeBefore = true;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* entry = AnalysisTesting::PanelOf<UserPointEntry>(modal);
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(std::string(static_cast<FXTopWindow*>(modal)->getTitle().text()), "User Defined Points");
            // Two points show three rows, the third empty.
            EXPECT_EQ(entry->table_widget->getNumRows(), 3);
            // Taken before the third point is entered: two points are not enough for the table to
            // be complete.
            completeBefore = entry->IsComplete();
            // The third point on the line through the first two.
            entry->point_table.SetFloat(2, 0, 3.0);
            entry->point_table.SetFloat(2, 1, 0.0);
            entry->point_table.SetFloat(2, 2, 0.0);
            // Columns 0 to 2 hold the coordinates and column 3 the flag, here 0 for a point off
            // the front.
            entry->point_table.SetInt(2, 3, 0);
            // Has to be queued before Accept, which runs the check and brings up the warning while
            // the table's own callback is still active.
            GuiTest::AnswerModal([&warning](FXWindow* box) {
                warning = std::string(static_cast<FXTopWindow*>(box)->getTitle().text()) + ": " +
                          AnalysisTesting::LabelTexts(box);
                box->handle(box, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            }, 2000);
            AnalysisTesting::Accept(static_cast<Z3DDialogBox*>(modal));
        });
        FlawTesting::DialogTest::Send(page, UParamsPanel::ID_EDIT_POINTS);
        EXPECT_FALSE(completeBefore);
        // The points (0,0,0), (1,0,0) and (3,0,0) lie on one line and span no surface. They are
        // stored all the same, so the user can correct them, but the page is not valid and Next
        // stays disabled.
        EXPECT_EQ(data.user_points.Count(), 3);
        EXPECT_NE(warning.find("User Crack Error: "), std::string::npos) << warning;
        EXPECT_NE(warning.find("Crack cannot be created with these three poionts."), std::string::npos) << warning;
        EXPECT_FALSE(page->points_valid);
        EXPECT_FALSE(NextEnabled());
    });
}

TEST_F(UserPointsPage, GeneratingNonFrontPointsAndSmoothingTheFront)
{
    Host();
    Run([&] {
        // Ten front points on an arc, then two far non-front points.
        std::string file;
        // The arc has radius 4 and runs from angle 0 to 0.9 radians, that is from (4, 0) to about
        // (2.49, 3.13).
        for (int k = 0; k < 10; ++k) {
            const double angle = 0.1 * k;
            file += std::to_string(4 * std::cos(angle)) + " " + std::to_string(4 * std::sin(angle)) + " 0 1\n";
        }
        // The flag 0 in the last column keeps these two out of the front count of 10.
        file += "0 8 0 0\n-4 0 0 0\n";
        ReadFile(file, 1);
        ASSERT_TRUE(page->points_valid);
        EXPECT_EQ(page->front_count.value, 10);
        const int before = data.user_points.Count();
        // Generated points are added to the list, so the count has to grow beyond that of the
        // file.
        PressAnswering(UParamsPanel::ID_GENERATE_NON_FRONT, 1);
        EXPECT_GT(data.user_points.Count(), before);

        // Smoothing acts as soon as the switch is set and replaces the points in the data: the
        // front then has 11 points where the file gave 10.
        page->smooth_front.Set(true);
        const int fronts = static_cast<int>(
            std::count(data.user_point_flags.begin(), data.user_point_flags.end(), 1));
        EXPECT_EQ(fronts, 11);
        page->smooth_front.Set(false);
        // After smoothing is switched off the count is still above that of the file, so the
        // generated points outlast the switch. The list in the data is again as long as the page's
        // saved one.
        EXPECT_EQ(data.user_points.Count() > before, true);
        EXPECT_EQ(page->saved_points.Count(), data.user_points.Count());
    });
}

} // namespace
