/*
 * Runs the three fretting statements. Each constructor declares its parameters, binds them to
 * members and builds the index; Execute then turns words and lists into codes and pairs and makes
 * a single call into the core, while Print echoes the parameters. FretNucleationCycles also
 * carries a parameter dictionary and a residual curve from one Execute to the next, so the result
 * of a statement can depend on those before it. Execute uses the core pointer unchecked, so it
 * must be valid by then.
 */
#include "command/FrettingCommands.h"

#include "base/Pair.h"
#include "command/KeywordTables.h"
#include "command/ZclPrint.h"
#include "core/Z3DCore.h"

namespace {

using ZTools::List;
using ZTools::String;

// Nucleation criteria; error 110.
const ZclKeyword kFretModelTypes[] = {{0, "FRET_SEQ"},  {1, "FRET_GCRIT"}, {2, "FRET_SWT"},
                                      {3, "FRET_RUIZ"}, {4, "FRET_MSWT"},  {-1, nullptr}};
// Stress averaging; error 111.
const ZclKeyword kFretAveraging[] = {{0, "FRET_AVRG_NONE"}, {1, "FRET_ELEM_CENT"}, {2, "FRET_USER_DEFN"},
                                     {-1, nullptr}};

// The parameter names each criterion reads, by criterion code; it reads
// them without looking, so a name no statement gave must be refused here.
const List<const char*> kFretCriterionNames[] = {
    {"a", "b", "c", "d", "w", "alpha", "fs1", "scale"},
    {"a", "b", "c", "d", "G", "m", "scale"},
    {"a", "b", "c", "d", "E", "sf", "ef", "B", "C", "scale"},
    {"a", "b", "c", "d", "scale", "rotate"},
    {"a", "b", "c", "d", "E", "sf", "ef", "B", "C", "td_th", "td_C", "td_m", "td_n", "scale", "rotate"},
};

// Prints the framed message to the log before ending the run with code 3. Since it does not
// return, the code behind each check may take the checked condition for granted.
[[noreturn]] void FrettingParameterError(ZCore::Z3DCore& core, std::ostream* log, const String& message)
{
    const List<String> lines{"Parameter Error: ", message};
    ZclCommand::PrintErrorFrame(lines, log);
    ParamErrorExit(core, 3, lines);
}

/// The load case of a [step, substep] list; (-1, -1), none, for any other length.
ZTools::Pair<int, int> FretLoadCase(const List<int>& stepList)
{
    // For example, [2, 5] gives step 2, substep 5, while [2] or an empty list gives (-1, -1).
    if (stepList.Count() == 2)
        return {stepList[0], stepList[1]};
    return {-1, -1};
}

} // namespace

PCmdFretModelImport::PCmdFretModelImport(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("FretModelImport", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Text("model_type", ZclString, true, ZclMemberText, "").Taking(ModelTypeWords()));
    Declare(ZclParamDesc::Path("file_name", true));
    Declare(ZclParamDesc::ListOf("results_files", ZclSingleQuotedStringList, true, ZclMemberPathList, &resultsFiles));
    Declare(ZclParamDesc::ListOf("results_lcs", ZclNumberListList, true, ZclMemberIntListList, &resultsLcs));
    Declare(ZclParamDesc::ListOf("contact_pair", ZclStringList, false, ZclMemberTextList, &contactPair));
    Declare(ZclParamDesc::Int("results_option", false, 0));
    Bind("model_type", modelType);
    Bind("file_name", fileName);
    Bind("results_files", resultsFiles);
    Bind("results_lcs", resultsLcs);
    Bind("contact_pair", contactPair);
    Bind("results_option", resultsOption);
    // Comes after the last Declare and Bind so that the index covers every parameter. A new
    // parameter needs both calls, under the same name, above this line.
    BuildParamIndex();
}

void PCmdFretModelImport::Execute()
{
    const int typeCode = ModelTypeFromName(modelType);
    // An entry that is not a [step, substep] pair stands for its own position.
    List<ZTools::Pair<int, int>> loadCases;
    for (int j = 0; j < resultsLcs.Count(); ++j) {
        const List<int>& entry = resultsLcs[j];
        // The position counts from 1 and the substep becomes 0: [[3, 1], [7], []] gives (3, 1),
        // (2, 0), (3, 0). The 7 is dropped, not taken as a step. The result keeps the order and
        // the number of entries in results_lcs.
        loadCases.Append(entry.Count() == 2 ? ZTools::Pair<int, int>{entry[0], entry[1]}
                                            : ZTools::Pair<int, int>{j + 1, 0});
    }
    core->FretModelImport(typeCode, fileName, resultsFiles, loadCases, contactPair, resultsOption);
}

void PCmdFretModelImport::Print(std::ostream& out)
{
    out << "executing a FretModelImport command\n";
    PrintLine(out, "    model_type         : ", modelType);
    PrintLine(out, "    file_name          : ", fileName);
    PrintLine(out, "    results_files      : ", resultsFiles);
    PrintLine(out, "    results_lcs        : ", resultsLcs);
    PrintLine(out, "    contact_pair       : ", contactPair);
    // Zero is the declared default, so the line appears only when the statement chose something
    // else.
    if (resultsOption != 0)
        PrintLine(out, "    results_option     : ", resultsOption);
    // Flushed so that the echo is not lost in a buffer if the run ends on an error soon
    // afterwards.
    out.flush();
}

void PCmdFretModelImport::ResetParams()
{
    // contact_pair is the one optional list of this command. Without the clearing, a statement
    // that leaves it out would reuse the names of the one before.
    contactPair.Clear();
}

PCmdFretNucleationCycles::PCmdFretNucleationCycles(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("FretNucleationCycles", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Text("fretting_model_type", ZclString, true, ZclMemberText, "").Taking(kFretModelTypes));
    Declare(ZclParamDesc::ListOf("fretting_param_names", ZclStringList, true, ZclMemberTextList,
                                 &frettingParamNames));
    Declare(ZclParamDesc::ListOf("fretting_param_vals", ZclNumberList, true, ZclMemberRealList, &frettingParamVals));
    Declare(ZclParamDesc::Text("do_averaging", ZclString, true, ZclMemberText, "").Taking(kFretAveraging));
    Declare(ZclParamDesc::Bool("do_add_residual", true, false));
    Declare(ZclParamDesc::ListOf("rdata", ZclNumberListList, false, ZclMemberRealListList, &rdata));
    Declare(ZclParamDesc::Path("rfile_name", false));
    // The only path here marked as written: it names a file to produce, whereas rfile_name carries
    // no such mark.
    Declare(ZclParamDesc::Path("save_file", false).Written());
    Declare(ZclParamDesc::ListOf("max_load_step", ZclNumberList, true, ZclMemberIntList, &maxLoadStep));
    Declare(ZclParamDesc::ListOf("min_load_step", ZclNumberList, true, ZclMemberIntList, &minLoadStep));
    Bind("fretting_model_type", frettingModelType);
    Bind("fretting_param_names", frettingParamNames);
    Bind("fretting_param_vals", frettingParamVals);
    Bind("do_averaging", doAveraging);
    Bind("do_add_residual", doAddResidual);
    Bind("rdata", rdata);
    Bind("rfile_name", rfileName);
    Bind("save_file", saveFile);
    Bind("max_load_step", maxLoadStep);
    Bind("min_load_step", minLoadStep);
    BuildParamIndex();
}

// The order matters: words first, then the rdata rows, then the dictionary update, then the check
// of needed names, and the core last. The needed names can only be checked after the update,
// because this statement may be the one that supplies them.
void PCmdFretNucleationCycles::Execute()
{
    // The code is also the index into kFretCriterionNames, so the keyword table and that array
    // must stay in step. FRET_RUIZ, for instance, has code 3 and reads row 3: a, b, c, d, scale,
    // rotate.
    int criterion = KeywordCode(kFretModelTypes, 110, frettingModelType);
    const int averaging = KeywordCode(kFretAveraging, 111, doAveraging);
    // The rows matter only when residuals are added, so short rows pass unchecked otherwise. This
    // check is what allows row[0] and row[1] to be read further down. The message counts rows from
    // 1.
    if (doAddResidual)
        for (int row = 0; row < rdata.Count(); ++row)
            if (rdata[row].Count() < 2)
                FrettingParameterError(*core, log,
                               String::Format("rdata row %d holds fewer than two numbers (stress position and value)",
                                              row + 1));

    // Lists of different lengths name nothing: the dictionary stays as it was.
    if (frettingParamNames.Count() == frettingParamVals.Count() && frettingParamNames.Count() > 0)
        for (int i = 0; i < frettingParamNames.Count(); ++i)
            fretParams.Set(frettingParamNames[i], frettingParamVals[i]);
    // Looks in the dictionary, not in this statement's list, so earlier values count. After a
    // FRET_SEQ statement that gave all its names, a FRET_GCRIT one has to add only G and m, as a,
    // b, c, d and scale are already there. The tables list b and B, and c and C, as separate
    // names.
    for (const char* needed : kFretCriterionNames[criterion])
        if (!fretParams.Contains(needed))
            FrettingParameterError(*core, log,
                           String::Format("fretting_param_names lacks (%s), which %s needs", needed,
                                          frettingModelType.CStr()));

    // The old points go first, or the curve would mix the rows of two statements. A row [0.5,
    // -120] becomes the value -120 at position 0.5, and numbers after the second are ignored. With
    // residuals off, the former curve stays and is still passed on, together with a false flag.
    if (doAddResidual) {
        residualFunction.ClearPoints();
        for (const List<double>& row : rdata)
            residualFunction.AppendPoint(row[0], row[1]);
    }
    core->FretNucleationCycles(criterion, fretParams, averaging, saveFile, doAddResidual, residualFunction, rfileName,
                               FretLoadCase(maxLoadStep), FretLoadCase(minLoadStep));
}

// Shows only the names and values given in this statement. Parameters carried over in fretParams
// are not listed, although the calculation uses them too.
void PCmdFretNucleationCycles::Print(std::ostream& out)
{
    out << "executing a FretNucleationCycles command\n";
    PrintLine(out, "    fretting_model_type  : ", frettingModelType);
    PrintLine(out, "    fretting_param_names : ", frettingParamNames);
    PrintLine(out, "    fretting_param_vals  : ", frettingParamVals);
    PrintLine(out, "    do_averaging         : ", doAveraging);
    PrintLine(out, "    do_add_residual      : ", doAddResidual);
    // The residual data is echoed only when it takes part in the calculation.
    if (doAddResidual) {
        PrintLine(out, "    rdata                : ", rdata);
        PrintLine(out, "    rfile_name           : ", rfileName);
    }
    if (!saveFile.IsEmpty())
        PrintLine(out, "    save_file            : ", saveFile);
    PrintLine(out, "    max_load_step        : ", maxLoadStep);
    PrintLine(out, "    min_load_step        : ", minLoadStep);
    out.flush();
}

PCmdFretNucleationDataImport::PCmdFretNucleationDataImport(ZCore::Z3DCore* coreObject, std::ostream* logStream)
    : ZclCommand("FretNucleationDataImport", logStream), core(coreObject)
{
    Declare(ZclParamDesc::Path("fretting_raw_data_file", true));
    Declare(ZclParamDesc::Int("fretting_function_type", true, 0));
    Declare(ZclParamDesc::Int("fretting_function_id", true, 0));
    Bind("fretting_raw_data_file", frettingRawDataFile);
    Bind("fretting_function_type", frettingFunctionType);
    Bind("fretting_function_id", frettingFunctionId);
    BuildParamIndex();
}

// Passes the three values on as they were read; this command puts no range check on the function
// type or id.
void PCmdFretNucleationDataImport::Execute()
{
    core->FretNucleationDataImport(frettingRawDataFile, frettingFunctionType, frettingFunctionId);
}

void PCmdFretNucleationDataImport::Print(std::ostream& out)
{
    out << "executing a FretNucleationDataImport command\n";
    PrintLine(out, "    fretting_raw_data_file  : ", frettingRawDataFile);
    PrintLine(out, "    fretting_function_type  : ", frettingFunctionType);
    PrintLine(out, "    fretting_function_id    : ", frettingFunctionId);
    out.flush();
}
