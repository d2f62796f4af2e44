/*
 * Writes Python scripts for Abaqus/CAE and takes a quick look at a deck for the analysis set-up.
 * The two script functions collect lines in a CaeScript, save it beside the input file and hand
 * back the command that runs it; neither starts CAE. The script is named in that command without
 * its directory, so the command has to be run from there. ScanAbaqusDeck reads the deck twice,
 * once through the translator for names and once line by line for the element order.
 */
#include "solvers/abaqus/AbaqusSurfToVol.h"

#include "base/Logger.h"
#include "base/Platform.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusDtpScript.h"
#include "solvers/abaqus/AbaqusFileStack.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace ZTools {

namespace {

/// A script for ABAQUS/CAE, written into the directory of the file it works
/// on ("." when the path has none) under its fixed name.
class CaeScript {
public:
    CaeScript(const String& filePath, const char* scriptName) : name(scriptName)
    {
        directory = filePath.PathDirectory();
        if (directory.IsEmpty())
            directory = ".";
    }
    const String& Directory() const { return directory; }
    void Add(const String& line)
    {
        text += line.CStr();
        text += '\n';
    }
    /// False, with the warning (its %s the script's path), when it cannot be written.
    bool Write(const char* warning) const
    {
        const String path = directory + "/" + name;
        if (Platform::SaveFileWhole(path, text.data(), text.size()))
            return true;
        Logger::Instance().Warning(TextCatalog::Instance().TranslateC(warning), path.CStr());
        return false;
    }

private:
    String directory;
    // Only the pointer is kept, so the name must outlive the object; both callers pass a literal.
    const char* name;
    std::string text;
};

} // namespace

bool RunAbaqusSurfToVol(const String& deckPath, const String& executable, String& command)
{
    // Set before the script is written, so command is filled in even when the function returns
    // false.
    command = executable + " cae noGUI=surf_to_vol.py";
    CaeScript script(deckPath, "surf_to_vol.py");
    const String model = PythonLiteral(deckPath.PathBaseName());
    const String jobName = PythonLiteral(String("volume_mesh_from_") + deckPath.PathBaseName());
    const String models = String("mdb.models[") + model + "]";
    const auto add = [&script](const String& line) { script.Add(line); };
    add("from abaqus import *");
    add("from abaqusConstants import *");
    add("import regionToolset");
    add("import part");
    add("import assembly");
    add("import mesh");
    add("import job");
    add("import os");
    // CAE then works in the script's directory, which is where writeInput puts its file.
    add(String("os.chdir(") + PythonLiteral(script.Directory()) + ")");
    add(String("mdb.ModelFromInputFile(name=") + model + ", inputFileName=" + PythonLiteral(deckPath) + ")");
    add(String("a = ") + models + ".rootAssembly");
    // Expects the imported deck to yield a part named PART-1; under another name the script stops
    // with a key error.
    add(String("p = ") + models + ".parts['PART-1']");
    add("mdb.meshEditOptions.setValues(enableUndo=True, maxUndoCacheElements=0.5)");
    add(String("p = ") + models + ".parts['PART-1']");
    add("p.generateMesh(elemShape=TET)");
    add(String("a = ") + models + ".rootAssembly");
    add("a.regenerate()");
    add(String("mdb.Job(name=") + jobName + ", model=" + model +
        ", type=ANALYSIS, explicitPrecision=SINGLE, nodalOutputPrecision=SINGLE, description='', "
        "parallelizationMethodExplicit=DOMAIN, multiprocessingMode=DEFAULT, numDomains=1, userSubroutine='', "
        "numCpus=1, scratch='', echoPrint=OFF, modelPrint=OFF, contactPrint=OFF, historyPrint=OFF)");
    add("");
    // Only writes the job's input file; the job is not submitted. For "run/box.inp" the result is
    // "volume_mesh_from_box.inp" in "run".
    add(String("mdb.jobs[") + jobName + "].writeInput(consistencyChecking=OFF)");
    add("");
    return script.Write("Cannot write the volume meshing script %s");
}

bool WriteAbaqusRptScript(const String& odbPath, const String& executable, String& command)
{
    command = executable + " cae noGUI=writeRptFile.py";
    CaeScript script(odbPath, "writeRptFile.py");
    const String base = odbPath.PathBaseName();
    const String odb = PythonLiteral(base + ".odb");
    const auto add = [&script](const String& line) { script.Add(line); };
    add("from abaqus import *");
    add("from abaqusConstants import *");
    add("import visualization");
    add("");
    add("import os");
    add(String("os.chdir(") + PythonLiteral(script.Directory()) + ")");
    add("");
    add("session.mdbData.summary()");
    add(String("o1 = session.openOdb(name=") + odb + ")");
    add("session.viewports['Viewport: 1'].setValues(displayedObject=o1)");
    add(String("odb = session.odbs[") + odb + "]");
    // The call runs over three script lines, held together by the open parenthesis, so no other
    // statement may come between them. With append=ON a further run adds to an existing report.
    // Step and frame count from 0; frame 0 is the state at the start of the step, so 1 is the
    // first computed one.
    add(String("session.writeFieldReport(fileName=") + PythonLiteral(base + ".rpt") + ", append=ON, ");
    add("    sortItem='Element Label', odb=odb, step=0, frame=1, ");
    add("    outputPosition=ELEMENT_NODAL, variable=(('CPRESS', ELEMENT_NODAL), ))");
    return script.Write("Cannot write the report script %s");
}

namespace {

// The solid element types whose order the quick scan recognises.
int ElementOrder(const String& type)
{
    // Names are compared whole and in upper case; a type not listed here, such as a shell, gives 0
    // and lets the scan go on.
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

// Holds the logger's warnings back while it lives; errors still pass.
class QuietWarnings {
public:
    // max keeps a level that is already stricter than errors only. The old level is read first,
    // and the destructor puts it back even when the translator throws.
    QuietWarnings() : level(Logger::Instance().Level()) { Logger::Instance().SetLevel(std::max(level, int(LogError))); }
    ~QuietWarnings() { Logger::Instance().SetLevel(level); }
    QuietWarnings(const QuietWarnings&) = delete;
    QuietWarnings& operator=(const QuietWarnings&) = delete;

private:
    int level;
};

} // namespace

int ScanAbaqusDeck(List<String>& names, List<String>& interactions, const String& deckPath)
{
    {
        // A quick look for the set-up's names: the analysis reads the deck
        // again and says its warnings then, so they are not said here too.
        const QuietWarnings quiet;
        FemModel scratch;
        TranslateAbaqusLoadStepDeck(scratch, deckPath);
        for (auto entry : scratch.nodeSets)
            names.Append(entry.value.name);
        for (auto entry : scratch.surfaces) {
            // Checked against the whole list, including names the caller passed in; the node set
            // names above are appended without such a check.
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
    // Stops at the first *ELEMENT line of known order and passes over unlisted types.
    for (lines.NextLine(); !lines.AtEnd() && order == 0; lines.NextLine()) {
        if (lines.Peek() == 0 || lines.Field(0).Upper() != "*ELEMENT")
            continue;
        const String& field = lines.Field(1);
        // Drops the five characters of "TYPE=": "TYPE=C3D10" leaves "C3D10", order 2. A field of
        // five characters or fewer gives the empty type and order 0.
        order = ElementOrder(field.Length() > 5 ? field.Substring(5).Upper() : String());
    }
    return order;
}

} // namespace ZTools
