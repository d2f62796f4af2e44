/*
 * Checks the command line put together from the output options and the replacement of the job name
 * in an existing line, both by tables of inputs and exact expected text.
 */
#include "solvers/abaqus/AbaqusCommandLine.h"
#include "solvers/abaqus/tests/AbaqusTestSupport.h"

#include <gtest/gtest.h>

using namespace ZTools;

TEST(AbaqusCommandLine, ComposedFromTheOptions)
{
    struct Case {
        const char* executable;
        const char* global;
        bool useGlobal;
        int procs;
        bool askDelete;
        int dataCheck;
        const char* line;
    };
    // The job is the deck's file name without directory and extension, with _full added when a
    // global .inp file is connected: D:\run\plate.inp gives plate_full in the first row, plate in
    // the last, where connecting is off. One processor leaves cpus= out, and an executable already
    // in quotes is not quoted again.
    const Case cases[] = {
        {"C:\\abq\\abaqus.bat", "D:\\run\\global.inp", true, 4, false, 0,
         "\"C:\\abq\\abaqus.bat\" job=plate_full cpus=4 ask_delete=NO -interactive -analysis "},
        {"\"/opt/abq/abaqus\"", "", true, 1, true, 1, "\"/opt/abq/abaqus\" job=plate -interactive -datacheck "},
        {"abaqus", "global.INP", true, 1, true, 2, "\"abaqus\" job=plate"},
        {"", "global.inp", false, 1, true, 0, "\"\" job=plate -interactive -analysis "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogCapture log;
        AbaqusOutOptions options;
        options.executable = c.executable;
        options.connect_global = c.useGlobal;
        options.num_procs = c.procs;
        options.ask_delete = c.askDelete;
        options.data_check = c.dataCheck;
        ComposeAbaqusCommandLine(c.global, "D:\\run\\plate.inp", options);
        // Comparing two truth values also checks that the rows with other global names log no such
        // message.
        EXPECT_EQ(options.command, c.line);
        EXPECT_EQ(AbaqusTest::Logged(log, "Global model file name global.INP not .inp file"),
                  std::string(c.global) == "global.INP");
    }
    // An empty deck name clears a command left from before.
    AbaqusOutOptions options;
    options.command = "old";
    ComposeAbaqusCommandLine("", "", options);
    EXPECT_EQ(options.command, "");
}

TEST(AbaqusCommandLine, JobNameReplaced)
{
    struct Case {
        const char* before;
        const char* after;
    };
    // Text after job= is replaced up to the next space, even inside myjob=; a name ending the line
    // gets a trailing space.
    const Case cases[] = {
        {"abaqus job=old cpus=2", "abaqus job=new cpus=2"},
        {"abaqus job=old", "abaqus job=new "},
        {"abaqus cpus=2", "abaqus cpus=2"},
        {"myjob=x y", "myjob=new y"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        String line = c.before;
        SetAbaqusJobName(line, "", "/runs/new.inp", false);
        EXPECT_EQ(line, c.after);
    }
    String line = "abaqus job=old";
    SetAbaqusJobName(line, "g.inp", "new.inp", true);
    EXPECT_EQ(line, "abaqus job=new_full ");
}
