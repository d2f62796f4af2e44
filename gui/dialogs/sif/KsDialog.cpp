/*
 * Shows the fracture results of one front of the selected crack step as plots and as a table, and
 * exports them through a write callback. The free functions at the top map a quantity kind to its
 * data flag, value, title and axis text, and the other SIF viewers use them too. UpdatePlot()
 * checks the selection and then calls RedrawPlot() or RedrawTable(). Both take groups of result
 * sets from SelectResults(): the sets within a group are summed, and each group becomes one curve
 * or one block of columns.
 */
#include "gui/dialogs/sif/KsDialog.h"

#include "base/Logger.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"

#include <algorithm>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// Relies on KI, KII and KIII being consecutive, as does the component arithmetic in SifKindValue()
// and SifKindAxisText().
bool IsKKind(int kind)
{
    return kind >= KsDialog::KIND_KI && kind <= KsDialog::KIND_KIII;
}

bool IsGKind(int kind)
{
    return kind >= KsDialog::KIND_GI && kind <= KsDialog::KIND_GIII;
}

} // namespace

// Every kind other than G, J and T answers HAS_KS, so the result only means something for kinds
// that have a plot.
std::uint32_t SifKindData(int kind)
{
    if (IsGKind(kind))
        return FrontPoint::HAS_GS;
    if (kind == KsDialog::KIND_J)
        return FrontPoint::HAS_JS;
    if (kind == KsDialog::KIND_T)
        return FrontPoint::HAS_TS;
    return FrontPoint::HAS_KS;
}

// Kinds that are not K, G or J are treated as T-stress, so callers must pass a plotted kind.
// Subtracting the first kind of a family gives the component: KIND_KIII less KIND_KI is 2, the
// third entry of the triple.
double SifKindValue(const FrontPoint& point, int kind, const List<int>& sets, const ZTools::Units& femUnits,
                    const ZTools::Units& displayUnits)
{
    if (IsKKind(kind))
        return femUnits.ConvertK(SummedTriple(point.Ks, sets)[kind - KsDialog::KIND_KI], displayUnits);
    if (IsGKind(kind))
        return femUnits.ConvertG(SummedTriple(point.Gs, sets)[kind - KsDialog::KIND_GI], displayUnits);
    // J is an energy release rate as well, so it shares the unit conversion of G.
    if (kind == KsDialog::KIND_J)
        return femUnits.ConvertG(SummedValue(point.Js, sets), displayUnits);
    return femUnits.ConvertStress(SummedValue(point.Ts, sets), displayUnits);
}

void AddSifKindPlots(KsDialogBase& viewer, std::initializer_list<SifKindPlot> plots)
{
    const Z3DMXYPlot::Settings settings = viewer.FrontPlotSettings();
    for (const SifKindPlot& entry : plots) {
        // A tab left out of the layout has no frame; its plot pointer then keeps the value it had,
        // so callers can list all their kinds.
        if (!entry.frame)
            continue;
        // This preset serves KIND_T, which has no case of its own and ends in the default branch.
        const char* title = "T-Stress";
        switch (entry.kind) {
        case KsDialog::KIND_KI:
            title = "Mode I Stress Intensity Factor";
            break;
        case KsDialog::KIND_KII:
            title = "Mode II Stress Intensity Factor";
            break;
        case KsDialog::KIND_KIII:
            title = "Mode III Stress Intensity Factor";
            break;
        case KsDialog::KIND_GI:
            title = "Mode I Energy Release Rate";
            break;
        case KsDialog::KIND_GII:
            title = "Mode II Energy Release Rate";
            break;
        case KsDialog::KIND_GIII:
            title = "Mode III Energy Release Rate";
            break;
        case KsDialog::KIND_J:
            title = "Total J-Integral";
            break;
        default:
            break;
        }
        *entry.plot = viewer.AddKindPlot(entry.frame, settings, entry.kind, title);
    }
}

String SifKindAxisText(int kind, const ZTools::Units& femUnits, const ZTools::Units& displayUnits)
{
    switch (kind) {
    case KsDialog::KIND_KI:
    case KsDialog::KIND_KII:
    case KsDialog::KIND_KIII: {
        const char* const names[3] = {"$\\KI", "$\\KII", "$\\KIII"};
        return AxisText(names[kind - KsDialog::KIND_KI], femUnits.KConvLabelTex(displayUnits));
    }
    case KsDialog::KIND_GI:
    case KsDialog::KIND_GII:
    case KsDialog::KIND_GIII: {
        const char* const names[3] = {"$\\GI", "$\\GII", "$\\GIII"};
        return AxisText(names[kind - KsDialog::KIND_GI], femUnits.GConvLabelTex(displayUnits));
    }
    case KsDialog::KIND_J:
        return AxisText(UiText("$J {\\rm \\hyphen integral}"), femUnits.GConvLabelTex(displayUnits));
    // T-stress, matching the fallback in SifKindValue(); the two must agree or a curve would carry
    // the wrong units.
    default:
        return AxisText(UiText("$T {\\rm \\hyphen stress}"), femUnits.StressConvLabelTex(displayUnits));
    }
}

FXDEFMAP(KsDialog) KsDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsDialog::ID_CREATE_FILE, KsDialog::onCmdCreateFile),
};
FXIMPLEMENT(KsDialog, KsDialogBase, KsDialogMap, ARRAYNUMBER(KsDialogMap))

KsDialog::KsDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                   const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                   const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                   const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                   int front, bool modal, bool energyTabs, FXuint options, FXint x, FXint y, FXint width,
                   FXint height, FXint padLeft, FXint padRight)
    : KsDialogBase(parent, viewState, String(), data, femUnits, displayUnits, display, options, x, y, width, height,
                   padLeft, padRight),
      sifParams(sifParams),
      writeCallback(std::move(writeCallback)),
      energyTabs(energyTabs)
{
    BuildPlotMenus(window, modal, 0x71900);
    // The two layout masks differ only in the bits 0xE000; the rest of the layout is the same with
    // and without the energy tabs.
    BuildCommonLayout(energyTabs ? 0xF6FF : 0x16FF);

    // These flags come from the first point of the last crack step. They decide which export
    // buttons exist, the first tab and the optional table columns.
    hasKs = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_KS);
    hasTs = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_TS);
    hasJs = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_JS);
    hasTemp = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_TEMP);
    quantityKind = KIND_KI;

    AddSifKindPlots(*this, {{kiFrame, &kiPlot, KIND_KI},
                            {kiiFrame, &kiiPlot, KIND_KII},
                            {kiiiFrame, &kiiiPlot, KIND_KIII},
                            {giFrame, &giPlot, KIND_GI},
                            {giiFrame, &giiPlot, KIND_GII},
                            {giiiFrame, &giiiPlot, KIND_GIII},
                            {jFrame, &jPlot, KIND_J},
                            {tFrame, &tPlot, KIND_T}});
    // The table and export frames exist only if the layout made them, so both parts are optional.
    if (tableFrame)
        AddOutputTable(crackData->NumFrontPoints(-1, front), 7, KIND_TABLE);
    if (exportFrame) {
        auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
        FXComposite* content = BuildExportPanel(this, row);
        // Unlike the viewer for all crack steps, this one leaves out the buttons of missing
        // quantities instead of disabling them.
        if (hasKs) {
            new Z3DCheckButtonObs(&writeKI, content, "KI");
            new Z3DCheckButtonObs(&writeKII, content, "KII");
            new Z3DCheckButtonObs(&writeKIII, content, "KIII");
        }
        if (energyTabs) {
            new Z3DCheckButtonObs(&writeGI, content, "GI");
            new Z3DCheckButtonObs(&writeGII, content, "GII");
            new Z3DCheckButtonObs(&writeGIII, content, "GIII");
        }
        if (hasJs)
            new Z3DCheckButtonObs(&writeJ, content, UiLabel("J-Integral"));
        if (hasTs)
            new Z3DCheckButtonObs(&writeT, content, UiLabel("T_Stress"));
        if (hasTemp)
            new Z3DCheckButtonObs(&writeTemp, content, UiLabel("Temperature"));
        AddFrontExportOptions(this, row, content);
        tabKinds.Append(KIND_EXPORT);
    }

    delimiter.Set(0);
    // The defaults follow the data: the three K factors if there are any, otherwise J. The
    // remaining quantities have to be ticked by the user.
    writeKI.Set(hasKs);
    writeKII.Set(hasKs);
    writeKIII.Set(hasKs);
    writeJ.Set(!hasKs);
    writeGI.Set(false);
    writeGII.Set(false);
    writeGIII.Set(false);
    writeT.Set(false);
    writeTemp.Set(false);
    writeFrontCoordinates.Set(true);
    writeFrontAxes.Set(false);
    reverseOrder.Set(false);
}

// Deletes the buttons while the observed members are still alive; the base class would do it only
// after they are gone.
KsDialog::~KsDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void KsDialog::create()
{
    KsDialogBase::create();
    // Without Ks the KI tab would have nothing to draw, so the viewer opens on J.
    quantityKind = hasKs ? KIND_KI : KIND_J;
    ShowTabOfKind(quantityKind);
    StartShowing(quantityKind);
}

void KsDialog::OnQuantityTab(int kind)
{
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void KsDialog::UpdatePlot()
{
    ungrab();
    const int step = SelectedCrackStep();
    // Covers data without crack steps and a crack step without fronts, before either list is
    // indexed.
    if (step >= crackData->steps.Count() || crackData->steps[step].fronts.Count() == 0)
        return;
    const int front = frontIndex.value;
    if (front < 0 || front >= crackData->steps[step].fronts.Count())
        return;
    if (quantityKind == KIND_TABLE)
        RedrawTable(step, front);
    else if (quantityKind <= KIND_T || IsGKind(quantityKind))
        RedrawPlot(quantityKind, step, front);
}

void KsDialog::RedrawPlot(int kind, int step, int front)
{
    const int plotIndex = plotIndexByKind[kind];
    if (plotIndex < 0)
        return;
    const List<FrontPoint>& points = crackData->steps[step].fronts[front].points;
    if (points.Count() == 0)
        return;
    // The first point stands for the whole front. Returning here leaves the plot as it was instead
    // of clearing it.
    if ((points[0].presence & SifKindData(kind)) == 0)
        return;
    // Only K and G are stopped and logged here; J and T go on even when the map has no load steps.
    if ((IsKKind(kind) || IsGKind(kind)) && StepMap(step).NumLoadSteps() == 0) {
        ZTools::Logger::Instance().Warning(
            "%s", UiText(IsKKind(kind) ? "KsTabs::UpdatePlot() - error: no Ks" : "GsTabs::UpdatePlot() - error: no Gs"));
        return;
    }

    // Where the front passes from one section to the next.
    List<double> breaks;
    // A section is identified by a pair of ids, and a change in either one is a break. It is
    // placed midway between the two points: positions 0.4 and 0.5 give 0.45. G plots skip this and
    // get an empty list, which SetFrontMarkers() still receives below.
    if (kind <= KIND_T && (points[0].presence & FrontPoint::HAS_SECT_ID)) {
        std::int16_t section[2] = {points[0].SectId[0], points[0].SectId[1]};
        for (int i = 1; i < points.Count(); ++i) {
            if (points[i].SectId[0] != section[0] || points[i].SectId[1] != section[1]) {
                breaks.Append(0.5 * (points[i - 1].NPos + points[i].NPos));
                section[0] = points[i].SectId[0];
                section[1] = points[i].SectId[1];
            }
        }
    }

    const Selection chosen = SelectResults(step);
    List<PlotCurvePoints> curves;
    // One curve per group, so showing all sub steps gives several curves, while a sum is a single
    // curve over several sets.
    for (const List<int>& sets : chosen.groups) {
        PlotCurvePoints curve(points.Count());
        for (const FrontPoint& point : points) {
            curve.Append({point.NPos, SifKindValue(point, kind, sets, femUnits, displayUnits)});
        }
        curves.Append(curve);
    }

    SetFrontMarkers(plotIndex, breaks);
    plotManager.SetPlotData(curves, frontAxisLabel, SifKindAxisText(kind, femUnits, displayUnits), List<String>());
    plotManager.infoLines = SifOptionTexts(step);
}

void KsDialog::RedrawTable(int step, int front)
{
    if (!outputTable)
        return;
    const List<FrontPoint>& points = crackData->steps[step].fronts[front].points;
    // The table is built around the K columns, so without Ks it is not filled even if J or T
    // exist.
    if (points.Count() == 0 || (points[0].presence & FrontPoint::HAS_KS) == 0)
        return;
    const Selection chosen = SelectResults(step);
    List<String> headers{String(UiText("N Coord"))};
    for (int g = 0; g < chosen.groups.Count(); ++g) {
        const char* const names[5] = {"KI", "KII", "KIII", "T-str", "J"};
        // The headers must follow the order in which the columns are added below: three K, then T,
        // then J, each of the last two only if present. Two groups with both T and J give 1 + 2 *
        // 5 + 3 = 14 headers.
        for (int k = 0; k < 5; ++k) {
            if ((k == 3 && !hasTs) || (k == 4 && !hasJs))
                continue;
            // With all sub steps shown, the number keeps the blocks apart, as in KI_3 for sub step
            // 3; subSteps runs parallel to groups.
            headers.Append(chosen.allSubSteps ? String::Format("%s_%d", names[k], chosen.subSteps[g])
                                              : String(names[k]));
        }
    }
    for (const char* axis : {"X", "Y", "Z"})
        headers.Append(String(axis));

    List<List<double>> columns;
    // Adds an empty column and returns a reference to it. Appending another column may move the
    // lists, so each column is filled completely before the next one is requested.
    auto column = [&columns]() -> List<double>& {
        columns.Append(List<double>());
        return columns[-1];
    };
    List<double>& positions = column();
    for (const FrontPoint& point : points)
        positions.Append(point.NPos);
    // Walks the groups in the same order as the header loop, so that each block stands under its
    // own names.
    for (const List<int>& sets : chosen.groups) {
        for (int k = 0; k < 3; ++k) {
            List<double>& values = column();
            for (const FrontPoint& point : points)
                values.Append(femUnits.ConvertK(SummedTriple(point.Ks, sets)[k], displayUnits));
        }
        if (hasTs) {
            List<double>& values = column();
            for (const FrontPoint& point : points)
                values.Append(femUnits.ConvertStress(SummedValue(point.Ts, sets), displayUnits));
        }
        if (hasJs) {
            List<double>& values = column();
            for (const FrontPoint& point : points)
                values.Append(femUnits.ConvertG(SummedValue(point.Js, sets), displayUnits));
        }
    }
    // The coordinates do not depend on the result sets, so they come once after all groups. A
    // point without coordinates still adds an entry, which keeps the columns equally long.
    for (int axis = 0; axis < 3; ++axis) {
        List<double>& values = column();
        for (const FrontPoint& point : points) {
            const Trivex at = (point.presence & FrontPoint::HAS_COORD) ? point.Coord : Trivex();
            values.Append(femUnits.ConvertLength(at, displayUnits)[axis]);
        }
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, headers);
}

std::uint32_t KsDialog::ExportFlags() const
{
    // The G choices start as false and have buttons only with the energy tabs, so otherwise the
    // user cannot add them to the export.
    return CommonExportFlags(*this) | TickedFlags({{writeKI, SifWriteFlag::KI},
                                                   {writeKII, SifWriteFlag::KII},
                                                   {writeKIII, SifWriteFlag::KIII},
                                                   {writeJ, SifWriteFlag::J},
                                                   {writeT, SifWriteFlag::T},
                                                   {writeTemp, SifWriteFlag::TEMP},
                                                   {writeGI, SifWriteFlag::GI},
                                                   {writeGII, SifWriteFlag::GII},
                                                   {writeGIII, SifWriteFlag::GIII}});
}

long KsDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // Tested before the file name is asked for, so the user is not prompted when there is nothing
    // to write with.
    if (!writeCallback)
        return 1;
    if (!AskExportFileName())
        return 1;
    // The callback holds the options as state, so they are refreshed from the buttons before each
    // Write().
    writeCallback->options = ExportFlags();
    writeCallback->Write(lastFileName, SelectedCrackStep(), frontIndex.value, ExportLoadStep(),
                         ExportSubStep(kAllSubSteps), sifParams, femUnits, displayUnits);
    return 1;
}
