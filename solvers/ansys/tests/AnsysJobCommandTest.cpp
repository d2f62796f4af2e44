/*
 * Pins down the exact text of the solver command line. AnsysJobCommand builds it from the options
 * and the deck path and leaves it in options.command. AnsysUpdateCommandFiles later swaps the file
 * arguments inside an existing command and keeps the flags around them. In both, a file name that
 * would break the quoting ends in an empty command, not a damaged one.
 */
#include "solvers/ansys/tests/AnsysTestSupport.h"

#include "solvers/ansys/AnsysJobCommand.h"

#include <gtest/gtest.h>

using namespace ZTools;
using namespace ZTools::AnsysTest;

TEST(AnsysJobCommand, ComposedFromTheOptions)
{
    AnsysOutOptions options;
    options.executable = "C:\\ansys\\ansys192.exe";
    options.license = "";
    options.total_mem = 2048;
    options.num_procs = 4;
    // With use_mpi the command has -dis in place of -smp. The -mpi argument comes from mpi_lib: 2
    // gives intelmpi, while the table row that leaves mpi_lib alone has no -mpi.
    options.use_mpi = true;
    options.mpi_lib = 2;
    // 1 names the job after the deck without its extension, here part_full; 2, in the table below,
    // gives the fixed name file.
    options.set_jobname = 1;
    AnsysJobCommand("D:\\w\\part_full.cdb", options);
    EXPECT_EQ(options.command, "\"C:\\ansys\\ansys192.exe\" -b -m 2048 -np 4 -dis -mpi intelmpi -j part_full"
                               " -i \"part_full.cdb\" -o \"part_full.out\"");

    const struct {
        void (*set)(AnsysOutOptions&);
        const char* command;
    } rows[] = {
        {[](AnsysOutOptions&) {}, "\"ansys\" -b -p prod -smp -i \"m.cdb\" -o \"m.out\""},
        {[](AnsysOutOptions& o) { o.executable = "\"/opt/a b/ansys\""; },
         "\"/opt/a b/ansys\" -b -p prod -smp -i \"m.cdb\" -o \"m.out\""},
        {[](AnsysOutOptions& o) { o.use_mpi = true; }, "\"ansys\" -b -p prod -dis -i \"m.cdb\" -o \"m.out\""},
        {[](AnsysOutOptions& o) { o.set_jobname = 2; }, "\"ansys\" -b -p prod -smp -j file -i \"m.cdb\" -o \"m.out\""},
        {[](AnsysOutOptions& o) {
             o.db_mem = 64;
             o.add_usercmd = true;
             o.usercmd = "-acc nvidia";
         },
         "\"ansys\" -b -p prod -db 64 -smp -acc nvidia -i \"m.cdb\" -o \"m.out\""},
        {[](AnsysOutOptions& o) { o.include_path = true; },
         "\"ansys\" -b -p prod -smp -i \"/w/m.cdb\" -o \"/w/m.out\""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        AnsysOutOptions o;
        o.executable = "ansys";
        o.license = "prod";
        // Runs after the defaults are set, so a row can replace them, as the quoted executable
        // does.
        row.set(o);
        AnsysJobCommand("/w/m.cdb", o);
        EXPECT_EQ(o.command, row.command);
    }
    // Names that cannot stand inside quotes give no command at all.
    LogCapture log;
    for (const char* name : {"", "/w/a\"b.cdb", "/w/a\nb.cdb"}) {
        AnsysOutOptions o;
        // A refused name must also clear a command left from before, or the old job could be
        // started again.
        o.command = "old";
        AnsysJobCommand(name, o);
        EXPECT_TRUE(o.command.IsEmpty());
    }
    EXPECT_EQ(log.Count("File name not usable"), 2);
}

TEST(AnsysJobCommand, FileArgumentsOfAnEditedCommand)
{
    const struct {
        const char* before;
        const char* after;
    } rows[] = {
        {"\"ansys\" -b -smp -myflag -i \"old.cdb\" -o \"old.out\" -x",
         "\"ansys\" -b -smp -myflag -i \"new.cdb\"  -o \"new.out\"  -x"},
        {"ansys -b -i old.cdb", "ansys -b -i \"new.cdb\"  -o \"new.out\""},
        {"ansys -b -i stuff without deck", "ansys -b -i \"new.cdb\"  -o \"new.out\""},
        {"", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.before);
        String command = row.before;
        // With false the command gets the bare name new.cdb, without /v/. A missing -o is added,
        // named after the new deck.
        AnsysUpdateCommandFiles(command, false, "/v/new.cdb");
        EXPECT_EQ(command, row.after);
        // Quotes stay balanced.
        int quotes = 0;
        for (const char* p = command.CStr(); *p; ++p)
            quotes += *p == '"';
        EXPECT_EQ(quotes % 2, 0);
    }
    String command = "ansys -i \"a.cdb\"";
    AnsysUpdateCommandFiles(command, false, "/v/b\"ad.cdb");
    EXPECT_TRUE(command.IsEmpty());
}
