#include "gui/framework/TopLevels.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/testing/GuiTest.h"

#include <fxkeys.h>

using namespace FX;

namespace {

/// Records the close messages a popup sends.
class CloseCounter : public FXObject {
    FXDECLARE(CloseCounter)
public:
    long onClose(FXObject* sender, FXSelector selector, void*)
    {
        ++closes;
        lastSender = sender;
        lastId = FXSELID(selector);
        return 1;
    }
    int closes = 0;
    FXObject* lastSender = nullptr;
    FXuint lastId = 0;
};
FXDEFMAP(CloseCounter) CloseCounterMap[] = {FXMAPTYPE(SEL_CLOSE, CloseCounter::onClose)};
FXIMPLEMENT(CloseCounter, FXObject, CloseCounterMap, ARRAYNUMBER(CloseCounterMap))

class TopLevels : public GuiTest::GuiFixture {};

TEST_F(TopLevels, ModalTopLevelReturnsTrueOnlyForReturn)
{
    Show();
    {
        Z3DModalTopLevel modal(window, "Result");
        new FXLabel(modal.content, "inside");
        EXPECT_STREQ(modal.returnButton->getText().text(), "Return");
        GuiTest::AnswerModal([&modal](FXWindow*) {
            GuiTest::Click(modal.returnButton, 3, 3);
        });
        EXPECT_TRUE(modal.execute(PLACEMENT_OWNER));
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    {
        Z3DModalTopLevel modal(app, "Result");
        GuiTest::AnswerModal([](FXWindow* box) { GuiTest::PressKey(box, KEY_Escape); });
        EXPECT_FALSE(modal.execute(PLACEMENT_OWNER));
    }
    {
        Z3DPopupFrame popup(window, "Popup");
        GuiTest::AnswerModal([&popup](FXWindow*) { GuiTest::Click(popup.dismissButton, 3, 3); });
        EXPECT_FALSE(popup.execute(PLACEMENT_OWNER));
        EXPECT_FALSE(popup.shown());
    }
}

TEST_F(TopLevels, NonModalPopupTellsItsTargetAndDeletesItself)
{
    Show();
    CloseCounter counter;
    auto* popup = new Z3DPopupNonModal(window, "Cuts");
    new FXLabel(popup->content, "inside");
    popup->setTarget(&counter);
    popup->setSelector(7);
    popup->create();
    popup->show();
    GuiTest::Settle();
    popup->handle(popup->dismissButton, FXSEL(SEL_COMMAND, Z3DPopupNonModal::ID_DISMISS), nullptr);
    EXPECT_EQ(counter.closes, 1);
    EXPECT_EQ(counter.lastSender, static_cast<FXObject*>(popup));
    EXPECT_EQ(counter.lastId, 7u);

    // Without a target nothing is sent; the window still goes.
    auto* lone = new Z3DPopupNonModal(window, "Alone");
    lone->create();
    lone->handle(lone->dismissButton, FXSEL(SEL_COMMAND, Z3DPopupNonModal::ID_DISMISS), nullptr);
    EXPECT_EQ(counter.closes, 1);

    auto* top = new Z3DTopLevel(app, "Animation", DECOR_ALL, 0, 0, 0, 0, 3, 3, 3, 3, 2, 2);
    EXPECT_EQ(top->content->getPadLeft(), 3);
    EXPECT_EQ(top->content->getHSpacing(), 2);
    delete top;
}

} // namespace

#include "gui/framework/MenuedDialog.h"

namespace {

const Z3DMenuItem kFileItems[] = {
    {"&Open", "Ctl-O", "Open a table", 101},
    {"#separator", nullptr, nullptr, 0},
    {"#separator", nullptr, nullptr, 0},
    {"#separator", nullptr, nullptr, 0},
    {"&Save", "Ctl-S", "Save the table", 102},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuItem kNoItems[] = {{nullptr, nullptr, nullptr, 0}};
const Z3DMenuRecord kMenus[] = {{"&File", kFileItems}, {"&Edit", kNoItems}, {nullptr, nullptr}};
const Z3DMenuRecord kNoMenus[] = {{nullptr, nullptr}};

TEST_F(TopLevels, MenuedDialogBuildsItsMenusAndButtons)
{
    Show();
    {
        Z3DMenuedDialog dialog(window, "Table", DECOR_ALL, 0, 0, 0, 0, kMenus);
        EXPECT_EQ(dialog.panes.Count(), 2);
        EXPECT_EQ(dialog.commands.Count(), 2);
        EXPECT_STREQ(dialog.commands[1]->getText().text(), "Save");
        EXPECT_STREQ(dialog.commands[1]->getAccelText().text(), "Ctl-S");
        EXPECT_STREQ(dialog.commands[1]->getHelpText().text(), "Save the table");
        EXPECT_EQ(dialog.panes[0]->numChildren(), 5);
        EXPECT_EQ(dialog.panes[1]->numChildren(), 0);
        EXPECT_EQ(dialog.commands[0]->getTarget(), static_cast<FXObject*>(&dialog));
    }
    {
        Z3DMenuedDialog dialog(window, "Table", DECOR_ALL, 0, 0, 0, 0, kNoMenus);
        EXPECT_EQ(dialog.menuBar->numChildren(), 0);
        GuiTest::AnswerModal([&dialog](FXWindow*) { GuiTest::Click(dialog.acceptButton, 3, 3); });
        EXPECT_TRUE(dialog.execute(PLACEMENT_OWNER));
        GuiTest::AnswerModal([&dialog](FXWindow*) { GuiTest::Click(dialog.cancelButton, 3, 3); });
        EXPECT_FALSE(dialog.execute(PLACEMENT_OWNER));
    }
}

} // namespace

TEST_F(TopLevels, AWindowWiderThanTheScreenOpensOnIt)
{
    // Content wider and taller than the screen, and a fitting one, at each
    // placement: the window never reaches past the screen's edges.
    Show();
    const FXint screenWidth = window->getRoot()->getWidth();
    const FXint screenHeight = window->getRoot()->getHeight();
    struct Case {
        FXint width, height;
        FXuint placement;
    };
    for (const Case& c : {Case{screenWidth + 60, 300, PLACEMENT_CURSOR}, Case{screenWidth + 60, 300, PLACEMENT_SCREEN},
                          Case{400, screenHeight + 40, PLACEMENT_OWNER}, Case{400, 300, PLACEMENT_CURSOR}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.placement);
        Z3DPopupFrame popup(window, "Wide");
        new FXFrame(popup.content, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, c.width, c.height);
        popup.create();
        popup.show(c.placement);
        GuiTest::Settle();
        EXPECT_GE(popup.getX(), 0);
        EXPECT_GE(popup.getY(), 0);
        EXPECT_LE(popup.getX() + popup.getWidth(), screenWidth);
        EXPECT_LE(popup.getY() + popup.getHeight(), screenHeight);
        if (c.width < screenWidth && c.height < screenHeight) {
            EXPECT_EQ(popup.getWidth(), popup.getDefaultWidth());
        }
        popup.hide();
    }
}

TEST_F(TopLevels, EscapeClosesATopLevelUnlessTheFocusTakesIt)
{
    // The fixture's window stays shown: closing the last one would end the application.
    Show();
    auto* top = new Z3DTopLevel(GuiTest::App(), "Viewer");
    FXButton* close = top->AddCloseButton();
    EXPECT_STREQ(close->getText().text(), "Close");
    top->create();
    top->show(PLACEMENT_SCREEN);
    GuiTest::Settle();
    const auto open = [top] {
        for (FXWindow* child = GuiTest::App()->getRootWindow()->getFirst(); child; child = child->getNext())
            if (child == top)
                return true;
        return false;
    };
    FXEvent event{};
    event.type = SEL_KEYPRESS;
    event.code = KEY_a;
    event.text = "a";
    top->handle(top, FXSEL(SEL_KEYPRESS, 0), &event);
    EXPECT_TRUE(open());
    event.code = KEY_Escape;
    event.text = "";
    top->handle(top, FXSEL(SEL_KEYPRESS, 0), &event);
    GuiTest::Settle();
    EXPECT_FALSE(open());
}

TEST_F(TopLevels, EscapeInTheThreeDimensionalViewClosesItsWindow)
{
    // A click into the view gives it the focus; the key still ends the
    // viewer window and cancels the dialog.
    Show();
    auto* top = new Z3DTopLevel(GuiTest::App(), "Viewer");
    auto* viewCanvas = new Z3DCanvas(top->content, GuiTest::App(), nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT,
                                     64, 48);
    top->create();
    top->show(PLACEMENT_SCREEN);
    GuiTest::Settle();
    viewCanvas->setFocus();
    ASSERT_EQ(top->content->getFocus(), viewCanvas);
    // A press alone: the window is gone before a release could come.
    FXEvent event{};
    event.type = SEL_KEYPRESS;
    event.code = KEY_Escape;
    event.text = "";
    top->handle(top, FXSEL(SEL_KEYPRESS, 0), &event);
    GuiTest::Settle();
    bool stillOpen = false;
    for (FXWindow* child = GuiTest::App()->getRootWindow()->getFirst(); child; child = child->getNext())
        stillOpen = stillOpen || child == top;
    EXPECT_FALSE(stillOpen);

    FXDialogBox dialog(window, "Dialog");
    auto* dialogCanvas = new Z3DCanvas(&dialog, GuiTest::App(), nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT,
                                       64, 48);
    GuiTest::AnswerModal([dialogCanvas](FXWindow* modal) {
        dialogCanvas->setFocus();
        GuiTest::PressKey(modal, KEY_Escape);
    });
    EXPECT_EQ(dialog.execute(PLACEMENT_SCREEN), 0u);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(dialog.shown());
}
