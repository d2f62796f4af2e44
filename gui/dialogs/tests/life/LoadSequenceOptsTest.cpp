/*
 * Drives the load sequence options panel inside a real dialog box and checks what it shows, what
 * it writes back and when Accept is enabled. Values enter through SetParams or the panel's own
 * data targets and leave through GetParams, with yield tables compared as plain pairs. Each box
 * gets its own panel, built in the box's container before the box is created. The last test also
 * answers the nested table dialog, through a handler that must be in place before the edit button
 * is pressed.
 */
#include "gui/dialogs/life/LoadSequenceOpts.h"

#include "gui/dialogs/life/TableFuncPanel.h"
#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/GrowthParams.h"

#include <utility>
#include <vector>

using namespace FX;
using ZTools::GrowthParams;
using ZTools::InterpFunc;

namespace load_sequence_test {

using YieldPoints = std::vector<std::pair<double, double>>;

InterpFunc YieldTable(const YieldPoints& points)
{
    InterpFunc table;
    for (const auto& [x, y] : points)
        table.AppendPoint(x, y);
    return table;
}

YieldPoints YieldPointsOf(const InterpFunc& table)
{
    YieldPoints points;
    for (const auto& point : table.Points())
        points.emplace_back(point.first, point.second);
    return points;
}

class LoadSequence : public GuiTest::GuiFixture {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be checked
    // here before the window is shown.
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
    // The panel is a child of the box's container, and FOX windows delete their children, so the
    // returned pointer is good only while the box lives. The panel has to exist before create(),
    // which also creates the children.
    LoadSequenceOpts* InBox(Z3DDialogBox& box)
    {
        auto* options = new LoadSequenceOpts(box.container);
        box.create();
        return options;
    }
};

// A yield table with a single point is treated as a constant: only its y value survives, so (500,
// 350) comes back as (1, 350), and an empty table comes back as (1, 0). Tables with several points
// return unchanged. RET_NONE is shown as model 0 and is therefore written back as GEN_WILLENBORG.
TEST_F(LoadSequence, TheRecordsModelAndYieldStressComeBackInThePanelsForm)
{
    const struct {
        const char* name;
        int algorithm;
        YieldPoints yield;
        int model;
        int mode;
        int written;
        YieldPoints back;
    } cases[] = {
        {"no model, no yield stress", GrowthParams::RET_NONE, {}, 0, 0, GrowthParams::GEN_WILLENBORG, {{1.0, 0.0}}},
        {"one point is a constant", GrowthParams::GEN_WILLENBORG, {{500.0, 350.0}}, 0, 0,
         GrowthParams::GEN_WILLENBORG, {{1.0, 350.0}}},
        {"three points are a table", GrowthParams::MOD_GEN_WILLENBORG,
         {{20.0, 400.0}, {200.0, 380.0}, {400.0, 300.0}}, 1, 1, GrowthParams::MOD_GEN_WILLENBORG,
         {{20.0, 400.0}, {200.0, 380.0}, {400.0, 300.0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DDialogBox box(window, "Load sequence parameters");
        LoadSequenceOpts* options = InBox(box);
        options->SetParams(c.algorithm, 2.5, 0.4, YieldTable(c.yield));
        EXPECT_EQ(options->willenborgModel.value, c.model);
        EXPECT_EQ(options->yieldMode.value, c.mode);
        int algorithm = -1;
        double shutoff = 0.0;
        double phi0 = 0.0;
        // The output table starts with a point of its own, so the comparison below also shows that
        // GetParams replaces the contents and does not append to them.
        InterpFunc yield = YieldTable({{7.0, 7.0}});
        options->GetParams(algorithm, shutoff, phi0, yield);
        EXPECT_EQ(algorithm, c.written);
        // Both parameters are written back whichever model is chosen.
        EXPECT_EQ(shutoff, 2.5);
        EXPECT_EQ(phi0, 0.4);
        EXPECT_EQ(YieldPointsOf(yield), c.back);
    }
}

TEST_F(LoadSequence, AcceptNeedsAPositiveConstantOrATableOfAPointAndOnlyTheChosenModelsFieldIsOn)
{
    Z3DDialogBox box(window, "Load sequence parameters");
    LoadSequenceOpts* options = InBox(box);
    // An empty table selects the constant mode with a value of 0, which is not positive, so Accept
    // starts disabled.
    options->SetParams(GrowthParams::RET_NONE, 0.0, 0.0, InterpFunc());
    EXPECT_FALSE(growth_records::AcceptEnabled(box));
    options->constantYield.Set(-5.0);
    EXPECT_FALSE(growth_records::AcceptEnabled(box));
    options->constantYield.Set(300.0);
    EXPECT_TRUE(growth_records::AcceptEnabled(box));
    EXPECT_FALSE(options->editYieldButton->isEnabled());

    // Temperature dependent with an empty table: the table must be given first.
    options->yieldMode.Set(1);
    EXPECT_TRUE(options->editYieldButton->isEnabled());
    EXPECT_FALSE(growth_records::AcceptEnabled(box));
    // The positive constant of 300 set earlier does not help in table mode; one table point is
    // what turns Accept on.
    options->yieldTable.Append({20.0, 400.0});
    EXPECT_TRUE(growth_records::AcceptEnabled(box));

    // Looks at the last widget of a group as a sample for the whole. The count is tested first
    // because an empty group would otherwise be indexed at -1.
    const auto enabled = [](const std::unique_ptr<Z3DEnableGroupObs>& group) {
        return group->widgets.Count() > 0 && group->widgets[group->widgets.Count() - 1]->isEnabled() != 0;
    };
    EXPECT_TRUE(enabled(options->generalizedGroup));
    EXPECT_FALSE(enabled(options->modifiedGroup));
    options->willenborgModel.Set(1);
    EXPECT_FALSE(enabled(options->generalizedGroup));
    EXPECT_TRUE(enabled(options->modifiedGroup));
}

TEST_F(LoadSequence, SetEditShowsTheTableAndOnlyAnAcceptedDialogChangesIt)
{
    Z3DDialogBox box(window, "Load sequence parameters");
    LoadSequenceOpts* options = InBox(box);
    const YieldPoints three{{20.0, 400.0}, {200.0, 380.0}, {400.0, 300.0}};
    options->SetParams(GrowthParams::GEN_WILLENBORG, 2.5, 0.0, YieldTable(three));
    // The cancelled round must come first. Both rounds share one panel, and the accepted edit
    // changes its table, so in the other order the second round would show 250 where 300 is
    // expected.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept);
        YieldPoints shown;
        std::string title;
        // The press below enters a modal loop and returns only once the dialog is closed, so the
        // answer has to be arranged beforehand. For the same reason the locals captured by
        // reference are still alive when the handler runs.
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* dialog = static_cast<Z3DDialogBox*>(modal);
            title = dialog->getTitle().text();
            auto* table = dynamic_cast<TableFuncPanel*>(dialog->Panel());
            ASSERT_NE(table, nullptr);
            for (const auto& point : table->GetPoints())
                shown.emplace_back(point.first, point.second);
            // Row 2, column 1 is the y value of the third point, changed from 300 to 250. The
            // points shown were collected before this edit.
            table->table->setItemText(2, 1, "250");
            if (accept)
                dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                dialog->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        growth_records::Press(options->editYieldButton);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(title, "Yield stress");
        EXPECT_EQ(shown, three);
        int algorithm = 0;
        double shutoff = 0.0;
        double phi0 = 0.0;
        InterpFunc yield;
        options->GetParams(algorithm, shutoff, phi0, yield);
        EXPECT_EQ(YieldPointsOf(yield), accept ? (YieldPoints{{20.0, 400.0}, {200.0, 380.0}, {400.0, 250.0}}) : three);
    }
}

} // namespace load_sequence_test
