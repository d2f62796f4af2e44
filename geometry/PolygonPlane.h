#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"

namespace ZTools {

/// A closed loop of points with its least-squares plane and a 2D frame in that plane.
/// Callers append to `points`; the derived fields are computed once, on the first query,
/// so points appended afterwards do not change the plane.
class PolygonPlane {
public:
    List<Trivex> points;   ///< the loop in traversal order, last point not repeated
    Trivex normal;         ///< unit normal, pointing to where the loop runs counter-clockwise
    double offset = 0.0;   ///< normal·p + offset = 0 on the plane
    Trivex origin;         ///< the first point
    Trivex axis1;          ///< unit direction from the first to the second point
    Trivex axis2;          ///< normal × axis1 (not re-normalised for non-planar loops)
    bool computed = false; ///< the fields above are valid

    /// The fitted plane's unit normal and offset; an empty loop gives (0, 0, 1) and 0.
    void Plane(Trivex& normalOut, double& offsetOut);
    /// The point origin + u·axis1 + v·axis2 for in-plane coordinates (u, v).
    Trivex ToGlobal(const Vec2D& uv);
    /// The in-plane coordinates ((p − origin)·axis1, (p − origin)·axis2) of p.
    Vec2D ToLocal(const Trivex& p);

    /// The loop's turning sense: the sum of the fan triangles' unit normals around the
    /// first point, each weighted by its angle there.
    static Trivex Turning(const List<Trivex>& loop);
    /// Fits the plane, orients it by the loop's turning sense and sets up the frame.
    void Compute();
    /// The least-squares step: normal of the smallest scatter eigenvalue and the offset.
    void FitPlane();
};

} // namespace ZTools
