#include "gui/dialogs/modelfiles/MeshOutWizard.h"

#include "core/Z3DCore.h"
#include "gui/dialogs/modelfiles/SaveAsWizards.h"
#include "gui/dialogs/tests/analysis/AnalysisDialogTesting.h"
#include "gui/dialogs/tests/modelfiles/ModelFileTesting.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/testing/GuiTest.h"
#include "gui/view/ViewMakers.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

using namespace FX;
using namespace ZTools;
using namespace ModelFileTesting;

namespace {

class ExportWizards : public AnalysisTesting::ShownWindowTest {
protected:
    void SetUp() override
    {
        ShownWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterViewMakers();
    }
    ZCore::Z3DCore core;
    WizardTestApp app{&core};
};

} // namespace

TEST_F(ExportWizards, ExportShowsTheDefaultsAndHandsBackThePath)
{
    MeshOutWizard wizard(window, &app);
    MeshOutRecord defaults;
    defaults.solverCode = 2;
    defaults.fileName = "bracket_EXPORT";
    defaults.hasGlobal = false;
    defaults.merge = false;
    defaults.quadratic = true;
    defaults.transferBcs = true;
    wizard.SetDefaults(defaults);

    std::string name, firstPattern, finish, directory;
    bool mergeEnabled = true;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* panel = PagePanel<MeshOutPanel>(modal);
        ASSERT_NE(panel, nullptr);
        name = panel->browser->fileName.value.CStr();
        firstPattern = panel->browser->fileTypeBox->getItemText(0).text();
        finish = PageOf(modal)->nextButton->getText().text();
        directory = panel->browser->path.value.CStr();
        Z3DCheckButtonObs* merge = CheckOf(panel, &wizard.mergeGlobalLocal);
        ASSERT_NE(merge, nullptr);
        mergeEnabled = merge->isEnabled() || wizard.mergeGlobalLocal.value;
        PressNext(modal);
    });
    ASSERT_TRUE(wizard.Execute());
    EXPECT_EQ(name, "bracket_EXPORT");
    EXPECT_EQ(firstPattern, "ANSYS (*.cdb,*.CDB)");
    EXPECT_EQ(finish, "Finish");
    EXPECT_FALSE(mergeEnabled);

    MeshOutRecord record;
    record.hasGlobal = true;
    wizard.GetResult(record);
    EXPECT_EQ(record.solverCode, 2);
    std::string expected = directory;
    if (expected.empty() || expected.back() != '/')
        expected += '/';
    EXPECT_EQ(std::string(record.fileName.CStr()), expected + "bracket_EXPORT.cdb");
    EXPECT_TRUE(record.quadratic);
    EXPECT_TRUE(record.transferBcs);
    EXPECT_FALSE(record.merge);
    EXPECT_TRUE(record.hasGlobal);
}

TEST_F(ExportWizards, UnshownSaveAsWizardAnswersItsDefaults)
{
    for (const auto& [given, expected] : {std::pair<int, int>{-1, 2}, {8, 8}}) {
        ZdbSaveAsWizard wizard(window, "Zdb output options", 2 | 4 | 8, given);
        EXPECT_EQ(wizard.GetInt(String("output_et")), 2);
        EXPECT_EQ(wizard.GetInt(String("step_info")), 0);
        EXPECT_TRUE(wizard.GetBool(String("renumber")));
        EXPECT_TRUE(wizard.GetBool(String("transfer_bc")));
        EXPECT_EQ(wizard.GetInt(String("start_node")), 1);
        EXPECT_EQ(wizard.GetInt(String("start_elem")), 1);
        EXPECT_EQ(wizard.GetInt(String("analysis_code")), expected);
    }
    AnalysisSaveAsWizard plain(window, "Save");
    EXPECT_EQ(plain.GetInt(String("output_et")), 2);
}
