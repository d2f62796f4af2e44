#include "gui/dialogs/analysis/ConstraintPanels.h"

#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"

#include <cstddef>
#include <string>
#include <type_traits>

using namespace FX;
namespace adt = AnalysisTesting;

namespace {

class ConstraintPanels : public adt::ShownWindowTest {};

// The texts the panel's fields and check buttons show, in layout order:
// a field by its text, a check button as its caption and 0 or 1.
std::string ShownValues(FXWindow* window)
{
    std::string text;
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        if (auto* field = dynamic_cast<FXTextField*>(child))
            text += std::string(field->getText().text()) + ";";
        else if (auto* check = dynamic_cast<FXCheckButton*>(child))
            text += std::string(check->getText().text()) + "=" + (check->getCheck() == TRUE ? "1" : "0") + ";";
        text += ShownValues(child);
    }
    return text;
}

// Counts the notifications of the page's record.
struct NotifyCounter : ZTools::BoolObserver, ZTools::DoubleObserver, ZTools::IntObserver {
    void OnChange(bool, int) override { ++count; }
    void OnChange(double, int) override { ++count; }
    void OnChange(int, int) override { ++count; }
    int count = 0;
};

// Opens the panel through the page's protocol and answers it: `edit` changes
// the panel's values as the user would, then Accept or Cancel.
template <class Panel, class Record, class Edit>
bool OpenConstraint(FXWindow* owner, const char* title, Record& record, std::string* shown, Edit edit, bool accept)
{
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* panel = adt::PanelOf<Panel>(modal);
        ASSERT_NE(panel, nullptr);
        *shown = ShownValues(panel);
        if constexpr (!std::is_same_v<Edit, std::nullptr_t>)
            edit(panel);
        if (accept)
            adt::Accept(static_cast<Z3DDialogBox*>(modal));
        else
            adt::Cancel(modal);
    });
    return AnalysisLayout::RunPanelDialog<Panel>(owner, title, record, record);
}

} // namespace

// A fresh record shows the defaults; edits reach the page's record only on
// Accept, and Cancel after edits leaves it as it was.
TEST_F(ConstraintPanels, DefaultsShownAndOnlyAcceptWrites)
{
    std::string shown;
    {
        SCOPED_TRACE("ABAQUS");
        AbaqusConstraint record;
        auto edit = [](AbaqusConstraintPanel* panel) {
            panel->values.adjust.Set(true);
            panel->values.pos_tol.Set(-0.5);
        };
        EXPECT_FALSE(
            OpenConstraint<AbaqusConstraintPanel>(window, "ABAQUS Constraint Options", record, &shown, edit, false));
        EXPECT_EQ(shown, "Adjust:=0;0.001;");
        EXPECT_FALSE(record.adjust.value);
        EXPECT_DOUBLE_EQ(record.pos_tol.value, 0.001);
        EXPECT_TRUE(
            OpenConstraint<AbaqusConstraintPanel>(window, "ABAQUS Constraint Options", record, &shown, edit, true));
        EXPECT_TRUE(record.adjust.value);
        EXPECT_DOUBLE_EQ(record.pos_tol.value, -0.5);
    }
    {
        SCOPED_TRACE("ANSYS");
        AnsysConstraint record;
        auto edit = [](AnsysConstraintPanel* panel) {
            panel->values.dofy.Set(true);
            panel->values.tol.Set(0.0);
            panel->values.mov_tol.Set(2.5);
        };
        EXPECT_FALSE(
            OpenConstraint<AnsysConstraintPanel>(window, "ANSYS Constraint Options", record, &shown, edit, false));
        EXPECT_EQ(shown, "UX=0;UY=0;UZ=0;0.25;0;");
        EXPECT_FALSE(record.dofy.value);
        EXPECT_DOUBLE_EQ(record.tol.value, 0.25);
        EXPECT_DOUBLE_EQ(record.mov_tol.value, 0.0);
        EXPECT_TRUE(
            OpenConstraint<AnsysConstraintPanel>(window, "ANSYS Constraint Options", record, &shown, edit, true));
        EXPECT_FALSE(record.dofx.value);
        EXPECT_TRUE(record.dofy.value);
        EXPECT_DOUBLE_EQ(record.mov_tol.value, 2.5);
        // No degree of freedom is accepted too: the connection page decides what it needs.
        EXPECT_TRUE(OpenConstraint<AnsysConstraintPanel>(
            window, "ANSYS Constraint Options", record, &shown,
            [](AnsysConstraintPanel* panel) { panel->values.dofy.Set(false); }, true));
        EXPECT_EQ(shown, "UX=0;UY=1;UZ=0;0;2.5;");
        EXPECT_FALSE(record.dofy.value);
    }
    {
        SCOPED_TRACE("NASTRAN");
        NastranConstraint record;
        auto edit = [](NastranConstraintPanel* panel) {
            panel->values.bgset_id.Set(0);
            panel->values.search_dist.Set(3.0);
        };
        EXPECT_FALSE(
            OpenConstraint<NastranConstraintPanel>(window, "NASTRAN Constraint Options", record, &shown, edit, false));
        EXPECT_EQ(shown, "701;1;0.01;");
        EXPECT_EQ(record.bgset_id.value, 701);
        EXPECT_DOUBLE_EQ(record.search_dist.value, 1.0);
        EXPECT_TRUE(
            OpenConstraint<NastranConstraintPanel>(window, "NASTRAN Constraint Options", record, &shown, edit, true));
        EXPECT_EQ(record.bgset_id.value, 0);
        EXPECT_DOUBLE_EQ(record.search_dist.value, 3.0);
        EXPECT_DOUBLE_EQ(record.ext_factor.value, 0.01);
    }
}

// Accept without edits writes every field back, so the page's observers
// hear of each once, and no value changes.
TEST_F(ConstraintPanels, AcceptWithoutEditsNotifiesEachField)
{
    std::string shown;
    NastranConstraint record;
    record.bgset_id.Set(705);
    NotifyCounter counter;
    record.bgset_id.AddObserver(&counter, -1);
    record.search_dist.AddObserver(&counter, -1);
    record.ext_factor.AddObserver(&counter, -1);
    EXPECT_TRUE(
        OpenConstraint<NastranConstraintPanel>(window, "NASTRAN Constraint Options", record, &shown, nullptr, true));
    EXPECT_EQ(shown, "705;1;0.01;");
    EXPECT_EQ(counter.count, 3);
    EXPECT_EQ(record.bgset_id.value, 705);
    record.bgset_id.RemoveObserver(&counter);
    record.search_dist.RemoveObserver(&counter);
    record.ext_factor.RemoveObserver(&counter);
}
