#pragma once
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"

#include <fx.h>

// Choice widgets bound to an observable value (see ObsButtons.h for the
// common rules: registration with id -1 for the widget's lifetime).

/// A static combo box whose items stand for listed int values; a click on an
/// item of its drop-down list stores that item's value. Keys and the mouse
/// wheel change only the display.
class Z3DIntComboBoxObs : public FX::FXComboBox, public ZTools::IntObserver {
    FXDECLARE(Z3DIntComboBoxObs)
protected:
    Z3DIntComboBoxObs() = default;

public:
    /// Item i shows names[i] when there is such a non-empty name, else a
    /// blank and values[i]. No item is shown until the first change.
    Z3DIntComboBoxObs(ZTools::ObsValue<int>* value, const ZTools::List<int>& values,
                      const ZTools::List<ZTools::String>& names, FX::FXComposite* parent, FX::FXint columns,
                      FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                      FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                      FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                      FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DIntComboBoxObs() override;
    /// Shows the item whose value is v; nothing when no item has it.
    void OnChange(int v, int id) override;
    long onListClicked(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int>* value = nullptr;
    ZTools::List<int> values;
};

/// A static combo box whose item index is the int; the caller builds the
/// items (ComboAppendItem, ComboRemoveItem).
class Z3DIntComboBoxRawObs : public FX::FXComboBox, public ZTools::IntObserver {
    FXDECLARE(Z3DIntComboBoxRawObs)
protected:
    Z3DIntComboBoxRawObs() = default;

public:
    Z3DIntComboBoxRawObs(ZTools::ObsValue<int>* value, FX::FXComposite* parent, FX::FXint columns,
                         FX::FXObject* target = nullptr, FX::FXSelector message = 0, FX::FXuint options = 0,
                         FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                         FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                         FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DIntComboBoxRawObs() override;
    /// Shows item v when it exists; nothing otherwise.
    void OnChange(int v, int id) override;
    long onListClicked(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int>* value = nullptr;
};

/// Appends an item and shows one more item in the drop-down list.
void ComboAppendItem(FX::FXComboBox* combo, const FX::FXString& text);
/// Removes an item and shows one item fewer in the drop-down list.
void ComboRemoveItem(FX::FXComboBox* combo, int index);

/// A list box whose current item index is the int.
class Z3DIntListBoxObs : public FX::FXListBox, public ZTools::IntObserver {
    FXDECLARE(Z3DIntListBoxObs)
protected:
    Z3DIntListBoxObs() = default;

public:
    Z3DIntListBoxObs(ZTools::ObsValue<int>* value, FX::FXComposite* parent, FX::FXObject* target = nullptr,
                     FX::FXSelector message = 0, FX::FXuint options = FX::FRAME_SUNKEN | FX::FRAME_THICK,
                     FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                     FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                     FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DIntListBoxObs() override;
    /// Stores the index, then makes the item current.
    void setCurrentItem(FX::FXint index, FX::FXbool notify = FALSE) override;
    void OnChange(int v, int id) override;
    long onListClicked(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int>* value = nullptr;
    bool committing = false;
};

/// A single-selection list whose current item index is the int; enable groups
/// grey its items as well.
class Z3DIntListObs : public FX::FXList, public ZTools::IntObserver {
    FXDECLARE(Z3DIntListObs)
protected:
    Z3DIntListObs() = default;

public:
    Z3DIntListObs(ZTools::ObsValue<int>* value, FX::FXComposite* parent, FX::FXObject* target = nullptr,
                  FX::FXSelector message = 0, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DIntListObs() override;
    /// Stores the index, then makes the item current.
    void setCurrentItem(FX::FXint index, FX::FXbool notify = FALSE) override;
    void enable() override;
    void disable() override;
    void OnChange(int v, int id) override;

    ZTools::ObsValue<int>* value = nullptr;
    bool committing = false;
};

/// A spinner showing an int; every value change is stored.
class Z3DIntSpinnerObs : public FX::FXSpinner, public ZTools::IntObserver {
    FXDECLARE(Z3DIntSpinnerObs)
protected:
    Z3DIntSpinnerObs() = default;

public:
    Z3DIntSpinnerObs(ZTools::ObsValue<int>* value, FX::FXComposite* parent, FX::FXint columns,
                     FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                     FX::FXuint options = FX::SPIN_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                     FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                     FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DIntSpinnerObs() override;
    /// The spinner's setValue, then stores the value.
    void setValue(FX::FXint newValue, FX::FXbool notify = FALSE) override;
    void OnChange(int v, int id) override;

    ZTools::ObsValue<int>* value = nullptr;
};

/// A real slider showing a double; a release or key command stores the
/// slider's value, dragging stores nothing.
class Z3DRealSliderObs : public FX::FXRealSlider, public ZTools::DoubleObserver {
    FXDECLARE(Z3DRealSliderObs)
protected:
    Z3DRealSliderObs() = default;

public:
    enum { ID_COMMIT = FX::FXTextField::ID_LAST, ID_LAST };
    Z3DRealSliderObs(ZTools::ObsValue<double>* value, double low, double high, FX::FXComposite* parent,
                     FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                     FX::FXuint options = FX::REALSLIDER_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0,
                     FX::FXint padTop = 0, FX::FXint padBottom = 0);
    ~Z3DRealSliderObs() override;
    void OnChange(double v, int id) override;
    long onCmdCommit(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<double>* value = nullptr;
    bool committing = false;
};

/// A list box of string choices showing a string; with allow-entry a last
/// item "< enter... >" asks for a new choice. A value that is no choice yet
/// becomes one.
class Z3DStringListObs : public FX::FXPacker, public ZTools::StringObserver {
    FXDECLARE(Z3DStringListObs)
protected:
    Z3DStringListObs() = default;

public:
    enum { ID_LIST = FX::FXPacker::ID_LAST, ID_LAST };
    Z3DStringListObs(ZTools::ObsValue<ZTools::String>* value, const ZTools::List<ZTools::String>& choices,
                     bool allowEntry, FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0,
                     FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DStringListObs() override;
    void OnChange(const ZTools::String& v, int id) override;
    long onCmdList(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<ZTools::String>* value = nullptr;
    ZTools::List<ZTools::String> choices;
    bool allowEntry = false;
    bool busy = false;
    FX::FXListBox* listBox = nullptr;
};
