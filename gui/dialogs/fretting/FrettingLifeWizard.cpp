/*
 * Reads a file of measured points into the caller's life data, mirrors them in an observed scatter
 * list that feeds the table, and fits a curve whose formula is shown below. LoadData is the single
 * way in from a file: it runs when the page is entered and after a file is browsed for. The plot
 * editor is the other source of change and works on a copy, which replaces the page's points only
 * on acceptance. The wizard's data record points at the page's members, so it follows both paths.
 */
#include "gui/dialogs/fretting/FrettingLifeWizard.h"

#include "base/ExceptBase.h"
#include "growth/fretting/FrettingLifeData.h"
#include "gui/dialogs/fretting/FrettingLifeText.h"
#include "gui/dialogs/materials/ScatterFuncDialog.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"

#include <fstream>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace {

// These two numbers are the family and model that LifeFitCoefficientCount knows as the fit with
// four coefficients.
constexpr int kPowerLawFamily = 1;
constexpr int kTwoTermPowerLaw = 2;

String Text(const char* text)
{
    return String(UiText(text));
}

} // namespace

FXDEFMAP(FrettingDisplayDataPanel) FrettingDisplayDataPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, FrettingDisplayDataPanel::ID_BROWSE, FrettingDisplayDataPanel::onCmdBrowse),
    FXMAPFUNC(SEL_COMMAND, FrettingDisplayDataPanel::ID_PLOT_EDIT, FrettingDisplayDataPanel::onCmdPlotEdit),
};

FXIMPLEMENT(FrettingDisplayDataPanel, Z3DWizardPanel, FrettingDisplayDataPanelMap,
            ARRAYNUMBER(FrettingDisplayDataPanelMap))

FrettingDisplayDataPanel::FrettingDisplayDataPanel(FXComposite* parent, Z3DWizard* owner,
                                                   ZTools::FrettingLifeData* life)
    : Z3DWizardPanel(parent, LAYOUT_FILL_X | LAYOUT_FILL_Y), wizard(owner), lifeData(life)
{
    auto* group = new FXGroupBox(this, UiLabel("Fretting fatigue crack nucleation"),
                                 FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* frame = new FXVerticalFrame(group, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* inner = new FXGroupBox(frame, FXString(), FXuint(FRAME_GROOVE) | LAYOUT_FILL_X | LAYOUT_FILL_Y);

    table = new Z3DObsgScatterFuncTbl(inner, &scatter, Text("number of fretting cycles"),
                                      Text("fretting nucleation"), nullptr, 0, LAYOUT_FILL_X);
    table->setColumnWidth(0, 180);
    table->setColumnWidth(1, 180);
    table->setVisibleRows(6);
    table->setVisibleColumns(2);
    // The table only displays; points are changed through the plot editor.
    table->disable();

    auto* buttons = new FXHorizontalFrame(inner, LAYOUT_FILL_X);
    browseButton = new FXButton(buttons, UiLabel("Browse for File"), nullptr, this, ID_BROWSE);
    plotEditButton = new FXButton(buttons, UiLabel("Plot/Edit Data"), nullptr, this, ID_PLOT_EDIT);
    // Stays disabled until LoadData has points to hand to the editor.
    plotEditButton->disable();

    auto* formulaRow = new FXHorizontalFrame(inner, LAYOUT_FILL_X);
    formulaField = new FXTextField(formulaRow, 55, nullptr, 0, TEXTFIELD_NORMAL);
    formulaField->setText("y=a(x^b)+c(x^d)");
    formulaField->disable();

    // The record gets the addresses of the page's members, so later assignments to them show up in
    // it without another Set.
    wizard->Set("fretting_data_file", {Z3DDataMixin::TYPE_STRING, &fretting_data_file});
    wizard->Set("fretting_life_data", {Z3DDataMixin::TYPE_PAIR_LIST, &fretting_life_data});
    wizard->Set("fretting_life_fitted_data", {Z3DDataMixin::TYPE_PAIR_LIST, &fretting_life_fitted_data});
    wizard->Set("fretting_life_fitfunc_type", {Z3DDataMixin::TYPE_INT, &fretting_life_fitfunc_type});
    wizard->Set("fretting_life_fitfunc_id", {Z3DDataMixin::TYPE_INT, &fretting_life_fitfunc_id});
    // A file name kept from an earlier run only fills the field here; the file is read when the
    // page is entered.
    if (lifeData && lifeData->fileName.Length() > 0)
        fretting_data_file = lifeData->fileName;
}

FrettingDisplayDataPanel::~FrettingDisplayDataPanel()
{
    // The table observes the page's scatter data: it goes first.
    DeleteChildren(this);
}

void FrettingDisplayDataPanel::SetFormula(const String& text)
{
    formulaField->setText(FXString(text.CStr()));
}

// Everything the previous file left is emptied first, so each early return below leaves a page
// without points, which IsComplete reports as unfinished. The points end up in three places: the
// life data for the fit, the scatter list for the table and fretting_life_data for the record.
void FrettingDisplayDataPanel::LoadData()
{
    cyclesLabel = String();
    parameterLabel = String();
    fretting_life_data.Clear();
    fretting_life_fitted_data.Clear();
    // The clearing is bracketed by a begin and an end notice so that the observing table can
    // follow the removal of all points at once.
    NotifyScatterBegin(&scatter);
    scatter.Clear();
    NotifyScatterEnd(&scatter);
    plotEditButton->disable();
    if (fretting_data_file.Length() == 0 || !lifeData)
        return;

    try {
        lifeData->ReadFile(fretting_data_file);
    } catch (const ZTools::ExceptBase&) {
        // A file the reader rejects leaves the page empty; the box says which.
        lifeData->Clear();
        // The box comes after the life data is cleared, so no partly read points remain behind it.
        ShowErrorBox(this, Text("File Format Error"),
                     String::FormatUnbounded(UiText("Format error in file (%s)"), fretting_data_file.CStr()));
        return;
    }
    fretting_life_data = lifeData->points;
    if (lifeData->points.Count() == 0)
        return;

    cyclesLabel = lifeData->cyclesLabel;
    parameterLabel = lifeData->valueLabel;
    for (const UPair<double>& point : lifeData->points) {
        scatter.Append(point);
        // The notice follows the append, so the point is already in the list when an observer
        // hears of it.
        NotifyScatterAdded(&scatter, point);
    }
    fretting_life_fitfunc_type = kPowerLawFamily;
    fretting_life_fitfunc_id = kTwoTermPowerLaw;

    // The type and id must be in place before Fit is called, and the formula is then built for the
    // same pair.
    lifeData->fitType = kPowerLawFamily;
    lifeData->fitId = kTwoTermPowerLaw;
    lifeData->Fit();
    const String formula = LifeFitFormula(kPowerLawFamily, kTwoTermPowerLaw, lifeData->coefficients);
    SetFormula(formula);
    // An empty formula means the coefficient list does not hold exactly four values, which is how
    // an unsuccessful fit shows here. The button below is enabled all the same, so the user can
    // try another fit in the editor.
    if (formula.Length() == 0)
        ShowWarningBox(this, Text("Error fitting curve to data;"), Text("try a different fit!"));
    plotEditButton->enable();
}

long FrettingDisplayDataPanel::onCmdBrowse(FXObject*, FXSelector, void*)
{
    std::ifstream stream;
    String chosen;
    if (!AskOpenFile(this, String("txt"), String(".txt"), stream, chosen, Text("Locate the fretting data file")))
        return 1;
    // The stream is needed only by the chooser; LoadData reads the file again by its name.
    stream.close();
    fretting_data_file = chosen;
    LoadData();
    return 1;
}

// Runs the editor as a modal dialog that opens with the two-term power law already fitted.
// Accepting takes over its points, fitted curve and choice of fit; cancelling keeps the points and
// puts the choice back to the two-term power law.
long FrettingDisplayDataPanel::onCmdPlotEdit(FXObject*, FXSelector, void*)
{
    // The editor works on a copy of the points only: the page's own observers
    // must not hear the editor's changes before it is accepted.
    ObsScatterFunc copy;
    copy.points = scatter.points;
    // The labels read from the file win; the general wording is used when the file gave none.
    const String xLabel = cyclesLabel.Length() > 0 ? cyclesLabel : Text("Number of fretting cycles to initiation");
    const String yLabel = parameterLabel.Length() > 0 ? parameterLabel : Text("Fretting parameter");
    const String title = Text("Fretting fatigue crack nucleation");
    // The editor holds a pointer to the copy, which is declared earlier and so is destroyed after
    // it.
    Z3DScatterFunc editor(&copy, this, xLabel, yLabel, title, title, true, DECOR_TITLE | DECOR_BORDER, 0, 0, 0, 0,
                          10, 10, 10, 10);
    editor.FitFamily = kPowerLawFamily;
    editor.FitForm = kTwoTermPowerLaw;
    editor.Refit();
    if (editor.execute(PLACEMENT_CURSOR)) {
        scatter.points = copy.points;
        // The points were replaced as a whole by plain assignment, which tells nobody, so the
        // table needs this notice to redraw.
        NotifyScatterChanged(&scatter);
        fretting_life_data = copy.points;
        fretting_life_fitted_data.Clear();
        // The fitted curve is the plot's second one. Without a plot or a second curve the fitted
        // data stays empty instead of keeping points of an earlier fit.
        if (editor.plot && editor.plot->curves.Count() > 1)
            for (const auto& point : editor.plot->curves[1].points)
                fretting_life_fitted_data.Append(UPair<double>{point.first, point.second});
        fretting_life_fitfunc_type = editor.FitFamily;
        fretting_life_fitfunc_id = editor.FitForm;
    } else {
        fretting_life_fitfunc_type = kPowerLawFamily;
        fretting_life_fitfunc_id = kTwoTermPowerLaw;
    }
    const bool fitted = editor.FitForm >= 0;
    SetFormula(fitted ? LifeFitFormula(fretting_life_fitfunc_type, fretting_life_fitfunc_id, editor.FitCoefficients)
                      : String());
    return 1;
}

FXIMPLEMENT(FrettingReadDataWizard, Z3DWizard, nullptr, 0)

FrettingReadDataWizard::FrettingReadDataWizard(FXWindow* owner, const FXString& title,
                                               ZTools::FrettingLifeData* lifeData)
    : Z3DWizard(owner, title, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10)
{
    page = new FrettingDisplayDataPanel(switcher, this, lifeData);
    AddPanel(page, "DisplayData", "");
}
