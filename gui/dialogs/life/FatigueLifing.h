#pragma once
// The fatigue life prediction window: the SIF history of a crack, the growth
// parameters set or read in it, the life integrated over the crack steps on
// every change, and the result as a plot, a summary, a data table and the
// start and reached fronts in a 3-D view of the model. It works on copies of
// what its opener hands over; the opener reads back whether the parameters
// were changed or saved.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "growth/loading/StepIntegrator.h"
#include "growth/step/SifHistParams.h"
#include "gui/dialogs/life/FatigueLifeWriteCallback.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/plots/PlotManager.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"
#include "records/Units.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DCanvas;
class Z3DIntListBoxObs;
class Z3DMXYPlot;
class Z3DRleIcon;
class Z3DTextBox;
class Z3DViewOptPanel;

namespace ZCore {
class Z3DCore;
}
namespace ZTools {
class FlawGeometry;
class ModelMaterials;
} // namespace ZTools

/// The start step and the averaging bounds of the life integration.
class LifingAdvancedPanel : public Z3DDialogPanel {
    FXDECLARE(LifingAdvancedPanel)
protected:
    LifingAdvancedPanel() = default;

public:
    LifingAdvancedPanel(FX::FXComposite* parent, Z3DDialogBox* owner);
    ~LifingAdvancedPanel() override;
    /// A start step before the last step, bounds within 0 to 1, lower below upper.
    bool IsComplete() override;

    int lastStep = 0;
    ZTools::ObsValue<int> startStep{0};
    ZTools::ObsValue<double> lowerBound{0.075};
    ZTools::ObsValue<double> upperBound{0.925};
};

class FatigueLifing : public FX::FXHorizontalFrame,
                      public ZTools::IntObserver,
                      public ZTools::BoolObserver,
                      public MeshOnOffHandler,
                      public CrackFrontOnOffHandler {
    FXDECLARE(FatigueLifing)
protected:
    FatigueLifing() = default;

public:
    enum {
        ID_READ_SIF = FX::FXHorizontalFrame::ID_LAST,
        ID_SET_PARAMS,
        ID_READ_PARAMS,
        ID_SAVE_PARAMS,
        ID_DEFINE_PATH,
        ID_DATA_TABLE,
        ID_FRONT_PLOTS,
        ID_ADVANCED,
        ID_CANVAS,
        ID_LAST
    };

    /// Everything given is copied or taken over; the flaw and the core are
    /// borrowed and may be null (no model).
    FatigueLifing(FX::FXComposite* parent, const ZTools::CrackGrowthData* sifData,
                  const ZTools::GrowthParams* growthParams, const Z3DView::ViewState& viewState,
                  const ZTools::Units& femUnits, const ZTools::Units& displayUnits, const DisplayObject* display,
                  ZTools::FlawGeometry* flaw, ZCore::Z3DCore* core, int availableSolvers,
                  std::unique_ptr<FatigueLifeWriteCallback> lifeWriter,
                  std::unique_ptr<KsGrowthDialogWriteCallback> frontWriter, FX::FXuint options = 0, FX::FXint x = 0,
                  FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint spacing = 10);
    ~FatigueLifing() override;

    void create() override;

    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;
    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;

    long onCmdReadSifData(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSetParameters(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReadParameters(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSaveParameters(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDefinePath(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDataTable(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdFrontPlots(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdAdvanced(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The enabled states and hint icons of the file buttons and "Path".
    void UpdateButtons();
    /// Rebinds the data to the integration, integrates when the parameters
    /// are ready and redraws the plot and the fronts.
    void Recompute();
    /// The temperature and yield stress checks; false after an error box.
    bool CheckLifeData();
    /// "Not able to compute life.", and what of the life's data is missing:
    /// the SIFs of two crack steps, usable growth parameters.
    ZTools::String LifeNeeds() const;
    /// Runs the integration with its progress window and reports its outcome.
    void IntegrateLife();
    /// The plot of the current choices, or the "No data to plot" message.
    void ShowPlot();
    /// The growth step, path or relative variance plot.
    void PlotLife();
    /// "Time", the pass label or "Load Cycles" by the life quantity.
    ZTools::String& QuantityLabel(ZTools::String& out) const;
    /// The pass noun of the default display units.
    ZTools::String& PassLabel(ZTools::String& out) const;
    /// The text with the length unit of the data's units when they name one.
    ZTools::String& LengthAxisLabel(ZTools::String& out, const ZTools::String& text) const;
    /// The flaw's surfaces (own display only) and every front of the SIF data.
    void DrawFronts();
    /// The defined path in red.
    void DrawPathOverlay();
    /// The start step's fronts in green and the reached fronts in red.
    void DrawLifeFronts();

    /// The parameters usable for an integration.
    bool ParamsUsable() const;
    /// Sets the window's parameters: the units, the integration record and the map of step 0.
    void TakeParams(std::unique_ptr<ZTools::GrowthParams> params);
    /// After new parameters or options: integrate, plot, buttons and fronts.
    void RunAfterChange();

    std::unique_ptr<ZTools::CrackGrowthData> sifData;
    std::unique_ptr<ZTools::GrowthParams> growthParams;
    Z3DView::ViewState viewState;
    std::unique_ptr<DisplayObject> display;
    ZTools::FlawGeometry* flaw = nullptr;
    std::unique_ptr<ZTools::ModelMaterials> materials;
    ZCore::Z3DCore* core = nullptr;
    ZTools::Units dataUnits;
    ZTools::Units displayUnits;
    int availableSolvers = 0;
    std::unique_ptr<FatigueLifeWriteCallback> lifeWriter;
    std::unique_ptr<KsGrowthDialogWriteCallback> frontWriter;
    ZTools::LoadStepMap loadStepMap;
    PlotManager plotManager;
    ZTools::StepIntegrationContext integration;
    int startStep = 0;
    double lowerBound = 0.075;
    double upperBound = 0.925;
    bool paramsChanged = false;
    bool paramsSaved = false;
    bool hasDisplay = false;
    ZTools::SifPathParams pathParams;
    ZTools::List<ZTools::List<ZTools::Trivex>> pathData;
    ZTools::List<ZTools::Trivex> pathPoints;
    int sifStepCount = 0;
    std::unique_ptr<Z3DRleIcon> hintIcon;

    ZTools::ObsValue<bool> paramsReady{false};
    ZTools::ObsValue<bool> lifeComputed{false};
    ZTools::ObsValue<int> lifeQuantity{0};
    ZTools::ObsValue<int> growthMeasure{0};
    ZTools::ObsValue<int> surfaceIndex{0};
    ZTools::ObsValue<bool> depthCheckAvailable{false};
    ZTools::ObsValue<bool> checkDepth{false};
    ZTools::ObsValue<double> maxDepth{0.0};

    ZTools::List<ZTools::IntegrationData> lifeResults;
    int stopCode = 0;

    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    FX::FXButton* readSifButton = nullptr;
    FX::FXButton* setParamsButton = nullptr;
    FX::FXButton* readParamsButton = nullptr;
    FX::FXButton* saveParamsButton = nullptr;
    FX::FXWindow* quantityButtons[3] = {};
    FX::FXWindow* growthStepButton = nullptr;
    FX::FXWindow* varianceButton = nullptr;
    FX::FXWindow* surfaceButton = nullptr;
    Z3DIntListBoxObs* surfaceList = nullptr;
    FX::FXWindow* pathButton = nullptr;
    FX::FXButton* defineButton = nullptr;
    FX::FXWindow* depthButton = nullptr;
    FX::FXLabel* maxDepthLabel = nullptr;
    FX::FXWindow* maxDepthField = nullptr;
    FX::FXButton* dataTableButton = nullptr;
    FX::FXButton* frontPlotsButton = nullptr;
    FX::FXButton* advancedButton = nullptr;
    Z3DMXYPlot* plot = nullptr;
    Z3DTextBox* summaryText = nullptr;

private:
    void BuildLayout(bool doubled);
    /// The enable rules over the observed states.
    void UpdateEnables();
    /// Sets the summary text.
    void SetSummary(const ZTools::String& text);
    /// Clears the plot's curves and shows the message.
    void ShowPlotMessage(const char* message);
    /// "No SIF Data" when the window has no SIF data; true when it has.
    bool HasSifDataOrSay();
    bool created = false;
};
