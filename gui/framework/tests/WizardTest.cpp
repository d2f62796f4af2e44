#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/Wizard.h"
#include "gui/framework/testing/GuiTest.h"

#include "base/ExceptBase.h"

#include <fxkeys.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;

namespace {

// A page that records what the wizard did to it.
class RecordingPage : public Z3DWizardPanel {
public:
    RecordingPage(FXComposite* parent, const char* name, std::vector<std::string>& events, bool* forwardFlag)
        : Z3DWizardPanel(parent), name(name), events(events), forwardFlag(forwardFlag)
    {
        new FXLabel(this, name);
    }
    void OnEnter() override
    {
        events.push_back(name + (forwardFlag && !*forwardFlag ? " enter back" : " enter"));
        if (abortOnEnter)
            *abortOnEnter = true;
    }
    void OnNext() override { events.push_back(name + " next"); }
    void OnBack() override { events.push_back(name + " back"); }
    bool IsComplete() override { return !field || field->IsValid(); }
    int SuccessorIndex() override { return successorIndex; }

    std::string name;
    std::vector<std::string>& events;
    bool* forwardFlag;
    Z3DFloatFieldObs* field = nullptr;
    int successorIndex = 0;
    bool* abortOnEnter = nullptr;
};

class Wizards : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
    }
    void TearDown() override
    {
        delete wizard;
        GuiFixture::TearDown();
    }
    // Pages one, two (with a bound field) and three (terminal).
    void BuildThreePages()
    {
        wizard = new Z3DWizard(window, "Wizard");
        one = new RecordingPage(wizard->switcher, "one", events, &wizard->enteredForward);
        wizard->AddPanel(one, "one", "two");
        two = new RecordingPage(wizard->switcher, "two", events, &wizard->enteredForward);
        two->field = new Z3DFloatFieldObs(&amount, two, 8);
        two->field->SetAtLeast(0.0);
        wizard->AddPanel(two, "two", "three");
        three = new RecordingPage(wizard->switcher, "three", events, &wizard->enteredForward);
        wizard->AddPanel(three, "three", "");
    }
    void Command(FXSelector id) { wizard->handle(wizard, FXSEL(SEL_COMMAND, id), nullptr); }
    std::vector<std::string> PathNames() const
    {
        std::vector<std::string> names;
        for (const auto& item : wizard->path)
            names.push_back(static_cast<RecordingPage*>(item.panel)->name);
        return names;
    }

    ObsValue<double> amount{1.0};
    std::vector<std::string> events;
    Z3DWizard* wizard = nullptr;
    RecordingPage* one = nullptr;
    RecordingPage* two = nullptr;
    RecordingPage* three = nullptr;
};

using Names = std::vector<std::string>;

} // namespace

TEST_F(Wizards, NextAndBackKeepThePath)
{
    BuildThreePages();
    EXPECT_EQ(wizard->ID_NEXT, 62);
    EXPECT_EQ(three->pageIndex, 2);
    wizard->create();
    wizard->forceRefresh();
    EXPECT_FALSE(wizard->backButton->isEnabled());
    EXPECT_FALSE(wizard->finishButton->shown());
    EXPECT_TRUE(wizard->nextButton->shown());

    Command(Z3DWizard::ID_NEXT);
    EXPECT_EQ(PathNames(), (Names{"one", "two"}));
    EXPECT_EQ(wizard->CurrentPage(), 1);
    wizard->forceRefresh();
    EXPECT_TRUE(wizard->backButton->isEnabled());

    Command(Z3DWizard::ID_BACK);
    EXPECT_EQ(PathNames(), (Names{"one"}));
    EXPECT_EQ(wizard->CurrentPage(), 0);
    Command(Z3DWizard::ID_NEXT);
    Command(Z3DWizard::ID_NEXT);
    EXPECT_EQ(PathNames(), (Names{"one", "two", "three"}));
    wizard->forceRefresh();
    EXPECT_TRUE(wizard->finishButton->shown());
    EXPECT_FALSE(wizard->nextButton->shown());
    // Next on the terminal page does nothing.
    Command(Z3DWizard::ID_NEXT);
    EXPECT_EQ(PathNames().size(), 3u);

    EXPECT_EQ(events, (Names{"one enter", "one next", "two enter", "two back", "one enter back", "one next",
                             "two enter", "two next", "three enter"}));
}

TEST_F(Wizards, InvalidFieldHoldsThePage)
{
    BuildThreePages();
    wizard->create();
    Command(Z3DWizard::ID_NEXT);
    amount.Set(-1.0);
    wizard->forceRefresh();
    EXPECT_FALSE(wizard->nextButton->isEnabled());
    Command(Z3DWizard::ID_NEXT); // a direct command, as Enter on the default button sends
    EXPECT_EQ(PathNames(), (Names{"one", "two"}));
    amount.Set(0.0);
    wizard->forceRefresh();
    EXPECT_TRUE(wizard->nextButton->isEnabled());
    Command(Z3DWizard::ID_NEXT);
    EXPECT_EQ(PathNames(), (Names{"one", "two", "three"}));
}

TEST_F(Wizards, FinishEndsWithTrueAndCancelWithFalse)
{
    BuildThreePages();
    GuiTest::AnswerModal([this](FXWindow*) {
        Command(Z3DWizard::ID_NEXT);
        Command(Z3DWizard::ID_NEXT);
        Command(FXDialogBox::ID_ACCEPT);
    });
    EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
    EXPECT_EQ(events.back(), "three next");

    delete wizard;
    wizard = nullptr;
    BuildThreePages();
    GuiTest::AnswerModal([this](FXWindow*) {
        Command(Z3DWizard::ID_NEXT);
        Command(FXDialogBox::ID_CANCEL);
    });
    EXPECT_FALSE(wizard->execute(PLACEMENT_OWNER));
}

TEST_F(Wizards, AValueTypedJustBeforeNextIsWhatThePageJudgesAndFinishWaitsForTheLastPage)
{
    BuildThreePages();
    GuiTest::AnswerModal([this](FXWindow*) {
        // Finish on a page that is not the last (its hot key reaches the hidden button) ends nothing.
        Command(FXDialogBox::ID_ACCEPT);
        EXPECT_EQ(PathNames(), (Names{"one"}));
        Command(Z3DWizard::ID_NEXT);
        // Typed without the pause that writes it: Next is offered, writes it and judges it.
        two->field->setFocus();
        two->field->setText("");
        GuiTest::Type(two->field, "-2");
        wizard->forceRefresh();
        EXPECT_TRUE(wizard->nextButton->isEnabled());
        Command(Z3DWizard::ID_NEXT);
        EXPECT_EQ(amount.value, -2.0);
        EXPECT_EQ(PathNames(), (Names{"one", "two"}));
        wizard->forceRefresh();
        EXPECT_FALSE(wizard->nextButton->isEnabled());
        GuiTest::PressKey(two->field, KEY_BackSpace);
        GuiTest::PressKey(two->field, KEY_BackSpace);
        GuiTest::Type(two->field, "3");
        // The page holds an invalid value, but the typed one may mend it.
        wizard->forceRefresh();
        EXPECT_TRUE(wizard->nextButton->isEnabled());
        Command(Z3DWizard::ID_NEXT);
        EXPECT_EQ(amount.value, 3.0);
        EXPECT_EQ(PathNames(), (Names{"one", "two", "three"}));
        EXPECT_FALSE(app->hasTimeout(two->field, Z3DObsTextField::ID_COMMIT));
        Command(FXDialogBox::ID_ACCEPT);
    });
    EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
    EXPECT_EQ(events.back(), "three next");
}

TEST_F(Wizards, BranchingPages)
{
    wizard = new Z3DWizard(window, "Branches");
    auto* start = new RecordingPage(wizard->switcher, "start", events, &wizard->enteredForward);
    wizard->AddPanel(start, "start", List<String>{String("left"), String(""), String("missing"), String("abort")});
    auto* left = new RecordingPage(wizard->switcher, "left", events, &wizard->enteredForward);
    wizard->AddPanel(left, "left", "");
    auto* aborting = new RecordingPage(wizard->switcher, "abort", events, &wizard->enteredForward);
    aborting->abortOnEnter = &wizard->abortRequested;
    wizard->AddPanel(aborting, "abort", "");

    wizard->create();
    start->successorIndex = 0;
    Command(Z3DWizard::ID_NEXT);
    EXPECT_EQ(PathNames(), (Names{"start", "left"}));
    Command(Z3DWizard::ID_BACK);

    // A name never registered is a programming error that names the page.
    start->successorIndex = 2;
    try {
        Command(Z3DWizard::ID_NEXT);
        ADD_FAILURE() << "no error";
    } catch (const ZTools::LookupError& error) {
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }

    // An empty name finishes; a page that asks to abort cancels.
    start->successorIndex = 1;
    GuiTest::AnswerModal([this](FXWindow*) { Command(Z3DWizard::ID_NEXT); });
    EXPECT_TRUE(wizard->execute(PLACEMENT_OWNER));
    start->successorIndex = 3;
    GuiTest::AnswerModal([this](FXWindow*) { Command(Z3DWizard::ID_NEXT); });
    EXPECT_FALSE(wizard->execute(PLACEMENT_OWNER));
    EXPECT_EQ(PathNames(), (Names{"start"}));
}

TEST_F(Wizards, NextLabelShowsTheIconOnlyForNext)
{
    BuildThreePages();
    wizard->create();
    wizard->SetNextLabel(String("Go on"));
    EXPECT_EQ(wizard->nextButton->getIcon(), nullptr);
    wizard->SetNextLabel(String("&Next"));
    EXPECT_EQ(wizard->nextButton->getIcon(), wizard->nextIcon.get());
    wizard->SetFinishLabel(String("Next"));
    EXPECT_EQ(wizard->finishButton->getIcon(), wizard->nextIcon.get());
}

namespace {

class VsWizards : public Wizards {
protected:
    void BuildPages()
    {
        vs = std::make_unique<Z3DVsWizard>(window);
        pageOne = new RecordingPage(vs->AddPage(), "one", events, &vs->enteredForward);
        vs->AddPanel(pageOne, String("First"), String("one"), String("two"));
        pageTwo = new RecordingPage(vs->AddPage(), "two", events, &vs->enteredForward);
        vs->AddPanel(pageTwo, String("Second"), String("two"), String("three"));
        pageThree = new RecordingPage(vs->AddPage(), "three", events, &vs->enteredForward);
        vs->AddPanel(pageThree, String("Third"), String("three"), String(""));
    }
    static void Press(FXButton* button)
    {
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }
    std::unique_ptr<Z3DVsWizard> vs;
    RecordingPage* pageOne = nullptr;
    RecordingPage* pageTwo = nullptr;
    RecordingPage* pageThree = nullptr;
};

} // namespace

TEST_F(Wizards, AnAndGroupOfThePageEnablesWhileEveryConditionHolds)
{
    ObsValue<int> type{1};
    ObsValue<int> mode{0};
    auto* page = new Z3DWizardPanel(window);
    auto* button = new FXButton(page, "grow");
    page->create();
    Z3DEnableAndGroupObs* group = page->AddEnableAndGroup();
    ASSERT_EQ(page->enableGroups.Count(), 1);
    EXPECT_EQ(page->enableGroups[0].get(), group);
    group->AddCondition(&type, 1);
    group->AddCondition(&mode, 2);
    group->AddWidget(button);
    mode.Set(0);
    EXPECT_FALSE(button->isEnabled());
    mode.Set(2);
    EXPECT_TRUE(button->isEnabled());
    type.Set(2);
    EXPECT_FALSE(button->isEnabled());
    type.Set(1);
    EXPECT_TRUE(button->isEnabled());
    // The group goes with the page and leaves the values it observed.
    delete page;
    type.Set(3);
    mode.Set(4);
    EXPECT_TRUE(type.observers.Count() == 0 && mode.observers.Count() == 0);
}

TEST_F(VsWizards, LastNextFinishesWithTrue)
{
    BuildPages();
    EXPECT_FALSE(vs->pages[0]->backButton->isEnabled());
    EXPECT_STREQ(vs->pages[1]->getTitle().text(), "Second");
    vs->SetPanelHint(pageTwo, String("hint for two"));
    EXPECT_STREQ(vs->pages[1]->hintLabel->getText().text(), "hint for two");

    GuiTest::AnswerModal([this](FXWindow* modal) {
        EXPECT_EQ(modal, vs->pages[0]);
        GuiTest::AnswerModal([this](FXWindow* modal) {
            EXPECT_EQ(modal, vs->pages[1]);
            GuiTest::AnswerModal([this](FXWindow* modal) {
                EXPECT_EQ(modal, vs->pages[2]);
                FXButton* next = vs->pages[2]->nextButton;
                EXPECT_STREQ(next->getText().text(), "Finish");
                EXPECT_EQ(next->getIcon(), nullptr);
                Press(next);
            });
            Press(vs->pages[1]->nextButton);
        });
        Press(vs->pages[0]->nextButton);
    });
    EXPECT_TRUE(vs->Execute());
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // enteredForward is set by the first Next, not by Execute.
    EXPECT_EQ(events, (Names{"one enter back", "one next", "two enter", "two next", "three enter", "three next"}));
}

TEST_F(VsWizards, CancelGivesFalseAndBackReturns)
{
    BuildPages();
    GuiTest::AnswerModal([this](FXWindow*) {
        GuiTest::AnswerModal([this](FXWindow*) {
            GuiTest::AnswerModal([this](FXWindow* modal) {
                EXPECT_EQ(modal, vs->pages[0]);
                EXPECT_FALSE(vs->enteredForward);
                Press(vs->pages[0]->cancelButton);
            });
            Press(vs->pages[1]->backButton);
        });
        Press(vs->pages[0]->nextButton);
    });
    EXPECT_FALSE(vs->Execute());
    EXPECT_EQ(events, (Names{"one enter back", "one next", "two enter", "two back", "one enter back"}));
}
