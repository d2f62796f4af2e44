/*
 * Integrates a fatigue life over a crack growth history and shows it as a plot, a text summary and
 * coloured fronts in a 3-D view. A new history goes through Recompute, which resets the choices
 * and results; new parameters go through RunAfterChange, which checks, integrates, plots and
 * redraws. The integrator works on plain pointers to the history, parameters and materials owned
 * by the window, so replacing one of these objects means pointing the integrator at the new one.
 * Observed values tie the buttons to the plot and to the enabled state of the controls.
 */
#include "gui/dialogs/life/FatigueLifing.h"

#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "core/Z3DCore.h"
#include "flaws/FlawGeometry.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEvent.h"
#include "growth/step/FrontMaterialData.h"
#include "growth/step/SifHistCalc.h"
#include "gui/dialogs/life/IntProgress.h"
#include "gui/dialogs/life/LifeDataTable.h"
#include "gui/dialogs/life/LifeFronts.h"
#include "gui/dialogs/life/LifePanel.h"
#include "gui/dialogs/life/LifeResults.h"
#include "gui/dialogs/life/SifHistoryFile.h"
#include "gui/dialogs/sif/KsGrowthDialog.h"
#include "gui/dialogs/sif/SifPathPanel.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/Icons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/SmallBoxes.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthModelErrors.h"
#include "records/SifPath.h"
#include "transforms/ModelMaterials.h"

#include <fstream>
#include <string>

using namespace FX;
using ZTools::CrackFront;
using ZTools::CrackGrowthData;
using ZTools::FrontPoint;
using ZTools::GrowthParams;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::Units;

namespace {

// Ids handed back to OnChange. Among the integer values only the growth measure gets special
// treatment there; the four boolean values share one id because they all lead to the same refresh.
constexpr int kObsLifeQuantity = 0;
constexpr int kObsSurface = -1;
constexpr int kObsMeasure = 1;
constexpr int kObsEnables = 2;

constexpr FXuint kButtonLook = FXuint(BUTTON_NORMAL) | ICON_AFTER_TEXT | LAYOUT_FILL_X;

String Ui(const char* text)
{
    return String(UiText(text));
}

// The number of crack steps whose first point of the first front carries K.
int StepsWithSifs(const CrackGrowthData* data)
{
    int count = 0;
    if (!data)
        return 0;
    // The two count tests run before the indexing they protect, so a step without fronts, or whose
    // first front is empty, is simply not counted. Later points and fronts are not looked at.
    for (const ZTools::CrackStep& step : data->steps)
        if (step.fronts.Count() > 0 && step.fronts[0].points.Count() > 0 &&
            (step.fronts[0].points[0].presence & FrontPoint::HAS_KS) != 0)
            ++count;
    return count;
}

void Enable(FXWindow* window, bool on)
{
    if (!window)
        return;
    if (on)
        window->enable();
    else
        window->disable();
}

// Parameters without a load step map take the history's map of crack step 0.
void GiveStepZeroMap(CrackGrowthData* data, GrowthParams* params)
{
    // Parameters that already have a map keep it, and a missing history or missing parameters make
    // this a no-op. It can therefore be called after either object is replaced. The parameters
    // receive their own map object, which does not depend on the history's lifetime.
    if (!data || !params || params->loadStepMap)
        return;
    ZTools::LoadStepMap fallback;
    params->loadStepMap = std::make_unique<ZTools::LoadStepMap>(data->LoadStepMapOr(0, fallback));
}

// The hint icon after the button's text, or none.
void Hint(FXButton* button, FXIcon* icon)
{
    ShowLabelIcon(button, icon);
}

} // namespace

// ---------------------------------------------------------------- advanced options

FXIMPLEMENT(LifingAdvancedPanel, Z3DDialogPanel, nullptr, 0)

LifingAdvancedPanel::LifingAdvancedPanel(FXComposite* parent, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner, LAYOUT_FILL_X)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    auto* startRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(startRow, UiLabel("Start integration from step: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DIntFieldObs(&startStep, startRow, 4, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | JUSTIFY_RIGHT);
    new FXLabel(column, UiLabel("Normalized bounds for averaging (0-1)"));
    auto* boundsRow = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(boundsRow, UiLabel("Lower bound: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DFloatFieldObs(&lowerBound, boundsRow, 10, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | JUSTIFY_RIGHT);
    new FXLabel(boundsRow, UiLabel("Upper bound: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    new Z3DFloatFieldObs(&upperBound, boundsRow, 10, nullptr, 0, FXuint(FRAME_SUNKEN) | FRAME_THICK | JUSTIFY_RIGHT);
}

LifingAdvancedPanel::~LifingAdvancedPanel()
{
    // The fields observe the values below.
    DeleteChildren(this);
}

bool LifingAdvancedPanel::IsComplete()
{
    // The last crack step cannot be the start, because the integration needs a step to grow
    // towards. With 5 crack steps lastStep is 4, so starts 0 to 3 are accepted; with a single
    // crack step lastStep is 0 and no start is. The bounds must lie within 0 to 1 and differ, so
    // 0.5 and 0.5 is refused.
    return startStep.value >= 0 && startStep.value <= lastStep - 1 && lowerBound.value >= 0.0 &&
           upperBound.value <= 1.0 && lowerBound.value < upperBound.value;
}

// ---------------------------------------------------------------- the window

FXDEFMAP(FatigueLifing) FatigueLifingMap[] = {
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_READ_SIF, FatigueLifing::onCmdReadSifData),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_SET_PARAMS, FatigueLifing::onCmdSetParameters),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_READ_PARAMS, FatigueLifing::onCmdReadParameters),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_SAVE_PARAMS, FatigueLifing::onCmdSaveParameters),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_DEFINE_PATH, FatigueLifing::onCmdDefinePath),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_DATA_TABLE, FatigueLifing::onCmdDataTable),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_FRONT_PLOTS, FatigueLifing::onCmdFrontPlots),
    FXMAPFUNC(SEL_COMMAND, FatigueLifing::ID_ADVANCED, FatigueLifing::onCmdAdvanced),
};
FXIMPLEMENT(FatigueLifing, FXHorizontalFrame, FatigueLifingMap, ARRAYNUMBER(FatigueLifingMap))

FatigueLifing::FatigueLifing(FXComposite* parent, const CrackGrowthData* givenData, const GrowthParams* givenParams,
                             const Z3DView::ViewState& state, const Units& femUnits, const Units& shownUnits,
                             const DisplayObject* givenDisplay, ZTools::FlawGeometry* currentFlaw,
                             ZCore::Z3DCore* givenCore, int solvers, std::unique_ptr<FatigueLifeWriteCallback> life,
                             std::unique_ptr<KsGrowthDialogWriteCallback> front, FXuint options, FXint x, FXint y,
                             FXint width, FXint height, FXint spacing)
    : FXHorizontalFrame(parent, options, x, y, width, height, DEFAULT_SPACING, DEFAULT_SPACING, DEFAULT_SPACING,
                        DEFAULT_SPACING, spacing, spacing),
      viewState(state), flaw(currentFlaw), core(givenCore), dataUnits(femUnits), displayUnits(shownUnits),
      availableSolvers(solvers), lifeWriter(std::move(life)), frontWriter(std::move(front))
{
    // The window works on its own copies of the history and the parameters, so reading files or
    // editing here does not change what the caller passed in.
    if (givenData)
        sifData = givenData->Clone();
    if (givenParams)
        growthParams = std::make_unique<GrowthParams>(*givenParams);
    const bool doubled = ZTools::SettingsRegistry::Instance().ReadBool("SETTINGS", "doublesize", false);
    hintIcon = std::make_unique<Z3DRleIcon>(getApp(), kNextIconRle);

    if (core && core->femModel)
        materials = core->MakeModelMaterials();
    // These are borrowed pointers into the objects owned above. The negative depth means that no
    // depth limit applies, the same value IntegrateLife passes when the check is off.
    integration.growth = sifData.get();
    integration.params = growthParams.get();
    integration.materials = materials.get();
    integration.maxDepth = -1.0;
    GiveStepZeroMap(sifData.get(), growthParams.get());
    // Remembered because DrawFronts builds a fresh display for each new history only when none was
    // given. A given display is copied and its other contents are kept.
    hasDisplay = givenDisplay != nullptr;
    display = givenDisplay ? std::make_unique<DisplayObject>(*givenDisplay) : std::make_unique<DisplayObject>();
    pathParams.SetDefaults();

    BuildLayout(doubled);
    sifStepCount = StepsWithSifs(sifData.get());
    paramsReady.value = ParamsUsable();

    // Observers join after the layout is built, since their callbacks use its widgets. The growth
    // measure is left out here and joins in create(), where the first computation also takes
    // place.
    lifeQuantity.AddObserver(static_cast<ZTools::IntObserver*>(this), kObsLifeQuantity);
    surfaceIndex.AddObserver(static_cast<ZTools::IntObserver*>(this), kObsSurface);
    paramsReady.AddObserver(static_cast<ZTools::BoolObserver*>(this), kObsEnables);
    lifeComputed.AddObserver(static_cast<ZTools::BoolObserver*>(this), kObsEnables);
    depthCheckAvailable.AddObserver(static_cast<ZTools::BoolObserver*>(this), kObsEnables);
    checkDepth.AddObserver(static_cast<ZTools::BoolObserver*>(this), kObsEnables);
    UpdateButtons();
}

FatigueLifing::~FatigueLifing()
{
    // The window stops observing before its widgets are taken apart, so that a value changing on
    // the way down does not call OnChange on a half-destroyed window.
    lifeQuantity.RemoveObserver(this);
    surfaceIndex.RemoveObserver(this);
    growthMeasure.RemoveObserver(this);
    paramsReady.RemoveObserver(this);
    lifeComputed.RemoveObserver(this);
    depthCheckAvailable.RemoveObserver(this);
    checkDepth.RemoveObserver(this);
    // The bound widgets and the view go before the values and the display they use.
    DeleteChildren(this);
    display.reset();
}

void FatigueLifing::BuildLayout(bool doubled)
{
    auto* viewFrame = new FXVerticalFrame(this, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                          0, 0, 0, 0, 0, 0, 0);
    canvas = new Z3DCanvas(viewFrame, getApp(), this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The panel is given the canvas and the display as plain pointers, so a display that is
    // replaced later must be attached to it again, as DrawFronts does.
    optPanel = new Z3DViewOptPanel(this, canvas, viewState, display.get(), this, nullptr, this,
                                   Z3DViewPanelBase::kAllParts | LAYOUT_FILL_Y);
    display->SetCanvas(canvas);

    auto* controls = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    readSifButton = new FXButton(controls, UiLabel("Read SIF Data"), nullptr, this, ID_READ_SIF, kButtonLook, 0, 0,
                                 0, 0, 12, 12, 2, 2);
    setParamsButton = new FXButton(controls, UiLabel("Set Parameters"), nullptr, this, ID_SET_PARAMS, kButtonLook, 0,
                                   0, 0, 0, 12, 12, 2, 2);
    readParamsButton = new FXButton(controls, UiLabel("Read Parameters"), nullptr, this, ID_READ_PARAMS, kButtonLook,
                                    0, 0, 0, 0, 12, 12, 2, 2);
    saveParamsButton = new FXButton(controls, UiLabel("Save Parameters"), nullptr, this, ID_SAVE_PARAMS, kButtonLook,
                                    0, 0, 0, 0, 12, 12, 2, 2);

    auto* box = new FXVerticalFrame(controls, FXuint(FRAME_RAISED) | FRAME_THICK | LAYOUT_FILL_X);
    auto* quantities = new FXVerticalFrame(box, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    // The button values 0, 1 and 2 end up in lifeQuantity, which the labels and curves compare
    // with the LifeResults quantity constants. The two numberings have to stay in agreement.
    quantityButtons[0] = new Z3DRadioButtonObs(&lifeQuantity, 0, quantities, UiLabel("Plot Cycles:"));
    String passes;
    PassLabel(passes);
    quantityButtons[1] = new Z3DRadioButtonObs(&lifeQuantity, 1, quantities,
                                               FXString((Ui("Plot") + " " + passes).CStr()));
    quantityButtons[2] = new Z3DRadioButtonObs(&lifeQuantity, 2, quantities, UiLabel("Plot Time:"));

    auto* measures = new FXVerticalFrame(box, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    // The second argument is the value stored in growthMeasure, not the position on screen:
    // variance is 3 although it stands second. UpdateEnables tests for the path value 2 directly,
    // so renumbering a button means changing that test as well.
    growthStepButton = new Z3DRadioButtonObs(&growthMeasure, 0, measures, UiLabel("Growth Step"));
    varianceButton = new Z3DRadioButtonObs(&growthMeasure, 3, measures, UiLabel("Relative Variance"));
    auto* surfaceRow = new FXHorizontalFrame(measures, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    surfaceButton = new Z3DRadioButtonObs(&growthMeasure, 1, surfaceRow, UiLabel("Surface Length"));
    surfaceList = new Z3DIntListBoxObs(&surfaceIndex, surfaceRow);
    auto* pathRow = new FXHorizontalFrame(measures, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    pathButton = new Z3DRadioButtonObs(&growthMeasure, 2, pathRow, UiLabel("Path"));
    defineButton = new FXButton(pathRow, UiLabel("Define"), nullptr, this, ID_DEFINE_PATH,
                                FXuint(BUTTON_NORMAL) | LAYOUT_RIGHT);

    auto* depth = new FXVerticalFrame(box, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X);
    depthButton = new Z3DCheckButtonObs(&checkDepth, depth, UiLabel("Check Crack Depth"));
    auto* depthRow = new FXHorizontalFrame(depth, 0, 0, 0, 0, 0, 15, 0, 0, 0);
    maxDepthLabel = new FXLabel(depthRow, UiLabel("Max Depth: "), nullptr, FXuint(LABEL_NORMAL) | LAYOUT_CENTER_Y);
    maxDepthField = new Z3DFloatFieldObs(&maxDepth, depthRow, 8);

    dataTableButton = new FXButton(controls, UiLabel("Data Table"), nullptr, this, ID_DATA_TABLE, kButtonLook, 0, 0,
                                   0, 0, 12, 12, 2, 2);
    frontPlotsButton = new FXButton(controls, UiLabel("Crack Front Plots"), nullptr, this, ID_FRONT_PLOTS,
                                    kButtonLook, 0, 0, 0, 0, 12, 12, 2, 2);
    advancedButton = new FXButton(controls, UiLabel("Advanced Options"), nullptr, this, ID_ADVANCED, kButtonLook, 0,
                                  0, 0, 0, 12, 12, 2, 2);

    auto* plotColumn = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // Export as .png and .jpg, Swap A-B, Legend, the two axes and Labels.
    plotManager.BuildMenus(plotColumn, 0x1 | 0x2 | 0x100 | 0x400 | 0x10000 | 0x20000 | 0x40000);
    auto* plotFrame = new FXHorizontalFrame(plotColumn, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0,
                                            0, 0, 0, 0, 0);
    Z3DMXYPlot::Settings settings;
    // The plot has a fixed width of 512 pixels, or 1024 with the "doublesize" setting, while its
    // height follows the window.
    plot = new Z3DMXYPlot(plotFrame, settings, nullptr, 0, LAYOUT_FIX_WIDTH | LAYOUT_FILL_Y, 0, 0,
                          doubled ? 1024 : 512, 0);
    plotManager.SetCurrentPlot(plotManager.AddPlot(plot));
    auto* textFrame = new FXHorizontalFrame(plotColumn, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X, 0, 0, 0,
                                            0, 0, 0, 0, 0);
    summaryText = new Z3DTextBox(textFrame);
    summaryText->columns = 40;
    summaryText->rows = 6;

    surfaceList->appendItem("1");
    surfaceList->setNumVisible(1);
    Enable(surfaceButton, false);
}

void FatigueLifing::create()
{
    FXHorizontalFrame::create();
    // The flag lets DrawFronts reset the camera, which it does not do before this point. Recompute
    // follows the base class's create() because it draws into the canvas and the plot.
    created = true;
    growthMeasure.AddObserver(static_cast<ZTools::IntObserver*>(this), kObsMeasure);
    Recompute();
}

// ---------------------------------------------------------------- state and enables

bool FatigueLifing::ParamsUsable() const
{
    if (!growthParams)
        return false;
    // All four units, a fatigue load schedule and a current growth-rate model are required. The
    // load step map and the history are not part of this test; Recompute adds them when it sets
    // paramsReady.
    const Units& units = growthParams->femUnits;
    return units.IsSet(Units::LengthField) && units.IsSet(Units::StressField) &&
           units.IsSet(Units::TemperatureField) && units.IsSet(Units::TimeField) &&
           dynamic_cast<const ZTools::FatigueLoadSchedule*>(growthParams->loadSchedule.get()) != nullptr &&
           growthParams->CurrentGrowthRate() != nullptr;
}

void FatigueLifing::UpdateEnables()
{
    const bool ready = paramsReady.value;
    const bool computed = lifeComputed.value;
    // Saving needs usable parameters and a history, while the quantity buttons also need a
    // computed life. Widgets are set from the present state each time, so this can run at any
    // moment after the layout is built.
    Enable(saveParamsButton, ready && sifData);
    Enable(frontPlotsButton, ready);
    Enable(advancedButton, ready);
    for (FXWindow* button : quantityButtons)
        Enable(button, ready && computed);
    Enable(growthStepButton, computed);
    Enable(varianceButton, computed);
    Enable(surfaceButton, false);
    Enable(surfaceList, false);
    // A path runs through the fronts of successive crack steps, so a history with one step cannot
    // offer it even when a life is shown.
    Enable(pathButton, computed && sifData && sifData->steps.Count() > 1 && sifStepCount > 0);
    Enable(defineButton, growthMeasure.value == 2);
    Enable(depthButton, depthCheckAvailable.value);
    // The depth entry opens only when the depth check is both available and ticked.
    Enable(maxDepthLabel, depthCheckAvailable.value && checkDepth.value);
    Enable(maxDepthField, depthCheckAvailable.value && checkDepth.value);
    // Stays on even without a life, because onCmdDataTable answers an empty table with an error
    // box.
    Enable(dataTableButton, true);
}

void FatigueLifing::UpdateButtons()
{
    const bool hasData = sifData && sifData->steps.Count() > 0;
    FXIcon* icon = hintIcon.get();
    // The hint icon leads the user through the work: first to reading SIF data, then to the two
    // ways of getting parameters, and to no button once the parameters are ready.
    if (!hasData) {
        Hint(readSifButton, icon);
        Hint(setParamsButton, nullptr);
        Hint(readParamsButton, nullptr);
        Enable(setParamsButton, false);
        Enable(readParamsButton, false);
        Enable(saveParamsButton, false);
        Enable(pathButton, false);
    } else {
        Hint(readSifButton, nullptr);
        Enable(setParamsButton, true);
        Enable(readParamsButton, true);
        Enable(saveParamsButton, paramsReady.value);
        Hint(setParamsButton, paramsReady.value ? nullptr : icon);
        Hint(readParamsButton, paramsReady.value ? nullptr : icon);
        if (sifData->steps.Count() <= 1)
            Enable(pathButton, false);
    }
    UpdateEnables();
    // UpdateEnables tests only that a history object exists. One with zero crack steps and ready
    // parameters would turn saving on again, so it is switched off once more here.
    if (!hasData)
        Enable(saveParamsButton, false);
    // Hint icons change the width of the buttons, so the layout has to be worked out again.
    recalc();
}

void FatigueLifing::OnChange(int, int id)
{
    // The Define button depends on the measure, so the enables are refreshed before drawing. The
    // plot and the path overlay are then redrawn for a change of any integer value, reading the
    // members and not the value passed in.
    if (id == kObsMeasure)
        UpdateEnables();
    ShowPlot();
    DrawPathOverlay();
}

void FatigueLifing::OnChange(bool, int)
{
    // Only the enabled state follows these values. Ticking the depth check does not start an
    // integration; the setting is read the next time IntegrateLife runs.
    UpdateEnables();
}

void FatigueLifing::SetMeshDisplay(bool showMesh, bool redraw)
{
    display->ShowMesh(showMesh, redraw);
}

void FatigueLifing::SetFrontDisplay(bool show, bool redraw)
{
    display->ShowFronts(show, redraw);
}

bool FatigueLifing::HasSifDataOrSay()
{
    if (sifData && sifData->steps.Count() > 0)
        return true;
    ShowErrorBox(this, Ui("No SIF Data"), Ui("Read SIF Data first"));
    return false;
}

void FatigueLifing::TakeParams(std::unique_ptr<GrowthParams> params)
{
    // Takes ownership, which destroys the previous parameters, so the integrator must be given the
    // new address before it is used again. The argument must not be null, because its units are
    // read at the end. Those units also become the data units used for the axis labels and the
    // summary.
    growthParams = std::move(params);
    GiveStepZeroMap(sifData.get(), growthParams.get());
    integration.params = growthParams.get();
    dataUnits = growthParams->femUnits;
}

void FatigueLifing::RunAfterChange()
{
    // A failed check leaves the plot, summary and drawn fronts as they were. Otherwise the
    // integration has to come first, because the plot, the enables and the drawn fronts all read
    // the results it stores.
    if (!CheckLifeData())
        return;
    IntegrateLife();
    ShowPlot();
    UpdateButtons();
    DrawLifeFronts();
}

// ---------------------------------------------------------------- file buttons

long FatigueLifing::onCmdReadSifData(FXObject*, FXSelector, void*)
{
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("fcg"), Ui("SIF History"), in, fileName, Ui("SIF History File")))
        return 1;
    // The file is read into a local record, so a format error leaves the window's present history
    // and parameters untouched.
    ZTools::SifHistory read;
    try {
        ZTools::FileIterator lines(in, fileName);
        read = ZTools::ReadSifHistory(lines);
    } catch (const std::exception&) {
        ShowErrorBox(this, Ui("File Format Error"),
                     String::Format(UiText("Format error in file (%s)"), fileName.CStr()));
        return 1;
    }
    // The history is replaced before the parameters because TakeParams may copy a load step map
    // from it. The old parameters are dropped in either case; without a set in the file the window
    // has none until the user supplies it.
    sifData = std::move(read.data);
    integration.growth = sifData.get();
    growthParams.reset();
    integration.params = nullptr;
    if (read.params)
        TakeParams(std::move(read.params));
    // Recompute compares this count with 2 before it integrates, so it has to describe the new
    // history by then.
    sifStepCount = StepsWithSifs(sifData.get());
    // The path was laid through the old history's fronts.
    pathPoints.Clear();
    UpdateButtons();
    Recompute();
    return 1;
}

long FatigueLifing::onCmdSetParameters(FXObject*, FXSelector, void*)
{
    if (!HasSifDataOrSay())
        return 0;
    const int solverCode = core && core->analysisMeta ? core->analysisMeta->analysisType : 4;
    Z3DDialogBox box(this, UiLabel("Growth Parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* panel = new LifePanel(box.container, availableSolvers, solverCode, sifData.get(), &loadStepMap, 0,
                                core != nullptr);
    // The panel edits a copy, or a blank record when there are no parameters yet. Cancelling
    // discards it and leaves the integrator's parameters alone.
    auto params = growthParams ? std::make_unique<GrowthParams>(*growthParams) : std::make_unique<GrowthParams>();
    GiveStepZeroMap(sifData.get(), params.get());
    panel->SetParams(*params);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    panel->GetParams(*params);
    TakeParams(std::move(params));
    paramsChanged = true;
    paramsReady.Set(true);
    RunAfterChange();
    return 1;
}

long FatigueLifing::onCmdReadParameters(FXObject*, FXSelector, void*)
{
    if (!HasSifDataOrSay())
        return 0;
    std::ifstream in;
    String fileName;
    if (!AskOpenFile(this, String("cgp"), Ui("Growth Parameters"), in, fileName, Ui("Growth Parameters File")))
        return 1;
    // The file goes into a separate object that passes each test below before TakeParams accepts
    // it. A malformed or refused file therefore changes nothing in the window.
    auto params = std::make_unique<GrowthParams>();
    try {
        ZTools::FileIterator lines(in, fileName);
        params->Read(lines);
    } catch (const std::exception&) {
        ShowErrorBox(this, Ui("File Format Error"),
                     String::Format(UiText("Format error in file (%s)"), fileName.CStr()));
        return 1;
    }
    // The window computes lives under repeated loading or over time, so a quasi-static set is
    // turned away although it was read without error.
    if (params->growthType == GrowthParams::QUASI_STATIC) {
        ShowErrorBox(this, Ui("Growth Type Error"),
                     String::Format(UiText("The parameters in file (%s)\nare for quasi-static growth\n\nSelect a "
                                           "different file or enter fatigue or\ntime dependent growth parameters "
                                           "interactively."),
                                    fileName.CStr()));
        return 1;
    }
    // The resolved-shear equivalent K relies on the material properties of a model, and without a
    // core there is no model to take them from.
    if (!core && params->equivType == GrowthParams::EQUIV_KRSS) {
        ShowErrorBox(this, Ui("Equivalent K Error"),
                     Ui("An equivalent K based on the resolved shear\nstress in not allowed unless a model with\n"
                        "material properties has been read.\n\nRestart the program, read a .zdb file, then\ntry "
                        "again."));
        return 1;
    }
    TakeParams(std::move(params));
    paramsChanged = true;
    paramsSaved = true;
    paramsReady.Set(true);
    RunAfterChange();
    return 1;
}

long FatigueLifing::onCmdSaveParameters(FXObject*, FXSelector, void*)
{
    if (!growthParams)
        return 1;
    SaveFileStream out;
    String fileName;
    if (!AskSaveFile(this, String("cgp"), Ui("Growth Parameters"), out, fileName, nullptr,
                     Ui("Growth Parameters File")))
        return 1;
    // An unset growth type is saved as subcritical. The change is made to the window's own
    // parameters and not only to the file, so it stays in effect after saving.
    if (growthParams->growthType == GrowthParams::UNSET)
        growthParams->growthType = GrowthParams::SUBCRITICAL;
    growthParams->Write(out, String());
    // Closing before the test brings out errors that appear only when the last buffered text is
    // written. The parameters count as saved only after that.
    out.close();
    if (!out) {
        ShowWriteError(this, fileName);
        return 1;
    }
    paramsSaved = true;
    return 1;
}

// ---------------------------------------------------------------- path, plots, options

long FatigueLifing::onCmdDefinePath(FXObject*, FXSelector, void*)
{
    if (!sifData)
        return 1;
    Z3DDialogBox box(this, "Path", DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    // A button label marks its hot key with '&'; the text's own one is doubled.
    std::string label = UiText("Accept & Save View");
    // The search resumes two places on, past the doubled pair, or it would find the same sign for
    // ever. In the English text the '&' at index 7 becomes "&&" and the search goes on from 9.
    for (std::size_t at = label.find('&'); at != std::string::npos; at = label.find('&', at + 2))
        label.insert(at, 1, '&');
    box.AddAlternateAccept(String(label.c_str()));
    auto* panel = new SifPathPanel(box.container, *sifData, viewState, pathData);
    panel->SetParams(pathParams);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // The alternate accept button also carries the camera of the path dialog over to the main
    // view. A plain accept keeps the main view as it is.
    if (box.alternateChosen && panel->view_panel) {
        viewState = panel->view_panel->GetViewState();
        optPanel->SetCamera(viewState.current);
    }
    panel->GetParams(pathParams);
    // The old points are dropped before the new path is computed. If no path results, the list
    // stays empty and the path plot shows "No Path Defined".
    pathPoints.Clear();
    std::unique_ptr<ZTools::SifPath> path = ZTools::ComputeSifPath(*sifData, pathParams);
    if (path)
        for (const auto& entry : path->entries)
            pathPoints.Append(entry.point);
    DrawPathOverlay();
    PlotLife();
    return 1;
}

long FatigueLifing::onCmdFrontPlots(FXObject*, FXSelector, void*)
{
    if (!HasSifDataOrSay() || !growthParams)
        return 1;
    KsGrowthDialogBase::EventList events;
    if (auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(growthParams->loadSchedule.get()))
        events = schedule->ListEvents();
    // Events are filtered in two passes so that the message can name the reason. A schedule with
    // spectrum events alone stops at the first box; one left with dynamic pairing events alone
    // stops at the second. The first pass also drops null events, which the second relies on when
    // it reads the kind.
    KsGrowthDialogBase::EventList kept;
    for (const auto& entry : events)
        if (entry.second && entry.second->kind != ZTools::LoadEvent::SPECTRUM)
            kept.Append(entry);
    if (kept.Count() == 0) {
        ShowInfoBox(this, Ui("Spectrum Event"), Ui("Cannot create plot for spectrum load event.\n"));
        return 1;
    }
    events = kept;
    kept.Clear();
    for (const auto& entry : events)
        if (entry.second->kind != ZTools::LoadEvent::DYNAMIC_PAIR)
            kept.Append(entry);
    if (kept.Count() == 0) {
        ShowInfoBox(this, Ui("Dynamic Pairing Event"), Ui("Cannot create plot for dynamic pairing load event.\n"));
        return 1;
    }
    // The dialog takes ownership of its writer, so it gets a clone and the window keeps the
    // original for the next time the plots are opened.
    std::unique_ptr<KsGrowthDialogWriteCallback> writer = frontWriter ? frontWriter->Clone() : nullptr;
    Z3DModalTopLevel window(getApp(), UiLabel("Crack Front Growth Parameters"),
                            DECOR_TITLE | DECOR_CLOSE | DECOR_BORDER, 0, 0, 0, 0, 4, 4, 4, 4);
    new KsGrowthDialog(window.content, &window, viewState, sifData.get(), kept, growthParams.get(), &dataUnits,
                       materials.get(), *display, std::move(writer), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The dialog was handed plain pointers to the window's data and to the local event list. It
    // runs modally, so they outlive it.
    window.execute(PLACEMENT_CURSOR);
    return 1;
}

long FatigueLifing::onCmdAdvanced(FXObject*, FXSelector, void*)
{
    if (!HasSifDataOrSay())
        return 1;
    Z3DDialogBox box(this, UiLabel("Advanced Options"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10);
    auto* panel = new LifingAdvancedPanel(box.container, &box);
    panel->startStep.Set(startStep);
    panel->lowerBound.Set(lowerBound);
    panel->upperBound.Set(upperBound);
    // This is the index of the last crack step, not a count. It has to be set before the box runs
    // because IsComplete checks the start step against it.
    panel->lastStep = sifData->steps.Count() - 1;
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // The accepted values are kept in the window and apply to each later integration, not just to
    // the one started here.
    startStep = panel->startStep.value;
    lowerBound = panel->lowerBound.value;
    upperBound = panel->upperBound.value;
    IntegrateLife();
    ShowPlot();
    UpdateButtons();
    DrawLifeFronts();
    return 1;
}

long FatigueLifing::onCmdDataTable(FXObject*, FXSelector, void*)
{
    String passes;
    PassLabel(passes);
    // The table is built from the same results, quantity and measure as the plot, so it shows the
    // numbers behind the choice on screen.
    const LifeResults::Table data =
        LifeResults::DataTable(lifeResults, lifeQuantity.value, growthMeasure.value, passes, pathParams, pathPoints);
    if (data.columns[0].Count() == 0 && data.columns[1].Count() == 0) {
        ShowErrorBox(this, Ui("No Data"), Ui("No Data to Display"));
        return 0;
    }
    Z3DPopupFrame frame(this, UiLabel("Plot Data"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    new LifeDataTable(frame.content, data.columns, data.headers, data.formats);
    frame.execute(PLACEMENT_CURSOR);
    return 1;
}

// ---------------------------------------------------------------- the run

void FatigueLifing::Recompute()
{
    // Builds everything anew for the present history. The integrator's pointers are refreshed
    // first, since any of the three objects may have been replaced.
    integration.growth = sifData.get();
    integration.materials = materials.get();
    integration.params = growthParams.get();
    GiveStepZeroMap(sifData.get(), growthParams.get());
    // No surface traces are produced: the surface list keeps its one entry.
    surfaceList->clearItems();
    surfaceList->appendItem("1");
    surfaceList->setNumVisible(1);
    // Cleared first, because IntegrateLife sets it only when it reaches a life. The branch further
    // down then tells from this flag whether there is something to plot.
    lifeComputed.Set(false);
    // ParamsUsable comes first because it is false for null parameters, which keeps the map test
    // from following a null pointer.
    paramsReady.Set(ParamsUsable() && growthParams->loadStepMap != nullptr && sifData != nullptr);
    // Growth is integrated between crack steps, so one step with SIFs is not enough. CheckLifeData
    // stands last because it can open error boxes, which would be out of place while simpler needs
    // are unmet.
    if (paramsReady.value && sifStepCount >= 2 && CheckLifeData()) {
        IntegrateLife();
    } else {
        // Results and a summary of other data or parameters would be read as
        // this data's; the summary says instead what the life needs.
        lifeResults.Clear();
        SetSummary(LifeNeeds());
    }
    growthMeasure.Set(0);
    // Index -1 is the last entry. If it counts zero cycles, a plot against cycles would be flat,
    // so time is shown instead.
    lifeQuantity.Set(lifeResults.Count() > 0 && lifeResults[-1].cycles == 0 ? LifeResults::TIME
                                                                             : LifeResults::CYCLES);
    DrawFronts();
    if (lifeComputed.value) {
        ShowPlot();
        DrawLifeFronts();
    } else {
        // Comes after the two choices are set above, because their observers redraw the plot and
        // would put "No data to plot" in place of this message.
        ShowPlotMessage("Not able to compute life");
    }
    UpdateButtons();
}

String FatigueLifing::LifeNeeds() const
{
    String text = Ui("Not able to compute life.");
    String missing;
    // The text lists only what is lacking. With one usable step and complete parameters it names
    // just the SIFs, with "(1 here)"; when neither need applies, the first sentence stands alone.
    if (sifStepCount < 2)
        missing += String::FormatUnbounded(Ui("\n  the SIFs of two crack steps or more\n  (%d here): grow the crack a step,\n"
                                              "  or Read SIF Data").CStr(),
                                           sifStepCount);
    if (!ParamsUsable())
        missing += Ui("\n  growth parameters: a fatigue load\n  schedule, a growth-rate model and\n"
                      "  their units (Set Parameters)");
    if (!missing.IsEmpty())
        text += Ui(" It needs:") + missing;
    return text;
}

bool FatigueLifing::CheckLifeData()
{
    // Missing parameters, history or rate model end the check without a message; the refusals
    // further down each explain themselves in a box.
    if (!growthParams || !sifData)
        return false;
    const ZTools::CrackGrowthRate* rate = growthParams->CurrentGrowthRate();
    if (!rate)
        return false;
    // A temperature-dependent rate needs temperatures in the history or constant ones in the load
    // events. Zero from the check means the need is met.
    if (rate->IsTemperatureDependent() && ZTools::CheckEventTemperatures(*growthParams, *sifData) != 0) {
        ShowErrorBox(this, Ui("No Temperature Data"),
                     Ui("Life integration cannot be performed because\nthe growth model requires temperature data,\n"
                        "and no temperature data has been defined for\nthis model, nor are constant temperatures\n"
                        "specified for all load schedule events."));
        return false;
    }
    if (!rate->UsesYieldStress())
        return true;
    // The profile's size decides where a missing yield stress comes from. With no entries there is
    // no source, and the life is refused. One entry needs no geometry, so the surface stays null.
    // Two or more vary with depth, so the model's geometry is fetched from the core if there is
    // one.
    const int profileSize = rate->YieldStressProfile().Count();
    for (int s = 0; s < sifData->steps.Count(); ++s) {
        if (sifData->PointHasFlag(s, 0, 0, FrontPoint::HAS_YS))
            continue;
        if (profileSize == 0) {
            ShowErrorBox(this, Ui("No Yield Stress Data"),
                         Ui("Life integration cannot be performed because\nthe growth model requires yield stress "
                            "data,\nand no yeild stress data has been defined for\nthe model."));
            return false;
        }
        const ZTools::GeomRecon* surface = nullptr;
        if (profileSize > 1 && core)
            surface = &core->GetGeomRecon();
        // This is more than a test: the step is handed over to be given its yield stress, so the
        // check has to run before the integration and not merely beside it.
        if (ZTools::AssignStepYieldStress(*rate, surface, *sifData, s) != 0) {
            ShowErrorBox(this, Ui("No Geometry Data"),
                         Ui("Life integration cannot be performed because\nthe growth model requires geometry data,\n"
                            "and no geometry information is available to\nuse to interpolate to find the yield "
                            "stress\nas a function of depth from a surface."));
            return false;
        }
    }
    return true;
}

void FatigueLifing::IntegrateLife()
{
    IntProgress progress(this);
    // A depth limit of -1 switches the limit off. With the check available and ticked, the field's
    // value is used, for example 2.5.
    integration.maxDepth = depthCheckAvailable.value && checkDepth.value ? maxDepth.value : -1.0;
    bool repeated = false;
    try {
        stopCode = static_cast<int>(integration.Integrate(startStep, lowerBound, upperBound, lifeResults, &progress));
        auto* schedule = dynamic_cast<ZTools::FatigueLoadSchedule*>(growthParams->loadSchedule.get());
        // The null tests on the schedule and its root guard the repeat count read below; without
        // them the one-cycle result goes on to the warning after the handlers.
        if (stopCode == ZTools::StepIntegrator::ONE_CYCLE_SCHEDULE && schedule && schedule->root) {
            // A schedule of one cycle in all (the schedule wizard's constant
            // amplitude with its repeat count of 1) stands for that cycle
            // repeated: the life repeats it until the crack reaches its last
            // step. The window's parameters keep their repeat count.
            struct KeptRepeatCount {
                // Its destructor puts the repeat count back when the block is left, also when the
                // second integration throws or the user cancels it. A count of 1 becomes FOREVER
                // for that run alone, and saving the parameters later still writes 1.
                ZTools::FatigueLoadSchedule& schedule;
                int count;
                ~KeptRepeatCount() { schedule.SetRepeatCount(count); }
            } kept{*schedule, schedule->root->repeatCount};
            // The integrator holds the same parameters object as the window, so changing the
            // schedule here reaches the second run without further hand-over.
            schedule->SetRepeatCount(ZTools::LoadEvent::FOREVER);
            stopCode =
                static_cast<int>(integration.Integrate(startStep, lowerBound, upperBound, lifeResults, &progress));
            repeated = true;
        }
    } catch (const ZTools::GrowthModel::UserModelError&) {
        Z3DMessages::Warning(this, MBOX_OK, UiText("User Growth Error"), "%s",
                              UiText("An error occurred executing the user supplied python\ncrack growth model"));
        progress.End();
        return;
    } catch (const ZTools::GrowthModel::GrowthModelError&) {
        Z3DMessages::Warning(this, MBOX_OK, UiText("Growth Model Error"), "%s",
                              UiText("An error occurred executing the crack growth model"));
        progress.End();
        return;
    } catch (const ZTools::StepIntegrator::UserCancel&) {
        // Unlike the other handlers, this one does not return. What the integrator has stored by
        // then is kept and summarised as a life that the user stopped.
        stopCode = LifeResults::kUserCancel;
    } catch (const ZTools::ExceptBase& error) {
        // A history without what the integration needs (or any other refusal
        // of the integrator) is not a life; the window stays.
        ShowErrorBox(this, Ui("Crack Growth Error"), String(error.what()));
        progress.End();
        return;
    }
    // These two stop codes leave no life to show, so the user gets a warning, the summary is
    // emptied and the function ends before lifeComputed is set.
    if (stopCode == ZTools::StepIntegrator::ONE_CYCLE_SCHEDULE ||
        stopCode == ZTools::StepIntegrator::INTEGRATION_FAILED) {
        const char* text = stopCode == ZTools::StepIntegrator::ONE_CYCLE_SCHEDULE
                               ? "No fatigue life computed because there is only one\nload cycle specified in the "
                                 "load schedule.\nPossibly the event repeat count is set to 1!"
                               : "Numerical overflow or underflow occurred during life\ncomputations.  There is "
                                 "possibly a problem with the\ncrack growth rate parameters, the stress intensity\n"
                                 "factors, or a missmatch in units.";
        Z3DMessages::Warning(this, MBOX_OK, UiText("Crack Growth Error"), "%s", UiText(text));
        progress.End();
        SetSummary(String());
        return;
    }
    // Only a notice: the code carries on and shows the summary. The entry count is tested before
    // the last entry is read.
    if (stopCode == ZTools::StepIntegrator::NO_GROWTH && lifeResults.Count() > 0 && lifeResults[-1].cycles == 0)
        ShowInfoBox(this, Ui("Below Threshold"), Ui("No crack growth because all SIF ranges\nare below threshold."));
    progress.End();
    lifeComputed.Set(true);
    String passes;
    PassLabel(passes);
    int quantity = 0;
    // The summary also chooses the quantity that suits the results and returns it in its last
    // argument. Setting lifeQuantity to it afterwards moves the radio buttons along with the text.
    String text = LifeResults::Summary(lifeResults, stopCode, growthParams->accelerate, dataUnits, passes,
                                       quantity);
    if (repeated)
        text += Ui("\nThe load schedule is one cycle (its repeat\ncount is 1): it is repeated until the\n"
                   "crack reaches its last step.\n");
    SetSummary(text);
    lifeQuantity.Set(quantity);
}

void FatigueLifing::SetSummary(const String& text)
{
    summaryText->text->setText(text.CStr());
}

// ---------------------------------------------------------------- plots

String& FatigueLifing::PassLabel(String& out) const
{
    Units units;
    units.FromString(
        ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "default_display_units", "").CStr());
    // The noun follows the passes unit in the stored default display units, not the units this
    // window was opened with. The caller's string is filled and returned, so the call can also be
    // used inside an expression.
    out = LifeResults::PassNoun(units.Passes());
    return out;
}

String& FatigueLifing::QuantityLabel(String& out) const
{
    if (lifeQuantity.value == LifeResults::TIME)
        out = Ui("Time");
    else if (lifeQuantity.value == LifeResults::PASSES)
        PassLabel(out);
    else
        out = Ui("Load Cycles");
    return out;
}

String& FatigueLifing::LengthAxisLabel(String& out, const String& text) const
{
    out = text;
    const int length = dataUnits.Length();
    const int stress = dataUnits.Stress();
    // A unit is added only for combinations known here: inches with any stress unit, metres or
    // millimetres only together with MPa. Millimetres with another stress unit leave the text
    // bare.
    if (length == Units::LEN_INCH)
        out += " (in)";
    else if (length == Units::LEN_M && stress == Units::STR_MPA)
        out += " (m)";
    else if (length == Units::LEN_MM && stress == Units::STR_MPA)
        out += " (mm)";
    return out;
}

void FatigueLifing::ShowPlotMessage(const char* message)
{
    // The curves are removed so that the message stands in an empty plot and not over old data.
    plot->curves.Clear();
    plot->emptyMessage = Ui(message);
    plot->UpdateLayout();
    plot->PlaceItems();
    plot->update();
}

void FatigueLifing::ShowPlot()
{
    // The results are tested here because PlotLife assumes that there is something to draw.
    if (lifeResults.Count() == 0) {
        ShowPlotMessage("No data to plot");
        return;
    }
    PlotLife();
}

void FatigueLifing::PlotLife()
{
    Z3DMXYPlot::Settings settings;
    const String face = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = face;
    settings.labelFont = face;
    List<Z3DMXYPlot::Curve> curves;
    String quantity;
    QuantityLabel(quantity);
    const int measure = growthMeasure.value;
    if (measure == LifeResults::GROWTH_STEP) {
        Z3DMXYPlot::Curve curve;
        curve.points = LifeResults::GrowthStepCurve(lifeResults, lifeQuantity.value);
        curves.Append(curve);
        settings.xLabel = Ui("Crack Growth Step");
        if (lifeQuantity.value == LifeResults::TIME) {
            const int time = dataUnits.Time();
            // The time unit is named on the axis only when it is a known one; otherwise the label
            // is the plain word.
            settings.yLabel = time != Units::TIME_UNKNOWN && time != Units::TIME_OTHER
                                  ? String::Format(UiText("Time %s"), dataUnits.TimeLabel().CStr())
                                  : Ui("Time");
        } else {
            settings.yLabel = quantity;
        }
        settings.titles.Append(quantity + Ui(" vs. Crack Growth Step"));
        // A single curve needs no legend, while the variance plot with its four curves turns it
        // on.
        settings.flags &= ~Z3DMXYPlot::SHOW_LEGEND;
    } else if (measure == LifeResults::PATH) {
        // Returns before the new settings reach the plot, so the message is what stays on screen.
        if (pathPoints.Count() == 0) {
            ShowPlotMessage("No Path Defined");
            return;
        }
        Z3DMXYPlot::Curve curve;
        curve.points = LifeResults::PathCurve(lifeResults, lifeQuantity.value, pathParams, pathPoints, false);
        curves.Append(curve);
        // The axes are swapped compared with the growth step plot: the quantity runs along x and
        // the length along y.
        settings.xLabel = quantity;
        LengthAxisLabel(settings.yLabel, Ui("Length on Path"));
        settings.titles.Append(Ui("Path Length vs. ") + quantity);
        settings.flags &= ~Z3DMXYPlot::SHOW_LEGEND;
    } else if (measure == LifeResults::VARIANCE) {
        const List<LifeResults::Points> spread = LifeResults::VarianceCurves(lifeResults, lifeQuantity.value);
        const int q = lifeQuantity.value;
        // The names are matched to the curves by position, so their order must be that of
        // VarianceCurves: maximum, minimum, then one standard deviation above and below.
        const char* names[4] = {q == LifeResults::TIME     ? "Max Time"
                                : q == LifeResults::PASSES ? "Max Passes"
                                                           : "Max Cycles",
                                q == LifeResults::TIME     ? "Min Time"
                                : q == LifeResults::PASSES ? "Min Passes"
                                                           : "Min Cycles",
                                "+ One Std Dev", "- One Std Dev"};
        for (int k = 0; k < 4; ++k) {
            Z3DMXYPlot::Curve curve;
            curve.points = spread[k];
            curve.name = Ui(names[k]);
            curves.Append(curve);
        }
        settings.xLabel = Ui("Crack Growth Step");
        settings.yLabel = Ui("Percentage of Mean (%)");
        settings.titles.Append(Ui("Variance vs. Crack Growth Step"));
        settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
    } else {
        // The surface-length measure has no branch, as its button is kept disabled. The plot stays
        // as it was.
        return;
    }
    PlotManager::Show(plot, settings, curves);
}

// ---------------------------------------------------------------- 3-D drawings

namespace {

const unsigned char kRedRgba[4] = {255, 0, 0, 255};
const unsigned char kGreenRgba[4] = {0, 204, 0, 255};

void PushColor(DisplayObject& display, const unsigned char rgba[4])
{
    // Lines and markers keep separate colour stacks. Both are pushed here, so each call needs a
    // matching PopColor or later drawing takes on the colour.
    display.PushVectorColor(rgba);
    display.PushMarkerColor(rgba);
}

void PopColor(DisplayObject& display)
{
    display.PopVectorColor();
    display.PopMarkerColor();
}

// Segments between consecutive points that both carry a position; the count drawn.
int DrawFrontPoints(DisplayObject& display, const CrackFront& front)
{
    int drawn = 0;
    const List<FrontPoint>& points = front.points;
    // A gap is left open and not bridged. With four points of which the third has no position,
    // only the first segment is drawn and the count is 1. Empty and one-point fronts draw nothing.
    for (int j = 0; j + 1 < points.Count(); ++j) {
        if ((points[j].presence & FrontPoint::HAS_COORD) && (points[j + 1].presence & FrontPoint::HAS_COORD)) {
            display.AddVector(points[j].Coord, points[j + 1].Coord);
            ++drawn;
        }
    }
    return drawn;
}

} // namespace

void FatigueLifing::DrawFronts()
{
    if (!hasDisplay) {
        // The assignment destroys the old display while the canvas and the option panel still
        // refer to it, so the new one is attached to both straight away.
        display = std::make_unique<DisplayObject>();
        display->SetCanvas(canvas);
        optPanel->AttachDisplay(display.get(), true);
        if (flaw) {
            display->PushGroup("surf");
            // Large flaws are drawn more coarsely to limit the triangle count: 50 patches give 450
            // triangles at nine each, but 51 patches give only 51.
            const bool coarse = flaw->patches.Count() > 50;
            // The ten control points form a triangle with rows 0, 1-2, 3-5 and 6-9, so the corners
            // are 0, 6 and 9. The nine index triples cover the cells between the rows. What
            // appears is the net of control points, not the curved surface itself.
            static const int kFine[9][3] = {{0, 1, 2}, {1, 3, 4}, {1, 4, 2}, {2, 4, 5}, {3, 6, 7},
                                            {3, 7, 4}, {4, 7, 8}, {4, 8, 5}, {5, 8, 9}};
            for (const auto& patch : flaw->patches) {
                const auto& p = patch.surface;
                if (coarse) {
                    display->AddTriangle(p.controlPoints[0], p.controlPoints[6], p.controlPoints[9]);
                    continue;
                }
                for (const auto& t : kFine)
                    display->AddTriangle(p.controlPoints[t[0]], p.controlPoints[t[1]], p.controlPoints[t[2]]);
            }
            display->PopGroup();
        }
    }
    sifStepCount = sifData ? sifData->steps.Count() : 0;
    // The old group is deleted first, so that repeated calls replace the fronts and do not pile
    // them up.
    display->DeleteGroup("front");
    display->PushGroup("front");
    int drawn = 0;
    for (int s = 0; s < sifStepCount; ++s) {
        for (const CrackFront& front : sifData->steps[s].fronts) {
            const List<FrontPoint>& points = front.points;
            if (points.Count() == 0)
                continue;
            // The start and stop positions extend a front beyond its first and last points. These
            // end pieces are not included in `drawn`.
            if ((front.presence & CrackFront::HAS_START) && (points[0].presence & FrontPoint::HAS_COORD))
                display->AddVector(front.start, points[0].Coord);
            drawn += DrawFrontPoints(*display, front);
            if ((front.presence & CrackFront::HAS_STOP) && (points[-1].presence & FrontPoint::HAS_COORD))
                display->AddVector(points[-1].Coord, front.stop);
        }
    }
    if (sifData && (sifData->presence & CrackGrowthData::HAS_START_POINT))
        display->AddMarker(sifData->startPoint);
    display->PopGroup();
    // The camera is reset only for a display built here, once the window exists and at least one
    // front segment gives it something to frame. A display that was passed in keeps its view.
    if (!hasDisplay && sifData && drawn > 0 && created)
        optPanel->ResetView(true);
    display->Draw();
}

void FatigueLifing::DrawPathOverlay()
{
    PushColor(*display, kRedRgba);
    // Groups are deleted and pushed again on each call, so an empty path list removes the earlier
    // path from the view.
    display->DeleteGroup("surf_l");
    display->PushGroup("surf_l");
    display->PushLineWidth(4.0);
    // The surface-length measure that would trace here stays disabled.
    display->PopGroup();
    display->PopLineWidth();
    display->DeleteGroup("path");
    display->PushGroup("path");
    if (pathPoints.Count() > 0) {
        for (int i = 0; i + 1 < pathPoints.Count(); ++i) {
            display->AddVector(pathPoints[i], pathPoints[i + 1]);
            display->AddMarker(pathPoints[i]);
        }
        // The loop marks each point but the last, because it runs over segments. A path of one
        // point therefore still gets its marker.
        display->AddMarker(pathPoints[-1]);
        // A path that starts from a chosen point gets an extra line from there to the first path
        // point, which is not part of pathPoints itself.
        if (pathParams.start_type == ZTools::SifPathStartType::POINT) {
            display->AddMarker(pathParams.start_point);
            display->AddVector(pathParams.start_point, pathPoints[0]);
        }
    }
    display->PopGroup();
    display->DeleteGroup("h_front");
    PopColor(*display);
    display->Draw();
}

void FatigueLifing::DrawLifeFronts()
{
    // Both groups go before the test, so fronts of an earlier life do not remain in the display
    // when there is no life now.
    display->DeleteGroup("initial");
    display->DeleteGroup("final");
    if (!lifeComputed.value || lifeResults.Count() == 0 || !sifData)
        return;
    // The reached front follows from the start step, the number of results and the fraction in the
    // last one, so a life that ends between two crack steps can be shown there. The results must
    // not be empty, which the test above ensures.
    const List<List<Trivex>> reached =
        ReachedFronts(*sifData, startStep, lifeResults.Count(), lifeResults[-1].fraction);
    if (reached.Count() == 0)
        return;
    display->PushGroup("initial");
    display->PushLineWidth(2.0);
    PushColor(*display, kGreenRgba);
    // startStep is used as an index without a further check, so it has to be a step of the present
    // history.
    for (const CrackFront& front : sifData->steps[startStep].fronts)
        DrawFrontPoints(*display, front);
    display->PopGroup();
    display->PopLineWidth();
    PopColor(*display);
    display->Draw();

    display->PushGroup("final");
    display->PushLineWidth(2.0);
    PushColor(*display, kRedRgba);
    // Each reached front is a line through consecutive positions; one with fewer than two
    // positions draws nothing.
    for (const List<Trivex>& line : reached)
        for (int j = 0; j + 1 < line.Count(); ++j)
            display->AddVector(line[j], line[j + 1]);
    display->PopGroup();
    display->PopLineWidth();
    PopColor(*display);
    display->Draw();
}
