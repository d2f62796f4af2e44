// The cut of a full model into a local model (the selected elements) and a
// global model (all others): nodes by side, elements, materials, coordinate
// systems, sections, sets and surfaces. Ids and names are kept; nodes of the
// cut surface go to both models.
#include "transforms/SubmodelMerger.h"

#include "transforms/SubmodelDetail.h"

namespace ZTools {

using namespace SubmodelDetail;

namespace {

using CutSet = FemModel::Set;

// Which model a set member goes to: bit 1 local, bit 2 global, 0 neither.
constexpr int kToLocal = 1;
constexpr int kToGlobal = 2;

// Fills one model's part of a split set: its members (with their partners
// in a paired set), a clone of the attributes and, per value table of the
// source, the entries of the part's members.
void FillSetPart(const CutSet& source, const List<Pair<int, int>>& part, CutSet& target)
{
    target.flags = CopiedSetFlags(source);
    Dict<int, int> members;
    for (const auto& [member, partner] : part) {
        members.Set(member, 0);
        if ((source.flags & CutSet::WithValues) && partner != -1)
            target.AddMember(member, partner);
        else
            target.AddMember(member);
    }
    target.attrs = source.attrs;
    for (const Dict<int, double>& table : source.distributions) {
        Dict<int, double> kept;
        for (const auto entry : table) {
            if (members.Contains(entry.key))
                kept.Set(entry.key, entry.value);
        }
        target.distributions.Append(kept);
    }
}

// A whole-model set: made in both models, each value table split by where
// each member goes.
template <class Make, class Where>
void SplitWholeSet(const CutSet& source, Make make, Where where)
{
    CutSet& local = make(true);
    CutSet& global = make(false);
    for (CutSet* target : {&local, &global}) {
        target->flags = CopiedSetFlags(source);
        target->attrs = source.attrs;
    }
    for (const Dict<int, double>& table : source.distributions) {
        Dict<int, double> localTable;
        Dict<int, double> globalTable;
        for (const auto entry : table) {
            const int to = where(entry.key);
            if (to & kToLocal)
                localTable.Set(entry.key, entry.value);
            if (to & kToGlobal)
                globalTable.Set(entry.key, entry.value);
        }
        local.distributions.Append(localTable);
        global.distributions.Append(globalTable);
    }
}

// Any other set: split member by member; a part with members makes the set in
// its model; a set with no member at all goes to the global model.
template <class Make, class Where>
void SplitSet(const CutSet& source, Make make, Where where)
{
    const List<Pair<int, int>> entries = SetEntries(source);
    List<Pair<int, int>> localPart;
    List<Pair<int, int>> globalPart;
    for (const auto& entry : entries) {
        const int to = where(entry.first);
        if (to & kToLocal)
            localPart.Append(entry);
        if (to & kToGlobal)
            globalPart.Append(entry);
    }
    if (localPart.Count() > 0)
        FillSetPart(source, localPart, make(true));
    if (globalPart.Count() > 0)
        FillSetPart(source, globalPart, make(false));
    if (localPart.Count() == 0 && globalPart.Count() == 0)
        FillSetPart(source, entries, make(false));
}

// Copies materials and coordinate systems with their name maps and counters.
void CopyMaterialsAndSystems(const FemModel& full, FemModel& model)
{
    model.materials = full.materials;
    model.matIds = full.matIds;
    model.lastMatId = full.lastMatId;
    model.coordSystems = full.coordSystems;
    model.coordSysIds = full.coordSysIds;
    model.lastCoordSysId = full.lastCoordSysId;
}

bool HasAnyAttr(const FemModel::AttrTable* attrs, const char* first, const char* second)
{
    return HasAttr(attrs, first) || HasAttr(attrs, second);
}

} // namespace

void SubmodelMerger::CutSubmodel(const FemModel& full, const List<int>& selected, FemModel& local, FemModel& global)
{
    selection.Clear();
    sides.Clear();
    for (int id : selected)
        selection.Set(id, 0);

    List<int> localElems;
    List<int> globalElems;
    for (const auto entry : full.elems) {
        const bool isLocal = selection.Contains(entry.key);
        (isLocal ? localElems : globalElems).Append(entry.key);
        for (int node : entry.value.nodes) {
            int* side = sides.Find(node);
            if (!side)
                sides.Set(node, isLocal ? LocalSide : GlobalSide);
            else if (*side == (isLocal ? GlobalSide : LocalSide))
                *side = BothSides;
        }
    }
    for (const auto entry : full.nodes) {
        if (!sides.Contains(entry.key))
            sides.Set(entry.key, GlobalSide);
    }
    for (const auto entry : full.nativeNodes)
        sides.Set(entry.key, ReferenceSide);

    local.Clear();
    global.Clear();
    for (int id : localElems)
        local.AddElem(id, full.elems.Get(id));
    for (int id : globalElems)
        global.AddElem(id, full.elems.Get(id));

    for (const auto entry : sides) {
        const int id = entry.key;
        if (id <= 0)
            continue;
        const int side = entry.value;
        if (side == ReferenceSide) {
            global.AddNativeNode(id, full.nativeNodes.Get(id));
            continue;
        }
        const FemModel::Node* node = full.nodes.Find(id);
        if (!node)
            continue;
        if (side == LocalSide || side == BothSides)
            local.AddNode(id, *node);
        if (side == GlobalSide || side == BothSides)
            global.AddNode(id, *node);
    }

    for (const auto entry : full.nativeElems) {
        bool toGlobal = entry.value.nodes.Count() == 0;
        for (int node : entry.value.nodes) {
            const int* side = sides.Find(node);
            toGlobal = toGlobal || (side && (*side == GlobalSide || *side == ReferenceSide));
        }
        FemModel& target = toGlobal ? global : local;
        target.AddNativeElem(entry.key, entry.value);
        if (const List<int>* nodes = full.nativeElemNodes.Find(entry.key))
            target.nativeElemNodes.Set(entry.key, *nodes);
        if (const int* type = full.nativeElemTypes.Find(entry.key))
            target.nativeElemTypes.Set(entry.key, *type);
        if (!toGlobal)
            selection.Set(entry.key, 0);
    }

    CopyMaterialsAndSystems(full, global);
    Dict<int, int> sectionIds;
    for (const auto entry : local.elems)
        sectionIds.Set(entry.value.propId, 0);
    for (const auto entry : local.nativeElems)
        sectionIds.Set(entry.value.propId, 0);
    CopyMaterialsAndSystems(full, local);
    for (const auto entry : sectionIds) {
        if (const FemModel::Section* section = full.sections.Find(entry.key))
            local.AddSection(entry.key, *section);
    }

    CutNodeSets(full, local, global);
    CutElemSets(full, local, global);
    CutSurfSets(full, local, global);
    CutSurfaces(full, local, global);
    CutLoadSteps(full, local, global);
    CutSections(full, local, global);

    List<int> cutNodes;
    FindCutSurfaceNodes(local, global, IdSet(), cutNodes);
    if (cutNodes.Count() > 0) {
        local.NodeSet("AUTO_CUT_SURF").AddMembers(cutNodes, false);
        global.NodeSet("GLOBAL_CONNECT_SURF").AddMembers(cutNodes, false);
    }

    CutConnections(full, local, global);
    CutNativeSurfaceElems(local, global);
    CutConstraints(full, local, global);
    global.attrs.CopyFrom(full.attrs);
    local.attrs.CopyFrom(full.attrs);
}

void SubmodelMerger::CutNodeSets(const FemModel& full, FemModel& local, FemModel& global) const
{
    const auto where = [this](int node) {
        const int* side = sides.Find(node);
        if (!side)
            return 0;
        switch (*side) {
        case LocalSide:
            return kToLocal;
        case BothSides:
            return kToLocal | kToGlobal;
        default:
            return kToGlobal;
        }
    };
    for (const auto entry : full.nodeSets) {
        const CutSet& source = entry.value;
        const auto make = [&](bool toLocal) -> CutSet& {
            FemModel& model = toLocal ? local : global;
            return model.AddNodeSet(source.id, source.name);
        };
        if (source.flags & CutSet::WholeModel) {
            // Value entries of reference nodes have no place in either model.
            SplitWholeSet(source, make, [&](int node) {
                const int* side = sides.Find(node);
                return side && *side == ReferenceSide ? 0 : where(node);
            });
        } else {
            SplitSet(source, make, where);
        }
    }
}

void SubmodelMerger::CutElemSets(const FemModel& full, FemModel& local, FemModel& global) const
{
    const auto where = [this](int elem) { return selection.Contains(elem) ? kToLocal : kToGlobal; };
    for (const auto entry : full.elemSets) {
        const CutSet& source = entry.value;
        const auto make = [&](bool toLocal) -> CutSet& {
            FemModel& model = toLocal ? local : global;
            return model.AddElemSet(source.id, source.name);
        };
        if (source.flags & CutSet::WholeModel)
            SplitWholeSet(source, make, where);
        else
            SplitSet(source, make, where);
    }
}

void SubmodelMerger::CutSurfSets(const FemModel& full, FemModel& local, FemModel& global) const
{
    const auto where = [this](int code) { return selection.Contains(code / 10) ? kToLocal : kToGlobal; };
    for (const auto entry : full.surfSets) {
        const CutSet& source = entry.value;
        if (HasAnyAttr(source.attrs.get(), "shell_surf_set", "edge_surf_set")) {
            global.AddSurfSet(source.id, source.name, source);
            continue;
        }
        const auto make = [&](bool toLocal) -> CutSet& {
            FemModel& model = toLocal ? local : global;
            return model.AddSurfSet(source.id, source.name);
        };
        SplitSet(source, make, where);
    }
}

void SubmodelMerger::CutSurfaces(const FemModel& full, FemModel& local, FemModel& global) const
{
    for (const auto entry : full.surfaces) {
        const FemModel::Surface& source = entry.value;
        const auto make = [&](FemModel& model, const List<int>& ids) {
            FemModel::Surface& surface = model.AddSurface(source.id, source.name, source.type);
            surface.setIds = ids;
            if (!surface.attrs)
                surface.attrs = source.attrs;
        };
        if (HasAnyAttr(source.attrs.get(), "shell_surf", "edge_surf")) {
            List<int> ids;
            for (int setId : source.setIds) {
                // A set id the global model has no set for is left out, not kept as -1.
                const int id = NamedId(global.surfSetIds, SetName(full.surfSets, setId));
                if (id >= 0)
                    ids.Append(id);
            }
            make(global, ids);
            continue;
        }
        const bool bySets = source.type == FemModel::Surface::NodeBased || source.type == FemModel::Surface::FaceBased;
        if (!bySets || source.setIds.Count() == 0) {
            make(global, source.setIds);
            continue;
        }
        const bool nodeBased = source.type == FemModel::Surface::NodeBased;
        List<int> localIds;
        List<int> globalIds;
        for (int setId : source.setIds) {
            if ((nodeBased ? local.nodeSets : local.surfSets).Contains(setId))
                localIds.Append(setId);
            if ((nodeBased ? global.nodeSets : global.surfSets).Contains(setId))
                globalIds.Append(setId);
        }
        if (localIds.Count() > 0)
            make(local, localIds);
        if (globalIds.Count() > 0 || localIds.Count() == 0)
            make(global, globalIds);
    }
}

void SubmodelMerger::CutSections(const FemModel& full, FemModel& local, FemModel& global) const
{
    for (const auto entry : full.sections) {
        const FemModel::Section& section = entry.value;
        const String setName = SetName(full.elemSets, section.elemSetId);
        if (section.elemSetId == 0 || setName == "all_elements") {
            local.AddSection(entry.key, section);
            global.AddSection(entry.key, section);
        } else if (global.elemSetIds.Contains(setName)) {
            global.AddSection(entry.key, section);
        } else {
            local.AddSection(entry.key, section);
        }
    }
}

} // namespace ZTools
