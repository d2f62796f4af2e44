#pragma once
// The analysis options wizard's working copies of the solver option records.
// Every field the pages edit is an observable value, so the widgets of all
// pages bind to one state; the records are tied to the core's option records
// only by LoadFromCore (before the wizard runs) and ToCore (when the task
// reads the result), never on Next or Back.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/ObsList.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

/// The job (file) name of a run: the base name, with the step between name
/// and extension from step 0 on ("crack" at step 3 gives "crack_STEP_003");
/// a negative step leaves the base name as it is.
ZTools::String StepJobName(const ZTools::String& baseName, int step);

// ---------------------------------------------------------------- element records
//
// A copy takes the values only, never the original's observers: a panel that
// edits its own copy must not notify the widgets of the page it came from.

/// An ABAQUS contact definition (main connection, crack faces or an extra connection).
struct AbaqusContact {
    AbaqusContact() = default;
    AbaqusContact(const AbaqusContact& other);
    AbaqusContact& operator=(const AbaqusContact& other);

    /// Field by field from the core element record.
    void LoadFromCore(const ZTools::AbaqusContactOpts& core);
    /// Field by field into the core element record.
    void ToCore(ZTools::AbaqusContactOpts& core) const;

    ZTools::ObsValue<int> type{1};   ///< 0 general, 1 surface to surface, 2 node to surface, 3 self contact
    ZTools::ObsValue<ZTools::String> surf_interact{ZTools::String("---")};
    ZTools::ObsValue<int> surf_behavior{1};   ///< 0 "penalty=linear", 1 "pressure-overclosure=hard"
    ZTools::ObsValue<double> friction{0.0};
    ZTools::ObsValue<bool> small_sliding{false};
    ZTools::ObsValue<bool> tied{false};
    ZTools::ObsValue<double> adjust{0.1};
    ZTools::ObsValue<bool> nlgeom{false};
    ZTools::ObsValue<bool> include_front{false};
    ZTools::ObsValue<bool> include_normals{false};
};

/// An ABAQUS tie constraint.
struct AbaqusConstraint {
    AbaqusConstraint() = default;
    AbaqusConstraint(const AbaqusConstraint& other);
    AbaqusConstraint& operator=(const AbaqusConstraint& other);

    void LoadFromCore(const ZTools::AbaqusConstraintOpts& core);
    void ToCore(ZTools::AbaqusConstraintOpts& core) const;

    ZTools::ObsValue<bool> adjust{false};
    ZTools::ObsValue<double> pos_tol{0.001};
};

/// An ANSYS contact pair (target elements 170, contact elements 174).
struct AnsysContact {
    AnsysContact() = default;
    AnsysContact(const AnsysContact& other);
    AnsysContact& operator=(const AnsysContact& other);

    void LoadFromCore(const ZTools::AnsysContactOpts& core);
    void ToCore(ZTools::AnsysContactOpts& core) const;

    ZTools::ObsValue<bool> symmetric_pair{true};
    ZTools::ObsValue<int> as_target{0};
    ZTools::ObsValue<bool> add_front_nodes{true};
    ZTools::ObsValue<int> mat_id{811};
    ZTools::ObsValue<double> mu{0.0};
    ZTools::ObsValue<int> real_id{811};
    ZTools::ObsValue<double> real_mod_3{1.0};    ///< normal penalty stiffness; negative: absolute value
    ZTools::ObsValue<double> real_mod_4{0.01};   ///< penetration tolerance; negative: absolute value
    ZTools::ObsValue<int> et170_id{811};
    ZTools::ObsValue<int> et174_id{812};
    ZTools::ObsValue<int> keyopt_2{0};
    ZTools::ObsValue<int> keyopt_5{4};
    ZTools::ObsValue<int> keyopt_8{0};
    ZTools::ObsValue<int> keyopt_9{0};
    ZTools::ObsValue<int> keyopt_10{0};
    ZTools::ObsValue<int> keyopt_12{0};
    ZTools::ObsValue<int> substeps{4};
    ZTools::ObsValue<int> max_substeps{10};
    ZTools::ObsValue<int> min_substeps{1};
};

/// ANSYS constraint equations between the local and the global model.
struct AnsysConstraint {
    AnsysConstraint() = default;
    AnsysConstraint(const AnsysConstraint& other);
    AnsysConstraint& operator=(const AnsysConstraint& other);

    void LoadFromCore(const ZTools::AnsysConstraintOpts& core);
    void ToCore(ZTools::AnsysConstraintOpts& core) const;

    ZTools::ObsValue<bool> dofx{false};
    ZTools::ObsValue<bool> dofy{false};
    ZTools::ObsValue<bool> dofz{false};
    ZTools::ObsValue<double> tol{0.25};
    ZTools::ObsValue<double> mov_tol{0.0};
};

/// A NASTRAN contact set; its two surface ids are the core record's own.
struct NastranContact {
    NastranContact() = default;
    NastranContact(const NastranContact& other);
    NastranContact& operator=(const NastranContact& other);

    void LoadFromCore(const ZTools::NastranContactOpts& core);
    /// Writes the mapped fields; the core record keeps its surface ids.
    void ToCore(ZTools::NastranContactOpts& core) const;

    ZTools::ObsValue<int> bctset_id{601};
    ZTools::ObsValue<double> friction{0.0};
    ZTools::ObsValue<double> min_dist{0.0};
    ZTools::ObsValue<double> max_dist{0.01};
    ZTools::ObsValue<double> offset{0.0};
};

/// A NASTRAN glue set; its two surface ids are the core record's own.
struct NastranConstraint {
    NastranConstraint() = default;
    NastranConstraint(const NastranConstraint& other);
    NastranConstraint& operator=(const NastranConstraint& other);

    void LoadFromCore(const ZTools::NastranConstraintOpts& core);
    void ToCore(ZTools::NastranConstraintOpts& core) const;

    ZTools::ObsValue<int> bgset_id{701};
    ZTools::ObsValue<double> search_dist{1.0};
    ZTools::ObsValue<double> ext_factor{0.01};
};

/// The node coordinate and strain files of an ANSYS initial-strain run.
struct AnsysInStrain {
    AnsysInStrain() { Reset(); }
    AnsysInStrain(const AnsysInStrain&) = delete;
    AnsysInStrain& operator=(const AnsysInStrain&) = delete;

    /// Empty files, the formats "3E23.14" and "6E23.14" (through Set).
    void Reset();
    void LoadFromCore(const ZTools::AnsysInitialStrainFiles& core);
    void ToCore(ZTools::AnsysInitialStrainFiles& core) const;

    ZTools::ObsValue<ZTools::String> initial_strain_xyz;
    ZTools::ObsValue<ZTools::String> initial_strain_strain;
    ZTools::ObsValue<ZTools::String> initial_strain_xyz_format;
    ZTools::ObsValue<ZTools::String> initial_strain_format;
};

// ---------------------------------------------------------------- option records
//
// One per solver, owned by the wizard and edited in place by its pages. The
// records are not copyable: the pages' widgets observe their fields.
// LoadFromCore sets the observable fields through Set, so bound widgets
// follow at once; while it runs `loading` is true and ToCore and BuildCommand
// do nothing, so observers that react to the loading find them inert.

/// What every solver's record has: the crack-front elements, the crack-face
/// loads, the program, the global model and the command line.
struct SolverOptsFields {
    SolverOptsFields() = default;
    SolverOptsFields(const SolverOptsFields&) = delete;
    SolverOptsFields& operator=(const SolverOptsFields&) = delete;

    ZTools::ObsValue<int> front_elem_type;    ///< 0 wedge, 1 brick, 2 tetrahedron
    ZTools::ObsValue<bool> qtr_point;         ///< quarter-point mid-side nodes at the front
    ZTools::ObsValue<bool> constrained;       ///< constrained brick front elements
    ZTools::ObsValue<ZTools::String> executable;
    ZTools::ObsValue<bool> connect_global;
    ZTools::ObsValue<ZTools::String> global_model;
    ZTools::ObsValue<bool> cface_tract;
    ZTools::ObsValue<bool> crack_face_contact;
    ZTools::ObsValue<bool> file_only;         ///< write the solver input, do not run
    /// When not empty, handed to the core instead of a built command line.
    ZTools::String command;
    /// True while LoadFromCore runs.
    bool loading = false;
};

/// How the cracked local model meets the global model, and which local and
/// global names take part.
struct ConnectionOptsFields {
    ZTools::ObsValue<int> connection_type;    ///< 0 merge, 1 constraint, 2 contact
    ZTools::ObsValue<double> merge_tol;
    ZTools::ObsValue<bool> global_is_master;
    ZTools::List<ZTools::String> local_names;
    ZTools::ObsList<bool> local_checks;       ///< one tick per local name
    ZTools::List<ZTools::String> global_names;
    ZTools::ObsList<bool> global_checks;
    /// The global selection as loaded, for the connection page to restore.
    ZTools::List<bool> saved_global_checks;
    ZTools::List<ZTools::String> saved_global_names;
};

/// The extra local/global connections: parallel lists, one entry per connection.
template <class Contact, class Constraint>
struct ExtraConnectionFields {
    /// Names read from the global model by the connection page.
    ZTools::List<ZTools::String> global_file_names;
    ZTools::List<int> extra_types;            ///< 1 single-surface contact, 2 paired contact, 3 constraint
    ZTools::List<ZTools::List<ZTools::String>> extra_masters;
    ZTools::List<ZTools::List<ZTools::String>> extra_slaves;
    ZTools::List<Contact> extra_contacts;
    ZTools::List<Constraint> extra_constraints;
};

/// The ABAQUS run and connection options.
class AbaqusOptsData : public SolverOptsFields,
                       public ConnectionOptsFields,
                       public ExtraConnectionFields<AbaqusContact, AbaqusConstraint> {
public:
    void LoadFromCore(const ZTools::AbaqusOutOptions& core);
    /// Writes the record into the core record (not `command`); nothing while loading.
    void ToCore(ZTools::AbaqusOutOptions& core) const;
    /// The ABAQUS job command line for these options; step -1 means no step suffix.
    ZTools::String BuildCommand(const ZTools::String& baseName, int step) const;

    ZTools::ObsValue<int> output_frequency;   ///< 0 last frame, 1 every frame
    ZTools::ObsValue<int> output_nset;        ///< 0 full model, 1 cracked model, 2 template nodes
    ZTools::ObsValue<bool> contour_integral;
    ZTools::ObsValue<int> template_rings;
    int contour_integral_types = 0;           ///< bits: J 2, C 4, K 8, T 16
    ZTools::ObsValue<bool> template_section;
    ZTools::ObsValue<ZTools::String> template_material;
    ZTools::ObsValue<ZTools::String> python_exe;
    ZTools::ObsValue<ZTools::String> python_script;
    int num_procs = 0;
    bool ask_delete = false;
    ZTools::ObsValue<bool> include_path;      ///< from the solver's settings; load only
    AbaqusContact locglob_contact;
    AbaqusConstraint locglob_constraint;
    AbaqusContact crack_contact;
};

/// The ANSYS run and connection options.
class AnsysOptsData : public SolverOptsFields,
                      public ConnectionOptsFields,
                      public ExtraConnectionFields<AnsysContact, AnsysConstraint> {
public:
    void LoadFromCore(const ZTools::AnsysOutOptions& core);
    void ToCore(ZTools::AnsysOutOptions& core) const;
    /// The ANSYS batch command line; with a connected global model the job
    /// is the merged deck "<job>_full.cdb".
    ZTools::String BuildCommand(const ZTools::String& baseName, int step) const;

    ZTools::ObsValue<int> output_frequency;   ///< 0 last substep, 1 every substep
    ZTools::ObsValue<int> output_nset;
    ZTools::ObsValue<bool> drop_all_constraints;
    ZTools::ObsValue<bool> contour_integral;
    ZTools::ObsValue<int> template_rings;
    int contour_integral_types = 0;           ///< bits: J 2, M 4
    ZTools::ObsValue<ZTools::String> license;
    ZTools::ObsValue<ZTools::String> python_exe;
    ZTools::ObsValue<ZTools::String> python_script;
    ZTools::ObsValue<int> connection_modify;  ///< mid-side nodes of the local connection
    ZTools::ObsValue<bool> initial_strain;
    int solver_type = 0;                      ///< 0 default, 1 PCG, 2 sparse, 3 frontal
    int total_mem = 0;
    int db_mem = 0;
    int num_procs = 0;
    bool use_mpi = false;
    int mpi_lib = 0;
    int set_jobname = 0;
    ZTools::String jobname;
    bool add_usercmd = false;
    ZTools::String usercmd;
    ZTools::ObsValue<bool> include_path;
    AnsysContact locglob_contact;
    AnsysConstraint locglob_constraint;
    AnsysContact crack_contact;
    AnsysInStrain in_strain;
};

/// The NASTRAN run and connection options.
class NastranOptsData : public SolverOptsFields,
                        public ConnectionOptsFields,
                        public ExtraConnectionFields<NastranContact, NastranConstraint> {
public:
    void LoadFromCore(const ZTools::NastranOutOptions& core);
    /// As the other records; the extra connections' core elements get the
    /// surface ids 1 and 2 (contacts) and 101 and 102 (constraints).
    void ToCore(ZTools::NastranOutOptions& core) const;
    ZTools::String BuildCommand(const ZTools::String& baseName, int step) const;

    ZTools::ObsValue<int> output_nset;
    ZTools::ObsValue<bool> contour_integral;
    ZTools::ObsValue<int> template_rings;
    ZTools::ObsValue<ZTools::String> python_exe;
    ZTools::ObsValue<ZTools::String> python_script;
    ZTools::ObsValue<int> global_model_valid;   ///< kept by the run page, not by the core record
    ZTools::ObsValue<bool> rbe3_midsides;
    ZTools::ObsValue<bool> geomcheck_off;
    NastranContact locglob_contact;
    NastranConstraint locglob_constraint;
    NastranContact crack_contact;
};

/// The Sierra run options; the eight element settings are the bits of the
/// core record's element flag word.
class SierraOptsData : public SolverOptsFields {
public:
    void LoadFromCore(const ZTools::SierraOutOptions& core);
    /// As the other records; rebuilds the whole element flag word.
    void ToCore(ZTools::SierraOutOptions& core) const;
    ZTools::String BuildCommand(const ZTools::String& baseName, int step) const;

    ZTools::ObsValue<ZTools::String> translate_program;
    ZTools::ObsValue<ZTools::String> python_script;
    ZTools::ObsValue<int> num_procs;
    ZTools::ObsValue<bool> composite_tets;      ///< flag 0x1 set
    ZTools::ObsValue<int> strong_obj;           ///< flag 0x2 set exactly when 0
    ZTools::ObsValue<int> cub_deg;              ///< flag 0x4 set exactly when 1
    ZTools::ObsValue<bool> volume_avg;          ///< flag 0x8 set exactly when false
    ZTools::ObsValue<int> jac_analytic;         ///< flag 0x10 set exactly when 1
    ZTools::ObsValue<bool> initial_def_grad;    ///< flag 0x20 set
    ZTools::ObsValue<bool> cohesive_elems;      ///< flag 0x40 set
    ZTools::ObsValue<bool> extrapolate_stress;  ///< flag 0x100 set
};

/// The Tarmek run and connection options.
class TarmekOptsData : public SolverOptsFields, public ConnectionOptsFields {
public:
    void LoadFromCore(const ZTools::TarmekOutOptions& core);
    void ToCore(ZTools::TarmekOutOptions& core) const;
    /// Tarmek has no command-line builder: the empty text.
    ZTools::String BuildCommand(const ZTools::String& baseName, int step) const;
};
