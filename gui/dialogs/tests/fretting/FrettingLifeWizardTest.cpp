#include "gui/dialogs/fretting/FrettingLifeWizard.h"

#include "growth/fretting/FrettingLifeData.h"
#include "gui/dialogs/fretting/FrettingLifeText.h"
#include "gui/dialogs/materials/ScatterFuncDialog.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace fretting_life_test {

struct FormulaCase {
    int family;
    int model;
    List<double> coefficients;
    const char* text;
};

TEST(FrettingLifeFormula, EveryFitWithItsCoefficients)
{
    const FormulaCase cases[] = {
        {1, 2, {1000, -0.5, 3, 0.25}, "y=1000 (x^   -0.500000) +3 (x^    0.250000)"},
        {1, 0, {2.5, -0.125}, "y=2.5 (x^   -0.125000)"},
        {1, 1, {2.5, -0.125, 7}, "y=2.5 (x^   -0.125000) +7"},
        {1, 3, {2, 1e-9, 3}, "y=2 (e^1.000000e-09 * x) +3"},
        {0, 0, {1.5, 2}, "y=1.5 +2 * x"},
        {0, 1, {1, 2, 3}, "y=1 +2 * x + 3 * x^2"},
        {0, 2, {1, 2, 3, 4}, "y=1 +2 * x +3 * x^2 +4 * x^3"},
        // A list of another fit's length gives nothing rather than reading past it.
        {1, 2, {1, 2, 3}, ""},
        {0, 0, {1, 2, 3}, ""},
        {2, 0, {1, 2}, ""},
    };
    for (const FormulaCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.model));
        EXPECT_STREQ(LifeFitFormula(c.family, c.model, c.coefficients).CStr(), c.text);
    }
}

class LifeWizard : public GuiTest::GuiFixture {
protected:
    void WriteFile(const std::string& name, const std::string& text)
    {
        std::ofstream(GuiTest::HomeDirectory() + "/" + name) << text;
    }
    std::string Path(const std::string& name) const { return GuiTest::HomeDirectory() + "/" + name; }
    /// Opens the wizard over the life data and runs the steps inside it
    /// (answers to boxes the opening shows are scheduled by the caller).
    /// A message box the opening shows is answered with OK into `box`.
    void Run(const std::function<void()>& steps, growth_testing::Message* box = nullptr)
    {
        wizard = new FrettingReadDataWizard(window, "Fretting read data", &life);
        auto answerWizard = [&] {
            GuiTest::AnswerModal([&](FXWindow*) {
                steps();
                wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            });
        };
        if (box)
            GuiTest::AnswerModal([&](FXWindow* modal) {
                box->caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
                box->text = growth_testing::MessageText(modal);
                answerWizard();
                modal->handle(modal, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
            });
        else
            answerWizard();
        wizard->execute(PLACEMENT_CURSOR);
        delete wizard;
        wizard = nullptr;
    }
    std::string Formula() const { return wizard->page->formulaField->getText().text(); }

    ZTools::FrettingLifeData life;
    FrettingReadDataWizard* wizard = nullptr;
};

// Points on y = 900 x^-0.3 + 40 x^-0.05, the parameter column first.
std::string PowerLawFile()
{
    std::string text = "stress cycles\n";
    for (double n : {1e3, 3e3, 1e4, 3e4, 1e5, 3e5, 1e6, 3e6}) {
        const double y = 900 * std::pow(n, -0.3) + 40 * std::pow(n, -0.05);
        text += std::to_string(y) + " " + std::to_string(n) + "\n";
    }
    return text;
}

TEST_F(LifeWizard, AFileWithCyclesFillsTheTableAndShowsTheFit)
{
    WriteFile("life.txt", PowerLawFile());
    life.fileName = String(Path("life.txt").c_str());
    Show();
    Run([&] {
        FrettingDisplayDataPanel* page = wizard->page;
        EXPECT_EQ(page->scatter.Count(), 8);
        EXPECT_EQ(page->table->getNumRows(), 9);
        EXPECT_EQ(std::string(page->table->getItemText(0, 0).text()), "1000");
        EXPECT_TRUE(page->plotEditButton->isEnabled());
        EXPECT_TRUE(page->IsComplete());
        EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_type"), 1);
        EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_id"), 2);
        EXPECT_STREQ(wizard->GetString("fretting_data_file").CStr(), Path("life.txt").c_str());
        EXPECT_STREQ(page->cyclesLabel.CStr(), "cycles");
        EXPECT_STREQ(page->parameterLabel.CStr(), "stress");
        ASSERT_EQ(life.coefficients.Count(), 4);
        const std::string formula = Formula();
        EXPECT_EQ(formula, LifeFitFormula(1, 2, life.coefficients).CStr());
        // b and d right-aligned in 12 with six decimals.
        const size_t b = formula.find(" (x^");
        ASSERT_NE(b, std::string::npos);
        EXPECT_EQ(formula[b + 4 + 12], ')');
        EXPECT_EQ(formula.substr(b + 4 + 12 - 7, 1), ".");
    });
}

TEST_F(LifeWizard, AFitThatFailsWarnsAndClearsTheFormula)
{
    WriteFile("one.txt", "cycles stress\n1000 200\n");
    life.fileName = String(Path("one.txt").c_str());
    growth_testing::Message seen;
    Show();
    Run(
        [&] {
            EXPECT_EQ(wizard->page->scatter.Count(), 1);
            EXPECT_EQ(Formula(), "");
            EXPECT_TRUE(wizard->page->plotEditButton->isEnabled());
            EXPECT_TRUE(wizard->page->IsComplete());
            EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_id"), 2);
        },
        &seen);
    EXPECT_EQ(seen.caption, "Error fitting curve to data;");
    EXPECT_EQ(seen.text, "try a different fit!");
}

TEST_F(LifeWizard, WithoutPointsFinishStaysDisabled)
{
    WriteFile("empty.txt", "cycles stress\n");
    Show();
    Run([&] {
        EXPECT_FALSE(wizard->page->IsComplete()) << "no file named yet";
        wizard->page->fretting_data_file = String(Path("empty.txt").c_str());
        wizard->page->LoadData();
        EXPECT_FALSE(wizard->page->IsComplete());
        EXPECT_FALSE(wizard->page->plotEditButton->isEnabled());
        EXPECT_EQ(wizard->page->scatter.Count(), 0);
        EXPECT_EQ(Formula(), "y=a(x^b)+c(x^d)");
    });
}

TEST_F(LifeWizard, BrowseReadsTheChosenFile)
{
    WriteFile("life.txt", PowerLawFile());
    Show();
    Run([&] {
        growth_testing::AnswerOpenFile("life.txt");
        wizard->page->handle(wizard->page->browseButton,
                             FXSEL(SEL_COMMAND, FrettingDisplayDataPanel::ID_BROWSE), nullptr);
        EXPECT_EQ(wizard->page->scatter.Count(), 8);
        EXPECT_STREQ(wizard->GetString("fretting_data_file").CStr(), Path("life.txt").c_str());
        EXPECT_STREQ(life.fileName.CStr(), Path("life.txt").c_str());
    });
}

// The editor's answer: an optional fit chosen, then Accept or Cancel.
void AnswerEditor(int fitMessage, bool accept, std::string* title)
{
    GuiTest::AnswerModal([=](FXWindow* modal) {
        auto* editor = dynamic_cast<Z3DScatterFunc*>(modal);
        ASSERT_NE(editor, nullptr);
        *title = editor->getTitle().text();
        EXPECT_EQ(editor->FitFamily, 1);
        EXPECT_EQ(editor->FitForm, 2) << "the two-term power law is applied on opening";
        if (fitMessage)
            editor->handle(editor, FXSEL(SEL_COMMAND, fitMessage), nullptr);
        editor->handle(editor, FXSEL(SEL_COMMAND, accept ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL), nullptr);
    });
}

TEST_F(LifeWizard, TheEditorsFitReachesTheRecordOnAcceptOnly)
{
    WriteFile("life.txt", PowerLawFile());
    life.fileName = String(Path("life.txt").c_str());
    Show();
    Run([&] {
        FrettingDisplayDataPanel* page = wizard->page;
        std::string title;
        AnswerEditor(Z3DScatterFunc::ID_FIT_LINEAR, true, &title);
        page->handle(page->plotEditButton, FXSEL(SEL_COMMAND, FrettingDisplayDataPanel::ID_PLOT_EDIT), nullptr);
        EXPECT_EQ(title, "Fretting fatigue crack nucleation");
        EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_type"), 0);
        EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_id"), 0);
        EXPECT_EQ(Formula().rfind("y=", 0), 0u);
        EXPECT_NE(Formula().find(" * x"), std::string::npos);
        EXPECT_EQ(page->fretting_life_data.Count(), 8);
        EXPECT_GT(page->fretting_life_fitted_data.Count(), 0);

        // Cancel after a three-term fit: the fit goes back to the two-term
        // power law, whose formula the three coefficients cannot fill.
        AnswerEditor(Z3DScatterFunc::ID_FIT_POWER_PLUS_C, false, &title);
        page->handle(page->plotEditButton, FXSEL(SEL_COMMAND, FrettingDisplayDataPanel::ID_PLOT_EDIT), nullptr);
        EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_type"), 1);
        EXPECT_EQ(wizard->GetInt("fretting_life_fitfunc_id"), 2);
        EXPECT_EQ(Formula(), "");

        // Cancel with the editor's own two-term fit shows that fit.
        AnswerEditor(0, false, &title);
        page->handle(page->plotEditButton, FXSEL(SEL_COMMAND, FrettingDisplayDataPanel::ID_PLOT_EDIT), nullptr);
        EXPECT_EQ(Formula().rfind("y=", 0), 0u);
        EXPECT_EQ(page->scatter.Count(), 8);
    });
}

} // namespace fretting_life_test
