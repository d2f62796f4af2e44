/*
 * Checks how a unit word, which packs length, stress, temperature, time and pass label into
 * fields, travels through the widgets that edit and show it. A selection turns a word into choice
 * indexes and back, the conversion panel holds two such words, and the display writes an observed
 * word as text with a warning icon. The display's change button opens a modal dialog; accepting it
 * writes the observed value and so tells the observers, while cancelling does neither. Words that
 * the choices cannot express come back altered, so a round trip does not have to return what went
 * in.
 */
#include "gui/dialogs/life/UnitsPanels.h"

#include "gui/dialogs/tests/life/LifeTesting.h"
#include "gui/framework/testing/GuiTest.h"

#include <string>
#include <vector>

using namespace FX;
using growth_records::SiWord;
using growth_records::Word;
using ZTools::String;
using ZTools::Units;

namespace {

class UnitsPanels : public GuiTest::GuiFixture {};

// Records every notification with both words and the id given at registration, so that a test can
// tell one change from none or from two.
struct Heard : ZTools::UnitsObserver {
    void OnChange(const Units& newUnits, int id, const Units& oldUnits) override
    {
        words.push_back({newUnits.word, oldUnits.word, id});
    }
    struct Call {
        std::uint32_t now;
        std::uint32_t before;
        int id;
    };
    std::vector<Call> words;
};

} // namespace

TEST_F(UnitsPanels, WordsToChoicesAndBack)
{
    // The word goes in, choices are the eight indexes expected from it, and back is the word those
    // choices give. It differs from the first where no choice fits.
    struct Row {
        const char* name;
        Units word;
        // system, SI length, stress, temperature, US length, stress, temperature, time
        int choices[8];
        Units back;
    };
    using U = Units;
    // System 0 is SI and 1 is US, and the lists of the system not chosen stay at 0. Index 0 of a
    // length, stress or temperature list means "other". Inch with MPa is therefore system 0 with
    // length 0 and returns as LEN_OTHER: the stress decided the system. With a stress of neither
    // system even the known C is given up and returns as TEMP_OTHER. An unset or other time opens
    // on index 1 and returns as seconds.
    const Row rows[] = {
        {"SI", Word(U::LEN_M, U::STR_MPA, U::TEMP_C, U::TIME_HOUR), {0, 2, 1, 1, 0, 0, 0, 3},
         Word(U::LEN_M, U::STR_MPA, U::TEMP_C, U::TIME_HOUR)},
        {"SI mm Pa K", Word(U::LEN_MM, U::STR_PA, U::TEMP_K, U::TIME_YEAR), {0, 1, 2, 2, 0, 0, 0, 5},
         Word(U::LEN_MM, U::STR_PA, U::TEMP_K, U::TIME_YEAR)},
        {"US", Word(U::LEN_INCH, U::STR_KSI, U::TEMP_F, U::TIME_MIN), {1, 0, 0, 0, 1, 2, 1, 2},
         Word(U::LEN_INCH, U::STR_KSI, U::TEMP_F, U::TIME_MIN)},
        {"MPa with inch is SI, length other", Word(U::LEN_INCH, U::STR_MPA, U::TEMP_C, U::TIME_SEC),
         {0, 0, 1, 1, 0, 0, 0, 1}, Word(U::LEN_OTHER, U::STR_MPA, U::TEMP_C, U::TIME_SEC)},
        {"neither SI nor US", Word(U::LEN_OTHER, U::STR_OTHER, U::TEMP_C, U::TIME_DAY), {0, 0, 0, 0, 0, 0, 0, 4},
         Word(U::LEN_OTHER, U::STR_OTHER, U::TEMP_OTHER, U::TIME_DAY)},
        {"time unset opens on sec", Word(U::LEN_M, U::STR_MPA, U::TEMP_C, U::TIME_UNKNOWN),
         {0, 2, 1, 1, 0, 0, 0, 1}, Word(U::LEN_M, U::STR_MPA, U::TEMP_C, U::TIME_SEC)},
        {"time other opens on sec", Word(U::LEN_M, U::STR_MPA, U::TEMP_C, U::TIME_OTHER),
         {0, 2, 1, 1, 0, 0, 0, 1}, Word(U::LEN_M, U::STR_MPA, U::TEMP_C, U::TIME_SEC)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UnitsSelection selection(false);
        selection.BuildGroup(window, String("Units"));
        selection.passLabel.value = 2;
        Units word = row.word;
        // The label goes in here but is not part of the expected word, so the comparison below
        // also shows that ToUnits leaves it out.
        word.Set(Units::PassesField, Units::FLIGHTS);
        selection.FromUnits(word);
        // The order has to match the choices array of Row, since both are walked with the same
        // index.
        const ZTools::ObsValue<int>* values[8] = {&selection.system,   &selection.siLength,      &selection.siStress,
                                                  &selection.siTemperature, &selection.usLength, &selection.usStress,
                                                  &selection.usTemperature, &selection.time};
        for (int k = 0; k < 8; ++k)
            EXPECT_EQ(values[k]->value, row.choices[k]) << "choice " << k;
        // Without the pass-label row the word's label is neither read nor written.
        EXPECT_EQ(selection.passLabel.value, 2);
        EXPECT_EQ(selection.ToUnits().word, row.back.word);
        // Only the chosen system's block is enabled.
        EXPECT_EQ(selection.siGroup->widgets[1]->isEnabled(), row.choices[0] == 0);
        EXPECT_EQ(selection.usGroup->widgets[1]->isEnabled(), row.choices[0] == 1);
        // The widgets show values that belong to this turn's selection, so they are removed before
        // the selection itself goes out of scope.
        DeleteChildren(window);
    }
}

TEST_F(UnitsPanels, PassLabelOnlyWithItsRow)
{
    UnitsSelection withRow(true);
    withRow.BuildGroup(window, String("Display"));
    withRow.FromUnits(Word(Units::LEN_M, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC, Units::DUTY_CYCLES));
    EXPECT_EQ(withRow.passLabel.value, 3);
    EXPECT_EQ(withRow.ToUnits().Passes(), Units::DUTY_CYCLES);
    // A pass code the row does not offer opens on "passes".
    withRow.FromUnits(Word(Units::LEN_M, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC, 9));
    EXPECT_EQ(withRow.passLabel.value, 0);

    UnitsSelection withoutRow(false);
    withoutRow.BuildGroup(window, String("FEM"));
    // With the row, choice 3 would mean DUTY_CYCLES as above. Without it, ToUnits ignores the
    // choice and gives 0.
    withoutRow.passLabel.value = 3;
    EXPECT_EQ(withoutRow.ToUnits().Passes(), 0);
    DeleteChildren(window);
}

TEST_F(UnitsPanels, ConversionPanelKeepsBothWords)
{
    Z3DDialogBox box(window, "Model units");
    auto* panel = new UnitsConvPanel(box.container, &box);
    // The two words differ in all four units, so a panel that exchanged them or kept one in place
    // of both would fail.
    const Units fem = Word(Units::LEN_MM, Units::STR_MPA, Units::TEMP_C, Units::TIME_SEC);
    const Units display = Word(Units::LEN_INCH, Units::STR_KSI, Units::TEMP_F, Units::TIME_HOUR);
    panel->SetUnits(fem, display);
    Units femBack, displayBack;
    panel->GetUnits(femBack, displayBack);
    EXPECT_EQ(femBack.word, fem.word);
    EXPECT_EQ(displayBack.word, display.word);
}

TEST_F(UnitsPanels, DisplayTextAndIcon)
{
    struct Row {
        Units word;
        const char* text;
        bool icon;
    };
    using U = Units;
    // Texts are compared exactly, including the blank that follows "unset" or "other" at the end
    // and is missing after "sec". The icon warns of unset units; "other" counts as given, which is
    // why the third row has no icon.
    const Row rows[] = {
        {SiWord(), "stress: MPa   length: m   temp: C   time: sec", false},
        {Units(), "stress: unset   length: unset   temp: unset   time: unset ", true},
        {Word(U::LEN_INCH, U::STR_PSI, U::TEMP_F, U::TIME_OTHER), "stress: psi   length: in   temp: F   time: other ",
         false},
        // A stress code past the list adds nothing after its caption; the
        // word is complete only in the four fields that count.
        {Word(U::LEN_MM, 7, U::TEMP_K, U::TIME_UNKNOWN), "stress:   length: mm   temp: K   time: unset ", true},
    };
    ZTools::ObsValue<Units> value;
    auto* display = new UnitsDisplay(value, String("FE units:"), window, LAYOUT_FILL_X);
    Show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Set tells the display at once, so its text can be read without running any events in
        // between.
        value.Set(row.word);
        EXPECT_STREQ(display->textField->getText().text(), row.text);
        EXPECT_EQ(display->iconLabel->shown() != 0, row.icon);
        EXPECT_EQ(display->HasAllUnits(), !row.icon);
    }

    // Without the icon option there is no icon label at all.
    auto* plain = new UnitsDisplay(value, String(), window, UnitsDisplay::NO_WARNING_ICON);
    EXPECT_EQ(plain->iconLabel, nullptr);
    // A display destroyed before its value leaves the value's observers.
    EXPECT_EQ(value.observers.Count(), 2);
    delete plain;
    delete display;
    EXPECT_EQ(value.observers.Count(), 0);
    // One more change with both displays gone: a display still registered would be called here
    // after its deletion.
    value.Set(SiWord());
}

TEST_F(UnitsPanels, ChangeOnAnUnsetWordOpensOnSiAndTellsTheOldWord)
{
    ZTools::ObsValue<Units> value;
    // Writing to the inner value bypasses the notification. The word now has a pass label but no
    // units.
    value.value.Set(Units::PassesField, Units::FLIGHTS);
    const std::uint32_t oldWord = value.value.word;
    Heard heard;
    auto* display = new UnitsDisplay(value, String(), window, LAYOUT_FILL_X);
    value.AddObserver(&heard, 7);
    Show();

    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        EXPECT_STREQ(box->getTitle().text(), "Units");
        auto* panel = dynamic_cast<UnitsPanel*>(box->Panel());
        ASSERT_NE(panel, nullptr);
        const UnitsSelection& choices = *panel->selection;
        EXPECT_FALSE(choices.showPassLabel);
        // The indexes read as in the table of WordsToChoicesAndBack: length 2 is m, stress 1 is
        // MPa, temperature 1 is C and time 1 is sec. Accepting them untouched therefore gives
        // SiWord().
        EXPECT_EQ(choices.system.value, 0);
        EXPECT_EQ(choices.siLength.value, 2);
        EXPECT_EQ(choices.siStress.value, 1);
        EXPECT_EQ(choices.siTemperature.value, 1);
        EXPECT_EQ(choices.time.value, 1);
        growth_records::Press(box->acceptButton);
    });
    growth_records::Press(display->changeButton);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    // Several fields change with one accept, yet the observers hear of it once. The size is
    // asserted because the next lines index the list.
    ASSERT_EQ(heard.words.size(), 1u);
    // Accepting writes the pass label as "passes", whatever the word held.
    EXPECT_EQ(heard.words[0].now, SiWord().word);
    EXPECT_EQ(heard.words[0].before, oldWord);
    EXPECT_EQ(heard.words[0].id, 7);
    EXPECT_STREQ(display->textField->getText().text(), "stress: MPa   length: m   temp: C   time: sec");
    EXPECT_FALSE(display->iconLabel->shown());

    // Cancel leaves the word and tells nobody.
    GuiTest::AnswerModal([](FXWindow* modal) { growth_records::Press(static_cast<Z3DDialogBox*>(modal)->cancelButton); });
    growth_records::Press(display->changeButton);
    EXPECT_EQ(heard.words.size(), 1u);
    EXPECT_EQ(value.value.word, SiWord().word);
    // The observer is declared after the value and so destroyed before it, which means it has to
    // be taken off the list by hand.
    value.RemoveObserver(&heard);
    delete display;
}
