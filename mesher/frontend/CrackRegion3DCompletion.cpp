#include "mesher/frontend/CrackRegion3D.h"

#include "base/Assert.h"
#include "base/IdBits.h"
#include "base/IdRoom.h"
#include "base/IdSlots.h"
#include "base/ParallelParts.h"
#include "base/Prefetch.h"
#include "base/Set.h"
#include "base/TrivexLanes.h"
#include "base/TrivexQuads.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "mesher/insert/Template3D.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Msh3D {

using ZTools::Dict;
using ZTools::DoubleLanes;
using ZTools::ElemClass;
using ZTools::List;
using ZTools::Trivex;
using ZTools::TrivexLanes;
using ZTools::UPair;
namespace Fem = ZTools::Fem;

/// The crack faces found while the quadratic elements are built: face keys
/// of the linear elements on each crack side with their corner node lists.
struct CrackRegion3D::CrackFaceTables {
    Dict<int, int> sideA;
    Dict<int, int> sideB;
    Dict<int, List<int>> cornersA;
    Dict<int, List<int>> cornersB;
};

namespace {

/// The linear and the quadratic class of a volume-mesher element by its corner count.
struct CompletionClasses {
    const ElemClass* linear = nullptr;
    const ElemClass* quadratic = nullptr;
};

CompletionClasses ClassesOfCorners(int corners)
{
    Fem::ElemType linear = Fem::ElemTet4;
    switch (corners) {
    case 4:
        linear = Fem::ElemTet4;
        break;
    case 5:
        linear = Fem::ElemPyramid5;
        break;
    case 6:
        linear = Fem::ElemWedge6;
        break;
    case 8:
        linear = Fem::ElemBrick8;
        break;
    default:
        ZASSERT(false);
        break;
    }
    return {Fem::SolidElemClassOf(linear), Fem::SolidElemClassOf(static_cast<Fem::ElemType>(linear + 1))};
}

/// What the element loop asks of the classes of one corner count, read once
/// instead of through a virtual call per edge and node.
struct CompletionShape {
    static constexpr int MaxEdges = 12;
    static constexpr int MaxNodes = 20;
    CompletionClasses classes;
    int nodeCount = 0;
    int edgeCount = 0;
    /// Per edge: its end nodes and its mid-side node, as EdgeNodes gives them.
    int edges[MaxEdges][3] = {};
};

/// The completion shapes by corner count, made when first asked for.
class CompletionShapes {
public:
    const CompletionShape& Of(int corners)
    {
        // Any other count meets ClassesOfCorners' check, as it always did.
        const int slot = corners >= 0 && corners < kSlots ? corners : 0;
        CompletionShape& shape = shapes[slot];
        if (!shape.classes.linear)
            Make(shape, corners);
        return shape;
    }

private:
    static void Make(CompletionShape& shape, int corners)
    {
        shape.classes = ClassesOfCorners(corners);
        const ElemClass& quadratic = *shape.classes.quadratic;
        shape.nodeCount = quadratic.NodeCount();
        shape.edgeCount = quadratic.EdgeCount();
        ZASSERT(shape.nodeCount <= CompletionShape::MaxNodes);
        ZASSERT(shape.edgeCount <= CompletionShape::MaxEdges);
        for (int e = 0; e < shape.edgeCount; ++e) {
            const int* edge = quadratic.EdgeNodes(e);
            for (int k = 0; k < 3; ++k)
                shape.edges[e][k] = edge[k];
        }
    }

    static constexpr int kSlots = 9;
    CompletionShape shapes[kSlots];
};

/// The quadratic class of a completed element by its node count (10, 13, 15 or 20).
const ElemClass* QuadraticClassOfNodes(int nodes)
{
    switch (nodes) {
    case 10:
        return Fem::SolidElemClassOf(Fem::ElemTet10);
    case 13:
        return Fem::SolidElemClassOf(Fem::ElemPyramid13);
    case 15:
        return Fem::SolidElemClassOf(Fem::ElemWedge15);
    default:
        ZASSERT(nodes == 20);
        return Fem::SolidElemClassOf(Fem::ElemBrick20);
    }
}

// det J at samples 4g .. 4g + 3 of every group g < groups, into out[4g ..]:
// `lanes` holds, group by group and node by node, the four samples' x, y and
// z shape derivatives side by side. Each sample is summed node by node as one
// alone is, so each value is that of the scalar sum to the bit.
ZORVA3D_AVX_BEGIN
void QuadJacobians(const double* lanes, std::size_t groups, std::size_t count, const Trivex* positions, double* out)
{
    using ZTools::DoubleQuad;
    using ZTools::TrivexQuad;
    for (std::size_t g = 0; g < groups; ++g) {
        const TrivexQuad zero(DoubleQuad::Zero(), DoubleQuad::Zero(), DoubleQuad::Zero());
        TrivexQuad columns[3] = {zero, zero, zero};
        for (std::size_t n = 0; n < count; ++n, lanes += 12) {
            const TrivexQuad at(DoubleQuad::Broadcast(positions[n].x), DoubleQuad::Broadcast(positions[n].y),
                                DoubleQuad::Broadcast(positions[n].z));
            columns[0] = columns[0] + at * DoubleQuad::Load(lanes);
            columns[1] = columns[1] + at * DoubleQuad::Load(lanes + 4);
            columns[2] = columns[2] + at * DoubleQuad::Load(lanes + 8);
        }
        const DoubleQuad determinants = Dot(columns[0], Cross(columns[1], columns[2]));
        _mm256_storeu_pd(out + 4 * g, determinants.value);
    }
}
ZORVA3D_AVX_END

/// Where the Jacobian of one element class is sampled: its natural domain's
/// points on a lattice of quarter steps (the nodes among them), with the
/// shape derivatives there, worked out once.
class JacobianSamples {
public:
    explicit JacobianSamples(const ElemClass& kind) : nodeCount(kind.NodeCount())
    {
        std::vector<Trivex> derivatives(static_cast<std::size_t>(nodeCount));
        for (int i = 0; i <= 8; ++i) {
            for (int j = 0; j <= 8; ++j) {
                for (int k = 0; k <= 8; ++k) {
                    const Trivex at(-1.0 + 0.25 * i, -1.0 + 0.25 * j, -1.0 + 0.25 * k);
                    if (!kind.IsInside(at, 1e-12))
                        continue;
                    kind.ShapeDerivatives(at, derivatives.data());
                    table.insert(table.end(), derivatives.begin(), derivatives.end());
                }
            }
        }
        // The samples in groups of four, laid out as the lanes read them: one
        // load gives a node's derivative of one direction at four samples.
        const std::size_t count = static_cast<std::size_t>(nodeCount);
        groups = count > 0 ? table.size() / count / 4 : 0;
        lanes.resize(groups * count * 12);
        for (std::size_t g = 0; g < groups; ++g)
            for (std::size_t n = 0; n < count; ++n)
                for (std::size_t k = 0; k < 4; ++k) {
                    const Trivex& d = table[(4 * g + k) * count + n];
                    double* at = &lanes[(g * count + n) * 12 + k];
                    at[0] = d.x;
                    at[4] = d.y;
                    at[8] = d.z;
                }
    }

    /// det J at every sample of the element whose nodes are at `positions`
    /// (the class's node order), into `values`. Samples are worked out side
    /// by side, four where the processor has the lanes, else two; each is
    /// summed node by node as one alone is.
    void Jacobians(const std::vector<Trivex>& positions, std::vector<double>& values) const
    {
        const std::size_t count = static_cast<std::size_t>(nodeCount);
        values.resize(count > 0 ? table.size() / count : 0);
        static const bool wide = __builtin_cpu_supports("avx");
        std::size_t sample = 0;
        if (wide) {
            QuadJacobians(lanes.data(), groups, count, positions.data(), values.data());
            sample = 4 * groups;
        } else {
            for (std::size_t g = 0; g < groups; ++g)
                for (std::size_t half = 0; half < 2; ++half) {
                    TrivexLanes columns[3] = {TrivexLanes(Trivex(), Trivex()), TrivexLanes(Trivex(), Trivex()),
                                              TrivexLanes(Trivex(), Trivex())};
                    const double* at = &lanes[g * count * 12 + 2 * half];
                    for (std::size_t n = 0; n < count; ++n, at += 12) {
                        const TrivexLanes p(positions[n], positions[n]);
                        columns[0] = columns[0] + p * DoubleLanes(at[0], at[1]);
                        columns[1] = columns[1] + p * DoubleLanes(at[4], at[5]);
                        columns[2] = columns[2] + p * DoubleLanes(at[8], at[9]);
                    }
                    Dot(columns[0], Cross(columns[1], columns[2])).Store(values[sample], values[sample + 1]);
                    sample += 2;
                }
        }
        for (; sample < values.size(); ++sample) {
            Trivex columns[3];
            for (std::size_t n = 0; n < count; ++n) {
                const Trivex& d = table[sample * count + n];
                columns[0] += positions[n] * d.x;
                columns[1] += positions[n] * d.y;
                columns[2] += positions[n] * d.z;
            }
            values[sample] = columns[0].Dot(columns[1].Cross(columns[2]));
        }
    }

private:
    int nodeCount;
    std::vector<Trivex> table;
    std::size_t groups = 0;     ///< whole groups of four samples
    std::vector<double> lanes;  ///< the groups' derivatives, as QuadJacobians reads them
};

/// Asks for an element's node list ahead of a walk's visit: the lists lie
/// scattered over memory, a miss each in a large mesh.
void AskForNodeList(int, const ZTools::Pair<List<int>, int>& element)
{
    if (const int* nodes = element.first.begin())
        ZTools::PrefetchLine(nodes);
}

/// The smallest and largest of the values, each against 0, in their order.
CrackRegion3D::DetExtremes ExtremesOf(const std::vector<double>& values)
{
    CrackRegion3D::DetExtremes extremes;
    for (double value : values) {
        extremes.largest = std::max(extremes.largest, value);
        extremes.smallest = std::min(extremes.smallest, value);
    }
    return extremes;
}

/// FirstFoldedElement, reading the extremes of the elements in `known`
/// instead of working them out.
int FirstFolded(const Dict<int, ZTools::Pair<List<int>, int>>& elements, const Dict<int, Trivex>& nodes,
                const List<int>& ids, const Dict<int, CrackRegion3D::DetExtremes>* known, double& worst);

/// A node's side flags for the face test: none counts as 0, and a node on
/// both crack sides counts on each.
int CornerSideFlags(const Dict<int, int>& nodeSides, int node)
{
    const int* flags = nodeSides.Find(node);
    if (!flags)
        return 0;
    if (*flags & CrackRegion3D::BothCrackSides)
        return *flags | CrackRegion3D::CrackSideA | CrackRegion3D::CrackSideB;
    return *flags;
}

void AddFlag(Dict<int, int>& flags, int node, int bit)
{
    if (int* value = flags.Find(node))
        *value |= bit;
    else
        flags.Set(node, bit);
}

bool IsPartner(const UPair<int>& partners, int node)
{
    return node != -1 && (partners.first == node || partners.second == node);
}

// The nodes the elements use.
Dict<int, int> NodesOfElements(const Dict<int, ZTools::Pair<List<int>, int>>& elements)
{
    Dict<int, int> used;
    for (const auto entry : elements)
        for (const int node : entry.value.first)
            used.Set(node, 0);
    return used;
}

// A front may run on past the body's surface (a through crack given longer
// than the part is thick): the template is built there too, but its stretch
// outside goes with the rest of the flaw there, and the nodes of those layers
// belong to no element of the output. Each run of an open front keeps the
// layers from its first to its last corner layer whose front node an output
// element uses.
void DropLayersOutsideTheMesh(CrackRegion3D::FrontTemplateInfo& info,
                              const Dict<int, ZTools::Pair<List<int>, int>>& elements)
{
    if (info.Closed || info.CornerStride <= 0 || info.MidStride <= 0)
        return;
    const Dict<int, int> used = NodesOfElements(elements);
    const int step = info.CornerStride + info.MidStride;
    for (int part = 0; part < info.LayerNodes.Count() && part < info.FrontNodeCounts.Count(); ++part) {
        List<int>& nodes = info.LayerNodes[part];
        const int corners = (info.FrontNodeCounts[part] + 1) / 2;
        if (corners < 2 || nodes.Count() != corners * info.CornerStride + (corners - 1) * info.MidStride)
            continue;
        // Corner layer k starts at k * step.
        int first = 0, last = corners - 1;
        while (first <= last && !used.Contains(nodes[first * step + info.CornerOffset]))
            ++first;
        while (last >= first && !used.Contains(nodes[last * step + info.CornerOffset]))
            --last;
        if (first > last || (first == 0 && last == corners - 1))
            continue;
        List<int> kept;
        for (int i = first * step; i < last * step + info.CornerStride; ++i)
            kept.Append(nodes[i]);
        nodes = kept;
        info.FrontNodeCounts[part] = 2 * (last - first) + 1;
    }
}

/// The mid-side node of every edge, listed at the edge's smaller end: the
/// element loop asks for a dozen edges per element, and the edge table's
/// chains lie scattered over memory. Each corner node of the volume mesh's
/// output owns one cache line holding its first edges, so that a look-up is
/// one line; the rest of a node's edges chain on from there. The lines go by
/// a slot per corner node, found from its id in an array: the edge table
/// also holds every edge of the input region, whose ends are mostly nodes
/// the output no longer has, and lines for all of their ids were most of
/// the memory the completion touched. An edge whose smaller end has no slot
/// (no corner node, or an id past the array's reach) is answered by the
/// edge table. The edge table stays the record (its order is the order the
/// passes after the loop walk); the edges the loop adds go to the index at
/// once and to the table together, when asked or at the end, so that it
/// grows once.
/// A line holds Inline edges: 7 in a full line suit a tetrahedral mesh (about
/// seven edges at a node's smaller end); 3 in a half line suit a hexahedral
/// one (three).
template <int Inline>
class EdgeMidsideIndex {
public:
    EdgeMidsideIndex(Dict<UPair<int>, int>& table, const Dict<int, Trivex>& corners, int elemCount) : table(table)
    {
        const std::int64_t limit = ZTools::DenseIdReach(std::max(corners.Count(), table.Count()));
        std::vector<int> ids;
        ids.reserve(static_cast<std::size_t>(corners.Count()));
        int highest = -1;
        for (const auto& entry : corners) {
            if (entry.key < 0 || entry.key >= limit)
                continue;
            ids.push_back(entry.key);
            highest = std::max(highest, entry.key);
        }
        slotOf.assign(static_cast<std::size_t>(highest + 1), kNoSlot);
        lines.resize(ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k)
            slotOf[static_cast<std::size_t>(ids[k])] = static_cast<int>(k);
        // A mesh has about as many new edges as a line holds per node, and never
        // more than its elements have: reserved once, the list is not copied
        // over and over on its way there.
        added.reserve(std::min(static_cast<std::size_t>(corners.Count()) * kInline,
                               static_cast<std::size_t>(elemCount) * CompletionShape::MaxEdges));
        // The table's entries lie scattered over memory: the walk asks for
        // the chains ahead, and for the lines of the edges' smaller ends.
        table.WalkAhead([this](const UPair<int>& edge, int) { PrefetchLineOf(edge.first); },
                        [this](const UPair<int>& edge, int mid) { Enter(edge.first, edge.second, mid); });
    }

    /// The mid-side node of the edge (lo <= hi), when known.
    bool Find(int lo, int hi, int& mid)
    {
        const int slot = SlotOf(lo);
        if (slot == kNoSlot) {
            Flush();
            const int* known = table.Find(UPair<int>{lo, hi});
            if (known)
                mid = *known;
            return known != nullptr;
        }
        const int* known = FindAt(lines[static_cast<std::size_t>(slot)], hi);
        if (known)
            mid = *known;
        return known != nullptr;
    }

    /// The mid-side node of the edge (lo <= hi); a new edge gets `fresh` (to
    /// the table at the next Flush), and `isNew` tells which. Where the edge's
    /// line is there already, the one look-up finds the edge or its place.
    int FindOrAdd(int lo, int hi, int fresh, bool& isNew)
    {
        const int slot = SlotOf(lo);
        if (slot == kNoSlot) {
            int mid = -1;
            isNew = !Find(lo, hi, mid);
            if (!isNew)
                return mid;
            added.push_back({UPair<int>{lo, hi}, fresh});
            return fresh;
        }
        Line& line = lines[static_cast<std::size_t>(slot)];
        const int* known = FindAt(line, hi);
        isNew = known == nullptr;
        if (known)
            return *known;
        added.push_back({UPair<int>{lo, hi}, fresh});
        EnterAt(line, hi, fresh);
        return fresh;
    }

    /// Asks for the slots of the given nodes ahead of their look-ups.
    void Prefetch(const int* nodes, int count) const
    {
        for (int k = 0; k < count; ++k) {
            if (static_cast<std::size_t>(nodes[k]) < slotOf.size())
                ZTools::PrefetchLine(&slotOf[static_cast<std::size_t>(nodes[k])]);
        }
    }

    /// Asks for the slot of a node, for a look-up of its line soon.
    void PrefetchLineOf(int node) const
    {
        if (static_cast<std::size_t>(node) < slotOf.size())
            ZTools::PrefetchLine(&slotOf[static_cast<std::size_t>(node)]);
    }

    /// Asks for the lines of the given nodes, their slots read, ahead of
    /// the look-ups of their edges.
    void PrefetchLines(const int* nodes, int count) const
    {
        for (int k = 0; k < count; ++k) {
            const int slot = SlotOf(nodes[k]);
            if (slot != kNoSlot)
                ZTools::PrefetchLine(&lines[static_cast<std::size_t>(slot)]);
        }
    }

    /// Enters the edges added since the last call into the table, in turn.
    void Flush()
    {
        table.AddAll(added.data(), static_cast<int>(added.size()));
        added.clear();
    }

private:
    static constexpr int kNoSlot = -1;

    /// The line slot of a corner node, or kNoSlot.
    int SlotOf(int id) const
    {
        // A negative id converts to a size beyond the array.
        return static_cast<std::size_t>(id) < slotOf.size() ? slotOf[static_cast<std::size_t>(id)] : kNoSlot;
    }

    /// Lists an edge of the table (lo <= hi) in the index, when its smaller
    /// end has a line.
    void Enter(int lo, int hi, int mid)
    {
        const int slot = SlotOf(lo);
        if (slot != kNoSlot)
            EnterAt(lines[static_cast<std::size_t>(slot)], hi, mid);
    }

    static constexpr int kInline = Inline;
    static constexpr int kLineBytes = 8 + 8 * kInline;
    struct alignas(kLineBytes) Line {
        int count = 0;
        int overflow = -1;
        int other[kInline] = {};
        int mid[kInline] = {};
    };
    static_assert(sizeof(Line) == kLineBytes && (kLineBytes & (kLineBytes - 1)) == 0,
                  "a line is a power-of-two part of a cache line, so that none straddles two");
    struct Entry {
        int other;
        int mid;
        int next;
    };

    /// The mid-side node of the edge to hi listed at a line, or null.
    const int* FindAt(const Line& line, int hi) const
    {
        for (int k = 0; k < line.count && k < kInline; ++k) {
            if (line.other[k] == hi)
                return &line.mid[k];
        }
        for (int at = line.overflow; at >= 0;) {
            const Entry& entry = overflow[static_cast<std::size_t>(at)];
            if (entry.other == hi)
                return &entry.mid;
            at = entry.next;
        }
        return nullptr;
    }

    /// Lists an edge at its smaller end's line.
    void EnterAt(Line& line, int hi, int mid)
    {
        if (line.count < kInline) {
            line.other[line.count] = hi;
            line.mid[line.count] = mid;
            ++line.count;
            return;
        }
        overflow.push_back(Entry{hi, mid, line.overflow});
        line.overflow = static_cast<int>(overflow.size()) - 1;
    }

    Dict<UPair<int>, int>& table;
    std::vector<int> slotOf;
    std::vector<Line> lines;
    std::vector<Entry> overflow;
    std::vector<ZTools::Pair<UPair<int>, int>> added;
};

/// Storage aligned to the size of a cache line, for the lists of entries
/// AddAll reads in bucket order: an entry that straddles two lines costs a
/// second miss its prefetch did not ask for, and with malloc's 16-byte
/// alignment half the 32-byte node entries would.
template <class T>
struct LineAlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t alignment{64};
    LineAlignedAllocator() = default;
    template <class U>
    LineAlignedAllocator(const LineAlignedAllocator<U>&) noexcept
    {
    }
    T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T), alignment)); }
    void deallocate(T* pointer, std::size_t) noexcept { ::operator delete(pointer, alignment); }
    template <class U>
    bool operator==(const LineAlignedAllocator<U>&) const noexcept
    {
        return true;
    }
};

/// Output.Nodes as the placing pass asks it: whether an id is held, in a bit
/// per id, and the positions of the nodes held when the pass starts, side by
/// side in the order of their ids and found by counting the bits below an
/// id, so that a look-up is a read or two of small arrays where the table
/// walks a chain scattered over memory. (The nodes a large region keeps
/// spread thinly over its ids: an array of positions by id would be mostly
/// empty, and its pages fresh memory.) Ids outside the bits' range go to the
/// table itself, and every node placed goes to both (to the table together,
/// before the table is asked or at the end, so that it grows once), so the
/// answers are the table's.
class NodeTableMirror {
public:
    NodeTableMirror(Dict<int, Trivex>& nodes, int midsideCount) : nodes(nodes)
    {
        // At most every mid-side node is placed: reserved once, the list
        // does not copy itself over and over on its way there.
        added.reserve(static_cast<std::size_t>(midsideCount));
        // Mid-side ids follow the nodes' ids.
        presenceLimit = ZTools::DenseIdReach(static_cast<std::int64_t>(nodes.Count()) + midsideCount);
        present.resize(static_cast<std::size_t>(nodes.Count() + midsideCount) / 64 + 1, 0);
        for (const auto entry : nodes)
            Mirror(entry.key);
        // Positions of the nodes placed later are not kept: the pass reads
        // the positions of edge ends, which are nearly always older nodes.
        held = present;
        before.resize(held.size());
        std::uint32_t count = 0;
        for (std::size_t word = 0; word < held.size(); ++word) {
            before[word] = count;
            count += static_cast<std::uint32_t>(std::popcount(held[word]));
        }
        // Where the nodes held fill most of their ids' reach, an array by id
        // is hardly larger and spares the count at every look-up; where they
        // spread thinly over their ids, their places keep the array small.
        std::size_t reach = 0;
        for (std::size_t word = held.size(); word-- > 0;) {
            if (held[word] != 0) {
                reach = 64 * word + 64 - static_cast<std::size_t>(std::countl_zero(held[word]));
                break;
            }
        }
        byId = reach <= 2 * static_cast<std::size_t>(count);
        positions.resize(byId ? reach : count);
        nodes.WalkAhead([](int, const Trivex&) {}, [&](int id, const Trivex& position) {
            if (InRange(id, presenceLimit))
                positions[PlaceOf(id)] = position;
        });
    }

    bool Contains(int id)
    {
        if (!InRange(id, presenceLimit)) {
            Flush();
            return nodes.Contains(id);
        }
        return Has(present, id);
    }

    /// The position of a held node, or null.
    const Trivex* Find(int id)
    {
        if (!Contains(id))
            return nullptr;
        if (InRange(id, presenceLimit) && Has(held, id))
            return &positions[PlaceOf(id)];
        Flush();
        return nodes.Find(id);
    }

    /// Enters a node that is not held yet, into the table at the next Flush.
    void Add(int id, const Trivex& position)
    {
        added.push_back({id, position});
        Mirror(id);
    }

    /// Enters the nodes added since the last call into the table, in turn.
    void Flush()
    {
        nodes.AddAll(added.data(), static_cast<int>(added.size()));
        added.clear();
    }

    /// Asks for what Contains(id) reads ahead of its turn.
    void PrefetchPresence(int id) const
    {
        const std::size_t word = static_cast<std::size_t>(id) >> 6;
        if (id >= 0 && word < present.size())
            ZTools::PrefetchLine(&present[word]);
    }

    /// Asks for what Find(id) reads ahead of its turn: a position that
    /// straddles two cache lines (a quarter of them do) needs both.
    void PrefetchPosition(int id) const
    {
        if (!InRange(id, presenceLimit) || !Has(held, id))
            return;
        const char* start = reinterpret_cast<const char*>(&positions[PlaceOf(id)]);
        ZTools::PrefetchLine(start);
        ZTools::PrefetchLine(start + sizeof(Trivex) - 1);
    }

private:
    static bool InRange(int id, std::int64_t limit) { return id >= 0 && id < limit; }

    static bool Has(const std::vector<std::uint64_t>& bits, int id)
    {
        const std::size_t word = static_cast<std::size_t>(id) >> 6;
        return word < bits.size() && (bits[word] >> (id & 63) & 1) != 0;
    }

    /// The place of a node held from the start among the positions: its id,
    /// or the count of the nodes held below it.
    std::size_t PlaceOf(int id) const
    {
        if (byId)
            return static_cast<std::size_t>(id);
        const std::size_t word = static_cast<std::size_t>(id) >> 6;
        const std::uint64_t below = held[word] & ((std::uint64_t{1} << (id & 63)) - 1);
        return before[word] + static_cast<std::size_t>(std::popcount(below));
    }

    void Mirror(int id)
    {
        if (!InRange(id, presenceLimit))
            return;
        const std::size_t word = static_cast<std::size_t>(id) >> 6;
        if (word >= present.size())
            present.resize(std::max<std::size_t>(word + 1, 2 * present.size()), 0);
        present[word] |= std::uint64_t{1} << (id & 63);
    }

    Dict<int, Trivex>& nodes;
    std::int64_t presenceLimit = 0;
    std::vector<std::uint64_t> present;
    std::vector<std::uint64_t> held;    ///< the bits of the nodes held at the start
    std::vector<std::uint32_t> before;  ///< per word of held, the bits set in the words before it
    std::vector<Trivex> positions;      ///< of the nodes held at the start, by their places
    bool byId = false;                  ///< a node's place is its id
    std::vector<ZTools::Pair<int, Trivex>, LineAlignedAllocator<ZTools::Pair<int, Trivex>>> added;
};

} // namespace

void CrackRegion3D::CompleteOutput()
{
    ResolveSideFlags();
    CrackFaceTables faces;
    BuildQuadraticElements(faces);
    PairCrackFaces(faces);
    // An open front's node chain, like its template's layers, may run on
    // past the body's surface, where no element uses its nodes.
    // Made once, for the first front that needs it.
    Dict<int, int> used;
    bool usedMade = false;
    for (auto& front : Output.Fronts) {
        List<int>& nodes = front.first;
        if (front.third || nodes.Count() < 2)
            continue;
        if (!usedMade) {
            used = NodesOfElements(QuadraticElems);
            usedMade = true;
        }
        int first = 0, last = nodes.Count() - 1;
        while (first <= last && !used.Contains(nodes[first]))
            ++first;
        while (last >= first && !used.Contains(nodes[last]))
            --last;
        // A front no element meets at all is left as it is.
        if (first > last || (first == 0 && last == nodes.Count() - 1))
            continue;
        List<int> kept;
        for (int i = first; i <= last; ++i)
            kept.Append(nodes[i]);
        nodes = kept;
    }
    for (const auto& front : Output.Fronts) {
        for (int node : front.first) {
            Output.CrackSideANodes.Remove(node);
            Output.CrackSideBNodes.Remove(node);
        }
    }
    if (Template.ModelOutputType != ZTools::TemplateParams::WithoutTemplate)
        return;
    for (int id = Output.TemplateElemFirst; id < Output.TemplateElemEnd; ++id) {
        Output.LinearElems.Remove(id);
        QuadraticElems.Remove(id);
    }
}

void CrackRegion3D::ResolveSideFlags()
{
    const int seamBits = SeamFirst | SeamSecond;
    for (const auto& line : Output.SeamLines) {
        const List<int>& nodes = line.first;
        if (!IsCrack) {
            for (int node : nodes)
                AddFlag(Output.NodeSides, node, BodySurface);
            continue;
        }
        int reference = 0;
        bool found = false;
        for (int node : nodes) {
            const int* flags = Output.NodeSides.Find(node);
            if (flags && (*flags & CrackSideA) && (*flags & seamBits)) {
                reference = *flags;
                found = true;
                break;
            }
        }
        // A line without a node known to lie on side A gives no side to go by.
        if (!found)
            continue;
        const bool firstOnA = (reference & SeamFirst) != 0;
        for (int node : nodes) {
            int* flags = Output.NodeSides.Find(node);
            if (!flags)
                continue;
            if (*flags & SeamFirst)
                *flags |= firstOnA ? CrackSideA : CrackSideB;
            else if (*flags & SeamSecond)
                *flags |= firstOnA ? CrackSideB : CrackSideA;
        }
    }
}

void CrackRegion3D::BuildQuadraticElements(CrackFaceTables& faces)
{
    // A mesh of about one element per node is of hexahedra, and its nodes
    // have about three edges at their smaller end; tetrahedra come five or
    // six to a node.
    const bool hexahedral = Output.LinearElems.Count() <= Output.Nodes.Count() + Output.Nodes.Count() / 2;
    const auto completeAll = [&](auto& midsides) {
        // Each element id comes once, so into an empty table every entry is new
        // and they can go in together, after the loop.
        const bool quadraticEmpty = QuadraticElems.Count() == 0;
        std::vector<ZTools::Pair<int, ZTools::Pair<List<int>, int>>> completed;
        if (quadraticEmpty)
            completed.reserve(static_cast<std::size_t>(Output.LinearElems.Count()));
        // The table's order scatters the elements over memory: the walk asks for
        // each element's corner lines a few entries before its turn.
        const auto askAhead = [&](int, const LinearElem& soon) { midsides.Prefetch(soon.nodes, soon.cornerCount); };
        CompletionShapes shapes;
        const bool anyNodeSides = Output.NodeSides.Count() > 0;
        const auto complete = [&](int, const LinearElem& elem) {
            const CompletionShape& shape = shapes.Of(elem.cornerCount);
            const ElemClass& linear = *shape.classes.linear;
            const ElemClass& quadratic = *shape.classes.quadratic;

            // Filled in place and made into a list once, at its full size.
            int nodes[CompletionShape::MaxNodes];
            for (int k = 0; k < elem.cornerCount; ++k)
                nodes[k] = elem.nodes[k];
            for (int k = elem.cornerCount; k < shape.nodeCount; ++k)
                nodes[k] = -1;
            midsides.PrefetchLines(elem.nodes, elem.cornerCount);
            for (int e = 0; e < shape.edgeCount; ++e) {
                const int* edge = shape.edges[e];
                const int a = nodes[edge[0]];
                const int b = nodes[edge[1]];
                if (a == b) {
                    nodes[edge[2]] = a;
                    continue;
                }
                // The index holds every edge of the table, so an edge new to it
                // is new there too: entered as MidsideNode would, without its look-up.
                bool isNew = false;
                nodes[edge[2]] = midsides.FindOrAdd(std::min(a, b), std::max(a, b), NextMidsideId, isNew);
                if (isNew)
                    ZTools::TakeNextId(NextMidsideId, "node");
            }

            // Corners without flags make no face of either kind: one look-up a
            // corner tells both whether there are any and what they are, and
            // with no flags at all there is nothing to look up.
            int flags[8] = {};
            bool anyFlagged = false;
            for (int k = 0; k < elem.cornerCount && anyNodeSides; ++k) {
                flags[k] = CornerSideFlags(Output.NodeSides, elem.nodes[k]);
                anyFlagged = anyFlagged || flags[k] != 0;
            }
            for (int f = 0; anyFlagged && f < linear.FaceCount(); ++f) {
                const int* corners = linear.FaceCorners(f);
                const int cornerCount = linear.FaceCornerCount(f);
                int common = flags[corners[0]];
                for (int k = 1; k < cornerCount; ++k)
                    common &= flags[corners[k]];
                if ((common & CrackSideA) && (common & CrackSideB))
                    continue;
                const int key = Fem::FaceCode(elem.id, f);
                const int* faceNodes = quadratic.FaceNodes(f);
                const int faceNodeCount = quadratic.FaceNodeCount(f);
                const auto enterSide = [&](Dict<int, int>& keys, Dict<int, List<int>>& cornerLists,
                                           Dict<int, int>& sideNodes) {
                    keys.Set(key, 0);
                    List<int> cornerNodes;
                    for (int k = 0; k < cornerCount; ++k)
                        cornerNodes.Append(elem.nodes[corners[k]]);
                    cornerLists.Set(key, cornerNodes);
                    for (int k = 0; k < faceNodeCount; ++k)
                        sideNodes.Set(nodes[faceNodes[k]], 0);
                };
                if (common & CrackSideA)
                    enterSide(faces.sideA, faces.cornersA, Output.CrackSideANodes);
                if (common & CrackSideB)
                    enterSide(faces.sideB, faces.cornersB, Output.CrackSideBNodes);
                if (common & BodySurface) {
                    BodyFaces.Set(key, 0);
                    for (int k = 0; k < faceNodeCount; ++k)
                        BodyFaceNodes.Set(nodes[faceNodes[k]], 0);
                }
            }
            // Entered last, so the node list moves in instead of being copied.
            List<int> nodeList(nodes, shape.nodeCount);
            if (quadraticEmpty)
                completed.push_back({elem.id, {std::move(nodeList), elem.material}});
            else
                QuadraticElems.Set(elem.id, {std::move(nodeList), elem.material});
        };
        Output.LinearElems.WalkAhead(askAhead, complete);
        midsides.Flush();
        QuadraticElems.AddAll(completed.data(), static_cast<int>(completed.size()));
    };
    if (hexahedral) {
        EdgeMidsideIndex<3> midsides(EdgeMidsides, Output.Nodes, Output.LinearElems.Count());
        completeAll(midsides);
    } else {
        EdgeMidsideIndex<7> midsides(EdgeMidsides, Output.Nodes, Output.LinearElems.Count());
        completeAll(midsides);
    }

    PlaceNewMidsides();
    if (!IsSymmetry)
        PairCrackMidsides(faces);
    AddFrontMidsides();
    Dict<int, Trivex> chords;
    CurveTemplateMidsides(chords);
    CurveFreeFrontMidsides(chords);
    StraightenInvertedMidsides(chords);
}

int CrackRegion3D::MidsideNode(int a, int b, bool place)
{
    const UPair<int> edge = ZTools::SortedPair(a, b);
    bool added = false;
    const int mid = EdgeMidsides.FindOrAdd(edge, NextMidsideId, added);
    if (!added)
        return mid;
    ZTools::TakeNextId(NextMidsideId, "node");
    if (place)
        PlaceMidside(edge.first, edge.second, mid);
    return mid;
}

void CrackRegion3D::PlaceMidside(int a, int b, int c)
{
    Trivex position;
    const bool flagged = NodeFlags.Count() > 0 && NodeFlags.Contains(c);
    if (MidsidePosition(a, b, c, flagged, Output.Nodes.Find(a), Output.Nodes.Find(b), position))
        Output.Nodes.Set(c, position);
}

bool CrackRegion3D::MidsidePosition(int a, int b, int c, bool flagged, const Trivex* first, const Trivex* second,
                                    Trivex& position) const
{
    // Empty tables are not asked: a mesh without quarter points places
    // every node halfway without a look-up.
    if (flagged) {
        const Trivex* given = RegionNodes.Find(c);
        if (given)
            position = *given;
        return given != nullptr;
    }
    if (!first || !second)
        return false;
    position = (*first + *second) * 0.5;
    if (Template.UseTemplates && Template.UseQrtrPoints && Output.FrontNodes.Count() > 0) {
        const bool frontA = Output.FrontNodes.Contains(a);
        const bool frontB = Output.FrontNodes.Contains(b);
        // A quarter of the edge away from the front node gives the crack-tip
        // elements their square-root strain field.
        if (frontA != frontB)
            position = frontA ? (*first * 3.0 + *second) * 0.25 : (*second * 3.0 + *first) * 0.25;
    }
    return true;
}

void CrackRegion3D::PlaceNewMidsides()
{
    NodeTableMirror nodes(Output.Nodes, EdgeMidsides.Count());
    // Every entry of the edge table asks whether its mid-side node is a
    // flagged one: a bit per id of the flagged nodes answers where the bits
    // are no more than the entries' count would take, not a look-up each.
    const bool anyFlagged = NodeFlags.Count() > 0;
    ZTools::IdBits flaggedBits;
    if (anyFlagged && flaggedBits.Cover(NodeFlags.begin(), NodeFlags.end(), [](const auto& entry) { return entry.key; },
                                        static_cast<std::size_t>(EdgeMidsides.Count()))) {
        for (const auto& entry : NodeFlags)
            flaggedBits.TestAndSet(entry.key);
    }
    const auto isFlagged = [&](int id) {
        return anyFlagged && (flaggedBits.Covered() ? flaggedBits.Has(id) : NodeFlags.Contains(id));
    };
    // The edge table's order scatters its entries over memory: the walk asks
    // for what placing an entry reads a few entries before its turn.
    const auto askAhead = [&](const UPair<int>& edge, int mid) {
        nodes.PrefetchPresence(mid);
        nodes.PrefetchPosition(edge.first);
        nodes.PrefetchPosition(edge.second);
        if (anyFlagged && !flaggedBits.Covered())
            NodeFlags.Prefetch(mid);
    };
    const auto place = [&](const UPair<int>& edge, int mid) {
        if (nodes.Contains(mid))
            return;
        // As PlaceMidside, with the node table's look-ups through the mirror.
        Trivex position;
        if (MidsidePosition(edge.first, edge.second, mid, isFlagged(mid), nodes.Find(edge.first),
                            nodes.Find(edge.second), position))
            nodes.Add(mid, position);
    };
    EdgeMidsides.WalkAhead(askAhead, place);
    nodes.Flush();
}

void CrackRegion3D::PairCrackMidsides(const CrackFaceTables& faces)
{
    // An existing mid-side node only: the common node when both ends are one.
    const auto existingMidside = [this](int a, int b) {
        if (a == -1 || b == -1)
            return -1;
        if (a == b)
            return a;
        const int* mid = EdgeMidsides.Find(ZTools::SortedPair(a, b));
        return mid ? *mid : -1;
    };
    for (const auto& entry : faces.sideA) {
        const int elemId = entry.key / 10;
        const int face = entry.key % 10;
        const List<int>& nodes = QuadraticElems.Get(elemId).first;
        const ElemClass& quadratic = *QuadraticClassOfNodes(nodes.Count());
        const int* faceNodes = quadratic.FaceNodes(face);
        const int cornerCount = quadratic.FaceCornerCount(face);
        for (int u = 0; u < cornerCount; ++u) {
            const int here = nodes[faceNodes[u]];
            const int next = nodes[faceNodes[(u + 1) % cornerCount]];
            const UPair<int>* hereFound = Output.CrackNodePairs.Find(here);
            const UPair<int>* nextFound = Output.CrackNodePairs.Find(next);
            if (!hereFound || !nextFound)
                continue;
            const UPair<int> p = *hereFound;
            const UPair<int> w = *nextFound;
            const int d = next == here ? here : MidsideNode(next, here, true);
            if (p.second == -1 && w.second == -1) {
                const int g = w.first == p.first ? w.first : MidsideNode(w.first, p.first, true);
                Output.CrackNodePairs.Set(d, {g, -1});
                Output.CrackNodePairs.Set(g, {d, -1});
                continue;
            }
            const int candidates[4] = {existingMidside(p.first, w.first), existingMidside(p.first, w.second),
                                       existingMidside(p.second, w.first), existingMidside(p.second, w.second)};
            int found[2] = {-1, -1};
            int count = 0;
            for (int candidate : candidates) {
                if (candidate != -1 && count < 2)
                    found[count++] = candidate;
            }
            if (count == 2) {
                Output.CrackNodePairs.Set(d, {found[0], found[1]});
                Output.CrackNodePairs.Set(found[0], {d, found[1]});
                Output.CrackNodePairs.Set(found[1], {d, found[0]});
            } else if (count == 1) {
                Output.CrackNodePairs.Set(d, {found[0], -1});
                Output.CrackNodePairs.Set(found[0], {d, -1});
            }
        }
    }
}

void CrackRegion3D::AddFrontMidsides()
{
    for (auto& front : Output.Fronts) {
        const List<int>& old = front.first;
        const int count = old.Count();
        List<int> nodes;
        for (int k = 0; k + 1 < count; ++k) {
            nodes.Append(old[k]);
            nodes.Append(old[k] == old[k + 1] ? old[k] : MidsideNode(old[k], old[k + 1], true));
        }
        // A closed front repeats its first node last; the repeat is dropped.
        if (count > 0 && old[count - 1] != old[0])
            nodes.Append(old[count - 1]);
        front.first = nodes;
    }
}

void CrackRegion3D::PairCrackFaces(const CrackFaceTables& faces)
{
    if (IsSymmetry) {
        for (const auto& entry : faces.sideA)
            CrackFacePairs.Set(entry.key, -1);
        return;
    }
    Dict<int, List<int>> facesAtNode;
    for (const auto& entry : faces.sideB) {
        for (int node : faces.cornersB.Get(entry.key)) {
            List<int>* keys = facesAtNode.Find(node);
            if (!keys) {
                facesAtNode.Set(node, List<int>());
                keys = facesAtNode.Find(node);
            }
            keys->Append(entry.key);
        }
    }

    for (const auto& entry : faces.sideA) {
        const List<int>& corners = faces.cornersA.Get(entry.key);
        const UPair<int>* third = Output.CrackNodePairs.Find(corners[2]);
        const UPair<int>* second = Output.CrackNodePairs.Find(corners[1]);
        const UPair<int>* first = Output.CrackNodePairs.Find(corners[0]);
        if (!third || !second || !first)
            continue;
        bool matched = false;
        for (const int partner : {third->first, third->second}) {
            const List<int>* candidates = partner == -1 ? nullptr : facesAtNode.Find(partner);
            if (!candidates)
                continue;
            for (const int candidate : *candidates) {
                const List<int>& other = faces.cornersB.Get(candidate);
                const int n = other.Count();
                int l = 0;
                while (l < n && other[l] != partner)
                    ++l;
                if (l < n && IsPartner(*second, other[(l + 1) % n]) && IsPartner(*first, other[(l + 2) % n])) {
                    CrackFacePairs.Set(entry.key, candidate);
                    matched = true;
                }
                if (matched)
                    break;
            }
        }
    }
}

CrackRegion3D::FrontTemplateInfo CrackRegion3D::GetFrontTemplateInfo(int frontId)
{
    FrontTemplateInfo info;
    Template3D* found = nullptr;
    for (const auto& candidate : FrontTemplates) {
        if (candidate->frontId == frontId) {
            found = candidate.get();
            break;
        }
    }
    if (!found)
        return info;
    Template3D& front = *found;
    if (front.params.ModelOutputType == ZTools::TemplateParams::WithoutTemplate)
        return info;
    for (int corners : front.FrontRunEdgeCounts())
        info.FrontNodeCounts.Append(2 * corners - 1);
    info.NumRings = front.RingCount();
    info.NumCirc = front.CircCount();
    info.LayerNodes = front.SectionNodeRuns(Output.NodeIdMap, EdgeMidsides);
    info.CornerStride = front.NodeCountPerSection();
    // Every layer starts with the node on the front; a run holds n corner
    // layers and the n - 1 mid-side layers between them.
    if (info.LayerNodes.Count() > 0 && info.FrontNodeCounts[0] > 1) {
        const int corners = (info.FrontNodeCounts[0] + 1) / 2;
        info.MidStride = (info.LayerNodes[0].Count() - corners * info.CornerStride) / (corners - 1);
    }
    info.Closed = front.closedFront;
    DropLayersOutsideTheMesh(info, QuadraticElems);
    info.Symmetric = front.halfTemplate;
    info.IsNotch = front.IsNotch();
    info.Tets = front.UsesTetElements();
    info.StartElemId = front.elementIdBase;
    info.RingStarts = front.ArcCounts();
    return info;
}

bool CrackRegion3D::CrackSurfaceNodePosition(int node, double& x, double& y, double& z) const
{
    const Trivex* position = CrackSurface.NodePositions.Find(node);
    if (!position)
        return false;
    x = position->x;
    y = position->y;
    z = position->z;
    return true;
}

bool CrackRegion3D::IsCrackSurfaceMarked(int node) const { return CrackSurface.MarkedNodes.Contains(node); }

List<int> CrackRegion3D::CollectTemplateNodeIds(TemplateNodeQuery query)
{
    List<int> ids;
    for (const auto& front : FrontTemplates) {
        const List<List<int>> runs = query == TemplateNodeQuery::OuterRing
                                         ? front->OuterRingNodeRuns(Output.NodeIdMap, EdgeMidsides)
                                         : front->AheadLineNodeRuns(Output.NodeIdMap, EdgeMidsides);
        for (const List<int>& run : runs) {
            for (int id : run)
                ids.Append(id);
        }
    }
    return ids;
}

void CrackRegion3D::StraightenInvertedMidsides(const Dict<int, Trivex>& chords)
{
    if (chords.Count() == 0)
        return;
    // A curved edge of the template's outer ring is also an edge of the free
    // mesh outside it, whose elements need not follow the front: a thin one
    // can fold over the arc's sagitta. Its moved nodes go back on their
    // chords; that can leave a neighbour with some of its nodes curved and
    // others not, so the neighbours are looked at again.
    struct Touched {
        int elem;
        const ElemClass* kind;
        const List<int>* ids;
        std::size_t first;  ///< its nodes' places from placed[first] on
    };
    std::vector<Touched> touched;
    // The moved nodes are few and every node of every element is asked
    // about: a bit per id of their range answers without a look-up, a range
    // as wide as the bits of as many ids as the nodes.
    ZTools::IdBits moved;
    if (moved.Cover(chords.begin(), chords.end(), [](const auto& entry) { return entry.key; },
                    static_cast<std::size_t>(Output.Nodes.Count()))) {
        for (const auto& entry : chords)
            moved.TestAndSet(entry.key);
    }
    const auto isMoved = [&](int id) { return moved.Covered() ? moved.Has(id) : chords.Contains(id); };
    std::vector<int> touchedNodes;
    QuadraticElems.WalkAhead(AskForNodeList, [&](int elem, const ZTools::Pair<List<int>, int>& element) {
        const List<int>& ids = element.first;
        for (int id : ids) {
            if (isMoved(id)) {
                touched.push_back({elem, QuadraticClassOfNodes(ids.Count()), &ids, touchedNodes.size()});
                touchedNodes.insert(touchedNodes.end(), ids.begin(), ids.end());
                break;
            }
        }
    });
    // The node table gains no entry below (a node put back is one it
    // holds): its entries stay where they are, and each touched node's is
    // looked up once, the look-ups asked for a few ahead, each a miss or
    // two in a large table.
    constexpr std::size_t kAhead = 8;
    std::vector<const Trivex*> placed(touchedNodes.size());
    for (std::size_t i = 0; i < touchedNodes.size(); ++i) {
        if (i + 2 * kAhead < touchedNodes.size())
            Output.Nodes.Prefetch(touchedNodes[i + 2 * kAhead]);
        if (i + kAhead < touchedNodes.size())
            Output.Nodes.PrefetchFirst(touchedNodes[i + kAhead]);
        placed[i] = Output.Nodes.Find(touchedNodes[i]);
    }
    // The two nodes of a mid-side pair across the crack were moved to one
    // point and go back together, so that the crack faces still meet.
    std::map<std::array<double, 3>, std::vector<int>> movedTo;
    for (const auto& entry : chords) {
        const Trivex& at = Output.Nodes.Get(entry.key);
        movedTo[{at.x, at.y, at.z}].push_back(entry.key);
    }
    ZTools::Set<int> straightened;
    const auto straighten = [&](int id) {
        const Trivex at = Output.Nodes.Get(id);
        const Trivex chord = chords.Get(id);
        for (int node : movedTo[{at.x, at.y, at.z}]) {
            if (!straightened.Contains(node) && chords.Get(node) == chord) {
                Output.Nodes.Set(node, chord);
                straightened.Add(node);
            }
        }
    };
    // The shapes' samples are made before the passes, for every node count
    // met, so that the judging below only reads them.
    std::vector<std::unique_ptr<JacobianSamples>> samples(21);
    for (const Touched& t : touched) {
        auto& shape = samples[static_cast<std::size_t>(t.ids->Count())];
        if (!shape)
            shape = std::make_unique<JacobianSamples>(*t.kind);
    }
    enum class Verdict { Skipped, Sound, Folds };
    struct Judged {
        Verdict verdict = Verdict::Skipped;
        DetExtremes extremes;
    };
    struct Scratch {
        std::vector<Trivex> curved;
        std::vector<Trivex> straight;
        std::vector<double> curvedJ;
        std::vector<double> straightJ;
    };
    // Whether a touched element folds with its moved nodes where they are
    // now, and its curved shape's det J extremes; skipped when none of its
    // nodes is curved any more, or one has no position. Reads the nodes,
    // the chords and the nodes put back, and changes nothing.
    const auto judge = [&](const Touched& t, Scratch& scratch) {
        Judged judged;
        const List<int>& ids = *t.ids;
        std::vector<Trivex>& curved = scratch.curved;
        std::vector<Trivex>& straight = scratch.straight;
        curved.clear();
        straight.clear();
        bool anyCurved = false;
        for (int k = 0; k < ids.Count(); ++k) {
            const int id = ids[k];
            const Trivex* chord = isMoved(id) && !straightened.Contains(id) ? chords.Find(id) : nullptr;
            const Trivex* at = placed[t.first + static_cast<std::size_t>(k)];
            if (!at)
                break;
            curved.push_back(*at);
            straight.push_back(chord ? *chord : *at);
            anyCurved = anyCurved || chord != nullptr;
        }
        if (!anyCurved || curved.size() != static_cast<std::size_t>(ids.Count()))
            return judged;
        const JacobianSamples& shape = *samples[static_cast<std::size_t>(ids.Count())];
        std::vector<double>& curvedJ = scratch.curvedJ;
        shape.Jacobians(curved, curvedJ);
        judged.verdict = Verdict::Sound;
        judged.extremes = ExtremesOf(curvedJ);
        // A fold needs a sample where the curved shape's det J is not
        // positive; without one the straight shape is not needed.
        if (std::none_of(curvedJ.begin(), curvedJ.end(), [](double value) { return value <= 0.0; }))
            return judged;
        std::vector<double>& straightJ = scratch.straightJ;
        shape.Jacobians(straight, straightJ);
        double largest = 0.0;
        for (double value : straightJ)
            largest = std::max(largest, value);
        // Points where the straight shape is degenerate (a collapsed
        // front edge, a pyramid's apex) say nothing about the curving.
        bool folds = false;
        for (std::size_t n = 0; n < curvedJ.size() && !folds; ++n)
            folds = straightJ[n] > 1e-9 * largest && curvedJ[n] <= 0.0;
        if (folds)
            judged.verdict = Verdict::Folds;
        return judged;
    };
    // Until a pass puts a node back, every element is judged on the
    // positions the pass began with: those verdicts are worked out at the
    // pass's start, in parts side by side, each into its element's slot.
    // After the first change the rest of the pass judges one by one, on the
    // positions as they are then.
    constexpr std::size_t kElementsPerPart = 64;
    const std::size_t parts = ZTools::PartsFor(touched.size(), kElementsPerPart);
    std::vector<Scratch> scratches(parts);
    std::vector<Judged> judgedAtStart(touched.size());
    std::vector<ZTools::Pair<int, DetExtremes>> extremes;
    // Every pass that changes anything puts at least one more node back.
    for (int pass = 0; pass <= chords.Count(); ++pass) {
        ZTools::RunPartsOrThrow(parts, [&](std::size_t part) {
            const std::size_t begin = touched.size() * part / parts;
            const std::size_t end = touched.size() * (part + 1) / parts;
            for (std::size_t i = begin; i < end; ++i)
                judgedAtStart[i] = judge(touched[i], scratches[part]);
        });
        bool changed = false;
        extremes.clear();
        for (std::size_t i = 0; i < touched.size(); ++i) {
            const Touched& t = touched[i];
            const Judged judged = changed ? judge(t, scratches[0]) : judgedAtStart[i];
            if (judged.verdict == Verdict::Skipped)
                continue;
            if (CurvedExtremes)
                extremes.push_back({t.elem, judged.extremes});
            if (judged.verdict != Verdict::Folds)
                continue;
            for (int id : *t.ids) {
                if (chords.Contains(id) && !straightened.Contains(id))
                    straighten(id);
            }
            changed = true;
        }
        if (!changed) {
            // No node moved on this pass: its values hold for the positions left.
            if (CurvedExtremes) {
                for (const auto& entry : extremes)
                    CurvedExtremes->Set(entry.first, entry.second);
            }
            break;
        }
    }
}

int CrackRegion3D::FirstFoldedElement(const Dict<int, ZTools::Pair<List<int>, int>>& elements,
                                      const Dict<int, Trivex>& nodes, const List<int>& ids, double& worst)
{
    return FirstFolded(elements, nodes, ids, nullptr, worst);
}

namespace {

int FirstFolded(const Dict<int, ZTools::Pair<List<int>, int>>& elements, const Dict<int, Trivex>& nodes,
                const List<int>& ids, const Dict<int, CrackRegion3D::DetExtremes>* known, double& worst)
{
    std::vector<std::unique_ptr<JacobianSamples>> samples(21);
    std::vector<Trivex> positions;
    std::vector<double> values;
    for (int id : ids) {
        const ZTools::Pair<List<int>, int>* element = elements.Find(id);
        if (!element)
            continue;
        const List<int>& list = element->first;
        const int count = list.Count();
        if (count != 10 && count != 13 && count != 15 && count != 20)
            continue;
        // False when a node has no position.
        const auto workOut = [&](CrackRegion3D::DetExtremes& out) {
            positions.clear();
            for (int node : list) {
                const Trivex* at = nodes.Find(node);
                if (!at)
                    break;
                positions.push_back(*at);
            }
            if (positions.size() != static_cast<std::size_t>(count))
                return false;
            auto& shape = samples[static_cast<std::size_t>(count)];
            if (!shape)
                shape = std::make_unique<JacobianSamples>(*QuadraticClassOfNodes(count));
            shape->Jacobians(positions, values);
            out = ExtremesOf(values);
            return true;
        };
        [[maybe_unused]] const auto workedOutAlike = [&](const CrackRegion3D::DetExtremes& given) {
            CrackRegion3D::DetExtremes again;
            return workOut(again) && again.smallest == given.smallest && again.largest == given.largest;
        };
        CrackRegion3D::DetExtremes extremes;
        if (const CrackRegion3D::DetExtremes* given = known ? known->Find(id) : nullptr) {
            // The checked build works them out again: what is read must be that.
            ZASSERT(workedOutAlike(*given));
            extremes = *given;
        } else if (!workOut(extremes)) {
            continue;
        }
        const double largest = extremes.largest;
        const double smallest = extremes.smallest;
        // Rounding leaves a vanishing det J a little either side of zero.
        if (smallest < -1e-9 * largest || !(largest > 0.0)) {
            worst = largest > 0.0 ? smallest / largest : -1.0;
            return id;
        }
    }
    return -1;
}

} // namespace

void CrackRegion3D::CheckTemplateJacobians(const Trivex& offset) const
{
    if (Output.TemplateElemFirst < 0 || Output.TemplateElemEnd <= Output.TemplateElemFirst)
        return;
    std::vector<int> templateNodes;
    List<int> ids;
    for (int id = Output.TemplateElemFirst; id < Output.TemplateElemEnd; ++id) {
        const ZTools::Pair<List<int>, int>* element = QuadraticElems.Find(id);
        if (!element)
            continue;
        ids.Append(id);
        templateNodes.insert(templateNodes.end(), element->first.begin(), element->first.end());
    }
    // Every element of the region is asked about the template's nodes: a bit
    // per id of their range answers without a look-up.
    ZTools::IdBits marks;
    ZTools::Set<int> templateSet;
    if (marks.Cover(templateNodes.begin(), templateNodes.end(), [](int node) { return node; },
                    static_cast<std::size_t>(Output.Nodes.Count()))) {
        for (int node : templateNodes)
            marks.TestAndSet(node);
    } else {
        for (int node : templateNodes)
            templateSet.Add(node);
    }
    const auto isTemplateNode = [&](int node) { return marks.Covered() ? marks.Has(node) : templateSet.Contains(node); };
    // The free mesh's elements against the tube are the transition.
    QuadraticElems.WalkAhead(AskForNodeList, [&](int elem, const ZTools::Pair<List<int>, int>& element) {
        if (elem >= Output.TemplateElemFirst && elem < Output.TemplateElemEnd)
            return;
        for (int node : element.first) {
            if (isTemplateNode(node)) {
                ids.Append(elem);
                break;
            }
        }
    });
    double worst = 0.0;
    const int folded = FirstFolded(QuadraticElems, Output.Nodes, ids, CurvedExtremes.get(), worst);
    if (folded < 0)
        return;
    // The front is that of the template whose elements hold the id; a
    // transition element goes by the template nearest in ids before it.
    int front = -1;
    int base = -1;
    for (const auto& templ : FrontTemplates) {
        if (templ->elementIdBase <= folded && templ->elementIdBase > base) {
            base = templ->elementIdBase;
            front = templ->frontId;
        }
    }
    Trivex centre;
    const List<int>& list = QuadraticElems.Get(folded).first;
    for (int node : list)
        centre += Output.Nodes.Get(node);
    centre = centre / list.Count() + offset;
    const bool inTemplate = folded >= Output.TemplateElemFirst && folded < Output.TemplateElemEnd;
    throw TemplateSurfaceError(ZTools::String::Format(
        "mesh completion: %s element %d of front %d turns inside out (its det J falls to %.3g of its largest); "
        "a smaller template radius may fit, at (%.6g, %.6g, %.6g)",
        inTemplate ? "the crack-front template's" : "the free mesh's", folded, front + 1, worst, centre.x, centre.y,
        centre.z));
}

} // namespace Msh3D
