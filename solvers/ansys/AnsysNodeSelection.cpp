/*
 * Follows the node and element selections a deck's commands make, so that ALL in a later node
 * field can be turned into ids. Each handler splits the current line at commas, works out the ids
 * its arguments name and passes them with the selection type to SelectNodes or SelectElements,
 * which share the set operations of ApplySelection. A selection is an "all" flag, a dictionary of
 * ids that counts while the flag is off, and a text that is not empty once a command could not be
 * followed. Losing a selection is no error by itself; asking for the nodes of a lost one is.
 * Commands have to be handled in deck order, because R, A, U and INVE work on what the earlier
 * ones left.
 */
#include "solvers/ansys/AnsysDeckTranslator.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace ZTools {

namespace {

// Decides by the first character alone, so "-5", ".5" and "1E3" count as numbers and SOLID185 does
// not.
bool IsNumberField(const String& field)
{
    const char first = field[0];
    return std::isdigit(static_cast<unsigned char>(first)) || first == '-' || first == '+' || first == '.';
}

// The node ids of the model ascending, each once (a node in both node tables comes once).
List<int> AllNodeIds(AnsysDeckTranslator& translator)
{
    // The loop below relies on this list being ascending: equal ids then stand side by side.
    const std::vector<int>& sorted = translator.modelIds.NodeIds(*translator.model);
    List<int> ids;
    for (int id : sorted) {
        // ids[-1] is the id appended last; the count is tested first because an empty list has
        // none.
        if (ids.Count() == 0 || ids[-1] != id)
            ids.Append(id);
    }
    return ids;
}

// The model's nodes from `first` to `last` in steps of `step`, ascending.
List<int> NodeRange(AnsysDeckTranslator& translator, long long first, long long last, long long step)
{
    List<int> ids;
    // An increment of zero or less counts as 1, which also keeps the remainder below from dividing
    // by zero.
    if (step <= 0)
        step = 1;
    const std::vector<int>& sorted = translator.modelIds.NodeIds(*translator.model);
    // Walks the ids the model has rather than the numbers of the range, so a range up to a huge
    // last number costs no more than the nodes in it.
    for (auto at = std::lower_bound(sorted.begin(), sorted.end(), first); at != sorted.end() && *at <= last; ++at) {
        // Steps count from `first` itself, not from the first node found: with first 1, step 3 and
        // nodes 2, 4, 5 and 7, the result is 4 and 7.
        if ((*at - first) % step == 0 && (ids.Count() == 0 || ids[-1] != *at))
            ids.Append(*at);
    }
    return ids;
}

// Looks in both node tables; an id present in both gives the node of `nodes`.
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
        // A name whose id has no set behind it does not end the search; the next spelling is
        // tried.
        if (const int* id = model.nodeSetIds.Find(candidate)) {
            if (const FemModel::Set* set = model.nodeSets.Find(*id))
                return set;
        }
    }
    return nullptr;
}

// The element set of a component name, found as the node sets are.
const FemModel::Set* ElementComponent(const FemModel& model, const String& name)
{
    for (const String& candidate : {name, name.Upper(), name.Lower()}) {
        if (const int* id = model.elemSetIds.Find(candidate)) {
            if (const FemModel::Set* set = model.elemSets.Find(*id))
                return set;
        }
    }
    return nullptr;
}

// Applies a selection of the type (S or empty, R, A, U of the ids; ALL,
// NONE, INVE of none) to a selection of all of `every` or of the members of
// `selected`; false for a type of another kind, which leaves the selection
// alone. A selection the reader does not follow (`unfollowed` not empty)
// stays so but for S, ALL and NONE.
bool ApplySelection(const String& type, const List<int>& ids, bool& all, Dict<int, int>& selected,
                    String& unfollowed, const std::function<List<int>()>& every)
{
    // Works on references to the caller's three state variables, so the same code serves nodes and
    // elements. `every` is called only where the full list is needed, for INVE and for narrowing a
    // full selection.
    const String upper = type.Upper();
    if (upper == "ALL") {
        unfollowed = String();
        all = true;
        // While `all` is true the dictionary is kept empty, so no stale ids return when the flag
        // goes off.
        selected.Clear();
        return true;
    }
    if (upper == "NONE")
        return ApplySelection("S", List<int>(), all, selected, unfollowed, every);
    if (upper == "INVE") {
        // The complement of an unknown selection is just as unknown, so the text stays and the
        // type still counts as handled.
        if (!unfollowed.IsEmpty())
            return true;
        // The complement is complete before S is applied, since S clears the dictionary it is
        // computed from. With everything selected it stays empty, and INVE then selects nothing.
        List<int> others;
        if (!all) {
            for (const int id : every()) {
                if (!selected.Contains(id))
                    others.Append(id);
            }
        }
        return ApplySelection("S", others, all, selected, unfollowed, every);
    }
    if (upper.IsEmpty() || upper == "S") {
        unfollowed = String();
        all = false;
        selected.Clear();
        for (int id : ids)
            selected.Set(id, 0);
        return true;
    }
    // Tested before the unfollowed state, so that an unknown type returns false even then and the
    // caller records the newer command as the cause.
    if (upper != "A" && upper != "U" && upper != "R")
        return false;
    if (!unfollowed.IsEmpty())
        return true;
    // A full selection has no ids listed, so U and R need them written out first: with ids 1 to 5
    // in the model, U of 2 and 4 leaves 1, 3 and 5. Adding to a full selection changes nothing and
    // skips that work.
    if (all) {
        if (upper == "A")
            return true;
        for (int id : every())
            selected.Set(id, 0);
        all = false;
    }
    if (upper == "A") {
        for (int id : ids)
            selected.Set(id, 0);
    } else if (upper == "U") {
        for (int id : ids)
            selected.Remove(id);
    } else {
        // R keeps the ids present on both sides: 1, 2, 3 selected and 2, 3, 9 given leaves 2 and
        // 3.
        Dict<int, int> kept;
        for (int id : ids) {
            if (selected.Contains(id))
                kept.Set(id, 0);
        }
        selected = kept;
    }
    return true;
}

// The element number of an element type; 0 for a type the deck did not define.
int ElementNumber(const AnsysDeckTranslator& translator, int typeId)
{
    const int* number = translator.elementTypes.Find(typeId);
    return number ? *number : 0;
}

// The corner nodes an element record of the element number lists first;
// 0 for a number the reader does not know the corners of.
int CornerCount(int number)
{
    // The 0 of the default case makes OnNodesOfElements give up the node selection for CORNER and
    // MID rather than guess where the corners end.
    switch (number) {
    case 45: case 65: case 70: case 90: case 95: case 185: case 186: case 278: case 279:
        return 8;
    case 87: case 92: case 154: case 170: case 174: case 181: case 187: case 281: case 285:
        return 4;
    default:
        return 0;
    }
}

// The whole number of an ESEL value field: a number, or for ENAME an
// element name ending in its number (SOLID185); false for anything else.
bool SelectionValue(const String& field, bool name, long long& value)
{
    if (field.IsEmpty())
        return false;
    // Tested before `name`, so an ENAME field may also be the bare number, 185 for SOLID185.
    if (IsNumberField(field)) {
        value = LeadingInt(field);
        return true;
    }
    if (!name)
        return false;
    // Steps back over the digits at the end: for SOLID185 it goes from 8 to 5, and the text from
    // place 5 on is "185".
    int digits = field.Length();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(field[digits - 1])))
        --digits;
    // A name that does not end in a digit is refused, and `value` keeps what it held.
    if (digits == field.Length() || digits == 0)
        return false;
    value = LeadingInt(field.CStr() + digits);
    return true;
}

} // namespace

// Gives an empty text for an argument past the end of the line, so handlers can treat a missing
// argument and an empty one alike. Field 0 is the command name.
String PositionalField(AnsysFileStack& input, int k)
{
    return k < input.FieldCount() ? input.Field(k) : String();
}

// Always throws, with the text, file name and line number of the line being read. Callers rely on
// it not returning: NodesOfField ends with it instead of a return value.
void AnsysDeckTranslator::Refuse(const String& problem)
{
    AnsysFileIterator& top = input->Top();
    throw FileIterator::NumValuesExc(String(top.Line()), top.Name(), top.LineNumber(), problem);
}

// Marks the node selection as unknown and keeps the responsible line for the message SelectedNodes
// gives later. The text always holds at least the quotes and the line number, so its not being
// empty can serve as the mark.
void AnsysDeckTranslator::LoseSelection()
{
    AnsysFileIterator& top = input->Top();
    unfollowedSelection = String::FormatUnbounded("\"%s\" (%s, line %d)", String(top.Line()).CStr(),
                                                  top.Name().CStr(), top.LineNumber());
    allSelected = false;
    selectedNodes.Clear();
}

// Calls SelectedNodes just for its refusal: an unknown selection must not be answered with a plain
// false, which would read as "some nodes".
bool AnsysDeckTranslator::AllNodesSelected()
{
    if (!unfollowedSelection.IsEmpty())
        SelectedNodes();
    return allSelected;
}

List<int> AnsysDeckTranslator::SelectedNodes()
{
    // This is where a lost selection becomes an error. A deck that selects in a way not followed
    // here but never asks for the selected nodes gets past it.
    if (!unfollowedSelection.IsEmpty())
        Refuse(String::FormatUnbounded("ALL stands for the nodes selected by %s, a selection this reader does not "
                                       "follow; give the nodes by number or by a node component",
                                       unfollowedSelection.CStr()));
    if (allSelected)
        return AllNodeIds(*this);
    // The dictionary takes whatever ids a command or component gave, so those without a node in
    // either table are left out here.
    List<int> ids;
    for (const auto entry : selectedNodes) {
        if (model->nodes.Contains(entry.key) || model->nativeNodes.Contains(entry.key))
            ids.Append(entry.key);
    }
    // Sorted so that the result is ascending, as AllNodeIds is, whatever order the commands added
    // the ids in.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The one way by which the handlers change a node selection they can follow; a type ApplySelection
// does not know loses the selection instead of leaving an outdated one in force.
void AnsysDeckTranslator::SelectNodes(const String& type, const List<int>& nodes)
{
    if (!ApplySelection(type, nodes, allSelected, selectedNodes, unfollowedSelection,
                        [this] { return AllNodeIds(*this); }))
        LoseSelection();
}

// The element counterpart of LoseSelection; the two selections are lost and regained
// independently.
void AnsysDeckTranslator::LoseElementSelection()
{
    AnsysFileIterator& top = input->Top();
    unfollowedElementSelection = String::FormatUnbounded("\"%s\" (%s, line %d)", String(top.Line()).CStr(),
                                                         top.Name().CStr(), top.LineNumber());
    allElementsSelected = false;
    selectedElements.Clear();
}

void AnsysDeckTranslator::SelectElements(const String& type, const List<int>& elements)
{
    // "Every element" means every element with an entry in elementRecordKeys. The order does not
    // matter, since the ids go into a dictionary and SelectedElements sorts.
    const auto every = [this] {
        List<int> ids;
        for (const auto entry : elementRecordKeys)
            ids.Append(entry.key);
        return ids;
    };
    if (!ApplySelection(type, elements, allElementsSelected, selectedElements, unfollowedElementSelection, every))
        LoseElementSelection();
}

// Unlike SelectedNodes this does not refuse a lost selection but returns an empty list, so a
// caller has to test unfollowedElementSelection first to tell "unknown" from "none".
List<int> AnsysDeckTranslator::SelectedElements() const
{
    List<int> ids;
    if (!unfollowedElementSelection.IsEmpty())
        return ids;
    for (const auto entry : elementRecordKeys) {
        if (allElementsSelected || selectedElements.Contains(entry.key))
            ids.Append(entry.key);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

void AnsysDeckTranslator::SelectComponent(const String& type, const String& name)
{
    // Passed on to SelectNodes, ALL would mean every node and NONE no node. Here they speak of
    // components, so both selections are given up.
    const String upper = type.Upper();
    if (upper == "ALL" || upper == "NONE") {
        LoseSelection();
        LoseElementSelection();
        return;
    }
    // The order of the lookups decides when a name is used twice: node sets come first, then node
    // components made from a selection, then the element ones. The lists made from selections are
    // looked up by the upper-cased name.
    if (const FemModel::Set* set = NodeComponent(*model, name)) {
        List<int> members;
        set->GetData(members, true);
        SelectNodes(type, members);
    } else if (const List<int>* made = selectionComponents.Find(name.Upper())) {
        SelectNodes(type, *made);
    } else if (const FemModel::Set* elements = ElementComponent(*model, name)) {
        // An element component changes the element selection, not the nodes.
        List<int> members;
        elements->GetData(members, true);
        SelectElements(type, members);
    } else if (const List<int>* madeElements = selectionElementComponents.Find(name.Upper())) {
        SelectElements(type, *madeElements);
    } else if (const String* madeBy = unfollowedElementComponents.Find(name.Upper())) {
        // The component holds the elements of a selection the reader did not follow.
        LoseElementSelection();
        // Has to follow LoseElementSelection, which has just put the current line into this text.
        // The message should name the command that could not be followed, not the one that
        // recalled its component.
        unfollowedElementSelection = *madeBy;
    } else {
        // A name the reader does not know may stand for any nodes or elements.
        LoseSelection();
        // Both are lost, because the name does not tell which of the two the component would have
        // changed.
        LoseElementSelection();
    }
}

// Turns one node argument into ids: empty gives none, ALL the selected nodes, a number one node or
// a range, and any other text the members of a node component. What fits none of these is refused.
List<int> AnsysDeckTranslator::NodesOfField(const String& field, const String& last, const String& step)
{
    const String upper = field.Upper();
    if (field.IsEmpty())
        return List<int>();
    if (upper == "ALL")
        return SelectedNodes();
    if (IsNumberField(field)) {
        const long long first = LeadingInt(field);
        // Without a last number above the first, the field means one node, so 10 with a last of 5
        // gives just 10. That id is returned even if the model has no such node, while a range
        // yields existing nodes only.
        if (last.IsEmpty() || LeadingInt(last) <= first) {
            List<int> one;
            one.Append(static_cast<int>(first));
            return one;
        }
        // From 10 to 20 in steps of 5, a model with nodes 10, 12, 15 and 20 gives 10, 15 and 20.
        return NodeRange(*this, first, LeadingInt(last), step.IsEmpty() ? 1 : LeadingInt(step));
    }
    // Tested before the component lookups, so these two words are refused even if a component
    // bears the name.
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
    // Has to come before the fields are read: the arguments count by position, so in
    // NSEL,S,,,10,20 the minimum is field 4 although two arguments are left out.
    CommaSplitLine(input.Top());
    const String type = PositionalField(input, 1).Upper();
    // These types take no ids, so the remaining arguments are not looked at.
    if (type == "ALL" || type == "NONE" || type == "INVE") {
        translator.SelectNodes(type, List<int>());
        return;
    }
    const String item = PositionalField(input, 2).Upper();
    const String component = PositionalField(input, 3).Upper();
    const String minText = PositionalField(input, 4);
    // A missing maximum repeats the minimum, which makes the range a single value.
    const String maxText = PositionalField(input, 5).IsEmpty() ? minText : PositionalField(input, 5);
    const String absolute = PositionalField(input, 7);
    const bool knownType = type.IsEmpty() || type == "S" || type == "R" || type == "A" || type == "U";
    // A seventh argument other than zero asks for absolute values, which the ranges below do not
    // handle; such a command ends in LoseSelection.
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
        // The faces are collected from the whole model, which fits the command only while no
        // element is deselected; that is why the condition asks for the full element selection.
        FemModel::FaceTable faces;
        translator.model->CollectExteriorFaces(faces);
        // Neighbouring faces share nodes; the dictionary lists each node once.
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
    // Any other component gives -1 and so rules out the location range below.
    const int axis = component == "X" ? 0 : component == "Y" ? 1 : component == "Z" ? 2 : -1;
    // The range is compared with the stored x, y and z directly, so it is followed only while
    // coordinate system 0 is active; OnCoordinateSystem keeps that number.
    if (plain && item == "LOC" && axis >= 0 && translator.activeCoordSystem == 0) {
        // The tolerance set below follows the width of the range: 0 to 10 gives 0.05 and takes in
        // -0.05 to 10.05. A single location of 200 gives 0.0002, and a single 0, which has no size
        // to scale by, gives 1e-8.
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
            // The smaller and larger bound are picked here, so a range written from high to low
            // selects the same nodes.
            if (value >= std::min(low, high) - tolerance && value <= std::max(low, high) + tolerance)
                nodes.Append(id);
        }
        translator.SelectNodes(type, nodes);
        return;
    }
    // Every command not followed above ends here, and a later S, ALL or NONE makes the selection
    // known again.
    translator.LoseSelection();
}

void OnSelectAll(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    const String what = PositionalField(input, 1).Upper();
    const String entity = PositionalField(input, 2).Upper();
    // Both selections are set to "all", which also clears any lost state of either.
    if ((what.IsEmpty() || what == "ALL") || (what == "BELOW" && (entity.IsEmpty() || entity == "ALL"))) {
        translator.SelectNodes("ALL", List<int>());
        translator.SelectElements("ALL", List<int>());
        return;
    }
    // BELOW a particular entity depends on which items of that entity are selected, so neither
    // selection can be worked out here.
    translator.LoseSelection();
    translator.LoseElementSelection();
}

void OnElementSelect(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    if (input.Field(0).Upper() != "ESEL") {
        // ESLN, ESLA, ESLL, ESLV: elements of other entities' selections.
        translator.LoseElementSelection();
        return;
    }
    const String type = PositionalField(input, 1).Upper();
    if (type == "ALL" || type == "NONE" || type == "INVE") {
        translator.SelectElements(type, List<int>());
        return;
    }
    // ESEL,Type,Item,Comp,VMIN,VMAX,VINC: the records whose item lies in the
    // range, by the increment; the item's default is the element number.
    const String itemField = PositionalField(input, 2).Upper();
    // The default is filled in before the test below, so an omitted item goes through the same
    // path as ELEM.
    const String item = itemField.IsEmpty() ? String("ELEM") : itemField;
    const bool byName = item == "ENAME";
    long long low = 0, high = 0, step = 1;
    const String maxText = PositionalField(input, 5);
    // Besides testing the command this fills low, high and step as it goes along. An increment is
    // never a name, hence the false in the last call.
    const bool known = (type.IsEmpty() || type == "S" || type == "R" || type == "A" || type == "U")
                       && (item == "ELEM" || item == "TYPE" || item == "MAT" || item == "REAL" || item == "SEC"
                           || byName)
                       && SelectionValue(PositionalField(input, 4), byName, low)
                       && (maxText.IsEmpty() || SelectionValue(maxText, byName, high))
                       && (PositionalField(input, 6).IsEmpty() || SelectionValue(PositionalField(input, 6), false, step));
    if (!known) {
        translator.LoseElementSelection();
        return;
    }
    // One value is meant when the maximum is missing or below the minimum: ENAME with 185 alone
    // becomes the range 185 to 185.
    if (maxText.IsEmpty() || high < low)
        high = low;
    if (step <= 0)
        step = 1;
    List<int> elements;
    for (const auto entry : translator.elementRecordKeys) {
        const AnsysDeckTranslator::ElementRecordKeys& keys = entry.value;
        // The element's own number stands unless the item names one of its record's keys, which
        // covers ELEM.
        long long value = entry.key;
        if (item == "TYPE")
            value = keys.typeId;
        else if (item == "MAT")
            value = keys.material;
        else if (item == "REAL")
            value = keys.realConstant;
        else if (item == "SEC")
            value = keys.section;
        else if (byName)
            value = ElementNumber(translator, keys.typeId);
        // The increment counts from the minimum: 2 to 10 by 4 takes the values 2, 6 and 10.
        if (value >= low && value <= high && (value - low) % step == 0)
            elements.Append(entry.key);
    }
    translator.SelectElements(type, elements);
}

void OnNodesOfElements(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    // NSLE,Type,NodeType,Num: the nodes of the selected elements, all of
    // them, their corners, their mid-side nodes or those at place Num of
    // their records.
    const String type = PositionalField(input, 1).Upper();
    const String nodeTypeField = PositionalField(input, 2).Upper();
    const String nodeType = nodeTypeField.IsEmpty() ? String("ALL") : nodeTypeField;
    long long place = 0;
    // Places count from 1, so POS without a number, or with one below 1, is not followed.
    const bool known = (type.IsEmpty() || type == "S" || type == "R" || type == "A" || type == "U")
                       && (nodeType == "ALL" || nodeType == "CORNER" || nodeType == "MID"
                           || (nodeType == "POS" && SelectionValue(PositionalField(input, 3), false, place)
                               && place >= 1));
    if (!known) {
        translator.LoseSelection();
        return;
    }
    // Tested before SelectedElements is called, whose empty list for a lost selection would pass
    // for "no elements" and select no nodes.
    if (!translator.unfollowedElementSelection.IsEmpty()) {
        translator.LoseSelection();
        // LoseSelection has to run first, since it writes the text extended here. The message then
        // names both this command and the element command that it depends on.
        translator.unfollowedSelection = String::FormatUnbounded(
            "%s, of the elements selected by %s", translator.unfollowedSelection.CStr(),
            translator.unfollowedElementSelection.CStr());
        return;
    }
    if (translator.elementsReadBefore) {
        translator.LoseSelection();
        translator.unfollowedSelection += ", of elements read from another file";
        return;
    }
    // The nodes are gathered apart and applied at the end, so giving up halfway leaves no partial
    // selection. A node shared by several elements comes once.
    Dict<int, int> nodes;
    for (const int element : translator.SelectedElements()) {
        const List<int>* record = translator.model->nativeElemNodes.Find(element);
        if (!record)
            continue;
        int first = 0;
        int last = record->Count();
        if (nodeType == "CORNER" || nodeType == "MID") {
            // The entry is there, because SelectedElements returns only ids taken from
            // elementRecordKeys.
            const AnsysDeckTranslator::ElementRecordKeys& keys = translator.elementRecordKeys.Get(element);
            const int corners = CornerCount(ElementNumber(translator, keys.typeId));
            if (corners == 0) {
                // The corners of this element's kind are not known here.
                translator.LoseSelection();
                return;
            }
            // For a record of 20 nodes and element number 186, CORNER reads places 0 to 7 and MID
            // 8 to 19. A record with no more nodes than corners gives MID an empty range.
            if (nodeType == "CORNER")
                last = std::min(last, corners);
            else
                first = corners;
        } else if (nodeType == "POS") {
            // Limited to the record's length before narrowing to int: place 3 of 8 nodes reads
            // index 2 alone, while place 30 gives first 8 and last 8, so nothing is read.
            first = static_cast<int>(std::min<long long>(place - 1, last));
            last = std::min(last, first + 1);
        }
        for (int k = first; k < last; ++k) {
            // Entries of zero or below are no node ids and are passed over.
            if ((*record)[k] > 0)
                nodes.Set((*record)[k], 0);
        }
    }
    List<int> ids;
    for (const auto entry : nodes)
        ids.Append(entry.key);
    translator.SelectNodes(type, ids);
}

// Serves node selection commands that are not worked out at all; the line is kept as the cause,
// should the selected nodes be asked for later.
void OnUnfollowedNodeSelect(AnsysDeckTranslator& translator)
{
    translator.passLineThrough = true;
    translator.LoseSelection();
}

// Keeps the number of the active coordinate system for OnNodeSelect, which follows a location
// range only while it is 0.
void OnCoordinateSystem(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    translator.passLineThrough = true;
    CommaSplitLine(input.Top());
    translator.activeCoordSystem = static_cast<int>(LeadingInt(PositionalField(input, 1)));
}

} // namespace ZTools
