/*
 * Holds the working side of a GUI session: it registers the commands by name, builds the main
 * window over them, and stands between the core's model and what the window shows. Commands run
 * through RunCommand or the stack, and the display methods rebuild or switch the one model display
 * when the model has changed. The core, the display, the two search trees and the session buffer
 * are shared state that may be absent, so many methods test for them first. The constructor
 * depends on its order, commands first and then the window that points at them, and the destructor
 * takes things down in an order of its own.
 */
#include "gui/shell/Zorva3DObject.h"

#include "gui/shell/SessionLog.h"

#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "core/CoreRecords.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "geometry/SearchTreePoly.h"
#include "geometry/SearchTreeSpline.h"
#include "topology/GeomRecon.h"
#include "gui/commands/EnableRules.h"
#include "gui/commands/EditCrackGeomCommand.h"
#include "gui/commands/FlawCommands.h"
#include "gui/commands/FrettingCommands.h"
#include "gui/commands/GrowCrackCommand.h"
#include "gui/commands/GrowMergeCommand.h"
#include "gui/commands/GrowthAnalysisCommand.h"
#include "gui/commands/ModelFileCommands.h"
#include "gui/commands/ReadCrackGrowthCommand.h"
#include "gui/commands/StaticAnalysisCommand.h"
#include "gui/commands/UserExtensionCommand.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/UiText.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/MenuTable.h"
#include "gui/shell/ShellCommands.h"
#include "gui/shell/ShellMenuCommands.h"
#include "gui/shell/WriteCallbacks.h"
#include "gui/shell/Z3DObjectGetNode.h"
#include "records/AnalysisMeta.h"
#include "records/CrackTraction.h"
#include "solvers/wrappers/ErrorMessageTable.h"
#include "base/ExceptBase.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ModelDisplay.h"
#include "gui/view/ViewMngr.h"
#include "mesher/frontend/MeshParams.h"

#include <cstring>
#include <filesystem>
#include <utility>

namespace {

// Passes false as the default, so a menu that depends on one of these switches stays hidden until
// the settings turn it on.
bool Optional(const char* key)
{
    return ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", key, false);
}

// The settings' value, or the default when it is below 200 or above the largest.
int SizeSetting(const char* key, int defaultValue, int largest)
{
    const int value = ZTools::SettingsRegistry::Instance().ReadInt("z3d_startup_size", key, defaultValue);
    // An unusable value falls back to the default and is not clamped. With a default of 900 and a
    // largest of 1900, both 150 and 2000 give 900, while 200 and 1900 themselves are kept.
    return value < 200 || value > largest ? defaultValue : value;
}

} // namespace

bool ShellCommandEnabled(const Zorva3DObject* application, const ZTools::String& name)
{
    // The order of the tests matters: the core is dereferenced for the rule only when both
    // pointers are known to be set.
    return !application || !application->core || CommandEnabled(name.CStr(), *application->core);
}

bool ShellPendingCommand::IsEnabled()
{
    return ShellCommandEnabled(application, name);
}

// Registers the commands first, then builds the window from them, then hooks up the texts that
// explain a greyed entry. The window receives plain pointers to the commands, so they must exist
// before it is filled.
Zorva3DObject::Zorva3DObject(ZCore::Z3DCore* core, FX::FXApp* app, int argc, char** argv, const char* version)
    : Zorva3DObjectBase(core), argc(argc), argv(argv), app(app)
{
    const ZTools::String versionWord(UiText("Version"));
    titleText = ZTools::String("ZORVA3D ") + versionWord + " " + version;
    versionText = ZTools::String("ZORVA3D\n") + versionWord + " " + version;

    // The views saved with a model database are the registry's from now on.
    core->viewWrapper = std::make_unique<ViewMngrWrapper>();

    for (auto& command : MakeShellMenuCommands(this))
        AddCommand(std::move(command));

    // A statement the core took in a command and did not refuse by its end
    // goes to the session log as written.
    commandStack.afterExecute = [this] {
        // The buffer is null while no session log is open, and then a finished command leaves
        // nothing to write.
        if (sessionBuffer)
            sessionBuffer->Commit();
    };
    // Undo and redo act on the stack itself, so they are given its address and not the
    // application. The stack is a member, which keeps that address valid for as long as the
    // commands live.
    AddCommand(std::make_unique<Zui::ZuiUndo>(&commandStack));
    AddCommand(std::make_unique<Zui::ZuiRedo>(&commandStack));
    AddCommand(std::make_unique<CmdWorkingDir>(this));
    AddCommand(std::make_unique<CmdPlayback>(this, argc, argv));
    AddCommand(std::make_unique<CmdQuit>(this));
    AddCommand(std::make_unique<CmdPreferences>(this));
    AddCommand(std::make_unique<CmdConvUnits>(this));
    AddCommand(std::make_unique<CmdGrowthParams>(this));
    AddCommand(std::make_unique<CmdUserExtension>(this));
    AddCommand(std::make_unique<CmdEditCrackGeomDialog>(this));
    AddCommand(std::make_unique<CmdFlawWizard>(this));
    AddCommand(std::make_unique<CmdFlawFromFile>(this));
    AddCommand(std::make_unique<CmdMultipleFlawDialog>(this));
    AddCommand(std::make_unique<CmdReadCrackGrowthWizard>(this));
    AddCommand(std::make_unique<CmdOpenFile>(this));
    AddCommand(std::make_unique<CmdImportFile>(this));
    AddCommand(std::make_unique<CmdExportFile>(this));
    AddCommand(std::make_unique<CmdSaveAsFile>(this));
    AddCommand(std::make_unique<CmdStaticAnalysis>(this));
    AddCommand(std::make_unique<CmdGrowthAnalysis>(this));
    AddCommand(std::make_unique<CmdGrowCrackWizard>(this));
    AddCommand(std::make_unique<CmdMergeCrackWizard>(this));
    AddCommand(std::make_unique<CmdFrettingModelRead>(this));
    AddCommand(std::make_unique<CmdFrettingDataRead>(this));
    AddCommand(std::make_unique<CmdFrettingNucleation>(this));
    AddCommand(std::make_unique<CmdFrettingRegionColor>(this));
    // The name table ends with a null pointer. This loop has to follow the registrations above,
    // because the look-up is what tells a name that has its own class from one that still needs a
    // placeholder.
    for (const char* const* name = Z3DCommandNames; *name; ++name)
        if (!commands.Find(ZTools::String(*name)))
            AddCommand(std::make_unique<ShellPendingCommand>(ZTools::String(*name), false, this));

    const WindowSize size = StartupSize();
    availableSolvers =
        SolverBits(ZTools::SettingsRegistry::Instance().ReadString("avail_codes", "codes", "ANSYS|ABAQUS|NASTRAN"));
    // Kept in a member because BuildLayout is handed a pointer to the records, not a list of its
    // own.
    menus = MenuList();

    // FOX makes the tool tip window a child of its root window, which owns it, so no pointer is
    // kept here.
    new FX::FXToolTip(app);
    mainWindow = new Z3DMainWindow(app, titleText.CStr(), this, this, this, size.width, size.height);
    mainWindow->commandStack = &commandStack;
    // The window gets borrowed pointers, while the commands stay owned by this object's
    // dictionary. Replacing a command after this loop would leave the window pointing at the
    // destroyed one.
    for (auto entry : commands)
        mainWindow->commands.Set(entry.key, entry.value.get());
    mainWindow->BuildLayout(menus.begin(), versionText.CStr());
    closeTarget = std::make_unique<Z3DMainCloseTarget>(this);
    // A FOX target is not owned by the window that sends to it, so closeTarget holds the object
    // for as long as the window may send.
    mainWindow->setTarget(closeTarget.get());

    if (ZTools::SettingsRegistry::Instance().ReadBool("z3d_3d_view_func", "ortho_view", false) &&
        mainWindow->viewPanel) {
        // The state is read, changed and set back as a whole, which keeps its other fields. Both
        // the current and the home camera are switched, so the two agree on the projection.
        Z3DView::ViewState state = mainWindow->viewPanel->GetViewState();
        state.current.perspective = false;
        state.home.perspective = false;
        mainWindow->viewPanel->SetViewState(state);
    }

    // A greyed menu entry says on the status line and in its tip what it waits for.
    commandStack.disabledReason = [this](const Zui::ZuiCommand& command) {
        // Written with this-> because the bare name would mean the constructor's parameter, which
        // the lambda does not capture. The member is read at each call, so a core that has been
        // let go gives an empty text.
        return this->core ? CommandNeeds(command.name.CStr(), *this->core) : ZTools::String();
    };
    // Runs after disabledReason is set, so the first refresh can already use it for the entries
    // that start out greyed.
    for (auto entry : commands)
        commandStack.UpdateEnabled(entry.value.get());
}

Zorva3DObject::~Zorva3DObject()
{
    // The owner deletes the main window first (the toolkit owns it), so it
    // no longer sends to the close target.
    closeTarget.reset();
    // The core belongs to the caller and is not deleted here. With the pointer null, the methods
    // that test for a core answer as they do without one during the rest of the teardown.
    core = nullptr;
    // Execute hands the stack plain command pointers, so the stack is emptied before the
    // dictionary destroys the commands they point at.
    commandStack.commands.Clear();
    commandStack.tokens.Clear();
    commands.Clear();
    patchTree.reset();
    polygonTree.reset();
    uiFont.reset();
    modelDisplay.reset();
}

void Zorva3DObject::AddCommand(std::unique_ptr<Zui::ZuiCommand> command)
{
    // The name is copied out first because the command is moved away in the next statement.
    // Reading it inside that call could come after the move, when the pointer is already null.
    const ZTools::String name = command->name;
    commands.Set(name, std::move(command));
}

// With "doublesize" on, the default and the largest value double but the lower limit of 200 does
// not. A stored width of 2000 is therefore replaced by 900 normally, but kept when doubled, where
// the range reaches 3800 and the default is 1800.
Zorva3DObject::WindowSize Zorva3DObject::StartupSize()
{
    const bool doubled = ZTools::SettingsRegistry::Instance().ReadBool("SETTINGS", "doublesize", false);
    const int scale = doubled ? 2 : 1;
    return {SizeSetting("width", 900 * scale, 1900 * scale), SizeSetting("height", 675 * scale, 1050 * scale)};
}

// Splits the text at each bar and sets the bit of each word that matches exactly. Case and blanks
// count, an unknown word is ignored, and a repeated word changes nothing because the bits are
// or-ed together.
std::uint32_t Zorva3DObject::SolverBits(const ZTools::String& codes)
{
    static const struct {
        const char* word;
        std::uint32_t bit;
    } words[] = {{"ANSYS", ANSYS}, {"ABAQUS", ABAQUS}, {"NASTRAN", NASTRAN}, {"SIERRA", SIERRA}, {"TARMEK", TARMEK}};
    std::uint32_t bits = 0;
    const std::string text(codes.CStr());
    std::size_t start = 0;
    // For "ANSYS|NASTRAN", 13 characters long, the first bar is at 5 and gives ANSYS, then start
    // is 6, no bar is found, end becomes 13 and the field is NASTRAN. Start is then 14 and the
    // loop ends. An empty text takes one pass with an empty field and gives 0.
    while (start <= text.size()) {
        std::size_t end = text.find('|', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string field = text.substr(start, end - start);
        for (const auto& entry : words)
            if (field == entry.word)
                bits |= entry.bit;
        start = end + 1;
    }
    return bits;
}

ZTools::List<Zui::ZuiMenu> Zorva3DObject::MenuList()
{
    const bool singleCrystal = Optional("single_crystal");
    const bool fretting = Optional("fretting");
    const bool electrical = Optional("electrical");
    ZTools::List<Zui::ZuiMenu> list;
    // The table ends at the record with a null name. The three optional menus are recognised by
    // name, so renaming one in the table without changing the tests here would make it appear
    // whatever the settings say.
    for (const Zui::ZuiMenu* menu = Z3DMenuTable; menu->name; ++menu) {
        if ((!singleCrystal && std::strcmp(menu->name, "SingleCrystal") == 0) ||
            (!fretting && std::strcmp(menu->name, "Fretting") == 0) ||
            (!electrical && std::strcmp(menu->name, "Electrical") == 0))
            continue;
        list.Append(*menu);
    }
    // The loop stops before the table's end record, so the list needs one of its own: the
    // constructor passes only a pointer to the first menu and no count.
    list.Append(Zui::ZuiMenu{nullptr, nullptr});
    return list;
}

// The mesh and solid groups exclude each other, and the display mode goes with them: 1 with the
// mesh, 2 without. A caller that changes more before drawing passes redraw as false. Before a
// display exists the call does nothing.
void Zorva3DObject::SetMeshDisplay(bool showMesh, bool redraw)
{
    if (!modelDisplay)
        return;
    modelDisplay->SetGroupVisible("mesh", showMesh);
    modelDisplay->SetGroupVisible("solid", !showMesh);
    modelDisplay->SetDisplayMode(showMesh ? 1 : 2);
    if (redraw)
        modelDisplay->Draw();
}

void Zorva3DObject::SetFrontDisplay(bool show, bool redraw)
{
    if (!modelDisplay)
        return;
    modelDisplay->SetGroupVisible("fronts", show);
    if (redraw)
        modelDisplay->Draw();
}

// The output is written only on success, so a caller's value survives a missing model or an
// unknown node id.
bool Zorva3DObject::GetNodeCoord(int nodeId, ZTools::Trivex& out)
{
    if (!core || !core->femModel)
        return false;
    const auto* node = core->femModel->nodes.Find(nodeId);
    if (!node)
        return false;
    out = node->position;
    return true;
}

bool Zorva3DObject::SetWorkingDirectory(const ZTools::String& directory)
{
    // The core decides first. When it refuses, neither the flag nor the stored directory changes,
    // so the settings keep the last directory that worked. A core must be set when this is called.
    if (!core->SetWorkingDirectory(directory))
        return false;
    workDirSet = true;
    ZTools::SettingsRegistry::Instance().WriteString("SETTINGS", "directory", directory.CStr());
    // The directory is also written to FOX's own registry, so both stores hold the same value.
    app->reg().writeStringEntry("SETTINGS", "directory", directory.CStr());
    return true;
}

void Zorva3DObject::ReplaceModelDisplay()
{
    // Without a model an empty reconstruction gives an empty display.
    ZTools::GeomRecon none;
    ZTools::GeomRecon& recon = core->geomRecon ? *core->geomRecon : none;
    // A fretting model keeps the region colouring its user chose.
    const bool byRegion = core->HasFretModelData() && core->frettingParams->colorRegions;
    // The two tree members passed along here are the ones that BoundaryTree and IntersectSurface
    // read later.
    std::unique_ptr<DisplayObject> display =
        MakeRegionModelDisplay(recon, core->growthData.get(), patchTree, polygonTree, byRegion);
    // The new display is the model's before the window takes it: the view
    // hands it the mesh and front switches through this object, so that the
    // overlays that are on are drawn on the new model. The window lets go of
    // the old display before that is destroyed.
    const std::unique_ptr<DisplayObject> old = std::exchange(modelDisplay, std::move(display));
    if (mainWindow)
        mainWindow->SetDisplay(modelDisplay.get());
    if (mainWindow && mainWindow->viewPanel)
        mainWindow->viewPanel->SetViewState(mainWindow->viewPanel->GetViewState());
}

void Zorva3DObject::RebuildDisplayResetView()
{
    ReplaceModelDisplay();
    if (mainWindow && mainWindow->currentDisplay && mainWindow->viewPanel)
        mainWindow->viewPanel->ResetView(true);
}

// Unlike RebuildDisplayResetView, this keeps the camera where the user left it, so it has to ask
// for the drawing itself.
void Zorva3DObject::RebuildDisplay()
{
    ReplaceModelDisplay();
    modelDisplay->Draw();
}

void Zorva3DObject::SetMeshShown(bool shown)
{
    Z3DViewPanelBase* panel = mainWindow ? mainWindow->viewPanel : nullptr;
    if (!panel)
        return;
    Z3DView::ViewState state = panel->GetViewState();
    // Nothing is set or redrawn when the switch already stands as asked.
    if (state.mesh == shown)
        return;
    state.mesh = shown;
    panel->SetViewState(state);
    SetMeshDisplay(shown, true);
}

void Zorva3DObject::ReloadMeshParams()
{
    // Starts from a fresh record and replaces the core's whole set, so a value changed in the core
    // since then does not linger beside the loaded ones.
    Msh3D::MeshParams preferences;
    preferences.LoadPrefs();
    core->meshParams = preferences;
}

Z3DView::DisplayManager* Zorva3DObject::ModelDisplay()
{
    return modelDisplay.get();
}

// Null when neither tree has been built, so a caller has to test the result.
ZTools::GeoSearchTree* Zorva3DObject::BoundaryTree()
{
    if (polygonTree)
        return polygonTree.get();
    return patchTree.get();
}

GetNodeCoordClass* Zorva3DObject::NodeSource()
{
    // Made at the first request and then reused. This object keeps ownership, so the returned
    // pointer must not be deleted or held beyond the application object.
    if (!nodeSource)
        nodeSource = std::make_unique<Z3DObjectGetNode>(this);
    return nodeSource.get();
}

bool Zorva3DObject::GetSurfaceNodeNormal(int nodeId, ZTools::Trivex& position, ZTools::Trivex& normal)
{
    return core && core->geomRecon && core->geomRecon->NodeNormal(nodeId, position, normal);
}

bool Zorva3DObject::IntersectSurface(const ZTools::Trivex& a, const ZTools::Trivex& b, ZTools::Trivex& hit)
{
    if (!patchTree)
        return false;
    // The call needs a place for the id of what was hit. The answer here is only whether there was
    // a hit and where, so the id is dropped.
    int hitId = -1;
    return patchTree->NearestHit(a, b, 0.0, 0.0, hit, hitId) != ZTools::GeoSearchTree::NoHit;
}

ZTools::List<ZTools::Pair<int, ZTools::Trivex>> Zorva3DObject::GetSurfaceNodes()
{
    ZTools::List<ZTools::Pair<int, ZTools::Trivex>> list;
    if (!core || !core->geomRecon)
        return list;
    const ZTools::GeomRecon& recon = *core->geomRecon;
    // A surface node without an entry among the reconstruction's nodes is left out, so the list
    // can be shorter than surface_nodes.
    for (const auto& node : recon.surface_nodes)
        if (const ZTools::Trivex* position = recon.nodes.Find(node.key))
            list.Append({node.key, *position});
    return list;
}

void Zorva3DObject::RunCommand(const char* name)
{
    std::unique_ptr<Zui::ZuiCommand>* command = commands.Find(ZTools::String(name));
    if (!command)
        return;
    commandStack.Execute(command->get());
    // All commands are refreshed, not just the one that ran, because their rules read the core's
    // state, which the command may have changed.
    for (auto entry : commands)
        commandStack.UpdateEnabled(entry.value.get());
}

void Zorva3DObject::ClosePythonRerun()
{
    if (!core || !core->recorder.HasPythonStream())
        return;
    core->recorder.FinishPythonFile();
    // The closing line is written before the stream is detached. Detaching hands over ownership,
    // and resetting the returned pointer destroys the stream, which closes the file.
    core->recorder.DetachPythonStream().reset();
}

std::unique_ptr<KsDialogWriteCallback> Zorva3DObject::MakeSifWriteCallback()
{
    return std::make_unique<CmdSIFWriteCallback>(core, this);
}

// Every error shown also goes to the warning log, as a batch run's errors do:
// the box goes away, the log stays for the user and for a support request.
void Zorva3DObject::ReportError(const ZTools::String& message)
{
    // The message goes in as an argument and not as the format, so a percent sign in a file name
    // or a core text is printed as it stands.
    ZTools::Logger::Instance().Error("%s", message.CStr());
    // An error shown while a command runs refuses the statement the core
    // took last, when the operation that wrote it has not returned (the
    // statements of operations that returned are written already).
    RefuseLastStatement(message);
    ShowErrorBox(mainWindow, ZTools::String(UiText("ZORVA3D Error")),
                 ZTools::String::FormatUnbounded(UiText("Error: \n%s"), message.CStr()));
}

void Zorva3DObject::RefuseLastStatement(const ZTools::String& reason)
{
    if (sessionBuffer)
        sessionBuffer->Refuse(reason);
}

void Zorva3DObject::ReportCoreError(const ZTools::ExceptBase& error)
{
    ReportError(ZCore::ErrorMessageTable::Instance().Describe(error.code, error.detail));
}

bool Zorva3DObject::AnalysisFileError(const ZTools::String& name)
{
    // The constant false lets a caller show the box and fail in one return statement, as
    // CheckCrackTractionFiles does with the traction warning.
    ShowInfoBox(mainWindow, ZTools::String(UiText("Analysis File Error")),
                ZTools::String::FormatUnbounded(UiText("Cannot open an analysis file (%s)"), name.CStr()));
    return false;
}

bool Zorva3DObject::CheckCrackTractionFiles()
{
    if (!core || !core->crackTractions)
        return true;
    // An empty path counts as missing. The error code overload of exists does not throw for a path
    // that cannot be queried, and such a path counts as missing too.
    const auto present = [](const ZTools::String& path) {
        std::error_code error;
        return !path.IsEmpty() && std::filesystem::exists(path.CStr(), error);
    };
    for (const auto& traction : core->crackTractions->tractions) {
        // Tractions of other kinds give null here and are passed over, since they name no external
        // files.
        const auto* external = dynamic_cast<const ZTools::ExternalCrackTraction*>(traction.get());
        if (external && (!present(external->meshFile) || !present(external->stressFile)))
            return ShowExternalTractionWarning(*external);
    }
    return true;
}

bool Zorva3DObject::ShowExternalTractionWarning(const ZTools::ExternalCrackTraction& traction)
{
    ShowInfoBox(mainWindow, ZTools::String(UiText("Analysis Warning")),
                ZTools::String::FormatUnbounded(UiText("Searching for crack traction file (%s)"),
                                                traction.meshFile.CStr()));
    return false;
}

ZTools::String Zorva3DObject::WindowTitle()
{
    // Without a core the model name is empty and the method returns below, before it reaches the
    // use of the core for the results name. A model bar gives "ZORVA3D: bar", and with a result
    // file out.rst it gives "ZORVA3D: bar.zdb/out.rst".
    const ZTools::String model = core ? core->modelFileName.PathBaseName() : ZTools::String();
    if (model.IsEmpty())
        return titleText;
    const ZTools::String results =
        core->analysisMeta ? core->analysisMeta->resultFile.PathFileName() : ZTools::String();
    if (results.IsEmpty())
        return ZTools::String::FormatUnbounded("ZORVA3D: %s", model.CStr());
    return ZTools::String::FormatUnbounded("ZORVA3D: %s.zdb/%s", model.CStr(), results.CStr());
}

void Zorva3DObject::UpdateTitle()
{
    if (mainWindow)
        mainWindow->setTitle(WindowTitle().CStr());
}

namespace {

// In a pattern the first extension stands without its "*." while the following ones carry it, as
// in "cdb,*.db". A new row has to keep that form.
struct ModelFileType {
    std::uint32_t solver;   // 0: always offered
    const char* pattern;
    const char* name;
};

const ModelFileType kModelFileTypes[] = {
    {0, "zdb", "ZORVA3D Database"},
    {Zorva3DObjectBase::ANSYS, "cdb,*.db", "ANSYS"},
    {Zorva3DObjectBase::ABAQUS, "inp", "ABAQUS"},
    {Zorva3DObjectBase::NASTRAN, "bdf,*.dat,*.nas", "NASTRAN"},
    {Zorva3DObjectBase::SIERRA, "fi", "SIERRA"},
    {Zorva3DObjectBase::TARMEK, "h5", "Tarmek"},
};

/// The patterns (or the type names) of the model files of the available solvers.
ZTools::List<ZTools::String> ModelFileColumn(std::uint32_t solvers, const char* ModelFileType::*column)
{
    ZTools::List<ZTools::String> list;
    // The pointer to member picks the column, so patterns and names pass the same filter and entry
    // i of one list belongs to entry i of the other. With ANSYS and NASTRAN available both lists
    // have three entries, the database row first.
    for (const ModelFileType& type : kModelFileTypes)
        if (type.solver == 0 || (solvers & type.solver) != 0)
            list.Append(ZTools::String(type.*column));
    return list;
}

} // namespace

ZTools::List<ZTools::String> Zorva3DObject::ModelFilePatterns()
{
    return ModelFileColumn(availableSolvers, &ModelFileType::pattern);
}

ZTools::List<ZTools::String> Zorva3DObject::ModelFileTypeNames()
{
    return ModelFileColumn(availableSolvers, &ModelFileType::name);
}
