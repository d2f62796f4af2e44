/*
 * Builds the file browser panel and keeps its widgets, its two observed values and the settings
 * store in step. Directory changes from the tree, the directory box, a double click or the history
 * buttons meet in SetDirectory, which updates the views, the path value and, on request, the
 * history. Selecting a file fills the name and path values, from which FilePath, FileNames and
 * IsComplete answer according to the mode. The first create loads the remembered state before the
 * window exists, and OnNext saves it. Enter in the name and a double click on a file go through
 * Accept to the button registered with SetAcceptHookup.
 */
#include "gui/framework/FilePanel.h"

#include "base/SettingsRegistry.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/UiText.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace FX;
using ZTools::List;
using ZTools::SettingsRegistry;
using ZTools::String;

namespace {

// The file-type box's least width, and the room its text keeps from the arrow.
constexpr int kFileTypeWidth = 250;
constexpr int kFileTypeSlack = 6;

constexpr FXuint kViewBits = 0x3C00000;      // automatic size, mini icons, big icons, columns
constexpr FXuint kSelectionBits = 0x300000;  // the list's selection mode
// The view a new list starts with, and the one onCmdToggleView falls back to.
constexpr FXuint kMiniView = ICONLIST_MINI_ICONS | ICONLIST_AUTOSIZE;
const char* const kSection = "SETTINGS";
const char* const kVisitedSection = "Visited Directories";
// Key and default at the same index belong to the same list column, so both arrays must keep the
// same order and length.
const char* const kHeaderKeys[6] = {"nameheader", "typeheader", "sizeheader", "dateheader", "userheader", "attrheader"};
const int kHeaderDefaults[6] = {200, 100, 60, 150, 50, 60};

// The toolkit file list's standard orders: by name, name ignoring case, type,
// size, time, user, group; each ascending, then descending.
const FXIconListSortFunc kSortOrders[14] = {
    FXFileList::ascending,      FXFileList::descending,      FXFileList::ascendingCase, FXFileList::descendingCase,
    FXFileList::ascendingType,  FXFileList::descendingType,  FXFileList::ascendingSize, FXFileList::descendingSize,
    FXFileList::ascendingTime,  FXFileList::descendingTime,  FXFileList::ascendingUser, FXFileList::descendingUser,
    FXFileList::ascendingGroup, FXFileList::descendingGroup,
};


SettingsRegistry& Settings()
{
    return SettingsRegistry::Instance();
}

// Numbers go into the store as decimal text; LoadSettings reads the same keys back with ReadInt.
void WriteInt(const char* section, const char* key, int value)
{
    Settings().WriteString(section, key, String::Format("%d", value).CStr());
}

String ToString(const FXString& text)
{
    return String(text.text());
}

// The file list shows these two entries and lets the user select them, but they do not count as
// chosen files.
bool IsDotEntry(const FXString& name)
{
    return name == "." || name == "..";
}

} // namespace

// Works in one pass from left to right, and replaced text is not scanned again. With home /home/u
// and PROJ set to demo, "~/$PROJ/run" becomes "/home/u/demo/run".
String ExpandDirectoryText(const String& text)
{
    std::string in(text.CStr());
    std::string out;
    size_t at = 0;
    // The tilde stands for the home directory only when it is alone or followed by a slash;
    // "~name/x" keeps its tilde.
    if (!in.empty() && in[0] == '~' && (in.size() == 1 || in[1] == '/')) {
        out = SettingsRegistry::HomeDirectory().CStr();
        at = 1;
    }
    while (at < in.size()) {
        if (in[at] != '$') {
            out += in[at++];
            continue;
        }
        size_t start = at + 1;
        size_t end = start;
        bool braced = start < in.size() && in[start] == '{';
        if (braced) {
            end = in.find('}', start + 1);
            // A "${" without its closing brace is no variable: the rest of the text is copied as
            // it stands and the scan ends.
            if (end == std::string::npos) {
                out += in.substr(at);
                break;
            }
            const std::string name = in.substr(start + 1, end - start - 1);
            if (const char* value = std::getenv(name.c_str()))
                out += value;
            at = end + 1;
            continue;
        }
        // The cast matters because isalnum is undefined for negative char values, which bytes
        // outside ASCII can have.
        while (end < in.size() && (std::isalnum(static_cast<unsigned char>(in[end])) || in[end] == '_'))
            ++end;
        // A "$" with no name after it, as in "a$/b" or at the end of the text, stays an ordinary
        // character.
        if (end == start) {
            out += in[at++];
            continue;
        }
        if (const char* value = std::getenv(in.substr(start, end - start).c_str()))
            out += value;
        at = end;
    }
    return String(out.c_str());
}

// ID_NAME_READONLY has no entry here, so Enter in the read-only name field of OPEN_FILE does not
// reach onCmdFileName. A new control needs both its ID in the header and a line in this map.
FXDEFMAP(Z3DFilePanel) Z3DFilePanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_FILE_NAME, Z3DFilePanel::onCmdFileName),
    FXMAPFUNC(SEL_VERIFY, Z3DFilePanel::ID_FILE_NAME, Z3DFilePanel::onVerifyFileName),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_DIR_TREE, Z3DFilePanel::onCmdDirTree),
    FXMAPFUNC(SEL_DOUBLECLICKED, Z3DFilePanel::ID_FILE_LIST, Z3DFilePanel::onDoubleClickedFile),
    FXMAPFUNC(SEL_SELECTED, Z3DFilePanel::ID_FILE_LIST, Z3DFilePanel::onSelectedFile),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_DIR_BOX, Z3DFilePanel::onCmdDirBox),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_TOGGLE_VIEW, Z3DFilePanel::onCmdToggleView),
    FXMAPFUNC(SEL_UPDATE, Z3DFilePanel::ID_FILES_LABEL, Z3DFilePanel::onUpdFilesLabel),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_FILE_TYPE, Z3DFilePanel::onCmdFileType),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_BACK, Z3DFilePanel::onCmdBack),
    FXMAPFUNC(SEL_UPDATE, Z3DFilePanel::ID_BACK, Z3DFilePanel::onUpdBack),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_FORWARD, Z3DFilePanel::onCmdForward),
    FXMAPFUNC(SEL_UPDATE, Z3DFilePanel::ID_FORWARD, Z3DFilePanel::onUpdForward),
    FXMAPFUNC(SEL_COMMAND, Z3DFilePanel::ID_NEW_DIR, Z3DFilePanel::onCmdNewDir),
};
// Ties the map to the class; messages without an entry are passed on to the map of Z3DDialogPanel.
FXIMPLEMENT(Z3DFilePanel, Z3DDialogPanel, Z3DFilePanelMap, ARRAYNUMBER(Z3DFilePanelMap))

Z3DFilePanel::Z3DFilePanel(FXComposite* parent, const String& filter, int mode, FXuint options, FXint x, FXint y,
                           FXint width, FXint, FXint padLeft, FXint padRight, FXint padTop, FXint padBottom,
                           FXint hSpacing, FXint vSpacing)
    : Z3DDialogPanel(parent, nullptr, options | LAYOUT_FILL_X | LAYOUT_FILL_Y | LAYOUT_FIX_HEIGHT, x, y, width, 500,
                     padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      mode(mode)
{
    // When the tree is suppressed, splitter, treePane and dirTree stay null for the panel's whole
    // life, so every use of treePane or dirTree outside this constructor must test for null.
    const bool suppressTree = Settings().ReadBool("prog_defs", "suppress_dir_box", false);
    FXApp* app = getApp();
    // The panel owns the icons and the buttons get plain pointers, so each icon must outlive the
    // buttons that show it.
    bigIconsImage = std::make_unique<Z3DRleIcon>(app, kBigIconsRle);
    closePaneImage = std::make_unique<Z3DRleIcon>(app, kClosePaneRle);
    miniIconsImage = std::make_unique<Z3DRleIcon>(app, kMiniIconsRle);
    detailsImage = std::make_unique<Z3DRleIcon>(app, kDetailsRle);
    backImage = std::make_unique<Z3DRleIcon>(app, kBackIconRle);
    forwardImage = std::make_unique<Z3DRleIcon>(app, kNextIconRle);
    folderImage = std::make_unique<Z3DRleIcon>(app, kFolderRle);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* toolbar = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    const FXuint toolOptions = FXuint(FRAME_RAISED) | FRAME_THICK;
    new FXButton(toolbar, "", backImage.get(), this, ID_BACK, toolOptions);
    new FXButton(toolbar, "", forwardImage.get(), this, ID_FORWARD, toolOptions);
    dirBox = new FXDirBox(toolbar, this, ID_DIR_BOX,
                          FXuint(DIRBOX_NO_OWN_ASSOC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_FIX_WIDTH, 0, 0, 180, 0);
    if (mode != OPEN_FILE)
        new FXButton(toolbar, UiText("New directory"), nullptr, this, ID_NEW_DIR, toolOptions);
    viewButton = new FXButton(toolbar, "", miniIconsImage.get(), this, ID_TOGGLE_VIEW, toolOptions);

    auto* body = new FXHorizontalFrame(column, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    FXComposite* fileParent = body;
    if (!suppressTree) {
        splitter = new FXSplitter(body, FXuint(SPLITTER_HORIZONTAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        treePane = new FXVerticalFrame(splitter, LAYOUT_FIX_WIDTH | LAYOUT_FILL_Y, 0, 0, 180, 0, 0, 0, 0, 0, 0, 0);
        auto* header = new FXHorizontalFrame(treePane, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
        new FXLabel(header, UiText("Directories"), nullptr, FXuint(LAYOUT_FILL_X) | JUSTIFY_LEFT);
        // The button sends the toolkit's own hide message straight to the tree pane, so no handler
        // is needed in this class.
        new FXButton(header, "", closePaneImage.get(), treePane, FXWindow::ID_HIDE, FXuint(FRAME_RAISED) | LAYOUT_RIGHT);
        dirTree = new FXDirList(treePane, this, ID_DIR_TREE,
                                FXuint(DIRLIST_NO_OWN_ASSOC) | TREELIST_SHOWS_LINES | TREELIST_SHOWS_BOXES
                                    | TREELIST_BROWSESELECT | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        fileParent = splitter;
    }
    filePane = new FXVerticalFrame(fileParent, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    filesLabel = new FXLabel(filePane, UiText("Files in: "), nullptr, FXuint(LAYOUT_FILL_X) | JUSTIFY_LEFT);
    // With this panel as its target, the label asks for its text during interface updates, and
    // onUpdFilesLabel supplies it. A directory change therefore needs no call to refresh the
    // label.
    filesLabel->setTarget(this);
    filesLabel->setSelector(ID_FILES_LABEL);
    FXuint listOptions = kMiniView | FILELIST_NO_OWN_ASSOC | SelectionBits() | LAYOUT_FILL_X | LAYOUT_FILL_Y;
    // This flag makes the list show directories alone, since files cannot be chosen in this mode.
    if (mode == CHOOSE_DIRECTORY)
        listOptions |= FILELIST_SHOWDIRS;
    fileList = new FXFileList(filePane, this, ID_FILE_LIST, listOptions);

    auto* bottom = new FXHorizontalFrame(column, LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Here the field edits the path value itself, so each SetDirectory shows up in it. No
    // file-type box is made, and fileTypeBox stays null.
    if (mode == CHOOSE_DIRECTORY) {
        new FXLabel(bottom, UiText("Directory name: "));
        nameField = new Z3DStringFieldObs(&path, bottom, 60, nullptr, 0, LAYOUT_FILL_X);
    } else {
        new FXLabel(bottom, UiText("File name: "));
        const bool readOnly = mode == OPEN_FILE;
        // Only Enter in the name accepts the page: the field also reports a
        // change when it loses the focus, and a click on Cancel must not
        // accept the name it takes the focus from.
        nameField = new Z3DStringFieldObs(&fileName, bottom, 60, this, readOnly ? ID_NAME_READONLY : ID_FILE_NAME,
                                          (readOnly ? FXuint(TEXTFIELD_READONLY) : 0u) | TEXTFIELD_ENTER_ONLY |
                                              LAYOUT_FILL_X);
        fileTypeBox = new FXComboBox(bottom, 25, this, ID_FILE_TYPE,
                                     FXuint(COMBOBOX_STATIC) | FRAME_SUNKEN | FRAME_THICK | LAYOUT_RIGHT | LAYOUT_FIX_WIDTH,
                                     0, 0, kFileTypeWidth, 0);
        // Widgets packed to the right are placed from the right edge inwards, so the label, though
        // created after the box, stands to its left.
        new FXLabel(bottom, UiText("File type: "), nullptr, LAYOUT_RIGHT);
        // Must come after the file list is created, because SetPatterns also applies the first
        // pattern to that list.
        SetPatterns(filter);
    }

    // One dictionary serves all the browsing widgets. They were created with the NO_OWN_ASSOC
    // options, so they make none themselves and rely on this one.
    associations = std::make_unique<FXFileDict>(app);
    dirBox->setAssociations(associations.get());
    if (dirTree)
        dirTree->setAssociations(associations.get());
    fileList->setAssociations(associations.get());
}

// The widgets borrow the images, the associations and the observed values.
Z3DFilePanel::~Z3DFilePanel()
{
    enableGroups.Clear();
    // The children are deleted here, while the members still exist. Left to the base destructor,
    // they would go after the icons, the dictionary and the observed values they point to.
    while (getFirst())
        delete getFirst();
}

// Depends on the mode alone: extended selection to pick several files, browse selection for one
// entry at a time. Code that sets a whole list style must add these bits again.
FXuint Z3DFilePanel::SelectionBits() const
{
    return mode == OPEN_FILES ? FXuint(ICONLIST_EXTENDEDSELECT) : FXuint(ICONLIST_BROWSESELECT);
}

void Z3DFilePanel::create()
{
    // A window has no id until it is first created. Testing it before the base call loads the
    // settings once, and a later create keeps what the user has changed since.
    const bool first = !id();
    if (first)
        LoadSettings();
    Z3DDialogPanel::create();
    // The editable name field takes the focus once it exists on the server.
    if (first && (mode == OPEN_FILES || mode == SAVE_FILE))
        nameField->setFocus();
}

void Z3DFilePanel::LoadSettings()
{
    SettingsRegistry& settings = Settings();
    // A relative directory (the start-up's ".") is the working directory's,
    // not the file list's, which starts at the root.
    const String directory = ToString(FXPath::absolute(
        FXSystem::getCurrentDirectory(),
        FXString(ExpandDirectoryText(settings.ReadString(kSection, "directory", "~")).CStr())));
    ChangeDirectory(directory, true);
    const FXuint view = static_cast<FXuint>(settings.ReadInt(kSection, "iconview", 0xc00000));
    // Only the view comes from the store. The selection bits come from the current mode, so a view
    // saved by a dialog for several files does not bring multiple selection into one for a single
    // file.
    fileList->setListStyle((view & kViewBits) | SelectionBits());
    fileList->setItemSpace(settings.ReadInt(kSection, "itemspace", 200));
    setX(settings.ReadInt(kSection, "x", 100));
    setY(settings.ReadInt(kSection, "y", 100));
    // The remembered size holds: the dialog follows the panel.
    setLayoutHints(getLayoutHints() | LAYOUT_FIX_WIDTH);
    setWidth(settings.ReadInt(kSection, "width", 800));
    setHeight(settings.ReadInt(kSection, "height", 500));
    if (treePane)
        treePane->setWidth(settings.ReadInt(kSection, "dirwidth", 200));
    for (int k = 0; k < 6; ++k)
        fileList->setHeaderSize(k, settings.ReadInt(kSection, kHeaderKeys[k], kHeaderDefaults[k]));
    // Must follow ChangeDirectory: the stored history replaces the entry which that call has just
    // recorded.
    for (int k = 0; k < kVisitedCount; ++k)
        visited[k] = settings.ReadString(kVisitedSection, String::Format("%d", k).CStr(), "");
    visiting = settings.ReadInt(kVisitedSection, "visiting", 0);
    // The index comes from stored text and is used on a ten-element array, so a value outside 0 to
    // 9 falls back to 0.
    if (visiting < 0 || visiting >= kVisitedCount)
        visiting = 0;
    // The current history slot must name the directory shown, or Back and Forward would start from
    // a different place. The slot is overwritten, not pushed, so the other entries keep their
    // positions.
    if (!(visited[visiting] == directory))
        visited[visiting] = directory;
    int sorting = settings.ReadInt(kSection, "sorting", 0);
    // Keeps the index within the 14 entries of kSortOrders.
    if (sorting < 0 || sorting > 13)
        sorting = 0;
    fileList->setSortFunc(kSortOrders[sorting]);
    fileList->sortItems();
}

void Z3DFilePanel::SaveSettings()
{
    SettingsRegistry& settings = Settings();
    settings.WriteString(kSection, "directory", fileList->getDirectory().text());
    // The selection bits are left out because they belong to the mode of this dialog, not to the
    // user's chosen view.
    WriteInt(kSection, "iconview", static_cast<int>(fileList->getListStyle() & ~kSelectionBits));
    WriteInt(kSection, "itemspace", fileList->getItemSpace());
    WriteInt(kSection, "x", getX());
    WriteInt(kSection, "y", getY());
    WriteInt(kSection, "width", getWidth());
    WriteInt(kSection, "height", getHeight());
    if (treePane)
        WriteInt(kSection, "dirwidth", treePane->getWidth());
    for (int k = 0; k < 6; ++k)
        WriteInt(kSection, kHeaderKeys[k], fileList->getHeaderSize(k));
    for (int k = 0; k < kVisitedCount; ++k)
        settings.WriteString(kVisitedSection, String::Format("%d", k).CStr(), visited[k].CStr());
    WriteInt(kVisitedSection, "visiting", visiting);
    // The sort order chosen in a session is not kept.
    settings.WriteString(kSection, "sorting", "0");
}

// The directory is written to the store at once, without waiting for OnNext as the view and sizes
// do. It is used as given; relative text has to go through ChangeDirectory.
void Z3DFilePanel::SetDirectory(const String& directory, bool record)
{
    Settings().WriteString(kSection, "directory", directory.CStr());
    const FXString text(directory.CStr());
    fileList->setDirectory(text);
    dirBox->setDirectory(text);
    if (dirTree)
        dirTree->setDirectory(text);
    path.Set(directory);
    if (record)
        AddVisited(directory);
    // The drop-down shows one row per entry, but at least 1 and at most 10.
    dirBox->setNumVisible(std::min(10, std::max(1, dirBox->getNumItems())));
}

// Relative text is resolved against the directory now shown, while an absolute one is taken as it
// is. LoadSettings, Back and Forward come through here.
void Z3DFilePanel::ChangeDirectory(const String& directory, bool record)
{
    SetDirectory(ToString(FXPath::absolute(fileList->getDirectory(), FXString(directory.CStr()))), record);
}

String Z3DFilePanel::CurrentDirectory() const
{
    return ToString(fileList->getDirectory());
}

// Index 0 is the newest entry and visiting the one shown. With A, B, C, D stored and visiting at 2
// (C shown), adding X gives X, C, D and visiting 0; A and B are gone. With visiting at 0, the
// tenth entry drops off the end.
void Z3DFilePanel::AddVisited(const String& directory)
{
    String kept[kVisitedCount];
    // Entries before the one shown are forward history: they go.
    for (int k = visiting; k < kVisitedCount - 1; ++k)
        kept[k - visiting + 1] = visited[k];
    kept[0] = directory;
    for (int k = 0; k < kVisitedCount; ++k)
        visited[k] = kept[k];
    visiting = 0;
}

// Until this is called, Accept does nothing, so Enter and a double click on a file have no effect.
// The pointers are borrowed and must stay valid while the panel can receive input.
void Z3DFilePanel::SetAcceptHookup(FXWindow* button, FXObject* target, FXSelector message)
{
    acceptButton = button;
    acceptTarget = target;
    acceptMessage = message;
}

void Z3DFilePanel::SetPatterns(const String& filter)
{
    // CHOOSE_DIRECTORY has no file-type box, and the call is then ignored.
    if (!fileTypeBox)
        return;
    fileTypeBox->clearItems();
    FXString lines(filter.CStr());
    // Two line breaks make three types. An empty filter still gives one, empty, entry.
    const int count = lines.contains('\n') + 1;
    // The box is as wide as its longest entry, its arrow and frame beside
    // it, so that no type is cut at its start ("RVA3D Database Files").
    const FXFont* font = fileTypeBox->getFont();
    // The default width is the column count times the width of "8" plus the decorations, so the
    // subtraction leaves arrow and frame. If "8" is 7 wide and the default 200, 25 columns take
    // 175 and leave 25; a longest entry of 260 then gives 260 + 25 + 6 = 291.
    const int frame = fileTypeBox->getDefaultWidth() - fileTypeBox->getNumColumns() * font->getTextWidth("8", 1);
    int widest = 0;
    for (int k = 0; k < count; ++k) {
        const FXString entry = lines.section('\n', k);
        fileTypeBox->appendItem(entry);
        widest = std::max(widest, font->getTextWidth(entry.text(), entry.length()));
    }
    fileTypeBox->setWidth(std::max(kFileTypeWidth, widest + frame + kFileTypeSlack));
    fileTypeBox->setNumVisible(std::min(6, count));
    fileTypeBox->setCurrentItem(0);
    // Selecting the item above sends no command message, so onCmdFileType does not run and the
    // list needs its pattern set here.
    fileList->setPattern(FXFileSelector::patternFromText(lines.section('\n', 0)));
}

String Z3DFilePanel::FilePath()
{
    if (mode == OPEN_FILE || mode == CHOOSE_DIRECTORY)
        return path.value;
    std::string result(path.value.CStr());
    // The root directory already ends in a slash, so "/" and "a" give "/a", not "//a".
    if (result.empty() || result.back() != '/')
        result += '/';
    result += fileName.value.CStr();
    const FXString extension = FXFileSelector::extensionFromPattern(fileList->getPattern());
    const String nameExtension = fileName.value.PathExtension();
    // With the pattern "*.txt", "model" becomes "model.txt", "model.TXT" stays, and "model.dat"
    // becomes "model.dat.txt". A pattern such as "*" has no extension, and the name is then kept
    // as typed.
    if (!extension.empty() && comparecase(extension, FXString(nameExtension.CStr())) != 0) {
        result += '.';
        result += extension.text();
    }
    return String(result.c_str());
}

void Z3DFilePanel::FileNames(List<String>& names)
{
    names.Clear();
    if (mode != OPEN_FILES)
        names.Append(FilePath());
    for (int i = 0; i < fileList->getNumItems(); ++i) {
        if (fileList->isItemSelected(i) && !IsDotEntry(fileList->getItemFilename(i)))
            names.Append(ToString(fileList->getItemPathname(i)));
    }
}

bool Z3DFilePanel::IsComplete()
{
    // The test matches what the results are read from: for several files the list selection
    // counts, not the text in the name field, just as in FileNames.
    switch (mode) {
    case OPEN_FILES:
        for (int i = 0; i < fileList->getNumItems(); ++i) {
            if (fileList->isItemSelected(i) && !IsDotEntry(fileList->getItemFilename(i)))
                return true;
        }
        return false;
    case CHOOSE_DIRECTORY:
        return path.value.Length() > 0;
    default:
        return fileName.value.Length() > 0;
    }
}

void Z3DFilePanel::OnNext()
{
    SaveSettings();
}

// Sends the registered message with the button as sender, so the target sees the same as after a
// press of the button.
void Z3DFilePanel::Accept()
{
    if (acceptButton && acceptTarget)
        acceptTarget->tryHandle(acceptButton, FXSEL(SEL_COMMAND, acceptMessage), nullptr);
}

long Z3DFilePanel::onCmdFileName(FXObject*, FXSelector, void*)
{
    Accept();
    return 1;
}

// A nonzero result rejects the edit. Slashes are not allowed, so a typed name cannot lead out of
// the directory shown; commas and characters outside ASCII are refused as well.
long Z3DFilePanel::onVerifyFileName(FXObject*, FXSelector, void* data)
{
    static const char* const kAllowed = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- ";
    for (const char* c = static_cast<const char*>(data); c && *c; ++c) {
        if (!std::strchr(kAllowed, *c))
            return 1;
    }
    return 0;
}

long Z3DFilePanel::onCmdDirTree(FXObject*, FXSelector, void* data)
{
    auto* item = static_cast<FXTreeItem*>(data);
    if (item && dirTree)
        SetDirectory(ToString(dirTree->getItemPathname(item)), true);
    return 1;
}

long Z3DFilePanel::onDoubleClickedFile(FXObject*, FXSelector, void* data)
{
    const int index = static_cast<int>(reinterpret_cast<FXival>(data));
    // A double click on the empty part of the list gives a negative index.
    if (index < 0)
        return 1;
    if (fileList->isItemDirectory(index))
        SetDirectory(ToString(fileList->getItemPathname(index)), true);
    else
        Accept();
    return 1;
}

long Z3DFilePanel::onSelectedFile(FXObject*, FXSelector, void* data)
{
    const int index = static_cast<int>(reinterpret_cast<FXival>(data));
    // Selecting a folder changes neither value; in CHOOSE_DIRECTORY it takes a double click to
    // enter the folder and so make it the path.
    if (index < 0 || !fileList->isItemFile(index))
        return 1;
    if (mode == OPEN_FILES) {
        FXString text;
        String first;
        int found = 0;
        for (int i = 0; i < fileList->getNumItems(); ++i) {
            if (!fileList->isItemSelected(i) || IsDotEntry(fileList->getItemFilename(i)))
                continue;
            // The field shows at most three names: a, b, c, d and e selected give "a,b,c,...".
            // This text is for display, and FileNames reads the full selection from the list.
            if (found == 3) {
                text += ",...";
                break;
            }
            if (found == 0)
                first = ToString(fileList->getItemPathname(i));
            else
                text += ",";
            text += fileList->getItemFilename(i);
            ++found;
        }
        if (!text.empty()) {
            fileName.Set(ToString(text));
            path.Set(first);
        }
        return 1;
    }
    fileName.Set(ToString(fileList->getItemFilename(index)));
    // Path must hold what FilePath expects: the whole file path for OPEN_FILE, which returns it
    // unchanged, but the folder alone for SAVE_FILE, which appends the name.
    if (mode == OPEN_FILE)
        path.Set(ToString(fileList->getItemPathname(index)));
    else if (mode == SAVE_FILE)
        path.Set(ToString(FXPath::directory(fileList->getItemPathname(index))));
    if (mode == OPEN_FILE || mode == SAVE_FILE)
        Settings().WriteString(kSection, "directory", fileList->getDirectory().text());
    return 1;
}

long Z3DFilePanel::onCmdDirBox(FXObject*, FXSelector, void*)
{
    SetDirectory(ToString(dirBox->getDirectory()), true);
    return 1;
}

// Steps from mini icons to details to big icons and back. Any other combination of view bits, such
// as mini icons without automatic size, goes to mini icons; the remaining style bits are kept.
long Z3DFilePanel::onCmdToggleView(FXObject*, FXSelector, void*)
{
    const FXuint style = fileList->getListStyle();
    const FXuint view = style & kViewBits;
    FXuint next = kMiniView;
    FXIcon* image = miniIconsImage.get();
    if (view == kMiniView) {
        next = ICONLIST_DETAILED;
        image = detailsImage.get();
    } else if (view == ICONLIST_DETAILED) {
        next = ICONLIST_BIG_ICONS;
        image = bigIconsImage.get();
    }
    fileList->setListStyle((style & ~kViewBits) | next);
    viewButton->setIcon(image);
    return 1;
}

long Z3DFilePanel::onUpdFilesLabel(FXObject* sender, FXSelector, void*)
{
    FXString text(UiText("Files in "));
    text += fileList->getDirectory();
    sender->handle(this, FXSEL(SEL_COMMAND, FXWindow::ID_SETSTRINGVALUE), &text);
    return 1;
}

// FilePath asks the list for its pattern each time, so a new type also changes the extension added
// to a name already typed.
long Z3DFilePanel::onCmdFileType(FXObject*, FXSelector, void* data)
{
    if (data)
        fileList->setPattern(FXFileSelector::patternFromText(FXString(static_cast<const char*>(data))));
    return 1;
}

long Z3DFilePanel::onCmdBack(FXObject*, FXSelector, void*)
{
    // Older directories lie at higher indexes, and an empty slot marks the end of the history. The
    // move is not recorded, since AddVisited would drop the forward entries. onUpdBack must use
    // the same condition.
    if (visiting < kVisitedCount - 1 && visited[visiting + 1].Length() > 0) {
        ++visiting;
        ChangeDirectory(visited[visiting], false);
    }
    return 1;
}

long Z3DFilePanel::onUpdBack(FXObject* sender, FXSelector, void*)
{
    const bool can = visiting < kVisitedCount - 1 && visited[visiting + 1].Length() > 0;
    sender->handle(this, FXSEL(SEL_COMMAND, can ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long Z3DFilePanel::onCmdForward(FXObject*, FXSelector, void*)
{
    // Index 0 is the newest entry, so there is nothing further forward from it.
    if (visiting > 0) {
        --visiting;
        ChangeDirectory(visited[visiting], false);
    }
    return 1;
}

long Z3DFilePanel::onUpdForward(FXObject* sender, FXSelector, void*)
{
    sender->handle(this, FXSEL(SEL_COMMAND, visiting > 0 ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long Z3DFilePanel::onCmdNewDir(FXObject*, FXSelector, void*)
{
    FXString name("directory");
    if (!FXInputDialog::getString(name, this, UiText("Create new directory"),
                                  UiText("Create new directory with name: "), folderImage.get()))
        return 1;
    const FXString full = FXPath::absolute(fileList->getDirectory(), name);
    std::error_code error;
    // Tested first because create_directory also returns false for a folder that already exists,
    // and the user would get the wrong message. With the error_code argument, failures come back
    // as a result and not as exceptions.
    if (std::filesystem::exists(full.text(), error)) {
        Z3DMessages::Error(this, MBOX_OK, UiText("Already Exists"),
                            UiText("File or directory %s already exists.\n"), full.text());
        return 1;
    }
    // Makes one level only: "a/b" fails when "a" does not exist. On success the panel stays in the
    // directory it was showing.
    if (!std::filesystem::create_directory(full.text(), error)) {
        Z3DMessages::Error(this, MBOX_OK, UiText("Cannot Create"), UiText("Cannot create directory %s.\n"),
                            full.text());
    }
    return 1;
}
