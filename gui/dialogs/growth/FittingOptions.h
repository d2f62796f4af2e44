#pragma once
// The front fitting options of the growth pages: one set of fit values on
// show, applied to every crack front or kept per front, and the controls
// that edit them. A plain base of the owning page, which builds the group
// from its constructor and forwards its observer calls to FollowFitChange.
// The page's enable groups and controls observe these values: its destructor
// clears its groups and deletes its children before the values go.
#include "base/List.h"
#include "base/ObsValue.h"
#include "records/FitFrontParams.h"

#include <fx.h>

class Z3DDialogPanel;

/// The values a column of fit options edits.
struct FitOptionValues {
    ZTools::ObsValue<int>* fitType = nullptr;
    ZTools::ObsValue<int>* polyOrder = nullptr;
    ZTools::ObsValue<double>* extrapolate[2] = {nullptr, nullptr};
    ZTools::ObsValue<int>* ignore[2] = {nullptr, nullptr};
    ZTools::ObsValue<int>* ratio = nullptr;
    ZTools::ObsValue<int>* range = nullptr;
};
/// The number fields of that column.
struct FitOptionFields {
    FX::FXTextField* polyOrder = nullptr;
    FX::FXTextField* extrapolate[2] = {nullptr, nullptr};
    FX::FXTextField* ignore[2] = {nullptr, nullptr};
    FX::FXTextField* ratio = nullptr;
    FX::FXTextField* range = nullptr;
};
/// The rows "polynomial order:", "extrapolate (%):", "ignore n end points:",
/// "multiple poly ratio:" and "moving poly range:" in the column, each with an
/// enable group of the owner over the fit type: the order for fit types
/// orderLow to orderHigh, the two end rows from endsLow to "no smoothing", the
/// ratio for multiple and the range for moving polynomials only.
FitOptionFields BuildFitOptionRows(FX::FXComposite* column, Z3DDialogPanel* owner, const FitOptionValues& values,
                                   int orderLow, int orderHigh, int endsLow);

class FittingOptionsMixin {
public:
    using FitData = ZTools::FitFrontParams::FitData;
    /// Ids the owner registers its observers under.
    enum ObserverId {
        FIT_TYPE_ID = 0,
        POLY_ORDER_ID = 1,
        EXTRAPOLATE_ID = 2,
        IGNORE_ID = 3,
        MULT_POLY_RATIO_ID = 4,
        MV_POLY_RANGE_ID = 5,
        FIT_FRONT_ID = 6,
    };
    /// Messages of the optional buttons, sent to the owner.
    enum { ID_DISPLAY_KINK_ANGLE = 54, ID_DISPLAY_EXTENSION = 55, ID_SAVE_KINK_ANGLE = 56, ID_SAVE_EXTENSION = 57 };

    /// Builds the controls into the parent; their enable groups belong to the owner.
    void BuildGroup(FX::FXComposite* parent, Z3DDialogPanel* owner, int numFronts, bool showButtons);
    /// Shows the first entry (or the default one) and fills the per-front
    /// values; entries that differ switch to individual fronts.
    void LoadFitData(const ZTools::List<FitData>& entries);
    /// The entries for the task: one from the shown values for one front,
    /// one per front otherwise, none without a front.
    void GetFitData(ZTools::List<FitData>& out) const;
    /// The entry of front i from its per-front values (the adjustment switch
    /// from the one on show, all nodes not retained).
    FitData FrontEntry(int i) const;
    /// In all-fronts mode, copies the shown values to every front.
    void ApplyToAllFronts();
    /// The per-front rules for a change of a value observed under `id`:
    /// choosing a front shows its values, an edit is kept in the front on
    /// show. Nothing before the values are loaded or while it updates itself.
    void FollowFitChange(int id);

    int num_fronts = 0;
    ZTools::ObsValue<int> fit_type{0};
    ZTools::ObsValue<int> poly_order{0};
    ZTools::ObsValue<double> extrapolate_start{0.0};
    ZTools::ObsValue<double> extrapolate_end{0.0};
    ZTools::ObsValue<int> ignore_start{0};
    ZTools::ObsValue<int> ignore_end{0};
    ZTools::ObsValue<int> mult_poly_ratio{0};
    ZTools::ObsValue<int> mv_poly_range{0};
    ZTools::ObsValue<bool> do_file{false};
    ZTools::ObsValue<bool> auto_adjust{false};
    ZTools::ObsValue<int> apply_to{0};
    bool partial_fit = false;
    double partial_extension_tol = 0.0;
    ZTools::ObsValue<int> fit_front{0};
    ZTools::List<int> front_values;
    ZTools::List<ZTools::FitFrontParams::SmoothingOpts> front_fit_types;
    ZTools::List<int> front_poly_orders;
    ZTools::List<double> front_extrapolate_starts;
    ZTools::List<double> front_extrapolate_ends;
    ZTools::List<int> front_ignore_starts;
    ZTools::List<int> front_ignore_ends;
    ZTools::List<int> front_mult_poly_ratios;
    ZTools::List<int> front_mv_poly_ranges;
    ZTools::List<bool> front_partial_fits;
    ZTools::List<double> front_partial_extension_tols;

    /// The fit-type buttons, top to bottom, and the fields.
    ZTools::List<FX::FXRadioButton*> fitTypeButtons;
    FX::FXTextField* polyOrderField = nullptr;
    FX::FXTextField* extrapolateFields[2] = {nullptr, nullptr};
    FX::FXTextField* ignoreFields[2] = {nullptr, nullptr};
    FX::FXTextField* ratioField = nullptr;
    FX::FXTextField* rangeField = nullptr;
    FX::FXComboBox* frontBox = nullptr;

private:
    /// Raised while FollowFitChange shows a front's values.
    bool showingFront = false;
};
