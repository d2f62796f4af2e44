#include "geometry/PlanarMesh.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <cmath>
#include <iostream>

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
    if (a.Length() == 0.0 || b.Length() == 0.0)
        return 0.0;
    double angle = std::atan2(b.y, b.x) - std::atan2(a.y, a.x);
    if (angle < 0.0)
        angle += kTwoPi;
    if (angle >= kTwoPi)
        angle -= kTwoPi;
    return angle;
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
    const double tolerance = 1e-10 * p1.Distance(p2);
    if (p1.Distance(q1) < tolerance || p1.Distance(q2) < tolerance || p2.Distance(q1) < tolerance ||
        p2.Distance(q2) < tolerance)
        return false;
    const Vec2D p = p2 - p1;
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
    nextEdgeId_ = other.nextEdgeId_;
    steps_ = other.steps_;
    // Queue handles belong to the source's queues: the copy starts with empty queues.
    for (auto entry : frontEdges_)
        entry.value.handle = nullptr;
    edgeQueue_.Clear();
    candidateQueue_.Clear();
    pointTree_.reset();
    boxTree_.reset();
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

const Vec2D& PlanarMesh::UsePosition(int use) const
{
    return vertices.Get(uses_[use].vertex).position;
}

void PlanarMesh::SetUpFront(const List<List<int>>& loops)
{
    uses_.Clear();
    liveUses_.Clear();
    frontEdges_.Clear();
    nextEdgeId_ = 0;
    steps_ = 0;
    edgeQueue_.Clear();
    candidateQueue_.Clear();

    Dict<int, int> useOfVertex;
    List<Pair<Vec2D, int>> points;
    for (const auto& entry : vertices) {
        const int use = uses_.Count();
        VertexUse record;
        record.vertex = entry.key;
        uses_.Append(record);
        points.Append(Pair<Vec2D, int>{entry.value.position, use});
        liveUses_.Set(use, 0);
        useOfVertex.Set(entry.key, use);
        if (entry.key >= nextVertexId)
            nextVertexId = entry.key + 1;
    }
    boxTree_.reset();
    for (int l = 0; l < loops.Count(); ++l) {
        const List<int>& loop = loops[l];
        const int n = loop.Count();
        const int firstEdge = nextEdgeId_;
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
    pointTree_ = PointSearchTree2D::Create(points);
    List<RangeSearchTree2D::AABB> boxes;
    for (const auto& entry : frontEdges_) {
        const FrontEdge& edge = entry.value;
        boxes.Append(Box(edge.midpoint - Vec2D(edge.length, edge.length), edge.midpoint + Vec2D(edge.length, edge.length), edge.id));
    }
    boxTree_ = RangeSearchTree2D::Create();
    boxTree_->Build(boxes.Count(), boxes.begin());
}

int PlanarMesh::AddFrontEdge(int startUse, int endUse, int prevEdge, int nextEdge)
{
    FrontEdge edge;
    edge.id = nextEdgeId_++;
    edge.startUse = startUse;
    edge.endUse = endUse;
    edge.prevEdge = prevEdge;
    edge.nextEdge = nextEdge;
    edge.start = UsePosition(startUse);
    edge.end = UsePosition(endUse);
    edge.length = edge.start.Distance(edge.end);
    edge.midpoint = (edge.start + edge.end) * 0.5;
    edge.handle = edgeQueue_.PushWithHandle(Pair<int, double>{edge.id, edge.length});
    if (boxTree_)
        boxTree_->Insert(Box(edge.midpoint - Vec2D(0.55 * edge.length, 0.55 * edge.length), edge.midpoint + Vec2D(0.55 * edge.length, 0.55 * edge.length), edge.id));
    frontEdges_.Set(edge.id, edge);
    return edge.id;
}

void PlanarMesh::RemoveFrontEdge(int edge)
{
    FrontEdge& record = frontEdges_.Get(edge);
    edgeQueue_.Remove(record.handle);
    if (boxTree_)
        boxTree_->RemoveIfPresent(edge);
    frontEdges_.Remove(edge);
}

void PlanarMesh::RequeueEdge(int edge)
{
    FrontEdge& record = frontEdges_.Get(edge);
    edgeQueue_.Remove(record.handle);
    record.handle = edgeQueue_.PushWithHandle(Pair<int, double>{edge, record.length});
}

void PlanarMesh::RemoveUse(int use)
{
    if (!liveUses_.Contains(use))
        return;
    liveUses_.Remove(use);
    pointTree_->Remove(use);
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
    const int maxTriangles = 2 * uses_.Count() + frontEdges_.Count() + 10;
    int failedEdge = -1;
    int failuresInRow = 0;
    while (edgeQueue_.Count() > 0) {
        const int s = edgeQueue_.Top()->first;
        FrontEdge& edge = frontEdges_.Get(s);
        if (s == failedEdge && edge.retries >= kMaxRetries)
            return false;
        if (failuresInRow > kMaxRetries * (edgeQueue_.Count() + 1))
            return false;

        const FrontEdge& prev = frontEdges_.Get(edge.prevEdge);
        const FrontEdge& next = frontEdges_.Get(edge.nextEdge);
        if (prev.startUse == next.endUse && prev.id != next.id) {
            CloseTriangle(s);
            ++steps_;
            if (debugDump && steps_ > debugFrom)
                DumpState();
            continue;
        }

        List<int> candidates;
        CollectCandidates(edge, candidates);
        const int chosen = ChooseCandidate(edge, candidates);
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
    const FrontEdge edge = frontEdges_.Get(s);
    const int third = frontEdges_.Get(edge.prevEdge).startUse;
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

void PlanarMesh::CollectCandidates(const FrontEdge& edge, List<int>& candidates) const
{
    if (allCandidates || liveUses_.Count() < 10 || edge.retries >= 2) {
        for (const auto& entry : liveUses_)
            candidates.Append(entry.key);
        return;
    }
    auto near = [&](double factor) {
        const double half = factor * edge.length;
        return pointTree_->FindNear(edge.midpoint - Vec2D(half, half), edge.midpoint + Vec2D(half, half));
    };
    if (edge.retries == 1) {
        candidates = near(20.0);
        return;
    }
    candidates = near(5.0);
    if (candidates.Count() < 3)
        candidates = near(10.0);
}

int PlanarMesh::ChooseCandidate(const FrontEdge& edge, const List<int>& candidates)
{
    candidateQueue_.Clear();
    const Vec2D& a = edge.start;
    const Vec2D& b = edge.end;
    const double closest = 1e-12 * edge.length;
    for (int i = 0; i < candidates.Count(); ++i) {
        const int use = candidates[i];
        if (use == edge.startUse || use == edge.endUse)
            continue;
        const Vec2D& p = UsePosition(use);
        if (p.Distance(a) < closest || p.Distance(b) < closest)
            continue;
        if ((a - p).Cross(b - p) <= 0.0)
            continue;
        const VertexUse& record = uses_[use];
        if (record.prevUse >= 0) {
            // The edge's midpoint must lie inside the region's angle at a front vertex.
            const Vec2D& nextPosition = UsePosition(record.nextUse);
            if (!(CcwAngle(p, nextPosition, UsePosition(record.prevUse)) > CcwAngle(p, nextPosition, edge.midpoint)))
                continue;
        }
        candidateQueue_.Push(Pair<int, double>{use, CcwAngle(p, a, b)});
    }
    const int vertexA = uses_[edge.startUse].vertex;
    const int vertexB = uses_[edge.endUse].vertex;
    while (const Pair<int, double>* top = candidateQueue_.Pop()) {
        const int use = top->first;
        const int vertex = uses_[use].vertex;
        if (vertex == vertexA || vertex == vertexB)
            continue;
        if (CrossesFront(UsePosition(use), edge.startUse, edge.endUse))
            continue;
        return use;
    }
    return -1;
}

bool PlanarMesh::CrossesFront(const Vec2D& p, int useA, int useB) const
{
    const Vec2D& a = UsePosition(useA);
    const Vec2D& b = UsePosition(useB);
    Vec2D low(std::min({p.x, a.x, b.x}), std::min({p.y, a.y, b.y}));
    Vec2D high(std::max({p.x, a.x, b.x}), std::max({p.y, a.y, b.y}));
    const Vec2D widen = (high - low) * 0.5;
    const List<int> found = boxTree_->QueryBox(Box(low - widen, high + widen, 0));
    const int vertexA = uses_[useA].vertex;
    const int vertexB = uses_[useB].vertex;
    for (int i = 0; i < found.Count(); ++i) {
        const FrontEdge* edge = frontEdges_.Find(found[i]);
        if (!edge)
            continue;
        const int startVertex = uses_[edge->startUse].vertex;
        const int endVertex = uses_[edge->endUse].vertex;
        if (startVertex != vertexA && endVertex != vertexA && SegmentsCross(b, p, edge->start, edge->end))
            return true;
        if (startVertex != vertexB && endVertex != vertexB && SegmentsCross(p, a, edge->start, edge->end))
            return true;
    }
    return false;
}

void PlanarMesh::UpdateFront(int s, int useV)
{
    const FrontEdge edge = frontEdges_.Get(s);
    const int useA = edge.startUse;
    const int useB = edge.endUse;
    const int before = edge.prevEdge;
    const int after = edge.nextEdge;
    VertexUse v = uses_[useV];

    auto link = [&](int from, int to) {
        frontEdges_.Get(from).nextEdge = to;
        frontEdges_.Get(to).prevEdge = from;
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
        const int beforeV = frontEdges_.Get(vToA).prevEdge;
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
        const int afterV = frontEdges_.Get(bToV).nextEdge;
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
    const int useW = uses_.Count();
    VertexUse second;
    second.vertex = v.vertex;
    uses_.Append(second);
    pointTree_->Insert(UsePosition(useW), useW);
    liveUses_.Set(useW, 0);

    const int vIn = v.prevEdge;
    const int vOut = v.nextEdge;
    const int toW = AddFrontEdge(useA, useW, before, vOut);
    link(before, toW);
    link(toW, vOut);
    relinkUses(useA, useW, toW);
    relinkUses(useW, v.nextUse, vOut);
    frontEdges_.Get(vOut).startUse = useW;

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
    for (const auto& entry : frontEdges_) {
        const FrontEdge& edge = entry.value;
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
