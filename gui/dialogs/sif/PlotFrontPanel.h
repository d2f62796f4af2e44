#pragma once
// Every crack front of a growth history drawn as a chain of segments in a 3-D
// view of its own.
#include "gui/framework/GlPanels.h"
#include "records/CrackGrowthData.h"

namespace ZTools {

class PlotFrontPanel : public Z3DGlDialogPanel {
public:
    /// Reads the history only here, to draw its fronts into the panel's display.
    PlotFrontPanel(FX::FXComposite* container, Z3DDialogBox* box, const Z3DView::ViewState& viewState,
                   const CrackGrowthData& data);
    void create() override;
};

} // namespace ZTools
