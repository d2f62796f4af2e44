#include "mesher/generate/VolumeMesh.h"

#include "base/MinMax.h"
#include "base/Prefetch.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

// The sides from the shared corner to the other two, as classing measured them,
// kept for the flat-side test that may follow. Only the unshared corners' entries are set.
struct VolumeMesh::MeasuredSides {
    // Plain coordinates, left unset: a Trivex would be zeroed first at every
    // test of a part, and the tests set what they read.
    double offset[3][3];       ///< the corner minus the shared one, by coordinate
    double lengthSquared[3];
    double dotSquared[3];      ///< (offset·normal)²
};

namespace {

using MeasuredSides = VolumeMesh::MeasuredSides;

// Sines of the angles below which a corner counts as lying in a plane.
constexpr double kPlaneSine = 0.001745;
constexpr double kFlatSideCosine = 0.087;

bool ListHolds(const List<const VolumeMesh::Vertex*>& list, const VolumeMesh::Vertex* vertex)
{
    for (const VolumeMesh::Vertex* entry : list)
        if (entry == vertex || (entry && vertex && entry->id == vertex->id))
            return true;
    return false;
}

// Inline: the front's parts make one for each face of every query, and a
// call returning the triangle through memory cost an eighth of the making.
[[gnu::always_inline]] inline VolumeMesh::Triangle TriangleOfPoints(const Trivex& a, const Trivex& b, const Trivex& c)
{
    VolumeMesh::Triangle triangle;
    triangle.corners[0] = a;
    triangle.corners[1] = b;
    triangle.corners[2] = c;
    triangle.normal = (b - a).Cross(c - a).Normalized();
    return triangle;
}

double FrontTriangleArea(const VolumeMesh::Triangle& triangle)
{
    return 0.5 * (triangle.corners[1] - triangle.corners[0]).Cross(triangle.corners[2] - triangle.corners[0]).Length();
}

// Whether the segment p0 + s(p1 - p0), 0 < s < limit, meets the triangle.
bool SegmentMeetsTriangle(const Trivex& p0, const Trivex& p1, const VolumeMesh::Triangle& triangle, double limit)
{
    const Trivex span = p1 - p0;
    const double t = triangle.normal.Dot(span);
    if (std::abs(t) <= 1e-12 * span.Length())
        return false;
    const double s = -triangle.normal.Dot(p0 - triangle.corners[0]) / t;
    return s > 0.0 && s < limit && VolumeMesh::InsideTriangle(triangle, p0 + s * span);
}

// The distance from p to the segment a b.
double DistanceToSegment(const Trivex& p, const Trivex& a, const Trivex& b)
{
    const Trivex d = b - a;
    const double length = d.LengthSquared();
    const double s = length > 0.0 ? std::clamp((p - a).Dot(d) / length, 0.0, 1.0) : 0.0;
    return p.Distance(a + s * d);
}

// The distance from p to the triangle a b c: to its plane when p lies over
// the triangle, else to the nearest side.
double DistanceToTriangle(const Trivex& p, const Trivex& a, const Trivex& b, const Trivex& c)
{
    const VolumeMesh::Triangle triangle = TriangleOfPoints(a, b, c);
    const double height = triangle.normal.Dot(p - a);
    if (VolumeMesh::InsideTriangle(triangle, p - height * triangle.normal))
        return std::abs(height);
    return ZTools::MinOf(DistanceToSegment(p, a, b), ZTools::MinOf(DistanceToSegment(p, b, c), DistanceToSegment(p, c, a)));
}

// Whether a triangle of the face (a quadrilateral has two) comes nearer the
// point than the distance.
bool FaceComesWithin(const VolumeMesh::Face& face, const Trivex& point, double distance)
{
    const int count = face.CornerCount();
    for (int part = 0; part + 2 < count + (count == 4 ? 1 : 0); part += 2) {
        const Trivex& a = face.vertices[part]->position;
        const Trivex& b = face.vertices[part + 1]->position;
        const Trivex& c = face.vertices[(part + 2) % count]->position;
        if (DistanceToTriangle(point, a, b, c) < distance)
            return true;
    }
    return false;
}

// The pseudo-angle of a direction in the frame of e1 about the normal n.
double PseudoAngleAbout(const Trivex& e1, const Trivex& n, const Trivex& w)
{
    const Trivex e2 = n.Cross(e1).Normalized();
    return VolumeMesh::PseudoAngle(Trivex(1.0, 0.0, 0.0), Trivex(w.Dot(e1), w.Dot(e2), 0.0).Normalized());
}

// Class of each corner of a triangle that shares no corner with the other
// against the plane (point, normal) of the other: by distance.
// Inline: most calls end the test at once, so a call would cost much of it.
[[gnu::always_inline]] inline void ClassifyCorners(const VolumeMesh::Triangle& own, const Trivex& planePoint,
                                                   const Trivex& planeNormal, double epsilon, int classes[3])
{
    for (int a = 0; a < 3; ++a) {
        const double distance = planeNormal.Dot(own.corners[a] - planePoint);
        classes[a] = distance > 5.0 * epsilon ? 1 : (distance < -5.0 * epsilon ? -1 : 0);
    }
}

// A cosine offset·n / |offset| (unit n) is compared with a limit by squares,
// without the square root and the division: the two ways round differently
// by some 1e-15, so the squares decide only outside this relative room about
// the limit, and only for lengths whose squares neither overflow nor underflow.
constexpr double kSquareRoom = 1e-9;
constexpr double kLowestSquare = 1e-150;
constexpr double kHighestSquare = 1e150;

// Whether the squares tell |cosine| > limit for certain.
bool SquaresAbove(double dotSquared, double lengthSquared, double limitSquared)
{
    return lengthSquared > kLowestSquare && lengthSquared < kHighestSquare
        && dotSquared > limitSquared * lengthSquared * (1.0 + kSquareRoom);
}

// Whether the squares tell |cosine| < limit for certain.
bool SquaresBelow(double dotSquared, double lengthSquared, double limitSquared)
{
    return lengthSquared > kLowestSquare && lengthSquared < kHighestSquare
        && dotSquared < limitSquared * lengthSquared * (1.0 - kSquareRoom);
}

// The corner after each corner of a triangle, and the one after that.
constexpr int kNextCorner[3] = {1, 2, 0};
constexpr int kLastCorner[3] = {2, 0, 1};

// The class of corner a of a triangle whose only shared corner is `corner`, by its side from it.
[[gnu::always_inline]] inline void ClassifySide(const VolumeMesh::Triangle& own, int corner, int a,
                                                const Trivex& planeNormal, int classes[3], MeasuredSides& sides)
{
    constexpr double kPlaneSineSquared = kPlaneSine * kPlaneSine;
    const Trivex offset = own.corners[a] - own.corners[corner];
    const double dot = offset.Dot(planeNormal);
    const double lengthSquared = offset.LengthSquared();
    const double dotSquared = dot * dot;
    sides.offset[a][0] = offset.x;
    sides.offset[a][1] = offset.y;
    sides.offset[a][2] = offset.z;
    sides.lengthSquared[a] = lengthSquared;
    sides.dotSquared[a] = dotSquared;
    if (SquaresAbove(dotSquared, lengthSquared, kPlaneSineSquared)) {
        classes[a] = dot > 0.0 ? 1 : -1;
        return;
    }
    if (SquaresBelow(dotSquared, lengthSquared, kPlaneSineSquared)) {
        classes[a] = 0;
        return;
    }
    const double length = std::sqrt(lengthSquared);
    const double f = length > 0.0 ? dot / length : 0.0;
    classes[a] = f > kPlaneSine ? 1 : (f < -kPlaneSine ? -1 : 0);
}

// The classes of a triangle whose only shared corner is `corner`: the other
// two by their sides from it, the shared one 0. Inline, as ClassifyCorners.
[[gnu::always_inline]] inline void ClassifyAroundCorner(const VolumeMesh::Triangle& own, int corner,
                                                        const Trivex& planeNormal, int classes[3],
                                                        MeasuredSides& sides)
{
    classes[corner] = 0;
    ClassifySide(own, corner, kNextCorner[corner], planeNormal, classes, sides);
    ClassifySide(own, corner, kLastCorner[corner], planeNormal, classes, sides);
}

bool AllOnOneSide(const int classes[3])
{
    return (classes[0] == 1 && classes[1] == 1 && classes[2] == 1)
        || (classes[0] == -1 && classes[1] == -1 && classes[2] == -1);
}

constexpr double kFlatSideCosineSquared = kFlatSideCosine * kFlatSideCosine;

// Whether the squares tell that a side is off the other's plane by more than the flat-side limit.
[[gnu::always_inline]] inline bool SteepSide(const MeasuredSides& sides, int corner)
{
    return SquaresAbove(sides.dotSquared[corner], sides.lengthSquared[corner], kFlatSideCosineSquared);
}

// Whether SharedCornerSides says "none" without an angle test: the two
// corners on one side, and (in normal mode) neither side near the flat limit.
// Inline, as the classing before it.
[[gnu::always_inline]] inline bool ClearOfSharedCorner(int ownCorner, const int classes[3], const MeasuredSides& sides,
                                                       bool normalMode)
{
    const int first = kNextCorner[ownCorner];
    const int second = kLastCorner[ownCorner];
    return classes[first] * classes[second] > 0
        && (!normalMode || (SteepSide(sides, first) && SteepSide(sides, second)));
}

// One shared corner: the other two corners of `own` (at `ownCorner`, sides as
// classing measured them) against the plane of `other`, whose angle at the
// shared corner `otherAngle(x)` tests: 1 intersection, 0 none, -1 undecided.
template <class Angle>
int SharedCornerSides(const VolumeMesh::Triangle& own, int ownCorner, const int classes[3],
                      const MeasuredSides& sides, const VolumeMesh::Triangle& other, Angle& otherAngle,
                      bool normalMode)
{
    const int first = kNextCorner[ownCorner];
    const int second = kLastCorner[ownCorner];
    if (classes[first] * classes[second] > 0) {
        if (!normalMode)
            return 0;
        for (int corner : {first, second}) {
            // Only near the flat limit is the unit side needed to tell.
            if (SteepSide(sides, corner))
                continue;
            const double* offset = sides.offset[corner];
            const double length = std::sqrt(sides.lengthSquared[corner]);
            const Trivex side =
                length == 0.0 ? Trivex() : Trivex(offset[0] / length, offset[1] / length, offset[2] / length);
            if (std::abs(side.Dot(other.normal)) < kFlatSideCosine && otherAngle(own.corners[corner]))
                return 1;
        }
        return 0;
    }
    for (int corner : {first, second})
        if (classes[corner] == 0 && otherAngle(own.corners[corner]))
            return 1;
    return -1;
}

// One shared corner: whether the line of `own`'s side opposite the shared
// corner meets the plane of `other` inside other's angle at its shared corner.
template <class Angle>
bool OppositeSideMeets(const VolumeMesh::Triangle& own, int ownCorner, const VolumeMesh::Triangle& other,
                       Angle& otherAngle)
{
    const Trivex& from = own.corners[kNextCorner[ownCorner]];
    const Trivex direction = own.corners[kLastCorner[ownCorner]] - from;
    const double t = other.normal.Dot(direction);
    if (std::abs(t) <= 1e-12 * direction.Length())
        return false;
    const double s = -other.normal.Dot(from - other.corners[0]) / t;
    return otherAngle(from + s * direction);
}

// Bit a set where the part's corner a carries one of the three ids. Most parts
// share no corner with the triangle tested: one comparison of all four slots
// (the fourth masked off) says so without a branch per corner.
[[gnu::always_inline]] inline unsigned CornersWithIds(const int cornerIds[4], const int ids[3])
{
#if defined(__SSE2__)
    const __m128i corners = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cornerIds));
    const __m128i same = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi32(corners, _mm_set1_epi32(ids[0])),
                                                   _mm_cmpeq_epi32(corners, _mm_set1_epi32(ids[1]))),
                                      _mm_cmpeq_epi32(corners, _mm_set1_epi32(ids[2])));
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(same))) & 7u;
#else
    unsigned found = 0;
    for (int a = 0; a < 3; ++a) {
        const int id = cornerIds[a];
        found |= static_cast<unsigned>((id == ids[0]) | (id == ids[1]) | (id == ids[2])) << a;
    }
    return found;
#endif
}

} // namespace

// Inline in AddFrontParts, its one caller.
[[gnu::always_inline]] inline VolumeMesh::FrontPart::FrontPart(const Face& of, const Vertex* a, const Vertex* b,
                                                               const Vertex* c)
    : face(&of), corners{a, b, c}, faceId(of.id), cornerIds{a->id, b->id, c->id, 0},
      partnered(a->hasPartners || b->hasPartners || c->hasPartners), rootArea(std::sqrt(of.area)),
      triangle(TriangleOfPoints(a->position, b->position, c->position))
{
}

namespace {

// Whether b is among the partners (null: none).
bool PartnersHold(const List<VolumeMesh::Vertex*>* partners, const VolumeMesh::Vertex* b)
{
    if (partners)
        for (const VolumeMesh::Vertex* partner : *partners)
            if (partner->id == b->id)
                return true;
    return false;
}

// The triangles of one open face (a quadrilateral has two) for the intersection tests.
void AddFrontParts(const VolumeMesh::Face& face, std::vector<VolumeMesh::FrontPart>& parts)
{
    static constexpr int kParts[2][3] = {{0, 1, 2}, {2, 3, 0}};
    const int count = face.CornerCount() == 4 ? 2 : 1;
    for (int part = 0; part < count; ++part) {
        const int* corners = kParts[part];
        parts.emplace_back(face, face.vertices[corners[0]], face.vertices[corners[1]], face.vertices[corners[2]]);
    }
}

} // namespace

const List<VolumeMesh::Vertex*>* VolumeMesh::PartnersOf(const Vertex* a) const
{
    return coincidentVertices.Count() == 0 ? nullptr : coincidentVertices.Find(a->id);
}

bool VolumeMesh::IsPartner(const Vertex* a, const Vertex* b) const
{
    return PartnersHold(PartnersOf(a), b);
}

List<const VolumeMesh::Face*> VolumeMesh::FacesMeetingBox(const Trivex& low, const Trivex& high) const
{
    ZTools::RangeSearchTree::AABB box;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = low[axis];
        box.max[axis] = high[axis];
    }
    box.id = 0;
    // Each box keeps its face: the faces come without a look-up of their ids.
    List<const Face*> found = faceBoxes.PayloadsMeetingBox(box);
    for ([[maybe_unused]] const Face* face : found)
        ZASSERT(faces.Find(face->id) == face);
    return found;
}

VolumeMesh::Vertex* VolumeMesh::FindExistingVertex(const Face& face, const Trivex& idealPoint)
{
    const Trivex& c = face.centroid;
    const double scale = std::sqrt(face.area);
    const double e = (idealPoint - c).Length();
    List<int> candidates;
    if (vertexTree)
        candidates = vertexTree->FindNear(idealPoint - Trivex(1.5 * e, 1.5 * e, 1.5 * e),
                                          idealPoint + Trivex(1.5 * e, 1.5 * e, 1.5 * e));
    List<const Vertex*> neighbourVertices;
    List<const Vertex*> excluded;
    for (int i = 0; i < 3; ++i) {
        const Vertex* across = VertexAcross(face, i);
        if (!across)
            continue;
        if (face.edgeAngles[i] < 2.1) {
            candidates.Append(across->id);
            if ((c - across->position).Length() / e < 3.0)
                neighbourVertices.Append(across);
        } else if (face.edgeAngles[i] < 3.0) {
            excluded.Append(across);
        }
    }
    if (candidates.Count() == 0)
        return nullptr;

    // Room for every candidate from the start, so that the heap never grows;
    // where its entries stand does not depend on the room it has.
    VertexPriorityQueue queue(face, vertices, candidates.Count() + 1);
    // The candidates lie scattered in the vertex table: their slots are asked
    // for at once, so that the look-ups below do not wait for each in turn.
    for (int id : candidates)
        vertices.Prefetch(id);
    for (int id : candidates) {
        if (id == face.vertices[0]->id || id == face.vertices[1]->id || id == face.vertices[2]->id)
            continue;
        Vertex* vertex = vertices.Find(id);
        if (!vertex)
            continue;
        const Trivex& p = vertex->position;
        if (face.normal.Dot(p) + face.planeOffset <= 0.01 * scale) {
            excluded.Append(vertex);
            continue;
        }
        if (mode == 1 && !ListHolds(neighbourVertices, vertex)) {
            if ((p - c).Length() > 1.25 * e)
                continue;
            bool outside = false;
            for (int i = 0; i < 3; ++i)
                outside = outside || face.sidePlaneNormals[i].Dot(p) + face.sidePlaneOffsets[i] > 0.0;
            if (outside)
                continue;
        }
        const List<Vertex*>* twins = coincidentVertices.Find(id);
        const bool single = !twins || twins->Count() == 0;
        if (single && (p - idealPoint).Length() < 1e-12 * scale)
            return vertex;
        if (single || TwinVisible(face, *vertex, *twins, neighbourVertices))
            queue.Push(id);
    }
    const int corners[3] = {face.vertices[0]->id, face.vertices[1]->id, face.vertices[2]->id};
    // The box of a candidate tried after another mostly lies inside the one
    // before: their tests share one query while the front stands still.
    struct Unshare {
        SharedParts& shared;
        ~Unshare() { shared.active = shared.keepQueries = false; }
    } unshare{sharedParts};
    sharedParts.keepQueries = true;
    // A vertex found nearby and again across an edge is queued twice. Its
    // second test would fail as the first did: the front stands still, and
    // the vertices excluded since then only add ways to fail.
    List<const Vertex*> rejected;
    while (queue.Count() > 0) {
        const int id = *queue.Pop();
        Vertex& vertex = vertices.Get(id);
        if (!ListHolds(rejected, &vertex)) {
            int sideFaces[3];
            SideFaceIds(corners, id, sideFaces);
            const bool sideFaceExists[3] = {sideFaces[0] != 0, sideFaces[1] != 0, sideFaces[2] != 0};
            if (AcceptVertex(face, sideFaceExists, vertex, excluded))
                return &vertex;
            rejected.Append(&vertex);
        }
        excluded.Append(&vertex);
    }
    return nullptr;
}

bool VolumeMesh::TwinVisible(const Face& face, const Vertex& vertex, const List<Vertex*>& twins,
                             const List<const Vertex*>& neighbourVertices) const
{
    if (ListHolds(neighbourVertices, &vertex))
        return true;
    for (const Vertex* twin : twins)
        if (ListHolds(neighbourVertices, twin))
            return false;
    const Trivex offset = vertex.position - face.centroid;
    for (const Vertex* twin : twins)
        if (offset.Dot(vertex.direction) > offset.Dot(twin->direction))
            return false;
    return true;
}

bool VolumeMesh::VertexInsideTetra(const Face& face, const Trivex& point, const List<const Vertex*>& candidates) const
{
    Trivex normals[4] = {face.normal};
    double offsets[4] = {face.planeOffset};
    for (int i = 0; i < 3; ++i) {
        const Trivex& from = face.vertices[i]->position;
        const Trivex& to = face.vertices[(i + 1) % 3]->position;
        normals[i + 1] = (to - point).Cross(from - point).Normalized();
        offsets[i + 1] = -normals[i + 1].Dot(point);
    }
    const double tolerance = -std::sqrt(face.area) / 200.0;
    for (const Vertex* vertex : candidates) {
        if (!vertex)
            continue;
        bool onFace = false;
        for (int i = 0; i < 3 && !onFace; ++i)
            onFace = SameOrCoincident(face.vertices[i], vertex);
        // A vertex at the apex (the candidate itself or its crack twin) is a
        // corner of the tetrahedron, not inside it.
        if (onFace || vertex->position == point)
            continue;
        bool inside = true;
        for (int k = 0; k < 4 && inside; ++k)
            inside = normals[k].Dot(vertex->position) + offsets[k] >= tolerance;
        if (inside)
            return true;
    }
    return false;
}

bool VolumeMesh::AcceptVertex(const Face& face, const bool sideFaceExists[3], const Vertex& vertex,
                              const List<const Vertex*>& excluded)
{
    const Trivex& p = vertex.position;
    if ((p - face.centroid).Dot(face.normal) < 0.0)
        return false;
    if (VertexInsideTetra(face, p, excluded))
        return false;
    Trivex low = p;
    Trivex high = p;
    for (int i = 0; i < 3; ++i) {
        const Trivex& corner = face.vertices[i]->position;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = ZTools::MinOf(low[axis], corner[axis]);
            high[axis] = ZTools::MaxOf(high[axis], corner[axis]);
        }
    }
    // The nearby faces' triangles serve all three sides.
    const std::vector<const FrontPart*>& parts = PartsMeetingBox(low, high);
    for (int i = 0; i < 3; ++i) {
        if (sideFaceExists[i])
            continue;
        const Vertex* triangle[3] = {face.vertices[(i + 1) % 3], face.vertices[i], &vertex};
        if (TriangleHitsPicked(face.id, triangle, parts))
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        const Trivex& from = face.vertices[i]->position;
        const Trivex& to = face.vertices[(i + 1) % 3]->position;
        if ((to - p).Cross(from - p).Length() < 1e-9 * (from - to).Length())
            return false;
    }
    return true;
}

bool VolumeMesh::CheckCandidate(int faceId, const Vertex& vertex, const Vertex* excluded)
{
    const Face* face = faces.Find(faceId);
    if (!face)
        return false;
    const bool none[3] = {false, false, false};
    List<const Vertex*> excludedList;
    if (excluded)
        excludedList.Append(excluded);
    return AcceptVertex(*face, none, vertex, excludedList);
}

bool VolumeMesh::AcceptPoint(const Face& face, const Trivex& point)
{
    return CheckNewVertex(face, point, List<const Vertex*>());
}

bool VolumeMesh::CheckNewVertex(const Face& face, const Trivex& point, const List<const Vertex*>& excluded)
{
    Vertex probe;
    probe.id = nextVertexId;
    probe.position = point;
    const bool none[3] = {false, false, false};
    return AcceptVertex(face, none, probe, excluded);
}

VolumeMesh::NewVertexPlacement VolumeMesh::PlaceNewVertex(const Face& face, const Trivex& idealPoint)
{
    List<const Vertex*> across;
    for (int i = 0; i < 3; ++i)
        if (const Vertex* vertex = VertexAcross(face, i))
            across.Append(vertex);
    if (VertexInsideTetra(face, idealPoint, across))
        return NewVertexPlacement();

    const double reach = 1.1 * (idealPoint - face.centroid).Length();
    const List<const Face*> nearby =
        FacesMeetingBox(idealPoint - Trivex(reach, reach, reach), idealPoint + Trivex(reach, reach, reach));
    List<const Face*> candidates;
    for (const Face* other : nearby) {
        if (other->id == face.id)
            continue;
        // Quadrilaterals are closed by pyramids, never by a shared vertex.
        if (other->CornerCount() != 3)
            continue;
        if ((other->centroid - idealPoint).Length() > 1.25 * other->targetSize)
            continue;
        const double sharpest = other->sharpestEdge < 4 ? other->edgeAngles[other->sharpestEdge] : 1000.0;
        if (sharpest < 0.1)
            continue;
        if (other->normal.Dot(idealPoint) + other->planeOffset <= 0.0)
            continue;
        bool outside = false;
        for (int i = 0; i < 3; ++i)
            outside = outside || other->sidePlaneNormals[i].Dot(idealPoint) + other->sidePlaneOffsets[i] > 0.0;
        if (!outside)
            candidates.Append(other);
    }
    // The vertex tests below are over boxes of the ideal point and the corners
    // of these faces: one query serves them all.
    struct Unshare {
        SharedParts& shared;
        ~Unshare() { shared.active = false; }
    } unshare{sharedParts};
    if (candidates.Count() > 0) {
        Trivex low = idealPoint;
        Trivex high = idealPoint;
        auto widen = [&low, &high](const Face& member) {
            for (int i = 0; i < 3; ++i)
                for (int axis = 0; axis < 3; ++axis) {
                    low[axis] = ZTools::MinOf(low[axis], member.vertices[i]->position[axis]);
                    high[axis] = ZTools::MaxOf(high[axis], member.vertices[i]->position[axis]);
                }
        };
        widen(face);
        for (const Face* other : candidates)
            widen(*other);
        ShareParts(low, high);
    }

    List<int> group;
    group.Append(face.id);
    for (const Face* other : candidates)
        if (CheckNewVertex(*other, idealPoint, across))
            group.Append(other->id);

    // Every round drops at least one face or ends, so the group count bounds it.
    for (int round = 0; round <= group.Count() + 1; ++round) {
        const Trivex common = ClusterPoint(group);
        List<int> kept;
        for (int id : group) {
            if (AcceptPoint(faces.Get(id), common)) {
                kept.Append(id);
                continue;
            }
            if (id == face.id) {
                NewVertexPlacement single;
                single.point = idealPoint;
                single.faces.Append(face.id);
                return single;
            }
        }
        if (kept.Count() == group.Count()) {
            NewVertexPlacement placement;
            placement.point = common;
            placement.faces = kept;
            return placement;
        }
        group = kept;
    }
    NewVertexPlacement single;
    single.point = idealPoint;
    single.faces.Append(face.id);
    return single;
}

bool VolumeMesh::CheckElement(const Face& face, const int corners[5], bool checkFacing, bool skipOwnFace)
{
    const Vertex* cornerVertices[5];
    for (int i = 0; i < 5; ++i) {
        cornerVertices[i] = vertices.Find(corners[i]);
        if (!cornerVertices[i])
            return false;
    }
    Trivex low = cornerVertices[0]->position;
    Trivex high = low;
    for (const Vertex* vertex : cornerVertices)
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = ZTools::MinOf(low[axis], vertex->position[axis]);
            high[axis] = ZTools::MaxOf(high[axis], vertex->position[axis]);
        }
    const List<const Face*> nearby = FacesMeetingBox(low, high);
    if (!PyramidClearOfFront(face, cornerVertices, nearby, checkFacing))
        return false;
    FrontParts(nearby, partScratch);

    static constexpr int kSides[4][3] = {{1, 0, 4}, {2, 1, 4}, {3, 2, 4}, {0, 3, 4}};
    for (const auto& side : kSides) {
        const int ids[3] = {corners[side[0]], corners[side[1]], corners[side[2]]};
        const int* stored = faceIdByKey.Find(KeyOf(3, ids));
        if (stored && *stored > 0)
            continue;
        const Vertex* triangle[3] = {cornerVertices[side[0]], cornerVertices[side[1]], cornerVertices[side[2]]};
        if (TriangleHitsParts(skipOwnFace ? face.id : 0, triangle, partScratch))
            return false;
    }
    if (!checkFacing || skipOwnFace)
        return true;
    const Trivex& apex = cornerVertices[4]->position;
    for (const Face* other : nearby) {
        if (other->normal.Dot(face.normal) >= -0.7071)
            continue;
        const Face& g = *other;
        const Trivex& g0 = g.vertices[0]->position;
        const Trivex& g1 = g.vertices[1]->position;
        const Trivex& g2 = g.vertices[2]->position;
        Triangle first = TriangleOfPoints(g0, g1, g2);
        first.normal = g.normal;
        if (SegmentMeetsTriangle(face.centroid, apex, first, 2.0))
            return false;
        if (g.CornerCount() == 4) {
            Triangle second = TriangleOfPoints(g2, g.vertices[3]->position, g0);
            second.normal = g.normal;
            if (SegmentMeetsTriangle(face.centroid, apex, second, 2.0))
                return false;
        }
    }
    return true;
}

bool VolumeMesh::PyramidClearOfFront(const Face& quad, const Vertex* const corners[5], const List<const Face*>& nearby,
                                     bool newApex) const
{
    // Lengths are measured against the quadrilateral's mean half side.
    double perimeter = 0.0;
    for (int i = 0; i < 4; ++i)
        perimeter += (corners[(i + 1) % 4]->position - corners[i]->position).Length();
    const double tolerance = 1e-3 * perimeter / 8.0;
    const Trivex& apex = corners[4]->position;
    // The pyramid's planes, each turned so that the quadrilateral's far
    // corners (or, for the base, the apex) lie on its inner side.
    Trivex normals[5];
    double offsets[5];
    const Trivex& base = corners[0]->position;
    normals[0] = quad.normal;
    if (normals[0].Dot(apex - base) < 0.0)
        normals[0] = Trivex() - normals[0];
    offsets[0] = -normals[0].Dot(base);
    for (int i = 0; i < 4; ++i) {
        const Trivex& from = corners[i]->position;
        const Trivex& to = corners[(i + 1) % 4]->position;
        Trivex n = (to - apex).Cross(from - apex).Normalized();
        if (n.Dot(corners[(i + 2) % 4]->position - apex) < 0.0)
            n = Trivex() - n;
        normals[i + 1] = n;
        offsets[i + 1] = -n.Dot(apex);
    }
    // A new apex keeps a quarter of its height clear of the rest of the
    // front: nearer, the tetrahedra between them would be slivers, and on
    // the front (a crack face through the point where the apex would go) the
    // apex would leave no room at all.
    const double clearance = 0.25 * (normals[0].Dot(apex) + offsets[0]);
    const auto isCorner = [corners](const Vertex* vertex, int count) {
        for (int i = 0; i < count; ++i)
            if (vertex == corners[i] || vertex->id == corners[i]->id)
                return true;
        return false;
    };
    for (const Face* other : nearby) {
        if (other->id == quad.id)
            continue;
        const int count = other->CornerCount();
        bool touchesBase = false;
        for (int k = 0; k < count; ++k) {
            const Vertex* vertex = other->vertices[k];
            touchesBase = touchesBase || isCorner(vertex, 4);
            if (isCorner(vertex, 5))
                continue;
            const Trivex& p = vertex->position;
            if (newApex && p.Distance(apex) < clearance)
                return false;
            // A front vertex inside the pyramid would be cut off from the front.
            bool inside = true;
            for (int plane = 0; plane < 5 && inside; ++plane)
                inside = normals[plane].Dot(p) + offsets[plane] > tolerance;
            if (inside)
                return false;
        }
        // Faces at the base's corners are the side tests' to judge.
        if (newApex && !touchesBase && FaceComesWithin(*other, apex, clearance))
            return false;
    }
    return true;
}

bool VolumeMesh::FrameApexClearOfFront(const HexFrame& frame, const Trivex& apex) const
{
    double height = -1.0;
    for (int slot : frame.faces) {
        const Face* face = slot >= 0 ? faces.Find(slot) : nullptr;
        if (!face)
            continue;
        const double above = std::abs(face->normal.Dot(apex - face->centroid));
        height = height < 0.0 ? above : ZTools::MinOf(height, above);
    }
    if (height < 0.0)
        return true;
    const double clearance = 0.25 * height;
    const auto isCorner = [&frame](const Vertex* vertex) {
        for (const Vertex* corner : frame.corners)
            if (corner && (vertex == corner || vertex->id == corner->id))
                return true;
        return false;
    };
    const Trivex reach(clearance, clearance, clearance);
    for (const Face* other : FacesMeetingBox(apex - reach, apex + reach)) {
        const int count = other->CornerCount();
        bool touchesFrame = false;
        for (int k = 0; k < count; ++k) {
            const Vertex* vertex = other->vertices[k];
            if (isCorner(vertex)) {
                touchesFrame = true;
                continue;
            }
            if (vertex->position.Distance(apex) < clearance)
                return false;
        }
        if (!touchesFrame && FaceComesWithin(*other, apex, clearance))
            return false;
    }
    return true;
}

void VolumeMesh::FrontParts(const List<const Face*>& listed, std::vector<FrontPart>& parts) const
{
    parts.clear();
    // In a large front every face record and corner is a cache miss: the
    // records of a batch of faces (every line a part reads: the id and area,
    // the corners) are asked for first, so that the misses overlap, then
    // their corners (position, id and partner flag), then the parts are made
    // in list order. Records lie anywhere within a line, so both ends of each
    // run read are asked for.
    constexpr int kBatch = 16;
    const int count = listed.Count();
    for (int begin = 0; begin < count; begin += kBatch) {
        const int end = begin + kBatch < count ? begin + kBatch : count;
        for (int i = begin; i < end; ++i) {
            const Face* face = listed[i];
            ZTools::PrefetchLine(face);
            ZTools::PrefetchLine(&face->area);
            ZTools::PrefetchLine(&face->vertices[0]);
            ZTools::PrefetchLine(&face->vertices[3]);
        }
        for (int i = begin; i < end; ++i)
            for (const Vertex* corner : listed[i]->vertices)
                if (corner) {
                    ZTools::PrefetchLine(corner);
                    ZTools::PrefetchLine(&corner->hasPartners);
                }
        for (int i = begin; i < end; ++i)
            AddFrontParts(*listed[i], parts);
    }
}

void VolumeMesh::ShareParts(const Trivex& low, const Trivex& high)
{
    sharedParts.low = low;
    sharedParts.high = high;
    FrontParts(FacesMeetingBox(low, high), sharedParts.parts);
    sharedParts.boxes.clear();
    sharedParts.active = true;
}

const std::vector<const VolumeMesh::FrontPart*>& VolumeMesh::PartsMeetingBox(const Trivex& low, const Trivex& high)
{
    partPicks.clear();
    bool inside = sharedParts.active;
    for (int axis = 0; axis < 3 && inside; ++axis)
        inside = low[axis] >= sharedParts.low[axis] && high[axis] <= sharedParts.high[axis];
    if (!inside) {
        std::vector<FrontPart>& parts = sharedParts.keepQueries ? sharedParts.parts : partScratch;
        if (sharedParts.keepQueries)
            ShareParts(low, high);
        else
            FrontParts(FacesMeetingBox(low, high), partScratch);
        for (const FrontPart& part : parts)
            partPicks.push_back(&part);
        return partPicks;
    }
    if (sharedParts.boxes.size() != sharedParts.parts.size())
        for (const FrontPart& part : sharedParts.parts)
            sharedParts.boxes.push_back(FaceBox(*part.face));
    // The box tree's own overlap test (closed boxes), so the same faces as its query.
    const double lowCorner[3] = {low.x, low.y, low.z};
    const double highCorner[3] = {high.x, high.y, high.z};
    const ZTools::RangeSearchTree::BoxTest test(lowCorner, highCorner);
    const std::size_t count = sharedParts.parts.size();
    const ZTools::RangeSearchTree::AABB* const boxes = sharedParts.boxes.data();
    for (std::size_t k = 0; k < count; ++k) {
        const ZTools::RangeSearchTree::AABB& box = boxes[k];
        if (test.Meets(box.min, box.max))
            partPicks.push_back(&sharedParts.parts[k]);
    }
    return partPicks;
}

bool VolumeMesh::TriangleHitsFaces(int skipFaceId, const Vertex* const triangle[3], const List<int>& faceIds) const
{
    List<const Face*> listed;
    for (int id : faceIds)
        if (const Face* face = faces.Find(id))
            listed.Append(face);
    std::vector<FrontPart> parts;
    FrontParts(listed, parts);
    return TriangleHitsParts(skipFaceId, triangle, parts);
}

VolumeMesh::HitTriangle::HitTriangle(const Vertex* const corners[3])
    : vertices(corners), ids{corners[0]->id, corners[1]->id, corners[2]->id},
      triangle(TriangleOfPoints(corners[0]->position, corners[1]->position, corners[2]->position))
{
    area = FrontTriangleArea(triangle);
    rootArea = std::sqrt(area);
    offset = -triangle.normal.Dot(triangle.corners[0]);
    coplanarReach = 0.15 * rootArea;
}

const VolumeMesh::CornerWedge& VolumeMesh::CornerWedges::At(const Triangle& triangle, int corner) const
{
    CornerWedge& wedge = slots[corner].wedge;
    if (!made[corner]) {
        new (&wedge) CornerWedge(triangle, corner);
        made[corner] = true;
    }
    return wedge;
}

// Inline in HitsPart, its one caller.
[[gnu::always_inline]] inline bool VolumeMesh::TrianglesIntersect(const FrontPart& part, const HitTriangle& target,
                                                                  const int sharedOfS[3], int sharedCount,
                                                                  int sharedCorner) const
{
    // Most pairs end at the first side test: it is made here, and the rest
    // of the test in a call of its own, so that these pairs need little more
    // than the test itself.
    const Triangle& s = part.triangle;
    const Triangle& t = target.triangle;
    if (sharedCount == 1) {
        const int b = sharedCorner;
        int classesS[3];
        MeasuredSides sidesS;
        ClassifyAroundCorner(s, b, t.normal, classesS, sidesS);
        if (ClearOfSharedCorner(b, classesS, sidesS, mode == 1))
            return false;
        return SharedCornerIntersect(part, target, b, sharedOfS[b], classesS, sidesS);
    }
    // Two triangles on the same three corners (two shared corners do not come
    // here) are the same triangle, which does not cut itself.
    if (sharedCount != 0)
        return false;
    const double epsilon = 0.0015 * ZTools::MinOf(part.rootArea, target.rootArea);
    // Most triangles near a new one lie wholly on one side of its plane: the
    // other triangle's classes are not needed then.
    int classesS[3];
    ClassifyCorners(s, t.corners[0], t.normal, epsilon, classesS);
    if (AllOnOneSide(classesS))
        return false;
    return CrossingIntersect(part, target, epsilon, classesS);
}

// Inline in the loops over the parts, where most calls end after a few tests.
[[gnu::always_inline]] inline bool VolumeMesh::HitsPart(const HitTriangle& target, const FrontPart& part) const
{
    const Triangle& t = target.triangle;
    const Vertex* const* triangle = target.vertices;
    const Vertex* const* corners = part.corners;
    const Triangle& s = part.triangle;
    int sharedOfS[3] = {-1, -1, -1};
    int sharedOfT[3] = {-1, -1, -1};
    int sharedCount = 0;
    int sharedCorner = -1;
    const auto share = [&](int a, int b) {
        sharedOfS[a] = b;
        sharedOfT[b] = a;
        ++sharedCount;
        sharedCorner = a;
    };
    if (!part.partnered) {
        // Without crack partners a corner is shared when its id is (one record
        // per id); the corners are taken in order, as the loop over all would.
        const int* ids = target.ids;
        for (unsigned found = CornersWithIds(part.cornerIds, ids); found != 0; found &= found - 1) {
            const int a = std::countr_zero(found);
            const int id = part.cornerIds[a];
            for (int b = 0; b < 3; ++b)
                if (sharedOfT[b] < 0 && id == ids[b]) {
                    share(a, b);
                    break;
                }
        }
    } else {
        // SameOrCoincident, with a corner's partners looked up once for the three it meets.
        for (int a = 0; a < 3; ++a) {
            const Vertex* corner = corners[a];
            const List<Vertex*>* partners = nullptr;
            bool looked = false;
            for (int b = 0; b < 3; ++b) {
                if (sharedOfS[a] >= 0 || sharedOfT[b] >= 0)
                    continue;
                const Vertex* other = triangle[b];
                bool same = corner == other || corner->id == other->id;
                if (!same && corner->hasPartners) {
                    if (!looked) {
                        partners = PartnersOf(corner);
                        looked = true;
                    }
                    same = PartnersHold(partners, other);
                }
                if (same)
                    share(a, b);
            }
        }
    }
    const bool coplanar = std::abs(t.normal.Dot(s.normal)) > 0.999
        && std::abs(t.normal.Dot(s.corners[0]) + target.offset) < target.coplanarReach;
    if (coplanar)
        return CoplanarOverlap(s, t, sharedOfS, sharedCount);
    return sharedCount != 2
        && TrianglesIntersect(part, target, sharedOfS, sharedCount, sharedCorner);
}

bool VolumeMesh::TriangleHitsParts(int skipFaceId, const Vertex* const triangle[3],
                                   const std::vector<FrontPart>& parts) const
{
    const HitTriangle target(triangle);
    for (const FrontPart& part : parts)
        if (part.faceId != skipFaceId && HitsPart(target, part))
            return true;
    return false;
}

bool VolumeMesh::TriangleHitsPicked(int skipFaceId, const Vertex* const triangle[3],
                                    const std::vector<const FrontPart*>& parts) const
{
    const HitTriangle target(triangle);
    for (const FrontPart* part : parts)
        if (part->faceId != skipFaceId && HitsPart(target, *part))
            return true;
    return false;
}

bool VolumeMesh::CoplanarOverlap(const Triangle& s, const Triangle& t, const int sharedOfS[3], int sharedCount) const
{
    const Trivex& n = t.normal;
    if (sharedCount >= 3)
        return false;
    if (sharedCount == 2) {
        int unsharedS = 0;
        while (sharedOfS[unsharedS] >= 0)
            ++unsharedS;
        // T's corners on the common side are the two that S's shared corners name.
        bool onSide[3] = {false, false, false};
        for (int a = 0; a < 3; ++a)
            if (sharedOfS[a] >= 0)
                onSide[sharedOfS[a]] = true;
        int unsharedT = 0;
        while (onSide[unsharedT])
            ++unsharedT;
        const Trivex& from = t.corners[(unsharedT + 1) % 3];
        const Trivex& to = t.corners[(unsharedT + 2) % 3];
        const double valueS = (s.corners[unsharedS] - from).Cross(to - from).Dot(n);
        const double valueT = (t.corners[unsharedT] - from).Cross(to - from).Dot(n);
        return valueS * valueT > 0.0;
    }
    if (sharedCount == 1) {
        int b = 0;
        while (sharedOfS[b] < 0)
            ++b;
        const int a = sharedOfS[b];
        const Trivex e1 = (t.corners[(a + 1) % 3] - t.corners[a]).Normalized();
        const Trivex e2 = (t.corners[(a + 2) % 3] - t.corners[a]).Normalized();
        const double u = PseudoAngleAbout(e1, n, e2);
        for (int k = 1; k <= 2; ++k) {
            const Trivex w = (s.corners[(b + k) % 3] - s.corners[b]).Normalized();
            const double p = PseudoAngleAbout(e1, n, w);
            if ((p > 0.0) == (u > 0.0) && p != 0.0 && std::abs(p) > std::abs(u))
                return true;
        }
        return false;
    }
    // No shared corner: project across the normal's largest component (ties to the later axis).
    int across = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (std::abs(n[axis]) >= std::abs(n[across]))
            across = axis;
    const int u = across == 0 ? 1 : 0;
    const int v = across == 2 ? 1 : 2;
    auto flat = [u, v](const Trivex& p) { return ZTools::Vec2D(p[u], p[v]); };
    for (int i = 0; i < 3; ++i) {
        const ZTools::Vec2D p1 = flat(s.corners[i]);
        const ZTools::Vec2D p2 = flat(s.corners[(i + 1) % 3]);
        for (int j = 0; j < 3; ++j) {
            const ZTools::Vec2D q1 = flat(t.corners[j]);
            const ZTools::Vec2D q2 = flat(t.corners[(j + 1) % 3]);
            if (Area2D(p1, p2, q1) * Area2D(p1, p2, q2) < 0.0 && Area2D(q1, q2, p1) * Area2D(q1, q2, p2) < 0.0)
                return true;
        }
    }
    return false;
}

bool VolumeMesh::SharedCornerIntersect(const FrontPart& part, const HitTriangle& target, int b, int a,
                                       const int classesS[3], const MeasuredSides& sidesS) const
{
    const Triangle& s = part.triangle;
    const Triangle& t = target.triangle;
    const bool normalMode = mode == 1;
    // The angles at the shared corner, made once for every test that meets them.
    auto angleT = [&target, &t, a](const Trivex& x) { return target.wedges.At(t, a).Holds(x); };
    auto angleS = [&part, &s, b](const Trivex& x) { return part.wedges.At(s, b).Holds(x); };
    const int fromS = SharedCornerSides(s, b, classesS, sidesS, t, angleT, normalMode);
    if (fromS >= 0)
        return fromS == 1;
    // T's classes only now: S's corners decide most pairs.
    int classesT[3];
    MeasuredSides sidesT;
    ClassifyAroundCorner(t, a, s.normal, classesT, sidesT);
    const int fromT = SharedCornerSides(t, a, classesT, sidesT, s, angleS, normalMode);
    if (fromT >= 0)
        return fromT == 1;
    return OppositeSideMeets(s, b, t, angleT) || OppositeSideMeets(t, a, s, angleS);
}

bool VolumeMesh::CrossingIntersect(const FrontPart& part, const HitTriangle& target, double epsilon,
                                   const int classesS[3]) const
{
    const Triangle& s = part.triangle;
    const Triangle& t = target.triangle;
    int classesT[3];
    ClassifyCorners(t, s.corners[0], s.normal, epsilon, classesT);
    if (AllOnOneSide(classesT))
        return false;

    // InsideTriangle with the angles each triangle keeps.
    auto inside = [](const CornerWedges& wedges, const Triangle& triangle, const Trivex& x) {
        return wedges.At(triangle, 0).Holds(x) && wedges.At(triangle, 1).Holds(x);
    };
    for (int i = 0; i < 3; ++i) {
        if (classesT[i] == 0 && inside(part.wedges, s, t.corners[i]))
            return true;
        if (classesS[i] == 0 && inside(target.wedges, t, s.corners[i]))
            return true;
    }
    for (int i = 0; i < 3; ++i) {
        if (classesS[i] == 0 && classesS[(i + 1) % 3] * classesS[(i + 2) % 3] >= 0)
            return false;
        if (classesT[i] == 0 && classesT[(i + 1) % 3] * classesT[(i + 2) % 3] >= 0)
            return false;
    }
    Trivex segmentS[2];
    Trivex segmentT[2];
    PlaneCutSegment(classesS, s.corners, s.normal, t.normal, t.corners[0], segmentS);
    PlaneCutSegment(classesT, t.corners, t.normal, s.normal, s.corners[0], segmentT);
    Trivex longest;
    for (const Trivex& p : segmentS)
        for (const Trivex& q : segmentT)
            if ((p - q).LengthSquared() > longest.LengthSquared())
                longest = p - q;
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (std::abs(longest[k]) > std::abs(longest[axis]))
            axis = k;
    const double s1 = ZTools::MinOf(segmentS[0][axis], segmentS[1][axis]);
    const double s2 = ZTools::MaxOf(segmentS[0][axis], segmentS[1][axis]);
    const double t1 = ZTools::MinOf(segmentT[0][axis], segmentT[1][axis]);
    const double t2 = ZTools::MaxOf(segmentT[0][axis], segmentT[1][axis]);
    const double slack = 1e-8 * ZTools::MaxOf(s2 - s1, t2 - t1);
    return t1 <= s2 - slack && t2 >= s1 + slack;
}

} // namespace Msh3D
