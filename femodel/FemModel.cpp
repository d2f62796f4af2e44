/*
 * Adds, removes, copies and clears the records of a finite element model, which are held in tables
 * keyed by id. The add methods hand StoreRecord a table together with the id counter that belongs
 * to it. Single edits of ordinary nodes and elements also clear nodeElemMapValid, because the
 * node-to-element map no longer matches the tables. Copying and moving share AssignFrom, which
 * ends by pointing the owner of sets, boundary conditions and load steps at the receiving model.
 */
#include "femodel/FemModel.h"

#include "base/IdRoom.h"

#include <type_traits>
#include <utility>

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
    // The cast does not check the code, so the caller must pass a value of ElemType.
    elem.type = static_cast<ElemType>(type);
    // Exactly sized, and moved into the table: a model holds millions of elements.
    elem.nodes = List<int>(nodeIds.begin(), nodeIds.Count());
    return elem;
}

// The limit is tested before the addition because signed overflow is undefined. A last id of 41
// gives 42, and INT_MAX ends in the error, which names the table.
int NextFreeId(int last, const char* table)
{
    if (last >= INT_MAX) [[unlikely]]
        ThrowNoIdRoom(last, table);
    return last + 1;
}

// The counter follows the highest id, not the number of records: at 10, id 7 leaves it alone and
// id 15 lifts it to 15, after which NextFreeId gives 16.
void FemModel::RaiseCounter(int& counter, int id)
{
    if (id > counter)
        counter = id;
}

FemModel::FemModel()
{
    loadSteps.Append(LoadStep());
    // The owner is set on the stored step, reached by index -1, and not on the temporary that was
    // appended.
    loadSteps[-1].owner = this;
    CoordSys base;
    base.name = "%%base";
    // Id 0 is the coordinate system that AddNativeNode gives to nodes made from a bare position.
    coordSystems.Set(0, base);
}

// Does not run the default constructor, so no first load step or base coordinate system is made
// just to be replaced by the assignment.
FemModel::FemModel(const FemModel& other) : FemModelCounters(), FemModelNameMaps()
{
    *this = other;
}

FemModel::FemModel(FemModel&& other) noexcept : FemModelCounters(), FemModelNameMaps()
{
    *this = std::move(other);
}

FemModel::~FemModel() = default;

FemModel& FemModel::operator=(const FemModel& other)
{
    if (this != &other)
        AssignFrom(other);
    return *this;
}

// Being noexcept, it ends the program through std::terminate if moving a member throws. The
// address test keeps a model from being moved onto itself.
FemModel& FemModel::operator=(FemModel&& other) noexcept
{
    if (this != &other)
        AssignFrom(std::move(other));
    return *this;
}

// One list of the members for the copy and the move: a member added to the
// model is copied and moved alike.
template <class Source>
void FemModel::AssignFrom(Source&& other)
{
    // Yields an rvalue when the source is moved from and a const reference when it is copied.
    // decltype(auto) matters here: plain auto would return by value and build an extra temporary
    // of every table.
    const auto take = [](auto& member) -> decltype(auto) {
        if constexpr (std::is_rvalue_reference_v<Source&&>)
            return std::move(member);
        else
            return static_cast<const std::remove_reference_t<decltype(member)>&>(member);
    };
    nodes = take(other.nodes);
    nativeNodes = take(other.nativeNodes);
    elems = take(other.elems);
    nativeElems = take(other.nativeElems);
    materials = take(other.materials);
    nodeSets = take(other.nodeSets);
    elemSets = take(other.elemSets);
    surfSets = take(other.surfSets);
    surfaces = take(other.surfaces);
    sections = take(other.sections);
    contactPairs = take(other.contactPairs);
    ties = take(other.ties);
    coordSystems = take(other.coordSystems);
    amplitudes = take(other.amplitudes);
    boundConds = take(other.boundConds);
    cpSets = take(other.cpSets);
    groups = take(other.groups);
    rigidBodies = take(other.rigidBodies);
    couplings = take(other.couplings);
    mpcs = take(other.mpcs);
    equations = take(other.equations);
    loadSteps = take(other.loadSteps);
    pretensionSections = take(other.pretensionSections);
    solverTables = take(other.solverTables);
    nativePressures = take(other.nativePressures);
    nativeElemNodes = take(other.nativeElemNodes);
    nativeElemTypes = take(other.nativeElemTypes);

    // Source is a const type in the copy and a plain one in the move. The base types chosen below
    // follow it, because static_cast cannot take constness away.
    constexpr bool fromConst = std::is_const_v<std::remove_reference_t<Source>>;
    using Counters = std::conditional_t<fromConst, const FemModelCounters, FemModelCounters>;
    using NameMaps = std::conditional_t<fromConst, const FemModelNameMaps, FemModelNameMaps>;
    // The counters and name maps are assigned as whole base parts, so a member added to either
    // base is carried over without a line here.
    static_cast<FemModelCounters&>(*this) = take(static_cast<Counters&>(other));
    static_cast<FemModelNameMaps&>(*this) = take(static_cast<NameMaps&>(other));
    attrs = take(other.attrs);
    crackFaces = take(other.crackFaces);
    crackFacesOfNode = take(other.crackFacesOfNode);
    // The flag travels with the map, so a map that was valid in the source is still usable in the
    // receiver.
    nodeElemMapValid = other.nodeElemMapValid;
    nodeElemMap = take(other.nodeElemMap);
    nativeNodeElemMap = take(other.nativeNodeElemMap);
    fromLinear = other.fromLinear;

    // Comes after the table assignments; any earlier, it would set the owner on records that are
    // about to be replaced.
    AdoptOwnedRecords();
}

// Without this, a record taken from another model could go on referring to that model, even after
// its destruction. A new kind of record with an owner field needs its own loop here.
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
    // An empty map must not pass for a valid one, or nodes added later by other means would seem
    // to have no elements.
    nodeElemMapValid = false;

    // Every counter starts afresh except the rigid-body and coupling ones;
    // the surface-set counter restarts at 0, not at its initial -1.
    FemModelCounters fresh;
    fresh.lastSurfSetId = 0;
    fresh.lastRigidBodyId = lastRigidBodyId;
    fresh.lastCouplingId = lastCouplingId;
    // Replaces all counters in one assignment; the values to be preserved were put into fresh
    // beforehand. A counter added to the base is therefore reset as well.
    static_cast<FemModelCounters&>(*this) = fresh;
    static_cast<FemModelNameMaps&>(*this) = FemModelNameMaps();
}

FemModel::Node& FemModel::AddNode(int id, const Node& node)
{
    const EditCheck<FemModel> editCheck(*this);
    // Cleared before the store, so that a store that throws cannot leave the map marked valid over
    // a changed table.
    nodeElemMapValid = false;
    return StoreRecord(nodes, &lastNodeId, id, node);
}

FemModel::Node& FemModel::AddNode(int id, const Trivex& position, int coordSys)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    return StoreRecord(nodes, &lastNodeId, id, MakeNode(position, coordSys));
}

// Moves the records out of the caller's array and leaves the ids in place. Afterwards the array's
// records should be treated as used up.
template <class Record>
void FemModel::StoreRecords(Dict<int, Record>& table, int& counter, Pair<int, Record>* entries, int count)
{
    const auto idOf = [entries](int t) { return entries[t].first; };
    StoreRecordsOf(table, counter, count, idOf,
                   [entries](int t, Record& record) { record = std::move(entries[t].second); });
}

void FemModel::AddNodes(Pair<int, Node>* entries, int count)
{
    StoreRecords(nodes, lastNodeId, entries, count);
}

void FemModel::AddElems(Pair<int, Elem>* entries, int count)
{
    StoreRecords(elems, lastElemId, entries, count);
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

// Uses lastNodeId just as AddNode does, so ordinary and native nodes draw on one range of ids
// although they sit in separate tables.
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

// Shares lastElemId with the ordinary elements in the same way.
FemModel::Elem& FemModel::AddNativeElem(int id, const Elem& elem)
{
    const EditCheck<FemModel> editCheck(*this);
    return StoreRecord(nativeElems, &lastElemId, id, elem);
}

FemModel::Elem& FemModel::AddNativeElem(int id, int propId, const List<int>& nodeIds)
{
    const EditCheck<FemModel> editCheck(*this);
    // ElemNative has no element class, so ElemClassOf reports KindNone for such a record and
    // LocalFaceNodes finds no face.
    return StoreRecord(nativeElems, &lastElemId, id, MakeElem(propId, ElemNative, nodeIds));
}

// Elements that list the node keep its id; RemoveElemsWithMissingNodes can drop them afterwards in
// a single pass. The counter is not lowered.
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

// The node list and the type are filed under the same id as the element, so all three entries go
// together.
void FemModel::RemoveNativeElem(int id)
{
    const EditCheck<FemModel> editCheck(*this);
    nodeElemMapValid = false;
    nativeElems.Remove(id);
    nativeElemNodes.Remove(id);
    nativeElemTypes.Remove(id);
}

// Collects the ids first and removes them afterwards, so the table does not change while the loop
// walks it. Native elements are not examined.
void FemModel::RemoveElemsWithMissingNodes()
{
    const EditCheck<FemModel> editCheck(*this);
    List<int> broken;
    for (auto entry : elems) {
        for (int nodeId : entry.value.nodes) {
            // Id 0 is passed over as an unfilled place: an element with nodes 5, 0, 9 stays as
            // long as 5 and 9 exist.
            if (nodeId != 0 && !nodes.Contains(nodeId)) {
                broken.Append(entry.key);
                // One missing node is enough, and stopping here keeps the id from being listed
                // twice.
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
    // The overload opens its own EditCheck while this one is still alive, so the two nest on the
    // same model.
    return AddSurface(id, surface);
}

FemModel::Surface& FemModel::AddSurface(int id, const Surface& surface)
{
    const EditCheck<FemModel> editCheck(*this);
    Surface& stored = StoreRecord(surfaces, &lastSurfaceId, id, surface);
    // Entered after the store, so a store that throws leaves no name leading to a surface that was
    // not added.
    surfaceIds.Set(stored.name, id);
    return stored;
}

} // namespace ZTools
