#include "solvers/abaqus/AbaqusSurfToVol.h"

#include "base/Logger.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDtpScript.h"
#include "solvers/abaqus/AbaqusFileStack.h"

#include <fstream>
#include <string>

namespace ZTools {

bool RunAbaqusSurfToVol(const String& deckPath, const String& executable, String& command)
{
    command = executable + " cae noGUI=surf_to_vol.py";
    String directory = deckPath.PathDirectory();
    if (directory.IsEmpty())
        directory = ".";
    const String model = PythonLiteral(deckPath.PathBaseName());
    const String jobName = PythonLiteral(String("volume_mesh_from_") + deckPath.PathBaseName());
    const String models = String("mdb.models[") + model + "]";

    std::string script;
    const auto add = [&script](const String& line) {
        script += line.CStr();
        script += '\n';
    };
    add("from abaqus import *");
    add("from abaqusConstants import *");
    add("import regionToolset");
    add("import part");
    add("import assembly");
    add("import mesh");
    add("import job");
    add("import os");
    add(String("os.chdir(") + PythonLiteral(directory) + ")");
    add(String("mdb.ModelFromInputFile(name=") + model + ", inputFileName=" + PythonLiteral(deckPath) + ")");
    add(String("a = ") + models + ".rootAssembly");
    add(String("p = ") + models + ".parts['PART-1']");
    add("meshEditOptions.setValues(enableUndo=True, maxUndoCacheElements=0.5)");
    add(String("p = ") + models + ".parts['PART-1']");
    add("p.generateMesh(elemShape=TET)");
    add(String("a = ") + models + ".rootAssembly");
    add("a.regenerate()");
    add(String("mdb.Job(name=") + jobName + ", model=" + model +
        ", type=ANALYSIS, explicitPrecision=SINGLE, nodalOutputPrecision=SINGLE, description='', "
        "parallelizationMethodExplicit=DOMAIN, multiprocessingMode=DEFAULT, numDomains=1, userSubroutine='', "
        "numCpus=1, scratch='', echoPrint=OFF, modelPrint=OFF, contactPrint=OFF, historyPrint=OFF)");
    add("");
    add(String("mdb.jobs[") + jobName + "].writeInput(consistencyChecking=OFF)");
    script += '\n';

    const String path = directory + "/surf_to_vol.py";
    if (!Platform::WriteFileSynced(path.CStr(), script.data(), script.size())) {
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Cannot write the volume meshing script %s"),
                                   path.CStr());
        return false;
    }
    return true;
}

namespace {

// The solid element types whose order the quick scan recognises.
int ElementOrder(const String& type)
{
    static const char* const quadratic[] = {"C3D10", "C3D10H", "C3D10M", "C3D10MH", "C3D15",
                                            "C3D15H", "C3D20", "C3D20H", "C3D20R", "C3D20RH"};
    static const char* const linear[] = {"C3D4", "C3D4H", "C3D6", "C3D6H", "C3D8",
                                         "C3D8H", "C3D8IH", "C3D8R", "C3D8RH"};
    for (const char* name : quadratic) {
        if (type == name)
            return 2;
    }
    for (const char* name : linear) {
        if (type == name)
            return 1;
    }
    return 0;
}

} // namespace

int ScanAbaqusDeck(List<String>& names, List<String>& interactions, const String& deckPath)
{
    {
        FemModel scratch;
        TranslateAbaqusLoadStepDeck(scratch, deckPath);
        for (auto entry : scratch.nodeSets)
            names.Append(entry.value.name);
        for (auto entry : scratch.surfaces) {
            bool listed = false;
            for (int i = 0; i < names.Count() && !listed; ++i)
                listed = names[i] == entry.value.name;
            if (!listed)
                names.Append(entry.value.name);
        }
        if (scratch.attrs.Has("surface interactions"))
            interactions = scratch.attrs.GetStringList("surface interactions");
    }
    std::ifstream stream(deckPath.CStr(), std::ios::binary);
    if (!stream)
        return 0;
    AbaqusFileIterator lines(stream, deckPath);
    int order = 0;
    for (lines.NextLine(); !lines.AtEnd() && order == 0; lines.NextLine()) {
        if (lines.Peek() == 0 || lines.Field(0).Upper() != "*ELEMENT")
            continue;
        const String& field = lines.Field(1);
        order = ElementOrder(field.Length() > 5 ? field.Substring(5).Upper() : String());
    }
    return order;
}

} // namespace ZTools
