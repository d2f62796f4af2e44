#include "records/SolverPreferences.h"

namespace ZTools {

namespace {

// Reads the keys of one preference section, each with the field's present
// value as the fallback.
class PreferenceReader {
public:
    PreferenceReader(const SettingsRegistry& settings, const char* section)
        : settings_(settings), section_(section)
    {
    }

    void Text(const char* key, String& field) const { field = settings_.ReadString(section_, key, field); }
    void Integer(const char* key, int& field) const { field = settings_.ReadInt(section_, key, field); }
    void Boolean(const char* key, bool& field) const { field = settings_.ReadBool(section_, key, field); }

    // The executable, the paths on the command line and the clean-up list,
    // which every solver with a deck of its own reads alike.
    void DeckFiles(AnalysisOptions& options) const
    {
        Text("executable", options.executable);
        Boolean("include_path", options.include_path);
        Boolean("delete_files", options.del_anal_files);
        Text("delete_file_list", options.del_file_list);
    }

private:
    const SettingsRegistry& settings_;
    const char* section_;
};

} // namespace

void LoadSolverPreferences(AnsysOutOptions& options, const SettingsRegistry& settings)
{
    const PreferenceReader read(settings, "z3d_ansys");
    read.DeckFiles(options);
    read.Text("license", options.license);
    const int solver = settings.ReadInt("z3d_ansys", "solver", 0);
    options.solver_type = solver >= 1 && solver <= 3 ? solver : 0;
    read.Integer("total_mem", options.total_mem);
    read.Integer("db_mem", options.db_mem);
    read.Integer("num_procs", options.num_procs);
    read.Integer("output_frequency", options.output_frequency);
    read.Integer("output_nset", options.output_nset);
    read.Boolean("use_mpi", options.use_mpi);
    read.Integer("mpi_lib", options.mpi_lib);
    read.Integer("set_jobname", options.set_jobname);
    read.Text("jobname", options.jobname);
    read.Boolean("add_usercmd", options.add_usercmd);
    read.Text("usercmd", options.usercmd);
}

void LoadSolverPreferences(AbaqusOutOptions& options, const SettingsRegistry& settings)
{
    const PreferenceReader read(settings, "z3d_abaqus");
    read.DeckFiles(options);
    read.Integer("num_procs", options.num_procs);
    read.Boolean("ask_delete", options.ask_delete);
    read.Integer("output_frequency", options.output_frequency);
    read.Integer("output_nset", options.output_nset);
}

void LoadSolverPreferences(NastranOutOptions& options, const SettingsRegistry& settings)
{
    const PreferenceReader read(settings, "z3d_nastran");
    read.Text("version", options.version);
    read.DeckFiles(options);
    read.Integer("output_nset", options.output_nset);
    read.Boolean("geomcheck_off", options.geomcheck_off);
}

void LoadSolverPreferences(SierraOutOptions& options, const SettingsRegistry& settings)
{
    const PreferenceReader read(settings, "z3d_sierra");
    read.Text("executable", options.executable);
    read.Integer("num_procs", options.num_procs);
}

void LoadSolverPreferences(TarmekOutOptions& options, const SettingsRegistry& settings)
{
    const PreferenceReader read(settings, "z3d_tarmek");
    read.Text("executable", options.executable);
}

} // namespace ZTools
