#pragma once
// The panels on which the user chooses how SIFs are computed: the method
// (with its advanced options) before a command computes SIFs, and where the
// stresses of the J-integral by element rings come from.
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"
#include "records/SifCompParams.h"

#include <fx.h>

namespace ZTools {
class TemplateParams;
}

/// The three SIF computation methods; the two "Advanced" buttons edit the
/// panel's copy of the parameters, which GetParams hands back.
class SifsPanel : public Z3DDialogPanel {
    FXDECLARE(SifsPanel)
protected:
    SifsPanel() = default;

public:
    enum { ID_ADVANCED = 54 };
    explicit SifsPanel(FX::FXComposite* parent, Z3DDialogBox* owner = nullptr);
    ~SifsPanel() override;

    /// Takes a copy of the parameters and shows their method; a tetrahedral
    /// front template leaves only displacement correlation, a collapsed-brick
    /// one no VCCT. A button disabled here stays disabled.
    void SetParams(const ZTools::SifCompParams& params, const ZTools::TemplateParams& templates);
    /// The panel's copy with the chosen method.
    void GetParams(ZTools::SifCompParams& params) const;

    long onCmdAdvanced(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// 0 M-integral, 1 displacement correlation, 2 VCCT.
    ZTools::ObsValue<int> sif_method{0};
    ZTools::SifCompParams params;
    FX::FXRadioButton* methodButtons[3] = {nullptr, nullptr, nullptr};
    FX::FXButton* advancedButtons[2] = {nullptr, nullptr};
};

/// Thermal terms with their reference temperature (M-integral only) and
/// large rotations.
class SifsAdvancedPanel : public Z3DDialogPanel {
    FXDECLARE(SifsAdvancedPanel)
protected:
    SifsAdvancedPanel() = default;

public:
    SifsAdvancedPanel(FX::FXComposite* parent, bool showThermal, Z3DDialogBox* owner = nullptr);
    ~SifsAdvancedPanel() override;

    void SetParams(const ZTools::SifCompParams& params);
    /// Writes all three values back, the thermal ones also when not shown.
    void GetParams(ZTools::SifCompParams& params) const;

    ZTools::ObsValue<bool> include_thermal{false};
    ZTools::ObsValue<double> reference_temperature{0.0};
    ZTools::ObsValue<bool> large_rotations{false};
    FX::FXCheckButton* thermalButton = nullptr;
    FX::FXLabel* temperatureLabel = nullptr;
    FX::FXTextField* temperatureField = nullptr;
};

/// Where the stresses of the J-integral come from, and finite strains.
class JStressesPanel : public Z3DDialogPanel {
    FXDECLARE(JStressesPanel)
protected:
    JStressesPanel() = default;

public:
    explicit JStressesPanel(FX::FXComposite* parent, Z3DDialogBox* owner = nullptr);
    ~JStressesPanel() override;

    /// 0 linear elastic stresses from the displacements, 1 nonlinear stresses from the results.
    ZTools::ObsValue<int> stress_source{0};
    ZTools::ObsValue<bool> finite_strains{false};
    FX::FXRadioButton* sourceButtons[2] = {nullptr, nullptr};
    FX::FXCheckButton* finiteButton = nullptr;
};
