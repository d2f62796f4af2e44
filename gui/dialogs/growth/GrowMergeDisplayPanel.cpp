#include "gui/dialogs/growth/GrowMergeDisplayPanel.h"

#include "base/ExceptBase.h"
#include "base/String.h"
#include "core/CoreRecords.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/ComputeGrowth.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/dialogs/growth/GrowFactorTable.h"
#include "gui/dialogs/growth/GrowFactors.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NumericTables.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthModelErrors.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr FXuint kMergeGroupBox = FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE;

// The core's error codes of a failed growth computation.
constexpr int kGrowthModelError = 182;
constexpr int kUnstableGrowth = 183;
constexpr int kUserModelError = 184;

/// The rows of the list with the notified change put in.
ZTools::CheckList<double> WithChange(const ZTools::CheckList<double>& rows, int index, const double* value,
                                     bool checked)
{
    ZTools::CheckList<double> copy;
    copy.values = rows.values;
    copy.checks = rows.checks;
    if (index >= 0 && index < copy.Count()) {
        copy.values[index] = value ? *value : copy.values[index];
        copy.checks[index] = checked;
    }
    return copy;
}

} // namespace

FXDEFMAP(GrowMergeDisplayPanel) GrowMergeDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, GrowMergeDisplayPanel::onPaint),
};
FXIMPLEMENT(GrowMergeDisplayPanel, Z3DGlWizardPanel, GrowMergeDisplayPanelMap, ARRAYNUMBER(GrowMergeDisplayPanelMap))

GrowMergeDisplayPanel::GrowMergeDisplayPanel(FXComposite* parent, Z3DGlWizard* wizard,
                                             Z3DView::DisplayManager* display, NodeCoordHandler* nodeHandler,
                                             ZTools::CrackGrowthData* crackData, const ZTools::FemModel* model,
                                             ZTools::FlawFront* fitter)
    : Z3DGlWizardPanel(parent, display, wizard, nodeHandler), crack_data(crackData), fe_model(model), fitter(fitter)
{
    building = true;
    growth_variables.SetDefaults();
    auto* bools = static_cast<ZTools::BoolObserver*>(this);
    auto* ints = static_cast<ZTools::IntObserver*>(this);
    auto* doubles = static_cast<ZTools::DoubleObserver*>(this);
    if (viewPanel)
        viewPanel->AddDisplayToggle(
            UiLabel("Crk Geom\tTurn On/Off Crack Geometry\tTurn On/Off Crack Geometry."), show_crack_geometry);
    show_crack_geometry.AddObserver(bools, CRACK_GEOMETRY_ID);
    show_crack_geometry.Set(false);

    auto* controls = new FXHorizontalFrame(viewColumn, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 8, 4);
    auto* left = new FXVerticalFrame(controls, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* extension = new FXGroupBox(left, UiLabel("Crack extension"), kMergeGroupBox, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* extensionForm = new FXMatrix(extension, 2, MATRIX_BY_COLUMNS);
    new Z3DRadioButtonObs(&extension_type, 0, extensionForm, UiLabel("median extension:"));
    AddEnableGroup(&extension_type, 0)
        ->AddWidget(new Z3DFloatFieldObs(&median_step, extensionForm, 10, nullptr, 0, growth_fields::kRealField));
    new Z3DRadioButtonObs(&extension_type, 1, extensionForm, UiLabel("number of cycles:"));
    AddEnableGroup(&extension_type, 1)
        ->AddWidget(new Z3DFloatFieldObs(&cycles_step, extensionForm, kNumberColumns, nullptr, 0, growth_fields::kRealField));
    new Z3DCheckButtonObs(&do_save_frt_crk, left, UiLabel("Save .frt and .crk files"));
    median_step.AddObserver(doubles, MEDIAN_STEP_ID);
    cycles_step.AddObserver(doubles, CYCLES_STEP_ID);
    extension_type.AddObserver(ints, EXTENSION_TYPE_ID);

    auto* fitting = new FXGroupBox(controls, UiLabel("Front fitting options"), kMergeGroupBox, 0, 0, 0, 0, 4, 4, 4, 4);
    auto* fitForm = new FXMatrix(fitting, 3, MATRIX_BY_COLUMNS);
    new Z3DRadioButtonObs(&fit_type, 4, fitForm, UiLabel("Cubic spline"));
    new FXFrame(fitForm, 0);
    new FXFrame(fitForm, 0);
    new Z3DRadioButtonObs(&fit_type, 3, fitForm, UiLabel("Moving Poly"));
    Z3DEnableGroupBase* polyGroup = AddEnableGroup(&fit_type, 3);
    polyGroup->AddWidget(new FXLabel(fitForm, UiLabel("(order)")));
    polyGroup->AddWidget(new Z3DIntFieldObs(&poly_order, fitForm, 4, nullptr, 0, growth_fields::kIntField));
    new FXLabel(fitForm, UiLabel("extrapolate (%):"));
    new Z3DFloatFieldObs(&extrapolate, fitForm, 4, nullptr, 0, growth_fields::kRealField);
    new FXFrame(fitForm, 0);
    new FXLabel(fitForm, UiLabel("discard:"));
    new Z3DIntFieldObs(&discard, fitForm, 4, nullptr, 0, growth_fields::kIntField);
    fit_type.AddObserver(ints, FIT_TYPE_ID);
    poly_order.AddObserver(ints, POLY_ORDER_ID);
    discard.AddObserver(ints, DISCARD_ID);
    extrapolate.AddObserver(doubles, EXTRAPOLATE_ID);

    const int fronts = NumFronts();
    grow_factors.Clear();
    if (fronts >= 2) {
        for (int i = 0; i < fronts; ++i)
            grow_factors.Append(1.0, true);
        auto* growGroup =
            new FXGroupBox(controls, UiLabel("Grow crack fronts"), kMergeGroupBox, 0, 0, 0, 0, 4, 4, 4, 4);
        auto* column = new FXVerticalFrame(growGroup, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        grow_factor_table = MakeGrowFactorTable(column, &grow_factors, fronts, std::min(fronts, 4));
    } else {
        grow_factors.Append(1.0, true);
    }
    grow_factors.AddObserver(this);

    Z3DDataMixin& record = *wizard;
    record.Set(String("merge_fit_pts"), {Z3DDataMixin::TYPE_TRIVEX_LIST, &merge.merge_fit_pts});
    record.Set(String("merge_frt_norm"), {Z3DDataMixin::TYPE_TRIVEX_LIST, &merge.merge_frt_norm});
    record.Set(String("not_merged_frt_id"), {Z3DDataMixin::TYPE_INT_LIST, &merge.not_merged_frt_id});
    record.Set(String("not_merged_fit_pts"), {Z3DDataMixin::TYPE_TRIVEX_LIST, &merge.not_merged_fit_pts});
    record.Set(String("not_merged_norms"), {Z3DDataMixin::TYPE_TRIVEX_LIST, &merge.not_merged_norms});
    record.Set(String("do_save_frt_crk"), {Z3DDataMixin::TYPE_OBS_BOOL, &do_save_frt_crk});
    record.Set(String("crack_growth_factors"), {Z3DDataMixin::TYPE_OBS_CHECK_LIST, &grow_factors});

    fit_type.Set(3);
    poly_order.Set(2);
    extrapolate.Set(2.0);
    discard.Set(0);
    do_save_frt_crk.Set(false);
    building = false;
}

GrowMergeDisplayPanel::~GrowMergeDisplayPanel()
{
    // The enable groups and the bound controls observe this page's own
    // values, which die before the base classes: both go first.
    grow_factors.RemoveObserver(this);
    enableGroups.Clear();
    DeleteChildren(this);
}

int GrowMergeDisplayPanel::NumFronts() const
{
    if (!crack_data || crack_data->steps.Count() == 0)
        return 0;
    return crack_data->steps[-1].fronts.Count();
}

FrontMergeSettings GrowMergeDisplayPanel::Settings() const
{
    FrontMergeSettings settings;
    settings.fit_type = fit_type.value;
    settings.poly_order = poly_order.value;
    settings.extrapolate = extrapolate.value;
    settings.discard = discard.value;
    return settings;
}

void GrowMergeDisplayPanel::LoadGrowthParams(const ZTools::GrowthParams& params, const ZTools::Units& unitsWord,
                                             double baseLength)
{
    growth_params = params;
    units = unitsWord;
    building = true;
    extension_type.Set(params.extendType);
    median_step.Set(growth_variables.distStep != 0.0 ? growth_variables.distStep : 1.5 * baseLength);
    cycles_step.Set(growth_variables.cyclesStep != 0.0 ? growth_variables.cyclesStep : 1000.0);
    building = false;
    ComputeExtensions(grow_factors);
    UpdatePreview(grow_factors);
}

void GrowMergeDisplayPanel::SetGrowthFactors(const List<double>& multipliers)
{
    const bool wasBuilding = building;
    building = true;
    LoadGrowFactors(grow_factors, multipliers, NumFronts());
    building = wasBuilding;
    if (created)
        ShowGrowFactors(grow_factor_table, grow_factors, NumFronts());
}

void GrowMergeDisplayPanel::ComputeExtensions(const ZTools::CheckList<double>& rows)
{
    if (extension_type.value == 0) {
        growth_params.extendType = 0;
        growth_variables.distStep = median_step.value;
    } else if (extension_type.value == 1) {
        growth_params.extendType = 1;
        growth_variables.cyclesStep = cycles_step.value;
    }
    growth_variables.startCycle = 0.0;
    growth_variables.startTime = 0.0;
    growth_variables.frontMult.Clear();
    for (int i = 0; i < rows.Count(); ++i)
        growth_variables.frontMult.Append(rows.checks[i] ? rows.values[i] : 0.0);
    if (!crack_data || !fitter)
        return;
    growth_failed = true;
    try {
        ZTools::ComputeGrowth(growth_params, growth_variables, fe_model ? *fe_model : no_model, *crack_data);
    } catch (const ZTools::ComputeGrowthUnstable&) {
        throw ZTools::ExceptBase(kUnstableGrowth);
    } catch (const ZTools::GrowthModel::GrowthModelError&) {
        throw ZTools::ExceptBase(kGrowthModelError);
    } catch (const ZTools::GrowthModel::UserModelError&) {
        ShowWarningBox(this, String(UiText("User Growth Error")),
                       String(UiText("An error occured executing the user supplied\npython crack growth model.")));
        throw ZTools::ExceptBase(kUserModelError);
    }
    fitter->LoadGrowthStep(*crack_data);
    growth_failed = false;
}

void GrowMergeDisplayPanel::ShowGrowthError(const ZTools::ExceptBase& error)
{
    const String message = ZCore::ErrorMessageTable::Instance().Describe(error);
    ShowErrorBox(this, String(UiText("ZORVA3D Error")), String::FormatUnbounded(UiText("Error: \n%s"), message.CStr()));
}

void GrowMergeDisplayPanel::GrowthInputChanged(const ZTools::CheckList<double>& rows, bool armWarnings)
{
    try {
        ComputeExtensions(rows);
    } catch (const ZTools::ExceptBase& error) {
        // Nothing may leave a toolkit handler: the failure is shown, the
        // step keeps no extension and the page stays.
        ShowGrowthError(error);
    }
    // A growth that failed has been told; no merge to warn about follows.
    if (armWarnings && !growth_failed) {
        warn_extrapolation = true;
        warn_no_merge = true;
    }
    UpdatePreview(rows);
}

void GrowMergeDisplayPanel::UpdatePreview(const ZTools::CheckList<double>& rows)
{
    if (building || !created)
        return;
    for (const char* group : {"front", "point", "polygon", "growmerge"})
        display->DeleteGroup(String(group));
    DrawPreview(rows, true);
    display->Draw();
    if (warn_extrapolation && ends_inside) {
        warn_extrapolation = false;
        ShowWarningBox(this, String(UiText("Extrapolation warning")),
                       String(UiText("Crack front end points might fall inside.\nVerify before proceeding.")));
    }
    if (warn_no_merge && !merged) {
        warn_no_merge = false;
        ShowInfoBox(this, String(UiText("Grow Merge Error")),
                    String(UiText("Grow Merge Error: Crack fronts do not intersect/overlap.")));
    }
    if (merge.second_non_merging && warn_non_merging) {
        warn_non_merging = false;
        ShowWarningBox(this, String(UiText("Grow/Merge warning")),
                       String(UiText("Only supporting growth of one non-merging front.\nTurn off growth for "
                                     "non-merging fronts.")));
    }
}

void GrowMergeDisplayPanel::CheckEnds(const List<Trivex>& points)
{
    if (points.Count() > 1 && points[0] != points[-1] && FrontMerge::EndsInside(*fitter, points))
        ends_inside = true;
}

void GrowMergeDisplayPanel::DrawPreview(const ZTools::CheckList<double>& rows, bool messages)
{
    merge.merge_fit_pts.Clear();
    if (!crack_data || !fitter || crack_data->steps.Count() == 0 || crack_data->steps[-1].fronts.Count() == 0)
        return;
    if (check_closed_fronts && messages) {
        const int fronts = std::min(crack_data->steps[-1].fronts.Count(), fitter->frontPoints.Count());
        for (int f = 0; f < fronts; ++f) {
            const List<Trivex>& prior = fitter->frontPoints[f];
            if (prior.Count() == 0 || prior[0] != prior[-1])
                continue;
            check_closed_fronts = false;
            ShowInfoBox(this, String(UiText("Grow & Merge Limitation")),
                        String(UiText("Cannot grow and merge when prior front is closed!")));
            return;
        }
    }
    if (growth_failed) {
        // No extension: nothing to grow or merge.
        merge.ClearMergeData();
        merged = false;
        ends_inside = false;
        return;
    }
    // A closed front's new points need not repeat the first; its line is drawn closed.
    for (int f = 0; f < fitter->newPoints.Count(); ++f)
        if (f < rows.Count() && rows.checks[f])
            DrawPolyline(fitter->newPoints[f], display, Z3DView::Color{0.0F, 1.0F, 0.0F, 1.0F}, 1.0F,
                         String("front"), f < closed_fronts.Count() && closed_fronts[f]);
    merged = merge.MergeFronts(*fitter, rows, Settings());

    display->DeleteGroup(String("growmerge"));
    display->PushGroup(String("growmerge"));
    display->PushVectorColor(Z3DView::Color{0.0F, 0.0F, 1.0F, 1.0F});
    display->PushLineWidth(2.0);
    for (int i = 0; i < merge.intersection_points.Count(); ++i) {
        display->AddMarker(merge.intersection_points[i]);
        display->AddText(merge.intersection_points[i], String::Format("ip_%d", i));
    }
    const List<Trivex>& fitted = merge.merge_fit_pts;
    const int n = fitted.Count();
    for (int i = 0; i < n; ++i) {
        display->AddMarker(fitted[i]);
        if (i < n - 1)
            display->AddVector(fitted[i], fitted[i + 1]);
        // The first and last points are the extrapolated ones.
        if (i == 1)
            display->AddText(fitted[i], String("S"));
        if (i == n - 2)
            display->AddText(fitted[i], String("E"));
    }
    ends_inside = false;
    CheckEnds(fitted);
    if (merge.not_merged_frt_id.Count() == 1) {
        const List<Trivex>& single = merge.not_merged_fit_pts;
        for (int i = 0; i < single.Count(); ++i) {
            display->AddMarker(single[i]);
            if (i + 1 < single.Count())
                display->AddVector(single[i], single[i + 1]);
        }
        // Both fronts go to the core: an end inside either blocks "Next".
        CheckEnds(single);
    }
    display->PopGroup();
    display->PopVectorColor();
    display->PopLineWidth();
}

void GrowMergeDisplayPanel::DrawCrackGeometry()
{
    display->DeleteGroup(String("crackgeom"));
    if (!flaw || flaw->patches.Count() == 0 || !show_crack_geometry.value)
        return;
    display->PushGroup(String("crackgeom"));
    for (const auto& patch : flaw->patches) {
        const auto& surface = patch.surface;
        for (int k = 1; k <= 5; ++k) {
            const double a = (k - 1) / 5.0;
            const double b = k / 5.0;
            display->AddVector(surface.Evaluate(a, 0.0), surface.Evaluate(b, 0.0));
            display->AddVector(surface.Evaluate(1.0 - a, a), surface.Evaluate(1.0 - b, b));
            display->AddVector(surface.Evaluate(0.0, 1.0 - a), surface.Evaluate(0.0, 1.0 - b));
        }
    }
    display->PopGroup();
}

void GrowMergeDisplayPanel::GetMergeData(ZCore::FrontMergeDescription& out) const
{
    out.mergeFitPoints = merge.merge_fit_pts;
    out.mergeFronts = merge.front_merge_index;
    out.unmergedFronts = merge.not_merged_frt_id;
    out.unmergedFitPoints = merge.not_merged_fit_pts;
    out.skippedFronts = merge.front_skipped;
    out.mergeOrder.AppendAll(merge.front_merge_order);
}

void GrowMergeDisplayPanel::GetGrowthParams(ZTools::GrowthParams& params, ZTools::GrowthVariables& variables,
                                            ZTools::Units& unitsOut) const
{
    params = growth_params;
    variables.distStep = median_step.value;
    variables.cyclesStep = cycles_step.value;
    unitsOut = units;
}

void GrowMergeDisplayPanel::GetFrontMultipliers(List<double>& out) const
{
    GrowFactorMultipliers(grow_factors, out);
}

void GrowMergeDisplayPanel::create()
{
    Z3DGlWizardPanel::create();
    created = true;
    ShowGrowFactors(grow_factor_table, grow_factors, NumFronts());
}

void GrowMergeDisplayPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    UpdatePreview(grow_factors);
}

bool GrowMergeDisplayPanel::IsComplete()
{
    if (ends_inside || growth_failed)
        return false;
    if (extension_type.value == 0 && median_step.value <= 0.0)
        return false;
    if (extension_type.value == 1 && cycles_step.value <= 0.0)
        return false;
    return merge.intersection_points.Count() > 0;
}

void GrowMergeDisplayPanel::OnChange(int, int id)
{
    if (building || !created)
        return;
    switch (id) {
    case EXTENSION_TYPE_ID:
        GrowthInputChanged(grow_factors, true);
        break;
    case FIT_TYPE_ID:
    case POLY_ORDER_ID:
    case DISCARD_ID:
        UpdatePreview(grow_factors);
        break;
    default:
        break;
    }
}

void GrowMergeDisplayPanel::OnChange(double, int id)
{
    if (building || !created)
        return;
    switch (id) {
    case MEDIAN_STEP_ID:
    case CYCLES_STEP_ID:
        GrowthInputChanged(grow_factors, true);
        break;
    case EXTRAPOLATE_ID:
        warn_extrapolation = true;
        warn_no_merge = true;
        UpdatePreview(grow_factors);
        break;
    default:
        break;
    }
}

void GrowMergeDisplayPanel::OnChange(bool, int id)
{
    if (building || !created || id != CRACK_GEOMETRY_ID)
        return;
    DrawCrackGeometry();
    warn_extrapolation = true;
    warn_no_merge = true;
    UpdatePreview(grow_factors);
}

void GrowMergeDisplayPanel::OnCheckListChange(ZTools::ObsCheckList<double>* list, int kind, int index,
                                              const double* value, bool checked)
{
    // Rows are cleared and appended only while the page loads them; a
    // growth on a half-filled list would be of no use.
    if (building || !created || kind == ZTools::ObsCheckList<double>::KIND_CLEAR ||
        kind == ZTools::ObsCheckList<double>::KIND_APPEND || kind == ZTools::ObsCheckList<double>::KIND_BEGIN_UPDATE)
        return;
    // The list tells before it changes: the preview runs on the rows as they will be.
    GrowthInputChanged(WithChange(*list, index, value, checked), false);
}

long GrowMergeDisplayPanel::onPaint(FXObject* sender, FXSelector selector, void* event)
{
    FXHorizontalFrame::onPaint(sender, selector, event);
    if (wizard->CurrentPage() != pageIndex)
        return 0;
    if (!created) {
        created = true;
        DrawPreview(grow_factors, false);
        if (viewPanel)
            viewPanel->ResetView(true);
    }
    display->Draw();
    return 1;
}
