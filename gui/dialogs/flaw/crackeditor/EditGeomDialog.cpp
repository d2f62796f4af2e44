/*
 * Lets the user edit a crack's geometry in a 3-D view over the half-transparent outline of the
 * uncracked model. The dialog owns the display and draws the model boundary into it once; the
 * panel owns the editable crack and the operation rows, and redraws the crack's features as named
 * display groups. An operation enters through BeginOperation, receives picks from MouseRelease,
 * and leaves through EndOperation, which restores the controls and rebuilds the features. Reset
 * builds the crack anew from the starting flaw, and GetFlawGeometry converts the current state
 * into a new flaw.
 */
#include "gui/dialogs/flaw/crackeditor/EditGeomDialog.h"

#include "base/SettingsRegistry.h"
#include "femodel/FemModel.h"
#include "flaws/EditCrackGeom.h"
#include "flaws/FlawGeometry.h"
#include "geometry/ExteriorFaces.h"
#include "geometry/SearchTreeSpline.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"
#include "gui/dialogs/flaw/crackeditor/PickEditHandlers.h"
#include "gui/dialogs/flaw/crackeditor/SurfaceEditHandlers.h"
#include "gui/dialogs/model/SelectSurface.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"
#include "gui/view/DisplayObject.h"
#include "gui/view/ViewMngr.h"
#include "gui/view/ViewOptPanel.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

using namespace FX;
using ZTools::EditCrackGeom;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace {

// The ids are the panel's message ids, so a new entry also needs a row in EditGeomPanelMap. The
// null row ends the list.
const Z3DMenuItem kFileItems[] = {
    {"Read .crk file", "", "", EditGeomPanel::ID_READ_CRACK},
    {"#separator", "", "", 0},
    {"Save crack to .crk file", "", "", EditGeomPanel::ID_SAVE_CRACK},
    {"Save crack to .stl file", "", "", EditGeomPanel::ID_SAVE_STL},
    {nullptr, nullptr, nullptr, 0},
};
const Z3DMenuRecord kMenus[] = {
    {"File", kFileItems},
    {nullptr, nullptr},
};

/// The edge's curve as three segments through its points at 0, 1/3, 2/3 and 1.
void AddPolyline(Z3DView::DisplayManager& display, const EditCrackGeom& model, int edge)
{
    // The sign of the edge number is dropped, so a signed reference such as -12 draws the curve of
    // edge 12.
    CrackEditDrawing::AddCurve(display, model.EdgeCurve(std::abs(edge)), 1.0 / 3.0, 2.0 / 3.0);
}

/// The solid's faces by its type code: tetrahedra, pyramids, wedges and bricks.
void AddExteriorFaces(ZTools::ExteriorFaces& faces, int id, const ZTools::FemModel::Elem& elem)
{
    // Two consecutive type codes share a shape, so type / 2 picks the row: type 5 gives 2, a
    // wedge, which needs at least 6 nodes.
    static const int kCorners[4] = {4, 5, 6, 8};
    // The range test comes before the table lookup, which a bad type would read out of bounds.
    // Solids with too few nodes add no faces.
    if (elem.type < 0 || elem.type > 7 || elem.nodes.Count() < kCorners[elem.type / 2])
        return;
    switch (elem.type / 2) {
    case 0: faces.AddTet(id, elem.nodes); break;
    case 1: faces.AddPyramid(id, elem.nodes); break;
    case 2: faces.AddWedge(id, elem.nodes); break;
    default: faces.AddBrick(id, elem.nodes); break;
    }
}

void ShowNoKinks(FXWindow* owner)
{
    ShowInfoBox(owner, String(UiText("No kinks")), String(UiText("No adjacent faces with different normal directions!")));
}

// Returns 0 to 15, or -1 for a character that is no hex digit; 'F' and 'f' both give 15.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // The cast matters because tolower is undefined for negative char values other than EOF.
    const int lower = std::tolower(static_cast<unsigned char>(c));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

} // namespace

Z3DView::Color ParseHighlightColour(const String& text, const Z3DView::Color& fallback)
{
    const char* chars = text.CStr();
    // Only the form "#rrggbb" passes, which also guarantees that the fixed indices 1 to 6 below
    // exist.
    if (std::strlen(chars) != 7 || chars[0] != '#')
        return fallback;
    float parts[3];
    for (int i = 0; i < 3; ++i) {
        const int high = HexDigit(chars[1 + 2 * i]);
        const int low = HexDigit(chars[2 + 2 * i]);
        if (high < 0 || low < 0)
            return fallback;
        // For "#cc0000" the first pair gives 12 * 16 + 12 = 204, and 204 / 255 = 0.8.
        parts[i] = static_cast<float>(high * 16 + low) / 255.0F;
    }
    return Z3DView::Color{parts[0], parts[1], parts[2], 1.0F};
}

void DrawModelBoundary(const ZTools::FemModel& model, Z3DView::DisplayManager& display)
{
    // Elements in ascending id order, so that the picture does not depend on
    // the hash order of the element table.
    List<int> ids;
    for (const auto entry : model.elems)
        ids.Append(entry.key);
    std::sort(ids.begin(), ids.end());
    ZTools::ExteriorFaces faces;
    for (int id : ids)
        AddExteriorFaces(faces, id, model.elems.Get(id));

    // This empties the whole display, so the function has to run before anything else is drawn
    // into it.
    display.ClearAll();
    display.PushGroup(String("mesh_bdry"));
    display.PushOpacity(0.5);
    // Face indices run up to nextFaceIndex but may have gaps, hence the lookup that can return
    // null.
    for (int index = 0; index < faces.nextFaceIndex; ++index) {
        const ZTools::ExteriorFaces::FaceRecord* face = faces.faceNodes.Find(index);
        if (!face)
            continue;
        List<Trivex> corners;
        bool complete = true;
        for (int k = 0; k < face->Count(); ++k) {
            const ZTools::FemModel::Node* node = model.nodes.Find(face->nodes[k]);
            complete = complete && node;
            if (node)
                corners.Append(node->position);
        }
        // A face that refers to a node absent from the model is dropped whole, since drawing the
        // remaining corners would show a wrong shape.
        if (!complete)
            continue;
        // The modulo closes the outline: with 4 corners, k = 3 joins corner 3 to corner 0.
        for (int k = 0; k < corners.Count(); ++k)
            display.AddVector(corners[k], corners[(k + 1) % corners.Count()]);
        display.AddPolygon(corners);
    }
    display.PopOpacity();
    display.PopGroup();
}

// ---------------------------------------------------------------- panel

FXDEFMAP(EditGeomPanel) EditGeomPanelMap[] = {
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_READ_CRACK, EditGeomPanel::onCmdReadCrack),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_SAVE_CRACK, EditGeomPanel::onCmdSaveCrack),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_SAVE_STL, EditGeomPanel::onCmdSaveStl),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_RESET, EditGeomPanel::onCmdResetGeometry),
    FXMAPFUNC(SEL_COMMAND, EditGeomPanel::ID_CANCEL_OPERATION, EditGeomPanel::onCmdCancelOperation),
    FXMAPFUNC(SEL_PAINT, 0, EditGeomPanel::onPaint),
};
FXIMPLEMENT(EditGeomPanel, Z3DGlDialogPanel, EditGeomPanelMap, ARRAYNUMBER(EditGeomPanelMap))

EditGeomPanel::EditGeomPanel(FXComposite* parent, const Z3DView::ViewState& viewState, DisplayObject* display,
                             const ZTools::FlawGeometry* flaw, ZTools::SearchTreeSpline* surfaceTree)
    : Z3DGlDialogPanel(parent, nullptr, display, viewState),
      model(std::make_unique<EditCrackGeom>(*flaw, surfaceTree)),
      pickCursor(MakePickCursor(getApp())),
      startingFlaw(flaw),
      surfaceTree(surfaceTree),
      editDisplay(display)
{
    // The controls come first, so that the values assigned further down reach widgets that already
    // exist.
    BuildControls();

    showEdges.AddObserver(this, -1);
    showFaces.AddObserver(this, -1);
    showVertexIds.AddObserver(this, -1);
    showFaceIds.AddObserver(this, -1);
    showFronts.AddObserver(this, -1);
    showNormals.AddObserver(this, -1);
    showBoundary.AddObserver(this, -1);
    showGaps.AddObserver(this, -1);
    // The kink switch alone has id 0 among the bools, which lets OnChange look for kinks before it
    // redraws. The angle reports through the double overload.
    showKinks.AddObserver(this, 0);
    kinkAngle.AddObserver(this, 1);

    // The panel already observes these values, so an assignment here can trigger a redraw; that
    // works because the model was built in the initialiser list.
    showEdges.Set(true);
    showFaces.Set(false);
    showVertexIds.Set(false);
    showFaceIds.Set(false);
    showFronts.Set(true);
    showNormals.Set(false);
    showBoundary.Set(false);
    showGaps.Set(false);
    showKinks.Set(false);
    kinkAngle.Set(165.0);

    const ZTools::SettingsRegistry& settings = ZTools::SettingsRegistry::Instance();
    // The current member value is the fallback, so malformed text in the settings leaves the
    // colour as it was. The rebuild in create() runs later and picks these colours up.
    highlight1 = ParseHighlightColour(settings.ReadString("z3d_3d_color", "1st Highlight", "#cc0000"), highlight1);
    highlight2 = ParseHighlightColour(settings.ReadString("z3d_3d_color", "2nd Highlight", "#00cccc"), highlight2);
    highlight3 = ParseHighlightColour(settings.ReadString("z3d_3d_color", "3rd Highlight", "#cccc00"), highlight3);

    // The editor draws the fronts itself; the side panel's switch would fight it.
    if (Z3DViewOptPanel* side = ViewPanel())
        side->frontHandler = nullptr;
}

EditGeomPanel::~EditGeomPanel()
{
    // A panel closed in the middle of a picking operation is still registered as mouse handler
    // with the view panel and has to be taken off.
    if (picking)
        if (Z3DViewOptPanel* side = ViewPanel())
            side->PopMouseHandler();
    // The buttons and fields observe the panel's and the operations' values.
    while (getFirst())
        delete getFirst();
    // The operations go only after the windows, because the toggle buttons observe bools stored
    // inside them. Left to the base class, the windows would be deleted after the members.
    operations.Clear();
}

void EditGeomPanel::BuildControls()
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);
    // Three columns fit the label, start toggle and apply toggle that an operation adds, so the
    // order of the appends is the order of the rows.
    auto* matrix = new FXMatrix(column, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_CENTER_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    // The operations get the address of the model pointer and not the model, so they see the new
    // model after a reset replaces it.
    operations.Append(std::make_unique<AddFacesHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<DelFacesHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<SplitEdgesHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<SplitFacesHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<AddFrontHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<PullVtxHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<AdvanceHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<MergePtsHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<MapCrackHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<SmoothHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<CoarsenHandler>(matrix, this, &model, display));
    operations.Append(std::make_unique<FlattenHandler>(matrix, this, &model, display));

    cancelButton = new FXButton(column, UiLabel("Cancel"), nullptr, this, ID_CANCEL_OPERATION,
                                FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);
    // Cancel is available only while an operation runs; BeginOperation enables it and EndOperation
    // disables it.
    cancelButton->disable();
    resetButton = new FXButton(column, UiLabel("  Reset Original Crack Geometry  "), nullptr, this, ID_RESET,
                               FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X, 0, 0, 0, 0, 2, 2, 2, 2);

    auto* group = new FXVerticalFrame(column, FXuint(FRAME_GROOVE) | LAYOUT_FILL_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new FXLabel(group, UiLabel("Feature display:"));
    auto* grid = new FXMatrix(group, 2, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_CENTER_X, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new Z3DCheckButtonObs(&showEdges, grid, UiLabel(" crack edges "));
    new Z3DCheckButtonObs(&showVertexIds, grid, UiLabel(" vertex ids "));
    new Z3DCheckButtonObs(&showFaces, grid, UiLabel(" crack faces "));
    new Z3DCheckButtonObs(&showFaceIds, grid, UiLabel(" face ids "));
    new Z3DCheckButtonObs(&showFronts, grid, UiLabel(" crack fronts "));
    new Z3DCheckButtonObs(&showNormals, grid, UiLabel(" normals "));
    new Z3DCheckButtonObs(&showBoundary, grid, UiLabel(" boundary "));
    new Z3DCheckButtonObs(&showGaps, grid, UiLabel(" gaps "));
    new Z3DCheckButtonObs(&showKinks, grid, UiLabel(" face kinks "));
    // This blank label fills the cell beside "face kinks", so that the angle's label and field
    // start a row of their own in the two-column grid.
    new FXLabel(grid, " ");
    new FXLabel(grid, UiLabel("kink angle:"), nullptr, FXuint(JUSTIFY_RIGHT) | FXuint(LAYOUT_FILL_X) | FXuint(LAYOUT_CENTER_Y));
    auto* angleRow = new FXHorizontalFrame(grid, 0, 0, 0, 0, 0, 4, 4, 4, 4, 4, 4);
    new Z3DFloatFieldObs(&kinkAngle, angleRow, 4, nullptr, 0,
                         FXuint(TEXTFIELD_REAL) | FXuint(JUSTIFY_RIGHT) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK), 0, 0, 0, 0, 2, 2, 2, 2);
    new FXLabel(angleRow, "deg", nullptr, LAYOUT_CENTER_Y);
}

// The cursor needs its server-side resource before BeginOperation can put it on the canvas, and
// the crack's features are drawn here for the first display.
void EditGeomPanel::create()
{
    Z3DGlDialogPanel::create();
    pickCursor->create();
    RebuildFeatureDisplay();
}

// Null when the view panel is of another type, so callers test the result before using it.
Z3DViewOptPanel* EditGeomPanel::ViewPanel() const
{
    return dynamic_cast<Z3DViewOptPanel*>(viewPanel);
}

// The camera is set at once and also remembered, since onPaint applies it again after the first
// display update.
void EditGeomPanel::KeepCamera(const Z3DView::Camera& camera)
{
    keptCamera = true;
    startCamera = camera;
    viewPanel->SetCamera(camera);
}

long EditGeomPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    // The special path runs once, on the first paint with a kept camera; all other paints go to
    // the base class.
    if (painted || !keptCamera)
        return Z3DGlDialogPanel::onPaint(sender, selector, data);
    // The named view of the crack wins over framing the display.
    FXPacker::onPaint(sender, selector, data);
    UpdateDisplay();
    painted = true;
    // The camera is set after UpdateDisplay so that the kept view is the one that remains.
    viewPanel->SetCamera(startCamera);
    return 1;
}

// The caller owns the result, which is built from the model as it stands now, with all applied
// operations in it.
std::unique_ptr<ZTools::FlawGeometry> EditGeomPanel::GetFlawGeometry() const
{
    return model->ToFlawGeometry();
}

void EditGeomPanel::OnChange(bool value, int id)
{
    if (!display)
        return;
    // When the kink switch goes on and no edge qualifies, the message is shown here and the
    // rebuild is skipped, because DrawKinks would show the same message a second time.
    if (id == 0 && value && model->SharpEdges(kinkAngle.value).Count() == 0) {
        ShowNoKinks(this);
        return;
    }
    RebuildFeatureDisplay();
}

// The kink angle is the one double observed, so neither the value nor the id is needed.
void EditGeomPanel::OnChange(double, int)
{
    if (display)
        RebuildFeatureDisplay();
}

void EditGeomPanel::MouseRelease(int, unsigned, int x, int y)
{
    // The mouse grab is released before the test for an operation, so that it ends even when no
    // operation is there to take the pick.
    canvas->ungrab();
    if (!activeOperation)
        return;
    // A drag can end left of or above the canvas; a negative coordinate cast to unsigned would
    // become huge, so -3 is taken as 0.
    const Z3DView::PickRay ray =
        display->PixelToRay(static_cast<unsigned>(std::max(0, x)), static_cast<unsigned>(std::max(0, y)), 5);
    activeOperation->OnPick(ray.nearPoint, ray.farPoint);
}

// Called by an operation's Start. The rows of the other operations are disabled, while the
// caller's own row is left for it to manage. Reset is locked too, so the model cannot be replaced
// under a running operation.
void EditGeomPanel::BeginOperation(CrackEditHandler* operation, bool pick)
{
    activeOperation = operation;
    for (const auto& other : operations)
        if (other.get() != operation)
            other->DisableControls();
    resetButton->disable();
    cancelButton->enable();
    if (!pick)
        return;
    // The flag records that a handler was pushed and a cursor replaced, so that EndOperation and
    // the destructor undo this exactly when it was done.
    picking = true;
    if (Z3DViewOptPanel* side = ViewPanel())
        side->PushMouseHandler(this);
    // The old cursor has to be read before the pick cursor replaces it.
    savedCursor = canvas->getDefaultCursor();
    canvas->setDefaultCursor(pickCursor.get());
    canvas->update();
}

// Reached from Cancel, from a start toggle switched off and from AfterApply. With no operation
// running it still brings the controls into their idle state.
void EditGeomPanel::EndOperation()
{
    // Stop comes before the pointer is cleared and before the rows are enabled: it switches the
    // operation's toggles off and removes its highlights.
    if (activeOperation)
        activeOperation->Stop();
    activeOperation = nullptr;
    for (const auto& operation : operations)
        operation->EnableControls();
    resetButton->enable();
    cancelButton->disable();
    // Operations that began without picking skip this, otherwise a mouse handler they never pushed
    // would be popped.
    if (picking) {
        picking = false;
        if (Z3DViewOptPanel* side = ViewPanel())
            side->PopMouseHandler();
        canvas->setDefaultCursor(savedCursor);
    }
    RebuildFeatureDisplay();
}

void EditGeomPanel::AfterApply()
{
    EndOperation();
    RebuildFeatureDisplay();
}

long EditGeomPanel::onCmdResetGeometry(FXObject*, FXSelector, void*)
{
    // Only the content of the pointer changes, so the operations' references to it stay valid. The
    // starting flaw and the surface tree are held by pointer and must outlive the panel.
    model = std::make_unique<EditCrackGeom>(*startingFlaw, surfaceTree);
    RebuildFeatureDisplay();
    return 1;
}

long EditGeomPanel::onCmdCancelOperation(FXObject*, FXSelector, void*)
{
    EndOperation();
    return 1;
}

void EditGeomPanel::DrawEdgeGroups()
{
    List<int> frontEdges;
    List<int> boundaryEdges;
    display->PushGroup(String("edges"));
    const ZTools::Dict<int, int>& boundary = model->BoundaryEdgeTable();
    for (const auto entry : model->edges) {
        // An edge lands in one place only, with the front taking precedence. A front edge that is
        // also in the boundary table counts as boundary when fronts are switched off and the
        // boundary is on, and as a plain edge when both are off. Front number 0 is a valid front;
        // negative means none.
        if (showFronts.value && entry.value.front >= 0)
            frontEdges.Append(entry.key);
        else if (showBoundary.value && boundary.Contains(entry.key))
            boundaryEdges.Append(entry.key);
        else
            AddPolyline(*display, *model, entry.key);
    }
    // The group "edges" is closed first, so that "fronts" and "bdry" become groups beside it and
    // not inside it.
    display->PopGroup();
    CrackEditDrawing::DrawFrontAndBoundary(*display, *model, frontEdges, boundaryEdges, 1.0 / 3.0, 2.0 / 3.0);
}

void EditGeomPanel::DrawGaps()
{
    const ZTools::Dict<int, Trivex> gaps = model->LooseBoundaryVertices();
    display->PushGroup(String("gaps"));
    display->PushMarkerColor(highlight1);
    display->PushMarkerType(CrackEditDrawing::kMarkerType);
    display->PushVectorColor(highlight1);
    display->PushLineWidth(CrackEditDrawing::kThickWidth);
    // The message replaces the markers only; the pops below run in both cases and keep the
    // attribute stacks balanced.
    if (gaps.Count() == 0) {
        ShowInfoBox(this, String(UiText("No gaps")), String(UiText("No boundary gaps found.")));
    } else {
        for (const auto entry : gaps) {
            // The marker is added before the edges are looked up, so a loose vertex without
            // boundary edges is still visible.
            display->AddMarker(entry.value);
            const ZTools::UPair<int> edges = model->BoundaryEdgesAtVertex(entry.key);
            if (edges.first == -1 && edges.second == -1)
                continue;
            AddPolyline(*display, *model, edges.first);
            AddPolyline(*display, *model, edges.second);
        }
    }
    display->PopLineWidth();
    display->PopVectorColor();
    display->PopMarkerType();
    display->PopMarkerColor();
    display->PopGroup();
}

// Marks the edges that the model reports as sharp for the current angle. With none, the message
// appears and the group is still opened and closed, but stays empty.
void EditGeomPanel::DrawKinks()
{
    const List<int> kinks = model->SharpEdges(kinkAngle.value);
    if (kinks.Count() == 0)
        ShowNoKinks(this);
    display->PushGroup(String("kinks"));
    display->PushVectorColor(highlight1);
    display->PushLineWidth(CrackEditDrawing::kThickWidth);
    for (int edge : kinks)
        AddPolyline(*display, *model, edge);
    display->PopLineWidth();
    display->PopVectorColor();
    display->PopGroup();
}

// Redraws the crack's features from the model and the switches. A group is deleted whether or not
// its switch is on, which is how switching a feature off removes it and how repeated rebuilds
// avoid drawing it twice. The groups "mesh_bdry" and "edit" are left alone.
void EditGeomPanel::RebuildFeatureDisplay()
{
    if (!display)
        return;
    // DrawEdgeGroups fills all three of these groups, so they are deleted together, and fronts and
    // boundary appear only while the crack edges are switched on.
    display->DeleteGroup(String("edges"));
    display->DeleteGroup(String("fronts"));
    display->DeleteGroup(String("bdry"));
    if (showEdges.value)
        DrawEdgeGroups();

    display->DeleteGroup(String("faces"));
    if (showFaces.value) {
        display->PushGroup(String("faces"));
        display->PushPolyColor(highlight3);
        display->PushOpacity(0.5);
        for (const auto entry : model->faces) {
            // Faces are drawn as flat triangles through three patch corners, so curvature inside a
            // patch does not show.
            const ZTools::CubicBezSurf& patch = entry.value.patch;
            display->AddTriangle(patch.Evaluate(0.0, 1.0), patch.Evaluate(0.0, 0.0), patch.Evaluate(1.0, 0.0));
        }
        display->PopOpacity();
        display->PopPolyColor();
        display->PopGroup();
    }

    display->DeleteGroup(String("vids"));
    if (showVertexIds.value) {
        display->PushGroup(String("vids"));
        for (const auto entry : model->vertices)
            display->AddText(entry.value, String::Format("%d", entry.key));
        display->PopGroup();
    }

    display->DeleteGroup(String("fids"));
    if (showFaceIds.value) {
        display->PushGroup(String("fids"));
        // Both parameters at about one third put the label near the middle of the triangular
        // patch; the normals start at the same point.
        for (const auto entry : model->faces)
            display->AddText(entry.value.patch.Evaluate(0.333333, 0.333333), String::Format("%d", entry.key));
        display->PopGroup();
    }

    display->DeleteGroup(String("norms"));
    if (showNormals.value) {
        display->PushGroup(String("norms"));
        display->PushVectorColor(highlight2);
        for (const auto entry : model->faces) {
            const Trivex at = entry.value.patch.Evaluate(0.333333, 0.333333);
            const Trivex normal = entry.value.patch.Normal(0.333333, 0.333333);
            // The line grows with the face: half the root of the normal's length.
            const double length = 0.5 * std::sqrt(normal.Length());
            // A normal of length 4 gives a line of 0.5 * 2 = 1, and one of length 0.04 gives 0.5 *
            // 0.2 = 0.1. The square root makes the line scale with the face's size and not with
            // its area.
            display->AddVector(at, at + normal.Normalized() * length);
        }
        display->PopVectorColor();
        display->PopGroup();
    }

    display->DeleteGroup(String("gaps"));
    if (showGaps.value)
        DrawGaps();

    display->DeleteGroup(String("kinks"));
    // An angle of zero or less turns the kink search off without a message.
    if (showKinks.value && kinkAngle.value > 0.0)
        DrawKinks();

    // One draw at the end shows all the rebuilt groups together.
    display->Draw();
}

// ---------------------------------------------------------------- dialog

FXIMPLEMENT(EditGeomDialog, Z3DMenuedDialog, nullptr, 0)

EditGeomDialog::EditGeomDialog(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                               const ZTools::FemModel& uncracked, const ZTools::FlawGeometry& flaw,
                               ZTools::SearchTreeSpline& surfaceTree)
    : Z3DMenuedDialog(owner, title, FXuint(DECOR_TITLE) | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, kMenus, 10, 10, 10,
                      10, 10, 10),
      viewState(viewState),
      display(std::make_unique<DisplayObject>())
{
    // The boundary goes in before the panel exists, because DrawModelBoundary clears the display
    // and would wipe out the crack's groups.
    DrawModelBoundary(uncracked, *display);
    // The panel keeps pointers to the flaw and the surface tree, so both must live as long as the
    // dialog.
    panel = new EditGeomPanel(panelContainer, this->viewState, display.get(), &flaw, &surfaceTree);
    panel->SetCanvasSize(640, 600);
    // Menu commands go to the panel, whose message map holds the handlers for the ids in
    // kFileItems.
    SetCommandTarget(panel);
    Z3DView::Camera camera;
    // Without a stored view of that name no camera is kept, and the first paint takes the base
    // class's path.
    if (ViewMngrBase::Instance().FindView(String(UiText("(crack)")), camera))
        panel->KeepCamera(camera);
}

EditGeomDialog::~EditGeomDialog()
{
    // The panel's view shows the display: it goes first.
    delete panel;
    // The display is released last, after the panel's destructor has finished with its view and
    // its operations.
    panel = nullptr;
    display.reset();
}

// Valid while the dialog exists, since the result is made from the panel's model; once returned,
// it belongs to the caller.
std::unique_ptr<ZTools::FlawGeometry> EditGeomDialog::GetFlawGeometry() const
{
    return panel->GetFlawGeometry();
}
