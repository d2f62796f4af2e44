#pragma once
// The crack geometry editor: a modal dialog in which the engineer edits the
// triangulated surface of the current crack in its own 3-D view, beside a
// translucent picture of the uncracked model's outer surface. Twelve edit
// operations, a feature display that shows surface features and checks for
// gaps and kinks, a reset to the crack as handed in, and a File menu for
// flaw and STL files. The caller reads the edited crack after Accept.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/GlPanels.h"
#include "gui/framework/MenuedDialog.h"
#include "gui/view/ViewHandlers.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DViewOptPanel;

namespace ZTools {
class EditCrackGeom;
class FemModel;
class FlawGeometry;
class SearchTreeSpline;
}

class EditGeomPanel : public Z3DGlDialogPanel,
                      public CrackEditHost,
                      public Z3DView::MouseHandler,
                      public ZTools::BoolObserver,
                      public ZTools::DoubleObserver {
    FXDECLARE(EditGeomPanel)
protected:
    EditGeomPanel() = default;

public:
    enum { ID_READ_CRACK = 56, ID_SAVE_CRACK, ID_SAVE_STL, ID_RESET, ID_CANCEL_OPERATION };

    /// The flaw and the search tree are borrowed and must outlive the panel.
    EditGeomPanel(FX::FXComposite* parent, const Z3DView::ViewState& viewState, DisplayObject* display,
                  const ZTools::FlawGeometry* flaw, ZTools::SearchTreeSpline* surfaceTree);
    /// The widgets (which observe the panel's values) go before the values.
    ~EditGeomPanel() override;
    void create() override;

    /// A new flaw geometry of the current surface.
    std::unique_ptr<ZTools::FlawGeometry> GetFlawGeometry() const;

    bool CanAccept() override { return true; }
    void OnChange(bool value, int id) override;
    void OnChange(double value, int id) override;
    void MousePress(int, unsigned, int, int) override {}
    void MouseMotion(int, unsigned, int, int, int, int) override {}
    /// In pick mode: the pixel's pick ray goes to the running operation.
    void MouseRelease(int button, unsigned state, int x, int y) override;

    /// The operation becomes the running one; the other rows and Reset are
    /// disabled, Cancel enabled; with picking the view enters pick mode.
    void BeginOperation(CrackEditHandler* operation, bool pick) override;
    /// Stops the running operation and returns to idle.
    void EndOperation() override;
    /// EndOperation, then one more rebuild of the feature display.
    void AfterApply() override;
    CrackEditHandler* ActiveOperation() const override { return activeOperation; }
    /// Any other number than 1 and 2 is the third colour.
    const Z3DView::Color& HighlightColour(int which) const override
    {
        return which == 1 ? highlight1 : which == 2 ? highlight2 : highlight3;
    }
    FX::FXWindow* EditorWindow() override { return this; }
    /// Redraws every feature group from the model as the switches say.
    void RebuildFeatureDisplay();
    /// The view keeps this camera at its first paint instead of framing the display.
    void KeepCamera(const Z3DView::Camera& camera);

    long onCmdReadCrack(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveCrack(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveStl(FX::FXObject*, FX::FXSelector, void*);
    long onCmdResetGeometry(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCancelOperation(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    std::unique_ptr<ZTools::EditCrackGeom> model;
    CrackEditHandler* activeOperation = nullptr;
    ZTools::List<std::unique_ptr<CrackEditHandler>> operations;
    bool picking = false;
    std::unique_ptr<FX::FXCursor> pickCursor;
    FX::FXCursor* savedCursor = nullptr;
    ZTools::ObsValue<bool> showEdges{true};
    ZTools::ObsValue<bool> showFaces{false};
    ZTools::ObsValue<bool> showVertexIds{false};
    ZTools::ObsValue<bool> showFaceIds{false};
    ZTools::ObsValue<bool> showFronts{true};
    ZTools::ObsValue<bool> showNormals{false};
    ZTools::ObsValue<bool> showBoundary{false};
    ZTools::ObsValue<bool> showGaps{false};
    ZTools::ObsValue<bool> showKinks{false};
    ZTools::ObsValue<double> kinkAngle{165.0};
    FX::FXButton* resetButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    Z3DView::Color highlight1{0.8F, 0.0F, 0.0F, 1.0F};
    Z3DView::Color highlight2{0.0F, 0.8F, 0.8F, 1.0F};
    Z3DView::Color highlight3{0.8F, 0.8F, 0.0F, 1.0F};
    const ZTools::FlawGeometry* startingFlaw = nullptr;
    ZTools::SearchTreeSpline* surfaceTree = nullptr;
    /// The editor's own display, the one the base holds as its display manager.
    DisplayObject* editDisplay = nullptr;

private:
    Z3DViewOptPanel* ViewPanel() const;
    void BuildControls();
    void DrawEdgeGroups();
    void DrawGaps();
    void DrawKinks();
    bool keptCamera = false;
    Z3DView::Camera startCamera;
};

class EditGeomDialog : public Z3DMenuedDialog {
    FXDECLARE(EditGeomDialog)
protected:
    EditGeomDialog() = default;

public:
    /// The flaw and the search tree are the caller's and must outlive the dialog.
    EditGeomDialog(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                   const ZTools::FemModel& uncracked, const ZTools::FlawGeometry& flaw,
                   ZTools::SearchTreeSpline& surfaceTree);
    ~EditGeomDialog() override;

    /// A new flaw geometry of the edited surface; every call builds a new one.
    std::unique_ptr<ZTools::FlawGeometry> GetFlawGeometry() const;

    Z3DView::ViewState viewState;
    std::unique_ptr<DisplayObject> display;
    EditGeomPanel* panel = nullptr;
};

/// Draws the outer surface of the uncracked model (its exterior element faces)
/// into the group "mesh_bdry" at opacity 0.5, after clearing the display.
void DrawModelBoundary(const ZTools::FemModel& model, Z3DView::DisplayManager& display);
/// The highlight colour of a setting "#rrggbb" (alpha 1); anything else gives the fallback.
Z3DView::Color ParseHighlightColour(const ZTools::String& text, const Z3DView::Color& fallback);
