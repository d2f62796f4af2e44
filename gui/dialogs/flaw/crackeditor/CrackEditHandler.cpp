/*
 * Runs one row of the crack editor: a start and an apply toggle drive an operation through two
 * observed bools. Turning start on calls the subclass's Start, turning it off asks the editor for
 * EndOperation, which calls back into Stop, and turning apply on calls Apply. Highlights live in
 * the display group "edit", opened by BeginHighlight and closed by EndHighlight. The free drawing
 * functions at the top serve both these rows and the editor panel.
 */
#include "gui/dialogs/flaw/crackeditor/CrackEditHandler.h"

#include "core/crop/DisplayManager.h"
#include "flaws/EditCrackGeom.h"
#include "gui/framework/ObsButtons.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::String;
using ZTools::Trivex;

namespace CrackEditDrawing {

// The inner points lie on the curve itself and are not control points, so a strongly bent edge
// shows as a three-piece polyline with exact ends.
void AddCurve(Z3DView::DisplayManager& display, const ZTools::CubicBezCurve& curve, double third, double twoThirds)
{
    const Trivex p0 = curve.Evaluate(0.0);
    const Trivex p1 = curve.Evaluate(third);
    const Trivex p2 = curve.Evaluate(twoThirds);
    const Trivex p3 = curve.Evaluate(1.0);
    display.AddVector(p0, p1);
    display.AddVector(p1, p2);
    display.AddVector(p2, p3);
}

void DrawFrontAndBoundary(Z3DView::DisplayManager& display, const ZTools::EditCrackGeom& model,
                          const ZTools::List<int>& frontEdges, const ZTools::List<int>& boundaryEdges,
                          double third, double twoThirds)
{
    const struct {
        const char* group;
        const ZTools::List<int>& edges;
        const Z3DView::Color& colour;
    } kinds[] = {{"fronts", frontEdges, kFrontColour}, {"bdry", boundaryEdges, kBoundaryColour}};
    for (const auto& kind : kinds) {
        if (kind.edges.Count() == 0)
            continue;
        display.PushGroup(String(kind.group));
        display.PushVectorColor(kind.colour);
        display.PushLineWidth(kThickWidth);
        for (int edge : kind.edges)
            AddCurve(display, model.EdgeCurve(edge), third, twoThirds);
        // The pops undo the pushes in reverse, so width and colour do not leak into the next kind
        // or into later drawing.
        display.PopLineWidth();
        display.PopVectorColor();
        display.PopGroup();
    }
}

} // namespace CrackEditDrawing

CrackEditHandler::CrackEditHandler(FXComposite* parent, CrackEditHost* editor, ModelSlot* model,
                                   Z3DView::DisplayManager* display, const char* label, const char* startText,
                                   const char* applyText)
    : editor(editor), model(model), display(display)
{
    new FXLabel(parent, UiLabel(label), nullptr, FXuint(JUSTIFY_LEFT) | FXuint(LAYOUT_FILL_X) | FXuint(LAYOUT_CENTER_Y), 0, 0, 0, 0,
                2, 2, 2, 2);
    const FXuint buttonOptions = FXuint(BUTTON_NORMAL) | LAYOUT_FILL_X;
    startButton = new Z3DToggleButtonObs(&active, parent, UiLabel(startText), nullptr, nullptr, 0, buttonOptions, 0,
                                         0, 0, 0, 2, 2, 2, 2);
    applyButton = new Z3DToggleButtonObs(&apply, parent, UiLabel(applyText), nullptr, nullptr, 0, buttonOptions, 0,
                                         0, 0, 0, 2, 2, 2, 2);
    applyButton->disable();
    // Both values are set before this handler observes them: a false under id 0 would call
    // EndOperation on an editor that is still building its rows.
    active.Set(false);
    apply.Set(false);
    active.AddObserver(this, 0);
    apply.AddObserver(this, 1);
}

// The two buttons are children of the parent window and are not deleted here.
CrackEditHandler::~CrackEditHandler()
{
    active.RemoveObserver(this);
    apply.RemoveObserver(this);
}

void CrackEditHandler::OnChange(bool, int id)
{
    // A bool tells its observers of every assignment: the stored value decides.
    if (id == 0 && active.value)
        Start();
    else if (id == 0 && !stopping)
        editor->EndOperation();
    else if (id == 1 && apply.value)
        Apply();
}

void CrackEditHandler::OnPick(const Trivex&, const Trivex&) {}

void CrackEditHandler::Stop()
{
    // Switching active off notifies OnChange, which would call the editor's EndOperation again
    // from inside the EndOperation that led here. The flag blocks that and is cleared only after
    // both toggles are off.
    stopping = true;
    if (active.value)
        active.Set(false);
    if (apply.value)
        apply.Set(false);
    display->DeleteGroup(String("edit"));
    display->Draw();
    stopping = false;
}

void CrackEditHandler::EnableControls()
{
    startButton->enable();
    applyButton->disable();
}

void CrackEditHandler::DisableControls()
{
    startButton->disable();
    applyButton->disable();
}

const Z3DView::Color& CrackEditHandler::Highlight(int which) const
{
    return editor->HighlightColour(which);
}

void CrackEditHandler::BeginHighlight()
{
    // Deleting the old group first makes a new highlight replace the previous one; EndHighlight
    // must follow to close the group.
    display->DeleteGroup(String("edit"));
    display->PushGroup(String("edit"));
}

void CrackEditHandler::EndHighlight()
{
    display->PopGroup();
    display->Draw();
}

void CrackEditHandler::AddCurve(const ZTools::CubicBezCurve& curve, double third, double twoThirds)
{
    CrackEditDrawing::AddCurve(*display, curve, third, twoThirds);
}

void CrackEditHandler::AddPatchTriangle(const ZTools::CubicBezSurf& patch)
{
    // The corner order matches that of the STL writer and of the panel's face display.
    display->AddTriangle(patch.Evaluate(0.0, 1.0), patch.Evaluate(0.0, 0.0), patch.Evaluate(1.0, 0.0));
}

FXWindow* CrackEditHandler::ParentWindow() const
{
    return editor->EditorWindow();
}
