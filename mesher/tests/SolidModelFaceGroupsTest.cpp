/*
 * The test takes the tetrahedron through reconstruction, edge curves, face groups and curve end
 * vertices, then checks that the groups' signed curve loops fit together. The steps build on each
 * other: BuildFaceGroups needs the map from edges to curves that BuildEdgeCurves fills.
 */
#include "mesher/SolidModel.h"
#include "mesher/TopoRecon.h"
#include "mesher/tests/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using Msh3D::SolidModel;
using Msh3D::TopoRecon;
using Msh3D::Testing::BuildTetrahedron;

TEST(SolidModelFaceGroups, GroupsAndLoopsOfTheTetrahedron)
{
    SolidModel model(0);
    BuildTetrahedron(model);
    std::unique_ptr<TopoRecon> recon = model.RunTopoRecon();
    int nextId = 1;
    ZTools::Dict<int, int> curveOfEdge;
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
        EXPECT_EQ(group.region0, 0);
        EXPECT_EQ(group.region1, -1);
        EXPECT_EQ(group.mate, -1);
        ASSERT_EQ(group.loops.Count(), 1);
        ASSERT_EQ(group.loops[0].Count(), 3);
        // The loop is closed: each curve ends where the next starts.
        const auto endOf = [&](int c, bool atEnd) {
            const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(std::abs(c));
            // A negative id runs the curve backwards, which swaps its ends: for c = -2 and atEnd
            // true the comparison is false and vStart is returned.
            return (c > 0) == atEnd ? curve.vEnd : curve.vStart;
        };
        for (int i = 0; i < 3; ++i) {
            const int c = group.loops[0][i];
            ++uses[c];
            EXPECT_EQ(endOf(c, true), endOf(group.loops[0][(i + 1) % 3], false));
        }
    }
    // Every curve bounds two faces, run along once each way.
    for (int c = 1; c <= 6; ++c) {
        SCOPED_TRACE(c);
        // Four loops of three entries make 12 uses, two for each of the six curves. A direction
        // that never occurred reads as 0 from the map and fails here.
        EXPECT_EQ(uses[c], 1);
        EXPECT_EQ(uses[-c], 1);
    }
    EXPECT_EQ(model.curveEndVertices.Count(), 4);
    // The stored position is compared exactly, as a copy and not a recomputed point.
    EXPECT_EQ(model.curveEndVertices.Get(4), model.vertices.Get(4).position);
}

} // namespace
