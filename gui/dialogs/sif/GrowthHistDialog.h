#pragma once
// The crack growth history window: read, append, edit and save a crack growth
// history outside the analysis. It works on copies of the history and of the
// growth parameters; the caller decides what becomes of them.
#include "gui/dialogs/sif/GrowthHistTreeWindow.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/MainWindow.h"
#include "gui/framework/ViewInterfaces.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include <fx.h>

#include <memory>

namespace ZCore {
class Z3DCore;
}

namespace ZTools {

/// The frame of the history window: owns the working history and growth
/// parameters and handles every command of the menus and the tree's popups.
class GrowthHistMain : public FX::FXVerticalFrame {
    FXDECLARE(GrowthHistMain)
protected:
    GrowthHistMain() = default;

public:
    using Ids = GrowthHistCommandIds;

    /// Copies the history, the view state and the parameters (none when null).
    GrowthHistMain(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const CrackGrowthData& data,
                   const GrowthParams* params, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint width = 0, FX::FXint height = 0);
    ~GrowthHistMain() override;

    long onCmdReadHistory(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAppendHistory(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveHistory(FX::FXObject*, FX::FXSelector, void*);
    long onCmdStartCondition(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPlotFronts(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAddFront(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDeleteStep(FX::FXObject*, FX::FXSelector, void*);
    long onCmdStepUp(FX::FXObject*, FX::FXSelector, void*);
    long onCmdStepDown(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDeleteFront(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFrontUp(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFrontDown(FX::FXObject*, FX::FXSelector, void*);

    /// Adds what a front file holds: a "cgp" or "sif" file one front at the
    /// end of the selected step, an "osif" file a new step named after the
    /// file. A file that does not read, or of another extension, is reported
    /// and changes nothing.
    void ReadSifFile(const String& fileName);

    CrackGrowthData* GetGrowthData() { return data.get(); }
    /// Null when the window holds no growth parameters.
    GrowthParams* GetGrowthParams() { return params.get(); }

    std::unique_ptr<CrackGrowthData> data;
    Z3DView::ViewState viewState;
    std::unique_ptr<GrowthParams> params;
    GrowthHistTreeWindow* tree = nullptr;
    /// The step "Add Front..." adds to; -1 when the current item is no crack step.
    int selectedStep = -1;

private:
    // Asks for a history file and reads it; false, with the reason shown,
    // when nothing was read.
    bool AskAndReadHistory(CrackGrowthData& history, std::unique_ptr<GrowthParams>& historyParams);
    void ShowReadError(const String& fileName);
    // Exchanges the selected step or front with its neighbour at the offset.
    void MoveStep(int offset);
    void MoveFront(int offset);
};

/// The history window: a dialog box with a menu bar over its frame, whose
/// accept button the caller relabels.
class GrowthHistDialog : public Z3DDialogBox, public Z3DMenuedMixin {
    FXDECLARE(GrowthHistDialog)
protected:
    GrowthHistDialog() = default;

public:
    /// The core is not used by the window.
    GrowthHistDialog(FX::FXWindow* owner, const Z3DView::ViewState& viewState, const CrackGrowthData& data,
                     const GrowthParams* params, ZCore::Z3DCore* core, const FX::FXString& title,
                     FX::FXuint options = FX::DECOR_TITLE | FX::DECOR_BORDER, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0, FX::FXint padLeft = 10, FX::FXint padRight = 10,
                     FX::FXint padTop = 10, FX::FXint padBottom = 10, FX::FXint hSpacing = 10,
                     FX::FXint vSpacing = 10);

    /// The working history, valid while the dialog lives.
    CrackGrowthData* GetGrowthData() { return main->GetGrowthData(); }
    /// The working growth parameters, or null.
    GrowthParams* GetGrowthParams() { return main->GetGrowthParams(); }

    GrowthHistMain* main = nullptr;
};

} // namespace ZTools
