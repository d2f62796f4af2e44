#pragma once
// The preferences dialog: one tab per group of settings. Nothing is written
// while it is open; after an accepted run its opener copies the toolkit's own
// settings into the store, calls Accept and saves the store.
#include "base/ObsValue.h"
#include "gui/dialogs/prefs/GeneralPanels.h"
#include "gui/framework/EnableGroup.h"

#include <fx.h>

#include <memory>

class Z3DSetGuiColorPanel;
class Z3DSetViewPanel;
class Z3DSet3DColorPanel;
class Z3DAnsysPanel;
class Z3DAbaqusPanel;
class Z3DNastranPanel;
class Z3DSetMeshPanel;
class Z3DAdvMeshPanel;

class PreferenceDialog : public FX::FXDialogBox, public ZTools::BoolObserver {
    FXDECLARE(PreferenceDialog)
protected:
    PreferenceDialog() = default;

public:
    /// The window size is the main window's, for the "Window" tab.
    PreferenceDialog(FX::FXWindow* owner, int windowWidth, int windowHeight);
    ~PreferenceDialog() override;

    /// Every tab writes its settings into the store (the store is not saved).
    void Accept();

    /// A solver flag changed: Accept is offered while any solver is available.
    void OnChange(bool value, int id) override;

    SolverAvailability availability;
    std::unique_ptr<Z3DEnableGroupObs> ansysGroup;
    std::unique_ptr<Z3DEnableGroupObs> abaqusGroup;
    std::unique_ptr<Z3DEnableGroupObs> nastranGroup;

    FX::FXTabBook* tabs = nullptr;
    FX::FXTabItem* ansysTab = nullptr;
    FX::FXTabItem* abaqusTab = nullptr;
    FX::FXTabItem* nastranTab = nullptr;
    Z3DSetDefaultsPanel* general1 = nullptr;
    Z3DSetDefaults2Panel* general2 = nullptr;
    Z3DSetGuiColorPanel* window = nullptr;
    Z3DSetViewPanel* view = nullptr;
    Z3DSet3DColorPanel* colors = nullptr;
    Z3DAnsysPanel* ansys = nullptr;
    Z3DAbaqusPanel* abaqus = nullptr;
    Z3DNastranPanel* nastran = nullptr;
    Z3DSetMeshPanel* meshing = nullptr;
    Z3DAdvMeshPanel* advMeshing = nullptr;
    Z3DSetUnitsPanel* units = nullptr;
    FX::FXButton* acceptButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
};
