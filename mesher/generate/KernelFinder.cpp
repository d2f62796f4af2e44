/*
 * Computes the convex region that lies on the kept side of all cavity planes. FindKernel starts
 * from the bounding box of the cavity points and cuts it with one plane after another through
 * ClipPolyhedron. Each cut trims the faces with ClipFace and closes the opening with a cap ordered
 * by OrderCapFace. Faces are loops of vertex ids into a shared point table, so neighbouring faces
 * must use the same id for a common corner.
 */
#include "mesher/generate/KernelFinder.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace Msh3D {

using ZTools::List;
using ZTools::Trivex;

namespace {

// Sides of a vertex against a clipping plane.
constexpr int kRemovedSide = 0;
constexpr int kOnPlane = 1;
constexpr int kKeptSide = 2;

// Compares position by position, so both loops must already start at their smallest id.
bool SameKernelFace(const List<int>& a, const List<int>& b)
{
    if (a.Count() != b.Count())
        return false;
    for (int i = 0; i < a.Count(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

void WriteKernelPoint(std::ostream& out, const Trivex& p)
{
    out << p.x << ' ' << p.y << ' ' << p.z;
}

} // namespace

// Gives a loop a fixed starting point without changing its direction: 7, 3, 9 becomes 3, 9, 7. The
// same loop read backwards therefore stays different. A count of zero yields an empty list.
List<int> KernelFinder::RotateToSmallest(int count, const int* ids)
{
    int first = 0;
    for (int i = 1; i < count; ++i)
        if (ids[i] < ids[first])
            first = i;
    List<int> rotated(count);
    for (int i = 0; i < count; ++i)
        rotated.Append(ids[(first + i) % count]);
    return rotated;
}

// Ignores a face that is already present, whichever vertex its loop starts from.
void KernelFinder::Polyhedron::AddFace(const List<int>& ids)
{
    const List<int> face = RotateToSmallest(ids.Count(), ids.begin());
    for (const Face& present : faces)
        if (SameKernelFace(present, face))
            return;
    faces.Append(face);
}

// Orders by angle, then puts the point farther from the centre first. It never returns 0; two
// identical entries give -1 both ways round.
int KernelFinder::PlanePoint::Compare(const PlanePoint& a, const PlanePoint& b)
{
    if (a.angle > b.angle)
        return 1;
    if (b.angle > a.angle)
        return -1;
    return std::hypot(b.x, b.y) > std::hypot(a.x, a.y) ? 1 : -1;
}

// Expects a unit normal, for which the offset term equals the one in ClipPolyhedron's side test.
// The ends must lie on opposite sides, or the divisor can be zero. For normal (0,0,1), offset -1
// and z from 0 to 4, t = 1/4 and the cut is at z = 1.
Trivex KernelFinder::EdgePlaneIntersection(const Plane& plane, const Trivex& start, const Trivex& end)
{
    const Trivex& n = plane.normal;
    const Trivex span = end - start;
    const double t = -(n.Dot(start) + plane.offset * n.Dot(n)) / n.Dot(span);
    return start + t * span;
}

// Sorts the cap's vertices by angle around their average, in a plane basis whose first axis points
// to ids[0]. The result runs counterclockwise about plane.normal, which points into the kept
// solid, the same sense as the starting box's faces. ids must not be empty.
List<int> KernelFinder::OrderCapFace(const List<int>& ids, const Plane& plane, const Polyhedron& polyhedron) const
{
    Trivex centre;
    for (int id : ids)
        centre += polyhedron.points.Get(id);
    centre /= ids.Count();
    const Trivex u = (polyhedron.points.Get(ids[0]) - centre).Normalized();
    const Trivex w = plane.normal.Cross(u).Normalized();
    std::vector<PlanePoint> cap;
    for (int id : ids) {
        const Trivex offset = polyhedron.points.Get(id) - centre;
        PlanePoint point;
        point.id = id;
        point.x = u.Dot(offset);
        point.y = w.Dot(offset);
        point.angle = std::atan2(point.y, point.x);
        cap.push_back(point);
    }
    // Compare never calls two entries equal; the sort keeps equal ones in place.
    std::stable_sort(cap.begin(), cap.end(), [](const PlanePoint& a, const PlanePoint& b) {
        return a.angle < b.angle || (a.angle == b.angle && std::hypot(a.x, a.y) > std::hypot(b.x, b.y));
    });
    List<int> ordered(static_cast<int>(cap.size()));
    for (const PlanePoint& point : cap)
        ordered.Append(point.id);
    return ordered;
}

// Walks the sides of one face and emits the end of each side unless it was removed, plus a new
// vertex where a side passes through the plane. A square with sides kept, removed, removed, kept
// yields cut, cut, fourth corner, first corner.
List<int> KernelFinder::ClipFace(const Face& face, const Plane& plane, const ZTools::Dict<int, Trivex>& points,
                                 ZTools::Dict<int, int>& sides, ZTools::Dict<ZTools::UPair<int>, EdgeCut>& cuts,
                                 Polyhedron& result)
{
    List<int> clipped;
    const int count = face.Count();
    auto cutVertex = [&](int from, int to) {
        // The sorted pair makes both faces along an edge, which traverse it in opposite
        // directions, find the same cut. Without this the faces would no longer share vertices.
        const ZTools::UPair<int> key = ZTools::SortedPair(from, to);
        if (const EdgeCut* known = cuts.Find(key))
            return known->vertexId;
        const Trivex point = EdgePlaneIntersection(plane, points.Get(from), points.Get(to));
        const int id = nextVertexId++;
        result.points.Set(id, point);
        // Recording the new vertex as on the plane is what later brings it into the cap.
        sides.Set(id, kOnPlane);
        cuts.Set(key, EdgeCut{id, point});
        return id;
    };
    for (int i = 0; i < count; ++i) {
        const int id = face[i];
        const int next = face[(i + 1) % count];
        const int c = sides.Get(id);
        const int a = sides.Get(next);
        // Nothing to emit: if the start lies on the plane, the side leading up to it has already
        // added it.
        if (a == kRemovedSide && (c == kRemovedSide || c == kOnPlane))
            continue;
        if (c == kRemovedSide && a == kKeptSide) {
            clipped.Append(cutVertex(id, next));
            clipped.Append(next);
        } else if (c == kKeptSide && a == kRemovedSide) {
            clipped.Append(cutVertex(id, next));
        } else {
            clipped.Append(next);
        }
    }
    return clipped;
}

// Keeps the part where normal.p + offset is not negative. Vertices within tolerance count as on
// the plane and are never cut, which avoids sliver edges beside existing corners.
KernelFinder::Polyhedron KernelFinder::ClipPolyhedron(const Polyhedron& polyhedron, const Plane& plane,
                                                      double tolerance)
{
    Polyhedron result;
    ZTools::Dict<int, int> sides;
    for (const auto entry : polyhedron.points) {
        const double value = plane.normal.Dot(entry.value) + plane.offset;
        sides.Set(entry.key, value < -tolerance ? kRemovedSide : (value > tolerance ? kKeptSide : kOnPlane));
    }
    ZTools::Dict<ZTools::UPair<int>, EdgeCut> cuts;
    for (const Face& face : polyhedron.faces) {
        const int first = sides.Get(face[0]);
        bool anyRemoved = false;
        bool anyOther = false;
        for (int id : face) {
            anyRemoved = anyRemoved || sides.Get(id) == kRemovedSide;
            anyOther = anyOther || sides.Get(id) != kRemovedSide;
        }
        // True for a face with both removed and other vertices. A face with none removed is copied
        // unchanged below, and one with all removed is dropped.
        if ((anyRemoved && first != kRemovedSide) || (first == kRemovedSide && anyOther)) {
            const List<int> clipped = ClipFace(face, plane, polyhedron.points, sides, cuts, result);
            // A face that touches the plane only at a corner or along one side shrinks to one or
            // two vertices and encloses no area.
            if (clipped.Count() < 3)
                continue;
            for (int id : clipped)
                if (const Trivex* point = polyhedron.points.Find(id))
                    result.points.Set(id, *point);
            result.faces.Append(RotateToSmallest(clipped.Count(), clipped.begin()));
        } else if (first != kRemovedSide) {
            for (int id : face)
                result.points.Set(id, polyhedron.points.Get(id));
            result.faces.Append(face);
        }
    }
    // Gathers old vertices on the plane as well as new cuts, so this has to wait until all faces
    // are clipped.
    List<int> onPlane;
    for (const auto entry : sides)
        if (entry.value == kOnPlane)
            onPlane.Append(entry.key);
    if (onPlane.Count() >= 3) {
        // An on-plane vertex whose faces all vanished still bounds the cap.
        for (int id : onPlane)
            if (!result.points.Contains(id))
                result.points.Set(id, polyhedron.points.Get(id));
        // If the plane coincides with an existing face, that face was already copied, and AddFace
        // discards the identical cap.
        result.AddFace(OrderCapFace(onPlane, plane, result));
    }
    return result;
}

// Clears the previous result first, so an empty cavity leaves none behind.
bool KernelFinder::FindKernel()
{
    kernelPoints.Clear();
    kernelFaces.Clear();
    if (cavityPoints.Count() == 0)
        return false;
    Trivex low;
    Trivex high;
    bool first = true;
    for (const auto entry : cavityPoints) {
        if (first) {
            low = high = entry.value;
            first = false;
            continue;
        }
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::fmin(low[axis], entry.value[axis]);
            high[axis] = std::fmax(high[axis], entry.value[axis]);
        }
    }
    Polyhedron working;
    // The bits of k choose low or high for x, y and z: k = 5 is high x, low y, high z. These
    // corners own ids 0 to 7, so cut vertices must be numbered from 8 upwards.
    for (int k = 0; k < 8; ++k)
        working.points.Set(k, Trivex((k & 1) ? high.x : low.x, (k & 2) ? high.y : low.y, (k & 4) ? high.z : low.z));
    // Each loop runs counterclockwise as seen from inside the box, which matches the direction of
    // the caps.
    static constexpr int kBoxFaces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 2, 6, 4},
                                            {1, 5, 7, 3}, {0, 4, 5, 1}, {2, 3, 7, 6}};
    for (const auto& face : kBoxFaces)
        working.faces.Append(RotateToSmallest(4, face));
    // Scales with the box diagonal, so the on-plane test behaves alike for small and large
    // cavities: a diagonal of 100 gives 0.001.
    const double tolerance = 1e-5 * (high - low).Length();
    for (const auto entry : cavityPlanes) {
        working = ClipPolyhedron(working, entry.value, tolerance);
        if (working.faces.Count() == 0)
            break;
    }
    kernelPoints = working.points;
    kernelFaces = working.faces;
    // A closed solid needs at least four faces, so a flat remnant lying in a clipping plane is not
    // reported as a kernel. The points and faces are stored even then.
    return kernelFaces.Count() > 3;
}

// Returns the points without their ids, as left by the last FindKernel, whether or not it
// succeeded.
List<Trivex> KernelFinder::KernelPoints() const
{
    List<Trivex> points;
    for (const auto entry : kernelPoints)
        points.Append(entry.value);
    return points;
}

// Writes one 't' and one 'e' record per corner, the last side wrapping back to the first corner,
// then a 'p' record with the whole loop and a 't' record with the face index at the corners'
// average.
void KernelFinder::Print(std::ostream& out, const Polyhedron& polyhedron, int label)
{
    int index = 0;
    for (const Face& face : polyhedron.faces) {
        const int count = face.Count();
        Trivex sum;
        for (int j = 0; j < count; ++j) {
            const Trivex& p = polyhedron.points.Get(face[j]);
            sum += p;
            out << "t ";
            WriteKernelPoint(out, p);
            out << ' ' << face[j] << '\n' << std::flush;
            out << "e ";
            WriteKernelPoint(out, p);
            out << ' ';
            WriteKernelPoint(out, polyhedron.points.Get(face[(j + 1) % count]));
            out << '\n' << std::flush;
        }
        out << "p " << count;
        for (int id : face) {
            out << ' ';
            WriteKernelPoint(out, polyhedron.points.Get(id));
        }
        out << '\n' << std::flush;
        out << "t ";
        // An empty face would divide by zero, so its sum is written as it is.
        WriteKernelPoint(out, count > 0 ? sum / count : sum);
        out << ' ' << index++ << '\n' << std::flush;
    }
    out << "a " << label << '\n' << std::flush;
    out << "f\n" << std::flush;
}

} // namespace Msh3D
