/*
 * Turns the nodal displacement and force commands of a deck into boundary conditions of a load
 * step, and writes such conditions back as D and F lines. Reading first makes entries, one label
 * on one node each, then merges them into as few conditions as they allow, and last takes their
 * nodes away from the conditions they replace. Between commands the translator remembers the
 * forces applied so far, the accumulation mode and, in loadHolders, which condition holds each
 * node and label. For writing, CollectSharedForces has to run before the forces of a step and
 * WriteSharedForces after them, so that forces several conditions put on one node come out as one
 * sum.
 */
#include "solvers/ansys/AnsysBlockReading.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"

#include <algorithm>
#include <cctype>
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
    // When false, table holds the reference with its leading percent sign and value stays 0.
    bool isValue = true;
    String table;
};

// What sets the displacement and force readers apart.
struct LoadKind {
    const char* blockKeyword;
    const char* commandKeyword;
    // The position counts: LabelIndex returns it, and ConditionLabelIndex builds the same numbers
    // from condition types and bits.
    const char* labels[6];
    bool force;
};

const LoadKind kDisplacements{"DBLOCK", "D", {"UX", "UY", "UZ", "ROTX", "ROTY", "ROTZ"}, false};
const LoadKind kForces{"FBLOCK", "F", {"FX", "FY", "FZ", "MX", "MY", "MZ"}, true};

// A node may sit in either of two tables; both readers leave out loads on an id found in neither.
bool HasNode(const FemModel& model, int id)
{
    return model.nodes.Contains(id) || model.nativeNodes.Contains(id);
}

// A text that starts with a percent sign is kept whole as a table reference, anything else is read
// as a number. The label is put in upper case here so that later comparisons can be exact.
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

// Reads the records that follow the format line up to one whose first field is -1; that line stays
// on top of the input. A record that is too short ends the reading, with the entries before it
// kept.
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

// Displacement labels give 0 to 5 and force labels 10 to 15, so one key space serves both: UY is
// 1, FY is 11, MZ is 15. A label of another kind gives -1. The comparison is exact, so the label
// must come in upper case.
int LabelIndex(const LoadKind& kind, const String& label)
{
    for (int k = 0; k < 6; ++k) {
        if (label == kind.labels[k])
            return (kind.force ? 10 : 0) + k;
    }
    return -1;
}

// The labels of one D or F line: its label (ALL: the three displacements)
// and, for D, the further labels Lab2 to Lab6 that take the same value.
// The nodes of the deck's beams, shells and point masses, which turn too:
// ALL holds their rotations besides the displacements. Made anew when the
// model has other native elements than when it was made.
const Dict<int, int>& RotationalNodes(AnsysDeckTranslator& translator)
{
    const FemModel& model = *translator.model;
    // The number of elements at the last build tells whether the stored nodes still serve; a
    // different count forces a full rebuild.
    if (translator.rotationalNodesFor == model.nativeElems.Count())
        return translator.rotationalNodes;
    static const int kTurning[] = {4, 16, 21, 63, 181, 184, 188, 189, 281};
    translator.rotationalNodes.Clear();
    for (const auto entry : model.nativeElems) {
        const FemModel::Elem& elem = entry.value;
        // An element without the attribute counts as 0, which is not in the list, so it adds no
        // nodes.
        const int number = elem.attrs && elem.attrs->Has("native_element_et") ? elem.attrs->GetInt("native_element_et") : 0;
        if (std::find(std::begin(kTurning), std::end(kTurning), number) == std::end(kTurning))
            continue;
        // The dictionary serves as a set: the 0 carries no meaning, and a node shared by several
        // elements is held once.
        for (int node : elem.nodes)
            translator.rotationalNodes.Set(node, 0);
    }
    translator.rotationalNodesFor = model.nativeElems.Count();
    return translator.rotationalNodes;
}

// Works out which labels one command line sets. A force line has just the one in field 2, while a
// displacement line may add more in fields 7 to 11: D,12,UX,0.5,,,,UY gives UX and UY, both at
// 0.5.
List<String> LineLabels(AnsysDeckTranslator& translator, const LoadKind& kind)
{
    AnsysFileStack& input = *translator.input;
    List<String> labels;
    const String label = PositionalField(input, 2).Upper();
    if (!kind.force && label == "ALL") {
        // The rotations join for the nodes that have them (see ReadCommandEntries).
        for (const char* each : {"UX", "UY", "UZ"})
            labels.Append(each);
    } else {
        labels.Append(label);
    }
    if (kind.force)
        return labels;
    for (int k = 7; k <= 11; ++k) {
        const String more = PositionalField(input, k).Upper();
        if (more.IsEmpty())
            continue;
        if (LabelIndex(kind, more) < 0)
            translator.Refuse(String::FormatUnbounded("the further label %s is no displacement label", more.CStr()));
        labels.Append(more);
    }
    return labels;
}

// The value of a force entry under FCUM: replaced, added to the force the
// node holds, or left; false when the entry is to be left out.
bool AccumulateForce(AnsysDeckTranslator& translator, LoadEntry& entry)
{
    const int index = LabelIndex(kForces, entry.label);
    // Ignored forces leave before anything is recorded, so appliedForces still tells what the node
    // held.
    if (translator.forceAccumulation == 2)
        return false;
    // A label that is no force label passes through unscaled and unrecorded.
    if (index < 0)
        return true;
    // Keyed by node and label, so that FX and FY of one node add up separately.
    const Pair<int, int> key{entry.node, index};
    if (!entry.isValue) {
        if (translator.forceAccumulation != 0 || translator.forceScale != 1.0)
            translator.Refuse("a force table cannot be added to or scaled (FCUM): give the summed table");
        // A node and label is held by a number or by a table, not by both. Each branch therefore
        // removes the key from the other dictionary when it sets its own.
        translator.appliedForces.Remove(key);
        translator.tableForces.Set(key, 0);
        return true;
    }
    // The scale applies to the new value alone, before the sum. With a scale of 2 and 100 already
    // held, a value of 30 becomes 160 when adding and 60 when replacing.
    entry.value *= translator.forceScale;
    if (translator.forceAccumulation == 1) {
        if (translator.tableForces.Contains(key))
            translator.Refuse("a force added (FCUM,ADD) to a force given by a table: give the summed table");
        if (const double* before = translator.appliedForces.Find(key))
            entry.value += *before;
    }
    translator.tableForces.Remove(key);
    // Recorded after scaling and adding, so that the next force added starts from the running sum.
    translator.appliedForces.Set(key, entry.value);
    return true;
}

// Reads a run of consecutive command lines, starting with the one on top, so that they can be
// merged into common conditions. The first line with another keyword or with fewer than four
// fields ends the run and is handed back to the input.
void ReadCommandEntries(AnsysDeckTranslator& translator, const LoadKind& kind, List<LoadEntry>& entries)
{
    AnsysFileStack& input = *translator.input;
    const FemModel& model = *translator.model;
    for (;;) {
        // The command form keeps its argument positions: NODE, Lab, VALUE,
        // VALUE2, NEND, NINC and, for D, Lab2 to Lab6.
        CommaSplitLine(input.Top());
        const List<int> nodes = translator.NodesOfField(PositionalField(input, 1), PositionalField(input, 5),
                                                        PositionalField(input, 6));
        const List<String> labels = LineLabels(translator, kind);
        const String valueText = PositionalField(input, 3);
        // A parameter's name would read as 0.
        const char lead = valueText[0];
        // The cast keeps a negative char away from isalpha, for which the result would be
        // undefined. A table reference passes this test, since it starts with a percent sign.
        if (std::isalpha(static_cast<unsigned char>(lead)) || lead == '_')
            translator.Refuse(String::FormatUnbounded("the value \"%s\" is no number and no table", valueText.CStr()));
        for (int node : nodes) {
            // Forces on the crack's own nodes come from the crack-face loads of the new deck.
            if ((kind.force && translator.crackNodes.Contains(node)) || !HasNode(model, node))
                continue;
            // A copy for each node, as the rotations join for some nodes and not for others: under
            // ALL a beam's node gets six labels, a node that belongs to solids alone gets three.
            List<String> nodeLabels = labels;
            if (!kind.force && PositionalField(input, 2).Upper() == "ALL" && RotationalNodes(translator).Contains(node)) {
                for (const char* each : {"ROTX", "ROTY", "ROTZ"})
                    nodeLabels.Append(each);
            }
            for (const String& label : nodeLabels) {
                LoadEntry entry = MakeEntry(node, label, valueText);
                // A displacement goes in as read. A force goes in with the value AccumulateForce
                // has given it, or not at all when forces are being ignored.
                if (!kind.force || AccumulateForce(translator, entry))
                    entries.Append(entry);
            }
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

// Gathers the members of the crack's node sets, looked up under upper-case and lower-case names,
// for ReadCommandEntries to leave out forces on them. The collection starts empty at each call,
// and names the model lacks are passed over.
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

// Keeps the order of the entries; a node with several entries appears several times.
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
    // Comparing each entry with the first is enough to show that all of them agree. The flags
    // start out true and can only fall.
    for (const LoadEntry& entry : entries) {
        oneLabel = oneLabel && entry.label == first.label;
        allTables = allTables && !entry.isValue;
        oneTable = oneTable && entry.table == first.table;
        allValues = allValues && entry.isValue;
        oneValue = oneValue && entry.value == first.value;
    }
    // One label and one table make a single condition over all the nodes, for displacements and
    // forces alike.
    if (oneLabel && allTables && oneTable) {
        AddTable(translator, kind, first.label, first.table, NodesOf(entries));
        return;
    }
    // Several forces of one value still keep their own values.
    if (oneLabel && allValues && oneValue && (!kind.force || entries.Count() == 1)) {
        AddUniform(translator, kind, first.label, NodesOf(entries), first.value);
        return;
    }
    // A mixed run is sorted out label by label, in the order of the kind's labels and not of the
    // deck. A label outside the six matches none of these passes and makes no condition.
    for (const char* label : kind.labels) {
        Dict<int, double> values;
        Dict<int, String> tables;
        for (const LoadEntry& entry : entries) {
            if (entry.label != label)
                continue;
            // The last entry for a node wins, and a value and a table exclude each other: a UX
            // value on node 7 followed by a UX table on it leaves the table alone.
            if (entry.isValue) {
                values.Set(entry.node, entry.value);
                tables.Remove(entry.node);
            } else {
                tables.Set(entry.node, entry.table);
                values.Remove(entry.node);
            }
        }
        if (values.Count() > 0 && kind.force) {
            // One condition is enough for forces of different sizes, since it carries a value for
            // each node.
            translator.AddForceValues(label, KeysOf(values), values);
        } else if (values.Count() > 0) {
            // The nodes held at one value make one displacement each: mapped
            // onto a new mesh, a value per node would be interpolated between
            // values the deck gives and the nodes it leaves free.
            List<double> distinct;
            for (const auto entry : values) {
                if (std::find(distinct.begin(), distinct.end(), entry.value) == distinct.end())
                    distinct.Append(entry.value);
            }
            // UX at 0 on nodes 1 and 2 and at 0.1 on node 3 makes two conditions, one for each
            // value. Values are compared exactly, so numbers that differ in their last digit stay
            // apart.
            for (double value : distinct) {
                List<int> nodes;
                for (const auto entry : values) {
                    if (entry.value == value)
                        nodes.Append(entry.key);
                }
                AddUniform(translator, kind, label, nodes, value);
            }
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
        // A condition names a single table, so nodes with different tables need a condition each.
        for (const auto entry : tables)
            AddTable(translator, kind, label, entry.value, {entry.key});
    }
}

// The common path of the block and the command forms. EnsureLoadStep comes early because the
// current step is indexed further down.
void ReadNodalLoads(AnsysDeckTranslator& translator, const LoadKind& kind)
{
    translator.category = "BCDATA";
    translator.EnsureLoadStep();
    List<LoadEntry> entries;
    if (translator.input->Field(0).Upper() == kind.blockKeyword) {
        ReadBlockEntries(*translator.input, *translator.model, entries);
        // Block entries meet the accumulation rules here. ReadCommandEntries has already applied
        // them to its own entries, and a second pass would scale and add those twice.
        if (kind.force) {
            List<LoadEntry> kept;
            for (LoadEntry& entry : entries) {
                if (AccumulateForce(translator, entry))
                    kept.Append(entry);
            }
            entries = kept;
        }
    } else {
        ReadCommandEntries(translator, kind, entries);
    }
    // Has to be taken before MakeConditions: it marks where the new conditions begin in the step's
    // list, and ReplaceEarlierNodeLoads starts from there.
    const int firstNew = translator.model->loadSteps[translator.loadStep].bcIds.Count();
    MakeConditions(translator, kind, entries);
    translator.ReplaceEarlierNodeLoads(firstNew);
}

// The label index of a node-load condition's type and component bit; -1 for none.
int ConditionLabelIndex(const FemModel::BoundCond& condition)
{
    // The rotations begin at 16, with 8 left out, so these bits cannot be had by shifting as those
    // of forces and moments can.
    static const std::uint32_t kDispBits[6] = {1, 2, 4, 16, 32, 64};
    // The bases match LabelIndex: type 4 with bit 2 gives 11, the index of FY, and type 7 with bit
    // 2 gives 14, the index of MY.
    int base = -1;
    if (condition.type >= 1 && condition.type <= 3)
        base = 0;
    else if (condition.type >= 4 && condition.type <= 6)
        base = 10;
    else if (condition.type >= 7 && condition.type <= 9)
        base = 13;
    if (base < 0)
        return -1;
    for (int k = 0; k < (base == 0 ? 6 : 3); ++k) {
        // The whole mask has to match, so a condition on several components gives -1 and
        // ReplaceEarlierNodeLoads passes over it.
        if (condition.components == (base == 0 ? kDispBits[k] : (1u << k)))
            return base + k;
    }
    return -1;
}

// The nodes a node-load condition loads: its value table's, else its set's.
List<int> LoadedNodes(const FemModel& model, const FemModel::BoundCond& condition)
{
    List<int> nodes;
    const FemModel::Set* set = model.nodeSets.Find(condition.targetId);
    if (!set)
        return nodes;
    // With values of its own, a condition loads just the nodes that have a value, even if the set
    // has more members.
    if (condition.fromSetValues && condition.setValueList >= 0 && condition.setValueList < set->distributions.Count()) {
        for (const auto entry : set->distributions[condition.setValueList])
            nodes.Append(entry.key);
        return nodes;
    }
    set->GetData(nodes, true);
    return nodes;
}

// Takes the node out of the value table and out of the set, since LoadedNodes may read either.
// This changes the set itself, so a condition that an earlier step lists too must go through
// OwnCondition first.
void DropNode(FemModel& model, const FemModel::BoundCond& condition, int node)
{
    FemModel::Set* set = model.nodeSets.Find(condition.targetId);
    if (!set)
        return;
    if (condition.fromSetValues && condition.setValueList >= 0 && condition.setValueList < set->distributions.Count())
        set->distributions[condition.setValueList].Remove(node);
    set->RemoveMember(node);
}

} // namespace

// Lets the later load win within a step. Each node of a new condition is taken from the condition
// that held the same label on it, and the new one is noted as holder: if condition 3 holds UX on
// node 7 and condition 5 now sets it, node 7 leaves 3 and the key points to 5. Forces that are
// added work the same way, because their new value already contains the earlier sum.
void AnsysDeckTranslator::ReplaceEarlierNodeLoads(int firstNew)
{
    // The holders belong to one step; entering another discards them, and loadHoldersStep
    // remembers whose they are.
    if (loadHoldersStep != loadStep) {
        loadHolders.Clear();
        loadHoldersStep = loadStep;
    }
    // The count is read anew on each turn because the list may shrink further down.
    for (int i = firstNew; i < model->loadSteps[loadStep].bcIds.Count(); ++i) {
        const FemModel::BoundCond* condition = model->boundConds.Find(model->loadSteps[loadStep].bcIds[i]);
        const int label = condition && condition->targetKind == FemModel::BoundCond::NodeSetTarget
                              ? ConditionLabelIndex(*condition)
                              : -1;
        if (label < 0)
            continue;
        // Kept as a number because OwnCondition may add conditions, and the pointer might not
        // survive that.
        const int conditionId = condition->id;
        Dict<int, int> emptied;   // the earlier conditions that lost nodes (used as a set)
        // LoadedNodes returns a list of its own, so dropping nodes inside the loop does not
        // disturb the walk.
        for (int node : LoadedNodes(*model, *condition)) {
            const Pair<int, int> key{node, label};
            if (const int* holder = loadHolders.Find(key)) {
                // If a node comes up twice in the new condition, that condition is already the
                // holder and must not lose it.
                if (*holder != conditionId) {
                    // A condition carried from an earlier step keeps its nodes there.
                    const int own = OwnCondition(*holder);
                    if (const FemModel::BoundCond* before = model->boundConds.Find(own)) {
                        DropNode(*model, *before, node);
                        emptied.Set(own, 0);
                    }
                }
            }
            loadHolders.Set(key, conditionId);
        }
        // One left with no node holds nothing in this step.
        FemModel::LoadStep& step = model->loadSteps[loadStep];
        for (const auto entry : emptied) {
            const FemModel::BoundCond* before = model->boundConds.Find(entry.key);
            if (!before || LoadedNodes(*model, *before).Count() > 0)
                continue;
            // Runs from the end so that a removal does not shift the positions still to be
            // visited.
            for (int k = step.bcIds.Count() - 1; k >= 0; --k) {
                if (step.bcIds[k] != entry.key)
                    continue;
                step.bcIds.RemoveAt(k);
                // The factors may be fewer than the ids; where one exists, it goes too, so that
                // the two lists stay aligned.
                if (k < step.factors.Count())
                    step.factors.RemoveAt(k);
                // Removing position 1 while i is 4 moves the current condition to 3. Stepping i
                // back with it keeps the outer loop from skipping the next one.
                if (k < i)
                    --i;
            }
        }
    }
}

// Returns the id of a condition that the current step may change freely. If an earlier step lists
// the same id, the condition and its node set are copied, and the current step and loadHolders
// switch to the copy. Otherwise the id comes back as it is.
int AnsysDeckTranslator::OwnCondition(int id)
{
    bool shared = false;
    // Searches steps 1 up to the one before the current: in step 3, a condition listed in step 2
    // is shared, one listed in step 3 alone is not.
    for (int s = 1; s < loadStep && !shared; ++s)
    {
        const List<int>& ids = model->loadSteps[s].bcIds;
        shared = std::find(ids.begin(), ids.end(), id) != ids.end();
    }
    const FemModel::BoundCond* found = model->boundConds.Find(id);
    if (!shared || !found)
        return id;
    // Copied before the tables grow: the references would not survive it.
    const FemModel::BoundCond original = *found;
    FemModel::BoundCond& copy = model->AddBoundCondCopy(original);
    const int copyId = copy.id;
    // The copy needs a node set of its own as well: DropNode removes members from the set, and
    // with a common one the earlier step would lose them too.
    if (original.targetKind == FemModel::BoundCond::NodeSetTarget) {
        if (const FemModel::Set* set = model->nodeSets.Find(original.targetId)) {
            const FemModel::Set source = *set;
            const int setId = model->NextNodeSetId();
            model->AddNodeSet(setId, String::Format("%s_%d", source.name.CStr(), setId), source);
            model->boundConds.Get(copyId).targetId = setId;
        }
    }
    for (int& held : model->loadSteps[loadStep].bcIds) {
        if (held == id)
            held = copyId;
    }
    // The keys are gathered first so that loadHolders is not changed while it is being walked.
    List<Pair<int, int>> keys;
    for (const auto entry : loadHolders) {
        if (entry.value == id)
            keys.Append(entry.key);
    }
    for (const Pair<int, int>& key : keys)
        loadHolders.Set(key, copyId);
    return copyId;
}

// Takes the conditions whose type lies from first to last, both included, out of the current
// step's list. They stay in the model, where other steps may still list them. An id with no
// condition behind it is kept.
void AnsysDeckTranslator::DeleteStepConditions(int first, int last)
{
    if (loadStep >= model->loadSteps.Count())
        return;
    FemModel::LoadStep& step = model->loadSteps[loadStep];
    List<int> ids;
    List<double> factors;
    for (int i = 0; i < step.bcIds.Count(); ++i) {
        const FemModel::BoundCond* condition = model->boundConds.Find(step.bcIds[i]);
        // The uniform temperature of BFUNIF is no nodal load: a deletion of those leaves it.
        const bool uniform = condition && condition->attrs && condition->attrs->Has("bf_unif_temp");
        if (condition && condition->type >= first && condition->type <= last && !uniform)
            continue;
        ids.Append(step.bcIds[i]);
        // A missing factor counts as 1.0, so both lists have the same length afterwards.
        factors.Append(i < step.factors.Count() ? step.factors[i] : 1.0);
    }
    step.bcIds = ids;
    step.factors = factors;
    // The loads of other kinds keep holding their nodes.
    List<Pair<int, int>> gone;
    // Keys whose condition has left the step must go; otherwise a later load on the node would try
    // to take it from a condition the step no longer lists.
    for (const auto entry : loadHolders) {
        if (std::find(ids.begin(), ids.end(), entry.value) == ids.end())
            gone.Append(entry.key);
    }
    for (const Pair<int, int>& key : gone)
        loadHolders.Remove(key);
}

// Sets how AccumulateForce treats the forces that follow: 0 replaces, 1 adds, 2 ignores.
// FCUM,ADD,0.5 adds half of each later value, and FCUM with no further fields goes back to
// replacing unscaled.
void OnForceAccumulation(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    CommaSplitLine(input.Top());
    const String operation = PositionalField(input, 1).Upper();
    const String scale = PositionalField(input, 2);
    const String imaginary = PositionalField(input, 3);
    // STAT returns before the scale is set, so it leaves both the mode and the scale as they were.
    if (operation.IsEmpty() || operation.StartsWith("REPL"))
        translator.forceAccumulation = 0;
    else if (operation == "ADD")
        translator.forceAccumulation = 1;
    else if (operation.StartsWith("IGNO"))
        translator.forceAccumulation = 2;
    else if (operation == "STAT")
        return;
    else
        translator.Refuse(String::FormatUnbounded("FCUM operation %s is not read", operation.CStr()));
    translator.forceScale = scale.IsEmpty() ? 1.0 : LeadingDouble(scale);
    if (!imaginary.IsEmpty() && LeadingDouble(imaginary) != 1.0)
        translator.Refuse("FCUM: a scale of the imaginary part of forces is not read");
}

// Stores nothing and just checks that the line asks for the default behaviour: SFCUM,ALL,REPL,1
// passes, while DCUM,ADD is refused.
void OnLoadAccumulation(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    CommaSplitLine(input.Top());
    // DCUM,Oper,RFACT; SFCUM and BFCUM name their label first: SFCUM,Lab,Oper,FACT.
    const bool labelled = input.Field(0).Upper() != "DCUM";
    const String keyword = input.Field(0).Upper();
    const String operation = PositionalField(input, labelled ? 2 : 1).Upper();
    const String scale = PositionalField(input, labelled ? 3 : 2);
    const bool replace = operation.IsEmpty() || operation.StartsWith("REPL") || operation == "STAT";
    if (!replace || (!scale.IsEmpty() && LeadingDouble(scale) != 1.0))
        translator.Refuse(String::FormatUnbounded(
            "%s: only the default (later loads replace the ones before, unscaled) is read", keyword.CStr()));
}

void OnDisplacements(AnsysDeckTranslator& translator)
{
    ReadNodalLoads(translator, kDisplacements);
}

void OnForces(AnsysDeckTranslator& translator)
{
    // The crack nodes must be known before the lines are read. They are collected again for each
    // run of forces, so that sets which have come in since then count as well.
    CollectCrackNodes(translator);
    ReadNodalLoads(translator, kForces);
}

// The common end of the four functions that follow: puts the nodes into the named set, makes a
// condition of the given type on it and adds that to the load step. Values, if given, become a new
// distribution of the set; null means the load has none per node.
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
        // The index of the distribution just appended: in a set that had two before, it is 2.
        // LoadedNodes and ValuesOf find the values by it.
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
    // Type 3 is a displacement given by a table; WriteDisplacements writes the table's name for it
    // in place of a number.
    AddNamedNodeLoad(3, name, bits, nodes, table, nullptr);
}

void AnsysDeckTranslator::AddForceByName(const String& label, const String& table, const List<int>& nodes)
{
    String name;
    std::uint32_t bits = 0;
    ForceName(name, label, bits);
    const String upper = label.Upper();
    const bool moment = upper == "MX" || upper == "MY" || upper == "MZ";
    // A moment's type is three above that of the matching force, here 9 against 6. WriteForces
    // relies on this distance when it folds the two together.
    AddNamedNodeLoad(moment ? 9 : 6, name, bits, nodes, table, nullptr);
}

void AnsysDeckTranslator::AddDispValues(const String& label, const List<int>& nodes, const Dict<int, double>& values)
{
    String name;
    std::uint32_t bits = 0;
    DispName(name, label, bits);
    // Type 1 takes its values from the set's distribution, and WriteDisplacements writes nothing
    // for it when there is none.
    AddNamedNodeLoad(1, name, bits, nodes, String(), &values);
}

void AnsysDeckTranslator::AddForceValues(const String& label, const List<int>& nodes, const Dict<int, double>& values)
{
    String name;
    std::uint32_t bits = 0;
    ForceName(name, label, bits);
    const String upper = label.Upper();
    const bool moment = upper == "MX" || upper == "MY" || upper == "MZ";
    // Types 4 and 7 both have a value for each node, so the distribution has to go along with
    // them.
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

// Null when the condition has no values of its own or its index lies outside the set's
// distributions. The pointer leads into the set itself, so it must not be kept while the
// distributions change.
const Dict<int, double>* ValuesOf(const FemModel::BoundCond& condition, const FemModel::Set& set)
{
    if (!condition.fromSetValues || condition.setValueList < 0 || condition.setValueList >= set.distributions.Count())
        return nullptr;
    return &set.distributions[condition.setValueList];
}

} // namespace

// Writes one D line for each node and component, with the nodes in rising order. Type 2 gives all
// members of the set one value, type 3 the name of a table, and type 1 a value for each node. If
// the set is not found, nothing is written.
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
        // The nodes that have a value take the place of the set's members, so the lookup in the
        // last branch below finds each of them.
        nodes = List<int>();
        for (const auto entry : *values)
            nodes.Append(entry.key);
        std::sort(nodes.begin(), nodes.end());
    }
    // One line per component: a condition may hold several.
    for (int node : nodes) {
        for (const LabelBits& label : kLabels) {
            // With components 3, node 12 gets a UX line and a UY line.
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

// Writes the F lines of one condition, leaving out number loads on a node and component that
// several conditions share. WriteSharedForces gives those as a sum, because by default a second F
// line would replace the first one instead of adding to it.
void AnsysDeckWriter::WriteForces(const FemModel::BoundCond& condition)
{
    const FemModel::Set* set = model->nodeSets.Find(condition.targetId);
    if (!set)
        return;
    static const LabelBits kForceLabels[] = {{", FX, ", 1}, {", FY, ", 2}, {", FZ, ", 4}};
    static const LabelBits kMomentLabels[] = {{", MX, ", 1}, {", MY, ", 2}, {", MZ, ", 4}};
    // Moments (types 7 to 9) are forces (4 to 6) with their own labels.
    const bool moment = condition.type >= 7 && condition.type <= 9;
    // Types 7, 8 and 9 become 4, 5 and 6, so the branches below serve forces and moments alike.
    const int type = moment ? condition.type - 3 : condition.type;
    const LabelBits* labels = moment ? kMomentLabels : kForceLabels;
    std::ostream& out = *deck;
    auto line = [&](int node, auto value) {
        for (int k = 0; k < 3; ++k) {
            if (!(condition.components & labels[k].bit))
                continue;
            // A table cannot be part of a sum of numbers, so type 6 is written even on a shared
            // key. The key counts FX to FZ as 0 to 2 and MX to MZ as 3 to 5.
            if (type != 6 && sharedForces.Contains(Pair<int, int>{node, moment ? k + 3 : k}))
                continue;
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

// Finds the node and component pairs that the step loads with numbers more than once, and keeps
// their sums. FX of 100 from one condition and 50 from another on node 7 leave 150 under the key
// (7, 0). Has to run before WriteForces, which looks these keys up.
void AnsysDeckWriter::CollectSharedForces(const FemModel::LoadStep& step)
{
    sharedForces.Clear();
    Dict<Pair<int, int>, double> sums;
    Dict<Pair<int, int>, int> counts;
    for (int id : step.bcIds) {
        const FemModel::BoundCond* condition = model->boundConds.Find(id);
        // Types 6 and 9 are given by tables and have no number to add.
        const bool values = condition && (condition->type == 4 || condition->type == 5 || condition->type == 7
                                          || condition->type == 8);
        const FemModel::Set* set = values ? model->nodeSets.Find(condition->targetId) : nullptr;
        if (!set)
            continue;
        const bool moment = condition->type >= 7;
        const bool perNode = condition->type == 4 || condition->type == 7;
        const Dict<int, double>* table = perNode ? ValuesOf(*condition, *set) : nullptr;
        // WriteForces writes no lines for such a condition, so it must not count here either.
        if (perNode && !table)
            continue;
        List<Pair<int, double>> loads;
        if (table) {
            for (const auto entry : *table)
                loads.Append(Pair<int, double>{entry.key, entry.value});
        } else {
            for (int node : MembersOf(*set))
                loads.Append(Pair<int, double>{node, condition->value});
        }
        for (int k = 0; k < 3; ++k) {
            if (!(condition->components & (1u << k)))
                continue;
            for (const auto& load : loads) {
                const Pair<int, int> key{load.first, moment ? k + 3 : k};
                sums.Set(key, (sums.Contains(key) ? sums.Get(key) : 0.0) + load.second);
                counts.Set(key, (counts.Contains(key) ? counts.Get(key) : 0) + 1);
            }
        }
    }
    // A load counted once stays out of sharedForces, and WriteForces writes it from its own
    // condition.
    for (const auto entry : counts) {
        if (entry.value > 1)
            sharedForces.Set(entry.key, sums.Get(entry.key));
    }
}

// Writes the sums that stand for the lines WriteForces left out. The collection is emptied at the
// end, so that forces written later without a new CollectSharedForces are not held back by keys of
// this step.
void AnsysDeckWriter::WriteSharedForces()
{
    static const char* const kLabels[] = {", FX, ", ", FY, ", ", FZ, ", ", MX, ", ", MY, ", ", MZ, "};
    std::ostream& out = *deck;
    for (const auto entry : sharedForces)
        out << "F, " << entry.key.first << kLabels[entry.key.second] << entry.value << "\n";
    out << std::flush;
    sharedForces.Clear();
}

// WriteForces recognises moments by their types 7 to 9, so they need no code of their own.
void AnsysDeckWriter::WriteMoments(const FemModel::BoundCond& condition)
{
    WriteForces(condition);
}

} // namespace ZTools
