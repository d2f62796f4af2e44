/*
 * Checks how PrepareSolverRunSettings fills the five solver records from the stored preferences,
 * the options and contacts the core holds, the model's attributes, the global file and the
 * template parameters. The fixture puts a block into the core and clears the settings around each
 * test. A test then stores its inputs, calls run.Prepare and reads the records. Several tests call
 * Prepare again on the same records, which also shows that values of an earlier call do not
 * linger.
 */
#include "gui/commands/SolverRunSettings.h"

#include "base/SettingsRegistry.h"
#include "base/tests/SettingsReset.h"
#include "core/Z3DCore.h"
#include "core/tests/CoreTestFixtures.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"

#include <gtest/gtest.h>

using ZTools::AnalysisOptions;
using ZTools::String;
using ZTools::TemplateParams;

namespace {

// The five records of a run, prepared for the application's core and model.
struct RunSettings {
    // Empty until Prepare has run, so the tests call it before they read a record.
    std::unique_ptr<ZTools::AnsysOutOptions> ansys;
    std::unique_ptr<ZTools::AbaqusOutOptions> abaqus;
    std::unique_ptr<ZTools::NastranOutOptions> nastran;
    std::unique_ptr<ZTools::SierraOutOptions> sierra;
    std::unique_ptr<ZTools::TarmekOutOptions> tarmek;

    // Dereferences the core and its femModel, so the model must be in place first; the fixture's
    // SetUp does that with PutBlock.
    void Prepare(Zorva3DObjectBase& application)
    {
        PrepareSolverRunSettings(ansys, abaqus, nastran, sierra, tarmek, application, *application.core->femModel);
    }
    // Non-owning pointers in a fixed order: 0 ansys, 1 abaqus, 2 nastran, 3 sierra, 4 tarmek.
    // Tests pick solvers by these indexes, so a change of order changes what they check. Call it
    // anew after each Prepare, which may replace the records.
    std::vector<const AnalysisOptions*> All() const
    {
        return {ansys.get(), abaqus.get(), nastran.get(), sierra.get(), tarmek.get()};
    }
};

// Clears the settings both before and after a test, because the registry is a single shared
// instance and a stored preference would otherwise reach the next test.
class SolverRunSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearAllSettings();
        CoreTest::PutBlock(core);
    }
    void TearDown() override { ClearAllSettings(); }
    // Preferences are stored as text, whatever the type of the record's field: the "6" stored for
    // num_procs is expected back as the number 6.
    static void Store(const char* section, const char* key, const char* value)
    {
        ZTools::SettingsRegistry::Instance().WriteString(section, key, value);
    }

    // Declared before application, which is given its address: members are built in this order and
    // destroyed in reverse.
    ZCore::Z3DCore core;
    Zorva3DObjectBase application{&core};
    RunSettings run;
};

} // namespace

TEST_F(SolverRunSettings, FreshRecordsTakeThePreferences)
{
    Store("z3d_abaqus", "num_procs", "6");
    Store("z3d_ansys", "solver", "7");
    Store("z3d_nastran", "version", "MSC");
    Store("z3d_sierra", "executable", "/opt/sierra");
    Store("z3d_tarmek", "executable", "tarmek2");
    run.Prepare(application);
    EXPECT_EQ(run.abaqus->num_procs, 6);
    // The stored solver "7" is not taken over; the record is expected to hold 0.
    EXPECT_EQ(run.ansys->solver_type, 0);
    EXPECT_STREQ(run.nastran->version.CStr(), "MSC");
    EXPECT_STREQ(run.sierra->executable.CStr(), "/opt/sierra");
    EXPECT_STREQ(run.tarmek->executable.CStr(), "tarmek2");
    // Empty sections keep the records' own defaults.
    EXPECT_EQ(run.ansys->num_procs, ZTools::AnsysOutOptions().num_procs);
    EXPECT_STREQ(run.ansys->license.CStr(), "ansys");
    // No global file, crack face traction or contact has been set on the model, so the flags stay
    // off in the five records.
    for (const AnalysisOptions* options : run.All()) {
        EXPECT_FALSE(options->connect_global);
        EXPECT_FALSE(options->cface_tract);
        EXPECT_FALSE(options->cface_contact);
    }
}

TEST_F(SolverRunSettings, AStoredRecordComesBackUnchangedButForTheModel)
{
    ZTools::AnsysOutOptions earlier;
    earlier.num_procs = 3;
    earlier.executable = "ansys_mine";
    earlier.contours = 9;
    core.SetAnsysOptions(earlier);
    earlier.num_procs = 5; // the core keeps its own copy
    // Competes with the 3 in the stored record: once the core holds a record for the solver, the
    // preference is not applied over it.
    Store("z3d_ansys", "num_procs", "8");
    core.femModel->attrs.SetString("crack_face_traction", "1");
    run.Prepare(application);
    EXPECT_EQ(run.ansys->num_procs, 3);
    EXPECT_STREQ(run.ansys->executable.CStr(), "ansys_mine");
    EXPECT_EQ(run.ansys->contours, 9);
    // The run gets a separate object. The traction flag taken from the model is therefore set in
    // the run's record while the core's stays as it was, as the last line checks.
    EXPECT_NE(run.ansys.get(), core.ansysOptions.get());
    for (const AnalysisOptions* options : run.All())
        EXPECT_TRUE(options->cface_tract);
    EXPECT_FALSE(core.ansysOptions->cface_tract);
}

TEST_F(SolverRunSettings, AGlobalModelInTheWorkingDirectoryGoesByItsName)
{
    struct Row {
        const char* globalFile;
        bool connected;
        const char* name;
    };
    // With the working directory /work/part only a file directly in it is shortened to its name. A
    // file in a subdirectory keeps its full path, and an empty name means no connection.
    const Row rows[] = {
        {"/work/part/global.cdb", true, "global.cdb"},
        {"/elsewhere/global.cdb", true, "/elsewhere/global.cdb"},
        {"/work/part/sub/global.cdb", true, "/work/part/sub/global.cdb"},
        {"", false, ""},
    };
    core.workingDirectory = "/work/part";
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.globalFile);
        core.analysisMeta->globalFile = row.globalFile;
        // The same records are prepared for each row, so the last one also proves that the
        // connection of the row before is switched off again.
        run.Prepare(application);
        for (const AnalysisOptions* options : run.All()) {
            EXPECT_EQ(options->connect_global, row.connected);
            if (row.connected) {
                EXPECT_STREQ(options->global_model.CStr(), row.name);
            }
        }
    }
}

TEST_F(SolverRunSettings, ModelFlagsSetTheOutputsAndContourIntegrals)
{
    core.femModel->attrs.SetString("contour_integral", "1");
    core.femModel->attrs.SetString("contour_integral_J", "1");
    core.femModel->attrs.SetString("contour_integral_K", "1");
    core.femModel->attrs.SetString("modal_analysis", "1");
    core.SetAbaqusOptions(ZTools::AbaqusOutOptions()); // a stored record too takes the model's flags
    run.Prepare(application);
    EXPECT_TRUE(run.ansys->contour_integral);
    // The same attributes give each solver its own set of types: 2 for ansys, 2 + 8 = 10 for
    // abaqus.
    EXPECT_EQ(run.ansys->contour_integral_types, 2);
    EXPECT_TRUE(run.abaqus->contour_integral);
    EXPECT_EQ(run.abaqus->contour_integral_types, 2 + 8);
    EXPECT_EQ(run.abaqus->output_frequency, 1);
    EXPECT_TRUE(run.nastran->contour_integral);
    EXPECT_EQ(run.ansys->output_frequency, 0);
}

TEST_F(SolverRunSettings, CrackFaceContactAndInitialStrainReachTheirSolvers)
{
    core.femModel->attrs.SetString("crack_face_contact", "contact");
    ZTools::AnsysContactOpts ansysContact;
    ansysContact.mu = 0.3;
    core.SetAnsysCrackContact(ansysContact);
    ZTools::NastranContactOpts nastranContact;
    nastranContact.friction = 0.2;
    core.SetNastranCrackContact(nastranContact);
    ZTools::AnsysInitialStrainFiles files;
    files.xyz_file = "nodes.xyz";
    files.strain_file = "strains.eps";
    core.SetAnsysInitialStrain(files);
    run.Prepare(application);
    // Index 3, sierra, is left out: its flag stays off although the model asks for contact.
    for (const AnalysisOptions* options : {run.All()[0], run.All()[1], run.All()[2], run.All()[4]})
        EXPECT_TRUE(options->cface_contact);
    EXPECT_FALSE(run.sierra->cface_contact);
    EXPECT_EQ(run.ansys->crack_contact.mu, 0.3);
    EXPECT_EQ(run.nastran->crack_contact.friction, 0.2);
    // No Abaqus contact was stored in the core, so that record keeps its default friction.
    EXPECT_EQ(run.abaqus->crack_contact.friction, ZTools::AbaqusContactOpts().friction);
    EXPECT_TRUE(run.ansys->initial_strain);
    EXPECT_STREQ(run.ansys->initial_strain_files.xyz_file.CStr(), "nodes.xyz");
    EXPECT_STREQ(run.ansys->initial_strain_files.strain_file.CStr(), "strains.eps");
    // The files record above names two files but no format, and the default format must survive.
    EXPECT_STREQ(run.ansys->initial_strain_files.xyz_format.CStr(), "3E23.14");
}

TEST_F(SolverRunSettings, TheTemplateShapesTheFrontElements)
{
    // A reference into the core: the later changes through params take effect at the next Prepare
    // without being stored again.
    TemplateParams& params = core.GetTemplateParams();
    params.UseTemplates = true;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NumRings = 4;
    params.NotchNumRings = 6;
    params.FrontElemType = TemplateParams::WedgeFront;
    params.TetElems = false;
    run.Prepare(application);
    // The ring count depends on the solver as well as on the template: ansys and abaqus take the
    // notch's 6, nastran and sierra the general 4.
    EXPECT_EQ(run.ansys->contours, 6);
    EXPECT_EQ(run.abaqus->contours, 6);
    EXPECT_EQ(run.nastran->contours, 4);
    EXPECT_EQ(run.sierra->contours, 4);
    for (const AnalysisOptions* options : {run.All()[0], run.All()[1], run.All()[2], run.All()[3]}) {
        // A wedge front without tetrahedra is handed to the solvers as collapsed bricks.
        EXPECT_EQ(options->front_elem_type, TemplateParams::CollapsedBrickFront);
        EXPECT_FALSE(options->quarter_point);
        EXPECT_FALSE(options->constrained);
    }
    // The template does not touch the tarmek record, which is compared with a freshly built one.
    const ZTools::TarmekOutOptions plain;
    EXPECT_EQ(run.tarmek->contours, plain.contours);
    EXPECT_EQ(run.tarmek->front_elem_type, plain.front_elem_type);

    params.TemplateType = TemplateParams::CrackTemplate;
    params.FrontElemType = TemplateParams::TetFront;
    params.UseQrtrPoints = false;
    run.Prepare(application);
    // For a crack template NotchNumRings no longer counts, so ansys goes from 6 back to NumRings,
    // 4.
    EXPECT_EQ(run.ansys->contours, 4);
    EXPECT_EQ(run.ansys->front_elem_type, TemplateParams::TetFront);
    EXPECT_FALSE(run.ansys->quarter_point);
    // Without quarter points the crack front nodes are constrained, whereas the notch above left
    // the flag off.
    EXPECT_TRUE(run.ansys->constrained);

    params.UseTemplates = false;
    run.Prepare(application);
    // The 4 of the previous Prepare must not remain once templates are off.
    EXPECT_EQ(run.ansys->contours, ZTools::AnsysOutOptions().contours);
}
