#include "femodel/FemModel.h"

#include "base/Assert.h"

#include <sstream>
#include <string>

namespace ZTools {

namespace {

template <class Record>
int HighestId(const Dict<int, Record>& table)
{
    int highest = 0;
    for (const auto entry : table) {
        if (entry.key > highest)
            highest = entry.key;
    }
    return highest;
}

// A counter below an id in its table would hand that id out again (id 0, the
// whole-model sets and the base system, is never handed out).
template <class Record>
void CheckCounter(const char* kind, int counter, const Dict<int, Record>& table, std::ostringstream& errors)
{
    const int highest = HighestId(table);
    if (highest > 0 && counter < highest)
        errors << kind << " counter " << counter << " is below the id " << highest << " in use\n";
}

// Every name leads to a record. The record may carry another name: a copied
// set, amplitude or boundary condition stays reachable under the name it was
// made under, and a set filled from a source keeps the source's name text.
template <class Record>
void CheckNames(const char* kind, const Dict<String, int>& names, const Dict<int, Record>& table,
                std::ostringstream& errors)
{
    for (const auto entry : names) {
        if (!table.Contains(entry.value))
            errors << kind << " \"" << entry.key.CStr() << "\" maps to the missing id " << entry.value << "\n";
    }
}

// The cached map holds every use of a node by an element of the table, in the
// table's walk order, and nothing else.
void CheckNodeElemMap(const char* kind, const Dict<int, FemModel::Elem>& table, const FemModel::IdListMap& map,
                      std::ostringstream& errors)
{
    Dict<int, List<int>> expected;
    for (const auto entry : table) {
        for (int nodeId : entry.value.nodes) {
            if (!expected.Contains(nodeId))
                expected.Set(nodeId, List<int>());
            expected.Get(nodeId).Append(entry.key);
        }
    }
    if (expected.Count() != map.Count())
        errors << kind << ": " << map.Count() << " nodes in the map, " << expected.Count() << " in use\n";
    for (const auto entry : expected) {
        const ClonePtr<List<int>>* cached = map.Find(entry.key);
        bool same = cached != nullptr && (*cached)->Count() == entry.value.Count();
        for (int i = 0; same && i < entry.value.Count(); ++i)
            same = (**cached)[i] == entry.value[i];
        if (!same)
            errors << kind << ": the elements of node " << entry.key << " differ from the element table\n";
    }
}

} // namespace

std::string FemModel::CheckConsistency() const
{
    std::ostringstream errors;
    CheckCounter("node", lastNodeId, nodes, errors);
    CheckCounter("native node", lastNodeId, nativeNodes, errors);
    CheckCounter("element", lastElemId, elems, errors);
    CheckCounter("native element", lastElemId, nativeElems, errors);
    CheckCounter("node set", lastNodeSetId, nodeSets, errors);
    CheckCounter("element set", lastElemSetId, elemSets, errors);
    CheckCounter("surface set", lastSurfSetId, surfSets, errors);
    CheckCounter("surface", lastSurfaceId, surfaces, errors);
    CheckCounter("coordinate system", lastCoordSysId, coordSystems, errors);
    CheckCounter("amplitude", lastAmplitudeId, amplitudes, errors);
    CheckCounter("boundary condition", lastBcId, boundConds, errors);
    CheckCounter("material", lastMatId, materials, errors);
    CheckCounter("section", lastSectionId, sections, errors);
    CheckCounter("rigid body", lastRigidBodyId, rigidBodies, errors);
    CheckCounter("coupling", lastCouplingId, couplings, errors);

    CheckNames("node set", nodeSetIds, nodeSets, errors);
    CheckNames("element set", elemSetIds, elemSets, errors);
    CheckNames("surface set", surfSetIds, surfSets, errors);
    CheckNames("surface", surfaceIds, surfaces, errors);
    CheckNames("coordinate system", coordSysIds, coordSystems, errors);
    CheckNames("amplitude", amplitudeIds, amplitudes, errors);
    CheckNames("boundary condition", bcIds, boundConds, errors);
    CheckNames("material", matIds, materials, errors);
    CheckNames("coupling", couplingIds, couplings, errors);

    // A writer pairs each term's degree of freedom with its coefficient and
    // numbers the equations by their keys.
    for (const auto entry : equations) {
        const Equation& equation = entry.value;
        if (equation.id != entry.key)
            errors << "equation " << entry.key << " carries the id " << equation.id << "\n";
        if (equation.dofs.Count() != equation.coefficients.Count())
            errors << "equation " << entry.key << ": " << equation.dofs.Count() << " degrees of freedom, "
                   << equation.coefficients.Count() << " coefficients\n";
        if (equation.nodes.Count() > equation.dofs.Count())
            errors << "equation " << entry.key << ": " << equation.nodes.Count() << " node terms, "
                   << equation.dofs.Count() << " terms\n";
    }

    // The flag follows the mesh tables only (native elements added later do
    // not clear it), so the native map is not held to it.
    if (nodeElemMapValid)
        CheckNodeElemMap("nodeElemMap", elems, nodeElemMap, errors);
    return errors.str();
}

long FemModel::EditCheckSize() const
{
    return static_cast<long>(nodes.Count()) + elems.Count() + nativeNodes.Count() + nativeElems.Count();
}

void FemModel::AssertConsistent() const
{
#if defined(ZORVA3D_CHECKS) && ZORVA3D_CHECKS
    const std::string errors = CheckConsistency();
    if (!errors.empty())
        AssertFailed(("FE model invariants broken:\n" + errors).c_str(), __FILE__, __LINE__);
#endif
}

} // namespace ZTools
