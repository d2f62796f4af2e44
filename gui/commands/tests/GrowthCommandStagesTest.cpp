/*
 * Takes a crack growth command through its stages: getting SIFs, getting growth parameters,
 * settling units, preparing the front fitter, choosing a crack file and running the growth call
 * itself. The fixture sets up a core with a block, a penny crack and one crack step, and the tests
 * then steer a stage down one path through state flags and stored parameters. A stage that opens a
 * modal box does not return until the box is closed, so the answer has to be queued with
 * GuiTest::AnswerModal before the stage is called. Outcomes are read from the recording core, the
 * counting application, the status line and the texts copied from the boxes.
 */
#include "gui/commands/GrowthCommandStages.h"

#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "geometry/SearchTreeSpline.h"
#include "growth/step/FlawFront.h"
#include "gui/commands/tests/CommandWindowFixture.h"
#include "gui/framework/DataMixin.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "gui/framework/testing/GuiTest.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::String;

namespace GrowthStagesTest {

// A core whose SIF computation and units setter are recorded; the SIFs it
// "computes" go to the first point of the last crack step.
class RecordingCore : public Z3DCore {
public:
    // The call is counted and its parameters copied before anything can throw, so a refused
    // computation still shows in sifCalls and sifParams.
    void ComputeSif(ZTools::SifCompParams& params, bool throwErrors) override
    {
        ++sifCalls;
        sifParams = params;
        // A call that passes false fails the test but still runs on, since EXPECT does not return.
        EXPECT_TRUE(throwErrors);
        if (sifError)
            throw ZCore::ExceptionBase(158, String());
        // With givesSifs off the call succeeds and leaves the point empty, which is how the
        // refusal for missing SIFs at the first point is reached.
        if (givesSifs) {
            ZTools::FrontPoint& point = growthData->steps[-1].fronts[0].points[0];
            point.presence |= ZTools::FrontPoint::HAS_KS;
            // Append adds one load case to those already there, so a second successful call on the
            // same step would leave the point with two.
            point.Ks.Append(ZTools::Trivex(10.0, 0.0, 0.0));
        }
    }
    // The base class is not called, so nothing but the stored word changes. femUnits must still be
    // updated, because the next ApplyGrowthUnits compares against it.
    void SetUnits(const ZTools::Units& units) override
    {
        unitsSet.push_back(units.word);
        femUnits = units;
    }

    // Counts over the whole life of the core; a test that loops over cases has to reset it or
    // expect the running total.
    int sifCalls = 0;
    ZTools::SifCompParams sifParams;
    // When set, ComputeSif throws after recording the call and before it writes any SIF.
    bool sifError = false;
    bool givesSifs = true;
    // The raw words in call order; an empty list shows that no change of units reached the core.
    std::vector<std::uint32_t> unitsSet;
};

// The application as the stages see it: errors, display rebuilds and title
// updates are counted, the model's defaults recognisable.
class TestApplication : public Zorva3DObjectBase {
public:
    using Zorva3DObjectBase::Zorva3DObjectBase;
    // This and the next three overrides record instead of calling the base class. The lists and
    // counts keep growing, so tests that run several cases clear them in between.
    void ReportError(const String& message) override { errors.emplace_back(message.CStr()); }
    void RefuseLastStatement(const String& reason) override { refusals.emplace_back(reason.CStr()); }
    void RebuildDisplay() override { ++rebuilds; }
    void UpdateTitle() override { ++titles; }
    // 123.0 is a marker. Reading it back shows that the parameters were filled here, while 55.0,
    // the value the tests store in the core, shows that the stored ones were used.
    void FillSifParamsFromModel(ZTools::SifCompParams& params) override { params.refTemperature = 123.0; }

    std::vector<std::string> errors;
    std::vector<std::string> refusals;
    int rebuilds = 0;
    int titles = 0;
};

// A box's caption and label texts, then the button pressed.
struct BoxSeen {
    std::string caption;
    std::vector<std::string> texts;
};

// Walks the window tree depth first, as the labels of a box may sit inside nested frames. It adds
// to texts without clearing it, which the recursion depends on, so the outermost caller must start
// with an empty list.
void CollectTexts(FXWindow* window, std::vector<std::string>& texts)
{
    for (FXWindow* child = window->getFirst(); child; child = child->getNext()) {
        // FXButton derives from FXLabel, so button captions are collected along with the plain
        // labels.
        if (auto* label = dynamic_cast<FXLabel*>(child))
            texts.emplace_back(label->getText().text());
        CollectTexts(child, texts);
    }
}

// Makes a handler that copies the caption and texts first and sends the command last, because the
// command ends the modal box and its labels may be gone afterwards. The handler keeps a reference
// to seen, which therefore has to outlive the modal call; button is copied.
std::function<void(FXWindow*)> Press(BoxSeen& seen, FXSelector button)
{
    return [&seen, button](FXWindow* modal) {
        seen.caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        seen.texts.clear();
        CollectTexts(modal, seen.texts);
        // The command goes straight to the box without a sender, so the button widget itself takes
        // no part.
        modal->handle(nullptr, FXSEL(SEL_COMMAND, button), nullptr);
    };
}

// Compares whole label texts, not parts of them. A message with a line break has to be given with
// it, as in the blunt brick case below.
bool Holds(const std::vector<std::string>& texts, const std::string& text)
{
    for (const std::string& t : texts)
        if (t == text)
            return true;
    return false;
}

class GrowthStages : public CommandsTest::CommandWindowFixture {
protected:
    // Needs mainWindow to exist already. It leaves the core as if a flaw had been inserted, but
    // without SIFs, SIF parameters or growth parameters, which the tests add as they need them.
    void Prepare() override
    {
        application.mainWindow = mainWindow;

        CoreTest::PutBlock(core);
        core.flawGeometry = CoreTest::PennyCrack(2.0);
        // The mesh and the flaw were put in place directly, so no insertion ran that would have
        // set these flags.
        core.stateFlags |= Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts;
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
        // Step 0, front 0 gets the points 0, 1 and 2. Only point 0 is given SIFs in these tests.
        for (int point = 0; point < 3; ++point)
            core.growthData->EnsureStepFrontPoint(0, 0, point);
    }
    // The last crack step's first point gets SIFs for as many load cases.
    void GiveLastStepSifs(int loadCases)
    {
        // Index -1 is the last step, so once a test has added step 1 the same helper fills that
        // one and leaves step 0 alone.
        ZTools::FrontPoint& point = core.growthData->steps[-1].fronts[0].points[0];
        point.presence |= ZTools::FrontPoint::HAS_KS;
        // Appends to what is there. For three load cases the first components are 1, 2 and 3.
        for (int i = 0; i < loadCases; ++i)
            point.Ks.Append(ZTools::Trivex(1.0 + i, 0.0, 0.0));
    }
    // Sets the parameters and the SifsComputed flag together, since the SIF stage goes by the
    // flag: with the flag off, stored parameters are passed over in favour of the model's
    // defaults.
    void StoreSifParams(double refTemperature)
    {
        core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        core.sifCompParams->refTemperature = refTemperature;
        core.stateFlags |= Z3DCore::SifsComputed;
    }
    std::string StatusLine() const { return mainWindow->statusBar->getStatusLine()->getText().text(); }

    // Declared before the application, which takes its address. Members are destroyed in reverse
    // order, so the core outlives the application that points to it.
    RecordingCore core;
    TestApplication application{&core};
};

} // namespace GrowthStagesTest

using GrowthStagesTest::BoxSeen;
using GrowthStagesTest::GrowthStages;
using GrowthStagesTest::Holds;
using GrowthStagesTest::Press;

// Even when there is nothing to compute, the stage must fill params, because the caller goes on to
// use them.
TEST_F(GrowthStages, LastStepWithSifsComputesNothing)
{
    GiveLastStepSifs(1);
    struct Case {
        const char* what;
        bool stored;
        double refTemperature;
    };
    // The order matters. The second case runs with the first one's 55.0 parameters still in the
    // core and only the flag cleared, so getting 123.0 shows that the flag decides and not the
    // pointer.
    const Case cases[] = {{"stored parameters", true, 55.0}, {"the model's defaults", false, 123.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.stateFlags &= ~Z3DCore::SifsComputed;
        if (c.stored)
            StoreSifParams(55.0);
        ZTools::SifCompParams params;
        EXPECT_TRUE(EnsureGrowthSifs(application, params, true));
        EXPECT_EQ(params.refTemperature, c.refTemperature);
        EXPECT_EQ(core.sifCalls, 0);
    }
    // The load step map has to be there after the stage even though no computation ran.
    EXPECT_TRUE(core.loadStepMap);
}

// No modal answer is queued, as the stored parameters are enough to go on without asking. The
// parameters that reach the core must be the stored ones, 55.0, and not the model's 123.0.
TEST_F(GrowthStages, StoredParametersComputeSifsWithoutTheDialog)
{
    StoreSifParams(55.0);
    ZTools::SifCompParams params;
    EXPECT_TRUE(EnsureGrowthSifs(application, params, true));
    EXPECT_EQ(core.sifCalls, 1);
    EXPECT_EQ(core.sifParams.refTemperature, 55.0);
}

TEST_F(GrowthStages, ComputeSifsDialogShowsNextAndItsCancelEndsTheStage)
{
    // Cancel has to come first. Accepting raises sifCalls to 1 and adds SIFs to the last step, and
    // neither is undone between the passes, so a later cancel could not find the expected count of
    // 0.
    for (const bool accept : {false, true}) {
        SCOPED_TRACE(accept ? "accepted" : "cancelled");
        std::string title;
        std::string acceptLabel;
        GuiTest::AnswerModal([&](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            title = box->getTitle().text();
            acceptLabel = box->acceptButton->getText().text();
            // The casts give both branches one type, as the two identifiers come from different
            // enumerations.
            const FXSelector button = accept ? FXSelector(Z3DDialogBox::ID_PANEL_ACCEPT)
                                             : FXSelector(FXDialogBox::ID_CANCEL);
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, button), nullptr);
        });
        ZTools::SifCompParams params;
        // The stage returns true for an accepted dialog and false for a cancelled one, so the
        // result can be compared with the choice itself.
        EXPECT_EQ(EnsureGrowthSifs(application, params, false), accept);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(title, "Compute SIFs");
        EXPECT_EQ(acceptLabel, "Next");   // the hot key's & is not part of the text
        EXPECT_EQ(core.sifCalls, accept ? 1 : 0);
    }
    // The accepted dialog started from the model's defaults.
    EXPECT_EQ(core.sifParams.refTemperature, 123.0);
}

// Walks through three ways the stage can refuse, in the order it meets them: before the core is
// called, when the core throws, and after a computation that brought no SIFs. The call count tells
// the first from the other two.
TEST_F(GrowthStages, RefusalsOfTheSifStage)
{
    struct Case {
        const char* what;
        bool bluntBricks;
        bool sifError;
        bool givesSifs;
        const char* caption;
        const char* text;
        int sifCalls;
        // The core's refused computation leaves its statement out of the
        // session log; the other refusals come after no refused statement.
        bool statementRefused;
    };
    const Case cases[] = {
        {"collapsed bricks without constrained front", true, false, true, "SIFs cannot be computed",
         "SIFs cannot be computed \nwith 'blunt' brick elements.", 0, false},
        {"the core cannot compute them", false, true, true, "No SIFs", "SIFs could not be computed.", 1, true},
        {"computed, but none at the first point", false, false, false, "No SIFs", "Growth cannot be computed.", 1,
         false},
    };
    // None of the cases leaves SIFs at the last step: the first never reaches the core, the second
    // throws before writing and the third writes none. Each case therefore starts without SIFs, as
    // the one before it did.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        core.sifCalls = 0;
        core.sifError = c.sifError;
        core.givesSifs = c.givesSifs;
        StoreSifParams(55.0);
        core.templateParams = std::make_unique<ZTools::TemplateParams>();
        core.templateParams->SetDefaults();
        // The front is left unconstrained in all the cases, so the element type alone decides
        // whether the bricks count as blunt.
        core.templateParams->FrontElemType =
            c.bluntBricks ? ZTools::TemplateParams::CollapsedBrickFront : ZTools::TemplateParams::WedgeFront;
        core.templateParams->ConstrainedFront = false;
        BoxSeen seen;
        GuiTest::AnswerModal(Press(seen, Z3DMessageBox::ID_CLICKED_OK));
        ZTools::SifCompParams params;
        // The last argument true makes the stage insist on SIFs at the first front point, which
        // the third case depends on.
        EXPECT_FALSE(EnsureGrowthSifs(application, params, true));
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(seen.caption, c.caption);
        EXPECT_TRUE(Holds(seen.texts, c.text));
        EXPECT_EQ(core.sifCalls, c.sifCalls);
        EXPECT_EQ(application.refusals.size(), c.statementRefused ? 1u : 0u);
        // The application lives through the whole loop, so the refusal of the second case would
        // otherwise be counted again in the third.
        application.refusals.clear();
    }
}

// The same situation as the last refusal above, a computation without SIFs at the first point, but
// with the last argument false. The stage then succeeds and no box comes up.
TEST_F(GrowthStages, TheGrowAndMergeStageDoesNotAskForSifsAtTheFirstPoint)
{
    StoreSifParams(55.0);
    core.givesSifs = false;
    ZTools::SifCompParams params;
    EXPECT_TRUE(EnsureGrowthSifs(application, params, false));
}

TEST_F(GrowthStages, CompleteStoredGrowthParametersAreCopiedDeeply)
{
    GiveLastStepSifs(2);
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    core.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
    core.growthParams->quasiStaticN = 0.0;
    core.growthParams->kinkAngle = 1;
    core.GetGrowthVariables().distStep = 0.25;
    core.GetGrowthVariables().frontMult = ZTools::List<double>{1.0, 0.5};
    core.stateFlags |= Z3DCore::GrowthParamsSet;

    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    // No valid count is -1, so the 2 expected below must have been written by the stage.
    int loadCases = -1;
    EXPECT_TRUE(EnsureGrowthParams(application, params, variables, loadCases));
    EXPECT_EQ(loadCases, 2);
    EXPECT_EQ(params.growthType, ZTools::GrowthParams::QUASI_STATIC);
    EXPECT_EQ(variables.distStep, 0.25);
    EXPECT_EQ(variables.frontMult.Count(), 2);
    // Changing the core's objects after the call shows whether the copies share anything with
    // them. The list is where a shallow copy would show: the core's entry goes to 7.0 while the
    // copy must still hold 0.5.
    core.growthParams->quasiStaticN = 3.0;
    core.GetGrowthVariables().frontMult[1] = 7.0;
    EXPECT_EQ(params.quasiStaticN, 0.0);
    EXPECT_EQ(variables.frontMult[1], 0.5);
}

TEST_F(GrowthStages, InconsistentLoadsAskBeforeGoingOn)
{
    // Two crack steps with 3 and 2 load cases.
    GiveLastStepSifs(3);
    // Makes step 1 the last step, so the next call gives it two load cases and step 0 keeps its
    // three.
    core.growthData->EnsureStepFrontPoint(1, 0, 0);
    GiveLastStepSifs(2);
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    core.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
    core.growthParams->quasiStaticN = 0.0;
    core.growthParams->kinkAngle = 1;
    core.stateFlags |= Z3DCore::GrowthParamsSet;
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "Yes" : "No");
        // A fresh BoxSeen for each pass makes the caption check prove that the question came up
        // again after it had been answered with No.
        BoxSeen seen;
        GuiTest::AnswerModal(Press(seen, yes ? FXMessageBox::ID_CLICKED_YES : FXMessageBox::ID_CLICKED_NO));
        ZTools::GrowthParams params;
        ZTools::GrowthVariables variables;
        int loadCases = 0;
        EXPECT_EQ(EnsureGrowthParams(application, params, variables, loadCases), yes);
        EXPECT_EQ(seen.caption, "Inconsistent loads");
        // A count is expected only after Yes, and it is the last step's 2, not the 3 of the step
        // before.
        if (yes) {
            EXPECT_EQ(loadCases, 2);
        }
    }
}

TEST_F(GrowthStages, IncompleteGrowthParametersBringUpTheWizard)
{
    // Subcritical growth whose units lack the time field is incomplete.
    GiveLastStepSifs(1);
    core.growthParams = std::make_unique<ZTools::GrowthParams>();
    core.growthParams->growthType = ZTools::GrowthParams::SUBCRITICAL;
    core.growthParams->kinkAngle = 1;
    core.growthParams->femUnits.word = 0x333;
    core.stateFlags |= Z3DCore::GrowthParamsSet;
    std::string title;
    // Any modal box with a title passes for the wizard here. It is cancelled at once, and the
    // stage must then return false instead of going on with the incomplete parameters.
    GuiTest::AnswerModal([&title](FXWindow* modal) {
        title = static_cast<FXTopWindow*>(modal)->getTitle().text();
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ZTools::GrowthParams params;
    ZTools::GrowthVariables variables;
    int loadCases = 0;
    EXPECT_FALSE(EnsureGrowthParams(application, params, variables, loadCases));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(title.empty());
}

TEST(GrowthUnits, TheRuleTakesTheFemUnitsForAnUnknownWordAndAlwaysTheirDarwinField)
{
    struct Case {
        std::uint32_t wizard;
        std::uint32_t fem;
        std::uint32_t expected;
        bool switched;
    };
    // In the first case the wizard's word is 0, so the FEM word is taken whole and switched is
    // set. In the second the wizard keeps its 333 and only the top field comes from the FEM word,
    // 0x100333 becoming 0x200333, which does not count as a switch. With both words 0 there is
    // nothing to take over, so switched stays false although the wizard's word is unknown.
    const Case cases[] = {
        {0x0, 0x200333, 0x200333, true},
        {0x100333, 0x200111, 0x200333, false},
        {0x3333, 0x0, 0x3333, false},
        {0x0, 0x0, 0x0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wizard);
        ZTools::Units wizard;
        wizard.word = c.wizard;
        ZTools::Units fem;
        fem.word = c.fem;
        // Starts as the opposite of the expected value, so the function has to write the flag
        // whether it is true or false.
        bool switched = !c.switched;
        EXPECT_EQ(GrowthModelUnits(wizard, fem, switched).word, c.expected);
        EXPECT_EQ(switched, c.switched);
    }
}

TEST_F(GrowthStages, UnitsReachTheCoreOnlyWhenTheyDiffer)
{
    core.femUnits.word = 0x200333;
    ZTools::Units wizard;
    // A freshly built word resolves to the core's own units, so there is nothing to set.
    ApplyGrowthUnits(core, wizard);
    // 0x333 joined with the core's top field gives 0x200333, which the core already has.
    wizard.word = 0x333;
    ApplyGrowthUnits(core, wizard);
    EXPECT_TRUE(core.unitsSet.empty());
    wizard.word = 0x111;
    ApplyGrowthUnits(core, wizard);
    ASSERT_EQ(core.unitsSet.size(), 1u);
    // The core gets the resolved word, 0x111 with the top field of 0x200333, and not the wizard's
    // word as it stands.
    EXPECT_EQ(core.unitsSet[0], 0x200111u);
}

TEST_F(GrowthStages, FrontFittingStateOverTheInsertedFlaw)
{
    core.templateParams = std::make_unique<ZTools::TemplateParams>();
    core.templateParams->SetDefaults();
    core.templateParams->RadiusType = ZTools::TemplateParams::AbsoluteRadius;
    // Two radii, so the 0.2 expected below shows that the first of them is used.
    core.templateParams->Radii = ZTools::List<double>{0.2, 0.4};
    for (const bool withRadius : {false, true}) {
        SCOPED_TRACE(withRadius ? "with the template radius" : "without");
        FrontFittingState state = MakeFrontFittingState(core, withRadius);
        ASSERT_TRUE(state.fitter);
        ASSERT_TRUE(state.surface);
        // The fitter points to the surface held by the state and not to one of its own, so that
        // surface must stay alive for as long as the fitter uses it.
        EXPECT_EQ(state.fitter->modelSurface, state.surface.get());
        EXPECT_EQ(state.fitter->frontPoints.Count(), core.flawGeometry->frontGeometry.Count());
        // The tolerance is a hundredth of the side of a square with the mean patch area, so it
        // follows the size of the flaw's mesh: a mean area of 0.04 gives 0.2 / 100 = 0.002.
        EXPECT_DOUBLE_EQ(state.fitter->sizeTol, std::sqrt(core.flawGeometry->MeanPatchArea()) / 100.0);
        EXPECT_EQ(state.fitter->templateRadius, withRadius ? 0.2 : 0.0);
        // Hands the fitter over to the caller and leaves the state's pointer empty, so it can be
        // taken once.
        std::unique_ptr<ZTools::FlawFront> taken = state.TakeFitter();
        EXPECT_TRUE(taken);
        EXPECT_FALSE(state.fitter);
    }
    core.templateParams->RadiusType = ZTools::TemplateParams::RelativeRadius;
    // A relative radius is no length the fitter could use directly, so the radius stays 0.0 even
    // though it was asked for.
    EXPECT_EQ(MakeFrontFittingState(core, true).fitter->templateRadius, 0.0);

    // A database opened without its uncracked mesh: a fitter without a surface.
    core.origModel.reset();
    core.origGeomRecon.reset();
    const FrontFittingState bare = MakeFrontFittingState(core, false);
    // A missing surface is no failure: the fitter is still made, and whoever uses it has to expect
    // a null modelSurface.
    ASSERT_TRUE(bare.fitter);
    EXPECT_FALSE(bare.surface);
    EXPECT_EQ(bare.fitter->modelSurface, nullptr);
}

// The result reads the other way round from the Ensure stages: true means refused, so a caller
// stops on true.
TEST_F(GrowthStages, ParametersWithoutTemplateAreRefused)
{
    ZTools::TemplateParams templates;
    templates.SetDefaults();
    EXPECT_FALSE(RefuseWithoutTemplate(application, templates));
    templates.UseTemplates = false;
    BoxSeen seen;
    GuiTest::AnswerModal(Press(seen, Z3DMessageBox::ID_CLICKED_OK));
    EXPECT_TRUE(RefuseWithoutTemplate(application, templates));
    EXPECT_EQ(seen.caption, "Crack growth failed!");
    EXPECT_TRUE(Holds(seen.texts, "Cracks without templates no longer supported."));
}

TEST_F(GrowthStages, CrackFileIsAskedForOnlyWhenTheItemSaysSo)
{
    Z3DDataMixin wizard;
    bool doFile = false;
    // The item holds a pointer to doFile, so the later change of the local variable reaches the
    // stage without another Set. The variable has to outlive the mixin's use of it.
    wizard.Set(String("do_file"), Z3DDataMixin::Item{Z3DDataMixin::TYPE_BOOL, &doFile});
    EXPECT_TRUE(ChooseCrackFile(application, wizard, "do_file").IsEmpty());

    // Only the name is chosen: the file is the core's to write, so a new name
    // makes no file and an old file keeps its text until the growth saves.
    doFile = true;
    const std::string path = GuiTest::HomeDirectory() + "/grown.crk";
    // Queues the answer to the file dialog. It fills in the panel's name and folder before
    // pressing accept, since accept works from those values.
    const auto choose = [](bool overwrite) {
        GuiTest::AnswerModal([overwrite](FXWindow* modal) {
            auto* box = static_cast<Z3DDialogBox*>(modal);
            auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
            browser->fileName.Set(String("grown.crk"));
            browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
            // The overwrite question comes up while accept is being handled, inside the dialog's
            // own modal loop. Its answer is therefore queued from within this handler, just before
            // accept is sent.
            if (overwrite) {
                GuiTest::AnswerModal([](FXWindow* question) {
                    question->handle(question, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_OK), nullptr);
                });
            }
            box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
        });
    };
    choose(false);
    EXPECT_EQ(std::string(ChooseCrackFile(application, wizard, "do_file").CStr()), path);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_FALSE(std::filesystem::exists(path));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog looks for the file.
    std::ofstream(path) << "old flaw\n";
    choose(true);
    EXPECT_EQ(std::string(ChooseCrackFile(application, wizard, "do_file").CStr()), path);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    std::ifstream kept(path);
    std::string text;
    std::getline(kept, text);
    EXPECT_EQ(text, "old flaw");

    // Cancelling the file dialog passes no name.
    GuiTest::AnswerModal([](FXWindow* modal) {
        modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    EXPECT_TRUE(ChooseCrackFile(application, wizard, "do_file").IsEmpty());
}

// What a growth leaves behind that fails in the core after it replaced the
// model, dropped the flaw and the results and marked the model changed.
TEST_F(GrowthStages, AFailedGrowthPutsBackWhatWasThere)
{
    GiveLastStepSifs(1);
    core.femResults = std::make_unique<ZTools::FemResults>();
    // One known value, looked up again after the failure to show that the results came back with
    // their contents.
    core.femResults->AddValue(1, 0, ZTools::FemResults::Displacement, ZTools::Trivex(1.0, 2.0, 3.0), ZTools::ResultsId{1, 1});
    core.stateFlags |= Z3DCore::Results | Z3DCore::Temperatures | Z3DCore::UnsavedChanges;
    // These counts tell the restored model and flaw from the empty model and missing flaw that the
    // growth call leaves.
    const int nodes = core.femModel->nodes.Count();
    const int fronts = core.flawGeometry->frontGeometry.Count();

    struct Case {
        const char* what;
        bool coreError;
        GrowthBackup backup;
    };
    // The third case backs up only the model and the flaw. Its growth call leaves the results
    // alone, and they are not checked afterwards.
    const Case cases[] = {
        {"core error, with results", true, GrowthBackup::WITH_RESULTS},
        {"returned without growing, with results", false, GrowthBackup::WITH_RESULTS},
        {"core error, model and flaw only", true, GrowthBackup::MODEL_AND_FLAW},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        application.errors.clear();
        // Every failure takes the SIFs of the last step away, so they are given anew. Without this
        // the HAS_KS check would pass in the later cases without showing anything.
        GiveLastStepSifs(1);
        // A bit left from an earlier growth is no success of this one.
        core.stateFlags |= Z3DCore::GrowStepDone | Z3DCore::UnsavedChanges;
        BoxSeen seen;
        GuiTest::AnswerModal(Press(seen, Z3DMessageBox::ID_CLICKED_OK));
        std::string statusDuringGrowth;
        const int statusDepth = mainWindow->statusStack.Count();
        // The lambda stands in for the core's growth: it destroys the model and the flaw, and then
        // either throws or returns without setting GrowStepDone. Both have to end as a failure.
        const bool grown = RunGrowthCall(application, "Growing the crack ...", c.backup,
                                         [&](ZCore::Z3DCoreStatusHandler* box) {
                                             EXPECT_TRUE(box);
                                             statusDuringGrowth = StatusLine();
                                             core.femModel = std::make_unique<ZTools::FemModel>();
                                             core.flawGeometry.reset();
                                             if (c.backup == GrowthBackup::WITH_RESULTS)
                                                 core.ClearResults();
                                             if (c.coreError)
                                                 throw ZCore::ExceptionBase(178, String());
                                         });
        EXPECT_FALSE(grown);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(statusDuringGrowth, "Growing the crack ...");
        EXPECT_EQ(mainWindow->statusStack.Count(), statusDepth);   // popped as pushed
        // Only a thrown core error is reported. A call that merely returns without growing gets
        // the failure box alone.
        EXPECT_EQ(application.errors.size(), c.coreError ? 1u : 0u);
        EXPECT_EQ(seen.caption, "Crack growth failed!");
        EXPECT_TRUE(Holds(seen.texts, "You can try again with different growth or fitting settings."));
        EXPECT_EQ(core.femModel->nodes.Count(), nodes);
        ASSERT_TRUE(core.flawGeometry);
        EXPECT_EQ(core.flawGeometry->frontGeometry.Count(), fronts);
        if (c.backup == GrowthBackup::WITH_RESULTS) {
            ASSERT_TRUE(core.femResults);
            EXPECT_TRUE(core.femResults->HasValue(1, 0, ZTools::FemResults::Displacement, ZTools::ResultsId{1, 1}));
            // FacePressures is in the mask but not in the expected value, so the restore may bring
            // back only the bits that were set before.
            EXPECT_EQ(core.stateFlags & (Z3DCore::Results | Z3DCore::Temperatures | Z3DCore::FacePressures),
                      Z3DCore::Results | Z3DCore::Temperatures);
        }
        // Both bits were set before the call, so the failure has to clear them.
        EXPECT_EQ(core.stateFlags & (Z3DCore::UnsavedChanges | Z3DCore::GrowStepDone), 0);
        // The SIFs given at the start of the pass must be gone, so a new try cannot take them as
        // already computed.
        EXPECT_FALSE(core.growthData->PointHasFlag(-1, 0, 0, ZTools::FrontPoint::HAS_KS));
        // With the old model back in place there is nothing new to show, so the display is not
        // rebuilt.
        EXPECT_EQ(application.rebuilds, 0);
    }
}

TEST_F(GrowthStages, AGrowthCancelledOutsideTheRemeshingEndsAsAFailedGrowth)
{
    // The growth box and the insertion box throw cancel exceptions of different classes, and
    // RunGrowthCall has to turn both into the same ending instead of letting one through.
    for (const bool coreCancel : {true, false}) {
        SCOPED_TRACE(coreCancel ? "growth box" : "insertion box");
        BoxSeen seen;
        GuiTest::AnswerModal(Press(seen, Z3DMessageBox::ID_CLICKED_OK));
        EXPECT_FALSE(RunGrowthCall(application, "Growing the crack ...", GrowthBackup::MODEL_AND_FLAW,
                                   [coreCancel](ZCore::Z3DCoreStatusHandler*) {
                                       if (coreCancel)
                                           throw Z3DCore::CancelException();
                                       throw Zorva3DObjectBase::CancelException();
                                   }));
        EXPECT_EQ(seen.caption, "Crack growth failed!");
        // Shown as the core shows a cancelled re-meshing.
        EXPECT_EQ(application.errors.size(), 1u);
        application.errors.clear();
    }
}

TEST_F(GrowthStages, ASuccessfulGrowthRebuildsTheDisplayAndLeavesNoResults)
{
    core.femResults = std::make_unique<ZTools::FemResults>();
    core.stateFlags |= Z3DCore::Results | Z3DCore::Temperatures;
    // Cleared so that the check at the end shows the bit was set by this growth.
    core.stateFlags &= ~Z3DCore::UnsavedChanges;
    std::vector<std::string> order;
    const int statusDepth = mainWindow->statusStack.Count();
    // The growth call reports success by setting GrowStepDone. The last argument is a callback for
    // work that needs the rebuilt display, so the rebuild count must already be 1 when it runs.
    EXPECT_TRUE(RunGrowthCall(
        application, "Growing the crack ...", GrowthBackup::WITH_RESULTS,
        [&](ZCore::Z3DCoreStatusHandler*) { core.stateFlags |= Z3DCore::GrowStepDone; },
        [&] { order.push_back(application.rebuilds == 1 ? "after the rebuild" : "before the rebuild"); }));
    // A single entry also shows that the callback ran exactly once.
    EXPECT_EQ(order, std::vector<std::string>{"after the rebuild"});
    EXPECT_EQ(application.rebuilds, 1);
    EXPECT_EQ(application.titles, 1);
    // The backup taken with the results serves only a failure; after a success they are dropped
    // together with their flags.
    EXPECT_FALSE(core.femResults);
    EXPECT_EQ(core.stateFlags & (Z3DCore::Results | Z3DCore::Temperatures), 0);
    EXPECT_NE(core.stateFlags & Z3DCore::UnsavedChanges, 0);
    EXPECT_EQ(mainWindow->statusStack.Count(), statusDepth);   // popped as pushed
}
