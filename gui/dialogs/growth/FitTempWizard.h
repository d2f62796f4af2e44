#pragma once
// The fitting and template settings every step of an automatic growth
// analysis uses: how new front points are fitted, the crack-front template
// and meshing parameters, how the extension is measured (with the scale
// node of distance steps) and which fronts grow, by which factor. One page,
// loaded and read back through the wizard.
#include "base/List.h"
#include "base/ObsValue.h"
#include "gui/dialogs/growth/FittingOptions.h"
#include "gui/dialogs/growth/TemplateOptions.h"
#include "gui/framework/ObsCheckList.h"
#include "gui/framework/Wizard.h"
#include "mesher/frontend/MeshParams.h"

#include <fx.h>

#include <memory>

namespace ZTools {
class CrackGrowthData;
class GrowthParams;
} // namespace ZTools
class FitTempWizard;
class Z3DChkFloatList;

/// The page "FitTemp".
class FitTempPanel : public Z3DWizardPanel,
                     public FittingOptionsMixin,
                     public TemplateOptionsMixin,
                     public ZTools::DoubleObserver,
                     public ZTools::IntObserver,
                     public ZTools::BoolObserver {
    FXDECLARE(FitTempPanel)
protected:
    FitTempPanel() = default;

public:
    FitTempPanel(FX::FXComposite* parent, FitTempWizard* wizard, const ZTools::CrackGrowthData* crackData);
    ~FitTempPanel() override;

    /// Enables "cycles extension" and "time extension" as far as the growth
    /// type and the load schedule's events allow; distance stays enabled.
    void EnableExtensionTypes(const ZTools::GrowthParams& params);
    /// One row per front: a factor above 0 is a growing front, 0 or less a
    /// still one; fewer values than fronts give every front factor 1.
    void LoadGrowFactors(const ZTools::List<double>& multipliers);
    /// A factor per row, 0 for a row that does not grow. A growing row of
    /// factor 0 is logged as a warning.
    void GetGrowFactors(ZTools::List<double>& out) const;

    void OnChange(int value, int id) override;
    void OnChange(double value, int id) override;
    void OnChange(bool value, int id) override;

    long onCmdMeshParams(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdConfigTemplate(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The observer callbacks act only while it is raised.
    bool active = false;
    FitTempWizard* wizard = nullptr;
    FX::FXRadioButton* distanceButton = nullptr;
    FX::FXRadioButton* cyclesButton = nullptr;
    FX::FXRadioButton* timeButton = nullptr;
    /// None with fewer than two fronts.
    Z3DChkFloatList* grow_factor_table = nullptr;
    const ZTools::CrackGrowthData* crackData = nullptr;
    Msh3D::MeshParams mesh_params;
    ZTools::ObsCheckList<double> grow_factors;
    /// 0 distance, 1 cycles, 2 time; passes and user extension have no button.
    ZTools::ObsValue<int> extension_type{0};
    ZTools::ObsValue<double> scale_node{0.0};
    /// Raised while the page sets its own values.
    bool building = true;

private:
    int NumFronts() const;
    void SetAllRadii(double value);
};

/// One page, finished with its final button; works on a copy of the crack data.
class FitTempWizard : public Z3DWizard {
    FXDECLARE(FitTempWizard)
protected:
    FitTempWizard() = default;

public:
    FitTempWizard(FX::FXWindow* owner, const FX::FXString& title, const ZTools::CrackGrowthData* crackData);
    ~FitTempWizard() override;

    /// Loads the page; the page shows "Allow fit adjustment" set whatever the entries say.
    void SetValues(const ZTools::GrowthParams& params, const ZTools::List<ZTools::FitFrontParams::FitData>& fits,
                   const Msh3D::MeshParams& meshParams, const ZTools::TemplateParams& templateParams,
                   int extensionType, double scaleNode, const ZTools::List<double>& multipliers);
    /// Reads the page after an accepted run; in all-fronts mode the shown fit
    /// values go to every front first.
    void GetValues(ZTools::List<ZTools::FitFrontParams::FitData>& fits, Msh3D::MeshParams& meshParams,
                   ZTools::TemplateParams& templateParams, int& extensionType, double& scaleNode,
                   ZTools::List<double>& multipliers);

    std::unique_ptr<ZTools::CrackGrowthData> crack_data;
    FitTempPanel* panel = nullptr;
};
