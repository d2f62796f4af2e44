/*
 * Runs the crack editor's whole-surface operations: extend, merge duplicates, map, smooth, coarsen
 * and flatten. Start registers the operation with the editor, computes a result, draws it between
 * BeginHighlight and EndHighlight and enables the apply button. Except for merging, that result is
 * a separate model held in `preview`, so the editor's model stays as it was until Apply moves the
 * preview into the shared slot. Merging stores vertex pairs instead and edits the model itself in
 * Apply. Cancelled or failed input leaves the operation through the editor without a new preview.
 */
#include "gui/dialogs/flaw/crackeditor/SurfaceEditHandlers.h"

#include "core/crop/DisplayManager.h"
#include "flaws/EditCrackGeom.h"
#include "gui/dialogs/flaw/crackeditor/CrackEditorFiles.h"
#include "gui/framework/DialogBox.h"
#include "gui/framework/EnableGroup.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

#include <fstream>

using namespace FX;
using ZTools::EditCrackGeom;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;
using ZTools::UPair;

namespace {

const Z3DView::Color kFadedFaces{0.75F, 0.75F, 0.75F, 1.0F};

} // namespace

// ---------------------------------------------------------------- previews

PreviewHandler::~PreviewHandler() = default;

// Ownership of the preview passes to the editor's slot, so the handler no longer holds a model
// afterwards. With no preview the slot is left alone, but the editor is still told that the
// operation is over.
void PreviewHandler::Apply()
{
    if (preview)
        *model = std::move(preview);
    editor->AfterApply();
}

// Dereferences `preview` without a test, so a caller must have built it first. It sets no colour
// either: the vector colour has to be pushed before the call and popped after it.
void PreviewHandler::DrawPreviewEdges()
{
    for (const auto entry : preview->edges)
        AddCurve(preview->EdgeCurve(entry.key), 0.333333, 0.666667);
}

void PreviewHandler::ShowEdgePreview()
{
    // The colour push and pop must stay paired inside the highlight bracket, or the colour would
    // leak into whatever is drawn next. The button is enabled last, when there is a drawn result
    // to apply.
    BeginHighlight();
    display->PushVectorColor(Highlight(1));
    DrawPreviewEdges();
    display->PopVectorColor();
    EndHighlight();
    applyButton->enable();
}

// ---------------------------------------------------------------- extend

AdvanceHandler::AdvanceHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                               Z3DView::DisplayManager* display)
    : PreviewHandler(parent, editor, model, display, "Extend ", "Preview", "Do Extend")
{
}

// On success the points are left in operation.frontPoints, where MakePreview picks them up. The
// message box hangs on the editor's window, and ending the operation after a failure is left to
// the caller.
bool ReadFrontAdvanceFile(AdvanceHandler& operation, std::istream& in, bool isCrackFrontFile)
{
    if (ZTools::ReadFrontAdvancePoints(in, isCrackFrontFile, operation.frontPoints))
        return true;
    ShowInfoBox(operation.editor->EditorWindow(), String(UiText("No Front Advance")), String(UiText("Invalid front point file!")));
    return false;
}

void AdvanceHandler::Start()
{
    editor->BeginOperation(this, false);
    std::ifstream in;
    String fileName;
    // AskOpenFile hands back both the stream to read and the name, whose extension is needed
    // below. Giving up here goes through AfterApply with the model untouched, as a rejected file
    // does.
    if (!AskOpenFile(ParentWindow(), List<String>{String("frt"), String("txt")},
                     List<String>{String(".frt"), String(".txt")}, in, fileName, String(UiText("Locate file")))) {
        editor->AfterApply();
        return;
    }
    // Only the exact extension selects the propagation form.
    const bool isCrackFrontFile = fileName.PathExtension() == "frt";
    const bool read = ReadFrontAdvanceFile(*this, in, isCrackFrontFile);
    // The points have been copied into frontPoints by now, so the file need not stay open while
    // the preview is computed, nor on the failure path.
    in.close();
    if (!read) {
        editor->AfterApply();
        return;
    }
    MakePreview();
}

void AdvanceHandler::MakePreview()
{
    // Starting from a new copy of the current model means that a repeated call does not advance
    // fronts that an earlier preview had already moved.
    preview = std::make_unique<EditCrackGeom>(Model());
    // The returned faces are lists of vertex ids of the preview. They must be looked up in
    // preview->vertices, since the editor's model need not hold the vertices that the advance
    // created.
    const List<List<int>> newFaces = preview->AdvanceFronts(frontPoints);
    BeginHighlight();
    display->PushMarkerColor(Highlight(1));
    display->PushMarkerType(CrackEditDrawing::kMarkerType);
    // Markers show the points read from the file, and the vectors below show the faces made from
    // them, so the user can compare the request with the result.
    for (const auto entry : frontPoints)
        for (const Trivex& point : entry.value)
            display->AddMarker(point);
    display->PopMarkerType();
    display->PopMarkerColor();
    display->PushVectorColor(Highlight(1));
    // Just the new faces are outlined; the rest of the surface is not redrawn here. A list without
    // exactly three ids is skipped, as the loop below indexes three corners.
    for (const List<int>& face : newFaces) {
        if (face.Count() != 3)
            continue;
        // The remainder closes the outline: k = 0, 1, 2 draws corners 0-1, 1-2 and 2-0.
        for (int k = 0; k < 3; ++k)
            display->AddVector(preview->vertices.Get(face[k]), preview->vertices.Get(face[(k + 1) % 3]));
    }
    display->PopVectorColor();
    EndHighlight();
    applyButton->enable();
}

// ---------------------------------------------------------------- duplicates

MergePtsHandler::MergePtsHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                 Z3DView::DisplayManager* display)
    : CrackEditHandler(parent, editor, model, display, "Duplicates ", "Show", "Merge")
{
}

void MergePtsHandler::Start()
{
    editor->BeginOperation(this, false);
    const EditCrackGeom& surface = Model();
    // The pairs are kept in a member because Apply merges exactly the pairs shown here.
    pairs = surface.CoincidentVertexPairs();
    // With nothing to merge, the operation ends before anything is highlighted and before this
    // method enables the apply button.
    if (pairs.Count() == 0) {
        ShowInfoBox(ParentWindow(), String(UiText("No Duplicates Points")), String(UiText("No duplicate points found!")));
        editor->EndOperation();
        return;
    }
    BeginHighlight();
    for (const UPair<int>& pair : pairs) {
        display->PushMarkerColor(Highlight(1));
        display->PushMarkerType(CrackEditDrawing::kMarkerType);
        display->AddMarker(surface.vertices.Get(pair.first));
        display->PopMarkerType();
        display->PopMarkerColor();
        // The faces around the kept vertex get highlight colour 2 and those around its duplicate
        // colour 3, so the two sides of a seam can be told apart. One marker per pair is enough
        // because the two vertices coincide.
        const int ends[2] = {pair.first, pair.second};
        for (int k = 0; k < 2; ++k) {
            display->PushPolyColor(Highlight(k == 0 ? 2 : 3));
            // Find gives null for a vertex without an entry in the table; such a vertex adds no
            // faces to the drawing.
            if (const List<int>* faces = surface.vertexFaces.Find(ends[k]))
                for (int face : *faces)
                    AddPatchTriangle(surface.faces.Get(face).patch);
            display->PopPolyColor();
        }
    }
    EndHighlight();
    applyButton->enable();
}

void MergePtsHandler::Apply()
{
    // MergePoints gets the id of the kept vertex, not that of the duplicate. This changes the
    // editor's model in place, with no copy to fall back on.
    for (const UPair<int>& pair : pairs)
        Model().MergePoints(pair.first);
    editor->AfterApply();
}

// ---------------------------------------------------------------- map crack

MapCrackHandler::MapCrackHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                 Z3DView::DisplayManager* display)
    : PreviewHandler(parent, editor, model, display, "Map Crack ", "Preview", "Map")
{
}

void MapCrackHandler::Start()
{
    editor->BeginOperation(this, false);
    const EditCrackGeom& surface = Model();
    // The dialog proposes the first anchor point as the centre, or the origin when the surface has
    // no anchor points.
    const Trivex centre = surface.anchorPoints.Count() > 0 ? surface.anchorPoints[0] : Trivex(0.0, 0.0, 0.0);
    Z3DDialogBox box(ParentWindow(), UiLabel("Circular crack parameters"), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10,
                     10, 10);
    // The panel is a child widget of the box, which deletes it. Its values can therefore be read
    // after execute returns, but not once `box` goes out of scope.
    auto* panel = new MappedCrackPanel(box.container, &box);
    // The starting radius is above 0, so CanAccept lets the dialog be confirmed without an edit.
    panel->radius.Set(0.015);
    panel->centreX.Set(centre.x);
    panel->centreY.Set(centre.y);
    panel->centreZ.Set(centre.z);
    if (!box.execute(PLACEMENT_CURSOR)) {
        editor->AfterApply();
        return;
    }
    MakePreview(panel->radius.value, Trivex(panel->centreX.value, panel->centreY.value, panel->centreZ.value));
}

void MapCrackHandler::MakePreview(double radius, const Trivex& centre)
{
    const EditCrackGeom& surface = Model();
    // The mapping returns a model of its own and `surface` remains the editor's current one, which
    // is why both can be drawn below.
    preview = ZTools::MapCrackToSurface(surface, radius, centre);

    // The normal drawing of the surface is removed first, then "faces" alone is refilled in faded
    // grey. Without this the current edges and fronts would mix with those of the preview.
    for (const char* group : {"edges", "fronts", "bdry", "faces"})
        display->DeleteGroup(String(group));
    display->PushGroup(String("faces"));
    display->PushPolyColor(kFadedFaces);
    display->PushOpacity(0.5);
    // Each curved patch is reduced to the flat triangle through its parameter corners (0,0), (1,0)
    // and (0,1), which is enough for a backdrop.
    for (const auto entry : surface.faces) {
        const ZTools::CubicBezSurf& patch = entry.value.patch;
        display->AddTriangle(patch.Evaluate(0.0, 0.0), patch.Evaluate(1.0, 0.0), patch.Evaluate(0.0, 1.0));
    }
    display->PopOpacity();
    display->PopPolyColor();
    display->PopGroup();

    BeginHighlight();
    display->PushVectorColor(Highlight(1));
    List<int> frontEdges;
    List<int> boundaryEdges;
    const ZTools::Dict<int, int>& boundary = preview->BoundaryEdgeTable();
    // Edges are sorted into three kinds. The front test comes first, so an edge that is both on a
    // front and in the boundary table counts as front; interior edges are drawn at once, the
    // others are collected for DrawFrontAndBoundary.
    for (const auto entry : preview->edges) {
        if (entry.value.front >= 0)
            frontEdges.Append(entry.key);
        else if (boundary.Contains(entry.key))
            boundaryEdges.Append(entry.key);
        else
            AddCurve(preview->EdgeCurve(entry.key), 0.333333, 0.666667);
    }
    CrackEditDrawing::DrawFrontAndBoundary(*display, *preview, frontEdges, boundaryEdges, 0.333333, 0.666667);
    display->PopVectorColor();
    display->PushPolyColor(Highlight(3));
    for (const auto entry : preview->faces)
        AddPatchTriangle(entry.value.patch);
    display->PopPolyColor();
    EndHighlight();
    applyButton->enable();
}

// ---------------------------------------------------------------- smooth, coarsen

SmoothHandler::SmoothHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                             Z3DView::DisplayManager* display)
    : PreviewHandler(parent, editor, model, display, "Smooth ", "Preview", "Do Smooth")
{
}

void SmoothHandler::Start()
{
    editor->BeginOperation(this, false);
    // Smoothing works on a copy of the model, so pressing Preview again smooths the current model
    // once and not the last preview a second time.
    preview = std::make_unique<EditCrackGeom>(Model());
    preview->Smooth();
    ShowEdgePreview();
}

CoarsenHandler::CoarsenHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                               Z3DView::DisplayManager* display)
    : PreviewHandler(parent, editor, model, display, "Coarsen ", "Preview", "Do Coarsen")
{
}

void CoarsenHandler::Start()
{
    editor->BeginOperation(this, false);
    preview = std::make_unique<EditCrackGeom>(Model());
    // Level 1: vertices with up to five faces may go.
    preview->Coarsen(true);
    ShowEdgePreview();
}

// ---------------------------------------------------------------- flatten

FlattenHandler::FlattenHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                               Z3DView::DisplayManager* display)
    : PreviewHandler(parent, editor, model, display, "Flatten ", "Preview", "Do Flatten")
{
    new FXLabel(parent, "", nullptr, LABEL_NORMAL, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* label = new FXLabel(parent, UiLabel("stretch"), nullptr,
                              FXuint(JUSTIFY_RIGHT) | FXuint(LAYOUT_FILL_X) | FXuint(LAYOUT_CENTER_Y), 0, 0, 0, 0, 2, 2, 2, 2);
    auto* field = new Z3DFloatFieldObs(&stretch, parent, 8, nullptr, 0,
                                       FXuint(TEXTFIELD_REAL) | FXuint(JUSTIFY_RIGHT) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK), 0, 0, 0,
                                       0, 2, 2, 2, 2);
    // The group ties the label and the stretch field to `active`. Both are disabled by hand below
    // to give them their starting state.
    enableGroup = std::make_unique<Z3DEnableGroupObs>(&active);
    enableGroup->AddWidget(label);
    enableGroup->AddWidget(field);
    label->disable();
    field->disable();
    // The value is set before the handler starts observing, so this first assignment does not
    // reach OnChange.
    stretch.Set(0.0);
    stretch.AddObserver(this, -1);
}

FlattenHandler::~FlattenHandler()
{
    // The handler must be taken off the observer list while both it and `stretch` are still whole;
    // members are destroyed after this body.
    stretch.RemoveObserver(this);
}

void FlattenHandler::Start()
{
    editor->BeginOperation(this, false);
    MakePreview();
}

void FlattenHandler::OnChange(double, int)
{
    // A stretch typed while Flatten is inactive, or while the editor runs another operation, just
    // stays in the field. The next Start reads it from there.
    if (active.value && editor->ActiveOperation() == this)
        MakePreview();
}

void FlattenHandler::MakePreview()
{
    // Each stretch is applied to the unflattened model: changing 0.1 to 0.2 shows a stretch of
    // 0.2, not 0.2 on top of 0.1.
    preview = std::make_unique<EditCrackGeom>(Model());
    preview->Flatten(stretch.value);
    BeginHighlight();
    display->PushPolyColor(Highlight(3));
    display->PushOpacity(0.5);
    // The half-transparent faces come first and the edges after them, with the opacity popped in
    // between so that the edges are drawn without it.
    for (const auto entry : preview->faces)
        AddPatchTriangle(entry.value.patch);
    display->PopOpacity();
    display->PopPolyColor();
    display->PushVectorColor(Highlight(1));
    DrawPreviewEdges();
    display->PopVectorColor();
    EndHighlight();
    applyButton->enable();
}

// ---------------------------------------------------------------- map-crack panel

FXIMPLEMENT(MappedCrackPanel, Z3DDialogPanel, nullptr, 0)

MappedCrackPanel::MappedCrackPanel(FXComposite* parent, Z3DDialogBox* owner)
    : Z3DDialogPanel(parent, owner, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4)
{
    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X);
    const FXuint fieldOptions = FXuint(TEXTFIELD_REAL) | FXuint(JUSTIFY_RIGHT) | FXuint(FRAME_SUNKEN) | FXuint(FRAME_THICK);
    auto* radiusRow = new FXHorizontalFrame(column, LAYOUT_CENTER_X);
    new FXLabel(radiusRow, UiLabel("crack radius:"), nullptr, LAYOUT_CENTER_Y);
    // The field is bound to the address of the panel's own value, so user input arrives in
    // `radius` without a read-back step; the centre fields work the same way.
    new Z3DFloatFieldObs(&radius, radiusRow, 10, nullptr, 0, fieldOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* centreRow = new FXHorizontalFrame(column, LAYOUT_CENTER_X);
    new FXLabel(centreRow, UiLabel("center x: "), nullptr, LAYOUT_CENTER_Y);
    new Z3DFloatFieldObs(&centreX, centreRow, 10, nullptr, 0, fieldOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXLabel(centreRow, " y: ", nullptr, LAYOUT_CENTER_Y);
    new Z3DFloatFieldObs(&centreY, centreRow, 10, nullptr, 0, fieldOptions, 0, 0, 0, 0, 2, 2, 2, 2);
    new FXLabel(centreRow, " z: ", nullptr, LAYOUT_CENTER_Y);
    new Z3DFloatFieldObs(&centreZ, centreRow, 10, nullptr, 0, fieldOptions, 0, 0, 0, 0, 2, 2, 2, 2);
}

bool MappedCrackPanel::CanAccept()
{
    // The test is written for what is allowed, so 0, a negative radius and NaN all fall through to
    // the warning.
    if (radius.value > 0.0)
        return true;
    ShowWarningBox(this, String(UiText("Circular crack parameters")),
                   String(UiText("The crack radius must be greater than 0.")));
    return false;
}

// The children are deleted here because the base class would delete them only after radius and the
// centre values are gone. Deleting a child unlinks it from the panel, so getFirst moves on and the
// loop ends.
MappedCrackPanel::~MappedCrackPanel()
{
    // The fields observe the panel's values.
    while (getFirst())
        delete getFirst();
}
