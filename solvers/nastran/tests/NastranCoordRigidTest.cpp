#include "base/tests/WarningCapture.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace ZTools {
namespace CoordRigidTest {

// Ten grids along x; a 10-node tetrahedron on grids 1 to 10 (5 to 10 its mid-side nodes).
const std::string kQuadraticTetra = "GRID,1,,0.,0.,0.\nGRID,2,,2.,0.,0.\nGRID,3,,0.,2.,0.\nGRID,4,,0.,0.,2.\n"
                                    "GRID,5,,1.,0.,0.\nGRID,6,,1.,1.,0.\nGRID,7,,0.,1.,0.\nGRID,8,,0.,0.,1.\n"
                                    "GRID,9,,1.,0.,1.\nGRID,10,,0.,1.,1.\nCTETRA,1,2,1,2,3,4,5,6,+T\n+T,7,8,9,10\n";

FemModel ReadBulk(const DeckFiles& files, const std::string& bulk, const char* name = "deck.bdf")
{
    FemModel model;
    EXPECT_TRUE(TranslateNastranDeck(model, files.Write(name, "BEGIN BULK\n" + bulk + "ENDDATA\n"), 0, 0));
    return model;
}

std::string Written(FemModel& model, const NastranOutOptions& options = NastranOutOptions())
{
    std::ostringstream out;
    EXPECT_TRUE(WriteNastranDeck(out, model, options, 1));
    return out.str();
}

std::vector<int> Ids(const List<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

bool Near(const Trivex& a, const Trivex& b)
{
    return a.Distance(b) < 1e-12;
}

TEST(NastranCoordSystems, Cord2PointsGiveAxesAndReadBack)
{
    DeckFiles files;
    WarningCapture warnings;
    // System 5 is turned 90 degrees about z; 12 is cylindrical, in large
    // field and followed by a stray continuation line; 6 names a reference system.
    FemModel model = ReadBulk(files, kQuadraticTetra +
                                         "CORD2R,5,,1.,2.,3.,1.,2.,4.,+C5\n+C5,1.,3.,3.\n"
                                         "CORD2C*               12               0              0.              0.\n"
                                         "*                     0.              0.              0.              1.\n"
                                         "*                     1.              0.              0.\n"
                                         "*\n"
                                         "GRID,20,12,2.,90.,5.\nGRID,21,5,1.,0.,0.\n"
                                         "CORD2R,6,5,0.,0.,0.,0.,0.,1.,1.,0.,0.\nCORD1R,7,1,4,2\n"
                                         "CORD2S,8,,0.,0.,0.,0.,0.,1.,1.,0.,0.\n");
    const FemModel::CoordSys& turned = model.coordSystems.Get(5);
    EXPECT_TRUE(Near(turned.firstVector, Trivex(0.0, 1.0, 0.0)));
    EXPECT_TRUE(Near(turned.secondVector, Trivex(-1.0, 0.0, 0.0)));
    EXPECT_TRUE(Near(turned.origin, Trivex(1.0, 2.0, 3.0)));
    EXPECT_STREQ(turned.name, "coord_sys_5");
    EXPECT_EQ(model.coordSystems.Get(12).flags, FemModel::CoordSys::CylindricalInput);
    // 6 is given in 5: its axes are those of 5, its origin 5's.
    EXPECT_TRUE(Near(model.coordSystems.Get(6).firstVector, Trivex(0.0, 1.0, 0.0)));
    EXPECT_TRUE(Near(model.coordSystems.Get(6).origin, Trivex(1.0, 2.0, 3.0)));
    // 7 through grids 1, 4 and 2: the basic axes. The spherical 8 is kept as text.
    EXPECT_TRUE(Near(model.coordSystems.Get(7).firstVector, Trivex(1.0, 0.0, 0.0)));
    EXPECT_TRUE(Near(model.coordSystems.Get(7).secondVector, Trivex(0.0, 1.0, 0.0)));
    EXPECT_FALSE(model.coordSystems.Contains(8));
    // Grids given in the systems are in the basic system.
    EXPECT_TRUE(Near(model.nodes.Get(20).position, Trivex(0.0, 2.0, 5.0)));
    EXPECT_TRUE(Near(model.nodes.Get(21).position, Trivex(1.0, 3.0, 3.0)));

    const std::string deck = Written(model);
    EXPECT_NE(deck.find("CORD2R*                5               0   1.0000000e+00   2.0000000e+00\n"
                        "*          3.0000000e+00   1.0000000e+00   2.0000000e+00   4.0000000e+00\n"
                        "*          1.0000000e+00   3.0000000e+00   3.0000000e+00\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("CORD2C*               12"), std::string::npos) << deck;
    FemModel back = ReadBulk(files, deck.substr(deck.find("BEGIN BULK\n") + 11), "back.bdf");
    for (int id : {5, 6, 12}) {
        SCOPED_TRACE(id);
        const FemModel::CoordSys& a = model.coordSystems.Get(id);
        const FemModel::CoordSys& b = back.coordSystems.Get(id);
        EXPECT_TRUE(Near(a.firstVector, b.firstVector));
        EXPECT_TRUE(Near(a.secondVector, b.secondVector));
        EXPECT_TRUE(Near(a.origin, b.origin));
        EXPECT_EQ(a.flags, b.flags);
    }
}

// A deck may number a coordinate system with the largest int. The deck reads;
// the quadratic conversion that opens it needs a new system for the mid-side
// node between grids of two systems, and refuses before it changes anything,
// naming the table and the id, instead of numbering it past the ints.
TEST(NastranCoordSystems, SystemAtTheLargestIdRefusesANewOne)
{
    DeckFiles files;
    FemModel model = ReadBulk(files, "CORD2R,2147483647,,0.,0.,0.,0.,0.,1.,1.,0.,0.\n"
                                     "CORD2R,5,,0.,0.,0.,1.,0.,0.,0.,1.,0.\n"
                                     "GRID,1,,0.,0.,0.,2147483647\nGRID,2,,1.,0.,0.,5\n"
                                     "GRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nCTETRA,1,1,1,2,3,4\n");
    ASSERT_EQ(model.nodes.Get(1).coordSys, 2147483647);
    ASSERT_EQ(model.nodes.Get(2).coordSys, 5);
    try {
        model.MakeQuadratic();
        ADD_FAILURE() << "no refusal";
    } catch (const ArgumentError& error) {
        EXPECT_NE(std::string(error.what()).find("the model's coordinate system ids reach 2147483647"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_EQ(model.coordSystems.Count(), 3);
    EXPECT_EQ(model.nodes.Count(), 4);
    EXPECT_EQ(model.elems.Get(1).type, FemModel::ElemTet4);
}

TEST(NastranCoordSystems, ForcesInLocalSystems)
{
    struct Row {
        const char* system;
        int recorded;
        Trivex force;
    };
    const Row rows[] = {
        {"CORD2R,3,,0.,0.,0.,0.,0.,1.,0.,1.,0.\n", 0, Trivex(0.0, 10.0, 0.0)},
        {"CORD2C,3,,0.,0.,0.,0.,0.,1.,0.,1.,0.\n", 3, Trivex(10.0, 0.0, 0.0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.system);
        DeckFiles files;
        FemModel model;
        ASSERT_TRUE(TranslateNastranDeck(model,
                                         files.Write("deck.bdf", "SOL 101\nCEND\nLOAD = 1\nBEGIN BULK\n" +
                                                                     kQuadraticTetra + row.system +
                                                                     "FORCE,1,2,3,10.,1.,0.,0.\nENDDATA\n"),
                                         0, 0));
        int found = 0;
        for (const auto entry : model.boundConds) {
            const FemModel::BoundCond& bc = entry.value;
            if (bc.type != 5)
                continue;
            const int axis = bc.components == 1 ? 0 : (bc.components == 2 ? 1 : 2);
            EXPECT_NEAR(bc.value, row.force[axis], 1e-12);
            EXPECT_EQ(bc.attrs->GetInt("nas_cid"), row.recorded);
            ++found;
        }
        EXPECT_EQ(found, 3);
    }
}

TEST(NastranRigidElements, Rbe2AndRbe3Read)
{
    DeckFiles files;
    WarningCapture warnings;
    FemModel model = ReadBulk(files, kQuadraticTetra +
                                         "GRID,50,,5.,5.,5.\nGRID,51,,6.,6.,6.\n"
                                         "RBE1,19,1,123\n"
                                         "RBE2,20,50,123456,1,2,0.5\n"
                                         "RBE2,21,50,123,1,2,3\n"
                                         "RBE3,22,,51,123456,1.0,123,1,5,2.0,123,3,4\n"
                                         "RBE2,23\n");
    ASSERT_EQ(model.mpcs.Count(), 3);
    const FemModel::Mpc& alpha = model.mpcs.Get(1);
    EXPECT_EQ(alpha.type, 0);
    EXPECT_EQ(alpha.elemId, 20);
    EXPECT_STREQ(alpha.components1, "123456");
    EXPECT_EQ(Ids(alpha.nodes), (std::vector<int>{1, 2}));
    EXPECT_DOUBLE_EQ(alpha.attrs->GetFloat("alpha"), 0.5);
    // A whole number in the last field is a grid like the others.
    const FemModel::Mpc& extra = model.mpcs.Get(2);
    EXPECT_EQ(Ids(extra.nodes), (std::vector<int>{1, 2, 3}));
    List<int> members;
    model.NodeSet("rigid_body_2_grid_nodes").GetData(members, true);
    EXPECT_EQ(members.Count(), 3);
    // A reference grid no element uses becomes a point at the same place.
    EXPECT_FALSE(model.nodes.Contains(50));
    ASSERT_TRUE(model.nativeNodes.Contains(50));
    EXPECT_TRUE(Near(model.nativeNodes.Get(50).position, Trivex(5.0, 5.0, 5.0)));
    EXPECT_TRUE(Near(alpha.refPositions.Get(50), Trivex(5.0, 5.0, 5.0)));

    const FemModel::Mpc& weighted = model.mpcs.Get(3);
    EXPECT_EQ(weighted.type, 1);
    EXPECT_EQ(Ids(weighted.refNodes), (std::vector<int>{51}));
    EXPECT_STREQ(weighted.components1, "123456");
    EXPECT_STREQ(weighted.components2, "123");
    EXPECT_DOUBLE_EQ(weighted.weight, 1.0);
    // The second weight group is not read as grids.
    EXPECT_EQ(Ids(weighted.nodes), (std::vector<int>{1, 5}));
    EXPECT_TRUE(Warned(warnings, "RBE3 22: weight groups after the first are not kept"));
    EXPECT_NE(Written(model).find("RBE1,19,1,123\n"), std::string::npos);
}

TEST(NastranRigidElements, WrittenCardsAndContinuations)
{
    DeckFiles files;
    FemModel model = ReadBulk(files, kQuadraticTetra +
                                         "GRID,50,,5.,5.,5.\n"
                                         "RBE2,20,50,123456,1,2,3,4,5,6\n"
                                         "RBE2,21,50,123456,1,2,3,4,5\n"
                                         "RBE2,1,50,123,1,2,3,4,5,+R\n+R,6,7,0.0\n"
                                         "RBE3,22,,50,123,1.0,123,1\n"
                                         "RBE3,24,,50,123,1.0,123,1,5,2,6,3,7\n");
    NastranOutOptions options;
    options.rbe3_midsides = false;
    const std::string deck = Written(model, options);
    // Five grids fill the first line; the sixth goes on.
    EXPECT_NE(deck.find("RBE2          20      50  123456       1       2       3       4       5\n"
                        "               6\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("RBE2          21      50  123456       1       2       3       4       5\n"), std::string::npos)
        << deck;
    // Element id 1 is the tetrahedron's: the rigid element gets a free id.
    EXPECT_EQ(deck.find("RBE2           1"), std::string::npos) << deck;
    EXPECT_NE(deck.find("     123       1       2       3       4       5\n               6       7\n"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("RBE3          22              50     123 1.0e+00     123       1\n"), std::string::npos)
        << deck;
    // Mid-side grids 5, 6 and 7 are left out.
    EXPECT_NE(deck.find("RBE3          24              50     123 1.0e+00     123       1       2        \n"
                        "               3\n"),
              std::string::npos)
        << deck;
    // The reference grid no element uses is written as a grid point.
    EXPECT_NE(deck.find("GRID*                 50"), std::string::npos) << deck;

    FemModel back = ReadBulk(files, deck.substr(deck.find("BEGIN BULK\n") + 11), "back.bdf");
    // The same rigid elements come back, in the order they were written.
    const auto summary = [](const FemModel& m) {
        std::vector<std::string> bodies;
        for (const auto entry : m.mpcs)
            bodies.push_back(std::to_string(entry.value.type) + " " + std::to_string(entry.value.refNodes[0]) + " " +
                             entry.value.components1.CStr() + " " + entry.value.components2.CStr());
        std::sort(bodies.begin(), bodies.end());
        return bodies;
    };
    EXPECT_EQ(summary(back), summary(model));
}

// The name and id of every SET1 card of a deck, in their order.
std::vector<std::string> SetCards(const std::string& deck)
{
    std::vector<std::string> cards;
    for (size_t at = deck.find("$ Set: "); at != std::string::npos; at = deck.find("$ Set: ", at + 1)) {
        const size_t end = deck.find('\n', at);
        if (deck.compare(end + 1, 8, "SET1    ") == 0)
            cards.push_back(deck.substr(at + 7, end - at - 7) + " " + deck.substr(end + 9, 8));
    }
    return cards;
}

// The node sets of rigid elements get their SET1 ids from the writer: a deck
// written, read back and written again gives every set the same id, in both
// deck kinds, and the same model writes the same deck twice.
TEST(NastranRigidElements, SetIdsStayThroughAReadAndAWrite)
{
    DeckFiles files;
    FemModel model = ReadBulk(files, kQuadraticTetra +
                                         "GRID,50,,5.,5.,5.\nGRID,51,,6.,6.,6.\n"
                                         "RBE2,20,50,123456,1,2,3\n"
                                         "RBE3,22,,51,123,1.0,123,1,2,3\n");
    for (const int kind : {1, 2}) {
        SCOPED_TRACE(kind);
        std::ostringstream first;
        ASSERT_TRUE(WriteNastranDeck(first, model, NastranOutOptions(), kind));
        std::ostringstream again;
        ASSERT_TRUE(WriteNastranDeck(again, model, NastranOutOptions(), kind));
        EXPECT_EQ(again.str(), first.str());
        const std::vector<std::string> cards = SetCards(first.str());
        ASSERT_EQ(cards.size(), 4u) << first.str();

        FemModel back;
        ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", first.str()), 0, 0));
        std::ostringstream second;
        ASSERT_TRUE(WriteNastranDeck(second, back, NastranOutOptions(), kind));
        EXPECT_EQ(SetCards(second.str()), cards) << first.str() << "\n----\n" << second.str();
    }
}

// MPC cards in free and small field, over continuation lines, become one
// equation each (a scalar term's blank component kept) and are written back
// as the same terms, which read back to the same equations.
TEST(NastranMpcs, TermsReadAndWrittenBack)
{
    DeckFiles files;
    const std::string mpcs = "MPC,5,1,1,1.,2,1,-1.\n"
                             "MPC,5,3,3,2.,4,2,-1.\n,,1,,-0.5,2,6,1.5\n"
                             "MPC     6       1       2       1.      3       2       -1.\n"
                             "                4       1       .5\n";
    FemModel model = ReadBulk(files, kQuadraticTetra + mpcs);
    struct Expected {
        int sid;
        std::vector<int> nodes;
        std::vector<std::string> dofs;
        std::vector<double> coefficients;
    };
    const std::vector<Expected> expected = {
        {5, {1, 2}, {"UX", "UX"}, {1.0, -1.0}},
        {5, {3, 4, 1, 2}, {"UZ", "UY", "NOBC", "RZ"}, {2.0, -1.0, -0.5, 1.5}},
        {6, {1, 3, 4}, {"UY", "UY", "UX"}, {1.0, -1.0, 0.5}},
    };
    for (FemModel* read : {&model, static_cast<FemModel*>(nullptr)}) {
        FemModel back;
        if (!read) {
            ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", Written(model)), 0, 0));
            read = &back;
        }
        SCOPED_TRACE(read == &model ? "as read" : "written and read back");
        ASSERT_EQ(read->equations.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const FemModel::Equation& equation = read->equations.Get(i + 1);
            ASSERT_TRUE(equation.attrs);
            EXPECT_EQ(equation.attrs->GetInt("nas_sid"), expected[i].sid);
            EXPECT_EQ(Ids(equation.nodes), expected[i].nodes);
            std::vector<std::string> dofs;
            for (const String& dof : equation.dofs)
                dofs.push_back(dof.CStr());
            EXPECT_EQ(dofs, expected[i].dofs);
            EXPECT_EQ(std::vector<double>(equation.coefficients.begin(), equation.coefficients.end()),
                      expected[i].coefficients);
        }
    }
}

TEST(NastranMpcs, ATermWithoutAGridOrOfAnotherComponentIsRefusedNamingTheCard)
{
    DeckFiles files;
    for (const char* card : {"MPC,5,1,7,1.\n", "MPC,5,1,1,1.,x,1,1.\n"}) {
        SCOPED_TRACE(card);
        FemModel model;
        try {
            TranslateNastranDeck(model, files.Write("bad.bdf", "BEGIN BULK\n" + kQuadraticTetra + card + "ENDDATA\n"),
                                 0, 0);
            ADD_FAILURE() << "read";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("MPC"), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("bad.bdf, line 14"), std::string::npos) << error.what();
        }
    }
}

// An RBE2's dependent grids are its whole numbers, on the first line and
// the continuations, in any field format; the real after them is its
// expansion coefficient. A grid the deck does not define is refused with
// the card's place, and so is a field after the coefficient.
TEST(NastranRigidElements, Rbe2GridsAndExpansionCoefficient)
{
    struct Row {
        const char* card;
        std::vector<int> grids;
        double alpha;
        const char* refusal;
    };
    const Row rows[] = {
        {"RBE2,20,50,123456,1,2\n", {1, 2}, 0.0, ""},
        {"RBE2,20,50,123456,1,2,3\n", {1, 2, 3}, 0.0, ""},
        {"RBE2,20,50,123456,1,2,0.5\n", {1, 2}, 0.5, ""},
        {"RBE2,20,50,123456,1,2,1.2-5\n", {1, 2}, 1.2e-5, ""},
        {"RBE2,20,50,123456,1,2,3,4,5,+R\n+R,6,7,2.5E-6\n", {1, 2, 3, 4, 5, 6, 7}, 2.5e-6, ""},
        {"RBE2,20,50,123456,1,2,3,4,5\n,6,,7\n", {1, 2, 3, 4, 5, 6, 7}, 0.0, ""},
        {"RBE2,20,50,123456,1,2,3,4,5\n,6,7\n,1.E-5\n", {1, 2, 3, 4, 5, 6, 7}, 1e-5, ""},
        {"RBE2          20      50  123456       1       2       3       4       5+\n"
         "+              6       7 1.5e-05\n",
         {1, 2, 3, 4, 5, 6, 7}, 1.5e-5, ""},
        {"RBE2,21,50,123456,1,2,99\n", {}, 0.0, "bad.bdf, line 15: RBE2 21 ties grid 99, which the deck does not define"},
        {"RBE2,21,50,123456,1,2,3,4,5\n,99,0.5\n", {}, 0.0, "bad.bdf, line 15: RBE2 21 ties grid 99"},
        {"RBE2,21,50,123456,1,2,0.5,3\n", {}, 0.0, "bad.bdf, line 15: RBE2 21: field 8 (\"3\") after the expansion"},
    };
    DeckFiles files;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.card);
        const std::string deck = "BEGIN BULK\n" + kQuadraticTetra + "GRID,50,,5.,5.,5.\n" + row.card + "ENDDATA\n";
        FemModel model;
        if (*row.refusal != '\0') {
            try {
                TranslateNastranDeck(model, files.Write("bad.bdf", deck), 0, 0);
                ADD_FAILURE() << "read";
            } catch (const std::exception& error) {
                EXPECT_NE(std::string(error.what()).find(row.refusal), std::string::npos) << error.what();
            }
            continue;
        }
        ASSERT_TRUE(TranslateNastranDeck(model, files.Write("good.bdf", deck), 0, 0));
        ASSERT_EQ(model.mpcs.Count(), 1);
        const FemModel::Mpc& body = model.mpcs.Get(1);
        EXPECT_EQ(Ids(body.nodes), row.grids);
        const double alpha = body.attrs && body.attrs->Has("alpha") ? body.attrs->GetFloat("alpha") : 0.0;
        EXPECT_DOUBLE_EQ(alpha, row.alpha);
        // Written and read back, the grids and the coefficient are the same.
        NastranOutOptions options;
        options.rbe3_midsides = false;
        const std::string written = Written(model, options);
        FemModel back = ReadBulk(files, written.substr(written.find("BEGIN BULK\n") + 11), "back.bdf");
        ASSERT_EQ(back.mpcs.Count(), 1) << written;
        const FemModel::Mpc& again = back.mpcs.Get(1);
        EXPECT_EQ(Ids(again.nodes), row.grids) << written;
        EXPECT_DOUBLE_EQ(again.attrs && again.attrs->Has("alpha") ? again.attrs->GetFloat("alpha") : 0.0, alpha);
    }
}

} // namespace CoordRigidTest
} // namespace ZTools
