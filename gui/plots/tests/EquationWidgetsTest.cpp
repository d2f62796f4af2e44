/*
 * Checks how texts with formulas between dollar signs are split into runs, and how the widgets
 * show them and react to clicks. Expected images are drawn directly with the shared MathText
 * object and compared by size with the widget's icon, so they must be drawn at the same point
 * size. The click test presses the labels beside the buttons and reads the result from the
 * observed values.
 */
#include "gui/framework/ObsButtons.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/plots/EquationWidgets.h"
#include "gui/plots/mathtext/MathImage.h"
#include "gui/plots/mathtext/MathText.h"

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::ObsValue;
using ZTools::String;

namespace {

using CharRun = Z3DTextAndEqn::CharRun;

TEST(EquationRuns, TextsSplitIntoPlainAndMathRuns)
{
    // A run is a start, an end one past its last character, and whether it is math; the dollars
    // belong to the math run. The first text has 20 plain characters, then the 7 of the first
    // formula, giving {20, 27}. An unclosed dollar makes the rest math, and an empty text gives
    // one empty run, not none.
    struct Row {
        const char* text;
        std::vector<CharRun> runs;
    };
    const Row rows[] = {
        {"Interpolate between $\\Kmin$ and $\\Kmax$ temps",
         {{0, 20, false}, {20, 27, true}, {27, 32, false}, {32, 39, true}, {39, 45, false}}},
        {"$\\KI$", {{0, 5, true}}},
        {"range $a+b", {{0, 6, false}, {6, 10, true}}},
        {"", {{0, 0, false}}},
        {"plain", {{0, 5, false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const auto runs = Z3DTextAndEqn::SplitRuns(FXString(row.text));
        ASSERT_EQ(runs.Count(), static_cast<int>(row.runs.size()));
        for (int i = 0; i < runs.Count(); ++i)
            EXPECT_EQ(runs[i], row.runs[static_cast<std::size_t>(i)]) << "run " << i;
    }
}

class EquationWidgets : public GuiTest::GuiFixture {
protected:
    ObsValue<bool> flag;
    ObsValue<int> choice;
};

TEST_F(EquationWidgets, EquationShowsTheRenderedImage)
{
    auto* label = new Z3DEquation(window, "\\frac{a}{b}");
    Show();
    ColorImage image;
    MathText::Instance().DrawColor(String("\\frac{a}{b}"), label->getBackColor(), image);
    ASSERT_NE(label->getIcon(), nullptr);
    EXPECT_EQ(label->getIcon()->getWidth(), image.width);
    EXPECT_EQ(label->getIcon()->getHeight(), image.height);
    EXPECT_EQ(label->getText(), "");
    label->SetEquation("x");
    MathText::Instance().DrawColor(String("x"), label->getBackColor(), image);
    EXPECT_EQ(label->getIcon()->getWidth(), image.width);
}

TEST_F(EquationWidgets, TextAndEquationIsAsWideAsItsRuns)
{
    Show();
    FXFont font(app, "helvetica", 9);
    font.create();
    // FOX gives font sizes in tenths of a point, so 90 confirms the 9 points from which the math
    // size below follows.
    ASSERT_EQ(font.getSize(), 90u);
    auto* label = new Z3DTextAndEqn(window, "");
    label->setFont(&font);
    label->SetText("K is $\\KI$ here");
    // Math at trunc(9 × 1.2) = 10 points.
    MathText& math = MathText::Instance();
    math.PushSize(10);
    ColorImage image;
    math.DrawColor(String("$\\KI$"), label->getBackColor(), image);
    math.PopSize();
    EXPECT_EQ(math.CurrentSize(), 12);
    ASSERT_NE(label->getIcon(), nullptr);
    EXPECT_EQ(label->getIcon()->getWidth(), font.getTextWidth("K is ") + image.width + font.getTextWidth(" here"));
    // Text and formula share one baseline, so the larger ascent and the larger descent are added.
    // With font values 10 and 4 and an image of height 15 with baseline 12, that is 12 + 4 = 16,
    // taller than either.
    const int ascent = std::max(font.getFontAscent(), image.baseline);
    const int descent = std::max(font.getFontDescent(), image.height - image.baseline);
    EXPECT_EQ(label->getIcon()->getHeight(), ascent + descent);
    // The label keeps a pointer to the local font, so it gets another one and is deleted before
    // the local is destroyed.
    label->setFont(app->getNormalFont());
    delete label;
}

TEST_F(EquationWidgets, ClickingTheFormulaActsOnTheButton)
{
    flag.value = false;
    choice.value = 0;
    auto* check = new Z3DEqnCheckButtonObs(&flag, window, "\\KI");
    auto* radio = new Z3DTextAndEqnRadioButtonObs(&choice, 2, window, "mode $\\KII$");
    new Z3DEqnTabItem(new FXTabBar(window), "\\Kmax");
    Show();
    GuiTest::Click(check->label, 4, 4);
    EXPECT_TRUE(flag.value);
    GuiTest::Click(check->label, 4, 4);
    EXPECT_FALSE(flag.value);
    GuiTest::Click(radio->label, 4, 4);
    EXPECT_EQ(choice.value, 2);

    // Disabling the pair has to reach the label as well: flag is false after the second click, and
    // the next one must not turn it on.
    check->disable();
    EXPECT_FALSE(check->checkButton->isEnabled());
    EXPECT_FALSE(check->label->isEnabled());
    GuiTest::Click(check->label, 4, 4);
    EXPECT_FALSE(flag.value);
    check->enable();
    EXPECT_TRUE(check->checkButton->isEnabled());
    EXPECT_TRUE(check->label->isEnabled());
}

} // namespace
