/*
 * Checks how curves, face groups and twins are rebuilt from the facets. The first tests add a mesh
 * to a model, call RebuildTopology and examine the resulting tables; the later ones fill a
 * TwinFixture by hand and run a single twin pass, so that one condition can be varied at a time. A
 * negative curve id means that the curve is run backwards, both in a loop and in a twin record.
 * Coincident sets, which pair different vertices at one place, tie the two curves of a twin
 * together.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Msh3D::SolidModel;
using Msh3D::Testing::BuildCrack;
using Msh3D::Testing::ChainCurve;
using Msh3D::Testing::CheckSolidModel;
using Msh3D::Testing::CubeMesh;
using Msh3D::Testing::CylinderMesh;
using Msh3D::Testing::FacetMesh;
using Msh3D::Testing::Vec;
using ZTools::List;
using ZTools::Trivex;

// Each loop of every face group is closed: a curve ends where the next starts.
void ExpectClosedLoops(const SolidModel& model)
{
    // Gives the vertex where a signed use of a curve begins or ends. A negative use swaps the two:
    // a curve from 23 to 24 used as -3 begins at 24 and ends at 23.
    const auto endOf = [&](int c, bool atEnd) {
        const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(std::abs(c));
        return (c > 0) == atEnd ? curve.vEnd : curve.vStart;
    };
    for (const auto entry : model.faceGroups) {
        SCOPED_TRACE(entry.key);
        for (const List<int>& loop : entry.value.loops) {
            // The modulo compares the last curve with the first. In a loop of one curve that curve
            // is compared with itself, so it has to be closed.
            for (int i = 0; i < loop.Count(); ++i)
                EXPECT_EQ(endOf(loop[i], true), endOf(loop[(i + 1) % loop.Count()], false));
        }
    }
}

TEST(SolidModelRebuild, Cube)
{
    SolidModel model(0);
    CubeMesh().AddTo(model);
    model.RebuildTopology();

    EXPECT_EQ(model.faceGroups.Count(), 6);
    EXPECT_EQ(model.edgeCurves.Count(), 12);
    EXPECT_EQ(model.curveEndVertices.Count(), 8);
    int curveUses = 0;
    for (const auto entry : model.faceGroups) {
        const SolidModel::FaceGroupData& group = entry.value;
        // The two triangles of a cube side end up in one group, so the diagonal between them does
        // not become a curve.
        EXPECT_EQ(group.faces.Count(), 2);
        // Fatal, because loops[0] is read next.
        ASSERT_EQ(group.loops.Count(), 1);
        EXPECT_EQ(group.loops[0].Count(), 4);
        curveUses += group.loops[0].Count();
    }
    EXPECT_EQ(curveUses, 24);  // every curve bounds two groups
    for (const auto entry : model.edgeCurves) {
        const SolidModel::EdgeCurveData& curve = entry.value;
        EXPECT_EQ(curve.spans.Count(), 1);
        EXPECT_TRUE(curve.curve);
        EXPECT_TRUE(model.curveEndVertices.Contains(curve.vStart));
        EXPECT_TRUE(model.curveEndVertices.Contains(curve.vEnd));
        EXPECT_EQ(curve.twins.Count(), 0);
    }
    // Corners minus curves plus groups: 8 - 12 + 6 = 2, the value for a closed surface without
    // handles whose groups each have a single loop.
    const int euler = model.curveEndVertices.Count() - model.edgeCurves.Count() + model.faceGroups.Count();
    EXPECT_EQ(euler, 2);
    ExpectClosedLoops(model);

    ASSERT_EQ(model.regionFaceGroups.Count(), 1);
    std::vector<int> all;
    for (const auto entry : model.faceGroups)
        all.push_back(entry.key);
    std::vector<int> region = Vec(model.regionFaceGroups.Get(0));
    // Only membership matters here, so both lists are sorted; the order within a region has its
    // own test below.
    std::sort(region.begin(), region.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(region, all);
    EXPECT_TRUE(CheckSolidModel(model));
}

TEST(SolidModelRebuild, CylinderHasClosedCurves)
{
    SolidModel model(0);
    CylinderMesh(12).AddTo(model);
    model.RebuildTopology();

    // The two rims are closed curves; the side is one group bounded by both.
    ASSERT_EQ(model.edgeCurves.Count(), 2);
    for (const auto entry : model.edgeCurves) {
        const SolidModel::EdgeCurveData& curve = entry.value;
        SCOPED_TRACE(entry.key);
        // Fatal, because the loop below indexes twelve spans.
        ASSERT_EQ(curve.spans.Count(), 12);
        EXPECT_EQ(curve.vStart, curve.vEnd);
        // Both ends of a closed curve are the same vertex, so only the vertices next to them tell
        // which way it runs.
        EXPECT_EQ(curve.vAfterStart, curve.spans[0].vertex1);
        EXPECT_EQ(curve.vBeforeEnd, curve.spans[-1].vertex0);
        EXPECT_EQ(curve.spans[0].t0, 0.0);
        EXPECT_EQ(curve.spans[-1].t1, 1.0);
        for (int i = 0; i < 12; ++i) {
            const SolidModel::EdgeSegData& span = curve.spans[i];
            // Spans follow each other without a gap, and the modulo also joins the last one to the
            // first.
            EXPECT_EQ(span.vertex1, curve.spans[(i + 1) % 12].vertex0);
            EXPECT_LT(span.t0, span.t1);
        }
        ASSERT_TRUE(curve.curve);
        const Trivex start = model.vertices.Get(curve.vStart).position;
        // The fitted curve has to come back to the start vertex as well, so both ends of its range
        // are measured against one position.
        EXPECT_NEAR((curve.curve->Evaluate(0.0) - start).Length(), 0.0, 1e-9);
        EXPECT_NEAR((curve.curve->Evaluate(1.0) - start).Length(), 0.0, 1e-9);
        EXPECT_EQ(curve.twins.Count(), 0);
    }
    ASSERT_EQ(model.faceGroups.Count(), 3);
    int twoLoopGroups = 0;
    for (const auto entry : model.faceGroups) {
        const SolidModel::FaceGroupData& group = entry.value;
        // A closed rim fills a whole loop by itself. The side has two such loops and each cap one,
        // so the two rims are used four times.
        for (const List<int>& loop : group.loops)
            EXPECT_EQ(loop.Count(), 1);
        twoLoopGroups += group.loops.Count() == 2 ? 1 : 0;
    }
    EXPECT_EQ(twoLoopGroups, 1);
    ExpectClosedLoops(model);
    EXPECT_TRUE(CheckSolidModel(model));
}

// A flat sheet [0,4]x[0,2] of ten triangles with an inner slit from A (7) to
// B (8): its upper lip runs through U (9), its lower lip through L (10), both
// at (2, 1).
FacetMesh SlitSheetMesh()
{
    FacetMesh mesh;
    const std::map<int, Trivex> points = {{1, {0, 0, 0}}, {2, {4, 0, 0}}, {3, {4, 2, 0}}, {4, {0, 2, 0}},
                                          {5, {2, 0, 0}}, {6, {2, 2, 0}}, {7, {1, 1, 0}}, {8, {3, 1, 0}},
                                          {9, {2, 1, 0}}, {10, {2, 1, 0}}};
    mesh.points = points;
    // Triangles above the slit use 9 and those below use 10. With one id for both, the lips would
    // share the edges 7-9 and 9-8 and the slit would be closed. The slit ends 7 and 8 are common
    // to both sides.
    const int triangles[10][3] = {{7, 9, 6}, {7, 6, 4}, {9, 8, 6}, {8, 3, 6},  {7, 5, 10},
                                  {7, 1, 5}, {10, 5, 8}, {8, 5, 2}, {2, 3, 8}, {1, 7, 4}};
    for (const auto& t : triangles)
        mesh.triangles.push_back({t[0], t[1], t[2]});
    return mesh;
}

// The curve running through the vertex, or null.
const SolidModel::EdgeCurveData* CurveThrough(const SolidModel& model, int vertex)
{
    // The first match is returned, so the vertex should lie inside a curve, as 9 and 10 do; where
    // curves meet, the answer would depend on table order. The pointer leads into the model's
    // table and must not be kept across a rebuild.
    for (const auto entry : model.edgeCurves) {
        for (const SolidModel::EdgeSegData& span : entry.value.spans) {
            if (span.vertex0 == vertex || span.vertex1 == vertex)
                return &entry.value;
        }
    }
    return nullptr;
}

TEST(SolidModelRebuild, SlitLipsAreTwinsInTheirFaceGroup)
{
    SolidModel model(0);
    SlitSheetMesh().AddTo(model);
    model.RebuildTopology();
    // The slit does not cut the sheet in two: it stays one group, with the outer boundary as one
    // loop and the slit as the other.
    ASSERT_EQ(model.faceGroups.Count(), 1);
    const SolidModel::FaceGroupData& group = (*model.faceGroups.begin()).value;
    ASSERT_EQ(group.loops.Count(), 2);
    ExpectClosedLoops(model);

    const SolidModel::EdgeCurveData* upper = CurveThrough(model, 9);
    const SolidModel::EdgeCurveData* lower = CurveThrough(model, 10);
    ASSERT_TRUE(upper && lower);
    ASSERT_NE(upper, lower);
    // Start beside start gives a positive twin, start beside end a negative one.
    const int sign = upper->vStart == lower->vStart ? 1 : -1;
    const std::pair<const SolidModel::EdgeCurveData*, const SolidModel::EdgeCurveData*> lips[2] = {
        {upper, lower}, {lower, upper}};
    // The relation has to hold both ways with the same sign, so each lip is checked against the
    // other.
    for (const auto& [curve, other] : lips) {
        SCOPED_TRACE(curve->id);
        ASSERT_EQ(curve->twins.Count(), 1);
        EXPECT_EQ(curve->twins[0].twin, sign * other->id);
        EXPECT_EQ(curve->twins[0].kind, 0);
        EXPECT_EQ(curve->twins[0].faceGroup, group.id);
        EXPECT_EQ(Vec(model.TwinsInFaceGroup(curve->id, group.id)), std::vector<int>{sign * other->id});
    }
    // The outer boundary's vertices have no coincident partners: no twins.
    int withTwins = 0;
    for (const auto entry : model.edgeCurves)
        withTwins += entry.value.twins.Count() > 0 ? 1 : 0;
    EXPECT_EQ(withTwins, 2);
}

TEST(SolidModelRebuild, MatedCrackFacesAreTwins)
{
    SolidModel model(0);
    BuildCrack(model);
    model.RebuildTopology();
    ASSERT_EQ(model.faceGroups.Count(), 2);
    for (const auto entry : model.faceGroups) {
        // A group without a mate has -1, so this asks for a real mate, and the next line for one
        // other than the group itself.
        EXPECT_GE(entry.value.mate, 0);
        EXPECT_NE(entry.value.mate, entry.key);
    }
    ASSERT_EQ(model.edgeCurves.Count(), 8);
    // Returns the other vertex of a coincident pair. It expects the vertex to be in a set and the
    // set to hold two vertices.
    const auto partner = [&](int vertex) {
        const ZTools::SmallSet<int, 2>& set = model.coincidentSets[model.coincidentSetOf.Get(vertex)];
        return set[0] == vertex ? set[1] : set[0];
    };
    for (const auto entry : model.edgeCurves) {
        const SolidModel::EdgeCurveData& curve = entry.value;
        SCOPED_TRACE(entry.key);
        ASSERT_EQ(curve.twins.Count(), 1);
        const SolidModel::TwinRecord& record = curve.twins[0];
        // Twins across two mated groups have kind 1 and no face group, while the lips of a slit
        // have kind 0 and the id of the group they lie in.
        EXPECT_EQ(record.kind, 1);
        EXPECT_EQ(record.faceGroup, -1);
        const SolidModel::EdgeCurveData& twin = model.edgeCurves.Get(std::abs(record.twin));
        // The twin runs over the partners of this curve's vertices.
        const int start = record.twin > 0 ? twin.vStart : twin.vEnd;
        const int end = record.twin > 0 ? twin.vEnd : twin.vStart;
        EXPECT_EQ(start, partner(curve.vStart));
        EXPECT_EQ(end, partner(curve.vEnd));
        // The sign of the id asked for does not alter the result; the records come back as stored.
        // If curve 4 has the twin -6, then curve 6 has to list -4, whether it is asked for as 6 or
        // as -6.
        EXPECT_EQ(Vec(model.TwinsOfEdgeCurve(record.twin)), std::vector<int>{record.twin > 0 ? curve.id : -curve.id});
    }
}

// Two unit boxes side by side along x, region 0 left and 1 right, sharing
// the wall at x = 1; vertex id 1 + x + 3y + 6z.
FacetMesh TwoBoxMesh()
{
    FacetMesh mesh;
    // Ids run from 1 to 12, x fastest: (2, 1, 1) gives 1 + 2 + 3 + 6 = 12.
    const auto id = [](int x, int y, int z) { return 1 + x + 3 * y + 6 * z; };
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                mesh.points[id(x, y, z)] = Trivex(x, y, z);
    for (int box = 0; box < 2; ++box) {
        // Shifting x by the box number makes the right side of box 0 and the left side of box 1
        // the same four vertices.
        const auto at = [&](int x, int y, int z) { return id(box + x, y, z); };
        mesh.Quad(at(0, 0, 0), at(0, 1, 0), at(1, 1, 0), at(1, 0, 0), box);
        mesh.Quad(at(0, 0, 1), at(1, 0, 1), at(1, 1, 1), at(0, 1, 1), box);
        mesh.Quad(at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), at(0, 0, 1), box);
        mesh.Quad(at(0, 1, 0), at(0, 1, 1), at(1, 1, 1), at(1, 1, 0), box);
        // Box 1 has no left side of its own: that place is the shared wall, which box 0 already
        // enters as its right side. Adding it again would double the facets.
        if (box == 0)
            mesh.Quad(at(0, 0, 0), at(0, 0, 1), at(0, 1, 1), at(0, 1, 0), box);
        // The wall has region 0 on one side and 1 on the other; the right side of box 1 has
        // nothing beyond it, hence -1.
        mesh.Quad(at(1, 0, 0), at(1, 1, 0), at(1, 1, 1), at(1, 0, 1), box, box == 0 ? 1 : -1);
    }
    return mesh;
}

TEST(SolidModelRebuild, RegionFaceGroupsInTableOrder)
{
    SolidModel model(0);
    TwoBoxMesh().AddTo(model);
    model.RebuildTopology();

    // A run on the same faces gives the reconstruction's own region table.
    SolidModel same(0);
    TwoBoxMesh().AddTo(same);
    const std::unique_ptr<Msh3D::TopoRecon> recon = same.RunTopoRecon();
    ASSERT_EQ(recon->regionTable.Count(), 2);
    ASSERT_EQ(model.regionFaceGroups.Count(), 2);
    for (int region = 0; region < 2; ++region) {
        SCOPED_TRACE(region);
        std::vector<int> expected;
        // The keys are collected in the order of the table and not sorted, since the model has to
        // keep that same order.
        for (const auto entry : recon->regionTable[region])
            expected.push_back(entry.key);
        EXPECT_EQ(Vec(model.regionFaceGroups.Get(region)), expected);
        // Five outer sides and the wall, which is listed for both regions. That is why the group
        // may name the region on either of its sides.
        EXPECT_EQ(expected.size(), 6u);
        for (int g : expected) {
            ASSERT_TRUE(model.faceGroups.Contains(g));
            const SolidModel::FaceGroupData& group = model.faceGroups.Get(g);
            EXPECT_TRUE(group.region0 == region || group.region1 == region);
        }
    }

    // A second rebuild replaces the geometric layer: entries of an earlier
    // one that the new run does not make again are gone.
    const int groups = model.faceGroups.Count();
    const int curves = model.edgeCurves.Count();
    SolidModel::FaceGroupData stale;
    stale.id = 999;
    stale.faces = {1, 2, 3};
    stale.loops = {{999}};
    model.faceGroups.Set(999, stale);
    model.edgeCurves.Set(999, SolidModel::EdgeCurveData());
    // The mesh has only the regions 0 and 1, so no run can produce an entry for 5.
    model.regionFaceGroups.Set(5, {999});
    model.RebuildTopology();
    EXPECT_FALSE(model.faceGroups.Contains(999));
    EXPECT_FALSE(model.edgeCurves.Contains(999));
    EXPECT_FALSE(model.regionFaceGroups.Contains(5));
    EXPECT_EQ(model.faceGroups.Count(), groups);
    EXPECT_EQ(model.edgeCurves.Count(), curves);
    EXPECT_TRUE(CheckSolidModel(model));
}

// Hand-made curves, face groups and coincident sets for the twin passes.
struct TwinFixture {
    SolidModel model{0};

    void Vertex(int id, double x, double y, double z = 0.0)
    {
        model.vertices.Set(id, SolidModel::VertexData{Trivex(x, y, z), 1});
    }
    /// A curve through the vertices in order.
    void Curve(int id, const std::vector<int>& chain)
    {
        model.edgeCurves.Set(id, ChainCurve(id, chain));
    }
    // Puts two vertices into a new set. The count is read before the set is appended, when it is
    // still the index the set will get. A vertex has one set index, so naming it in a second call
    // would move it to the later set.
    void Coincident(int a, int b)
    {
        ZTools::SmallSet<int, 2> set;
        set.Append(a);
        set.Append(b);
        model.coincidentSetOf.Set(a, model.coincidentSets.Count());
        model.coincidentSetOf.Set(b, model.coincidentSets.Count());
        model.coincidentSets.Append(set);
    }
    void Group(int id, int faceCount, const List<List<int>>& loops, int mate = -1)
    {
        SolidModel::FaceGroupData group;
        group.id = id;
        // Made-up ids that stay distinct between the groups used here: group 5 with six faces gets
        // 501 to 506. No face records are entered for them.
        for (int f = 1; f <= faceCount; ++f)
            group.faces.Append(100 * id + f);
        group.loops = loops;
        group.mate = mate;
        model.faceGroups.Set(id, group);
    }
    /// The curve's twin records as (twin, kind, face group) triples.
    std::vector<std::vector<int>> Twins(int curve) const
    {
        std::vector<std::vector<int>> records;
        for (const SolidModel::TwinRecord& record : model.edgeCurves.Get(curve).twins)
            records.push_back({record.twin, record.kind, record.faceGroup});
        return records;
    }
};

using TwinList = std::vector<std::vector<int>>;

// A square face group with a slit from the boundary: lips 1 (X1 = 11 to the
// tip 13) and 2 (tip to X2 = 12), X1 and X2 coincident; the rest of the
// boundary runs 12 -> 14 -> 15 -> 11 as curves 3, 4, 5. A lip listed
// reversed is entered the other way round and used backwards by the loop.
TEST(SolidModelRebuild, SlitFromTheBoundaryOnlyOneEndHasPartners)
{
    for (bool firstReversed : {false, true}) {
        for (bool secondReversed : {false, true}) {
            SCOPED_TRACE(std::to_string(firstReversed) + std::to_string(secondReversed));
            TwinFixture f;
            f.Vertex(11, 1, 0);
            f.Vertex(12, 1, 0);
            f.Vertex(13, 1, 1);
            f.Vertex(14, 2, 0);
            f.Vertex(15, 0, 0);
            // Only the outer ends are paired. The tip 13 is a single vertex common to both lips
            // and belongs to no set, so the match there has to come from the id itself.
            f.Coincident(11, 12);
            f.Curve(1, firstReversed ? std::vector<int>{13, 11} : std::vector<int>{11, 13});
            f.Curve(2, secondReversed ? std::vector<int>{12, 13} : std::vector<int>{13, 12});
            f.Curve(3, {12, 14});
            f.Curve(4, {14, 15});
            f.Curve(5, {15, 11});
            // The signs undo the reversed storage, so in all four cases the loop runs 11, 13, 12,
            // 14, 15 and back to 11.
            f.Group(7, 4, {{firstReversed ? -1 : 1, secondReversed ? -2 : 2, 3, 4, 5}});
            f.model.FindTwinsInFaceGroups();

            // Lips that both leave the tip (or both reach it) run alike.
            const int sign = firstReversed == secondReversed ? -1 : 1;
            EXPECT_EQ(f.Twins(1), (TwinList{{sign * 2, 0, 7}}));
            EXPECT_EQ(f.Twins(2), (TwinList{{sign * 1, 0, 7}}));
            // Curves 3 and 5 also meet the pair 11/12, but their other ends 14 and 15 lie apart,
            // so one matching end is not enough.
            for (int c : {3, 4, 5})
                EXPECT_TRUE(f.Twins(c).empty()) << c;
        }
    }
}

// A cylinder side cut open along a seam: bottom rim 1 (21 -> 22), seam lip 2
// (22 -> 26 -> 24), top rim 3 (23 -> 24, used backwards), seam lip 4
// (23 -> 25 -> 21); 21/22, 23/24 and 25/26 lie at one place each.
void BuildSeam(TwinFixture& f, int faceCount, double lipOffset)
{
    f.Vertex(21, 0, 0, 0);
    f.Vertex(22, 0, 0, 0);
    f.Vertex(23, 0, 0, 1);
    f.Vertex(24, 0, 0, 1);
    f.Vertex(25, 0, 0, 0.5);
    // An offset moves this vertex away from 25 while the two stay in one coincident set, so a case
    // can have matching sets but differing positions.
    f.Vertex(26, lipOffset, 0, 0.5);
    f.Vertex(27, 1, 1, 0);
    f.Vertex(28, 1, 1, 1);
    f.Coincident(21, 22);
    f.Coincident(23, 24);
    f.Coincident(25, 26);
    f.Curve(1, {21, 27, 22});
    f.Curve(2, {22, 26, 24});
    f.Curve(3, {23, 28, 24});
    f.Curve(4, {23, 25, 21});
    // The loop closes by vertex ids: 21 to 22, 22 to 24, then 24 to 23 along the reversed top rim,
    // and 23 to 21.
    f.Group(5, faceCount, {{1, 2, -3, 4}});
}

TEST(SolidModelRebuild, SeamLipsWithPartnersAtBothEnds)
{
    struct Case {
        const char* name;
        int faceCount;
        double lipOffset;
        bool twins;
    };
    // The second and third cases each change one thing in the first: a gap of 0.1 between the
    // middle vertices, or a group of two faces. Either is enough to leave the lips without twins.
    const Case cases[] = {
        {"seam", 6, 0.0, true},
        {"lips apart", 6, 0.1, false},
        {"group of two faces", 2, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwinFixture f;
        BuildSeam(f, c.faceCount, c.lipOffset);
        f.model.FindTwinsInFaceGroups();
        // Lip 2 runs up from 22 to 24 and lip 4 down from 23 to 21, so each names the other with a
        // minus sign.
        EXPECT_EQ(f.Twins(2), c.twins ? (TwinList{{-4, 0, 5}}) : TwinList{});
        EXPECT_EQ(f.Twins(4), c.twins ? (TwinList{{-2, 0, 5}}) : TwinList{});
        // The ends of a rim are coincident with each other, but that must not make the rim a twin
        // of itself or of the other rim.
        EXPECT_TRUE(f.Twins(1).empty());
        EXPECT_TRUE(f.Twins(3).empty());
    }
}

// Face group 1 with curve 1 (31 -> 33 -> 32) and its mate 2 with curve 2
// over the partners 41, 43, 42; each group also has a curve of its own.
TEST(SolidModelRebuild, TwinsBetweenMates)
{
    struct Case {
        const char* name;
        std::vector<int> mateChain;
        List<List<int>> mateLoops;
        int firstFaces;
        bool middleCoincident;
        TwinList firstTwins;
        TwinList mateTwins;
        // Comes last with a default, so that only the case with two small groups has to give it.
        int mateFaces = 3;
    };
    // A partner curve used by two loops is still recorded once. Without a set for 33 and 43 there
    // is no twin, although both have the same position. With 2 faces against 3, curve 1 gets no
    // record but curve 2 does; with 2 against 2 both get one.
    const Case cases[] = {
        {"same direction", {41, 43, 42}, {{2, -4}}, 3, true, {{2, 1, -1}}, {{1, 1, -1}}},
        {"other direction", {42, 43, 41}, {{2, -4}}, 3, true, {{-2, 1, -1}}, {{-1, 1, -1}}},
        {"partner met twice", {41, 43, 42}, {{2, -4}, {2, -4}}, 3, true, {{2, 1, -1}}, {{1, 1, -1}}},
        {"middle vertices without a set", {41, 43, 42}, {{2, -4}}, 3, false, {}, {}},
        {"group of two faces", {41, 43, 42}, {{2, -4}}, 2, true, {}, {{1, 1, -1}}},
        // Two crack sides of two faces each (a square cut into two triangles):
        // neither is left to the other.
        {"both groups of two faces", {41, 43, 42}, {{2, -4}}, 2, true, {{2, 1, -1}}, {{1, 1, -1}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TwinFixture f;
        // The last digit gives the position, so 31 and 41 coincide, and likewise 32 with 42 and 33
        // with 43.
        for (int v : {31, 32, 33, 41, 42, 43})
            f.Vertex(v, v % 10, 0);
        f.Vertex(34, 5, 5);
        f.Vertex(44, 5, 5);
        f.Coincident(31, 41);
        f.Coincident(32, 42);
        if (c.middleCoincident)
            f.Coincident(33, 43);
        f.Curve(1, {31, 33, 32});
        f.Curve(3, {32, 34, 31});
        f.Curve(2, c.mateChain);
        // Curve 4 joins the same two ends as curve 2 but passes through 44, so the ends alone do
        // not show which one is the twin of curve 1. It turns round together with curve 2 to keep
        // the loop 2, -4 closed.
        f.Curve(4, c.mateChain.front() == 41 ? std::vector<int>{41, 44, 42} : std::vector<int>{42, 44, 41});
        // The two groups have to name each other as mates: 1 names 2, and 2 names 1.
        f.Group(1, c.firstFaces, {{1, 3}}, 2);
        f.Group(2, c.mateFaces, c.mateLoops, 1);
        f.model.FindTwinsBetweenMates();
        EXPECT_EQ(f.Twins(1), c.firstTwins);
        EXPECT_EQ(f.Twins(2), c.mateTwins);
    }
}

TEST(SolidModelRebuild, ClosedMateCurvesRunningTheOtherWay)
{
    TwinFixture f;
    for (int v : {31, 33, 35, 41, 43, 45})
        f.Vertex(v, v % 10, v % 10 == 1 ? 0 : 1);
    f.Coincident(31, 41);
    f.Coincident(33, 43);
    f.Coincident(35, 45);
    f.Curve(1, {31, 33, 35, 31});
    // Both curves are closed and start at paired vertices, so their ends look the same in either
    // direction. The inner vertices decide: 33 comes second in curve 1, but its partner 43 comes
    // next to last in curve 2, so the twins are negative.
    f.Curve(2, {41, 45, 43, 41});
    f.Group(1, 3, {{1}}, 2);
    f.Group(2, 3, {{-2}}, 1);
    f.model.FindTwinsBetweenMates();
    EXPECT_EQ(f.Twins(1), (TwinList{{-2, 1, -1}}));
    EXPECT_EQ(f.Twins(2), (TwinList{{-1, 1, -1}}));
}

} // namespace
