/*
 * Turns the core calls of the submodeler and fretting commands into lines of text, and offers an
 * engine with those commands already added, so that a test can compare what a statement handed to
 * the core. Each override first calls Called, which may leave a marker file, then writes values
 * such as pairs, ranges and curves as strings and passes them to Record. The tests read the
 * resulting lines from the core's calls.
 */
#pragma once
#include "command/tests/ErrorFrames.h"
#include "command/DumpCommands.h"
#include "command/FrettingCommands.h"
#include "command/ModelFileCommands.h"
#include "command/RunControlCommands.h"
#include "command/SubmodelerCommand.h"
#include "command/tests/GroupEngine.h"
#include "command/tests/RecordingCore.h"
#include "core/Z3DCoreCallbacks.h"
#include "femodel/FemModel.h"

#include <map>
#include <sstream>
#include <string>

/// A recording core that also records the submodeler and fretting calls
/// (reals in the stream's default form, load cases as "(step,substep)",
/// criterion parameters sorted by name).
/// With `marker` set, every recorded call also creates that file, so a
/// death test can see whether its child reached the core.
struct SubmodelFretCore : RecordingCore {
    // Empty by default, and then no file is made. It has to be set before the statements are
    // played.
    std::string marker;

    static std::string Real(double value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }
    static std::string Case(const ZTools::Pair<int, int>& loadCase)
    {
        return "(" + std::to_string(loadCase.first) + "," + std::to_string(loadCase.second) + ")";
    }
    // Runs first in each override below. The recorded calls of a child process are lost when it
    // exits, but the file stays for the parent to find.
    void Called()
    {
        if (!marker.empty())
            Touch(marker.c_str());
    }

    void Submodeler(const ZTools::List<SubmodelerFlags>& flags, int modelType, const ZTools::String& origFileName,
                    const ZTools::String& elemFileName, const ZTools::String& submodelFileName,
                    const ZTools::String& globalFileName, const ZTools::List<ZTools::FileName>& extraFiles,
                    const ZTools::List<ZTools::String>& elemGroups, const ZTools::List<ZTools::List<double>>& ranges,
                    ZCore::SubmodelSelector* selector, std::unique_ptr<ZTools::FemModel> model) override
    {
        Called();
        // The file names are copied into a list of strings, the same type as elemGroups, so that
        // both lists are recorded in the same form.
        ZTools::List<ZTools::String> extras;
        for (const ZTools::FileName& file : extraFiles)
            extras.Append(file);
        // The limits of all ranges go into one flat list. A size above 1 means that something
        // already follows the opening bracket, so a comma is due: [0,10], [0,0], [0,0] becomes
        // [0,10,0,0,0,0].
        std::string box = "[";
        for (const ZTools::List<double>& range : ranges)
            for (const double limit : range)
                box += (box.size() > 1 ? "," : "") + Real(limit);
        // For the selector and the model only their presence is recorded, as 0 or 1. The model was
        // handed over by value, so it is gone when the call returns.
        Record("Submodeler", flags, modelType, origFileName, elemFileName, submodelFileName, globalFileName, extras,
               elemGroups, ZTools::String((box + "]").c_str()), selector != nullptr, model != nullptr);
    }
    void FretModelImport(int modelType, const ZTools::String& fileName, const ZTools::List<ZTools::String>& resultsFiles,
                         const ZTools::List<ZTools::Pair<int, int>>& loadCases,
                         const ZTools::List<ZTools::String>& contactPairs, int resultsOption) override
    {
        Called();
        // The pairs are joined without a separator: 3,1 and 2,0 give (3,1)(2,0).
        std::string cases;
        for (const auto& loadCase : loadCases)
            cases += Case(loadCase);
        Record("FretModelImport", modelType, fileName, resultsFiles, ZTools::String(cases.c_str()), contactPairs,
               resultsOption);
    }
    void FretNucleationCycles(int& frettingModelType, const ZTools::FrettingParams& params, int averaging,
                              const ZTools::String& saveFile, bool addResidual, const ZTools::InterpFunc& residualStress,
                              const ZTools::String& residualNodeFile, const ZTools::Pair<int, int>& maxLoadStep,
                              const ZTools::Pair<int, int>& minLoadStep) override
    {
        Called();
        // The parameters by name, whatever the dictionary's own order.
        std::map<std::string, double> sorted;
        for (const auto entry : params)
            sorted[entry.key.CStr()] = entry.value;
        std::string values;
        // The comma goes in front of each entry but the first. The map sorts by character code, so
        // capitals come before small letters.
        for (const auto& [key, value] : sorted)
            values += (values.empty() ? "" : ",") + key + "=" + Real(value);
        std::string curve;
        // The curve is written out even when addResidual is false, which lets a test see whether
        // it was kept.
        for (const auto& point : residualStress.Points())
            curve += "(" + Real(point.first) + "," + Real(point.second) + ")";
        // The two load steps share one field, the maximum first: (1,2)(3,4).
        Record("FretNucleationCycles", frettingModelType, ZTools::String(values.c_str()), averaging, saveFile,
               addResidual, ZTools::String(curve.c_str()), residualNodeFile,
               ZTools::String((Case(maxLoadStep) + Case(minLoadStep)).c_str()));
    }
    void FretNucleationDataImport(const ZTools::String& rawDataFile, int functionType, int functionId) override
    {
        Called();
        Record("FretNucleationDataImport", rawDataFile, functionType, functionId);
    }
};

/// An engine over the submodeler, fretting and dump commands on the
/// recording core above.
struct SubmodelFretEngine : BatchEngine<SubmodelFretCore> {
    // Each name is the word that a script uses for the command. The last three serve scripts that
    // also write internal data, set a status file or open a model.
    explicit SubmodelFretEngine(const std::string& logPath) : BatchEngine(logPath)
    {
        Add<PCmdSubmodeler>("Submodeler");
        Add<PCmdFretModelImport>("FretModelImport");
        Add<PCmdFretNucleationCycles>("FretNucleationCycles");
        Add<PCmdFretNucleationDataImport>("FretNucleationDataImport");
        Add<PCmdTestDumpFemModel>("TestDumpFemModel");
        Add<PCmdTestDumpReconGroups>("TestDumpReconGroups");
        Add<PCmdWriteInternal>("WriteInternal");
        Add<PCmdSetStatusFile>("SetStatusFile");
        Add<PCmdOpenMeshModel>("OpenMeshModel");
    }
};
