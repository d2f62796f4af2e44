#pragma once
// How a crack front point is oriented against the crystal: a small wedge
// with the crack's local axes at the chosen point, the material axes and
// cube, and any of the four {111} slip planes with their normals and slip
// directions, all at the origin in fixed sizes so that only directions count.
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/GlPanels.h"

namespace ZTools {
class CrackGrowthData;
}
class Z3DIntListBoxObs;

class ViewOrient : public Z3DGlDialogPanel, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(ViewOrient)
protected:
    ViewOrient() = default;

public:
    /// The data are the caller's and must outlive the panel; the rows of the
    /// material axes map material to global axes.
    ViewOrient(FX::FXComposite* parent, int crackStep, int front, const ZTools::CrackGrowthData* crackData,
               const Z3DView::ViewState& viewState, const ZTools::Trivex materialAxes[3]);
    ~ViewOrient() override;

    void create() override;
    void UpdateDisplay() override { Redraw(); }
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;
    /// Rebuilds the groups "crack", "plane" and "cube" and draws.
    void Redraw();

    const ZTools::CrackGrowthData* crackData = nullptr;
    int crackStep = 0;
    int front = 0;
    ZTools::Trivex materialAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    ZTools::ObsValue<int> frontLocation{0};
    ZTools::ObsValue<bool> crackAxisOn{true};
    ZTools::ObsValue<bool> materialAxisOn{false};
    ZTools::ObsValue<bool> materialCubeOn{false};
    ZTools::ObsValue<bool> normalPlaneOn{false};
    ZTools::ObsValue<bool> slipPlaneOn[4];
    Z3DIntListBoxObs* locationList = nullptr;

private:
    /// M v: a material direction in global axes.
    ZTools::Trivex Material(const ZTools::Trivex& v) const;
    void DrawCrack();
    void DrawPlanes();
    void DrawCube();
};
