/*
 * Drives the NASGRO 3 and NASGRO 4 material entry forms through clicks, typing and file dialogs,
 * and checks that the form and its observed record stay in step. Values set in the record must
 * appear in the fields, and edits in the fields must reach the record. Reading and writing files
 * runs modal loops, so a test first registers an answer for the coming dialog and only then sends
 * the command that opens it. Where one dialog leads to another, the next answer is registered
 * inside the previous one. Field colours and the write button are updated by explicit checks,
 * which the tests call where they need them.
 */
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/Nasgro4Entry.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/dialogs/tests/materials/LoadingTestSupport.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/Form.h"
#include "gui/framework/testing/GuiTest.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace FX;
using nasgro_test::FindLabelled;
using nasgro_test::ShownInvalid;
using nasgro_test::Text;
using ZTools::Nasgro4;
using ZTools::Nasgro3EntryData;
using ZTools::Nasgro4EntryData;
using ZTools::String;

namespace {

using NasgroEntries = GuiTest::GuiFixture;

// The texts a new record shows, UTS .. Smax/Flow and the thickness.
const std::vector<std::string> kNewNasgro3Texts = {"0",  "0",  "0",  "0",  "-1", "-1", "-1", "0",
                                                   "0",  "-1", "-1", "-1", "-1", "0",  "-1", "0"};

// Clicks just inside the button's top left corner and then lets pending events run, so the caller
// sees the finished state.
void Click(FXWindow* button)
{
    GuiTest::Click(button, 3, 3);
    GuiTest::Settle();
}

// Flattens a parameter set into numbers, so that one comparison covers the whole set. The label is
// not a number and has to be checked separately.
std::vector<double> Params(const Nasgro4& set)
{
    const ZTools::List<double> list = set.ToParamList();
    return std::vector<double>(list.begin(), list.end());
}

// Empties the field and types the text; returns once the value is committed.
void TypeInto(Z3DFloatFieldObs* field, const char* text, double expected)
{
    // The field needs the focus before keys are typed into it. It is emptied first, or the new
    // digits would join the old text.
    field->setFocus();
    field->setText("");
    GuiTest::Type(field, text);
    // The value may reach the record some time after the last key, so the events are pumped until
    // it arrives or the wait runs out. The comparison is exact, so `expected` must be the very
    // number the text parses to.
    EXPECT_TRUE(GuiTest::PumpUntil([&] { return field->value->value == expected; }, 5000));
}

} // namespace

// ---------------------------------------------------------------- NASGRO 3

TEST_F(NasgroEntries, ANewNasgro3RecordShowsItsResetValuesAndIsInvalidEverywhere)
{
    // Zero is the plain form; both layouts must offer the same 16 fields but differ in the label
    // and the database button.
    for (const FXuint layout : {FXuint(0), Nasgro3Entry::PANEL_LAYOUT}) {
        SCOPED_TRACE(layout ? "panel layout" : "form layout");
        Nasgro3EntryData record;
        ZTools::Units units;
        auto* entry = new Nasgro3Entry(record, &units, nullptr, window, layout);
        Show();
        ASSERT_EQ(entry->fields.Count(), 16);
        std::vector<std::string> texts;
        for (Z3DFloatFieldObs* field : entry->fields) {
            texts.push_back(Text(field));
            EXPECT_FALSE(ShownInvalid(field)) << "not coloured when built";
        }
        EXPECT_EQ(texts, kNewNasgro3Texts);
        auto* label = FindLabelled<FXTextField>(entry, "<unspecified>");
        EXPECT_EQ(label != nullptr, layout == 0) << "the label is shown in the form only";
        auto* database = FindLabelled<FXButton>(entry, "Material properties database");
        EXPECT_EQ(database != nullptr, layout != 0) << "the database button is the panel's";
        if (database) {
            EXPECT_FALSE(database->isEnabled()) << "no database was handed in";
        }

        // Building the entry leaves invalid values uncoloured; this call is what marks them, and
        // here it marks every field of the new record.
        entry->RefreshFieldColours();
        for (Z3DFloatFieldObs* field : entry->fields)
            EXPECT_TRUE(ShownInvalid(field)) << Text(field);
        EXPECT_FALSE(record.IsValid());
        // The entry observes a record that lives on this loop's stack, so it has to go before the
        // record does.
        delete entry;
    }
}

TEST_F(NasgroEntries, TheThicknessRowFollowsTheCriticalKChoice)
{
    for (const FXuint layout : {FXuint(0), Nasgro3Entry::PANEL_LAYOUT}) {
        SCOPED_TRACE(layout ? "panel layout" : "form layout");
        Nasgro3EntryData record;
        auto* entry = new Nasgro3Entry(record, nullptr, nullptr, window, layout);
        Show();
        // Index -1 takes the last field of the list, which is the thickness.
        auto* thickness = entry->fields[-1];
        auto* thicknessLabel = FindLabelled<FXLabel>(entry, "Thickness:");
        ASSERT_NE(thicknessLabel, nullptr);
        EXPECT_FALSE(thickness->isEnabled());
        Click(FindLabelled<FXRadioButton>(entry, "f(KIc,t)"));
        EXPECT_EQ(record.Kc_opt.value, ZTools::Nasgro3::USE_KIc_THICK);
        EXPECT_TRUE(thickness->isEnabled());
        EXPECT_TRUE(thicknessLabel->isEnabled());
        Click(FindLabelled<FXRadioButton>(entry, "KIc"));
        EXPECT_EQ(record.Kc_opt.value, ZTools::Nasgro3::USE_KIc);
        EXPECT_FALSE(thickness->isEnabled());
        EXPECT_FALSE(thicknessLabel->isEnabled());
        // Thickness is switched on again first, so that the next click really tests KIe turning it
        // off.
        Click(FindLabelled<FXRadioButton>(entry, "f(KIc,t)"));
        Click(FindLabelled<FXRadioButton>(entry, "KIe"));
        EXPECT_FALSE(thickness->isEnabled());
        delete entry;
    }
}

// The record check takes p = q = 0; the entry still marks them.
TEST_F(NasgroEntries, ZeroThresholdExponentsAreMarkedThoughTheRecordTakesThem)
{
    Nasgro3EntryData record;
    auto* entry = new Nasgro3Entry(record, nullptr, nullptr, window, 0);
    Show();
    // Fills in everything except the thickness, which is why the loop over the fields below leaves
    // the last one out.
    ZTools::Nasgro3 material;
    material.UTS = 80, material.Yield = 58, material.K1e = 45, material.K1c = 32;
    material.Ak = 0.75, material.Bk = 0.5, material.a0 = 0.0015, material.C = 7e-10, material.n = 2.9;
    material.p = 0.5, material.q = 0.5, material.DK0 = 8, material.Cth = 2, material.alpha = 2.5;
    material.SmaxRatio = 0.3;
    // Assigning the plain material sets the record's observed members, and the fields follow.
    record = material;
    entry->RefreshFieldColours();
    for (Z3DFloatFieldObs* field : entry->fields) {
        if (field != entry->fields[-1]) {
            EXPECT_FALSE(ShownInvalid(field)) << Text(field);
        }
    }
    // One exponent is typed in the form and the other set in the record, so both ways into the
    // data are covered.
    TypeInto(entry->fields[9], "0", 0.0);   // p
    record.q.Set(0.0);
    entry->RefreshFieldColours();
    EXPECT_TRUE(ShownInvalid(entry->fields[9]));
    EXPECT_TRUE(ShownInvalid(entry->fields[10]));
    // The two checks differ on purpose: the fields are marked at zero while the record as a whole
    // still counts as valid.
    EXPECT_TRUE(record.IsValid());

    // The form's widgets go off and on with the entry; the thickness row
    // keeps following the choice.
    const bool frameEnabled = entry->isEnabled();
    entry->disable();
    EXPECT_FALSE(entry->fields[0]->isEnabled());
    // Disabling the entry acts on the widgets inside it; the frame's own enabled state stays as it
    // was, so it cannot be used to tell whether the form is off.
    EXPECT_EQ(entry->isEnabled(), frameEnabled);
    entry->enable();
    EXPECT_TRUE(entry->fields[0]->isEnabled());
    // Enabling does not simply switch every widget on: the critical K choice here does not use the
    // thickness, so that field must stay off.
    EXPECT_FALSE(entry->fields[-1]->isEnabled());
    delete entry;
}

// ---------------------------------------------------------------- NASGRO 4

namespace {

// Each test gets a new record with a form on it, and can change either one and check the other.
class Nasgro4Entries : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        if (HasFatalFailure())
            return;
        entry = new Nasgro4Entry(record, window);
        Show();
    }
    // The field under a caption of the threshold columns, by the caption's position.
    Z3DFloatFieldObs* ThresholdField(FXLabel* caption)
    {
        // The captions' texts change with the fanning option, so the label objects are compared
        // instead. The field list starts these columns with DK1 at 12, followed by the Cth pair at
        // 13 and 14.
        if (caption == entry->dk1Caption)
            return entry->fields[12];
        if (caption == entry->cthCaption)
            return entry->fields[13];
        return entry->fields[14];
    }
    // Listed as Cth, Cth- and DK1, the same order ThresholdTexts uses, which differs from the
    // order in the field list.
    std::vector<std::string> Captions()
    {
        return {entry->cthCaption->getText().text(), entry->cthMinusCaption->getText().text(),
                entry->dk1Caption->getText().text()};
    }
    std::vector<std::string> ThresholdTexts()
    {
        return {Text(ThresholdField(entry->cthCaption)), Text(ThresholdField(entry->cthMinusCaption)),
                Text(ThresholdField(entry->dk1Caption))};
    }
    // A complete material, closure not suppressed.
    static Nasgro4 Material()
    {
        // The values go in by position, so their order must match the constructor's. UTS is 80 /
        // 3, which no finite decimal can express, so a writer that drops digits shows up when the
        // file is read back.
        Nasgro4 set(80.0 / 3.0, 58, 45, 32, 0.75, 0.5, 0.0015, 1, 7e-10, 2.9, 0.5, 0.5, 8, 2, 0.1, 2.5, 0.3, 2.0,
                    0.4, 2.25, 1.75, 9, Nasgro4::USE_KIc, Nasgro4::Cth_INPUT, Nasgro4::FAN_Fth, false, 0.25, 1.5, 0);
        set.Label = "A1AC50AB1";
        return set;
    }

    Nasgro4EntryData record;
    Nasgro4Entry* entry = nullptr;
};

// A file chosen in the file dialog that the next modal loop shows, accepted.
void AnswerFileDialog(const std::string& path)
{
    // Only registers the answer, so it returns at once. The path is captured by value because the
    // caller's string may be gone when the dialog opens.
    GuiTest::AnswerModal([path](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        auto* files = dynamic_cast<Z3DFilePanel*>(box->container->getFirst());
        ASSERT_NE(files, nullptr);
        loading_test::ChooseFile(files, path);
        // The accept command goes straight to the dialog, which ends the modal loop just as its
        // button would.
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// A file to write, named in the save dialog that the next modal loop shows:
// its directory and name, typed under "All Files" so that no extension is added.
void ChooseSaveFile(FXWindow* modal, const std::string& path)
{
    // Fills in the dialog without accepting it, so that a caller can register an answer for a
    // following box first.
    auto* box = static_cast<Z3DDialogBox*>(modal);
    auto* files = dynamic_cast<Z3DFilePanel*>(box->container->getFirst());
    ASSERT_NE(files, nullptr);
    files->fileList->setPattern("*");
    // The directory and the name are set separately: "/dev/full" becomes "/dev" and "full".
    files->path.Set(String(path.substr(0, path.rfind('/')).c_str()));
    files->fileName.Set(String(path.substr(path.rfind('/') + 1).c_str()));
}

// For saves that bring up no further box; a test that expects one has to build its own answer
// around ChooseSaveFile.
void AnswerSaveDialog(const std::string& path)
{
    GuiTest::AnswerModal([path](FXWindow* modal) {
        ChooseSaveFile(modal, path);
        auto* box = static_cast<Z3DDialogBox*>(modal);
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
}

// The caption and text of the message box the next modal loop shows, closed.
void AnswerMessage(std::string& caption, std::string& text)
{
    // Both strings are captured by reference and filled in when the box appears, so they must
    // outlive that modal loop. `text` has to start empty, as only a longer label replaces it.
    GuiTest::AnswerModal([&caption, &text](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        // The message is the box's longest label that is no button.
        std::vector<FXLabel*> labels;
        // A named std::function lets the lambda call itself for each child; a plain `auto` lambda
        // could not refer to its own name.
        std::function<void(FXWindow*)> collect = [&](FXWindow* window) {
            for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
                // FXButton derives from FXLabel, so buttons pass the first cast and need the
                // second test to be left out.
                if (auto* label = dynamic_cast<FXLabel*>(child); label && !dynamic_cast<FXButton*>(child))
                    labels.push_back(label);
                collect(child);
            }
        };
        collect(modal);
        for (FXLabel* label : labels) {
            if (std::string(label->getText().text()).size() > text.size())
                text = label->getText().text();
        }
        // Cancelling closes the box and lets the interrupted command carry on.
        modal->handle(modal, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
}

} // namespace

TEST_F(Nasgro4Entries, ThresholdColumnsEditTheMembersOfTheFanningOption)
{
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Cth", "Cth-", "DK1"}));
    EXPECT_EQ(ThresholdTexts(), (std::vector<std::string>{"-1", "-1", "-1"}));
    ASSERT_EQ(entry->fields.Count(), 19);
    for (Z3DFloatFieldObs* field : entry->fields)
        EXPECT_FALSE(ShownInvalid(field)) << "not coloured when built";
    // These members belong to the option that is not shown, so setting them must not disturb the
    // columns on screen.
    record.Fth_p.Set(0.7);
    record.Fth_m.Set(0.6);
    record.DK1f.Set(4.5);

    TypeInto(ThresholdField(entry->cthCaption), "3", 3.0);
    EXPECT_EQ(record.Cth.value, 3.0);
    // The first threshold column serves both Cth and Fth+; typing 3 while Cth is shown must leave
    // the 0.7 alone.
    EXPECT_EQ(record.Fth_p.value, 0.7);

    Click(FindLabelled<FXRadioButton>(entry, "Fth"));
    EXPECT_EQ(record.ThreshFanOption.value, Nasgro4::FAN_Fth);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Fth+", "Fth-", "DK1f"}));
    EXPECT_EQ(ThresholdTexts(), (std::vector<std::string>{"0.7", "0.6", "4.5"}));
    TypeInto(ThresholdField(entry->dk1Caption), "5", 5.0);
    EXPECT_EQ(record.DK1f.value, 5.0);
    // The same column now edits DK1f, so DK1 keeps its starting -1.
    EXPECT_EQ(record.DK1.value, -1.0);
    EXPECT_EQ(record.Cth.value, 3.0);

    Click(FindLabelled<FXRadioButton>(entry, "Cth"));
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Cth", "Cth-", "DK1"}));
    // Switching back shows the 3 typed earlier, so each option's values survive while the other is
    // displayed.
    EXPECT_EQ(ThresholdTexts(), (std::vector<std::string>{"3", "-1", "-1"}));
    EXPECT_EQ(record.Fth_p.value, 0.7);
}

TEST_F(Nasgro4Entries, SuppressingClosureSetsNoClosureValuesAndRestoresThemOnce)
{
    record.alpha.Set(2.5);
    record.SmaxRatio.Set(0.3);
    record.alpha_th.Set(2.0);
    record.SmaxRatio_th.Set(0.4);
    auto* suppress = FindLabelled<FXCheckButton>(entry, "Suppress closure");
    ASSERT_NE(suppress, nullptr);
    // Reads the four closure fields afresh on each call, in the order alpha, Smax ratio, and the
    // same pair for the threshold.
    auto shown = [this] {
        return std::vector<std::string>{Text(entry->fields[15]), Text(entry->fields[16]), Text(entry->fields[17]),
                                        Text(entry->fields[18])};
    };
    Click(suppress);
    EXPECT_TRUE(record.SuppressClosure.value);
    // Both pairs change to the no-closure values 5.845 and 1; the user's own values are kept aside
    // for switching back.
    EXPECT_EQ(shown(), (std::vector<std::string>{"5.845", "1", "5.845", "1"}));
    Click(suppress);
    EXPECT_EQ(shown(), (std::vector<std::string>{"2.5", "0.3", "2", "0.4"}));
    // Restored once: a later switch-off leaves newer values alone.
    record.alpha.Set(1.7);
    record.SuppressClosure.Set(false);
    EXPECT_EQ(record.alpha.value, 1.7);

    // A file's record that does not suppress closure keeps its own values,
    // also when closure was switched on before it was read.
    Click(suppress);
    EXPECT_EQ(record.alpha.value, 5.845);
    std::ostringstream text;
    // Material() does not suppress closure, and the four values set below differ from all those
    // used so far, so a mix-up would show.
    Nasgro4 fromFile = Material();
    fromFile.alpha = 1.5;
    fromFile.SmaxRatio = 0.2;
    fromFile.alpha_th = 1.25;
    fromFile.SmaxRatio_th = 0.35;
    fromFile.WriteParams(text);
    const std::string path = loading_test::WriteFile("material.txt", text.str());
    AnswerFileDialog(path);
    // The command runs the file dialog's modal loop inside this call, so the record has been read
    // by the time it returns.
    entry->handle(nullptr, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(record.SuppressClosure.value);
    EXPECT_EQ(record.alpha.value, 1.5);
    EXPECT_EQ(record.SmaxRatio.value, 0.2);
    EXPECT_EQ(record.alpha_th.value, 1.25);
    EXPECT_EQ(record.SmaxRatio_th.value, 0.35);
    EXPECT_EQ(shown(), (std::vector<std::string>{"1.5", "0.2", "1.25", "0.35"}));
}

TEST_F(Nasgro4Entries, WriteThenBrowseGivesTheRecordBack)
{
    record = Material();
    // The check also sets the write button's state, so it comes before the button is looked at.
    EXPECT_TRUE(entry->CheckComplete());
    EXPECT_TRUE(entry->writeButton->isEnabled());
    const std::string path = GuiTest::HomeDirectory() + "/steel.txt";
    AnswerSaveDialog(path);
    entry->handle(nullptr, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_WRITE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    std::ifstream written(path);
    std::string firstLine;
    std::getline(written, firstLine);
    EXPECT_EQ(firstLine, "NASGRO4_PARAMS");

    // Clears the record, so that the values compared below can only have come from the file.
    record.Reset();
    EXPECT_EQ(Text(entry->fields[0]), "0");
    AnswerFileDialog(path);
    entry->handle(nullptr, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    Nasgro4 back;
    record.CopyTo(back);
    EXPECT_EQ(Params(back), Params(Material()));
    EXPECT_STREQ(record.Label.value.CStr(), "A1AC50AB1");
    EXPECT_EQ(record.UTS.value, 80.0 / 3.0) << "reals read back exactly";
    // The file carries the fanning option too, so reading it changes the captions to the Fth set
    // along with the values.
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Fth+", "Fth-", "DK1f"}));
    EXPECT_EQ(ThresholdTexts(), (std::vector<std::string>{"2.25", "1.75", "9"}));
    // The material uses plain KIc, which needs no thickness, so the row is off after reading.
    EXPECT_TRUE(FindLabelled<FXLabel>(entry, "Thickness:")->isEnabled() == false);
}

TEST_F(Nasgro4Entries, ABadFileIsReportedAndTheRecordKept)
{
    record = Material();
    // Three ways to fail: a wrong first line, a version other than 2, and an unknown key after a
    // good one. In the last case UTS: 1 has already gone by, so the reader must not leave a
    // half-read record behind.
    for (const char* text : {"not a parameter file\n", "NASGRO4_PARAMS\n{\nVERSION: 3\nNasgroEnd\n}\n",
                             "NASGRO4_PARAMS\n{\nVERSION: 2\nUTS: 1\nNoSuchKey: 2\nNasgroEnd\n}\n"}) {
        SCOPED_TRACE(text);
        const std::string path = loading_test::WriteFile("bad.txt", text);
        std::string caption;
        std::string message;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            loading_test::ChooseFile(dynamic_cast<Z3DFilePanel*>(box->container->getFirst()), path);
            // The error box comes up as a result of the accept below, so its answer has to be
            // registered before that command is sent.
            AnswerMessage(caption, message);
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
        entry->handle(nullptr, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_BROWSE), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "File Read Error");
        EXPECT_EQ(message, "Cannot read this file because there is an error in the format.");
        // Copies the record out after each failure; every parameter must still match the material
        // set before the loop.
        Nasgro4 kept;
        record.CopyTo(kept);
        EXPECT_EQ(Params(kept), Params(Material()));
    }
}

TEST_F(Nasgro4Entries, AnIncompleteRecordDisablesWriteAtTheNextCheck)
{
    record = Material();
    EXPECT_TRUE(entry->CheckComplete());
    // The toughness by thickness needs a thickness above 0.
    Click(FindLabelled<FXRadioButton>(entry, "Use K1c(thickness)"));
    EXPECT_TRUE(FindLabelled<FXLabel>(entry, "Thickness:")->isEnabled());
    // The record changes but the button does not: the write button may be out of date until
    // CheckComplete runs again.
    record.Thickness.Set(0.0);
    EXPECT_TRUE(entry->writeButton->isEnabled()) << "only a check updates the button";
    EXPECT_FALSE(entry->CheckComplete());
    EXPECT_FALSE(entry->writeButton->isEnabled());
    // Browsing stays possible with an incomplete record, since reading a file is one way to
    // complete it.
    EXPECT_TRUE(FindLabelled<FXButton>(entry, "Browse")->isEnabled());
    record.Thickness.Set(0.5);
    EXPECT_TRUE(entry->CheckComplete());
    EXPECT_TRUE(entry->writeButton->isEnabled());
}

TEST_F(Nasgro4Entries, AFailedWriteIsReported)
{
    record = Material();
    std::string caption;
    std::string message;
    // /dev/full takes the open and refuses the bytes.
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        ChooseSaveFile(modal, "/dev/full");
        // Three modal boxes follow one another: the save dialog, a question answered with OK, and
        // the error message. Each answer is registered within the one before it, ahead of the
        // command that leads on.
        GuiTest::AnswerModal([&](FXWindow* question) {
            AnswerMessage(caption, message);
            question->handle(question, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
        });
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    entry->handle(nullptr, FXSEL(SEL_COMMAND, Nasgro4Entry::ID_WRITE), nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "File Save Error");
    // Only the path is looked for, so the rest of the message can be reworded without breaking the
    // test.
    EXPECT_NE(message.find("/dev/full"), std::string::npos) << message;
}

// The scroll area shows a fixed height of the entry and scrolls it by rows.
TEST_F(NasgroEntries, TheScrollAreaScrollsTheEntryByRows)
{
    Nasgro4EntryData record;
    auto* area = new Nasgro4ScrollEntry(record, 60, window, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 300, 60);
    Show();
    EXPECT_EQ(area->getDefaultHeight(), 60);
    // The area is as wide as the entry plus its scroll bar, so nothing is cut off sideways, while
    // the height stays at the 60 passed in.
    EXPECT_EQ(area->getDefaultWidth(), area->entry->getDefaultWidth() + area->verticalScrollBar()->getDefaultWidth());
    ASSERT_GT(area->entry->rowHeight, 0);
    EXPECT_EQ(area->verticalScrollBar()->getLine(), area->entry->rowHeight);
    EXPECT_EQ(area->entry->getY(), 0);
    // Scroll positions are offsets of the content, so moving down one row takes a negative y, and
    // the entry's own y takes the same value.
    area->setPosition(0, -area->entry->rowHeight);
    EXPECT_EQ(area->entry->getY(), -area->entry->rowHeight);
    // The entry keeps its full height and is not squeezed into the visible 60 pixels; otherwise
    // there would be nothing to scroll.
    EXPECT_EQ(area->entry->getHeight(), area->entry->getDefaultHeight());
    delete area;
}
