/*
 * Tests the model file, units and run control commands by playing scripts and comparing the core's
 * recorded calls, its unit words, the playback log and the status file with literal text. Normal
 * runs destroy the engine before the log is read, while failing runs take place in a child process
 * whose files the parent reads afterwards. Some commands change state of the whole process, namely
 * the working directory and the run lock, so those tests put it back before they end. The error
 * tests rest on one pattern: a framed message, the same lines in the status file, a fixed exit
 * code, and no later statement run.
 */
#include "command/tests/BatchCommandEngine.h"
#include "command/tests/ErrorFrames.h"

#include "base/tests/TestFiles.h"
#include "core/RunLock.h"
#include "core/tests/RunLockHolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The line above and below an error message. Its length is part of the text compared, so it has to
// match the output exactly.
const std::string kRule(77, '=');

// Statements of the same command follow each other here on purpose: the second shows which
// parameters are cleared and which stay.
TEST(ModelFileCommands, EachCallsItsCoreOperationWithItsMembers)
{
    TempDirectory dir;
    BatchCommandEngine engine(dir / "playback.log");
    // The ABAQUS file name mixes a backslash and a slash, and the directory handed to the core
    // ends before the last of them, giving dir\sub. QTR_POINT is listed twice to show that
    // duplicates are passed on. ansys_lic and step_info are accepted, but do not appear in the
    // recorded calls.
    engine.Play("OpenZdbModel(file_name='m.zdb', mesh_file='m.cdb', extra_files=['a.inp', 'b.inp'])\n"
                "OpenZdbModel(file_name='n.zdb', mesh_file='n.cdb', resp_file='n.rst', global_file='g.cdb')\n"
                "OpenMeshModel(model_type=ABAQUS, file_name='dir\\sub/part.inp', extra_files=['x.inp'], "
                "retained_nodes=[4, 5], retain_old_fronts=true, check_input_mesh=2)\n"
                "OpenMeshModel(model_type=ANSYS, file_name='part.cdb', global_name='g.cdb', "
                "retained_nodes_file='r.txt', retain_auto_cut_surf=false, ansys_lic=\"x\")\n"
                "SaveZdbModel(file_name='" + dir / "s.zdb" + "', mesh_file_name='s.cdb', rslt_file_name='s.rst', "
                "analysis_code=ANSYS, flags=[QTR_POINT, WEDGE, QTR_POINT])\n"
                "SaveZdbModel(file_name='" + dir / "t.zdb" + "', mesh_file_name='t.cdb', rslt_file_name='t.rst', "
                "global_file_name='g.cdb', analysis_code=SIERRA)\n"
                "SaveMeshModel(file_name='" + dir / "u.inp" + "', model_type=NASTRAN, flags=[TET, NO_MERGE], "
                "step_info=\"1\")\n"
                "CloseModel()\n");
    // The model type codes are powers of two that do not follow the order of the words in the
    // error lists: ANSYS 2, ABAQUS 4, NASTRAN 8 and SIERRA 16, with TARMEK, listed before SIERRA,
    // at 32. Analysis flags are places counted from 0 in their list, so QTR_POINT is 6, WEDGE 8,
    // TET 10 and NO_MERGE 18. In the second OpenMeshModel retain_old_fronts and check_input_mesh
    // are back at 0, although the first had set them.
    EXPECT_EQ(engine.core.calls,
              (Calls{"OpenZdbModel m.zdb||[a.inp,b.inp]|m.cdb||",
                     // extra_files was cleared after the first statement
                     "OpenZdbModel n.zdb||[]|n.cdb|n.rst|g.cdb",
                     "SetModelDirectory dir\\sub",
                     "OpenMeshModel 4|dir\\sub/part.inp||[x.inp]|[4,5]||1|0|0|1|1|2",
                     // retained_nodes carries over, extra_files does not; no directory, no call
                     "OpenMeshModel 2|part.cdb|g.cdb|[]|[4,5]|r.txt|0|0|0|0|1|0",
                     "SaveZdbModel " + dir / "s.zdb" + "|s.cdb|s.rst||2|[6,8,6]",
                     "SaveZdbModel " + dir / "t.zdb" + "|t.cdb|t.rst|g.cdb|16|[]",
                     "SaveMeshModel " + dir / "u.inp" + "|8|[10,18]",
                     "CloseModel"}));
}

// OpenZdbModel prints all its lines, even those with empty values. OpenMeshModel prints its
// optional lines only where the script gives them a value, so the same command is played once bare
// and once with options.
TEST(ModelFileCommands, PrintLinesFollowTheirValues)
{
    TempDirectory dir;
    {
        BatchCommandEngine engine(dir / "playback.log");
        engine.Play("OpenZdbModel(file_name='m.zdb', mesh_file='m.cdb', extra_files=['a.inp', 'b.inp'])\n"
                    "OpenMeshModel(model_type=ABAQUS, file_name='p.inp')\n"
                    "OpenMeshModel(model_type=ABAQUS, file_name='p.inp', global_name='g.inp', extra_files=['x'], "
                    "retain_old_fronts=true, retain_auto_cut_surf=false, check_input_mesh=3)\n"
                    "SaveZdbModel(file_name='" + dir / "s.zdb" + "', mesh_file_name='s.cdb', rslt_file_name='s.rst', "
                    "global_file_name='g.cdb', analysis_code=ANSYS)\n"
                    "SaveMeshModel(file_name='" + dir / "u.inp" + "', model_type=ABAQUS, flags=[TET])\n"
                    "CloseModel()\n");
    }
    // The whole log is compared, so every space counts, including the uneven padding before some
    // colons, as in global_file_name. Each block ends with an empty line, and CloseModel, which
    // has no values, is a header and that empty line.
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing an OpenZdbModel command\n"
              "    file_name       : m.zdb\n"
              "    orig_mesh_file  : \n"
              "    extra_files     : [a.inp,b.inp]\n"
              "    mesh_file       : m.cdb\n"
              "    resp_file       : \n"
              "    global_file     : \n\n"
              "executing an OpenMeshModel command\n"
              "    model_type        : ABAQUS\n"
              "    file_name         : p.inp\n\n"
              "executing an OpenMeshModel command\n"
              "    model_type        : ABAQUS\n"
              "    file_name         : p.inp\n"
              "    global_name       : g.inp\n"
              "    extra_files       : [x]\n"
              "    retain_old_fronts : 1\n"
              "    retain_auto_cut_surf : 0\n"
              "    check_input_mesh : 3\n\n"
              "executing a SaveZdbModel command\n"
              "    file_name         : " + dir / "s.zdb" + "\n"
              "    mesh_file_name    : s.cdb\n"
              "    rslt_file_name    : s.rst\n"
              "    global_file_name    : g.cdb\n"
              "    analysis_code     : ANSYS\n"
              "    flags             : []\n\n"
              "executing a SaveMeshModel command\n"
              "    file_name         : " + dir / "u.inp" + "\n"
              "    model_type        : ABAQUS\n"
              "    flags             : [TET]\n\n"
              "executing a CloseModel command\n\n");
}

// Follows the unit words in the core between the Play calls, then compares the log of the whole
// run. Each units command prints four lines, with UNKNOWN for what the script left out.
TEST(UnitsCommands, GoldenLogAndTheCoresUnits)
{
    TempDirectory dir;
    const WorkingDirectory comeBack;   // SetWorkingDirectory moves the process
    {
        BatchCommandEngine engine(dir / "playback.log");
        // The leading blanks are deliberate: both texts are printed as they stand after the colon
        // and its space, so the number appears after three blanks and the date after two.
        engine.core.buildNumber = "  4711";
        engine.core.buildDate = " Fri Dec 18 08:00:00 2026";
        engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n"
                    "SetDisplayUnits()\n");
        // Without any words all four units are UNKNOWN, which gives the word 0.
        EXPECT_EQ(engine.core.displayUnits.word, 0u);
        engine.Play("SetFemUnits(model_length=MM, model_stress=MPA, temperature=C)\n");
        EXPECT_EQ(engine.core.femUnits.word, 563u);
        engine.Play("SetUnits(model_length=INCH)\n");
        // SetUnits writes the same core word as SetFemUnits and replaces all of it. The earlier
        // 563 drops to 1, so stress and temperature fall back to UNKNOWN instead of keeping MPA
        // and C.
        EXPECT_EQ(engine.core.femUnits.word, 1u);
        engine.Play("SetUnits(model_length=MM, model_stress=MPA, temperature=C, DARWIN_units=SI)\n");
        // Kept so that both commands can be compared on the same four words.
        const std::uint32_t viaSetUnits = engine.core.femUnits.word;
        engine.Play("SetFemUnits(model_length=MM, model_stress=MPA, temperature=C, DARWIN_units=SI)\n");
        EXPECT_EQ(engine.core.femUnits.word, viaSetUnits);
        // The DARWIN units take a bit of their own above the other three units. 563 has no bit in
        // common with 0x200000, so the result is 563 + 2097152 = 2097715.
        EXPECT_EQ(viaSetUnits, 563u | 0x200000u);
        EXPECT_STREQ(engine.core.statusFileName.CStr(), (dir / "status.txt").c_str());
        engine.Play("SetWorkingDirectory(directory='" + dir.path + "')\nGetBuildInfo()\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"),
              "executing a SetStatusFile command\n"
              "    file_name         : " + dir / "status.txt" + "\n\n"
              "executing a SetDisplayUnits command\n"
              "    model_length   : UNKNOWN\n"
              "    model_stress   : UNKNOWN\n"
              "    temperature    : UNKNOWN\n"
              "    DARWIN_units   : UNKNOWN\n\n"
              "executing a SetFemUnits command\n"
              "    model_length   : MM\n"
              "    model_stress   : MPA\n"
              "    temperature    : C\n"
              "    DARWIN_units   : UNKNOWN\n\n"
              "executing a SetUnits command\n"
              "    model_length   : INCH\n"
              "    model_stress   : UNKNOWN\n"
              "    temperature    : UNKNOWN\n"
              "    DARWIN_units   : UNKNOWN\n\n"
              "executing a SetUnits command\n"
              "    model_length   : MM\n"
              "    model_stress   : MPA\n"
              "    temperature    : C\n"
              "    DARWIN_units   : SI\n\n"
              "executing a SetFemUnits command\n"
              "    model_length   : MM\n"
              "    model_stress   : MPA\n"
              "    temperature    : C\n"
              "    DARWIN_units   : SI\n\n"
              "executing a SetWorkingDirectory command\n"
              "    directory         : " + dir.path + "\n\n"
              "executing a GetBuildInfo command\n"
              "    build number :   4711\n"
              "    build date   :  Fri Dec 18 08:00:00 2026\n\n");
}

// Runs the command directly with a null log instead of through an engine. Only the two value lines
// go to standard output, without the header and the closing empty line that the log gets.
TEST(RunControlCommands, GetBuildInfoWithoutALogWritesToStandardOutput)
{
    ZCore::Z3DCore core;
    core.buildNumber = "    12";
    core.buildDate = " Mon Jan  4 10:00:00 2027";
    PCmdGetBuildInfo command(&core, nullptr);
    // The capture has to start before Execute and is ended by GetCapturedStdout, which gives
    // standard output back to the test run.
    testing::internal::CaptureStdout();
    command.Execute();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "    build number :     12\n    build date   :  Mon Jan  4 10:00:00 2027\n");
}

TEST(RunControlCommands, UserExtensionFlagsBecomeCodesAndCarryOver)
{
    TempDirectory dir;
    BatchCommandEngine engine(dir / "playback.log");
    // The second statement gives no flags and still passes [8,128], the codes of USER_KINK_ANG and
    // USER_END_STEP from the first. This differs from the flags of SaveZdbModel, which start empty
    // in each statement.
    engine.Play("SetUserExtensionsFile(file_name='ext.py', flags=[USER_KINK_ANG, USER_END_STEP])\n"
                "SetUserExtensionsFile(file_name='ext2.py')\n");
    EXPECT_EQ(engine.core.calls,
              (Calls{"SetUserExtensionsFile ext.py|[8,128]|1", "SetUserExtensionsFile ext2.py|[8,128]|1"}));
}

// An include must run to its end before the next statement of the script that holds it. The file
// names given to OpenZdbModel serve as markers, so the recorded calls spell out the order.
TEST(RunControlCommands, IncludedScriptsRunInStatementOrder)
{
    TempDirectory dir;
    const WorkingDirectory comeBack;   // SetWorkingDirectory moves the process
    // a includes b before its own statement, and b includes c between its two. Playing a therefore
    // gives b1, c, b2, a.
    WriteTextFile(dir / "c.zcl", "OpenZdbModel(file_name='c', mesh_file='m')\n");
    WriteTextFile(dir / "b.zcl", "OpenZdbModel(file_name='b1', mesh_file='m')\nInclude(file_name='" + dir / "c.zcl" +
                                     "')\nOpenZdbModel(file_name='b2', mesh_file='m')\n");
    WriteTextFile(dir / "a.zcl", "Include(file_name='" + dir / "b.zcl" + "')\n"
                                     "OpenZdbModel(file_name='a', mesh_file='m')\n");
    BatchCommandEngine engine(dir / "playback.log");
    // Including c twice in a row is allowed, since the first include has ended when the second
    // starts. The last Include uses a bare name, which is found only because SetWorkingDirectory
    // has moved the process to the directory of the script.
    engine.Play("Include(file_name='" + dir / "a.zcl" + "', flags=[NATIVE, DARWIN])\n"
                "Include(file_name='" + dir / "c.zcl" + "')\nInclude(file_name='" + dir / "c.zcl" + "')\n"
                "SetWorkingDirectory(directory='" + dir.path + "')\n"
                "Include(file_name='c.zcl')\n");
    EXPECT_EQ(engine.core.calls, (Calls{"OpenZdbModel b1||[]|m||", "OpenZdbModel c||[]|m||", "OpenZdbModel b2||[]|m||",
                                        "OpenZdbModel a||[]|m||", "OpenZdbModel c||[]|m||", "OpenZdbModel c||[]|m||",
                                        "OpenZdbModel c||[]|m||"}));
    // The current path comes back with symbolic links resolved, and a temporary directory may lie
    // behind one, so the expected path is resolved as well.
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.path));
    // Back at 0 after nested and repeated includes, so no finished script is left counted as open.
    EXPECT_EQ(ZclPlayback::Current()->Depth(), 0);
}

// The run's files go where it works: a batch run that moves takes the lock
// of the directory it moves to as well, and keeps the one of its start
// directory (its playback log stays there). A directory another run holds
// stops the run before it moves, naming that run.
TEST(RunControlCommandsDeathTest, ARunThatMovesLocksTheDirectoryItMovesTo)
{
    // The run begins in start, may move to next, and must be refused taken, which another process
    // holds.
    TempDirectory start;
    TempDirectory next;
    TempDirectory taken;
    CoreTest::LockHolder other(taken.path);
    // If the other process did not get its lock, the refusal below could not happen, so the test
    // stops here.
    ASSERT_TRUE(other.held);
    const WorkingDirectory comeBack;
    const std::string lockName = ZCore::RunLock::FileName;
    // A lock file holds the process number of its owner and a line end. Comparing it with this
    // number tells whose lock it is.
    const std::string pid = std::to_string(getpid()) + "\n";
    int holder = 0;
    // The test takes the lock of the start directory itself, before an engine exists, so that the
    // checks below can tell whether the move keeps it.
    ASSERT_TRUE(ZCore::ProcessRunLock().Take(start.path.c_str(), holder));
    {
        BatchCommandEngine engine(start / "playback.log");
        engine.Play("SetWorkingDirectory(directory='" + next.path + "')\n");
    }
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(next.path));
    // Both locks are still there although the engine is gone, because they belong to the process
    // and not to the engine.
    EXPECT_EQ(ReadTextFile(next / lockName), pid);
    EXPECT_EQ(ReadTextFile(start / lockName), pid);

    // The same text is expected in the framed error and in the status file. It names the other
    // process and the directory, so a user can tell which run is in the way.
    const std::string refusal = "Cannot set directory path (Another run (process " + std::to_string(other.pid) +
                                ") is using the run files of the directory " + taken.path +
                                " (playback.log, writeDtpFile.py, debug.tst); run each case in a directory of its "
                                "own)";
    // The status file and the log are given with full paths, because the process now works in next
    // and no longer in start. The refused move ends the run with code 5.
    EXPECT_EXIT(
        {
            BatchCommandEngine engine(start / "playback.log");
            engine.Play("SetStatusFile(file_name='" + start / "status.txt" + "')\nSetWorkingDirectory(directory='" +
                        taken.path + "')\nGetBuildInfo()\n");
        },
        testing::ExitedWithCode(5), MatchLiterally(ErrorFrame({"Error: ", refusal})));
    EXPECT_EQ(ReadTextFile(start / "status.txt"), "ERROR_STATUS\nError: \n" + refusal + "\n");
    // A refused move must leave the lock of the other run as it was, still with that process's
    // number.
    EXPECT_EQ(ReadTextFile(taken / lockName), std::to_string(other.pid) + "\n");

    // One Release gives up both directories and removes their lock files. Without it the locks
    // would outlast this test, as they are held for the whole process.
    ZCore::ProcessRunLock().Release();
    EXPECT_FALSE(std::filesystem::exists(next / lockName));
    EXPECT_FALSE(std::filesystem::exists(start / lockName));
}

// One failing script and what it must leave behind. The code and the status word go together: 3
// with ERROR_PARAMETER, 4 with ERROR_PARSE, 5 with ERROR_STATUS and 1 with ERROR_FILE_NAME.
struct BatchExit {
    // Shown with a failed check to tell which row it came from; it takes no part in the run.
    const char* name;
    // Played between a SetStatusFile and a CloseModel statement, so it needs no line end of its
    // own.
    std::string script;
    int code;
    std::vector<std::string> frame;   // the lines between the two rules
    const char* status;               // the status file's first line
};

TEST(BatchCommandsDeathTest, ErrorsEndTheRunWithTheirCodeFrameAndStatus)
{
    TempDirectory dir;
    // The file that refused statements would write or read. It is never created, which also makes
    // it a missing file for the include flag case: that case ends with code 3 and not 1, so the
    // flags are checked before the file is opened.
    const std::string saved = "'" + dir / "saved.out" + "'";
    // The required file parameters of SaveZdbModel, so that its cases fail on the word under test
    // and not on something missing.
    const std::string save = "file_name=" + saved + ", mesh_file_name='m', rslt_file_name='r'";
    // Names and words are matched with their case: closemodel is an unknown command and mm is no
    // length word. A list may begin with a valid word, as in [QTR_POINT, wedge], and the message
    // then names the first one refused. The missing parameters are reported together, not one per
    // run. The lists of allowed words are complete and in order, so a new word has to be added
    // here as well.
    const BatchExit exits[] = {
        {"unknown parameter", "CloseModel(file_name='x')", 3, {"Invalid Parameter Error: (file_name)"},
         "ERROR_PARAMETER"},
        {"wrong type", "SetStatusFile(file_name=7)", 3,
         {"Invalid Parameter Type for: (file_name)", "    Expected: Single Quoted String", "    Got     : Number"},
         "ERROR_PARAMETER"},
        {"missing required", "OpenZdbModel(resp_file='r')", 3,
         {"The following required parameters are missing: ", "    file_name", "    mesh_file"}, "ERROR_PARAMETER"},
        {"unknown command", "closemodel()", 4, {"Invalid Command Error: (closemodel)"}, "ERROR_PARSE"},
        {"length word", "SetFemUnits(model_length=mm)", 3,
         {"Invalid Parameter Word for: (model_length)", "    Got     : mm",
          "    Expected: one of UNKNOWN, INCH, IN, M, MM, OTHER"}, "ERROR_PARAMETER"},
        {"stress word", "SetUnits(model_stress=MPa)", 3,
         {"Invalid Parameter Word for: (model_stress)", "    Got     : MPa",
          "    Expected: one of UNKNOWN, PSI, KSI, MPA, PA, OTHER"}, "ERROR_PARAMETER"},
        {"temperature word", "SetDisplayUnits(temperature=c)", 3,
         {"Invalid Parameter Word for: (temperature)", "    Got     : c",
          "    Expected: one of UNKNOWN, F, C, K, OTHER"}, "ERROR_PARAMETER"},
        {"DARWIN word", "SetFemUnits(DARWIN_units=si)", 3,
         {"Invalid Parameter Word for: (DARWIN_units)", "    Got     : si",
          "    Expected: one of UNKNOWN, US, SI"}, "ERROR_PARAMETER"},
        {"analysis flag", "SaveZdbModel(" + save + ", analysis_code=ANSYS, flags=[QTR_POINT, wedge])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : wedge",
          "    Expected: one of LINEAR, QUADRATIC, CFACE_CONTACT, NO_CFACE_CONTACT, CFACE_TRACT, NO_CFACE_TRACT, "
          "QTR_POINT, MID_SIDE, WEDGE, BRICK, TET, UNCONSTRAINED, FILE_ONLY, DATA_CHECK_ONLY, CONTOUR_INTEGRAL, "
          "WRITE_RESTART, DEFORM_STATE, EQUILIBRATE, NO_MERGE"}, "ERROR_PARAMETER"},
        {"mesh analysis flag", "SaveMeshModel(file_name=" + saved + ", model_type=ANSYS, flags=[linear])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : linear",
          "    Expected: one of LINEAR, QUADRATIC, CFACE_CONTACT, NO_CFACE_CONTACT, CFACE_TRACT, NO_CFACE_TRACT, "
          "QTR_POINT, MID_SIDE, WEDGE, BRICK, TET, UNCONSTRAINED, FILE_ONLY, DATA_CHECK_ONLY, CONTOUR_INTEGRAL, "
          "WRITE_RESTART, DEFORM_STATE, EQUILIBRATE, NO_MERGE"}, "ERROR_PARAMETER"},
        {"include flag", "Include(file_name=" + saved + ", flags=[interactive])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : interactive",
          "    Expected: one of INTERACTIVE, NATIVE, ABAQUS, ANSYS, DARWIN"}, "ERROR_PARAMETER"},
        {"extension flag", "SetUserExtensionsFile(file_name=" + saved + ", flags=[user_kink_ang])", 3,
         {"Invalid Parameter Word for: (flags)", "    Got     : user_kink_ang",
          "    Expected: one of USER_INITIALIZE, USER_NEW_POINT, USER_KINK_ANG, USER_CYCLES_RATE, USER_TIME_RATE, "
          "USER_START_STEP, USER_END_STEP"}, "ERROR_PARAMETER"},
        {"model type", "SaveZdbModel(" + save + ", analysis_code=ansys)", 3,
         {"Invalid Parameter Word for: (analysis_code)", "    Got     : ansys",
          "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}, "ERROR_PARAMETER"},
        {"mesh model type", "OpenMeshModel(model_type=abaqus, file_name='p.inp')", 3,
         {"Invalid Parameter Word for: (model_type)", "    Got     : abaqus",
          "    Expected: one of ANSYS, ABAQUS, NASTRAN, TARMEK, SIERRA"}, "ERROR_PARAMETER"},
        // An ANSYS database is no longer converted: the run must not go on
        // with the model opened before.
        {"ANSYS database", "OpenMeshModel(model_type=ANSYS, file_name='part.DB')", 5,
         {"Error: ", "Unrecognized file type (part.DB)"}, "ERROR_STATUS"},
        {"missing include", "Include(file_name='" + dir / "none.zcl" + "')", 1,
         {"IncludeFile Error: ", "   Cannot open file (" + dir / "none.zcl" + ")"}, "ERROR_FILE_NAME"},
    };
    for (const BatchExit& c : exits) {
        SCOPED_TRACE(c.name);
        // Both files are removed before each case, so what is read below can only come from the
        // case at hand.
        std::filesystem::remove(dir / "playback.log");
        std::filesystem::remove(dir / "status.txt");
        // The frame is a rule, the lines of the case, a rule and an empty line. The same text is
        // looked for in the error output and in the log.
        std::string frame = kRule + "\n";
        for (const std::string& line : c.frame)
            frame += line + "\n";
        frame += kRule + "\n\n";
        // The run ends its process, so it needs a child process for the loop to go on. The
        // messages contain parentheses and dots, which a plain string would turn into a regular
        // expression, hence the literal match.
        EXPECT_EXIT(
            {
                BatchCommandEngine engine(dir / "playback.log");
                engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n" + c.script +
                            "\nCloseModel()\n");
            },
            testing::ExitedWithCode(c.code), MatchLiterally(frame));
        const std::string log = ReadTextFile(dir / "playback.log");
        EXPECT_NE(log.find(frame), std::string::npos) << log;
        // Looks for the wording of the command header. It must be absent even in the first case,
        // where CloseModel itself is the refused statement.
        EXPECT_EQ(log.find("CloseModel command"), std::string::npos) << log;
        // The status file has the status word and the lines of the frame without the rules. For
        // closemodel() that is ERROR_PARSE, then Invalid Command Error: (closemodel), then a line
        // end.
        std::string status = c.status;
        for (const std::string& line : c.frame)
            status += "\n" + line;
        EXPECT_EQ(ReadTextFile(dir / "status.txt"), status + "\n");
        // A refused save must not leave an output file, not even an empty one.
        EXPECT_FALSE(std::filesystem::exists(dir / "saved.out"));
    }
}

// No SetStatusFile is played here, unlike in the table above, so the log has no earlier block and
// the error frame must be the first thing in it.
TEST(BatchCommandsDeathTest, SaveZdbModelRefusesAFlagBeforePrintingItsBlock)
{
    TempDirectory dir;
    EXPECT_EXIT(
        {
            BatchCommandEngine engine(dir / "playback.log");
            engine.Play("SaveZdbModel(file_name='s.zdb', mesh_file_name='s.cdb', rslt_file_name='s.rst', "
                        "analysis_code=ANSYS, flags=[QTR_POINT, wedge])\n");
        },
        testing::ExitedWithCode(3), "");
    const std::string log = ReadTextFile(dir / "playback.log");
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // log begins with the frame.
    EXPECT_EQ(log.rfind(kRule + "\nInvalid Parameter Word for: (flags)\n    Got     : wedge\n", 0), 0u) << log;
    EXPECT_EQ(log.find("executing a SaveZdbModel command"), std::string::npos) << log;
}

// Three ways for includes to nest too far: a script that includes itself, two that include each
// other, and a long chain without any repeat. Each must end as a failed include with code 1
// instead of running on.
TEST(BatchCommandsDeathTest, IncludeLoopsAndDeepChainsEndAsFailedIncludes)
{
    TempDirectory dir;
    WriteTextFile(dir / "self.zcl", "Include(file_name='" + dir / "self.zcl" + "')\n");
    WriteTextFile(dir / "a.zcl", "Include(file_name='" + dir / "b.zcl" + "')\n");
    WriteTextFile(dir / "b.zcl", "Include(file_name='" + dir / "a.zcl" + "')\n");
    // Writes deep0 to deep39, each including the next, and the last one closing the model. All 40
    // files exist and differ, so the chain can only be refused for its depth.
    for (int level = 0; level < 40; ++level)
        WriteTextFile(dir / ("deep" + std::to_string(level) + ".zcl"),
                      level < 39 ? "Include(file_name='" + dir / ("deep" + std::to_string(level + 1) + ".zcl") + "')\n"
                                 : "CloseModel()\n");
    for (const char* first : {"self.zcl", "a.zcl", "deep0.zcl"}) {
        SCOPED_TRACE(first);
        std::filesystem::remove(dir / "status.txt");
        // Only the heading of the message is matched, since the rest depends on which script the
        // run was in when it stopped.
        EXPECT_EXIT(
            {
                BatchCommandEngine engine(dir / "playback.log");
                engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\nInclude(file_name='" +
                            dir / first + "')\n");
            },
            testing::ExitedWithCode(1), "IncludeFile Error: ");
        // ERROR_FILE_NAME and its line end are 16 characters, so this compares just the first line
        // of the status file.
        EXPECT_EQ(ReadTextFile(dir / "status.txt").substr(0, 16), "ERROR_FILE_NAME\n");
        // The CloseModel at the end of the deep chain must not be reached.
        EXPECT_EQ(ReadTextFile(dir / "playback.log").find("CloseModel command"), std::string::npos);
    }
}

} // namespace
