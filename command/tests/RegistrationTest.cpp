/*
 * Checks the batch command table against a hand-kept list of command keys and their parameters.
 * Three tests fill a fresh table through RegisterBatchCommands and walk the list, comparing names,
 * log headers, and the order, types, required marks, bindings and indexes of parameters. The last
 * test plays short bad scripts in a child process and checks the exit code and the framed message.
 * A command that is added, renamed or given other parameters needs its row, and the expected
 * count, changed with it.
 */
#include "command/BatchRegistration.h"

#include "base/tests/TestFiles.h"
#include "command/tests/SubmodelFretCore.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace RegistrationTests {
namespace {


// Each command's own parameters in declaration order: "name type", the type
// one of S (String), Q (Single Quoted String), N (Number), B (Bool), SL, QL,
// NL, BL (their lists) and NLL (list of number lists); a trailing "*" marks
// a required parameter. Group parameters are not listed: they are declared by
// the groups, and none of them is required.
const char* const kCommands[][2] = {
    {"AutoGrowth", "model_type S*, cur_step N*, file_name Q*, check_fit B"},
    {"CheckGrowthStatus", "file_name Q, step N, print B, sx_transition B, tran_lambda N, debug_pairs_plot B"},
    {"CloseModel", ""},
    {"ComputeCOD", "distance N*, at_nodes B"},
    {"ComputeGrowthParams", ""},
    {"ComputeJRings", ""},
    {"ComputeSif", ""},
    {"CrackTractConst", "index N*, pressure N*, load_case N*, amplitude S"},
    {"CrackTractDelete", "index N*"},
    {"CrackTractExternalDist", "model_type S, index N*, mesh_file Q*, stress_file Q*, external_case N, "
                               "external_step N, external_substep N, stress_scale N, load_case N*, amplitude S, "
                               "modal_analysis B"},
    {"CrackTractSurface", "index N*, dist NLL*, load_case N*, file_name Q, amplitude S"},
    {"CrackTract1DPoly", "index N*, force_dir NL*, variation_dir NL*, origin NL*, coefficients NL*, load_case N*, "
                         "amplitude S"},
    {"CrackTract1DRad", "index N*, axis N*, offset NL*, dist NLL*, load_case N*, amplitude S"},
    {"CrackTract2DRad", "index N*, axis N*, axial NL*, radial NL*, dist NLL*, load_case N*, amplitude S"},
    {"FretModelImport", "model_type S*, file_name Q*, results_files QL*, results_lcs NLL*, contact_pair SL, "
                        "results_option N"},
    {"FretNucleationCycles", "fretting_model_type S*, fretting_param_names SL*, fretting_param_vals NL*, "
                             "do_averaging S*, do_add_residual B*, rdata NLL, rfile_name Q, save_file Q, "
                             "max_load_step NL*, min_load_step NL*"},
    {"FretNucleationDataImport", "fretting_raw_data_file Q*, fretting_function_type N*, fretting_function_id N*"},
    {"GetBuildInfo", ""},
    {"GrowCrack", "file_name Q, check_fit B"},
    {"GrowCrackFromFile", "read_files QL*, front_indices NL*, save_file Q"},
    {"GrowMergeCrack", "file_name Q, merge_fit_points NLL, front_merge_index NL, front_merge_order BL, "
                       "front_not_merged NL, not_merged_fit_points NLL, front_skipped NL, fit_points NLL, "
                       "old_points NLL, norms NLL, frt_idx NL, frt_ord BL, frt_skip NL"},
    {"Include", "flags SL, file_name Q*"},
    {"InsertFileFlaw", "file_name Q*"},
    {"InsertMergedFlaw", "file_name Q*"},
    {"InsertMultFileFlaw", "file_names QL*"},
    {"InsertMultParamFlaw", "flaw_type SL*, crack_type SL, notch_type SL, void_type SL, flaw_params NLL*, "
                            "rotation_axes NLL, rotation_mag NLL, translation NLL, local_x_axis NLL, "
                            "local_y_axis NLL, refinement_level NL, mesh_file Q, symmetry_flag B, "
                            "symmetry_surf_name S, symmetry_surf_type S, bi_material_flag B, bi_material_angle N"},
    {"InsertParamFlaw", "flaw_type S, crack_type S, notch_type S, void_type S, flaw_params NL*"},
    {"InsertUserBdryFlaw", "points NLL, front_flags NL, file_name Q, num_smooth N"},
    {"InsertUserMeshFlaw", "flaw_type S, mesh_file Q*, front_groups SL, front_points NLL, scaling N, do_reverse B"},
    {"IntegrateStep", "step N"},
    {"OpenZdbModel", "file_name Q*, orig_mesh_file Q, extra_files QL, mesh_file Q*, resp_file Q, global_file Q"},
    {"OpenMeshModel", "model_type S*, file_name Q*, global_name Q, extra_files QL, retained_nodes NL, "
                      "retained_nodes_file Q, retain_old_fronts B, ansys_exe Q, ansys_lic S, retain_auto_cut_surf B, "
                      "check_input_mesh N"},
    {"ReadCIData", "file_name Q*"},
    {"ReadFullGrowthHist", "file_name Q"},
    {"ReadGrowthParams", "file_name Q"},
    {"ReadResponse", "file_name Q"},
    {"RunAnalysis", "model_type S*, file_name Q*"},
    {"SaveZdbModel", "file_name Q*, mesh_file_name Q*, rslt_file_name Q*, global_file_name Q, analysis_code S*, "
                     "flags SL"},
    {"SaveGrowthParams", "file_name Q*"},
    {"SaveMeshModel", "file_name Q*, model_type S*, flags SL, step_info S"},
    {"SetDisplayUnits", ""},
    {"SetEdgeParameters", "kink_angle N, do_planar_seed B, planar_angle N, planar_facets N, retain_lines NLL, "
                          "retain_infinite_extent BL, retain_tolerance NL"},
    {"SetFemUnits", ""},
    {"SetGrowthParams", "file_name Q"},
    {"SetLoadSchedule", "file_name Q*"},
    {"SetMeshingParameters",
     "max_vol_restarts N, max_gen_elems N, all_planar_surf_meshing B, do_surface_smoothing B, "
     "do_coarsen_crack_mouth B, do_surface_refinement B, do_not_coarsen_uncracked B, "
     "do_crack_proximity_refinement B, surf_refine_bdry_factor N, surf_near_bdry_factor N, "
     "surf_max_internal_cel_ratio N, surf_mesh_density_decay_ratio N, surf_curvature_refinement_factor N, "
     "surf_curvature_refinement_limit N, surf_crack_front_decay_ratio N, optimal_sphere_factor N, "
     "optimal_size_factor N, volume_refine_factor N, start_node_num N, start_elem_num N, volume_meshing_method S, "
     "do_prompt_for_file B, ansys_executable Q, ansys_license S, abaqus_executable Q, use_new_insert_lib B, "
     "inclusion_material S"},
    {"SetStatusFile", "file_name Q*"},
    {"SetUnits", ""},
    {"SetUserExtensionsFile", "file_name Q*, flags SL"},
    {"SetWorkingDirectory", "directory Q*"},
    {"SifHistory", "flags SL, growth_data_file Q, sif_files QL"},
    {"Submodeler", "flags SL, model_type S*, orig_file_name Q*, elem_file_name Q, submodel_file_name Q, "
                   "global_file_name Q, extra_files QL, elem_groups SL, x_range NL, y_range NL, z_range NL"},
    {"WriteCOD", "file_name Q*, crack_step N, front_id N, load_step N, load_substep N, flags SL, fem_units S, "
                 "display_units S"},
    {"WriteCrackData", "file_name Q*"},
    {"WriteEPJ", "file_name Q*, crack_step N, front_id N, load_step N, load_substep N, flags SL, fem_units S, "
                 "display_units S"},
    {"WriteFatigueData", "file_name Q*, step N, front N, point N, flags SL"},
    {"WriteGrowthData", "file_name Q*, step N, front N, event N, flags SL"},
    {"WriteGrowthParams", "file_name Q*, step N, front_id N, flags SL"},
    {"WriteGrowthRateFIle", "file_name Q*, step N"},
    {"WriteResolvedSif", "file_name Q*, crack_step N, front_id N, load_step N, load_substep N, flags SL, "
                         "fem_units S, display_units S"},
    {"WriteResolvedMaxDir", "file_name Q*, crack_step N, front_id N, load_step N, load_substep N, flags SL, "
                            "fem_units S, display_units S"},
    {"WriteResolvedSifPath", "file_name Q*, front_id N, load_step N, front_mat_id N, flags SL, fem_units S, "
                             "display_units S"},
    {"WriteResolvedMaxDirPath", "file_name Q*, front_id N, load_step N, front_mat_id N, flags SL, fem_units S, "
                                "display_units S"},
    {"WriteSERR", "file_name Q*, crack_step N, front_id N, load_step N, load_substep N, flags SL, fem_units S, "
                  "display_units S, format_string S"},
    {"WriteSif", "file_name Q*, crack_step N, front_id N, load_step N, load_substep N, flags SL, fem_units S, "
                 "display_units S, format_string S"},
    {"WriteSifPath", "file_name Q*, front_id N, load_step N, load_substep N, flags SL, fem_units S, "
                     "display_units S"},
    {"WriteSifHistory", "file_name Q*, front_id N, flags SL, geometry_name Q"},
    {"WriteStdTempData", "file_name Q*"},
    {"WriteKDerivData", "file_name Q*"},
    {"WriteInternal", "request S*, file_name Q*"},
    {"TestDumpFemModel", "flags SL*"},
    {"TestDumpReconGroups", ""},
    {"DebugDumpGrowthData", "file_name Q*, step N, front N, point N"},
};

// One entry of a kCommands row after parsing, in a form that can be compared with a ZclParamDesc.
struct OwnParam {
    std::string name;
    ZclValueType type;
    bool required;
};

// Parses a row's parameter text: "distance N*, at_nodes B" gives {distance, ZclNumberValue, true}
// and {at_nodes, ZclBool, false}. An empty text gives no entries, because the first getline
// already fails.
std::vector<OwnParam> OwnParams(const std::string& text)
{
    static const std::map<std::string, ZclValueType> kTypes = {
        {"S", ZclString},         {"Q", ZclSingleQuotedString},     {"N", ZclNumberValue},
        {"B", ZclBool},           {"SL", ZclStringList},            {"QL", ZclSingleQuotedStringList},
        {"NL", ZclNumberList},    {"BL", ZclBoolList},              {"NLL", ZclNumberListList}};
    std::vector<OwnParam> params;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        std::istringstream words(item);
        std::string name;
        std::string type;
        // Extraction skips white space, so the blank after each comma does not end up in the name.
        words >> name >> type;
        // The emptiness check comes first because back() on an empty string is undefined.
        const bool required = !type.empty() && type.back() == '*';
        // The star has to go before the lookup, as the map holds only the bare type codes.
        if (required)
            type.pop_back();
        // A mistyped code in a row makes at() throw, so the test fails instead of checking against
        // a wrong type.
        params.push_back({name, kTypes.at(type), required});
    }
    return params;
}

// A complete table for one test. Registration receives pointers to core and log, so both are
// declared ahead of the table: members are destroyed in reverse order and the two outlive the
// commands.
struct RegisteredTable {
    ZCore::Z3DCore core;
    std::ostringstream log;
    ZclCommandTable table;
    RegisteredTable() { RegisterBatchCommands(&core, &log, table); }
};

// The count and the lookups work together. The list has 73 distinct keys, so if each is found and
// the table holds 73 entries, no unlisted command is registered.
TEST(Registration, SeventyThreeCommandsEachNamedByItsKey)
{
    RegisteredTable registered;
    EXPECT_EQ(registered.table.Count(), 73);
    for (const auto& row : kCommands) {
        SCOPED_TRACE(row[0]);
        // Find returns a pointer to the table's slot, or null for an unknown key; the slot itself
        // owns the command.
        std::unique_ptr<ZclCommand>* command = registered.table.Find(row[0]);
        // Reports and moves on, so that one absent command neither gets dereferenced nor hides the
        // results for the rest.
        if (command == nullptr) {
            ADD_FAILURE() << "not registered";
            continue;
        }
        // The command carries its own copy of the name besides the key, and the two could drift
        // apart.
        EXPECT_STREQ((*command)->name.CStr(), row[0]);
    }
    // Lookup is exact in spelling and case: the registered key is WriteGrowthRateFIle with a
    // capital I, so the form ending in File must miss, and so must the lower-case writesif.
    for (const char* notAKey : {"WriteGrowthRateFile", "WriteResolved", "writesif", "FatigueLife"})
        EXPECT_EQ(registered.table.Find(notAKey), nullptr) << notAKey;
}

// The playback log holds each statement under the name it was written with,
// the name the reference documents.
TEST(Registration, EachCommandsLogBlockNamesItsKey)
{
    RegisteredTable registered;
    for (const auto& row : kCommands) {
        SCOPED_TRACE(row[0]);
        std::unique_ptr<ZclCommand>* command = registered.table.Find(row[0]);
        // An absent key is already reported by the registration test, so it is passed over here
        // without a second failure.
        if (command == nullptr)
            continue;
        // The stream lives outside the try block, so whatever Print wrote before throwing is still
        // there and its first line is still checked.
        std::ostringstream block;
        try {
            (*command)->Print(block);
        } catch (const std::exception&) {
            // A block that converts a word first (a model type) has none to convert here.
        }
        const std::string text = block.str();
        if (text.empty())
            continue;   // a diagnostic dump writes no block
        const std::string key = row[0];
        // The article depends on the key's first letter: "executing an AutoGrowth command" but
        // "executing a SaveMeshModel command". Only capital vowels are looked for, which is enough
        // as the keys start with a capital.
        const std::string article = std::string("AEIOU").find(key[0]) != std::string::npos ? "an " : "a ";
        // Only the first line is compared; the parameter values that may follow are left to other
        // tests. Without a newline the whole text is taken.
        EXPECT_EQ(text.substr(0, text.find('\n')), "executing " + article + key + " command");
    }
}

// Commands mix their own parameters with those of shared groups, so the row is matched as an
// ordered subsequence and not as the full list. The required marks, on the other hand, are
// compared in full, and the bindings and the index are checked for group parameters too.
TEST(Registration, DeclaredParametersAreTheCommandsOwnBoundAndIndexed)
{
    RegisteredTable registered;
    for (const auto& row : kCommands) {
        SCOPED_TRACE(row[0]);
        std::unique_ptr<ZclCommand>* found = registered.table.Find(row[0]);
        if (found == nullptr) {
            ADD_FAILURE() << "not registered";
            continue;
        }
        // The first star reaches the table's slot and the second the command it owns, so this is
        // valid only after the null check above.
        const ZclCommand& command = **found;
        const std::vector<OwnParam> own = OwnParams(row[1]);

        // The own parameters come in their order among the groups' ones.
        int next = 0;
        // The position moves forward only. For the row "distance N*, at_nodes B" the search for
        // at_nodes starts just behind distance; if at_nodes stood before it, the search would run
        // to the end and report it.
        for (const OwnParam& param : own) {
            // Parameters that do not match are skipped without a failure, since they may belong to
            // a group.
            while (next < command.params.Count() && !(command.params[next].name == param.name.c_str()))
                ++next;
            // Once the end is reached nothing is left to match the remaining names against, so the
            // loop stops after one report instead of failing for each of them.
            if (next == command.params.Count()) {
                ADD_FAILURE() << param.name << " missing or out of order";
                break;
            }
            EXPECT_EQ(command.params[next].valueType, param.type) << param.name;
            // Steps past the match, so that the same declared parameter cannot serve two entries
            // of the row.
            ++next;
        }

        // Both lists keep declaration order, so the comparison catches a missing mark, a swapped
        // pair and also a group parameter that has become required, which would show up as an
        // extra name.
        std::vector<std::string> required;
        std::vector<std::string> expectedRequired;
        for (const ZclParamDesc& desc : command.params)
            if (desc.required)
                required.push_back(desc.name.CStr());
        for (const OwnParam& param : own)
            if (param.required)
                expectedRequired.push_back(param.name);
        EXPECT_EQ(required, expectedRequired);

        // Every declared parameter, own or group, must be bound to a target and be reachable by
        // name.
        for (int i = 0; i < command.params.Count(); ++i) {
            const ZTools::String& name = command.params[i].name;
            EXPECT_TRUE(command.bindings.Contains(name)) << name.CStr() << " is not bound";
            // A name may be declared more than once, and the index must then point at the last
            // declaration: with the same name at positions 2 and 5, both passes of the loop expect
            // 5.
            int last = i;
            for (int j = i + 1; j < command.params.Count(); ++j)
                if (command.params[j].name == name)
                    last = j;
            // Find gives a pointer to the stored position, so null means no entry and is kept
            // apart from position 0.
            const int* index = command.paramIndex.Find(name);
            if (index == nullptr)
                ADD_FAILURE() << name.CStr() << " is not indexed";
            else
                EXPECT_EQ(*index, last) << name.CStr();
        }
        // Repeated names share one index entry, so the index may be shorter than the parameter
        // list but not longer.
        EXPECT_LE(command.paramIndex.Count(), command.params.Count());
    }
}

// A bad script ends the process, so each one is played in a child that GoogleTest starts, and the
// parent checks the exit code and the standard error text.
TEST(RegistrationDeathTest, UnknownKeysAndMissingParametersEndTheRun)
{
    TempDirectory dir;
    // The frame's border, which must match the printed one character for character.
    const std::string rule(77, '=');
    // One script with the exit code and the message lines expected between the two borders; the
    // borders are added when the case is run.
    struct Exit {
        const char* script;
        int code;
        std::string frame;
    };
    // Missing required parameters end with code 3 and unknown commands with code 4. The first
    // message lists the seven required names in declaration order, matching the starred entries of
    // the FretNucleationCycles row. The other two keys are among those the registration test
    // expects to be absent.
    const Exit exits[] = {
        {"FretNucleationCycles()\n", 3,
         "The following required parameters are missing: \n    fretting_model_type\n    fretting_param_names\n"
         "    fretting_param_vals\n    do_averaging\n    do_add_residual\n    max_load_step\n    min_load_step\n"},
        {"WriteGrowthRateFile(file_name='g.txt')\n", 4, "Invalid Command Error: (WriteGrowthRateFile)\n"},
        {"WriteResolved(file_name='r.txt')\n", 4, "Invalid Command Error: (WriteResolved)\n"},
    };
    for (const Exit& c : exits) {
        SCOPED_TRACE(c.script);
        // The engine is built inside the statement, so the log, the table and the exit all belong
        // to the child and the loop goes on to the next case.
        EXPECT_EXIT(
            {
                BatchEngine<> engine(dir / "playback.log");
                RegisterBatchCommands(&engine.core, &engine.log, engine.commands);
                engine.Play(c.script);
            },
            testing::ExitedWithCode(c.code), MatchLiterally(rule + "\n" + c.frame + rule + "\n"));
    }
}

} // namespace
} // namespace RegistrationTests
