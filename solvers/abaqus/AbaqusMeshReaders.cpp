#include "solvers/abaqus/AbaqusDeckTranslator.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "femodel/GatheredNodes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace ZTools {

namespace {

bool IsWholeModel(const FemModel::Set& set)
{
    return (set.flags & FemModel::Set::WholeModel) != 0;
}

} // namespace

bool AbaqusDeckTranslator::NextFreeId(int lastId, const char* table, int& id)
{
    try {
        id = ZTools::NextFreeId(lastId, table);
        return true;
    } catch (const ArgumentError& refusal) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("No free id left for %s, line %d (%s); line skipped"),
                                   input->FileName().CStr(), input->LineNumber(), refusal.what());
    }
    return false;
}

bool AbaqusDeckTranslator::AtAssemblyLevel() const
{
    return nesting == 3 || (nesting == 0 && assemblyEnded);
}

int AbaqusDeckTranslator::WrittenNodeId(int written) const
{
    const int* mapped = AtAssemblyLevel() ? assemblyNodeMap.Find(written) : nullptr;
    return mapped ? *mapped : written;
}

int AbaqusDeckTranslator::WrittenElemId(int written) const
{
    const int* mapped = AtAssemblyLevel() ? assemblyElemMap.Find(written) : nullptr;
    return mapped ? *mapped : written;
}

bool AbaqusDeckTranslator::UsableId(const char* what, int id, const char* text, int line)
{
    if (id >= 1)
        return true;
    // The field's text, as the line gives it: the text may run on to the
    // line's end.
    std::string field(text, std::strcspn(text, ","));
    while (!field.empty() && std::isspace(static_cast<unsigned char>(field.back())))
        field.pop_back();
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("%s \"%s\" (%s, line %d) has no id of 1 or more; "
                                                                  "not read"),
                               what, field.c_str(), input->FileName().CStr(), line);
    return false;
}

void AbaqusDeckTranslator::EnterDataLines(const String& inputFile)
{
    if (inputFile.IsEmpty())
        input->Advance();
    else
        input->Push(inputFile);
}

bool AbaqusDeckTranslator::AtDataLine()
{
    // Without splitting the line: a data line's fields are cut by its reader.
    return !input->AtEnd() && input->Line()[0] != '*' && input->HasFields();
}

namespace {

// Nodes and elements gathered before they go into the model: a few megabytes.
constexpr std::size_t NodeBatch = std::size_t(1) << 16;
constexpr std::size_t ElemBatch = std::size_t(1) << 14;

} // namespace

Trivex AbaqusDeckTranslator::NodePosition(const AbaqusLineFields& fields, bool cylindrical, bool spherical) const
{
    constexpr double degree = std::numbers::pi / 180.0;
    // Coordinates left out are 0 (a plane model's nodes may give one or none
    // at all).
    const int fieldCount = fields.Count();
    const double c1 = fieldCount >= 2 ? LeadingDouble(fields.Text(1)) : 0.0;
    const double c2 = fieldCount >= 3 ? LeadingDouble(fields.Text(2)) : 0.0;
    const double c3 = fieldCount >= 4 ? LeadingDouble(fields.Text(3)) : 0.0;
    Trivex position(c1, c2, c3);
    if (cylindrical)
        position = Trivex(c1 * std::cos(c2 * degree), c1 * std::sin(c2 * degree), c3);
    else if (spherical)
        position = Trivex(c1 * std::cos(c3 * degree) * std::cos(c2 * degree),
                          c1 * std::cos(c3 * degree) * std::sin(c2 * degree), c1 * std::sin(c3 * degree));
    if (!systemActive)
        return position;
    const Trivex local = position;
    const double* column[3] = {systemAxes[0], systemAxes[1], systemAxes[2]};
    return Trivex(systemOrigin.x + column[0][0] * local.x + column[0][1] * local.y + column[0][2] * local.z,
                  systemOrigin.y + column[1][0] * local.x + column[1][1] * local.y + column[1][2] * local.z,
                  systemOrigin.z + column[2][0] * local.x + column[2][1] * local.y + column[2][2] * local.z);
}

void AbaqusDeckTranslator::ReadNode()
{
    static const char* const names[] = {"SYSTEM", "NSET", "INPUT"};
    static const bool normalise[] = {true, false, false};
    params.Declare(names, normalise, 3);
    params.Parse(*input, true);
    const String system = params.Has("SYSTEM") ? params.Value("SYSTEM").Upper() : String("R");
    const bool cylindrical = system == "C";
    const bool spherical = system == "S";
    // An NSET without a name makes no set: a nameless set could not be written back.
    const bool hasSet = !params.Value("NSET").IsEmpty();
    const String setName = FlatName(params.Value("NSET"));

    List<int> members;
    AbaqusLineFields fields;
    // The nodes go into the model in batches, as AddNode of each would put
    // them. Not so in an assembly, where each node's id follows from the
    // node counter as the node before left it.
    std::vector<Pair<int, FemModel::Node>> gathered;
    const auto storeGathered = [&] {
        StoreGatheredNodes(*currentModel, gathered);
        gathered.clear();
    };
    // A long block of nodes is read in parts side by side; each part cuts
    // its own lines.
    bool inParts = nesting != 3;
    const auto parseNode = [&](WindowLines& lines, Pair<int, FemModel::Node>& node) {
        const RecordRead read = lines.Next();
        if (read != RecordRead::Read)
            return read;
        thread_local AbaqusLineFields partFields;
        if (!partFields.CutText(lines.Line(), lines.Length()))
            return RecordRead::Unusual;
        node.first = LeadingInt(partFields.Text(0));
        // A node without a usable id has its warning from the line-by-line
        // reader.
        if (node.first < 1)
            return RecordRead::Unusual;
        node.second.position = NodePosition(partFields, cylindrical, spherical);
        return RecordRead::Read;
    };
    const auto storeNodes = [&](std::vector<Pair<int, FemModel::Node>>& nodes, std::size_t first) {
        storeGathered();
        if (hasSet) {
            for (std::size_t i = first; i < nodes.size(); ++i)
                members.Append(nodes[i].first);
        }
        nodes.erase(nodes.begin(), nodes.begin() + static_cast<std::ptrdiff_t>(first));
        StoreGatheredNodes(*currentModel, nodes);
    };
    try {
        for (EnterDataLines(params.Value("INPUT")); AtDataLine(); input->Advance()) {
            fields.Cut(*input);
            int id = LeadingInt(fields.Text(0));
            if (!UsableId("Node", id, fields.Text(0), input->LineNumber()))
                continue;
            const Trivex position = NodePosition(fields, cylindrical, spherical);
            if (nesting == 3) {
                const int writtenId = id;
                if (!NextFreeId(currentModel->lastNodeId, "node", id))
                    continue;
                assemblyNodeMap.Set(writtenId, id);
                currentModel->AddNode(id, position, 0);
            } else {
                gathered.push_back({id, FemModel::Node()});
                gathered.back().second.position = position;
                if (gathered.size() == NodeBatch)
                    storeGathered();
            }
            if (hasSet)
                members.Append(id);
            if (inParts) {
                const int lines =
                    ReadRecordsInParts<Pair<int, FemModel::Node>>(*input, partLimits, parseNode, storeNodes);
                linesReadInParts += lines;
                inParts = lines > 0;
            }
        }
    } catch (...) {
        // The nodes read before the failure stay in the model, as they would
        // have gone in one by one.
        storeGathered();
        throw;
    }
    storeGathered();
    input->PushBack();
    if (!hasSet)
        return;
    // The whole-model set holds every node already.
    FemModel::Set& set = currentModel->NodeSet(setName);
    if (!IsWholeModel(set))
        set.AddMembers(members, false);
    else
        wholeNodesListed += members.Count();
}

} // namespace ZTools

// ---------------------------------------------------------------------------
// Elements

namespace ZTools {

namespace {

const char* TranslateText(const char* text)
{
    return TextCatalog::Instance().TranslateC(text);
}

// Model type code of each element kind of the element-type table.
constexpr int KindTypeCode[8] = {0, 2, 4, 6, 1, 3, 5, 7};

// A 20-node brick with one face collapsed to a point: the corner positions of
// that face, and the positions of the 13 nodes of the pyramid it becomes
// (the opposite face is the base, the point the apex).
struct CollapsedFace {
    int corners[4];
    int pyramid[13];
};
constexpr CollapsedFace CollapsedFaces[] = {
    {{0, 1, 2, 3}, {6, 7, 4, 5, 2, 14, 15, 12, 13, 18, 19, 16, 17}},
    {{4, 5, 6, 7}, {3, 2, 1, 0, 7, 10, 9, 8, 11, 19, 18, 17, 16}},
    {{0, 1, 4, 5}, {3, 7, 6, 2, 0, 19, 14, 18, 10, 11, 15, 13, 9}},
    {{1, 2, 5, 6}, {7, 3, 0, 4, 6, 19, 11, 16, 15, 14, 10, 8, 12}},
    {{2, 3, 6, 7}, {1, 5, 4, 0, 2, 17, 12, 16, 8, 9, 13, 15, 11}},
    {{0, 3, 4, 7}, {2, 6, 5, 1, 3, 18, 13, 17, 9, 10, 14, 12, 8}},
};

bool SameNode(const List<int>& nodes, const int* positions, int count)
{
    for (int i = 1; i < count; ++i) {
        if (nodes[positions[i]] != nodes[positions[0]])
            return false;
    }
    return true;
}

// Appends the node numbers of the fields from `first` on that are not empty.
void AppendNodeNumbers(const AbaqusLineFields& fields, int first, List<int>& nodes)
{
    const int count = fields.Count();
    for (int i = first; i < count; ++i) {
        if (!fields.IsEmpty(i))
            nodes.Append(LeadingInt(fields.Text(i)));
    }
}

bool EndsWithComma(AbaqusFileStack& input)
{
    return input.FieldCount() > 1 && input.Field(-1).IsEmpty();
}

} // namespace

void AbaqusDeckTranslator::WarnIgnoredParameters(const char* keyword)
{
    if (params.unknownText.IsEmpty())
        return;
    const String format = String("For keyword ") + keyword + ", ignoring parameter: %s";
    Logger::Instance().Warning(TranslateText(format.CStr()), params.unknownText.CStr());
}

List<int>& AbaqusDeckTranslator::OrderSolidNodes(List<int>& nodes, int& typeCode, const List<int>* order,
                                                 List<int>& ordered)
{
    ordered.Clear();
    if (nodes.Count() == 8) {
        static const int top[4] = {4, 5, 6, 7};
        if (SameNode(nodes, top, 4)) {
            typeCode = 2;
            for (int position : {3, 2, 1, 0, 4})
                ordered.Append(nodes[position]);
            return ordered;
        }
    }
    if (nodes.Count() == 20) {
        for (const CollapsedFace& face : CollapsedFaces) {
            if (!SameNode(nodes, face.corners, 4))
                continue;
            typeCode = 3;
            for (int position : face.pyramid)
                ordered.Append(nodes[position]);
            return ordered;
        }
    }
    if (!order || order->Count() != nodes.Count())
        return nodes;
    for (int i = 0; i < order->Count(); ++i)
        ordered.Append(nodes[(*order)[i] - 1]);
    return ordered;
}

FemModel::Set& AbaqusDeckTranslator::AddToElemSet(const String& name, const List<int>& ids)
{
    const int* id = currentModel->elemSetIds.Find(name);
    FemModel::Set& set = id ? currentModel->elemSets.Get(*id) : currentModel->ElemSet(name);
    if (!IsWholeModel(set))
        set.AddMembers(ids, false);
    return set;
}

void AbaqusDeckTranslator::NativeNodes(int firstField, List<int>& nodes)
{
    // The empty field after a last comma is no node: the element goes on.
    const int count = input->FieldCount() - (EndsWithComma(*input) ? 1 : 0);
    for (int i = firstField; i < count; ++i) {
        const String& field = input->Field(i);
        if (nesting != 3) {
            nodes.Append(LeadingInt(field));
            continue;
        }
        if (field.CStr()[0] >= '0' && field.CStr()[0] <= '9') {
            nodes.Append(WrittenNodeId(LeadingInt(field)));
            continue;
        }
        const int dot = field.Find('.');
        const String instance = dot < 0 ? field : field.Substring(0, dot);
        const Dict<int, int>* map = nodeMaps.Find(instance);
        if (!map) {
            Logger::Instance().Warning(TranslateText("Unknown INSTANCE %s"), instance.CStr());
            continue;
        }
        const int node = dot < 0 ? 0 : LeadingInt(field.CStr() + dot + 1);
        const int* mapped = map->Find(node);
        nodes.Append(mapped ? *mapped : node);
    }
}

void AbaqusDeckTranslator::ReadElement()
{
    static const char* const names[] = {"TYPE", "ELSET", "INPUT"};
    static const bool normalise[] = {true, false, false};
    params.Declare(names, normalise, 3);
    const String place = String::Format("%s, line %d", input->FileName().CStr(), input->LineNumber());
    params.Parse(*input, true);
    WarnIgnoredParameters("*ELEMENT");
    const String typeName = params.Value("TYPE").Upper();
    if (typeName.IsEmpty()) {
        Logger::Instance().Warning(TranslateText("Unknown element type in input file: %s"), typeName.CStr());
        return;
    }
    const int* kind = elemTypes.Find(typeName);
    if (heatElemTypes.Contains(typeName))
        Logger::Instance().Warning("%s", TranslateText("Heat transfer converted to regular structural elements"));
    const bool setNamed = params.Has("ELSET");
    const String setName = FlatName(setNamed ? params.Value("ELSET") : String("all_elements"));

    List<int> ids;
    if (kind) {
        const String nativeEset("abaqus_native_element_eset");   // made once, not per element
        // Each new element gets a copy of one table made here: a copy keeps
        // the layout the name's Set makes without hashing the name again.
        FemModel::AttrTable typeAttrs;
        typeAttrs.SetString(nativeEset, typeName);
        const int expected = kindNodeCount.Get(*kind);
        const List<int>* order = kindNodeOrder.Find(*kind);
        // The lists of one element, their storage kept from element to
        // element: an element per line would otherwise take two arrays from
        // the heap and give them back.
        List<int> nodes;
        List<int> orderedNodes;
        AbaqusLineFields fields;
        // The elements go into the model in batches, as AddElem of each
        // would put them; in an assembly each id follows from the element
        // counter as the element before left it, so there they go in one by one.
        std::vector<Pair<int, FemModel::Elem>> gathered;
        const auto storeGathered = [&] {
            StoreGatheredElems(*currentModel, gathered);
            gathered.clear();
        };
        // A long block of elements is read in parts side by side; each part
        // cuts its own lines, its node lists kept from element to element.
        bool inParts = nesting != 3;
        const auto parseElem = [&](WindowLines& lines, Pair<int, FemModel::Elem>& elem) {
            RecordRead read = lines.Next();
            if (read != RecordRead::Read)
                return read;
            thread_local AbaqusLineFields partFields;
            thread_local List<int> partNodes;
            thread_local List<int> partOrdered;
            if (!partFields.CutText(lines.Line(), lines.Length()))
                return RecordRead::Unusual;
            elem.first = LeadingInt(partFields.Text(0));
            partNodes.Clear();
            AppendNodeNumbers(partFields, 1, partNodes);
            while (partNodes.Count() < expected && partFields.EndsWithComma()) {
                read = lines.Next();
                if (read != RecordRead::Read)
                    return read;
                if (!partFields.CutText(lines.Line(), lines.Length()))
                    return RecordRead::Unusual;
                AppendNodeNumbers(partFields, 0, partNodes);
            }
            // An element of another node count or without a usable id has
            // its warning from the line-by-line reader.
            if (partNodes.Count() != expected || elem.first < 1)
                return RecordRead::Unusual;
            int typeCode = KindTypeCode[*kind];
            const List<int>& elementNodes = OrderSolidNodes(partNodes, typeCode, order, partOrdered);
            elem.second.type = static_cast<Fem::ElemType>(typeCode);
            elem.second.nodes = List<int>(elementNodes.begin(), elementNodes.Count());   // exactly sized
            return RecordRead::Read;
        };
        const auto storeElems = [&](std::vector<Pair<int, FemModel::Elem>>& elems, std::size_t first) {
            storeGathered();
            for (std::size_t i = first; i < elems.size(); ++i) {
                elems[i].second.attrs = std::make_unique<FemModel::AttrTable>(typeAttrs);
                ids.Append(elems[i].first);
            }
            elems.erase(elems.begin(), elems.begin() + static_cast<std::ptrdiff_t>(first));
            StoreGatheredElems(*currentModel, elems);
        };
        try {
            for (EnterDataLines(params.Value("INPUT")); AtDataLine(); input->Advance()) {
                fields.Cut(*input);
                const int writtenId = LeadingInt(fields.Text(0));
                const int firstLine = input->LineNumber();
                const String idText = writtenId < 1 ? String(fields.Text(0)) : String();
                nodes.Clear();
                AppendNodeNumbers(fields, 1, nodes);
                while (nodes.Count() < expected && fields.EndsWithComma()) {
                    input->Advance();
                    if (!AtDataLine())
                        break;
                    fields.Cut(*input);
                    AppendNodeNumbers(fields, 0, nodes);
                }
                if (nodes.Count() != expected) {
                    Logger::Instance().Warning(TranslateText("Element %d (%s, line %d) has %d nodes instead of %d; "
                                                             "not read"),
                                               writtenId, input->FileName().CStr(), firstLine, nodes.Count(), expected);
                    if (!AtDataLine())
                        break;
                    continue;
                }
                if (!UsableId("Element", writtenId, idText.CStr(), firstLine)) {
                    if (!AtDataLine())
                        break;
                    continue;
                }
                int typeCode = KindTypeCode[*kind];
                List<int>& elementNodes = OrderSolidNodes(nodes, typeCode, order, orderedNodes);
                int id = writtenId;
                if (nesting == 3) {
                    for (int i = 0; i < elementNodes.Count(); ++i)
                        elementNodes[i] = WrittenNodeId(elementNodes[i]);
                    if (!NextFreeId(currentModel->lastElemId, "element", id))
                        continue;
                    assemblyElemMap.Set(writtenId, id);
                    currentModel->AddElem(id, 0, typeCode, elementNodes).attrs =
                        std::make_unique<FemModel::AttrTable>(typeAttrs);
                } else {
                    gathered.push_back({id, FemModel::Elem()});
                    FemModel::Elem& elem = gathered.back().second;
                    elem.type = static_cast<Fem::ElemType>(typeCode);
                    elem.nodes = List<int>(elementNodes.begin(), elementNodes.Count());   // exactly sized
                    elem.attrs = std::make_unique<FemModel::AttrTable>(typeAttrs);
                    if (gathered.size() == ElemBatch)
                        storeGathered();
                }
                ids.Append(id);
                if (inParts) {
                    const int lines =
                        ReadRecordsInParts<Pair<int, FemModel::Elem>>(*input, partLimits, parseElem, storeElems);
                    linesReadInParts += lines;
                    inParts = lines > 0;
                }
            }
        } catch (...) {
            // The elements read before the failure stay in the model, as
            // they would have gone in one by one.
            storeGathered();
            throw;
        }
        storeGathered();
        input->PushBack();
        if (currentModel == &model && ids.Count() > 0) {
            ElementBlock block{place, ids[0], ids[0]};
            for (const int id : ids) {
                block.low = std::min(block.low, id);
                block.high = std::max(block.high, id);
            }
            elementBlocks.push_back(std::move(block));
        }
        FemModel::Set& set = setName.IsEmpty() ? currentModel->ElemSet(typeName) : AddToElemSet(setName, List<int>());
        if (!IsWholeModel(set)) {
            set.AddMembers(ids, false);
            set.attrs.Ensure().SetString("element_type_name", typeName);
        } else if (setNamed) {
            wholeElemsListed += ids.Count();
        }
        return;
    }

    for (input->Advance(); AtDataLine(); input->Advance()) {
        const int writtenId = LeadingInt(input->Field(0));
        const int firstLine = input->LineNumber();
        const String idText = writtenId < 1 ? String(input->Field(0)) : String();
        List<int> nodes;
        NativeNodes(1, nodes);
        while (EndsWithComma(*input)) {
            input->Advance();
            if (!AtDataLine())
                break;
            NativeNodes(0, nodes);
        }
        if (!UsableId("Element", writtenId, idText.CStr(), firstLine)) {
            if (!AtDataLine())
                break;
            continue;
        }
        int id = writtenId;
        if (nesting == 3) {
            if (!NextFreeId(currentModel->lastElemId, "element", id)) {
                if (!AtDataLine())
                    break;
                continue;
            }
            assemblyElemMap.Set(writtenId, id);
        }
        FemModel::Elem& elem = currentModel->AddNativeElem(id, 0, nodes);
        FemModel::AttrTable& attrs = elem.attrs.Ensure();
        if (!setName.IsEmpty() && setName != "all_elements")
            attrs.SetString("native_element_elset", setName);
        attrs.SetString("native_element_etype", typeName);
        ids.Append(id);
        if (!AtDataLine())
            break;
    }
    input->PushBack();
    if (!setName.IsEmpty())
        AddToElemSet(setName, ids);
}

void AbaqusDeckTranslator::WarnOfMissingElementNodes() const
{
    if (model.AllElemNodesExist())
        return;
    // The element of the lowest id that names a missing node, told by its
    // block; the count of such elements.
    int count = 0;
    int first = 0;
    int missing = 0;
    for (auto entry : model.elems) {
        for (const int node : entry.value.nodes) {
            if (model.nodes.Contains(node))
                continue;
            if (count == 0 || entry.key < first) {
                first = entry.key;
                missing = node;
            }
            ++count;
            break;
        }
    }
    if (count == 0)
        return;
    const ElementBlock* block = nullptr;
    for (const ElementBlock& candidate : elementBlocks) {
        if (candidate.low <= first && first <= candidate.high) {
            block = &candidate;
            break;
        }
    }
    Logger::Instance().Warning(TranslateText("%d elements name nodes the deck does not define: element %d (*ELEMENT, "
                                             "%s) names node %d"),
                               count, first, block ? block->place.CStr() : input->FileName().CStr(), missing);
}

} // namespace ZTools
