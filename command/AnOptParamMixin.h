#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}
namespace ZTools {
class AnalysisOptions;
class AbaqusOutOptions;
class AnsysOutOptions;
class NastranOutOptions;
class SierraOutOptions;
}

/// The values of the analysis-option group, one member per parameter and
/// named as the parameter is written in scripts, so that the group's one
/// parameter table can name both.
struct AnOptValues {
    using Texts = ZTools::List<ZTools::String>;
    using Ints = ZTools::List<int>;
    using Doubles = ZTools::List<double>;
    using Bools = ZTools::List<bool>;
    using Surfaces = ZTools::List<ZTools::List<ZTools::String>>;

    // Run and connection settings read for every solver.
    Texts flags;
    double merge_tol = -1.0;
    ZTools::String connection_type;
    ZTools::String command;
    ZTools::String global_model;
    Texts merge_surf_labels;
    Texts global_surf_labels;
    bool global_is_master = true;
    Texts del_file_list;
    // Per-solver run settings.
    bool del_anal_files = true;
    ZTools::String python_exe;
    ZTools::String python_script;
    Texts contour_integral_types;
    int num_procs = 1;
    ZTools::String template_material;
    bool drop_all_constraints = false;
    bool use_mpi = false;
    int mpi_lib = 3;
    int set_jobname = 0;
    ZTools::String jobname;
    ZTools::String usercmd;
    ZTools::String connection_modify;
    ZTools::String solver_type;
    ZTools::String initial_strain_xyz;
    ZTools::String initial_strain_strain;
    ZTools::String initial_strain_xyz_format;
    ZTools::String initial_strain_format;
    bool geomcheck_off = false;
    // Accepted but setting nothing in the record.
    ZTools::String step_info;
    ZTools::String front_elem_type;
    ZTools::String element_series_type;
    ZTools::String load_input;
    ZTools::String executable;
    ZTools::String script;
    int offset_mat = 0;
    int offset_csys = 0;
    ZTools::String license;
    bool add_usercmd = false;
    bool crack_face_contact = false;

    // Contact and constraint pairs.
    Surfaces contact_masters;
    Surfaces contact_slaves;
    Surfaces constraint_masters;
    Surfaces constraint_slaves;

    // ABAQUS contact and constraint settings.
    int locglob_contact_type = 0;
    ZTools::String locglob_contact_surf_interact;
    int locglob_contact_surf_behavior = -1;
    double locglob_contact_friction = 0.0;
    bool locglob_contact_small_sliding = false;
    bool locglob_contact_tied = false;
    double locglob_contact_adjust = 0.0;
    bool locglob_constraint_adjust = false;
    double locglob_constraint_pos_tol = -1.0;
    int crack_contact_type = 0;
    ZTools::String crack_contact_surf_interact;
    int crack_contact_surf_behavior = -1;
    double crack_contact_friction = 0.0;
    bool crack_contact_small_sliding = false;
    bool crack_contact_tied = false;
    double crack_contact_adjust = 0.0;
    bool crack_contact_nlgeom = false;
    bool crack_contact_include_front = false;
    bool crack_contact_include_normals = false;
    Texts contact_connection;
    Ints contact_type;
    Texts contact_surf_interact;
    Ints contact_surf_behavior;
    Doubles contact_friction;
    Bools contact_small_sliding;
    Bools contact_tied;
    Doubles contact_adjust;
    Bools constraint_adjust;
    Doubles constraint_pos_tol;

    // ANSYS contact settings: local-global, crack-face and per pair.
    bool locglob_contact_symmetric_pair = false;
    int locglob_contact_as_target = 0;
    int locglob_contact_mat_id = 0;
    double locglob_contact_mu = 0.0;
    int locglob_contact_real_id = 0;
    double locglob_contact_real_mod_3 = 0.0;
    double locglob_contact_real_mod_4 = 0.0;
    int locglob_contact_et170_id = 0;
    int locglob_contact_et174_id = 0;
    int locglob_contact_keyopt_2 = 0;
    int locglob_contact_keyopt_5 = 0;
    int locglob_contact_keyopt_8 = 0;
    int locglob_contact_keyopt_9 = 0;
    int locglob_contact_keyopt_10 = 0;
    int locglob_contact_keyopt_12 = 0;
    bool crack_contact_symmetric_pair = false;
    int crack_contact_mat_id = 0;
    double crack_contact_mu = 0.0;
    int crack_contact_real_id = 0;
    double crack_contact_real_mod_3 = 0.0;
    double crack_contact_real_mod_4 = 0.0;
    int crack_contact_et170_id = 0;
    int crack_contact_et174_id = 0;
    int crack_contact_keyopt_2 = 0;
    int crack_contact_keyopt_5 = 0;
    int crack_contact_keyopt_8 = 0;
    int crack_contact_keyopt_9 = 0;
    int crack_contact_keyopt_10 = 0;
    int crack_contact_keyopt_12 = 0;
    Bools contact_symmetric_pair;
    Ints contact_as_target;
    Ints contact_mat_id;
    Doubles contact_mu;
    Ints contact_real_id;
    Doubles contact_real_mod_3;
    Doubles contact_real_mod_4;
    Ints contact_et170_id;
    Ints contact_et174_id;
    Ints contact_keyopt_2;
    Ints contact_keyopt_5;
    Ints contact_keyopt_8;
    Ints contact_keyopt_9;
    Ints contact_keyopt_10;
    Ints contact_keyopt_12;
    bool crack_contact_add_front_nodes = false;
    // ANSYS constraint settings.
    bool locglob_constraint_dofx = false;
    bool locglob_constraint_dofy = false;
    bool locglob_constraint_dofz = false;
    double locglob_constraint_tol = 0.0;
    double locglob_constraint_mov_tol = 0.0;
    Bools constraint_dofx;
    Bools constraint_dofy;
    Bools constraint_dofz;
    Doubles constraint_tol;
    Doubles constraint_mov_tol;

    // NASTRAN contact and constraint settings.
    int locglob_contact_bctset_id = 0;
    double locglob_contact_min_dist = 0.0;
    double locglob_contact_max_dist = 0.0;
    double locglob_contact_offset = 0.0;
    int locglob_constraint_bgset_id = 0;
    double locglob_constraint_search_dist = 0.0;
    double locglob_constraint_ext_factor = 0.0;
    int crack_contact_bctset_id = 0;
    double crack_contact_min_dist = 0.0;
    double crack_contact_max_dist = 0.0;
    double crack_contact_offset = 0.0;
    Ints contact_bctset_id;
    Doubles contact_min_dist;
    Doubles contact_max_dist;
    Doubles contact_offset;
    Ints constraint_bgset_id;
    Doubles constraint_search_dist;
    Doubles constraint_ext_factor;
    // Accepted and converted; the surface ids of the settings stay fixed.
    int locglob_constraint_main_surf_id = 0;
    int locglob_constraint_mate_surf_id = 0;
    int crack_contact_main_surf_id = 0;
    int crack_contact_mate_surf_id = 0;
    Ints constraint_main_surf_id;
    Ints constraint_mate_surf_id;
};

/// The settings of an outside solver run for the commands that run one:
/// the command line, the global model and its connection, keyword flags,
/// clean-up, per-solver run options and the contact and constraint
/// settings, into the option record of the solver's class.
class AnOptParamMixin : public AnOptValues {
public:
    /// The number of parameters the group declares.
    static int ParamCount();

    /// Appends the group's declarations. A command that also carries the
    /// template group leaves front_elem_type to it.
    void DeclareParams(ZTools::List<ZclParamDesc>& declared, bool withTemplateGroup = false);
    void BindParams(ZTools::Dict<ZTools::String, ZCore::ZclBinding>& bindings, bool withTemplateGroup = false);
    /// Fills the option record (of the class the solver code names) and
    /// leaves the core its copies. Throws ZTools::ExceptBase 106 for an
    /// unknown connection type and 126 for an unknown ANSYS solver type;
    /// ends the run with a parameter error when a slave list is shorter than
    /// its master list.
    void Parse(int solverCode, ZTools::AnalysisOptions& record, ZCore::Z3DCore& core);
    void Print(int solverCode, std::ostream& out) const;
    /// Empties the list parameters that must not carry over to the next
    /// statement.
    void ResetParams();

private:
    /// One line: four blanks, the label (the name unless given) padded to
    /// the width, ": " and the parameter's value.
    void Show(std::ostream& out, const char* name, int width, const char* label = nullptr) const;
    void ParseAbaqus(ZTools::AbaqusOutOptions& record, ZCore::Z3DCore& core);
    void ParseAnsys(ZTools::AnsysOutOptions& record, ZCore::Z3DCore& core);
    void ParseNastran(ZTools::NastranOutOptions& record, ZCore::Z3DCore& core);
    void ParseSierra(ZTools::SierraOutOptions& record, ZCore::Z3DCore& core);
    void PrintAbaqus(std::ostream& out) const;
    void PrintAnsys(std::ostream& out) const;
    void PrintNastran(std::ostream& out) const;
};
