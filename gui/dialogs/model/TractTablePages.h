#pragma once
// The distribution pages of the crack-face traction wizards whose stresses
// are tables: over the distance from an axis (1-D), over that distance and
// the position along the axis (2-D), over the depth below treated surfaces,
// and the page that picks those surfaces.
#include "base/InterpFunc.h"
#include "base/ObsValue.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/framework/Wizard.h"
#include "records/InterpTable.h"

#include <fx.h>

#include <memory>

class SelectSurface;
class Z3DInterpFunc;
class Z3DInterpTable;

namespace ZTools {
class FemModel;
}

/// "Rad1D": the axis (0 X, 1 Y, 2 Z), its offsets across it and the stress
/// over the distance from it.
class Radial1DPressPanel : public Z3DWizardPanel {
    FXDECLARE(Radial1DPressPanel)
protected:
    Radial1DPressPanel() = default;

public:
    Radial1DPressPanel(FX::FXComposite* parent, Z3DVsWizard* wizard);
    ~Radial1DPressPanel() override;

    /// A stored function with points is shown again; otherwise the editor keeps what it holds.
    void OnEnter() override;
    /// The editor holds a point at a distance of 0 or more.
    bool IsComplete() override;
    /// The editor's points replace the stored function.
    void OnNext() override;
    int SuccessorIndex() override;

    Z3DVsWizard* wizard = nullptr;
    ZTools::ObsValue<int> axis{0};
    ZTools::ObsValue<double> offsetX{0.0}, offsetY{0.0}, offsetZ{0.0};
    ZTools::InterpFunc function;
    Z3DInterpFunc* editor = nullptr;
    /// The offset fields, X, Y, Z.
    FX::FXTextField* offsetFields[3] = {};

private:
    std::unique_ptr<Z3DEnableGroupBase> offsetGroups[3];
};

/// "Rad2D": the axis and the traction by radial distance (rows) and axial
/// position (columns).
class Radial2DPressPanel : public Z3DWizardPanel {
    FXDECLARE(Radial2DPressPanel)
protected:
    Radial2DPressPanel() = default;

public:
    enum { ID_READ_DATA = FX::FXHorizontalFrame::ID_LAST, ID_SAVE_DATA, ID_LAST };

    Radial2DPressPanel(FX::FXComposite* parent, Z3DVsWizard* wizard);
    ~Radial2DPressPanel() override;

    /// A stored table with both coordinates is shown again.
    void OnEnter() override;
    /// The editor's table has a radial and an axial entry; saving is then offered.
    bool IsComplete() override;
    /// The editor's table replaces the stored one.
    void OnNext() override;
    int SuccessorIndex() override;
    /// A copy of the stored table.
    void GetTable(ZTools::InterpTable& out) const { out = table; }

    long OnReadData(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long OnSaveData(FX::FXObject* sender, FX::FXSelector selector, void* data);

    Z3DVsWizard* wizard = nullptr;
    ZTools::ObsValue<int> axis{0};
    ZTools::InterpTable table;
    Z3DInterpTable* editor = nullptr;
    FX::FXButton* saveButton = nullptr;
    FX::FXButton* readButton = nullptr;
};

/// "SurfT": the stress over the depth below the treated surfaces.
class SurfTreatPanel : public Z3DWizardPanel {
    FXDECLARE(SurfTreatPanel)
protected:
    SurfTreatPanel() = default;

public:
    SurfTreatPanel(FX::FXComposite* parent, Z3DVsWizard* wizard);
    ~SurfTreatPanel() override;

    void OnEnter() override;
    bool IsComplete() override;
    void OnNext() override;

    Z3DVsWizard* wizard = nullptr;
    ZTools::InterpFunc function;
    Z3DInterpFunc* editor = nullptr;
};

/// "SurfS": the treated surfaces, picked with Shift + click among the
/// model's boundary faces that do not lie on the crack's cut surfaces.
class SurfTreatSelectPanel : public Z3DWizardPanel {
    FXDECLARE(SurfTreatSelectPanel)
protected:
    SurfTreatSelectPanel() = default;

public:
    SurfTreatSelectPanel(FX::FXComposite* parent, Z3DVsWizard* wizard, const Z3DView::ViewState& viewState,
                         const ZTools::FemModel* model);
    ~SurfTreatSelectPanel() override;

    void OnEnter() override;
    /// At least one surface is selected.
    bool IsComplete() override;
    void OnNext() override;
    /// Going back drops the selection.
    void OnBack() override;
    int SuccessorIndex() override;

    Z3DVsWizard* wizard = nullptr;
    SelectSurface* view = nullptr;
};
