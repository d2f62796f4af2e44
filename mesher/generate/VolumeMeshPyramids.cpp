/*
 * Closes the quadrilaterals of the front by building pyramids on them. GeneratePyramids makes
 * three passes: groups of quadrilaterals that meet at small angles share one new apex, then single
 * ones take an existing vertex across a sharp side, and those left over get an apex of their own.
 * For the first pass, sharp edges are collected, grouped into clusters and fitted into a
 * hexahedral frame of eight corners and six faces. The passes share the face and edge tables,
 * which change as elements are added, so faces are looked up again by id. CheckElement must accept
 * a candidate before MakePyramid enters it.
 */
#include "mesher/generate/VolumeMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Corner slots of the six frame faces.
constexpr int kFrameFaces[6][4] = {{0, 1, 2, 3}, {1, 0, 4, 5}, {1, 5, 6, 2}, {0, 3, 7, 4}, {3, 2, 6, 7}, {5, 4, 7, 6}};
// The two frame faces that share each edge slot.
constexpr int kFrameEdges[12][2] = {{0, 1}, {1, 5}, {0, 4}, {4, 5}, {1, 2}, {1, 3},
                                    {2, 4}, {3, 4}, {0, 2}, {0, 3}, {2, 5}, {3, 5}};
// Angles below which quadrilateral edges count as sharp.
constexpr double kSharpQuadPair = 2.2689;
// Two sides below this angle make TryCloseQuad choose between their vertices. From here up to
// kSharpSide a single side has to beat the angle of a raised apex instead.
constexpr double kVerySharp = 0.6981;
constexpr double kSharpSide = 1.57;

// Null counts as not a quadrilateral, so the result of a failed look-up can be passed straight in.
bool IsQuad(const VolumeMesh::Face* face)
{
    return face && face->CornerCount() == 4;
}

} // namespace

// Takes the four base corners in the face's order and the apex last. The limit is compared after
// AddPyramid has run: a total equal to maxElements still passes, one more throws.
void VolumeMesh::MakePyramid(const int corners[5])
{
    AddPyramid(corners, nextElementId);
    nextElementId += 1;
    if (pyramidNodes.Count() + tetNodes.Count() > maxElements)
        throw MaxGeneratedElementsError();
}

void VolumeMesh::GeneratePyramids()
{
    mode = 0;
    // Clusters go first because their shared apex needs both faces at an edge to be open
    // quadrilaterals still; the later passes close faces one at a time.
    for (const EdgeCluster& cluster : GroupSharpQuadEdges(FindSharpQuadEdges()))
        CloseQuadCluster(cluster);

    // The ids are copied out because closing a face may change the table, which must not happen
    // under a loop running over it. An id that has gone by its turn is found as null and passed
    // over.
    List<int> ids;
    for (const auto entry : faces)
        ids.Append(entry.key);
    for (int id : ids)
        if (const Face* face = faces.Find(id); IsQuad(face))
            TryCloseQuad(*face);

    ids.Clear();
    for (const auto entry : faces)
        ids.Append(entry.key);
    for (int id : ids) {
        const Face* face = faces.Find(id);
        // The side vertices are tried a second time, since pyramids built after the last attempt
        // may have put a triangle with a usable vertex beside this face.
        if (!IsQuad(face) || TryCloseQuad(*face))
            continue;
        const Trivex apex = ApexPoint(*face);
        Vertex* vertex = AddVertex(apex);
        const int corners[5] = {face->vertices[0]->id, face->vertices[1]->id, face->vertices[2]->id,
                                face->vertices[3]->id, vertex->id};
        if (CheckElement(*face, corners, true, false)) {
            MakePyramid(corners);
            continue;
        }
        // Lower the apex step by step; the last try ignores the face's own plane.
        const double height = (apex - face->centroid).Length();
        // Each share is taken of the first height, not of the previous position: an apex refused
        // at height 0.8 is tried at 0.4, 0.2, 0.1 and 0.05 above the centroid.
        double share = 1.0;
        bool made = false;
        for (int k = 0; k < 4 && !made; ++k) {
            share /= 2.0;
            vertex->position = face->centroid + face->normal * (height * share);
            // The tree keeps its own entry for the position, so a moved vertex has to be taken out
            // and put in again, or searches would still meet it at the old height.
            if (vertexTree && vertexTree->ContainsId(vertex->id)) {
                vertexTree->Remove(vertex->id);
                vertexTree->Insert(vertex->position, vertex->id);
            }
            if (CheckElement(*face, corners, true, k == 3)) {
                MakePyramid(corners);
                made = true;
            }
        }
        // The last resort reuses a vertex across any side, without the angle limits of
        // TryCloseQuad. If that fails too, the run ends with the reason in the text.
        if (!made && !CloseQuadAnySide(*face))
            throw GeneratePyramidError(QuadFailureText(*face));
    }
}

// Collects the edges where exactly two faces meet, both quadrilaterals, at an angle below
// kSharpQuadPair. An edge with one face, or with three or more, is left out because the frame
// built later needs a definite pair.
ZTools::Dict<int, VolumeMesh::SharpQuadEdge> VolumeMesh::FindSharpQuadEdges() const
{
    ZTools::Dict<int, SharpQuadEdge> sharp;
    for (const auto entry : edges) {
        const RingNode* first = entry.value.faceRing;
        if (!first || !first->next || first->next->next)
            continue;
        const Face* a = faces.Find(std::abs(first->faceId));
        const Face* b = faces.Find(std::abs(first->next->faceId));
        if (!IsQuad(a) || !IsQuad(b))
            continue;
        // The angle is stored per side of the face, so the side that carries this edge is searched
        // first. Edge ids are signed in the faces, hence the absolute value.
        for (int i = 0; i < 4; ++i) {
            if (std::abs(a->edges[i]) != entry.key)
                continue;
            if (a->edgeAngles[i] < kSharpQuadPair)
                sharp.Set(entry.key, SharpQuadEdge{a->id, b->id, a->edgeAngles[i]});
            break;
        }
    }
    return sharp;
}

// Splits the sharp edges into connected groups: two edges belong together when a chain of
// quadrilaterals, each joined to the next over a sharp edge, links them. Each edge ends up in
// exactly one cluster, with its angle.
List<VolumeMesh::EdgeCluster> VolumeMesh::GroupSharpQuadEdges(const ZTools::Dict<int, SharpQuadEdge>& sharpEdges) const
{
    List<EdgeCluster> clusters;
    ZTools::Dict<int, int> edgesSeen;
    ZTools::Dict<int, int> facesSeen;
    for (const auto entry : sharpEdges) {
        if (edgesSeen.Contains(entry.key))
            continue;
        EdgeCluster cluster;
        cluster.Append({entry.key, entry.value.angle});
        edgesSeen.Set(entry.key, 0);
        List<int> queue;
        for (int id : {entry.value.faceA, entry.value.faceB})
            if (!facesSeen.Contains(id)) {
                facesSeen.Set(id, 0);
                queue.Append(id);
            }
        // Breadth-first walk: the queue grows while it is read, so the bound is evaluated anew
        // each round. It ends because facesSeen lets a face in only once.
        for (int head = 0; head < queue.Count(); ++head) {
            const Face* face = faces.Find(queue[head]);
            if (!face)
                continue;
            for (int i = 0; i < 4; ++i) {
                const int edge = std::abs(face->edges[i]);
                const SharpQuadEdge* known = sharpEdges.Find(edge);
                if (!known || edgesSeen.Contains(edge))
                    continue;
                cluster.Append({edge, face->edgeAngles[i]});
                edgesSeen.Set(edge, 0);
                // One of these two faces is the current one and already seen; the other carries
                // the walk across the edge.
                for (int id : {known->faceA, known->faceB})
                    if (!facesSeen.Contains(id)) {
                        facesSeen.Set(id, 0);
                        queue.Append(id);
                    }
            }
        }
        clusters.Append(cluster);
    }
    return clusters;
}

// Returns the slot of the one corner that is not a, b or c, provided the other three are;
// otherwise -1. For a face with corners 7, 8, 9, 12 and the ids 8, 9, 7 it gives slot 3.
int VolumeMesh::FindQuadCorner(int faceId, int a, int b, int c) const
{
    const Face* face = faces.Find(faceId);
    if (!IsQuad(face))
        return -1;
    int matched = 0;
    int other = -1;
    for (int i = 0; i < 4; ++i) {
        const int id = face->vertices[i]->id;
        if (id == a || id == b || id == c)
            ++matched;
        else
            other = i;
    }
    return matched == 3 ? other : -1;
}

// Returns the slot of corner a if the face has no corner outside the four ids, else -1. The order
// of the corners does not matter.
int VolumeMesh::MatchQuad(int faceId, int a, int b, int c, int d) const
{
    const Face* face = faces.Find(faceId);
    if (!IsQuad(face))
        return -1;
    int index = -1;
    for (int i = 0; i < 4; ++i) {
        const int id = face->vertices[i]->id;
        if (id != a && id != b && id != c && id != d)
            return -1;
        if (id == a)
            index = i;
    }
    return index;
}

// Starts a frame from the two quadrilaterals at an edge. The edge becomes frame corners 0 and 1,
// the first face fills 0 to 3, and the second adds 4 next to 0 and 5 next to 1. The frame is left
// untouched when the match fails.
bool VolumeMesh::MatchQuadPair(int edgeId, HexFrame& frame, int& faceA, int& faceB) const
{
    const Edge* edge = edges.Find(edgeId);
    if (!edge || !edge->faceRing || !edge->faceRing->next || edge->faceRing->next->next)
        return false;
    const Face* a = faces.Find(std::abs(edge->faceRing->faceId));
    const Face* b = faces.Find(std::abs(edge->faceRing->next->faceId));
    if (!IsQuad(a) || !IsQuad(b))
        return false;
    auto sideOf = [edge](const Face& face) {
        for (int i = 0; i < 4; ++i) {
            const Vertex* from = face.vertices[i];
            const Vertex* to = face.vertices[(i + 1) % 4];
            if ((from == edge->start && to == edge->end) || (from == edge->end && to == edge->start))
                return i;
        }
        return -1;
    };
    const int i = sideOf(*a);
    const int j = sideOf(*b);
    if (i < 0 || j < 0)
        return false;
    // Rotates the first face so that the shared edge comes first: with i = 2, frame corners 0 to 3
    // are its vertices 2, 3, 0, 1. Corners 4 and 5 rely on the second face running along the edge
    // in the opposite direction.
    frame = HexFrame();
    for (int k = 0; k < 4; ++k)
        frame.corners[k] = a->vertices[(i + k) % 4];
    frame.corners[4] = b->vertices[(j + 2) % 4];
    frame.corners[5] = b->vertices[(j + 3) % 4];
    for (int k = 0; k < 6; ++k)
        frame.points[k] = frame.corners[k]->position;
    // These must be set after the reset of the frame, because callers pass the frame's own face
    // slots as faceA and faceB.
    faceA = a->id;
    faceB = b->id;
    return true;
}

// Closes two quadrilaterals at a sharp edge with one common apex. The second is tried only if the
// first got its pyramid; whatever stays open is left to the later passes.
void VolumeMesh::CloseQuadPair(HexFrame& frame)
{
    const Trivex* p = frame.points;
    // The apex is the mean of eight corners, two of them completed as parallelograms. With corners
    // 0 to 5 at (0,0,0), (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1), the missing ones come out as
    // (1,1,1) and (0,1,1) and the apex as (0.5,0.5,0.5).
    const Trivex apex = (p[0] + p[1] + p[2] + p[3] + p[4] + p[5] + (p[2] + p[5] - p[1]) + (p[3] + p[4] - p[0])) / 8.0;
    // On the front (a crack through the frame's middle), the apex would join
    // both sides of it; the faces get pyramids of their own.
    if (!FrameApexClearOfFront(frame, apex))
        return;
    const Vertex* vertex = AddVertex(apex);
    for (int slot = 0; slot < 2; ++slot) {
        int corners[5];
        for (int k = 0; k < 4; ++k)
            corners[k] = frame.corners[kFrameFaces[slot][k]]->id;
        corners[4] = vertex->id;
        const Face* base = faces.Find(frame.faces[slot]);
        if (!base || !CheckElement(*base, corners, false, false))
            return;
        MakePyramid(corners);
    }
}

// Records which mesh edges the face in this slot shares with the frame faces known so far.
// CloseQuadCluster uses them to tell which sharp edges a frame has dealt with, so it calls this
// after the face slots are filled.
void VolumeMesh::FillFrameEdges(HexFrame& frame, int slot) const
{
    const Face* face = faces.Find(frame.faces[slot]);
    if (!face)
        return;
    // Opposite faces share no edge, so each slot occurs in four of the twelve pairs. A pair whose
    // other face is unknown keeps its edge entry as it was.
    for (int e = 0; e < 12; ++e) {
        const int* pair = kFrameEdges[e];
        if (pair[0] != slot && pair[1] != slot)
            continue;
        const int other = pair[0] == slot ? pair[1] : pair[0];
        const Face* neighbour = other >= 0 && frame.faces[other] >= 0 ? faces.Find(frame.faces[other]) : nullptr;
        if (!neighbour)
            continue;
        for (int i = 0; i < face->CornerCount(); ++i)
            for (int k = 0; k < neighbour->CornerCount(); ++k)
                if (std::abs(face->edges[i]) == std::abs(neighbour->edges[k]))
                    frame.edges[e] = std::abs(face->edges[i]);
    }
}

// Fits the sharpest usable edge and the quadrilaterals around it into one frame, closes them to a
// common apex, and calls itself for the edges the frame did not cover.
void VolumeMesh::CloseQuadCluster(const EdgeCluster& cluster)
{
    if (cluster.Count() == 0)
        return;
    HexFrame frame;
    if (cluster.Count() == 1) {
        if (MatchQuadPair(cluster[0].first, frame, frame.faces[0], frame.faces[1]))
            CloseQuadPair(frame);
        return;
    }
    std::vector<ZTools::Pair<int, double>> work(cluster.begin(), cluster.end());
    ZTools::Dict<int, int> quads;
    for (const auto& entry : work)
        if (const Edge* edge = edges.Find(entry.first)) {
            const RingNode* node = edge->faceRing;
            for (int k = 0; k < 2 && node; ++k, node = node->next)
                quads.Set(std::abs(node->faceId), 0);
        }
    // Sharpest edge first, as it seeds the frame. The sort is stable, so equal angles keep the
    // order of the cluster.
    if (work.size() > 2)
        std::stable_sort(work.begin(), work.end(), [](const auto& a, const auto& b) { return a.second < b.second; });

    // Only edges that no longer have two quadrilaterals make this loop go round; once a pair
    // matches, every path below returns.
    while (!work.empty()) {
        if (!MatchQuadPair(work.front().first, frame, frame.faces[0], frame.faces[1])) {
            work.erase(work.begin());
            continue;
        }
        frame.edges[0] = work.front().first;
        quads.Remove(frame.faces[0]);
        quads.Remove(frame.faces[1]);
        const int c[6] = {frame.corners[0]->id, frame.corners[1]->id, frame.corners[2]->id,
                          frame.corners[3]->id, frame.corners[4]->id, frame.corners[5]->id};
        // Looks for the two faces at the ends of the sharp edge. Each shares three corners with
        // the pair, and its fourth gives frame corner 6 or 7.
        for (const auto entry : quads) {
            const Face& face = faces.Get(entry.key);
            int k = FindQuadCorner(entry.key, c[1], c[2], c[5]);
            if (k >= 0) {
                frame.corners[6] = face.vertices[k];
                frame.faces[2] = entry.key;
            }
            k = FindQuadCorner(entry.key, c[0], c[3], c[4]);
            if (k >= 0) {
                frame.corners[7] = face.vertices[k];
                frame.faces[3] = entry.key;
            }
        }
        for (int slot : {2, 3})
            if (frame.faces[slot] >= 0)
                FillFrameEdges(frame, slot);
        // With no end face there is nothing beyond the pair to frame. The seed edge is dropped
        // before the recursion, so the list gets shorter and the calls come to an end.
        if (!frame.corners[6] && !frame.corners[7]) {
            CloseQuadPair(frame);
            work.erase(work.begin());
            if (!work.empty())
                CloseQuadCluster(EdgeCluster(work.data(), static_cast<int>(work.size())));
            return;
        }
        for (int slot : {2, 3})
            if (frame.faces[slot] >= 0)
                quads.Remove(frame.faces[slot]);
        const bool haveSix = frame.corners[6] != nullptr;
        const bool haveSeven = frame.corners[7] != nullptr;
        const int c6 = haveSix ? frame.corners[6]->id : 0;
        const int c7 = haveSeven ? frame.corners[7]->id : 0;
        // Looks for the faces opposite the first pair. With corners 6 and 7 both known, all four
        // corners must agree; with one known, three must agree and the fourth supplies the missing
        // corner.
        for (const auto entry : quads) {
            const Face& face = faces.Get(entry.key);
            if (haveSix && haveSeven) {
                if (MatchQuad(entry.key, c[2], c[3], c6, c7) >= 0)
                    frame.faces[4] = entry.key;
                if (MatchQuad(entry.key, c[4], c7, c6, c[5]) >= 0)
                    frame.faces[5] = entry.key;
            } else if (haveSeven) {
                int k = FindQuadCorner(entry.key, c7, c[3], c[2]);
                if (k >= 0) {
                    frame.faces[4] = entry.key;
                    frame.corners[6] = face.vertices[k];
                }
                k = FindQuadCorner(entry.key, c[5], c[4], c7);
                if (k >= 0) {
                    frame.faces[5] = entry.key;
                    frame.corners[6] = face.vertices[k];
                }
            } else {
                int k = FindQuadCorner(entry.key, c[3], c[2], c6);
                if (k >= 0) {
                    frame.faces[4] = entry.key;
                    frame.corners[7] = face.vertices[k];
                }
                k = FindQuadCorner(entry.key, c6, c[5], c[4]);
                if (k >= 0) {
                    frame.faces[5] = entry.key;
                    frame.corners[7] = face.vertices[k];
                }
            }
        }
        for (int slot : {4, 5})
            if (frame.faces[slot] >= 0)
                FillFrameEdges(frame, slot);
        for (int k = 0; k < 8; ++k)
            if (frame.corners[k])
                frame.points[k] = frame.corners[k]->position;
        const Trivex* p = frame.points;
        // At most one of corners 6 and 7 is missing here, so its estimate can use the other: twice
        // the sum of its three neighbours, less the three corners diagonal to it across the faces,
        // over three. For a unit cube this is (2·(2,2,2) − (1,1,1)) / 3 = (1,1,1).
        if (!frame.corners[6])
            frame.points[6] = (2.0 * (p[2] + p[5] + p[7]) - (p[1] + p[3] + p[4])) / 3.0;
        if (!frame.corners[7])
            frame.points[7] = (2.0 * (p[3] + p[4] + p[6]) - (p[0] + p[2] + p[5])) / 3.0;

        Trivex apex;
        for (const Trivex& point : frame.points)
            apex += point;
        apex = apex / 8.0;
        const Vertex* vertex = FrameApexClearOfFront(frame, apex) ? AddVertex(apex) : nullptr;
        // Unlike in CloseQuadPair, a face that fails does not stop the others. A slot with an
        // unknown corner is skipped, as its id would be the placeholder 0.
        for (int slot = 0; slot < 6 && vertex; ++slot) {
            const Face* base = frame.faces[slot] >= 0 ? faces.Find(frame.faces[slot]) : nullptr;
            if (!base)
                continue;
            int corners[5];
            bool complete = true;
            for (int k = 0; k < 4; ++k) {
                complete = complete && frame.corners[kFrameFaces[slot][k]] != nullptr;
                corners[k] = complete ? frame.corners[kFrameFaces[slot][k]]->id : 0;
            }
            corners[4] = vertex->id;
            if (complete && CheckElement(*base, corners, false, false))
                MakePyramid(corners);
        }
        // The seed edge sits in frame.edges[0], so it is left out here even when no pyramid was
        // built. That makes the rest shorter than the work list and ends the recursion.
        EdgeCluster rest;
        for (const auto& entry : work) {
            bool framed = false;
            for (int edge : frame.edges)
                framed = framed || edge == entry.first;
            if (!framed)
                rest.Append(entry);
        }
        if (rest.Count() > 0)
            CloseQuadCluster(rest);
        return;
    }
}

// Closes the face with the vertex of the triangle across its sharpest side, which avoids a new
// vertex. Returns false, with nothing built, when the side is not sharp enough, has no triangle
// beyond it, or the element is refused.
bool VolumeMesh::TryCloseQuad(const Face& face)
{
    const int a = face.sharpestEdge;
    if (a > 3)
        return false;
    const double b = face.edgeAngles[a];
    if (!(b < kSharpSide))
        return false;
    const Trivex& n = face.normal;
    int side = a;
    auto neighbourOf = [this, &face](int i) {
        return face.neighbours[i] != 0 ? faces.Find(std::abs(face.neighbours[i])) : nullptr;
    };
    if (b < kVerySharp) {
        int other = -1;
        for (int i = 0; i < 4; ++i)
            if (i != a && face.edgeAngles[i] < kVerySharp)
                other = i;
        // With two very sharp sides whose triangles have different far vertices, the one lying
        // lower along the face's normal is taken. At heights 0.9 across a and 0.4 across the
        // other, the side changes to the other.
        if (other >= 0) {
            const Face* acrossA = neighbourOf(a);
            const Face* acrossO = neighbourOf(other);
            const Vertex* q = VertexAcross(face, a);
            const Vertex* r = VertexAcross(face, other);
            if (acrossA && acrossA->CornerCount() == 3 && acrossO && acrossO->CornerCount() == 3 && q && r && q != r
                && n.Dot(q->position) > n.Dot(r->position))
                side = other;
        }
    } else {
        // For a moderately sharp side, the neighbour must lean in more than the side of a pyramid
        // with a raised apex would. Otherwise the face is left for an apex of its own.
        const Trivex apex = ApexPoint(face);
        const Trivex& p = face.vertices[a]->position;
        const Trivex& q = face.vertices[(a + 1) % 4]->position;
        const Trivex m = (q - apex).Cross(p - apex).Normalized();
        const Trivex e = (p - q).Normalized();
        if (!(b < DihedralAngle(m, n, e)))
            return false;
    }
    const Face* across = neighbourOf(side);
    if (!across || across->CornerCount() == 4)
        return false;
    const Vertex* vertex = VertexAcross(face, side);
    if (!vertex)
        return false;
    const int corners[5] = {face.vertices[0]->id, face.vertices[1]->id, face.vertices[2]->id, face.vertices[3]->id,
                            vertex->id};
    if (!CheckElement(face, corners, false, false))
        return false;
    MakePyramid(corners);
    return true;
}

// Tries the sides from the smallest angle up and takes the first whose vertex passes CheckElement.
// Sides without a neighbour, or with a quadrilateral there, offer no single vertex and are
// skipped.
bool VolumeMesh::CloseQuadAnySide(const Face& face)
{
    int order[4] = {0, 1, 2, 3};
    std::stable_sort(order, order + 4, [&face](int x, int y) { return face.edgeAngles[x] < face.edgeAngles[y]; });
    for (int side : order) {
        const Face* across = face.neighbours[side] != 0 ? faces.Find(std::abs(face.neighbours[side])) : nullptr;
        if (!across || across->CornerCount() == 4)
            continue;
        const Vertex* vertex = VertexAcross(face, side);
        if (!vertex)
            continue;
        const int corners[5] = {face.vertices[0]->id, face.vertices[1]->id, face.vertices[2]->id,
                                face.vertices[3]->id, vertex->id};
        if (CheckElement(face, corners, false, false)) {
            MakePyramid(corners);
            return true;
        }
    }
    return false;
}

// Names the first side without a neighbour if there is one, as that points to a gap in the input;
// otherwise the text blames lack of room.
ZTools::String VolumeMesh::QuadFailureText(const Face& face) const
{
    for (int i = 0; i < 4; ++i) {
        if (face.neighbours[i] != 0)
            continue;
        // A side with no open face beyond it: the region's boundary is not
        // closed there, and no element can be built over the side.
        return FaceText(face) + ": no face of the region's boundary meets its side from "
               + PointText(face.vertices[i]->position) + " to " + PointText(face.vertices[(i + 1) % 4]->position);
    }
    return FaceText(face) + ": no apex over it and no vertex across a side keeps clear of the rest of the front";
}

// Places the apex over the centroid along the normal, by default at half the mean side length
// times apexHeightFactor. Where the octree asks for smaller elements the apex is lowered.
Trivex VolumeMesh::ApexPoint(const Face& face) const
{
    double perimeter = 0.0;
    for (int i = 0; i < 4; ++i)
        perimeter += (face.vertices[(i + 1) % 4]->position - face.vertices[i]->position).Length();
    const double g = perimeter / 8.0;
    const Trivex& c = face.centroid;
    const Trivex& n = face.normal;
    const Trivex raised = c + n * (g * apexHeightFactor);
    const double s = octree ? octree->SizeAt(raised) : g;
    if (s >= g)
        return raised;
    // Here s < g, so the divisor is larger than g and cannot be zero. For a square of side 2, g =
    // 1; a wanted size of 0.5 gives height 1 / 1.5 = 0.67, and sizes towards 0 bring it down to
    // 0.5.
    return c + n * (g * g / (2.0 * g - s));
}

} // namespace Msh3D
