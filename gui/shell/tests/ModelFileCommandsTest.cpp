// The File menu's model commands and the database open with its check of the
// files a database names, over a core that records what it is asked to do.
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "gui/commands/ModelFileCommands.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/tests/ShellFixture.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <filesystem>
#include <fstream>

namespace {

using ZTools::List;
using ZTools::String;

/// A core that records the model file operations instead of doing them.
class ModelFileCore : public ZCore::Z3DCore {
public:
    void OpenZdbModel(const String& fileName, const String& origMeshFile, const List<String>& extraFiles,
                      const String& meshFile, const String& respFile, const String& globalFile) override
    {
        ++opens;
        opened = {fileName.CStr(), origMeshFile.CStr(), meshFile.CStr(), respFile.CStr(), globalFile.CStr()};
        extras = GuiTest::Texts(extraFiles);
        if (openError)
            throw ZCore::ExceptionBase(openError, "detail");
    }
    bool SetWorkingDirectory(const String& directory) override
    {
        workingDirectory = directory;
        directories.push_back(directory.CStr());
        return true;
    }
    int opens = 0;
    std::vector<std::string> opened;
    std::vector<std::string> extras;
    std::vector<std::string> directories;
    int openError = 0;
};

void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

/// A box's caption and texts, then the given button.
std::function<void(FXWindow*)> BoxAnswer(std::string& caption, std::vector<std::string>& texts,
                                         FXSelector button = FXDialogBox::ID_CANCEL)
{
    return [&caption, &texts, button](FXWindow* modal) {
        caption = static_cast<FXTopWindow*>(modal)->getTitle().text();
        texts.clear();
        CollectLabels(modal, texts);
        modal->handle(nullptr, FXSEL(SEL_COMMAND, button), nullptr);
    };
}

class ModelFiles : public ApplicationObject {
protected:
    Zorva3DObject& Start()
    {
        Zorva3DObject& application = Build(&fileCore);
        application.mainWindow->create();
        // No session log files in the test's directories.
        application.recordSession = false;
        return application;
    }
    std::string Dir() const { return scratch.path; }
    ModelFileCore fileCore;
    TempDirectory scratch;
};

} // namespace

TEST_F(ModelFiles, FilesFoundBesideTheDatabaseAreTakenWithoutAskingAndAFullMeshNameIsCorrected)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    for (const char* name : {"orig.cdb", "Part.cdb", "Part.dtp", "glob.cdb", "load2.cdb"})
        Write(dir + "/" + name, "x\n");
    Write(dir + "/job.zdb", "Z3D_V7\n(\nORIG_MODEL_NAME: /gone/orig.cdb\nEXTRA_MODEL_FILES: 1\n/gone/load2.cdb\n)\n"
                            "STATICMETA\n(\nMESH_FILE: /gone/Part_FULL.cdb\nRSLT_FILE: /gone/Part.dtp\n"
                            "GLOBAL_FILE: /gone/glob.cdb\n)\n");
    fileCore.stateFlags |= ZCore::Z3DCore::AutoGrowthRun | ZCore::Z3DCore::MeshData;
    ZTools::WarningCapture warnings;

    EXPECT_TRUE(OpenModelDatabase(application, String((dir + "/job.zdb").c_str())));
    ASSERT_EQ(fileCore.opens, 1);
    EXPECT_EQ(fileCore.opened, (std::vector<std::string>{dir + "/job.zdb", dir + "/orig.cdb", dir + "/Part.cdb",
                                                         dir + "/Part.dtp", dir + "/glob.cdb"}));
    EXPECT_EQ(fileCore.extras, std::vector<std::string>{dir + "/load2.cdb"});
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{"WARNING MESH_FILE in zdb refers to _full.cdb;",
                                                             "WARNING Checking for correct file"}));
    EXPECT_EQ(fileCore.stateFlags, ZCore::Z3DCore::MeshData);
}

TEST_F(ModelFiles, ADeclinedCrackedMeshOpensNothing)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    Write(dir + "/job.zdb", "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: /gone/m.cdb\nRSLT_FILE: r.dtp\n)\n");
    std::string title;
    std::string caption;
    std::vector<std::string> texts;
    AnswerInTurn({FileDialogAnswer("", &title), BoxAnswer(caption, texts)});
    EXPECT_FALSE(OpenModelDatabase(application, String((dir + "/job.zdb").c_str())));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Locate the file m.cdb");
    EXPECT_EQ(caption, "Missing cracked mesh");
    EXPECT_TRUE(Contains(texts, "Without cracked mesh file, this model cannot be opened"));
    EXPECT_EQ(fileCore.opens, 0);
}

TEST_F(ModelFiles, AFileLocatedByTheUserMovesTheSearchAndADeclinedLoadFileIsHandedOnEmpty)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    const std::string other = dir + "/other";
    std::filesystem::create_directory(other);
    Write(other + "/m.cdb", "x\n");
    Write(other + "/r.dtp", "x\n");
    Write(dir + "/job.zdb", "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: /gone/m.cdb\nRSLT_FILE: /gone/r.dtp\n"
                            ")\nEXTRA_MODEL_FILES: 1\n/gone/step.inp\n");
    std::string caption;
    std::vector<std::string> texts;
    AnswerInTurn({FileDialogAnswer(other + "/m.cdb"), FileDialogAnswer(""), BoxAnswer(caption, texts)});
    EXPECT_TRUE(OpenModelDatabase(application, String((dir + "/job.zdb").c_str())));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Missing extra load step file");
    ASSERT_EQ(fileCore.opens, 1);
    EXPECT_EQ(fileCore.opened[2], other + "/m.cdb");
    EXPECT_EQ(fileCore.opened[3], other + "/r.dtp");
    EXPECT_EQ(fileCore.extras, std::vector<std::string>{""});
}

TEST_F(ModelFiles, ABlankDatabaseIsAnEmptyDatabaseError)
{
    Zorva3DObject& application = Start();
    Write(Dir() + "/job.zdb", "\n  \n\t\n");
    std::string caption;
    std::vector<std::string> texts;
    AnswerInTurn({BoxAnswer(caption, texts)});
    EXPECT_FALSE(OpenModelDatabase(application, String((Dir() + "/job.zdb").c_str())));
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_TRUE(Contains(texts, "Error: \nUnknown exception code (0) with detail (Empty zdb file)"));
    EXPECT_EQ(fileCore.opens, 0);
}

TEST_F(ModelFiles, AnOldDatabaseWithoutAGlobalModelAsksForOne)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    Write(dir + "/m.cdb", "x\n");
    Write(dir + "/global.inp", "x\n");
    const std::string database = dir + "/job.zdb";
    Write(database, "Z3D_V6\nORIG_MODEL_NAME: o.inp\nSTATICMETA\n(\nMESH_FILE: " + dir + "/m.cdb\n)\n");

    // The uncracked model is declined; the global model is chosen.
    std::string caption;
    std::vector<std::string> texts;
    std::string question;
    std::vector<std::string> questionTexts;
    std::string title;
    AnswerInTurn({FileDialogAnswer(""), BoxAnswer(caption, texts),
                  BoxAnswer(question, questionTexts, FXMessageBox::ID_CLICKED_YES),
                  FileDialogAnswer(dir + "/global.inp", &title)});
    EXPECT_TRUE(OpenModelDatabase(application, String(database.c_str())));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Missing uncracked mesh");
    EXPECT_EQ(question, "Global Model?");
    EXPECT_TRUE(Contains(questionTexts, "Is this a submodel with an associated global model?"));
    EXPECT_EQ(title, "Select the global model file");
    ASSERT_EQ(fileCore.opens, 1);
    EXPECT_EQ(fileCore.opened[1], "");
    EXPECT_EQ(fileCore.opened[4], dir + "/global.inp");

    // "No" opens it without a global model.
    AnswerInTurn({FileDialogAnswer(""), BoxAnswer(caption, texts),
                  BoxAnswer(question, questionTexts, FXMessageBox::ID_CLICKED_NO)});
    EXPECT_TRUE(OpenModelDatabase(application, String(database.c_str())));
    ASSERT_EQ(fileCore.opens, 2);
    EXPECT_EQ(fileCore.opened[4], "");
}

TEST_F(ModelFiles, AMissingNodeMapIsANoteAndOtherCoreErrorsFailTheOpen)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    Write(dir + "/m.cdb", "x\n");
    const std::string database = dir + "/job.zdb";
    Write(database, "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    const struct {
        int code;
        bool opened;
        const char* caption;
    } cases[] = {{159, true, "No Node Map"}, {150, false, "ZORVA3D Error"}};
    for (const auto& c : cases) {
        fileCore.openError = c.code;
        fileCore.stateFlags = ZCore::Z3DCore::AutoGrowthRun;
        std::string caption;
        std::vector<std::string> texts;
        AnswerInTurn({BoxAnswer(caption, texts)});
        EXPECT_EQ(OpenModelDatabase(application, String(database.c_str())), c.opened) << c.code;
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(fileCore.stateFlags & ZCore::Z3DCore::AutoGrowthRun, 0) << c.code;
    }
}
