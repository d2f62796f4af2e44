#pragma once
#include <fx.h>

// Check and radio buttons whose indicator is 13 pixels, or 26 when the
// setting SETTINGS/doublesize is on (each class reads it once, at its first
// size or paint request); the gap between indicator and label is 4, or 8.

/// The toolkit's check button with a scaled indicator.
class Z3DCheckButton : public FX::FXCheckButton {
    FXDECLARE(Z3DCheckButton)
protected:
    Z3DCheckButton() = default;

public:
    Z3DCheckButton(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint options = FX::CHECKBUTTON_NORMAL, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                   FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                   FX::FXint padBottom = FX::DEFAULT_PAD);

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Whether this class draws doubled (read once per run).
    static bool Doubled();
};

/// The toolkit's radio button with a scaled indicator; it may show an image
/// instead of its text.
class Z3DRadioButton : public FX::FXRadioButton {
    FXDECLARE(Z3DRadioButton)
protected:
    Z3DRadioButton() = default;

public:
    Z3DRadioButton(FX::FXComposite* parent, const FX::FXString& text, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint options = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                   FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                   FX::FXint padBottom = FX::DEFAULT_PAD);
    /// A radio button that shows the image (not owned) and no text.
    Z3DRadioButton(FX::FXComposite* parent, FX::FXIcon* image, FX::FXObject* target = nullptr,
                   FX::FXSelector message = 0, FX::FXuint options = FX::RADIOBUTTON_NORMAL, FX::FXint x = 0,
                   FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_PAD,
                   FX::FXint padRight = FX::DEFAULT_PAD, FX::FXint padTop = FX::DEFAULT_PAD,
                   FX::FXint padBottom = FX::DEFAULT_PAD);

    void create() override;
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    static bool Doubled();

    /// Shown instead of the text when set (not owned).
    FX::FXIcon* image = nullptr;
};
