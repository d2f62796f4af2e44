#pragma once
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/ObsFields.h"

#include <fx.h>

#include <memory>

/// The program's own file browser, the panel of the common file dialogs:
/// toolbar, optional directory tree, file list, file-name field and
/// file-type box. Modes: 0 open one file, 1 open several, 2 save, 3 choose a
/// directory. It remembers its directory, the last ten visited directories,
/// its view and sizes in the settings store.
class Z3DFilePanel : public Z3DDialogPanel {
    FXDECLARE(Z3DFilePanel)
protected:
    Z3DFilePanel() = default;

public:
    enum {
        ID_TOGGLE_VIEW = FX::FXHorizontalFrame::ID_LAST,
        ID_DIR_TREE,
        ID_FILES_LABEL,
        ID_FILE_LIST,
        ID_FILE_TYPE,
        ID_NAME_READONLY,
        ID_DIR_BOX,
        ID_BACK,
        ID_FORWARD,
        ID_FILE_NAME,
        ID_NEW_DIR,
        ID_LAST
    };
    enum Mode { OPEN_FILE = 0, OPEN_FILES = 1, SAVE_FILE = 2, CHOOSE_DIRECTORY = 3 };
    static constexpr int kVisitedCount = 10;

    Z3DFilePanel(FX::FXComposite* parent, const ZTools::String& filter, int mode, FX::FXuint options = 0,
                 FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 0,
                 FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0, FX::FXint hSpacing = 4,
                 FX::FXint vSpacing = 4);
    ~Z3DFilePanel() override;

    /// The chosen path: modes 0 and 3 the path value; modes 1 and 2 the
    /// directory joined with the file name, given the selected type's
    /// extension unless it has it already (in any case).
    ZTools::String FilePath();
    /// FilePath first (modes other than 1), then every selected entry but "." and "..".
    void FileNames(ZTools::List<ZTools::String>& names);
    /// Replaces the file-type lines by those of the filter (one type per
    /// line, at most six visible) and selects the first.
    void SetPatterns(const ZTools::String& filter);
    /// Shows the directory (and records it in the history when record is set).
    void SetDirectory(const ZTools::String& path, bool record);
    /// SetDirectory with the path resolved against the current directory.
    void ChangeDirectory(const ZTools::String& path, bool record);
    /// The directory the file list shows.
    ZTools::String CurrentDirectory() const;
    /// Puts the path first in the history, dropping the forward entries.
    void AddVisited(const ZTools::String& path);
    /// Enter and a double click on a file press this button (its target and message).
    void SetAcceptHookup(FX::FXWindow* button, FX::FXObject* target, FX::FXSelector message);

    bool IsComplete() override;
    /// Writes the settings (the dialog was accepted).
    void OnNext() override;
    void create() override;
    void LoadSettings();
    void SaveSettings();

    long onCmdFileName(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onVerifyFileName(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDirTree(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onDoubleClickedFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onSelectedFile(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdDirBox(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdToggleView(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdFilesLabel(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdFileType(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdBack(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdBack(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdForward(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdForward(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdNewDir(FX::FXObject* sender, FX::FXSelector selector, void* data);

    std::unique_ptr<FX::FXIcon> bigIconsImage, closePaneImage, miniIconsImage, detailsImage, backImage,
        forwardImage, folderImage;
    std::unique_ptr<FX::FXFileDict> associations;
    FX::FXDirBox* dirBox = nullptr;
    FX::FXButton* viewButton = nullptr;
    FX::FXSplitter* splitter = nullptr;
    FX::FXVerticalFrame* treePane = nullptr;
    FX::FXVerticalFrame* filePane = nullptr;
    FX::FXDirList* dirTree = nullptr;
    FX::FXFileList* fileList = nullptr;
    FX::FXLabel* filesLabel = nullptr;
    FX::FXComboBox* fileTypeBox = nullptr;
    Z3DStringFieldObs* nameField = nullptr;
    ZTools::ObsValue<ZTools::String> fileName;
    ZTools::ObsValue<ZTools::String> path;
    int mode = OPEN_FILE;
    int visiting = 0;
    ZTools::String visited[kVisitedCount];
    FX::FXWindow* acceptButton = nullptr;
    FX::FXObject* acceptTarget = nullptr;
    FX::FXSelector acceptMessage = 0;

private:
    void Accept();
    FX::FXuint SelectionBits() const;
};

/// The text of a directory setting with a leading "~" and $NAME or ${NAME}
/// replaced from the environment (unknown names become empty).
ZTools::String ExpandDirectoryText(const ZTools::String& text);
