/*
 * Picks vertices, edges and faces along a line through two points, and edits the mesh by moving,
 * merging and tagging. Edges at a vertex are passed as signed ids, positive when the edge starts
 * there and negative when it ends there, so lookups go through std::abs. Moving a vertex is done
 * in two steps: a table of third points for the edges is computed first, then the face patches are
 * rebuilt from it, which keeps neighbouring faces joined along shared edges. Edits that change
 * existing geometry or fronts end by invalidating the caches.
 */
#include "flaws/EditCrackGeom.h"

#include "base/IdRoom.h"
#include "geometry/SearchTreeSpline.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace ZTools {

namespace {

/// The far end of a signed edge seen from its vertex.
int EdgeFarEnd(const EditCrackGeom::Edge& edge, int signedEdge)
{
    return signedEdge > 0 ? edge.endVertex : edge.startVertex;
}

} // namespace

// Distance from q to the unbounded line through a and b, since t is not clamped. For a = (0,0,0),
// b = (2,0,0), q = (3,4,0), t is 1.5, the foot is (3,0,0) and the distance 4. If a equals b, it is
// the distance to a.
double DistanceToPickLine(const Trivex& a, const Trivex& b, const Trivex& q)
{
    const Trivex d = b - a;
    const double lengthSquared = d.LengthSquared();
    const double t = lengthSquared > 0.0 ? (q - a).Dot(d) / lengthSquared : 0.0;
    return (a + d * t - q).Length();
}

// Finds s and r for which a + u * s and p + v * r are closest, both lines being unbounded. For a
// line along x through the origin with b = (1,0,0), and p = (2,-1,0), q = (2,1,0), den is 4, s is
// 2 and r is 0.5.
void ClosestLineParameters(const Trivex& a, const Trivex& b, const Trivex& p, const Trivex& q, double& s, double& r)
{
    const Trivex u = b - a;
    const Trivex v = q - p;
    const Trivex w = a - p;
    const double uu = u.Dot(u), uv = u.Dot(v), vv = v.Dot(v), uw = u.Dot(w), vw = v.Dot(w);
    const double den = uu * vv - uv * uv;
    s = 0.0;
    r = 0.0;
    // den equals uu * vv times the squared sine of the angle between the lines, so the test is
    // relative to their lengths. Parallel lines or a zero-length one skip the division and leave
    // both parameters at 0.
    if (den > 1e-14 * uu * vv) {
        s = (uv * vw - vv * uw) / den;
        r = (uu * vw - uv * uw) / den;
    }
}

// Looks at vertices with an edge used by exactly one face and returns the one nearest to the line
// through a and b, or -1 if there is none. On equal distances the first one met wins.
int EditCrackGeom::PickBoundaryVertex(const Trivex& a, const Trivex& b) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    for (auto entry : vertices) {
        bool onBoundary = false;
        for (int e : VertexEdges(entry.key))
            onBoundary = onBoundary || UseCount(e) == 1;
        if (!onBoundary)
            continue;
        const double distance = DistanceToPickLine(a, b, entry.value);
        if (best < 0 || distance < bestDistance) {
            best = entry.key;
            bestDistance = distance;
        }
    }
    return best;
}

int EditCrackGeom::PickEdge(const Trivex& a, const Trivex& b) const
{
    int best = -1;
    double bestDistance = std::numeric_limits<double>::max();
    const Trivex u = b - a;
    for (auto entry : edges) {
        const Trivex& p0 = vertices.Get(entry.value.startVertex);
        const Trivex& p1 = vertices.Get(entry.value.endVertex);
        const Trivex v = p1 - p0;
        double s = 0.0;
        double r = 0.0;
        ClosestLineParameters(a, b, p0, p1, s, r);
        // The closest point must lie on the edge itself, ends included. s is left free, so the
        // pick line reaches beyond a and b in both directions.
        if (r < 0.0 || r > 1.0)
            continue;
        const double distance = ((a + u * s) - (p0 + v * r)).Length();
        if (best < 0 || distance < bestDistance) {
            best = entry.key;
            bestDistance = distance;
        }
    }
    return best;
}

int EditCrackGeom::PickFace(const Trivex& a, const Trivex& b) const
{
    if (faces.Count() == 0)
        return -1;
    // The tree is built at the first pick and kept for later ones, so it reflects the faces
    // present at that time until faceTree is reset.
    if (!faceTree) {
        auto tree = std::make_unique<SearchTreeSpline>();
        for (auto entry : faces) {
            tree->ids.Append(entry.key);
            tree->patches.Set(entry.key, entry.value.patch);
        }
        tree->BuildTree();
        faceTree = std::move(tree);
    }
    // Set on each call, as the tree outlives the call.
    faceTree->flags = GeoSearchTree::TestFaces;
    Trivex hit;
    int hitId = -1;
    if (faceTree->NearestHit(a, b, 0.0, 0.0, hit, hitId) == GeoSearchTree::NoHit)
        return -1;
    return faceTree->lastId;
}

int EditCrackGeom::AddVertex(const Trivex& point)
{
    // The check for room comes before the counter moves. New ids are one above the highest so far,
    // so the id of a removed vertex is not handed out again by this count.
    RequireIdRoom(maxVertexId, 1, "vertex");
    ++maxVertexId;
    vertices.Set(maxVertexId, point);
    return maxVertexId;
}

// Gives two inner points per edge, filed under the vertex pair with the smaller id first. Boundary
// edges, or just those on a front if frontEdgesOnly is set, take them from their curve; the rest
// get the thirds of the straight chord.
EditCrackGeom::EdgeThirds EditCrackGeom::EdgeThirdPoints(bool frontEdgesOnly) const
{
    EdgeThirds thirds;
    for (auto entry : edges) {
        const Edge& edge = entry.value;
        Trivex first;
        Trivex second;
        const bool boundary = edge.uses != nullptr && edge.uses->next == nullptr;
        if (boundary && (!frontEdgesOnly || edge.front >= 0)) {
            const CubicBezCurve curve = EdgeCurve(entry.key);
            first = curve.Evaluate(1.0 / 3.0);
            second = curve.Evaluate(2.0 / 3.0);
        } else {
            const Trivex& p = vertices.Get(edge.startVertex);
            const Trivex& q = vertices.Get(edge.endVertex);
            first = p * (2.0 / 3.0) + q * (1.0 / 3.0);
            second = p * (1.0 / 3.0) + q * (2.0 / 3.0);
        }
        // The first point belongs next to the smaller id. An edge from 7 to 3 is filed under (3,7)
        // with its points swapped, so RebuildPatches can tell their order from the ids alone.
        if (edge.startVertex < edge.endVertex)
            thirds.Set(UPair<int>{edge.startVertex, edge.endVertex}, UPair<Trivex>{first, second});
        else
            thirds.Set(UPair<int>{edge.endVertex, edge.startVertex}, UPair<Trivex>{second, first});
    }
    return thirds;
}

// Expects an entry in thirds for each side of each face. Both faces at an edge read the same pair,
// so their new patches agree along it.
void EditCrackGeom::RebuildPatches(const EdgeThirds& thirds)
{
    for (auto entry : faces) {
        int ids[3];
        FaceVertices(entry.key, ids);
        Trivex points[9];
        for (int i = 0; i < 3; ++i) {
            const int from = ids[i];
            const int to = ids[(i + 1) % 3];
            points[i] = vertices.Get(from);
            const UPair<Trivex>& pair = thirds.Get(SortedPair(from, to));
            // Places 0 to 2 hold the corners and 3 + 2i, 4 + 2i the inner points of side i, in the
            // direction of travel; side 1 fills places 5 and 6.
            points[3 + 2 * i] = from < to ? pair.first : pair.second;
            points[4 + 2 * i] = from < to ? pair.second : pair.first;
        }
        entry.value.patch = CubicBezSurf(false, std::span<const Trivex>(points, 9), false);
    }
}

void EditCrackGeom::PullVertex(int vertex, const Trivex& point)
{
    vertices.Set(vertex, point);
    // The third points are complete before the first patch is overwritten. Edges that are not
    // boundary front edges become straight across the whole mesh, not just at this vertex.
    RebuildPatches(EdgeThirdPoints(true));
    InvalidateCaches();
}

// Returns the mean offset to the neighbours that lie well away from the boundary edges, and lists
// their positions. The result is not normalised; a vertex without edges gives the default vector
// and an empty list.
Trivex EditCrackGeom::PullDirection(int vertex, List<Trivex>& neighbours) const
{
    neighbours.Clear();
    const Trivex& p = vertices.Get(vertex);
    const UPair<int> boundary = BoundaryEdgesAtVertex(vertex);
    const List<int> vertexEdges = VertexEdges(vertex);
    if (vertexEdges.Count() == 0)
        return Trivex();
    Trivex f0 = p;
    Trivex f1 = p;
    // Both values must be -1 to mean no boundary pair, because a single -1 is also edge 1 ending
    // at this vertex.
    const bool hasBoundary = !(boundary.first == -1 && boundary.second == -1);
    if (hasBoundary) {
        f0 = vertices.Get(EdgeFarEnd(edges.Get(std::abs(boundary.first)), boundary.first));
        f1 = vertices.Get(EdgeFarEnd(edges.Get(std::abs(boundary.second)), boundary.second));
    }
    const Trivex u0 = (f0 - p).Normalized();
    const Trivex u1 = (f1 - p).Normalized();
    Trivex sum;
    for (int e : vertexEdges) {
        if (hasBoundary && (e == boundary.first || e == boundary.second))
            continue;
        const Trivex q = vertices.Get(EdgeFarEnd(edges.Get(std::abs(e)), e));
        const Trivex uq = (q - p).Normalized();
        // A cosine of 0.85 is about 32 degrees, so neighbours closer than that to the line of
        // either boundary edge, in either sense, are left out.
        if (std::fabs(uq.Dot(u0)) <= 0.85 && std::fabs(uq.Dot(u1)) <= 0.85) {
            neighbours.Append(q);
            sum += q - p;
        }
    }
    if (neighbours.Count() > 0)
        return sum / neighbours.Count();
    // With no neighbour left, the first edge stands in, and the boundary offsets are added to its
    // own.
    const Trivex q1 = vertices.Get(EdgeFarEnd(edges.Get(std::abs(vertexEdges[0])), vertexEdges[0]));
    neighbours.Append(q1);
    return (f0 - p) + (f1 - p) + (q1 - p);
}

// Merges the nearest vertex within a thousandth of the shortest edge at this vertex into it: with
// a shortest edge of 2, the partner must be closer than 0.002. Without a partner the mesh and
// caches stay untouched.
void EditCrackGeom::MergePoints(int vertex)
{
    const List<int> vertexEdges = VertexEdges(vertex);
    // Without an edge there is no length to scale the tolerance by.
    if (vertexEdges.Count() == 0)
        return;
    double shortest = std::numeric_limits<double>::max();
    for (int e : vertexEdges)
        shortest = std::min(shortest, EdgeLength(e));
    const Trivex& p = vertices.Get(vertex);
    int partner = -1;
    double partnerDistance = 0.001 * shortest;
    for (auto entry : vertices) {
        if (entry.key == vertex)
            continue;
        const double distance = (entry.value - p).Length();
        if (distance < partnerDistance) {
            partner = entry.key;
            partnerDistance = distance;
        }
    }
    if (partner < 0)
        return;

    // Front edges at the partner move to the vertex with their front ids.
    struct MovedFront {
        int a, b, front;
    };
    // Collected before faces are deleted, since the edges at the partner may go with them.
    List<MovedFront> fronts;
    for (int e : VertexEdges(partner)) {
        const Edge& edge = edges.Get(std::abs(e));
        if (edge.front < 0)
            continue;
        const int a = edge.startVertex == partner ? vertex : edge.startVertex;
        const int b = edge.endVertex == partner ? vertex : edge.endVertex;
        fronts.Append(MovedFront{a, b, edge.front});
    }
    const List<int>* partnerFaces = vertexFaces.Find(partner);
    const List<int> faceList = partnerFaces != nullptr ? *partnerFaces : List<int>();
    for (int faceId : faceList) {
        int ids[3];
        FaceVertices(faceId, ids);
        for (int& id : ids) {
            if (id == partner)
                id = vertex;
        }
        // The other corners keep their vertices: they are re-used at once.
        if (faceIds.Contains(SortedTriple(ids[0], ids[1], ids[2]))) {
            DeleteFace(faceId, false);
            continue;
        }
        // The patch is copied out first, because deleting the face ends the stored one.
        const CubicBezSurf patch = faces.Get(faceId).patch;
        DeleteFace(faceId, false);
        AddFace(ids[0], ids[1], ids[2], patch);
    }
    if (!vertexFaces.Contains(partner))
        vertices.Remove(partner);
    for (const MovedFront& moved : fronts)
        RestoreFront(moved.a, moved.b, moved.front);
    InvalidateCaches();
}

void EditCrackGeom::SetEdgeFront(int edge, int front)
{
    Edge& record = edges.Get(std::abs(edge));
    // A negative front clears the tag and needs no radius. Radii are gathered before record.front
    // changes, so the edge's old front counts too. The table lists each front once however many
    // edges it has: radii 0.02 and 0.04 give 0.03, and 0.01 is used if none is known.
    if (front >= 0 && !templateRadii.Contains(front)) {
        // A new front takes the mean radius of the fronts it touches.
        Dict<int, int> sources;
        if (record.front >= 0)
            sources.Set(record.front, 0);
        for (int end : {record.startVertex, record.endVertex}) {
            for (int e : VertexEdges(end)) {
                const int other = edges.Get(std::abs(e)).front;
                if (other >= 0)
                    sources.Set(other, 0);
            }
        }
        double sum = 0.0;
        int count = 0;
        for (auto entry : sources) {
            if (const double* radius = templateRadii.Find(entry.key)) {
                sum += *radius;
                ++count;
            }
        }
        templateRadii.Set(front, count > 0 ? sum / count : 0.01);
    }
    record.front = front;
    InvalidateCaches();
}

const Dict<int, int>& EditCrackGeom::FrontEdgeTable() const
{
    if (!frontEdgeCache) {
        auto table = std::make_unique<Dict<int, int>>();
        for (auto entry : edges) {
            if (entry.value.front >= 0)
                table->Set(entry.key, entry.value.front);
        }
        frontEdgeCache = std::move(table);
    }
    return *frontEdgeCache;
}

List<int> EditCrackGeom::SharpEdges(double angleDegrees) const
{
    List<int> result;
    // The angle is the one between the faces, with 180 degrees meaning flat. For 150 degrees the
    // limit is cos 30, about 0.866, so edges whose normals differ by more than 30 degrees are
    // reported.
    const double limit = std::cos(std::numbers::pi - angleDegrees * std::numbers::pi / 180.0);
    for (auto entry : edges) {
        const FaceUse* first = entry.value.uses;
        // Needs exactly two faces; boundary edges and edges shared by three or more are passed
        // over.
        if (first == nullptr || first->next == nullptr || first->next->next != nullptr)
            continue;
        const Trivex n1 = faces.Get(std::abs(first->face)).patch.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized();
        const Trivex n2 = faces.Get(std::abs(first->next->face)).patch.Normal(1.0 / 3.0, 1.0 / 3.0).Normalized();
        if (n1.Dot(n2) < limit)
            result.Append(entry.key);
    }
    return result;
}

} // namespace ZTools
