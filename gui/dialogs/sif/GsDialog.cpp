/*
 * Plots and tabulates energy release rates along a crack front of the last crack step and hands
 * the export choices to a write callback. The constructor builds the tabs and export page, and
 * create() then picks the GI tab and draws for the first time. Tab changes go through
 * OnQuantityTab() into UpdatePlot(), which checks the indices and passes on to RedrawPlot() or
 * RedrawTable(). Both redraw methods turn the shared load step choice into result sets and convert
 * values from the FEM units to the display units.
 */
#include "gui/dialogs/sif/GsDialog.h"

#include "gui/dialogs/sif/KsDialog.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cmath>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

FXDEFMAP(GsDialog) GsDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, GsDialog::ID_CREATE_FILE, GsDialog::onCmdCreateFile),
};
FXIMPLEMENT(GsDialog, KsDialogBase, GsDialogMap, ARRAYNUMBER(GsDialogMap))

GsDialog::GsDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                   const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                   const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                   std::unique_ptr<GsDialogWriteCallback> writeCallback, int front, FXuint options, FXint x, FXint y,
                   FXint width, FXint height, FXint padLeft, FXint padRight)
    : KsDialogBase(parent, viewState, String(), data, femUnits, displayUnits, display, options, x, y, width, height,
                   padLeft, padRight),
      writeCallback(std::move(writeCallback))
{
    BuildPlotMenus(window, false, 0x71900);
    BuildCommonLayout(LOAD_STEP_SELECTOR | FRONT_SELECTOR | GI_TAB | GII_TAB | GIII_TAB | TABLE_TAB | EXPORT_TAB);

    // Step -1 asks the last crack step, and its first point on the first front answers for all the
    // data.
    hasTemp = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_TEMP);
    // 0 is neither a plot kind nor the table kind of this viewer, so UpdatePlot() draws nothing
    // until create() sets a real kind.
    quantityKind = 0;

    AddSifKindPlots(*this, {{giFrame, &giPlot, KIND_GI}, {giiFrame, &giiPlot, KIND_GII}, {giiiFrame, &giiiPlot, KIND_GIII}});
    // Seven columns, as RedrawTable() fills them: the position, three rates and three coordinates.
    AddOutputTable(crackData->NumFrontPoints(-1, front), 7, KIND_TABLE);

    auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    FXComposite* content = BuildExportPanel(this, row);
    new Z3DCheckButtonObs(&writeGI, content, "GI");
    new Z3DCheckButtonObs(&writeGII, content, "GII");
    new Z3DCheckButtonObs(&writeGIII, content, "GIII");
    // Without temperatures the button stays visible but disabled, and writeTemp is set to false
    // below, so the user cannot turn it on.
    auto* temperature = new Z3DCheckButtonObs(&writeTemp, content, UiLabel("Temperature"));
    if (!hasTemp)
        temperature->disable();
    AddFrontExportOptions(this, row, content);
    tabKinds.Append(KIND_EXPORT);

    delimiter.Set(0);
    writeGI.Set(true);
    writeGII.Set(true);
    writeGIII.Set(true);
    writeTemp.Set(false);
    writeFrontCoordinates.Set(true);
    writeFrontAxes.Set(false);
    reverseOrder.Set(false);
}

// Runs before the members are destroyed; left to the FOX base class, the children would outlive
// the values they observe.
GsDialog::~GsDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void GsDialog::create()
{
    KsDialogBase::create();
    quantityKind = KIND_GI;
    ShowTabOfKind(KIND_GI);
    StartShowing(KIND_GI);
    // StartShowing drew the front of the selected step; this viewer shows the last one.
    ShowFrontLabels(-1, frontIndex.value);
}

void GsDialog::OnQuantityTab(int kind)
{
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void GsDialog::UpdatePlot()
{
    ungrab();
    // Works on the last crack step whatever growth step is selected; without steps this is -1 and
    // nothing is drawn.
    const int step = crackData->steps.Count() - 1;
    if (step < 0)
        return;
    const int front = frontIndex.value;
    if (front < 0 || front >= crackData->steps[step].fronts.Count())
        return;
    // The three G kinds are consecutive, so the difference is the component: KIND_GII (9) gives 1.
    if (quantityKind >= KIND_GI && quantityKind <= KIND_GIII)
        RedrawPlot(quantityKind - KIND_GI, step, front);
    else if (quantityKind == KIND_TABLE)
        RedrawTable(step, front);
}

void GsDialog::RedrawPlot(int component, int step, int front)
{
    const List<FrontPoint>& points = crackData->steps[step].fronts[front].points;
    ZTools::LoadStepMap& map = StepMap(step);
    const int loadSteps = map.NumLoadSteps();
    const int ls = loadStepIndex.value;
    List<PlotCurvePoints> curves;
    if (loadSteps > 0) {
        const bool sum = ls == loadSteps;
        // The list index counts load steps from 0 and the map from 1, so index 2 asks for load
        // step 3; an index equal to the number of load steps means the sum. The maximum turns a
        // choice of -1 into load step 1.
        const List<int> sets = sum ? FinalResultSets(map) : List<int>{map.StepResultIndex(std::max(1, ls + 1))};
        PlotCurvePoints curve(points.Count());
        for (const FrontPoint& point : points) {
            // Load steps add as amplitudes: the roots of the rates add up.
            double root = 0.0;
            for (int set : sets)
                root += std::sqrt(std::fabs(EntryOr(point.Gs, set, Trivex())[component]));
            // Rates of 4 and 9 sum to (2 + 3) squared = 25, not 13. A single load step is read
            // directly instead, which keeps the sign that fabs drops.
            const double y = sum ? root * root : EntryOr(point.Gs, sets[0], Trivex())[component];
            curve.Append({point.NPos, femUnits.ConvertG(y, displayUnits)});
        }
        curves.Append(curve);
    }
    // Without load steps the curve list is empty and is still handed over, so no earlier curve is
    // passed on again.
    plotManager.SetPlotData(curves, frontAxisLabel, SifKindAxisText(KIND_GI + component, femUnits, displayUnits),
                            List<String>());
    plotManager.infoLines = SifOptionTexts(SelectedCrackStep());
}

void GsDialog::RedrawTable(int step, int front)
{
    const List<FrontPoint>& points = crackData->steps[step].fronts[front].points;
    ZTools::LoadStepMap& map = StepMap(step);
    const int loadSteps = map.NumLoadSteps();
    const int ls = loadStepIndex.value;
    const List<int> sets = ls == loadSteps ? FinalResultSets(map) : List<int>{map.StepResultIndex(std::max(1, ls + 1))};
    List<List<double>> columns(7);
    for (int k = 0; k < 7; ++k)
        columns.Append(List<double>());
    // Each point adds one entry to all seven columns, which keeps the rows aligned; a point
    // without coordinates gets a default Trivex instead of being left out.
    for (const FrontPoint& point : points) {
        columns[0].Append(point.NPos);
        const Trivex g = femUnits.ConvertG(SummedTriple(point.Gs, sets), displayUnits);
        const Trivex at = (point.presence & FrontPoint::HAS_COORD) ? point.Coord : Trivex();
        const Trivex coord = femUnits.ConvertLength(at, displayUnits);
        for (int k = 0; k < 3; ++k) {
            columns[1 + k].Append(g[k]);
            columns[4 + k].Append(coord[k]);
        }
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, List<String>{String(UiText("N Coord")), String("GI"), String("GII"), String("GIII"),
                                               String("X"), String("Y"), String("Z")});
}

std::uint32_t GsDialog::ExportFlags() const
{
    return CommonExportFlags(*this) | TickedFlags({{writeGI, SifWriteFlag::GI},
                                                   {writeGII, SifWriteFlag::GII},
                                                   {writeGIII, SifWriteFlag::GIII},
                                                   {writeTemp, SifWriteFlag::TEMP}});
}

long GsDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    if (!writeCallback || !AskExportFileName())
        return 1;
    // Write() is not given the option word, so it has to be stored in the callback first.
    writeCallback->options = ExportFlags();
    // Always the last crack step, the one the viewer shows.
    writeCallback->Write(lastFileName, -1, frontIndex.value, ExportLoadStep(), ExportSubStep(0), femUnits,
                         displayUnits);
    return 1;
}
