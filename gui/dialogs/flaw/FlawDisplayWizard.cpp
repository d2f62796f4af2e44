/*
 * Shows flaws over a copy of the caller's display in a wizard with a single page. The wizard owns
 * the display, and the page draws into it through a raw pointer. The first paint fits the view to
 * everything shown; later paints and updates only replace the group "flaw" and redraw.
 */
#include "gui/dialogs/flaw/FlawDisplayWizard.h"

#include "gui/dialogs/flaw/FlawDrawing.h"
#include "gui/view/DisplayObject.h"

using namespace FX;
using ZTools::String;

FXIMPLEMENT(FlawDisplayWizard, Z3DGlWizard, nullptr, 0)

FlawDisplayWizard::FlawDisplayWizard(FXWindow* owner, const FXString& title, const Z3DView::ViewState& viewState,
                                     const DisplayObject* shown, const ZTools::FlawGeometry* flaw,
                                     const FlawList* otherFlaws)
    : Z3DGlWizard(owner, title, viewState, DECOR_TITLE | DECOR_BORDER | DECOR_RESIZE, 0, 0, 0, 0, 10, 10, 10, 10,
                  10, 10),
      display(shown ? std::make_unique<DisplayObject>(*shown) : std::make_unique<DisplayObject>())
{
    auto* panel = new FlawDisplayPanel(switcher, this, display.get(), flaw, otherFlaws);
    AddPanel(panel, "FlawDisplay", "");
}

// The page's canvas goes with the window tree; the display must not keep it.
FlawDisplayWizard::~FlawDisplayWizard()
{
    display->SetCanvas(nullptr);
}

FXDEFMAP(FlawDisplayPanel) FlawDisplayPanelMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FlawDisplayPanel::onPaint),
    FXMAPFUNC(SEL_UPDATE, 0, FlawDisplayPanel::onUpdate),
};
FXIMPLEMENT(FlawDisplayPanel, Z3DGlWizardPanel, FlawDisplayPanelMap, ARRAYNUMBER(FlawDisplayPanelMap))

FlawDisplayPanel::FlawDisplayPanel(FXComposite* parent, FlawDisplayWizard* wizard, DisplayObject* display,
                                   const ZTools::FlawGeometry* flaw, const FlawList* otherFlaws)
    // A margin round the view, so that the page itself is exposed and painted.
    : Z3DGlWizardPanel(parent, display, wizard, nullptr, 0, 0, 0, 0, 0, 4, 4, 4, 4), owner(wizard), displayObject(display), flaw(flaw),
      other_flaws(otherFlaws)
{
}

void FlawDisplayPanel::DrawFlaws()
{
    const String group("flaw");
    if (flaw)
        DrawFlawSurface(*flaw, displayObject, group, true);
    if (!other_flaws)
        return;
    // Entries of the list may be null and are skipped.
    for (const auto& other : *other_flaws)
        if (other)
            DrawFlawSurface(*other, displayObject, group, false);
}

void FlawDisplayPanel::Refresh()
{
    // Deleting the group first keeps repeated calls from piling up copies of the flaws; DrawFlaws
    // itself only adds.
    displayObject->DeleteGroup(String("flaw"));
    DrawFlaws();
    displayObject->Draw();
}

long FlawDisplayPanel::onPaint(FXObject* sender, FXSelector selector, void* data)
{
    FXHorizontalFrame::onPaint(sender, selector, data);
    // A page that is not the current one leaves the display and the first-time fit untouched.
    if (owner->CurrentPage() != pageIndex)
        return 0;
    // The flaws must be in the display before ResetView, or the fit would miss them. Refresh below
    // then replaces this first drawing, so they are not shown twice.
    if (!drawn) {
        drawn = true;
        // Fit to the flaws as well as to what the caller's display held.
        DrawFlaws();
        viewPanel->ResetView(true);
    }
    Refresh();
    return 1;
}

long FlawDisplayPanel::onUpdate(FXObject* sender, FXSelector selector, void* data)
{
    Z3DGlWizardPanel::onUpdate(sender, selector, data);
    // Redraws from the borrowed flaws on each update, so they must still exist whenever the page
    // receives one.
    Refresh();
    return 1;
}
