// Interior points and smoothing of the planar triangulator.
#include "geometry/PlanarMesh.h"

#include "base/QuadTree.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace ZTools {

namespace {

/// The jitter generator is one state for the whole process, so interior points depend on
/// how many were placed before in the same run; closing a model puts it back to its start.
int32_t g_jitterState = PlanarMesh::kJitterStart;

/// Squared distance from p to the segment a-b.
double SquaredDistanceToEdge(const Vec2D& p, const Vec2D& a, const Vec2D& b)
{
    const Vec2D ab = a - b;
    const double atB = (p - b).Dot(ab);
    const double atA = (p - a).Dot(ab);
    if ((atB > 0.0 && atA < 0.0) || (atB < 0.0 && atA > 0.0)) {
        const double cross = (a - p).Cross(b - p);
        return cross * cross / ab.Dot(ab);
    }
    const Vec2D toA = p - a;
    const Vec2D toB = p - b;
    return std::min(toA.Dot(toA), toB.Dot(toB));
}

/// Where a ray from a point towards decreasing x at height y crosses the boundary edges:
/// a point at x crosses an edge when x > a strict threshold or x >= an inclusive one.
/// Each edge is counted on the half-open span lower end <= y < upper end, so a ray through
/// a vertex where the boundary passes on counts once, and a ray through a turning vertex
/// counts twice or not at all.
struct RayRow {
    std::vector<double> strict;
    std::vector<double> inclusive;

    void Build(const List<UPair<Vec2D>>& edges, double y)
    {
        strict.clear();
        inclusive.clear();
        for (int i = 0; i < edges.Count(); ++i) {
            const Vec2D& p = edges[i].first;
            const Vec2D& q = edges[i].second;
            if (p.y == q.y)
                continue;
            const Vec2D& lower = p.y < q.y ? p : q;
            const Vec2D& upper = p.y < q.y ? q : p;
            if (y < lower.y || y >= upper.y)
                continue;
            if (p.x == q.x) {
                inclusive.push_back(p.x);
                continue;
            }
            if (y == lower.y) {
                strict.push_back(lower.x);
                continue;
            }
            const double atHeight = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
            const double leftEnd = std::min(p.x, q.x);
            // Rounding may put the crossing left of both ends; an edge wholly right of the
            // point is never crossed.
            if (atHeight >= leftEnd)
                strict.push_back(atHeight);
            else
                inclusive.push_back(leftEnd);
        }
        std::sort(strict.begin(), strict.end());
        std::sort(inclusive.begin(), inclusive.end());
    }

    int Crossings(double x) const
    {
        const auto belowStrict = std::lower_bound(strict.begin(), strict.end(), x) - strict.begin();
        const auto belowInclusive = std::upper_bound(inclusive.begin(), inclusive.end(), x) - inclusive.begin();
        return int(belowStrict + belowInclusive);
    }
};

// PlanarMesh::Quality, where the smoothing passes can have it inline.
inline double ShapeQuality(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2)
{
    constexpr double kTwoRootThree = 3.4641016151377544;
    const Vec2D a = p1 - p0;
    const Vec2D b = p2 - p0;
    const Vec2D c = p2 - p1;
    const double squares = a.Dot(a) + b.Dot(b) + c.Dot(c);
    if (squares == 0.0)
        return 0.0;
    return kTwoRootThree * a.Cross(b) / squares;
}

/// A boundary edge's box, widened by the edge's distance limit.
struct EdgeBox {
    int id = -1;
    Vec2D low;
    Vec2D high;
};

EdgeBox EdgeBoxOf(const Vec2D& a, const Vec2D& b, double margin, int id)
{
    return EdgeBox{id, Vec2D(std::min(a.x, b.x) - margin, std::min(a.y, b.y) - margin),
                   Vec2D(std::max(a.x, b.x) + margin, std::max(a.y, b.y) + margin)};
}

} // namespace

int PlanarMesh::JitterState()
{
    return g_jitterState;
}

void PlanarMesh::RestoreJitterState(int state)
{
    g_jitterState = state;
}

int PlanarMesh::NextJitter()
{
    const uint32_t step = uint32_t(g_jitterState) * 1664525u + 1013904223u;
    g_jitterState = int32_t(step) % 65536;
    return g_jitterState;
}

double PlanarMesh::Quality(const Vec2D& p0, const Vec2D& p1, const Vec2D& p2)
{
    return ShapeQuality(p0, p1, p2);
}

void PlanarMesh::AddInteriorPoints()
{
    if (vertices.Count() == 0)
        return;
    Vec2D low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
    Vec2D high = -low;
    for (const auto& entry : vertices) {
        const Vec2D& p = entry.value.position;
        low = Vec2D(std::min(low.x, p.x), std::min(low.y, p.y));
        high = Vec2D(std::max(high.x, p.x), std::max(high.y, p.y));
    }
    const Vec2D centre = (low + high) * 0.5;
    const double extent = std::max(high.x - low.x, high.y - low.y);
    if (!(extent > 0.0))
        return;

    QuadTree tree(centre, 1.01 * extent);
    List<UPair<Vec2D>> edges;
    List<double> lengths;
    for (int i = 0; i < boundaryEdges.Count(); ++i) {
        const Vec2D& a = vertices.Get(boundaryEdges[i].first).position;
        const Vec2D& b = vertices.Get(boundaryEdges[i].second).position;
        edges.Append(UPair<Vec2D>{a, b});
        lengths.Append(a.Distance(b));
        // An edge without length would ask for cells of size 0, which never come.
        const double size = lengths[-1] * sizeRatio;
        if (size > 0.0)
            tree.RefineAround((a + b) * 0.5, size, tree.Root());
    }
    double largest = 0.0;
    for (int i = 0; i < edges.Count(); ++i)
        largest = std::max(largest, tree.SizeAt((edges[i].first + edges[i].second) * 0.5));
    tree.RefineAll(1.99 * largest, tree.Root());
    tree.Balance();
    const List<Vec2D> centres = tree.LeafCentres();

    // Centres too close to a boundary edge are dropped: only edges whose box, widened by
    // their own distance limit, holds the centre (boundary included) can be that close.
    // Only whether some edge is that close counts, so a grid of the boxes serves: the one
    // cell of a centre names every box that holds it, in no particular order.
    std::vector<double> middle(lengths.begin(), lengths.end());
    std::nth_element(middle.begin(), middle.begin() + std::ptrdiff_t(middle.size() / 2), middle.end());
    BucketGrid2D<EdgeBox> edgeGrid(low, high, middle.empty() ? 0.0 : 2.0 * middle[middle.size() / 2],
                                   4L * edges.Count() + 64);
    for (int i = 0; i < edges.Count(); ++i) {
        const EdgeBox box = EdgeBoxOf(edges[i].first, edges[i].second, std::fabs(minDistRatio * lengths[i]), i);
        edgeGrid.Insert(box, box.low, box.high);
    }
    auto tooClose = [&](const Vec2D& c) {
        // A point with a coordinate that is not a number lies in no box.
        if (std::isnan(c.x) || std::isnan(c.y))
            return false;
        return edgeGrid.VisitBox(c, c, [&](const EdgeBox& box) {
            if (c.x < box.low.x || c.x > box.high.x || c.y < box.low.y || c.y > box.high.y)
                return false;
            const double limit = minDistRatio * lengths[box.id];
            return SquaredDistanceToEdge(c, edges[box.id].first, edges[box.id].second) < limit * limit;
        });
    };

    // Inside test by ray crossings, one row of centres with equal y at a time. The rows
    // come in the order of a stable sort by y (the index breaks ties), with each centre's
    // y beside its index so that the sort reads no table.
    std::vector<Pair<double, int>> order(centres.Count());
    for (int i = 0; i < centres.Count(); ++i)
        order[i] = Pair<double, int>{centres[i].y, i};
    std::sort(order.begin(), order.end(), [](const Pair<double, int>& a, const Pair<double, int>& b) {
        return a.first < b.first || (!(b.first < a.first) && a.second < b.second);
    });
    List<bool> inside(centres.Count());
    for (int i = 0; i < centres.Count(); ++i)
        inside.Append(false);
    RayRow row;
    for (size_t first = 0; first < order.size();) {
        const double y = order[first].first;
        row.Build(edges, y);
        size_t last = first;
        for (; last < order.size() && order[last].first == y; ++last)
            inside[order[last].second] = row.Crossings(centres[order[last].second].x) % 2 == 1;
        first = last;
    }

    const double jitterScale = 1e-5 * extent;
    for (int i = 0; i < centres.Count(); ++i) {
        if (!inside[i] || tooClose(centres[i]))
            continue;
        const double dx = (NextJitter() / 65536.0 - 0.5) * jitterScale;
        const double dy = (NextJitter() / 65536.0 - 0.5) * jitterScale;
        const int id = nextVertexId++;
        vertices.Set(id, Vertex{id, false, centres[i] + Vec2D(dx, dy)});
    }
}

void PlanarMesh::Smooth()
{
    constexpr int kMaxPasses = 5;
    constexpr double kEnoughImprovement = 0.1;
    // The passes work on copies of the positions, one slot per vertex in the order the
    // triangles name them (neighbours lie close together), and write them back at the end.
    Dict<int, int> slotOf;
    // The interior vertices in a table keyed by vertex id, filled as the triangles name
    // them: the passes visit the vertices in its order, and that order decides the result.
    Dict<int, int> interiorSlot;
    std::vector<Vec2D> positions;
    std::vector<Vertex*> owners;
    std::vector<int> ringSize;
    std::vector<char> interior;
    std::vector<int> cornerSlots(3 * std::size_t(triangles.Count()));
    std::vector<double> quality(triangles.Count());
    for (int i = 0; i < triangles.Count(); ++i) {
        const Triangle& t = triangles[i];
        for (int k = 0; k < 3; ++k) {
            bool added = false;
            const int slot = slotOf.FindOrAdd(t[k], int(positions.size()), added);
            if (added) {
                Vertex& vertex = vertices.Get(t[k]);
                positions.push_back(vertex.position);
                owners.push_back(&vertex);
                ringSize.push_back(0);
                interior.push_back(!vertex.boundary);
                // Added at its first corner, as a find-or-add at every corner would.
                if (!vertex.boundary)
                    interiorSlot.Add(t[k], slot);
            }
            cornerSlots[3 * i + k] = slot;
            if (interior[slot])
                ++ringSize[slot];
        }
        const int* c = &cornerSlots[3 * i];
        quality[i] = ShapeQuality(positions[c[0]], positions[c[1]], positions[c[2]]);
    }

    // Ring of an interior vertex: per triangle that has it as a corner (in triangle order),
    // the triangle and the slots of the corners after the vertex; the rings lie one after
    // the other in visiting order.
    struct RingTriangle {
        int triangle;
        int next;
        int after;
    };
    std::vector<int> order;
    order.reserve(interiorSlot.Count());
    for (const auto& entry : interiorSlot)
        order.push_back(entry.value);
    std::vector<std::size_t> firstOf(positions.size(), 0);
    std::size_t total = 0;
    for (int slot : order) {
        firstOf[slot] = total;
        total += ringSize[slot];
    }
    std::vector<RingTriangle> ringTriangles(total);
    std::vector<std::size_t> fill = firstOf;
    for (int i = 0; i < triangles.Count(); ++i) {
        const int* c = &cornerSlots[3 * i];
        for (int k = 0; k < 3; ++k)
            if (interior[c[k]])
                ringTriangles[fill[c[k]]++] = RingTriangle{i, c[(k + 1) % 3], c[(k + 2) % 3]};
    }

    // A vertex scored without a move scores the same until a vertex it shares a
    // triangle with moves: its centre and its triangles' shapes are unchanged. So only
    // the vertices beside a move (and the mover) are scored again.
    std::vector<char> unsettled(positions.size(), 1);
    std::vector<double> moved;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        double improvement = 0.0;
        for (int slot : order) {
            if (!unsettled[slot])
                continue;
            unsettled[slot] = 0;
            const RingTriangle* ring = ringTriangles.data() + firstOf[slot];
            const int count = ringSize[slot];
            if (count < 2)
                continue;
            Vec2D centre;
            for (int k = 0; k < count; ++k)
                centre += positions[ring[k].next];
            centre = centre / double(count);
            // Score the vertex's own triangles with the vertex moved: a move is taken only when
            // their worst shape gets better, so it can never fold a triangle over.
            double movedWorst = std::numeric_limits<double>::max();
            double currentWorst = std::numeric_limits<double>::max();
            moved.clear();
            for (int k = 0; k < count; ++k) {
                const double q = ShapeQuality(centre, positions[ring[k].next], positions[ring[k].after]);
                moved.push_back(q);
                movedWorst = std::min(movedWorst, q);
                currentWorst = std::min(currentWorst, quality[ring[k].triangle]);
            }
            if (!(movedWorst > currentWorst))
                continue;
            positions[slot] = centre;
            unsettled[slot] = 1;
            for (int k = 0; k < count; ++k) {
                quality[ring[k].triangle] = moved[k];
                unsettled[ring[k].next] = 1;
                unsettled[ring[k].after] = 1;
            }
            improvement = std::max(improvement, movedWorst - currentWorst);
        }
        if (improvement < kEnoughImprovement)
            break;
    }
    for (int slot : order)
        owners[slot]->position = positions[slot];
}

} // namespace ZTools
