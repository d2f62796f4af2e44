/*
 * Builds the controls for the fit options and moves their values between one set on show and
 * parallel per-front lists. BuildGroup comes first, as it sets num_fronts, on which the rest
 * depends; LoadFitData then fills the shown values and the lists. After that FollowFitChange keeps
 * both in step: choosing a front copies its slot to the controls, and an edit goes back to the
 * slot of the chosen front. In all-fronts mode ApplyToAllFronts has to run before GetFitData,
 * which reads the slots when there are two or more fronts.
 */
#include "gui/dialogs/growth/FittingOptions.h"

#include "gui/dialogs/growth/FieldOptions.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using growth_fields::kIntField;
using growth_fields::kRealField;
using ZTools::FitFrontParams;
using ZTools::List;
using ZTools::String;

namespace {


// Whether two entries ask for a different fit (the adjustment switch is one
// value for all fronts and does not count).
bool DifferentFit(const FittingOptionsMixin::FitData& a, const FittingOptionsMixin::FitData& b)
{
    // Real values are compared exactly, so a difference in the last digit already counts. The
    // partial-fit values take part although BuildGroup makes no control for them.
    return a.smoothingType != b.smoothingType || a.polyOrder != b.polyOrder || a.discardFirst != b.discardFirst ||
           a.discardLast != b.discardLast || a.extrapFirst != b.extrapFirst || a.extrapLast != b.extrapLast ||
           a.multiPolyRatio != b.multiPolyRatio || a.movingPolyRange != b.movingPolyRange ||
           a.retainAllNodes != b.retainAllNodes || a.partialFit != b.partialFit ||
           a.partialExtTolerance != b.partialExtTolerance;
}

} // namespace

// Lays out the front chooser on top, the fit types on the left, and the number fields and optional
// buttons on the right. The widgets are handed to their FOX parents, which delete them. It is
// meant for one call per page, since front_values and fitTypeButtons are appended to.
void FittingOptionsMixin::BuildGroup(FXComposite* parent, Z3DDialogPanel* owner, int numFronts, bool showButtons)
{
    num_fronts = numFronts;
    // With fewer than two fronts there is nothing to choose between, so the row is left out:
    // frontBox stays null and front_values stays empty.
    if (num_fronts >= 2) {
        auto* applyRow = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
        new FXLabel(applyRow, UiLabel("Apply fit to:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
        new Z3DRadioButtonObs(&apply_to, 0, applyRow, UiLabel("all"));
        new Z3DRadioButtonObs(&apply_to, 1, applyRow, UiLabel("individual"));
        // The range 1 to 1 ties the front chooser to "individual"; at apply_to 0 its label and box
        // are disabled.
        Z3DEnableGroupBase* individual = owner->AddEnableGroup(&apply_to, 1, 1);
        List<String> labels;
        for (int k = 0; k < num_fronts; ++k) {
            // The value behind a choice is the zero-based slot in the per-front lists, while the
            // label counts from 1: three fronts show 1, 2, 3 for 0, 1, 2.
            front_values.Append(k);
            labels.Append(String::Format("%d", k + 1));
        }
        individual->AddWidget(
            new FXLabel(applyRow, UiLabel("Fit front:"), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y));
        auto* box = new Z3DIntComboBoxObs(&fit_front, front_values, labels, applyRow, 4, nullptr, 0,
                                          FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
        box->setNumVisible(num_fronts);
        // fit_front has not changed at this point, so the box is given its value by a direct call.
        box->OnChange(fit_front.value, -1);
        individual->AddWidget(box);
        frontBox = box;
    }

    auto* columns = new FXHorizontalFrame(parent, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* left = new FXVerticalFrame(columns, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* right = new FXVerticalFrame(columns, LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // The fit code stands beside its text, so the order on the page need not follow the numbers of
    // the codes. fitTypeButtons ends up in the order of this table.
    const struct {
        const char* text;
        int code;
    } types[] = {{"KinkAngle/Extension poly fit", FitFrontParams::KINK_EXTEN_POLY},
                 {"Fixed order poly through points", FitFrontParams::FIXED_ORDER_POLY},
                 {"Multiple poly through points", FitFrontParams::MULTIPLE_POLY},
                 {"Hermitian closed poly", FitFrontParams::HERMITIAN},
                 {"Cubic spline", FitFrontParams::CUBIC_SPLINE},
                 {"Moving polynomial", FitFrontParams::MOVING_POLY},
                 {"No smoothing", FitFrontParams::NOFIT_EXTRAP}};
    for (const auto& type : types)
        fitTypeButtons.Append(new Z3DRadioButtonObs(&fit_type, type.code, left, UiLabel(type.text)));

    const FitOptionValues values {&fit_type, &poly_order, {&extrapolate_start, &extrapolate_end},
                                  {&ignore_start, &ignore_end}, &mult_poly_ratio, &mv_poly_range};
    // The limits of the rows are numeric ranges of the fit type, so they rely on the order in
    // which FitFrontParams numbers its codes.
    const FitOptionFields fields = BuildFitOptionRows(right, owner, values, FitFrontParams::KINK_EXTEN_POLY, FitFrontParams::MOVING_POLY, FitFrontParams::KINK_EXTEN_POLY);
    polyOrderField = fields.polyOrder;
    extrapolateFields[0] = fields.extrapolate[0];
    extrapolateFields[1] = fields.extrapolate[1];
    ignoreFields[0] = fields.ignore[0];
    ignoreFields[1] = fields.ignore[1];
    ratioField = fields.ratio;
    rangeField = fields.range;
    new Z3DCheckButtonObs(&auto_adjust, right, UiLabel("Allow fit adjustment"));

    // The buttons send these ids to the owner, so a page that asks for them has to handle the four
    // messages.
    if (showButtons) {
        const struct {
            const char* label;
            int display;
            int save;
        } rows[] = {{"Kink Angle:", ID_DISPLAY_KINK_ANGLE, ID_SAVE_KINK_ANGLE},
                    {"Extension :", ID_DISPLAY_EXTENSION, ID_SAVE_EXTENSION}};
        for (const auto& r : rows) {
            auto* row = new FXHorizontalFrame(right, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
            new FXLabel(row, UiLabel(r.label), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
            new FXButton(row, UiLabel("Display"), nullptr, owner, FXSelector(r.display), BUTTON_NORMAL);
            new FXButton(row, UiLabel("Save"), nullptr, owner, FXSelector(r.save), BUTTON_NORMAL);
        }
    }
    // The groups take their first state.
    fit_type.Set(fit_type.value);
    apply_to.Set(apply_to.value);
}

// Fills the shown values first and the per-front slots afterwards. The order matters: while the
// slots are empty, the count check in FollowFitChange turns away changes reported by these Set
// calls. The slots are appended to, so the lists have to be empty on entry.
void FittingOptionsMixin::LoadFitData(const List<FitData>& entries)
{
    // An empty list falls back to a default FitData, so the controls and the slots still get
    // values.
    const FitData first = entries.Count() > 0 ? entries[0] : FitData();
    fit_type.Set(first.smoothingType);
    poly_order.Set(first.polyOrder);
    extrapolate_start.Set(first.extrapFirst);
    extrapolate_end.Set(first.extrapLast);
    ignore_start.Set(first.discardFirst);
    ignore_end.Set(first.discardLast);
    mult_poly_ratio.Set(first.multiPolyRatio);
    mv_poly_range.Set(first.movingPolyRange);
    partial_extension_tol = first.partialExtTolerance;
    partial_fit = first.partialFit;
    auto_adjust.Set(first.autoAdjustFit);

    // Entries are matched to fronts only when there is exactly one for each; otherwise the first
    // stands for all. With 3 fronts and 2 entries, the three slots take entry 0.
    const bool perFront = num_fronts == entries.Count();
    for (int i = 0; i < num_fronts; ++i) {
        const FitData& e = perFront ? entries[i] : first;
        // Index i means the same front in all these lists, so each gets one value per pass.
        // FrontEntry reads them back together.
        front_fit_types.Append(static_cast<FitFrontParams::SmoothingOpts>(e.smoothingType));
        front_poly_orders.Append(e.polyOrder);
        front_extrapolate_starts.Append(e.extrapFirst);
        front_extrapolate_ends.Append(e.extrapLast);
        front_ignore_starts.Append(e.discardFirst);
        front_ignore_ends.Append(e.discardLast);
        front_mult_poly_ratios.Append(e.multiPolyRatio);
        front_mv_poly_ranges.Append(e.movingPolyRange);
        front_partial_fits.Append(e.partialFit);
        front_partial_extension_tols.Append(e.partialExtTolerance);
    }
    // In all-fronts mode ApplyToAllFronts would overwrite differing entries with the shown one, so
    // a single difference from the first entry switches the mode to individual.
    if (apply_to.value == 0 && entries.Count() >= 2) {
        for (const FitData& e : entries) {
            if (DifferentFit(e, first)) {
                apply_to.Set(1);
                break;
            }
        }
    }
}

void FittingOptionsMixin::GetFitData(List<FitData>& out) const
{
    out.Clear();
    // A single front is read straight from the controls; its slot is not consulted.
    if (num_fronts == 1) {
        FitData e;
        e.smoothingType = fit_type.value;
        e.polyOrder = poly_order.value;
        e.discardFirst = ignore_start.value;
        e.discardLast = ignore_end.value;
        e.extrapFirst = extrapolate_start.value;
        e.extrapLast = extrapolate_end.value;
        e.multiPolyRatio = mult_poly_ratio.value;
        e.movingPolyRange = mv_poly_range.value;
        e.retainAllNodes = false;
        e.autoAdjustFit = auto_adjust.value;
        e.partialFit = partial_fit;
        e.partialExtTolerance = partial_extension_tol;
        out.Append(e);
        return;
    }
    // The second bound covers a call before LoadFitData: with 3 fronts and empty lists the result
    // is empty, not an access past their end.
    for (int i = 0; i < num_fronts && i < front_fit_types.Count(); ++i)
        out.Append(FrontEntry(i));
}

// The index is not checked here; it must be below the number of loaded slots, as the loop in
// GetFitData ensures.
FittingOptionsMixin::FitData FittingOptionsMixin::FrontEntry(int i) const
{
    FitData e;
    e.smoothingType = front_fit_types[i];
    e.polyOrder = front_poly_orders[i];
    e.discardFirst = front_ignore_starts[i];
    e.discardLast = front_ignore_ends[i];
    e.extrapFirst = front_extrapolate_starts[i];
    e.extrapLast = front_extrapolate_ends[i];
    e.multiPolyRatio = front_mult_poly_ratios[i];
    e.movingPolyRange = front_mv_poly_ranges[i];
    e.retainAllNodes = false;
    e.autoAdjustFit = auto_adjust.value;
    e.partialFit = front_partial_fits[i];
    e.partialExtTolerance = front_partial_extension_tols[i];
    return e;
}

// FollowFitChange stores an edit for the chosen front alone, so in all-fronts mode the others
// still hold what was loaded. Three fronts of order 3 with the field changed to 5 have the slots
// 5, 3, 3 until this call makes them 5, 5, 5. The partial-fit slots are left as loaded.
void FittingOptionsMixin::ApplyToAllFronts()
{
    if (apply_to.value != 0)
        return;
    for (int i = 0; i < num_fronts && i < front_fit_types.Count(); ++i) {
        front_fit_types[i] = static_cast<FitFrontParams::SmoothingOpts>(fit_type.value);
        front_poly_orders[i] = poly_order.value;
        front_ignore_starts[i] = ignore_start.value;
        front_ignore_ends[i] = ignore_end.value;
        front_extrapolate_starts[i] = extrapolate_start.value;
        front_extrapolate_ends[i] = extrapolate_end.value;
        front_mult_poly_ratios[i] = mult_poly_ratio.value;
        front_mv_poly_ranges[i] = mv_poly_range.value;
    }
}

void FittingOptionsMixin::FollowFitChange(int id)
{
    const int k = fit_front.value;
    // Past this test the slots are loaded and k is a valid index into the parallel lists.
    if (showingFront || num_fronts <= 0 || front_fit_types.Count() != num_fronts || k < 0 || k >= num_fronts)
        return;
    switch (id) {
    case FIT_FRONT_ID:
        // Without the flag, a Set that reports back would store a mixed state: once the new fit
        // type is shown, poly_order still belongs to the previous front and would overwrite this
        // front's order, say 5 by 3, before the next line reads it.
        showingFront = true;
        fit_type.Set(front_fit_types[k]);
        poly_order.Set(front_poly_orders[k]);
        extrapolate_start.Set(front_extrapolate_starts[k]);
        extrapolate_end.Set(front_extrapolate_ends[k]);
        ignore_start.Set(front_ignore_starts[k]);
        ignore_end.Set(front_ignore_ends[k]);
        mult_poly_ratio.Set(front_mult_poly_ratios[k]);
        mv_poly_range.Set(front_mv_poly_ranges[k]);
        showingFront = false;
        break;
    // Both ignore fields report under one id, so both ends are stored. The values that were not
    // edited are simply written again.
    case FIT_TYPE_ID:
    case POLY_ORDER_ID:
    case IGNORE_ID:
    case MULT_POLY_RATIO_ID:
    case MV_POLY_RANGE_ID:
        front_fit_types[k] = static_cast<FitFrontParams::SmoothingOpts>(fit_type.value);
        front_poly_orders[k] = poly_order.value;
        front_ignore_starts[k] = ignore_start.value;
        front_ignore_ends[k] = ignore_end.value;
        front_mult_poly_ratios[k] = mult_poly_ratio.value;
        front_mv_poly_ranges[k] = mv_poly_range.value;
        break;
    // One id stands for the two extrapolation fields, so both ends are stored.
    case EXTRAPOLATE_ID:
        front_extrapolate_starts[k] = extrapolate_start.value;
        front_extrapolate_ends[k] = extrapolate_end.value;
        break;
    default:
        break;
    }
}

// Creates the rows in their fixed order and returns the fields so that the caller can reach them.
// The controls edit the values through the given pointers, which must be set and must outlive the
// controls.
FitOptionFields BuildFitOptionRows(FXComposite* column, Z3DDialogPanel* owner, const FitOptionValues& values,
                                   int orderLow, int orderHigh, int endsLow)
{
    FitOptionFields fields;
    // One line of the column: its label and fields share a group over the fit type.
    auto line = [&](const char* label, int low, int high) {
        auto* row = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2, 4, 4);
        Z3DEnableGroupBase* group = owner->AddEnableGroup(values.fitType, low, high);
        group->AddWidget(new FXLabel(row, UiLabel(label), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y));
        // The caller needs both: the row as parent of its fields, and the group so that they are
        // enabled together with the label.
        return std::pair{row, group};
    };
    auto intField = [](ZTools::ObsValue<int>* value, FXComposite* row, Z3DEnableGroupBase* group) {
        auto* field = new Z3DIntFieldObs(value, row, 4, nullptr, 0, kIntField | LAYOUT_RIGHT);
        group->AddWidget(field);
        return field;
    };
    auto realField = [](ZTools::ObsValue<double>* value, FXComposite* row, Z3DEnableGroupBase* group) {
        auto* field = new Z3DFloatFieldObs(value, row, 4, nullptr, 0, kRealField);
        group->AddWidget(field);
        return field;
    };
    {
        auto [row, group] = line("polynomial order:", orderLow, orderHigh);
        fields.polyOrder = intField(values.polyOrder, row, group);
    }
    {
        auto [row, group] = line("extrapolate (%):", endsLow, FitFrontParams::NOFIT_EXTRAP);
        // The nested frame holds the start and end fields side by side at the right edge, start
        // first. Both join the group of the row.
        auto* pair = new FXHorizontalFrame(row, LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
        fields.extrapolate[0] = realField(values.extrapolate[0], pair, group);
        fields.extrapolate[1] = realField(values.extrapolate[1], pair, group);
    }
    {
        auto [row, group] = line("ignore n end points:", endsLow, FitFrontParams::NOFIT_EXTRAP);
        auto* pair = new FXHorizontalFrame(row, LAYOUT_RIGHT, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0);
        fields.ignore[0] = intField(values.ignore[0], pair, group);
        fields.ignore[1] = intField(values.ignore[1], pair, group);
    }
    {
        // Low and high are the same code, so the row is open for this one fit type.
        auto [row, group] = line("multiple poly ratio:", FitFrontParams::MULTIPLE_POLY, FitFrontParams::MULTIPLE_POLY);
        fields.ratio = intField(values.ratio, row, group);
    }
    {
        auto [row, group] = line("moving poly range:", FitFrontParams::MOVING_POLY, FitFrontParams::MOVING_POLY);
        fields.range = intField(values.range, row, group);
    }
    return fields;
}
