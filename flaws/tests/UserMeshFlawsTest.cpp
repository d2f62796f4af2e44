#include "flaws/UserMeshFlaws.h"

#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "flaws/tests/FlawTestMeasures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <fstream>
#include <sstream>
#include <string>

using namespace ZTools;

namespace {

/// A small mesh text of the tests' own reader: "n id x y z", "e id type
/// nodes...", "s name nodes..." lines.
void ReadTestMesh(const String& path, FemModel& model)
{
    std::ifstream in(path.CStr());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "n") {
            int id = 0;
            double x = 0, y = 0, z = 0;
            words >> id >> x >> y >> z;
            model.AddNode(id, Trivex(x, y, z), 0);
        } else if (kind == "e" || kind == "x") {
            int id = 0, type = 0, node = 0;
            words >> id >> type;
            List<int> nodes;
            while (words >> node)
                nodes.Append(node);
            if (kind == "e")
                model.AddElem(id, 1, type, nodes);
            else
                model.AddNativeElem(id, 1, nodes);
        } else if (kind == "s") {
            std::string name;
            int node = 0;
            words >> name;
            List<int> nodes;
            while (words >> node)
                nodes.Append(node);
            model.AddNodeSet(int(model.nodeSets.Count()) + 10, String(name.c_str())).AddMembers(nodes, true);
        }
    }
}

/// Registers the test reader for "tmesh" files while it lives and writes the
/// files the tests read.
class TestMeshFiles {
public:
    TestMeshFiles() : directory(std::filesystem::temp_directory_path() / ("flaws_user_mesh_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(directory);
        UserMeshReaders::Register("TMesh", ReadTestMesh);
    }
    ~TestMeshFiles()
    {
        UserMeshReaders::Unregister("tmesh");
        std::error_code ignored;
        std::filesystem::remove_all(directory, ignored);
    }
    String Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path path = directory / name;
        std::ofstream(path) << text;
        return String(path.string().c_str());
    }

    std::filesystem::path directory;
};

const char* const kTriangle = "n 1 0 0 0\nn 2 1 0 0\nn 3 0 1 0\ne 1 12 1 2 3\n";
const char* const kTwoTriangles = "n 1 0 0 0\nn 2 1 0 0\nn 3 1 1 0\nn 4 0 1 0\ne 1 12 1 2 3\ne 2 12 1 3 4\n";

std::unique_ptr<UserMeshCrack> CrackFrom(const TestMeshFiles& files, const std::string& name, const std::string& text)
{
    auto crack = std::make_unique<UserMeshCrack>(TemplateParams());
    crack->meshFile = files.Write(name, text);
    return crack;
}

} // namespace

TEST(UserMeshCrack, TrianglesAndQuads)
{
    TestMeshFiles files;
    auto triangle = CrackFrom(files, "one.tmesh", kTriangle);
    triangle->Build();
    ASSERT_EQ(triangle->patches.Count(), 1);
    ASSERT_EQ(triangle->fronts.Count(), 1);
    EXPECT_EQ(triangle->fronts[0].Count(), 4);
    EXPECT_EQ(triangle->fronts[0][0], triangle->fronts[0][-1]);
    EXPECT_EQ(triangle->frontGeometry[0].Count(), 3);
    EXPECT_EQ(triangle->DefaultTemplateRadius(), 0.1);

    // The extension is compared in lower case; the shared edge is interior.
    auto pair = CrackFrom(files, "pair.TMESH", kTwoTriangles);
    pair->Build();
    EXPECT_EQ(pair->patches.Count(), 2);
    EXPECT_EQ(pair->boundaryEdges.Count(), 4);
    EXPECT_FALSE(pair->boundaryEdges.Contains(UPair<int>{1, 3}));
    ASSERT_EQ(pair->fronts.Count(), 1);
    EXPECT_EQ(pair->fronts[0].Count(), 5);
    EXPECT_NEAR(FlawArea(*pair), 1.0, 1e-14);

    auto quad = CrackFrom(files, "quad.tmesh", "n 1 0 0 0\nn 2 1 0 0\nn 3 1 1 0\nn 4 0 1 0\ne 1 14 1 2 3 4\n");
    quad->Build();
    ASSERT_EQ(quad->patches.Count(), 2);
    EXPECT_EQ(IdVector(List<int>(quad->patches[0].vertexIds, 3)), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(IdVector(List<int>(quad->patches[1].vertexIds, 3)), (std::vector<int>{1, 3, 4}));
    // The front runs the way the facets run round the boundary.
    const List<int>& front = quad->fronts[0];
    for (int i = 0; i + 1 < front.Count(); ++i) {
        const int a = front[i], b = front[i + 1];
        EXPECT_TRUE((b - a + 4) % 4 == 1) << a << " " << b;
    }
}

TEST(UserMeshCrack, QuadraticBoundaryEdges)
{
    TestMeshFiles files;
    // A 2 x 1 quadrilateral: the shortest boundary edge is 1, the tolerance 0.01.
    const std::string corners = "n 1 0 0 0\nn 2 2 0 0\nn 3 2 1 0\nn 4 0 1 0\nn 6 2 0.5 0\nn 7 1 1 0\nn 8 0 0.5 0\n";
    for (const auto& [offset, curved] : {std::pair{"-0.02", true}, std::pair{"-0.01", false}}) {
        SCOPED_TRACE(offset);
        auto crack = CrackFrom(files, "quad8.tmesh", corners + "n 5 1 " + offset + " 0\ne 1 15 1 2 3 4 5 6 7 8\n");
        crack->Build();
        ASSERT_EQ(crack->patches.Count(), 2);
        const Trivex middle = crack->patches[0].surface.EdgeCurve(0).Evaluate(0.5);
        EXPECT_EQ(std::abs(middle.y) > 1e-3, curved) << middle.y;
        EXPECT_EQ(crack->edgeMidNodes.Count(), 4);
    }

    // Reversing a six-node triangle keeps each mid node on its edge.
    auto reversed = CrackFrom(files, "tri6.tmesh",
                              "n 1 0 0 0\nn 2 2 0 0\nn 3 0 2 0\nn 4 1 -0.3 0\nn 5 1 1 0\nn 6 0 1 0\n"
                              "e 1 13 1 2 3 4 5 6\n");
    reversed->doReverse = true;
    reversed->Build();
    ASSERT_EQ(reversed->patches.Count(), 1);
    EXPECT_EQ(IdVector(List<int>(reversed->patches[0].vertexIds, 3)), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(*reversed->edgeMidNodes.Find(UPair<int>{1, 2}), 4);
    // Edge 1 runs from node 2 to node 1 and bulges towards node 4.
    EXPECT_LT(reversed->patches[0].surface.EdgeCurve(1).Evaluate(0.5).y, -0.1);
    EXPECT_LT(reversed->patches[0].surface.Normal(0.3, 0.3).z, 0.0);
}

TEST(UserMeshCrack, Warnings)
{
    TestMeshFiles files;
    {
        WarningCapture warnings;
        auto folded = CrackFrom(files, "folded.tmesh", "n 1 0 0 0\nn 2 1 0 0\nn 3 1 1 0\nn 4 0 1 0\n"
                                                      "e 1 12 1 2 3\ne 2 12 1 4 3\n");
        folded->Build();
        EXPECT_EQ(folded->patches.Count(), 2);
        // Nodes 1 and 3 are shared by the two facets; each is named once.
        std::vector<std::string> messages = warnings.Messages();
        std::sort(messages.begin(), messages.end());
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_NE(messages[0].find("Surface normals at point (0.000000,0.000000,0.000000) differ significantly"),
                  std::string::npos)
            << messages[0];
        EXPECT_NE(messages[1].find("(1.000000,1.000000,0.000000)"), std::string::npos) << messages[1];
    }
    {
        WarningCapture warnings;
        auto consistent = CrackFrom(files, "pair.tmesh", kTwoTriangles);
        consistent->Build();
        EXPECT_TRUE(warnings.Messages().empty());
    }
    {
        WarningCapture warnings;
        auto solid = CrackFrom(files, "solid.tmesh", "n 1 0 0 0\nn 2 1 0 0\nn 3 0 1 0\nn 4 0 0 1\ne 1 0 1 2 3 4\n");
        solid->Build();
        EXPECT_EQ(solid->patches.Count(), 0);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find("Only surface mesh facets allowed"), std::string::npos);
    }
    {
        WarningCapture warnings;
        auto native = CrackFrom(files, "native.tmesh", "n 1 0 0 0\nn 2 1 0 0\nn 3 1 1 0\nn 4 0 1 0\nn 5 2 2 0\nn 6 2 3 0\n"
                                                      "x 1 0 1 2 3\nx 2 0 1 2 3 4 5 6\n");
        native->doReverse = true;
        native->Build();
        ASSERT_FALSE(warnings.Messages().empty());
        EXPECT_NE(warnings.Messages()[0].find("Reversing element node order not supported"), std::string::npos);
    }
    {
        WarningCapture warnings;
        auto missing = CrackFrom(files, "missing.tmesh", "n 1 0 0 0\nn 2 1 0 0\ne 1 12 1 2 3\n");
        missing->Build();
        EXPECT_EQ(missing->patches.Count(), 0);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find("missing node 3"), std::string::npos);
    }
    {
        WarningCapture warnings;
        UserMeshCrack unknown{TemplateParams()};
        unknown.meshFile = files.Write("mesh.xyz", kTriangle);
        unknown.Build();
        EXPECT_EQ(unknown.patches.Count(), 0);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find("mesh.xyz"), std::string::npos);
    }
}

struct FaultyMeshCase {
    const char* name;
    const char* elements; ///< over the nodes of a unit square, 1 to 4
    const char* warning;
};
// Elements 1 and 2 share a bucket of the element table: the facets, in the
// order of a table entered with the elements as that one iterates them, run
// element 1 first.
const FaultyMeshCase kFaultyMeshes[] = {
    {"quad of three nodes", "e 1 14 1 2 3\n", "Element 1 has too few nodes for its type"},
    {"six-node triangle of four", "e 1 13 1 2 3 4\n", "Element 1 has too few nodes for its type"},
    {"native element of two", "x 1 0 1 2\ne 2 12 1 2 3\n", nullptr},
    {"a solid, then too few nodes", "e 1 0 1 2 3 4\ne 2 14 1 2 3\n", "Only surface mesh facets allowed"},
    {"too few nodes, then a solid", "e 1 14 1 2 3\ne 2 0 1 2 3 4\n", "Element 1 has too few nodes for its type"},
    {"a missing node after a solid", "e 1 12 1 2 9\ne 2 0 1 2 3 4\n", "Element 1 refers to the missing node 9"},
};

TEST(UserMeshCrack, FaultyFacetsWarnOfTheFirstInTableOrder)
{
    TestMeshFiles files;
    for (const FaultyMeshCase& c : kFaultyMeshes) {
        SCOPED_TRACE(c.name);
        WarningCapture warnings;
        auto crack = CrackFrom(files, "faulty.tmesh",
                               std::string("n 1 0 0 0\nn 2 1 0 0\nn 3 1 1 0\nn 4 0 1 0\n") + c.elements);
        crack->Build();
        if (c.warning == nullptr) {
            // A native element of two nodes is no facet and makes no patch.
            EXPECT_EQ(crack->patches.Count(), 1);
            continue;
        }
        EXPECT_EQ(crack->patches.Count(), 0);
        ASSERT_EQ(warnings.Messages().size(), 1u);
        EXPECT_NE(warnings.Messages()[0].find(c.warning), std::string::npos) << warnings.Messages()[0];
    }
}

TEST(UserMeshCrack, FrontChoices)
{
    TestMeshFiles files;
    // A strip of two squares; the set names the nodes of its lower edge.
    const std::string strip = "n 1 0 0 0\nn 2 1 0 0\nn 3 2 0 0\nn 4 2 1 0\nn 5 1 1 0\nn 6 0 1 0\n"
                              "e 1 14 1 2 5 6\ne 2 14 2 3 4 5\n";
    auto named = CrackFrom(files, "named.tmesh", strip + "s crack_front 1 2 3\n");
    named->Build();
    ASSERT_EQ(named->fronts.Count(), 1);
    EXPECT_EQ(IdVector(named->fronts[0]), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(named->frontGeometry[0].Count(), 2);

    auto groups = CrackFrom(files, "groups.tmesh", strip + "s upper 4 5 6\n");
    groups->frontGroups = List<String>{"nothing", "upper"};
    groups->Build();
    ASSERT_EQ(groups->fronts.Count(), 1);
    EXPECT_EQ(IdVector(groups->fronts[0]), (std::vector<int>{4, 5, 6}));

    auto points = CrackFrom(files, "points.tmesh", strip);
    points->frontPoints = List<Trivex>{Trivex(2, 1, 0), Trivex(1, 1, 0)};
    points->Build();
    ASSERT_EQ(points->fronts.Count(), 1);
    EXPECT_EQ(IdVector(points->fronts[0]), (std::vector<int>{4, 5}));

    // One front point: the capture distance is huge, so the first node of the
    // node table is taken.
    FemModel model;
    ReadTestMesh(files.Write("single.tmesh", strip), model);
    const int firstNode = (*model.nodes.begin()).key;
    UserMeshCrack single{TemplateParams()};
    single.frontPoints = List<Trivex>{Trivex(50, 50, 0)};
    single.BuildFromModel(model);
    ASSERT_EQ(single.fronts.Count(), 1);
    EXPECT_EQ(single.fronts[0][0], firstNode);
}

TEST(UserMeshCrack, NamedFrontWithNegativeAndZeroNodeIds)
{
    // The strip of FrontChoices with its ids shifted below zero: the front
    // set still names the lower edge, and the walk must find its end.
    for (const int shift : {-7, -3, -2}) {
        SCOPED_TRACE(shift);
        FemModel model;
        const double xy[6][2] = {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {1, 1}, {0, 1}};
        for (int n = 0; n < 6; ++n)
            model.AddNode(n + 1 + shift, Trivex(xy[n][0], xy[n][1], 0), 0);
        model.AddElem(1, 1, Fem::ElemQuad4, List<int>{1 + shift, 2 + shift, 5 + shift, 6 + shift});
        model.AddElem(2, 1, Fem::ElemQuad4, List<int>{2 + shift, 3 + shift, 4 + shift, 5 + shift});
        model.AddNodeSet(10, String("lower")).AddMembers(List<int>{1 + shift, 2 + shift, 3 + shift}, true);
        UserMeshCrack crack{TemplateParams()};
        crack.frontGroups = List<String>{"lower"};
        crack.BuildFromModel(model);
        ASSERT_EQ(crack.fronts.Count(), 1);
        EXPECT_EQ(IdVector(crack.fronts[0]), (std::vector<int>{1 + shift, 2 + shift, 3 + shift}));
        EXPECT_EQ(crack.frontGeometry[0].Count(), 2);
    }
}

TEST(UserMeshCrack, FrontPointsTakeTheFirstNodeOfTheTableWithinReach)
{
    // A 4 x 4 grid of unit squares with a second copy of some nodes on top of
    // the first, and points on, near and between nodes: every point takes
    // the first node of the node table closer than the capture distance
    // (a hundredth of the closest pair of points), as a scan of the table does.
    FemModel model;
    const auto id = [](int i, int j) { return 100 + i + 5 * j; };
    for (int j = 0; j <= 4; ++j)
        for (int i = 0; i <= 4; ++i)
            model.AddNode(id(i, j), Trivex(i, j, 0), 0);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            model.AddElem(1 + i + 4 * j, 1, Fem::ElemQuad4,
                          List<int>{id(i, j), id(i + 1, j), id(i + 1, j + 1), id(i, j + 1)});
    // Copies (not used by any facet) of the lower edge's nodes, with smaller
    // and larger ids, and one a little off its node.
    model.AddNode(-5, Trivex(1, 0, 0), 0);
    model.AddNode(7, Trivex(2, 0, 0), 0);
    model.AddNode(900, Trivex(3, 0, 0.004), 0);
    const List<Trivex> points{Trivex(0, 0, 0),     Trivex(1, 0.003, 0), Trivex(2, 0, 0),
                              Trivex(3, 0, 0.008), Trivex(4, 0, 0),     Trivex(4.5, 0, 0)};
    double closest = 1e32;
    for (int i = 1; i < points.Count(); ++i)
        closest = std::min(closest, points[i].Distance(points[i - 1]));
    std::vector<int> expected;
    for (const Trivex& point : points)
        for (const auto& entry : model.nodes)
            if (entry.value.position.Distance(point) < closest / 100.0) {
                expected.push_back(entry.key);
                break;
            }
    // The table's order decides between the copies, whatever it is; the
    // point between nodes takes none.
    ASSERT_EQ(expected.size(), 5u);
    UserMeshCrack byPoints{TemplateParams()};
    byPoints.frontPoints = points;
    byPoints.BuildFromModel(model);
    // The same nodes named as a set give the same front.
    model.AddNodeSet(10, String("scanned")).AddMembers(List<int>(expected.data(), int(expected.size())), true);
    UserMeshCrack byName{TemplateParams()};
    byName.frontGroups = List<String>{"scanned"};
    byName.BuildFromModel(model);
    ASSERT_EQ(byPoints.fronts.Count(), 1);
    ASSERT_EQ(byName.fronts.Count(), 1);
    EXPECT_GE(byPoints.fronts[0].Count(), 2);
    EXPECT_EQ(IdVector(byPoints.fronts[0]), IdVector(byName.fronts[0]));
}

TEST(UserMeshCrack, EveryBoundaryLoopWalkedOnceWithTheFacets)
{
    // A 6 × 6 grid of squares with the middle 2 × 2 cut out: an outer loop of
    // 24 edges and a hole of 8, facets entered from the last to the first.
    FemModel model;
    const auto id = [](int i, int j) { return 1 + i + 7 * j; };
    for (int j = 0; j <= 6; ++j)
        for (int i = 0; i <= 6; ++i)
            model.AddNode(id(i, j), Trivex(i, j, 0), 0);
    int elem = 100;
    for (int j = 5; j >= 0; --j)
        for (int i = 5; i >= 0; --i) {
            if ((i == 2 || i == 3) && (j == 2 || j == 3)) continue;
            model.AddElem(--elem, 1, Fem::ElemTri3, List<int>{id(i, j), id(i + 1, j), id(i + 1, j + 1)});
            model.AddElem(--elem, 1, Fem::ElemTri3, List<int>{id(i, j), id(i + 1, j + 1), id(i, j + 1)});
        }
    UserMeshCrack crack{TemplateParams()};
    crack.BuildFromModel(model);
    ASSERT_EQ(crack.boundaryEdges.Count(), 32);
    ASSERT_EQ(crack.fronts.Count(), 2);
    std::vector<int> lengths;
    Dict<UPair<int>, int> walked;
    for (const List<int>& front : crack.fronts) {
        SCOPED_TRACE(testing::Message() << "front from " << front[0]);
        EXPECT_EQ(front[0], front[-1]);
        lengths.push_back(front.Count() - 1);
        for (int k = 0; k + 1 < front.Count(); ++k) {
            const int a = front[k], b = front[k + 1];
            const bool* smallerFirst = crack.boundaryEdges.Find(SortedPair(a, b));
            ASSERT_NE(smallerFirst, nullptr) << a << " " << b;
            EXPECT_EQ(*smallerFirst, a < b) << a << " " << b;
            walked.Set(SortedPair(a, b), 0);
        }
    }
    std::sort(lengths.begin(), lengths.end());
    EXPECT_EQ(lengths, (std::vector<int>{8, 24}));
    EXPECT_EQ(walked.Count(), 32);
}

TEST(UserMeshCrack, SingleBoundaryNodeKeepsVertices)
{
    TestMeshFiles files;
    // Three facets meeting at nodes where more than two boundary edges join:
    // the closed walks leave one boundary node behind.
    WarningCapture warnings;
    auto crack = CrackFrom(files, "single.tmesh",
                           "n 1 1 1 0\nn 2 2 4 0\nn 3 3 2 0\nn 4 4 2 0\nn 5 5 4 0\nn 6 6 1 0\n"
                           "e 1 12 5 2 6\ne 2 12 2 4 3\ne 3 12 6 3 5\n");
    crack->Build();
    // The facets also disagree in orientation; the single node ends the list.
    ASSERT_FALSE(warnings.Messages().empty());
    EXPECT_NE(warnings.Messages().back().find("Error: single node on crack boundary"), std::string::npos);
    EXPECT_EQ(crack->patches.Count(), 3);
    EXPECT_EQ(crack->fronts.Count(), 0);
    // The vertex table is still rebuilt from the patches.
    EXPECT_EQ(crack->vertices.Count(), 5);

    // Three facets on one edge: the walks over that boundary end.
    auto fan = CrackFrom(files, "fan.tmesh", "n 1 0 0 0\nn 2 1 0 0\nn 3 0 1 0\nn 4 0 -1 0\nn 5 0 0 1\n"
                                             "e 1 12 1 2 3\ne 2 12 2 1 4\ne 3 12 1 2 5\n");
    fan->Build();
    EXPECT_EQ(fan->patches.Count(), 3);
    EXPECT_EQ(fan->vertices.Count(), 5);
}

TEST(UserMeshVoid, ExteriorFaces)
{
    TestMeshFiles files;
    // The tetrahedron as the model's element class numbers it.
    const std::string tet = "n 1 1 0 0\nn 2 0 1 0\nn 3 0 0 1\nn 4 0 0 0\ne 1 0 1 2 3 4\n";
    UserMeshVoid single;
    single.meshFile = files.Write("tet.tmesh", tet);
    single.Build();
    ASSERT_EQ(single.patches.Count(), 4);
    EXPECT_EQ(UnpairedEdges(single), 0);
    EXPECT_NEAR(FlawFluxVolume(single), -1.0 / 6.0, 1e-14);
    EXPECT_EQ(single.fronts.Count(), 0);
    EXPECT_EQ(single.DefaultTemplateRadius(), -1.0);

    UserMeshVoid doubled;
    doubled.meshFile = single.meshFile;
    doubled.scaling = 2.0;
    doubled.Build();
    EXPECT_NEAR(FlawFluxVolume(doubled), -8.0 / 6.0, 1e-13);
    EXPECT_EQ(doubled.vertices.Get(1).x, 2.0);

    // Two unit bricks along x; node 1 + 4x + 2y + z, so each brick's corner m
    // sits at (bit 2, bit 1, bit 0) of m as the model numbers it.
    std::string bricks;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 2; ++y)
            for (int z = 0; z < 2; ++z)
                bricks += "n " + std::to_string(1 + 4 * x + 2 * y + z) + " " + std::to_string(x) + " " +
                          std::to_string(y) + " " + std::to_string(z) + "\n";
    bricks += "e 1 6 1 2 3 4 5 6 7 8\ne 2 6 5 6 7 8 9 10 11 12\n";
    UserMeshVoid two;
    two.meshFile = files.Write("bricks.tmesh", bricks);
    two.Build();
    EXPECT_EQ(two.patches.Count(), 20);
    EXPECT_EQ(UnpairedEdges(two), 0);
    EXPECT_NEAR(FlawFluxVolume(two), -2.0, 1e-13);

    UserMeshVoid shells;
    shells.meshFile = files.Write("shell.tmesh", kTriangle);
    shells.Build();
    EXPECT_EQ(shells.patches.Count(), 0);
}

// Every solid kind at its class's reference corners (a positive element)
// gives a closed void facing into the cavity: minus the element's volume.
TEST(UserMeshVoid, EveryKindFacesIntoTheCavity)
{
    struct Kind {
        const char* name;
        const char* mesh;
        double volume;
    };
    const Kind kinds[] = {
        {"tetrahedron", "n 1 1 0 0\nn 2 0 1 0\nn 3 0 0 1\nn 4 0 0 0\ne 1 0 1 2 3 4\n", 1.0 / 6.0},
        {"pyramid", "n 1 1 -1 -1\nn 2 1 1 -1\nn 3 1 1 1\nn 4 1 -1 1\nn 5 -1 0 0\ne 1 2 1 2 3 4 5\n", 8.0 / 3.0},
        {"wedge", "n 1 1 0 0\nn 2 0 1 0\nn 3 0 0 0\nn 4 1 0 1\nn 5 0 1 1\nn 6 0 0 1\ne 1 4 1 2 3 4 5 6\n", 0.5},
        {"brick",
         "n 1 0 0 0\nn 2 0 0 1\nn 3 0 1 0\nn 4 0 1 1\nn 5 1 0 0\nn 6 1 0 1\nn 7 1 1 0\nn 8 1 1 1\n"
         "e 1 6 1 2 3 4 5 6 7 8\n",
         1.0},
    };
    TestMeshFiles files;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        UserMeshVoid hole;
        hole.meshFile = files.Write(std::string(kind.name) + ".tmesh", kind.mesh);
        hole.Build();
        EXPECT_EQ(UnpairedEdges(hole), 0);
        EXPECT_NEAR(FlawFluxVolume(hole), -kind.volume, 1e-13);
    }
}

TEST(UserMeshCrack, TablesIterateAsEnteredFacetByFacet)
{
    // A strip of six-node triangles entered in a scrambled order, with one
    // facet doubled (its edges leave the boundary and come back) and a flap
    // on a boundary edge (three facets there), so that the tables grow and
    // lose entries along the way. They must iterate as the tables filled
    // edge by edge do, since the fronts are walked in that order.
    FemModel model;
    const int columns = 24;
    const auto corner = [](int i, int j) { return 1 + 2 * i + 100 * j; };
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2 * columns; ++i)
            model.AddNode(1 + i + 100 * j, Trivex(0.5 * i, 0.5 * j + 0.01 * (i % 3), 0.0), 0);
    model.AddNode(9999, Trivex(0.5, -1.0, 0.3), 0);
    model.AddNode(9998, Trivex(0.75, -0.5, 0.2), 0);
    model.AddNode(9997, Trivex(0.25, -0.5, 0.2), 0);
    List<List<int>> facets;
    for (int i = 0; i < columns; ++i) {
        const int a = corner(i, 0), b = corner(i + 1, 0), c = corner(i + 1, 1), d = corner(i, 1);
        facets.Append(List<int>{a, b, c, a + 1, b + 100, a + 101});
        facets.Append(List<int>{a, c, d, a + 101, c - 1, a + 100});
    }
    facets.Append(facets[7]);
    facets.Append(List<int>{corner(0, 0), corner(1, 0), 9999, 2, 9998, 9997});
    int id = 500;
    for (int k = 0; k < facets.Count(); ++k)
        model.AddElem(id -= 7, 1, Fem::ElemTri6, facets[(k * 17) % facets.Count()]);

    Dict<int, Fem::Elem> elems;
    for (const auto& entry : model.elems)
        elems.Set(entry.key, entry.value);
    Dict<UPair<int>, bool> edges;
    Dict<UPair<int>, int> mids;
    for (const auto& entry : elems) {
        const List<int>& n = entry.value.nodes;
        for (int j = 0; j < 3; ++j) {
            const UPair<int> key = SortedPair(n[j], n[(j + 1) % 3]);
            if (edges.Contains(key)) {
                edges.Remove(key);
                mids.Remove(key);
            } else {
                edges.Set(key, n[j] < n[(j + 1) % 3]);
                mids.Set(key, n[3 + j]);
            }
        }
    }
    Dict<int, int> nodes;
    for (const auto& entry : edges)
        nodes.Set(entry.key.first, 0), nodes.Set(entry.key.second, 0);

    UserMeshCrack crack{TemplateParams()};
    crack.BuildFromModel(model);
    const auto keys = [](const auto& table) {
        std::vector<std::string> listed;
        for (const auto& entry : table)
            listed.push_back(testing::PrintToString(entry.key) + "=" + testing::PrintToString(entry.value));
        return listed;
    };
    EXPECT_EQ(keys(crack.boundaryEdges), keys(edges));
    EXPECT_EQ(keys(crack.edgeMidNodes), keys(mids));
    EXPECT_EQ(keys(crack.boundaryNodes), keys(nodes));
    // The patches follow the element table, corner by corner.
    ASSERT_EQ(crack.patches.Count(), elems.Count());
    int p = 0;
    for (const auto& entry : elems) {
        EXPECT_EQ(IdVector(List<int>(crack.patches[p].vertexIds, 3)),
                  IdVector(List<int>(entry.value.nodes.begin(), 3)));
        ++p;
    }
}

TEST(UserMeshCrack, FoldWarningsAtTheLimit)
{
    // Two facets on the x axis, the second turned about it so that their
    // normals meet at 120 degrees give or take a hair: the product of the
    // normals lies a hair from -0.5, and whether the shared nodes are warned
    // of follows the normals as each node's own corner of each facet gives them.
    const auto cornerNormal = [](const Trivex& p0, const Trivex& p1, const Trivex& p2) {
        return (p1 - p0).Cross(p2 - p0).Normalized();
    };
    for (const double hair : {-1e-12, 1e-12}) {
        SCOPED_TRACE(hair);
        const double angle = 2.0 * std::acos(-1.0) / 3.0 + hair;
        const Trivex o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), q(0, -std::cos(angle), std::sin(angle));
        FemModel model;
        model.AddNode(1, o, 0);
        model.AddNode(2, x, 0);
        model.AddNode(3, y, 0);
        model.AddNode(4, q, 0);
        model.AddElem(1, 1, Fem::ElemTri3, List<int>{1, 2, 3});
        model.AddElem(2, 1, Fem::ElemTri3, List<int>{2, 1, 4});
        const bool atOrigin = cornerNormal(o, x, y).Dot(cornerNormal(o, q, x)) < -0.5;
        const bool atX = cornerNormal(x, y, o).Dot(cornerNormal(x, o, q)) < -0.5;
        WarningCapture warnings;
        UserMeshCrack crack{TemplateParams()};
        crack.BuildFromModel(model);
        int origin = 0, onX = 0;
        for (const std::string& message : warnings.Messages()) {
            origin += message.find("(0.000000,0.000000,0.000000)") != std::string::npos;
            onX += message.find("(1.000000,0.000000,0.000000)") != std::string::npos;
        }
        EXPECT_EQ(origin, atOrigin ? 1 : 0);
        EXPECT_EQ(onX, atX ? 1 : 0);
        EXPECT_EQ(atOrigin, hair > 0.0);
    }
}

TEST(UserMeshCrack, FrontSegmentsFollowTheFirstPatchEdgeAlongThem)
{
    // Triangle meshes whose front segments the build takes from the boundary
    // tally, and some it must search the patches for: the segments are the
    // ones the search through the patches (CollectFrontEdges) makes, bit for
    // bit, on the way round every loop and along named fronts.
    struct MeshCase {
        const char* name;
        int shift;           ///< added to every node id
        bool reversed;       ///< facets entered from the last to the first
        bool degenerate;     ///< one more facet with a repeated node
        bool flap;           ///< a third facet on a boundary edge
        bool quads;          ///< the squares as four-node facets
        bool namedFront;     ///< a front set along the lower edge
    };
    const MeshCase cases[] = {
        {"loops", 0, false, false, false, false, false},
        {"reversed entry", 0, true, false, false, false, false},
        {"negative ids", -40, false, false, false, false, false},
        {"named front", 0, false, false, false, false, true},
        {"degenerate facet", 0, false, true, false, false, false},
        {"flap", 0, false, false, true, false, false},
        {"quads", 0, false, false, false, true, false},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A 6 × 4 grid of squares on a bend, the middle 2 × 2 cut out: two
        // boundary loops.
        FemModel model;
        const auto id = [&](int i, int j) { return 1 + i + 7 * j + c.shift; };
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 6; ++i)
                model.AddNode(id(i, j), Trivex(i, j, 0.05 * i * i + 0.1 * j), 0);
        List<List<int>> facets;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 6; ++i) {
                if ((i == 2 || i == 3) && (j == 1 || j == 2)) continue;
                const int a = id(i, j), b = id(i + 1, j), d = id(i + 1, j + 1), e = id(i, j + 1);
                if (c.quads) {
                    facets.Append(List<int>{a, b, d, e});
                } else {
                    facets.Append(List<int>{a, b, d});
                    facets.Append(List<int>{a, d, e});
                }
            }
        if (c.degenerate) facets.Append(List<int>{id(0, 0), id(1, 0), id(1, 0)});
        if (c.flap) {
            model.AddNode(500, Trivex(0.5, -1.0, 0.3), 0);
            facets.Append(List<int>{id(0, 0), id(1, 0), 500});
        }
        int elem = 0;
        for (int k = 0; k < facets.Count(); ++k)
            model.AddElem(++elem, 1, c.quads ? Fem::ElemQuad4 : Fem::ElemTri3,
                          facets[c.reversed ? facets.Count() - 1 - k : k]);
        if (c.namedFront)
            model.AddNodeSet(10, String("crack_front"))
                .AddMembers(List<int>{id(0, 0), id(1, 0), id(2, 0), id(3, 0)}, true);

        UserMeshCrack crack{TemplateParams()};
        crack.BuildFromModel(model);
        ASSERT_GE(crack.fronts.Count(), 1);
        const List<List<FrontGeomSegment>> built = crack.frontGeometry;
        crack.CollectFrontEdges();
        ASSERT_EQ(built.Count(), crack.frontGeometry.Count());
        for (int f = 0; f < built.Count(); ++f) {
            ASSERT_EQ(built[f].Count(), crack.fronts[f].Count() - 1);
            ASSERT_EQ(built[f].Count(), crack.frontGeometry[f].Count());
            for (int s = 0; s < built[f].Count(); ++s) {
                SCOPED_TRACE(testing::Message() << "front " << f << " segment " << s);
                const FrontGeomSegment& ours = built[f][s];
                const FrontGeomSegment& searched = crack.frontGeometry[f][s];
                const auto same = [](const Trivex& a, const Trivex& b) {
                    return std::memcmp(&a, &b, sizeof(Trivex)) == 0;
                };
                for (int k = 0; k < 4; ++k) {
                    EXPECT_TRUE(same(ours.curve.controlPoints[k], searched.curve.controlPoints[k])) << k;
                    EXPECT_TRUE(same(ours.localX.controlPoints[k], searched.localX.controlPoints[k])) << k;
                }
            }
        }
    }
}

TEST(UserMeshCrack, TrianglesPairedAsMadeOneByOne)
{
    // A mesh of plain triangles is built two facets at a time; a facet of two
    // nodes, which makes no patch, sends the same mesh the facet-by-facet way.
    // Both must give the same patches, vertices, tables, fronts and warnings
    // to the bit, awkward facets among them: corners with -0 or NaN, facets
    // of no area or nearly none, folds, a fold a hair from the limit, a
    // third facet on an edge, and facet counts from a multiple of four to
    // three over one (the facets are made four or two at a time).
    struct MeshCase {
        const char* name;
        bool odd;       ///< one triangle fewer
        bool negZero;   ///< a node at x = -0
        bool nan;       ///< an inner node at NaN
        bool flat;      ///< two nodes at one point: facets of no area
        bool sliver;    ///< a node a hair off an edge: a facet of nearly no area
        bool flipped;   ///< one facet the wrong way round: folds
        bool nearLimit; ///< a facet turned 120 degrees and a hair off an edge
        bool flap;      ///< a third facet on an edge
    };
    const MeshCase cases[] = {
        {"plain", false, false, false, false, false, false, false, false},
        {"odd", true, false, false, false, false, false, false, false},
        {"-0", false, true, false, false, false, false, false, false},
        {"NaN", true, false, true, false, false, false, false, false},
        {"no area", false, false, false, true, false, false, false, false},
        {"sliver", true, false, false, false, true, false, false, false},
        {"folds", false, false, false, false, false, true, false, false},
        {"near the limit", false, false, false, false, false, false, true, false},
        {"flap", true, true, false, false, false, true, false, true},
        {"a multiple of four", false, true, false, false, false, false, true, true},
    };
    const auto same = [](const Trivex& a, const Trivex& b) { return std::memcmp(&a, &b, sizeof(Trivex)) == 0; };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto id = [](int i, int j) { return 1 + i + 10 * j; };
        const auto build = [&](bool oneByOne, std::vector<std::string>& messages) {
            FemModel model;
            // A bent sheet, flat about the first facet.
            const auto at = [](int i, int j) {
                return Trivex(i, j, (i >= 2 ? 0.04 * (i - 1) * (j + 1) : 0.0) + (j >= 2 ? 0.03 * (j - 1) * i : 0.0));
            };
            for (int j = 0; j <= 3; ++j)
                for (int i = 0; i <= 5; ++i) {
                    Trivex p = at(i, j);
                    if (c.negZero && i == 0 && j == 2) p.x = -0.0;
                    if (c.nan && i == 2 && j == 1) p.y = std::nan("");
                    if (c.flat && i == 4 && j == 2) p = at(4, 3);
                    // A hair off the diagonal of its square, across from the
                    // facet's first corner.
                    if (c.sliver && i == 4 && j == 1) p = (at(4, 0) + at(5, 1)) * 0.5 + Trivex(0, 1e-7, 0);
                    model.AddNode(id(i, j), p, 0);
                }
            List<List<int>> facets;
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 5; ++i) {
                    const int a = id(i, j), b = id(i + 1, j), d = id(i + 1, j + 1), e = id(i, j + 1);
                    facets.Append(List<int>{a, b, d});
                    facets.Append(List<int>{a, d, e});
                }
            if (c.odd) facets.RemoveLast();
            if (c.flipped) facets[7].Reverse();
            if (c.nearLimit) {
                // Facet 0 runs from (0, 0) to (1, 0) to (1, 1); a facet below
                // its first edge, turned about it so that the normals meet a
                // hair from 120 degrees.
                const double angle = 2.0 * std::acos(-1.0) / 3.0 + 1e-12;
                model.AddNode(500, Trivex(0.5, -std::cos(angle), std::sin(angle)), 0);
                facets.Append(List<int>{id(1, 0), id(0, 0), 500});
            }
            if (c.flap) {
                model.AddNode(501, Trivex(0.5, -1.0, 0.3), 0);
                facets.Insert(3, List<int>{id(0, 0), id(1, 1), 501});
            }
            int elem = 0;
            for (const List<int>& facet : facets)
                model.AddElem(++elem, 1, Fem::ElemTri3, facet);
            if (oneByOne) model.AddNativeElem(++elem, 1, List<int>{id(0, 0), id(1, 0)});
            WarningCapture warnings;
            auto crack = std::make_unique<UserMeshCrack>(TemplateParams());
            crack->BuildFromModel(model);
            messages = warnings.Messages();
            return crack;
        };
        std::vector<std::string> pairedMessages, singleMessages;
        const auto paired = build(false, pairedMessages);
        const auto single = build(true, singleMessages);
        EXPECT_EQ(pairedMessages, singleMessages);
        if (c.flipped && !c.flap) {
            EXPECT_FALSE(pairedMessages.empty());
        }
        ASSERT_GT(paired->patches.Count(), 0);
        ASSERT_EQ(paired->patches.Count(), single->patches.Count());
        for (int p = 0; p < paired->patches.Count(); ++p) {
            SCOPED_TRACE(p);
            const FlawGeometry::Patch& ours = paired->patches[p];
            const FlawGeometry::Patch& theirs = single->patches[p];
            EXPECT_EQ(IdVector(List<int>(ours.vertexIds, 3)), IdVector(List<int>(theirs.vertexIds, 3)));
            for (int k = 0; k < 10; ++k)
                EXPECT_TRUE(same(ours.surface.controlPoints[k], theirs.surface.controlPoints[k])) << k;
            EXPECT_EQ(ours.surface.flags, theirs.surface.flags);
        }
        std::vector<std::pair<int, Trivex>> pairedVertices, singleVertices;
        for (const auto& entry : paired->vertices)
            pairedVertices.emplace_back(entry.key, entry.value);
        for (const auto& entry : single->vertices)
            singleVertices.emplace_back(entry.key, entry.value);
        ASSERT_EQ(pairedVertices.size(), singleVertices.size());
        for (std::size_t v = 0; v < pairedVertices.size(); ++v) {
            EXPECT_EQ(pairedVertices[v].first, singleVertices[v].first);
            EXPECT_TRUE(same(pairedVertices[v].second, singleVertices[v].second)) << v;
        }
        const auto entries = [](const auto& table) {
            std::vector<std::string> listed;
            for (const auto& entry : table)
                listed.push_back(testing::PrintToString(entry.key) + "=" + testing::PrintToString(entry.value));
            return listed;
        };
        EXPECT_EQ(entries(paired->boundaryEdges), entries(single->boundaryEdges));
        EXPECT_EQ(entries(paired->boundaryNodes), entries(single->boundaryNodes));
        ASSERT_EQ(paired->fronts.Count(), single->fronts.Count());
        for (int f = 0; f < paired->fronts.Count(); ++f) {
            EXPECT_EQ(IdVector(paired->fronts[f]), IdVector(single->fronts[f]));
            ASSERT_EQ(paired->frontGeometry[f].Count(), single->frontGeometry[f].Count());
            for (int s = 0; s < paired->frontGeometry[f].Count(); ++s)
                for (int k = 0; k < 4; ++k) {
                    EXPECT_TRUE(same(paired->frontGeometry[f][s].curve.controlPoints[k],
                                     single->frontGeometry[f][s].curve.controlPoints[k]));
                    EXPECT_TRUE(same(paired->frontGeometry[f][s].localX.controlPoints[k],
                                     single->frontGeometry[f][s].localX.controlPoints[k]));
                }
        }
    }
}
