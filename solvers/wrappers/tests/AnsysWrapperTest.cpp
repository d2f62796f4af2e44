/*
 * Checks the ANSYS wrapper on two levels, with a fake `ansys` program in place of the real one.
 * The first fixture calls RunSolver alone and looks at the command file, the error markers in the
 * listings and the clean-up of scratch files. The second puts a block model into a core and runs
 * whole analyses, following deck, database, command file, analysis data and flags through to the
 * results read back. Files, core, options and flags last for one test, so several runs within a
 * test build on each other's state.
 */
#include "solvers/wrappers/AnsysWrapper.h"

#include "core/tests/CoreTestFixtures.h"
#include "records/AnalysisMeta.h"
#include "records/AnsysOutOptions.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/tests/FakeSolvers.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using ZTools::String;
using WrapperTest::FakeSolverTest;
using WrapperTest::Recorded;

// Run() fills in the arguments these tests do not vary. The base is relative to the test's
// directory, and the command is started as given.
class AnsysRun : public FakeSolverTest {
protected:
    bool Run(const std::string& command, bool fileOnly = false, bool deleteFiles = false,
             const char* deleteList = "", const std::string& base = "job/job")
    {
        return wrapper.RunSolver(command.c_str(), String(), At(base).c_str(), fileOnly, deleteFiles, deleteList, true,
                                 false);
    }
    ZCore::AnsysWrapper wrapper;
};

// Deletion is requested as well, but without a run the result is false and the program's trace
// file ansys.args must not appear.
TEST_F(AnsysRun, FileOnlyWritesTheCommandFileAndStartsNothing)
{
    EXPECT_FALSE(Run("ansys -b -i \"job.cdb\"", true, true, "err"));
    EXPECT_EQ(ReadTextFile(At("job/job.txt")), "ansys -b -i \"job.cdb\"\n");
    EXPECT_FALSE(Exists("job/ansys.args"));
}

// The error count is found whatever the case and the spacing, and fails the run only when it is
// not zero. A licence error fails it without any count. The listing of the _full job is searched
// too, while other.out belongs to no job of this base and is ignored.
TEST_F(AnsysRun, ListingFailureMarkersThrow201)
{
    struct Row {
        const char* file;
        const char* text;
        bool throws;
    };
    const Row rows[] = {
        {"job/job.out", " NUMBER OF ERROR MESSAGES ENCOUNTERED=    2\n", true},
        {"job/job.out", "number   of\terror messages   encountered=  2\n", true},
        {"job/job.out", " NUMBER OF ERROR MESSAGES ENCOUNTERED=    0\n", false},
        {"job/job.out", "ANSYS LICENSE MANAGER ERROR: no licence for anything\n", true},
        {"job/job_full.out", " NUMBER OF ERROR MESSAGES ENCOUNTERED=    2\n", true},
        {"job/other.out", " NUMBER OF ERROR MESSAGES ENCOUNTERED=    2\n", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.file) + ": " + row.text);
        // Listings of the row before would otherwise still be found and decide this row as well.
        std::filesystem::remove(At("job/job.out"));
        std::filesystem::remove(At("job/job_full.out"));
        WriteTextFile(At(row.file), std::string("header line\n") + row.text + "end\n");
        if (row.throws) {
            try {
                Run("ansys -b");
                // Reached only if Run returned. It records the failure without throwing, so the
                // handler below is not entered.
                ADD_FAILURE() << "no exception";
            } catch (const ZCore::ExceptionBase& error) {
                EXPECT_EQ(error.code, 201);
                const std::string detail = error.detail.CStr();
                // Finding the text at position 0 means that the detail starts with it. The detail
                // must also end with the listing that held the marker, which for the fifth row is
                // job_full.out and not job.out.
                EXPECT_EQ(detail.rfind("ANSYS error; see ", 0), 0u) << detail;
                EXPECT_EQ(detail.substr(detail.size() - std::strlen(row.file)), row.file) << detail;
            }
        } else {
            EXPECT_TRUE(Run("ansys -b"));
        }
    }
    EXPECT_TRUE(Exists("job/ansys.args")) << "ANSYS runs in the job's directory";
}

TEST_F(AnsysRun, ScratchNamesOfASingleProcessRun)
{
    const String b = "d/job";
    const auto names = ZCore::AnsysWrapper::ScratchFiles(b, " err, log,OUT", 1, false, String());
    const std::vector<std::string> expected = {
        "d/job.err",      "d/job.ERR",      "d/job_full.err",  "d/job_full.ERR",  "d/job.log",
        "d/job.LOG",      "d/job_full.log", "d/job_full.LOG",  "d/jobOUT",        "d/jobOUT",
        "d/job_fullOUT",  "d/job_fullOUT",  "d/job.r0??",      "d/job.R0??",      "d/job_full.r0??",
        "d/job_full.R0??", "d/job.DSP",     "d/job.DSP",       "d/job_full.DSP",  "d/job_full.DSP"};
    ASSERT_EQ(names.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < names.Count(); ++i)
        EXPECT_EQ(std::string(names[i].CStr()), expected[i]) << i;
    const auto full = ZCore::AnsysWrapper::ScratchFiles("d/job_full", "err", 1, false, String());
    EXPECT_EQ(full.Count(), 6) << "a full-model base gets no second _full";
}

// With -np 4 the process numbers run from 0 to 3, with or without an underscore before them, and
// the files may start with the job's base, its _full form or the name after -j.
TEST_F(AnsysRun, CleanUpRemovesTheListedAndPerProcessFiles)
{
    const std::vector<std::string> removed = {"job/job.err", "job/job.LOG", "job/job_full.err", "job/jobOUT",
                                              "job/job0.err", "job/job_full3.log", "job/job_2.rst",
                                              "job/job_full1.out", "job/run0.err", "job/run_3.log"};
    // job4.err is past the last process, and file0.err uses the default name, which does not apply
    // once -j names run. job.out stays although OUT is listed, since that entry stands for jobOUT.
    const std::vector<std::string> kept = {"job/job.out", "job/job.cdb", "job/file0.err", "job/job4.err",
                                           "job/keep.err"};
    for (const std::string& name : removed)
        Touch(name);
    for (const std::string& name : kept)
        Touch(name);
    EXPECT_TRUE(Run("ansys -b -np 4 -j run -i \"job.cdb\"", false, true, " err, log,OUT"));
    for (const std::string& name : removed)
        EXPECT_FALSE(Exists(name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_TRUE(Exists("job/job.txt"));

    // "-j" ending the line names no job: the per-process files are "file".
    Touch("job/file1.log");
    Touch("job/run1.log");
    EXPECT_TRUE(Run("ansys -np 2 -j", false, true, "log"));
    // Two processes cover the numbers 0 and 1. run1.log stays, because the name run was given in
    // the earlier command and not in this one.
    EXPECT_FALSE(Exists("job/file1.log"));
    EXPECT_TRUE(Exists("job/run1.log"));
}

// The command has no -np, but job0.rst hints at a distributed run. Numbers 0 to 3 are then
// cleaned, which is why job3.err goes too.
TEST_F(AnsysRun, ALeftOverProcessResultMakesAFourProcessCleanUp)
{
    Touch("job/job0.rst");
    Touch("job/job3.err");
    EXPECT_TRUE(Run("ansys -b", false, true, "err"));
    EXPECT_FALSE(Exists("job/job0.rst"));
    EXPECT_FALSE(Exists("job/job3.err"));
    // With "-dis " the run counts as distributed: no guess is made.
    Touch("job/job0.rst");
    Touch("job/job3.err");
    EXPECT_TRUE(Run("ansys -dis -b", false, true, "err"));
    EXPECT_TRUE(Exists("job/job0.rst"));
}

// If the program cannot be started the result is false and the clean-up is skipped, so files of an
// earlier run survive.
TEST_F(AnsysRun, AFailedStartDeletesNothing)
{
    Touch("job/job.err");
    EXPECT_FALSE(Run("no_such_ansys_program -b", false, true, "err"));
    EXPECT_TRUE(Exists("job/job.err"));
}

// The limit applies to the file name without its directory: 33 characters warn, while 32 do not,
// although "job/" makes that path longer than 32.
TEST_F(AnsysRun, LongBaseNamesWarnTwice)
{
    const std::string base = "job/" + std::string(33, 'a');
    EXPECT_TRUE(Run("ansys -b", false, false, "", base));
    EXPECT_TRUE(Logged("WARNING ANSYS file names > 32 chars are truncated"));
    EXPECT_TRUE(Logged("WARNING Extraneous files might not be deleted automatically"));
    // Without this the messages of the first run would still be found below.
    log.clear();
    EXPECT_TRUE(Run("ansys -b", false, false, "", "job/" + std::string(32, 'a')));
    EXPECT_FALSE(Logged("WARNING ANSYS file names > 32 chars are truncated"));
}

} // namespace

namespace {

class AnsysAnalysis : public FakeSolverTest {
protected:
    // The base class prepares the test's directory and fake programs, so its SetUp has to be
    // called from this override. The block must be in the core before Run(), which hands the
    // core's model to the wrapper.
    void SetUp() override
    {
        FakeSolverTest::SetUp();
        CoreTest::PutBlock(core);
        options.connection_type = 4;
        options.executable = "ansys";
    }
    // The 7 is the step number; it shows up in file names as _STEP_007 when stepRun is set.
    std::unique_ptr<ZTools::FemResults> Run(const std::string& global, bool stepRun = false)
    {
        return wrapper.RunAnalysis(At("job/D.zdb").c_str(), global.c_str(), options, stepRun, 7, String(), String(),
                                   core.femModel.get(), &flags, core, 0);
    }
    ZCore::Z3DCore core;
    ZCore::AnsysWrapper wrapper;
    ZTools::AnsysOutOptions options;
    // Starts with bit 0x1 set so that a test can see the analysis clear it.
    int flags = 0x1;
};

// No results come back, yet the analysis data are filled in: the deck's path is stored and the
// result file stays empty, since nothing has produced one.
TEST_F(AnsysAnalysis, FileOnlyRunWritesDeckDatabaseAndCommandFile)
{
    options.only_write_files = true;
    EXPECT_EQ(Run(""), nullptr);
    EXPECT_TRUE(Exists("job/D.cdb"));
    EXPECT_TRUE(Exists("job/D.zdb"));
    EXPECT_TRUE(Exists("job/D.txt"));
    EXPECT_FALSE(Exists("job/ansys.args"));
    EXPECT_EQ(flags & 0x1, 0);
    // The lines below follow this pointer.
    ASSERT_TRUE(core.analysisMeta);
    EXPECT_EQ(core.analysisMeta->analysisType, 2);
    EXPECT_EQ(std::string(core.analysisMeta->meshFile.CStr()), At("job/D.cdb"));
    EXPECT_TRUE(core.analysisMeta->resultFile.IsEmpty());
    EXPECT_NE(ReadTextFile(At("job/D.txt")).find("D.cdb\""), std::string::npos);
}

// No temps.cdb is written by this test; the temperatures come from the model cached under that
// name. After the run step 1 must hold the 75.0, and no external model may be left in the core.
TEST_F(AnsysAnalysis, TractionStepsGetTheirTemperaturesBeforeTheDeckIsWritten)
{
    CoreTest::MarkMeshFileTemperatureStep(*core.femModel, 1, "temps.cdb");
    CoreTest::CacheTemperatureModel(core, *core.femModel, "temps.cdb", 75.0);
    options.only_write_files = true;
    EXPECT_EQ(Run(""), nullptr);
    EXPECT_EQ(std::string(options.job_name.CStr()), At("job/D"));
    EXPECT_TRUE(CoreTest::HoldsCondition(*core.femModel, 1, 16, 75.0));
    EXPECT_EQ(core.extModels.Count(), 0);
}

TEST_F(AnsysAnalysis, AGlobalModelWithoutMergeKeepsTheLocalDeckInTheCommand)
{
    WriteTextFile(At("job/G.CDB"), "/prep7\n");
    options.only_write_files = true;
    EXPECT_EQ(Run(At("job/G.CDB")), nullptr);
    EXPECT_TRUE(Exists("job/D.cdb"));
    EXPECT_FALSE(Exists("job/D_full.cdb"));
    const std::string command = ReadTextFile(At("job/D.txt"));
    EXPECT_NE(command.find("-i \"D.cdb\""), std::string::npos) << command;
    EXPECT_EQ(command.find("_full"), std::string::npos) << command;

    try {
        // This is refused even though the run would only write files.
        Run(At("job/missing.cdb"));
        ADD_FAILURE() << "a missing global model must be refused";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 101);
    }
}

// A step run has to produce results, so it overrides only_write_files and resets it in the
// caller's own options.
TEST_F(AnsysAnalysis, StepRunStartsAnsysAndReadsItsResults)
{
    options.only_write_files = true;
    // A result left from an earlier run must be moved aside, so that it cannot be taken for the
    // new one.
    WriteTextFile(At("job/D_STEP_007.dtp"), "stale\n");
    auto results = Run("", true);
    EXPECT_FALSE(options.only_write_files);
    for (const char* name : {"job/D_STEP_007.cdb", "job/D_STEP_007.zdb", "job/D_STEP_007.txt", "job/ansys.args"})
        EXPECT_TRUE(Exists(name)) << name;
    EXPECT_EQ(ReadTextFile(At("job/D_STEP_007.dtp.old")), "stale\n");
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->HasType(ZTools::FemResults::Displacement, 0));
    // Starting the analysis clears 0x1, and having results sets 0x10.
    EXPECT_EQ(flags & 0x1, 0);
    EXPECT_NE(flags & 0x10, 0);
    EXPECT_EQ(std::string(core.analysisMeta->resultFile.CStr()), At("job/D_STEP_007.dtp"));
}

TEST_F(AnsysAnalysis, ResultsExtensionsSelectTheReader)
{
    // The file exists, though empty, so the refusal comes from its extension and not from a
    // missing file.
    WriteTextFile(At("job/r.rst"), "");
    try {
        wrapper.ReadResponse(At("job/r.rst").c_str(), core.femModel.get(), &flags, core, false);
        ADD_FAILURE() << "rst is no response file";
    } catch (const ZCore::ExceptionBase& error) {
        EXPECT_EQ(error.code, 142);
    }
    WriteTextFile(At("job/r.DTP"), "LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n");
    auto results = wrapper.ReadResponse(At("job/r.DTP").c_str(), core.femModel.get(), &flags, core, false);
    ASSERT_NE(results, nullptr);
    EXPECT_TRUE(results->HasType(ZTools::FemResults::Displacement, 0));
}

TEST_F(AnsysAnalysis, ModalResponseAppendsALoadStepPerMode)
{
    ZTools::FemModel& model = *core.femModel;
    // Brings the model to two steps, the number that the count below builds on.
    while (model.loadSteps.Count() < 2)
        model.AddLoadStep();
    WriteTextFile(At("job/steady.dtp"), "LOADSTEP 1\nDISPLACEMENT\n1 0.1 0.2 0.3\n");
    std::string modal;
    // Four modes, with the mode's number as the x displacement of node 1.
    for (int mode = 1; mode <= 4; ++mode)
        modal += "LOADSTEP " + std::to_string(mode) + "\nDISPLACEMENT\n1 " + std::to_string(mode) + " 0 0\n";
    WriteTextFile(At("job/modal.dtp"), modal);
    auto results = wrapper.ReadModalResponse(At("job/steady.dtp").c_str(), At("job/modal.dtp").c_str(), &model,
                                             &flags, core, false);
    ASSERT_NE(results, nullptr);
    // Two steps of the model plus four modes give six.
    EXPECT_EQ(model.loadSteps.Count(), 6);
    for (int step = 1; step <= 4; ++step)
        EXPECT_TRUE(results->HasValue(1, 0, ZTools::FemResults::Displacement, ZTools::ResultsId{step, 0})) << step;
    EXPECT_NE(flags & 0x10, 0);
    EXPECT_NE(core.meshTools2, nullptr);
    // A steady file of the wrong kind is refused although the modal file beside it can be read.
    WriteTextFile(At("job/steady.rst"), "");
    EXPECT_THROW(wrapper.ReadModalResponse(At("job/steady.rst").c_str(), At("job/modal.dtp").c_str(), &model, &flags,
                                           core, false),
                 ZCore::ExceptionBase);
}

TEST_F(AnsysAnalysis, RecordingWritesTheAnsysVocabulary)
{
    ZTools::AnsysOutOptions defaults;
    const std::string plain = Recorded(wrapper, defaults);
    // The entries are partial names, so "contact_" or "locglob" rules out whole groups of keys at
    // once.
    for (const char* absent : {"contour_integral_types", "solver_type", "del_file_list", "del_anal_files",
                               "locglob", "crack_contact", "contact_", "constraint_", "initial_strain"})
        EXPECT_EQ(plain.find(absent), std::string::npos) << absent << " in " << plain;

    ZTools::AnsysOutOptions ci;
    ci.contour_integral = true;
    ci.output_nset = 2;
    // 2 | 4 = 6, but just J is written: the ANSYS recording has no name for the bit 4.
    ci.contour_integral_types = 2 | 4;
    const std::string withCi = Recorded(wrapper, ci);
    // The closing bracket is left out of the searched text, so further flags may follow these two.
    EXPECT_NE(withCi.find("flags=[CONTOUR_INTEGRAL,TEMPLATE_OUTPUT"), std::string::npos) << withCi;
    EXPECT_NE(withCi.find("contour_integral_types=[J]"), std::string::npos) << withCi;

    ZTools::AnsysOutOptions extra;
    // A contact is placed between two constraints to show that the recording groups by kind and
    // keeps the order within a kind: m1 and m3 stay together.
    extra.AddConstraintConnection({"m1"}, {"s1"}, ZTools::AnsysConstraintOpts());
    ZTools::AnsysContactOpts contact;
    contact.mat_id = 77;
    extra.AddContactConnection(ZTools::AnalysisOptions::SINGLE_CONTACT, {"m2"}, {"s2"}, contact);
    extra.AddConstraintConnection({"m3"}, {"s3"}, ZTools::AnsysConstraintOpts());
    extra.cface_contact = true;
    extra.connection_type = 2;
    extra.del_anal_files = false;
    extra.del_file_list = "err,log";
    const std::string connections = Recorded(wrapper, extra);
    EXPECT_NE(connections.find("contact_masters=[[m2]]"), std::string::npos) << connections;
    EXPECT_NE(connections.find("contact_mat_id=[77]"), std::string::npos) << connections;
    EXPECT_NE(connections.find("constraint_masters=[[m1],[m3]]"), std::string::npos) << connections;
    // The two contact groups differ in their keys: the crack faces have add_front_nodes but no
    // as_target, and the local-global contact has it the other way round.
    EXPECT_NE(connections.find("crack_contact_add_front_nodes="), std::string::npos) << connections;
    EXPECT_EQ(connections.find("crack_contact_as_target"), std::string::npos) << connections;
    EXPECT_NE(connections.find("locglob_contact_as_target="), std::string::npos) << connections;
    EXPECT_EQ(connections.find("locglob_contact_add_front_nodes"), std::string::npos) << connections;
    EXPECT_NE(connections.find("del_anal_files=false"), std::string::npos) << connections;
    // As the files are not to be deleted, the list is left out although it was set.
    EXPECT_EQ(connections.find("del_file_list"), std::string::npos) << connections;
}

} // namespace
