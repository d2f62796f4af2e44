/*
 * Plots the crack opening, shearing and tearing displacements along one front of the last crack
 * step, tabulates them and hands them to a write callback for export. Tab changes and ShowLastStep
 * both end in UpdatePlot, which checks the step and front and then passes control to RedrawPlot or
 * RedrawTable. Both of these ask SelectResults which result sets to use; each group it returns
 * becomes one curve or three table columns. Export bypasses this path: onCmdCreateFile gathers the
 * flags and selector indices and calls the callback.
 */
#include "gui/dialogs/sif/CODDialog.h"

#include "base/Logger.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

FXDEFMAP(CODDialog) CODDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, CODDialog::ID_CREATE_FILE, CODDialog::onCmdCreateFile),
};
FXIMPLEMENT(CODDialog, KsDialogBase, CODDialogMap, ARRAYNUMBER(CODDialogMap))

CODDialog::CODDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                     const ZTools::CrackGrowthData& data, const ZTools::Units& femUnits,
                     const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
                     std::unique_ptr<CODDialogWriteCallback> writeCallback, int front, FXuint options, FXint x,
                     FXint y, FXint width, FXint height, FXint padLeft, FXint padRight)
    : KsDialogBase(parent, viewState, String(UiText("Crack Opening Displacements")), data, femUnits, displayUnits,
                   display, options, x, y, width, height, padLeft, padRight),
      writeCallback(std::move(writeCallback))
{
    BuildPlotMenus(window, false, 0x71900);
    BuildCommonLayout(LOAD_STEP_SELECTOR | SUB_STEP_SELECTOR | FRONT_SELECTOR | COD_TAB | CSD_CTD_TABS | TABLE_TAB |
                      EXPORT_TAB);
    // The three plots share one settings object, so the label colour has to be set before the
    // first plot is added.
    Z3DMXYPlot::Settings settings = FrontPlotSettings();
    settings.valueLabelColor = FXRGB(200, 0, 0);
    codPlot = AddKindPlot(codFrame, settings, KIND_COD, "Crack Opening Displacement");
    csdPlot = AddKindPlot(csdFrame, settings, KIND_CSD, "Crack Shearing Displacement");
    ctdPlot = AddKindPlot(ctdFrame, settings, KIND_CTD, "Crack Tearing Displacement");
    AddOutputTable(crackData->NumFrontPoints(-1, front), 7, KIND_TABLE);

    auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
    FXComposite* content = BuildExportPanel(this, row);
    // This list drives both the check buttons and their initial ticks below. A new export choice
    // needs an entry here and its flag in ExportFlags.
    const struct {
        ZTools::ObsValue<bool>* value;
        const char* label;
    } checks[] = {
        {&writeCod, "Crack Opening Displacement"},  {&writeCsd, "Crack Shearing Displacement"},
        {&writeCtd, "Crack Tearing Displacement"},  {&writeCrackCoordinates, "Crack Point Coordinates"},
        {&writeCodCoordinates, "COD Point Coordinates"}, {&writeCrackAxes, "Crack Point Axes"},
    };
    for (const auto& check : checks)
        new Z3DCheckButtonObs(check.value, content, UiLabel(check.label));
    AddExportOptions(this, row);
    tabKinds.Append(KIND_EXPORT);

    growthStepIndex.Set(0);
    delimiter.Set(0);
    for (const auto& check : checks)
        check.value->Set(true);
    reverseOrder.Set(false);
}

CODDialog::~CODDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void CODDialog::create()
{
    KsDialogBase::create();
    ChoosePlotOfKind(KIND_COD);
    // The front and load step lists are filled before the first UpdatePlot, which reads the chosen
    // front and results.
    RefillFrontList();
    RefillLoadStepList();
    UpdatePlot();
    ShowFrontLabels(-1, frontIndex.value);
}

void CODDialog::ShowLastStep(bool refillSubSteps)
{
    // The front list is brought up to date first, since the labels and the plot both use
    // frontIndex.
    SyncFrontList();
    ShowFrontLabels(-1, frontIndex.value);
    if (refillSubSteps)
        RefillSubStepList();
    UpdatePlot();
}

void CODDialog::OnQuantityTab(int kind)
{
    ChoosePlotOfKind(kind);
    UpdatePlot();
}

void CODDialog::UpdatePlot()
{
    // Releases any mouse grab first, so that it also happens when the checks below return early.
    ungrab();
    // Without crack steps this is -1. The test below checks that before it indexes steps, so the
    // order of its conditions matters.
    const int step = crackData->steps.Count() - 1;
    const int front = frontIndex.value;
    if (step < 0 || front < 0 || front >= crackData->steps[step].fronts.Count())
        return;
    // The range test and the subtraction rely on the COD, CSD and CTD kinds being consecutive, in
    // that order: KIND_COD gives component 0 and KIND_CTD gives 2. Kinds other than these and the
    // table, such as the export page, draw nothing.
    if (quantityKind >= KIND_COD && quantityKind <= KIND_CTD)
        RedrawPlot(quantityKind - KIND_COD, step, front);
    else if (quantityKind == KIND_TABLE)
        RedrawTable(step, front);
}

void CODDialog::RedrawPlot(int component, int step, int front)
{
    // The first point's presence flag decides for the whole front, and the count is tested before
    // that point is read. On return the plot manager's data is left as it was.
    const List<FrontPoint>& points = crackData->steps[step].fronts[front].points;
    if (points.Count() == 0 || !(points[0].presence & FrontPoint::HAS_CODS))
        return;
    const Selection chosen = SelectResults(step);
    if (!chosen.allSubSteps) {
        // A single point without CODs is enough to give up the plot, because the curve takes a
        // value from every point.
        bool empty = StepMap(step).NumLoadSteps() == 0;
        for (const FrontPoint& point : points)
            empty = empty || point.CODs.Count() == 0;
        if (empty) {
            ZTools::Logger::Instance().Warning("%s", UiText("CODsTabs::UpdatePlot() - error: no CODs"));
            return;
        }
    }
    List<PlotCurvePoints> curves;
    // Each group of result sets yields one curve, with the point's NPos as x and the chosen
    // component, converted to display units, as y. Two groups on a front of 30 points give two
    // curves of 30 points each.
    for (const List<int>& sets : chosen.groups) {
        PlotCurvePoints curve(points.Count());
        for (const FrontPoint& point : points)
            curve.Append({point.NPos, femUnits.ConvertLength(SummedTriple(point.CODs, sets)[component], displayUnits)});
        curves.Append(curve);
    }
    // Indexed by component, so the order must match both the kinds and the triple's components.
    const char* const names[3] = {"$\\rm COD", "$\\rm CSD", "$\\rm CTD"};
    plotManager.SetPlotData(curves, frontAxisLabel, AxisText(names[component], femUnits.LengthConvLabelTex(displayUnits)),
                            List<String>());
    plotManager.infoLines = SifOptionTexts(-1);
}

void CODDialog::RedrawTable(int step, int front)
{
    const Selection chosen = SelectResults(step);
    List<String> headers;
    // Every group adds three headers, with the sub step appended only when all sub steps are
    // shown: sub steps 1 and 2 give COD_1, CSD_1, CTD_1, COD_2, CSD_2, CTD_2. The row function
    // below has to append its values in this same order, group by group.
    for (int g = 0; g < chosen.groups.Count(); ++g)
        for (const char* name : {"COD", "CSD", "CTD"})
            headers.Append(chosen.allSubSteps ? String::Format("%s_%d", name, chosen.subSteps[g]) : String(name));
    FillFrontTable(crackData->steps[step].fronts[front].points, headers, [&](const FrontPoint& point, List<double>& row) {
        for (const List<int>& sets : chosen.groups) {
            const Trivex triple = femUnits.ConvertLength(SummedTriple(point.CODs, sets), displayUnits);
            for (int k = 0; k < 3; ++k)
                row.Append(triple[k]);
        }
    });
}

std::uint32_t CODDialog::ExportFlags() const
{
    // With no box ticked, only the delimiter and order flags remain.
    return DelimiterAndOrderFlags(*this) | TickedFlags({{writeCod, SifWriteFlag::COD},
                                {writeCsd, SifWriteFlag::CSD},
                                {writeCtd, SifWriteFlag::CTD},
                                {writeCrackCoordinates, SifWriteFlag::CRD},
                                {writeCodCoordinates, SifWriteFlag::DCCRD},
                                {writeCrackAxes, SifWriteFlag::AXES}});
}

long CODDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // The callback is tested first, so the user is not asked for a file name when nothing could
    // write it. A declined name also ends here, with the command still reported as handled.
    if (!writeCallback || !AskExportFileName())
        return 1;
    // Write does not receive the flags as an argument, so they have to be stored in the callback
    // before the call.
    writeCallback->options = ExportFlags();
    // "ALL" passes one more than the listed sub steps.
    const int sub = ExportSubStep(subStepIndex.value + 1);
    // The values shown are the last crack step's.
    const int loadSteps = StepMap(crackData->steps.Count() - 1).NumLoadSteps();
    // The load step is passed counting from 1: with three load steps, list index 2 is sent as 3.
    // With exactly one load step, 1 is sent whatever the index holds.
    writeCallback->Write(lastFileName, -1, frontIndex.value, loadSteps == 1 ? 1 : loadStepIndex.value + 1, sub,
                         femUnits, displayUnits);
    return 1;
}
