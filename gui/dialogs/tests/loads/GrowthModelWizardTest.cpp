/*
 * Walks the growth model wizard through its pages and checks the model it leaves in wizard->data.
 * Some tests run it with Execute and steer it by nested modal answers, each queued before the
 * press on Next that brings up the following page. Others call OnEnter, OnNext and SuccessorIndex
 * on the panels directly, with no wizard page open. The choices in the shared data decide the
 * successor page and the equation, and cyclesModel and timeModel stay null until a page makes
 * them. The fixture installs the growth models and then builds a new wizard for each test.
 */
#include "gui/dialogs/loads/GrowthModelWizard.h"

#include "growth/rates/GrowthCatalogue.h"
#include "growth/rates/NasgroEntryData.h"
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/NasgroPropsWizard.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/dialogs/tests/loads/LoadsTestSupport.h"
#include "gui/dialogs/tests/materials/MatPlotsTestSupport.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/UserAPI.h"

#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZTools::GrowthModelData;
using ZTools::List;

namespace growth_model_wizard_test {

// Compared with the equation's Kind(), and also used as values of rateType and timeType. The two
// numberings differ for the time dependent user model, which is choice 13 but kind 14.
constexpr int kParis = 0, kNasgro3 = 5, kPowerLaw = 7, kTerachi = 8, kTable = 9, kComet = 12, kTimeUser = 14;

// A page is recognised by its panel being the first child of the page's container. The callers use
// the result unchecked, so the panel must belong to one of the wizard's pages.
Z3DWizardDBox* PageOf(GrowthModelWizard& wizard, FXWindow* panel)
{
    for (Z3DWizardDBox* page : wizard.pages)
        if (page->container->getFirst() == panel)
            return page;
    return nullptr;
}

void Next(GrowthModelWizard& wizard, FXWindow* panel)
{
    // The press can open the next page as a modal window before it returns, so the answer for that
    // page must already be queued.
    growth_records::Press(PageOf(wizard, panel)->nextButton);
}

// Whether the page's Next button is enabled once the page updated it.
bool NextEnabled(GrowthModelWizard& wizard, FXWindow* panel)
{
    Z3DWizardDBox* page = PageOf(wizard, panel);
    // FOX normally sends SEL_UPDATE when the program is idle. Sending it by hand brings the button
    // in line with the data as it is now, so a value can be set and checked in the next statement.
    page->handle(page->nextButton, FXSEL(SEL_UPDATE, Z3DWizardDBox::ID_NEXT), nullptr);
    return page->nextButton->isEnabled() != 0;
}

class GrowthModelWizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        ZTools::InstallGrowthModels();
        Show();
        wizard = std::make_unique<GrowthModelWizard>(window, ZTools::String("Crack growth rate model"));
    }
    void TearDown() override
    {
        // The wizard was built on the fixture's window, so it is released before the base class
        // tears down.
        wizard.reset();
        GuiFixture::TearDown();
    }
    // The title of the page shown, then Next on it.
    void Expect(FXWindow* panel, std::vector<std::string>& shown, FXWindow* modal)
    {
        // Notes the title and checks that this window is the page of the given panel. Pressing
        // Next is left to the caller, which first has to queue the next answer.
        shown.push_back(static_cast<FXTopWindow*>(modal)->getTitle().text());
        EXPECT_EQ(modal, PageOf(*wizard, panel));
    }
    // Runs the wizard to a cyclic model: `choose` on the select page, the
    // temperature page as it is, `edit` on the editor, whose page then goes
    // on when complete (an incomplete page would keep the wizard open) and
    // is cancelled otherwise. The wizard's result.
    bool RunCyclesEditor(const std::function<void(FXWindow* select)>& choose,
                         const std::function<void(FXWindow* editor, GrowthModelWizPanel* page)>& edit)
    {
        // The nesting follows the page order: types, select, temperature, editor. Each handler
        // queues the answer for the next page and then presses Next on its own, because that press
        // does not come back until the later pages are done.
        GuiTest::AnswerModal([&](FXWindow*) {
            // makeTime stays unset, so the cyclic editor is the last page and its Next button ends
            // the wizard.
            wizard->data.makeCycles.Set(true);
            GuiTest::AnswerModal([&](FXWindow* select) {
                choose(select);
                GuiTest::AnswerModal([&](FXWindow*) {
                    GuiTest::AnswerModal([&](FXWindow* editor) {
                        GrowthModelWizPanel* page = wizard->cyclesPanel;
                        edit(editor, page);
                        growth_records::Press(NextEnabled(*wizard, page) ? PageOf(*wizard, page)->nextButton
                                                                         : PageOf(*wizard, page)->cancelButton);
                    });
                    Next(*wizard, wizard->cyclesTempPanel);
                });
                Next(*wizard, wizard->selectPanel);
            });
            Next(*wizard, wizard->typesPanel);
        });
        // The queued answers run inside this call, so the references they hold to choose and edit
        // are still valid.
        return wizard->Execute();
    }
    std::unique_ptr<GrowthModelWizard> wizard;
};

} // namespace growth_model_wizard_test

using namespace growth_model_wizard_test;

TEST_F(GrowthModelWizards, NeitherModelKeepsNextDisabledAndTimeOnlyGoesStraightToTheTimePage)
{
    std::vector<std::string> titles;
    GuiTest::AnswerModal([&](FXWindow* select) {
        Expect(wizard->typesPanel, titles, select);
        // Neither model type is ticked yet. Ticking one is enough, as the second check shows.
        EXPECT_FALSE(NextEnabled(*wizard, wizard->typesPanel));
        wizard->data.makeTime.Set(true);
        EXPECT_TRUE(NextEnabled(*wizard, wizard->typesPanel));
        GuiTest::AnswerModal([&](FXWindow* time) {
            Expect(wizard->timePanel, titles, time);
            EXPECT_EQ(wizard->data.timeType.value, kPowerLaw);
            GuiTest::AnswerModal([&](FXWindow* temp) {
                Expect(wizard->timeTempPanel, titles, temp);
                GuiTest::AnswerModal([&](FXWindow* editor) {
                    Expect(wizard->timeEditPanel, titles, editor);
                    EXPECT_STREQ(PageOf(*wizard, wizard->timeEditPanel)->nextButton->getText().text(), "Finish");
                    ASSERT_NE(wizard->timeEditPanel->model, nullptr);
                    EXPECT_EQ(wizard->timeEditPanel->model->rateType, GrowthModelData::TIME);
                    // Cancelling on the last page makes Execute return false, even though the page
                    // before it has already made a time model.
                    growth_records::Press(PageOf(*wizard, wizard->timeEditPanel)->cancelButton);
                });
                Next(*wizard, wizard->timeTempPanel);
            });
            Next(*wizard, wizard->timePanel);
        });
        Next(*wizard, wizard->typesPanel);
    });
    EXPECT_FALSE(wizard->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The second and third page share a title, so this list alone could not tell them apart;
    // Expect also compares the windows.
    EXPECT_EQ(titles, (std::vector<std::string>{"Growth model types", "Time dependent model", "Time dependent model",
                                                "Time dependent growth model"}));
    EXPECT_EQ(wizard->data.cyclesModel, nullptr);
}

TEST_F(GrowthModelWizards, AParisWalkerModelMadeOnTheTemperaturePageIsEditedAndHandedBack)
{
    const bool finished = RunCyclesEditor(
        [&](FXWindow* cycles) {
            EXPECT_EQ(cycles, PageOf(*wizard, wizard->selectPanel));
            EXPECT_EQ(wizard->data.rateType.value, kParis);
            EXPECT_EQ(wizard->data.ratioType.value, 0);
            // The rate type is left at Paris and just the ratio type changes, which must come out
            // as RatioCode 1 in the editor and in the finished model.
            wizard->data.ratioType.Set(1);
        },
        [&](FXWindow* editor, GrowthModelWizPanel* page) {
            EXPECT_EQ(editor, PageOf(*wizard, wizard->cyclesPanel));
            // The model was made on leaving the temperature page.
            EXPECT_NE(wizard->data.cyclesModel, nullptr);
            // A return from here still lets RunCyclesEditor press a button, so the wizard closes
            // and the test can report the failure.
            if (!page->model) {
                ADD_FAILURE() << "no model in the editor";
                return;
            }
            EXPECT_EQ(page->model->RatioCode(), 1);
            // Without units nothing can be finished.
            EXPECT_FALSE(NextEnabled(*wizard, page));
            page->units.Set(mat_plots_test_support::MetresMpaCelsius());
            // The Paris values, then the Walker exponents in the same row.
            const char* rate[] = {"2e-11", "3", "2", "60"};
            // Columns 0 to 3 take the four texts and any further column takes 0.5, so the loop
            // does not depend on how many ratio columns share the row.
            for (int j = 0; j < page->rateTable->getNumColumns(); ++j)
                page->rateTable->setItemText(0, j, j < 4 ? rate[j] : "0.5");
            for (int j = 0; j < page->ratioTable->getNumColumns(); ++j)
                page->ratioTable->setItemText(0, j, "0.5");
            page->modelLabel.Set(ZTools::String("wizard steel"));
            EXPECT_TRUE(NextEnabled(*wizard, page)) << page->rateTable->getNumColumns() << " rate columns, "
                                                    << page->ratioTable->getNumColumns() << " ratio columns";
        });
    ASSERT_TRUE(finished);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    const GrowthModelData* model = wizard->data.cyclesModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->rateType, GrowthModelData::CYCLES);
    ASSERT_NE(model->equation, nullptr);
    EXPECT_EQ(model->equation->Kind(), kParis);
    EXPECT_EQ(model->RatioCode(), 1);
    EXPECT_EQ(model->temperatureCode, GrowthModelData::TEMP_NONE);
    EXPECT_STREQ(model->title.CStr(), "wizard steel");
    EXPECT_EQ(model->units.word, mat_plots_test_support::MetresMpaCelsius().word);
    ASSERT_EQ(model->temperatureSets.Count(), 1);
    // The parameters follow the columns of the rate row: index 0 holds the 2e-11 typed first and
    // index 3 the 60. More values may come after them, hence a lower bound on the count.
    ASSERT_GE(model->temperatureSets[0].rSets[0].params.Count(), 4);
    EXPECT_DOUBLE_EQ(model->temperatureSets[0].rSets[0].params[0], 2e-11);
    EXPECT_DOUBLE_EQ(model->temperatureSets[0].rSets[0].params[3], 60.0);
    EXPECT_EQ(wizard->data.timeModel, nullptr);
}

TEST_F(GrowthModelWizards, TimeModelsOfFixedTemperatureHandlingSkipTheTemperaturePage)
{
    wizard->data.makeTime.Set(true);
    const struct {
        int choice;
        int successor;   // 0 "ttemp", 1 "tpanel", 2 end
        // The kind of the model that OnNext must make, or -1 where it must make none because the
        // temperature page comes first. The last column is not looked at for a -1 case.
        int equation;
        int temperatureCode;
    } cases[] = {{kPowerLaw, 0, -1, 0}, {kTable, 0, -1, 0}, {kTerachi, 1, kTerachi, 0}, {kComet, 1, kComet, 1},
                 {13, 2, kTimeUser, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Cleared for each case, so that a model left by the case before can neither pass the
        // check for a new model nor fail the check for none.
        wizard->data.timeModel.reset();
        wizard->data.timeType.Set(c.choice);
        EXPECT_EQ(wizard->timePanel->SuccessorIndex(), c.successor);
        // Called directly on the panel, so the loop can go through all the choices without opening
        // a window.
        wizard->timePanel->OnNext();
        if (c.equation < 0) {
            EXPECT_EQ(wizard->data.timeModel, nullptr);
            continue;
        }
        ASSERT_NE(wizard->data.timeModel, nullptr);
        EXPECT_EQ(wizard->data.timeModel->equation->Kind(), c.equation);
        EXPECT_EQ(wizard->data.timeModel->temperatureCode, c.temperatureCode);
    }
}

TEST_F(GrowthModelWizards, FormsChooseTheCyclicEquationAndTheUserModelsNeedTheirHooks)
{
    const ZTools::UserAPI& api = ZTools::UserAPI::Instance();
    const bool cyclesHook = api.IsLoaded() && (api.DefinedHooks() & ZTools::UserAPI::ON_CYCLES_GROWTH_RATE);
    const bool timeHook = api.IsLoaded() && (api.DefinedHooks() & ZTools::UserAPI::ON_TIME_GROWTH_RATE);
    // The checks on disabled buttons below hold just when no user file supplies the hooks, so the
    // test stops here if one does.
    ASSERT_FALSE(cyclesHook || timeHook) << "a user file is loaded in the test program";
    EXPECT_FALSE(wizard->selectPanel->userButton->isEnabled());
    EXPECT_FALSE(wizard->timePanel->userButton->isEnabled());
    EXPECT_EQ(wizard->selectPanel->crystalButton, nullptr);

    // Each form, through the select and the temperature pages.
    const struct {
        int form;
        int equation;
    } forms[] = {{1, 6}, {2, kNasgro3}, {3, 11}};
    for (const auto& f : forms) {
        SCOPED_TRACE(f.form);
        wizard->data.cyclesForm.Set(f.form);
        EXPECT_TRUE(wizard->selectPanel->IsComplete());
        // The order matters: the select page is left with the form chosen, then the temperature
        // page makes the model from that choice and from tempModel.
        wizard->selectPanel->OnNext();
        wizard->data.tempModel.Set(1);
        wizard->cyclesTempPanel->OnNext();
        // The model of the previous form is not cleared, but each form expects another kind, so a
        // leftover model would fail the next check.
        ASSERT_NE(wizard->data.cyclesModel, nullptr);
        EXPECT_EQ(wizard->data.cyclesModel->equation->Kind(), f.equation);
        EXPECT_EQ(wizard->data.cyclesModel->temperatureCode, 1);
    }
    // The paired radios show Paris again after another form.
    wizard->data.cyclesForm.Set(0);
    EXPECT_EQ(wizard->data.rateType.value, kParis);
    wizard->data.rateType.Set(kTable);
    // Form 2 is set and taken back so that the return to form 0 has something to restore: the rate
    // type last chosen there, kTable, and not the Paris default.
    wizard->data.cyclesForm.Set(2);
    wizard->data.cyclesForm.Set(0);
    EXPECT_EQ(wizard->data.rateType.value, kTable);

    // A library material must be chosen before the XML route goes on.
    wizard->data.cyclesForm.Set(1);
    wizard->selectPanel->nasgroSource.Set(1);
    EXPECT_FALSE(wizard->selectPanel->IsComplete());

    // The user defined model ends the wizard on the select page.
    wizard->data.cyclesForm.Set(5);
    EXPECT_EQ(wizard->selectPanel->SuccessorIndex(), 1);
    // No temperature page runs for this form, so leaving the select page has to make the model
    // itself.
    wizard->selectPanel->OnNext();
    ASSERT_NE(wizard->data.cyclesModel, nullptr);
    EXPECT_EQ(wizard->data.cyclesModel->equation->Kind(), 13);
}

namespace growth_model_wizard_test {

// A library of two materials: A1 with three temperature sets, B2 with one.
const char* kLibrary = R"(<?xml version="1.0" encoding="UTF-8"?>
<matfile version='2'>
  <record>
    <MatIDbase>A1</MatIDbase>
    <Description0>plate</Description0><Description1>L-T</Description1>
    <Description2>lab air</Description2><Description3>3 sets</Description3>
    <Units>ksi, in, ksi*sqrt(in), deg F</Units>
    <Temp_set><Temp>70</Temp><MatIDfull>A1 full</MatIDfull><K1c>35</K1c><C>1e-8</C><n>3</n>
      <Description4>fourth</Description4><DetailedDescription>aged</DetailedDescription></Temp_set>
    <Temp_set><Temp>300</Temp><K1c>30</K1c><C>2e-8</C><n>3.1</n></Temp_set>
    <Temp_set><Temp>600</Temp><K1c>25</K1c><C>4e-8</C><n>3.2</n></Temp_set>
  </record>
  <record>
    <MatIDbase>B2</MatIDbase>
    <Units>ksi, in, ksi*sqrt(in), F</Units>
    <Temp_set><Temp>-40</Temp><MatIDfull>B2 full</MatIDfull><C>5e-9</C><n>2.5</n></Temp_set>
  </record>
</matfile>
)";

// Appends the label texts of all descendants, a parent before its children. The window passed in
// is not examined itself.
void CollectLabels(FXWindow* window, std::vector<std::string>& texts)
{
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* label = dynamic_cast<FXLabel*>(child))
            texts.push_back(label->getText().text());
        CollectLabels(child, texts);
    }
}

std::vector<double> Values(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

std::string WriteFile(const char* name, const char* text)
{
    const std::string path = GuiTest::HomeDirectory() + "/" + name;
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the path is handed back. A file of the same name is overwritten.
    std::ofstream(path) << text;
    return path;
}

// The items of the "Select a material" list, then the item chosen and OK.
void AnswerMaterialList(std::vector<std::string>& items, int choice)
{
    // The list is held by reference and filled when the dialog opens, so it must still exist when
    // the Select button is pressed.
    GuiTest::AnswerModal([&items, choice](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        EXPECT_STREQ(box->getTitle().text(), "Select a material");
        FXList* list = loads_test::FindChild<FXList>(box);
        if (!list) {
            ADD_FAILURE() << "no list";
            // Closes the dialog in the failure case too; otherwise the modal loop would go on
            // waiting.
            growth_records::Press(box->cancelButton);
            return;
        }
        for (int i = 0; i < list->getNumItems(); ++i)
            items.push_back(list->getItemText(i).text());
        list->setCurrentItem(choice);
        growth_records::Press(box->acceptButton);
    });
}

} // namespace growth_model_wizard_test

TEST_F(GrowthModelWizards, ALibraryMaterialBecomesANasgro4ModelOfItsTemperatureSets)
{
    GrowthModelSelectPanel* page = wizard->selectPanel;
    // The wizard is not executed in this test, so its page is created by hand before its buttons
    // are pressed.
    PageOf(*wizard, page)->create();
    // No setting and nothing browsed: Select has nothing to read.
    EXPECT_FALSE(page->libraryKnown.value);
    wizard->data.cyclesForm.Set(1);
    page->nasgroSource.Set(1);
    EXPECT_FALSE(page->IsComplete());

    page->libraryPath.Set(ZTools::String(WriteFile("library.xml", kLibrary).c_str()));
    std::vector<std::string> items;
    AnswerMaterialList(items, 0);
    growth_records::Press(page->selectButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // An item is the full name, a comma and the detailed description. A1 takes both from its first
    // temperature set, the one that has them; B2 has no detailed description, so its item ends
    // after the comma and blank.
    EXPECT_EQ(items, (std::vector<std::string>{"A1 full, aged", "B2 full, "}));
    EXPECT_TRUE(page->IsComplete());
    EXPECT_TRUE(wizard->data.useXmlMaterial);
    EXPECT_EQ(wizard->data.rateType.value, 6);
    // Description1 to Description4 and the detailed description are joined with semicolons. The
    // "plate" of Description0 is not among them.
    EXPECT_STREQ(wizard->data.materialText.value.CStr(), "L-T; lab air; 3 sets; fourth; aged");

    // Three sets: temperature dependent whatever the radio shows.
    page->OnNext();
    wizard->data.tempModel.Set(0);
    wizard->cyclesTempPanel->OnEnter();
    EXPECT_EQ(wizard->data.tempModel.value, 1);
    // OnEnter has just corrected the choice to 1. Putting it back to 0 shows that the temperature
    // code below comes from the number of sets and not from the radio.
    wizard->data.tempModel.Set(0);
    wizard->cyclesTempPanel->OnNext();
    const GrowthModelData* model = wizard->data.cyclesModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->equation->Kind(), 6);
    EXPECT_EQ(model->temperatureCode, 1);
    ASSERT_EQ(model->temperatureSets.Count(), 3);
    const double temperatures[] = {70, 300, 600};
    const double cs[] = {1e-8, 2e-8, 4e-8};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_DOUBLE_EQ(model->temperatureSets[i].temperature, temperatures[i]);
        // This compares the model with the sets that were read, and the next check compares those
        // with the numbers in the file. Without the second one, a value misread in both places
        // would go unnoticed.
        EXPECT_EQ(Values(model->temperatureSets[i].rSets[0].params), Values(wizard->data.xmlTempSets[i].second.ToParamList()));
        EXPECT_DOUBLE_EQ(wizard->data.xmlTempSets[i].second.C, cs[i]);
    }
    EXPECT_STREQ(model->title.CStr(), "A1 full");
    EXPECT_EQ(GuiTest::Texts(model->description), (std::vector<std::string>{"L-T; lab air; 3 sets; fourth; aged"}));
    EXPECT_EQ(model->units.Get(ZTools::Units::LengthField), ZTools::Units::LEN_INCH);
    EXPECT_EQ(model->units.Get(ZTools::Units::StressField), ZTools::Units::STR_KSI);
    // The library's units text names ksi and in but no time unit; the model comes out with
    // seconds.
    EXPECT_EQ(model->units.Get(ZTools::Units::TimeField), ZTools::Units::TIME_SEC);
    // The equation carries units of its own, which must agree with those of the model.
    EXPECT_EQ(model->equation->units.word, model->units.word);

    // One set, from the list read before: temperature independent.
    items.clear();
    AnswerMaterialList(items, 1);
    growth_records::Press(page->selectButton);
    EXPECT_EQ(items.size(), 2u);
    page->OnNext();
    // The reverse of the case above: the radio says temperature dependent, but a single set must
    // still give code 0.
    wizard->data.tempModel.Set(1);
    wizard->cyclesTempPanel->OnNext();
    // Fetched again because the temperature page has made a new model, and the pointer taken
    // before may no longer be valid.
    model = wizard->data.cyclesModel.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->temperatureCode, 0);
    ASSERT_EQ(model->temperatureSets.Count(), 1);
    EXPECT_EQ(Values(model->temperatureSets[0].rSets[0].params), Values(wizard->data.xmlTempSets[0].second.ToParamList()));
    EXPECT_STREQ(model->title.CStr(), "B2 full");
}

TEST_F(GrowthModelWizards, ABrokenLibraryShowsTheLineAndKeepsTheMaterialsReadBefore)
{
    GrowthModelSelectPanel* page = wizard->selectPanel;
    PageOf(*wizard, page)->create();
    page->libraryPath.Set(ZTools::String(WriteFile("library.xml", kLibrary).c_str()));
    std::vector<std::string> items;
    AnswerMaterialList(items, 0);
    growth_records::Press(page->selectButton);
    // A library has to be read successfully first, or there would be no materials for the failed
    // read to keep.
    ASSERT_EQ(page->materials.Count(), 2);

    // The attribute value in <C x=1> has no quotes, which XML does not allow. It stands on the
    // fourth line of the file, and that is the text the message must quote.
    const std::string broken = WriteFile("broken.xml", "<?xml version=\"1.0\"?>\n<matfile>\n<record><Temp_set>\n"
                                                       "<Temp>1</Temp><C x=1>1e-8</C> more\n</matfile>\n");
    std::string caption;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        browser->fileName.Set(ZTools::String("broken.xml"));
        browser->path.Set(ZTools::String(broken.c_str()));
        // The error box can come up as soon as the browser is accepted, so its answer is queued
        // before that press.
        GuiTest::AnswerModal([&](FXWindow* error) {
            caption = static_cast<FXTopWindow*>(error)->getTitle().text();
            CollectLabels(error, texts);
            error->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        growth_records::Press(box->acceptButton);
    });
    growth_records::Press(page->browseButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "XML read error");
    std::string text;
    // rfind with position 0 tests for a prefix, which picks the message out of all the labels in
    // the error box.
    for (const std::string& t : texts)
        if (t.rfind("Error reading XML file on line\n\n\"", 0) == 0)
            text = t;
    EXPECT_NE(text.find("<C x="), std::string::npos) << text;
    EXPECT_EQ(page->materials.Count(), 2);
    // The path of the failed file is not taken over, so path and materials still belong together.
    EXPECT_STRNE(page->libraryPath.value.CStr(), broken.c_str());

    // The materials read before can still be chosen.
    items.clear();
    AnswerMaterialList(items, 1);
    growth_records::Press(page->selectButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(items, (std::vector<std::string>{"A1 full, aged", "B2 full, "}));
    EXPECT_STREQ(wizard->data.materialName.value.CStr(), "B2 full");
}

TEST_F(GrowthModelWizards, TheNasgro3EditorTakesItsMaterialFromTheDatabase)
{
    // Set inside the queued answer and checked at the end, to prove that the click really opened
    // the database wizard.
    bool databaseOpened = false;
    // The database walk: metric units, then the first entry of every list.
    auto chooseFirstCondition = [&databaseOpened](FXWindow* modal) {
        auto* database = dynamic_cast<NasgroPropsWizard*>(modal);
        ASSERT_NE(database, nullptr);
        databaseOpened = true;
        auto next = [database] {
            database->handle(database->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
        };
        // The editor's new model has no units yet, so they are asked first.
        ASSERT_NE(database->unitsPage, nullptr);
        EXPECT_EQ(database->CurrentPage(), database->unitsPage->pageIndex);
        database->unitsChoice.Set(0);
        next();
        // The pages are walked in wizard order, and each is compared with CurrentPage before its
        // choice is made, so a skipped or additional page shows up where it happens.
        for (NasgroSelectPanel* select : database->selectPages) {
            EXPECT_EQ(database->CurrentPage(), select->pageIndex);
            select->selection.Set(0);
            next();
        }
        EXPECT_EQ(database->CurrentPage(), database->propertiesPage->pageIndex);
        database->handle(database->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
    const bool finished = RunCyclesEditor([&](FXWindow*) { wizard->data.cyclesForm.Set(2); },
                                          [&](FXWindow* editor, GrowthModelWizPanel* page) {
        EXPECT_EQ(editor, PageOf(*wizard, page));
        EXPECT_TRUE(page->nasgro3Entry->shown());
        EXPECT_FALSE(NextEnabled(*wizard, page)) << "a new NASGRO 3 record is incomplete";
        auto* button = nasgro_test::FindLabelled<FXButton>(page->nasgro3Entry, "Material properties database");
        // Returning leaves the record incomplete, so RunCyclesEditor cancels the wizard and the
        // test fails on its result instead of hanging.
        if (!button || !button->isEnabled()) {
            ADD_FAILURE() << "the editor's NASGRO 3 entry has no usable database button";
            return;
        }
        GuiTest::AnswerModal(chooseFirstCondition);
        GuiTest::Click(button, 3, 3);
        GuiTest::Settle();
        // The chosen condition fills the entry, the units and the description.
        EXPECT_STREQ(page->nasgro3Data->Label.value.CStr(), "A1AC50AB1");
        // The same 551.6 is followed all the way: in the record, in the text of the entry's first
        // field, and at the end as parameter 0 of the finished model.
        EXPECT_DOUBLE_EQ(page->nasgro3Data->UTS.value, 551.6);
        EXPECT_EQ(nasgro_test::Text(page->nasgro3Entry->fields[0]), "551.6");
        EXPECT_EQ(page->units.value.Length(), ZTools::Units::LEN_MM);
        EXPECT_EQ(page->units.value.Stress(), ZTools::Units::STR_MPA);
        EXPECT_EQ(page->units.value.Time(), ZTools::Units::TIME_SEC);
        EXPECT_NE(std::string(page->descriptionText->getText().text()).find("A536 Grd 80-55-06"), std::string::npos);
        EXPECT_TRUE(NextEnabled(*wizard, page));
    });
    ASSERT_TRUE(finished);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(databaseOpened);
    // The database values must also survive the Finish press, so units, kind and parameters are
    // checked again on the model the wizard hands back.
    const GrowthModelData* model = wizard->data.cyclesModel.get();
    ASSERT_NE(model, nullptr);
    ASSERT_NE(model->equation, nullptr);
    EXPECT_EQ(model->equation->Kind(), kNasgro3);
    EXPECT_EQ(model->units.Length(), ZTools::Units::LEN_MM);
    ASSERT_EQ(model->temperatureSets.Count(), 1);
    ASSERT_GE(model->temperatureSets[0].rSets[0].params.Count(), 17);
    EXPECT_DOUBLE_EQ(model->temperatureSets[0].rSets[0].params[0], 551.6);
}
