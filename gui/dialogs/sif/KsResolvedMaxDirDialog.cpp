/*
 * Shows, for one crack front at one load step, the largest resolved shear stress intensity on each
 * of four slip planes, their overall maximum and the angle alpha, as three plots, a table and an
 * export page. The constructor builds the tabs and fills them through the base class's helpers.
 * UpdatePlot then looks at the code of the tab shown and redraws either the plot or the table,
 * each time evaluating the whole front afresh from the current selectors. Saving takes a separate
 * path: the ticked checks become flags, which go to the write callback with the selection.
 */
#include "gui/dialogs/sif/KsResolvedMaxDirDialog.h"

#include "core/Z3DCore.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/UiText.h"
#include "transforms/ModelMaterials.h"

using namespace FX;
using ZCore::Z3DCore;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
namespace Resolved = ZTools::ResolvedSifs;

namespace {

// Indexed by the same p as krss[p] in RedrawPlot, so the order must stay that of the evaluator's
// planes; the table headers and the export checks list the planes in this order too.
const char* const kPlaneLegends[4] = {
    "$\\left( 111 \\right)$",
    "$\\left( 1\\overline1\\overline1 \\right)$",
    "$\\left( \\overline11\\overline1 \\right)$",
    "$\\left( \\overline1\\overline11 \\right)$",
};

constexpr double kDegreesPerRadian = 57.29577951;

} // namespace

// Only the "Create File" button is handled here; FOX passes messages without an entry in this map
// on to the base class's map.
FXDEFMAP(KsResolvedMaxDirDialog) KsResolvedMaxDirDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedMaxDirDialog::ID_CREATE_FILE, KsResolvedMaxDirDialog::onCmdCreateFile),
};
FXIMPLEMENT(KsResolvedMaxDirDialog, KsResolvedSingleStepDialog, KsResolvedMaxDirDialogMap,
            ARRAYNUMBER(KsResolvedMaxDirDialogMap))

KsResolvedMaxDirDialog::KsResolvedMaxDirDialog(FXComposite* parent, FXTopWindow* window,
                                               const Z3DView::ViewState& viewState,
                                               const ZTools::CrackGrowthData& data, const ZTools::FemModel* model,
                                               const ZTools::SifCompParams& sifParams,
                                               const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                               const Z3DView::DisplayManager& display,
                                               std::unique_ptr<KsResolvedMaxDirDialogWriteCallback> writeCallback,
                                               FXuint options, FXint x, FXint y, FXint width, FXint height,
                                               FXint padLeft, FXint padRight)
    : KsResolvedSingleStepDialog(parent, window, viewState, data, model, sifParams, femUnits, displayUnits, display,
                                 CODE_ALL_PLANES, options, x, y, width, height, padLeft, padRight),
      writeCallback(std::move(writeCallback))
{
    // The sum of the four selector bits (0xF), ALPHA_TAB, ORIENTATIONS_BUTTON, TABLE_TAB,
    // ALL_PLANES_TAB, MAXIMUM_TAB and EXPORT_TAB. SLIP_PLANE_BUTTONS (0x20) is left out, since the
    // results cover all planes at once. This call has to come first: the tab frames used below are
    // null until the layout is built.
    BuildLayout(0x1D18F);

    const Z3DMXYPlot::Settings settings = FrontPlotSettings();
    const char* const title = "Maximum resolved shear stress intensity factor";
    allPlanesPlot = AddCodePlot(allPlanesFrame, settings, CODE_ALL_PLANES, title);
    maximumPlot = AddCodePlot(maximumFrame, settings, CODE_MAXIMUM, title);
    alphaPlot = AddCodePlot(alphaFrame, settings, CODE_ALPHA, "Alpha angle");
    AddResolvedTable(7);

    FXComposite* content = BuildResolvedExportPage();
    // Label, row, default state and write flag of each check. The position here is also the index
    // into checks, so a new entry means raising the count here, in AddExportChecks and in
    // ExportFlags, and the size of checks with them.
    const ExportCheckSpec specs[14] = {
        {"$K_{\\rm RSS}$", 0, true, Z3DCore::RS_KRSS},
        {"$K_{\\rm RNS}$", 0, false, Z3DCore::RS_KRNS},
        {"$\\left( 111 \\right)$", 1, true, Z3DCore::RS_SPPP},
        {"$\\left( 1 \\overline1 \\overline1 \\right)$", 1, true, Z3DCore::RS_SPNN},
        {"$\\left( \\overline1 1 \\overline1 \\right)$", 1, true, Z3DCore::RS_SNPN},
        {"$\\left( \\overline1 \\overline1 1 \\right)$", 1, true, Z3DCore::RS_SNNP},
        {"$\\rm Max$", 1, true, Z3DCore::RS_SSMAX},
        {"$\\alpha$", 1, true, Z3DCore::RS_ALPHA},
        {"global coordinates direction", -1, true, Z3DCore::RS_G_DIR},
        {"crack front coordinates direction", -1, false, Z3DCore::RS_C_DIR},
        {"material coordinates direction", -1, false, Z3DCore::RS_M_DIR},
        {"alpha angle for all slip planes", -1, false, Z3DCore::RS_M_ALPHA_SP},
        {"global front coordinates", -1, false, Z3DCore::RS_CRD},
        {"global front coordinate axes", -1, false, Z3DCore::RS_AXES},
    };
    AddExportChecks(content, specs, 14, checks);
    delimiter.Set(0);
    reverseOrder.Set(false);
}

// The children must go here and not in the base destructor, which runs only after this class's own
// members, checks among them, have been destroyed.
KsResolvedMaxDirDialog::~KsResolvedMaxDirDialog()
{
    // The check buttons observe the export choices, which are members.
    DeleteChildren(this);
}

void KsResolvedMaxDirDialog::UpdatePlot()
{
    // The load-step choice starts at -1, which would ask the evaluator for load step 0, and the
    // redraws dereference materials without a test of their own.
    if (loadStepIndex.value < 0 || !materials)
        return;
    // The export tab's code matches neither branch, so nothing is computed while it is shown.
    if (currentCode == CODE_ALL_PLANES || currentCode == CODE_MAXIMUM || currentCode == CODE_ALPHA)
        RedrawPlot();
    else if (currentCode == CODE_TABLE)
        RedrawTable();
}

void KsResolvedMaxDirDialog::RedrawPlot()
{
    // Each entry pairs a position along the front with the result there. List choices count from 0
    // and the evaluator's load steps from 1, so choice 0 asks for load step 1.
    const auto entries = Resolved::MaxDirAlongFront(*materials, *crackData, SelectedCrackStep(), frontIndex.value,
                                                    loadStepIndex.value + 1, ExportSubStep());
    String yText = AxisText("$K_{\\rm RSS}", femUnits.KConvLabelTex(displayUnits));
    List<PlotCurvePoints> curves;
    List<String> legend;
    // Builds one curve over the whole front; the callable passed in picks the y value out of each
    // point's result.
    auto curveOf = [&](auto value) {
        PlotCurvePoints curve(entries.Count());
        for (const auto& entry : entries)
            curve.Append({entry.first, value(entry.second)});
        return curve;
    };
    if (currentCode == CODE_ALL_PLANES) {
        for (int p = 0; p < 4; ++p) {
            curves.Append(curveOf([&](const Resolved::MaxDirResolved& r) {
                return femUnits.ConvertK(r.krss[p], displayUnits);
            }));
            legend.Append(String(kPlaneLegends[p]));
        }
    } else if (currentCode == CODE_MAXIMUM) {
        // Slots 0 to 3 of krss hold the planes and slot 4 the maximum over them; alpha[4] below is
        // the angle that belongs to that maximum.
        curves.Append(curveOf([&](const Resolved::MaxDirResolved& r) {
            return femUnits.ConvertK(r.krss[4], displayUnits);
        }));
        legend.Append(String(UiText("Max overall")));
    } else {
        // An angle does not depend on the units chosen, so it is only turned from radians to
        // degrees: 0.5 becomes about 28.65. The axis text set above for the stress intensity is
        // replaced to match.
        curves.Append(curveOf([](const Resolved::MaxDirResolved& r) { return r.alpha[4] * kDegreesPerRadian; }));
        legend.Append(String(UiText("alpha angle")));
        yText = String("$\\alpha \\ {\\rm (degrees)}$");
    }
    plotManager.SetPlotData(curves, xAxisLabel, yText, legend);
}

void KsResolvedMaxDirDialog::RedrawTable()
{
    const int step = SelectedCrackStep();
    const int front = frontIndex.value;
    // A negative point count becomes zero rows, so the loop below never indexes steps, fronts or
    // points for a selection without points.
    const int rows = std::max(crackData->NumFrontPoints(step, front), 0);
    outputTable->setTableSize(rows, 10);
    // The headers are matched to the columns by position: 0 is the front position, 1 to 4 the
    // planes, 5 their maximum, 6 alpha and 7 to 9 the coordinates.
    const List<String> headers{String(UiText("N Coord")), String("Krss(111)"),   String("Krss(1-1-1)"),
                               String("Krss(-11-1)"),     String("Krss(-1-11)"), String("MaxKrss"),
                               String("Alpha"),           String("CoordX"),      String("CoordY"),
                               String("CoordZ")};
    List<List<double>> columns;
    for (int c = 0; c < 10; ++c)
        columns.Append(List<double>());
    const auto entries =
        Resolved::MaxDirAlongFront(*materials, *crackData, step, front, loadStepIndex.value + 1, ExportSubStep());
    for (int i = 0; i < rows; ++i) {
        const ZTools::FrontPoint& point = crackData->steps[step].fronts[front].points[i];
        columns[0].Append(point.NPos);
        // Results are matched to front points by index. When the evaluator returns fewer entries
        // than there are points, the remaining rows show a default-constructed result but keep
        // their own position and coordinates.
        const Resolved::MaxDirResolved found = i < entries.Count() ? entries[i].second : Resolved::MaxDirResolved();
        // Five values, the maximum included: p = 2 lands in column 3, "Krss(-11-1)", and p = 4 in
        // column 5, "MaxKrss".
        for (int p = 0; p < 5; ++p)
            columns[1 + p].Append(femUnits.ConvertK(found.krss[p], displayUnits));
        // Radians, as the file has them.
        columns[6].Append(found.alpha[4]);
        const Trivex at = femUnits.ConvertLength(point.Coord, displayUnits);
        for (int k = 0; k < 3; ++k)
            columns[7 + k].Append(at[k]);
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, headers);
}

std::uint32_t KsResolvedMaxDirDialog::ExportFlags() const
{
    return ResolvedExportFlags(checks, 14);
}

long KsResolvedMaxDirDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // The file name is asked for first; if that is cancelled, or there is no callback, nothing is
    // written. The flags are gathered before the name dialog opens. Returning 1 tells FOX the
    // message was handled.
    SaveThrough(writeCallback.get(), ExportFlags(), sifParams);
    return 1;
}
