// "Grow/Merge Cracks..." chosen from the real main window: the caution, the
// grow-and-merge wizard walked to its end, and the core's grow-and-merge
// operation, over a core that records what it is asked to do.
#include "core/CoreRecords.h"
#include "core/tests/CoreTestFixtures.h"
#include "flaws/FlawGeometry.h"
#include "gui/commands/GrowMergeCommand.h"
#include "gui/dialogs/growth/GrowMergeWizard.h"
#include "gui/dialogs/tests/growth/MergeTesting.h"
#include "gui/shell/tests/ShellFixture.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using merge_testing::FrontLine;
using merge_testing::Ints;
using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

/// A core that records the grow-and-merge call and reports a grown crack.
class MergeCore : public Z3DCore {
public:
    // Assigns what it needs to members, so that a test can still read it after the call has
    // returned. The SIF parameters and the status handler are ignored.
    void GrowMergeCrack(ZTools::SifCompParams&, ZTools::GrowthVariables& variables, ZTools::TemplateParams& templates,
                        List<ZTools::FitFrontParams::FitData>& fitData, const String& fileName,
                        ZCore::FrontMergeDescription& merge, ZCore::Z3DCoreStatusHandler*) override
    {
        ++calls;
        grownMerge = merge;
        grownVariables = variables;
        grownTemplates = templates;
        fitCount = fitData.Count();
        file = fileName.CStr();
        // The flag is the one sign of growth given here: mesh, flaw and growth data stay as
        // Start() made them.
        stateFlags |= GrowStepDone;
    }

    int calls = 0;
    ZCore::FrontMergeDescription grownMerge;
    ZTools::GrowthVariables grownVariables;
    ZTools::TemplateParams grownTemplates;
    // No list can have this count, so a call that was never made is not mistaken for one with an
    // empty list.
    int fitCount = -1;
    std::string file;
};

/// A and B of the merge cases, well below the block so that no end lies inside it.
FrontLine Below(FrontLine line)
{
    // The line is a copy, so the shared constants stay unchanged. Both ends move by the same
    // amount, which keeps the front's length and direction.
    line.from.z -= 50.0;
    line.to.z -= 50.0;
    return line;
}

// GoogleTest makes a new fixture for each test, so the recorded calls start from zero in each, but
// add up within one test.
class GrowMergeMenu : public ApplicationObject {
protected:
    // Fills the core first and then builds the application around it, so that the commands and the
    // window start from a complete cracked model.
    Zorva3DObject& Start()
    {
        CoreTest::PutBlock(mergeCore);
        mergeCore.femModel->AddNodeSet(900, String("front_nodes_1"));
        const merge_testing::MergeCase grown({Below(merge_testing::kFrontA), Below(merge_testing::kFrontB)}, 0.0,
                                             false);
        mergeCore.growthData = std::make_unique<ZTools::CrackGrowthData>(grown.data);
        auto flaw = std::make_unique<ZTools::FlawGeometry>();
        // Taken from the same merge case as the growth data, so that both describe the same two
        // fronts.
        flaw->frontGeometry = grown.fronts.segments;
        mergeCore.flawGeometry = std::move(flaw);
        mergeCore.growthParams = std::make_unique<ZTools::GrowthParams>(merge_testing::QuasiStatic());
        mergeCore.growthParams->kinkAngle = 1;
        mergeCore.GetGrowthVariables().SetDefaults();
        // One multiplier for each of the two fronts.
        mergeCore.GetGrowthVariables().frontMult = List<double>{1.0, 1.0};
        ZTools::TemplateParams& templates = mergeCore.GetTemplateParams();
        templates.UseTemplates = true;
        templates.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
        // The tests' numbers hang on this radius: the expected step is 1.5 x 0.2 = 0.3.
        templates.Radii = List<double>{0.2};
        // The single entry that the walk later expects to find as a fit count of 1.
        mergeCore.GetFrontFitList().Append(ZTools::FitFrontParams::FitData());
        // Assigned, not added, so flags set earlier are dropped. GrowStepDone is left out: in this
        // core GrowMergeCrack() sets it.
        mergeCore.stateFlags = Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts | Z3DCore::Results |
                               Z3DCore::GrowthParamsSet;
        Zorva3DObject& application = Build(&mergeCore);
        application.mainWindow->create();
        application.recordSession = false;
        return application;
    }
    MergeCore mergeCore;
    std::string caution;
};

/// Walks the wizard: checks the merge on the first page, then Next to the
/// template page and Finish.
std::function<void(FXWindow*)> WalkWizard(std::string& pages)
{
    // The string is captured by reference and written when the dialog runs, so it must outlive the
    // menu choice.
    return [&pages](FXWindow* modal) {
        auto* wizard = dynamic_cast<GrowMergeWizard*>(modal);
        if (!wizard) {
            ADD_FAILURE() << "not the grow-and-merge wizard";
            // A modal dialog left open would hang the test, so even an unexpected one is closed.
            // ADD_FAILURE does not leave the function, hence the return.
            modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
            return;
        }
        // The text grows with the walk: the title, then " merged" or " not merged", then " templ"
        // if Next reached the template page. One comparison in the test thus shows how far the
        // walk came.
        pages = wizard->getTitle().text();
        GrowMergeDisplayPanel* disp = wizard->display_page;
        pages += disp->merged && disp->IsComplete() ? " merged" : " not merged";
        wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
        if (wizard->CurrentPage() == wizard->template_page->pageIndex)
            pages += " templ";
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        // A wizard still shown after Finish has not accepted its input; it is cancelled so that
        // the modal loop ends.
        if (wizard->shown()) {
            ADD_FAILURE() << "the wizard did not finish: " << pages;
            wizard->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
        }
    };
}

} // namespace

TEST_F(GrowMergeMenu, TheMenuItemWalksTheWizardAndTheCoreGrowsAndMerges)
{
    Zorva3DObject& application = Start();
    std::unique_ptr<Zui::ZuiCommand>* command = application.commands.Find(String("CmdMergeCrackWizard"));
    ASSERT_TRUE(command);
    ASSERT_TRUE(dynamic_cast<CmdMergeCrackWizard*>(command->get()));
    EXPECT_TRUE((*command)->IsEnabled());

    std::vector<std::string> cautionTexts;
    std::string pages;
    // The order matters: the caution comes up first and the wizard after it.
    AnswerInTurn({BoxAnswer(caution, cautionTexts, FXMessageBox::ID_CLICKED_OK), WalkWizard(pages)});
    ChooseMenuItem(application, "Grow/Merge Cracks...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caution, "Caution!");
    EXPECT_EQ(pages, "Crack growth & merge merged templ");

    // Stops here if the count is wrong, since without a call the records below hold only their
    // defaults.
    ASSERT_EQ(mergeCore.calls, 1);
    const ZCore::FrontMergeDescription& merge = mergeCore.grownMerge;
    // Both fronts, by index, take part in the merge, which is why none may be left unmerged below.
    EXPECT_EQ(Ints(merge.mergeFronts), (std::vector<int>{0, 1}));
    EXPECT_EQ(merge.mergeOrder.Count(), 2);
    ASSERT_GT(merge.mergeFitPoints.Count(), 2);
    EXPECT_EQ(merge.unmergedFronts.Count(), 0);
    // 1.5 x the template radius of 0.2.
    EXPECT_DOUBLE_EQ(mergeCore.grownVariables.distStep, 0.3);
    EXPECT_EQ(mergeCore.grownTemplates.RadiusType, ZTools::TemplateParams::AbsoluteRadius);
    // The template handed over no longer has the 0.2 that Start() stored, though its radius type
    // is unchanged.
    EXPECT_DOUBLE_EQ(mergeCore.grownTemplates.Radii[0], 0.06);
    // The core keeps its front-fit list: the wizard has no fitting page.
    EXPECT_EQ(mergeCore.fitCount, 1);
    EXPECT_EQ(mergeCore.file, "");
    // The growth parameters the step used are stored.
    EXPECT_DOUBLE_EQ(mergeCore.GetGrowthVariables().distStep, 0.3);
}

TEST_F(GrowMergeMenu, ACancelledWizardOrNoTemplateGrowsNothing)
{
    {
        SCOPED_TRACE("cancelled");
        Zorva3DObject& application = Start();
        std::vector<std::string> texts;
        AnswerInTurn({BoxAnswer(caution, texts, FXMessageBox::ID_CLICKED_OK), [](FXWindow* modal) {
                          EXPECT_TRUE(dynamic_cast<GrowMergeWizard*>(modal));
                          // Sent whatever the dialog is, so that the loop ends even if the check
                          // above fails.
                          modal->handle(nullptr, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
                      }});
        ChooseMenuItem(application, "Grow/Merge Cracks...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(mergeCore.calls, 0);
    }
    {
        SCOPED_TRACE("no template");
        // Works on the application the first case built, with only this switch changed, so Start()
        // is not called again.
        mergeCore.GetTemplateParams().UseTemplates = false;
        Zorva3DObject& application = *object;
        std::string caption;
        std::vector<std::string> texts;
        // The second answer is for a message box, not the wizard: without templates the command
        // ends in an error after the caution.
        AnswerInTurn({BoxAnswer(caution, texts, FXMessageBox::ID_CLICKED_OK), BoxAnswer(caption, texts)});
        ChooseMenuItem(application, "Grow/Merge Cracks...");
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Crack growth failed!");
        EXPECT_TRUE(std::find(texts.begin(), texts.end(), "Cracks without templates no longer supported.") !=
                    texts.end());
        // The counter is not reset between the cases, so zero here covers both.
        EXPECT_EQ(mergeCore.calls, 0);
    }
}
