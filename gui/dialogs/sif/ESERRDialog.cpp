/*
 * Plots and tabulates J over the permittivity along one crack front and passes the same selection
 * to the file writer. A tab change stores its kind and calls UpdatePlot, which checks step and
 * front once and then draws the page that is showing. Plot and table both take their result sets
 * from SelectResults, one curve or column per group, so they follow the same load and sub step
 * choice. The constructor pins the step list to the last crack step, and create starts the first
 * drawing.
 */
#include "gui/dialogs/sif/ESERRDialog.h"

#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;

FXDEFMAP(ESERRDialog) ESERRDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, ESERRDialog::ID_CREATE_FILE, ESERRDialog::onCmdCreateFile),
};
FXIMPLEMENT(ESERRDialog, KsDialogBase, ESERRDialogMap, ARRAYNUMBER(ESERRDialogMap))

ESERRDialog::ESERRDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                         const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                         const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                         std::unique_ptr<ESERRDialogWriteCallback> writeCallback, int front, FXuint options, FXint x,
                         FXint y, FXint width, FXint height, FXint padLeft, FXint padRight)
    : KsDialogBase(parent, viewState, String(UiText("Electrostatic energy release rate")), data, femUnits,
                   displayUnits, display, options, x, y, width, height, padLeft, padRight),
      writeCallback(std::move(writeCallback))
{
    // The core computes these values for the fronts of the last crack step
    // only; every list, the plot, the table and the writer follow that step.
    growthStepValues.Clear();
    // The list gets a single entry: 4 crack steps give step 3. With no steps it holds 0, which
    // UpdatePlot then turns away because 0 is not below the step count.
    growthStepValues.Append(std::max(0, crackData->steps.Count() - 1));

    BuildPlotMenus(window, false, 0x71900);
    BuildCommonLayout(LOAD_STEP_SELECTOR | SUB_STEP_SELECTOR | FRONT_SELECTOR | J_TAB_WITH_DATA | TABLE_TAB |
                      EXPORT_TAB);
    // Zero is none of the Kind values, so an UpdatePlot that arrives while the pages are still
    // being built draws nothing.
    quantityKind = 0;

    // Without J values there is no frame, and plot stays null; RedrawPlot tests for that.
    if (jFrame) {
        Z3DMXYPlot::Settings settings = FrontPlotSettings();
        settings.valueLabelColor = FXRGB(200, 0, 0);
        settings.yLabel = String("J/permittivity");
        settings.titles[0] = String(UiText("Normalized Electrostatic Energy Release Rate"));
        auto* sunken = new FXHorizontalFrame(jFrame, FXuint(FRAME_SUNKEN) | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                             0, 0, 0, 0, 0);
        plotSwitcher = new FXSwitcher(sunken, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
        plot = new Z3DMXYPlot(plotSwitcher, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // The kind is recorded as the page is built, ahead of the table and export pages, so the
        // order of tabKinds follows the order of construction.
        tabKinds.Append(KIND_PLOT);
        // Keeps the number the plot manager gave this plot, so that it can be found again by its
        // kind.
        plotIndexByKind[KIND_PLOT] = plotManager.AddPlot(plot);
    }
    AddOutputTable(crackData->NumFrontPoints(-1, front), 7, KIND_TABLE);

    auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    FXComposite* content = BuildExportPanel(this, row);
    // One table drives both the building of the check buttons and the setting of their values
    // below; a new export choice needs an entry here and a flag in ExportFlags.
    const struct {
        ZTools::ObsValue<bool>* value;
        const char* label;
    } checks[] = {
        {&writeErr, "Energy Release Rate"},       {&writeCrackCoordinates, "Crack Point Coordinates"},
        {&writeCodCoordinates, "COD Point Coordinates"}, {&writeCrackAxes, "Crack Point Axes"},
        {&writeModuli, "Elastic Moduli"},
    };
    for (const auto& check : checks)
        new Z3DCheckButtonObs(check.value, content, UiLabel(check.label));
    tabKinds.Append(KIND_EXPORT);
    AddExportOptions(this, row);

    // Index 0 is the one entry put into growthStepValues above, the last crack step.
    growthStepIndex.Set(0);
    delimiter.Set(0);
    for (const auto& check : checks)
        check.value->Set(true);
    reverseOrder.Set(false);
}

// Members are destroyed after this body but before the base class destructor runs. Leaving the
// children to the base would let the buttons outlive the values they observe.
ESERRDialog::~ESERRDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void ESERRDialog::create()
{
    KsDialogBase::create();
    // Set before StartShowing, so that a redraw started from there already finds the plot page
    // chosen instead of the neutral 0.
    quantityKind = KIND_PLOT;
    StartShowing(KIND_PLOT);
}

void ESERRDialog::OnQuantityTab(int kind)
{
    // The table and export pages have no plot: the plot menus go grey.
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void ESERRDialog::UpdatePlot()
{
    ungrab();
    const int step = SelectedCrackStep();
    const int front = frontIndex.value;
    // The redraw methods index steps and fronts without a test of their own and rely on this one.
    if (step < 0 || step >= crackData->steps.Count() || front < 0 || front >= crackData->steps[step].fronts.Count())
        return;
    // The export page matches neither branch, so nothing is redrawn while it is showing.
    if (quantityKind == KIND_PLOT)
        RedrawPlot(step, front);
    else if (quantityKind == KIND_TABLE)
        RedrawTable(step, front);
}

void ESERRDialog::RedrawPlot(int step, int front)
{
    if (!plot)
        return;
    const List<FrontPoint>& points = crackData->steps[step].fronts[front].points;
    List<PlotCurvePoints> curves;
    // Each group of result sets becomes one curve with one value per front point: two groups on a
    // front of 20 points give two curves of 20.
    for (const List<int>& sets : SelectResults(step).groups) {
        PlotCurvePoints curve(points.Count());
        for (const FrontPoint& point : points)
            curve.Append({point.NPos, femUnits.ConvertG(SummedValue(point.Js, sets), displayUnits)});
        curves.Append(curve);
    }
    plotManager.SetPlotData(curves, frontAxisLabel,
                            AxisText("$J/{\\rm permittivity}", femUnits.GConvLabelTex(displayUnits)), List<String>());
    plotManager.infoLines = SifOptionTexts(step);
}

void ESERRDialog::RedrawTable(int step, int front)
{
    const Selection chosen = SelectResults(step);
    List<String> headers;
    // With all sub steps shown, the column is named by its sub step: sub steps 2 and 5 give J_2
    // and J_5. The row callback below runs over the same groups in the same order, which keeps
    // values under their headers.
    for (int g = 0; g < chosen.groups.Count(); ++g)
        headers.Append(chosen.allSubSteps ? String::Format("J_%d", chosen.subSteps[g]) : String("J"));
    FillFrontTable(crackData->steps[step].fronts[front].points, headers, [&](const FrontPoint& point, List<double>& row) {
        // Converted as lengths, as the file writer converts them.
        for (const List<int>& sets : chosen.groups)
            row.Append(femUnits.ConvertLength(SummedValue(point.Js, sets), displayUnits));
    });
}

std::uint32_t ESERRDialog::ExportFlags() const
{
    // The energy release rate is written under the J flag.
    return DelimiterAndOrderFlags(*this) | TickedFlags({{writeErr, SifWriteFlag::J},
                                {writeCrackCoordinates, SifWriteFlag::CRD},
                                {writeCodCoordinates, SifWriteFlag::DCCRD},
                                {writeCrackAxes, SifWriteFlag::AXES},
                                {writeModuli, SifWriteFlag::MODULI}});
}

long ESERRDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // The callback is tested first, so no file name is asked for when there is nothing to write
    // with.
    if (!writeCallback || !AskExportFileName("err", "Energy release rate"))
        return 1;
    // Write takes no flags argument; the options must be in place before the call. The 0-based sub
    // step index goes out 1-based, so index 0 is passed as 1.
    writeCallback->options = ExportFlags();
    // "ALL" passes one more than the listed sub steps.
    writeCallback->Write(lastFileName, SelectedCrackStep(), frontIndex.value, ExportLoadStep(),
                         ExportSubStep(subStepIndex.value + 1), femUnits, displayUnits);
    return 1;
}
