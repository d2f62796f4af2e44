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

constexpr int kMaxRingRows = 15;

/// The J values of every ring at the result set; none outside the list.
const List<double>* JsAt(const FrontPoint& point, int set)
{
    if (!(point.presence & FrontPoint::HAS_EPJS) || set < 0 || set >= point.EPJs.Count())
        return nullptr;
    return &point.EPJs[set];
}

} // namespace

FXDEFMAP(EPJDialog) EPJDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, EPJDialog::ID_CREATE_FILE, EPJDialog::onCmdCreateFile),
};
FXIMPLEMENT(EPJDialog, KsDialogBase, EPJDialogMap, ARRAYNUMBER(EPJDialogMap))

EPJDialog::EPJDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                     const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                     const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                     const Z3DView::DisplayManager& display, std::unique_ptr<EPJDialogWriteCallback> writeCallback,
                     int front, FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                     FXint padRight)
    : KsDialogBase(parent, viewState, String(UiText("Elastic Plastic J-Integral")), data, femUnits, displayUnits,
                   display, options, x, y, width, height, padLeft, padRight),
      sifParams(sifParams),
      writeCallback(std::move(writeCallback))
{
    BuildPlotMenus(window, false, 0x71100);
    BuildCommonLayout(LOAD_STEP_SELECTOR | SUB_STEP_SELECTOR | FRONT_SELECTOR | GROWTH_STEP_SELECTOR | J_TAB |
                      TABLE_TAB | EXPORT_TAB);

    // The plot-mode row below the selectors, above the tabs.
    auto* controls = static_cast<FXComposite*>(tabBook->getParent());
    auto* row = new FXHorizontalFrame(controls, LAYOUT_FILL_X);
    row->reparent(controls, tabBook);
    new Z3DRadioButtonObs(&plotMode, ALONG_FRONT, row, UiLabel("Along Front"));
    new Z3DRadioButtonObs(&plotMode, BY_RING, row, UiLabel("By Ring"));
    ringGroup = std::make_unique<Z3DEnableGroupObs>(&plotMode, ALONG_FRONT, -1);
    positionGroup = std::make_unique<Z3DEnableGroupObs>(&plotMode, BY_RING, -1);
    auto* ringCell = new FXHorizontalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    ringGroup->AddWidget(new FXLabel(ringCell, UiLabel("Ring"), nullptr, LAYOUT_CENTER_Y));
    ringList = new Z3DIntListBoxObs(&ringIndex, ringCell, nullptr, 0, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    ringGroup->AddWidget(ringList);
    auto* positionCell = new FXHorizontalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    positionGroup->AddWidget(new FXLabel(positionCell, UiLabel("Front Position"), nullptr, LAYOUT_CENTER_Y));
    positionList =
        new Z3DIntListBoxObs(&positionIndex, positionCell, nullptr, 0, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
    positionGroup->AddWidget(positionList);
    plotMode.AddObserver(this, MODE_ID);
    ringIndex.AddObserver(this, CHOICE_ID);
    positionIndex.AddObserver(this, CHOICE_ID);

    Z3DMXYPlot::Settings settings = FrontPlotSettings();
    settings.valueLabels.Clear();
    ringPlot = AddKindPlot(jFrame, settings, KIND_J, "");
    ringPlot->settings.titles.Clear();
    AddOutputTable(crackData->NumFrontPoints(-1, front), 7, KIND_TABLE);

    auto* exportRow = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    FXComposite* content = BuildExportPanel(this, exportRow);
    new Z3DCheckButtonObs(&showTemperature, content, UiLabel("Temperature"));
    AddFrontExportOptions(this, exportRow, content);
    tabKinds.Append(KIND_EXPORT);

    showAllSubSteps = false;
    delimiter.Set(0);
    writeJ.Set(true);
    showTemperature.Set(false);
    writeFrontCoordinates.Set(true);
    writeFrontAxes.Set(false);
    reverseOrder.Set(false);
}

EPJDialog::~EPJDialog()
{
    // The widgets observe members; the enable groups hold widgets.
    DeleteChildren(this);
    ringGroup.reset();
    positionGroup.reset();
}

void EPJDialog::create()
{
    KsDialogBase::create();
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
    if (step < 0 || step >= crackData->steps.Count() || front < 0 || front >= crackData->steps[step].fronts.Count())
        return nullptr;
    return &crackData->steps[step].fronts[front].points;
}

void EPJDialog::RefillRingList()
{
    const List<FrontPoint>* points = FrontPoints();
    int rings = 0;
    if (points && points->Count() > 0 && ((*points)[0].presence & FrontPoint::HAS_EPJS)) {
        const List<double>* first = JsAt((*points)[0], StepMap(SelectedCrackStep()).StepResultIndex(1));
        rings = first ? first->Count() : 0;
    }
    ringList->clearItems();
    if (rings == 1) {
        ringList->appendItem("2");
    } else {
        for (int r = 0; r < rings; ++r)
            ringList->appendItem(String::Format("%d", r + 2).CStr());
        ringList->appendItem(UiText("all"));
    }
    ringCount = rings;
    ringList->setNumVisible(std::min(rings + 1, kMaxRingRows));
    if (rings == 1 || !points || points->Count() == 0 || !((*points)[0].presence & FrontPoint::HAS_EPJS))
        ringList->disable();
    else
        ringList->enable();
    if (ringIndex.value > ringList->getNumItems() - 1)
        ringIndex.Set(0);
}

void EPJDialog::RefillPositionList()
{
    const List<FrontPoint>* points = FrontPoints();
    const int n = points ? points->Count() : 0;
    positionList->clearItems();
    for (int i = 0; i < n; ++i)
        positionList->appendItem(String::Format("%5.3f", (*points)[i].NPos).CStr());
    positionList->setNumVisible(std::max(1, std::min(n, kMaxRingRows)));
    positionIndex.Set(n / 2);
}

List<double> EPJDialog::PointJs(const FrontPoint& point)
{
    ZTools::LoadStepMap& map = StepMap(SelectedCrackStep());
    const int loadSteps = map.NumLoadSteps();
    const int index = subStepIndex.value;
    const int sub = index >= 0 && index < subStepValues.Count() ? subStepValues[index] : 0;
    List<double> values;
    if (loadSteps > 0 && loadStepIndex.value == loadSteps) {
        // Each ring over the load steps; the first's ring count decides.
        const List<double>* first = JsAt(point, map.ResultIndex(1, sub));
        const int rings = first ? first->Count() : 0;
        for (int r = 0; r < rings; ++r)
            values.Append(0.0);
        for (int k = 1; k <= loadSteps; ++k)
            if (const List<double>* js = JsAt(point, map.StepResultIndex(k)))
                for (int r = 0; r < std::min(rings, js->Count()); ++r)
                    values[r] += (*js)[r];
        return values;
    }
    if (const List<double>* js = JsAt(point, map.ResultIndex(std::max(1, loadStepIndex.value + 1), sub)))
        values = *js;
    return values;
}

void EPJDialog::OnOtherValueChanged(int, int id)
{
    if (id < 10 || id > MODE_ID)
        return;
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    UpdatePlot();
}

void EPJDialog::OnQuantityTab(int kind)
{
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void EPJDialog::OnLoadStepChanged()
{
    SyncFrontList();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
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
    if (positionList->getNumItems() != n)
        RefillPositionList();
    UpdatePlot();
}

void EPJDialog::UpdatePlot()
{
    ungrab();
    String yText(UiText("${\\rm J-integral}"));
    const String label = femUnits.GConvLabelTex(displayUnits);
    if (label.Length() > 0) {
        yText += " \\ \\ ";
        yText += label;
    }
    yText += "$";
    if (quantityKind == KIND_J) {
        if (plotMode.value == BY_RING)
            DrawByRing(yText);
        else
            DrawAlongFront(yText);
    } else if (quantityKind == KIND_TABLE) {
        DrawTable();
    }
}

void EPJDialog::DrawByRing(const String& yText)
{
    const List<FrontPoint>* points = FrontPoints();
    Z3DMXYPlot::Curve curve;
    double npos = 0.0;
    if (points && points->Count() > 0) {
        const int position = std::clamp(positionIndex.value, 0, points->Count() - 1);
        const FrontPoint& point = (*points)[position];
        npos = point.NPos;
        const List<double> js = PointJs(point);
        for (int r = 0; r < js.Count(); ++r)
            curve.points.Append({double(r + 2), femUnits.ConvertG(js[r], displayUnits)});
    }
    Z3DMXYPlot::Settings settings = ringPlot->settings;
    settings.titles.Clear();
    settings.titles.Append(String::Format(UiText("J-Integral by Ring at Npos = %5.3f"), npos));
    settings.xLabel = String(UiText("Integration Ring"));
    settings.yLabel = yText;
    settings.valueLabels.Clear();
    settings.flags &= ~(PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_MAX);
    ringPlot->SetSettings(settings);
    ringPlot->curves.Clear();
    ringPlot->curves.Append(curve);
    ringPlot->UpdateLayout();
    ringPlot->update();
    // The ring numbers are no front positions: no swapping or converting them.
    plotManager.DisableMenu(1);
}

void EPJDialog::DrawAlongFront(const String& yText)
{
    const List<FrontPoint>* points = FrontPoints();
    const bool all = ringIndex.value >= ringCount;
    List<PlotCurvePoints> curves;
    if (points) {
        List<List<double>> js;
        for (const FrontPoint& point : *points)
            js.Append(PointJs(point));
        const int first = all ? 0 : ringIndex.value;
        const int last = all ? ringCount - 1 : ringIndex.value;
        for (int r = first; r <= last; ++r) {
            PlotCurvePoints curve;
            for (int i = 0; i < points->Count(); ++i)
                if (r < js[i].Count())   // a point without this ring is left out
                    curve.Append({(*points)[i].NPos, femUnits.ConvertG(js[i][r], displayUnits)});
            curves.Append(curve);
        }
    }
    Z3DMXYPlot::Settings settings = ringPlot->settings;
    settings.titles.Clear();
    settings.titles.Append(all ? String(UiText("J-Integral Variation for All Rings"))
                               : String::Format(UiText("J-Integral Variation for Ring %d"), ringIndex.value + 2));
    settings.xLabel = frontAxisLabel;
    settings.yLabel = yText;
    settings.valueLabels.Clear();
    settings.valueLabels.Append({0.0, String("A")});
    settings.valueLabels.Append({1.0, String("B")});
    settings.valueLabelColor = FXRGB(200, 0, 0);
    settings.flags |= PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_MAX;
    settings.xMin = 0.0;
    settings.xMax = 1.0;
    ringPlot->SetSettings(settings);
    plotManager.SetPlotData(curves, String(), String(), List<String>());
    plotManager.EnableMenu(1);
}

void EPJDialog::DrawTable()
{
    const List<FrontPoint>* points = FrontPoints();
    List<List<double>> js;
    if (points)
        for (const FrontPoint& point : *points)
            js.Append(PointJs(point));
    const int rings = js.Count() > 0 ? js[0].Count() : 0;
    List<String> headers{String(UiText("N Coord"))};
    for (int r = 0; r < rings; ++r)
        headers.Append(String::Format(UiText("Ring_%d"), r + 2));
    for (const char* axis : {"X", "Y", "Z"})
        headers.Append(String(axis));
    List<List<double>> columns;
    for (int c = 0; c < rings + 4; ++c)
        columns.Append(List<double>());
    for (int i = 0; points && i < points->Count(); ++i) {
        const FrontPoint& point = (*points)[i];
        columns[0].Append(point.NPos);
        for (int r = 0; r < rings; ++r)
            columns[1 + r].Append(r < js[i].Count() ? femUnits.ConvertG(js[i][r], displayUnits) : 0.0);
        const Trivex at = (point.presence & FrontPoint::HAS_COORD) ? point.Coord : Trivex();
        const Trivex coord = femUnits.ConvertLength(at, displayUnits);
        for (int k = 0; k < 3; ++k)
            columns[1 + rings + k].Append(coord[k]);
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, headers);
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
    const String proposed = lastFileName.PathFileName();
    if (!AskSaveFile(this, String("epj"), String(UiText("Elastic Plastic J")), fileName, &proposed))
        return 1;
    lastFileName = fileName;
    writeCallback->options = ExportFlags();
    const int index = subStepIndex.value;
    const int sub = index >= 0 && index < subStepValues.Count() ? subStepValues[index] : index + 1;
    writeCallback->Write(fileName, SelectedCrackStep(), frontIndex.value, ExportLoadStep(), sub, sifParams, femUnits,
                         displayUnits);
    return 1;
}
