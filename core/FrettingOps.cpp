// Fretting nucleation: the contact model and its results, the nucleation
// criterion over the contact pair and the measured life data it is fitted to.
#include "core/Z3DCore.h"

#include "base/FileIterator.h"
#include "base/InterpFunc.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "growth/fretting/FretContactData.h"
#include "growth/fretting/FrettingCriteria.h"
#include "growth/fretting/FrettingLifeData.h"
#include "growth/fretting/FrettingNucleationLife.h"
#include "records/AnalysisMeta.h"
#include "solvers/results/AbaqusFilReader.h"
#include "solvers/results/AnsysListingReader.h"
#include "solvers/results/DtpResultsReader.h"
#include "solvers/results/NastranPunchReader.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/StreamedSaves.h"
#include "topology/GeomRecon.h"
#include "transforms/MeshTools.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

namespace ZCore {

namespace {

// The position in each table is the integer code that callers pass, so the order of the words must
// match those codes. The counts 5 and 3 are given by hand where the tables are used, and a new
// word needs its count raised there too.
const char* const kFrettingModels[] = {"FRET_SEQ", "FRET_GCRIT", "FRET_SWT", "FRET_RUIZ", "FRET_MSWT"};
const char* const kAveraging[] = {"FRET_AVRG_NONE", "FRET_ELEM_CENT", "FRET_USER_DEFN"};

// The range check keeps an unknown code from reading past the table. With a count of 3, code 2
// gives the last word, while 3 or -1 gives an empty string.
const char* WordOrEmpty(const char* const* words, int count, int code)
{
    return code >= 0 && code < count ? words[code] : "";
}

ZTools::ResultsId IdOf(const ZTools::Pair<int, int>& pair)
{
    return ZTools::ResultsId{pair.first, pair.second};
}

ZTools::String LoadStepText(const ZTools::Pair<int, int>& step)
{
    return ZTools::String::Format("[%d, %d]", step.first, step.second);
}

/// Refuses a load step that is given and names none of the imported result
/// sets, listing them. (-1, -1) is no step; (0, -1) is the window's unset
/// second step.
void RequireImportedLoadStep(const FrettingState& fretting, const char* name, const ZTools::Pair<int, int>& step)
{
    // A pair such as (0, 2) does not pass here and is looked up like any other step.
    if ((step.first == -1 || step.first == 0) && step.second == -1)
        return;
    // The list for the message is built during the search and used only if nothing matches. With
    // two cases numbered on import, asking for (3, -1) ends in "[1, -1], [2, -1]".
    ZTools::String imported;
    for (const auto& id : fretting.resultIds) {
        if (id == step)
            return;
        imported = imported + (imported.IsEmpty() ? "" : ", ") + LoadStepText(id);
    }
    throw ExceptionBase(113, ZTools::String(name) + " " + LoadStepText(step) +
                                 " is none of the imported load cases: " + imported);
}

/// Reads one results file of a load case into `results` under `id`, the
/// reader chosen by the file's extension.
void ReadFrettingResults(const ZTools::String& fileName, const ZTools::ResultsId& source,
                         const ZTools::ResultsId& id, ZTools::FemResults& results)
{
    // `source` is the step to look for in the file and `id` the key its data is stored under. The
    // listing branch takes no `source`.
    const ZTools::String extension = fileName.PathExtension();
    // Opening is checked apart from reading, so a file that cannot be opened raises BadFilename
    // and one whose contents the reader rejects raises FileReadError.
    auto open = [](const ZTools::String& name, std::ifstream& in) {
        in.open(name.CStr());
        if (!in)
            throw BadFilename(name);
    };
    if (extension == "str") {
        // The stress listing and its three siblings, in this order.
        const ZTools::String stem = fileName.PathWithoutExtension();
        // The empty entry stands for the given file itself. For run.str the loop reads run.str,
        // run.dsp, run.stn and run.con into the same results, and one that is missing or
        // unreadable stops the import.
        for (const char* sibling : {"", ".dsp", ".stn", ".con"}) {
            const ZTools::String name = *sibling ? stem + sibling : fileName;
            std::ifstream in;
            open(name, in);
            if (!ZTools::ReadAnsysResultsForFretting(in, results, id, name))
                throw FileReadError(name);
        }
    } else if (extension == "dtp") {
        // This reader takes the file name instead of a stream, so there is no separate open check
        // here.
        if (!ZTools::ReadDtpStepAs(results, source, id, fileName))
            throw FileReadError(fileName);
    } else if (extension == "fil") {
        std::ifstream in;
        open(fileName, in);
        if (!ZTools::ReadAbaqusFilForFretting(in, results, source, id, fileName))
            throw FileReadError(fileName);
    } else if (extension == "rpt") {
        // Unlike an unknown extension this does not throw: `results` stays as it was passed in and
        // the import goes on with the next load case.
        ZTools::Logger::Instance().Warning(
            "%s", ZTools::TextCatalog::Instance().TranslateC(".rpt files no longer supported"));
    } else if (extension == "pch") {
        std::ifstream in;
        open(fileName, in);
        if (!ZTools::ReadNastranPunchForFretting(in, results, source, id, fileName))
            throw FileReadError(fileName);
    } else {
        throw ExceptionBase(BadFilename::Code, fileName);
    }
}

} // namespace

// The members held by unique_ptr are cloned one by one, so the two states share none of these
// objects, and a null pointer stays null in the copy. A new member must be added here by hand.
// Cloning the criterion through its base class needs that class to stay concrete and copyable.
FrettingState::FrettingState(const FrettingState& other)
    : modelFileName(other.modelFileName),
      contactPairs(other.contactPairs),
      resultIds(other.resultIds),
      firstId(other.firstId),
      lastId(other.lastId),
      moreThanTwo(other.moreThanTwo),
      colorRegions(other.colorRegions)
{
    if (other.contactData)
        contactData = std::make_unique<ZTools::FretContactData>(*other.contactData);
    // Sliced on purpose: the copy keeps what every criterion has (inputs,
    // frames, result tables), which is what the pages draw.
    if (other.nucleationLife)
        nucleationLife = std::make_unique<ZTools::FrettingNucleationLife>(*other.nucleationLife);
    if (other.lifeData)
        lifeData = std::make_unique<ZTools::FrettingLifeData>(*other.lifeData);
}

FrettingState& FrettingState::operator=(const FrettingState& other)
{
    // The copy is completed before anything is replaced, so an exception while copying leaves this
    // state unchanged. The assignment from the temporary picks the move operator below and does
    // not recurse.
    if (this != &other) {
        FrettingState copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Moving hands over the pointers themselves, so a moved state keeps its full derived criterion,
// whereas a copied one keeps just the base part.
FrettingState::FrettingState(FrettingState&& other) noexcept = default;

FrettingState& FrettingState::operator=(FrettingState&& other) noexcept = default;

FrettingState& Z3DCore::GetFretModelData()
{
    // Created on first access, so callers always get a valid reference. A non-null pointer
    // therefore does not mean that a model was imported.
    if (!frettingParams)
        frettingParams = std::make_unique<FrettingState>();
    return *frettingParams;
}

void Z3DCore::SetFretModelData(const FrettingState& state)
{
    // The new state is built before the old one is released, so passing in the reference from
    // GetFretModelData works as well. The stored criterion is the sliced copy.
    frettingParams = std::make_unique<FrettingState>(state);
}

bool Z3DCore::HasFretModelData() const
{
    // The file name is tested too, because merely asking for the state creates an empty one.
    return frettingParams && !frettingParams->modelFileName.IsEmpty();
}

void Z3DCore::FretModelImport(int modelType, const ZTools::String& fileName,
                              const ZTools::List<ZTools::String>& resultsFiles,
                              const ZTools::List<ZTools::Pair<int, int>>& resultsLoadCases,
                              const ZTools::List<ZTools::String>& contactPairs, int resultsOption)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("FretModelImport (%s)", fileName.CStr());
    if (recording) {
        recorder.Begin("FretModelImport");
        RecordModelType(modelType);
        recorder.AddString("file_name", fileName);
        recorder.AddFileNameList("results_files", resultsFiles);
        ZTools::List<ZTools::List<int>> cases;
        for (const auto& loadCase : resultsLoadCases)
            cases.Append(ZTools::List<int>{loadCase.first, loadCase.second});
        recorder.AddIntListList("results_lcs", cases);
        if (contactPairs.Count() > 0)
            recorder.AddStringList("contact_pair", contactPairs);
        if (resultsOption != 0)
            recorder.AddInt("results_option", resultsOption);
        recorder.Write();
    }
    // This comes before the deck is opened, so a deck that fails to open or translate finds the
    // earlier analysis state already reset.
    ResetAnalysisState();

    std::ifstream deck;
    OpenInputFile(deck, fileName);
    const std::unique_ptr<CodeWrapper> wrapper = MakeWrapper(modelType);
    if (!wrapper)
        throw ExceptionBase(141, fileName);
    femModel = wrapper->TranslateDeck(fileName, deck, &extraModelFiles, 0, 0);
    deck.close();
    if (!femModel)
        throw FileReadError(fileName);
    // The mesh flag is set only once a deck has been translated.
    femModel->BuildNodeElemMap();
    stateFlags |= MeshData;
    modelFileName = fileName.PathBaseName();
    this->modelType = modelType;
    origModelType = modelType;
    origModelName = fileName;

    if (!frettingParams)
        frettingParams = std::make_unique<FrettingState>();
    FrettingState& fretting = *frettingParams;
    fretting.modelFileName = fileName;
    fretting.contactPairs = contactPairs;
    KeepNeededFile("fretting deck", fileName, "the fretting model's deck", true);
    KeepNeededFiles("fretting results", resultsFiles, "a results file of the fretting model", true);

    // From here there are two separate models: femModel, and this copy, on which the mesh tools
    // are built.
    origModel = std::make_unique<ZTools::FemModel>(*femModel);
    origGeomRecon.reset();   // it was the replaced model's
    origMeshTools = std::make_unique<ZTools::MeshTools>(*origModel);
    // Without analysis metadata the solver counts as 0, which passes true for the first argument;
    // 16 and 32 pass false.
    const int solver = analysisMeta ? analysisMeta->analysisType : 0;
    BuildOpenedGeometry(!(solver == 16 || solver == 32), false);
    femResults = std::make_unique<ZTools::FemResults>();
    resultsOfEarlierMesh = false;

    // With a nonzero option the steps come from the results file: only the first file is read, and
    // resultsLoadCases plays no part. An empty file list ends the import here with the mesh loaded
    // and no contact processed.
    if (resultsOption != 0) {
        if (resultsFiles.Count() == 0)
            return;
        ZTools::List<ZTools::ResultsId> ids;
        if (!ZTools::ReadDtpResultsAndSteps(*femResults, ids, resultsFiles[0]))
            throw FileReadError(resultsFiles[0]);
        fretting.resultIds.Clear();
        for (const ZTools::ResultsId& id : ids)
            fretting.resultIds.Append({id.step, id.subStep});
        // Steps (1, 1), (1, 2) and (2, 1) give first (1, 1) and last (2, 1). A single step is both
        // first and last here, while the other branch marks a missing second case with (-1, -1).
        if (ids.Count() > 0) {
            fretting.firstId = fretting.resultIds[0];
            fretting.lastId = fretting.resultIds[-1];
        }
        fretting.moreThanTwo = ids.Count() > 2;
        stateFlags |= Results;
    } else {
        // One or two load cases as a rule; further ones are numbered on so
        // that none of them is read over another.
        const int count = resultsLoadCases.Count();
        fretting.resultIds.Clear();
        // Cases are renumbered from 1 whatever their step in the file: source steps (3, 2) and (5,
        // 1) are stored as (1, -1) and (2, -1). Later load steps must use these new numbers.
        for (int i = 0; i < count; ++i)
            fretting.resultIds.Append({i + 1, -1});
        fretting.firstId = {1, -1};
        fretting.lastId = count >= 2 ? ZTools::Pair<int, int>{count, -1} : ZTools::Pair<int, int>{-1, -1};
        fretting.moreThanTwo = count > 2;
        for (int i = 0; i < count; ++i) {
            // The load cases set the number of passes. A case without a file is an error, and
            // surplus files are not read.
            if (i >= resultsFiles.Count())
                throw BadFilename(ZTools::String());
            ZTools::FemResults loaded;
            ReadFrettingResults(resultsFiles[i], IdOf(resultsLoadCases[i]), ZTools::ResultsId{i + 1, -1}, loaded);
            femResults->Merge(loaded);
        }
        stateFlags |= Results;
    }

    // Only the first result set is checked, and the count test guards the access to it. On failure
    // the results flag is withdrawn before the throw, since it was set above.
    if (fretting.resultIds.Count() > 0 &&
        !ZTools::CheckMidsideContactStatus(*femModel, *femResults, IdOf(fretting.resultIds[0]))) {
        stateFlags &= ~Results;
        throw ExceptionBase(113, "remove midside nodes from results file");
    }

    // The tools built earlier had no results. They are rebuilt now that all load cases are merged,
    // and this must happen before the contact processing, which takes them as an argument.
    origMeshTools = std::make_unique<ZTools::MeshTools>(*origModel, femResults.get());
    ZTools::List<ZTools::ResultsId> loadCases;
    for (const auto& id : fretting.resultIds)
        loadCases.Append(IdOf(id));
    fretting.contactData = std::make_unique<ZTools::FretContactData>();
    // The outcome is left in the contact data's `processed` and `problem`, which
    // FretNucleationCycles tests before it evaluates.
    fretting.contactData->Process(*femModel, *femResults, *origMeshTools, contactPairs, loadCases);
}

// Needs a finished FretModelImport. The model type is recorded before the reference goes to the
// criterion factory, so the record holds the value the caller passed.
void Z3DCore::FretNucleationCycles(int& frettingModelType, const ZTools::FrettingParams& params, int averaging,
                                   const ZTools::String& saveFile, bool addResidual,
                                   const ZTools::InterpFunc& residualStress, const ZTools::String& residualNodeFile,
                                   const ZTools::Pair<int, int>& maxLoadStep, const ZTools::Pair<int, int>& minLoadStep)
{
    const Recorder::Operation recorded(recorder);
    RefuseFileTargets({FileTarget {"save_file", saveFile}}, {FileTarget {"rfile_name", residualNodeFile}});
    ZTools::Logger::Instance().Info("FretNucleationCycles");
    if (recording) {
        recorder.Begin("FretNucleationCycles");
        recorder.AddText("fretting_model_type", WordOrEmpty(kFrettingModels, 5, frettingModelType));
        RecordFrettingParams(params);
        recorder.AddText("do_averaging", WordOrEmpty(kAveraging, 3, averaging));
        recorder.AddBool("do_add_residual", addResidual);
        // The curve and the node file count only when residual stress is switched on; otherwise
        // they are neither recorded nor used.
        if (addResidual) {
            recorder.AddCurve("rdata", "stress", residualStress);
            recorder.AddString("rfile_name", residualNodeFile);
        }
        if (!saveFile.IsEmpty())
            recorder.AddString("save_file", saveFile);
        recorder.AddIntList("max_load_step", ZTools::List<int>{maxLoadStep.first, maxLoadStep.second});
        recorder.AddIntList("min_load_step", ZTools::List<int>{minLoadStep.first, minLoadStep.second});
        recorder.Write();
    }
    if (!frettingParams || !frettingParams->contactData || !femModel || !femResults)
        throw ExceptionBase(113, "FretModelImport first");
    FrettingState& fretting = *frettingParams;
    // An evaluation without contact, or on load steps that name no imported
    // results, finds nothing and would report zero cycles as its result.
    if (!fretting.contactData->processed)
        throw ExceptionBase(113, "no contact to evaluate: " + fretting.contactData->problem);
    RequireImportedLoadStep(fretting, "max_load_step", maxLoadStep);
    RequireImportedLoadStep(fretting, "min_load_step", minLoadStep);

    ZTools::List<int> residualNodes;
    // Read before the criterion is replaced, so a node file that cannot be opened leaves the
    // previous criterion in place. Without a file name the node list stays empty.
    if (addResidual && !residualNodeFile.IsEmpty()) {
        std::ifstream in(residualNodeFile.CStr());
        if (!in)
            throw ExceptionBase(BadFilename::Code, residualNodeFile);
        residualNodes = ReadResidualNodeIds(in);
    }

    // The new criterion replaces the old one before it is evaluated, so after a failed evaluation
    // the state holds the new one.
    fretting.nucleationLife = ZTools::CreateFrettingCriterion(frettingModelType, params, averaging);
    ZTools::FrettingNucleationLife& model = *fretting.nucleationLife;
    // These are plain pointers to objects that Z3DCore owns. The criterion must not be evaluated
    // after the model, the results or the mesh tools have been replaced.
    model.model = femModel.get();
    model.results = femResults.get();
    model.pointLocator = origMeshTools.get();
    const ZTools::Pair<int, int> none{-1, -1};
    // Both ways of leaving a step unset, (-1, -1) and (0, -1), reach the criterion as (0, -1).
    model.SetLoadCases(maxLoadStep == none ? ZTools::ResultsId{0, -1} : IdOf(maxLoadStep),
                       minLoadStep == none ? ZTools::ResultsId{0, -1} : IdOf(minLoadStep));
    if (addResidual)
        model.SetResidualStress(residualStress, residualNodes);
    const ZTools::FretContactData& contact = *fretting.contactData;
    model.SetContactData(contact);
    if (!model.Evaluate())
        throw ExceptionBase(110, ZTools::String());
    // The file is written only after a successful evaluation, so a failed one does not touch an
    // existing file.
    if (!saveFile.IsEmpty()) {
        SaveStreamed(saveFile, [&](std::ostream& out) {
            model.PrintResult(out, contact.contactSurface, contact.targetSurface);
        });
    }
}

// Takes the first field of each line as a node number and ignores the rest, so "17 0.5" gives 17.
// Blank lines are skipped; order and duplicates are kept.
ZTools::List<int> Z3DCore::ReadResidualNodeIds(std::istream& in)
{
    ZTools::List<int> ids;
    for (std::string line; std::getline(in, line);) {
        const ZTools::List<ZTools::String> fields = ZTools::String(line.c_str()).SplitWhitespace();
        if (fields.Count() == 0)
            continue;
        // strtol saturates where atoi's result would be undefined.
        const long value = std::strtol(fields[0].CStr(), nullptr, 10);
        // Where long is wider than int, the clamp keeps the cast in range: 3000000000 becomes
        // 2147483647 with a 32-bit int.
        ids.Append(static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX)));
    }
    return ids;
}

void Z3DCore::FretNucleationDataImport(const ZTools::String& rawDataFile, int functionType, int functionId)
{
    const Recorder::Operation recorded(recorder);
    ZTools::Logger::Instance().Info("FretNucleationDataImport");
    if (recording) {
        recorder.Begin("FretNucleationDataImport");
        recorder.AddString("fretting_raw_data_file", rawDataFile);
        recorder.AddInt("fretting_function_type", functionType);
        recorder.AddInt("fretting_function_id", functionId);
        recorder.Write();
    }
    if (!frettingParams)
        throw ExceptionBase(113, "FretModelImport first");
    {
        // Nothing is read through this stream. The block closes it again before ReadFile opens the
        // file by its name.
        std::ifstream in;
        OpenInputFile(in, rawDataFile);
    }
    FrettingState& fretting = *frettingParams;
    // A later import works on the same life data object instead of a new one.
    if (!fretting.lifeData)
        fretting.lifeData = std::make_unique<ZTools::FrettingLifeData>();
    fretting.lifeData->ReadFile(rawDataFile);
    // Fit takes no arguments, so the function type and id must be set before it is called, and the
    // data must have been read.
    fretting.lifeData->fitType = functionType;
    fretting.lifeData->fitId = functionId;
    fretting.lifeData->Fit();
}

} // namespace ZCore
