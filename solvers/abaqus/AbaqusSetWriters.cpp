/*
 * Writes the model's node sets and element sets into the deck as *Nset and *Elset blocks.
 * WriteNodeSets and WriteElemSets walk the sets in id order, treat some names and flags specially,
 * and pass the remaining member lists to WriteNodeSet and WriteElemSet. Those two sort the ids and
 * use IdRuns and GenerateIsShorter to choose between a plain list and the generate form. Nested
 * sets hold names instead of ids, so a second pass writes them once the plain sets are out. Names
 * already written are remembered in upper case for node sets and in lower case for element sets,
 * and a lookup must use the same case.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"

#include "base/IdSort.h"
#include "base/Logger.h"
#include "base/ParallelParts.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <vector>
#include <utility>

namespace ZTools {

namespace {

// Abaqus accepts at most sixteen entries on one data line of a set.
constexpr int IdsPerLine = 16;

// The sub-set names of a nested set that name sets the deck defines: an empty
// set is never written, and a name of one would be left undefined.
List<String> DefinedSubSets(const FemModel::Set& set, const Dict<String, int>& ids, const Dict<int, FemModel::Set>& sets)
{
    List<String> kept;
    const List<String> names = set.SubSetNames();
    for (int i = 0; i < names.Count(); ++i) {
        const int* id = ids.Find(names[i]);
        const FemModel::Set* sub = id ? sets.Find(*id) : nullptr;
        // Size() may be zero for a nested or whole-model set although it is written, so the flags
        // are tested before such a sub-set is dropped.
        if (!sub || (sub->Size() == 0 && !(sub->flags & (FemModel::Set::Nested | FemModel::Set::WholeModel))))
            continue;
        kept.Append(names[i]);
    }
    return kept;
}

// A set the reader made for forces given on node numbers: the forces are
// written on the nodes again, so nothing names the set (and a deck read and
// written again would gain one more of them each time).
bool IsNodeForceSet(const FemModel& model, const FemModel::Set& set)
{
    const String lower = set.name.Lower();
    // The stem is the length of the matched prefix, so the loop below starts at the first
    // character after it. "force_12" gives 6 and leaves "12" to check; a bare "force_" has nothing
    // after it and is refused.
    const int stem = lower.StartsWith("force_") ? 6 : lower.StartsWith("global_force_") ? 13 : 0;
    if (stem == 0 || lower.Length() == stem)
        return false;
    for (int i = stem; i < lower.Length(); ++i) {
        if (lower.CStr()[i] < '0' || lower.CStr()[i] > '9')
            return false;
    }
    // A matching name is not enough. At least one boundary condition must target the set, and each
    // one that does must come from set values; a single other condition needs the set by name, and
    // a set without conditions may be the user's own. In both cases it is kept.
    bool used = false;
    for (auto entry : model.boundConds) {
        const FemModel::BoundCond& condition = entry.value;
        if (condition.targetKind != FemModel::BoundCond::NodeSetTarget || condition.targetId != set.id)
            continue;
        if (!condition.fromSetValues)
            return false;
        used = true;
    }
    return used;
}

List<int> Sorted(const List<int>& ids)
{
    List<int> sorted = ids;
    SortIds(sorted.begin(), sorted.end());
    return sorted;
}

// Runs of consecutive ids of a sorted list, as (first, last) pairs.
List<int> IdRuns(const List<int>& sorted)
{
    // The list holds first and last alternately, so its count is twice the number of runs. The ids
    // 1, 2, 2, 3, 7 give 1, 3, 7, 7: a difference of 0 extends the run as well, which absorbs
    // duplicates. On unsorted input a smaller id would overwrite the end of the current run, so
    // callers sort first.
    List<int> runs;
    for (int i = 0; i < sorted.Count(); ++i) {
        // In 64 bits: a run may end at the largest id.
        if (runs.Count() > 0 && (static_cast<long long>(sorted[i]) - runs[-1] <= 1))
            runs[-1] = sorted[i];
        else {
            runs.Append(sorted[i]);
            runs.Append(sorted[i]);
        }
    }
    return runs;
}

List<int> Keys(const Dict<int, int>& ids)
{
    List<int> keys;
    for (auto entry : ids)
        keys.Append(entry.key);
    return keys;
}

// Abaqus compares set names without regard to case, so a set called "All_Nodes" collides with the
// deck's own all_nodes. The warning is given when such a set lists fewer members than the model
// has. wholeName must be in lower case, because it is compared with the lowered set name.
void WarnOfSetsTakenForAll(const Dict<int, FemModel::Set>& sets, const char* wholeName, int modelCount,
                           const char* what)
{
    for (const auto entry : sets) {
        const FemModel::Set& set = entry.value;
        // Skipped are sets flagged as the whole model, sets with exactly the deck's own name, and
        // names that differ in more than case.
        if ((set.flags & FemModel::Set::WholeModel) || set.name == wholeName || set.name.Lower() != wholeName)
            continue;
        Dict<int, int> members;
        set.GetData(members, true);
        if (members.Count() < modelCount)
            Logger::Instance().Warning(
                TextCatalog::Instance().TranslateC("Set %s lists %d of the model's %d %s; in a deck written from this "
                                                   "model a solver takes it for %s, all of them"),
                set.name.CStr(), members.Count(), modelCount, what, wholeName);
    }
}

} // namespace

void WarnOfSetsTakenForAll(const FemModel& model)
{
    WarnOfSetsTakenForAll(model.nodeSets, "all_nodes", model.nodes.Count(), "nodes");
    WarnOfSetsTakenForAll(model.elemSets, "all_elements", model.elems.Count(), "elements");
}

bool AbaqusDeckWriter::GenerateIsShorter(int highestId, int idCount, int runCount)
{
    // The logarithm of zero is not finite, hence the separate case for a model without positive
    // ids.
    const long long digits = highestId > 0 ? static_cast<long long>(std::log10(static_cast<double>(highestId))) : 0;
    return static_cast<long long>(runCount) * (digits + 2) * 2 < (idCount / 16) * (16 * digits + 33);
}

void AbaqusDeckWriter::WriteIdRuns(const List<int>& runs)
{
    for (int r = 0; r + 1 < runs.Count(); r += 2)
        Line(String::Format("%d,%d", runs[r], runs[r + 1]));
}

// The list form keeps the ids in the order given, which unsorted sets depend on. The generate form
// sorts a copy, because IdRuns needs ascending ids.
void AbaqusDeckWriter::WriteIds(const List<int>& ids, bool generateForm)
{
    if (generateForm) {
        WriteIdRuns(IdRuns(Sorted(ids)));
        return;
    }
    // A large set's lines are a good part of a deck: they are formatted
    // straight into a buffer, an id and its comma at most twelve characters.
    constexpr std::size_t kIdsLine = IdsPerLine * 12 + 1;
    AbaqusSupport::LineBuffer lines(out);
    for (int first = 0; first < ids.Count(); first += IdsPerLine) {
        char* at = lines.Room(kIdsLine);
        const int stop = std::min(ids.Count(), first + IdsPerLine);
        for (int i = first; i < stop; ++i) {
            // Eleven characters hold the longest int, -2147483648, so the conversion cannot run
            // out of room, and the twelfth is left for the comma.
            at = std::to_chars(at, at + 11, ids[i]).ptr;
            *at++ = ',';
        }
        *at++ = '\n';
        lines.Done(at);
    }
}

// Writes the compressed form of a set directly, without expanding it to ids. Abaqus reads each
// triple as first, last and increment, which holds only if the header passed in carries the
// GENERATE parameter.
void AbaqusDeckWriter::WriteRanges(const String& header, const FemModel::Set& set)
{
    List<int> triples;
    set.GetDataCompressed(triples);
    Line(header);
    for (int t = 0; t + 2 < triples.Count(); t += 3)
        Line(String::Format("%d, %d, %d", triples[t], triples[t + 1], triples[t + 2]));
}

// The first set written under a name wins: a later one whose name differs at most in case is
// dropped silently. The ids are taken by value because they are filtered and sorted in place, so
// callers that are done with their list move it in.
void AbaqusDeckWriter::WriteNodeSet(const String& name, List<int> ids, bool unsorted)
{
    const String upper = name.Upper();
    if (ids.Count() == 0 || writtenNodeSets.Contains(upper))
        return;
    if (options.elem_order == 1) {
        // Room for every id at once: the set of all nodes of a large model
        // would otherwise be copied up through a score of growing lists.
        List<int> kept(ids.Count());
        for (int i = 0; i < ids.Count(); ++i) {
            if (!midsideNodes.Contains(ids[i]))
                kept.Append(ids[i]);
        }
        ids = std::move(kept);
    }
    // A set made up of midside nodes alone is empty after the filter. It gets no header, and its
    // name is not recorded as written.
    if (ids.Count() == 0)
        return;
    writtenNodeSets.Set(upper, 0);
    String header = String("*Nset,Nset=") + name;
    // The order of the members carries meaning here, so neither sorting nor the generate form,
    // which would lose it, may be applied.
    if (unsorted) {
        Line(header + ",unsorted");
        WriteIds(ids, false);
        return;
    }
    // Sorted in place and the runs found once: the sets of a large model hold
    // close to a million ids, and each copy of them is fresh memory to fill.
    SortIds(ids.begin(), ids.end());
    // Runs are searched only in write mode 1; in other modes the list stays empty and the ids are
    // written out. The count is halved because each run takes two entries.
    const List<int> runs = writeMode == 1 ? IdRuns(ids) : List<int>();
    const bool generate = writeMode == 1 && GenerateIsShorter(model.maxNodeIdInUse, ids.Count(), runs.Count() / 2);
    if (generate)
        header += ",generate";
    Line(header);
    if (generate)
        WriteIdRuns(runs);
    else
        WriteIds(ids, false);
}

void AbaqusDeckWriter::WriteNodeSetKeys(const String& name, const Dict<int, int>& ids, bool unsorted)
{
    WriteNodeSet(name, Keys(ids), unsorted);
}

// Works like WriteNodeSet but neither checks nor records the name, so guarding against a second
// block of the same name is left to the caller.
void AbaqusDeckWriter::WriteElemSet(const String& name, List<int> ids)
{
    if (ids.Count() == 0)
        return;
    SortIds(ids.begin(), ids.end());
    const List<int> runs = writeMode == 1 ? IdRuns(ids) : List<int>();
    const bool generate = writeMode == 1 && GenerateIsShorter(model.maxElemIdInUse, ids.Count(), runs.Count() / 2);
    Line(String("*Elset,Elset=") + name + (generate ? ",generate" : ""));
    if (generate)
        WriteIdRuns(runs);
    else
        WriteIds(ids, false);
}

void AbaqusDeckWriter::WriteElemSetKeys(const String& name, const Dict<int, int>& ids)
{
    WriteElemSet(name, Keys(ids));
}

// Tells whether a nested node set names this one, comparing names exactly, case included. Every
// call goes through all node sets of the model.
bool AbaqusDeckWriter::IsSubSetName(const String& name) const
{
    for (auto entry : model.nodeSets) {
        if (!(entry.value.flags & FemModel::Set::Nested))
            continue;
        const List<String> names = entry.value.SubSetNames();
        for (int i = 0; i < names.Count(); ++i) {
            if (names[i] == name)
                return true;
        }
    }
    return false;
}

// One known node is enough, whether it is in the model's own table or among the native nodes.
bool AbaqusDeckWriter::AnyModelNode(const List<int>& ids) const
{
    for (int i = 0; i < ids.Count(); ++i) {
        if (model.nodes.Contains(ids[i]) || model.nativeNodes.Contains(ids[i]))
            return true;
    }
    return false;
}

bool AbaqusDeckWriter::HoldsModelNode(const FemModel::Set& set) const
{
    if (set.flags & FemModel::Set::WholeModel)
        return true;   // written as all_nodes, whatever the model holds
    List<int> members;
    set.GetData(members, true);
    return AnyModelNode(members);
}

void AbaqusDeckWriter::WriteNodeSets()
{
    for (const int id : AbaqusSupport::SortedKeys(model.nodeSets)) {
        const FemModel::Set& set = model.nodeSets.Get(id);
        const String lower = set.name.Lower();
        // all_nodes and all_template_nodes are built from the current tables further down, so a
        // stored copy must not be written in their place.
        if (lower == "all_nodes" || lower == "all_template_nodes" || lower == "all_crack_node_pairs")
            continue;
        List<int> members;
        const bool ordered = (set.flags & FemModel::Set::Ordered) != 0;
        if (lower.StartsWith("front_nodes_")) {
            set.GetData(members, true);
            WriteNodeSet(lower, members, ordered);
            // The single-node sets are needed only for contour integrals, and only when the front
            // nodes are in order. The members were copied into the call above because the loop
            // below still reads them.
            if (!options.contour_integral || !ordered)
                continue;
            // One set per crack-tip node, named after the front (counted from 1).
            const int front = LeadingInt(lower.Substring(12));
            // For the set front_nodes_0 with member 57 this writes the set CT_1_57 holding node
            // 57.
            for (int i = 0; i < members.Count(); ++i) {
                Line(String::Format("*Nset,Nset=CT_%d_%d", front + 1, members[i]));
                Line(String::Format("%d", members[i]));
            }
            continue;
        }
        if (lower.StartsWith("front_temp_nodes_") || lower == "all_front_nodes" || lower == "all_main_side_nodes" ||
            lower == "all_mate_side_nodes") {
            set.GetData(members, true);
            WriteNodeSet(lower, std::move(members), false);
            continue;
        }
        // A whole-model set is written as a reference to all_nodes, so its members need not be
        // listed.
        if (set.flags & FemModel::Set::WholeModel) {
            Line(String("*Nset, nset=") + set.name);
            Line("all_nodes");
            continue;
        }
        // Nested sets wait for WriteNestedNodeSets.
        if ((set.flags & FemModel::Set::Nested) || set.Size() == 0 || IsNodeForceSet(model, set))
            continue;
        set.GetData(members, true);
        if (!AnyModelNode(members))
            continue;
        if (set.flags & FemModel::Set::Compressed)
            WriteRanges(String("*Nset,Nset=") + set.name + ", GENERATE", set);
        else
            WriteNodeSet(set.name, std::move(members), ordered);
        // The transform of a sub-set is held back here; WriteNestedNodeSets calls
        // WriteSetTransform for the nested set that names it.
        if (!IsSubSetName(set.name))
            WriteSetTransform(set);
    }
    if (templateNodes.Count() > 0)
        WriteNodeSetKeys("all_template_nodes", templateNodes, false);
    // Distinct positive ids whose count equals the highest id fill 1 to N without a gap, so one
    // generate line covers them: five nodes with highest id 5 give "1, 5". With element order 1
    // the midside nodes have to be left out, so the ids go through WriteNodeSet instead.
    if (model.nodes.Count() == model.maxNodeIdInUse && model.nodes.Contains(1) && options.elem_order != 1) {
        Line("*Nset,Nset=all_nodes,generate");
        Line(String::Format("    1, %d", model.maxNodeIdInUse));
    } else {
        // The ids of a large table are gathered in parts side by side.
        const std::size_t parts = PartsFor(static_cast<std::size_t>(model.nodes.Count()));
        // The order in which the parts deliver their ids does not matter, since WriteNodeSet sorts
        // them.
        const std::vector<int> ids = CollectInParts<int>(
            model.nodes, parts, [](int, const FemModel::Node&) {}, [](int, const FemModel::Node&) { return true; },
            [](int id, const FemModel::Node&) { return id; });
        List<int> all(model.nodes.Count());
        for (const int id : ids)
            all.Append(id);
        WriteNodeSet("all_nodes", std::move(all), false);
    }
    // The nested sets and the node transforms come after the plain sets, whose names are then
    // already in the deck.
    WriteNestedNodeSets();
    WriteNodeTransforms();
}

void AbaqusDeckWriter::WriteNestedNodeSets()
{
    for (const int id : AbaqusSupport::SortedKeys(model.nodeSets)) {
        const FemModel::Set& set = model.nodeSets.Get(id);
        if (!(set.flags & FemModel::Set::Nested))
            continue;
        const List<String> names = DefinedSubSets(set, model.nodeSetIds, model.nodeSets);
        // With no defined sub-set left there would be a header without data, so the set is left
        // out together with its transform.
        if (names.Count() == 0)
            continue;
        Line(String("*Nset,Nset=") + set.name);
        for (int i = 0; i < names.Count(); ++i)
            Line(names[i] + ", ");
        WriteSetTransform(set);
    }
}

void AbaqusDeckWriter::WriteElemSets()
{
    List<String> rings;
    // Empty rings are skipped but keep their number: if ring 1 is empty, the names are
    // template_ring_0 and template_ring_2. The rings list holds just the names written, so
    // template_elements refers to no missing ring.
    for (int i = 0; i < options.contours && i < ringElems.Count(); ++i) {
        if (ringElems[i].Count() == 0)
            continue;
        const String name = String::Format("template_ring_%d", i);
        WriteElemSetKeys(name, ringElems[i]);
        rings.Append(name);
    }
    if (rings.Count() > 0) {
        Line("*Elset,Elset=template_elements");
        for (int i = 0; i < rings.Count(); ++i)
            Line(i + 1 < rings.Count() ? rings[i] + "," : rings[i]);
    }
    for (const int id : AbaqusSupport::SortedKeys(model.elemSets)) {
        const FemModel::Set& set = model.elemSets.Get(id);
        const String lower = set.name.Lower();
        if (lower.StartsWith("crack_main_side_") || lower.StartsWith("crack_mate_side_") ||
            lower.StartsWith("template_ring_")) {
            // These names can come both from the writers of this deck and from a deck that was
            // read, so the one recorded first is kept.
            if (writtenElemSets.Contains(lower))
                continue;
            writtenElemSets.Set(lower, 0);
        }
        if (lower.StartsWith("fes_"))
            continue;
        if (set.flags & FemModel::Set::WholeModel) {
            if (lower != "all_elements") {
                Line(String("*Elset, elset=") + set.name);
                Line("all_elements");
            }
            continue;
        }
        if ((set.flags & FemModel::Set::Nested) || set.Size() == 0)
            continue;
        // The surface writers name their face sets like this; one read from a
        // deck written before is not written a second time.
        writtenElemSets.Set(lower, 0);
        if (set.flags & FemModel::Set::Compressed) {
            WriteRanges(String("*Elset, elset=") + set.name + ", GENERATE", set);
            continue;
        }
        List<int> members;
        set.GetData(members, true);
        // Some elements are written under other ids than the model gives them, and the set must
        // follow. The second lookup uses the result of the first, so a mass element's new id is
        // itself looked up among the native ids.
        for (int i = 0; i < members.Count(); ++i) {
            if (const int* mass = massIdMap.Find(members[i]))
                members[i] = *mass;
            if (const int* native = nativeIdMap.Find(members[i]))
                members[i] = *native;
        }
        WriteElemSet(set.name, std::move(members));
    }
    WriteNestedElemSets();
}

void AbaqusDeckWriter::WriteNestedElemSets()
{
    for (const int id : AbaqusSupport::SortedKeys(model.elemSets)) {
        const FemModel::Set& set = model.elemSets.Get(id);
        if (!(set.flags & FemModel::Set::Nested))
            continue;
        const List<String> names = DefinedSubSets(set, model.elemSetIds, model.elemSets);
        if (names.Count() == 0)
            continue;
        Line(String("*Elset,Elset=") + set.name);
        // Sixteen names a line at most; a line that goes on ends with a comma.
        String line;
        for (int i = 0; i < names.Count(); ++i) {
            line += names[i];
            // The test for the last name comes before the test for a full line. Twenty names give
            // a line of sixteen ending in a comma and a line of four; exactly sixteen give one
            // line without a trailing comma.
            if (i + 1 == names.Count()) {
                Line(line);
            } else if ((i + 1) % IdsPerLine == 0) {
                Line(line + ",");
                line = "";
            } else {
                line += ", ";
            }
        }
    }
}

} // namespace ZTools
