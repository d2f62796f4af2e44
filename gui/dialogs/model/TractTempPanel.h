#pragma once
// The temperature page of the crack-face traction wizards: the temperature
// of the load step a new traction creates in a model with temperatures.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/model/MeshTractPanel.h"
#include "gui/framework/Wizard.h"

#include <fx.h>

/// "Temp": registers temp_source (0 none, 1 constant, 2 the model's last
/// load step, 3 the outside results' file, 4 a mesh file), therm_expan,
/// constant_temp, loadstep_temp and file_temp.
class TempPanel : public Z3DWizardPanel {
    FXDECLARE(TempPanel)
protected:
    TempPanel() = default;

public:
    enum { ID_BROWSE_FILE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    TempPanel(FX::FXComposite* parent, Z3DVsWizard* wizard, int analysisCode);
    ~TempPanel() override;

    /// The outside results' file is offered only for a mesh-based traction (kind 6).
    void OnEnter() override;
    /// A file is kept only with the mesh-file source.
    void OnNext() override;
    long OnBrowseFile(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DVsWizard* wizard = nullptr;
    int analysisCode = 0;
    ZTools::ObsValue<int> source{1};
    ZTools::ObsValue<bool> thermalExpansion{true};
    ZTools::ObsValue<double> constant{0.0};
    ZTools::ObsValue<int> loadStep{-1};
    ZTools::ObsValue<ZTools::String> file;
    FX::FXRadioButton* sameFileButton = nullptr;
};
