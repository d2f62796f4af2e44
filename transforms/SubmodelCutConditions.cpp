// The cut of loads, constraints and connections: each goes to the local or
// the global model (or both) by where the sets, surfaces and nodes it names
// went; what cannot be placed cleanly is reported so that the user can define
// the connection by hand.
#include "transforms/SubmodelMerger.h"

#include "femodel/FemWarning.h"
#include "transforms/SubmodelDetail.h"

namespace ZTools {

using namespace SubmodelDetail;

namespace {

using CutCondition = FemModel::BoundCond;

// Whether the model has a target of the condition's kind named like the full
// model's target.
bool HasNamedTarget(const FemModel& full, const FemModel& model, const CutCondition& condition)
{
    // A set or surface id is looked up in the full model, so it is turned into a name first, and
    // the name is then sought in the other model. Single nodes, elements and faces have no name to
    // compare and give false; CutLoadSteps places those through SingleTargetSide before it gets
    // here.
    switch (condition.targetKind) {
    case CutCondition::NodeSetTarget:
        return model.nodeSetIds.Contains(SetName(full.nodeSets, condition.targetId));
    case CutCondition::ElemSetTarget:
        return model.elemSetIds.Contains(SetName(full.elemSets, condition.targetId));
    case CutCondition::SurfSetTarget:
        return model.surfSetIds.Contains(SetName(full.surfSets, condition.targetId));
    case CutCondition::SurfaceTarget: {
        const FemModel::Surface* surface = full.surfaces.Find(condition.targetId);
        return surface && model.surfaceIds.Contains(surface->name);
    }
    default:
        return false;
    }
}

// Copies the condition (keeping its name and target) and adds it to the step.
void AddToStep(FemModel& model, FemModel::LoadStep& step, const CutCondition& condition, double factor)
{
    // The step must list the id of the copy in this model, not the id the condition has in the
    // full model. The id and its factor are appended together because the two lists are read by
    // the same index.
    const int id = model.AddBoundCondCopy(condition).id;
    step.bcIds.Append(id);
    step.factors.Append(factor);
}

// The fallback stands in for an attribute that is absent or of another type, so callers can
// compare the result directly with a number.
int IntAttrOr(const FemModel::AttrTable* attrs, const char* name, int fallback)
{
    const int* value = Attr<FemModel::ValueInt>(attrs, name);
    return value ? *value : fallback;
}

// Number sets of a model's native elements: element-set and real-constant
// numbers, and element types by element-set number.
struct NativeNumbers {
    explicit NativeNumbers(const FemModel& model)
    {
        for (const auto entry : model.nativeElems) {
            const FemModel::AttrTable* attrs = entry.value.attrs.get();
            if (const int* set = Attr<FemModel::ValueInt>(attrs, "native_element_eset")) {
                elemSets.Set(*set, 0);
                // A type is noted only for an element that also has a set number. When one set
                // holds several types, the last element walked decides.
                if (const int* type = Attr<FemModel::ValueInt>(attrs, "native_element_et"))
                    typeOfSet.Set(*set, *type);
            }
            if (const int* rc = Attr<FemModel::ValueInt>(attrs, "native_element_rc"))
                realConstants.Set(*rc, 0);
        }
    }
    // The first two tables serve as sets: only their keys count and the 0 is a filler. In
    // typeOfSet the value matters, so an element of set 12 and type 154 gives 12 -> 154.
    Dict<int, int> elemSets;
    Dict<int, int> realConstants;
    Dict<int, int> typeOfSet;
};

// An element's record, nodes and type lie in three tables under one id and have to go together, or
// data would remain for an element that is gone. The callers gather ids first and remove
// afterwards, so that nativeElems does not change while it is walked.
void RemoveNativeElem(FemModel& model, int id)
{
    model.nativeElems.Remove(id);
    model.nativeElemNodes.Remove(id);
    model.nativeElemTypes.Remove(id);
}

// Whether the name is empty or names a record of the model's name map.
bool EmptyOrIn(const String& name, const Dict<String, int>& names)
{
    // An empty name means the optional reference is not used, so it must not keep a rigid body or
    // coupling out of the local model.
    return name.IsEmpty() || names.Contains(name);
}

} // namespace

// Gives exactly one side, so a condition on a single item is not applied in both models. A node is
// local only when NodeSide answers LocalSide; any other answer sends the condition to the global
// model.
int SubmodelMerger::SingleTargetSide(const CutCondition& condition) const
{
    switch (condition.targetKind) {
    case CutCondition::NodeTarget: {
        return NodeSide(condition.targetId) == LocalSide ? LocalSide : GlobalSide;
    }
    case CutCondition::ElemTarget:
        return selection.Contains(condition.targetId) ? LocalSide : GlobalSide;
    default:
        // A face code is ten times the element id plus the face number: 1234 is face 4 of element
        // 123, and the division leaves 123 to look up in the selection.
        return selection.Contains(condition.targetId / 10) ? LocalSide : GlobalSide;
    }
}

// Step d has the same index in all three models. Targets are sought by name in the local and
// global models, so their sets and surfaces have to be in place before this runs.
void SubmodelMerger::CutLoadSteps(const FemModel& full, FemModel& local, FemModel& global) const
{
    for (int d = 0; d < full.loadSteps.Count(); ++d) {
        // Both models must arrive with their first step present, since steps are added only from
        // index 1 on. Adding comes first so that index d exists when the references below are
        // taken.
        if (d > 0) {
            local.AddLoadStep();
            global.AddLoadStep();
        }
        const FemModel::LoadStep& from = full.loadSteps[d];
        FemModel::LoadStep& toLocal = local.loadSteps[d];
        FemModel::LoadStep& toGlobal = global.loadSteps[d];
        if (from.attrs) {
            toLocal.attrs = from.attrs;
            toGlobal.attrs = from.attrs;
        }
        if (from.hasCaseData) {
            for (FemModel::LoadStep* step : {&toLocal, &toGlobal}) {
                step->CopyCaseData(from);
                step->hasCaseData = true;
            }
        }
        if (from.modelChanges.Count() > 0)
            toGlobal.modelChanges = from.modelChanges;

        for (int k = 0; k < from.bcIds.Count(); ++k) {
            const CutCondition* condition = full.boundConds.Find(from.bcIds[k]);
            if (!condition)
                continue;
            // The factor list may be shorter than the id list, and a missing factor counts as 1.0:
            // with three ids and two factors, the third condition is taken at full size.
            const double factor = k < from.factors.Count() ? from.factors[k] : 1.0;
            // This test comes before the target kind is looked at, so a condition with this
            // attribute goes to the global model alone, whatever it acts on.
            if (HasAttr(condition->attrs.get(), "NATIVE_ELEM")) {
                AddToStep(global, toGlobal, *condition, factor);
                continue;
            }
            // The range test relies on the node, element and face kinds being neighbours in the
            // enum; a new kind placed between them would be treated as a single target.
            if (condition->targetKind >= CutCondition::NodeTarget && condition->targetKind <= CutCondition::FaceTarget) {
                // A condition on one node, element or face goes with it.
                if (SingleTargetSide(*condition) == LocalSide)
                    AddToStep(local, toLocal, *condition, factor);
                else
                    AddToStep(global, toGlobal, *condition, factor);
                continue;
            }
            // These are two separate tests, not an either-or: a set that the cut divides can exist
            // under the same name in both models, and then each gets its own copy with the same
            // factor.
            if (HasNamedTarget(full, local, *condition))
                AddToStep(local, toLocal, *condition, factor);
            if (HasNamedTarget(full, global, *condition))
                AddToStep(global, toGlobal, *condition, factor);
        }
    }
    local.solverTables = full.solverTables;
    global.solverTables = full.solverTables;
}

Pair<bool, bool> SubmodelMerger::NamePresence(const List<String>& names, const FemModel& local,
                                              const FemModel& global)
{
    // The first member answers for the local model and the second for the global one; both can be
    // true. One name found is enough, and it may be that of a surface or of a node set.
    Pair<bool, bool> presence {false, false};
    for (const String& name : names) {
        presence.first = presence.first || local.surfaceIds.Contains(name) || local.nodeSetIds.Contains(name);
        presence.second = presence.second || global.surfaceIds.Contains(name) || global.nodeSetIds.Contains(name);
    }
    return presence;
}

// The number of nodes tells the shape, and an element with a count not handled here adds nothing.
// The nodes are keys of the set, so one shared by neighbouring elements is entered once as calls
// add up.
void SubmodelMerger::CollectSurfaceElementCorners(const FemModel::Elem& elem, IdSet& corners)
{
    const List<int>& nodes = elem.nodes;
    const int count = nodes.Count();
    List<int> positions;
    if (count == 3 || count == 6) {
        for (int i = 0; i < count; ++i)
            positions.Append(i);
    } else if (count == 4) {
        // A four-node element that repeats its third node is a triangle: nodes 10, 11, 12, 12 give
        // 10, 11 and 12.
        positions = nodes[3] == nodes[2] ? List<int> {0, 1, 2} : List<int> {0, 1, 2, 3};
    } else if (count == 8) {
        positions = nodes[3] == nodes[2] ? List<int> {0, 1, 2, 4, 5, 6} : List<int> {0, 1, 2, 3, 4, 5, 6, 7};
    }
    for (int i : positions)
        corners.Set(nodes[i], 0);
}

void SubmodelMerger::CutConnections(const FemModel& full, FemModel& local, FemModel& global) const
{
    for (const auto entry : full.ties) {
        const FemModel::SurfPairDef& tie = entry.value;
        const Pair<bool, bool> first = NamePresence(tie.firstSurfaces, local, global);
        const Pair<bool, bool> second = NamePresence(tie.secondSurfaces, local, global);
        // A tie is local only when both sides are there and neither reaches into the global model.
        // A surface present in both models is enough to rule this out.
        if (first.first && second.first && !first.second && !second.second) {
            local.AddTie(tie);
        } else if (first.second && second.second) {
            global.AddTie(tie);
        } else {
            // This is reached, for example, when one side is only local and the other only global.
            // The surfaces are named to the user only when each side has exactly one, since
            // otherwise the pairing is not plain.
            FemWarning("*Tie %s not copied to either local or global", tie.name.CStr());
            if (tie.firstSurfaces.Count() == 1 && tie.secondSurfaces.Count() == 1)
                FemWarning("Define a (extra) connection for %s and %s", tie.firstSurfaces[0].CStr(),
                           tie.secondSurfaces[0].CStr());
        }
    }
    for (const auto entry : full.contactPairs) {
        const FemModel::SurfPairDef& pair = entry.value;
        const Pair<bool, bool> first = NamePresence(pair.firstSurfaces, local, global);
        const Pair<bool, bool> second = NamePresence(pair.secondSurfaces, local, global);
        if (first.first && second.first && !first.second && !second.second) {
            local.AddContactPair(pair);
            continue;
        }
        // Unlike a tie, a contact pair that is not purely local is always kept in the global
        // model, even when a side is missing there. The reference is to the stored record, so the
        // attribute set below stays with it.
        FemModel::SurfPairDef& copy = global.AddContactPair(pair);
        if (first.second && second.second)
            continue;
        // Split by the cut: kept in the global model, marked for the writer.
        String split;
        if (pair.firstSurfaces.Count() > 0)
            split = pair.firstSurfaces[0];
        // Only the first surface of each side is used: A and B give "A_B", and if one side is
        // empty the other name stands without an underscore.
        if (pair.secondSurfaces.Count() > 0) {
            if (!split.IsEmpty())
                split += "_";
            split += pair.secondSurfaces[0];
        }
        copy.attrs.Ensure().SetString("split_contact_surface", split);
    }
}

// Handles native surface elements whose real constant occurs on both sides of the cut: the local
// elements are replaced by node sets, while the global elements stay.
void SubmodelMerger::CutNativeSurfaceElems(FemModel& local, FemModel& global) const
{
    const NativeNumbers localNumbers(local);
    const NativeNumbers globalNumbers(global);
    bool elemSetSplit = false;
    int elemType = -1;
    for (const auto entry : localNumbers.elemSets) {
        if (!globalNumbers.elemSets.Contains(entry.key))
            continue;
        elemSetSplit = true;
        if (const int* type = localNumbers.typeOfSet.Find(entry.key))
            elemType = *type;
    }
    List<int> shared;
    for (const auto entry : localNumbers.realConstants) {
        if (globalNumbers.realConstants.Contains(entry.key))
            shared.Append(entry.key);
    }
    // A shared real constant decides whether anything is done; a shared element set only decides
    // how. Without a shared real constant both models are left as they are.
    if (shared.Count() == 0)
        return;

    FemWarning("Surface split between local and global");
    if (elemSetSplit) {
        FemWarning("Deleting surface elements from local and creating node set");
        IdSet corners;
        List<int> removed;
        // All native elements of the local model are turned into nodes here, not just those of the
        // shared element set.
        for (const auto entry : local.nativeElems) {
            CollectSurfaceElementCorners(entry.value, corners);
            removed.Append(entry.key);
        }
        for (int id : removed)
            RemoveNativeElem(local, id);
        local.NodeSet(elemType == 154 ? "local_surf154_nodes" : "local_contact_surface").AddMembers(corners);
        return;
    }
    FemWarning("Surface separated by local / global split");
    FemWarning("Creating node sets from element surfaces");
    // Each shared number gets its own pair of sets: 7 gives local_contact_rcset_7 and
    // global_contact_rcset_7. Local elements with other numbers remain.
    for (int rc : shared) {
        IdSet localCorners;
        List<int> removed;
        for (const auto entry : local.nativeElems) {
            if (IntAttrOr(entry.value.attrs.get(), "native_element_rc", -1) != rc)
                continue;
            CollectSurfaceElementCorners(entry.value, localCorners);
            removed.Append(entry.key);
        }
        for (int id : removed)
            RemoveNativeElem(local, id);
        local.NodeSet(String::Format("local_contact_rcset_%d", rc)).AddMembers(localCorners);

        IdSet globalCorners;
        for (const auto entry : global.nativeElems) {
            if (IntAttrOr(entry.value.attrs.get(), "native_element_rc", -1) == rc)
                CollectSurfaceElementCorners(entry.value, globalCorners);
        }
        global.NodeSet(String::Format("global_contact_rcset_%d", rc)).AddMembers(globalCorners);
    }
}

void SubmodelMerger::CutConstraints(const FemModel& full, FemModel& local, FemModel& global) const
{
    // One node known to lie elsewhere is enough for true. A node with a negative side is passed
    // over and does not by itself push a constraint out of the local model.
    const auto offLocal = [this](const List<int>& nodes) {
        for (int node : nodes) {
            const int side = NodeSide(node);
            if (side >= 0 && side != LocalSide)
                return true;
        }
        return false;
    };

    for (const auto entry : full.cpSets) {
        const FemModel::CpSet& cp = entry.value;
        bool inLocal = false;
        bool inGlobal = false;
        // The paired form takes precedence over the single set, and both of its sets must be in
        // the same model for that model to qualify.
        if (!cp.firstPairedSet.IsEmpty() && !cp.secondPairedSet.IsEmpty()) {
            inLocal = local.nodeSetIds.Contains(cp.firstPairedSet) && local.nodeSetIds.Contains(cp.secondPairedSet);
            inGlobal = global.nodeSetIds.Contains(cp.firstPairedSet) && global.nodeSetIds.Contains(cp.secondPairedSet);
        } else if (!cp.nodeSet.IsEmpty()) {
            inLocal = local.nodeSetIds.Contains(cp.nodeSet);
            inGlobal = global.nodeSetIds.Contains(cp.nodeSet);
        }
        if (inLocal && inGlobal)
            FemWarning("CP data cannot be split between local and global");
        // The global model wins when both qualify, so the coupled set is added once at most.
        if (inGlobal)
            global.AddCpSet(cp);
        else if (inLocal)
            local.AddCpSet(cp);
    }

    for (const auto entry : full.groups) {
        const FemModel::Group& equation = entry.value;
        // An equation cannot be divided, so a single node off the local side moves it whole to the
        // global model. It keeps its key either way.
        FemModel& target = offLocal(equation.ids) || HasAttr(equation.attrs.get(), "group_list") ? global : local;
        target.groups.Set(entry.key, equation);
    }

    for (const auto entry : full.rigidBodies) {
        const FemModel::RigidBody& body = entry.value;
        // The global model gets every rigid body; the local one gets a further copy only if all
        // that the body names is there. The reference node set is required, so it is tested
        // without the allowance for empty names.
        global.AddRigidBody(body);
        if (local.nodeSetIds.Contains(body.refNode) && EmptyOrIn(body.pinNodeSet, local.nodeSetIds)
            && EmptyOrIn(body.tieNodeSet, local.nodeSetIds) && EmptyOrIn(body.elemSet, local.elemSetIds)
            && EmptyOrIn(body.analyticalSurface, local.surfaceIds))
            local.AddRigidBody(body);
    }

    for (const auto entry : full.couplings) {
        const FemModel::Coupling& coupling = entry.value;
        global.AddCoupling(coupling);
        if (local.nodeSetIds.Contains(coupling.refNode) && EmptyOrIn(coupling.surface, local.surfaceIds))
            local.AddCoupling(coupling);
    }

    for (const auto entry : full.mpcs) {
        const FemModel::Mpc& mpc = entry.value;
        // The node test finds nothing in empty lists and would answer false, which means local; a
        // constraint without nodes is therefore sent to the global model explicitly.
        const bool empty = mpc.refNodes.Count() == 0 && mpc.nodes.Count() == 0;
        FemModel& target = empty || offLocal(mpc.refNodes) || offLocal(mpc.nodes) ? global : local;
        target.AddMpc(entry.key, mpc);
    }

    for (const auto entry : full.pretensionSections)
        global.AddPretensionSection(entry.key, entry.value);

    for (const auto entry : full.amplitudes) {
        if (entry.key <= 0)
            continue;
        global.AddAmplitude(entry.key, entry.value);
        // An amplitude without points goes to the global model only; one with points is held by
        // both under the same key.
        if (entry.value.points.Count() > 0)
            local.AddAmplitude(entry.key, entry.value);
    }
}

} // namespace ZTools
