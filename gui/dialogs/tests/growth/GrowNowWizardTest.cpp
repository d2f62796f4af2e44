/*
 * A crack with two fronts is put through the growth wizard: stress intensity factors and growth
 * parameters go in, the page computes extensions and fits a new front, and the results are stored
 * in the newest step of the growth data, where the tests read them. The fixture prepares the input
 * in SetUp, Make hands it to a wizard and Read collects the result. Make moves the crack's fitter
 * into the wizard, so a test that builds a second wizard must first make a new crack. Further
 * tests cover the curve files, the drawing, the size of the window and its fields, and the opening
 * of the SIF viewer.
 */
#include "gui/dialogs/growth/GrowNowWizard.h"

#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/growth/GrowthCurveFiles.h"
#include "gui/dialogs/growth/GrowthDisplayPanel.h"
#include "gui/dialogs/growth/GrowthWizardApplication.h"
#include "gui/dialogs/growth/TemplateDisplayPanel.h"
#include "gui/dialogs/sif/KsDialog.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/dialogs/tests/growth/TwoFrontCrack.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using ZTools::List;
using growth_testing::TwoFrontCrack;
using growth_testing::WithRadii;
using FitData = ZTools::FitFrontParams::FitData;

namespace {

// Front 0 has K_I 1 everywhere, front 1 K_I 1 up to its middle and 2 after:
// the median point of the 22 has K_I 1, so each extension is DIST_STEP x K_I.
double KI(int front, int point)
{
    // Points 0 to 5 of front 1 have 1 and points 6 to 10 have 2. Together with the 11 points of
    // front 0 that makes 17 ones among 22 values, so the median is 1; with a step of 0.3 the last
    // points of front 1 extend by 0.6.
    return front == 1 && point > 5 ? 2.0 : 1.0;
}

// Stands in for the program around the wizard. It offers a base object whose core a test can set,
// and neither a node handler nor a write callback.
class TestApplication : public GrowthWizardApplication {
public:
    Zorva3DObjectBase* Application() override { return &base; }
    NodeCoordHandler* NodeHandler() override { return nullptr; }
    std::unique_ptr<KsDialogWriteCallback> MakeSifWriteCallback() override { return nullptr; }
    // Public so that a test can attach a core to it; it begins without one.
    Zorva3DObjectBase base{nullptr};
};

struct Result {
    List<FitData> fits;
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    Msh3D::MeshParams mesh;
    ZTools::TemplateParams templates;
    int units = -1;
};

// Members are prepared in SetUp and may be changed by a test before it calls Make, which is the
// point where they reach the wizard.
class GrowNow : public GuiTest::GuiFixture {
protected:
    void SetUp() override
    {
        GuiFixture::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before windows are used.
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
        Show();
        // The factors must be in the crack before Make, because loading the wizard already
        // computes the extensions from them.
        crack.SetSifs(KI);
        params.growthType = ZTools::GrowthParams::QUASI_STATIC;
        // With an exponent of 1 the extension is proportional to K_I, which keeps the expected
        // values to a plain product.
        params.quasiStaticN = 1.0;
        params.extendType = ZTools::GrowthParams::DIST;
        params.quasiStaticLoads.items.Append(
            ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        // A distance step of 0 leaves the page to derive its extension from the template radius.
        // The 7.5 and the 100 are easy to recognise when they come back in the result.
        variables.distStep = 0.0;
        variables.timeStep = 7.5;
        variables.startCycle = 100.0;
        // One record for each of the crack's two fronts.
        flaw.fronts.AppendDefault();
        flaw.fronts.AppendDefault();
    }
    void TearDown() override
    {
        // The wizard goes first: its windows need the running application, and it refers to
        // members of this fixture.
        wizard.reset();
        GuiFixture::TearDown();
    }
    // A wizard over the crack loaded with the template; created (the first
    // page is entered) when asked.
    bool Make(const ZTools::TemplateParams& templates, bool create, const List<bool>& closed = List<bool>{false, false})
    {
        // The fitter is moved out of the crack here. A second Make with the same crack would pass
        // an empty pointer.
        wizard = std::make_unique<GrowNowWizard>(window, "Crack growth", Z3DView::ViewState(), modelDisplay,
                                                 nullptr, nullptr, &model, nullptr, crack.data,
                                                 std::move(crack.fitter), &app, nullptr, 1, false);
        // The page belongs to the wizard, so this pointer is valid only until the wizard is reset.
        page = wizard->displayPage;
        // Without adjustment the fitter keeps the fixed-order fit (the step
        // in front 1's extensions would make it switch, with a message).
        FitData fit;
        fit.autoAdjustFit = false;
        // A single fit is given for two fronts, and the page makes one for each of them. The
        // return value is false when the growth gives no extension.
        const bool loaded = wizard->SetGrowthInput(List<FitData>{fit}, params, variables, Msh3D::MeshParams(),
                                                   templates, 0, closed);
        wizard->SetFlawGeometry(&flaw);
        // Without create the first page is not entered, which lets a test look at what the loading
        // alone has set.
        if (create)
            wizard->create();
        return loaded;
    }
    Result Read()
    {
        Result out;
        // The caller's variables are put in first, as GetGrowthResult works on existing values.
        out.variables = variables;
        wizard->GetGrowthResult(out.fits, out.params, out.variables, out.mesh, out.templates, out.units);
        return out;
    }
    static ZTools::TemplateParams Absolute(double radius)
    {
        ZTools::TemplateParams templates = WithRadii({radius});
        templates.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
        return templates;
    }
    int Markers(const char* group) const
    {
        // The markers are on the wizard's first display and not on modelDisplay. A missing group
        // or one without markers counts as 0.
        const auto* found = static_cast<const DisplayObject*>(wizard->firstDisplay.get())->FindGroup(
            ZTools::String(group));
        return found && found->markers ? found->markers->Count() : 0;
    }
    // Looks up the last step anew at each call, so it shows the values of the latest
    // recomputation.
    const ZTools::CrackStep& Newest() const { return wizard->growthData->steps[-1]; }

    TwoFrontCrack crack;
    ZTools::FemModel model;   // no sections: no kinks
    ZTools::FlawGeometry flaw;
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    DisplayObject modelDisplay;
    TestApplication app;
    std::unique_ptr<GrowNowWizard> wizard;
    GrowthDisplayPanel* page = nullptr;
};

TEST_F(GrowNow, ADefaultStepIsOneAndAHalfTemplateRadiiAndTheFitIsStored)
{
    // An absolute radius of 0.2 gives 1.5 x 0.2 = 0.3. A relative one is not a length, so the base
    // is 0.01 and the step 0.015, whatever the percentage.
    struct Case {
        int radiusType;
        double radius;
        double extension;
    };
    const Case cases[] = {{ZTools::TemplateParams::AbsoluteRadius, 0.2, 0.3},
                          {ZTools::TemplateParams::RelativeRadius, 50.0, 0.015}};
    // Replaces the 7.5 from SetUp, so that the page falls back to its own elapsed time of 1.0.
    variables.timeStep = 0.0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension);
        // The previous pass moved the fitter out of the crack, so each pass starts from a new one
        // with its factors set again.
        crack = TwoFrontCrack();
        crack.SetSifs(KI);
        ZTools::TemplateParams templates = WithRadii({c.radius});
        templates.RadiusType = c.radiusType;
        ASSERT_TRUE(Make(templates, true));
        EXPECT_DOUBLE_EQ(page->extension.value, c.extension);
        EXPECT_DOUBLE_EQ(page->numCycles.value, 1000.0);
        EXPECT_DOUBLE_EQ(page->elapsedTime.value, 1.0);
        for (int f = 0; f < 2; ++f) {
            // The extension is checked per point, so in the first case points 6 to 10 of front 1
            // must show 0.6 and the rest 0.3.
            for (int j = 0; j < TwoFrontCrack::kPoints; ++j)
                EXPECT_NEAR(Newest().fronts[f].points[j].Ext, c.extension * KI(f, j), 1e-12);
            EXPECT_GT(Newest().fronts[f].fitFrt.Count(), 0);
            // Old position, new position and extension are stored as parallel lists, one entry per
            // sample of the fit, so their lengths must match.
            EXPECT_EQ(Newest().fronts[f].fitOld.Count(), Newest().fronts[f].fitFrt.Count());
            EXPECT_EQ(Newest().fronts[f].fitExt.Count(), Newest().fronts[f].fitFrt.Count());
            EXPECT_EQ(Newest().fronts[f].fitParams.smoothingType, page->front_fit_types[f]);
        }
        EXPECT_EQ(Markers("point"), 2 * TwoFrontCrack::kPoints);
        EXPECT_TRUE(page->IsComplete());
        page->extType.Set(2);   // "ellapsed time:" never leads on
        EXPECT_FALSE(page->IsComplete());
        page->extType.Set(1);
        EXPECT_TRUE(page->IsComplete());
        // Ends the wizard before the next pass replaces the crack it was built on.
        wizard.reset();
    }
}

TEST_F(GrowNow, AFrontSwitchedOffGetsNoMultiplierNoMarkersAndTheTypedStepComesBack)
{
    ASSERT_TRUE(Make(Absolute(0.01), true));
    ASSERT_NE(page->factorTable, nullptr);
    // Unticking front 1 triggers both a redraw and a new computation: the markers drop from 22 to
    // 11 and its extensions become 0.
    page->growthFactors.SetCheck(1, false);
    EXPECT_EQ(Markers("point"), TwoFrontCrack::kPoints);
    // The recomputation took factor 0 for the front.
    EXPECT_EQ(Newest().fronts[1].points[3].Ext, 0.0);

    // Typed after the front was switched off, so the result must hold both the new step and the
    // front's multiplier of 0.
    page->extension.Set(0.02);
    const Result out = Read();
    EXPECT_DOUBLE_EQ(out.variables.distStep, 0.02);
    // The extension type is a distance, yet the time step and the start cycle return with the
    // values they had in the input.
    EXPECT_DOUBLE_EQ(out.variables.timeStep, 7.5);
    EXPECT_DOUBLE_EQ(out.variables.startCycle, 100.0);
    EXPECT_EQ(std::vector<double>(out.variables.frontMult.begin(), out.variables.frontMult.end()),
              (std::vector<double>{1.0, 0.0}));
    // One fit went in and two come out, because the page keeps a fit for each front.
    ASSERT_EQ(out.fits.Count(), 2);
    EXPECT_EQ(out.params.extendType, ZTools::GrowthParams::DIST);
    // The single template radius is not spread over the fronts here; it comes back as one value.
    EXPECT_EQ(out.templates.Radii.Count(), 1);
}

TEST_F(GrowNow, ClosedFrontsFitHermitianOnlyAndCubicSplineTakesOrderThree)
{
    // The wizard is not created, so the fit types and the disabled buttons checked below come from
    // the loading alone. The choice is restricted because both fronts are closed.
    ASSERT_TRUE(Make(Absolute(0.01), false, List<bool>{true, true}));
    for (int f = 0; f < 2; ++f)
        EXPECT_EQ(page->front_fit_types[f], ZTools::FitFrontParams::HERMITIAN);
    EXPECT_EQ(page->fit_type.value, ZTools::FitFrontParams::HERMITIAN);
    for (int k = 0; k < 3; ++k)   // the three polynomial fits through the points
        EXPECT_FALSE(page->fitTypeButtons[k]->isEnabled());
    EXPECT_TRUE(page->fitTypeButtons[3]->isEnabled());
    wizard.reset();

    // A new crack for the second wizard, since the first one took the fitter. This time the fronts
    // are open, so the cubic spline can be chosen.
    crack = TwoFrontCrack();
    crack.SetSifs(KI);
    ASSERT_TRUE(Make(Absolute(0.2), true));
    // An order other than 3 is set first, so that the 3 found afterwards must come from choosing
    // the cubic spline.
    page->poly_order.Set(2);
    page->fit_type.Set(ZTools::FitFrontParams::CUBIC_SPLINE);
    EXPECT_EQ(page->fit_type.value, ZTools::FitFrontParams::CUBIC_SPLINE);
    EXPECT_EQ(page->poly_order.value, 3);
}

// A closed front's fitted new front (a penny crack's ring, whose points do
// not repeat the first at their end, as the closed fit gives them) is drawn
// closed on the display page, both when the page fits and when it redraws
// its markers; an open front is not closed.
TEST_F(GrowNow, AClosedFrontsFittedFrontIsDrawnAsAClosedRing)
{
    // Front 0 is closed and front 1 open, so one drawing shows both cases.
    ASSERT_TRUE(Make(Absolute(0.2), true, List<bool>{true, false}));
    List<ZTools::Trivex> ring;
    for (int j = 0; j < 24; ++j) {
        // The points are 15 degrees apart and the last stands at 345 degrees, so the ring ends one
        // step short of its first point.
        const double a = 2.0 * M_PI * j / 24;
        ring.Append(ZTools::Trivex(5.0 + 2.0 * std::cos(a), 5.0 + 2.0 * std::sin(a), 3.0));
    }
    // Puts the ring in place of the fit that the page stored for front 0 in the newest step. Front
    // 1 keeps its own fit, which is read on the next line.
    wizard->growthData->SetFitFrt(-1, 0, ring);
    const List<ZTools::Trivex> line = Newest().fronts[1].fitFrt;
    ASSERT_GT(line.Count(), 2);
    const auto* display = static_cast<const DisplayObject*>(wizard->firstDisplay.get());
    // True when a line with exactly these ends, in this direction, is among the front's drawn
    // lines; false also when the group is missing.
    auto joined = [display](const ZTools::Trivex& from, const ZTools::Trivex& to) {
        const DisplayObject::Group* drawn = display->FindGroup(ZTools::String("front"));
        if (!drawn || !drawn->vectors)
            return false;
        return std::any_of(drawn->vectors->begin(), drawn->vectors->end(), [&](const DisplayObject::Vector& v) {
            return v.start == from && v.end == to;
        });
    };
    // The two ways of drawing are separate calls on the page, and both have to close the ring.
    for (const bool redraw : {false, true}) {
        SCOPED_TRACE(redraw ? "markers redrawn" : "fronts drawn");
        // Lines from the page's entry or from the previous pass are removed, so what is found
        // below was drawn by the one call under test.
        wizard->firstDisplay->DeleteGroup(ZTools::String("front"));
        if (redraw)
            page->RedrawMarkers(page->growthFactors);
        else
            page->DrawNewFronts(page->growthFactors);
        // An ordinary segment of the ring, to prove that the drawing took place before the closing
        // line is judged.
        EXPECT_TRUE(joined(ring[0], ring[1]));
        EXPECT_TRUE(joined(ring[-1], ring[0]));
        EXPECT_FALSE(joined(line[-1], line[0]));
    }
}

TEST_F(GrowNow, NoExtensionRefusesTheWizard)
{
    // With K_I at 0 everywhere there is no extension to scale, so the loading is refused.
    crack.SetSifs([](int, int) { return 0.0; });
    growth_testing::Message seen;
    // Armed before Make, because the message appears while the input is being loaded; the wizard
    // is not even created here.
    growth_testing::AnswerMessage(&seen);
    EXPECT_FALSE(Make(Absolute(0.01), false));
    EXPECT_EQ(seen.caption, "Crack Growth Error");
    EXPECT_EQ(seen.text, "Null crack extension: check growth parameters!");
}

TEST_F(GrowNow, TheExtensionFileHoldsRawAndFittedValuesOfEveryFront)
{
    ASSERT_TRUE(Make(Absolute(0.2), true));
    // The save dialog is modal, so the file name is arranged before the command that opens it.
    growth_testing::AnswerSaveFile(GuiTest::HomeDirectory() + "/ext.txt");
    page->handle(page, FXSEL(FX::SEL_COMMAND, FittingOptionsMixin::ID_SAVE_EXTENSION), nullptr);
    ASSERT_TRUE(GuiTest::ModalAnswered());
    std::ifstream in(GuiTest::HomeDirectory() + "/ext.txt");
    ASSERT_TRUE(in.good());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 8u);
    // The first eight lines hold the header, the first front with its 11 points, and the first raw
    // row at position 0 with extension 0.3.
    const std::vector<std::string> head(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(head, (std::vector<std::string>{"EXTENSION", "{", "VERSION: 1", "NUM_CRACK_FRONTS: 2",
                                              "CRACK_FRONT: 0 11", "RAW_DATA", "{",
                                              "                     0 0.3"}));
    EXPECT_EQ(lines[9], "                   0.2 0.3");
    EXPECT_EQ(lines.back(), "}");
    // The fit samples of front 0 start at -0.05 and step by 1.1 / 11.
    std::size_t fit = 0;
    // Stops at the first FIT_DATA, which belongs to front 0. The samples begin two lines below it,
    // after the opening brace.
    while (fit < lines.size() && lines[fit] != "FIT_DATA")
        ++fit;
    // Also fails when the heading was not found, since fit then equals the number of lines.
    ASSERT_LT(fit + 3, lines.size());
    double x0 = 0.0;
    double x1 = 0.0;
    std::istringstream(lines[fit + 2]) >> x0;
    std::istringstream(lines[fit + 3]) >> x1;
    // The fit reaches 0.05 beyond the start of the front, and a range of 1.1 in 11 steps gives the
    // spacing of 0.1 checked next.
    EXPECT_DOUBLE_EQ(x0, -0.05);
    EXPECT_NEAR(x1 - x0, 0.1, 1e-12);
    EXPECT_EQ(lines[fit + 2].find(' '), 0u);   // right-aligned in 22 characters
    EXPECT_EQ(lines[fit + 2].substr(0, 22).size(), 22u);
}

TEST(GrowthCurveFile, NumbersAreWrittenInFifteenDigitsRightAligned)
{
    growth_curves::FrontCurve curve;
    // The sum is not exactly 0.3 and would show a tail of digits at 17 places; with fifteen it
    // reads 0.3, while a third fills its fifteen places.
    curve.raw.Append({0.5, 0.1 + 0.2});
    curve.fit.Append({-0.05, 1.0 / 3.0});
    List<growth_curves::FrontCurve> fronts;
    fronts.Append(curve);
    std::ostringstream out;
    // A precision that differs from fifteen, so the test sees both that the writer uses its own
    // and that it puts this one back.
    out.precision(3);
    ASSERT_TRUE(growth_curves::WriteCurveFile(out, "KINK_ANGLE", fronts));
    EXPECT_EQ(out.str(), "KINK_ANGLE\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 1\nCRACK_FRONT: 0 1\nRAW_DATA\n{\n"
                         "                   0.5 0.3\n}\nFIT_DATA\n{\n"
                         "                 -0.05 0.333333333333333\n}\n}\n");
    EXPECT_EQ(out.precision(), 3);   // the stream is left as found

    // With no fronts the file is still complete: the heading, the version, a count of 0 and the
    // closing brace.
    std::ostringstream empty;
    ASSERT_TRUE(growth_curves::WriteCurveFile(empty, "EXTENSION", List<growth_curves::FrontCurve>()));
    EXPECT_EQ(empty.str(), "EXTENSION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 0\n}\n");
}

} // namespace

// The wizard fits the screens engineers use, 1280 by 1024 pixels, with every
// control of its widest page (the two-front crack shows the front table).
TEST_F(GrowNow, TheWizardFitsAScreen1280By1024)
{
    // The wizard is created but not shown, as the default size can be asked for without that.
    ASSERT_TRUE(Make(Absolute(0.2), true));
    EXPECT_LE(wizard->getDefaultWidth(), 1280);
    EXPECT_LE(wizard->getDefaultHeight(), 1024);
    // The width above only counts if the front table takes part in it, so the table must be
    // visible.
    EXPECT_TRUE(page->factorTable->shown());
}

// The template page at the wizard's default size: no button is squeezed
// below its label (a sliver cannot be read or pressed).
TEST_F(GrowNow, EveryButtonOfTheTemplatePageShowsItsLabel)
{
    ASSERT_TRUE(Make(Absolute(0.2), true));
    // Switches the page directly, without the Next button, because only the layout is of interest
    // here.
    wizard->switcher->setCurrent(wizard->templatePage->pageIndex, FALSE);
    wizard->show(FX::PLACEMENT_OWNER);
    GuiTest::ExpectButtonsShowTheirLabels(wizard.get(), wizard->templatePage);
}

// A count of cycles or a time can be long: every field that shows one
// (the step, its start, the estimates and their ends) shows the longest
// number a field writes whole at the wizard's default size, and so the
// page's estimate of a long life (1529687 cycles) too.
TEST_F(GrowNow, CycleAndTimeFieldsShowTheirWholeNumbers)
{
    ASSERT_TRUE(Make(Absolute(0.2), true));
    wizard->show(FX::PLACEMENT_OWNER);
    // The size is set explicitly and the layout forced, so that the widths measured below are
    // those of the default size and not left over from an earlier one.
    wizard->resize(wizard->getDefaultWidth(), wizard->getDefaultHeight());
    wizard->layout();
    // Addresses of the page's values. A field is recognised by the value it is bound to, so the
    // test needs no knowledge of where the fields sit.
    ZTools::ObsValue<double>* long_values[] = {&page->numCycles, &page->startCycle, &page->elapsedTime,
                                               &page->startTime, &page->estCycles, &page->endCycle,
                                               &page->estTime, &page->endTime};
    // The second number is a long case for a field: a sign, six digits with a point and a
    // three-digit exponent make -1.23457e+307, which is 13 characters.
    for (double number : {1529687.0, -1.23456789e+307}) {
        for (ZTools::ObsValue<double>* value : long_values)
            value->Set(number);
        GuiTest::Settle();
        int checked = 0;
        // A std::function, because the lambda has to call itself to reach fields nested at any
        // depth.
        std::function<void(FX::FXWindow*)> walk = [&](FX::FXWindow* parent) {
            for (FX::FXWindow* child = parent->getFirst(); child; child = child->getNext()) {
                auto* field = dynamic_cast<Z3DFloatFieldObs*>(child);
                // Other number fields on the page are passed over, as they are bound to values
                // outside the list.
                if (field && std::find(std::begin(long_values), std::end(long_values), field->value) !=
                                 std::end(long_values)) {
                    ++checked;
                    const FX::FXString text = field->getText();
                    SCOPED_TRACE(text.text());
                    // Both sides go through the same reading of text. The %g format keeps six
                    // digits, so 1529687 is written as 1.52969e+06 and compared as 1529690.
                    EXPECT_EQ(FieldDouble(text.text()), FieldDouble(ZTools::String::Format("%g", number).CStr()));
                    // The room for text is what is visible of the field, less the padding on the
                    // left and right and a border on both sides.
                    const int room = GuiTest::VisibleSize(field).first - field->getPadLeft() -
                                     field->getPadRight() - 2 * field->getBorderWidth();
                    EXPECT_LE(field->getFont()->getTextWidth(text), room);
                }
                walk(child);
            }
        };
        walk(page);
        // Eight values and one field for each; a lower count would mean that some field was never
        // measured.
        EXPECT_EQ(checked, 8);
    }
}

// "Show SIF's" opens the SIF viewer over the core's SIF parameters and units:
// the parameters say initial strains are present exactly when the core names
// both files of an ANSYS initial strain.
TEST_F(GrowNow, ShowSifsHandsTheCoresParametersUnitsAndInitialStrain)
{
    // The core is local while the application object is a fixture member, so the pointer is
    // cleared at the end, before TearDown ends the wizard.
    ZCore::Z3DCore core;
    app.base.core = &core;
    // A length unit is set in one record and a stress unit in the other, so the viewer's checks
    // cover both records being passed on.
    core.femUnits.Set(ZTools::Units::LengthField, ZTools::Units::LEN_M);
    core.displayUnits.Set(ZTools::Units::StressField, ZTools::Units::STR_MPA);
    // Rows with both names, with one of them, and with no record at all; a null first column
    // stands for the last case.
    const struct {
        const char* coordinates;
        const char* strains;
        bool present;
    } rows[] = {{"x.xyz", "x.eps", true}, {"x.xyz", "", false}, {"", "x.eps", false}, {nullptr, nullptr, false}};
    ASSERT_TRUE(Make(Absolute(0.01), true));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.coordinates ? row.coordinates : "no initial strain");
        // Removes the record of the previous row, so a row without names really has none.
        core.ansysInitialStrain.reset();
        if (row.coordinates) {
            ZTools::AnsysInitialStrainFiles files;
            files.xyz_file = row.coordinates;
            files.strain_file = row.strains;
            core.SetAnsysInitialStrain(files);
        }
        // New parameters for each row, since opening the viewer writes the initial strain flag
        // into them and the last row's value must not carry over.
        core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        core.sifCompParams->method = ZTools::SifCompParams::VCCT;
        core.sifCompParams->pressureTerms = true;
        // The analysis record decides the midside correction where there is one.
        const bool midside = core.analysisMeta ? core.analysisMeta->notQuarterPoint : true;
        // Needed because a failed ASSERT in the lambda leaves only the lambda, and because none of
        // its checks would run if the viewer did not open.
        bool seen = false;
        // Arranged before the command, as the dialog is modal and the call that opens it returns
        // only after it has been closed.
        GuiTest::AnswerModal([&](FX::FXWindow* modal) {
            auto* top = dynamic_cast<Z3DModalTopLevel*>(modal);
            ASSERT_NE(top, nullptr);
            auto* viewer = dynamic_cast<KsDialog*>(top->content->getFirst());
            ASSERT_NE(viewer, nullptr);
            seen = true;
            EXPECT_EQ(viewer->sifParams.initStrain.present, row.present);
            EXPECT_EQ(viewer->sifParams.method, ZTools::SifCompParams::VCCT);
            // Follows from the pressure terms that were switched on in the core's parameters
            // above.
            EXPECT_TRUE(viewer->sifParams.pressureDataPresent);
            EXPECT_EQ(viewer->sifParams.midsideDispCorr, midside);
            EXPECT_EQ(viewer->femUnits.Length(), ZTools::Units::LEN_M);
            EXPECT_EQ(viewer->displayUnits.Stress(), ZTools::Units::STR_MPA);
            // Closes the dialog the way its Cancel button does; without this the modal loop would
            // not end.
            top->handle(top, FXSEL(FX::SEL_COMMAND, FX::FXDialogBox::ID_CANCEL), nullptr);
        });
        page->handle(page, FXSEL(FX::SEL_COMMAND, GrowthDisplayPanel::ID_SHOW_SIFS), nullptr);
        EXPECT_TRUE(seen);
        // The flag is set in the core's own parameters as well as in what the viewer was given.
        EXPECT_EQ(core.sifCompParams->initStrain.present, row.present);
    }
    app.base.core = nullptr;
}
