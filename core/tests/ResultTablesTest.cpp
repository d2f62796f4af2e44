#include "core/Z3DCore.h"

#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FrontPoint;
using ZTools::Trivex;
using ZTools::Units;

std::vector<std::string> TableLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

/// Growth data of one crack step with one front of three points. Load step 1
/// has sub-steps 1 to 3 (result sets 0 to 2), load step 2 none (set 3);
/// point p holds K = (p+1) × (set+1) × (1, 10, 100), J = set + 1 and the
/// temperature 20 + set.
void FillGrowthData(Z3DCore& core)
{
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    ZTools::CrackGrowthData& data = *core.growthData;
    data.AppendStep("step");
    ZTools::LoadStepMap map;
    for (int k = 1; k <= 3; ++k)
        map.AddSubStep(1, k);
    map.EnsureSteps(2);
    data.SetLoadStepMap(0, map);
    data.steps[0].fronts.Append(ZTools::CrackFront());
    const double positions[3] = {0.1, 0.25, 1.0};
    for (int p = 0; p < 3; ++p) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | FrontPoint::HAS_JS | FrontPoint::HAS_TEMP
                         | FrontPoint::HAS_COORD | FrontPoint::HAS_CODS | FrontPoint::HAS_MODULI;
        point.NPos = positions[p];
        point.Coord = Trivex(p, 0.5, 0);
        for (int set = 0; set < 4; ++set) {
            const double scale = (p + 1) * (set + 1);
            point.Ks.Append(Trivex(scale, 10 * scale, 100 * scale));
            point.Js.Append(set + 1);
            point.Temp.Append(20 + set);
            point.CODs.Append(Trivex(0.001 * scale, 0, 0));
            point.EPJs.Append(ZTools::List<double>{1.0 * set, 2.0, 3.0 + p});
        }
        point.EditExtras().Moduli = 30000.0;
        point.EditExtras().Moduli2 = 0.3;
        data.steps[0].fronts[0].points.Append(point);
    }
}

std::string SifTable(Z3DCore& core, int crackStep, int front, int loadStep, int subStep, int flags,
                     const Units& from = Units(), const Units& to = Units())
{
    std::ostringstream out;
    core.WriteSifTable(out, crackStep, front, loadStep, subStep, ',', flags, from, to);
    return out.str();
}

TEST(WriteSifTable, ColumnSetsBySubStepSumsAndMissingFronts)
{
    Z3DCore core;
    FillGrowthData(core);
    const int k3 = Z3DCore::SIF_KI | Z3DCore::SIF_KII | Z3DCore::SIF_KIII;

    // Sub-step -1 of a load step with three sub-steps: one set per sub-step.
    std::vector<std::string> lines = TableLines(SifTable(core, 0, 0, 1, -1, k3));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,KI_1,KII_1,KIII_1,KI_2,KII_2,KIII_2,KI_3,KII_3,KIII_3");
    EXPECT_EQ(lines[2], "0.25,2,20,200,4,40,400,6,60,600");

    struct Case {
        int subStep;
        const char* header;
        const char* row;
    };
    const Case single[] = {{-2, "NCoord,KI", "0.1,3"}, {2, "NCoord,KI", "0.1,2"}};
    for (const Case& c : single) {
        SCOPED_TRACE(c.subStep);
        lines = TableLines(SifTable(core, 0, 0, 1, c.subStep, Z3DCore::SIF_KI));
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.row);
    }

    // Load step N+1 sums the final sub-steps; the temperature is not summed.
    lines = TableLines(SifTable(core, 0, 0, 3, -1, Z3DCore::SIF_KI | Z3DCore::SIF_J | Z3DCore::SIF_TEMP));
    EXPECT_EQ(lines[0], "NCoord,KI,J,TEMP");
    EXPECT_EQ(lines[1], "0.1,7,7,0");

    // REVERSE mirrors the normalized coordinate and moves it with its row.
    lines = TableLines(SifTable(core, 0, 0, 2, -1, Z3DCore::SIF_KI | Z3DCore::SIF_CRD | Z3DCore::SIF_REVERSE));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,KI,X,Y,Z");
    EXPECT_EQ(lines[1], "0,12,2,0.5,0");
    EXPECT_EQ(lines[2], "0.75,8,1,0.5,0");
    EXPECT_EQ(lines[3], "0.9,4,0,0.5,0");

    for (const auto& [step, front] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-2, 0}}) {
        SCOPED_TRACE(step * 10 + front);
        EXPECT_EQ(SifTable(core, step, front, 2, -1, Z3DCore::SIF_KI), "NCoord,KI\n");
    }
}

TEST(WriteSifTable, NumberTextUnitsLineAndConversion)
{
    Z3DCore core;
    FillGrowthData(core);
    ZTools::FrontPoint& point = core.growthData->steps[0].fronts[0].points[0];
    point.Ks[3] = Trivex(0.1, 2.0, 1e-7);
    point.Js[3] = 1.23456789012345;
    const int flags = Z3DCore::SIF_KI | Z3DCore::SIF_KII | Z3DCore::SIF_KIII | Z3DCore::SIF_J;
    std::vector<std::string> lines = TableLines(SifTable(core, -1, -1, 2, -1, flags));
    EXPECT_EQ(lines[1], "0.1,0.1,2,1e-07,1.23456789012");

    Units inchKsi;
    inchKsi.FromString("INCH|KSI");
    Units meterMpa;
    meterMpa.FromString("M|MPA");
    lines = TableLines(SifTable(core, 0, 0, 2, -1, Z3DCore::SIF_KI, inchKsi, meterMpa));
    ASSERT_EQ(lines.size(), 5u);   // header, units, three rows
    EXPECT_EQ(lines[1].substr(0, 13), "(normalized),");
    EXPECT_NEAR(std::stod(lines[2].substr(lines[2].find(',') + 1)), 0.1 * 1.0988435, 1e-5);
}

TEST(TableFlagWord, LastSeparatorWordWins)
{
    char separator = 0;
    const int flags = Z3DCore::TableFlagWord({Z3DCore::SIF_KI, Z3DCore::SIF_COMMA, Z3DCore::SIF_TAB}, separator);
    EXPECT_EQ(separator, '\t');
    EXPECT_EQ(flags, Z3DCore::SIF_KI | Z3DCore::SIF_COMMA | Z3DCore::SIF_TAB);
    Z3DCore::TableFlagWord({Z3DCore::SIF_KI}, separator);
    EXPECT_EQ(separator, ' ');
}

TEST(WriteCodAndEpjTables, ModuliAndRingColumns)
{
    Z3DCore core;
    FillGrowthData(core);
    Units psi;
    psi.FromString("INCH|PSI");
    Units ksi;
    ksi.FromString("INCH|KSI");
    std::ostringstream cod;
    core.WriteCodTable(cod, 0, 0, 2, -1, ' ', Z3DCore::SIF_COD | Z3DCore::SIF_MODULI, psi, ksi);
    std::vector<std::string> lines = TableLines(cod.str());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "NCoord COD Modulus-0 Modulus-1");
    const std::string tail = " (no units)";
    ASSERT_GT(lines[1].size(), tail.size());
    EXPECT_EQ(lines[1].substr(lines[1].size() - tail.size()), tail);
    EXPECT_EQ(lines[2], "0.1 0.004 30 0.3");

    std::ostringstream epj;
    core.WriteEpjTable(epj, 0, 0, 2, -1, ',', Z3DCore::SIF_CRD, Units(), Units());
    lines = TableLines(epj.str());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,Ring_2,Ring_3,Ring_4,Crk-x,Crk-y,Crk-z");
    EXPECT_EQ(lines[3], "1,3,2,5,2,0.5,0");
}

} // namespace
