#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/IdBits.h"
#include "base/IdSort.h"
#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace ZTools {

namespace {

const char* SetText(const char* text)
{
    return TextCatalog::Instance().TranslateC(text);
}

bool LowerPrefix(const String& name, const char* prefix)
{
    const int length = static_cast<int>(std::char_traits<char>::length(prefix));
    return name.Length() >= length && name.Substring(0, length).Lower() == prefix;
}

// The ids of (first, last, step) triples.
void ExpandTriples(const List<int>& triples, List<int>& ids)
{
    for (int t = 0; t + 2 < triples.Count(); t += 3) {
        for (long long id = triples[t]; id <= triples[t + 1]; id += triples[t + 2])
            ids.Append(static_cast<int>(id));
    }
}

void MapIds(List<int>& ids, const Dict<int, int>& map)
{
    for (int i = 0; i < ids.Count(); ++i) {
        if (const int* mapped = map.Find(ids[i]))
            ids[i] = *mapped;
    }
}

FemModel::Set& KnownOrNewSet(FemModel& model, const String& name, bool elements)
{
    const int* id = (elements ? model.elemSetIds : model.nodeSetIds).Find(name);
    if (id)
        return (elements ? model.elemSets : model.nodeSets).Get(*id);
    return elements ? model.ElemSet(name) : model.NodeSet(name);
}

// Set names are compared without regard to case: a set of the model being
// read under the name, its lower- or upper-case form, or a set of the target
// model whose name differs only in case.
bool FindKnownSet(String& name, const Dict<String, int>& here, const Dict<int, FemModel::Set>& targetSets)
{
    for (const String& form : {name, name.Lower(), name.Upper()}) {
        if (here.Contains(form)) {
            name = form;
            return true;
        }
    }
    const String lower = name.Lower();
    for (auto entry : targetSets) {
        if (entry.value.name.Length() == name.Length() && entry.value.name.Lower() == lower) {
            name = entry.value.name;
            return true;
        }
    }
    return false;
}

// Whether ids are nodes or native nodes of a model. For many ids, a bit per
// id is made by one walk of the two tables: a look-up in a large table is a
// cache miss, while the walk reads the tables in order.
class NodePresence {
public:
    NodePresence(const FemModel& model, long long lookups) : model(model)
    {
        const long long tables = static_cast<long long>(model.nodes.Count()) + model.nativeNodes.Count();
        if (tables == 0 || lookups < 1024 || 8 * lookups < tables)
            return;
        std::vector<int> ids;
        ids.reserve(static_cast<std::size_t>(tables));
        // The walk asks for the entries ahead: on a large table a plain walk
        // waits for each scattered entry in turn.
        for (const Dict<int, FemModel::Node>* table : {&model.nodes, &model.nativeNodes})
            table->WalkAhead([](int, const FemModel::Node&) {},
                             [&ids](int id, const FemModel::Node&) { ids.push_back(id); });
        if (!bits.Cover(ids.begin(), ids.end(), [](int id) { return id; }))
            return;
        for (const int id : ids)
            bits.TestAndSet(id);
    }

    bool Has(int id) const
    {
        if (!bits.Covered())
            return model.nodes.Contains(id) || model.nativeNodes.Contains(id);
        return bits.Has(id);
    }

private:
    const FemModel& model;
    IdBits bits;
};

} // namespace

void AbaqusDeckTranslator::ReadSetData(bool generate, int lastId, List<int>& ids, List<int>& triples,
                                       List<String>& names)
{
    AbaqusLineFields fields;
    for (input->Advance(); AtDataLine(); input->Advance()) {
        if (generate) {
            const int fieldCount = input->FieldCount();
            const int first = LeadingInt(input->Field(0));
            int last = LeadingInt(input->Field(1));
            int step = fieldCount == 3 ? LeadingInt(input->Field(2)) : 1;
            if (step < 1 || first > last) {
                Logger::Instance().Warning(SetText("GENERATE range skipped (%s, line %d): %s"),
                                           input->FileName().CStr(), input->LineNumber(), input->Line());
                continue;
            }
            // Ids beyond the highest one in use cannot be members that exist.
            if (lastId >= 0 && last > lastId)
                last = lastId;
            if (first > last)
                continue;
            triples.Append(first);
            triples.Append(last);
            triples.Append(step);
            continue;
        }
        // Cut in place: a set line is mostly ids, and only a name needs a string.
        fields.Cut(*input);
        for (int i = 0; i < fields.Count(); ++i) {
            if (fields.IsEmpty(i))
                continue;
            const int id = LeadingInt(fields.Text(i));
            if (id >= 1)
                ids.Append(id);
            else
                names.Append(input->Field(i));
        }
    }
    input->PushBack();
}

void AbaqusDeckTranslator::AddSetMembers(FemModel::Set& set, bool generate, bool ordered, const String& instance,
                                         bool elements, List<int>& ids, const List<int>& triples)
{
    // The ids read are the caller's to give away: a large set is not copied.
    List<int> members = std::move(ids);
    // A set read again keeps one form: a compressed set takes single ids as
    // plain members, a plain one takes ranges as single ids.
    if (set.Size() > 0) {
        if ((set.flags & FemModel::Set::Compressed) && !generate) {
            List<int> old;
            set.GetData(old, true);
            set.Clear();
            set.flags &= ~static_cast<std::uint32_t>(FemModel::Set::Compressed);
            set.AddMembers(old, false);
        } else if (!(set.flags & FemModel::Set::Compressed) && generate) {
            generate = false;
        }
    }
    const Dict<String, Dict<int, int>>& maps = elements ? elemMaps : nodeMaps;
    const Dict<int, int>* instanceMap = instance.IsEmpty() ? nullptr : maps.Find(instance);
    if (instanceMap || AtAssemblyLevel()) {
        ExpandTriples(triples, members);
        MapIds(members, instanceMap ? *instanceMap : (elements ? assemblyElemMap : assemblyNodeMap));
        set.AddMembers(members, false);
    } else if (generate) {
        for (int t = 0; t + 2 < triples.Count(); t += 3)
            set.AddRange(triples[t], triples[t + 1], triples[t + 2]);
    } else {
        ExpandTriples(triples, members);
        set.AddMembers(members, ordered && !elements);
    }
}

void AbaqusDeckTranslator::ReadNset()
{
    static const char* const names[] = {"NSET", "GENERATE", "UNSORTED", "INSTANCE", "INTERNAL", "ELSET"};
    static const bool normalise[] = {false, true, true, false, true, false};
    params.Declare(names, normalise, 6);
    params.Parse(*input, true);
    WarnIgnoredParameters("*NSET");
    String name = FlatName(params.Value("NSET"));
    if (name.IsEmpty())
        return;
    const String instance = CleanName(params.Value("INSTANCE"));
    const bool generate = params.Has("GENERATE");
    const bool unsorted = params.Has("UNSORTED");
    if (mode == 1 && (name.Upper() == "AUTO_CUT_SURF" || name.Upper() == "GLOBAL_CONNECT_SURF")) {
        Logger::Instance().Warning(SetText("Imported model already contains nset %s"), name.CStr());
        Logger::Instance().Warning("%s", SetText("This will conflict with local/global files created here"));
    }
    if (params.Has("ELSET")) {
        if (!params.Value("ELSET").IsEmpty()) {
            Logger::Instance().Warning(SetText("nset %s based on elset= assumed to be to all_nodes"), name.CStr());
            currentModel->NodeSet("all_nodes");
            List<String> all;
            all.Append("all_nodes");
            currentModel->NodeSetFromNames(name, all);
        }
        return;
    }
    List<int> ids;
    List<int> triples;
    List<String> setNames;
    ReadSetData(generate, currentModel->lastNodeId, ids, triples, setNames);
    if (ids.Count() == 0 && triples.Count() == 0 && setNames.Count() == 0)
        return;
    // The crack sides of an earlier crack are made again when the crack is inserted.
    if ((name.Length() > 16 && LowerPrefix(name, "crack_main_side_")) || LowerPrefix(name, "crack_mate_side_"))
        return;
    const bool ordered = unsorted || LowerPrefix(name, "front_nodes_") || LowerPrefix(name, "front_temp_nodes_") ||
                         LowerPrefix(name, "all_main_side_") || LowerPrefix(name, "all_mate_side_") ||
                         LowerPrefix(name, "all_front_nodes");
    if (ordered)
        name = name.Lower();
    FemModel::Set& set = KnownOrNewSet(*currentModel, name, false);
    AddSetMembers(set, generate, ordered, instance, false, ids, triples);

    RemoveMissingNodes(set, name, setNames);
}

// Members that are neither nodes nor native nodes are dropped; a set left
// with none (and naming no sets) is removed. A compressed set of fewer
// members than the node tables hold has each member asked for; a wider one is
// tested range by range against a walk of the tables, so that a wide range is
// never expanded.
void AbaqusDeckTranslator::RemoveMissingNodes(FemModel::Set& set, const String& name, const List<String>& setNames)
{
    List<int> present;
    long long memberCount = 0;
    long long presentCount = -1;   // present.Count() unless set otherwise
    if (set.flags & FemModel::Set::Compressed) {
        List<int> triples;
        set.GetDataCompressed(triples);
        for (int t = 0; t + 2 < triples.Count(); t += 3)
            memberCount += (static_cast<long long>(triples[t + 1]) - triples[t]) / triples[t + 2] + 1;
        auto inRange = [&triples](int id) {
            for (int t = 0; t + 2 < triples.Count(); t += 3) {
                if (id >= triples[t] && id <= triples[t + 1] &&
                    (static_cast<long long>(id) - triples[t]) % triples[t + 2] == 0)
                    return true;
            }
            return false;
        };
        const long long tables = static_cast<long long>(currentModel->nodes.Count()) + currentModel->nativeNodes.Count();
        if (memberCount <= tables) {
            List<int> members, found;
            ExpandTriples(triples, members);
            const NodePresence presence(*currentModel, members.Count());
            for (const int id : members)
                if (presence.Has(id))
                    found.Append(id);
            // Expanded ranges come mostly ascending already; the sort of
            // ids sees that, or counts them over their range.
            SortIds(found.begin(), found.end());
            for (int i = 0; i < found.Count(); ++i)
                if (i == 0 || found[i] != found[i - 1])
                    present.Append(found[i]);
        } else {
            for (auto entry : currentModel->nodes) {
                if (inRange(entry.key))
                    present.Append(entry.key);
            }
            for (auto entry : currentModel->nativeNodes) {
                if (!currentModel->nodes.Contains(entry.key) && inRange(entry.key))
                    present.Append(entry.key);
            }
            SortIds(present.begin(), present.end());
        }
    } else if (set.owner == currentModel && (set.flags & FemModel::Set::WholeModel) &&
               (set.flags & (FemModel::Set::NodeSetKind | FemModel::Set::ElemSetKind)) ==
                   FemModel::Set::NodeSetKind) {
        // The whole-model set's members are the model's nodes, each of them present.
        memberCount = currentModel->nodes.Count();
        presentCount = memberCount;
    } else {
        List<int> members;
        set.GetData(members, true);
        memberCount = members.Count();
        const NodePresence presence(*currentModel, memberCount);
        for (int i = 0; i < members.Count(); ++i) {
            if (presence.Has(members[i]))
                present.Append(members[i]);
        }
    }
    if (presentCount < 0)
        presentCount = present.Count();
    if (presentCount == 0 && setNames.Count() == 0) {
        currentModel->DeleteNodeSet(name);
        return;
    }
    if (presentCount < memberCount) {
        const bool ordered = (set.flags & FemModel::Set::Ordered) != 0;
        set.Clear();
        set.flags &= ~static_cast<std::uint32_t>(FemModel::Set::Compressed | FemModel::Set::Ordered);
        set.AddMembers(present, ordered);
    }
    if (setNames.Count() > 0)
        currentModel->NodeSetFromNames(name, setNames);
}

void AbaqusDeckTranslator::ReadElset()
{
    static const char* const names[] = {"ELSET", "GENERATE", "INSTANCE", "INTERNAL"};
    static const bool normalise[] = {false, true, false, true};
    params.Declare(names, normalise, 4);
    params.Parse(*input, true);
    WarnIgnoredParameters("*ELSET");
    const String name = FlatName(params.Value("ELSET"));
    if (name.IsEmpty())
        return;
    const String instance = CleanName(params.Value("INSTANCE"));
    const bool generate = params.Has("GENERATE");
    List<int> ids;
    List<int> triples;
    List<String> setNames;
    // Element sets keep ids the model lacks, but not beyond the highest
    // element id read so far: a range past it would only hold ids to expand.
    ReadSetData(generate, currentModel->lastElemId, ids, triples, setNames);
    if (ids.Count() == 0 && triples.Count() == 0 && setNames.Count() == 0)
        return;
    if (LowerPrefix(name, "crack_main_side_") || LowerPrefix(name, "crack_mate_side_") ||
        LowerPrefix(name, "template_"))
        return;
    FemModel::Set& set = KnownOrNewSet(*currentModel, name, true);
    AddSetMembers(set, generate, false, instance, true, ids, triples);
    if (setNames.Count() > 0)
        currentModel->ElemSetFromNames(name, setNames);
}

// ---------------------------------------------------------------------------
// Name resolution

void AbaqusDeckTranslator::ResolveNodeSet(String& name)
{
    if (FindKnownSet(name, currentModel->nodeSetIds, model.nodeSets))
        return;
    NeedScannedNames();
    if (nsetNames.Count() > 0) {
        for (const String& form : {name, name.Lower(), name.Upper()}) {
            if (nsetNames.Contains(form)) {
                name = form;
                model.NodeSet(name);
                return;
            }
        }
    }
    if (instanceNames.Count() > 0) {
        bool everyInstance = true;
        bool large = false;
        const double nodeCount = currentModel->nodes.Count();
        for (int i = 0; i < instanceNames.Count() && everyInstance; ++i) {
            const int* id = currentModel->nodeSetIds.Find(instanceNames[i] + "_" + name);
            if (!id) {
                everyInstance = false;
                break;
            }
            if (currentModel->nodeSets.Get(*id).Size() >= 0.95 * nodeCount)
                large = true;
        }
        if (everyInstance && large) {
            name = "all_nodes";
            return;
        }
    }
    const String upper = name.Upper();
    for (int i = 0; i < assemblyNames.Count(); ++i) {
        const String assembly = assemblyNames[i].Upper();
        const int underscore = name.Find('_');
        if (upper.Length() >= assembly.Length() && upper.Substring(0, assembly.Length()) == assembly &&
            underscore > 0 && underscore < name.Length() - 1) {
            name = name.Substring(underscore + 1);
            model.NodeSet(name);
            return;
        }
    }
    Logger::Instance().Warning(SetText("Node set %s not defined; check case and/or spelling"), name.CStr());
}

void AbaqusDeckTranslator::ResolveElemSet(String& name, bool warn)
{
    if (FindKnownSet(name, currentModel->elemSetIds, model.elemSets))
        return;
    NeedScannedNames();
    for (const String& form : {name, name.Lower(), name.Upper()}) {
        if (elsetNames.Contains(form)) {
            name = form;
            if (!model.elemSetIds.Contains(name))
                model.ElemSet(name);
            return;
        }
    }
    if (warn)
        Logger::Instance().Warning(SetText("Elem set %s not defined; check case and/or spelling"), name.CStr());
}

bool AbaqusDeckTranslator::SplitInstanceRef(const String& text, String& instance, String& item)
{
    const int dot = text.Find('.');
    if (dot < 0) {
        instance = "";
        item = CleanName(text);
        return false;
    }
    instance = CleanName(text.Substring(0, dot));
    item = CleanName(text.Substring(dot + 1));
    return true;
}

namespace {

int MappedInstanceId(const String& text, const Dict<String, Dict<int, int>>& maps)
{
    String instance;
    String item;
    if (!AbaqusDeckTranslator::SplitInstanceRef(text, instance, item) || item.CStr()[0] < '0' ||
        item.CStr()[0] > '9')
        return -1;
    const String upper = instance.Upper();
    for (auto entry : maps) {
        if (entry.key.Upper() != upper)
            continue;
        const int* id = entry.value.Find(LeadingInt(item));
        return id ? *id : -1;
    }
    return -1;
}

} // namespace

int AbaqusDeckTranslator::InstanceNodeId(const String& text) const
{
    return MappedInstanceId(text, nodeMaps);
}

int AbaqusDeckTranslator::NodeReference(const String& field) const
{
    if (AbaqusSupport::StartsWithDigit(field))
        return WrittenNodeId(LeadingInt(field));
    return InstanceNodeId(field);
}

bool AbaqusDeckTranslator::IsInstanceNodeRef(const String& field)
{
    String instance;
    String item;
    return SplitInstanceRef(field, instance, item) && AbaqusSupport::StartsWithDigit(item);
}

int AbaqusDeckTranslator::InstanceElemId(const String& text) const
{
    return MappedInstanceId(text, elemMaps);
}

} // namespace ZTools
