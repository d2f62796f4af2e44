#pragma once
// "Flaw AdvGeometry": how finely a flaw's surface is subdivided into patches.
// The caller hands in a flaw already subdivided `level` times; Refine
// subdivides a working copy once more, Reset goes back to the copy handed
// in, and the caller reads patch_level after Accept.
#include "flaws/FlawGeometry.h"
#include "gui/dialogs/flaw/BdryRefine.h"

#include <fx.h>

#include <memory>

namespace Z3DView {
class DisplayManager;
}

class FlawAdvGeomDialog : public RefineViewDialog {
    FXDECLARE(FlawAdvGeomDialog)
protected:
    FlawAdvGeomDialog() = default;

public:
    /// Each pass makes four patches of one; past this many the surface would
    /// no longer fit in memory for long, so Refine stops before it.
    static constexpr int kMaxPatches = 100000;

    /// The flaw is borrowed and never changed.
    FlawAdvGeomDialog(FX::FXWindow* owner, const ZTools::FlawGeometry* flaw, int level);

    long onCmdRefine(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onUpdRefine(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdReset(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// The outlines of the working copy's patches.
    void BuildDisplay() override;
    /// Whether one more pass stays within kMaxPatches.
    bool CanRefine() const;
    /// Each patch's three edges as three segments each, into the current group.
    static void DrawPatchOutlines(const ZTools::FlawGeometry& flaw, Z3DView::DisplayManager* display);

    const ZTools::FlawGeometry* source_flaw = nullptr;
    std::unique_ptr<ZTools::FlawGeometry> work_flaw;
    int patch_level = 1;
    int initial_level = 1;
};
