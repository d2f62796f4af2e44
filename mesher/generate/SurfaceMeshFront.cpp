/*
 * Keeps the front of an advancing-front surface mesher: closed loops of directed edges, joined by
 * uses, where a use is one passage of the front through a node. InitFront builds the loops and the
 * search structures from the boundary; the closing methods and UpdateFront then take edges out and
 * link new ones in as triangles are added. An edge is held in the table, the queue, the tree and
 * the grid, and a use in the list, a tree and a grid, so additions and removals have to reach all
 * of them. Edge and use numbers are handed out in sequence, and some are worked out before they
 * are given.
 */
#include "mesher/generate/BaseSurfaceMesher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace Msh3D {

using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;

namespace {

constexpr double kHalfPi = std::numbers::pi / 2.0;

double Area(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return 0.5 * (b - a).Cross(c - a).Length();
}

Trivex AreaNormal(const Trivex& a, const Trivex& b, const Trivex& c)
{
    return (b - a).Cross(c - a);
}

// A split into the triangles (a, b, c) and (d, e, f) is bad when one of them
// is nearly flat against the other or the two face apart.
bool BadSplit(const Trivex& a, const Trivex& b, const Trivex& c, const Trivex& d, const Trivex& e, const Trivex& f)
{
    // Areas of 1 and 2000 make a bad split, since 1 < 0.001 * 2000. Two zero areas pass all three
    // tests; CloseQuadrilateral turns such shapes away before it asks.
    const double first = Area(a, b, c);
    const double second = Area(d, e, f);
    return first < 0.001 * second || second < 0.001 * first || AreaNormal(a, b, c).Dot(AreaNormal(d, e, f)) < 0.0;
}

} // namespace

double BaseSurfaceMesher::NodeHeapClass::Key(int use) const
{
    // A stored key counts only while its stamp equals `keyVisit`, so a new visit number drops all
    // old keys without clearing the arrays. Stamps of new entries are 0, so `keyVisit` must not be
    // 0 when keys are asked for.
    const std::size_t index = std::size_t(use);
    if (use >= 0 && index < keyStamps.size() && keyStamps[index] == keyVisit)
        return keys[index];
    const Trivex& q = mesher->UsePosition(use);
    const Trivex toSecond = secondPoint - q;
    const Trivex toFirst = firstPoint - q;
    // The cosine of the angle under which the use sees the two end points: -1 for a point between
    // them, 0 where it sees them at a right angle, near 1 for one far away. A wider angle
    // therefore gives a smaller key.
    const double key = toSecond.Dot(toFirst) / (toSecond.Length() * toFirst.Length());
    // A use counted from the end (negative) is worked out each time.
    if (use < 0)
        return key;
    if (keyStamps.size() <= index) {
        keyStamps.resize(std::max(index + 1, 2 * keyStamps.size()), 0);
        keys.resize(keyStamps.size());
    }
    keys[index] = key;
    keyStamps[index] = keyVisit;
    return key;
}

int BaseSurfaceMesher::NodeHeapClass::Compare(const int& a, const int& b) const
{
    const double ka = Key(a);
    const double kb = Key(b);
    // The smaller key, thus the wider angle, comes first. Uses of one node share a position and so
    // tie here exactly, which leaves the choice to the tests below.
    if (ka != kb)
        return ka < kb ? -1 : 1;
    // The normal of the triangle that the edge would form with b; the use whose own normal agrees
    // better with it comes first.
    const Trivex n = (secondPoint - firstPoint).Cross(mesher->UsePosition(b) - firstPoint).Normalized();
    const double da = n.Dot(mesher->uses[a].normal);
    const double db = n.Dot(mesher->uses[b].normal);
    if (da != db)
        return da > db ? -1 : 1;
    // A use split off in UpdateFront starts with a copy of the normal too, so even that test can
    // tie; then a use next to the edge on the front goes first.
    return a == useBefore || a == useAfter ? -1 : 1;
}

void BaseSurfaceMesher::InitFront(const Dict<int, MeshNode>& fixedNodes, const List<List<int>>& loops,
                                  const List<List<Trivex>>& directions, int firstNewNodeId, int attempt)
{
    edges.Clear();
    edgeQueue.Clear();
    elements.Clear();
    elementNormals.Clear();
    nodeQueue.Clear();
    nodeQueue.ClearKeys();
    usePositionsKept = false;
    nodes.Clear();
    uses.Clear();
    // With no edge tree, NewFrontEdge files no boxes while the boundary edges are made; the tree
    // and the grid get them all together further down.
    edgeTree.reset();
    elementTree.reset();
    elementGrid.reset();
    edgeGrid.reset();
    edgeBoxes.clear();
    elementBoxes.clear();
    elementFrames.clear();
    elementReaches.clear();
    useTree.reset();
    useGrid.reset();
    useGridPoints.clear();
    useGridFiled.clear();
    usesFiled = 0;
    nextEdgeId = 0;
    nextNodeId = std::max(firstNewNodeId, 0);
    nextUse = 0;

    for (const List<int>& loop : loops) {
        for (int id : loop) {
            uses.AppendDefault();
            uses[-1].node = id;
            ++nextUse;
            const MeshNode& node = fixedNodes.Get(id);
            uses[-1].position = node.position;
            nodes.Set(id, node);
            // New nodes must not take a boundary node's id: with `firstNewNodeId` 5 and a boundary
            // node 9, the next id becomes 10.
            if (id >= nextNodeId)
                nextNodeId = id + 1;
        }
    }
    // Set only after every use has its own position; the clean-up passes drop the flag again
    // before they change nodes.
    usePositionsKept = true;

    List<ZTools::Pair<Trivex, int>> usePoints;
    int start = 0;
    for (int i = 0; i < loops.Count(); ++i) {
        const int n = loops[i].Count();
        // The loop's edges get the numbers g to g + n - 1 in order, edge g + j running from use
        // start + j to the next. The uses can therefore name their edges before these exist,
        // provided that no other edge is made in between.
        const int g = nextEdgeId;
        for (int j = 0; j < n; ++j) {
            // Adding n keeps the index from going negative: in a loop of 4, position 0 is preceded
            // by (0 + 3) % 4 = 3.
            const int before = (j + n - 1) % n;
            const int after = (j + 1) % n;
            NodeUse& use = uses[start + j];
            use.previous = start + before;
            use.next = start + after;
            use.incoming = g + before;
            use.outgoing = g + j;
            const Trivex& p = UsePosition(start + j);
            const Trivex in = (p - UsePosition(start + before)).Cross(directions[i][before]).Normalized();
            const Trivex out = (UsePosition(start + after) - p).Cross(directions[i][j]).Normalized();
            // The mean of the normals of the two edges that meet here. Chord cross direction gives
            // the normal, the reverse of how NewFrontEdge gets a direction from a normal.
            use.normal = ((in + out) * 0.5).Normalized();
            usePoints.Append({p, start + j});
        }
        for (int j = 0; j < n; ++j)
            NewBoundaryEdge(start + j, start + (j + 1) % n, g + (j + n - 1) % n, g + (j + 1) % n, 0, directions[i][j]);
        start += n;
    }
    useTree = ZTools::PointSearchTree::Create(usePoints);

    double shortest = std::numeric_limits<double>::infinity();
    List<ZTools::RangeSearchTree::AABB> boxes;
    for (const auto entry : edges) {
        // Each edge settles the corner it shares with its successor, so one walk over the closed
        // loops sets both angles of every edge. It needs the use normals and all the edges in
        // place.
        UpdateFrontAngle(entry.key, entry.value.next);
        shortest = std::min(shortest, entry.value.length);
        ZTools::RangeSearchTree::AABB box {};
        for (int a = 0; a < 3; ++a) {
            // Boundary boxes reach a full edge length to each side of the midpoint, against 0.55
            // of it for edges made later: 2 against 1.1 for an edge of length 2.
            box.min[a] = entry.value.midpoint[a] - entry.value.length;
            box.max[a] = entry.value.midpoint[a] + entry.value.length;
        }
        box.id = entry.key;
        boxes.Append(box);
    }
    // A hundredth of the shortest boundary edge; without edges `shortest` is still infinite, hence
    // the separate 0.
    coincidence = edges.Count() > 0 ? shortest / 100.0 : 0.0;
    edgeTree = ZTools::RangeSearchTree::Create(boxes);
    MakeGrids();
    // The tree was built with these boxes, so only the array and the grid still need them. The
    // grids must exist by now, as FileEdgeBox uses the edge grid without a test.
    for (const auto& box : boxes)
        FileEdgeBox(box, false);
    for (const auto& entry : usePoints)
        FileUse(entry.second, entry.first);
    // Each further attempt works with smaller factors: attempt 0 gives 1.0 and 2.0, attempt 2
    // gives 0.9 and 1.6.
    sizeFactor = 1.0 - 0.05 * attempt;
    reachFactor = 2.0 - 0.2 * attempt;
}

void BaseSurfaceMesher::MakeGrids()
{
    // Around the boundary, widened a little for faces that bulge out of its box; a box
    // beyond goes to the border cells. Cells of four typical boundary edges, about twice a
    // search box: a search then walks a cell or a few with more boxes each, which costs less
    // than more cells, each walk of a cell ending where the processor cannot foresee it.
    Trivex low(std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
               std::numeric_limits<double>::max());
    // Both corners start inside out, so the first point replaces them whatever its coordinates.
    Trivex high = low * -1.0;
    for (int use = 0; use < uses.Count(); ++use) {
        const Trivex& p = UsePosition(use);
        for (int a = 0; a < 3; ++a) {
            low[a] = std::min(low[a], p[a]);
            high[a] = std::max(high[a], p[a]);
        }
    }
    std::vector<double> lengths;
    lengths.reserve(edges.Count());
    for (const auto entry : edges)
        lengths.push_back(entry.value.length);
    double cell = 0.0;
    if (!lengths.empty()) {
        // Only the middle element has to be in place, so no full sort is needed. Of the lengths 1,
        // 2, 3 and 10 it takes index 2, the 3, for a cell of 12; one very long edge hardly
        // matters.
        std::nth_element(lengths.begin(), lengths.begin() + lengths.size() / 2, lengths.end());
        cell = 4.0 * lengths[lengths.size() / 2];
    }
    // A twentieth of the box's diagonal on every side. Without uses the corners are still inside
    // out and their difference would overflow, so the margin is then 0.
    const double margin = uses.Count() > 0 ? 0.05 * (high - low).Length() : 0.0;
    const Trivex grow(margin, margin, margin);
    elementGrid = std::make_unique<ZTools::BucketGrid3D<ElementBox>>(low - grow, high + grow, cell,
                                                                   64L * uses.Count() + 4096);
    edgeGrid = std::make_unique<ZTools::BucketGrid3D<ElementBox>>(low - grow, high + grow, cell,
                                                                64L * uses.Count() + 4096);
    useGrid = std::make_unique<ZTools::BucketGrid3D<UsePoint>>(low - grow, high + grow, cell,
                                                             64L * uses.Count() + 4096);
}

void BaseSurfaceMesher::FileUse(int use, const Trivex& point)
{
    // Uses can be filed only once MakeGrids has run; `use` must not be negative, as it indexes the
    // arrays below.
    if (!useGrid)
        return;
    const std::size_t index = std::size_t(use);
    if (useGridPoints.size() <= index) {
        useGridPoints.resize(std::max(index + 1, 2 * useGridPoints.size()));
        useGridFiled.resize(useGridPoints.size(), false);
    }
    // A use filed again moves, as the tree's newer record of an id wins.
    if (useGridFiled[index])
        useGrid->Remove(use, useGridPoints[index], useGridPoints[index]);
    else
        ++usesFiled;
    // The point is kept because the grid needs it again to find the use's cell when the use is
    // moved or removed.
    useGridPoints[index] = point;
    useGridFiled[index] = true;
    useGrid->Insert(UsePoint{use, point}, point, point);
}

bool BaseSurfaceMesher::UsesWithin(const Trivex& low, const Trivex& high, List<int>& found) const
{
    // A grid that does not hold as many uses as the tree (one filed past FileUse) does not answer.
    if (!useGrid || useGrid->HasNonFinite() || !useTree || useTree->ActiveCount() != usesFiled)
        return false;
    for (int a = 0; a < 3; ++a)
        if (!std::isfinite(low[a]) || !std::isfinite(high[a]))
            return false;
    // A point is filed in the one cell that holds it: each use comes once. The tree's test,
    // on every use of the cells.
    const std::size_t count = useGrid->Gather(
        low, high,
        [&](const UsePoint& item) {
            const Trivex& p = item.point;
            // The bounds belong to the box, so a point exactly on `low` or `high` is found. The
            // single bars evaluate all six comparisons without branching between them.
            return !((p.x < low.x) | (p.x > high.x) | (p.y < low.y) | (p.y > high.y) | (p.z < low.z) | (p.z > high.z));
        },
        usesInside);
    // Only the first `count` entries belong to this search. The ids are appended, so whatever
    // `found` held before stays in it.
    for (std::size_t i = 0; i < count; ++i)
        found.Append(usesInside[i]->id);
    return true;
}

void BaseSurfaceMesher::FileEdgeBox(const ZTools::RangeSearchTree::AABB& box, bool intoTree)
{
    if (intoTree)
        edgeTree->Insert(box);
    if (edgeBoxes.size() <= std::size_t(box.id)) {
        // An id of -1 marks a slot without a filed box; RemoveFrontEdge checks it before it goes
        // to the grid.
        ZTools::RangeSearchTree::AABB none {};
        none.id = -1;
        edgeBoxes.resize(std::max(std::size_t(box.id) + 1, 2 * edgeBoxes.size()), none);
    }
    // Kept so that the removal can hand the grid the very box the edge was filed with.
    edgeBoxes[std::size_t(box.id)] = box;
    edgeGrid->Insert(ElementBox{box.id, box}, Trivex(box.min[0], box.min[1], box.min[2]),
                     Trivex(box.max[0], box.max[1], box.max[2]));
}

int BaseSurfaceMesher::NewFrontEdge(int a, int b, int previous, int next, int generation)
{
    const int id = nextEdgeId++;
    FrontEdge edge;
    edge.id = id;
    edge.firstUse = a;
    edge.secondUse = b;
    edge.previous = previous;
    edge.next = next;
    edge.generation = generation;
    edge.firstPoint = UsePosition(a);
    edge.secondPoint = UsePosition(b);
    edge.length = (edge.secondPoint - edge.firstPoint).Length();
    // Right angles stand in until UpdateFrontAngle is called for the corners at both ends.
    edge.firstAngle = kHalfPi;
    edge.secondAngle = kHalfPi;

    const Trivex chordMiddle = (edge.firstPoint + edge.secondPoint) * 0.5;
    Trivex foot;
    Trivex normal;
    bool nearPatchEdge = false;
    if (ProjectToSurface(chordMiddle, foot, normal, nearPatchEdge, edge.length / 2.0) >= 0) {
        edge.midpoint = foot;
    } else {
        // Without a foot on the surface the chord's middle has to do, and the zero normal leaves
        // the cross product below without a direction.
        edge.midpoint = chordMiddle;
        normal = Trivex();
    }
    // Points to the left of the edge, seen from the tip of the normal: with the normal along z and
    // the edge along x it points along y. This is the side on which the closing methods look for
    // the other corners.
    edge.direction = normal.Cross(edge.secondPoint - edge.firstPoint).Normalized();

    edges.Set(id, edge);
    // The queue is given the address of the edge in the table, not of the local copy, so a queued
    // edge must stay where it is stored.
    FrontEdge& stored = edges.Get(id);
    stored.queueHandle = edgeQueue.PushWithHandle(QueuedEdge{id, &stored});
    if (edgeTree)
        InsertEdgeBox(stored, 0.55 * stored.length);
    return id;
}

int BaseSurfaceMesher::NewBoundaryEdge(int a, int b, int previous, int next, int generation, const Trivex& direction)
{
    const int id = NewFrontEdge(a, b, previous, next, generation);
    // The boundary's given direction replaces the one derived from the projection, also where that
    // projection failed.
    edges.Get(id).direction = direction;
    return id;
}

void BaseSurfaceMesher::InsertEdgeBox(const FrontEdge& edge, double halfWidth)
{
    ZTools::RangeSearchTree::AABB box {};
    for (int a = 0; a < 3; ++a) {
        box.min[a] = edge.midpoint[a] - halfWidth;
        box.max[a] = edge.midpoint[a] + halfWidth;
    }
    box.id = edge.id;
    FileEdgeBox(box, true);
}

void BaseSurfaceMesher::UpdateFrontAngle(int a, int b)
{
    FrontEdge& first = edges.Get(a);
    FrontEdge& second = edges.Get(b);
    // `b` must directly follow `a` on the front, so that the end of the first edge is the start of
    // the second. The queue is not told of the new angles; UpdateFront requeues the edges
    // afterwards.
    const int shared = first.secondUse;
    const double angle = FrontAngle(UsePosition(shared), uses[shared].normal, second.secondPoint, first.firstPoint);
    first.secondAngle = angle;
    second.firstAngle = angle;
}

void BaseSurfaceMesher::RequeueEdge(int edgeId)
{
    FrontEdge& edge = edges.Get(edgeId);
    // Taking the edge out and pushing it again lets the queue place it by its present values. The
    // push gives a new handle, which must be stored or a later removal would use the old one.
    edgeQueue.Remove(edge.queueHandle);
    edge.queueHandle = edgeQueue.PushWithHandle(QueuedEdge{edgeId, &edge});
}

void BaseSurfaceMesher::RemoveFrontEdge(int edgeId)
{
    // An edge already gone is passed over. The table entry goes last, because the queue handle is
    // read from it.
    FrontEdge* edge = edges.Find(edgeId);
    if (!edge)
        return;
    edgeQueue.Remove(edge->queueHandle);
    if (edgeTree)
        edgeTree->RemoveIfPresent(edgeId);
    if (std::size_t(edgeId) < edgeBoxes.size() && edgeBoxes[std::size_t(edgeId)].id == edgeId) {
        const ZTools::RangeSearchTree::AABB& box = edgeBoxes[std::size_t(edgeId)];
        edgeGrid->Remove(edgeId, Trivex(box.min[0], box.min[1], box.min[2]), Trivex(box.max[0], box.max[1], box.max[2]));
        edgeBoxes[std::size_t(edgeId)].id = -1;
    }
    edges.Remove(edgeId);
}

void BaseSurfaceMesher::RemoveUse(int use)
{
    // Only the searches forget the use; its entry in `uses` stays, so the numbers of other uses do
    // not shift. Tree and grid lose it together, which keeps `usesFiled` equal to the tree's
    // count.
    if (useTree && useTree->ContainsId(use)) {
        useTree->Remove(use);
        const std::size_t index = std::size_t(use);
        if (useGrid && index < useGridFiled.size() && useGridFiled[index]) {
            useGrid->Remove(use, useGridPoints[index], useGridPoints[index]);
            useGridFiled[index] = false;
            --usesFiled;
        }
    }
}

int BaseSurfaceMesher::CloseTriangle(int edgeId)
{
    const FrontEdge& edge = edges.Get(edgeId);
    const FrontEdge& previous = edges.Get(edge.previous);
    const FrontEdge& next = edges.Get(edge.next);
    // The three edges form a closed loop only if the neighbours meet in the same use; two uses of
    // one node do not count.
    if (previous.firstUse != next.secondUse)
        return -1;
    // Rejects a third corner behind the edge, with a tolerance of about one degree, since the sine
    // of one degree is about 0.0175.
    if ((previous.firstPoint - edge.midpoint).Normalized().Dot(edge.direction) < -0.0175)
        return -1;
    // Copied now, because the references into the table end with the removals. The result is a
    // use, not a node id, and the element itself is not made here.
    const int third = previous.firstUse;
    const int previousId = previous.id;
    const int nextId = next.id;
    RemoveUse(edge.firstUse);
    RemoveUse(edge.secondUse);
    RemoveUse(third);
    RemoveFrontEdge(previousId);
    RemoveFrontEdge(nextId);
    RemoveFrontEdge(edgeId);
    return third;
}

bool BaseSurfaceMesher::CloseQuadrilateral(int edgeId, QuadClosure& closure)
{
    // Copies, since all four edges are removed below while their values are still needed, partly
    // in `closure`.
    const FrontEdge edge = edges.Get(edgeId);
    if (edge.previous == edge.next)
        return false;
    const FrontEdge previous = edges.Get(edge.previous);
    const FrontEdge next = edges.Get(edge.next);
    // In a loop of four, the edge after `next` and the one before `previous` are the same fourth
    // edge. A loop of three fails here, as the two neighbours then point at each other.
    if (next.next != previous.previous)
        return false;
    const Trivex& a = previous.firstPoint;
    const Trivex& b = previous.secondPoint;
    const Trivex& c = next.firstPoint;
    const Trivex& d = next.secondPoint;
    // Gives up only if both far corners lie behind the edge; one of them may.
    if ((a - b).Dot(edge.direction) < 0.0 && (d - c).Dot(edge.direction) < 0.0)
        return false;
    // Boundary edges have generation 0, so a quadrilateral with three of them in a row is not
    // closed here. The fourth edge is not looked at.
    if (edge.generation == 0 && previous.generation == 0 && next.generation == 0)
        return false;
    if ((Area(a, b, c) == 0.0 && Area(a, c, d) == 0.0) || Area(a, b, d) == 0.0)
        return false;

    // True cuts from b to d, false from a to c. A bad cut loses to the other, with b-d taken if
    // both are bad; otherwise the cut with the better worst triangle wins. If the worst qualities
    // are 0.4 for a-c and 0.6 for b-d, b-d is taken; a tie goes to a-c.
    bool splitBD;
    if (BadSplit(a, b, c, a, c, d))
        splitBD = true;
    else if (BadSplit(a, b, d, c, d, b))
        splitBD = false;
    else
        splitBD = std::min(TriangleQuality(a, b, c), TriangleQuality(c, d, a))
            < std::min(TriangleQuality(a, b, d), TriangleQuality(c, d, b));

    const int useA = previous.firstUse;
    const int useB = previous.secondUse;
    const int useC = next.firstUse;
    const int useD = next.secondUse;
    closure.previousEdge = previous;
    closure.nextEdge = next;
    // The use that completes each neighbour edge to a triangle: cut b-d gives (a, b, d) and (c, d,
    // b), cut a-c gives (a, b, c) and (c, d, a).
    closure.previousUse = splitBD ? useD : useC;
    closure.nextUse = splitBD ? useB : useA;
    RemoveUse(useA);
    RemoveUse(useD);
    RemoveUse(useB);
    RemoveUse(useC);
    RemoveFrontEdge(previous.previous);
    RemoveFrontEdge(previous.id);
    RemoveFrontEdge(next.id);
    RemoveFrontEdge(edgeId);
    return true;
}

int BaseSurfaceMesher::ChooseUse(const FrontEdge& edge, const List<int>& nodeUses) const
{
    // The list must hold at least one use, and all of them must belong to the same node, as the
    // fallback below measures from the position of the first.
    if (nodeUses.Count() == 1)
        return nodeUses[0];
    for (int use : nodeUses)
        if (SeesEdge(use, UsePosition(use), edge.midpoint))
            return use;
    const Trivex& q = UsePosition(nodeUses[0]);
    // If no use sees the edge, the one with a front neighbour lying most nearly in the direction
    // of the edge's midpoint is taken. Without any linked neighbour the first use stays chosen.
    const Trivex toward = (edge.midpoint - q).Normalized();
    int best = nodeUses[0];
    double bestDot = -std::numeric_limits<double>::infinity();
    for (int use : nodeUses) {
        for (int neighbour : {uses[use].previous, uses[use].next}) {
            if (neighbour < 0)
                continue;
            const double dot = (UsePosition(neighbour) - q).Normalized().Dot(toward);
            if (dot > bestDot) {
                bestDot = dot;
                best = use;
            }
        }
    }
    return best;
}

void BaseSurfaceMesher::UpdateFront(int edgeId, List<int>& nodeUses)
{
    const FrontEdge edge = edges.Get(edgeId);
    const int a = ChooseUse(edge, nodeUses);
    const int p = edge.firstUse;
    const int s = edge.secondUse;
    // New edges are one generation above the edge they replace, so 0 remains the mark of boundary
    // edges that CloseQuadrilateral tests.
    const int generation = edge.generation + 1;
    // The links as they were before this update; the branches overwrite those in `uses` while
    // still reading the old ones.
    const NodeUse old = uses[a];

    if (old.previous < 0) {
        // The node was not on the front: p-a and a-s replace the edge. The second edge's number is
        // needed before it is made: with `nextEdgeId` at 40 the two become 40 and 41, so no edge
        // may be made between them.
        const int e1 = NewFrontEdge(p, a, edge.previous, nextEdgeId + 1, generation);
        const int e2 = NewFrontEdge(a, s, e1, edge.next, generation);
        uses[a].previous = p;
        uses[a].next = s;
        uses[a].incoming = e1;
        uses[a].outgoing = e2;
        edges.Get(edge.previous).next = e1;
        edges.Get(edge.next).previous = e2;
        uses[p].next = a;
        uses[p].outgoing = e1;
        uses[s].previous = a;
        uses[s].incoming = e2;
        UpdateFrontAngle(edge.previous, e1);
        UpdateFrontAngle(e1, e2);
        UpdateFrontAngle(e2, edge.next);
        for (int id : {edge.previous, e1, e2, edge.next})
            RequeueEdge(id);
    } else if (old.next == p && old.previous == s) {
        // The loop was just p, s and a, so the triangle uses it up and no new edge is needed.
        RemoveFrontEdge(old.outgoing);
        RemoveFrontEdge(old.incoming);
        RemoveUse(p);
        RemoveUse(s);
        RemoveUse(a);
    } else if (old.next == p) {
        // a comes directly before p, so the triangle covers p's corner: a-s replaces both edges
        // and p leaves the front.
        const int v = NewFrontEdge(a, s, old.incoming, edge.next, generation);
        uses[a].next = s;
        uses[a].outgoing = v;
        edges.Get(old.incoming).next = v;
        edges.Get(edge.next).previous = v;
        uses[s].previous = a;
        uses[s].incoming = v;
        UpdateFrontAngle(old.incoming, v);
        UpdateFrontAngle(v, edge.next);
        for (int id : {old.incoming, v, edge.next})
            RequeueEdge(id);
        RemoveFrontEdge(old.outgoing);
        RemoveUse(p);
    } else if (old.previous == s) {
        // The mirror case: a comes directly after s, p-a replaces both edges and s leaves the
        // front.
        const int v = NewFrontEdge(p, a, edge.previous, old.outgoing, generation);
        uses[a].previous = p;
        uses[a].incoming = v;
        edges.Get(edge.previous).next = v;
        edges.Get(old.outgoing).previous = v;
        uses[p].next = a;
        uses[p].outgoing = v;
        UpdateFrontAngle(edge.previous, v);
        UpdateFrontAngle(v, old.outgoing);
        for (int id : {edge.previous, v, old.outgoing})
            RequeueEdge(id);
        RemoveFrontEdge(old.incoming);
        RemoveUse(s);
    } else {
        // The front touches itself at a's node: two loops that share the node.
        const int copy = nextUse;
        // The copy must land at index `nextUse`, so that number has to equal the length of `uses`.
        // It is appended before the new edges are made, as NewFrontEdge reads its position.
        uses.Append(old);
        useTree->Insert(UsePosition(a), copy);
        FileUse(copy, UsePosition(a));
        // The copy takes over a's way onwards and a keeps its way in. A loop p, s, x, a, y becomes
        // p, copy, y and a, s, x: here v runs from p to the copy and w from a to s.
        const int v = NewFrontEdge(p, copy, edge.previous, old.outgoing, generation);
        const int w = NewFrontEdge(a, s, old.incoming, edge.next, generation);
        edges.Get(old.incoming).next = w;
        FrontEdge& outgoing = edges.Get(old.outgoing);
        outgoing.previous = v;
        // The old outgoing edge now starts at the copy. Left at a, it would give UpdateFrontAngle
        // and later closings the wrong use.
        outgoing.firstUse = copy;
        edges.Get(edge.previous).next = v;
        edges.Get(edge.next).previous = w;
        uses[copy].previous = p;
        uses[copy].next = old.next;
        uses[copy].incoming = v;
        uses[copy].outgoing = old.outgoing;
        uses[a].next = s;
        uses[a].outgoing = w;
        uses[p].next = copy;
        uses[p].outgoing = v;
        uses[s].previous = a;
        uses[s].incoming = w;
        uses[old.next].previous = copy;
        // The caller's list of the node's uses gains the new one, so a later ChooseUse with that
        // list can pick it.
        nodeUses.Append(copy);
        UpdateFrontAngle(edge.previous, v);
        UpdateFrontAngle(v, old.outgoing);
        UpdateFrontAngle(old.incoming, w);
        UpdateFrontAngle(w, edge.next);
        for (int id : {edge.previous, v, old.outgoing, old.incoming, w, edge.next})
            RequeueEdge(id);
        ++nextUse;
    }
    usedEdges.Set(ZTools::UPair<int>{p, s}, 0);
    // The edge goes in every case, after its neighbours on the front have been linked to its
    // replacements.
    RemoveFrontEdge(edgeId);
}

} // namespace Msh3D
