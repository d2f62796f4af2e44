#pragma once
#include "command/ModelFileCommands.h"
#include "command/RunControlCommands.h"
#include "command/UnitsCommands.h"
#include "command/tests/GroupEngine.h"
#include "command/tests/RecordingCore.h"

#include <string>

/// An engine over the model file, run control and units commands and a
/// core that records its model file calls.
struct BatchCommandEngine : BatchEngine<RecordingCore> {
    explicit BatchCommandEngine(const std::string& logPath) : BatchEngine(logPath)
    {
        Add<PCmdOpenZdbModel>("OpenZdbModel");
        Add<PCmdOpenMeshModel>("OpenMeshModel");
        Add<PCmdSaveZdbModel>("SaveZdbModel");
        Add<PCmdSaveMeshModel>("SaveMeshModel");
        Add<PCmdCloseModel>("CloseModel");
        Add<PCmdInclude>("Include");
        Add<PCmdGetBuildInfo>("GetBuildInfo");
        Add<PCmdSetWorkingDirectory>("SetWorkingDirectory");
        Add<PCmdSetStatusFile>("SetStatusFile");
        Add<PCmdSetUserExtensionsFile>("SetUserExtensionsFile");
        Add<PCmdSetFemUnits>("SetFemUnits");
        Add<PCmdSetDisplayUnits>("SetDisplayUnits");
        Add<PCmdSetUnits>("SetUnits");
    }
};
