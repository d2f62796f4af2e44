#include "geometry/PlanarMesh.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>

namespace ZTools {

namespace {

constexpr double kTwoPi = 6.283185307179586;
/// An edge that found no acceptable vertex this often (while still the shortest) ends the run.
constexpr int kMaxRetries = 100;

/// Counter-clockwise angle at p from the direction to `from` to the direction to `to`, in
/// [0, 2 pi); 0 when a direction has zero length.
double CcwAngle(const Vec2D& p, const Vec2D& from, const Vec2D& to)
{
    const Vec2D a = from - p;
    const Vec2D b = to - p;
    if (a.Dot(a) == 0.0 || b.Dot(b) == 0.0)
        return 0.0;
    double angle = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
    if (angle < 0.0)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
}

/// Two angles or pseudo-angles this close are told apart by the angles themselves; the
/// rounding of either is some 1e-15.
constexpr double kMargin = 1e-9;

/// Whether std::hypot(dx, dy) < limit. A sum of squares above four times the squared limit
/// puts the point twice the limit away whatever the rounding, so the root is taken only
/// for points near the limit (and for limits too small or large to square).
bool Within(double dx, double dy, double limit)
{
    const double square = dx * dx + dy * dy;
    const double bound = limit * limit;
    if (bound > 1e-290 && square > 4.0 * bound && square <= std::numeric_limits<double>::max())
        return false;
    return std::hypot(dx, dy) < limit;
}

/// A value that grows with the counter-clockwise angle from u to v, from 0 to 4 as the angle
/// goes from 0 to 2 pi, at between a half and the full rate of the angle; not a number
/// when the vectors are too short or too long for their products. Without a root or an
/// arc tangent it is a fraction of the cost of the angle.
double PseudoAngle(const Vec2D& u, const Vec2D& v)
{
    const double c = u.Cross(v);
    const double d = u.Dot(v);
    const double sum = std::fabs(c) + std::fabs(d);
    if (!(sum > 1e-280 && sum < 1e280))
        return std::numeric_limits<double>::quiet_NaN();
    return c >= 0.0 ? 1.0 - d / sum : 3.0 + d / sum;
}

/// CcwAngle(p, from, a) > CcwAngle(p, from, b). The pseudo-angles answer when they lie
/// clearly apart and clear of 0 and 2 pi (where CcwAngle may wrap round); otherwise the
/// angles themselves do, so the answer is always theirs.
bool WiderAngle(const Vec2D& p, const Vec2D& from, const Vec2D& a, const Vec2D& b)
{
    const Vec2D ray = from - p;
    const double first = PseudoAngle(ray, a - p);
    const double second = PseudoAngle(ray, b - p);
    if (first > kMargin && first < 4.0 - kMargin && second > kMargin && second < 4.0 - kMargin) {
        if (first - second > kMargin)
            return true;
        if (second - first > kMargin)
            return false;
    }
    return CcwAngle(p, from, a) > CcwAngle(p, from, b);
}

bool StrictlyOpposite(double a, double b)
{
    return (a > 0.0 && b < 0.0) || (a < 0.0 && b > 0.0);
}

/// Whether segment p1-p2 properly crosses segment q1-q2: touching ends (within 1e-10 of the
/// first segment's length) and collinear overlaps do not count.
bool SegmentsCross(const Vec2D& p1, const Vec2D& p2, const Vec2D& q1, const Vec2D& q2)
{
    if (std::min(p1.x, p2.x) > std::max(q1.x, q2.x) || std::min(q1.x, q2.x) > std::max(p1.x, p2.x))
        return false;
    if (std::min(p1.y, p2.y) > std::max(q1.y, q2.y) || std::min(q1.y, q2.y) > std::max(p1.y, p2.y))
        return false;
    const Vec2D p = p2 - p1;
    // Ends more than twice the tolerance apart by their squares are apart by their distances.
    const double bound = 4e-20 * p.Dot(p);
    auto apart = [bound](const Vec2D& u, const Vec2D& v) {
        const Vec2D d = u - v;
        const double square = d.Dot(d);
        return bound > 1e-290 && square > bound && square <= std::numeric_limits<double>::max();
    };
    if (!(apart(p1, q1) && apart(p1, q2) && apart(p2, q1) && apart(p2, q2))) {
        // Segments that share an end (the usual case here) touch: the bound puts the
        // tolerance above zero, and the shared ends are no distance apart.
        if (bound > 1e-290 && (p1 == q1 || p1 == q2 || p2 == q1 || p2 == q2))
            return false;
        const double tolerance = 1e-10 * p1.Distance(p2);
        if (p1.Distance(q1) < tolerance || p1.Distance(q2) < tolerance || p2.Distance(q1) < tolerance ||
            p2.Distance(q2) < tolerance)
            return false;
    }
    const Vec2D q = q2 - q1;
    return StrictlyOpposite(p.Cross(q1 - p1), p.Cross(q2 - p1)) && StrictlyOpposite(q.Cross(p1 - q1), q.Cross(p2 - q1));
}

} // namespace

RangeSearchTree2D::AABB PlanarMesh::Box(const Vec2D& low, const Vec2D& high, int id)
{
    RangeSearchTree2D::AABB box;
    box.min[0] = low.x;
    box.min[1] = low.y;
    box.max[0] = high.x;
    box.max[1] = high.y;
    box.id = id;
    return box;
}

bool PlanarMesh::CircleInBox(const Vec2D& a, const Vec2D& b, const Vec2D& p, const Vec2D& low, const Vec2D& high)
{
    const Vec2D u = b - a;
    const Vec2D v = p - a;
    const Vec2D w = p - b;
    const double cross = u.Cross(v);
    const double uu = u.Dot(u);
    const double vv = v.Dot(v);
    if (!(cross * cross >= 1e-6 * uu * std::max(vv, w.Dot(w))))
        return false;
    const double d = 2.0 * cross;
    const Vec2D centre(a.x + (v.y * uu - u.y * vv) / d, a.y + (u.x * vv - v.x * uu) / d);
    const double reach = (centre - a).Length() * (1.0 + 1e-6) + 1e-6 * std::sqrt(uu);
    return centre.x - reach >= low.x && centre.x + reach <= high.x && centre.y - reach >= low.y &&
           centre.y + reach <= high.y;
}

namespace {

Vec2D SegmentLow(const Vec2D& a, const Vec2D& b)
{
    return Vec2D(std::min(a.x, b.x), std::min(a.y, b.y));
}

Vec2D SegmentHigh(const Vec2D& a, const Vec2D& b)
{
    return Vec2D(std::max(a.x, b.x), std::max(a.y, b.y));
}

} // namespace

PlanarMesh::PlanarMesh() = default;
PlanarMesh::~PlanarMesh() = default;

PlanarMesh::PlanarMesh(const PlanarMesh& other)
{
    *this = other;
}

PlanarMesh& PlanarMesh::operator=(const PlanarMesh& other)
{
    if (this == &other)
        return *this;
    allCandidates = other.allCandidates;
    insertInterior = other.insertInterior;
    minDistRatio = other.minDistRatio;
    sizeRatio = other.sizeRatio;
    debugDump = other.debugDump;
    debugFrom = other.debugFrom;
    vertices = other.vertices;
    boundaryEdges = other.boundaryEdges;
    nextVertexId = other.nextVertexId;
    triangles = other.triangles;
    uses_ = other.uses_;
    liveUses_ = other.liveUses_;
    frontEdges_ = other.frontEdges_;
    freeEdgeIds_ = other.freeEdgeIds_;
    frontEdgeCount_ = other.frontEdgeCount_;
    steps_ = other.steps_;
    // Queue handles belong to the source's queues: the copy starts with empty queues.
    for (FrontEdge& edge : frontEdges_)
        edge.handle = nullptr;
    edgeQueue_.Clear();
    candidateQueue_.Clear();
    pointTree_.reset();
    treePoints_.Clear();
    treeChanges_.clear();
    treeChangesDone_ = 0;
    pointGrid_.reset();
    edgeGrid_.reset();
    return *this;
}

void PlanarMesh::AddVertex(int id, const Vec2D& position)
{
    vertices.Set(id, Vertex{id, false, position});
    if (id >= nextVertexId)
        nextVertexId = id + 1;
}

void PlanarMesh::AddEdge(int a, int b)
{
    boundaryEdges.Append(UPair<int>{a, b});
}

List<int> PlanarMesh::VertexIds() const
{
    List<int> ids;
    for (const auto& entry : vertices)
        ids.Append(entry.key);
    return ids;
}

List<PlanarMesh::Triangle> PlanarMesh::Triangulate()
{
    triangles.Clear();
    List<List<int>> loops;
    if (!BuildLoops(loops))
        return triangles;
    if (insertInterior)
        AddInteriorPoints();
    else
        allCandidates = true;
    SetUpFront(loops);
    if (!AdvanceFront()) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Error during triangulation"));
        triangles.Clear();
        return triangles;
    }
    if (insertInterior)
        Smooth();
    return triangles;
}

bool PlanarMesh::BuildLoops(List<List<int>>& loops) const
{
    if (boundaryEdges.Count() < 3 || vertices.Count() < 3)
        return false;
    Dict<int, int> next;
    for (int i = 0; i < boundaryEdges.Count(); ++i) {
        const UPair<int>& edge = boundaryEdges[i];
        // An edge from a vertex to itself, or to a vertex that was never added, forms no loop.
        if (edge.first == edge.second || !vertices.Contains(edge.first) || !vertices.Contains(edge.second))
            return false;
        next.Set(edge.first, edge.second);
    }
    int counterClockwise = 0;
    while (next.Count() > 0) {
        const int start = (*next.begin()).key;
        List<int> loop;
        double area = 0.0;
        int vertex = start;
        // Every step removes one map entry, so the walk ends.
        do {
            const int* following = next.Find(vertex);
            if (!following)
                return false;
            const int to = *following;
            next.Remove(vertex);
            loop.Append(vertex);
            const Vec2D& p = vertices.Get(vertex).position;
            const Vec2D& q = vertices.Get(to).position;
            area += (q.y + p.y) * (q.x - p.x);
            vertex = to;
        } while (vertex != start);
        if (area < 0.0)
            ++counterClockwise;
        loops.Append(loop);
    }
    return counterClockwise == 1;
}

void PlanarMesh::LiveUses::Clear()
{
    live_.clear();
    count_ = 0;
    entered_ = false;
    table_.Clear();
    growth_ = Dict<int, int>::GrowthCount(table_);
    grewAfter_.clear();
}

void PlanarMesh::LiveUses::Add(int use)
{
    ZASSERT(use >= int(live_.size()));
    live_.resize(std::size_t(use) + 1, 0);
    live_[use] = 1;
    ++count_;
    if (entered_)
        table_.Set(use, 0);
    else if (growth_.Add())
        grewAfter_.push_back(use);
}

void PlanarMesh::LiveUses::Remove(int use)
{
    if (!Contains(use))
        return;
    live_[use] = 0;
    --count_;
    if (entered_)
        table_.Remove(use);
    else
        growth_.Remove();
}

const Dict<int, int>& PlanarMesh::LiveUses::Table()
{
    if (entered_)
        return table_;
    // The survivors in the order they came, and per growth how many of them were in.
    std::vector<Pair<int, int>> entries;
    entries.reserve(count_);
    std::vector<int> grownAfter;
    std::size_t growth = 0;
    for (int use = 0; use < int(live_.size()); ++use) {
        if (live_[use])
            entries.push_back(Pair<int, int>{use, 0});
        for (; growth < grewAfter_.size() && grewAfter_[growth] == use; ++growth)
            grownAfter.push_back(int(entries.size()));
    }
    table_.AddAll(entries.data(), int(entries.size()), grownAfter.data(), int(grownAfter.size()));
    entered_ = true;
    return table_;
}

PlanarMesh::FrontEdge& PlanarMesh::Edge(int id)
{
    ZASSERT(id >= 0 && id < int(frontEdges_.size()) && frontEdges_[id].id == id);
    return frontEdges_[id];
}

const Vec2D& PlanarMesh::UsePosition(int use) const
{
    return uses_[use].position;
}

void PlanarMesh::SetUpFront(const List<List<int>>& loops)
{
    uses_.clear();
    liveUses_.Clear();
    frontEdges_.clear();
    freeEdgeIds_.clear();
    frontEdgeCount_ = 0;
    steps_ = 0;
    edgeQueue_.Clear();
    candidateQueue_.Clear();

    Dict<int, int> useOfVertex;
    List<Pair<Vec2D, int>> points;
    for (const auto& entry : vertices) {
        const int use = int(uses_.size());
        VertexUse record;
        record.vertex = entry.key;
        record.position = entry.value.position;
        uses_.push_back(record);
        points.Append(Pair<Vec2D, int>{entry.value.position, use});
        liveUses_.Add(use);
        useOfVertex.Set(entry.key, use);
        if (entry.key >= nextVertexId)
            nextVertexId = entry.key + 1;
    }
    pointGrid_.reset();
    edgeGrid_.reset();
    for (int l = 0; l < loops.Count(); ++l) {
        const List<int>& loop = loops[l];
        const int n = loop.Count();
        const int firstEdge = int(frontEdges_.size());
        for (int k = 0; k < n; ++k) {
            vertices.Get(loop[k]).boundary = true;
            VertexUse& use = uses_[useOfVertex.Get(loop[k])];
            use.prevUse = useOfVertex.Get(loop[(k + n - 1) % n]);
            use.nextUse = useOfVertex.Get(loop[(k + 1) % n]);
        }
        for (int k = 0; k < n; ++k) {
            const int startUse = useOfVertex.Get(loop[k]);
            const int endUse = useOfVertex.Get(loop[(k + 1) % n]);
            const int edge = AddFrontEdge(startUse, endUse, firstEdge + (k + n - 1) % n, firstEdge + (k + 1) % n);
            uses_[startUse].nextEdge = edge;
            uses_[endUse].prevEdge = edge;
        }
    }
    // The point tree, whose order only the rare choice by angle needs, is made then.
    pointTree_.reset();
    treePoints_ = points;
    treeChanges_.clear();
    treeChangesDone_ = 0;
    SetUpGrids();
}

void PlanarMesh::SetUpGrids()
{
    // Cells of about one and a half typical front edges: the searches look a few edge
    // lengths around an edge, and the region's points are spaced like its boundary.
    Vec2D low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    Vec2D high = -low;
    for (const VertexUse& use : uses_) {
        low = Vec2D(std::min(low.x, use.position.x), std::min(low.y, use.position.y));
        high = Vec2D(std::max(high.x, use.position.x), std::max(high.y, use.position.y));
    }
    std::vector<double> lengths;
    lengths.reserve(frontEdgeCount_);
    for (const FrontEdge& edge : frontEdges_)
        if (edge.id >= 0)
            lengths.push_back(edge.length);
    double cell = 0.0;
    if (!lengths.empty()) {
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        cell = 1.5 * lengths[lengths.size() / 2];
    }
    const long maxCells = 2L * int(uses_.size()) + 64;
    pointGrid_ = std::make_unique<BucketGrid2D<GridPoint>>(low, high, cell, maxCells);
    edgeGrid_ = std::make_unique<BucketGrid2D<GridEdge>>(low, high, cell, maxCells);
    for (int use = 0; use < int(uses_.size()); ++use)
        if (liveUses_.Contains(use))
            pointGrid_->Insert(GridPoint{use, uses_[use].position}, uses_[use].position, uses_[use].position);
    for (const FrontEdge& edge : frontEdges_)
        if (edge.id >= 0)
            InsertGridEdge(edge);
}

void PlanarMesh::InsertGridEdge(const FrontEdge& edge)
{
    const GridEdge item{edge.id, uses_[edge.startUse].vertex, uses_[edge.endUse].vertex, edge.start, edge.end};
    edgeGrid_->Insert(item, SegmentLow(edge.start, edge.end), SegmentHigh(edge.start, edge.end));
}

int PlanarMesh::AddFrontEdge(int startUse, int endUse, int prevEdge, int nextEdge)
{
    FrontEdge edge;
    if (freeEdgeIds_.empty()) {
        edge.id = int(frontEdges_.size());
        frontEdges_.emplace_back();
    } else {
        edge.id = freeEdgeIds_.back();
        freeEdgeIds_.pop_back();
    }
    edge.startUse = startUse;
    edge.endUse = endUse;
    edge.prevEdge = prevEdge;
    edge.nextEdge = nextEdge;
    edge.start = UsePosition(startUse);
    edge.end = UsePosition(endUse);
    edge.length = edge.start.Distance(edge.end);
    edge.midpoint = (edge.start + edge.end) * 0.5;
    edge.handle = edgeQueue_.PushWithHandle(Pair<int, double>{edge.id, edge.length});
    if (edgeGrid_)
        InsertGridEdge(edge);
    frontEdges_[edge.id] = edge;
    ++frontEdgeCount_;
    return edge.id;
}

void PlanarMesh::RemoveFrontEdge(int edge)
{
    FrontEdge& record = Edge(edge);
    edgeQueue_.Remove(record.handle);
    if (edgeGrid_)
        edgeGrid_->Remove(edge, SegmentLow(record.start, record.end), SegmentHigh(record.start, record.end));
    record.id = -1;
    record.handle = nullptr;
    freeEdgeIds_.push_back(edge);
    --frontEdgeCount_;
}

void PlanarMesh::RequeueEdge(int edge)
{
    FrontEdge& record = Edge(edge);
    edgeQueue_.Remove(record.handle);
    record.handle = edgeQueue_.PushWithHandle(Pair<int, double>{edge, record.length});
}

void PlanarMesh::RemoveUse(int use)
{
    if (!liveUses_.Contains(use))
        return;
    liveUses_.Remove(use);
    treeChanges_.push_back(TreeChange{use, false, Vec2D()});
    pointGrid_->Remove(use, uses_[use].position, uses_[use].position);
    VertexUse& record = uses_[use];
    record.prevUse = record.nextUse = record.prevEdge = record.nextEdge = -1;
}

void PlanarMesh::AddTriangle(int useA, int useB, int useC)
{
    Triangle triangle;
    triangle.vertices[0] = uses_[useA].vertex;
    triangle.vertices[1] = uses_[useB].vertex;
    triangle.vertices[2] = uses_[useC].vertex;
    triangles.Append(triangle);
}

bool PlanarMesh::AdvanceFront()
{
    // Euler's formula bounds the triangle count by twice the vertex uses plus the loops; a
    // front that goes beyond that (or keeps failing) has gone wrong.
    const int maxTriangles = 2 * int(uses_.size()) + frontEdgeCount_ + 10;
    int failedEdge = -1;
    int failuresInRow = 0;
    while (edgeQueue_.Count() > 0) {
        const int s = edgeQueue_.Top()->first;
        FrontEdge& edge = Edge(s);
        if (s == failedEdge && edge.retries >= kMaxRetries)
            return false;
        if (failuresInRow > kMaxRetries * (edgeQueue_.Count() + 1))
            return false;

        const FrontEdge& prev = Edge(edge.prevEdge);
        const FrontEdge& next = Edge(edge.nextEdge);
        if (prev.startUse == next.endUse && prev.id != next.id) {
            CloseTriangle(s);
            ++steps_;
            if (debugDump && steps_ > debugFrom)
                DumpState();
            continue;
        }

        int chosen = ChooseNearby(edge);
        if (chosen == kUndecided) {
            List<int> candidates;
            const bool inOrder = CollectCandidates(edge, candidates, false);
            chosen = ChooseCandidate(edge, candidates, inOrder);
        }
        if (chosen < 0) {
            if (edge.retries < kMaxRetries) {
                ++edge.retries;
                RequeueEdge(s);
            }
            failedEdge = s;
            ++failuresInRow;
            continue;
        }
        AddTriangle(edge.startUse, edge.endUse, chosen);
        UpdateFront(s, chosen);
        ++steps_;
        failedEdge = -1;
        failuresInRow = 0;
        if (debugDump && steps_ > debugFrom)
            DumpState();
        if (triangles.Count() > maxTriangles)
            return false;
    }
    return true;
}

void PlanarMesh::CloseTriangle(int s)
{
    const FrontEdge edge = Edge(s);
    const int third = Edge(edge.prevEdge).startUse;
    AddTriangle(edge.startUse, edge.endUse, third);
    const int prevEdge = edge.prevEdge;
    const int nextEdge = edge.nextEdge;
    RemoveFrontEdge(s);
    RemoveFrontEdge(prevEdge);
    RemoveFrontEdge(nextEdge);
    RemoveUse(edge.startUse);
    RemoveUse(edge.endUse);
    RemoveUse(third);
}

bool PlanarMesh::CollectCandidates(const FrontEdge& edge, List<int>& candidates, bool treeOrder)
{
    candidates.Clear();
    if (allCandidates || liveUses_.Count() < 10 || edge.retries >= 2) {
        for (const auto& entry : liveUses_.Table())
            candidates.Append(entry.key);
        return true;
    }
    bool inOrder = true;
    auto near = [&](double factor) {
        const double half = factor * edge.length;
        const Vec2D low = edge.midpoint - Vec2D(half, half);
        const Vec2D high = edge.midpoint + Vec2D(half, half);
        if (treeOrder || !GridAnswers(low, high))
            return PointTree().FindNear(low, high);
        inOrder = false;
        List<int> found;
        pointGrid_->VisitBox(low, high, [&](const GridPoint& point) {
            const Vec2D& p = point.position;
            if (!(p.x < low.x || p.x > high.x || p.y < low.y || p.y > high.y))
                found.Append(point.id);
            return false;
        });
        return found;
    };
    if (edge.retries == 1) {
        candidates = near(20.0);
        return inOrder;
    }
    candidates = near(5.0);
    if (candidates.Count() < 3)
        candidates = near(10.0);
    return inOrder;
}

int PlanarMesh::ChooseCandidate(const FrontEdge& edge, const List<int>& candidates, bool inOrder)
{
    if (RankCandidates(edge, std::span<const int>(candidates.begin(), candidates.Count()))) {
        const int chosen = PickRanked(edge);
        if (chosen != kUndecided)
            return chosen;
    }
    // The angles decide, and their queue settles ties by the order the candidates came
    // in: the tree's.
    if (!inOrder) {
        List<int> ordered;
        CollectCandidates(edge, ordered, true);
        RankCandidates(edge, std::span<const int>(ordered.begin(), ordered.Count()));
    }
    return ChooseByAngle(edge);
}

bool PlanarMesh::GridAnswers(const Vec2D& low, const Vec2D& high) const
{
    return std::isfinite(low.x) && std::isfinite(low.y) && std::isfinite(high.x) && std::isfinite(high.y)
        && !pointGrid_->HasNonFinite();
}

PointSearchTree2D& PlanarMesh::PointTree()
{
    // The tree goes through the same build, removals and insertions as the front made,
    // in the same order, so it is the tree it would have been.
    if (!pointTree_)
        pointTree_ = PointSearchTree2D::Create(treePoints_);
    for (; treeChangesDone_ < treeChanges_.size(); ++treeChangesDone_) {
        const TreeChange& change = treeChanges_[treeChangesDone_];
        if (change.insert)
            pointTree_->Insert(change.position, change.use);
        else
            pointTree_->Remove(change.use);
    }
    return *pointTree_;
}

int PlanarMesh::ChooseNearby(const FrontEdge& edge)
{
    // The usual search ranks the points within five edge lengths of the midpoint (each
    // way). A smaller box mostly settles the choice: on the region's side of the edge only
    // points inside the circle through the edge's ends and the chosen point see the edge
    // under a larger angle, so when that circle lies in the small box every better point
    // was ranked here too. Otherwise, on a near tie, or with fewer than three points here
    // (the usual box may then widen), the full search decides.
    if (allCandidates || liveUses_.Count() < 10 || edge.retries != 0)
        return kUndecided;
    // The chosen point's circle mostly reaches less than 1.25 edge lengths from the
    // midpoint (a right angle at an end of the edge reaches 1.21), so the tight box
    // decides most edges with a third of the wide box's points; the wide box takes the
    // flatter triangles.
    for (const double reach : {kTightReach, kWideReach}) {
        bool wider = true;
        const int chosen = ChooseInBox(edge, reach, wider);
        if (chosen != kUndecided || !wider)
            return chosen;
    }
    return kUndecided;
}

int PlanarMesh::ChooseInBox(const FrontEdge& edge, double reach, bool& wider)
{
    const double half = reach * edge.length;
    const Vec2D low = edge.midpoint - Vec2D(half, half);
    const Vec2D high = edge.midpoint + Vec2D(half, half);
    // Points or boxes that are not finite are left to the tree, whose answer for them the
    // grid would not repeat.
    if (!GridAnswers(low, high)) {
        wider = false;
        return kUndecided;
    }
    // The same points as the tree finds in the box (the same closed test), ranked as they
    // come, in another order: a decided pick does not depend on the order, and an
    // undecided one is left to the full search over the tree's.
    // The box test and RankCandidate's first test (whether the point lies in front of the
    // edge) go either way at random, so the points that pass both are gathered without a
    // branch on them and ranked after, in the order they came.
    int inBox = 0;
    std::size_t gathered = 0;
    pointGrid_->VisitBox(low, high, [&](const GridPoint& point) {
        if (gathered == nearby_.size())
            nearby_.resize(2 * gathered + 32);
        const Vec2D& p = point.position;
        const bool inside = !(p.x < low.x) & !(p.x > high.x) & !(p.y < low.y) & !(p.y > high.y);
        const bool inFront = !((edge.start - p).Cross(edge.end - p) <= 0.0);
        inBox += inside;
        nearby_[gathered] = point;
        gathered += inside & inFront;
        return false;
    });
    bool ranked = true;
    ranked_.clear();
    for (std::size_t i = 0; i < gathered; ++i)
        ranked = RankCandidate(edge, nearby_[i].id, nearby_[i].position) && ranked;
    // A candidate nearly in line with the edge stays in any wider box.
    wider = ranked;
    if (inBox < 3 || !ranked)
        return kUndecided;
    const int chosen = PickRanked(edge);
    if (chosen < 0 || !CircleInBox(edge.start, edge.end, UsePosition(chosen), low, high))
        return kUndecided;
    return chosen;
}

bool PlanarMesh::RankCandidates(const FrontEdge& edge, std::span<const int> candidates)
{
    ranked_.clear();
    bool ranked = true;
    for (const int use : candidates)
        ranked = RankCandidate(edge, use, uses_[use].position) && ranked;
    return ranked;
}

bool PlanarMesh::RankCandidate(const FrontEdge& edge, int use, const Vec2D& p)
{
    if (use == edge.startUse || use == edge.endUse)
        return true;
    const Vec2D& a = edge.start;
    const Vec2D& b = edge.end;
    // The tests only filter, so the cheapest comes first: half the points lie behind the edge.
    const Vec2D toA = a - p;
    const Vec2D toB = b - p;
    if (toA.Cross(toB) <= 0.0)
        return true;
    const double closest = 1e-12 * edge.length;
    if (Within(p.x - a.x, p.y - a.y, closest) || Within(p.x - b.x, p.y - b.y, closest))
        return true;
    // The edge's midpoint must lie inside the region's angle at a front vertex.
    const VertexUse& record = uses_[use];
    if (record.prevUse >= 0 && !WiderAngle(p, uses_[record.nextUse].position, uses_[record.prevUse].position, edge.midpoint))
        return true;
    const double key = PseudoAngle(toA, toB);
    ranked_.push_back(Pair<int, double>{use, key});
    // A candidate nearly in line with the edge may have its angle wrapped round to 2 pi.
    return key > kMargin;
}

int PlanarMesh::PickRanked(const FrontEdge& edge)
{
    // Largest angle first. The pseudo-angle orders the candidates as the angle does, except
    // between two within the margin, whose order only the angles (and the queue's ties)
    // settle. Mostly the first pick is taken; after a few rejections the rest are sorted.
    constexpr int kScannedPicks = 8;
    int left = int(ranked_.size());
    for (int picks = 0; picks < kScannedPicks && left > 0; ++picks, --left) {
        int best = -1;
        double runnerUp = -1.0;
        for (int i = 0; i < int(ranked_.size()); ++i) {
            const double key = ranked_[i].second;
            if (key < 0.0)
                continue;
            if (best < 0 || key > ranked_[best].second) {
                if (best >= 0)
                    runnerUp = ranked_[best].second;
                best = i;
            } else if (key > runnerUp) {
                runnerUp = key;
            }
        }
        if (ranked_[best].second - runnerUp <= kMargin)
            return kUndecided;
        if (Acceptable(edge, ranked_[best].first))
            return ranked_[best].first;
        ranked_[best].second = -1.0;
    }
    if (left == 0)
        return -1;
    std::vector<Pair<int, double>> rest;
    rest.reserve(left);
    for (const auto& entry : ranked_)
        if (entry.second >= 0.0)
            rest.push_back(entry);
    std::sort(rest.begin(), rest.end(), [](const auto& x, const auto& y) { return x.second > y.second; });
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (i + 1 < rest.size() && rest[i].second - rest[i + 1].second <= kMargin)
            return kUndecided;
        if (Acceptable(edge, rest[i].first))
            return rest[i].first;
    }
    return -1;
}

int PlanarMesh::ChooseByAngle(const FrontEdge& edge)
{
    candidateQueue_.Clear();
    for (const auto& entry : ranked_)
        candidateQueue_.Push(Pair<int, double>{entry.first, CcwAngle(UsePosition(entry.first), edge.start, edge.end)});
    while (const Pair<int, double>* top = candidateQueue_.Pop())
        if (Acceptable(edge, top->first))
            return top->first;
    return -1;
}

bool PlanarMesh::Acceptable(const FrontEdge& edge, int use)
{
    const int vertex = uses_[use].vertex;
    if (vertex == uses_[edge.startUse].vertex || vertex == uses_[edge.endUse].vertex)
        return false;
    return !CrossesFront(use, edge.startUse, edge.endUse);
}

bool PlanarMesh::CrossesFront(int useP, int useA, int useB)
{
    const Vec2D& p = UsePosition(useP);
    const Vec2D& a = UsePosition(useA);
    const Vec2D& b = UsePosition(useB);
    // SegmentsCross refuses two segments whose boxes do not meet, so only edges whose boxes
    // meet the triangle's can cross its new sides.
    const Vec2D low(std::min({p.x, a.x, b.x}), std::min({p.y, a.y, b.y}));
    const Vec2D high(std::max({p.x, a.x, b.x}), std::max({p.y, a.y, b.y}));
    // Only whether some edge crosses counts, so the grid's cells around the box (which
    // may name an edge twice) serve as well as the edges whose boxes meet it.
    // A side cannot cross an edge that ends at one of its own corners, so such edges are
    // let off by their vertices, which is cheaper than SegmentsCross finding the shared
    // end. Every other edge counts, those at the third corner too: where the front turns
    // back on itself (the foot of a thin spike, or a vertex the front passes twice) an
    // edge from B can run through the triangle and out across P-A, or one from A across B-P.
    const int vertexP = uses_[useP].vertex;
    const int vertexA = uses_[useA].vertex;
    const int vertexB = uses_[useB].vertex;
    auto endsAt = [](const GridEdge& edge, int first, int second) {
        return edge.startVertex == first || edge.endVertex == first || edge.startVertex == second
            || edge.endVertex == second;
    };
    auto crosses = [&](const GridEdge& edge) {
        if (!endsAt(edge, vertexB, vertexP) && SegmentsCross(b, p, edge.start, edge.end))
            return true;
        return !endsAt(edge, vertexP, vertexA) && SegmentsCross(p, a, edge.start, edge.end);
    };
    const bool finite = std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(a.x) && std::isfinite(a.y)
        && std::isfinite(b.x) && std::isfinite(b.y);
    if (!finite)
        return edgeGrid_->VisitBox(low, high, crosses);
    // An edge whose box misses the triangle's misses the boxes of both new sides, which
    // SegmentsCross tests first (with the same minima and maxima of the edge's ends), when
    // the corners are finite. Most edges the cells name are such, at random, so the others
    // are gathered without a branch on them and tested after.
    std::size_t gathered = 0;
    edgeGrid_->VisitBox(low, high, [&](const GridEdge& edge) {
        if (gathered == nearbyEdges_.size())
            nearbyEdges_.resize(2 * gathered + 32);
        const double minX = std::min(edge.start.x, edge.end.x), maxX = std::max(edge.start.x, edge.end.x);
        const double minY = std::min(edge.start.y, edge.end.y), maxY = std::max(edge.start.y, edge.end.y);
        const bool apart = (minX > high.x) | (maxX < low.x) | (minY > high.y) | (maxY < low.y);
        nearbyEdges_[gathered] = &edge;
        gathered += !apart;
        return false;
    });
    for (std::size_t i = 0; i < gathered; ++i)
        if (crosses(*nearbyEdges_[i]))
            return true;
    return false;
}

void PlanarMesh::UpdateFront(int s, int useV)
{
    const FrontEdge edge = Edge(s);
    const int useA = edge.startUse;
    const int useB = edge.endUse;
    const int before = edge.prevEdge;
    const int after = edge.nextEdge;
    VertexUse v = uses_[useV];

    auto link = [&](int from, int to) {
        Edge(from).nextEdge = to;
        Edge(to).prevEdge = from;
    };
    auto relinkUses = [&](int from, int to, int edgeId) {
        uses_[from].nextUse = to;
        uses_[from].nextEdge = edgeId;
        uses_[to].prevUse = from;
        uses_[to].prevEdge = edgeId;
    };

    if (v.prevUse < 0) {
        // A vertex not yet on the front: the edge bends out to it.
        const int toV = AddFrontEdge(useA, useV, before, -1);
        const int fromV = AddFrontEdge(useV, useB, toV, after);
        link(before, toV);
        link(toV, fromV);
        link(fromV, after);
        relinkUses(useA, useV, toV);
        relinkUses(useV, useB, fromV);
        RemoveFrontEdge(s);
        RequeueEdge(before);
        RequeueEdge(after);
        return;
    }
    if (v.nextUse == useA) {
        // V -> A -> B becomes V -> B; A leaves the front.
        const int vToA = before;
        const int beforeV = Edge(vToA).prevEdge;
        const int fromV = AddFrontEdge(useV, useB, beforeV, after);
        link(beforeV, fromV);
        link(fromV, after);
        relinkUses(useV, useB, fromV);
        RemoveFrontEdge(s);
        RemoveFrontEdge(vToA);
        RemoveUse(useA);
        RequeueEdge(beforeV);
        RequeueEdge(after);
        return;
    }
    if (v.prevUse == useB) {
        // A -> B -> V becomes A -> V; B leaves the front.
        const int bToV = after;
        const int afterV = Edge(bToV).nextEdge;
        const int toV = AddFrontEdge(useA, useV, before, afterV);
        link(before, toV);
        link(toV, afterV);
        relinkUses(useA, useV, toV);
        RemoveFrontEdge(s);
        RemoveFrontEdge(bToV);
        RemoveUse(useB);
        RequeueEdge(before);
        RequeueEdge(afterV);
        return;
    }

    // V lies elsewhere on the front: the front splits into two loops (or two loops merge),
    // and V's vertex gets a second use.
    const int useW = int(uses_.size());
    VertexUse second;
    second.vertex = v.vertex;
    second.position = v.position;
    uses_.push_back(second);
    treeChanges_.push_back(TreeChange{useW, true, UsePosition(useW)});
    pointGrid_->Insert(GridPoint{useW, UsePosition(useW)}, UsePosition(useW), UsePosition(useW));
    liveUses_.Add(useW);

    const int vIn = v.prevEdge;
    const int vOut = v.nextEdge;
    const int toW = AddFrontEdge(useA, useW, before, vOut);
    link(before, toW);
    link(toW, vOut);
    relinkUses(useA, useW, toW);
    relinkUses(useW, v.nextUse, vOut);
    Edge(vOut).startUse = useW;

    const int fromV = AddFrontEdge(useV, useB, vIn, after);
    link(vIn, fromV);
    link(fromV, after);
    relinkUses(useV, useB, fromV);

    RemoveFrontEdge(s);
    RequeueEdge(before);
    RequeueEdge(after);
    RequeueEdge(vIn);
    RequeueEdge(vOut);
}

void PlanarMesh::DumpState() const
{
    std::ostream& out = std::cout;
    for (const FrontEdge& edge : frontEdges_) {
        if (edge.id < 0)
            continue;
        out << "e " << edge.start.x << " " << edge.start.y << " 0 " << edge.end.x << " " << edge.end.y << " 0\n";
        out << "v " << edge.start.x << " " << edge.start.y << " 0 \n";
        out << "t " << edge.start.x << " " << edge.start.y << " 0 " << edge.startUse << "\n";
        out << "t " << edge.midpoint.x << " " << edge.midpoint.y << " 0 " << edge.id << "\n";
    }
    for (const auto& entry : vertices)
        out << "v " << entry.value.position.x << " " << entry.value.position.y << " 0\n";
    for (int i = 0; i < triangles.Count(); ++i) {
        Vec2D corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = vertices.Get(triangles[i][k]).position;
        for (int k = 0; k < 3; ++k) {
            const Vec2D& p = corner[k];
            const Vec2D& q = corner[(k + 1) % 3];
            out << "e " << p.x << " " << p.y << " 0 " << q.x << " " << q.y << " 0\n";
        }
        out << "p 3 ";
        for (int k = 0; k < 3; ++k)
            out << corner[k].x << " " << corner[k].y << " 0 ";
        out << "\n";
        const Vec2D centroid = (corner[0] + corner[1] + corner[2]) / 3.0;
        out << "t " << centroid.x << " " << centroid.y << " 0 " << i << "\n";
    }
    out << "a " << steps_ << "\n";
    out << "f\n";
}

} // namespace ZTools
