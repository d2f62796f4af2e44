/*
 * Sorts the face uses around an edge into a ring and tells which uses come before and after a
 * given one. FaceNeighboursAtEdge has an edge sorted when its ordered flag is off. OrderEdgeFaces
 * does this by matching the regions on the two sides of the uses or, where these do not settle it,
 * by the angles that FinNeighbours measures between the faces at the middle of the edge. The
 * result lives in the edge's linked list of uses, which ends in null but is read as a cycle. The
 * sign of an edge or face number gives its direction.
 */
#include "mesher/solid/SolidModel.h"

#include <cmath>
#include <cstdlib>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// As a half-angle cosine this is a turn of about 0.16 degrees from the asking fin, on either side.
constexpr double kCoincidentMeasure = 0.999999;
constexpr double kTieMeasure = 1e-4;

} // namespace

// For an edge from 3 to 9 with id 7, +7 gives start 3 and end 9, and -7 gives start 9 and end 3.
SolidModel::EdgeData& SolidModel::EdgeEnds(int signedEdgeId, int& start, int& end)
{
    EdgeData& edge = edges.Get(std::abs(signedEdgeId));
    start = signedEdgeId > 0 ? edge.vertex0 : edge.vertex1;
    end = signedEdgeId > 0 ? edge.vertex1 : edge.vertex0;
    return edge;
}

// For unit vectors in the xy plane this is the cosine of half the counter-clockwise turn from a to
// b. It falls steadily from 1 at 0 degrees to -1 near 360, so turns can be compared without an arc
// function: 90 degrees gives 0.707, 180 gives 0 and 270 gives -0.707.
double SolidModel::HalfAngleCosine(const Trivex& a, const Trivex& b)
{
    const double c = a.x * b.y - b.x * a.y;
    const double d = a.x * b.x + a.y * b.y + a.z * b.z;
    if (std::fabs(c) < 2e-12)
        return d >= 0.0 ? 1.0 : 0.0;
    // Rounding can push the dot product below -1, which would make the root's argument negative.
    if (d <= -1.0)
        return 0.0;
    const double h = std::sqrt((d + 1.0) * 0.5);
    return c < 0.0 ? -h : h;
}

Trivex SolidModel::FinTowardsFace(int faceUse, int start, int end, const Trivex& tangent) const
{
    const TrimmedFace& face = GeometryOf(faceUse);
    const Trivex fin = face.SideMidFrame(start, end).second;
    // The patch's direction across the side at its middle says where the face
    // leaves the edge, unless the patch folds over there. A sliver between two
    // nearly tangent surfaces (an end section laid onto a bore beside the
    // bore's own facets) can leave the edge one way and lie the other, or its
    // patch's normal can turn it over. When every vertex of the loop off the
    // edge lies behind the patch's direction, the face lies where the
    // farthest of them is. A face slit along the edge runs along it both ways
    // and lies on both sides of it.
    if (face.SideFrom(start, end) >= 0 && face.SideFrom(end, start) >= 0)
        return fin;
    const Trivex& origin = vertices.Get(start).position;
    const Trivex chord = vertices.Get(end).position - origin;
    const double chordLength = chord.Length();
    if (!(chordLength > 0.0))
        return fin;
    const Trivex along = chord / chordLength;
    Trivex far;
    double farDistance = 0.0;
    bool allBehind = true;
    for (int id : face.vertexIds) {
        if (id == start || id == end)
            continue;
        Trivex offset = vertices.Get(id).position - origin;
        // What lies along the chord and along the tangent says nothing about the side the face is
        // on. On a curved edge the two directions differ, so both are taken out.
        offset = offset - offset.Dot(along) * along;
        offset = offset - offset.Dot(tangent) * tangent;
        // The test is strict: a vertex in line with the edge has a zero offset, is not behind, and
        // so keeps the patch's direction.
        allBehind = allBehind && offset.Dot(fin) < 0.0;
        const double distance = offset.Length();
        if (distance > farDistance) {
            farDistance = distance;
            far = offset;
        }
    }
    if (!(farDistance > 0.0) || !allBehind)
        return fin;
    return far / farDistance;
}

// Measures how far each other use is turned from the asking fin, about the edge's tangent. The
// largest turn has the smallest measure and comes right before the asking face, the smallest turn
// comes right after it: fins at 90 and 270 degrees give 0.707 and -0.707, so the second is before
// and the first is after. Without other uses both results are 0.
void SolidModel::FinNeighbours(int faceUse, int signedEdgeId, int& before, int& after)
{
    int start = 0;
    int end = 0;
    const EdgeData& edge = EdgeEnds(signedEdgeId, start, end);
    const ZTools::UPair<Trivex> frame = GeometryOf(faceUse).SideMidFrame(start, end);
    // Turned back for a negative id, so that the turn is counted about the edge's own direction
    // whichever way the asking face runs.
    const Trivex tangent = signedEdgeId < 0 ? -frame.first : frame.first;
    const Trivex fin = FinTowardsFace(faceUse, start, end, tangent);
    const Trivex finNormal = tangent.Cross(fin);

    int orientation = signedEdgeId;
    for (const FaceRef* use = edge.faceRefs; use; use = use->next) {
        if (use->face == faceUse) {
            orientation = use->face < 0 ? -1 : 1;
            break;
        }
    }

    const FaceData& own = faces.Get(std::abs(faceUse));
    double minD = 1.0;
    double maxD = -1.0;
    int smallest = 0, largest = 0, smallTie = 0, largeTie = 0;
    for (const FaceRef* use = edge.faceRefs; use; use = use->next) {
        const int other = use->face;
        if (other == faceUse)
            continue;
        // Uses of opposite sign run along the edge the other way, so their side is looked up from
        // end to start. The wider type keeps the product from overflowing.
        const bool sameWay = static_cast<long long>(other) * orientation >= 0;
        const Trivex otherFin = sameWay ? FinTowardsFace(other, start, end, tangent)
                                        : FinTowardsFace(other, end, start, tangent);
        const double measure =
            HalfAngleCosine(Trivex(1.0, 0.0, 0.0), Trivex(otherFin.Dot(fin), otherFin.Dot(finNormal), 0.0));
        if (measure < -kCoincidentMeasure || measure > kCoincidentMeasure) {
            // A fin on top of the asking face's: the face comes right before it
            // when both bound the outside there, else right after it.
            const int ownSide = signedEdgeId < 1 ? own.region0 : own.region1;
            const FaceData& otherFace = faces.Get(std::abs(other));
            const int otherSide = other < 0 ? otherFace.region1 : otherFace.region0;
            if (ownSide == -1 && otherSide == -1) {
                smallest = other;
                smallTie = 0;
                // Lies outside the range of a cosine, as does the 10 below, so no plain candidate
                // can beat or tie with a coincident face.
                minD = -10.0;
            } else {
                largest = other;
                largeTie = 0;
                maxD = 10.0;
            }
            continue;
        }
        // A measure near a start value before any best exists is a plain candidate.
        if (smallest != 0 && std::fabs(measure - minD) < kTieMeasure) {
            smallTie = other;
        } else if (smallest == 0 || measure < minD) {
            smallest = other;
            smallTie = 0;
            minD = measure;
        }
        if (largest != 0 && std::fabs(measure - maxD) < kTieMeasure) {
            largeTie = other;
        } else if (largest == 0 || measure > maxD) {
            largest = other;
            largeTie = 0;
            maxD = measure;
        }
    }

    // Two fins at nearly the same angle are told apart by their regions: a use follows another
    // when its trail region is the other's lead region. If the tie follows the smallest, it stands
    // nearer to the asking face and replaces it. If each could follow the other, the tie wins only
    // when the shared region is -1.
    if (smallTie != 0) {
        const FaceData& l = faces.Get(std::abs(smallest));
        const FaceData& t = faces.Get(std::abs(smallTie));
        if (LeadRegion(l, smallest) != TrailRegion(t, smallTie)) {
            // keep
        } else if (TrailRegion(l, smallest) != LeadRegion(t, smallTie)) {
            smallest = smallTie;
        } else if (LeadRegion(l, smallest) == -1) {
            smallest = smallTie;
        }
    }
    // The mirror case: the tie comes right after the asking face when its lead region is the trail
    // region of the largest.
    if (largeTie != 0) {
        const FaceData& m = faces.Get(std::abs(largest));
        const FaceData& u = faces.Get(std::abs(largeTie));
        if (TrailRegion(m, largest) != LeadRegion(u, largeTie)) {
            // keep
        } else if (LeadRegion(m, largest) != TrailRegion(u, largeTie)) {
            largest = largeTie;
        } else if (TrailRegion(m, largest) == -1) {
            largest = largeTie;
        }
    }
    // A coincident face fills only one of the two, so with no other candidate it serves as both
    // neighbours.
    before = smallest != 0 ? smallest : largest;
    after = largest != 0 ? largest : smallest;
}

void SolidModel::OrderEdgeFaces(int edgeId, EdgeData& edge, bool geometricOnly)
{
    const int e = std::abs(edgeId);
    int useCount = 0;
    for (const FaceRef* use = edge.faceRefs; use; use = use->next)
        ++useCount;
    // One or two uses form the same ring in either order.
    if (useCount <= 2) {
        edge.ordered = true;
        return;
    }

    List<OrderInfo> entries(useCount);
    bool byRegions = !geometricOnly;
    for (FaceRef* use = edge.faceRefs; use && byRegions; use = use->next) {
        const FaceData& face = faces.Get(std::abs(use->face));
        const int lead = LeadRegion(face, use->face);
        if (face.region0 < -1 || face.region1 < -1) {
            byRegions = false;
            break;
        }
        // Lead regions serve as keys and must differ; two uses with the same one send the whole
        // edge to the angle method.
        for (const OrderInfo& made : entries) {
            if (made.ownKey == lead)
                byRegions = false;
        }
        if (byRegions)
            entries.Append({use, TrailRegion(face, use->face), lead});
    }
    if (!byRegions) {
        entries.Clear();
        for (FaceRef* use = edge.faceRefs; use; use = use->next) {
            int before = 0;
            int after = 0;
            FinNeighbours(use->face, use->face > 0 ? e : -e, before, after);
            // Here the keys are signed face numbers instead of regions; the chaining below works
            // the same on both.
            entries.Append({use, before, use->face});
        }
    }

    // Builds runs in which an entry's prevKey is the ownKey of the one before it. Entries with
    // prevKey and ownKey (0,1), (2,0), (1,2): the second fits behind no run, starts its own and
    // takes the first behind it; the third then goes to the end, giving (2,0), (0,1), (1,2).
    List<List<OrderInfo>> chains;
    chains.Append(List<OrderInfo>{entries[0]});
    for (int x = 1; x < entries.Count(); ++x) {
        const OrderInfo& entry = entries[x];
        int j = 0;
        while (j < chains.Count() && chains[j][-1].ownKey != entry.prevKey)
            ++j;
        if (j < chains.Count()) {
            chains[j].Append(entry);
            if (chains.Count() < 2)
                continue;
            int k = 1;
            while (k < chains.Count() && chains[k][0].prevKey != entry.ownKey)
                ++k;
            if (k == chains.Count())
                continue;
            if (k == j)
                throw TopoOrientError();  // a second closed ring
            chains[j].AppendAll(chains[k]);
            chains.RemoveAt(k);
            continue;
        }
        chains.Append(List<OrderInfo>{entry});
        const int added = chains.Count() - 1;
        int k = 0;
        while (k < added && chains[k][0].prevKey != entry.ownKey)
            ++k;
        if (k < added) {
            chains[added].AppendAll(chains[k]);
            chains.RemoveAt(k);
        }
    }
    // Relinking only one of several open chains would drop the other uses.
    if (chains.Count() != 1)
        throw TopoOrientError();

    // The list is relinked only once a single run is left, so a throw above leaves the uses in
    // their old order.
    const List<OrderInfo>& ring = chains[0];
    for (int i = 0; i + 1 < ring.Count(); ++i)
        ring[i].use->next = ring[i + 1].use;
    ring[-1].use->next = nullptr;
    edge.faceRefs = ring[0].use;
    edge.ordered = true;
}

// The geometricOnly flag matters only while the edge is unsorted; later calls read the stored
// order. The face use is matched with its sign. If it is not on the edge, prev and next keep the
// caller's values.
void SolidModel::FaceNeighboursAtEdge(int faceUse, int signedEdgeId, int& prev, int& next, bool geometricOnly)
{
    const int e = std::abs(signedEdgeId);
    EdgeData& edge = edges.Get(e);
    if (!edge.ordered)
        OrderEdgeFaces(e, edge, geometricOnly);
    const FaceRef* head = edge.faceRefs;
    const FaceRef* previous = nullptr;
    for (const FaceRef* use = head; use; previous = use, use = use->next) {
        if (use->face != faceUse)
            continue;
        if (use == head) {
            if (!use->next) {
                // A use alone on its edge has no neighbours, which 0 stands for.
                prev = next = 0;
                return;
            }
            // The head's predecessor is the last use, as the tail's successor is the head below.
            // With two uses both answers are the other one.
            next = use->next->face;
            const FaceRef* last = use;
            while (last->next)
                last = last->next;
            prev = last->face;
            return;
        }
        prev = previous->face;
        next = use->next ? use->next->face : head->face;
        return;
    }
}

} // namespace Msh3D
