#include "gui/dialogs/analysis/LocalOutputPanels.h"

#include "gui/dialogs/analysis/PanelLayout.h"
#include "gui/framework/Form.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/UiText.h"

#include <fstream>

using namespace FX;
using namespace AnalysisLayout;
using ZTools::ObsValue;
using ZTools::String;

namespace {

// Asks for a file to read; the path only when one was chosen and opened (the
// stream is closed again unread).
bool ChooseInputFile(FXWindow* owner, const char* extension, const String& typeName, const char* title, String& path)
{
    std::ifstream stream;
    String chosen;
    if (!AskOpenFile(owner, String(extension), typeName, stream, chosen, String(UiText(title))))
        return false;
    stream.close();
    path = chosen;
    return true;
}

} // namespace

// ---------------------------------------------------------------- shared

FXIMPLEMENT(LocalOutputPanel, Z3DDialogPanel, nullptr, 0)

LocalOutputPanel::LocalOutputPanel(FXComposite* parent, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner)
{
}

// The widgets and the enable groups observe the panel's own values.
LocalOutputPanel::~LocalOutputPanel()
{
    DeleteChildren(this);
    enableGroups.Clear();
}

FXVerticalFrame* LocalOutputPanel::Group(const char* title)
{
    auto* group = new FXGroupBox(this, UiLabel(title),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                 0, 4, 4, 4, 4, 4, 4);
    return new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
}

void LocalOutputPanel::AddFrequencyRow(FXComposite* stack, const char* last, const char* every)
{
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Output results: "));
    Radio(&output_frequency, 0, row, UiLabel(last));
    Radio(&output_frequency, 1, row, UiLabel(every));
}

void LocalOutputPanel::AddExtractRow(FXComposite* stack)
{
    FXHorizontalFrame* row = Row(stack);
    Label(row, UiLabel("Extract results: "));
    Radio(&output_nset, 0, row, UiLabel("full model"));
    Radio(&output_nset, 1, row, UiLabel("cracked model"));
    Radio(&output_nset, 2, row, UiLabel("template nodes"));
}

void LocalOutputPanel::AddContourRow(FXComposite* stack, const char* caption,
                                     std::initializer_list<const char*> typeNames)
{
    FXHorizontalFrame* row = Row(stack);
    contourButton = Check(&contour_integral, row, UiLabel(caption));
    if (typeNames.size() == 0)
        return;
    // The types follow the value, not the state of the switch's button: a
    // stored request on unsuitable front elements can still be edited.
    Z3DEnableGroupBase* group = AddEnableGroup(&contour_integral);
    group->AddWidget(Label(row, UiLabel(" type: ")));
    for (const char* name : typeNames)
        group->AddWidget(Check(&contour_types[typeCount++], row, name));
}

template <class Record>
void LocalOutputPanel::CheckFrontElements(const Record& record)
{
    // The solver's own contour integrals need collapsed bricks without
    // quarter-point nodes at the front.
    if (record.front_elem_type.value != 1 || record.qtr_point.value)
        contourButton->disable();
}

void LocalOutputPanel::LoadTypes(int types)
{
    for (int i = 0; i < typeCount; ++i)
        contour_types[i].Set(false);
    for (int i = 0; i < typeCount; ++i) {
        if (types & (2 << i))
            contour_types[i].Set(true);
    }
}

int LocalOutputPanel::TypeBits() const
{
    int bits = 0;
    for (int i = 0; i < typeCount; ++i) {
        if (contour_types[i].value)
            bits |= 2 << i;
    }
    return bits;
}

int LocalOutputPanel::TickedTypes() const
{
    int ticked = 0;
    for (int i = 0; i < typeCount; ++i)
        ticked += contour_types[i].value ? 1 : 0;
    return ticked;
}

// ---------------------------------------------------------------- ABAQUS

FXDEFMAP(AbaqusLocalPanel) AbaqusLocalPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AbaqusLocalPanel::ID_BROWSE, AbaqusLocalPanel::onCmdBrowse),
};
FXIMPLEMENT(AbaqusLocalPanel, LocalOutputPanel, AbaqusLocalPanelMap, ARRAYNUMBER(AbaqusLocalPanelMap))

AbaqusLocalPanel::AbaqusLocalPanel(FXComposite* parent, Z3DDialogBox* owner)
    : LocalOutputPanel(parent, owner)
{
    FXVerticalFrame* stack = Group("ABAQUS Local Model Output");
    AddFrequencyRow(stack, "last frame", "every frame");
    AddExtractRow(stack);
    Z3DEnableGroupBase* section = AddEnableGroup(&template_section);
    FXHorizontalFrame* row = Row(stack);
    Check(&template_section, row, UiLabel("Write template section "));
    Label(row, UiLabel("# template rings:"));
    auto* rings = new Z3DIntFieldObs(&template_rings, row, 4, nullptr, 0,
                                     FXuint(TEXTFIELD_READONLY) | TEXTFIELD_INTEGER | kField | JUSTIFY_RIGHT, 0, 0, 0,
                                     0, kPad, kPad, kPad, kPad);
    section->AddWidget(rings);
    row = Row(stack);
    Label(row, UiLabel("template material:"));
    section->AddWidget(new Z3DStringFieldObs(&template_material, row, 40, nullptr, 0, kField | JUSTIFY_LEFT, 0, 0,
                                             0, 0, kPad, kPad, kPad, kPad));
    browseButton = Button(row, UiLabel("Browse"), this, ID_BROWSE);
    section->AddWidget(browseButton);
    Label(stack, UiLabel("Contour integrals (requires collapsed bricks):"));
    AddContourRow(stack, "ABAQUS *contour integral", {"J", "C", "K", "T"});
}

AbaqusLocalPanel::~AbaqusLocalPanel()
{
    DeleteChildren(this);
    enableGroups.Clear();
}

void AbaqusLocalPanel::LoadValues(const AbaqusOptsData& record)
{
    CheckFrontElements(record);
    output_frequency.Set(record.output_frequency.value);
    output_nset.Set(record.output_nset.value);
    template_section.Set(record.template_section.value);
    template_material.Set(record.template_material.value);
    contour_integral.Set(record.contour_integral.value);
    template_rings.Set(record.template_rings.value);
    LoadTypes(record.contour_integral_types);
}

void AbaqusLocalPanel::StoreValues(AbaqusOptsData& record) const
{
    record.output_frequency.Set(output_frequency.value);
    record.output_nset.Set(output_nset.value);
    record.template_section.Set(template_section.value);
    record.template_material.Set(template_material.value);
    record.contour_integral.Set(contour_integral.value);
    record.template_rings.Set(template_rings.value);
    // The ticks are kept whether or not the integrals are switched on.
    record.contour_integral_types = TypeBits();
}

bool AbaqusLocalPanel::IsComplete()
{
    return !contour_integral.value || TickedTypes() > 0;
}

long AbaqusLocalPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    String path;
    if (ChooseInputFile(this, "inp", String(UiText("Template material")), "Locate the template material .inp file", path))
        template_material.Set(path);
    return 1;
}

// ---------------------------------------------------------------- ANSYS

FXIMPLEMENT(AnsysLocalPanel, LocalOutputPanel, nullptr, 0)

AnsysLocalPanel::AnsysLocalPanel(FXComposite* parent, Z3DDialogBox* owner)
    : LocalOutputPanel(parent, owner)
{
    FXVerticalFrame* stack = Group("ANSYS Local Model Output");
    AddFrequencyRow(stack, "last substep", "every substep");
    AddExtractRow(stack);
    Check(&drop_all_constraints, Row(stack), UiLabel("Drop all constraints (CE,CECMOD,CERIG)"));
    Label(stack, UiLabel("Contour integrals (requires collapsed bricks):"));
    AddContourRow(stack, "ANSYS contour integral", {"JINT", "MFOR"});
}

AnsysLocalPanel::~AnsysLocalPanel()
{
    DeleteChildren(this);
    enableGroups.Clear();
}

void AnsysLocalPanel::LoadValues(const AnsysOptsData& record)
{
    CheckFrontElements(record);
    output_frequency.Set(record.output_frequency.value);
    output_nset.Set(record.output_nset.value);
    drop_all_constraints.Set(record.drop_all_constraints.value);
    contour_integral.Set(record.contour_integral.value);
    LoadTypes(record.contour_integral_types);
}

void AnsysLocalPanel::StoreValues(AnsysOptsData& record) const
{
    record.output_frequency.Set(output_frequency.value);
    record.output_nset.Set(output_nset.value);
    record.drop_all_constraints.Set(drop_all_constraints.value);
    record.contour_integral.Set(contour_integral.value);
    record.contour_integral_types = TypeBits();
}

bool AnsysLocalPanel::IsComplete()
{
    // The ANSYS macro computes one integral kind per run.
    return !contour_integral.value || TickedTypes() == 1;
}

// ---------------------------------------------------------------- NASTRAN

FXIMPLEMENT(NastranLocalPanel, LocalOutputPanel, nullptr, 0)

NastranLocalPanel::NastranLocalPanel(FXComposite* parent, Z3DDialogBox* owner)
    : LocalOutputPanel(parent, owner)
{
    FXVerticalFrame* stack = Group("NASTRAN Local Model Output");
    AddExtractRow(stack);
    Check(&rbe3_midsides, Row(stack), UiLabel("Apply RBE3 to midsides:"));
    Check(&geomcheck_off, Row(stack), UiLabel("Turn off GeomCheck:"));
    AddContourRow(stack, "NASTRAN contour integral", {});
    // NASTRAN computes no contour integrals of its own: the stored value is shown only.
    contourButton->disable();
}

NastranLocalPanel::~NastranLocalPanel()
{
    DeleteChildren(this);
    enableGroups.Clear();
}

void NastranLocalPanel::LoadValues(const NastranOptsData& record)
{
    output_nset.Set(record.output_nset.value);
    rbe3_midsides.Set(record.rbe3_midsides.value);
    geomcheck_off.Set(record.geomcheck_off.value);
    contour_integral.Set(record.contour_integral.value);
}

void NastranLocalPanel::StoreValues(NastranOptsData& record) const
{
    record.output_nset.Set(output_nset.value);
    record.rbe3_midsides.Set(rbe3_midsides.value);
    record.geomcheck_off.Set(geomcheck_off.value);
    record.contour_integral.Set(contour_integral.value);
}

// ---------------------------------------------------------------- ANSYS initial strain

FXDEFMAP(AnsysInStrainPanel) AnsysInStrainPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, AnsysInStrainPanel::ID_BROWSE_COORDS, AnsysInStrainPanel::onCmdBrowseCoords),
    FXMAPFUNC(SEL_COMMAND, AnsysInStrainPanel::ID_BROWSE_STRAIN, AnsysInStrainPanel::onCmdBrowseStrain),
};
FXIMPLEMENT(AnsysInStrainPanel, Z3DDialogPanel, AnsysInStrainPanelMap, ARRAYNUMBER(AnsysInStrainPanelMap))

AnsysInStrainPanel::AnsysInStrainPanel(FXComposite* parent, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner)
{
    auto* group = new FXGroupBox(this, UiLabel("ANSYS Initial Strain"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_THICK | FRAME_RAISED | LAYOUT_FILL_X, 0, 0, 0, 0,
                                 4, 4, 4, 4, 4, 4);
    auto* frame = new FXVerticalFrame(group, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* form = new Z3DForm(frame, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    int row = 0;
    auto addRow = [&](const char* label, ObsValue<String>* value, FXSelector browse) {
        Label(form, UiLabel(label));
        form->Place(0, row, 1, 1, 0, 2);
        auto* field = new Z3DStringFieldObs(value, form, 40, nullptr, 0, kField | JUSTIFY_LEFT, 0, 0, 0, 0, kPad,
                                            kPad, kPad, kPad);
        form->Place(1, row, 1, 1, 0, 2);
        if (browse)
            Button(form, UiLabel(" Browse "), this, browse);
        else
            Label(form, "");
        form->Place(2, row, 1, 1, 0, 2);
        ++row;
        return field;
    };
    xyzField = addRow("Node coords: ", &values.initial_strain_xyz, ID_BROWSE_COORDS);
    xyzFormatField = addRow("coords format: ", &values.initial_strain_xyz_format, 0);
    strainField = addRow("Node strain: ", &values.initial_strain_strain, ID_BROWSE_STRAIN);
    strainFormatField = addRow("strain format: ", &values.initial_strain_format, 0);
}

AnsysInStrainPanel::~AnsysInStrainPanel()
{
    DeleteChildren(this);
}

void AnsysInStrainPanel::LoadValues(const AnsysInStrain& record)
{
    const struct {
        ObsValue<String>* into;
        const ObsValue<String>* from;
        Z3DStringFieldObs* field;
    } texts[] = {
        {&values.initial_strain_xyz, &record.initial_strain_xyz, xyzField},
        {&values.initial_strain_strain, &record.initial_strain_strain, strainField},
        {&values.initial_strain_xyz_format, &record.initial_strain_xyz_format, xyzFormatField},
        {&values.initial_strain_format, &record.initial_strain_format, strainFormatField},
    };
    for (const auto& text : texts) {
        text.into->value = text.from->value;
        text.field->setText(FXString(text.from->value.CStr()));
    }
}

void AnsysInStrainPanel::StoreValues(AnsysInStrain& record) const
{
    record.initial_strain_xyz.value = values.initial_strain_xyz.value;
    record.initial_strain_strain.value = values.initial_strain_strain.value;
    record.initial_strain_xyz_format.value = values.initial_strain_xyz_format.value;
    record.initial_strain_format.value = values.initial_strain_format.value;
}

long AnsysInStrainPanel::onCmdBrowseCoords(FXObject*, FXSelector, void*)
{
    String path;
    if (ChooseInputFile(this, "txt", String("xyz"), "Locate the ANSYS node coordinates file", path))
        values.initial_strain_xyz.Set(path);
    return 1;
}

long AnsysInStrainPanel::onCmdBrowseStrain(FXObject*, FXSelector, void*)
{
    String path;
    if (ChooseInputFile(this, "txt", String("strain"), "Locate the ANSYS node strain file", path))
        values.initial_strain_strain.Set(path);
    return 1;
}
