/*
 * Leads the user through the import of a finite-element model and hands the result to the caller's
 * record. The panels keep their choices in the MeshInWizard they share, and SuccessorIndex picks
 * the next page by its position in the name list given to AddPanel, so both orders must agree. The
 * reads fill model, bcNodes and readFailed, which steer the path to surface selection, cropping or
 * units, or end it. SetDefaults puts earlier choices in, and GetResult moves the models out. The
 * pages observe and borrow the wizard's state and are therefore deleted before it.
 */
#include "gui/dialogs/modelfiles/MeshInWizard.h"

#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/dialogs/model/SurfFaces.h"
#include "gui/dialogs/modelfiles/CheckMeshPanel.h"
#include "gui/dialogs/modelfiles/CropModelDisp.h"
#include "gui/dialogs/modelfiles/CropPanel.h"
#include "gui/dialogs/modelfiles/GlobLocPanels.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "records/Units.h"

using namespace FX;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

namespace {

const char* const kSurfaceHint = "Shift+Click to select surfaces";

} // namespace

// ---------------------------------------------------------------- start

FXIMPLEMENT(MeshStartPanel, Z3DWizardPanel, nullptr, 0)

MeshStartPanel::MeshStartPanel(FXComposite* parent, MeshInWizard* wizard)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    auto* group = new FXGroupBox(this, UiLabel("Model Import Type"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0,
                                 0, 0, 8, 8, 8, 8);
    auto* column = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    new Z3DRadioButtonObs(&wizard->importType, 0, column, UiLabel("Import a complete model."));
    new Z3DRadioButtonObs(&wizard->importType, 1, column,
                          UiLabel("Import and divide into global and local models.\n"
                                  "(highly recommended for large and/or complex models)"));
    new Z3DRadioButtonObs(&wizard->importType, 2, column, UiLabel("Import an already divided model."));
    wizard->importType.Set(1);
}

int MeshStartPanel::SuccessorIndex()
{
    // The import type is itself the index: 0 and 1 lead to the same deck page, 2 to the page for
    // the files of a divided model.
    return wizard->importType.value;
}

// ---------------------------------------------------------------- mesh_file

FXDEFMAP(MeshFilePanel) MeshFilePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, MeshFilePanel::ID_CHOOSE_CHECKS, MeshFilePanel::onCmdChooseChecks),
};
FXIMPLEMENT(MeshFilePanel, Z3DWizardPanel, MeshFilePanelMap, ARRAYNUMBER(MeshFilePanelMap))

MeshFilePanel::MeshFilePanel(FXComposite* parent, MeshInWizard* wizard, std::uint32_t solverSet)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    FXHorizontalFrame* row = MakeSolverTypeGroup(column, &wizard->meshType, solverSet);
    auto* extra = new Z3DCheckButtonObs(&wizard->hasExtraFiles, row, UiLabel("Extra load files"), nullptr, 0,
                                        FXuint(CHECKBUTTON_NORMAL) | LAYOUT_CENTER_Y);
    // Extra load files belong to ANSYS, code 2: OnNext and SuccessorIndex heed hasExtraFiles only
    // together with that code.
    AddEnableGroup(&wizard->meshType, 2, 2)->AddWidget(extra);

    // Without the setting there is no row for the checks, and doChecks is set to false at the end
    // of the constructor.
    const bool checksWanted = ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "do_check_mesh", false);
    if (checksWanted) {
        auto* checksRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new Z3DCheckButtonObs(&doChecks, checksRow, UiLabel("Do Checks on FE Input"), nullptr, 0,
                              FXuint(CHECKBUTTON_NORMAL) | LAYOUT_CENTER_Y);
        chooseChecksButton = new FXButton(checksRow, UiLabel(" Choose Checks "), nullptr, this, ID_CHOOSE_CHECKS);
        AddEnableGroup(&doChecks)->AddWidget(chooseChecksButton);
    }

    FXGroupBox* group = MakeTitledGroup(column, "Mesh File");
    // The page passed on is the parent, the container from AddPage, and not this panel:
    // MakePageBrowser links the browser's Next to a container. The ABAQUS patterns agree with the
    // code 4 set below.
    browser = MakePageBrowser(group, wizard->patternTexts[MeshCommonMixIn::ABAQUS_PATTERNS], Z3DFilePanel::OPEN_FILE, parent);

    wizard->meshType.Set(4);
    wizard->meshType.AddObserver(this, 0);
    wizard->hasExtraFiles.Set(false);
    wizard->extraFiles.Clear();
    // Registers the address of checkOpts, not its value, so that ReadModel sees what the check box
    // or the check chooser set later. The panel must therefore live as long as the wizard reads
    // decks.
    wizard->Set(String("check_mesh_opts"), Z3DDataMixin::Item{Z3DDataMixin::TYPE_INT, &checkOpts});
    // Observed before it is set, so that the change reaches OnDoChecksChanged and checkOpts
    // follows.
    doChecks.AddObserver(this, 0);
    doChecks.Set(checksWanted);
}

MeshFilePanel::~MeshFilePanel()
{
    // The widgets go first because they are bound to doChecks, a member that ends with this panel.
    // The wizard's meshType outlives the panel and must not keep it as an observer.
    DeleteChildren(this);
    wizard->meshType.RemoveObserver(this);
    doChecks.RemoveObserver(this);
}

bool MeshFilePanel::IsComplete()
{
    return browser->fileName.value.Length() > 0;
}

void MeshFilePanel::OnChange(int value, int)
{
    // The value is the new solver code: 8, for example, gives index 2 and the NASTRAN patterns.
    browser->SetPatterns(wizard->patternTexts[MeshCommonMixIn::PatternIndexOf(value)]);
}

void MeshFilePanel::OnDoChecksChanged(bool value)
{
    // Switching the box off and on again replaces a selection made with "Choose Checks" by all
    // checks.
    checkOpts = value ? CheckMeshPanel::kAllChecks : 0;
}

void MeshFilePanel::ChooseChecks()
{
    ChooseMeshChecks(this, checkOpts);
}

long MeshFilePanel::onCmdChooseChecks(FXObject*, FXSelector, void*)
{
    ChooseChecks();
    return 1;
}

int MeshFilePanel::SuccessorIndex()
{
    // The order matters. After a failed read the other values mean nothing, and with extra files
    // the model has not been read yet, so that page comes before the division; it makes the same
    // choice between cropping, surfaces and units after its own read.
    if (wizard->readFailed == 1)
        return TO_END;
    if (wizard->meshType.value == 2 && wizard->hasExtraFiles.value)
        return TO_EXTRA;
    if (wizard->importType.value == 1)
        return TO_SUBDIV;
    return wizard->bcNodes.Count() > 0 ? TO_SURF : TO_UNITS;
}

// ---------------------------------------------------------------- extra

FXIMPLEMENT(ExtraFilePanel, Z3DWizardPanel, nullptr, 0)

ExtraFilePanel::ExtraFilePanel(FXComposite* parent, MeshInWizard* wizard)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    FXGroupBox* group = MakeTitledGroup(this, "Extra Load Files");
    browser = MakePageBrowser(group, wizard->patternTexts[MeshCommonMixIn::ANSYS_LOAD_STEP_PATTERNS],
                          Z3DFilePanel::OPEN_FILES, parent);
}

void ExtraFilePanel::OnEnter()
{
    browser->SetDirectory(wizard->meshFile.PathDirectory(), false);
}

bool ExtraFilePanel::IsComplete()
{
    return browser->IsComplete();
}

void ExtraFilePanel::OnNext()
{
    List<String> names;
    browser->FileNames(names);
    // A second Next after going back must not list the files twice.
    wizard->extraFiles.Clear();
    for (const String& name : names)
        wizard->extraFiles.Append(ZTools::FileName(name));
    // The first read of the deck on this path, as the page before left it to this one. The scan is
    // asked for with each import type, though a model to be divided goes to the crop page
    // regardless.
    wizard->ReadModel(this, true);
    // The global deck is read only once the local one has passed its checks; after a failure the
    // wizard is already cancelled.
    if (wizard->readFailed == 0 && wizard->importType.value == 2)
        wizard->ReadGlobalModel(this);
}

int ExtraFilePanel::SuccessorIndex()
{
    // The numbers are positions in this page's list at AddPanel: 0 surf, 1 subdiv, 2 units, and 3
    // the empty name that ends the wizard.
    if (wizard->readFailed == 1)
        return 3;
    if (wizard->importType.value == 1)
        return 1;
    return wizard->bcNodes.Count() > 0 ? 0 : 2;
}

void ExtraFilePanel::OnBack()
{
    // With no deck name kept, PrepareDeck handles even the same file as a new choice.
    wizard->meshFile = String();
}

// ---------------------------------------------------------------- surf

FXIMPLEMENT(SurfacePanel, Z3DWizardPanel, nullptr, 0)

SurfacePanel::SurfacePanel(FXComposite* parent, MeshInWizard* wizard, const Z3DView::ViewState& viewState)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    view = new SelectSurface(this, viewState, nullptr, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

void SurfacePanel::OnEnter()
{
    wizard->SetPanelHint(this, String(UiText(kSurfaceHint)));
    // The view needs the model before its faces can be grouped by the boundary-condition nodes. It
    // gets a plain pointer; the wizard stays the owner.
    view->SetModel(wizard->model.get());
    view->Faces().GroupFaces(wizard->bcNodes, true);
    // Before the window is created there is nothing to draw into.
    if (view->IsCreated())
        view->UpdateDisplay();
    view->setFocus();
}

void SurfacePanel::OnNext()
{
    wizard->SetPanelHint(this, String());
    // Rebuilt at each Next from the faces selected now, each face code giving the nodes of its
    // face.
    wizard->retainedNodes.Clear();
    if (wizard->model) {
        List<int> codes;
        view->Faces().SelectedFaceCodes(codes);
        for (int code : codes)
            wizard->retainedNodes.AppendAll(ZTools::FaceCodeNodes(*wizard->model, code));
    }
    wizard->retainAutoCutSurf = view->AutoCutSurf();
    view->killFocus();
}

void SurfacePanel::OnBack()
{
    wizard->SetPanelHint(this, String(UiText(kSurfaceHint)));
    view->UnselectAll();
    view->setFocus();
    view->ClearLists();
}

// ---------------------------------------------------------------- units

FXIMPLEMENT(FemUnitsPanel, Z3DWizardPanel, nullptr, 0)

FemUnitsPanel::FemUnitsPanel(FXComposite* parent, MeshInWizard* wizard)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    units.BuildGroup(this, String(UiText("FEM model units")));
}

FemUnitsPanel::~FemUnitsPanel()
{
    // The buttons observe the selection's values.
    DeleteChildren(this);
}

void FemUnitsPanel::OnEnter()
{
    ZTools::Units word;
    word.word = static_cast<std::uint32_t>(wizard->femUnits);
    units.FromUnits(word);
}

// Checks length, stress and temperature only and joins the names of those left open; an empty text
// means that all three are chosen.
ZTools::String FemUnitsPanel::UnchosenUnits() const
{
    const ZTools::Units chosen = units.ToUnits();
    const struct {
        ZTools::Units::Field field;
        const char* name;
    } fields[] = {{ZTools::Units::LengthField, "length"},
                  {ZTools::Units::StressField, "stress"},
                  {ZTools::Units::TemperatureField, "temperature"}};
    List<String> unchosen;
    for (const auto& entry : fields)
        if (!chosen.IsSet(entry.field))
            unchosen.Append(String(UiText(entry.name)));
    String names;
    // The first name has no separator, the last gets " and ", those between a comma: all three
    // open give "length, stress and temperature", two give "stress and temperature". Testing i ==
    // 0 first keeps " and " away from a single name.
    for (int i = 0; i < unchosen.Count(); ++i)
        names += (i == 0 ? String() : i + 1 == unchosen.Count() ? String(UiText(" and ")) : String(", ")) +
                 unchosen[i];
    return names;
}

// Open units do not block the import: Yes accepts them as unknown, any other answer keeps the
// page.
bool FemUnitsPanel::CanAccept()
{
    const String unchosen = UnchosenUnits();
    if (unchosen.IsEmpty())
        return true;
    const String text = String::FormatUnbounded(
        UiText("The model's units of %s are not chosen (\"other\"): its SIFs, growth rates and lives then "
               "have no units to convert them by.\n\nFinish with these units unknown? No goes back to the page "
               "to choose them."),
        unchosen.CStr());
    return Z3DMessages::Question(this, FX::MBOX_YES_NO, UiText("Units Not Chosen"), "%s", text.CStr()) ==
           FX::MBOX_CLICKED_YES;
}

void FemUnitsPanel::OnNext()
{
    wizard->femUnits = static_cast<int>(units.ToUnits().word);
}

// ---------------------------------------------------------------- subdiv

FXIMPLEMENT(SubdividePanel, Z3DWizardPanel, nullptr, 0)

SubdividePanel::SubdividePanel(FXComposite* parent, MeshInWizard* wizard, const Z3DView::ViewState& viewState)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(wizard)
{
    // The model is still null while the wizard is being built; OnEnter supplies it. The crop model
    // has to exist before CropPanel, which is given a pointer to it.
    wizard->cropModel = std::make_unique<CropModelDisp>(wizard->model.get());
    auto* frame = new FXVerticalFrame(this, FXuint(LAYOUT_FIX_WIDTH) | LAYOUT_FIX_HEIGHT | LAYOUT_FILL_X | LAYOUT_FILL_Y,
                                      0, 0, 640, 600, 0, 0, 0, 0);
    cropPanel = new CropPanel(frame, viewState, nullptr, wizard->cropModel.get());
}

void SubdividePanel::OnEnter()
{
    // The first visit keeps a copy of the uncropped model, and later visits start from that copy.
    // Crops, or a local deck read into model by a later page, thus do not carry over when the user
    // comes back.
    if (wizard->pristineModel)
        wizard->model = std::make_unique<FemModel>(*wizard->pristineModel);
    else if (wizard->model)
        wizard->pristineModel = std::make_unique<FemModel>(*wizard->model);
    else
        return;
    // On a return visit the model is a new object and the old one is gone, so the crop model must
    // be pointed at it before the panel is reset.
    wizard->cropModel->SetModel(wizard->model.get());
    cropPanel->ResetPanel(wizard->cropModel->HasReferenceElements());
}

bool SubdividePanel::CanAccept()
{
    if (!cropPanel->CanAccept())
        return false;
    // A division needs both models: with nothing cropped the whole model
    // would be the local one and nothing would be left for the global one
    // (no analysis could connect them); with everything cropped away there
    // is no local model.
    int retained = 0;
    // Counts elements by their flag, non-zero for retained. With 900 retained and 100 dropped the
    // page is accepted; 1000 and 0 give the message that nothing is cropped, 0 and 1000 the one
    // that nothing is left.
    int dropped = 0;
    for (auto entry : wizard->cropModel->RetainedFlags())
        ++(entry.value ? retained : dropped);
    if (retained > 0 && dropped > 0)
        return true;
    Z3DMessages::Error(this, MBOX_OK, UiText("Nothing Cropped"), "%s",
                        retained == 0
                            ? UiText("The crop left no elements for the local model.\n"
                                     "Undo a crop step, or start again with Reset.")
                            : UiText("Nothing has been cropped: the whole model would be the local model and the "
                                     "global model would be empty.\n"
                                     "Crop the local model around the crack, or go Back and choose "
                                     "\"Import a complete model.\""));
    return false;
}

void SubdividePanel::OnBack()
{
    // The user may now choose another deck. A copy kept here would make OnEnter replace that
    // deck's model with the old one.
    wizard->pristineModel.reset();
}

// ---------------------------------------------------------------- the wizard

MeshInWizard::MeshInWizard(FXWindow* owner, const Z3DView::ViewState& viewState, Zorva3DObjectBase* application)
    : Z3DVsWizard(owner), application(application)
{
    // Comes before the panels, whose constructors hand these texts to their browsers.
    BuildPatternTexts();
    // Without an application the set is empty and the pages show no solver buttons.
    const std::uint32_t solverSet = application ? application->availableSolvers : 0;
    const String none;
    startPanel = new MeshStartPanel(AddPage(), this);
    AddPanel(startPanel, String(UiText("Select Type of Import")), String("start"),
             List<String>{String("mesh_file"), String("mesh_file"), String("getglobloc")});
    filePanel = new MeshFilePanel(AddPage(), this, solverSet);
    // The names must stand in the order of the values that MeshFilePanel::SuccessorIndex returns;
    // the empty name ends the wizard after a failed read.
    AddPanel(filePanel, String(UiText("Select Input Mesh File")), String("mesh_file"),
             List<String>{String("surf"), String("subdiv"), String("extra"), String("units"), none});
    extraPanel = new ExtraFilePanel(AddPage(), this);
    // The empty last successor ends the wizard after a failed read.
    AddPanel(extraPanel, String(UiText("Select Extra Load Files")), String("extra"),
             List<String>{String("surf"), String("subdiv"), String("units"), none});
    surfacePanel = new SurfacePanel(AddPage(), this, viewState);
    AddPanel(surfacePanel, String(UiText("Select Retained BC Surfaces")), String("surf"), String("units"));
    unitsPanel = new FemUnitsPanel(AddPage(), this);
    AddPanel(unitsPanel, String(UiText("Specify the units used in FEM model")), String("units"), none);
    subdividePanel = new SubdividePanel(AddPage(), this, viewState);
    AddPanel(subdividePanel, String(UiText("Define a Local Submodel")), String("subdiv"), String("globloc"));
    // Built after the subdivide page, because it takes that page's crop panel.
    globLocPanel = new GlobLocPanel(AddPage(), this, application, subdividePanel->cropPanel);
    AddPanel(globLocPanel, String(UiText("Save the Files")), String("globloc"),
             List<String>{String("surf"), String("units"), none});
    getGlobLocPanel = new GetGlobLocPanel(AddPage(), this, solverSet);
    AddPanel(getGlobLocPanel, String(UiText("Specify the Files")), String("getglobloc"),
             List<String>{String("surf"), String("extra"), String("units"), none});
    readFailed = 0;
}

// Here, where the models and the crop model it owns are complete types.
MeshInState::MeshInState() = default;
MeshInState::~MeshInState() = default;

MeshInWizard::~MeshInWizard()
{
    // The pages' widgets observe this wizard's values and borrow its crop
    // model: they go first.
    DeletePages();
}

void MeshInWizard::SetDefaults(const MeshInRecord& record)
{
    // Set through the observed value, so that MeshFilePanel changes its file patterns along with
    // the code. It replaces the ABAQUS default from that panel's constructor.
    meshType.Set(record.solverCode);
    femUnits = record.femUnits;
}

// Moves the models out instead of copying them, so it can deliver them once: a second call would
// find null. After a failed read the record's model is null.
void MeshInWizard::GetResult(MeshInRecord& record)
{
    record.importType = importType.value;
    record.solverCode = meshType.value;
    record.modelFile = meshFile;
    // Types 1 and 2 both count as divided. For a complete import the global fields are blanked, so
    // that nothing left from a page visited before the user changed the type gets into the record.
    const bool divided = importType.value != 0;
    record.globalFile = divided ? globalFile : String();
    record.extraFiles = extraFiles;
    record.model = std::move(model);
    record.globalModel = divided ? std::move(globalModel) : nullptr;
    record.globalStamp = divided ? globalStamp : std::nullopt;
    record.globalToWholeDeck = divided ? std::move(globalToWholeDeck) : nullptr;
    record.retainedNodes = retainedNodes;
    record.keepAutoCutSurface = retainAutoCutSurf;
    record.femUnits = femUnits;
}
