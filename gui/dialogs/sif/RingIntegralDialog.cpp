/*
 * Shows values held per integration ring as a curve along the front, as a curve over the rings at
 * one front position, or as a table. A derived class supplies the data through Rows() and fills
 * the two choice lists, whose indices the drawing methods use directly as ring and row numbers.
 * Changes of plot mode, ring or position arrive in OnOtherValueChanged and those of the tab in
 * OnQuantityTab; both end in UpdatePlot, which reads the rows afresh and picks the drawing method.
 * Row values stay in FE units and are converted only while drawing.
 */
#include "gui/dialogs/sif/RingIntegralDialog.h"

#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

constexpr int kMaxRingRows = 15;

} // namespace

FXIMPLEMENT_ABSTRACT(RingIntegralDialog, KsDialogBase, nullptr, 0)

RingIntegralDialog::RingIntegralDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                                       const String& title, const ZTools::CrackGrowthData& data,
                                       const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                       const Z3DView::DisplayManager& display, const Texts& texts, int layout,
                                       int tableRows, FXuint options, FXint x, FXint y, FXint width, FXint height,
                                       FXint padLeft, FXint padRight)
    : KsDialogBase(parent, viewState, title, data, femUnits, displayUnits, display, options, x, y, width, height,
                   padLeft, padRight),
      texts(texts)
{
    BuildPlotMenus(window, false, 0x71100);
    BuildCommonLayout(layout | J_TAB | TABLE_TAB | EXPORT_TAB);

    // The plot-mode row below the selectors, above the tabs.
    auto* controls = static_cast<FXComposite*>(tabBook->getParent());
    auto* row = new FXHorizontalFrame(controls, LAYOUT_FILL_X);
    // A new child goes to the end, behind the tabs, so it is moved to just before tabBook. That
    // needs BuildCommonLayout to have run.
    row->reparent(controls, tabBook);
    new Z3DRadioButtonObs(&plotMode, ALONG_FRONT, row, UiLabel("Along Front"));
    new Z3DRadioButtonObs(&plotMode, BY_RING, row, UiLabel("By Ring"));
    ringGroup = std::make_unique<Z3DEnableGroupObs>(&plotMode, ALONG_FRONT, -1);
    positionGroup = std::make_unique<Z3DEnableGroupObs>(&plotMode, BY_RING, -1);
    // The list entry is the address of the member pointer, so that the loop can store each new
    // list box in ringList or positionList.
    const struct {
        Z3DEnableGroupObs* group;
        const char* label;
        ZTools::ObsValue<int>* value;
        Z3DIntListBoxObs** list;
    } choices[] = {{ringGroup.get(), "Ring", &ringIndex, &ringList},
                   {positionGroup.get(), "Front Position", &positionIndex, &positionList}};
    for (const auto& choice : choices) {
        auto* cell = new FXHorizontalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
        choice.group->AddWidget(new FXLabel(cell, UiLabel(choice.label), nullptr, LAYOUT_CENTER_Y));
        *choice.list =
            new Z3DIntListBoxObs(choice.value, cell, nullptr, 0, FRAME_SUNKEN | FRAME_THICK | LAYOUT_CENTER_Y);
        choice.group->AddWidget(*choice.list);
    }
    // These ids come back as the second argument of OnOtherValueChanged. They are unrelated to the
    // PlotMode values, although 11 occurs in both.
    plotMode.AddObserver(this, MODE_ID);
    ringIndex.AddObserver(this, CHOICE_ID);
    positionIndex.AddObserver(this, CHOICE_ID);

    Z3DMXYPlot::Settings settings = FrontPlotSettings();
    settings.valueLabels.Clear();
    ringPlot = AddKindPlot(jFrame, settings, KIND_J, "");
    ringPlot->settings.titles.Clear();
    AddOutputTable(tableRows, 7, KIND_TABLE);

    auto* exportRow = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    FXComposite* content = BuildExportPanel(this, exportRow);
    new Z3DCheckButtonObs(&showTemperature, content, UiLabel("Temperature"));
    AddFrontExportOptions(this, exportRow, content);
    // Relies on the button being the last child of exportFrame at this moment; anything added to
    // the frame before this line would be picked instead. The result is null if that child is no
    // button.
    createFileButton = dynamic_cast<FXButton*>(exportFrame->getLast());
    tabKinds.Append(KIND_EXPORT);

    showAllSubSteps = false;
    delimiter.Set(0);
    writeJ.Set(true);
    showTemperature.Set(false);
    writeFrontCoordinates.Set(true);
    writeFrontAxes.Set(false);
    reverseOrder.Set(false);
}

RingIntegralDialog::~RingIntegralDialog()
{
    // The widgets observe members; the enable groups hold widgets.
    DeleteChildren(this);
    ringGroup.reset();
    positionGroup.reset();
}

// Entry r stands for ring r + firstRing, and with several rings the entry after the last one is
// "all". Five rings numbered from 1 give "1" to "5" at 0 to 4 and "all" at 5, which is the value
// of ringCount.
void RingIntegralDialog::FillRingList(int rings, bool enabled)
{
    ringList->clearItems();
    if (rings == 1) {
        ringList->appendItem(String::Format("%d", texts.firstRing).CStr());
    } else {
        for (int r = 0; r < rings; ++r)
            ringList->appendItem(String::Format("%d", r + texts.firstRing).CStr());
        ringList->appendItem(UiText("all"));
    }
    // ringCount and ringChoice must be up to date before ringIndex is set below, because that
    // change can lead to a redraw that reads them.
    ringCount = rings;
    ringList->setNumVisible(std::min(rings + 1, kMaxRingRows));
    ringChoice = enabled && rings != 1;
    if (ringChoice && plotMode.value == ALONG_FRONT)
        ringList->enable();
    else
        ringList->disable();
    // A choice made in a longer list may lie past the end: "all" of five rings is 5, but three
    // rings leave entries 0 to 3 only, so it falls back to the first.
    if (ringIndex.value > ringList->getNumItems() - 1)
        ringIndex.Set(0);
}

// Entry i belongs to row i, so the list has to be refilled whenever the rows change. Setting the
// index comes last, when its entry exists.
void RingIntegralDialog::FillPositionList(const List<Row>& rows, int initial)
{
    positionList->clearItems();
    for (const Row& row : rows)
        positionList->appendItem(String::Format("%5.3f", row.x).CStr());
    positionList->setNumVisible(std::max(1, std::min(rows.Count(), kMaxRingRows)));
    positionIndex.Set(initial);
}

void RingIntegralDialog::OnOtherValueChanged(int, int id)
{
    if (id < 10 || id > MODE_ID)
        return;
    // The plot mode's group knows nothing of the number of rings and may have enabled the list, so
    // it is switched off again here.
    if (!ringChoice)
        ringList->disable();
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    UpdatePlot();
}

void RingIntegralDialog::OnQuantityTab(int kind)
{
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void RingIntegralDialog::UpdatePlot()
{
    ungrab();
    String yText(texts.yQuantity);
    const String label = femUnits.GConvLabelTex(displayUnits);
    if (label.Length() > 0) {
        yText += " \\ \\ ";
        yText += label;
    }
    // Ends the TeX math part that texts.yQuantity has to open, as no opening sign is written here.
    // The units label, if there is one, goes inside it after two spaces.
    yText += "$";
    if (quantityKind == KIND_J) {
        if (plotMode.value == BY_RING)
            DrawByRing(Rows(), yText);
        else
            DrawAlongFront(Rows(), yText);
    } else if (quantityKind == KIND_TABLE) {
        DrawTable(Rows());
    }
}

void RingIntegralDialog::DrawByRing(const List<Row>& rows, const String& yText)
{
    Z3DMXYPlot::Curve curve;
    double position = 0.0;
    if (rows.Count() > 0) {
        // The index may come from a front with more points, hence the clamp, which in turn needs
        // at least one row. Without rows the curve is empty and the title shows position 0.
        const Row& row = rows[std::clamp(positionIndex.value, 0, rows.Count() - 1)];
        position = row.x;
        for (int r = 0; r < row.values.Count(); ++r)
            curve.points.Append({double(r + texts.firstRing), femUnits.ConvertG(row.values[r], displayUnits)});
    }
    Z3DMXYPlot::Settings settings = ringPlot->settings;
    settings.titles.Clear();
    settings.titles.Append(String::Format(texts.byRing.CStr(), position));
    settings.xLabel = String(UiText("Integration Ring"));
    settings.yLabel = yText;
    settings.valueLabels.Clear();
    // DrawAlongFront fixes the x axis to 0 to 1, where the ring numbers would not fit, so the
    // limits are released in this mode.
    settings.flags &= ~(PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_MAX);
    ringPlot->SetSettings(settings);
    ringPlot->curves.Clear();
    ringPlot->curves.Append(curve);
    ringPlot->UpdateLayout();
    ringPlot->update();
    // The ring numbers are no front positions: no swapping or converting them.
    plotManager.DisableMenu(1);
}

void RingIntegralDialog::DrawAlongFront(const List<Row>& rows, const String& yText)
{
    // With ringCount 5, index 5 draws rings 0 to 4 as five curves, while index 2 draws one curve,
    // titled ring 3 if firstRing is 1. With no rings, last is -1 and nothing is drawn.
    const bool all = ringIndex.value >= ringCount;
    const int first = all ? 0 : ringIndex.value;
    const int last = all ? ringCount - 1 : ringIndex.value;
    List<PlotCurvePoints> curves;
    for (int r = first; r <= last; ++r) {
        PlotCurvePoints curve;
        for (const Row& row : rows)
            if (r < row.values.Count())   // a point without this ring is left out
                curve.Append({row.x, femUnits.ConvertG(row.values[r], displayUnits)});
        curves.Append(curve);
    }
    Z3DMXYPlot::Settings settings = ringPlot->settings;
    settings.titles.Clear();
    settings.titles.Append(all ? texts.allRings : String::Format(texts.oneRing.CStr(), ringIndex.value + texts.firstRing));
    settings.xLabel = frontAxisLabel;
    settings.yLabel = yText;
    settings.valueLabels.Clear();
    settings.valueLabels.Append({0.0, String("A")});
    settings.valueLabels.Append({1.0, String("B")});
    settings.valueLabelColor = FXRGB(200, 0, 0);
    // Sets again what DrawByRing clears, since both modes share ringPlot and its settings.
    settings.flags |= PlotAxisSettings::FIXED_X_MIN | PlotAxisSettings::FIXED_X_MAX;
    settings.xMin = 0.0;
    settings.xMax = 1.0;
    ringPlot->SetSettings(settings);
    plotManager.SetPlotData(curves, String(), String(), List<String>());
    // Undoes the DisableMenu of DrawByRing; here x is a front position again.
    plotManager.EnableMenu(1);
}

void RingIntegralDialog::DrawTable(const List<Row>& rows)
{
    // The first row decides the number of ring columns for the whole table.
    const int rings = rows.Count() > 0 ? rows[0].values.Count() : 0;
    List<String> headers{String(UiText("N Coord"))};
    for (int r = 0; r < rings; ++r)
        headers.Append(String::Format(texts.ringHeader.CStr(), r + texts.firstRing));
    for (const char* axis : {"X", "Y", "Z"})
        headers.Append(String(axis));
    List<List<double>> columns;
    // One column for the position, one per ring and three for the coordinates, in the order of the
    // headers. With five rings that makes nine, and X, Y and Z are columns 6 to 8.
    for (int c = 0; c < rings + 4; ++c)
        columns.Append(List<double>());
    for (const Row& row : rows) {
        columns[0].Append(row.x);
        // A row with fewer rings is filled up with 0.0, because a skipped value would move the
        // later ones up beside the wrong positions.
        for (int r = 0; r < rings; ++r)
            columns[1 + r].Append(r < row.values.Count() ? femUnits.ConvertG(row.values[r], displayUnits) : 0.0);
        const Trivex coord = femUnits.ConvertLength(row.coord, displayUnits);
        for (int k = 0; k < 3; ++k)
            columns[1 + rings + k].Append(coord[k]);
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, headers);
}
