#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include <limits>
#include <string>
#include <vector>

using namespace ZTools;
using namespace ZTools::AnsysTest;

namespace {

// A node line of a (3i8,6e20.12) block with the rotation texts as given.
std::string RotatedNode(int id, const char* aboutZ, const char* aboutX, const char* aboutY)
{
    auto field = [](const char* text) {
        std::string padded(text);
        return std::string(20 - padded.size(), ' ') + padded;
    };
    return FortranInt(id, 8) + FortranInt(0, 8) + FortranInt(0, 8) + field("1.0") + field("2.0") + field("3.0")
           + field(aboutZ) + field(aboutX) + field(aboutY) + "\n";
}

} // namespace

TEST(AnsysNodes, RotatedNodesShareOneSystemPerAngleText)
{
    DeckDirectory directory;
    DeckRead read;
    read.Read(directory, "NBLOCK,6,SOLID\n(3i8,6e20.12)\n" + RotatedNode(1, "0.0", "0", "0")
                             + RotatedNode(2, "0.0", "0", "0") + RotatedNode(3, "90", "0", "0")
                             + RotatedNode(4, "90.0", "0", "0") + RotatedNode(5, "0", "0", "0")
                             + FortranInt(6, 8) + FortranInt(0, 8) + FortranInt(0, 8) + "\n"
                             + "N,R5.3,LOC,      -1,\n");
    const FemModel& model = read.model;
    ASSERT_EQ(model.nodes.Count(), 6);
    // "0.0" is not the text "0": one system of zero angles, shared.
    EXPECT_EQ(model.nodes.Get(1).coordSys, 11);
    EXPECT_EQ(model.nodes.Get(2).coordSys, 11);
    EXPECT_EQ(model.nodes.Get(3).coordSys, 12);
    EXPECT_EQ(model.nodes.Get(4).coordSys, 13);   // 90.0 and 90 are two texts
    EXPECT_EQ(model.nodes.Get(5).coordSys, 0);    // "0" right-aligned in its field
    EXPECT_EQ(model.nodes.Get(6).coordSys, 0);    // a line ending after the ids
    EXPECT_EQ(model.nodes.Get(6).position, Trivex(0, 0, 0));
    EXPECT_EQ(model.nodes.Get(3).position, Trivex(1, 2, 3));
    const FemModel::CoordSys& system = model.coordSystems.Get(12);
    EXPECT_TRUE(system.flags & FemModel::CoordSys::NodalRotation);
    EXPECT_NEAR(system.Angles().x, 90.0, 1e-9);
    EXPECT_TRUE(model.nodeSetIds.Contains("all_nodes"));
    EXPECT_EQ(read.translator->category, "PRE_SOLU");
}

TEST(AnsysNodes, FirstRotationSystemIdFollowsTheModel)
{
    struct Case {
        int highest;
        int expected;
    };
    // A system numbered with the largest id leaves none above it: the
    // rotation then takes the first free id above 10.
    for (const Case& c : {Case{5, 11}, Case{10, 11}, Case{12, 13}, Case{std::numeric_limits<int>::max(), 11}}) {
        SCOPED_TRACE(c.highest);
        DeckDirectory directory;
        DeckRead read;
        read.model.AddCoordSys(c.highest, Trivex());
        read.Read(directory, "NBLOCK,6,SOLID\n(3i8,6e20.12)\n" + RotatedNode(1, "30", "0", "0") + "-1\n");
        EXPECT_EQ(read.model.nodes.Get(1).coordSys, c.expected);
    }
}

TEST(AnsysNodes, LocalSystemForms)
{
    DeckDirectory directory;
    DeckRead read;
    read.Read(directory,
              "LOCAL,R5.0,LOC,      11,       1, 1.0, 2.0, 3.0\n"
              "LOCAL,R5.0,ANG,      11,       1, 30.0, 0.0, 0.0\n"
              "LOCAL,R5.0,PRM,      11, 0.0, 0.0, 0.0\n"
              "CSCIR,11,0,0\n"
              "LOCAL,R5.0,LOC,      12,       0, 4.0, 5.0, 6.0\n"
              "LOCAL,R5.0,ANG,      12,       0, 0.0, 90.0, 0.0\n"
              "LOCAL,14,2,7,8,9,45\n"
              "local,15,0,,,1.5\n");
    const FemModel& model = read.model;
    const FemModel::CoordSys& cylindrical = model.coordSystems.Get(11);
    EXPECT_EQ(cylindrical.origin, Trivex(1, 2, 3));
    EXPECT_TRUE(cylindrical.flags & FemModel::CoordSys::Cylindrical);
    EXPECT_NEAR(cylindrical.Angles().x, 30.0, 1e-9);
    // The line after a blocked system without its PRM line goes back to the
    // main loop: the LOCAL line of system 14 is read.
    const FemModel::CoordSys& second = model.coordSystems.Get(12);
    EXPECT_EQ(second.origin, Trivex(4, 5, 6));
    EXPECT_NEAR(second.Angles().y, 90.0, 1e-9);
    EXPECT_EQ(second.flags & 3u, 0u);
    const FemModel::CoordSys& spherical = model.coordSystems.Get(14);
    EXPECT_EQ(spherical.origin, Trivex(7, 8, 9));
    EXPECT_TRUE(spherical.flags & FemModel::CoordSys::Spherical);
    EXPECT_NEAR(spherical.Angles().x, 45.0, 1e-9);
    // Arguments count by position, empty ones as 0.
    EXPECT_EQ(model.coordSystems.Get(15).origin, Trivex(0, 0, 1.5));
    EXPECT_EQ(read.translator->category, "PRE_NODE");
}

namespace {

// A node line of a (3i9,6e21.13e3) block at (x, 2x, 3x).
std::string PlainNode(int id, double x)
{
    return FortranInt(id, 9) + FortranInt(0, 9) + FortranInt(0, 9) + FortranReal(x) + FortranReal(2 * x)
           + FortranReal(3 * x) + "\n";
}

} // namespace

// The node blocks go into the table as AddNode of each record in turn would
// put them: the same entries, the later of a repeated id kept, and the same
// iteration order (which the deck writers follow) through the table's growths.
TEST(AnsysNodes, NodeBlocksFillTheTableAsRecordByRecord)
{
    struct Case {
        const char* name;
        std::vector<std::vector<int>> blocks;
    };
    std::vector<int> ascending;
    std::vector<int> scattered;
    std::vector<int> sparse;
    for (int i = 1; i <= 300; ++i) {
        ascending.push_back(i);
        scattered.push_back(1 + (i * 37) % 301);
        sparse.push_back(i * 1000);
    }
    std::vector<int> repeated = ascending;
    repeated.insert(repeated.begin() + 150, 20);
    const std::vector<Case> cases = {
        {"ascending", {ascending}},
        {"scattered", {scattered}},
        {"sparse", {sparse}},
        {"an id repeated in the block", {repeated}},
        {"a second block giving nodes again", {ascending, {5, 301, 302}}},
        {"a second block of new nodes", {{1, 2, 3}, {10, 9, 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string deck;
        FemModel expected;
        int record = 0;
        for (const std::vector<int>& block : c.blocks) {
            deck += "NBLOCK,6,SOLID," + std::to_string(block.size()) + "," + std::to_string(block.size())
                    + "\n(3i9,6e21.13e3)\n";
            for (int id : block) {
                const double x = 0.25 * ++record;
                deck += PlainNode(id, x);
                expected.AddNode(id, Trivex(x, 2 * x, 3 * x), 0);
            }
            deck += "N,R5.3,LOC,       -1,\n";
        }
        DeckDirectory directory;
        DeckRead read;
        read.Read(directory, deck);
        const FemModel& model = read.model;
        ASSERT_EQ(model.nodes.Count(), expected.nodes.Count());
        EXPECT_EQ(model.lastNodeId, expected.lastNodeId);
        auto want = expected.nodes.begin();
        for (const auto entry : model.nodes) {
            ASSERT_EQ(entry.key, (*want).key);
            EXPECT_EQ(entry.value.id, entry.key);
            EXPECT_EQ(entry.value.position, (*want).value.position);
            EXPECT_EQ(entry.value.coordSys, 0);
            ++want;
        }
    }
}
