/*
 * Compares one front across all crack steps by drawing one curve per step for the chosen quantity.
 * The constructor finds out which quantities exist, and create() shows the KI plot and draws the
 * fronts into the viewer. Selection changes end in UpdatePlot(), which asks ResultSets() for each
 * crack step in turn, because each step has its own load step map. The sub step list is shared by
 * all steps and must be refilled before plotting when the load step changes.
 */
#include "gui/dialogs/sif/KsAllDialog.h"

#include "gui/dialogs/sif/KsDialog.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

#include <algorithm>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;

FXDEFMAP(KsAllDialog) KsAllDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsAllDialog::ID_CREATE_FILE, KsAllDialog::onCmdCreateFile),
};
FXIMPLEMENT(KsAllDialog, KsDialogBase, KsAllDialogMap, ARRAYNUMBER(KsAllDialogMap))

KsAllDialog::KsAllDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                         const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                         const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                         const Z3DView::DisplayManager& display, std::unique_ptr<KsDialogWriteCallback> writeCallback,
                         FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft, FXint padRight)
    : KsDialogBase(parent, viewState, String(), data, femUnits, displayUnits, display, options, x, y, width, height,
                   padLeft, padRight),
      sifParams(sifParams),
      writeCallback(std::move(writeCallback))
{
    BuildPlotMenus(window, false, 0x71100);
    BuildCommonLayout(LOAD_STEP_SELECTOR | SUB_STEP_SELECTOR | FRONT_SELECTOR | KI_TAB | KII_TAB | KIII_TAB |
                      J_TAB_WITH_DATA | T_TAB | EXPORT_TAB | NO_FRONTS_TOGGLE);

    // A last step grown but not yet analysed has no Ks: the step before tells.
    const int steps = crackData->steps.Count();
    // With three crack steps this is 2 if the last one has Ks and otherwise 1; a single step
    // without Ks leaves it at -1.
    int flagStep = -1;
    if (crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_KS))
        flagStep = steps - 1;
    else if (steps >= 2)
        flagStep = steps - 2;
    // The check for -1 is needed because PointHasFlag() takes -1 as the last step, which here
    // would ask the very step found to have no Ks.
    hasJs = flagStep >= 0 && crackData->PointHasFlag(flagStep, 0, 0, FrontPoint::HAS_JS);
    hasTs = flagStep >= 0 && crackData->PointHasFlag(flagStep, 0, 0, FrontPoint::HAS_TS);
    // Temperatures are asked of the last step itself, not of flagStep.
    hasTemp = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_TEMP);
    quantityKind = KIND_KI;

    AddSifKindPlots(*this, {{kiFrame, &kiPlot, KIND_KI},
                            {kiiFrame, &kiiPlot, KIND_KII},
                            {kiiiFrame, &kiiiPlot, KIND_KIII},
                            {jFrame, &jPlot, KIND_J},
                            {tFrame, &tPlot, KIND_T}});

    auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    FXComposite* content = BuildExportPanel(this, row);
    new Z3DCheckButtonObs(&writeKI, content, "KI");
    new Z3DCheckButtonObs(&writeKII, content, "KII");
    new Z3DCheckButtonObs(&writeKIII, content, "KIII");
    const struct {
        ZTools::ObsValue<bool>* value;
        const char* label;
        bool present;
    } optional[] = {
        {&writeJ, "J-Integral", hasJs},
        {&writeT, "T_Stress", hasTs},
        {&writeTemp, "Temperature", hasTemp},
    };
    // Quantities that are missing keep a disabled button; their values are set to false below, so
    // they start unticked and the user cannot tick them.
    for (const auto& entry : optional) {
        auto* check = new Z3DCheckButtonObs(entry.value, content, UiLabel(entry.label));
        if (!entry.present)
            check->disable();
    }
    AddFrontExportOptions(this, row, content);
    tabKinds.Append(KIND_EXPORT);

    showAllSubSteps = false;
    delimiter.Set(0);
    writeKI.Set(true);
    writeKII.Set(true);
    writeKIII.Set(true);
    writeJ.Set(false);
    writeT.Set(false);
    writeTemp.Set(false);
    writeFrontCoordinates.Set(true);
    writeFrontAxes.Set(false);
    reverseOrder.Set(false);
}

// The children have to go while the members still exist, so this cannot be left to the base class
// destructor.
KsAllDialog::~KsAllDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void KsAllDialog::create()
{
    KsDialogBase::create();
    // Set again after the base class create(), so that the first drawing starts from KI with one
    // curve per crack step.
    quantityKind = KIND_KI;
    showAllSubSteps = false;
    StartShowing(KIND_KI);
    DrawAllFronts();
}

void KsAllDialog::DrawAllFronts()
{
    const String group("all fronts");
    // Deleting the group first means that drawing again replaces the old lines instead of adding a
    // second set.
    display->DeleteGroup(group);
    display->PushGroup(group);
    for (const ZTools::CrackStep& step : crackData->steps) {
        for (const ZTools::CrackFront& front : step.fronts) {
            const List<FrontPoint>& points = front.points;
            // The lines below read the first and the last point, so an empty front has to be
            // skipped.
            if (points.Count() == 0)
                continue;
            // The line runs from the front's start through all its points to its stop: three
            // points give four segments. Index -1 is the last point.
            display->AddVector(front.start, points[0].Coord);
            for (int j = 0; j + 1 < points.Count(); ++j)
                display->AddVector(points[j].Coord, points[j + 1].Coord);
            display->AddVector(points[-1].Coord, front.stop);
        }
    }
    display->PopGroup();
    display->Draw();
}

void KsAllDialog::OnQuantityTab(int kind)
{
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void KsAllDialog::OnLoadStepChanged()
{
    // ResultSets() reads the sub step values, so the list has to match the new load step before
    // the plot is redrawn.
    RefillSubStepList();
    UpdatePlot();
}

void KsAllDialog::OnFrontChanged()
{
    ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
    UpdatePlot();
}

List<int> KsAllDialog::ResultSets(int kind, int crackStep)
{
    ZTools::LoadStepMap& map = StepMap(crackStep);
    const int loadSteps = map.NumLoadSteps();
    if (loadSteps == 0)
        return List<int>();
    // Each crack step compares the choice with its own number of load steps.
    const int ls = loadStepIndex.value;
    // With a choice of 2, a crack step with two load steps yields their sum, while one with three
    // yields its third load step.
    if (ls == loadSteps)
        return FinalResultSets(map);
    // J and T are looked up by load step alone; the sub step choice below applies to the K kinds
    // only.
    if (kind == KIND_J || kind == KIND_T)
        return List<int>{map.StepResultIndex(std::max(1, ls + 1))};
    // The sub step list may have become shorter than the stored choice. The corrected index is
    // written back, so this lookup can change the shared selection.
    if (subStepValues.Count() > 0 && subStepIndex.value >= subStepValues.Count())
        subStepIndex.Set(subStepValues.Count() - 1);
    const int index = subStepIndex.value;
    // Without a valid choice, as with an empty list, sub step 0 is used.
    const int subStep = index >= 0 && index < subStepValues.Count() ? subStepValues[index] : 0;
    return List<int>{map.ResultIndex(std::max(1, ls + 1), subStep)};
}

void KsAllDialog::UpdatePlot()
{
    ungrab();
    const int selected = SelectedCrackStep();
    if (crackData->steps.Count() == 0 || selected >= crackData->steps.Count() ||
        crackData->steps[selected].fronts.Count() == 0)
        return;
    const int kind = quantityKind;
    // The range is tested first because kind indexes plotIndexByKind; this also stops the export
    // tab here.
    if (kind < KIND_KI || kind > KIND_T || plotIndexByKind[kind] < 0)
        return;
    const int front = frontIndex.value;
    List<PlotCurvePoints> curves;
    for (int i = 0; i < crackData->steps.Count(); ++i) {
        // A crack step whose first point on this front lacks the quantity gets no curve, so curve
        // numbers need not equal crack step numbers.
        if (!crackData->PointHasFlag(i, front, 0, SifKindData(kind)))
            continue;
        const List<int> sets = ResultSets(kind, i);
        if (sets.Count() == 0)
            continue;
        const List<FrontPoint>& points = crackData->steps[i].fronts[front].points;
        PlotCurvePoints curve(points.Count());
        for (const FrontPoint& point : points)
            curve.Append({point.NPos, SifKindValue(point, kind, sets, femUnits, displayUnits)});
        curves.Append(curve);
    }
    // An empty list, since the section breaks of different crack steps would not apply to one
    // common plot.
    SetFrontMarkers(plotIndexByKind[kind], List<double>());
    plotManager.SetPlotData(curves, frontAxisLabel, SifKindAxisText(kind, femUnits, displayUnits), List<String>());
}

std::uint32_t KsAllDialog::ExportFlags() const
{
    // ALL_STEPS is set whatever is ticked, so the selected crack step passed to Write() does not
    // narrow the export to one step.
    return CommonExportFlags(*this) | SifWriteFlag::ALL_STEPS |
           TickedFlags({{writeKI, SifWriteFlag::KI},
                        {writeKII, SifWriteFlag::KII},
                        {writeKIII, SifWriteFlag::KIII},
                        {writeJ, SifWriteFlag::J},
                        {writeT, SifWriteFlag::T},
                        {writeTemp, SifWriteFlag::TEMP}});
}

long KsAllDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // Returning 1 tells FOX that the message was handled, also when nothing is written.
    if (!writeCallback || !AskExportFileName())
        return 1;
    writeCallback->options = ExportFlags();
    writeCallback->Write(lastFileName, SelectedCrackStep(), frontIndex.value, ExportLoadStep(), ExportSubStep(0),
                         sifParams, femUnits, displayUnits);
    return 1;
}
