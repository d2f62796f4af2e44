#pragma once
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/FileContent.h"
#include "gui/framework/TextImport.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

class Z3DFilePanel;
class FileContentPanel;
class FileColumnsPanel;

// The import of a table of values from a plain text or comma-separated file,
// in three page dialogs: the file, how its lines split into fields and where
// the data start and end (with a preview), and which file column holds which
// of the caller's quantities.

/// Resizes the page dialog that holds the panel to its content.
void FitWizardPage(FX::FXWindow* panel);

/// The browser of a wizard's file page, made in `page` inside the page
/// dialog's container: text ("txt") and comma-separated ("csv") files under
/// the two type names; accepting a file presses the page's Next.
Z3DFilePanel* MakeDataFilePanel(FX::FXComposite* page, Z3DVsContainer* container, const ZTools::String& textType,
                                const ZTools::String& commaType);

/// Page 1: the file browser.
class TextFileOpenPanel : public Z3DWizardPanel {
    FXDECLARE(TextFileOpenPanel)
protected:
    TextFileOpenPanel() = default;

public:
    /// Made in a page dialog's container; Enter and a double click press its Next.
    explicit TextFileOpenPanel(Z3DVsContainer* parent);
    ~TextFileOpenPanel() override;

    /// A chosen path that is not the directory shown and exists.
    bool IsComplete() override;
    /// Reads the file's lines (an extension "csv" switches to commas) and
    /// hands them to the content page.
    void OnNext() override;

    FileContentPanel* contentPanel = nullptr;
    /// The file's non-blank lines as written.
    ZTools::List<ZTools::String> lines;
    Z3DFilePanel* filePanel = nullptr;
};

/// Page 2: delimiters, markers, missing-value flag and the preview; every
/// change of them parses the lines again.
class FileContentPanel : public Z3DWizardPanel, public ZTools::IntObserver, public ZTools::StringObserver {
    FXDECLARE(FileContentPanel)
protected:
    FileContentPanel() = default;

public:
    explicit FileContentPanel(FX::FXComposite* parent);
    ~FileContentPanel() override;

    /// The lines (not owned) to parse; a first load.
    void SetLines(const ZTools::List<ZTools::String>* lines);
    /// Parses and shows the rows. On a first load that gives no row the
    /// markers are emptied, so that a file whose markers do not match is
    /// shown whole.
    void Refresh(bool firstLoad);
    /// The rows of the lines between the markers.
    void Parse();
    /// Hands the rows to the columns page.
    void OnNext() override;

    void OnChange(int value, int id) override;
    void OnChange(const ZTools::String& value, int id) override;

    FileColumnsPanel* columnsPanel = nullptr;
    const ZTools::List<ZTools::String>* lines = nullptr;
    TextRows rows;
    /// 0 blanks or tabs, 1 commas.
    ZTools::ObsValue<int> delimiter{0};
    ZTools::ObsValue<ZTools::String> startMarker;
    ZTools::ObsValue<ZTools::String> endMarker;
    ZTools::ObsValue<ZTools::String> missingFlag;
    Z3DFileContent* preview = nullptr;

private:
    void Register();
    void Unregister();
};

/// Page 3: the column picker.
class FileColumnsPanel : public Z3DWizardPanel {
    FXDECLARE(FileColumnsPanel)
protected:
    FileColumnsPanel() = default;

public:
    FileColumnsPanel(FX::FXComposite* parent, const TextQuantities& quantities);
    ~FileColumnsPanel() override;

    /// The rows (not owned) to assign.
    void SetRows(const TextRows* rows);
    /// Every required quantity has exactly one column; a file without data
    /// rows has none to assign and finishes with no row.
    bool IsComplete() override;

    const TextRows* rows = nullptr;
    ZTools::List<int> picked;
    Z3DPickColumns* picker = nullptr;
};

/// The wizard: the caller names its quantities (entry 0 the "ignore" entry),
/// presets markers and flag, runs it and takes one row of strings per data
/// line, one string per quantity.
class TextDataWizard : public Z3DVsWizard {
public:
    TextDataWizard(FX::FXWindow* owner, const ZTools::String& title, const TextQuantities& quantities);

    void SetMarkers(const ZTools::String& start, const ZTools::String& end);
    void SetMissingFlag(const ZTools::String& flag);
    /// For each data row, the field of the column picked for each quantity
    /// q = 1 .. n-1: empty when no column, no such field or the field "-".
    void GetData(TextRows& out) const;

    TextFileOpenPanel* openPanel = nullptr;
    FileContentPanel* contentPanel = nullptr;
    FileColumnsPanel* columnsPanel = nullptr;
};
