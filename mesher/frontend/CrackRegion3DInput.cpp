#include "mesher/frontend/CrackRegion3D.h"

#include "base/IdRoom.h"
#include "base/IdSlots.h"
#include "base/ParallelParts.h"
#include "base/Platform.h"
#include "mesher/frontend/MesherJournal.h"

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <ostream>
#include <streambuf>
#include <string>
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

/// The elements of a walk handed from the walk's thread to the thread that
/// enters their faces, in runs: the walk tells how many of its table are
/// ready, and at its end that no more come.
class ElementFeed {
public:
    /// Elements ready are told in runs of this many: each run is one lock.
    static constexpr std::size_t kRun = 1024;

    void Ready(std::size_t count)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready = count;
        }
        changed.notify_one();
    }
    void End(std::size_t count)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            ready = count;
            ended = true;
        }
        changed.notify_one();
    }
    /// Tells the taker to stop at its next run.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopped = true;
        }
        changed.notify_one();
    }
    /// Waits until more than `taken` elements are ready or none will come;
    /// the count ready then, `taken` when the taker is to end.
    std::size_t Next(std::size_t taken)
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return stopped || ended || ready > taken; });
        return stopped ? taken : ready;
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t ready = 0;
    bool ended = false;
    bool stopped = false;
};

/// A stream buffer that appends to a text, whose room was set aside by its
/// owner: what a thread writes into it takes no memory of that thread's own.
class TextAppender : public std::streambuf {
public:
    explicit TextAppender(std::string& textValue) : text(textValue) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* chars, std::streamsize count) override
    {
        text.append(chars, static_cast<std::size_t>(count));
        return count;
    }

private:
    std::string& text;
};

/// Journal records of one node or element each: a volume's are formatted
/// in runs on threads side by side and written in their order as they come,
/// while the later runs are formatted. Each run is formatted into one of a
/// few texts made here, a round of runs ahead of the writer at most, and
/// written from it before the text takes another run.
void WriteVolumeRecords(std::ostream& journal, const std::vector<VolumeNode>& nodes,
                        const std::vector<CrackRegion3D::RegionElem>& elements)
{
    constexpr std::size_t kRecordsPerRun = 4096;
    // An element's two lines take up to some 300 characters, a node's 100.
    constexpr std::size_t kRecordRoom = 300;
    const std::size_t total = nodes.size() + elements.size();
    const auto writeRecord = [&](std::ostream& out, std::size_t t) {
        if (t < nodes.size()) {
            const VolumeNode& node = nodes[t];
            MesherJournal::WriteNode(out, node.id, node.position, node.retained);
        } else {
            const CrackRegion3D::RegionElem& element = elements[t - nodes.size()];
            MesherJournal::WriteElement(out, element.id, element.region, element.shape, element.order,
                                        element.nodes);
        }
    };
    // The calling thread writes; the other threads format every run in turn.
    // Three of them keep up with the other parts of the hand-over beside
    // them; a few runs' records are written one by one as they are formatted.
    constexpr std::size_t kFormatters = 3;
    const std::size_t formatters = std::min(ZTools::PartsFor(total, 4 * kRecordsPerRun), kFormatters);
    if (formatters < 2) {
        for (std::size_t t = 0; t < total; ++t)
            writeRecord(journal, t);
        return;
    }
    const std::size_t runs = (total + kRecordsPerRun - 1) / kRecordsPerRun;
    const std::size_t slots = std::min(formatters + 2, runs);
    std::vector<std::string> texts(slots);
    for (std::string& text : texts)
        text.reserve(kRecordsPerRun * kRecordRoom);
    enum RunState : char { Waiting, Formatted, Failed };
    std::vector<RunState> states(runs, Waiting);
    std::size_t written = 0;
    bool writerDone = false;
    std::mutex mutex;
    std::condition_variable changed;
    const auto format = [&](std::size_t run, std::string& text) {
        TextAppender appender(text);
        std::ostream out(&appender);
        const std::size_t end = std::min(total, (run + 1) * kRecordsPerRun);
        for (std::size_t t = run * kRecordsPerRun; t < end; ++t)
            writeRecord(out, t);
    };
    const auto settle = [&](std::size_t run, RunState state) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            states[run] = state;
        }
        changed.notify_all();
    };
    const auto writerEnds = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            writerDone = true;
        }
        changed.notify_all();
    };
    ZTools::RunPartsOrThrow(formatters + 1, [&](std::size_t part) {
        if (part > 0) {
            for (std::size_t run = part - 1; run < runs; run += formatters) {
                // The run's text is free once the run a round before it is written.
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] { return writerDone || run < written + slots; });
                    if (writerDone)
                        return;
                }
                try {
                    format(run, texts[run % slots]);
                } catch (...) {
                    // The writer stops before this run; what went wrong passes on.
                    settle(run, Failed);
                    throw;
                }
                settle(run, Formatted);
            }
            return;
        }
        try {
            for (std::size_t run = 0; run < runs; ++run) {
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    changed.wait(lock, [&] { return states[run] != Waiting; });
                    if (states[run] == Failed)
                        break;
                }
                std::string& text = texts[run % slots];
                journal.write(text.data(), static_cast<std::streamsize>(text.size()));
                text.clear();
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    written = run + 1;
                }
                changed.notify_all();
            }
        } catch (...) {
            writerEnds();
            throw;
        }
        writerEnds();
    });
}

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
    const bool fresh = RegionNodes.Count() == 0 && RegionElems.Count() == 0 && EdgeMidsides.Count() == 0 &&
                       ElemOrderUnset && MeshBound->ElementCount() == 0;
    std::vector<VolumeNode> nodes;
    std::vector<RegionElem> elements;
    bool withoutRefusal = false;
    // Filled on the mid-side table's part below, for a quadratic region.
    std::optional<MidsideRegistrations> registrations;
    // Into a fresh region the elements' faces, the longest part of the
    // hand-over, are entered while the elements are still being walked, on a
    // thread of their own, as they come. The finder is replaced by an empty
    // one if the input is refused or fails after all.
    ElementFeed feed;
    const std::vector<std::pair<const void*, std::size_t>> boundRoom = MeshBound->ExpectedRoom();
    std::future<void> facesAhead;
    // A small region's walk is over before a thread would have started.
    const bool large = input.elementCount >= static_cast<int>(ZTools::kEntriesPerPart);
    if (fresh && large)
        facesAhead = std::async(std::launch::async | std::launch::deferred, [this, &feed, &elements] {
            for (std::size_t taken = 0;;) {
                const std::size_t ready = feed.Next(taken);
                if (ready == taken)
                    break;
                for (; taken < ready; ++taken)
                    EnterFaces(*MeshBound, TurnedForMeshing(elements[taken]));
            }
        });
    const auto dropFacesAhead = [&] {
        if (!facesAhead.valid())
            return;
        feed.Stop();
        facesAhead.wait();
        facesAhead = std::future<void>();
        MeshBound = MeshBound->EmptyLikeThis();
    };
    // The walks fill their tables from the start: the pages of the room set
    // aside for them are made on a part of their own a little ahead.
    nodes.reserve(static_cast<std::size_t>(std::max(input.nodeCount, 0)));
    elements.reserve(static_cast<std::size_t>(std::max(input.elementCount, 0)));
    const std::pair<const void*, std::size_t> walkRoom[] = {{nodes.data(), nodes.capacity() * sizeof(VolumeNode)},
                                                            {elements.data(),
                                                             elements.capacity() * sizeof(RegionElem)}};
    try {
        ZTools::RunPartsOrThrow(large ? 4 : 3, [&](std::size_t part) {
            if (part == 3) {
                for (const auto& [start, bytes] : walkRoom)
                    ZTools::Platform::PopulatePages(start, bytes);
                return;
            }
            if (part == 0) {
                input.nodes([&nodes](int id, const ZTools::Trivex& position, bool retained) {
                    nodes.push_back(VolumeNode{id, retained, position});
                });
                return;
            }
            if (part == 2) {
                // The boundary finder's and the mid-side edges' tables are
                // filled fresh on the longest parts, where their first writes
                // were about a third of the time: their pages are made here,
                // which changes none of their contents, while the input is
                // read. Of a quadratic mesh's nodes, three in four or more are
                // mid-side nodes, one for each edge.
                for (const auto& [start, bytes] : boundRoom)
                    ZTools::Platform::PopulatePages(start, bytes);
                registrations.emplace(input.elementCount, input.nodeCount);
                registrations->PopulateEdges(static_cast<std::size_t>(std::max(input.nodeCount, 0)) / 4 * 3);
                return;
            }
            // The table of elements does not move while their faces are
            // entered from it: elements beyond the count announced wait
            // apart until the faces entered ahead are done.
            std::vector<RegionElem> beyond;
            try {
                input.elements([&](const RegionElem& element) {
                    if (elements.size() == elements.capacity()) {
                        beyond.push_back(element);
                        return;
                    }
                    elements.push_back(element);
                    if (elements.size() % ElementFeed::kRun == 0)
                        feed.Ready(elements.size());
                });
            } catch (...) {
                feed.End(elements.size());
                throw;
            }
            feed.End(elements.size());
            if (!beyond.empty()) {
                if (facesAhead.valid())
                    facesAhead.wait();
                const std::size_t ahead = elements.size();
                elements.insert(elements.end(), beyond.begin(), beyond.end());
                if (facesAhead.valid()) {
                    for (std::size_t t = ahead; t < elements.size(); ++t)
                        EnterFaces(*MeshBound, TurnedForMeshing(elements[t]));
                }
            }
            withoutRefusal = TakenWithoutRefusal(elements);
        });
    } catch (...) {
        dropFacesAhead();
        throw;
    }
    if (!fresh || !withoutRefusal) {
        dropFacesAhead();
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
    // other, and each is made on a thread of its own (a large region's faces
    // since the walk), from the input in its order, as the additions one by
    // one make it.
    std::ostream* const journal = JournalStream();
    const int nodeCount = static_cast<int>(nodes.size());
    const int elementCount = static_cast<int>(elements.size());
    enum Part : std::size_t { JournalRecords, Faces, Midsides, NodeTable, ElementTable, PartCount };
    try {
        ZTools::RunPartsOrThrow(PartCount, [&](std::size_t part) {
            switch (part) {
            case Faces:
                if (!facesAhead.valid()) {
                    for (const RegionElem& given : elements)
                        EnterFaces(*MeshBound, TurnedForMeshing(given));
                }
                break;
            case Midsides: {
                if (elements.empty() || elements.front().order == 0)
                    break;
                // The counters are kept apart until the end: each part's
                // members may share a cache line with another part's.
                int nextMidside = NextMidsideId;
                for (const RegionElem& given : elements)
                    registrations->Register(TurnedForMeshing(given), nextMidside);
                NextMidsideId = nextMidside;
                const std::vector<MidsideRegistrations::Edge>& edges = registrations->Edges();
                EdgeMidsides.AddAllOf(
                    static_cast<int>(edges.size()),
                    [&edges](int t) { return edges[static_cast<std::size_t>(t)].ends; },
                    [&edges](int t, int& midside) { midside = edges[static_cast<std::size_t>(t)].midside; });
                break;
            }
            case NodeTable:
                RegionNodes.AddAllOf(
                    nodeCount, [&nodes](int t) { return nodes[static_cast<std::size_t>(t)].id; },
                    [&nodes](int t, ZTools::Trivex& position) {
                        position = nodes[static_cast<std::size_t>(t)].position;
                    });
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
                if (journal)
                    WriteVolumeRecords(*journal, nodes, elements);
                break;
            default: break;
            }
        });
    } catch (...) {
        // The faces came first: their failure passes on before the others'.
        if (facesAhead.valid())
            facesAhead.get();
        throw;
    }
    if (facesAhead.valid())
        facesAhead.get();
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
