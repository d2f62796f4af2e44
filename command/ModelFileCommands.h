#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that open, save and close the core's model. Each turns its
// members into the core's arguments and makes one core call; file names are
// taken as written.

/// "OpenZdbModel": reads a model database with its side files.
class PCmdOpenZdbModel : public ZclCommand {
public:
    PCmdOpenZdbModel(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties extra_files.
    void ResetParams() override;
    /// Over an open model the commands start as after CloseModel.
    bool RenewsCommandsOverModel() const override { return true; }

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    ZTools::String origMeshFile;
    ZTools::List<ZTools::String> extraFiles;
    ZTools::String meshFile;
    ZTools::String respFile;
    ZTools::String globalFile;
};

/// "OpenMeshModel": imports a solver's mesh file as the current model.
class PCmdOpenMeshModel : public ZclCommand {
public:
    PCmdOpenMeshModel(ZCore::Z3DCore* core, std::ostream* log);
    /// An ANSYS ".db" file is refused with a warning and error 104.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties extra_files; retained_nodes carries over.
    void ResetParams() override;
    /// Over an open model the commands start as after CloseModel.
    bool RenewsCommandsOverModel() const override { return true; }

    ZCore::Z3DCore* core;
    ZTools::String modelType;
    ZTools::String fileName;
    ZTools::String globalName;
    ZTools::List<ZTools::String> extraFiles;
    ZTools::List<int> retainedNodes;
    ZTools::String retainedNodesFile;
    bool retainOldFronts = false;
    ZTools::String ansysExe;   ///< accepted, not used
    ZTools::String ansysLic;   ///< accepted, not used
    bool retainAutoCutSurf = true;
    int checkInputMesh = 0;
};

/// "SaveZdbModel": writes the model database and the files it names.
class PCmdSaveZdbModel : public ZclCommand {
public:
    PCmdSaveZdbModel(ZCore::Z3DCore* core, std::ostream* log);
    /// Every word is checked before the core writes anything.
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    ZTools::String meshFileName;
    ZTools::String rsltFileName;
    ZTools::String globalFileName;
    ZTools::String analysisCode;
    ZTools::List<ZTools::String> flags;
};

/// "SaveMeshModel": writes the current model in a solver's format.
class PCmdSaveMeshModel : public ZclCommand {
public:
    PCmdSaveMeshModel(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// Empties flags.
    void ResetParams() override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    ZTools::String modelType;
    ZTools::List<ZTools::String> flags;
    ZTools::String stepInfo;   ///< accepted, not used
};

/// "CloseModel": drops the current model.
class PCmdCloseModel : public ZclCommand {
public:
    PCmdCloseModel(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;
    /// After the close the commands hold nothing of the closed model's.
    bool RenewsCommands() const override { return true; }

    ZCore::Z3DCore* core;
};
