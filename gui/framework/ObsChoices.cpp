/*
 * Binds FOX choice widgets to observable values in both directions. A user's choice reaches
 * value->Set through a message handler or an overridden setter, and a change made elsewhere comes
 * back through OnChange, which updates what the widget shows. The widgets register in their
 * constructors and unregister in their destructors, so the value must outlive the widget. Where
 * the echo of a widget's own write would disturb it, a committing or busy flag makes OnChange
 * ignore it; the others update through base-class setters that do not write back.
 */
#include "gui/framework/ObsChoices.h"

#include "gui/framework/UiText.h"

using namespace FX;

namespace {

// COMBOBOX_STATIC keeps the user from typing into the text. The bits are ORed into the caller's
// options, so a caller cannot switch them off.
constexpr FXuint kComboOptions = FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK;
// The list box option bit the bound list box adds to the caller's options.
constexpr FXuint kListBoxOption = 0x100000;

// Shared by the string list's constructor and OnChange, which both have to put this row last;
// onCmdList recognises it by that position, not by its text.
FXString EnterItemText()
{
    return UiLabel("< enter... >");
}

} // namespace

// ---------------------------------------------------------------- int combo

FXDEFMAP(Z3DIntComboBoxObs) Z3DIntComboBoxObsMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXComboBox::ID_LIST, Z3DIntComboBoxObs::onListClicked),
};
FXIMPLEMENT(Z3DIntComboBoxObs, FXComboBox, Z3DIntComboBoxObsMap, ARRAYNUMBER(Z3DIntComboBoxObsMap))

Z3DIntComboBoxObs::Z3DIntComboBoxObs(ZTools::ObsValue<int>* value, const ZTools::List<int>& values,
                                     const ZTools::List<ZTools::String>& names, FXComposite* parent, FXint columns,
                                     FXObject* target, FXSelector message, FXuint options, FXint x, FXint y,
                                     FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                     FXint padBottom)
    : FXComboBox(parent, columns, target, message, options | kComboOptions, x, y, width, height, padLeft, padRight,
                 padTop, padBottom),
      value(value), values(values)
{
    for (int i = 0; i < values.Count(); ++i) {
        // The names may be fewer than the values; a missing or empty name falls back to the
        // number. Values 1, 2, 5 with names "One" and "" give the rows "One", " 2" and " 5". Long
        // names are cut to 49 bytes.
        const bool named = i < names.Count() && names[i].Length() > 0;
        const ZTools::String label = named ? ZTools::String::Format("%.49s", names[i].CStr())
                                           : ZTools::String::Format(" %d", values[i]);
        appendItem(FXString(label.CStr()));
    }
    setNumVisible(values.Count());
    value->AddObserver(this, -1);
}

Z3DIntComboBoxObs::~Z3DIntComboBoxObs()
{
    value->RemoveObserver(this);
}

// Searches by value, so the first row wins when a value is listed twice. With values 1, 2, 5 a
// change to 5 stops at i = 2 and shows that row's text. Only the text is set; the drop-down list's
// own current item stays where it was.
void Z3DIntComboBoxObs::OnChange(int v, int)
{
    for (int i = 0; i < values.Count(); ++i) {
        if (values[i] == v) {
            setText(getItemText(i));
            return;
        }
    }
}

long Z3DIntComboBoxObs::onListClicked(FXObject*, FXSelector, void* data)
{
    // The entry in this class's message map is found first, so no base handler runs for the click
    // and the drop-down has to be closed here.
    button->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
    const int index = static_cast<int>(reinterpret_cast<FXival>(data));
    // FOX passes the row number inside the data pointer. A click that hits no item carries -1,
    // which must not index values.
    if (0 <= index && index < values.Count())
        value->Set(values[index]);
    return 1;
}

// ---------------------------------------------------------------- raw combo

FXDEFMAP(Z3DIntComboBoxRawObs) Z3DIntComboBoxRawObsMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXComboBox::ID_LIST, Z3DIntComboBoxRawObs::onListClicked),
};
FXIMPLEMENT(Z3DIntComboBoxRawObs, FXComboBox, Z3DIntComboBoxRawObsMap, ARRAYNUMBER(Z3DIntComboBoxRawObsMap))

Z3DIntComboBoxRawObs::Z3DIntComboBoxRawObs(ZTools::ObsValue<int>* value, FXComposite* parent, FXint columns,
                                           FXObject* target, FXSelector message, FXuint options, FXint x, FXint y,
                                           FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                           FXint padBottom)
    : FXComboBox(parent, columns, target, message, options | kComboOptions, x, y, width, height, padLeft, padRight,
                 padTop, padBottom),
      value(value)
{
    // The combo has no items yet at this point. Changes that arrive before the caller has appended
    // row v fail the range test in OnChange and are not shown later by themselves.
    value->AddObserver(this, -1);
}

Z3DIntComboBoxRawObs::~Z3DIntComboBoxRawObs()
{
    value->RemoveObserver(this);
}

void Z3DIntComboBoxRawObs::OnChange(int v, int)
{
    if (0 <= v && v < getNumItems()) {
        setCurrentItem(v, FALSE);
        // Set explicitly as well, so that the text is right even when v already was the list's
        // current item.
        setText(getItemText(v));
    }
}

long Z3DIntComboBoxRawObs::onListClicked(FXObject*, FXSelector, void* data)
{
    button->handle(this, FXSEL(SEL_COMMAND, ID_UNPOST), nullptr);
    value->Set(static_cast<int>(reinterpret_cast<FXival>(data)));
    return 1;
}

void ComboAppendItem(FXComboBox* combo, const FXString& text)
{
    // The count moves relative to its present number, so a combo with 3 items and 3 visible rows
    // goes to 4 and 4, while one that starts with a difference keeps it.
    combo->setNumVisible(combo->getNumVisible() + 1);
    combo->appendItem(text);
}

void ComboRemoveItem(FXComboBox* combo, int index)
{
    combo->setNumVisible(combo->getNumVisible() - 1);
    // The index must name an existing item: FOX treats one out of range as a fatal error.
    combo->removeItem(index);
}

// ---------------------------------------------------------------- list box

FXDEFMAP(Z3DIntListBoxObs) Z3DIntListBoxObsMap[] = {
    FXMAPFUNC(SEL_CLICKED, FXListBox::ID_LIST, Z3DIntListBoxObs::onListClicked),
};
FXIMPLEMENT(Z3DIntListBoxObs, FXListBox, Z3DIntListBoxObsMap, ARRAYNUMBER(Z3DIntListBoxObsMap))

Z3DIntListBoxObs::Z3DIntListBoxObs(ZTools::ObsValue<int>* value, FXComposite* parent, FXObject* target,
                                   FXSelector message, FXuint options, FXint x, FXint y, FXint width, FXint height,
                                   FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXListBox(parent, target, message, options | kListBoxOption, x, y, width, height, padLeft, padRight, padTop,
                padBottom),
      value(value)
{
    value->AddObserver(this, -1);
}

Z3DIntListBoxObs::~Z3DIntListBoxObs()
{
    value->RemoveObserver(this);
}

void Z3DIntListBoxObs::setCurrentItem(FXint index, FXbool notify)
{
    // The flag keeps OnChange from selecting the item in the middle of this call. The value is
    // stored before the base call, so a target notified by that call already reads the new index.
    committing = true;
    value->Set(index);
    FXListBox::setCurrentItem(index, notify);
    committing = false;
}

void Z3DIntListBoxObs::OnChange(int v, int)
{
    if (committing || v < 0)
        return;
    // The qualified call bypasses the override above, which would write the value again.
    if (v < getNumItems())
        FXListBox::setCurrentItem(v, FALSE);
}

// Reported as not handled: the list's following SEL_COMMAND is the list
// box's own (closing, showing the item, telling its target).
long Z3DIntListBoxObs::onListClicked(FXObject*, FXSelector, void* data)
{
    // Leaves the current item alone during the write; the list box moves it itself when the
    // SEL_COMMAND after this click arrives.
    committing = true;
    value->Set(static_cast<int>(reinterpret_cast<FXival>(data)));
    committing = false;
    return 0;
}

// ---------------------------------------------------------------- list

FXIMPLEMENT(Z3DIntListObs, FXList, nullptr, 0)

Z3DIntListObs::Z3DIntListObs(ZTools::ObsValue<int>* value, FXComposite* parent, FXObject* target,
                             FXSelector message, FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FXList(parent, target, message, options | LIST_SINGLESELECT, x, y, width, height), value(value)
{
    value->AddObserver(this, -1);
}

Z3DIntListObs::~Z3DIntListObs()
{
    value->RemoveObserver(this);
}

void Z3DIntListObs::setCurrentItem(FXint index, FXbool notify)
{
    committing = true;
    value->Set(index);
    FXList::setCurrentItem(index, notify);
    committing = false;
}

void Z3DIntListObs::enable()
{
    FXList::enable();
    // A list item has an enabled state of its own, apart from the widget's, so each one is
    // switched too. Items appended later are not covered until enable or disable runs again.
    for (int i = 0; i < getNumItems(); ++i)
        enableItem(i);
}

void Z3DIntListObs::disable()
{
    for (int i = 0; i < getNumItems(); ++i)
        disableItem(i);
    FXList::disable();
}

void Z3DIntListObs::OnChange(int v, int)
{
    if (committing)
        return;
    // This goes through the override, which sets the same value once more with committing true. A
    // notification nested in that write returns at the test above, which ends the recursion.
    if (0 <= v && v < getNumItems())
        setCurrentItem(v);
}

// ---------------------------------------------------------------- spinner

FXIMPLEMENT(Z3DIntSpinnerObs, FXSpinner, nullptr, 0)

Z3DIntSpinnerObs::Z3DIntSpinnerObs(ZTools::ObsValue<int>* value, FXComposite* parent, FXint columns,
                                   FXObject* target, FXSelector message, FXuint options, FXint x, FXint y,
                                   FXint width, FXint height, FXint padLeft, FXint padRight, FXint padTop,
                                   FXint padBottom)
    : FXSpinner(parent, columns, target, message, options, x, y, width, height, padLeft, padRight, padTop,
                padBottom),
      value(value)
{
    // Shows the starting value through the base class, so nothing is written back while the widget
    // is being built.
    FXSpinner::setValue(value->value);
    value->AddObserver(this, -1);
}

Z3DIntSpinnerObs::~Z3DIntSpinnerObs()
{
    value->RemoveObserver(this);
}

void Z3DIntSpinnerObs::setValue(FXint newValue, FXbool notify)
{
    // With notify the spinner's target is told here, before the value is stored, the reverse of
    // the order in the list classes. No flag is needed: OnChange calls the base setter, which does
    // not lead back to Set.
    FXSpinner::setValue(newValue, notify);
    value->Set(newValue);
}

void Z3DIntSpinnerObs::OnChange(int v, int)
{
    FXSpinner::setValue(v, FALSE);
}

// ---------------------------------------------------------------- slider

FXDEFMAP(Z3DRealSliderObs) Z3DRealSliderObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DRealSliderObs::ID_COMMIT, Z3DRealSliderObs::onCmdCommit),
};
FXIMPLEMENT(Z3DRealSliderObs, FXRealSlider, Z3DRealSliderObsMap, ARRAYNUMBER(Z3DRealSliderObsMap))

Z3DRealSliderObs::Z3DRealSliderObs(ZTools::ObsValue<double>* value, double low, double high, FXComposite* parent,
                                   FXObject*, FXSelector, FXuint options, FXint x, FXint y, FXint width,
                                   FXint height, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom)
    : FXRealSlider(parent, nullptr, ID_COMMIT, options, x, y, width, height, padLeft, padRight, padTop, padBottom),
      value(value)
{
    // The slider is its own target, so its SEL_COMMAND arrives at onCmdCommit; the caller's target
    // and message are ignored. The SEL_CHANGED messages sent while dragging have no entry in the
    // map and therefore store nothing.
    setTarget(this);
    // The range has to come before the value, because the slider clips a value to the range in
    // force: a starting 7 in a range of 0 to 10 is kept only once that range is set.
    setRange(low, high);
    FXRealSlider::setValue(value->value);
    value->AddObserver(this, -1);
}

Z3DRealSliderObs::~Z3DRealSliderObs()
{
    value->RemoveObserver(this);
}

void Z3DRealSliderObs::OnChange(double v, int)
{
    // Without notify, setValue sends no SEL_COMMAND, so a change shown here is not written back. A
    // value outside the range is shown at the nearer end while the stored one stays as it is.
    if (!committing)
        setValue(v);
}

long Z3DRealSliderObs::onCmdCommit(FXObject*, FXSelector, void*)
{
    committing = true;
    value->Set(getValue());
    committing = false;
    return 1;
}

// ---------------------------------------------------------------- string list

FXDEFMAP(Z3DStringListObs) Z3DStringListObsMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DStringListObs::ID_LIST, Z3DStringListObs::onCmdList),
};
FXIMPLEMENT(Z3DStringListObs, FXPacker, Z3DStringListObsMap, ARRAYNUMBER(Z3DStringListObsMap))

Z3DStringListObs::Z3DStringListObs(ZTools::ObsValue<ZTools::String>* value,
                                   const ZTools::List<ZTools::String>& choices, bool allowEntry,
                                   FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height)
    : FXPacker(parent, options | FRAME_SUNKEN | FRAME_THICK, x, y, width, height, 0, 0, 0, 0, 4, 4), value(value),
      allowEntry(allowEntry)
{
    // Owned by this packer as its child window, which is why the destructor does not delete it.
    listBox = new FXListBox(this, this, ID_LIST, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    for (const ZTools::String& choice : choices) {
        // Row i of the list box stands for choices[i], and the entry row, if present, follows at
        // index choices.Count(). OnChange has to keep both in step.
        this->choices.Append(choice);
        listBox->appendItem(FXString(choice.CStr()));
    }
    if (allowEntry)
        listBox->appendItem(EnterItemText());
    listBox->setNumVisible(listBox->getNumItems());
    // Changes the display only: no notification is sent, so the value is not set to the first
    // choice.
    if (listBox->getNumItems() > 0)
        listBox->setCurrentItem(0);
    value->AddObserver(this, -1);
}

Z3DStringListObs::~Z3DStringListObs()
{
    value->RemoveObserver(this);
}

long Z3DStringListObs::onCmdList(FXObject*, FXSelector, void*)
{
    // The list box already shows the chosen row, so OnChange can ignore the write of an existing
    // choice.
    busy = true;
    const int current = listBox->getCurrentItem();
    if (0 <= current && current < choices.Count()) {
        value->Set(choices[current]);
    } else if (allowEntry && current == listBox->getNumItems() - 1) {
        FXString entered;
        const FXString caption = UiLabel("Group Units:");
        const FXString label = UiLabel("Units:");
        if (FXInputDialog::getString(entered, this, caption, label)) {
            // Cleared before the write, because here OnChange has work to do: it adds the entered
            // text as a choice, or selects it when it is already there.
            busy = false;
            value->Set(ZTools::String(entered.text()));
        } else {
            listBox->setCurrentItem(0);
        }
    }
    busy = false;
    return 1;
}

void Z3DStringListObs::OnChange(const ZTools::String& v, int)
{
    if (busy)
        return;
    for (int i = 0; i < choices.Count(); ++i) {
        if (choices[i] == v) {
            listBox->setCurrentItem(i);
            return;
        }
    }
    choices.Append(v);
    if (allowEntry) {
        // The entry row is renamed to the new choice and a fresh one is added below, which keeps
        // it last. With choices "m", "kg" and a new "lb", row 2 becomes "lb", the entry row moves
        // to 3 and row 2 is selected.
        listBox->setItemText(listBox->getNumItems() - 1, FXString(v.CStr()));
        listBox->appendItem(EnterItemText());
    } else {
        listBox->appendItem(FXString(v.CStr()));
    }
    listBox->setNumVisible(listBox->getNumItems());
    listBox->setCurrentItem(choices.Count() - 1);
    // A nonzero id means the window has been created; only then is a new layout requested for the
    // changed contents.
    if (id())
        listBox->recalc();
}
