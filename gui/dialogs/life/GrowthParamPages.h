#pragma once
// The growth type and kink angle pages of the growth parameter wizard, the
// toughness parameters panel the kink angle page opens.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/dialogs/life/GrowthParamWizardData.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

#include <functional>
#include <memory>

class Z3DFloatTable;
class Z3DRleIcon;

/// Asks for a growth parameter file ("txt") and reads its GROWTH_PARAMS
/// section into params. False when the user cancels, the file does not open
/// (both said by the file dialog) or it does not read ("File Format Error",
/// params unchanged).
bool AskReadGrowthParams(FX::FXWindow* owner, const ZTools::String& title, ZTools::GrowthParams& params,
                         ZTools::String& fileName);

/// The first page: subcritical, quasi-static or user defined growth, or a
/// whole parameter set read from a file.
class GrowthTypePanel : public Z3DWizardPanel {
    FXDECLARE(GrowthTypePanel)
protected:
    GrowthTypePanel() = default;

public:
    enum { ID_BROWSE = Z3DWizardPanel::ID_LAST, ID_LAST };

    GrowthTypePanel(FX::FXComposite* parent, GrowthParamWizardData* data);

    /// 1 (finish) after a complete file was read or for user defined growth, else 0 ("kink").
    int SuccessorIndex() override;

    /// Reads a parameter file: a complete one ends the wizard with it, an
    /// incomplete one is loaded into the pages; a bad one is reported.
    long onCmdBrowse(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// Loads an incomplete parameter set into the wizard's pages; the wizard sets it.
    std::function<void(const ZTools::GrowthParams&)> loadParams;
    GrowthParamWizardData* data = nullptr;
    std::unique_ptr<Z3DEnableGroupObs> userGroup;
};

/// The kink angle page: criterion, limit, non-proportional parameter, eta
/// factors and anisotropic toughness.
class KinkAnglePanel : public Z3DWizardPanel, public ZTools::BoolObserver {
    FXDECLARE(KinkAnglePanel)
protected:
    KinkAnglePanel() = default;

public:
    enum { ID_TOUGHNESS = Z3DWizardPanel::ID_LAST, ID_LAST };

    /// allSymmetric: only planar and user kinking can be chosen, and no limit.
    KinkAnglePanel(FX::FXComposite* parent, GrowthParamWizardData* data, bool allSymmetric);
    ~KinkAnglePanel() override;

    /// False while anisotropic toughness is chosen without values.
    bool IsComplete() override;
    /// 0 ("subcrit") for subcritical growth, else 1 ("qs").
    int SuccessorIndex() override;
    /// Keeps the toughness button's warning icon while values are missing.
    void OnChange(bool value, int id) override;

    /// Edits the toughness values in a modal dialog.
    long onCmdToughness(FX::FXObject* sender, FX::FXSelector selector, void* data);

    GrowthParamWizardData* data = nullptr;
    std::unique_ptr<Z3DEnableGroupObs> userKinkGroup;
    std::unique_ptr<Z3DRleIcon> warningIcon;
    FX::FXButton* toughnessButton = nullptr;
    /// The radio buttons of the criteria 1 to 6, for the tests and the symmetric case.
    FX::FXWindow* criterionButtons[6] = {};
    FX::FXWindow* limitCheck = nullptr;
    FX::FXWindow* limitField = nullptr;
    FX::FXWindow* etaIIField = nullptr;
};

/// The eight anisotropic toughness values in a table of one column.
class AniParams : public Z3DDialogPanel {
    FXDECLARE(AniParams)
protected:
    AniParams() = default;

public:
    static constexpr int kValueCount = 8;

    AniParams(FX::FXComposite* parent, Z3DDialogBox* owner);

    /// Writes the first eight values ("%.4g"); rows without a value stay empty.
    void SetValues(const ZTools::List<double>& values);
    /// The eight cells as numbers (a cell that is no number gives 0).
    ZTools::List<double> GetValues() const;
    /// Every cell holds some text.
    bool IsComplete() override;

    Z3DFloatTable* table = nullptr;
};
