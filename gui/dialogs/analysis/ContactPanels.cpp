/*
 * Builds the ABAQUS, NASTRAN and ANSYS contact panels, whose widgets are bound to the fields of
 * each panel's own `values` record. LoadValues fills that record, edits land in it directly, and
 * StoreValues copies it out. The ABAQUS panel switches between an existing and a new surface
 * interaction and checks the name before it counts as complete. The ANSYS panel chooses its rows
 * by `use` and observes two of its own fields to keep the element ids and the target and asymmetry
 * choices consistent.
 */
#include "gui/dialogs/analysis/ContactPanels.h"

#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <cctype>

using namespace FX;
using namespace AnalysisLayout;
using ZTools::List;
using ZTools::String;

namespace {

// The panel's frame and its titled group; returns the frame for the rows.
FXVerticalFrame* ContactGroup(FXComposite* panel, const char* title)
{
    auto* frame = new FXVerticalFrame(panel, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    return TitledStack(frame, UiLabel(title), FRAME_GROOVE);
}

// A labelled row of radio buttons over one int: (text, value) pairs.
struct Choice {
    const char* text;
    int value;
};
// Returns the buttons in the order of `choices`, so a caller can index them. The index is not the
// stored value: for the pairs {"off", 0}, {"on", 2}, button 1 stores 2. N is deduced from the
// braced list, so a row grows by adding a pair.
template <size_t N>
List<Z3DRadioButtonObs*> RadioRow(FXComposite* stack, const char* label, ZTools::ObsValue<int>* value,
                                  const Choice (&choices)[N])
{
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel(label));
    List<Z3DRadioButtonObs*> buttons;
    for (const Choice& choice : choices)
        buttons.Append(Radio(value, choice.value, row, UiLabel(choice.text)));
    return buttons;
}

} // namespace

// ---------------------------------------------------------------- ABAQUS

FXIMPLEMENT(AbaqusContactPanel, Z3DDialogPanel, nullptr, 0)

AbaqusContactPanel::AbaqusContactPanel(FXComposite* parent, Z3DDialogBox* owner, const List<String>& givenNames,
                                       bool allKinds)
    : Z3DDialogPanel(parent, owner)
{
    // `nameSet` answers whether a name is taken and holds a repeated name once; `names` keeps the
    // given order, which the list shows and from which OnChange takes its first entry.
    for (const String& name : givenNames) {
        if (!nameSet.Contains(name))
            nameSet.Set(name, 0);
    }
    names = givenNames;

    FXVerticalFrame* stack = ContactGroup(this, "ABAQUS Contact Parameters");
    {
        FXHorizontalFrame* row = Row(stack);
        Label(row, UiLabel("Use:"));
        Radio(&values.type, 0, row, UiLabel("general contact"));
        Radio(&values.type, 1, row, UiLabel("surface to surface"));
        // Without `allKinds` only types 0 and 1 are offered.
        if (allKinds) {
            Radio(&values.type, 2, row, UiLabel("node to surface"));
            Radio(&values.type, 3, row, UiLabel("self contact"));
        }
    }
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Surface interaction:"));
    existingButton = Radio(&source, 0, row, UiLabel("Existing"));
    Z3DEnableGroupBase* existingGroup = AddEnableGroup(&source, 0);
    if (names.Count() > 0) {
        // The list and the name field below edit the same `surf_interact`; `source` only decides
        // which of them is in use, so the record needs no second name.
        nameList = new Z3DStringListObs(&values.surf_interact, names, false, row);
        existingGroup->AddWidget(nameList);
        existingGroup->AddWidget(nameList->listBox);
    } else {
        // Nothing to pick: only a new interaction can be named.
        existingButton->disable();
    }
    newButton = Radio(&source, 1, row, UiLabel("New"));
    Z3DEnableGroupBase* newGroup = AddEnableGroup(&source, 1);

    row = Row(stack);
    Label(row, UiLabel("Surface interaction name:"));
    nameField = new Z3DStringFieldObs(&values.surf_interact, row, 40, nullptr, 0, kField | JUSTIFY_LEFT, 0, 0, 0, 0,
                                      kPad, kPad, kPad, kPad);
    newGroup->AddWidget(nameField);
    // Surface behavior and friction join the group of a new interaction. The rows from small
    // sliding on join no group and do not depend on `source`.
    for (Z3DRadioButtonObs* button :
         RadioRow(stack, "Surface behavior:", &values.surf_behavior,
                  {{"penalty=linear", 0}, {"pressure-overclosure=hard", 1}}))
        newGroup->AddWidget(button);
    row = Row(stack);
    Label(row, UiLabel("Friction coefficient:"));
    newGroup->AddWidget(RealField(&values.friction, row, 16));
    Check(&values.small_sliding, Row(stack), UiLabel("Small sliding:"));
    Check(&values.tied, Row(stack), UiLabel("Tied contact:"));
    row = Row(stack);
    Label(row, UiLabel("Adjust:"));
    RealField(&values.adjust, row, 16);
    Check(&values.nlgeom, Row(stack), UiLabel("Turn on Nlgeom:"));
    Check(&values.include_front, Row(stack), UiLabel("Include front nodes:"));
    Check(&values.include_normals, Row(stack), UiLabel("Include *normals:"));

    // The dialog opens on "New" with the loaded name: the observer comes
    // after, so this first choice does not clear the name.
    source.Set(1);
    source.AddObserver(this, -1);
}

AbaqusContactPanel::~AbaqusContactPanel()
{
    // The widgets hold pointers into `values` and `source`, so they are dropped while those
    // members still exist.
    DropWidgets(this);
}

void AbaqusContactPanel::LoadValues(const AbaqusContact& record)
{
    values = record;
}

void AbaqusContactPanel::StoreValues(AbaqusContact& record) const
{
    record = values;
}

// The name rules apply to both sources, the uniqueness rule only to a new name. With "Int1"
// existing, "Int2" typed under "New" passes, "Int1" does not, and "1Int" fails in either case.
bool AbaqusContactPanel::IsComplete()
{
    const String& name = values.surf_interact.value;
    if (name.IsEmpty())
        return false;
    // The deck writer uses the name as an ABAQUS label, which begins with a letter.
    const unsigned char first = static_cast<unsigned char>(name.CStr()[0]);
    // Plain ASCII ranges keep the test independent of the locale, so accented letters are refused
    // as a first character.
    if (!((first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z')))
        return false;
    // A new interaction may not reuse the name of an existing one.
    return !(source.value == 1 && nameSet.Contains(name));
}

// Switching the source replaces the name. "Existing" (0) takes the first listed name, so the panel
// has a pick at once; "New" (1) clears it, which makes IsComplete false until a name is typed.
void AbaqusContactPanel::OnChange(int value, int)
{
    if (value == 0 && names.Count() > 0)
        values.surf_interact.Set(names[0]);
    else
        values.surf_interact.Set(String());
}

// ---------------------------------------------------------------- NASTRAN

FXIMPLEMENT(NastranContactPanel, Z3DDialogPanel, nullptr, 0)

NastranContactPanel::NastranContactPanel(FXComposite* parent, Z3DDialogBox* owner, const String& use)
    : Z3DDialogPanel(parent, owner),
      use(use)
{
    FXVerticalFrame* stack = ContactGroup(this, "NASTRAN Crack Face Contact Parameters");
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Contact set ID:"));
    IntField(&values.bctset_id, row, 10);
    const struct {
        const char* label;
        ZTools::ObsValue<double>* value;
    } reals[] = {
        {"Friction coefficient:", &values.friction},
        {"Min search dist:", &values.min_dist},
        {"Max search dist:", &values.max_dist},
        {"Offset distance:", &values.offset},
    };
    // The table is local, but the fields receive the addresses it holds, which point into `values`
    // and stay valid after the constructor returns.
    for (const auto& real : reals) {
        row = Row(stack);
        Label(row, UiLabel(real.label));
        RealField(real.value, row, 16);
    }
}

NastranContactPanel::~NastranContactPanel()
{
    DropWidgets(this);
}

void NastranContactPanel::LoadValues(const NastranContact& record)
{
    values = record;
}

void NastranContactPanel::StoreValues(NastranContact& record) const
{
    record = values;
}

// ---------------------------------------------------------------- ANSYS

FXIMPLEMENT(AnsysContactPanel, Z3DDialogPanel, nullptr, 0)

AnsysContactPanel::AnsysContactPanel(FXComposite* parent, Z3DDialogBox* owner, const String& use)
    : Z3DDialogPanel(parent, owner),
      use(use)
{
    FXVerticalFrame* stack = ContactGroup(this, "ANSYS Contact Parameters");
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Material id:"));
    IntField(&values.mat_id, row, 10);
    Label(row, UiLabel("Friction coef:"));
    RealField(&values.mu, row, 10);
    row = Row(stack);
    Label(row, UiLabel("Real Constant id:"));
    IntField(&values.real_id, row, 10);
    row = Row(stack);
    Label(row, UiLabel("Normal penalty stiffness:"));
    // The sign carries meaning here and in the next row: ANSYS reads a positive entry as a factor
    // and a negative one as an absolute value.
    RealField(&values.real_mod_3, row, 16);
    Label(row, UiLabel("(negative for absolute value)"));
    row = Row(stack);
    Label(row, UiLabel("Penetration tolerance:"));
    RealField(&values.real_mod_4, row, 16);
    Label(row, UiLabel("(negative for absolute value)"));
    row = Row(stack);
    Label(row, UiLabel("ET 170 id:"));
    IntField(&values.et170_id, row, 10);
    // The cast selects the observer base that receives int changes; the destructor must use the
    // same one to remove it.
    values.et170_id.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    Label(row, UiLabel("ET 174 id:"));
    // The contact elements always take the id after the target elements'.
    et174Field = IntField(&values.et174_id, row, 10);
    et174Field->disable();

    RadioRow(stack, "Contact Algorithm:", &values.keyopt_2,
             {{"augmented lagrange", 0}, {"penalty", 1}, {"mpc", 2}, {"lagrange + penalty", 3}, {"lagrange", 4}});
    RadioRow(stack, "Gap/Penetration Adjustment:", &values.keyopt_5,
             {{"none", 0}, {"close gap", 1}, {"reduce pene", 2}, {"close/reduce", 3}, {"default/icont", 4}});
    const List<Z3DRadioButtonObs*> asymmetric =
        RadioRow(stack, "Asymmetric Selection:", &values.keyopt_8, {{"off", 0}, {"on", 2}});
    // Kept so that the symmetric-pair handler can switch these two buttons; they must be set
    // before that observer can fire.
    asymmetricOff = asymmetric[0];
    asymmetricOn = asymmetric[1];
    RadioRow(stack, "Initial Penetration/Gap:", &values.keyopt_9, {{"include", 0}, {"exclude", 1}});
    RadioRow(stack, "Contact Stiffness Update:", &values.keyopt_10,
             {{"each iteration", 0}, {"each load step", 1}, {"each iteration of substep", 2}});
    RadioRow(stack, "Contact behavior:", &values.keyopt_12,
             {{"standard", 0}, {"rough", 1}, {"no_separation", 2}, {"bonded", 3}, {"bonded_always", 5}});
    row = Row(stack);
    Label(row, UiLabel("Number of substeps:"));
    IntField(&values.substeps, row, 8);
    Label(row, UiLabel("max"));
    IntField(&values.max_substeps, row, 8);
    Label(row, UiLabel("min:"));
    IntField(&values.min_substeps, row, 8);

    const bool crackFace = use == String("crack_face");
    if (crackFace)
        Check(&values.add_front_nodes, Row(stack), UiLabel("Include Crack Front Nodes:"));
    row = Row(stack);
    // The crack face use has neither a symmetric pair nor a target side to choose, so it is not
    // observed either.
    if (!crackFace) {
        Check(&values.symmetric_pair, row, UiLabel("Create symmetric pair:"));
        values.symmetric_pair.AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);
    }
    if (use == String("local_global")) {
        Label(row, UiLabel(" make target surface:"));
        // The meaning of `as_target` depends on the use: here 0 is local and 1 is global, while
        // for "extra" below 0 is global and 1 is local. Code that reads the field has to know
        // which use wrote it.
        targetFirst = Radio(&values.as_target, 0, row, UiLabel("local"));
        targetSecond = Radio(&values.as_target, 1, row, UiLabel("global"));
        // The default record has a symmetric pair, which has no target side.
        targetFirst->disable();
        targetSecond->disable();
    } else if (use == String("extra")) {
        Label(row, UiLabel(" make target surface:"));
        targetFirst = Radio(&values.as_target, 0, row, UiLabel("global"));
        targetSecond = Radio(&values.as_target, 1, row, UiLabel("local"));
    }
}

AnsysContactPanel::~AnsysContactPanel()
{
    // Widgets go first, as they are bound to `values`; then the panel withdraws its own observers
    // from the fields.
    DropWidgets(this);
    values.et170_id.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    values.symmetric_pair.RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
}

// OnChange can run in the middle of this copy, while later fields still hold their old values.
// Reordering the fields of AnsysContact can therefore change what ends up in `et174_id` and
// `keyopt_8`.
void AnsysContactPanel::LoadValues(const AnsysContact& record)
{
    // The copy sets the fields in the record's order through Set.
    values = record;
}

void AnsysContactPanel::StoreValues(AnsysContact& record) const
{
    record = values;
}

void AnsysContactPanel::OnChange(int value, int)
{
    // A target type id of 10 gives contact type id 11; the disabled field shows the result.
    values.et174_id.Set(value + 1);
}

// A symmetric pair and a chosen target side exclude each other. Unticking the pair opens the
// target buttons and closes the asymmetric selection; ticking it does the reverse.
void AnsysContactPanel::OnChange(bool value, int)
{
    // For other uses the target buttons were not created, so nothing below may run.
    if (use != String("local_global") && use != String("extra"))
        return;
    if (!value) {
        targetFirst->enable();
        targetSecond->enable();
        asymmetricOff->disable();
        asymmetricOn->disable();
        // A disabled "on" would still be stored, so the value goes back to "off". Ticking the pair
        // again does not restore it: 2 becomes 0 and stays 0 until the user picks "on".
        values.keyopt_8.Set(0);
    } else {
        targetFirst->disable();
        targetSecond->disable();
        asymmetricOff->enable();
        asymmetricOn->enable();
    }
}
