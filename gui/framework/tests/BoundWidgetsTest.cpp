/*
 * Checks that widgets bound to an observed value follow it and write user input back to it. Each
 * test assigns start values, builds widgets on the fixture's window, then either calls Set and
 * reads the widget, or sends synthetic input and reads the value. Numeric fields write after a
 * pause in typing, so those tests run the event loop until the write arrives. Small observers log
 * each notification, which shows how often a value was written. They are local to a test while the
 * values belong to the fixture, so they are removed before the test ends.
 */
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/testing/GuiTest.h"

#include <fxkeys.h>

#include <cfloat>
#include <chrono>
#include <climits>
#include <string>
#include <vector>

using namespace FX;
using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;
using Clock = std::chrono::steady_clock;

namespace {


// Keeps the time of each notification at the same index as its value, so a test can measure how
// long a write was held back.
struct DoubleLog : ZTools::DoubleObserver {
    void OnChange(double value, int) override
    {
        values.push_back(value);
        times.push_back(Clock::now());
    }
    std::vector<double> values;
    std::vector<Clock::time_point> times;
};

// Every notification is stored, also one that repeats the last value, so superfluous writes become
// visible.
struct IntLog : ZTools::IntObserver {
    void OnChange(int value, int) override { values.push_back(value); }
    std::vector<int> values;
};

struct BoolLog : ZTools::BoolObserver {
    void OnChange(bool value, int) override { values.push_back(value); }
    std::vector<bool> values;
};

struct StringLog : ZTools::StringObserver {
    // The text is copied into a std::string, which can be compared with plain literals and printed
    // by googletest.
    void OnChange(const String& value, int) override { values.emplace_back(value.CStr()); }
    std::vector<std::string> values;
};

// Stands in for the target of a string field and collects the texts it is told after a typing
// pause.
class PauseTarget : public FXObject {
    FXDECLARE(PauseTarget)
public:
    long onTimeout(FXObject*, FXSelector, void* data)
    {
        // The message data is the text itself; it is copied at once and not kept as a pointer.
        texts.emplace_back(static_cast<const char*>(data));
        return 1;
    }
    std::vector<std::string> texts;
};
// The ID 7 must equal the selector given to the string field in the test that uses this target.
FXDEFMAP(PauseTarget) PauseTargetMap[] = {FXMAPFUNC(SEL_TIMEOUT, 7, PauseTarget::onTimeout)};
FXIMPLEMENT(PauseTarget, FXObject, PauseTargetMap, ARRAYNUMBER(PauseTargetMap))

// The observed values outlive the widgets, which the fixture destroys with
// the window after the test.
class BoundWidgets : public GuiTest::GuiFixture {
protected:
    // TearDown deletes the window before these members are destroyed. Tests assign `value`
    // directly for the start state and use Set once widgets should hear of a change.
    ObsValue<bool> flag;
    ObsValue<double> amount;
    ObsValue<int> choice;
    ObsValue<String> name;
    ObsValue<bool> toggled;
    ObsValue<int> count;
    ObsValue<int> value;
    ObsValue<int> index;
    ObsValue<double> level;
    ObsValue<String> units;
};

std::string Text(FXTextField* field)
{
    // The std::string is built before the temporary FXString goes away.
    return field->getText().text();
}

} // namespace

TEST_F(BoundWidgets, ValuesSetInCodeShow)
{
    // The start values come before the widgets, which read them while being constructed. The
    // window is never shown here: following a value needs no server window.
    flag.value = true;
    amount.value = 2.5;
    choice.value = 0;
    name.value = String("start");
    auto* check = new Z3DCheckButtonObs(&flag, window, "flag");
    auto* field = new Z3DFloatFieldObs(&amount, window, 10);
    auto* text = new Z3DStringFieldObs(&name, window, 10);
    auto* radio = new Z3DRadioButtonObs(&choice, 2, window, "two");
    auto* button = new Z3DRButtonObs(&choice, 1, window, "one");
    EXPECT_EQ(check->getCheck(), TRUE);
    flag.Set(false);
    EXPECT_EQ(check->getCheck(), FALSE);

    struct Row {
        double value;
        const char* text;
    };
    // The expected texts have at most six significant digits, and an exponent for very small or
    // large numbers: -1234567 shows as -1.23457e+06.
    const Row rows[] = {{2.5, "2.5"}, {1e-7, "1e-07"}, {-1234567.0, "-1.23457e+06"}, {0.0, "0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        amount.Set(row.value);
        EXPECT_EQ(Text(field), row.text);
    }
    name.Set(String("next"));
    EXPECT_EQ(Text(text), "next");

    // The radio button stands for 2 and the push button for 1. Both watch the same value, so 0
    // selects neither and each Set below switches one on and the other off.
    EXPECT_FALSE(radio->getCheck());
    choice.Set(2);
    EXPECT_TRUE(radio->getCheck());
    EXPECT_EQ(button->getState(), STATE_UP);
    choice.Set(1);
    EXPECT_FALSE(radio->getCheck());
    EXPECT_EQ(button->getState(), STATE_DOWN);
}

TEST_F(BoundWidgets, ClicksWriteTheValue)
{
    flag.value = false;
    toggled.value = false;
    choice.value = 0;
    BoolLog toggleLog;
    toggled.AddObserver(&toggleLog, 0);
    auto* check = new Z3DCheckButtonObs(&flag, window, "flag");
    auto* toggle = new Z3DToggleButtonObs(&toggled, window, "toggle");
    auto* radio = new Z3DRadioButtonObs(&choice, 3, window, "three");
    auto* button = new Z3DRButtonObs(&choice, 4, window, "four");
    // Show creates the widgets on the server and lays them out, so that the point (3, 3) lies
    // inside each of them.
    Show();

    GuiTest::Click(check, 3, 3);
    EXPECT_TRUE(flag.value);
    GuiTest::Click(toggle, 3, 3);
    EXPECT_TRUE(toggled.value);
    EXPECT_EQ(toggle->getState(), STATE_DOWN);
    GuiTest::Click(toggle, 3, 3);
    EXPECT_FALSE(toggled.value);
    // Two clicks give exactly two notifications, so a click does not write twice.
    EXPECT_EQ(toggleLog.values, (std::vector<bool>{true, false}));
    GuiTest::Click(radio, 3, 3);
    EXPECT_EQ(choice.value, 3);
    GuiTest::Click(button, 3, 3);
    EXPECT_EQ(choice.value, 4);
    // The radio button stands for 3 and clears itself when the other button writes 4 to the shared
    // value.
    EXPECT_FALSE(radio->getCheck());
    toggled.RemoveObserver(&toggleLog);
}

TEST_F(BoundWidgets, FloatFieldWritesOnceAfterTheTypingPause)
{
    amount.value = 0.0;
    auto* field = new Z3DFloatFieldObs(&amount, window, 10);
    Show();
    // Empties the field of its start text, so the typed characters are all it holds. The log is
    // added after this and hears just what typing causes.
    field->setText("");
    DoubleLog log;
    amount.AddObserver(&log, 0);
    GuiTest::Type(field, "12.");
    // Taken after the last key was handled, so the pause began slightly earlier. That is why the
    // check below asks for 190 ms and not the full 200.
    const Clock::time_point lastKey = Clock::now();
    EXPECT_TRUE(log.values.empty());
    EXPECT_TRUE(app->hasTimeout(field, Z3DObsTextField::ID_COMMIT));
    EXPECT_LE(app->remainingTimeout(field, Z3DObsTextField::ID_COMMIT), 200u);

    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !log.values.empty(); }, 5000));
    // A further 50 ms gives a second, unwanted write the chance to show up in the log.
    GuiTest::Pump(50);
    // Fatal, because the next checks read the first entries of both vectors.
    ASSERT_EQ(log.values.size(), 1u);
    EXPECT_EQ(log.values[0], 12.0);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(log.times[0] - lastKey).count(), 190);
    EXPECT_EQ(Text(field), "12."); // the typed text stays
    amount.RemoveObserver(&log);
}

TEST_F(BoundWidgets, EmptiedFloatFieldWritesZeroAndColoursByItsRule)
{
    amount.value = 5.0;
    auto* atLeast = new Z3DFloatFieldObs(&amount, window, 10);
    auto* greater = new Z3DFloatFieldObs(&amount, window, 10);
    atLeast->SetAtLeast(0.0);
    greater->SetGreaterThan(0.0);
    Show();
    amount.Set(5.0);
    // The text is the single character "5", so End followed by BackSpace empties the field.
    GuiTest::PressKey(atLeast, KEY_End);
    GuiTest::PressKey(atLeast, KEY_BackSpace);
    EXPECT_EQ(Text(atLeast), "");
    // An empty field is read as 0, written after the pause like any other number.
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return amount.value == 0.0; }, 5000));
    EXPECT_EQ(Text(atLeast), ""); // committing: the field keeps its text
    // The second field did no typing and so takes the new value as its text.
    EXPECT_EQ(Text(greater), "0");
    // Zero is the value that separates the two rules: it is at least 0 but not greater than 0.
    EXPECT_EQ(atLeast->getBackColor(), kPlainColor);
    EXPECT_EQ(greater->getBackColor(), kInvalidColor);
}

TEST_F(BoundWidgets, NumericFieldColours)
{
    amount.value = 1.0;
    auto* field = new Z3DFloatFieldObs(&amount, window, 10);
    field->SetAtLeast(0.0);
    field->SetHighlightAtMost(0.0);
    struct Row {
        double value;
        FXColor colour;
    };
    // Zero meets both the rule and the highlight and is highlighted. -1 is also at most 0, but
    // breaking the rule goes first. NaN fails every comparison and so counts as invalid.
    const Row rows[] = {{0.0, kHighlightColor}, {2.5, kPlainColor}, {-1.0, kInvalidColor}, {NAN, kInvalidColor}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        amount.Set(row.value);
        EXPECT_EQ(field->getBackColor(), row.colour);
    }
    // With colouring off the rule only answers IsValid.
    field->colouring = false;
    // The last row left the invalid colour behind; it is reset so that a colour set by the next
    // change would be noticed.
    field->setBackColor(kPlainColor);
    amount.Set(-1.0);
    EXPECT_FALSE(field->IsValid());
    EXPECT_EQ(field->getBackColor(), kPlainColor);

    count.value = 5;
    auto* intField = new Z3DIntFieldObs(&count, window, 10);
    // Both ends belong to the range: 11 is marked invalid though still shown, and 10 is plain.
    intField->SetRange(1, 10);
    count.Set(11);
    EXPECT_EQ(intField->getBackColor(), kInvalidColor);
    EXPECT_EQ(Text(intField), "11");
    count.Set(10);
    EXPECT_EQ(intField->getBackColor(), kPlainColor);
}

TEST_F(BoundWidgets, IntFieldWithOnlyAMinusWritesZero)
{
    // The start value is not 0, so reaching 0 proves that the field wrote.
    count.value = 7;
    auto* field = new Z3DIntFieldObs(&count, window, 10);
    Show();
    field->setText("");
    GuiTest::Type(field, "-");
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return count.value == 0; }, 5000));
    // Here the text is replaced by the written number, whereas the float field above keeps what
    // was typed.
    EXPECT_EQ(Text(field), "0");
}

TEST_F(BoundWidgets, StringFieldWritesPerKeyAndTellsItsTargetOnce)
{
    name.value = String("");
    PauseTarget target;
    // The value is written at each key; the target with the selector 7 is told separately, after
    // the pause.
    auto* field = new Z3DStringFieldObs(&name, window, 10, &target, 7);
    Show();
    StringLog log;
    name.AddObserver(&log, 0);
    GuiTest::Type(field, "ab");
    // One entry per key shows that writing does not wait for the pause, while the target has heard
    // nothing yet.
    EXPECT_EQ(log.values, (std::vector<std::string>{"a", "ab"}));
    EXPECT_TRUE(target.texts.empty());
    ASSERT_TRUE(GuiTest::PumpUntil([&] { return !target.texts.empty(); }, 5000));
    GuiTest::Pump(50);
    // The two keys lead to one message with the final text.
    EXPECT_EQ(target.texts, (std::vector<std::string>{"ab"}));
    EXPECT_EQ(Text(field), "ab");
    name.RemoveObserver(&log);
}

TEST_F(BoundWidgets, PendingNumericEditIsLostWithTheField)
{
    amount.value = 1.0;
    auto* field = new Z3DFloatFieldObs(&amount, window, 10);
    Show();
    GuiTest::Type(field, "5");
    // Deleted before the typing pause is over, so the edit is still waiting to be written. FOX
    // takes a deleted widget out of its parent, so TearDown does not delete it again.
    delete field;
    // 300 ms is longer than the pause of 200, so a timer that outlived the field would fire in
    // here.
    GuiTest::Pump(300);
    EXPECT_EQ(amount.value, 1.0);
    // The field has also removed itself from the value's observers; a later Set would otherwise
    // call a deleted object.
    EXPECT_EQ(amount.observers.Count(), 0);
}

TEST_F(BoundWidgets, TypedNumbersStayInTheirTypesRange)
{
    struct Row {
        const char* text;
        double real;
        int whole;
    };
    // Reading stops at the first character that does not fit the type, and results beyond its
    // range become the nearest limit. "1e999" is too large for a double and gives DBL_MAX, while
    // the whole number ends before the "e" and is 1. "2.5e1x" gives 25 as a double and 2 as an
    // int.
    const Row rows[] = {
        {"12.", 12.0, 12},         {"", 0.0, 0},  {"-", 0.0, 0},
        {"1e999", DBL_MAX, 1},     {"-1e999", -DBL_MAX, -1},
        {"99999999999", 99999999999.0, INT_MAX}, {"-99999999999", -99999999999.0, INT_MIN},
        {"2.5e1x", 25.0, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(FieldDouble(row.text), row.real);
        EXPECT_EQ(FieldInt(row.text), row.whole);
    }
}

TEST_F(BoundWidgets, IntComboShowsLabelsAndWritesClickedValues)
{
    value.value = 0;
    List<int> values{2, 4, 8};
    // There are three values but two names, the second one empty. Both an empty and a missing name
    // fall back to the number, padded to two characters: " 4" and " 8".
    List<String> names{String("a"), String("")};
    auto* combo = new Z3DIntComboBoxObs(&value, values, names, window, 6);
    Show();
    ASSERT_EQ(combo->getNumItems(), 3);
    EXPECT_STREQ(combo->getItemText(0).text(), "a");
    EXPECT_STREQ(combo->getItemText(1).text(), " 4");
    EXPECT_STREQ(combo->getItemText(2).text(), " 8");
    EXPECT_EQ(combo->getNumVisible(), 3);
    value.Set(4);
    EXPECT_STREQ(combo->getText().text(), " 4");
    // 5 is not among the values, so the shown text stays as it was.
    value.Set(5);
    EXPECT_STREQ(combo->getText().text(), " 4");

    // The drop-down list reports a click (SEL_CLICKED), then its command.
    combo->handle(combo, FXSEL(SEL_CLICKED, FXComboBox::ID_LIST), reinterpret_cast<void*>(FXival(2)));
    // The click alone has written the value; the command that follows brings the shown text along.
    EXPECT_EQ(value.value, 8);
    combo->handle(combo, FXSEL(SEL_COMMAND, FXComboBox::ID_LIST), reinterpret_cast<void*>(FXival(2)));
    EXPECT_STREQ(combo->getText().text(), " 8");
}

TEST_F(BoundWidgets, RawComboIgnoresValuesOutsideItsItems)
{
    value.value = 0;
    // Here the value is the item's index itself, with no list of values in between.
    auto* combo = new Z3DIntComboBoxRawObs(&value, window, 6);
    ComboAppendItem(combo, "first");
    ComboAppendItem(combo, "second");
    EXPECT_EQ(combo->getNumVisible(), 2);
    value.Set(1);
    EXPECT_STREQ(combo->getText().text(), "second");
    EXPECT_EQ(combo->getCurrentItem(), 1);
    // -1 and 2 lie just outside the two items at 0 and 1, so the selection stays on "second".
    value.Set(-1);
    value.Set(2);
    EXPECT_STREQ(combo->getText().text(), "second");
    EXPECT_EQ(combo->getCurrentItem(), 1);
    ComboRemoveItem(combo, 0);
    // The number of visible rows follows the number of items, when removing as well as when
    // adding.
    EXPECT_EQ(combo->getNumVisible(), 1);
}

TEST_F(BoundWidgets, ListsSpinnerAndSlider)
{
    index.value = 0;
    IntLog log;
    auto* list = new Z3DIntListObs(&index, window);
    list->appendItem("zero");
    list->appendItem("one");
    auto* listBox = new Z3DIntListBoxObs(&index, window);
    listBox->appendItem("zero");
    listBox->appendItem("one");
    // Added after both list widgets. The order matters: the double entry expected below depends on
    // the log being a later observer than the list.
    index.AddObserver(&log, 0);
    index.Set(1);
    EXPECT_EQ(list->getCurrentItem(), 1);
    EXPECT_EQ(listBox->getCurrentItem(), 1);
    // The list writes the value again: the later observer hears it twice.
    EXPECT_EQ(log.values, (std::vector<int>{1, 1}));
    // With two items, 5 selects nothing new, and both widgets keep their last selection.
    index.Set(5);
    EXPECT_EQ(list->getCurrentItem(), 1);
    EXPECT_EQ(listBox->getCurrentItem(), 1);
    listBox->handle(listBox, FXSEL(SEL_CLICKED, FXListBox::ID_LIST), reinterpret_cast<void*>(FXival(0)));
    EXPECT_EQ(index.value, 0);
    // Disabling the list has to reach its items too, and enabling has to bring them back.
    list->disable();
    EXPECT_FALSE(list->isItemEnabled(0));
    list->enable();
    EXPECT_TRUE(list->isItemEnabled(1));
    index.RemoveObserver(&log);

    count.value = 3;
    auto* spinner = new Z3DIntSpinnerObs(&count, window, 4);
    spinner->setRange(0, 10);
    EXPECT_EQ(spinner->getValue(), 3);
    // Setting the spinner in code writes the value at once, unlike the slider below, which waits
    // for its command.
    spinner->setValue(6);
    EXPECT_EQ(count.value, 6);
    count.Set(2);
    EXPECT_EQ(spinner->getValue(), 2);

    level.value = 0.25;
    auto* slider = new Z3DRealSliderObs(&level, 0.0, 2.0, window);
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.25);
    level.Set(1.5);
    EXPECT_DOUBLE_EQ(slider->getValue(), 1.5);
    slider->setValue(0.5);
    // SEL_CHANGED stands for a drag in progress and SEL_COMMAND for its end. The slider is already
    // at 0.5, yet the value stays 1.5 until the command arrives.
    slider->handle(slider, FXSEL(SEL_CHANGED, Z3DRealSliderObs::ID_COMMIT), nullptr);
    EXPECT_DOUBLE_EQ(level.value, 1.5); // dragging writes nothing
    slider->handle(slider, FXSEL(SEL_COMMAND, Z3DRealSliderObs::ID_COMMIT), nullptr);
    EXPECT_DOUBLE_EQ(level.value, 0.5);
}

TEST_F(BoundWidgets, StringListTakesNewValuesAsChoices)
{
    units.value = String("mm");
    List<String> choices{String("mm"), String("in")};
    auto* list = new Z3DStringListObs(&units, choices, true, window);
    FXListBox* box = list->listBox;
    // The two choices are followed by the entry that asks for a new one, which makes three items.
    ASSERT_EQ(box->getNumItems(), 3);
    EXPECT_EQ(box->getCurrentItem(), 0);
    units.Set(String("in"));
    EXPECT_EQ(box->getCurrentItem(), 1);
    // An unknown value becomes a choice of its own, placed before the "< enter... >" entry so that
    // this one stays last.
    units.Set(String("ft"));
    ASSERT_EQ(box->getNumItems(), 4);
    EXPECT_STREQ(box->getItemText(2).text(), "ft");
    EXPECT_STREQ(box->getItemText(3).text(), "< enter... >");
    EXPECT_EQ(box->getCurrentItem(), 2);
    EXPECT_EQ(box->getNumVisible(), 4);

    // Picking a choice writes it; "< enter... >" asks for a new one.
    box->setCurrentItem(0);
    list->handle(box, FXSEL(SEL_COMMAND, Z3DStringListObs::ID_LIST), nullptr);
    EXPECT_STREQ(units.value.CStr(), "mm");
    Show();
    // After "mm", "in" and "ft", index 3 is the "< enter... >" entry.
    box->setCurrentItem(3);
    // Scheduled before the command below, which opens the dialog and does not return until it has
    // been closed.
    GuiTest::AnswerModal([](FXWindow* modal) {
        // The cast relies on the modal window being the input dialog that this entry opens.
        auto* dialog = static_cast<FXInputDialog*>(modal);
        dialog->setText("yd");
        // Accepting ends the modal loop, so the blocked command goes on with the text "yd".
        dialog->handle(dialog, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    list->handle(box, FXSEL(SEL_COMMAND, Z3DStringListObs::ID_LIST), nullptr);
    EXPECT_STREQ(units.value.CStr(), "yd");
    // The items are now mm, in, ft, yd and the entry for a new one, with "yd" selected at index 3.
    EXPECT_EQ(box->getNumItems(), 5);
    EXPECT_EQ(box->getCurrentItem(), 3);
}
