/*
 * Turns the script's statements for opening, saving and closing a model into calls on the core.
 * The constructors declare the parameters, bind them to members and build the index; Execute then
 * reads those members. Words for model types and analysis flags are converted to codes before the
 * core opens or saves anything, so a bad word stops the statement early. Lists that must not pass
 * from one statement to the next are emptied in ResetParams.
 */
#include "command/ModelFileCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"

namespace {

using ZTools::List;
using ZTools::String;

/// The codes of analysis flag words, by the core's own table of them (the
/// one it writes them back with); an unknown word throws error 105.
/// The flag words of the saves, for their flags parameters.
ZclParamDesc AnalysisFlagsParam(List<String>& flags)
{
    // The accepted words come from the same table that AnalysisFlagCodes searches, so a flag added
    // there is accepted and converted alike. The list is passed by address and must be a member of
    // the command, not a local.
    return ZclParamDesc::ListOf("flags", ZclStringList, false, ZclMemberTextList, &flags)
        .Taking(WordsOf(ZCore::Z3DCore::AnalysisFlagWords, &ZCore::Z3DCore::FlagWord::word));
}

// Gives one code for each word, in the order written. A repeated word yields a repeated code, and
// an empty list yields an empty one.
List<ZCore::Z3DCore::AnalysisFlags> AnalysisFlagCodes(const List<String>& words)
{
    List<ZCore::Z3DCore::AnalysisFlags> codes;
    for (const String& word : words) {
        const ZCore::Z3DCore::FlagWord* entry = ZCore::Z3DCore::AnalysisFlagWords;
        // The value is tested before the word, so the word of the end entry is never compared.
        // This relies on the table ending in a negative value and on no real flag having one.
        while (entry->value >= 0 && !(word == entry->word))
            ++entry;
        // A negative value after the loop means the end was reached without a match. The throw
        // drops the codes gathered so far, so callers never see a partial list.
        if (entry->value < 0)
            throw ZTools::ExceptBase(105, word);
        codes.Append(static_cast<ZCore::Z3DCore::AnalysisFlags>(entry->value));
    }
    return codes;
}

// Shortens the declaration of plain text parameters, whose default is an empty text. Callers with
// a fixed vocabulary add Taking to the result.
ZclParamDesc TextParam(const char* name, bool required)
{
    return ZclParamDesc::Text(name, ZclString, required, ZclMemberText, "");
}

} // namespace

PCmdOpenZdbModel::PCmdOpenZdbModel(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("OpenZdbModel", logStream), core(coreObject)
{
    // file_name and mesh_file are the two required parameters; the other four may be left out.
    Declare(ZclParamDesc::Path("file_name", true));
    Declare(ZclParamDesc::Path("orig_mesh_file", false));
    Declare(ZclParamDesc::ListOf("extra_files", ZclSingleQuotedStringList, false, ZclMemberPathList, &extraFiles));
    Declare(ZclParamDesc::Path("mesh_file", true));
    Declare(ZclParamDesc::Path("resp_file", false));
    Declare(ZclParamDesc::Path("global_file", false));
    Bind("file_name", fileName);
    Bind("orig_mesh_file", origMeshFile);
    Bind("extra_files", extraFiles);
    Bind("mesh_file", meshFile);
    Bind("resp_file", respFile);
    Bind("global_file", globalFile);
    BuildParamIndex();
}

void PCmdOpenZdbModel::Execute()
{
    // Five of the six arguments are Strings, so the compiler would not notice two of them changing
    // places; the order has to follow the core's declaration.
    core->OpenZdbModel(fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile);
}

void PCmdOpenZdbModel::Print(std::ostream& out)
{
    out << "executing an OpenZdbModel command\n";
    PrintLine(out, "    file_name       : ", fileName);
    PrintLine(out, "    orig_mesh_file  : ", origMeshFile);
    PrintLine(out, "    extra_files     : ", extraFiles);
    PrintLine(out, "    mesh_file       : ", meshFile);
    PrintLine(out, "    resp_file       : ", respFile);
    PrintLine(out, "    global_file     : ", globalFile);
    out.flush();
}

void PCmdOpenZdbModel::ResetParams()
{
    // Without this a statement that omits extra_files could hand the core the list of an earlier
    // one.
    extraFiles.Clear();
}

PCmdOpenMeshModel::PCmdOpenMeshModel(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("OpenMeshModel", logStream), core(coreObject)
{
    Declare(TextParam("model_type", true).Taking(ModelTypeWords()));
    Declare(ZclParamDesc::Path("file_name", true));
    Declare(ZclParamDesc::Path("global_name", false));
    Declare(ZclParamDesc::ListOf("extra_files", ZclSingleQuotedStringList, false, ZclMemberPathList, &extraFiles));
    Declare(ZclParamDesc::ListOf("retained_nodes", ZclNumberList, false, ZclMemberIntList, &retainedNodes));
    Declare(ZclParamDesc::Path("retained_nodes_file", false));
    // This default, like those of retain_auto_cut_surf and check_input_mesh, repeats the member's
    // initializer in the header; change them together.
    Declare(ZclParamDesc::Bool("retain_old_fronts", false, false));
    Declare(ZclParamDesc::Path("ansys_exe", false));
    Declare(TextParam("ansys_lic", false));
    Declare(ZclParamDesc::Bool("retain_auto_cut_surf", false, true));
    Declare(ZclParamDesc::Int("check_input_mesh", false, 0));
    Bind("model_type", modelType);
    Bind("file_name", fileName);
    Bind("global_name", globalName);
    Bind("extra_files", extraFiles);
    Bind("retained_nodes", retainedNodes);
    Bind("retained_nodes_file", retainedNodesFile);
    Bind("retain_old_fronts", retainOldFronts);
    Bind("ansys_exe", ansysExe);
    Bind("ansys_lic", ansysLic);
    Bind("retain_auto_cut_surf", retainAutoCutSurf);
    Bind("check_input_mesh", checkInputMesh);
    BuildParamIndex();
}

void PCmdOpenMeshModel::Execute()
{
    // Converted before the core is touched, so a failure here leaves the model directory as it
    // was.
    const int typeCode = ModelTypeFromName(modelType);
    const String directory = fileName.PathDirectory();
    // A bare name such as "part.inp" has no directory part, and the directory set earlier then
    // stays in force.
    if (!directory.IsEmpty())
        core->SetModelDirectory(directory);
    // The extension is lowered first, so "PART.DB" is caught like "part.db", while "part.cdb" has
    // another extension and goes on to the core. The test applies to the ANSYS type alone.
    if (modelType == "ANSYS" && fileName.PathExtension().Lower() == "db") {
        // The translated text is passed as an argument to "%s", so a percent sign in a translation
        // is not read as a format.
        ZTools::Logger::Instance().Warning(
            "%s", ZTools::TextCatalog::Instance().TranslateC("No longer supporting Ansys .db conversion with OpenMeshModel"));
        // Skipping the statement would leave the previous model in place and
        // let the run end as a success, so the file is refused as a file type.
        throw ZTools::ExceptBase(104, fileName);
    }
    // The core gets the type as the code found above, not as the script's word.
    core->OpenMeshModel(typeCode, fileName, globalName, extraFiles, retainedNodes, retainedNodesFile,
                        retainOldFronts, nullptr, nullptr, retainAutoCutSurf, true, checkInputMesh);
}

void PCmdOpenMeshModel::Print(std::ostream& out)
{
    out << "executing an OpenMeshModel command\n";
    PrintLine(out, "    model_type        : ", modelType);
    PrintLine(out, "    file_name         : ", fileName);
    if (!globalName.IsEmpty())
        PrintLine(out, "    global_name       : ", globalName);
    if (extraFiles.Count() > 0)
        PrintLine(out, "    extra_files       : ", extraFiles);
    if (retainOldFronts)
        PrintLine(out, "    retain_old_fronts : ", retainOldFronts);
    // This option is on by default, so its line appears when it is switched off, the reverse of
    // retain_old_fronts above.
    if (!retainAutoCutSurf)
        PrintLine(out, "    retain_auto_cut_surf : ", retainAutoCutSurf);
    if (checkInputMesh != 0)
        PrintLine(out, "    check_input_mesh : ", checkInputMesh);
    out.flush();
}

void PCmdOpenMeshModel::ResetParams()
{
    extraFiles.Clear();
}

PCmdSaveZdbModel::PCmdSaveZdbModel(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SaveZdbModel", logStream), core(coreObject)
{
    // The three required paths are marked as outputs, each with its own kind: database, deck and
    // results. global_file_name carries no such mark.
    Declare(ZclParamDesc::Path("file_name", true).Written(ZclFileWrittenDatabase));
    Declare(ZclParamDesc::Path("mesh_file_name", true).Written(ZclFileWrittenDeck));
    Declare(ZclParamDesc::Path("rslt_file_name", true).Written(ZclFileWrittenResults));
    Declare(ZclParamDesc::Path("global_file_name", false));
    // Takes the same words as model_type in OpenMeshModel, and ModelTypeFromName converts both.
    Declare(TextParam("analysis_code", true).Taking(ModelTypeWords()));
    Declare(AnalysisFlagsParam(flags));
    Bind("file_name", fileName);
    Bind("mesh_file_name", meshFileName);
    Bind("rslt_file_name", rsltFileName);
    Bind("global_file_name", globalFileName);
    Bind("analysis_code", analysisCode);
    Bind("flags", flags);
    BuildParamIndex();
}

void PCmdSaveZdbModel::Execute()
{
    const int typeCode = ModelTypeFromName(analysisCode);
    // Arguments are evaluated before the call begins, so an unknown flag throws out of
    // AnalysisFlagCodes while no file has been started.
    core->SaveZdbModel(fileName, meshFileName, rsltFileName, globalFileName, typeCode, AnalysisFlagCodes(flags));
}

void PCmdSaveZdbModel::Print(std::ostream& out)
{
    out << "executing a SaveZdbModel command\n";
    PrintLine(out, "    file_name         : ", fileName);
    PrintLine(out, "    mesh_file_name    : ", meshFileName);
    PrintLine(out, "    rslt_file_name    : ", rsltFileName);
    if (!globalFileName.IsEmpty())
        PrintLine(out, "    global_file_name    : ", globalFileName);
    PrintLine(out, "    analysis_code     : ", analysisCode);
    PrintLine(out, "    flags             : ", flags);
    out.flush();
}

void PCmdSaveZdbModel::ResetParams()
{
    // Flags hold for one statement: a later save that names none must not repeat those of this
    // one.
    flags.Clear();
}

PCmdSaveMeshModel::PCmdSaveMeshModel(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("SaveMeshModel", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("file_name", true).Written(ZclFileWrittenDeck));
    Declare(TextParam("model_type", true).Taking(ModelTypeWords()));
    Declare(AnalysisFlagsParam(flags));
    Declare(TextParam("step_info", false));
    Bind("file_name", fileName);
    Bind("model_type", modelType);
    Bind("flags", flags);
    Bind("step_info", stepInfo);
    BuildParamIndex();
}

void PCmdSaveMeshModel::Execute()
{
    const int typeCode = ModelTypeFromName(modelType);
    // As in SaveZdbModel, the flag words are converted while the arguments are built, ahead of any
    // writing by the core.
    core->SaveMeshModel(fileName, typeCode, AnalysisFlagCodes(flags));
}

void PCmdSaveMeshModel::Print(std::ostream& out)
{
    out << "executing a SaveMeshModel command\n";
    PrintLine(out, "    file_name         : ", fileName);
    PrintLine(out, "    model_type        : ", modelType);
    PrintLine(out, "    flags             : ", flags);
    out.flush();
}

void PCmdSaveMeshModel::ResetParams()
{
    flags.Clear();
}

PCmdCloseModel::PCmdCloseModel(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("CloseModel", logStream), core(coreObject)
{
    // The command has no parameters, but the index is built all the same, as in the other
    // constructors.
    BuildParamIndex();
}

void PCmdCloseModel::Execute()
{
    // Drops the model only; that the commands start afresh afterwards is asked for by
    // RenewsCommands in the class.
    core->CloseModel();
}

void PCmdCloseModel::Print(std::ostream& out)
{
    out << "executing a CloseModel command\n" << std::flush;
}
