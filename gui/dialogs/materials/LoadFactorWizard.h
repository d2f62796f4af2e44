#pragma once
// The load factor file wizard: a load factor table read from a text file of
// columns in three page dialogs (the file; the delimiter, the lines to skip
// and whether the first data line names the load steps; the table itself,
// where a header click assigns a column another step).
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/loading/DataLines.h"
#include "gui/dialogs/materials/LoadFactorTable.h"
#include "gui/dialogs/materials/SpectrumWizard.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <memory>
#include <string>

class Z3DEnableGroupObs;
class Z3DFileContent;

/// The file page: as the spectrum wizard's.
class SelectLoadFactorFilePanel : public SelectSpectFilePanel {
    FXDECLARE(SelectLoadFactorFilePanel)
protected:
    SelectLoadFactorFilePanel() = default;

public:
    SelectLoadFactorFilePanel(Z3DVsContainer* parent, ZTools::String* fileName)
        : SelectSpectFilePanel(parent, fileName)
    {
    }
};

class LoadFactorDelimiterPanel : public Z3DWizardPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(LoadFactorDelimiterPanel)
protected:
    LoadFactorDelimiterPanel() = default;

public:
    LoadFactorDelimiterPanel(FX::FXComposite* parent, const ZTools::String* fileName, DataLines::Rows* rows,
                             ZTools::ObsValue<int>* delimiter, ZTools::ObsValue<int>* ignoreLines,
                             ZTools::List<ColumnStep>* columnSteps, const ZTools::LoadStepMap* map);
    ~LoadFactorDelimiterPanel() override;
    /// Reads the file anew and presets the delimiter; the lines to ignore stay.
    void OnEnter() override;
    /// A label line the user chose to read as data gives no column steps.
    void OnNext() override;
    /// Delimiter (id 0) or lines to ignore (id 1) changed: resplit.
    void OnChange(int value, int id) override;
    /// The check value changed: the preview's first-row band follows.
    void OnChange(bool value, int id) override;
    /// The wizard's rows from the first line not ignored, and whether the
    /// first of them is a label line.
    void Resplit();
    /// The column steps of the first row; false when it is no label line.
    bool ParseStepRow(const DataLines::Row& row);

    ZTools::List<ZTools::String> lines;
    ZTools::ObsValue<bool> labelsFound{false};
    ZTools::ObsValue<bool> useLabels{false};
    std::unique_ptr<Z3DEnableGroupObs> checkGroup;
    bool busy = false;
    std::string lineBuffer;
    Z3DFileContent* preview = nullptr;
    FX::FXCheckButton* checkButton = nullptr;
    const ZTools::String* fileName = nullptr;
    DataLines::Rows* rows = nullptr;
    ZTools::ObsValue<int>* delimiter = nullptr;
    ZTools::ObsValue<int>* ignoreLines = nullptr;
    ZTools::List<ColumnStep>* columnSteps = nullptr;
    const ZTools::LoadStepMap* map = nullptr;
};

class LoadFactorViewPanel : public Z3DWizardPanel {
    FXDECLARE(LoadFactorViewPanel)
protected:
    LoadFactorViewPanel() = default;

public:
    LoadFactorViewPanel(FX::FXComposite* parent, const DataLines::Rows* rows, ZTools::List<ColumnStep>* columnSteps,
                        ZTools::List<ZTools::List<double>>* values, const ZTools::LoadStepMap* map);
    ~LoadFactorViewPanel() override;
    /// Rebuilds the table from the rows (earlier edits are dropped).
    void OnEnter() override;
    /// The table's steps and values become the wizard's.
    void OnNext() override;

    LoadFactorTable* table = nullptr;
    const DataLines::Rows* rows = nullptr;
    ZTools::List<ColumnStep>* columnSteps = nullptr;
    ZTools::List<ZTools::List<double>>* values = nullptr;
    const ZTools::LoadStepMap* map = nullptr;
};

class ReadLoadFactorsWizard : public Z3DVsWizard {
public:
    /// The map must outlive the wizard.
    ReadLoadFactorsWizard(FX::FXWindow* owner, const ZTools::LoadStepMap& map);
    ~ReadLoadFactorsWizard() override;

    const ZTools::LoadStepMap* map = nullptr;
    ZTools::String fileName;
    DataLines::Rows rows;
    ZTools::ObsValue<int> delimiter{0};
    ZTools::ObsValue<int> ignoreLines{0};
    /// The results after Finish.
    ZTools::List<ColumnStep> columnSteps;
    ZTools::List<ZTools::List<double>> values;
    SelectLoadFactorFilePanel* selectPanel = nullptr;
    LoadFactorDelimiterPanel* delimiterPanel = nullptr;
    LoadFactorViewPanel* viewPanel = nullptr;
};
