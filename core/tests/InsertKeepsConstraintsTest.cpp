// What ties nodes by id survives an insertion that remeshes about them: the
// rigid elements, equations and coupled sets of a deck name, in the cracked
// deck, the nodes at the places they named, and the sets the deck had are
// written whole. Each deck is the README's block with one kind of record
// near the penny crack at its centre, read as given, cracked and written
// back, and the written text read without our reader.
#include "core/Z3DCore.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/tests/CoreTestFixtures.h"
#include "femodel/FemModel.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "records/AbaqusOutOptions.h"
#include "records/NastranOutOptions.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/nastran/NastranDeckTranslator.h"
#include "solvers/nastran/NastranDeckWriter.h"
#include "solvers/nastran/tests/NastranCardScanner.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::Trivex;

/// A place rounded to a micro-unit, so that places compare as keys.
using Place = std::tuple<long long, long long, long long>;

Place PlaceOf(const Trivex& p)
{
    return {std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6)};
}

/// The block's node ids on the face of the coordinate axis at value, for
/// |z| <= 5 (the part of the side beside the crack).
std::vector<int> FaceNodes(const FemModel& block, int axis, double value)
{
    std::vector<int> ids;
    for (const auto entry : block.nodes) {
        const Trivex& p = entry.value.position;
        if (std::abs(p[axis] - value) < 1e-9 && std::abs(p.z) <= 5.0 + 1e-9)
            ids.push_back(entry.key);
    }
    return ids;
}

Trivex Centroid(const FemModel& model, const FemModel::Elem& elem)
{
    Trivex sum;
    for (const int node : elem.nodes)
        sum = sum + model.nodes.Get(node).position;
    return sum / static_cast<double>(elem.nodes.Count());
}

std::string Joined(const std::vector<int>& ids, const char* separator)
{
    std::string text;
    for (std::size_t i = 0; i < ids.size(); ++i)
        text += (i > 0 ? separator : "") + std::to_string(ids[i]);
    return text;
}

/// Inserts the README's penny crack at the centre of the model read and
/// hands back the cracked model.
std::unique_ptr<FemModel> Cracked(std::unique_ptr<FemModel> model, int modelType)
{
    auto core = std::make_unique<Z3DCore>();
    core->OpenMeshMemModel(std::move(model), "block", modelType, List<int>());
    std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::PennyFlaw(0.8, true);
    core->InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr);
    return std::move(core->femModel);
}

// ---------------------------------------------------------------------------
// NASTRAN

struct NastranCards {
    std::map<int, Place> grids;
    std::vector<ZTools::NastranScan::BulkCard> cards;
};

NastranCards ScanNastran(const std::string& text)
{
    NastranCards deck;
    deck.cards = ZTools::NastranScan::DeckTextCards(text);
    for (const auto& card : deck.cards) {
        if (card.name != "GRID")
            continue;
        EXPECT_TRUE(card.Field(1).empty() || std::atoi(card.Field(1).c_str()) == 0) << "GRID " << card.Field(0);
        deck.grids[std::atoi(card.Field(0).c_str())] =
            PlaceOf(Trivex(std::atof(card.Field(2).c_str()), std::atof(card.Field(3).c_str()),
                           std::atof(card.Field(4).c_str())));
    }
    return deck;
}

/// The ids of the card's fields from first on, to the first blank one.
std::vector<int> IdsFrom(const ZTools::NastranScan::BulkCard& card, std::size_t first)
{
    std::vector<int> ids;
    for (std::size_t k = first; !card.Field(k).empty(); ++k)
        ids.push_back(std::atoi(card.Field(k).c_str()));
    return ids;
}

/// The places of the ids in the deck; an id that is not a grid of it fails.
std::set<Place> PlacesOf(const NastranCards& deck, const std::vector<int>& ids, const std::string& what)
{
    std::set<Place> places;
    for (const int id : ids) {
        const auto grid = deck.grids.find(id);
        if (grid == deck.grids.end())
            ADD_FAILURE() << what << " names grid " << id << ", which the deck lacks";
        else
            places.insert(grid->second);
    }
    return places;
}

std::set<Place> PlacesOf(const FemModel& block, const std::vector<int>& ids)
{
    std::set<Place> places;
    for (const int id : ids)
        places.insert(PlaceOf(block.nodes.Get(id).position));
    return places;
}

const ZTools::NastranScan::BulkCard* CardOf(const NastranCards& deck, const char* name, int index = 0)
{
    for (const auto& card : deck.cards)
        if (card.name == name && index-- == 0)
            return &card;
    return nullptr;
}

/// Free-field cards that run on over continuation lines of eight fields.
std::string FreeCard(const std::string& head, const std::vector<int>& ids, std::size_t onFirst)
{
    std::string text = head;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i >= onFirst && (i - onFirst) % 8 == 0)
            text += "\n";
        text += "," + std::to_string(ids[i]);
    }
    return text + "\n";
}

/// The block's deck with the bulk cards and the subcase's case control
/// added, its grids of systemGrids in system 2, read, cracked and written:
/// the written deck as the scanner reads it.
NastranCards CrackedNastranDeck(const FemModel& block, const std::string& cards, const std::string& caseControl,
                                const std::vector<int>& systemGrids = {})
{
    FemModel uncracked(block);
    uncracked.AddLoadStep();
    std::ostringstream mesh;
    ZTools::WriteNastranDeck(mesh, uncracked, ZTools::NastranOutOptions(), 2);
    std::istringstream lines(mesh.str());
    std::string deck;
    bool inSystem = false;
    for (std::string line; std::getline(lines, line);) {
        // The continuation of a large-field GRID holds z, then CD.
        if (inSystem)
            line += "               2";
        inSystem = line.rfind("GRID*", 0) == 0 &&
                   std::count(systemGrids.begin(), systemGrids.end(), std::atoi(line.substr(8, 16).c_str())) > 0;
        deck += line + "\n";
    }
    const std::size_t end = deck.rfind("ENDDATA");
    const std::size_t subcase = deck.find("SUBCASE 1\n");
    if (end == std::string::npos || subcase == std::string::npos) {
        ADD_FAILURE() << "no subcase or end in the deck written";
        return {};
    }
    deck = deck.substr(0, end) + cards + deck.substr(end);
    deck.insert(subcase + 10, caseControl);
    WriteTextFile("block.bdf", deck);
    auto model = std::make_unique<FemModel>();
    EXPECT_TRUE(ZTools::TranslateNastranDeck(*model, "block.bdf", 0, 0));
    std::unique_ptr<FemModel> cracked = Cracked(std::move(model), 8);
    if (!cracked)
        return {};
    std::ostringstream written;
    ZTools::WriteNastranDeck(written, *cracked, ZTools::NastranOutOptions(), 2);
    return ScanNastran(written.str());
}

// Rigid elements and MPCs keep the grids they tie: the insertion keeps the
// faces they lie on.
TEST(InsertKeepsConstraints, NastranRigidElementsAndMpcsNameTheGridsAtTheirPlaces)
{
    const ScratchDirectory dir;
    const std::unique_ptr<FemModel> block = CoreTest::Block();
    const std::vector<int> plusX = FaceNodes(*block, 0, 5.0);
    const std::vector<int> minusX = FaceNodes(*block, 0, -5.0);
    const std::vector<int> minusY = FaceNodes(*block, 1, -5.0);
    const std::string mpcs = "MPC,5," + std::to_string(minusY[0]) + ",1,1.," + std::to_string(minusY[1]) +
                             ",1,-1.\nMPC,6," + std::to_string(minusY[2]) + ",3,2.," + std::to_string(minusY[3]) +
                             ",2,-1.\n,," + std::to_string(minusY[4]) + ",1,-0.5\n";
    const std::string cards = "GRID,9000,,8.,0.,0.\nGRID,9100,,-8.,0.,0.\n" +
                              FreeCard("RBE2,5000,9000,123456", plusX, 5) +
                              FreeCard("RBE3,6000,,9100,123,1.,123", minusX, 2) + mpcs;
    const NastranCards scanned = CrackedNastranDeck(*block, cards, "    MPC = 5\n");

    int rigid = 0;
    for (const char* name : {"RBE2", "RBE3"})
        for (int k = 0; CardOf(scanned, name, k); ++k)
            ++rigid;
    EXPECT_EQ(rigid, 2) << "each rigid element once";
    const ZTools::NastranScan::BulkCard* rbe2 = CardOf(scanned, "RBE2");
    ASSERT_TRUE(rbe2);
    EXPECT_EQ(PlacesOf(scanned, {std::atoi(rbe2->Field(1).c_str())}, "RBE2"), (std::set<Place>{PlaceOf({8, 0, 0})}));
    EXPECT_EQ(rbe2->Field(2), "123456");
    EXPECT_EQ(PlacesOf(scanned, IdsFrom(*rbe2, 3), "RBE2"), PlacesOf(*block, plusX));

    const ZTools::NastranScan::BulkCard* rbe3 = CardOf(scanned, "RBE3");
    ASSERT_TRUE(rbe3);
    EXPECT_EQ(PlacesOf(scanned, {std::atoi(rbe3->Field(2).c_str())}, "RBE3"),
              (std::set<Place>{PlaceOf({-8, 0, 0})}));
    EXPECT_EQ(rbe3->Field(3), "123");
    EXPECT_DOUBLE_EQ(std::atof(rbe3->Field(4).c_str()), 1.0);
    EXPECT_EQ(rbe3->Field(5), "123");
    EXPECT_EQ(PlacesOf(scanned, IdsFrom(*rbe3, 6), "RBE3"), PlacesOf(*block, minusX));

    // The equations name the grids at their places, with their own
    // components and coefficients.
    struct Term {
        Place place;
        std::string component;
        double coefficient;
        bool operator==(const Term&) const = default;
    };
    const auto place = [&block](int id) { return PlaceOf(block->nodes.Get(id).position); };
    const std::map<int, std::vector<Term>> given = {
        {5, {{place(minusY[0]), "1", 1.0}, {place(minusY[1]), "1", -1.0}}},
        {6, {{place(minusY[2]), "3", 2.0}, {place(minusY[3]), "2", -1.0}, {place(minusY[4]), "1", -0.5}}}};
    std::map<int, std::vector<Term>> found;
    for (const auto& mpc : scanned.cards) {
        if (mpc.name != "MPC")
            continue;
        std::vector<Term>& terms = found[std::atoi(mpc.Field(0).c_str())];
        EXPECT_TRUE(terms.empty()) << "MPC " << mpc.Field(0) << " twice";
        for (const std::size_t first : {std::size_t{1}, std::size_t{4}, std::size_t{9}, std::size_t{12}}) {
            if (mpc.Field(first).empty())
                continue;
            const std::set<Place> at = PlacesOf(scanned, {std::atoi(mpc.Field(first).c_str())}, "MPC");
            terms.push_back({at.empty() ? Place() : *at.begin(), mpc.Field(first + 1),
                             std::atof(mpc.Field(first + 2).c_str())});
        }
    }
    EXPECT_EQ(found, given);

}

// A set, a displacement system and a constraint in it on a side the crack
// remeshes: the new grids of the side join the set, take the system and are
// held as the side's grids were.
TEST(InsertKeepsConstraints, NastranSetsAndSystemsReachTheNewGridsOfTheirSide)
{
    const ScratchDirectory dir;
    const std::unique_ptr<FemModel> block = CoreTest::Block();
    const std::vector<int> plusY = FaceNodes(*block, 1, 5.0);
    const std::string cards = "CORD2C,2,,0.,0.,0.,0.,0.,1.\n,1.,0.,0.\n" + FreeCard("SET1,77", plusY, 7) +
                              FreeCard("SPC1,3,2", plusY, 6);
    const NastranCards scanned = CrackedNastranDeck(*block, cards, "    SPC = 3\n", plusY);

    // The system: every grid of the side in it keeps it, the new ones too,
    // and no grid off the side takes it (where the new mesh has no grid on
    // the side's edge, the grid next to it, held as the edge was, does); the
    // constraint holds the side's grids along the angle.
    ASSERT_TRUE(CardOf(scanned, "CORD2C"));
    EXPECT_EQ(CardOf(scanned, "CORD2C")->Field(0), "2");
    std::set<int> inSystem2;
    for (const auto& grid : scanned.cards) {
        if (grid.name != "GRID")
            continue;
        const int id = std::atoi(grid.Field(0).c_str());
        const Place at = scanned.grids.at(id);
        const bool onSide = std::get<1>(at) == 5000000 && std::llabs(std::get<2>(at)) < 5000000;
        const bool inIt = std::atoi(grid.Field(5).c_str()) == 2;
        if (onSide) {
            EXPECT_TRUE(inIt) << "grid " << id << " of the side without its system";
        }
        if (std::get<1>(at) != 5000000 || std::llabs(std::get<2>(at)) > 6000000) {
            EXPECT_FALSE(inIt) << "grid " << id << " off the side in its system, at " << std::get<0>(at) << " " << std::get<1>(at) << " " << std::get<2>(at);
        }
        if (inIt)
            inSystem2.insert(id);
    }
    // (The writer gives each held grid an SPC card of its own; the block's
    // own support, on its face z = -10, is set 1.)
    std::set<Place> held;
    for (const auto& part : scanned.cards) {
        if ((part.name == "SPC1" || part.name == "SPC") && part.Field(0) == "1")
            continue;
        std::vector<int> ids;
        if (part.name == "SPC1") {
            EXPECT_EQ(part.Field(1), "2");
            ids = IdsFrom(part, 2);
        } else if (part.name == "SPC") {
            EXPECT_EQ(part.Field(2), "2");
            EXPECT_EQ(std::atof(part.Field(3).c_str()), 0.0);
            ids = {std::atoi(part.Field(1).c_str())};
        } else {
            continue;
        }
        EXPECT_EQ(part.Field(0), "3");
        for (const int id : ids) {
            EXPECT_TRUE(inSystem2.count(id)) << "SPC 3 holds grid " << id << " outside the system";
            const std::set<Place> at = PlacesOf(scanned, {id}, "SPC 3");
            held.insert(at.begin(), at.end());
        }
    }
    EXPECT_FALSE(held.empty());
    for (const int id : inSystem2)
        EXPECT_TRUE(held.count(scanned.grids.at(id))) << "grid " << id << " of the side is not held";

    // The set holds every grid the deck still has at a place it named, the
    // new grids of its face where they replace the others, and nothing off
    // its face.
    const ZTools::NastranScan::BulkCard* set = nullptr;
    for (int k = 0; CardOf(scanned, "SET1", k); ++k)
        if (CardOf(scanned, "SET1", k)->Field(0) == "77")
            set = CardOf(scanned, "SET1", k);
    ASSERT_TRUE(set) << "SET1 77";
    const std::set<Place> members = PlacesOf(scanned, IdsFrom(*set, 1), "SET1 77");
    std::set<Place> gridPlaces;
    for (const auto& [id, place] : scanned.grids)
        gridPlaces.insert(place);
    int replaced = 0;
    for (const Place& place : PlacesOf(*block, plusY)) {
        if (gridPlaces.count(place))
            EXPECT_TRUE(members.count(place)) << "a kept grid of the set left out";
        else
            ++replaced;
    }
    EXPECT_GT(replaced, 0) << "the crack does not remesh the set's face";
    EXPECT_GT(members.size(), plusY.size()) << "the new grids of its face";
    for (const Place& place : members)
        EXPECT_EQ(std::get<1>(place), 5000000) << "a member off the face y = 5";
}

// ---------------------------------------------------------------------------
// ABAQUS

/// What a written ABAQUS deck says, read line by line: node places, sets and
/// the node ids of its equations.
struct AbaqusText {
    std::map<int, Place> nodes;
    std::set<int> elements;
    std::map<std::string, std::set<int>> nodeSets;
    std::map<std::string, std::set<int>> elemSets;
    std::vector<std::vector<int>> equations;
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    for (std::string field; std::getline(in, field, ',');)
        fields.push_back(ZTools::NastranScan::Blankless(field));
    return fields;
}

std::string Parameter(const std::string& keywordLine, const std::string& name)
{
    for (const std::string& field : Fields(keywordLine)) {
        const std::string upper = Upper(field);
        if (upper.rfind(name + "=", 0) == 0)
            return upper.substr(name.size() + 1);
    }
    return "";
}

AbaqusText ScanAbaqus(const std::string& text)
{
    AbaqusText deck;
    std::istringstream in(text);
    std::string keyword, block, name;
    bool generate = false;
    int equationTerms = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("**", 0) == 0 || ZTools::NastranScan::Blankless(line).empty())
            continue;
        if (line[0] == '*') {
            keyword = line;
            block = Upper(Fields(line)[0]);
            generate = Upper(line).find("GENERATE") != std::string::npos;
            name = block == "*NSET" ? Parameter(line, "NSET") : block == "*ELSET" ? Parameter(line, "ELSET") : "";
            if (block == "*ELEMENT" && !Parameter(line, "ELSET").empty())
                name = Parameter(line, "ELSET");
            equationTerms = -1;
            continue;
        }
        const std::vector<std::string> fields = Fields(line);
        if (block == "*NODE" && fields.size() >= 4) {
            deck.nodes[std::atoi(fields[0].c_str())] = PlaceOf(
                Trivex(std::atof(fields[1].c_str()), std::atof(fields[2].c_str()), std::atof(fields[3].c_str())));
        } else if (block == "*ELEMENT" && !fields.empty() && !fields[0].empty()) {
            deck.elements.insert(std::atoi(fields[0].c_str()));
            if (!name.empty())
                deck.elemSets[name].insert(std::atoi(fields[0].c_str()));
        } else if (block == "*NSET" || block == "*ELSET") {
            std::set<int>& ids = block == "*NSET" ? deck.nodeSets[name] : deck.elemSets[name];
            if (generate && fields.size() >= 2) {
                const int step = fields.size() > 2 && !fields[2].empty() ? std::atoi(fields[2].c_str()) : 1;
                for (int id = std::atoi(fields[0].c_str()); id <= std::atoi(fields[1].c_str()); id += step)
                    ids.insert(id);
            } else {
                for (const std::string& field : fields)
                    if (!field.empty())
                        ids.insert(std::atoi(field.c_str()));
            }
        } else if (block == "*EQUATION") {
            if (equationTerms < 0) {
                equationTerms = std::atoi(fields[0].c_str());
                deck.equations.emplace_back();
                continue;
            }
            for (std::size_t k = 0; k < fields.size(); k += 3) {
                if (!fields[k].empty())
                    deck.equations.back().push_back(std::atoi(fields[k].c_str()));
            }
        }
    }
    return deck;
}

TEST(InsertKeepsConstraints, AbaqusEquationsAndSetsNameTheNodesAtTheirPlaces)
{
    const ScratchDirectory dir;
    std::unique_ptr<FemModel> block = CoreTest::Block();
    block->AddLoadStep();
    std::ostringstream mesh;
    ZTools::WriteAbaqusDeck(mesh, *block, ZTools::AbaqusOutOptions(), 2);
    std::string deck = mesh.str();
    // Each node of the side x = 5 beside the crack moves along x as the
    // first one does; every node is in NALL; the upper half is ESUB, which
    // only a body load names.
    const std::vector<int> plusX = FaceNodes(*block, 0, 5.0);
    std::string model;
    std::vector<std::vector<int>> equations;
    for (std::size_t i = 1; i < plusX.size(); ++i) {
        model += "*Equation\n2\n" + std::to_string(plusX[i]) + ", 1, 1.0, " + std::to_string(plusX[0]) + ", 1, -1.0\n";
        equations.push_back({plusX[i], plusX[0]});
    }
    std::vector<int> all, upper;
    for (const auto entry : block->nodes)
        all.push_back(entry.key);
    for (const auto entry : block->elems)
        if (Centroid(*block, entry.value).z > 0.0)
            upper.push_back(entry.key);
    model += "*Nset, nset=NALL\n" + Joined(all, ",\n") + "\n*Elset, elset=ESUB\n" + Joined(upper, ",\n") + "\n";
    const std::size_t step = Upper(deck).find("*STEP");
    ASSERT_NE(step, std::string::npos);
    deck.insert(step, model);
    const std::size_t endStep = Upper(deck).find("*END STEP");
    ASSERT_NE(endStep, std::string::npos);
    deck.insert(endStep, "*Dload\nESUB, CENTRIF, 1.0e-6, 0., 0., 0., 0., 0., 1.\n");
    WriteTextFile("block.inp", deck);
    auto read = std::make_unique<FemModel>();
    ASSERT_TRUE(ZTools::TranslateAbaqusDeck(*read, "block.inp", 0, 0));
    ASSERT_EQ(read->equations.Count(), static_cast<int>(equations.size()));

    std::unique_ptr<FemModel> cracked = Cracked(std::move(read), 1);
    ASSERT_TRUE(cracked);
    std::ostringstream written;
    ZTools::WriteAbaqusDeck(written, *cracked, ZTools::AbaqusOutOptions(), 2);
    const AbaqusText scanned = ScanAbaqus(written.str());

    ASSERT_EQ(scanned.equations.size(), equations.size()) << "each equation once";
    for (std::size_t i = 0; i < equations.size(); ++i) {
        ASSERT_EQ(scanned.equations[i].size(), 2u);
        for (std::size_t t = 0; t < 2; ++t) {
            const auto node = scanned.nodes.find(scanned.equations[i][t]);
            ASSERT_NE(node, scanned.nodes.end()) << "equation " << i + 1 << " names a node the deck lacks";
            EXPECT_EQ(node->second, PlaceOf(block->nodes.Get(equations[i][t]).position)) << "equation " << i + 1;
        }
    }
    ASSERT_TRUE(scanned.nodeSets.count("NALL"));
    EXPECT_EQ(scanned.nodeSets.at("NALL").size(), scanned.nodes.size()) << "NALL holds every node";
    ASSERT_TRUE(scanned.elemSets.count("ESUB")) << "the set the body load names";
    const std::set<int>& esub = scanned.elemSets.at("ESUB");
    EXPECT_FALSE(esub.empty());
    for (const int id : esub)
        EXPECT_TRUE(scanned.elements.count(id)) << "ESUB names element " << id << ", which the deck lacks";
    // The new elements of the upper half are in it, those of the lower not.
    for (const auto entry : cracked->elems) {
        const Trivex centroid = Centroid(*cracked, entry.value);
        if (std::abs(centroid.z) > 1e-6) {
            EXPECT_EQ(esub.count(entry.key) == 1, centroid.z > 0.0) << "element " << entry.key << " at z " << centroid.z;
        }
    }
}

// A record naming a node inside the region the mesh replaces cannot be
// kept: the insertion is refused naming the record and the node, and the
// uncracked model stays current.
TEST(InsertKeepsConstraints, AnEquationOnANodeTheNewMeshLacksIsRefusedByName)
{
    const ScratchDirectory dir;
    std::unique_ptr<FemModel> block = CoreTest::Block();
    int centre = -1;
    for (const auto entry : block->nodes)
        if (entry.value.position.Length() < 1e-9)
            centre = entry.key;
    ASSERT_GT(centre, 0);
    FemModel::Equation equation;
    equation.id = 1;
    equation.nodes = List<int>{centre, 1};
    equation.dofs = List<ZTools::String>{"UX", "UX"};
    equation.coefficients = List<double>{1.0, -1.0};
    block->AddEquation(equation);
    Z3DCore core;
    core.OpenMeshMemModel(std::move(block), "block", 1, List<int>());
    const FemModel* before = core.femModel.get();
    std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::PennyFlaw(0.8, true);
    ZTools::WarningCapture capture;
    try {
        core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr);
        ADD_FAILURE() << "inserted";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_NE(std::string(error.detail.CStr()).find("equation 1 names node " + std::to_string(centre)),
                  std::string::npos)
            << error.detail.CStr();
    }
    EXPECT_EQ(core.femModel.get(), before);
}

// Retained nodes stay in a deck of two bodies in contact as they do in a
// deck of one: the nodes of the cracked body's side beside the crack, given
// to the open as retained nodes, keep their ids, places and marks, and the
// written deck names them so.
TEST(InsertKeepsConstraints, RetainedNodesStayInADeckOfTwoBodiesInContact)
{
    for (const bool contact : {false, true}) {
        SCOPED_TRACE(contact ? "two bodies in contact" : "one body");
        const ScratchDirectory dir;
        std::unique_ptr<FemModel> block = CoreTest::Block();
        const std::vector<int> retained = FaceNodes(*block, 1, -5.0);
        std::string model;
        if (contact) {
            // The second body: the block again beside the first along x, of
            // its own nodes on the face x = 5 they share, in contact there.
            const std::unique_ptr<FemModel> other = CoreTest::Block();
            int nodeOffset = 0;
            int elemOffset = 0;
            for (const auto entry : block->nodes)
                nodeOffset = std::max(nodeOffset, entry.key);
            for (const auto entry : block->elems)
                elemOffset = std::max(elemOffset, entry.key);
            std::vector<int> sideB;
            for (const auto entry : other->nodes) {
                const Trivex p = entry.value.position + Trivex(10.0, 0.0, 0.0);
                block->AddNode(entry.key + nodeOffset, p, 0);
                if (std::abs(p.x - 5.0) < 1e-9)
                    sideB.push_back(entry.key + nodeOffset);
            }
            for (const auto entry : other->elems) {
                List<int> nodes;
                for (const int id : entry.value.nodes)
                    nodes.Append(id + nodeOffset);
                block->AddElem(entry.key + elemOffset, entry.value.propId, entry.value.type, nodes);
            }
            model = "*Nset, nset=SIDEA\n" + Joined(FaceNodes(*block, 0, 5.0), ",\n") + "\n*Nset, nset=SIDEB\n" +
                    Joined(sideB, ",\n") +
                    "\n*Surface, name=SA, type=NODE\nSIDEA\n*Surface, name=SB, type=NODE\nSIDEB\n"
                    "*Surface Interaction, name=SI\n*Friction\n0.0\n*Contact Pair, interaction=SI\nSA, SB\n";
        }
        block->AddLoadStep();
        std::ostringstream mesh;
        ZTools::WriteAbaqusDeck(mesh, *block, ZTools::AbaqusOutOptions(), 2);
        std::string deck = mesh.str();
        const std::size_t step = Upper(deck).find("*STEP");
        ASSERT_NE(step, std::string::npos);
        deck.insert(step, model);
        WriteTextFile("block.inp", deck);

        Z3DCore core;
        core.OpenMeshModel(4, "block.inp", "", List<ZTools::String>(),
                           List<int>(retained.data(), static_cast<int>(retained.size())), "", false, nullptr, nullptr,
                           true, false, 0);
        ASSERT_EQ(core.femModel->contactPairs.Count(), contact ? 1 : 0);
        std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::PennyFlaw(0.8, true);
        core.InsertParamFlaw(*crack, ZTools::FlawOrient(), 1, nullptr);
        const FemModel& cracked = *core.femModel;
        for (const int id : retained) {
            const FemModel::Node* node = cracked.nodes.Find(id);
            ASSERT_TRUE(node) << "retained node " << id << " is gone";
            EXPECT_EQ(PlaceOf(node->position), PlaceOf(block->nodes.Get(id).position)) << "node " << id;
            EXPECT_TRUE(node->attrs && node->attrs->Has("Retain")) << "node " << id << " lost its mark";
        }
        std::ostringstream written;
        ZTools::WriteAbaqusDeck(written, *core.femModel, ZTools::AbaqusOutOptions(), 2);
        const AbaqusText scanned = ScanAbaqus(written.str());
        for (const int id : retained) {
            const auto node = scanned.nodes.find(id);
            ASSERT_NE(node, scanned.nodes.end()) << "the written deck lacks retained node " << id;
            EXPECT_EQ(node->second, PlaceOf(block->nodes.Get(id).position)) << "node " << id;
        }
    }
}

} // namespace
