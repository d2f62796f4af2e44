/*
 * Answers questions about the mesh: edges and faces around a vertex, the boundary, front chains,
 * coincident vertices, areas and normals. Topology is read from the faces at a vertex and from the
 * linked list of uses at an edge, where a single use marks a boundary edge. Lengths used as
 * tolerances are scaled by the square root of the mean face area. Several tables are built at
 * first use and kept, so an edit has to drop them before they are asked for again.
 */
#include "flaws/EditCrackGeom.h"

#include "flaws/FlawGeometry.h"
#include "geometry/GeoSearchTree.h"

#include <algorithm>
#include <cmath>

namespace ZTools {

// Reaches edges through the faces at the vertex, so an edge without a face is not found. The id is
// positive if the edge starts here and negative if it ends here.
List<int> EditCrackGeom::VertexEdges(int vertex) const
{
    // Used as a set: an inner edge is met once from each of its faces but must be returned once.
    Dict<int, int> found;
    const List<int>* faceList = vertexFaces.Find(vertex);
    if (faceList != nullptr) {
        for (int faceId : *faceList) {
            for (int stored : faces.Get(faceId).edge) {
                const int e = std::abs(stored);
                const Edge& edge = edges.Get(e);
                if (edge.startVertex == vertex)
                    found.Set(e, 0);
                else if (edge.endVertex == vertex)
                    found.Set(-e, 0);
            }
        }
    }
    List<int> result;
    for (auto entry : found)
        result.Append(entry.key);
    return result;
}

List<int> EditCrackGeom::EdgeFaces(int edge) const
{
    List<int> result;
    for (const FaceUse* use = edges.Get(std::abs(edge)).uses; use != nullptr; use = use->next)
        result.Append(use->face);
    return result;
}

// Returns signed ids as VertexEdges does. No duplicate check is needed, as a boundary edge has one
// face and is met once.
UPair<int> EditCrackGeom::BoundaryEdgesAtVertex(int vertex) const
{
    List<int> found;
    const List<int>* faceList = vertexFaces.Find(vertex);
    if (faceList != nullptr) {
        for (int faceId : *faceList) {
            for (int stored : faces.Get(faceId).edge) {
                const int e = std::abs(stored);
                const Edge& edge = edges.Get(e);
                if (edge.startVertex != vertex && edge.endVertex != vertex)
                    continue;
                if (edge.uses == nullptr || edge.uses->next != nullptr)
                    continue;
                found.Append(edge.startVertex == vertex ? e : -e);
            }
        }
    }
    // Where several boundary loops touch at one vertex there are more than two such edges and no
    // unique pair, so the answer is the same as for an inner vertex.
    if (found.Count() != 2)
        return UPair<int>{-1, -1};
    return UPair<int>{found[0], found[1]};
}

const Dict<int, int>& EditCrackGeom::BoundaryEdgeTable() const
{
    if (!boundaryEdgeCache) {
        auto table = std::make_unique<Dict<int, int>>();
        for (auto entry : edges) {
            const FaceUse* use = entry.value.uses;
            if (use != nullptr && use->next == nullptr)
                table->Set(entry.key, 0);
        }
        boundaryEdgeCache = std::move(table);
    }
    return *boundaryEdgeCache;
}

// Holds boundary vertices alone; the value tells whether one of the boundary edges there lies on a
// front. Callers use Contains to test for the boundary and the value to leave front vertices
// alone.
Dict<int, bool> EditCrackGeom::BoundaryVertexTable() const
{
    Dict<int, bool> table;
    for (auto entry : vertices) {
        bool onBoundary = false;
        bool onFront = false;
        for (int e : VertexEdges(entry.key)) {
            const Edge& edge = edges.Get(std::abs(e));
            if (edge.uses == nullptr || edge.uses->next != nullptr)
                continue;
            onBoundary = true;
            if (edge.front >= 0)
                onFront = true;
        }
        if (onBoundary)
            table.Set(entry.key, onFront);
    }
    return table;
}

Dict<int, Trivex> EditCrackGeom::LooseBoundaryVertices() const
{
    Dict<int, Trivex> result;
    // The root of the mean area is a typical edge length: a mean area of 4 gives a tolerance of
    // 0.000002.
    const double tolerance = std::sqrt(MeanFaceArea()) * 1e-6;
    for (auto entry : BoundaryVertexTable()) {
        if (entry.value)
            continue;
        const Trivex& point = vertices.Get(entry.key);
        // Without a body no vertex is filtered out.
        if (body != nullptr && body->PointInside(point, tolerance, false) == GeoSearchTree::Outside)
            continue;
        result.Set(entry.key, point);
    }
    return result;
}

// Links front edges into vertex chains, one edge at a time, in whatever order the table gives
// them. A chain keeps the front id of the edge that opened it.
List<EditCrackGeom::FrontChain> EditCrackGeom::FrontChains() const
{
    List<FrontChain> chains;
    for (auto entry : FrontEdgeTable()) {
        const Edge& edge = edges.Get(entry.key);
        // The sign of the first face use gives the direction, so edges follow the orientation of
        // their face and can be joined end to start.
        const bool along = edge.uses == nullptr || edge.uses->face > 0;
        const int e = along ? edge.startVertex : edge.endVertex;
        const int f = along ? edge.endVertex : edge.startVertex;
        int a = -1;
        int b = -1;
        for (int c = 0; c < chains.Count(); ++c) {
            if (chains[c].second[-1] == e)
                a = c;
            if (chains[c].second[0] == f)
                b = c;
        }
        if (a < 0 && b < 0) {
            chains.Append(FrontChain{entry.value, List<int>{e, f}});
        } else if (b < 0) {
            chains[a].second.Append(f);
        } else if (a < 0) {
            chains[b].second.Insert(0, e);
        } else if (a != b) {
            // The edge bridges two chains: a ends at e and b starts at f, so appending b already
            // includes the new edge. RemoveAt may shift the indices, which are not used after it.
            chains[a].second.AppendAll(chains[b].second);
            chains.RemoveAt(b);
        } else {
            // The edge closes its own chain, which is shown by repeating the first vertex. Edges
            // 1-2, 3-1, 2-3 give 1,2, then 3,1,2, then 3,1,2,3.
            chains[a].second.Append(chains[a].second[0]);
        }
    }
    return chains;
}

List<UPair<int>> EditCrackGeom::CoincidentVertexPairs() const
{
    // Sort and sweep along the axis of the largest extent instead of the
    // all-pairs test; the pairs come out in the order of the all-pairs walk
    // over the vertex table.
    List<UPair<int>> pairs;
    const int count = vertices.Count();
    if (count < 2)
        return pairs;
    // Without faces the mean area and so the limit are 0, and the strict comparisons below find no
    // pair.
    const double limit = std::sqrt(MeanFaceArea()) * 1e-12;
    List<int> ids(count);
    List<Trivex> points(count);
    for (auto entry : vertices) {
        ids.Append(entry.key);
        points.Append(entry.value);
    }
    Trivex low = points[0];
    Trivex high = points[0];
    for (const Trivex& p : points) {
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    const Trivex extent = high - low;
    const int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    List<int> order(count);
    for (int i = 0; i < count; ++i)
        order.Append(i);
    order.Sort([&points, axis](const int& a, const int& b) {
        const double pa = points[a][axis], pb = points[b][axis];
        return pa < pb ? -1 : (pa > pb ? 1 : a - b);
    });
    List<UPair<int>> found;
    for (int k = 0; k < count; ++k) {
        const int i = order[k];
        // Distance is at least the gap along the axis, so once the gap reaches the limit no later
        // point in the sorted order can match.
        for (int m = k + 1; m < count && points[order[m]][axis] - points[i][axis] < limit; ++m) {
            const int j = order[m];
            if ((points[j] - points[i]).Length() < limit)
                found.Append(SortedPair(i, j));
        }
    }
    found.Sort([](const UPair<int>& a, const UPair<int>& b) {
        return a.first != b.first ? a.first - b.first : a.second - b.second;
    });
    // The pairs held positions in the vertex table until here, which is what gave the order.
    // Positions (0,1) with ids 9 and 4 become the pair (4,9).
    for (const UPair<int>& pair : found)
        pairs.Append(SortedPair(ids[pair.first], ids[pair.second]));
    return pairs;
}

const Dict<int, EditCrackGeom::EdgeCurveEntry>& EditCrackGeom::EdgeCurveTable() const
{
    if (!edgeCurveCache) {
        auto table = std::make_unique<Dict<int, EdgeCurveEntry>>();
        for (auto entry : edges)
            table->Set(entry.key, EdgeCurveEntry{EdgeCurve(entry.key), entry.value.front});
        edgeCurveCache = std::move(table);
    }
    return *edgeCurveCache;
}

// The pointers lead into the stored faces, so the table must be dropped before use once faces are
// added or deleted.
const Dict<int, const CubicBezSurf*>& EditCrackGeom::FacePatchTable() const
{
    if (!facePatchCache) {
        auto table = std::make_unique<Dict<int, const CubicBezSurf*>>();
        for (auto entry : faces)
            table->Set(entry.key, &entry.value.patch);
        facePatchCache = std::move(table);
    }
    return *facePatchCache;
}

// Half the length of the unnormalised normal at the middle of the patch. For a flat triangle with
// legs 2 and 3 at a right angle that is 6 / 2 = 3; for a curved one it is an estimate.
double EditCrackGeom::MeanFaceArea() const
{
    if (faces.Count() == 0)
        return 0.0;
    double sum = 0.0;
    for (auto entry : faces)
        sum += entry.value.patch.Normal(1.0 / 3.0, 1.0 / 3.0).Length();
    return sum / faces.Count() / 2.0;
}

// Adds to both outputs without clearing them, so callers pass them in empty.
void EditCrackGeom::FaceAreas(Dict<int, double>& areaTable, List<Pair<int, double>>& areaList) const
{
    for (auto entry : faces) {
        const double area = FlawGeometry::CornerArea(entry.value.patch);
        areaTable.Set(entry.key, area);
        areaList.Append(Pair<int, double>{entry.key, area});
    }
}

// Expects faces that contain the vertex, as one matching neither of the first two corners is read
// at the third. The corners sit at parameters (0,1), (0,0) and (1,0). Normals are summed
// unnormalised, so longer ones weigh more.
Trivex EditCrackGeom::VertexNormal(const List<int>& faceList, int vertex) const
{
    Trivex sum;
    for (int faceId : faceList) {
        int ids[3];
        FaceVertices(faceId, ids);
        const CubicBezSurf& patch = faces.Get(faceId).patch;
        if (ids[0] == vertex)
            sum += patch.Normal(0.0, 1.0);
        else if (ids[1] == vertex)
            sum += patch.Normal(0.0, 0.0);
        else
            sum += patch.Normal(1.0, 0.0);
    }
    if (faceList.Count() > 0)
        sum /= faceList.Count();
    return sum.Normalized();
}

// Stops at the first hit in list order, which need not be the one nearest to a. The index is -1 if
// nothing is hit, and t and s then carry no result.
void EditCrackGeom::FirstSegmentCrossing(const Vec2D& a, const Vec2D& b, const List<UPair<Vec2D>>& segments,
                                         double tolerance, double& t, double& s, int& index)
{
    index = -1;
    const Vec2D d = b - a;
    const double lengthSquared = d.Dot(d);
    for (int i = 0; i < segments.Count(); ++i) {
        const Vec2D& s0 = segments[i].first;
        const Vec2D& s1 = segments[i].second;
        // Skips a segment whose ends both lie strictly beyond the same side of the box around a
        // and b; touching boxes go on to the full test.
        if ((s0.x < std::min(a.x, b.x) && s1.x < std::min(a.x, b.x))
            || (s0.x > std::max(a.x, b.x) && s1.x > std::max(a.x, b.x))
            || (s0.y < std::min(a.y, b.y) && s1.y < std::min(a.y, b.y))
            || (s0.y > std::max(a.y, b.y) && s1.y > std::max(a.y, b.y)))
            continue;
        const Vec2D e = s1 - s0;
        const double den = e.y * d.x - e.x * d.y;
        if (std::fabs(den) < tolerance) {
            if (std::fabs(d.y * (a.x - s0.x) - d.x * (a.y - s0.y)) < tolerance) {
                t = (a - s0).Dot(d) / lengthSquared;
                s = t + e.Dot(d) / lengthSquared;
                index = i;
                return;
            }
            continue;
        }
        // t runs along a to b and s along the segment. For a = (0,0), b = (4,0) and a segment from
        // (1,-1) to (1,3), den is 16 and both are 0.25. The tolerance lets hits just past an end
        // count.
        t = (e.y * (s0.x - a.x) - e.x * (s0.y - a.y)) / den;
        s = (d.y * (s0.x - a.x) - d.x * (s0.y - a.y)) / den;
        if (-tolerance < t && t < 1.0 + tolerance && -tolerance < s && s < 1.0 + tolerance) {
            index = i;
            return;
        }
    }
}

} // namespace ZTools
