#pragma once
#include "base/Dict.h"
#include "base/Heap.h"
#include "base/List.h"
#include "base/Pair.h"
#include "base/PointSearchTree2D.h"
#include "base/RangeSearchTree2D.h"
#include "base/Vec2D.h"
#include "geometry/BucketGrid.h"

#include <memory>
#include <span>
#include <vector>

namespace ZTools {

/// Advancing-front triangulator of a planar region bounded by one counter-clockwise outer
/// loop and any number of clockwise holes. The shortest front edge is always processed
/// first and closes a triangle with the vertex that sees it under the largest angle.
/// Optionally interior points are scattered over the region beforehand (spaced by the
/// boundary edge lengths) and smoothed afterwards.
class PlanarMesh {
public:
    struct Vertex {
        int id = -1;
        bool boundary = false; ///< on one of the boundary loops
        Vec2D position;
    };
    /// Three vertex ids, counter-clockwise.
    struct Triangle {
        int vertices[3] = {-1, -1, -1};
        int operator[](int corner) const { return vertices[corner]; }
    };
    /// One passage of the front through a vertex; -1 links when not on the front.
    struct VertexUse {
        int vertex = -1;
        Vec2D position; ///< the vertex's position, which stays put while the front advances
        int prevUse = -1;
        int nextUse = -1;
        int prevEdge = -1;
        int nextEdge = -1;
    };
    /// Queue of front edges, shortest first: (edge id, length).
    class EdgePriorityQueue final : public Heap<Pair<int, double>, EdgePriorityQueue> {
    public:
        EdgePriorityQueue() : Heap(100) {}
        int Compare(const Pair<int, double>& a, const Pair<int, double>& b) const override
        {
            return a.second < b.second ? -1 : (a.second > b.second ? 1 : 0);
        }
    };
    /// Queue of candidate vertex uses, largest angle first: (use id, angle).
    class VtxUsePriorityQueue final : public Heap<Pair<int, double>, VtxUsePriorityQueue> {
    public:
        VtxUsePriorityQueue() : Heap(100) {}
        int Compare(const Pair<int, double>& a, const Pair<int, double>& b) const override
        {
            return a.second > b.second ? -1 : (a.second < b.second ? 1 : 0);
        }
    };
    using EdgeHandle = EdgePriorityQueue::Handle*;
    /// A directed edge of the front; the region lies to its left.
    struct FrontEdge {
        int id = -1;
        int startUse = -1;
        int endUse = -1;
        int prevEdge = -1;
        int nextEdge = -1;
        int retries = 0;
        Vec2D start;
        Vec2D end;
        double length = 0.0;
        Vec2D midpoint;
        EdgeHandle handle = nullptr;
    };

    PlanarMesh();
    ~PlanarMesh();
    PlanarMesh(const PlanarMesh& other);
    /// Copies settings, input, working tables and triangles; the queues are left empty and
    /// the search trees dropped.
    PlanarMesh& operator=(const PlanarMesh& other);

    /// Enters or replaces a vertex (not a boundary vertex) and keeps the next free id above it.
    void AddVertex(int id, const Vec2D& position);
    /// Appends the directed boundary edge a -> b: the outer loop runs counter-clockwise and
    /// holes clockwise, so the region lies to the left of every edge.
    void AddEdge(int a, int b);
    /// Triangulates the region; returns the triangles (also kept), or an empty list when the
    /// input does not form valid loops or the front fails to close ("Error during
    /// triangulation" is then logged as a warning).
    List<Triangle> Triangulate();
    /// All vertex ids in table order, the ones added by Triangulate included.
    List<int> VertexIds() const;
    /// The first step of Triangulate with `insertInterior`: scatters interior vertices over
    /// the region, spaced by the boundary edge lengths and kept off the boundary edges.
    void AddInteriorPoints();

    /// Triangle quality: 1 for an equilateral counter-clockwise triangle, smaller for worse
    /// shapes, negative for clockwise ones, 0 for a triangle without extent.
    static double Quality(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2);
    /// The jitter generator's state at start-up.
    static constexpr int kJitterStart = 287;
    /// State of the process-wide jitter generator for interior points (kJitterStart at start-up).
    static int JitterState();
    /// Advances the process-wide jitter generator and returns its value (-65535 to 65535).
    static int NextJitter();
    /// Puts the generator back to a state JitterState returned: meshes built only to be
    /// looked at (a dialog's preview) must not change the ones built after them.
    static void RestoreJitterState(int state);
    /// The box tree's box from low to high corner.
    static RangeSearchTree2D::AABB Box(const Vec2D& low, const Vec2D& high, int id);
    /// Whether the circle through a, b and p, widened a little, lies inside the box from
    /// low to high. On p's side of a-b only the points inside that circle see a-b under a
    /// larger angle than p does, or under nearly the same. False for a triangle nearly flat
    /// at a corner, whose circle's centre is badly rounded.
    static bool CircleInBox(const Vec2D& a, const Vec2D& b, const Vec2D& p, const Vec2D& low, const Vec2D& high);

    // Settings.
    bool allCandidates = false; ///< every live vertex use is a candidate for every edge
    bool insertInterior = true; ///< scatter interior points before and smooth them after
    double minDistRatio = 0.2;  ///< interior points closer to an edge than this x its length are dropped
    double sizeRatio = 1.1;     ///< cell size at a boundary edge as a multiple of its length
    bool debugDump = false;     ///< write the front and the triangles to standard output per step
    int debugFrom = -1;         ///< first step count after which the dump is written

    // Input and results.
    Dict<int, Vertex> vertices;
    List<UPair<int>> boundaryEdges;
    int nextVertexId = 0;
    List<Triangle> triangles;

private:
    /// A choice the quick paths leave to the full search.
    static constexpr int kUndecided = -2;
    /// The half-widths of ChooseNearby's boxes, in edge lengths.
    static constexpr double kTightReach = 1.25;
    static constexpr double kWideReach = 2.25;

    /// A live vertex use as the point grid files it.
    struct GridPoint {
        int id = -1;
        Vec2D position;
    };
    /// A front edge as the edge grid files it under its segment's box.
    struct GridEdge {
        int id = -1;
        int startVertex = -1;
        int endVertex = -1;
        Vec2D start;
        Vec2D end;
    };

    bool BuildLoops(List<List<int>>& loops) const;
    void SetUpFront(const List<List<int>>& loops);
    void SetUpGrids();
    void InsertGridEdge(const FrontEdge& edge);
    int AddFrontEdge(int startUse, int endUse, int prevEdge, int nextEdge);
    void RemoveFrontEdge(int edge);
    void RequeueEdge(int edge);
    void RemoveUse(int use);
    bool AdvanceFront();
    /// The candidates of the full search; false when they come in the grid's order
    /// rather than the tree's (treeOrder false).
    bool CollectCandidates(const FrontEdge& edge, List<int>& candidates, bool treeOrder);
    int ChooseCandidate(const FrontEdge& edge, const List<int>& candidates, bool inOrder);
    /// Whether the grid finds the same points as the tree in the box: not for boxes or
    /// points that are not finite.
    bool GridAnswers(const Vec2D& low, const Vec2D& high) const;
    /// The point tree, brought up to date.
    PointSearchTree2D& PointTree();
    int ChooseNearby(const FrontEdge& edge);
    /// ChooseNearby's pick among the points within reach x the edge length of its
    /// midpoint, or kUndecided; `wider` false when a wider box cannot decide either.
    int ChooseInBox(const FrontEdge& edge, double reach, bool& wider);
    bool RankCandidates(const FrontEdge& edge, std::span<const int> candidates);
    /// Adds the use at p to the ranked candidates when it sees the edge from the region;
    /// false when it was added with a pseudo-angle too near 0 to be trusted.
    bool RankCandidate(const FrontEdge& edge, int use, const Vec2D& p);
    int PickRanked(const FrontEdge& edge);
    int ChooseByAngle(const FrontEdge& edge);
    bool Acceptable(const FrontEdge& edge, int use);
    /// Whether a new side of the triangle A, B, P properly crosses a front edge.
    bool CrossesFront(int useP, int useA, int useB);
    void CloseTriangle(int edge);
    void UpdateFront(int edge, int useV);
    void AddTriangle(int useA, int useB, int useC);
    void DumpState() const;
    void Smooth();
    const Vec2D& UsePosition(int use) const;
    /// The live front edge of the id.
    FrontEdge& Edge(int id);

    /// The live vertex uses, added in increasing order of their ids. Whether a use is
    /// live, and how many are, is kept by id; the table that orders them for the full
    /// search over all of them is entered only when first asked for, as the same run of
    /// additions and removals would have left it, and kept up from then on.
    class LiveUses {
    public:
        void Clear();
        void Add(int use);
        /// Nothing happens for a use that is not live.
        void Remove(int use);
        bool Contains(int use) const { return use >= 0 && use < int(live_.size()) && live_[use]; }
        int Count() const { return count_; }
        /// The table of the live uses (value 0), in the order of the run.
        const Dict<int, int>& Table();

    private:
        std::vector<char> live_;
        int count_ = 0;
        bool entered_ = false;
        Dict<int, int> table_;
        Dict<int, int>::GrowthCount growth_{table_};
        /// The uses after whose addition the table would have grown.
        std::vector<int> grewAfter_;
    };

    std::vector<VertexUse> uses_;
    LiveUses liveUses_;
    /// The front edges by id, removed ones with id -1; the ids of removed edges are handed
    /// out again, so the table stays as long as the longest front.
    std::vector<FrontEdge> frontEdges_;
    std::vector<int> freeEdgeIds_;
    int frontEdgeCount_ = 0;
    EdgePriorityQueue edgeQueue_;
    VtxUsePriorityQueue candidateQueue_;
    /// A change of the live uses, kept for the point tree.
    struct TreeChange {
        int use = -1;
        bool insert = false;
        Vec2D position;
    };
    /// The live uses in a tree, made and brought up to date only when asked for: the
    /// points it starts from and the changes since, of which the first treeChangesDone_
    /// went into it.
    std::unique_ptr<PointSearchTree2D> pointTree_;
    List<Pair<Vec2D, int>> treePoints_;
    std::vector<TreeChange> treeChanges_;
    std::size_t treeChangesDone_ = 0;
    /// The live uses again, for the quick search: a grid answers a box query for the same
    /// points as the tree, in another order.
    std::unique_ptr<BucketGrid2D<GridPoint>> pointGrid_;
    /// The front edges, for the crossing test, which only asks whether any edge crosses.
    std::unique_ptr<BucketGrid2D<GridEdge>> edgeGrid_;
    int steps_ = 0;
    /// ChooseCandidate's work list: (use, pseudo-angle) of the candidates that see the edge.
    std::vector<Pair<int, double>> ranked_;
    /// ChooseInBox's work list: the points in the box and in front of the edge.
    std::vector<GridPoint> nearby_;
    /// CrossesFront's work list: the edges whose boxes meet the triangle's.
    std::vector<const GridEdge*> nearbyEdges_;
};

} // namespace ZTools
