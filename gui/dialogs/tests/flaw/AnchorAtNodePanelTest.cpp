/*
 * Tests the dialog that asks for an anchor node and accepts only ids from a given list. Run shows
 * the box modally and passes it with its panel to a callback, which types into the field and
 * presses Accept. A refused node brings up a warning in a second modal loop inside the first, so
 * AcceptAnsweringWarning prepares its reply before it presses Accept.
 */
#include "gui/dialogs/flaw/AnchorAtNodePanel.h"

#include "gui/dialogs/tests/flaw/FlawTestSupport.h"
#include "gui/framework/ObsFields.h"

#include <string>

using namespace FX;
using AnalysisTesting::AcceptEnabled;

namespace {

class AnchorAtNode : public FlawTesting::DialogTest {
protected:
    /// Runs the dialog over the accepted ids; `steps` runs while it is shown.
    bool Run(const ZTools::List<int>& accepted, const std::function<void(Z3DDialogBox*, AnchorAtNodePanel*)>& steps)
    {
        // The box lives on the stack and owns the panel as a child window, so the panel is gone
        // once Run returns; anything a test wants from it must be copied out in `steps`.
        Z3DDialogBox box(window, "Specify an anchor node");
        auto* panel = new AnchorAtNodePanel(box.container, &box, &accepted);
        GuiTest::AnswerModal([&](FXWindow*) {
            steps(&box, panel);
            if (box.shown())
                AnalysisTesting::Cancel(&box);
        });
        return box.execute(PLACEMENT_CURSOR) != 0;
    }
    // Sends real key events after clearing the field, so the field's own input handling is tested
    // and not just its stored text.
    static void TypeNode(AnchorAtNodePanel* panel, const char* text)
    {
        panel->nodeField->setFocus();
        panel->nodeField->setText("");
        GuiTest::Type(panel->nodeField, text);
    }
    /// Presses Accept, answering the warning that may come with OK.
    static std::string AcceptAnsweringWarning(Z3DDialogBox* box)
    {
        std::string caption, text;
        // Accept does not return while the warning is up, so the reply is registered first. If no
        // warning appears, both strings stay empty and the result is just "|".
        GuiTest::AnswerModal([&](FXWindow* modal) {
            caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            if (auto* message = dynamic_cast<FXMessageBox*>(modal))
                text = AnalysisTesting::LabelTexts(message);
            modal->handle(modal, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
        }, 1000);
        AnalysisTesting::Accept(box);
        return caption + "|" + text;
    }
};

TEST_F(AnchorAtNode, ANodeOffTheSurfaceWarnsAndTheDialogStaysOpen)
{
    const bool accepted = Run(ZTools::List<int>{5, 7}, [&](Z3DDialogBox* box, AnchorAtNodePanel* panel) {
        // A readable number is enough to enable Accept; whether the node is on the list is checked
        // only when the button is pressed.
        TypeNode(panel, "0");
        EXPECT_TRUE(AcceptEnabled(box));
        // OK right after the key: the number on screen is the one checked.
        const std::string warning = AcceptAnsweringWarning(box);
        EXPECT_EQ(warning.substr(0, warning.find('|')), "Surface Node");
        EXPECT_NE(warning.find("Node 0 is not on the symmetry crack surface"), std::string::npos) << warning;
        EXPECT_TRUE(box->shown());
        // An emptied field disables OK again.
        panel->nodeField->setText("");
        EXPECT_FALSE(AcceptEnabled(box));
    });
    EXPECT_FALSE(accepted);
}

TEST_F(AnchorAtNode, AListedNodeIsAcceptedAndAnEmptyListRefusesEvery)
{
    int chosen = -1;
    // The id 9 is listed twice to show that a duplicate does not disturb the lookup.
    const ZTools::List<int> listedTwice{3, 9, 9};
    EXPECT_TRUE(Run(listedTwice, [&](Z3DDialogBox* box, AnchorAtNodePanel* panel) {
        TypeNode(panel, "9");
        AnalysisTesting::Accept(box);
        chosen = panel->nodeNumber.value;
    }));
    EXPECT_EQ(chosen, 9);

    std::string warning;
    // An empty list means that no node qualifies, not that the check is switched off.
    EXPECT_FALSE(Run(ZTools::List<int>(), [&](Z3DDialogBox* box, AnchorAtNodePanel* panel) {
        TypeNode(panel, "3");
        warning = AcceptAnsweringWarning(box);
        EXPECT_TRUE(box->shown());
    }));
    EXPECT_NE(warning.find("Node 3 is not"), std::string::npos) << warning;
}

} // namespace
