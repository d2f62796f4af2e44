/*
 * Thins the triangle mesh by removing interior vertices that sit among small faces in a nearly
 * flat neighbourhood. Candidates are ranked by the mean area of their faces, smallest first, and
 * picked greedily so that no two picked vertices are neighbours. Removal then goes vertex by
 * vertex: the fan of faces is checked, the curves and front ids of its outer edges are saved, the
 * faces are deleted, and the hole is refilled with a triangle, a quad or one of both. The caches
 * are invalidated once, after the last removal.
 */
#include "flaws/EditCrackGeom.h"

#include "geometry/PolygonPlane.h"

#include <cmath>
#include <limits>

namespace ZTools {

namespace {

/// Three-way comparison of doubles for List::Sort.
int CompareCoarsenValues(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

/// The small-face area: the face area at index n/2 of the sorted areas when the
/// sizes spread over more than a factor 100, else at index n/10.
double SmallFaceThreshold(List<Pair<int, double>> areas)
{
    // Equal areas are ordered by face id, so the result does not depend on the order in which the
    // faces were listed.
    areas.Sort([](const Pair<int, double>& a, const Pair<int, double>& b) {
        const int byArea = CompareCoarsenValues(a.second, b.second);
        return byArea != 0 ? byArea : (a.first < b.first ? -1 : (a.first > b.first ? 1 : 0));
    });
    const int n = areas.Count();
    // The list must not be empty, as index -1 reads its last entry. With 20 faces this picks entry
    // 10 when the largest area exceeds 100 times the smallest, else entry 2. Below 10 faces the
    // second case gives entry 0, the smallest face.
    const int index = areas[-1].second > 100.0 * areas[0].second ? n / 2 : n / 10;
    return areas[index].second;
}

} // namespace

void EditCrackGeom::Coarsen(bool allowValenceFive)
{
    Dict<int, Trivex> removable;
    FindRemovableVertices(removable, allowValenceFive);
    RemoveVertices(removable);
    InvalidateCaches();
}

void EditCrackGeom::FindRemovableVertices(Dict<int, Trivex>& removable, bool allowValenceFive) const
{
    // Without faces there is no small-face threshold and nothing to remove.
    if (faces.Count() == 0)
        return;
    const int maxValence = allowValenceFive ? 5 : 4;
    Dict<int, double> areaTable;
    List<Pair<int, double>> areaList;
    FaceAreas(areaTable, areaList);
    const double threshold = SmallFaceThreshold(areaList);

    // A boundary vertex has an open fan, which leaves no closed ring to refill, so it is not a
    // candidate.
    const Dict<int, bool> boundary = BoundaryVertexTable();
    // (vertex, mean area of its faces, table position for a stable order)
    struct Candidate {
        int vertex;
        double meanArea;
        int position;
    };
    List<Candidate> candidates;
    for (auto entry : vertexFaces) {
        const List<int>& faceList = entry.value;
        if (boundary.Contains(entry.key) || faceList.Count() < 3 || faceList.Count() > maxValence)
            continue;
        bool small = false;
        double sum = 0.0;
        for (int faceId : faceList) {
            const double area = areaTable.Get(faceId);
            // One face at or below the threshold is enough to qualify the vertex; the mean area
            // serves for ranking and for the flatness limit.
            small = small || area <= threshold;
            sum += area;
        }
        if (small)
            candidates.Append(Candidate{entry.key, sum / faceList.Count(), candidates.Count()});
    }
    candidates.Sort([](const Candidate& a, const Candidate& b) {
        const int byArea = CompareCoarsenValues(a.meanArea, b.meanArea);
        return byArea != 0 ? byArea : a.position - b.position;
    });

    // Holds the neighbours of vertices already picked. Skipping them keeps the fan of each picked
    // vertex intact until its own removal. A vertex that fails the flatness test marks nothing, so
    // its neighbours stay eligible.
    Dict<int, int> taken;
    for (const Candidate& candidate : candidates) {
        if (taken.Contains(candidate.vertex))
            continue;
        const Trivex& p = vertices.Get(candidate.vertex);
        PolygonPlane plane;
        plane.points.Append(p);
        List<int> ring;
        Trivex normalSum;
        const List<int>& faceList = vertexFaces.Get(candidate.vertex);
        for (int faceId : faceList) {
            int ids[3];
            FaceVertices(faceId, ids);
            // Rotating the ids so that the vertex comes first keeps the face orientation. In a
            // closed fan, collecting just the next corner of each face then lists each neighbour
            // once.
            const int at = ids[0] == candidate.vertex ? 0 : (ids[1] == candidate.vertex ? 1 : 2);
            const int next = ids[(at + 1) % 3];
            const int after = ids[(at + 2) % 3];
            ring.Append(next);
            plane.points.Append(vertices.Get(next));
            normalSum += (vertices.Get(next) - p).Cross(vertices.Get(after) - p);
        }
        Trivex n;
        double d = 0.0;
        plane.Plane(n, d);
        double mean = 0.0;
        for (int v : ring)
            mean += n.Dot(vertices.Get(v)) + d;
        mean /= ring.Count();
        // The ring's mean signed distance from the fitted plane must stay below a tenth of the
        // square root of the mean area: for a mean area of 4 the limit is 0.2. The negated form
        // also rejects a NaN.
        if (!(mean * mean < 0.01 * candidate.meanArea))
            continue;
        removable.Set(candidate.vertex, (normalSum / faceList.Count()).Normalized());
        for (int v : ring)
            taken.Set(v, 0);
    }
}

void EditCrackGeom::RemoveVertices(const Dict<int, Trivex>& removable)
{
    for (auto entry : removable)
        RemoveVertex(entry.key);
}

// Returns false without changing the mesh if a check fails; everything up to the first DeleteFace
// just reads. RemoveVertices ignores the result, so a refused vertex simply stays.
bool EditCrackGeom::RemoveVertex(int vertex)
{
    const List<int>* found = vertexFaces.Find(vertex);
    if (found == nullptr)
        return false;
    // A copy, so that the deletion loop below does not walk a list held by the table while faces
    // are being removed.
    const List<int> faceList = *found;
    const int n = faceList.Count();
    // Holes of three to five sides are refilled; others stay as they are.
    if (n < 3 || n > 5)
        return false;

    // The edges opposite the vertex, in face orientation.
    List<UPair<int>> opposite;
    for (int faceId : faceList) {
        int ids[3];
        FaceVertices(faceId, ids);
        const int at = ids[0] == vertex ? 0 : (ids[1] == vertex ? 1 : 2);
        opposite.Append(UPair<int>{ids[(at + 1) % 3], ids[(at + 2) % 3]});
    }
    List<int> ring{opposite[0].first, opposite[0].second};
    // Chains the sides end to start. Sides (2,3), (4,2), (3,4) give the ring 2, 3, 4. The bound on
    // rounds ends the walk when no side continues it, and the count test then rejects the fan.
    for (int round = 0; round < n + 1 && ring.Count() < n; ++round) {
        for (const UPair<int>& side : opposite) {
            if (side.first == ring[-1]) {
                ring.Append(side.second);
                break;
            }
        }
    }
    if (ring.Count() != n)
        return false;
    // The ring must close and visit each neighbour once, or the refill would
    // leave the surface torn or folded over itself.
    bool closes = false;
    for (const UPair<int>& side : opposite)
        closes = closes || (side.first == ring[-1] && side.second == ring[0]);
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            closes = closes && ring[i] != ring[j];
    if (!closes)
        return false;

    List<Trivex> corners;
    for (int v : ring)
        corners.Append(vertices.Get(v));
    Trivex firstNormal;
    // The corner normals must not point against the first one. A reflex corner in a flat ring
    // flips its normal, and refilling such a hole could lay a face outside it.
    for (int k = 0; k < n; ++k) {
        const Trivex& prev = corners[(k + n - 1) % n];
        const Trivex& next = corners[(k + 1) % n];
        const Trivex normal = (prev - corners[k]).Cross(next - corners[k]).Normalized();
        if (k == 0)
            firstNormal = normal;
        else if (normal.Dot(firstNormal) < 0.0)
            return false;
    }

    List<CubicBezCurve> curves;
    List<int> sideFronts;
    // Curves and front ids are read while the old faces and edges still exist. A curve stored from
    // b to a is reversed so that side k runs from ring[k] to ring[k + 1].
    for (int k = 0; k < n; ++k) {
        const int a = ring[k];
        const int b = ring[(k + 1) % n];
        const int e = edgeIds.Get(SortedPair(a, b));
        const Edge& edge = edges.Get(e);
        CubicBezCurve curve = EdgeCurve(e);
        if (edge.startVertex == b)
            curve.Reverse();
        curves.Append(curve);
        sideFronts.Append(edge.front);
    }
    for (int faceId : faceList)
        DeleteFace(faceId, false);
    vertices.Remove(vertex);

    auto side = [&](int k) { return &curves[k % n]; };
    auto id = [&](int k) { return ring[k % n]; };
    auto corner = [&](int k) { return corners[k % n]; };
    if (n == 3) {
        const int ids[3] = {id(0), id(1), id(2)};
        const Trivex points[3] = {corner(0), corner(1), corner(2)};
        const CubicBezCurve* const sides[3] = {side(0), side(1), side(2)};
        AddTriangle(ids, points, sides);
    } else if (n == 4) {
        const int ids[4] = {id(0), id(1), id(2), id(3)};
        const Trivex points[4] = {corner(0), corner(1), corner(2), corner(3)};
        const CubicBezCurve* const sides[4] = {side(0), side(1), side(2), side(3)};
        AddQuad(ids, points, sides);
    } else {
        // A five-sided hole is cut along its shortest diagonal, from corner k to corner k + 2.
        // With k = 3 the triangle takes ring places 3, 4, 0 and the quad 3, 0, 1, 2. The null side
        // in both marks the new diagonal, which has no earlier curve to keep.
        int best = 0;
        double shortest = std::numeric_limits<double>::max();
        for (int k = 0; k < 5; ++k) {
            const double length = (corner(k + 2) - corner(k)).Length();
            if (length < shortest) {
                shortest = length;
                best = k;
            }
        }
        const int k = best;
        const int triangleIds[3] = {id(k), id(k + 1), id(k + 2)};
        const Trivex trianglePoints[3] = {corner(k), corner(k + 1), corner(k + 2)};
        const CubicBezCurve* const triangleSides[3] = {side(k), side(k + 1), nullptr};
        AddTriangle(triangleIds, trianglePoints, triangleSides);
        const int quadIds[4] = {id(k), id(k + 2), id(k + 3), id(k + 4)};
        const Trivex quadPoints[4] = {corner(k), corner(k + 2), corner(k + 3), corner(k + 4)};
        const CubicBezCurve* const quadSides[4] = {nullptr, side(k + 2), side(k + 3), side(k + 4)};
        AddQuad(quadIds, quadPoints, quadSides);
    }
    // Front ids go back on after the refill, when the ring edges belong to new faces; a negative
    // id means the side carried no front.
    for (int k = 0; k < n; ++k) {
        if (sideFronts[k] >= 0)
            RestoreFront(id(k), id(k + 1), sideFronts[k]);
    }
    return true;
}

} // namespace ZTools
