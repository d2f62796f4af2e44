#pragma once
// The plot of one load spectrum's cycle sequence: a line through every
// cycle's minimum (half-way through the cycle) and maximum (at its end),
// with zoom and page buttons for long spectra and an explicit cycle range.
// It only shows; nothing is handed back.
//
// A range repeated millions of times is kept as one run, and a page with
// more points than the plot can tell apart is drawn through each narrow
// slice's lowest and highest point, so memory and drawing follow the plot's
// width, not the spectrum's cycle count.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/Pair.h"
#include "growth/loading/LoadSpectrum.h"

#include <fx.h>

#include <cstdint>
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
    /// The cycles of one range, all alike.
    struct Run {
        std::int64_t firstCycle = 0;
        std::int64_t cycles = 0;
        double minScale = 0.0;
        double maxScale = 0.0;
    };
    /// Most points a page or range is drawn through; a page with more is
    /// reduced to the extremes of this many slices' halves (8 per pixel of
    /// the widest plot), which draws the same picture.
    static constexpr int kMaxDrawnPoints = 16384;

    LoadSpectrumView(FX::FXComposite* parent, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
                     FX::FXint width = 0, FX::FXint height = 0);
    ~LoadSpectrumView() override;

    /// Copies the spectrum, makes its runs and shows the whole of it.
    void SetSpectrum(const ZTools::LoadSpectrum& given);
    /// Shows the page (start, window) of the points.
    void PlotPage();
    /// Shows the cycles between the range fields (clamped to the spectrum).
    void PlotRange();
    /// The tool buttons for the page.
    void UpdateNavigation();
    /// The number of cycles.
    std::int64_t Cycles() const { return cycleCount; }
    /// The number of points of the cycle sequence, two per cycle.
    std::int64_t PointCount() const { return 2 * cycleCount; }
    /// Point i of the sequence: (n + 0.5, min) for i = 2n, (n + 1, max) for
    /// i = 2n + 1; the index must be below PointCount().
    Point PointAt(std::int64_t index) const;

    /// Range fields (id -1 of both ints) and range mode (the bool).
    void OnChange(int value, int id) override;
    void OnChange(bool value, int id) override;

    long onCmdZoomIn(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdZoomOut(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdPrevious(FX::FXObject* sender, FX::FXSelector selector, void* data);
    long onCmdNext(FX::FXObject* sender, FX::FXSelector selector, void* data);

    ZTools::LoadSpectrum spectrum;
    ZTools::List<Run> runs;
    std::int64_t cycleCount = 0;
    /// The points on display: all of the page's, or its slices' extremes.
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
    std::int64_t start = 0;    ///< the page's first point
    std::int64_t window = 0;   ///< points per page
    double autoXMax = 0.0;
    bool plotted = false;
    std::unique_ptr<FX::FXIcon> zoomInIcon, zoomOutIcon, previousIcon, nextIcon;
    FX::FXButton* zoomInButton = nullptr;
    FX::FXButton* zoomOutButton = nullptr;
    FX::FXButton* previousButton = nullptr;
    FX::FXButton* nextButton = nullptr;

private:
    /// Makes the points [first, first + count) the plot's only curve and draws it.
    void ShowPoints(std::int64_t first, std::int64_t count);
    /// Shows the points as the plot's only curve over the x range [lo, hi];
    /// the first page of a zoomed view keeps the first display's maximum.
    void Show(std::int64_t first, std::int64_t count, double lo, double hi);
    /// The run holding the point's cycle.
    int RunOf(std::int64_t index) const;
    /// Appends the points [first, end) to `shown`.
    void CollectAll(std::int64_t first, std::int64_t end);
    /// Appends the first and last point of [first, end) and between them,
    /// slice by slice, each slice's lowest and highest point in sequence order.
    void CollectExtremes(std::int64_t first, std::int64_t end);
    Z3DEnableGroupObs* AddGroup(ZTools::ObsValue<bool>* value);
};
