#include "solvers/ansys/AnsysBlockReading.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"

#include <algorithm>
#include <iomanip>
#include <ostream>

namespace ZTools {

namespace {

// A deck label and the component bit it stands for.
struct LabelBits {
    const char* label;
    std::uint32_t bit;
};

// One D or F item as read: a value or a table reference on one node.
struct LoadEntry {
    int node = 0;
    String label;
    double value = 0.0;
    bool isValue = true;
    String table;
};

// What sets the displacement and force readers apart.
struct LoadKind {
    const char* blockKeyword;
    const char* commandKeyword;
    const char* labels[6];
    bool force;
};

const LoadKind kDisplacements{"DBLOCK", "D", {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"}, false};
const LoadKind kForces{"FBLOCK", "F", {"FX", "FY", "FZ", "MX", "MY", "MZ"}, true};

bool HasNode(const FemModel& model, int id)
{
    return model.nodes.Contains(id) || model.nativeNodes.Contains(id);
}

LoadEntry MakeEntry(int node, const String& label, const String& valueText)
{
    LoadEntry entry;
    entry.node = node;
    entry.label = label.Upper();
    if (valueText[0] == '%') {
        entry.isValue = false;
        entry.table = valueText;
    } else {
        entry.value = LeadingDouble(valueText);
    }
    return entry;
}

void ReadBlockEntries(AnsysFileStack& input, const FemModel& model, List<LoadEntry>& entries)
{
    AnsysBlockFormat format;
    if (!ReadBlockFormat(input, 0, format))
        return;
    input.Advance();
    List<String> fields;
    while (!input.Empty() && input.FieldCount() > 0 && LeadingInt(input.Field(0)) != -1) {
        if (format.SplitRecord(input.Line(), fields) < 4 || input.FieldCount() < 3)
            return;
        const int node = LeadingInt(input.Field(0));
        if (HasNode(model, node))
            entries.Append(MakeEntry(node, input.Field(1), input.Field(2)));
        input.Advance();
    }
}

void ReadCommandEntries(AnsysDeckTranslator& translator, const LoadKind& kind, List<LoadEntry>& entries)
{
    AnsysFileStack& input = *translator.input;
    const FemModel& model = *translator.model;
    for (;;) {
        const int node = LeadingInt(input.Field(1));
        // Forces on the crack's own nodes come from the crack-face loads of the new deck.
        const bool crackNode = kind.force && translator.crackNodes.Contains(node);
        if (!crackNode && HasNode(model, node)) {
            const String valueText = input.FieldCount() > 3 ? input.Field(3) : String();
            entries.Append(MakeEntry(node, input.Field(2), valueText));
        }
        input.Advance();
        if (input.Empty())
            return;
        if (input.FieldCount() < 4 || input.Field(0).Upper() != kind.commandKeyword) {
            input.PushBack();
            return;
        }
    }
}

void CollectCrackNodes(AnsysDeckTranslator& translator)
{
    FemModel& model = *translator.model;
    translator.crackNodes.Clear();
    for (const char* name : {"ALL_MAIN_SIDE_NODES", "ALL_MATE_SIDE_NODES", "ALL_FRONT_NODES", "all_main_side_nodes",
                             "all_mate_side_nodes", "all_front_nodes"}) {
        const int* id = model.nodeSetIds.Find(name);
        const FemModel::Set* set = id ? model.nodeSets.Find(*id) : nullptr;
        if (!set)
            continue;
        List<int> members;
        set->GetData(members, true);
        for (int node : members)
            translator.crackNodes.Set(node, 0);
    }
}

List<int> NodesOf(const List<LoadEntry>& entries)
{
    List<int> nodes;
    for (const LoadEntry& entry : entries)
        nodes.Append(entry.node);
    return nodes;
}

List<int> KeysOf(const Dict<int, double>& values)
{
    List<int> keys;
    for (const auto entry : values)
        keys.Append(entry.key);
    return keys;
}

void AddTable(AnsysDeckTranslator& translator, const LoadKind& kind, const String& label, const String& table,
              const List<int>& nodes)
{
    if (kind.force)
        translator.AddForceByName(label, table, nodes);
    else
        translator.AddDispByName(label, table, nodes);
}

void AddUniform(AnsysDeckTranslator& translator, const LoadKind& kind, const String& label, const List<int>& nodes,
                double value)
{
    if (kind.force)
        translator.AddUniformForce(label, nodes, value);
    else
        translator.AddUniformDisplacement(label, nodes, value);
}

// Turns the entries of one run into as few conditions as they allow.
void MakeConditions(AnsysDeckTranslator& translator, const LoadKind& kind, const List<LoadEntry>& entries)
{
    if (entries.Count() == 0)
        return;
    const LoadEntry& first = entries[0];
    bool oneLabel = true, allTables = true, oneTable = true, allValues = true, oneValue = true;
    for (const LoadEntry& entry : entries) {
        oneLabel = oneLabel && entry.label == first.label;
        allTables = allTables && !entry.isValue;
        oneTable = oneTable && entry.table == first.table;
        allValues = allValues && entry.isValue;
        oneValue = oneValue && entry.value == first.value;
    }
    if (oneLabel && allTables && oneTable) {
        AddTable(translator, kind, first.label, first.table, NodesOf(entries));
        return;
    }
    // Several forces of one value still keep their own values.
    if (oneLabel && allValues && oneValue && (!kind.force || entries.Count() == 1)) {
        AddUniform(translator, kind, first.label, NodesOf(entries), first.value);
        return;
    }
    for (const char* label : kind.labels) {
        Dict<int, double> values;
        Dict<int, String> tables;
        for (const LoadEntry& entry : entries) {
            if (entry.label != label)
                continue;
            if (entry.isValue) {
                values.Set(entry.node, entry.value);
                tables.Remove(entry.node);
            } else {
                tables.Set(entry.node, entry.table);
                values.Remove(entry.node);
            }
        }
        if (values.Count() > 0) {
            const double firstValue = (*values.begin()).value;
            bool uniform = !kind.force;
            for (const auto entry : values)
                uniform = uniform && entry.value == firstValue;
            if (uniform)
                AddUniform(translator, kind, label, KeysOf(values), firstValue);
            else if (kind.force)
                translator.AddForceValues(label, KeysOf(values), values);
            else
                translator.AddDispValues(label, KeysOf(values), values);
        }
        if (tables.Count() == 0)
            continue;
        const String firstTable = (*tables.begin()).value;
        bool sameTable = true;
        for (const auto entry : tables)
            sameTable = sameTable && entry.value == firstTable;
        if (sameTable) {
            List<int> nodes;
            for (const auto entry : tables)
                nodes.Append(entry.key);
            AddTable(translator, kind, label, firstTable, nodes);
            continue;
        }
        for (const auto entry : tables)
            AddTable(translator, kind, label, entry.value, {entry.key});
    }
}

void ReadNodalLoads(AnsysDeckTranslator& translator, const LoadKind& kind)
{
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    List<LoadEntry> entries;
    if (translator.input->Field(0).Upper() == kind.blockKeyword)
        ReadBlockEntries(*translator.input, *translator.model, entries);
    else
        ReadCommandEntries(translator, kind, entries);
    MakeConditions(translator, kind, entries);
}

} // namespace

void OnDisplacements(AnsysDeckTranslator& translator)
{
    ReadNodalLoads(translator, kDisplacements);
}

void OnForces(AnsysDeckTranslator& translator)
{
    CollectCrackNodes(translator);
    ReadNodalLoads(translator, kForces);
}

void AnsysDeckTranslator::AddNamedNodeLoad(int type, const String& setName, std::uint32_t bits,
                                           const List<int>& nodes, const String& table,
                                           const Dict<int, double>* values)
{
    FemModel::Set& set = model->NodeSet(setName);
    set.AddMembers(nodes, false);
    if (values)
        set.distributions.Append(*values);
    FemModel::BoundCond& condition = model->MakeBcName(type, FemModel::BoundCond::NodeSetTarget, set.id, bits, "");
    condition.tableName = table;
    if (values) {
        condition.fromSetValues = 1;
        condition.setValueList = set.distributions.Count() - 1;
    }
    condition.attrs.Ensure();
    AddToLoadStep(condition);
}

void AnsysDeckTranslator::AddDispByName(const String& label, const String& table, const List<int>& nodes)
{
    String name;
    std::uint32_t bits = 0;
    DispName(name, label, bits);
    AddNamedNodeLoad(3, name, bits, nodes, table, nullptr);
}

void AnsysDeckTranslator::AddForceByName(const String& label, const String& table, const List<int>& nodes)
{
    String name;
    std::uint32_t bits = 0;
    ForceName(name, label, bits);
    const String upper = label.Upper();
    const bool moment = upper == "MX" || upper == "MY" || upper == "MZ";
    AddNamedNodeLoad(moment ? 9 : 6, name, bits, nodes, table, nullptr);
}

void AnsysDeckTranslator::AddDispValues(const String& label, const List<int>& nodes, const Dict<int, double>& values)
{
    String name;
    std::uint32_t bits = 0;
    DispName(name, label, bits);
    AddNamedNodeLoad(1, name, bits, nodes, String(), &values);
}

void AnsysDeckTranslator::AddForceValues(const String& label, const List<int>& nodes, const Dict<int, double>& values)
{
    String name;
    std::uint32_t bits = 0;
    ForceName(name, label, bits);
    const String upper = label.Upper();
    const bool moment = upper == "MX" || upper == "MY" || upper == "MZ";
    AddNamedNodeLoad(moment ? 7 : 4, name, bits, nodes, String(), &values);
}

namespace {

// The members of a node set, in its own order.
List<int> MembersOf(const FemModel::Set& set)
{
    List<int> members;
    set.GetData(members, true);
    return members;
}

const Dict<int, double>* ValuesOf(const FemModel::BoundCond& condition, const FemModel::Set& set)
{
    if (!condition.fromSetValues || condition.setValueList < 0 || condition.setValueList >= set.distributions.Count())
        return nullptr;
    return &set.distributions[condition.setValueList];
}

} // namespace

void AnsysDeckWriter::WriteDisplacements(const FemModel::BoundCond& condition)
{
    const FemModel::Set* set = model->nodeSets.Find(condition.targetId);
    if (!set)
        return;
    static const LabelBits kLabels[] = {{"UX", 1}, {"UY", 2}, {"UZ", 4}, {"ROTX", 16}, {"ROTY", 32}, {"ROTZ", 64}};
    std::ostream& out = *deck;
    // The precision stays for the lines written after these.
    out << std::setprecision(9);
    List<int> nodes = MembersOf(*set);
    std::sort(nodes.begin(), nodes.end());
    const Dict<int, double>* values = ValuesOf(condition, *set);
    if (condition.type == 1) {
        if (!values)
            return;
        nodes = List<int>();
        for (const auto entry : *values)
            nodes.Append(entry.key);
        std::sort(nodes.begin(), nodes.end());
    }
    // One line per component: a condition may hold several.
    for (int node : nodes) {
        for (const LabelBits& label : kLabels) {
            if (!(condition.components & label.bit))
                continue;
            out << "D, " << std::setw(8) << node << ", " << label.label << ", ";
            if (condition.type == 2)
                out << std::setw(16) << condition.value << ", 0.0";
            else if (condition.type == 3)
                out << condition.tableName.CStr();
            else
                out << std::setw(16) << values->Get(node);
            out << "\n";
        }
    }
    out << std::flush;
}

void AnsysDeckWriter::WriteForces(const FemModel::BoundCond& condition)
{
    const FemModel::Set* set = model->nodeSets.Find(condition.targetId);
    if (!set)
        return;
    static const LabelBits kForceLabels[] = {{", FX, ", 1}, {", FY, ", 2}, {", FZ, ", 4}};
    static const LabelBits kMomentLabels[] = {{", MX, ", 1}, {", MY, ", 2}, {", MZ, ", 4}};
    // Moments (types 7 to 9) are forces (4 to 6) with their own labels.
    const bool moment = condition.type >= 7 && condition.type <= 9;
    const int type = moment ? condition.type - 3 : condition.type;
    const LabelBits* labels = moment ? kMomentLabels : kForceLabels;
    std::ostream& out = *deck;
    auto line = [&](int node, auto value) {
        for (int k = 0; k < 3; ++k) {
            if (condition.components & labels[k].bit)
                out << "F, " << node << labels[k].label << value << "\n";
        }
    };
    if (type == 4) {
        if (const Dict<int, double>* values = ValuesOf(condition, *set)) {
            for (const auto entry : *values)
                line(entry.key, entry.value);
        }
    } else {
        for (int node : MembersOf(*set)) {
            if (type == 5)
                line(node, condition.value);
            else if (type == 6)
                line(node, condition.tableName.CStr());
        }
    }
    out << std::flush;
}

void AnsysDeckWriter::WriteMoments(const FemModel::BoundCond& condition)
{
    WriteForces(condition);
}

} // namespace ZTools
