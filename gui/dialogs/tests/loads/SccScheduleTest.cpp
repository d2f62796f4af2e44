/*
 * Checks how a table of holds in a text file becomes a fatigue load schedule plus the outside load
 * steps those holds refer to. The plain tests run text through the reading, parsing and
 * column-picking functions and hand the rows to BuildSccSchedule, with a LoadStepMap that the
 * build changes as it goes. The fixture tests drive the same work through the import's modal
 * pages, whose answers are scheduled before the call that opens them. Both routes share the sample
 * text and ExpectThreeHolds, so a schedule built directly and one built through the wizard must
 * agree. Refused files must leave both the schedule and the map as they were.
 */
#include "gui/dialogs/loads/SccSchedule.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/loads/LoadScheduleWizard.h"
#include "gui/dialogs/loads/SimpleSchedulePanels.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/TextDataWizard.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/LoadStepMap.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace FX;
using ZTools::FatigueLoadSchedule;
using ZTools::List;
using ZTools::LoadEvent;
using ZTools::LoadStepMap;
using ZTools::String;

namespace scc_schedule_test {

// Three holds between dash lines: a uniform temperature, a temperature
// distribution and missing values (increment and scale).
const char* const kThreeHolds = "Stress corrosion holds of the bracket\n"
                                "title time mod disp step inc scale tmod tfile tstep tinc temp\n"
                                "------------------------------------------------\n"
                                "first  100 a.inp a.dtp 1 3 1.5 - - - - 350\n"
                                "second 200 b.inp b.dtp 2 -999 -999 t.inp t.dtp 4 5 999\n"
                                "third  1e3 c.inp c.dtp 3 - 2 - - - - -20\n";

// Does without windows what the import pages do with a file's text. The delimiter is 0 for values
// separated by blanks and 1 for commas, as the callers below use it.
TextRows SccRows(const std::string& text, int delimiter)
{
    std::istringstream in(text);
    const List<String> lines = ReadTextLines(in);
    List<int> columns;
    // Cell k of a row goes to column k, so the sample texts must list their values in the order of
    // the SCC columns.
    for (int k = 0; k < SCC_COLUMN_COUNT; ++k)
        columns.Append(k);
    // A dash at the start of a line opens and closes the data, and -999 marks a missing value.
    return PickTextColumns(ParseTextRows(lines, delimiter, String("-"), String("-"), String("-999")), columns);
}

// A map of two model steps whose second is kept for the next outside step.
LoadStepMap PendingMap()
{
    // With step 2 pending, the first outside step must reuse it instead of adding a step; an empty
    // map would not exercise that.
    LoadStepMap map;
    map.EnsureSteps(2);
    map.SetPending(2);
    return map;
}

// Holds the result expected of kThreeHolds when it is built on PendingMap. Another starting map
// would shift the step numbers.
void ExpectThreeHolds(const FatigueLoadSchedule& schedule, const LoadStepMap& map, int solverCode)
{
    ASSERT_EQ(schedule.root->children.Count(), 3);
    EXPECT_EQ(schedule.root->repeatCount, 1);
    // The pending step 2 is taken over first, then steps 3 and 4 are added.
    EXPECT_EQ(map.NumLoadSteps(), 4);
    struct Expected {
        double time;
        int step;
        double scale;
        int tempSource;
        double constTemp;
        const char* model;
        int extSubStep;
    };
    // Row 1 gives increment 3 and scale 1.5, which are kept. Row 2 has -999 for both, so the scale
    // falls back to 1.0 and the outside substep to -2. Row 3 has a dash for the increment, which
    // also gives -2, but keeps its scale of 2.
    const Expected expected[] = {{100.0, 2, 1.5, LoadEvent::CONSTANT, 350.0, "a.inp", 3},
                                 {200.0, 3, 1.0, LoadEvent::FILE, 0.0, "b.inp", -2},
                                 {1000.0, 4, 2.0, LoadEvent::CONSTANT, -20.0, "c.inp", -2}};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const LoadEvent& hold = *schedule.root->children[k];
        EXPECT_EQ(hold.kind, LoadEvent::HOLD);
        EXPECT_TRUE(hold.hasHold);
        EXPECT_TRUE(hold.hasTemp);
        EXPECT_EQ(hold.repeatCount, 1);
        EXPECT_DOUBLE_EQ(hold.holdTime, expected[k].time);
        // Fatal, because the lines below index the first case.
        ASSERT_EQ(hold.holdCases.items.Count(), 1);
        EXPECT_EQ(hold.holdCases.items[0].step, expected[k].step);
        EXPECT_EQ(hold.holdCases.items[0].subStep, -1);
        EXPECT_DOUBLE_EQ(hold.holdCases.items[0].scale, expected[k].scale);
        EXPECT_EQ(hold.tempSource, expected[k].tempSource);
        // A hold with a temperature file has no constant to compare: the second row's 999 in the
        // temperature column does not make it CONSTANT, since the row names files.
        if (hold.tempSource == LoadEvent::CONSTANT) {
            EXPECT_DOUBLE_EQ(hold.constTemp, expected[k].constTemp);
        }
        EXPECT_TRUE(hold.IsComplete());
        // The step number in the hold is the key to its outside step in the map, so the schedule
        // and the map belong together. For the first hold, step 2 must lead to a.inp.
        const ZTools::LoadStepCFTInfo* info = map.ExternalTractions().Find(expected[k].step);
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->modelType, solverCode);
        EXPECT_STREQ(info->meshFile.CStr(), expected[k].model);
        // The sample's step column reads 1, 2, 3, while the model steps are 2, 3, 4; the two
        // numberings must not be mixed up.
        EXPECT_EQ(info->extStep, k + 1);
        EXPECT_EQ(info->extSubStep, expected[k].extSubStep);
    }
    const LoadEvent& distribution = *schedule.root->children[1];
    EXPECT_EQ(distribution.tempSolver, solverCode);
    EXPECT_STREQ(distribution.tempMeshFile.CStr(), "t.inp");
    EXPECT_STREQ(distribution.tempResultsFile.CStr(), "t.dtp");
    // The temperature's step 4 and increment 5 come from the second row and are kept apart from
    // that row's own step 2.
    EXPECT_EQ(distribution.tempLoadStep, 4);
    EXPECT_EQ(distribution.tempSubStep, 5);
}

} // namespace scc_schedule_test

using namespace scc_schedule_test;

TEST(SccSchedule, RowsBecomeHoldsWithOutsideStepsWithOrWithoutTheClosingLine)
{
    for (const char* closing : {"------------------------------------------------\ntrailing notes\n", ""}) {
        SCOPED_TRACE(closing);
        // Each round needs a fresh map, because building takes over the pending step and adds two
        // more.
        LoadStepMap map = PendingMap();
        const std::string text = std::string(kThreeHolds) + closing;
        std::unique_ptr<FatigueLoadSchedule> schedule = BuildSccSchedule(SccRows(text, 0), 4, map);
        ASSERT_NE(schedule, nullptr);
        ExpectThreeHolds(*schedule, map, 4);
    }
}

TEST(SccSchedule, MarkersCommasAndShortRows)
{
    // A row starting with a negative number is taken for the end marker.
    LoadStepMap map;
    EXPECT_EQ(BuildSccSchedule(SccRows("head\n-\nx 1 a b 1 1 1 - - - - 0\n-5 1 a b 1 1 1 - - - - 0\n", 0), 2, map)
                  ->root->children.Count(),
              1);
    // No data after the start marker: an empty schedule all the same.
    EXPECT_EQ(BuildSccSchedule(SccRows("head\n----\n", 0), 2, map)->root->children.Count(), 0);

    // Blanks around comma-separated values and empty values.
    LoadStepMap commaMap;
    // The empty cells still hold their places: after step 1 come an empty increment, the scale
    // 2.0, four empty temperature cells and the constant 300. Dropping empties would shift 2.0
    // into the increment.
    std::unique_ptr<FatigueLoadSchedule> commas =
        BuildSccSchedule(SccRows("-\nhold, 10,m.inp,r.dtp,1,,2.0,,,,,300\n", 1), 8, commaMap);
    ASSERT_EQ(commas->root->children.Count(), 1);
    const LoadEvent& hold = *commas->root->children[0];
    EXPECT_DOUBLE_EQ(hold.holdTime, 10.0);
    EXPECT_DOUBLE_EQ(hold.holdCases.items[0].scale, 2.0);
    EXPECT_EQ(hold.tempSource, LoadEvent::CONSTANT);
    EXPECT_DOUBLE_EQ(hold.constTemp, 300.0);
    // This map began without steps, so the hold's outside step is number 1; its empty increment
    // gives -2, as a dash does.
    EXPECT_EQ(commaMap.ExternalTractions().Find(1)->extSubStep, -2);

    TextRows raw;
    raw.Append(TextRow{String("a"), String("b"), String("c")});
    raw.Append(TextRow{String("a"), String("b")});
    // Column 2 needs three cells and the row at index 1 has two, so that index is returned. The -1
    // entry asks for no cell.
    EXPECT_EQ(SccShortRow(raw, List<int>{0, 2, -1}), 1);
    // The highest column asked for is 1, which both rows have, so the answer is -1 for no short
    // row.
    EXPECT_EQ(SccShortRow(raw, List<int>{1, 0}), -1);
}

// Runs the import through its real dialogs. The main window is shown first, because it owns the
// wizard and the pages.
class SccImports : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
    std::string WriteHome(const char* name, const std::string& text)
    {
        const std::string path = GuiTest::HomeDirectory() + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the path is returned. Binary mode keeps the line ends as written in the test.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The import of the file ends in the "SCC schedule file" error box and
    // changes neither the schedule nor the map.
    void ExpectImportRefused(const std::string& path)
    {
        LoadScheduleWizardData data;
        LoadStepMap map = PendingMap();
        std::string caption;
        // The error box appears while Finish is still being handled, so its answer is scheduled
        // just before that press.
        AnswerImport(path, [&] {
            GuiTest::AnswerModal([&](FXWindow* box) {
                caption = static_cast<FXTopWindow*>(box)->getTitle().text();
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
        });
        ImportSccSchedule(window, 4, map, data);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "SCC schedule file");
        EXPECT_EQ(data.schedule, nullptr);
        // PendingMap has two steps; a larger count would mean that a refused file had already
        // added outside steps.
        EXPECT_EQ(map.NumLoadSteps(), 2);
    }
    // Answers the three import pages: the file, then Next and Finish;
    // beforeFinish may answer what comes after the import.
    static void AnswerImport(const std::string& path, std::function<void()> beforeFinish = nullptr)
    {
        // The answers are nested because each page opens while the button of the page before is
        // being handled: the next answer has to be scheduled before the press. The path and the
        // callback are captured by value, as the answers can run after this function has returned.
        GuiTest::AnswerModal([path, beforeFinish](FXWindow* first) {
            auto* page = static_cast<Z3DWizardDBox*>(first);
            auto* files = static_cast<TextFileOpenPanel*>(page->container->getFirst())->filePanel;
            EXPECT_STREQ(page->getTitle().text(), "Input table");
            // The name is the part after the last slash, such as holds.txt; the full path goes
            // into its own field.
            files->fileName.Set(String(path.substr(path.rfind('/') + 1).c_str()));
            files->path.Set(String(path.c_str()));
            GuiTest::AnswerModal([beforeFinish](FXWindow* second) {
                GuiTest::AnswerModal([beforeFinish](FXWindow* third) {
                    auto* columns = static_cast<Z3DWizardDBox*>(third);
                    // Nothing is chosen on the columns page, so its starting choice must already
                    // be complete for a file in the standard column order.
                    EXPECT_TRUE(static_cast<Z3DWizardPanel*>(columns->container->getFirst())->IsComplete());
                    if (beforeFinish)
                        beforeFinish();
                    growth_records::Press(columns->nextButton);
                });
                growth_records::Press(static_cast<Z3DWizardDBox*>(second)->nextButton);
            });
            growth_records::Press(page->nextButton);
        });
    }
};

TEST_F(SccImports, TheTypePageReadsTheFileAndEndsTheWizard)
{
    const std::string path = WriteHome("holds.txt", kThreeHolds);
    // The wizard is given 2 here, while the answer below chooses 4. The final check with 4
    // therefore shows which of them the import used.
    LoadScheduleWizard wizard(window, 2 | 4, 2, PendingMap());
    GuiTest::AnswerModal([&](FXWindow*) {
        wizard.typePanel->scheduleType.Set(5);
        wizard.typePanel->analysisCode.Set(4);
        // Scheduled before Next is pressed, since that press opens the import's first page.
        AnswerImport(path);
        growth_records::Press(wizard.pages[0]->nextButton);
    });
    // No further wizard page is answered: a finished import by itself makes Execute return true.
    ASSERT_TRUE(wizard.Execute());
    ASSERT_NE(wizard.data.schedule, nullptr);
    // The analysis code chosen on the type page, not the model's.
    ExpectThreeHolds(*wizard.data.schedule, wizard.loadStepMap, 4);
}

TEST_F(SccImports, ARowTooShortForTheColumnsIsRefusedNamingTheFile)
{
    // The second row stops after six of the twelve cells. The good first row must not be imported
    // on its own.
    const std::string path =
        WriteHome("short.txt", "-\nfirst 100 a.inp a.dtp 1 3 1.5 - - - - 350\nsecond 200 b.inp b.dtp 2 3\n");
    ExpectImportRefused(path);
}

TEST_F(SccImports, AFileWithoutDataRowsIsRefusedNamingTheFile)
{
    const std::string path = WriteHome("blank.txt", "\n  \n");
    ExpectImportRefused(path);
}
