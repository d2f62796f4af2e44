/*
 * Checks the lookups in the NASGRO material table and walks the wizard that copies one of its
 * records into an entry. The table tests call the static lookups directly and compare whole padded
 * texts. The wizard tests share a fixture whose entry works on the fixture's own record, units and
 * description: pressing the entry's database button opens the wizard modally, a callback steps
 * through its pages, and the test then reads what Finish or Cancel left in these three. The
 * callback must therefore be registered before the button is pressed.
 */
#include "gui/dialogs/materials/Nasgro3Entry.h"
#include "gui/dialogs/materials/NasgroMaterialTable.h"
#include "gui/dialogs/materials/NasgroPropsWizard.h"

#include "growth/rates/NasgroEntryData.h"
#include "gui/dialogs/tests/materials/NasgroTestSupport.h"
#include "gui/framework/testing/GuiTest.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZTools::Nasgro3EntryData;
using ZTools::String;
using ZTools::Units;

namespace {

using GuiTest::Texts;

// Scans from the start for the first line equal to the whole text, trailing blanks included, so a
// literal with one blank too few finds nothing and gives -1.
int IndexOf(const char* line)
{
    for (int i = 0; i < NasgroMaterialTable::Count(); ++i) {
        if (std::string(NasgroMaterialTable::Line(i)) == line)
            return i;
    }
    return -1;
}

} // namespace

// ---------------------------------------------------------------- the table

TEST(NasgroMaterialTable, RecordLookupIsExact)
{
    const char* first = NasgroMaterialTable::FindRecord(String("A1AC50AB1"));
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "A1AC50AB1,80.0,58.0,45.0,32.0,0.75,0.5,.700E-9,2.900,0.5,0.5,8.0,2.0,2.5,0.3,25.e3,0.32,"
                        "5.9e-6,-0.3,0.8");
    // Near misses of the key found above: cut short by one character, cut to the four characters
    // of its material, and lengthened by the comma or a blank. A search by prefix would accept the
    // shortened ones.
    for (const char* key : {"A1AC50AB", "A1AC", "A1AC50AB1,", "A1AC50AB1 ", "", "*end", "B2CE12LA7"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(NasgroMaterialTable::FindRecord(String(key)), nullptr);
    }
}

// Lists the entries below a class or a material. The last two arguments are 1, 3 under a
// one-character class key and 4, 11 under a four-character material key. The 11 is where a
// condition's text begins: ten key characters and one blank, or nine and two.
TEST(NasgroMaterialTable, ChildrenAreTheRunOfTheParentsKey)
{
    const std::vector<std::string> classes = Texts(NasgroMaterialTable::Classes());
    ASSERT_EQ(classes.size(), 17u);
    EXPECT_EQ(classes[0], "IRON, ALLOY OR CAST            ");
    EXPECT_EQ(classes[16], "MISC. NON-FERROUS              ");

    const int classA = IndexOf("A IRON, ALLOY OR CAST            ");
    NasgroMaterialTable::Run groups = NasgroMaterialTable::Children(classA, String("A"), 1, 3);
    EXPECT_EQ(Texts(groups.texts), (std::vector<std::string>{"ASTM specification           "}));
    // The first child's key is read at firstIndex + 1, not at firstIndex itself.
    EXPECT_STREQ(NasgroMaterialTable::Key(groups.firstIndex + 1).CStr(), "A1");
    // A name that begins with a blank keeps it.
    const int classD = IndexOf("D MISC. U.S. SPEC. GRADE STEEL   ");
    EXPECT_EQ(Texts(NasgroMaterialTable::Children(classD, String("D"), 1, 3).texts),
              (std::vector<std::string>{" SAE spec.                   "}));
    // A class without groups here: nothing to list.
    const NasgroMaterialTable::Run none = NasgroMaterialTable::Children(IndexOf("F AISI TYPE STAINLESS STEEL      "),
                                                                        String("F"), 1, 3);
    EXPECT_EQ(none.texts.Count(), 0);
    // With no child there is no position to give, so -1 stands here and no key may be read from
    // it.
    EXPECT_EQ(none.firstIndex, -1);

    // Conditions: a ten-character key has one blank after it, a nine-character one two.
    const int material = IndexOf("A1AC A536 Grd 80-55-06");
    const NasgroMaterialTable::Run asCast = NasgroMaterialTable::Children(material, String("A1AC"), 4, 11);
    EXPECT_EQ(Texts(asCast.texts), (std::vector<std::string>{"as cast"}));
    EXPECT_STREQ(NasgroMaterialTable::Key(asCast.firstIndex + 1).CStr(), "A1AC50AB1");
    // The index is still that of the A1AC line while the key is E1GC: the key decides which run is
    // returned, and the run need not belong to the line at the index.
    EXPECT_EQ(Texts(NasgroMaterialTable::Children(material, String("E1GC"), 4, 11).texts),
              (std::vector<std::string>{"Plt & Forg; L-T, T-L; 316C"}));
}

// ---------------------------------------------------------------- the wizard

namespace {

// Holds one entry and the data it edits. The walks run inside the modal wizard, while the
// expectations on the record and units run after it has closed.
class NasgroDatabase : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the entry would be built on a window that may not exist.
        if (HasFatalFailure())
            return;
        description = new FXText(window);
        description->setText("kept");
        entry = new Nasgro3Entry(record, &units, description, window, Nasgro3Entry::PANEL_LAYOUT,
                                 OpenNasgro3Database);
        Show();
    }
    void TearDown() override
    {
        // Runs even when SetUp returned early; entry is then still null and deleting it does
        // nothing. The entry goes before the base teardown, since a FOX window deletes its
        // children and a later delete would hit it twice. The description is left to its parent
        // window for the same reason.
        delete entry;
        GuiFixture::TearDown();
    }
    // Sends the button's command straight to the wizard, with no mouse event. Like the three
    // helpers after it this one is static, so that walks written as lambdas without captures can
    // call it.
    static void Next(NasgroPropsWizard* wizard)
    {
        wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
    }
    static void Back(NasgroPropsWizard* wizard)
    {
        wizard->handle(wizard->backButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_BACK), nullptr);
    }
    static void Finish(NasgroPropsWizard* wizard)
    {
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    }
    static void Cancel(NasgroPropsWizard* wizard)
    {
        wizard->handle(wizard->cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    }
    // Presses the entry's database button and runs `walk` in the wizard.
    void RunDatabase(const std::function<void(NasgroPropsWizard*)>& walk)
    {
        // Registered before the click, because the click opens the wizard's modal loop and does
        // not return until the wizard closes. A failed assertion inside leaves only the callback,
        // not the test.
        GuiTest::AnswerModal([walk](FXWindow* modal) {
            auto* wizard = dynamic_cast<NasgroPropsWizard*>(modal);
            ASSERT_NE(wizard, nullptr);
            walk(wizard);
        });
        auto* button = nasgro_test::FindLabelled<FXButton>(entry, "Material properties database");
        ASSERT_NE(button, nullptr);
        GuiTest::Click(button, 3, 3);
        GuiTest::Settle();
        // Without this check a wizard that never opened would pass unnoticed, as none of the
        // expectations in the walk would have run.
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }
    // From the class page: A, A1, A1AC, A1AC50AB1, checking each list.
    static void ChooseTheFirstCondition(NasgroPropsWizard* wizard)
    {
        // The class page must be the current one. Where the units page comes first, the caller has
        // to press Next once before calling this.
        EXPECT_EQ(wizard->CurrentPage(), wizard->selectPages[0]->pageIndex);
        // Another class first: going back and on rebuilds the next list.
        wizard->selectPages[0]->selection.Set(1);
        Next(wizard);
        EXPECT_EQ(Texts(wizard->selectPages[1]->texts), (std::vector<std::string>{"A10 series                   "}));
        Back(wizard);
        wizard->selectPages[0]->selection.Set(0);
        Next(wizard);
        EXPECT_EQ(Texts(wizard->selectPages[1]->texts),
                  (std::vector<std::string>{"ASTM specification           "}));
        // No selection is set on the group, material and condition pages: each list has a single
        // line here, and Next goes on with it already selected.
        Next(wizard);
        EXPECT_EQ(Texts(wizard->selectPages[2]->texts), (std::vector<std::string>{"A536 Grd 80-55-06"}));
        Next(wizard);
        EXPECT_EQ(Texts(wizard->selectPages[3]->texts), (std::vector<std::string>{"as cast"}));
        Next(wizard);
        // The names are filled for the chosen condition, so they are read only once the walk has
        // arrived here.
        ASSERT_EQ(wizard->CurrentPage(), wizard->propertiesPage->pageIndex);
        std::vector<std::string> names;
        for (FXLabel* name : wizard->propertiesPage->names)
            names.emplace_back(name->getText().text());
        // The labels come without the padding that the same texts have in the lists: "ASTM
        // specification" here, with eleven blanks after it there.
        EXPECT_EQ(names, (std::vector<std::string>{"IRON, ALLOY OR CAST", "ASTM specification",
                                                   "A536 Grd 80-55-06", "as cast"}));
    }

    Nasgro3EntryData record;
    // The entry keeps the address of this object, so units set in a test after SetUp still reach
    // the wizard, and its changes can be read back here.
    Units units;
    FXText* description = nullptr;
    Nasgro3Entry* entry = nullptr;
};

// One line per level, each after a blank. Unlike the labels on the last page, class and group keep
// their trailing blanks; the condition starts with two blanks and no line break follows it.
const char* const kDescription = " IRON, ALLOY OR CAST            \n ASTM specification           \n"
                                 " A536 Grd 80-55-06\n  as cast";

} // namespace

// Four unit settings share one fixture. This works because each walk ends in Cancel, so the record
// and description are as new for the next case.
TEST_F(NasgroDatabase, TheUnitsPageShowsOnlyForOtherUnits)
{
    struct Case {
        int length, stress;
        bool asks;
    };
    for (const Case& c : {Case{Units::LEN_MM, Units::STR_MPA, false}, Case{Units::LEN_INCH, Units::STR_KSI, false},
                          Case{Units::LEN_INCH, Units::STR_MPA, true}, Case{0, 0, true}}) {
        SCOPED_TRACE(c.length * 10 + c.stress);
        // Starts each case from fresh units, so that nothing set for the case before carries over.
        units = Units();
        units.Set(Units::LengthField, c.length);
        units.Set(Units::StressField, c.stress);
        bool unitsPage = false;
        int choice = -1;
        bool metricChecked = false;
        RunDatabase([&](NasgroPropsWizard* wizard) {
            // The pointer is tested first, as a wizard that does not ask may have no units page at
            // all.
            unitsPage = wizard->unitsPage && wizard->CurrentPage() == wizard->unitsPage->pageIndex;
            choice = wizard->unitsChoice.value;
            if (auto* metric = nasgro_test::FindLabelled<FXRadioButton>(wizard, "Metric units (MPa,mm)"))
                metricChecked = metric->getCheck() == TRUE;
            Cancel(wizard);
        });
        EXPECT_EQ(unitsPage, c.asks);
        // The choice is 1 only for inch with ksi, which is taken over without asking. Inch with
        // MPa asks and starts at 0, the same value as for mm with MPa.
        EXPECT_EQ(choice, c.length == Units::LEN_INCH && !c.asks ? 1 : 0);
        // For mm with MPa the choice is 0 too, yet the flag stays false, since it is set only by a
        // checked radio button found in the wizard.
        EXPECT_EQ(metricChecked, c.asks);
        // Cancelled: nothing changes.
        EXPECT_STREQ(record.Label.value.CStr(), "<unspecified>");
        EXPECT_STREQ(description->getText().text(), "kept");
        EXPECT_EQ(units.Length(), c.length);
    }
}

TEST_F(NasgroDatabase, FinishGivesTheConditionInMetricUnits)
{
    units.Set(Units::LengthField, Units::LEN_MM);
    units.Set(Units::StressField, Units::STR_MPA);
    units.Set(Units::TemperatureField, Units::TEMP_K);
    // Set to the other option beforehand, so that USE_KIe at the end can only come from the
    // wizard.
    record.Kc_opt.Set(ZTools::Nasgro3::USE_KIc);
    RunDatabase([](NasgroPropsWizard* wizard) {
        ChooseTheFirstCondition(wizard);
        Finish(wizard);
    });
    EXPECT_STREQ(record.Label.value.CStr(), "A1AC50AB1") << "set, though the panel does not show it";
    // The record is in ksi and inch. Stresses are multiplied by 6.895, so 80 gives 551.6, and
    // stress intensities by 34.75, so 45 gives 1563.75.
    EXPECT_DOUBLE_EQ(record.UTS.value, 551.6);
    EXPECT_DOUBLE_EQ(record.Yield.value, 399.91);
    EXPECT_DOUBLE_EQ(record.K1e.value, 1563.75);
    EXPECT_DOUBLE_EQ(record.K1c.value, 1112.0);
    // 0.0015 in times 25.4. The 0.0015 is not among the numbers of the table's record.
    EXPECT_DOUBLE_EQ(record.a0.value, 0.0381);
    EXPECT_DOUBLE_EQ(record.DK0.value, 278.0);
    // C depends on the exponent n: it takes 25.4 for the length and the inverse stress intensity
    // factor, about 1/34.75, raised to n = 2.9. Changing n alone would make this number wrong.
    EXPECT_DOUBLE_EQ(record.C.value, 7e-10 * 25.4 * std::pow(0.028778, 2.9));
    EXPECT_EQ(record.Ak.value, 0.75);
    EXPECT_EQ(record.n.value, 2.9);
    EXPECT_EQ(record.alpha.value, 2.5);
    EXPECT_EQ(record.SmaxRatio.value, 0.3);
    EXPECT_EQ(record.Kc_opt.value, ZTools::Nasgro3::USE_KIe);
    EXPECT_EQ(record.Thickness.value, 0.0) << "the records hold no thickness";
    EXPECT_TRUE(record.IsValid());
    EXPECT_EQ(nasgro_test::Text(entry->fields[0]), "551.6");
    EXPECT_EQ(units.Length(), Units::LEN_MM);
    EXPECT_EQ(units.Stress(), Units::STR_MPA);
    EXPECT_EQ(units.Temperature(), Units::TEMP_K) << "a set temperature unit stays";
    // The time unit was not set before, so it is filled in with seconds.
    EXPECT_EQ(units.Time(), Units::TIME_SEC);
    EXPECT_STREQ(description->getText().text(), kDescription);
}

// Inch with MPa fits neither system, so the wizard opens on its units page and the walk has one
// step more.
TEST_F(NasgroDatabase, FinishGivesTheConditionInUsUnitsChosenOnTheUnitsPage)
{
    units.Set(Units::LengthField, Units::LEN_INCH);
    units.Set(Units::StressField, Units::STR_MPA);
    units.Set(Units::TimeField, Units::TIME_HOUR);
    RunDatabase([](NasgroPropsWizard* wizard) {
        GuiTest::Click(nasgro_test::FindLabelled<FXRadioButton>(wizard, "US customary units (ksi,in)"), 3, 3);
        EXPECT_EQ(wizard->unitsChoice.value, 1);
        Next(wizard);
        ChooseTheFirstCondition(wizard);
        // Typed on the last page: part of the result.
        wizard->material.Ak.Set(0.5);
        Finish(wizard);
    });
    // In US units the record's numbers arrive unconverted, hence the exact comparisons.
    EXPECT_EQ(record.UTS.value, 80.0);
    EXPECT_EQ(record.Yield.value, 58.0);
    EXPECT_EQ(record.K1e.value, 45.0);
    EXPECT_EQ(record.K1c.value, 32.0);
    EXPECT_EQ(record.a0.value, 0.0015);
    EXPECT_EQ(record.DK0.value, 8.0);
    EXPECT_EQ(record.C.value, 7e-10);
    EXPECT_EQ(record.Ak.value, 0.5);
    EXPECT_STREQ(record.Label.value.CStr(), "A1AC50AB1");
    EXPECT_EQ(units.Length(), Units::LEN_INCH);
    // The stress unit was MPa: the chosen system replaces length and stress units, while
    // temperature, unset before, becomes Fahrenheit.
    EXPECT_EQ(units.Stress(), Units::STR_KSI);
    EXPECT_EQ(units.Temperature(), Units::TEMP_F);
    EXPECT_EQ(units.Time(), Units::TIME_HOUR) << "a set time unit stays";
    EXPECT_STREQ(description->getText().text(), kDescription);
}

// A parent without children here (a class without groups, a material
// without conditions) leaves an empty list, on which Next does not go on.
TEST_F(NasgroDatabase, AnEmptyListStopsTheWalk)
{
    units.Set(Units::LengthField, Units::LEN_MM);
    units.Set(Units::StressField, Units::STR_MPA);
    RunDatabase([](NasgroPropsWizard* wizard) {
        // Class B, group B0, material B0CB: no conditions.
        wizard->selectPages[0]->selection.Set(1);
        Next(wizard);
        Next(wizard);
        EXPECT_EQ(Texts(wizard->selectPages[2]->texts), (std::vector<std::string>{"A36 Plt"}));
        Next(wizard);
        // The empty page is still entered; it is the next step from it that is refused, because
        // the page is not complete.
        EXPECT_EQ(wizard->CurrentPage(), wizard->selectPages[3]->pageIndex);
        EXPECT_EQ(wizard->selectPages[3]->texts.Count(), 0);
        EXPECT_FALSE(wizard->selectPages[3]->IsComplete());
        Next(wizard);
        EXPECT_EQ(wizard->CurrentPage(), wizard->selectPages[3]->pageIndex);
        // Class F: no groups.
        Back(wizard);
        Back(wizard);
        Back(wizard);
        // Three steps back lead from conditions to classes. Counting from 0 for A, class F is 5.
        wizard->selectPages[0]->selection.Set(5);
        Next(wizard);
        EXPECT_EQ(wizard->selectPages[1]->texts.Count(), 0);
        Next(wizard);
        EXPECT_EQ(wizard->CurrentPage(), wizard->selectPages[1]->pageIndex);
        Cancel(wizard);
    });
    EXPECT_STREQ(record.Label.value.CStr(), "<unspecified>");
}
