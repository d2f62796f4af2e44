/*
 * Refines a cube into an octree whose corner nodes also form a graph, linked along the cell edges,
 * and answers target-size queries from it. InsertSize descends to a point and calls Subdivide,
 * which reuses or creates corner nodes, relinks them and splits coarser face neighbours. Once
 * refinement is done, SetFinestSize must run before GradeSizes, which turns link levels into
 * lengths through finestSize and deepestLevel. GradeSizes then spreads the node sizes over the
 * links. StoreCornerSizes copies them into the leaves, and SizeAt reads those copies, so a later
 * change to a node is not seen until they are stored again.
 */
#include "mesher/generate/AdvOctTree.h"

#include "base/Assert.h"
#include "base/Heap.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace Msh3D {

using ZTools::Trivex;

namespace {

// The twelve cube edges: upper corner, lower corner, direction from the upper
// to the lower one; four along x, four along y, four along z.
struct OctEdge {
    int upper;
    int lower;
    int direction;
};
// The order matters: Subdivide takes e / 4 as the axis of edge e, and 4 * axis as the first edge
// of an axis. The upper corner has that axis bit set, so the direction to the lower one is the
// even number 2 * axis.
constexpr OctEdge kOctEdges[12] = {
    {1, 0, 0}, {3, 2, 0}, {5, 4, 0}, {7, 6, 0},
    {2, 0, 2}, {3, 1, 2}, {6, 4, 2}, {7, 5, 2},
    {4, 0, 4}, {5, 1, 4}, {6, 2, 4}, {7, 3, 4},
};

// The corner point of a cell with centre c and half edge h.
Trivex OctCornerPoint(const Trivex& c, double h, int corner)
{
    // Bits 0, 1 and 2 of the corner choose the sign on x, y and z: corner 5 of a cell at the
    // origin with h = 2 is (2, -2, 2).
    return {c.x + ((corner & 1) ? h : -h), c.y + ((corner & 2) ? h : -h), c.z + ((corner & 4) ? h : -h)};
}

// The centre of child k of a cell with centre c and half edge h.
Trivex OctChildCentre(const Trivex& c, double h, int child)
{
    // A child's centre lies halfway from the cell centre to the corner of the same number: with h
    // = 4, child 7 is offset by +2 on each axis.
    return OctCornerPoint(c, 0.5 * h, child);
}

// A node waiting to pass its size on, with the size it had when queued.
struct QueuedNode {
    AdvOctTree::Node* node = nullptr;
    double size = 0.0;
};

class SmallestSizeFirst final : public ZTools::Heap<QueuedNode, SmallestSizeFirst> {
public:
    explicit SmallestSizeFirst(int expectedSize) : Heap(expectedSize) {}
    int Compare(const QueuedNode& a, const QueuedNode& b) const override
    {
        return a.size < b.size ? -1 : (a.size > b.size ? 1 : 0);
    }
};

void WriteOctPoint(std::ostream& out, const Trivex& p)
{
    out << p.x << ' ' << p.y << ' ' << p.z;
}

} // namespace

AdvOctTree::AdvOctTree(const Trivex& centre, double edgeLength) : center(centre), size(edgeLength)
{
    root = NewCell(nullptr, 0, 0);
    for (int i = 0; i < 8; ++i)
        root->corners[i] = NewNode();
    // Subdivide reads the link level at a cell's corners to see whether an edge is split already,
    // so the root edges need their level 0 links in both directions.
    for (const OctEdge& edge : kOctEdges) {
        Link(root->corners[edge.upper], edge.direction, root->corners[edge.lower], 0);
        Link(root->corners[edge.lower], Opposite(edge.direction), root->corners[edge.upper], 0);
    }
}

AdvOctTree::Cell* AdvOctTree::NewCell(Cell* parent, int level, std::uint64_t code)
{
    Cell* cell = cellPool.Take();
    cell->parent = parent;
    cell->level = static_cast<std::uint8_t>(level);
    cell->code = code;
    cell->isLeaf = true;
    // GradeSizes measures link lengths from this level, so it has to follow each new cell.
    if (level > deepestLevel)
        deepestLevel = level;
    return cell;
}

AdvOctTree::Node* AdvOctTree::NewNode()
{
    const int id = nextNodeId++;
    Node node;
    node.id = id;
    nodes.Set(id, node);
    // Cells and links keep this pointer, so the entry in nodes must stay at its address for as
    // long as the tree is used.
    return nodes.Find(id);
}

// Sets one direction only; callers pair it with the opposite link so that sizes can travel both
// ways.
void AdvOctTree::Link(Node* from, int direction, Node* to, int level)
{
    from->neighbours[direction] = to;
    from->linkLevels[direction] = level;
}

int AdvOctTree::IndexInParent(const Cell* cell)
{
    if (!cell->parent)
        return -1;
    for (int k = 0; k < 8; ++k)
        if (cell->parent->children[k] == cell)
            return k;
    return -1;
}

// Sets one bit per axis for the parent's faces that the child touches, numbered like the
// directions. Child 5 (+x, -y, +z) gives bits 1, 2 and 5, which is 38.
int AdvOctTree::ChildFaceMask(int child)
{
    int mask = 0;
    for (int axis = 0; axis < 3; ++axis)
        mask |= 1 << (2 * axis + ((child >> axis) & 1));
    return mask;
}

// Inverse of ChildFaceMask: the odd bits mark the upper sides, so 38 gives back child 5.
int AdvOctTree::ChildIndexOfMask(int mask)
{
    return ((mask >> 1) & 1) | (((mask >> 3) & 1) << 1) | (((mask >> 5) & 1) << 2);
}

// Flips the child's bit on the axis of the direction. For +x or -x, child 4 becomes 5 and child 5
// becomes 4.
int AdvOctTree::MirrorChild(int directionMask, int faceMask)
{
    int direction = 0;
    while (direction < 6 && !(directionMask & (1 << direction)))
        ++direction;
    return ChildIndexOfMask(faceMask) ^ (1 << (direction / 2));
}

// The centre of a face is a corner of a child touching it, so no search is needed. For +x it is
// corner 1 of child 7, at (1, 0.5, 0.5) of the cell. The cell must be split and its children's
// corners filled in.
AdvOctTree::Node* AdvOctTree::FaceCenterNode(const Cell* cell, int direction)
{
    static constexpr int kLowChildCorner[3] = {6, 5, 3};
    static constexpr int kHighChildCorner[3] = {1, 2, 4};
    const int axis = direction / 2;
    if (direction & 1)
        return cell->children[7]->corners[kHighChildCorner[axis]];
    return cell->children[0]->corners[kLowChildCorner[axis]];
}

AdvOctTree::Cell* AdvOctTree::FaceNeighbour(const Cell* cell, int directionMask) const
{
    if (!cell || !cell->parent)
        return nullptr;
    ZTools::List<int> path;
    const Cell* visited = cell;
    path.Append(ChildFaceMask(IndexInParent(visited)));
    // Climb while the cell touches its parent's face on the wanted side, since the neighbour then
    // lies outside that parent. Reaching the root this way means the face is on the boundary.
    while (path[-1] & directionMask) {
        visited = visited->parent;
        if (!visited->parent)
            return nullptr;
        path.Append(ChildFaceMask(IndexInParent(visited)));
    }
    // This ancestor holds both sides. Going down with each recorded step mirrored leads to the
    // neighbour: for +x from child 1 of root child 0, the steps are root child 1, then its child
    // 0. A leaf on the way ends the descent as the coarser neighbour.
    Cell* current = visited->parent;
    while (path.Count() > 0 && !current->isLeaf) {
        const int mask = path[-1];
        path.RemoveLast();
        current = current->children[MirrorChild(directionMask, mask)];
    }
    return current;
}

void AdvOctTree::Subdivide(Cell* cell)
{
    ZASSERT(cell && cell->isLeaf);
    const int level = cell->level;
    const int childLevel = level + 1;
    cell->isLeaf = false;
    // Each level adds its child index above the parent's bits: child 5 of the root, then its child
    // 3, gives 5 + 3 * 8 = 29. At MaxLevel that takes 57 of the 64 bits.
    for (int k = 0; k < 8; ++k)
        cell->children[k] =
            NewCell(cell, childLevel, (static_cast<std::uint64_t>(k) << (3 * level)) | cell->code);

    Node* middle = NewNode();

    Node* faceCentres[6] = {};
    bool faceCentreIsNew[6] = {};
    ZTools::List<Cell*> coarser;
    for (int j = 0; j < 6; ++j) {
        Cell* neighbour = FaceNeighbour(cell, 1 << j);
        if (!neighbour)
            continue;
        // A split neighbour already owns the node at the centre of the shared face; taking it
        // keeps the two sides on one node. A coarser leaf is only noted here and split at the end.
        if (!neighbour->isLeaf)
            faceCentres[j] = FaceCenterNode(neighbour, Opposite(j));
        else if (neighbour->level < level)
            coarser.Append(neighbour);
    }
    for (int j = 0; j < 6; ++j) {
        if (!faceCentres[j]) {
            faceCentres[j] = NewNode();
            faceCentreIsNew[j] = true;
        }
        Link(middle, j, faceCentres[j], childLevel);
        Link(faceCentres[j], Opposite(j), middle, childLevel);
    }

    Node* midpoints[12] = {};
    for (int e = 0; e < 12; ++e) {
        const OctEdge& edge = kOctEdges[e];
        Node* upper = cell->corners[edge.upper];
        Node* lower = cell->corners[edge.lower];
        // The link still spans the whole edge, so no cell around it has split it yet. The midpoint
        // replaces that link with two of half the length, set in both directions.
        if (upper->linkLevels[edge.direction] < childLevel) {
            Node* midpoint = NewNode();
            Link(upper, edge.direction, midpoint, childLevel);
            Link(midpoint, Opposite(edge.direction), upper, childLevel);
            Link(lower, Opposite(edge.direction), midpoint, childLevel);
            Link(midpoint, edge.direction, lower, childLevel);
            midpoints[e] = midpoint;
            continue;
        }
        // A finer neighbour split the edge already: walk half an edge along it.
        Node* current = upper;
        // The sum counts in half edges of this cell. With childLevel 3 and links of level 4, each
        // step adds 0.5 and two steps reach the midpoint. Powers of two add up exactly, so 0.99
        // just stands below 1.
        double sum = 0.0;
        while (sum < 0.99) {
            ZASSERT(current->neighbours[edge.direction] != nullptr);
            sum += std::ldexp(1.0, childLevel - current->linkLevels[edge.direction]);
            current = current->neighbours[edge.direction];
        }
        midpoints[e] = current;
    }

    for (int j = 0; j < 6; ++j) {
        // A reused face centre got these links when the neighbour was split, and they may have
        // been divided since; linking again would skip the finer nodes.
        if (!faceCentreIsNew[j])
            continue;
        const int axis = j / 2;
        const int side = j & 1;
        for (int e = 0; e < 12; ++e) {
            const int edgeAxis = e / 4;
            const OctEdge& edge = kOctEdges[e];
            if (edgeAxis == axis || ((edge.upper >> axis) & 1) != side)
                continue;
            // The remaining axis runs from the face centre to the edge. For face +x and the y edge
            // from corner 3 to corner 1, across is 2 and towards is 4 (-z).
            const int across = 3 - axis - edgeAxis;
            const int towards = 2 * across + ((edge.upper >> across) & 1);
            Link(faceCentres[j], towards, midpoints[e], childLevel);
            Link(midpoints[e], Opposite(towards), faceCentres[j], childLevel);
        }
    }

    for (int k = 0; k < 8; ++k) {
        Cell* child = cell->children[k];
        for (int c = 0; c < 8; ++c) {
            int position[3];
            int ones = 0;
            for (int axis = 0; axis < 3; ++axis) {
                // Position on the axis in half edges of the cell: 0 low side, 1 middle, 2 high
                // side. The number of middles tells corner, edge midpoint, face centre or cell
                // middle.
                position[axis] = ((k >> axis) & 1) + ((c >> axis) & 1);
                ones += position[axis] == 1;
            }
            Node* node = nullptr;
            if (ones == 0) {
                node = cell->corners[k];
            } else if (ones == 3) {
                node = middle;
            } else if (ones == 1) {
                int axis = 0;
                while (position[axis] != 1)
                    ++axis;
                // The edge is found by its lower corner. Child 2 with corner 3 is at (1, 2, 0), so
                // the axis is x, the lower corner is 2 and the edge is number 1.
                int lowerCorner = 0;
                for (int other = 0; other < 3; ++other)
                    if (other != axis && position[other] == 2)
                        lowerCorner |= 1 << other;
                for (int e = 4 * axis; e < 4 * axis + 4; ++e)
                    if (kOctEdges[e].lower == lowerCorner)
                        node = midpoints[e];
            } else {
                int across = 0;
                while (position[across] == 1)
                    ++across;
                node = faceCentres[2 * across + position[across] / 2];
            }
            ZASSERT(node != nullptr);
            child->corners[c] = node;
        }
    }

    // This comes last because the recursive calls may look up face centres through the children's
    // corners filled above. One split can also split another cell in the list, hence the second
    // leaf test; Subdivide requires a leaf.
    for (Cell* neighbour : coarser)
        if (neighbour->isLeaf)
            Subdivide(neighbour);
}

AdvOctTree::Cell* AdvOctTree::InsertSize(const Trivex& point, double targetSize)
{
    return InsertStep(root, center, size * 0.5, point, targetSize);
}

AdvOctTree::Cell* AdvOctTree::InsertStep(Cell* cell, const Trivex& centre, double halfEdge, const Trivex& point,
                                         double targetSize)
{
    // 2 * halfEdge is the cell edge: with a root edge of 8 and a target of 3, edges 8 and 4 are
    // split and 2 is accepted. The slightly widened bounds let a point on a face pass despite
    // rounding.
    if (targetSize >= 2.0 * halfEdge || cell->level >= MaxLevel) {
        const double reach = 1.0001 * halfEdge;
        for (int axis = 0; axis < 3; ++axis)
            if (point[axis] > centre[axis] + reach || point[axis] < centre[axis] - reach)
                return nullptr;
        return cell;
    }
    const double tolerance = 0.05 * halfEdge;
    if (cell->isLeaf)
        Subdivide(cell);
    // One bit per child. An axis drops half of them only when the point is clearly off the
    // mid-plane: with halfEdge 1, an offset of 0.2 keeps one side, while 0.03 is within the
    // tolerance of 0.05 and keeps both.
    int candidates = 0xff;
    for (int axis = 0; axis < 3; ++axis) {
        const double p = point[axis];
        const double c = centre[axis];
        if (p >= c + halfEdge + tolerance || p <= c - (halfEdge + tolerance))
            return nullptr;
        if (p >= c + tolerance || p <= c - tolerance) {
            const int wanted = p >= c + tolerance ? 1 : 0;
            int keep = 0;
            for (int k = 0; k < 8; ++k)
                if (((k >> axis) & 1) == wanted)
                    keep |= 1 << k;
            candidates &= keep;
        }
    }
    // Several children may be tried near a mid-plane, and some may reject the point further down.
    // The last one that reaches a cell gives the result.
    Cell* result = nullptr;
    for (int k = 0; k < 8; ++k) {
        if (!(candidates & (1 << k)))
            continue;
        Cell* reached =
            InsertStep(cell->children[k], OctChildCentre(centre, halfEdge, k), 0.5 * halfEdge, point, targetSize);
        if (reached)
            result = reached;
    }
    return result;
}

void AdvOctTree::SetFinestSize()
{
    // A root edge of 16 with deepestLevel 3 gives 2. Splitting further may raise deepestLevel, so
    // this has to be set again afterwards.
    finestSize = std::ldexp(size, -deepestLevel);
}

AdvOctTree::Cell* AdvOctTree::FindCell(int level, std::uint64_t code) const
{
    Cell* cell = root;
    for (int i = 0; i < level; ++i) {
        if (cell->isLeaf)
            return nullptr;
        cell = cell->children[(code >> (3 * i)) & 7];
    }
    return cell;
}

AdvOctTree::Cell* AdvOctTree::FindCellByPath(const ZTools::List<int>& path) const
{
    Cell* cell = root;
    for (int index : path) {
        if (cell->isLeaf || index < 0 || index > 7)
            return nullptr;
        cell = cell->children[index];
    }
    return cell;
}

void AdvOctTree::FillUnsetSizes(double newSize)
{
    // A size of 0 counts as set and stays.
    for (auto entry : nodes)
        if (entry.value.size < 0.0)
            entry.value.size = newSize;
}

double AdvOctTree::GrowthLimit(double s, double ratio, double linkLength)
{
    // For a link longer than s, the result is a weighted mean of the two: s = 1, ratio 2 and
    // length 4 give (4 + 1) / 2 = 2.5. For a shorter link a share of its length is added to s: s =
    // 2 and length 1 give 0.5 + 2 = 2.5.
    const double v = linkLength > s ? ((ratio - 1.0) * linkLength + s) / ratio : (ratio - 1.0) * linkLength / ratio + s;
    // Keeps the limit above zero on a link of positive length, for example with s = 0 and ratio 1.
    return v > 0.0 ? v : 0.01 * linkLength;
}

void AdvOctTree::GradeSizes(const ZTools::List<int>& nodeIds, double ratio)
{
    // The size allowed across a link does not fall when the size it starts
    // from falls (for a ratio above 1 and sizes of 0 or more, the rounded sums
    // and quotients keep their order), and it is never below that size. So a
    // node taken smallest first is never lowered again and passes its size on
    // once. Walking again from a node each time its size drops reaches the
    // same sizes, but took billions of steps on a tree of two thousand nodes
    // refined to the deepest level. Only seeds and lowered nodes pass their
    // size on, as before.
    SmallestSizeFirst queue(static_cast<int>(nodeIds.Count()));
    for (int id : nodeIds) {
        Node* seed = nodes.Find(id);
        if (seed && seed->size >= 0.0)
            queue.Push({seed, seed->size});
    }
    while (const QueuedNode* item = queue.Pop()) {
        Node* from = item->node;
        // The node was lowered after this entry was queued: its later entry passes the size on.
        if (item->size != from->size)
            continue;
        for (int direction = 0; direction < 6; ++direction) {
            Node* to = from->neighbours[direction];
            if (!to)
                continue;
            const double length = std::ldexp(finestSize, deepestLevel - from->linkLevels[direction]);
            // The maximum holds the passed-on size at or above its source, which taking the
            // smallest node first depends on.
            const double allowed = std::max(from->size, GrowthLimit(from->size, ratio, length));
            // Unset nodes need their own test, since -1.0 is never greater than the allowed size.
            // With 2.5 allowed, an unset node or one of 5 becomes 2.5, and one of 2 stays and is
            // not queued.
            if (to->size < 0.0 || to->size > allowed) {
                to->size = allowed;
                queue.Push({to, allowed});
            }
        }
    }
}

void AdvOctTree::CollectLeaves(Cell* cell, ZTools::List<Cell*>& leaves) const
{
    ZTools::List<Cell*> pending;
    pending.Append(cell);
    while (pending.Count() > 0) {
        Cell* current = pending[-1];
        pending.RemoveLast();
        if (current->isLeaf) {
            leaves.Append(current);
            continue;
        }
        // Pushed in reverse so that child 0 is taken off the stack first.
        for (int k = 7; k >= 0; --k)
            pending.Append(current->children[k]);
    }
}

void AdvOctTree::StoreCornerSizes()
{
    ZTools::List<Cell*> leaves;
    CollectLeaves(root, leaves);
    for (Cell* leaf : leaves)
        for (int i = 0; i < 8; ++i)
            leaf->cornerSizes[i] = leaf->corners[i]->size;
}

AdvOctTree::LeafHit AdvOctTree::FindLeaf(const Trivex& point) const
{
    LeafHit hit{root, center, size * 0.5};
    while (!hit.leaf->isLeaf) {
        // Halved first, because a child's centre is offset by the child's own half edge: from
        // centre 0 and half edge 4, x = 1 moves the centre to 2. A point outside the root still
        // ends in a leaf, as no bounds are tested.
        hit.halfEdge *= 0.5;
        int child = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (point[axis] >= hit.centre[axis]) {
                child |= 1 << axis;
                hit.centre[axis] += hit.halfEdge;
            } else {
                hit.centre[axis] -= hit.halfEdge;
            }
        }
        hit.leaf = hit.leaf->children[child];
    }
    return hit;
}

double AdvOctTree::SizeAt(const Trivex& point) const
{
    const LeafHit hit = FindLeaf(point);
    // factors[axis][bit]: the weight along the axis of the corners on the
    // lower (0) or upper (1) side. A corner's weight is the product of its
    // three factors in axis order; the x-y products are shared by the corners
    // below and above, so they are taken once.
    double factors[3][2];
    for (int axis = 0; axis < 3; ++axis) {
        // Runs from 0 on the low face to 1 on the high one: centre 2, half edge 2 and coordinate 1
        // give 0.25, so weights 0.75 and 0.25. Outside the leaf it leaves that range, which
        // extrapolates.
        const double t = (point[axis] - hit.centre[axis] + hit.halfEdge) / (2.0 * hit.halfEdge);
        factors[axis][0] = 1.0 - t;
        factors[axis][1] = t;
    }
    const double xy[4] = {factors[0][0] * factors[1][0], factors[0][1] * factors[1][0], factors[0][0] * factors[1][1],
                          factors[0][1] * factors[1][1]};
    const double* sizes = hit.leaf->cornerSizes;
    double result = 0.0;
    result += sizes[0] * (xy[0] * factors[2][0]);
    result += sizes[1] * (xy[1] * factors[2][0]);
    result += sizes[2] * (xy[2] * factors[2][0]);
    result += sizes[3] * (xy[3] * factors[2][0]);
    result += sizes[4] * (xy[0] * factors[2][1]);
    result += sizes[5] * (xy[1] * factors[2][1]);
    result += sizes[6] * (xy[2] * factors[2][1]);
    result += sizes[7] * (xy[3] * factors[2][1]);
    return result;
}

void AdvOctTree::Plot(std::ostream& out) const
{
    PlotCell(out, root, center, size * 0.5);
    out << "f\n" << std::flush;
}

void AdvOctTree::PlotCell(std::ostream& out, const Cell* cell, const Trivex& centre, double halfEdge) const
{
    // Cells store no position, so centre and half edge are worked out again on the way down.
    if (!cell->isLeaf) {
        for (int k = 0; k < 8; ++k)
            PlotCell(out, cell->children[k], OctChildCentre(centre, halfEdge, k), 0.5 * halfEdge);
        return;
    }
    static constexpr int kSegments[12][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}, {4, 5}, {5, 7},
                                             {7, 6}, {6, 4}, {0, 4}, {1, 5}, {3, 7}, {2, 6}};
    static constexpr int kSides[6][4] = {{0, 2, 3, 1}, {1, 3, 7, 5}, {5, 7, 6, 4},
                                         {4, 6, 2, 0}, {0, 1, 5, 4}, {2, 6, 7, 3}};
    for (const auto& segment : kSegments) {
        out << "e ";
        WriteOctPoint(out, OctCornerPoint(centre, halfEdge, segment[0]));
        out << ' ';
        WriteOctPoint(out, OctCornerPoint(centre, halfEdge, segment[1]));
        out << '\n' << std::flush;
    }
    for (const auto& side : kSides) {
        out << "p 4";
        for (int corner : side) {
            out << ' ';
            WriteOctPoint(out, OctCornerPoint(centre, halfEdge, corner));
        }
        out << '\n' << std::flush;
    }
    for (int i = 0; i < 8; ++i) {
        out << "t ";
        WriteOctPoint(out, OctCornerPoint(centre, halfEdge, i));
        // The size comes from the node, not from cornerSizes, so a plot also shows sizes before
        // StoreCornerSizes has run.
        out << ' ' << cell->corners[i]->size << '\n' << std::flush;
    }
}

} // namespace Msh3D
