#pragma once
// The drawing routines of the flaw pages: flaws, curves, points, crack-front
// templates and the shape previews, into a retained display. Each routine
// pushes what it needs (group, colours, widths, marker type) and pops it
// again, so a caller can delete everything drawn by the group's name and the
// attribute stacks are left as found.
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "core/crop/DisplayManager.h"
#include "flaws/FlawGeometry.h"

#include <cstdint>

namespace ZTools {
class DisplayTemplate;
}
namespace Z3DView {
class ViewController;
}

/// The flaw's patches as shaded triangles (nine per patch) and its rim (the
/// patch edges of one patch only) as lines, in the group; green when
/// highlighted, else pale blue-grey.
void DrawFlawSurface(const ZTools::FlawGeometry& flaw, Z3DView::DisplayManager* display,
                     const ZTools::String& group, bool highlighted);
/// A segment between each pair of consecutive points; fewer than two draw nothing.
/// A closed line (a penny crack's front) also joins its last point to its
/// first, unless the points already end where they start.
void DrawPolyline(const ZTools::List<ZTools::Trivex>& points, Z3DView::DisplayManager* display,
                  const Z3DView::Color& color, float lineWidth, const ZTools::String& group, bool closed = false);
/// A marker of the colour and type at each point.
void DrawMarkers(const ZTools::List<ZTools::Trivex>& points, Z3DView::DisplayManager* display,
                 const Z3DView::Color& color, int markerType, const ZTools::String& group);
/// A marker at each point with the current marker attributes.
void DrawPoints(const ZTools::List<ZTools::Trivex>& points, Z3DView::DisplayManager* display,
                const ZTools::String& group);
/// Every patch edge of the flaw as five straight segments, with the current
/// attributes.
void DrawPatchEdges(const ZTools::FlawGeometry& flaw, Z3DView::DisplayManager* display);
/// Every front of the flaw, each curve segment as five straight segments,
/// with the current attributes.
void DrawFrontCurves(const ZTools::FlawGeometry& flaw, Z3DView::DisplayManager* display);
/// A crack-front template as outlined quads: one half of the tube and then
/// the other half (full) or the rings on the two cut faces.
void DrawTemplate(const ZTools::DisplayTemplate& shown, bool full, Z3DView::DisplayManager* display,
                  const ZTools::String& group);

/// The first paint of a shape page's view (flag still clear): sets the flag,
/// hides the triad, sets and saves a camera on a sphere of radius 1.5 about
/// the origin and draws unit axes. 1 when it ran, 0 when the flag was set.
int InitPreviewView(std::uint8_t& flag, Z3DView::ViewController* view, Z3DView::DisplayManager* display);
/// Axes 1.25 L long with their letters, replacing the group "crackaxis".
void DrawFlawAxes(double length, Z3DView::DisplayManager* display);
/// Segments through the points and back to the first; the list is not empty.
void DrawClosedPolyline(const ZTools::List<ZTools::Trivex>& points, Z3DView::DisplayManager* display);
/// The rim of the flaw surface, each rim edge as three segments.
void DrawFlawBoundary(const ZTools::FlawGeometry& flaw, Z3DView::DisplayManager* display);
/// The fronts of a notch with their two flank lines on the tip circle of the
/// radius, then its patches as filled triangles.
void DrawNotchPreview(const ZTools::FlawGeometry& notch, double tipRadius, Z3DView::DisplayManager* display);
