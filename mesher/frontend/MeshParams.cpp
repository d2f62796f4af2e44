#include "mesher/frontend/MeshParams.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "base/SettingsRegistry.h"
#include "records/HouseFormat.h"

#include <iostream>

namespace Msh3D {

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;
using ZTools::String;


namespace {

constexpr int kMeshParamsVersion = 13;

/// A real option with its section keyword, in writing order.
struct MeshRealField {
    const char* keyword;
    double MeshParams::*field;
};

const MeshRealField kMeshRealFields[] = {
    {"SURF_REF_BDRY_FACTOR:", &MeshParams::SurfRefineBdryFactor},
    {"SURF_NEAR_BDRY_FACTOR:", &MeshParams::SurfNearBdryFactor},
    {"SURF_MAX_INTERN_RATIO:", &MeshParams::SurfMaxInternalCELRatio},
    {"SURF_DENS_DECAY_RATIO:", &MeshParams::SurfMeshDensityDeayRatio},
    {"SURF_PATCH_VERTEX_FACTOR:", &MeshParams::SurfPatchVertexFactor},
    {"SURF_CURVATURE_FACTOR:", &MeshParams::SurfCurvatureRefineFactor},
    {"SURF_CURVATURE_LIMIT:", &MeshParams::SurfCurvatureRefineLimit},
    {"SURF_FRONT_DECAY_RATIO:", &MeshParams::SurfCrackFrontDecayRatio},
    {"VOL_OPT_SPHERE_FACTOR:", &MeshParams::VolOptimalSphereFactor},
    {"VOL_OPT_SIZE_FACTOR:", &MeshParams::VolOptimalSizeFactor},
    {"VOL_OCT_REF_FACTOR:", &MeshParams::VolOctreeRefineFactor},
};

/// A boolean option with its section keyword.
struct MeshBoolField {
    const char* keyword;
    bool MeshParams::*field;
};

const MeshBoolField kMeshBoolFields[] = {
    {"DO_ALL_PLANAR_SURF_MESH:", &MeshParams::DoAllPlanarSurfMesh},
    {"DO_3D_SURFACE_SMOOTHING:", &MeshParams::Do3DSurfaceSmoothing},
    {"DO_COARSEN_CRACK_MOUTH:", &MeshParams::DoCoarsenCrackMouth},
    {"DO_SURFACE_REFINE:", &MeshParams::DoSurfaceRefine},
    {"DO_NOT_COARSEN_UNCRACKED:", &MeshParams::DoNotCoarsenUncracked},
    {"DO_CRACK_PROXIMITY_REFINE:", &MeshParams::DoCrackProximityRefine},
    {"DO_UNIFORM_REFINE:", &MeshParams::DoUniformRefine},
    {"PROMPT_FOR_FILE:", &MeshParams::WriteFilesOnly},
};

/// A real option with its settings key in "z3d_advanced_meshing", in table order.
struct MeshRealPreference {
    const char* key;
    double MeshParams::*field;
};

const MeshRealPreference kMeshRealPreferences[] = {
    {"surface_refinement_factor", &MeshParams::SurfRefineBdryFactor},
    {"surface_boundary_factor", &MeshParams::SurfNearBdryFactor},
    {"surface_max_internal_cel_ratio", &MeshParams::SurfMaxInternalCELRatio},
    {"surface_mesh_density_decay_ratio", &MeshParams::SurfMeshDensityDeayRatio},
    {"surface_patch_to_vertex_cel_factor", &MeshParams::SurfPatchVertexFactor},
    {"surface_curvature_refinement_factor", &MeshParams::SurfCurvatureRefineFactor},
    {"surface_curvature_refinement_limit", &MeshParams::SurfCurvatureRefineLimit},
    {"surface_crack_front_decay_ratio", &MeshParams::SurfCrackFrontDecayRatio},
    {"volume_optimal_sphere_factor", &MeshParams::VolOptimalSphereFactor},
    {"volume_optimal_size_factor", &MeshParams::VolOptimalSizeFactor},
    {"volume_octree_refine_factor", &MeshParams::VolOctreeRefineFactor},
};

const char* MeshTrueFalse(bool value)
{
    return value ? "TRUE" : "FALSE";
}

bool MeshBoolWord(const String& text)
{
    // Only the exact upper-case word counts: "true" reads as false.
    return text == "TRUE";
}

[[noreturn]] void ThrowMeshFormat(FileIterator& in, const char* what)
{
    ZTools::HouseFormat::ThrowSectionError<MeshParams::FormatException>(in, "MESH_PARAMS", what);
}

/// Acts on one keyword line; false when the keyword is not one of the section's.
bool ReadMeshKeyword(FileIterator& in, int version, MeshParams& params)
{
    const String keyword = in.Field(0);
    for (const MeshRealField& real : kMeshRealFields) {
        if (keyword == real.keyword) {
            params.*real.field = ZTools::LeadingDouble(in.Field(1));
            return true;
        }
    }
    for (const MeshBoolField& flag : kMeshBoolFields) {
        if (keyword == flag.keyword) {
            params.*flag.field = MeshBoolWord(in.Field(1));
            return true;
        }
    }
    if (keyword == "MAX_GENERATED_ELEMS:") {
        params.MaxGenElems = ZTools::LeadingInt(in.Field(1));
    } else if (keyword == "MAX_VOL_RESTARTS:") {
        params.MaxVolumeRestarts = ZTools::LeadingInt(in.Field(1));
    } else if (keyword == "VOLUME_MESHING:") {
        if (in.Peek() < 2)
            return false;
        const String& value = in.Field(1);
        if (version >= 12) {
            params.VolumeMesher = value == "ANSYS"    ? MeshParams::AnsysMesher
                                  : value == "ABAQUS" ? MeshParams::AbaqusMesher
                                                      : MeshParams::OwnMesher;
        } else {
            const int code = ZTools::LeadingInt(value);
            if (code >= MeshParams::OwnMesher && code <= MeshParams::AbaqusMesher)
                params.VolumeMesher = code;
        }
    } else if (keyword == "DO_ANSYS_VOLUME_MESHING:") {
        params.VolumeMesher = MeshBoolWord(in.Field(1)) ? MeshParams::AnsysMesher : MeshParams::OwnMesher;
    } else if (keyword == "ANSYS_EXECUTABLE:") {
        // A path with blanks survives as its fields joined by single blanks.
        params.AnsysExecutable = in.Peek() < 2 ? String("ansys") : in.RestOfLine();
    } else if (keyword == "ABAQUS_EXECUTABLE:") {
        params.AbaqusExecutable = in.Peek() < 2 ? String("abaqus") : in.RestOfLine();
    } else if (keyword == "ANSYS_LICENSE:") {
        params.AnsysLicense = in.Peek() < 2 ? String("ansys") : in.Field(1);
    } else if (keyword == "USE_NEW_INSERT_LIB:") {
        if (in.Field(1) != "TRUE")
            std::cerr << "No longer using old insertion/meshing library \n";
        params.UseNewInsertLib = true;
    } else if (keyword == "INCLUSION_MAT_NAME:") {
        params.InclusionMatName = in.Field(1);
    } else if (keyword == "DO_CONDENSE:" || keyword == "START_NODE_NUMBER:" || keyword == "START_ELEM_NUMBER:") {
        // Kept by older sections; nothing reads them any more.
    } else {
        return false;
    }
    return true;
}

} // namespace

void MeshParams::SetDefaults()
{
    *this = MeshParams();
}

void MeshParams::LoadPrefs()
{
    SetDefaults();
    const ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    MaxGenElems = settings.ReadInt("z3d_meshing", "max_volume_elements", MaxGenElems);
    MaxVolumeRestarts = settings.ReadInt("z3d_meshing", "max_backtrack_restarts", MaxVolumeRestarts);
    DoCoarsenCrackMouth = settings.ReadBool("z3d_meshing", "coarsen_crack_mouth", DoCoarsenCrackMouth);
    DoNotCoarsenUncracked = settings.ReadBool("z3d_meshing", "not_coarsen_uncracked", DoNotCoarsenUncracked);
    DoCrackProximityRefine =
        settings.ReadBool("z3d_meshing", "crack_proximity_refinement", DoCrackProximityRefine);
    const String mesher = settings.ReadString("z3d_meshing", "volume_mesher", "zorva3d");
    VolumeMesher = mesher == "ansys" ? AnsysMesher : mesher == "abaqus" ? AbaqusMesher : OwnMesher;
    WriteFilesOnly = settings.ReadBool("z3d_meshing", "write_files_only", WriteFilesOnly);
    AnsysExecutable = settings.ReadString("z3d_ansys", "executable", AnsysExecutable);
    AnsysLicense = settings.ReadString("z3d_ansys", "license", AnsysLicense);
    AbaqusExecutable = settings.ReadString("z3d_abaqus", "executable", AbaqusExecutable);
    for (const MeshRealPreference& real : kMeshRealPreferences)
        this->*real.field = settings.ReadReal("z3d_advanced_meshing", real.key, this->*real.field);
    DoUniformRefine = settings.ReadBool("z3d_advanced_meshing", "uniform_refine", DoUniformRefine);
    UseNewInsertLib = settings.ReadBool("prog_defs", "use_new_insert_lib", UseNewInsertLib);
}

bool MeshParams::operator==(const MeshParams& other) const
{
    for (const MeshRealField& real : kMeshRealFields) {
        if (!(this->*real.field == other.*real.field))
            return false;
    }
    return MaxGenElems == other.MaxGenElems && MaxVolumeRestarts == other.MaxVolumeRestarts
           && DoAllPlanarSurfMesh == other.DoAllPlanarSurfMesh && Do3DSurfaceSmoothing == other.Do3DSurfaceSmoothing
           && DoCoarsenCrackMouth == other.DoCoarsenCrackMouth && DoSurfaceRefine == other.DoSurfaceRefine
           && DoNotCoarsenUncracked == other.DoNotCoarsenUncracked
           && DoCrackProximityRefine == other.DoCrackProximityRefine && VolumeMesher == other.VolumeMesher
           && WriteFilesOnly == other.WriteFilesOnly && AnsysExecutable == other.AnsysExecutable
           && AnsysLicense == other.AnsysLicense && AbaqusExecutable == other.AbaqusExecutable
           && DoUniformRefine == other.DoUniformRefine && UseNewInsertLib == other.UseNewInsertLib
           && InclusionMatName == other.InclusionMatName;
}

void MeshParams::Read(std::istream& stream)
{
    FileIterator in(stream);
    in.Next();
    if (in.Field(0) == "MESH_PARAMS")
        in.Next();
    in.Next(); // the "(" line, whatever it holds
    if (!in.More() || in.Field(0) != "VERSION:")
        ThrowMeshFormat(in, "\"VERSION:\" expected");
    const int version = ZTools::LeadingInt(in.Field(1));
    if (version < 1 || version > kMeshParamsVersion) {
        throw VersionException(in.LineNumber(),
                               String::Format("MESH_PARAMS line %d: version %d is not between 1 and %d",
                                              in.LineNumber(), version, kMeshParamsVersion));
    }
    // Read into a fresh record so that a failing read leaves this one as it was.
    MeshParams read;
    read.StartNodeNumber = StartNodeNumber;
    read.StartElemNumber = StartElemNumber;
    read.InclusionMatId = InclusionMatId;
    for (;;) {
        in.Next();
        if (!in.More() || !ReadMeshKeyword(in, version, read)) {
            in.PushBackLine();
            break;
        }
    }
    in.Next();
    if (!in.More() || in.Field(0) != ")")
        ThrowMeshFormat(in, "unknown keyword or missing \")\"");
    *this = read;
}

void MeshParams::Write(std::ostream& out) const
{
    const MeshParams defaults;
    ZTools::HouseFormat::WriteLine(out, "MESH_PARAMS");
    ZTools::HouseFormat::WriteLine(out, "(");
    Line("VERSION:").Add(kMeshParamsVersion).WriteTo(out);
    Line("MAX_GENERATED_ELEMS:").Add(MaxGenElems).WriteTo(out);
    Line("MAX_VOL_RESTARTS:").Add(MaxVolumeRestarts).WriteTo(out);
    if (DoAllPlanarSurfMesh)
        ZTools::HouseFormat::WriteLine(out, "DO_ALL_PLANAR_SURF_MESH: TRUE");
    if (Do3DSurfaceSmoothing)
        ZTools::HouseFormat::WriteLine(out, "DO_3D_SURFACE_SMOOTHING: TRUE");
    Line("DO_COARSEN_CRACK_MOUTH:").Add(MeshTrueFalse(DoCoarsenCrackMouth)).WriteTo(out);
    if (DoSurfaceRefine)
        ZTools::HouseFormat::WriteLine(out, "DO_SURFACE_REFINE: TRUE");
    Line("DO_NOT_COARSEN_UNCRACKED:").Add(MeshTrueFalse(DoNotCoarsenUncracked)).WriteTo(out);
    Line("DO_CRACK_PROXIMITY_REFINE:").Add(MeshTrueFalse(DoCrackProximityRefine)).WriteTo(out);
    const char* mesher = VolumeMesher == AnsysMesher ? "ANSYS" : VolumeMesher == AbaqusMesher ? "ABAQUS" : "ZORVA3D";
    Line("VOLUME_MESHING:").Add(mesher).WriteTo(out);
    Line("PROMPT_FOR_FILE:").Add(MeshTrueFalse(WriteFilesOnly)).WriteTo(out);
    if (VolumeMesher == AnsysMesher) {
        Line("ANSYS_EXECUTABLE:").Add(AnsysExecutable).WriteTo(out);
        Line("ANSYS_LICENSE:").Add(AnsysLicense).WriteTo(out);
    } else if (VolumeMesher == AbaqusMesher) {
        Line("ABAQUS_EXECUTABLE:").Add(AbaqusExecutable).WriteTo(out);
    }
    for (const MeshRealField& real : kMeshRealFields) {
        const double value = this->*real.field;
        // A NaN differs from every default and is written.
        if (!(value == defaults.*real.field))
            Line(real.keyword).AddReal(value).WriteTo(out);
    }
    if (DoUniformRefine)
        ZTools::HouseFormat::WriteLine(out, "DO_UNIFORM_REFINE: TRUE");
    if (!InclusionMatName.IsEmpty())
        Line("INCLUSION_MAT_NAME:").Add(InclusionMatName).WriteTo(out);
    ZTools::HouseFormat::WriteLine(out, ")");
}

} // namespace Msh3D
