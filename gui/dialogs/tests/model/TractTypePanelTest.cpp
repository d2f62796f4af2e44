/*
 * Covers the traction type page and the advanced options panel it opens. The panel is first tested
 * alone in a dialog box, where its lists are filled from the model's load steps and amplitudes and
 * its choices are read through GetSelection. The last test goes through the page's button, so an
 * accepted selection must arrive in the wizard's record as "load_step" and "amplitude".
 */
#include "gui/dialogs/model/TractTypePanel.h"

#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/TractionPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::FemModel;
using ZTools::String;
using TractionTesting::ListBoxRows;
using TractionTesting::WithLoadStepEntries;
namespace adt = AnalysisTesting;

namespace {
using TractionPages = TractionTesting::PageFixture;
} // namespace

TEST_F(TractionPages, AdvancedOptionsListTheModelsLoadSteps)
{
    struct Case {
        int entries;
        std::vector<std::string> rows;
    };
    // Entry 0 of the model's list is not offered, so n entries give rows 1 to n - 1: five entries
    // list "1" to "4". With a single entry nothing is left and the placeholder "-" stands in.
    const Case cases[] = {{1, {"-"}}, {2, {"1"}}, {5, {"1", "2", "3", "4"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entries);
        FemModel model;
        WithLoadStepEntries(model, c.entries);
        Z3DDialogBox box(window, "Advanced options");
        auto* panel = new AdvancedPanel(box.container, &box, &model, 2);
        EXPECT_EQ(ListBoxRows(panel->stepList), c.rows);
        // The list waits for "Add to existing load step".
        EXPECT_FALSE(panel->stepList->isEnabled());
        panel->stepChoice.Set(1);
        EXPECT_TRUE(panel->stepList->isEnabled());
        // The first row stands for load step 1, so the selection is the row index plus one. The
        // placeholder row gives 1 as well.
        EXPECT_EQ(panel->GetSelection().loadStep, 1);
        // Not an ABAQUS model: no variation, never an amplitude.
        EXPECT_EQ(panel->functionList, nullptr);
        panel->variation.Set(1);
        EXPECT_TRUE(panel->GetSelection().amplitude.IsEmpty());
    }
}

TEST_F(TractionPages, AdvancedOptionsOfferOnlyAmplitudesWithPoints)
{
    FemModel model;
    WithLoadStepEntries(model, 2);
    {
        // The inner scope ends this dialog before amplitudes are added; the lists are checked
        // again on a new panel built afterwards.
        Z3DDialogBox box(window, "Advanced options");
        auto* panel = new AdvancedPanel(box.container, &box, &model, 4);
        ASSERT_NE(panel->functionList, nullptr);
        EXPECT_EQ(ListBoxRows(panel->functionList), std::vector<std::string>{"----"});
        EXPECT_FALSE(panel->varyButton->isEnabled());
        EXPECT_FALSE(panel->functionList->isEnabled());
    }
    // "empty" has no points and is left out, so list rows and model positions differ: row 1 is
    // "hold", the third amplitude of the model.
    model.AddAmplitude(String("empty"));
    model.AddAmplitude(String("ramp")).points.Append({0.0, 0.0});
    model.AddAmplitude(String("hold")).points.Append({1.0, 1.0});
    Z3DDialogBox box(window, "Advanced options");
    auto* panel = new AdvancedPanel(box.container, &box, &model, 4);
    EXPECT_EQ(ListBoxRows(panel->functionList), (std::vector<std::string>{"ramp", "hold"}));
    EXPECT_TRUE(panel->varyButton->isEnabled());
    // Having amplitudes enables the button, but the list itself stays off until variation is set
    // to 1.
    EXPECT_FALSE(panel->functionList->isEnabled());
    panel->variation.Set(1);
    EXPECT_TRUE(panel->functionList->isEnabled());
    panel->functionIndex.Set(1);
    EXPECT_STREQ(panel->GetSelection().amplitude.CStr(), "hold");
}

TEST_F(TractionPages, AdvancedChoiceReachesTheRecordAndEachPressStartsAfresh)
{
    FemModel model;
    WithLoadStepEntries(model, 6);
    model.AddAmplitude(String("ramp")).points.Append({0.0, 0.0});
    Show();
    auto* page = Make<TractTypePanel>(&model, 4);
    EXPECT_EQ(wizard->GetInt(String("tract_type")), 1);
    // A load step of -1 means that no existing step has been chosen.
    EXPECT_EQ(wizard->GetInt(String("load_step")), -1);
    EXPECT_TRUE(wizard->GetString(String("amplitude")).IsEmpty());

    std::string title;
    // The handler runs inside the modal dialog that the press below opens, so it must be set
    // first. A failed ASSERT leaves only the lambda, which is why ModalAnswered and the record are
    // checked again afterwards.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->getTitle().text();
        auto* panel = adt::PanelOf<AdvancedPanel>(modal);
        ASSERT_NE(panel, nullptr);
        panel->stepChoice.Set(1);
        // Row 2 of the list "1" to "5" is load step 3, the value expected in the record below. The
        // amplitude row is left alone, so the first one, "ramp", is taken.
        panel->stepList->setCurrentItem(2);
        panel->variation.Set(1);
        adt::Accept(box);
    });
    adt::Press(page->advancedButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Advanced options");
    EXPECT_EQ(wizard->GetInt(String("load_step")), 3);
    EXPECT_STREQ(wizard->GetString(String("amplitude")).CStr(), "ramp");

    // Cancel keeps the choice; accepting the fresh dialog as it opens resets it.
    GuiTest::AnswerModal([](FXWindow* modal) { adt::Cancel(modal); });
    adt::Press(page->advancedButton);
    EXPECT_EQ(wizard->GetInt(String("load_step")), 3);
    // The new dialog does not open with the stored step 3 and "ramp" but with its defaults, so
    // accepting it untouched writes -1 and an empty amplitude.
    GuiTest::AnswerModal([](FXWindow* modal) { adt::Accept(dynamic_cast<Z3DDialogBox*>(modal)); });
    adt::Press(page->advancedButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(wizard->GetInt(String("load_step")), -1);
    EXPECT_TRUE(wizard->GetString(String("amplitude")).IsEmpty());

    // Traction kinds count from 1 and successors from 0, so kind 1 leads to successor 0 and kind 6
    // to successor 5.
    for (int kind = 1; kind <= 6; ++kind) {
        page->tractType.Set(kind);
        EXPECT_EQ(page->SuccessorIndex(), kind - 1);
    }
}

