#include "gui/dialogs/fretting/LoadStepChoosers.h"

#include "core/CoreRecords.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::ResultsId;
using ZTools::String;
namespace adt = AnalysisTesting;

namespace load_step_choosers_test {

std::vector<std::string> Names(const List<String>& names)
{
    std::vector<std::string> out;
    for (const String& name : names)
        out.emplace_back(name.CStr());
    return out;
}

void Tick(ZTools::ObsList<bool>& ticks, const std::vector<int>& rows)
{
    for (int k = 0; k < ticks.Count(); ++k)
        ticks.SetAt(k, false);
    for (int row : rows)
        ticks.SetAt(row, true);
}

using LoadStepChoosers = adt::ShownWindowTest;


TEST_F(LoadStepChoosers, PairChooserModesAndTheirResults)
{
    ZCore::FrettingState state;
    for (const ZTools::Pair<int, int> id : {ZTools::Pair<int, int>{1, 0}, {1, 2}, {2, 0}, {12, 3}})
        state.resultIds.Append(id);
    Z3DDialogBox box(window, "Load step_substep");
    auto* panel = new ChooseLcPanel(box.container, &box, state);
    EXPECT_EQ(Names(panel->rows),
              (std::vector<std::string>{"step_1_substep_0", "step_1_substep_2", "step_2_substep_0", "step_12_substep_3"}));

    struct Case {
        int mode;
        std::vector<int> ticked;
        bool complete;
    };
    const Case cases[] = {
        {0, {}, false}, {0, {2}, false}, {0, {1, 3}, true}, {0, {0, 1, 2}, false},
        {1, {}, true},  {1, {2}, true},  {1, {0, 3}, true}, {1, {0, 1, 2}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ticks " << c.ticked.size());
        panel->mode.Set(c.mode);
        Tick(panel->ticks, c.ticked);
        EXPECT_EQ(panel->IsComplete(), c.complete);
        EXPECT_EQ(adt::AcceptEnabled(&box), c.complete);
    }

    // Ticked rows come back in row order with the chosen mode.
    panel->mode.Set(0);
    Tick(panel->ticks, {3, 1});
    int mode = -1;
    List<ResultsId> ids;
    panel->GetPairs(mode, ids);
    EXPECT_EQ(mode, 0);
    ASSERT_EQ(ids.Count(), 2);
    EXPECT_EQ(ids[0], (ResultsId{1, 2}));
    EXPECT_EQ(ids[1], (ResultsId{12, 3}));

    // Nothing ticked: a search over the first to the last result set.
    for (int chosen : {0, 1}) {
        panel->mode.Set(chosen);
        Tick(panel->ticks, {});
        ids.Clear();
        panel->GetPairs(mode, ids);
        EXPECT_EQ(mode, 1);
        ASSERT_EQ(ids.Count(), 2);
        EXPECT_EQ(ids[0], (ResultsId{1, 0}));
        EXPECT_EQ(ids[1], (ResultsId{12, 3}));
    }
}

TEST_F(LoadStepChoosers, StepPickerTakesTheOneTickedStep)
{
    const List<ResultsId> steps{ResultsId{3, 0}, ResultsId{3, 1}, ResultsId{4, 0}};
    Z3DDialogBox box(window, "Load steps");
    auto* panel = new PickLCPanel(box.container, &box, steps);
    EXPECT_EQ(Names(panel->rows), (std::vector<std::string>{"step_3_substep_0", "step_3_substep_1", "step_4_substep_0"}));
    ResultsId chosen{1, 0};
    EXPECT_FALSE(panel->IsComplete());
    panel->GetSelected(chosen);
    EXPECT_EQ(chosen, (ResultsId{1, 0}));
    Tick(panel->ticks, {1});
    EXPECT_TRUE(adt::AcceptEnabled(&box));
    panel->GetSelected(chosen);
    EXPECT_EQ(chosen, (ResultsId{3, 1}));
    Tick(panel->ticks, {0, 2});
    EXPECT_FALSE(panel->IsComplete());
}

} // namespace load_step_choosers_test
