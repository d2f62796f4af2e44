// A NASTRAN deck of twenty-node bricks, read and written as an ABAQUS deck,
// solved by CalculiX beside the same block given as an ABAQUS deck from the
// start: the displacements agree. Needs ccx on the path; fails without it.
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"
#include "solvers/nastran/NastranDeckTranslator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// A 2 x 2 x 2 block of bricks on a grid of half-element steps; a grid point
// is a node when at most one of its indices is odd (corners and mid-sides).
constexpr int kPoints = 5;
const double kStep[3] = {0.5, 0.4, 0.6};

int NodeId(int i, int j, int k)
{
    return 1 + i + kPoints * j + kPoints * kPoints * k;
}

bool IsNode(int i, int j, int k)
{
    return (i % 2) + (j % 2) + (k % 2) <= 1;
}

// Offsets of a brick's nodes from its first corner, in the card order of
// each format: the corners, then the mid-sides.
using Offsets = std::array<std::array<int, 3>, 20>;
const Offsets kCorners8AndBottom = {{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2},
                                     {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}}};
// The corners and bottom mid-sides, then the other eight mid-sides as given.
Offsets CardOrder(const int (&rest)[8][3])
{
    Offsets order = kCorners8AndBottom;
    for (int n = 0; n < 8; ++n)
        order[12 + n] = {rest[n][0], rest[n][1], rest[n][2]};
    return order;
}

// NASTRAN: the vertical edges, then the top edges.
const int kNastranRest[8][3] = {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 1, 2}};
// ABAQUS: the top edges, then the vertical edges.
const int kAbaqusRest[8][3] = {{1, 0, 2}, {2, 1, 2}, {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
const Offsets kNastranOrder = CardOrder(kNastranRest);
const Offsets kAbaqusOrder = CardOrder(kAbaqusRest);

struct Node {
    int id;
    double x, y, z;
    int i, j, k;
};

std::vector<Node> Nodes()
{
    std::vector<Node> nodes;
    for (int k = 0; k < kPoints; ++k)
        for (int j = 0; j < kPoints; ++j)
            for (int i = 0; i < kPoints; ++i)
                if (IsNode(i, j, k))
                    nodes.push_back({NodeId(i, j, k), i * kStep[0], j * kStep[1], k * kStep[2], i, j, k});
    return nodes;
}

// Element ids with their node ids in the given card order.
std::vector<std::pair<int, std::vector<int>>> Bricks(const Offsets& order)
{
    std::vector<std::pair<int, std::vector<int>>> bricks;
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 2; ++b)
            for (int a = 0; a < 2; ++a) {
                std::vector<int> ids;
                for (const auto& offset : order)
                    ids.push_back(NodeId(2 * a + offset[0], 2 * b + offset[1], 2 * c + offset[2]));
                bricks.push_back({1 + a + 2 * b + 4 * c, ids});
            }
    return bricks;
}

// Supports: the bottom held in z, one corner in x and y, the next in y. A
// load on the top nodes that varies over the face, so that no symmetry hides
// a node in the wrong place.
struct Support {
    int node;
    int dof;
};

std::vector<Support> Supports()
{
    std::vector<Support> supports;
    for (const Node& node : Nodes())
        if (node.k == 0)
            supports.push_back({node.id, 3});
    supports.push_back({NodeId(0, 0, 0), 1});
    supports.push_back({NodeId(0, 0, 0), 2});
    supports.push_back({NodeId(kPoints - 1, 0, 0), 2});
    return supports;
}

std::array<double, 3> TopForce(const Node& node)
{
    return {20.0 * node.i, -10.0 * node.j, 100.0 + 15.0 * node.i * node.j};
}

std::string Real(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

std::string NastranDeck()
{
    std::string deck = "SOL 101\nCEND\nSUBCASE 1\n  SPC = 1\n  LOAD = 2\n  DISPLACEMENT(PRINT) = ALL\nBEGIN BULK\n";
    for (const Node& node : Nodes())
        deck += "GRID," + std::to_string(node.id) + ",," + Real(node.x) + "," + Real(node.y) + "," + Real(node.z) + "\n";
    for (const auto& [id, grids] : Bricks(kNastranOrder)) {
        deck += "CHEXA," + std::to_string(id) + ",1";
        for (std::size_t n = 0; n < grids.size(); ++n) {
            // Six grids on the first line, eight on each continuation.
            if (n == 6 || n == 14)
                deck += ",+\n+";
            deck += "," + std::to_string(grids[n]);
        }
        deck += "\n";
    }
    deck += "PSOLID,1,1\nMAT1,1,200000.,,0.3\n";
    for (const Support& support : Supports())
        deck += "SPC1,1," + std::to_string(support.dof) + "," + std::to_string(support.node) + "\n";
    for (const Node& node : Nodes()) {
        if (node.k != kPoints - 1)
            continue;
        const auto force = TopForce(node);
        deck += "FORCE,2," + std::to_string(node.id) + ",0,1.," + Real(force[0]) + "," + Real(force[1]) + "," +
                Real(force[2]) + "\n";
    }
    return deck + "ENDDATA\n";
}

std::string AbaqusDeck(const std::string& elementType)
{
    std::string deck = "*Heading\nblock\n*Node\n";
    for (const Node& node : Nodes())
        deck += std::to_string(node.id) + ", " + Real(node.x) + ", " + Real(node.y) + ", " + Real(node.z) + "\n";
    deck += "*Element, type=" + elementType + ", elset=BLOCK\n";
    for (const auto& [id, nodes] : Bricks(kAbaqusOrder)) {
        deck += std::to_string(id);
        for (std::size_t n = 0; n < nodes.size(); ++n)
            deck += (n == 15 ? ",\n" : ", ") + std::to_string(nodes[n]);
        deck += "\n";
    }
    deck += "*Material, name=M1\n*Elastic\n200000., 0.3\n*Solid Section, elset=BLOCK, material=M1\n"
            "*Step\n*Static\n*Boundary\n";
    for (const Support& support : Supports())
        deck += std::to_string(support.node) + ", " + std::to_string(support.dof) + ", " +
                std::to_string(support.dof) + "\n";
    deck += "*Cload\n";
    for (const Node& node : Nodes()) {
        if (node.k != kPoints - 1)
            continue;
        const auto force = TopForce(node);
        for (int d = 0; d < 3; ++d)
            deck += std::to_string(node.id) + ", " + std::to_string(d + 1) + ", " + Real(force[d]) + "\n";
    }
    return deck + "*Node File\nU\n*End Step\n";
}

bool OnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t colon = std::min(rest.find(':', start), rest.size());
        const std::string dir = rest.substr(start, colon - start);
        if (!dir.empty() && std::filesystem::exists(dir + "/" + program))
            return true;
        start = colon + 1;
    }
    return false;
}

// The displacements of the last displacement block of a result file, by node.
std::map<int, std::array<double, 3>> Displacements(const std::string& frd)
{
    std::ifstream in(frd);
    std::string line;
    std::map<int, std::array<double, 3>> displacements;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.rfind(" -4  DISP", 0) == 0) {
            inside = true;
            displacements.clear();
            continue;
        }
        if (line.rfind(" -3", 0) == 0)
            inside = false;
        if (inside && line.rfind(" -1", 0) == 0 && line.size() >= 13 + 36) {
            std::array<double, 3> u;
            for (int d = 0; d < 3; ++d)
                u[d] = std::atof(line.substr(13 + 12 * d, 12).c_str());
            displacements[std::atoi(line.substr(3, 10).c_str())] = u;
        }
    }
    return displacements;
}

// The element type name of the first *ELEMENT line of a deck.
std::string FirstElementType(const std::string& deck)
{
    std::string upper = deck;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::size_t element = upper.find("*ELEMENT");
    const std::size_t type = upper.find("TYPE=", element);
    if (element == std::string::npos || type == std::string::npos)
        return "";
    const std::size_t end = upper.find_first_of(", \n", type + 5);
    return upper.substr(type + 5, end - type - 5);
}

} // namespace

TEST(NastranCalculix, TwentyNodeHexaDeckSolvesLikeTheSameAbaqusBlock)
{
    ASSERT_TRUE(OnPath("ccx")) << "ccx (calculix-ccx, scripts/install-deps.sh) is not installed";
    TempDirectory dir;
    WorkingDirectory here(dir.path);
    WriteTextFile("block.bdf", NastranDeck());
    FemModel model;
    ASSERT_TRUE(TranslateNastranDeck(model, "block.bdf", 0, 0));
    ASSERT_EQ(model.elems.Count(), 8);
    std::string written = AbaqusTest::WrittenDeck(model, 2);
    // The nodal output the comparison reads, when the written step asks for none.
    if (written.find("*NODE FILE") == std::string::npos && written.find("*Node File") == std::string::npos) {
        const std::size_t end = written.rfind("*END STEP");
        ASSERT_NE(end, std::string::npos) << written;
        written.insert(end, "*NODE FILE\nU\n");
    }
    WriteTextFile("translated.inp", written);
    const std::string type = FirstElementType(written);
    ASSERT_TRUE(type == "C3D20" || type == "C3D20R") << written;
    WriteTextFile("reference.inp", AbaqusDeck(type));
    ASSERT_EQ(AbaqusTest::RunProgram({"ccx", "-i", "reference"}), 0);
    ASSERT_EQ(AbaqusTest::RunProgram({"ccx", "-i", "translated"}), 0) << written;

    const auto expected = Displacements("reference.frd");
    const auto actual = Displacements("translated.frd");
    ASSERT_EQ(expected.size(), Nodes().size());
    double largest = 0.0;
    for (const auto& [node, u] : expected)
        for (double value : u)
            largest = std::max(largest, std::fabs(value));
    // Large enough that agreeing within 1e-6 says something.
    ASSERT_GT(largest, 1e-3);
    for (const auto& [node, u] : expected) {
        SCOPED_TRACE(node);
        ASSERT_TRUE(actual.count(node));
        for (int d = 0; d < 3; ++d)
            EXPECT_NEAR(actual.at(node)[d], u[d], 1e-6);
    }
}
