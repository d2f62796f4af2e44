/*
 * Collects nodal results and boundary temperatures of an element into lists ordered like its
 * nodes, and interpolates such lists at points. GatherNodal is the shared reader: the element
 * getters call it directly, and ValueAtPoint calls it once FindElement has located the point.
 * Solid elements are read in reduced form, so lists, node ids and shape class have to stay in
 * step. For remeshing, MapRemeshedNodes records where new nodes lie in this mesh, and
 * TransferBcTemperatures then uses those locations, so it has to run second.
 */
#include "transforms/MeshTools.h"

#include "femodel/ElemClass.h"
#include "femodel/ElemClassOf.h"
#include "femodel/ElemFaces.h"
#include "femodel/FemWarning.h"
#include "femodel/Set.h"
#include "femodel/SurfElemClass.h"

#include <cmath>
#include <iostream>

namespace ZTools {

namespace {

using ResultsType = FemResults::ResultsType;

// The overloads let the templates below pick the right accessor from the type of value, so a
// single GatherNodal serves scalars, vectors and tensors.
void ReadValue(const FemResults& results, int node, ResultsType type, const ResultsId& step, double& value)
{
    value = results.ScalarValue(node, 0, type, step);
}

void ReadValue(const FemResults& results, int node, ResultsType type, const ResultsId& step, Trivex& value)
{
    value = results.VectorValue(node, 0, type, step);
}

void ReadValue(const FemResults& results, int node, ResultsType type, const ResultsId& step, ColTensor& value)
{
    value = results.TensorValue(node, 0, type, step);
}

double Mean(double a, double b)
{
    return 0.5 * (a + b);
}

Trivex Mean(const Trivex& a, const Trivex& b)
{
    return 0.5 * (a + b);
}

// Averages the six stored components one by one.
ColTensor Mean(const ColTensor& a, const ColTensor& b)
{
    ColTensor mean;
    for (int c = 0; c < 6; ++c)
        mean.v[c] = 0.5 * (a.v[c] + b.v[c]);
    return mean;
}

// As with ReadValue, the element type of the list selects the interpolation, which lets
// ValueAtPoint stay generic.
double Interpolate(const ElemClass& elemClass, const Trivex& natural, const List<double>& values)
{
    return MeshTools::InterpScalar(elemClass, natural, values);
}

Trivex Interpolate(const ElemClass& elemClass, const Trivex& natural, const List<Trivex>& values)
{
    return MeshTools::InterpVector(elemClass, natural, values);
}

ColTensor Interpolate(const ElemClass& elemClass, const Trivex& natural, const List<ColTensor>& values)
{
    return MeshTools::InterpTensor(elemClass, natural, values);
}

// The edge ends of a local node of an element (the node itself twice for a
// corner), whatever kind of class the element has.
void EdgeEnds(const ElemClass* solidClass, const SurfElemClass* surfClass, int node, int& first, int& second)
{
    // Set before any class is asked, so an element with neither class reports the node as both of
    // its own ends and is treated like a corner.
    first = second = node;
    if (solidClass)
        solidClass->MidsideEnds(node, first, second);
    else if (surfClass)
        surfClass->MidsideEnds(node, first, second);
}

// The node ids and class of an element as it is solved: solids reduced,
// planar and surface elements as they are.
void SolvedForm(const Fem::Elem& elem, List<int>& nodeIds, const ElemClass*& solidClass,
                const SurfElemClass*& surfClass)
{
    solidClass = nullptr;
    surfClass = nullptr;
    const int kind = FemModel::ElemClassOf(elem.type, solidClass, surfClass);
    if (kind == Fem::KindSolid) {
        // The class is taken from the reduced element, and nodeIds from the same call. Mixing the
        // reduced class with the full node list would make local node numbers point at the wrong
        // nodes.
        solidClass = Fem::SolidElemClassOf(MeshTools::ReducedElem(elem, nodeIds));
        return;
    }
    nodeIds = elem.nodes;
}

} // namespace

// Appends one value per node of the solved form, in node order: the stored value, else the mean of
// the two edge ends, else zero. Returns -1 when the element is missing (values is then empty), 0
// when at least one node fell back to zero, and 1 otherwise. ownValue becomes true only when some
// node has a stored value of its own; a mean does not count.
template <class T>
int MeshTools::GatherNodal(const FemModel& model, int elemId, ResultsType type, const ResultsId& step, bool verbose,
                           const char* missingText, List<T>& values, bool& ownValue) const
{
    values.Clear();
    ownValue = false;
    const Fem::Elem* elem = model.elems.Find(elemId);
    if (!elem) {
        std::cout << "Missing element: " << elemId << "\n";
        return -1;
    }
    List<int> nodeIds;
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    SolvedForm(*elem, nodeIds, solidClass, surfClass);

    // Without results this answers false for every node, so the list is filled with zeros instead
    // of a null pointer being read.
    const auto has = [&](int node) { return results && results->HasValue(node, 0, type, step); };
    int status = 1;
    for (int i = 0; i < nodeIds.Count(); ++i) {
        const int node = nodeIds[i];
        T value{};
        if (has(node)) {
            ReadValue(*results, node, type, step, value);
            values.Append(value);
            ownValue = true;
            continue;
        }
        int first = i, second = i;
        EdgeEnds(solidClass, surfClass, i, first, second);
        // A corner has first equal to i and so never counts as mid-side. The two range checks keep
        // the lookups below inside nodeIds when the class names an end that the element does not
        // list.
        const bool isMidside = first != i && first < nodeIds.Count() && second < nodeIds.Count();
        if (isMidside && has(nodeIds[first]) && has(nodeIds[second])) {
            T a{}, b{};
            ReadValue(*results, nodeIds[first], type, step, a);
            ReadValue(*results, nodeIds[second], type, step, b);
            // Ends holding 10 and 20 give 15, and the status stays as it was. Both ends must have
            // stored values; a mean is never built on a zero fallback.
            values.Append(Mean(a, b));
            continue;
        }
        if (verbose && missingText)
            std::cout << missingText << node << "\n";
        // The zero keeps values aligned with the nodes; skipping the entry would shift all later
        // values to the wrong shape functions.
        values.Append(T{});
        status = 0;
    }
    return status;
}

// Returns the status of GatherNodal: -1, 0 or 1. Testing it as a plain boolean would take the -1
// of a missing element for success.
int MeshTools::ElemDisplacements(int elemId, List<Trivex>& values, const ResultsId& step, bool verbose)
{
    bool own = false;
    return GatherNodal(*this, elemId, FemResults::Displacement, step, verbose, "Missing displacement data at node: ",
                       values, own);
}

int MeshTools::ElemStrains(int elemId, List<ColTensor>& values, const ResultsId& step, bool verbose)
{
    bool own = false;
    return GatherNodal(*this, elemId, FemResults::TotalStrain, step, verbose, "Missing strain data at node: ", values,
                       own);
}

int MeshTools::ElemStresses(int elemId, List<ColTensor>& values, const ResultsId& step, bool verbose)
{
    bool own = false;
    return GatherNodal(*this, elemId, FemResults::Stress, step, verbose, "Missing stress data at node: ", values,
                       own);
}

// The element is looked up in surfaceModel but the values come from this object's results, so both
// have to use the same node ids.
int MeshTools::SurfElemDisplacements(int surfElemId, List<Trivex>& values, const ResultsId& step, bool verbose)
{
    bool own = false;
    return GatherNodal(*surfaceModel, surfElemId, FemResults::Displacement, step, verbose,
                       "Missing displacement data at node: ", values, own);
}

// True means that at least one node has a stored temperature, not that all have. The list may
// still contain means and zeros.
bool MeshTools::ElemTemperatures(int elemId, List<double>& values, const ResultsId& step, bool verbose)
{
    bool own = false;
    GatherNodal(*this, elemId, FemResults::Temperature, step, verbose, "Missing temperature data at node: ", values,
                own);
    return own;
}

// With no missing-data text, verbose prints nothing for nodes without a status; a missing element
// is still reported.
bool MeshTools::ElemContactStatus(int elemId, List<double>& values, const ResultsId& step, bool verbose)
{
    bool own = false;
    GatherNodal(*this, elemId, FemResults::ContactStatus, step, verbose, nullptr, values, own);
    return own;
}

// Fills one temperature per node of the solved form from the value list the condition selects in
// its node set. Nodes not in that list get the mean of their edge ends or, failing that, zero with
// a message.
void MeshTools::ElemBcTemperatures(int elemId, const BoundCond& condition, List<double>& values)
{
    values.Clear();
    const Dict<int, double>* table = nullptr;
    if (condition.owner && condition.targetKind == BoundCond::NodeSetTarget
        && condition.owner->nodeSets.Contains(condition.targetId)) {
        const Set& nodeSet = condition.NodeSet();
        // A negative or too large index leaves table null, and each node then goes through the
        // fallbacks below.
        if (condition.setValueList >= 0 && condition.setValueList < nodeSet.distributions.Count())
            table = &nodeSet.distributions[condition.setValueList];
    }
    List<int> nodeIds;
    const ElemClass* solidClass = nullptr;
    const SurfElemClass* surfClass = nullptr;
    SolvedForm(elems.Get(elemId), nodeIds, solidClass, surfClass);
    for (int i = 0; i < nodeIds.Count(); ++i) {
        const double* value = table ? table->Find(nodeIds[i]) : nullptr;
        if (value) {
            values.Append(*value);
            continue;
        }
        // A mid-side node follows its corners, so their values are known by now.
        int first = i, second = i;
        EdgeEnds(solidClass, surfClass, i, first, second);
        // For a corner, first equals i, which is also values.Count() at this moment, so the test
        // fails and the corner falls through to zero. For a mid-side node the ends are read from
        // values, not from the table: entries 30 and 50 give 40.
        if (first < values.Count() && second < values.Count()) {
            values.Append(0.5 * (values[first] + values[second]));
            continue;
        }
        std::cout << "Missing temperature data at node: " << nodeIds[i] << "\n";
        values.Append(0.0);
    }
}

// Returns false, leaving value untouched, when there are no results, no element is found or the
// point is too far away. True says only that an element answered: if none of its nodes has data,
// value is zero.
template <class T>
bool MeshTools::ValueAtPoint(const Trivex& point, T& value, ResultsType type, const ResultsId& step,
                             int propFilter, bool exhaustive)
{
    if (!results)
        return false;
    int elemId = -1;
    const ElemClass* elemClass = nullptr;
    Trivex natural;
    double distance = 0.0;
    if (!FindElement(point, elemId, elemClass, natural, distance, propFilter, exhaustive))
        return false;
    // The nearest element answers for a point on the model's surface (within
    // a tenth of the smallest element), not for one outside the model.
    if (distance > minElemSize / 10.0)
        return false;
    // Missing nodal values count as zero here.
    List<T> values;
    // Needed for the call only; whether any nodal value was really stored is not passed on to the
    // caller.
    bool own = false;
    GatherNodal(*this, elemId, type, step, false, nullptr, values, own);
    // The shape functions weigh values by position, so the class from FindElement has to match the
    // node order that GatherNodal used.
    value = Interpolate(*elemClass, natural, values);
    return true;
}

bool MeshTools::DisplacementAtPoint(const Trivex& point, Trivex& value, const ResultsId& step, int propFilter)
{
    return ValueAtPoint(point, value, FemResults::Displacement, step, propFilter, false);
}

bool MeshTools::StrainAtPoint(const Trivex& point, ColTensor& value, const ResultsId& step, int propFilter,
                              bool exhaustive)
{
    return ValueAtPoint(point, value, FemResults::TotalStrain, step, propFilter, exhaustive);
}

// The tensor read here is the stress; strains have their own method above.
bool MeshTools::TensorAtPoint(const Trivex& point, ColTensor& value, const ResultsId& step, int propFilter,
                              bool exhaustive)
{
    return ValueAtPoint(point, value, FemResults::Stress, step, propFilter, exhaustive);
}

bool MeshTools::TemperatureAtPoint(const Trivex& point, double& value, const ResultsId& step, int propFilter)
{
    return ValueAtPoint(point, value, FemResults::Temperature, step, propFilter, false);
}

bool MeshTools::ContactStatusAtPoint(const Trivex& point, double& value, const ResultsId& step, int propFilter)
{
    return ValueAtPoint(point, value, FemResults::ContactStatus, step, propFilter, false);
}

// Returns true whenever the node exists. Displacement and stress are written only if stored, so a
// caller has to initialise them to tell old contents from new.
bool MeshTools::NodeResults(int nodeId, Trivex& position, Trivex& displacement, ColTensor& stress) const
{
    const Fem::Node* node = nodes.Find(nodeId);
    if (!node)
        return false;
    position = node->position;
    if (!results)
        return true;
    const ResultsId step{1, -1};
    if (results->HasValue(nodeId, 0, FemResults::Displacement, step))
        displacement = results->VectorValue(nodeId, 0, FemResults::Displacement, step);
    if (results->HasValue(nodeId, 0, FemResults::Stress, step))
        stress = results->TensorValue(nodeId, 0, FemResults::Stress, step);
    return true;
}

// Locates each node of the new mesh in this one and stores element, natural coordinates and
// nearest old node under the new node's id. Excluded nodes are skipped. A node that cannot be
// placed gets a warning and no entry, and the result is true even then, so callers have to check
// locations for each node.
bool MeshTools::MapRemeshedNodes(FemModel& remeshed, Dict<int, NodeLocation>& locations, const Dict<int, int>& excluded)
{
    locations.Clear();
    // The test for unused nodes below reads this map, so it has to be valid before the loop.
    if (!remeshed.nodeElemMapValid)
        remeshed.BuildNodeElemMap();
    // Removal waits until the loop has ended, because RemoveNode changes the collection being
    // iterated.
    List<int> orphans;
    for (const auto& entry : remeshed.nodes) {
        const int id = entry.key;
        if (excluded.Contains(id))
            continue;
        const Trivex& position = entry.value.position;
        // A node whose x is not a number has no position to look up. It is removed if no element
        // uses it; otherwise it stays in the mesh without a location.
        if (std::isnan(position.x)) {
            const auto* users = remeshed.nodeElemMap.Find(id);
            if (!users || !*users || (**users).Count() == 0)
                orphans.Append(id);
            continue;
        }
        NodeLocation location;
        if (!FindElement(position, location.elem, location.elemClass, location.natural, location.distance, -1,
                         false)) {
            FemWarning("Remeshed node ID %d mapping failed", id);
            continue;
        }
        double nearest = 0.0;
        for (int nodeId : elems.Get(location.elem).nodes) {
            const Fem::Node* node = nodes.Find(nodeId);
            if (!node)
                continue;
            const double distance = node->position.Distance(position);
            // The negative id lets the first existing node in whatever its distance; later ones
            // must be strictly nearer, so a tie keeps the earlier node.
            if (location.nearestNode < 0 || distance < nearest) {
                location.nearestNode = nodeId;
                nearest = distance;
            }
            // A node this close counts as coincident, and the rest need no check.
            if (distance <= 1e-8)
                break;
        }
        locations.Set(id, location);
    }
    for (int id : orphans)
        remeshed.RemoveNode(id);
    return true;
}

// Gives each mapped node of the new mesh the condition's temperature, interpolated in the old
// element that holds it. Nodes without a location are skipped. Entries already in temperatures are
// overwritten or kept, never cleared.
void MeshTools::TransferBcTemperatures(int conditionId, const FemModel& remeshed,
                                       const Dict<int, NodeLocation>& locations, Dict<int, double>& temperatures)
{
    const BoundCond* condition = remeshed.boundConds.Find(conditionId);
    if (!condition || condition->type != 16)
        return;
    List<double> values;
    for (const auto& entry : remeshed.nodes) {
        const NodeLocation* location = locations.Find(entry.key);
        if (!location)
            continue;
        // The condition comes from the new mesh but the element from this one, so node ids in the
        // condition's set must be those of this mesh for values to be found.
        ElemBcTemperatures(location->elem, *condition, values);
        temperatures.Set(entry.key, InterpScalar(*location->elemClass, location->natural, values));
    }
}

} // namespace ZTools
