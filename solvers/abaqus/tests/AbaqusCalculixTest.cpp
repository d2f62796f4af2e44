#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace ZTools;
using AbaqusTest::AllLogged;
using AbaqusTest::RunProgram;

namespace {

// Whether the open-source solver that reads these decks is on the path.
bool HaveCalculix()
{
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string dir = rest.substr(0, colon);
        if (!dir.empty() && std::filesystem::exists(dir + "/ccx"))
            return true;
        if (colon == std::string::npos)
            break;
        rest = rest.substr(colon + 1);
    }
    return false;
}

// A bar of 4 × 2 × 2 twenty-node bricks, 10 long, 1 × 1 in section, on a grid
// of half-element steps; a grid point is a node when at most one of its
// indices is odd (corners and edge midpoints).
int NodeId(int i, int j, int k)
{
    return 1 + i * 25 + j * 5 + k;
}

bool IsNode(int i, int j, int k)
{
    return (i % 2) + (j % 2) + (k % 2) <= 1;
}

std::string Ids(const std::vector<int>& ids)
{
    std::string text;
    for (std::size_t n = 0; n < ids.size(); ++n)
        text += std::to_string(ids[n]) + ((n + 1) % 8 == 0 || n + 1 == ids.size() ? ",\n" : ", ");
    return text;
}

std::string BarPart()
{
    std::string nodes = "*Node\n";
    std::vector<int> all, fixed, symY, symZ, tip;
    for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 4; ++j) {
            for (int k = 0; k <= 4; ++k) {
                if (!IsNode(i, j, k))
                    continue;
                const int id = NodeId(i, j, k);
                char line[96];
                std::snprintf(line, sizeof line, "%d, %.6g, %.6g, %.6g\n", id, i * 1.25, j * 0.25, k * 0.25);
                nodes += line;
                all.push_back(id);
                if (i == 0)
                    fixed.push_back(id);
                if (j == 0)
                    symY.push_back(id);
                if (k == 0)
                    symZ.push_back(id);
                if (i == 8)
                    tip.push_back(id);
            }
        }
    }
    std::string part = "*Part, name=Bar\n*Include, input=bar_nodes.inp\n*Element, type=C3D20R, elset=BAR\n";
    std::string end;
    int elemId = 0;
    for (int ex = 0; ex < 4; ++ex) {
        for (int ey = 0; ey < 2; ++ey) {
            for (int ez = 0; ez < 2; ++ez) {
                const int i = 2 * ex, j = 2 * ey, k = 2 * ez;
                const int offsets[20][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2},
                                            {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
                                            {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
                part += std::to_string(++elemId);
                for (int n = 0; n < 20; ++n)
                    part += (n == 15 ? ",\n" : ", ") +
                            std::to_string(NodeId(i + offsets[n][0], j + offsets[n][1], k + offsets[n][2]));
                part += "\n";
                if (ex == 3)
                    end += std::to_string(elemId) + "\n";
            }
        }
    }
    part += "*Elset, elset=END\n" + end + "*Surface, name=ENDS, type=ELEMENT\nEND, S4\n";
    part += "*Nset, nset=ALLN\n" + Ids(all) + "*Nset, nset=FIX\n" + Ids(fixed) + "*Nset, nset=SYMY\n" + Ids(symY) +
            "*Nset, nset=SYMZ\n" + Ids(symZ) + "*Nset, nset=TIP\n" + Ids(tip);
    part += "*Solid Section, elset=BAR, material=Steel\n*End Part\n";
    WriteTextFile("bar_nodes.inp", nodes);
    return part;
}

// The forces on the end-face nodes equivalent to a uniform traction of 1000
// over the section: per face of area a, a corner takes -a p / 12, a
// mid-side node a p / 3.
std::string ConsistentForces()
{
    std::map<int, double> forces;
    const double share = 0.25 * 1000.0;
    for (int fy = 0; fy < 2; ++fy) {
        for (int fz = 0; fz < 2; ++fz) {
            const int j = 2 * fy, k = 2 * fz;
            for (const auto& corner : {std::pair{0, 0}, {2, 0}, {2, 2}, {0, 2}})
                forces[NodeId(8, j + corner.first, k + corner.second)] -= share / 12.0;
            for (const auto& middle : {std::pair{1, 0}, {2, 1}, {1, 2}, {0, 1}})
                forces[NodeId(8, j + middle.first, k + middle.second)] += share / 3.0;
        }
    }
    std::string text = "*Cload\n";
    for (const auto& [node, force] : forces) {
        char line[64];
        std::snprintf(line, sizeof line, "I1.%d, 2, %.17g\n", node, force);
        text += line;
    }
    return text;
}

// The mean displacement along global y (the bar's axis, turned there by the
// instance) of the tip nodes in each displacement block of a result file, in
// file order (one block a step).
std::vector<double> TipDisplacements(const std::string& frd, const FemModel& model)
{
    std::ifstream in(frd);
    std::string line;
    std::vector<std::map<int, double>> blocks;
    bool inDisplacements = false;
    while (std::getline(in, line)) {
        if (line.find(" -4  DISP") == 0) {
            inDisplacements = true;
            blocks.emplace_back();
            continue;
        }
        if (line.find(" -3") == 0)
            inDisplacements = false;
        if (inDisplacements && line.find(" -1") == 0 && line.size() >= 13 + 36)
            blocks.back()[std::atoi(line.substr(3, 10).c_str())] = std::atof(line.substr(25, 12).c_str());
    }
    const FemModel::Set& tip = model.nodeSets.Get(model.nodeSetIds.Get("I1_TIP"));
    List<int> ids;
    tip.GetData(ids, true);
    std::vector<double> means;
    for (std::map<int, double>& uy : blocks) {
        double sum = 0.0;
        for (int i = 0; i < ids.Count(); ++i)
            sum += uy.count(ids[i]) ? uy[ids[i]] : 1e9;
        means.push_back(ids.Count() > 0 ? sum / ids.Count() : 1e9);
    }
    return means;
}

struct LoadCase {
    const char* name;
    std::string loads;
    std::vector<double> expected; // the tip displacement of each step
};

} // namespace

TEST(AbaqusCalculix, BarDeckWrittenAgainSolvesToTheExactTipDisplacement)
{
    if (!HaveCalculix())
        GTEST_SKIP() << "ccx (calculix-ccx) is not installed; the solver round trip is not checked";
    TempDirectory dir;
    WorkingDirectory here(dir.path);
    const std::string part = BarPart();
    const LoadCase cases[] = {
        {"forces", ConsistentForces(), {0.05}},
        // Two steps: half the pressure on the element faces, half on the
        // surface, both under an amplitude over total time that reaches 0.5
        // at the end of step 1 and 1 at the end of step 2: step 1 carries
        // half the load. An amplitude the solver dropped would give its
        // load whole in step 1.
        {"pressure",
         "*Dload, amplitude=RAMP\nI1.END, P4, -500.\n*Dsload, amplitude=RAMP\nI1.ENDS, P, -500.\n*Node File\nU\n"
         "*End Step\n*Step\n*Static\n",
         {0.025, 0.05}},
        {"temperature", "*Temperature\nI1.ALLN, 100.\n", {0.012}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Turned 90 degrees about z: the bar's x axis is global y.
        const std::string deck = "*Heading\nbar\n" + part +
                                 "*Assembly, name=A\n*Instance, name=I1, part=Bar\n5., -3., 2.\n"
                                 "0., 0., 0., 0., 0., 1., 90.\n*End Instance\n*End Assembly\n"
                                 "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Expansion\n1.2e-5\n"
                                 "*Initial Conditions, type=TEMPERATURE\nI1.ALLN, 0.\n"
                                 "*Amplitude, name=RAMP, time=TOTAL TIME\n0., 0., 2., 1.\n"
                                 "*Step\n*Static\n*Boundary\nI1.FIX, 2, 2\nI1.SYMY, 1, 1\nI1.SYMZ, 3, 3\n" +
                                 c.loads + "*Node File\nU\n*End Step\n";
        WriteTextFile("read.inp", deck);
        LogCapture log;
        FemModel model;
        ASSERT_TRUE(TranslateAbaqusDeck(model, "read.inp", 0, 0)) << AllLogged(log);
        WriteTextFile("job.inp", AbaqusTest::WrittenDeck(model, 2));
        ASSERT_EQ(RunProgram({"ccx", "-i", "job"}), 0) << ReadTextFile("job.inp");
        const std::vector<double> tip = TipDisplacements("job.frd", model);
        ASSERT_EQ(tip.size(), c.expected.size()) << ReadTextFile("job.inp");
        for (std::size_t step = 0; step < tip.size(); ++step)
            EXPECT_NEAR(tip[step], c.expected[step], 1e-6) << "step " << step + 1 << "\n" << ReadTextFile("job.inp");
    }
}

namespace {

// The printed result blocks of a solver listing: each header line ("
// displacements (vx,vy,vz) for set ... and time ...") with the numbers of the
// lines under it, by the line's leading ids.
using PrintedBlocks = std::map<std::string, std::map<std::string, std::vector<double>>>;

PrintedBlocks ReadPrinted(const std::string& path)
{
    PrintedBlocks blocks;
    std::ifstream in(path);
    std::string line;
    std::string header;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;)
            words.push_back(word);
        if (words.empty())
            continue;
        if (line.find(" for set ") != std::string::npos) {
            header = line;
            continue;
        }
        if (header.empty())
            continue;
        // Ids first (integers), then the values.
        std::string key;
        std::vector<double> values;
        for (const std::string& word : words) {
            const bool integer = word.find_first_not_of("0123456789") == std::string::npos;
            if (integer && values.empty())
                key += word + " ";
            else
                values.push_back(std::atof(word.c_str()));
        }
        blocks[header][key] = values;
    }
    return blocks;
}

// Runs the solver on a copy of the deck in the current directory; the listing.
PrintedBlocks Solve(const std::string& deck, const std::string& job)
{
    WriteTextFile(job + ".inp", deck);
    EXPECT_EQ(RunProgram({"ccx", "-i", job}), 0);
    return ReadPrinted(job + ".dat");
}

// Every printed value of the given run agrees with the written deck's within
// 1e-6 of its block's largest value; a row may be missing from the written
// run only where `mayMiss` (when given) allows it.
void ExpectSamePrinted(const PrintedBlocks& expected, const PrintedBlocks& actual, const std::string& written,
                       const std::function<bool(const std::string&)>& mayMiss)
{
    ASSERT_FALSE(expected.empty());
    for (const auto& [header, rows] : expected) {
        SCOPED_TRACE(header);
        ASSERT_TRUE(actual.count(header)) << written;
        double largest = 0.0;
        for (const auto& [key, values] : rows) {
            for (double value : values)
                largest = std::max(largest, std::fabs(value));
        }
        const auto& other = actual.at(header);
        int compared = 0;
        for (const auto& [key, values] : rows) {
            if (!other.count(key) && mayMiss && mayMiss(key))
                continue;
            ASSERT_TRUE(other.count(key)) << key;
            ASSERT_EQ(other.at(key).size(), values.size());
            for (std::size_t v = 0; v < values.size(); ++v)
                EXPECT_NEAR(other.at(key)[v], values[v], 1e-6 * largest) << key;
            ++compared;
        }
        EXPECT_GT(compared, 0);
    }
}

// The deck read and written again solves as the given deck did.
void ExpectWrittenSolvesAlike(const std::string& deck, const PrintedBlocks& given)
{
    WriteTextFile("read.inp", deck);
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, "read.inp", 0, 0)) << AllLogged(log);
    const std::string written = AbaqusTest::WrittenDeck(model, 2);
    ExpectSamePrinted(given, Solve(written, "written"), written, nullptr);
}

} // namespace

TEST(AbaqusCalculix, PackagedDecksSolveAlikeAfterReadingAndWriting)
{
    const std::string examples = "/usr/share/doc/calculix-ccx-test/examples/test/";
    if (!HaveCalculix() || !std::filesystem::exists(examples))
        GTEST_SKIP() << "ccx or its example decks (calculix-ccx-test) are not installed";
    // Twenty-node bricks under displacements, forces, CENTRIF and GRAV loads.
    const char* const decks[] = {"achteld", "achtelc", "achtelg", "achtelp"};
    TempDirectory dir;
    WorkingDirectory here(dir.path);
    for (const char* name : decks) {
        SCOPED_TRACE(name);
        const std::string original = ReadTextFile(examples + name + ".inp");
        ASSERT_FALSE(original.empty());
        ExpectWrittenSolvesAlike(original, Solve(original, "given"));
    }
}

// Three equations tie the displacements of node 178 to those of node 78.
TEST(AbaqusCalculix, PackagedEquationDeckSolvesAlikeAfterReadingAndWriting)
{
    const std::string examples = "/usr/share/doc/calculix-ccx-test/examples/test/";
    if (!HaveCalculix() || !std::filesystem::exists(examples + "achtel2.inp"))
        GTEST_SKIP() << "ccx or its example decks (calculix-ccx-test) are not installed";
    TempDirectory dir;
    WorkingDirectory here(dir.path);
    const std::string original = ReadTextFile(examples + "achtel2.inp");
    const PrintedBlocks expected = Solve(original, "given");
    WriteTextFile("read.inp", original);
    LogCapture log;
    FemModel model;
    ASSERT_TRUE(TranslateAbaqusDeck(model, "read.inp", 0, 0)) << AllLogged(log);
    ASSERT_EQ(model.equations.Count(), 3);
    const std::string written = AbaqusTest::WrittenDeck(model, 2);
    ASSERT_EQ(AbaqusTest::Occurrences(written, "*EQUATION"), 3) << written;
    // The printed set is generated over ids the mesh does not all have; the
    // translator keeps only real nodes in sets.
    const auto notANode = [&model](const std::string& key) {
        const int id = std::atoi(key.c_str());
        return !model.nodes.Contains(id) && !model.nativeNodes.Contains(id);
    };
    const PrintedBlocks actual = Solve(written, "written");
    ExpectSamePrinted(expected, actual, written, notANode);
    // The written equations hold in the solution.
    for (const auto& [header, rows] : actual) {
        if (header.find("displacements") == std::string::npos)
            continue;
        ASSERT_TRUE(rows.count("178 ") && rows.count("78 ")) << header;
        for (std::size_t v = 0; v < 3; ++v)
            EXPECT_NEAR(rows.at("178 ")[v], rows.at("78 ")[v], 1e-9) << header;
    }
}

// Two *Cload lines of 10 on one node and direction in a step load it with
// 20, as one line of 20 does in the next step; the deck read and written
// again solves to the same displacements (keeping one line halved them).
TEST(AbaqusCalculix, RepeatedConcentratedLoadsAddAsTheSolverAddsThem)
{
    if (!HaveCalculix())
        GTEST_SKIP() << "ccx (calculix-ccx) is not installed; the solver round trip is not checked";
    TempDirectory dir;
    WorkingDirectory here(dir.path);
    // A column of three unit bricks, fixed at its foot; node 13 is a corner
    // of its top.
    std::string deck = "*Node\n";
    for (int level = 0, id = 1; level <= 3; ++level)
        for (const auto& [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
            deck += std::to_string(id++) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                    std::to_string(level) + "\n";
    deck += "*Element, type=C3D8, elset=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n2, 5, 6, 7, 8, 9, 10, 11, 12\n"
            "3, 9, 10, 11, 12, 13, 14, 15, 16\n*Nset, nset=ALLN, generate\n1, 16, 1\n"
            "*Material, name=Steel\n*Elastic\n200000., 0.3\n*Solid Section, elset=E, material=Steel\n"
            "*Boundary\n1, 1, 3\n2, 1, 3\n3, 1, 3\n4, 1, 3\n"
            "*Step\n*Static\n*Cload\n13, 3, 10.\n13, 3, 10.\n*Node Print, nset=ALLN\nU\n*End Step\n"
            "*Step\n*Static\n*Cload\n13, 3, 20.\n*Node Print, nset=ALLN\nU\n*End Step\n";
    const PrintedBlocks given = Solve(deck, "given");
    ASSERT_EQ(given.size(), 2u);
    const auto& twice = given.begin()->second;
    const auto& once = std::next(given.begin())->second;
    ASSERT_TRUE(twice.count("13 ") && once.count("13 "));
    EXPECT_GT(std::fabs(once.at("13 ")[2]), 1e-4);
    for (const auto& [node, values] : once) {
        ASSERT_TRUE(twice.count(node)) << node;
        for (std::size_t v = 0; v < values.size(); ++v)
            EXPECT_NEAR(twice.at(node)[v], values[v], 1e-9) << node;
    }
    ExpectWrittenSolvesAlike(deck, given);
}
