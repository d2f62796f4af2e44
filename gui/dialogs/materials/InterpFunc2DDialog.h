#pragma once
// The containers of the two-variable function parts: a dialog that edits the
// caller's function in place behind File and Edit menus, and a frame that
// shows and edits its own copy inside another window.
#include "gui/dialogs/materials/InterpFunc2DParts.h"
#include "gui/framework/MenuedDialog.h"

#include <memory>

class Z3DInterpFunc2D : public Z3DMenuedDialog {
    FXDECLARE(Z3DInterpFunc2D)
protected:
    Z3DInterpFunc2D() = default;

public:
    enum {
        ID_OPEN_CSV = FX::FXDialogBox::ID_LAST,
        ID_OPEN_AFGROW,
        ID_SAVE,
        ID_SAVE_AS,
        ID_ACCEPT_ASKING,
        ID_TOGGLE_EDIT,
        ID_ADD_CURVE,
        ID_LAST
    };
    /// Option bits 1 and 2 make the plot's x and y axes logarithmic.
    static constexpr FX::FXuint kLogX = 1;
    static constexpr FX::FXuint kLogY = 2;

    Z3DInterpFunc2D(ObsInterpFunc2D* function, FX::FXWindow* owner, const ZTools::String& xLabel,
                    const ZTools::String& keyLabel, const ZTools::String& yLabel, const ZTools::String& legendText,
                    const ZTools::String& title, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                    FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10,
                    FX::FXint padTop = 10, FX::FXint padBottom = 10, FX::FXint hSpacing = 10,
                    FX::FXint vSpacing = 10);
    ~Z3DInterpFunc2D() override;

    long OnOpenCsv(FX::FXObject*, FX::FXSelector, void*);
    long OnOpenAfgrow(FX::FXObject*, FX::FXSelector, void*);
    long OnSave(FX::FXObject*, FX::FXSelector, void*);
    long OnSaveAs(FX::FXObject*, FX::FXSelector, void*);
    long OnAccept(FX::FXObject*, FX::FXSelector, void*);
    long OnToggleEdit(FX::FXObject*, FX::FXSelector, void*);
    /// The selector's new key (a double).
    long OnAddCurve(FX::FXObject*, FX::FXSelector, void*);

    ObsInterpFunc2D* function = nullptr;
    ZTools::ObsValue<bool> editable{true};
    ZTools::ObsValue<int> currentCurve{0};
    ZTools::String currentFileName;
    ZTools::String xLabel;
    ZTools::String keyLabel;
    ZTools::String yLabel;
    Z3DObsgInterpFunc2DCombo* selector = nullptr;
    Z3DObsgInterpFunc2DTbl* table = nullptr;
    Z3DObsgInterpFunc2DPlot* plot = nullptr;
    std::unique_ptr<Z3DObsgInterpFunc2DMonitor> monitor;

private:
    /// Puts the read family in place of the function's curves, in one update.
    void TakeRead(const ZTools::InterpFunc2D& read);
};

/// Shows and edits its own copy of a two-variable function.
class Z3DInterpFunc2DView : public FX::FXHorizontalFrame {
    FXDECLARE(Z3DInterpFunc2DView)
protected:
    Z3DInterpFunc2DView() = default;

public:
    Z3DInterpFunc2DView(const ObsInterpFunc2D& function, FX::FXComposite* parent, const ZTools::String& xLabel,
                        const ZTools::String& keyLabel, const ZTools::String& yLabel,
                        const ZTools::String& legendText, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                        FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = FX::DEFAULT_SPACING,
                        FX::FXint padRight = FX::DEFAULT_SPACING, FX::FXint padTop = FX::DEFAULT_SPACING,
                        FX::FXint padBottom = FX::DEFAULT_SPACING, FX::FXint hSpacing = FX::DEFAULT_SPACING,
                        FX::FXint vSpacing = FX::DEFAULT_SPACING);
    ~Z3DInterpFunc2DView() override;

    ObsInterpFunc2D function;
    ZTools::ObsValue<bool> editable{false};
    ZTools::ObsValue<int> currentCurve{0};
    Z3DObsgInterpFunc2DCombo* selector = nullptr;
    Z3DObsgInterpFunc2DTbl* table = nullptr;
    Z3DObsgInterpFunc2DPlot* plot = nullptr;
};
