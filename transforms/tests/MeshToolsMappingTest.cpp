/*
 * Maps a node set from a coarse block onto a finer mesh of the same block and checks which new
 * nodes take over the old side's data. OldBlock supplies the coarse model with its side set,
 * normals and one marked node; FinerBlock supplies the target, which the mapping calls change in
 * place. The expected nodes come from SideNodes, which picks them by position alone, so the check
 * does not lean on the mapping it tests.
 */
#include "transforms/MeshTools.h"
#include "transforms/tests/MeshFixtures.h"

#include "femodel/Set.h"

#include <gtest/gtest.h>

#include <set>

using MeshFixtures::MeshBuilder;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::MeshTools;
using ZTools::Trivex;

namespace {

// The old model: a block of 2 × 2 × 2 unit cubes; the node set is its side
// x = 0, in coordinate system 5, one node marked as retained.
struct OldBlock {
    FemModel model;
    Dict<int, int> sideSet;
    Dict<int, Trivex> sideNormals;
    int retained = -1;

    OldBlock()
    {
        MeshBuilder(model).AddBlock(6, 2, 2, 2, Trivex(), 1.0);
        for (auto entry : model.nodes) {
            // Exact comparison works because the coordinates are whole numbers; 9 of the 27 nodes
            // have x = 0.
            if (entry.value.position.x != 0.0)
                continue;
            sideSet.Set(entry.key, 0);
            sideNormals.Set(entry.key, Trivex(-1, 0, 0));
            entry.value.coordSys = 5;
        }
        int center = -1;
        model.FindNodeAt(Trivex(0, 1, 1), 1e-9, center);
        model.nodes.Get(center).attrs = ZTools::ClonePtr<FemModel::AttrTable>(std::make_unique<FemModel::AttrTable>());
        model.nodes.Get(center).attrs->SetString("Retain", "yes");
        retained = center;
    }
};

// The remeshed model: the same block in cubes of 0.5 with node ids from 1001.
FemModel FinerBlock()
{
    FemModel model;
    MeshBuilder builder(model);
    // The old block has only 27 nodes, so an old id returned as a partner cannot be mistaken for a
    // new one.
    builder.lastNode = 1000;
    builder.AddBlock(6, 4, 4, 4, Trivex(), 0.5);
    return model;
}

std::set<int> SideNodes(const FemModel& model)
{
    std::set<int> ids;
    for (const auto& entry : model.nodes)
        if (entry.value.position.x == 0.0)
            ids.insert(entry.key);
    return ids;
}

std::set<int> Keys(const Dict<int, int>& table)
{
    std::set<int> keys;
    for (const auto& entry : table)
        keys.insert(entry.key);
    return keys;
}

} // namespace

TEST(MeshToolsMapping, SideSetMapsOntoTheFinerSide)
{
    const OldBlock old;
    for (bool withNormals : {false, true}) {
        SCOPED_TRACE(withNormals);
        // The tools and the target are made anew for the second pass: the mapping writes coordSys
        // and attrs into the target, and the second method must not find them already set.
        MeshTools tools(old.model);
        FemModel remeshed = FinerBlock();
        Dict<int, int> matched, partners;
        Dict<int, MeshTools::NodeLocation> locations;
        if (withNormals)
            tools.MapNodeSetByNormals(remeshed, 0.0, old.sideSet, old.sideNormals, matched, partners, locations,
                                      Dict<int, int>());
        else
            tools.MapNodeSetByProximity(remeshed, 0.0, old.sideSet, matched, partners, locations);

        const std::set<int> side = SideNodes(remeshed);
        // 5 × 5 nodes at spacing 0.5 on a side of length 2.
        ASSERT_EQ(side.size(), 25u);
        EXPECT_EQ(Keys(matched), side);
        EXPECT_EQ(locations.Count(), 25);
        int retainedCount = 0;
        for (int id : side) {
            SCOPED_TRACE(id);
            const FemModel::Node& node = remeshed.nodes.Get(id);
            EXPECT_EQ(node.coordSys, 5);
            EXPECT_LT(locations.Get(id).distance, 1e-9);
            // attrs can be null on a node without attributes, so it is tested before the lookup.
            const bool retained = node.attrs && node.attrs->Has("Retain");
            // A new node such as (0, 1, 0.5) is as near to the marked old node as to a plain one;
            // the count shows that the mark still lands on one node only.
            retainedCount += retained ? 1 : 0;
            if (node.position == Trivex(0, 1, 1)) {
                EXPECT_TRUE(retained);
                EXPECT_EQ(partners.Get(id), old.retained);
            }
        }
        EXPECT_EQ(retainedCount, 1);
    }
}

TEST(MeshToolsMapping, NodesOnlyOnCrackFacesAreNotMapped)
{
    const OldBlock old;
    MeshTools tools(old.model);
    FemModel remeshed = FinerBlock();
    // Every node of the side is a crack node: the side's inner nodes lie on
    // crack faces only, its border nodes also on other exterior faces.
    ZTools::Fem::Set& crack = remeshed.NodeSet("all_crack_node_pairs");
    for (int id : SideNodes(remeshed))
        crack.AddMember(id);
    Dict<int, int> matched, partners;
    Dict<int, MeshTools::NodeLocation> locations;
    tools.MapNodeSetByProximity(remeshed, 1e-6, old.sideSet, matched, partners, locations);
    // Of the 25 side nodes the 3 × 3 inner ones drop out, which leaves 16.
    EXPECT_EQ(matched.Count(), 16);   // the border of the 5 × 5 side
    for (const auto& entry : matched) {
        const Trivex& p = remeshed.nodes.Get(entry.key).position;
        EXPECT_TRUE(p.y == 0 || p.y == 2 || p.z == 0 || p.z == 2);
    }
}
