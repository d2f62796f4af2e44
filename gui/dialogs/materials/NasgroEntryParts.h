#pragma once
// What the NASGRO 3 and NASGRO 4 material entries share: their bound value
// fields and the scroll area that shows an entry in a fixed height.
#include "base/ObsValue.h"
#include "gui/framework/ObsFields.h"

#include <fx.h>

/// A right-justified real field bound to the value, `columns` characters
/// wide, with its validity rule. It shows the value at once but is not
/// coloured before the first change or colour refresh.
Z3DFloatFieldObs* MakeNasgroField(ZTools::ObsValue<double>* value, FX::FXComposite* parent, int columns,
                                  const Z3DNumberRule& rule);

/// The validity rules of the entries' fields.
constexpr Z3DNumberRule Above(double low)
{
    return {2, low, 0.0};
}
constexpr Z3DNumberRule AtLeast(double low)
{
    return {4, low, 0.0};
}
constexpr Z3DNumberRule Within(double low, double high)
{
    return {5, low, high};
}

/// A scroll area over one entry it owns: as wide as the entry, as high as
/// the visible height, scrolled vertically by the entry's row height. The
/// entry is placed as a scroll window places its content: stretched or
/// aligned by its layout hints where it is smaller than the viewport, else
/// at the scroll position.
class NasgroScrollArea : public FX::FXScrollArea {
    FXDECLARE(NasgroScrollArea)
protected:
    NasgroScrollArea() = default;
    NasgroScrollArea(int visibleHeight, FX::FXComposite* parent, FX::FXuint options, FX::FXint x, FX::FXint y,
                     FX::FXint width, FX::FXint height);
    /// Takes the entry (a child made in this area) and its row height as the line step.
    void SetContent(FX::FXWindow* entry, int rowHeight);

public:
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    FX::FXint getContentWidth() override;
    FX::FXint getContentHeight() override;
    void layout() override;
    /// Passed to the entry.
    void enable() override;
    void disable() override;

    int visibleHeight = 0;
    FX::FXWindow* content = nullptr;

protected:
    void moveContents(FX::FXint x, FX::FXint y) override;

private:
    /// Positions the entry in the viewport for the scroll position.
    void PlaceContent();
};
