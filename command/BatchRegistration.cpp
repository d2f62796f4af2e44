#include "command/BatchRegistration.h"

#include "command/AnalysisCommands.h"
#include "command/CrackGrowthCommands.h"
#include "command/FlawInsertCommands.h"
#include "command/GrowthParamCommands.h"
#include "command/ModelFileCommands.h"
#include "command/RunControlCommands.h"
#include "command/SifCommands.h"
#include "command/SifWriteCommands.h"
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
    // Keys in the table's fixed order; a key is the command's name.
    Register<PCmdCloseModel>(table, "CloseModel", core, log);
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
    // Flaw insertion, analysis, SIF and growth commands.
    Register<PCmdInsertParamFlaw>(table, "InsertParamFlaw", core, log);
    Register<PCmdInsertMultParamFlaw>(table, "InsertMultParamFlaw", core, log);
    Register<PCmdRunAnalysis>(table, "RunAnalysis", core, log);
    Register<PCmdReadResponse>(table, "ReadResponse", core, log);
    Register<PCmdReadCIData>(table, "ReadCIData", core, log);
    Register<PCmdComputeSif>(table, "ComputeSif", core, log);
    Register<PCmdComputeJRings>(table, "ComputeJRings", core, log);
    Register<PCmdComputeCOD>(table, "ComputeCOD", core, log);
    Register<PCmdSifHistory>(table, "SifHistory", core, log);
    Register<PCmdWriteSif>(table, "WriteSif", core, log);
    Register<PCmdWriteSERR>(table, "WriteSERR", core, log);
    Register<PCmdWriteCOD>(table, "WriteCOD", core, log);
    Register<PCmdWriteEPJ>(table, "WriteEPJ", core, log);
    Register<PCmdWriteResolved>(table, "WriteResolvedSif", core, log);
    Register<PCmdWriteResolvedMaxDir>(table, "WriteResolvedMaxDir", core, log);
    Register<PCmdWriteSifPath>(table, "WriteSifPath", core, log);
    Register<PCmdWriteResolvedSifPath>(table, "WriteResolvedSifPath", core, log);
    Register<PCmdWriteResolvedMaxDirPath>(table, "WriteResolvedMaxDirPath", core, log);
    Register<PCmdWriteSifHistory>(table, "WriteSifHistory", core, log);
    Register<PCmdWriteCrackData>(table, "WriteCrackData", core, log);
    Register<PCmdWriteKDerivData>(table, "WriteKDerivData", core, log);
    Register<PCmdWriteStdTempData>(table, "WriteStdTempData", core, log);
    Register<PCmdComputeGrowthParams>(table, "ComputeGrowthParams", core, log);
    Register<PCmdSetGrowthParams>(table, "SetGrowthParams", core, log);
    Register<PCmdReadGrowthParams>(table, "ReadGrowthParams", core, log);
    Register<PCmdSaveGrowthParams>(table, "SaveGrowthParams", core, log);
    Register<PCmdWriteGrowthParams>(table, "WriteGrowthParams", core, log);
    Register<PCmdReadFullGrowthHist>(table, "ReadFullGrowthHist", core, log);
    Register<PCmdSetLoadSchedule>(table, "SetLoadSchedule", core, log);
    Register<PCmdGrowCrack>(table, "GrowCrack", core, log);
    Register<PCmdGrowCrackFromFile>(table, "GrowCrackFromFile", core, log);
    Register<PCmdGrowMergeCrack>(table, "GrowMergeCrack", core, log);
    Register<PCmdAutoGrowth>(table, "AutoGrowth", core, log);
    Register<PCmdCheckGrowthStatus>(table, "CheckGrowthStatus", core, log);
}
