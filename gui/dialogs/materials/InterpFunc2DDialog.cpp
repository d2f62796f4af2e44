/*
 * Builds a dialog that edits a family of curves in place and a frame that shows its own copy of
 * one. In both, a combo, a table and a plot share one observed function and the index of the
 * current curve, so a change made through one part reaches the others by notification. The
 * dialog's commands write to the inner function and then notify. File reads fill a scratch family
 * first, which then replaces the edited curves and leaves the table locked. A monitor's changed
 * flag decides whether accepting first offers a save.
 */
#include "gui/dialogs/materials/InterpFunc2DDialog.h"

#include "gui/dialogs/materials/FunctionEditorCells.h"
#include "gui/framework/TableFileCommands.h"

using namespace FX;
using ZTools::String;

namespace {

// Cancel carries FXDialogBox's own ID and is handled by the base class, while Accept carries the
// dialog's ID so that OnAccept can ask about saving first.
const Z3DMenuItem kFunc2DFileItems[] = {
    {"Open...", "Ctl-O", "Open a file.", Z3DInterpFunc2D::ID_OPEN_CSV},
    {"Open AFGROW format...", "Ctl-O", "Open a file.", Z3DInterpFunc2D::ID_OPEN_AFGROW},
    {"Save...", "Ctl-S", "Save a file.", Z3DInterpFunc2D::ID_SAVE},
    {"Save As...", nullptr, "Save a file.", Z3DInterpFunc2D::ID_SAVE_AS},
    {"#separator", nullptr, nullptr, 0},
    {"Cancel", nullptr, "Cancel and quit.", FXDialogBox::ID_CANCEL},
    {"Accept", nullptr, "Accept and quit.", Z3DInterpFunc2D::ID_ACCEPT_ASKING},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuItem kFunc2DEditItems[] = {
    {"Edit / Readonly", nullptr, "Switch between edit modes.", Z3DInterpFunc2D::ID_TOGGLE_EDIT},
    {nullptr, nullptr, nullptr, 0},
};
// The tables are passed on without a count, so the null row has to stay last in each.
const Z3DMenuRecord kFunc2DMenus[] = {
    {"File", kFunc2DFileItems},
    {"Edit", kFunc2DEditItems},
    {nullptr, nullptr},
};

// The logarithmic axes of option bits 1 and 2.
void ApplyFunc2DLogAxes(Z3DMXYPlot* plot, FXuint options)
{
    // With neither bit set the plot is left untouched; options 3 makes both axes logarithmic.
    if (!(options & 3u))
        return;
    // Works on a copy of the settings and only adds bits, so the plot's other flags survive.
    Z3DMXYPlot::Settings settings = plot->settings;
    if (options & 1u)
        settings.flags |= Z3DMXYPlot::Settings::LOG_X;
    if (options & 2u)
        settings.flags |= Z3DMXYPlot::Settings::LOG_Y;
    plot->SetSettings(settings);
    plot->UpdateLayout();
    plot->update();
}

} // namespace

FXDEFMAP(Z3DInterpFunc2D) Z3DInterpFunc2DMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_OPEN_CSV, Z3DInterpFunc2D::OnOpenCsv),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_OPEN_AFGROW, Z3DInterpFunc2D::OnOpenAfgrow),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_SAVE, Z3DInterpFunc2D::OnSave),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_SAVE_AS, Z3DInterpFunc2D::OnSaveAs),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_ACCEPT_ASKING, Z3DInterpFunc2D::OnAccept),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_TOGGLE_EDIT, Z3DInterpFunc2D::OnToggleEdit),
    FXMAPFUNC(SEL_COMMAND, Z3DInterpFunc2D::ID_ADD_CURVE, Z3DInterpFunc2D::OnAddCurve),
};

FXIMPLEMENT(Z3DInterpFunc2D, Z3DMenuedDialog, Z3DInterpFunc2DMap, ARRAYNUMBER(Z3DInterpFunc2DMap))

Z3DInterpFunc2D::Z3DInterpFunc2D(ObsInterpFunc2D* edited, FXWindow* owner, const String& x, const String& key,
                                 const String& y, const String& legendText, const String& title, FXuint options,
                                 FXint px, FXint py, FXint width, FXint height, FXint padLeft, FXint padRight,
                                 FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DMenuedDialog(owner, FXString(title.CStr()), (options & ~3u) | DECOR_TITLE | DECOR_BORDER, px, py, width,
                      height, kFunc2DMenus, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      function(edited), xLabel(x), keyLabel(key), yLabel(y)
{
    // Sends the button the same way as the Accept menu entry; with its former selector it would
    // bypass the save question.
    acceptButton->setSelector(ID_ACCEPT_ASKING);
    auto* row = new FXHorizontalFrame(panelContainer, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    auto* left = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // Only the first curve decides: with two or more points there the dialog opens locked, while
    // an empty family or a single point opens it for typing. The count is tested first because
    // index 0 needs a curve.
    const bool locked = function->function.Curves().Count() > 0 && function->function.Curves()[0].Count() > 1;
    // Set before the combo receives its address. The table is not given this value, so it has to
    // be locked separately below.
    editable.value = !locked;
    selector = new Z3DObsgInterpFunc2DCombo(left, function, &currentCurve, &editable, keyLabel, 15, this,
                                            ID_ADD_CURVE, LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* tableFrame = new FXVerticalFrame(left, LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    table = new Z3DObsgInterpFunc2DTbl(tableFrame, function, &currentCurve, xLabel, keyLabel, yLabel, nullptr, 0,
                                       LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT);
    if (locked)
        LockEditorTable(table, true);
    auto* plotFrame = new FXVerticalFrame(row, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    plot = new Z3DObsgInterpFunc2DPlot(plotFrame, function, &currentCurve, xLabel, yLabel, legendText,
                                       LAYOUT_FILL_X | LAYOUT_FILL_Y);
    ApplyFunc2DLogAxes(plot, options);
    plot->disable();
    // Created after the parts, so that it starts watching once they are built.
    monitor = std::make_unique<Z3DObsgInterpFunc2DMonitor>(function);
    // Fits combo and table beside the plot; the 4 is the table frame's padding, 2 above and 2
    // below. A plot of 400 and a combo of 24 give 372, and a very low plot still leaves 100.
    table->setHeight(std::max(100, plot->getDefaultHeight() - selector->getDefaultHeight() - 4));
}

// The current curve and edit flag are members, gone by the time the base destructor would delete
// the child windows. Deleting the parts here avoids that, and FOX unlinks a deleted child from its
// parent, so none is deleted twice. The function belongs to the caller and stays.
Z3DInterpFunc2D::~Z3DInterpFunc2D()
{
    // The parts unregister from the function and the two values before they go.
    delete selector;
    selector = nullptr;
    delete table;
    table = nullptr;
    delete plot;
    plot = nullptr;
    monitor.reset();
}

// The data must point to a double, the new curve's key. Observers are notified before the curve is
// selected, so they know of it by then. Its index is looked up by key rather than taken as the
// last; if several keys are equal the last match is selected.
long Z3DInterpFunc2D::OnAddCurve(FXObject*, FXSelector, void* data)
{
    const double key = *static_cast<const double*>(data);
    function->function.AddCurve(key);
    function->NotifyAll();
    const ZTools::List<double>& keys = function->function.ZValues();
    for (int k = 0; k < keys.Count(); ++k)
        if (keys[k] == key)
            currentCurve.Set(k);
    return 1;
}

// The old value of the flag is the new lock state: while editable is true the table gets locked,
// then the flag turns false. Flipping first would invert the lock.
long Z3DInterpFunc2D::OnToggleEdit(FXObject*, FXSelector, void*)
{
    LockEditorTable(table, editable.value);
    editable.Set(!editable.value);
    return 1;
}

long Z3DInterpFunc2D::OnAccept(FXObject*, FXSelector, void*)
{
    // The question appears only after a change. The dialog is accepted afterwards whatever the
    // answer, and there is nothing to copy back because edits went straight into the caller's
    // function.
    if (monitor->changed && AskSaveBeforeClosing(this))
        OnSaveAs(nullptr, 0, nullptr);
    handle(this, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    return 1;
}

// Replaces all curves with those read. A point (1, 2) of the curve with key 0.5 is added as x 1,
// key 0.5, y 2. The additions bypass the observable wrapper, hence the explicit NotifyAll before
// the update ends.
void Z3DInterpFunc2D::TakeRead(const ZTools::InterpFunc2D& read)
{
    function->BeginUpdate();
    function->ClearCurves();
    for (int c = 0; c < read.Curves().Count(); ++c) {
        const double key = read.ZValues()[c];
        function->function.AddCurve(key);
        for (const auto& point : read.Curves()[c].Points())
            function->function.AddPoint(point.first, key, point.second);
    }
    function->NotifyAll();
    function->EndUpdate();
    // Toggles only when editing is on, so the result is always locked; an unconditional toggle
    // would open a table that was already locked.
    if (editable.value)
        OnToggleEdit(nullptr, 0, nullptr);
}

long Z3DInterpFunc2D::OnOpenCsv(FXObject*, FXSelector, void*)
{
    // Read into a scratch family, so that a file of the wrong form changes nothing.
    ZTools::InterpFunc2D read;
    if (!AskReadCurveFamilyCsv(this, read))
        return 1;
    TakeRead(read);
    // Has to follow TakeRead, which alters the watched function. Accepting straight after this
    // read then asks nothing.
    monitor->changed = false;
    return 1;
}

long Z3DInterpFunc2D::OnOpenAfgrow(FXObject*, FXSelector, void*)
{
    ZTools::InterpFunc2D read;
    const int points = AskReadCurveFamilyTable(this, read);
    // A negative count leaves the edited function as it was. Zero still goes on to replace the
    // curves, but does not count as a change.
    if (points < 0)
        return 1;
    TakeRead(read);
    // The read itself is a change as soon as it brought a point.
    monitor->changed = points > 0;
    return 1;
}

long Z3DInterpFunc2D::OnSave(FXObject* sender, FXSelector selector, void* data)
{
    // No command stores a file name, so Save asks for one as Save As does.
    return OnSaveAs(sender, selector, data);
}

long Z3DInterpFunc2D::OnSaveAs(FXObject*, FXSelector, void*)
{
    AskSaveCurveFamily(this, function->function, keyLabel, xLabel, yLabel);
    return 1;
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DInterpFunc2DView, FXHorizontalFrame, nullptr, 0)

Z3DInterpFunc2DView::Z3DInterpFunc2DView(const ObsInterpFunc2D& given, FXComposite* parent, const String& xLabel,
                                         const String& keyLabel, const String& yLabel, const String& legendText,
                                         FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                         FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing,
                                         FXint vSpacing)
    : FXHorizontalFrame(parent, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                        vSpacing)
{
    // The parts are attached to this member and not to the given function. The two flags are
    // carried over explicitly after the assignment.
    function.function = given.function;
    function.function.SetLogX(given.function.LogX());
    function.function.SetThirdFlag(given.function.ThirdFlag());
    auto* left = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    // Without a target or selector, a request from the combo to add a curve reaches no handler.
    selector = new Z3DObsgInterpFunc2DCombo(left, &function, &currentCurve, &editable, keyLabel, 15, nullptr, 0,
                                            LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* tableFrame = new FXVerticalFrame(left, LAYOUT_FILL_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    table = new Z3DObsgInterpFunc2DTbl(tableFrame, &function, &currentCurve, xLabel, keyLabel, yLabel, nullptr, 0,
                                       LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* plotFrame = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    plot = new Z3DObsgInterpFunc2DPlot(plotFrame, &function, &currentCurve, xLabel, yLabel, legendText,
                                       LAYOUT_FILL_X | LAYOUT_FILL_Y);
    ApplyFunc2DLogAxes(plot, options);
    // Sent once all three parts exist, so that each of them hears of the copied curves.
    function.NotifyAll();
    // Goes through Set, unlike in the dialog, because the combo already holds this value and has
    // to learn of the change.
    editable.Set(false);
}

// The parts point to the function, the current curve and the edit flag, all members that end
// before the base class would delete its children, so they have to go first.
Z3DInterpFunc2DView::~Z3DInterpFunc2DView()
{
    delete selector;
    selector = nullptr;
    delete table;
    table = nullptr;
    delete plot;
    plot = nullptr;
}
