#include "gui/commands/ModelFileCommands.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "core/Z3DCore.h"
#include "gui/commands/ModelDatabaseHeader.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/Zorva3DObjectBase.h"
#include "solvers/wrappers/ErrorMessageTable.h"

#include <fstream>

using ZTools::List;
using ZTools::String;

namespace {

/// Which the user is asked to look for, and what is said when they do not find it.
struct MissingFile {
    const char* caption;
    const char* text;
    const char* typeName;
    const char* declineLabel;
};

const MissingFile kOriginalModel = {"Missing uncracked mesh",
                                    "Without original uncracked mesh, crack growth is not possible", "Mesh",
                                    "No Uncracked Mesh Available"};
const MissingFile kCrackedMesh = {"Missing cracked mesh", "Without cracked mesh file, this model cannot be opened",
                                  "Mesh", "No Cracked Mesh Available"};
const MissingFile kResults = {"Missing response file", "Without response file, crack growth is not possible",
                              "Results", "No Results Available"};
const MissingFile kGlobalModel = {"Missing global mesh",
                                  "Without original global model, further analysis is not possible", "Mesh",
                                  "No Global Mesh Available"};
const MissingFile kExtraLoadFile = {"Missing extra load step file", "", "Loadstep", ""};

bool Readable(const String& path)
{
    std::ifstream in(path.CStr());
    return in.is_open();
}

/// Settles one named file: taken where it is named, else beside the search
/// directory (which then moves there), else where the user locates it. A file
/// the user does not locate becomes an empty name, with a note of what is lost.
void LocateModelFile(Zorva3DObjectBase& application, String& name, String& searchDir, const MissingFile& missing,
                     bool& found)
{
    if (name.IsEmpty())
        return;
    if (Readable(name)) {
        found = true;
        return;
    }
    const String fileName = name.PathFileName();
    const String beside = searchDir + "/" + fileName;
    if (Readable(beside)) {
        found = true;
        name = beside;
        searchDir = beside.PathDirectory();
        return;
    }

    const String title = String::FormatUnbounded(UiText("Locate the file %s"), fileName.CStr());
    const String declineLabel = missing.declineLabel[0] ? String(UiText(missing.declineLabel)) : String();
    std::ifstream stream;
    String chosen = searchDir + "/";
    bool opened = false;
    const String extension = fileName.PathExtension();
    if (!extension.IsEmpty())
        opened = AskOpenFile(application.mainWindow, extension.Lower(), String(UiText(missing.typeName)), stream,
                             chosen, title, declineLabel);
    else
        opened = AskOpenFile(application.mainWindow, application.ModelFilePatterns(),
                             application.ModelFileTypeNames(), stream, chosen, title, declineLabel);
    if (opened) {
        found = true;
        name = chosen;
        searchDir = chosen.PathDirectory();
        return;
    }
    name = String();
    found = false;
    ShowInfoBox(application.mainWindow, String(UiText(missing.caption)),
                missing.text[0] ? String(UiText(missing.text)) : String());
}

void ShowCoreError(Zorva3DObjectBase& application, int code, const String& detail)
{
    application.ReportError(ZCore::ErrorMessageTable::Instance().Format(code, detail));
}

const char* SolverTypeName(const String& extension)
{
    if (extension == "inp")
        return "ABAQUS";
    if (extension == "cdb")
        return "ANSYS";
    if (extension == "bdf")
        return "NASTRAN";
    return "Unknown";
}

/// Asks whether an old database without a global model name is a submodel,
/// and for its global model when it is; empty when not.
String AskForGlobalModel(Zorva3DObjectBase& application, const String& origModelName)
{
    if (FX::FXMessageBox::question(application.mainWindow, FX::MBOX_YES_NO, UiText("Global Model?"), "%s",
                                   UiText("Is this a submodel with an associated global model?")) !=
        FX::MBOX_CLICKED_YES)
        return String();
    const String extension = origModelName.PathExtension().Lower();
    std::ifstream stream;
    String chosen;
    if (!AskOpenFile(application.mainWindow, extension, String(SolverTypeName(extension)), stream, chosen,
                     String(UiText("Select the global model file"))))
        return String();
    return chosen;
}

} // namespace

bool OpenModelDatabase(Zorva3DObjectBase& application, const String& path)
{
    ZTools::ModelDatabaseHeader header;
    {
        std::ifstream in(path.CStr());
        if (!in || !ZTools::ReadModelDatabaseHeader(in, path, header)) {
            ShowCoreError(application, 0, String(UiText("Empty zdb file")));
            return false;
        }
    }

    // Chain A: the uncracked model, the cracked mesh and the results; chain B:
    // the global model and the extra load files. Each chain looks for its next
    // file where its last one was located.
    String searchA = path.PathDirectory();
    String searchB = searchA;
    bool result = false;
    LocateModelFile(application, header.origModelName, searchA, kOriginalModel, result);

    const String suffix = ZTools::CutFullMeshSuffix(header.meshFile);
    if (!suffix.IsEmpty()) {
        ZTools::Logger& log = ZTools::Logger::Instance();
        log.Warning(UiText("MESH_FILE in zdb refers to %s;"), suffix.CStr());
        log.Warning("%s", UiText("Checking for correct file"));
    }
    LocateModelFile(application, header.meshFile, searchA, kCrackedMesh, result);
    if (!result)
        return false;
    LocateModelFile(application, header.resultsFile, searchA, kResults, result);

    if (!header.globalFile.IsEmpty()) {
        bool globalFound = false;
        LocateModelFile(application, header.globalFile, searchB, kGlobalModel, globalFound);
    } else if (!header.versionMissing && header.version < 7.0) {
        // A database without a version line is of the newer form, which
        // always names its global model.
        header.globalFile = AskForGlobalModel(application, header.origModelName);
    }
    for (String& extra : header.extraFiles)
        LocateModelFile(application, extra, searchB, kExtraLoadFile, result);

    result = true;
    application.StartSessionLog(path);
    Z3DMainWindow* main = application.mainWindow;
    if (main)
        main->PushStatus(String::FormatUnbounded(UiText("Reading File (%s) ..."), path.PathFileName().CStr()));
    ZCore::Z3DCore& core = *application.core;
    try {
        core.OpenZdbModel(path, header.origModelName, header.extraFiles, header.meshFile, header.resultsFile,
                          header.globalFile);
    } catch (const ZTools::ExceptBase& error) {
        if (error.code == 159) {
            ShowInfoBox(main, String(UiText("No Node Map")),
                        String(UiText("The SUBMODEL_NODE_MAP data is not in the zdb file; \n"
                                      "SIFs cannot be computed correctly.")));
        } else {
            ShowCoreError(application, error.code, error.detail);
            result = false;
        }
    }
    if (main)
        main->PopStatus();
    core.stateFlags &= ~ZCore::Z3DCore::AutoGrowthRun;
    return result;
}
