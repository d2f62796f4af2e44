/*
 * Opens the framework's message, status and language boxes over a fixture window and checks their
 * results, labels, wrapping and place. A modal call blocks, so a test first hands
 * GuiTest::AnswerModal a function that inspects and closes the box, and only then opens it. The
 * fixture finds buttons by walking the window tree and presses them by sending their command
 * straight to their target. The status window is not run modally: it is driven by repeated Update
 * calls, whose result says whether to go on.
 */
#include "gui/framework/MessageBox.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/Translator.h"
#include "gui/framework/testing/GuiTest.h"

#include <fxkeys.h>

#include <functional>
#include <string>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

class MessageBoxes : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before anything uses a window that may not exist.
        if (HasFatalFailure())
            return;
        Show();
    }
    // The buttons of a box, left to right.
    static std::vector<FXButton*> Buttons(FXWindow* box)
    {
        std::vector<FXButton*> found;
        Collect(box, found);
        return found;
    }
    // Walks depth first in child order, so buttons in nested frames are found too. The result
    // reads left to right only while a box packs its buttons from the left.
    static void Collect(FXWindow* window, std::vector<FXButton*>& found)
    {
        for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
            if (auto* button = dynamic_cast<FXButton*>(child))
                found.push_back(button);
            Collect(child, found);
        }
    }
    // Needs a button that has a target. No mouse event is involved, so neither the layout nor the
    // pointer has to be right.
    static void Press(FXButton* button)
    {
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }
    FXuint Run(FXuint options, std::function<void(FXWindow*)> answer)
    {
        Z3DMessageBox box(window, String("Caption"), String("Some text"), nullptr, options);
        GuiTest::AnswerModal(std::move(answer));
        return box.execute(PLACEMENT_OWNER);
    }
};

} // namespace

TEST_F(MessageBoxes, ResultsAreTheButtonIds)
{
    EXPECT_EQ(Z3DMessageBox::ID_CLICKED_OK, 64);
    EXPECT_EQ(Z3DMessageBox::ID_CLICKED_CANCEL, 65);
    struct Row {
        const char* what;
        FXuint options;
        std::function<void(FXWindow*)> answer;
        FXuint result;
    };
    // Escape gives the cancel result 65 even where the box has no Cancel button, while the
    // window's close box gives 0, which neither button gives.
    const Row rows[] = {
        {"OK", MBOX_OK, [](FXWindow* box) { Press(Buttons(box).at(0)); }, 64},
        {"Cancel", MBOX_OK_CANCEL, [](FXWindow* box) { Press(Buttons(box).at(1)); }, 65},
        {"Escape in an OK box", MBOX_OK, [](FXWindow* box) { GuiTest::PressKey(box, KEY_Escape); }, 65},
        {"close box", MBOX_OK_CANCEL, [](FXWindow* box) { box->handle(box, FXSEL(SEL_CLOSE, 0), nullptr); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Run(row.options, row.answer), row.result);
    }
    EXPECT_EQ(Run(MBOX_OK, [](FXWindow* box) { EXPECT_EQ(Buttons(box).size(), 1u); Press(Buttons(box)[0]); }), 64u);
}

TEST_F(MessageBoxes, ButtonLabelsFollowTheTranslator)
{
    Z3DTranslator translator(app);
    EXPECT_STREQ(translator.tr(nullptr, "&OK"), "&OK"); // no entries: unchanged
    EXPECT_TRUE(translator.AddTranslation(String("&OK"), String("&Fine")));
    EXPECT_TRUE(translator.AddTranslation(String("&Cancel"), String("&Never mind")));
    // False means the key was already there, yet the later text still wins: &OK goes from &Fine to
    // &Good. The ampersand is part of the key, so plain OK finds no entry and comes back
    // unchanged.
    EXPECT_FALSE(translator.AddTranslation(String("&OK"), String("&Good")));
    EXPECT_STREQ(translator.tr(nullptr, "&OK"), "&Good");
    EXPECT_STREQ(translator.tr(nullptr, "OK"), "OK");
    FXTranslator* toolkitTranslator = app->getTranslator();
    app->setTranslator(&translator);
    Run(MBOX_OK_CANCEL, [](FXWindow* box) {
        EXPECT_STREQ(Buttons(box).at(0)->getText().text(), "Good");
        EXPECT_STREQ(Buttons(box).at(1)->getText().text(), "Never mind");
        Press(Buttons(box)[0]);
    });
    // The translator is local to this test, so the application must get its former one back before
    // this one is destroyed.
    app->setTranslator(toolkitTranslator);
}

TEST_F(MessageBoxes, ErrorBoxShowsOnTheScreen)
{
    GuiTest::AnswerModal([](FXWindow* box) {
        EXPECT_STREQ(static_cast<FXTopWindow*>(box)->getTitle().text(), "Trouble");
        EXPECT_TRUE(box->shown());
        Press(Buttons(box).at(0));
    });
    ShowErrorBox(window, String("Trouble"), String("It went wrong."));
    // The expectations above run only inside an answered box; this one fails if no box came up at
    // all.
    EXPECT_TRUE(GuiTest::ModalAnswered());
    GuiTest::AnswerModal([](FXWindow* box) { Press(Buttons(box).at(0)); });
    ShowWarningBox(window, String("Careful"), String("Watch out."));
    GuiTest::AnswerModal([](FXWindow* box) { Press(Buttons(box).at(0)); });
    ShowInfoBox(window, String("Note"), String("Done."));
    EXPECT_TRUE(GuiTest::ModalAnswered());
}

TEST_F(MessageBoxes, StatusWindowStopsAfterCancel)
{
    Z3DStatusMessage status(window, String("Working"));
    status.AddLine(String("Stage one"));
    status.AddLine(String("Stage two"));
    // AddLine leaves a line disabled. Enabling it works before the window exists on the server, as
    // created is still false below.
    EXPECT_FALSE(status.lines[0]->isEnabled());
    status.lines[0]->enable();
    EXPECT_FALSE(status.created);
    // The first Update(true) creates and shows the window. The result is true until Cancel is
    // pressed, then false whatever the argument.
    EXPECT_TRUE(status.Update(true));
    EXPECT_TRUE(status.created);
    EXPECT_TRUE(status.shown());
    EXPECT_TRUE(status.Update(false));
    Press(status.cancelButton);
    EXPECT_TRUE(status.cancelled);
    EXPECT_FALSE(status.Update(true));
    EXPECT_FALSE(status.Update(false));
}

TEST_F(MessageBoxes, StatusWindowKeepsItsPlaceWhileUp)
{
    Z3DStatusMessage status(window, String("Working"));
    status.AddLine(String("Stage one"));
    ASSERT_TRUE(status.Update(true));
    // Moves the window off the place it was first given, so that a second Update(true) placing it
    // again would show in the coordinates. Settle lets the move arrive first.
    status.move(37, 41);
    GuiTest::Settle();
    EXPECT_TRUE(status.Update(true));
    EXPECT_TRUE(status.shown());
    EXPECT_EQ(status.getX(), 37);
    EXPECT_EQ(status.getY(), 41);
}

TEST_F(MessageBoxes, LanguageDialogStartsOnTheFirstLanguage)
{
    List<String> names{String("English"), String("Chinese")};
    {
        Z3DLanguage dialog(app, names);
        EXPECT_STREQ(dialog.getTitle().text(), "Language");
        GuiTest::AnswerModal([](FXWindow* box) { box->handle(box, FXSEL(SEL_CLOSE, 0), nullptr); });
        // Closing and saving both return 0, so a caller has to read choice, the index of the
        // chosen language, and not the return value.
        EXPECT_EQ(dialog.execute(PLACEMENT_SCREEN), 0u);
        EXPECT_EQ(dialog.choice.value, 0);
    }
    Z3DLanguage dialog(app, names);
    GuiTest::AnswerModal([](FXWindow* box) {
        std::vector<FXButton*> buttons = Buttons(box);
        // Pick the second language, then save.
        FXWindow* frame = box->getFirst();
        for (FXWindow* child = frame->getFirst(); child; child = child->getNext()) {
            if (auto* radio = dynamic_cast<FXRadioButton*>(child); radio && radio->getText() == "Chinese")
                GuiTest::Click(radio, 2, 2);
        }
        Press(buttons.back());
    });
    EXPECT_EQ(dialog.execute(PLACEMENT_SCREEN), 0u);
    EXPECT_EQ(dialog.choice.value, 1);
}

namespace {

// A reason as long as the mesher's longest: words, and a path without a space.
std::string LongReason()
{
    std::string reason = "error forming watertight model: template insertion: the region pass reached the outside of "
                         "the body";
    // The opening has 99 characters and each pass adds 85, so the loop stops after 21 passes at
    // 1884. The path brings that to 2055 and the resize cuts it to 2000, which leaves a last word
    // of /work/ and 105 x's with no space to break at.
    while (reason.size() < 1850)
        reason += " at face 12 of the body, near the front point (5.000, 0.000, 5.000) of crack front 0;";
    reason += " see /work/" + std::string(150, 'x') + "/debug.tst";
    reason.resize(2000, 'y');
    return reason;
}

// The label of the box with the longest text: its message.
FXLabel* MessageLabel(FXWindow* window)
{
    FXLabel* found = nullptr;
    // Held in a std::function because a lambda cannot call itself by name. Buttons are passed over
    // since an FXButton is also an FXLabel; of equally long texts the first one found stays.
    std::function<void(FXWindow*)> walk = [&](FXWindow* parent) {
        for (FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
            auto* label = dynamic_cast<FXLabel*>(child);
            if (label && !dynamic_cast<FXButton*>(child) &&
                (!found || label->getText().length() > found->getText().length()))
                found = label;
            walk(child);
        }
    };
    walk(window);
    return found;
}

} // namespace

TEST_F(MessageBoxes, ALongReasonWrapsInABoxOnTheScreen)
{
    const std::string reason = LongReason();
    const int widest = MessageTextWidth(window);
    EXPECT_LT(widest, window->getRoot()->getWidth() - 100);
    const char* text = reason.c_str();
    struct Row {
        const char* what;
        std::function<void()> show;
    };
    // The last two rows take a printf format, so the reason goes in through %s and a percent sign
    // in it would stay plain text.
    const Row rows[] = {
        {"error box", [&] { ShowErrorBox(window, String("ZORVA3D Error"), String(text)); }},
        {"warning box", [&] { ShowWarningBox(window, String("Warning"), String(text)); }},
        {"information box", [&] { ShowInfoBox(window, String("Note"), String(text)); }},
        {"question", [&] { AskWarningOkCancel(window, String("Careful"), String(text)); }},
        {"toolkit error", [&] { Z3DMessages::Error(window, MBOX_OK, "File Save Error", "%s", text); }},
        {"toolkit question", [&] { Z3DMessages::Question(window, MBOX_YES_NO_CANCEL, "Existing Name", "%s", text); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        GuiTest::AnswerModal([&](FXWindow* box) {
            GuiTest::Settle();
            EXPECT_TRUE(GuiTest::LiesOnTheScreen(box));
            GuiTest::ExpectLabelsShowTheirText(box);
            FXLabel* label = MessageLabel(box);
            ASSERT_NE(label, nullptr);
            EXPECT_STREQ(label->getText().text(), text) << "the label keeps the reason whole";
            // A label's default width includes padding and border on both sides, so they are added
            // to the widest text line before comparing.
            EXPECT_LE(label->getDefaultWidth(),
                      widest + label->getPadLeft() + label->getPadRight() + 2 * label->getBorderWidth());
            GuiTest::ExpectButtonsShowTheirLabels(static_cast<FXTopWindow*>(box), box);
            // ID_CANCEL ends each kind of box in the table, whichever buttons it has, so one
            // answer serves all rows.
            box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        });
        row.show();
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
}

TEST_F(MessageBoxes, WrappingKeepsShortLinesAndTheTextsOwnBreaks)
{
    FXFont* font = app->getNormalFont();
    EXPECT_STREQ(WrapText(font, "Error: \nIt went wrong.", 400).text(), "Error: \nIt went wrong.");
    EXPECT_STREQ(WrapText(font, "", 400).text(), "");
    // The limit is the pixel width of "one two th", so "one two" fits and "one two three" does
    // not. The line breaks at the last space that fits, and the newline takes the place of that
    // space.
    const FXString wrapped = WrapText(font, "one two three four", font->getTextWidth("one two th", 10));
    EXPECT_STREQ(wrapped.text(), "one two\nthree four");
}

TEST_F(MessageBoxes, ABoxOfAWindowNotYetUpShowsOverItsOwnersWindow)
{
    // A life window's warning comes while the window is built: it shows
    // over the main window, not at the screen's corner.
    window->move(300, 240);
    GuiTest::Settle();
    Z3DTopLevel building(window, "Fatigue Life");
    auto* panel = new FXVerticalFrame(building.content);
    // Created but not shown, so this window has no place on the screen that the box could be
    // centred over; the main window is the one to use.
    building.create();
    GuiTest::AnswerModal([&](FXWindow* box) {
        GuiTest::Settle();
        const int middleX = box->getX() + box->getWidth() / 2;
        const int middleY = box->getY() + box->getHeight() / 2;
        // Centres are compared because the windows may differ in size; the 2 pixels leave room for
        // halving odd sizes in whole numbers.
        EXPECT_NEAR(middleX, window->getX() + window->getWidth() / 2, 2);
        EXPECT_NEAR(middleY, window->getY() + window->getHeight() / 2, 2);
        box->handle(box, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    Z3DMessages::Warning(panel, MBOX_OK, "Crack Growth Error", "%s", "only one load cycle");
    EXPECT_TRUE(GuiTest::ModalAnswered());
}
