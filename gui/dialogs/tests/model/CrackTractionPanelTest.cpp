#include "gui/dialogs/model/CrackTractionPanel.h"

#include "base/ExceptBase.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/model/CrackTractionWizards.h"
#include "gui/dialogs/model/TractValuePages.h"
#include "gui/dialogs/model/TractionRecord.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/dialogs/tests/model/ViewFixture.h"
#include "gui/framework/ObsChoices.h"
#include "records/CrackTraction.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace FX;
using ZTools::CrackTraction;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
namespace adt = AnalysisTesting;

namespace {

/// One call the panel made.
struct Handed {
    std::string operation;
    // The -1 defaults mark what a call did not carry: Delete leaves loadCase at -1. The offset and
    // the coefficients are each filled by one operation only, the 1D radial and the 1D polynomial
    // one.
    int index = -1;
    int loadCase = -1;
    ZTools::CftTemperature temperature;
    ZTools::String amplitude;
    Trivex offset;
    std::vector<double> coefficients;
};

/// Keeps a list of its own as the core would, and what it was handed. A set
/// operation at the list's end appends a traction of the kind unless told to
/// refuse; `throwing` makes the next operation leave with an error.
class RecordingCallback : public CrackTractionCallback {
public:
    // Inside the parentheses the name means the parameter, so the member reference binds to the
    // caller's vector. That vector must outlive the callback, which the panel owns.
    explicit RecordingCallback(std::vector<Handed>& calls) : calls(calls) {}

    ZTools::CrackTractionList* SetConst(int index, double, int loadCase, const ZTools::CftTemperature& temperature,
                                        const String& amplitude) override
    {
        return Record("SetConst", index, loadCase, temperature, amplitude, std::make_unique<ZTools::ConstantCrackTraction>());
    }
    ZTools::CrackTractionList* Delete(int index) override
    {
        // The call is recorded even when the index is out of range; only the removal depends on
        // the range check. Later tractions move down by one, so the indices behind the removed one
        // change.
        Handed call;
        call.operation = "Delete";
        call.index = index;
        calls.push_back(call);
        if (index >= 0 && index < list.tractions.Count())
            list.tractions.RemoveAt(index);
        // The pointer is to the member list, so ownership stays here and the same address comes
        // back from each operation.
        return &list;
    }
    ZTools::CrackTractionList* SetExternalDist(int index, int, const String&, const String&, int, int, double,
                                               int loadCase, const ZTools::CftTemperature& temperature,
                                               const String& amplitude) override
    {
        return Record("SetExternalDist", index, loadCase, temperature, amplitude,
                      std::make_unique<ZTools::ExternalCrackTraction>());
    }
    ZTools::CrackTractionList* SetSurface(int index, const ZTools::InterpFunc&, int loadCase, const List<int>&,
                                          const ZTools::CftTemperature& temperature, const String& amplitude) override
    {
        return Record("SetSurface", index, loadCase, temperature, amplitude,
                      std::make_unique<ZTools::SurfTreatCrackTraction>());
    }
    ZTools::CrackTractionList* Set1DRad(int index, int, const Trivex& offset, const ZTools::InterpFunc&, int loadCase,
                                        const ZTools::CftTemperature& temperature, const String& amplitude) override
    {
        ZTools::CrackTractionList* result = Record("Set1DRad", index, loadCase, temperature, amplitude,
                                                   std::make_unique<ZTools::Radial1DCrackTraction>());
        // Record has just pushed this call, so back() is the right entry. When Record throws, this
        // line is not reached and the entry keeps its default offset.
        calls.back().offset = offset;
        return result;
    }
    ZTools::CrackTractionList* Set2DRad(int index, int, const ZTools::InterpTable&, int loadCase,
                                        const ZTools::CftTemperature& temperature, const String& amplitude) override
    {
        return Record("Set2DRad", index, loadCase, temperature, amplitude,
                      std::make_unique<ZTools::Radial2DCrackTraction>());
    }
    ZTools::CrackTractionList* Set1DPoly(int index, const Trivex&, const Trivex&, const Trivex&,
                                         const List<double>& coefficients, int loadCase,
                                         const ZTools::CftTemperature& temperature, const String& amplitude) override
    {
        ZTools::CrackTractionList* result = Record("Set1DPoly", index, loadCase, temperature, amplitude,
                                                   std::make_unique<ZTools::Polynomial1DCrackTraction>());
        // The values are copied because the argument belongs to the caller and is compared only
        // after the call has returned.
        calls.back().coefficients.assign(coefficients.begin(), coefficients.end());
        return result;
    }
    ZTools::CrackTractionList* Tractions() override { return &list; }

    ZTools::CrackTractionList list;
    std::vector<Handed>& calls;
    // Stays in force until a test clears it, unlike throwing, which resets itself after one
    // operation.
    bool refuse = false;
    bool throwing = false;

private:
    ZTools::CrackTractionList* Record(const char* operation, int index, int loadCase,
                                      const ZTools::CftTemperature& temperature, const String& amplitude,
                                      std::unique_ptr<CrackTraction> traction)
    {
        // The call is stored before any failure is played out, so a refused or throwing operation
        // still shows up in calls.
        Handed call;
        call.operation = operation;
        call.index = index;
        call.loadCase = loadCase;
        call.temperature = temperature;
        call.amplitude = amplitude;
        calls.push_back(call);
        if (throwing) {
            // Cleared before the throw, since nothing after the throw would run; the next
            // operation then succeeds.
            throwing = false;
            throw ZTools::ExceptBase(101, String("surfaces.txt"));
        }
        // An index equal to the count means a new traction, a smaller one an edit. With two
        // tractions, index 2 appends a third, while index 1 is only recorded: the list stays as it
        // is and the traction built for the call is freed on return.
        if (!refuse && index == list.tractions.Count()) {
            traction->id = list.nextId++;
            traction->name = String("CFT");
            traction->loadCase = loadCase;
            traction->amplitude = amplitude;
            list.tractions.Append(std::move(traction));
        }
        return &list;
    }
};

// Holds the model, the load-step map and the call record that the panel works on. They are
// members, so they are still alive when TearDown deletes the dialog that refers to them.
class TractionList : public ModelTesting::ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        if (HasFatalFailure())
            return;
        Show(200, 100);
        BrickModels::TwoBricks(model, 0.0);
        // Three load-step entries: no step of the model is taken over.
        model.AddLoadStep();
        model.AddLoadStep();
        // The map is brought to the same two added steps as the model, so the first new traction
        // gets load case 3 and the second 4.
        map.EnsureSteps(2);
    }
    void TearDown() override
    {
        // The dialog goes before the base fixture tears down the window it was opened on. Deleting
        // a null pointer does nothing, so a test may leave box empty.
        delete box;
        ViewFixture::TearDown();
    }
    /// The dialog with the panel over a recording callback (filled first).
    CrackTractionPanel* Open(const std::function<void(RecordingCallback&)>& fill = nullptr)
    {
        auto given = std::make_unique<RecordingCallback>(calls);
        // The raw pointer is taken before ownership moves to the panel. It lets a test switch
        // refuse or throwing later, and it is valid only as long as that panel's callback lives.
        recording = given.get();
        if (fill)
            fill(*given);
        box = new Z3DDialogBox(window, "Crack-face tractions");
        // The callback is filled before this point because the panel shows the tractions already
        // in the list as soon as it is open, and does not count them as added.
        panel = new CrackTractionPanel(box->container, box, 2 | 4, 4, map, &model, &model, Z3DView::ViewState(),
                                       std::move(given));
        box->create();
        return panel;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int k = 0; k < panel->list->getNumItems(); ++k)
            rows.push_back(panel->list->getItemText(k).text());
        return rows;
    }
    /// Adds a constant pressure through the wizard: Type, then ConstP.
    void AddConstant()
    {
        // Answers are nested because pressing Next on the first page opens the second page. The
        // inner answer has to be registered before that press, or the second page would find none
        // waiting. No type is chosen, so the wizard's default, the constant pressure, is taken.
        GuiTest::AnswerModal([](FXWindow* first) {
            GuiTest::AnswerModal([](FXWindow* second) { adt::Press(dynamic_cast<Z3DWizardDBox*>(second)->nextButton); });
            adt::Press(dynamic_cast<Z3DWizardDBox*>(first)->nextButton);
        });
        adt::Press(panel->addButton);
        // Confirms that the registered answers were really used, so a wizard that never opened
        // does not pass unnoticed.
        EXPECT_TRUE(GuiTest::ModalAnswered());
    }

    ZTools::FemModel model;
    ZTools::LoadStepMap map;
    std::vector<Handed> calls;
    RecordingCallback* recording = nullptr;
    Z3DDialogBox* box = nullptr;
    CrackTractionPanel* panel = nullptr;
};

} // namespace

TEST_F(TractionList, RowsNameEachTractionAndItsKind)
{
    Open();
    EXPECT_EQ(Rows(), std::vector<std::string>{"<none defined>"});
    EXPECT_FALSE(panel->editButton->isEnabled());
    EXPECT_FALSE(panel->deleteButton->isEnabled());
    // Selects the placeholder row. It stands for no traction, so Edit must stay disabled although
    // the list has a current item. TRUE makes the list notify its target, as a click would.
    panel->list->setCurrentItem(0, TRUE);
    EXPECT_FALSE(panel->editButton->isEnabled());
    EXPECT_TRUE(panel->addButton->isEnabled());
    // Open overwrites box without deleting the earlier dialog, so the first one is deleted here.
    delete box;
    box = nullptr;

    Open([](RecordingCallback& callback) {
        auto constant = std::make_unique<ZTools::ConstantCrackTraction>();
        constant->id = 4;
        constant->name = String("Constant CFT");
        callback.list.tractions.Append(std::move(constant));
        auto surface = std::make_unique<ZTools::SurfTreatCrackTraction>();
        surface->id = 7;
        surface->name = String("Surface CFT");
        callback.list.tractions.Append(std::move(surface));
    });
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Traction 4: Constant_Pressure ( Constant CFT )",
                                                "Traction 7: Surface_Treatment ( Surface CFT )"}));
    EXPECT_FALSE(panel->editButton->isEnabled());
    panel->list->setCurrentItem(1, TRUE);
    EXPECT_TRUE(panel->editButton->isEnabled());
    EXPECT_TRUE(panel->deleteButton->isEnabled());
    // Tractions that were there when the panel opened are not counted as added.
    List<int> added;
    panel->AddedIndices(added);
    EXPECT_EQ(added.Count(), 0);
}

TEST_F(TractionList, HandsThePolynomialWithOrderPlusOneCoefficientsAndZeroesTheAxialOffset)
{
    Open();
    // Serves only as the store of values that Hand reads; it is never executed.
    CrackTractionWizard wizard(window, String("Define"), Z3DView::ViewState(), &model, 4, 4);
    struct Case {
        int order;
        std::vector<double> stored, handed;
    };
    // Order n needs n + 1 coefficients. Order 2 keeps the first three of five stored values, and
    // order 4 fills two stored values up to five with zeros.
    const Case cases[] = {{2, {1, 2, 3, 4, 5}, {1, 2, 3}}, {4, {1, 2}, {1, 2, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        wizard.SetInt(String("poly_1D_poly_order"), c.order);
        // A reference to the wizard's own list, so clearing and appending here changes what Hand
        // will read.
        List<double>& coefficients = TractionRecord::DoubleList(wizard, String("poly_1D_coeffs"));
        coefficients.Clear();
        for (double value : c.stored)
            coefficients.Append(value);
        // The traction count as index asks for a new traction. The callback appends one each time,
        // so the count is read afresh for each case.
        panel->Hand(wizard, CrackTraction::POLY_1D_DIST, panel->TractionCount(), 3, {}, String(), true);
        EXPECT_EQ(calls.back().coefficients, c.handed);
    }

    // A new radial traction about Y has no offset along Y; an edit keeps it.
    wizard.SetInt(String("radial_1D_axis"), 1);
    wizard.SetDouble(String("radial_1D_x_offset"), 1.0);
    wizard.SetDouble(String("radial_1D_y_offset"), 2.0);
    wizard.SetDouble(String("radial_1D_z_offset"), 3.0);
    panel->Hand(wizard, CrackTraction::RAD_1D_DIST, panel->TractionCount(), 3, {}, String(), true);
    EXPECT_EQ(calls.back().offset, Trivex(1.0, 0.0, 3.0));
    // Index 0 already exists and the last argument is false, so this is an edit and the Y offset
    // of 2 survives.
    panel->Hand(wizard, CrackTraction::RAD_1D_DIST, 0, 3, {}, String(), false);
    EXPECT_EQ(calls.back().offset, Trivex(1.0, 2.0, 3.0));
}

TEST_F(TractionList, NewStepTractionsGetConsecutiveLoadCasesAndAFailedOneTakesNone)
{
    Open();
    AddConstant();
    AddConstant();
    ASSERT_EQ(calls.size(), 2U);
    EXPECT_EQ(calls[0].operation, "SetConst");
    EXPECT_EQ(calls[0].loadCase, 3);
    EXPECT_EQ(calls[1].loadCase, 4);
    EXPECT_EQ(calls[1].index, 1);
    EXPECT_EQ(calls[1].temperature.source, 0);
    List<int> added;
    panel->AddedIndices(added);
    EXPECT_EQ(std::vector<int>(added.begin(), added.end()), (std::vector<int>{0, 1}));

    // Refused: no added row, and the next traction gets the step it would have had.
    recording->refuse = true;
    AddConstant();
    // Load cases 3 and 4 are taken, so this attempt is offered 5. As the list did not grow, 5
    // stays free for the next one.
    EXPECT_EQ(calls.back().loadCase, 5);
    recording->refuse = false;
    AddConstant();
    EXPECT_EQ(calls.back().loadCase, 5);
    panel->AddedIndices(added);
    // The list still held two indices from the earlier query. A count of 3 and not 5 shows that
    // AddedIndices replaces the contents.
    EXPECT_EQ(added.Count(), 3);

    // Deleting an added traction takes its flag with it.
    panel->list->setCurrentItem(1, TRUE);
    adt::Press(panel->deleteButton);
    EXPECT_EQ(calls.back().operation, "Delete");
    EXPECT_EQ(calls.back().index, 1);
    panel->AddedIndices(added);
    // Of the added tractions 0, 1 and 2 the middle one is gone; the former 2 has moved down to
    // index 1 and must keep its flag.
    EXPECT_EQ(std::vector<int>(added.begin(), added.end()), (std::vector<int>{0, 1}));
    EXPECT_EQ(panel->selection.value, -1);
    EXPECT_EQ(Rows().size(), 2U);
}

TEST_F(TractionList, AnEmptyLastModelStepIsTakenOverByTheFirstTraction)
{
    model.loadSteps.RemoveLast();
    // The map is rebuilt from empty so that it matches the shortened model, which now ends in step
    // 1. That step is empty, so the traction takes load case 1 and no new step.
    map = ZTools::LoadStepMap();
    map.EnsureSteps(1);
    Open();
    AddConstant();
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].loadCase, 1);
}

TEST_F(TractionList, AFailureLeavingTheCallbackIsShownAndTheListTakenAgain)
{
    // The core's messages, as the program has them once its core exists.
    ZCore::ErrorMessageTable::Instance().RegisterCoreMessages();
    Open();
    recording->throwing = true;
    std::string caption;
    std::string text;
    // Three windows follow one another: the type page, the pressure page and the error box. Each
    // answer registers the next one before the press that leads to it.
    GuiTest::AnswerModal([&](FXWindow* first) {
        GuiTest::AnswerModal([&](FXWindow* second) {
            GuiTest::AnswerModal([&](FXWindow* message) {
                caption = static_cast<FXTopWindow*>(message)->getTitle().text();
                text = adt::LabelTexts(message);
                adt::Cancel(message);
            });
            adt::Press(dynamic_cast<Z3DWizardDBox*>(second)->nextButton);
        });
        adt::Press(dynamic_cast<Z3DWizardDBox*>(first)->nextButton);
    });
    adt::Press(panel->addButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_NE(text.find("Cannot open file (surfaces.txt)"), std::string::npos) << text;
    // The callback threw before it appended anything, so the list taken again is still empty and
    // no added flag may remain.
    EXPECT_EQ(Rows(), std::vector<std::string>{"<none defined>"});
    List<int> added;
    panel->AddedIndices(added);
    EXPECT_EQ(added.Count(), 0);
}

TEST_F(TractionList, EditWarnsAboutAnAmplitudeAndKeepsLoadCaseAndAmplitude)
{
    Open([](RecordingCallback& callback) {
        auto constant = std::make_unique<ZTools::ConstantCrackTraction>();
        constant->id = 0;
        constant->loadCase = 2;
        constant->amplitude = String("ramp");
        constant->pressure = 7.5;
        callback.list.tractions.Append(std::move(constant));
    });
    panel->list->setCurrentItem(0, TRUE);
    std::string caption;
    double shown = 0.0;
    // The warning comes before the edit page. Its answer registers the page's answer first and
    // then dismisses the box; cancelling the warning does not stop the edit.
    GuiTest::AnswerModal([&](FXWindow* warning) {
        caption = static_cast<FXTopWindow*>(warning)->getTitle().text();
        GuiTest::AnswerModal([&](FXWindow* page) {
            auto* pressure = dynamic_cast<ConstPressPanel*>(dynamic_cast<Z3DWizardDBox*>(page)->container->getFirst());
            ASSERT_NE(pressure, nullptr);
            // Read before the new value is set, to show that the page starts from the stored
            // pressure of 7.5.
            shown = pressure->pressure.value;
            pressure->pressure.Set(9.0);
            adt::Press(dynamic_cast<Z3DWizardDBox*>(page)->nextButton);
        });
        adt::Cancel(warning);
    });
    adt::Press(panel->editButton);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Edit CFT");
    EXPECT_DOUBLE_EQ(shown, 7.5);
    ASSERT_EQ(calls.size(), 1U);
    EXPECT_EQ(calls[0].operation, "SetConst");
    EXPECT_EQ(calls[0].index, 0);
    // Neither value was touched on the page, so both must come from the stored traction.
    EXPECT_EQ(calls[0].loadCase, 2);
    EXPECT_STREQ(calls[0].amplitude.CStr(), "ramp");
    // Index 0 is below the count of 1, so the call replaces nothing and adds no row.
    EXPECT_EQ(Rows().size(), 1U);
}
