/*
 * Plots and tabulates the shear, normal and ratio values resolved onto the slip systems along one
 * crack front, for a single growth step and load step. UpdatePlot looks at the current tab and
 * fills just that plot or the table; both get their numbers from Values, which turns the dialog's
 * selections into one call along the front. Materials and a selected load step must exist before
 * Values runs, and UpdatePlot checks for both. Export goes separately through the write callback
 * with the flags of the ticked checks.
 */
#include "gui/dialogs/sif/KsResolvedSlipSysDialog.h"

#include "core/Z3DCore.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/UiText.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::List;
using ZTools::Pair;
using ZTools::String;
using ZTools::Trivex;
namespace Resolved = ZTools::ResolvedSifs;

FXDEFMAP(KsResolvedSlipSysDialog) KsResolvedSlipSysDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedSlipSysDialog::ID_CREATE_FILE, KsResolvedSlipSysDialog::onCmdCreateFile),
};
FXIMPLEMENT(KsResolvedSlipSysDialog, KsResolvedSingleStepDialog, KsResolvedSlipSysDialogMap,
            ARRAYNUMBER(KsResolvedSlipSysDialogMap))

KsResolvedSlipSysDialog::KsResolvedSlipSysDialog(FXComposite* parent, FXTopWindow* window,
                                                 const Z3DView::ViewState& viewState,
                                                 const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                                                 const ZTools::SifCompParams& sifParams,
                                                 const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                                 const Z3DView::DisplayManager& display,
                                                 std::unique_ptr<KsResolvedSlipSysDialogWriteCallback> writeCallback,
                                                 FXuint options, FXint x, FXint y, FXint width, FXint height,
                                                 FXint padLeft, FXint padRight)
    : KsResolvedSingleStepDialog(parent, window, viewState, data, model, sifParams, femUnits, displayUnits, display,
                                 CODE_KRSS, options, x, y, width, height, padLeft, padRight),
      writeCallback(std::move(writeCallback))
{
    // Has to run before the plots are added, since they are placed in the frames of this layout.
    BuildLayout(0x11F2F);

    const Z3DMXYPlot::Settings settings = FrontPlotSettings();
    krssPlot = AddCodePlot(krssFrame, settings, CODE_KRSS, "Resolved shear stress intensity factor");
    krnsPlot = AddCodePlot(krnsFrame, settings, CODE_KRNS, "Resolved normal stress intensity factor");
    ratioPlot = AddCodePlot(ratioFrame, settings, CODE_RATIO, "Resolved stress intensity factor ratio");
    AddResolvedTable(7);

    FXComposite* content = BuildResolvedExportPage("Create file");
    List<ExportCheckSpec> specs = SlipContentSpecs();
    const ExportCheckSpec more[] = {
        {"Max slip", 2, true, Z3DCore::RS_MAX},
        {"Forward slip", 2, false, Z3DCore::RS_FWD},
        {"Reverse slip", 2, false, Z3DCore::RS_REV},
        {"front coordinates", -1, false, Z3DCore::RS_CRD},
        {"front coordinate axes", -1, false, Z3DCore::RS_AXES},
    };
    // The shared slip checks stay in front and this dialog's five follow, which fixes the order of
    // the entries in checks.
    for (const ExportCheckSpec& spec : more)
        specs.Append(spec);
    AddExportChecks(content, &specs[0], specs.Count(), checks);
    delimiter.Set(0);
    reverseOrder.Set(false);
}

KsResolvedSlipSysDialog::~KsResolvedSlipSysDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void KsResolvedSlipSysDialog::UpdatePlot()
{
    // Values dereferences materials and adds 1 to the load-step index, so without this test a
    // missing model would crash and index -1 would ask for load step 0.
    if (loadStepIndex.value < 0 || !materials)
        return;
    if (currentCode >= CODE_KRSS && currentCode <= CODE_RATIO)
        RedrawPlot();
    else if (currentCode == CODE_TABLE)
        RedrawTable();
}

List<Pair<double, Trivex>> KsResolvedSlipSysDialog::Values(int kind)
{
    // Choices from 0 to AllPlanes pass unchanged; anything else, such as -1 for no selection,
    // falls back to plane 0. The load step is passed counting from 1, so index 0 becomes 1. Each
    // returned pair holds a position on the front and up to three values.
    const int plane = slipPlane.value >= 0 && slipPlane.value <= Resolved::AllPlanes ? slipPlane.value : 0;
    return Resolved::SlipKsAlongFront(kind, plane, Resolved::EitherSense, *materials, *crackData,
                                      SelectedCrackStep(), frontIndex.value, loadStepIndex.value + 1,
                                      ExportSubStep());
}

void KsResolvedSlipSysDialog::RedrawPlot()
{
    // The tab code serves as the kind number too, so the two numberings must agree.
    const int kind = currentCode;
    const auto entries = Values(kind);
    // Ratios are shown as computed.
    auto shown = [&](double value) { return ShownSlipValue(kind, value); };
    const String yText = SlipAxisText(kind);
    // For the maximum choice only the first component of each entry is meaningful, hence one curve
    // and no direction names. Otherwise there is one curve per slip direction.
    const int count = slipPlane.value == PLANE_MAX ? 1 : 3;
    List<PlotCurvePoints> curves;
    for (int d = 0; d < count; ++d) {
        PlotCurvePoints curve(entries.Count());
        for (const auto& entry : entries)
            curve.Append({entry.first, shown(entry.second[d])});
        curves.Append(curve);
    }
    plotManager.SetPlotData(curves, xAxisLabel, yText,
                            slipPlane.value == PLANE_MAX ? List<String>() : DirectionLabels());
}

void KsResolvedSlipSysDialog::RedrawTable()
{
    const int step = SelectedCrackStep();
    const int front = frontIndex.value;
    // A negative point count is treated as zero rows, which gives a table with headings and empty
    // columns.
    const int rows = std::max(crackData->NumFrontPoints(step, front), 0);
    const bool maximum = slipPlane.value == PLANE_MAX;
    const List<String> headers = maximum ? MaxColumnNames() : SlipColumnNames();
    outputTable->setTableSize(rows, headers.Count());
    List<List<double>> columns;
    for (int c = 0; c < headers.Count(); ++c)
        columns.Append(List<double>());
    const int perKind = maximum ? 1 : 3;
    // Each kind fills its own block of columns after the position: with three directions shear is
    // 1 to 3, normal 4 to 6 and ratio 7 to 9; for the maximum they are 1, 2 and 3.
    for (int kind = Resolved::ShearValue; kind <= Resolved::RatioValue; ++kind) {
        const auto entries = Values(kind);
        for (int i = 0; i < rows; ++i)
            for (int d = 0; d < perKind; ++d) {
                // Rows follow the points of the front. If fewer values come back than there are
                // points, the rest become 0.0, so all columns keep the same length.
                const double value = i < entries.Count() ? entries[i].second[d] : 0.0;
                columns[1 + perKind * kind + d].Append(ShownSlipValue(kind, value));
            }
    }
    // The coordinates start after the value blocks, at column 10 for three directions or 4 for the
    // maximum. The heading lists need three more names from there on.
    const int coordinates = 1 + 3 * perKind;
    for (int i = 0; i < rows; ++i) {
        const ZTools::FrontPoint& point = crackData->steps[step].fronts[front].points[i];
        columns[0].Append(point.NPos);
        const Trivex at = femUnits.ConvertLength(point.Coord, displayUnits);
        for (int k = 0; k < 3; ++k)
            columns[coordinates + k].Append(at[k]);
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, headers);
}

long KsResolvedSlipSysDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // Only a raw pointer is lent for the call; the dialog keeps ownership of the callback.
    SaveThrough(writeCallback.get(), ExportFlags(), sifParams);
    return 1;
}
