/*
 * Feeds the elastic-plastic J values stored at the crack front points to the plots, the table and
 * the export writer of the ring dialog. The shared state is the set of indices behind the selector
 * lists: FrontPoints turns step and front into a point list, PointJs reads one point's values for
 * the chosen load and sub step, and Rows joins the two. A selection with no match gives a null
 * pointer or an empty list, not an error. The lists have to be filled before a redraw, because
 * PointJs depends on the choices they hold.
 */
#include "gui/dialogs/sif/EPJDialog.h"

#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// The J values of every ring at the result set; none outside the list.
const List<double>* JsAt(const FrontPoint& point, int set)
{
    // A negative set counts as "no such result", so callers can pass on a looked-up index without
    // testing it first.
    if (!(point.presence & FrontPoint::HAS_EPJS) || set < 0 || set >= point.EPJs.Count())
        return nullptr;
    // The pointer leads into the point itself and is good only while the crack data stay
    // unchanged.
    return &point.EPJs[set];
}

} // namespace

FXDEFMAP(EPJDialog) EPJDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, EPJDialog::ID_CREATE_FILE, EPJDialog::onCmdCreateFile),
};
FXIMPLEMENT(EPJDialog, RingIntegralDialog, EPJDialogMap, ARRAYNUMBER(EPJDialogMap))

EPJDialog::EPJDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                     const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                     const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                     const Z3DView::DisplayManager& display, std::unique_ptr<EPJDialogWriteCallback> writeCallback,
                     int front, FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                     FXint padRight)
    : RingIntegralDialog(parent, window, viewState, String(UiText("Elastic Plastic J-Integral")), data, femUnits,
                         displayUnits, display,
                         Texts{String(UiText("J-Integral by Ring at Npos = %5.3f")),
                               String(UiText("J-Integral Variation for Ring %d")),
                               String(UiText("J-Integral Variation for All Rings")),
                               String(UiText("${\\rm J-integral}")), String(UiText("Ring_%d")), 2},
                         LOAD_STEP_SELECTOR | SUB_STEP_SELECTOR | FRONT_SELECTOR | GROWTH_STEP_SELECTOR,
                         data.NumFrontPoints(-1, front), options, x, y, width, height, padLeft, padRight),
      sifParams(sifParams),
      writeCallback(std::move(writeCallback))
{
}

void EPJDialog::create()
{
    KsDialogBase::create();
    // The kind is chosen and the lists are filled before UpdatePlot, so the first drawing finds a
    // load step, a front and a position to work with.
    ChoosePlotOfKind(KIND_J);
    RefillRingList();
    RefillLoadStepList();
    RefillFrontList();
    RefillPositionList();
    UpdatePlot();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    plotMode.Set(BY_RING);
    if (growthStepList)
        growthStepList->disable();
}

const List<FrontPoint>* EPJDialog::FrontPoints() const
{
    const int step = SelectedCrackStep();
    const int front = frontIndex.value;
    // Null covers a missing step as well as a missing front; Rows and the refill methods treat it
    // as a front without points.
    if (step < 0 || step >= crackData->steps.Count() || front < 0 || front >= crackData->steps[step].fronts.Count())
        return nullptr;
    return &crackData->steps[step].fronts[front].points;
}

void EPJDialog::RefillRingList()
{
    const List<FrontPoint>* points = FrontPoints();
    const bool hasJs = points && points->Count() > 0 && ((*points)[0].presence & FrontPoint::HAS_EPJS);
    int rings = 0;
    if (hasJs) {
        // The first point at the end of load step 1 stands for the whole front when rings are
        // counted. Load steps count from 1 here, while loadStepIndex counts from 0.
        const List<double>* first = JsAt((*points)[0], StepMap(SelectedCrackStep()).StepResultIndex(1));
        rings = first ? first->Count() : 0;
    }
    FillRingList(rings, hasJs);
}

void EPJDialog::RefillPositionList()
{
    const List<Row> rows = Rows();
    // Passes the index of the middle row along with the rows: 9 rows give 4, and an empty front
    // gives 0.
    FillPositionList(rows, rows.Count() / 2);
}

List<RingIntegralDialog::Row> EPJDialog::Rows()
{
    List<Row> rows;
    if (const List<FrontPoint>* points = FrontPoints()) {
        for (const FrontPoint& point : *points) {
            Row row;
            row.x = point.NPos;
            // A point without J values still gets a row, with an empty value list, so row numbers
            // stay equal to point numbers.
            row.values = PointJs(point);
            if (point.presence & FrontPoint::HAS_COORD)
                row.coord = point.Coord;
            rows.Append(row);
        }
    }
    return rows;
}

List<double> EPJDialog::PointJs(const FrontPoint& point)
{
    ZTools::LoadStepMap& map = StepMap(SelectedCrackStep());
    const int loadSteps = map.NumLoadSteps();
    const int index = subStepIndex.value;
    // Falls back to sub step 0 when the index is outside the listed sub steps.
    const int sub = index >= 0 && index < subStepValues.Count() ? subStepValues[index] : 0;
    List<double> values;
    // The entry after the last load step means "sum": with 3 load steps, indices 0 to 2 are load
    // steps 1 to 3 and index 3 is the sum.
    if (loadSteps > 0 && loadStepIndex.value == loadSteps) {
        // Each ring over the load steps; the first's ring count decides.
        const List<double>* first = JsAt(point, map.ResultIndex(1, sub));
        const int rings = first ? first->Count() : 0;
        for (int r = 0; r < rings; ++r)
            values.Append(0.0);
        // Rings {10, 12} at load step 1 and {1, 2} at load step 2 give {11, 14}. A load step
        // without values adds nothing, and std::min keeps a list of another length from running
        // past either end.
        for (int k = 1; k <= loadSteps; ++k)
            if (const List<double>* js = JsAt(point, map.StepResultIndex(k)))
                for (int r = 0; r < std::min(rings, js->Count()); ++r)
                    values[r] += (*js)[r];
        return values;
    }
    // The 0-based choice becomes a 1-based load step; an index of -1 also ends up at load step 1.
    if (const List<double>* js = JsAt(point, map.ResultIndex(std::max(1, loadStepIndex.value + 1), sub)))
        values = *js;
    return values;
}

void EPJDialog::OnLoadStepChanged()
{
    SyncFrontList();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    // The sub steps belong to the load step, so they are refilled before the redraw, which looks
    // them up through subStepValues.
    RefillSubStepList();
    UpdatePlot();
}

void EPJDialog::OnFrontChanged()
{
    SyncFrontList();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    // A position of the last front may lie beyond this one's points.
    const List<FrontPoint>* points = FrontPoints();
    const int n = points ? points->Count() : 0;
    // With an equal number of points the list is left alone and the chosen position survives;
    // going from 21 points to 15 refills it.
    if (positionList->getNumItems() != n)
        RefillPositionList();
    UpdatePlot();
}

std::uint32_t EPJDialog::ExportFlags() const
{
    return CommonExportFlags(*this) | TickedFlags({{writeJ, SifWriteFlag::J}, {showTemperature, SifWriteFlag::TEMP}});
}

long EPJDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    if (!writeCallback)
        return 1;
    String fileName = lastFileName;
    // Dialog and proposal work on copies, so cancelling leaves lastFileName as it was.
    const String proposed = lastFileName.PathFileName();
    if (!AskSaveFile(this, String("epj"), String(UiText("Elastic Plastic J")), fileName, &proposed))
        return 1;
    lastFileName = fileName;
    // The flags travel in the callback's options field and not as an argument, so they must be set
    // before Write is called.
    writeCallback->options = ExportFlags();
    const int index = subStepIndex.value;
    // Unlike in PointJs, an index past the listed sub steps is passed on as index + 1: with 4
    // listed, index 4 is written as 5.
    const int sub = index >= 0 && index < subStepValues.Count() ? subStepValues[index] : index + 1;
    writeCallback->Write(fileName, SelectedCrackStep(), frontIndex.value, ExportLoadStep(), sub, sifParams, femUnits,
                         displayUnits);
    return 1;
}
