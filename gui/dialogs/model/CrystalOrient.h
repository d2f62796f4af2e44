#pragma once
// The crystal orientation view: over a copy of the main model display, the
// material cube along the material axes and the four octahedral planes with
// their close-packed directions, anchored at a point or a node and scaled.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Trivex.h"
#include "gui/framework/GlPanels.h"

class GetNodeCoordClass;

class CrystalOrient : public Z3DGlDialogPanel,
                      public ZTools::DoubleObserver,
                      public ZTools::IntObserver,
                      public ZTools::BoolObserver {
    FXDECLARE(CrystalOrient)
protected:
    CrystalOrient() = default;

public:
    enum { ID_LARGER = 55, ID_SMALLER, ID_FINE_ADJUST };

    /// Over a copy of the main display; the material axes are those of material 1
    /// of the lookup's model.
    CrystalOrient(FX::FXComposite* parent, const Z3DView::ViewState& viewState,
                  const Z3DView::DisplayManager& mainDisplay, GetNodeCoordClass* nodes);
    ~CrystalOrient() override;

    /// Redraws the cube and the planes at the centre; nothing before the first paint.
    void UpdateDisplay() override;
    void OnChange(double value, int id) override;
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdLarger(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdSmaller(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdFineAdjust(FX::FXObject* sender, FX::FXSelector selector, void* data);

    /// A material-axes point in the view: centre + size × (M x).
    ZTools::Trivex MapPoint(const ZTools::Trivex& x) const;
    /// The math text of a direction's Miller indices.
    static ZTools::String DirectionText(const int direction[3]);

    /// Row-major; column k is material axis k in global axes.
    double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    ZTools::Trivex centre{0.0, 0.0, 0.0};
    double size = 0.0;
    double sizeMin = 0.0;
    double sizeMax = 0.0;
    ZTools::ObsValue<bool> nodeNumbers{false};
    ZTools::ObsValue<bool> materialCube{false};
    ZTools::ObsValue<bool> planes[4];
    ZTools::ObsValue<int> anchor{1};
    ZTools::ObsValue<int> anchorNode{0};
    ZTools::ObsValue<double> pointX{0.0};
    ZTools::ObsValue<double> pointY{0.0};
    ZTools::ObsValue<double> pointZ{0.0};
    FX::FXSlider* slider = nullptr;
    bool paintedOnce = false;

private:
    /// The centre from the anchor; false when the anchor node is unknown.
    bool FindCentre();
    /// The cube and the planes that are on, at the centre.
    void DrawShapes();
    void DrawCube();
    void DrawPlanes();
    void DrawPlane(int plane);
    void Rescale(double factor);
    ZTools::Trivex Rotate(const ZTools::Trivex& x) const;

    GetNodeCoordClass* nodes = nullptr;
    bool centreFound = true;
};
