/*
 * Opens a dialog box with a scripted panel in real modal loops and checks which buttons close it
 * and how often the panel commits, then checks reads and writes through a data mixin. Dialog tests
 * set flags on TestPanel and use Run, which registers an answer and executes the dialog; the
 * result is true for accept and false for cancel, Escape or close. The data mixin tests need no
 * window: they store pointers to local variables under names, so a write through the mixin changes
 * the variable itself.
 */
#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsList.h"
#include "gui/framework/testing/GuiTest.h"

#include "base/ExceptBase.h"

#include <fxkeys.h>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;

namespace {

// All answers start as true, so a test turns off only the one it is about.
class TestPanel : public Z3DDialogPanel {
public:
    using Z3DDialogPanel::Z3DDialogPanel;
    bool IsComplete() override { return complete; }
    void OnNext() override { ++nextCalls; }
    bool CanAccept() override { return canAccept; }
    bool CanCancel() override { return canCancel; }
    bool complete = true;
    bool canAccept = true;
    bool canCancel = true;
    int nextCalls = 0;
};

class DialogBoxes : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        dialog = new Z3DDialogBox(window, "Test");
        // The container is the parent, so the panel is deleted with the dialog.
        panel = new TestPanel(dialog->container, dialog);
        new FXLabel(panel, "content");
    }
    void TearDown() override
    {
        // The dialog goes before the window that owns it; a test that deleted it itself has set
        // the pointer to null, which delete accepts.
        delete dialog;
        GuiFixture::TearDown();
    }
    // Runs the dialog; answer is called from inside its modal loop.
    FXuint Run(std::function<void(FXWindow*)> answer)
    {
        // execute returns only once the dialog has closed, so the answer has to be in place first
        // and must itself close the dialog.
        GuiTest::AnswerModal(std::move(answer));
        return dialog->execute(PLACEMENT_OWNER);
    }
    Z3DDialogBox* dialog = nullptr;
    TestPanel* panel = nullptr;
};

// The button needs a target: the message goes there with the button's own selector, by which the
// dialog tells its buttons apart.
void PressButton(FXButton* button)
{
    button->handle(button, FXSEL(SEL_COMMAND, 0), nullptr);
    // A button sends its command to its target; do as a click does.
    button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
}

} // namespace

TEST_F(DialogBoxes, ButtonRowAndIds)
{
    EXPECT_EQ(FXDialogBox::ID_LAST, 62);
    EXPECT_EQ(Z3DDialogBox::ID_PANEL_ACCEPT, 63);
    EXPECT_EQ(Z3DDialogBox::ID_EXTRA_CANCEL, 66);
    // The toolkit keeps labels without their hot key mark.
    EXPECT_STREQ(dialog->acceptButton->getText().text(), "Accept");
    EXPECT_STREQ(dialog->cancelButton->getText().text(), "Cancel");
    EXPECT_EQ(dialog->Panel(), panel);
}

TEST_F(DialogBoxes, AcceptFollowsIsCompleteAtEveryRefresh)
{
    dialog->create();
    panel->complete = false;
    // Runs the update pass at once, the point at which the button takes its state from IsComplete.
    dialog->forceRefresh();
    EXPECT_FALSE(dialog->acceptButton->isEnabled());
    EXPECT_TRUE(dialog->cancelButton->isEnabled());
    panel->complete = true;
    dialog->forceRefresh();
    EXPECT_TRUE(dialog->acceptButton->isEnabled());
}

TEST_F(DialogBoxes, WithoutPanelAcceptIsNeverDisabled)
{
    auto* plain = new Z3DDialogBox(window, "Plain");
    new FXLabel(plain->container, "no panel");
    plain->create();
    plain->acceptButton->enable();
    plain->forceRefresh();
    EXPECT_TRUE(plain->acceptButton->isEnabled());
    EXPECT_EQ(plain->Panel(), nullptr);
    GuiTest::AnswerModal([plain](FXWindow*) { PressButton(plain->acceptButton); });
    EXPECT_TRUE(plain->execute(PLACEMENT_OWNER));
    // TearDown deletes only dialog, so this one is deleted here.
    delete plain;
}

TEST_F(DialogBoxes, AcceptCommitsThroughOnNext)
{
    EXPECT_TRUE(Run([this](FXWindow* modal) {
        EXPECT_EQ(modal, dialog);
        PressButton(dialog->acceptButton);
    }));
    EXPECT_EQ(panel->nextCalls, 1);
    EXPECT_FALSE(dialog->shown());
}

TEST_F(DialogBoxes, CanAcceptFalseKeepsTheDialogOpenWithoutOnNext)
{
    panel->canAccept = false;
    EXPECT_FALSE(Run([this](FXWindow*) {
        PressButton(dialog->acceptButton);
        EXPECT_TRUE(dialog->shown());
        EXPECT_EQ(panel->nextCalls, 0);
        // The refused accept leaves the modal loop running; without this cancel, execute would not
        // return.
        PressButton(dialog->cancelButton);
    }));
    EXPECT_EQ(panel->nextCalls, 0);
}

TEST_F(DialogBoxes, CanCancelFalseBlocksCancelButNotEscapeOrClose)
{
    panel->canCancel = false;
    dialog->AddExtraCancel("Skip");
    struct Row {
        const char* how;
        std::function<void()> close;
    };
    const Row rows[] = {
        {"escape",
         [this] {
             GuiTest::PressKey(dialog, KEY_Escape);
         }},
        {"close box", [this] { dialog->handle(dialog, FXSEL(SEL_CLOSE, 0), nullptr); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.how);
        EXPECT_FALSE(Run([this, &row](FXWindow*) {
            PressButton(dialog->cancelButton);
            EXPECT_TRUE(dialog->shown());
            // The extra cancel obeys CanCancel as well, so the row's own way out is what ends the
            // loop.
            PressButton(dialog->extraCancelButton);
            EXPECT_TRUE(dialog->shown());
            row.close();
        }));
        EXPECT_EQ(panel->nextCalls, 0);
    }
}

TEST_F(DialogBoxes, AlternateAcceptTellsWhichButtonAccepted)
{
    dialog->AddAlternateAccept("Accept & Save View");
    EXPECT_STREQ(dialog->plainAcceptButton->getText().text(), "Accept");
    // The call makes acceptButton the alternate button. The toolkit takes the & for a hot key mark
    // and drops it, which leaves the two spaces around it.
    EXPECT_STREQ(dialog->acceptButton->getText().text(), "Accept  Save View");

    EXPECT_TRUE(Run([this](FXWindow*) { PressButton(dialog->plainAcceptButton); }));
    EXPECT_FALSE(dialog->alternateChosen);
    EXPECT_TRUE(Run([this](FXWindow*) { PressButton(dialog->acceptButton); }));
    EXPECT_TRUE(dialog->alternateChosen);
    EXPECT_EQ(panel->nextCalls, 2);
    // A refused accept still marks the choice until the next execute clears it.
    panel->canAccept = false;
    EXPECT_FALSE(Run([this](FXWindow*) {
        PressButton(dialog->acceptButton);
        EXPECT_TRUE(dialog->alternateChosen);
        PressButton(dialog->cancelButton);
    }));
    // The run ended in a cancel yet the flag is still true, so read it only after execute has
    // returned true.
    EXPECT_TRUE(dialog->alternateChosen);
}

TEST_F(DialogBoxes, PanelOwnsItsEnableGroups)
{
    ObsValue<int> mode(0);
    ObsValue<bool> flag(false);
    auto* field = new FXTextField(panel, 5);
    panel->AddEnableGroup(&mode, 1, 2)->AddWidget(field);
    panel->AddEnableGroup(&flag);
    // The field is enabled for 2, the upper of the two numbers given, and disabled for 3.
    mode.Set(3);
    EXPECT_FALSE(field->isEnabled());
    mode.Set(2);
    EXPECT_TRUE(field->isEnabled());
    EXPECT_EQ(mode.observers.Count(), 1);
    // Deleted while mode and flag still exist, so the groups can remove their observers and the
    // counts can be read.
    delete dialog;
    dialog = nullptr;
    EXPECT_EQ(mode.observers.Count(), 0);
    EXPECT_EQ(flag.observers.Count(), 0);
}

TEST(DataMixin, ReadsAndWritesPerTypeCode)
{
    Z3DDataMixin data;
    int plainInt = 4;
    double plainDouble = 2.5;
    bool plainBool = false;
    String text("abc");
    char cText[] = "chars";
    // This type code takes the address of a char pointer, not the characters themselves.
    char* cPointer = cText;
    ObsValue<int> obsInt(7);
    ObsValue<double> obsDouble(1.5);
    ObsValue<bool> obsBool(true);
    ObsValue<String> obsText(String("obs"));
    EXPECT_TRUE(data.Set("i", {Z3DDataMixin::TYPE_INT, &plainInt}));
    data.Set("d", {Z3DDataMixin::TYPE_DOUBLE, &plainDouble});
    data.Set("b", {Z3DDataMixin::TYPE_BOOL, &plainBool});
    data.Set("s", {Z3DDataMixin::TYPE_STRING, &text});
    data.Set("c", {Z3DDataMixin::TYPE_C_STRING, &cPointer});
    data.Set("oi", {Z3DDataMixin::TYPE_OBS_INT, &obsInt});
    data.Set("od", {Z3DDataMixin::TYPE_OBS_DOUBLE, &obsDouble});
    data.Set("ob", {Z3DDataMixin::TYPE_OBS_BOOL, &obsBool});
    data.Set("os", {Z3DDataMixin::TYPE_OBS_STRING, &obsText});

    EXPECT_EQ(data.GetInt("i"), 4);
    EXPECT_EQ(data.GetInt("oi"), 7);
    EXPECT_EQ(data.GetDouble("d"), 2.5);
    EXPECT_EQ(data.GetDouble("od"), 1.5);
    EXPECT_FALSE(data.GetBool("b"));
    EXPECT_TRUE(data.GetBool("ob"));
    EXPECT_STREQ(data.GetString("s").CStr(), "abc");
    EXPECT_STREQ(data.GetString("c").CStr(), "chars");
    EXPECT_STREQ(data.GetString("os").CStr(), "obs");
    // Reads of another kind give the defaults.
    EXPECT_TRUE(data.GetBool("i"));
    // No conversion between kinds: 2.5 gives the default 0, not 2.
    EXPECT_EQ(data.GetInt("d"), 0);
    EXPECT_EQ(data.GetDouble("s"), 0.0);
    EXPECT_STREQ(data.GetString("i").CStr(), "");

    struct Counter : ZTools::IntObserver {
        void OnChange(int, int) override { ++calls; }
        int calls = 0;
    } counter;
    obsInt.AddObserver(&counter, 0);
    data.SetInt("i", 9);
    data.SetInt("oi", 11);
    data.SetInt("d", 5); // another kind: unchanged
    data.SetDouble("od", 3.25);
    data.SetBool("b", true);
    EXPECT_EQ(plainInt, 9);
    EXPECT_EQ(obsInt.value, 11);
    // Of the SetInt calls, only the one on oi reaches an ObsValue; i is a plain int and d is left
    // unchanged.
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(plainDouble, 2.5);
    EXPECT_EQ(obsDouble.value, 3.25);
    EXPECT_TRUE(plainBool);
    // counter is destroyed before obsInt, so it must be detached first.
    obsInt.RemoveObserver(&counter);

    // A present name is replaced.
    EXPECT_FALSE(data.Set("i", {Z3DDataMixin::TYPE_OBS_INT, &obsInt}));
    // Reads 11 from obsInt now; plainInt still holds 9.
    EXPECT_EQ(data.GetInt("i"), 11);
}

TEST(DataMixin, ObservableListsAreRebuiltElementByElement)
{
    Z3DDataMixin data;
    ZTools::ObsList<bool> flags;
    flags.Append(true);
    List<bool> plainFlags;
    data.Set("flags", {Z3DDataMixin::TYPE_OBS_BOOL_LIST, &flags});
    data.Set("plain", {Z3DDataMixin::TYPE_BOOL_LIST, &plainFlags});
    struct Kinds : ZTools::ListObserver<bool> {
        void OnListChange(ZTools::ObsList<bool>*, int kind, int, const bool*) override { kinds.Append(kind); }
        List<int> kinds;
    } kinds;
    // Added after the first Append, so that one is not recorded.
    flags.AddObserver(&kinds);
    data.SetBoolList("flags", {false, true});
    data.SetBoolList("plain", {true, true, false});
    flags.RemoveObserver(&kinds);
    // Two flags written over one give three notices: one of kind 0, then one of kind 2 for each
    // new element.
    ASSERT_EQ(kinds.kinds.Count(), 3);
    EXPECT_EQ(kinds.kinds[0], 0);
    EXPECT_EQ(kinds.kinds[1], 2);
    EXPECT_EQ(kinds.kinds[2], 2);
    ASSERT_EQ(flags.Count(), 2);
    EXPECT_FALSE(flags[0]);
    EXPECT_EQ(plainFlags.Count(), 3);
}

TEST(DataMixin, NameNeverSetIsALookupErrorNamingIt)
{
    Z3DDataMixin data;
    try {
        data.GetInt("missing");
        // An unknown name throws, whereas a known name of another type gives a default.
        FAIL() << "no error";
    } catch (const ZTools::LookupError& error) {
        EXPECT_NE(std::string(error.what()).find("missing"), std::string::npos) << error.what();
    }
}

TEST_F(DialogBoxes, FitParentGivesTheParentItsDefaultSize)
{
    auto* frame = new FXVerticalFrame(window, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 10, 10);
    auto* child = new FXLabel(frame, "a longer label than ten pixels");
    FitParent(child);
    EXPECT_EQ(frame->getWidth(), frame->getDefaultWidth());
    EXPECT_EQ(frame->getHeight(), frame->getDefaultHeight());
    // Shows that the frame really left its fixed 10 pixels.
    EXPECT_GT(frame->getWidth(), 10);
}
