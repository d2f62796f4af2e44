#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ZTools {

namespace {

bool IsNumberField(const String& field)
{
    const char first = field[0];
    return std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.';
}

// The node ids of the model ascending, each once (a node in both node tables comes once).
List<int> AllNodeIds(AnsysDeckTranslator& translator)
{
    const std::vector<int>& sorted = translator.modelIds.NodeIds(*translator.model);
    List<int> ids;
    for (int id : sorted) {
        if (ids.Count() == 0 || ids[-1] != id)
            ids.Append(id);
    }
    return ids;
}

// The model's nodes from `first` to `last` in steps of `step`, ascending.
List<int> NodeRange(AnsysDeckTranslator& translator, long long first, long long last, long long step)
{
    List<int> ids;
    if (step <= 0)
        step = 1;
    const std::vector<int>& sorted = translator.modelIds.NodeIds(*translator.model);
    for (auto at = std::lower_bound(sorted.begin(), sorted.end(), first); at != sorted.end() && *at <= last; ++at) {
        if ((*at - first) % step == 0 && (ids.Count() == 0 || ids[-1] != *at))
            ids.Append(*at);
    }
    return ids;
}

const FemModel::Node* FindNode(const FemModel& model, int id)
{
    if (const FemModel::Node* node = model.nodes.Find(id))
        return node;
    return model.nativeNodes.Find(id);
}

// The node set of a component name: as written, upper-cased (ANSYS's own
// case) or lower-cased (the crack's sets).
const FemModel::Set* NodeComponent(const FemModel& model, const String& name)
{
    for (const String& candidate : {name, name.Upper(), name.Lower()}) {
        if (const int* id = model.nodeSetIds.Find(candidate)) {
            if (const FemModel::Set* set = model.nodeSets.Find(*id))
                return set;
        }
    }
    return nullptr;
}

bool IsElementComponent(const FemModel& model, const String& name)
{
    for (const String& candidate : {name, name.Upper(), name.Lower()}) {
        if (model.elemSetIds.Contains(candidate))
            return true;
    }
    return false;
}

} // namespace

String PositionalField(AnsysFileStack& input, int k)
{
    return k < input.FieldCount() ? input.Field(k) : String();
}

void AnsysDeckTranslator::Refuse(const String& problem)
{
    AnsysFileIterator& top = input->Top();
    throw FileIterator::NumValuesExc(String(top.Line()), top.Name(), top.LineNumber(), problem);
}

void AnsysDeckTranslator::LoseSelection()
{
    AnsysFileIterator& top = input->Top();
    unfollowedSelection = String::FormatUnbounded("\"%s\" (%s, line %d)", String(top.Line()).CStr(),
                                                  top.Name().CStr(), top.LineNumber());
    allSelected = false;
    selectedNodes.Clear();
}

bool AnsysDeckTranslator::AllNodesSelected()
{
    if (!unfollowedSelection.IsEmpty())
        SelectedNodes();
    return allSelected;
}

List<int> AnsysDeckTranslator::SelectedNodes()
{
    if (!unfollowedSelection.IsEmpty())
        Refuse(String::FormatUnbounded("ALL stands for the nodes selected by %s, a selection this reader does not "
                                       "follow; give the nodes by number or by a node component",
                                       unfollowedSelection.CStr()));
    if (allSelected)
        return AllNodeIds(*this);
    List<int> ids;
    for (const auto entry : selectedNodes) {
        if (model->nodes.Contains(entry.key) || model->nativeNodes.Contains(entry.key))
            ids.Append(entry.key);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void AnsysDeckTranslator::SelectNodes(const String& type, const List<int>& nodes)
{
    const String upper = type.Upper();
    if (upper.IsEmpty() || upper == "S") {
        unfollowedSelection = String();
        allSelected = false;
        selectedNodes.Clear();
        for (int id : nodes)
            selectedNodes.Set(id, 0);
        return;
    }
    if (!unfollowedSelection.IsEmpty())
        return;
    if (allSelected) {
        if (upper == "A")
            return;
        for (int id : AllNodeIds(*this))
            selectedNodes.Set(id, 0);
        allSelected = false;
    }
    if (upper == "A") {
        for (int id : nodes)
            selectedNodes.Set(id, 0);
    } else if (upper == "U") {
        for (int id : nodes)
            selectedNodes.Remove(id);
    } else if (upper == "R") {
        Dict<int, int> kept;
        for (int id : nodes) {
            if (selectedNodes.Contains(id))
                kept.Set(id, 0);
        }
        selectedNodes = kept;
    } else {
        LoseSelection();
    }
}

void AnsysDeckTranslator::SelectComponent(const String& type, const String& name)
{
    const String upper = type.Upper();
    if (upper == "ALL" || upper == "NONE") {
        LoseSelection();
        return;
    }
    if (const FemModel::Set* set = NodeComponent(*model, name)) {
        List<int> members;
        set->GetData(members, true);
        SelectNodes(type, members);
    } else if (const List<int>* made = selectionComponents.Find(name.Upper())) {
        SelectNodes(type, *made);
    } else if (!IsElementComponent(*model, name)) {
        // An element component leaves the nodes as they are; a name the reader
        // does not know may stand for any nodes.
        LoseSelection();
    }
}

List<int> AnsysDeckTranslator::NodesOfField(const String& field, const String& last, const String& step)
{
    const String upper = field.Upper();
    if (field.IsEmpty())
        return List<int>();
    if (upper == "ALL")
        return SelectedNodes();
    if (IsNumberField(field)) {
        const long long first = LeadingInt(field);
        if (last.IsEmpty() || LeadingInt(last) <= first) {
            List<int> one;
            one.Append(static_cast<int>(first));
            return one;
        }
        return NodeRange(*this, first, LeadingInt(last), step.IsEmpty() ? 1 : LeadingInt(step));
    }
    if (upper == "P" || upper == "P51X")
        Refuse("nodes picked on the screen cannot be read from a deck; give them by number or by a node component");
    if (const FemModel::Set* set = NodeComponent(*model, field)) {
        List<int> members;
        set->GetData(members, true);
        return members;
    }
    if (const List<int>* made = selectionComponents.Find(upper))
        return *made;
    Refuse(String::FormatUnbounded("the node field \"%s\" is no node number and names no node component of the deck",
                                   field.CStr()));
}

void OnNodeSelect(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    const String type = PositionalField(input, 1).Upper();
    if (type == "ALL") {
        translator.unfollowedSelection = String();
        translator.allSelected = true;
        translator.selectedNodes.Clear();
        return;
    }
    if (type == "NONE") {
        translator.SelectNodes("S", List<int>());
        return;
    }
    if (type == "INVE") {
        if (!translator.unfollowedSelection.IsEmpty())
            return;
        const Dict<int, int> before = translator.selectedNodes;
        const bool wasAll = translator.allSelected;
        List<int> others;
        if (!wasAll) {
            for (int id : AllNodeIds(translator)) {
                if (!before.Contains(id))
                    others.Append(id);
            }
        }
        translator.SelectNodes("S", others);
        return;
    }
    const String item = PositionalField(input, 2).Upper();
    const String component = PositionalField(input, 3).Upper();
    const String minText = PositionalField(input, 4);
    const String maxText = PositionalField(input, 5).IsEmpty() ? minText : PositionalField(input, 5);
    const String absolute = PositionalField(input, 7);
    const bool knownType = type.IsEmpty() || type == "S" || type == "R" || type == "A" || type == "U";
    const bool plain = knownType && (absolute.IsEmpty() || LeadingInt(absolute) == 0) && IsNumberField(minText)
                       && IsNumberField(maxText);
    if (plain && (item.IsEmpty() || item == "NODE")) {
        translator.SelectNodes(type, NodeRange(translator, LeadingInt(minText), LeadingInt(maxText),
                                               PositionalField(input, 6).IsEmpty() ? 1
                                                                                   : LeadingInt(PositionalField(input, 6))));
        return;
    }
    // The nodes on the exterior of the elements, while every element is selected.
    if (knownType && item == "EXT" && translator.allElementsSelected) {
        FemModel::FaceTable faces;
        translator.model->CollectExteriorFaces(faces);
        Dict<int, int> onFaces;
        for (const auto entry : faces) {
            for (int node : entry.value.nodes)
                onFaces.Set(node, 0);
        }
        List<int> nodes;
        for (const auto entry : onFaces)
            nodes.Append(entry.key);
        translator.SelectNodes(type, nodes);
        return;
    }
    const int axis = component == "X" ? 0 : component == "Y" ? 1 : component == "Z" ? 2 : -1;
    if (plain && item == "LOC" && axis >= 0 && translator.activeCoordSystem == 0) {
        const double low = std::atof(minText);
        const double high = std::atof(maxText);
        // The solver's tolerance of a location range.
        const double tolerance = high != low ? 0.005 * std::fabs(high - low)
                                 : low != 0.0 ? 1e-6 * std::fabs(low)
                                              : 1e-8;
        List<int> nodes;
        const FemModel& model = *translator.model;
        for (int id : AllNodeIds(translator)) {
            const FemModel::Node* node = FindNode(model, id);
            const double value = axis == 0 ? node->position.x : axis == 1 ? node->position.y : node->position.z;
            if (value >= std::min(low, high) - tolerance && value <= std::max(low, high) + tolerance)
                nodes.Append(id);
        }
        translator.SelectNodes(type, nodes);
        return;
    }
    translator.LoseSelection();
}

void OnSelectAll(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    const String what = PositionalField(input, 1).Upper();
    const String entity = PositionalField(input, 2).Upper();
    if ((what.IsEmpty() || what == "ALL") || (what == "BELOW" && (entity.IsEmpty() || entity == "ALL"))) {
        translator.unfollowedSelection = String();
        translator.allSelected = true;
        translator.allElementsSelected = true;
        translator.selectedNodes.Clear();
        return;
    }
    translator.LoseSelection();
    translator.allElementsSelected = false;
}

void OnElementSelect(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    translator.allElementsSelected =
        translator.input->Field(0).Upper() == "ESEL" && PositionalField(input, 1).Upper() == "ALL";
}

void OnUnfollowedNodeSelect(AnsysDeckTranslator& translator)
{
    translator.passLineThrough = true;
    translator.LoseSelection();
}

void OnCoordinateSystem(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    translator.activeCoordSystem = static_cast<int>(LeadingInt(PositionalField(input, 1)));
}

} // namespace ZTools
