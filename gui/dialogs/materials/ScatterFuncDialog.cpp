/*
 * Edits a set of scatter points in a table, plots them and fits polynomial or nonlinear curves to
 * them. The point data send no notices when written to, so code that changes them calls one of the
 * NotifyScatter functions afterwards, and the table, plot and monitor react to that. A begin and
 * end pair around many changes lets the widgets refresh once. In the plot, curve 0 holds the data
 * and curve 1 the latest successful fit. The fit commands leave their result in the
 * FitCoefficients, FitFamily and FitForm members, from which Refit can repeat the choice on the
 * current points.
 */
#include "gui/dialogs/materials/ScatterFuncDialog.h"

#include "gui/dialogs/materials/FunctionEditorCells.h"
#include "gui/framework/TableFileCommands.h"

#include "base/ModelCurveFit.h"
#include "base/XYPolyFit.h"

#include <algorithm>
#include <cstdlib>

using namespace FX;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace {

// A copy, so that an observer that unregisters while being told does not
// shift the list being walked.
List<ScatterFuncObserver*> ScatterObservers(const ObsScatterFunc* data)
{
    return data->observers;
}

// As atof reports no error, blank text or text that does not start with a number reads as 0.
double ScatterCellValue(const FXTable* table, int row, int column)
{
    return std::atof(table->getItemText(row, column).text());
}

} // namespace

void NotifyScatterBegin(ObsScatterFunc* data)
{
    for (ScatterFuncObserver* observer : ScatterObservers(data))
        observer->BeginUpdate(data);
}

void NotifyScatterEnd(ObsScatterFunc* data)
{
    for (ScatterFuncObserver* observer : ScatterObservers(data))
        observer->EndUpdate(data);
}

// To be called after points were changed in place. It does not know which ones changed, so it
// reports them all, between a begin and an end notice that let the widgets skip the single reports
// and refresh once. With no points, observers still get the begin and the end.
void NotifyScatterChanged(ObsScatterFunc* data)
{
    NotifyScatterBegin(data);
    for (int k = 0; k < data->Count(); ++k)
        for (ScatterFuncObserver* observer : ScatterObservers(data))
            observer->PointChanged(data, k, (*data)[k]);
    NotifyScatterEnd(data);
}

// The point has to be in the data before this is called, because the table's PointAdded takes the
// count to include it.
void NotifyScatterAdded(ObsScatterFunc* data, const UPair<double>& point)
{
    for (ScatterFuncObserver* observer : ScatterObservers(data))
        observer->PointAdded(data, point);
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DObsgScatterFuncTbl, Z3DFloatTable, nullptr, 0)

Z3DObsgScatterFuncTbl::Z3DObsgScatterFuncTbl(FXComposite* parent, ObsScatterFunc* observed, const String& x,
                                             const String& y, FXObject* target, FXSelector selector, FXuint options)
    : Z3DFloatTable(parent, target, selector, options), data(observed), xLabel(x), yLabel(y)
{
    data->AddObserver(this);
    setVisibleColumns(2);
    setRowHeaderWidth(30);
    Refill();
}

Z3DObsgScatterFuncTbl::~Z3DObsgScatterFuncTbl()
{
    data->RemoveObserver(this);
}

void Z3DObsgScatterFuncTbl::Refill()
{
    ObsFillPointRows(this, data->points, true);
    setColumnText(0, FXString(xLabel.CStr()));
    setColumnText(1, FXString(yLabel.CStr()));
}

// The range check uses the rows on display, which can differ from the number of points.
void Z3DObsgScatterFuncTbl::PointChanged(ObsScatterFunc*, int index, const UPair<double>& point)
{
    if (inUpdate || index < 0 || index >= getNumRows())
        return;
    setItemText(index, 0, FunctionCellText(point.first), FALSE);
    setItemText(index, 1, FunctionCellText(point.second), FALSE);
}

void Z3DObsgScatterFuncTbl::PointAdded(ObsScatterFunc*, const UPair<double>& point)
{
    if (inUpdate)
        return;
    const int count = data->Count();
    // Keeps an entry row below the new point. With 2 points in 3 rows, a third raises the count to
    // 3 and a fourth row is inserted. After typing in the table the row is already there, so
    // nothing is inserted.
    if (count >= getNumRows())
        insertRows(getNumRows(), 1);
    setRowText(count - 1, FXString(String::Format("%d", count).CStr()));
    setItemText(count - 1, 0, FunctionCellText(point.first), FALSE);
    setItemText(count - 1, 1, FunctionCellText(point.second), FALSE);
}

// The refill blanks the entry row, so the record of a half-typed point is dropped too. Editing an
// existing point ends here through NotifyScatterChanged and therefore also discards a lone x or y
// waiting in the entry row.
void Z3DObsgScatterFuncTbl::EndUpdate(ObsScatterFunc*)
{
    inUpdate = false;
    Refill();
    entryState = 0;
}

void Z3DObsgScatterFuncTbl::acceptInput(FXbool notify)
{
    // Range and editor are noted first because FOX clears both while accepting input. If no editor
    // was open, nothing was typed and the data are not touched.
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    for (int r = range.fm.row; r <= range.to.row; ++r) {
        for (int c = range.fm.col; c <= range.to.col; ++c) {
            if (r < 0 || c < 0)
                continue;
            const double value = ScatterCellValue(this, r, c);
            if (r < data->Count()) {
                // In place: scatter points keep the order they were given in.
                if (c == 0)
                    (*data)[r].first = value;
                else
                    (*data)[r].second = value;
                // The assignment above goes straight into the list and informs nobody, so the plot
                // and the monitor learn of the edit through this call.
                NotifyScatterChanged(data);
                continue;
            }
            if (!EntryRowComplete(this, entryState, r, c))
                continue;
            // Both values are taken from the cells before the rows move. An x that already occurs
            // is accepted, as scatter data may hold several points at one x.
            const UPair<double> point{ScatterCellValue(this, r, 0), ScatterCellValue(this, r, 1)};
            // The new entry row is made before the point is announced, so PointAdded finds enough
            // rows. With 3 points in 4 rows this gives 5 rows, and the count of 4 then needs no
            // further one.
            insertRows(r + 1, 1);
            setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
            data->Append(point);
            NotifyScatterAdded(data, point);
            // The entry row's index equals the point count; the minimum keeps the cursor inside
            // the table if it has fewer rows than that.
            const int entry = std::min(data->Count(), getNumRows() - 1);
            setCurrentItem(entry, 0);
            makePositionVisible(entry, 0);
            entryState = 0;
        }
    }
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DObsgScatterFuncPlot, Z3DMXYPlot, nullptr, 0)

namespace {

// The base class needs its settings complete in the initialiser list, before the constructor body
// runs, so they are put together in a function.
Z3DMXYPlot::Settings ScatterPlotSettings(const String& xLabel, const String& yLabel)
{
    Z3DMXYPlot::Settings settings;
    settings.xLabel = xLabel;
    settings.yLabel = yLabel;
    settings.flags |= Z3DMXYPlot::SHOW_LEGEND;
    return settings;
}

} // namespace

Z3DObsgScatterFuncPlot::Z3DObsgScatterFuncPlot(FXComposite* parent, ObsScatterFunc* observed, const String& xLabel,
                                               const String& yLabel, const String& legendText, FXuint options,
                                               FXint x, FXint y, FXint width, FXint height)
    : Z3DMXYPlot(parent, ScatterPlotSettings(xLabel, yLabel), nullptr, 0, options, x, y, width, height),
      data(observed)
{
    // Curve 0 must be appended before Rebuild, which uses curves[0] without checking that it
    // exists.
    Curve markers;
    markers.style = 2;
    markers.name = legendText;
    ScaleCurve(markers);
    curves.Append(markers);
    Rebuild();
    data->AddObserver(this);
}

Z3DObsgScatterFuncPlot::~Z3DObsgScatterFuncPlot()
{
    data->RemoveObserver(this);
}

// Replaces the points of curve 0 alone. A fitted curve in position 1 stays as it was drawn until
// another fit is made, even though the data have changed.
void Z3DObsgScatterFuncPlot::Rebuild()
{
    curves[0].points.Clear();
    for (const UPair<double>& point : data->points)
        curves[0].points.Append({point.first, point.second});
    UpdateLayout();
    update();
}

void Z3DObsgScatterFuncPlot::PointChanged(ObsScatterFunc*, int, const UPair<double>&)
{
    if (!inUpdate)
        Rebuild();
}

void Z3DObsgScatterFuncPlot::PointAdded(ObsScatterFunc*, const UPair<double>&)
{
    if (!inUpdate)
        Rebuild();
}

void Z3DObsgScatterFuncPlot::EndUpdate(ObsScatterFunc*)
{
    inUpdate = false;
    Rebuild();
}

// ---------------------------------------------------------------------------

Z3DObsgScatterFuncMonitor::Z3DObsgScatterFuncMonitor(ObsScatterFunc* observed) : data(observed)
{
    data->AddObserver(this);
}

Z3DObsgScatterFuncMonitor::~Z3DObsgScatterFuncMonitor()
{
    data->RemoveObserver(this);
}

// ---------------------------------------------------------------------------

namespace {

const Z3DMenuItem kScatterFileItems[] = {
    {"Open...", "Ctl-O", "Open a file.", Z3DScatterFunc::ID_OPEN},
    {"Save...", "Ctl-S", "Save a file.", Z3DScatterFunc::ID_SAVE},
    {"Save As...", nullptr, "Save a file.", Z3DScatterFunc::ID_SAVE_AS},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuItem kScatterEditItems[] = {
    {"Edit / Readonly", nullptr, "Switch between edit modes.", Z3DScatterFunc::ID_TOGGLE_EDIT},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuItem kScatterFitItems[] = {
    {"Linear: y=a+bx", nullptr, "Linear fit.", Z3DScatterFunc::ID_FIT_LINEAR},
    {"Polynomial_2: y=a+bx+cx^2", nullptr, "2nd order polynomial fit.", Z3DScatterFunc::ID_FIT_QUADRATIC},
    {"Polynomial_3: y=a+bx+cx^2+dx^3", nullptr, "3rd order polynomial fit.", Z3DScatterFunc::ID_FIT_CUBIC},
    {"PowerLaw: y=a(x^b)", nullptr, "Power-law Levenberg-Marquardt fit.", Z3DScatterFunc::ID_FIT_POWER},
    {"PowerLaw+c: y=a(x^b)+c", nullptr, "Power-law + constant Levenberg-Marquardt fit.",
     Z3DScatterFunc::ID_FIT_POWER_PLUS_C},
    {"PowerLaw2: y=a(x^b)+c(x^d)", nullptr, "Two term Power-law Levenberg-Marquardt fit.",
     Z3DScatterFunc::ID_FIT_POWER2},
    {"Exponential: y=a(e^(bx))+c", nullptr, "Exponential Levenberg-Marquardt fit.",
     Z3DScatterFunc::ID_FIT_EXPONENTIAL},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuRecord kScatterMenus[] = {
    {"File", kScatterFileItems},
    {"Edit", kScatterEditItems},
    {"Fit", kScatterFitItems},
    {nullptr, nullptr},
};

// Indexed by the command id minus ID_FIT_LINEAR, so the order must follow the ids: linear,
// quadratic, cubic. The entry at index i belongs to order i + 1.
const char* const kPolynomialLabels[] = {"y = a + bx", "y = a + bx + cx^2", "y = a + bx + cx^2 + dx^3"};

// Ties together what one nonlinear fit needs: the text for the plot, the function to fit and its
// number of parameters.
struct NonlinearForm {
    const char* label;
    ZTools::ModelCurveFit::ModelFunction model;
    // Also decides in FitNonlinear how many starting values are supplied; that code deals with 2,
    // 3 and 4.
    int parameters;
};

// The index is the command id minus ID_FIT_POWER, and Refit accepts 0 to 3. A new form needs a
// matching id, a place in the same order and a wider range there.
const NonlinearForm kNonlinearForms[] = {
    {"y = ax^b", ZTools::ModelCurveFit::PowerLaw, 2},
    {"y = ax^b + c", ZTools::ModelCurveFit::PowerLawPlusConstant, 3},
    {"y = ax^b + cx^d", ZTools::ModelCurveFit::PowerLaw2, 4},
    {"y = ae^{bx} + c", ZTools::ModelCurveFit::ExponentialPlusConstant, 3},
};

} // namespace

// One range entry sends the fit commands to OnFit, which tells them apart by id. The ids therefore
// have to be consecutive, with the polynomials before the nonlinear forms.
FXDEFMAP(Z3DScatterFunc) Z3DScatterFuncMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DScatterFunc::ID_OPEN, Z3DScatterFunc::OnOpen),
    FXMAPFUNC(SEL_COMMAND, Z3DScatterFunc::ID_SAVE, Z3DScatterFunc::OnSave),
    FXMAPFUNC(SEL_COMMAND, Z3DScatterFunc::ID_SAVE_AS, Z3DScatterFunc::OnSaveAs),
    FXMAPFUNC(SEL_COMMAND, Z3DScatterFunc::ID_TOGGLE_EDIT, Z3DScatterFunc::OnToggleEdit),
    FXMAPFUNC(SEL_COMMAND, Z3DScatterFunc::ID_ACCEPT_ASKING, Z3DScatterFunc::OnAccept),
    FXMAPFUNCS(SEL_COMMAND, Z3DScatterFunc::ID_FIT_LINEAR, Z3DScatterFunc::ID_FIT_EXPONENTIAL,
               Z3DScatterFunc::OnFit),
};

FXIMPLEMENT(Z3DScatterFunc, Z3DMenuedDialog, Z3DScatterFuncMap, ARRAYNUMBER(Z3DScatterFuncMap))

Z3DScatterFunc::Z3DScatterFunc(ObsScatterFunc* edited, FXWindow* owner, const String& xLabel, const String& yLabel,
                               const String& legendText, const String& title, bool plotted, FXuint options, FXint x,
                               FXint y, FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                               FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DMenuedDialog(owner, FXString(title.CStr()), options | DECOR_TITLE | DECOR_BORDER, x, y, width, height,
                      kScatterMenus, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      data(edited), withPlot(plotted)
{
    // Routes the Accept button to OnAccept, so that unsaved changes can be asked about before the
    // dialog closes.
    acceptButton->setSelector(ID_ACCEPT_ASKING);
    auto* row = new FXHorizontalFrame(panelContainer, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* tableFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    table = new Z3DObsgScatterFuncTbl(tableFrame, data, xLabel, yLabel, nullptr, 0,
                                      LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT);
    // With fewer than two points the table starts open for typing; otherwise it starts locked and
    // the Edit menu unlocks it.
    editable = data->Count() < 2;
    if (!editable)
        LockEditorTable(table, true);
    auto* plotFrame = new FXVerticalFrame(row, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0,
                                          0, 0, 0, 0, 0);
    if (withPlot) {
        plot = new Z3DObsgScatterFuncPlot(plotFrame, data, xLabel, yLabel, legendText,
                                          FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        if (options & (kLogX | kLogY)) {
            // The flags are added to a copy of the plot's present settings, so the axis labels and
            // legend flag chosen at construction are kept when it is handed back.
            Z3DMXYPlot::Settings settings = plot->settings;
            if (options & kLogX)
                settings.flags |= Z3DMXYPlot::Settings::LOG_X;
            if (options & kLogY)
                settings.flags |= Z3DMXYPlot::Settings::LOG_Y;
            plot->SetSettings(settings);
            plot->UpdateLayout();
        }
        plot->disable();
    }
    monitor = std::make_unique<Z3DObsgScatterFuncMonitor>(data);
    // The table's layout asks for a fixed height, which is set here to the plot's default height,
    // or to 300 without a plot.
    table->setHeight(plot ? plot->getDefaultHeight() : 300);
}

// The widgets are deleted here, while the data they unregister from are still reachable; FOX
// removes a deleted child from its parent, so the base destructor does not meet them again. The
// data must outlive the dialog.
Z3DScatterFunc::~Z3DScatterFunc()
{
    // The widgets unregister from the caller's data before the monitor goes.
    delete table;
    table = nullptr;
    delete plot;
    plot = nullptr;
    monitor.reset();
}

// Needs a plot, as the pointer is not checked. The result refers to the plot's own list and
// changes when that is rebuilt.
const List<ZTools::Pair<double, double>>& Z3DScatterFunc::PlotPoints() const
{
    return plot->curves[0].points;
}

long Z3DScatterFunc::OnOpen(FXObject*, FXSelector, void*)
{
    ZTools::TablePoints read;
    if (!AskReadScatterPoints(this, read))
        return 1;
    // Begins the update before the old points go, so the widgets skip the notices sent for each
    // added point and refresh at the end notice.
    NotifyScatterBegin(data);
    data->Clear();
    monitor->changed = false;
    // The loop runs over x, so the reader has to supply at least as many y values.
    for (int k = 0; k < read.x.Count(); ++k) {
        const UPair<double> point{read.x[k], read.y[k]};
        data->Append(point);
        NotifyScatterAdded(data, point);
    }
    NotifyScatterEnd(data);
    // Locks the table after loading. If it was already locked, the toggle must not run, since it
    // would unlock it.
    if (editable)
        OnToggleEdit(nullptr, 0, nullptr);
    return 1;
}

long Z3DScatterFunc::OnSave(FXObject* sender, FXSelector selector, void* message)
{
    // No command stores a file name, so Save asks for one as Save As does.
    return OnSaveAs(sender, selector, message);
}

long Z3DScatterFunc::OnSaveAs(FXObject*, FXSelector, void*)
{
    ZTools::TablePoints out;
    for (const UPair<double>& point : data->points) {
        out.x.Append(point.first);
        out.y.Append(point.second);
    }
    AskSaveScatterPoints(this, out);
    return 1;
}

// Called by OnOpen with null arguments too, so none of them may be used here.
long Z3DScatterFunc::OnToggleEdit(FXObject*, FXSelector, void*)
{
    editable = !editable;
    LockEditorTable(table, !editable);
    return 1;
}

long Z3DScatterFunc::OnAccept(FXObject*, FXSelector, void*)
{
    if (monitor->changed && AskSaveBeforeClosing(this))
        OnSaveAs(nullptr, 0, nullptr);
    // Hands over to the FOX command that closes the dialog as accepted, after a save or straight
    // away.
    handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    return 1;
}

long Z3DScatterFunc::OnFit(FXObject*, FXSelector selector, void*)
{
    const int id = FXSELID(selector);
    // The polynomial ids come first, so one comparison separates the two families.
    // ID_FIT_QUADRATIC gives form 1, which means order 2 and the label "y = a + bx + cx^2".
    if (id <= ID_FIT_CUBIC) {
        const int form = id - ID_FIT_LINEAR;
        FitPolynomial(form + 1, kPolynomialLabels[form]);
        FitFamily = 0;
        FitForm = form;
        return 1;
    }
    FitFamily = 1;
    // Set before the fit runs, because a failure sets FitForm to -1 through ShowFitError.
    // Assigning it afterwards would hide the failure from Refit.
    FitForm = id - ID_FIT_POWER;
    FitNonlinear(FitForm);
    return 1;
}

// Repeats the last chosen fit on the present points. The ranges match the sizes of the two label
// tables, and the -1 left by a failed nonlinear fit matches neither, so nothing happens then.
void Z3DScatterFunc::Refit()
{
    if (FitFamily == 0 && FitForm >= 0 && FitForm <= 2)
        FitPolynomial(FitForm + 1, kPolynomialLabels[FitForm]);
    else if (FitFamily == 1 && FitForm >= 0 && FitForm <= 3)
        FitNonlinear(FitForm);
}

void Z3DScatterFunc::FitPolynomial(int order, const char* label)
{
    List<double> xs;
    List<double> ys;
    for (const UPair<double>& point : data->points) {
        xs.Append(point.first);
        ys.Append(point.second);
    }
    const ZTools::XYPolyFit fit(xs, ys, order, 0, 0);
    // Data that admit no fit give no coefficients: none are handed on.
    FitCoefficients = fit.Coefficients();
    FitCoefficientCount = FitCoefficients.Count();
    List<UPair<double>> samples;
    fit.Sample(samples);
    ShowFit(samples, label, fit.Correlation());
}

void Z3DScatterFunc::FitNonlinear(int form)
{
    const NonlinearForm& chosen = kNonlinearForms[form];
    // Without points there is no first or last y to start from: the fit
    // fails and hands on no coefficients.
    FitCoefficients.Clear();
    FitCoefficientCount = 0;
    if (data->Count() == 0) {
        ShowFitError(chosen.label);
        return;
    }
    // The count and the parameters are stored before convergence is judged, so they are also
    // present after a fit that did not converge. FitForm being -1 tells that case apart.
    FitCoefficientCount = chosen.parameters;
    List<double> xs;
    List<double> ys;
    for (const UPair<double>& point : data->points) {
        xs.Append(point.first);
        ys.Append(point.second);
    }
    // First and last mean the order of the list, not the smallest and largest x.
    const double yFirst = ys[0];
    const double yLast = ys[ys.Count() - 1];
    // The list must end up as long as the form's parameter count. With y values 2, 5, 9 the start
    // is {2, 0.5} for two parameters, {2, 0.5, 9} for three and {2, 0.5, 9, 0.5} for four.
    List<double> start{yFirst, 0.5};
    if (chosen.parameters >= 3)
        start.Append(yLast);
    if (chosen.parameters == 4)
        start.Append(0.5);
    ZTools::ModelCurveFit fit(xs, ys);
    fit.SetModel(chosen.model, chosen.parameters);
    fit.SetInitialParams(start);
    const bool converged = fit.Fit();
    FitCoefficients = fit.Params();
    if (!converged) {
        ShowFitError(chosen.label);
        return;
    }
    List<UPair<double>> samples;
    fit.Sample(samples);
    ShowFit(samples, chosen.label, fit.Correlation());
}

void Z3DScatterFunc::ShowFit(const List<UPair<double>>& samples, const char* label, double r)
{
    // Without a plot there is nothing to draw, but the coefficients stored by the caller remain
    // available.
    if (!plot)
        return;
    if (plot->curves.Count() < 2) {
        Z3DMXYPlot::Curve fitted;
        plot->ScaleCurve(fitted);
        plot->curves.Append(fitted);
    }
    // The reference is taken after the append, as growing the list may move its elements. A later
    // fit reuses this curve, so just one fit is shown at a time.
    Z3DMXYPlot::Curve& fitted = plot->curves[1];
    fitted.points.Clear();
    for (const UPair<double>& sample : samples)
        fitted.points.Append({sample.first, sample.second});
    // The label is set as math text and r is rounded to three decimals, so 0.98765 appears as
    // 0.988.
    fitted.name = String::Format("$%s \\colon \\ {\\rm coeff} = %.3f$", label, r);
    Z3DMXYPlot::Settings settings = plot->settings;
    // Removes the error text that an earlier failed fit may have left.
    settings.infoLines.Clear();
    settings.flags &= ~Z3DMXYPlot::SHOW_INFO;
    plot->SetSettings(settings);
    plot->UpdateLayout();
    plot->update();
}

void Z3DScatterFunc::ShowFitError(const char* label)
{
    // Done before the check for a plot, so that Refit skips the failed form in a dialog without
    // one as well.
    FitForm = -1;
    if (!plot)
        return;
    // The failed fit draws no curve; its label says that it failed.
    while (plot->curves.Count() > 1)
        plot->curves.RemoveLast();
    // Curve 0, the data, has been kept. The old lines are cleared so that repeated failures show
    // one message and do not pile up.
    Z3DMXYPlot::Settings settings = plot->settings;
    settings.infoLines.Clear();
    settings.infoLines.Append(String::Format("$%s \\colon \\ {\\rm error}$", label));
    settings.flags |= Z3DMXYPlot::SHOW_INFO;
    plot->SetSettings(settings);
    plot->UpdateLayout();
    plot->update();
}
