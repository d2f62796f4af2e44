#pragma once
// The panel under every crack-front result viewer: private copies of the
// growth data, the view state and the model display, the selectors of load
// step, sub step, crack front and growth step, the tab book the viewers fill,
// the plot manager, the units conversion, the shared export options and the
// drawing of the selected front in the viewer's 3-D view.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/plots/PlotManager.h"
#include "gui/plots/XYPlot.h"
#include "records/CrackGrowthData.h"
#include "records/Units.h"

#include <fx.h>

#include <functional>
#include <initializer_list>
#include <memory>

class KsDialogBase;
class Z3DIntListBoxObs;
class Z3DOutputTable;

/// "Convert Units..." of a viewer: both units words in a dialog; accepted, the
/// viewer redraws in the new units.
class ConvUnitsDelagate : public PlotConvUnitsDelagate {
public:
    ConvUnitsDelagate(KsDialogBase* owner, ZTools::Units* femUnits, ZTools::Units* displayUnits)
        : owner(owner), femUnits(femUnits), displayUnits(displayUnits)
    {
    }
    long ConvertUnits(FX::FXObject* sender, FX::FXSelector selector, void* data) override;

    KsDialogBase* owner;
    ZTools::Units* femUnits;
    ZTools::Units* displayUnits;
};

/// Both units words in a modal dialog under the title; false, with the
/// words unchanged, when cancelled.
bool AskUnitConversion(FX::FXWindow* owner, const char* title, ZTools::Units& femUnits, ZTools::Units& displayUnits);

class KsDialogBase : public FX::FXVerticalFrame,
                     public ZTools::IntObserver,
                     public MeshOnOffHandler,
                     public CrackFrontOnOffHandler {
    FXDECLARE(KsDialogBase)
protected:
    KsDialogBase();

public:
    enum { ID_CANVAS = 60, ID_SELF = 61, ID_TABS = 62, ID_CREATE_FILE = 63 };
    /// The layout word of BuildCommonLayout.
    enum : int {
        LOAD_STEP_SELECTOR = 0x1,
        SUB_STEP_SELECTOR = 0x2,
        FRONT_SELECTOR = 0x4,
        GROWTH_STEP_SELECTOR = 0x8,
        KI_TAB = 0x10,
        KII_TAB = 0x20,
        KIII_TAB = 0x40,
        J_TAB_WITH_DATA = 0x80,
        J_TAB = 0x100,
        T_TAB = 0x200,
        TABLE_TAB = 0x400,
        PATH_TAB = 0x800,
        EXPORT_TAB = 0x1000,
        GI_TAB = 0x2000,
        GII_TAB = 0x4000,
        GIII_TAB = 0x8000,
        COD_TAB = 0x10000,
        CSD_CTD_TABS = 0x20000,
        NO_FRONTS_TOGGLE = 0x80000,
    };
    /// The point data that make a front's load steps worth listing.
    static constexpr std::uint32_t kListedData = ZTools::FrontPoint::HAS_KS | ZTools::FrontPoint::HAS_GS |
                                                 ZTools::FrontPoint::HAS_JS | ZTools::FrontPoint::HAS_CODS |
                                                 ZTools::FrontPoint::HAS_EPJS;

    /// Copies the data, the view state and the display; builds no widgets
    /// (the derived viewer calls BuildCommonLayout).
    KsDialogBase(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::String& title,
                 const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                 const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display, FX::FXuint options,
                 FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height, FX::FXint padLeft,
                 FX::FXint padRight);
    /// The widgets go first: they observe the viewer's values.
    ~KsDialogBase() override;

    /// Creates the windows and gives the sub-step list its first value.
    void create() override;

    virtual void UpdatePlot() {}
    virtual void OnLoadStepChanged() {}
    virtual void OnSubStepChanged() {}
    virtual void OnFrontChanged() {}
    virtual void OnGrowthStepChanged() {}
    virtual void ReservedHook() {}
    virtual void OnQuantityTab(int /*kind*/) {}
    virtual void OnOtherValueChanged(int /*value*/, int /*id*/) {}

    void OnChange(int value, int id) override;
    void SetMeshDisplay(bool showMesh, bool redraw) override;
    void SetFrontDisplay(bool show, bool redraw) override;

    void BuildCommonLayout(int layout);
    void RefillFrontList();
    void SyncFrontList();
    void RefillLoadStepList();
    void RefillSubStepList();
    /// Redraws the display group "labels" for the front (step -1: the last).
    void ShowFrontLabels(int crackStep, int front);
    /// The SIF options the crack step's results were computed with.
    ZTools::List<ZTools::String> SifOptionTexts(int crackStep) const;

    /// The usual first fill after create: the plot of the first kind, the
    /// lists, the plot and the front in the 3-D view.
    void StartShowing(int firstKind);
    /// The usual reaction to a selector change: lists in step, the front
    /// drawn, the sub steps refilled when asked, the plot redrawn.
    void FollowSelection(bool refillSubSteps);
    /// The crack step the growth-step selector points at.
    int SelectedCrackStep() const;
    /// The load-step map in effect at the crack step; a default map, kept
    /// in `fallbackMap` and not stored in the copy, when it has none.
    ZTools::LoadStepMap& StepMap(int crackStep);
    /// The result sets the current choices select in the crack step: one
    /// group per curve (one curve per sub step for "ALL"), each summed over
    /// its sets; a sub-step choice past the list moves to its last entry.
    struct Selection {
        ZTools::List<ZTools::List<int>> groups;
        ZTools::List<int> subSteps;   ///< the sub step of each group for "ALL"
        bool allSubSteps = false;
    };
    Selection SelectResults(int crackStep);
    /// The load-step number a writer gets: 1 with one load step, else the
    /// chosen one, the number of load steps plus one for "sum".
    int ExportLoadStep();
    /// The sub-step number a writer gets; for "ALL" the given value.
    int ExportSubStep(int allValue) const;
    /// Makes the breaks of the plot its red marker lines, or removes earlier ones.
    void SetFrontMarkers(int plotIndex, const ZTools::List<double>& breaks);
    /// Makes the tab of the quantity kind the current one.
    void ShowTabOfKind(int kind);
    /// What every plot against the front starts from: x from 0 to 1 with
    /// the ends lettered A and B, the plot font, red marker lines and an
    /// empty title line.
    Z3DMXYPlot::Settings FrontPlotSettings() const;
    /// A plot filling the tab's frame under the (translated) title,
    /// registered with the plot manager under the kind, the kind appended
    /// to the tab kinds.
    Z3DMXYPlot* AddKindPlot(FX::FXComposite* frame, Z3DMXYPlot::Settings settings, int kind, const char* title);
    /// The output table filling the Table tab (rows, columns; 18 rows and 4
    /// columns shown), the kind appended to the tab kinds.
    void AddOutputTable(int rows, int columns, int kind);
    /// Fills the output table with one row per point: "N Coord", the
    /// point's values under the headers, then its position (0 when it has
    /// none) in the display units; column 0 with 4 decimals.
    void FillFrontTable(const ZTools::List<ZTools::FrontPoint>& points, const ZTools::List<ZTools::String>& headers,
                        const std::function<void(const ZTools::FrontPoint&, ZTools::List<double>&)>& values);
    /// Asks where a SIF-type table goes, proposing the last name; only the
    /// name is taken, the writer opens the file so that a refusal leaves an
    /// existing file as it was.
    bool AskExportFileName(const char* extension = "sif", const char* typeName = "Stress Intensity Factors");
    /// The plot manager's menus with the item bits, closing the window
    /// (ending its modal run when modal), converting units through the viewer.
    void BuildPlotMenus(FX::FXTopWindow* window, bool modal, int itemBits);
    /// Switches the kind's plot on in the manager and notes the kind.
    void ChoosePlotOfKind(int kind);

    long OnFirstPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnTabChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    std::unique_ptr<ZTools::CrackGrowthData> crackData;
    Z3DView::ViewState viewState;
    std::unique_ptr<Z3DView::DisplayManager> display;
    PlotManager plotManager;
    ZTools::Units femUnits;
    ZTools::Units displayUnits;
    std::unique_ptr<ConvUnitsDelagate> unitConverter;

    ZTools::ObsValue<int> growthStepIndex{0};
    ZTools::ObsValue<int> frontIndex{0};
    ZTools::ObsValue<int> loadStepIndex{0};
    ZTools::ObsValue<int> subStepIndex{0};

    /// The kind of the tab shown.
    int quantityKind = 0;
    /// The x text of the plots against the front, translated.
    ZTools::String frontAxisLabel;
    /// The file the last export went to.
    ZTools::String lastFileName;

    ZTools::List<int> growthStepValues;
    ZTools::List<int> subStepValues;
    ZTools::List<int> tabKinds;
    int plotIndexByKind[14];
    bool showAllSubSteps = true;
    bool viewReset = false;

    ZTools::ObsValue<int> delimiter{0};
    ZTools::ObsValue<bool> writeFrontCoordinates{false};
    ZTools::ObsValue<bool> writeFrontAxes{false};
    ZTools::ObsValue<bool> reverseOrder{false};

    FX::FXHorizontalFrame* mainRow = nullptr;
    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* viewPanel = nullptr;
    Z3DIntListBoxObs* loadStepList = nullptr;
    Z3DIntListBoxObs* subStepList = nullptr;
    Z3DIntListBoxObs* frontList = nullptr;
    Z3DIntListBoxObs* growthStepList = nullptr;
    FX::FXTabBook* tabBook = nullptr;
    FX::FXComposite* codFrame = nullptr;
    FX::FXComposite* csdFrame = nullptr;
    FX::FXComposite* ctdFrame = nullptr;
    FX::FXComposite* kiFrame = nullptr;
    FX::FXComposite* kiiFrame = nullptr;
    FX::FXComposite* kiiiFrame = nullptr;
    FX::FXComposite* giFrame = nullptr;
    FX::FXComposite* giiFrame = nullptr;
    FX::FXComposite* giiiFrame = nullptr;
    FX::FXComposite* jFrame = nullptr;
    FX::FXComposite* tFrame = nullptr;
    FX::FXComposite* tableFrame = nullptr;
    FX::FXComposite* pathFrame = nullptr;
    FX::FXComposite* exportFrame = nullptr;
    Z3DOutputTable* outputTable = nullptr;

private:
    /// The number of crack steps up to the last whose front 0 starts with a
    /// point carrying the bits.
    int StepsWith(std::uint32_t bits) const;
    /// Fills growthStepValues with n-1 ... 0 (0 alone for n = 0).
    void SetGrowthSteps(int n);
    /// The list's items, visible rows (at most 15) and enabled state.
    static void FillList(Z3DIntListBoxObs* list, const ZTools::List<ZTools::String>& items, bool enabled);
    ZTools::LoadStepMap fallbackMap;
};

/// The widgets of a result viewer's main row: the 3-D canvas in a sunken
/// frame, the view-options column and the (empty) control column.
struct ResultViewerView {
    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* viewPanel = nullptr;
    FX::FXComposite* controls = nullptr;
};
ResultViewerView BuildResultViewerView(FX::FXComposite* viewer, FX::FXObject* canvasTarget, FX::FXSelector canvasId,
                                       Z3DView::ViewState* viewState, Z3DView::DisplayManager* display,
                                       MeshOnOffHandler* meshHandler, CrackFrontOnOffHandler* frontHandler,
                                       FX::FXuint parts);
/// A math-text tab and its raised content frame (vertical for pages of rows).
FX::FXComposite* AddResultTab(FX::FXTabBook* book, const FX::FXString& label, bool vertical);
/// The mesh or the solid outline, the other one hidden.
void ShowMeshOrSolid(Z3DView::DisplayManager& display, bool showMesh, bool redraw);
/// The display group "fronts" shown or hidden.
void ShowFrontsGroup(Z3DView::DisplayManager& display, bool show, bool redraw);
/// A result table filling the frame (18 rows and 4 columns shown).
Z3DOutputTable* AddResultTable(FX::FXComposite* frame, int rows, int columns);
/// Asks where a table goes, proposing the last name, which receives the
/// choice; only the name is taken, the writer opens the file.
bool AskTableFileName(FX::FXWindow* owner, const char* extension, const char* typeName, ZTools::String& lastFileName,
                      const char* title = nullptr);

/// A selector: a label and a list box bound to the value; the viewer
/// observes the value after the list box, so the list moves first.
Z3DIntListBoxObs* AddResultSelector(ZTools::IntObserver* viewer, FX::FXComposite* row, const char* label,
                                    ZTools::ObsValue<int>* value, int id);
/// A viewer's step and front selectors: the values they are bound to, the
/// list boxes made for them and their labels in the viewer's own wording.
struct ResultSelectorRow {
    ZTools::ObsValue<int>* loadStep;
    ZTools::ObsValue<int>* subStep;
    ZTools::ObsValue<int>* front;
    ZTools::ObsValue<int>* growthStep;
    Z3DIntListBoxObs** loadStepList;
    Z3DIntListBoxObs** subStepList;
    Z3DIntListBoxObs** frontList;
    Z3DIntListBoxObs** growthStepList;
    const char* labels[4]; ///< load step, sub-step, front, growth step
    /// Observer ids of the values, the same in every viewer.
    enum : int { GROWTH_STEP_ID = 0, FRONT_ID = 1, LOAD_STEP_ID = 2, SUB_STEP_ID = 3 };
};
/// The row of selectors that the layout bits ask for (0x1 load step, 0x2
/// sub-step, 0x4 front, 0x8 growth step; a sub-step alone makes no row), with
/// load step and sub-step at -1 and front and growth step at 0. True when the
/// growth-step list was made, for the viewer to fill.
bool AddResultSelectorRow(ZTools::IntObserver* viewer, FX::FXComposite* controls, int layout,
                          const ResultSelectorRow& row);
/// The list's items, visible rows (at most 15) and enabled state.
void FillSelectorList(Z3DIntListBoxObs* list, const ZTools::List<ZTools::String>& items, bool enabled);
/// The number of crack steps up to the last whose front 0 starts with a
/// point carrying the bits: a step before it without them (read without
/// results) must not hide the later steps from a growth-step list.
int StepsUpToLastWith(const ZTools::CrackGrowthData& data, std::uint32_t bits);

/// An entry of a per-result-set list; a missing entry reads as zero.
template <class Values, class Value>
Value EntryOr(const Values& values, int index, Value zero)
{
    return index >= 0 && index < values.Count() ? values[index] : zero;
}
/// A point's triple (KI, KII, KIII or GI, GII, GIII) summed over the result sets.
ZTools::Trivex SummedTriple(const ZTools::LeanList<ZTools::Trivex>& values, const ZTools::List<int>& sets);
/// A point's value (J, T, ...) summed over the result sets.
double SummedValue(const ZTools::LeanList<double>& values, const ZTools::List<int>& sets);
/// The final sub-step's result set of every load step of the map.
ZTools::List<int> FinalResultSets(ZTools::LoadStepMap& map);
/// The y text: the quantity, then the units label when there is one, then "$".
ZTools::String AxisText(const char* quantity, const ZTools::String& unitsLabel);

/// An export check and the writer's flag it stands for.
struct ExportChoice {
    const ZTools::ObsValue<bool>& ticked;
    std::uint32_t flag;
};
/// The flags of the ticked choices ORed together.
std::uint32_t TickedFlags(std::initializer_list<ExportChoice> choices);

/// The "Delimiters" radios and an empty "Content" column, which it returns
/// for the viewer's quantity checks, in a column of the row.
FX::FXComposite* BuildExportPanel(KsDialogBase* viewer, FX::FXComposite* row);
/// The front coordinate and axes checks in the content column, then the
/// options and the button as AddExportOptions.
void AddFrontExportOptions(KsDialogBase* viewer, FX::FXComposite* row, FX::FXComposite* content);
/// The spacer, the "Options" group with "Reverse Order" in the row, and
/// "Create File" below the row, which sends ID_CREATE_FILE to the viewer.
void AddExportOptions(KsDialogBase* viewer, FX::FXComposite* row);
/// The delimiter and "Reverse Order" as bits of the SIF writers' flag word.
std::uint32_t DelimiterAndOrderFlags(const KsDialogBase& viewer);
/// The delimiter and the shared options as bits of the SIF writers' flag word.
std::uint32_t CommonExportFlags(const KsDialogBase& viewer);
