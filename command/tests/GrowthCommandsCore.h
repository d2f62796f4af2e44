/*
 * Gives the growth command tests a core that writes down its calls instead of growing cracks,
 * together with an engine that has the commands registered. A script played through the engine
 * reaches a command, the command calls the core, and the recording core turns that call into one
 * line of text. The same engine template also takes the real core, where a call does its work or
 * fails. The free functions build the error report that such a failure prints, and the fixture
 * installs the models and gives each test a directory before its body runs.
 */
#pragma once
#include "command/CrackGrowthCommands.h"
#include "command/GrowthParamCommands.h"
#include "command/RunControlCommands.h"
#include "command/tests/GroupEngine.h"
#include "command/tests/RecordingCore.h"

#include "base/tests/TestFiles.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/rates/GrowthCatalogue.h"

#include "records/AbaqusOutOptions.h"
#include "records/AnalysisOptions.h"
#include "records/AnsysOutOptions.h"
#include "records/GrowthParams.h"
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/NastranOutOptions.h"
#include "records/SierraOutOptions.h"
#include "records/SifCompParams.h"
#include "records/TarmekOutOptions.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

/// The core with its growth operations replaced by a record of their calls
/// ("Name arg|arg|..."), each call showing what a command must hand over.
struct GrowthRecordingCore : RecordingCore {
    // A stream's default format has six significant digits and drops trailing zeros: 0.1 gives
    // "0.1" and 50.0 gives "50". The expected call lines of the tests are written in this form.
    static std::string Number(double value)
    {
        std::ostringstream text;
        text << value;
        return text.str();
    }
    /// A text of the test's own for the recorded call.
    static ZTools::String Own(const std::string& text) { return text.c_str(); }
    // Coordinates are parted by spaces and points by commas, so (0,0,0) and (1,0.5,0) give "[0 0
    // 0,1 0.5 0]". An empty list gives "[]".
    static std::string Points(const ZTools::List<ZTools::Trivex>& points)
    {
        std::string text = "[";
        for (int i = 0; i < points.Count(); ++i)
            text += (i > 0 ? "," : "") + Number(points[i].x) + " " + Number(points[i].y) + " " + Number(points[i].z);
        return text + "]";
    }
    // Two increments stand for the whole record, as in "dist=0.1 cycles=0"; a change in another
    // growth variable does not show in the recorded call.
    static std::string Step(const ZTools::GrowthVariables& variables)
    {
        return "dist=" + Number(variables.distStep) + " cycles=" + Number(variables.cyclesStep);
    }
    // The comma goes in front of a radius once the text has content, so radii 0.1 and 0.2 of type
    // 1 give "radii=[0.1,0.2] kind=1", and no radii give "radii=[]".
    static std::string Template(const ZTools::TemplateParams& params)
    {
        std::string radii;
        for (const double radius : params.Radii)
            radii += (radii.empty() ? "" : ",") + Number(radius);
        return "radii=[" + radii + "] kind=" + std::to_string(params.RadiusType);
    }

    /// The solver class of a run's options.
    static ZTools::String OptionsKind(const ZTools::AnalysisOptions& options)
    {
        // The casts go by the object's run-time class, because the core receives the options as a
        // reference to their base. Options of none of the five classes fall through to "plain".
        if (dynamic_cast<const ZTools::AbaqusOutOptions*>(&options))
            return "ABAQUS";
        if (dynamic_cast<const ZTools::AnsysOutOptions*>(&options))
            return "ANSYS";
        if (dynamic_cast<const ZTools::NastranOutOptions*>(&options))
            return "NASTRAN";
        if (dynamic_cast<const ZTools::SierraOutOptions*>(&options))
            return "SIERRA";
        if (dynamic_cast<const ZTools::TarmekOutOptions*>(&options))
            return "TARMEK";
        return "plain";
    }

    // The status handler is recorded as present or absent, since its address would differ from run
    // to run. The fits are recorded by their number.
    void GrowCrack(ZTools::SifCompParams& sif, ZTools::GrowthVariables& variables, ZTools::TemplateParams& templates,
                   ZTools::List<ZTools::FitFrontParams::FitData>& fits, const ZTools::String& fileName,
                   ZCore::Z3DCoreStatusHandler* status, bool checkFit) override
    {
        Record("GrowCrack", sif.method, Own(Step(variables)), Own(Template(templates)), fits.Count(), fileName,
               status != nullptr, checkFit);
    }
    void GrowCrackFromFile(const ZTools::Dict<int, ZTools::String>& readFiles, ZTools::SifCompParams& sif,
                           ZTools::TemplateParams& templates, ZTools::List<ZTools::FitFrontParams::FitData>& fits,
                           const ZTools::String& saveFile, ZCore::Z3DCoreStatusHandler* status) override
    {
        std::string files;
        // Looking the fronts up by number gives an ascending order that does not depend on the
        // dictionary: files for fronts 2 and 0 read "0:a,2:b". Front numbers outside 0 to 9 are
        // not looked up, so a test must keep to that range.
        for (int front = 0; front < 10; ++front)
            if (const ZTools::String* file = readFiles.Find(front))
                files += (files.empty() ? "" : ",") + std::to_string(front) + ":" + file->CStr();
        Record("GrowCrackFromFile", Own(files), sif.method, Own(Template(templates)), fits.Count(), saveFile,
               status != nullptr);
    }
    // The old points and the norms are not members of the base merge record. They are reached
    // through an unchecked downcast, so a caller must pass a CrackMergeData; with another record
    // the read would be undefined.
    void GrowMergeCrack(ZTools::SifCompParams& sif, ZTools::GrowthVariables& variables,
                        ZTools::TemplateParams& templates, ZTools::List<ZTools::FitFrontParams::FitData>& fits,
                        const ZTools::String& fileName, ZCore::FrontMergeDescription& merge,
                        ZCore::Z3DCoreStatusHandler* status) override
    {
        // The growth commands hand over their merge record whole.
        const auto& carried = static_cast<const CrackMergeData&>(merge);
        Record("GrowMergeCrack", sif.method, Own(Step(variables)), Own(Template(templates)), fits.Count(), fileName,
               Own(Points(merge.mergeFitPoints)), merge.mergeFronts, merge.mergeOrder, merge.unmergedFronts,
               Own(Points(merge.unmergedFitPoints)), merge.skippedFronts,
               Own(Points(carried.oldPoints)), Own(Points(carried.norms)),
               merge.frontRenumbering.Count(), status != nullptr);
    }
    // The plan is reduced to its step limit and stop criteria, and the options to their solver
    // class and merge tolerance. A test that cares about another member has to add it to the
    // record.
    void AutoGrowth(int modelType, int curStep, const ZTools::String& fileName, const ZTools::SifCompParams& sif,
                    const ZTools::GrowthPlan& plan, const ZTools::TemplateParams& templates,
                    const ZTools::List<ZTools::FitFrontParams::FitData>& fits, ZTools::AnalysisOptions& options,
                    ZCore::Z3DCoreStatusHandler* status, ZCore::Z3DCoreGrowthStatus* growthStatus,
                    bool checkFit) override
    {
        Record("AutoGrowth", modelType, curStep, fileName, sif.method,
               Own("steps=" + std::to_string(plan.maxSteps) + " stops=" + std::to_string(plan.stopCriteria)),
               Own(Template(templates)), fits.Count(), OptionsKind(options),
               Own("tol=" + Number(options.merge_tol)), status != nullptr, growthStatus != nullptr, checkFit);
    }
    void CheckGrowthStatus(const ZTools::String& fileName, int step, bool print, bool sxTransition, double lambda,
                           bool debugPlotPairs) override
    {
        Record("CheckGrowthStatus", fileName, step, print, sxTransition, Own(Number(lambda)), debugPlotPairs);
    }
    // The order is SIF method, growth type, number of growth rates, step, throwErrors. Nothing is
    // stored in the core's growthParams, so a later statement finds there what the test put in.
    void ComputeGrowthParams(ZTools::SifCompParams& sif, ZTools::GrowthParams& params,
                             ZTools::GrowthVariables& variables, bool throwErrors) override
    {
        Record("ComputeGrowthParams", sif.method, params.growthType, params.GrowthRates().Count(), Own(Step(variables)),
               throwErrors);
    }
    // The load schedule appears as 1 or 0 for present or absent. An empty file name leaves a bare
    // "|" at the end of the line.
    void SetGrowthParams(const ZTools::GrowthParams& params, const ZTools::GrowthVariables& variables,
                         const ZTools::String& fileName) override
    {
        Record("SetGrowthParams", params.growthType, params.GrowthRates().Count(), params.loadSchedule != nullptr,
               Own(Step(variables)), fileName);
    }
    void ReadGrowthParams(const ZTools::String& fileName) override { Record("ReadGrowthParams", fileName); }
    void SaveGrowthParams(const ZTools::String& fileName) override
    {
        Record("SaveGrowthParams", fileName);
        Touch(fileName);
    }
    // Flags are recorded as their numbers, in the order given and with repeats kept: [COMMA, KI,
    // COMMA] becomes "[4,8,4]".
    void WriteGrowthParams(const ZTools::String& fileName, int step, int frontId,
                           const ZTools::List<WriteSifFlags>& flags) override
    {
        Record("WriteGrowthParams", fileName, step, frontId, flags);
    }
    void ReadFullGrowthHist(const ZTools::String& fileName) override { Record("ReadFullGrowthHist", fileName); }
    void SetLoadSchedule(const ZTools::String& fileName) override { Record("SetLoadSchedule", fileName); }
};

/// The text as a regular expression that matches it literally.
inline std::string MatchLiterally(const std::string& text)
{
    std::string pattern;
    for (const char c : text) {
        // Error texts hold file names with dots and parentheses, which a death test would read as
        // operators. "(a.txt)" becomes "\(a\.txt\)", while "=" and line breaks pass unchanged.
        if (std::string("\\()[]{}.*+?^$|").find(c) != std::string::npos)
            pattern += '\\';
        pattern += c;
    }
    return pattern;
}

/// The framed report that ends a run: the lines between two rules of 77 "=".
inline std::string ErrorFrame(const std::vector<std::string>& lines)
{
    const std::string rule(77, '=');
    std::string frame = rule + "\n";
    for (const std::string& line : lines)
        frame += line + "\n";
    // The empty line after the closing rule belongs to the frame, so a search for the frame also
    // demands that line.
    return frame + rule + "\n\n";
}

/// A test of the growth commands: the growth models and the load schedule
/// installed as at start-up, and a directory of its own.
struct GrowthCommandsFixture : testing::Test {
    // This runs before each test body, so both installs must stand being repeated within one
    // process.
    void SetUp() override
    {
        ZTools::InstallGrowthModels();
        ZTools::InstallLoadSchedule();
    }
    // One directory serves a whole test. Cases that loop inside a test share it and have to clear
    // what the case before left behind.
    TempDirectory dir;
};

/// Enters the growth commands of a batch run under their names.
template <class Engine>
void AddGrowthCommands(Engine& engine)
{
    // The word "template" is needed because the engine's type depends on the template argument;
    // without it the "<" would be parsed as a comparison. A command that is not added here is
    // unknown to the scripts.
    engine.template Add<PCmdComputeGrowthParams>("ComputeGrowthParams");
    engine.template Add<PCmdSetGrowthParams>("SetGrowthParams");
    engine.template Add<PCmdReadGrowthParams>("ReadGrowthParams");
    engine.template Add<PCmdSaveGrowthParams>("SaveGrowthParams");
    engine.template Add<PCmdWriteGrowthParams>("WriteGrowthParams");
    engine.template Add<PCmdReadFullGrowthHist>("ReadFullGrowthHist");
    engine.template Add<PCmdSetLoadSchedule>("SetLoadSchedule");
    engine.template Add<PCmdGrowCrack>("GrowCrack");
    engine.template Add<PCmdGrowCrackFromFile>("GrowCrackFromFile");
    engine.template Add<PCmdGrowMergeCrack>("GrowMergeCrack");
    engine.template Add<PCmdAutoGrowth>("AutoGrowth");
    engine.template Add<PCmdCheckGrowthStatus>("CheckGrowthStatus");
    // Not a growth command itself, but scripts of failing runs need it to name the file in which
    // the run's status can be read afterwards.
    engine.template Add<PCmdSetStatusFile>("SetStatusFile");
}

/// An engine over the growth commands, on a core of the given kind (the
/// recording one, or the real core where its own checks matter).
template <class Core>
struct GrowthEngine : BatchEngine<Core> {
    // The base is complete by now, with its core, log, command table and playback, so the commands
    // can be entered. Making an engine also makes its playback the current one, so just one engine
    // can be played at a time.
    explicit GrowthEngine(const std::string& logPath) : BatchEngine<Core>(logPath) { AddGrowthCommands(*this); }
};
