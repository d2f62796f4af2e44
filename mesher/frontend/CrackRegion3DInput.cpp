#include "mesher/frontend/CrackRegion3D.h"

#include "base/IdRoom.h"
#include "base/IdSlots.h"
#include "base/ParallelParts.h"
#include "base/Platform.h"
#include "mesher/frontend/MesherJournal.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

namespace Msh3D {

namespace {

// Edge ends and mid-side position of every edge of the quadratic shapes, in
// the element's node list; a row of -1 ends a table.
const int kMidsideTet[][3] = {{0, 1, 4}, {1, 2, 5}, {2, 0, 6}, {2, 3, 7}, {1, 3, 8}, {0, 3, 9}, {-1, -1, -1}};
const int kMidsidePyramid[][3] = {{0, 1, 5},  {1, 2, 6},  {2, 3, 7},  {3, 0, 8},
                                  {0, 4, 9},  {1, 4, 10}, {2, 4, 11}, {3, 4, 12}, {-1, -1, -1}};
const int kMidsideWedge[][3] = {{0, 1, 6},  {1, 2, 7},  {2, 0, 8},  {3, 4, 9},  {4, 5, 10},
                                {5, 3, 11}, {0, 3, 12}, {1, 4, 13}, {2, 5, 14}, {-1, -1, -1}};
const int kMidsideHex[][3] = {{0, 1, 8},   {2, 3, 9},   {4, 5, 10},  {6, 7, 11},  {0, 2, 12},
                              {1, 3, 13},  {4, 6, 14},  {5, 7, 15},  {0, 4, 16},  {1, 5, 17},
                              {2, 6, 18},  {3, 7, 19},  {-1, -1, -1}};

const int (*RegionMidsideTable(int shape))[3]
{
    switch (shape) {
    case CrackRegion3D::Tetrahedron: return kMidsideTet;
    case CrackRegion3D::Pyramid: return kMidsidePyramid;
    case CrackRegion3D::Wedge: return kMidsideWedge;
    case CrackRegion3D::Hexahedron: return kMidsideHex;
    default: return nullptr;
    }
}

// The region's meshers take every element turned the other way from the FE
// model's element classes: the right-hand normal of each face of the boundary
// finder's tables points into the element. These corner orders turn an
// element given in the model's orientation (det J > 0) that way; each is its
// own inverse. A hexahedron's corner i + 2j + 4k swaps i and j.
const int kTurnTet[] = {0, 2, 1, 3};
const int kTurnPyramid[] = {0, 3, 2, 1, 4};
const int kTurnWedge[] = {0, 2, 1, 3, 5, 4};
const int kTurnHex[] = {0, 2, 1, 3, 4, 6, 5, 7};

int CornerCount(int shape)
{
    switch (shape) {
    case CrackRegion3D::Tetrahedron: return 4;
    case CrackRegion3D::Pyramid: return 5;
    case CrackRegion3D::Wedge: return 6;
    case CrackRegion3D::Hexahedron: return 8;
    default: return 0;
    }
}

const int* TurnTable(int shape)
{
    switch (shape) {
    case CrackRegion3D::Tetrahedron: return kTurnTet;
    case CrackRegion3D::Pyramid: return kTurnPyramid;
    case CrackRegion3D::Wedge: return kTurnWedge;
    case CrackRegion3D::Hexahedron: return kTurnHex;
    default: return nullptr;
    }
}

/// Per order and shape, the given node slot each slot of the turned element
/// takes: the corners by the turn table and, for a quadratic element, each
/// mid-side node with its edge; every other slot keeps its own node.
struct TurnOrders {
    int from[2][4][20];
    TurnOrders()
    {
        for (int order = 0; order < 2; ++order) {
            for (int shape = CrackRegion3D::Tetrahedron; shape <= CrackRegion3D::Hexahedron; ++shape) {
                int* slots = from[order][shape];
                for (int i = 0; i < 20; ++i)
                    slots[i] = i;
                const int* turn = TurnTable(shape);
                for (int i = 0; i < CornerCount(shape); ++i)
                    slots[i] = turn[i];
                if (order == 0)
                    continue;
                const int (*table)[3] = RegionMidsideTable(shape);
                for (int edge = 0; table[edge][0] >= 0; ++edge) {
                    const int a = turn[table[edge][0]];
                    const int b = turn[table[edge][1]];
                    for (int other = 0; table[other][0] >= 0; ++other) {
                        if ((table[other][0] == a && table[other][1] == b) ||
                            (table[other][0] == b && table[other][1] == a))
                            slots[table[edge][2]] = table[other][2];
                    }
                }
            }
        }
    }
};

/// The element as the meshers take it: its corners by the turn table, each
/// mid-side node moved with its edge.
CrackRegion3D::RegionElem TurnedForMeshing(const CrackRegion3D::RegionElem& given)
{
    if (given.shape < CrackRegion3D::Tetrahedron || given.shape > CrackRegion3D::Hexahedron || given.order < 0 ||
        given.order > 1)
        return given;
    static const TurnOrders orders;
    const int* from = orders.from[given.order][given.shape];
    CrackRegion3D::RegionElem turned = given;
    for (int i = 0; i < 20; ++i)
        turned.nodes[i] = given.nodes[from[i]];
    return turned;
}

/// Hands a turned element's faces to the boundary finder by its shape.
void EnterFaces(FindMeshBound& bound, const CrackRegion3D::RegionElem& element)
{
    switch (element.shape) {
    case CrackRegion3D::Tetrahedron: bound.AddTetFaces(element.id, element.region, element.nodes); break;
    case CrackRegion3D::Pyramid: bound.AddPyramidFaces(element.id, element.region, element.nodes); break;
    case CrackRegion3D::Wedge: bound.AddWedgeFaces(element.id, element.region, element.nodes); break;
    case CrackRegion3D::Hexahedron: bound.AddHexFaces(element.id, element.region, element.nodes); break;
    default: break;
    }
}

/// Whether AddElement takes each of the elements, in turn, without a
/// refusal: every shape and order known, one order for all, and no mid-side
/// id that leaves no id after it. Duplicate ids are not looked for.
bool TakenWithoutRefusal(const std::vector<CrackRegion3D::RegionElem>& elements)
{
    if (elements.empty())
        return true;
    const int order = elements.front().order;
    for (const CrackRegion3D::RegionElem& element : elements) {
        if (element.shape < CrackRegion3D::Tetrahedron || element.shape > CrackRegion3D::Hexahedron ||
            element.order != order || order < 0 || order > 1)
            return false;
        if (order == 0)
            continue;
        const int (*table)[3] = RegionMidsideTable(element.shape);
        for (int edge = 0; table[edge][0] >= 0; ++edge) {
            if (element.nodes[table[edge][2]] >= INT_MAX)
                return false;
        }
    }
    return true;
}

/// A node of a volume's input, as its walk gave it.
struct VolumeNode {
    int id = 0;
    bool retained = false;
    ZTools::Trivex position;
};

/// The mid-side registrations of the elements, in their order, made once
/// each: every edge at its first registration, with the mid-side node of its
/// last. A table filled from these in their order is the one the
/// registrations would leave. Each edge is looked for among the few edges
/// of its smaller node instead of along a hash chain of the whole region.
class MidsideRegistrations {
public:
    struct Edge {
        ZTools::UPair<int> ends;
        int midside = 0;
        int next = -1; ///< the next edge of the same smaller node, -1 ends
    };

    MidsideRegistrations(int elements, int nodes)
    {
        // An element has at most twelve edges: room for that many is only
        // set aside, and the pages the edges never reach are never touched.
        edges.reserve(12 * static_cast<std::size_t>(std::max(elements, 0)));
        anchors.Expect(nodes);
        firstEdge.reserve(static_cast<std::size_t>(std::max(nodes, 0)));
    }

    void Register(const CrackRegion3D::RegionElem& element, int& nextMidsideId)
    {
        const int (*table)[3] = RegionMidsideTable(element.shape);
        for (int edge = 0; table[edge][0] >= 0; ++edge) {
            const ZTools::UPair<int> ends =
                ZTools::SortedPair(element.nodes[table[edge][0]], element.nodes[table[edge][1]]);
            const int midside = element.nodes[table[edge][2]];
            Set(ends, midside);
            ZTools::RaiseNextId(nextMidsideId, midside, "node");
        }
    }

    const std::vector<Edge>& Edges() const { return edges; }

    /// Has the pages of the first `count` edges' room made at once (see
    /// Platform::PopulatePages); changes nothing.
    void PopulateEdges(std::size_t count) const
    {
        ZTools::Platform::PopulatePages(edges.data(), std::min(count, edges.capacity()) * sizeof(Edge));
    }

private:
    void Set(const ZTools::UPair<int>& ends, int midside)
    {
        const int slot = anchors.FindOrAdd(ends.first);
        if (static_cast<std::size_t>(slot) == firstEdge.size())
            firstEdge.push_back(-1);
        int& head = firstEdge[static_cast<std::size_t>(slot)];
        for (int at = head; at >= 0; at = edges[static_cast<std::size_t>(at)].next) {
            Edge& known = edges[static_cast<std::size_t>(at)];
            if (known.ends == ends) {
                known.midside = midside;
                return;
            }
        }
        edges.push_back(Edge{ends, midside, head});
        head = static_cast<int>(edges.size()) - 1;
    }

    std::vector<Edge> edges;
    ZTools::IdSlots anchors;
    std::vector<int> firstEdge; ///< by anchor slot, the newest edge, -1 for none
};

} // namespace

void CrackRegion3D::ExpectRegionSize(int nodes, int elements)
{
    MeshBound->Expect(elements, nodes);
}

void CrackRegion3D::AddNode(int id, const ZTools::Trivex& position, bool retained)
{
    if (RegionNodes.Contains(id))
        throw DuplicateNodeError();
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteNode(*out, id, position, retained);
    RegionNodes.Add(id, position);
    if (retained)
        AddNodeFlag(id, 1);
    MaxNodeId = std::max(MaxNodeId, id);
}

void CrackRegion3D::AddElement(const RegionElem& given)
{
    if (RegionElems.Contains(given.id))
        throw DuplicateElemError();
    if (given.shape < Tetrahedron || given.shape > Hexahedron || given.order < 0 || given.order > 1)
        throw ZTools::ArgumentError(ZTools::String::Format(
            "crack region: element %d has shape %d and order %d; shapes are 0 tetrahedron, 1 pyramid, 2 wedge, "
            "3 hexahedron, orders 0 linear, 1 quadratic",
            given.id, given.shape, given.order));
    // The journal keeps the caller's element; a replay turns it again.
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteElement(*out, given.id, given.region, given.shape, given.order, given.nodes);
    const RegionElem element = TurnedForMeshing(given);
    if (ElemOrderUnset) {
        ElemOrder = element.order;
        ElemOrderUnset = false;
    } else if (element.order != ElemOrder) {
        throw OrderMismatchError();
    }
    RegionElems.Add(element.id, element);
    MaxElemId = std::max(MaxElemId, element.id);
    EnterFaces(*MeshBound, element);
    if (element.order != 0)
        RegisterMidsides(element);
}

void CrackRegion3D::AddVolume(const VolumeInput& input)
{
    std::vector<VolumeNode> nodes;
    std::vector<RegionElem> elements;
    bool withoutRefusal = false;
    // Filled on the mid-side table's part below, for a quadratic region.
    std::optional<MidsideRegistrations> registrations;
    ZTools::RunPartsOrThrow(3, [&](std::size_t part) {
        if (part == 0) {
            nodes.reserve(static_cast<std::size_t>(std::max(input.nodeCount, 0)));
            input.nodes([&nodes](int id, const ZTools::Trivex& position, bool retained) {
                nodes.push_back(VolumeNode{id, retained, position});
            });
            return;
        }
        if (part == 2) {
            // The boundary finder's and the mid-side edges' tables are filled
            // fresh on the two longest parts below, where their first writes
            // were about a third of the time: their pages are made here,
            // while the input is read. Of a quadratic mesh's nodes, three in
            // four or more are mid-side nodes, one for each edge.
            MeshBound->PopulateExpected();
            registrations.emplace(input.elementCount, input.nodeCount);
            registrations->PopulateEdges(static_cast<std::size_t>(std::max(input.nodeCount, 0)) / 4 * 3);
            return;
        }
        elements.reserve(static_cast<std::size_t>(std::max(input.elementCount, 0)));
        input.elements([&elements](const RegionElem& element) { elements.push_back(element); });
        withoutRefusal = TakenWithoutRefusal(elements);
    });
    const bool fresh = RegionNodes.Count() == 0 && RegionElems.Count() == 0 && EdgeMidsides.Count() == 0 &&
                       ElemOrderUnset && MeshBound->ElementCount() == 0;
    if (!fresh || !withoutRefusal) {
        // One at a time, so that a refusal comes where it would and the
        // journal holds what it would.
        for (const VolumeNode& node : nodes)
            AddNode(node.id, node.position, node.retained);
        for (const RegionElem& element : elements)
            AddElement(element);
        return;
    }

    // Nothing refuses the input: the journal, the node and element tables,
    // the boundary finder and the mid-side table are independent of each
    // other, and each is made on a thread of its own, from the input in its
    // order, as the additions one by one make it.
    std::ostream* const journal = JournalStream();
    const int nodeCount = static_cast<int>(nodes.size());
    const int elementCount = static_cast<int>(elements.size());
    enum Part : std::size_t { Faces, Midsides, NodeTable, ElementTable, JournalRecords, PartCount };
    ZTools::RunPartsOrThrow(PartCount, [&](std::size_t part) {
        switch (part) {
        case Faces:
            for (const RegionElem& given : elements)
                EnterFaces(*MeshBound, TurnedForMeshing(given));
            break;
        case Midsides: {
            if (elements.empty() || elements.front().order == 0)
                break;
            // The counters are kept apart until the end: each part's members
            // may share a cache line with another part's.
            int nextMidside = NextMidsideId;
            for (const RegionElem& given : elements)
                registrations->Register(TurnedForMeshing(given), nextMidside);
            NextMidsideId = nextMidside;
            const std::vector<MidsideRegistrations::Edge>& edges = registrations->Edges();
            EdgeMidsides.AddAllOf(
                static_cast<int>(edges.size()), [&edges](int t) { return edges[static_cast<std::size_t>(t)].ends; },
                [&edges](int t, int& midside) { midside = edges[static_cast<std::size_t>(t)].midside; });
            break;
        }
        case NodeTable:
            RegionNodes.AddAllOf(
                nodeCount, [&nodes](int t) { return nodes[static_cast<std::size_t>(t)].id; },
                [&nodes](int t, ZTools::Trivex& position) { position = nodes[static_cast<std::size_t>(t)].position; });
            {
                int highest = MaxNodeId;
                for (const VolumeNode& node : nodes) {
                    if (node.retained)
                        AddNodeFlag(node.id, 1);
                    highest = std::max(highest, node.id);
                }
                MaxNodeId = highest;
            }
            break;
        case ElementTable:
            RegionElems.AddAllOf(
                elementCount, [&elements](int t) { return elements[static_cast<std::size_t>(t)].id; },
                [&elements](int t, RegionElem& element) {
                    element = TurnedForMeshing(elements[static_cast<std::size_t>(t)]);
                });
            {
                int highest = MaxElemId;
                for (const RegionElem& element : elements)
                    highest = std::max(highest, element.id);
                MaxElemId = highest;
            }
            if (!elements.empty()) {
                ElemOrder = elements.front().order;
                ElemOrderUnset = false;
            }
            break;
        case JournalRecords:
            if (!journal)
                break;
            for (const VolumeNode& node : nodes)
                MesherJournal::WriteNode(*journal, node.id, node.position, node.retained);
            for (const RegionElem& element : elements)
                MesherJournal::WriteElement(*journal, element.id, element.region, element.shape, element.order,
                                            element.nodes);
            break;
        default: break;
        }
    });
}

void CrackRegion3D::RegisterMidsides(const RegionElem& element)
{
    const int (*table)[3] = RegionMidsideTable(element.shape);
    if (!table)
        return;
    // The edges' chains are asked for together before any is entered: on a
    // large region each entry is a cache miss, and so they overlap.
    ZTools::UPair<int> keys[12];
    int edges = 0;
    for (; table[edges][0] >= 0; ++edges) {
        keys[edges] = ZTools::SortedPair(element.nodes[table[edges][0]], element.nodes[table[edges][1]]);
        EdgeMidsides.Prefetch(keys[edges]);
    }
    for (int edge = 0; edge < edges; ++edge)
        EdgeMidsides.PrefetchFirst(keys[edge]);
    for (int edge = 0; edge < edges; ++edge) {
        const int midside = element.nodes[table[edge][2]];
        EdgeMidsides.Set(keys[edge], midside);
        ZTools::RaiseNextId(NextMidsideId, midside, "node");
    }
}

bool CrackRegion3D::AddBoundaryFace(int id, const ZTools::List<int>& corners, int regionA, int regionB,
                                    bool retained)
{
    // Reading three corners of a shorter list would reach past its end.
    if (corners.Count() < 3)
        throw ZTools::ArgumentError(ZTools::String::Format(
            "crack region: boundary face %d has %d node ids; a face needs three or four", id, corners.Count()));
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteBoundaryFace(*out, id, corners, regionA, regionB, retained);
    if (!GivenFaces)
        GivenFaces = std::make_unique<ZTools::Dict<int, GivenFace>>();
    GivenFace face;
    face.id = id;
    const int cornerCount = corners.Count() == 4 ? 4 : 3;
    for (int k = 0; k < cornerCount; ++k)
        face.corners[k] = corners[k];
    face.regionA = regionA;
    face.regionB = regionB;
    face.retained = retained;
    const bool isNew = GivenFaces->Set(id, face);
    FacesGiven = true;
    NextFaceId = std::max(NextFaceId, id + 1);
    if (id == 0)
        FaceIdZero = true;
    return isNew;
}

void CrackRegion3D::SetRegionMaterial(int region, int material)
{
    if (std::ostream* out = JournalStream())
        MesherJournal::WriteInts(*out, "RMAT:", {region, material});
    if (!GivenMaterials)
        GivenMaterials = std::make_unique<ZTools::Dict<int, int>>();
    GivenMaterials->Set(region, material);
    RegionMaterials.Set(region, material);
    // A material alone does not replace the boundary the elements give: only
    // given faces do.
}

} // namespace Msh3D
