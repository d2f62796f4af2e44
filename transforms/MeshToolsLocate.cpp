#include "transforms/MeshTools.h"

#include "base/Assert.h"
#include "base/Prefetch.h"
#include "femodel/ElemClass.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "femodel/SurfElemClass.h"
#include "transforms/SurfaceJet.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace ZTools {

namespace {

constexpr int kMaxSolidNodes = 20;
// Locations through the element tree before its elements are packed.
constexpr long long kLocationsBeforePacking = 64;
constexpr int kMaxSurfNodes = 8;

// The full node count of an element type that has mid-side nodes; 0 for a
// type whose count is not checked.
int FullNodeCount(int type)
{
    switch (type) {
    case Fem::ElemTet10:
        return 10;
    case Fem::ElemPyramid13:
        return 13;
    case Fem::ElemWedge15:
        return 15;
    case Fem::ElemBrick8:
        return 8;
    case Fem::ElemBrick20:
        return 20;
    default:
        return 0;
    }
}

// Whether an element is solved as the type it has: every node present,
// nothing collapsed.
bool IsIntact(const Fem::Elem& elem)
{
    const List<int>& nodes = elem.nodes;
    const int full = FullNodeCount(elem.type);
    bool intact = (full == 0 || nodes.Count() == full);
    for (int id : nodes)
        intact = intact && id >= 1;
    if (elem.type == Fem::ElemBrick8 && nodes.Count() == 8)
        intact = intact && nodes[3] != nodes[2] && nodes[5] != nodes[4];
    return intact;
}

} // namespace

Fem::ElemType MeshTools::ReducedElem(const Elem& elem, List<int>& nodes)
{
    nodes = elem.nodes;
    if (IsIntact(elem))
        return elem.type;

    const auto keepFirst = [&nodes](int count) {
        while (nodes.Count() > count)
            nodes.RemoveLast();
    };
    switch (elem.type) {
    case Fem::ElemBrick20:
        keepFirst(8);
        return Fem::ElemBrick8;
    case Fem::ElemWedge15:
        keepFirst(6);
        return Fem::ElemWedge6;
    case Fem::ElemPyramid13:
        keepFirst(5);
        return Fem::ElemPyramid5;
    case Fem::ElemTet10:
        keepFirst(4);
        return Fem::ElemTet4;
    case Fem::ElemBrick8: {
        if (nodes.Count() < 8)
            return elem.type;
        const List<int> n = nodes;
        if (n[2] == n[3]) {
            if (n[4] == n[5]) {
                nodes = List<int>{n[0], n[1], n[2], n[4]};
                return Fem::ElemTet4;
            }
            if (n[6] == n[7]) {
                nodes = List<int>{n[0], n[1], n[2], n[4], n[5], n[6]};
                return Fem::ElemWedge6;
            }
            return elem.type;
        }
        if (n[4] == n[5]) {
            nodes = List<int>{n[0], n[1], n[2], n[3], n[4]};
            return Fem::ElemPyramid5;
        }
        return elem.type;
    }
    default:
        return elem.type;
    }
}

namespace {

// 3 × 3 matrix inverse applied to a vector; false for a zero determinant.
Trivex SolveColumns(const Trivex column[3], const Trivex& right, double det)
{
    return Trivex(right.Dot(column[1].Cross(column[2])) / det, column[0].Dot(right.Cross(column[2])) / det,
                  column[0].Dot(column[1].Cross(right)) / det);
}

// Σ shapesᵢ valueᵢ over the nodes both lists have.
template <class Value>
Value WeightedSum(const double* shapes, int reported, const List<Value>& values)
{
    Value sum{};
    const int count = std::min(reported, values.Count());
    for (int i = 0; i < count; ++i) {
        if constexpr (std::is_same_v<Value, ColTensor>) {
            for (int c = 0; c < 6; ++c)
                sum.v[c] += shapes[i] * values[i].v[c];
        } else {
            sum += shapes[i] * values[i];
        }
    }
    return sum;
}

// The shape functions of a surface class, the corner ones alone for a
// linear-only interpolation or fewer than six values; returns their count.
int SurfShapes(const SurfElemClass& surfClass, const Vec2D& natural, int valueCount, bool linearOnly, double* shapes)
{
    const Trivex at(natural.x, natural.y, 0.0);
    return linearOnly || valueCount < 6 ? surfClass.CornerShapeFunctions(at, shapes)
                                        : surfClass.ShapeFunctions(at, shapes);
}

// On a large model every element and node look-up of a candidate misses the
// cache, and each step needs the one before (element bucket, element, its node
// list, node buckets). Asks for the leading candidates' data one step at a time
// for all of them, so that the misses of a step overlap; nothing changes.
void PrefetchCandidates(const FemModel& model, const List<int>& candidates)
{
    constexpr int kAhead = 4;
    const int count = std::min(candidates.Count(), kAhead);
    for (int i = 0; i < count; ++i)
        model.elems.Prefetch(candidates[i]);
    const Fem::Elem* found[kAhead] = {};
    for (int i = 0; i < count; ++i) {
        found[i] = model.elems.Find(candidates[i]);
        if (found[i] && found[i]->nodes.Count() > 0)
            PrefetchLine(found[i]->nodes.begin());
    }
    for (int i = 0; i < count; ++i)
        if (found[i])
            for (int id : found[i]->nodes)
                model.nodes.Prefetch(id);
}

} // namespace

bool MeshTools::IsNoSolution(const Trivex& natural)
{
    return natural.x == 1e26 || natural.y == 1e26 || natural.z == 1e26;
}

bool MeshTools::PropAdmits(int elemId, int propFilter) const
{
    if (propFilter == -1)
        return true;
    const Fem::Elem* elem = elems.Find(elemId);
    return elem && elem->propId == propFilter;
}

bool MeshTools::ElemNodeCoords(const Elem& elem, const ElemClass*& elemClass, List<Trivex>& positions) const
{
    // An intact element is solved with its own node list: no reduced copy.
    if (!IsIntact(elem)) {
        List<int> nodeIds;
        return ElemNodeCoords(elem, elemClass, positions, nodeIds);
    }
    elemClass = Fem::SolidElemClassOf(static_cast<Fem::ElemType>(elem.type));
    return NodePositions(elem.nodes, positions) && elemClass != nullptr;
}

bool MeshTools::ElemNodeCoords(const Elem& elem, const ElemClass*& elemClass, List<Trivex>& positions,
                               List<int>& nodeIds) const
{
    const Fem::ElemType type = ReducedElem(elem, nodeIds);
    elemClass = Fem::SolidElemClassOf(type);
    return NodePositions(nodeIds, positions) && elemClass != nullptr;
}

bool MeshTools::NodePositions(const List<int>& nodeIds, List<Trivex>& positions) const
{
    positions.Clear();
    for (int id : nodeIds) {
        const Fem::Node* node = nodes.Find(id);
        if (!node)
            return false;
        positions.Append(node->position);
    }
    return true;
}

Trivex MeshTools::SolidNaturalCoords(const ElemClass& elemClass, const List<Trivex>& positions,
                                     const Trivex& point) const
{
    const double singular = minElemSize < 1e32 ? minElemSize * minElemSize * minElemSize * 0.001 : 1e-20;
    double shapes[kMaxSolidNodes];
    Trivex derivatives[kMaxSolidNodes];
    Trivex natural = elemClass.Centroid();
    Trivex next = natural;
    for (int step = 0; step < 10; ++step) {
        const int count = std::min(elemClass.ShapeFunctions(natural, shapes), positions.Count());
        elemClass.ShapeDerivatives(natural, derivatives);
        // The sums in locals, each added up in node order as Trivex sums
        // would: the optimiser keeps them in registers.
        double x0 = 0.0, x1 = 0.0, x2 = 0.0;
        double c[3][3] = {};   // c[k] = Σ xᵢ ∂Nᵢ/∂ξₖ
        for (int i = 0; i < count; ++i) {
            const Trivex& p = positions[i];
            const double n = shapes[i];
            x0 += n * p.x;
            x1 += n * p.y;
            x2 += n * p.z;
            const Trivex& d = derivatives[i];
            c[0][0] += d.x * p.x;
            c[0][1] += d.x * p.y;
            c[0][2] += d.x * p.z;
            c[1][0] += d.y * p.x;
            c[1][1] += d.y * p.y;
            c[1][2] += d.y * p.z;
            c[2][0] += d.z * p.x;
            c[2][1] += d.z * p.y;
            c[2][2] += d.z * p.z;
        }
        const Trivex x(x0, x1, x2);
        const Trivex column[3] = {Trivex(c[0][0], c[0][1], c[0][2]), Trivex(c[1][0], c[1][1], c[1][2]),
                                  Trivex(c[2][0], c[2][1], c[2][2])};
        const double det = column[0].Dot(column[1].Cross(column[2]));
        if (std::fabs(det) < singular)
            return NoSolution();
        next = natural - SolveColumns(column, x - point, det);
        const Trivex change = next - natural;
        if (std::fabs(change.x) <= tolerance && std::fabs(change.y) <= tolerance && std::fabs(change.z) <= tolerance)
            return natural;
        natural = next;
    }
    return next;
}

Trivex MeshTools::SurfNaturalCoords(const SurfElemClass& surfClass, int type, const List<Trivex>& positions,
                                    const Trivex& point) const
{
    if (type == 16)
        return LineNaturalCoord(surfClass, positions, point);
    const int nodeCount = std::min(surfClass.NodeCount(), positions.Count());
    for (int i = 0; i < nodeCount; ++i)
        if (positions[i].Distance(point) <= 1e-6) {
            const Vec2D at = surfClass.NodeNaturalCoords(i);
            return Trivex(at.x, at.y, 0.0);
        }

    Vec2D uv = surfClass.Centroid();
    bool gaussNewtonOnly = false;
    for (int iteration = 1; iteration <= 20; ++iteration) {
        if (iteration > 10)
            gaussNewtonOnly = true;
        const SurfaceJet jet = EvaluateSurface(surfClass, uv, positions);
        const Trivex &x = jet.x, &xu = jet.xu, &xv = jet.xv, &xuu = jet.xuu, &xvv = jet.xvv, &xuv = jet.xuv;
        const Trivex r = x - point;
        if (std::fabs(r.x) <= 1e-6 && std::fabs(r.y) <= 1e-6 && std::fabs(r.z) <= 1e-6)
            break;
        double muu = xu.Dot(xu), muv = xu.Dot(xv), mvv = xv.Dot(xv);
        if (!gaussNewtonOnly) {
            const double huu = r.Dot(xuu) + muu;
            const double huv = r.Dot(xuv) + muv;
            const double hvv = r.Dot(xvv) + mvv;
            // The full Hessian only where it is diagonally dominant enough.
            if (std::fabs(huv) <= std::fabs(huu) && std::fabs(huv) <= std::fabs(hvv)) {
                muu = huu;
                muv = huv;
                mvv = hvv;
            }
        }
        const double det = mvv * muu - muv * muv;
        if (det <= 0.0)
            break;
        const double gu = r.Dot(xu), gv = r.Dot(xv);
        Vec2D step(-(mvv * gu - muv * gv) / det, -(muu * gv - muv * gu) / det);
        const double length = step.Length();
        if (length > 0.15)
            step *= 0.15 / length;
        uv += step;
        if (type == 12 || type == 13) {
            if (uv.x > -0.01 && uv.x < 0.0)
                uv.x = 0.0;
            if (uv.y > -0.01 && uv.y < 0.0)
                uv.y = 0.0;
        }
        if (!surfClass.IsInside(uv, tolerance)) {
            if (gaussNewtonOnly)
                break;
            gaussNewtonOnly = true;
        }
        if (std::fabs(step.x) <= 1e-4 && std::fabs(step.y) <= 1e-4)
            break;
    }
    return Trivex(uv.x, uv.y, 0.0);
}

Trivex MeshTools::LineNaturalCoord(const SurfElemClass& lineClass, const List<Trivex>& positions,
                                   const Trivex& point)
{
    const int nodeCount = std::min(lineClass.NodeCount(), positions.Count());
    for (int i = 0; i < nodeCount; ++i)
        if (positions[i].Distance(point) <= 1e-6)
            return Trivex(lineClass.NodeNaturalCoords(i).x, 0.0, 0.0);

    double shapes[kMaxSurfNodes];
    Trivex derivatives[kMaxSurfNodes];
    double seconds[3 * kMaxSurfNodes];
    Trivex u(lineClass.Centroid().x, 0.0, 0.0);
    for (int iteration = 0; iteration < 20; ++iteration) {
        const int count = std::min(lineClass.ShapeFunctions(u, shapes), positions.Count());
        lineClass.ShapeDerivatives(u, derivatives);
        lineClass.SecondDerivatives(u, seconds);
        Trivex x, first, second;
        for (int i = 0; i < count; ++i) {
            x += shapes[i] * positions[i];
            first += derivatives[i].x * positions[i];
            second += seconds[3 * i] * positions[i];
        }
        const Trivex r = x - point;
        if (r.Length() <= 1e-6)
            break;
        const double h = first.Dot(first) + r.Dot(second);
        if (h == 0.0)
            break;
        const double step = std::clamp(-r.Dot(first) / h, -0.25, 0.25);
        u.x += step;
        if (std::fabs(step) <= 1e-4)
            break;
    }
    return u;
}

double MeshTools::InterpScalar(const ElemClass& elemClass, const Trivex& natural, const List<double>& values)
{
    double shapes[kMaxSolidNodes];
    return WeightedSum(shapes, elemClass.ShapeFunctions(natural, shapes), values);
}

Trivex MeshTools::InterpVector(const ElemClass& elemClass, const Trivex& natural, const List<Trivex>& values)
{
    double shapes[kMaxSolidNodes];
    return WeightedSum(shapes, elemClass.ShapeFunctions(natural, shapes), values);
}

ColTensor MeshTools::InterpTensor(const ElemClass& elemClass, const Trivex& natural, const List<ColTensor>& values)
{
    double shapes[kMaxSolidNodes];
    return WeightedSum(shapes, elemClass.ShapeFunctions(natural, shapes), values);
}

double MeshTools::InterpSurfScalar(const SurfElemClass& surfClass, const Vec2D& natural, const List<double>& values,
                                   bool linearOnly)
{
    double shapes[kMaxSurfNodes];
    return WeightedSum(shapes, SurfShapes(surfClass, natural, values.Count(), linearOnly, shapes), values);
}

Trivex MeshTools::InterpSurfVector(const SurfElemClass& surfClass, const Vec2D& natural, const List<Trivex>& values,
                                   bool linearOnly)
{
    double shapes[kMaxSurfNodes];
    return WeightedSum(shapes, SurfShapes(surfClass, natural, values.Count(), linearOnly, shapes), values);
}

bool MeshTools::CandidateCoords(int elemId, int propFilter, const ElemClass*& reduced, List<Trivex>& positions) const
{
    const Fem::Elem* elem = elems.Find(elemId);
    if (!elem || (propFilter != -1 && elem->propId != propFilter))
        return false;
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    if (ElemClassOf(static_cast<Fem::ElemType>(elem->type), solidClass, surfClass) != Fem::KindSolid)
        return false;
    return ElemNodeCoords(*elem, reduced, positions);
}

bool MeshTools::SolveInCandidate(int elemId, int propFilter, const Trivex& point, const ElemClass*& reduced,
                                 List<Trivex>& positions, Trivex& natural) const
{
    if (!CandidateCoords(elemId, propFilter, reduced, positions))
        return false;
    natural = SolidNaturalCoords(*reduced, positions, point);
    return !IsNoSolution(natural);
}

namespace {

// The box from low to high widened on every side by a share of its
// diagonal: a linear element holds no point outside it.
void WidenedBox(const Trivex& low, const Trivex& high, double share, double* wideLow, double* wideHigh)
{
    const double margin = share * low.Distance(high);
    for (int axis = 0; axis < 3; ++axis) {
        wideLow[axis] = low[axis] - margin;
        wideHigh[axis] = high[axis] + margin;
    }
}

// Whether the point lies outside that widened box.
bool OutsideBox(const Trivex& low, const Trivex& high, const Trivex& point, double share)
{
    double wideLow[3], wideHigh[3];
    WidenedBox(low, high, share, wideLow, wideHigh);
    return point.x < wideLow[0] || point.x > wideHigh[0] || point.y < wideLow[1] || point.y > wideHigh[1]
           || point.z < wideLow[2] || point.z > wideHigh[2];
}

void NodeBox(const Trivex* positions, int count, Trivex& low, Trivex& high)
{
    low = positions[0];
    high = low;
    for (int i = 0; i < count; ++i) {
        const Trivex& p = positions[i];
        low = Trivex(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
        high = Trivex(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
    }
}

// The same for the box of the positions.
bool OutsideNodeBox(const List<Trivex>& positions, const Trivex& point, double share)
{
    Trivex low, high;
    NodeBox(positions.begin(), positions.Count(), low, high);
    return OutsideBox(low, high, point, share);
}

} // namespace

// The candidates of a location as element ids, looked up in the tables.
struct MeshTools::LiveElems {
    const MeshTools& tools;

    void Prefetch(const List<int>& candidates) const { PrefetchCandidates(tools, candidates); }
    bool Coords(int candidate, int propFilter, int& elemId, const ElemClass*& reduced, List<Trivex>& positions) const
    {
        elemId = candidate;
        return tools.CandidateCoords(candidate, propFilter, reduced, positions);
    }
    // A linear candidate cannot hold a point outside its nodes' box.
    bool LeavesOut(const ElemClass* reduced, const List<Trivex>& positions, const Trivex& point, double share) const
    {
        return Fem::WithinNodeBox(reduced) && OutsideNodeBox(positions, point, share);
    }
};

// The candidates as slots of the packed element data: the same class,
// property and positions as the tables gave when the data was packed.
struct MeshTools::PackedElems {
    const MeshTools& tools;

    // The first lines of the candidates were asked for with their leaves.
    void Prefetch(const List<int>&) const {}
    // Asks for the first line of each element of a leaf the query will read:
    // it tells whether the element is solved at all.
    static void AheadOfLeaf(const void* context, int firstSlot, int count)
    {
        const MeshTools& tools = *static_cast<const MeshTools*>(context);
        for (int slot = firstSlot; slot < firstSlot + count; ++slot)
            PrefetchLine(tools.PackedBlock(slot));
    }
    bool Coords(int candidate, int propFilter, int& elemId, const ElemClass*& reduced, List<Trivex>& positions) const
    {
        const PackedElem& head = tools.PackedHead(candidate);
        elemId = tools.packedElems->IdAt(candidate);
        if (head.reduced == nullptr || (propFilter != -1 && head.propId != propFilter))
            return false;
        reduced = head.reduced;
        positions.Clear();
        const Trivex* first = tools.PackedPositions(candidate);
        for (int i = 0; i < head.nodeCount; ++i)
            positions.Append(first[i]);
        return true;
    }
    // The packed boxes of the linear elements are their nodes' boxes (see
    // PackElems): a candidate never lies outside its own.
    bool LeavesOut(const ElemClass*, const List<Trivex>&, const Trivex&, double) const { return false; }
};

double MeshTools::NodeBoxShare() const
{
    // Far wider than where rounding or the inside tolerance can put an
    // element's point beyond its nodes' box.
    return std::max(1e-6, 10.0 * tolerance);
}

template <class Source>
bool MeshTools::LocateAmong(const List<int>& candidates, const Source& source, int propFilter, const Trivex& point,
                            bool exhaustive, int& elemId, const ElemClass*& elemClass, Trivex& natural,
                            double& distance)
{
    source.Prefetch(candidates);
    return FirstContaining(candidates, source, propFilter, point, elemId, elemClass, natural)
           || NearestAmong(candidates, source, propFilter, point, exhaustive, elemId, elemClass, natural, distance);
}

template <class Source>
bool MeshTools::FirstContaining(const List<int>& candidates, const Source& source, int propFilter,
                                const Trivex& point, int& elemId, const ElemClass*& elemClass, Trivex& natural)
{
    // The element that contains the point is the first such candidate; the
    // candidates that cannot contain it are passed over without a solve.
    const double share = NodeBoxShare();
    List<Trivex>& positions = positionScratch;
    for (int candidate : candidates) {
        const ElemClass* reduced = nullptr;
        int id = -1;
        if (!source.Coords(candidate, propFilter, id, reduced, positions) || positions.Count() == 0)
            continue;
        if (source.LeavesOut(reduced, positions, point, share))
            continue;
        const Trivex xi = SolidNaturalCoords(*reduced, positions, point);
        if (IsNoSolution(xi) || !reduced->IsInside(xi, tolerance))
            continue;
        lastElem = id;
        lastElemClass = reduced;
        // Copied into the storage the list already has.
        lastElemCoords.Clear();
        for (const Trivex& position : positions)
            lastElemCoords.Append(position);
        GrownBounds(positions, lastElemLow, lastElemHigh);
        elemId = id;
        elemClass = reduced;
        natural = xi;
        return true;
    }
    return false;
}

template <class Source>
bool MeshTools::NearestAmong(const List<int>& candidates, const Source& source, int propFilter, const Trivex& point,
                             bool exhaustive, int& elemId, const ElemClass*& elemClass, Trivex& natural,
                             double& distance)
{
    List<Trivex>& positions = positionScratch;
    bool haveBest = false;
    bool closeEnough = false;
    int bestId = -1;
    const ElemClass* bestClass = nullptr;
    Trivex bestNatural;
    double bestDistance = 0.0;
    for (int candidate : candidates) {
        const ElemClass* reduced = nullptr;
        int id = -1;
        if (!source.Coords(candidate, propFilter, id, reduced, positions))
            continue;
        const Trivex xi = SolidNaturalCoords(*reduced, positions, point);
        if (IsNoSolution(xi))
            continue;
        // Once a near element is good enough, only an element that contains
        // the point can still change the answer.
        if (closeEnough)
            continue;
        const Trivex clamped = reduced->ClampInside(xi);
        const double e = InterpVector(*reduced, clamped, positions).Distance(point);
        if (!haveBest || e < bestDistance) {
            haveBest = true;
            bestId = id;
            bestClass = reduced;
            bestNatural = clamped;
            bestDistance = e;
        }
        if (!exhaustive && bestDistance <= minElemSize / 10.0)
            closeEnough = true;
    }
    if (!haveBest)
        return false;
    elemId = bestId;
    elemClass = bestClass;
    natural = bestNatural;
    distance = bestDistance;
    lastElem = -1;
    return true;
}

bool MeshTools::UsePackedElems()
{
    // The packed boxes follow the tolerance: after a change the locations
    // are counted anew before the elements are packed again.
    if (packedTree != nullptr && packedShare != NodeBoxShare()) {
        packedTree = nullptr;
        packedElems.reset();
        packedBlocks.reset();
        treeLocations = 0;
    }
    if (packedTree != nullptr)
        return packedElems && packedTree == elemTree.get() && packedNodeCount == nodes.Count()
               && packedElemCount == elems.Count();
    // Packing costs about as much as a location per element: a model asked
    // for fewer points than a quarter of its elements is answered without it,
    // so that packing never costs much more than the locations before it.
    const long long enough = std::max<long long>(kLocationsBeforePacking, elems.Count() / 4);
    if (++treeLocations < enough)
        return false;
    PackElems();
    return packedElems != nullptr;
}

void MeshTools::PackElems()
{
    packedTree = elemTree.get();
    packedNodeCount = nodes.Count();
    packedElemCount = elems.Count();
    packedShare = NodeBoxShare();
    packedElems = PackedBoxTree::Create(*elemTree);
    if (!packedElems)
        return;
    const int slots = packedElems->Count();
    // Blocks as large as the largest element needs: reduction only drops
    // nodes, so the longest node list bounds every reduced one.
    int mostNodes = 0;
    for (const auto& entry : elems)
        mostNodes = std::max(mostNodes, entry.value.nodes.Count());
    packedBlockLines = 1 + static_cast<int>((static_cast<std::size_t>(mostNodes) * sizeof(Trivex) + 63) / 64);
    // The blocks are freed as bytes: what they hold needs no destruction.
    static_assert(std::is_trivially_destructible_v<PackedElem> && std::is_trivially_destructible_v<Trivex>);
    const std::size_t blockBytes = static_cast<std::size_t>(packedBlockLines) * 64;
    packedBlocks.reset(static_cast<std::byte*>(
        ::operator new[](static_cast<std::size_t>(slots) * blockBytes, std::align_val_t{64})));
    List<Trivex> positions;
    // The slots lie in space order, the tables in id order: every look-up
    // would miss the cache. A block of slots asks for each step's data (the
    // element's bucket and entry, its node list, the nodes' buckets and
    // entries) for all of them before the next step reads it.
    constexpr int kBlock = 32;
    const Fem::Elem* found[kBlock];
    for (int begin = 0; begin < slots; begin += kBlock) {
        const int end = std::min(slots, begin + kBlock);
        for (int slot = begin; slot < end; ++slot)
            elems.Prefetch(packedElems->IdAt(slot));
        for (int slot = begin; slot < end; ++slot)
            elems.PrefetchFirst(packedElems->IdAt(slot));
        for (int slot = begin; slot < end; ++slot) {
            found[slot - begin] = elems.Find(packedElems->IdAt(slot));
            if (found[slot - begin] && found[slot - begin]->nodes.Count() > 0)
                PrefetchLine(found[slot - begin]->nodes.begin());
        }
        for (int slot = begin; slot < end; ++slot)
            if (found[slot - begin])
                for (int id : found[slot - begin]->nodes)
                    nodes.Prefetch(id);
        for (int slot = begin; slot < end; ++slot)
            if (found[slot - begin])
                for (int id : found[slot - begin]->nodes)
                    nodes.PrefetchFirst(id);
        for (int slot = begin; slot < end; ++slot) {
            std::byte* block = packedBlocks.get() + static_cast<std::size_t>(slot) * blockBytes;
            PackedElem& head = *::new (static_cast<void*>(block)) PackedElem{};
            const ElemClass* reduced = nullptr;
            if (!CandidateCoords(packedElems->IdAt(slot), -1, reduced, positions))
                continue;
            head.reduced = reduced;
            head.propId = found[slot - begin]->propId;
            head.nodeCount = positions.Count();
            ZASSERT(positions.Count() <= mostNodes);
            if (positions.Count() == 0)
                continue;
            Trivex low, high;
            NodeBox(positions.begin(), positions.Count(), low, high);
            for (int axis = 0; axis < 3; ++axis) {
                head.low[axis] = low[axis];
                head.high[axis] = high[axis];
            }
            Trivex* first = reinterpret_cast<Trivex*>(block + sizeof(PackedElem));
            for (int i = 0; i < positions.Count(); ++i)
                ::new (static_cast<void*>(first + i)) Trivex(positions[i]);
        }
    }
    // A location solves a candidate only if its class is known and it has
    // nodes, and a linear one only for a point in its nodes' widened box:
    // the packed boxes are cut to that, so that the packed tree offers only
    // the candidates a location solves.
    packedElems->ReshapeBoxes([this](int slot, double* low, double* high) {
        const PackedElem& head = PackedHead(slot);
        if (head.reduced == nullptr || head.nodeCount == 0) {
            low[0] = 1.0;
            high[0] = 0.0;
            return;
        }
        if (!Fem::WithinNodeBox(head.reduced))
            return;
        double wideLow[3], wideHigh[3];
        WidenedBox(Trivex(head.low[0], head.low[1], head.low[2]), Trivex(head.high[0], head.high[1], head.high[2]),
                   packedShare, wideLow, wideHigh);
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::max(low[axis], wideLow[axis]);
            high[axis] = std::min(high[axis], wideHigh[axis]);
        }
    });
}

bool MeshTools::FindElement(const Trivex& point, int& elemId, const ElemClass*& elemClass, Trivex& natural,
                            double& distance, int propFilter, bool exhaustive)
{
    distance = 0.0;
    // A point with a NaN or infinite coordinate lies in no element (and a
    // box query around a NaN would meet every box).
    if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z))
        return false;
    // Runs of nearby points often fall in the element of the last one; the
    // cached element must hold the point strictly inside.
    // A random point is seldom in it: the box test spares the solve then.
    const bool inLastBox = lastElem >= 0 && point.x >= lastElemLow.x && point.x <= lastElemHigh.x
                           && point.y >= lastElemLow.y && point.y <= lastElemHigh.y && point.z >= lastElemLow.z
                           && point.z <= lastElemHigh.z;
    if (inLastBox && PropAdmits(lastElem, propFilter)) {
        natural = SolidNaturalCoords(*lastElemClass, lastElemCoords, point);
        if (!IsNoSolution(natural) && lastElemClass->IsInside(natural, -tolerance)) {
            elemId = lastElem;
            elemClass = lastElemClass;
            return true;
        }
    }
    if (!elemTree)
        return false;

    if (UsePackedElems()) {
        // The packed tree offers only the candidates that may hold the
        // point; the nearest, when none does, is sought among all those of
        // the element tree.
        packedElems->SlotsHolding(point, candidateScratch, &PackedElems::AheadOfLeaf, this);
        if (FirstContaining(candidateScratch, PackedElems{*this}, propFilter, point, elemId, elemClass, natural))
            return true;
        candidateScratch = elemTree->Query(point);
        if (candidateScratch.Count() > 0) {
            PrefetchCandidates(*this, candidateScratch);
            return NearestAmong(candidateScratch, LiveElems{*this}, propFilter, point, exhaustive, elemId, elemClass,
                                natural, distance);
        }
    } else {
        candidateScratch = elemTree->Query(point);
        if (candidateScratch.Count() > 0)
            return LocateAmong(candidateScratch, LiveElems{*this}, propFilter, point, exhaustive, elemId, elemClass,
                               natural, distance);
    }
    // No element box holds the point: the elements within a quarter of the
    // largest element size are tried for the nearest.
    const double half = 0.25 * maxElemSize;
    RangeSearchTree::AABB cube;
    for (int axis = 0; axis < 3; ++axis) {
        cube.min[axis] = point[axis] - half;
        cube.max[axis] = point[axis] + half;
    }
    cube.id = -1;
    candidateScratch = elemTree->QueryBox(cube);
    return LocateAmong(candidateScratch, LiveElems{*this}, propFilter, point, exhaustive, elemId, elemClass, natural,
                       distance);
}

bool MeshTools::ElemAtPoint(const Trivex& point, int& elemId, Trivex& natural)
{
    const ElemClass* elemClass = nullptr;
    double distance = 0.0;
    return FindElement(point, elemId, elemClass, natural, distance, -1, false) && distance <= tolerance;
}

bool MeshTools::IsNearModel(const Trivex& point, double& distance, double limit, bool exhaustive)
{
    int elemId = -1;
    const ElemClass* elemClass = nullptr;
    Trivex natural;
    if (FindElement(point, elemId, elemClass, natural, distance, -1, exhaustive) && distance < limit)
        return true;
    distance = 0.0;
    return false;
}

bool MeshTools::IsAwayFromModel(const Trivex& point, double& distance, double limit)
{
    return !IsNearModel(point, distance, limit, false);
}

bool MeshTools::ShapeWeightsAtPoint(const Trivex& point, List<Pair<int, double>>& weights)
{
    int elemId = -1;
    const ElemClass* elemClass = nullptr;
    Trivex natural;
    double distance = 0.0;
    if (!FindElement(point, elemId, elemClass, natural, distance, -1, false) || distance > tolerance)
        return false;
    // The weights belong to the nodes of the element as it was reduced.
    const ElemClass* reduced = nullptr;
    List<Trivex> positions;
    List<int> nodeIds;
    ElemNodeCoords(elems.Get(elemId), reduced, positions, nodeIds);
    double shapes[kMaxSolidNodes];
    const int count = std::min(elemClass->ShapeFunctions(natural, shapes), nodeIds.Count());
    for (int i = 0; i < count; ++i)
        weights.Append(Pair<int, double>{nodeIds[i], shapes[i]});
    return true;
}

bool MeshTools::SolidCandidates(const Trivex& point, List<int>& elemIds, List<const ElemClass*>& classes,
                                List<Trivex>& naturals, List<double>& distances, double limit) const
{
    if (!elemTree)
        return false;
    bool any = false;
    List<Trivex> positions;
    const List<int> candidates = elemTree->Query(point);
    PrefetchCandidates(*this, candidates);
    for (int id : candidates) {
        const ElemClass* reduced = nullptr;
        Trivex xi;
        if (!SolveInCandidate(id, -1, point, reduced, positions, xi))
            continue;
        Trivex natural = xi;
        double distance = 0.0;
        if (!reduced->IsInside(xi, 100.0 * tolerance)) {
            natural = reduced->ClampInside(xi);
            distance = InterpVector(*reduced, natural, positions).Distance(point);
            if (distance > limit)
                continue;
        }
        elemIds.Append(id);
        classes.Append(reduced);
        naturals.Append(natural);
        distances.Append(distance);
        any = true;
    }
    return any;
}

void MeshTools::ElemsInBox(List<int>& elemIds, const Trivex& boxMin, const Trivex& boxMax) const
{
    if (!elemTree) {
        elemIds.Clear();
        return;
    }
    RangeSearchTree::AABB box;
    for (int axis = 0; axis < 3; ++axis) {
        box.min[axis] = boxMin[axis];
        box.max[axis] = boxMax[axis];
    }
    box.id = -1;
    elemIds = elemTree->QueryBox(box);
}

} // namespace ZTools
