#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"

#include <iosfwd>

namespace Msh3D {

/// Visibility kernel of a set of oriented planar faces: the convex region on the
/// inner side of every face plane, cut down to the bounding box of the faces'
/// vertices. Found by clipping a convex polyhedron, starting with the box, by
/// one half-space after another. Nothing throws: an empty kernel shows as
/// FindKernel returning false.
class KernelFinder {
public:
    /// normal · p + offset is the plane value; the kept side is where it is not
    /// below minus the tolerance.
    struct Plane {
        ZTools::Trivex normal;
        double offset = 0.0;
    };

    /// Vertex ids of one polygon, starting at the smallest; counter-clockwise
    /// seen from inside the polyhedron.
    using Face = ZTools::List<int>;

    struct Polyhedron {
        ZTools::Dict<int, ZTools::Trivex> points;
        ZTools::List<Face> faces;

        /// Adds the face in canonical rotation unless an equal face is present.
        void AddFace(const ZTools::List<int>& ids);
    };

    /// The vertex made where a clipping plane cuts an edge.
    struct EdgeCut {
        int vertexId = 0;
        ZTools::Trivex point;
    };

    /// A cap vertex with its coordinates and angle about the cap's centroid.
    struct PlanePoint {
        int id = 0;
        double angle = 0.0;
        double x = 0.0;
        double y = 0.0;

        /// 1 when a comes after b: larger angle, or the same angle and nearer the centroid.
        static int Compare(const PlanePoint& a, const PlanePoint& b);
    };

    KernelFinder() = default;

    /// Computes kernelPoints and kernelFaces; true when the kernel has more than
    /// 3 faces. False without cavity points.
    bool FindKernel();
    /// The points of kernelPoints in the table's order.
    ZTools::List<ZTools::Trivex> KernelPoints() const;
    /// The part of the polyhedron on the kept side of the plane.
    Polyhedron ClipPolyhedron(const Polyhedron& polyhedron, const Plane& plane, double tolerance);
    /// The part of one face on the kept side; new cut vertices go into the result polyhedron.
    ZTools::List<int> ClipFace(const Face& face, const Plane& plane, const ZTools::Dict<int, ZTools::Trivex>& points,
                               ZTools::Dict<int, int>& sides, ZTools::Dict<ZTools::UPair<int>, EdgeCut>& cuts,
                               Polyhedron& result);
    /// Where the segment from start to end meets the plane.
    static ZTools::Trivex EdgePlaneIntersection(const Plane& plane, const ZTools::Trivex& start,
                                                const ZTools::Trivex& end);
    /// The on-plane vertices ordered around their centroid, counter-clockwise about the normal.
    ZTools::List<int> OrderCapFace(const ZTools::List<int>& ids, const Plane& plane,
                                   const Polyhedron& polyhedron) const;
    /// The same cycle started at its (first) smallest id.
    static ZTools::List<int> RotateToSmallest(int count, const int* ids);
    /// Writes the polyhedron as plot lines, then "a " label and "f".
    static void Print(std::ostream& out, const Polyhedron& polyhedron, int label);

    ZTools::Dict<int, ZTools::Trivex> cavityPoints;
    ZTools::Dict<int, Plane> cavityPlanes;
    /// Id of the next cut vertex; the box corners take 0 to 7.
    int nextVertexId = 9;
    ZTools::Dict<int, ZTools::Trivex> kernelPoints;
    ZTools::List<Face> kernelFaces;
};

} // namespace Msh3D
