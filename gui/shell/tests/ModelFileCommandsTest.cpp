// The File menu's model commands and the database open with its check of the
// files a database names, over a core that records what it is asked to do.
#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "femodel/FemModel.h"
#include "gui/commands/ModelFileCommands.h"
#include "gui/dialogs/modelfiles/MeshOutWizard.h"
#include "gui/dialogs/tests/modelfiles/ModelFileTesting.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/tests/ShellFixture.h"
#include "records/AnalysisMeta.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <filesystem>
#include <fstream>

namespace {

using ZTools::List;
using ZTools::String;

/// A core that records the model file operations instead of doing them.
class ModelFileCore : public ZCore::Z3DCore {
public:
    // The call is recorded before it can throw, so opens counts refused opens too. Tests index
    // opened by position: 0 database, 1 uncracked mesh, 2 cracked mesh, 3 results, 4 global model.
    // Each call replaces the previous list.
    void OpenZdbModel(const String& fileName, const String& origMeshFile, const List<String>& extraFiles,
                      const String& meshFile, const String& respFile, const String& globalFile) override
    {
        ++opens;
        opened = {fileName.CStr(), origMeshFile.CStr(), meshFile.CStr(), respFile.CStr(), globalFile.CStr()};
        extras = GuiTest::Texts(extraFiles);
        // Zero means success; any other value is thrown as the exception's code.
        if (openError)
            throw ZCore::ExceptionBase(openError, "detail");
    }
    void SaveZdbModel(const String& fileName, const String& meshFileName, const String& rsltFileName,
                      const String& globalFileName, int analysisCode, List<AnalysisFlags> flags) override
    {
        // A row is database, mesh, results, global file, analysis code and number of flags. The
        // two numbers become text so that a whole row compares with one list of strings.
        saved.push_back({fileName.CStr(), meshFileName.CStr(), rsltFileName.CStr(), globalFileName.CStr(),
                         std::to_string(analysisCode), std::to_string(flags.Count())});
        // Thrown after the row is stored, so a failed save still adds one entry to saved.
        if (saveError)
            throw ZCore::ExceptionBase(saveError, fileName);
    }
    void SaveMeshModel(const String& fileName, int modelType, List<AnalysisFlags> flags) override
    {
        exported.push_back(fileName.CStr());
        exportType = modelType;
        // Only the flags of the latest export are kept, while the file names pile up in exported.
        exportFlags.clear();
        for (AnalysisFlags flag : flags)
            exportFlags.push_back(flag);
    }
    void CloseModel() override { ++closes; }
    bool SetWorkingDirectory(const String& directory) override
    {
        // The inherited field is updated too, so code that reads the core's directory sees the
        // change; directories keeps the history of calls that tests compare.
        workingDirectory = directory;
        directories.push_back(directory.CStr());
        return true;
    }
    int opens = 0;
    std::vector<std::string> opened;
    std::vector<std::string> extras;
    std::vector<std::string> directories;
    int openError = 0;
    std::vector<std::vector<std::string>> saved;
    int saveError = 0;
    std::vector<std::string> exported;
    int exportType = 0;
    std::vector<int> exportFlags;
    int closes = 0;
};

// The temporary stream closes at the end of the statement, so the text is on disk when this
// returns. An existing file is replaced, and the directory has to exist already.
void Write(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

// Runs the application over the recording core with a scratch directory for the databases and the
// files they name. Tests call Start first, then write files, queue the dialog answers and give the
// command.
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
    // Beside the database lie the files it names, except that the mesh is Part.cdb while the
    // database says Part_FULL.cdb.
    for (const char* name : {"orig.cdb", "Part.cdb", "Part.dtp", "glob.cdb", "load2.cdb"})
        Write(dir + "/" + name, "x\n");
    // The /gone paths do not lead to the files, so only the name part can match: /gone/orig.cdb
    // has to be found as orig.cdb in the database's own directory.
    Write(dir + "/job.zdb", "Z3D_V7\n(\nORIG_MODEL_NAME: /gone/orig.cdb\nEXTRA_MODEL_FILES: 1\n/gone/load2.cdb\n)\n"
                            "STATICMETA\n(\nMESH_FILE: /gone/Part_FULL.cdb\nRSLT_FILE: /gone/Part.dtp\n"
                            "GLOBAL_FILE: /gone/glob.cdb\n)\n");
    // Two bits go in so that the last check can tell them apart: the open has to clear
    // AutoGrowthRun and leave MeshData set.
    fileCore.stateFlags |= ZCore::Z3DCore::AutoGrowthRun | ZCore::Z3DCore::MeshData;
    ZTools::WarningCapture warnings;

    // No dialog answer is queued, since everything is expected to be found without a question.
    EXPECT_TRUE(OpenModelDatabase(application, String((dir + "/job.zdb").c_str())));
    ASSERT_EQ(fileCore.opens, 1);
    EXPECT_EQ(fileCore.opened, (std::vector<std::string>{dir + "/job.zdb", dir + "/orig.cdb", dir + "/Part.cdb",
                                                         dir + "/Part.dtp", dir + "/glob.cdb"}));
    // The extra file is relocated in the same way, from /gone/load2.cdb to load2.cdb beside the
    // database.
    EXPECT_EQ(fileCore.extras, std::vector<std::string>{dir + "/load2.cdb"});
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string>{"WARNING MESH_FILE in zdb refers to _full.cdb;",
                                                             "WARNING Checking for correct file"}));
    EXPECT_EQ(fileCore.stateFlags, ZCore::Z3DCore::MeshData);
}

TEST_F(ModelFiles, ADeclinedCrackedMeshOpensNothing)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    // r.dtp does not exist either, but the answers below cover only the mesh: declining that ends
    // the open before the results are asked about.
    Write(dir + "/job.zdb", "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: /gone/m.cdb\nRSLT_FILE: r.dtp\n)\n");
    std::string title;
    std::string caption;
    std::vector<std::string> texts;
    // The answers are used in the order given and must be queued before the open, which waits in
    // each dialog. An empty file name stands for cancelling the file dialog.
    AnswerInTurn({FileDialogAnswer("", &title), BoxAnswer(caption, texts)});
    EXPECT_FALSE(OpenModelDatabase(application, String((dir + "/job.zdb").c_str())));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The title shows the bare name m.cdb, without the /gone directory stored in the database.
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
    // Both files lie in the subdirectory, not beside the database, so the first search finds
    // neither.
    Write(other + "/m.cdb", "x\n");
    Write(other + "/r.dtp", "x\n");
    Write(dir + "/job.zdb", "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: /gone/m.cdb\nRSLT_FILE: /gone/r.dtp\n"
                            ")\nEXTRA_MODEL_FILES: 1\n/gone/step.inp\n");
    std::string caption;
    std::vector<std::string> texts;
    // Only the mesh and the load file are asked for. Once the user picks other/m.cdb, r.dtp is
    // found in the same directory without a dialog; the second, empty answer belongs to step.inp.
    AnswerInTurn({FileDialogAnswer(other + "/m.cdb"), FileDialogAnswer(""), BoxAnswer(caption, texts)});
    EXPECT_TRUE(OpenModelDatabase(application, String((dir + "/job.zdb").c_str())));
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "Missing extra load step file");
    ASSERT_EQ(fileCore.opens, 1);
    EXPECT_EQ(fileCore.opened[2], other + "/m.cdb");
    EXPECT_EQ(fileCore.opened[3], other + "/r.dtp");
    // The declined file keeps its place as an empty string, so the list still has the one entry
    // the database announced instead of becoming shorter.
    EXPECT_EQ(fileCore.extras, std::vector<std::string>{""});
}

TEST_F(ModelFiles, ABlankDatabaseIsAnEmptyDatabaseError)
{
    Zorva3DObject& application = Start();
    // The file has bytes in it, but only line ends, blanks and a tab, which has to count as empty
    // just as a file of no length would.
    Write(Dir() + "/job.zdb", "\n  \n\t\n");
    std::string caption;
    std::vector<std::string> texts;
    AnswerInTurn({BoxAnswer(caption, texts)});
    EXPECT_FALSE(OpenModelDatabase(application, String((Dir() + "/job.zdb").c_str())));
    EXPECT_EQ(caption, "ZORVA3D Error");
    // The error goes through the ordinary exception box with code 0, so the useful part of the
    // message is the detail in brackets.
    EXPECT_TRUE(Contains(texts, "Error: \nUnknown exception code (0) with detail (Empty zdb file)"));
    EXPECT_EQ(fileCore.opens, 0);
}

TEST_F(ModelFiles, AnOldDatabaseWithoutAGlobalModelAsksForOne)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    // The mesh and the global model exist, whereas o.inp, the uncracked model named below, is not
    // written and so has to be asked for.
    Write(dir + "/m.cdb", "x\n");
    Write(dir + "/global.inp", "x\n");
    const std::string database = dir + "/job.zdb";
    // The header is Z3D_V6 and there is no GLOBAL_FILE entry, which is what leads to the global
    // model question. MESH_FILE holds a full path that exists, so it raises no dialog.
    Write(database, "Z3D_V6\nORIG_MODEL_NAME: o.inp\nSTATICMETA\n(\nMESH_FILE: " + dir + "/m.cdb\n)\n");

    // The uncracked model is declined; the global model is chosen.
    std::string caption;
    std::vector<std::string> texts;
    std::string question;
    std::vector<std::string> questionTexts;
    std::string title;
    // Four dialogs in turn: the uncracked model is declined, its notice is closed, the submodel
    // question gets Yes, and the global file is chosen. A declined uncracked mesh does not stop
    // the open, unlike a declined cracked one.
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
    // The declined uncracked mesh reaches the core as an empty name.
    EXPECT_EQ(fileCore.opened[1], "");
    EXPECT_EQ(fileCore.opened[4], dir + "/global.inp");

    // "No" opens it without a global model.
    AnswerInTurn({FileDialogAnswer(""), BoxAnswer(caption, texts),
                  BoxAnswer(question, questionTexts, FXMessageBox::ID_CLICKED_NO)});
    EXPECT_TRUE(OpenModelDatabase(application, String(database.c_str())));
    // The count carries on from the first open, so 2 means this one reached the core as well. With
    // No there is no fourth dialog to answer.
    ASSERT_EQ(fileCore.opens, 2);
    EXPECT_EQ(fileCore.opened[4], "");
}

// A database the core refuses is not opened, one without the node map its
// global model needs among them: the model open before stays the window's.
TEST_F(ModelFiles, EveryCoreErrorFailsTheOpenAMissingNodeMapAmongThem)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    Write(dir + "/m.cdb", "x\n");
    const std::string database = dir + "/job.zdb";
    // ORIG_MODEL_NAME is blank and the mesh is present, so the only box in this test is the one
    // for the core's error.
    Write(database, "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: " + dir + "/m.cdb\n)\n");
    const struct {
        int code;
        bool opened;
        const char* caption;
    } cases[] = {{159, false, "ZORVA3D Error"}, {150, false, "ZORVA3D Error"}};
    for (const auto& c : cases) {
        // Set anew for each code, since the open clears the growth bit: without this the second
        // case would pass its last check on what the first had left.
        fileCore.openError = c.code;
        fileCore.stateFlags = ZCore::Z3DCore::AutoGrowthRun;
        std::string caption;
        std::vector<std::string> texts;
        AnswerInTurn({BoxAnswer(caption, texts)});
        EXPECT_EQ(OpenModelDatabase(application, String(database.c_str())), c.opened) << c.code;
        EXPECT_EQ(caption, c.caption);
        // The bit is cleared although the open failed, so a refused database does not leave the
        // commands in the state of a running growth.
        EXPECT_EQ(fileCore.stateFlags & ZCore::Z3DCore::AutoGrowthRun, 0) << c.code;
    }
}

namespace {

/// A model in the core, as the file commands that need one ask.
void GiveModel(ModelFileCore& core, int modelType, const char* globalFile)
{
    // Both the model and its analysis record are replaced, so anything set on the old record, such
    // as resultFile, is gone. Callers set resultFile after this call. The state bits are only
    // added to, and the type is stored in the core and in the record alike.
    core.femModel = std::make_unique<ZTools::FemModel>();
    core.stateFlags |= ZCore::Z3DCore::MeshData;
    core.modelType = modelType;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    core.analysisMeta->analysisType = modelType;
    core.analysisMeta->globalFile = globalFile;
}

// A file that cannot be opened reads as an empty string, so comparing with a non-empty text also
// shows that the file still exists.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST_F(ModelFiles, OpenFromTheMenuSettlesTheWorkingDirectoryThenOpensAndShowsTheModel)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    Write(dir + "/m.cdb", "x\n");
    const std::string database = dir + "/job.zdb";
    Write(database, "Z3D_V7\nORIG_MODEL_NAME:\nSTATICMETA\n(\nMESH_FILE: " + dir + "/m.cdb\n)\n");

    // The first open of a run sets the directory without asking.
    std::string title;
    // The answer is queued first because choosing the menu item runs the file dialog to its end
    // before it returns.
    AnswerFileDialog(database, &title);
    ChooseMenuItem(application, "Open...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(title, "Restart file");
    // The directory is the database's own, and the model name is the file name without directory
    // and extension: dir/job.zdb gives dir and job.
    EXPECT_EQ(fileCore.directories, std::vector<std::string>{dir});
    EXPECT_EQ(fileCore.opens, 1);
    EXPECT_STREQ(application.modelName.CStr(), "job");
    EXPECT_TRUE(fileCore.growthData);
    EXPECT_NE(application.mainWindow->currentDisplay, nullptr);

    // With a chosen directory: equal stays, a trailing separator is dropped
    // silently, another directory is changed only when the user agrees.
    const struct {
        std::string current;
        bool asked;
        FXSelector answer;
        bool set;
    } cases[] = {
        {dir, false, 0, false},
        {dir + "/", false, 0, true},
        {"/elsewhere", true, FXMessageBox::ID_CLICKED_YES, true},
        {"/elsewhere", true, FXMessageBox::ID_CLICKED_NO, false},
    };
    for (const auto& c : cases) {
        // Marks the directory as already chosen, which leads to the comparison with the database's
        // directory instead of the silent first setting.
        application.workDirSet = true;
        // Written straight to the field and not through SetWorkingDirectory, so directories stays
        // empty until the command itself makes a call.
        fileCore.workingDirectory = c.current.c_str();
        fileCore.directories.clear();
        std::string caption;
        std::vector<std::string> texts;
        if (c.asked)
            AnswerInTurn({FileDialogAnswer(database), BoxAnswer(caption, texts, c.answer)});
        else
            AnswerFileDialog(database);
        ChooseMenuItem(application, "Open...");
        EXPECT_TRUE(GuiTest::ModalAnswered()) << c.current;
        EXPECT_EQ(caption, c.asked ? "Working Directory" : "") << c.current;
        if (c.asked) {
            EXPECT_TRUE(Contains(texts, "The current working directory is:\n\n/elsewhere\n\nWould you like to "
                                        "change it to:\n\n" + dir));
        }
        // For a current directory of dir/ the recorded call is dir, without the separator. When
        // the directories are equal or the user says No, there is no call at all.
        EXPECT_EQ(fileCore.directories, c.set ? std::vector<std::string>{dir} : std::vector<std::string>{})
            << c.current;
    }
    // One open from the first part and four from the cases: answering No to the change of
    // directory still opens the database.
    EXPECT_EQ(fileCore.opens, 5);

    // Cancel opens nothing.
    AnswerFileDialog("");
    ChooseMenuItem(application, "Open...");
    EXPECT_EQ(fileCore.opens, 5);
}

TEST_F(ModelFiles, SaveAsNamesTheMeshAndResultsBySolverAndSubmodel)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    const std::string database = dir + "/job.zdb";
    // The expected names follow the model type. With a global file, types 8 and 4 put _full into
    // the results name, while 16 and 32 do not. Type 64 gets names without an extension and is
    // saved with code 2.
    const struct {
        int modelType;
        const char* global;
        const char* mesh;
        const char* results;
        const char* code;
    } cases[] = {
        {8, "g.bdf", "/job.bdf", "/job_full.pch", "8"},
        {2, "", "/job.cdb", "/job.dtp", "2"},
        {4, "g.inp", "/job.inp", "/job_full.dtp", "4"},
        {16, "g.i", "/job.i", "/job.dtp", "16"},
        {32, "g.h5", "/job.h5", "/job.h5m", "32"},
        {64, "", "/job", "/job", "2"},
    };
    // The results are named only where there are some to put beside the database.
    Write(dir + "/run.out", "the run's results\n");
    for (const auto& c : cases) {
        // Must come before resultFile is set, because it makes a new analysis record in each
        // round.
        GiveModel(fileCore, c.modelType, c.global);
        fileCore.analysisMeta->resultFile = String((dir + "/run.out").c_str());
        fileCore.saved.clear();
        std::string caption;
        std::vector<std::string> texts;
        // A global file brings up the merge warning, which needs a second answer. The recording
        // core writes no files, so job.zdb does not exist in any round and no overwrite question
        // comes.
        if (c.global[0])
            AnswerInTurn({FileDialogAnswer(database), BoxAnswer(caption, texts, Z3DMessageBox::ID_CLICKED_OK)});
        else
            AnswerFileDialog(database);
        ChooseMenuItem(application, "Save As...");
        EXPECT_TRUE(GuiTest::ModalAnswered()) << c.modelType;
        EXPECT_EQ(caption, c.global[0] ? "Save As... Warning" : "") << c.modelType;
        ASSERT_EQ(fileCore.saved.size(), 1u) << c.modelType;
        // The last entry is the number of flags, zero for a plain save. The results path is the
        // new name beside the database, not run.out.
        EXPECT_EQ(fileCore.saved[0], (std::vector<std::string>{database, dir + c.mesh, dir + c.results, c.global,
                                                               c.code, "0"}))
            << c.modelType;
        // The next case's save finds no results of this one to ask about.
        std::filesystem::remove(dir + c.results);
    }
    EXPECT_STREQ(fileCore.modelFileName.CStr(), "job.zdb");
    // The title joins the database name with the name of the analysis results, and it is read
    // after the last case.
    EXPECT_STREQ(application.mainWindow->getTitle().text(), "ZORVA3D: job.zdb/run.out");
}

// The core's save copies the results to the name it is given (its own
// tests show the copy): the window names them beside the database and asks
// before results of no database there are replaced.
TEST_F(ModelFiles, SaveAsNamesTheAnalysisResultsBesideTheSavedDatabase)
{
    Zorva3DObject& application = Start();
    const std::string dir = Dir();
    const std::string database = dir + "/job.zdb";
    // No global file, so the merge warning stays away and the dialogs below are only about files.
    GiveModel(fileCore, 4, "");
    fileCore.analysisMeta->resultFile = String((dir + "/run.dtp").c_str());
    Write(dir + "/run.dtp", "the run's results\n");
    // job.dtp exists without a job.zdb, so accepting the database name alone does not cover
    // replacing it.
    Write(dir + "/job.dtp", "an older job's results\n");
    // Results of no database are asked about before they are replaced.
    std::string question;
    std::vector<std::string> questionTexts;
    AnswerInTurn({FileDialogAnswer(database), BoxAnswer(question, questionTexts, FXMessageBox::ID_CLICKED_YES)});
    ChooseMenuItem(application, "Save As...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(question, "File Exists");
    EXPECT_TRUE(Contains(questionTexts, "The file\n" + dir + "/job.dtp\nexists. Replace it?"));
    ASSERT_EQ(fileCore.saved.size(), 1u);
    EXPECT_EQ(fileCore.saved[0][2], dir + "/job.dtp");
    // The run's own results are only the source of the copy: they stay in place, and no partial
    // file is left beside the target.
    EXPECT_EQ(ReadAll(dir + "/run.dtp"), "the run's results\n");
    EXPECT_FALSE(std::filesystem::exists(dir + "/job.dtp.partial"));

    // Saved again under the name the results already have: nothing to ask.
    fileCore.analysisMeta->resultFile = String((dir + "/job.dtp").c_str());
    AnswerFileDialog(database);
    ChooseMenuItem(application, "Save As...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    ASSERT_EQ(fileCore.saved.size(), 2u);
    // The results already have the target name, so the file dialog is the only one answered, and
    // the core receives the same path again.
    EXPECT_EQ(fileCore.saved[1][2], dir + "/job.dtp");

    // A failed save leaves the results beside the database as they were.
    fileCore.analysisMeta->resultFile = String((dir + "/run.dtp").c_str());
    Write(dir + "/run.dtp", "newer results\n");
    fileCore.saveError = 144;
    std::string caption;
    std::vector<std::string> texts;
    // Three dialogs: the database name, the question about job.dtp, then the core's error. The
    // user has agreed to the replacement, yet it must not happen before the core has succeeded.
    AnswerInTurn({FileDialogAnswer(database), BoxAnswer(question, questionTexts, FXMessageBox::ID_CLICKED_YES),
                  BoxAnswer(caption, texts, Z3DMessageBox::ID_CLICKED_OK)});
    ChooseMenuItem(application, "Save As...");
    EXPECT_EQ(caption, "ZORVA3D Error");
    EXPECT_EQ(ReadAll(dir + "/job.dtp"), "an older job's results\n");
}

TEST_F(ModelFiles, ACancelledOrFailedSaveAsKeepsTheExistingDatabase)
{
    Zorva3DObject& application = Start();
    const std::string database = Dir() + "/job.zdb";
    // The old content is what the checks below look for. Its presence also brings the overwrite
    // question that the other save tests do not meet.
    Write(database, "Z3D_V7\nthe old database\n");
    GiveModel(fileCore, 8, "g.bdf");

    // Cancel at the merge warning: no core call, and the file the dialog
    // named is untouched (the dialog asks for the name only).
    std::string caption;
    std::vector<std::string> texts;
    // The overwrite question comes first.
    AnswerInTurn({FileDialogAnswer(database), BoxAnswer(caption, texts, FXMessageBox::ID_CLICKED_OK),
                  BoxAnswer(caption, texts)});
    ChooseMenuItem(application, "Save As...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Both boxes write into the same variables, so the caption seen here is that of the last one,
    // the merge warning.
    EXPECT_EQ(caption, "Save As... Warning");
    EXPECT_TRUE(Contains(texts, "Local+global merging is not done; \n select OK to continue."));
    EXPECT_TRUE(fileCore.saved.empty());
    EXPECT_EQ(ReadAll(database), "Z3D_V7\nthe old database\n");

    // A failed save is shown, and the old database stays as it was.
    fileCore.saveError = 144;
    // The second round goes one step further: name, overwrite, merge warning accepted, and then
    // the error box.
    AnswerInTurn({FileDialogAnswer(database), BoxAnswer(caption, texts, FXMessageBox::ID_CLICKED_OK),
                  BoxAnswer(caption, texts, Z3DMessageBox::ID_CLICKED_OK), BoxAnswer(caption, texts)});
    ChooseMenuItem(application, "Save As...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    EXPECT_EQ(caption, "ZORVA3D Error");
    // The failed call is counted because the core records before it throws; the cancelled round
    // before it added nothing.
    EXPECT_EQ(fileCore.saved.size(), 1u);
    EXPECT_EQ(ReadAll(database), "Z3D_V7\nthe old database\n");
}

TEST_F(ModelFiles, ExportProposesTheDatabaseNameAndSendsNoMergeWhenUnchecked)
{
    Zorva3DObject& application = Start();
    GiveModel(fileCore, 2, "g.cdb");
    std::string proposed;
    // Starts as the opposite of what is expected, so the check below fails if the handler does not
    // get as far as reading the option.
    bool merge = false;
    GuiTest::AnswerModal([&](FXWindow* modal) {
        auto* panel = ModelFileTesting::PagePanel<MeshOutPanel>(modal);
        // A fatal assertion in a handler leaves only the handler. The test goes on after the menu
        // call, so the checks there have to notice it too.
        ASSERT_NE(panel, nullptr);
        proposed = panel->browser->fileName.value.CStr();
        merge = panel->members->mergeGlobalLocal.value;
        panel->members->mergeGlobalLocal.Set(false);
        ModelFileTesting::PressNext(modal);
    });
    ChooseMenuItem(application, "Export...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // No database has been opened here, so only the suffix is left of the proposed name.
    EXPECT_EQ(proposed, "_EXPORT");
    EXPECT_TRUE(merge);
    ASSERT_EQ(fileCore.exported.size(), 1u);
    EXPECT_EQ(fileCore.exportType, 2);
    // Unticking the merge option turns into exactly one flag; the file type comes from the model,
    // 2.
    EXPECT_EQ(fileCore.exportFlags, std::vector<int>{ZCore::Z3DCore::AF_NO_MERGE});

    // Cancel writes nothing.
    GuiTest::AnswerModal([](FXWindow* modal) { ModelFileTesting::PressId(modal, FXDialogBox::ID_CANCEL); });
    ChooseMenuItem(application, "Export...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // Still the one export from before, so the cancelled dialog did not reach the core.
    EXPECT_EQ(fileCore.exported.size(), 1u);
}

TEST_F(ModelFiles, ACancelledImportClosesTheCoresModel)
{
    Zorva3DObject& application = Start();
    GuiTest::AnswerModal([](FXWindow* modal) { ModelFileTesting::PressId(modal, FXDialogBox::ID_CANCEL); });
    ChooseMenuItem(application, "Import...");
    EXPECT_TRUE(GuiTest::ModalAnswered());
    // The close is expected even though no model was loaded before the import dialog opened.
    EXPECT_EQ(fileCore.closes, 1);
}

TEST_F(ModelFiles, FileCommandsAreEnabledByTheModelAndTheGrowthRunBit)
{
    Zorva3DObject& application = Start();
    // Open is possible in every row, import only without a model. Export and Save As share a
    // column: they need a model and are blocked while the growth bit is set, although the mesh is
    // there.
    const struct {
        bool model;
        int flags;
        bool open, import, exportSave;
    } cases[] = {
        {false, 0, true, true, false},
        {true, ZCore::Z3DCore::MeshData, true, false, true},
        {true, ZCore::Z3DCore::MeshData | ZCore::Z3DCore::AutoGrowthRun, true, false, false},
    };
    for (const auto& c : cases) {
        // The core is changed directly and nothing is notified, so IsEnabled has to work out its
        // answer from the core at the moment it is asked.
        fileCore.femModel = c.model ? std::make_unique<ZTools::FemModel>() : nullptr;
        fileCore.stateFlags = c.flags;
        EXPECT_EQ(application.commands.Get("CmdOpenFile")->IsEnabled(), c.open);
        EXPECT_EQ(application.commands.Get("CmdImportFile")->IsEnabled(), c.import);
        EXPECT_EQ(application.commands.Get("CmdExportFile")->IsEnabled(), c.exportSave);
        EXPECT_EQ(application.commands.Get("CmdSaveAsFile")->IsEnabled(), c.exportSave);
    }
}
