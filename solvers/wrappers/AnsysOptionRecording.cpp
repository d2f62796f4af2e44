/*
 * Turns a set of ANSYS analysis options into named entries on a Recorder. Control starts in
 * RecordAnalysisOptions, which collects flag words, hands them with the options to
 * RecordCommonOptions, and then adds the ANSYS entries group by group. Many entries are written
 * only when their switch is on or their value is not the plain one, so an absent entry carries
 * meaning too. A single contact record goes through RecordContactOptions under a name prefix,
 * while the user-defined contacts go through RecordContactLists as parallel lists. Command-line
 * checks along the way log warnings and do not stop the recording.
 */
#include "solvers/wrappers/AnsysWrapper.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "records/AnsysOutOptions.h"
#include "solvers/wrappers/Recorder.h"

namespace ZCore {

namespace {

using ZTools::List;
using ZTools::String;

void WarnMissing(const char* text)
{
    // The translated text is passed as an argument to "%s", so a percent sign in it is printed and
    // not taken as a format directive.
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// Whether the option occurs after the command line's first character.
bool HasOption(const String& command, const char* option)
{
    // The search starts at the second character, so an option needs something before it: "ansys
    // -np 4" is searched as "nsys -np 4" and matches "-np", while a command that is just "-np"
    // does not. The length test comes first so that an empty command never reaches Substring.
    return command.Length() > 1 && command.Substring(1).Find(option) >= 0;
}

/// One list per contact field, gathered over the user-defined contacts.
void RecordContactLists(const List<const ZTools::AnsysContactOpts*>& contacts, Recorder& recorder)
{
    // These lists run in parallel: entry k of each one belongs to the k-th contact passed in. A
    // new field needs its own list, one Append in the loop and one Add call below, or the entries
    // no longer line up with the recorded masters and slaves.
    List<bool> symmetric;
    List<int> asTarget, matId, realId, et170, et174;
    List<double> mu, real3, real4, key2, key5, key8, key9, key10, key12;
    for (const ZTools::AnsysContactOpts* c : contacts) {
        symmetric.Append(c->symmetric_pair);
        asTarget.Append(c->as_target);
        matId.Append(c->mat_id);
        mu.Append(c->mu);
        realId.Append(c->real_id);
        real3.Append(c->real_mod_3);
        real4.Append(c->real_mod_4);
        et170.Append(c->et170_id);
        et174.Append(c->et174_id);
        key2.Append(c->keyopt_2);
        key5.Append(c->keyopt_5);
        key8.Append(c->keyopt_8);
        key9.Append(c->keyopt_9);
        key10.Append(c->keyopt_10);
        key12.Append(c->keyopt_12);
    }
    recorder.AddBoolList("contact_symmetric_pair", symmetric);
    recorder.AddIntList("contact_as_target", asTarget);
    recorder.AddIntList("contact_mat_id", matId);
    recorder.AddDoubleList("contact_mu", mu);
    recorder.AddIntList("contact_real_id", realId);
    recorder.AddDoubleList("contact_real_mod_3", real3);
    recorder.AddDoubleList("contact_real_mod_4", real4);
    recorder.AddIntList("contact_et170_id", et170);
    recorder.AddIntList("contact_et174_id", et174);
    recorder.AddDoubleList("contact_keyopt_2", key2);
    recorder.AddDoubleList("contact_keyopt_5", key5);
    recorder.AddDoubleList("contact_keyopt_8", key8);
    recorder.AddDoubleList("contact_keyopt_9", key9);
    recorder.AddDoubleList("contact_keyopt_10", key10);
    recorder.AddDoubleList("contact_keyopt_12", key12);
}

} // namespace

// The prefix is put in front of each entry name, so "locglob" gives "locglob_contact_mu" and
// "crack" gives "crack_contact_mu".
void AnsysWrapper::RecordContactOptions(const String& prefix, const ZTools::AnsysContactOpts& contact,
                                        Recorder& recorder)
{
    recorder.AddBool(prefix + "_contact_symmetric_pair", contact.symmetric_pair);
    // The prefix also selects a field: exactly "crack" records add_front_nodes, and any other
    // prefix records as_target. Renaming the prefix at the call therefore changes which of the two
    // is written.
    if (prefix == "crack")
        recorder.AddBool(prefix + "_contact_add_front_nodes", contact.add_front_nodes);
    else
        recorder.AddInt(prefix + "_contact_as_target", contact.as_target);
    recorder.AddInt(prefix + "_contact_mat_id", contact.mat_id);
    recorder.AddDouble(prefix + "_contact_mu", contact.mu);
    recorder.AddInt(prefix + "_contact_real_id", contact.real_id);
    recorder.AddDouble(prefix + "_contact_real_mod_3", contact.real_mod_3);
    recorder.AddDouble(prefix + "_contact_real_mod_4", contact.real_mod_4);
    recorder.AddInt(prefix + "_contact_et170_id", contact.et170_id);
    recorder.AddInt(prefix + "_contact_et174_id", contact.et174_id);
    recorder.AddInt(prefix + "_contact_keyopt_2", contact.keyopt_2);
    recorder.AddInt(prefix + "_contact_keyopt_5", contact.keyopt_5);
    recorder.AddInt(prefix + "_contact_keyopt_8", contact.keyopt_8);
    recorder.AddInt(prefix + "_contact_keyopt_9", contact.keyopt_9);
    recorder.AddInt(prefix + "_contact_keyopt_10", contact.keyopt_10);
    recorder.AddInt(prefix + "_contact_keyopt_12", contact.keyopt_12);
}

void AnsysWrapper::RecordAnalysisOptions(const ZTools::AnalysisOptions& baseOptions, Recorder& recorder)
{
    // The cast is to a reference, so options of another type raise std::bad_cast before anything
    // is recorded.
    const auto& options = dynamic_cast<const ZTools::AnsysOutOptions&>(baseOptions);

    // The flag words must be complete before RecordCommonOptions is called, since it receives the
    // list. An output_nset other than 0 or 2 adds no word.
    List<String> flags;
    if (options.contour_integral)
        flags.Append("CONTOUR_INTEGRAL");
    if (options.output_frequency != 0)
        flags.Append("ALL_FRAMES");
    if (options.output_nset == 0)
        flags.Append("FULL_OUTPUT");
    else if (options.output_nset == 2)
        flags.Append("TEMPLATE_OUTPUT");
    RecordCommonOptions(options, flags, recorder);

    if (options.contour_integral) {
        // The types are tested as bits and the first match wins: 2 and 6 both record "J", 4
        // records "M", and 1 records no type entry.
        if (options.contour_integral_types & 2)
            recorder.AddStringList("contour_integral_types", List<String>{"J"});
        else if (options.contour_integral_types & 4)
            recorder.AddStringList("contour_integral_types", List<String>{"M"});
    }
    if (options.connection_modify == 1)
        recorder.AddText("connection_modify", "remove_midside");
    else if (options.connection_modify == 2)
        recorder.AddText("connection_modify", "retain_midside");
    if (options.drop_all_constraints)
        recorder.AddBool("drop_all_constraints", true);

    // Each setting that depends on a command-line option is compared with the command. For
    // example, num_procs of 4 with the command "ansys -b" logs the "-np" warning, while num_procs
    // of 1 is not checked.
    if (options.num_procs > 1 && !HasOption(options.command, "-np"))
        WarnMissing("ANSYS command missing: -np");
    if (options.use_mpi && !HasOption(options.command, "-mpi"))
        WarnMissing("ANSYS command missing: -mpi");
    if (options.set_jobname > 0 && !HasOption(options.command, "-j"))
        WarnMissing("ANSYS command missing: -j");

    // The solver type indexes this table, so 2 records "SPARSE". Type 0 records nothing, and a
    // value outside 1 to 3 records empty text instead of reading past the table.
    static const char* const solverWords[] = {"", "PCG", "SPARSE", "FRONT"};
    if (options.solver_type != 0)
        recorder.AddText("solver_type",
                         options.solver_type > 0 && options.solver_type < 4 ? solverWords[options.solver_type] : "");

    if (options.connect_global) {
        if (options.connection_type == 1) {
            recorder.AddBool("locglob_constraint_dofx", options.locglob_constraint.dofx);
            recorder.AddBool("locglob_constraint_dofy", options.locglob_constraint.dofy);
            recorder.AddBool("locglob_constraint_dofz", options.locglob_constraint.dofz);
            recorder.AddDouble("locglob_constraint_tol", options.locglob_constraint.tol);
            recorder.AddDouble("locglob_constraint_mov_tol", options.locglob_constraint.mov_tol);
        } else if (options.connection_type == 2) {
            RecordContactOptions("locglob", options.locglob_contact, recorder);
        }
    }

    // The delete list matters only while deletion is on. With deletion off, just the false flag is
    // recorded, even if a list is set.
    if (!options.del_anal_files)
        recorder.AddBool("del_anal_files", false);
    else if (!options.del_file_list.IsEmpty())
        recorder.AddTextList("del_file_list", List<String>{options.del_file_list});

    if (options.cface_contact)
        RecordContactOptions("crack", options.crack_contact, recorder);

    if (options.contact_types.Count() > 0) {
        List<List<String>> contactMasters, contactSlaves, constraintMasters, constraintSlaves;
        // These pointers refer to records owned by the options, so they are good only while the
        // options live and their lists stay unchanged, which holds during this call.
        List<const ZTools::AnsysContactOpts*> contacts;
        List<const ZTools::AnsysConstraintOpts*> constraints;
        for (int i = 0; i < options.contact_types.Count(); ++i) {
            // The type at index i decides which group the masters, slaves and options at the same
            // i join. Types {1, 3, 2} put entries 0 and 2 among the contacts and entry 1 among the
            // constraints; other types are skipped. Order is kept within each group, but not
            // between the two.
            const int type = options.contact_types[i];
            if (type == 1 || type == 2) {
                contactMasters.Append(options.contact_masters[i]);
                contactSlaves.Append(options.contact_slaves[i]);
                contacts.Append(&options.contact_opts[i]);
            } else if (type == 3) {
                constraintMasters.Append(options.contact_masters[i]);
                constraintSlaves.Append(options.contact_slaves[i]);
                constraints.Append(&options.constraint_opts[i]);
            }
        }
        if (contacts.Count() > 0) {
            recorder.AddStringListList("contact_masters", contactMasters);
            recorder.AddStringListList("contact_slaves", contactSlaves);
            RecordContactLists(contacts, recorder);
        }
        if (constraints.Count() > 0) {
            recorder.AddStringListList("constraint_masters", constraintMasters);
            recorder.AddStringListList("constraint_slaves", constraintSlaves);
            // As with the contacts, entry k of each list describes the k-th constraint, in step
            // with constraint_masters and constraint_slaves.
            List<bool> dofx, dofy, dofz;
            List<double> tol, movTol;
            for (const ZTools::AnsysConstraintOpts* c : constraints) {
                dofx.Append(c->dofx);
                dofy.Append(c->dofy);
                dofz.Append(c->dofz);
                tol.Append(c->tol);
                movTol.Append(c->mov_tol);
            }
            recorder.AddBoolList("constraint_dofx", dofx);
            recorder.AddBoolList("constraint_dofy", dofy);
            recorder.AddBoolList("constraint_dofz", dofz);
            recorder.AddDoubleList("constraint_tol", tol);
            recorder.AddDoubleList("constraint_mov_tol", movTol);
        }
    }

    if (options.initial_strain) {
        const ZTools::AnsysInitialStrainFiles& files = options.initial_strain_files;
        recorder.AddString("initial_strain_xyz", files.xyz_file.PathFileName());
        recorder.AddString("initial_strain_strain", files.strain_file.PathFileName());
        recorder.AddText("initial_strain_xyz_format", files.xyz_format);
        recorder.AddText("initial_strain_format", files.strain_format);
    }
}

} // namespace ZCore
