/*
 * Runs the flaw insertion commands from menu to core, with a core that notes each insertion in
 * place of re-meshing. The tests queue answers for the wizards, message boxes and file dialogs in
 * the order in which the command opens them, then choose the menu item. What reached the core is
 * read from the recorded insertions, the state flags and the written flaw files. A successful
 * recorded insertion leaves a flaw in the core, so a later command in the same test meets a
 * cracked model unless the flag is cleared.
 */
#include "gui/shell/tests/ShellFixture.h"

#include "base/tests/TestFiles.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "flaws/EllipseCracks.h"
#include "flaws/FlawGeometry.h"
#include "flaws/ParametricFlaw.h"
#include "flaws/tests/EditCrackTestModels.h"
#include "gui/commands/FlawCommands.h"
#include "gui/dialogs/flaw/FileFlawWizards.h"
#include "gui/dialogs/flaw/FlawWizard.h"
#include "gui/dialogs/flaw/FlawWizardData.h"
#include "gui/dialogs/flaw/MultipleCrackDialog.h"
#include "gui/dialogs/tests/model/BrickModels.h"
#include "gui/framework/Wizard.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"

#include <fstream>
#include <sstream>

namespace {

using ZCore::Z3DCore;
using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;

/// A core that records the insertions asked of it instead of re-meshing; a
/// set failure code makes every insertion throw that core error, with the
/// set detail.
class FlawCore : public Z3DCore {
public:
    // The overrides fill this by position, so the order of the fields must match their brace
    // lists. A crack type of -1 marks an operation for which no type is noted.
    struct Insertion {
        std::string operation;
        ZTools::FlawOrient placement;
        int refinementLevel = 0;
        std::string fileName;
        int crackType = -1;
        bool symmetric = false;
        int flawCount = 0;
    };

    void InsertParamFlaw(ZTools::ParametricFlaw& flaw, const ZTools::FlawOrient& placement, int refinementLevel,
                         ZCore::Z3DCoreStatusHandler* box) override
    {
        Record({"InsertParamFlaw", placement, refinementLevel, "", flaw.crackType, flaw.symmetryFlag, 1}, box);
    }
    void InsertMergedFlaw(const String& fileName, const ZTools::FlawOrient& placement,
                          const ZCore::MergeFlawOptions& options, const ZTools::TemplateParams&,
                          ZCore::Z3DCoreStatusHandler* box) override
    {
        std::ifstream in(fileName.CStr());
        // Cleared first, so an unreadable file leaves null and not the flaw of an earlier call.
        // The file is read during the call, so the test sees what it held when the core was asked
        // to merge it.
        mergedFile.reset();
        if (in)
            mergedFile = FlawGeometry::ReadFile(in);
        Record({"InsertMergedFlaw", placement, options.refinementLevel, fileName.CStr(), -1, options.symmetric, 1},
               box);
    }
    void InsertUserBdryFlaw(const List<ZTools::Trivex>&, const List<int>&, const String&, int,
                            const ZTools::FlawOrient& placement, const ZCore::UserFlawOptions& options,
                            const ZTools::TemplateParams&, ZCore::Z3DCoreStatusHandler* box) override
    {
        Record({"InsertUserBdryFlaw", placement, 0, "", 8, options.symmetric, 1}, box);
    }
    void InsertMultParamFlaw(List<ZTools::ParametricFlaw*>& flaws, const List<ZTools::FlawOrient>&,
                             const List<int>&, ZCore::Z3DCoreStatusHandler* box) override
    {
        // A single record stands for the whole call, and its flaw count tells one insertion of two
        // flaws from two insertions.
        Record({"InsertMultParamFlaw", ZTools::FlawOrient(), 0, "", -1, false, flaws.Count()}, box);
    }
    void InsertFileFlaw(const String& fileName, const ZTools::FlawOrient& placement, const ZTools::TemplateParams&,
                        bool symmetric, const String&, int, int refinementLevel,
                        ZCore::Z3DCoreStatusHandler* box) override
    {
        Record({"InsertFileFlaw", placement, refinementLevel, fileName.CStr(), -1, symmetric, 1}, box);
    }
    void CombineFlawFiles(List<ZTools::FileName>& fileNames, String& combinedName) override
    {
        // Nothing is combined: the number of files is noted and the first name is handed back,
        // which is enough for the command to go on to its insertion.
        combined = static_cast<int>(fileNames.Count());
        combinedName = fileNames[0];
    }
    void SetMeshingParameters(const Msh3D::MeshParams& params) override
    {
        // Counts the call and still lets the real core take the parameters, so its state stays as
        // the command expects.
        ++meshingSets;
        Z3DCore::SetMeshingParameters(params);
    }

    void Record(Insertion insertion, ZCore::Z3DCoreStatusHandler* box)
    {
        hadBox = box != nullptr;
        // Noted before the failure below is thrown, so a refused insertion is counted as well. A
        // test can then tell a refusal by the core from one that never reached it.
        insertions.push_back(std::move(insertion));
        // Zero means success. A failing call leaves the flaw and the flags untouched, so restoring
        // the model is left to the command under test.
        if (failWith)
            throw ZCore::ExceptionBase(failWith, failDetail);
        // As the real insertion leaves it: a flaw in the model.
        if (!flawGeometry)
            SetFlawGeometry(ZTools::GridCrack(2, 2));
        stateFlags |= InsertedFlaw;
    }

    std::vector<Insertion> insertions;
    std::unique_ptr<FlawGeometry> mergedFile;
    int meshingSets = 0;
    int combined = 0;
    int failWith = 0;
    String failDetail;
    bool hadBox = false;
};

class FlawCommands : public ApplicationObject {
protected:
    // Gives an application with an uncracked model of two bricks, open and displayed. The test may
    // then change flawCore directly, because the commands read the same object.
    Zorva3DObject& Start()
    {
        Zorva3DObject& application = Build(&flawCore);
        application.mainWindow->create();
        // Set before a command runs, so that the tests do not start a session log.
        application.recordSession = false;
        flawCore.femModel = std::make_unique<ZTools::FemModel>();
        BrickModels::TwoBricks(*flawCore.femModel, 0.0);
        // A separate copy, so changing femModel in a test leaves the original to compare with.
        flawCore.origModel = std::make_unique<ZTools::FemModel>(*flawCore.femModel);
        flawCore.geomRecon = std::make_unique<ZTools::GeomRecon>();
        ZTools::ApplyGeomRecon(*flawCore.femModel, *flawCore.geomRecon, false, true);
        flawCore.stateFlags = Z3DCore::MeshData;
        // Comes after the reconstruction is filled, since without one the display would be empty.
        application.RebuildDisplayResetView();
        return application;
    }
    /// The model as saved after an earlier insertion: a crack of one kind inside it.
    void HoldFlaw(int kind, bool symmetric = false)
    {
        // Puts the flaw in directly and not through an insertion, so the list of recorded
        // insertions stays empty.
        flawCore.SetFlawGeometry(ZTools::GridCrack(2, 2));
        flawCore.flawGeometry->flawKind = kind;
        flawCore.flawGeometry->symmetryFlag = symmetric;
        flawCore.stateFlags |= Z3DCore::InsertedFlaw;
    }
    FlawCore flawCore;
};

/// Where an ellipse crack sits wholly inside the two bricks, and where it does not.
const ZTools::Trivex kInside(1.0, 0.5, 0.5);
// Differs from kInside in z alone, 3.0 against 0.5, so the z of a saved flaw's centre is enough to
// tell where it was placed.
const ZTools::Trivex kOutside(1.0, 0.5, 3.0);

/// The flaw wizard's answer: an ellipse crack 0.4 by 0.2 at the point, with
/// the "Flaw To File" choice, taken through to Finish.
std::function<void(FXWindow*)> FinishEllipse(const ZTools::Trivex& where, int fileOption, std::string* title = nullptr)
{
    // The point and the option are copied because the answer runs later, when the caller's
    // temporaries may be gone. The title is held as a pointer, so its string has to outlive the
    // command.
    return [where, fileOption, title](FXWindow* modal) {
        auto* wizard = dynamic_cast<FlawWizard*>(modal);
        // A fatal assertion leaves this lambda and not the test, which is why the tests also check
        // the outcome after the command returns.
        ASSERT_NE(wizard, nullptr);
        if (title)
            *title = wizard->getTitle().text();
        FlawWizardData& d = wizard->Record();
        auto next = [wizard] { wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr); };
        next(); // kind: crack
        next(); // crack type: ellipse
        // The values are written into the wizard's record while their page is current, before Next
        // leaves it.
        d.e_a.Set(0.4);
        d.e_b.Set(0.2);
        next(); // placement
        d.trans_x.Set(where.x);
        d.trans_y.Set(where.y);
        d.trans_z.Set(where.z);
        // As the tests use it, 0 inserts, 1 saves to a file and inserts, and 2 saves without
        // inserting.
        d.flaw_file_option.Set(fileOption);
        next(); // template
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

/// A message box answered with the button, its caption and texts kept.
std::function<void(FXWindow*)> AnswerBox(FXSelector button, std::string* caption = nullptr,
                                         std::vector<std::string>* texts = nullptr)
{
    return [button, caption, texts](FXWindow* modal) {
        if (caption)
            *caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        // The texts are collected before the button message is sent, because that message ends the
        // box.
        if (texts)
            CollectLabels(modal, *texts);
        modal->handle(modal, FXSEL(SEL_COMMAND, button), nullptr);
    };
}

/// The wizard as it opens again after a refusal: its shape and place, then Cancel.
std::function<void(FXWindow*)> CancelReopened(ZTools::Trivex* place, double* a)
{
    return [place, a](FXWindow* modal) {
        auto* wizard = dynamic_cast<FlawWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        // Both values are read before Cancel closes the wizard. The two pointers are written
        // without a test, so neither may be null.
        const FlawWizardData& d = wizard->Record();
        *place = ZTools::Trivex(d.trans_x.value, d.trans_y.value, d.trans_z.value);
        *a = d.e_a.value;
        wizard->handle(wizard->cancelButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    };
}

std::string ReadText(const std::string& path)
{
    // A missing file gives an empty string, so one check for text covers both a file that was not
    // written and one without content.
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(FlawCommands, FinishingTheWizardFromTheCracksMenuInsertsTheCrackThroughTheCore)
{
    Zorva3DObject& application = Start();
    std::string title;
    GuiTest::AnswerModal(FinishEllipse(kInside, 0, &title));
    ChooseMenuItem(application, "New Flaw Wizard...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Flaw insertion");
    ASSERT_EQ(flawCore.insertions.size(), 1U);
    const FlawCore::Insertion& insertion = flawCore.insertions[0];
    EXPECT_EQ(insertion.operation, "InsertParamFlaw");
    EXPECT_EQ(insertion.crackType, FlawGeometry::EllipseCrackType);
    EXPECT_EQ(insertion.placement.translation, kInside);
    // A level of at least 1 shows that the flaw reaches the core with refinement still to be done.
    EXPECT_GE(insertion.refinementLevel, 1);
    EXPECT_TRUE(flawCore.hadBox);
    // The meshing parameters are handed to the core once for the one insertion.
    EXPECT_EQ(flawCore.meshingSets, 1);
    EXPECT_EQ(flawCore.currentCrackStep, 0);
}

TEST_F(FlawCommands, AFlawWhoseFrontIsOutsideTheModelOrAFailedInsertionLeavesTheModelUncracked)
{
    Zorva3DObject& application = Start();
    std::string caption;
    std::vector<std::string> texts;
    // Each refusal opens the wizard again with the values given, for a
    // second try; its Cancel ends the command.
    ZTools::Trivex place;
    double a = 0.0;
    // The three answers follow the command's order: the wizard is finished, the refusal is
    // acknowledged, and the wizard that opens again is cancelled. Without the last one the
    // reopened wizard would be left unanswered.
    AnswerInTurn({FinishEllipse(kOutside, 0), AnswerBox(FXMessageBox::ID_CLICKED_OK, &caption, &texts),
                  CancelReopened(&place, &a)});
    ChooseMenuItem(application, "New Flaw Wizard...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Crack Insertion Error");
    EXPECT_TRUE(Contains(texts, "Defined crack front not inside the mesh.")) << texts.size();
    // The check of the front comes before the core is asked, so no insertion is recorded.
    EXPECT_TRUE(flawCore.insertions.empty());
    EXPECT_EQ(place, kOutside);
    EXPECT_EQ(a, 0.4);

    // The core's refusal is shown with its reason under the code's text,
    // which has no place for it, and the uncracked model comes back.
    flawCore.failWith = 165;
    flawCore.failDetail = "model intersection: the intersection curves of face 114 cannot all be placed in the face";
    // Empties the working model, so the equal node counts at the end can come only from a restored
    // copy of the uncracked one.
    flawCore.femModel->nodes.Clear();
    // Everything the first round filled in is reset, so its values cannot satisfy the checks of
    // the second.
    caption.clear();
    texts.clear();
    place = ZTools::Trivex();
    a = 0.0;
    AnswerInTurn({FinishEllipse(kInside, 0), AnswerBox(FXMessageBox::ID_CLICKED_OK, &caption, &texts),
                  CancelReopened(&place, &a)});
    ChooseMenuItem(application, "New Flaw Wizard...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(place, kInside);
    EXPECT_EQ(a, 0.4);
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_TRUE(Contains(texts, "Error: \nAn error occurred while inserting or growing a flaw\nmodel intersection: "
                                "the intersection curves of face 114 cannot all be placed in the face"))
        << (texts.empty() ? "" : texts.front());
    // The attempt was recorded before it threw, and the first round added none, so the count is
    // exactly one.
    ASSERT_EQ(flawCore.insertions.size(), 1U);
    EXPECT_EQ(flawCore.femModel->nodes.Count(), flawCore.origModel->nodes.Count());
    EXPECT_EQ(flawCore.stateFlags & Z3DCore::InsertedFlaw, 0);
}

TEST_F(FlawCommands, SavingOnlyWritesThePlacedRefinedFlawAndInsertsNothing)
{
    Zorva3DObject& application = Start();
    TempDirectory dir;
    const std::string file = dir / "only.crk";
    // Placed outside the model: a flaw only saved is not checked against the mesh.
    AnswerInTurn({FinishEllipse(kOutside, 2), FileDialogAnswer(file)});
    ChooseMenuItem(application, "New Flaw Wizard...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(flawCore.insertions.empty());
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    // The file is read back as a flaw, which checks that it can serve as input later, not merely
    // that it exists.
    const std::unique_ptr<FlawGeometry> saved = FlawGeometry::ReadFile(in);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->flawKind, FlawGeometry::Crack);
    ZTools::Trivex centre, extents, first, second, third;
    saved->PrincipalBox(centre, extents, first, second, third);
    // The centre lies at z 3.0, which shows that the placement is already applied to the stored
    // geometry.
    EXPECT_NEAR(centre.z, kOutside.z, 1e-6);
    EXPECT_EQ(flawCore.stateFlags & Z3DCore::InsertedFlaw, 0);
}

TEST_F(FlawCommands, ACrackedModelTakesAnotherFlawOnlyWhenSavedAndConfirmed)
{
    Zorva3DObject& application = Start();
    HoldFlaw(FlawGeometry::Crack);
    // Added to the flags that HoldFlaw set, so the model is cracked and unsaved at once.
    flawCore.stateFlags |= Z3DCore::UnsavedChanges;
    for (const char* item : {"New Flaw Wizard...", "Flaw From Files..."}) {
        std::string caption;
        std::vector<std::string> texts;
        // One answer is queued for each menu item: the refusal is the sole window expected, and no
        // wizard follows it.
        AnswerInTurn({AnswerBox(FXMessageBox::ID_CLICKED_OK, &caption, &texts)});
        ChooseMenuItem(application, item);
        ASSERT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Crack Insertion Error");
        EXPECT_TRUE(Contains(texts, "Cannot insert a flaw into an unsaved model.")) << item;
    }

    // Saved: the user is asked, and No ends before the wizard.
    flawCore.stateFlags &= ~Z3DCore::UnsavedChanges;
    std::string caption;
    std::vector<std::string> texts;
    AnswerInTurn({AnswerBox(FXMessageBox::ID_CLICKED_NO, &caption, &texts)});
    ChooseMenuItem(application, "New Flaw Wizard...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Crack Insertion Warning");
    EXPECT_TRUE(Contains(texts, "Inserting crack into cracked model.\nContinue?"));
    EXPECT_TRUE(flawCore.insertions.empty());
}

TEST_F(FlawCommands, AFlawAddedToACrackedModelIsMergedFromTheFileTheCommandWrote)
{
    Zorva3DObject& application = Start();
    TempDirectory dir;
    const std::string saved = dir / "mine.crk";
    const struct {
        int fileOption;
        std::string expectedFile;
        bool refinedInFile;
    } cases[] = {
        {0, "_added_.crk", false}, // written unrefined: the core refines it
        {1, saved, true},          // saved refined by the user's choice: refined no further
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileOption);
        // The first case expects a file name without a directory, so each pass gets a scratch
        // directory of its own.
        ScratchDirectory here;
        // Set up again on each pass, so both cases start from the same cracked model.
        HoldFlaw(FlawGeometry::Crack);
        flawCore.insertions.clear();
        int wizardLevel = 0;
        std::vector<std::function<void(FXWindow*)>> answers = {AnswerBox(FXMessageBox::ID_CLICKED_YES),
                                                               [&](FXWindow* modal) {
                                                                   // The wizard is looked up before it is finished, and
                                                                   // its level is read afterwards from the same record.
                                                                   // The modal call has not returned yet, so the window
                                                                   // still exists at that point.
                                                                   auto* wizard = dynamic_cast<FlawWizard*>(modal);
                                                                   FinishEllipse(kInside, c.fileOption)(modal);
                                                                   if (wizard)
                                                                       wizardLevel = wizard->Record().refinement_level;
                                                               }};
        // A file dialog opens only for the save choice. An answer queued for the other case would
        // wait for a window that does not come.
        if (c.fileOption == 1)
            answers.push_back(FileDialogAnswer(saved));
        AnswerInTurn(answers);
        ChooseMenuItem(application, "New Flaw Wizard...");
        ASSERT_TRUE(GuiTest::ModalAnswered());
        ASSERT_EQ(flawCore.insertions.size(), 1U);
        const FlawCore::Insertion& insertion = flawCore.insertions[0];
        EXPECT_EQ(insertion.operation, "InsertMergedFlaw");
        EXPECT_EQ(insertion.fileName, c.expectedFile);
        // The file holds the placed flaw: the core leaves it where it is.
        EXPECT_EQ(insertion.placement.translation, ZTools::Trivex());
        EXPECT_EQ(insertion.placement.rotationMags[0], 0.0);
        // An unrefined file takes the wizard's level but at least 1: a level of 0 gives 1 and a
        // level of 3 gives 3. A file that was saved refined gives 0 whatever the level was.
        EXPECT_EQ(insertion.refinementLevel, c.refinedInFile ? 0 : std::max(1, wizardLevel));
        ASSERT_TRUE(flawCore.mergedFile);
        ZTools::Trivex centre, extents, first, second, third;
        flawCore.mergedFile->PrincipalBox(centre, extents, first, second, third);
        // Together with the zero placement this shows that the position travels in the file
        // itself.
        EXPECT_NEAR(centre.z, kInside.z, 1e-6);
    }
}

TEST_F(FlawCommands, CompatibilityOfTheNewFlawWithTheInsertedOne)
{
    // The returned application is not needed, but the call creates the main window that owns the
    // message boxes below.
    Start();
    const int crack = FlawGeometry::Crack, notch = FlawGeometry::Notch, hole = FlawGeometry::Void;
    // Each row describes the flaw in the model, then the new one, then the text of the refusal.
    // The first three rows differ in kind, the next four in one flag, and the rest fix the order
    // of the checks and the compatible case.
    const struct {
        int currentKind;
        bool currentSymmetric, currentBi;
        int newKind;
        bool newSymmetric, newBi;
        const char* text; // null: compatible
    } cases[] = {
        {crack, false, false, notch, false, false, "Current model has a crack; cannot insert a notch or void."},
        {notch, false, false, crack, false, false, "Current model has a notch; cannot insert a crack or void."},
        {hole, false, false, crack, false, false, "Current model has a void; cannot insert a crack or notch."},
        {crack, true, false, crack, false, false, "Current model has a symmetry crack."},
        {crack, false, false, crack, true, false, "Current model has a crack; cannot insert a symmetry crack."},
        {crack, false, true, crack, false, false, "Current model has a bimaterial crack."},
        {crack, false, false, crack, false, true, "Current model has a crack; cannot insert a bimaterial crack."},
        // The kind is checked first, the symmetry before the bi-material flag.
        {crack, true, true, notch, false, false, "Current model has a crack; cannot insert a notch or void."},
        {crack, true, false, crack, false, true, "Current model has a symmetry crack."},
        {crack, true, true, crack, true, true, nullptr},
    };
    for (const auto& c : cases) {
        // Both flaws are made afresh for each row and carry nothing but the three properties, so
        // no geometry can influence the result.
        FlawGeometry current, added;
        current.flawKind = c.currentKind;
        current.symmetryFlag = c.currentSymmetric;
        current.biMaterialFlag = c.currentBi;
        added.flawKind = c.newKind;
        added.symmetryFlag = c.newSymmetric;
        added.biMaterialFlag = c.newBi;
        std::string caption;
        std::vector<std::string> texts;
        // An answer is queued only where a box is due. The compatible row expects true and no
        // window at all.
        if (c.text)
            GuiTest::AnswerModal(AnswerBox(FXMessageBox::ID_CLICKED_OK, &caption, &texts));
        EXPECT_EQ(CheckFlawCompatibility(current, added, object->mainWindow), c.text == nullptr);
        if (!c.text)
            continue;
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "Crack Insertion Error");
        EXPECT_TRUE(Contains(texts, c.text)) << c.text;
    }
}

TEST_F(FlawCommands, AnIncompatibleFlawIsRefusedAfterItWasSaved)
{
    Zorva3DObject& application = Start();
    TempDirectory dir;
    const std::string saved = dir / "kept.crk";
    // A notch where the wizard will offer a crack, so the pair fails by kind.
    HoldFlaw(FlawGeometry::Notch);
    std::string caption;
    std::vector<std::string> texts;
    // Four windows in order: the question about the cracked model, the wizard, the file dialog,
    // and then the refusal. The refusal comes last because the file is written before
    // compatibility is checked.
    AnswerInTurn({AnswerBox(FXMessageBox::ID_CLICKED_YES), FinishEllipse(kInside, 1), FileDialogAnswer(saved),
                  AnswerBox(FXMessageBox::ID_CLICKED_OK, &caption, &texts)});
    ChooseMenuItem(application, "New Flaw Wizard...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(Contains(texts, "Current model has a notch; cannot insert a crack or void."));
    EXPECT_TRUE(flawCore.insertions.empty());
    // The flaw the user asked to keep is on disk although the insertion was refused.
    EXPECT_FALSE(ReadText(saved).empty());
}

TEST_F(FlawCommands, SeveralFlawsAreInsertedInOneRemeshOrOnlySavedIntoACrackedModel)
{
    Zorva3DObject& application = Start();
    // The dialog's list filled as its "Add" would fill it: two ellipse cracks.
    auto acceptTwo = [](int saveChoice, std::string* title) {
        // Captures by value, since the returned answer is called after acceptTwo has finished.
        return [saveChoice, title](FXWindow* modal) {
            auto* dialog = dynamic_cast<MultipleCrackDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            if (title)
                *title = dialog->getTitle().text();
            MultipleCrackPanel& panel = *dialog->panel;
            // The four lists of the panel run in parallel: each flaw needs its placement, level
            // and radius at the same index, so each round appends to all of them. The centres 0.8
            // apart keep the cracks, 0.2 in their larger half-axis, from touching.
            for (double x : {0.6, 1.4}) {
                auto crack = std::make_unique<ZTools::EllipseCrack>(List<double>{0.2, 0.1}, panel.template_params);
                crack->Build();
                panel.flaws.Append(std::move(crack));
                ZTools::FlawOrient placement;
                placement.translation = ZTools::Trivex(x, 0.5, 0.5);
                panel.placements.Append(placement);
                panel.refinement_levels.Append(1);
                panel.first_radii.Append(0.02);
            }
            // Choice 0 inserts the flaws and choice 1 saves them to a file.
            panel.add_mode.Set(saveChoice);
            dialog->handle(dialog->acceptButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
        };
    };
    std::string title;
    AnswerInTurn({acceptTwo(0, &title)});
    ChooseMenuItem(application, "Multiple Flaw Insert...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Multiple crack definition");
    ASSERT_EQ(flawCore.insertions.size(), 1U);
    EXPECT_EQ(flawCore.insertions[0].operation, "InsertMultParamFlaw");
    EXPECT_EQ(flawCore.insertions[0].flawCount, 2);

    // A cracked model: warned, then "Add / save" saves the union and inserts nothing.
    TempDirectory dir;
    const std::string saved = dir / "both.crk";
    // The recorded insertion above left its flaw in the core, so the second command meets a
    // cracked model without HoldFlaw. Clearing the list lets the later check for emptiness concern
    // that command alone.
    flawCore.insertions.clear();
    std::vector<std::string> texts;
    AnswerInTurn({AnswerBox(FXMessageBox::ID_CLICKED_OK, nullptr, &texts), acceptTwo(1, nullptr),
                  FileDialogAnswer(saved)});
    ChooseMenuItem(application, "Multiple Flaw Insert...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_TRUE(Contains(texts, "Cannot insert multiple cracks into a cracked model.\nSave crack(s) to file or Cancel."));
    EXPECT_TRUE(flawCore.insertions.empty());
    std::ifstream in(saved);
    ASSERT_TRUE(in);
    const std::unique_ptr<FlawGeometry> both = FlawGeometry::ReadFile(in);
    ASSERT_TRUE(both);
    // Each ellipse crack brings one front, so two fronts show that both went into the single file.
    EXPECT_EQ(both->fronts.Count(), 2);
}

namespace {

/// The user picks the files (all in one directory) in the next dialog of several files.
std::function<void(FXWindow*)> PickFiles(const std::vector<std::string>& paths, std::string* title = nullptr)
{
    // The paths are copied because the answer runs later. The directory comes from the first path,
    // and the loop below compares plain file names, so all the files must lie in that directory.
    return [paths, title](FXWindow* modal) {
        auto* box = static_cast<Z3DDialogBox*>(modal);
        if (title)
            *title = box->getTitle().text();
        auto* browser = static_cast<Z3DFilePanel*>(box->Panel());
        FXFileList* list = browser->fileList;
        list->setDirectory(std::filesystem::path(paths[0]).parent_path().c_str());
        // Forces the list to be read at once, since its items are needed in the loop that follows.
        list->scan(true);
        for (int i = 0; i < list->getNumItems(); ++i)
            for (const std::string& path : paths)
                if (list->getItemFilename(i) == std::filesystem::path(path).filename().c_str())
                    list->selectItem(i);
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    };
}

/// The orientation wizard of a file flaw taken through to Finish, its title kept.
std::function<void(FXWindow*)> FinishFileFlaw(std::string* title)
{
    return [title](FXWindow* modal) {
        auto* wizard = dynamic_cast<FileFlawWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        *title = wizard->getTitle().text();
        // One Next leads to the last page of this wizard, so Finish can follow directly. The title
        // pointer is written without a test and must not be null, unlike in FinishEllipse.
        wizard->handle(wizard->nextButton, FXSEL(SEL_COMMAND, Z3DWizard::ID_NEXT), nullptr);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    };
}

void WriteFlaw(const std::string& path, const FlawGeometry& flaw)
{
    // The stream closes when the function returns, so the file is complete before a command reads
    // it.
    std::ofstream out(path);
    flaw.Write(out);
}

} // namespace

TEST_F(FlawCommands, AFlawFromAFileIsPlacedAndInsertedAsSaved)
{
    Zorva3DObject& application = Start();
    TempDirectory dir;
    const std::string one = dir / "one.crk", two = dir / "two.crk";
    FlawGeometry crack = ZTools::GridCrack(2, 2);
    crack.templateParams.UseTemplates = true;
    crack.templateParams.Radii = List<double>{0.05};
    WriteFlaw(one, crack);
    WriteFlaw(two, crack);

    std::string title, fileTitle;
    // The picking dialog comes before the orientation wizard, because the wizard places the flaw
    // that was read.
    AnswerInTurn({PickFiles({one}, &fileTitle), FinishFileFlaw(&title)});
    ChooseMenuItem(application, "Flaw From Files...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(fileTitle, "Locate .crk flaw file(s)");
    EXPECT_EQ(title, "Orient user flaw");
    ASSERT_EQ(flawCore.insertions.size(), 1U);
    EXPECT_EQ(flawCore.insertions[0].operation, "InsertFileFlaw");
    // Compares the files and not the spelling of their paths, since the dialog may give the same
    // file in another form.
    EXPECT_TRUE(std::filesystem::equivalent(flawCore.insertions[0].fileName, one)) << flawCore.insertions[0].fileName;
    // Saved flaws are refined already.
    EXPECT_EQ(flawCore.insertions[0].refinementLevel, 0);
    // A single file goes to the insertion directly, without the combining step.
    EXPECT_EQ(flawCore.combined, 0);

    // Two files are combined by the core first.
    flawCore.insertions.clear();
    // The first insertion set this flag. Left on, it would bring up the question about a cracked
    // model, for which no answer is queued.
    flawCore.stateFlags &= ~Z3DCore::InsertedFlaw;
    AnswerInTurn({PickFiles({one, two}), FinishFileFlaw(&title)});
    ChooseMenuItem(application, "Flaw From Files...");
    ASSERT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(flawCore.combined, 2);
    // Two files still lead to one insertion, made with the name that the combining step returned.
    EXPECT_EQ(flawCore.insertions.size(), 1U);
}

TEST_F(FlawCommands, AFlawFileThatCannotServeIsRefusedWithItsReason)
{
    Zorva3DObject& application = Start();
    TempDirectory dir;
    const std::string garbage = dir / "garbage.crk", empty = dir / "empty.crk", symmetric = dir / "sym.crk";
    {
        // The block closes the stream, so the text is on disk before the command opens the file.
        std::ofstream out(garbage);
        out << "not a flaw\n";
    }
    // A flaw with its kind set but without patches: the file can be read, so it is refused for
    // being empty and not as a reading error.
    FlawGeometry none;
    none.flawKind = FlawGeometry::Crack;
    WriteFlaw(empty, none);
    FlawGeometry sym = ZTools::GridCrack(2, 2);
    // Turns an ordinary crack into a symmetry crack by the flag alone, so the geometry itself
    // gives no reason for the refusal.
    sym.symmetryFlag = true;
    WriteFlaw(symmetric, sym);
    const struct {
        std::string file;
        std::string caption;
        std::string text;
    } cases[] = {
        {garbage, "ZORVA3D Error", "Error: \nError reading .crk file"},
        {empty, "Crack Insertion Warning", "Empty .crk file"},
        // The two bricks have no zero-displacement plane.
        {symmetric, "No Symmetry Surface Found",
         "No surface suitable for use for a symmetry crack was found\n\nThere must be at least one surface or node "
         "set that has all\nnodes on a plane and a zero displacement boundary condition\napplied normal to the "
         "plane.  There should be no other boundary\nconditions applied to that surface or node set."},
    };
    for (const auto& c : cases) {
        std::string caption;
        std::vector<std::string> texts;
        // Each file is refused directly after it is picked, so just two answers are queued and no
        // orientation wizard is expected.
        AnswerInTurn({PickFiles({c.file}), AnswerBox(FXMessageBox::ID_CLICKED_OK, &caption, &texts)});
        ChooseMenuItem(application, "Flaw From Files...");
        ASSERT_TRUE(GuiTest::ModalAnswered()) << c.file;
        EXPECT_EQ(caption, c.caption) << c.file;
        EXPECT_TRUE(Contains(texts, c.text)) << c.file;
    }
    // Checked after the loop, so it covers all three files at once.
    EXPECT_TRUE(flawCore.insertions.empty());
}

TEST_F(FlawCommands, TheFlawCommandsAreOfferedWithAMeshAndNoGrowthRun)
{
    Zorva3DObject& application = Start();
    // Inserting needs a mesh and no growth run. Editing needs a mesh and an inserted flaw, and a
    // growth run does not stop it. The last row shows that a flaw without a mesh enables neither.
    const struct {
        int flags;
        bool insert, edit;
    } cases[] = {
        {0, false, false},
        {Z3DCore::MeshData, true, false},
        {Z3DCore::MeshData | Z3DCore::InsertedFlaw, true, true},
        {Z3DCore::MeshData | Z3DCore::InsertedFlaw | Z3DCore::AutoGrowthRun, false, true},
        {Z3DCore::InsertedFlaw, false, false},
    };
    for (const auto& c : cases) {
        // Replaces all the flags, so nothing carries over from the row before. The rules read the
        // core when IsEnabled is called, so no refresh is needed in between.
        flawCore.stateFlags = c.flags;
        for (const char* name : {"CmdFlawWizard", "CmdFlawFromFile", "CmdMultipleFlawDialog"})
            EXPECT_EQ(application.commands.Get(name)->IsEnabled(), c.insert) << name << " " << c.flags;
        EXPECT_EQ(application.commands.Get("CmdEditCrackGeomDialog")->IsEnabled(), c.edit) << c.flags;
    }
}
