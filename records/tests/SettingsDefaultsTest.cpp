#include "records/SettingsDefaults.h"

#include <gtest/gtest.h>

#include <string>

using ZTools::ApplySettingsDefaults;
using ZTools::SettingsRegistry;

namespace {

struct ExpectedSetting {
    const char* section;
    const char* key;
    const char* value;
};

// Every key a fresh GUI run must find, with the value it must find.
const ExpectedSetting kFreshSettings[] = {
    {"z3d_3d_view_func", "Rotate", "1"},
    {"z3d_3d_view_func", "Pan", "2"},
    {"z3d_3d_view_func", "Zoom", "4"},
    {"z3d_3d_view_func", "Spin", "4"},
    {"z3d_3d_view_func", "Select", "17"},
    {"z3d_3d_view_func", "Group Select", "49"},
    {"z3d_3d_view_func", "Front Clip", "18"},
    {"z3d_3d_view_func", "Back Clip", "20"},
    {"z3d_3d_view_func", "ortho_view", "false"},
    {"z3d_3d_color", "Background Color", "#ffffff"},
    {"z3d_3d_color", "Vector Color", "#000000"},
    {"z3d_3d_color", "Text Color", "#000000"},
    {"z3d_3d_color", "Polygon Color", "#b2b2b2"},
    {"z3d_3d_color", "Marker Color", "#000000"},
    {"z3d_3d_color", "1st Highlight", "#cc0000"},
    {"z3d_3d_color", "2nd Highlight", "#00cccc"},
    {"z3d_3d_color", "3rd Highlight", "#00cc00"},
    {"SETTINGS", "bordercolor", "#000000"},
    {"SETTINGS", "basecolor", "#d4d0c8"},
    {"SETTINGS", "backcolor", "#ffffff"},
    {"SETTINGS", "forecolor", "#000000"},
    {"SETTINGS", "selforecolor", "#ffffff"},
    {"SETTINGS", "selbackcolor", "#0a246a"},
    {"SETTINGS", "normalfont", "helvetica,90,normal"},
    {"z3d_linewidth", "linewidth", "1.0"},
    {"z3d_startup_size", "width", "900"},
    {"z3d_startup_size", "height", "675"},
    {"z3d_startup_size", "def_width", "900"},
    {"z3d_startup_size", "def_height", "675"},
    {"z3d_ansys", "executable", "ansys232"},
    {"z3d_ansys", "license", "ansys"},
    {"z3d_ansys", "solver", "0"},
    {"z3d_ansys", "total_mem", "0"},
    {"z3d_ansys", "db_mem", "0"},
    {"z3d_ansys", "num_procs", "1"},
    {"z3d_ansys", "elem_series", "1"},
    {"z3d_ansys", "include_path", "0"},
    {"z3d_ansys", "delete_files", "1"},
    {"z3d_ansys", "delete_file_list",
     "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001"},
    {"z3d_ansys", "output_frequency", "0"},
    {"z3d_ansys", "output_nset", "1"},
    {"z3d_ansys", "use_mpi", "false"},
    {"z3d_ansys", "mpi_lib", "3"},
    {"z3d_ansys", "set_jobname", "0"},
    {"z3d_ansys", "jobname", ""},
    {"z3d_ansys", "add_usercmd", "false"},
    {"z3d_ansys", "usercmd", ""},
    {"z3d_abaqus", "executable", "abaqus"},
    {"z3d_abaqus", "num_procs", "1"},
    {"z3d_abaqus", "include_path", "0"},
    {"z3d_abaqus", "delete_files", "1"},
    {"z3d_abaqus", "delete_file_list", "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg"},
    {"z3d_abaqus", "ask_delete", "1"},
    {"z3d_abaqus", "output_frequency", "0"},
    {"z3d_abaqus", "output_nset", "1"},
    {"z3d_abaqus", "version", "0"},
    {"z3d_nastran", "version", "NX"},
    {"z3d_nastran", "executable", "nastran"},
    {"z3d_nastran", "include_path", "0"},
    {"z3d_nastran", "delete_files", "1"},
    {"z3d_nastran", "delete_file_list", "master,dball,ifpdat,txt,f04"},
    {"z3d_sierra", "executable", "sierra"},
    {"z3d_sierra", "translate", ""},
    {"z3d_sierra", "num_procs", "1"},
    {"z3d_tarmek", "executable", "tarmek"},
    {"prog_defs", "def_dir", "."},
    {"prog_defs", "help_dir", "."},
    {"prog_defs", "fe_input", "ABAQUS"},
    {"prog_defs", "user_NASGRO_lib", ""},
    {"prog_defs", "suppress_dir_box", "false"},
    {"prog_defs", "term_timing_info", "false"},
    {"prog_defs", "file_timing_info", "false"},
    {"prog_defs", "do_check_mesh", "false"},
    {"prog_defs", "log_warn_err_messages", "true"},
    {"prog_defs", "save_crk_file", "false"},
    {"avail_codes", "codes", "ANSYS|ABAQUS|NASTRAN"},
    {"z3d_template", "num_rings", "3"},
    {"z3d_template", "num_circ_elems", "8"},
    {"z3d_template", "prog_ratio", "1"},
    {"z3d_template", "aspect_ratio", "2"},
    {"z3d_template", "brick_and_wedge", "0"},
    {"z3d_template", "use_qrtr_points", "true"},
    {"z3d_template", "constrained_bricks", "true"},
};

int StoredKeyCount(const SettingsRegistry& settings)
{
    int count = 0;
    for (const auto& section : settings.Sections())
        count += section.value.Count();
    return count;
}

std::string Stored(const SettingsRegistry& settings, const char* section, const char* key)
{
    return settings.ReadString(section, key, "<missing>").CStr();
}

} // namespace

TEST(SettingsDefaults, FillAnEmptyStoreWithEveryTableValueAndNothingElse)
{
    SettingsRegistry settings;
    ApplySettingsDefaults(settings);
    for (const ExpectedSetting& expected : kFreshSettings) {
        SCOPED_TRACE(std::string(expected.section) + "/" + expected.key);
        EXPECT_EQ(Stored(settings, expected.section, expected.key), expected.value);
    }
    EXPECT_EQ(StoredKeyCount(settings), static_cast<int>(std::size(kFreshSettings)));
    EXPECT_TRUE(settings.Modified());
}

TEST(SettingsDefaults, KeepStoredValuesAndReplaceOnlyTheTwoMendedOnes)
{
    struct Case {
        const char* section;
        const char* key;
        const char* stored;
        const char* after;
    };
    const Case cases[] = {
        {"z3d_ansys", "executable", "/opt/ansys/bin/ansys241", "/opt/ansys/bin/ansys241"},
        {"z3d_ansys", "jobname", "", ""},
        {"prog_defs", "suppress_dir_box", "maybe", "maybe"},   // unreadable as a boolean, still kept
        {"z3d_template", "num_rings", "x5", "x5"},
        {"avail_codes", "codes", "", ""},
        {"SETTINGS", "normalfont", "", "helvetica,90,normal"},
        {"SETTINGS", "normalfont", "courier,120,bold", "courier,120,bold"},
        {"z3d_3d_color", "3rd Highlight", "#cccc00", "#00cc00"},
        {"z3d_3d_color", "3rd Highlight", "#CCCC00", "#CCCC00"},
        {"z3d_3d_color", "2nd Highlight", "#cccc00", "#cccc00"},
        {"SETTINGS", "directory", "/home/someone", "/home/someone"},   // outside the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + " = '" + c.stored + "'");
        SettingsRegistry settings;
        settings.WriteString(c.section, c.key, c.stored);
        ApplySettingsDefaults(settings);
        EXPECT_EQ(Stored(settings, c.section, c.key), c.after);
        EXPECT_EQ(Stored(settings, "z3d_tarmek", "executable"), "tarmek");
    }
}

TEST(SettingsDefaults, TheTableIsWhatTheFillApplies)
{
    const auto table = ZTools::SettingsDefaults();
    ASSERT_EQ(table.size(), std::size(kFreshSettings));
    for (std::size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(table[i].section, kFreshSettings[i].section);
        EXPECT_STREQ(table[i].key, kFreshSettings[i].key);
        EXPECT_STREQ(table[i].value, kFreshSettings[i].value);
    }
}
