/*
 * Gives the script two statements that set options for later meshing: one fills a mesher record,
 * the other the edge-finding values and the retained lines. Each constructor first gets its
 * defaults, from the user's preferences or from the core's registered ones, then declares the
 * parameters, binds the names to members and builds the index. Execute converts or checks what
 * needs it and then passes the members to the core in a single call, so a refused value leaves the
 * core's settings as they were. Print writes members to a stream and changes none of them.
 */
#include "command/MeshingCommands.h"

#include "command/CrackTractCommands.h"
#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"

namespace {

using Msh3D::MeshParams;
using ZTools::String;

// One table serves three uses: the default word in the constructor, the words the parameter
// accepts and the code Execute looks up. A method added here reaches all three. The row with the
// negative code marks the end, so it must stay last and real methods need codes of zero or more.
const ZclKeyword kVolumeMeshingMethods[] = {{MeshParams::OwnMesher, "ZORVA3D"},
                                            {MeshParams::AnsysMesher, "ANSYS"},
                                            {MeshParams::AbaqusMesher, "ABAQUS"},
                                            {-1, nullptr}};
// Error number given to KeywordCode for a word the table does not hold.
constexpr int kUnknownMeshingMethod = 117;

/// The command's word for a method code; the empty text for a code it has
/// no word for.
String MethodWord(int code)
{
    // The end row is recognised by its code before its name is looked at, so the null name is
    // never turned into a String. For AbaqusMesher the loop passes two rows and returns "ABAQUS"
    // from the third.
    for (const ZclKeyword* entry = kVolumeMeshingMethods; entry->code >= 0; ++entry)
        if (entry->code == code)
            return entry->name;
    return String();
}

/// The line of a value only when it differs from the preferences' one.
template <class T>
void PrintChanged(std::ostream& out, const char* label, const T& value, const T& preference)
{
    // Needs nothing of T but ==. Doubles are compared exactly, so a factor that differs from the
    // preference in its last digit still gets its line.
    if (!(value == preference))
        PrintLine(out, label, value);
}

/// The registered default of an edge parameter.
template <class T>
T EdgeDefault(const ZCore::Z3DCore* core, const char* name, T fallback)
{
    // Lets the command be constructed without a core: the caller's own value comes back unchanged.
    // Execute still needs a core.
    if (!core)
        return fallback;
    // The registry is keyed by command and parameter, for example "SetEdgeParameters.kink_angle".
    const String key = String("SetEdgeParameters.") + name;
    // T is deduced from the fallback, that is from the member's type, and the cast makes no check
    // at run time. The registered variable must therefore exist and have exactly that type: double
    // for the angles, bool for do_planar_seed, int for planar_facets.
    return *static_cast<const T*>(core->parameterDefaults.Get(key).target);
}

} // namespace

PCmdSetMeshingParameters::PCmdSetMeshingParameters(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetMeshingParameters", logStream), core(coreObject)
{
    // Must come before the Declare calls, which take the loaded values as the defaults of omitted
    // parameters.
    meshParams.LoadPrefs();
    // A reference, not a copy: the Bind calls below have to reach the fields of the member that
    // Execute sends.
    MeshParams& p = meshParams;
    Declare(ZclParamDesc::Int("max_vol_restarts", false, p.MaxVolumeRestarts));
    // The lower limit is part of the declaration, so Execute does not test the number again.
    Declare(ZclParamDesc::Int("max_gen_elems", false, p.MaxGenElems).Taking(ZclValueRule::AtLeast(1.0)));
    Declare(ZclParamDesc::Bool("all_planar_surf_meshing", false, p.DoAllPlanarSurfMesh));
    Declare(ZclParamDesc::Bool("do_surface_smoothing", false, p.Do3DSurfaceSmoothing));
    Declare(ZclParamDesc::Bool("do_coarsen_crack_mouth", false, p.DoCoarsenCrackMouth));
    Declare(ZclParamDesc::Bool("do_surface_refinement", false, p.DoSurfaceRefine));
    Declare(ZclParamDesc::Bool("do_not_coarsen_uncracked", false, p.DoNotCoarsenUncracked));
    Declare(ZclParamDesc::Bool("do_crack_proximity_refinement", false, p.DoCrackProximityRefine));
    Declare(ZclParamDesc::Double("surf_refine_bdry_factor", false, p.SurfRefineBdryFactor));
    Declare(ZclParamDesc::Double("surf_near_bdry_factor", false, p.SurfNearBdryFactor));
    Declare(ZclParamDesc::Double("surf_max_internal_cel_ratio", false, p.SurfMaxInternalCELRatio));
    Declare(ZclParamDesc::Double("surf_mesh_density_decay_ratio", false, p.SurfMeshDensityDeayRatio));
    Declare(ZclParamDesc::Double("surf_curvature_refinement_factor", false, p.SurfCurvatureRefineFactor));
    Declare(ZclParamDesc::Double("surf_curvature_refinement_limit", false, p.SurfCurvatureRefineLimit));
    Declare(ZclParamDesc::Double("surf_crack_front_decay_ratio", false, p.SurfCrackFrontDecayRatio));
    Declare(ZclParamDesc::Double("optimal_sphere_factor", false, p.VolOptimalSphereFactor));
    Declare(ZclParamDesc::Double("optimal_size_factor", false, p.VolOptimalSizeFactor)
                .Taking(ZclValueRule::Above(0.0)));
    Declare(ZclParamDesc::Double("volume_refine_factor", false, p.VolOctreeRefineFactor));
    Declare(ZclParamDesc::Int("start_node_num", false, p.StartNodeNumber));
    Declare(ZclParamDesc::Int("start_elem_num", false, p.StartElemNumber));
    // The command's own word for the preferred method, so that an omitted
    // parameter names a method the command knows.
    Declare(ZclParamDesc::Text("volume_meshing_method", ZclString, false, ZclMemberText,
                               MethodWord(p.VolumeMesher))
                .Taking(kVolumeMeshingMethods, "the preferred mesher"));
    // The script's name and the field's name differ here: do_prompt_for_file is the parameter for
    // WriteFilesOnly, both in its default and in its binding.
    Declare(ZclParamDesc::Bool("do_prompt_for_file", false, p.WriteFilesOnly));
    Declare(ZclParamDesc::Text("ansys_executable", ZclSingleQuotedString, false, ZclMemberPath, p.AnsysExecutable));
    Declare(ZclParamDesc::Text("ansys_license", ZclString, false, ZclMemberText, p.AnsysLicense));
    Declare(ZclParamDesc::Text("abaqus_executable", ZclSingleQuotedString, false, ZclMemberPath,
                               p.AbaqusExecutable));
    Declare(ZclParamDesc::Bool("use_new_insert_lib", false, p.UseNewInsertLib));
    Declare(ZclParamDesc::Text("inclusion_material", ZclString, false, ZclMemberText, p.InclusionMatName));
    // The names repeat those of the Declare calls letter for letter, because the name is what
    // joins a declaration to its member. A new parameter needs both calls, placed before
    // BuildParamIndex.
    Bind("max_vol_restarts", p.MaxVolumeRestarts);
    Bind("max_gen_elems", p.MaxGenElems);
    Bind("all_planar_surf_meshing", p.DoAllPlanarSurfMesh);
    Bind("do_surface_smoothing", p.Do3DSurfaceSmoothing);
    Bind("do_coarsen_crack_mouth", p.DoCoarsenCrackMouth);
    Bind("do_surface_refinement", p.DoSurfaceRefine);
    Bind("do_not_coarsen_uncracked", p.DoNotCoarsenUncracked);
    Bind("do_crack_proximity_refinement", p.DoCrackProximityRefine);
    Bind("surf_refine_bdry_factor", p.SurfRefineBdryFactor);
    Bind("surf_near_bdry_factor", p.SurfNearBdryFactor);
    Bind("surf_max_internal_cel_ratio", p.SurfMaxInternalCELRatio);
    Bind("surf_mesh_density_decay_ratio", p.SurfMeshDensityDeayRatio);
    Bind("surf_curvature_refinement_factor", p.SurfCurvatureRefineFactor);
    Bind("surf_curvature_refinement_limit", p.SurfCurvatureRefineLimit);
    Bind("surf_crack_front_decay_ratio", p.SurfCrackFrontDecayRatio);
    Bind("optimal_sphere_factor", p.VolOptimalSphereFactor);
    Bind("optimal_size_factor", p.VolOptimalSizeFactor);
    Bind("volume_refine_factor", p.VolOctreeRefineFactor);
    Bind("start_node_num", p.StartNodeNumber);
    Bind("start_elem_num", p.StartElemNumber);
    // Bound to the text member and not to p.VolumeMesher, since the script gives a word while the
    // record holds a code. Execute carries the one over into the other.
    Bind("volume_meshing_method", volumeMeshingMethod);
    Bind("do_prompt_for_file", p.WriteFilesOnly);
    Bind("ansys_executable", p.AnsysExecutable);
    Bind("ansys_license", p.AnsysLicense);
    Bind("abaqus_executable", p.AbaqusExecutable);
    Bind("use_new_insert_lib", p.UseNewInsertLib);
    Bind("inclusion_material", p.InclusionMatName);
    BuildParamIndex();
    // Starts the text member in step with the loaded record, so that Print and Execute find the
    // preferred method's word even when no parameter has been read yet.
    volumeMeshingMethod = MethodWord(p.VolumeMesher);
}

void PCmdSetMeshingParameters::Execute()
{
    // The lookup comes before the core call, so an unknown word stops the statement with the
    // core's parameters untouched. Until this line the record still holds the preferred or
    // previously executed method; "ABAQUS", for example, now makes it AbaqusMesher.
    meshParams.VolumeMesher = KeywordCode(kVolumeMeshingMethods, kUnknownMeshingMethod, volumeMeshingMethod);
    // The record goes over whole: a field without a parameter of its own travels with the value
    // LoadPrefs gave it.
    core->SetMeshingParameters(meshParams);
}

void PCmdSetMeshingParameters::Print(std::ostream& out)
{
    out << "executing a SetMeshingParameters command\n";
    // The preferences are loaded afresh for the comparison, because meshParams has had the
    // statement's values written over its own.
    MeshParams prefs;
    prefs.LoadPrefs();
    const MeshParams& p = meshParams;
    PrintChanged(out, "    max_gen_elems                   : ", p.MaxGenElems, prefs.MaxGenElems);
    PrintChanged(out, "    surf_refine_bdry_factor         : ", p.SurfRefineBdryFactor, prefs.SurfRefineBdryFactor);
    PrintChanged(out, "    surf_near_bdry_factor           : ", p.SurfNearBdryFactor, prefs.SurfNearBdryFactor);
    PrintChanged(out, "    optimal_sphere_factor           : ", p.VolOptimalSphereFactor, prefs.VolOptimalSphereFactor);
    PrintChanged(out, "    optimal_size_factor             : ", p.VolOptimalSizeFactor, prefs.VolOptimalSizeFactor);
    PrintChanged(out, "    volume_refine_factor            : ", p.VolOctreeRefineFactor, prefs.VolOctreeRefineFactor);
    PrintChanged(out, "    all_planar_surf_meshing         : ", p.DoAllPlanarSurfMesh, prefs.DoAllPlanarSurfMesh);
    PrintChanged(out, "    do_surface_smoothing            : ", p.Do3DSurfaceSmoothing, prefs.Do3DSurfaceSmoothing);
    PrintChanged(out, "    do_coarsen_crack_mouth          : ", p.DoCoarsenCrackMouth, prefs.DoCoarsenCrackMouth);
    PrintChanged(out, "    do_surface_refinement           : ", p.DoSurfaceRefine, prefs.DoSurfaceRefine);
    PrintChanged(out, "    do_not_coarsen_uncracked        : ", p.DoNotCoarsenUncracked, prefs.DoNotCoarsenUncracked);
    PrintChanged(out, "    max_vol_restarts                : ", p.MaxVolumeRestarts, prefs.MaxVolumeRestarts);
    PrintChanged(out, "    do_crack_proximity_refinement   : ", p.DoCrackProximityRefine,
                 prefs.DoCrackProximityRefine);
    PrintChanged(out, "    surf_max_internal_cel_ratio     : ", p.SurfMaxInternalCELRatio,
                 prefs.SurfMaxInternalCELRatio);
    PrintChanged(out, "    surf_mesh_density_decay_ratio   : ", p.SurfMeshDensityDeayRatio,
                 prefs.SurfMeshDensityDeayRatio);
    PrintChanged(out, "    surf_curvature_refinement_factor: ", p.SurfCurvatureRefineFactor,
                 prefs.SurfCurvatureRefineFactor);
    PrintChanged(out, "    surf_curvature_refinement_limit : ", p.SurfCurvatureRefineLimit,
                 prefs.SurfCurvatureRefineLimit);
    PrintChanged(out, "    surf_crack_front_decay_ratio    : ", p.SurfCrackFrontDecayRatio,
                 prefs.SurfCrackFrontDecayRatio);
    // Words are compared here, not codes, since p.VolumeMesher takes the statement's method only
    // in Execute. With "ZORVA3D" preferred and "ABAQUS" given, the method line and the
    // abaqus_executable line are printed.
    if (!(volumeMeshingMethod == MethodWord(prefs.VolumeMesher))) {
        PrintLine(out, "    volume_meshing_method           : ", volumeMeshingMethod);
        if (volumeMeshingMethod == "ANSYS") {
            // Printed without a comparison: once the method differs, the program it will use is
            // shown even if its path is the preferred one.
            PrintLine(out, "    ansys_executable                : ", p.AnsysExecutable);
            PrintLine(out, "    ansys_license                   : ", p.AnsysLicense);
        } else if (volumeMeshingMethod == "ABAQUS") {
            PrintLine(out, "    abaqus_executable               : ", p.AbaqusExecutable);
        }
        PrintChanged(out, "    do_prompt_for_file              : ", p.WriteFilesOnly, prefs.WriteFilesOnly);
    }
    PrintChanged(out, "    inclusion_material              : ", p.InclusionMatName, prefs.InclusionMatName);
    out.flush();
}

PCmdSetEdgeParameters::PCmdSetEdgeParameters(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SetEdgeParameters", logStream), core(coreObject)
{
    // The registered defaults replace the member initializers before anything is declared, so that
    // the member and the declared default agree. Without a core the values stay 150, false, 179
    // and 5.
    kinkAngle = EdgeDefault(core, "kink_angle", kinkAngle);
    doPlanarSeed = EdgeDefault(core, "do_planar_seed", doPlanarSeed);
    planarAngle = EdgeDefault(core, "planar_angle", planarAngle);
    planarFacets = EdgeDefault(core, "planar_facets", planarFacets);
    // Only this angle carries a range, 0 to 180 degrees; planar_angle and planar_facets are
    // declared without one.
    Declare(ZclParamDesc::Double("kink_angle", false, kinkAngle)
                .Taking(ZclValueRule::Between(0.0, 180.0).Meaning("degrees")));
    Declare(ZclParamDesc::Bool("do_planar_seed", false, doPlanarSeed));
    Declare(ZclParamDesc::Double("planar_angle", false, planarAngle));
    Declare(ZclParamDesc::Int("planar_facets", false, planarFacets));
    // The three lists are declared with the address of their member. This class has no ResetParams
    // that empties them, which is why they last from one statement to the next.
    Declare(ZclParamDesc::ListOf("retain_lines", ZclNumberListList, false, ZclMemberVectorList, &retainLines));
    Declare(ZclParamDesc::ListOf("retain_infinite_extent", ZclBoolList, false, ZclMemberFlagList,
                                 &retainInfiniteExtent));
    Declare(ZclParamDesc::ListOf("retain_tolerance", ZclNumberList, false, ZclMemberRealList, &retainTolerance));
    Bind("kink_angle", kinkAngle);
    Bind("do_planar_seed", doPlanarSeed);
    Bind("planar_angle", planarAngle);
    Bind("planar_facets", planarFacets);
    Bind("retain_lines", retainLines);
    Bind("retain_infinite_extent", retainInfiniteExtent);
    Bind("retain_tolerance", retainTolerance);
    BuildParamIndex();
}

void PCmdSetEdgeParameters::Execute()
{
    // The core takes the points two by two and reads a flag and a tolerance
    // for every line: a shorter list would be read past its end.
    const int lines = retainLines.Count() / 2;
    // Four points make two lines, so one flag is refused here while two or more pass. The division
    // rounds down: five points also count as two lines. With no points the limit is zero and empty
    // lists are accepted.
    if (retainInfiniteExtent.Count() < lines)
        CommandParameterError(*core, "retain_infinite_extent holds fewer entries than retain_lines has lines");
    if (retainTolerance.Count() < lines)
        CommandParameterError(*core, "retain_tolerance holds fewer entries than retain_lines has lines");
    // Reached only after both length checks, because CommandParameterError ends the run. The
    // arguments go by position, and the two angles are both doubles, so swapping them would still
    // compile.
    core->SetEdgeParameters(kinkAngle, doPlanarSeed, planarAngle, planarFacets, retainLines, retainInfiniteExtent,
                            retainTolerance);
}

void PCmdSetEdgeParameters::Print(std::ostream& out)
{
    out << "executing a SetEdgeParameters command\n";
    PrintLine(out, "    kink_angle        : ", kinkAngle);
    PrintLine(out, "    do_planar_seed    : ", doPlanarSeed);
    PrintLine(out, "    planar_angle      : ", planarAngle);
    PrintLine(out, "    planar_facets     : ", planarFacets);
    // The flags and tolerances belong to the lines, so without any points they are not printed,
    // even if they hold entries.
    if (retainLines.Count() > 0) {
        PrintVectorList(out, "    retain_lines           : ", retainLines);
        PrintLine(out, "    retain_infinite_extent : ", retainInfiniteExtent);
        PrintLine(out, "    retain_tolerance       : ", retainTolerance);
    }
    out.flush();
}
