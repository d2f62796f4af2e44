#pragma once
// The last page of the read crack growth wizard: reads the files chosen on the
// first page, fits new fronts through the points read with the command's
// front fitter and previews the fitted points, the crack-front template tube
// and, on request, the edges of the current crack surface in its own view. It
// holds the fitting, template and meshing options the command hands on.
#include "base/Dict.h"
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "gui/framework/GlPanels.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/FitFrontParams.h"

#include <fx.h>

namespace ZTools {
class FlawFront;
class FlawGeometry;
} // namespace ZTools
class DisplayObject;

class ReadGrowthDisplayPanel : public Z3DGlWizardPanel,
                               public ZTools::DoubleObserver,
                               public ZTools::BoolObserver,
                               public ZTools::IntObserver {
    FXDECLARE(ReadGrowthDisplayPanel)
protected:
    ReadGrowthDisplayPanel() = default;

public:
    using FitData = ZTools::FitFrontParams::FitData;
    using PointMap = ZTools::Dict<int, ZTools::List<ZTools::Trivex>>;

    enum { ID_MESH_PARAMS = 64, ID_ADVANCED_OPTIONS = 65 };
    /// Ids of the page's own observers; the fitting values observe under the
    /// fitting group's ids (FittingOptionsMixin::ObserverId, 0 to 6).
    enum ObserverId {
        APPLY_TO_ID = 7,
        AUTO_ADJUST_ID = 8,
        USE_TEMPLATE_ID = 9,
        TEMPLATE_RADIUS_ID = 10,
        RADIUS_TYPE_ID = 11,
        CRACK_GEOM_ID = 12,
    };

    /// The fitter, the file map and the node handler stay the caller's; the
    /// wizard's named data receives "auto_adjust" and "read_do_file".
    ReadGrowthDisplayPanel(FX::FXComposite* parent, Z3DGlWizard* wizard, DisplayObject* display,
                           ZTools::FlawFront* front_fitter, ZTools::Dict<int, ZTools::String>* files,
                           NodeCoordHandler* nodeHandler = nullptr);
    ~ReadGrowthDisplayPanel() override;

    void create() override;
    /// Restores the wizard's view, then reads the chosen files (ReadFiles).
    void OnEnter() override;
    /// Reads every chosen file, hands the points to the fitter, sets the
    /// average extension (and a radius that is not positive) and redraws.
    void ReadFiles();

    void SetMeshParams(const Msh3D::MeshParams& params);
    /// Shows the first entry; an empty list first receives the default entry.
    void SetFitData(ZTools::List<FitData>& list);
    /// Shows the record's template switch, radius type, first radius (0 for
    /// none) and simple-intersections flag.
    void SetTemplateParams(const ZTools::TemplateParams& params);
    void SetFlaw(const ZTools::FlawGeometry* flaw);
    Msh3D::MeshParams& GetMeshParams() { return mesh_params; }
    /// One entry from the shown values for one front, one per front otherwise;
    /// what is on show is kept first, as an edit would keep it.
    ZTools::List<FitData>& GetFitData();
    /// The record with the template switch, one absolute radius and the
    /// simple-intersections flag of the page.
    ZTools::TemplateParams& GetTemplateParams();

    // ---- previews ----
    /// The fitted points and, with a template, the tube; nothing while
    /// building or before the window exists.
    void Redraw();
    /// In "all" mode, the shown values go to every front.
    void ApplyToAllFronts();
    /// Fits the new points and draws the fitted points; writes back what the
    /// fit changed and enables the fit types that suit the fronts' closure.
    void DrawFittedFronts();
    /// The crack-front template tube along the new fronts.
    void DrawTemplate();
    /// The edges of the current crack surface while "Crk Geom" is on.
    void DrawCrackGeometry();

    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;
    void OnChange(int value, int id) override;

    long onCmdMeshParams(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAdvancedOptions(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DGlWizard* owner = nullptr;
    DisplayObject* displayObject = nullptr;
    Msh3D::MeshParams mesh_params;
    ZTools::List<FitData> fit_data;
    ZTools::TemplateParams template_params;
    bool building = true;
    bool created = false;
    ZTools::FlawFront* front_fitter = nullptr;
    ZTools::Dict<int, ZTools::String>* files = nullptr;
    const ZTools::FlawGeometry* flaw = nullptr;
    int num_fronts = 0;
    ZTools::ObsValue<int> fit_front{0};
    ZTools::List<int> front_values;
    ZTools::ObsValue<int> apply_to{0};

    ZTools::ObsValue<int> fit_type{ZTools::FitFrontParams::FIXED_ORDER_POLY};
    ZTools::ObsValue<int> poly_order{3};
    ZTools::ObsValue<double> extrapolate_start{3.0};
    ZTools::ObsValue<double> extrapolate_end{3.0};
    ZTools::ObsValue<int> ignore_start{0};
    ZTools::ObsValue<int> ignore_end{0};
    ZTools::ObsValue<int> mult_poly_ratio{5};
    ZTools::ObsValue<int> mv_poly_range{5};
    ZTools::ObsValue<bool> retain_all_nodes{false};
    bool partial_fit = false;
    double partial_extension_tol = 0.0;

    ZTools::ObsValue<bool> use_template{true};
    ZTools::ObsValue<int> radius_type{0};
    ZTools::ObsValue<double> template_radius{0.0};
    ZTools::ObsValue<bool> simple_ints_only{false};
    ZTools::ObsValue<bool> save_crk_file{false};
    ZTools::ObsValue<bool> auto_adjust{true};
    ZTools::ObsValue<bool> crack_geom_on{false};

    ZTools::List<ZTools::FitFrontParams::SmoothingOpts> front_fit_types;
    ZTools::List<int> front_poly_orders;
    ZTools::List<double> front_extrapolate_starts;
    ZTools::List<double> front_extrapolate_ends;
    ZTools::List<int> front_ignore_starts;
    ZTools::List<int> front_ignore_ends;
    ZTools::List<int> front_mult_poly_ratios;
    ZTools::List<int> front_mv_poly_ranges;
    ZTools::List<bool> front_retain_all_nodes;
    ZTools::List<bool> front_partial_fits;
    ZTools::List<double> front_partial_extension_tols;

    /// The fit-type buttons by code: 1, 2, 7, 4, 3, 5 (top to bottom).
    FX::FXRadioButton* fixedOrderButton = nullptr;
    FX::FXRadioButton* multiplePolyButton = nullptr;
    FX::FXRadioButton* hermitianButton = nullptr;
    FX::FXRadioButton* cubicSplineButton = nullptr;
    FX::FXRadioButton* movingPolyButton = nullptr;
    FX::FXRadioButton* noSmoothingButton = nullptr;
    FX::FXTextField* polyOrderField = nullptr;
    FX::FXTextField* extrapolateFields[2] = {nullptr, nullptr};
    FX::FXTextField* ignoreFields[2] = {nullptr, nullptr};
    FX::FXTextField* ratioField = nullptr;
    FX::FXTextField* rangeField = nullptr;

    PointMap new_points;
    PointMap old_points;
    ZTools::Dict<int, bool> closed_fronts;
    double avg_extension = 0.0;

private:
    void BuildFittingGroup(FX::FXComposite* parent);
    void BuildTemplateGroup(FX::FXComposite* parent);
    /// Reads one chosen file into the point maps; a file that cannot be opened
    /// or is malformed is reported and adds nothing.
    void ReadChosenFile(int front, const ZTools::String& fileName);
    /// The shown values as one entry (with the shown adjustment switch).
    FitData ShownFit() const;
    /// Shows an entry's values (all but the adjustment switch).
    void ShowFit(const FitData& entry);
    /// Front i's entry, or the shown values for a front past the lists.
    FitData FrontFit(int front) const;
    void StoreFrontFit(int front, const FitData& entry);
    /// Whether each new front is closed, in the fitter's order of the fronts.
    ZTools::List<bool> FittedClosure() const;
    /// Enables the fit types and fields that suit the new fronts' closure.
    void EnableByClosure(bool allClosed);
};
