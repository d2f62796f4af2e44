#pragma once
// The surface selection view: the exterior faces of a model beside a column of
// buttons. Surfaces are picked with Shift+click, taken from the model's node
// sets, surface sets and named surfaces through tick lists, or read from a
// retained-nodes file; the owner reads the selection back from SurfFaces.
#include "base/List.h"
#include "base/String.h"
#include "gui/dialogs/model/SurfFaces.h"
#include "gui/framework/ObsList.h"
#include "gui/framework/ViewInterfaces.h"
#include "gui/view/ViewHandlers.h"

#include <fx.h>

#include <memory>

class DisplayObject;
class Z3DCanvas;
class Z3DToggleList;
class Z3DViewOptPanel;

/// Colours of the selection views (RGBA).
namespace SelectionColors {
constexpr float Plain[4] = {0.97F, 0.97F, 0.97F, 1.0F};
constexpr float Selectable[4] = {0.6F, 0.7F, 0.99F, 1.0F};
constexpr float Selected[4] = {0.99F, 0.4F, 0.5F, 1.0F};
} // namespace SelectionColors

/// A colour of four floats as the display takes it.
Z3DView::Color SelectionColor(const float rgba[4]);
/// The positions of a face's corners (corners without a position left out).
ZTools::List<ZTools::Trivex> CornerPositions(const ZTools::List<int>& corners,
                                             const ZTools::Dict<int, ZTools::Trivex>& positions);
/// Empties the display, then draws the face table's edges into "edges" and its
/// faces in one colour (at the opacity) into "face"; draws nothing yet.
void BuildFaceTableDisplay(Z3DView::DisplayManager& display, const ZTools::SurfFaces& faces, const float rgba[4],
                           double opacity = 1.0);

/// Replaces the "node" group by a marker of kind 5 in the selected colour at
/// every node whose selection count is above 0.
void DrawSelectedNodes(Z3DView::DisplayManager& display, const ZTools::SurfFaces& faces);

/// The pick cursor of the views that pick model points: an arrow whose tip,
/// at (11, 11), is the hot spot.
std::unique_ptr<FX::FXCursor> MakePickCursor(FX::FXApp* app);

/// Pick mode of a selection view: while a Shift key is held the canvas shows
/// the pick cursor and its mouse events go to the view's handler.
class ShiftPickMode {
public:
    ShiftPickMode(FX::FXApp* app, Z3DCanvas* canvas, Z3DViewOptPanel* panel, Z3DView::MouseHandler* handler);
    ~ShiftPickMode();
    void Create();
    void Enter();
    void Leave();
    bool IsOn() const { return on; }
    /// Enters on a Shift press, leaves on a Shift release; other keys nothing.
    void Key(FX::FXSelector type, const FX::FXEvent& event);
    /// The canvas cursor saved when pick mode began.
    FX::FXCursor* SavedCursor() const { return savedCursor; }

private:
    Z3DCanvas* canvas;
    Z3DViewOptPanel* panel;
    Z3DView::MouseHandler* handler;
    std::unique_ptr<FX::FXCursor> cursor;
    FX::FXCursor* savedCursor = nullptr;
    bool on = false;
};

/// The frame of a selection view: it takes the keyboard focus, holds pick mode
/// while a Shift key is down, leaves it on focus loss, and redraws after painting.
class SelectionFrame : public FX::FXVerticalFrame {
    FXDECLARE_ABSTRACT(SelectionFrame)
protected:
    SelectionFrame() = default;
    SelectionFrame(FX::FXComposite* parent, FX::FXuint options, FX::FXint x, FX::FXint y, FX::FXint width,
                   FX::FXint height, FX::FXint hSpacing, FX::FXint vSpacing);

public:
    ~SelectionFrame() override;
    bool canFocus() const override { return true; }
    virtual void UpdateDisplay() = 0;

    long onPaint(FX::FXObject*, FX::FXSelector, void*);
    long onFocusIn(FX::FXObject*, FX::FXSelector, void*);
    long onLeavePick(FX::FXObject*, FX::FXSelector, void*);
    long onKey(FX::FXObject*, FX::FXSelector, void*);

protected:
    /// Made by the view once its canvas and side panel exist.
    std::unique_ptr<ShiftPickMode> pick;
};

class SelectSurface : public SelectionFrame,
                      public Z3DView::MouseHandler,
                      public ZTools::ListObserver<bool> {
    FXDECLARE(SelectSurface)
protected:
    SelectSurface() = default;

public:
    enum {
        ID_CANVAS = 54,
        ID_NONE = 55,
        ID_SELECT_ALL = 56,
        ID_UNSELECT_ALL = 57,
        ID_SHOW_NODE_SETS = 58,
        ID_SHOW_SURF_SETS = 59,
        ID_SHOW_SURFACES = 60,
        ID_READ_RETAINED = 61,
    };
    /// List modes: none shown, node sets, surface sets, model surfaces.
    enum { LIST_NONE = 0, LIST_NODE_SETS = 1, LIST_SURF_SETS = 2, LIST_SURFACES = 3 };

    SelectSurface(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::FemModel* model,
                  FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                  FX::FXint = 0, FX::FXint = 0, FX::FXint = 0, FX::FXint = 0, FX::FXint hSpacing = 0,
                  FX::FXint vSpacing = 0);
    ~SelectSurface() override;
    void create() override;

    void SetModel(const ZTools::FemModel* model);
    /// Groups every face with a corner off the cut node sets; the faces lying
    /// wholly on them stay plain and cannot be picked.
    void GroupNonCutFaces();
    void UnselectAll();
    /// Empties every made list's ticks and item surfaces; the selection stays.
    void ClearLists();
    void PreselectNodes(const ZTools::List<int>& nodes);
    void UpdateDisplay() override;

    ZTools::SurfFaces& Faces() { return faces; }
    const ZTools::SurfFaces& Faces() const { return faces; }
    bool AutoCutSurf() const { return autoCutSurf; }
    bool IsCreated() const { return created; }
    const Z3DView::ViewState& ViewState() const { return viewState; }
    int ListMode() const { return listMode; }

    /// Reads a retained-nodes file into the selection: node ids of a
    /// "RETAINED_NODES" section, else face codes. A malformed section shows
    /// "File Format Error" and changes nothing; false then.
    bool ReadRetainedFile(const ZTools::String& path);

    void MousePress(int, unsigned, int, int) override {}
    void MouseMotion(int, unsigned, int, int, int, int) override {}
    void MouseRelease(int button, unsigned state, int x, int y) override;
    void OnListChange(ZTools::ObsList<bool>* list, int kind, int index, const bool* value) override;

    long onCmdButton(FX::FXObject*, FX::FXSelector, void*);

    /// One of the three tick lists; made on its first show.
    struct SetList {
        std::unique_ptr<ZTools::ObsList<bool>> values;
        std::unique_ptr<ZTools::List<int>> itemSurfaces;
        ZTools::List<ZTools::String> names;
        FX::FXButton* button = nullptr;
        FX::FXVerticalFrame* frame = nullptr;
        Z3DToggleList* toggles = nullptr;
    };
    const SetList& ListOf(int mode) const { return lists[mode - 1]; }
    FX::FXButton* Button(int id) const;
    Z3DCanvas* Canvas() const { return canvas; }
    DisplayObject* Display() const { return display.get(); }
    Z3DViewOptPanel* OptPanel() const { return optPanel; }

private:
    void FillSetLists();
    void EnableShowButtons();
    void BuildDisplay();
    void ToggleList(int mode);
    void ShowList(int mode);
    void HideList();
    void ReadRetainedCommand();
    ZTools::Dict<int, int> ItemNodes(int mode, int index) const;

    const ZTools::FemModel* model = nullptr;
    bool created = false;
    bool autoCutSurf = true;
    ZTools::SurfFaces faces;
    std::unique_ptr<DisplayObject> display;
    Z3DView::ViewState viewState;
    Z3DCanvas* canvas = nullptr;
    Z3DViewOptPanel* optPanel = nullptr;
    FX::FXVerticalFrame* buttonColumn = nullptr;
    FX::FXButton* buttons[6] = {};
    SetList lists[3];
    FX::FXButton* pressedButton = nullptr;
    int listMode = LIST_NONE;
};
