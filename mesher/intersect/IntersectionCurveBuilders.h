#pragma once
#include "base/List.h"
#include "mesher/intersect/IntersectionCurve.h"
#include "mesher/intersect/SurfacePatch.h"

namespace Msh3D {

// The builders that join the start points of two patches A and B (already
// merged where they lie within their tolerances) into intersection curves.
// Every curve made here has kind 1 and no end ids; its splines are fitted
// through the points and refined, unless a builder says otherwise.

using IntersectionCurves = ZTools::List<IntersectionCurve>;

/// Two start points on a common edge of A or of B: the curve along that edge.
IntersectionCurves CurvesAlongCommonEdge(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s);
/// Appends the curve along an edge from s[from] to s[to]: straight in both
/// parameter planes, its inner points on the edge's patch (A when onA), its
/// ends snapped to a corner control point where a flag word has a corner (B's
/// corner last); the ends' flag words are copied and the curve marked along an edge.
void CurveAlongEdge(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s, int from, int to,
                    bool onA, IntersectionCurves& out);
/// Patches lying on each other: one curve along each patch edge holding two
/// start points (from the first to the last found on it), an edge of A lying
/// on an edge of B counted once, on A.
IntersectionCurves CoplanarCurves(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s);
/// The straight curve between two start points ending a stretch of two
/// straight edges lying on each other.
IntersectionCurves OverlapCurve(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s);
/// The curve between two start points not on a common edge: midpoints
/// corrected onto the intersection, halving up to 32 segments until every
/// corrected midpoint lies within tol of its guess. A midpoint whose
/// correction does not converge keeps its guess.
IntersectionCurves CurveBetweenTwoPoints(SurfacePatch& a, SurfacePatch& b, const SurfacePatch::StartPoints& s);
/// More than two start points: curves traced from each start point in turn;
/// start points at either end of a traced curve are used up with it (an end
/// takes such a point's exact position). Empties s.
IntersectionCurves TracedCurves(SurfacePatch& a, SurfacePatch& b, SurfacePatch::StartPoints& s);

} // namespace Msh3D
