#include "gui/commands/ModelFileCommands.h"

#include "core/Z3DCore.h"
#include "base/tests/FileSizeLimit.h"
#include "core/tests/CoreTestFixtures.h"
#include "gui/commands/ModelDatabaseHeader.h"
#include "gui/commands/tests/CommandWindowFixture.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace FX;
using ZCore::Z3DCore;
using ZTools::String;

namespace {

namespace fs = std::filesystem;

const char* kBlockResults = "LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n";

// The application as Save As sees it: the title keeps the results file it
// would name, which is the core's at the time of the update.
class TitleApplication : public Zorva3DObjectBase {
public:
    using Zorva3DObjectBase::Zorva3DObjectBase;
    void UpdateTitle() override
    {
        ++titles;
        titledResults = core->analysisMeta ? core->analysisMeta->resultFile.CStr() : "";
    }
    void ReportError(const String& message) override { errors.push_back(message.CStr()); }

    int titles = 0;
    std::string titledResults;
    std::vector<std::string> errors;
};

class SaveAs : public CommandsTest::CommandWindowFixture {
protected:
    void Prepare() override
    {
        application.mainWindow = mainWindow;
        CoreTest::PutBlock(core);
        core.modelType = 4;
        core.stateFlags |= Z3DCore::MeshData;
        fs::create_directories(At("run"));
    }
    std::string At(const std::string& name) const { return GuiTest::HomeDirectory() + "/" + name; }
    /// The header of the saved database, read as the open reads it.
    ZTools::ModelDatabaseHeader SavedHeader(const std::string& path) const
    {
        ZTools::ModelDatabaseHeader header;
        std::ifstream in(path);
        EXPECT_TRUE(ZTools::ReadModelDatabaseHeader(in, path.c_str(), header));
        return header;
    }

    Z3DCore core;
    TitleApplication application{&core};
};

/// A run of the solver's files only, with no solver started.
void RunWritingFilesOnly(Z3DCore& core, const std::string& deck)
{
    ZTools::AbaqusOutOptions options;
    options.executable = "abaqus";
    options.del_anal_files = false;
    options.only_write_files = true;
    core.RunAnalysis(4, deck.c_str(), options);
}

} // namespace

// After a run that only wrote the solver's files there are no results: the
// database saved under a new name names none, the title names none, and the
// open of that database reads it as one without results, asking for nothing.
TEST_F(SaveAs, AfterARunWritingFilesOnlyNoResultsFileIsNamed)
{
    RunWritingFilesOnly(core, At("run/model.inp"));
    ASSERT_TRUE(fs::exists(At("run/model.zdb")));

    CmdSaveAsFile command(&application);
    command.SaveModelDatabaseAs(At("saved.zdb").c_str());
    ASSERT_TRUE(fs::exists(At("saved.zdb")));
    EXPECT_TRUE(fs::exists(At("saved.inp")));
    EXPECT_FALSE(fs::exists(At("saved.dtp")));
    EXPECT_EQ(application.titles, 1);
    EXPECT_EQ(application.titledResults, "");
    const ZTools::ModelDatabaseHeader header = SavedHeader(At("saved.zdb"));
    EXPECT_EQ(header.meshFile, At("saved.inp").c_str());
    ASSERT_EQ(header.resultsFile, "");

    Z3DCore reopened;
    TitleApplication reopener(&reopened);
    reopener.mainWindow = mainWindow;
    ASSERT_TRUE(OpenModelDatabase(reopener, At("saved.zdb").c_str()));
    ASSERT_TRUE(reopened.femModel);
    EXPECT_EQ(reopened.femModel->nodes.Count(), core.femModel->nodes.Count());
    EXPECT_EQ(reopened.stateFlags & Z3DCore::Results, 0);
    ASSERT_TRUE(reopened.analysisMeta);
    EXPECT_TRUE(reopened.analysisMeta->resultFile.IsEmpty());
}

// Results that were read go beside the saved database under its name, and
// the database and the title name that copy.
TEST_F(SaveAs, ResultsThatWereReadAreCopiedAndNamed)
{
    std::ofstream(At("run/model.dtp")) << kBlockResults;
    core.ReadResponse(At("run/model.dtp").c_str(), false);
    ASSERT_NE(core.stateFlags & Z3DCore::Results, 0);

    CmdSaveAsFile command(&application);
    command.SaveModelDatabaseAs(At("saved.zdb").c_str());
    ASSERT_TRUE(fs::exists(At("saved.dtp")));
    std::ifstream copied(At("saved.dtp"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copied), {}), kBlockResults);
    EXPECT_EQ(application.titledResults, At("saved.dtp"));
    EXPECT_EQ(SavedHeader(At("saved.zdb")).resultsFile, At("saved.dtp").c_str());

    Z3DCore reopened;
    TitleApplication reopener(&reopened);
    reopener.mainWindow = mainWindow;
    ASSERT_TRUE(OpenModelDatabase(reopener, At("saved.zdb").c_str()));
    EXPECT_NE(reopened.stateFlags & Z3DCore::Results, 0);
    EXPECT_EQ(reopened.analysisMeta->resultFile, At("saved.dtp").c_str());
}

// Results that cannot be copied (here a disk too full for them) stop the save
// before anything is written: no database naming a missing results file, no
// deck, no partial copy, and the title stays that of the model as it was.
TEST_F(SaveAs, ResultsThatCannotBeCopiedStopTheSaveBeforeAnythingIsWritten)
{
    std::ofstream(At("run/model.dtp")) << kBlockResults;
    core.ReadResponse(At("run/model.dtp").c_str(), false);
    ASSERT_NE(core.stateFlags & Z3DCore::Results, 0);
    // Results much larger than the database and the deck, so that only their
    // copy meets the full disk.
    std::ofstream(At("run/model.dtp")) << std::string(1 << 20, ' ');

    CmdSaveAsFile command(&application);
    {
        const ZTools::FileSizeLimit fullDisk(1 << 18);
        command.SaveModelDatabaseAs(At("saved.zdb").c_str());
    }
    ASSERT_EQ(application.errors.size(), 1u);
    EXPECT_EQ(application.errors[0].rfind("Error writing file (" + At("saved.dtp") + ": ", 0), 0u)
        << application.errors[0];
    std::vector<std::string> written;
    for (const fs::directory_entry& entry : fs::directory_iterator(GuiTest::HomeDirectory()))
        if (entry.path().filename().string().rfind("saved", 0) == 0)
            written.push_back(entry.path().filename().string());
    EXPECT_EQ(written, std::vector<std::string>());
    EXPECT_EQ(application.titles, 0);
}

// The deck and the results a saved database takes beside it are files of the
// user's too (a database named after the uncracked model would write over
// its deck): Save As names those that exist and replaces them only on Yes.
TEST_F(SaveAs, ExistingFilesBesideTheDatabaseAreReplacedOnlyOnYes)
{
    std::ofstream(At("run/model.dtp")) << kBlockResults;
    core.ReadResponse(At("run/model.dtp").c_str(), false);
    const std::string kept = "*HEADING\nthe user's own deck\n";
    std::ofstream(At("saved.inp")) << kept;
    std::ofstream(At("saved.dtp")) << "old results\n";

    struct Answer {
        FXSelector button;
        bool replaced;
    };
    for (const Answer answer :
         {Answer{FXMessageBox::ID_CLICKED_NO, false}, Answer{FXMessageBox::ID_CLICKED_YES, true}}) {
        SCOPED_TRACE(answer.replaced ? "Yes" : "No");
        std::string caption, text;
        GuiTest::AnswerModal([&, answer](FXWindow* modal) {
            caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
            text = growth_testing::MessageText(modal);
            modal->handle(modal, FXSEL(SEL_COMMAND, answer.button), nullptr);
        });
        CmdSaveAsFile command(&application);
        command.SaveModelDatabaseAs(At("saved.zdb").c_str());
        EXPECT_TRUE(GuiTest::ModalAnswered());
        EXPECT_EQ(caption, "File Exists");
        EXPECT_EQ(text, "These files exist:\n" + At("saved.inp") + "\n" + At("saved.dtp") + "\nReplace them?");
        std::ifstream deck(At("saved.inp"));
        const std::string now(std::istreambuf_iterator<char>(deck), {});
        EXPECT_EQ(now != kept, answer.replaced);
        EXPECT_EQ(fs::exists(At("saved.zdb")), answer.replaced);
    }
}

// Save As chosen on an existing database asks before replacing it (the
// file dialog's question); Cancel keeps the database and writes nothing.
TEST_F(SaveAs, AnExistingDatabaseIsKeptWhenTheUserDoesNotAgree)
{
    const std::string old = "the database of an earlier run\n";
    std::ofstream(At("saved.zdb")) << old;
    std::string caption, text;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* box = dynamic_cast<Z3DDialogBox*>(modal);
        ASSERT_NE(box, nullptr);
        auto* browser = dynamic_cast<Z3DFilePanel*>(box->Panel());
        ASSERT_NE(browser, nullptr);
        browser->path.Set(String(GuiTest::HomeDirectory().c_str()));
        browser->fileName.Set(String("saved.zdb"));
        GuiTest::AnswerModal([&](FXWindow* question) {
            caption = static_cast<FXTopWindow*>(question)->getTitle().text();
            text = growth_testing::MessageText(question);
            question->handle(question, FXSEL(SEL_COMMAND, FXMessageBox::ID_CLICKED_CANCEL), nullptr);
        });
        box->handle(box->acceptButton, FXSEL(SEL_COMMAND, Z3DDialogBox::ID_PANEL_ACCEPT), nullptr);
    });
    CmdSaveAsFile command(&application);
    command.Execute();
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "File Exists");
    EXPECT_EQ(text, "File (" + At("saved.zdb") + ") exists. Overwrite?");
    std::ifstream database(At("saved.zdb"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(database), {}), old);
    EXPECT_FALSE(fs::exists(At("saved.inp")));
    EXPECT_EQ(application.titles, 0);
}

// A submodel's database saved without the node map its global model needs is
// not opened with that model: the window says what is missing and keeps the
// model it had.
TEST_F(SaveAs, ADatabaseWithoutTheNodeMapOfItsGlobalModelIsNotOpenedAndTheModelStays)
{
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    core.analysisMeta->analysisType = 4;
    core.SaveMeshModel(At("g.inp").c_str(), 4, ZTools::List<Z3DCore::AnalysisFlags>{Z3DCore::AF_NO_MERGE});
    core.SaveZdbModel(At("sub.zdb").c_str(), At("sub.inp").c_str(), "", At("g.inp").c_str(), 4,
                      ZTools::List<Z3DCore::AnalysisFlags>());

    Z3DCore reopened;
    CoreTest::PutBlock(reopened);
    reopened.stateFlags |= Z3DCore::MeshData;
    const ZTools::FemModel* model = reopened.femModel.get();
    TitleApplication reopener(&reopened);
    reopener.mainWindow = mainWindow;
    EXPECT_FALSE(OpenModelDatabase(reopener, At("sub.zdb").c_str()));
    ASSERT_EQ(reopener.errors.size(), 1u);
    EXPECT_EQ(reopener.errors[0].rfind("No SUBMODEL_NODE_MAP in zdb file\n" + At("sub.zdb") + ": ", 0), 0u)
        << reopener.errors[0];
    EXPECT_EQ(reopened.femModel.get(), model);
    EXPECT_NE(reopened.stateFlags & Z3DCore::MeshData, 0);
}
