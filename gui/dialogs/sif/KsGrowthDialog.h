#pragma once
// The growth SIF dialog: for one crack front of one crack growth step, the
// stress-intensity values one load event of the fatigue load schedule gives
// at every point of that front, as plots along the front, as a table and as
// an export file. The model's display with the chosen front drawn over it is
// on the left, its view options in the middle, the selectors and the pages on
// the right. The values are computed afresh for the page shown, point by
// point: nothing is cached between selections.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "base/String.h"
#include "growth/loading/EventCycle.h"
#include "gui/dialogs/sif/SifWriteCallbacks.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/plots/PlotManager.h"
#include "records/Units.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DCanvas;
class Z3DCheckButtonObs;
class Z3DEqnTabItem;
class Z3DIntListBoxObs;
class Z3DMXYPlot;
class Z3DOutputTable;
class Z3DViewOptPanel;

namespace ZTools {
class CrackGrowthData;
class GrowthParams;
class LoadEvent;
class ModelMaterials;
} // namespace ZTools

/// What every growth SIF dialog shares: the inputs, the selections, the 3-D
/// view, the layout and the selectors. The derived dialog fills the pages.
class KsGrowthDialogBase : public FX::FXVerticalFrame,
                           public ZTools::IntObserver,
                           public MeshOnOffHandler,
                           public CrackFrontOnOffHandler {
    FXDECLARE(KsGrowthDialogBase)
protected:
    KsGrowthDialogBase() = default;

public:
    enum { ID_CANVAS = FX::FXVerticalFrame::ID_LAST, ID_TABBOOK, ID_LAST };
    /// Fixed page numbers; the tabs are in this order.
    enum Page {
        PAGE_KMAX = 0,
        PAGE_KMIN,
        PAGE_DK,
        PAGE_KEQ,
        PAGE_KSTATIC,
        PAGE_KHOLD,
        PAGE_KTH,
        PAGE_R,
        PAGE_TEMP,
        PAGE_TABLE,
        PAGE_EXPORT,
        PAGE_COUNT
    };
    static constexpr int kPlotPages = 9;
    /// The leaf events of the schedule with their running numbers.
    using EventList = ZTools::List<ZTools::Pair<int, const ZTools::LoadEvent*>>;

    /// The growth data and parameters stay the caller's and must outlive the
    /// dialog; the events, the view state, the materials and the display are copied.
    KsGrowthDialogBase(FX::FXComposite* parent, const Z3DView::ViewState& viewState,
                       ZTools::CrackGrowthData* growthData, const EventList& events,
                       ZTools::GrowthParams* growthParams, const ZTools::Units* units,
                       const ZTools::ModelMaterials* materials, const DisplayObject& display, FX::FXuint options,
                       FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height, FX::FXint padLeft,
                       FX::FXint padRight);
    ~KsGrowthDialogBase() override;

    /// The canvas, the view options, the selectors and the eleven empty pages.
    void BuildLayout();
    /// The front's start, points and stop as a dark red chain labelled A and B.
    void DrawFront(int step, int front);
    void FillEventList();
    void FillFrontList();
    /// After a step change: the front list follows the step's front count.
    void UpdateFrontList();

    void OnChange(int value, int id) override;
    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;

    virtual void OnLoadEventChanged(int, int) {}
    virtual void OnCrackFrontChanged(int, int) {}
    virtual void OnStepChanged(int, int) {}
    virtual void OnPageChanged(int) {}
    virtual void OnOtherChanged(int, int) {}

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdTabBook(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The crack step chosen (its index in the history).
    int ChosenStep() const;
    /// The chosen front's point count; 0 when the step or the front does not exist.
    int ChosenPointCount() const;
    /// The chosen event's cycle at point p of the chosen front; a record
    /// without values when the point, the front or the event does not exist.
    ZTools::EventCycle Evaluate(int point) const;
    /// The crack steps offered, newest first: those whose first point carries
    /// K (else energy release rates); a single step 0 when none does.
    static ZTools::List<int> ListedSteps(const ZTools::CrackGrowthData* data);
    /// The number of steps whose first point carries K, else of those
    /// carrying energy release rates; steps without points carry neither.
    static int CarryingSteps(const ZTools::CrackGrowthData* data);

    ZTools::CrackGrowthData* growthData = nullptr;
    EventList events;
    ZTools::GrowthParams* growthParams = nullptr;
    std::unique_ptr<ZTools::ModelMaterials> materials;
    Z3DView::ViewState viewState;
    PlotManager plotManager;
    ZTools::Units displayUnits;

    FX::FXHorizontalFrame* columns = nullptr;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    Z3DIntListBoxObs* eventBox = nullptr;
    Z3DIntListBoxObs* frontBox = nullptr;
    Z3DIntListBoxObs* stepBox = nullptr;
    Z3DEqnTabItem* staticTab = nullptr;
    Z3DEqnTabItem* holdTab = nullptr;
    Z3DEqnTabItem* tempTab = nullptr;
    FX::FXComposite* pageFrames[PAGE_COUNT] = {};
    Z3DOutputTable* table = nullptr;

    ZTools::ObsValue<int> eventIndex{0};
    ZTools::ObsValue<int> frontIndex{0};
    ZTools::ObsValue<int> stepIndex{0};
    ZTools::String yLabels[kPlotPages];
    ZTools::List<int> stepNumbers;
    ZTools::List<int> pageNumbers;
    int pagePlots[12] = {};
    bool firstPaintDone = false;
    std::unique_ptr<DisplayObject> display;

protected:
    /// Set once the toolkit has created the window: selector changes before
    /// that find no pages to fill.
    bool created = false;
};

/// The growth SIF dialog along the front, with its table and export pages.
class KsGrowthDialog : public KsGrowthDialogBase {
    FXDECLARE(KsGrowthDialog)
protected:
    KsGrowthDialog() = default;

public:
    enum { ID_CREATE_FILE = KsGrowthDialogBase::ID_LAST, ID_LAST };

    /// topLevel: the window that holds the dialog, which the plot menus'
    /// "Close" ends. The callback may be empty; the dialog takes it over.
    KsGrowthDialog(FX::FXComposite* parent, FX::FXTopWindow* topLevel, const Z3DView::ViewState& viewState,
                   ZTools::CrackGrowthData* growthData, const EventList& events, ZTools::GrowthParams* growthParams,
                   const ZTools::Units* units, const ZTools::ModelMaterials* materials, const DisplayObject& display,
                   std::unique_ptr<KsGrowthDialogWriteCallback> writeCallback, FX::FXuint options = 0,
                   FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                   FX::FXint padLeft = 10, FX::FXint padRight = 10);
    ~KsGrowthDialog() override;

    void create() override;
    void OnLoadEventChanged(int value, int id) override;
    void OnCrackFrontChanged(int value, int id) override;
    void OnStepChanged(int value, int id) override;
    void OnPageChanged(int page) override;
    /// Recomputes the page shown from scratch.
    void UpdatePage();
    /// The export page's choices as one flag word (the writer's flag values).
    std::uint32_t ExportFlags() const;

    long onCmdCreateFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The table's column titles and columns for the chosen step, front and event.
    void TableColumns(ZTools::List<ZTools::String>& names, ZTools::List<ZTools::List<double>>& columns) const;

    std::unique_ptr<KsGrowthDialogWriteCallback> writeCallback;
    ZTools::List<ZTools::String> kLegends;
    ZTools::List<ZTools::String> dkLegends;
    ZTools::List<ZTools::String> keqLegends;
    ZTools::List<ZTools::String> dkthLegends;
    ZTools::List<ZTools::String> rLegends;
    ZTools::List<ZTools::String> tempLegends;
    Z3DMXYPlot* plots[kPlotPages] = {};
    Z3DCheckButtonObs* staticBox = nullptr;
    Z3DCheckButtonObs* holdBox = nullptr;
    Z3DCheckButtonObs* tempBox = nullptr;
    ZTools::ObsValue<int> delimiter{0};
    ZTools::ObsValue<bool> exportKmax{true};
    ZTools::ObsValue<bool> exportKmin{true};
    ZTools::ObsValue<bool> exportDK{true};
    ZTools::ObsValue<bool> exportKeq{false};
    ZTools::ObsValue<bool> exportKstatic{false};
    ZTools::ObsValue<bool> exportKhold{false};
    ZTools::ObsValue<bool> exportKth{false};
    ZTools::ObsValue<bool> exportR{false};
    ZTools::ObsValue<bool> exportTemp{false};
    ZTools::ObsValue<bool> exportCoords{false};
    ZTools::ObsValue<bool> exportAxes{false};
    ZTools::ObsValue<bool> reverseOrder{false};
    int currentPage = 0;

private:
    void BuildExportPage(FX::FXComposite* page);
    // The threshold K range at stress ratio r in the display units; 0 without a rate model.
    double Threshold(double r, const ZTools::EventCycle& cycle) const;
};
