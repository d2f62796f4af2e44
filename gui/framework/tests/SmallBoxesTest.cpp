/*
 * Checks the framework's small boxes: a progress dialog, an about box, a read-only text box and a
 * group box with a caption label of its own. The language setting and the size doubling decide the
 * fonts a box gets, so the tests set them before building one. The about box runs modally, with
 * its answer registered beforehand; the other boxes are built and read directly.
 */
#include "gui/framework/SmallBoxes.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/framework/tests/DoubleSize.h"

#include <X11/Xlib.h>

#include <memory>

using namespace FX;

namespace {

// The registry is one shared instance, so a language set here is still in force when a later test
// runs in the same process. Tests whose boxes depend on it therefore set it themselves.
void SetLanguage(const char* language)
{
    ZTools::SettingsRegistry::Instance().WriteString("runtime_only", "language", language);
}

class SmallBoxes : public GuiTest::GuiFixture {};

TEST_F(SmallBoxes, ProgressWithoutCancelAlwaysGoesOn)
{
    Show();
    Z3DProgressDialog progress(window, "Reading", "Reading the deck", false);
    // Built without cancel, the dialog has no button at all, so this pointer has to be checked
    // before use.
    EXPECT_EQ(progress.cancelButton, nullptr);
    progress.Show();
    EXPECT_TRUE(progress.shown());
    EXPECT_EQ(progress.progressBar->getProgress(), 0u);
    EXPECT_STREQ(progress.messageLabel->getText().text(), "Reading the deck");
    for (int value : {10, 55, 100}) {
        SCOPED_TRACE(value);
        EXPECT_TRUE(progress.SetProgress(value));
        EXPECT_EQ(progress.progressBar->getProgress(), static_cast<FXuint>(value));
    }
    progress.Hide();
    EXPECT_FALSE(progress.shown());
}

TEST_F(SmallBoxes, CancelStopsTheWorkUntilTheNextShow)
{
    Show();
    Z3DProgressDialog progress(window, "Growing", "Growing the crack", true);
    ASSERT_NE(progress.cancelButton, nullptr);
    EXPECT_EQ(FXSELID(progress.cancelButton->getSelector()), 62u);
    progress.Show();
    EXPECT_TRUE(progress.SetProgress(10));

    GuiTest::Click(progress.cancelButton, 3, 3);
    // A cancel is not answered just once: SetProgress keeps returning false until Hide and Show
    // begin a new run, with the flag cleared and the bar back at 0.
    EXPECT_FALSE(progress.SetProgress(20));
    EXPECT_FALSE(progress.SetProgress(30));

    progress.Hide();
    progress.Show();
    EXPECT_FALSE(progress.cancelled);
    EXPECT_EQ(progress.progressBar->getProgress(), 0u);
    EXPECT_TRUE(progress.SetProgress(40));
}

TEST_F(SmallBoxes, OnlyExactlyChineseKeepsTheNormalFont)
{
    Show();
    SetLanguage("");
    EXPECT_DOUBLING((new Z3DTextBox(window))->ownFont->getSize(), 120u);  // the window owns the probe
    struct Row {
        const char* language;
        bool keepsNormal;
    };
    // The match is on the whole word and its case, so chinese2 and Chinese both get fonts of their
    // own, just as english does.
    for (const Row& row : {Row{"", false}, Row{"english", false}, Row{"chinese", true}, Row{"chinese2", false},
                           Row{"Chinese", false}}) {
        SCOPED_TRACE(row.language);
        SetLanguage(row.language);
        auto about = std::make_unique<Z3DAboutZ3D>(window, "ZORVA3D", "Build number: 7", "Revision date: today");
        auto* box = new Z3DTextBox(window);
        if (row.keepsNormal) {
            EXPECT_EQ(about->titleFont, nullptr);
            EXPECT_EQ(about->heading->getFont(), app->getNormalFont());
            EXPECT_EQ(box->ownFont, nullptr);
            EXPECT_EQ(box->font, app->getNormalFont());
        } else {
            ASSERT_NE(about->titleFont, nullptr);
            EXPECT_EQ(about->heading->getFont(), about->titleFont);
            // FXFont gives sizes in tenths of a point: 160 is 16 points, and the text box's 120 is
            // 12.
            EXPECT_EQ(about->titleFont->getSize(), 160u);
            ASSERT_NE(box->ownFont, nullptr);
            EXPECT_EQ(box->font, box->ownFont);
            EXPECT_EQ(box->ownFont->getSize(), 120u);
        }
        EXPECT_EQ(box->text->getFont(), box->font);
        // The window owns the text box and would otherwise gather one more for each row.
        delete box;
    }
}

TEST_F(SmallBoxes, AboutBoxClosesWithItsButton)
{
    Show();
    SetLanguage("");
    Z3DAboutZ3D about(window, "ZORVA3D", "Build number: 7", "Revision date: today");
    EXPECT_STREQ(about.getTitle().text(), "ZORVA3D");
    EXPECT_STREQ(about.heading->getText().text(), "ZORVA3D");
    EXPECT_STREQ(about.closeButton->getText().text(), "Close");
    GuiTest::AnswerModal([&about](FXWindow*) { GuiTest::Click(about.closeButton, 3, 3); });
    EXPECT_EQ(about.execute(PLACEMENT_CURSOR), 0u);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(about.shown());
}

TEST_F(SmallBoxes, AboutBoxClosesWithReturnAndEscape)
{
    Show();
    SetLanguage("");
    for (const FXuint key : {FXuint(KEY_Return), FXuint(KEY_KP_Enter), FXuint(KEY_Escape)}) {
        SCOPED_TRACE(key);
        Z3DAboutZ3D about(window, "ZORVA3D", "Build number: 7", "Revision date: today");
        GuiTest::AnswerModal([&about, key](FXWindow*) { GuiTest::PressKey(&about, key); });
        about.execute(PLACEMENT_CURSOR);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_FALSE(about.shown());
    }
}

// Without a window manager nothing hands a new box the keyboard focus: the
// About box takes it itself once shown, so that the keys typed next (Return,
// Escape) reach it and not the main window behind it.
TEST_F(SmallBoxes, AboutBoxTakesTheKeyboardFocusWhenShown)
{
    Show();
    SetLanguage("");
    auto* display = static_cast<Display*>(window->getApp()->getDisplay());
    // Puts the focus on the main window and waits until the server has done so; the box then
    // cannot pass by holding the focus already.
    XSetInputFocus(display, window->id(), RevertToPointerRoot, CurrentTime);
    XSync(display, False);
    Z3DAboutZ3D about(window, "ZORVA3D", "Build number: 7", "Revision date: today");
    Window focused = 0;
    GuiTest::AnswerModal([&](FXWindow*) {
        GuiTest::Settle();
        int revert = 0;
        // Asked while the box is still up, since the focus leaves it on closing. The value is kept
        // and compared after the run.
        XGetInputFocus(display, &focused, &revert);
        about.handle(&about, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    about.execute(PLACEMENT_CURSOR);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(focused, static_cast<Window>(about.id()));
}

TEST_F(SmallBoxes, TextBoxIsReadOnlyAndSizedInCharacters)
{
    SetLanguage("");
    auto* box = new Z3DTextBox(window);
    Show();
    EXPECT_FALSE(box->text->isEditable());
    const FXint w = box->font->getTextWidth("W", 1);
    const FXint h = box->font->getTextHeight("W", 1);
    ASSERT_GT(w, 0);
    // The size is worked out from columns and rows at each call: 40 widths of W by 30 heights at
    // first, then 10 by 3 as soon as the two fields change.
    EXPECT_EQ(box->getDefaultWidth(), 40 * w);
    EXPECT_EQ(box->getDefaultHeight(), 30 * h);
    box->columns = 10;
    box->rows = 3;
    EXPECT_EQ(box->getDefaultWidth(), 10 * w);
    EXPECT_EQ(box->getDefaultHeight(), 3 * h);
}

TEST_F(SmallBoxes, DoubledTextBoxAsksForTwiceTheCharacterSize)
{
    // Has to come before the box is built, as the font is chosen then: 12 points become 24, read
    // back as 240.
    TurnDoublingOn();
    SetLanguage("");
    auto* box = new Z3DTextBox(window);
    EXPECT_DOUBLING(box->ownFont->getSize(), 240u);
    Show();
    FXFont single(app, "courier", 12);
    single.create();
    // Only greater is asked, not exactly twice, because a font's pixel widths need not grow in
    // exact proportion to its size.
    EXPECT_GT(box->getDefaultWidth(), 40 * single.getTextWidth("W", 1));
    EXPECT_GT(box->getDefaultHeight(), 30 * single.getTextHeight("W", 1));
}

TEST_F(SmallBoxes, LabelGroupBoxCaptionCoversTheTitleAndGreysWithIt)
{
    auto* icon = new FXIcon(app, nullptr, 0, 0, 8, 8);
    auto* group = new Z3DLabelGroupBox(window, "Loads", icon, FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE);
    new FXLabel(group, "inside");
    Show();
    // The group's own title is just xx; the real text and the icon are on the caption label, which
    // is placed over it at 6, 1 and sized to its content.
    EXPECT_STREQ(group->getText().text(), "xx");
    EXPECT_STREQ(group->captionLabel->getText().text(), "Loads");
    EXPECT_EQ(group->captionLabel->getIcon(), icon);
    EXPECT_EQ(group->captionLabel->getX(), 6);
    EXPECT_EQ(group->captionLabel->getY(), 1);
    EXPECT_EQ(group->captionLabel->getWidth(), group->captionLabel->getDefaultWidth());

    // The group passes its state on to the caption label, which would otherwise still look enabled
    // on a greyed group.
    group->disable();
    EXPECT_FALSE(group->isEnabled());
    EXPECT_FALSE(group->captionLabel->isEnabled());
    group->enable();
    EXPECT_TRUE(group->isEnabled());
    EXPECT_TRUE(group->captionLabel->isEnabled());
    delete icon;
}

} // namespace
