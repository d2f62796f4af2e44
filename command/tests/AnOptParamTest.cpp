#include "command/AnOptParamMixin.h"
#include "command/KeywordTables.h"
#include "command/tests/GroupEngine.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "core/CoreRecords.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/Recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

namespace {

using ZTools::AbaqusOutOptions;
using ZTools::AnalysisOptions;
using ZTools::AnsysOutOptions;
using ZTools::NastranOutOptions;
using ZTools::SierraOutOptions;

/// RunAnalysis as far as its options go: the record of the model type's
/// solver, filled by the group; the test keeps a copy of it.
class RunCommand : public ZclCommand {
    ZCore::Z3DCore& core;

public:
    RunCommand(ZCore::Z3DCore* core, std::ostream* log) : ZclCommand("RunAnalysis", log), core(*core)
    {
        params.Append(ZclParamDesc::Text("model_type", ZclString, false, ZclMemberText, "ABAQUS"));
        group.DeclareParams(params);
        bindings.Set("model_type", {4, &modelType});
        group.BindParams(bindings);
        BuildParamIndex();
    }
    void Execute() override
    {
        const int code = ModelTypeFromName(modelType);
        std::unique_ptr<AnalysisOptions> record;
        switch (code) {
        case 2: record = std::make_unique<AnsysOutOptions>(); break;
        case 4: record = std::make_unique<AbaqusOutOptions>(); break;
        case 8: record = std::make_unique<NastranOutOptions>(); break;
        case 16: record = std::make_unique<SierraOutOptions>(); break;
        default: record = std::make_unique<AnalysisOptions>(); break;
        }
        group.Parse(code, *record, core);
        parsed = std::move(record);
    }
    void Print(std::ostream& out) override
    {
        out << "executing a RunAnalysis command\n";
        group.Print(ModelTypeFromName(modelType), out);
    }
    void ResetParams() override { group.ResetParams(); }

    template <class Record>
    const Record& Parsed() const
    {
        return dynamic_cast<const Record&>(*parsed);
    }

    ZTools::String modelType;
    AnOptParamMixin group;
    std::unique_ptr<AnalysisOptions> parsed;
};

struct Engine : GroupEngine<RunCommand> {
    /// templates: whether the core's template record uses templates (which
    /// then decides the front element settings).
    Engine(const std::string& logPath, bool templates) : GroupEngine<RunCommand>(logPath, "RunAnalysis")
    {
        core.templateParams = std::make_unique<ZTools::TemplateParams>();
        core.templateParams->UseTemplates = templates;
    }
};

TEST(AnOptParamMixin, DeclaresOneParameterPerMember)
{
    EXPECT_EQ(AnOptParamMixin::ParamCount(), 151);
    AnOptParamMixin group;
    ZTools::List<ZclParamDesc> alone;
    ZTools::List<ZclParamDesc> withTemplate;
    group.DeclareParams(alone);
    group.DeclareParams(withTemplate, true);
    EXPECT_EQ(alone.Count(), 151);
    EXPECT_EQ(withTemplate.Count(), 150);
}

TEST(AnOptParamMixin, StatementsFillTheSolverRecord)
{
    struct Case {
        const char* arguments;
        std::function<void(const RunCommand&)> check;
    };
    const Case cases[] = {
        {"command='abaqus job=crack'",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<AbaqusOutOptions>();
             EXPECT_STREQ(r.executable.CStr(), "abaqus ");
             EXPECT_EQ(r.merge_tol, -1.0);
             EXPECT_EQ(r.connection_type, 0);
             EXPECT_TRUE(r.del_anal_files);
             EXPECT_STREQ(r.del_file_list.CStr(), "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg");
         }},
        {"command='\"/opt/abq dir/abq\" job=crack'",
         [](const RunCommand& c) { EXPECT_STREQ(c.parsed->executable.CStr(), "\"/opt/abq dir/abq\""); }},
        {"command='\"/opt/abq job=crack'",
         [](const RunCommand& c) { EXPECT_STREQ(c.parsed->executable.CStr(), "\"/opt/abq job=crack"); }},
        {"command='abaqus'", [](const RunCommand& c) { EXPECT_STREQ(c.parsed->executable.CStr(), "abaqus"); }},
        {"command='abaqus', flags=[BRICK, TET, QTR_POINT, MID_SIDE, FILE_ONLY, UNCONSTRAINED]",
         [](const RunCommand& c) {
             EXPECT_EQ(c.parsed->front_elem_type, 2);
             EXPECT_FALSE(c.parsed->quarter_point);
             EXPECT_TRUE(c.parsed->only_write_files);
             EXPECT_FALSE(c.parsed->constrained);
         }},
        {"command='abaqus', flags=[CONTOUR_INTEGRAL, WEDGE, QTR_POINT, UNCONSTRAINED], contour_integral_types=[J, K]",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<AbaqusOutOptions>();
             EXPECT_TRUE(r.contour_integral);
             EXPECT_EQ(r.front_elem_type, 1);
             EXPECT_FALSE(r.quarter_point);
             EXPECT_TRUE(r.constrained);
             EXPECT_EQ(r.contour_integral_types, 2 | 8);
         }},
        {"command='abaqus', flags=[CONTOUR_INTEGRAL, USER_FRAMES, TEMPLATE_OUTPUT]",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<AbaqusOutOptions>();
             EXPECT_EQ(r.contour_integral_types, 2 | 8);
             EXPECT_EQ(r.output_frequency, 2);
             EXPECT_EQ(r.output_nset, 2);
         }},
        {"model_type=ANSYS, command='ansys -p ane3fl -np 4', flags=[CONTOUR_INTEGRAL], contour_integral_types=[M], "
         "solver_type=PCG, connection_modify=retain_midside, num_procs=4",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<AnsysOutOptions>();
             EXPECT_STREQ(r.license.CStr(), "ane3fl");
             EXPECT_EQ(r.contour_integral_types, 4);
             EXPECT_EQ(r.solver_type, 1);
             EXPECT_EQ(r.connection_modify, 2);
             EXPECT_EQ(r.num_procs, 4);
             EXPECT_STREQ(r.del_file_list.CStr(), "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001");
         }},
        {"model_type=ANSYS, command='ansys222 -p '",
         [](const RunCommand& c) { EXPECT_STREQ(c.Parsed<AnsysOutOptions>().license.CStr(), ""); }},
        {"model_type=ANSYS, command='-p x ansys'",
         [](const RunCommand& c) { EXPECT_STREQ(c.Parsed<AnsysOutOptions>().license.CStr(), "ansys"); }},
        {"model_type=NASTRAN, command='nastran', flags=[CONTOUR_INTEGRAL, TET, LOCAL_OUTPUT]",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<NastranOutOptions>();
             EXPECT_TRUE(r.contour_integral);
             EXPECT_EQ(r.front_elem_type, 2);
             EXPECT_EQ(r.output_nset, 1);
         }},
        {"model_type=SIERRA, command='sierra', num_procs=8",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<SierraOutOptions>();
             EXPECT_EQ(r.element_flags, 257);
             EXPECT_EQ(r.num_procs, 8);
             EXPECT_TRUE(r.composite_tets);
         }},
        {"model_type=SIERRA, command='sierra', flags=[NO_EXTRAPOLATE_STRESS]",
         [](const RunCommand& c) { EXPECT_EQ(c.Parsed<SierraOutOptions>().element_flags, 1); }},
        {"model_type=SIERRA, command='sierra', flags=[COHESIVE_ELEMS]",
         [](const RunCommand& c) { EXPECT_EQ(c.Parsed<SierraOutOptions>().element_flags, 321); }},
        {"command='abaqus', del_anal_files=false, del_file_list=[odb, dat]",
         [](const RunCommand& c) {
             EXPECT_FALSE(c.parsed->del_anal_files);
             EXPECT_STREQ(c.parsed->del_file_list.CStr(), "odb,dat");
         }},
        {"model_type=SIERRA, command='sierra', del_anal_files=false, del_file_list=[odb, dat]",
         [](const RunCommand& c) {
             EXPECT_TRUE(c.parsed->del_anal_files);
             EXPECT_STREQ(c.parsed->del_file_list.CStr(), "odb,dat");
         }},
        {"command='abaqus', global_model='g.inp', connection_type=CONTACT, locglob_contact_type=2, "
         "locglob_contact_friction=0.3, merge_surf_labels=[s1, s2], template_material='steel'",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<AbaqusOutOptions>();
             EXPECT_TRUE(r.connect_global);
             EXPECT_EQ(r.connection_type, 2);
             EXPECT_EQ(r.locglob_contact.contact_type, 2);
             EXPECT_EQ(r.locglob_contact.friction, 0.3);
             EXPECT_EQ(r.merge_surf_selected.Count(), 2);
             EXPECT_TRUE(r.use_template_material);
         }},
        {"model_type=NASTRAN, command='nastran', connection_type=CONSTRAIN, locglob_constraint_bgset_id=7",
         [](const RunCommand& c) {
             // No global model: the group's starting setting stays.
             EXPECT_EQ(c.Parsed<NastranOutOptions>().locglob_constraint.bgset_id, 701);
         }},
        {"model_type=NASTRAN, command='nastran', global_model='g.bdf', connection_type=CONSTRAIN, "
         "locglob_constraint_bgset_id=7",
         [](const RunCommand& c) {
             const auto& r = c.Parsed<NastranOutOptions>();
             EXPECT_EQ(r.locglob_constraint.bgset_id, 7);
             EXPECT_EQ(r.locglob_constraint.main_surf_id, 101);
         }},
        {"model_type=TARMEK, command='tarmek'", [](const RunCommand& c) { EXPECT_STREQ(c.parsed->command.CStr(), "tarmek"); }},
        {"", [](const RunCommand& c) { EXPECT_STREQ(c.parsed->executable.CStr(), "abaqus"); }},
        {"executable='/opt/abq'", [](const RunCommand& c) { EXPECT_STREQ(c.parsed->executable.CStr(), "/opt/abq"); }},
    };
    TempDirectory dir;
    Engine engine(dir / "playback.log", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        engine.command->parsed.reset();
        engine.Play(std::string("RunAnalysis(") + c.arguments + ")\n");
        ASSERT_TRUE(engine.command->parsed);
        c.check(*engine.command);
    }
    EXPECT_FALSE(engine.core.tarmekOptions);
}

// Without a command the wrapper composes one, which is worth a warning; a run
// that only writes the files starts no solver and is not warned.
TEST(AnOptParamMixin, OnlyARunThatStartsTheSolverIsWarnedOfAMissingCommand)
{
    struct Case {
        const char* arguments;
        bool warned;
    };
    const Case cases[] = {
        {"", true},
        {"flags=[FILE_ONLY]", false},
        {"model_type=ANSYS, flags=[FILE_ONLY, CONTOUR_INTEGRAL]", false},
        {"command='abaqus'", false},
        {"flags=[CONTOUR_INTEGRAL]", true},
    };
    TempDirectory dir;
    Engine engine(dir / "playback.log", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ZTools::WarningCapture warnings;
        engine.Play(std::string("RunAnalysis(") + c.arguments + ")\n");
        const std::vector<std::string> messages = warnings.Messages();
        const bool warned =
            std::find(messages.begin(), messages.end(), "WARNING Analysis command is invalid") != messages.end();
        EXPECT_EQ(warned, c.warned);
    }
}

TEST(AnOptParamMixin, TemplatesDecideTheFrontElements)
{
    TempDirectory dir;
    Engine engine(dir / "playback.log", true);
    engine.core.templateParams->NumRings = 5;
    engine.Play("RunAnalysis(command='abaqus', flags=[BRICK, MID_SIDE, UNCONSTRAINED])\n");
    const AnalysisOptions& r = *engine.command->parsed;
    EXPECT_EQ(r.front_elem_type, 0);
    EXPECT_TRUE(r.quarter_point);
    EXPECT_TRUE(r.constrained);
    EXPECT_EQ(r.contours, 5);
}

TEST(AnOptParamMixin, ContactAndConstraintPairs)
{
    TempDirectory dir;
    Engine engine(dir / "playback.log", false);
    engine.Play("RunAnalysis(command='abaqus', contact_masters=[[a1], [a2, a3]], contact_slaves=[[b1], [b2]], "
                "contact_connection=[SINGLE, PAIRED], contact_friction=[0.2, 0.4], constraint_masters=[[c1]], "
                "constraint_slaves=[[d1]], constraint_adjust=[true], constraint_pos_tol=[0.5])\n");
    {
        const auto& r = engine.command->Parsed<AbaqusOutOptions>();
        ASSERT_EQ(r.contact_types.Count(), 3);
        ASSERT_EQ(r.contact_masters.Count(), 3);
        ASSERT_EQ(r.contact_slaves.Count(), 3);
        ASSERT_EQ(r.contact_opts.Count(), 3);
        ASSERT_EQ(r.constraint_opts.Count(), 3);
        EXPECT_EQ(r.contact_types[0], AnalysisOptions::SINGLE_CONTACT);
        EXPECT_EQ(r.contact_types[1], AnalysisOptions::PAIRED_CONTACT);
        EXPECT_EQ(r.contact_types[2], AnalysisOptions::PAIRED_CONSTRAINT);
        EXPECT_EQ(r.contact_masters[1].Count(), 2);
        EXPECT_STREQ(r.contact_slaves[2][0].CStr(), "d1");
        EXPECT_EQ(r.contact_opts[1].friction, 0.4);
        EXPECT_EQ(r.contact_opts[2].adjust, 0.1);
        for (int k = 0; k < 2; ++k) {
            EXPECT_FALSE(r.constraint_opts[k].adjust);
            EXPECT_EQ(r.constraint_opts[k].pos_tol, 0.001);
        }
        EXPECT_TRUE(r.constraint_opts[2].adjust);
        EXPECT_EQ(r.constraint_opts[2].pos_tol, 0.5);
    }
    engine.Play("RunAnalysis(command='abaqus')\n");
    const auto& r = engine.command->Parsed<AbaqusOutOptions>();
    EXPECT_EQ(r.ConnectionCount(), 0);
    EXPECT_EQ(r.contact_opts.Count() + r.constraint_opts.Count() + r.contact_masters.Count() + r.contact_slaves.Count(), 0);
}

TEST(AnOptParamMixin, NastranDistancesAreOptionalAndSticky)
{
    TempDirectory dir;
    Engine engine(dir / "playback.log", false);
    const std::string pairs = "contact_masters=[[a], [b], [c]], contact_slaves=[[d], [e], [f]]";
    engine.Play("RunAnalysis(model_type=NASTRAN, command='nastran', " + pairs + ", contact_min_dist=[0.5], "
                "contact_friction=[0.1, 0.2, 0.3])\n");
    for (int statement = 0; statement < 2; ++statement) {
        SCOPED_TRACE(statement);
        const auto& r = engine.command->Parsed<NastranOutOptions>();
        ASSERT_EQ(r.contact_opts.Count(), 3);
        EXPECT_EQ(r.contact_types[0], AnalysisOptions::PAIRED_CONTACT);
        EXPECT_EQ(r.contact_opts[0].min_dist, 0.5);
        EXPECT_EQ(r.contact_opts[1].min_dist, 0.0);
        EXPECT_EQ(r.contact_opts[2].max_dist, 0.01);
        EXPECT_EQ(r.contact_opts[2].friction, statement == 0 ? 0.3 : 0.0);
        engine.Play("RunAnalysis(model_type=NASTRAN, command='nastran', " + pairs + ")\n");
    }
}

TEST(AnOptParamMixin, CoreKeepsCopiesOfTheRecord)
{
    TempDirectory dir;
    Engine engine(dir / "playback.log", false);
    engine.Play("RunAnalysis(command='abaqus job=c', flags=[CFACE_CNTCT], crack_contact_type=2, "
                "crack_contact_friction=0.2, crack_contact_nlgeom=true, crack_contact_surf_interact=rough)\n");
    const auto& r = engine.command->Parsed<AbaqusOutOptions>();
    ASSERT_TRUE(engine.core.abaqusOptions);
    ASSERT_TRUE(engine.core.abaqusCfcParams);
    const AbaqusOutOptions& kept = *engine.core.abaqusOptions;
    EXPECT_STREQ(kept.command.CStr(), r.command.CStr());
    EXPECT_STREQ(kept.executable.CStr(), r.executable.CStr());
    EXPECT_EQ(kept.cface_contact, r.cface_contact);
    EXPECT_STREQ(kept.del_file_list.CStr(), r.del_file_list.CStr());
    const ZTools::AbaqusContactOpts* copies[] = {&kept.crack_contact, engine.core.abaqusCfcParams.get()};
    for (const ZTools::AbaqusContactOpts* c : copies) {
        EXPECT_EQ(c->contact_type, 2);
        EXPECT_EQ(c->contact_type, r.crack_contact.contact_type);
        EXPECT_STREQ(c->surf_interact.CStr(), "rough");
        EXPECT_EQ(c->surf_behavior, r.crack_contact.surf_behavior);
        EXPECT_EQ(c->friction, 0.2);
        EXPECT_EQ(c->adjust, r.crack_contact.adjust);
        EXPECT_TRUE(c->nlgeom);
        EXPECT_EQ(c->include_front, r.crack_contact.include_front);
    }
    // Without the flag the stored crack-face copy stays as it was.
    engine.Play("RunAnalysis(command='abaqus', crack_face_contact=true, crack_contact_friction=0.7)\n");
    EXPECT_EQ(engine.core.abaqusCfcParams->friction, 0.2);
}

TEST(AnOptParamMixin, AnsysInitialStrainReachesTheCore)
{
    TempDirectory dir;
    Engine engine(dir / "playback.log", false);
    engine.Play("RunAnalysis(model_type=ANSYS, command='ansys', initial_strain_xyz='p.xyz', "
                "initial_strain_strain='p.eps', flags=[CFACE_CNTCT], crack_contact_add_front_nodes=true)\n");
    const auto& r = engine.command->Parsed<AnsysOutOptions>();
    EXPECT_TRUE(r.initial_strain);
    ASSERT_TRUE(engine.core.ansysInitialStrain);
    EXPECT_STREQ(engine.core.ansysInitialStrain->strainFile.CStr(), "p.eps");
    EXPECT_STREQ(engine.core.ansysInitialStrain->coordinateFormat.CStr(), "3E23.14");
    ASSERT_TRUE(engine.core.ansysCfcParams);
    EXPECT_TRUE(engine.core.ansysCfcParams->add_front_nodes);
    EXPECT_EQ(engine.core.ansysCfcParams->substeps, 4);
    EXPECT_EQ(r.crack_contact.max_substeps, 10);
}

TEST(AnOptParamMixin, AbaqusLinesGoToThePlaybackLog)
{
    TempDirectory dir;
    {
        Engine engine(dir / "playback.log", false);
        engine.Play("RunAnalysis(command='abaqus job=crack', connection_type=CONTACT, "
                    "locglob_contact_small_sliding=true, contour_integral_types=[J], "
                    "constraint_masters=[[m1, m2]], constraint_slaves=[[s]], constraint_pos_tol=[0.5])\n");
    }
    EXPECT_EQ(ReadTextFile(dir / "playback.log"), "executing a RunAnalysis command\n"
                                                  "    flags              : []\n"
                                                  "    merge_tol          : -1\n"
                                                  "    command            : abaqus job=crack\n"
                                                  "    contour_integral_types        : [J]\n"
                                                  "    locglob_contact_type           : 0\n"
                                                  "    locglob_contact_surf_interact  : \n"
                                                  "    locglob_contact_surf_behavior  : -1\n"
                                                  "    locglob_contact_friction       : 0\n"
                                                  "    locglob_contact_smal_sliding   : 1\n"
                                                  "    locglob_contact_tied           : 0\n"
                                                  "    locglob_contact_adjust         : 0\n"
                                                  "    constraint_masters            : [[m1,m2]]\n"
                                                  "    constraint_slaves             : [[s]]\n"
                                                  "    constraint_adjust             : []\n"
                                                  "    constraint_pos_tol            : [0.5]\n\n");
}

TEST(AnOptParamMixin, AnsysAndNastranCrackFaceLines)
{
    TempDirectory dir;
    {
        Engine engine(dir / "playback.log", false);
        engine.Play("RunAnalysis(model_type=ANSYS, command='ansys', crack_face_contact=true, drop_all_constraints=true)\n"
                    "RunAnalysis(model_type=NASTRAN, command='nastran', crack_face_contact=true, "
                    "crack_contact_friction=0.25, connection_type=CONSTRAIN)\n");
    }
    const std::string log = ReadTextFile(dir / "playback.log");
    // ANSYS: the crack-face block has no as-target line; the front-node switch follows the pair switch.
    EXPECT_NE(log.find("    drop_all_constraints : 1\n"
                       "    crack_contact_symmetric_pair  : 0\n"
                       "    crack_contact_add_front_nodes : 0\n"
                       "    crack_contact_mat_id          : 0\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("crack_contact_as_target"), std::string::npos);
    EXPECT_NE(log.find("    locglob_constraint_bgset_id     : 0\n"
                       "    locglob_constraint_search_dist  : 0\n"
                       "    locglob_constraint_ext_factor   : 0\n"
                       "    crack_contact_BCTSetId       : 0\n"
                       "    crack_contact_BCTSetFric     : 0.25\n"
                       "    crack_contact_BCTSetMinD     : 0\n"
                       "    crack_contact_BCTSetMaxD     : 0\n"
                       "    crack_contact_BCOffset       : 0\n\n"),
              std::string::npos)
        << log;
}

TEST(AnOptParamMixin, RecordedDeleteListPlaysBackAsGiven)
{
    struct Solver {
        int code;
        const char* word;
        std::function<std::unique_ptr<AnalysisOptions>()> make;
    };
    const Solver solvers[] = {
        {2, "ANSYS", [] { return std::make_unique<AnsysOutOptions>(); }},
        {8, "NASTRAN", [] { return std::make_unique<NastranOutOptions>(); }},
        {4, "ABAQUS", [] { return std::make_unique<AbaqusOutOptions>(); }},
    };
    TempDirectory dir;
    for (const Solver& solver : solvers) {
        for (const char* list : {"f04,log", " f04 , log", "f04"}) {
            SCOPED_TRACE(std::string(solver.word) + " [" + list + "]");
            std::unique_ptr<AnalysisOptions> options = solver.make();
            options->del_anal_files = true;
            options->del_file_list = list;
            ZCore::Recorder recorder;
            auto stream = std::make_unique<std::ostringstream>();
            std::ostringstream* recorded = stream.get();
            recorder.AttachSessionLog(std::move(stream));
            recorder.Begin("RunAnalysis");
            recorder.AddText("model_type", solver.word);
            ZCore::CodeWrapper::Create(solver.code)->RecordAnalysisOptions(*options, recorder);
            recorder.Write();
            ASSERT_EQ(recorded->str().find("not recorded"), std::string::npos) << recorded->str();

            Engine engine(dir / "playback.log", false);
            engine.Play(recorded->str());
            ASSERT_TRUE(engine.command->parsed) << recorded->str();
            EXPECT_STREQ(engine.command->parsed->del_file_list.CStr(), list) << recorded->str();
        }
    }
}

TEST(AnOptParamMixinDeathTest, BadWordsAndShortListsEndTheRun)
{
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {"command='abaqus', connection_type=merge", 3,
         "Invalid Parameter Word for: \\(connection_type\\)\n    Got     : merge\n"
         "    Expected: one of MERGE, CONSTRAIN, CONTACT, SHELL_SOLID"},
        {"model_type=ANSYS, command='ansys', solver_type=ITER", 3,
         "Invalid Parameter Word for: \\(solver_type\\)\n    Got     : ITER\n"
         "    Expected: one of DEFAULT, PCG, SPARSE, FRONT"},
        {"command='abaqus', contact_masters=[[a], [b]], contact_slaves=[[c]]", 3,
         "Parameter Error: .*contact_slaves holds fewer entries than contact_masters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        TempDirectory dir;
        EXPECT_EXIT(
            {
                Engine engine(dir / "playback.log", false);
                engine.Play(std::string("RunAnalysis(") + c.arguments + ")\n");
            },
            testing::ExitedWithCode(c.exitCode), c.message);
    }
}

} // namespace
