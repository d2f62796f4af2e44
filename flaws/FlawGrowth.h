#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/Trivex.h"
#include "flaws/FlawGeometry.h"
#include "flaws/LoopTriangulator.h"

#include <memory>

namespace ZTools {

class GeoSearchTree;
struct FrontMergeData;

/// Extending a crack surface by the region between an old crack front and the
/// front fitted after a growth step. The model surface is a search tree over
/// the body's outer surface; a point counts as "not outside" when the tree does
/// not classify it as outside.
namespace FlawGrowth {

/// A vertex id with its position.
struct FrontPoint {
    int id = 0;
    Trivex position;
};

/// Edge key (smaller id first) to (patch index, edge index j) of the edges one
/// patch uses (edge j runs from corner j to corner (j + 1) mod 3).
using EdgeTable = Dict<UPair<int>, UPair<int>>;
/// Edge key to the two points of a curved new-front edge at one and two thirds,
/// in no particular order.
using ThirdsTable = Dict<UPair<int>, UPair<Trivex>>;

// Growth fronts.

/// Index of the flaw front owning the vertex nearest to any of the points; -1
/// when the flaw has no fronts or the list is empty. Ties keep the earlier.
int MatchFront(const FlawGeometry& flaw, const List<Trivex>& points);
/// Edges used by an odd number of patches, with the last such use.
EdgeTable BoundaryEdges(const FlawGeometry& flaw);
/// The flaw front's points oriented like the reference front and cut to the
/// part the new front continues; a closed front whose new front is open is cut
/// open where it leaves the body. Empty for a bad front index.
List<FrontPoint> OldFrontPoints(const FlawGeometry& flaw, int frontIndex, const List<Trivex>& reference,
                                bool newClosed, bool useClassifiedEnds, GeoSearchTree& tree);
/// Cuts an open old front at the points where it leaves the body near the
/// reference front's ends.
void TrimOldFront(const List<Trivex>& reference, bool useClassifiedEnds, GeoSearchTree& tree,
                  List<FrontPoint>& points);
/// False, with a warning, when the first point lies inside the body.
bool CheckFrontEnd(const List<Trivex>& points, GeoSearchTree& tree);
/// The new front's vertices with fresh ids from nextVertexId (advanced) and the
/// third points of its curved edges; the new points run opposite to the old.
void NewFrontPoints(const List<FrontPoint>& oldPoints, const List<Trivex>& newFront, const List<double>& extensions,
                    GeoSearchTree& tree, bool keepAllPoints, bool resample, bool newClosed, int& nextVertexId,
                    List<FrontPoint>& newPoints, ThirdsTable& thirds);
/// By how many fitted new-front points one new vertex advances.
int PointStep(int inModelCount, const List<double>& extensions, const List<FrontPoint>& oldPoints, bool closed);
/// One point per old point along a spline through the new front (both ends of
/// an open front kept), smoothed piecewise for long fronts.
List<Trivex> ResampleFront(const List<FrontPoint>& oldPoints, const List<Trivex>& newFront);
/// Third points of the new edges from their in-between points (one list per
/// edge i from new point i to i + 1); uneven interior fits are dropped.
ThirdsTable FitEdgeThirds(const List<FrontPoint>& newPoints, const List<List<Trivex>>& between);
/// Third points for the edges that have no in-between points and no entry yet,
/// on the curve through their ends and one neighbouring vertex on each side
/// (across the closing point of a closed front, whose last point repeats the
/// first): the fitted points of a front lie on a curve, and an edge left
/// straight between them would cut inside it. Edges that are straight, or
/// whose neighbours turn off sharply, are left without an entry.
void CurveBareEdges(const List<FrontPoint>& newPoints, const List<List<Trivex>>& between, bool closed,
                    ThirdsTable& thirds);
/// The points at one and two thirds of the arc length of a quadratic fit
/// through the points; false when they were not both found.
bool ArcLengthThirds(const List<Trivex>& points, UPair<Trivex>& thirds);
/// Whether the tree does not classify the point as outside.
bool NotOutside(const Trivex& point, double tolerance, GeoSearchTree& tree);

// Growth surface assembly.

/// Appends the patch A, B, C: edges with a thirds entry pass through its
/// points, the others are straight; records its edges in newEdges.
void AddGrowthPatch(const FrontPoint& a, const FrontPoint& b, const FrontPoint& c, const ThirdsTable& thirds,
                    EdgeTable& newEdges, FlawGeometry& flaw);
/// The patch with edge 0, 1 or 2 made straight, the rest as before.
CubicBezSurf StraightenPatchEdge(const CubicBezSurf& surface, int edge);
/// The triangles as patches (old patches along shared edges straightened),
/// then the vertex table and the new front. False, with a warning, for a
/// triangle corner without a local point or flaw id (nothing more is added).
bool AddTriangles(int frontIndex, const LoopTriangulator& work, const List<Trivex>& localPoints,
                  const Dict<int, int>& localToId, const EdgeTable& boundary, const List<FrontPoint>& newPoints,
                  const ThirdsTable& thirds, bool reverse, FlawGeometry& flaw);
/// Makes the new points the front at frontIndex (appending empty fronts as
/// needed) with segments along the patches that hold its edges; the front runs
/// the way those patches run its edges.
void SetGrownFront(int frontIndex, const List<FrontPoint>& newPoints, const ThirdsTable& thirds,
                   const EdgeTable& newEdges, FlawGeometry& flaw);
/// Unit vector area of the closed polygon; zero for an empty list.
Trivex PolygonNormal(const List<FrontPoint>& points);
/// Triangulates the polygon of the old then the new points and adds it; mode 0
/// without interior points, 1 and 2 with (2 retrying without). False, with a
/// warning, when it could not be triangulated or assembled.
bool TriangulateBand(int frontIndex, const List<FrontPoint>& oldPoints, const List<FrontPoint>& newPoints,
                     const ThirdsTable& thirds, const EdgeTable& boundary, int mode, double spacing, double clearance,
                     int firstFreeId, FlawGeometry& flaw);
/// The same for the ring between a closed old and a closed new front.
bool TriangulateRing(int frontIndex, const List<FrontPoint>& oldPoints, const List<FrontPoint>& newPoints,
                     const ThirdsTable& thirds, const EdgeTable& boundary, int mode, double spacing, double clearance,
                     int firstFreeId, FlawGeometry& flaw);
/// Joins old and new points (same direction, along the old patches) pairwise
/// by two patches each; newEdges becomes the grown flaw's boundary edges.
bool AddStripPatches(const List<FrontPoint>& oldPoints, const List<FrontPoint>& newPoints, const ThirdsTable& thirds,
                     const EdgeTable& boundary, EdgeTable& newEdges, FlawGeometry& flaw);
/// Whether a new point or a point between two of them is not outside the body.
bool FrontInsideModel(const List<FrontPoint>& newPoints, GeoSearchTree& tree);
/// The flaw smoothed through the editable crack surface until no folds remain.
std::unique_ptr<FlawGeometry> RelaxSurface(const FlawGeometry& flaw, GeoSearchTree& tree, bool closedFront);
/// The flaw with its faces outside the body at the front ends trimmed.
std::unique_ptr<FlawGeometry> CleanSurface(const FlawGeometry& flaw, GeoSearchTree& tree);

// Grow operations. Each extends the grown flaw (a copy of the flaw whose
// fronts the caller emptied) by the surface between a flaw front and its new
// front and makes the new front its front resultFront. Results: 0 grown; 1 the
// new front lies wholly outside the body; 2 the surface could not be
// triangulated; 3 the front could not be prepared (an end of the new front
// inside the body, or the old front not on the grown flaw's boundary). After a
// result other than 0 the grown flaw may hold part of the work.

/// Fills the band (or ring) between the whole old front and the new front.
int GrowFront(const FlawGeometry& flaw, int flawFront, int resultFront, bool useClassifiedEnds,
              const List<Trivex>& reference, const List<Trivex>& newFront, const List<double>& extensions,
              GeoSearchTree& tree, bool keepAllPoints, std::unique_ptr<FlawGeometry>& grown);
/// Removes the patches touching the old front and fills the region between
/// their inner boundary and the new front (a partial advance); 0, 2 or 3.
int RegrowFrontRing(const FlawGeometry& flaw, int flawFront, int resultFront, bool useClassifiedEnds,
                    const List<Trivex>& reference, const List<Trivex>& newFront, const List<double>& extensions,
                    GeoSearchTree& tree, std::unique_ptr<FlawGeometry>& grown);
/// Joins the old points pairwise to as many resampled new points; 0, 1 or 3.
int GrowFrontSimple(const FlawGeometry& flaw, int flawFront, int resultFront, const List<Trivex>& reference,
                    const List<Trivex>& newFront, const List<double>& extensions, GeoSearchTree& tree,
                    std::unique_ptr<FlawGeometry>& grown);
/// The path from start to end over the table's edges (taken edges are
/// removed) avoiding the listed vertices, stepping back out of dead ends; a
/// closed walk starts and ends at a vertex of the table's last usable edge.
/// False when the walk backs out past its start.
bool WalkEdges(int start, int end, EdgeTable& edges, const Dict<int, int>& avoid, const Dict<int, Trivex>& positions,
               bool closed, List<FrontPoint>& path);

// Grow and merge.

/// Fills the region between the merged prior fronts, joined end to end, and
/// the merged new front; the grown flaw is extended and then replaced. 0 when
/// grown, 3 (with a warning) for an inconsistent description, a closed merged
/// front, a bad merged index or index map, or a failed triangulation.
int GrowMergeFronts(const FlawGeometry& prior, const FrontMergeData& merge, GeoSearchTree& tree,
                    std::unique_ptr<FlawGeometry>& grown);
/// The vertices of the merged new front: every third point along straight
/// runs, every point around bends, with the third points of each edge.
void MergedFrontPoints(const List<Trivex>& points, bool closed, int& nextVertexId, List<FrontPoint>& newPoints,
                       ThirdsTable& thirds);

} // namespace FlawGrowth

} // namespace ZTools
