#pragma once
#include "mesher/intersect/SurfacePatch.h"

namespace Msh3D {

// The crossings of one edge of a patch P with another patch Q, one case per
// pair of hull kinds: a curved edge (edge hull of kind 1 or 2) or a straight
// one (kind 0) with a solid (kind 2) or planar Q. Each case only appends start
// points to the list.

/// What every case is given: P's side (0 when P is A of the start points),
/// Q, the hull e of P's edge k (id k + 10 P.id), P's edge curve k, the
/// tolerance and the list to append to.
struct EdgeCrossingCase {
    int side;
    SurfacePatch& q;
    const BezHull& e;
    const BezierCurve& curve;
    double tol;
    SurfacePatch::StartPoints& list;
};

/// A curved edge against a solid patch: the subdivision crossings of the curve.
void IntersectCurvedEdgeWithSolid(const EdgeCrossingCase& job);
/// A straight edge against a solid patch: Q's corners on the segment, the
/// segment's ends on Q, then the segment's crossings not already found at a corner.
void IntersectStraightEdgeWithSolid(const EdgeCrossingCase& job);
/// A curved edge against a planar patch: its crossings of Q's plane, or the
/// in-plane case when the edge lies in that plane.
void IntersectCurvedEdgeWithPlanar(const EdgeCrossingCase& job);
/// A straight edge against a planar patch: its crossing of Q's plane, or the
/// in-plane case when it lies in that plane.
void IntersectStraightEdgeWithPlanar(const EdgeCrossingCase& job);
/// A curved edge lying in Q's plane: its ends inside Q and its crossings with Q's edges.
void IntersectCurvedEdgeInPlane(const EdgeCrossingCase& job);
/// A straight edge lying in Q's plane: Q's corners on it, its crossings with
/// Q's edges, and its ends inside Q when the crossings leave it open.
void IntersectStraightEdgeInPlane(const EdgeCrossingCase& job);
/// The ends of the stretch where P's edge (first to last vertex of e) and Q's
/// straight edge j lie on each other, as start points marked `onOverlap`;
/// an end at Q's corner j (known0) or j + 1 (known1) already found is skipped.
void AddCollinearOverlap(const EdgeCrossingCase& job, int j, bool known0, bool known1);

} // namespace Msh3D
