#pragma once
#include <fx.h>

/// A small canvas filled with a colour; a click opens the colour dialog and
/// tells the target (SEL_CHANGED with a pointer to the colour) of a new one.
class Z3DColorSwatch : public FX::FXCanvas {
    FXDECLARE(Z3DColorSwatch)
protected:
    Z3DColorSwatch() = default;

public:
    Z3DColorSwatch(FX::FXComposite* parent, FX::FXObject* target, FX::FXColor color, FX::FXint width,
                   FX::FXint height);

    /// Stores the colour and repaints at once when the window exists.
    void SetColor(FX::FXColor newColor);

    FX::FXint getDefaultWidth() override { return swatchWidth; }
    FX::FXint getDefaultHeight() override { return swatchHeight; }

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onLeftBtnPress(FX::FXObject* sender, FX::FXSelector selector, void* data);

    int swatchWidth = 0;
    int swatchHeight = 0;
    FX::FXColor color = 0;
    /// Told of a new colour (also the canvas's target).
    FX::FXObject* colorTarget = nullptr;
};
