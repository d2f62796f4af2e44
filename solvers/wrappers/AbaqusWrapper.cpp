#include "solvers/wrappers/AbaqusWrapper.h"

#include "base/FileIterator.h"
#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "base/Timers.h"
#include "core/Z3DCore.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisMeta.h"
#include "records/CrackGrowthData.h"
#include "solvers/abaqus/AbaqusCommandLine.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusDtpScript.h"
#include "solvers/results/AbaqusFilReader.h"
#include "solvers/results/DtpResultsReader.h"
#include "solvers/wrappers/CoreExceptions.h"
#include "solvers/wrappers/Recorder.h"

#include <fstream>

namespace ZCore {

namespace {

/// Starts a named timer and stops it when the scope ends, on every path.
class TimerScope {
public:
    TimerScope(const char* name, int level) : token(ZTools::Timers::Instance().Start(name, level)) {}
    ~TimerScope() { ZTools::Timers::Instance().Stop(token); }
    TimerScope(const TimerScope&) = delete;
    TimerScope& operator=(const TimerScope&) = delete;

private:
    int token;
};

void Warn(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

ZTools::String UpperField(ZTools::FileIterator& in, int index)
{
    return in.Field(index).Upper();
}

ZTools::AbaqusOutOptions& AbaqusOptions(ZTools::AnalysisOptions& options)
{
    auto* abaqus = dynamic_cast<ZTools::AbaqusOutOptions*>(&options);
    if (!abaqus)
        throw ExceptionBase(101, "ABAQUS analysis options");
    return *abaqus;
}

} // namespace

std::unique_ptr<ZTools::FemResults>
AbaqusWrapper::RunAnalysis(const ZTools::String& fileName, const ZTools::String& globalModelFile,
                           ZTools::AnalysisOptions& baseOptions, bool stepRun, int step,
                           const ZTools::String& replacement, const ZTools::String& pattern, ZTools::FemModel* model,
                           int* stateFlags, Z3DCore& core, int timerLevel)
{
    ZTools::AbaqusOutOptions& options = AbaqusOptions(baseOptions);
    if (!model)
        throw ExceptionBase(144, fileName);
    if (core.flawGeometry && core.flawGeometry->symmetryFlag)
        options.symmetric = true;
    if (!core.growthData)
        core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    if (options.map_state_opts.map_deformed_state) {
        ZTools::List<Z3DCore::MapFlags> flags;
        flags.Append(static_cast<Z3DCore::MapFlags>(1));
        core.MapState(flags, 0);
    }
    if (stepRun)
        options.only_write_files = false;

    const bool merging = MergesGlobal(options, globalModelFile, {ZTools::String("inp")});
    const ZTools::String job = RunBaseName(fileName, stepRun, step);
    const ZTools::String zdbName = job + ".zdb";
    CheckGlobalModelFile(globalModelFile);

    const ZTools::String deck = merging ? job + "_full.inp" : job + ".inp";
    const ZTools::String results = merging ? job + "_full.dtp" : job + ".dtp";

    // The job line names the deck that is written, so "_full" goes with a
    // merge exactly. The job reaches the solver's own command line, which
    // cannot quote it: a name it would split or misread is refused.
    if (options.command.IsEmpty()) {
        if (options.connect_global && !globalModelFile.IsEmpty() && !merging && options.connection_type != 4)
            ZTools::Logger::Instance().Warning(
                ZTools::TextCatalog::Instance().TranslateC("Global model file name %s not .inp file"),
                globalModelFile.CStr());
        CheckUnquotedJob(deck.PathFileName());
        options.data_check = options.only_write_files ? 1 : 0;
        ZTools::ComposeAbaqusCommandLine(ZTools::String(), deck, options);
    }
    ZTools::String command = options.command;
    if (stepRun) {
        command = RunCommandLine(options.command, true, pattern, replacement);
        if (!options.map_state_opts.restart_from.IsEmpty())
            command = ReplaceAll(command, "old_job=junk_0", "old_job=junk_1");
    }

    ZTools::AnalysisMeta meta = core.analysisMeta ? *core.analysisMeta : ZTools::AnalysisMeta();
    meta.analysisType = 4;
    meta.meshFile = job + ".inp";
    meta.resultFile = results;
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);

    if (options.contour_integral && core.templateParams) {
        if (options.quarter_point || options.front_elem_type != 1) {
            Warn("Element type settings incorrect for contour integral");
            options.contour_integral = false;
        }
        if (model->surfSetIds.Contains("all_void_faces")) {
            Warn("Contour integral for notch or void not supported");
            options.contour_integral = false;
        }
    }

    {
        const ZTools::String localDeck = job + ".inp";
        std::ofstream out(localDeck.CStr(), std::ios::out | std::ios::trunc);
        if (!out)
            throw BadFilename(localDeck);
        if (merging) {
            TimerScope timer("Merge models", timerLevel);
            ZTools::WriteAbaqusDeck(out, *model, options, 0);
            out.close();
            if (!out)
                throw BadFilename(localDeck);
            ZTools::FemModel global;
            if (!ZTools::TranslateAbaqusDeck(global, globalModelFile, 4, 0))
                throw FileReadError(globalModelFile);
            std::unique_ptr<ZTools::FemModel> merged = MergeModels(model, &global, options, core);
            if (!merged)
                throw FileReadError(globalModelFile);
            std::ofstream full(deck.CStr(), std::ios::out | std::ios::trunc);
            if (!full || !ZTools::WriteAbaqusDeck(full, *merged, options, 1))
                throw BadFilename(deck);
            full.close();
            if (!full)
                throw BadFilename(deck);
        } else {
            if (!ZTools::WriteAbaqusDeck(out, *model, options, 1))
                throw BadFilename(localDeck);
            out.close();
            if (!out)
                throw BadFilename(localDeck);
        }
    }

    core.extModels.Clear();
    core.extResults.Clear();

    if (!options.python_script.IsEmpty() && !RunPythonScript(options.python_exe, options.python_script, deck))
        return nullptr;

    const int version = ZTools::SettingsRegistry::Instance().ReadInt("z3d_abaqus", "version", 0);
    ZTools::String extraction;
    if (!ZTools::WriteAbaqusDtpScript(deck.PathWithoutExtension(), options, extraction, version))
        throw BadFilename(deck.PathDirectory().IsEmpty() ? ZTools::String("writeDtpFile.py")
                                                         : deck.PathDirectory() + "/writeDtpFile.py");

    core.WriteZdbSections(zdbName, meta);

    // A results file of an earlier run must never pass for this run's.
    MoveAsideOld(results);

    bool ran = false;
    {
        TimerScope timer("Run abaqus", timerLevel);
        ran = RunSolver(command, ZTools::String(), deck.PathWithoutExtension(), options.only_write_files,
                        options.del_anal_files, options.del_file_list, true, false);
    }
    if (ran && !options.only_write_files) {
        RunSolver(extraction, ZTools::String(), deck, false, false, ZTools::String(), false, false);
        if (!std::ifstream(results.CStr()))
            throw ExceptionBase(101, results);
        std::unique_ptr<ZTools::FemResults> read;
        {
            TimerScope timer("Read results", timerLevel);
            read = ReadResponse(results, model, stateFlags, core, true);
        }
        meta.resultFile = results;
        core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
        if (stateFlags)
            *stateFlags &= ~0x1;
        return read;
    }
    meta.resultFile = ZTools::String();
    core.analysisMeta = std::make_unique<ZTools::AnalysisMeta>(meta);
    if (stateFlags)
        *stateFlags &= ~0x1;
    return nullptr;
}

std::unique_ptr<ZTools::FemModel> AbaqusWrapper::MergeModels(ZTools::FemModel* local, ZTools::FemModel* global,
                                                             ZTools::AnalysisOptions& options, Z3DCore& core)
{
    if (!local || !global)
        return nullptr;
    return MergeSubmodel(*local, *global, options, core);
}

std::unique_ptr<ZTools::FemModel> AbaqusWrapper::TranslateDeck(const ZTools::String& fileName, std::istream&,
                                                               ZTools::List<ZTools::FileName>*, int flag1, int flag2)
{
    auto model = std::make_unique<ZTools::FemModel>();
    if (!ZTools::TranslateAbaqusDeck(*model, fileName, flag1, flag2))
        return nullptr;
    return model;
}

std::unique_ptr<ZTools::FemResults> AbaqusWrapper::ReadResponse(const ZTools::String& resultsFile,
                                                                ZTools::FemModel* model, int* stateFlags,
                                                                Z3DCore& core, bool mapToSubmodel)
{
    using Type = ZTools::FemResults::ResultsType;
    const bool hadSifData = core.growthData && core.growthData->HasSifData();
    auto results = std::make_unique<ZTools::FemResults>();
    const ZTools::String extension = resultsFile.PathExtension().Upper();
    if (extension != "FIL" && extension != "DTP")
        throw ExceptionBase(142, resultsFile);
    std::ifstream in(resultsFile.CStr(), std::ios::in | std::ios::binary);
    if (!in)
        throw BadFilename(resultsFile);
    if (extension == "FIL") {
        if (!ZTools::ReadAbaqusFil(in, *results, resultsFile))
            throw FileReadError(resultsFile);
        if (model)
            SpreadFacePressureToNodes(*model, *results);
    } else {
        in.close();
        if (!ZTools::ReadDtpResults(*results, resultsFile))
            throw FileReadError(resultsFile);
    }
    if (stateFlags) {
        *stateFlags |= 0x10;
        *stateFlags &= ~(0x20 | 0x40 | 0x100);
        if (results->HasType(static_cast<Type>(4), 0) || (model && HasFrontTemperature(*model, *results, -1)))
            *stateFlags |= 0x20;
        if (results->HasType(static_cast<Type>(16), 0) || (model && HasCrackFacePressure(*model, *results, -1)))
            *stateFlags |= 0x40;
        if (results->HasType(static_cast<Type>(8), 0))
            *stateFlags |= 0x100;
    }
    if (mapToSubmodel)
        MapResultsToSubmodel(results, core);
    if (model && results->HasType(static_cast<Type>(8), 0))
        EqualizeCrackPairPressures(*model, *results);
    // Values computed from earlier results no longer belong to these.
    if (hadSifData && core.growthData->steps.Count() > 0) {
        ZTools::CrackStep& last = core.growthData->steps[core.growthData->steps.Count() - 1];
        for (ZTools::CrackFront& front : last.fronts)
            for (ZTools::FrontPoint& point : front.points)
                point.ClearSifData();
    }
    return results;
}

void AbaqusWrapper::RecordAnalysisOptions(const ZTools::AnalysisOptions& options, Recorder& recorder)
{
    ZTools::List<ZTools::String> flagWords;
    RecordCommonOptions(options, flagWords, recorder);
}

bool AbaqusWrapper::RunSolver(const ZTools::String& command, const ZTools::String&, const ZTools::String& deckFile,
                              bool fileOnly, bool deleteFiles, ZTools::String deleteList, bool checkDat,
                              bool volumeMesh)
{
    const ZTools::String base = deckFile.PathWithoutExtension();
    WriteCommandFile(base, command);
    if (fileOnly)
        return false;
    // The listing of an earlier run must never be read as this run's.
    if (checkDat && !volumeMesh)
        MoveAsideOld(base + ".dat");
    const bool ran = RunCommandInDir(deckFile, command, ZTools::String());
    if (checkDat) {
        if (volumeMesh)
            CheckVolumeMesh(deckFile);
        else
            CheckDatFile(base);
    }
    if (deleteFiles && ran)
        DeleteFiles(DeletionList(base, deleteList));
    return ran;
}

void AbaqusWrapper::CheckDatFile(const ZTools::String& deckBase)
{
    const ZTools::String datName = deckBase + ".dat";
    std::ifstream in(datName.CStr());
    if (!in) {
        Warn("ABAQUS .dat file not created; check cmd/terminal for errors");
        Warn("To check ABAQUS license, run: abaqus licensing ru");
        throw ExceptionBase(202, ZTools::String());
    }
    ZTools::FileIterator lines(in);
    for (lines.Next(); lines.More(); lines.Next()) {
        const int count = lines.Peek();
        if (count >= 1 && UpperField(lines, 0) == "***ERROR:")
            throw ExceptionBase(202, "ABAQUS error; see .dat file");
        if (count >= 2 && UpperField(lines, 0) == "ANALYSIS" && UpperField(lines, 1) == "COMPLETE")
            return;
    }
    throw ExceptionBase(202, "ABAQUS analysis incomplete; see .dat file");
}

void AbaqusWrapper::CheckVolumeMesh(const ZTools::String& deckFile)
{
    const ZTools::String directory = deckFile.PathDirectory();
    const ZTools::String name =
        (directory.IsEmpty() ? ZTools::String() : directory + "/") + "volume_mesh_from_surface_mesh.inp";
    std::ifstream in(name.CStr());
    if (!in) {
        Warn("ABAQUS volume_mesh_from_surface_mesh.inp not created");
        return;
    }
    ZTools::FileIterator lines(in);
    for (lines.Next(); lines.More(); lines.Next()) {
        if (lines.Peek() < 2)
            continue;
        ZTools::String first = lines.Field(0);
        if (first.Length() > 8)
            first = first.Substring(0, 8);
        if (first.Lower() == "*element" && lines.Field(1).Lower() == "type=c3d4")
            return;
    }
    Warn("ABAQUS volume meshing failed to create tet elements");
}

ZTools::List<ZTools::String> AbaqusWrapper::DeletionList(const ZTools::String& base,
                                                         const ZTools::String& deleteList)
{
    ZTools::List<ZTools::String> names;
    const bool full = base.Length() >= 5 && base.Substring(base.Length() - 5, base.Length()) == "_full";
    for (const ZTools::String& item : deleteList.Split(',')) {
        const ZTools::String trimmed = TrimBlanks(item);
        const ZTools::String upper = trimmed.Upper();
        if (trimmed.IsEmpty() || upper == "DAT" || upper == "ODB")
            continue;
        const ZTools::String ext = "." + trimmed;
        names.Append(base + ext);
        names.Append(base + ext.Upper());
        if (!full) {
            names.Append(base + "_full" + ext);
            names.Append(base + "_full" + ext.Upper());
        }
    }
    return names;
}

void AbaqusWrapper::WriteModel(const ZTools::String&, std::ostream& out, ZTools::FemModel* model,
                               ZTools::FemResults*, Z3DCore& core, int deckMode)
{
    if (!model)
        return;
    const ZTools::AbaqusOutOptions defaults;
    ZTools::WriteAbaqusDeck(out, *model, core.abaqusOptions ? *core.abaqusOptions : defaults, deckMode);
}

} // namespace ZCore
