#pragma once
#include "gui/view/DisplayObject.h"

#include <memory>
#include <vector>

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
    /// The window's contents, bottom row first, 0x00RRGGBB per pixel; all
    /// zero when the canvas cannot be made current.
    virtual Z3DView::PixelImage ReadPixels() = 0;
    virtual ~DisplayBackend() = default;

protected:
    /// Draws a frame into the back buffer and reads it there, before any swap:
    /// the front buffer of an off-screen or composited window reads back black.
    Z3DView::PixelImage RenderAndRead();

    /// The display served (not owned).
    DisplayObject* display;
};

/// The back-end of the chosen kind (1 OpenGL 1.1, 2 OpenGL 4.5) for the
/// display, or null for any other kind.
std::unique_ptr<DisplayBackend> MakeDisplayBackend(int kind, DisplayObject& display);

namespace Z3DView {

/// The marker glyphs: kind k is rows 8k to 8k + 7, bottom row first, the most
/// significant bit the leftmost pixel; the marker point is the pixel 3 from
/// the left and 3 from the bottom.
inline constexpr int kMarkerKinds = 18;
extern const unsigned char kMarkerGlyphs[kMarkerKinds * 8];

/// The unit sphere: the icosahedron's 12 vertices and the 20 of its dual
/// dodecahedron, each also its own normal, and 60 triangles fanned around
/// the icosahedron's vertices, counter-clockwise seen from outside.
struct SphereMesh {
    ZTools::Trivex vertices[32];
    int triangles[60][3];
};
const SphereMesh& UnitSphere();

/// The scale that makes a unit sphere of that size follow the viewing distance.
double SphereScale(const DisplayObject& display, double size);
/// The unit direction from the target to the eye; zero when they coincide.
ZTools::Trivex ViewDirection(const DisplayObject& display);
/// The projection and view that make x and y window pixels at z = 0.
void PixelMatrices(const DisplayObject& display, double projection[16], double view[16]);
/// A transparent triangle with its centroid and the sort key of a frame.
struct TransparentItem {
    ZTools::Trivex centroid;
    double key = 0.0;
    const DisplayObject::Triangle* triangle = nullptr;
};
/// Appends the group's transparent triangles with their centroids.
void GatherTransparent(const DisplayObject::Group& group, std::vector<TransparentItem>& items);
/// Sorts by the squared distance from the eye, farthest first (drawn first).
void SortFarthestFirst(std::vector<TransparentItem>& items, const ZTools::Trivex& eye);

/// Whether a primitive list exists and holds something.
template <class T>
bool Present(const std::unique_ptr<ZTools::List<T>>& list)
{
    return list && list->Count() > 0;
}
/// Whether a text is drawn as math text.
bool IsMathText(const ZTools::String& text);

} // namespace Z3DView
