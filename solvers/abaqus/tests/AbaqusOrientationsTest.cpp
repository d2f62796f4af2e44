/*
 * Checks how coordinate systems in a deck survive reading and writing, through the StepDeck
 * fixture: Read fills the shared model from deck text, and Write turns that model back into text
 * to be searched. The orientation test also reads the written deck into a second model and holds
 * both to one table of expected axes. The transform tests follow the link from a node's coordSys
 * to the system's id and on to the *TRANSFORM blocks written.
 */
#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

using TextLines = std::vector<std::string>;

// Either component of a unit vector along a diagonal: (-1, 1, 0) has length sqrt(2), so it becomes
// (-Half, Half, 0).
const double Half = std::sqrt(0.5);

// Systems are stored by id, so the name is first turned into an id; the result refers into the
// model passed in and must not outlive it.
const FemModel::CoordSys& System(const FemModel& model, const char* name)
{
    return model.coordSystems.Get(model.coordSysIds.Get(name));
}

} // namespace

TEST_F(StepDeck, OrientationsComputedKeptAndReadAgain)
{
    struct Case {
        const char* keyword;
        const char* data;
        Trivex a, b;
        std::uint32_t flags;
    };
    // Rectangular systems are expected as two perpendicular unit axes. In R2, (1, 1, 0) loses its
    // part along x and leaves (0, 1, 0); R3 gives its origin as a third point, (1, 0, 0), which is
    // subtracted first. R4's points lie on one line, so the second axis falls back to y. Z1 names
    // local z (global y) and then local x (global z), so local y is their cross product, global x.
    // Cylindrical cases keep their two points unscaled.
    const Case cases[] = {
        {"*Orientation, name=R1", "1., 0., 0., 0., 1., 0.", {1, 0, 0}, {0, 1, 0}, 0},
        {"*Orientation, name=R2", "2., 0., 0., 1., 1., 0.", {1, 0, 0}, {0, 1, 0}, 0},
        {"*Orientation, name=R3", "2., 0., 0., 1., 1., 0., 1., 0., 0.", {1, 0, 0}, {0, 1, 0}, 0},
        {"*Orientation, name=R4", "0., 0., 1., 0., 0., 1.", {0, 0, 1}, {0, 1, 0}, 0},
        {"*Orientation, name=Z1, system=Z RECTANGULAR", "0., 1., 0., 0., 0., 1.", {0, 0, 1}, {1, 0, 0}, 0},
        {"*Orientation, name=C1, system=CYLINDRICAL", "0., 0., 0., 0., 0., 5.", {0, 0, 0}, {0, 0, 5}, 1},
        // Coordinates that start with a sign or a point are numbers too.
        {"*Orientation, name=M1", "-1., 1., 0., -1., -1., 0.", {-Half, Half, 0}, {-Half, -Half, 0}, 0},
        {"*Orientation, name=M2", "-7.07e-01, -7.07e-01, 0., 7.07e-01, -7.07e-01, 0.", {-Half, -Half, 0},
         {Half, -Half, 0}, 0},
        {"*Orientation, name=P1", ".5, 0., 0., 0., +.5, 0.", {1, 0, 0}, {0, 1, 0}, 0},
        {"*Orientation, name=P2, system=CYLINDRICAL", "-.5, 0., 0., -.5, 0., 1.", {-0.5, 0, 0}, {-0.5, 0, 1}, 1},
    };
    std::string deck = std::string(BrickModel);
    for (const Case& c : cases)
        deck += std::string(c.keyword) + "\n" + c.data + "\n";
    // Three blocks whose text must be written back: a line after the coordinates, a first entry
    // that is no number, and a definition by nodes.
    deck += "*Orientation, name=Extra\n1., 0., 0., 0., 1., 0.\n3, 30.\n"
            "*Orientation, name=Text\nX, 0., 0., 0., 1., 0.\n"
            "*Orientation, name=Other, definition=NODES\n1, 2, 3\n";
    ASSERT_TRUE(Read(deck)) << AllLogged(log);
    const std::string written = Write();
    FemModel again;
    WriteTextFile(dir / "again.inp", written);
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    for (const FemModel* read : {&model, &again}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.keyword);
            // Takes the two characters after the first '=', so each case needs name= as its first
            // parameter and a two-character name.
            const std::string name = std::string(c.keyword).substr(std::string(c.keyword).find('=') + 1, 2);
            const FemModel::CoordSys& cs = System(*read, name.c_str());
            ExpectNear(cs.firstVector, c.a);
            ExpectNear(cs.secondVector, c.b);
            EXPECT_EQ(cs.flags, c.flags);
        }
    }
    EXPECT_NE(written.find("*Orientation, name=R1, definition=COORDINATES, system=RECTANGULAR\n"
                           "1.00000000000e+00, 0.00000000000e+00, 0.00000000000e+00, 0.00000000000e+00, "
                           "1.00000000000e+00, 0.00000000000e+00\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find("system=CYLINDRICAL\n"), std::string::npos);
    EXPECT_NE(written.find("0.00000000000e+00, 1.00000000000e+00, 0.00000000000e+00\n3, 30.\n"), std::string::npos)
        << written;
    EXPECT_NE(written.find("*Orientation, name=Text\nX, 0., 0., 0., 1., 0.\n"), std::string::npos) << written;
    EXPECT_NE(written.find("*Orientation, name=Other, definition=NODES\n1, 2, 3\n"), std::string::npos) << written;
    // The block kept as text must not be written a second time from a stored system.
    EXPECT_EQ(CountLines(written, "*Orientation, name=Text"), 1);
}

TEST_F(StepDeck, TransformsGoToTheNodesOfTheirSet)
{
    ASSERT_TRUE(Read(std::string(BrickModel) + "*Nset, nset=PART-1.RIM\n7, 8\n"
                                               "*Transform, nset=PART-1.RIM, type=C\n0., 0., 0., 0., 0., 1.\n"
                                               "*Transform, nset=LEFT\n0., 1., 0., -1., 0., 0.\n"))
        << AllLogged(log);
    const FemModel::CoordSys& rim = System(model, "transform_PART-1_RIM");
    // 9 is 8 + 1, the 1 being the flag expected of cylindrical orientations above.
    EXPECT_EQ(rim.flags, 9u);
    EXPECT_EQ(rim.secondVector, Trivex(0, 0, 1));
    EXPECT_EQ(model.nodes.Get(7).coordSys, rim.id);
    EXPECT_EQ(model.nodes.Get(1).coordSys, System(model, "transform_LEFT").id);
    // Node 5 is in neither set, and 0 means that a node has no system.
    EXPECT_EQ(model.nodes.Get(5).coordSys, 0);

    std::string deck = Write();
    EXPECT_NE(deck.find("*TRANSFORM, NSET=PART-1_RIM, TYPE=C\n0.00000000000e+00, 0.00000000000e+00, "
                        "0.00000000000e+00, 0.00000000000e+00, 0.00000000000e+00, 1.00000000000e+00\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("*TRANSFORM, NSET=LEFT\n"), std::string::npos);
    // Systems that came from transforms must not be written as orientations as well.
    EXPECT_EQ(deck.find("*Orientation"), std::string::npos);

    // A node that left the set: the system's own node set is written and named.
    model.nodes.Get(5).coordSys = rim.id;
    // Nodes 5, 7 and 8 now carry the system while the set still lists only 7 and 8, so naming that
    // set would leave out node 5.
    deck = Write();
    const std::string name = "transform_" + std::to_string(rim.id);
    EXPECT_NE(deck.find("*TRANSFORM, NSET=" + name + ", TYPE=C\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("*Nset,Nset=" + name), std::string::npos) << deck;
}

TEST_F(StepDeck, NodesOfASystemTheModelLacksGetNoTransform)
{
    // Without any system of its own, and with one that is not the nodes'.
    for (const char* extra : {"", "*Orientation, name=R1\n1., 0., 0., 0., 1., 0.\n"}) {
        SCOPED_TRACE(extra);
        // The fixture's model is reused by both passes, so it is emptied to keep the first deck
        // out of the second.
        model = FemModel();
        ASSERT_TRUE(Read(std::string(BrickModel) + extra)) << AllLogged(log);
        model.nodes.Get(1).coordSys = 99;
        model.nodes.Get(2).coordSys = 99;
        const std::string deck = Write();
        EXPECT_EQ(deck.find("*TRANSFORM"), std::string::npos) << deck;
        EXPECT_EQ(deck.find("transform_99"), std::string::npos) << deck;
    }
}
