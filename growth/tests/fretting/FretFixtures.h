#pragma once
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "femodel/Set.h"
#include "growth/fretting/FretContactData.h"
#include "transforms/MeshTools.h"

#include <memory>

// Two unit bricks touching at z = 1, with contact results, for the fretting tests.
namespace FretFixtures {

using namespace ZTools;

inline const ZTools::ResultsId kContactCase{1, 1};

// An eight-node brick on the unit cube from `low`, nodes firstNode … +7 with
// node i at low + (bit 2, bit 1, bit 0 of i).
inline void AddUnitBrick(FemModel& model, int elemId, int firstNode, const Trivex& low)
{
    List<int> nodeIds;
    for (int i = 0; i < 8; ++i) {
        model.AddNode(firstNode + i, low + Trivex((i >> 2) & 1, (i >> 1) & 1, i & 1), 0);
        nodeIds.Append(firstNode + i);
    }
    model.AddElem(elemId, elemId, Fem::ElemBrick8, nodeIds);   // property = element id
}

inline void AddNamedSet(FemModel& model, int id, const char* name, std::initializer_list<int> members)
{
    FemModel::Set& set = model.AddNodeSet(id, name);
    for (int member : members)
        set.AddMember(member);
}

/// Two bricks touching at z = 1 with separate nodes: the lower one's top face
/// (nodes 2, 4, 6, 8) against the upper one's bottom face (11, 13, 15, 17).
struct TwoBlocks {
    TwoBlocks()
    {
        AddUnitBrick(model, 1, 1, Trivex(0, 0, 0));
        AddUnitBrick(model, 2, 11, Trivex(0, 0, 1));
        AddNamedSet(model, 1, "lower_top", {2, 4, 6, 8});
        AddNamedSet(model, 2, "upper_bottom", {11, 13, 15, 17});
        model.AddContactPair("pair", "lower_top", "upper_bottom");
        results.AddType(FemResults::ContactStatus, 0);
    }
    void SetStatus(std::initializer_list<int> nodes, double status, const ResultsId& id = kContactCase)
    {
        for (int node : nodes)
            results.AddValue(node, 0, FemResults::ContactStatus, status, id);
    }
    void Process(const List<String>& names, const List<ResultsId>& cases = {kContactCase})
    {
        MeshTools tools(model);
        data.Process(model, results, tools, names, cases);
    }

    FemModel model;
    FemResults results;
    FretContactData data;
};

} // namespace FretFixtures
