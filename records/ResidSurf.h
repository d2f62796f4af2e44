#pragma once
#include "base/Dict.h"
#include "base/InterpFunc.h"
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// A treated surface as a list of triangles, with the depth of a point below it.
class ResidSurf {
public:
    struct Face {
        ZTools::Trivex a, b, c;
        ZTools::Trivex normal;       ///< (b - a) × (c - a), not normalised
        ZTools::Trivex centroid;
        double normalLength = 0.0;   ///< twice the triangle's area
    };

    /// Appends one triangle per list of 3 or 6 nodes and two per list of 4 or
    /// 8 (other lengths are skipped), recomputes the size, sets the plane flag
    /// and returns the size.
    double AddFaces(const ZTools::List<ZTools::List<int>>& faceNodes, const ZTools::Dict<int, ZTools::Trivex>& nodes);
    /// Clears the plane flag when the nodes' extent does not fit well inside
    /// the surface's; nothing for an empty map or surface.
    void CheckExtent(const ZTools::Dict<int, ZTools::Trivex>& nodes);
    /// The depth below the nearest face, or the largest double when no face
    /// accepts the point or the surface is empty.
    double Depth(const ZTools::Trivex& point) const;
    /// Appends the minimum and then the maximum corner; nothing when empty.
    void BoundingBox(ZTools::List<ZTools::Trivex>& box) const;

    ZTools::List<Face> faces;
    double size = 0.0;
    bool planeDistanceAccepted = false;
};

/// One crack-face element's nodal tractions, as the load builder holds them.
class ResidElemTract {
public:
    /// The integral over the face of the values interpolated by the 3-node
    /// triangle or 4-node quadrilateral; 0.0 for other point counts.
    double FaceIntegral() const;
    /// The refined integral of a depth table over the face: sub-triangles
    /// until the coarse and fine sums agree, at most 10 levels deep.
    double Integrate(const ResidSurf& surface, const ZTools::InterpFunc& table) const;
    /// Scales the values so that they integrate to x; nothing when the face
    /// integral is within 1e-6 of 0.
    void Rescale(double x);

    int firstId = 0;
    int secondId = 0;
    ZTools::List<int> nodeIds;
    ZTools::List<ZTools::Trivex> points;
    ZTools::List<double> values;
    ZTools::List<ZTools::Trivex> extraPoints;
    ZTools::List<ZTools::Trivex> morePoints;
    bool flag = false;

private:
    double IntegrateAtDepth(const ResidSurf& surface, const ZTools::InterpFunc& table, int depth) const;
};

/// For a face of 3, 4, 6 or 8 nodes (corners first) and a local node: the unit
/// normal there and the traction stress × normal (stress as xx, yy, zz, xy,
/// yz, xz). False, leaving both untouched, for other node counts.
bool FaceNodeTraction(const ZTools::List<ZTools::Trivex>& points, int node, const double* stress,
                      ZTools::Trivex& normal, ZTools::Trivex& traction);

/// The depth table's value at a depth: 0.0 for the largest double, an empty
/// table or a depth outside the table's range.
double TableValueAtDepth(const ZTools::InterpFunc& table, double depth);

} // namespace ZTools
