/*
 * Turns flaw surfaces, crack fronts, templates and plain point lists into vectors, triangles,
 * polygons and markers of a display. Curved patches are sampled at fixed parameter values and
 * joined by straight pieces. Functions that take a group name push it, and any colour, width or
 * marker type they set, and pop them again before returning; most others draw into whatever group
 * is current. Apart from InitPreviewView, nothing here calls Draw, so the caller redraws.
 */
#include "gui/dialogs/flaw/FlawDrawing.h"

#include "base/Dict.h"
#include "base/Pair.h"
#include "flaws/DisplayTemplate.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/view/CameraBuilders.h"

#include <algorithm>
#include <cmath>

using ZTools::FlawGeometry;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

/// Four points along edge j of a patch, corner j to corner j + 1. The
/// four-digit thirds are those the flaw pages always drew with.
const double kEdgeParams[3][4][2] = {
    {{0.0, 1.0}, {0.0, 0.6667}, {0.0, 0.3333}, {0.0, 0.0}},
    {{0.0, 0.0}, {0.3333, 0.0}, {0.6667, 0.0}, {1.0, 0.0}},
    {{1.0, 0.0}, {0.6667, 0.3333}, {0.3333, 0.6667}, {0.0, 1.0}},
};

// Locates one edge: the index of its patch, and the edge number 0 to 2 that selects a row of
// kEdgeParams.
struct EdgeOf {
    int patch = 0;
    int edge = 0;
};

/// The patch edges used by one patch only: an edge met a second time drops out.
ZTools::Dict<ZTools::UPair<int>, EdgeOf> RimEdges(const FlawGeometry& flaw)
{
    ZTools::Dict<ZTools::UPair<int>, EdgeOf> rim;
    for (int p = 0; p < flaw.patches.Count(); ++p) {
        const int* ids = flaw.patches[p].vertexIds;
        for (int j = 0; j < 3; ++j) {
            const int a = ids[j];
            const int b = ids[(j + 1) % 3];
            // Sorting makes the key independent of direction, since neighbours may run along a
            // shared edge in opposite senses. Patches (1, 2, 3) and (3, 2, 4) both yield the pair
            // 2-3, which is added and then removed, leaving 1-2, 1-3, 2-4 and 3-4. This relies on
            // an edge belonging to at most two patches.
            const ZTools::UPair<int> key = ZTools::SortedPair(a, b);
            if (rim.Contains(key))
                rim.Remove(key);
            else
                rim.Set(key, EdgeOf{p, j});
        }
    }
    return rim;
}

void DrawRim(const FlawGeometry& flaw, Z3DView::DisplayManager* display)
{
    for (const auto& entry : RimEdges(flaw)) {
        const auto& surface = flaw.patches[entry.value.patch].surface;
        const auto& params = kEdgeParams[entry.value.edge];
        Trivex previous = surface.Evaluate(params[0][0], params[0][1]);
        for (int k = 1; k < 4; ++k) {
            const Trivex next = surface.Evaluate(params[k][0], params[k][1]);
            display->AddVector(previous, next);
            previous = next;
        }
    }
}

/// Ten points of the parameter triangle, numbered row by row from (0, 1)
/// down to the edge v = 0, and the nine triangles between them.
const int kPatchTriangles[9][3] = {{0, 1, 2}, {1, 3, 4}, {4, 2, 1}, {2, 4, 5}, {3, 6, 7},
                                   {7, 4, 3}, {4, 7, 8}, {8, 5, 4}, {5, 8, 9}};

// Corners are points 0, 6 and 9, and point 4 lies inside. kPatchTriangles indexes this numbering,
// so the two must change together. third and twoThirds should add up to 1, which keeps points 2
// and 5 on the edge u + v = 1.
void PatchGrid(const ZTools::CubicBezSurf& surface, double third, double twoThirds, Trivex (&points)[10])
{
    const double uv[10][2] = {{0.0, 1.0},   {0.0, twoThirds}, {third, twoThirds}, {0.0, third},     {third, third},
                              {twoThirds, third}, {0.0, 0.0}, {third, 0.0},      {twoThirds, 0.0}, {1.0, 0.0}};
    for (int k = 0; k < 10; ++k)
        points[k] = surface.Evaluate(uv[k][0], uv[k][1]);
}

void OutlineLoops(const List<List<int>>& loops, const ZTools::Dict<int, Trivex>& nodes,
                  Z3DView::DisplayManager* display)
{
    for (const auto& loop : loops) {
        List<Trivex> corners;
        for (int id : loop)
            corners.Append(nodes.Get(id));
        // Each loop is drawn twice over: as a closed outline, with the modulo joining the last
        // corner to the first, and as a filled polygon. Every node id in a loop must have an entry
        // in nodes.
        for (int k = 0; k < corners.Count(); ++k)
            display->AddVector(corners[k], corners[(k + 1) % corners.Count()]);
        display->AddPolygon(corners);
    }
}

/// A patch edge or a front segment as five straight pieces.
template <class Evaluate>
void FivePieces(Z3DView::DisplayManager* display, Evaluate at)
{
    Trivex previous = at(0.0);
    for (int i = 1; i <= 5; ++i) {
        // The divisor is a double on purpose: integer division would give 0 for i = 1 to 4. The
        // parameters are 0.2, 0.4, 0.6, 0.8 and 1.
        const Trivex next = at(i / 5.0);
        display->AddVector(previous, next);
        previous = next;
    }
}

} // namespace

void DrawFlawSurface(const FlawGeometry& flaw, Z3DView::DisplayManager* display, const String& group,
                     bool highlighted)
{
    display->PushGroup(group);
    // Only the polygon colour is set; the rim below takes the vector colour current in the
    // display.
    display->PushPolyColor(highlighted ? Z3DView::Color{0.353F, 0.627F, 0.275F, 0.75F}
                                       : Z3DView::Color{0.75F, 0.75F, 0.9F, 0.75F});
    for (const auto& patch : flaw.patches) {
        Trivex points[10];
        // These are the same rounded thirds as in kEdgeParams, so the rim's points coincide with
        // the points on the triangles' outer edges.
        PatchGrid(patch.surface, 0.3333, 0.6667, points);
        for (const auto& triangle : kPatchTriangles)
            display->AddTriangle(points[triangle[0]], points[triangle[1]], points[triangle[2]]);
    }
    DrawRim(flaw, display);
    display->PopGroup();
    display->PopPolyColor();
}

void DrawPolyline(const List<Trivex>& points, Z3DView::DisplayManager* display, const Z3DView::Color& color,
                  float lineWidth, const String& group, bool closed)
{
    display->PushGroup(group);
    display->PushVectorColor(color);
    display->PushLineWidth(lineWidth);
    // Starting at 1 means a list of no points or one point draws nothing.
    for (int k = 1; k < points.Count(); ++k)
        display->AddVector(points[k - 1], points[k]);
    // Index -1 is the last point. A, B, C gets a closing segment from C to A; A, B, C, A is closed
    // already and gets none, and two points would only be joined a second time.
    if (closed && points.Count() > 2 && !(points[-1] == points[0]))
        display->AddVector(points[-1], points[0]);
    display->PopGroup();
    display->PopVectorColor();
    display->PopLineWidth();
}

void DrawMarkers(const List<Trivex>& points, Z3DView::DisplayManager* display, const Z3DView::Color& color,
                 int markerType, const String& group)
{
    display->PushGroup(group);
    display->PushMarkerColor(color);
    display->PushMarkerType(markerType);
    for (const auto& point : points)
        display->AddMarker(point);
    display->PopGroup();
    display->PopMarkerColor();
    display->PopMarkerType();
}

// Unlike DrawMarkers, sets no colour or marker type, so the display's current ones apply.
void DrawPoints(const List<Trivex>& points, Z3DView::DisplayManager* display, const String& group)
{
    display->PushGroup(group);
    for (const auto& point : points)
        display->AddMarker(point);
    display->PopGroup();
}

void DrawTemplate(const ZTools::DisplayTemplate& shown, bool full, Z3DView::DisplayManager* display,
                  const String& group)
{
    display->PushGroup(group);
    const ZTools::Dict<int, Trivex> nodes = shown.points;
    OutlineLoops(shown.LowerQuads(), nodes, display);
    // The reduced template shows its rings on the two cut faces instead of the
    // other half of the tube.
    OutlineLoops(full ? shown.UpperQuads() : shown.RadialQuads(), nodes, display);
    display->PopGroup();
}

void DrawPatchEdges(const FlawGeometry& flaw, Z3DView::DisplayManager* display)
{
    for (const auto& patch : flaw.patches) {
        const ZTools::CubicBezSurf& surface = patch.surface;
        // The three calls go round the parameter triangle from (0, 0) to (1, 0), on to (0, 1) and
        // back. Every patch draws all its edges, inner ones included, whereas DrawRim keeps to the
        // outer ones.
        FivePieces(display, [&](double t) { return surface.Evaluate(t, 0.0); });
        FivePieces(display, [&](double t) { return surface.Evaluate(1.0 - t, t); });
        FivePieces(display, [&](double t) { return surface.Evaluate(0.0, 1.0 - t); });
    }
}

void DrawFrontCurves(const FlawGeometry& flaw, Z3DView::DisplayManager* display)
{
    for (const auto& front : flaw.frontGeometry)
        for (const auto& segment : front)
            FivePieces(display, [&](double t) { return segment.curve.Evaluate(t); });
}

// Runs once per flag, which the caller keeps: the first call sets it, draws the axes and returns
// 1, and later calls return 0 without touching view or display.
int InitPreviewView(std::uint8_t& flag, Z3DView::ViewController* view, Z3DView::DisplayManager* display)
{
    if (flag)
        return 0;
    flag = 1;
    display->SetShowAxes(false);
    const Z3DView::Camera camera = Z3DView::MakeSphereCamera(Trivex(0.0, 0.0, 0.0), 1.5, true);
    view->SetCamera(camera);
    // The camera is saved as well as set, so the saved view matches the initial one.
    view->SaveCamera(camera);
    const Trivex origin(0.0, 0.0, 0.0);
    const Trivex ends[3] = {Trivex(1.0, 0.0, 0.0), Trivex(0.0, 1.0, 0.0), Trivex(0.0, 0.0, 1.0)};
    for (const auto& end : ends)
        display->AddVector(origin, end);
    display->AddText(ends[0], String("X"));
    display->AddText(ends[1], String("Y"));
    display->AddText(ends[2], String("Z"));
    display->Draw();
    return 1;
}

void DrawFlawAxes(double length, Z3DView::DisplayManager* display)
{
    const String group("crackaxis");
    // Removing the previous axes lets a call with a new length replace them instead of adding a
    // second set.
    display->DeleteGroup(group);
    display->PushGroup(group);
    // The axes reach a quarter beyond the given length: 2 gives axes of 2.5.
    const double a = 1.25 * length;
    const Trivex origin(0.0, 0.0, 0.0);
    const Trivex ends[3] = {Trivex(a, 0.0, 0.0), Trivex(0.0, a, 0.0), Trivex(0.0, 0.0, a)};
    for (const auto& end : ends)
        display->AddVector(origin, end);
    display->AddText(ends[0], String("X"));
    display->AddText(ends[1], String("Y"));
    display->AddText(ends[2], String("Z"));
    display->PopGroup();
}

void DrawClosedPolyline(const List<Trivex>& points, Z3DView::DisplayManager* display)
{
    // The closing segment below reads the last and first points, so an empty list has to leave
    // here.
    if (points.Count() == 0)
        return;
    for (int k = 0; k + 1 < points.Count(); ++k)
        display->AddVector(points[k], points[k + 1]);
    // Added without comparing the ends, unlike DrawPolyline: a list that already repeats its first
    // point gets a segment of zero length.
    display->AddVector(points[-1], points[0]);
}

void DrawFlawBoundary(const FlawGeometry& flaw, Z3DView::DisplayManager* display)
{
    DrawRim(flaw, display);
}

// Draws three lines along each front segment, the front itself and one on either side of it on the
// rounded tip, then the patches as flat triangles. It opens no group.
void DrawNotchPreview(const FlawGeometry& notch, double tipRadius, Z3DView::DisplayManager* display)
{
    const double pi = 3.141592653589793;
    const double steps[4] = {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
    for (const auto& front : notch.frontGeometry) {
        for (const auto& segment : front) {
            Trivex base[4], upper[4], lower[4];
            for (int k = 0; k < 4; ++k) {
                const double t = steps[k];
                const Trivex point = segment.curve.Evaluate(t);
                const Trivex direction = segment.localX.Evaluate(t);
                const Trivex tangent = segment.curve.Tangent(t).Normalized();
                // FrontValue is used as an angle in radians, the opening between the flanks. An
                // opening of pi / 3 gives alpha = pi / 3; an opening of 0 gives pi / 2, and at pi
                // all three lines coincide.
                const double alpha = (pi - segment.FrontValue(t)) / 2.0;
                // The tip circle passes through the front point, with its centre one radius back
                // along direction. With radius 0.2 and alpha = pi / 3, upper lies 0.1 behind the
                // front point and about 0.173 across from it. This needs direction to be a unit
                // vector at right angles to the tangent.
                const Trivex centre = point - tipRadius * direction;
                const Trivex across = tangent.Cross(direction);
                base[k] = point;
                upper[k] = centre + tipRadius * (std::cos(alpha) * direction + std::sin(alpha) * across);
                lower[k] = centre + tipRadius * (std::cos(alpha) * direction - std::sin(alpha) * across);
            }
            for (int k = 0; k < 3; ++k) {
                display->AddVector(base[k], base[k + 1]);
                display->AddVector(upper[k], upper[k + 1]);
                display->AddVector(lower[k], lower[k + 1]);
            }
        }
    }
    for (const auto& patch : notch.patches) {
        Trivex points[10];
        PatchGrid(patch.surface, 1.0 / 3.0, 2.0 / 3.0, points);
        for (const auto& triangle : kPatchTriangles)
            display->AddPolygon(List<Trivex>{points[triangle[0]], points[triangle[1]], points[triangle[2]]});
    }
}
