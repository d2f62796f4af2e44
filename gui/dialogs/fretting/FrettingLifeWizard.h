#pragma once
// The fretting life data wizard: one page that reads a file of measured
// (cycles, nucleation parameter) pairs into the fretting state's life data,
// shows them, fits the two-term power law to them and lets the user plot,
// edit and refit them in the scatter data editor. Its opener reads back the
// file name and the chosen fit from the wizard's data record.
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/dialogs/materials/ObsFunctions.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

namespace ZTools {
class FrettingLifeData;
}
class Z3DObsgScatterFuncTbl;

/// The page: the points in a table, "Browse for File", "Plot/Edit Data" and
/// the fitted formula.
class FrettingDisplayDataPanel : public Z3DWizardPanel {
    FXDECLARE(FrettingDisplayDataPanel)
protected:
    FrettingDisplayDataPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_PLOT_EDIT, ID_LAST };

    /// The page over the wizard's data record and the caller's life data
    /// (borrowed; the page reads files into it).
    FrettingDisplayDataPanel(FX::FXComposite* parent, Z3DWizard* wizard, ZTools::FrettingLifeData* lifeData);
    ~FrettingDisplayDataPanel() override;

    /// Reads the named file again each time the page is shown.
    void OnEnter() override { LoadData(); }
    /// Complete once the table holds a point.
    bool IsComplete() override { return scatter.Count() > 0; }

    /// Empties the page, then reads "fretting_data_file" into the life data,
    /// shows its points and fits y = a x^b + c x^d to them.
    void LoadData();

    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPlotEdit(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DWizard* wizard = nullptr;
    ZTools::FrettingLifeData* lifeData = nullptr;

    ZTools::String fretting_data_file;
    ZTools::List<ZTools::UPair<double>> fretting_life_data;
    ZTools::List<ZTools::UPair<double>> fretting_life_fitted_data;
    int fretting_life_fitfunc_type = 1;
    int fretting_life_fitfunc_id = 2;

    ZTools::String cyclesLabel;
    ZTools::String parameterLabel;
    ObsScatterFunc scatter;

    Z3DObsgScatterFuncTbl* table = nullptr;
    FX::FXButton* browseButton = nullptr;
    FX::FXButton* plotEditButton = nullptr;
    FX::FXTextField* formulaField = nullptr;

private:
    void SetFormula(const ZTools::String& text);
};

/// The wizard: the single page "DisplayData", which finishes it.
class FrettingReadDataWizard : public Z3DWizard {
    FXDECLARE(FrettingReadDataWizard)
protected:
    FrettingReadDataWizard() = default;

public:
    FrettingReadDataWizard(FX::FXWindow* owner, const FX::FXString& title, ZTools::FrettingLifeData* lifeData);

    FrettingDisplayDataPanel* page = nullptr;
};
