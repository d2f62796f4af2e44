/*
 * Builds the pages of the analysis options wizard, links them by name and carries the solver
 * options in and out. LoadSolverOptions copies the core records into one record per solver, the
 * pages edit these in place, and the Get...Options methods write them back with a command line. In
 * static mode a file page comes first and supplies the job's path; otherwise SetBaseName and
 * SetCurrentStep supply name and step through the growth code page. Load the options before the
 * pages are used and read them only after the loading is done.
 */
#include "gui/dialogs/analysis/AnalysisOptsWizard.h"

#include "gui/dialogs/analysis/ConnectPanels.h"
#include "gui/dialogs/analysis/RunOptionsPanels.h"
#include "gui/dialogs/analysis/SolverCodePanels.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"

using namespace FX;
using ZTools::List;
using ZTools::String;

// ---------------------------------------------------------------- database file page

FXIMPLEMENT(StaticAnalFilePanel, Z3DWizardPanel, nullptr, 0)

StaticAnalFilePanel::StaticAnalFilePanel(FXComposite* parent, AnalysisOptsWizard* wizard)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      wizard(wizard)
{
    auto* group = new FXGroupBox(this, UiLabel("Specify an Zdb File Name"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_THICK | FRAME_RAISED | LAYOUT_FILL_X |
                                     LAYOUT_FILL_Y,
                                 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* frame = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    messageLabel = new FXLabel(frame,
                               UiLabel("Uncracked filename CANNOT be used (avoid spaces and special characters "
                                       "in the name)."),
                               nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    // Parallel lists: the type name at an index describes the extension at the same index.
    const List<String> extensions{String("zdb")};
    const List<String> typeNames{String(UiText("ZORVA3D Database"))};
    filePanel = new Z3DFilePanel(frame, MakeFilePatterns(extensions, typeNames), Z3DFilePanel::SAVE_FILE,
                                 LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // A double click on a file acts as Next.
    filePanel->SetAcceptHookup(wizard->nextButton, wizard, Z3DWizard::ID_NEXT);
    // The wizard gets the addresses of the members, not their values, so "base_name" follows
    // whatever path IsComplete or OnNext stored last.
    wizard->Set("base_name", {Z3DDataMixin::TYPE_STRING, &db_path});
    wizard->Set("current_step", {Z3DDataMixin::TYPE_INT, &current_step});
}

void StaticAnalFilePanel::SetModelFile(const String& modelFile, const String& workingDirectory)
{
    // Kept for IsComplete, which compares base names without the directory: the uncracked model's
    // name is refused in other directories too.
    uncracked_base = modelFile.PathBaseName();
    const String text = String::FormatUnbounded(
        UiText("Uncracked filename \"%s\" CANNOT be used (avoid spaces and special characters in the name)."),
        uncracked_base.CStr());
    messageLabel->setText(text.CStr());
    if (!workingDirectory.IsEmpty())
        filePanel->SetDirectory(workingDirectory, true);
}

// Besides answering, this stores the chosen path in db_path, even when the name is then refused. A
// false result also keeps onCmdNext from asking about files to replace.
bool StaticAnalFilePanel::IsComplete()
{
    if (!filePanel->IsComplete())
        return false;
    db_path = filePanel->FilePath();
    // Writing over the uncracked model's name would mix the two models'
    // files; a blank in the name breaks the solvers' command lines.
    if (db_path.PathBaseName() == uncracked_base)
        return false;
    // Find gives the index of the first blank, negative if there is none: "my crack.zdb" gives 2
    // and is refused, "my_crack.zdb" passes.
    return db_path.PathFileName().Find(' ') < 0;
}

void StaticAnalFilePanel::OnNext()
{
    db_path = filePanel->FilePath();
    filePanel->OnNext();
}

// Lists the files already on disk that the run would write. For "crack.zdb" with ABAQUS selected
// the candidates are "crack.zdb" and "crack.inp"; with a code that has no deck extension only the
// database is tested.
List<String> StaticAnalFilePanel::FilesToReplace() const
{
    const String path = filePanel->FilePath();
    const String base = path.PathWithoutExtension();
    List<String> candidates{base + ".zdb"};
    if (const char* deck = SolverDeckExtension(wizard->AnalysisCode()))
        candidates.Append(base + deck);
    return ExistingFiles(candidates);
}

bool StaticAnalFilePanel::ConfirmReplace()
{
    return AskReplaceFiles(this, FilesToReplace());
}

// Returns null for a code without a deck, so callers must test the result before appending it. The
// texts are literals: nobody frees them.
const char* SolverDeckExtension(int solverCode)
{
    switch (solverCode) {
    case Zorva3DObjectBase::ANSYS:
        return ".cdb";
    case Zorva3DObjectBase::ABAQUS:
        return ".inp";
    case Zorva3DObjectBase::NASTRAN:
        return ".bdf";
    case Zorva3DObjectBase::SIERRA:
        return ".i";
    case Zorva3DObjectBase::TARMEK:
        return ".h5";
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- wizard

FXDEFMAP(AnalysisOptsWizard) AnalysisOptsWizardMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DWizard::ID_NEXT, AnalysisOptsWizard::onCmdNext),
};
// Only Next is handled here; FOX looks up all other messages in the map of Z3DWizard.
FXIMPLEMENT(AnalysisOptsWizard, Z3DWizard, AnalysisOptsWizardMap, ARRAYNUMBER(AnalysisOptsWizardMap))

AnalysisOptsWizard::AnalysisOptsWizard(FXWindow* owner, const FXString& title, bool staticMode, int availableCodes,
                                       ZTools::FemModel* model)
    : Z3DWizard(owner, title),
      static_mode(staticMode),
      model(model)
{
    // Must stay in the constructor body: the pages take the addresses of the record members, and
    // AddPages reads static_mode and model, all of which are constructed by then.
    AddPages(availableCodes);
}

// The pages' widgets observe the records, which are members: the pages go first.
AnalysisOptsWizard::~AnalysisOptsWizard()
{
    // Members are destroyed after this body but before the base class, which would otherwise
    // delete the pages when the records they observe are already gone.
    DeleteChildren(switcher);
}

void AnalysisOptsWizard::AddPages(int availableCodes)
{
    // Successors are given by panel name, so a page can name one that is only added further down.
    // These names must match those passed to AddPanel below.
    const List<String> codeSuccessors{String("Ansys"), String("Abaqus"), String("Nastran"), String("Sierra"),
                                      String("Tarmek")};
    // Just one of the two code pages is created. The other pointer has to stay null, because later
    // methods tell the modes apart by it.
    if (static_mode) {
        filePage = new StaticAnalFilePanel(switcher, this);
        AddPanel(filePage, "StaticFile", "Code");
        staticCodePage = new StaticAnalysisCodePanel(switcher, this, availableCodes, -1);
        AddPanel(staticCodePage, "Code", codeSuccessors);
    } else {
        growthCodePage = new AnalysisCodePanel(switcher, this, availableCodes);
        AddPanel(growthCodePage, "Code", codeSuccessors);
    }
    // The run-options pages, each followed by its connection page while
    // its global model is connected.
    const List<String> none{String()};
    // An empty successor name stands for the end of the wizard. "Ansys" gets "AnsysConnect" and
    // the empty name, while "Sierra", which passes null, gets the empty name alone.
    auto runPage = [&](RunOptionsPanel* page, const char* name, const char* connectPage) {
        if (connectPage)
            AddPanel(page, name, List<String>{String(connectPage), String()});
        else
            AddPanel(page, name, none);
    };
    ansysPage = new RunAnsysOptionsPanel(switcher, this, &ansys, static_mode);
    runPage(ansysPage, "Ansys", "AnsysConnect");
    ansysConnectPage = new AnsysConnectPanel(switcher, this, &ansys, model, static_mode);
    AddPanel(ansysConnectPage, "AnsysConnect", none);
    abaqusPage = new RunAbaqusOptionsPanel(switcher, this, &abaqus, model, static_mode);
    runPage(abaqusPage, "Abaqus", "AbaqusConnect");
    abaqusConnectPage = new AbaqusConnectPanel(switcher, this, &abaqus, model, static_mode);
    AddPanel(abaqusConnectPage, "AbaqusConnect", none);
    nastranPage = new RunNastranOptionsPanel(switcher, this, &nastran, model, static_mode);
    runPage(nastranPage, "Nastran", "NastranConnect");
    nastranConnectPage = new NastranConnectPanel(switcher, this, &nastran, model, static_mode);
    AddPanel(nastranConnectPage, "NastranConnect", none);
    sierraPage = new RunSierraOptionsPanel(switcher, this, &sierra, model, static_mode);
    runPage(sierraPage, "Sierra", nullptr);
    tarmekPage = new RunTarmekOptionsPanel(switcher, this, &tarmek, model, static_mode);
    runPage(tarmekPage, "Tarmek", "TarmekConnect");
    tarmekConnectPage = new TarmekConnectPanel(switcher, this, &tarmek, model, static_mode);
    AddPanel(tarmekConnectPage, "TarmekConnect", none);
}

// Fills all five records, not just the one for modelCode, so that the user can switch to another
// solver and find its options loaded.
void AnalysisOptsWizard::LoadSolverOptions(int modelCode, const ZTools::AnsysOutOptions& ansysOptions,
                                           const ZTools::AbaqusOutOptions& abaqusOptions,
                                           const ZTools::NastranOutOptions& nastranOptions,
                                           const ZTools::SierraOutOptions& sierraOptions,
                                           const ZTools::TarmekOutOptions& tarmekOptions)
{
    if (staticCodePage)
        staticCodePage->SetModelCode(modelCode);
    else
        growthCodePage->SetModelCode(modelCode);
    ansys.LoadFromCore(ansysOptions);
    abaqus.LoadFromCore(abaqusOptions);
    nastran.LoadFromCore(nastranOptions);
    sierra.LoadFromCore(sierraOptions);
    tarmek.LoadFromCore(tarmekOptions);
}

void AnalysisOptsWizard::SetModelFile(const String& modelFile, const String& workingDirectory)
{
    if (filePage)
        filePage->SetModelFile(modelFile, workingDirectory);
}

// Ignored in static mode, where the name comes from the file page.
void AnalysisOptsWizard::SetBaseName(const String& baseName)
{
    if (growthCodePage)
        growthCodePage->base_name.Set(baseName);
}

void AnalysisOptsWizard::SetCurrentStep(int step)
{
    if (growthCodePage)
        growthCodePage->current_step.Set(step);
}

// The run writes the database and the deck under the name of the file page:
// files of that name are replaced only when the user agrees, and No keeps
// the page, so that another name can be given.
long AnalysisOptsWizard::onCmdNext(FXObject* sender, FXSelector selector, void* data)
{
    // path[-1] is the last page on the path, the one being left; the count test guards against an
    // empty path. Pending edits are committed first so that the check sees the name as typed. An
    // incomplete page raises no question and goes straight to the base handler. Returning 1 tells
    // FOX that the message is handled, so the wizard does not move.
    if (filePage && path.Count() > 0 && path[-1].panel == filePage) {
        CommitPendingEdits(filePage);
        if (filePage->IsComplete() && !filePage->ConfirmReplace())
            return 1;
    }
    return Z3DWizard::onCmdNext(sender, selector, data);
}

int AnalysisOptsWizard::AnalysisCode() const
{
    return staticCodePage ? staticCodePage->code.value : growthCodePage->code.value;
}

// ToCore leaves the command alone, so it is set here afterwards. Fields without a counterpart in
// the record keep the caller's values, so pass in the core record that was loaded. Step -1 gives a
// static job no suffix, whereas "crack" at step 3 runs as "crack_STEP_003".
template <class Record, class Core>
void AnalysisOptsWizard::GetOptions(const Record& record, Core& options)
{
    record.ToCore(options);
    const int step = static_mode ? -1 : GetInt("current_step");
    const String baseName = GetString("base_name");
    // A command the engineer accepted in the command dialog wins over the built one.
    options.command = record.command.IsEmpty() ? record.BuildCommand(baseName, step) : record.command;
}

void AnalysisOptsWizard::GetAbaqusOptions(ZTools::AbaqusOutOptions& options)
{
    GetOptions(abaqus, options);
}

void AnalysisOptsWizard::GetAnsysOptions(ZTools::AnsysOutOptions& options)
{
    GetOptions(ansys, options);
}

// The surface ids of the main and crack-face contacts are not in the wizard's record and stay as
// they are in options.
void AnalysisOptsWizard::GetNastranOptions(ZTools::NastranOutOptions& options)
{
    GetOptions(nastran, options);
}

void AnalysisOptsWizard::GetSierraOptions(ZTools::SierraOutOptions& options)
{
    GetOptions(sierra, options);
}

// Tarmek's BuildCommand yields the empty text, so the command ends up empty unless one was
// accepted in the command dialog.
void AnalysisOptsWizard::GetTarmekOptions(ZTools::TarmekOutOptions& options)
{
    GetOptions(tarmek, options);
}
