#pragma once
// The panel on which the user lays a path across the crack fronts of
// successive growth steps: start and final front, the rule that picks the
// next point, constraints, a polynomial fit and the crack length at the first
// point. Every change recomputes the path at once and tells the embedding
// viewer, so that its plots and 3-D view follow without an "Apply".
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/dialogs/sif/PlaneDefinition.h"
#include "gui/framework/ViewInterfaces.h"
#include "growth/step/FrontGraph.h"
#include "growth/step/SifHistParams.h"
#include "records/CrackGrowthData.h"
#include "records/SifPath.h"

#include <fx.h>

#include <memory>

class Z3DEnableGroupBase;
class Z3DIntListBoxObs;

class PathBase : public FX::FXVerticalFrame,
                 public ZTools::IntObserver,
                 public ZTools::DoubleObserver,
                 public ZTools::BoolObserver {
    FXDECLARE(PathBase)
protected:
    PathBase() = default;

public:
    enum { ID_DEFINE_PLANE = 54 };
    /// Observer ids of the settings.
    enum : int {
        PATH_TYPE = 0,
        CONST_N_DIST = 1,
        NEAR_N_DIST = 2,
        DO_SMOOTH = 3,
        POLY_ORDER = 4,
        MIN_N_DIST = 5,
        MAX_N_DIST = 6,
        MIN_SMOOTH_N_DIST = 7,
        MAX_SMOOTH_N_DIST = 8,
        START_TYPE = 13,
        START_X = 14,
        START_Y = 15,
        START_Z = 16,
        START_LENGTH = 17,
        START_STEP = 19,
        START_FRONT = 20,
        FINAL_STEP = 21,
        FINAL_FRONT = 22,
        REVERSE_DIR = 23,
    };

    /// Told after every recomputation a change of the panel caused.
    class Updater {
    public:
        virtual ~Updater() = default;
        virtual void Update() {}
    };

    /// The data are the analysis' own and must outlive the panel: every
    /// recomputation reads them anew. The step lists stay empty until
    /// FillStepLists.
    PathBase(FX::FXComposite* parent, ZTools::CrackGrowthData& data, Updater* updater, FX::FXuint options = 0);
    ~PathBase() override;

    /// The first fill of the step and front lists; computes no path.
    void FillStepLists();
    /// The path from the current settings; none while a plane path has no plane.
    virtual void RecomputePath();
    /// Back to the constant-distance path with the crack normal refitted.
    void ResetPathType();
    /// Fits the crack normal to every front point with a position.
    void FitCrackNormal();
    /// The settings into a defaulted record. A step list that does not hold
    /// its selection leaves start step 0 or final step -1.
    void GetPathParams(ZTools::SifPathParams& params) const;
    const ZTools::SifPath* Path() const { return path.get(); }
    ZTools::List<ZTools::Trivex> StartFrontPoints() const;
    ZTools::List<ZTools::Trivex> FinalFrontPoints() const;
    /// The plane's trace for the 3-D view: false unless a defined plane cuts a path.
    bool PlaneDisplayData(ZTools::Trivex& start, ZTools::Trivex& end, ZTools::Trivex& normal) const;

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    long onCmdDefinePlane(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// The define-plane dialog and the plane it makes.
    virtual void DefinePlane();

    ZTools::CrackGrowthData* crack_data = nullptr;
    Updater* updater = nullptr;

    ZTools::ObsValue<int> path_type{0};
    ZTools::ObsValue<double> const_n_dist{0.5};
    ZTools::ObsValue<double> near_n_dist{0.5};
    ZTools::ObsValue<bool> do_smooth{false};
    ZTools::ObsValue<int> poly_order{1};
    ZTools::ObsValue<double> min_n_dist{0.0};
    ZTools::ObsValue<double> max_n_dist{1.0};
    ZTools::ObsValue<double> min_smooth_n_dist{0.0};
    ZTools::ObsValue<double> max_smooth_n_dist{1.0};
    ZTools::ObsValue<int> start_type{2};
    ZTools::ObsValue<double> start_x{0.0};
    ZTools::ObsValue<double> start_y{0.0};
    ZTools::ObsValue<double> start_z{0.0};
    ZTools::ObsValue<double> start_length{0.0};
    ZTools::ObsValue<int> start_step_index{0};
    ZTools::ObsValue<int> start_front{0};
    ZTools::ObsValue<int> final_step_index{0};
    ZTools::ObsValue<int> final_front{0};
    ZTools::ObsValue<bool> reverse_dir{false};

    ZTools::List<int> start_step_values;
    ZTools::List<int> final_step_values;
    std::unique_ptr<ZTools::SifPath> path;
    bool refilling = false;
    ZTools::Trivex plane_normal{0, 0, 1};
    double plane_D = 0.0;
    ZTools::Trivex plane_point;
    bool plane_defined = false;
    PlaneDefinition plane_definition;
    bool crack_normal_known = false;
    ZTools::Trivex crack_normal{0, 0, 1};
    double crack_offset = 0.0;
    std::unique_ptr<ZTools::FrontGraph> front_graph;
    int start_front_count = 0;
    int final_front_count = 0;

    Z3DIntListBoxObs* start_step_list = nullptr;
    Z3DIntListBoxObs* start_front_list = nullptr;
    Z3DIntListBoxObs* final_step_list = nullptr;
    Z3DIntListBoxObs* final_front_list = nullptr;
    FX::FXButton* define_plane_button = nullptr;

protected:
    /// The fatigue life dialog's twin builds the same panel with its labels in sentence case.
    PathBase(FX::FXComposite* parent, ZTools::CrackGrowthData& data, Updater* updater, FX::FXuint options,
             bool sentenceCase);

private:
    void BuildLayout(bool sentenceCase);
    /// The crack step the list selects, or -1 when it holds no such entry.
    static int Selected(const ZTools::List<int>& values, int index);
    /// Refills a front list for its selected step unless the count is the one remembered.
    void RefillFronts(Z3DIntListBoxObs* list, const ZTools::List<int>& steps, int stepIndex,
                      ZTools::ObsValue<int>& front, int& remembered);
    void RefillStartFronts();
    void RefillFinalFronts();
    void RefillFinalSteps();
    void RefillStartSteps();
    ZTools::List<ZTools::Trivex> FrontPositions(int step, int front) const;

    ZTools::List<std::unique_ptr<Z3DEnableGroupBase>> groups;
};

/// The crack normal: the best-fit plane through every front point with a
/// position, over all crack steps; (0, 0, 1) and 0 without crack steps.
void FitCrackPlane(const ZTools::CrackGrowthData& data, ZTools::Trivex& normal, double& offset);
/// Fills the list with the formatted numbers (at most 20 visible rows).
void FillPathList(Z3DIntListBoxObs* list, const ZTools::List<int>& numbers, const char* format);
/// After a step refill: the front stays when one of the fronts the graph
/// reported has its index and it exists in the step, else the first reported
/// one when it exists there, else 0. Only when the step has several fronts and
/// the graph reported some.
int ReconcileFront(int front, int frontsInStep, const ZTools::List<ZTools::FrontGraph::Front>& reported);
/// The corners of a cutting plane's trace along a path from a to b: 10 %
/// longer at each end and a third of the path's length wide (no width when the
/// path runs along the normal).
void PlaneTraceCorners(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& normal,
                       ZTools::Trivex corners[4]);
/// The segments of every crack step's fronts, end points included, between
/// points that carry a position.
void AddCrackFrontSegments(Z3DView::DisplayManager& display, const ZTools::CrackGrowthData& data);
/// The panel's path in red with its points marked (and its start point),
/// the trace of its cutting plane, and its start front in green and final
/// front in red, in the groups "path", "plane" and "start_finish"; drawn.
void DrawPathOfPanel(Z3DView::DisplayManager& display, const PathBase* pathPanel);
