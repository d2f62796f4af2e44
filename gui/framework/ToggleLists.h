#pragma once
#include "base/ObsValue.h"
#include "gui/framework/ObsList.h"
#include "gui/framework/ScaledButtons.h"

#include <fx.h>

#include <memory>

// Lists of labelled on/off items bound to an ObsList<bool>, group boxes
// whose title is a bound button, and a slider drawn to the program's icon
// size. The observed list or value must outlive the widget.

/// On/off items in columns: a click on an item flips its element (an
/// exclusive list keeps only the clicked item set). Item i stands for
/// element i; changes travel only through the list, there is no target.
class Z3DToggleList : public FX::FXIconList, public ZTools::ListObserver<bool> {
    FXDECLARE(Z3DToggleList)
protected:
    Z3DToggleList() = default;

public:
    /// A list whose length differs from the labels' count is rebuilt as
    /// that many false elements.
    Z3DToggleList(ZTools::ObsList<bool>* list, const ZTools::List<ZTools::String>& labels, FX::FXComposite* parent,
                  FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint width = 0, FX::FXint height = 0, bool exclusive = false);
    ~Z3DToggleList() override;
    void create() override;

    /// New items from the labels, and the list rebuilt as false elements.
    void SetItems(ZTools::ObsList<bool>* list, const ZTools::List<ZTools::String>& labels);
    /// Sets one element; other observers hear only a batch.
    void SetChecked(int index, bool value);

    void OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value) override;
    long onLeftBtnPress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onLeftBtnRelease(FX::FXObject* sender, FX::FXSelector selector, void* data);

private:
    void Rebuild(const ZTools::List<ZTools::String>& labels);
    FX::FXIcon* IconFor(bool value) const;

    std::unique_ptr<FX::FXIcon> checkedIcon;
    std::unique_ptr<FX::FXIcon> uncheckedIcon;
    ZTools::ObsList<bool>* list = nullptr;
    int pressed = -1;
    bool batch = false;
    bool rebuilding = false;
    bool exclusive = false;
};

/// On/off items in one column of `rows` rows, scrolled when there are more.
class Z3DScrollToggleList : public FX::FXList, public ZTools::ListObserver<bool> {
    FXDECLARE(Z3DScrollToggleList)
protected:
    Z3DScrollToggleList() = default;

public:
    /// The list must already hold one element per label.
    Z3DScrollToggleList(ZTools::ObsList<bool>* list, const ZTools::List<ZTools::String>& labels, int rows,
                        FX::FXComposite* parent, FX::FXSelector selector = 0, FX::FXuint options = 0,
                        FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DScrollToggleList() override;
    void create() override;

    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;
    FX::FXint getDefaultHeight() override;
    /// Rows shown: all items when they fit, else the rows asked for.
    int RowsShown() const { return scrollMode ? rows : getNumItems(); }

    void OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value) override;
    long onLeftBtnPress(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onLeftBtnRelease(FX::FXObject* sender, FX::FXSelector selector, void* data);

private:
    FX::FXIcon* IconFor(bool value) const;

    std::unique_ptr<FX::FXIcon> checkedIcon;
    std::unique_ptr<FX::FXIcon> uncheckedIcon;
    ZTools::ObsList<bool>* list = nullptr;
    int pressed = -1;
    bool batch = false;
    bool scrollMode = false;
    int rows = 0;
};

/// A group box whose title is a check button bound to a bool.
class Z3DCheckGroupBox : public FX::FXGroupBox, public ZTools::BoolObserver {
    FXDECLARE(Z3DCheckGroupBox)
protected:
    Z3DCheckGroupBox() = default;

public:
    enum { ID_CHANGED = FX::FXGroupBox::ID_LAST, ID_LAST };
    Z3DCheckGroupBox(ZTools::ObsValue<bool>* value, FX::FXComposite* parent, const FX::FXString& title,
                     FX::FXuint options = FX::GROUPBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                     FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                     FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                     FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                     FX::FXint vSpacing = FX::DEFAULT_SPACING);
    ~Z3DCheckGroupBox() override;
    /// Greys or restores the title alone; the box and its children keep their state.
    void DisableTitle();
    void EnableTitle();
    void enable() override;
    void disable() override;
    void OnChange(bool v, int id) override;
    long onCmdChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DCheckButton* title = nullptr;
    ZTools::ObsValue<bool>* value = nullptr;
};

/// A group box whose title is a radio button standing for one value of an int.
class Z3DRadioGroupBox : public FX::FXGroupBox, public ZTools::IntObserver {
    FXDECLARE(Z3DRadioGroupBox)
protected:
    Z3DRadioGroupBox() = default;

public:
    enum { ID_CHANGED = FX::FXGroupBox::ID_LAST, ID_LAST };
    Z3DRadioGroupBox(ZTools::ObsValue<int>* value, int ownValue, FX::FXComposite* parent, const FX::FXString& title,
                     FX::FXuint options = FX::GROUPBOX_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                     FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                     FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                     FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                     FX::FXint vSpacing = FX::DEFAULT_SPACING);
    ~Z3DRadioGroupBox() override;
    void DisableTitle();
    void EnableTitle();
    void enable() override;
    void disable() override;
    void OnChange(int v, int id) override;
    long onCmdChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DRadioButton* title = nullptr;
    ZTools::ObsValue<int>* value = nullptr;
    int ownValue = 0;
};

/// The toolkit's slider with a head of 20 pixels (40 with "doublesize").
class Z3DSlider : public FX::FXSlider {
    FXDECLARE(Z3DSlider)
protected:
    Z3DSlider() = default;

public:
    Z3DSlider(FX::FXComposite* parent, FX::FXObject* target = nullptr, FX::FXSelector selector = 0,
              FX::FXuint options = FX::SLIDER_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
              FX::FXint height = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
              FX::FXint padBottom = 0);
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    /// Whether sliders draw doubled (read once per run, at the first slider).
    static bool Doubled();
};
