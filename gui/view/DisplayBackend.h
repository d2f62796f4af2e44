#pragma once
#include "gui/view/DisplayObject.h"

#include <memory>

/// The OpenGL drawing of one display: turns its groups into device data and
/// draws them. The display owns it and calls it only with its canvas current
/// (ReadPixels makes the canvas current itself). A back-end reads the
/// display's groups, switches, window size, matrices, clip planes and the
/// background colour directly.
class DisplayBackend {
public:
    explicit DisplayBackend(DisplayObject* display) : display(display) {}
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;

    /// Rebuilds the changed lists of the visible groups, clears their change
    /// bits and the display's changed flag; hidden groups keep their bits.
    virtual void Build() = 0;
    /// Draws a whole frame into the current context (the argument is unused).
    virtual void Render(int unused) = 0;
    /// The group's lists are about to be freed: forget its device data.
    virtual void GroupCleared(DisplayObject::Group& group) = 0;
    /// The window size changed (read again at every Render).
    virtual void Resize() = 0;
    /// The window's contents, bottom row first, 0x00RRGGBB per pixel.
    virtual Z3DView::PixelImage ReadPixels() = 0;
    virtual ~DisplayBackend() = default;

protected:
    /// The display served (not owned).
    DisplayObject* display;
};

/// The back-end of the chosen kind (1 OpenGL 1.1, 2 OpenGL 4.5) for the
/// display, or null while that kind cannot be made.
std::unique_ptr<DisplayBackend> MakeDisplayBackend(int kind, DisplayObject& display);
