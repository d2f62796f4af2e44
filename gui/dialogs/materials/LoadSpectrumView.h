#pragma once
// The plot of one load spectrum's cycle sequence: a line through every
// cycle's minimum (half-way through the cycle) and maximum (at its end),
// with zoom and page buttons for long spectra and an explicit cycle range.
// It only shows; nothing is handed back.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "growth/loading/LoadSpectrum.h"

#include <fx.h>

#include <memory>

class Z3DEnableGroupObs;
class Z3DMXYPlot;

class LoadSpectrumView : public FX::FXVerticalFrame, public ZTools::IntObserver, public ZTools::BoolObserver {
    FXDECLARE(LoadSpectrumView)
protected:
    LoadSpectrumView() = default;

public:
    enum { ID_ZOOM_IN = FX::FXVerticalFrame::ID_LAST, ID_ZOOM_OUT, ID_PREVIOUS, ID_NEXT, ID_LAST };
    using Point = ZTools::Pair<double, double>;

    LoadSpectrumView(FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0);
    ~LoadSpectrumView() override;

    /// Copies the spectrum, makes its points and shows the whole of it.
    void SetSpectrum(const ZTools::LoadSpectrum& given);
    /// Shows the page (start, window) of the points.
    void PlotPage();
    /// Shows the cycles between the range fields (clamped to the spectrum).
    void PlotRange();
    /// The tool buttons for the page.
    void UpdateNavigation();
    /// The number of cycles.
    int Cycles() const { return points.Count() / 2; }

    /// Range fields (id -1 of both ints) and range mode (the bool).
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    long onCmdZoomIn(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdZoomOut(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPrevious(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::LoadSpectrum spectrum;
    ZTools::List<Point> points;
    ZTools::List<Point> shown;
    Z3DMXYPlot* plot = nullptr;
    ZTools::ObsValue<bool> zoomInEnabled{true};
    ZTools::ObsValue<bool> zoomOutEnabled{false};
    ZTools::ObsValue<bool> previousEnabled{false};
    ZTools::ObsValue<bool> nextEnabled{false};
    ZTools::ObsValue<bool> rangeMode{false};
    ZTools::ObsValue<int> rangeStart{1};
    ZTools::ObsValue<int> rangeEnd{0};
    ZTools::List<std::unique_ptr<Z3DEnableGroupObs>> enableGroups;
    int level = 1;
    int maxLevel = 1;
    int start = 0;
    int window = 0;
    double autoXMax = 0.0;
    bool plotted = false;
    std::unique_ptr<FX::FXIcon> zoomInIcon, zoomOutIcon, previousIcon, nextIcon;
    FX::FXButton* zoomInButton = nullptr;
    FX::FXButton* zoomOutButton = nullptr;
    FX::FXButton* previousButton = nullptr;
    FX::FXButton* nextButton = nullptr;

private:
    /// Makes the points [first, first + count) the plot's only curve and draws it.
    void ShowPoints(int first, int count);
    /// Shows the points as the plot's only curve over the x range [lo, hi];
    /// the first page of a zoomed view keeps the first display's maximum.
    void Show(int first, int count, double lo, double hi);
    Z3DEnableGroupObs* AddGroup(ZTools::ObsValue<bool>* value);
};
