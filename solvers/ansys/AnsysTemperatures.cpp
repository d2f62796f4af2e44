/*
 * Turns the temperature body loads of an ANSYS deck (BF, BFBLOCK, BFE, BFEBLOCK, BFUNIF) into
 * boundary conditions of the current load step, and writes a uniform temperature back as deck
 * text. The BF and BFE handlers read a whole run of lines before they apply anything, because the
 * choice of condition depends on the run as a whole. Node entries go through
 * ApplyNodeTemperatures, element items through ElementTemperatures and ApplyElementTemperatures.
 * Both end in type 17 for one value on all nodes, 18 for a table, or 16 for values listed per
 * node. BFUNIF makes its own type 17 condition, marked by the attribute bf_unif_temp.
 */
#include "solvers/ansys/AnsysBlockFormat.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <cctype>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <ostream>

namespace ZTools {

namespace {

// The smallest positive normalised double: the deck's "_TINY", a temperature
// that is set but counts as no temperature load.
constexpr double kTiny = DBL_MIN;

// A component name or a signed number gives false. The cast matters because isdigit is undefined
// for negative char values.
bool StartsWithDigit(const String& field)
{
    return std::isdigit(static_cast<unsigned char>(field[0])) != 0;
}

// ANSYS writes a table in place of a value as %name%.
bool IsTableReference(const String& field)
{
    return field[0] == '%';
}

// What the BFE and BFEBLOCK lines of one run give, by element and by node.
struct ElementTemperatures {
    // Holds 1 for an element given once and 2 for one given more often; it does not count further.
    Dict<int, int> elementCount;
    // The element dictionaries keep the first item of each element, while the node dictionaries
    // take the latest item for each node.
    Dict<int, double> elementValue;
    Dict<int, String> elementTable;
    Dict<int, double> nodeValue;
    Dict<int, String> nodeTable;
    // Once set it stays set for the run: items after that take currentTable, and their own numbers
    // are not used.
    bool tableRun = false;
    String currentTable;
};

// The node list an element's body-load locations count in.
const List<int>* LocationNodes(const FemModel& model, int elementId)
{
    // A translated element may keep its deck node order in native_node_list. That list comes
    // first, since a location counts in the order the deck used.
    if (const FemModel::Elem* elem = model.elems.Find(elementId)) {
        if (elem->attrs && elem->attrs->Has("native_node_list"))
            return &elem->attrs->GetIntList("native_node_list");
        return &elem->nodes;
    }
    if (const FemModel::Elem* native = model.nativeElems.Find(elementId))
        return &native->nodes;
    return nullptr;
}

// Records one BFE item: location (from 1) of an element with a value or the run's table.
void RecordElementItem(const FemModel& model, ElementTemperatures& run, int elementId, int location,
                       const String& valueField)
{
    // This comes before the location checks, so an item dropped below still turns the run into a
    // table run.
    if (IsTableReference(valueField)) {
        run.tableRun = true;
        run.currentTable = valueField;
    }
    const double value = run.tableRun ? 0.0 : std::atof(valueField);
    const List<int>* nodes = LocationNodes(model, elementId);
    // With nodes 11, 12, 13, location 2 means node 12, while 0 and 4 are dropped. A dropped item
    // is not counted for its element either.
    if (!nodes || location < 1 || location > nodes->Count())
        return;
    const int node = (*nodes)[location - 1];
    if (!model.nodes.Contains(node))
        return;
    // The count decides how far a value spreads. "BFE,12,TEMP,1,80" alone leaves 1, and
    // ApplyElementTemperatures puts 80 on every model node of element 12. A second line for
    // location 2 with 90 makes it 2, and just those two nodes keep 80 and 90.
    if (!run.elementCount.Contains(elementId)) {
        run.elementCount.Set(elementId, 1);
        if (run.tableRun)
            run.elementTable.Set(elementId, run.currentTable);
        else
            run.elementValue.Set(elementId, value);
    } else {
        run.elementCount.Set(elementId, 2);
    }
    if (run.tableRun)
        run.nodeTable.Set(node, run.currentTable);
    else
        run.nodeValue.Set(node, value);
}

// Whether the nodes hold every node of the model: only then is one value on them a uniform temperature.
bool CoversModel(const FemModel& model, const List<int>& nodes)
{
    // The dictionary serves as a set, so repeated nodes count once and nodes outside model.nodes
    // not at all. In a model with nodes 1, 2 and 3 the list 1, 2, 2, 3 covers it, and 1, 2, 2 does
    // not.
    Dict<int, int> seen;
    for (int node : nodes) {
        if (model.nodes.Contains(node))
            seen.Set(node, 0);
    }
    return seen.Count() == model.nodes.Count();
}

// Tells whether the line just read belongs to the same run. The test for an empty input comes
// first, so no field is asked for once the deck has ended.
bool Continues(AnsysFileStack& input, int minFields, const char* keyword)
{
    return !input.Empty() && input.FieldCount() >= minFields && input.Field(0).Upper() == keyword;
}

} // namespace

// Fills a temperature per node from the table's data. If the table has no rows or no known kind,
// the output stays as it was and NodeTemperature can keep the reference as text.
void AnsysDeckTranslator::ResolveTemperatureTable(const String& table, Dict<int, double>& out)
{
    const List<List<double>>* rows = tableData.Find(table);
    if (!rows || rows->Count() == 0)
        return;
    // Row 0 is the header from which the time columns are chosen; the data starts at row 1.
    int first = -1, second = -1;
    FindTimeColumns((*rows)[0], first, second);
    const int* kind = tableKinds.Find(table);
    if (!kind)
        return;
    // Kind 0 gives one value for every node, taken from the first data row, or 0 if there is only
    // a header.
    if (*kind == 0) {
        const double value = rows->Count() > 1 ? AnsysTableRowValue((*rows)[1], first, second) : 0.0;
        for (const auto entry : model->nodes)
            out.Set(entry.key, value);
    } else if (*kind == 1) {
        // Kind 1 has one row per node, with the node number in the first column.
        for (int r = 1; r < rows->Count(); ++r) {
            const List<double>& row = (*rows)[r];
            if (row.Count() > 0)
                out.Set(static_cast<int>(row[0]), AnsysTableRowValue(row, first, second));
        }
    } else {
        FemWarning("Table temperature not handled yet");
    }
}

// Turns the value field of one line into an entry: a number where one can be found, otherwise the
// table reference itself.
AnsysNodeTemperature AnsysDeckTranslator::NodeTemperature(int node, const String& valueField,
                                                          Dict<int, double>& resolved)
{
    AnsysNodeTemperature entry;
    entry.node = node;
    if (!IsTableReference(valueField)) {
        entry.value = std::atof(valueField);
        return entry;
    }
    // The dictionary belongs to the caller and lives as long as its run, so the table's rows are
    // not worked through again for each node.
    if (resolved.Count() == 0)
        ResolveTemperatureTable(valueField, resolved);
    const int* kind = tableKinds.Find(valueField);
    if (const double* value = resolved.Find(node)) {
        entry.value = *value;
    } else if (kind && *kind == 0 && resolved.Contains(0)) {
        entry.value = resolved.Get(0);
    } else {
        // Kept as text, the reference can still become a type 18 condition if every entry of the
        // run names the same table.
        entry.isValue = false;
        entry.table = valueField;
    }
    return entry;
}

// Gives a midside node the mean of its edge's two end nodes where the deck set the ends but not
// the middle. Ends at 20 and 40 give 30. One table entry in the list stops the whole fill.
void AnsysDeckTranslator::FillMidsideTemperatures(List<AnsysNodeTemperature>& entries) const
{
    if (entries.Count() >= model->nodes.Count())
        return;
    Dict<int, double> values;
    for (const AnsysNodeTemperature& entry : entries) {
        // A table gives no value to take the mean of.
        if (!entry.isValue)
            return;
        values.Set(entry.node, entry.value);
    }
    FemModel::MidsideByEdge midsides;
    model->MidsideNodesByEdge(midsides);
    for (const auto edge : midsides) {
        const int midside = edge.value;
        const double* a = values.Find(edge.key.first);
        const double* b = values.Find(edge.key.second);
        // A midside node with a value of its own keeps it, and both ends must be known.
        if (values.Contains(midside) || !model->nodes.Contains(midside) || !a || !b)
            continue;
        AnsysNodeTemperature entry;
        entry.node = midside;
        entry.value = (*a + *b) / 2;
        entries.Append(entry);
        // Recording the new value keeps a midside node from being added again if another edge
        // leads to it.
        values.Set(midside, entry.value);
    }
}

// Picks the simplest condition that fits: uniform value, one table, or a list of values. With 20
// on nodes 1 and 2, a two-node model whose step starts with all selected gets a uniform
// temperature; a three-node model gets a value list on a set of two nodes.
void AnsysDeckTranslator::ApplyNodeTemperatures(const List<AnsysNodeTemperature>& entries)
{
    if (entries.Count() == 0)
        return;
    const AnsysNodeTemperature& first = entries[0];
    // Node -1 is the mark OnBodyForce sets for BF on ALL; it is no real node number.
    if (entries.Count() == 1 && first.node == -1 && first.isValue) {
        AddUniformTemperature(first.value);
        return;
    }
    bool allTable = true, allEqual = true;
    List<int> nodes;
    for (const AnsysNodeTemperature& entry : entries) {
        // A table run needs the same table in every entry, and equal values are compared exactly,
        // without a tolerance.
        allTable = allTable && !entry.isValue && entry.table == first.table;
        allEqual = allEqual && entry.isValue && entry.value == first.value;
        nodes.Append(entry.node);
    }
    if (allTable) {
        AddTempText(nodes, first.table);
        return;
    }
    // One value on every node is written as BF on ALL: only where the written step starts with all selected.
    if (allEqual && stepStartsAllSelected && CoversModel(*model, nodes)) {
        AddUniformTemperature(first.value);
        return;
    }
    Dict<int, double> values;
    for (const AnsysNodeTemperature& entry : entries) {
        // In a mixed run the plain values are kept, and each table entry is dropped with a
        // warning.
        if (entry.isValue)
            values.Set(entry.node, entry.value);
        else
            FemWarning("Multiple temperature tables not supported yet");
    }
    AddTempValues(nodes, values);
}

// Can raise the step's flag but not lower it: false leaves the flag as it is. The load step must
// exist, since it is indexed directly.
void AnsysDeckTranslator::MarkTemperatureStep(bool nonZero)
{
    FemModel::AttrTable& attrs = model->loadSteps[loadStep].attrs.Ensure();
    if (nonZero)
        attrs.SetString("has_nonzero_temp", "yes");
}

// Shared start of the conditions on the set all_nodes. The condition is already in the load step
// when the reference comes back, and the caller then fills in its value or table.
FemModel::BoundCond& AnsysDeckTranslator::AddAllNodesTemperature(int type)
{
    FemModel::Set& all = model->NodeSet("all_nodes");
    FemModel::BoundCond& condition = model->MakeBcName(type, FemModel::BoundCond::NodeSetTarget, all.id);
    condition.attrs.Ensure();
    AddToLoadStep(condition);
    return condition;
}

void AnsysDeckTranslator::AddUniformTemperature(double value)
{
    // Adds steps until the index is valid: with loadStep 2 and one step present, two are added.
    while (model->loadSteps.Count() <= loadStep)
        model->AddLoadStep();
    const FemModel::Set& all = model->NodeSet("all_nodes");
    // If the step already holds the same value on all nodes, nothing is added, so a repeated
    // command does not double the condition.
    for (int id : model->loadSteps[loadStep].bcIds) {
        const FemModel::BoundCond* condition = model->boundConds.Find(id);
        if (condition && condition->type == 17 && condition->targetKind == FemModel::BoundCond::NodeSetTarget
            && condition->targetId == all.id && condition->value == value)
            return;
    }
    AddAllNodesTemperature(17).value = value;
    MarkTemperatureStep(true);
}

void AnsysDeckTranslator::AddTempText(const List<int>&, const String& table)
{
    AddAllNodesTemperature(18).tableName = table;
    MarkTemperatureStep(true);
}

void AnsysDeckTranslator::AddTempValues(const List<int>&, const Dict<int, double>& values)
{
    List<int> nodes;
    for (const auto entry : values)
        nodes.Append(entry.key);
    // Temperatures on some nodes only are held on a set of those nodes: the
    // other nodes keep the uniform temperature, here and where the nodes
    // are mapped onto a new mesh.
    if (!CoversModel(*model, nodes)) {
        FemModel::Set& set = model->NodeSet(String::Format("bf_temp_%d", model->NextNodeSetId()));
        // The set, its values and the condition are linked by index: setValueList is the position
        // in the set's distributions. The values must be appended before the index is taken; with
        // two lists already there, the new one gets 2.
        set.AddMembers(nodes, false);
        set.distributions.Append(values);
        FemModel::BoundCond& condition = model->MakeBcName(16, FemModel::BoundCond::NodeSetTarget, set.id);
        condition.attrs.Ensure();
        condition.value = 1.0;
        condition.fromSetValues = 1;
        condition.setValueList = set.distributions.Count() - 1;
        AddToLoadStep(condition);
        MarkTemperatureStep(true);
        return;
    }
    FemModel::Set& all = model->NodeSet("all_nodes");
    // all_nodes is shared, so its distributions may hold lists of other conditions. Each condition
    // finds its own by index, and lists must not be removed or reordered.
    all.distributions.Append(values);
    const int index = all.distributions.Count() - 1;
    FemModel::BoundCond& condition = AddAllNodesTemperature(16);
    condition.value = 1.0;
    condition.fromSetValues = 1;
    condition.setValueList = index;
    MarkTemperatureStep(true);
}

namespace {

// Spreads the elements given once over their nodes, then makes one condition for the whole run. A
// table run yields a table condition whatever plain values were gathered.
void ApplyElementTemperatures(AnsysDeckTranslator& translator, ElementTemperatures& run)
{
    const FemModel& model = *translator.model;
    // Elements with several items are skipped here; the nodes at their locations were already
    // recorded item by item.
    for (const auto entry : run.elementCount) {
        if (entry.value != 1)
            continue;
        const FemModel::Elem* elem = model.elems.Find(entry.key);
        if (!elem)
            elem = model.nativeElems.Find(entry.key);
        if (!elem)
            continue;
        // An element given once carries its temperature on every node.
        for (int node : elem->nodes) {
            if (!model.nodes.Contains(node))
                continue;
            if (run.tableRun) {
                // An element recorded before the run became a table run has a value but no table,
                // so it adds nothing here.
                if (const String* table = run.elementTable.Find(entry.key))
                    run.nodeTable.Set(node, *table);
            } else if (const double* value = run.elementValue.Find(entry.key)) {
                run.nodeValue.Set(node, *value);
            }
        }
    }
    List<int> nodes;
    bool uniform = run.nodeValue.Count() > 0;
    double firstValue = 0.0;
    // The first value seen is the one the rest must equal exactly for the run to count as uniform.
    for (const auto entry : run.nodeValue) {
        if (nodes.Count() == 0)
            firstValue = entry.value;
        uniform = uniform && entry.value == firstValue;
        nodes.Append(entry.key);
    }
    if (run.tableRun)
        translator.AddTempText(nodes, run.currentTable);
    else if (uniform && translator.stepStartsAllSelected && CoversModel(model, nodes))
        translator.AddUniformTemperature(firstValue);
    else if (nodes.Count() > 0)
        translator.AddTempValues(nodes, run.nodeValue);
}

} // namespace

// Gathers consecutive BF lines into one list of entries. Each way out of the loop has first
// advanced past the last line used, so the single PushBack after it returns the line read ahead to
// the main reader.
void OnBodyForce(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    const FemModel& model = *translator.model;
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    List<AnsysNodeTemperature> entries;
    Dict<int, double> resolved;
    for (;;) {
        const String target = input.Field(1);
        if (target.Upper() == "END") {
            input.Advance();
            break;
        }
        const String label = input.Field(2).Upper();
        // A label other than TEMP costs only its own line; the run goes on with the next.
        if (label != "TEMP") {
            FemWarning("BF type %s not processed", label.CStr());
        } else if (target.Lower() == "all" && translator.AllNodesSelected() && translator.stepStartsAllSelected) {
            // One entry with node -1 stands for all nodes. It also closes the run, so BF lines
            // after it are left for the next call.
            entries.Append(translator.NodeTemperature(-1, input.Field(3), resolved));
            input.Advance();
            break;
        } else {
            // A node, the selected nodes or a node component.
            for (int node : translator.NodesOfField(target)) {
                // Native nodes are accepted too, though CoversModel does not count them.
                if (model.nodes.Contains(node) || model.nativeNodes.Contains(node))
                    entries.Append(translator.NodeTemperature(node, input.Field(3), resolved));
            }
        }
        input.Advance();
        if (!Continues(input, 2, "BF"))
            break;
    }
    input.PushBack();
    if (entries.Count() == 0)
        return;
    // A single entry gives no edge two known ends, so there would be nothing to fill.
    if (entries.Count() > 1)
        translator.FillMidsideTemperatures(entries);
    translator.ApplyNodeTemperatures(entries);
}

// Reads the block's header, its format line in parentheses and then one record per node, until the
// end line or a line that is no record.
void OnBodyForceBlock(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    const FemModel& model = *translator.model;
    if (input.FieldCount() < 3)
        return;
    const String label = input.Field(2).Upper();
    if (label != "TEMP") {
        FemWarning("BFBLOCK type %s not supported ", label.CStr());
        return;
    }
    translator.category = "BCDATA";
    input.Advance();
    if (input.Empty() || input.Line()[0] != '(')
        return;
    const AnsysBlockFormat format = AnsysBlockFormat::Parse(input.Line());
    List<AnsysNodeTemperature> entries;
    Dict<int, double> resolved;
    List<String> values;
    for (;;) {
        // Advancing at the top moves from the format line to the first record, and later from
        // record to record.
        input.Advance();
        if (input.Empty() || input.FieldCount() == 0) {
            input.PushBack();
            break;
        }
        // The end line belongs to the block and is used up, while the other two exits push their
        // line back for the main reader.
        if (input.FieldCount() >= 2 && input.Field(0).Upper() == "BF" && input.Field(1).Upper() == "END")
            break;
        // A record needs a node and a value. Fewer than two fields mean the text belongs to
        // something else.
        if (format.SplitRecord(input.Line(), values) < 2) {
            input.PushBack();
            break;
        }
        const int node = std::atoi(values[0]);
        const AnsysNodeTemperature entry = translator.NodeTemperature(node, values[1], resolved);
        if (model.nodes.Contains(node) || model.nativeNodes.Contains(node))
            entries.Append(entry);
    }
    if (entries.Count() == 0)
        return;
    translator.FillMidsideTemperatures(entries);
    translator.ApplyNodeTemperatures(entries);
}

// Collects consecutive BFE lines into one ElementTemperatures and applies them together, since
// whether an element was given once or several times is known only at the end of the run.
void OnElementBodyForce(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    if (input.FieldCount() <= 4)
        return;
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    ElementTemperatures run;
    for (;;) {
        const String element = input.Field(1);
        // Elements must be given by number; a line with anything else is reported and skipped
        // without ending the run.
        if (!StartsWithDigit(element)) {
            FemWarning("BFE not processed for %s", element.CStr());
        } else {
            const String label = input.Field(2).Upper();
            const int location = std::atoi(input.Field(3));
            const String valueField = input.Field(4);
            if (label != "TEMP") {
                // The table of a skipped line still turns the run into a table run.
                if (IsTableReference(valueField)) {
                    run.tableRun = true;
                    run.currentTable = valueField;
                }
                FemWarning("BF type %s not processed", label.CStr());
            } else {
                RecordElementItem(*translator.model, run, std::atoi(element), location, valueField);
            }
        }
        input.Advance();
        if (!Continues(input, 4, "BFE"))
            break;
    }
    // The loop stops on a line already read that is not part of the run, so that line goes back.
    input.PushBack();
    if (run.elementCount.Count() > 0)
        ApplyElementTemperatures(translator, run);
}

// Block form of the BFE lines. A record has element, location and value as its first three fields,
// so the format line is checked for its parenthesis but not used to split records.
void OnElementBodyForceBlock(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    if (input.FieldCount() < 3)
        return;
    const String label = input.Field(2).Upper();
    if (label != "TEMP") {
        FemWarning("BFEBLOCK type %s not supported", label.CStr());
        return;
    }
    translator.category = "BCDATA";
    input.Advance();
    if (input.Empty() || input.Line()[0] != '(')
        return;
    ElementTemperatures run;
    while (!input.Empty()) {
        input.Advance();
        // The line that ends the block here is used up, whereas an unexpected line further down is
        // pushed back.
        if (input.Empty() || input.FieldCount() == 0 || input.Field(0).Upper() == "BF"
            || (input.FieldCount() > 1 && input.Field(1).Upper() == "END"))
            break;
        if (input.FieldCount() > 2 && StartsWithDigit(input.Field(0))) {
            RecordElementItem(*translator.model, run, std::atoi(input.Field(0)), std::atoi(input.Field(1)),
                              input.Field(2));
            continue;
        }
        if (input.FieldCount() > 2)
            FemWarning("BFEBLOCK not processed for %s", input.Field(0).CStr());
        input.PushBack();
        break;
    }
    if (run.elementCount.Count() > 0)
        ApplyElementTemperatures(translator, run);
}

// Makes the condition itself and does not use AddUniformTemperature, because it must carry the
// BFUNIF mark and replace an earlier one instead of standing beside it.
void OnUniformTemperature(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    // At stage 1, before any later load step, the line passes through as text and no condition is
    // made.
    if (translator.stage == 1 && translator.loadStep == 0) {
        translator.category = "PRE_SOLU";
        translator.passLineThrough = true;
        return;
    }
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    if (input.Field(1).Upper() != "TEMP")
        return;
    const String valueField = input.Field(2);
    const double value = valueField.Upper() == "_TINY" ? kTiny : std::atof(valueField);
    FemModel::Set& all = model.NodeSet("all_nodes");
    FemModel::BoundCond& condition = model.MakeBcName(17, FemModel::BoundCond::NodeSetTarget, all.id);
    condition.value = value;
    // This mark tells the writer to use BFUNIF and not BF on all nodes; it also lets a later
    // BFUNIF find this condition.
    condition.attrs.Ensure().SetFloat("bf_unif_temp", value);
    FemModel::LoadStep& step = model.loadSteps[translator.loadStep];
    // A later BFUNIF replaces the one the step held (carried from an earlier step or its own).
    for (int i = step.bcIds.Count() - 1; i >= 0; --i) {
        const FemModel::BoundCond* earlier = model.boundConds.Find(step.bcIds[i]);
        if (earlier && earlier->id != condition.id && earlier->attrs && earlier->attrs->Has("bf_unif_temp")) {
            step.bcIds.RemoveAt(i);
            // Factors run parallel to the ids but may be fewer, so the entry is removed only if it
            // exists.
            if (i < step.factors.Count())
                step.factors.RemoveAt(i);
        }
    }
    step.bcIds.Append(condition.id);
    step.factors.Append(1.0);
    FemModel::AttrTable& attrs = step.attrs.Ensure();
    // Zero does not raise the flag, and it does not clear one set earlier in the step.
    if (value != 0.0)
        attrs.SetString("has_nonzero_temp", "yes");
    attrs.SetFloat("bf_unif_temp", value);
}

// Writes one of three forms: the _TINY keyword, BFUNIF for a marked condition, or BF on all nodes.
void AnsysDeckWriter::WriteUniformTemperature(const FemModel::BoundCond& condition)
{
    std::ostream& out = *deck;
    // An exact comparison is enough, because OnUniformTemperature stores this very constant when
    // it reads _TINY.
    if (condition.value == kTiny) {
        out << "BFUNIF, TEMP, _TINY\n" << std::flush;
        return;
    }
    // BFUNIF stands for the nodes without a temperature of their own: as
    // BF on all of them it would replace those.
    if (condition.attrs && condition.attrs->Has("bf_unif_temp")) {
        out << "BFUNIF,TEMP," << GeneralText(condition.value, static_cast<int>(out.precision())).CStr() << "\n"
            << std::flush;
        return;
    }
    // A later load step replaces the temperatures of the steps before it.
    const FemModel::AttrTable* attrs = LoadStepAttrs(loadStep);
    // The deletions must come before the BF line, or they would remove it too. A step that has
    // delete_bodyforce, or no attributes at all, gets none here.
    if (loadStep > 1 && attrs && !attrs->Has("delete_bodyforce"))
        out << "bfdele,all,all\nbfedele,all,all\n";
    out << "BF,all,TEMP," << GeneralText(condition.value, static_cast<int>(out.precision())).CStr() << "\n"
        << std::flush;
}

// Prints a notice to standard output for types 23 to 26 and adds nothing to the deck.
void AnsysDeckWriter::ReportBodyForce(const FemModel::BoundCond& condition)
{
    if (condition.type >= 23 && condition.type <= 26)
        std::fputs("body forces should be passed through\n", stdout);
}

// Gives the value of one table row at the chosen time: one column if both indexes agree, otherwise
// the mean of two. For the row 7, 20, 40, columns 1 and 2 give 30.
double AnsysTableRowValue(const List<double>& row, int first, int second)
{
    if (row.Count() == 0)
        return 0.0;
    // An index outside the row, such as -1 when no column was found, falls back to the last
    // column; the check for an empty row above makes that possible.
    auto at = [&row](int column) { return column < 0 || column >= row.Count() ? row[row.Count() - 1] : row[column]; };
    return first == second ? at(first) : (at(first) + at(second)) / 2;
}

} // namespace ZTools
