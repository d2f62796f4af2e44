#pragma once
// The crack-face traction viewer: the tractions an outside stress field puts
// on the crack faces, banded by one component over the model's mesh lines,
// node ids and outline, with a colour legend.
#include "base/String.h"
#include "gui/dialogs/model/MeshViewerFrame.h"
#include "gui/view/Contour.h"
#include "records/ResidSurf.h"

/// Ten value bands, each drawn in its palette colour.
class CFTContour : public Contour {
public:
    CFTContour(double min, double max, Z3DView::DisplayManager& display, const ZTools::List<Z3DView::Color>& palette);

protected:
    void EmitBand(const ZTools::List<ZTools::Trivex>& polygon, int band) override;

private:
    Z3DView::DisplayManager& display;
    ZTools::List<Z3DView::Color> palette;
};

class CFTViewDialog : public MeshViewerFrame {
    FXDECLARE(CFTViewDialog)
protected:
    CFTViewDialog() = default;

public:
    enum { ID_THRESHOLDS = 63 };

    CFTViewDialog(FX::FXComposite* parent, const Z3DView::ViewState& viewState, const ZTools::FemModel& model,
                  FX::FXuint options = 0);
    ~CFTViewDialog() override;

    /// The element tractions to show (a copy) and where they came from.
    void SetData(const ZTools::List<ZTools::ResidElemTract>& tractions, const ZTools::String& meshFile,
                 const ZTools::String& stressFile, int step, int subStep, double scale, int analysisCode);
    /// The controls take the default display values.
    void ApplyDefaults();

    void Redraw() override;
    void Update() override;
    /// The model's own position.
    ZTools::Trivex NodeCoord(int node) const override;
    void OnChange(double value, int id) override;

    /// The legend's text of a level.
    static ZTools::String LegendText(double x);
    /// The ten band colours, blue to red.
    static const ZTools::List<Z3DView::Color>& Palette();

    ZTools::ObsValue<int> component{3};
    ZTools::ObsValue<bool> outline{false};
    ZTools::ObsValue<bool> customThresholds{false};
    ZTools::ObsValue<double> lower{0.0};
    ZTools::ObsValue<double> upper{1.0};
    ZTools::List<ZTools::ResidElemTract> tractions;
    ZTools::String meshFile;
    ZTools::String stressFile;
    int step = 0;
    int subStep = 0;
    double scale = 1.0;
    int analysisCode = 0;
    /// The last drawing's range of the shown component.
    double rangeMin = 0.0;
    double rangeMax = 0.0;

private:
    void DrawContours();
    void DrawLegend(const CFTContour& contour);
    double ComponentValue(const ZTools::Trivex& t) const;
    bool updating = false;
};
