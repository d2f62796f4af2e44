/*
 * Replaces the core in command tests: an override turns its arguments into text, joins them into
 * one line and appends that line to a shared list, which a test compares with the calls it
 * expects. The Text overloads do the conversion and Record does the joining. CloseModel also runs
 * the real core's own step, and the two saves also leave a small file on disk.
 */
#pragma once
#include "base/List.h"
#include "base/String.h"
#include "core/Z3DCore.h"

#include <fstream>
#include <string>
#include <vector>

/// The core with its model file operations replaced by a record of the
/// calls ("Name arg|arg|..."; lists as "[a,b]"). The save operations create
/// the file they are given, so a run that must not save can be checked.
struct RecordingCore : ZCore::Z3DCore {
    // Filled in call order and not cleared here, so comparing the whole list checks the sequence
    // as well as the arguments.
    std::vector<std::string> calls;

    static std::string Text(const ZTools::String& text) { return text.CStr(); }
    template <class T>
    static std::string Text(const ZTools::List<T>& items)
    {
        // Elements go through Text again, so nested lists work: {1, 2} gives "[1,2]" and an empty
        // list gives "[]".
        std::string text = "[";
        for (int i = 0; i < items.Count(); ++i)
            text += (i > 0 ? "," : "") + Text(items[i]);
        return text + "]";
    }
    template <class T>
    static std::string Text(const T& value)
    {
        // Takes integers, enums and bools: true becomes "1". A double would lose its fraction
        // here, 2.5 giving "2".
        return std::to_string(static_cast<long long>(value));
    }
    template <class... Args>
    void Record(const char* name, const Args&... args)
    {
        std::string call = name;
        // A call without arguments expands to nothing and never reads the separator. Otherwise the
        // first argument follows a space and the later ones a "|", as in "SaveMeshModel
        // a.inp|2|[]".
        [[maybe_unused]] const char* separator = " ";
        ((call += separator + Text(args), separator = "|"), ...);
        calls.push_back(call);
    }
    static void Touch(const ZTools::String& fileName) { std::ofstream(fileName.CStr()) << "saved\n"; }

    void OpenZdbModel(const ZTools::String& fileName, const ZTools::String& origMeshFile,
                      const ZTools::List<ZTools::String>& extraFiles, const ZTools::String& meshFile,
                      const ZTools::String& respFile, const ZTools::String& globalFile) override
    {
        Record("OpenZdbModel", fileName, origMeshFile, extraFiles, meshFile, respFile, globalFile);
    }
    void OpenMeshModel(int modelType, const ZTools::String& fileName, const ZTools::String& globalName,
                       const ZTools::List<ZTools::String>& extraFiles, const ZTools::List<int>& retainedNodes,
                       const ZTools::String& retainedNodesFile, bool retainOldFronts, ZTools::FemModel* model,
                       ZTools::FemModel* globalModel, bool retainAutoCutSurf, bool buildGeometry,
                       int checkInputMesh) override
    {
        // The two model pointers are recorded as 1 or 0 for set or null, since an address would
        // differ from run to run.
        Record("OpenMeshModel", modelType, fileName, globalName, extraFiles, retainedNodes, retainedNodesFile,
               retainOldFronts, model != nullptr, globalModel != nullptr, retainAutoCutSurf, buildGeometry,
               checkInputMesh);
    }
    void SaveZdbModel(const ZTools::String& fileName, const ZTools::String& meshFileName,
                      const ZTools::String& rsltFileName, const ZTools::String& globalFileName, int analysisCode,
                      ZTools::List<AnalysisFlags> flags) override
    {
        Record("SaveZdbModel", fileName, meshFileName, rsltFileName, globalFileName, analysisCode, flags);
        Touch(fileName);
    }
    void SaveMeshModel(const ZTools::String& fileName, int modelType, ZTools::List<AnalysisFlags> flags) override
    {
        Record("SaveMeshModel", fileName, modelType, flags);
        Touch(fileName);
    }
    void SetModelDirectory(const ZTools::String& directory) override { Record("SetModelDirectory", directory); }
    void CloseModel() override
    {
        Record("CloseModel");
        // The real close still runs after the record is made, unlike in the other overrides, which
        // replace the core's work.
        Z3DCore::CloseModel();
    }
    void SetUserExtensionsFile(const ZTools::String& fileName, const ZTools::List<UserExtFlags>& flags,
                               bool load) override
    {
        Record("SetUserExtensionsFile", fileName, flags, load);
    }
};
