#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "core/crop/Camera.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Z3DView {

class Canvas;

/// A display colour: red, green, blue and alpha from 0 to 1.
struct Color {
    float red = 0.0F;
    float green = 0.0F;
    float blue = 0.0F;
    float alpha = 1.0F;
};

/// The line through a window pixel, from the near to the far plane, with how
/// far the pick tolerance reaches there (model units).
struct PickRay {
    ZTools::Trivex nearPoint;
    ZTools::Trivex farPoint;
    double nearWidth = 0.0;
    double farWidth = 0.0;
};

/// A window pixel (origin at the top left, y growing downwards).
struct WindowPoint {
    int x = 0;
    int y = 0;
};

/// The window contents read back from a display: one row per window row,
/// row 0 the bottom one, each pixel 0x00RRGGBB.
struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint32_t>> rows;
};

/// The retained display: callers fill named groups of primitives under
/// attribute stacks, set the camera, the window and the switches, and draw.
/// Primitives take the attributes at the top of the stacks when they are
/// added, into the group on top of the group stack. The 3D view's display
/// object implements it; code below the GUI sees only this interface.
class DisplayManager {
public:
    /// One of the 18 marker glyphs (0 to 17; 5 is the default).
    using MarkerType = int;

    virtual ~DisplayManager() = default;

    /// The canvas drawn into (not owned; null for none).
    virtual void SetCanvas(Canvas* canvas) = 0;
    /// A copy of the display: every group and list, no canvas and no back-end.
    virtual std::unique_ptr<DisplayManager> Clone() const = 0;
    /// The box of the visible groups' 3-D primitives; inverted when there are none.
    virtual void GetBoundingBox(ZTools::Trivex& min, ZTools::Trivex& max) const = 0;
    /// The box centre and half the largest box extent.
    virtual void GetBoundingSphere(ZTools::Trivex& centre, double& radius) const = 0;
    /// The window size in pixels; does not mark the display changed.
    virtual void SetWindowSize(int width, int height) = 0;
    /// Replaces the camera; the next Draw uses it.
    virtual void SetCamera(const Camera& camera) = 0;
    virtual Camera GetCamera() const = 0;
    /// Draws the scene into the canvas; nothing without a canvas that can be made current.
    virtual void Draw() = 0;

    virtual void SetShowMarkers(bool show) = 0;
    virtual void SetShowPolygons(bool show) = 0;
    virtual void SetShowText(bool show) = 0;
    virtual void SetShowVectors(bool show) = 0;
    /// The orientation triad.
    virtual void SetShowAxes(bool show) = 0;
    /// Back faces shaded apart from front faces.
    virtual void SetDiffFaceSides(bool different) = 0;
    /// Turns on the plane across axis index (0 x, 1 y, 2 z): it keeps the points at
    /// or above the position, at or below it when flipped. Throws std::out_of_range
    /// for another index.
    virtual void SetClipPlane(int index, bool flipped, double position) = 0;
    /// Turns the plane off; throws std::out_of_range for an index outside 0 to 2.
    virtual void ClearClipPlane(int index) = 0;
    virtual bool GetShowMarkers() const = 0;
    virtual bool GetShowPolygons() const = 0;
    virtual bool GetShowText() const = 0;
    virtual bool GetShowVectors() const = 0;
    virtual bool GetShowAxes() const = 0;
    virtual bool GetDiffFaceSides() const = 0;
    /// The camera's perspective flag.
    virtual bool IsPerspective() const = 0;

    virtual void AddMarker(const ZTools::Trivex& position) = 0;
    /// A line segment in the vector colour and the current line width.
    virtual void AddVector(const ZTools::Trivex& start, const ZTools::Trivex& end) = 0;
    /// A text; one beginning with "$" is math text.
    virtual void AddText(const ZTools::Trivex& position, const ZTools::String& text) = 0;
    /// A triangle: transparent while an opacity is pushed, else opaque.
    virtual void AddTriangle(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c) = 0;
    /// The triangles (a, b, c) and (a, c, d).
    virtual void AddQuad(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                         const ZTools::Trivex& d) = 0;
    /// A triangle fan from the first corner; fewer than three corners add nothing.
    virtual void AddPolygon(const ZTools::List<ZTools::Trivex>& corners) = 0;
    /// Overlay primitives in window pixels, origin at the bottom left.
    virtual void AddMarker2D(const ZTools::Vec2D& point) = 0;
    /// An overlay segment of width 1.
    virtual void AddVector2D(int x1, int y1, int x2, int y2) = 0;
    /// An overlay segment of the pushed line width, else 2.
    virtual void AddVector2D(const ZTools::Vec2D& start, const ZTools::Vec2D& end) = 0;
    virtual void AddText2D(const ZTools::Vec2D& point, const ZTools::String& text) = 0;
    /// Overlay triangles (a, b, c) and (a, c, d) of the pushed opacity, else 1.
    virtual void AddQuad2D(const ZTools::Vec2D& a, const ZTools::Vec2D& b, const ZTools::Vec2D& c,
                           const ZTools::Vec2D& d) = 0;
    virtual void AddPolygon2D(const ZTools::List<ZTools::Vec2D>& corners) = 0;
    /// A sphere of fixed screen size, in the marker colour.
    virtual void AddFixed(const ZTools::Trivex& position, double size) = 0;

    /// Empties the named group, which stays with its visibility; nothing for an absent one.
    virtual void DeleteGroup(const ZTools::String& name) = 0;
    /// Empties the overlay lists of every group.
    virtual void ClearSecondLists() = 0;
    /// Empties the fixed spheres of every group.
    virtual void ClearFixed() = 0;
    /// Back to the constructed contents: one empty group "default", base stacks.
    virtual void ClearAll() = 0;

    /// Colours as four bytes (divided by 255) or as a colour.
    virtual void PushMarkerColor(const unsigned char rgba[4]) = 0;
    virtual void PushMarkerColor(const Color& color) = 0;
    virtual void PushVectorColor(const unsigned char rgba[4]) = 0;
    virtual void PushVectorColor(const Color& color) = 0;
    virtual void PushTextColor(const unsigned char rgba[4]) = 0;
    virtual void PushTextColor(const Color& color) = 0;
    virtual void PushPolyColor(const unsigned char rgba[4]) = 0;
    virtual void PushPolyColor(const Color& color) = 0;
    /// Makes the named group current, creating it empty and visible when absent.
    virtual void PushGroup(const ZTools::String& name) = 0;
    virtual void PushLineWidth(double width) = 0;
    virtual void PushMarkerType(MarkerType type) = 0;
    virtual void PushOpacity(double opacity) = 0;
    /// Pops keep a stack's base entry (and say so on standard error).
    virtual void PopMarkerColor() = 0;
    virtual void PopVectorColor() = 0;
    virtual void PopTextColor() = 0;
    virtual void PopPolyColor() = 0;
    virtual void PopGroup() = 0;
    virtual void PopLineWidth() = 0;
    virtual void PopMarkerType() = 0;
    virtual void PopOpacity() = 0;

    /// The ray through a window pixel (y from the top); tolerance in pixels.
    virtual PickRay PixelToRay(unsigned x, unsigned y, unsigned tolerance) const = 0;
    /// What the ray hits first: the model point and an item id (-1 for none).
    virtual bool Pick(const PickRay& ray, ZTools::Trivex& hit, int& id) const = 0;
    /// The window pixel of a model point.
    virtual WindowPoint Project(const ZTools::Trivex& point) const = 0;
    /// The window's current contents; left empty while nothing was drawn.
    virtual PixelImage& ReadPixels(PixelImage& image) = 0;

    /// Shows or hides the named group; nothing for an absent one.
    virtual void SetGroupVisible(const ZTools::String& name, bool visible) = 0;
    /// Which search tree picking uses: 1 the mesh's, 2 the solid's, else none.
    virtual void SetDisplayMode(int mode) = 0;
};

} // namespace Z3DView
