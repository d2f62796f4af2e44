/*
 * Judges whether the intersection curves around one vertex run straight enough to keep the default
 * merge radius, and lowers radii in the coincident-vertex registry when they do not. Faces are
 * registered first, then their curves and points, since both look the face up. Reconstruct turns
 * the curves into a small graph whose points and curves refer to each other by list index. The
 * straightness test and the shrinking both read that graph, so Build must come before them. The
 * debug writers only read: one prints the graph and patches, the other the raw face input.
 */
#include "mesher/intersect/VertexReconstruct.h"

#include "base/NumberText.h"
#include "mesher/insert/CoincidentVertices.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// About five degrees: the largest bend allowed towards the vertex and through a junction.
constexpr double kBendLimit = 0.08726;
// Curves between these multiples of the base radius take part in the junction test.
constexpr double kJunctionShortest = 0.05;
constexpr double kJunctionLongest = 2.0;
// Digits of every real number of the debug outputs.
constexpr int kDebugDigits = 17;
// Segments per patch edge in the debug plot.
constexpr int kPlotEdgeSegments = 3;

// Indexed by PointKind, so the letters must stay in the order of that enum: Inner prints as Z, Far
// as F.
constexpr char kKindLetters[] = "UZWNF";

Trivex Direction(const Trivex& from, const Trivex& to)
{
    return (to - from).Normalized();
}

// Seventeen significant digits are enough to read a double back without loss.
void WriteXyz(std::ostream& out, const Trivex& p)
{
    out << ZTools::GeneralText(p.x, kDebugDigits) << ' ' << ZTools::GeneralText(p.y, kDebugDigits) << ' '
        << ZTools::GeneralText(p.z, kDebugDigits);
}

// The registry vertex at the position (moved onto it when within r), given
// radius r when it holds a larger one.
void ShrinkAt(CoincidentVertices& registry, const Trivex& position, double r)
{
    const CoincidentVertices::Vertex found = registry.SnapOrAddVertex(position, r, true);
    // Radii only go down here: a vertex holding 0.01 keeps it when r is 0.05.
    if (found.radius > r)
        registry.SetRadius(found.id, r, false);
}

} // namespace

double DirectionAngle(const Trivex& a, const Trivex& b)
{
    // Rounding can push the dot product of two unit vectors just past 1 in size, where acos gives
    // NaN. A NaN compares false with kBendLimit, so without the clamp the bend test could not fail
    // such a pair.
    return std::acos(std::clamp(a.Dot(b), -1.0, 1.0));
}

double LineAngle(const Trivex& a, const Trivex& b)
{
    return std::acos(std::min(std::abs(a.Dot(b)), 1.0));
}

double TrianglePerimeter(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return a.Distance(b) + b.Distance(c) + c.Distance(a);
}

VertexReconstruct::VertexReconstruct(std::int32_t vertexId, double radius) : vertex(vertexId), baseRadius(radius) {}

void VertexReconstruct::AddFace(int faceId, const std::int32_t (&corners)[3], int corner,
                                const ZTools::CubicBezSurf* patch)
{
    Face face;
    for (int i = 0; i < 3; ++i)
        face.corners[i] = corners[i];
    face.corner = corner;
    // Null is accepted: the debug writers leave the patch out, NearestPatchEdge answers -1 and
    // ReferencePoint falls back to a default point.
    face.patch = patch;
    faces.Set(faceId, std::move(face));
}

void VertexReconstruct::AddCurve(int faceId, const ZTools::BSpline3D* curve, int curveId)
{
    Face& face = faces.Get(faceId);
    // The curve and id lists grow together, so one index serves both; AddPoint keeps points and
    // flags in step the same way.
    face.curves.Append(curve);
    face.curveIds.Append(curveId);
}

void VertexReconstruct::AddPoint(int faceId, const Trivex& point, int flag)
{
    Face& face = faces.Get(faceId);
    face.points.Append(point);
    face.pointFlags.Append(flag);
}

// Chords run straight from end to end. With a quarter of the shortest, the two ends of a curve
// cannot fall on one point: each lies within tol of its point, so sharing one would need a chord
// under 2 tol, half the shortest. Chords of 4 and 10 give a tolerance of 1.
double VertexReconstruct::MergeTolerance() const
{
    double shortest = -1.0;
    for (const auto& entry : faces)
        for (const ZTools::BSpline3D* curve : entry.value.curves) {
            const double chord = curve->Evaluate(0.0).Distance(curve->Evaluate(1.0));
            if (shortest < 0.0 || chord < shortest)
                shortest = chord;
        }
    return 0.25 * shortest;
}

int VertexReconstruct::FindOrAddPoint(const Trivex& position, double tol)
{
    // The first match wins, not the nearest, and a point keeps the position it was created with,
    // so the outcome depends on the order in which curves arrive. The strict comparison means a
    // tolerance of zero or less merges nothing.
    for (const Point& point : points)
        if (point.position.Distance(position) < tol)
            return point.id;
    Point point;
    // Ids double as indices into the list. That rests on the counter starting at zero with an
    // empty list, hence one build per object.
    point.id = nextPointId++;
    point.position = position;
    points.Append(point);
    return point.id;
}

int VertexReconstruct::FindOrAddCurve(int a, int b, int faceId)
{
    // Only the end points identify a curve: the same intersection listed by two faces gives one
    // record, which keeps the face that came first.
    for (const Curve& curve : curves)
        if ((curve.first == a && curve.second == b) || (curve.first == b && curve.second == a))
            return curve.id;
    Curve curve;
    curve.id = nextCurveId++;
    curve.first = a;
    curve.second = b;
    curve.face = faceId;
    curves.Append(curve);
    return curve.id;
}

Trivex VertexReconstruct::ReferencePoint() const
{
    // Returns during the first pass, so the first face alone decides, even when its patch is null
    // or its corner is outside 0 to 2.
    for (const auto& entry : faces) {
        const Face& face = entry.value;
        // Places of the three corners among the ten control points of a cubic triangle.
        static constexpr int kCornerPoint[3] = {0, 6, 9};
        if (face.patch == nullptr || face.corner < 0 || face.corner > 2)
            return Trivex();
        return face.patch->controlPoints[kCornerPoint[face.corner]];
    }
    return Trivex();
}

int VertexReconstruct::KindOf(double distance) const
{
    // The tests run outwards and each relies on the ones before it. With a base radius of 2 and
    // the default ratios, 0.04 is Inner, 2 is still Within, 19 is Near and 20 is Far.
    if (distance < innerRatio * baseRadius)
        return Inner;
    if (distance <= baseRadius)
        return Within;
    if (distance < outerRatio * baseRadius)
        return Near;
    return Far;
}

void VertexReconstruct::Build()
{
    points.Clear();
    curves.Clear();
    // Taken over all faces before the first point is made, so one tolerance holds for every curve
    // end.
    const double tol = MergeTolerance();
    for (const auto& entry : faces) {
        for (const ZTools::BSpline3D* spline : entry.value.curves) {
            const int a = FindOrAddPoint(spline->Evaluate(0.0), tol);
            const int b = FindOrAddPoint(spline->Evaluate(1.0), tol);
            const int c = FindOrAddCurve(a, b, entry.key);
            // A curve met twice, say from both faces sharing it, writes its id into the second
            // slot as well and can so become its own neighbour.
            for (int end : {a, b}) {
                Point& point = points[end];
                // A third curve at one point takes the second slot over.
                point.slots[point.slots[0] == -1 ? 0 : 1] = c;
            }
        }
    }
    const Trivex reference = ReferencePoint();
    for (Point& point : points) {
        point.distance = point.position.Distance(reference);
        point.kind = KindOf(point.distance);
    }
    for (Curve& curve : curves) {
        // The swap needs every point's distance and must precede the neighbour lookup, because
        // neighbourAtFirst and neighbourAtSecond follow the final order of the ends.
        if (points[curve.first].distance > points[curve.second].distance)
            std::swap(curve.first, curve.second);
        const Point& first = points[curve.first];
        const Point& second = points[curve.second];
        curve.length = first.position.Distance(second.position);
        // The neighbour is the slot that does not hold this curve; it stays -1 when no other curve
        // ends here.
        curve.neighbourAtFirst = first.slots[0] == curve.id ? first.slots[1] : first.slots[0];
        curve.neighbourAtSecond = second.slots[0] == curve.id ? second.slots[1] : second.slots[0];
    }
}

const VertexReconstruct::Point& VertexReconstruct::OtherEnd(const Curve& curve, int pointId) const
{
    // An id that is not curve.first yields first, so pointId must be one of the curve's two ends.
    return points[curve.first == pointId ? curve.second : curve.first];
}

bool VertexReconstruct::CurvesAreStraight() const
{
    const Trivex reference = ReferencePoint();
    for (const Point& p : points) {
        if (p.kind != Within)
            continue;
        for (int slot : p.slots) {
            if (slot == -1)
                continue;
            const Point& r = OtherEnd(curves[slot], p.id);
            if (r.kind != Near && r.kind != Far)
                continue;
            // Seen from the outer end r, the point p must lie in nearly the same direction as the
            // reference point. With the reference at the origin, base radius 1 and r = (5, 0, 0),
            // p = (0.5, 0.3, 0) is 0.067 rad off and passes, while (0.5, 0.5, 0) is 0.11 rad off
            // and fails.
            if (DirectionAngle(Direction(r.position, p.position), Direction(r.position, reference)) > kBendLimit)
                return false;
        }
    }

    for (const Curve& q : curves) {
        if (!(q.length > kJunctionShortest * baseRadius && q.length < kJunctionLongest * baseRadius))
            continue;
        const Point& qFirst = points[q.first];
        const Point& qSecond = points[q.second];
        const bool bothInner = qFirst.kind == Inner && qSecond.kind == Inner;
        const bool bothFar = qFirst.kind == Far && qSecond.kind == Far;
        if (!bothInner && !bothFar && q.neighbourAtSecond != -1) {
            for (int end = 0; end < 2; ++end) {
                const int e = end == 0 ? q.neighbourAtFirst : q.neighbourAtSecond;
                // A curve recorded as its own neighbour has no junction to measure.
                if (e == -1 || e == q.id)
                    continue;
                const Curve& neighbour = curves[e];
                if (points[neighbour.first].kind == Inner || points[neighbour.second].kind == Inner)
                    continue;
                // m is the junction, f the other end of q and v the other end of the neighbour; on
                // a straight run m lies on the line from f to v.
                const Point& m = end == 0 ? qFirst : qSecond;
                const Point& f = end == 0 ? qSecond : qFirst;
                const Point& v = OtherEnd(neighbour, m.id);
                const auto innerOrWithin = [](const Point& x) { return x.kind == Inner || x.kind == Within; };
                // Neighbours with an Inner end are already skipped, so m and v are not Inner here.
                // What this leaves out is f Inner with m and v Within.
                const bool anyInner = f.kind == Inner || m.kind == Inner || v.kind == Inner;
                if (innerOrWithin(f) && innerOrWithin(m) && innerOrWithin(v) && anyInner)
                    continue;
                // Measured from both f and v, because the angle at the far end of a much longer
                // leg stays small even at a sharp bend. With f = (0, 0), m = (1, 0) and v = (2,
                // 0.2) the angle at f is about 0.0997 rad, which fails.
                if (LineAngle(Direction(f.position, m.position), Direction(f.position, v.position)) > kBendLimit
                    || LineAngle(Direction(v.position, m.position), Direction(v.position, f.position)) > kBendLimit)
                    return false;
            }
        }
        // A curve in the length window with both ends Near fails without regard to its angles.
        if (qFirst.kind == Near && qSecond.kind == Near)
            return false;
    }
    return true;
}

double VertexReconstruct::ShrinkRadii(CoincidentVertices& registry) const
{
    // Minus one means no Within point was seen. The curve loop lowers the value only for curves
    // with a Within end, when it already holds a real distance, so the marker never enters that
    // minimum.
    double a = -1.0;
    for (const Point& p : points)
        if (p.kind == Within && (a < 0.0 || p.distance < a))
            a = p.distance;
    for (const Curve& c : curves)
        if (points[c.first].kind == Within || points[c.second].kind == Within)
            a = std::min(a, c.length);
    // The inner limit is a floor. With base radius 1, a nearest Within point at 0.4 and a curve of
    // length 0.2, r is 0.05; without Within points it is 0.25 * 0.025 = 0.00625.
    const double r = 0.25 * std::max(innerRatio * baseRadius, a);

    const List<int> group = registry.GroupMembers(vertex);
    if (group.Count() > 1) {
        const CoincidentVertices::Vertex* first = registry.vertices.Find(group[0]);
        const CoincidentVertices::Vertex* second = registry.vertices.Find(group[1]);
        if (first != nullptr && second != nullptr) {
            // The first two members stand for the whole group. With r = 0.05, a gap of 0.08
            // dissolves it and passes on 0.02.
            const double d = first->position.Distance(second->position);
            if (d > r)
                registry.DissolveGroup(group, 0.25 * d);
        }
    }
    for (const Point& p : points)
        if (p.kind == Within)
            ShrinkAt(registry, p.position, r);
    for (const Curve& c : curves) {
        // Build put the nearer end first, so a Far first end means both are Far. Inner points are
        // reached here, through their curves, as the loop above takes Within points alone.
        if (c.length > baseRadius || points[c.first].kind == Far)
            continue;
        ShrinkAt(registry, points[c.first].position, r);
        ShrinkAt(registry, points[c.second].position, r);
    }
    const CoincidentVertices::Vertex* studied = registry.vertices.Find(vertex);
    // A vertex the registry does not hold counts as radius zero, so no radius is set for it.
    if ((studied != nullptr ? studied->radius : 0.0) > r)
        registry.SetRadius(vertex, r, false);
    return r;
}

void VertexReconstruct::Reconstruct(CoincidentVertices& registry)
{
    Build();
    // Written before the test, so the plot appears even when the radii are left alone.
    if (debug)
        WritePlot(std::cout);
    if (!CurvesAreStraight())
        ShrinkRadii(registry);
}

int VertexReconstruct::NearestPatchEdge(const Face& face, const Trivex& point, double limit) const
{
    if (face.patch == nullptr)
        return -1;
    int nearest = -1;
    double nearestDistance = 0.0;
    for (int edge = 0; edge < 3; ++edge) {
        Trivex foot;
        double t = 0.5, distance = 0.0;
        face.patch->EdgeCurve(edge).ProjectPoint(point, foot, t, distance);
        // On a tie the lower edge number stays, and the limit itself is excluded below: a distance
        // equal to it gives -1.
        if (nearest < 0 || distance < nearestDistance) {
            nearest = edge;
            nearestDistance = distance;
        }
    }
    return limit > nearestDistance ? nearest : -1;
}

void VertexReconstruct::WritePlot(std::ostream& out) const
{
    for (const Point& p : points) {
        out << "v ";
        WriteXyz(out, p.position);
        out << "\nt ";
        WriteXyz(out, p.position);
        out << ' ' << p.id;
        if (p.kind >= 0 && p.kind <= Far)
            out << kKindLetters[p.kind];
        out << '\n';
    }
    for (const Curve& c : curves) {
        const Trivex& a = points[c.first].position;
        const Trivex& b = points[c.second].position;
        out << "e ";
        WriteXyz(out, a);
        out << ' ';
        WriteXyz(out, b);
        out << "\nt ";
        WriteXyz(out, (a + b) / 2.0);
        out << ' ' << c.id << '\n';
    }
    for (const auto& entry : faces) {
        const Face& face = entry.value;
        if (face.patch == nullptr)
            continue;
        face.patch->WriteSamples(out, kPlotEdgeSegments);
        out << "t ";
        WriteXyz(out, face.patch->Evaluate(0.3333, 0.3333));
        out << ' ' << entry.key << '\n';
    }
    out << "a Recon_" << vertex << "\nf\n";
}

bool VertexReconstruct::WriteDebugFile(const ZTools::String& fileName) const
{
    std::ofstream out(fileName.CStr(), std::ios::out | std::ios::trunc);
    if (!out)
        return false;
    out << "VERTEX: " << vertex << ' ' << ZTools::GeneralText(baseRadius, kDebugDigits) << '\n';
    for (const auto& entry : faces) {
        const Face& face = entry.value;
        out << "FACE:  " << entry.key << ' ' << face.corners[0] << ' ' << face.corners[1] << ' '
            << face.corners[2] << ' ' << face.corner << '\n';
        if (face.patch != nullptr)
            for (const Trivex& p : face.patch->controlPoints) {
                out << "    ";
                WriteXyz(out, p);
                out << '\n';
            }
        for (const ZTools::BSpline3D* curve : face.curves) {
            const int segments = curve->segmentCount;
            out << "CRV: " << entry.key << ' ' << segments + 1 << '\n';
            // One sample more than there are segments, matching the count just written: 4 segments
            // give parameters 0, 0.25, 0.5, 0.75 and 1.
            for (int j = 0; j <= segments; ++j) {
                out << "    ";
                WriteXyz(out, curve->Evaluate(static_cast<double>(j) / segments));
                out << '\n';
            }
        }
        for (int i = 0; i < face.points.Count(); ++i) {
            out << "PNT: " << entry.key << ' ';
            WriteXyz(out, face.points[i]);
            out << ' ' << face.pointFlags[i] << '\n';
        }
    }
    // Flushed before the state is read, since a failed write may show only when the buffer reaches
    // the file.
    out.flush();
    return static_cast<bool>(out);
}

} // namespace Msh3D
