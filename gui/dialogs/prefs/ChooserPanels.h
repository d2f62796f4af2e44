#pragma once
// Four small panels that let a command ask for one thing inside a plain
// dialog box: a crack growth step, a directory for a recording file, a user
// crack mesh file or a results file. Each is built into the box's container
// with the box as its owner and binds its values into the box's named data,
// from which the owner reads them after the box was accepted.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"

#include <fx.h>

class Z3DCheckButtonObs;
class Z3DFilePanel;
class Z3DIntListBoxObs;

/// Chooses one of n crack growth steps, the last one first.
class CrackStepPanel : public Z3DDialogPanel {
    FXDECLARE(CrackStepPanel)
protected:
    CrackStepPanel() = default;

public:
    /// The list shows the steps n-1 down to 0 (at most 15 rows at a time);
    /// with one step it is disabled, with none it is empty and step 0 is the
    /// only value.
    CrackStepPanel(FX::FXComposite* parent, Z3DDialogBox* owner, int stepCount);
    ~CrackStepPanel() override;

    /// The step of the selected row.
    int SelectedStep() const { return steps[index.value]; }

    /// The selected row; 0, the last step, at first.
    ZTools::ObsValue<int> index{0};
    /// The step number of each row.
    ZTools::List<int> steps;
    Z3DIntListBoxObs* list = nullptr;
};

/// Asks for a directory in which a recording file can be written, after one
/// could not be opened in the directory shown. Binds "path_name".
class LogFilePathPanel : public Z3DDialogPanel {
    FXDECLARE(LogFilePathPanel)
protected:
    LogFilePathPanel() = default;

public:
    LogFilePathPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::String& failedDirectory);
    ~LogFilePathPanel() override;

    /// "path_name" becomes the chosen directory; the browser keeps its settings.
    void OnNext() override;

    ZTools::String pathName;
    Z3DFilePanel* browser = nullptr;
};

/// Chooses a user crack mesh file. Binds "file_name", "pattern" (the
/// browser's current pattern) and "extra_frtfile" (offered for STL meshes only).
class ReadCrackMeshPanel : public Z3DDialogPanel {
    FXDECLARE(ReadCrackMeshPanel)
protected:
    ReadCrackMeshPanel() = default;

public:
    /// The browser's patterns are built from the extensions and their type names.
    ReadCrackMeshPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::List<ZTools::String>& extensions,
                       const ZTools::List<ZTools::String>& typeNames);
    ~ReadCrackMeshPanel() override;

    /// Refreshes "file_name" and "pattern", offers "Extra front file" only
    /// for the STL pattern; complete once a file name is given.
    bool IsComplete() override;
    void OnNext() override;

    ZTools::String fileName;
    ZTools::String pattern;
    ZTools::ObsValue<bool> extraFrontFile{false};
    Z3DFilePanel* browser = nullptr;
    Z3DCheckButtonObs* extraFrontCheck = nullptr;

private:
    void TakeBrowserValues();
};

/// Chooses a results file. Binds "file_name" and "do_map_results".
class ReadDispPanel : public Z3DDialogPanel {
    FXDECLARE(ReadDispPanel)
protected:
    ReadDispPanel() = default;

public:
    /// The pattern text has one line per file type and ends with "All files(*)".
    ReadDispPanel(FX::FXComposite* parent, Z3DDialogBox* owner, const ZTools::String& patterns);
    ~ReadDispPanel() override;

    /// The browser's own completeness.
    bool IsComplete() override;
    void OnNext() override;

    ZTools::String fileName;
    ZTools::ObsValue<bool> doMapResults{true};
    Z3DFilePanel* browser = nullptr;
};
