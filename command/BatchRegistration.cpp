#include "command/BatchRegistration.h"

#include "command/DumpCommands.h"
#include "command/FrettingCommands.h"
#include "command/ModelFileCommands.h"
#include "command/RunControlCommands.h"
#include "command/SubmodelerCommand.h"
#include "command/UnitsCommands.h"

#include <memory>

namespace {

template <class Command>
void Register(ZclCommandTable& table, const char* key, ZCore::Z3DCore* core, std::ostream* log)
{
    table.Set(ZTools::String(key), std::make_unique<Command>(core, log));
}

}  // namespace

void RegisterBatchCommands(ZCore::Z3DCore* core, std::ostream* log, ZclCommandTable& table, int /*argc*/,
                           char** /*argv*/)
{
    // Keys in the table's fixed order; a key is the command's name. Two keys
    // differ from their class: "WriteResolvedSif" and "WriteGrowthRateFIle".
    Register<PCmdCloseModel>(table, "CloseModel", core, log);
    Register<PCmdFretModelImport>(table, "FretModelImport", core, log);
    Register<PCmdFretNucleationCycles>(table, "FretNucleationCycles", core, log);
    Register<PCmdFretNucleationDataImport>(table, "FretNucleationDataImport", core, log);
    Register<PCmdGetBuildInfo>(table, "GetBuildInfo", core, log);
    Register<PCmdInclude>(table, "Include", core, log);
    Register<PCmdOpenZdbModel>(table, "OpenZdbModel", core, log);
    Register<PCmdOpenMeshModel>(table, "OpenMeshModel", core, log);
    Register<PCmdSaveZdbModel>(table, "SaveZdbModel", core, log);
    Register<PCmdSaveMeshModel>(table, "SaveMeshModel", core, log);
    Register<PCmdSetDisplayUnits>(table, "SetDisplayUnits", core, log);
    Register<PCmdSetFemUnits>(table, "SetFemUnits", core, log);
    Register<PCmdSetStatusFile>(table, "SetStatusFile", core, log);
    Register<PCmdSetUnits>(table, "SetUnits", core, log);
    Register<PCmdSetUserExtensionsFile>(table, "SetUserExtensionsFile", core, log);
    Register<PCmdSetWorkingDirectory>(table, "SetWorkingDirectory", core, log);
    Register<PCmdSubmodeler>(table, "Submodeler", core, log);
    Register<PCmdWriteInternal>(table, "WriteInternal", core, log);
    Register<PCmdTestDumpFemModel>(table, "TestDumpFemModel", core, log);
    Register<PCmdTestDumpReconGroups>(table, "TestDumpReconGroups", core, log);
}
