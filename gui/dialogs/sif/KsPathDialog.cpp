/*
 * Builds the tabbed viewer of stress intensity factors along a path and keeps its plots, table and
 * 3-D view in step with one path held by pathPanel. Changes seen by the dialog mostly end in
 * RecomputeAndRedraw, which rebuilds that path and then refreshes the display and the current
 * page; the panel's own edits come back through Updater, which redraws without recomputing. The
 * tab sets quantityKind, and UpdatePlot reads it to choose between a curve, the table and nothing.
 * The constructor builds the pages, and create() has to run after it to fill the lists and draw
 * for the first time. Export copies the chosen options into writeCallback and leaves the writing
 * to it.
 */
#include "gui/dialogs/sif/KsPathDialog.h"

#include "base/SettingsRegistry.h"
#include "gui/dialogs/sif/KsDialog.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/FloatTableWidgets.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/TopLevels.h"
#include "gui/framework/UiText.h"
#include "gui/plots/XYPlot.h"

#include <algorithm>
#include <cfloat>

using namespace FX;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::SifPath;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// The latest crack step whose first front starts with SIFs: its load steps
/// are the ones listed.
int ListedStep(const ZTools::CrackGrowthData& data)
{
    // The scan runs backwards because the newest steps may not have SIFs yet: with five steps and
    // SIFs up to the fourth, it returns 3.
    for (int s = data.steps.Count() - 1; s >= 0; --s)
        if (data.PointHasFlag(s, 0, 0, FrontPoint::HAS_KS))
            return s;
    // Without SIFs in any step the last step is taken, and the max turns the -1 of empty data into
    // 0.
    return std::max(data.steps.Count() - 1, 0);
}

} // namespace

FXDEFMAP(KsPathDialog) KsPathDialogMap[] = {
    FXMAPFUNC(SEL_COMMAND, KsPathDialog::ID_CREATE_PATH_FILE, KsPathDialog::onCmdCreateFile),
};
FXIMPLEMENT(KsPathDialog, KsDialogBase, KsPathDialogMap, ARRAYNUMBER(KsPathDialogMap))

void KsPathDialog::Updater::Update()
{
    // Neither call recomputes the path; the panel reports here after its own changes, so its path
    // is taken as it stands.
    viewer->UpdatePathDisplay();
    viewer->UpdatePlot();
}

KsPathDialog::KsPathDialog(FXComposite* parent, FXTopWindow* window, const Z3DView::ViewState& viewState,
                           const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                           const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                           const Z3DView::DisplayManager& display, std::unique_ptr<KsPathWriteCallback> writeCallback,
                           int front, FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                           FXint padRight)
    : KsDialogBase(parent, viewState, String(UiText("Stress Intensity Factors")), data, femUnits, displayUnits,
                   display, options, x, y, width, height, padLeft, padRight),
      sifParams(sifParams),
      updater(std::make_unique<Updater>(this)),
      writeCallback(std::move(writeCallback))
{
    // The menus act on the enclosing window, as this dialog is just a frame inside it.
    plotManager.closeWindow = window;
    plotManager.closeByAccept = false;
    plotManager.BuildMenus(this, 0x71000);
    // A raw pointer: unitConverter keeps ownership and has to live as long as the plot manager may
    // use it.
    plotManager.unitsDelegate = unitConverter.get();
    // The page frames come from this call, so it has to precede the plots and panels below. Each
    // frame is tested for null before use, which lets a layout leave pages out.
    BuildCommonLayout(0x81EF1);
    // No growth-step selector: the load steps listed are those of the latest
    // crack step with SIFs.
    growthStepValues.Clear();
    // The list holds this one entry, so whatever looks up the selected growth step finds the step
    // whose load steps are shown.
    growthStepValues.Append(ListedStep(*crackData));

    const int steps = crackData->steps.Count();
    // The last crack step may have been grown but not yet analysed. In that case, and with at
    // least two steps, J and T are looked for one step earlier: four steps without SIFs on the
    // last give index 2. Otherwise -1 addresses the last step.
    const int dataStep = !crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_KS) && steps >= 2 ? steps - 2 : -1;
    const bool hasJ = crackData->PointHasFlag(dataStep, 0, 0, FrontPoint::HAS_JS);
    const bool hasT = crackData->PointHasFlag(dataStep, 0, 0, FrontPoint::HAS_TS);
    const bool hasTemp = crackData->PointHasFlag(-1, 0, 0, FrontPoint::HAS_TEMP);

    Z3DMXYPlot::Settings settings;
    settings.xLabel = String(UiText("$\\rm distance \\ along \\ path"));
    const String font = ZTools::SettingsRegistry::Instance().ReadString("prog_defs", "plot font", "times");
    settings.titleFont = font;
    settings.labelFont = font;
    // One blank title makes room for titles[0], which the loop overwrites for each plot.
    settings.titles.Append(String());
    const struct {
        FXComposite* frame;
        Z3DMXYPlot** plot;
        int kind;
        const char* title;
    } plots[] = {
        {kiFrame, &kiPlot, KIND_KI, "Mode I Stress Intensity Factor"},
        {kiiFrame, &kiiPlot, KIND_KII, "Mode II Stress Intensity Factor"},
        {kiiiFrame, &kiiiPlot, KIND_KIII, "Mode III Stress Intensity Factor"},
        {jFrame, &jPlot, KIND_J, "Total J-Integral"},
        {tFrame, &tPlot, KIND_T, "T-Stress"},
    };
    // Pages are built in the order of the Kind enum, and tabKinds gets one entry for each page
    // that exists. It therefore stays parallel to the tabs even when a page is left out, and a new
    // page has to append its kind at the matching place.
    for (const auto& entry : plots) {
        if (!entry.frame)
            continue;
        settings.titles[0] = String(UiText(entry.title));
        auto* holder = new FXHorizontalFrame(entry.frame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
        *entry.plot = new Z3DMXYPlot(holder, settings, nullptr, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // The plot manager numbers plots by its own order of adding, which differs from the kind
        // when a page is missing, so the number is kept per kind for create() and OnQuantityTab.
        plotIndexByKind[entry.kind] = plotManager.AddPlot(*entry.plot);
        tabKinds.Append(entry.kind);
    }
    if (tableFrame) {
        auto* holder = new FXHorizontalFrame(tableFrame, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
        outputTable = new Z3DOutputTable(holder, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // The max keeps a negative point count from becoming a row count. The seven columns match
        // those that RedrawTable fills; the rows are just a starting size, as the path's entry
        // count can differ.
        outputTable->setTableSize(std::max(crackData->NumFrontPoints(-1, front), 0), 7);
        outputTable->setVisibleRows(18);
        outputTable->setVisibleColumns(4);
        tabKinds.Append(KIND_TABLE);
    }
    if (pathFrame) {
        // The panel works on this dialog's own crackData and calls the updater through a raw
        // pointer, so both have to outlive it.
        pathPanel = new PathBase(pathFrame, *crackData, updater.get(), LAYOUT_FILL_X | LAYOUT_FILL_Y);
        pathPanel->FillStepLists();
        tabKinds.Append(KIND_PATH);
    }
    if (exportFrame) {
        auto* row = new FXHorizontalFrame(exportFrame, LAYOUT_FILL_X);
        FXComposite* content = BuildExportPanel(this, row);
        new Z3DCheckButtonObs(&writeKI, content, "KI");
        new Z3DCheckButtonObs(&writeKII, content, "KII");
        new Z3DCheckButtonObs(&writeKIII, content, "KIII");
        // Quantities that the data lack still get a check button, but a disabled one. Their values
        // are set to false below, so the user cannot ask for a column without data.
        const struct {
            ZTools::ObsValue<bool>* value;
            const char* label;
            bool enabled;
        } checks[] = {
            {&writeJ, "J-Integral", hasJ},
            {&writeT, "T-Stress", hasT},
            {&writeTemp, "Temperature", hasTemp},
            {&writeNormalizedCoords, "normalized coordinates", true},
            {&writeCartesianCoords, "Cartesian coordinates", true},
            {&writePathAxes, "front coordinate axes", true},
        };
        for (const auto& check : checks) {
            auto* button = new Z3DCheckButtonObs(check.value, content, UiLabel(check.label));
            if (!check.enabled)
                button->disable();
        }
        tabKinds.Append(KIND_EXPORT);
        new FXFrame(row, LAYOUT_FIX_WIDTH, 0, 0, 50, 1);
        auto* optionsBox = new FXGroupBox(row, UiLabel("Options"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE);
        new Z3DCheckButtonObs(&darwinFormat, optionsBox, UiLabel("DARWIN .kva format"));
        new Z3DCheckButtonObs(&allFrontPointFormat, optionsBox, UiLabel("all front point format"));
        new FXButton(exportFrame, UiLabel("Create File"), nullptr, this, ID_CREATE_PATH_FILE,
                     FXuint(BUTTON_NORMAL) | LAYOUT_LEFT);
    }

    // The defaults are set once the buttons exist, so that the buttons observing these values
    // follow them. By default a file gets the three SIFs and the Cartesian coordinates.
    delimiter.Set(0);
    writeKI.Set(true);
    writeKII.Set(true);
    writeKIII.Set(true);
    writeJ.Set(false);
    writeT.Set(false);
    writeTemp.Set(false);
    writeNormalizedCoords.Set(false);
    writeCartesianCoords.Set(true);
    writePathAxes.Set(false);
    darwinFormat.Set(false);
    allFrontPointFormat.Set(false);
    quantityKind = KIND_KI;
}

// Members are destroyed after this body but before the base destructor runs. Leaving the child
// windows to the base would let them reach values that are already gone.
KsPathDialog::~KsPathDialog()
{
    // The check buttons and the path panel observe members; the panel also
    // calls the updater.
    DeleteChildren(this);
}

void KsPathDialog::create()
{
    // The base creates the windows first; the lists, path and plots filled below belong to them.
    KsDialogBase::create();
    quantityKind = KIND_KI;
    plotManager.SetCurrentPlot(plotIndexByKind[KIND_KI]);
    // The selectors are filled before the path type is reset, and the path is reset before it is
    // drawn or plotted, since each step reads what the one before it settled.
    RefillLoadStepList();
    RefillFrontList();
    if (pathPanel)
        pathPanel->ResetPathType();
    UpdatePathDisplay();
    UpdatePlot();
    // The front segments are added once here, apart from UpdatePathDisplay, because they do not
    // change with the path. The closing Draw puts them on screen.
    AddCrackFrontSegments(*display, *crackData);
    display->Draw();
}

// Turns the selected load step into the result sets to read. The list index counts from 0 while
// the map counts load steps from 1. With three load steps, index 1 gives the set of load step 2,
// and index 3, one past the last, is the "sum" entry and gives the sets of load steps 1, 2 and 3.
List<int> KsPathDialog::PathResultSets()
{
    ZTools::LoadStepMap& map = StepMap(-1);
    const int n = map.NumLoadSteps();
    List<int> sets;
    // The n > 0 test keeps index 0 of an empty map from being taken for "sum", which would return
    // no sets.
    if (loadStepIndex.value == n && n > 0) {
        for (int j = 1; j <= n; ++j)
            sets.Append(map.ResultIndex(j, -1));
    } else {
        // An index of -1, meaning nothing chosen, is raised to 0 and so reads load step 1.
        sets.Append(map.ResultIndex(std::max(loadStepIndex.value, 0) + 1, -1));
    }
    return sets;
}

// Adds the K vectors component by component in the stored FEM units; callers convert the result. A
// set that the entry lacks adds zero, so a short value list lowers the sum instead of failing.
Trivex KsPathDialog::PathK(const SifPath::SifEntry& entry)
{
    Trivex sum;
    for (int set : PathResultSets())
        sum += EntryOr(entry.k_values, set, Trivex());
    return sum;
}

// The scalar counterpart of PathK for J and T, with the same rule for missing sets.
double KsPathDialog::PathValue(const List<double>& values)
{
    double sum = 0.0;
    for (int set : PathResultSets())
        sum += EntryOr(values, set, 0.0);
    return sum;
}

void KsPathDialog::UpdatePlot()
{
    // There is nothing to draw until the panel has a path, so an early call leaves the plot and
    // table as they are.
    if (!pathPanel || !pathPanel->Path())
        return;
    // Gives up a mouse grab the window may still hold before the page is redrawn.
    ungrab();
    const SifPath& path = *pathPanel->Path();
    List<double> lengths;
    // Gives the distance along the path for each entry; lengths[i] belongs to path.entries[i] in
    // the loops here and in RedrawTable.
    path.CumulativeLengths(lengths);
    // This test has to come before the next one: KIND_TABLE is 5 and KIND_T is 4, so the table
    // would otherwise be rejected with the pages that have no curve.
    if (quantityKind == KIND_TABLE) {
        RedrawTable(path, lengths);
        return;
    }
    if (quantityKind > KIND_T)
        return;
    PlotCurvePoints curve(path.entries.Count());
    for (int i = 0; i < path.entries.Count(); ++i) {
        const SifPath::SifEntry& entry = path.entries[i];
        const double x = femUnits.ConvertLength(lengths[i], displayUnits);
        // KIND_KI to KIND_KIII are consecutive, so the difference picks the vector component:
        // KIND_KII gives index 1, the mode II value.
        if (quantityKind <= KIND_KIII)
            curve.Append({x, femUnits.ConvertK(PathK(entry)[quantityKind - KIND_KI], displayUnits)});
        else if (quantityKind == KIND_J && entry.j_values.Count() > 0)
            curve.Append({x, femUnits.ConvertG(PathValue(entry.j_values), displayUnits)});
        else if (quantityKind == KIND_T && entry.t_values.Count() > 0)
            curve.Append({x, femUnits.ConvertStress(PathValue(entry.t_values), displayUnits)});
    }
    // The kinds of the quantities along the path are those of the SIF viewer.
    static_assert(int(KIND_T) == int(KsDialog::KIND_T) && int(KIND_KI) == int(KsDialog::KIND_KI));
    const String yText = SifKindAxisText(quantityKind, femUnits, displayUnits);
    List<PlotCurvePoints> curves;
    curves.Append(curve);
    plotManager.SetPlotData(curves, String(UiText("$\\rm distance \\ along \\ path")), yText, List<String>());
}

void KsPathDialog::RedrawTable(const SifPath& path, const List<double>& lengths)
{
    if (!outputTable)
        return;
    // The table takes its data by column, so each row is worked out first and then dealt out to
    // the seven lists.
    List<List<double>> columns;
    for (int c = 0; c < 7; ++c)
        columns.Append(List<double>());
    for (int i = 0; i < path.entries.Count(); ++i) {
        const SifPath::SifEntry& entry = path.entries[i];
        const Trivex k = femUnits.ConvertK(PathK(entry), displayUnits);
        const Trivex at = femUnits.ConvertLength(entry.point, displayUnits);
        const double row[7] = {femUnits.ConvertLength(lengths[i], displayUnits), k.x, k.y, k.z, at.x, at.y, at.z};
        for (int c = 0; c < 7; ++c)
            columns[c].Append(row[c]);
    }
    // The headings have to keep the order of the row array above: length, three SIFs, three
    // coordinates.
    outputTable->SetData(columns, List<String>{String(UiText("Length")), String("KI"), String("KII"),
                                               String("KIII"), String("X"), String("Y"), String("Z")});
}

void KsPathDialog::UpdatePathDisplay()
{
    DrawPathOfPanel(*display, pathPanel);
}

// The path is recomputed first because the 3-D view and the plot both read the panel's current
// path; in the other order they would show the old one.
void KsPathDialog::RecomputeAndRedraw()
{
    if (pathPanel)
        pathPanel->RecomputePath();
    UpdatePathDisplay();
    UpdatePlot();
}

// The load step decides which result sets are summed, not where the path runs, so redrawing the
// plot is enough here.
void KsPathDialog::OnLoadStepChanged()
{
    UpdatePlot();
}

void KsPathDialog::OnFrontChanged()
{
    RecomputeAndRedraw();
}

void KsPathDialog::OnOtherValueChanged(int, int)
{
    RecomputeAndRedraw();
}

void KsPathDialog::OnQuantityTab(int kind)
{
    quantityKind = kind;
    // The table, path and export pages have no plot and pass -1. The range test also keeps their
    // kinds from being used as a plot index.
    plotManager.SetCurrentPlot(kind >= 0 && kind <= KIND_T ? plotIndexByKind[kind] : -1);
    UpdatePlot();
}

void KsPathDialog::OnChange(int, int)
{
    // Every load-step change comes here, the base's choice of reaction
    // replaced by the path's.
    RecomputeAndRedraw();
}

void KsPathDialog::OnChange(double, int)
{
    RecomputeAndRedraw();
}

void KsPathDialog::OnChange(bool, int)
{
    RecomputeAndRedraw();
}

long KsPathDialog::onCmdCreateFile(FXObject*, FXSelector, void*)
{
    // Without a callback there is no writer, and without the panel no path settings. The message
    // still counts as handled, which is what returning 1 means in FOX.
    if (!writeCallback || !pathPanel)
        return 1;
    // The name only: the core's writer opens the file, so a writer that
    // refuses leaves an existing file as it was.
    String fileName;
    // The DARWIN option decides the file extension offered here as well as the format passed on
    // below.
    if (!AskSaveFile(this, String(darwinFormat.value ? "kva" : "sif"), String(UiText("Stress Intensity Factors")),
                     fileName))
        return 1;
    // Indexed by the delimiter value: 0 is a space, 1 a tab, 2 a comma. The clamp below keeps an
    // unexpected value inside the array, so 5 would give a comma.
    const char delimiters[3] = {' ', '\t', ','};
    KsPathWriteCallback& out = *writeCallback;
    // All options have to be on the callback before Write is called, since Write itself is given
    // just the file, load step, path and units.
    out.delimiter = delimiters[std::clamp(delimiter.value, 0, 2)];
    out.a = true;
    out.ki = writeKI.value;
    out.kii = writeKII.value;
    out.kiii = writeKIII.value;
    out.j = writeJ.value;
    out.t = writeT.value;
    out.temp = writeTemp.value;
    out.ncrd = writeNormalizedCoords.value;
    out.crd = writeCartesianCoords.value;
    out.axes = writePathAxes.value;
    out.darwin = darwinFormat.value;
    out.allNodes = allFrontPointFormat.value;
    ZTools::SifPathParams params;
    // The defaults go in first, so a parameter that the panel does not set still has a defined
    // value.
    params.SetDefaults();
    pathPanel->GetPathParams(params);
    writeCallback->Write(fileName, ExportLoadStep(), -1, params, femUnits, displayUnits);
    return 1;
}

Z3DTopLevel* OpenKsPathDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                              const ZTools::CrackGrowthData& data, const ZTools::SifCompParams& sifParams,
                              const ZTools::Units& femUnits, const ZTools::Units& displayUnits,
                              const Z3DView::DisplayManager& display,
                              std::unique_ptr<KsPathWriteCallback> writeCallback)
{
    // The owner serves just to find the application object and may be null; the new window is not
    // made its child.
    FXApp* app = owner ? owner->getApp() : FXApp::instance();
    auto* window = new Z3DTopLevel(app, title, DECOR_ALL, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // The dialog is a child of the window's content frame, which deletes it under FOX's ownership
    // rules, so the pointer is not kept. The callback's ownership moves into the dialog.
    new KsPathDialog(window->content, window, viewState, data, sifParams, femUnits, displayUnits, display,
                     std::move(writeCallback), 0, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 10, 10);
    // Creating the window also creates its children, which runs KsPathDialog::create and so fills
    // the viewer before it is shown.
    window->create();
    window->show(PLACEMENT_SCREEN);
    return window;
}
