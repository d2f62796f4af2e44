/*
 * Walks the crack growth wizard from its menu entry against a core that records what it is handed,
 * and checks the outcome of Finish, of Cancel and of a growth that comes to nothing. WalkWizard
 * only queues an answer, so it must run before ChooseMenuItem, which opens the wizard and lets the
 * answer run. The recording core notes its overridden calls in order, and its grows flag, set
 * before the menu choice, selects the outcome. OpenCrackedBlock gives that same core the model,
 * flaw, state flags and templates the command works on.
 */
#include "gui/shell/tests/ShellFixture.h"

#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/growth/ReadCrackGrowthWizard.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/SifCompParams.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::String;

// A core that records what the read command hands it; the growth "grows"
// (state bit 0x1000) unless told to fail.
class ReadGrowthRecordingCore : public Z3DCore {
public:
    // Records the call and then passes it on to the base class, so the core's own state still
    // changes as in a normal run.
    void SetMeshingParameters(const Msh3D::MeshParams& params) override
    {
        calls.push_back("SetMeshingParameters");
        Z3DCore::SetMeshingParameters(params);
    }
    void SetTemplateParams(const ZTools::TemplateParams& params) override
    {
        calls.push_back("SetTemplateParams");
        Z3DCore::SetTemplateParams(params);
    }
    // Copies the arguments into members so that the tests can look at them after the command has
    // returned. The base class is not called, so no meshing or file reading happens here.
    void GrowCrackFromFile(const ZTools::Dict<int, String>& readFiles, ZTools::SifCompParams&,
                           ZTools::TemplateParams& templateParams,
                           ZTools::List<ZTools::FitFrontParams::FitData>& fitData, const String& saveFile,
                           ZCore::Z3DCoreStatusHandler* statusHandler) override
    {
        calls.push_back("GrowCrackFromFile");
        files = readFiles;
        templates = templateParams;
        fits = fitData.Count();
        crackFile = saveFile.CStr();
        EXPECT_NE(statusHandler, nullptr);
        if (grows) {
            stateFlags |= GrowStepDone;
            return;
        }
        // A growth that gives up part way: the model and flaw are gone.
        femModel = std::make_unique<ZTools::FemModel>();
        // With the empty model set above, nothing of the cracked block is left in the core. A
        // block and flaw found there later must have been put back by the command.
        flawGeometry.reset();
    }
    void ComputeSif(ZTools::SifCompParams&, bool) override { calls.push_back("ComputeSif"); }

    std::vector<std::string> calls;
    ZTools::Dict<int, String> files;
    ZTools::TemplateParams templates;
    // No list can have -1 items, so this value left standing shows that the growth was not
    // reached.
    int fits = -1;
    // Differs from the empty string, which is a result of its own: a growth run with no file to
    // save.
    std::string crackFile = "<none>";
    bool grows = true;
};

// The uncracked block with a penny crack of radius 2 inserted; templates of
// an absolute radius of 0.25.
void OpenCrackedBlock(ReadGrowthRecordingCore& core)
{
    CoreTest::PutBlock(core);
    core.flawGeometry = CoreTest::PennyCrack(2.0);
    // The flaw is assigned directly rather than inserted by a command, so the flags that go with
    // it are set by hand.
    core.stateFlags |= Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::FlawFronts;
    ZTools::TemplateParams templates;
    templates.SetDefaults();
    templates.Radii = ZTools::List<double> {0.25};
    core.templateParams = std::make_unique<ZTools::TemplateParams>(templates);
}

// The penny's front grown by 0.2: a closed ring of radius 2.2 as plain points.
std::string WriteGrownRing()
{
    const std::string path = GuiTest::HomeDirectory() + "/grown.frt";
    std::ofstream out(path);
    // Writes 25 points for 24 distinct angles. At j = 24 the remainder is 0 again, so the last
    // line repeats the first exactly and closes the ring without rounding error.
    for (int j = 0; j <= 24; ++j) {
        const double angle = 2.0 * 3.141592653589793 * (j % 24) / 24.0;
        out << 2.2 * std::cos(angle) << " " << 2.2 * std::sin(angle) << " 0\n";
    }
    return path;
}

class ReadCrackGrowthCommand : public ApplicationObject {
protected:
    // Walks the wizard: Browse chooses the file, Next fits it, then Finish or Cancel.
    // `then` runs just before Finish, to answer what comes after the wizard.
    void WalkWizard(const std::string& file, bool finish, const std::function<void()>& then = {})
    {
        // The lambda runs after this method has returned, hence the file, the flag and the
        // callback are captured by value.
        GuiTest::AnswerModal([this, file, finish, then](FXWindow* modal) {
            auto* wizard = dynamic_cast<ReadCrackGrowthWizard*>(modal);
            ASSERT_NE(wizard, nullptr);
            title = wizard->getTitle().text();
            // Queued before Browse is pressed, because the file dialog opens inside that call and
            // needs its answer ready.
            ShellTest::AnswerFileDialog(file);
            wizard->read_page->handle(wizard->read_page, FXSEL(SEL_COMMAND, ReadCrackGrowthPanel::ID_BROWSE),
                                      nullptr);
            wizard->handle(wizard, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
            // Read after Next, when the display page has been reached, and before the closing
            // button ends the wizard.
            shownRadius = wizard->display_page->template_radius.value;
            if (then)
                then();
            const FXSelector button = finish ? FXDialogBox::ID_ACCEPT : FXDialogBox::ID_CANCEL;
            wizard->handle(wizard, FXSEL(SEL_COMMAND, button), nullptr);
        });
    }

    ReadGrowthRecordingCore recording;
    std::string title;
    double shownRadius = -1.0;
};

TEST_F(ReadCrackGrowthCommand, TheMenuItemWalksTheWizardToFinishAndGrowsFromTheChosenFile)
{
    Zorva3DObject& application = Build(&recording);
    application.mainWindow->create();
    OpenCrackedBlock(recording);
    ASSERT_TRUE(application.commands.Get("CmdReadCrackGrowthWizard")->IsEnabled());
    const std::string file = WriteGrownRing();

    WalkWizard(file, true);
    ChooseMenuItem(application, "Read Crack Growth...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Read Crack Growth");
    // The core's absolute radius is shown as given.
    EXPECT_EQ(shownRadius, 0.25);
    EXPECT_EQ(recording.calls,
              (std::vector<std::string> {"SetMeshingParameters", "SetTemplateParams", "GrowCrackFromFile"}));
    ASSERT_EQ(recording.files.Count(), 1);
    EXPECT_EQ(std::string(recording.files.Get(0).CStr()), file);
    EXPECT_EQ(recording.templates.RadiusType, ZTools::TemplateParams::AbsoluteRadius);
    ASSERT_EQ(recording.templates.Radii.Count(), 1);
    EXPECT_EQ(recording.templates.Radii[0], 0.25);
    EXPECT_EQ(recording.fits, 1);
    EXPECT_EQ(recording.crackFile, "");   // "Save .crk file" was off
    // A grown crack: the new model has no results.
    EXPECT_NE(recording.stateFlags & Z3DCore::GrowStepDone, 0);
}

TEST_F(ReadCrackGrowthCommand, CancelHandsNothingToTheCore)
{
    Zorva3DObject& application = Build(&recording);
    application.mainWindow->create();
    OpenCrackedBlock(recording);
    WalkWizard(WriteGrownRing(), false);
    ChooseMenuItem(application, "Read Crack Growth...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(recording.calls.empty());
}

TEST_F(ReadCrackGrowthCommand, AGrowthThatGrowsNoCrackPutsTheModelAndFlawBack)
{
    Zorva3DObject& application = Build(&recording);
    application.mainWindow->create();
    OpenCrackedBlock(recording);
    recording.grows = false;
    // Taken before the growth, which replaces the model with an empty one, so that the restored
    // model can be measured against it.
    const int elements = recording.femModel->elems.Count();
    std::string caption;
    std::vector<std::string> texts;
    // The message box opens while Finish is still being handled, so its answer is queued just
    // before the button is pressed. Capturing by reference works because caption and texts outlive
    // the menu choice.
    WalkWizard(WriteGrownRing(), true, [&] { GuiTest::AnswerModal(ShellTest::BoxAnswer(caption, texts)); });
    ChooseMenuItem(application, "Read Crack Growth...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Crack growth failed!");
    EXPECT_TRUE(Contains(texts, "You can try again with different growth or fitting settings."));
    ASSERT_TRUE(recording.femModel);
    EXPECT_EQ(recording.femModel->elems.Count(), elements);
    ASSERT_TRUE(recording.flawGeometry);
    EXPECT_GT(recording.flawGeometry->patches.Count(), 0);
    EXPECT_EQ(recording.stateFlags & Z3DCore::GrowStepDone, 0);
    // No SIFs are computed for a growth from files.
    EXPECT_TRUE(std::find(recording.calls.begin(), recording.calls.end(), "ComputeSif") == recording.calls.end());
}

} // namespace
