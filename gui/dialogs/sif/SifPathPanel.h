#pragma once
// The fatigue life dialog's "Path" box: the path definition panel in sentence
// case beside a 3-D view of its own with every step's fronts, the model's
// boundary polylines, the crack start point, the path and the cutting plane.
// Its values are exchanged with a path parameter record by SetParams and
// GetParams.
#include "base/List.h"
#include "base/Trivex.h"
#include "gui/dialogs/sif/PathBase.h"
#include "gui/framework/ViewInterfaces.h"

#include <fx.h>

#include <memory>

class Z3DCanvas;
class Z3DViewPanelBase;

class SifPathPanel : public FX::FXHorizontalFrame {
    FXDECLARE(SifPathPanel)
protected:
    SifPathPanel() = default;

public:
    /// The growth data and the boundaries are the owner's and must outlive the panel.
    SifPathPanel(FX::FXComposite* parent, ZTools::CrackGrowthData& growthData, const Z3DView::ViewState& viewState,
                 const ZTools::List<ZTools::List<ZTools::Trivex>>& boundaries, FX::FXuint options = 0,
                 FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0,
                 FX::FXint horizontalSpacing = 10, FX::FXint verticalSpacing = 10);
    ~SifPathPanel() override;

    /// Loads the settings, the cutting plane's normal and offset among them;
    /// the steps, fronts, search direction and plane point stay the panel's.
    void SetParams(const ZTools::SifPathParams& params);
    /// Writes the panel into the record; its plane point stays as it is.
    void GetParams(ZTools::SifPathParams& params) const;
    /// The first computation and drawing happen here.
    void create() override;

    /// The settings and lists (sentence case).
    PathBase* settings = nullptr;
    ZTools::CrackGrowthData* growth_data = nullptr;
    const ZTools::List<ZTools::List<ZTools::Trivex>>* boundaries = nullptr;
    Z3DView::ViewState view_state;
    std::unique_ptr<Z3DView::DisplayManager> display;
    Z3DCanvas* canvas = nullptr;
    Z3DViewPanelBase* view_panel = nullptr;
    ZTools::List<ZTools::Trivex> path_points;
    bool created = false;

    /// Recomputes the path's points and redraws the groups "path" and "plane".
    void DrawPath();

private:
    void DrawFronts();
};
