/*
 * Builds three dialog panels, one per solver, that edit a constraint through widgets bound to the
 * fields of the panel's own `values` record. An edit goes straight into `values`, and the caller's
 * record changes only when StoreValues copies it out. LoadValues assigns into the same object, so
 * the addresses the widgets hold stay valid.
 */
#include "gui/dialogs/analysis/ConstraintPanels.h"

#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/UiText.h"

using namespace FX;
using namespace AnalysisLayout;

namespace {

// The panel's frame and its titled group; returns the frame for the rows.
FXVerticalFrame* ConstraintGroup(FXComposite* panel, const char* title)
{
    // The eight zeros are position, size and padding; the final pair is the 4-pixel spacing
    // between children.
    auto* frame = new FXVerticalFrame(panel, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    return TitledStack(frame, UiLabel(title), FRAME_GROOVE);
}

// A labelled real-number row.
void RealRow(FXComposite* stack, const FXString& label, ZTools::ObsValue<double>* value, int columns)
{
    FXHorizontalFrame* row = Row(stack);
    // The label arrives already translated, whereas ConstraintGroup translates its title itself.
    Label(row, label);
    RealField(value, row, columns);
}

} // namespace

// The widgets observe the panel's own record, a member: they go first.

FXIMPLEMENT(AbaqusConstraintPanel, Z3DDialogPanel, nullptr, 0)

AbaqusConstraintPanel::AbaqusConstraintPanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    FXVerticalFrame* stack = ConstraintGroup(this, "ABAQUS Constraint Options");
    Check(&values.adjust, Row(stack), UiLabel("Adjust:"));
    RealRow(stack, UiLabel("Position tolerance:"), &values.pos_tol, 16);
}

AbaqusConstraintPanel::~AbaqusConstraintPanel()
{
    // Members are destroyed before the base class part, so leaving the children to the FOX base
    // destructor would let them outlive `values`.
    DeleteChildren(this);
}

void AbaqusConstraintPanel::LoadValues(const AbaqusConstraint& record)
{
    values = record;
}

void AbaqusConstraintPanel::StoreValues(AbaqusConstraint& record) const
{
    record = values;
}

FXIMPLEMENT(AnsysConstraintPanel, Z3DDialogPanel, nullptr, 0)

AnsysConstraintPanel::AnsysConstraintPanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    FXVerticalFrame* stack = ConstraintGroup(this, "ANSYS Constraint Options");
    // The degree-of-freedom names are the solver's own and are not translated.
    FXHorizontalFrame* row = Row(stack);
    Label(row, "DOF:");
    // Each degree of freedom has its own flag, so any combination can be ticked, none included.
    Check(&values.dofx, row, "UX");
    Check(&values.dofy, row, "UY");
    Check(&values.dofz, row, "UZ");
    RealRow(stack, UiLabel("Toler: "), &values.tol, 16);
    RealRow(stack, UiLabel("MoveTol: "), &values.mov_tol, 14);
}

AnsysConstraintPanel::~AnsysConstraintPanel()
{
    // As in the ABAQUS panel, the widgets must go while `values` still exists.
    DeleteChildren(this);
}

void AnsysConstraintPanel::LoadValues(const AnsysConstraint& record)
{
    values = record;
}

void AnsysConstraintPanel::StoreValues(AnsysConstraint& record) const
{
    record = values;
}

FXIMPLEMENT(NastranConstraintPanel, Z3DDialogPanel, nullptr, 0)

NastranConstraintPanel::NastranConstraintPanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    FXVerticalFrame* stack = ConstraintGroup(this, "NASTRAN Constraint Options");
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Constraint set ID:"));
    IntField(&values.bgset_id, row, 10);
    RealRow(stack, UiLabel("Search distance:"), &values.search_dist, 16);
    RealRow(stack, UiLabel("Extension factor:"), &values.ext_factor, 16);
}

NastranConstraintPanel::~NastranConstraintPanel()
{
    DeleteChildren(this);
}

void NastranConstraintPanel::LoadValues(const NastranConstraint& record)
{
    values = record;
}

void NastranConstraintPanel::StoreValues(NastranConstraint& record) const
{
    record = values;
}
