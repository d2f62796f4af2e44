/*
 * Shows a model's faces and lets the user select surfaces by Shift+Click, by ticking named sets or
 * surfaces, or from a file. SurfFaces holds the selection; each of these paths changes it and then
 * calls UpdateDisplay, which recolours the faces and redraws the node markers. ShiftPickMode swaps
 * the cursor and mouse handler while Shift is down. Each of the three lists keeps names, tick
 * values and the surface built for each item, and a tick reaches the face table through
 * OnListChange. The display is first built in create(), so a selection made before then appears
 * with the first drawing.
 */
#include "gui/dialogs/model/SelectSurface.h"

#include "femodel/FemModel.h"
#include "femodel/Set.h"
#include "gui/dialogs/model/RetainedFile.h"
#include "gui/framework/Canvas.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ToggleLists.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewOptPanel.h"

#include <fxkeys.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

using namespace FX;
using ZTools::Dict;
using ZTools::FemModel;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

const char* const kCutSurf = "CUT_SURF";
const char* const kAutoCutSurf = "AUTO_CUT_SURF";

/// Byte order, only for lists of fewer than 100 names (longer ones keep the table order).
void SortNames(List<String>& names)
{
    if (names.Count() >= 100)
        return;
    names.Sort([](const String& a, const String& b) { return std::strcmp(a.CStr(), b.CStr()); });
}

/// The ids of a model's table in ascending order, so lists follow the table order.
template <class Table>
std::vector<int> SortedIds(const Table& table)
{
    std::vector<int> ids;
    for (const auto& entry : table)
        ids.push_back(entry.key);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

// Draws the cursor into two 32 by 32 bitmaps of one bit per pixel: the shape holds the arrow, and
// the mask holds the arrow plus its rim. The result has no window system resource until create()
// is called on it.
std::unique_ptr<FXCursor> MakePickCursor(FXApp* app)
{
    // An arrow whose tip is the hot spot, with a white rim.
    unsigned char shape[128] = {};
    unsigned char mask[128] = {};
    auto set = [](unsigned char* bits, int x, int y) {
        // A row takes 4 bytes with the lowest bit leftmost, so x = 11, y = 12 sets bit 3 of byte
        // 49. Points outside the bitmap are dropped.
        if (x >= 0 && x < 32 && y >= 0 && y < 32)
            bits[y * 4 + x / 8] |= static_cast<unsigned char>(1 << (x % 8));
    };
    constexpr int hot = 11;
    // The head is a triangle growing downwards from the hot spot: row 0 has one pixel and row 13
    // has seven.
    for (int row = 0; row < 14; ++row)
        for (int col = 0; col <= row / 2; ++col) {
            set(shape, hot + col, hot + row);
            // The mask reaches one pixel further than the shape on every side; pixels set only in
            // the mask form the white rim.
            for (int d = -1; d <= 1; ++d) {
                set(mask, hot + col + d, hot + row);
                set(mask, hot + col, hot + row + d);
            }
        }
    // A six-pixel line to the left of the tip, at x = 5 to 10, with its rim above and below.
    for (int k = 0; k < 6; ++k) {
        set(shape, hot - 6 + k, hot);
        set(mask, hot - 6 + k, hot - 1);
        set(mask, hot - 6 + k, hot);
        set(mask, hot - 6 + k, hot + 1);
    }
    return std::make_unique<FXCursor>(app, shape, mask, 32, 32, hot, hot);
}

Z3DView::Color SelectionColor(const float rgba[4])
{
    Z3DView::Color color;
    color.red = rgba[0];
    color.green = rgba[1];
    color.blue = rgba[2];
    color.alpha = rgba[3];
    return color;
}

// An id without a position is left out, so the polygon can have fewer corners than the face.
List<Trivex> CornerPositions(const List<int>& corners, const Dict<int, Trivex>& positions)
{
    List<Trivex> out;
    for (int id : corners)
        if (const Trivex* p = positions.Find(id))
            out.Append(*p);
    return out;
}

void BuildFaceTableDisplay(Z3DView::DisplayManager& display, const ZTools::SurfFaces& faces, const float rgba[4],
                           double opacity)
{
    // Everything is cleared, including the edges. UpdateDisplay later replaces only the "face" and
    // "node" groups, so the edges made here stay until the next full build.
    display.ClearAll();
    const Dict<int, Trivex>& positions = faces.NodePositions();
    Dict<ZTools::Pair<int, int>, int> edges;
    faces.CollectEdges(edges);
    display.PushGroup(String("edges"));
    for (const auto& entry : edges) {
        const Trivex* a = positions.Find(entry.key.first);
        const Trivex* b = positions.Find(entry.key.second);
        if (a && b)
            display.AddVector(*a, *b);
    }
    display.PopGroup();
    display.PushGroup(String("face"));
    display.PushPolyColor(SelectionColor(rgba));
    // Opacity is pushed and popped under the same test, which keeps the display's stack balanced.
    if (opacity < 1.0)
        display.PushOpacity(opacity);
    for (const ZTools::SurfFaces::Face& face : faces.Faces())
        display.AddPolygon(CornerPositions(face.corners, positions));
    if (opacity < 1.0)
        display.PopOpacity();
    display.PopGroup();
    display.PopPolyColor();
}

void DrawSelectedNodes(Z3DView::DisplayManager& display, const ZTools::SurfFaces& faces)
{
    const Dict<int, Trivex>& positions = faces.NodePositions();
    // The old group is deleted first; otherwise markers of nodes no longer selected would stay on
    // screen.
    display.DeleteGroup(String("node"));
    display.PushGroup(String("node"));
    display.PushMarkerType(5);
    display.PushMarkerColor(SelectionColor(SelectionColors::Selected));
    // Nodes with a count of zero or less get no marker, nor do nodes without a position.
    for (const auto& entry : faces.NodeCounts())
        if (entry.value > 0)
            if (const Trivex* p = positions.Find(entry.key))
                display.AddMarker(*p);
    display.PopGroup();
    display.PopMarkerType();
    display.PopMarkerColor();
}

// The canvas, panel and handler are borrowed and must outlive their use here; the cursor is the
// mode's own.
ShiftPickMode::ShiftPickMode(FXApp* app, Z3DCanvas* pickCanvas, Z3DViewOptPanel* pickPanel,
                             Z3DView::MouseHandler* pickHandler)
    : canvas(pickCanvas), panel(pickPanel), handler(pickHandler), cursor(MakePickCursor(app))
{
}

ShiftPickMode::~ShiftPickMode() = default;

void ShiftPickMode::Create()
{
    // A created FOX window accepts only a created cursor, so this must run before the first Enter.
    cursor->create();
}

void ShiftPickMode::Enter()
{
    // A held key repeats its press event. Without this test a repeat would save the pick cursor as
    // the one to restore and push the handler a second time.
    if (on)
        return;
    on = true;
    savedCursor = canvas->getDefaultCursor();
    canvas->setDefaultCursor(cursor.get());
    panel->PushMouseHandler(handler);
}

void ShiftPickMode::Leave()
{
    // Key release, loss of focus and loss of the mouse grab can all lead here for one Enter; the
    // test keeps a single pop for each push.
    if (!on)
        return;
    on = false;
    canvas->setDefaultCursor(savedCursor);
    panel->PopMouseHandler();
}

// Both Shift keys act as one, so releasing either ends the mode even while the other is still
// down.
void ShiftPickMode::Key(FXSelector type, const FXEvent& event)
{
    if (event.code != KEY_Shift_L && event.code != KEY_Shift_R)
        return;
    if (type == SEL_KEYPRESS)
        Enter();
    else if (type == SEL_KEYRELEASE)
        Leave();
}

FXDEFMAP(SelectionFrame) SelectionFrameMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, SelectionFrame::onPaint),
    FXMAPFUNC(SEL_FOCUSIN, 0, SelectionFrame::onFocusIn),
    FXMAPFUNC(SEL_FOCUSOUT, 0, SelectionFrame::onLeavePick),
    FXMAPFUNC(SEL_UNGRABBED, 0, SelectionFrame::onLeavePick),
    FXMAPFUNC(SEL_KEYPRESS, 0, SelectionFrame::onKey),
    FXMAPFUNC(SEL_KEYRELEASE, 0, SelectionFrame::onKey),
};
FXIMPLEMENT_ABSTRACT(SelectionFrame, FXVerticalFrame, SelectionFrameMap, ARRAYNUMBER(SelectionFrameMap))

SelectionFrame::SelectionFrame(FXComposite* parent, FXuint options, FXint x, FXint y, FXint width, FXint height,
                               FXint hSpacing, FXint vSpacing)
    : FXVerticalFrame(parent, options | LAYOUT_FILL_X | LAYOUT_FILL_Y, x, y, width, height, 0, 0, 0, 0, hSpacing,
                      vSpacing)
{
}

SelectionFrame::~SelectionFrame() = default;

long SelectionFrame::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    // The frame is painted first, then the selection is drawn into the canvas.
    FXVerticalFrame::onPaint(sender, selector, data);
    UpdateDisplay();
    return 1;
}

long SelectionFrame::onFocusIn(FXObject*, FXSelector, void*)
{
    return 1;
}

long SelectionFrame::onLeavePick(FXObject* sender, FXSelector selector, void* data)
{
    // If the focus goes away while Shift is down, the key release is delivered elsewhere, so the
    // mode is ended here. The pointer can be null until the derived constructor has made its
    // canvas and panel.
    if (pick)
        pick->Leave();
    // This handler serves two message types, and only a loss of focus is passed on to the base
    // class.
    if (FXSELTYPE(selector) == SEL_FOCUSOUT)
        FXVerticalFrame::onFocusOut(sender, selector, data);
    return 1;
}

long SelectionFrame::onKey(FXObject*, FXSelector selector, void* data)
{
    const auto& event = *static_cast<const FXEvent*>(data);
    if (pick)
        pick->Key(FXSELTYPE(selector), event);
    // Escape stays the dialog's: with the view focused it still cancels.
    return event.code == KEY_Escape ? 0 : 1;
}

// One handler takes the whole id range, so a new button id must lie within it and also get a case
// in onCmdButton.
FXDEFMAP(SelectSurface) SelectSurfaceMap[] = {
    FXMAPFUNCS(SEL_COMMAND, SelectSurface::ID_NONE, SelectSurface::ID_READ_RETAINED, SelectSurface::onCmdButton),
};
FXIMPLEMENT(SelectSurface, SelectionFrame, SelectSurfaceMap, ARRAYNUMBER(SelectSurfaceMap))

SelectSurface::SelectSurface(FXComposite* parent, const Z3DView::ViewState& state, const FemModel* newModel,
                             FXuint options, FXint x, FXint y, FXint width, FXint height, FXint, FXint, FXint, FXint,
                             FXint hSpacing, FXint vSpacing)
    : SelectionFrame(parent, options, x, y, width, height, hSpacing, vSpacing),
      display(std::make_unique<DisplayObject>()), viewState(state)
{
    auto* row = new FXHorizontalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    buttonColumn = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    const FXuint buttonStyle = FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X;
    auto makeButton = [&](const char* label, int id, FXuint side) {
        auto* button = new FXButton(buttonColumn, UiLabel(label), nullptr, this, static_cast<FXSelector>(id),
                                    buttonStyle | side, 0, 0, 0, 0, 12, 12, 2, 2);
        // The slot is the id's distance from ID_SELECT_ALL, and Button() uses the same sum, so the
        // button ids must stay consecutive from there.
        buttons[id - ID_SELECT_ALL] = button;
        return button;
    };
    makeButton("Select all", ID_SELECT_ALL, LAYOUT_SIDE_TOP);
    makeButton("Unselect all", ID_UNSELECT_ALL, LAYOUT_SIDE_TOP);
    // Packed from the bottom up: the lowest first.
    makeButton("Read retained file", ID_READ_RETAINED, LAYOUT_SIDE_BOTTOM);
    lists[2].button = makeButton("Show surfaces", ID_SHOW_SURFACES, LAYOUT_SIDE_BOTTOM);
    lists[1].button = makeButton("Show surf sets", ID_SHOW_SURF_SETS, LAYOUT_SIDE_BOTTOM);
    lists[0].button = makeButton("Show node sets", ID_SHOW_NODE_SETS, LAYOUT_SIDE_BOTTOM);

    auto* sunken = new FXPacker(row, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 4, 4, 4,
                                4);
    canvas = new Z3DCanvas(sunken, getApp(), this, ID_CANVAS, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    auto* side = new FXVerticalFrame(row, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    optPanel = new Z3DViewOptPanel(side, canvas, viewState, display.get(), nullptr, nullptr, nullptr,
                                   Z3DViewPanelBase::kAllParts);
    display->SetCanvas(canvas);
    // The pick mode stores these pointers, so it is made after the canvas and the panel.
    pick = std::make_unique<ShiftPickMode>(getApp(), canvas, optPanel, this);

    // Only the face table and the lists are filled here; drawing waits for create(), which leaves
    // the caller time to preselect nodes.
    if (newModel) {
        model = newModel;
        faces.SetModel(model);
        faces.BuildFaces(*model);
        FillSetLists();
        EnableShowButtons();
    }
}

SelectSurface::~SelectSurface()
{
    // The view stops observing first, so nothing that happens to the values during destruction can
    // call OnListChange.
    for (SetList& list : lists)
        if (list.values)
            list.values->RemoveObserver(this);
    // The toggle lists leave the values' observers when destroyed, so they go
    // (with their frames) before the values.
    for (SetList& list : lists) {
        // Deleting the frame also deletes its toggle list and removes it from the button column,
        // which therefore does not delete it again.
        delete list.frame;
        list.frame = nullptr;
        list.toggles = nullptr;
    }
}

// BuildDisplay makes the edges and plain faces the view is reset on, and UpdateDisplay then puts
// in the selection colours. SetModel checks the created flag to know whether it has to reset the
// view itself.
void SelectSurface::create()
{
    FXVerticalFrame::create();
    pick->Create();
    BuildDisplay();
    optPanel->ResetView(true);
    created = true;
    UpdateDisplay();
    setFocus();
}

FXButton* SelectSurface::Button(int id) const
{
    return buttons[id - ID_SELECT_ALL];
}

void SelectSurface::SetModel(const FemModel* newModel)
{
    model = newModel;
    faces.SetModel(model);
    if (model)
        faces.BuildFaces(*model);
    // The item surfaces indexed the old face table's surfaces, which are gone.
    for (SetList& list : lists) {
        // With -1 stored, OnListChange builds the surface again from the new model the next time
        // the item is ticked.
        if (list.itemSurfaces)
            for (int& surface : *list.itemSurfaces)
                surface = -1;
    }
    FillSetLists();
    EnableShowButtons();
    BuildDisplay();
    // Before create() has run there is no view to reset, and create() does it anyway.
    if (created)
        optPanel->ResetView(true);
    UpdateDisplay();
    setFocus();
}

// Sorts the model's names into the three lists: node sets, surface sets and surfaces. A set that a
// surface is made of is left out of its own list, because the surface already offers it: a
// node-based surface TOP over node set N1 lists TOP and hides N1. Empty sets are skipped.
void SelectSurface::FillSetLists()
{
    // The names are cleared before the model is tested, so a null model leaves all lists empty and
    // their buttons disabled.
    for (SetList& list : lists)
        list.names.Clear();
    if (!model)
        return;
    // These tables serve as sets of names; the stored 0 has no meaning.
    Dict<String, int> usedNodeSets, usedSurfSets;
    for (int id : SortedIds(model->surfaces)) {
        const ZTools::Fem::Surface& surface = model->surfaces.Get(id);
        lists[2].names.Append(surface.name);
        for (int setId : surface.setIds) {
            if (surface.type == ZTools::Fem::Surface::NodeBased) {
                if (const ZTools::Fem::Set* set = model->nodeSets.Find(setId))
                    usedNodeSets.Set(set->name, 0);
            } else if (surface.type == ZTools::Fem::Surface::FaceBased) {
                if (const ZTools::Fem::Set* set = model->surfSets.Find(setId))
                    usedSurfSets.Set(set->name, 0);
            }
        }
    }
    autoCutSurf = false;
    for (int id : SortedIds(model->nodeSets)) {
        const ZTools::Fem::Set& set = model->nodeSets.Get(id);
        if (set.Size() == 0)
            continue;
        // A node set marked as coming from a surface is listed among the surfaces, even when a
        // surface uses it.
        if (set.attrs && set.attrs->Has("from_surface")) {
            lists[2].names.Append(set.name);
        } else if (!usedNodeSets.Contains(set.name)) {
            lists[0].names.Append(set.name);
            if (set.name == kAutoCutSurf)
                autoCutSurf = true;
        }
    }
    for (int id : SortedIds(model->surfSets)) {
        const ZTools::Fem::Set& set = model->surfSets.Get(id);
        if (set.Size() > 0 && !usedSurfSets.Contains(set.name))
            lists[1].names.Append(set.name);
    }
    for (SetList& list : lists)
        SortNames(list.names);
}

void SelectSurface::EnableShowButtons()
{
    // A list the model gives no names for cannot be shown; another model may.
    for (SetList& list : lists) {
        if (list.names.Count() == 0)
            list.button->disable();
        else
            list.button->enable();
    }
}

// Passes the nodes outside both cut sets to GroupFaces. A cut set the model does not have takes
// nothing away, so without either of them all nodes are passed.
void SelectSurface::GroupNonCutFaces()
{
    if (!model)
        return;
    Dict<int, int> cut;
    for (const char* name : {kCutSurf, kAutoCutSurf}) {
        if (const int* id = model->nodeSetIds.Find(String(name)))
            if (const ZTools::Fem::Set* set = model->nodeSets.Find(*id))
                set->GetData(cut, false);
    }
    Dict<int, int> rest;
    for (const auto& entry : model->nodes)
        if (!cut.Contains(entry.key))
            rest.Set(entry.key, 0);
    faces.GroupFaces(rest, false);
}

void SelectSurface::BuildDisplay()
{
    BuildFaceTableDisplay(*display, faces, SelectionColors::Plain);
}

void SelectSurface::UpdateDisplay()
{
    const Dict<int, Trivex>& positions = faces.NodePositions();
    // Only the faces are replaced; the edges do not depend on the selection.
    display->DeleteGroup(String("face"));
    display->PushGroup(String("face"));
    for (const ZTools::SurfFaces::Face& face : faces.Faces()) {
        // A face in no surface is plain, one in a surface with count 0 is selectable, and a count
        // of 1 or more makes it selected.
        const float* color = !face.inSurface ? SelectionColors::Plain
                             : face.count < 1 ? SelectionColors::Selectable
                                              : SelectionColors::Selected;
        display->PushPolyColor(SelectionColor(color));
        display->AddPolygon(CornerPositions(face.corners, positions));
        display->PopPolyColor();
    }
    display->PopGroup();
    DrawSelectedNodes(*display, faces);
    display->Draw();
}

void SelectSurface::UnselectAll()
{
    HideList();
    for (SetList& list : lists) {
        // A list that was never shown has no frame and no ticks to clear.
        if (!list.frame || !list.values)
            continue;
        for (int i = 0; i < list.values->Count(); ++i)
            if ((*list.values)[i])
                list.values->SetAt(i, false);
    }
    // This also drops what was selected by mouse or from a file, which the ticks know nothing
    // about.
    faces.ClearSelection();
    UpdateDisplay();
}

void SelectSurface::ClearLists()
{
    // The emptied values make the next ShowList fill them again from the names, with no surfaces
    // built yet.
    for (SetList& list : lists) {
        if (list.values)
            list.values->Clear();
        if (list.itemSurfaces)
            list.itemSurfaces->Clear();
    }
}

// Nothing is redrawn here: before create() the first drawing shows the result, and after it the
// caller has to call UpdateDisplay.
void SelectSurface::PreselectNodes(const List<int>& nodes)
{
    if (model)
        faces.SelectNodes(nodes);
}

// ---------------------------------------------------------------- pick mode

void SelectSurface::MouseRelease(int, unsigned, int x, int y)
{
    if (!pick->IsOn())
        return;
    // A release left of or above the canvas has negative coordinates, which as unsigned would
    // become huge: -1 would turn into 4294967295 with 32 bits. They are held at 0.
    const Z3DView::PickRay ray = display->PixelToRay(static_cast<unsigned>(std::max(0, x)),
                                                     static_cast<unsigned>(std::max(0, y)), 1);
    const int surface = faces.PickSurface(ray);
    if (surface < 0)
        return;
    // A second click on the same surface takes the selection back.
    faces.SetSurfaceSelected(surface, !faces.IsSurfaceSelected(surface));
    UpdateDisplay();
}

// ---------------------------------------------------------------- buttons and lists

long SelectSurface::onCmdButton(FXObject*, FXSelector selector, void*)
{
    switch (FXSELID(selector)) {
    case ID_SELECT_ALL:
        // Any open list is closed before the selection is changed as a whole.
        HideList();
        faces.SelectAll();
        UpdateDisplay();
        break;
    case ID_UNSELECT_ALL: UnselectAll(); break;
    case ID_SHOW_NODE_SETS: ToggleList(LIST_NODE_SETS); break;
    case ID_SHOW_SURF_SETS: ToggleList(LIST_SURF_SETS); break;
    case ID_SHOW_SURFACES: ToggleList(LIST_SURFACES); break;
    case ID_READ_RETAINED: ReadRetainedCommand(); break;
    default: break;
    }
    return 1;
}

void SelectSurface::ToggleList(int mode)
{
    // A mode is one more than its index in lists, and the button of the list on show closes it.
    if (listMode == mode) {
        HideList();
        return;
    }
    // The open list is closed before the new button and mode are stored, because HideList works on
    // those same two fields and resets them.
    HideList();
    SetList& list = lists[mode - 1];
    if (pressedButton)
        pressedButton->setState(STATE_UP);
    pressedButton = list.button;
    pressedButton->setState(STATE_DOWN);
    canvas->setFocus();
    listMode = mode;
    ShowList(mode);
}

void SelectSurface::ShowList(int mode)
{
    SetList& list = lists[mode - 1];
    // The values are made at the first showing and kept when the list is hidden, so ticks survive
    // and the observer is added once.
    if (!list.values) {
        list.values = std::make_unique<ZTools::ObsList<bool>>();
        list.itemSurfaces = std::make_unique<List<int>>();
        list.values->AddObserver(this);
    }
    // Filled when new or after ClearLists; otherwise the existing ticks stay.
    if (list.values->Count() == 0) {
        int startTicked = -1;
        for (int i = 0; i < list.names.Count(); ++i) {
            const bool cut =
                mode == LIST_NODE_SETS && (list.names[i] == kCutSurf || list.names[i] == kAutoCutSurf);
            list.values->Append(cut);
            // Kept in step with the values, one entry per name; -1 means no surface has been built
            // for the item yet.
            list.itemSurfaces->Append(-1);
            if (cut)
                startTicked = i;
        }
        // A toggle list from an earlier showing has to take over the new items; at the first
        // showing it is built further down from the filled values.
        if (list.toggles)
            list.toggles->SetItems(list.values.get(), list.names);
        if (startTicked >= 0) {
            // The cut surface starts selected, as if the user had ticked it.
            (*list.values)[startTicked] = true;
            const bool ticked = true;
            // The item's surface is still -1, so this call builds it from the set's nodes and then
            // selects it.
            OnListChange(list.values.get(), ZTools::ObsList<bool>::KIND_SET, startTicked, &ticked);
        }
    }
    if (!list.frame) {
        list.frame = new FXVerticalFrame(buttonColumn, FXuint(FRAME_SUNKEN) | FRAME_THICK | LAYOUT_FILL_X | LAYOUT_FILL_Y, 0,
                                         0, 0, 0, 0, 0, 0, 0);
        list.toggles = new Z3DToggleList(list.values.get(), list.names, list.frame, 0, LAYOUT_FILL_X | LAYOUT_FILL_Y);
        // Children added to a column that already exists on screen must be created explicitly;
        // before that, the column's own create() does it.
        if (buttonColumn->id())
            list.frame->create();
    }
    list.frame->show();
    // Showing or hiding a child changes the space the column needs, so its layout is marked for
    // recalculation.
    buttonColumn->recalc();
}

// Closes the open list, releases its button and puts the canvas cursor back; with no list open it
// does nothing. The frame is hidden, not deleted, so the list returns with its ticks.
void SelectSurface::HideList()
{
    if (listMode == LIST_NONE)
        return;
    SetList& list = lists[listMode - 1];
    if (pressedButton)
        pressedButton->setState(STATE_UP);
    pressedButton = nullptr;
    // There is no saved cursor until the pick mode has been entered once.
    if (pick->SavedCursor())
        canvas->setDefaultCursor(pick->SavedCursor());
    if (canvas->hasFocus())
        canvas->killFocus();
    listMode = LIST_NONE;
    if (list.frame)
        list.frame->hide();
    buttonColumn->recalc();
}

// Collects the nodes behind one list item. The result is keyed by node id, so nodes shared between
// faces or sets appear once, and a missing model or set gives an empty table.
Dict<int, int> SelectSurface::ItemNodes(int mode, int index) const
{
    Dict<int, int> nodes;
    if (!model)
        return nodes;
    const String& name = lists[mode - 1].names[index];
    auto nodeSetMembers = [&](const ZTools::Fem::Set& set) { set.GetData(nodes, false); };
    // A surface set holds element faces, so its nodes are gathered from those faces.
    auto surfSetNodes = [&](const ZTools::Fem::Set& set) {
        for (const auto& entry : set.CollectFaceNodes())
            nodes.Set(entry.key, 0);
    };
    if (mode == LIST_NODE_SETS) {
        if (const int* id = model->nodeSetIds.Find(name))
            if (const ZTools::Fem::Set* set = model->nodeSets.Find(*id))
                nodeSetMembers(*set);
    } else if (mode == LIST_SURF_SETS) {
        if (const int* id = model->surfSetIds.Find(name))
            if (const ZTools::Fem::Set* set = model->surfSets.Find(*id))
                surfSetNodes(*set);
    } else {
        // A name that is no model surface (a node set listed through
        // "from_surface" without its surface) gives no nodes.
        const int* id = model->surfaceIds.Find(name);
        const ZTools::Fem::Surface* surface = id ? model->surfaces.Find(*id) : nullptr;
        if (!surface)
            return nodes;
        // The surface's type decides which table its set ids refer to: id 3 is a node set for a
        // node-based surface and a surface set for a face-based one. The nodes of several sets are
        // merged.
        for (int setId : surface->setIds) {
            if (surface->type == ZTools::Fem::Surface::NodeBased) {
                if (const ZTools::Fem::Set* set = model->nodeSets.Find(setId))
                    nodeSetMembers(*set);
            } else if (surface->type == ZTools::Fem::Surface::FaceBased) {
                if (const ZTools::Fem::Set* set = model->surfSets.Find(setId))
                    surfSetNodes(*set);
            }
        }
    }
    return nodes;
}

void SelectSurface::OnListChange(ZTools::ObsList<bool>* changed, int kind, int index, const bool* value)
{
    // Filling or clearing a list also changes its values, but only setting an entry counts as a
    // tick.
    if (kind != ZTools::ObsList<bool>::KIND_SET)
        return;
    int mode = 0;
    // The list is recognised by the address of its values, and mode stays 0 when none of the three
    // matches.
    for (int m = 0; m < 3; ++m)
        if (lists[m].values.get() == changed)
            mode = m + 1;
    if (mode == 0 || index < 0 || index >= lists[mode - 1].names.Count())
        return;
    SetList& list = lists[mode - 1];
    faces.SetModel(model);
    // A reference, so the index assigned below is remembered in the list for later ticks.
    int& surface = (*list.itemSurfaces)[index];
    // The surface is built at the first tick and reused afterwards. Unticking an item that has
    // none leaves it at -1, and the selection is not touched.
    if (surface < 0 && *value)
        surface = faces.AddSurfaceFromNodes(ItemNodes(mode, index), true, false);
    if (mode == LIST_NODE_SETS && list.names[index] == kAutoCutSurf)
        autoCutSurf = *value;
    if (surface >= 0)
        faces.SetSurfaceSelected(surface, *value);
    UpdateDisplay();
}

// ---------------------------------------------------------------- retained-nodes file

void SelectSurface::ReadRetainedCommand()
{
    std::ifstream stream;
    String fileName;
    if (!AskOpenFile(this, String("txt"), String("Text File"), stream, fileName, String("Retained Nodes File")))
        return;
    // The stream from the dialog is not read; ReadRetainedFile opens the file again by its path,
    // so it can also be called without a dialog.
    stream.close();
    ReadRetainedFile(fileName);
}

bool SelectSurface::ReadRetainedFile(const String& path)
{
    std::ifstream stream(path.CStr(), std::ios::binary);
    ZTools::RetainedFileContent content;
    // A malformed file is reported and leaves the selection as it was, since nothing has been
    // applied yet.
    if (!ZTools::ReadRetainedFile(stream, path, content)) {
        ShowErrorBox(this, String(UiText("File Format Error")),
                     String::FormatUnbounded(UiText("Format error in file (%s)"), path.CStr()));
        return false;
    }
    // The ids are applied on top of the current selection, which is not cleared first. The flag
    // tells whether they are node ids or face codes.
    if (content.nodes) {
        for (int id : content.ids)
            faces.SelectNode(id);
    } else {
        faces.SelectFaceCodes(content.ids);
    }
    UpdateDisplay();
    return true;
}
