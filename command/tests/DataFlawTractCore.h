/*
 * Lets tests play statements of several command families against a core whose operations are
 * recorded instead of carried out. Each override turns its arguments into one recorded call, with
 * vectors, tables and records first reduced to short text by the static helpers, so a test can
 * compare whole calls as strings. The engine registers the commands under the words that scripts
 * use and runs them against that core. ExpectBatchExits covers statements that end the process: it
 * runs a new engine in a child process and compares the exit code, standard error, the log and the
 * status file.
 */
#pragma once
#include "command/tests/ErrorFrames.h"
#include "base/InterpFunc.h"
#include "command/CrackTractCommands.h"
#include "command/FatigueDataCommands.h"
#include "command/FileFlawCommands.h"
#include "command/MeshingCommands.h"
#include "command/RunControlCommands.h"
#include "command/tests/GroupEngine.h"
#include "command/tests/RecordingCore.h"
#include "core/CoreRecords.h"
#include "flaws/FlawPlacement.h"
#include "mesher/frontend/MeshParams.h"
#include "mesher/frontend/TemplateParams.h"

#include "base/tests/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

/// The core with the operations of the growth data, file flaw, meshing and
/// traction commands replaced by a record of their calls. Reals are written
/// with the stream's default formatting, vectors as "(x y z)", tables as
/// their points.
struct DataFlawTractCore : RecordingCore {
    // Default stream formatting keeps six significant digits, so 0.1 gives 0.1 and 1234567 gives
    // 1.23457e+06; two values that differ only beyond that look alike in a record. Integers passed
    // here convert to double, and 4 still prints as 4.
    static ZTools::String Real(double value)
    {
        std::ostringstream out;
        out << value;
        return out.str().c_str();
    }
    // Spaces separate the components, which leaves the comma free to separate whole vectors in
    // Vecs.
    static ZTools::String Vec(const ZTools::Trivex& v)
    {
        return "(" + Real(v.x) + " " + Real(v.y) + " " + Real(v.z) + ")";
    }
    // An empty list gives [], and two points give text such as [(0 0 0),(1 0 0)].
    static ZTools::String Vecs(const ZTools::List<ZTools::Trivex>& vectors)
    {
        ZTools::String text = "[";
        for (int i = 0; i < vectors.Count(); ++i)
            text = text + (i > 0 ? "," : "") + Vec(vectors[i]);
        return text + "]";
    }
    // Takes a list of any element type that converts to double; 0.5 and 2 give [0.5,2].
    template <class T>
    static ZTools::String Reals(const ZTools::List<T>& values)
    {
        ZTools::String text = "[";
        for (int i = 0; i < values.Count(); ++i)
            text = text + (i > 0 ? "," : "") + Real(values[i]);
        return text + "]";
    }
    // Writes each point as first:second and the range mode after the @, so the points (0, 1) and
    // (2, 3) with mode 0 give [0:1,2:3]@0. The mode is part of the text because two tables with
    // equal points can still differ in it.
    static ZTools::String Table(const ZTools::InterpFunc& table)
    {
        ZTools::String text = "[";
        for (int i = 0; i < table.Points().Count(); ++i)
            text = text + (i > 0 ? "," : "") + Real(table.Points()[i].first) + ":" + Real(table.Points()[i].second);
        return text + "]@" + Real(table.RangeMode());
    }
    // Curve i is written with z value i, so there must be at least as many z values as curves. One
    // curve at z = 5 with the point (0, 1) and mode 0 gives {5=[0:1]@0}.
    static ZTools::String Table(const ZTools::InterpFunc2D& table)
    {
        ZTools::String text = "{";
        for (int i = 0; i < table.Curves().Count(); ++i)
            text = text + (i > 0 ? "," : "") + Real(table.ZValues()[i]) + "=" + Table(table.Curves()[i]);
        return text + "}";
    }
    // Both members are written whatever the source is, so source 0 with temperature 20 gives
    // T0/20.
    static ZTools::String Temp(const ZTools::CftTemperature& t)
    {
        return "T" + Real(t.source) + "/" + Real(t.constantTemperature);
    }
    static ZTools::String Orient(const ZTools::FlawOrient& o)
    {
        return "at" + Vec(o.translation) + "x" + Vec(o.xAxis) + "y" + Vec(o.yAxis);
    }
    // Reduces the template to three settings; a test on another setting has to read lastTemplate.
    static ZTools::String Templ(const ZTools::TemplateParams& t)
    {
        return "elem" + Real(t.FrontElemType) + "/notch" + Real(t.NotchParamType) + "/rings" + Real(t.NumRings);
    }

    /// The template record of the last file or merged flaw insertion.
    ZTools::TemplateParams lastTemplate;

    void IntegrateStep(int step) override { Record("IntegrateStep", step); }
    // The growth parameters are not recorded, and of the path parameters start_front alone is, so
    // a comparison of these calls says nothing about the rest of the two records.
    void WriteFatigueData(const ZTools::String& fileName, const ZTools::List<WriteFatigueFlags>& flags, int step,
                          int front, int point, const ZTools::GrowthParams&,
                          const ZTools::SifPathParams& pathParams) override
    {
        Record("WriteFatigueData", fileName, flags, step, front, point, pathParams.start_front);
    }
    void WriteGrowthData(const ZTools::String& fileName, int step, int front, int event,
                         const ZTools::List<WriteGrowthFlags>& flags, const ZTools::GrowthParams&) override
    {
        Record("WriteGrowthData", fileName, step, front, event, flags);
    }
    void WriteGrowthRateFile(const ZTools::String& fileName, int step) override
    {
        Record("WriteGrowthRateFile", fileName, step);
    }
    void DebugDumpGrowthData(const ZTools::String& fileName, int step, int front, int point) override
    {
        Record("DebugDumpGrowthData", fileName, step, front, point);
    }

    void InsertFileFlaw(const ZTools::String& fileName, const ZTools::FlawOrient& placement,
                        const ZTools::TemplateParams& templateParams, bool symmetric, const ZTools::String& surface,
                        int surfaceType, int refinementLevel, ZCore::Z3DCoreStatusHandler* status) override
    {
        // Replaced by each further file or merged insertion. InsertUserBdryFlaw and
        // InsertUserMeshFlaw leave it unchanged, so after those it still describes an earlier
        // flaw.
        lastTemplate = templateParams;
        // The status handler is recorded as present or absent, since its address can differ
        // between runs and could not be part of an expected text.
        Record("InsertFileFlaw", fileName, Orient(placement), Templ(templateParams), symmetric, surface, surfaceType,
               refinementLevel, status != nullptr);
    }
    void InsertMergedFlaw(const ZTools::String& fileName, const ZTools::FlawOrient& placement,
                          const ZCore::MergeFlawOptions& options, const ZTools::TemplateParams& templateParams,
                          ZCore::Z3DCoreStatusHandler* status) override
    {
        lastTemplate = templateParams;
        // The unpacked options come before the template here, whereas InsertFileFlaw writes the
        // template before symmetric, so an expected text for one does not fit the other.
        Record("InsertMergedFlaw", fileName, Orient(placement), options.refinementLevel, options.symmetric,
               options.symmetrySurfaceName, options.symmetrySurfaceType, Templ(templateParams), status != nullptr);
    }
    void InsertMultFileFlaw(const ZTools::List<ZTools::String>& fileNames,
                            ZCore::Z3DCoreStatusHandler* status) override
    {
        Record("InsertMultFileFlaw", fileNames, status != nullptr);
    }
    void InsertUserBdryFlaw(const ZTools::List<ZTools::Trivex>& points, const ZTools::List<int>& frontFlags,
                            const ZTools::String& fileName, int numSmooth, const ZTools::FlawOrient& placement,
                            const ZCore::UserFlawOptions& options, const ZTools::TemplateParams& templateParams,
                            ZCore::Z3DCoreStatusHandler* status) override
    {
        // Of the options anchorNode alone is recorded here, against symmetric and biMaterial in
        // InsertUserMeshFlaw, which leaves out the template as well.
        Record("InsertUserBdryFlaw", Vecs(points), frontFlags, fileName, numSmooth, Orient(placement),
               options.anchorNode, Templ(templateParams), status != nullptr);
    }
    void InsertUserMeshFlaw(int flawType, const ZTools::String& meshFile,
                            const ZTools::List<ZTools::String>& frontGroups,
                            const ZTools::List<ZTools::Trivex>& frontPoints, double scaling, bool doReverse,
                            const ZTools::FlawOrient& placement, const ZCore::UserFlawOptions& options,
                            const ZTools::TemplateParams&, ZCore::Z3DCoreStatusHandler* status) override
    {
        Record("InsertUserMeshFlaw", flawType, meshFile, frontGroups, Vecs(frontPoints), Real(scaling), doReverse,
               Orient(placement), options.symmetric, options.biMaterial, status != nullptr);
    }

    void SetMeshingParameters(const Msh3D::MeshParams& params) override
    {
        Record("SetMeshingParameters", params.MaxGenElems, params.VolumeMesher, params.WriteFilesOnly,
               params.AbaqusExecutable, params.InclusionMatName, params.StartNodeNumber);
    }
    void SetEdgeParameters(double kinkAngle, bool doPlanarSeed, double planarAngle, int planarFacets,
                           const ZTools::List<ZTools::Trivex>& retainLines,
                           const ZTools::List<bool>& retainInfiniteExtent,
                           const ZTools::List<double>& retainTolerance) override
    {
        Record("SetEdgeParameters", Real(kinkAngle), doPlanarSeed, Real(planarAngle), planarFacets,
               Vecs(retainLines), retainInfiniteExtent, Reals(retainTolerance));
    }

    void CrackTractConst(int index, double pressure, int loadCase, const ZTools::CftTemperature& temperature,
                         const ZTools::String& amplitude) override
    {
        Record("CrackTractConst", index, Real(pressure), loadCase, Temp(temperature), amplitude);
    }
    void CrackTractDelete(int index) override { Record("CrackTractDelete", index); }
    void CrackTractExternalDist(int index, int modelType, const ZTools::String& meshFile,
                                const ZTools::String& stressFile, int externalStep, int externalSubstep,
                                double stressScale, int loadCase, const ZTools::CftTemperature& temperature,
                                const ZTools::String& amplitude, bool modalAnalysis, int modalMode) override
    {
        Record("CrackTractExternalDist", index, modelType, meshFile, stressFile, externalStep, externalSubstep,
               Real(stressScale), loadCase, Temp(temperature), amplitude, modalAnalysis, modalMode);
    }
    void CrackTractSurface(int index, const ZTools::InterpFunc& distribution, int loadCase,
                           const ZTools::String& fileName, const ZTools::CftTemperature& temperature,
                           const ZTools::String& amplitude) override
    {
        // Overload resolution picks the form by type: an InterpFunc gives the bracket form here,
        // an InterpFunc2D the brace form in CrackTract2DRad.
        Record("CrackTractSurface", index, Table(distribution), loadCase, fileName, Temp(temperature), amplitude);
    }
    void CrackTract1DPoly(int index, const ZTools::Trivex& forceDir, const ZTools::Trivex& variationDir,
                          const ZTools::Trivex& origin, const ZTools::List<double>& coefficients, int loadCase,
                          const ZTools::CftTemperature& temperature, const ZTools::String& amplitude) override
    {
        Record("CrackTract1DPoly", index, Vec(forceDir), Vec(variationDir), Vec(origin), Reals(coefficients),
               loadCase, Temp(temperature), amplitude);
    }
    void CrackTract1DRad(int index, int axis, const ZTools::Trivex& offset, const ZTools::InterpFunc& distribution,
                         int loadCase, const ZTools::CftTemperature& temperature,
                         const ZTools::String& amplitude) override
    {
        Record("CrackTract1DRad", index, axis, Vec(offset), Table(distribution), loadCase, Temp(temperature),
               amplitude);
    }
    void CrackTract2DRad(int index, int axis, const ZTools::InterpFunc2D& distribution, int loadCase,
                         const ZTools::CftTemperature& temperature, const ZTools::String& amplitude) override
    {
        Record("CrackTract2DRad", index, axis, Table(distribution), loadCase, Temp(temperature), amplitude);
    }
};

/// An engine over the commands of the growth data, file flaw, meshing and
/// traction families, each under its table key.
struct DataFlawTractEngine : BatchEngine<DataFlawTractCore> {
    explicit DataFlawTractEngine(const std::string& logPath) : BatchEngine(logPath)
    {
        // The string is the command's key. The command table compares keys by exact case, so a
        // script has to spell the word as it stands here.
        Add<PCmdIntegrateStep>("IntegrateStep");
        Add<PCmdWriteFatigueData>("WriteFatigueData");
        Add<PCmdWriteGrowthData>("WriteGrowthData");
        Add<PCmdWriteGrowthRateFile>("WriteGrowthRateFIle");
        Add<PCmdDebugDumpGrowthData>("DebugDumpGrowthData");
        Add<PCmdInsertFileFlaw>("InsertFileFlaw");
        Add<PCmdInsertMergedFlaw>("InsertMergedFlaw");
        Add<PCmdInsertMultFileFlaw>("InsertMultFileFlaw");
        Add<PCmdInsertUserBdryFlaw>("InsertUserBdryFlaw");
        Add<PCmdInsertUserMeshFlaw>("InsertUserMeshFlaw");
        Add<PCmdSetMeshingParameters>("SetMeshingParameters");
        Add<PCmdSetEdgeParameters>("SetEdgeParameters");
        Add<PCmdCrackTractConst>("CrackTractConst");
        Add<PCmdCrackTractDelete>("CrackTractDelete");
        Add<PCmdCrackTract1DPoly>("CrackTract1DPoly");
        Add<PCmdCrackTract1DRad>("CrackTract1DRad");
        Add<PCmdCrackTract2DRad>("CrackTract2DRad");
        Add<PCmdCrackTractSurface>("CrackTractSurface");
        Add<PCmdCrackTractExternalDist>("CrackTractExternalDist");
        // Belongs to run control, not to the families above; ExpectBatchExits needs it to name its
        // status file.
        Add<PCmdSetStatusFile>("SetStatusFile");
    }
};

/// A statement that ends the run: its exit code and the lines between the
/// two rules of its framed report.
struct BatchExitCase {
    const char* name;
    std::string script;
    int code;
    std::vector<std::string> frame;
};

/// Plays each case after a SetStatusFile statement and checks the exit code,
/// the framed report on standard error and in the log, the status file's
/// lines and that the statement after it did not run.
template <std::size_t N>
void ExpectBatchExits(const BatchExitCase (&cases)[N])
{
    TempDirectory dir;
    for (const BatchExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed so that the checks below read this case's output. An absent file
        // is no error for remove, which just returns false, so the first case passes this point
        // too.
        std::filesystem::remove(dir / "playback.log");
        std::filesystem::remove(dir / "status.txt");
        const std::string frame = ErrorFrame(c.frame);
        // The status file is expected to hold a heading and then the frame's lines. A case with
        // code 3 and the lines A and B gives ERROR_PARAMETER, A and B on three lines; any other
        // code gives ERROR_STATUS as the heading.
        std::string status = c.code == 3 ? "ERROR_PARAMETER" : "ERROR_STATUS";
        for (const std::string& line : c.frame)
            status += "\n" + line;
        const std::string pattern = MatchLiterally(frame);
        // The engine lives in the child process, so the parent sees its effects through the exit
        // code, standard error and the files. SetStatusFile comes first in the script because the
        // file has to be named before the failing statement runs. In the concatenation / binds
        // tighter than +, so the path is formed before the text is joined.
        EXPECT_EXIT(
            {
                DataFlawTractEngine engine(dir / "playback.log");
                engine.Play("SetStatusFile(file_name='" + dir / "status.txt" + "')\n" + c.script +
                            "\nCrackTractDelete(index=0)\n");
            },
            testing::ExitedWithCode(c.code), pattern);
        const std::string log = ReadTextFile(dir / "playback.log");
        EXPECT_NE(log.find(frame), std::string::npos) << log;
        // Looks for the words of the block header, not the bare command name, so a report that
        // mentions CrackTractDelete does not count as a run. A case whose own script gets a
        // CrackTractDelete as far as its header would fail here.
        EXPECT_EQ(log.find("CrackTractDelete command"), std::string::npos) << log;
        EXPECT_EQ(ReadTextFile(dir / "status.txt"), status + "\n");
    }
}
