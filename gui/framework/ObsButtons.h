#pragma once
#include "base/ObsValue.h"
#include "gui/framework/ScaledButtons.h"

#include <fx.h>

// Buttons bound to an observable value: each shows the value, writes the
// user's clicks back with ObsValue::Set and follows changes made by anybody
// else. Each is its own FOX target (ID_CHANGED); the target and message given
// to the constructor are not used. Each registers with the value (id -1) for
// its lifetime; the value must outlive the button.

/// A check button showing a bool.
class Z3DCheckButtonObs : public Z3DCheckButton, public ZTools::BoolObserver {
    FXDECLARE(Z3DCheckButtonObs)
protected:
    Z3DCheckButtonObs() = default;

public:
    enum { ID_CHANGED = FX::FXWindow::ID_LAST, ID_LAST };
    Z3DCheckButtonObs(ZTools::ObsValue<bool>* value, FX::FXComposite* parent, const FX::FXString& text,
                      FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                      FX::FXuint options = FX::CHECKBUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                      FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                      FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                      FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DCheckButtonObs() override;
    void OnChange(bool v, int id) override;
    long onCmdChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool>* value = nullptr;
};

/// A push button that stays down while a bool is true; a click flips the bool.
class Z3DToggleButtonObs : public FX::FXButton, public ZTools::BoolObserver {
    FXDECLARE(Z3DToggleButtonObs)
protected:
    Z3DToggleButtonObs() = default;

public:
    enum { ID_CHANGED = FX::FXWindow::ID_LAST, ID_LAST };
    Z3DToggleButtonObs(ZTools::ObsValue<bool>* value, FX::FXComposite* parent, const FX::FXString& text,
                       FX::FXIcon* icon = nullptr, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                       FX::FXuint options = FX::BUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                       FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                       FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                       FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DToggleButtonObs() override;
    void OnChange(bool v, int id) override;
    long onCmdChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<bool>* value = nullptr;
};

/// A push button that stands for one value of an int: down while the int
/// has it; a click stores it.
class Z3DRButtonObs : public FX::FXButton, public ZTools::IntObserver {
    FXDECLARE(Z3DRButtonObs)
protected:
    Z3DRButtonObs() = default;

public:
    enum { ID_CHANGED = FX::FXWindow::ID_LAST, ID_LAST };
    Z3DRButtonObs(ZTools::ObsValue<int>* value, int ownValue, FX::FXComposite* parent, const FX::FXString& text,
                  FX::FXIcon* icon = nullptr, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                  FX::FXuint options = FX::BUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0,
                  FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD, FX::FXint padRight = FX::DEFAULT_PAD,
                  FX::FXint padTop = FX::DEFAULT_PAD, FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DRButtonObs() override;
    void OnChange(int v, int id) override;
    long onCmdChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int>* value = nullptr;
    int ownValue = 0;
};

/// A radio button (text or image) that stands for one value of an int.
class Z3DRadioButtonObs : public Z3DRadioButton, public ZTools::IntObserver {
    FXDECLARE(Z3DRadioButtonObs)
protected:
    Z3DRadioButtonObs() = default;

public:
    enum { ID_CHANGED = FX::FXWindow::ID_LAST, ID_LAST };
    Z3DRadioButtonObs(ZTools::ObsValue<int>* value, int ownValue, FX::FXComposite* parent,
                      const FX::FXString& text, FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                      FX::FXuint options = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                      FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                      FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                      FX::FXint padBottom = FX::DEFAULT_PAD);
    ~Z3DRadioButtonObs() override;
    void OnChange(int v, int id) override;
    long onCmdChanged(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::ObsValue<int>* value = nullptr;
    int ownValue = 0;

protected:
    Z3DRadioButtonObs(ZTools::ObsValue<int>* value, int ownValue, FX::FXComposite* parent, FX::FXIcon* image,
                      FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width, FX::FXint height,
                      FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop, FX::FXint padBottom);
};

/// A radio button with an image instead of text.
class Z3DRadioIconObs : public Z3DRadioButtonObs {
    FXDECLARE(Z3DRadioIconObs)
protected:
    Z3DRadioIconObs() = default;

public:
    Z3DRadioIconObs(ZTools::ObsValue<int>* value, int ownValue, FX::FXComposite* parent, FX::FXIcon* image,
                    FX::FXObject* target = nullptr, FX::FXSelector message = 0,
                    FX::FXuint options = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                    FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                    FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                    FX::FXint padBottom = FX::DEFAULT_PAD);
};
