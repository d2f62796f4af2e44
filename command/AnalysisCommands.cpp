#include "command/AnalysisCommands.h"

#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"

#include <memory>

namespace {

using ZTools::List;
using ZTools::String;

/// The option record of the solver a model type code names, with its defaults.
std::unique_ptr<ZTools::AnalysisOptions> SolverOptionRecord(int code)
{
    switch (code) {
    case 2: return std::make_unique<ZTools::AnsysOutOptions>();
    case 4: return std::make_unique<ZTools::AbaqusOutOptions>();
    case 8: return std::make_unique<ZTools::NastranOutOptions>();
    case 16: return std::make_unique<ZTools::SierraOutOptions>();
    default: return std::make_unique<ZTools::AnalysisOptions>();
    }
}

} // namespace

PCmdRunAnalysis::PCmdRunAnalysis(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("RunAnalysis", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Text("model_type", ZclString, true, ZclMemberText, "").Taking(ModelTypeWords()));
    Declare(ZclParamDesc::Path("file_name", true).Written(ZclFileWrittenDeck));
    AnOptParamMixin::DeclareParams(params);
    Bind("model_type", modelType);
    Bind("file_name", fileName);
    AnOptParamMixin::BindParams(bindings);
    BuildParamIndex();
}

void PCmdRunAnalysis::Execute()
{
    if (!global_model.IsEmpty() && merge_tol < 0.0) {
        const List<String> lines{"Parameter Error: ", "    merge_tol not specified"};
        ZclCommand::PrintErrorFrame(lines, log);
        ParamErrorExit(*core, 3, lines);
    }
    const int code = ModelTypeFromName(modelType);
    const std::unique_ptr<ZTools::AnalysisOptions> record = SolverOptionRecord(code);
    AnOptParamMixin::Parse(code, *record, *core);
    core->RunAnalysis(code, fileName, *record);
}

void PCmdRunAnalysis::Print(std::ostream& out)
{
    out << "executing a RunAnalysis command\n";
    PrintLine(out, "    model_type        : ", modelType);
    PrintLine(out, "    file_name         : ", fileName);
    out.flush();
    AnOptParamMixin::Print(ModelTypeFromName(modelType), out);
    out.flush();
}

void PCmdRunAnalysis::ResetParams()
{
    AnOptParamMixin::ResetParams();
}

PCmdReadResponse::PCmdReadResponse(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ReadResponse", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", false));
    Bind("file_name", fileName);
    BuildParamIndex();
}

void PCmdReadResponse::Execute()
{
    core->ReadResponse(fileName, true);
}

void PCmdReadResponse::Print(std::ostream& out)
{
    out << "executing a ReadResponse command\n";
    PrintLine(out, "    file_name          : ", fileName);
    out.flush();
}

PCmdReadCIData::PCmdReadCIData(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("ReadCIData", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true));
    Bind("file_name", fileName);
    BuildParamIndex();
}

void PCmdReadCIData::Execute()
{
    List<ZTools::Trivex> points;
    List<List<double>> rings;
    core->ReadCIData(fileName, points, rings, true);
}

void PCmdReadCIData::Print(std::ostream& out)
{
    out << "executing a ReadCIData command\n";
    PrintLine(out, "    file_name          : ", fileName);
    out.flush();
}
