#pragma once
#include "base/Dict.h"
#include "base/ExceptBase.h"
#include "base/Heap.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/PointSearchTree.h"
#include "base/RangeSearchTree.h"
#include "base/Trivex.h"
#include "base/Vec2D.h"
#include "geometry/BucketGrid.h"
#include "mesher/generate/SlottedDict.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

namespace Msh3D {

/// Advancing-front triangulator of one face. It knows neither how the surface
/// nor how the size field is represented: a derived class answers the target
/// size at a point and the projection of a point onto the surface. The front
/// queue, the node lookups and the edge and element box tests cost O(log n)
/// per step (heaps, point and box trees), so the front is never rescanned.
///
/// The unmeshed region lies to the left of every front edge seen from the
/// surface normal: boundary loops run counter-clockwise around the face and
/// clockwise around holes.
class BaseSurfaceMesher {
public:
    /// A node of the face; fixed nodes (boundary loops) never move and are never removed.
    struct MeshNode {
        ZTools::Trivex position;
        bool fixed = false;
    };

    /// One occurrence of a node on the front. A node on the front twice (after
    /// the front touched itself) has two uses with their own neighbours.
    struct NodeUse {
        int node = 0;
        int previous = -1;      ///< previous use of the loop, -1 when none
        int next = -1;          ///< next use of the loop, -1 when none
        int incoming = -1;      ///< front edge that ends here
        int outgoing = -1;      ///< front edge that starts here
        ZTools::Trivex normal;  ///< unit surface normal at the node
        /// The node's position as the use was made; UsePosition reads it while
        /// usePositionsKept holds.
        ZTools::Trivex position;
    };

    /// A triangle, counter-clockwise about the surface normal; -1 in all three
    /// places once the clean-up has removed it.
    struct Element {
        int nodes[3] = {-1, -1, -1};

        bool Deleted() const { return nodes[0] < 0; }
        bool operator==(const Element&) const = default;
    };

    struct FrontEdge;
    /// A queued front edge: its id and its record in `edges`, which stays put there
    /// (the table relinks its entries without moving them) until the edge leaves the queue.
    struct QueuedEdge {
        int id = -1;
        const FrontEdge* edge = nullptr;
    };
    class EdgeHeapClass;
    using QueueHandle = ZTools::Heap<QueuedEdge, EdgeHeapClass>::Handle;

    struct FrontEdge {
        // What the queue compares comes first: a comparison then mostly reads one cache
        // line of each record.
        int retries = 0;
        int generation = 0;         ///< 0 on the boundary, +1 per replacement
        double length = 0.0;
        double firstAngle = 0.0;    ///< angle of the unmeshed region at the first end
        double secondAngle = 0.0;   ///< the same at the second end
        int id = 0;
        int firstUse = -1;
        int secondUse = -1;
        int previous = -1;          ///< front edge before this one in its loop
        int next = -1;              ///< front edge after this one in its loop
        ZTools::Trivex midpoint;    ///< chord midpoint projected onto the surface
        ZTools::Trivex direction;   ///< unit, tangent, into the unmeshed region
        ZTools::Trivex firstPoint;
        ZTools::Trivex secondPoint;
        QueueHandle* queueHandle = nullptr;
    };

    /// Front edges in processing order: fewest retries, young generations,
    /// much shorter edges, sharp corners, then the shorter edge.
    class EdgeHeapClass final : public ZTools::Heap<QueuedEdge, EdgeHeapClass> {
    public:
        EdgeHeapClass() : Heap(1000) {}
        int Compare(const QueuedEdge& a, const QueuedEdge& b) const override;
    };

    /// Candidate node uses of the edge being processed: the use that sees the
    /// edge under the largest angle first.
    class NodeHeapClass : public ZTools::Heap<int> {
    public:
        explicit NodeHeapClass(const BaseSurfaceMesher& mesher) : Heap(100), mesher(&mesher) {}
        int Compare(const int& a, const int& b) const override;
        /// Cosine of the angle at the use's node subtended by the edge (cached).
        double Key(int use) const;
        /// Forgets the cached keys, for another edge.
        void ClearKeys() { ++keyVisit; }

        ZTools::Trivex firstPoint;
        ZTools::Trivex secondPoint;
        ZTools::Trivex midpoint;
        int useBefore = -1;   ///< the use before the edge's first use
        int useAfter = -1;    ///< the use after the edge's second use

    private:
        const BaseSurfaceMesher* mesher;
        /// The cached keys by use: a key counts when its stamp is the present visit, so
        /// that ClearKeys costs nothing however many uses were keyed.
        mutable std::vector<double> keys;
        mutable std::vector<std::uint64_t> keyStamps;
        std::uint64_t keyVisit = 1;
    };

    /// A front edge of zero length where elements of positive size are wanted.
    class UnknownMeshError : public ZTools::PlainError {
    public:
        UnknownMeshError() : PlainError("surface meshing failed: a front edge has zero length") {}
    };
    /// A front edge already consumed by a triangle came up again.
    class ReUsedEdgeError : public ZTools::PlainError {
    public:
        ReUsedEdgeError() : PlainError("surface meshing failed: a used front edge came up again") {}
    };
    /// No meshing attempt closed the front.
    class MaxElementsExceeded : public ZTools::PlainError {
    public:
        MaxElementsExceeded() : PlainError("surface meshing failed in every attempt") {}
    };

    BaseSurfaceMesher();
    BaseSurfaceMesher(const BaseSurfaceMesher&) = delete;
    BaseSurfaceMesher& operator=(const BaseSurfaceMesher&) = delete;
    virtual ~BaseSurfaceMesher();

    /// The element size wanted at a point.
    virtual double TargetSize(const ZTools::Trivex& point) = 0;
    /// Foot and unit normal of the point on the surface; with radius <= 0 also
    /// whether the foot lies near a patch edge. Returns the patch index, or -1
    /// (outputs untouched) when no patch was found.
    virtual int ProjectToSurface(const ZTools::Trivex& point, ZTools::Trivex& foot, ZTools::Trivex& normal,
                                 bool& nearPatchEdge, double radius) = 0;
    /// ProjectToSurface without a radius for a caller that needs only the patch index and
    /// the foot; a derived class may leave out the rest of the work.
    virtual int ProjectFoot(const ZTools::Trivex& point, ZTools::Trivex& foot)
    {
        ZTools::Trivex normal;
        bool nearPatchEdge = false;
        return ProjectToSurface(point, foot, normal, nearPatchEdge, -1.0);
    }

    /// The step counter of this thread's meshing: 0 at the start of every attempt, advanced
    /// per triangle step. Faces may be meshed on several threads at once, each counting its own.
    static int StepCounter() { return stepCounter; }

    // Triangle acceptance tests.

    /// Whether the triangle (E's end points, X) crosses or touches no front
    /// edge and lies over no element.
    bool IsValidTriangle(const FrontEdge& edge, const ZTools::Trivex& x);
    /// Whether the triangle (F's end points, X) stays close to the surface.
    bool FollowsSurface(const FrontEdge& edge, const ZTools::Trivex& x, bool self, bool neighbour);
    /// Whether M lies inside the unmeshed wedge at the use's node (at Q).
    bool SeesEdge(int use, const ZTools::Trivex& q, const ZTools::Trivex& m) const;
    /// Whether the triangle (E, Q) has base angles within [0.01, 1.9] and at most 1.9.
    static bool BaseAnglesOk(const FrontEdge& edge, const ZTools::Trivex& q);
    /// Whether Q lies in the search region between E's midpoint and the ideal point X.
    static bool InSearchRegion(const FrontEdge& edge, const ZTools::Trivex& x, double radius, const ZTools::Trivex& q,
                               const ZTools::Trivex& foot, double d);
    /// Whether the use's node lies within 20 mean front-edge lengths of E's midpoint.
    bool WithinReach(const FrontEdge& edge, int use) const;
    /// 2√3·area / Σ squared sides: 1 for an equilateral triangle, 0 for a degenerate one.
    static double TriangleQuality(const ZTools::Trivex& p, const ZTools::Trivex& r, const ZTools::Trivex& q);
    /// Whether any point lies inside the triangle (a, b, c) seen along n; points
    /// within `coincidence` of a corner do not count.
    bool PointsInTriangle(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                          const ZTools::List<ZTools::Trivex>& points, const ZTools::Trivex& n) const;
    /// Whether the segments a–c and b–d cross strictly; shared end points never cross.
    static bool SegmentsCross(const ZTools::Vec2D& a, const ZTools::Vec2D& c, const ZTools::Vec2D& b,
                              const ZTools::Vec2D& d);
    /// Whether q projects onto the middle half of a–b and lies within tol of it.
    static bool NearSegmentMiddle(const ZTools::Vec2D& q, const ZTools::Vec2D& a, const ZTools::Vec2D& b, double tol);
    /// cos(φ/2), negated for φ > π, of the counter-clockwise angle φ from a to b.
    static double HalfAngleCosine(const ZTools::Vec2D& a, const ZTools::Vec2D& b);
    /// Angle at P about N from the direction of Q to that of R, in [0, 2π); 0 when either is at P.
    static double FrontAngle(const ZTools::Trivex& p, const ZTools::Trivex& n, const ZTools::Trivex& q,
                             const ZTools::Trivex& r);

    // Clean-up and smoothing at the end of a successful attempt.

    /// Merges the three triangles around every free node of degree three into one.
    void RemoveDegreeThreeNodes();
    /// Moves free nodes toward the mean of their neighbours, on the surface,
    /// while no triangle flips or degenerates.
    void Smooth();

    // Debug output.

    /// Writes the front to the plot stream; with the trailer, the step and the frame end.
    void PlotFront(bool trailer);
    /// Writes the elements to the plot stream; with the trailer, the step and the frame end.
    void PlotElements(bool trailer);

    // The triangulator.

    /// Where a closed quadrilateral puts its two triangles: each an edge (as it
    /// was when removed from the front) and the use opposite it.
    struct QuadClosure {
        FrontEdge previousEdge;
        int previousUse = -1;
        FrontEdge nextEdge;
        int nextUse = -1;
    };
    /// Where a new node for an edge should go.
    struct IdealPointResult {
        bool found = false;       ///< false: no projection succeeded, the edge waits
        ZTools::Trivex point;
        ZTools::Trivex normal;
        double size = 0.0;
    };

    /// One meshing attempt (0 to 4); true when the front closed: AdvanceFront, then
    /// CleanUp when it closed.
    bool RunAttempt(const ZTools::Dict<int, MeshNode>& fixedNodes, const ZTools::List<ZTools::List<int>>& loops,
                    const ZTools::List<ZTools::List<ZTools::Trivex>>& directions, int attempt, int firstNewNodeId);
    /// The advancing front of one attempt; true when the front closed. What it does with the
    /// node ids does not depend on their values: it only tells them apart, looks them up and
    /// numbers new nodes on from firstNewNodeId.
    bool AdvanceFront(const ZTools::Dict<int, MeshNode>& fixedNodes, const ZTools::List<ZTools::List<int>>& loops,
                      const ZTools::List<ZTools::List<ZTools::Trivex>>& directions, int attempt,
                      int firstNewNodeId);
    /// The clean-up and smoothing of an attempt whose front closed. Its order of the nodes,
    /// and so where they end up, follows their ids.
    void CleanUp();
    /// Gives the nodes numbered from `firstNewNodeId` on by the last AdvanceFront the ids
    /// `shift` higher, as if that attempt had numbered them from firstNewNodeId + shift:
    /// elements, uses and the node table (made again as that attempt would have filled it,
    /// over these loops) all follow. Every id below firstNewNodeId stays.
    void ShiftNewNodeIds(const ZTools::List<ZTools::List<int>>& loops, int firstNewNodeId, int shift);
    /// Lets go of what only the advance reads (the front, its queue, the search trees and
    /// grids), keeping the elements and nodes that the clean-up and the outputs read.
    void ReleaseFront();
    /// While set, the advance counts its "Re-used edge failure" messages instead of writing
    /// them, for WriteHeldMessages to write later.
    bool holdMessages = false;
    int heldReusedEdgeMessages = 0;
    /// Writes the held messages, as the advance would have written them, and forgets them.
    void WriteHeldMessages();
    /// Resets all working state and builds the front from the boundary loops.
    void InitFront(const ZTools::Dict<int, MeshNode>& fixedNodes, const ZTools::List<ZTools::List<int>>& loops,
                   const ZTools::List<ZTools::List<ZTools::Trivex>>& directions, int firstNewNodeId, int attempt);
    /// A new front edge from use a to use b, queued; returns its id.
    int NewFrontEdge(int a, int b, int previous, int next, int generation);
    /// NewFrontEdge with a given direction.
    int NewBoundaryEdge(int a, int b, int previous, int next, int generation, const ZTools::Trivex& direction);
    /// Closes a three-edge loop; the third use, or -1.
    int CloseTriangle(int edgeId);
    /// Closes a four-edge loop with two triangles; false when it cannot.
    bool CloseQuadrilateral(int edgeId, QuadClosure& closure);
    /// Where a new node for the edge should go.
    IdealPointResult IdealPoint(const FrontEdge& edge);
    /// An existing front use to form the triangle with, or -1.
    int FindExistingNode(const FrontEdge& edge, const ZTools::Trivex& x, const ZTools::Trivex& n, double radius);
    /// The front edges a new node at x will join; may move x and n.
    ZTools::List<int> FindConnectingEdges(const FrontEdge& edge, ZTools::Trivex& x, double size, ZTools::Trivex& n);
    /// A new free node and its first use; returns the use index.
    int NewNode(const ZTools::Trivex& x, const ZTools::Trivex& n);
    /// Appends the element (edge's first node, edge's second node, use's node).
    void AddTriangle(const FrontEdge& edge, int use);
    /// Replaces the edge by the front edges to the node of `nodeUses`, which
    /// may gain a further use when the front splits.
    void UpdateFront(int edgeId, ZTools::List<int>& nodeUses);
    /// Recomputes the front angle at the node shared by edge a and its next edge b.
    void UpdateFrontAngle(int a, int b);
    /// Moves the edge to its new place in the queue.
    void RequeueEdge(int edgeId);
    /// Takes the edge out of the queue, the edge tree and the front.
    void RemoveFrontEdge(int edgeId);
    /// Takes the use off the front (out of the use tree).
    void RemoveUse(int use);

    bool smoothing = true;
    bool curvatureCorrection = true;
    /// The front edges by id; ids are given out in turn from 0 at each attempt.
    SlottedDict<FrontEdge> edges;
    EdgeHeapClass edgeQueue;
    std::unique_ptr<ZTools::RangeSearchTree> edgeTree;
    ZTools::List<Element> elements;
    ZTools::List<ZTools::Trivex> elementNormals;
    /// The element boxes in a tree; made only when a box or a query is not finite (see
    /// elementGrid), otherwise null.
    std::unique_ptr<ZTools::RangeSearchTree> elementTree;
    int nextEdgeId = 0;
    int nextNodeId = 0;
    int nextUse = 0;
    NodeHeapClass nodeQueue;
    ZTools::Dict<int, MeshNode> nodes;
    ZTools::List<NodeUse> uses;
    /// Whether every use's position is its node's: from the front's start until the
    /// clean-up, which moves nodes (the advance only adds them).
    bool usePositionsKept = false;
    std::unique_ptr<ZTools::PointSearchTree> useTree;
    double coincidence = 0.0;
    double sizeFactor = 1.0;
    double reachFactor = 2.0;
    ZTools::Dict<ZTools::UPair<int>, int> usedEdges;
    bool verbose = false;
    bool plot = false;
    bool debugLog = false;
    int plotFromStep = 0;

protected:
    static thread_local int stepCounter;

private:
    /// Ideal point and the stream writes of the general step.
    bool ProcessEdge(const FrontEdge& edge, int& lastFailedEdge);
    /// The triangles of one closing step.
    void CloseTriangleStep(const FrontEdge& edge, int use);
    void CloseQuadrilateralStep(const QuadClosure& closure);
    /// Counts the failure of an edge that could not be processed.
    void FailEdge(const FrontEdge& edge, int& lastFailedEdge);
    /// The use that UpdateFront joins to the edge.
    int ChooseUse(const FrontEdge& edge, const ZTools::List<int>& nodeUses) const;
    void InsertEdgeBox(const FrontEdge& edge, double halfWidth);
    /// Whether an element whose box overlaps the box (as the tree finds them) blocks the
    /// triangle with corner x and that normal. Only whether one does is asked, so the
    /// grid's order serves as well as the tree's.
    bool ElementsBlock(const ZTools::RangeSearchTree::AABB& box, const ZTools::Trivex& x,
                       const ZTools::Trivex& normal);
    /// Moves the element boxes from the grid into elementTree, entered as they came.
    void MakeElementTree();
    /// Empty element and edge grids around the front just built.
    void MakeGrids();
    /// Whether the edge grid finds the same edges as edgeTree for the box: not for boxes
    /// that are not finite, nor once an edge box is not finite.
    bool EdgeGridAnswers(const ZTools::RangeSearchTree::AABB& box) const;
    /// Files the front edge's box in edgeTree and the edge grid.
    void FileEdgeBox(const ZTools::RangeSearchTree::AABB& box, bool intoTree);
    /// Whether the element lies under x in a way that blocks the triangle of that normal.
    bool ElementBlocks(int index, const ZTools::Trivex& x, const ZTools::Trivex& normal);
    /// A triangle (a, b, c) in its plane seen along n, a at the origin and b on the x axis.
    struct TriangleFrame {
        ZTools::Trivex origin;
        ZTools::Trivex xAxis;
        ZTools::Trivex yAxis;
        ZTools::Vec2D corners[3];

        TriangleFrame() = default;
        TriangleFrame(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                      const ZTools::Trivex& n);
        /// Whether the point lies inside (its sides included, not all of them); points
        /// within `coincidence` of a corner do not count.
        bool Holds(const ZTools::Trivex& point, double coincidence) const;
    };
    /// The element's frame along its normal. Every candidate triangle near an element
    /// tests it again, and its corners stay put while the front advances, so the frame
    /// is kept, with the corner nodes and the normal it was made from.
    const TriangleFrame& ElementFrame(int index);
    /// ElementFrame when the element's frame is not kept yet, or was made from other corners.
    const TriangleFrame& MakeElementFrame(int index);
    /// The position of the use's node: the use's copy through the advance, else from the
    /// node table (LookupError for a node not there).
    const ZTools::Trivex& UsePosition(int use) const
    {
        const NodeUse& record = uses[use];
        return usePositionsKept ? record.position : LookUpUsePosition(record);
    }
    /// UsePosition from the node table.
    const ZTools::Trivex& LookUpUsePosition(const NodeUse& record) const;
    bool Plotting() const;
    std::ostream& PlotOut() const;
    void PlotPoint(std::ostream& out, const ZTools::Trivex& p) const;
    void PlotSegment(std::ostream& out, const ZTools::Trivex& p, const ZTools::Trivex& q) const;
    void PlotTrailer(std::ostream& out) const;
    void OpenStepLog();
    void CloseStepLog();

    std::unique_ptr<std::ofstream> stepLog;
    /// An element's or front edge's box as a grid files it.
    struct ElementBox {
        int id = -1;
        ZTools::RangeSearchTree::AABB box {};
    };
    /// The element boxes in a grid over the boundary's box (cells of four boundary edges),
    /// and every box as it came, so that a tree made later gets them in the same order:
    /// a box that is not finite is left to a tree, whose answer for it the grid would
    /// not repeat.
    std::unique_ptr<ZTools::BucketGrid3D<ElementBox>> elementGrid;
    std::vector<ZTools::RangeSearchTree::AABB> elementBoxes;
    /// The front edges' boxes as edgeTree has them, again in a grid, for the tests that
    /// only ask whether some edge blocks a triangle; the box of every edge filed, by id
    /// (id -1 where none was).
    std::unique_ptr<ZTools::BucketGrid3D<ElementBox>> edgeGrid;
    std::vector<ZTools::RangeSearchTree::AABB> edgeBoxes;
    /// Marks of the ids a grid visit has named, so that an id named again is skipped.
    struct VisitMarks {
        std::vector<std::uint64_t> marks;
        std::uint64_t visit = 0;
        /// Starts a visit over ids below count.
        void Start(std::size_t count)
        {
            ++visit;
            if (marks.size() < count)
                marks.resize(std::max(count, 2 * marks.size()), 0);
        }
        /// Whether the visit names the id for the first time.
        bool First(int id)
        {
            if (marks[std::size_t(id)] == visit)
                return false;
            marks[std::size_t(id)] = visit;
            return true;
        }
    };
    VisitMarks edgeMarks;
    VisitMarks elementMarks;
    /// BoxesMeeting's answer; its size only grows.
    std::vector<const ElementBox*> meetingBoxes;
    /// A front use's point as the use grid files it.
    struct UsePoint {
        int id = -1;
        ZTools::Trivex point;
    };
    /// The uses of useTree again, in a grid of the element grid's cells, for the searches
    /// whose answer does not depend on the order the uses come in; the point of every use
    /// filed, by use (a use not filed has none).
    std::unique_ptr<ZTools::BucketGrid3D<UsePoint>> useGrid;
    std::vector<ZTools::Trivex> useGridPoints;
    std::vector<bool> useGridFiled;
    int usesFiled = 0;
    /// UsesWithin's list of the uses of the cells; its size only grows.
    mutable std::vector<const UsePoint*> usesInside;
    /// Files the use's point in the use grid.
    void FileUse(int use, const ZTools::Trivex& point);
    /// The uses FindNear of useTree gives for the box, in the grid's order, into `found`;
    /// false (nothing found) when the grid cannot answer for the box.
    bool UsesWithin(const ZTools::Trivex& low, const ZTools::Trivex& high, ZTools::List<int>& found) const;
    /// FindExistingNode's screen of the candidates: the uses it queues, in order, and the
    /// last candidate near x; `orderFree` tells whether another order of the same
    /// candidates would queue the same uses and pop them in the same order.
    void ScreenCandidates(const FrontEdge& edge, const ZTools::Trivex& x, const ZTools::Trivex& n, double radius,
                          const ZTools::List<int>& candidates, ZTools::List<int>& queued, int& idealMatch,
                          bool& orderFree);
    /// The items of the grid whose boxes meet the box (closed boxes, as the tree tests them),
    /// in the grid's order, an item filed in several cells once per cell; valid until the
    /// grid changes or the next call.
    std::span<const ElementBox* const> BoxesMeeting(const ZTools::BucketGrid3D<ElementBox>& grid,
                                                    const ZTools::RangeSearchTree::AABB& box);
    struct KeptFrame {
        int nodes[3] = {-1, -1, -1};
        ZTools::Trivex normal;
        TriangleFrame frame;
    };
    /// ElementFrame's frames by element index; no corner nodes when not made yet.
    std::vector<KeptFrame> elementFrames;
    /// Where a point that an element's frame holds can lie: within `offset` of
    /// axis·point plus `slack` of the element's box. The frame projects along its own
    /// normal (axis), so the points it holds lie over the triangle; slack covers how far
    /// the corners stand off the frame's plane and the rounding. Made with the element,
    /// by element index.
    struct ElementReach {
        ZTools::Trivex axis;
        double offset = 0.0;
        double slack = 0.0;
    };
    std::vector<ElementReach> elementReaches;
    /// The reach of the frame ElementFrame makes from these corners and normal.
    static ElementReach ReachOf(const ZTools::Trivex& a, const ZTools::Trivex& b, const ZTools::Trivex& c,
                                const ZTools::Trivex& n);
    /// Whether the point lies too far from the element's box for its frame to hold it.
    bool OutOfReach(int index, const ZTools::RangeSearchTree::AABB& box, const ZTools::Trivex& point,
                    double pointSlack) const;
};

inline int BaseSurfaceMesher::EdgeHeapClass::Compare(const QueuedEdge& a, const QueuedEdge& b) const
{
    // The queue compares again and again while it sifts: defined here, where the sifting
    // loops can take it in. Every rule is judged and the first that decides is chosen
    // without a branch: which rule decides, and how, is not foreseeable, and the sift
    // already branches on the answer.
    const FrontEdge& ea = *a.edge;
    const FrontEdge& eb = *b.edge;
    const double ma = std::min(ea.firstAngle, ea.secondAngle);
    const double mb = std::min(eb.firstAngle, eb.secondAngle);
    constexpr double halfPi = std::numbers::pi / 2.0;
    const int byLength = eb.length > ea.length ? -1 : 1;
    const bool angleDecides = (ma != mb) & ((ma < halfPi) | (mb < halfPi));
    const int byAngle = ma < mb ? -1 : 1;
    int order = angleDecides ? byAngle : byLength;
    order = eb.length < 0.1 * ea.length ? 1 : order;
    order = ea.length < 0.1 * eb.length ? -1 : order;
    const bool generationDecides =
        (ea.generation != eb.generation) & (std::min(ea.generation, eb.generation) <= 1);
    order = generationDecides ? (ea.generation < eb.generation ? -1 : 1) : order;
    return ea.retries != eb.retries ? (ea.retries < eb.retries ? -1 : 1) : order;
}

inline bool BaseSurfaceMesher::OutOfReach(int index, const ZTools::RangeSearchTree::AABB& box,
                                          const ZTools::Trivex& point, double pointSlack) const
{
    // Asked of every element a search names: defined here, where the search loop can take
    // it in.
    if (std::size_t(index) >= elementReaches.size())
        return false;
    const ElementReach& reach = elementReaches[std::size_t(index)];
    const double grow = std::fabs(reach.axis.Dot(point) - reach.offset) + reach.slack + pointSlack;
    // Comparisons with a grow that is not a number fail: such a point stays in reach.
    return (point.x < box.min[0] - grow) | (point.x > box.max[0] + grow) | (point.y < box.min[1] - grow)
        | (point.y > box.max[1] + grow) | (point.z < box.min[2] - grow) | (point.z > box.max[2] + grow);
}

} // namespace Msh3D
