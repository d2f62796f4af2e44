#pragma once
// The crack growth history as a tree, with the popup menus of its levels. The
// popups' commands go to the window's parent, which edits the history and then
// asks the window to rebuild; a rebuild keeps what the user has expanded and
// selected.
#include "gui/dialogs/sif/GrowthTreeItems.h"

#include <fx.h>

namespace ZTools {

/// The commands of the history window's frame: its menus' and the tree popups'.
struct GrowthHistCommandIds {
    enum : FX::FXuint {
        ID_READ_HISTORY = FX::FXPacker::ID_LAST,
        ID_APPEND_HISTORY,
        ID_SAVE_HISTORY,
        ID_START_CONDITION,
        ID_PLOT_FRONTS,
        ID_ADD_ONE_FILE,
        ID_ADD_FILE_LIST,
        ID_ADD_FRONT,
        ID_DELETE_STEP,
        ID_STEP_UP,
        ID_STEP_DOWN,
        ID_DELETE_FRONT,
        ID_FRONT_UP,
        ID_FRONT_DOWN,
        ID_LAST
    };
};

class GrowthHistTreeWindow : public FX::FXPacker {
    FXDECLARE(GrowthHistTreeWindow)
public:
    enum { ID_TREE = FX::FXPacker::ID_LAST, ID_LAST };

    GrowthHistTreeWindow(CrackGrowthData* data, FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0,
                         FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~GrowthHistTreeWindow() override;

    void create() override;
    FX::FXint getDefaultWidth() override { return 500; }
    FX::FXint getDefaultHeight() override { return 500; }

    /// The step index of the current item when it is a crack step item, else -1.
    int SelectedStep() const;
    /// The step and front index of the current item when it is a crack front item, else -1 and -1.
    void SelectedFront(int& step, int& front) const;
    /// Brings the tree in line with the data.
    void Rebuild();

    long onTreeExpanded(FX::FXObject*, FX::FXSelector, void*);
    long onTreeRightPress(FX::FXObject*, FX::FXSelector, void*);
    long onTreeButtonRelease(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPost(FX::FXObject*, FX::FXSelector, void*);
    long onCmdUnpost(FX::FXObject*, FX::FXSelector, void*);

    FX::FXTreeList* tree = nullptr;
    TopLevelTreeItem* root = nullptr;
    FX::FXMenuPane* topPane = nullptr;
    FX::FXMenuPane* stepsPane = nullptr;
    FX::FXMenuPane* stepPane = nullptr;
    FX::FXMenuPane* frontPane = nullptr;
    /// The pane shown, or null.
    FX::FXMenuPane* posted = nullptr;

protected:
    GrowthHistTreeWindow() = default;

private:
    CrackGrowthData* data = nullptr;
    FX::FXMenuCommand* stepUp = nullptr;
    FX::FXMenuCommand* stepDown = nullptr;
    FX::FXMenuCommand* frontUp = nullptr;
    FX::FXMenuCommand* frontDown = nullptr;
};

} // namespace ZTools
