/*
 * Declares the panels as FOX widgets that hold their settings in ObsValue members, which the child
 * widgets edit. The cuts, gain and options panels also keep raw pointers to the caller's
 * variables, so those must outlive the panel, and writes reach them through OnChange. The centre
 * dialog writes nothing back: its caller runs it and asks Camera() for the result while the dialog
 * still exists.
 */
#pragma once
// The tools a 3-D view's side panel opens: the rotation-centre dialog, the
// cutting planes, and the View Options popup with the axes and face-colour
// switches and the mouse gains. The popups edit the caller's values in place
// and redraw at once.
#include "base/ObsValue.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

#include <memory>

class ViewCenterPanel : public Z3DGlDialogPanel {
    FXDECLARE(ViewCenterPanel)
protected:
    // FOX's FXDECLARE and FXIMPLEMENT need a default constructor to create objects for
    // deserialization; it leaves the panel without widgets.
    ViewCenterPanel() = default;

public:
    // The values of the method radio buttons, which onCmdRecenter compares to choose its source of
    // the centre.
    enum { CENTER_BY_COORDINATES, CENTER_BY_NODE, CENTER_INTERACTIVE };
    enum { ID_CENTER_PICKED = 55, ID_RECENTER_VIEW = 56 };

    /// The display and the handler (may be null) are not owned.
    ViewCenterPanel(FX::FXComposite* parent, Z3DDialogBox* box, const Z3DView::ViewState& state,
                    Z3DView::DisplayManager* display, NodeCoordHandler* nodeHandler);
    ~ViewCenterPanel() override;

    long onCenterPicked(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRecenter(FX::FXObject*, FX::FXSelector, void*);

    // When null, the panel offers no choice by node.
    NodeCoordHandler* nodeHandler = nullptr;
    ZTools::ObsValue<int> method{CENTER_INTERACTIVE};
    ZTools::ObsValue<int> nodeId{0};
    ZTools::ObsValue<double> x{0.0};
    ZTools::ObsValue<double> y{0.0};
    ZTools::ObsValue<double> z{0.0};
    FX::FXButton* recenterButton = nullptr;
};

class ViewCenterDialog : public Z3DDialogBox {
    FXDECLARE(ViewCenterDialog)
protected:
    ViewCenterDialog() = default;

public:
    ViewCenterDialog(FX::FXWindow* owner, const Z3DView::ViewState& state, Z3DView::DisplayManager* display,
                     NodeCoordHandler* nodeHandler);
    ~ViewCenterDialog() override;

    /// The camera of the dialog's view: the caller's after an accepted run.
    Z3DView::Camera Camera() const;

    // Owned here and shown by panel, which the destructor therefore deletes first.
    std::unique_ptr<Z3DView::DisplayManager> displayCopy;
    ViewCenterPanel* panel = nullptr;
};

// Edits the cutting planes of the three axes. Three observer bases are needed because the switch,
// the side and the position are observed as bool, int and double.
class ViewCutsPanel : public FX::FXVerticalFrame,
                      public ZTools::BoolObserver,
                      public ZTools::IntObserver,
                      public ZTools::DoubleObserver {
    FXDECLARE(ViewCutsPanel)
protected:
    ViewCutsPanel() = default;

public:
    /// The display and the three planes are the caller's and outlive the panel.
    ViewCutsPanel(FX::FXComposite* parent, Z3DView::DisplayManager* display, Z3DView::ClipPlane* planes,
                  FX::FXuint options = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                  FX::FXint padBottom = 0);
    ~ViewCutsPanel() override;
    void create() override;

    void OnChange(bool on, int axis) override;
    void OnChange(int side, int axis) override;
    void OnChange(double position, int axis) override;

    std::unique_ptr<FX::FXIcon> keepLowIcon;
    std::unique_ptr<FX::FXIcon> keepHighIcon;
    // Indexed by axis, 0 to 2 for X, Y and Z, like planes; the widgets edit these and OnChange
    // copies each change to the caller's record.
    ZTools::ObsValue<bool> enabled[3];
    ZTools::ObsValue<int> side[3];
    ZTools::ObsValue<double> position[3];
    Z3DView::DisplayManager* display = nullptr;
    Z3DView::ClipPlane* planes = nullptr;

private:
    void Apply(int axis);
};

class ViewGainPanel : public FX::FXVerticalFrame, public ZTools::DoubleObserver {
    FXDECLARE(ViewGainPanel)
protected:
    ViewGainPanel() = default;

public:
    // Consecutive ids in the order of gains, since the handler subtracts the first to get the
    // index.
    enum { ID_RESET_ROTATION = 54, ID_RESET_TRANSLATION, ID_RESET_ZOOM, ID_RESET_SPIN };

    ViewGainPanel(FX::FXComposite* parent, double& rotation, double& translation, double& zoom, double& spin,
                  FX::FXuint options = 0, FX::FXint padLeft = 0, FX::FXint padRight = 0, FX::FXint padTop = 0,
                  FX::FXint padBottom = 0);
    ~ViewGainPanel() override;
    void create() override;

    void OnChange(double value, int id) override;
    long onCmdResetGain(FX::FXObject*, FX::FXSelector, void*);

    ZTools::ObsValue<double> gains[4];
    // Same order as gains: rotation, translation, zoom, spin. Null only in an object made by the
    // default constructor.
    double* callerGains[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<FX::FXIcon> resetIcon;
};

// Its two switches share one OnChange and are told apart by id, 0 for the axes and 1 for the face
// colours.
class ViewExtraOptionsPanel : public FX::FXVerticalFrame, public ZTools::BoolObserver {
    FXDECLARE(ViewExtraOptionsPanel)
protected:
    ViewExtraOptionsPanel() = default;

public:
    ViewExtraOptionsPanel(FX::FXComposite* parent, Z3DView::DisplayManager* display, bool& showAxes,
                          bool& frontBackColors, Z3DView::ClipPlane* planes, double& rotation, double& translation,
                          double& zoom, double& spin, FX::FXuint options = 0, FX::FXint padLeft = 0,
                          FX::FXint padRight = 0, FX::FXint padTop = 0, FX::FXint padBottom = 0);
    ~ViewExtraOptionsPanel() override;

    void OnChange(bool value, int id) override;

    Z3DView::DisplayManager* display = nullptr;
    bool* showAxes = nullptr;
    bool* frontBackColors = nullptr;
    ZTools::ObsValue<bool> axes{false};
    ZTools::ObsValue<bool> faceColors{false};
    // Both panels are child windows of group boxes and are deleted with them, not through these
    // pointers.
    ViewGainPanel* gainPanel = nullptr;
    ViewCutsPanel* cutsPanel = nullptr;
};
