#include "gui/dialogs/analysis/AnalCommandDialog.h"

#include "gui/dialogs/analysis/AnalysisOptsData.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <fxkeys.h>

using namespace FX;
using ZTools::ObsValue;
using ZTools::String;

namespace {

class CommandDialog : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show();
        names.Set("base_name", {Z3DDataMixin::TYPE_STRING, &baseName});
        names.Set("current_step", {Z3DDataMixin::TYPE_INT, &step});
        ZTools::AbaqusOutOptions core;
        core.executable = "abaqus";
        core.connect_global = false;
        record.LoadFromCore(core);
    }
    static void Press(FXButton* button)
    {
        button->getTarget()->handle(button, FXSEL(SEL_COMMAND, button->getSelector()), nullptr);
    }
    // Runs the page handler; the answer acts in the dialog, then ends it.
    bool RunHandler(bool onlyWhenChanged, std::function<void(AnalCommandDialog&)> act, bool accept = true)
    {
        GuiTest::AnswerModal([act, accept](FXWindow* modal) {
            auto* dialog = dynamic_cast<AnalCommandDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            shownText = dialog->commandValue.value;
            act(*dialog);
            Press(accept ? dialog->acceptButton : dialog->cancelButton);
        });
        return EditAnalysisCommand(window, "ABAQUS Command Line", record, names, onlyWhenChanged);
    }

    static inline String shownText;
    String baseName = "/runs/part_crack.zdb";
    int step = -1;
    Z3DDataMixin names;
    AbaqusOptsData record;
};

const char* const kBuilt = "\"abaqus\" job=part_crack -interactive -analysis ";

} // namespace

TEST_F(CommandDialog, ReadOnlyUntilEditThenRed)
{
    AnalCommandDialog dialog(window, "Sierra Command Line");
    dialog.commandValue.Set(String("run it"));
    dialog.create();
    EXPECT_STREQ(dialog.getTitle().text(), "FE Analysis Command");
    EXPECT_STREQ(static_cast<FXLabel*>(dialog.container->getFirst())->getText().text(), "Sierra Command Line");
    EXPECT_STREQ(dialog.textField->getText().text(), "run it");
    EXPECT_FALSE(dialog.textField->isEditable());
    EXPECT_FALSE(dialog.CommandChanged());

    Press(dialog.editButton);
    EXPECT_TRUE(dialog.textField->isEditable());
    EXPECT_EQ(dialog.textField->getTextColor(), FXRGB(255, 0, 0));
    EXPECT_FALSE(dialog.CommandChanged());

    dialog.textField->setFocus();
    dialog.textField->setCursorPos(dialog.textField->getText().length());
    GuiTest::Type(dialog.textField, " now");
    EXPECT_EQ(dialog.commandValue.value, String("run it now"));
    EXPECT_TRUE(dialog.CommandChanged());
    for (int i = 0; i < 4; ++i)
        GuiTest::PressKey(dialog.textField, KEY_BackSpace);
    EXPECT_EQ(dialog.commandValue.value, String("run it"));
    EXPECT_FALSE(dialog.CommandChanged());   // typed back to what it was

    // A second Edit takes the text of that moment as the new base.
    GuiTest::Type(dialog.textField, "!");
    Press(dialog.editButton);
    EXPECT_FALSE(dialog.CommandChanged());
    GuiTest::PressKey(dialog.textField, KEY_BackSpace);
    EXPECT_TRUE(dialog.CommandChanged());
}

TEST_F(CommandDialog, AcceptStoresTheShownText)
{
    // No command stored: the builder's line is shown and, accepted, stored.
    EXPECT_TRUE(RunHandler(false, [](AnalCommandDialog&) {}));
    EXPECT_EQ(shownText, String(kBuilt));
    EXPECT_EQ(record.command, String(kBuilt));

    // Once stored it is shown as it is, whatever the names say now.
    baseName = "/runs/other.zdb";
    EXPECT_TRUE(RunHandler(false, [](AnalCommandDialog& dialog) {
        Press(dialog.editButton);
        dialog.commandValue.Set(String());
    }));
    EXPECT_EQ(shownText, String(kBuilt));
    // An accepted empty text empties the command: the next opening composes again.
    EXPECT_TRUE(record.command.IsEmpty());
    EXPECT_FALSE(RunHandler(false, [](AnalCommandDialog&) {}, false));
    EXPECT_EQ(shownText, String("\"abaqus\" job=other -interactive -analysis "));
    EXPECT_TRUE(record.command.IsEmpty());   // Cancel changes nothing
}

// The ANSYS run page stores only a text changed after Edit.
TEST_F(CommandDialog, OnlyAChangedCommandIsStoredWhenAsked)
{
    const struct {
        const char* what;
        std::function<void(AnalCommandDialog&)> act;
        bool stored;
    } rows[] = {
        {"accepted without Edit", [](AnalCommandDialog&) {}, false},
        {"Edit, unchanged", [](AnalCommandDialog& d) { Press(d.editButton); }, false},
        {"Edit, changed and back",
         [](AnalCommandDialog& d) {
             Press(d.editButton);
             const String start = d.commandValue.value;
             d.commandValue.Set(String("x"));
             d.commandValue.Set(start);
         },
         false},
        {"changed before a second Edit",
         [](AnalCommandDialog& d) {
             Press(d.editButton);
             d.commandValue.Set(String("x"));
             Press(d.editButton);
         },
         false},
        {"Edit, changed",
         [](AnalCommandDialog& d) {
             Press(d.editButton);
             d.commandValue.Set(String("abaqus job=mine"));
         },
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        record.command = "";
        EXPECT_EQ(RunHandler(true, row.act), row.stored);
        EXPECT_EQ(record.command, String(row.stored ? "abaqus job=mine" : ""));
    }
}

TEST_F(CommandDialog, EnableNotGroupDisablesWhileItsBoolIsTrue)
{
    ObsValue<bool> connected(false);
    auto* panel = new Z3DDialogPanel(window, nullptr);
    auto* command = new FXButton(panel, "View/Edit Command");
    auto* fileOnly = new FXButton(panel, "Write files");
    Z3DEnableGroupBase* group = panel->AddEnableNotGroup(&connected);
    group->AddWidget(command);
    group->AddWidget(fileOnly);
    EXPECT_TRUE(command->isEnabled());   // untouched until the first notification
    for (bool value : {true, true, false, false, true}) {
        SCOPED_TRACE(value);
        connected.Set(value);
        EXPECT_EQ(command->isEnabled(), !value);
        EXPECT_EQ(fileOnly->isEnabled(), !value);
    }
    // A widget added after the last notification keeps its state until the next.
    auto* late = new FXButton(panel, "late");
    group->AddWidget(late);
    EXPECT_TRUE(late->isEnabled());
    connected.Set(true);
    EXPECT_FALSE(late->isEnabled());
    delete panel;   // the group goes with the panel and leaves the value
    EXPECT_EQ(connected.observers.Count(), 0);
    connected.Set(false);
}
