#include "core/Z3DCore.h"
#include "core/tests/TextLines.h"

#include "base/NumberText.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "fracture/drivers/ResolvedSifs.h"
#include "records/CrackGrowthData.h"
#include "records/SifPath.h"
#include "transforms/ModelMaterials.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using ZCore::Z3DCore;
using ZTools::FrontPoint;
using ZTools::Trivex;
using ZTools::Units;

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
    // Load step 2 gets no sub-steps but still owns a result set, so the map covers 3 + 1 = 4 sets,
    // as many as each point is given below.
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
        // The position in each list is the result set number, so all lists must grow together in
        // this order.
        for (int set = 0; set < 4; ++set) {
            const double scale = (p + 1) * (set + 1);
            point.Ks.Append(Trivex(scale, 10 * scale, 100 * scale));
            point.Js.Append(set + 1);
            point.Temp.Append(20 + set);
            point.CODs.Append(Trivex(0.001 * scale, 0, 0));
            // Three rings per point. The first varies with the set and the third with the point,
            // so a mixed-up set, point or column changes the text: point 2 in set 3 holds 3, 2, 5.
            point.EPJs.Append(ZTools::List<double>{1.0 * set, 2.0, 3.0 + p});
        }
        point.EditExtras().Moduli = 30000.0;
        point.EditExtras().Moduli2 = 0.3;
        data.steps[0].fronts[0].points.Append(point);
    }
}

// Fixes the comma as separator. With the default units nothing is converted and no units line is
// written, so a full table has four lines: the header and three points.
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
    std::vector<std::string> lines = ZCoreTest::TextLines(SifTable(core, 0, 0, 1, -1, k3));
    // An assertion rather than an expectation, because the lines are indexed next and a short
    // table must end the test first.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,KI_1,KII_1,KIII_1,KI_2,KII_2,KIII_2,KI_3,KII_3,KIII_3");
    // Point 1 has the scale 2 × (set + 1), so sets 0 to 2 give KI 2, 4, 6, with KII and KIII 10
    // and 100 times that.
    EXPECT_EQ(lines[2], "0.25,2,20,200,4,40,400,6,60,600");

    struct Case {
        int subStep;
        const char* header;
        const char* row;
    };
    // Sub-step -2 picks the last sub-step alone: set 2 gives point 0 a KI of 3. Sub-step 2 is set
    // 1 and gives 2. With a single set the column names carry no sub-step suffix.
    const Case single[] = {{-2, "NCoord,KI", "0.1,3"}, {2, "NCoord,KI", "0.1,2"}};
    for (const Case& c : single) {
        SCOPED_TRACE(c.subStep);
        lines = ZCoreTest::TextLines(SifTable(core, 0, 0, 1, c.subStep, Z3DCore::SIF_KI));
        EXPECT_EQ(lines[0], c.header);
        EXPECT_EQ(lines[1], c.row);
    }

    // Load step N+1 sums the final sub-steps; the temperature is not summed
    // but is the one of load step 0, the first result set (20, not 0).
    lines = ZCoreTest::TextLines(SifTable(core, 0, 0, 3, -1, Z3DCore::SIF_KI | Z3DCore::SIF_J | Z3DCore::SIF_TEMP));
    EXPECT_EQ(lines[0], "NCoord,KI,J,TEMP");
    // KI is 3 from set 2 plus 4 from set 3, and J is the same sum. Adding every sub-step would
    // give 1 + 2 + 3 + 4 = 10 instead.
    EXPECT_EQ(lines[1], "0.1,7,7,20");

    // REVERSE mirrors the normalized coordinate and moves it with its row.
    lines = ZCoreTest::TextLines(SifTable(core, 0, 0, 2, -1, Z3DCore::SIF_KI | Z3DCore::SIF_CRD | Z3DCore::SIF_REVERSE));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,KI,X,Y,Z");
    // The last point comes first: 1 - 1.0 = 0, with its own KI of 3 × 4 = 12 and its own X of 2.
    // The rows are turned around as well, so the first column still rises.
    EXPECT_EQ(lines[1], "0,12,2,0.5,0");
    EXPECT_EQ(lines[2], "0.75,8,1,0.5,0");
    EXPECT_EQ(lines[3], "0.9,4,0,0.5,0");

    // Crack step 1, front 1 and crack step -2 do not exist in the data. Each must give the header
    // alone, with neither rows nor a failure.
    for (const auto& [step, front] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-2, 0}}) {
        SCOPED_TRACE(step * 10 + front);
        EXPECT_EQ(SifTable(core, step, front, 2, -1, Z3DCore::SIF_KI), "NCoord,KI\n");
    }
}

// Writing a table reads the growth data: without a stored load-step map it
// uses the default one (a load step per result set) and stores none.
TEST(WriteSifTable, DataWithoutALoadStepMapIsLeftWithout)
{
    Z3DCore core;
    FillGrowthData(core);
    core.growthData->loadCaseMaps.Clear();
    const std::vector<std::string> lines = ZCoreTest::TextLines(SifTable(core, 0, 0, 2, -1, Z3DCore::SIF_KI));
    ASSERT_EQ(lines.size(), 4u);
    // One load step per result set makes load step 2 the set 1, hence KI 2. With the stored map it
    // would be set 3 and KI 4.
    EXPECT_EQ(lines[1], "0.1,2");
    EXPECT_EQ(core.growthData->loadCaseMaps.Count(), 0);
}

TEST(WriteSifTable, NumberTextUnitsLineAndConversion)
{
    Z3DCore core;
    FillGrowthData(core);
    // A reference into the stored data, so the edits below reach the writer. Index 3 is the set
    // that load step 2 reads.
    ZTools::FrontPoint& point = core.growthData->steps[0].fronts[0].points[0];
    point.Ks[3] = Trivex(0.1, 2.0, 1e-7);
    point.Js[3] = 1.23456789012345;
    const int flags = Z3DCore::SIF_KI | Z3DCore::SIF_KII | Z3DCore::SIF_KIII | Z3DCore::SIF_J;
    // Crack step -1 and front -1 are accepted, unlike the -2 above, and here reach the only step
    // and front.
    std::vector<std::string> lines = ZCoreTest::TextLines(SifTable(core, -1, -1, 2, -1, flags));
    // Numbers are cut to 12 significant digits without trailing zeros: 2.0 becomes 2, and
    // 1.23456789012345 loses its last three digits.
    EXPECT_EQ(lines[1], "0.1,0.1,2,1e-07,1.23456789012");

    Units inchKsi;
    inchKsi.FromString("INCH|KSI");
    Units meterMpa;
    meterMpa.FromString("M|MPA");
    lines = ZCoreTest::TextLines(SifTable(core, 0, 0, 2, -1, Z3DCore::SIF_KI, inchKsi, meterMpa));
    ASSERT_EQ(lines.size(), 5u);   // header, units, three rows
    EXPECT_EQ(lines[1].substr(0, 13), "(normalized),");
    // KI of point 0 is the 0.1 set above. The factor from ksi √in to MPa √m is about 1.0988435,
    // giving 0.10988; the first column has no unit and is skipped by searching for the comma.
    EXPECT_NEAR(std::stod(lines[2].substr(lines[2].find(',') + 1)), 0.1 * 1.0988435, 1e-5);
}

TEST(TableFlagWord, LastSeparatorWordWins)
{
    char separator = 0;
    const int flags = Z3DCore::TableFlagWord({Z3DCore::SIF_KI, Z3DCore::SIF_COMMA, Z3DCore::SIF_TAB}, separator);
    EXPECT_EQ(separator, '\t');
    // The separator words stay in the flag word, both of them, although only the last one decides
    // the character.
    EXPECT_EQ(flags, Z3DCore::SIF_KI | Z3DCore::SIF_COMMA | Z3DCore::SIF_TAB);
    // Without a separator word the result is a space, and the tab left by the first call must be
    // overwritten.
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
    std::vector<std::string> lines = ZCoreTest::TextLines(cod.str());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "NCoord COD Modulus-0 Modulus-1");
    const std::string tail = " (no units)";
    // Guards the subtraction below: the sizes are unsigned, so a shorter line would wrap around to
    // a huge start position.
    ASSERT_GT(lines[1].size(), tail.size());
    // The unit text itself contains a space, which is also the separator here, so the end of the
    // line is compared instead of a split field.
    EXPECT_EQ(lines[1].substr(lines[1].size() - tail.size()), tail);
    // Set 3 gives point 0 an opening of 0.001 × 4 = 0.004. The first modulus goes from 30000 psi
    // to 30 ksi, while the second has no unit and stays 0.3.
    EXPECT_EQ(lines[2], "0.1 0.004 30 0.3");

    std::ostringstream epj;
    core.WriteEpjTable(epj, 0, 0, 2, -1, ',', Z3DCore::SIF_CRD, Units(), Units());
    lines = ZCoreTest::TextLines(epj.str());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,Ring_2,Ring_3,Ring_4,Crk-x,Crk-y,Crk-z");
    EXPECT_EQ(lines[3], "1,3,2,5,2,0.5,0");

    // The load step after the last sums each ring over the load steps' final
    // results (load step 1's last sub step, set 2, and load step 2, set 3).
    std::ostringstream sum;
    core.WriteEpjTable(sum, 0, 0, 3, -1, ',', 0, Units(), Units());
    lines = ZCoreTest::TextLines(sum.str());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], "NCoord,Ring_2,Ring_3,Ring_4");
    // Point 2 holds 2, 2, 5 in set 2 and 3, 2, 5 in set 3, which add up to 5, 4, 10.
    EXPECT_EQ(lines[3], "1,5,4,10");
}

std::vector<std::string> Fields(const std::string& line, char separator)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    // Empty fields between separators are kept, so column numbers stay right, but an empty field
    // at the very end of a line is dropped.
    while (std::getline(in, field, separator))
        fields.push_back(field);
    return fields;
}

/// A core with the growth data above and an isotropic steel as material 1
/// (or of the section given, which every front point's element then has).
void FillResolvedCore(Z3DCore& core, int section = 1)
{
    // Must come first: the loop below writes the section into the points created here.
    FillGrowthData(core);
    core.femModel = std::make_unique<ZTools::FemModel>();
    ZTools::Fem::MatProps& steel = core.femModel->AddMatProps("steel");
    steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 200000.0, 0.0);
    steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.3, 0.0);
    core.femModel->AddSection(section).matId = steel.id;
    for (FrontPoint& point : core.growthData->steps[0].fronts[0].points)
        point.SectId[0] = static_cast<std::int16_t>(section);
}

TEST(WriteResolvedSifTable, SlipSystemLabelsAndTheMaximumOfTwelve)
{
    Z3DCore core;
    FillResolvedCore(core);
    const int planes = Z3DCore::RS_SPPP | Z3DCore::RS_SPNN | Z3DCore::RS_SNPN | Z3DCore::RS_SNNP;
    const int quantities = Z3DCore::RS_KRSS | Z3DCore::RS_KRNS | Z3DCore::RS_RRAT;
    std::ostringstream out;
    core.WriteResolvedSifTable(out, 0, 0, 0, 2, -1, ',', planes | quantities | Z3DCore::RS_SSMAX, Units(), Units());
    const std::vector<std::string> lines = ZCoreTest::TextLines(out.str());
    ASSERT_EQ(lines.size(), 5u);   // the ratio columns carry "(ratio)"
    const std::vector<std::string> header = Fields(lines[0], ',');
    // One coordinate, three maxima, and 4 planes × 3 quantities × 3 directions = 36 columns make
    // 40. The plane columns start at 4 and each plane takes nine, so the fourth plane starts at 4
    // + 27 = 31.
    ASSERT_EQ(header.size(), 40u);
    EXPECT_EQ(header[1], "Max_Krss");
    EXPECT_EQ(header[3], "Max_Krss/ns");
    EXPECT_EQ(header[4], "Krss(111)[01-1]");
    EXPECT_EQ(header[7], "Krns(111)[01-1]");
    EXPECT_EQ(header[31], "Krss(-1-11)[0-1-1]");
    EXPECT_EQ(header[39], "Krss/ns(-1-11)[-110]");
    EXPECT_EQ(Fields(lines[1], ',')[3], "(ratio)");
    for (size_t r = 2; r < lines.size(); ++r) {
        const std::vector<std::string> row = Fields(lines[r], ',');
        // Starts below any value in the table, because the maximum is signed and could be
        // negative.
        double largest = -1e300;
        for (int plane = 0; plane < 4; ++plane)
            for (int d = 0; d < 3; ++d)
                largest = std::max(largest, std::stod(row[4 + 9 * plane + d]));
        EXPECT_EQ(std::stod(row[1]), largest);
    }

    // Without plane columns the maximum is still over all twelve systems.
    std::ostringstream maxOnly;
    core.WriteResolvedSifTable(maxOnly, 0, 0, 0, 2, -1, ',', Z3DCore::RS_KRSS | Z3DCore::RS_SSMAX, Units(), Units());
    const std::vector<std::string> shortLines = ZCoreTest::TextLines(maxOnly.str());
    ASSERT_EQ(shortLines.size(), 4u);
    EXPECT_EQ(shortLines[0], "NCoord,Max_Krss");
    EXPECT_EQ(Fields(shortLines[1], ',')[1], Fields(lines[2], ',')[1]);
}

TEST(WriteResolvedMaxDirTable, AnglesInDegreesAndTheFourthPlaneLabel)
{
    Z3DCore core;
    FillResolvedCore(core);
    const int flags = Z3DCore::RS_KRSS | Z3DCore::RS_SNNP | Z3DCore::RS_M_ALPHA_SP | Z3DCore::RS_SSMAX
                      | Z3DCore::RS_ALPHA;
    std::ostringstream out;
    core.WriteResolvedMaxDirTable(out, 0, 0, 2, -1, ',', flags, Units(), Units());
    const std::vector<std::string> lines = ZCoreTest::TextLines(out.str());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "NCoord,Krss(-1-11),Alpha(1-11),Max_Krss,Alpha");
    EXPECT_EQ(lines[1], "(normalized),,degrees,,(degrees)");

    const ZTools::FrontPoint& point = core.growthData->steps[0].fronts[0].points[1];
    ZTools::ModelMaterials materials(*core.femModel);
    const ZTools::ResolvedSifs::MaxDirResolved record =
        ZTools::ResolvedSifs::MaxDirAt(point.Ks[3], materials, point.Axes, point.Coord, point.Temp[3], 1);
    const std::vector<std::string> row = Fields(lines[3], ',');
    // Entry 3 is the angle for the fourth plane, and entry 4 the one belonging to the overall
    // maximum. They are in radians, and since text of 12 digits is compared, a conversion factor
    // with more decimals could change the last digits.
    EXPECT_EQ(row[2], ZTools::GeneralText(record.alpha[3] * 57.29577951, 12).CStr());
    EXPECT_EQ(row[4], ZTools::GeneralText(record.alpha[4] * 57.29577951, 12).CStr());
}

TEST(WriteResolvedSifPathTable, LengthsConvertedAndReversedFromTheStart)
{
    Z3DCore core;
    FillResolvedCore(core);
    ZTools::SifPath path;
    for (int e = 0; e < 3; ++e) {
        ZTools::SifPath::SifEntry entry;
        // The points lie at x = 0, 1 and 4. Uneven spacing is needed, since with equal steps the
        // reversed lengths would look the same as the original ones.
        entry.point = Trivex(e * e, 0, 0);
        entry.k_values.Append(Trivex(10, 1, 0));
        path.entries.Append(entry);
    }
    Units inch;
    inch.FromString("INCH|KSI");
    Units millimetre;
    millimetre.FromString("MM|MPA");
    std::ostringstream out;
    core.WriteResolvedSifPathTable(out, 1, path, 1, 1, ' ', Z3DCore::RS_CRD | Z3DCore::RS_REVERSE, inch, millimetre);
    const std::vector<std::string> lines = ZCoreTest::TextLines(out.str());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "Length X Y Z");
    // Lengths 0, 1, 4 in; reversed rows keep rising: 0, 3, 4 in.
    EXPECT_EQ(lines[2], "0 101.6 0 0");
    // The middle point is 4 - 1 = 3 in from the new start, or 76.2 mm, while its coordinate
    // remains 1 in, or 25.4 mm.
    EXPECT_EQ(lines[3], "76.2 25.4 0 0");
    EXPECT_EQ(lines[4], "101.6 0 0 0");
}

TEST(WriteResolvedTables, WithoutSectionOneEachPointTakesItsElementsSection)
{
    const int slipFlags = Z3DCore::RS_SPPP | Z3DCore::RS_KRSS | Z3DCore::RS_SSMAX;
    const int dirFlags = Z3DCore::RS_KRSS | Z3DCore::RS_SNNP | Z3DCore::RS_M_ALPHA_SP | Z3DCore::RS_ALPHA;
    // Runs both front table writers and joins their text, so that one comparison covers the two.
    auto tables = [&](Z3DCore& core) {
        std::ostringstream slips;
        core.WriteResolvedSifTable(slips, 0, 0, 0, 2, -1, ',', slipFlags, Units(), Units());
        std::ostringstream directions;
        core.WriteResolvedMaxDirTable(directions, 0, 0, 2, -1, ',', dirFlags, Units(), Units());
        return slips.str() + directions.str();
    };
    Z3DCore first;
    FillResolvedCore(first);
    Z3DCore seventh;
    FillResolvedCore(seventh, 7);
    const std::string expected = tables(first);
    // Tables full of nan would match each other as text and prove nothing, so the reference must
    // hold real numbers.
    ASSERT_EQ(expected.find("nan"), std::string::npos) << expected;

    ZTools::WarningCapture warnings;
    // Section 7 has the same material values as section 1 in the first core, so taking each
    // point's own section must give identical text.
    EXPECT_EQ(tables(seventh), expected);
    const std::string warning =
        "WARNING The model has no section 1: each point's resolved shear SIFs take its element's section";
    // One warning for each of the two writer calls, not one for each of the three points.
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{warning, warning}));

    // A path table's section is the caller's: a missing one is told.
    ZTools::SifPath path;
    ZTools::SifPath::SifEntry entry;
    entry.k_values.Append(Trivex(10, 1, 0));
    path.entries.Append(entry);
    std::ostringstream out;
    seventh.WriteResolvedSifPathTable(out, 1, path, 1, 1, ',', Z3DCore::RS_KRSS | Z3DCore::RS_SSMAX, Units(), Units());
    // Only the newest message is checked, because the capture still holds the two from the front
    // tables.
    EXPECT_EQ(warnings.Messages().back(),
              "WARNING The model has no section 1: the resolved shear SIFs are not numbers");
}

} // namespace
