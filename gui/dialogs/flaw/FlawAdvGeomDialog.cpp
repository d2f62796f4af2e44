/*
 * Lets the user subdivide a working copy of a flaw and see the resulting patch outlines. Refine
 * and Reset both change work_flaw and patch_level together, then rebuild the display and redraw
 * it. The source flaw is only read, which is what makes Reset possible after any number of passes.
 */
#include "gui/dialogs/flaw/FlawAdvGeomDialog.h"

#include "gui/view/DisplayObject.h"

using namespace FX;
using ZTools::FlawGeometry;
using ZTools::Trivex;

FXDEFMAP(FlawAdvGeomDialog) FlawAdvGeomDialogMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawAdvGeomDialog::onPaint),
    FXMAPFUNC(SEL_COMMAND, FlawAdvGeomDialog::ID_REFINE, FlawAdvGeomDialog::onCmdRefine),
    FXMAPFUNC(SEL_UPDATE, FlawAdvGeomDialog::ID_REFINE, FlawAdvGeomDialog::onUpdRefine),
    FXMAPFUNC(SEL_COMMAND, FlawAdvGeomDialog::ID_RESET, FlawAdvGeomDialog::onCmdReset),
};
FXIMPLEMENT(FlawAdvGeomDialog, RefineViewDialog, FlawAdvGeomDialogMap, ARRAYNUMBER(FlawAdvGeomDialogMap))

FlawAdvGeomDialog::FlawAdvGeomDialog(FXWindow* owner, const FlawGeometry* flaw, int level)
    : RefineViewDialog(owner, "Flaw AdvGeometry", "Refine the patch density", "Revert to the original patch density"),
      source_flaw(flaw), work_flaw(std::make_unique<FlawGeometry>(*flaw)), patch_level(level), initial_level(level)
{
}

void FlawAdvGeomDialog::DrawPatchOutlines(const FlawGeometry& flaw, Z3DView::DisplayManager* display)
{
    // Around the parameter triangle through the four-digit third points.
    const double uv[9][2] = {{0.0, 1.0},    {0.0, 0.6667},    {0.0, 0.3333},    {0.0, 0.0},    {0.3333, 0.0},
                             {0.6667, 0.0}, {1.0, 0.0},       {0.6667, 0.3333}, {0.3333, 0.6667}};
    // Entries 0, 3 and 6 are the patch corners, and the modulo joins point 8 back to point 0. An
    // edge shared by two patches is drawn once for each.
    for (const auto& patch : flaw.patches) {
        Trivex points[9];
        for (int k = 0; k < 9; ++k)
            points[k] = patch.surface.Evaluate(uv[k][0], uv[k][1]);
        for (int k = 0; k < 9; ++k)
            display->AddVector(points[k], points[(k + 1) % 9]);
    }
}

void FlawAdvGeomDialog::BuildDisplay()
{
    display->ClearAll();
    DrawPatchOutlines(*work_flaw, display.get());
}

bool FlawAdvGeomDialog::CanRefine() const
{
    // One pass multiplies the count by four: 25000 patches may still become 100000, while 25001
    // are refused.
    return work_flaw->patches.Count() <= kMaxPatches / 4;
}

long FlawAdvGeomDialog::onCmdRefine(FXObject*, FXSelector, void*)
{
    // Checked again here because the button's enabled state changes only when an update message is
    // handled.
    if (!CanRefine())
        return 1;
    work_flaw->Refine(false, Trivex(0.0, 0.0, 0.0));
    ++patch_level;
    BuildDisplay();
    display->Draw();
    return 1;
}

long FlawAdvGeomDialog::onUpdRefine(FXObject* sender, FXSelector, void*)
{
    sender->handle(this, FXSEL(SEL_COMMAND, CanRefine() ? ID_ENABLE : ID_DISABLE), nullptr);
    return 1;
}

long FlawAdvGeomDialog::onCmdReset(FXObject*, FXSelector, void*)
{
    // A pass is not undone in place; the working copy is replaced by a fresh one of the source.
    work_flaw = std::make_unique<FlawGeometry>(*source_flaw);
    patch_level = initial_level;
    BuildDisplay();
    display->Draw();
    return 1;
}
