// Volume meshing by ANSYS or ABAQUS: the mesher meshes the region surfaces,
// the outside program fills each region with tetrahedra, and the mesher takes
// the volumes back.
#include "core/Z3DCore.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "core/MesherTransfer.h"
#include "femodel/FemModel.h"
#include "mesher/frontend/CrackRegion3D.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnsysOutOptions.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusSurfToVol.h"
#include "solvers/ansys/AnsysDeckWriter.h"
#include "solvers/ansys/AnsysJobCommand.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace ZCore {

namespace {

using ZTools::FemModel;
using ZTools::List;
using ZTools::String;

constexpr int kVolumeMeshError = 174;

/// Writes the surface model as the outside mesher's input deck, whole or not
/// at all; false when it cannot be created or written, the deck before then
/// as it was.
bool WriteSurfaceDeck(const String& name, FemModel& surface, bool ansys)
{
    StreamedSaves saves;
    try {
        std::ostream& out = saves.Open(name);
        ZTools::AnsysOutOptions options;
        const bool written = ansys ? ZTools::WriteAnsysDeck(out, surface, options, ZTools::AnsysDeckWriter::VolumeMesh,
                                                            name.PathWithoutExtension())
                                   : ZTools::WriteAbaqusDeck(out, surface, ZTools::AbaqusOutOptions(), 3);
        if (!written)
            return false;
        saves.Commit();
    } catch (const BadFilename&) {
        return false;
    } catch (const FileWriteError&) {
        return false;
    }
    return true;
}

/// The volume model of the outside mesher's deck: BadFilename when it does
/// not open, error 174 when it cannot be read or holds no tetrahedron.
std::unique_ptr<FemModel> ReadVolumeDeck(CodeWrapper& wrapper, const String& name)
{
    std::ifstream in(name.CStr());
    if (!in)
        throw BadFilename(name);
    std::unique_ptr<FemModel> model;
    try {
        model = wrapper.ReadMeshOnly(name, in);
    } catch (const std::exception& error) {
        ZTools::Logger::Instance().Warning("%s", error.what());
        model.reset();
    }
    int tetrahedra = 0;
    if (model) {
        for (const auto entry : model->elems)
            tetrahedra += entry.value.type < 2 ? 1 : 0;
    }
    if (tetrahedra < 1)
        throw ExceptionBase(kVolumeMeshError, name);
    return model;
}

} // namespace

bool Z3DCore::MeshVolumesOutside(Msh3D::CrackRegion3D& region, const Msh3D::Flaw& flaw, bool crack,
                                 const Msh3D::MeshParams& params)
{
    const bool ansys = params.VolumeMesher == Msh3D::MeshParams::AnsysMesher;
    List<std::unique_ptr<FemModel>> surfaces;
    const bool surfaced = RunMesher(
        [&] {
            if (crack)
                region.InsertCrackSurfaceOnly(flaw, surfaces, !ansys);
            else
                region.InsertBodySurfaceOnly(flaw, surfaces, !ansys);
        },
        true);
    if (!surfaced)
        return false;

    const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(ansys ? 2 : 4);
    if (!wrapper)
        throw ExceptionBase(kVolumeMeshError, ansys ? "ANSYS" : "ABAQUS");
    // The program started is the one of the user's own settings, never one
    // named by a model database or a script that was read.
    Msh3D::MeshParams programs;
    programs.LoadPrefs();
    const String deck = ansys ? "surface_mesh.cdb" : "surface_mesh.inp";
    const String volumeName = ansys ? "volume_mesh_from_surface_mesh.cdb" : "volume_mesh_from_surface_mesh.inp";

    List<std::unique_ptr<FemModel>> volumes;
    for (std::unique_ptr<FemModel>& surface : surfaces) {
        const SurfaceNumbering numbering = RecordSurfaceNumbering(*surface);
        if (!WriteSurfaceDeck(deck, *surface, ansys))
            return false;
        String command;
        if (ansys) {
            ZTools::AnsysOutOptions options;
            options.executable = programs.AnsysExecutable;
            options.license = programs.AnsysLicense;
            ZTools::AnsysJobCommand(deck, options);
            command = options.command;
        } else {
            ZTools::RunAbaqusSurfToVol(deck, programs.AbaqusExecutable, command);
        }
        // A run that leaves no volume mesh must never be read as this region's.
        std::error_code error;
        std::filesystem::remove(volumeName.CStr(), error);
        if (error)
            throw BadFilename(volumeName);

        std::cout << (ansys ? "run ansys to generate the volume mesh" : "run abaqus to generate the volume mesh")
                  << std::endl;
        if (params.WriteFilesOnly) {
            std::cout << command << std::endl;
            WaitForVolumeMesh();
        } else {
            wrapper->RunSolver(command, String(), deck, false, false, String(), true, true);
        }
        const std::unique_ptr<FemModel> volume = ReadVolumeDeck(*wrapper, volumeName);
        volumes.Append(ApplySurfaceNumbering(numbering, *volume));
    }

    try {
        region.FinishVolumeMesh(volumes);
    } catch (const CancelException&) {
        return false;
    } catch (const std::exception& failure) {
        throw ExceptionBase(kVolumeMeshError, failure.what());
    }
    return true;
}

} // namespace ZCore
