#include "gui/dialogs/fretting/FrettingDialogs.h"

#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace FX;

namespace fretting_dialogs_test {

class FrettingDialogs : public GuiTest::GuiFixture {
protected:
    /// Runs the dialog with the steps inside its modal loop, then accepts or cancels.
    bool Run(Z3DDialogBox& dialog, const std::function<void()>& steps, bool accept)
    {
        GuiTest::AnswerModal([&dialog, steps, accept](FXWindow*) {
            steps();
            if (accept)
                dialog.handle(dialog.acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
            else
                dialog.handle(dialog.cancelButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_CANCEL), nullptr);
        });
        return dialog.execute(PLACEMENT_CURSOR);
    }
    template <class Widget>
    static Widget* Find(FXWindow* window)
    {
        for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
            if (auto* found = dynamic_cast<Widget*>(child))
                return found;
            if (auto* inner = Find<Widget>(child))
                return inner;
        }
        return nullptr;
    }
};

TEST_F(FrettingDialogs, ColorRegionShowsItsArgumentAndHandsBackTheCheck)
{
    Show();
    for (bool initial : {true, false}) {
        SCOPED_TRACE(initial);
        ColorRegionDialog dialog(window, initial);
        EXPECT_EQ(std::string(dialog.getTitle().text()), "Color material regions");
        bool shown = !initial;
        const bool accepted = Run(
            dialog,
            [&] {
                auto* check = Find<Z3DCheckButtonObs>(&dialog);
                ASSERT_NE(check, nullptr);
                EXPECT_EQ(std::string(check->getText().text()), "Do color material region");
                shown = check->getCheck() == TRUE;
                check->setCheck(!initial, TRUE);
            },
            true);
        EXPECT_TRUE(accepted);
        EXPECT_EQ(shown, initial);
        EXPECT_EQ(dialog.GetBool("do_color_region"), !initial);
    }
    ColorRegionDialog cancelled(window, true);
    EXPECT_FALSE(Run(cancelled, [] {}, false));
}

TEST_F(FrettingDialogs, DistToEocOpensWithItsDefault)
{
    Show();
    DistToEocDialog dialog(window);
    EXPECT_EQ(std::string(dialog.getTitle().text()), "Distance from edge-of-contact");
    std::string shown;
    EXPECT_TRUE(Run(
        dialog,
        [&] {
            auto* field = Find<Z3DFloatFieldObs>(&dialog);
            ASSERT_NE(field, nullptr);
            shown = field->getText().text();
            dialog.dist_to_eoc.Set(0.25);
        },
        true));
    EXPECT_EQ(shown, "0.1");
    EXPECT_EQ(dialog.GetDouble("dist_to_eoc"), 0.25);
}

} // namespace fretting_dialogs_test
