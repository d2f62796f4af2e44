/*
 * Checks how SolidModel turns the face groups and end groups of a TopoRecon into face group
 * records and curve end positions. One test takes the real path over a tetrahedron:
 * reconnaissance, then edge curves, then face groups, because the groups need the edge-to-curve
 * map filled by the curve step. The others skip the reconnaissance and fill a hand-made recon, so
 * that small inputs with known vertex ids can be compared entry by entry. Loop entries are signed
 * curve ids, positive where the loop runs along the curve.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::TopoRecon;
using Msh3D::Testing::BuildTetrahedron;
using Msh3D::Testing::ChainCurve;
using Msh3D::Testing::HandMadeRecon;
using Msh3D::Testing::Vec;
using ZTools::List;

TEST(SolidModelFaceGroups, GroupsAndLoopsOfTheTetrahedron)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    std::unique_ptr<TopoRecon> recon = model.RunTopoRecon();
    int nextId = 1;
    ZTools::Dict<int, int> curveOfEdge;
    // Numbering starts at nextId = 1 and a tetrahedron has six edges, so the curves get ids 1 to
    // 6; the count of uses at the end relies on this.
    model.BuildEdgeCurves(*recon, nextId, curveOfEdge);
    model.BuildFaceGroups(*recon, curveOfEdge);
    model.CollectCurveEndVertices(*recon);

    ASSERT_EQ(model.faceGroups.Count(), 4);
    std::map<int, int> uses;  // signed curve id -> loop entries
    for (const auto entry : model.faceGroups) {
        const SolidModel::FaceGroupData& group = entry.value;
        SCOPED_TRACE(group.id);
        EXPECT_EQ(group.id, entry.key);
        ASSERT_EQ(group.faces.Count(), 1);
        EXPECT_GT(group.faces[0], 0);
        EXPECT_EQ(group.region0, -1);
        EXPECT_EQ(group.region1, 0);
        EXPECT_EQ(group.mate, -1);
        ASSERT_EQ(group.loops.Count(), 1);
        ASSERT_EQ(group.loops[0].Count(), 3);
        // The loop is closed: each curve ends where the next starts.
        const auto endOf = [&](int c, bool atEnd) {
            const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(std::abs(c));
            // A negative entry runs its curve backwards, so its end is the curve's vStart: for c =
            // -2 and atEnd true, (c > 0) == atEnd is false.
            return (c > 0) == atEnd ? curve.vEnd : curve.vStart;
        };
        for (int i = 0; i < 3; ++i) {
            const int c = group.loops[0][i];
            ++uses[c];
            // The index wraps, so entry 2 is compared with entry 0 and the loop has to close.
            EXPECT_EQ(endOf(c, true), endOf(group.loops[0][(i + 1) % 3], false));
        }
    }
    // Every curve bounds two faces, run along once each way.
    for (int c = 1; c <= 6; ++c) {
        SCOPED_TRACE(c);
        // A curve missing from the loops reads as 0, because operator[] adds a zero entry, so the
        // check fails instead of throwing.
        EXPECT_EQ(uses[c], 1);
        EXPECT_EQ(uses[-c], 1);
    }
    EXPECT_EQ(model.curveEndVertices.Count(), 4);
    EXPECT_EQ(model.curveEndVertices.Get(4), model.vertices.Get(4).position);
}

// A face group of hand-made facets and edge curves.
struct FaceGroupFixture {
    SolidModel model{0};
    HandMadeRecon recon;
    ZTools::Dict<int, int> curveOfEdge;

    /// A curve through the vertices; its sides become facet edges on it.
    void Curve(int id, const std::vector<int>& chain)
    {
        // A chain of n vertices has n - 1 sides, so a closed curve repeats its first vertex: 1 2 3
        // 4 1 maps the four sides 1-2, 2-3, 3-4 and 4-1 to one id.
        for (size_t i = 0; i + 1 < chain.size(); ++i)
            curveOfEdge.Set(recon.FacetEdgeId(chain[i], chain[i + 1]), id);
        model.edgeCurves.Set(id, ChainCurve(id, chain));
    }
    /// One face group of the facets (signed as members), each with its loop.
    TopoRecon::Group* Group(const std::vector<std::pair<int, std::vector<int>>>& facets)
    {
        TopoRecon::Group* group = recon.faceGroupList.Append();
        for (const auto& [facet, loop] : facets) {
            List<int> vertices;
            for (int v : loop)
                vertices.Append(v);
            // The loop is stored under the unsigned id while the member keeps its sign, so member
            // -5 goes with the loop of facet 5.
            recon.facetLoops.Set(std::abs(facet), vertices);
            group->members.Set(facet, 0);
        }
        return group;
    }
};

// The loop started at the given entry (which it must hold).
std::vector<int> StartedAt(const List<int>& loop, int first)
{
    // Loops are compared as cycles: {3, -4, 1, -2} started at 1 becomes {1, -2, 3, -4}. A loop
    // without the entry gives an empty vector, which fails the comparison.
    std::vector<int> cycle(loop.begin(), loop.end());
    const auto at = std::find(cycle.begin(), cycle.end(), first);
    if (at == cycle.end())
        return {};
    std::rotate(cycle.begin(), at, cycle.end());
    return cycle;
}

TEST(SolidModelFaceGroups, LoopSignsFollowTheFaces)
{
    // One four-sided facet 1 2 3 4 entered reversed; curves 2 and 4 run
    // against its loop.
    FaceGroupFixture f;
    f.Curve(1, {1, 2});
    f.Curve(2, {3, 2});
    f.Curve(3, {3, 4});
    f.Curve(4, {1, 4});
    const TopoRecon::Group* group = f.Group({{-5, {1, 2, 3, 4}}});
    // Facet 5 gets a face record so that the group has regions to read, 2 and 3; facet 6 below has
    // none.
    f.model.MakeFaceData(5, 1, 2, 3, List<int>());
    f.recon.faceGroupMates.Set(group->id, 9);
    const TopoRecon::Group* other = f.Group({{6, {1, 4, 3, 2}}});
    f.model.BuildFaceGroups(f.recon, f.curveOfEdge);

    const SolidModel::FaceGroupData& data = f.model.faceGroups.Get(group->id);
    // The sign of member -5 is dropped in the list of faces.
    EXPECT_EQ(Vec(data.faces), std::vector<int>{5});
    EXPECT_EQ(data.region0, 2);
    EXPECT_EQ(data.region1, 3);
    EXPECT_EQ(data.mate, 9);
    ASSERT_EQ(data.loops.Count(), 1);
    // Side 2-3 of the loop lies on curve 2, which runs 3 to 2, so it enters as -2; side 4-1 lies
    // on curve 4, which runs 1 to 4, and enters as -4.
    EXPECT_EQ(StartedAt(data.loops[0], 1), (std::vector<int>{1, -2, 3, -4}));

    // The facet running the other way uses every curve the other way round.
    const SolidModel::FaceGroupData& back = f.model.faceGroups.Get(other->id);
    // The mate 9 was set under the first group's id, so this group has none and reads -1.
    EXPECT_EQ(back.mate, -1);
    EXPECT_EQ(back.region0, -1);  // facet 6 has no face record
    ASSERT_EQ(back.loops.Count(), 1);
    EXPECT_EQ(StartedAt(back.loops[0], 4), (std::vector<int>{4, -3, 2, -1}));
}

TEST(SolidModelFaceGroups, HolesAndSlits)
{
    {
        SCOPED_TRACE("ring of four facets between two closed curves");
        FaceGroupFixture f;
        f.Curve(1, {1, 2, 3, 4, 1});
        f.Curve(2, {5, 6, 7, 8, 5});
        // Sides such as 2-6 lie between two facets and on no curve, so they drop out. What is left
        // runs 1-2-3-4 along curve 1, and sides such as 6-5 run against curve 2.
        const TopoRecon::Group* group =
            f.Group({{1, {1, 2, 6, 5}}, {2, {2, 3, 7, 6}}, {3, {3, 4, 8, 7}}, {4, {4, 1, 5, 8}}});
        f.model.BuildFaceGroups(f.recon, f.curveOfEdge);
        const SolidModel::FaceGroupData& data = f.model.faceGroups.Get(group->id);
        EXPECT_EQ(Vec(data.faces).size(), 4u);
        ASSERT_EQ(data.loops.Count(), 2);
        std::vector<std::vector<int>> loops = {Vec(data.loops[0]), Vec(data.loops[1])};
        // Sorting makes the check independent of the order of the two loops. The four sides on one
        // closed curve give a single entry.
        std::sort(loops.begin(), loops.end());
        EXPECT_EQ(loops, (std::vector<std::vector<int>>{{-2}, {1}}));
    }
    {
        SCOPED_TRACE("slit from corner 4 to 5 inside one facet");
        FaceGroupFixture f;
        f.Curve(1, {1, 2});
        f.Curve(2, {2, 3});
        f.Curve(3, {3, 4});
        f.Curve(4, {4, 1});
        f.Curve(5, {4, 5});
        const TopoRecon::Group* group = f.Group({{1, {1, 2, 3, 4, 5, 4}}});
        f.model.BuildFaceGroups(f.recon, f.curveOfEdge);
        const SolidModel::FaceGroupData& data = f.model.faceGroups.Get(group->id);
        ASSERT_EQ(data.loops.Count(), 1);
        // Both runs along the slit stay in the loop between curves 3 and 4, out to vertex 5 as 5
        // and back as -5, instead of cancelling out.
        EXPECT_EQ(StartedAt(data.loops[0], 1), (std::vector<int>{1, 2, 3, 5, -5, 4}));
    }
}

TEST(SolidModelFaceGroups, CurveEndVerticesAddToEarlierOnes)
{
    SolidModel model(0);
    HandMadeRecon recon;
    model.vertices.Set(1, SolidModel::VertexData{ZTools::Trivex(1, 0, 0), 1});
    model.vertices.Set(2, SolidModel::VertexData{ZTools::Trivex(2, 0, 0), 1});
    // The old position of vertex 1 has to be replaced, while vertex 7, which is in no end group,
    // has to keep its own.
    model.curveEndVertices.Set(1, ZTools::Trivex(9, 9, 9));
    model.curveEndVertices.Set(7, ZTools::Trivex(7, 7, 7));
    TopoRecon::Group* ends = recon.endGroupList.Append();
    ends->members.Set(1, 1);
    ends->members.Set(2, 1);
    ends->members.Set(3, 1);  // no vertex record: left out
    model.CollectCurveEndVertices(recon);
    EXPECT_EQ(model.curveEndVertices.Count(), 3);
    EXPECT_EQ(model.curveEndVertices.Get(1), ZTools::Trivex(1, 0, 0));
    EXPECT_EQ(model.curveEndVertices.Get(2), ZTools::Trivex(2, 0, 0));
    EXPECT_EQ(model.curveEndVertices.Get(7), ZTools::Trivex(7, 7, 7));
}

} // namespace
