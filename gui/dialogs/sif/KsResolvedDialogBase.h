#pragma once
// The panel under the single-crystal resolved SIF viewers: private copies of
// the growth data, the view state and the model display, the selectors of
// load step, sub step, crack front and growth step, the slip-plane choice,
// the "View Orientations" button, the tab book the viewers fill, the plot
// manager and units conversion, the slip-system labels and table headers,
// and the shared steps of saving a resolved table.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/plots/PlotManager.h"
#include "gui/plots/XYPlot.h"
#include "records/CrackGrowthData.h"
#include "records/SifCompParams.h"
#include "records/Units.h"

#include <fx.h>

#include <cstdint>
#include <memory>

namespace ZTools {
class FemModel;
class ModelMaterials;
} // namespace ZTools
class KsResolvedDialogBase;
class Z3DIntListBoxObs;
class Z3DOutputTable;

/// "Convert Units..." of a resolved viewer: both units words in a dialog;
/// accepted, the viewer redraws in the new units.
class ResConvUnitsDelagate : public PlotConvUnitsDelagate {
public:
    ResConvUnitsDelagate(KsResolvedDialogBase* owner, ZTools::Units* femUnits, ZTools::Units* displayUnits)
        : owner(owner), femUnits(femUnits), displayUnits(displayUnits)
    {
    }
    long ConvertUnits(FX::FXObject* sender, FX::FXSelector selector, void* data) override;

    KsResolvedDialogBase* owner;
    ZTools::Units* femUnits;
    ZTools::Units* displayUnits;
};

class KsResolvedDialogBase : public FX::FXVerticalFrame,
                             public ZTools::IntObserver,
                             public MeshOnOffHandler,
                             public CrackFrontOnOffHandler {
    FXDECLARE(KsResolvedDialogBase)
protected:
    KsResolvedDialogBase();

public:
    enum { ID_CANVAS = 60, ID_TABS = 62, ID_CREATE_FILE = 63, ID_ORIENTATIONS = 64 };
    /// The layout word of BuildLayout.
    enum : int {
        LOAD_STEP_SELECTOR = 0x1,
        SUB_STEP_SELECTOR = 0x2,
        FRONT_SELECTOR = 0x4,
        GROWTH_STEP_SELECTOR = 0x8,
        SLIP_PLANE_BUTTONS = 0x20,
        ALPHA_TAB = 0x80,
        ORIENTATIONS_BUTTON = 0x100,
        KRSS_TAB = 0x200,
        KRNS_TAB = 0x400,
        RATIO_TAB = 0x800,
        TABLE_TAB = 0x1000,
        PATH_TAB = 0x2000,
        ALL_PLANES_TAB = 0x4000,
        MAXIMUM_TAB = 0x8000,
        EXPORT_TAB = 0x10000,
    };
    /// Quantity codes of the tabs.
    enum Code { CODE_KRSS = 0, CODE_KRNS, CODE_RATIO, CODE_TABLE, CODE_ALL_PLANES, CODE_MAXIMUM, CODE_ALPHA,
                CODE_EXPORT = 8 };
    /// Slip-plane choices past the four planes.
    enum { PLANE_MAX = 4, PLANE_PATH = 5 };
    /// Observer ids of the choices.
    /// The selectors' ids are those of the shared selector row.
    enum { GROWTH_STEP_ID = 0, FRONT_ID = 1, LOAD_STEP_ID = 2, SUB_STEP_ID = 3, SLIP_PLANE_ID = 5 };

    /// Copies the data, the view state and the display; builds no widgets
    /// (the derived viewer calls BuildLayout).
    KsResolvedDialogBase(FX::FXComposite* parent, const Z3DView::ViewState& viewState,
                         const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                         const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                         FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height,
                         FX::FXint padLeft, FX::FXint padRight);
    /// The widgets go first: they observe the viewer's values.
    ~KsResolvedDialogBase() override;

    /// Creates the windows and gives the sub-step values their first entry.
    void create() override;

    virtual void UpdatePlot() {}
    virtual void OnLoadStepChanged() {}
    virtual void OnSubStepChanged() {}
    virtual void OnFrontChanged() {}
    virtual void OnGrowthStepChanged() {}
    virtual void OnSlipSelectionChanged() {}
    virtual void RefreshData() {}
    virtual void OnQuantityTab(int /*code*/) {}
    virtual void OnOtherValueChanged(int /*value*/, int /*id*/) {}
    virtual void ShowFrontOrientations() {}

    void OnChange(int value, int id) override;
    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;

    void BuildLayout(int layout);
    /// The crack step the growth-step choice points at.
    int SelectedCrackStep() const;
    /// The number of fronts of the selected crack step (0 without steps).
    int FrontCount() const;
    void RefreshFrontList();
    void RefillFrontList();
    void FillFrontList();
    void FillLoadStepList();
    void FillSubStepList();
    /// The selected front drawn in the display group "labels", its ends
    /// lettered A and B; what does not exist is taken at the origin.
    void ShowFrontLabels(int crackStep, int front);

    /// The legend labels of the three slip directions of the selected plane.
    ZTools::List<ZTools::String> DirectionLabels() const;
    /// "N Coord", Krss, Krns and Krs/rn of the selected plane's three
    /// directions, then "X", "Y", "Z".
    ZTools::List<ZTools::String> SlipColumnNames() const;
    /// The headers of the table of the maximum over all planes.
    ZTools::List<ZTools::String> MaxColumnNames() const;
    /// The headers of the table of the path plane.
    ZTools::List<ZTools::String> PathColumnNames() const;

    // What the single-step viewers share.
    /// The plot settings of the three plots against the front.
    Z3DMXYPlot::Settings FrontPlotSettings() const;
    /// A plot in a sunken frame filling the tab's frame, registered under the
    /// code with the direction labels as first curve names, the code
    /// appended to the tab codes.
    Z3DMXYPlot* AddCodePlot(FX::FXComposite* frame, Z3DMXYPlot::Settings settings, int code, const char* title);
    /// The table of the Table tab sized to the first front of the last crack step.
    void AddResolvedTable(int columns);
    /// The export row: delimiters, an empty "Content" column (returned),
    /// the "Options" group and the "Create File" button.
    FX::FXComposite* BuildResolvedExportPage(const char* buttonLabel = "Create File");
    /// The plot menus of a single-step viewer: their "Close" hides the window.
    void SetUpSingleStepMenus(FX::FXTopWindow* window);
    /// An export check, its value and the resolved write flag it stands for.
    struct ExportCheck {
        ZTools::ObsValue<bool> value;
        std::uint32_t flag = 0;
    };
    /// How an export check is built: a math check in row 0, 1 or 2 of the
    /// "Content" column, or (row -1) a plain check under the rows.
    struct ExportCheckSpec {
        const char* label;
        int row;
        bool on;
        std::uint32_t flag;
    };
    /// The checks of the quantities, the four planes and their maximum,
    /// all on, that the slip-system tables share.
    static ZTools::List<ExportCheckSpec> SlipContentSpecs();
    /// The y text of a slip-system quantity (0 shear, 1 normal, 2 ratio);
    /// the ratio has no units.
    ZTools::String SlipAxisText(int kind) const;
    /// A slip-system value in the display units; ratios as computed.
    double ShownSlipValue(int kind, double value) const;
    /// The checks of the specs in the content column, each set to its default.
    void AddExportChecks(FX::FXComposite* content, const ExportCheckSpec* specs, int count, ExportCheck* checks);
    /// The delimiter flags and those of the ticked checks.
    std::uint32_t ResolvedExportFlags(const ExportCheck* checks, int count) const;
    /// The save of a single-step viewer: the name, then, with a callback,
    /// the flags and the choices handed to it.
    template <class Callback>
    void SaveThrough(Callback* callback, std::uint32_t flags, const ZTools::SifCompParams& sifParams)
    {
        if (!AskResolvedFileName() || !callback)
            return;
        callback->options = flags;
        callback->Write(lastFileName, SelectedCrackStep(), frontIndex.value, ExportLoadStep(), ExportSubStep(),
                        sifParams, femUnits, displayUnits);
    }
    /// The usual reaction to a selector change.
    void FollowSelection(bool refillSubSteps, bool refillFronts);
    /// The usual first fill after create.
    void StartShowing(int firstCode);
    /// Switches the code's plot on in the manager and notes the code.
    void ChooseCode(int code);
    /// Asks for the file name (extension "txt"); only the name is taken, the
    /// writer opens the file. False when cancelled.
    bool AskResolvedFileName();
    /// The delimiter bit and "Reverse order" as resolved write flags.
    std::uint32_t DelimiterFlags() const;
    /// The load-step number a writer gets: 1 with one load step.
    int ExportLoadStep();
    /// The sub-step number a writer gets: one past the list when beyond it.
    int ExportSubStep() const;
    /// The "Crack front orientations" popup at the selected front, run
    /// modally with the axes of material 1 (the global axes without
    /// materials or when it has no system of its own).
    void ShowOrientationPopup(ZTools::ModelMaterials* materials);

    long OnFirstPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnTabChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnOrientations(FX::FXObject* sender, FX::FXSelector selector, void* data);

    std::unique_ptr<ZTools::CrackGrowthData> crackData;
    Z3DView::ViewState viewState;
    std::unique_ptr<Z3DView::DisplayManager> display;
    PlotManager plotManager;
    ZTools::Units femUnits;
    ZTools::Units displayUnits;
    std::unique_ptr<ResConvUnitsDelagate> unitConverter;

    ZTools::ObsValue<int> growthStepIndex{0};
    ZTools::ObsValue<int> frontIndex{0};
    ZTools::ObsValue<int> loadStepIndex{-1};
    ZTools::ObsValue<int> subStepIndex{-1};
    ZTools::ObsValue<int> slipPlane{0};

    ZTools::List<int> growthStepValues;
    ZTools::List<int> subStepValues;
    ZTools::List<int> tabCodes;
    int plotIndexByCode[10];
    bool painted = false;

    /// The code of the tab shown.
    int currentCode = 0;
    /// The x text of the plots against the front, translated.
    ZTools::String xAxisLabel;
    /// The file the last save went to.
    ZTools::String lastFileName;
    /// Export choices: 0 tabs, 1 spaces, 2 commas.
    ZTools::ObsValue<int> delimiter{0};
    ZTools::ObsValue<bool> reverseOrder{false};

    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* viewPanel = nullptr;
    Z3DIntListBoxObs* loadStepList = nullptr;
    Z3DIntListBoxObs* subStepList = nullptr;
    Z3DIntListBoxObs* frontList = nullptr;
    Z3DIntListBoxObs* growthStepList = nullptr;
    FX::FXButton* orientationsButton = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    FX::FXComposite* krssFrame = nullptr;
    FX::FXComposite* krnsFrame = nullptr;
    FX::FXComposite* ratioFrame = nullptr;
    FX::FXComposite* allPlanesFrame = nullptr;
    FX::FXComposite* maximumFrame = nullptr;
    FX::FXComposite* alphaFrame = nullptr;
    FX::FXComposite* tableFrame = nullptr;
    FX::FXComposite* pathFrame = nullptr;
    FX::FXComposite* exportFrame = nullptr;
    Z3DOutputTable* outputTable = nullptr;

private:
    /// Fills growthStepValues (and the list box when built) from the steps
    /// that carry SIFs, else energy release rates.
    void FillGrowthSteps();
};

/// What the two viewers of one front of one step share: the SIF parameters
/// handed to the writer, the material evaluator over the model, the selector
/// reactions, the tab switch and the orientation popup.
class KsResolvedSingleStepDialog : public KsResolvedDialogBase {
    FXDECLARE(KsResolvedSingleStepDialog)
protected:
    KsResolvedSingleStepDialog() = default;

public:
    /// The model is the caller's and must outlive the viewer; the menus are
    /// built, the layout is the derived viewer's.
    KsResolvedSingleStepDialog(FX::FXComposite* parent, FX::FXTopWindow* window, const Z3DView::ViewState& viewState,
                               const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                               const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                               const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                               int firstCode, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width,
                               FX::FXint height, FX::FXint padLeft, FX::FXint padRight);
    ~KsResolvedSingleStepDialog() override;

    void create() override;
    void OnLoadStepChanged() override { FollowSelection(true, false); }
    void OnSubStepChanged() override { FollowSelection(false, false); }
    void OnFrontChanged() override { FollowSelection(false, false); }
    void OnSlipSelectionChanged() override { FollowSelection(false, false); }
    void OnGrowthStepChanged() override { FollowSelection(false, true); }
    void RefreshData() override { FollowSelection(false, true); }
    void OnQuantityTab(int code) override;
    void ShowFrontOrientations() override { ShowOrientationPopup(materials.get()); }

    ZTools::SifCompParams sifParams;
    const ZTools::FemModel* model = nullptr;
    std::unique_ptr<ZTools::ModelMaterials> materials;
    /// The code of the tab shown first.
    int firstCode = 0;
};
