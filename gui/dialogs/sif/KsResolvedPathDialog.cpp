/*
 * Turns the stress intensity factors stored at the points of a path into values on the slip planes
 * of a cubic crystal, and shows them against distance as curves, a table and an exported file. The
 * path panel supplies the path: front and option changes make it recompute before the view and
 * plots read it, while a new load step or tab only redraws. PointValues feeds both the curves and
 * the table of the slip-plane dialog. The derived dialog shares the construction, the path
 * handling and the save prompt, but its UpdatePlot takes the largest shear per plane instead.
 * Without a model there are no materials, and both dialogs then leave their plots unfilled.
 */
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
    // Both calls are virtual, so this one updater also serves the derived dialog. It asks for no
    // recomputation: whoever calls it must already have the panel's path up to date.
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
    : KsResolvedPathDialog(parent, window, viewState, data, model, sifParams, femUnits, displayUnits, display, false,
                           options, x, y, width, height, padLeft, padRight)
{
    // Set in the body because a delegating constructor cannot initialise members as well. The
    // derived dialog does not pass through here, so its inherited writeCallback stays null and it
    // keeps a callback of its own.
    this->writeCallback = std::move(writeCallback);
}

// Builds the window for both dialogs. The maxDirection flag picks tabs, plots and export checks,
// since a virtual call made from a constructor would still run this class's version and not the
// derived one.
KsResolvedPathDialog::KsResolvedPathDialog(FXComposite* parent, FXTopWindow* window,
                                           const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
                                           const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams,
                                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                                           const Z3DView::DisplayManager& display, bool maxDirection,
                                           FXuint options, FXint x, FXint y, FXint width, FXint height,
                                           FXint padLeft, FXint padRight)
    : KsResolvedDialogBase(parent, viewState, data, femUnits, displayUnits, display, options, x, y, width, height,
                           padLeft, padRight),
      sifParams(sifParams),
      model(model),
      updater(std::make_unique<Updater>(this))
{
    // A null model leaves materials empty. PointValues dereferences the pointer without a test, so
    // each UpdatePlot checks it first.
    if (model)
        materials = std::make_unique<ZTools::ModelMaterials>(*model);
    plotManager.closeWindow = window;
    plotManager.BuildMenus(this, 0x71000);
    plotManager.unitsDelegate = unitConverter.get();
    if (maxDirection)
        BuildLayout(LOAD_STEP_SELECTOR | TABLE_TAB | PATH_TAB | ALL_PLANES_TAB | MAXIMUM_TAB | EXPORT_TAB);
    else
        BuildLayout(LOAD_STEP_SELECTOR | SLIP_PLANE_BUTTONS | KRSS_TAB | KRNS_TAB | RATIO_TAB | TABLE_TAB |
                    PATH_TAB | EXPORT_TAB);
    xAxisLabel = AxisText(UiText("$\\rm distance \\ along \\ path "), femUnits.LengthConvLabelTex(displayUnits));

    Z3DMXYPlot::Settings settings = FrontPlotSettings();
    // Against the length of the path, not the front: no front letters.
    settings.valueLabels.Clear();
    // Only the plots of the chosen variant are created; the pointers of the other variant stay
    // null.
    if (maxDirection) {
        const char* const title = "Maximum resolved shear stress intensity factor";
        allPlanesPlot = AddCodePlot(allPlanesFrame, settings, CODE_ALL_PLANES, title);
        maximumPlot = AddCodePlot(maximumFrame, settings, CODE_MAXIMUM, title);
    } else {
        shearPlot = AddCodePlot(krssFrame, settings, CODE_KRSS, "Resolved shear stress intensity factor");
        normalPlot = AddCodePlot(krnsFrame, settings, CODE_KRNS, "Resolved normal stress intensity factor");
        ratioPlot = AddCodePlot(ratioFrame, settings, CODE_RATIO, "Resolved stress intensity factor ratio");
    }
    AddResolvedTable(7);
    // The path follows the viewer's copy of the data, which lives as long as it.
    pathPanel = new PathBase(pathFrame, *crackData, updater.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
    pathPanel->FillStepLists();
    // The path page has its own code. Neither UpdatePlot has a branch for it, so choosing that tab
    // leaves the curves and the table as they were.
    tabCodes.Append(CODE_PATH);

    FXComposite* content = BuildResolvedExportPage("Create file");
    List<ExportCheckSpec> specs;
    if (maxDirection) {
        specs = {
            {"$K_{\\rm RSS}$", 0, true, Z3DCore::RS_KRSS},
            {"$K_{\\rm RNS}$", 0, true, Z3DCore::RS_KRNS},
            {"$\\left( 111 \\right)$", 1, true, Z3DCore::RS_SPPP},
            {"$\\left( 1 \\overline1 \\overline1 \\right)$", 1, true, Z3DCore::RS_SPNN},
            {"$\\left( \\overline1 1 \\overline1 \\right)$", 1, true, Z3DCore::RS_SNPN},
            {"$\\left( \\overline1 \\overline1 1 \\right)$", 1, true, Z3DCore::RS_SNNP},
            {"$\\rm Max$", 1, true, Z3DCore::RS_SSMAX},
            {"global coordinates direction", -1, true, Z3DCore::RS_G_DIR},
            {"crack front coordinates direction", -1, false, Z3DCore::RS_C_DIR},
            {"material coordinates direction", -1, false, Z3DCore::RS_M_DIR},
            {"global front coordinates", -1, false, Z3DCore::RS_CRD},
            {"global front coordinate axes", -1, false, Z3DCore::RS_AXES},
        };
    } else {
        specs = SlipContentSpecs();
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
    }
    // The checks array has room for 14. The maximum-direction list takes 12; the other adds six to
    // the shared slip checks, so SlipContentSpecs may supply at most eight before the array must
    // grow. The count is kept because ExportFlags reads only that many checks.
    checkCount = specs.Count();
    AddExportChecks(content, &specs[0], checkCount, checks);
    labelFront = maxDirection;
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
    // The load-step and front lists are filled before anything is drawn, because the plot reads
    // loadStepIndex and the front labels read frontIndex. The tab code is chosen first, as
    // UpdatePlot decides by it what to fill.
    KsResolvedDialogBase::create();
    ChooseCode(tabCodes.Count() > 0 ? tabCodes[0] : CODE_KRSS);
    FillLoadStepList();
    FillFrontList();
    pathPanel->ResetPathType();
    // The derived ShowPath draws the display itself. The branch below draws once at its end, after
    // the segments of the crack fronts have been added.
    if (labelFront) {
        ShowPath();
        UpdatePlot();
        ShowFrontLabels(SelectedCrackStep(), frontIndex.value);
        return;
    }
    UpdatePlot();
    ShowPath();
    AddCrackFrontSegments(*display, *crackData);
    display->Draw();
}

void KsResolvedPathDialog::ShowPath()
{
    // Makes no Draw call of its own; create and the integer handlers make it afterwards, and the
    // derived override adds one.
    DrawPathOfPanel(*display, pathPanel);
}

void KsResolvedPathDialog::RecomputeAndShow()
{
    // The recomputation has to come first: the 3-D view and the plot both read the panel's path
    // and would otherwise show the previous one.
    pathPanel->RecomputePath();
    ShowPath();
    UpdatePlot();
}

void KsResolvedPathDialog::OnFrontChanged()
{
    // Another front means another path. A new load step, by contrast, changes only which values
    // are read at the same points, so its handler redraws without recomputing.
    RecomputeAndShow();
}

void KsResolvedPathDialog::OnQuantityTab(int code)
{
    // UpdatePlot fills only the page of the current code, so a newly chosen page would show old
    // content without the redraw. The path itself does not depend on the tab.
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
    // The list index counts from 0 and load steps from 1, so index 2 asks for load step 3. With
    // nothing selected, index -1 is raised to 0 and load step 1 is used. The result is the
    // position of that load step's final result set within k_values.
    const int set = crackData->LoadStepMapOr(-1, fallback).StepResultIndex(std::max(loadStepIndex.value, 0) + 1);
    return EntryOr(entry.k_values, set, Trivex());
}

double KsResolvedPathDialog::EntryTemperature(const SifPath::SifEntry& entry)
{
    // The first entry decides for the whole path: if it has no temperatures, every point is taken
    // at 0.0, even one that has some.
    const SifPath* path = pathPanel->Path();
    if (!path || path->entries.Count() == 0 || path->entries[0].temps.Count() == 0)
        return 0.0;
    // Load step 1's, whatever load step is chosen, as the file writer takes it.
    ZTools::LoadStepMap fallback;
    return EntryOr(entry.temps, crackData->LoadStepMapOr(-1, fallback).StepResultIndex(1), 0.0);
}

// Needs materials to be set. Choices 0 to 3 give the three slip directions of one plane; the other
// two choices put a single number in x and leave y and z at zero, so callers must read only the
// first component for them.
Trivex KsResolvedPathDialog::PointValues(const SifPath::SifEntry& entry, int kind)
{
    const Trivex K = EntryK(entry);
    const double temperature = EntryTemperature(entry);
    const int plane = slipPlane.value;
    if (plane == PLANE_PATH) {
        // The triple holds shear, normal and ratio in the order of the kind numbers, so kind picks
        // the component. The three slip directions play no part in this choice.
        const Trivex triple =
            Resolved::CrackPlaneResolved(K, *materials, entry.frame, entry.point, temperature, kMaterialId);
        return Trivex(triple[kind], 0.0, 0.0);
    }
    if (plane == PLANE_MAX) {
        // Searches four planes with three directions each. The first value replaces the initial
        // 0.0, so a wholly negative set keeps its true largest: -3, -1, -2 gives -3, then -1, then
        // -1, where starting from zero would give 0. The comparison is signed and does not use
        // magnitudes.
        double largest = 0.0;
        for (int p = 0; p < 4; ++p) {
            const Trivex values = Resolved::SlipSystemKs(kind, p, Resolved::EitherSense, K, *materials, entry.frame,
                                                         entry.point, temperature, kMaterialId);
            for (int d = 0; d < 3; ++d)
                largest = p == 0 && d == 0 ? values[d] : std::max(largest, values[d]);
        }
        return Trivex(largest, 0.0, 0.0);
    }
    // The clamp turns a missing selection of -1 into plane 0, so the call gets a plane index from
    // 0 to 3.
    return Resolved::SlipSystemKs(kind, std::clamp(plane, 0, 3), Resolved::EitherSense, K, *materials, entry.frame,
                                  entry.point, temperature, kMaterialId);
}

void KsResolvedPathDialog::UpdatePlot()
{
    // The final sub step of the chosen load step.
    subStepIndex.value = -1;
    ungrab();
    // The panel pointer is null until late in the constructor, and a panel may have no path. In
    // either case the plots keep their previous content and are not cleared.
    const SifPath* path = pathPanel ? pathPanel->Path() : nullptr;
    if (!path || !materials)
        return;
    List<double> lengths;
    path->CumulativeLengths(lengths);
    // The range test relies on the shear, normal and ratio codes being consecutive.
    if (currentCode >= CODE_KRSS && currentCode <= CODE_RATIO)
        RedrawPlot(*path, lengths);
    else if (currentCode == CODE_TABLE)
        RedrawTable(*path, lengths);
}

void KsResolvedPathDialog::RedrawPlot(const SifPath& path, const List<double>& lengths)
{
    // The tab code doubles as the kind number given to PointValues, so the codes from CODE_KRSS to
    // CODE_RATIO must keep the same values as the shear, normal and ratio kinds.
    const int kind = currentCode;
    auto shown = [&](double value) { return ShownSlipValue(kind, value); };
    const String yText = SlipAxisText(kind);
    const bool onePerPoint = slipPlane.value == PLANE_MAX || slipPlane.value == PLANE_PATH;
    List<PlotCurvePoints> curves;
    // One curve for a single value per point, otherwise one per slip direction. The number of
    // curves then limits which components are read, so the zero y and z of the single-value
    // choices are never plotted.
    for (int d = 0; d < (onePerPoint ? 1 : 3); ++d)
        curves.Append(PlotCurvePoints(path.entries.Count()));
    for (int i = 0; i < path.entries.Count(); ++i) {
        const double x = femUnits.ConvertLength(EntryOr(lengths, i, 0.0), displayUnits);
        const Trivex values = PointValues(path.entries[i], kind);
        for (int d = 0; d < curves.Count(); ++d)
            curves[d].Append({x, shown(values[d])});
    }
    // A single curve gets an empty list of names; the three direction labels fit only the
    // three-curve case.
    plotManager.SetPlotData(curves, xAxisLabel, yText, onePerPoint ? List<String>() : DirectionLabels());
}

void KsResolvedPathDialog::RedrawTable(const SifPath& path, const List<double>& lengths)
{
    const int plane = slipPlane.value;
    List<String> headers = plane == PLANE_MAX ? MaxColumnNames() : plane == PLANE_PATH ? PathColumnNames()
                                                                                        : SlipColumnNames();
    // The shared name lists are also used for tables along a front, whose first column is the
    // position on it. Here that column holds the distance along the path, so its heading is
    // replaced.
    headers[0] = String("Length");
    // Columns run length, shear, normal, ratio, coordinates. With three directions, shear takes 1
    // to 3, normal 4 to 6, ratio 7 to 9 and the point 10 to 12; with one value per kind they are
    // 1, 2, 3 and 4 to 6. The name lists must therefore have 13 or 7 entries, since their count
    // sets how many columns exist.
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

bool KsResolvedPathDialog::AskPathSave(const char* typeName, int& loadStep, ZTools::SifPathParams& params)
{
    // On cancel, loadStep and params are left as the caller passed them.
    if (!AskTableFileName(this, "txt", typeName, lastFileName))
        return false;
    ZTools::LoadStepMap fallback;
    // Writers count load steps from 1, so index 2 becomes 3. When there is just one load step, the
    // number is 1 whatever the list index holds.
    loadStep = crackData->LoadStepMapOr(0, fallback).NumLoadSteps() == 1 ? 1 : loadStepIndex.value + 1;
    // Defaults go in before the panel's choices; the other way round they would overwrite what the
    // user picked.
    params.SetDefaults();
    pathPanel->GetPathParams(params);
    return true;
}

long KsResolvedPathDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    int loadStep = 1;
    ZTools::SifPathParams params;
    // A cancelled prompt or an absent callback ends without writing. Returning 1 tells FOX that
    // the message was handled.
    if (!AskPathSave("Stress Intensity Factors", loadStep, params) || !writeCallback)
        return 1;
    // The flags go into the callback before Write runs, because Write does not receive them as an
    // argument. Both unit systems are passed on, as nothing is converted here.
    writeCallback->options = ExportFlags();
    writeCallback->Write(lastFileName, loadStep, kMaterialId, params, femUnits, displayUnits);
    return 1;
}

// ---------------------------------------------------------------- maximum shear direction

FXDEFMAP(KsResolvedPathMaxDirDialog) KsResolvedPathMaxDirDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsResolvedPathMaxDirDialog::ID_CREATE_FILE,
              KsResolvedPathMaxDirDialog::onCmdCreateMaxDirFile),
};
// FOX searches this class's map before the base map, so ID_CREATE_FILE reaches
// onCmdCreateMaxDirFile here and the base handler, whose callback is null in this class, is not
// run.
FXIMPLEMENT(KsResolvedPathMaxDirDialog, KsResolvedPathDialog, KsResolvedPathMaxDirDialogMap,
            ARRAYNUMBER(KsResolvedPathMaxDirDialogMap))

KsResolvedPathMaxDirDialog::KsResolvedPathMaxDirDialog(
    FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState, const ZTools::CrackGrowthData& data,
    const ZTools::FemModel* model, const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
    const ZTools::Units& displayUnits, const Z3DView::DisplayManager& display,
    std::unique_ptr<KsResolvedPathMaxDirWriteCallback> writeCallback, FXuint options, FXint x, FXint y, FXint width,
    FXint height, FXint padLeft, FXint padRight)
    : KsResolvedPathDialog(parent, window, viewState, data, model, sifParams, femUnits, displayUnits, display, true,
                           options, x, y, width, height, padLeft, padRight),
      maxDirCallback(std::move(writeCallback))
{
}

KsResolvedPathMaxDirDialog::~KsResolvedPathMaxDirDialog()
{
    // The children go while this class's overrides and maxDirCallback still exist. When the base
    // destructor runs, the object is no longer of this class and virtual calls would reach the
    // base versions.
    DeleteChildren(this);
}

void KsResolvedPathMaxDirDialog::ShowPath()
{
    // Adding the draw here means that the updater and RecomputeAndShow, which call ShowPath
    // virtually, refresh the view without a separate call.
    KsResolvedPathDialog::ShowPath();
    display->Draw();
}

void KsResolvedPathMaxDirDialog::UpdatePlot()
{
    subStepIndex.value = -1;
    ungrab();
    const SifPath* path = pathPanel ? pathPanel->Path() : nullptr;
    if (!path || !materials)
        return;
    // Leaves before the search over planes at every path point when the current page, such as the
    // path page, would not show its results.
    if (currentCode != CODE_ALL_PLANES && currentCode != CODE_MAXIMUM && currentCode != CODE_TABLE)
        return;
    List<double> lengths;
    path->CumulativeLengths(lengths);
    // One result per path entry in the same order, so index i addresses the result, its distance
    // and its point alike. In krss, 0 to 3 are the four planes and 4 is the largest of them.
    List<Resolved::MaxDirResolved> found;
    for (const SifPath::SifEntry& entry : path->entries)
        found.Append(Resolved::MaxDirAt(EntryK(entry), *materials, entry.frame, entry.point, EntryTemperature(entry),
                                        kMaterialId));
    auto distance = [&](int i) { return femUnits.ConvertLength(EntryOr(lengths, i, 0.0), displayUnits); };
    if (currentCode == CODE_TABLE) {
        const List<String> headers{String("Length"),      String("Krss(111)"), String("Krss(1-1-1)"),
                                   String("Krss(-11-1)"), String("Krss(-1-11)"), String("MaxKrss"),
                                   String("CoordX"),      String("CoordY"),    String("CoordZ")};
        List<List<double>> columns;
        for (int c = 0; c < headers.Count(); ++c)
            columns.Append(List<double>());
        for (int i = 0; i < found.Count(); ++i) {
            columns[0].Append(distance(i));
            // The five shear values fill columns 1 to 5 and the coordinates 6 to 8, which with the
            // length makes the nine headings above. A change to the headings must shift these
            // offsets too.
            for (int p = 0; p < 5; ++p)
                columns[1 + p].Append(femUnits.ConvertK(found[i].krss[p], displayUnits));
            const Trivex at = femUnits.ConvertLength(path->entries[i].point, displayUnits);
            for (int k = 0; k < 3; ++k)
                columns[6 + k].Append(at[k]);
        }
        outputTable->SetColumnFormat(0, 4);
        outputTable->SetData(columns, headers);
        return;
    }
    // The order must match the plane order of krss, because the same index p selects both the
    // curve and its name.
    const char* const legends[4] = {
        "$\\left( 111 \\right)$",
        "$\\left( 1\\overline1\\overline1 \\right)$",
        "$\\left( \\overline11\\overline1 \\right)$",
        "$\\left( \\overline1\\overline11 \\right)$",
    };
    List<PlotCurvePoints> curves;
    List<String> names;
    // The maximum page runs p from 4 to 4 and gives one curve; the all-planes page runs 0 to 3 and
    // gives four. Index 4 has no entry in legends and takes its name from the separate text below.
    const int first = currentCode == CODE_MAXIMUM ? 4 : 0;
    const int last = currentCode == CODE_MAXIMUM ? 4 : 3;
    for (int p = first; p <= last; ++p) {
        PlotCurvePoints curve(found.Count());
        for (int i = 0; i < found.Count(); ++i)
            curve.Append({distance(i), femUnits.ConvertK(found[i].krss[p], displayUnits)});
        curves.Append(curve);
        names.Append(p == 4 ? String(UiText("Max overall")) : String(legends[p]));
    }
    plotManager.SetPlotData(curves, xAxisLabel, AxisText("$K_{\\rm RSS}", femUnits.KConvLabelTex(displayUnits)),
                            names);
}

long KsResolvedPathMaxDirDialog::onCmdCreateMaxDirFile(FXObject*, FXSelector, void*)
{
    int loadStep = 1;
    ZTools::SifPathParams params;
    if (!AskPathSave("Stress intensity factors", loadStep, params) || !maxDirCallback)
        return 1;
    // Uses this class's own callback, with flags read from the checks that the shared constructor
    // built for the maximum-direction variant.
    maxDirCallback->options = ExportFlags();
    maxDirCallback->Write(lastFileName, loadStep, kMaterialId, params, femUnits, displayUnits);
    return 1;
}
