/*
 * Tidies the surface after growth and exports it as a new flaw. The trimming steps judge faces
 * against the body's search tree with a tolerance taken from the boundary edge lengths, collect
 * the ids to remove, and delete them only after the scan. Notch filling works on the remaining
 * free boundary and adds faces. The export reads the faces, front chains and settings without
 * changing the model.
 */
#include "flaws/EditCrackGeom.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "flaws/FlawGeometry.h"
#include "geometry/GeoSearchTree.h"

#include <cmath>

namespace ZTools {

namespace {

/// The vertex across the other boundary edge at `at` from `from`; -1 when the
/// vertex has other than two boundary edges.
int BoundaryNeighbourBeyond(const EditCrackGeom& model, int at, int from)
{
    const UPair<int> pair = model.BoundaryEdgesAtVertex(at);
    // Only the pair tells that there is no answer: edge 1 seen from its end vertex is also stored
    // as -1, so testing one member would reject a valid edge.
    if (pair.first == -1 && pair.second == -1)
        return -1;
    for (int signedEdge : {pair.first, pair.second}) {
        const EditCrackGeom::Edge& edge = model.edges.Get(std::abs(signedEdge));
        // A positive sign means that the edge starts at this vertex, so the far end is its
        // endVertex.
        const int far = signedEdge > 0 ? edge.endVertex : edge.startVertex;
        if (far != from)
            return far;
    }
    return -1;
}

/// The other boundary edge at the vertex (unsigned), or -1.
int OtherBoundaryEdge(const EditCrackGeom& model, int vertex, int edge)
{
    const UPair<int> pair = model.BoundaryEdgesAtVertex(vertex);
    if (pair.first == -1 && pair.second == -1)
        return -1;
    const int first = std::abs(pair.first);
    const int second = std::abs(pair.second);
    return first == edge ? second : first;
}

// A vertex missing from the table is not on the boundary and counts as false, as does a boundary
// vertex whose boundary edges are all off the fronts.
bool IsBoundaryFrontVertex(const Dict<int, bool>& boundaryVertices, int vertex)
{
    const bool* flag = boundaryVertices.Find(vertex);
    return flag != nullptr && *flag;
}

} // namespace

void EditCrackGeom::CleanAfterGrowth(GeoSearchTree* bodyTree)
{
    // Deletion comes first because it changes the boundary on which notches are then looked for.
    if (bodyTree != nullptr)
        DeleteDanglingFaces(*bodyTree);
    FillBoundaryNotches();
}

void EditCrackGeom::TrimAfterGrowth(GeoSearchTree* bodyTree, Dict<int, int>& trimmedEnds)
{
    if (bodyTree == nullptr)
        return;
    // The table is emptied once here and then gathers entries over all layers; without a body it
    // is left as the caller passed it.
    trimmedEnds.Clear();
    // Every layer that reports a change deletes a face, so the faces bound the passes.
    while (faces.Count() > 0 && TrimFaceLayer(*bodyTree, trimmedEnds)) {
    }
}

double EditCrackGeom::BoundaryTolerance(const Dict<int, int>& boundaryEdges) const
{
    List<double> lengths;
    for (auto entry : boundaryEdges) {
        const Edge* edge = edges.Find(entry.key);
        // Edges on front 0 are left out, while edges on other fronts and on the free boundary
        // count.
        if (edge == nullptr || edge->front == 0)
            continue;
        lengths.Append(EdgeLength(entry.key));
    }
    if (lengths.Count() == 0)
        return 0.0;
    lengths.Sort([](const double& a, const double& b) { return a < b ? -1 : (a > b ? 1 : 0); });
    // With an even count this takes the upper of the two middle values: lengths 1, 2, 3 and 10
    // give index 2, so 1.55 * 3 = 4.65.
    return 1.55 * lengths[lengths.Count() / 2];
}

// The three corners are tested first, and one that is not classified as outside settles the
// answer. The boundary tables come from the caller, so a whole scan can judge its faces against
// the same state.
bool EditCrackGeom::IsOutsideFace(int face, const Dict<int, bool>& boundaryVertices,
                                  const Dict<int, int>& boundaryEdges, GeoSearchTree& bodyTree, double tolerance,
                                  bool refuseFrontVertices) const
{
    int ids[3];
    FaceVertices(face, ids);
    for (int v : ids) {
        if (refuseFrontVertices && IsBoundaryFrontVertex(boundaryVertices, v))
            return false;
        if (bodyTree.PointInside(vertices.Get(v), tolerance, false) != GeoSearchTree::Outside)
            return false;
    }
    int count = 0;
    for (int i = 0; i < 3; ++i) {
        // Find is used rather than EdgeId, which would reserve an id for an unknown pair.
        const int* e = edgeIds.Find(SortedPair(ids[i], ids[(i + 1) % 3]));
        if (e != nullptr && boundaryEdges.Contains(*e))
            ++count;
    }
    return count >= 2;
}

// Works in two passes. The first looks at free boundary edges with both ends outside and marks the
// face on each; the second looks for faces that share no edge with another face, which the first
// deletion may have created.
void EditCrackGeom::DeleteDanglingFaces(GeoSearchTree& bodyTree)
{
    const Dict<int, bool> boundaryVertices = BoundaryVertexTable();
    // This has to be a copy: the method returns a reference to a cache, and deleting a face drops
    // that cache.
    const Dict<int, int> boundaryEdges = BoundaryEdgeTable();
    const double tolerance = BoundaryTolerance(boundaryEdges);
    // Faces are marked now and deleted after the loop, so each edge is judged against an unchanged
    // model. The key also merges a face reached through two of its edges.
    Dict<int, int> marked;
    for (auto entry : boundaryEdges) {
        const Edge& edge = edges.Get(entry.key);
        if (edge.front != -1)
            continue;
        const int p0 = edge.startVertex;
        const int p1 = edge.endVertex;
        const Trivex& x0 = vertices.Get(p0);
        const Trivex& x1 = vertices.Get(p1);
        if (bodyTree.PointInside(x0, tolerance, false) != GeoSearchTree::Outside
            || bodyTree.PointInside(x1, tolerance, false) != GeoSearchTree::Outside)
            continue;
        const int w = BoundaryNeighbourBeyond(*this, p1, p0);
        const int d = BoundaryNeighbourBeyond(*this, p0, p1);
        if (w < 0 || d < 0)
            continue;
        // 0.5 is the cosine of 60 degrees, so both directions must stand at least 60 degrees off
        // the edge's line; fabs makes their sense irrelevant.
        const Trivex along = (x1 - x0).Normalized();
        if (std::fabs(along.Dot((x0 - vertices.Get(w)).Normalized())) > 0.5
            || std::fabs(along.Dot((vertices.Get(d) - x1).Normalized())) > 0.5)
            continue;
        if (edge.uses == nullptr || edge.uses->next != nullptr)
            continue;
        const int face = std::abs(edge.uses->face);
        if (IsOutsideFace(face, boundaryVertices, boundaryEdges, bodyTree, tolerance, true))
            marked.Set(face, 0);
    }
    for (auto entry : marked)
        DeleteFace(entry.key, true);
    marked.Clear();

    // The table is taken again because deleted faces turn edges they shared with a neighbour into
    // boundary edges.
    const Dict<int, int> freshEdges = BoundaryEdgeTable();
    for (auto entry : faces) {
        bool isolated = true;
        // Face edges are stored with a sign for their direction, while the table is keyed by the
        // plain id.
        for (int stored : entry.value.edge)
            isolated = isolated && freshEdges.Contains(std::abs(stored));
        if (!isolated)
            continue;
        if (IsOutsideFace(entry.key, boundaryVertices, freshEdges, bodyTree, tolerance, true))
            marked.Set(entry.key, 0);
        else
            Logger::Instance().Warning(
                "%s", TextCatalog::Instance().TranslateC("Dangling face detected but not deleted"));
    }
    for (auto entry : marked)
        DeleteFace(entry.key, true);
}

// Starts from front edges on the boundary that have an end where the front meets the free
// boundary. Each deletion exposes new edges, so the caller repeats the call until it returns
// false.
bool EditCrackGeom::TrimFaceLayer(GeoSearchTree& bodyTree, Dict<int, int>& trimmedEnds)
{
    const Dict<int, bool> boundaryVertices = BoundaryVertexTable();
    const Dict<int, int> boundaryEdges = BoundaryEdgeTable();
    const double tolerance = BoundaryTolerance(boundaryEdges);
    Dict<int, int> marked;
    for (auto entry : boundaryEdges) {
        const Edge& edge = edges.Get(entry.key);
        if (edge.front < 0)
            continue;
        int candidate = -1;
        // The endVertex is tried first, so an edge that is a whole front by itself records that
        // end.
        for (int end : {edge.endVertex, edge.startVertex}) {
            const int other = OtherBoundaryEdge(*this, end, entry.key);
            if (other >= 0 && edges.Get(other).front == -1) {
                candidate = end;
                break;
            }
        }
        if (candidate < 0 || edge.uses == nullptr || edge.uses->next != nullptr)
            continue;
        const int face = std::abs(edge.uses->face);
        // Front vertices must be allowed here: the face lies on a boundary front edge, so refusing
        // them would reject each candidate.
        if (!IsOutsideFace(face, boundaryVertices, boundaryEdges, bodyTree, tolerance, false))
            continue;
        marked.Set(face, 0);
        // The id stays in the table even when the deletion below drops its vertex.
        if (!trimmedEnds.Contains(candidate))
            trimmedEnds.Set(candidate, 0);
    }
    for (auto entry : marked)
        DeleteFace(entry.key, true);
    return marked.Count() > 0;
}

// For each free boundary vertex c, tries the triangles formed with its neighbour l and the vertex
// n beyond it, on both sides. At most one of the two is added, and only if it lies on the open
// side of the surface.
void EditCrackGeom::FillBoundaryNotches()
{
    // Without faces there is no reference area and no boundary to fill.
    if (faces.Count() == 0)
        return;
    Dict<int, double> areaTable;
    List<Pair<int, double>> areas;
    FaceAreas(areaTable, areas);
    areas.Sort([](const Pair<int, double>& a, const Pair<int, double>& b) {
        return a.second < b.second ? -1 : (a.second > b.second ? 1 : 0);
    });
    const int count = areas.Count();
    // The reference is normally the area a tenth of the way up the sorted list, or the median when
    // the largest exceeds 100 times the smallest. For 40 faces that is index 4 or index 20. It is
    // fixed before filling, so added faces do not shift it.
    const double reference = areas[areas[-1].second > 100.0 * areas[0].second ? count / 2 : count / 10].second;

    const Dict<int, bool> boundaryVertices = BoundaryVertexTable();
    Dict<int, int> used;
    for (auto entry : boundaryVertices) {
        const int c = entry.key;
        if (entry.value || used.Contains(c))
            continue;
        const UPair<int> pair = BoundaryEdgesAtVertex(c);
        // A vertex where two boundary loops touch has no single notch.
        if (pair.first == -1 && pair.second == -1)
            continue;
        const int sideEdges[2] = {pair.first, pair.second};
        int l[2] = {-1, -1};
        int n[2] = {-1, -1};
        bool skip = false;
        for (int s = 0; s < 2; ++s) {
            const Edge& edge = edges.Get(std::abs(sideEdges[s]));
            l[s] = sideEdges[s] > 0 ? edge.endVertex : edge.startVertex;
            n[s] = BoundaryNeighbourBeyond(*this, l[s], c);
            // A notch that touches a front vertex is left open, so filling does not cover the
            // front.
            skip = skip || n[s] < 0 || IsBoundaryFrontVertex(boundaryVertices, l[s]) || IsBoundaryFrontVertex(boundaryVertices, n[s]);
        }
        if (skip)
            continue;
        int triangles[2][3];
        double sizes[2] = {};
        bool concave[2] = {};
        for (int s = 0; s < 2; ++s) {
            const Edge& edge = edges.Get(std::abs(sideEdges[s]));
            const int face = std::abs(edge.uses->face);
            int ids[3];
            FaceVertices(face, ids);
            // Whether the face runs from c to l(s).
            bool cToL = false;
            for (int i = 0; i < 3; ++i)
                cToL = cToL || (ids[i] == c && ids[(i + 1) % 3] == l[s]);
            // The new triangle must run the shared edge against the existing face. If that face
            // runs c to l, the order c, n, l makes the new one run l to c.
            const int t[3] = {c, cToL ? n[s] : l[s], cToL ? l[s] : n[s]};
            std::copy(t, t + 3, triangles[s]);
            const Trivex& pc = vertices.Get(t[0]);
            const Trivex normal = (vertices.Get(t[1]) - pc).Cross(vertices.Get(t[2]) - pc);
            // Agreement with the neighbouring face's normal means the triangle fills open space.
            // With c (0,0), l (1,0) and a face above running c to l, n (0.5,-1) gives +1 and is
            // concave, while n (1,1) gives -1 and would fold over the face.
            concave[s] = normal.Dot(faces.Get(face).patch.Normal(1.0 / 3.0, 1.0 / 3.0)) > 0.0;
            sizes[s] = normal.Length();
        }
        int side = -1;
        if (concave[0] && concave[1])
            side = sizes[1] > sizes[0] ? 1 : 0;
        else if (concave[0])
            side = 0;
        else if (concave[1])
            side = 1;
        // The cross product's length is twice the triangle's area, hence the halving.
        if (side < 0 || !(sizes[side] / 2.0 > reference))
            continue;
        const int* t = triangles[side];
        AddFaceOnEdges(t[0], t[1], t[2]);
        // All three corners are barred from starting another notch in this call, since the
        // boundary around them no longer matches the table read above.
        for (int k = 0; k < 3; ++k)
            used.Set(t[k], 0);
    }
    InvalidateCaches();
}

// Builds the flaw in a fixed order: patches, then vertices, then fronts and radii, and last the
// optional settings and anchors.
std::unique_ptr<FlawGeometry> EditCrackGeom::ToFlawGeometry() const
{
    const TemplateParams firstParams = frontTemplates.Count() > 0 ? frontTemplates[0] : TemplateParams();
    std::unique_ptr<FlawGeometry> flaw;
    if (flawKind == 0)
        flaw = std::make_unique<FlawGeometry>(FlawGeometry::GenericCrack, firstParams);
    else if (flawKind == 1)
        flaw = std::make_unique<FlawGeometry>(FlawGeometry::GenericNotch, firstParams);
    else
        flaw = std::make_unique<FlawGeometry>(FlawGeometry::GenericVoid);

    for (auto entry : faces) {
        int ids[3];
        FaceVertices(entry.key, ids);
        flaw->AddPatch(ids[0], ids[1], ids[2], entry.value.patch);
    }
    flaw->RebuildVertices();

    const List<FrontChain> chains = FrontChains();
    // Ascending front id; chains of one front keep their order.
    List<int> order;
    for (int i = 0; i < chains.Count(); ++i)
        order.Append(i);
    // Equal front ids fall back to the chain index: chains on fronts 2, 0 and 2 come out in the
    // order 1, 0, 2.
    order.Sort([&chains](const int& a, const int& b) {
        const int byFront = chains[a].first - chains[b].first;
        return byFront != 0 ? byFront : a - b;
    });
    List<double> radii;
    for (int index : order) {
        const FrontChain& chain = chains[index];
        // A front without its own template parameters (one added in the
        // editor) takes the first front's.
        const TemplateParams& params =
            chain.first >= 0 && chain.first < frontTemplates.Count() ? frontTemplates[chain.first] : firstParams;
        flaw->AddFront(chain.second, params);
        const double* radius = templateRadii.Find(chain.first);
        // One radius is appended per chain, in step with AddFront, so a front split into two
        // chains lists its radius twice.
        radii.Append(radius != nullptr ? *radius : 0.01);
    }
    if (chains.Count() > 0)
        flaw->templateParams.Radii = radii;
    flaw->CollectFrontEdges();

    // Symmetry and bi-material values are copied only when their flag is set; otherwise the new
    // flaw keeps what its constructor gave it.
    if (symmetryFlag) {
        flaw->symmetryFlag = true;
        flaw->symmetrySurfName = symmetrySurfName;
        flaw->symmetrySurfType = symmetrySurfType;
    }
    if (biMaterialFlag) {
        flaw->biMaterialFlag = true;
        flaw->biMaterialAngle = biMaterialAngle;
    }
    // The shorter of the two lists sets the number of anchors, so an id without a point is not
    // exported.
    for (int i = 0; i < anchorNodes.Count() && i < anchorPoints.Count(); ++i) {
        flaw->anchorNodes.Append(anchorNodes[i]);
        flaw->anchorPoints.Append(anchorPoints[i]);
        flaw->anchorNormals.Append(false);
    }
    return flaw;
}

} // namespace ZTools
