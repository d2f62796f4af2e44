/*
 * Reads points of grown crack fronts from the chosen files, fits fronts through them and previews
 * the result together with options the user can edit. Data runs from ReadFiles through the point
 * maps into the fitter, and Redraw then spreads the shown options, fits, draws the markers and
 * adds the template tube. The options exist twice: as the observed values on show and as parallel
 * lists with one slot per front, which ShownFit, ShowFit, FrontFit and StoreFrontFit convert
 * between. An edit arrives in one of the OnChange overloads, is stored for the selected front and
 * ends in Redraw. Two flags guard that loop: building mutes reactions while code sets values, and
 * created holds back drawing until the window exists.
 */
#include "gui/dialogs/growth/ReadGrowthDisplayPanel.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "flaws/DisplayTemplate.h"
#include "flaws/FlawGeometry.h"
#include "growth/step/CrackPropagationData.h"
#include "growth/step/FlawFront.h"
#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/dialogs/growth/FittingOptions.h"
#include "gui/dialogs/growth/TemplateDisplayPanel.h"
#include "gui/dialogs/growth/TemplateOptions.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"

#include <algorithm>
#include <cstdio>

using namespace FX;
using growth_fields::kRealField;
using ZTools::FitFrontParams;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

using FitId = FittingOptionsMixin::ObserverId;
// The cast makes the OR run on FXuint, as the FOX option names come from different enumerations.
constexpr FXuint kDisplayGroupBox = FXuint(GROUPBOX_NORMAL) | FRAME_GROOVE | LAYOUT_FILL_X;

// The mean of a front's extensions; 0 for a front without any.
double MeanExtensionOf(const List<double>& values)
{
    if (values.Count() == 0)
        return 0.0;
    double sum = 0.0;
    for (double value : values)
        sum += value;
    return sum / values.Count();
}

FXLabel* OptionLabel(FXComposite* parent, const char* text)
{
    return new FXLabel(parent, UiLabel(text), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
}

// Accepts null, so callers can pass stored widget pointers that were left at their null defaults.
void EnableWidget(FXWindow* widget, bool enabled)
{
    if (!widget)
        return;
    if (enabled)
        widget->enable();
    else
        widget->disable();
}

} // namespace

// The two button commands arrive here because the page is the buttons' target. FOX sends paint
// messages with id 0, hence the 0 in the last entry.
FXDEFMAP(ReadGrowthDisplayPanel) ReadGrowthDisplayPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, ReadGrowthDisplayPanel::ID_MESH_PARAMS, ReadGrowthDisplayPanel::onCmdMeshParams),
    FXMAPFUNC(SEL_COMMAND, ReadGrowthDisplayPanel::ID_ADVANCED_OPTIONS, ReadGrowthDisplayPanel::onCmdAdvancedOptions),
    FXMAPFUNC(SEL_PAINT, 0, ReadGrowthDisplayPanel::onPaint),
};
FXIMPLEMENT(ReadGrowthDisplayPanel, Z3DGlWizardPanel, ReadGrowthDisplayPanelMap,
            ARRAYNUMBER(ReadGrowthDisplayPanelMap))

ReadGrowthDisplayPanel::ReadGrowthDisplayPanel(FXComposite* parent, Z3DGlWizard* wizard, DisplayObject* display,
                                               ZTools::FlawFront* fitter, ZTools::Dict<int, String>* chosenFiles,
                                               NodeCoordHandler* nodeHandler)
    // A margin round the view, so that the page itself is exposed and painted.
    : Z3DGlWizardPanel(parent, display, wizard, nodeHandler, 0, 0, 0, 0, 0, 4, 4, 4, 4),
      owner(wizard),
      displayObject(display),
      front_fitter(fitter),
      files(chosenFiles)
{
    // Setting an observed value notifies its observers, so this stays true until the constructor
    // ends; each OnChange returns at once and no half-filled state is stored or drawn.
    building = true;
    mesh_params.LoadPrefs();
    template_params.SetDefaults();
    // Taken once, before the groups are built, because BuildFittingGroup and the per-front lists
    // depend on it. A null fitter gives 0. The number of fronts read later can differ, which is
    // why the list accessors check their index.
    num_fronts = front_fitter ? front_fitter->frontPoints.Count() : 0;

    if (viewPanel)
        viewPanel->AddDisplayToggle(UiLabel("Crk Geom\tTurn On/Off Crack Geometry\tTurn On/Off Crack Geometry."),
                                    crack_geom_on);
    auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* columns = new FXHorizontalFrame(controls, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    BuildFittingGroup(new FXGroupBox(columns, UiLabel("Front Fitting Options"), kDisplayGroupBox, 0, 0, 0, 0, 4, 4, 4, 4));
    auto* right = new FXVerticalFrame(columns, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    BuildTemplateGroup(new FXGroupBox(right, UiLabel("Flaw template"), kDisplayGroupBox, 0, 0, 0, 0, 4, 4, 4, 4));
    auto* switches = new FXHorizontalFrame(right, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    new Z3DCheckButtonObs(&retain_all_nodes, switches, UiLabel("Use points as mesh nodes"));
    new Z3DCheckButtonObs(&save_crk_file, switches, UiLabel("Save .crk file"));

    auto* ints = static_cast<ZTools::IntObserver*>(this);
    auto* doubles = static_cast<ZTools::DoubleObserver*>(this);
    auto* bools = static_cast<ZTools::BoolObserver*>(this);
    // The fitting ids run from 0 to 6 and the page's own from 7, so one OnChange per value type
    // can tell its sources apart by id. Start and end values share an id, since the reaction reads
    // both ends anyway.
    fit_type.AddObserver(ints, FitId::FIT_TYPE_ID);
    poly_order.AddObserver(ints, FitId::POLY_ORDER_ID);
    extrapolate_start.AddObserver(doubles, FitId::EXTRAPOLATE_ID);
    extrapolate_end.AddObserver(doubles, FitId::EXTRAPOLATE_ID);
    ignore_start.AddObserver(ints, FitId::IGNORE_ID);
    ignore_end.AddObserver(ints, FitId::IGNORE_ID);
    mult_poly_ratio.AddObserver(ints, FitId::MULT_POLY_RATIO_ID);
    mv_poly_range.AddObserver(ints, FitId::MV_POLY_RANGE_ID);
    fit_front.AddObserver(ints, FitId::FIT_FRONT_ID);
    apply_to.AddObserver(ints, APPLY_TO_ID);
    auto_adjust.AddObserver(bools, AUTO_ADJUST_ID);
    use_template.AddObserver(bools, USE_TEMPLATE_ID);
    template_radius.AddObserver(doubles, TEMPLATE_RADIUS_ID);
    radius_type.AddObserver(ints, RADIUS_TYPE_ID);
    crack_geom_on.AddObserver(bools, CRACK_GEOM_ID);

    // What each front starts with: the defaults of the record, but with both ends extrapolated by
    // 3.0, the same as the initial values of the two observed fields.
    FitData initial;
    initial.extrapFirst = 3.0;
    initial.extrapLast = 3.0;
    // The eleven lists run in parallel and must keep equal lengths. The appended values are mere
    // placeholders that create the slot; StoreFrontFit then overwrites them, and it would ignore
    // the index if the slot did not exist yet.
    for (int i = 0; i < num_fronts; ++i) {
        front_fit_types.Append(FitFrontParams::FIXED_ORDER_POLY);
        front_poly_orders.Append(0);
        front_extrapolate_starts.Append(0.0);
        front_extrapolate_ends.Append(0.0);
        front_ignore_starts.Append(0);
        front_ignore_ends.Append(0);
        front_mult_poly_ratios.Append(0);
        front_mv_poly_ranges.Append(0);
        front_retain_all_nodes.Append(false);
        front_partial_fits.Append(false);
        front_partial_extension_tols.Append(0.0);
        StoreFrontFit(i, initial);
    }
    // ShowFit leaves the adjustment switch alone, so that one is set separately below.
    ShowFit(initial);
    apply_to.Set(0);
    save_crk_file.Set(false);
    auto_adjust.Set(true);
    crack_geom_on.Set(false);
    use_template.Set(template_params.UseTemplates);
    radius_type.Set(template_params.RadiusType);
    // The items carry the addresses of this page's members, so a reader of the named data sees the
    // current tick and not the one at construction.
    owner->Set(String("auto_adjust"), Z3DDataMixin::Item {Z3DDataMixin::TYPE_OBS_BOOL, &auto_adjust});
    owner->Set(String("read_do_file"), Z3DDataMixin::Item {Z3DDataMixin::TYPE_OBS_BOOL, &save_crk_file});
    building = false;
}

ReadGrowthDisplayPanel::~ReadGrowthDisplayPanel()
{
    // The enable groups and the bound controls observe this page's own
    // values, which die before the base classes: both go first.
    enableGroups.Clear();
    DeleteChildren(this);
    // Both pointers are inherited; cleared here, they no longer lead the base destructors to
    // windows deleted with the children.
    viewPanel = nullptr;
    canvas = nullptr;
}

void ReadGrowthDisplayPanel::BuildFittingGroup(FXComposite* parent)
{
    // With fewer than two fronts there is nothing to choose: the row is left out, and apply_to and
    // fit_front keep their 0, meaning "all" and the first front.
    if (num_fronts >= 2) {
        auto* applyRow = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
        OptionLabel(applyRow, "Apply fit to:");
        new Z3DRadioButtonObs(&apply_to, 0, applyRow, UiLabel("all"));
        new Z3DRadioButtonObs(&apply_to, 1, applyRow, UiLabel("individual"));
        // Ties the front chooser to value 1 of apply_to, the "individual" button, since in "all"
        // mode each front gets the same fit.
        Z3DEnableGroupBase* individual = AddEnableGroup(&apply_to, 1, 1);
        List<String> labels;
        // Values count from 0 as list indexes, labels from 1 for the user: three fronts give the
        // values 0, 1, 2 under the labels 1, 2, 3.
        for (int k = 0; k < num_fronts; ++k) {
            front_values.Append(k);
            labels.Append(String::Format("%d", k + 1));
        }
        individual->AddWidget(OptionLabel(applyRow, "Fit front:"));
        auto* box = new Z3DIntComboBoxObs(&fit_front, front_values, labels, applyRow, 4, nullptr, 0,
                                          FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
        box->setNumVisible(num_fronts);
        // Hands the current front to the box alone; a Set on fit_front would notify its other
        // observers too.
        box->OnChange(fit_front.value, -1);
        individual->AddWidget(box);
    } else {
        front_values.Append(0);
    }

    auto* columns = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* left = new FXVerticalFrame(columns, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* right = new FXVerticalFrame(columns, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // Each button is bound to fit_type with its own code, so the buttons exclude each other
    // through that one value. The buttons are kept in members because EnableByClosure switches
    // them later.
    auto typeButton = [&](const char* text, int code) {
        return new Z3DRadioButtonObs(&fit_type, code, left, UiLabel(text));
    };
    fixedOrderButton = typeButton("Fixed Order Poly Through Points", FitFrontParams::FIXED_ORDER_POLY);
    multiplePolyButton = typeButton("Multiple Poly Through Points", FitFrontParams::MULTIPLE_POLY);
    hermitianButton = typeButton("Hermitian Closed Poly", FitFrontParams::HERMITIAN);
    cubicSplineButton = typeButton("Cubic Spline", FitFrontParams::CUBIC_SPLINE);
    movingPolyButton = typeButton("Moving Polynomial", FitFrontParams::MOVING_POLY);
    noSmoothingButton = typeButton("No Smoothing", FitFrontParams::NOFIT_EXTRAP);

    // Every smoothing the page offers takes an order and end options.
    const FitOptionValues values {&fit_type, &poly_order, {&extrapolate_start, &extrapolate_end},
                                  {&ignore_start, &ignore_end}, &mult_poly_ratio, &mv_poly_range};
    const FitOptionFields fields = BuildFitOptionRows(right, this, values, FitFrontParams::FIXED_ORDER_POLY, FitFrontParams::NOFIT_EXTRAP, FitFrontParams::FIXED_ORDER_POLY);
    // The field pointers are copied out of the local record; EnableByClosure needs the
    // extrapolation and ignore fields after each fit.
    polyOrderField = fields.polyOrder;
    extrapolateFields[0] = fields.extrapolate[0];
    extrapolateFields[1] = fields.extrapolate[1];
    ignoreFields[0] = fields.ignore[0];
    ignoreFields[1] = fields.ignore[1];
    ratioField = fields.ratio;
    rangeField = fields.range;
    new Z3DCheckButtonObs(&auto_adjust, right, UiLabel("Allow fit adjustment"));
    // The groups take their first state.
    fit_type.Set(fit_type.value);
    // Setting a value to itself looks idle but sends the notification that puts the enable group
    // into the state matching the value.
    apply_to.Set(apply_to.value);
}

void ReadGrowthDisplayPanel::BuildTemplateGroup(FXComposite* parent)
{
    new Z3DCheckButtonObs(&use_template, parent, UiLabel("use crack-front template"));
    auto* indented = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    // An empty frame 25 pixels wide that indents the template options under their switch.
    new FXFrame(indented, LAYOUT_FIX_WIDTH, 0, 0, 25, 1);
    auto* frame = new FXVerticalFrame(indented, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // The widgets added to this group follow the template switch, so they are usable only while a
    // template is wanted.
    Z3DEnableGroupBase* group = AddEnableGroup(&use_template);

    auto* typeRow = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    group->AddWidget(OptionLabel(typeRow, "Radius type:"));
    group->AddWidget(new Z3DRadioButtonObs(&radius_type, 0, typeRow, UiLabel("absolute")));
    group->AddWidget(new Z3DRadioButtonObs(&radius_type, 1, typeRow, UiLabel("relative")));
    auto* radiusRow = new FXHorizontalFrame(frame, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    group->AddWidget(OptionLabel(radiusRow, "Template radius:"));
    group->AddWidget(new Z3DFloatFieldObs(&template_radius, radiusRow, 10, nullptr, 0, kRealField | LAYOUT_CENTER_Y));
    group->AddWidget(new Z3DCheckButtonObs(&simple_ints_only, frame, UiLabel("Simple intersections only")));

    auto* buttons = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    // Left out of the enable group on purpose of use: meshing parameters apply with or without a
    // template, so the button stays available.
    new FXButton(buttons, UiLabel("Meshing parameters"), nullptr, this, ID_MESH_PARAMS, BUTTON_NORMAL);
    group->AddWidget(
        new FXButton(buttons, UiLabel("Advanced options"), nullptr, this, ID_ADVANCED_OPTIONS, BUTTON_NORMAL));
    // Sends the first notification to the enable group, as at the end of the fitting group.
    use_template.Set(use_template.value);
}

void ReadGrowthDisplayPanel::create()
{
    Z3DGlWizardPanel::create();
    // Set only after the base class has created the windows; from here on Redraw and the OnChange
    // overloads take effect.
    created = true;
}

// ---- values on show and per front ----

ReadGrowthDisplayPanel::FitData ReadGrowthDisplayPanel::ShownFit() const
{
    FitData entry;
    entry.smoothingType = fit_type.value;
    entry.polyOrder = poly_order.value;
    entry.discardFirst = ignore_start.value;
    entry.discardLast = ignore_end.value;
    entry.extrapFirst = extrapolate_start.value;
    entry.extrapLast = extrapolate_end.value;
    entry.multiPolyRatio = mult_poly_ratio.value;
    entry.movingPolyRange = mv_poly_range.value;
    entry.retainAllNodes = retain_all_nodes.value;
    entry.autoAdjustFit = auto_adjust.value;
    // The partial fit flag and its tolerance have no widget here. They are carried along from the
    // entry shown last, so that storing an edit does not lose them.
    entry.partialFit = partial_fit;
    entry.partialExtTolerance = partial_extension_tol;
    return entry;
}

// Each Set can notify this page, so callers hold building at true around the call. Otherwise the
// first changed value would be stored together with the old values of the remaining ones.
void ReadGrowthDisplayPanel::ShowFit(const FitData& entry)
{
    fit_type.Set(entry.smoothingType);
    poly_order.Set(entry.polyOrder);
    ignore_start.Set(entry.discardFirst);
    ignore_end.Set(entry.discardLast);
    extrapolate_start.Set(entry.extrapFirst);
    extrapolate_end.Set(entry.extrapLast);
    mult_poly_ratio.Set(entry.multiPolyRatio);
    mv_poly_range.Set(entry.movingPolyRange);
    retain_all_nodes.Set(entry.retainAllNodes);
    partial_fit = entry.partialFit;
    partial_extension_tol = entry.partialExtTolerance;
}

ReadGrowthDisplayPanel::FitData ReadGrowthDisplayPanel::FrontFit(int front) const
{
    // The length of one list stands for all eleven. An index beyond it occurs when more fronts
    // were read than the fitter held at construction; such a front is fitted with the shown
    // values.
    if (front < 0 || front >= front_fit_types.Count())
        return ShownFit();
    FitData entry;
    entry.smoothingType = front_fit_types[front];
    entry.polyOrder = front_poly_orders[front];
    entry.discardFirst = front_ignore_starts[front];
    entry.discardLast = front_ignore_ends[front];
    entry.extrapFirst = front_extrapolate_starts[front];
    entry.extrapLast = front_extrapolate_ends[front];
    entry.multiPolyRatio = front_mult_poly_ratios[front];
    entry.movingPolyRange = front_mv_poly_ranges[front];
    entry.retainAllNodes = front_retain_all_nodes[front];
    // The adjustment switch has no per-front list: one tick serves the whole page, so each entry
    // takes its current value.
    entry.autoAdjustFit = auto_adjust.value;
    entry.partialFit = front_partial_fits[front];
    entry.partialExtTolerance = front_partial_extension_tols[front];
    return entry;
}

void ReadGrowthDisplayPanel::StoreFrontFit(int front, const FitData& entry)
{
    // Out-of-range fronts are ignored, which lets callers loop over the fitter's fronts without
    // comparing the count with the lists.
    if (front < 0 || front >= front_fit_types.Count())
        return;
    front_fit_types[front] = static_cast<FitFrontParams::SmoothingOpts>(entry.smoothingType);
    front_poly_orders[front] = entry.polyOrder;
    front_ignore_starts[front] = entry.discardFirst;
    front_ignore_ends[front] = entry.discardLast;
    front_extrapolate_starts[front] = entry.extrapFirst;
    front_extrapolate_ends[front] = entry.extrapLast;
    front_mult_poly_ratios[front] = entry.multiPolyRatio;
    front_mv_poly_ranges[front] = entry.movingPolyRange;
    front_retain_all_nodes[front] = entry.retainAllNodes;
    front_partial_fits[front] = entry.partialFit;
    front_partial_extension_tols[front] = entry.partialExtTolerance;
}

// ---- setters and getters ----

void ReadGrowthDisplayPanel::SetMeshParams(const Msh3D::MeshParams& params)
{
    mesh_params = params;
}

void ReadGrowthDisplayPanel::SetFitData(List<FitData>& list)
{
    if (list.Count() == 0)
        list.Append(FitData());
    // The earlier state is restored instead of setting false, so a call made while something else
    // is building does not end that muting too early.
    const bool wasBuilding = building;
    building = true;
    FitData first = list[0];
    // The node switch keeps the page's own value; ShowFit would otherwise replace it with the one
    // from the list. Only the shown values change here, and the per-front lists get them through a
    // later store or ApplyToAllFronts.
    first.retainAllNodes = retain_all_nodes.value;
    ShowFit(first);
    auto_adjust.Set(first.autoAdjustFit);
    building = wasBuilding;
}

void ReadGrowthDisplayPanel::SetTemplateParams(const ZTools::TemplateParams& params)
{
    const bool wasBuilding = building;
    building = true;
    // The whole record is kept, not just the four shown settings, so values without a widget on
    // the page survive until GetTemplateParams returns it.
    template_params = params;
    use_template.Set(params.UseTemplates);
    radius_type.Set(params.RadiusType);
    // A record without radii leaves the radius to the default on entry.
    template_radius.Set(params.Radii.Count() > 0 ? params.Radii[0] : 0.0);
    simple_ints_only.Set(params.SimpleIntersect);
    building = wasBuilding;
}

void ReadGrowthDisplayPanel::SetFlaw(const ZTools::FlawGeometry* currentFlaw)
{
    // Keeps the pointer without copying, so the geometry must stay alive while the page may draw
    // it. Nothing is redrawn here; the next DrawCrackGeometry uses it.
    flaw = currentFlaw;
}

List<ReadGrowthDisplayPanel::FitData>& ReadGrowthDisplayPanel::GetFitData()
{
    // What is on show counts as edited: "Use points as mesh nodes" has no
    // observer, so a tick given last reaches the fronts only here.
    if (apply_to.value == 0) {
        for (int i = 0; i < num_fronts; ++i)
            StoreFrontFit(i, ShownFit());
    } else {
        StoreFrontFit(fit_front.value, ShownFit());
    }
    // The returned list is a member rebuilt on each call, so a reference from an earlier call
    // shows the new contents. Without fronts it comes back empty.
    fit_data.Clear();
    if (num_fronts == 1) {
        fit_data.Append(ShownFit());
        return fit_data;
    }
    for (int i = 0; i < num_fronts; ++i)
        fit_data.Append(FrontFit(i));
    return fit_data;
}

ZTools::TemplateParams& ReadGrowthDisplayPanel::GetTemplateParams()
{
    if (use_template.value)
        template_params.UseTemplates = true;
    // A relative radius is a percentage of the average extension: 55 with an average of 0.2 gives
    // 0.11. An absolute one passes unchanged.
    const double radius = radius_type.value == 1 ? template_radius.value / 100.0 * avg_extension : template_radius.value;
    template_params.Radii = List<double> {radius};
    template_params.SimpleIntersect = simple_ints_only.value;
    // The radius is already converted, so the record must say absolute; marked as relative, it
    // could be scaled a second time. The choice shown on the page is not touched.
    template_params.RadiusType = ZTools::TemplateParams::AbsoluteRadius;
    return template_params;
}

// ---- entry ----

void ReadGrowthDisplayPanel::ReadChosenFile(int front, const String& fileName)
{
    // Each file is read on its own, so that a malformed one adds nothing and
    // the others' fronts still show.
    ZTools::CrackPropagationData read;
    try {
        if (!read.ReadFile(fileName, front)) {
            ShowErrorBox(this, String(UiText("File read Error")),
                         String::Format(UiText("Cannot open file (%s)"), fileName.CStr()));
            return;
        }
    } catch (const ZTools::FileIterator::NumValuesExc&) {
        ShowErrorBox(this, String(UiText("File read Error")),
                     String::Format(UiText("Format error while reading file (%s)"), fileName.CStr()));
        return;
    }
    // Reached only once the file was read without an error, so the page's maps do not receive
    // points from a half-read file.
    for (const auto& entry : read.oldPointMap)
        old_points.Set(entry.key, entry.value);
    for (const auto& entry : read.newPointMap)
        new_points.Set(entry.key, entry.value);
    for (const auto& entry : read.closedMap)
        closed_fronts.Set(entry.key, entry.value);
}

void ReadGrowthDisplayPanel::OnEnter()
{
    Z3DGlWizardPanel::OnEnter();
    // Reads anew on each entry, because the file map belongs to the caller and the choice may have
    // changed since the last visit.
    ReadFiles();
}

void ReadGrowthDisplayPanel::ReadFiles()
{
    // Emptied before reading, so fronts of a file that is no longer chosen do not linger.
    old_points.Clear();
    new_points.Clear();
    closed_fronts.Clear();
    if (files) {
        for (const auto& entry : *files)
            ReadChosenFile(entry.key, entry.value);
    }
    // Just a warning: the fronts that were read are still fitted and shown.
    if (num_fronts != new_points.Count())
        ZTools::Logger::Instance().Warning("%s", UiText("Not growing all crack fronts"));

    avg_extension = 0.0;
    if (front_fitter) {
        bool accepted = true;
        // With old points the fitter gets both maps and can relate each new front to its
        // predecessor; otherwise it gets the new points alone.
        if (old_points.Count() > 0)
            accepted = front_fitter->SetFrontsFromMaps(old_points, new_points);
        else
            // Nothing read also empties the fitter, so that no earlier file's
            // fronts are previewed or measured.
            accepted = front_fitter->SetNewFrontsFromMap(new_points);
        // A refusal is reported and the method goes on with whatever fronts the fitter holds.
        if (!accepted)
            std::printf("%s\n", UiText("error in new front points"));
        const int fronts = front_fitter->newPoints.Count();
        // A mean of means: each front weighs the same however many points it has. Means of 0.2 and
        // 0.4 give 0.3. A front without an extension list adds 0 but still counts in the divisor.
        for (int i = 0; i < fronts; ++i)
            avg_extension += i < front_fitter->extensions.Count() ? MeanExtensionOf(front_fitter->extensions[i]) : 0.0;
        if (fronts > 0)
            avg_extension /= fronts;
    }
    // A radius that is not positive means none was given. Both defaults describe the same tube:
    // with an average of 0.2 the absolute one is 0.11, and 55 percent of 0.2 is 0.11 too. A
    // positive radius is kept through later reads; if the average is 0, the absolute default stays
    // 0 and is tried again at the next read.
    if (template_radius.value <= 0.0) {
        const bool wasBuilding = building;
        building = true;
        if (radius_type.value == 0)
            template_radius.Set(0.55 * avg_extension);
        else if (radius_type.value == 1)
            template_radius.Set(55.0);
        building = wasBuilding;
    }
    // Comes after building has its earlier value back, since Redraw does nothing while it is true.
    Redraw();
}

// ---- previews ----

void ReadGrowthDisplayPanel::Redraw()
{
    // Before create there is no window to draw in, and during building the values may be half set.
    if (building || !created)
        return;
    // Old drawings go first, or each edit would pile new markers on the previous ones. The group
    // "crackgeom" is left alone, so the surface edges survive a redraw.
    displayObject->DeleteGroup(String("point"));
    displayObject->DeleteGroup(String("readgrowth"));
    displayObject->DeleteGroup(String("template"));
    // Must precede the fit, which takes its options from the per-front lists and not from the
    // widgets.
    ApplyToAllFronts();
    DrawFittedFronts();
    if (use_template.value)
        DrawTemplate();
    displayObject->Draw();
}

void ReadGrowthDisplayPanel::ApplyToAllFronts()
{
    // In "individual" mode the lists already hold each front's own fit, and copying would wipe out
    // the differences.
    if (apply_to.value != 0)
        return;
    const FitData shown = ShownFit();
    for (int i = 0; i < num_fronts; ++i)
        StoreFrontFit(i, shown);
}

List<bool> ReadGrowthDisplayPanel::FittedClosure() const
{
    // The fitter holds the fronts in the order of the point map.
    List<bool> closed;
    for (const auto& entry : new_points) {
        // A front whose key is missing from the closure map counts as open.
        const bool* flag = closed_fronts.Find(entry.key);
        closed.Append(flag && *flag);
    }
    return closed;
}

void ReadGrowthDisplayPanel::DrawFittedFronts()
{
    if (new_points.Count() == 0 || !front_fitter)
        return;
    // Called before the fronts are counted and fitted, so both work on the state it leaves in the
    // fitter.
    front_fitter->MatchNewFronts();

    List<bool> closed = FittedClosure();
    // A mix of open and closed fronts counts as not all closed. It is worked out before the
    // padding below, so added flags do not influence it.
    const bool allClosed = std::all_of(closed.begin(), closed.end(), [](bool flag) { return flag; });
    List<FitData> fits;
    const int fronts = front_fitter->newPoints.Count();
    for (int i = 0; i < fronts; ++i) {
        FitData entry = FrontFit(i);
        entry.autoAdjustFit = auto_adjust.value;
        fits.Append(entry);
    }
    // The fit gets one flag per front; fronts without a known closure are treated as open.
    while (closed.Count() < fronts)
        closed.Append(false);

    List<List<Trivex>> fittedNew, fittedOld;
    List<List<double>> fittedExtensions;
    try {
        // The entries in fits may come back changed when adjustment is allowed, which is why they
        // are shown and stored again below.
        front_fitter->FitFronts(fits, closed, fittedNew, fittedOld, fittedExtensions, auto_adjust.value);
    } catch (const std::exception& error) {
        // A fit that cannot be made leaves the preview without fitted points.
        ZTools::Logger::Instance().Warning("%s", error.what());
        // Drops points gathered before the failure, so the marker loop draws nothing. The steps
        // below still run and keep the widgets and lists consistent.
        fittedNew.Clear();
    }

    // Mutes the notifications of the values written back; without it each changed value would
    // start another Redraw from within this one. Setting false afterwards is enough, as Redraw
    // gets here only when building was false.
    building = true;
    const int shownFront = fit_front.value;
    // A selected front beyond those fitted shows a default entry.
    const FitData shown = shownFront >= 0 && shownFront < fits.Count() ? fits[shownFront] : FitData();
    ShowFit(shown);
    // Ratio and range belong to one fit type each. While another type is chosen they return to 5,
    // their initial value, so a leftover number does not reappear later.
    if (shown.smoothingType != FitFrontParams::MULTIPLE_POLY)
        mult_poly_ratio.Set(5);
    if (shown.smoothingType != FitFrontParams::MOVING_POLY)
        mv_poly_range.Set(5);
    building = false;

    // Applies the same resetting to the stored entries, so that what is on show and what the lists
    // hold for the selected front agree.
    for (int i = 0; i < fits.Count(); ++i) {
        FitData entry = fits[i];
        if (entry.smoothingType != FitFrontParams::MULTIPLE_POLY)
            entry.multiPolyRatio = 5;
        if (entry.smoothingType != FitFrontParams::MOVING_POLY)
            entry.movingPolyRange = 5;
        StoreFrontFit(i, entry);
    }

    const Z3DView::Color green {0.0F, 1.0F, 0.0F, 1.0F};
    // Drawn under the group name that Redraw deletes before the next preview.
    for (const List<Trivex>& points : fittedNew)
        DrawMarkers(points, displayObject, green, 5, String("point"));
    EnableByClosure(allClosed);
}

// A closed front has no ends, so the two polynomial types through the points and the extrapolation
// and ignore fields are off when all fronts are closed, and the Hermitian closed type is on only
// then. The other three types suit both cases.
void ReadGrowthDisplayPanel::EnableByClosure(bool allClosed)
{
    EnableWidget(fixedOrderButton, !allClosed);
    EnableWidget(multiplePolyButton, !allClosed);
    EnableWidget(hermitianButton, allClosed);
    EnableWidget(cubicSplineButton, true);
    EnableWidget(movingPolyButton, true);
    EnableWidget(noSmoothingButton, true);
    for (FXWindow* field : {extrapolateFields[0], extrapolateFields[1], ignoreFields[0], ignoreFields[1]})
        EnableWidget(field, !allClosed);
}

void ReadGrowthDisplayPanel::DrawTemplate()
{
    // Removes its own group as well, so a direct call does not stack a second tube on the first.
    displayObject->DeleteGroup(String("template"));
    double radius = template_radius.value;
    if (radius_type.value != 0) {
        // Relative radii below 5 percent draw nothing.
        if (radius < 5.0)
            return;
        // The same percentage rule as in GetTemplateParams, so the previewed tube has the size
        // that is handed on.
        radius = radius / 100.0 * avg_extension;
    }
    // Written as a negated comparison so that a NaN radius is turned away along with zero and
    // negative ones.
    if (!(radius > 0.0) || !front_fitter)
        return;
    const ZTools::FlawFront& fitter = *front_fitter;
    const List<bool> closed = FittedClosure();
    for (int i = 0; i < fitter.newPoints.Count(); ++i) {
        const List<Trivex>& grown = fitter.newPoints[i];
        const int n = grown.Count();
        // The fitter's per-point lists of the front, when they match its new points.
        const bool matched = i < fitter.extensions.Count() && fitter.extensions[i].Count() == n &&
                             i < fitter.oldPoints.Count() && fitter.oldPoints[i].Count() == n &&
                             i < fitter.pointBases.Count() && fitter.pointBases[i].Count() == n;
        // The loops below index all three lists with the same k, so a front with lists of unequal
        // length is skipped. A single point gives no direction to run a tube along.
        if (!matched || n < 2)
            continue;
        // Fronts of more than 100 points use every second one to keep the tube light. With n = 101
        // the loop takes 0, 2, up to 98 and the line after it adds 100, giving 51 samples.
        const int stride = n > 100 ? 2 : 1;
        List<int> samples;
        for (int k = 0; k < n - stride; k += stride)
            samples.Append(k);
        // The last point is added by itself, so the tube reaches the end of the front whatever the
        // stride. The loop stops short of it, which avoids a duplicate.
        samples.Append(n - 1);
        List<Trivex> points, axes;
        for (int k : samples) {
            // Where the front has practically not grown, the old point is used in place of the new
            // one.
            points.Append(fitter.extensions[i][k] > 1e-15 ? grown[k] : fitter.oldPoints[i][k]);
            axes.Append(fitter.pointBases[i][k].rows[1]);
        }
        CloseTemplateLoop(i < closed.Count() && closed[i], points, axes);
        const double mean = MeanExtensionOf(fitter.extensions[i]);
        // Replaces an aspect limit that is not positive before the template is built. This changes
        // the page's own record, so GetTemplateParams hands on 0.25 as well.
        if (!(template_params.MaxAspect > 0.0))
            template_params.MaxAspect = 0.25;
        // Skips a tube that is extremely thin for its front: with a mean extension of 1.0, any
        // radius below 0.0002.
        if (radius < mean / 5000.0)
            continue;
        // The draw call that follows needs its leading colons: without them the name would resolve
        // to this member function.
        ZTools::DisplayTemplate shown(points, axes, &template_params, false);
        shown.Build(radius);
        ::DrawTemplate(shown, false, displayObject, String("template"));
    }
}

void ReadGrowthDisplayPanel::DrawCrackGeometry()
{
    const String group("crackgeom");
    displayObject->DeleteGroup(group);
    // The group is opened and closed even when nothing is drawn, so switching the geometry off
    // leaves it empty and the push is matched by the pop.
    displayObject->PushGroup(group);
    if (flaw && flaw->patches.Count() > 0 && crack_geom_on.value) {
        for (const auto& patch : flaw->patches) {
            const ZTools::CubicBezSurf& surface = patch.surface;
            // Walks the three edges of the parameter triangle in five straight pieces each, 15 per
            // patch. For k = 1 the pieces run from (0, 0) to (0.2, 0), from (1, 0) to (0.8, 0.2)
            // and from (0, 1) to (0, 0.8).
            for (int k = 1; k <= 5; ++k) {
                const double a = (k - 1) / 5.0;
                const double b = k / 5.0;
                displayObject->AddVector(surface.Evaluate(a, 0.0), surface.Evaluate(b, 0.0));
                displayObject->AddVector(surface.Evaluate(1.0 - a, a), surface.Evaluate(1.0 - b, b));
                displayObject->AddVector(surface.Evaluate(0.0, 1.0 - a), surface.Evaluate(0.0, 1.0 - b));
            }
        }
    }
    displayObject->PopGroup();
}

// ---- reactions ----

void ReadGrowthDisplayPanel::OnChange(int, int id)
{
    if (building || !created)
        return;
    const int front = fit_front.value;
    switch (id) {
    case FitId::FIT_FRONT_ID:
        // Loads the stored fit of the newly selected front. Unmuted, the first Set would store a
        // mixture of both fronts' values under the new one.
        building = true;
        ShowFit(FrontFit(front));
        building = false;
        break;
    case FitId::FIT_TYPE_ID:
    case FitId::POLY_ORDER_ID:
    case FitId::IGNORE_ID:
    case FitId::MULT_POLY_RATIO_ID:
    case FitId::MV_POLY_RANGE_ID: {
        // The extrapolation is kept only by its own change.
        FitData entry = ShownFit();
        // The fields on show may hold extrapolation values that were not stored yet; taking the
        // stored pair keeps them out of this edit.
        const FitData stored = FrontFit(front);
        entry.extrapFirst = stored.extrapFirst;
        entry.extrapLast = stored.extrapLast;
        StoreFrontFit(front, entry);
        break;
    }
    // The apply-to choice and the radius type store nothing, as Redraw reads them itself. Going
    // back to "all" therefore overwrites each front's own fit with the one on show.
    default:
        break;
    }
    Redraw();
}

void ReadGrowthDisplayPanel::OnChange(double, int id)
{
    if (building || !created)
        return;
    // Starts from the stored entry and replaces just the two ends. A changed template radius needs
    // no storing, only the redraw.
    if (id == FitId::EXTRAPOLATE_ID) {
        FitData entry = FrontFit(fit_front.value);
        entry.extrapFirst = extrapolate_start.value;
        entry.extrapLast = extrapolate_end.value;
        StoreFrontFit(fit_front.value, entry);
    }
    Redraw();
}

void ReadGrowthDisplayPanel::OnChange(bool, int id)
{
    if (building || !created)
        return;
    // Handled apart because Redraw does not touch the surface edges; the Redraw that follows
    // brings the changed group to the screen.
    if (id == CRACK_GEOM_ID)
        DrawCrackGeometry();
    Redraw();
}

// ---- commands ----

long ReadGrowthDisplayPanel::onCmdMeshParams(FXObject*, FXSelector, void*)
{
    // Edits the page's record in place. No redraw follows, since the preview does not use the
    // meshing parameters.
    EditMeshParams(this, mesh_params);
    return 1;
}

long ReadGrowthDisplayPanel::onCmdAdvancedOptions(FXObject*, FXSelector, void*)
{
    // The camera stays where the user left it: only the files are read again.
    if (ConfigureTemplate(this, template_params, "Advanced options"))
        ReadFiles();
    // A result of 1 tells FOX that the message was handled.
    return 1;
}

long ReadGrowthDisplayPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    // The frame paints its own background and border first, and the view is drawn after it.
    FXHorizontalFrame::onPaint(sender, selector, data);
    // A page that is not the wizard's current one must not draw the display, or it would show its
    // content over another page's.
    if (owner->CurrentPage() != pageIndex)
        return 0;
    displayObject->Draw();
    return 1;
}
