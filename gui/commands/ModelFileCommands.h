#pragma once
// The File menu's model commands: open a model database, import an uncracked
// FE model, export the model as a solver deck, save the database under a new
// name; and the database open with its check of the files the database names.
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;

/// Opens the model database at the path: reads its header, settles each file
/// it names (found where named, beside the database, located by the user or
/// gone without), then has the core read it. True when the core opened it
/// (a database without its submodel node map counts as opened).
bool OpenModelDatabase(Zorva3DObjectBase& application, const ZTools::String& path);

/// Whether a command that loads the model in `directory` should make it the
/// working directory: always before the user chose one; after that when it
/// differs from the current one only by a trailing separator, or when the
/// user agrees to the change.
bool ShouldSetWorkingDirectory(Zorva3DObjectBase& application, const ZTools::String& directory);

/// Rebuilds what shows the model after it was opened or imported from the path.
void RefreshAfterModelLoad(Zorva3DObjectBase& application, const ZTools::String& path);

/// The error box of a file that cannot be opened.
void ShowFileOpenError(Zorva3DObjectBase& application, const ZTools::String& path);

/// A File menu command over the application object; no undo state.
class ModelFileCommand : public Zui::ZuiCommand {
public:
    ModelFileCommand(const char* name, Zorva3DObjectBase* application)
        : ZuiCommand(name, false), application(application)
    {
    }
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};

/// Opens a model database chosen by the user.
class CmdOpenFile : public ModelFileCommand {
public:
    explicit CmdOpenFile(Zorva3DObjectBase* application) : ModelFileCommand("CmdOpenFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Imports an uncracked FE model through the import wizard.
class CmdImportFile : public ModelFileCommand {
public:
    explicit CmdImportFile(Zorva3DObjectBase* application) : ModelFileCommand("CmdImportFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Writes the model as a solver deck through the export wizard.
class CmdExportFile : public ModelFileCommand {
public:
    explicit CmdExportFile(Zorva3DObjectBase* application) : ModelFileCommand("CmdExportFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
};

/// Saves the model database under a name the user chooses.
class CmdSaveAsFile : public ModelFileCommand {
public:
    explicit CmdSaveAsFile(Zorva3DObjectBase* application) : ModelFileCommand("CmdSaveAsFile", application) {}
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Saves the database, its mesh and its results under names made from the path.
    void SaveModelDatabaseAs(const ZTools::String& path);
};
