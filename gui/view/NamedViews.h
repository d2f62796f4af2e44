#pragma once
// The named-views part of a 3-D view's side panel: the list of the registry's
// views, saving and reading single cameras, the six axis views and the
// projection switch. The panel keeps no views itself; the registry does.
#include "base/ObsValue.h"
#include "base/String.h"
#include "gui/framework/DialogBox.h"
#include "gui/view/ViewMngr.h"

#include <fx.h>

#include <memory>

class Z3DStringFieldObs;

/// Asks for a view name; Enter in the field accepts the dialog.
class Z3DViewNamePanel : public Z3DDialogPanel {
    FXDECLARE(Z3DViewNamePanel)
protected:
    Z3DViewNamePanel() = default;

public:
    enum { ID_NAME = 54 };
    /// The values are the caller's; without a flag there is no check button.
    Z3DViewNamePanel(FX::FXComposite* parent, Z3DDialogBox* box, ZTools::ObsValue<ZTools::String>* name,
                     ZTools::ObsValue<bool>* saveToFile);
    ~Z3DViewNamePanel() override;
    void create() override;
    long onCmdName(FX::FXObject*, FX::FXSelector, void*);

    Z3DStringFieldObs* field = nullptr;
};

class Z3DNamedViews : public FX::FXVerticalFrame, public ::ViewObserver {
    FXDECLARE(Z3DNamedViews)
protected:
    Z3DNamedViews() = default;

public:
    enum {
        ID_SAVE_VIEW = FX::FXVerticalFrame::ID_LAST,
        ID_APPLY_VIEW,
        ID_SET_DEFAULT,
        ID_RENAME_VIEW,
        ID_DELETE_VIEW,
        ID_WRITE_ARCHIVE,
        ID_READ_ARCHIVE,
        ID_READ_CAMERA,
        ID_LEFT_VIEW,
        ID_RIGHT_VIEW,
        ID_TOP_VIEW,
        ID_BOTTOM_VIEW,
        ID_FRONT_VIEW,
        ID_BACK_VIEW,
        ID_PERSPECTIVE,
        ID_PARALLEL,
        ID_VIEW_LIST,
        ID_LAST
    };

    /// The name a camera read from a file holds until it has its own.
    static constexpr const char* PlaceholderName = "%%tmp%%";

    Z3DNamedViews(FX::FXComposite* parent, Z3DView::ViewController* controller, bool parallel,
                  FX::FXuint options = FX::LAYOUT_FILL_X, FX::FXint padLeft = 0, FX::FXint padRight = 0,
                  FX::FXint padTop = 0, FX::FXint padBottom = 0);
    ~Z3DNamedViews() override;
    void create() override;

    void OnChange(ViewMngrBase* registry, int id) override;
    void SetPerspective();
    void SetParallel();
    /// Only the two buttons follow the projection; the controller is not told.
    void ShowProjection(bool perspective);
    /// The name proposed for the next saved view: "view_" and a number above
    /// every such name in the registry.
    ZTools::String DefaultViewName() const;

    long onCmdSaveView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdApplyView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSetDefault(FX::FXObject*, FX::FXSelector, void*);
    long onCmdRenameView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDeleteView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdWriteArchive(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadArchive(FX::FXObject*, FX::FXSelector, void*);
    long onCmdReadCamera(FX::FXObject*, FX::FXSelector, void*);
    long onCmdStandardView(FX::FXObject*, FX::FXSelector, void*);
    long onCmdProjection(FX::FXObject*, FX::FXSelector, void*);
    long onListSelected(FX::FXObject*, FX::FXSelector, void*);
    long onListDoubleClicked(FX::FXObject*, FX::FXSelector, void*);
    long onListMenu(FX::FXObject*, FX::FXSelector, void*);

    Z3DView::ViewController* controller = nullptr;
    FX::FXList* viewList = nullptr;
    int selectedIndex = -1;
    ZTools::String namePrefix{"view_"};
    FX::FXButton* saveButton = nullptr;
    FX::FXButton* readButton = nullptr;
    FX::FXButton* perspectiveButton = nullptr;
    FX::FXButton* parallelButton = nullptr;
    std::unique_ptr<FX::FXIcon> icons[8];
    std::unique_ptr<FX::FXMenuPane> listMenu;

private:
    /// The first view of exactly that name, -1 when none; `skip` is passed over.
    static int FindName(const ZTools::String& name, int skip = -1);
    /// Runs a name dialog until accepted (true) or cancelled.
    bool AskName(Z3DDialogBox& box);
    /// "Existing Name": MBOX_CLICKED_YES, _NO or _CANCEL.
    FX::FXuint AskOverwrite();
};
