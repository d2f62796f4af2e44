#pragma once
// The first page of the grow crack wizard: the step about to be taken (the
// kind and size of the extension, the cycle and time estimates), the growth
// factor of each front and the front fitting options, beside a 3-D preview
// of the predicted points and the fitted new fronts. Every change of a
// setting recomputes the extensions of the wizard's copy of the newest crack
// step and refits; nothing reaches the core.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/dialogs/growth/FittingOptions.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ObsCheckList.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/SifCompParams.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class CrackGrowthData;
class FemModel;
class FemResults;
class FlawFront;
class FlawGeometry;
class GeomRecon;
} // namespace ZTools
class GrowthDialogWriteCallback;
class GrowthWizardApplication;
class Z3DChkFloatList;

class GrowthDisplayPanel : public Z3DGlWizardPanel,
                           public FittingOptionsMixin,
                           public ZTools::DoubleObserver,
                           public ZTools::BoolObserver,
                           public ZTools::IntObserver,
                           public ZTools::CheckListObserver<double> {
    FXDECLARE(GrowthDisplayPanel)
protected:
    GrowthDisplayPanel() = default;

public:
    enum { ID_SHOW_SIFS = 58, ID_EDIT_GROWTH_PARAMS = 59 };
    /// Observer ids of the page's own values (the fitting options use 0 to 6).
    enum {
        MARKER_SIZE_ID = 7,
        APPLY_TO_ID = 8,
        AUTO_ADJUST_ID = 9,
        EXT_TYPE_ID = 13,
        EXTENSION_ID = 14,
        SCALE_NODE_ID = 15,
        NUM_CYCLES_ID = 16,
        START_CYCLE_ID = 17,
        ELAPSED_TIME_ID = 18,
        START_TIME_ID = 20,
        SHOW_CRACK_GEOM_ID = 21,
    };

    /// Over the wizard's copies of the model display, the growth data and the
    /// fitter (none owned); the write callback becomes the page's.
    GrowthDisplayPanel(FX::FXComposite* parent, Z3DView::DisplayManager* display, Z3DGlWizard* wizard,
                       NodeCoordHandler* nodeHandler, const ZTools::GeomRecon* geomRecon,
                       ZTools::CrackGrowthData* growthData, const ZTools::FemModel* femModel,
                       const ZTools::FemResults* femResults, ZTools::FlawFront* fitter,
                       GrowthWizardApplication* app, std::unique_ptr<GrowthDialogWriteCallback> writeCallback,
                       int numLoadSteps, bool appFlag);
    ~GrowthDisplayPanel() override;

    /// The page's own copy of the step variables.
    void SetGrowthVariables(const ZTools::GrowthVariables& variables);
    /// Loads the step controls and computes the extensions; false when none
    /// result (the engineer has been told why). Growth-model errors become
    /// ExceptBase codes 183 (unstable), 182 (model) and 184 (user Python model).
    bool LoadGrowthParams(const ZTools::GrowthParams& params, int unitsWord, int templateRadiusType,
                          double firstTemplateRadius);
    /// Closed fronts fit with the closed fits; every front closed: Hermitian only.
    void SetClosedFronts(const ZTools::List<bool>& flags);
    /// One row per front from the multipliers (fewer than fronts: all 1.0).
    void SetGrowthFactors(const ZTools::List<double>& frontMult);
    /// The page's parameters with the extension type chosen, and its step values.
    void GetGrowthParams(ZTools::GrowthParams& params, ZTools::GrowthVariables& variables, int& unitsWord) const;
    /// One multiplier per row: its factor when it grows, else 0.0.
    void GetFrontMultipliers(ZTools::List<double>& out) const;
    /// The current flaw (not owned): crack surface and split-front detection.
    void SetFlaw(const ZTools::FlawGeometry* flawGeometry) { flaw = flawGeometry; }

    /// The extensions of the step for the rows; true when the crack grows.
    bool ComputeExtensions(const ZTools::ObsCheckList<double>& rows);
    /// Refit and redraw, then show a pending fit warning.
    void UpdatePreview(const ZTools::ObsCheckList<double>& rows);
    /// The fit, its checks and the storing of its results.
    void FitNewFronts(const ZTools::ObsCheckList<double>& rows);
    void DrawNewFronts(const ZTools::ObsCheckList<double>& rows);
    void RedrawMarkers(const ZTools::ObsCheckList<double>& rows);
    void DrawCrackGeometry();

    void create() override;
    void OnEnter() override;
    bool IsComplete() override;

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;
    void OnCheckListChange(ZTools::ObsCheckList<double>* list, int kind, int index, const double* value,
                           bool checked) override;

    long onCmdShowSifs(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdEditGrowthParams(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDisplayKinkAngle(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDisplayExtension(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSaveKinkAngle(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSaveExtension(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool entered = false;
    ZTools::CrackGrowthData* growthData = nullptr;
    ZTools::SifCompParams sifParams;
    const ZTools::FemModel* femModel = nullptr;
    const ZTools::FemResults* femResults = nullptr;
    const ZTools::GeomRecon* geomRecon = nullptr;
    ZTools::FlawFront* fitter = nullptr;
    ZTools::GrowthParams growthParams;
    ZTools::GrowthVariables growthVars;
    const ZTools::FlawGeometry* flaw = nullptr;
    bool warnPending = false;
    bool fitOverlap = false;
    bool fitSwitched = false;
    int switchedFront = 0;
    bool growthComputed = false;
    bool splitAdjusted = false;
    ZTools::List<bool> closedFronts;
    int units = 0;
    GrowthWizardApplication* app = nullptr;
    std::unique_ptr<GrowthDialogWriteCallback> writeCallback;
    int numLoadSteps = 0;
    bool appFlag = false;

    FX::FXRadioButton* extensionButton = nullptr;
    FX::FXRadioButton* cyclesButton = nullptr;
    FX::FXRadioButton* timeButton = nullptr;
    FX::FXTextField* cyclesField = nullptr;
    FX::FXTextField* timeField = nullptr;
    FX::FXTextField* estCyclesField = nullptr;
    FX::FXTextField* endCycleField = nullptr;
    FX::FXTextField* estTimeField = nullptr;
    FX::FXTextField* endTimeField = nullptr;

    ZTools::ObsValue<bool> cyclesAvailable{false};
    ZTools::ObsValue<bool> timeAvailable{false};
    ZTools::ObsValue<bool> showCrackGeom{false};
    ZTools::ObsValue<int> extType{0};
    ZTools::ObsValue<double> extension{0.0};
    ZTools::ObsValue<double> scaleNode{0.0};
    ZTools::ObsValue<double> numCycles{0.0};
    ZTools::ObsValue<double> elapsedTime{0.0};
    ZTools::ObsValue<double> startCycle{0.0};
    ZTools::ObsValue<double> startTime{0.0};
    ZTools::ObsValue<double> endCycle{0.0};
    ZTools::ObsValue<double> endTime{0.0};
    ZTools::ObsValue<double> passesStep{0.0};
    ZTools::ObsValue<double> estCycles{0.0};
    ZTools::ObsValue<double> estTime{0.0};
    ZTools::ObsValue<int> markerSize{0};
    ZTools::ObsCheckList<double> growthFactors;
    Z3DChkFloatList* factorTable = nullptr;
    bool updating = true;
    int markerKind = 5;

private:
    int NewestFronts() const;
    /// Whether the front of the index is closed (a penny crack's).
    bool FrontClosed(int front) const { return front >= 0 && front < closedFronts.Count() && closedFronts[front]; }
    /// Recomputes after an edit: a growth-model error is shown and leaves
    /// the page without an extension.
    void Recompute(const ZTools::ObsCheckList<double>& rows);
    /// When several fronts are shown with the first on show, arm the fit warning.
    void Rearm();
    /// The owner of the page's application-wide boxes: the main window.
    FX::FXWindow* BoxOwner();
    void ShowGrowthWarning(const char* text);
    void ShowCurves(bool extensionCurve);
    void SaveCurves(bool extensionCurve);
};
