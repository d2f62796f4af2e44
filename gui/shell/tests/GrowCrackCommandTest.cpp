// The Cracks menu's "Grow Crack...", chosen from the real main window and
// walked through the grow crack wizard to Finish, over a core that records
// the growth it is asked for instead of re-meshing.
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemResults.h"
#include "growth/step/FlawFront.h"
#include "gui/commands/GrowCrackCommand.h"
#include "gui/dialogs/growth/GrowNowWizard.h"
#include "gui/dialogs/growth/GrowthDisplayPanel.h"
#include "gui/dialogs/growth/TemplateDisplayPanel.h"
#include "gui/shell/tests/ShellFixture.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMakers.h"
#include "gui/view/ViewOptPanel.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

namespace GrowCrackTest {

using ZCore::Z3DCore;
using ZTools::String;

/// A core that records the growth step it is asked for and reports it grown.
class GrowingCore : public Z3DCore {
public:
    struct Growth {
        double distStep = 0.0;
        std::vector<double> frontMult;
        int fits = 0;
        std::vector<double> radii;
        std::string fileName;
        bool box = false;
    };
    void GrowCrack(ZTools::SifCompParams&, ZTools::GrowthVariables& variables, ZTools::TemplateParams& templates,
                   ZTools::List<ZTools::FitFrontParams::FitData>& fits, const String& fileName,
                   ZCore::Z3DCoreStatusHandler* statusHandler, bool) override
    {
        growths.push_back({variables.distStep,
                           std::vector<double>(variables.frontMult.begin(), variables.frontMult.end()), fits.Count(),
                           std::vector<double>(templates.Radii.begin(), templates.Radii.end()), fileName.CStr(),
                           statusHandler != nullptr});
        stateFlags |= Z3DCore::GrowStepDone;
    }
    std::vector<Growth> growths;
};

class GrowCrack : public ApplicationObject {
protected:
    /// A saved cracked block with a penny crack whose last crack step carries
    /// K_I 1 at every front point, and complete quasi-static parameters.
    Zorva3DObject& Start()
    {
        CoreTest::PutBlock(core);
        core.flawGeometry = CoreTest::PennyCrack(0.2);
        core.femResults = std::make_unique<ZTools::FemResults>();
        core.templateParams = std::make_unique<ZTools::TemplateParams>();
        core.templateParams->SetDefaults();
        core.templateParams->RadiusType = ZTools::TemplateParams::AbsoluteRadius;
        core.templateParams->Radii = ZTools::List<double>{0.02};
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
        std::unique_ptr<ZTools::FlawFront> fronts = core.MakeFrontFitter();
        core.growthData->AppendStep(String());
        ZTools::LoadStepMap map;
        map.EnsureSteps(1);
        core.growthData->SetLoadStepMap(0, map);
        ZTools::CrackFront front;
        const ZTools::List<ZTools::Trivex>& points = fronts->frontPoints[0];
        for (int j = 0; j < points.Count(); ++j) {
            ZTools::FrontPoint point;
            point.Coord = points[j];
            ZTools::Trivex radial(points[j].x, points[j].y, 0.0);
            radial = radial / radial.Length();
            point.Axes[0] = radial;
            point.Axes[1] = ZTools::Trivex(0, 0, 1);
            point.Axes[2] = ZTools::Cross(radial, point.Axes[1]);
            point.NPos = double(j) / (points.Count() - 1);
            point.Ks.Append(ZTools::Trivex(1.0, 0.0, 0.0));
            point.presence |= ZTools::FrontPoint::HAS_COORD | ZTools::FrontPoint::HAS_AXES |
                              ZTools::FrontPoint::HAS_NPOS | ZTools::FrontPoint::HAS_KS;
            front.points.Append(point);
        }
        core.growthData->steps[-1].fronts.Append(front);
        core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        core.growthParams = std::make_unique<ZTools::GrowthParams>();
        core.growthParams->growthType = ZTools::GrowthParams::QUASI_STATIC;
        core.growthParams->quasiStaticN = 0.0;
        core.growthParams->kinkAngle = 1;
        core.growthParams->extendType = ZTools::GrowthParams::DIST;
        core.growthParams->quasiStaticLoads.items.Append(
            ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        core.GetGrowthVariables().distStep = 0.0;
        ZTools::FitFrontParams::FitData fit;
        fit.autoAdjustFit = false;
        core.GetFrontFitList().Append(fit);
        core.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts | Z3DCore::Results |
                          Z3DCore::SifsComputed | Z3DCore::GrowthParamsSet;
        Zorva3DObject& application = Build(&core);
        application.mainWindow->create();
        application.recordSession = false;
        return application;
    }

    GrowingCore core;
};

/// Steps the grow crack wizard from its display page to Finish, noting what
/// its display page showed.
std::function<void(FXWindow*)> FinishGrowNow(std::string& title, double& extension, bool& nextEnabled)
{
    return [&title, &extension, &nextEnabled](FXWindow* modal) {
        auto* wizard = dynamic_cast<GrowNowWizard*>(modal);
        if (!wizard) {
            ADD_FAILURE() << "not the grow crack wizard";
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        title = wizard->getTitle().text();
        extension = wizard->displayPage->extension.value;
        nextEnabled = wizard->displayPage->IsComplete();
        // The template page's checks have nothing to say about this block.
        wizard->templatePage->extrapolationWarned = true;
        wizard->templatePage->growthWarned = true;
        wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
        if (wizard->CurrentPage() != wizard->templatePage->pageIndex)
            ADD_FAILURE() << "Next did not lead to the template page";
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

/// What the grow crack wizard's display page showed.
struct WizardShown {
    std::string title;
    double extension = 0.0;
    bool nextEnabled = false;
};

/// "Grow Crack..." chosen from the main window and its wizard finished.
WizardShown GrowThroughTheMenu(Zorva3DObject& application)
{
    WizardShown shown;
    AnswerInTurn({FinishGrowNow(shown.title, shown.extension, shown.nextEnabled)});
    ChooseMenuItem(application, "Grow Crack...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    return shown;
}

/// The same, in the main window's real view with its side panel.
class GrowCrackInTheView : public GrowCrack {
protected:
    void SetUp() override
    {
        GrowCrack::SetUp();
        RegisterViewMakers();
    }
};

/// The current model display's group of the name, or null.
const DisplayObject::Group* ModelGroup(Zorva3DObject& application, const char* name)
{
    const auto* display = dynamic_cast<DisplayObject*>(application.ModelDisplay());
    return display ? display->FindGroup(String(name)) : nullptr;
}

/// Whether the current model display draws the group: shown and holding lines.
bool Drawn(Zorva3DObject& application, const char* name)
{
    const DisplayObject::Group* group = ModelGroup(application, name);
    return group && group->visible && group->vectors && group->vectors->Count() > 0;
}

} // namespace GrowCrackTest

using GrowCrackTest::GrowCrack;
using GrowCrackTest::GrowCrackInTheView;
using ZCore::Z3DCore;

TEST_F(GrowCrack, TheGrowthPageProposesWhatTheCracksSizeAllows)
{
    // A radius of 1.5 asked for a crack of radius 1, which the front could
    // not carry: the page proposes half the crack's size, and a step of a
    // fifth of it instead of one and a half times the radius asked.
    Zorva3DObject& application = Start();
    core.flawGeometry = CoreTest::PennyCrack(1.0);
    core.flawGeometry->templateParams.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
    core.flawGeometry->templateParams.Radii = ZTools::List<double>{1.5};
    core.templateParams->Radii = ZTools::List<double>{1.5};
    const GrowCrackTest::WizardShown shown = GrowCrackTest::GrowThroughTheMenu(application);
    EXPECT_NEAR(shown.extension, 0.2, 1e-9);
    ASSERT_EQ(core.growths.size(), 1u);
    ASSERT_EQ(core.growths[0].radii.size(), 1u);
    EXPECT_NEAR(core.growths[0].radii[0], 0.5, 1e-9);
}

TEST(GrowCrackExtension, AnExtensionBeyondAFifthOfTheCrackIsWarnedOf)
{
    const struct {
        const char* what;
        int extendType;
        double step;
        double size;
        bool warns;
    } cases[] = {
        {"0.9 on a crack of 1.15", ZTools::GrowthParams::DIST, 0.9, 1.15, true},
        {"within a fifth", ZTools::GrowthParams::DIST, 0.22, 1.15, false},
        {"a crack of no size known", ZTools::GrowthParams::DIST, 0.9, 0.0, false},
        {"cycles, not a distance", ZTools::GrowthParams::CYCLES, 1000.0, 1.15, false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        ZTools::WarningCapture warnings;
        ZTools::GrowthParams params;
        params.extendType = row.extendType;
        ZTools::GrowthVariables variables;
        variables.distStep = row.step;
        WarnLargeExtension(params, variables, row.size);
        const std::vector<std::string> messages = warnings.Messages();
        if (!row.warns) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].rfind("WARNING The extension 0.9 is large for the crack (its size is about 1.15; at "
                                    "most 0.23, a fifth of it, is proposed)",
                                    0),
                  0u)
            << messages[0];
    }
}

TEST_F(GrowCrack, TheMenuItemRunsTheWizardAndGrowsWithItsSettings)
{
    Zorva3DObject& application = Start();
    std::unique_ptr<Zui::ZuiCommand>* command = application.commands.Find(String("CmdGrowCrackWizard"));
    ASSERT_NE(command, nullptr);
    ASSERT_NE(dynamic_cast<CmdGrowCrackWizard*>(command->get()), nullptr);
    ASSERT_TRUE((*command)->IsEnabled());

    const GrowCrackTest::WizardShown shown = GrowCrackTest::GrowThroughTheMenu(application);
    EXPECT_EQ(shown.title, "Crack growth");
    // No step set: one and a half times the flaw's own first template radius.
    const double extension = shown.extension;
    EXPECT_DOUBLE_EQ(extension, 1.5 * core.flawGeometry->templateParams.Radii[0]);
    EXPECT_TRUE(shown.nextEnabled);

    ASSERT_EQ(core.growths.size(), 1u);
    const GrowCrackTest::GrowingCore::Growth& grown = core.growths[0];
    EXPECT_DOUBLE_EQ(grown.distStep, extension);
    EXPECT_EQ(grown.frontMult, std::vector<double>{1.0});
    EXPECT_EQ(grown.fits, 1);
    EXPECT_EQ(grown.radii, std::vector<double>{0.02});
    EXPECT_EQ(grown.fileName, "");
    EXPECT_TRUE(grown.box);
    // The grown model has no results yet.
    EXPECT_FALSE(core.stateFlags & Z3DCore::Results);
}

// The mesh and fronts ticked in the view's side panel stay drawn on the
// display of the grown model, which replaces the one they were ticked on.
TEST_F(GrowCrackInTheView, TheOverlaysSwitchedOnAreDrawnOnTheGrownModel)
{
    Zorva3DObject& application = Start();
    core.RebuildGeomRecon();
    application.RebuildDisplayResetView();
    auto* panel = dynamic_cast<Z3DViewOptPanel*>(application.mainWindow->viewPanel);
    ASSERT_NE(panel, nullptr);
    panel->mesh.Set(true);
    panel->fronts.Set(true);
    GuiTest::Settle();
    ASSERT_TRUE(GrowCrackTest::Drawn(application, "mesh"));
    ASSERT_TRUE(GrowCrackTest::Drawn(application, "fronts"));
    const Z3DView::DisplayManager* before = application.ModelDisplay();

    GrowCrackTest::GrowThroughTheMenu(application);
    ASSERT_EQ(core.growths.size(), 1u);
    GuiTest::Settle();

    EXPECT_NE(application.ModelDisplay(), before);
    EXPECT_TRUE(GrowCrackTest::Drawn(application, "mesh"));
    EXPECT_TRUE(GrowCrackTest::Drawn(application, "fronts"));
    const DisplayObject::Group* solid = GrowCrackTest::ModelGroup(application, "solid");
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->visible);
    EXPECT_TRUE(panel->GetViewState().mesh);
    EXPECT_TRUE(panel->GetViewState().crackFronts);
}
