/*
 * Supplies the geometry behind the base Triangulator's run over a closed loop of points in space.
 * Triangulate copies the loop, then derives one reference normal from it, and both must be in
 * place before the base run starts. That normal decides which way a triangle faces, so it steers
 * the crossing test, the signed area and, through the area, quality and angles. With a debug
 * stream set, the loop is written out before meshing.
 */
#include "mesher/solid/Triangulator3D.h"

#include <cmath>
#include <ostream>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;
using ZTools::UTriple;

List<UTriple<int>> Triangulator3D::Triangulate(const List<Trivex>& loop)
{
    points = loop;
    if (debugStream)
        DumpLoop();
    normal = LoopNormal(points);
    paramMin = 2e-14;
    paramMax = 0.99999999999998;
    const double size = BoxDiagonal(points);
    return Triangulator::Triangulate(points.Count(), size * 2e-14, size);
}

Trivex Triangulator3D::LoopNormal(const List<Trivex>& loop)
{
    // About the loop's centroid: far from the origin the cross products of
    // absolute coordinates are large and cancel, and the normal would be lost.
    const int n = loop.Count();
    Trivex centre;
    for (const Trivex& p : loop)
        centre += p;
    if (n > 0)
        centre = centre / static_cast<double>(n);
    Trivex sum;
    // The sum is twice the loop's area along its normal: a counter-clockwise unit square in the xy
    // plane adds four times 0.5 to (0, 0, 2), which normalises to (0, 0, 1). An empty loop leaves
    // it zero.
    for (int i = 0; i < n; ++i)
        sum += (loop[i] - centre).Cross(loop[(i + 1) % n] - centre);
    return sum.Normalized();
}

Trivex Triangulator3D::CandidateNormal(int a, int b, int c) const
{
    return (points[c] - points[b]).Cross(points[a] - points[b]).Normalized();
}

bool Triangulator3D::CrossesFront(int a, int b, int c)
{
    // A degenerate candidate has a zero normal, so its dot product is 0 and it is refused here
    // too.
    if (CandidateNormal(a, b, c).Dot(normal) < 0.65)
        return true;
    for (auto entry : frontEdges) {
        const Edge& edge = edges[entry.value];
        const int from = vertUses[edge.startUse].vertex;
        const int to = vertUses[edge.endUse].vertex;
        if (from == a && to == b)
            continue;
        if (a != from && a != to && SegmentsCrossInSpace(points[a], points[c], points[from], points[to], normal, true))
            return true;
        if (b != from && b != to && SegmentsCrossInSpace(points[b], points[c], points[from], points[to], normal, true))
            return true;
    }
    return false;
}

double Triangulator3D::TriangleQuality(const UTriple<int>& triangle)
{
    if (SignedArea(triangle.first, triangle.second, triangle.third) <= 0.0)
        return -1.0;
    double sinA = 0.0, sinB = 0.0, sinC = 0.0;
    TriangleSines(triangle, sinA, sinB, sinC);
    // Falls towards 0 as the triangle becomes a needle; a right isosceles one gives 4 * 1 * 0.5 /
    // 2.414, about 0.83.
    return 4.0 * sinA * sinB * sinC / (sinA + sinB + sinC);
}

double Triangulator3D::SignedArea(int a, int b, int c)
{
    const Trivex m = (points[b] - points[a]).Cross(points[c] - points[a]);
    const double length = m.Length();
    // The length is twice the area, hence the factor 0.5 in Angle. A triangle standing nearly
    // upright to the loop counts as turned over, and one without area gives zero, so
    // TriangleQuality scores both -1.
    return m.Normalized().Dot(normal) > 0.1 ? length : -length;
}

double Triangulator3D::Angle(int a, int b, int c)
{
    const double dot = (points[a] - points[b]).Dot(points[c] - points[b]);
    return AngleOf(dot, 0.5 * SignedArea(a, b, c));
}

double Triangulator3D::EdgeLength(int a, int b)
{
    return points[a].Distance(points[b]);
}

// Writes to debugStream without testing it, so the caller must have checked that it is set.
void Triangulator3D::DumpLoop()
{
    const int n = points.Count();
    for (int i = 0; i < n; ++i) {
        DumpLine("v", &points[i], 1);
        DumpLine("t", &points[i], 1, i);
        // Adding n keeps the index from going negative: for i = 0 it picks point n - 1, which
        // draws the closing edge.
        const Trivex segment[2] = {points[(i - 1 + n) % n], points[i]};
        DumpLine("e", segment, 2);
    }
    *debugStream << "f\n" << std::flush;
}

void Triangulator3D::DumpStep(const ZTools::String& note)
{
    for (const Edge& edge : edges) {
        const Trivex segment[2] = {points[vertUses[edge.startUse].vertex], points[vertUses[edge.endUse].vertex]};
        DumpLine("e", segment, 2);
    }
    for (int i = 0; i < points.Count(); ++i)
        DumpLine("t", &points[i], 1, i);
    for (int i = 0; i < triangles.Count(); ++i) {
        const UTriple<int>& t = triangles[i];
        // The triangle's number is placed at its centroid, clear of the vertex numbers at the
        // corners.
        const Trivex centroid = (points[t.first] + points[t.second] + points[t.third]) / 3.0;
        DumpLine("t", &centroid, 1, i);
    }
    DumpNoteAndEnd(note);
}

} // namespace Msh3D
