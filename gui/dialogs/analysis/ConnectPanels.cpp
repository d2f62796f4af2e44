/*
 * Builds the wizard pages on which the user connects a cracked local model to a global one by
 * merging nodes, constraints or contact. ConnectPanel holds the layout and rules that ABAQUS,
 * ANSYS and NASTRAN share, and its subclasses supply the dialogs and solver rules it calls back
 * into. Its constructor lists the local names, OnEnter scans the global deck and rebuilds the
 * global list, and Missing decides whether the page can finish. Choices go straight into the
 * wizard's option record, in which name and tick lists run in parallel. The Tarmek page stands
 * apart with a simpler version of the same flow.
 */
#include "gui/dialogs/analysis/ConnectPanels.h"

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/AnalCommandDialog.h"
#include "gui/dialogs/analysis/ConstraintPanels.h"
#include "gui/dialogs/analysis/ContactPanels.h"
#include "gui/dialogs/analysis/ExtraConnectPanels.h"
#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"

using namespace FX;
using namespace AnalysisLayout;
using ZTools::List;
using ZTools::String;

namespace {

// Both names are written in upper case because IsNamed raises only the other side of the
// comparison.
const char* const kCutSurface = "AUTO_CUT_SURF";
const char* const kConnectSurface = "GLOBAL_CONNECT_SURF";

// Ignores the case of `name` only, so `fixed` has to be upper case: "auto_cut_surf" matches
// kCutSurface, but a lower-case constant would match nothing.
bool IsNamed(const String& name, const char* fixed)
{
    return name.Upper() == String(fixed);
}


int CountTicked(const List<bool>& ticks)
{
    int count = 0;
    for (bool tick : ticks)
        count += tick ? 1 : 0;
    return count;
}

// The first position of the name (exact compare), -1 when it is not there.
int PositionOf(const List<String>& names, const String& name)
{
    for (int k = 0; k < names.Count(); ++k) {
        if (names[k] == name)
            return k;
    }
    return -1;
}

// Entry i of the five parallel lists goes together.
template <class Record>
void RemoveExtraAt(Record& record, int index)
{
    // The page's descriptions list runs parallel to these five as well and is shortened by the
    // caller. The index must be in range; onCmdDeleteConnection checks it first.
    record.extra_types.RemoveAt(index);
    record.extra_masters.RemoveAt(index);
    record.extra_slaves.RemoveAt(index);
    record.extra_contacts.RemoveAt(index);
    record.extra_constraints.RemoveAt(index);
}

// The "Add Connection" button: the wizard starts from the record and
// appends only after Finish.
template <class Wizard, class Record, class... Model>
bool RunExtraWizard(FXWindow* owner, const char* title, Record& record, List<String>& descriptions,
                    Model*... model)
{
    // The model pack is empty for ANSYS, whose wizard takes no model, and holds one pointer for
    // ABAQUS and NASTRAN. create() has to come before execute(), because FOX needs the window
    // realized before it can be shown modally.
    Wizard wizard(owner, UiLabel(title), model...);
    wizard.create();
    wizard.LoadFromOptions(record);
    if (!wizard.execute(PLACEMENT_CURSOR))
        return false;
    wizard.AppendConnection(record, descriptions);
    return true;
}

} // namespace

// ---------------------------------------------------------------- shared page

FXDEFMAP(ConnectPanel) ConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ConnectPanel::ID_CONSTRAINT, ConnectPanel::onCmdConstraint),
    FXMAPFUNC(SEL_COMMAND, ConnectPanel::ID_CONTACT, ConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, ConnectPanel::ID_ADD_CONNECTION, ConnectPanel::onCmdAddConnection),
    FXMAPFUNC(SEL_COMMAND, ConnectPanel::ID_DELETE_CONNECTION, ConnectPanel::onCmdDeleteConnection),
    FXMAPFUNC(SEL_COMMAND, ConnectPanel::ID_COMMAND, ConnectPanel::onCmdCommand),
};
// The solver pages register no map entries of their own, so their buttons are served by this map.
// The handlers then reach the right solver through the overridden EditConstraint, EditContact,
// AddConnection, RemoveExtra and EditCommand.
FXIMPLEMENT_ABSTRACT(ConnectPanel, Z3DWizardPanel, ConnectPanelMap, ARRAYNUMBER(ConnectPanelMap))

ConnectPanel::ConnectPanel(FXComposite* parent, Z3DWizard* wizard, SolverOptsFields* fields,
                           ConnectionOptsFields* connection, ZTools::FemModel* model, bool staticMode, int solver,
                           const Texts& texts)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      wizard(wizard),
      fields(fields),
      connection(connection),
      model(model),
      static_mode(staticMode),
      solver(solver)
{
    // The local names: the model's own node sets and surfaces, no ticks yet.
    List<String> local;
    // Without a model the local list stays empty, and Missing then keeps asking for a local tick.
    if (model)
        model->UserSetNames(local);
    // Sorting comes before the ticks are appended, because tick k belongs to name k from here on.
    AnalysisNames::SortFewNames(local);
    connection->local_names = local;
    connection->local_checks.Clear();
    for (int k = 0; k < local.Count(); ++k)
        connection->local_checks.Append(false);
    // The global side stays empty until OnEnter fills it from the scanned deck and the saved
    // names.
    connection->global_names.Clear();
    connection->global_checks.Clear();
    // These are the interactions the contact dialog can offer. OnEnter later adds those found in
    // the global deck, without duplicates.
    if (solver == Zorva3DObjectBase::ABAQUS && model && model->attrs.Has("surface interactions")) {
        try {
            surf_interactions = model->attrs.GetStringList("surface interactions");
        } catch (const ZTools::LookupError&) {
            // An attribute of another kind names no interaction.
        }
    }

    auto* outer = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXGroupBox* group = new FXGroupBox(outer, UiLabel(texts.title),
                                       FXuint(GROUPBOX_TITLE_LEFT) | FRAME_THICK | FRAME_RAISED | LAYOUT_FILL_X |
                                           LAYOUT_FILL_Y,
                                       0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* stack = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXHorizontalFrame* row = Row(stack, LAYOUT_FILL_X);
    // The three radios share one value: 0 merges, 1 constrains and 2 sets up contact. The enable
    // groups below, Missing and the solver rules all test these numbers, so they have to change
    // together.
    Radio(&connection->connection_type, 0, row, UiLabel("Merge nodes"));
    Radio(&connection->connection_type, 1, row, UiLabel(texts.constraintRadio));
    Radio(&connection->connection_type, 2, row, UiLabel("Contact conditions"));
    constraintButton = Button(row, UiLabel(texts.constraintButton), this, ID_CONSTRAINT);
    AddEnableGroup(&connection->connection_type, 1)->AddWidget(constraintButton);
    contactButton = Button(row, UiLabel(texts.contactButton), this, ID_CONTACT);
    AddEnableGroup(&connection->connection_type, 2)->AddWidget(contactButton);
    // Master and slave have a meaning only for a tie or for contact, so the box is live for types
    // 1 and 2 and greyed for merging.
    if (solver == Zorva3DObjectBase::ABAQUS)
        AddEnableGroup(&connection->connection_type, 1, 2)
            ->AddWidget(Check(&connection->global_is_master, row, UiLabel("Global = Master")));
    if (solver == Zorva3DObjectBase::ANSYS)
        AnsysRows(stack);
    localList = TickList(FillGroup(stack, texts.localTitle), &connection->local_checks, connection->local_names);
    FXGroupBox* globalGroup = FillGroup(stack, texts.globalTitle);
    auto* globalStack = new FXVerticalFrame(globalGroup, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Beside "Show all labels": what Finish still waits for, so that a page
    // that cannot finish says why (in the row that is there anyway, so the
    // page keeps its height).
    auto* globalRow = new FXHorizontalFrame(globalStack, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0);
    // NASTRAN gets no such box because OnEnter lists every name of its deck anyway.
    if (solver != Zorva3DObjectBase::NASTRAN)
        Check(&show_all, globalRow, UiLabel("Show all labels"));
    missingLabel = new FXLabel(globalRow, "", nullptr, FXuint(JUSTIFY_LEFT) | LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    globalList = TickList(globalStack, &connection->global_checks, connection->global_names);

    FXVerticalFrame* extras = TitledStack(outer, UiLabel("Additional local/global connections:"));
    extraList = new Z3DIntListObs(&selected_extra, extras, nullptr, 0, FXuint(LIST_BROWSESELECT) | LAYOUT_FILL_X);
    extraList->setNumVisible(3);
    row = Row(extras);
    addButton = Button(row, UiLabel("Add Connection"), this, ID_ADD_CONNECTION);
    deleteButton = Button(row, UiLabel("Delete Connection"), this, ID_DELETE_CONNECTION);

    row = Row(TitledStack(outer, UiLabel(texts.commandTitle)));
    commandButton = Button(row, UiLabel(" View/Edit Command "), this, ID_COMMAND);
    // Writing the files without running the solver is offered only in static-analysis mode.
    if (static_mode) {
        Label(row, "          ");
        Check(&fields->file_only, row, UiLabel("Write files but DO NOT run analysis"));
    }

    // The class observes an int and a bool value, so the casts pick the matching observer base.
    selected_extra.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    FillExtraList();
    // The value is set before the observer is attached, so this call cannot start OnEnter from the
    // constructor. OnEnter calls hooks such as ElementRule, and the solver subclass that overrides
    // them is not yet constructed at this point.
    show_all.Set(false);
    show_all.AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);
}

// Undoes the two AddObserver calls of the constructor with the same base pointers. For a solver
// page DropWidgets has already run once in the subclass destructor, so it is called a second time
// here.
ConnectPanel::~ConnectPanel()
{
    DropWidgets(this);
    selected_extra.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    show_all.RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
}

void ConnectPanel::AnsysRows(FXComposite* stack)
{
    // The cast holds because the constructor calls this method only for the ANSYS solver code, for
    // which AnsysConnectPanel passes its AnsysOptsData record as `fields`.
    auto* ansys = static_cast<AnsysOptsData*>(fields);
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Merge tolerance: "));
    auto* tolerance = new Z3DFloatFieldObs(&ansys->merge_tol, row, 16, nullptr, 0,
                                           kField | JUSTIFY_LEFT | TEXTFIELD_REAL, 0, 0, 0, 0, kPad, kPad, kPad, kPad);
    // The tolerance applies to merging nodes, so the field is live only for connection type 0.
    AddEnableGroup(&ansys->connection_type, 0)->AddWidget(tolerance);
    Label(row, UiLabel("Local connection midsides:"));
    // 0 retains the midside nodes and 1 removes them; ElementRule presets 1 when the global
    // elements are not known to be of higher order.
    Radio(&ansys->connection_modify, 0, row, UiLabel("retain"));
    Radio(&ansys->connection_modify, 1, row, UiLabel("remove"));
}

// Tells whether the global file can be scanned for this solver; codes other than ABAQUS and ANSYS
// get the NASTRAN extensions. With ABAQUS, "plate.inp" is scanned, while "plate.cdb" is skipped by
// OnEnter without a message and does not count as read.
bool ConnectPanel::KnownExtension(const String& path) const
{
    if (solver == Zorva3DObjectBase::ABAQUS)
        return AnalysisNames::HasExtension(path, {"inp"});
    if (solver == Zorva3DObjectBase::ANSYS)
        return AnalysisNames::HasExtension(path, {"cdb"});
    return AnalysisNames::HasExtension(path, {"bdf", "nas", "dat"});
}

// Returns false after showing the user why, either because the file does not open or because its
// content cannot be parsed. OnEnter then stops and leaves the global list on screen as it was.
bool ConnectPanel::ScanDeck(AnalysisNames::GlobalDeckScan& scan)
{
    const String& path = fields->global_model.value;
    if (!AnalysisNames::FileOpens(path)) {
        ShowFileError(this, String(UiText("Global file missing or not found.")));
        return false;
    }
    // Set as soon as the file opens, before parsing, so it records that the file was found and not
    // that names were obtained. After a parse error Missing goes on to its later checks, such as
    // the one for an empty global list.
    global_file_read = true;
    try {
        AnalysisNames::ScanGlobalDeck(solver, path, scan);
    } catch (const std::exception& error) {
        // A malformed deck offers no names to trust; say what was wrong in it.
        ShowFileError(this, String(error.what()));
        return false;
    }
    return true;
}

// Rebuilds the page from the record, the model and the global deck each time it is entered, and
// again when "Show all labels" is toggled. The order matters: the local ticks tell whether a cut
// surface exists, the model's retain rule and the deck then preset the connection type, and the
// saved ticks go on last, once the final global list stands.
void ConnectPanel::OnEnter()
{
    // Local ticks survive; the cut surface is always part of the connection.
    List<String> ticked;
    // Ticks are remembered by name before SetItems reloads the list and put back afterwards. The
    // double bound covers a tick list shorter than the name list.
    for (int k = 0; k < connection->local_names.Count() && k < connection->local_checks.Count(); ++k) {
        if (connection->local_checks[k])
            ticked.Append(connection->local_names[k]);
    }
    localList->SetItems(&connection->local_checks, connection->local_names);
    bool cutSurface = false;
    for (int k = 0; k < connection->local_names.Count(); ++k) {
        const String& name = connection->local_names[k];
        const bool isCut = IsNamed(name, kCutSurface);
        cutSurface = cutSurface || isCut;
        if (isCut || PositionOf(ticked, name) >= 0)
            localList->SetChecked(k, true);
    }

    // A cut surface that is not to be kept cannot be merged: it is constrained.
    bool retainFired = false;
    // Looks for the set with an exact, case-sensitive compare and stops at the first match. Only
    // the string "no" in its attribute fires the rule; a missing attribute, another value or
    // another attribute kind leaves retainFired false.
    if (model) {
        for (auto entry : model->nodeSets) {
            const auto& set = entry.value;
            if (set.name != String(kCutSurface))
                continue;
            if (set.attrs && set.attrs->Has("retain_auto_cut_surf")) {
                try {
                    retainFired = set.attrs->GetString("retain_auto_cut_surf") == String("no");
                } catch (const ZTools::LookupError&) {
                    // An attribute of another kind keeps the surface.
                }
            }
            break;
        }
    }
    if (retainFired) {
        // Type 1 is preset here, and the solver gets a chance to fill in its constraint settings
        // to match. The flag also keeps the merge preset further down from overriding this choice.
        connection->connection_type.Set(1);
        RetainRuleFired();
    }

    candidates.Clear();
    // When no global model is to be connected nothing is scanned, and only the saved names can
    // become candidates.
    if (fields->connect_global.value) {
        AnalysisNames::GlobalDeckScan scan;
        bool scanned = false;
        if (KnownExtension(fields->global_model.value)) {
            // Returning here skips the update of the global list and of the extra connections, so
            // the page keeps what it showed before.
            if (!ScanDeck(scan))
                return;
            scanned = true;
            for (const String& name : scan.interactions)
                surf_interactions.AppendUnique(name);
        }
        // NASTRAN takes each name as it comes. The connect-surface filter, the merge preset and
        // ElementRule below are not applied to it.
        if (solver == Zorva3DObjectBase::NASTRAN) {
            for (const String& name : scan.names)
                candidates.Append(name);
        } else {
            bool connectSurface = false;
            // The deck's connect surface is searched for only while the list is filtered, so
            // connectSurface stays false when all labels are shown.
            if (scanned && !show_all.value) {
                for (const String& name : scan.names)
                    connectSurface = connectSurface || IsNamed(name, kConnectSurface);
                if (!connectSurface) {
                    // Without the deck's connect surface every name is a candidate.
                    reentry = true;
                    // Setting the value notifies OnChange(bool), which would run OnEnter again
                    // inside this call; the reentry flag suppresses that. This pass simply goes on
                    // with the unfiltered list.
                    show_all.Set(true);
                    reentry = false;
                }
            }
            // For a deck with TOP, BOTTOM and GLOBAL_CONNECT_SURF and the box unticked, only
            // GLOBAL_CONNECT_SURF is listed. With TOP and BOTTOM alone, the step above has
            // switched show_all on and both are listed.
            for (const String& name : scan.names) {
                if (show_all.value || scan.names.Count() == 1 || IsNamed(name, kConnectSurface))
                    candidates.AppendUnique(name);
            }
            // When both conventional surfaces exist they are presumed to match node for node, so
            // merging is preset, unless the retain rule has already asked for constraints.
            if (cutSurface && connectSurface && !retainFired)
                connection->connection_type.Set(0);
            // Has to follow the merge preset, because for ABAQUS a deck of linear elements changes
            // the type back to 1.
            ElementRule(scan, scanned);
            // Keeps the deck's full list, including names the filter has hidden from the page.
            GlobalFileNames() = scan.names;
        }
    }

    // Names saved with the options pass the same filter, but a ticked one is always listed, so
    // that an earlier choice is not hidden. The bound on saved_global_checks treats a name without
    // a saved tick as unticked.
    for (int j = 0; j < connection->saved_global_names.Count(); ++j) {
        const String& name = connection->saved_global_names[j];
        const bool tick = j < connection->saved_global_checks.Count() && connection->saved_global_checks[j];
        if (solver == Zorva3DObjectBase::NASTRAN || show_all.value || connection->saved_global_names.Count() == 1 ||
            IsNamed(name, kConnectSurface) || tick)
            candidates.AppendUnique(name);
    }
    AnalysisNames::SortFewNames(candidates);
    connection->global_names = candidates;
    globalList->SetItems(&connection->global_checks, connection->global_names);
    // The deck's connect surface is ticked by default only when the local model has a cut surface
    // to pair it with.
    if (cutSurface) {
        for (int k = 0; k < connection->global_names.Count(); ++k) {
            if (IsNamed(connection->global_names[k], kConnectSurface)) {
                globalList->SetChecked(k, true);
                break;
            }
        }
    }
    // Saved ticks are matched by name, not by position, since sorting and filtering may have moved
    // the names. With saved names B and A and ticks true and false, B is ticked wherever it now
    // stands. These ticks add to the default above and do not clear it.
    for (int j = 0; j < connection->saved_global_names.Count(); ++j) {
        if (j >= connection->saved_global_checks.Count() || !connection->saved_global_checks[j])
            continue;
        const int k = PositionOf(connection->global_names, connection->saved_global_names[j]);
        if (k >= 0)
            globalList->SetChecked(k, true);
    }

    const List<int>& types = ExtraTypes();
    if (types.Count() > 0) {
        // Numbered from 0 and master side first.
        descriptions.Clear();
        // The code for contact differs by solver: only 2 for NASTRAN, 1 or 2 for the others. Kind
        // 3 is a constraint, and other kinds get no prefix. Entry 0 of kind 2 with master TOP and
        // slave BOT reads "contact_0_TOP_BOT"; entry 1 of kind 0 with empty name lists reads just
        // "1".
        for (int k = 0; k < types.Count(); ++k) {
            const int kind = types[k];
            const bool contact =
                solver == Zorva3DObjectBase::NASTRAN ? kind == 2 : (kind == 1 || kind == 2);
            String text = contact ? String("contact_") : kind == 3 ? String("constraint_") : String();
            text += String::FormatUnbounded("%d", k);
            const List<String>& masters = ExtraMasters()[k];
            const List<String>& slaves = ExtraSlaves()[k];
            if (masters.Count() > 0 && slaves.Count() > 0)
                text += String::FormatUnbounded("_%s_%s", masters[0].CStr(), slaves[0].CStr());
            descriptions.Append(text);
        }
        FillExtraList();
        // Comes after FillExtraList, which clears the selection and can thereby disable the button
        // through OnChange. A click with no row selected does nothing, because the delete handler
        // checks the index.
        deleteButton->enable();
    }
}

// Returns the first thing that keeps the page from finishing, or an empty string when nothing
// does. The checks run from the file to the names, the type, the ticks and the solver settings, so
// the user is led through them in that order.
String ConnectPanel::Missing() const
{
    if (!global_file_read)
        return String(UiText("The global model file has not been read."));
    if (connection->global_names.Count() == 0)
        return String(UiText("The global model has no node sets or surfaces to connect the local model to."));
    const int type = connection->connection_type.value;
    if (type < 0 || type > 2)
        return String(UiText("Choose how the local and global models are connected."));
    const int local = CountTicked(connection->local_checks);
    // Exactly one local name is required for every connection type, merging included.
    if (local != 1)
        return String(UiText(local == 0 ? "Tick the local surface or node set of the connection."
                                        : "Tick only one local surface or node set."));
    const int global = CountTicked(connection->global_checks);
    if (global == 0)
        return String(UiText("Tick the global surface or node set of the connection."));
    // Merging may take several global names, while constraints and contact pair one local with one
    // global name. Three global ticks pass with type 0 but are refused with type 1 or 2.
    if (type != 0 && global != 1)
        return String(UiText("Tick only one global surface or node set: constraints and contact connect two."));
    // The solver is asked only for types 1 and 2, so SolverComplete need not consider merging.
    if (type != 0 && !SolverComplete())
        return String(UiText("The constraint or contact settings are not complete."));
    return String();
}

// Besides answering, this refreshes the hint beside "Show all labels", so the text follows the
// user's choices whenever the wizard asks. The label is touched only when the text has changed.
bool ConnectPanel::IsComplete()
{
    const String missing = Missing();
    if (missingLabel && !(String(missingLabel->getText().text()) == missing))
        missingLabel->setText(missing.CStr());
    return missing.IsEmpty();
}

void ConnectPanel::OnChange(int value, int)
{
    if (value >= 0 && descriptions.Count() > 0)
        deleteButton->enable();
    else
        deleteButton->disable();
}

// Follows show_all: a click by the user rebuilds the lists with the new filter, while a change
// made by OnEnter itself is ignored.
void ConnectPanel::OnChange(bool, int)
{
    if (!reentry)
        OnEnter();
}

void ConnectPanel::FillExtraList()
{
    extraList->clearItems();
    if (descriptions.Count() == 0)
        extraList->appendItem(UiLabel("<none defined>"));
    for (const String& text : descriptions)
        extraList->appendItem(FXString(text.CStr()));
    // The rows have been rebuilt, so an old index could point at a different connection; nothing
    // is selected until the user picks again.
    selected_extra.Set(-1);
}

long ConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    EditConstraint();
    return 1;
}

long ConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    EditContact();
    return 1;
}

long ConnectPanel::onCmdAddConnection(FXObject*, FXSelector, void*)
{
    AddConnection();
    return 1;
}

long ConnectPanel::onCmdDeleteConnection(FXObject*, FXSelector, void*)
{
    const int index = selected_extra.value;
    // The record's lists and the descriptions must lose the same index, or a later deletion would
    // hit the wrong connection. The remaining texts keep their numbers until OnEnter rebuilds
    // them: after deleting entry 0, the first row still reads as number 1.
    if (index >= 0 && index < descriptions.Count()) {
        RemoveExtra(index);
        descriptions.RemoveAt(index);
        FillExtraList();
    }
    return 1;
}

long ConnectPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    EditCommand();
    return 1;
}

// ---------------------------------------------------------------- ABAQUS

FXIMPLEMENT(AbaqusConnectPanel, ConnectPanel, nullptr, 0)

AbaqusConnectPanel::AbaqusConnectPanel(FXComposite* parent, Z3DWizard* wizard, AbaqusOptsData* record,
                                       ZTools::FemModel* model, bool staticMode)
    : ConnectPanel(parent, wizard, record, record, model, staticMode, Zorva3DObjectBase::ABAQUS,
                   {"ABAQUS local/global model connection:", "Tie constraint", "Constraint", "Contact",
                    "Local node set/surface(s) to merge/constrain:", "Global node set/surface(s) to merge/constrain:",
                    "ABAQUS command:"}),
      record(record)
{
}

AbaqusConnectPanel::~AbaqusConnectPanel()
{
    DropWidgets(this);
}

void AbaqusConnectPanel::RemoveExtra(int index)
{
    RemoveExtraAt(*record, index);
}

// The wizard appends to both the record and the descriptions, so only the visible list has to be
// refilled. After a cancel nothing has changed and the refill is skipped.
void AbaqusConnectPanel::AddConnection()
{
    if (RunExtraWizard<AbaqusExtraConnectWizard>(this, "ABAQUS Extra Local/Global Connection", *record, descriptions,
                                                 model))
        FillExtraList();
}

void AbaqusConnectPanel::EditConstraint()
{
    // The same constraint record is passed twice, as the values to start from and as the place for
    // the result. The ANSYS contact dialog is the case where the two differ.
    RunPanelDialog<AbaqusConstraintPanel>(this, "ABAQUS Constraint Options", record->locglob_constraint,
                                          record->locglob_constraint);
}

void AbaqusConnectPanel::EditContact()
{
    // The interaction names come from the model's attribute and from the global deck, so the page
    // should have been entered before the list is complete.
    RunPanelDialog<AbaqusContactPanel>(this, "ABAQUS Contact Parameters", record->locglob_contact,
                                       record->locglob_contact, surf_interactions, false);
}

void AbaqusConnectPanel::EditCommand()
{
    EditAnalysisCommand(this, String(UiText("ABAQUS Command Line")), *record, *wizard);
}

// Contact needs a named surface interaction. A tie constraint has no required setting, so type 1
// passes as it is.
bool AbaqusConnectPanel::SolverComplete() const
{
    return record->connection_type.value != 2 || !record->locglob_contact.surf_interact.value.IsEmpty();
}

// Runs after OnEnter's merge preset and overrides it: an element order of 1 ends with type 1, a
// tie, even when both conventional surfaces were found.
void AbaqusConnectPanel::ElementRule(const AnalysisNames::GlobalDeckScan& scan, bool)
{
    // Linear global elements cannot share the local model's midside nodes.
    if (scan.elementOrder == 1)
        record->connection_type.Set(1);
}

// ---------------------------------------------------------------- ANSYS

FXIMPLEMENT(AnsysConnectPanel, ConnectPanel, nullptr, 0)

AnsysConnectPanel::AnsysConnectPanel(FXComposite* parent, Z3DWizard* wizard, AnsysOptsData* record,
                                     ZTools::FemModel* model, bool staticMode)
    : ConnectPanel(parent, wizard, record, record, model, staticMode, Zorva3DObjectBase::ANSYS,
                   {"ANSYS local/global model connection:", "Constraint equations", " Constraint ", " Contact ",
                    "Local component(s) to merge/constrain:", "Global component(s) to merge/constrain:",
                    "ANSYS command:"}),
      record(record)
{
}

AnsysConnectPanel::~AnsysConnectPanel()
{
    DropWidgets(this);
}

void AnsysConnectPanel::RemoveExtra(int index)
{
    RemoveExtraAt(*record, index);
}

void AnsysConnectPanel::AddConnection()
{
    if (RunExtraWizard<AnsysExtraConnectWizard>(this, "ANSYS Extra Local/Global Connection", *record, descriptions))
        FillExtraList();
}

void AnsysConnectPanel::EditConstraint()
{
    RunPanelDialog<AnsysConstraintPanel>(this, "ANSYS Constraint Options", record->locglob_constraint,
                                         record->locglob_constraint);
}

void AnsysConnectPanel::EditContact()
{
    // The main connection's contact always uses the ids 711 and 712.
    AnsysContact copy = record->locglob_contact;
    // The fixed ids are put on a copy, so opening the dialog does not by itself change the record,
    // which is passed separately as the place for the result.
    copy.mat_id.Set(711);
    copy.real_id.Set(711);
    copy.et170_id.Set(711);
    copy.et174_id.Set(712);
    RunPanelDialog<AnsysContactPanel>(this, "ANSYS Contact Parameters", copy, record->locglob_contact,
                                      String("local_global"));
}

void AnsysConnectPanel::EditCommand()
{
    EditAnalysisCommand(this, String(UiText("ANSYS Command Line")), *record, *wizard);
}

// Constraint equations need at least one of the three directions, since without any they would tie
// nothing. Contact has no required setting here.
bool AnsysConnectPanel::SolverComplete() const
{
    const AnsysConstraint& constraint = record->locglob_constraint;
    return record->connection_type.value != 1 || constraint.dofx.value || constraint.dofy.value ||
           constraint.dofz.value;
}

// Constrains all three directions, so that the type 1 just preset by OnEnter also satisfies
// SolverComplete without a visit to the constraint dialog.
void AnsysConnectPanel::RetainRuleFired()
{
    record->locglob_constraint.dofx.Set(true);
    record->locglob_constraint.dofy.Set(true);
    record->locglob_constraint.dofz.Set(true);
}

// Only a deck that was scanned and holds higher-order elements leaves the midside choice alone. An
// unscanned file is treated like a linear one. The preset is repeated on each entry, so a choice
// of "retain" made in between is replaced.
void AnsysConnectPanel::ElementRule(const AnalysisNames::GlobalDeckScan& scan, bool scanned)
{
    if (scanned && scan.higherOrder)
        return;
    ZTools::Logger::Instance().Warning("%s", UiText("global elements linear; remove local midsides"));
    record->connection_modify.Set(1);
}

// ---------------------------------------------------------------- NASTRAN

FXIMPLEMENT(NastranConnectPanel, ConnectPanel, nullptr, 0)

NastranConnectPanel::NastranConnectPanel(FXComposite* parent, Z3DWizard* wizard, NastranOptsData* record,
                                         ZTools::FemModel* model, bool staticMode)
    : ConnectPanel(parent, wizard, record, record, model, staticMode, Zorva3DObjectBase::NASTRAN,
                   {"NASTRAN local/global model connection:", "Constraint equations", " Constraint ", " Contact ",
                    "Local node sets to merge/constrain:", "Global node sets to merge/constrain:",
                    "NASTRAN command:"}),
      record(record)
{
}

NastranConnectPanel::~NastranConnectPanel()
{
    DropWidgets(this);
}

void NastranConnectPanel::RemoveExtra(int index)
{
    RemoveExtraAt(*record, index);
}

void NastranConnectPanel::AddConnection()
{
    // This wizard is given the model, as the ABAQUS one is; the ANSYS one works from the record
    // alone.
    if (RunExtraWizard<NastranExtraConnectWizard>(this, "NASTRAN Extra Local/Global Connection", *record,
                                                  descriptions, model))
        FillExtraList();
}

void NastranConnectPanel::EditConstraint()
{
    RunPanelDialog<NastranConstraintPanel>(this, "NASTRAN Constraint Options", record->locglob_constraint,
                                           record->locglob_constraint);
}

void NastranConnectPanel::EditContact()
{
    RunPanelDialog<NastranContactPanel>(this, "NASTRAN Contact Options", record->locglob_contact,
                                        record->locglob_contact, String("local_global"));
}

void NastranConnectPanel::EditCommand()
{
    EditAnalysisCommand(this, String(UiText("NASTRAN Command Line")), *record, *wizard);
}

// ---------------------------------------------------------------- Tarmek

FXDEFMAP(TarmekConnectPanel) TarmekConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TarmekConnectPanel::ID_COMMAND, TarmekConnectPanel::onCmdCommand),
};
// This page derives from the plain wizard panel and not from ConnectPanel, so it needs its own
// map, and a command button is all it has to serve.
FXIMPLEMENT(TarmekConnectPanel, Z3DWizardPanel, TarmekConnectPanelMap, ARRAYNUMBER(TarmekConnectPanelMap))

TarmekConnectPanel::TarmekConnectPanel(FXComposite* parent, Z3DWizard* wizard, TarmekOptsData* record,
                                       ZTools::FemModel* model, bool staticMode)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4),
      wizard(wizard),
      record(record)
{
    // The local names: the model's own node sets and surfaces, none ticked.
    record->local_names.Clear();
    // The names go straight into the record, in the order the model gives them.
    if (model)
        model->UserSetNames(record->local_names);
    record->local_checks.Clear();
    // One unticked entry per name keeps the two lists parallel, as the tick list expects.
    for (int k = 0; k < record->local_names.Count(); ++k)
        record->local_checks.Append(false);
    record->global_names.Clear();
    record->global_checks.Clear();

    // This page's texts are shown as written.
    auto group = [](FXComposite* parent, const char* title, FXuint frame, FXuint fill) {
        return new FXGroupBox(parent, FXString(title), FXuint(GROUPBOX_TITLE_LEFT) | frame | LAYOUT_FILL_X | fill, 0,
                              0, 0, 0, 4, 4, 4, 4, 4, 4);
    };
    FXGroupBox* outer =
        group(this, "Tarmek local/global model connection:", FXuint(FRAME_THICK) | FRAME_RAISED, LAYOUT_FILL_Y);
    auto* stack = new FXVerticalFrame(outer, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXHorizontalFrame* row = Row(group(stack, "", FRAME_GROOVE, 0));
    // The type numbers are the same as on the other solvers' pages: 0 merges, 1 constrains and 2
    // sets up contact.
    Radio(&record->connection_type, 0, row, FXString("Merge nodes"));
    Radio(&record->connection_type, 1, row, FXString("Constraint equations"));
    Radio(&record->connection_type, 2, row, FXString("Contact conditions"));
    localList = TickList(group(Row(stack, LAYOUT_FILL_X | LAYOUT_FILL_Y), "Local node set/surface(s) to merge/constrain:",
                               FRAME_GROOVE, LAYOUT_FILL_Y),
                         &record->local_checks, record->local_names);
    FXGroupBox* globalGroup = group(Row(stack, LAYOUT_FILL_X | LAYOUT_FILL_Y),
                                    "Global node set/surface(s) to merge/constrain:", FRAME_GROOVE, LAYOUT_FILL_Y);
    globalList = TickList(globalGroup, &record->global_checks, record->global_names);
    AddEnableGroup(&record->connection_type, 0, 2)->AddWidget(globalList);

    row = Row(group(outer, "Command:", FRAME_GROOVE, 0));
    commandButton = Button(row, FXString(" View/Edit Command "), this, ID_COMMAND);
    new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 10, 0);
    if (staticMode) {
        Label(row, "          ");
        Check(&record->file_only, row, FXString("Write files but DO NOT run analysis"));
    }
}

TarmekConnectPanel::~TarmekConnectPanel()
{
    DropWidgets(this);
}

void TarmekConnectPanel::OnEnter()
{
    globalFileNames.Clear();
    if (!record->connect_global.value || record->saved_global_names.Count() > 0)
        return;
    const String& path = record->global_model.value;
    // Only a path with the "model" extension is tried. Opening it is the whole test: the content
    // is not parsed, and a successful open is what sets globalFound.
    if (AnalysisNames::HasExtension(path, {"model"})) {
        if (!AnalysisNames::FileOpens(path)) {
            ShowFileError(this, String(UiText("Global file missing or not found.")));
            return;
        }
        globalFound = true;
    }
    record->global_names = globalFileNames;
    globalList->SetItems(&record->global_checks, record->global_names);
}

// One or more local ticks are enough here, whereas ConnectPanel asks for exactly one.
bool TarmekConnectPanel::IsComplete()
{
    return globalFound && CountTicked(record->local_checks) > 0;
}

long TarmekConnectPanel::onCmdCommand(FXObject*, FXSelector, void*)
{
    EditAnalysisCommand(this, String(UiText("Tarmek Command Line")), *record, *wizard);
    return 1;
}
