#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "base/ParallelParts.h"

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

// A model large enough that the checks walk its tables in parts side by side
// reports what each part found, joined in the order of one walk: faults at
// the two ends of the face table come out first to last, and nothing else.
TEST(SolidModelConsistency, LargeModelReportsEveryFaultInTableOrder)
{
    // A flat grid of triangles, two per cell: past twice the entries a part
    // takes, so the face table is cut into two parts or more.
    constexpr int cells = 91;
    SolidModel model(0);
    const auto vertex = [](int i, int j) { return 1 + i + j * (cells + 1); };
    const auto at = [](int i, int j) { return ZTools::Trivex(i, j, 0.0); };
    int faceId = 0;
    for (int j = 0; j < cells; ++j) {
        for (int i = 0; i < cells; ++i) {
            model.AddFacet(++faceId, 1, -1, 0, vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), at(i, j),
                           at(i + 1, j), at(i + 1, j + 1), false);
            model.AddFacet(++faceId, 1, -1, 0, vertex(i, j), vertex(i + 1, j + 1), vertex(i, j + 1), at(i, j),
                           at(i + 1, j + 1), at(i, j + 1), false);
        }
    }
    ASSERT_GE(model.faces.Count(), 2 * static_cast<int>(ZTools::kEntriesPerPart));
    ASSERT_EQ(model.CheckConsistency(true), "");

    int first = 0;
    int last = 0;
    for (const auto entry : model.faces) {
        if (first == 0)
            first = entry.key;
        last = entry.key;
    }
    // A reversed loop breaks at its entries; a face dropped from the
    // duplicate-face index has no entry there.
    for (const int f : {first, last}) {
        model.faces.Get(f).edgeLoop.Reverse();
        for (const auto entry : model.facesByMinVertex) {
            ZTools::List<ZTools::UPair<int>>& pairs = entry.value;
            for (int k = pairs.Count() - 1; k >= 0; --k)
                if (pairs[k].first == f)
                    pairs.RemoveAt(k);
        }
    }
    const std::string report = model.CheckConsistency(true);
    const std::string firstName = "face " + std::to_string(first) + ":";
    const std::string lastName = "face " + std::to_string(last) + ":";
    const std::size_t firstBreak = report.find(firstName + " loop breaks");
    const std::size_t lastBreak = report.find(lastName + " loop breaks");
    const std::size_t firstIndex = report.find(firstName + " 0 entries in facesByMinVertex");
    const std::size_t lastIndex = report.find(lastName + " 0 entries in facesByMinVertex");
    ASSERT_NE(firstBreak, std::string::npos) << report;
    ASSERT_NE(lastBreak, std::string::npos) << report;
    ASSERT_NE(firstIndex, std::string::npos) << report;
    ASSERT_NE(lastIndex, std::string::npos) << report;
    EXPECT_LT(firstBreak, lastBreak);
    EXPECT_LT(lastBreak, firstIndex);
    EXPECT_LT(firstIndex, lastIndex);
    std::size_t start = 0;
    while (start < report.size()) {
        const std::size_t end = report.find('\n', start);
        const std::string line = report.substr(start, end - start);
        EXPECT_TRUE(line.rfind(firstName, 0) == 0 || line.rfind(lastName, 0) == 0) << line;
        start = end == std::string::npos ? report.size() : end + 1;
    }
}
