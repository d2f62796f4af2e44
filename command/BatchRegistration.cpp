#include "command/BatchRegistration.h"

#include "command/AnalysisCommands.h"
#include "command/CrackGrowthCommands.h"
#include "command/CrackTractCommands.h"
#include "command/DumpCommands.h"
#include "command/FatigueDataCommands.h"
#include "command/FileFlawCommands.h"
#include "command/FlawInsertCommands.h"
#include "command/FrettingCommands.h"
#include "command/GrowthParamCommands.h"
#include "command/MeshingCommands.h"
#include "command/ModelFileCommands.h"
#include "command/RunControlCommands.h"
#include "command/SifCommands.h"
#include "command/SifWriteCommands.h"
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
    Register<PCmdAutoGrowth>(table, "AutoGrowth", core, log);
    Register<PCmdCheckGrowthStatus>(table, "CheckGrowthStatus", core, log);
    Register<PCmdCloseModel>(table, "CloseModel", core, log);
    Register<PCmdComputeCOD>(table, "ComputeCOD", core, log);
    Register<PCmdComputeGrowthParams>(table, "ComputeGrowthParams", core, log);
    Register<PCmdComputeJRings>(table, "ComputeJRings", core, log);
    Register<PCmdComputeSif>(table, "ComputeSif", core, log);
    Register<PCmdCrackTractConst>(table, "CrackTractConst", core, log);
    Register<PCmdCrackTractDelete>(table, "CrackTractDelete", core, log);
    Register<PCmdCrackTractExternalDist>(table, "CrackTractExternalDist", core, log);
    Register<PCmdCrackTractSurface>(table, "CrackTractSurface", core, log);
    Register<PCmdCrackTract1DPoly>(table, "CrackTract1DPoly", core, log);
    Register<PCmdCrackTract1DRad>(table, "CrackTract1DRad", core, log);
    Register<PCmdCrackTract2DRad>(table, "CrackTract2DRad", core, log);
    Register<PCmdFretModelImport>(table, "FretModelImport", core, log);
    Register<PCmdFretNucleationCycles>(table, "FretNucleationCycles", core, log);
    Register<PCmdFretNucleationDataImport>(table, "FretNucleationDataImport", core, log);
    Register<PCmdGetBuildInfo>(table, "GetBuildInfo", core, log);
    Register<PCmdGrowCrack>(table, "GrowCrack", core, log);
    Register<PCmdGrowCrackFromFile>(table, "GrowCrackFromFile", core, log);
    Register<PCmdGrowMergeCrack>(table, "GrowMergeCrack", core, log);
    Register<PCmdInclude>(table, "Include", core, log);
    Register<PCmdInsertFileFlaw>(table, "InsertFileFlaw", core, log);
    Register<PCmdInsertMergedFlaw>(table, "InsertMergedFlaw", core, log);
    Register<PCmdInsertMultFileFlaw>(table, "InsertMultFileFlaw", core, log);
    Register<PCmdInsertMultParamFlaw>(table, "InsertMultParamFlaw", core, log);
    Register<PCmdInsertParamFlaw>(table, "InsertParamFlaw", core, log);
    Register<PCmdInsertUserBdryFlaw>(table, "InsertUserBdryFlaw", core, log);
    Register<PCmdInsertUserMeshFlaw>(table, "InsertUserMeshFlaw", core, log);
    Register<PCmdIntegrateStep>(table, "IntegrateStep", core, log);
    Register<PCmdOpenZdbModel>(table, "OpenZdbModel", core, log);
    Register<PCmdOpenMeshModel>(table, "OpenMeshModel", core, log);
    Register<PCmdReadCIData>(table, "ReadCIData", core, log);
    Register<PCmdReadFullGrowthHist>(table, "ReadFullGrowthHist", core, log);
    Register<PCmdReadGrowthParams>(table, "ReadGrowthParams", core, log);
    Register<PCmdReadResponse>(table, "ReadResponse", core, log);
    Register<PCmdRunAnalysis>(table, "RunAnalysis", core, log);
    Register<PCmdSaveZdbModel>(table, "SaveZdbModel", core, log);
    Register<PCmdSaveGrowthParams>(table, "SaveGrowthParams", core, log);
    Register<PCmdSaveMeshModel>(table, "SaveMeshModel", core, log);
    Register<PCmdSetDisplayUnits>(table, "SetDisplayUnits", core, log);
    Register<PCmdSetEdgeParameters>(table, "SetEdgeParameters", core, log);
    Register<PCmdSetFemUnits>(table, "SetFemUnits", core, log);
    Register<PCmdSetGrowthParams>(table, "SetGrowthParams", core, log);
    Register<PCmdSetLoadSchedule>(table, "SetLoadSchedule", core, log);
    Register<PCmdSetMeshingParameters>(table, "SetMeshingParameters", core, log);
    Register<PCmdSetStatusFile>(table, "SetStatusFile", core, log);
    Register<PCmdSetUnits>(table, "SetUnits", core, log);
    Register<PCmdSetUserExtensionsFile>(table, "SetUserExtensionsFile", core, log);
    Register<PCmdSetWorkingDirectory>(table, "SetWorkingDirectory", core, log);
    Register<PCmdSifHistory>(table, "SifHistory", core, log);
    Register<PCmdSubmodeler>(table, "Submodeler", core, log);
    Register<PCmdWriteCOD>(table, "WriteCOD", core, log);
    Register<PCmdWriteCrackData>(table, "WriteCrackData", core, log);
    Register<PCmdWriteEPJ>(table, "WriteEPJ", core, log);
    Register<PCmdWriteFatigueData>(table, "WriteFatigueData", core, log);
    Register<PCmdWriteGrowthData>(table, "WriteGrowthData", core, log);
    Register<PCmdWriteGrowthParams>(table, "WriteGrowthParams", core, log);
    Register<PCmdWriteGrowthRateFile>(table, "WriteGrowthRateFIle", core, log);
    Register<PCmdWriteResolved>(table, "WriteResolvedSif", core, log);
    Register<PCmdWriteResolvedMaxDir>(table, "WriteResolvedMaxDir", core, log);
    Register<PCmdWriteResolvedSifPath>(table, "WriteResolvedSifPath", core, log);
    Register<PCmdWriteResolvedMaxDirPath>(table, "WriteResolvedMaxDirPath", core, log);
    Register<PCmdWriteSERR>(table, "WriteSERR", core, log);
    Register<PCmdWriteSif>(table, "WriteSif", core, log);
    Register<PCmdWriteSifPath>(table, "WriteSifPath", core, log);
    Register<PCmdWriteSifHistory>(table, "WriteSifHistory", core, log);
    Register<PCmdWriteStdTempData>(table, "WriteStdTempData", core, log);
    Register<PCmdWriteKDerivData>(table, "WriteKDerivData", core, log);
    Register<PCmdWriteInternal>(table, "WriteInternal", core, log);
    Register<PCmdTestDumpFemModel>(table, "TestDumpFemModel", core, log);
    Register<PCmdTestDumpReconGroups>(table, "TestDumpReconGroups", core, log);
    Register<PCmdDebugDumpGrowthData>(table, "DebugDumpGrowthData", core, log);
}

void BuildFreshCommands(ZCore::Z3DCore* core, const ZclCommandTable& table, ZclCommandTable& fresh)
{
    ZclCommandTable all;
    std::ostream* log = nullptr;
    for (const auto& entry : table) {
        log = entry.value->log;
        break;
    }
    RegisterBatchCommands(core, log, all);
    for (auto entry : all)
        if (table.Find(entry.key) != nullptr)
            fresh.Set(entry.key, std::move(entry.value));
}

void PutFreshCommands(ZclCommandTable& table, ZclCommandTable& fresh)
{
    for (auto entry : fresh) {
        std::unique_ptr<ZclCommand>* held = table.Find(entry.key);
        if (held == nullptr || entry.value == nullptr)
            continue;
        table.retired.push_back(std::move(*held));
        *held = std::move(entry.value);
    }
}

void RenewBatchCommands(ZCore::Z3DCore* core, ZclCommandTable& table)
{
    ZclCommandTable fresh;
    BuildFreshCommands(core, table, fresh);
    PutFreshCommands(table, fresh);
}
