// The fretting menu's commands through their menu items.
#include "core/CoreRecords.h"
#include "femodel/FemModel.h"
#include "growth/fretting/FrettingLifeData.h"
#include "gui/dialogs/fretting/FrettingLifeWizard.h"
#include "gui/shell/tests/ShellFixture.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using ZTools::String;

class FrettingMenu : public ApplicationObject {
protected:
    /// The application with a fretting model whose life data was read from
    /// a file of eight points on a two-term power law.
    Zorva3DObject& BuildWithLifeData()
    {
        ZTools::SettingsRegistry::Instance().WriteString("prog_defs", "fretting", "true");
        Zorva3DObject& application = Build();
        application.mainWindow->create();
        core.femModel = std::make_unique<ZTools::FemModel>();
        core.stateFlags = ZCore::Z3DCore::MeshData | ZCore::Z3DCore::Results;
        core.frettingParams = std::make_unique<ZCore::FrettingState>();
        core.frettingParams->modelFileName = String("pad.inp");
        lifeFile = GuiTest::HomeDirectory() + "/life.txt";
        std::ofstream out(lifeFile);
        out << "cycles stress\n";
        for (double n : {1e3, 3e3, 1e4, 3e4, 1e5, 3e5, 1e6, 3e6})
            out << n << ' ' << 900 * std::pow(n, -0.3) + 40 * std::pow(n, -0.05) << '\n';
        out.close();
        core.frettingParams->lifeData = std::make_unique<ZTools::FrettingLifeData>();
        core.frettingParams->lifeData->fileName = String(lifeFile.c_str());
        return application;
    }
    std::string lifeFile;
};

TEST_F(FrettingMenu, ImportNucleationDataOpensTheLifeDataWizard)
{
    Zorva3DObject& application = BuildWithLifeData();
    const ZTools::FrettingLifeData* before = core.frettingParams->lifeData.get();

    // Cancel: the core's life data stays the object it was, unread.
    std::string title;
    int points = 0;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        title = wizard->getTitle().text();
        points = wizard->page->scatter.Count();
        wizard->handle(wizard, FXSEL(SEL_COMMAND, FXDialogBox::ID_CANCEL), nullptr);
    });
    ChooseMenuItem(application, "Import Nucleation Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Fretting read data");
    EXPECT_EQ(points, 8) << "the wizard shows the file the life data read last";
    EXPECT_EQ(core.frettingParams->lifeData.get(), before);
    EXPECT_EQ(before->points.Count(), 0);

    // Finish: the core reads the file again and fits the chosen curve.
    GuiTest::AnswerModal([](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Import Nucleation Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    const ZTools::FrettingLifeData& life = *core.frettingParams->lifeData;
    EXPECT_STREQ(life.fileName.CStr(), lifeFile.c_str());
    EXPECT_EQ(life.points.Count(), 8);
    EXPECT_EQ(life.fitType, 1);
    EXPECT_EQ(life.fitId, 2);
    EXPECT_EQ(life.coefficients.Count(), 4);
}

TEST_F(FrettingMenu, AFileTheCoreCannotOpenIsShown)
{
    Zorva3DObject& application = BuildWithLifeData();
    std::string caption;
    std::vector<std::string> texts;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* wizard = dynamic_cast<FrettingReadDataWizard*>(modal);
        ASSERT_NE(wizard, nullptr);
        // The file goes away between the page's read and the core's.
        std::remove(lifeFile.c_str());
        CancelNextBox(caption, texts);
        wizard->handle(wizard->finishButton, FXSEL(SEL_COMMAND, FXDialogBox::ID_ACCEPT), nullptr);
    });
    ChooseMenuItem(application, "Import Nucleation Data...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    bool named = false;
    for (const std::string& text : texts)
        named = named || text.find(lifeFile) != std::string::npos;
    EXPECT_TRUE(named) << "the message names the file";
}

} // namespace
