#include "gui/dialogs/sif/KsResolvedPathDialog.h"

#include "core/Z3DCore.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "growth/step/SifHistParams.h"
#include "gui/dialogs/sif/KsDialogBase.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/UiText.h"
#include "transforms/ModelMaterials.h"

#include <algorithm>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::List;
using ZTools::SifPath;
using ZTools::String;
using ZTools::Trivex;
namespace Resolved = ZTools::ResolvedSifs;

namespace {

/// The resolved values are those of the crystal material.
constexpr int kMaterialId = 1;

} // namespace

FXDEFMAP(KsResolvedPathDialog) KsResolvedPathDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedPathDialog::ID_CREATE_FILE, KsResolvedPathDialog::onCmdCreateFile),
};
FXIMPLEMENT(KsResolvedPathDialog, KsResolvedDialogBase, KsResolvedPathDialogMap, ARRAYNUMBER(KsResolvedPathDialogMap))

void KsResolvedPathDialog::Updater::Update()
{
    viewer->ShowPath();
    viewer->UpdatePlot();
}

KsResolvedPathDialog::KsResolvedPathDialog(FXComposite* parent, FXTopWindow* window,
                                           const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
                                           const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams,
                                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                           const Z3DView::DisplayManager& display,
                                           std::unique_ptr<KsResolvedPathWriteCallback> writeCallback,
                                           FXuint options, FXint x, FXint y, FXint width, FXint height,
                                           FXint padLeft, FXint padRight)
    : KsResolvedDialogBase(parent, viewState, data, femUnits, displayUnits, display, options, x, y, width, height,
                           padLeft, padRight),
      sifParams(sifParams),
      model(model),
      updater(std::make_unique<Updater>(this)),
      writeCallback(std::move(writeCallback))
{
    if (model)
        materials = std::make_unique<ZTools::ModelMaterials>(*model);
    plotManager.closeWindow = window;
    plotManager.BuildMenus(this, 0x71000);
    plotManager.unitsDelegate = unitConverter.get();
    BuildLayout(LOAD_STEP_SELECTOR | SLIP_PLANE_BUTTONS | KRSS_TAB | KRNS_TAB | RATIO_TAB | TABLE_TAB | PATH_TAB |
                EXPORT_TAB);
    xAxisLabel = AxisText(UiText("$\\rm distance \\ along \\ path "), femUnits.LengthConvLabelTex(displayUnits));

    Z3DMXYPlot::Settings settings = FrontPlotSettings();
    // Against the length of the path, not the front: no front letters.
    settings.valueLabels.Clear();
    shearPlot = AddCodePlot(krssFrame, settings, CODE_KRSS, "Resolved shear stress intensity factor");
    normalPlot = AddCodePlot(krnsFrame, settings, CODE_KRNS, "Resolved normal stress intensity factor");
    ratioPlot = AddCodePlot(ratioFrame, settings, CODE_RATIO, "Resolved stress intensity factor ratio");
    AddResolvedTable(7);
    // The path follows the viewer's copy of the data, which lives as long as it.
    pathPanel = new PathBase(pathFrame, *crackData, updater.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    pathPanel->FillStepLists();
    tabCodes.Append(CODE_PATH);

    FXComposite* content = BuildResolvedExportPage("Create file");
    List<ExportCheckSpec> specs = SlipContentSpecs();
    const ExportCheckSpec more[] = {
        {"$\\rm Path$", 1, true, Z3DCore::RS_SPATH},
        {"Max slip", 2, true, Z3DCore::RS_MAX},
        {"Forward slip", 2, false, Z3DCore::RS_FWD},
        {"Reverse Slip", 2, false, Z3DCore::RS_REV},
        {"front coordinates", -1, false, Z3DCore::RS_CRD},
        {"front coordinate axes", -1, false, Z3DCore::RS_AXES},
    };
    for (const ExportCheckSpec& spec : more)
        specs.Append(spec);
    AddExportChecks(content, &specs[0], specs.Count(), checks);
    delimiter.Set(0);
    reverseOrder.Set(false);
}

KsResolvedPathDialog::~KsResolvedPathDialog()
{
    // The check buttons and the path panel observe members; the panel also
    // calls the updater.
    DeleteChildren(this);
}

void KsResolvedPathDialog::create()
{
    KsResolvedDialogBase::create();
    ChooseCode(CODE_KRSS);
    FillLoadStepList();
    FillFrontList();
    pathPanel->ResetPathType();
    UpdatePlot();
    ShowPath();
    AddCrackFrontSegments(*display, *crackData);
    display->Draw();
}

void KsResolvedPathDialog::ShowPath()
{
    DrawPathOfPanel(*display, pathPanel);
}

void KsResolvedPathDialog::RecomputeAndShow()
{
    pathPanel->RecomputePath();
    ShowPath();
    UpdatePlot();
}

void KsResolvedPathDialog::OnFrontChanged()
{
    RecomputeAndShow();
}

void KsResolvedPathDialog::OnQuantityTab(int code)
{
    ChooseCode(code);
    UpdatePlot();
}

void KsResolvedPathDialog::OnOtherValueChanged(int, int)
{
    RecomputeAndShow();
    display->Draw();
}

void KsResolvedPathDialog::OnChange(int, int)
{
    RecomputeAndShow();
    display->Draw();
}

void KsResolvedPathDialog::OnChange(double, int)
{
    RecomputeAndShow();
}

void KsResolvedPathDialog::OnChange(bool, int)
{
    RecomputeAndShow();
}

Trivex KsResolvedPathDialog::EntryK(const SifPath::SifEntry& entry)
{
    ZTools::LoadStepMap fallback;
    const int set = crackData->LoadStepMapOr(-1, fallback).StepResultIndex(std::max(loadStepIndex.value, 0) + 1);
    return EntryOr(entry.k_values, set, Trivex());
}

double KsResolvedPathDialog::EntryTemperature(const SifPath::SifEntry& entry)
{
    const SifPath* path = pathPanel->Path();
    if (!path || path->entries.Count() == 0 || path->entries[0].temps.Count() == 0)
        return 0.0;
    // Load step 1's, whatever load step is chosen, as the file writer takes it.
    ZTools::LoadStepMap fallback;
    return EntryOr(entry.temps, crackData->LoadStepMapOr(-1, fallback).StepResultIndex(1), 0.0);
}

Trivex KsResolvedPathDialog::PointValues(const SifPath::SifEntry& entry, int kind)
{
    const Trivex K = EntryK(entry);
    const double temperature = EntryTemperature(entry);
    const int plane = slipPlane.value;
    if (plane == PLANE_PATH) {
        const Trivex triple =
            Resolved::CrackPlaneResolved(K, *materials, entry.frame, entry.point, temperature, kMaterialId);
        return Trivex(triple[kind], 0.0, 0.0);
    }
    if (plane == PLANE_MAX) {
        double largest = 0.0;
        for (int p = 0; p < 4; ++p) {
            const Trivex values = Resolved::SlipSystemKs(kind, p, Resolved::EitherSense, K, *materials, entry.frame,
                                                         entry.point, temperature, kMaterialId);
            for (int d = 0; d < 3; ++d)
                largest = p == 0 && d == 0 ? values[d] : std::max(largest, values[d]);
        }
        return Trivex(largest, 0.0, 0.0);
    }
    return Resolved::SlipSystemKs(kind, std::clamp(plane, 0, 3), Resolved::EitherSense, K, *materials, entry.frame,
                                  entry.point, temperature, kMaterialId);
}

void KsResolvedPathDialog::UpdatePlot()
{
    // The final sub step of the chosen load step.
    subStepIndex.value = -1;
    ungrab();
    const SifPath* path = pathPanel ? pathPanel->Path() : nullptr;
    if (!path || !materials)
        return;
    List<double> lengths;
    path->CumulativeLengths(lengths);
    if (currentCode >= CODE_KRSS && currentCode <= CODE_RATIO)
        RedrawPlot(*path, lengths);
    else if (currentCode == CODE_TABLE)
        RedrawTable(*path, lengths);
}

void KsResolvedPathDialog::RedrawPlot(const SifPath& path, const List<double>& lengths)
{
    const int kind = currentCode;
    auto shown = [&](double value) { return ShownSlipValue(kind, value); };
    const String yText = SlipAxisText(kind);
    const bool onePerPoint = slipPlane.value == PLANE_MAX || slipPlane.value == PLANE_PATH;
    List<PlotCurvePoints> curves;
    for (int d = 0; d < (onePerPoint ? 1 : 3); ++d)
        curves.Append(PlotCurvePoints(path.entries.Count()));
    for (int i = 0; i < path.entries.Count(); ++i) {
        const double x = femUnits.ConvertLength(EntryOr(lengths, i, 0.0), displayUnits);
        const Trivex values = PointValues(path.entries[i], kind);
        for (int d = 0; d < curves.Count(); ++d)
            curves[d].Append({x, shown(values[d])});
    }
    plotManager.SetPlotData(curves, xAxisLabel, yText, onePerPoint ? List<String>() : DirectionLabels());
}

void KsResolvedPathDialog::RedrawTable(const SifPath& path, const List<double>& lengths)
{
    const int plane = slipPlane.value;
    List<String> headers = plane == PLANE_MAX ? MaxColumnNames() : plane == PLANE_PATH ? PathColumnNames()
                                                                                        : SlipColumnNames();
    headers[0] = String("Length");
    const int perKind = plane == PLANE_MAX || plane == PLANE_PATH ? 1 : 3;
    List<List<double>> columns;
    for (int c = 0; c < headers.Count(); ++c)
        columns.Append(List<double>());
    for (int i = 0; i < path.entries.Count(); ++i) {
        const SifPath::SifEntry& entry = path.entries[i];
        columns[0].Append(femUnits.ConvertLength(EntryOr(lengths, i, 0.0), displayUnits));
        for (int kind = Resolved::ShearValue; kind <= Resolved::RatioValue; ++kind) {
            const Trivex values = PointValues(entry, kind);
            for (int d = 0; d < perKind; ++d)
                columns[1 + perKind * kind + d].Append(ShownSlipValue(kind, values[d]));
        }
        const Trivex at = femUnits.ConvertLength(entry.point, displayUnits);
        for (int k = 0; k < 3; ++k)
            columns[1 + 3 * perKind + k].Append(at[k]);
    }
    outputTable->SetColumnFormat(0, 4);
    outputTable->SetData(columns, headers);
}

long KsResolvedPathDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    if (!AskTableFileName(this, "txt", "Stress Intensity Factors", lastFileName) || !writeCallback)
        return 1;
    writeCallback->options = ExportFlags();
    ZTools::LoadStepMap fallback;
    const int loadStep =
        crackData->LoadStepMapOr(0, fallback).NumLoadSteps() == 1 ? 1 : loadStepIndex.value + 1;
    ZTools::SifPathParams params;
    params.SetDefaults();
    pathPanel->GetPathParams(params);
    writeCallback->Write(lastFileName, loadStep, kMaterialId, params, femUnits, displayUnits);
    return 1;
}
