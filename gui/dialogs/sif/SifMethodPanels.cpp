/*
 * Builds three dialog panels whose buttons and fields are bound to observed member values, so a
 * choice is read from a value and not from a widget. SifsPanel keeps its own copy of the
 * parameters: SetParams fills it, the Advanced buttons edit it through a modal box holding a
 * SifsAdvancedPanel, and GetParams hands it out with the chosen method. JStressesPanel works on
 * its two values alone. Enable groups grey out the widgets that do not apply to the current
 * choice.
 */
#include "gui/dialogs/sif/SifMethodPanels.h"

#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "mesher/frontend/TemplateParams.h"

using namespace FX;
using ZTools::SifCompParams;
using ZTools::TemplateParams;

namespace {

// Evaluates the group's conditions once, so that widgets just added take the right state without
// waiting for the watched value to change.
void EnableNow(Z3DEnableGroupBase* group)
{
    group->SetEnabled(group->AllTrue());
}

} // namespace

// ---------------------------------------------------------------- method

FXDEFMAP(SifsPanel) SifsPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, SifsPanel::ID_ADVANCED, SifsPanel::onCmdAdvanced),
};
FXIMPLEMENT(SifsPanel, Z3DDialogPanel, SifsPanelMap, ARRAYNUMBER(SifsPanelMap))

SifsPanel::SifsPanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* titled = new FXGroupBox(column, UiLabel("Stress Intensity Factor Computation Method"),
                                  FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* inner = new FXGroupBox(titled, FXString(), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Two cells per method: the radio button on the left, its Advanced button on the right.
    auto* grid = new FXMatrix(inner, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    const char* const labels[3] = {"Interaction Integral / M-Integral (most accurate)",
                                   "Displacement Correlation (least accurate)",
                                   "Virtual Crack Closure Techique (VCCT)"};
    for (int method = 0; method < 3; ++method) {
        methodButtons[method] = new Z3DRadioButtonObs(&sif_method, method, grid, UiLabel(labels[method]));
        if (method == 1) {
            // Displacement correlation has no advanced options, but its right-hand cell must still
            // be filled; otherwise the VCCT radio button would slide into it and the rows would
            // shift.
            new FXLabel(grid, FXString());
            continue;
        }
        auto* button = new FXButton(grid, UiLabel("Advanced"), nullptr, this, ID_ADVANCED,
                                    BUTTON_NORMAL, 0, 0, 0, 0, 12, 12);
        // Methods 0 and 2 are packed into slots 0 and 1, so the index here is not the method
        // number.
        advancedButtons[method == 0 ? 0 : 1] = button;
        // Ties the button to its own method: it can be pressed while sif_method equals this loop's
        // value.
        Z3DEnableGroupBase* group = AddEnableGroup(&sif_method, method);
        group->AddWidget(button);
        EnableNow(group);
    }
    sif_method.Set(0);
}

SifsPanel::~SifsPanel()
{
    // The groups and the bound widgets refer to values that are members of this class. Members die
    // before the base class destructor runs, so both have to go here.
    enableGroups.Clear();
    DeleteChildren(this);
}

void SifsPanel::SetParams(const SifCompParams& given, const TemplateParams& templates)
{
    params = given;
    // Set before the template is looked at, because the tetrahedral case has to overrule it. With
    // a given method of 0 and a TetFront template, sif_method becomes 0 and then DISP_CORR.
    sif_method.Set(given.method);
    switch (templates.FrontElemType) {
    case TemplateParams::CollapsedBrickFront:
        methodButtons[2]->disable();
        break;
    case TemplateParams::TetFront:
        methodButtons[0]->disable();
        methodButtons[2]->disable();
        sif_method.Set(SifCompParams::DISP_CORR);
        break;
    default:
        break;
    }
}

// The radio buttons change sif_method and not params.method, so the copied method can be out of
// date. The second assignment must therefore follow the whole-record copy.
void SifsPanel::GetParams(SifCompParams& out) const
{
    out = params;
    out.method = sif_method.value;
}

long SifsPanel::onCmdAdvanced(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, UiLabel("Advanced Parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    // The thermal choice follows the radio button's current value, since params.method may still
    // be the one given to SetParams. The new panel is a child of the box and is deleted with it
    // when this handler returns.
    auto* advanced = new SifsAdvancedPanel(box.container, sif_method.value == SifCompParams::M_INTEGRAL, &box);
    advanced->SetParams(params);
    // Edits reach the copy when the box is accepted; on cancel params stays untouched.
    if (box.execute(PLACEMENT_CURSOR))
        advanced->GetParams(params);
    // A nonzero result tells FOX that the message has been handled.
    return 1;
}

// ---------------------------------------------------------------- advanced

FXIMPLEMENT(SifsAdvancedPanel, Z3DDialogPanel, nullptr, 0)

SifsAdvancedPanel::SifsAdvancedPanel(FXComposite* parent, bool showThermal, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // Without the thermal part the three widget pointers stay null, yet include_thermal and
    // reference_temperature still exist and carry their values from SetParams to GetParams
    // unchanged.
    if (showThermal) {
        thermalButton = new Z3DCheckButtonObs(&include_thermal, column, UiLabel("Include Thermal Terms"));
        auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 25, 0, 0, 0);
        temperatureLabel = new FXLabel(row, UiLabel("Reference Temperature = "), nullptr, LAYOUT_CENTER_Y);
        temperatureField = new Z3DFloatFieldObs(&reference_temperature, row, 10);
        Z3DEnableGroupBase* group = AddEnableGroup(&include_thermal);
        group->AddWidget(temperatureLabel);
        group->AddWidget(temperatureField);
        EnableNow(group);
    }
    new Z3DCheckButtonObs(&large_rotations, column, UiLabel("Large Rotations (small strains)"));
}

SifsAdvancedPanel::~SifsAdvancedPanel()
{
    enableGroups.Clear();
    DeleteChildren(this);
}

void SifsAdvancedPanel::SetParams(const SifCompParams& params)
{
    include_thermal.Set(params.thermalTerms);
    reference_temperature.Set(params.refTemperature);
    large_rotations.Set(params.largeRotations);
}

void SifsAdvancedPanel::GetParams(SifCompParams& params) const
{
    params.thermalTerms = include_thermal.value;
    params.refTemperature = reference_temperature.value;
    params.largeRotations = large_rotations.value;
}

// ---------------------------------------------------------------- J stresses

FXIMPLEMENT(JStressesPanel, Z3DDialogPanel, nullptr, 0)

JStressesPanel::JStressesPanel(FXComposite* parent, Z3DDialogBox* owner) : Z3DDialogPanel(parent, owner)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    sourceButtons[0] = new Z3DRadioButtonObs(&stress_source, 0, column,
                                             UiLabel("Linear elastic stresses computed from displacements"));
    sourceButtons[1] =
        new Z3DRadioButtonObs(&stress_source, 1, column, UiLabel("Nonlinear stresses read from results file"));
    finiteButton = new Z3DCheckButtonObs(&finite_strains, column, UiLabel("Finite strains"));
    // Finite strains can be chosen for source 1, the nonlinear stresses. Going back to source 0
    // greys the check box but does not reset finite_strains, so a reader of the value has to look
    // at stress_source too.
    Z3DEnableGroupBase* group = AddEnableGroup(&stress_source, 1);
    group->AddWidget(finiteButton);
    EnableNow(group);
    stress_source.Set(0);
    finite_strains.Set(false);
}

JStressesPanel::~JStressesPanel()
{
    enableGroups.Clear();
    DeleteChildren(this);
}
