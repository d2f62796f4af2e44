#pragma once
// The spectrum file wizard: a load spectrum read from a text file of
// columns in three page dialogs (the file; the delimiter and whether the
// first line is a heading; which columns hold the maximum, the minimum and
// the count). Finish makes one range per data row.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/loading/DataLines.h"
#include "growth/loading/LoadSpectrum.h"
#include "gui/framework/FileContent.h"
#include "gui/framework/TextDataWizard.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>

class Z3DFilePanel;

/// The file page of the spectrum and load factor wizards: text or
/// comma-separated files; its Next stores the chosen path in the wizard.
class SelectSpectFilePanel : public Z3DWizardPanel {
    FXDECLARE(SelectSpectFilePanel)
protected:
    SelectSpectFilePanel() = default;

public:
    /// Made in a page dialog's container; accepting a file works as Next.
    /// Empties the wizard's file name.
    SelectSpectFilePanel(Z3DVsContainer* parent, ZTools::String* fileName);
    ~SelectSpectFilePanel() override;
    /// A file is chosen.
    bool IsComplete() override;
    void OnNext() override;

    Z3DFilePanel* filePanel = nullptr;
    ZTools::String* fileName = nullptr;
};

/// The delimiter page: the file's lines split by the chosen delimiter, in a
/// preview; the delimiter and the heading flag are preset from the file.
class SpectDelimiterPanel : public Z3DWizardPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(SpectDelimiterPanel)
protected:
    SpectDelimiterPanel() = default;

public:
    SpectDelimiterPanel(FX::FXComposite* parent, const ZTools::String* fileName, DataLines::Rows* rows,
                        ZTools::ObsValue<int>* delimiter, ZTools::ObsValue<bool>* ignoreFirst);
    ~SpectDelimiterPanel() override;
    /// Reads the file anew and presets delimiter and heading flag.
    void OnEnter() override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;
    /// The wizard's rows from the lines by the delimiter; nothing without lines.
    void Resplit();

    ZTools::List<ZTools::String> lines;
    bool busy = false;
    Z3DFileContent* preview = nullptr;
    const ZTools::String* fileName = nullptr;
    DataLines::Rows* rows = nullptr;
    ZTools::ObsValue<int>* delimiter = nullptr;
    ZTools::ObsValue<bool>* ignoreFirst = nullptr;
};

/// The column page: a role per column; Finish builds the spectrum.
class SpectDefinePanel : public Z3DWizardPanel {
    FXDECLARE(SpectDefinePanel)
protected:
    SpectDefinePanel() = default;

public:
    SpectDefinePanel(FX::FXComposite* parent, const DataLines::Rows* rows, const ZTools::ObsValue<bool>* ignoreFirst);
    ~SpectDefinePanel() override;
    /// Every column back on its starting role.
    void OnEnter() override;
    /// Max and Min are each held by exactly one column.
    bool IsComplete() override;
    /// Builds the spectrum from the rows.
    void OnNext() override;
    /// The columns of Max, Min and Count (the first given each; -1 for none).
    DataLines::SpectrumColumns Columns() const;

    TextQuantities roles;
    ZTools::List<int> picked;
    Z3DPickColumns* picker = nullptr;
    std::unique_ptr<ZTools::LoadSpectrum> spectrum;
    const DataLines::Rows* rows = nullptr;
    const ZTools::ObsValue<bool>* ignoreFirst = nullptr;
};

class SpectrumWizard : public Z3DVsWizard {
public:
    explicit SpectrumWizard(FX::FXWindow* owner);
    ~SpectrumWizard() override;
    /// Copies the built spectrum into the caller's, ranges and all; nothing
    /// when none was built.
    void CopySpectrum(ZTools::LoadSpectrum& target) const;

    ZTools::String fileName;
    DataLines::Rows rows;
    ZTools::ObsValue<int> delimiter{0};
    ZTools::ObsValue<bool> ignoreFirst{false};
    SelectSpectFilePanel* selectPanel = nullptr;
    SpectDelimiterPanel* delimiterPanel = nullptr;
    SpectDefinePanel* definePanel = nullptr;
};
