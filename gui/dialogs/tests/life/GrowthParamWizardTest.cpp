/*
 * Drives the crack growth wizard through its dialogs and checks what ends up in a GrowthParams
 * record. A test loads a record with SetParams, then either runs Execute or inspects the panels
 * directly, and reads results back with GetParams. Modal dialogs hold up the caller until they
 * close, so an answer is queued with AnswerModal before the action that opens the dialog, and
 * answers nest where one page leads to another. The fixture supplies the crack data, the load step
 * map and a schedule factory that is installed for each test and cleared again afterwards.
 */
#include "gui/dialogs/life/GrowthParamWizard.h"
#include "gui/dialogs/life/QuasiStaticPanel.h"

#include "gui/dialogs/life/GrowthParamPages.h"
#include "gui/dialogs/life/LifePanel.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/CrackGrowthData.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

using namespace FX;
using growth_records::CompleteSubcritical;
using growth_records::Word;
using ZTools::GrowthParams;
using ZTools::String;
using ZTools::Units;

namespace {

// Whether the window reaches the state once the toolkit has updated it.
bool EnabledSoon(FXWindow* window, bool state)
{
    // isEnabled gives an integer flag, so it is turned into a bool before the comparison. Polling
    // is needed because button states follow the data in a later update pass, not at the moment a
    // value is set.
    return GuiTest::PumpUntil([&] { return (window->isEnabled() != 0) == state; }, 3000);
}

// The record as text, in the form the wizard reads back when a file is chosen on the type page.
std::string Written(const GrowthParams& params)
{
    std::ostringstream out;
    params.Write(out, String());
    return out.str();
}

// Owns the data that the wizards point to. MakeWizard passes the addresses of growth and stepMap,
// so a wizard must not outlive the test body that made it.
class GrowthWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so it has to be
        // checked here before any window is shown.
        if (HasFatalFailure())
            return;
        ZTools::InstallLoadSchedule();
        Show();
        // One front that does not lie on a symmetry plane.
        growth.EnsureStepFront(0, 0);
    }
    void TearDown() override
    {
        // The factory is static state shared by all tests, so it is cleared here to keep one
        // test's installation from reaching the next.
        ZTools::FatigueLoadScheduleBase::InstallFactory(nullptr);
        GuiFixture::TearDown();
    }

    std::unique_ptr<GrowthParamWizard> MakeWizard(bool showTypePage, ZTools::CrackGrowthData* crackData)
    {
        return std::make_unique<GrowthParamWizard>(window, 2 | 4, 4, crackData, &stepMap, true, showTypePage);
    }
    // The page dialog that holds the panel.
    static Z3DWizardDBox* PageOf(GrowthParamWizard& wizard, Z3DWizardPanel* panel)
    {
        // A page is recognised by the first child of its container being the panel. The result is
        // null for a panel that no page holds, and callers dereference it directly, so pass a
        // panel of the same wizard.
        for (Z3DWizardDBox* page : wizard.pages)
            if (page->container->getFirst() == panel)
                return page;
        return nullptr;
    }
    static KinkAnglePanel* KinkPage(GrowthParamWizard& wizard)
    {
        // The cast is unchecked: the key and the panel class have to stay in step with what the
        // wizard registers.
        return static_cast<KinkAnglePanel*>(wizard.panels.Get(String("kink")).panel);
    }
    static GrowthTypePanel* TypePage(GrowthParamWizard& wizard)
    {
        return static_cast<GrowthTypePanel*>(wizard.panels.Get(String("type")).panel);
    }
    // Writes a parameter file into the test's home directory.
    std::string WriteFile(const char* name, const GrowthParams& params)
    {
        const std::string path = GuiTest::HomeDirectory() + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anyone opens it.
        std::ofstream(path) << Written(params);
        return path;
    }
    // Presses Browse on the type page and chooses the file in the file dialog.
    static void Browse(GrowthTypePanel* page, const std::string& path,
                       const std::function<void()>& afterChoice = nullptr)
    {
        // Queued before the command below, because that command opens the file dialog and does not
        // come back until the dialog is closed. Path and callback are captured by value.
        GuiTest::AnswerModal([path, afterChoice](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(box->getTitle().text(), "Crack growth parameters");
            auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
            // The name field takes the part after the last slash and the path field the whole
            // path: "/tmp/params1.txt" gives "params1.txt". Without a slash, rfind returns npos,
            // adding one wraps to 0, and the whole string is used.
            browser->fileName.Set(String(path.substr(path.rfind('/') + 1).c_str()));
            browser->path.Set(String(path.c_str()));
            // Runs while the file dialog is still open. A caller can queue an answer here for a
            // box that accepting brings up; queued any earlier, it would compete with the answer
            // to the file dialog itself.
            if (afterChoice)
                afterChoice();
            growth_records::Press(box->acceptButton);
        });
        page->handle(page, FXSEL(SEL_COMMAND, GrowthTypePanel::ID_BROWSE), nullptr);
    }

    ZTools::CrackGrowthData growth;
    ZTools::LoadStepMap stepMap;
};

} // namespace

// Runs the two-page road, kink page then life page, first cancelled and then finished. The record
// keeps the limit in radians while the page shows degrees.
TEST_F(GrowthWizards, SubcriticalRoadWritesTheKinkChoicesAndKeepsTheSchedule)
{
    GrowthParams record = CompleteSubcritical();
    record.maxKinkAngleSet = true;
    record.maxKinkAngle = 0.5;
    // Raw pointers kept for comparing identity: the cancelled run must leave the very same
    // schedule and rate objects in the record, not equal copies.
    const ZTools::FatigueLoadScheduleBase* loadedSchedule = record.loadSchedule.get();
    const ZTools::CrackGrowthRate* loadedRate = record.CurrentGrowthRate();

    // Cancel after a change on the first page: the record is not touched.
    {
        auto wizard = MakeWizard(false, &growth);
        wizard->SetParams(record);
        GuiTest::AnswerModal([&wizard](FXWindow*) {
            // The loaded criterion is 1, so a change to 2 that leaked into the record would show
            // up below.
            wizard->data.kinkCriterion.Set(2);
            growth_records::Press(wizard->pages[0]->cancelButton);
        });
        EXPECT_FALSE(wizard->Execute());
        EXPECT_EQ(record.kinkAngle, 1);
        EXPECT_DOUBLE_EQ(record.maxKinkAngle, 0.5);
        EXPECT_EQ(record.loadSchedule.get(), loadedSchedule);
        EXPECT_EQ(record.CurrentGrowthRate(), loadedRate);
    }

    auto wizard = MakeWizard(false, &growth);
    wizard->SetParams(record);
    KinkAnglePanel* kink = KinkPage(*wizard);
    GuiTest::AnswerModal([&](FXWindow* modal) {
        EXPECT_EQ(modal, PageOf(*wizard, kink));
        auto* limit = static_cast<FXTextField*>(kink->limitField);
        // 0.5 radians times 180 / pi is 28.6479 degrees.
        EXPECT_STREQ(limit->getText().text(), "28.6479");
        EXPECT_TRUE(limit->isEnabled());
        // Buttons are indexed from 0 and criterion values from 1, so button 3 selects criterion 4.
        // That choice also enables the etaII field.
        FXWindow* serr = kink->criterionButtons[3];
        GuiTest::Click(serr, 4, serr->getHeight() / 2);
        EXPECT_EQ(wizard->data.kinkCriterion.value, 4);
        EXPECT_TRUE(kink->etaIIField->isEnabled());
        limit->setText("");
        GuiTest::Type(limit, "-30");
        // Typed text reaches the data through the event loop, so the test waits for it. The page
        // keeps the sign as typed; it is dropped only when the record is written.
        EXPECT_TRUE(GuiTest::PumpUntil([&] { return wizard->data.maxKinkAngle.value == -30.0; }, 5000));
        // The life page opens from inside the Next press below, so its answer has to be in place
        // first.
        GuiTest::AnswerModal([&](FXWindow* life) {
            Z3DWizardDBox* page = PageOf(*wizard, wizard->lifePanel);
            EXPECT_EQ(life, page);
            EXPECT_STREQ(page->nextButton->getText().text(), "Finish");
            // Cancelling an incomplete page lets Execute return false, so the test fails with a
            // message instead of waiting on a dialog that nothing closes.
            if (!wizard->lifePanel->IsComplete()) {
                ADD_FAILURE() << "the life page is incomplete";
                growth_records::Press(page->cancelButton);
                return;
            }
            growth_records::Press(page->nextButton);
        });
        growth_records::Press(PageOf(*wizard, kink)->nextButton);
    });
    ASSERT_TRUE(wizard->Execute());
    wizard->GetParams(record);
    EXPECT_EQ(record.kinkAngle, 4);
    EXPECT_TRUE(record.maxKinkAngleSet);
    // The typed -30 degrees is stored as its magnitude in radians, pi / 6 or about 0.5236.
    EXPECT_NEAR(record.maxKinkAngle, M_PI / 6.0, 1e-15);
    EXPECT_EQ(record.growthType, GrowthParams::SUBCRITICAL);
    // GetParams leaves a base class pointer, so the cast checks the concrete type too; the
    // assertion after it guards the uses of root.
    const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(record.loadSchedule.get());
    ASSERT_NE(schedule, nullptr);
    ASSERT_EQ(schedule->root->children.Count(), 1);
    EXPECT_TRUE(schedule->IsComplete());
    ASSERT_NE(record.CurrentGrowthRate(), nullptr);
    EXPECT_NE(record.CurrentGrowthRate()->cyclesPart, nullptr);
    EXPECT_NE(record.loadStepMap, nullptr);
}

// GetParams is called without running the dialogs. It may add a map to a record but must not erase
// one: a record with a map keeps it, and a record without one stays without.
TEST_F(GrowthWizards, SubcriticalFinishWithoutAMapKeepsTheRecordsMap)
{
    GrowthParams loaded = CompleteSubcritical();
    loaded.loadStepMap.reset();
    auto wizard = MakeWizard(false, &growth);
    wizard->SetParams(loaded);
    // The wizard holds the quasi-static map by value, so a missing map appears there as zero load
    // steps, whereas the life page has a null pointer.
    EXPECT_EQ(wizard->data.quasiStaticStepMap.NumLoadSteps(), 0);
    EXPECT_EQ(wizard->lifePanel->data.stepMap, nullptr);

    // The opener's record has a map of its own; the page has none to give.
    GrowthParams record = CompleteSubcritical();
    wizard->GetParams(record);
    ASSERT_NE(record.loadStepMap, nullptr);
    GrowthParams withoutMap = CompleteSubcritical();
    withoutMap.loadStepMap.reset();
    wizard->GetParams(withoutMap);
    EXPECT_EQ(withoutMap.loadStepMap, nullptr);
}

// A file that is complete finishes the wizard as soon as it is chosen. An incomplete one fills the
// pages with what it has and leaves the wizard open for the rest.
TEST_F(GrowthWizards, TypePageFiles)
{
    GrowthParams complete = CompleteSubcritical();
    complete.loadStepMap.reset();
    // A model without parts is all a file needs to count as complete.
    growth_records::SetRate(complete, false, false);
    // The two incomplete records each differ from the complete one in a single field, so the row
    // pins down which field kept the wizard open.
    GrowthParams noKink = complete;
    noKink.kinkAngle = 0;
    GrowthParams noTime = complete;
    noTime.femUnits = Word(Units::LEN_M, Units::STR_MPA, Units::TEMP_C, Units::TIME_UNKNOWN);
    GrowthParams quasiStatic;
    quasiStatic.growthType = GrowthParams::QUASI_STATIC;
    // Zero is a valid N here and does not make the file incomplete, unlike a kink angle of 0,
    // which counts as not given.
    quasiStatic.quasiStaticN = 0.0;
    quasiStatic.kinkAngle = 5;

    // The params pointers refer to the records above, which live until the end of the test.
    struct Row {
        const char* name;
        const GrowthParams* params;
        bool ends;
        int growthType;   // the record's on Finish, or the page's choice when it stays
        int kink;         // likewise
    };
    const Row rows[] = {
        {"complete subcritical", &complete, true, GrowthParams::SUBCRITICAL, 1},
        {"no kink angle", &noKink, false, 0, 1},
        {"FEM_UNITS without time", &noTime, false, 0, 1},
        {"quasi-static with N 0", &quasiStatic, true, GrowthParams::QUASI_STATIC, 5},
    };
    int fileNumber = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = "params" + std::to_string(++fileNumber) + ".txt";
        const std::string path = WriteFile(name.c_str(), *row.params);
        auto wizard = MakeWizard(true, &growth);
        GrowthParams record;
        // The opening value 2 appears in no row, so a 1 or 5 afterwards cannot be left over from
        // the opener's record. For the file with kink angle 0 the page falls back to criterion 1.
        record.kinkAngle = 2;
        wizard->SetParams(record);
        GrowthTypePanel* page = TypePage(*wizard);
        GuiTest::AnswerModal([&](FXWindow*) {
            Browse(page, path);
            // Rows that end need no button press, since choosing the file already closes the
            // wizard. The others stay open after the checks and must be cancelled for Execute to
            // return.
            if (!row.ends) {
                EXPECT_FALSE(wizard->data.readFromFile);
                EXPECT_EQ(wizard->data.growthType.value, row.growthType);
                EXPECT_EQ(wizard->data.kinkCriterion.value, row.kink);
                EXPECT_EQ(wizard->lifePanel->data.femUnits.value.word, row.params->femUnits.word);
                EXPECT_NE(wizard->lifePanel->data.schedule, nullptr);
                EXPECT_NE(wizard->lifePanel->data.growthRate, nullptr);
                growth_records::Press(wizard->pages[0]->cancelButton);
            }
        });
        EXPECT_EQ(wizard->Execute(), row.ends);
        // Execute also returns false for the staying rows, so its result alone would not show that
        // the checks inside the answer had run.
        EXPECT_TRUE(GuiTest::ModalAnswered());
        if (!row.ends)
            continue;
        wizard->GetParams(record);
        EXPECT_EQ(record.growthType, row.growthType);
        EXPECT_EQ(record.kinkAngle, row.kink);
        EXPECT_STREQ(record.savedFileName.CStr(), path.c_str());
        // The opening record has no schedule of its own, so one is expected only when the file was
        // subcritical.
        EXPECT_EQ(record.loadSchedule != nullptr, row.growthType == GrowthParams::SUBCRITICAL);
    }
}

// A failed read shows an error box and returns to the type page with its choices unchanged, and a
// second Browse from the same page can still finish the wizard.
TEST_F(GrowthWizards, TypePageReportsAFileThatIsNoSectionAndReadsTheNext)
{
    const std::string bad = GuiTest::HomeDirectory() + "/notes.txt";
    std::ofstream(bad) << "some notes\nnot parameters\n";
    GrowthParams quasiStatic;
    quasiStatic.growthType = GrowthParams::QUASI_STATIC;
    quasiStatic.quasiStaticN = 1.0;
    quasiStatic.kinkAngle = 1;
    const std::string good = WriteFile("good.txt", quasiStatic);

    auto wizard = MakeWizard(true, &growth);
    wizard->SetParams(CompleteSubcritical());
    GrowthTypePanel* page = TypePage(*wizard);
    String caption, text;
    GuiTest::AnswerModal([&](FXWindow*) {
        // Accepting the bad file opens the error box, so its answer is queued from the callback,
        // after the file dialog has taken its own.
        Browse(page, bad, [&] {
            GuiTest::AnswerModal([&](FXWindow* box) {
                caption = String(static_cast<FXTopWindow*>(box)->getTitle().text());
                // The text is the second label of the box.
                int labels = 0;
                // A depth-first walk over the child windows. The type is spelled out as
                // std::function because the lambda calls itself through this variable, and the
                // label counter is shared by all levels of the recursion.
                std::function<void(FXWindow*)> find = [&](FXWindow* window) {
                    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
                        // FXButton derives from FXLabel, so buttons must be excluded or they would
                        // be counted as labels.
                        if (auto* label = dynamic_cast<FXLabel*>(child); label && !dynamic_cast<FXButton*>(child)) {
                            if (++labels == 2)
                                text = String(label->getText().text());
                        }
                        find(child);
                    }
                };
                find(box);
                // Sends the accept command straight to the box, so no button has to be found.
                box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
            });
        });
        EXPECT_FALSE(wizard->data.readFromFile);
        EXPECT_EQ(wizard->data.growthType.value, 0);
        Browse(page, good);
    });
    EXPECT_TRUE(wizard->Execute());
    EXPECT_STREQ(caption.CStr(), "File Format Error");
    EXPECT_STREQ(text.CStr(), ("Format error in file (" + bad + ")").c_str());
    GrowthParams record;
    wizard->GetParams(record);
    EXPECT_EQ(record.growthType, GrowthParams::QUASI_STATIC);
    EXPECT_DOUBLE_EQ(record.quasiStaticN, 1.0);
}

// Planar kinking is forced when there is no open front in the latest step. A front counts as open
// if it is marked not symmetric or carries no mark; missing crack data and data without steps
// count as symmetric.
TEST_F(GrowthWizards, SymmetricFrontsOfferOnlyPlanarKinking)
{
    ZTools::CrackGrowthData noStep;
    ZTools::CrackGrowthData symmetric;
    // The arguments are step, front and mark, as the rows below use them: both fronts of step 0
    // are symmetric here.
    symmetric.SetSymmetry(0, 0, true);
    symmetric.SetSymmetry(0, 1, true);
    ZTools::CrackGrowthData oneOpen;
    oneOpen.SetSymmetry(0, 0, true);
    oneOpen.SetSymmetry(0, 1, false);
    ZTools::CrackGrowthData oneUnmarked;
    oneUnmarked.SetSymmetry(0, 0, true);
    oneUnmarked.EnsureStepFront(0, 1);
    // An older step's open front does not count: only the latest step's fronts do.
    ZTools::CrackGrowthData laterSymmetric;
    laterSymmetric.EnsureStepFront(0, 0);
    laterSymmetric.SetSymmetry(1, 0, true);

    struct Row {
        const char* name;
        ZTools::CrackGrowthData* data;
        bool symmetric;
    };
    const Row rows[] = {
        {"no crack data", nullptr, true},
        {"no crack step", &noStep, true},
        {"all fronts symmetric", &symmetric, true},
        {"one front marked not symmetric", &oneOpen, false},
        {"one front without the mark", &oneUnmarked, false},
        {"the latest step symmetric", &laterSymmetric, true},
    };
    // Starts with criterion 1 and a limit switched on, neither of which symmetric fronts allow, so
    // the wizard has to change both for those rows.
    GrowthParams record = CompleteSubcritical();
    record.kinkAngle = 1;
    record.maxKinkAngleSet = true;
    record.maxKinkAngle = 0.2;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto wizard = MakeWizard(false, row.data);
        wizard->SetParams(record);
        KinkAnglePanel* kink = KinkPage(*wizard);
        EXPECT_EQ(wizard->allSymmetric, row.symmetric);
        // Criterion 5 is the planar one and belongs to button 4. With an open front the record's
        // own criterion 1 stays, and so does its limit.
        EXPECT_EQ(wizard->data.kinkCriterion.value, row.symmetric ? 5 : 1);
        EXPECT_EQ(wizard->data.kinkLimit.value, !row.symmetric);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(kink->criterionButtons[k]->isEnabled() != 0, !row.symmetric) << "criterion " << k + 1;
        EXPECT_TRUE(kink->criterionButtons[4]->isEnabled());
        // No user extension is loaded: the user model is never offered.
        EXPECT_FALSE(kink->criterionButtons[5]->isEnabled());
        EXPECT_EQ(kink->limitCheck->isEnabled() != 0, !row.symmetric);
        EXPECT_EQ(kink->limitField->isEnabled() != 0, !row.symmetric);
    }
}

// Switching anisotropic toughness on blocks Next until all eight cells are filled. The icon on the
// toughness button marks the missing values and goes away once they are accepted.
TEST_F(GrowthWizards, AnisotropicToughnessNeedsItsEightValues)
{
    auto wizard = MakeWizard(false, &growth);
    wizard->SetParams(CompleteSubcritical());
    KinkAnglePanel* kink = KinkPage(*wizard);
    Z3DWizardDBox* page = PageOf(*wizard, kink);
    EXPECT_TRUE(kink->IsComplete());
    EXPECT_FALSE(kink->toughnessButton->isEnabled());

    // The first and seventh values have more than four significant digits, to show the rounding
    // when the dialog is reopened.
    const double values[8] = {123.45, 2, 3, 4, 5, 6, 0.001234567, 8};
    GuiTest::AnswerModal([&](FXWindow*) {
        // Waits for the enabled state first, so that the later disabled state is a real change and
        // not just the state before the first update.
        EXPECT_TRUE(EnabledSoon(page->nextButton, true));
        wizard->data.anisoTough.Set(true);
        EXPECT_NE(kink->toughnessButton->getIcon(), nullptr);
        EXPECT_TRUE(kink->toughnessButton->isEnabled());
        EXPECT_FALSE(kink->IsComplete());
        EXPECT_TRUE(EnabledSoon(page->nextButton, false));

        // Seven cells cannot be accepted; all eight can.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            EXPECT_STREQ(box->getTitle().text(), "Toughness parameters");
            auto* panel = static_cast<AniParams*>(box->Panel());
            // Ten digits are enough to enter every value in full, so any rounding seen later comes
            // from the dialog and not from this test.
            for (int row = 0; row < 7; ++row)
                panel->table->setItemText(row, 0, FXStringVal(values[row], 10));
            EXPECT_FALSE(panel->IsComplete());
            EXPECT_TRUE(EnabledSoon(box->acceptButton, false));
            panel->table->setItemText(7, 0, "8");
            EXPECT_TRUE(EnabledSoon(box->acceptButton, true));
            growth_records::Press(box->acceptButton);
        });
        growth_records::Press(kink->toughnessButton);
        EXPECT_EQ(kink->toughnessButton->getIcon(), nullptr);
        EXPECT_TRUE(kink->IsComplete());
        EXPECT_TRUE(EnabledSoon(page->nextButton, true));

        // Reopened: four significant digits; accepting unchanged keeps the rounding.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            auto* panel = static_cast<AniParams*>(box->Panel());
            // 123.45 becomes 123.5 and 0.001234567 becomes 0.001235. Accepting reads the cells
            // back, so the rounded numbers replace the entered ones.
            EXPECT_STREQ(panel->table->getItemText(0, 0).text(), "123.5");
            EXPECT_STREQ(panel->table->getItemText(6, 0).text(), "0.001235");
            growth_records::Press(box->acceptButton);
        });
        growth_records::Press(kink->toughnessButton);
        growth_records::Press(page->cancelButton);
    });
    EXPECT_FALSE(wizard->Execute());
    // Cancelling discards nothing in the wizard's own data; it is left to the caller not to copy
    // it into a record.
    ASSERT_EQ(wizard->data.anisoValues.Count(), 8);
    EXPECT_DOUBLE_EQ(wizard->data.anisoValues[0], 123.5);
    EXPECT_DOUBLE_EQ(wizard->data.anisoValues[7], 8.0);

    // A record with fewer than eight values shows them and leaves the other rows empty.
    Z3DDialogBox box(window, "Toughness parameters");
    // The panel is created with new and handed to its parent container, which deletes its children
    // as FOX windows do.
    auto* panel = new AniParams(box.container, &box);
    panel->SetValues(ZTools::List<double>{1.5, 2.5});
    EXPECT_STREQ(panel->table->getItemText(1, 0).text(), "2.5");
    EXPECT_TRUE(panel->table->getItemText(2, 0).empty());
    EXPECT_FALSE(panel->IsComplete());
    // More than eight: the first eight are shown, nothing past the table is read.
    panel->SetValues(ZTools::List<double>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    EXPECT_STREQ(panel->table->getItemText(7, 0).text(), "8");
    EXPECT_EQ(panel->GetValues().Count(), 8);
    EXPECT_TRUE(panel->IsComplete());
    GrowthParams written = CompleteSubcritical();
    // The wizard was cancelled above, yet GetParams still writes its data, which shows that it
    // works from the current values and not from how Execute ended.
    wizard->GetParams(written);
    EXPECT_TRUE(written.anisoToughSet);
    EXPECT_EQ(written.anisoTough.Count(), 8);
}

// Other growth types must not strip the record of its subcritical schedule and rate, so switching
// back later loses nothing. The user choice finishes on the type page, while quasi-static passes
// through the kink page to its own last page.
TEST_F(GrowthWizards, QuasiStaticAndUserGrowthKeepTheSubcriticalItems)
{
    struct Row {
        const char* name;
        int choice;
        bool throughKinkPage;
        int growthType;
    };
    const Row rows[] = {
        {"user defined ends on the type page", 2, false, GrowthParams::USER_POINTS},
        {"quasi-static goes through the kink page", 1, true, GrowthParams::QUASI_STATIC},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GrowthParams record = CompleteSubcritical();
        record.quasiStaticN = 1.25;
        // The quasi-static page finishes only with a load step.
        record.quasiStaticLoads.items.Append(
            ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        const ZTools::FatigueLoadScheduleBase* schedule = record.loadSchedule.get();
        const ZTools::CrackGrowthRate* rate = record.CurrentGrowthRate();
        auto wizard = MakeWizard(true, &growth);
        wizard->SetParams(record);
        GuiTest::AnswerModal([&](FXWindow*) {
            // The user choice is offered only with an extension hook; the
            // page's successor follows the value all the same.
            wizard->data.growthType.Set(row.choice);
            // Set from the type page so that it also applies to the user row, which never shows
            // the kink page but still writes the criterion.
            wizard->data.kinkCriterion.Set(3);
            if (row.throughKinkPage) {
                // Each Next press opens the following page before it returns, so the answers are
                // nested and each is queued before the press that needs it.
                GuiTest::AnswerModal([&](FXWindow* kink) {
                    EXPECT_EQ(kink, PageOf(*wizard, KinkPage(*wizard)));
                    GuiTest::AnswerModal([&](FXWindow* last) {
                        Z3DWizardDBox* page = PageOf(*wizard, wizard->quasiStaticPanel);
                        EXPECT_EQ(last, page);
                        EXPECT_STREQ(page->getTitle().text(), "Quasi-static growth parameters");
                        growth_records::Press(page->nextButton);
                    });
                    growth_records::Press(static_cast<Z3DWizardDBox*>(kink)->nextButton);
                });
            }
            growth_records::Press(wizard->pages[0]->nextButton);
        });
        ASSERT_TRUE(wizard->Execute());
        // Writes into the same record that was loaded, so the pointer comparisons below show that
        // the schedule and rate were left in place and not replaced.
        wizard->GetParams(record);
        EXPECT_EQ(record.growthType, row.growthType);
        EXPECT_EQ(record.kinkAngle, 3);
        EXPECT_EQ(record.loadSchedule.get(), schedule);
        EXPECT_EQ(record.CurrentGrowthRate(), rate);
        EXPECT_DOUBLE_EQ(record.quasiStaticN, 1.25);
    }
}
