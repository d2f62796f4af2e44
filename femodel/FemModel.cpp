#include "femodel/FemModel.h"

namespace ZTools {

FemModel::Node FemModel::MakeNode(const Trivex& position, int coordSys)
{
    Node node;
    node.coordSys = coordSys;
    node.position = position;
    return node;
}

FemModel::Elem FemModel::MakeElem(int propId, int type, const List<int>& nodeIds)
{
    Elem elem;
    elem.propId = propId;
    elem.type = static_cast<ElemType>(type);
    // Exactly sized, and moved into the table: a model holds millions of elements.
    elem.nodes = List<int>(nodeIds.begin(), nodeIds.Count());
    return elem;
}

void FemModel::RaiseCounter(int& counter, int id)
{
    if (id > counter)
        counter = id;
}

FemModel::FemModel()
{
    loadSteps.Append(LoadStep());
    loadSteps[-1].owner = this;
    CoordSys base;
    base.name = "%%base";
    coordSystems.Set(0, base);
}

FemModel::FemModel(const FemModel& other) : FemModelCounters(), FemModelNameMaps()
{
    *this = other;
}

FemModel::~FemModel() = default;

FemModel& FemModel::operator=(const FemModel& other)
{
    if (this == &other)
        return *this;
    nodes = other.nodes;
    nativeNodes = other.nativeNodes;
    elems = other.elems;
    nativeElems = other.nativeElems;
    materials = other.materials;
    nodeSets = other.nodeSets;
    elemSets = other.elemSets;
    surfSets = other.surfSets;
    surfaces = other.surfaces;
    sections = other.sections;
    contactPairs = other.contactPairs;
    ties = other.ties;
    coordSystems = other.coordSystems;
    amplitudes = other.amplitudes;
    boundConds = other.boundConds;
    cpSets = other.cpSets;
    groups = other.groups;
    rigidBodies = other.rigidBodies;
    couplings = other.couplings;
    mpcs = other.mpcs;
    equations = other.equations;
    loadSteps = other.loadSteps;
    pretensionSections = other.pretensionSections;
    solverTables = other.solverTables;
    nativePressures = other.nativePressures;
    nativeElemNodes = other.nativeElemNodes;
    nativeElemTypes = other.nativeElemTypes;

    static_cast<FemModelCounters&>(*this) = other;
    static_cast<FemModelNameMaps&>(*this) = other;
    attrs = other.attrs;
    crackFaces = other.crackFaces;
    crackFacesOfNode = other.crackFacesOfNode;
    nodeElemMapValid = other.nodeElemMapValid;
    nodeElemMap = other.nodeElemMap;
    nativeNodeElemMap = other.nativeNodeElemMap;
    fromLinear = other.fromLinear;

    AdoptOwnedRecords();
    return *this;
}

void FemModel::AdoptOwnedRecords()
{
    for (auto entry : nodeSets)
        entry.value.owner = this;
    for (auto entry : elemSets)
        entry.value.owner = this;
    for (auto entry : surfSets)
        entry.value.owner = this;
    for (auto entry : boundConds)
        entry.value.owner = this;
    for (LoadStep& step : loadSteps)
        step.owner = this;
}

void FemModel::Clear()
{
    const EditCheck<FemModel> editCheck(*this);
    nodes.Clear();
    elems.Clear();
    nativeNodes.Clear();
    nativeElems.Clear();
    materials.Clear();
    nodeSets.Clear();
    elemSets.Clear();
    surfSets.Clear();
    surfaces.Clear();
    sections.Clear();
    contactPairs.Clear();
    ties.Clear();
    couplings.Clear();
    coordSystems.Clear();
    amplitudes.Clear();
    boundConds.Clear();
    cpSets.Clear();
    groups.Clear();
    rigidBodies.Clear();
    mpcs.Clear();
    equations.Clear();
    pretensionSections.Clear();
    attrs.Clear();
    crackFaces.Clear();
    crackFacesOfNode.Clear();
    nodeElemMap.Clear();
    nodeElemMapValid = false;

    // Every counter starts afresh except the rigid-body and coupling ones;
    // the surface-set counter restarts at 0, not at its initial -1.
    FemModelCounters fresh;
    fresh.lastSurfSetId = 0;
    fresh.lastRigidBodyId = lastRigidBodyId;
    fresh.lastCouplingId = lastCouplingId;
    static_cast<FemModelCounters&>(*this) = fresh;
    static_cast<FemModelNameMaps&>(*this) = FemModelNameMaps();
}

FemModel::Node& FemModel::AddNode(int id, const Node& node)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    return StoreRecord(nodes, &lastNodeId, id, node);
}

FemModel::Node& FemModel::AddNode(int id, const Trivex& position, int coordSys)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    return StoreRecord(nodes, &lastNodeId, id, MakeNode(position, coordSys));
}

void FemModel::AddNodes(Pair<int, Node>* entries, int count)
{
    const EditCheck<FemModel> editCheck(*this);
    if (count <= 0)
        return;
    nodeElemMapValid = false;
    for (int i = 0; i < count; ++i) {
        entries[i].second.id = entries[i].first;
        RaiseCounter(lastNodeId, entries[i].first);
    }
    nodes.AddAll(entries, count);
}

FemModel::Elem& FemModel::AddElem(int id, const Elem& elem)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    return StoreRecord(elems, &lastElemId, id, elem);
}

FemModel::Elem& FemModel::AddElem(int id, int propId, int type, const List<int>& nodeIds)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    return StoreRecord(elems, &lastElemId, id, MakeElem(propId, type, nodeIds));
}

FemModel::Node& FemModel::AddNativeNode(int id, const Node& node)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(nativeNodes, &lastNodeId, id, node);
}

FemModel::Node& FemModel::AddNativeNode(int id, const Trivex& position)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(nativeNodes, &lastNodeId, id, MakeNode(position, 0));
}

FemModel::Elem& FemModel::AddNativeElem(int id, const Elem& elem)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(nativeElems, &lastElemId, id, elem);
}

FemModel::Elem& FemModel::AddNativeElem(int id, int propId, const List<int>& nodeIds)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(nativeElems, &lastElemId, id, MakeElem(propId, ElemNative, nodeIds));
}

void FemModel::RemoveNode(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    nodes.Remove(id);
}

void FemModel::RemoveElem(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    elems.Remove(id);
}

void FemModel::RemoveNativeElem(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    nativeElems.Remove(id);
    nativeElemNodes.Remove(id);
    nativeElemTypes.Remove(id);
}

void FemModel::RemoveElemsWithMissingNodes()
{
    const EditCheck<FemModel> editCheck(*this);
    List<int> broken;
    for (auto entry : elems) {
        for (int nodeId : entry.value.nodes) {
            if (nodeId != 0 && !nodes.Contains(nodeId)) {
                broken.Append(entry.key);
                break;
            }
        }
    }
    for (int elemId : broken)
        elems.Remove(elemId);
    nodeElemMapValid = false;
}

FemModel::Surface& FemModel::AddSurface(int id, const String& name, int type)
{
    const EditCheck<FemModel> editCheck(*this);
    Surface surface;
    surface.id = id;
    surface.name = name;
    surface.type = type;
    return AddSurface(id, surface);
}

FemModel::Surface& FemModel::AddSurface(int id, const Surface& surface)
{
    const EditCheck<FemModel> editCheck(*this);
    Surface& stored = StoreRecord(surfaces, &lastSurfaceId, id, surface);
    surfaceIds.Set(stored.name, id);
    return stored;
}

} // namespace ZTools
