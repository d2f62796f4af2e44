/*
 * RebuildTopology is run as a whole on two closed meshes, and the resulting groups, curves and end
 * vertices are compared with the known topology of the shapes. The cube covers curves between
 * distinct corners, the cylinder covers curves that return to their own start. Both tests finish
 * with the shared loop check and CheckSolidModel, so a rebuild must also leave the underlying
 * faces and edges consistent.
 */
#include "mesher/SolidModel.h"
#include "mesher/tests/SolidModelChecks.h"
#include "mesher/tests/SolidModelTestModels.h"
#include "mesher/tests/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

namespace {

using Msh3D::SolidModel;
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
    const auto endOf = [&](int c, bool atEnd) {
        const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(std::abs(c));
        return (c > 0) == atEnd ? curve.vEnd : curve.vStart;
    };
    for (const auto entry : model.faceGroups) {
        SCOPED_TRACE(entry.key);
        for (const List<int>& loop : entry.value.loops) {
            // A loop of a single curve is compared with itself, since (0 + 1) % 1 is 0. It passes
            // only if the curve starts and ends at the same vertex, as the cylinder's rims do.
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
        // Each side consists of two triangles merged into one group. The diagonal between them
        // gives no curve, so the 18 mesh edges yield only 12 curves.
        EXPECT_EQ(group.faces.Count(), 2);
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
    // Euler's formula for a closed surface without handles, applied to the rebuilt topology
    // instead of the triangles: 8 - 12 + 6 = 2.
    const int euler = model.curveEndVertices.Count() - model.edgeCurves.Count() + model.faceGroups.Count();
    EXPECT_EQ(euler, 2);
    ExpectClosedLoops(model);

    ASSERT_EQ(model.regionFaceGroups.Count(), 1);
    std::vector<int> all;
    for (const auto entry : model.faceGroups)
        all.push_back(entry.key);
    // Both id lists are sorted because the order of groups within a region is not part of the
    // expectation.
    std::vector<int> region = Vec(model.regionFaceGroups.Get(0));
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
        // The count is asserted, not just expected, because the loop below indexes all twelve
        // spans.
        ASSERT_EQ(curve.spans.Count(), 12);
        EXPECT_EQ(curve.vStart, curve.vEnd);
        EXPECT_EQ(curve.vAfterStart, curve.spans[0].vertex1);
        EXPECT_EQ(curve.vBeforeEnd, curve.spans[-1].vertex0);
        EXPECT_EQ(curve.spans[0].t0, 0.0);
        EXPECT_EQ(curve.spans[-1].t1, 1.0);
        for (int i = 0; i < 12; ++i) {
            const SolidModel::EdgeSegData& span = curve.spans[i];
            EXPECT_EQ(span.vertex1, curve.spans[(i + 1) % 12].vertex0);
            // Rim edges are not tiny, so each must cover a real parameter range, stricter than the
            // fitting tests, where a span may be empty.
            EXPECT_LT(span.t0, span.t1);
        }
        ASSERT_TRUE(curve.curve);
        const Trivex start = model.vertices.Get(curve.vStart).position;
        // Both ends are measured against the same vertex, so the fitted geometry has to close as
        // well as the ids.
        EXPECT_NEAR((curve.curve->Evaluate(0.0) - start).Length(), 0.0, 1e-9);
        EXPECT_NEAR((curve.curve->Evaluate(1.0) - start).Length(), 0.0, 1e-9);
        EXPECT_EQ(curve.twins.Count(), 0);
    }
    ASSERT_EQ(model.faceGroups.Count(), 3);
    int twoLoopGroups = 0;
    for (const auto entry : model.faceGroups) {
        const SolidModel::FaceGroupData& group = entry.value;
        for (const List<int>& loop : group.loops)
            EXPECT_EQ(loop.Count(), 1);
        // The two caps have one rim each and the side has both, so exactly one of the three groups
        // counts here.
        twoLoopGroups += group.loops.Count() == 2 ? 1 : 0;
    }
    EXPECT_EQ(twoLoopGroups, 1);
    ExpectClosedLoops(model);
    EXPECT_TRUE(CheckSolidModel(model));
}

} // namespace
