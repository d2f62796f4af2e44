/*
 * Shows a single page with the front fitting options, the flaw template and the extension, and
 * moves their values in and out through SetValues and GetValues. The controls are bound to
 * observable values of the page, and the OnChange overloads turn edits into a new fit or into
 * changes of the per-front radii. Two flags hold these reactions back: building during
 * construction and the page's own updates, active being off while SetValues loads.
 */
#include "gui/dialogs/growth/FitTempWizard.h"

#include "base/Logger.h"
#include "base/String.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/dialogs/growth/GrowFactorTable.h"
#include "gui/dialogs/growth/GrowFactors.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;

namespace {

constexpr FXuint kGroupBox = FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X;

FXGroupBox* GroupBox(FXComposite* parent, const char* title)
{
    return new FXGroupBox(parent, UiLabel(title), kGroupBox, 0, 0, 0, 0, 4, 4, 4, 4);
}

} // namespace

FXDEFMAP(FitTempPanel) FitTempPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::ID_MESH_PARAMS, FitTempPanel::onCmdMeshParams),
    FXMAPFUNC(SEL_COMMAND, TemplateOptionsMixin::ID_CONFIG_TEMPLATE, FitTempPanel::onCmdConfigTemplate),
};
FXIMPLEMENT(FitTempPanel, Z3DWizardPanel, FitTempPanelMap, ARRAYNUMBER(FitTempPanelMap))

FitTempPanel::FitTempPanel(FXComposite* parent, FitTempWizard* wizard, const ZTools::CrackGrowthData* crackData)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4), wizard(wizard),
      crackData(crackData)
{
    // Keeps the OnChange overloads silent until the constructor ends, so a value set while
    // controls are being made cannot start a fit or write a radius.
    building = true;
    // Starting values only; SetValues replaces them with the caller's mesh parameters.
    mesh_params.LoadPrefs();
    const int fronts = NumFronts();
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    FXGroupBox* fitting = GroupBox(column, "Front fitting options");
    BuildGroup(fitting, this, fronts, false);
    // The casts name the observer base that each value reports to. Values registered with the same
    // id, such as the two ignore ends, get the same reaction.
    auto* ints = static_cast<ZTools::IntObserver*>(this);
    auto* doubles = static_cast<ZTools::DoubleObserver*>(this);
    fit_type.AddObserver(ints, FIT_TYPE_ID);
    poly_order.AddObserver(ints, POLY_ORDER_ID);
    ignore_start.AddObserver(ints, IGNORE_ID);
    ignore_end.AddObserver(ints, IGNORE_ID);
    mult_poly_ratio.AddObserver(ints, MULT_POLY_RATIO_ID);
    mv_poly_range.AddObserver(ints, MV_POLY_RANGE_ID);
    fit_front.AddObserver(ints, FIT_FRONT_ID);
    extrapolate_start.AddObserver(doubles, EXTRAPOLATE_ID);
    extrapolate_end.AddObserver(doubles, EXTRAPOLATE_ID);

    FXGroupBox* flawTemplate = GroupBox(column, "Flaw template");
    BuildTemplateGroup(flawTemplate, this, nullptr, false);
    front.AddObserver(ints, FRONT_ID);
    radius.AddObserver(doubles, RADIUS_ID);
    all_fronts.AddObserver(static_cast<ZTools::BoolObserver*>(this), ALL_FRONTS_ID);

    FXGroupBox* extension = GroupBox(column, "Extension");
    auto* row = new FXHorizontalFrame(extension, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* types = new FXVerticalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The numbers 0, 1 and 2 are also the extensionType that SetValues takes and GetValues
    // returns. The scale node widgets are tied to 0, the distance extension.
    distanceButton = new Z3DRadioButtonObs(&extension_type, 0, types, UiLabel("distance extension  "));
    cyclesButton = new Z3DRadioButtonObs(&extension_type, 1, types, UiLabel("cycles extension  "));
    timeButton = new Z3DRadioButtonObs(&extension_type, 2, types, UiLabel("time extension  "));
    auto* scaleRow = new FXHorizontalFrame(row, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    Z3DEnableGroupBase* scaleGroup = AddEnableGroup(&extension_type, 0);
    auto* scaleLabel = new FXLabel(scaleRow, UiLabel("scale node:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    scaleGroup->AddWidget(scaleLabel);
    scaleGroup->AddWidget(new Z3DFloatFieldObs(&scale_node, scaleRow, 8, nullptr, 0, growth_fields::kRealField));

    grow_factors.Clear();
    // None or one front gets a single factor of 1.0 and no table; three fronts get three factors
    // and a table. Code that uses the table must therefore allow for a null pointer.
    if (fronts < 2) {
        grow_factors.Append(1.0, true);
    } else {
        for (int i = 1; i <= fronts; ++i)
            grow_factors.Append(1.0, true);
        auto* tableColumn = new FXVerticalFrame(row, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4);
        grow_factor_table = MakeGrowFactorTable(tableColumn, &grow_factors, fronts, 2);
    }
    building = false;
}

FitTempPanel::~FitTempPanel()
{
    // The enable groups and the bound controls observe this page's own
    // values, which die before the base classes: both go first.
    front_group.reset();
    // The groups were given pointers to the page's widgets, so they are released before
    // DeleteChildren destroys those widgets.
    enableGroups.Clear();
    DeleteChildren(this);
}

int FitTempPanel::NumFronts() const
{
    // Only the last step counts: steps with 1, 1 and 2 fronts give 2. Null data or an empty step
    // list gives 0, which the constructor treats like a single front.
    if (!crackData || crackData->steps.Count() == 0)
        return 0;
    return crackData->steps[crackData->steps.Count() - 1].fronts.Count();
}

// Distance is available for every growth type; cycles and time need subcritical growth and a
// schedule that reports cycles or holds. Only the buttons change here, extension_type itself is
// set separately.
void FitTempPanel::EnableExtensionTypes(const ZTools::GrowthParams& params)
{
    distanceButton->enable();
    bool cycles = false;
    bool time = false;
    if (params.growthType == ZTools::GrowthParams::SUBCRITICAL) {
        // The cast gives null for a missing schedule as well as for one of another kind, so both
        // cases leave cycles and time disabled.
        const auto* schedule = dynamic_cast<const ZTools::FatigueLoadSchedule*>(params.loadSchedule.get());
        if (schedule && schedule->root) {
            cycles = schedule->HasCycles();
            time = schedule->HasHolds();
        }
    }
    if (cycles)
        cyclesButton->enable();
    else
        cyclesButton->disable();
    if (time)
        timeButton->enable();
    else
        timeButton->disable();
}

// The factors are filled first because the table is then refreshed from them. The leading :: is
// needed to reach the free function, since the plain name would find this method.
void FitTempPanel::LoadGrowFactors(const List<double>& multipliers)
{
    ::LoadGrowFactors(grow_factors, multipliers, NumFronts());
    ShowGrowFactors(grow_factor_table, grow_factors, NumFronts());
}

void FitTempPanel::GetGrowFactors(List<double>& out) const
{
    GrowFactorMultipliers(grow_factors, out);
}

// Both callers have checked that building is off, so clearing it at the end restores the state
// they had.
void FitTempPanel::SetAllRadii(double value)
{
    building = true;
    for (int k = 0; k < params.Radii.Count(); ++k)
        params.Radii[k] = value;
    building = false;
}

void FitTempPanel::OnChange(int, int id)
{
    if (building || !active)
        return;
    // Ids other than the front selection belong to the fitting options and go on to the fit.
    if (id != FRONT_ID) {
        FollowFitChange(id);
        return;
    }
    // Later radius edits go to the front on show.
    building = true;
    const int k = front.value;
    // The clamp keeps a negative front from becoming a huge unsigned index. With radii 0.1, 0.2
    // and 0.3, choosing front 2 stores index 2 and shows 0.3; building is on meanwhile, so showing
    // it is not taken for an edit.
    writeBackIndex = static_cast<unsigned>(std::max(0, k));
    if (k >= 0 && k < params.Radii.Count())
        radius.Set(params.Radii[k]);
    building = false;
}

void FitTempPanel::OnChange(double value, int id)
{
    if (building || !active)
        return;
    if (id != RADIUS_ID) {
        FollowFitChange(id);
        return;
    }
    // An edit reaches either all radii or just the one at writeBackIndex; an index past the end of
    // the list changes nothing.
    if (all_fronts.value)
        SetAllRadii(value);
    else if (writeBackIndex < static_cast<unsigned>(params.Radii.Count()))
        params.Radii[static_cast<int>(writeBackIndex)] = value;
}

void FitTempPanel::OnChange(bool value, int id)
{
    if (building || !active || id != ALL_FRONTS_ID)
        return;
    // Ticking the box copies the shown radius to all fronts at once. Unticking leaves the radii
    // equal until they are edited one by one.
    if (value)
        SetAllRadii(radius.value);
}

long FitTempPanel::onCmdMeshParams(FXObject*, FXSelector, void*)
{
    EditMeshParams(this, mesh_params);
    return 1;
}

long FitTempPanel::onCmdConfigTemplate(FXObject*, FXSelector, void*)
{
    ConfigureTemplate(this, params);
    return 1;
}

FXIMPLEMENT(FitTempWizard, Z3DWizard, nullptr, 0)

FitTempWizard::FitTempWizard(FXWindow* owner, const FXString& title, const ZTools::CrackGrowthData* crackData)
    : Z3DWizard(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10),
      crack_data(crackData ? crackData->Clone() : nullptr)
{
    // The page borrows the wizard's own clone. Null crack data stays null, and the page then
    // counts no fronts.
    panel = new FitTempPanel(switcher, this, crack_data.get());
    AddPanel(panel, "FitTemp", "");
}

FitTempWizard::~FitTempWizard() = default;

void FitTempWizard::SetValues(const ZTools::GrowthParams& params, const List<ZTools::FitFrontParams::FitData>& fits,
                              const Msh3D::MeshParams& meshParams, const ZTools::TemplateParams& templateParams,
                              int extensionType, double scaleNode, const List<double>& multipliers)
{
    // Stays off until the last value is in, so the OnChange overloads return early and no fit
    // starts from a half-loaded page.
    panel->active = false;
    panel->EnableExtensionTypes(params);
    panel->LoadFitData(fits);
    panel->auto_adjust.Set(true);
    panel->LoadGrowFactors(multipliers);
    panel->mesh_params = meshParams;
    panel->SetParams(templateParams);
    panel->extension_type.Set(extensionType);
    panel->scale_node.Set(scaleNode);
    panel->active = true;
}

void FitTempWizard::GetValues(List<ZTools::FitFrontParams::FitData>& fits, Msh3D::MeshParams& meshParams,
                              ZTools::TemplateParams& templateParams, int& extensionType, double& scaleNode,
                              List<double>& multipliers)
{
    // A factor still in its cell editor counts as typed.
    if (panel->grow_factor_table)
        panel->grow_factor_table->core->acceptInput(FALSE);
    // Must come before GetFitData, so that the returned fits already include what was applied to
    // all fronts.
    if (panel->apply_to.value == 0)
        panel->ApplyToAllFronts();
    panel->GetFitData(fits);
    panel->GetGrowFactors(multipliers);
    meshParams = panel->mesh_params;
    panel->GetParams(templateParams);
    extensionType = panel->extension_type.value;
    scaleNode = panel->scale_node.value;
}
