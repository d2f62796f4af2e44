/*
 * Moves analysis options between the wizard's observable records and the core's plain ones, and
 * composes solver command lines from them. One list of field pairs per record type serves both
 * directions: a visitor decides whether a pair is loaded or stored. Loading raises the record's
 * loading flag, and while it is up storing and composing do nothing, so observers that fire midway
 * cannot pass on a half-filled record. A command is built by storing the record into a fresh core
 * record and handing that to the solver's builder.
 */
#include "gui/dialogs/analysis/AnalysisOptsData.h"

#include "records/StepFileName.h"
#include "solvers/abaqus/AbaqusCommandLine.h"
#include "solvers/ansys/AnsysJobCommand.h"
#include "solvers/nastran/NastranDeckScans.h"
#include "solvers/runlines/RunLines.h"

#include <algorithm>
#include <type_traits>

using ZTools::List;
using ZTools::ObsValue;
using ZTools::String;

namespace {

// One field pair, read from the core record: observable fields through Set,
// so that bound widgets and observers follow; plain fields by assignment.
struct FromCore {
    // An ObsValue matches both overloads; this one is the more specialised and is chosen. Without
    // it the field would not be changed through Set.
    template <class T, class C>
    void operator()(ObsValue<T>& field, const C& core) const
    {
        field.Set(static_cast<T>(core));
    }
    template <class T, class C>
    void operator()(T& field, const C& core) const
    {
        // The cast lets the two sides differ in type, for instance an int here and an enum in the
        // core.
        field = static_cast<T>(core);
    }
};

// One field pair, written into the core record by value.
struct IntoCore {
    // The const parameters allow storing from a const record; the more specialised overload again
    // takes the observable fields and reads their value.
    template <class T, class C>
    void operator()(const ObsValue<T>& field, C& core) const
    {
        core = static_cast<C>(field.value);
    }
    template <class T, class C>
    void operator()(const T& field, C& core) const
    {
        core = static_cast<C>(field);
    }
};

// The field pairs of each element record, one list for both directions.

template <class Record, class Core, class Visit>
void MapFields(Record& r, Core& c, Visit visit)
{
    using R = std::remove_const_t<Record>;
    // Record is const when storing, hence the comparison with R. A record type without a branch
    // compiles and maps nothing, so a new element record needs one here. A field missing from its
    // branch is lost in loading and storing, and for the records copied through CopyValues in
    // copying too.
    if constexpr (std::is_same_v<R, AbaqusContact>) {
        visit(r.type, c.contact_type);
        visit(r.surf_interact, c.surf_interact);
        visit(r.surf_behavior, c.surf_behavior);
        visit(r.friction, c.friction);
        visit(r.small_sliding, c.small_sliding);
        visit(r.tied, c.tied);
        visit(r.adjust, c.adjust);
        visit(r.nlgeom, c.nlgeom);
        visit(r.include_front, c.include_front);
        visit(r.include_normals, c.include_normals);
    } else if constexpr (std::is_same_v<R, AbaqusConstraint>) {
        visit(r.adjust, c.adjust);
        visit(r.pos_tol, c.pos_tol);
    } else if constexpr (std::is_same_v<R, AnsysContact>) {
        visit(r.symmetric_pair, c.symmetric_pair);
        visit(r.as_target, c.as_target);
        visit(r.add_front_nodes, c.add_front_nodes);
        visit(r.mat_id, c.mat_id);
        visit(r.mu, c.mu);
        visit(r.real_id, c.real_id);
        visit(r.real_mod_3, c.real_mod_3);
        visit(r.real_mod_4, c.real_mod_4);
        visit(r.et170_id, c.et170_id);
        visit(r.et174_id, c.et174_id);
        visit(r.keyopt_2, c.keyopt_2);
        visit(r.keyopt_5, c.keyopt_5);
        visit(r.keyopt_8, c.keyopt_8);
        visit(r.keyopt_9, c.keyopt_9);
        visit(r.keyopt_10, c.keyopt_10);
        visit(r.keyopt_12, c.keyopt_12);
        visit(r.substeps, c.substeps);
        visit(r.max_substeps, c.max_substeps);
        visit(r.min_substeps, c.min_substeps);
    } else if constexpr (std::is_same_v<R, AnsysConstraint>) {
        visit(r.dofx, c.dofx);
        visit(r.dofy, c.dofy);
        visit(r.dofz, c.dofz);
        visit(r.tol, c.tol);
        visit(r.mov_tol, c.mov_tol);
    } else if constexpr (std::is_same_v<R, NastranContact>) {
        visit(r.bctset_id, c.bctset_id);
        visit(r.friction, c.friction);
        visit(r.min_dist, c.min_dist);
        visit(r.max_dist, c.max_dist);
        visit(r.offset, c.offset);
    } else if constexpr (std::is_same_v<R, NastranConstraint>) {
        visit(r.bgset_id, c.bgset_id);
        visit(r.search_dist, c.search_dist);
        visit(r.ext_factor, c.ext_factor);
    } else if constexpr (std::is_same_v<R, AnsysInStrain>) {
        // The names differ between the sides here: initial_strain_xyz is the core's xyz_file, and
        // initial_strain_format its strain_format.
        visit(r.initial_strain_xyz, c.xyz_file);
        visit(r.initial_strain_strain, c.strain_file);
        visit(r.initial_strain_xyz_format, c.xyz_format);
        visit(r.initial_strain_format, c.strain_format);
    }
}

// A copy of an element record's values through its core record: every field
// is mapped, and the target's own observers hear the new values.
template <class Record, class Core>
void CopyValues(Record& target, const Record& source)
{
    // The detour through a temporary core record changes the target's fields by value and leaves
    // the field objects in place, so whatever is bound to the target stays bound to it. Only
    // fields listed in MapFields make the trip.
    Core core;
    source.ToCore(core);
    target.LoadFromCore(core);
}

// The fields that several option records share, under the core's names.
// Fields a record does not have are skipped; `include_path` and `command`
// are not here (load only, or written by the wizard's accessors).
template <class Record, class Core, class Visit>
void MapOptionFields(Record& r, Core& c, Visit visit)
{
    // The pairs down to file_only are not tested for, so each option record must have these
    // fields. Some names differ: qtr_point is the core's quarter_point, file_only its
    // only_write_files.
    visit(r.front_elem_type, c.front_elem_type);
    visit(r.qtr_point, c.quarter_point);
    visit(r.constrained, c.constrained);
    visit(r.executable, c.executable);
    visit(r.connect_global, c.connect_global);
    visit(r.global_model, c.global_model);
    visit(r.cface_tract, c.cface_tract);
    visit(r.crack_face_contact, c.cface_contact);
    visit(r.file_only, c.only_write_files);
    if constexpr (requires { r.python_exe; })
        visit(r.python_exe, c.python_exe);
    if constexpr (requires { r.python_script; })
        visit(r.python_script, c.python_script);
    // One member stands for its whole group here and in the blocks below: a record that has
    // connection_type must also have merge_tol and global_is_master, or it does not compile.
    if constexpr (requires { r.connection_type; }) {
        visit(r.connection_type, c.connection_type);
        visit(r.merge_tol, c.merge_tol);
        visit(r.global_is_master, c.global_is_master);
    }
    if constexpr (requires { r.contour_integral; }) {
        visit(r.contour_integral, c.contour_integral);
        // The ring count travels with contour_integral and is called contours in the core.
        visit(r.template_rings, c.contours);
    }
    if constexpr (requires { r.contour_integral_types; })
        visit(r.contour_integral_types, c.contour_integral_types);
    if constexpr (requires { r.output_frequency; })
        visit(r.output_frequency, c.output_frequency);
    if constexpr (requires { r.output_nset; })
        visit(r.output_nset, c.output_nset);
    if constexpr (requires { r.num_procs; })
        visit(r.num_procs, c.num_procs);
    if constexpr (requires { r.rbe3_midsides; }) {
        visit(r.rbe3_midsides, c.rbe3_midsides);
        visit(r.geomcheck_off, c.geomcheck_off);
    }
    if constexpr (requires { r.template_section; }) {
        visit(r.template_section, c.use_template_material);
        visit(r.template_material, c.template_material);
        visit(r.ask_delete, c.ask_delete);
    }
    // Tests a single field for the fourteen of this block, so adding drop_all_constraints to
    // another record means adding the rest as well.
    if constexpr (requires { r.drop_all_constraints; }) {
        visit(r.drop_all_constraints, c.drop_all_constraints);
        visit(r.license, c.license);
        visit(r.connection_modify, c.connection_modify);
        visit(r.initial_strain, c.initial_strain);
        visit(r.solver_type, c.solver_type);
        visit(r.total_mem, c.total_mem);
        visit(r.db_mem, c.db_mem);
        visit(r.use_mpi, c.use_mpi);
        visit(r.mpi_lib, c.mpi_lib);
        visit(r.set_jobname, c.set_jobname);
        visit(r.jobname, c.jobname);
        visit(r.add_usercmd, c.add_usercmd);
        visit(r.usercmd, c.usercmd);
    }
    // These are element records with conversions of their own, which is why the option records are
    // mapped with LoadVisit and StoreVisit and not with FromCore and IntoCore directly.
    if constexpr (requires { r.locglob_contact; }) {
        visit(r.locglob_contact, c.locglob_contact);
        visit(r.locglob_constraint, c.locglob_constraint);
        visit(r.crack_contact, c.crack_contact);
    }
    if constexpr (requires { r.in_strain; })
        visit(r.in_strain, c.initial_strain_files);
}

// Field pairs in both directions, element records included.
struct LoadVisit {
    template <class Field, class Core>
    void operator()(Field& field, const Core& core) const
    {
        // An element record converts itself field by field; any other field is set or assigned.
        // The test is made at compile time for each pair.
        if constexpr (requires { field.LoadFromCore(core); })
            field.LoadFromCore(core);
        else
            FromCore()(field, core);
    }
};

// The mirror of LoadVisit: whichever fields have a ToCore are asked to use it.
struct StoreVisit {
    template <class Field, class Core>
    void operator()(const Field& field, Core& core) const
    {
        if constexpr (requires { field.ToCore(core); })
            field.ToCore(core);
        else
            IntoCore()(field, core);
    }
};

// Loading of everything the records have in common: the fields, the local
// ticks, the saved global selection and the extra connections.
template <class Record, class Core>
void LoadRecord(Record& r, const Core& core)
{
    // Must go up before the first field is set, since each Set may call observers. StoreRecord and
    // ComposeCommand return early while it is up.
    r.loading = true;
    MapOptionFields(r, core, LoadVisit());
    if constexpr (requires { r.include_path; })
        r.include_path.Set(core.include_path);
    // A core record without a command leaves the one already in this record.
    if (!core.command.IsEmpty())
        r.command = core.command;
    if constexpr (requires { r.local_names; }) {
        // Only ticks are set, never cleared; labels the page does not offer are skipped.
        for (int i = 0; i < core.merge_surf_labels.Count() && i < core.merge_surf_selected.Count(); ++i) {
            if (!core.merge_surf_selected[i])
                continue;
            // Matched by name because the two lists may be ordered differently. With core labels
            // A, B flagged true, false and local names B, A, only index 1 is ticked. The search
            // stops at the first match, so of two equal names just the first gets the tick.
            for (int k = 0; k < r.local_names.Count() && k < r.local_checks.Count(); ++k) {
                if (r.local_names[k] == core.merge_surf_labels[i]) {
                    r.local_checks.SetAt(k, true);
                    break;
                }
            }
        }
        // Kept apart from global_names and global_checks, which loading leaves alone and which are
        // the lists StoreRecord writes.
        r.saved_global_names = core.global_surf_labels;
        r.saved_global_checks = core.global_surf_selected;
    }
    if constexpr (requires { r.extra_types; }) {
        // Emptied first, so that a second load replaces the connections and does not add to them.
        r.extra_types.Clear();
        r.extra_masters.Clear();
        r.extra_slaves.Clear();
        r.extra_contacts.Clear();
        r.extra_constraints.Clear();
        // The five core lists are parallel; a shorter one ends the walk
        // rather than being read past its end.
        const int count = std::min({core.contact_types.Count(), core.contact_masters.Count(),
                                    core.contact_slaves.Count(), core.contact_opts.Count(),
                                    core.constraint_opts.Count()});
        // With lengths 3, 3, 2, 3 and 3 the count is 2, and the third connection is left out as a
        // whole; the five lists built here stay equally long.
        for (int i = 0; i < count; ++i) {
            r.extra_types.Append(static_cast<int>(core.contact_types[i]));
            r.extra_masters.Append(core.contact_masters[i]);
            r.extra_slaves.Append(core.contact_slaves[i]);
            r.extra_contacts.AppendDefault();
            // Index -1 is the element just appended. It is filled in place, after the append.
            r.extra_contacts[-1].LoadFromCore(core.contact_opts[i]);
            r.extra_constraints.AppendDefault();
            r.extra_constraints[-1].LoadFromCore(core.constraint_opts[i]);
        }
    }
    // Lowered only when the connections are complete; from here on the record can be stored and
    // composed again.
    r.loading = false;
}

// Names with their ticks into a core label list and flag list.
void StoreSelection(const List<String>& names, const List<bool>& checks, List<String>& labels,
                    List<bool>& flags)
{
    // Both lists are rebuilt from nothing, so they come out parallel and as long as names.
    labels.Clear();
    flags.Clear();
    for (int i = 0; i < names.Count(); ++i) {
        labels.Append(names[i]);
        // Names beyond the end of checks are stored unticked: three names with the single check
        // true give true, false, false.
        flags.Append(i < checks.Count() && checks[i]);
    }
}

// Writes the record over an existing core record. Core fields without a pair, among them
// include_path and command, keep the values they had.
template <class Record, class Core>
void StoreRecord(const Record& r, Core& core)
{
    // A store triggered from within a load leaves the core record untouched.
    if (r.loading)
        return;
    MapOptionFields(r, core, StoreVisit());
    if constexpr (requires { r.local_names; }) {
        StoreSelection(r.local_names, r.local_checks, core.merge_surf_labels, core.merge_surf_selected);
        StoreSelection(r.global_names, r.global_checks, core.global_surf_labels, core.global_surf_selected);
    }
    if constexpr (requires { r.extra_types; }) {
        // The old connections go first, otherwise each store would append the same ones again.
        core.contact_types.Clear();
        core.contact_masters.Clear();
        core.contact_slaves.Clear();
        core.contact_opts.Clear();
        core.constraint_opts.Clear();
        // extra_types sets the length, and the other four lists must be at least as long.
        // LoadRecord keeps them in step by appending to the five together, and code that adds or
        // removes a connection has to do the same.
        for (int i = 0; i < r.extra_types.Count(); ++i) {
            // The wizard keeps the type as an int, so the enum of the core is restored here.
            core.contact_types.Append(static_cast<ZTools::AnalysisOptions::ContactOptType>(r.extra_types[i]));
            core.contact_masters.Append(r.extra_masters[i]);
            core.contact_slaves.Append(r.extra_slaves[i]);
            // Fresh core elements: fields the wizard does not carry (the
            // NASTRAN surface ids) take the core's fixed defaults.
            core.contact_opts.AppendDefault();
            r.extra_contacts[i].ToCore(core.contact_opts[-1]);
            core.constraint_opts.AppendDefault();
            r.extra_constraints[i].ToCore(core.constraint_opts[-1]);
        }
    }
}

// The command line of the record's options: a fresh core record with the
// solver's defaults, the record written into it, then the solver's builder.
template <class Core, class Record, class Compose>
String ComposeCommand(const Record& record, Compose compose)
{
    // ToCore would write nothing during a load, and the builder would compose a line from bare
    // defaults; an empty string is returned instead.
    if (record.loading)
        return String();
    // A local record, so composing a preview changes neither this record nor the one the core
    // holds.
    Core core;
    record.ToCore(core);
    // Runs after ToCore, so that what it sets wins over the stored fields. It has to leave its
    // result in core.command. The record's own command is not carried over by ToCore and does not
    // mix in.
    compose(core);
    return core.command;
}

template <class Record>
String GlobalModelOf(const Record& r)
{
    // The name can still be filled in after the connection was unticked; the tick decides, and
    // without it the builders get an empty name.
    return r.connect_global.value ? r.global_model.value : String();
}

} // namespace

String StepJobName(const String& baseName, int step)
{
    String job = baseName;
    // Step 0 is a step like the others; a negative number means no step and returns the base name
    // unchanged. StepFileName alters job in place.
    if (step >= 0)
        ZTools::StepFileName(job, step, "STEP");
    return job;
}

// ---------------------------------------------------------------- element records

#define ELEMENT_RECORD(Record, Core)                                                                             \
    Record::Record(const Record& other) { CopyValues<Record, ZTools::Core>(*this, other); }                    \
    Record& Record::operator=(const Record& other)                                                              \
    {                                                                                                           \
        if (this != &other)                                                                                     \
            CopyValues<Record, ZTools::Core>(*this, other);                                                     \
        return *this;                                                                                           \
    }                                                                                                           \
    void Record::LoadFromCore(const ZTools::Core& core) { MapFields(*this, core, FromCore()); }                 \
    void Record::ToCore(ZTools::Core& core) const { MapFields(*this, core, IntoCore()); }

// Each line defines copy construction, assignment, load and store for one record, with the core
// type it is converted through. Self-assignment is skipped, so observers are not called for
// nothing. The core name is given without its namespace, which the macro adds.
ELEMENT_RECORD(AbaqusContact, AbaqusContactOpts)
ELEMENT_RECORD(AbaqusConstraint, AbaqusConstraintOpts)
ELEMENT_RECORD(AnsysContact, AnsysContactOpts)
ELEMENT_RECORD(AnsysConstraint, AnsysConstraintOpts)
ELEMENT_RECORD(NastranContact, NastranContactOpts)
ELEMENT_RECORD(NastranConstraint, NastranConstraintOpts)

#undef ELEMENT_RECORD

void AnsysInStrain::Reset()
{
    // Goes through Set, so bound widgets show the cleared names at once.
    initial_strain_xyz.Set(String());
    initial_strain_strain.Set(String());
    // Fortran edit descriptors: 3E23.14 stands for three numbers in exponent form, each 23 columns
    // wide with 14 decimals; 6E23.14 for six of them.
    initial_strain_xyz_format.Set(String("3E23.14"));
    initial_strain_format.Set(String("6E23.14"));
}

// Written out and not made by the macro above, which would also define the copy operations.
void AnsysInStrain::LoadFromCore(const ZTools::AnsysInitialStrainFiles& core)
{
    MapFields(*this, core, FromCore());
}

void AnsysInStrain::ToCore(ZTools::AnsysInitialStrainFiles& core) const
{
    MapFields(*this, core, IntoCore());
}

// ---------------------------------------------------------------- option records

#define OPTION_RECORD(Record, Core)                                                                             \
    void Record::LoadFromCore(const ZTools::Core& core) { LoadRecord(*this, core); }                           \
    void Record::ToCore(ZTools::Core& core) const { StoreRecord(*this, core); }

// Sierra is not in this list: its core record packs several choices into bit flags, so its
// conversions are written by hand at the end.
OPTION_RECORD(AbaqusOptsData, AbaqusOutOptions)
OPTION_RECORD(AnsysOptsData, AnsysOutOptions)
OPTION_RECORD(NastranOptsData, NastranOutOptions)
OPTION_RECORD(TarmekOptsData, TarmekOutOptions)

#undef OPTION_RECORD

// ---------------------------------------------------------------- command lines

String AbaqusOptsData::BuildCommand(const String& baseName, int step) const
{
    return ComposeCommand<ZTools::AbaqusOutOptions>(*this, [&](ZTools::AbaqusOutOptions& core) {
        // The wrapper decides between data check and analysis the same way
        // before it composes the line it runs.
        core.data_check = core.only_write_files ? 1 : 0;
        // The global model goes to the builder as an argument of its own, next to the job name,
        // and is empty when nothing is connected.
        ZTools::ComposeAbaqusCommandLine(GlobalModelOf(*this), StepJobName(baseName, step), core);
    });
}

String AnsysOptsData::BuildCommand(const String& baseName, int step) const
{
    return ComposeCommand<ZTools::AnsysOutOptions>(*this, [&](ZTools::AnsysOutOptions& core) {
        String job = StepJobName(baseName, step);
        // A connected run is started on the combined model, so the name changes and no global name
        // is passed on: part.cdb becomes part_full.cdb. A ticked connection without a file name
        // leaves the job as it is.
        if (connect_global.value && !global_model.value.IsEmpty())
            job = job.PathWithoutExtension() + "_full.cdb";
        ZTools::AnsysJobCommand(job, core);
    });
}

String NastranOptsData::BuildCommand(const String& baseName, int step) const
{
    return ComposeCommand<ZTools::NastranOutOptions>(*this, [&](ZTools::NastranOutOptions& core) {
        // Unlike ANSYS, the job name stays the same with a global model, which is passed beside
        // it.
        ZTools::ComposeNastranCommand(GlobalModelOf(*this), StepJobName(baseName, step), core);
    });
}

String SierraOptsData::BuildCommand(const String& baseName, int step) const
{
    return ComposeCommand<ZTools::SierraOutOptions>(*this, [&](ZTools::SierraOutOptions& core) {
        ZTools::MakeSierraCommand(GlobalModelOf(*this), StepJobName(baseName, step), core);
    });
}

// Tarmek has no builder: the command of a converted default record, empty.
String TarmekOptsData::BuildCommand(const String&, int) const
{
    return ComposeCommand<ZTools::TarmekOutOptions>(*this, [](ZTools::TarmekOutOptions&) {});
}

// ---------------------------------------------------------------- Sierra

void SierraOptsData::LoadFromCore(const ZTools::SierraOutOptions& core)
{
    using Flags = ZTools::SierraOutOptions;
    // The same guard as in LoadRecord, needed here because this load sets its fields itself.
    loading = true;
    MapOptionFields(*this, core, LoadVisit());
    // An empty program name in the core keeps the one this record already has.
    if (!core.translate_program.IsEmpty())
        translate_program.Set(core.translate_program);
    if (!core.command.IsEmpty())
        command = core.command;
    // The bits do not all read the same way. Flags of 0 give strong_obj 1, cub_deg 0 and
    // jac_analytic 0, and volume_avg true, because its bit means off; the remaining ticks are
    // false.
    const int flags = core.element_flags;
    composite_tets.Set((flags & Flags::COMPOSITE_TETS) != 0);
    // The order is reversed against cub_deg and jac_analytic: a set bit selects 0. ToCore tests
    // for 0 accordingly, and the two must be changed together.
    strong_obj.Set((flags & Flags::STRONG_OBJ) ? 0 : 1);
    cub_deg.Set((flags & Flags::CUB_DEG_3) ? 1 : 0);
    volume_avg.Set((flags & Flags::VOLUME_AVG_OFF) == 0);
    jac_analytic.Set((flags & Flags::JAC_ANALYTIC) ? 1 : 0);
    initial_def_grad.Set((flags & Flags::INITIAL_DEF_GRAD) != 0);
    cohesive_elems.Set((flags & Flags::COHESIVE_ELEMS) != 0);
    extrapolate_stress.Set((flags & Flags::EXTRAPOLATE_STRESS) != 0);
    loading = false;
}

void SierraOptsData::ToCore(ZTools::SierraOutOptions& core) const
{
    using Flags = ZTools::SierraOutOptions;
    // While a load is running the fields are a mix of old and new, so nothing is written.
    if (loading)
        return;
    MapOptionFields(*this, core, StoreVisit());
    // Stored even when empty, whereas loading skips an empty name.
    core.translate_program = translate_program.value;
    // Starts from 0 and not from the core's flags, so clearing a tick clears its bit. Bits that
    // have no field in this record are not kept.
    int flags = 0;
    if (composite_tets.value) {
        flags |= Flags::COMPOSITE_TETS;
        core.composite_tets = true;
    }
    if (strong_obj.value == 0)
        flags |= Flags::STRONG_OBJ;
    if (cub_deg.value == 1)
        flags |= Flags::CUB_DEG_3;
    // Written when the tick is off, the inverse of the load.
    if (!volume_avg.value)
        flags |= Flags::VOLUME_AVG_OFF;
    if (jac_analytic.value == 1)
        flags |= Flags::JAC_ANALYTIC;
    if (initial_def_grad.value)
        flags |= Flags::INITIAL_DEF_GRAD;
    if (cohesive_elems.value)
        flags |= Flags::COHESIVE_ELEMS;
    if (extrapolate_stress.value)
        flags |= Flags::EXTRAPOLATE_STRESS;
    // Assigned once, complete. The fields that a load from flags of 0 produces add up to 0 again
    // here.
    core.element_flags = flags;
}
