#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"

namespace Z3DView {

/// A display colour: red, green, blue and alpha from 0 to 1.
struct Color {
    float red = 0.0F;
    float green = 0.0F;
    float blue = 0.0F;
    float alpha = 1.0F;
};

/// The retained display that croppers draw their shapes into. The 3D view's
/// display object implements it; code below the GUI sees only these drawing
/// operations. Primitives take the colour and opacity at the top of the
/// stacks when they are added, into the current group.
class DisplayManager {
public:
    virtual ~DisplayManager() = default;

    /// Makes the named group current; a new group is created visible.
    virtual void PushGroup(const ZTools::String& name) = 0;
    /// Returns to the group that was current before the last push.
    virtual void PopGroup() = 0;
    /// Frees the named group's primitives; nothing when there is no such group.
    virtual void DeleteGroup(const ZTools::String& name) = 0;
    /// Shows or hides the named group.
    virtual void SetGroupVisible(const ZTools::String& name, bool visible) = 0;
    /// A sphere of fixed screen size at the point, in the marker colour.
    virtual void AddFixed(const ZTools::Trivex& point, double size) = 0;
    /// A line segment from a to b.
    virtual void AddVector(const ZTools::Trivex& a, const ZTools::Trivex& b) = 0;
    /// A filled quadrilateral a, b, c, d.
    virtual void AddQuad(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                         const ZTools::Trivex& d) = 0;
    /// A filled polygon through the points in order.
    virtual void AddPolygon(const ZTools::List<ZTools::Trivex>& points) = 0;
    virtual void PushPolygonColor(const Color& color) = 0;
    virtual void PopPolygonColor() = 0;
    virtual void PushMarkerColor(const Color& color) = 0;
    virtual void PopMarkerColor() = 0;
    /// Triangles and polygons added while an opacity is pushed are translucent.
    virtual void PushOpacity(double opacity) = 0;
    virtual void PopOpacity() = 0;
    /// Redraws the display.
    virtual void Draw() = 0;
};

} // namespace Z3DView
