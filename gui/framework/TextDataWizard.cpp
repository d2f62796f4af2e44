#include "gui/framework/TextDataWizard.h"

#include "gui/framework/FileDialogs.h"
#include "gui/framework/FilePanel.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <filesystem>
#include <system_error>

using namespace FX;
using ZTools::List;
using ZTools::String;

void FitWizardPage(FXWindow* panel)
{
    FXWindow* page = panel->getShell();
    if (page)
        page->resize(page->getDefaultWidth(), page->getDefaultHeight());
}

// ---------------------------------------------------------------- page 1

FXIMPLEMENT(TextFileOpenPanel, Z3DWizardPanel, nullptr, 0)

Z3DFilePanel* MakeDataFilePanel(FXComposite* page, Z3DVsContainer* container, const String& textType,
                                const String& commaType)
{
    const List<String> extensions{String("txt"), String("csv")};
    const List<String> typeNames{textType, commaType};
    auto* filePanel = new Z3DFilePanel(page, MakeFilePatterns(extensions, typeNames), Z3DFilePanel::OPEN_FILE,
                                       LAYOUT_FILL_X | LAYOUT_FILL_Y);
    container->ConnectNext(filePanel);
    return filePanel;
}

TextFileOpenPanel::TextFileOpenPanel(Z3DVsContainer* parent) : Z3DWizardPanel(parent)
{
    filePanel = MakeDataFilePanel(this, parent, String(UiText("Text")), String(UiText("Comma Separated")));
}

TextFileOpenPanel::~TextFileOpenPanel()
{
    while (getFirst())
        delete getFirst();
}

bool TextFileOpenPanel::IsComplete()
{
    if (!filePanel->IsComplete())
        return false;
    const String path = filePanel->FilePath();
    if (path == filePanel->CurrentDirectory())
        return false;
    std::error_code error;
    return std::filesystem::exists(path.CStr(), error);
}

void TextFileOpenPanel::OnNext()
{
    filePanel->OnNext();
    const String path = filePanel->FilePath();
    lines = ReadTextFileLines(path);
    // Only the lower-case extension switches to commas; the user's choice stays otherwise.
    if (path.PathExtension() == String("csv"))
        contentPanel->delimiter.Set(1);
    contentPanel->SetLines(&lines);
}

// ---------------------------------------------------------------- page 2

FXIMPLEMENT(FileContentPanel, Z3DWizardPanel, nullptr, 0)

FileContentPanel::FileContentPanel(FXComposite* parent) : Z3DWizardPanel(parent)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    auto* group =
        new FXGroupBox(column, UiLabel("Delimiters"), FXuint(GROUPBOX_TITLE_LEFT) | FRAME_GROOVE | LAYOUT_FILL_X);
    new Z3DRadioButtonObs(&delimiter, 0, group, UiLabel("Values separated by spaces or tabs"));
    new Z3DRadioButtonObs(&delimiter, 1, group, UiLabel("Values separated by commas"));
    auto* matrix = new FXMatrix(column, 2, MATRIX_BY_COLUMNS);
    new FXLabel(matrix, UiLabel("Start data delimiter:"));
    new Z3DStringFieldObs(&startMarker, matrix, 8);
    new FXLabel(matrix, UiLabel("End data delimiter:"));
    new Z3DStringFieldObs(&endMarker, matrix, 8);
    new FXLabel(matrix, UiLabel("Missing value flag:"));
    new Z3DStringFieldObs(&missingFlag, matrix, 8);
    preview = new Z3DFileContent(column, FRAME_SUNKEN | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    delimiter.AddObserver(static_cast<ZTools::IntObserver*>(this), -1);
    Register();
    missingFlag.AddObserver(static_cast<ZTools::StringObserver*>(this), -1);
}

// The bound fields and the preview go before the values they observe.
FileContentPanel::~FileContentPanel()
{
    delimiter.RemoveObserver(static_cast<ZTools::IntObserver*>(this));
    Unregister();
    missingFlag.RemoveObserver(static_cast<ZTools::StringObserver*>(this));
    while (getFirst())
        delete getFirst();
}

void FileContentPanel::Register()
{
    startMarker.AddObserver(static_cast<ZTools::StringObserver*>(this), -1);
    endMarker.AddObserver(static_cast<ZTools::StringObserver*>(this), -1);
}

void FileContentPanel::Unregister()
{
    startMarker.RemoveObserver(static_cast<ZTools::StringObserver*>(this));
    endMarker.RemoveObserver(static_cast<ZTools::StringObserver*>(this));
}

void FileContentPanel::SetLines(const List<String>* newLines)
{
    lines = newLines;
    Refresh(true);
}

void FileContentPanel::Refresh(bool firstLoad)
{
    if (!lines)
        return;
    Parse();
    if (firstLoad && rows.Count() == 0) {
        Unregister();
        startMarker.Set(String());
        endMarker.Set(String());
        Register();
        Parse();
    }
    preview->SetData(&rows);
    FitWizardPage(this);
}

void FileContentPanel::Parse()
{
    rows = lines ? ParseTextRows(*lines, delimiter.value, startMarker.value, endMarker.value, missingFlag.value)
                 : TextRows();
}

void FileContentPanel::OnNext()
{
    columnsPanel->SetRows(&rows);
}

void FileContentPanel::OnChange(int, int)
{
    Refresh(false);
}

void FileContentPanel::OnChange(const String&, int)
{
    Refresh(false);
}

// ---------------------------------------------------------------- page 3

FXIMPLEMENT(FileColumnsPanel, Z3DWizardPanel, nullptr, 0)

FileColumnsPanel::FileColumnsPanel(FXComposite* parent, const TextQuantities& quantities) : Z3DWizardPanel(parent)
{
    picker = new Z3DPickColumns(quantities, &picked, this, LAYOUT_FILL_X | LAYOUT_FILL_Y);
}

FileColumnsPanel::~FileColumnsPanel()
{
    while (getFirst())
        delete getFirst();
}

void FileColumnsPanel::SetRows(const TextRows* newRows)
{
    rows = newRows;
    picker->SetData(rows);
    FitWizardPage(this);
}

bool FileColumnsPanel::IsComplete()
{
    // Without a row there is no column to pick, and the page would never let
    // the user finish.
    return (rows && rows->Count() == 0) || picker->IsComplete();
}

// ---------------------------------------------------------------- wizard

TextDataWizard::TextDataWizard(FXWindow* owner, const String& title, const TextQuantities& quantities)
    : Z3DVsWizard(owner)
{
    openPanel = new TextFileOpenPanel(AddPage());
    AddPanel(openPanel, title, String(UiText("file")), String("content"));
    contentPanel = new FileContentPanel(AddPage());
    AddPanel(contentPanel, String(UiText("File data")), String("content"), String("columns"));
    columnsPanel = new FileColumnsPanel(AddPage(), quantities);
    AddPanel(columnsPanel, String(UiText("Select data columns")), String("columns"), String(""));
    openPanel->contentPanel = contentPanel;
    contentPanel->columnsPanel = columnsPanel;
    finishLabel = String(UiText("Finish"));
}

void TextDataWizard::SetMarkers(const String& start, const String& end)
{
    contentPanel->startMarker.Set(start);
    contentPanel->endMarker.Set(end);
}

void TextDataWizard::SetMissingFlag(const String& flag)
{
    contentPanel->missingFlag.Set(flag);
}

void TextDataWizard::GetData(TextRows& out) const
{
    List<int> columns;
    columnsPanel->picker->GetPicked(columns);
    out = PickTextColumns(contentPanel->rows, columns);
}
