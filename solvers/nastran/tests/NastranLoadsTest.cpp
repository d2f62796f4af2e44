/*
 * Checks how forces, moments, temperatures, body loads and pressures get from a deck into a
 * FemModel and from there into a written deck. A typical test puts a few cards behind a fixed
 * small mesh, translates the text, looks up the conditions by type number, then writes the model
 * and translates the result again. Helpers reduce a model to sums, tuples or tables by grid, so
 * that condition ids, order and form of storage do not decide a comparison. Signs matter
 * throughout: a PLOAD4 pressure is positive toward the solid, a pressure in the model is positive
 * outward.
 */
#include "base/tests/WarningCapture.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/NastranFields.h"
#include "solvers/nastran/tests/NastranDeckFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include <algorithm>

namespace ZTools {
namespace {

// Ten grids on the x axis and one CHEXA on grids 1 to 8. The element has no volume, so these decks
// suit tests that go by ids and topology, not by face normals. Grids 9 and 10 belong to no
// element.
std::string LoadDeckGrids()
{
    std::string text;
    for (int id = 1; id <= 10; ++id)
        text += "GRID," + std::to_string(id) + ",," + std::to_string(id) + ".,0.,0.\n";
    return text + "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n";
}

// Case control and bulk text must end their own lines, as they are joined without separators. The
// bulk text follows the twelve mesh lines, which matters to tests that expect a line number in a
// message.
FemModel ReadLoadDeck(const DeckFiles& files, const std::string& caseControl, const std::string& bulk)
{
    FemModel model;
    const std::string deck = "SOL 101\nCEND\n" + caseControl + "BEGIN BULK\n" + LoadDeckGrids() + bulk + "ENDDATA\n";
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a model.
    EXPECT_TRUE(TranslateNastranDeck(model, files.Write("deck.bdf", deck), 0, 0));
    return model;
}

// The pointers lead into the model's own conditions, so the model has to outlive the list and must
// not lose conditions while it is in use.
List<const FemModel::BoundCond*> OfType(const FemModel& model, std::initializer_list<int> types)
{
    List<const FemModel::BoundCond*> found;
    for (const auto entry : model.boundConds) {
        for (int type : types) {
            if (entry.value.type == type)
                found.Append(&entry.value);
        }
    }
    return found;
}

// A condition holds either one value for its whole set or the number of a value table in that set.
// Reading bc.value without this test would miss the table. For a table, the caller should ask for
// nodes that are in it.
double ValueAt(const FemModel& model, const FemModel::BoundCond& bc, int node)
{
    if (!bc.fromSetValues)
        return bc.value;
    return model.nodeSets.Get(bc.targetId).distributions[bc.setValueList].Get(node);
}

bool InStep(const FemModel::LoadStep& step, int bcId)
{
    for (int id : step.bcIds) {
        if (id == bcId)
            return true;
    }
    return false;
}

// The load of one kind on a grid, summed over the conditions of every set.
Trivex SummedLoad(const FemModel& model, bool moment, int grid)
{
    Trivex sum;
    // Forces come as type 4 or 5 and moments as type 7 or 8, depending on how their values are
    // stored; both forms have to enter the sum.
    for (const FemModel::BoundCond* bc : OfType(model, moment ? std::initializer_list<int>{7, 8}
                                                              : std::initializer_list<int>{4, 5})) {
        // Conditions of other grids are passed over before ValueAt, which does not check
        // membership itself.
        if (!model.nodeSets.Get(bc->targetId).Contains(grid))
            continue;
        // Components are bits: 1, 2 and 4 for the forces along x, y and z, 16, 32 and 64 for the
        // moments about them.
        const std::uint32_t bits[3] = {moment ? 16u : 1u, moment ? 32u : 2u, moment ? 64u : 4u};
        for (int c = 0; c < 3; ++c) {
            // The test is for equality, not for a bit being set, so a condition counts when it
            // carries exactly one component.
            if (bc->components == bits[c])
                sum[c] += ValueAt(model, *bc, grid);
        }
    }
    return sum;
}

TEST(NastranLoads, CardsOfOneSetOnOneGridAdd)
{
    // System 9 turns basic x into y: its x is basic y, its y basic -x.
    const std::string rotated = "CORD2R,9,0,0.,0.,0.,0.,0.,1.\n,0.,1.,0.\n";
    struct Row {
        std::string cards;
        bool moment;
        Trivex onGrid5;
        Trivex onGrid6;
    };
    // In system 9, a force of 10 along x and 5 along y give basic (-5, 10, 0), and moments of 1, 2
    // and 3 about its axes give (-2, 1, 3). Each card's scale multiplies its vector before adding:
    // 7 * (1, 0, 1) + 2 * (0, 0, 1) = (7, 0, 9). An empty Trivex expects no load on that grid.
    const Row rows[] = {
        {SmallLine({"FORCE", "3", "5", "0", "10.", "1.", "0.", "0."}) +
             SmallLine({"FORCE", "3", "5", "0", "100.", "0.", "1.", "0."}),
         false, Trivex(10., 100., 0.), Trivex()},
        {"FORCE,3,5,,10000.,1.\nFORCE,3,5,,1000.,,1.\nFORCE,3,5,,100.,,,1.\n", false, Trivex(10000., 1000., 100.),
         Trivex()},
        {"MOMENT* 3               5               0               7.\n*       1.              0.              1.\n"
         "MOMENT* 3               5               0               2.\n*       0.              0.              1.\n",
         true, Trivex(7., 0., 9.), Trivex()},
        {rotated + SmallLine({"FORCE", "3", "5", "9", "10.", "1.", "0.", "0."}) +
             SmallLine({"FORCE", "3", "5", "9", "5.", "0.", "1.", "0."}),
         false, Trivex(-5., 10., 0.), Trivex()},
        {rotated + "MOMENT,3,5,9,1.,1.\nMOMENT,3,5,9,2.,0.,1.\nMOMENT,3,5,9,3.,0.,0.,1.\n", true,
         Trivex(-2., 1., 3.), Trivex()},
        // Two cards on grid 5 give what one card gives grid 6: the sums agree.
        {"FORCE,3,5,0,1.,1.\nFORCE,3,5,0,1.,1.\nFORCE,3,6,0,2.,1.\n", false, Trivex(2., 0., 0.),
         Trivex(2., 0., 0.)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cards);
        DeckFiles files;
        FemModel model = ReadLoadDeck(files, "LOAD = 3\n", row.cards);
        const FemModel back = ReadWrittenDeck(files, model);
        // The cast gives both list entries one type, without which the braced list has no element
        // type to deduce. The model read and the one from its written deck are held to the same
        // sums.
        for (const FemModel* read : {static_cast<const FemModel*>(&model), &back}) {
            for (int grid : {5, 6}) {
                const Trivex expected = grid == 5 ? row.onGrid5 : row.onGrid6;
                const Trivex found = SummedLoad(*read, row.moment, grid);
                // The tolerance is relative for large components, and the added 1 keeps it at 1e-9
                // for those expected to be zero.
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(found[c], expected[c], 1e-9 * (1.0 + std::abs(expected[c])))
                        << "grid " << grid << " component " << c << (read == &back ? " (written deck)" : "");
            }
        }
    }
}

TEST(NastranLoads, CardsOfOneSetInTwoSystemsAddInEach)
{
    // A FORCE in a cylindrical system keeps its own components: the basic
    // cards of the set on the grid add among themselves, the cylindrical ones
    // among themselves, and the written deck gives each back in its system.
    DeckFiles files;
    // By system the cards give 1 * x + 3 * y = (1, 3, 0) in the basic one and 2 * x + 4 * z = (2,
    // 0, 4) in system 8.
    FemModel model = ReadLoadDeck(files, "LOAD = 3\n",
                                  "CORD2C,8,0,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\nFORCE,3,5,0,1.,1.\n"
                                  "FORCE,3,5,8,2.,1.\nFORCE,3,5,0,3.,0.,1.\nFORCE,3,5,8,4.,0.,0.,1.\n");
    const FemModel back = ReadWrittenDeck(files, model);
    for (const FemModel* read : {static_cast<const FemModel*>(&model), &back}) {
        std::map<int, Trivex> bySystem;
        for (const FemModel::BoundCond* bc : OfType(*read, {4, 5})) {
            if (!read->nodeSets.Get(bc->targetId).Contains(5))
                continue;
            // Turns the component bits 1, 2 and 4 into the indices 0, 1 and 2.
            const int c = bc->components == 1 ? 0 : (bc->components == 2 ? 1 : 2);
            // The components are added as stored, in the system named by nas_cid, with no rotation
            // to basic.
            bySystem[bc->attrs->GetInt("nas_cid")][c] += ValueAt(*read, *bc, 5);
        }
        // One system would mean that the cylindrical cards had been merged with or turned into
        // basic ones.
        ASSERT_EQ(bySystem.size(), 2u);
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(bySystem[0][c], (Trivex(1., 3., 0.))[c], 1e-12);
            EXPECT_NEAR(bySystem[8][c], (Trivex(2., 0., 4.))[c], 1e-12);
        }
    }
}

TEST(NastranLoads, ForcesByComponent)
{
    struct Row {
        const char* cards;
        int type;
    };
    // Equal forces on both grids need one value per component, which is type 5. Differing ones
    // need a value for each node, which is type 4: along y the second row has 0 on grid 5 and 5 on
    // grid 6.
    const Row rows[] = {
        {"FORCE,3,5,0,10.,1.,0.,0.\nFORCE,3,6,0,10.,1.,0.,0.\n", 5},
        {"FORCE,3,5,0,10.,1.,0.,0.\nFORCE,3,6,0,5.,0.,1.,1.\n", 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cards);
        DeckFiles files;
        const FemModel model = ReadLoadDeck(files, "LOAD = 3\n", row.cards);
        const auto forces = OfType(model, {4, 5});
        // Three conditions come from two cards, one for each direction over both grids. In the
        // first row this includes y and z, where the force is zero.
        ASSERT_EQ(forces.Count(), 3);
        for (const FemModel::BoundCond* bc : forces) {
            EXPECT_EQ(bc->type, row.type);
            EXPECT_EQ(bc->attrs->GetInt("nas_sid"), 3);
            EXPECT_EQ(bc->attrs->GetInt("nas_cid"), 0);
            EXPECT_TRUE(InStep(model.loadSteps[1], bc->id));
            EXPECT_TRUE(model.nodeSets.Get(bc->targetId).name.StartsWith("force_"));
            if (bc->components == 1) {
                EXPECT_EQ(ValueAt(model, *bc, 5), 10.0);
            }
            if (bc->components == 2) {
                EXPECT_EQ(ValueAt(model, *bc, 6), row.type == 5 ? 0.0 : 5.0);
            }
        }
    }
}

TEST(NastranLoads, CrackNodeForceAndUndefinedSystem)
{
    DeckFiles files;
    WarningCapture warnings;
    // The comment line names the set on the SET1 card, and that name makes grid 5 a crack node.
    // The last FORCE refers to system 12, which the deck does not define.
    FemModel model = ReadLoadDeck(files, "",
                                "$ Set: all_front_nodes\nSET1,901,5\n"
                                "FORCE,3,5,0,10.,1.,0.,0.\nFORCE,3,6,0,20.,1.,0.,0.\n"
                                "FORCE,4,7,12,1.,1.,0.,0.\n");
    // Only the card on the crack node is left out.
    const auto forces = OfType(model, {4, 5});
    // The three conditions are the components of the card on grid 6. The card in system 12 adds
    // none, so it can reach the written deck only as text.
    ASSERT_EQ(forces.Count(), 3);
    for (const FemModel::BoundCond* bc : forces) {
        List<int> members;
        model.nodeSets.Get(bc->targetId).GetData(members, true);
        ASSERT_EQ(members.Count(), 1);
        EXPECT_EQ(members[0], 6);
    }
    bool warned = false;
    for (const std::string& message : warnings.Messages())
        warned = warned || message.find("Force in undefined coordinate system: 12") != std::string::npos;
    EXPECT_TRUE(warned);
    // The card stays in the deck as text.
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    EXPECT_NE(out.str().find("FORCE,4,7,12"), std::string::npos) << out.str();
}

TEST(NastranLoads, TemperaturesAndBodyLoads)
{
    DeckFiles files;
    // LOAD = 7 selects the RFORCE and the first GRAV, TEMP(LOAD) = 2 the temperatures. GRAV 8 is
    // there to be selected by nothing.
    const FemModel model = ReadLoadDeck(files, "LOAD = 7\nTEMP(LOAD) = 2\n",
                                "TEMP,2,1,20.,2,25.\nTEMPD,2,15.\nRFORCE,7,9,0,1.,0.,0.,1.\nGRAV,7,0,9.81,0.,0.,-1.\n"
                                "GRAV,8,0,1.,1.,0.,0.\n");
    const auto tables = OfType(model, {16});
    ASSERT_EQ(tables.Count(), 1);
    EXPECT_EQ(ValueAt(model, *tables[0], 1), 20.0);
    EXPECT_EQ(ValueAt(model, *tables[0], 2), 25.0);
    // The temperature table hangs on set 0 instead of a set made for these nodes, a case the Loads
    // helper below has to treat separately.
    EXPECT_EQ(tables[0]->targetId, 0);
    const auto defaults = OfType(model, {17});
    ASSERT_EQ(defaults.Count(), 1);
    EXPECT_EQ(defaults[0]->value, 15.0);
    for (const FemModel::BoundCond* bc : {tables[0], defaults[0]})
        EXPECT_TRUE(InStep(model.loadSteps[1], bc->id));

    const auto rforce = OfType(model, {24});
    ASSERT_EQ(rforce.Count(), 1);
    // RFORCE gives revolutions per unit time and the model holds radians, so 1 revolution is
    // stored as 2 pi.
    EXPECT_DOUBLE_EQ(rforce[0]->value, 6.283185307179586);
    EXPECT_EQ(rforce[0]->direction.z, 1.0);
    EXPECT_TRUE(InStep(model.loadSteps[1], rforce[0]->id));
    const auto grav = OfType(model, {26});
    ASSERT_EQ(grav.Count(), 2);
    for (const FemModel::BoundCond* bc : grav) {
        const bool selected = bc->attrs->GetInt("nas_sid") == 7;
        // A body load no step selects is attached to none.
        for (const FemModel::LoadStep& step : model.loadSteps)
            EXPECT_EQ(InStep(step, bc->id), selected && &step == &model.loadSteps[1]);
    }
}

// Type, set id, components, values at the grids and vector of every condition.
using Loaded = std::tuple<int, int, std::uint32_t, std::map<int, double>, std::tuple<double, double, double>>;

// Brings a model's conditions into a form that can be compared with ==. Condition ids, names and
// set ids are left out, since a second reading may number them differently.
std::vector<Loaded> Loads(const FemModel& model)
{
    std::vector<Loaded> out;
    for (const auto entry : model.boundConds) {
        const FemModel::BoundCond& bc = entry.value;
        std::map<int, double> values;
        const FemModel::Set* set =
            bc.targetKind == FemModel::BoundCond::NodeSetTarget ? model.nodeSets.Find(bc.targetId) : nullptr;
        for (int node = 1; node <= 10; ++node) {
            // For set 0 a node counts if the condition's table has a value for it, for another set
            // if the set holds it. Conditions without a node set, or on set 0 without a table, get
            // an empty map.
            if (set && (bc.targetId == 0 ? (bc.fromSetValues && set->distributions[bc.setValueList].Contains(node))
                                         : set->Contains(node)))
                values[node] = ValueAt(model, bc, node);
        }
        // Types 4 and 5, and likewise 7 and 8, differ in storage and not in load, so each pair is
        // folded into one number.
        const int type = bc.type == 4 ? 5 : (bc.type == 7 ? 8 : bc.type);
        out.push_back({type, bc.attrs->GetInt("nas_sid"), bc.components, values,
                       {bc.direction.x, bc.direction.y, bc.direction.z}});
    }
    // Sorting removes the order of the conditions, which follows the order of cards and is not
    // kept by writing.
    std::sort(out.begin(), out.end());
    return out;
}

TEST(NastranLoads, WrittenLoadsReadBack)
{
    DeckFiles files;
    // Grids 5 and 6 get the same force, so each component can be held as one value. The TEMP card
    // names grid 3 before grid 1 to give the writer an order to change.
    FemModel model = ReadLoadDeck(files, "LOAD = 3\nTEMP(LOAD) = 2\n",
                          "FORCE,3,5,0,10.,1.,2.,3.\nFORCE,3,6,0,10.,1.,2.,3.\nMOMENT,3,7,0,2.,0.,0.,1.\n"
                          "TEMP,2,3,20.,1,25.\nTEMPD,2,15.\nRFORCE,3,9,0,1.,0.,0.,1.\nGRAV,3,0,9.81,0.,0.,-1.\n"
                          "PLOAD4,3,1,100.,,,,1,3\n");
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string text = out.str();
    EXPECT_NE(text.find("FORCE*                 3               5               0"), std::string::npos);
    // The writer divides the stored 2 pi out again, so the card shows 1 revolution as it was read.
    EXPECT_NE(text.find("RFORCE*                3               9               0   1.0000000e+00"), std::string::npos);
    // Temperatures by node id.
    EXPECT_LT(text.find("TEMP*                  2               1"), text.find("TEMP*                  2               3"));
    FemModel back;
    ASSERT_TRUE(TranslateNastranDeck(back, files.Write("back.bdf", text), 0, 0));
    EXPECT_EQ(Loads(back), Loads(model));
}

TEST(NastranLoads, LoneForceComponentIsWrittenWithZeros)
{
    // The model is built by hand from three nodes, so no attribute from a deck tells the writer a
    // set id or a coordinate system.
    FemModel model;
    for (int id = 1; id <= 3; ++id)
        model.AddNode(id, Trivex(id, 0.0, 0.0), 0);
    FemModel::Set& set = model.NodeSet("loaded");
    set.AddMember(2);
    FemModel::BoundCond& bc = model.MakeBcName(5, FemModel::BoundCond::NodeSetTarget, set.id, 2, String());
    // Component bit 2 is the y direction; x and z have no condition of their own.
    bc.components = 2;
    bc.value = 4.0;
    WarningCapture warnings;
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    // A FORCE card needs a whole vector, so the missing directions are filled with zeros: scale 1
    // times (0, 4, 0) on grid 2. With no nas_sid on the condition, the card goes into set 1.
    EXPECT_NE(out.str().find("FORCE*                 1               2               0   1.0000000e+00\n"
                             "*          0.0000000e+00   4.0000000e+00   0.0000000e+00\n"),
              std::string::npos)
        << out.str();
    bool warned = false;
    for (const std::string& message : warnings.Messages())
        warned = warned || message.find("Force boundary condition converted") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(NastranLoads, Pload4FacesBecomeOnePressureSet)
{
    struct Row {
        const char* cards;
        int type;
        int members;
        double atFirst;
        double atFifth;
    };
    // Three faces under one pressure keep a single value, type 11, and PLOAD4's 100 becomes -100.
    // Corner pressures of 100 and 200 give one mean of -150. Two faces under different pressures
    // need a table, type 10. The PLOAD names grids 1, 2 and 5, which form no face of the
    // hexahedron, and its 30 keeps its sign.
    const Row rows[] = {
        {"PLOAD4,7,1,100.,,,,1,3\nPLOAD4,7,1,100.,,,,5,7\nPLOAD4,7,1,100.,,,,1,6\n", 11, 8, -100.0, -100.0},
        {"PLOAD4,7,1,100.,,200.,,1,3\n", 11, 4, -150.0, 0.0},
        {"PLOAD4,7,1,100.,,,,1,3\nPLOAD4,7,1,50.,,,,5,7\n", 10, 8, -100.0, -50.0},
        {"PLOAD,7,30.,1,2,5\n", 10, 3, 30.0, 30.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cards);
        DeckFiles files;
        const FemModel model = ReadLoadDeck(files, "LOAD = 7\n", row.cards);
        const auto pressures = OfType(model, {10, 11});
        ASSERT_EQ(pressures.Count(), 1);
        const FemModel::BoundCond& bc = *pressures[0];
        EXPECT_EQ(bc.type, row.type);
        EXPECT_EQ(bc.attrs->GetInt("nas_sid"), 7);
        EXPECT_TRUE(InStep(model.loadSteps[1], bc.id));
        const FemModel::Set& set = model.nodeSets.Get(bc.targetId);
        EXPECT_TRUE(set.name.StartsWith("press_"));
        List<int> members;
        set.GetData(members, true);
        EXPECT_EQ(members.Count(), row.members);
        EXPECT_EQ(ValueAt(model, bc, 1), row.atFirst);
        // The second row loads the face on grids 1 to 4 alone, so there is no value at grid 5 to
        // compare.
        if (set.Contains(5)) {
            EXPECT_EQ(ValueAt(model, bc, 5), row.atFifth);
        }
    }
}

TEST(NastranLoads, PressuresKeptAsTextOrRefused)
{
    DeckFiles files;
    WarningCapture warnings;
    // The cards are, in order: two with a direction, one on a shell, one with THRU, one on an
    // element that does not exist, one each for bars and shells, and a last one with its direction
    // on a second line.
    FemModel model = ReadLoadDeck(files, "LOAD = 7\n",
                                  "CQUAD4,20,2,1,2,3,4\n"
                                  "PLOAD4,7,1,10.,,,,1,3,0,1.,0.,0.\nPLOAD4,7,1,10.,,,,1,8,0,0.,1.,0.\n"
                                  "PLOAD4,7,20,5.\nPLOAD4,7,1,10.,,,,THRU,4\nPLOAD4,7,99,10.,,,,1,3\n"
                                  "PLOAD1,7,1,FY,FR,0.,1.\nPLOAD2,7,10.,1,2,3,4,5,6,\n,7,8\n"
                                  // A first line stopping after P1: its direction is in the continuation's
                                  // places, not a pressure of 2.5 from P1 and the direction's first three.
                                  "PLOAD4  7       1       10.\n        0       0.      0.      1.\n");
    EXPECT_EQ(OfType(model, {10, 11}).Count(), 0);
    const List<String>& kept = model.attrs.GetStringList("PLOAD");
    // Eleven lines are kept: two for each of the three cards with a direction, one each for the
    // shell, THRU and PLOAD1 cards, and two for PLOAD2. The card on element 99 is dropped with a
    // warning.
    ASSERT_EQ(kept.Count(), 11);
    // A card with a direction is laid out anew in small fields with a continuation mark, since the
    // free-field line held more fields than one line of a card takes.
    EXPECT_STREQ(kept[0], "PLOAD4  7       1       10.                             1       3       +");
    EXPECT_STREQ(kept[1], "+       0       1.      0.      0.      ");
    EXPECT_STREQ(kept[4], "PLOAD4,7,20,5.");
    // Loads on bars and shells, whose elements are kept, go back as read.
    EXPECT_STREQ(kept[6], "PLOAD1,7,1,FY,FR,0.,1.");
    EXPECT_STREQ(kept[7], "PLOAD2,7,10.,1,2,3,4,5,6,");
    EXPECT_STREQ(kept[8], ",7,8");
    EXPECT_STREQ(kept[9], "PLOAD4  7       1       10.                                             +");
    EXPECT_STREQ(kept[10], "+       0       0.      0.      1.      ");
    int directionMessages = 0;
    bool notSupported = false;
    bool noElement = false;
    for (const std::string& message : warnings.Messages()) {
        // Three cards have a direction but the message is expected once, so occurrences are
        // counted here where the other checks use a flag.
        directionMessages += message.find("Pload4 with direction") != std::string::npos ? 1 : 0;
        notSupported = notSupported || message.find("not supported yet") != std::string::npos;
        noElement = noElement || message.find("deck.bdf, line 22: PLOAD4 on element 99 ignored: the model has no "
                                              "such element") != std::string::npos;
    }
    EXPECT_EQ(directionMessages, 1);
    EXPECT_FALSE(notSupported);
    EXPECT_TRUE(noElement);
    const std::string deck = [&model] {
        std::ostringstream out;
        WriteNastranDeck(out, model, NastranOutOptions(), 1);
        return out.str();
    }();
    EXPECT_NE(deck.find("PLOAD4,7,20,5.\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("PLOAD1,7,1,FY,FR,0.,1.\n"), std::string::npos) << deck;
    EXPECT_NE(deck.find("PLOAD2,7,10.,1,2,3,4,5,6,\n,7,8\n"), std::string::npos) << deck;

    FemModel refused;
    // The card leaves out its first pressure. Reading has to stop with the exception instead of
    // taking the blank as zero.
    EXPECT_THROW(TranslateNastranDeck(refused,
                                      files.Write("short.bdf", "BEGIN BULK\n" + LoadDeckGrids() +
                                                                   "PLOAD4,7,1,,,,,1,3\nENDDATA\n"),
                                      0, 0),
                 FileIterator::NumValuesExc);
}

TEST(NastranLoads, PressureCardsByTarget)
{
    DeckFiles files;
    FemModel model = ReadLoadDeck(files, "", "");
    // Faces 10 and 11 lie on element 1, and 990 is a face the model does not have. Writing must
    // skip it with a warning and still write the other two.
    FemModel::Set& faces = model.AddSurfSet("loaded_faces");
    faces.AddMember(10);
    faces.AddMember(11);
    faces.AddMember(990);
    FemModel::BoundCond& onFaces = model.MakeBcName(11, FemModel::BoundCond::SurfSetTarget, faces.id);
    onFaces.value = -100.0;
    onFaces.attrs.Ensure().SetInt("nas_sid", 4);
    // A node set names faces by their corners: the top face only.
    FemModel::Set& nodes = model.NodeSet("top");
    // Nodes 5 to 8 are the corners of one face. Node 1 completes no other, because a side face
    // needs two of the lower nodes.
    for (int node : {5, 6, 7, 8, 1})
        nodes.AddMember(node);
    FemModel::BoundCond& onNodes = model.MakeBcName(11, FemModel::BoundCond::NodeSetTarget, nodes.id);
    onNodes.value = 2.5e-5;
    // A condition on a surface has no PLOAD4 form; it is expected to be left out and named in a
    // warning.
    FemModel::BoundCond& onSurface = model.MakeBcName(11, FemModel::BoundCond::SurfaceTarget, 1);
    onSurface.value = 1.0;
    // Mapped onto a remeshed model, a pressure holds each face's own value,
    // whichever faces its set has.
    FemModel::BoundCond& mapped = model.MakeBcName(11, FemModel::BoundCond::SurfSetTarget, faces.id);
    mapped.value = -100.0;
    // The value for face 11 takes the place of the common -100. Faces 10 and 990 have no value
    // here, and the card count below shows that they are not written for this condition.
    mapped.memberValues.Set(11, List<double>({-40.0}));
    mapped.attrs.Ensure().SetInt("nas_sid", 9);
    WarningCapture warnings;
    std::ostringstream out;
    ASSERT_TRUE(WriteNastranDeck(out, model, NastranOutOptions(), 1));
    const std::string deck = out.str();
    // The sign is turned, so -100 in the model is written as 100. The 24 blanks are the empty
    // 16-character field for the second pressure and the 8-character field that ends the line.
    EXPECT_NE(deck.find("PLOAD4*                4               1     100.0000000" + std::string(24, ' ') + "\n*"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("PLOAD4*                1               1  -2.5000000e-05"), std::string::npos) << deck;
    int cards = 0;
    for (std::size_t at = deck.find("PLOAD4*"); at != std::string::npos; at = deck.find("PLOAD4*", at + 1))
        ++cards;
    // Two cards for the face set, one for the node set and one for the mapped condition.
    EXPECT_EQ(cards, 4);
    const std::size_t mappedCard = deck.find("PLOAD4*                9               1");
    ASSERT_NE(mappedCard, std::string::npos) << deck;
    // Column 40 follows the 8-character name and two 16-character fields, for set id and element,
    // so these 16 characters are the first pressure.
    EXPECT_EQ(deck.substr(mappedCard + 40, 16), "      40.0000000") << deck;
    bool missingFace = false;
    bool surface = false;
    for (const std::string& message : warnings.Messages()) {
        missingFace = missingFace || message.find("Face 990") != std::string::npos;
        surface = surface || message.find("Condition " + std::string(onSurface.name.CStr()) + " not written") !=
                                 std::string::npos;
    }
    EXPECT_TRUE(missingFace);
    EXPECT_TRUE(surface);
}

// The node values of a model's pressure conditions by set id (a PLOAD set
// comes back as faces of one pressure, a single-value condition).
std::map<int, std::map<int, double>> PressureTables(const FemModel& model)
{
    // There is one table for each set id. If two pressure conditions shared an id, the later one
    // would replace the earlier, so this serves models with one pressure condition per set.
    std::map<int, std::map<int, double>> out;
    for (const FemModel::BoundCond* bc : OfType(model, {10, 11})) {
        std::map<int, double> values;
        List<int> members;
        model.nodeSets.Get(bc->targetId).GetData(members, true);
        for (int node : members)
            values[node] = ValueAt(model, *bc, node);
        out[bc->attrs->GetInt("nas_sid")] = values;
    }
    return out;
}

// Faces of other pressures meet at nodes, faces of one set can lie wholly
// in the nodes of others, a face can have several cards: read, written and
// read again, every face keeps its pressures.
TEST(NastranLoads, FacePressuresSurviveTheRoundTrip)
{
    using Card = std::vector<std::string>;
    // The mesh is a unit cube on grids 1 to 8, a tetrahedron on 9 to 12 and a quadratic one on 13
    // to 22, with no grid shared between them. The last grid on a tetrahedron's PLOAD4 is the
    // corner opposite the loaded face: 9 and 12 mean face 9, 10, 11.
    const std::vector<Card> cards = {
        {"GRID", "1", "", "0.", "0.", "0."}, {"GRID", "2", "", "1.", "0.", "0."},
        {"GRID", "3", "", "1.", "1.", "0."}, {"GRID", "4", "", "0.", "1.", "0."},
        {"GRID", "5", "", "0.", "0.", "1."}, {"GRID", "6", "", "1.", "0.", "1."},
        {"GRID", "7", "", "1.", "1.", "1."}, {"GRID", "8", "", "0.", "1.", "1."},
        {"GRID", "9", "", "2.", "0.", "0."}, {"GRID", "10", "", "3.", "0.", "0."},
        {"GRID", "11", "", "2.", "1.", "0."}, {"GRID", "12", "", "2.", "0.", "1."},
        {"CTETRA", "2", "1", "9", "10", "11", "12"},
        {"GRID", "13", "", "5.", "0.", "0."},   {"GRID", "14", "", "6.", "0.", "0."},
        {"GRID", "15", "", "5.", "1.", "0."},   {"GRID", "16", "", "5.", "0.", "1."},
        {"GRID", "17", "", "5.5", "0.", "0."},  {"GRID", "18", "", "5.5", ".5", "0."},
        {"GRID", "19", "", "5.", ".5", "0."},   {"GRID", "20", "", "5.", "0.", ".5"},
        {"GRID", "21", "", "5.5", "0.", ".5"},  {"GRID", "22", "", "5.", ".5", ".5"},
        // Set 7: a bottom, a top of corner pressures and a side between them,
        // a second card on the bottom, two faces of the tetrahedron.
        {"PLOAD4", "7", "1", "100.", "", "", "", "1", "3"},
        {"PLOAD4", "7", "1", "100.", "", "200.", "", "5", "7"},
        {"PLOAD4", "7", "1", "50.", "", "", "", "1", "6"},
        {"PLOAD4", "7", "1", "20.", "", "", "", "3", "1"},
        {"PLOAD4", "7", "2", "30.", "", "", "", "9", "12"},
        {"PLOAD4", "7", "2", "30.", "", "", "", "9", "11"},
        // Set 8: one pressure on two faces whose nodes hold all four faces.
        {"PLOAD4", "8", "2", "40.", "", "", "", "9", "10"},
        {"PLOAD4", "8", "2", "40.", "", "", "", "10", "9"},
        // Set 9: a face by its grids.
        {"PLOAD", "9", "25.", "5", "6", "7", "8"},
        // Set 10: two faces of a quadratic tetrahedron by their corners.
        {"PLOAD", "10", "10.", "13", "14", "15"},
        {"PLOAD", "10", "20.", "13", "14", "16"},
    };
    // The key is the set id with the face's corners in rising order, the value a list of the
    // pressures on that face. The bottom of the cube has two cards, 100 and 20, which must stay
    // two entries and not become -120. The top, with corner pressures 100 and 200, is expected at
    // -150.
    const std::map<std::pair<int, std::vector<int>>, std::vector<double>> expected = {
        {{7, {1, 2, 3, 4}}, {-100.0, -20.0}}, {{7, {5, 6, 7, 8}}, {-150.0}},   {{7, {1, 2, 5, 6}}, {-50.0}},
        {{7, {9, 10, 11}}, {-30.0}},          {{7, {9, 10, 12}}, {-30.0}},     {{8, {9, 11, 12}}, {-40.0}},
        // The grids 13, 14, 15 turn toward the tetrahedron's inside.
        {{8, {10, 11, 12}}, {-40.0}},         {{9, {5, 6, 7, 8}}, {25.0}},     {{10, {13, 14, 15}}, {-10.0}},
        {{10, {13, 14, 16}}, {20.0}},
    };
    // Blank fields and continuation lines are read differently in the two formats, so the same
    // cards are tried in both.
    for (const bool free : {false, true}) {
        SCOPED_TRACE(free ? "free field" : "small field");
        std::string bulk = free ? "CHEXA,1,1,1,2,3,4,5,6\n,7,8\nCTETRA,3,1,13,14,15,16,17,18\n,19,20,21,22\n"
                                : SmallLine({"CHEXA", "1", "1", "1", "2", "3", "4", "5", "6"}, "+H") +
                                      SmallLine({"+H", "7", "8"}) +
                                      SmallLine({"CTETRA", "3", "1", "13", "14", "15", "16", "17", "18"}, "+T") +
                                      SmallLine({"+T", "19", "20", "21", "22"});
        for (const Card& card : cards) {
            if (!free) {
                bulk += SmallLine(card);
                continue;
            }
            for (std::size_t i = 0; i < card.size(); ++i)
                bulk += (i > 0 ? "," : "") + card[i];
            bulk += "\n";
        }
        DeckFiles files;
        FemModel first;
        // The case control selects set 7 alone. Sets 8, 9 and 10 are compared as well, so loads
        // that no step uses must survive too.
        ASSERT_TRUE(TranslateNastranDeck(
            first, files.Write("deck.bdf", "SOL 101\nCEND\nLOAD = 7\nBEGIN BULK\n" + bulk + "ENDDATA\n"), 0, 0));
        EXPECT_EQ(FacePressures(first), expected);
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, first, NastranOutOptions(), 2));
        FemModel second;
        ASSERT_TRUE(TranslateNastranDeck(second, files.Write("written.bdf", out.str()), 0, 0));
        EXPECT_EQ(FacePressures(second), expected) << out.str();
        // The nodes of PLOAD4 faces hold the mean of the faces' pressures,
        // those of PLOAD grids the last card's.
        auto before = PressureTables(first);
        auto after = PressureTables(second);
        // Set 10 comes from two PLOAD cards whose faces share grids 13 and 14. There the first
        // reading holds the last card's value, but after writing as PLOAD4 the nodes hold a mean,
        // so the tables differ although the faces agree.
        before.erase(10);
        after.erase(10);
        EXPECT_EQ(after, before) << out.str();
    }

    // Three grids of a four-cornered face name no face: the deck written
    // cannot load it, and the reader says so.
    DeckFiles files;
    WarningCapture warnings;
    FemModel model;
    ASSERT_TRUE(TranslateNastranDeck(
        model, files.Write("deck.bdf", "BEGIN BULK\n" + kUnitCubeGrids + "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n"
                                                                          "PLOAD,9,25.,1,2,3\nENDDATA\n"),
        0, 0));
    EXPECT_TRUE(Warned(warnings, "deck.bdf, line 12: PLOAD on grids that are no face of a solid element"));
}

// A PLOAD loads along the normal of its grid order, a PLOAD4 toward the
// solid's inside: the model holds the pressure pulling the face outward, and
// the deck written loads the face as the PLOAD did, whichever way its grids
// turn.
TEST(NastranLoads, PloadGridOrderGivesTheLoadDirection)
{
    struct Row {
        const char* grids;
        std::vector<int> corners;
        double pressure;   // of the model: positive pulls the face outward
    };
    // Grids 5, 6, 7, 8 turn so that their normal points up and out of the cube, which gives +25;
    // the reverse order gives -25. For 1, 2, 3, 4 the normal also points up, but from the bottom
    // that is into the cube, hence -25. Grids 11, 12, 13 likewise point toward corner 14 inside
    // the tetrahedron.
    const Row rows[] = {
        {"5,6,7,8", {5, 6, 7, 8}, 25.0},   {"8,7,6,5", {5, 6, 7, 8}, -25.0}, {"1,2,3,4", {1, 2, 3, 4}, -25.0},
        {"4,3,2,1", {1, 2, 3, 4}, 25.0},   {"11,12,13", {11, 12, 13}, -25.0}, {"11,13,12", {11, 12, 13}, 25.0},
        {"12,14,13", {12, 13, 14}, -25.0}, {"13,14,12", {12, 13, 14}, 25.0},
    };
    // The elements have real volume here, unlike the row of grids used by other tests, because the
    // sign depends on where the solid lies relative to the face normal.
    const std::string bulk = kUnitCubeGrids + "CHEXA,1,1,1,2,3,4,5,6\n,7,8\n"
                             "GRID,11,,3.,0.,0.\nGRID,12,,4.,0.,0.\nGRID,13,,3.,1.,0.\nGRID,14,,3.,0.,1.\n"
                             "CTETRA,2,1,11,12,13,14\n";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.grids);
        DeckFiles files;
        FemModel first;
        ASSERT_TRUE(TranslateNastranDeck(first,
                                         files.Write("deck.bdf", "SOL 101\nCEND\nLOAD = 9\nBEGIN BULK\n" + bulk +
                                                                     "PLOAD,9,25.," + row.grids + "\nENDDATA\n"),
                                         0, 0));
        // Corners are listed in rising order, so both ways round a face share one key and differ
        // in sign alone.
        const std::map<std::pair<int, std::vector<int>>, std::vector<double>> expected = {
            {{9, row.corners}, {row.pressure}}};
        EXPECT_EQ(FacePressures(first), expected);
        const List<const FemModel::BoundCond*> pressures = OfType(first, {10, 11});
        ASSERT_EQ(pressures.Count(), 1);
        for (int grid : row.corners)
            EXPECT_EQ(ValueAt(first, *pressures[0], grid), row.pressure) << grid;

        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, first, NastranOutOptions(), 2));
        const std::string deck = out.str();
        const std::size_t card = deck.find("PLOAD4* ");
        ASSERT_NE(card, std::string::npos) << deck;
        // The field at column 40 holds the first pressure. PLOAD4 counts toward the solid, so a
        // model pressure of 25 has to be written as -25.
        EXPECT_EQ(std::stod(deck.substr(card + 40, 16)), -row.pressure) << deck;
        FemModel second;
        ASSERT_TRUE(TranslateNastranDeck(second, files.Write("written.bdf", deck), 0, 0));
        EXPECT_EQ(FacePressures(second), expected) << deck;
    }
}

// The faces a pressure records are written with their cards' pressures only
// while its node table still holds what those faces give: a table scaled,
// edited or widened after reading is what the deck gets.
TEST(NastranLoads, ChangedPressureTableReachesTheDeck)
{
    using Faces = std::map<std::pair<int, std::vector<int>>, std::vector<double>>;
    using Edit = void (*)(FemModel&, Dict<int, double>&);
    // The edit is applied to the model and its pressure table between reading and writing, and the
    // expected faces are those found after reading the written deck.
    struct Row {
        const char* name;
        const char* cards;
        Edit edit;
        Faces expected;
    };
    // Each deck loads the top faces of the first two cubes with different pressures, so that the
    // values are kept in a node table an edit can change. The PLOAD grids turn outward and give
    // positive pressures, the PLOAD4 cards negative ones.
    const char* pload4 = "PLOAD4,7,1,100.,,,,5,7\nPLOAD4,7,2,200.,,,,15,17\n";
    const char* pload = "PLOAD,7,100.,5,6,7,8\nPLOAD,7,200.,15,16,17,18\n";
    const Edit none = [](FemModel&, Dict<int, double>&) {};
    const Edit scale = [](FemModel&, Dict<int, double>& table) {
        // The loop runs over a copy, so that setting values does not disturb the iteration.
        for (const auto entry : Dict<int, double>(table))
            table.Set(entry.key, 2.0 * entry.value);
    };
    // Changes the second face alone: -200 becomes 300 for PLOAD4, and 200 becomes -300 for PLOAD.
    // The first face must keep its own value.
    const Edit second = [](FemModel&, Dict<int, double>& table) {
        for (int node : {15, 16, 17, 18})
            table.Set(node, -table.Get(node) * 1.5);
    };
    const Edit widen = [](FemModel& model, Dict<int, double>& table) {
        FemModel::Set& set = model.nodeSets.Get(OfType(model, {10})[0]->targetId);
        for (int node : {25, 26, 27, 28}) {
            // A node has to be in the set as well as in the table, as the set decides which nodes
            // the condition covers. No card was read for this third face.
            set.AddMember(node);
            table.Set(node, -70.0);
        }
    };
    // Mid-side nodes on the edges between the faces are no widening.
    const Edit quadratic = [](FemModel& model, Dict<int, double>&) { model.MakeQuadratic(); };
    // Both faces belong to one cube, so making it quadratic puts new nodes on the upright edges
    // between them. Those nodes must not bring in the side faces or spoil the two recorded
    // pressures.
    const char* bothEnds = "PLOAD4,7,1,100.,,,,1,3\nPLOAD4,7,1,200.,,,,5,7\n";
    const std::vector<int> top1 = {5, 6, 7, 8};
    const std::vector<int> top2 = {15, 16, 17, 18};
    const std::vector<int> top3 = {25, 26, 27, 28};
    const Row rows[] = {
        {"PLOAD4 as read", pload4, none, {{{7, top1}, {-100.0}}, {{7, top2}, {-200.0}}}},
        {"PLOAD4 scaled", pload4, scale, {{{7, top1}, {-200.0}}, {{7, top2}, {-400.0}}}},
        {"PLOAD4 edited", pload4, second, {{{7, top1}, {-100.0}}, {{7, top2}, {300.0}}}},
        {"PLOAD4 widened", pload4, widen, {{{7, top1}, {-100.0}}, {{7, top2}, {-200.0}}, {{7, top3}, {-70.0}}}},
        {"PLOAD4 made quadratic", bothEnds, quadratic, {{{7, {1, 2, 3, 4}}, {-100.0}}, {{7, top1}, {-200.0}}}},
        {"PLOAD as read", pload, none, {{{7, top1}, {100.0}}, {{7, top2}, {200.0}}}},
        {"PLOAD scaled", pload, scale, {{{7, top1}, {200.0}}, {{7, top2}, {400.0}}}},
        {"PLOAD edited", pload, second, {{{7, top1}, {100.0}}, {{7, top2}, {-300.0}}}},
    };
    std::string bulk;
    // Three unit cubes stand 3 apart and share no grid. Cube b has grids 10b + 1 to 10b + 8, so
    // the top faces are 5 to 8, 15 to 18 and 25 to 28.
    for (int block = 0; block < 3; ++block) {
        const int base = 10 * block;
        const double x = 3.0 * block;
        const double corners[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                      {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
        for (int c = 0; c < 8; ++c)
            bulk += "GRID," + std::to_string(base + c + 1) + ",," + std::to_string(x + corners[c][0]) + "," +
                    std::to_string(corners[c][1]) + "," + std::to_string(corners[c][2]) + "\n";
        bulk += "CHEXA," + std::to_string(block + 1) + ",1";
        // The first line of a CHEXA has room for its id, property and six corners; the last two go
        // on the continuation line.
        for (int c = 1; c <= 6; ++c)
            bulk += "," + std::to_string(base + c);
        bulk += "\n," + std::to_string(base + 7) + "," + std::to_string(base + 8) + "\n";
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DeckFiles files;
        FemModel first;
        ASSERT_TRUE(TranslateNastranDeck(
            first, files.Write("deck.bdf", "SOL 101\nCEND\nLOAD = 7\nBEGIN BULK\n" + bulk + row.cards + "ENDDATA\n"),
            0, 0));
        // Type 10 is the form with a table. A single-value condition would give the edits nothing
        // to work on.
        const List<const FemModel::BoundCond*> pressures = OfType(first, {10});
        ASSERT_EQ(pressures.Count(), 1);
        FemModel::Set& set = first.nodeSets.Get(pressures[0]->targetId);
        // The table is passed by reference, so the edit changes the values inside the model, while
        // the faces recorded at reading are left as they were.
        row.edit(first, set.distributions[pressures[0]->setValueList]);
        std::ostringstream out;
        ASSERT_TRUE(WriteNastranDeck(out, first, NastranOutOptions(), 2));
        FemModel second;
        ASSERT_TRUE(TranslateNastranDeck(second, files.Write("written.bdf", out.str()), 0, 0));
        // The second model is compared because it shows what the deck contained; the first could
        // still hold the recorded faces unchanged.
        EXPECT_EQ(FacePressures(second), row.expected) << out.str();
    }
}

} // namespace
} // namespace ZTools
