#include "mesher/generate/VolumeMesh.h"

#include "base/Assert.h"
#include "base/MinMax.h"
#include "base/Prefetch.h"
#include "geometry/PlanarGeometry.h"

#include <cmath>
#include <numbers>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// Corner indices of the element faces; the first face is the one built on.
constexpr int kTetFaceCorners[4][3] = {{0, 1, 2}, {1, 3, 2}, {3, 0, 2}, {1, 0, 3}};
constexpr int kPyramidSideCorners[4][3] = {{1, 0, 4}, {2, 1, 4}, {3, 2, 4}, {0, 3, 4}};

// The pseudo-angle of a direction given by its coordinates in a planar frame:
// PseudoAngle of the x axis and the direction normalised, with the terms that
// the zero components add or multiply (exactly, so to the same bits) left out.
double FramePseudoAngle(double along, double across)
{
    const double length = std::sqrt(along * along + across * across);
    // A zero direction normalises to zero, whose cosine with the x axis is 0.
    const double cosine = length == 0.0 ? 0.0 : along / length;
    if (cosine <= -1.0)
        return 0.0;
    const double half = std::sqrt((cosine + 1.0) / 2.0);
    return length != 0.0 && across / length < 0.0 ? -half : half;
}

// IntersectPlanes given na × nb.
Trivex IntersectPlanesAlong(const Trivex& na, double da, const Trivex& nb, double db, const Trivex& nc, double dc,
                            const Trivex& naCrossNb, double det)
{
    return (da * nb.Cross(nc) + db * nc.Cross(na) + dc * naCrossNb) / det;
}

} // namespace

void VolumeMesh::ComputeSidePlanes(Face& face) const
{
    const double cosine = std::cos(2.0);
    const double sine = std::sin(2.0);
    const Trivex& n = face.normal;
    for (int i = 0; i < 3; ++i) {
        const Trivex& from = face.vertices[i]->position;
        const Trivex e = (face.vertices[(i + 1) % 3]->position - from).Normalized();
        const Trivex m = cosine * n + (1.0 - cosine) * e.Dot(n) * e + sine * e.Cross(n);
        face.sidePlaneNormals[i] = m;
        face.sidePlaneOffsets[i] = -m.Dot(from);
    }
}

double VolumeMesh::DihedralAngle(const Trivex& na, const Trivex& nb, const Trivex& e)
{
    const double c = ZTools::MinOf(1.0, ZTools::MaxOf(-1.0, na.Dot(nb)));
    const Trivex k = na.Cross(nb);
    if (k.Length() != 0.0)
        return k.Dot(e) > 0.0 ? std::numbers::pi + std::acos(c) : std::numbers::pi - std::acos(c);
    return c > 0.0 ? std::numbers::pi : 0.0;
}

void VolumeMesh::LinkFaces(Face& faceA, Face& faceB, const Edge& edge)
{
    int sideA = -1;
    int sideB = -1;
    for (int i = 0; i < 4; ++i) {
        if (sideA < 0 && faceA.edges[i] != 0 && std::abs(faceA.edges[i]) == edge.id)
            sideA = i;
        if (sideB < 0 && faceB.edges[i] != 0 && std::abs(faceB.edges[i]) == edge.id)
            sideB = i;
    }
    ZASSERT(sideA >= 0 && sideB >= 0);
    if (sideA < 0 || sideB < 0)
        return;
    Trivex e = (edge.end->position - edge.start->position).Normalized();
    if (faceA.edges[sideA] < 0)
        e = -e;
    const double angle = DihedralAngle(faceA.normal, faceB.normal, e);
    auto link = [this, angle](Face& face, int side, const Face& other, int otherSide) {
        const bool ranked = face.sharpestEdge == side;
        face.neighbours[side] = other.id;
        face.neighbourEdge[side] = static_cast<std::uint8_t>(otherSide);
        face.edgeAngles[side] = angle;
        if (face.sharpestEdge == 15 || angle < face.edgeAngles[face.sharpestEdge])
            face.sharpestEdge = static_cast<std::uint8_t>(side);
        // The queue ranks the face by its sharpest side's angle.
        if (ranked || face.sharpestEdge == side)
            Rerank(face);
    };
    link(faceA, sideA, faceB, sideB);
    link(faceB, sideB, faceA, sideA);
}

VolumeMesh::SegmentHit VolumeMesh::SegmentHitsFace(const Trivex& p0, const Trivex& p1, const Face& face) const
{
    const Trivex span = p1 - p0;
    const double t = face.normal.Dot(span);
    if (std::abs(t) <= 1e-12 * span.Length())
        return {};
    const double s = -(face.normal.Dot(p0) + face.planeOffset) / t;
    Triangle triangle;
    for (int i = 0; i < 3; ++i)
        triangle.corners[i] = face.vertices[i]->position;
    triangle.normal = face.normal;
    return {InsideTriangle(triangle, p0 + s * span), s};
}

void VolumeMesh::PlaneCutSegment(const int classes[3], const Trivex corners[3], const Trivex& na, const Trivex& nb,
                                 const Trivex& q, Trivex out[2])
{
    int found = 0;
    auto put = [&](const Trivex& point) {
        out[found == 0 ? 0 : 1] = point;
        ++found;
    };
    const Trivex k = na.Cross(nb);
    // What every cut shares: the two planes' offsets and the direction of
    // their line (IntersectPlanes's na × nb, to the bit).
    const double da = na.Dot(corners[0]);
    const double db = nb.Dot(q);
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        if (classes[i] == 0) {
            if (classes[j] == 0) {
                out[0] = corners[i];
                out[1] = corners[j];
                return;
            }
            put(corners[i]);
        }
        if (classes[i] * classes[j] >= 0)
            continue;
        const Trivex d = (corners[j] - corners[i]).Normalized();
        const Trivex dk = d.Cross(k);
        Trivex m;
        double det = 0.0;
        const double ax = std::abs(dk.x), ay = std::abs(dk.y), az = std::abs(dk.z);
        if (ax >= ay && ax >= az) {
            m = Trivex(0.0, d.z, -d.y);
            det = -dk.x;
        } else if (ay >= az) {
            m = Trivex(-d.z, 0.0, d.x);
            det = -dk.y;
        } else {
            m = Trivex(d.y, -d.x, 0.0);
            det = -dk.z;
        }
        put(IntersectPlanesAlong(na, da, nb, db, m, m.Dot(corners[i]), k, det));
    }
}

Trivex VolumeMesh::IntersectPlanes(const Trivex& na, double da, const Trivex& nb, double db, const Trivex& nc,
                                   double dc, double det)
{
    return IntersectPlanesAlong(na, da, nb, db, nc, dc, na.Cross(nb), det);
}

double VolumeMesh::PseudoAngle(const Trivex& a, const Trivex& b)
{
    return ZTools::PlanarGeometry::HalfAngleCosine(ZTools::Vec2D(a.x, a.y), ZTools::Vec2D(b.x, b.y));
}

VolumeMesh::CornerWedge::CornerWedge(const Triangle& triangle, int corner)
    : origin(triangle.corners[corner])
{
    e1 = (triangle.corners[(corner + 1) % 3] - origin).Normalized();
    e2 = triangle.normal.Cross(e1).Normalized();
    const Trivex toOpposite = triangle.corners[(corner + 2) % 3] - origin;
    opposite = FramePseudoAngle(toOpposite.Dot(e1), toOpposite.Dot(e2));
}

bool VolumeMesh::CornerWedge::Holds(const Trivex& x) const
{
    const Trivex toPoint = x - origin;
    const double along = toPoint.Dot(e1);
    const double across = toPoint.Dot(e2);
    // FramePseudoAngle is at least 0 on the side that e2 points to and at most
    // 0 on the other, so a point and a second side on opposite sides need no
    // roots. Across that the scale keeps off underflow and overflow, the
    // direction's length is normal and across / length negative.
    constexpr double kSmall = 0x1p-500;
    constexpr double kLarge = 0x1p500;
    if (opposite >= 0.0 && across < -kSmall && across > -kLarge && std::abs(along) < kLarge)
        return false;
    if (opposite < 0.0 && across >= 0.0 && std::isfinite(along))
        return true;
    return FramePseudoAngle(along, across) > opposite;
}

bool VolumeMesh::InsideCorner(const Triangle& triangle, int corner, const Trivex& x)
{
    return CornerWedge(triangle, corner).Holds(x);
}

bool VolumeMesh::InsideTriangle(const Triangle& triangle, const Trivex& x)
{
    return InsideCorner(triangle, 0, x) && InsideCorner(triangle, 1, x);
}

double VolumeMesh::Area2D(const ZTools::Vec2D& a, const ZTools::Vec2D& b, const ZTools::Vec2D& c)
{
    return ((b.y - c.y) * (a.x - c.x) - (a.y - c.y) * (b.x - c.x)) / 2.0;
}

Trivex VolumeMesh::ClusterPoint(const ZTools::List<int>& faceIds) const
{
    struct Member {
        const Face* face;
        double height;
    };
    ZTools::List<Member> members;
    for (int id : faceIds) {
        const Face& face = faces.Get(id);
        members.Append({&face, IdealPoint(face).height});
    }
    Trivex best;
    double bestPenalty = 0.0;
    for (int k = 2; k <= 8; ++k) {
        Trivex weighted;
        double weights = 0.0;
        for (const Member& member : members) {
            const Face& face = *member.face;
            weighted += (face.centroid + face.normal * (member.height * k / 10.0)) / face.area;
            weights += 1.0 / face.area;
        }
        const Trivex point = weighted / weights;
        double penalty = 0.0;
        for (const Member& member : members) {
            const double z = 6.0 * (point - member.face->centroid).Dot(member.face->normal) / member.height;
            penalty += std::exp(3.0 - z) + std::exp(z - 9.0);
        }
        if (k == 2 || penalty < bestPenalty) {
            best = point;
            bestPenalty = penalty;
        }
    }
    return best;
}

VolumeMesh::IdealPointRecord VolumeMesh::IdealPoint(const Face& face) const
{
    ZASSERT(octree != nullptr);
    const Trivex& c = face.centroid;
    const Trivex& n = face.normal;
    // A face made while meshing got the octree's size at its centroid when it
    // was made, and the octree does not change while the front advances.
    ZASSERT(face.generation <= 0 || face.targetSize == octree->SizeAt(c));
    const double a = face.generation > 0 ? face.targetSize : std::sqrt(face.area);
    const double s = octree->SizeAt(c + n * (idealPointFactor * a));
    IdealPointRecord ideal;
    ideal.height = s >= a ? s : a * a / (2.0 * a - s);
    ideal.point = c + n * ideal.height;
    return ideal;
}

void VolumeMesh::SideFaceIds(const int cornerIds[3], int vertexId, int out[3]) const
{
    FaceKey keys[3];
    for (int i = 0; i < 3; ++i) {
        const int ids[3] = {cornerIds[(i + 1) % 3], cornerIds[i], vertexId};
        keys[i] = KeyOf(3, ids);
        faceIdByKey.Prefetch(keys[i]);
    }
    for (int i = 0; i < 3; ++i) {
        const int* stored = faceIdByKey.Find(keys[i]);
        out[i] = stored && *stored > 0 ? *stored : 0;
    }
}

int VolumeMesh::TetFaces(const int corners[4], int faceIds[4], int faceCorners[4][3], int* keySlots[4],
                         const Face* base)
{
    // The base's entry is at hand; the other look-ups miss the cache in a
    // large front: their buckets are fetched together first.
    ZASSERT(!base || (base->CornerCount() == 3 && base->vertices[0]->id == corners[0]
                      && base->vertices[1]->id == corners[1] && base->vertices[2]->id == corners[2]));
    const bool baseKnown = base && base->keySlot;
    FaceKey keys[4];
    for (int f = 0; f < 4; ++f) {
        for (int j = 0; j < 3; ++j)
            faceCorners[f][j] = corners[kTetFaceCorners[f][j]];
        keys[f] = KeyOf(3, faceCorners[f]);
        if (f > 0 || !baseKnown)
            faceIdByKey.Prefetch(keys[f]);
    }
    // Plain look-ups first, one after the other with nothing between, so that
    // their walks overlap; entries for the keys not found are made after.
    int* found[4];
    found[0] = baseKnown ? base->keySlot : faceIdByKey.Find(keys[0]);
    ZASSERT(!baseKnown || found[0] == faceIdByKey.Find(keys[0]));
    for (int f = 1; f < 4; ++f)
        found[f] = faceIdByKey.Find(keys[f]);
    if (keySlots) {
        // A face opened before has slots in faceElements, which building the
        // tetrahedron reads or changes next.
        for (int f = 0; f < 4; ++f)
            if (found[f] && *found[f] != 0)
                faceElements.Prefetch(std::abs(*found[f]));
        for (int f = 0; f < 4; ++f) {
            if (!found[f]) {
                bool added = false;
                found[f] = &faceIdByKey.FindOrAdd(keys[f], 0, added);
            }
            keySlots[f] = found[f];
        }
    }
    for (int f = 0; f < 4; ++f)
        faceIds[f] = found[f] && *found[f] > 0 ? *found[f] : 0;
    for (int i = 0; i < 4; ++i)
        if (corners[i] >= nextVertexId)
            nextVertexId = corners[i] + 1;
    // A tetrahedron is built on an open face; without one its new faces start over.
    if (!base)
        base = faceIds[0] > 0 ? faces.Find(faceIds[0]) : nullptr;
    return base ? base->generation : -1;
}

int VolumeMesh::PyramidFaces(const int corners[5], int faceIds[5], int faceCorners[5][3])
{
    const int* base = faceIdByKey.Find(KeyOf(4, corners));
    faceIds[0] = base && *base > 0 ? *base : 0;
    for (int j = 0; j < 3; ++j)
        faceCorners[0][j] = corners[j];
    for (int f = 1; f < 5; ++f) {
        for (int j = 0; j < 3; ++j)
            faceCorners[f][j] = corners[kPyramidSideCorners[f - 1][j]];
        const int* stored = faceIdByKey.Find(KeyOf(3, faceCorners[f]));
        faceIds[f] = stored && *stored > 0 ? *stored : 0;
    }
    for (int i = 1; i < 5; ++i)
        if (corners[i] >= nextVertexId)
            nextVertexId = corners[i] + 1;
    return -1;
}

VolumeMesh::Vertex* VolumeMesh::VertexAcross(const Face& face, int side) const
{
    if (face.neighbours[side] == 0 || face.neighbourEdge[side] > 3)
        return nullptr;
    const Face* other = faces.Find(std::abs(face.neighbours[side]));
    if (!other)
        return nullptr;
    // The far end of the neighbour's side after the shared one: its edge runs
    // between the side's two corners whichever way it is stored, and an open
    // face's edges are alive, so the corner is read off the face itself.
    const int next = (face.neighbourEdge[side] + 1) % 3;
    Vertex* corner = other->vertices[(next + 1) % other->CornerCount()];
    ZASSERT([&] {
        const int u = other->edges[next];
        const Edge* edge = edges.Find(std::abs(u));
        return edge && (u > 0 ? edge->end : edge->start) == corner;
    }());
    return corner;
}

} // namespace Msh3D
