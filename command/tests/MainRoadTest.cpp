// The main road of a batch run without a solver: open an ABAQUS deck, insert
// a through crack, write the cracked deck, read a results file of a known
// near-front field on its nodes, compute the SIFs and write their table.
#include "command/tests/SifCommandsEngine.h"
#include "command/tests/StandInField.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

/// The slab x 0–2, y 0–10, z 0–10 of 2 × 7 × 7 C3D20R bricks, elastic steel
/// (E 200000, ν 0.3), with one static step.
std::string SlabDeck()
{
    const int nx = 2, ny = 7, nz = 7;
    const double hx = 2.0 / (2 * nx), hy = 10.0 / (2 * ny), hz = 10.0 / (2 * nz);
    const int px = 2 * nx + 1, py = 2 * ny + 1;
    auto id = [&](int i, int j, int k) { return 1 + i + px * (j + py * k); };
    std::ostringstream deck;
    deck.precision(17);
    deck << "*Heading\nslab\n*Node\n";
    for (int k = 0; k <= 2 * nz; ++k)
        for (int j = 0; j <= 2 * ny; ++j)
            for (int i = 0; i <= 2 * nx; ++i)
                if ((i % 2) + (j % 2) + (k % 2) <= 1)
                    deck << id(i, j, k) << ", " << i * hx << ", " << j * hy << ", " << k * hz << "\n";
    // Corners of the bottom and top faces, then their mid-edge nodes, then
    // the mid-edge nodes between the faces.
    const int local[20][3] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {0, 0, 2}, {2, 0, 2}, {2, 2, 2},
                              {0, 2, 2}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 0, 2}, {2, 1, 2},
                              {1, 2, 2}, {0, 1, 2}, {0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}};
    deck << "*Element, type=C3D20R, elset=SLAB\n";
    int element = 1;
    for (int ez = 0; ez < nz; ++ez)
        for (int ey = 0; ey < ny; ++ey)
            for (int ex = 0; ex < nx; ++ex, ++element) {
                deck << element;
                // Sixteen entries a line at most: the last five nodes continue the line.
                for (int n = 0; n < 20; ++n)
                    deck << (n == 15 ? ",\n" : ", ")
                         << id(2 * ex + local[n][0], 2 * ey + local[n][1], 2 * ez + local[n][2]);
                deck << "\n";
            }
    const std::string text = deck.str();
    return text + "*Solid Section, elset=SLAB, material=STEEL\n,\n*Material, name=STEEL\n*Elastic\n200000., 0.3\n"
                  "*Step\n*Static\n*End Step\n";
}

/// A written SIF table: the column names and the rows.
struct SifTable {
    std::vector<std::string> names;
    std::vector<std::vector<double>> rows;

    int Column(const std::string& name) const
    {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name)
                return static_cast<int>(i);
        ADD_FAILURE() << "no column " << name;
        return 0;
    }
};

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream in(line);
    std::string field;
    while (std::getline(in, field, ','))
        fields.push_back(field);
    return fields;
}

/// The header line and every line of as many numbers.
SifTable ReadTable(const std::string& file)
{
    SifTable table;
    std::stringstream in(ReadTextFile(file));
    std::string line;
    std::getline(in, line);
    table.names = Split(line);
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line);
        if (fields.size() != table.names.size())
            continue;
        std::vector<double> row;
        for (const std::string& field : fields) {
            char* end = nullptr;
            row.push_back(std::strtod(field.c_str(), &end));
            if (end == field.c_str())
                break;
        }
        if (row.size() == fields.size())
            table.rows.push_back(row);
    }
    return table;
}

double Sign(double v) { return v < 0.0 ? -1.0 : 1.0; }

/// K_I, K_II, K_III of every row of the window, in the field's frame (e1 +y
/// ahead of the front, e2 +z the crack normal, e3 +x along the front): the
/// row's own axes tell the signs of K_II and K_III.
std::vector<std::pair<double, ZTools::Trivex>> FieldKs(const SifTable& table, double low, double high)
{
    std::vector<std::pair<double, ZTools::Trivex>> ks;
    const int ncoord = table.Column("NCoord");
    const int k1 = table.Column("KI"), k2 = table.Column("KII"), k3 = table.Column("KIII");
    const int e2z = table.Column("e2-z"), e3x = table.Column("e3-x");
    const int y = table.Column("Y"), z = table.Column("Z");
    for (const std::vector<double>& row : table.rows) {
        EXPECT_NEAR(row[y], 3.0, 1e-6) << "front point off the front line";
        EXPECT_NEAR(row[z], 5.0, 1e-6) << "front point off the crack plane";
        if (row[ncoord] < low || row[ncoord] > high)
            continue;
        const double s2 = Sign(row[e2z]);
        const double s3 = Sign(row[e3x]);
        ks.emplace_back(row[ncoord], ZTools::Trivex(row[k1], s2 * row[k2], s2 * s3 * row[k3]));
    }
    return ks;
}

class MainRoad : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(dir / "run");
        fs::create_directories(dir / "nobin");
        WriteTextFile(dir / "slab.inp", SlabDeck());
    }

    // Also the working directory: the remeshing journal and the SIF driver's
    // note of a missing value go there.
    ScratchDirectory dir;
};

TEST_F(MainRoad, ImposedFieldsComeBackThroughTheSifTable)
{
    const std::string deck = dir / "run";
    CoreCommandEngine engine(dir / "playback.log");
    {
        // Nothing may start: no solver on the search path.
        const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
        setenv("PATH", (dir / "nobin").c_str(), 1);
        engine.Play("OpenMeshModel(model_type=ABAQUS, file_name='" + dir / "slab.inp" + "')\n"
                    "InsertParamFlaw(crack_type=THRU, flaw_params=[3.5, 3.5, 3.5, 3], "
                    "translation=[-0.5, -0.5, 5], radius=0.3)\n"
                    "RunAnalysis(model_type=ABAQUS, file_name='" + deck + "/cracked.inp', flags=[FILE_ONLY])\n");
        setenv("PATH", path.c_str(), 1);
    }
    ASSERT_TRUE(fs::exists(deck + "/cracked.inp"));
    EXPECT_FALSE(fs::exists(deck + "/cracked.dat"));
    engine.log.flush();
    EXPECT_NE(ReadTextFile(dir / "playback.log").find("Meshing Volume Region: "), std::string::npos);

    const std::string front = ";line,0,3,5,1,0,0,0,0,1";
    const char* const modes[] = {"100,0,0,200000,0.3", "0,100,0,200000,0.3", "0,0,100,200000,0.3"};
    const std::string flags = "flags=[COMMA, KI, KII, KIII, CRD, AXES]";
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode + 1));
        ASSERT_TRUE(CommandTest::WriteStandInDtp(deck, "cracked", modes[mode] + front, ""));
        const std::string table = dir / ("mode" + std::to_string(mode + 1));
        engine.Play("ReadResponse(file_name='" + deck + "/cracked.dtp')\n"
                    "ComputeSif()\n"
                    "WriteSif(file_name='" + table + ".csv', " + flags + ")\n"
                    "WriteSif(file_name='" + table + "_dc.csv', " + flags + ", sif_method=DISP_CORR)\n");
        for (const auto& [suffix, tolerance] : {std::pair<const char*, double>{".csv", 0.03}, {"_dc.csv", 0.05}}) {
            SCOPED_TRACE(suffix);
            const std::vector<std::pair<double, ZTools::Trivex>> ks =
                FieldKs(ReadTable(table + suffix), 0.1, 0.9);
            EXPECT_GE(ks.size(), 3u) << ReadTextFile(table + suffix);
            for (const auto& [ncoord, k] : ks) {
                SCOPED_TRACE("NCoord " + std::to_string(ncoord));
                for (int c = 0; c < 3; ++c)
                    EXPECT_NEAR(k[c], c == mode ? 100.0 : 0.0, 100.0 * tolerance) << "component " << c;
            }
        }
    }

    // A uniform stress along the front's advance (T-stress only) has no K.
    ASSERT_TRUE(CommandTest::WriteStandInDtp(deck, "cracked", "", "-0.00015,0.0005,-0.00015"));
    engine.Play("ReadResponse(file_name='" + deck + "/cracked.dtp')\n"
                "ComputeSif()\n"
                "WriteSif(file_name='" + dir / "tstress.csv" + "', " + flags + ")\n");
    const std::vector<std::pair<double, ZTools::Trivex>> ks = FieldKs(ReadTable(dir / "tstress.csv"), 0.0, 1.0);
    EXPECT_GE(ks.size(), 5u);
    for (const auto& [ncoord, k] : ks) {
        SCOPED_TRACE("NCoord " + std::to_string(ncoord));
        for (int c = 0; c < 3; ++c)
            EXPECT_LT(std::fabs(k[c]), 0.5) << "component " << c;
    }
}

// Results of another mesh (a node the cracked model lacks, none of its
// template nodes): the read refuses them, naming the file and the node, and
// the batch run must not go on to end as a success.
TEST_F(MainRoad, ResultsOfAnotherMeshEndTheRunAtTheirRead)
{
    const std::string deck = dir / "run";
    EXPECT_EXIT(
        {
            CoreCommandEngine engine(dir / "playback.log");
            engine.core.statusFileName = (dir / "status.txt").c_str();
            const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
            setenv("PATH", (dir / "nobin").c_str(), 1);
            engine.Play("OpenMeshModel(model_type=ABAQUS, file_name='" + dir / "slab.inp" + "')\n"
                        "InsertParamFlaw(crack_type=THRU, flaw_params=[3.5, 3.5, 3.5, 3], "
                        "translation=[-0.5, -0.5, 5], radius=0.3)\n"
                        "RunAnalysis(model_type=ABAQUS, file_name='" + deck + "/cracked.inp', flags=[FILE_ONLY])\n");
            setenv("PATH", path.c_str(), 1);
            WriteTextFile(deck + "/cracked.dtp", "NUM STEP 1\nLOADSTEP 1\nTIME 1.0\nDISPLACEMENT\n1 0 0 0\n");
            engine.Play("ReadResponse(file_name='" + deck + "/cracked.dtp')\nComputeSif()\n"
                        "WriteSif(file_name='" + dir / "none.csv" + "')\n");
        },
        testing::ExitedWithCode(5), testing::HasSubstr("Error: "));
    EXPECT_EQ(ReadTextFile(dir / "status.txt"),
              "ERROR_STATUS\nError: \nError reading file (" + deck + "/cracked.dtp holds the results of another mesh "
              "than the open model's (cracked.inp): their node 1 is no node of the open model)\n");
    EXPECT_FALSE(fs::exists(dir / "none.csv"));
}

} // namespace
