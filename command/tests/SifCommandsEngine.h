/*
 * Gives the tests of the flaw, analysis and SIF commands two engines, one over a recording core
 * and one over the real core, both filled by the same registration function. A played script
 * reaches a command, the command calls the core, and the recording core turns that call into one
 * line of text through its Text overloads and Log. The line goes into the list inherited from the
 * base and, if a file is set, into that file too. The helper at the end uses that file to show
 * that a script which must fail did so before it reached any of the logged calls.
 */
#pragma once
// An engine over the flaw insertion, analysis, SIF and SIF table commands
// (with the model file and run control commands scripts begin with) and a
// core that records those calls instead of making them.
#include "command/AnalysisCommands.h"
#include "command/FlawInsertCommands.h"
#include "command/ModelFileCommands.h"
#include "command/RunControlCommands.h"
#include "command/SifCommands.h"
#include "command/SifWriteCommands.h"
#include "command/tests/GroupEngine.h"
#include "command/tests/RecordingCore.h"
#include "base/tests/TestFiles.h"
#include "flaws/FlawGeometry.h"
#include "flaws/FlawPlacement.h"
#include "flaws/ParametricFlaw.h"
#include "flaws/UserMeshFlaws.h"
#include "growth/step/SifHistParams.h"
#include "records/AbaqusOutOptions.h"
#include "records/AnalysisOptions.h"
#include "records/SifCompParams.h"
#include "records/Units.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

/// The core with the calls of these commands recorded ("Name arg|arg|...").
/// A flaw is recorded as kind:type, its shape numbers, template radii and
/// template type, symmetry and bi-material settings and anchors.
struct SifRecordingCore : RecordingCore {
    using RecordingCore::Text;
    // Repeats the base's list template on purpose. The base version looks up Text in the base
    // class only, so it would cut doubles to integers and could not handle points or flaws; this
    // one hides it and sees the overloads below.
    template <class T>
    static std::string Text(const ZTools::List<T>& items)
    {
        std::string text = "[";
        for (int i = 0; i < items.Count(); ++i)
            text += (i > 0 ? "," : "") + Text(items[i]);
        return text + "]";
    }
    static std::string Text(double value)
    {
        // Stream formatting keeps up to six significant digits and drops trailing zeros, so 2.0
        // gives "2" and 0.5 gives "0.5", where std::to_string would give "0.500000".
        std::ostringstream out;
        out << value;
        return out.str();
    }
    // Coordinates are parted by spaces, which leaves the comma free to separate points within a
    // list: "[(0 0 1),(1 0 0)]".
    static std::string Text(const ZTools::Trivex& v) { return "(" + Text(v.x) + " " + Text(v.y) + " " + Text(v.z) + ")"; }
    // The packed word is written as a number, so expected lines must hold the same integer.
    static std::string Text(const ZTools::Units& units) { return std::to_string(units.word); }
    static std::string Text(const ZTools::FlawOrient& o)
    {
        std::string text = "axes";
        // All three rotation slots are written, used or not, as axis:magnitude. Axes {3,0,0} with
        // magnitudes {90,0,0} give "axes 3:90 0:0 0:0".
        for (int i = 0; i < 3; ++i)
            text += " " + std::to_string(o.rotationAxes[i]) + ":" + Text(o.rotationMags[i]);
        return text + " t" + Text(o.translation) + " x" + Text(o.xAxis) + " y" + Text(o.yAxis);
    }
    // The kind decides which type field counts, and the optional settings follow only when they
    // are present, so the expected text for a plain flaw stays short.
    static std::string Text(const ZTools::ParametricFlaw& flaw)
    {
        // Kind 0 reads the crack type, 1 the notch type, and any other value the void type.
        const int type = flaw.flawKind == 0 ? flaw.crackType : flaw.flawKind == 1 ? flaw.notchType : flaw.voidType;
        // A flaw of kind 0 and crack type 1 with shape numbers 2 and 3, no radii and template type
        // 0 reads "0:1 [2,3] radii[] tt0".
        std::string text = std::to_string(flaw.flawKind) + ":" + std::to_string(type) + " " + Text(flaw.shapeParams) +
                           " radii" + Text(flaw.templateParams.Radii) + " tt" +
                           std::to_string(flaw.templateParams.TemplateType);
        // The surface name and type are left out when the flag is off, so values set without the
        // flag do not show in the record.
        if (flaw.symmetryFlag)
            text += " sym " + Text(flaw.symmetrySurfName) + ":" + std::to_string(flaw.symmetrySurfType);
        if (flaw.biMaterialFlag)
            text += " bimat " + Text(flaw.biMaterialAngle);
        // All anchor nodes are listed, but only the first point and the first normal.
        if (flaw.anchorNodes.Count() > 0)
            text += " anchor " + Text(flaw.anchorNodes) + Text(flaw.anchorPoints[0]) +
                    std::to_string(flaw.anchorNormals[0]);
        // The mesh file and scaling exist only in the derived void type, so the cast finds out
        // whether the flaw has them; for other flaws it gives null and nothing is added.
        if (const auto* hole = dynamic_cast<const ZTools::UserMeshVoid*>(&flaw))
            text += " mesh " + Text(hole->meshFile) + ":" + Text(hole->scaling);
        return text;
    }
    // Lets the list template print a list of flaw pointers. The pointer is dereferenced unchecked,
    // so the lists must not hold null.
    static std::string Text(ZTools::ParametricFlaw* flaw) { return Text(*flaw); }
    static std::string Text(const ZTools::SifCompParams& p)
    {
        // The word jOnly appears only when the flag is set: "method 1 jOnly" against "method 1".
        return "method " + std::to_string(p.method) + (p.jOnly ? " jOnly" : "");
    }
    static std::string Text(const ZTools::SifPathParams& p)
    {
        // Both ends of the front range are printed even when they are equal, as in "fronts 1-1".
        return "fronts " + std::to_string(p.start_front) + "-" + std::to_string(p.final_front);
    }

    // Does the work of the base's Record again, because Record would convert its arguments with
    // the base overloads alone. Overrides for calls with doubles, units, flaws or parameter
    // structures must therefore use Log.
    template <class... Args>
    void Log(const char* name, const Args&... args)
    {
        std::string call = name;
        [[maybe_unused]] const char* separator = " ";
        ((call += separator + Text(args), separator = "|"), ...);
        calls.push_back(call);
        // The file is opened and closed for each call, so the line is on disk even if the process
        // exits right after. Calls that the base records through Record, such as CloseModel, are
        // kept in the list alone and do not reach this file.
        if (!callFile.empty())
            std::ofstream(callFile, std::ios::app) << call << '\n';
    }

    /// When set, every call is also appended to this file, so that a death
    /// test can tell whether the core was reached.
    std::string callFile;

    void InsertParamFlaw(ZTools::ParametricFlaw& flaw, const ZTools::FlawOrient& placement, int refinementLevel,
                         ZCore::Z3DCoreStatusHandler* statusHandler) override
    {
        // The handler is recorded as 1 or 0 for present or null, as its address would vary between
        // runs.
        Log("InsertParamFlaw", flaw, placement, refinementLevel, statusHandler != nullptr);
    }
    // Flaws, placements and refinement levels are three separate lists, each printed in its own
    // brackets, so a test can see whether their lengths and order agree.
    void InsertMultParamFlaw(ZTools::List<ZTools::ParametricFlaw*>& flaws,
                             const ZTools::List<ZTools::FlawOrient>& placements,
                             const ZTools::List<int>& refinementLevels,
                             ZCore::Z3DCoreStatusHandler* statusHandler) override
    {
        Log("InsertMultParamFlaw", flaws, placements, refinementLevels, statusHandler != nullptr);
    }
    void RunAnalysis(int modelType, const ZTools::String& fileName, const ZTools::AnalysisOptions& options) override
    {
        // The options are reduced to one flag telling whether the object passed is of the Abaqus
        // type; their other contents do not show in the record.
        const bool abaqus = dynamic_cast<const ZTools::AbaqusOutOptions*>(&options) != nullptr;
        Log("RunAnalysis", modelType, fileName, abaqus);
    }
    void ReadResponse(const ZTools::String& fileName, bool mapToSubmodel) override
    {
        Log("ReadResponse", fileName, mapToSubmodel);
    }
    void ReadCIData(const ZTools::String& fileName, ZTools::List<ZTools::Trivex>& frontNodes,
                    ZTools::List<ZTools::List<double>>& contourValues, bool flag) override
    {
        // The two lists are recorded by length and left as they were passed, so the command goes
        // on with whatever it put in them.
        Log("ReadCIData", fileName, frontNodes.Count(), contourValues.Count(), flag);
    }
    void ComputeSif(ZTools::SifCompParams& sifParams, bool throwErrors) override
    {
        // Nothing is computed and the parameters are not changed; only the method and the jOnly
        // flag reach the record.
        Log("ComputeSif", sifParams, throwErrors);
    }
    void ComputeJRings(ZTools::SifCompParams& sifParams, bool throwErrors) override
    {
        Log("ComputeJRings", sifParams, throwErrors);
    }
    void ComputeCOD(double distance, bool atNodes) override { Log("ComputeCOD", distance, atNodes); }
    // The history parameters are unnamed because they are left out of the record, so a test of
    // this call cannot check them through the list.
    void SifHistory(const ZTools::List<SifHistFlags>& flags, const ZTools::SifHistParams&,
                    const ZTools::String& growthDataFile, const ZTools::List<ZTools::String>& sifFiles,
                    bool interactive) override
    {
        Log("SifHistory", flags, growthDataFile, sifFiles, interactive);
    }
    void WriteSif(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                  const ZTools::List<WriteSifFlags>& flags, const ZTools::SifCompParams& sifParams,
                  const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override
    {
        // Flags print as their enum numbers and units as their words. Steps 1 to 4 without flags,
        // with method 1 and both unit words 5, give "WriteSif a.sif|1|2|3|4|[]|method 1|5|5".
        Log("WriteSif", fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits, displayUnits);
    }
    void WriteSERR(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                   const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                   const ZTools::Units& displayUnits) override
    {
        // This call takes no computation parameters, so the units follow the flags directly and
        // the line has one field fewer than that of WriteSif.
        Log("WriteSERR", fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits);
    }
    void WriteCOD(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                  const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                  const ZTools::Units& displayUnits) override
    {
        Log("WriteCOD", fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits);
    }
    void WriteEPJ(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                  const ZTools::List<WriteSifFlags>& flags, const ZTools::Units& femUnits,
                  const ZTools::Units& displayUnits) override
    {
        Log("WriteEPJ", fileName, crackStep, frontId, loadStep, loadSubstep, flags, femUnits, displayUnits);
    }
    void WriteResolvedSif(const ZTools::String& fileName, int crackStep, int frontId, int loadStep, int loadSubstep,
                          const ZTools::List<WriteResolvedFlags>& flags, const ZTools::SifCompParams& sifParams,
                          const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override
    {
        Log("WriteResolvedSif", fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits,
            displayUnits);
    }
    void WriteResolvedMaxDir(const ZTools::String& fileName, int crackStep, int frontId, int loadStep,
                             int loadSubstep, const ZTools::List<WriteResolvedFlags>& flags,
                             const ZTools::SifCompParams& sifParams, const ZTools::Units& femUnits,
                             const ZTools::Units& displayUnits) override
    {
        Log("WriteResolvedMaxDir", fileName, crackStep, frontId, loadStep, loadSubstep, flags, sifParams, femUnits,
            displayUnits);
    }
    void WriteSifPath(const ZTools::String& fileName, int loadStep, int loadSubstep,
                      const ZTools::SifPathParams& pathParams, const ZTools::List<WriteSifPathFlags>& flags,
                      const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override
    {
        // The path writers have no front id; the front range stands in the path parameters, behind
        // the two step numbers.
        Log("WriteSifPath", fileName, loadStep, loadSubstep, pathParams, flags, femUnits, displayUnits);
    }
    void WriteResolvedSifPath(const ZTools::String& fileName, int loadStep, int frontMatId,
                              const ZTools::SifPathParams& pathParams, const ZTools::List<WriteResolvedFlags>& flags,
                              const ZTools::Units& femUnits, const ZTools::Units& displayUnits) override
    {
        // The third field is the front material id here, where WriteSifPath has the load substep,
        // so the expected lines of the two are not interchangeable.
        Log("WriteResolvedSifPath", fileName, loadStep, frontMatId, pathParams, flags, femUnits, displayUnits);
    }
    void WriteResolvedMaxDirPath(const ZTools::String& fileName, int loadStep, int frontMatId,
                                 const ZTools::SifPathParams& pathParams,
                                 const ZTools::List<WriteResolvedFlags>& flags, const ZTools::Units& femUnits,
                                 const ZTools::Units& displayUnits) override
    {
        Log("WriteResolvedMaxDirPath", fileName, loadStep, frontMatId, pathParams, flags, femUnits, displayUnits);
    }
    void WriteSifHistory(const ZTools::String& fileName, int frontId, const ZTools::List<WriteSifHistFlags>& flags,
                         const ZTools::String& geometryName) override
    {
        Log("WriteSifHistory", fileName, frontId, flags, geometryName);
    }
    void WriteCrackData(const ZTools::String& fileName) override { Log("WriteCrackData", fileName); }
    void WriteKDerivData(const ZTools::String& fileName) override { Log("WriteKDerivData", fileName); }
    void WriteStdTempData(const ZTools::String& fileName) override { Log("WriteStdTempData", fileName); }
};

/// Enters the commands of this family (and the few every script starts
/// with) into an engine's table.
template <class Engine>
void AddSifCommands(Engine& engine)
{
    // The keys are the names scripts write, and a command not entered here is unknown to both
    // engines. The word template is needed because the engine's type is itself a template
    // parameter.
    engine.template Add<PCmdOpenMeshModel>("OpenMeshModel");
    engine.template Add<PCmdCloseModel>("CloseModel");
    engine.template Add<PCmdSetStatusFile>("SetStatusFile");
    engine.template Add<PCmdInsertParamFlaw>("InsertParamFlaw");
    engine.template Add<PCmdInsertMultParamFlaw>("InsertMultParamFlaw");
    engine.template Add<PCmdRunAnalysis>("RunAnalysis");
    engine.template Add<PCmdReadResponse>("ReadResponse");
    engine.template Add<PCmdReadCIData>("ReadCIData");
    engine.template Add<PCmdComputeSif>("ComputeSif");
    engine.template Add<PCmdComputeJRings>("ComputeJRings");
    engine.template Add<PCmdComputeCOD>("ComputeCOD");
    engine.template Add<PCmdSifHistory>("SifHistory");
    engine.template Add<PCmdWriteSif>("WriteSif");
    engine.template Add<PCmdWriteSERR>("WriteSERR");
    engine.template Add<PCmdWriteCOD>("WriteCOD");
    engine.template Add<PCmdWriteEPJ>("WriteEPJ");
    // Here the key is longer than the class name: the class PCmdWriteResolved serves
    // WriteResolvedSif.
    engine.template Add<PCmdWriteResolved>("WriteResolvedSif");
    engine.template Add<PCmdWriteResolvedMaxDir>("WriteResolvedMaxDir");
    engine.template Add<PCmdWriteSifPath>("WriteSifPath");
    engine.template Add<PCmdWriteResolvedSifPath>("WriteResolvedSifPath");
    engine.template Add<PCmdWriteResolvedMaxDirPath>("WriteResolvedMaxDirPath");
    engine.template Add<PCmdWriteSifHistory>("WriteSifHistory");
    engine.template Add<PCmdWriteCrackData>("WriteCrackData");
    engine.template Add<PCmdWriteKDerivData>("WriteKDerivData");
    engine.template Add<PCmdWriteStdTempData>("WriteStdTempData");
}

/// The family over the recording core.
struct SifCommandEngine : BatchEngine<SifRecordingCore> {
    // The base is complete before the commands are added, so the table and the core exist by then
    // and a script can be played as soon as the engine is built.
    explicit SifCommandEngine(const std::string& logPath) : BatchEngine(logPath) { AddSifCommands(*this); }
};

/// The family over the real core.
struct CoreCommandEngine : BatchEngine<> {
    // Differs from the recording engine only in its core type, so the same script can be played on
    // either one.
    explicit CoreCommandEngine(const std::string& logPath) : BatchEngine(logPath) { AddSifCommands(*this); }
};

/// A script that must end the run: its exit code, the lines of its error
/// frame and the status word the status file starts with.
struct ExitCase {
    // Shown in the failure trace, to tell the cases of one loop apart.
    const char* name;
    std::string script;
    int code;
    // Lines without newlines or borders; ErrorFrame adds those for the console and log check, and
    // the status check joins them on its own.
    std::vector<std::string> frame;
    const char* status;
};

/// The lines framed by two rules of 77 "=" and followed by an empty line.
inline std::string ErrorFrame(const std::vector<std::string>& lines)
{
    // The line {"a"} gives the rule, "a", the rule and an empty line; with no lines the two rules
    // follow each other directly.
    const std::string rule(77, '=');
    std::string frame = rule + "\n";
    for (const std::string& line : lines)
        frame += line + "\n";
    return frame + rule + "\n\n";
}

/// Runs each case after SetStatusFile on the recording core: the run ends
/// with the case's code and frame (on standard error and in the log), the
/// status file holds the word and the frame's lines, and the core saw no
/// call of this family.
inline void ExpectExitsBeforeTheCore(const TempDirectory& dir, const std::vector<ExitCase>& cases)
{
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one directory. An old log could satisfy the search for the frame, and an
        // old calls.txt would fail the final check, so all three go first. Removing a file that
        // does not exist is not an error.
        for (const char* file : {"playback.log", "status.txt", "calls.txt"})
            std::filesystem::remove(dir / file);
        const std::string frame = ErrorFrame(c.frame);
        // The child builds its own engine and sets the call file before playing anything.
        // SetStatusFile goes first in the script, so the status file is already named when the
        // failing command runs. The case also fails if the script returns without ending the
        // process.
        EXPECT_EXIT(
            {
                SifCommandEngine engine(dir / "playback.log");
                engine.core.callFile = dir / "calls.txt";
                engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n" + c.script + "\n");
            },
            testing::ExitedWithCode(c.code), testing::HasSubstr(frame));
        // The child's memory is gone by now, so the parent checks what it left on disk. The same
        // frame must be in the log as on standard error.
        EXPECT_NE(ReadTextFile(dir / "playback.log").find(frame), std::string::npos);
        // Builds the whole expected content: a status word W with the frame lines "a" and "b"
        // gives W, a and b on three lines, without the rules of "=".
        std::string status = c.status;
        for (const std::string& line : c.frame)
            status += "\n" + line;
        // The full text is compared, so an extra line in the status file fails the case as well.
        EXPECT_EQ(ReadTextFile(dir / "status.txt"), status + "\n");
        // The first logged call would create this file, so its absence shows that none was made.
        // OpenMeshModel and CloseModel do not write to it, so a script may use them before the
        // command that fails.
        EXPECT_FALSE(std::filesystem::exists(dir / "calls.txt"));
    }
}
