// The growth step driver of automatic growth: analyse the current step,
// then fit, grow, re-mesh, analyse and check step after step until a stop
// criterion holds.
#include "core/Z3DCore.h"

#include "core/CoreTiming.h"
#include "core/KeptAnalysis.h"
#include "base/Logger.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "flaws/FlawGeometry.h"
#include "mesher/frontend/TemplateParams.h"
#include "records/AnalysisMeta.h"
#include "records/AnalysisOptions.h"
#include "records/CrackGrowthData.h"
#include "records/CrackTraction.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepMap.h"
#include "records/StepFileName.h"
#include "records/SifCompParams.h"
#include "solvers/wrappers/CodeWrapper.h"
#include "solvers/wrappers/CoreExceptions.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace ZCore {

namespace {

void DriverWarn(const char* text)
{
    ZTools::Logger::Instance().Warning("%s", ZTools::TextCatalog::Instance().TranslateC(text));
}

/// "_STEP_" and the step number of at least three digits.
ZTools::String StepSuffix(int step)
{
    ZTools::String suffix;
    ZTools::StepFileName(suffix, step, "STEP");
    return suffix;
}

ZTools::String StepBase(const ZTools::String& base, int step)
{
    ZTools::String name = base;
    ZTools::StepFileName(name, step, "STEP");
    return name;
}

/// The front-fit record with which fitting starts over after the fronts changed.
ZTools::FitFrontParams::FitData ResetFitRecord()
{
    ZTools::FitFrontParams::FitData fit;
    fit.smoothingType = ZTools::FitFrontParams::FIXED_ORDER_POLY;
    fit.polyOrder = 3;
    fit.discardFirst = fit.discardLast = 1;
    fit.extrapFirst = fit.extrapLast = 3.0;
    fit.multiPolyRatio = 5;
    fit.movingPolyRange = 15;
    fit.retainAllNodes = false;
    fit.autoAdjustFit = true;
    fit.partialFit = false;
    fit.partialExtTolerance = 0.0;
    return fit;
}

bool FileOpens(const ZTools::String& name)
{
    std::ifstream in(name.CStr());
    return static_cast<bool>(in);
}

} // namespace

void Z3DCore::AnalyseGrowthStep(const ZTools::String& fileBase, const ZTools::String& globalFile,
                                CodeWrapper& wrapper, ZTools::AnalysisOptions& options, int step, int startStep,
                                Z3DCoreGrowthStatus* status, int timerLevel)
{
    if (status)
        status->SetStep(step, 0);
    if (options.cface_tract)
        ApplyCrackTractions(options.composite_tets);
    if (options.cface_contact)
        EnableCrackFaceContact();
    if (status)
        status->SetStep(step, 1);
    // A step that fails or is stopped leaves no database naming results
    // that are not there, an earlier run's step files as they were, and the
    // core naming the analysis before it.
    KeptAnalysis kept(*this);
    std::unique_ptr<ZTools::FemResults> results =
        wrapper.RunAnalysis(fileBase, globalFile, options, true, step, StepSuffix(step), StepSuffix(startStep),
                            femModel.get(), &stateFlags, *this, timerLevel);
    kept.Commit();
    femResults = std::move(results);
    resultsOfEarlierMesh = false;
}

void Z3DCore::ComputeCurrentSifs()
{
    // An analysis that gave no results leaves nothing to compute SIFs from.
    if (!femModel)
        throw ExceptionBase(151, ZTools::String());
    RequireCurrentResults(152, 0);
    ComputeSifs(*femModel, *femResults, *sifCompParams);
}

void Z3DCore::SaveStepDatabase(const ZTools::String& fileName)
{
    if (!analysisMeta)
        analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
    // Written whole or not at all; a database that cannot be written ends the run.
    WriteZdbSections(fileName, *analysisMeta);
}

void Z3DCore::RefuseGrowthRunStepFiles(const ZTools::String& fileBase, int modelType, bool merging, int step,
                                       bool grown) const
{
    const ZTools::String job = CodeWrapper::RunBaseName(fileBase, true, step);
    ZTools::List<FileTarget> targets = RunFileTargets(job + ".zdb", modelType, merging);
    if (grown) {
        const ZTools::String flawFile = GrowthFlawFile(fileBase, step);
        targets.Append(FileTarget {"file_name", flawFile + ".crk"});
        targets.Append(FileTarget {"file_name", flawFile + ".frt"});
        for (FileTarget& target : targets)
            target.kind = FileTarget::Other;
    }
    RefuseFileTargets(targets);
}

bool Z3DCore::AddsExternalTractions() const
{
    return growthParams && growthParams->growthType == ZTools::GrowthParams::SUBCRITICAL && loadStepMap &&
           loadStepMap->ExternalTractions().Count() > 0;
}

bool Z3DCore::GrowthStartHasResults() const
{
    return (stateFlags & Results) && !resultsOfEarlierMesh && !AddsExternalTractions();
}

void Z3DCore::RefuseGrowthRun(const ZTools::String& fileBase, const ZTools::String& globalFile, int modelType,
                              const ZTools::String& command, int startStep, int stepLimit) const
{
    if (!(stateFlags & InsertedFlaw))
        return;
    // The steps' files are made from the base name as the run goes; those of
    // the steps a limit names are checked before anything is written, any
    // later one before its step writes.
    const bool merging = !globalFile.IsEmpty();
    const int checkedSteps = std::max(stepLimit, 1);
    for (int step = startStep; step <= startStep + checkedSteps; ++step)
        RefuseGrowthRunStepFiles(fileBase, modelType, merging, step, step > startStep);

    // Every step's command line is this one with the start step's suffix
    // replaced by the step's: one that does not name the first step it runs
    // would solve another deck, so it is refused before any mesh or solve.
    const int firstRun = GrowthStartHasResults() ? startStep + 1 : startStep;
    CodeWrapper::RequireStepJob(command, CodeWrapper::ReplaceAll(command, StepSuffix(startStep), StepSuffix(firstRun)),
                                CodeWrapper::RunBaseName(fileBase, true, firstRun), StepSuffix(startStep));
}

int Z3DCore::RunGrowthSteps(const ZTools::String& fileBase, const ZTools::String& globalFile, CodeWrapper& wrapper,
                            ZTools::AnalysisOptions& options, int startStep, int stepLimit,
                            Z3DCoreStatusHandler* statusHandler, Z3DCoreGrowthStatus* status, bool checkFit)
{
    const bool keepFlawFiles = ZTools::SettingsRegistry::Instance().ReadBool("prog_defs", "save_crk_file", false);
    if (!(stateFlags & InsertedFlaw))
        return 0;
    // The files of the steps up to checkedSteps were checked before the run
    // began (RefuseGrowthRun); a later step's are checked before it writes.
    const int modelType = wrapper.SolverCode();
    const bool merging = !globalFile.IsEmpty();
    const int checkedSteps = std::max(stepLimit, 1);
    if (status)
        status->Show();

    // Results of the mesh before the last insertion are not the start
    // step's: it is analysed first, as one without results.
    const bool startAnalysed = GrowthStartHasResults();
    if (AddsExternalTractions()) {
        const auto& external = loadStepMap->ExternalTractions();
        stateFlags &= ~Results;
        options.cface_tract = true;
        if (!crackTractions) {
            crackTractions = std::make_unique<ZTools::CrackTractionList>();
            crackTractions->nextId = 1;
        }
        if (!analysisMeta)
            analysisMeta = std::make_unique<ZTools::AnalysisMeta>();
        for (const auto entry : external) {
            auto traction = std::make_unique<ZTools::ExternalCrackTraction>();
            traction->id = crackTractions->nextId++;
            traction->solverCode = entry.value.modelType;
            traction->meshFile = entry.value.meshFile;
            traction->stressFile = entry.value.stressFile;
            traction->loadStep = entry.value.extStep;
            traction->substep = entry.value.extSubStep;
            traction->modal = entry.value.modal;
            traction->stressScale = 1.0;
            traction->loadCase = entry.key;
            crackTractions->tractions.Append(std::move(traction));
            analysisMeta->loadSteps.Append({"External Dist CFT", ZTools::AnalysisMeta::Z3D});
        }
    }

    if (!startAnalysed) {
        Timed("Initial analysis", 1, [&] {
            AnalyseGrowthStep(fileBase, globalFile, wrapper, options, startStep, startStep, status, 2);
        });
    }
    if (!sifCompParams)
        sifCompParams = std::make_unique<ZTools::SifCompParams>();
    ComputeCurrentSifs();
    int stopBits = 0;
    if (growthData && growthData->steps.Count() > 1)
        CheckGrowthStep(stopBits);
    const ZTools::String startDatabase = StepBase(fileBase, startStep) + ".zdb";
    if (FileOpens(startDatabase))
        SaveStepDatabase(startDatabase);

    bool stop = growthPlan && (growthPlan->stopCriteria & ZTools::GrowthPlan::MAX_CYCLES) && growthData &&
                growthData->TotalCycles() > growthPlan->maxCycles;
    if (!growthVariables)
        growthVariables = std::make_unique<ZTools::GrowthVariables>();
    if (growthParams && growthParams->growthType == ZTools::GrowthParams::SUBCRITICAL && growthPlan &&
        !(growthPlan->stopCriteria & ZTools::GrowthPlan::MAX_STEPS))
        stepLimit = -1;

    int reached = startStep;
    for (int i = 1; !stop; ++i) {
        const int step = startStep + i;
        Timed(ZTools::String::Format("Growth step %d", i).CStr(), 1, [&] {
            ResetFitForChangedFronts();
            ZTools::List<ZTools::FitFrontParams::FitData> fits =
                fitFrontData ? *fitFrontData : ZTools::List<ZTools::FitFrontParams::FitData>();
            if (!CheckFit(*femModel, *femResults, *sifCompParams, *growthParams, *growthVariables, fits, i, checkFit))
                throw ExceptionBase(180, ZTools::String());
            if (status)
                status->SetStep(step, 2);

            if (i > checkedSteps)
                RefuseGrowthRunStepFiles(fileBase, modelType, merging, step, true);
            const ZTools::String flawFile = GrowthFlawFile(fileBase, step);
            stateFlags &= ~GrowStepDone;
            Timed("Extend the crack", 2, [&] { GrowAndRemesh(false, statusHandler, flawFile); });
            if (!keepFlawFiles && (stateFlags & GrowStepDone) && FileOpens(flawFile + ".crk")) {
                std::error_code error;
                if (!std::filesystem::remove((flawFile + ".crk").CStr(), error))
                    ZTools::Logger::Instance().Warning(
                        ZTools::TextCatalog::Instance().TranslateC("Error deleting file: %s"),
                        (flawFile + ".crk").CStr());
            }
            if (!(stateFlags & GrowStepDone))
                throw ExceptionBase(165, ZTools::String());

            Timed("FEM analysis", 2, [&] {
                AnalyseGrowthStep(fileBase, globalFile, wrapper, options, step, startStep, status, 3);
            });
            Timed("Compute SIF's", 2, [&] { ComputeCurrentSifs(); });
            stop = CheckGrowthStep(stopBits);
            lastGrowthStep = step;
            reached = step;
            SaveStepDatabase(StepBase(fileBase, step) + ".zdb");
            if (stepLimit > 0 && i + 1 > stepLimit) {
                stop = true;
                stopBits = 0x40;
                ZTools::CrackStep& last = growthData->steps[-1];
                last.stopReason = ZTools::CrackStep::MAX_STEPS;
                last.presence |= ZTools::CrackStep::HAS_STOP_REASON;
            }
        });
    }
    if (status)
        status->Hide();
    modelFileName = StepBase(fileBase, reached);
    if (FileOpens(modelFileName + ".zdb"))
        databaseFile = modelFileName + ".zdb";
    return stopBits;
}

void Z3DCore::ResetFitForChangedFronts()
{
    if (!growthData || growthData->steps.Count() == 0)
        return;
    const int lastFronts = growthData->steps[-1].fronts.Count();
    const bool fitAdjusts = !fitFrontData || fitFrontData->Count() == 0 || (*fitFrontData)[0].autoAdjustFit;
    const bool split = flawGeometry && flawGeometry->fronts.Count() == 1 && lastFronts > 1 && fitAdjusts;
    const bool removed = !split && growthData->steps.Count() >= 2 &&
                         lastFronts < growthData->steps[-2].fronts.Count();
    if (split) {
        DriverWarn("Reset fitting and extension for split front");
        if (templateParams && templateParams->RadiusType == 0)
            ShrinkTemplateRadius(0.75, "the front split");
    } else if (removed) {
        DriverWarn("Reset fitting and extension for front removed");
    } else {
        return;
    }
    fitFrontData = std::make_unique<ZTools::List<ZTools::FitFrontParams::FitData>>();
    for (int i = 0; i < lastFronts; ++i)
        fitFrontData->Append(ResetFitRecord());
    for (double& multiplier : growthVariables->frontMult)
        multiplier = 1.0;
}

void Z3DCore::ShrinkTemplateRadius(double factor, const char* reason)
{
    if (!templateParams || templateParams->Radii.Count() == 0)
        return;
    const double before = templateParams->Radii[0];
    templateParams->ScaleRadii(factor);
    const char* unit = templateParams->RadiusType == ZTools::TemplateParams::RelativeRadius ? " %" : "";
    ZTools::Logger::Instance().Warning(
        ZTools::TextCatalog::Instance().TranslateC("Template radius %g%s becomes %g%s for this step: %s"), before,
        unit, templateParams->Radii[0], unit, ZTools::TextCatalog::Instance().TranslateC(reason));
}

ZTools::String Z3DCore::GrowthFlawFile(const ZTools::String& fileBase, int step) const
{
    ZTools::String directory = ".";
    if (workingDirectory.IsEmpty()) {
        directory = fileBase.PathDirectory();
        if (directory.IsEmpty())
            directory = ".";
    }
    // Named like the step's other files: a name of the suffix alone, left
    // behind by a failed step, would tell nobody which model it belongs to.
    // The re-meshing writes it with ".crk" for its extension.
    return directory + "/" + fileBase.PathFileName().PathWithoutExtension() + StepSuffix(step);
}

} // namespace ZCore
