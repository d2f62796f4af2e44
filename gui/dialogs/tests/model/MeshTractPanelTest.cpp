/*
 * Checks the page that takes a mesh file and a stress or strain file from another solver. Each
 * test builds the page through the shared fixture with a mask of offered solvers, a starting
 * solver code and a stress-or-strain flag, then reads results back from the page's widgets and
 * from the wizard's named values. The file-type tables are checked directly per solver code, and
 * the browse dialog is checked to use the same types.
 */
#include "gui/dialogs/model/MeshTractPanel.h"

#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/model/TractionPageFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace FX;
using ZTools::String;
namespace adt = AnalysisTesting;

namespace {
using TractionPages = TractionTesting::PageFixture;
} // namespace

TEST_F(TractionPages, MeshPageOffersTheMasksSolversAndNeedsBothFiles)
{
    Show();
    auto* page = Make<MeshTractPanel>(2 | 4, 8, true);
    // The mask 2 | 4 alone decides which buttons exist. The starting code 8 is outside it, so
    // neither button is checked, yet the wizard still holds 8.
    ASSERT_EQ(page->solverButtons.Count(), 2);
    EXPECT_STREQ(page->solverButtons[0]->getText().text(), "ANSYS");
    EXPECT_STREQ(page->solverButtons[1]->getText().text(), "ABAQUS");
    EXPECT_FALSE(page->solverButtons[0]->getCheck());
    EXPECT_FALSE(page->solverButtons[1]->getCheck());
    EXPECT_EQ(wizard->GetInt(String("analysis_code")), 8);
    EXPECT_EQ(wizard->GetInt(String("external_step")), 1);
    EXPECT_EQ(wizard->GetInt(String("external_substep")), -1);
    EXPECT_DOUBLE_EQ(wizard->GetDouble(String("external_scale")), 1.0);

    // Typed names complete the page.
    EXPECT_FALSE(page->IsComplete());
    page->meshFile.Set(String("part.inp"));
    EXPECT_FALSE(page->IsComplete());
    page->stressFile.Set(String("part.odb"));
    EXPECT_TRUE(page->IsComplete());

    // The results dialog follows the chosen solver.
    page->code.Set(4);
    const std::string path = adt::HomeFile("field.odb", "x");
    std::string patterns, title;
    adt::AnswerFileDialog(path, nullptr, &patterns, &title);
    page->OnBrowseStress(nullptr, 0, nullptr);
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Locate the stress file");
    // One ASSERT on the last pattern is enough: a failed find gives npos, the largest size_t, so
    // the strictly rising chain up to a found "*.dtp" fails if an earlier pattern is absent.
    const size_t odb = patterns.find("*.odb"), fil = patterns.find("*.fil"), rpt = patterns.find("*.rpt"),
                 dtp = patterns.find("*.dtp");
    ASSERT_NE(dtp, std::string::npos);
    EXPECT_TRUE(odb < fil && fil < rpt && rpt < dtp) << patterns;
    EXPECT_STREQ(wizard->GetString(String("external_stress_file")).CStr(), path.c_str());
}

TEST_F(TractionPages, FileTypesOfEachSolver)
{
    struct Case {
        int code;
        std::vector<std::string> mesh, stress, temperature;
    };
    // The expected order matters, since the lists are compared element by element. Code 1 has no
    // mesh or temperature types but still offers dtp for stress.
    const Case cases[] = {
        {2, {"cdb"}, {"str", "dtp"}, {"cdb"}},
        {4, {"inp"}, {"odb", "fil", "rpt", "dtp"}, {"inp"}},
        {8, {"dat", "nas", "bdf"}, {"pch", "dtp"}, {"dat", "nas", "bdf"}},
        {16, {"i"}, {"e", "dtp"}, {"fi"}},
        {32, {"hd5"}, {"dtp"}, {"hd5"}},
        {1, {}, {"dtp"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(GuiTest::Texts(MeshFileTypes(c.code).extensions), c.mesh);
        EXPECT_EQ(GuiTest::Texts(StressFileTypes(c.code).extensions), c.stress);
        EXPECT_EQ(GuiTest::Texts(TemperatureFileTypes(c.code).extensions), c.temperature);
    }
    // Names run parallel to the extensions: for code 4, index 0 is odb and index 3 is dtp.
    EXPECT_STREQ(StressFileTypes(4).names[0].CStr(), "Abaqus odb");
    EXPECT_STREQ(StressFileTypes(4).names[3].CStr(), "Zorva3D dtp");
}

TEST_F(TractionPages, StrainWordingAndSierraRows)
{
    auto* strain = Make<MeshTractPanel>(2 | 4 | 8, 4, false);
    const std::string labels = adt::LabelTexts(strain);
    EXPECT_NE(labels.find("Mesh Based Strain Distribution"), std::string::npos);
    EXPECT_NE(labels.find("Strain filename:"), std::string::npos);
    EXPECT_NE(labels.find("Strain scaling: "), std::string::npos);
    EXPECT_EQ(labels.find("Stress"), std::string::npos);
    // Strain mode changes the wording only; the file name is still stored under the stress key.
    strain->stressFile.Set(String("field.rpt"));
    EXPECT_STREQ(wizard->GetString(String("external_stress_file")).CStr(), "field.rpt");

    auto* sierra = Make<MeshTractPanel>(16, 16, true);
    const std::string rows = adt::LabelTexts(sierra);
    EXPECT_NE(rows.find("Final timestep"), std::string::npos);
    EXPECT_NE(rows.find("All timesteps"), std::string::npos);
    // Code 16 shows timestep rows in place of the load step row, while external_step still reads
    // 1.
    EXPECT_EQ(rows.find("External load step: "), std::string::npos);
    EXPECT_EQ(wizard->GetInt(String("external_step")), 1);
}

