#pragma once
// The first page of the grow-and-merge wizard: the inputs of one growth
// step (growth parameters, the median extension or the number of cycles,
// the fit of the merged front, a grow flag and factor per front). Every
// change of a growth input recomputes the newest crack step's extensions;
// the page's view shows the predicted new fronts, their crossings and the
// merged front, whose lists go to the template page and the core.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "femodel/FemModel.h"
#include "gui/dialogs/growth/FrontMerge.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsCheckList.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/Units.h"

#include <fx.h>

namespace ZTools {
class CrackGrowthData;
class ExceptBase;
class FlawFront;
class FlawGeometry;
} // namespace ZTools
namespace ZCore {
struct FrontMergeDescription;
}
class Z3DChkFloatList;

class GrowMergeDisplayPanel : public Z3DGlWizardPanel,
                              public ZTools::DoubleObserver,
                              public ZTools::BoolObserver,
                              public ZTools::IntObserver,
                              public ZTools::CheckListObserver<double> {
    FXDECLARE(GrowMergeDisplayPanel)
protected:
    GrowMergeDisplayPanel() = default;

public:
    /// Observer ids of the page's own values.
    enum ValueId {
        FIT_TYPE_ID = 0,
        POLY_ORDER_ID = 1,
        EXTRAPOLATE_ID = 2,
        DISCARD_ID = 3,
        EXTENSION_TYPE_ID = 7,
        MEDIAN_STEP_ID = 8,
        CYCLES_STEP_ID = 9,
        CRACK_GEOMETRY_ID = 10,
    };

    /// Registers the merge lists in the wizard's data record. The crack data
    /// and the fitter are the wizard's copies; the FE model may be null.
    GrowMergeDisplayPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, Z3DView::DisplayManager* display,
                          NodeCoordHandler* nodeHandler, ZTools::CrackGrowthData* crackData,
                          const ZTools::FemModel* model, ZTools::FlawFront* fitter);
    ~GrowMergeDisplayPanel() override;

    /// Takes the growth parameters and units and computes the newest step's
    /// growth; median extension 1.5 x baseLength and 1000 cycles until the
    /// page's variables hold their own. Throws ZTools::ExceptBase 182 (growth
    /// model), 183 (unstable growth) or 184 (user model).
    void LoadGrowthParams(const ZTools::GrowthParams& params, const ZTools::Units& units, double baseLength);
    /// One grow row per front multiplier (see LoadGrowFactors).
    void SetGrowthFactors(const ZTools::List<double>& multipliers);
    void SetClosedFronts(const ZTools::List<bool>& flags) { closed_fronts = flags; }
    void SetFlawGeometry(const ZTools::FlawGeometry* geometry) { flaw = geometry; }
    /// Writes the step values and the front multipliers of the rows into the
    /// growth variables, computes the growth and the fitter's new points.
    /// Throws as LoadGrowthParams.
    void ComputeExtensions(const ZTools::CheckList<double>& rows);

    /// Redraws the preview and shows its one-time messages.
    void UpdatePreview(const ZTools::CheckList<double>& rows);
    /// Draws the grown fronts, merges them and draws the result; `messages`
    /// allows the closed-front notice.
    void DrawPreview(const ZTools::CheckList<double>& rows, bool messages);
    /// The flaw's patch edges in "crackgeom" while "Crk Geom" is on.
    void DrawCrackGeometry();

    /// The merge lists into the record (merge order appended to what it holds).
    void GetMergeData(ZCore::FrontMergeDescription& out) const;
    /// The page's growth parameters, its step values and its units.
    void GetGrowthParams(ZTools::GrowthParams& params, ZTools::GrowthVariables& variables,
                         ZTools::Units& unitsOut) const;
    /// One multiplier per row: the factor of a growing row, else 0.
    void GetFrontMultipliers(ZTools::List<double>& out) const;

    void create() override;
    void OnEnter() override;
    bool IsComplete() override;
    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;
    void OnCheckListChange(ZTools::ObsCheckList<double>* list, int kind, int index, const double* value,
                           bool checked) override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::CrackGrowthData* crack_data = nullptr;
    const ZTools::FemModel* fe_model = nullptr;
    ZTools::FlawFront* fitter = nullptr;
    const ZTools::FlawGeometry* flaw = nullptr;
    ZTools::GrowthParams growth_params;
    ZTools::GrowthVariables growth_variables;
    ZTools::Units units;
    ZTools::List<bool> closed_fronts;

    bool created = false;
    bool building = true;
    bool warn_extrapolation = false;
    bool warn_no_merge = false;
    bool warn_non_merging = true;
    bool check_closed_fronts = true;
    bool merged = false;
    bool ends_inside = false;
    /// The last growth computation failed: no extension, "Next" unavailable.
    bool growth_failed = false;

    ZTools::ObsValue<bool> show_crack_geometry{false};
    ZTools::ObsValue<int> extension_type{0};
    ZTools::ObsValue<double> median_step{0.0};
    ZTools::ObsValue<double> cycles_step{0.0};
    ZTools::ObsValue<int> fit_type{3};
    ZTools::ObsValue<int> poly_order{2};
    ZTools::ObsValue<double> extrapolate{2.0};
    ZTools::ObsValue<int> discard{0};
    ZTools::ObsValue<bool> do_save_frt_crk{false};
    ZTools::ObsCheckList<double> grow_factors;
    /// None with fewer than two fronts.
    Z3DChkFloatList* grow_factor_table = nullptr;

    /// The merge's lists (intersection points, merged and not-merged fronts).
    FrontMerge merge;

private:
    int NumFronts() const;
    FrontMergeSettings Settings() const;
    /// A change of a growth input: recompute (an error is shown and leaves no
    /// extension), arm both warnings when asked, redraw.
    void GrowthInputChanged(const ZTools::CheckList<double>& rows, bool armWarnings);
    void ShowGrowthError(const ZTools::ExceptBase& error);
    void CheckEnds(const ZTools::List<ZTools::Trivex>& points);
    ZTools::FemModel no_model;
};
