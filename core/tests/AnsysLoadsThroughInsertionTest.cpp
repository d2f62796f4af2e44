// ANSYS loads through an insertion: a table of small decks, one feature
// each, on a 10 mm cube of eight twenty-node bricks whose whole mesh a penny
// crack at its centre replaces. Each deck is read, the crack inserted and
// the cracked deck written; both decks' commands are applied by the tests'
// own applier (not our reader), and at every SOLVE the cracked deck must
// apply the same force total and moment, the same prescribed values and
// the same pressure resultant, on nodes its mesh has, and couple no node
// its mesh lacks.

#include "core/Z3DCore.h"
#include "base/tests/TestFiles.h"
#include "core/tests/CoreTestFixtures.h"
#include "core/tests/InsertedLoads.h"
#include "femodel/FemModel.h"
#include "femodel/TextNodes.h"
#include "flaws/FlawPlacement.h"
#include "records/AnsysOutOptions.h"
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysTranslation.h"
#include "solvers/ansys/tests/AnsysCommandApplier.h"
#include "solvers/ansys/tests/AnsysDeckWriting.h"
#include "transforms/MeshTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace AnsysInsertedLoads {

using ZCore::Z3DCore;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::AnsysTest::CommandApplier;
using CoreTest::ExpectSameWrench;
using CoreTest::Wrench;

/// The cube [-5, 5]³ of 2 × 2 × 2 SOLID186 bricks as CDWRITE writes it, with
/// the node components FIXED (z = -5) and ENDFACE (x = 5); `places` gets the
/// nodes' places (node k + 1 at places[k]).
std::string CubeMesh(std::vector<Trivex>& places)
{
    ZTools::AnsysTest::DeckWriter deck;
    int corner[3][3][3];
    for (int k = 0; k < 3; ++k)
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i)
                corner[i][j][k] = deck.Node(Trivex(-5.0 + 5.0 * i, -5.0 + 5.0 * j, -5.0 + 5.0 * k));
    int id = 0;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                deck.Element(++id, 1,
                             deck.Brick20({corner[i][j][k], corner[i + 1][j][k], corner[i + 1][j + 1][k],
                                           corner[i][j + 1][k], corner[i][j][k + 1], corner[i + 1][j][k + 1],
                                           corner[i + 1][j + 1][k + 1], corner[i][j + 1][k + 1]}));
    places = deck.positions;
    auto component = [&](const char* name, const std::function<bool(const Trivex&)>& on) {
        std::vector<int> ids;
        for (std::size_t n = 0; n < places.size(); ++n)
            if (on(places[n]))
                ids.push_back(static_cast<int>(n + 1));
        std::string text = std::string("CMBLOCK,") + name + ",NODE," + std::to_string(ids.size()) + "\n(8i10)\n";
        for (std::size_t n = 0; n < ids.size(); ++n)
            text += ZTools::AnsysTest::FortranInt(ids[n], 10) + (n % 8 == 7 || n + 1 == ids.size() ? "\n" : "");
        return text;
    };
    return "/PREP7\nET,1,186\n" + deck.NodeBlock() + deck.ElementBlock() +
           component("FIXED", [](const Trivex& p) { return p.z < -5.0 + 1e-9; }) +
           component("ENDFACE", [](const Trivex& p) { return p.x > 5.0 - 1e-9; }) +
           "MP,EX,1,2.0E5\nMP,PRXY,1,0.3\nFINISH\n/SOLU\n";
}

/// The node at a place of the cube (its id in the mesh text).
int NodeAt(const std::vector<Trivex>& places, const Trivex& at)
{
    for (std::size_t n = 0; n < places.size(); ++n)
        if (places[n].Distance(at) < 1e-9)
            return static_cast<int>(n + 1);
    return -1;
}

Trivex Axis(const std::string& label)
{
    return Trivex(label.back() == 'X' ? 1.0 : 0.0, label.back() == 'Y' ? 1.0 : 0.0, label.back() == 'Z' ? 1.0 : 0.0);
}

/// What one SOLVE of a deck applies, summed: forces, pressures, the values
/// each direction is held at, the nodes loaded that the deck's mesh lacks.
struct Applied {
    Wrench forces;
    Wrench pressures;
    std::map<std::string, std::set<std::string>> prescribed;
    std::string uniformTemperature;
    std::map<double, std::vector<Trivex>> temperatures;   // by value, the places of its nodes
    std::vector<std::string> missing;
    /// The equations and coupled sets in force: each term's coefficient (or node's membership) by the place of
    /// its node, label and number; the equations' constants.
    std::map<std::string, std::string> equations;
};

/// A place as text, to 1e-6.
std::string Place(const Trivex& p)
{
    return ZTools::String::Format("(%.6f, %.6f, %.6f)", p.x + 0.0, p.y + 0.0, p.z + 0.0).CStr();
}

Applied Sum(const CommandApplier& deck, const CommandApplier::State& state)
{
    Applied applied;
    for (const auto& [key, value] : state) {
        std::istringstream words(key);
        std::string kind, label;
        int id = 0;
        words >> kind >> id >> label;
        if (kind == "TUNIF") {
            applied.uniformTemperature = value;
            continue;
        }
        if (kind == "EC") {
            applied.equations["constant of " + std::to_string(id)] = value;
            continue;
        }
        if (kind == "P") {
            Trivex centre;
            const std::vector<Trivex> corners = deck.FaceCorners(id, std::stoi(label), centre);
            if (corners.empty()) {
                applied.missing.push_back(key);
                continue;
            }
            std::istringstream values(value);
            double p = 0.0, sum = 0.0;
            int count = 0;
            while (values >> p) {
                sum += p;
                ++count;
            }
            p = count > 0 ? sum / count : 0.0;
            const Wrench face = CoreTest::PressureOnCorners(corners, centre, p);
            applied.pressures.force += face.force;
            applied.pressures.moment += face.moment;
            continue;
        }
        const auto place = deck.positions.find(id);
        if (place == deck.positions.end()) {
            applied.missing.push_back(key);
            continue;
        }
        if (kind == "F")
            applied.forces.Add(place->second, std::stod(value) * Axis(label));
        else if (kind == "D")
            applied.prescribed[label].insert(value);
        else if (kind == "T")
            applied.temperatures[std::stod(value)].push_back(place->second);
        else if (kind == "E" || kind == "C")
            applied.equations[Place(place->second) + " " + kind + " " + key.substr(key.find(' ', 2) + 1)] = value;
    }
    return applied;
}

struct Row {
    const char* name;
    /// The load lines after the mesh, from the cube's places.
    std::function<std::string(const std::vector<Trivex>&)> loads;
    /// More checks of the row's own, on each SOLVE as given and as cracked; none when empty.
    std::function<void(const Applied&, const Applied&)> check;
    /// For a deck the insertion must refuse: what its reason names (the command, its line, the node).
    std::function<std::string(const std::vector<Trivex>&)> refusal = nullptr;
};

std::string Id(const std::vector<Trivex>& places, double x, double y, double z)
{
    return std::to_string(NodeAt(places, Trivex(x, y, z)));
}

/// The number of lines of the cube's mesh text.
int CountLines(const std::vector<Trivex>&)
{
    std::vector<Trivex> places;
    const std::string mesh = CubeMesh(places);
    return static_cast<int>(std::count(mesh.begin(), mesh.end(), '\n'));
}

/// An equation of the set-up on nodes away from the crack, and one of a later step on the cube's centre.
std::string SetUpEquation(const std::vector<Trivex>& places)
{
    return "CE,1,0," + Id(places, 5, 0, 0) + ",UZ,1," + Id(places, 0, 5, 5) + ",UZ,-1\n";
}

std::string LaterEquation(const std::vector<Trivex>& places)
{
    return "CE,2,0," + Id(places, 0, 0, 0) + ",UX,1," + Id(places, 5, 0, 0) + ",UX,-1\n";
}

/// The faces of the cube's face z = 5 (face 6 of the upper bricks) and x = 5 (face 3 of the bricks at x > 0).
std::string FacePressures(double top, double end)
{
    std::string lines;
    for (int element = 5; element <= 8; ++element)
        lines += "SFE," + std::to_string(element) + ",6,PRES,,"
                 + ZTools::String::Format("%g", top).CStr() + "\n";
    for (int element = 2; element <= 8; element += 2)
        lines += "SFE," + std::to_string(element) + ",3,PRES,," + ZTools::String::Format("%g", end).CStr() + "\n";
    return lines;
}

const Row kRows[] = {
    {"ALL on a component's selection, a component in the node field",
     [](const std::vector<Trivex>&) {
         return std::string("CMSEL,S,ENDFACE\nD,ALL,UX,0.01\nALLSEL\nD,FIXED,ALL,0.0\nF,ENDFACE,FY,2.0\nSOLVE\n");
     },
     nullptr},
    {"a range of nodes and further labels",
     [](const std::vector<Trivex>& places) {
         // The corners of the cube's grid are nodes 1 to 27, those at x = 5 every third.
         return "D,FIXED,ALL,0.0\nD,3,UY,0.002,,27,3\nD,ENDFACE,UX,0.01,,,,UZ\nD," + Id(places, 5, 5, 5) +
                ",UY,0.003,,,,UZ\nF," + Id(places, 5, 0, 5) + ",FZ,-10\nSOLVE\n";
     },
     nullptr},
    {"cumulative forces",
     [](const std::vector<Trivex>& places) {
         const std::string corner = Id(places, 5, -5, 5);
         return "D,FIXED,ALL,0.0\nFCUM,ADD\nF," + corner + ",FY,3\nF," + corner + ",FY,4\nFCUM,REPL,2\nF,ENDFACE,FX,5\n"
                "FCUM\nSOLVE\n";
     },
     nullptr},
    {"face pressures of unequal values",
     [](const std::vector<Trivex>&) { return "D,FIXED,ALL,0.0\n" + FacePressures(6.0, -20.0) + "SOLVE\n"; }, nullptr},
    {"two load steps",
     [](const std::vector<Trivex>& places) {
         return "D,FIXED,ALL,0.0\nF,ENDFACE,FX,650\nSOLVE\nF,ENDFACE,FX,1300\nF," + Id(places, 5, 0, 0) +
                ",FY,1\nSOLVE\n";
     },
     nullptr},
    {"a later force on a node of a component",
     [](const std::vector<Trivex>& places) {
         return "D,FIXED,ALL,0.0\nF,ENDFACE,FX,80\n/COM, one node more\nF," + Id(places, 5, 5, 0) + ",FX,70\nSOLVE\n";
     },
     nullptr},
    {"a body load on some nodes beside a uniform one",
     [](const std::vector<Trivex>&) {
         return std::string("D,FIXED,ALL,0.0\nF,ENDFACE,FX,1\nBFUNIF,TEMP,20\nNSEL,S,LOC,X,2.5,5\nBF,ALL,TEMP,200\n"
                            "ALLSEL\nSOLVE\n");
     },
     [](const Applied& given, const Applied& cracked) {
         EXPECT_EQ(cracked.uniformTemperature, given.uniformTemperature);
         ASSERT_FALSE(cracked.temperatures.empty());
         // The nodes given 200 are those of x = 2.5 to 5; the cracked mesh
         // takes them on nodes of that side, none on the far half of the cube.
         for (const auto& [value, places] : cracked.temperatures) {
             EXPECT_TRUE(value >= 20.0 - 1e-9 && value <= 200.0 + 1e-9) << value;
             for (const Trivex& p : places)
                 EXPECT_GT(p.x, 0.0) << "a temperature of " << value << " at x = " << p.x;
         }
     }},
    // The insertion keeps the nodes a coupled set or an equation names in their places.
    {"coupled sets in both forms",
     [](const std::vector<Trivex>& places) {
         const std::string a = Id(places, 5, 5, 5), b = Id(places, 5, -5, 5), c = Id(places, 5, 0, 5);
         return "CP,1,UX," + a + "," + b + "\nCP,2,2,UY,0," + a + "," + c + "\nD,FIXED,ALL,0.0\nF," + c +
                ",FX,10\nSOLVE\n";
     },
     nullptr},
    {"an equation",
     [](const std::vector<Trivex>& places) {
         const std::string d = Id(places, 5, 0, 0), e = Id(places, 0, 5, 5);
         return "CE,1,0," + d + ",UZ,1," + e + ",UZ,-1\nD,FIXED,ALL,0.0\nF," + d + ",FX,10\nSOLVE\n";
     },
     nullptr},
    // An equation of a later load step stays in that step's text, which names the nodes by id.
    {"an equation in a later load step",
     [](const std::vector<Trivex>& places) {
         const std::string d = Id(places, 5, 0, 0), e = Id(places, 0, 5, 5);
         return "D,FIXED,ALL,0.0\nF," + d + ",FX,10\nSOLVE\nCE,1,0.001," + d + ",UZ,1," + e + ",UZ,-1\nSOLVE\n";
     },
     nullptr},
    // Beside the set-up's equation, whose nodes keep the mesh about them, a
    // command kept as text whose nodes the insertion cannot keep under their ids.
    {"a coupled set in a later load step",
     [](const std::vector<Trivex>& places) {
         const std::string d = Id(places, 5, 0, 0), e = Id(places, 0, 5, 5);
         return "D,FIXED,ALL,0.0\nF," + d + ",FX,10\nSOLVE\nCP,3,UY," + d + "," + e + "\nSOLVE\n";
     },
     nullptr},
    {"an equation in a later load step on a node the crack's mesh replaces",
     [](const std::vector<Trivex>& places) {
         return SetUpEquation(places) + "D,FIXED,ALL,0.0\nSOLVE\n" + LaterEquation(places) + "SOLVE\n";
     },
     nullptr,
     [](const std::vector<Trivex>& places) {
         std::string line = LaterEquation(places);
         line.pop_back();
         return "\"" + line + "\" (given.cdb, line " + std::to_string(CountLines(places) + 4) + ") names node " +
                Id(places, 0, 0, 0);
     }},
    {"a rigid region on the selected nodes",
     [](const std::vector<Trivex>& places) {
         return SetUpEquation(places) + "CERIG," + Id(places, 5, 0, 0) + ",ALL,ALL\nD,FIXED,ALL,0.0\nSOLVE\n";
     },
     nullptr,
     [](const std::vector<Trivex>& places) {
         return "\"CERIG," + Id(places, 5, 0, 0) + ",ALL,ALL\" (given.cdb, line " + std::to_string(CountLines(places) + 2)
                + ") takes its nodes from the selection";
     }},
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}


class AnsysLoadsThroughInsertion : public testing::TestWithParam<Row> {};

TEST_P(AnsysLoadsThroughInsertion, TheCrackedDeckAppliesWhatTheDeckDid)
{
    const Row& row = GetParam();
    const ScratchDirectory dir;
    std::vector<Trivex> places;
    const std::string mesh = CubeMesh(places);
    const std::string given = mesh + row.loads(places);
    WriteTextFile("given.cdb", given);
    auto model = std::make_unique<FemModel>();
    {
        std::ifstream in("given.cdb");
        ASSERT_TRUE(ZTools::TranslateAnsysDeck(in, *model, "given.cdb", 0, 0, false));
    }

    Z3DCore core;
    // The nodes of coupled sets stay where they are, with elements about them.
    const bool coupled = model->couplings.Count() > 0 || model->equations.Count() > 0 ||
                         model->attrs.Has(ZTools::kTextNodes);
    if (row.refusal) {
        const std::string reason = row.refusal(places);
        try {
            CoreTest::InsertPennyReplacingTheMesh(core, std::move(model), 2, nullptr, false);
            ADD_FAILURE() << "inserted; expected a refusal naming " << reason;
        } catch (const ZCore::ExceptionBase& error) {
            EXPECT_NE(std::string(error.detail.CStr()).find(reason), std::string::npos) << error.detail.CStr();
        }
        return;
    }
    ASSERT_NO_FATAL_FAILURE(CoreTest::InsertPennyReplacingTheMesh(core, std::move(model), 2, nullptr, !coupled));
    ZTools::AnsysOutOptions options;
    std::ostringstream out;
    ASSERT_TRUE(ZTools::WriteAnsysDeck(out, *core.femModel, options, ZTools::AnsysDeckWriter::Analysis, "cracked"));
    const std::string cracked = out.str();
    WriteTextFile("cracked.cdb", cracked);

    CommandApplier givenDeck(places);
    const std::vector<CommandApplier::State> before = givenDeck.Apply(given);
    CommandApplier crackedDeck({});
    const std::vector<CommandApplier::State> after = crackedDeck.Apply(cracked);
    ASSERT_EQ(after.size(), before.size()) << "the number of solves";
    for (std::size_t s = 0; s < before.size(); ++s) {
        SCOPED_TRACE("solve " + std::to_string(s + 1));
        const Applied expected = Sum(givenDeck, before[s]);
        const Applied found = Sum(crackedDeck, after[s]);
        EXPECT_TRUE(found.missing.empty()) << "loads on nodes or faces the cracked mesh lacks: " << found.missing.front();
        ExpectSameWrench(expected.forces, found.forces, 1e-6, "forces");
        ExpectSameWrench(expected.pressures, found.pressures, 0.01, "pressures");
        EXPECT_EQ(found.prescribed, expected.prescribed);
        EXPECT_EQ(found.equations, expected.equations);
        if (row.check)
            row.check(expected, found);
    }
    // Each coupled set and equation once, on nodes the mesh has at the places the deck's nodes were.
    EXPECT_EQ(crackedDeck.couplingLines, givenDeck.couplingLines);
    std::set<std::string> givenPlaces, crackedPlaces;
    for (const int node : givenDeck.coupledNodes)
        givenPlaces.insert(Place(givenDeck.positions.at(node)));
    for (const int node : crackedDeck.coupledNodes) {
        const auto at = crackedDeck.positions.find(node);
        if (at == crackedDeck.positions.end())
            ADD_FAILURE() << "CP or CE on node " << node << " that the mesh lacks";
        else
            crackedPlaces.insert(Place(at->second));
    }
    EXPECT_EQ(crackedPlaces, givenPlaces);
}

std::string RowName(const testing::TestParamInfo<Row>& info)
{
    std::string name;
    for (const char* c = info.param.name; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += name.empty() || !std::isalnum(static_cast<unsigned char>(c[-1])) ? static_cast<char>(std::toupper(*c))
                                                                                   : *c;
    return name;
}

INSTANTIATE_TEST_SUITE_P(AnsysRows, AnsysLoadsThroughInsertion, testing::ValuesIn(kRows), RowName);

/// The conditions of the deck read from `given` carried over to the same mesh
/// with the nodes at `moved` under new numbers, as an insertion carries them
/// to its new mesh; the model taken over by `core`.
void MapOntoRenumberedMesh(Z3DCore& core, const std::string& given, const std::vector<int>& moved)
{
    WriteTextFile("given.cdb", given);
    auto model = std::make_unique<FemModel>();
    {
        std::ifstream in("given.cdb");
        ASSERT_TRUE(ZTools::TranslateAnsysDeck(in, *model, "given.cdb", 0, 0, false));
    }
    auto renumbered = std::make_unique<FemModel>(*model);
    renumbered->boundConds.Clear();
    renumbered->bcIds.Clear();
    List<FemModel::LoadStep> first;
    first.Append(renumbered->loadSteps[0]);
    renumbered->loadSteps = first;
    for (const int id : moved)
        renumbered->RenumberNode(id);
    core.origModel = std::move(model);
    core.origMeshTools = std::make_unique<ZTools::MeshTools>(*core.origModel);
    core.femModel = std::move(renumbered);
    core.TransferBoundaryConditions(false);
}

// A command kept as text names its nodes by number: where the new mesh has
// the node at its place under another number, the written line names that
// one, and the cracked deck ties what the deck tied.
TEST(AnsysLoadsThroughInsertion, TextCommandsNameTheNumbersTheirNodesHaveInTheNewMesh)
{
    const ScratchDirectory dir;
    std::vector<Trivex> places;
    const std::string mesh = CubeMesh(places);
    const int a = NodeAt(places, Trivex(0, 5, 5)), b = NodeAt(places, Trivex(-5, 0, 5));
    const int d = NodeAt(places, Trivex(0, -5, 0)), e = NodeAt(places, Trivex(-5, 5, 0));
    const std::string given = mesh + "D,FIXED,ALL,0.0\nCERIG," + std::to_string(a) + "," + std::to_string(b) +
                              ",UX\nF," + Id(places, 5, 5, 5) + ",FX,10\nSOLVE\nCE,1,0.001," + std::to_string(d) +
                              ",UZ,1," + std::to_string(e) + ",UZ,-1\nCP,3,UY," + std::to_string(d) + "," +
                              std::to_string(e) + "\nSOLVE\n";
    Z3DCore core;
    ASSERT_NO_FATAL_FAILURE(MapOntoRenumberedMesh(core, given, {a, b, d, e}));
    FemModel& cracked = *core.femModel;
    std::map<int, int> now;
    for (const int id : {a, b, d, e}) {
        ASSERT_FALSE(cracked.nodes.Contains(id));
        for (const auto entry : cracked.nodes)
            if (entry.value.position.Distance(places[static_cast<std::size_t>(id - 1)]) < 1e-9)
                now[id] = entry.key;
        ASSERT_TRUE(now.count(id)) << id;
    }
    ZTools::AnsysOutOptions options;
    std::ostringstream out;
    ASSERT_TRUE(ZTools::WriteAnsysDeck(out, cracked, options, ZTools::AnsysDeckWriter::Analysis, "cracked"));
    const std::string written = out.str();
    EXPECT_NE(written.find("CERIG," + std::to_string(now[a]) + "," + std::to_string(now[b]) + ",UX"),
              std::string::npos)
        << written;
    // The next insertion keeps the nodes under the numbers the lines now give.
    ASSERT_TRUE(cracked.attrs.Has(ZTools::kTextNodes));
    for (const int id : cracked.attrs.GetIntList(ZTools::kTextNodes))
        EXPECT_TRUE(cracked.nodes.Contains(id)) << id;
    CommandApplier givenDeck(places);
    const std::vector<CommandApplier::State> before = givenDeck.Apply(given);
    CommandApplier crackedDeck({});
    const std::vector<CommandApplier::State> after = crackedDeck.Apply(written);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t s = 0; s < before.size(); ++s) {
        SCOPED_TRACE("solve " + std::to_string(s + 1));
        const Applied expected = Sum(givenDeck, before[s]);
        const Applied found = Sum(crackedDeck, after[s]);
        EXPECT_TRUE(found.missing.empty());
        EXPECT_EQ(found.equations, expected.equations);
        ExpectSameWrench(expected.forces, found.forces, 1e-9, "forces");
    }
}

// A range of nodes (CPNGEN) cannot name other numbers: the insertion is
// refused, naming the command, its line and the node.
TEST(AnsysLoadsThroughInsertion, ARangeOfNodesWhoseNumbersChangeIsRefused)
{
    const ScratchDirectory dir;
    std::vector<Trivex> places;
    const std::string mesh = CubeMesh(places);
    const int d = NodeAt(places, Trivex(0, -5, 0)), e = NodeAt(places, Trivex(-5, 5, 0));
    const std::string line = "CPNGEN,4,UX," + std::to_string(std::min(d, e)) + "," + std::to_string(std::max(d, e)) +
                             "," + std::to_string(std::max(d, e) - std::min(d, e));
    const std::string given = mesh + "D,FIXED,ALL,0.0\nSOLVE\n" + line + "\nSOLVE\n";
    Z3DCore core;
    try {
        MapOntoRenumberedMesh(core, given, {d});
        ADD_FAILURE() << "carried over";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_NE(std::string(error.detail.CStr())
                      .find("\"" + line + "\" (given.cdb, line " + std::to_string(CountLines(places) + 3) +
                            ") names node " + std::to_string(d)),
                  std::string::npos)
            << error.detail.CStr();
    }
}

// When the mesher stops, a node that a command names inside the part it
// meshes anew is named first: no new mesh would have kept it.
TEST(AnsysLoadsThroughInsertion, AMesherFailureNamesTheCommandOfANodeInsideTheNewMesh)
{
    const ScratchDirectory dir;
    std::vector<Trivex> places;
    const std::string mesh = CubeMesh(places);
    const std::string line = "CERIG," + Id(places, 5, 5, 5) + "," + Id(places, 0, 0, 2.5) + ",UX";
    const std::string given = mesh + "D,FIXED,ALL,0.0\n" + line + "\nSOLVE\n";
    WriteTextFile("given.cdb", given);
    auto model = std::make_unique<FemModel>();
    {
        std::ifstream in("given.cdb");
        ASSERT_TRUE(ZTools::TranslateAnsysDeck(in, *model, "given.cdb", 0, 0, false));
    }
    Z3DCore core;
    core.OpenMeshMemModel(std::move(model), "cube", 2, List<int>());
    std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::PennyFlaw(0.8, true);
    ASSERT_TRUE(crack);
    // A crack wholly outside the cube, where the mesher stops.
    ZTools::FlawOrient away;
    away.translation = Trivex(40.0, 0.0, 0.0);
    try {
        core.InsertParamFlaw(*crack, away, 1, nullptr);
        ADD_FAILURE() << "inserted";
    } catch (const ZCore::ExceptionBase& error) {
        const std::string detail = error.detail.CStr();
        EXPECT_EQ(detail.find("\"" + line + "\" (given.cdb, line " + std::to_string(CountLines(places) + 2) +
                              ") names node " + Id(places, 0, 0, 2.5)),
                  0u)
            << detail;
        EXPECT_NE(detail.find("the mesher stopped too"), std::string::npos) << detail;
    }
}

} // namespace AnsysInsertedLoads
