/*
 * Checks the option records behind the analysis dialogs for five solvers' core output options,
 * mostly ABAQUS, ANSYS, NASTRAN and SIERRA. The usual path is to fill a core record, load it with
 * LoadFromCore, read the values the dialog would show, then write them with ToCore into a second
 * core record and compare. Other tests copy the records' elements, build command lines with
 * BuildCommand, or call into a record while it is still loading. The tests share no state; Names
 * and ThreeConnections only build input.
 */
#include "gui/dialogs/analysis/AnalysisOptsData.h"

#include <gtest/gtest.h>

using ZTools::AnalysisOptions;
using ZTools::List;
using ZTools::String;

namespace {

// Builds the surface name lists the core records take. The order given is kept, and the tests rely
// on it when they index the result.
List<String> Names(std::initializer_list<const char*> names)
{
    List<String> list;
    for (const char* name : names)
        list.Append(String(name));
    return list;
}

// A core ABAQUS record with three extra connections: a single-surface
// contact, a paired contact and a tie, each with its own non-default values.
ZTools::AbaqusOutOptions ThreeConnections()
{
    ZTools::AbaqusOutOptions core;
    core.executable = "abaqus";
    core.command = "abaqus job=kept interactive";
    // Options not set here keep the core's defaults, so each connection differs from the others
    // only in a few known fields.
    ZTools::AbaqusContactOpts single;
    single.contact_type = 3;
    single.surf_interact = "rough";
    single.friction = 0.3;
    // A single-surface contact has no second side, so its slave list is passed empty. It becomes
    // connection 0, and the calls below add 1 and 2.
    core.AddContactConnection(AnalysisOptions::SINGLE_CONTACT, Names({"LOCAL_A"}), List<String>(), single);
    ZTools::AbaqusContactOpts paired;
    paired.surf_behavior = 0;
    paired.tied = true;
    paired.adjust = 0.25;
    paired.include_normals = true;
    core.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, Names({"G1", "G2"}), Names({"L1"}), paired);
    // The braces fill adjust and pos_tol in that order; the test reads them back as true and 0.02.
    core.AddConstraintConnection(Names({"GTIE"}), Names({"LTIE"}), ZTools::AbaqusConstraintOpts{true, 0.02});
    return core;
}

} // namespace

TEST(AnalysisOptsData, AbaqusExtraConnectionsLoadAndComeBack)
{
    const ZTools::AbaqusOutOptions core = ThreeConnections();
    AbaqusOptsData record;
    record.LoadFromCore(core);

    // The five lists run in parallel, one entry per connection whatever its kind. The tie at index
    // 2 therefore has a contact entry too, and the two contacts have constraint entries. These are
    // ASSERTs because the lines below index the lists.
    ASSERT_EQ(record.extra_types.Count(), 3);
    ASSERT_EQ(record.extra_masters.Count(), 3);
    ASSERT_EQ(record.extra_slaves.Count(), 3);
    ASSERT_EQ(record.extra_contacts.Count(), 3);
    ASSERT_EQ(record.extra_constraints.Count(), 3);
    // The kind of each connection arrives as a number: the single contact at index 0 is 1, the tie
    // at index 2 is 3.
    EXPECT_EQ(record.extra_types[0], 1);
    EXPECT_EQ(record.extra_types[2], 3);
    EXPECT_EQ(record.extra_masters[1][1], String("G2"));
    EXPECT_EQ(record.extra_slaves[1][0], String("L1"));
    EXPECT_EQ(record.extra_contacts[0].type.value, 3);
    EXPECT_EQ(record.extra_contacts[0].surf_interact.value, String("rough"));
    EXPECT_DOUBLE_EQ(record.extra_contacts[0].friction.value, 0.3);
    EXPECT_TRUE(record.extra_contacts[1].tied.value);
    EXPECT_TRUE(record.extra_constraints[2].adjust.value);
    EXPECT_DOUBLE_EQ(record.extra_constraints[2].pos_tol.value, 0.02);
    EXPECT_EQ(record.command, String("abaqus job=kept interactive"));

    // A default record receives the values, so whatever matches the non-default input must have
    // travelled through the dialog record.
    ZTools::AbaqusOutOptions back;
    record.ToCore(back);
    ASSERT_EQ(back.ConnectionCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.contact_types[i], core.contact_types[i]);
        // Stops here on a wrong count, as the loop below would otherwise index past the end of a
        // list.
        ASSERT_EQ(back.contact_masters[i].Count(), core.contact_masters[i].Count());
        for (int k = 0; k < core.contact_masters[i].Count(); ++k)
            EXPECT_EQ(back.contact_masters[i][k], core.contact_masters[i][k]);
        // The expected counts are 0, 1 and 1, since the single contact has no slaves.
        ASSERT_EQ(back.contact_slaves[i].Count(), core.contact_slaves[i].Count());
        const ZTools::AbaqusContactOpts& a = back.contact_opts[i];
        const ZTools::AbaqusContactOpts& b = core.contact_opts[i];
        EXPECT_EQ(a.contact_type, b.contact_type);
        EXPECT_EQ(a.surf_interact, b.surf_interact);
        EXPECT_EQ(a.surf_behavior, b.surf_behavior);
        EXPECT_DOUBLE_EQ(a.friction, b.friction);
        EXPECT_EQ(a.tied, b.tied);
        EXPECT_DOUBLE_EQ(a.adjust, b.adjust);
        EXPECT_EQ(a.include_normals, b.include_normals);
        // Compared for the two contacts as well, where the core holds constraint options that were
        // not set by hand.
        EXPECT_EQ(back.constraint_opts[i].adjust, core.constraint_opts[i].adjust);
        EXPECT_DOUBLE_EQ(back.constraint_opts[i].pos_tol, core.constraint_opts[i].pos_tol);
    }
    // ToCore never writes the command: the wizard's accessors decide it.
    EXPECT_TRUE(back.command.IsEmpty());
}

// A command already in the record survives loading a core record without one, while a core command
// that has text replaces it.
TEST(AnalysisOptsData, EmptyCoreCommandKeepsTheRecordsOwn)
{
    AbaqusOptsData record;
    // Set before the load, since the point is what LoadFromCore does to text that is already
    // there.
    record.command = "typed before";
    ZTools::AbaqusOutOptions core;
    record.LoadFromCore(core);
    EXPECT_EQ(record.command, String("typed before"));
    core.command = "from the core";
    record.LoadFromCore(core);
    EXPECT_EQ(record.command, String("from the core"));
}

// The core names that differ from the wizard's carry their values both ways.
TEST(AnalysisOptsData, RenamedCoreFieldsRoundTrip)
{
    ZTools::AbaqusOutOptions core;
    core.quarter_point = false;
    core.cface_contact = true;
    core.only_write_files = true;
    core.contours = 7;
    core.use_template_material = true;
    core.template_material = "tmpl.mat";
    core.locglob_contact.contact_type = 2;
    core.crack_contact.include_front = true;
    // The merge tolerance, connection type and processor count keep their names and are checked
    // after the way back, not in the record.
    core.merge_tol = 0.5;
    core.connection_type = 2;
    core.include_path = true;
    core.num_procs = 6;
    AbaqusOptsData record;
    record.LoadFromCore(core);
    EXPECT_FALSE(record.qtr_point.value);
    EXPECT_TRUE(record.crack_face_contact.value);
    EXPECT_TRUE(record.file_only.value);
    // The core's contours is the record's template_rings, so 7 goes in under one name and must
    // come out under the other.
    EXPECT_EQ(record.template_rings.value, 7);
    EXPECT_TRUE(record.template_section.value);
    EXPECT_EQ(record.locglob_contact.type.value, 2);
    EXPECT_TRUE(record.crack_contact.include_front.value);
    EXPECT_TRUE(record.include_path.value);

    ZTools::AbaqusOutOptions back;
    record.ToCore(back);
    EXPECT_FALSE(back.quarter_point);
    EXPECT_TRUE(back.cface_contact);
    EXPECT_TRUE(back.only_write_files);
    EXPECT_EQ(back.contours, 7);
    EXPECT_TRUE(back.use_template_material);
    EXPECT_EQ(back.template_material, String("tmpl.mat"));
    EXPECT_EQ(back.locglob_contact.contact_type, 2);
    EXPECT_TRUE(back.crack_contact.include_front);
    EXPECT_DOUBLE_EQ(back.merge_tol, 0.5);
    EXPECT_EQ(back.connection_type, 2);
    EXPECT_EQ(back.num_procs, 6);
    EXPECT_FALSE(back.include_path);   // load only
}

TEST(AnalysisOptsData, AnsysInitialStrainAndSelectionsRoundTrip)
{
    ZTools::AnsysOutOptions core;
    core.initial_strain = true;
    core.initial_strain_files.xyz_file = "nodes.xyz";
    core.initial_strain_files.strain_format = "6E20.10";
    core.merge_surf_labels = Names({"CUT", "OTHER"});
    // Ticks run parallel to the labels: CUT is off and OTHER is on.
    core.merge_surf_selected = {false, true};
    core.global_surf_labels = Names({"GLOBAL_CONNECT_SURF"});
    core.global_surf_selected = {true};
    AnsysOptsData record;
    // The dialog offers the same two names in the opposite order. The names and one tick for each
    // must be in place before LoadFromCore, which sets the ticks of names it finds here.
    record.local_names = Names({"OTHER", "CUT"});
    record.local_checks.Append(false);
    record.local_checks.Append(false);
    record.LoadFromCore(core);
    EXPECT_EQ(record.in_strain.initial_strain_xyz.value, String("nodes.xyz"));
    // The core record above does not set this format, so what shows is a default value.
    EXPECT_EQ(record.in_strain.initial_strain_xyz_format.value, String("3E23.14"));
    EXPECT_EQ(record.in_strain.initial_strain_format.value, String("6E20.10"));
    // Ticks go to the offered names by name, not by position.
    EXPECT_TRUE(record.local_checks[0]);
    // OTHER, on in the core at index 1, is now index 0; CUT, off at index 0, is now index 1.
    // Copying by position would swap the two ticks.
    EXPECT_FALSE(record.local_checks[1]);
    ASSERT_EQ(record.saved_global_names.Count(), 1);
    EXPECT_TRUE(record.saved_global_checks[0]);

    ZTools::AnsysOutOptions back;
    record.ToCore(back);
    EXPECT_TRUE(back.initial_strain);
    EXPECT_EQ(back.initial_strain_files.xyz_file, String("nodes.xyz"));
    EXPECT_EQ(back.initial_strain_files.strain_format, String("6E20.10"));
    // The labels go back in the record's order, OTHER then CUT, and the ticks move with them. Each
    // name keeps its tick although its index has changed.
    ASSERT_EQ(back.merge_surf_labels.Count(), 2);
    EXPECT_EQ(back.merge_surf_labels[0], String("OTHER"));
    EXPECT_TRUE(back.merge_surf_selected[0]);
    EXPECT_FALSE(back.merge_surf_selected[1]);
}

TEST(AnalysisOptsData, NastranExtraElementsGetFixedSurfaceIds)
{
    // The ids are all different, so a value that lands in the wrong field shows in the checks
    // below.
    ZTools::NastranOutOptions core;
    core.locglob_contact.bsurf_main_id = 5;
    core.locglob_contact.bsurf_mate_id = 6;
    core.crack_contact.bsurf_main_id = 15;
    core.locglob_constraint.main_surf_id = 55;
    ZTools::NastranContactOpts contact;
    contact.bctset_id = 611;
    contact.bsurf_main_id = 7;
    contact.bsurf_mate_id = 8;
    contact.max_dist = 0.2;
    core.AddContactConnection(AnalysisOptions::PAIRED_CONTACT, Names({"G"}), Names({"L"}), contact);
    ZTools::NastranConstraintOpts glue;
    glue.bgset_id = 711;
    glue.main_surf_id = 70;
    glue.mate_surf_id = 80;
    core.AddConstraintConnection(Names({"G"}), Names({"L"}), glue);
    NastranOptsData record;
    record.LoadFromCore(core);
    EXPECT_EQ(record.extra_contacts[0].bctset_id.value, 611);
    EXPECT_EQ(record.extra_constraints[1].bgset_id.value, 711);

    // Starting from a copy of the core puts 7, 8, 70 and 80 into back beforehand, so the fixed ids
    // checked below can only come from ToCore.
    ZTools::NastranOutOptions back = core;
    record.ToCore(back);
    // Two and not four: ToCore replaces the connections back already holds instead of adding to
    // them.
    ASSERT_EQ(back.ConnectionCount(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // Surface ids of extra connections are not carried over. Contact 0 came in with 7 and 8
        // and goes out with 1 and 2; the glue came in with 70 and 80 and goes out with 101 and
        // 102. Both option lists get them at both indexes, whatever the connection's kind.
        EXPECT_EQ(back.contact_opts[i].bsurf_main_id, 1);
        EXPECT_EQ(back.contact_opts[i].bsurf_mate_id, 2);
        EXPECT_EQ(back.constraint_opts[i].main_surf_id, 101);
        EXPECT_EQ(back.constraint_opts[i].mate_surf_id, 102);
    }
    // The set ids and the distance are the user's values and pass unchanged, unlike the surface
    // ids.
    EXPECT_EQ(back.contact_opts[0].bctset_id, 611);
    EXPECT_DOUBLE_EQ(back.contact_opts[0].max_dist, 0.2);
    EXPECT_EQ(back.constraint_opts[1].bgset_id, 711);
    // The main connection's and the crack faces' elements keep theirs.
    EXPECT_EQ(back.locglob_contact.bsurf_main_id, 5);
    EXPECT_EQ(back.locglob_contact.bsurf_mate_id, 6);
    EXPECT_EQ(back.crack_contact.bsurf_main_id, 15);
    EXPECT_EQ(back.locglob_constraint.main_surf_id, 55);
}

TEST(AnalysisOptsData, SierraElementFlags)
{
    ZTools::SierraOutOptions core;
    core.element_flags = 0x101;
    SierraOptsData record;
    record.LoadFromCore(core);
    EXPECT_TRUE(record.composite_tets.value);
    EXPECT_TRUE(record.extrapolate_stress.value);
    EXPECT_EQ(record.strong_obj.value, 1);
    EXPECT_EQ(record.cub_deg.value, 0);
    EXPECT_TRUE(record.volume_avg.value);
    EXPECT_EQ(record.jac_analytic.value, 0);
    EXPECT_FALSE(record.initial_def_grad.value);
    EXPECT_FALSE(record.cohesive_elems.value);
    ZTools::SierraOutOptions back;
    // With the low sixteen bits set beforehand, the result 0x101 shows that ToCore replaces the
    // whole word and does not merely add its bits to it.
    back.element_flags = 0xFFFF;
    record.ToCore(back);
    EXPECT_EQ(back.element_flags, 0x101);
    EXPECT_TRUE(back.composite_tets);

    // Every flag word of the eight bits comes back as it was loaded; bits
    // that are no setting are dropped.
    for (int flags = 0; flags < 0x200; ++flags) {
        // The mask holds bits 0 to 6 and bit 8, so bit 7 is dropped. For flags 0x85 the core gets
        // 0x685 and 0x05 comes back.
        const int known = flags & 0x17F;
        // Bits 9 and 10 lie above the loop's range and are added to each word; they must be gone
        // afterwards too.
        core.element_flags = flags | 0x600;
        // The same record serves all 512 words, so a setting left over from the word before would
        // show as a wrong bit.
        record.LoadFromCore(core);
        record.ToCore(back);
        ASSERT_EQ(back.element_flags, known) << "flags " << flags;
    }
}

// Copying an element takes its values but leaves the observers behind; otherwise editing a copy
// would notify whoever watches the original.
TEST(AnalysisOptsData, ElementCopiesTakeValuesNotObservers)
{
    struct Counter : ZTools::DoubleObserver {
        int calls = 0;
        void OnChange(double, int) override { ++calls; }
    } counter;
    AnsysContact original;
    // The observer is registered by address. It is declared before the element and so outlives it.
    original.mu.AddObserver(&counter, -1);
    original.mu.Set(0.4);
    original.keyopt_12.Set(5);
    AnsysContact copy(original);
    EXPECT_DOUBLE_EQ(copy.mu.value, 0.4);
    EXPECT_EQ(copy.keyopt_12.value, 5);
    EXPECT_TRUE(copy.mu.observers.Count() == 0);
    // Cleared so that only a call caused by the copy is counted, not one from setting the original
    // above.
    counter.calls = 0;
    copy.mu.Set(0.1);
    EXPECT_EQ(counter.calls, 0);

    // A list that grows past its own slots keeps every record's values.
    List<AnsysContact> contacts;
    for (int i = 0; i < 9; ++i) {
        contacts.AppendDefault();
        // Index -1 is the last element, here the one just appended.
        contacts[-1].mat_id.Set(900 + i);
    }
    // Read again once the list has reached its full size, so values lost while it grew would show:
    // element 8 must still hold 908.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(contacts[i].mat_id.value, 900 + i);
}

// Command lines: the job name from base name and step, the data check, the
// ANSYS merged deck, and nothing while the record loads.
TEST(AnalysisOptsData, BuildCommandJobNames)
{
    ZTools::AbaqusOutOptions core;
    core.executable = "abaqus";
    // Without a global model the job name gets no "_full" ending, which leaves the base name and
    // the step.
    core.connect_global = false;
    AbaqusOptsData record;
    record.LoadFromCore(core);
    // A step of -1 adds nothing. Others are padded to three digits, and a longer number is written
    // in full: 4 gives 004 and 1234 stays 1234.
    const struct {
        int step;
        const char* job;
    } rows[] = {
        {-1, "run_crack"},
        {4, "run_crack_STEP_004"},
        {12, "run_crack_STEP_012"},
        {123, "run_crack_STEP_123"},
        {1234, "run_crack_STEP_1234"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.step);
        // The whole text is compared, including the quotes around the program and the blank at the
        // end.
        EXPECT_EQ(record.BuildCommand("run_crack", row.step),
                  String::Format("\"abaqus\" job=%s -interactive -analysis ", row.job));
    }
    // Find gives a negative number when the text is absent, so 0 or more means found.
    record.file_only.Set(true);
    EXPECT_GE(record.BuildCommand("run_crack", -1).Find(String("-datacheck")), 0);
}

TEST(AnalysisOptsData, AnsysConnectedRunsTheMergedDeck)
{
    ZTools::AnsysOutOptions core;
    core.executable = "ansys";
    core.connect_global = false;
    AnsysOptsData record;
    record.LoadFromCore(core);
    const String alone = record.BuildCommand("m.cdb", -1);
    EXPECT_GE(alone.Find(String("m.cdb")), 0);
    EXPECT_LT(alone.Find(String("m_full")), 0);
    // The same record is asked again after the change, so the command has to follow the current
    // settings. With a global model, m.cdb becomes m_full.cdb and the output file m_full.out.
    record.connect_global.Set(true);
    record.global_model.Set(String("global.cdb"));
    const String merged = record.BuildCommand("m.cdb", -1);
    EXPECT_GE(merged.Find(String("m_full.cdb")), 0) << merged.CStr();
    EXPECT_GE(merged.Find(String("m_full.out")), 0) << merged.CStr();
}

TEST(AnalysisOptsData, InertWhileLoading)
{
    struct Probe : ZTools::StringObserver {
        AbaqusOptsData* record = nullptr;
        // Both start values are ones the checks below reject, so the test also fails if the
        // observer is not called at all.
        String built = "not called";
        bool stored = true;
        void OnChange(const String&, int) override
        {
            // Runs in the middle of LoadFromCore, when the record is half filled: BuildCommand
            // must give an empty text and ToCore must leave the core record alone.
            built = record->BuildCommand("run_crack", 3);
            ZTools::AbaqusOutOptions core;
            core.executable = "untouched";
            record->ToCore(core);
            stored = core.executable != String("untouched");
        }
    } probe;
    AbaqusOptsData record;
    probe.record = &record;
    // The load sets the program name, which is what calls the probe.
    record.executable.AddObserver(&probe, -1);
    ZTools::AbaqusOutOptions core;
    core.executable = "abaqus";
    record.LoadFromCore(core);
    EXPECT_EQ(probe.built, String());
    EXPECT_FALSE(probe.stored);
    // The flag must be off again after the load, or the record would stay inert.
    EXPECT_FALSE(record.loading);
    record.executable.RemoveObserver(&probe);
}
