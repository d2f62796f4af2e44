#include "gui/dialogs/analysis/ExtraConnectPanels.h"

#include "femodel/FemModel.h"
#include "gui/dialogs/analysis/ConnectionNames.h"
#include "gui/dialogs/analysis/ConstraintPanels.h"
#include "gui/dialogs/analysis/ContactPanels.h"
#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"

using namespace FX;
using namespace AnalysisLayout;
using ZTools::List;
using ZTools::String;

namespace {

void ResetTicks(ZTools::ObsList<bool>& ticks, int count)
{
    ticks.Clear();
    for (int k = 0; k < count; ++k)
        ticks.Append(false);
}

} // namespace

// ---------------------------------------------------------------- shared page

FXDEFMAP(ExtraConnectPanel) ExtraConnectPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ExtraConnectPanel::ID_CONTACT, ExtraConnectPanel::onCmdContact),
    FXMAPFUNC(SEL_COMMAND, ExtraConnectPanel::ID_CONSTRAINT, ExtraConnectPanel::onCmdConstraint),
};
FXIMPLEMENT_ABSTRACT(ExtraConnectPanel, Z3DWizardPanel, ExtraConnectPanelMap, ARRAYNUMBER(ExtraConnectPanelMap))

ExtraConnectPanel::ExtraConnectPanel(FXComposite* parent, const Layout& layout)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
{
    FXGroupBox* group = new FXGroupBox(this, UiLabel(layout.title),
                                       FXuint(GROUPBOX_TITLE_LEFT) | FRAME_THICK | FRAME_RAISED | LAYOUT_FILL_X |
                                           LAYOUT_FILL_Y,
                                       0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* stack = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXHorizontalFrame* row = Row(stack, LAYOUT_FILL_X);
    for (const auto& [caption, value] : layout.kinds)
        Radio(&kind, value, row, UiLabel(caption));
    contactButton = Button(row, UiLabel(" Contact "), this, ID_CONTACT);
    AddEnableGroup(&kind, layout.contactMin, layout.contactMax)->AddWidget(contactButton);
    constraintButton = Button(row, UiLabel(" Constraint "), this, ID_CONSTRAINT);
    AddEnableGroup(&kind, 3)->AddWidget(constraintButton);
    if (layout.globalMasterCheck) {
        masterButton = Check(&global_master, row, UiLabel("Global = Master"));
        AddEnableGroup(&kind, 2, 3)->AddWidget(masterButton);
    }
    FXGroupBox* globalGroup = FillGroup(stack, layout.globalTitle);
    auto* inner = new FXVerticalFrame(globalGroup, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    globalList = TickList(inner, &global_ticks, global_choices);
    AddEnableGroup(&kind, layout.globalMin, 3)->AddWidget(globalList);
    localList = TickList(FillGroup(inner, layout.localTitle), &local_ticks, local_choices);
    AddEnableGroup(&kind, 2, 3)->AddWidget(localList);
    // Set last, so that the check button shows it.
    global_master.Set(true);
}

ExtraConnectPanel::~ExtraConnectPanel()
{
    DropWidgets(this);
}

void ExtraConnectPanel::OnEnter()
{
    globalList->SetItems(&global_ticks, global_choices);
    localList->SetItems(&local_ticks, local_choices);
}

long ExtraConnectPanel::onCmdContact(FXObject*, FXSelector, void*)
{
    EditContact();
    return 1;
}

long ExtraConnectPanel::onCmdConstraint(FXObject*, FXSelector, void*)
{
    EditConstraint();
    return 1;
}

List<String> ExtraConnectPanel::Ticked(const List<String>& names, const List<bool>& ticks)
{
    List<String> ticked;
    for (int k = 0; k < names.Count() && k < ticks.Count(); ++k) {
        if (ticks[k])
            ticked.Append(names[k]);
    }
    return ticked;
}

bool ExtraConnectPanel::BothSidesTicked() const
{
    return !(Ticked(global_choices, global_ticks).Count() == 0) && !(Ticked(local_choices, local_ticks).Count() == 0);
}

template <class Record, class Contact, class Constraint>
void ExtraConnectPanel::StartFromLast(const Record& record, Contact& contact, Constraint& constraint)
{
    if ((record.extra_types.Count() == 0)) {
        kind.Set(0);
    } else {
        kind.Set(record.extra_types[-1]);
        contact = record.extra_contacts[-1];
        constraint = record.extra_constraints[-1];
    }
}

template <class Record>
bool ExtraConnectPanel::OfferNames(Record& record, int solver, List<String>* interactions)
{
    const String& path = record.global_model.value;
    const bool known = solver == Zorva3DObjectBase::ABAQUS    ? AnalysisNames::HasExtension(path, {"inp"})
                       : solver == Zorva3DObjectBase::ANSYS   ? AnalysisNames::HasExtension(path, {"cdb"})
                                                              : AnalysisNames::HasExtension(path, {"bdf", "nas", "dat"});
    if ((record.global_file_names.Count() == 0) && known) {
        if (!AnalysisNames::FileOpens(path)) {
            // Only NASTRAN needs its deck here; the others offer no names.
            if (solver == Zorva3DObjectBase::NASTRAN) {
                ShowFileError(this, String(UiText("Global file missing or not found.")));
                return false;
            }
        } else {
            AnalysisNames::GlobalDeckScan scan;
            try {
                AnalysisNames::ScanGlobalDeck(solver, path, scan);
            } catch (const std::exception& error) {
                // A malformed deck names no usable set; say what was wrong in it.
                ShowFileError(this, String(error.what()));
                return false;
            }
            record.global_file_names = scan.names;
            if (interactions) {
                for (const String& name : scan.interactions)
                    interactions->AppendUnique(name);
            }
        }
    }
    AnalysisNames::SortFewNames(record.global_file_names);
    global_choices = record.global_file_names;
    local_choices = record.local_names;
    ResetTicks(global_ticks, global_choices.Count());
    ResetTicks(local_ticks, local_choices.Count());
    OnEnter();
    return true;
}

template <class Record, class Contact, class Constraint>
void ExtraConnectPanel::Append(Record& record, List<String>& descriptions, const Contact& contact,
                               const Constraint& constraint) const
{
    if (kind.value == 0)
        return;
    const List<String> global = Ticked(global_choices, global_ticks);
    const List<String> local = Ticked(local_choices, local_ticks);
    if ((global.Count() == 0) || (local.Count() == 0))
        return;
    record.extra_types.Append(kind.value);
    const bool globalIsMaster = masterButton == nullptr || global_master.value;
    record.extra_masters.Append(globalIsMaster ? global : local);
    record.extra_slaves.Append(globalIsMaster ? local : global);
    record.extra_contacts.Append(contact);
    record.extra_constraints.Append(constraint);
    // Numbered from 1 and global side first, whichever side is the master.
    const char* prefix = kind.value == 3 ? "constraint_" : "contact_";
    descriptions.Append(String::FormatUnbounded("%s%d_%s_%s", prefix, record.extra_types.Count(), global[0].CStr(),
                                                local[0].CStr()));
}

// ---------------------------------------------------------------- ABAQUS

FXIMPLEMENT(AbaqusExtraConnectPanel, ExtraConnectPanel, nullptr, 0)

AbaqusExtraConnectPanel::AbaqusExtraConnectPanel(FXComposite* parent, ZTools::FemModel* model)
    : ExtraConnectPanel(parent, {"ABAQUS Extra Local/Global Connection",
                                 {{"None:", 0}, {"Self contact:", 1}, {"Contact pair:", 2}, {"Tie constraint:", 3}},
                                 "Select global surfaces:",
                                 "Select local surfaces:",
                                 true,
                                 1,
                                 2,
                                 1})
{
    if (model && model->attrs.Has("surface interactions")) {
        try {
            surf_interactions = model->attrs.GetStringList("surface interactions");
        } catch (const ZTools::LookupError&) {
            // An attribute of another kind names no interaction.
        }
    }
}

AbaqusExtraConnectPanel::~AbaqusExtraConnectPanel()
{
    DropWidgets(this);
}

void AbaqusExtraConnectPanel::LoadFromOptions(AbaqusOptsData& record)
{
    StartFromLast(record, contact, constraint);
    OfferNames(record, Zorva3DObjectBase::ABAQUS, &surf_interactions);
}

void AbaqusExtraConnectPanel::AppendConnection(AbaqusOptsData& record, List<String>& descriptions) const
{
    Append(record, descriptions, contact, constraint);
}

bool AbaqusExtraConnectPanel::IsComplete()
{
    if (kind.value == 0)
        return false;
    if ((kind.value == 1 || kind.value == 2) && contact.surf_interact.value.IsEmpty())
        return false;
    return BothSidesTicked();
}

void AbaqusExtraConnectPanel::EditContact()
{
    RunPanelDialog<AbaqusContactPanel>(this, "ABAQUS Contact Parameters", contact, contact, surf_interactions, false);
}

void AbaqusExtraConnectPanel::EditConstraint()
{
    RunPanelDialog<AbaqusConstraintPanel>(this, "ABAQUS Constraint Options", constraint, constraint);
}

// ---------------------------------------------------------------- ANSYS

FXIMPLEMENT(AnsysExtraConnectPanel, ExtraConnectPanel, nullptr, 0)

AnsysExtraConnectPanel::AnsysExtraConnectPanel(FXComposite* parent)
    : ExtraConnectPanel(parent,
                        {"ANSYS Extra Local/Global Connection",
                         {{"None:", 0}, {"Single contact:", 1}, {"Paired contact:", 2}, {"Paired constraint:", 3}},
                         "Select contact surface:",
                         "Select from local surfaces:",
                         false,
                         1,
                         2,
                         1})
{
}

AnsysExtraConnectPanel::~AnsysExtraConnectPanel()
{
    DropWidgets(this);
}

void AnsysExtraConnectPanel::LoadFromOptions(AnsysOptsData& record)
{
    StartFromLast(record, contact, constraint);
    // Each connection's contact takes its own pair of element type ids.
    const int n = record.extra_types.Count();
    contact.mat_id.Set(911 + 2 * n);
    contact.real_id.Set(911 + 2 * n);
    contact.et170_id.Set(911 + 2 * n);
    contact.et174_id.Set(912 + 2 * n);
    OfferNames(record, Zorva3DObjectBase::ANSYS, nullptr);
}

void AnsysExtraConnectPanel::AppendConnection(AnsysOptsData& record, List<String>& descriptions) const
{
    Append(record, descriptions, contact, constraint);
}

bool AnsysExtraConnectPanel::IsComplete()
{
    if (kind.value == 0)
        return false;
    if (kind.value == 3 && !constraint.dofx.value && !constraint.dofy.value && !constraint.dofz.value)
        return false;
    return BothSidesTicked();
}

void AnsysExtraConnectPanel::EditContact()
{
    // An extra contact starts as a one-sided pair without asymmetric
    // selection; the reset stays when the dialog is cancelled.
    contact.symmetric_pair.Set(false);
    contact.keyopt_8.Set(0);
    RunPanelDialog<AnsysContactPanel>(this, "ANSYS Contact Parameters", contact, contact, String("extra"));
}

void AnsysExtraConnectPanel::EditConstraint()
{
    RunPanelDialog<AnsysConstraintPanel>(this, "ANSYS Constraint Options", constraint, constraint);
}

// ---------------------------------------------------------------- NASTRAN

FXIMPLEMENT(NastranExtraConnectPanel, ExtraConnectPanel, nullptr, 0)

NastranExtraConnectPanel::NastranExtraConnectPanel(FXComposite* parent)
    : ExtraConnectPanel(parent, {"NASTRAN Extra Local/Global Connection",
                                 {{"None:", 0}, {"Paired contact:", 2}, {"Constrain surfaces:", 3}},
                                 "Select global surfaces:",
                                 "Select local surfaces:",
                                 false,
                                 2,
                                 -1,
                                 2})
{
}

NastranExtraConnectPanel::~NastranExtraConnectPanel()
{
    DropWidgets(this);
}

void NastranExtraConnectPanel::LoadFromOptions(NastranOptsData& record)
{
    StartFromLast(record, contact, constraint);
    // Each connection has its own contact and glue sets.
    if ((record.extra_types.Count() == 0)) {
        contact.bctset_id.Set(603);
        constraint.bgset_id.Set(703);
    } else {
        contact.bctset_id.Set(contact.bctset_id.value + 1);
        constraint.bgset_id.Set(constraint.bgset_id.value + 1);
    }
    OfferNames(record, Zorva3DObjectBase::NASTRAN, nullptr);
}

void NastranExtraConnectPanel::AppendConnection(NastranOptsData& record, List<String>& descriptions) const
{
    Append(record, descriptions, contact, constraint);
}

bool NastranExtraConnectPanel::IsComplete()
{
    return kind.value != 0 && BothSidesTicked();
}

void NastranExtraConnectPanel::EditContact()
{
    RunPanelDialog<NastranContactPanel>(this, "NASTRAN Contact Options", contact, contact, String("extra"));
}

void NastranExtraConnectPanel::EditConstraint()
{
    RunPanelDialog<NastranConstraintPanel>(this, "NASTRAN Constraint Options", constraint, constraint);
}

// ---------------------------------------------------------------- wizards

FXIMPLEMENT(AbaqusExtraConnectWizard, Z3DWizard, nullptr, 0)

AbaqusExtraConnectWizard::AbaqusExtraConnectWizard(FXWindow* owner, const FXString& title, ZTools::FemModel* model)
    : Z3DWizard(owner, title)
{
    page = new AbaqusExtraConnectPanel(switcher, model);
    AddPanel(page, "AddConnection", "");
}

FXIMPLEMENT(AnsysExtraConnectWizard, Z3DWizard, nullptr, 0)

AnsysExtraConnectWizard::AnsysExtraConnectWizard(FXWindow* owner, const FXString& title)
    : Z3DWizard(owner, title)
{
    page = new AnsysExtraConnectPanel(switcher);
    AddPanel(page, "AddConnection", "");
}

FXIMPLEMENT(NastranExtraConnectWizard, Z3DWizard, nullptr, 0)

NastranExtraConnectWizard::NastranExtraConnectWizard(FXWindow* owner, const FXString& title, ZTools::FemModel*)
    : Z3DWizard(owner, title)
{
    page = new NastranExtraConnectPanel(switcher);
    AddPanel(page, "AddConnection", "");
}
