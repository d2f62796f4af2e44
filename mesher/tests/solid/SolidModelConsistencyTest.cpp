#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Msh3D::SolidModel;

namespace {

void FlipFirstUse(SolidModel& model)
{
    SolidModel::FaceRef* use = model.edges.Get(1).faceRefs;
    ASSERT_NE(use, nullptr);
    use->face = -use->face;
}

} // namespace

// The model checks its own invariants: a tetrahedron is consistent, and each
// broken table is named.
TEST(SolidModelConsistency, NamesTheBrokenTable)
{
    struct Case {
        const char* name;
        std::function<void(SolidModel&)> breakIt;
        const char* reported;
    };
    const Case cases[] = {
        {"pair index", [](SolidModel& m) { m.edgeIdByVertices.Clear(); }, "missing from edgeIdByVertices"},
        {"vertex index", [](SolidModel& m) { m.vertexFaces.Clear(); }, "vertexFaces misses"},
        {"duplicate-face index", [](SolidModel& m) { m.facesByMinVertex.Clear(); }, "entries in facesByMinVertex"},
        {"loop", [](SolidModel& m) { m.faces.Get(1).edgeLoop.Reverse(); }, "face 1"},
        // A use on an edge's chain turned to the face's other side: the chain
        // names a side no loop passes, and misses the one a loop does.
        {"chain use", [](SolidModel& m) { FlipFirstUse(m); }, "occurrences in its loop"},
        {"chain miss", [](SolidModel& m) { FlipFirstUse(m); }, "is not on its chain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        Msh3D::Testing::BuildTetrahedron(model);
        EXPECT_EQ(model.CheckConsistency(true), "");
        c.breakIt(model);
        const std::string report = model.CheckConsistency();
        EXPECT_NE(report.find(c.reported), std::string::npos) << report;
    }
}

// A public edit that finds the tables broken stops the test build at once,
// so a fault shows in the edit that made it.
TEST(SolidModelConsistencyDeathTest, AnEditStopsOnBrokenTables)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SolidModel model(0);
    Msh3D::Testing::BuildTetrahedron(model);
    model.edgeIdByVertices.Clear();
    EXPECT_DEATH(model.SetFaceRegions(1, -1, 0), "solid model invariants broken");
}
