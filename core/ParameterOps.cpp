// The core's parameter setting operations: each logs, records itself and
// stores its values; a few also read a file or act on the process.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "growth/loading/LoadSchedule.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/UserAPI.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "topology/GeomRecon.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace ZCore {

namespace {

const char* const kVolumeMesherWords[] = {"ZORVA3D", "ANSYS", "ABAQUS"};

const char* VolumeMesherWord(int method)
{
    return method >= 0 && method <= 2 ? kVolumeMesherWords[method] : "";
}

/// The hook bit of a user extension flag; 0 for a code without one.
int UserHookBit(int flag)
{
    switch (flag) {
    case 1: return 1;
    case 2: return 2;
    case 8: return 4;
    case 16: return 8;
    case 32: return 16;
    case 64: return 32;
    case 128: return 64;
    default: return 0;
    }
}

const char* UserExtWord(int flag)
{
    const char* word = ZTools::UserAPI::FlagWord(UserHookBit(flag));
    return word != nullptr ? word : "";
}

/// Records the meshing parameters that differ from the user's preferences.
void RecordMeshParams(Recorder& recorder, const Msh3D::MeshParams& params)
{
    Msh3D::MeshParams reference;
    reference.LoadPrefs();
    recorder.Begin("SetMeshingParameters");
    const int before = recorder.ArgumentCount();
    auto addInt = [&](const char* name, int value, int base) {
        if (value != base)
            recorder.AddInt(name, value);
    };
    auto addBool = [&](const char* name, bool value, bool base) {
        if (value != base)
            recorder.AddBool(name, value);
    };
    auto addDouble = [&](const char* name, double value, double base) {
        if (Differs(value, base))
            recorder.AddDouble(name, value);
    };
    addInt("max_gen_elems", params.MaxGenElems, reference.MaxGenElems);
    addInt("max_vol_restarts", params.MaxVolumeRestarts, reference.MaxVolumeRestarts);
    addBool("all_planar_surf_meshing", params.DoAllPlanarSurfMesh, reference.DoAllPlanarSurfMesh);
    addBool("do_surface_smoothing", params.Do3DSurfaceSmoothing, reference.Do3DSurfaceSmoothing);
    addBool("do_coarsen_crack_mouth", params.DoCoarsenCrackMouth, reference.DoCoarsenCrackMouth);
    addBool("do_surface_refinement", params.DoSurfaceRefine, reference.DoSurfaceRefine);
    addBool("do_not_coarsen_uncracked", params.DoNotCoarsenUncracked, reference.DoNotCoarsenUncracked);
    addBool("do_crack_proximity_refinement", params.DoCrackProximityRefine, reference.DoCrackProximityRefine);
    addDouble("surf_refine_bdry_factor", params.SurfRefineBdryFactor, reference.SurfRefineBdryFactor);
    addDouble("surf_near_bdry_factor", params.SurfNearBdryFactor, reference.SurfNearBdryFactor);
    addDouble("surf_max_internal_cel_ratio", params.SurfMaxInternalCELRatio, reference.SurfMaxInternalCELRatio);
    addDouble("surf_mesh_density_decay_ratio", params.SurfMeshDensityDeayRatio, reference.SurfMeshDensityDeayRatio);
    addDouble("surf_curvature_refinement_factor", params.SurfCurvatureRefineFactor,
              reference.SurfCurvatureRefineFactor);
    addDouble("surf_curvature_refinement_limit", params.SurfCurvatureRefineLimit, reference.SurfCurvatureRefineLimit);
    addDouble("surf_crack_front_decay_ratio", params.SurfCrackFrontDecayRatio, reference.SurfCrackFrontDecayRatio);
    addDouble("optimal_sphere_factor", params.VolOptimalSphereFactor, reference.VolOptimalSphereFactor);
    addDouble("optimal_size_factor", params.VolOptimalSizeFactor, reference.VolOptimalSizeFactor);
    addDouble("volume_refine_factor", params.VolOctreeRefineFactor, reference.VolOctreeRefineFactor);
    addBool("do_prompt_for_file", params.WriteFilesOnly, reference.WriteFilesOnly);
    if (params.VolumeMesher != reference.VolumeMesher) {
        recorder.AddText("volume_meshing_method", VolumeMesherWord(params.VolumeMesher));
        if (params.VolumeMesher == Msh3D::MeshParams::AnsysMesher) {
            recorder.AddText("ansys_executable", "'" + params.AnsysExecutable + "'");
            recorder.AddText("ansys_license", params.AnsysLicense);
        } else if (params.VolumeMesher == Msh3D::MeshParams::AbaqusMesher) {
            recorder.AddText("abaqus_executable", "'" + params.AbaqusExecutable + "'");
        }
    }
    if (params.InclusionMatName != reference.InclusionMatName)
        recorder.AddText("inclusion_material", params.InclusionMatName);
    if (recorder.ArgumentCount() > before)
        recorder.Write();
}

} // namespace

void Z3DCore::SetDisplayUnits(const ZTools::Units& units)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Set Display Units");
    if (recording) {
        RecordUnits(units);
        recorder.Write();
    }
    displayUnits = units;
}

void Z3DCore::SetFemUnits(const ZTools::Units& units)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Set Fem Units");
    if (recording) {
        RecordUnits(units);
        recorder.Write();
    }
    femUnits = units;
}

void Z3DCore::SetUnits(const ZTools::Units& units)
{
    SetFemUnits(units);
}

void Z3DCore::SetEdgeParameters(double kinkAngle, bool doPlanarSeed, double planarAngle, int planarFacets,
                                const ZTools::List<ZTools::Trivex>& retainLines,
                                const ZTools::List<bool>& retainInfiniteExtent,
                                const ZTools::List<double>& retainTolerance)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Set Edge Parameters");
    if (recording) {
        recorder.Begin("SetEdgeParameters");
        recorder.AddDouble("kink_angle", kinkAngle);
        if (doPlanarSeed) {
            recorder.AddBool("do_planar_seed", true);
            recorder.AddDouble("planar_angle", planarAngle);
            recorder.AddInt("planar_facets", planarFacets);
        }
        if (retainLines.Count() > 0) {
            recorder.AddPointList("retain_lines", retainLines);
            recorder.AddBoolList("retain_infinite_extent", retainInfiniteExtent);
            recorder.AddDoubleList("retain_tolerance", retainTolerance);
        }
        recorder.Write();
    }
    edgeExtractParams.kinkAngle = kinkAngle;
    edgeExtractParams.doPlanarSeed = doPlanarSeed;
    edgeExtractParams.planarAngle = planarAngle;
    edgeExtractParams.minPlanarFacets = planarFacets;
    this->retainLines = retainLines;
    this->retainInfiniteExtent = retainInfiniteExtent;
    this->retainTolerance = retainTolerance;
    // Without an open model there is nothing to rebuild, and opening one
    // starts from the defaults again: say so rather than let the values seem
    // to wait for the next model.
    if (!geomRecon || !femModel) {
        ZTools::Logger::Instance().Warning("No model is open: opening one resets the edge parameters");
        return;
    }
    geomRecon->SetKinkAngle(kinkAngle);
    geomRecon->SetPlanarSeed(doPlanarSeed, planarAngle, planarFacets);
    MarkUserEdgeNodes(this->retainLines, this->retainInfiniteExtent, this->retainTolerance);
    geomRecon->Reconstruct(false);
}

void Z3DCore::SetGrowthParams(const ZTools::GrowthParams& params, const ZTools::GrowthVariables& variables,
                              const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Info("Set Growth Params");
    if (recording) {
        recorder.Begin("SetGrowthParams");
        if (!fileName.IsEmpty())
            recorder.AddString("file_name", fileName);
        else
            RecordGrowthParams(params);
        RecordGrowthVariables(variables);
        recorder.Write();
    }

    if (!fileName.IsEmpty()) {
        std::ifstream in;
        OpenInputFile(in, fileName);
        auto read = std::make_unique<ZTools::GrowthParams>();
        ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
        try {
            ZTools::FileIterator lines(in, fileName);
            read->Read(lines);
        } catch (const ZTools::GrowthParams::VersionException&) {
            log.Error("%s", catalog.TranslateC("Cannot read growth parameters file"));
            throw FileReadError(fileName);
        } catch (const ZTools::GrowthParams::FormatException&) {
            log.Error("%s", catalog.TranslateC("Growth parameters file format error"));
            throw FileReadError(fileName);
        } catch (const std::exception&) {
            throw FileReadError(fileName);
        }
        growthParams = std::move(read);
    } else {
        growthParams = std::make_unique<ZTools::GrowthParams>(params);
        femUnits = params.femUnits;
    }

    if (growthParams->loadStepMap) {
        loadStepMap = std::make_unique<ZTools::LoadStepMap>(*growthParams->loadStepMap);
    } else {
        // Without a model the map is made when an operation first needs it.
        if (!loadStepMap && femModel)
            loadStepMap = MakeLoadStepMap(*femModel, femResults.get());
        if (loadStepMap)
            growthParams->loadStepMap = std::make_unique<ZTools::LoadStepMap>(*loadStepMap);
    }
    stateFlags |= GrowthParamsSet;
    auto newVariables = std::make_unique<ZTools::GrowthVariables>(variables);
    KeepEarlierSteps(*newVariables);
    growthVariables = std::move(newVariables);
    KeepNeededFile("growth parameters", fileName, "the growth-parameter file the growth parameters were read from",
                   false);
}

void Z3DCore::SetLoadSchedule(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("SetLoadSchedule (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("SetLoadSchedule");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    std::ifstream in;
    OpenInputFile(in, fileName);
    loadSchedule = std::make_unique<ZTools::LoadSchedule>();
    loadSchedule->ReadMission(in, fileName);
    KeepNeededFile("load schedule", fileName, "the load schedule file", false);
}

void Z3DCore::SetMeshingParameters(const Msh3D::MeshParams& params)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Set Meshing Parameters");
    if (recording)
        RecordMeshParams(recorder, params);
    meshParams = params;
}

void Z3DCore::SetStatusFile(const ZTools::String& fileName)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("SetStatusFile (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("SetStatusFile");
        recorder.AddString("file_name", fileName);
        recorder.Write();
    }
    statusFileName = fileName;
}

void Z3DCore::SetTemplateParams(const ZTools::TemplateParams& params)
{
    templateParams = std::make_unique<ZTools::TemplateParams>(params);
}

void Z3DCore::SetTrimRegions(const ZTools::List<int>& regions)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("Set Trim Regions");
    if (recording) {
        recorder.Begin("SetTrimRegions");
        recorder.AddIntList("regions", regions);
        recorder.Write();
    }
    noCrackRegions = regions;
}

void Z3DCore::SetUserExtensionsFile(const ZTools::String& fileName, const ZTools::List<Z3DCore::UserExtFlags>& flags,
                                   bool load)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Info("Set User Extension File");
    if (recording) {
        recorder.Begin("SetUserExtensionsFile");
        recorder.AddString("file_name", fileName);
        ZTools::List<ZTools::String> words;
        for (const UserExtFlags flag : flags)
            words.Append(UserExtWord(flag));
        recorder.AddStringList("flags", words);
        recorder.Write();
    }
    if (!load)
        return;
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    ZTools::UserAPI& bridge = ZTools::UserAPI::Instance();
    if (!bridge.LoadUserFile(fileName)) {
        log.Error(catalog.TranslateC("Python Import Error: %s"), fileName.CStr());
        // The interpreter's reason goes with the error to the status file.
        ZTools::String detail = "Python Import Error: " + fileName;
        if (!bridge.LastError().IsEmpty())
            detail += ": " + bridge.LastError();
        throw ExceptionBase(209, detail);
    }
    int hooks = 0;
    for (const UserExtFlags flag : flags)
        hooks |= UserHookBit(flag);
    bridge.SetEnabledHooks(hooks);
    if ((hooks & 1) && growthData && !bridge.OnInitialize(growthData.get())) {
        log.Error("%s", catalog.TranslateC("Python on_initialize Error: "));
        throw ExceptionBase(209, "Python on_initialize Error: " + bridge.HookFailure(ZTools::UserAPI::ON_INITIALIZE));
    }
}

bool Z3DCore::SetWorkingDirectory(const ZTools::String& directory)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger& log = ZTools::Logger::Instance();
    log.Info("Set Working Directory");
    if (recording) {
        recorder.Begin("SetWorkingDirectory");
        recorder.AddString("directory", directory);
        recorder.Write();
    }
    const ZTools::String previous = workingDirectory;
    workingDirectory = directory;
    recorder.SetWorkingDirectory(directory);
    std::error_code error;
    std::filesystem::current_path(directory.CStr(), error);
    ZTools::TextCatalog& catalog = ZTools::TextCatalog::Instance();
    if (error) {
        workingDirectory = previous;
        recorder.SetWorkingDirectory(previous);
        log.Warning(catalog.TranslateC("Error accessing directory: %s"), directory.CStr());
        return false;
    }
    // A notice, not a warning: nothing went wrong.
    if (directory != previous)
        log.Info(catalog.TranslateC("Work directory set to: %s"), directory.CStr());
    return true;
}

} // namespace ZCore
