/*
 * Reads CMBLOCK components into the model's node and element sets, and writes the model's sets
 * back as component blocks. Both directions share one entry form, in which a negative entry closes
 * a range opened by the id before it: ExpandRanges turns it into ids on reading, CompressIdList
 * folds sorted ids into it on writing. Set names decide much of the rest: which case a name is
 * stored in, which sets are not written, and which are built anew from data gathered along the
 * way.
 */
#include "solvers/ansys/AnsysBlockFormat.h"
#include "solvers/ansys/AnsysBlockReading.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysDeckWriter.h"

#include "base/NumberText.h"
#include "femodel/FemWarning.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <vector>

namespace ZTools {

namespace {

bool StartsWithAny(const String& text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (text.StartsWith(prefix))
            return true;
    }
    return false;
}

// The entries of a CMBLOCK, read by its format up to `count` entries; a line
// that is no entry ends the block early and is left for the main pass.
List<int> ReadComponentEntries(AnsysFileStack& input, const AnsysBlockFormat& format, int count)
{
    List<int> entries;
    List<String> fields;
    while (entries.Count() < count) {
        input.Advance();
        // The end of the input or a line without fields ends the block with no warning, and such a
        // line is not pushed back.
        if (input.Empty() || input.FieldCount() == 0)
            break;
        // A range to an id of nine digits fills its field: its minus sign
        // meets the entry before it.
        if (!IsBlockRecord(input, "CMBLOCK", IsRunOfWholeNumbers(FirstFieldOf(input.Line()))))
            break;
        // Only the fields the record reaches are counted, so the "0" fillers of a short line never
        // become ids. The count also stops within a line: with 10 entries at eight to a line, the
        // second line gives two.
        const int cut = format.SplitRecord(input.Line(), fields);
        for (int k = 0; k < cut && entries.Count() < count; ++k)
            entries.Append(std::atoi(fields[k].CStr()));
    }
    return entries;
}

// Expands (a, -b) ranges into the ids of the records that lie in them; a
// range without a smaller entry before it, or reaching beyond the highest id
// of its kind, is left out with a warning. `sorted` is kept over the read, so
// that a deck of many components of many ranges costs no walk over the
// tables per range.
List<int> ExpandRanges(const FemModel& model, bool elements, const List<int>& entries, const String& name,
                       SortedModelIds& sorted)
{
    List<int> ids;
    // -1 means not looked up yet: the sorted ids are asked for at the first range, so a component
    // without ranges never needs them.
    int highestId = -1;
    for (int k = 0; k < entries.Count(); ++k) {
        const int entry = entries[k];
        if (entry >= 0) {
            // A single id is taken as it stands, with no look whether the model has such a record.
            ids.Append(entry);
            continue;
        }
        if (highestId < 0) {
            const std::vector<int>& all = elements ? sorted.ElemIds(model) : sorted.NodeIds(model);
            // The list is sorted, so its last id is the highest. The floor of 0 keeps a looked-up
            // value apart from -1, and with an empty table it refuses every range, as each one
            // ends at 1 or more.
            highestId = all.empty() ? 0 : std::max(0, all.back());
        }
        const long last = -static_cast<long>(entry);
        const int previous = k > 0 ? entries[k - 1] : -1;
        // Entries 5, -9 give 5 in the step above and here the model's ids from 6 to 9. The entry
        // before must be a plain id below the end, so the -12 in 5, -9, -12 is refused, and so is
        // a range that opens the list.
        if (previous < 0 || previous >= last || last > highestId) {
            FemWarning("Component %s: range to %ld not expanded", name.CStr(), last);
            continue;
        }
        if (elements)
            model.AppendElemIdsInRange(ids, previous + 1LL, last, &sorted);
        else
            model.AppendNodeIdsInRange(ids, previous + 1LL, last, &sorted);
    }
    return ids;
}

} // namespace

// Compares instead of subtracting, since the difference of two ids far apart can overflow an int.
int CompareIds(const int& first, const int& second)
{
    return first < second ? -1 : (first > second ? 1 : 0);
}

// Replaces the ids by sorted entries without duplicates, a run of three or more becoming its first
// id and its last id negated: 3, 1, 2, 2, 5, 6, 9 becomes 1, -3, 5, 6, 9.
void CompressIdList(List<int>& ids)
{
    std::sort(ids.begin(), ids.end(), [](int a, int b) { return CompareIds(a, b) < 0; });
    List<int> unique;
    for (int id : ids) {
        if (unique.Count() == 0 || unique[-1] != id)
            unique.Append(id);
    }
    const int count = unique.Count();
    // The steps below read unique[0] and unique[count - 2], so they need at least two ids.
    if (count <= 1) {
        ids = unique;
        return;
    }
    List<int> out;
    out.Append(unique[0]);
    bool inRun = false;
    for (int i = 1; i < count - 1; ++i) {
        // An id with both neighbours in sequence lies inside a run and is dropped; the next id
        // that is kept ends the run and is negated. The pair 5, 6 before a 9 never sets inRun and
        // stays two plain ids.
        if (unique[i] == unique[i - 1] + 1 && unique[i + 1] == unique[i] + 1) {
            inRun = true;
            continue;
        }
        out.Append(inRun ? -unique[i] : unique[i]);
        inRun = false;
    }
    // The last id has only a left neighbour to go by, so a pair at the end comes out as 5, -6,
    // which stands for the same two ids.
    out.Append(unique[count - 1] == unique[count - 2] + 1 ? -unique[count - 1] : unique[count - 1]);
    ids = out;
}

void OnComponentBlock(AnsysDeckTranslator& translator)
{
    AnsysFileStack& input = *translator.input;
    FemModel& model = *translator.model;
    translator.category = "PRE_SOLU";
    const String name = input.Field(1);
    const String entity = input.Field(2).Upper();
    const bool nodeComponent = entity == "NODE";
    const bool elemComponent = entity.StartsWith("ELEM");
    const int count = std::atoi(input.Field(3).CStr());
    // A count of zero, or text that atoi cannot read, returns before the format line is taken from
    // the input.
    if (count <= 0)
        return;
    AnsysBlockFormat format;
    if (!ReadBlockFormat(input, 1, format))
        return;
    const List<int> entries = ReadComponentEntries(input, format, count);
    // Tested only after the entries are read, so that the main pass goes on behind the block. No
    // set is made for these names; WriteComponents builds them from ringElementSets.
    if (elemComponent && name.Lower().StartsWith("template_ring_"))
        return;
    const List<int> ids = ExpandRanges(model, elemComponent, entries, name, translator.modelIds);

    const String upper = name.Upper();
    if (StartsWithAny(upper, {"FRONT_NODES_", "FRONT_TEMP_NODES_"}) || upper == "ALL_TEMPLATE_NODES") {
        model.NodeSet(name.Lower()).AddMembers(ids, true);
        return;
    }
    // "ALL_FRONT_NODES" has 15 characters, so strncmp makes this a prefix test too.
    const bool crackSet =
        StartsWithAny(upper, {"ALL_MAIN_SIDE_", "ALL_MATE_SIDE_"}) || std::strncmp(upper, "ALL_FRONT_NODES", 15) == 0;
    const String setName = crackSet ? name.Lower() : name;
    if (elemComponent) {
        // The id found under the name counts only if elemSets has a set for it; otherwise ElemSet
        // supplies the set by name.
        const int* known = model.elemSetIds.Find(setName);
        FemModel::Set& set = known && model.elemSets.Contains(*known) ? model.elemSets.Get(*known)
                                                                      : model.ElemSet(setName);
        set.AddMembers(ids, false);
    } else if (nodeComponent) {
        model.NodeSet(setName).AddMembers(ids, crackSet);
    }
}

// Writes the node sets, then the element sets, then the template nodes and the rings. In the node
// loop a set takes the first branch that fits, names before size and size before the pilot
// attributes, so moving a test changes what is written.
void AnsysDeckWriter::WriteComponents()
{
    std::ostream& out = *deck;
    const bool linear = LinearOutput();
    // Only linear output drops the omitted nodes. The list may come out empty, and its component
    // is still written.
    auto filtered = [&](const List<int>& ids) {
        if (!linear)
            return ids;
        List<int> kept;
        for (int id : ids) {
            if (!omittedNodes.Contains(id))
                kept.Append(id);
        }
        return kept;
    };
    auto component = [&](const String& name, const char* entity, const List<int>& entries) {
        WriteComponentBlock(name, entity, entries);
    };
    // Gathers the ids of the FRONT_TEMP_NODES_ sets, each once and not yet filtered, for the
    // single component written after the element sets.
    List<int> templateNodes;
    Dict<int, int> templateSeen;
    for (const auto entry : model->nodeSets) {
        const FemModel::Set& set = entry.value;
        List<int> members;
        set.GetData(members, true);
        if (members.Count() == 0 || (members.Count() == 1 && members[0] < 1))
            continue;
        const String lower = set.name.Lower();
        const String upper = set.name.Upper();
        // A set named all_template_nodes is passed over because that component is built again
        // below from templateNodes.
        if (StartsWithAny(set.name, {"contact_surface_", "surf154_nodes"}) || lower == "all_template_nodes"
            || lower == "all_crack_node_pairs")
            continue;
        if (upper.StartsWith("FRONT_NODES_")) {
            List<int> ids = filtered(members);
            // Sorted but not compressed, so these ids go out one by one, without ranges.
            std::sort(ids.begin(), ids.end());
            component(set.name, "NODE", ids);
            if (options->contour_integral) {
                // The offset 12 steps over "FRONT_NODES_": FRONT_NODES_3 is written a second time
                // as Jint_3 with the same ids.
                const int front = std::atoi(upper.CStr() + 12);
                component(String::Format("Jint_%d", front), "NODE", ids);
            }
            continue;
        }
        if (upper.StartsWith("FRONT_TEMP_NODES_")) {
            for (int id : members) {
                if (!templateSeen.Contains(id)) {
                    templateSeen.Set(id, 0);
                    templateNodes.Append(id);
                }
            }
            List<int> ids = filtered(members);
            CompressIdList(ids);
            component(set.name, "NODE", ids);
            continue;
        }
        if (lower == "all_main_side_nodes" || lower == "all_mate_side_nodes" || lower == "all_front_nodes") {
            List<int> ids = filtered(members);
            CompressIdList(ids);
            component(lower, "NODE", ids);
            continue;
        }
        if (StartsWithAny(upper, {"DISP_", "GLOBAL_DISP_", "FORCE_", "GLOBAL_FORCE_", "BF_TEMP_", "CFT_", "CP_LOW_",
                                  "CP_HIGH_", "CPDOF_"}))
            continue;
        if (members.Count() == 1) {
            // Only a set of one node asks whether an element uses it: the
            // map of the whole model is built for the first such set.
            if (!model->nodeElemMapValid)
                model->BuildNodeElemMap();
            // The map may lack the node, hold a null list or hold an empty one; each means no
            // element uses it. Such a lone node is still written when it is in nativeNodes.
            const ClonePtr<List<int>>* users = model->nodeElemMap.Find(members[0]);
            const bool used = users && *users && (*users)->Count() > 0;
            if (!used && !model->nativeNodes.Contains(members[0]))
                continue;
        }
        const FemModel::AttrTable* attrs = set.attrs.get();
        // The pilot node alone stands in for the members, or an empty list when neither node table
        // has it. A set with both pilot attributes ends here.
        if (attrs && attrs->Has("PilotNode")) {
            const int pilot = attrs->GetInt("PilotNode");
            if (model->nodes.Contains(pilot) || model->nativeNodes.Contains(pilot))
                component(set.name, "NODE", List<int>{pilot});
            else
                component(set.name, "NODE", List<int>());
            continue;
        }
        List<int> ids = filtered(members);
        // Here the pilot is taken out instead: members 4, 5, 6, 7 with pilot 7 give 4, -6.
        if (attrs && attrs->Has("PilotNodePlus")) {
            const int pilot = attrs->GetInt("PilotNodePlus");
            List<int> rest;
            for (int id : ids) {
                if (id != pilot)
                    rest.Append(id);
            }
            CompressIdList(rest);
            component(set.name, "NODE", rest);
            out << "! doesn't include pilot node\n";
            continue;
        }
        CompressIdList(ids);
        component(set.name, "NODE", ids);
    }

    for (const auto entry : model->elemSets) {
        const FemModel::Set& set = entry.value;
        if (set.name.StartsWith("section_elset_"))
            continue;
        List<int> ids;
        set.GetData(ids, true);
        if (ids.Count() == 0 || (ids.Count() == 1 && set.name.StartsWith("fes_")))
            continue;
        CompressIdList(ids);
        component(set.name, "ELEMENT", ids);
    }

    if (templateNodes.Count() > 0) {
        List<int> ids = filtered(templateNodes);
        CompressIdList(ids);
        component("ALL_TEMPLATE_NODES", "node", ids);
    }

    if (ringElementSets.Count() > 0) {
        List<int> allRings;
        // An empty ring is passed over but keeps its number: with ring 1 empty, the names are
        // template_ring_0 and template_ring_2.
        for (int ring = 0; ring < options->contours && ring < ringElementSets.Count(); ++ring) {
            if (ringElementSets[ring].Count() == 0)
                continue;
            List<int> ids;
            for (const auto member : ringElementSets[ring]) {
                ids.Append(member.key);
                allRings.Append(member.key);
            }
            CompressIdList(ids);
            component(String::Format("template_ring_%d", ring), "ELEMENT", ids);
        }
        // An element that lies in several rings comes out once, as compressing drops duplicates.
        CompressIdList(allRings);
        component("all_template_elems", "ELEMENT", allRings);
    }
    out << std::flush;
}

} // namespace ZTools
