/*
 * Checks how a CrackRegion3D turns elements or given boundary faces into the facets of a solid
 * model. The surface tests fill a region first, then run the build once and read its results from
 * two places: the region itself, which keeps the solid, the quadrilateral splits, the materials
 * and the next free id, and the code table, which maps an element face to its one or two facet
 * ids. The last three tests skip that build and exercise the mesh topology and the packed crack
 * surface record instead. Each test or case makes its own region, so no ids or tables carry over.
 */
#include "mesher/frontend/CrackRegion3D.h"
#include "mesher/tests/frontend/CrackRegionFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using Msh3D::CrackRegion3D;
using Msh3D::Flaw;
using ZTools::Dict;
using ZTools::List;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

/// Builds the region surface for volume input with no inclusion.
Dict<int, UPair<int>> SurfaceBuild(CrackRegion3D& region, int inclusion = -1)
{
    Dict<int, UPair<int>> codes;
    // The flaw lives only for this call, so a test that needs its InclusionRegion afterwards has
    // to call BuildRegionSurface itself.
    Flaw flaw;
    region.BuildRegionSurface(codes, flaw, inclusion);
    return codes;
}

} // namespace

TEST(RegionSurface, TetrahedronGivesFourFacets)
{
    CrackRegion3D region;
    CrackRegionAddTetNodes(region, 1);
    region.AddElement(CrackRegionElem(5, 12, CrackRegion3D::Tetrahedron, 0, {1, 3, 2, 4}));
    const Dict<int, UPair<int>> codes = SurfaceBuild(region);

    // Every face of the element became one facet with an id from 1 to 4,
    // turned into the element, outside (-1) and region 0 on its sides.
    const Msh3D::SolidModel& solid = *region.Solid;
    ASSERT_EQ(solid.faces.Count(), 4);
    // Row k holds the corners of local face k in the exact order expected, so a facet with the
    // right nodes but the wrong turning or starting corner fails too.
    const int faceCorners[4][3] = {{1, 2, 3}, {2, 4, 3}, {3, 4, 1}, {1, 4, 2}};
    Dict<int, int> used;
    for (int local = 0; local < 4; ++local) {
        SCOPED_TRACE(local);
        // The faces of element 5 are found under keys 50 to 53, ten times the element id plus the
        // local face number.
        const UPair<int> code = codes.Get(50 + local);
        // A triangular face needs one facet, so the second id stays -1; a split quadrilateral
        // fills both.
        EXPECT_EQ(code.second, -1);
        // Asserted rather than expected, because the id is used for lookups in the solid just
        // below.
        ASSERT_TRUE(code.first >= 1 && code.first <= 4);
        // Set has to report a new key each time; four different ids within 1 to 4 then use up the
        // whole range.
        EXPECT_TRUE(used.Set(code.first, 0));
        EXPECT_EQ(solid.faces.Get(code.first).region0, -1);
        EXPECT_EQ(solid.faces.Get(code.first).region1, 0);
        const List<int> corners = solid.FaceVertices(code.first);
        ASSERT_EQ(corners.Count(), 3);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(corners[k], faceCorners[local][k]);
    }
    EXPECT_EQ(codes.Count(), 4);
    EXPECT_EQ(region.NextFaceId, 5);
    EXPECT_EQ(region.RegionMaterials.Count(), 1);
    EXPECT_EQ(region.RegionMaterials.Get(0), 12);
    ASSERT_EQ(region.VertexTable->Count(), 4);
    EXPECT_EQ(region.VertexTable->Get(4).position, Trivex(0, 0, 1));
    EXPECT_EQ(region.VertexTable->Get(4).tag, 1);
}

TEST(RegionSurface, HexahedronFacesAreSplitIntoPairs)
{
    struct Case {
        const char* name;
        double dx;
        int poorQuads;
    };
    // A 10 x 1 x 1 box has four faces of quality 0.1 and two squares.
    const Case cases[] = {{"unit cube", 1.0, 0}, {"long box", 10.0, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        CrackRegionAddBoxNodes(region, 1, c.dx, 1.0, 1.0);
        region.AddElement(CrackRegionBoxHex(3, 0, 1));
        const Dict<int, UPair<int>> codes = SurfaceBuild(region);

        // Six quadrilateral faces of two triangles each give 12 facets, with ids 1 to 12.
        EXPECT_EQ(region.Solid->faces.Count(), 12);
        EXPECT_EQ(region.NextFaceId, 13);
        // Each split is stored in both directions, so six pairs make 12 entries, and looking up a
        // partner's partner leads back to the start.
        EXPECT_EQ(region.QuadSplits.Count(), 12);
        for (const auto& entry : region.QuadSplits)
            EXPECT_EQ(region.QuadSplits.Get(entry.value), entry.key);
        ASSERT_EQ(codes.Count(), 6);
        for (const auto& entry : codes) {
            EXPECT_EQ(entry.value.second, entry.value.first + 1);
            EXPECT_EQ(region.QuadSplits.Get(entry.value.first), entry.value.second);
        }
        // Only the poor quadrilaterals are listed: none for the cube, whose loop below therefore
        // runs zero times, and four for the long box.
        ASSERT_EQ(region.QuadPairs.Count(), c.poorQuads);
        for (const CrackRegion3D::QuadPair& pair : region.QuadPairs) {
            EXPECT_NEAR(pair.quality, 0.1, 1e-12);
            EXPECT_EQ(region.QuadSplits.Get(pair.triangleA), pair.triangleB);
            // Facet A is (c0, c1, c2), facet B (c0, c2, c3).
            const List<int> b = region.Solid->FaceVertices(pair.triangleB);
            // The two triangles share the diagonal from nodes[0] to nodes[2], so facet B leaves
            // out nodes[1].
            EXPECT_EQ(b[0], pair.nodes[0]);
            EXPECT_EQ(b[1], pair.nodes[2]);
            EXPECT_EQ(b[2], pair.nodes[3]);
        }
        EXPECT_EQ(region.Solid->retainedGroups.Count(), 0);
    }
}

TEST(RegionSurface, RetainedNodesMarkTheSolidModel)
{
    CrackRegion3D region;
    CrackRegionAddBoxNodes(region, 1, 1.0, 1.0, 1.0, true);
    region.MarkVertex(8, true);
    region.AddElement(CrackRegionBoxHex(3, 0, 1));
    SurfaceBuild(region);

    // Every face is retained: each split quadrilateral is one retained group.
    EXPECT_EQ(region.Solid->retainedGroups.Count(), 6);
    // Vertex 1 is only retained and reads 1; vertex 8 is also marked and reads 3.
    EXPECT_EQ(region.Solid->vertexTags.Get(1), 1);
    EXPECT_EQ(region.Solid->vertexTags.Get(8), 3);
}

TEST(RegionSurface, InclusionTakesTheNextRegion)
{
    struct Case {
        const char* name;
        int inclusion;
        int inclusionRegion;
        int materials;
    };
    // The two elements take regions 0 and 1 with materials 30 and 40. Inclusion 7 then becomes
    // region 2 with 7 as its material, which makes three entries; without it the flaw keeps -1 and
    // two entries remain.
    const Case cases[] = {{"inclusion 7", 7, 2, 3}, {"no inclusion", -1, -1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CrackRegion3D region;
        CrackRegionAddTetNodes(region, 1);
        CrackRegionAddTetNodes(region, 11, 5.0);
        region.AddElement(CrackRegionElem(1, 30, CrackRegion3D::Tetrahedron, 0, {1, 3, 2, 4}));
        region.AddElement(CrackRegionElem(2, 40, CrackRegion3D::Tetrahedron, 0, {11, 13, 12, 14}));
        Dict<int, UPair<int>> codes;
        Flaw flaw;
        region.BuildRegionSurface(codes, flaw, c.inclusion);
        EXPECT_EQ(flaw.InclusionRegion, c.inclusionRegion);
        EXPECT_EQ(region.RegionMaterials.Count(), c.materials);
        EXPECT_EQ(region.RegionMaterials.Get(0), 30);
        EXPECT_EQ(region.RegionMaterials.Get(1), 40);
        // Region 2 has an entry only when an inclusion was given, so it is looked up only then.
        if (c.inclusion >= 0) {
            EXPECT_EQ(region.RegionMaterials.Get(2), 7);
        }
    }
}

TEST(RegionSurface, GivenFacesKeepTheirIds)
{
    // Face id 0 shifts every id up by one.
    CrackRegion3D shifted;
    CrackRegionAddTetNodes(shifted, 1);
    shifted.AddBoundaryFace(0, List<int>{1, 3, 2}, 0, -1, false);
    shifted.AddBoundaryFace(1, List<int>{1, 2, 4}, 0, -1, true);
    SurfaceBuild(shifted);
    EXPECT_EQ(shifted.Solid->faces.Count(), 2);
    EXPECT_TRUE(shifted.Solid->faces.Contains(1));
    EXPECT_TRUE(shifted.Solid->faces.Contains(2));
    EXPECT_EQ(shifted.NextFaceId, 3);
    // Given faces keep their sides as passed, here region 0 first and outside second, the reverse
    // of the facets built from a tetrahedron.
    EXPECT_EQ(shifted.Solid->faces.Get(1).region0, 0);
    EXPECT_EQ(shifted.Solid->faces.Get(1).region1, -1);

    // The second triangle of a quadrilateral takes the next free id.
    CrackRegion3D region;
    CrackRegionAddBoxNodes(region, 1, 1.0, 1.0, 1.0);
    region.AddBoundaryFace(3, List<int>{1, 2, 6}, 0, -1, false);
    // The given ids are 3, 5 and 9, so the second half of this quadrilateral becomes 10, one past
    // the largest; the gaps at 4, 6, 7 and 8 are not filled. That leaves 11 as the next id.
    region.AddBoundaryFace(5, List<int>{1, 3, 4, 2}, 0, -1, true);
    region.AddBoundaryFace(9, List<int>{5, 6, 8}, 0, -1, false);
    region.SetRegionMaterial(0, 21);
    Dict<int, UPair<int>> codes;
    Flaw flaw;
    // An inclusion is passed on purpose, to show that it adds neither a region nor a material when
    // the faces are given.
    region.BuildRegionSurface(codes, flaw, 7);
    EXPECT_EQ(region.Solid->faces.Count(), 4);
    EXPECT_TRUE(region.Solid->faces.Contains(5));
    EXPECT_TRUE(region.Solid->faces.Contains(10));
    EXPECT_EQ(region.QuadSplits.Get(5), 10);
    EXPECT_EQ(region.QuadSplits.Get(10), 5);
    // Of the three faces only the quadrilateral was added as retained.
    EXPECT_EQ(region.Solid->retainedGroups.Count(), 1);
    EXPECT_EQ(region.NextFaceId, 11);
    // No face keys, no inclusion region for given faces.
    EXPECT_EQ(codes.Count(), 0);
    EXPECT_EQ(flaw.InclusionRegion, -1);
    EXPECT_EQ(region.RegionMaterials.Count(), 1);
    EXPECT_EQ(region.RegionMaterials.Get(0), 21);
    // The faces use nodes 1, 2, 3, 4, 5, 6 and 8; node 7 lies on none of them and gets no vertex.
    EXPECT_EQ(region.VertexTable->Count(), 7);
}

TEST(RegionSurface, MaterialsWithoutFacesBuildNoFacet)
{
    CrackRegion3D region;
    region.SetRegionMaterial(2, 5);
    SurfaceBuild(region);
    // The build has to create the solid even when there is nothing to put in it, since it is
    // dereferenced here.
    EXPECT_EQ(region.Solid->faces.Count(), 0);
    EXPECT_EQ(region.GivenMaterials->Get(2), 5);
}

TEST(RegionSurface, UnknownNodeIsReported)
{
    CrackRegion3D region;
    region.AddNode(1, Trivex(0, 0, 0), false);
    region.AddBoundaryFace(1, List<int>{1, 2, 3}, 0, -1, false);
    try {
        SurfaceBuild(region);
        // FAIL records the failure and returns from the test without throwing, so the handler
        // below cannot hide it.
        FAIL() << "no error for a face on an unknown node";
    } catch (const ZTools::ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("was never given"), std::string::npos);
    }
}

TEST(RegionSurface, MeshTopologyHoldsEveryKnownShape)
{
    CrackRegion3D region;
    CrackRegionAddBoxNodes(region, 1, 1.0, 1.0, 1.0);
    region.AddNode(9, Trivex(0.5, 0.5, 2.0), false);
    region.AddElement(CrackRegionBoxHex(1, 0, 1));
    region.AddElement(CrackRegionElem(2, 0, CrackRegion3D::Pyramid, 0, {5, 7, 8, 6, 9}));
    region.FillMeshTopology();
    EXPECT_EQ(region.MeshTopology.Elements().Count(), 2);
    // These are the corners of the pyramid's base 5, 7, 8, 6 listed the other way round, so the
    // lookup is asked for the face in the opposite direction.
    const int top[4] = {5, 6, 8, 7};
    EXPECT_GE(region.MeshTopology.FindFace(4, top), 0);
}

TEST(RegionSurface, TopologyCheckRefusesWhatAFullTopologyRefuses)
{
    // Tetrahedra on the face (1, 2, 3): above it towards nodes 4, 6 and 8,
    // below it towards 5 and 7. A face with an element on each side refuses
    // one more; which of three comes last depends on the elements' order.
    using Tet = std::array<int, 4>;
    // Nodes 2 and 3 are swapped between the two kinds, so that a tetrahedron with its fourth node
    // below the face has the same handedness as one above it.
    const Tet a{1, 3, 2, 4}, c{1, 3, 2, 6}, e{1, 3, 2, 8}, b{1, 2, 3, 5}, d{1, 2, 3, 7};
    struct Case {
        const char* name;
        std::vector<Tet> tets;
        int refused; // 1 refused, 0 not, -1 as the order has it
    };
    // With a, c and b, the last one is accepted if it is b, because only one side is taken by
    // then, and refused if it is a or c. With two on each side the last one finds both sides taken
    // in any order.
    const Case cases[] = {
        {"one on each side", {a, b}, 0},
        {"three on one side", {a, c, e}, 0},
        {"two on one side, one on the other", {a, c, b}, -1},
        {"two on each side", {a, b, c, d}, 1},
    };
    // Sorted by id, the case a, c, b ends with b, a and c in these three rows, so the last
    // tetrahedron by id is not always the last one added.
    const int idOrders[][4] = {{1, 2, 3, 4}, {40, 3, 17, 2}, {2, 17, 3, 40}};
    for (const Case& test : cases) {
        for (const auto& ids : idOrders) {
            SCOPED_TRACE(testing::Message() << test.name << ", first id " << ids[0]);
            CrackRegion3D region;
            CrackRegionAddTetNodes(region, 1);
            region.AddNode(5, Trivex(0, 0, -1), false);
            region.AddNode(6, Trivex(0.2, 0.2, 1), false);
            region.AddNode(7, Trivex(0.2, 0.2, -1), false);
            region.AddNode(8, Trivex(0.1, 0.1, 2), false);
            for (std::size_t k = 0; k < test.tets.size(); ++k) {
                const Tet& t = test.tets[k];
                region.AddElement(
                    CrackRegionElem(ids[k], 0, CrackRegion3D::Tetrahedron, 0, {t[0], t[1], t[2], t[3]}));
            }
            bool topologyRefuses = false;
            try {
                // The reference answer comes from filling a separate local topology, which borrows
                // the region's position lookup together with its user data.
                ZTools::MeshTopo3D topology;
                topology.nodePosition = region.MeshTopology.nodePosition;
                topology.nodePositionUser = region.MeshTopology.nodePositionUser;
                region.FillTopology(topology);
            } catch (const ZTools::MeshTopo3D::MeshTopologyError&) {
                topologyRefuses = true;
            }
            bool checkRefuses = false;
            try {
                region.CheckMeshTopology();
            } catch (const ZTools::MeshTopo3D::MeshTopologyError&) {
                checkRefuses = true;
            }
            // The two must agree in every case and order; the fixed outcome below is tested only
            // where the order cannot change it.
            EXPECT_EQ(checkRefuses, topologyRefuses);
            if (test.refused >= 0) {
                EXPECT_EQ(checkRefuses, test.refused == 1);
            }
        }
    }
}

TEST(RegionSurface, CrackSurfaceAppenders)
{
    CrackRegion3D region;
    region.AddCrackTriangle(true, 1, 2, 3);
    region.AddCrackQuad(false, 4, 5, 6, 7);
    region.AddCrackNode(4, Trivex(1, 0, 0), false);
    region.AddCrackNode(5, Trivex(2, 0, 0), true);
    // A facet is its corner count followed by its nodes, with the count negative when the side
    // flag is false. The triangle takes 4 entries and the quadrilateral 5, so a reader steps on by
    // one plus the absolute count.
    const int packed[] = {3, 1, 2, 3, -4, 4, 5, 6, 7};
    const List<int>& facets = region.CrackSurface.Facets;
    ASSERT_EQ(facets.Count(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(facets[i], packed[i]);
    EXPECT_EQ(region.CrackSurface.NodePositions.Get(5), Trivex(2, 0, 0));
    // Only nodes added with the flag set get an entry, so an unmarked node is absent rather than
    // stored as 0.
    EXPECT_FALSE(region.CrackSurface.MarkedNodes.Contains(4));
    EXPECT_EQ(region.CrackSurface.MarkedNodes.Get(5), 1);
}
