#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/IdRoom.h"
#include "base/IdSlots.h"
#include "base/IdSort.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/Prefetch.h"
#include "base/TextCatalog.h"
#include "femodel/NodePositions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

// The fields of the node and element lines, formatted straight into a line
// buffer: these lines are nearly the whole deck of a large model.

// An id as "%8d" writes it.
char* PutId(char* at, int id)
{
    return WriteIdField(at, id);
}

// A real as every real of the deck is written (AbaqusDeckWriter::Real),
// right-aligned in 19 characters (never cut). The text is written behind 19
// blanks into a scratch buffer, so that a text that fits is placed by a copy
// of 19 bytes, a length known here, rather than by a library call per field.
char* PutReal(char* at, double value)
{
    constexpr size_t kWidth = 19;
    char text[kWidth + kExponentTextRoom];
    std::memset(text, ' ', kWidth);
    const char* end = WriteExponentText(text + kWidth, value);
    const auto length = static_cast<size_t>(end - (text + kWidth));
    if (length <= kWidth) {
        std::memcpy(at, end - kWidth, kWidth);
        return at + kWidth;
    }
    std::memcpy(at, text + kWidth, length);
    return at + length;
}

// The node line of an id and a position with its line end, in at most
// kNodeLine characters.
constexpr size_t kNodeLine = 128;

char* PutNodeLine(char* at, int id, const Trivex& position)
{
    at = PutId(at, id);
    for (const double value : {position.x, position.y, position.z}) {
        *at++ = ',';
        at = PutReal(at, value);
    }
    *at++ = '\n';
    return at;
}

// The entries of a table, ascending by id (the ids may be far apart), each
// with its record, at positions 0 .. Count() - 1, some of which may be holes.
// The ids of a deck nearly always run from about 0 to about their count: each
// record is then put in an array indexed by id, whose pages are only touched
// where an id lands, and the array is read in order: a list of id/record
// pairs as long as the table, sorted into a second one, would cost a fresh
// page per 256 entries twice. Ids outside that reach are sorted on the side;
// a table holding an id twice is sorted whole, its equal ids in the table's
// order. Reading it changes nothing: several threads may share one.
template <class Record>
class AscendingOrder {
public:
    explicit AscendingOrder(const Dict<int, Record>& table)
        : reach_(DenseIdReach(table.Count())),
          // Zeroed pages straight from the system: untouched ones cost nothing.
          slots_(static_cast<const Record**>(std::calloc(static_cast<size_t>(reach_), sizeof(const Record*))))
    {
        // Without room for the array the table is sorted whole, as for a repeated id.
        bool repeated = !slots_;
        // The walk asks for the chains ahead of it: a large table's entries lie
        // scattered.
        table.WalkAhead([](int, const Record&) {},
                        [&](int id, const Record& record) {
                            if (repeated)
                                return;
                            if (id < 0 || id >= reach_) {
                                outside_.emplace_back(id, &record);
                                return;
                            }
                            const Record*& slot = slots_[static_cast<size_t>(id)];
                            repeated = slot != nullptr;
                            slot = &record;
                            highest_ = std::max<std::int64_t>(highest_, id);
                        });
        if (repeated) {
            slots_.reset();
            highest_ = -1;
            outside_.clear();
            outside_.reserve(static_cast<size_t>(table.Count()));
            for (auto entry : table)
                outside_.emplace_back(entry.key, &entry.value);
        }
        SortById(outside_, [](const std::pair<int, const Record*>& entry) { return entry.first; });
        if (repeated)
            below_ = outside_.size();
        while (below_ < outside_.size() && outside_[below_].first < 0)
            ++below_;
    }

    /// The positions, holes included.
    size_t Count() const { return outside_.size() + static_cast<size_t>(highest_ + 1); }

    /// The record at a position, its id in `id`; nullptr at a hole.
    const Record* At(size_t position, int& id) const
    {
        if (position < below_) {
            id = outside_[position].first;
            return outside_[position].second;
        }
        const size_t dense = position - below_;
        const auto denseCount = static_cast<size_t>(highest_ + 1);
        if (dense < denseCount) {
            // The records lie in the table's order, not the ids': each is
            // asked for a few ids ahead of its own.
            constexpr size_t kAhead = 16;
            if (dense + kAhead < denseCount) {
                if (const Record* later = slots_[dense + kAhead]) {
                    // Both ends: a record may straddle two lines.
                    PrefetchLine(later);
                    PrefetchLine(reinterpret_cast<const char*>(later + 1) - 1);
                }
            }
            id = static_cast<int>(dense);
            return slots_[dense];
        }
        const auto& entry = outside_[below_ + dense - denseCount];
        id = entry.first;
        return entry.second;
    }

private:
    struct FreeSlots {
        void operator()(const Record** slots) const { std::free(slots); }
    };
    std::int64_t reach_;
    std::unique_ptr<const Record*[], FreeSlots> slots_;
    // The ids outside the array's reach, sorted; those below 0 come first.
    std::vector<std::pair<int, const Record*>> outside_;
    size_t below_ = 0;
    std::int64_t highest_ = -1;
};

// The entries of a table ascending by id, handed to visit(id, record) in turn.
template <class Record, class Visit>
void VisitAscending(const Dict<int, Record>& table, Visit visit)
{
    const AscendingOrder<Record> order(table);
    const size_t count = order.Count();
    for (size_t position = 0; position < count; ++position) {
        int id = 0;
        if (const Record* record = order.At(position, id))
            visit(id, *record);
    }
}

} // namespace

void AbaqusDeckWriter::WriteNodes()
{
    Line(writeMode == 1 ? "*Node, nset=all_nodes" : "*Node");
    const bool linear = options.elem_order == 1;
    {
        // A large block's lines are formatted on several threads at once; the
        // order and the text are those of one.
        const AscendingOrder<FemModel::Node> order(model.nodes);
        AbaqusSupport::WriteRecordLines(
            out, order.Count(), kNodeLine,
            [&](size_t position, char* at) {
                int id = 0;
                const FemModel::Node* node = order.At(position, id);
                if (!node || (linear && midsideNodes.Contains(id)))
                    return at;
                return PutNodeLine(at, id, node->position);
            },
            [](size_t) {}, lineSplit);
    }
    bool headerWritten = false;
    for (auto entry : model.nativeNodes) {
        if (model.nodes.Contains(entry.key))
            continue;
        if (!headerWritten)
            Line("*Node");
        headerWritten = true;
        char line[kNodeLine];
        out.write(line, PutNodeLine(line, entry.key, entry.value.position) - line);
    }
}

} // namespace ZTools

// ---------------------------------------------------------------------------
// Elements

namespace ZTools {

namespace {

constexpr int MaxNodesPerLine = 15;

// The characters the lines of an element of `count` nodes take at most:
// "%8d," fields of at most 12 characters, a line end per line.
constexpr size_t ElementLinesRoom(int count)
{
    return 12 * (static_cast<size_t>(count) + 1) + static_cast<size_t>(count) / MaxNodesPerLine + 2;
}

// The node fields of an element from its first node on, "," between them,
// MaxNodesPerLine a line; `last` when these are the element's last nodes
// (no "," after the last of them). nodes[i] is the i-th node's id.
template <class Nodes>
char* PutNodeFields(char* at, const Nodes& nodes, int count, bool last)
{
    for (int i = 0; i < count; ++i) {
        at = PutId(at, nodes[i]);
        if (i + 1 < count || !last)
            *at++ = ',';
        if ((i + 1) % MaxNodesPerLine == 0 || i + 1 == count)
            *at++ = '\n';
    }
    return at;
}

// The lines of an element entry: "%8d," the id, then its nodes as above; an
// element without nodes is its id and the comma on a line of their own.
template <class Nodes>
char* PutElementLines(char* at, int id, const Nodes& nodes, int count, bool last)
{
    at = PutId(at, id);
    *at++ = ',';
    if (count == 0) {
        *at++ = '\n';
        return at;
    }
    return PutNodeFields(at, nodes, count, last);
}

// The nodes of an element at the positions of its block, nodes[i] the node
// at the i-th position.
struct NodesAt {
    const List<int>& nodes;
    const List<int>& positions;
    int operator[](int i) const { return nodes[positions[i]]; }
};

// The name an element read with `name` is written with, for its type code:
// quadratic elements made from linear ones take the quadratic name.
String AdjustedTypeName(const String& name, int typeCode, int nodeCount)
{
    String adjusted = name;
    if (typeCode == 7) {
        if (adjusted.StartsWithUpper("C3D8"))
            adjusted = "C3D20";
        if (adjusted.StartsWithUpper("C3D15") && nodeCount == 20)
            adjusted = "C3D20";
    } else if (typeCode == 5 && adjusted.StartsWithUpper("C3D6")) {
        adjusted = "C3D15";
    } else if (typeCode == 3 && adjusted.StartsWithUpper("C3D8")) {
        adjusted = "C3D20";
    } else if (typeCode == 1 && adjusted.StartsWithUpper("C3D4")) {
        adjusted = "C3D10";
    }
    return adjusted;
}

String NameOr(const Dict<int, String>& names, int typeCode, const char* fallback)
{
    const String* name = names.Find(typeCode);
    return name ? *name : String(fallback);
}

const List<int> BrickCorners = {1, 5, 4, 0, 3, 7, 6, 2};
const List<int> Brick20 = {1, 5, 4, 0, 3, 7, 6, 2, 17, 10, 16, 8, 19, 11, 18, 9, 13, 15, 14, 12};
const List<int> PyramidCorners = {3, 2, 1, 0, 4, 4, 4, 4};
const List<int> Pyramid13 = {3, 2, 1, 0, 4, 4, 4, 4, 7, 6, 5, 8, 4, 4, 4, 4, 12, 11, 10, 9};
const List<int> WedgeCorners = {0, 2, 1, 3, 5, 4};
const List<int> Wedge15 = {0, 2, 1, 3, 5, 4, 8, 7, 6, 11, 10, 9, 12, 14, 13};
const List<int> WedgeAsBrick20 = {0, 3, 3, 0, 1, 4, 5, 2, 12, 3, 12, 0, 13, 10, 14, 7, 6, 9, 11, 8};
const List<int> TetCorners = {0, 1, 3, 2};
const List<int> Tet10 = {0, 1, 3, 2, 4, 8, 9, 6, 5, 7};
const List<int> Triangle = {0, 1, 2};

enum TemplateFilter { AnyElement, OutsideTemplate, InsideTemplate };

} // namespace

void AbaqusDeckWriter::ElementEntry(int id, const List<int>& nodes)
{
    char line[ElementLinesRoom(MaxNodesPerLine)];
    const int* node = nodes.begin();
    int left = nodes.Count();
    // One line's nodes at a time: the lines are the same as those of all
    // nodes put at once.
    char* end = PutElementLines(line, id, node, std::min(left, MaxNodesPerLine), left <= MaxNodesPerLine);
    out.write(line, end - line);
    while (left > MaxNodesPerLine) {
        node += MaxNodesPerLine;
        left -= MaxNodesPerLine;
        end = PutNodeFields(line, node, std::min(left, MaxNodesPerLine), left <= MaxNodesPerLine);
        out.write(line, end - line);
    }
}

Dict<int, String> AbaqusDeckWriter::RecordedTypeNames(bool coupled) const
{
    Dict<int, String> names;
    // Made once: a name this long lives on the heap, and a model has a table
    // holding it on nearly every element.
    const String nativeEset("abaqus_native_element_eset");
    // An element of the section and type of the element before it sets the
    // name that one set: most elements are skipped so.
    bool afterSectionName = false;
    int lastSection = 0;
    int lastType = 0;
    // The recorded name, type and node count that set their type's name last,
    // while nothing has set a name since: an element recording the same sets
    // the same name again, so it is skipped too.
    String lastRecorded;
    int lastRecordedType = -1;
    int lastRecordedNodes = -1;
    // The walk asks for each element's attribute table ahead of its visit:
    // the tables lie scattered on the heap, and one look-up per element is
    // otherwise a chain of cache misses.
    const auto visit = [&](int, const FemModel::Elem& elem) {
        const int typeCode = static_cast<int>(elem.type);
        const std::unique_ptr<Fem::Value>* slot = elem.attrs ? elem.attrs->Find(nativeEset) : nullptr;
        if (slot) {
            afterSectionName = false;
            // One look-up for the test and the name; the getter refuses a
            // value of another class.
            if ((*slot)->type != Fem::ValueString::TypeCode)
                static_cast<void>(elem.attrs->GetString(nativeEset));
            const String& recorded = static_cast<const Fem::ValueString&>(**slot).value;
            const int nodeCount = elem.nodes.Count();
            if (typeCode == lastRecordedType && nodeCount == lastRecordedNodes && recorded == lastRecorded)
                return;
            names.Set(typeCode, AdjustedTypeName(recorded, typeCode, nodeCount));
            lastRecorded = recorded;
            lastRecordedType = typeCode;
            lastRecordedNodes = nodeCount;
            return;
        }
        if (afterSectionName && elem.propId == lastSection && typeCode == lastType)
            return;
        afterSectionName = true;
        lastSection = elem.propId;
        lastType = typeCode;
        const FemModel::Section* section = model.sections.Find(elem.propId);
        if (const String* name = section ? section->textTable.Find(typeCode) : nullptr) {
            names.Set(typeCode, *name);
            lastRecordedType = -1;
        }
    };
    model.elems.WalkAhead(
        [](int, const FemModel::Elem& soon) {
            if (soon.attrs)
                PrefetchLine(soon.attrs.get());
        },
        visit);
    if (coupled) {
        for (int typeCode : {7, 5, 3})
            names.Set(typeCode, "C3D20T");
    }
    return names;
}

void AbaqusDeckWriter::RequireRoomForMovedIds() const
{
    bool clash = false;
    int highest = 0;
    for (auto entry : model.nativeElems) {
        clash = clash || model.elems.Contains(entry.key);
        highest = std::max(highest, entry.key);
    }
    if (clash)
        RequireMovedIdRoom(model.maxElemIdInUse, highest, model.nativeElems.Count(), "element");
}

void AbaqusDeckWriter::WriteNativeElements()
{
    if (model.nativeElems.Count() == 0)
        return;
    // Native ids that a solid element also uses move up past the highest id;
    // RequireRoomForMovedIds made sure they fit.
    int offset = 0;
    for (auto entry : model.nativeElems) {
        if (model.elems.Contains(entry.key))
            offset = model.maxElemIdInUse + 1;
    }
    auto moved = [offset](int id) { return id + offset; };
    auto text = [](const FemModel::Elem& elem, const char* key) {
        return elem.attrs && elem.attrs->Has(key) ? elem.attrs->GetString(key) : String();
    };
    bool massBlock = false;
    for (auto entry : model.nativeElems) {
        if (text(entry.value, "native_element_etype") == "MASS" && !entry.value.attrs->Has("native_element_elset"))
            massBlock = true;
    }
    // In id order: the same model gives the same deck, whatever the order of
    // its tables.
    const List<int> ids = AbaqusSupport::SortedKeys(model.nativeElems);
    if (massBlock) {
        Line("*Element, type=MASS");
        for (const int id : ids) {
            const FemModel::Elem& elem = model.nativeElems.Get(id);
            if (text(elem, "native_element_etype") != "MASS")
                continue;
            ElementEntry(moved(id), elem.nodes);
            massIdMap.Set(id, moved(id));
        }
    }
    // The other native elements by type and set, the groups in the order met.
    List<String> groupHeaders;
    List<List<int>> groupIds;
    Dict<String, int> groupIndex;
    for (const int id : ids) {
        const FemModel::Elem& elem = model.nativeElems.Get(id);
        const String type = text(elem, "native_element_etype");
        if (massBlock && type == "MASS")
            continue;
        String set = text(elem, "native_element_elset");
        if (set.IsEmpty())
            set = type + "_elems";
        const String header = String("*Element, type=") + type + ", elset=" + set;
        if (!groupIndex.Contains(header)) {
            groupIndex.Set(header, groupHeaders.Count());
            groupHeaders.Append(header);
            groupIds.Append(List<int>());
        }
        groupIds[groupIndex.Get(header)].Append(id);
    }
    for (int group = 0; group < groupHeaders.Count(); ++group) {
        Line(groupHeaders[group]);
        for (int i = 0; i < groupIds[group].Count(); ++i) {
            const int id = groupIds[group][i];
            ElementEntry(moved(id), model.nativeElems.Get(id).nodes);
            nativeIdMap.Set(id, moved(id));
        }
    }
}

void AbaqusDeckWriter::WriteSolidBlock(int typeCode, int templateFilter, const String& typeName,
                                       const List<int>& positions, int otherTypeCode)
{
    const auto picked = [&](const SolidEntry& entry) {
        if (entry.type != typeCode && entry.type != otherTypeCode)
            return false;
        return !((templateFilter == OutsideTemplate && entry.inTemplate) ||
                 (templateFilter == InsideTemplate && !entry.inTemplate));
    };
    const auto pickedCount = static_cast<size_t>(std::count_if(solidEntries.begin(), solidEntries.end(), picked));
    if (pickedCount == 0)
        return;
    Line(String("*Element, type=") + typeName + ", Elset=all_elements");
    // None is written when there are no positions.
    if (positions.Count() == 0)
        return;
    const int needed = *std::max_element(positions.begin(), positions.end()) + 1;
    const int count = positions.Count();
    // A large block's lines are formatted on several threads at once; the
    // order and the text are those of one.
    AbaqusSupport::LineSplit split = lineSplit;
    if (pickedCount < split.from)
        split.parts = 1;
    const size_t entries = solidEntries.size();
    // The records and their node lists lie scattered on the heap: each
    // record is asked for some elements ahead of its lines, its node list
    // (which the record leads to) a few.
    constexpr size_t kAhead = 8;
    AbaqusSupport::WriteRecordLines(
        out, entries, ElementLinesRoom(count),
        [&](size_t at, char* text) -> char* {
            if (at + 2 * kAhead < entries)
                PrefetchLine(solidEntries[at + 2 * kAhead].elem);
            if (at + kAhead < entries)
                PrefetchNodeList(*solidEntries[at + kAhead].elem);
            const SolidEntry& entry = solidEntries[at];
            if (!picked(entry))
                return text;
            const List<int>& elemNodes = entry.elem->nodes;
            // An element lacking a node at one of the positions is left out.
            if (elemNodes.Count() < needed)
                return nullptr;
            return PutElementLines(text, entry.id, NodesAt{elemNodes, positions}, count, true);
        },
        [&](size_t at) {
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Error writing element %d"),
                                       solidEntries[at].id);
        },
        split);
}

void AbaqusDeckWriter::WriteNodesAndElements()
{
    // What the element blocks are written from takes walks of the whole
    // element table that write nothing and change nothing: they are made on
    // a thread of their own while the node blocks are written.
    SolidPlan plan;
    RunPartsOrThrow(2, [&](size_t part) {
        if (part == 0)
            WriteNodes();
        else
            plan = PlanSolidElements();
    });
    WriteElementBlocks(plan);
}

void AbaqusDeckWriter::WriteElements()
{
    WriteElementBlocks(PlanSolidElements());
}

AbaqusDeckWriter::SolidPlan AbaqusDeckWriter::PlanSolidElements()
{
    SolidPlan plan;
    for (int step = 1; step < model.loadSteps.Count(); ++step) {
        const FemModel::LoadStep& loadStep = model.loadSteps[step];
        if (loadStep.attrs && loadStep.attrs->Has("CoupledSolve") &&
            loadStep.attrs->GetString("CoupledSolve") == "coupled_temperature_displacement")
            plan.coupled = true;
    }
    plan.names = RecordedTypeNames(plan.coupled);
    solidEntries.clear();
    solidEntries.reserve(static_cast<size_t>(model.elems.Count()));
    VisitAscending(model.elems, [&](int id, const FemModel::Elem& elem) {
        solidEntries.push_back({id, static_cast<int>(elem.type), templateElems.Contains(id), &elem});
    });
    return plan;
}

void AbaqusDeckWriter::WriteElementBlocks(const SolidPlan& plan)
{
    const bool linear = options.elem_order == 1;
    const bool coupled = plan.coupled;
    const Dict<int, String>& names = plan.names;
    WriteNativeElements();

    // Template elements keep their own blocks; under linear output they are
    // written as the linear elements they become.
    const String coupledName = "C3D20T";
    if (linear) {
        WriteSolidBlock(7, OutsideTemplate, NameOr(names, 6, "C3D8"), BrickCorners);
        WriteSolidBlock(7, InsideTemplate, NameOr(names, 6, "C3D8"), BrickCorners);
    } else {
        WriteSolidBlock(7, OutsideTemplate, NameOr(names, 7, "C3D20"), Brick20);
        WriteSolidBlock(7, InsideTemplate, coupled ? coupledName : String("C3D20"), Brick20);
    }
    WriteSolidBlock(6, AnyElement, NameOr(names, 6, "C3D8"), BrickCorners);
    if (linear)
        WriteSolidBlock(3, AnyElement, NameOr(names, 2, "C3D8"), PyramidCorners);
    else
        WriteSolidBlock(3, AnyElement, NameOr(names, 3, "C3D20"), Pyramid13);
    WriteSolidBlock(2, AnyElement, NameOr(names, 2, "C3D8"), PyramidCorners);
    if (linear) {
        WriteSolidBlock(5, OutsideTemplate, NameOr(names, 4, "C3D6"), WedgeCorners);
        WriteSolidBlock(5, InsideTemplate, NameOr(names, 4, "C3D6"), WedgeCorners);
    } else {
        const String wedgeName = NameOr(names, 5, "C3D15");
        WriteSolidBlock(5, OutsideTemplate, wedgeName, wedgeName == coupledName ? WedgeAsBrick20 : Wedge15);
        WriteSolidBlock(5, InsideTemplate, coupled ? coupledName : String("C3D15"), coupled ? WedgeAsBrick20 : Wedge15);
    }
    WriteSolidBlock(4, AnyElement, NameOr(names, 4, "C3D6"), WedgeCorners);
    if (linear)
        WriteSolidBlock(1, AnyElement, NameOr(names, 0, "C3D4"), TetCorners);
    else
        WriteSolidBlock(1, AnyElement, NameOr(names, 1, "C3D10"), Tet10);
    WriteSolidBlock(0, AnyElement, NameOr(names, 0, "C3D4"), TetCorners);
    if (writeMode == 3) {
        WriteSolidBlock(8, AnyElement, "S3", Triangle, 12);
    }
    solidEntries = {};
}

} // namespace ZTools
