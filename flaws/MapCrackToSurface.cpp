#include "flaws/EditCrackGeom.h"

#include "geometry/PlanarMesh.h"
#include "geometry/PolygonPlane.h"
#include "geometry/SearchTreeSpline.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ZTools {

namespace {

/// One boundary edge of the source, in 3D and in the plane, start to end.
struct CircleBoundarySegment {
    int front = -1;
    Trivex start;
    Trivex end;
};

/// Working tables of one circular cut, keyed by node id.
struct CircleCut {
    Dict<int, Vec2D> planar;
    Dict<int, Trivex> mapped;
    Dict<int, int> nodeFront;
    Dict<int, int> ring;
    Dict<UPair<int>, int> crossings;
    List<CircleBoundarySegment> segments;
    List<UPair<Vec2D>> segments2D;
    List<PlanarMesh::Triangle> triangles;
    int nextNode = 0;
    double tolerance = 0.0;
};

/// Sum of the signed angles under which the segments are seen from q: about
/// 2π inside a closed boundary, about 0 outside.
double WindingAngle(const List<UPair<Vec2D>>& segments, const Vec2D& q)
{
    double sum = 0.0;
    for (const UPair<Vec2D>& segment : segments) {
        const Vec2D a = segment.first - q;
        const Vec2D b = segment.second - q;
        const double la = a.Length();
        const double lb = b.Length();
        double cosine = la > 0.0 && lb > 0.0 ? a.Dot(b) / (la * lb) : 0.0;
        cosine = std::clamp(cosine, -1.0, 1.0);
        const double angle = std::acos(cosine);
        sum += a.Cross(b) > 0.0 ? angle : -angle;
    }
    return sum;
}

/// Where the mesh edge from node p to node q, with exactly one end on the
/// surface, crosses the source boundary: the edge parameter t, the crossing in
/// the plane and on the surface, and the boundary segment's front; false for
/// another edge or when no segment is crossed.
bool CrossBoundary(const CircleCut& cut, int p, int q, double& t, Vec2D& planar, Trivex& point, int& front)
{
    if (cut.mapped.Contains(p) == cut.mapped.Contains(q))
        return false;
    double s = 0.0;
    int index = -1;
    EditCrackGeom::FirstSegmentCrossing(cut.planar.Get(p), cut.planar.Get(q), cut.segments2D, cut.tolerance, t, s,
                                        index);
    if (index < 0)
        return false;
    const UPair<Vec2D>& flat = cut.segments2D[index];
    const CircleBoundarySegment& segment = cut.segments[index];
    planar = flat.first + (flat.second - flat.first) * s;
    point = segment.start + (segment.end - segment.start) * s;
    front = segment.front;
    return true;
}

/// Every undirected mesh edge once, in triangle order (a-b, b-c, c-a).
template <class Visit>
void ForEachMeshEdge(const List<PlanarMesh::Triangle>& triangles, Visit visit)
{
    Dict<UPair<int>, int> seen;
    for (const PlanarMesh::Triangle& triangle : triangles) {
        for (int i = 0; i < 3; ++i) {
            const int p = triangle[i];
            const int q = triangle[(i + 1) % 3];
            if (!seen.Set(SortedPair(p, q), 0))
                continue;
            visit(p, q);
        }
    }
}

/// The crossing node of the mesh edge p-q, or -1.
int CrossingNode(const CircleCut& cut, int p, int q)
{
    const int* node = cut.crossings.Find(SortedPair(p, q));
    return node != nullptr ? *node : -1;
}

void AddCutTriangle(CircleCut& cut, int a, int b, int c)
{
    PlanarMesh::Triangle triangle;
    triangle.vertices[0] = a;
    triangle.vertices[1] = b;
    triangle.vertices[2] = c;
    cut.triangles.Append(triangle);
}

/// Cuts a triangle with mapped and unmapped corners along its crossing nodes.
void CutTriangle(CircleCut& cut, const PlanarMesh::Triangle& triangle)
{
    for (int i = 0; i < 3; ++i) {
        const int x = triangle[i];
        const int y = triangle[(i + 1) % 3];
        const int z = triangle[(i + 2) % 3];
        if (!cut.mapped.Contains(x) || cut.mapped.Contains(y))
            continue;
        const int c1 = CrossingNode(cut, x, y);
        if (c1 >= 0 && !cut.mapped.Contains(z)) {
            const int c2 = CrossingNode(cut, z, x);
            if (c2 >= 0)
                AddCutTriangle(cut, x, c1, c2);
        } else if (c1 >= 0) {
            const int c2 = CrossingNode(cut, y, z);
            if (c2 < 0) {
                AddCutTriangle(cut, x, c1, z);
            } else if (cut.planar.Get(x).Distance(cut.planar.Get(c2))
                       < cut.planar.Get(z).Distance(cut.planar.Get(c1))) {
                AddCutTriangle(cut, x, c1, c2);
                AddCutTriangle(cut, x, c2, z);
            } else {
                AddCutTriangle(cut, x, c1, z);
                AddCutTriangle(cut, c1, c2, z);
            }
        } else {
            const int c2 = CrossingNode(cut, y, z);
            if (c2 >= 0)
                AddCutTriangle(cut, x, c2, z);
        }
        return;
    }
}

} // namespace

std::unique_ptr<EditCrackGeom> MapCrackToSurface(const EditCrackGeom& source, double radius, const Trivex& centre)
{
    auto result = std::make_unique<EditCrackGeom>(source);
    result->Clear();
    const Dict<int, bool> boundaryVertices = source.BoundaryVertexTable();
    // Without faces or boundary there is nothing to cut the circle out of.
    if (source.faces.Count() == 0 || boundaryVertices.Count() == 0)
        return result;

    PolygonPlane plane;
    Trivex low = (*source.vertices.begin()).value;
    Trivex high = low;
    for (auto entry : source.vertices) {
        plane.points.Append(entry.value);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], entry.value[axis]);
            high[axis] = std::max(high[axis], entry.value[axis]);
        }
    }
    Trivex n;
    double d = 0.0;
    plane.Plane(n, d);
    if ((*source.faces.begin()).value.patch.Normal(1.0 / 3.0, 1.0 / 3.0).Dot(n) < 0.0) {
        n = -n;
        d = -d;
    }
    auto height = [&](const Trivex& x) { return n.Dot(x) + d; };

    SearchTreeSpline tree;
    for (auto entry : source.faces) {
        tree.ids.Append(entry.key);
        tree.patches.Set(entry.key, entry.value.patch);
    }
    tree.BuildTree();

    CircleCut cut;
    cut.tolerance = GeoSearchTree::RoundingScale(low, high);
    double hmax = 0.0;
    double hmin = 0.0;
    for (auto entry : source.vertices) {
        hmax = std::max(hmax, height(entry.value));
        hmin = std::min(hmin, height(entry.value));
    }
    // A flat source has no height span: the search lines then reach a hundredth
    // of the source's size to either side, so that they still meet the surface.
    const double reach = 0.01 * (high - low).Length();
    const double hi = std::max(hmax + 0.2 * (hmax - hmin), hmax + reach);
    const double lo = std::min(hmin - 0.2 * (hi - hmin), hmin - reach);

    const Trivex c = centre - n * height(centre);
    const Trivex reference = source.vertices.Get((*boundaryVertices.begin()).key);
    const Trivex a = ((reference - n * height(reference)) - c).Normalized();
    const Trivex b = n.Cross(a).Normalized();
    auto toPlane = [&](const Trivex& p) { return Vec2D((p - c).Dot(a), (p - c).Dot(b)); };
    auto fromPlane = [&](const Vec2D& p) { return c + a * p.x + b * p.y; };

    int circleFront = -1;
    for (auto entry : source.BoundaryEdgeTable()) {
        const int front = source.edges.Get(entry.key).front;
        if (front >= 0) {
            circleFront = front;
            break;
        }
    }

    constexpr int kCircleNodes = 50;
    PlanarMesh mesher;
    for (int i = 0; i < kCircleNodes; ++i) {
        const double angle = 2.0 * std::numbers::pi * i / kCircleNodes;
        mesher.AddVertex(i, Vec2D(radius * std::cos(angle), radius * std::sin(angle)));
    }
    for (int i = 0; i < kCircleNodes; ++i)
        mesher.AddEdge(i, (i + 1) % kCircleNodes);
    mesher.allCandidates = true;
    mesher.insertInterior = true;
    mesher.minDistRatio = 0.9;
    mesher.sizeRatio = 1.8;
    cut.triangles = mesher.Triangulate();
    if (cut.triangles.Count() == 0)
        return result;
    for (int id : mesher.VertexIds()) {
        cut.planar.Set(id, mesher.vertices.Get(id).position);
        cut.nextNode = std::max(cut.nextNode, id + 1);
    }
    for (int i = 0; i < kCircleNodes; ++i)
        cut.ring.Set(i, circleFront);

    for (auto entry : source.BoundaryEdgeTable()) {
        const EditCrackGeom::Edge& edge = source.edges.Get(entry.key);
        CircleBoundarySegment segment;
        segment.front = edge.front;
        segment.start = source.vertices.Get(edge.startVertex);
        segment.end = source.vertices.Get(edge.endVertex);
        cut.segments.Append(segment);
        cut.segments2D.Append(UPair<Vec2D>{toPlane(segment.start), toPlane(segment.end)});
    }

    // Nodes inside the source boundary are lifted onto the surface; the lowest
    // hit along the normal wins. A node whose line misses every patch stays unmapped.
    for (auto entry : cut.planar) {
        if (!(WindingAngle(cut.segments2D, entry.value) > 6.0))
            continue;
        const Trivex onPlane = fromPlane(entry.value);
        Trivex hit;
        int hitId = -1;
        if (tree.NearestHit(onPlane + n * lo, onPlane + n * hi, 0.0, 0.0, hit, hitId) != GeoSearchTree::NoHit)
            cut.mapped.Set(entry.key, hit);
    }

    // Nodes next to the boundary are moved onto it.
    const List<PlanarMesh::Triangle> meshTriangles = cut.triangles;
    ForEachMeshEdge(meshTriangles, [&](int p, int q) {
        double t = 0.0;
        Vec2D planar;
        Trivex point;
        int front = -1;
        if (!CrossBoundary(cut, p, q, t, planar, point, front))
            return;
        const int snapped = t < 0.05 ? p : (t > 0.95 ? q : -1);
        if (snapped < 0)
            return;
        cut.planar.Set(snapped, planar);
        cut.mapped.Set(snapped, point);
        if (front >= 0)
            cut.nodeFront.Set(snapped, front);
    });
    // Edges that still leave the surface get a node where they cross the boundary.
    ForEachMeshEdge(meshTriangles, [&](int p, int q) {
        double t = 0.0;
        Vec2D planar;
        Trivex point;
        int front = -1;
        if (!CrossBoundary(cut, p, q, t, planar, point, front))
            return;
        if (t < 10.0 * cut.tolerance || t > 1.0 - 10.0 * cut.tolerance)
            return;
        const int node = cut.nextNode++;
        cut.planar.Set(node, planar);
        cut.mapped.Set(node, point);
        cut.crossings.Set(SortedPair(p, q), node);
        if (front >= 0)
            cut.nodeFront.Set(node, front);
        const int* ringP = cut.ring.Find(p);
        if (ringP != nullptr && cut.ring.Contains(q))
            cut.ring.Set(node, *ringP);
    });
    for (const PlanarMesh::Triangle& triangle : meshTriangles)
        CutTriangle(cut, triangle);

    // Front marks go only to edges on the result's boundary: two boundary nodes
    // of one front may also be joined by an edge across the inside.
    Dict<int, int> frontMarks;
    for (const PlanarMesh::Triangle& triangle : cut.triangles) {
        const Trivex* corners[3] = {cut.mapped.Find(triangle[0]), cut.mapped.Find(triangle[1]),
                                    cut.mapped.Find(triangle[2])};
        if (corners[0] == nullptr || corners[1] == nullptr || corners[2] == nullptr)
            continue;
        const Trivex normal = (*corners[1] - *corners[0]).Cross(*corners[2] - *corners[0]).Normalized();
        // Nodes snapped onto one boundary point leave a triangle without area.
        if (normal.LengthSquared() == 0.0)
            continue;
        for (int i = 0; i < 3; ++i)
            result->InsertVertex(triangle[i], *corners[i]);
        result->AddFace(triangle[0], triangle[1], triangle[2],
                        CubicBezSurf(*corners[0], *corners[1], *corners[2], normal, normal, normal));
        for (int i = 0; i < 3; ++i) {
            const int p = triangle[i];
            const int q = triangle[(i + 1) % 3];
            const int edge = result->edgeIds.Get(SortedPair(p, q));
            const int* frontP = cut.nodeFront.Find(p);
            const int* frontQ = cut.nodeFront.Find(q);
            if (frontP != nullptr && frontQ != nullptr && *frontP == *frontQ)
                frontMarks.Set(edge, *frontP);
            const int* ringP = cut.ring.Find(p);
            const int* ringQ = cut.ring.Find(q);
            if (ringP != nullptr && ringQ != nullptr && *ringP == *ringQ && *ringP >= 0)
                frontMarks.Set(edge, *ringP);
        }
    }
    const Dict<int, int> boundaryEdges = result->BoundaryEdgeTable();
    for (auto entry : frontMarks) {
        if (boundaryEdges.Contains(entry.key))
            result->SetEdgeFront(entry.key, entry.value);
    }

    double sum = 0.0;
    for (auto entry : source.templateRadii)
        sum += entry.value;
    const double mean = source.templateRadii.Count() > 0 ? sum / source.templateRadii.Count() : 0.01;
    result->templateRadii.Clear();
    for (auto entry : result->FrontEdgeTable())
        result->templateRadii.Set(entry.value, mean);
    result->InvalidateCaches();
    return result;
}

} // namespace ZTools
