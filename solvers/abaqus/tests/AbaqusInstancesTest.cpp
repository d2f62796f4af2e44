#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

// A part of one brick with a node set, element sets (one made of others) and
// an orientation its section uses.
const char* const BoltPart = "*Heading\nt\n"
                             "*Part, name=Bolt\n*Node\n"
                             "1, 1, 0, 0\n2, 2, 0, 0\n3, 2, 1, 0\n4, 1, 1, 0\n"
                             "5, 1, 0, 1\n6, 2, 0, 1\n7, 2, 1, 1\n8, 1, 1, 1\n"
                             "*Element, type=C3D8, elset=Body\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                             "*Nset, nset=Top\n5, 6, 7, 8\n"
                             "*Elset, elset=A\n1\n*Elset, elset=B\n1\n*Elset, elset=Both\nA, B\n"
                             "*Orientation, name=OR1\n1., 0., 0., 0., 1., 0.\n"
                             "*Solid Section, elset=Body, material=Steel, orientation=OR1\n,\n"
                             "*End Part\n"
                             "*Assembly, name=Asm\n"
                             "*Instance, name=Bolt-1, part=Bolt\n*End Instance\n"
                             "*Instance, name=Bolt-2, part=Bolt\n10, 0, 0\n0, 0, 0, 0, 0, 1, 90\n*End Instance\n"
                             "*End Assembly\n"
                             "*Material, name=Steel\n*Elastic\n200000., 0.3\n";

} // namespace

TEST_F(StepDeck, InstancesAreCopiedPlacedAndScoped)
{
    ASSERT_TRUE(Read(BoltPart)) << AllLogged(log);
    ASSERT_EQ(model.nodes.Count(), 16);
    ASSERT_EQ(model.elems.Count(), 2);
    ExpectNear(model.nodes.Get(1).position, Trivex(1, 0, 0));
    // Translated by (10, 0, 0), then turned 90 degrees about z: (1, 0, 0) goes to (0, 11, 0).
    ExpectNear(model.nodes.Get(9).position, Trivex(0, 11, 0));
    EXPECT_EQ(model.elems.Get(2).nodes[0] > 8, true);
    ASSERT_TRUE(model.nodeSetIds.Contains("Bolt-2_Top"));
    EXPECT_TRUE(model.nodeSets.Get(model.nodeSetIds.Get("Bolt-2_Top")).Contains(13));
    // The set made of A and B is made of Bolt-2_A and Bolt-2_B, expanded after reading.
    ASSERT_TRUE(model.elemSetIds.Contains("Bolt-2_Both"));
    EXPECT_TRUE(model.elemSets.Get(model.elemSetIds.Get("Bolt-2_Both")).Contains(2));
    EXPECT_FALSE(model.elemSets.Get(model.elemSetIds.Get("Bolt-2_Both")).Contains(1));

    // The first copy keeps the name OR1; the second, turned, takes its scoped name.
    const FemModel::CoordSys& first = model.coordSystems.Get(model.coordSysIds.Get("Bolt-1_OR1"));
    const FemModel::CoordSys& second = model.coordSystems.Get(model.coordSysIds.Get("Bolt-2_OR1"));
    EXPECT_EQ(first.name, "OR1");
    EXPECT_EQ(second.name, "Bolt-2_OR1");
    ExpectNear(second.firstVector, Trivex(0, 1, 0));
    ExpectNear(second.secondVector, Trivex(-1, 0, 0));
    ASSERT_EQ(model.sections.Count(), 2);
    for (auto entry : model.sections)
        EXPECT_TRUE(entry.value.coordSysId == first.id || entry.value.coordSysId == second.id);
    EXPECT_NE(model.elems.Get(1).propId, model.elems.Get(2).propId);

    // Written flat and read again: the same mesh and systems.
    const std::string deck = Write();
    FemModel again;
    WriteTextFile(dir / "again.inp", deck);
    ASSERT_TRUE(TranslateAbaqusDeck(again, (dir / "again.inp").c_str(), 0, 0)) << AllLogged(log);
    ASSERT_EQ(again.nodes.Count(), 16);
    for (auto entry : model.nodes)
        ExpectNear(again.nodes.Get(entry.key).position, entry.value.position);
    EXPECT_EQ(again.elems.Count(), 2);
    EXPECT_TRUE(again.nodeSetIds.Contains("Bolt-2_Top"));
    ExpectNear(again.coordSystems.Get(again.coordSysIds.Get("Bolt-2_OR1")).firstVector, Trivex(0, 1, 0));
    EXPECT_NE(again.elems.Get(1).propId, again.elems.Get(2).propId);
}

TEST(AbaqusInstances, PlacementScopedNamesAndEndKeywords)
{
    const InstanceTransform none = InstanceTransform::Make(Trivex(1, 2, 3), Trivex(1, 1, 1), Trivex(1, 1, 1), 30);
    ExpectNear(none.Apply(Trivex(0, 0, 0)), Trivex(1, 2, 3));
    ExpectNear(none.Turn(Trivex(1, 0, 0)), Trivex(1, 0, 0));
    struct Case {
        const char* name;
        const char* instance;
        const char* scoped;
    };
    const Case cases[] = {
        {"Top", "Bolt-1", "Bolt-1_Top"}, {"Top", "", "Top"}, {"", "I", "I_"},
        {"\"My set\"", "I", "_I_My_set_"}, {"Top", "\"My inst\"", "_My_inst_Top_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AbaqusDeckTranslator::ScopedName(c.name, c.instance), c.scoped);
    }

    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", "*Part, name=P\n*End, Part\n*End, Foo\n*Instance, name=I, part=Missing\n"
                                    "*Node\n1, 0, 0, 0\n*End Instance\n");
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0));
    EXPECT_TRUE(Logged(log, "Unhandled *END Foo")) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*INSTANCE I names the part Missing")) << AllLogged(log);
    EXPECT_TRUE(model.nodes.Contains(1));   // the instance's own node, after *End, Part closed the part
}

// A part whose ids, raised past those the model has, would pass the largest
// id (here an element naming node 2147483647, beside a model of one node) is
// left out with a warning; the rest of the deck reads as usual.
TEST(AbaqusInstances, AnInstanceWhoseRaisedIdsPassTheLargestIdIsLeftOut)
{
    TempDirectory dir;
    LogCapture log;
    FemModel model;
    WriteTextFile(dir / "deck.inp", "*Part, name=P\n*Node\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n"
                                    "*Element, type=C3D4, elset=E\n1, 1, 2, 3, 2147483647\n*End Part\n"
                                    "*Part, name=Q\n*Node\n1, 0, 0, 1\n*End Part\n"
                                    "*Assembly, name=A\n*Node\n1, 5, 5, 5\n"
                                    "*Instance, name=P-1, part=P\n*End Instance\n"
                                    "*Instance, name=Q-1, part=Q\n*End Instance\n*End Assembly\n");
    ASSERT_TRUE(TranslateAbaqusDeck(model, (dir / "deck.inp").c_str(), 0, 0)) << AllLogged(log);
    EXPECT_TRUE(Logged(log, "*INSTANCE P-1 left out")) << AllLogged(log);
    EXPECT_EQ(model.elems.Count(), 0);
    EXPECT_FALSE(model.elemSetIds.Contains("P-1_E"));
    ASSERT_EQ(model.nodes.Count(), 2);  // the assembly's node and Q-1's
    ExpectNear(model.nodes.Get(2).position, Trivex(0, 0, 1));
}
