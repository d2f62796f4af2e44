/*
 * Keeps a curve family, its key list, its point table and its plot in step by passing the whole
 * family round after a change. Edits go straight into the function and stay unseen until NotifyAll
 * sends observers a clear and then the points, between a begin and an end. The selector, the table
 * and the plot rebuild in EndUpdate, reading the function itself instead of the values sent. They
 * share the current curve index, which the table pulls back into range when curves have gone.
 * Observers register in their constructors and unregister in their destructors, so the function
 * and the shared values must outlive them.
 */
#include "gui/dialogs/materials/InterpFunc2DParts.h"

#include "gui/dialogs/materials/FunctionEditorCells.h"
#include "gui/framework/UiText.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

using namespace FX;
using ZTools::InterpFunc;
using ZTools::List;
using ZTools::String;
using ZTools::UPair;

namespace {

// A copy, so that an observer that unregisters while being told does not
// shift the list being walked.
List<InterpFunc2DObserver*> Func2DObservers(const ObsInterpFunc2D* function)
{
    return function->observers;
}

// Empty or non-numeric text reads as 0 and trailing text is ignored, so "2.5x" gives 2.5. A caller
// that must tell a blank cell from a zero has to look at the text.
double Func2DCellValue(const FXTable* table, int row, int column)
{
    return std::atof(table->getItemText(row, column).text());
}

} // namespace

void ObsInterpFunc2D::RemoveObserver(InterpFunc2DObserver* observer)
{
    // Only the first match goes, so an observer registered twice needs two calls. One that is not
    // registered changes nothing.
    for (int k = 0; k < observers.Count(); ++k) {
        if (observers[k] == observer) {
            observers.RemoveAt(k);
            return;
        }
    }
}

// Keys and curves are parallel lists: keys[c] belongs to curve c. While an update is open the
// begin and end calls are left out, because BeginUpdate has sent the first and EndUpdate will send
// the second. A curve without points yields no PointChanged, so an observer learns of it only by
// reading the function.
void ObsInterpFunc2D::NotifyAll()
{
    const List<double>& keys = function.ZValues();
    for (InterpFunc2DObserver* observer : Func2DObservers(this)) {
        if (!updateOpen)
            observer->BeginUpdate(this);
        observer->Cleared(this);
        for (int c = 0; c < function.Curves().Count(); ++c) {
            const List<UPair<double>>& points = function.Curves()[c].Points();
            for (int p = 0; p < points.Count(); ++p)
                observer->PointChanged(this, c, p, points[p].first, keys[c], points[p].second);
        }
        if (!updateOpen)
            observer->EndUpdate(this);
    }
}

// Opens a bracket round several notifications, so that the widgets rebuild once at its end. The
// flag is not a counter: brackets do not nest, and the first EndUpdate closes them.
void ObsInterpFunc2D::BeginUpdate()
{
    updateOpen = true;
    for (InterpFunc2DObserver* observer : Func2DObservers(this))
        observer->BeginUpdate(this);
}

void ObsInterpFunc2D::EndUpdate()
{
    // Reset before the observers are told, so a NotifyAll made from inside an observer's EndUpdate
    // sends its own begin and end.
    updateOpen = false;
    for (InterpFunc2DObserver* observer : Func2DObservers(this))
        observer->EndUpdate(this);
}

// Puts a fresh function in place and carries the four settings over by hand; a setting not copied
// here would fall back to its default. Observers are not told, so the caller follows with
// NotifyAll.
void ObsInterpFunc2D::ClearCurves()
{
    ZTools::InterpFunc2D empty;
    empty.SetLogX(function.LogX());
    empty.SetLogY(function.LogY());
    empty.SetThirdFlag(function.ThirdFlag());
    empty.SetRangeMode(function.RangeMode());
    function = empty;
}

// Rebuilds the family from a copy, leaving out one point. Adding each key before its points is
// what keeps a curve that loses its last point. Pointers into the old curves must not be used
// after the call, and observers hear nothing until the caller notifies them.
void ObsInterpFunc2D::RemovePoint(int curve, int point)
{
    const ZTools::InterpFunc2D old = function;
    ClearCurves();
    for (int c = 0; c < old.Curves().Count(); ++c) {
        const double key = old.ZValues()[c];
        function.AddCurve(key);
        const List<UPair<double>>& points = old.Curves()[c].Points();
        for (int p = 0; p < points.Count(); ++p)
            if (c != curve || p != point)
                function.AddPoint(points[p].first, key, points[p].second);
    }
}

// ---------------------------------------------------------------------------

FXDEFMAP(Z3DObsgInterpFunc2DCombo) Z3DObsgInterpFunc2DComboMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXComboBox::ID_LIST, Z3DObsgInterpFunc2DCombo::onListClicked),
};

FXIMPLEMENT(Z3DObsgInterpFunc2DCombo, FXComboBox, Z3DObsgInterpFunc2DComboMap,
            ARRAYNUMBER(Z3DObsgInterpFunc2DComboMap))

Z3DObsgInterpFunc2DCombo::Z3DObsgInterpFunc2DCombo(FXComposite* parent, ObsInterpFunc2D* observed,
                                                   ZTools::ObsValue<int>* currentCurve,
                                                   ZTools::ObsValue<bool>* editing, const String& label,
                                                   int columns, FXObject* target, FXSelector selector,
                                                   FXuint options, FXint x, FXint y, FXint width, FXint height,
                                                   FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXComboBox(parent, columns, target, selector, options | COMBOBOX_STATIC | FRAME_SUNKEN | FRAME_THICK, x, y,
                 width, height, padLeft, padRight, padTop, padBottom),
      function(observed), current(currentCurve), editable(editing), keyLabel(label)
{
    // Two kinds of value are watched, so each registration is cast to the base that handles it:
    // the index arrives in OnChange(int, int), the edit switch in OnChange(bool, int).
    function->AddObserver(this);
    current->AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    editable->AddObserver(static_cast<ZTools::BoolObserver*>(this), -1);
    AddKeyItems();
    if (editable->value) {
        appendItem(FXString(String::Format("Add new %s ...", keyLabel.CStr()).CStr()));
        addItemPresent = true;
    }
    // An empty list still asks for one visible line.
    setNumVisible(std::max(1, getNumItems()));
    if (current->value >= 0 && current->value < function->function.Curves().Count())
        setCurrentItem(current->value);
}

Z3DObsgInterpFunc2DCombo::~Z3DObsgInterpFunc2DCombo()
{
    function->RemoveObserver(this);
    current->RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    editable->RemoveObserver(static_cast<ZTools::BoolObserver*>(this));
}

void Z3DObsgInterpFunc2DCombo::AddKeyItems()
{
    for (double key : function->function.ZValues()) {
        // An item is formatted into 50 characters.
        std::string text = String::Format("%s = %g", keyLabel.CStr(), key).CStr();
        // A label and key that make 60 characters together show their first 49.
        if (text.size() > 49)
            text.resize(49);
        appendItem(FXString(text.c_str()));
    }
}

// Puts the add item last, where onListClicked and OnChange(bool, int) expect it. An index outside
// the curves selects nothing here; if the table corrects the index later, OnChange(int, int)
// selects the item.
void Z3DObsgInterpFunc2DCombo::Rebuild()
{
    clearItems();
    AddKeyItems();
    if (addItemPresent)
        appendItem(FXString(String::Format("Add new %s", keyLabel.CStr()).CStr()));
    setNumVisible(std::max(1, getNumItems()));
    if (current->value >= 0 && current->value < function->function.Curves().Count())
        setCurrentItem(current->value);
}

void Z3DObsgInterpFunc2DCombo::PointChanged(ObsInterpFunc2D*, int, int, double, double, double)
{
    // Inside a bracket a rebuild per point would be wasted work, as EndUpdate does one for all of
    // them.
    if (!inUpdate)
        Rebuild();
}

// The add item goes with the rest, but addItemPresent stays as it is, since Rebuild uses the flag
// to put the item back.
void Z3DObsgInterpFunc2DCombo::Cleared(ObsInterpFunc2D*)
{
    clearItems();
}

void Z3DObsgInterpFunc2DCombo::EndUpdate(ObsInterpFunc2D*)
{
    inUpdate = false;
    Rebuild();
}

void Z3DObsgInterpFunc2DCombo::OnChange(int value, int)
{
    if (value >= 0 && value < getNumItems())
        setCurrentItem(value);
}

// The flag keeps a repeated value from adding the item twice or from removing a curve's item in
// its place.
void Z3DObsgInterpFunc2DCombo::OnChange(bool value, int)
{
    if (value && !addItemPresent) {
        appendItem(FXString(String::Format("Add new %s ...", keyLabel.CStr()).CStr()));
        addItemPresent = true;
    } else if (!value && addItemPresent) {
        removeItem(getNumItems() - 1);
        addItemPresent = false;
    }
    setNumVisible(std::max(1, getNumItems()));
}

// The clicked index arrives packed in the data pointer. With three curves and the add item there
// are four items: 0 to 2 choose a curve, 3 asks for a new key. The family is not touched here; the
// target receives the key and has to add the curve.
long Z3DObsgInterpFunc2DCombo::onListClicked(FXObject*, FXSelector, void* data)
{
    button->handle(this, FXSEL(SEL_COMMAND, FXMenuButton::ID_UNPOST), nullptr);
    const int index = static_cast<int>(reinterpret_cast<FXival>(data));
    if (addItemPresent && index == getNumItems() - 1) {
        if (keyLabel.Length() > kPromptLabelLength)
            keyLabel = String(std::string(keyLabel.CStr()).substr(0, kPromptLabelLength).c_str());
        const FXString prompt(String::Format(UiText("Enter the new %s value"), keyLabel.CStr()).CStr());
        FXdouble key = 0.0;
        // The target gets the address of a local variable, so it must use or copy the key during
        // the call.
        if (FXInputDialog::getReal(key, this, prompt, prompt, nullptr, -DBL_MAX, DBL_MAX)) {
            if (target)
                target->handle(this, FXSEL(SEL_COMMAND, message), &key);
        } else {
            // A cancelled prompt returns the selection to the current curve, so that the add item
            // does not stay chosen.
            const int curves = function->function.Curves().Count();
            setCurrentItem(curves == 0 ? 0 : std::clamp(current->value, 0, curves - 1));
        }
        return 1;
    }
    current->Set(index);
    setCurrentItem(index);
    return 1;
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DObsgInterpFunc2DTbl, Z3DFloatTable, nullptr, 0)

Z3DObsgInterpFunc2DTbl::Z3DObsgInterpFunc2DTbl(FXComposite* parent, ObsInterpFunc2D* observed,
                                               ZTools::ObsValue<int>* currentCurve, const String& x,
                                               const String& key, const String& y, FXObject* target,
                                               FXSelector selector, FXuint options)
    : Z3DFloatTable(parent, target, selector, options), function(observed), current(currentCurve), xLabel(x),
      keyLabel(key), yLabel(y)
{
    function->AddObserver(this);
    current->AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    setVisibleColumns(2);
    setRowHeaderWidth(30);
    Refill();
}

Z3DObsgInterpFunc2DTbl::~Z3DObsgInterpFunc2DTbl()
{
    function->RemoveObserver(this);
    current->RemoveObserver(static_cast<ZTools::IntObserver*>(this));
}

// The pointer aims into the function's curve list and holds only until the function changes, which
// is why acceptInput fetches it again for each cell.
const InterpFunc* Z3DObsgInterpFunc2DTbl::CurrentCurve() const
{
    const List<InterpFunc>& curves = function->function.Curves();
    if (current->value < 0 || current->value >= curves.Count())
        return nullptr;
    return &curves[current->value];
}

void Z3DObsgInterpFunc2DTbl::Refill()
{
    const InterpFunc* curve = CurrentCurve();
    // Without a current curve an empty list is filled in, so no rows of a removed curve remain.
    ObsFillPointRows(this, curve ? curve->Points() : List<UPair<double>>(), true);
    setColumnText(0, FXString(xLabel.CStr()));
    setColumnText(1, FXString(yLabel.CStr()));
}

void Z3DObsgInterpFunc2DTbl::EndUpdate(ObsInterpFunc2D*)
{
    inUpdate = false;
    // The refill below discards a half-typed entry row, so its pending state goes too.
    entryState = 0;
    // A read may leave fewer curves than the index; the index follows so
    // that the table and its edits always have a curve when there is one.
    const int curves = function->function.Curves().Count();
    // Index 4 with two curves left becomes 1; with no curves left it becomes 0.
    const int wanted = curves == 0 ? 0 : std::clamp(current->value, 0, curves - 1);
    if (wanted != current->value)
        current->Set(wanted);
    Refill();
}

void Z3DObsgInterpFunc2DTbl::OnChange(int, int)
{
    Refill();
}

// Carries typed cells into the function. A row that holds a point changes it at once, while the
// row after the points collects an x and a y and adds a point when both are there.
void Z3DObsgInterpFunc2DTbl::acceptInput(FXbool notify)
{
    // Taken before the base call, because FXTable ends the edit there and drops both the editor
    // and the input range.
    const FXTableRange range = input;
    const bool editing = editor != nullptr;
    Z3DFloatTable::acceptInput(notify);
    if (!editing)
        return;
    for (int r = range.fm.row; r <= range.to.row; ++r) {
        for (int c = range.fm.col; c <= range.to.col; ++c) {
            if (r < 0 || c < 0)
                continue;
            const InterpFunc* curve = CurrentCurve();
            if (!curve) {
                // No curve, so no key to add the point at: the input is dropped.
                setItemText(r, c, FXString(), FALSE);
                continue;
            }
            const int index = current->value;
            const double key = function->function.ZValues()[index];
            const double value = Func2DCellValue(this, r, c);
            if (r < curve->Count()) {
                // This is a copy because RemovePoint replaces the curves. Typing 4 over the x of
                // (3, 7) takes that point out and adds (4, 7). A new y is added at the unchanged
                // x, which counts on AddPoint to replace the point there.
                const UPair<double> old = curve->Points()[r];
                if (c == 0) {
                    function->RemovePoint(index, r);
                    function->function.AddPoint(value, key, old.second);
                } else {
                    function->function.AddPoint(old.first, key, value);
                }
                function->NotifyAll();
                continue;
            }
            // A lone x or y waits in the row, with entryState remembering which one has come.
            if (!EntryRowComplete(this, entryState, r, c))
                continue;
            // Both numbers are read before the cells may be blanked below.
            const double x = Func2DCellValue(this, r, 0);
            const double y = Func2DCellValue(this, r, 1);
            if (curve->FindX(x) >= 0) {
                setItemText(r, 0, FXString(), FALSE);
                setItemText(r, 1, FXString(), FALSE);
            } else {
                insertRows(r + 1, 1);
                setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
            }
            function->function.AddPoint(x, key, y);
            function->NotifyAll();
            // Counted from the function again, as the earlier curve pointer is stale by now. Going
            // from 3 to 4 points puts the cursor in row index 4, just after the points.
            const int entry = std::min(function->function.Curves()[index].Count(), getNumRows() - 1);
            setCurrentItem(entry, 0);
            makePositionVisible(entry, 0);
            entryState = 0;
        }
    }
}

// ---------------------------------------------------------------------------

FXIMPLEMENT(Z3DObsgInterpFunc2DPlot, Z3DMXYPlot, nullptr, 0)

namespace {

Z3DMXYPlot::Settings Func2DPlotSettings(const String& xLabel, const String& yLabel)
{
    Z3DMXYPlot::Settings settings;
    settings.xLabel = xLabel;
    settings.yLabel = yLabel;
    return settings;
}

} // namespace

Z3DObsgInterpFunc2DPlot::Z3DObsgInterpFunc2DPlot(FXComposite* parent, ObsInterpFunc2D* observed,
                                                 ZTools::ObsValue<int>* currentCurve, const String& xLabel,
                                                 const String& yLabel, const String& legend, FXuint options,
                                                 FXint x, FXint y, FXint width, FXint height)
    : Z3DMXYPlot(parent, Func2DPlotSettings(xLabel, yLabel), nullptr, 0, options | FRAME_SUNKEN | FRAME_THICK, x, y,
                 width, height),
      function(observed), current(currentCurve), legendText(legend)
{
    function->AddObserver(this);
    current->AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    Rebuild();
}

Z3DObsgInterpFunc2DPlot::~Z3DObsgInterpFunc2DPlot()
{
    function->RemoveObserver(this);
    current->RemoveObserver(static_cast<ZTools::IntObserver*>(this));
}

// The plot holds copies of the points, so a changed function needs this full pass. Only the first
// curve carries the legend text; the others get no name.
void Z3DObsgInterpFunc2DPlot::Rebuild()
{
    curves.Clear();
    for (const InterpFunc& source : function->function.Curves()) {
        Curve curve;
        for (const UPair<double>& point : source.Points())
            curve.points.Append({point.first, point.second});
        if (curves.Count() == 0)
            curve.name = legendText;
        ScaleCurve(curve);
        curves.Append(curve);
    }
    UpdateLayout();
    update();
}

void Z3DObsgInterpFunc2DPlot::PointChanged(ObsInterpFunc2D*, int, int, double, double, double)
{
    if (!inUpdate)
        Rebuild();
}

void Z3DObsgInterpFunc2DPlot::Cleared(ObsInterpFunc2D*)
{
    // Inside a bracket the old curves stay until EndUpdate replaces them in one go.
    if (inUpdate)
        return;
    curves.Clear();
    UpdateLayout();
    update();
}

void Z3DObsgInterpFunc2DPlot::EndUpdate(ObsInterpFunc2D*)
{
    inUpdate = false;
    Rebuild();
}

// ---------------------------------------------------------------------------

Z3DObsgInterpFunc2DMonitor::Z3DObsgInterpFunc2DMonitor(ObsInterpFunc2D* observed) : function(observed)
{
    // NotifyAll sends Cleared even for a function without points, so emptying it sets the changed
    // flag too. The flag follows notifications, not edits: a direct change to the function goes
    // unnoticed until NotifyAll.
    function->AddObserver(this);
}

Z3DObsgInterpFunc2DMonitor::~Z3DObsgInterpFunc2DMonitor()
{
    function->RemoveObserver(this);
}
