/*
 * Pins the default values of the solver option records and the way they copy, reset and collect
 * extra connections. Helper functions hold the expected defaults, so the common part can be
 * checked through an AnalysisOptions reference whichever record lies behind it. Further tests
 * clone records through that base, add connections whose data is spread over parallel lists, and
 * reset the derived and common parts separately. The defaults are compared exactly, so a change to
 * one of them in a record has to be matched here.
 */
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/TarmekOutOptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

using ZTools::AbaqusContactOpts;
using ZTools::AbaqusConstraintOpts;
using ZTools::AbaqusOutOptions;
using ZTools::AnalysisOptions;
using ZTools::AnsysConstraintOpts;
using ZTools::AnsysContactOpts;
using ZTools::AnsysOutOptions;
using ZTools::List;
using ZTools::NastranConstraintOpts;
using ZTools::NastranContactOpts;
using ZTools::NastranOutOptions;
using ZTools::SierraOutOptions;
using ZTools::String;
using ZTools::TarmekOutOptions;

namespace {

// Takes the base class by reference, so one set of expectations serves each derived record. It is
// also used after a reset, where the label and selection lists have to be empty again.
void ExpectCommonDefaults(const AnalysisOptions& options)
{
    EXPECT_EQ(options.front_elem_type, 0);
    EXPECT_TRUE(options.quarter_point);
    EXPECT_TRUE(options.constrained);
    EXPECT_FALSE(options.cface_tract);
    EXPECT_FALSE(options.cface_contact);
    EXPECT_FALSE(options.include_path);
    EXPECT_TRUE(options.del_anal_files);
    EXPECT_STREQ(options.del_file_list, "");
    EXPECT_STREQ(options.executable, "");
    EXPECT_STREQ(options.python_exe, "python");
    EXPECT_STREQ(options.python_script, "");
    EXPECT_STREQ(options.command, "");
    EXPECT_FALSE(options.only_write_files);
    EXPECT_TRUE(options.connect_global);
    EXPECT_STREQ(options.global_model, "");
    // Exact comparison works because the default is expected to be this same literal, not the
    // result of a calculation.
    EXPECT_EQ(options.merge_tol, 0.0001);
    EXPECT_EQ(options.connection_type, 0);
    EXPECT_TRUE(options.global_is_master);
    EXPECT_EQ(options.global_surf_labels.Count(), 0);
    EXPECT_EQ(options.merge_surf_labels.Count(), 0);
    EXPECT_EQ(options.global_surf_selected.Count(), 0);
    EXPECT_EQ(options.merge_surf_selected.Count(), 0);
    EXPECT_FALSE(options.contour_integral);
    EXPECT_EQ(options.contours, 4);
    EXPECT_FALSE(options.symmetric);
    EXPECT_FALSE(options.initial_strain);
    EXPECT_FALSE(options.composite_tets);
}

// Used for both contact members of the Abaqus record, which start out identical.
void ExpectDefaultAbaqusContact(const AbaqusContactOpts& contact)
{
    EXPECT_EQ(contact.contact_type, 1);
    EXPECT_STREQ(contact.surf_interact, "");
    EXPECT_EQ(contact.surf_behavior, 1);
    EXPECT_EQ(contact.friction, 0.0);
    EXPECT_FALSE(contact.small_sliding);
    EXPECT_FALSE(contact.tied);
    EXPECT_EQ(contact.adjust, 0.1);
    EXPECT_FALSE(contact.nlgeom);
    EXPECT_FALSE(contact.include_front);
    EXPECT_FALSE(contact.include_normals);
}

void ExpectDefaultAnsysContact(const AnsysContactOpts& contact)
{
    EXPECT_TRUE(contact.symmetric_pair);
    EXPECT_EQ(contact.as_target, 0);
    EXPECT_FALSE(contact.add_front_nodes);
    // mat_id, real_id and et170_id share the number 811, while et174_id takes 812, so the two et
    // ids differ from each other.
    EXPECT_EQ(contact.mat_id, 811);
    EXPECT_EQ(contact.mu, 0.0);
    EXPECT_EQ(contact.real_id, 811);
    EXPECT_EQ(contact.real_mod_3, 1.0);
    EXPECT_EQ(contact.real_mod_4, 0.01);
    EXPECT_EQ(contact.et170_id, 811);
    EXPECT_EQ(contact.et174_id, 812);
    EXPECT_EQ(contact.keyopt_2, 0);
    EXPECT_EQ(contact.keyopt_5, 4);
    EXPECT_EQ(contact.keyopt_8, 0);
    EXPECT_EQ(contact.keyopt_9, 0);
    EXPECT_EQ(contact.keyopt_10, 0);
    EXPECT_EQ(contact.keyopt_12, 0);
    EXPECT_EQ(contact.substeps, 4);
    EXPECT_EQ(contact.max_substeps, 10);
    EXPECT_EQ(contact.min_substeps, 1);
}

// Only the set id depends on where the options sit, so it is a parameter; the remaining values are
// the same for a member of the record and for a free-standing object.
void ExpectNastranContact(const NastranContactOpts& contact, int set)
{
    EXPECT_EQ(contact.bctset_id, set);
    EXPECT_EQ(contact.bsurf_main_id, 1);
    EXPECT_EQ(contact.bsurf_mate_id, 2);
    EXPECT_EQ(contact.friction, 0.0);
    EXPECT_EQ(contact.min_dist, 0.0);
    EXPECT_EQ(contact.max_dist, 0.01);
    EXPECT_EQ(contact.offset, 0.0);
}

// Follows the same scheme as the contact check: the caller supplies the set id and the surface ids
// stay fixed at 101 and 102.
void ExpectNastranConstraint(const NastranConstraintOpts& glue, int set)
{
    EXPECT_EQ(glue.bgset_id, set);
    EXPECT_EQ(glue.main_surf_id, 101);
    EXPECT_EQ(glue.mate_surf_id, 102);
    EXPECT_EQ(glue.search_dist, 1.0);
    EXPECT_EQ(glue.ext_factor, 0.01);
}

// A template, because contact_opts and constraint_opts hold a different element type in each
// solver's record. All five lists are checked since one added connection puts an entry in each of
// them.
template <class Options>
void ExpectNoExtraConnections(const Options& options)
{
    EXPECT_EQ(options.contact_types.Count(), 0);
    EXPECT_EQ(options.contact_masters.Count(), 0);
    EXPECT_EQ(options.contact_slaves.Count(), 0);
    EXPECT_EQ(options.contact_opts.Count(), 0);
    EXPECT_EQ(options.constraint_opts.Count(), 0);
}

// Changes every kind of member of the common part away from its default.
void FillCommon(AnalysisOptions& options)
{
    // Each value differs from the one ExpectCommonDefaults asks for, so a member that was not
    // copied or not reset is noticed. For example, contours goes from 4 to 7 and quarter_point
    // from true to false.
    options.front_elem_type = 1;
    options.quarter_point = false;
    options.executable = "/opt/solver/bin/run_solver_with_a_long_name";
    options.global_model = "global.inp";
    options.merge_tol = 0.5;
    // Labels and selection flags are matched by position: G1 is selected and G2 is not. Keep the
    // two lists the same length when changing them.
    options.global_surf_labels = List<String>{"G1", "G2"};
    options.global_surf_selected = List<bool>{true, false};
    options.merge_surf_labels = List<String>{"L1"};
    options.merge_surf_selected = List<bool>{true};
    options.contours = 7;
}

} // namespace

TEST(AnalysisOptions, CommonDefaultsInEveryRecord)
{
    // The lambdas return pointers to derived records, which std::function converts to the base
    // pointer. A new record type needs an entry here to have its common defaults checked.
    const std::function<std::unique_ptr<AnalysisOptions>()> makers[] = {
        [] { return std::make_unique<AnalysisOptions>(); },
        [] { return std::make_unique<AbaqusOutOptions>(); },
        [] { return std::make_unique<AnsysOutOptions>(); },
        [] { return std::make_unique<NastranOutOptions>(); },
        [] { return std::make_unique<SierraOutOptions>(); },
        [] { return std::make_unique<TarmekOutOptions>(); },
    };
    for (const auto& make : makers) {
        const std::unique_ptr<AnalysisOptions> options = make();
        // typeid on the dereferenced pointer gives the dynamic type, so a failure names the record
        // concerned and not just the base class.
        SCOPED_TRACE(typeid(*options).name());
        ExpectCommonDefaults(*options);
    }
}

TEST(AnalysisOptions, AbaqusDefaults)
{
    const AbaqusOutOptions options;
    EXPECT_EQ(options.output_frequency, 0);
    EXPECT_EQ(options.output_nset, 1);
    EXPECT_FALSE(options.use_template_material);
    EXPECT_STREQ(options.template_material, "");
    EXPECT_EQ(options.num_procs, 1);
    EXPECT_TRUE(options.ask_delete);
    // Both contact members must start from the same values; unlike the Nastran record, nothing
    // here sets them apart.
    ExpectDefaultAbaqusContact(options.locglob_contact);
    ExpectDefaultAbaqusContact(options.crack_contact);
    EXPECT_FALSE(options.locglob_constraint.adjust);
    EXPECT_EQ(options.locglob_constraint.pos_tol, 0.001);
    EXPECT_FALSE(options.map_state_opts.restart_request);
    EXPECT_FALSE(options.map_state_opts.map_deformed_state);
    EXPECT_FALSE(options.map_state_opts.equilibrium_step);
    EXPECT_STREQ(options.map_state_opts.restart_from, "");
    EXPECT_STREQ(options.map_state_opts.global_model, "");
    EXPECT_STREQ(options.map_state_opts.global_results, "");
    ExpectNoExtraConnections(options);
    EXPECT_EQ(options.contour_integral_types, 0);
}

TEST(AnalysisOptions, AnsysDefaults)
{
    const AnsysOutOptions options;
    EXPECT_EQ(options.output_frequency, 0);
    EXPECT_EQ(options.output_nset, 1);
    EXPECT_FALSE(options.drop_all_constraints);
    EXPECT_EQ(options.solver_type, 0);
    EXPECT_STREQ(options.license, "ansys");
    EXPECT_EQ(options.total_mem, 0);
    EXPECT_EQ(options.db_mem, 0);
    EXPECT_EQ(options.num_procs, 1);
    EXPECT_FALSE(options.use_mpi);
    EXPECT_EQ(options.mpi_lib, 0);
    EXPECT_EQ(options.set_jobname, 0);
    EXPECT_STREQ(options.jobname, "");
    EXPECT_FALSE(options.add_usercmd);
    EXPECT_STREQ(options.usercmd, "");
    EXPECT_EQ(options.connection_modify, 0);
    ExpectDefaultAnsysContact(options.locglob_contact);
    ExpectDefaultAnsysContact(options.crack_contact);
    EXPECT_FALSE(options.locglob_constraint.dofx);
    EXPECT_FALSE(options.locglob_constraint.dofy);
    EXPECT_FALSE(options.locglob_constraint.dofz);
    EXPECT_EQ(options.locglob_constraint.tol, 0.25);
    EXPECT_EQ(options.locglob_constraint.mov_tol, 0.0);
    EXPECT_STREQ(options.initial_strain_files.xyz_file, "");
    EXPECT_STREQ(options.initial_strain_files.strain_file, "");
    // These are Fortran edit descriptors: 3E23.14 stands for three numbers, each 23 characters
    // wide with 14 decimals, and 6E23.14 for six.
    EXPECT_STREQ(options.initial_strain_files.xyz_format, "3E23.14");
    EXPECT_STREQ(options.initial_strain_files.strain_format, "6E23.14");
    ExpectNoExtraConnections(options);
    EXPECT_EQ(options.contour_integral_types, 0);
}

TEST(AnalysisOptions, NastranSierraAndTarmekDefaults)
{
    const NastranOutOptions nastran;
    EXPECT_STREQ(nastran.version, "NX");
    // The default is 0 here, whereas the Abaqus and Ansys records start with 1.
    EXPECT_EQ(nastran.output_nset, 0);
    EXPECT_TRUE(nastran.rbe3_midsides);
    EXPECT_FALSE(nastran.geomcheck_off);
    // The record gives its members ids of their own, 601, 602 and 701, so that the two contact
    // sets do not share a number.
    ExpectNastranContact(nastran.crack_contact, 601);
    ExpectNastranContact(nastran.locglob_contact, 602);
    ExpectNastranConstraint(nastran.locglob_constraint, 701);
    ExpectNoExtraConnections(nastran);
    // Objects built outside a record get set id 1, which shows that the 600 and 700 numbers come
    // from the record and not from the option types.
    ExpectNastranContact(NastranContactOpts(), 1);
    ExpectNastranConstraint(NastranConstraintOpts(), 1);

    const SierraOutOptions sierra;
    EXPECT_EQ(sierra.num_procs, 1);
    // 0x101 has two bits set, 0x100 and 0x001. The next check ties them to the named flags, so
    // renumbering a flag without adjusting the default fails.
    EXPECT_EQ(sierra.element_flags, 0x101);
    EXPECT_EQ(sierra.element_flags, SierraOutOptions::COMPOSITE_TETS | SierraOutOptions::EXTRAPOLATE_STRESS);
    EXPECT_STREQ(sierra.translate_program, "");
}

// Copies through a base pointer and then damages and destroys the source. The clone must have the
// same dynamic type and still hold the original values, including those in nested lists and in
// members found only in the derived record.
TEST(AnalysisOptions, CloneThroughTheBaseKeepsTheTypeAndCopiesDeeply)
{
    const std::function<std::unique_ptr<AnalysisOptions>()> makers[] = {
        [] { return std::make_unique<AnalysisOptions>(); },
        [] {
            auto options = std::make_unique<AbaqusOutOptions>();
            options->crack_contact.surf_interact = "crack_faces_interaction";
            // The empty braces stand for default contact options; the nested label lists are what
            // the deep copy check needs.
            options->AddContactConnection(AnalysisOptions::SINGLE_CONTACT, {"GM"}, {"LS"}, {});
            return options;
        },
        [] {
            auto options = std::make_unique<AnsysOutOptions>();
            options->initial_strain_files.xyz_file = "coordinates_of_nodes.txt";
            options->AddConstraintConnection({"GC"}, {"LC"}, {});
            return options;
        },
        [] {
            auto options = std::make_unique<NastranOutOptions>();
            options->version = "MSC";
            return options;
        },
        [] {
            auto options = std::make_unique<SierraOutOptions>();
            options->translate_program = "aprepro";
            return options;
        },
        [] { return std::make_unique<TarmekOutOptions>(); },
    };
    for (const auto& make : makers) {
        std::unique_ptr<AnalysisOptions> original = make();
        SCOPED_TRACE(typeid(*original).name());
        // Must run before the clone is made, since the common values checked at the end come from
        // here.
        FillCommon(*original);

        std::unique_ptr<AnalysisOptions> clone = original->Clone();
        ASSERT_NE(clone.get(), original.get());
        // A derived record that inherited Clone without overriding it would come back as a plain
        // base object and fail here.
        EXPECT_EQ(typeid(*clone), typeid(*original));

        // Changing or destroying the original leaves the clone as it was.
        original->executable = "other";
        // Changes elements inside the lists instead of replacing the lists, because only that
        // reveals storage shared between original and clone.
        original->global_surf_labels[0] = "changed";
        original->global_surf_selected[1] = true;
        if (auto* abaqus = dynamic_cast<AbaqusOutOptions*>(original.get()))
            abaqus->contact_masters[0][0] = "changed";
        // Destroys the source before the clone is read, so the checks below cannot be met by text
        // or lists the source still owns.
        original.reset();

        EXPECT_STREQ(clone->executable, "/opt/solver/bin/run_solver_with_a_long_name");
        EXPECT_STREQ(clone->global_model, "global.inp");
        EXPECT_EQ(clone->merge_tol, 0.5);
        EXPECT_EQ(clone->contours, 7);
        // ASSERT stops the test here when the count is wrong, since the lines below index into the
        // list.
        ASSERT_EQ(clone->global_surf_labels.Count(), 2);
        EXPECT_STREQ(clone->global_surf_labels[0], "G1");
        EXPECT_FALSE(clone->global_surf_selected[1]);
        EXPECT_STREQ(clone->merge_surf_labels[0], "L1");
        // The cast gives null for the other record types, so each block runs only for its own
        // type. The typeid check above keeps a clone of the wrong type from skipping its block
        // unnoticed.
        if (auto* abaqus = dynamic_cast<AbaqusOutOptions*>(clone.get())) {
            EXPECT_STREQ(abaqus->crack_contact.surf_interact, "crack_faces_interaction");
            EXPECT_STREQ(abaqus->contact_masters[0][0], "GM");
        }
        if (auto* ansys = dynamic_cast<AnsysOutOptions*>(clone.get())) {
            EXPECT_STREQ(ansys->initial_strain_files.xyz_file, "coordinates_of_nodes.txt");
            EXPECT_EQ(ansys->ConnectionCount(), 1);
        }
        if (auto* nastran = dynamic_cast<NastranOutOptions*>(clone.get())) {
            EXPECT_STREQ(nastran->version, "MSC");
        }
        if (auto* sierra = dynamic_cast<SierraOutOptions*>(clone.get())) {
            EXPECT_STREQ(sierra->translate_program, "aprepro");
        }
    }
}

// A connection is one index across five lists: type, masters, slaves, contact options and
// constraint options. Adding either kind must extend all five, with a default object in the option
// list that does not apply; otherwise later indexes would point at another connection's options.
TEST(AnalysisOptions, ExtraConnectionListsStayParallel)
{
    AbaqusContactOpts contact;
    contact.friction = 0.3;
    AbaqusConstraintOpts tie;
    tie.pos_tol = 0.05;

    AbaqusOutOptions options;
    // This becomes index 0 and the constraint after it index 1. The label lists inside one
    // connection may differ in length, here two masters against one slave.
    options.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, {"G1", "G2"}, {"L1"}, contact);
    options.AddConstraintConnection({"G3"}, {"L2", "L3"}, tie);

    EXPECT_EQ(options.ConnectionCount(), 2);
    EXPECT_EQ(options.contact_masters.Count(), 2);
    EXPECT_EQ(options.contact_slaves.Count(), 2);
    EXPECT_EQ(options.contact_opts.Count(), 2);
    EXPECT_EQ(options.constraint_opts.Count(), 2);

    EXPECT_EQ(options.contact_types[0], AnalysisOptions::PAIRED_CONTACT);
    EXPECT_EQ(options.contact_masters[0].Count(), 2);
    EXPECT_STREQ(options.contact_slaves[0][0], "L1");
    EXPECT_EQ(options.contact_opts[0].friction, 0.3);
    EXPECT_EQ(options.constraint_opts[0].pos_tol, 0.001);   // unused, default

    // The caller passes no type for a constraint; AddConstraintConnection records this one itself.
    EXPECT_EQ(options.contact_types[1], AnalysisOptions::PAIRED_CONSTRAINT);
    EXPECT_STREQ(options.contact_masters[1][0], "G3");
    EXPECT_EQ(options.contact_slaves[1].Count(), 2);
    EXPECT_EQ(options.contact_opts[1].friction, 0.0);       // unused, default
    EXPECT_EQ(options.constraint_opts[1].pos_tol, 0.05);

    NastranOutOptions nastran;
    // Names only the set id; the other members of the options keep their defaults.
    nastran.AddConstraintConnection({"A"}, {"B"}, NastranConstraintOpts{.bgset_id = 702});
    // The filler for the unused contact slot is a plain default object, hence set id 1 and not the
    // record's 601 or 602.
    EXPECT_EQ(nastran.contact_opts[0].bctset_id, 1);
    EXPECT_EQ(nastran.constraint_opts[0].bgset_id, 702);
}

// Resetting takes two steps. The derived SetDefaults restores the Ansys members and empties the
// connection lists but leaves the common part alone, so contours stays 7 until the base version is
// called as well.
TEST(AnalysisOptions, SetDefaultsResetsOnlyItsOwnMembers)
{
    AnsysOutOptions options;
    FillCommon(options);
    options.license = "ansys_research";
    options.crack_contact.mat_id = 5;
    options.initial_strain_files.strain_format = "6E16.8";
    options.AddContactConnection(AnalysisOptions::SINGLE_CONTACT, {"G"}, {"L"}, AnsysContactOpts());

    options.SetDefaults();
    EXPECT_STREQ(options.license, "ansys");
    EXPECT_EQ(options.crack_contact.mat_id, 811);
    EXPECT_STREQ(options.initial_strain_files.strain_format, "6E23.14");
    ExpectNoExtraConnections(options);
    EXPECT_EQ(options.contours, 7);
    EXPECT_STREQ(options.global_model, "global.inp");

    // The qualified name picks the base version; an unqualified call would run the Ansys one again
    // and leave the common members changed.
    options.AnalysisOptions::SetDefaults();
    ExpectCommonDefaults(options);
}
