#pragma once
// A one-page window that shows a set of flaws, one of them highlighted, over
// a copy of the caller's display.
#include "base/List.h"
#include "flaws/FlawGeometry.h"
#include "gui/framework/GlPanels.h"

#include <fx.h>

#include <memory>

class DisplayObject;

using FlawList = ZTools::List<std::unique_ptr<ZTools::FlawGeometry>>;

class FlawDisplayWizard : public Z3DGlWizard {
    FXDECLARE(FlawDisplayWizard)
protected:
    FlawDisplayWizard() = default;

public:
    /// The display is copied (an empty one when none is given); the flaws are
    /// borrowed until the wizard closes.
    FlawDisplayWizard(FX::FXWindow* owner, const FX::FXString& title, const Z3DView::ViewState& viewState,
                      const DisplayObject* display, const ZTools::FlawGeometry* flaw, const FlawList* otherFlaws);
    ~FlawDisplayWizard() override;

    std::unique_ptr<DisplayObject> display;
};

class FlawDisplayPanel : public Z3DGlWizardPanel {
    FXDECLARE(FlawDisplayPanel)
protected:
    FlawDisplayPanel() = default;

public:
    FlawDisplayPanel(FX::FXComposite* parent, FlawDisplayWizard* wizard, DisplayObject* display,
                     const ZTools::FlawGeometry* flaw, const FlawList* otherFlaws);

    /// The highlighted flaw, then the others, into the group "flaw".
    void DrawFlaws();

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdate(FX::FXObject* sender, FX::FXSelector selector, void* data);

    FlawDisplayWizard* owner = nullptr;
    DisplayObject* displayObject = nullptr;
    const ZTools::FlawGeometry* flaw = nullptr;
    const FlawList* other_flaws = nullptr;
    bool drawn = false;

private:
    void Refresh();
};
