#include "records/SettingsDefaults.h"
#include "records/SolverPreferences.h"

#include <gtest/gtest.h>

using ZTools::AbaqusOutOptions;
using ZTools::AnsysOutOptions;
using ZTools::LoadSolverPreferences;
using ZTools::NastranOutOptions;
using ZTools::SettingsRegistry;
using ZTools::SierraOutOptions;
using ZTools::TarmekOutOptions;

TEST(SolverPreferences, StoredValuesReachTheirFields)
{
    SettingsRegistry settings;
    const char* const ansys[][2] = {
        {"executable", "/opt/ansys/v241/bin/ansys241"}, {"license", "ansys_hpc"}, {"solver", "2"},
        {"total_mem", "4096"}, {"db_mem", "512"}, {"num_procs", "8"}, {"include_path", "yes"},
        {"delete_files", "OFF"}, {"delete_file_list", "rst,esav"}, {"output_frequency", "1"},
        {"output_nset", "2"}, {"use_mpi", "true"}, {"mpi_lib", "3"}, {"set_jobname", "2"},
        {"jobname", "crack run"}, {"add_usercmd", "1"}, {"usercmd", "-b nolist"},
    };
    for (const auto& entry : ansys)
        settings.WriteString("z3d_ansys", entry[0], entry[1]);
    const char* const abaqus[][2] = {
        {"executable", "abq2024"}, {"num_procs", "4"}, {"include_path", "1"}, {"delete_files", "0"},
        {"delete_file_list", "sta,msg"}, {"ask_delete", "false"}, {"output_frequency", "2"},
        {"output_nset", "0"},
    };
    for (const auto& entry : abaqus)
        settings.WriteString("z3d_abaqus", entry[0], entry[1]);
    const char* const nastran[][2] = {
        {"version", "MSC"}, {"executable", "nast20231"}, {"include_path", "on"}, {"delete_files", "no"},
        {"delete_file_list", "f04"}, {"output_nset", "1"}, {"geomcheck_off", "TRUE"},
    };
    for (const auto& entry : nastran)
        settings.WriteString("z3d_nastran", entry[0], entry[1]);
    settings.WriteString("z3d_sierra", "executable", "launch_sierra");
    settings.WriteString("z3d_sierra", "num_procs", "16");
    settings.WriteString("z3d_tarmek", "executable", "tarmek_run");

    AnsysOutOptions ansysOptions;
    LoadSolverPreferences(ansysOptions, settings);
    EXPECT_STREQ(ansysOptions.executable, "/opt/ansys/v241/bin/ansys241");
    EXPECT_STREQ(ansysOptions.license, "ansys_hpc");
    EXPECT_EQ(ansysOptions.solver_type, 2);
    EXPECT_EQ(ansysOptions.total_mem, 4096);
    EXPECT_EQ(ansysOptions.db_mem, 512);
    EXPECT_EQ(ansysOptions.num_procs, 8);
    EXPECT_TRUE(ansysOptions.include_path);
    EXPECT_FALSE(ansysOptions.del_anal_files);
    EXPECT_STREQ(ansysOptions.del_file_list, "rst,esav");
    EXPECT_EQ(ansysOptions.output_frequency, 1);
    EXPECT_EQ(ansysOptions.output_nset, 2);
    EXPECT_TRUE(ansysOptions.use_mpi);
    EXPECT_EQ(ansysOptions.mpi_lib, 3);
    EXPECT_EQ(ansysOptions.set_jobname, 2);
    EXPECT_STREQ(ansysOptions.jobname, "crack run");
    EXPECT_TRUE(ansysOptions.add_usercmd);
    EXPECT_STREQ(ansysOptions.usercmd, "-b nolist");

    AbaqusOutOptions abaqusOptions;
    LoadSolverPreferences(abaqusOptions, settings);
    EXPECT_STREQ(abaqusOptions.executable, "abq2024");
    EXPECT_EQ(abaqusOptions.num_procs, 4);
    EXPECT_TRUE(abaqusOptions.include_path);
    EXPECT_FALSE(abaqusOptions.del_anal_files);
    EXPECT_STREQ(abaqusOptions.del_file_list, "sta,msg");
    EXPECT_FALSE(abaqusOptions.ask_delete);
    EXPECT_EQ(abaqusOptions.output_frequency, 2);
    EXPECT_EQ(abaqusOptions.output_nset, 0);

    NastranOutOptions nastranOptions;
    LoadSolverPreferences(nastranOptions, settings);
    EXPECT_STREQ(nastranOptions.version, "MSC");
    EXPECT_STREQ(nastranOptions.executable, "nast20231");
    EXPECT_TRUE(nastranOptions.include_path);
    EXPECT_FALSE(nastranOptions.del_anal_files);
    EXPECT_STREQ(nastranOptions.del_file_list, "f04");
    EXPECT_EQ(nastranOptions.output_nset, 1);
    EXPECT_TRUE(nastranOptions.geomcheck_off);

    SierraOutOptions sierraOptions;
    LoadSolverPreferences(sierraOptions, settings);
    EXPECT_STREQ(sierraOptions.executable, "launch_sierra");
    EXPECT_EQ(sierraOptions.num_procs, 16);

    TarmekOutOptions tarmekOptions;
    LoadSolverPreferences(tarmekOptions, settings);
    EXPECT_STREQ(tarmekOptions.executable, "tarmek_run");
}

TEST(SolverPreferences, AnsysSolverNumberOutsideTheKnownOnesGivesTheDefaultSolver)
{
    const struct {
        const char* stored;
        int solverType;
    } cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"4", 0}, {"7", 0}, {"-1", 0}, {"PCG", 0}, {"3x", 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        SettingsRegistry settings;
        settings.WriteString("z3d_ansys", "solver", c.stored);
        AnsysOutOptions options;
        options.solver_type = 2;   // a stored number always decides
        LoadSolverPreferences(options, settings);
        EXPECT_EQ(options.solver_type, c.solverType);
    }
}

TEST(SolverPreferences, MissingKeysAndUnreadableBooleansKeepTheRecordsValues)
{
    SettingsRegistry settings;
    settings.WriteString("z3d_ansys", "use_mpi", "maybe");
    settings.WriteString("z3d_abaqus", "ask_delete", "");

    AnsysOutOptions ansys;
    ansys.use_mpi = true;
    ansys.executable = "kept";
    LoadSolverPreferences(ansys, settings);
    EXPECT_TRUE(ansys.use_mpi);
    EXPECT_STREQ(ansys.executable, "kept");
    EXPECT_STREQ(ansys.license, "ansys");
    EXPECT_EQ(ansys.num_procs, 1);
    EXPECT_TRUE(ansys.del_anal_files);
    EXPECT_STREQ(ansys.del_file_list, "");

    AbaqusOutOptions abaqus;
    LoadSolverPreferences(abaqus, settings);
    EXPECT_TRUE(abaqus.ask_delete);
    EXPECT_EQ(abaqus.output_nset, 1);
    EXPECT_STREQ(abaqus.executable, "");

    NastranOutOptions nastran;
    LoadSolverPreferences(nastran, settings);
    EXPECT_STREQ(nastran.version, "NX");
    EXPECT_EQ(nastran.output_nset, 0);
    EXPECT_FALSE(nastran.geomcheck_off);
}

TEST(SolverPreferences, FilledStoreGivesTheTableValues)
{
    SettingsRegistry settings;
    ZTools::ApplySettingsDefaults(settings);

    AnsysOutOptions ansys;
    LoadSolverPreferences(ansys, settings);
    EXPECT_STREQ(ansys.executable, "ansys232");
    EXPECT_FALSE(ansys.include_path);
    EXPECT_TRUE(ansys.del_anal_files);
    EXPECT_EQ(ansys.mpi_lib, 3);

    AbaqusOutOptions abaqus;
    LoadSolverPreferences(abaqus, settings);
    EXPECT_STREQ(abaqus.executable, "abaqus");
    EXPECT_STREQ(abaqus.del_file_list, "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg");

    NastranOutOptions nastran;
    LoadSolverPreferences(nastran, settings);
    EXPECT_STREQ(nastran.executable, "nastran");
    EXPECT_EQ(nastran.output_nset, 0);

    SierraOutOptions sierra;
    LoadSolverPreferences(sierra, settings);
    EXPECT_STREQ(sierra.executable, "sierra");

    TarmekOutOptions tarmek;
    LoadSolverPreferences(tarmek, settings);
    EXPECT_STREQ(tarmek.executable, "tarmek");
}
