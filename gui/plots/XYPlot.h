#pragma once
#include "base/List.h"
#include "base/Pair.h"
#include "base/String.h"
#include "gui/plots/PlotAxes.h"

#include <fx.h>

#include <memory>
#include <vector>

/// The two-dimensional x-y plot: curves of (x, y) points with axes,
/// optional logarithmic scales, grids, ticks, titles, a legend, an
/// information box, value and point labels, marker lines and block icons.
/// Texts beginning with "$" are math text shown as images. The owner runs
/// the passes: `UpdateLayout` (everything that depends on data and
/// settings), `PlaceItems` (pixel positions), then a repaint.
class Z3DMXYPlot : public FX::FXCanvas {
    FXDECLARE(Z3DMXYPlot)

public:
    enum : std::int32_t {
        X_MAJOR_GRID = 0x4,
        X_MINOR_GRID = 0x8,
        Y_MAJOR_GRID = 0x10,
        Y_MINOR_GRID = 0x20,
        SHOW_LEGEND = 0x40,
        SHOW_INFO = 0x80,
    };
    /// A curve that keeps its own colour and line width.
    static constexpr std::int32_t OWN_LOOK = 0x100000;

    /// A filled rectangle (shape 0) or diamond in axis coordinates.
    struct BlockIcon {
        int shape = 0;
        double x0 = 0.0;
        double x1 = 0.0;
        double y0 = 0.0;
        double y1 = 0.0;
        FX::FXColor color = 0xffaa0000;
    };
    /// A text at a data position.
    struct PointLabel {
        double x = 0.0;
        double y = 0.0;
        ZTools::String text;
    };

    /// The plain settings record owners copy, edit and hand back. The axis
    /// fields are in the base.
    struct Settings : PlotAxisSettings {
        Settings() = default;
        void Reset() { *this = Settings(); }

        int spacing = 5;
        ZTools::List<ZTools::String> titles;
        ZTools::String xLabel;
        ZTools::String yLabel;
        int majorTickLength = 6;
        int minorTickLength = 3;
        int curveLineWidth = 2;
        int axisLineWidth = 1;
        FX::FXColor foreground = 0xff000000;
        FX::FXColor background = 0xffffffff;
        FX::FXColor majorGridColor = 0xffc8c8c8;
        FX::FXColor minorGridColor = 0xffd7d7d7;
        ZTools::String titleFont{"times"};
        ZTools::String labelFont{"times"};
        ZTools::String tickFont{"times"};
        int titleFontSize = 12;
        int labelFontSize = 12;
        int tickFontSize = 10;
        int legendPlacement = 0x11;
        int infoPlacement = 0x42;
        int legendLineLength = 22;
        ZTools::List<ZTools::String> infoLines;
        ZTools::List<ZTools::Pair<double, ZTools::String>> valueLabels;
        FX::FXColor valueLabelColor = 0xff000000;
        ZTools::List<double> markerLines;
        FX::FXColor markerLineColor = 0xff323232;
        int symbolSize = 6;
        int dashLength = 3;
        ZTools::List<BlockIcon> blockIcons;
    };

    struct Curve {
        Curve() = default;
        /// Defaults; the point labels stay.
        void Reset();

        std::int32_t flags = 0;
        int lineWidth = 2;
        /// 0 solid line, 1 dashed line, 2 symbols only, 3 line and symbols.
        int style = 0;
        FX::FXColor color = 0xffaa0000;
        ZTools::String name;
        ZTools::List<ZTools::Pair<double, double>> points;
        ZTools::List<PointLabel> pointLabels;
    };

    /// One piece of laid-out text: an image drawn with its top-left at
    /// (x, y), or plain text with its baseline starting at (x, y).
    struct Label {
        void Clear();
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        ZTools::String text;
        std::unique_ptr<FX::FXImage> image;
    };

    struct FontSet {
        std::unique_ptr<FX::FXFont> title;
        std::unique_ptr<FX::FXFont> label;
        std::unique_ptr<FX::FXFont> tick;
    };

    /// A pixel rectangle.
    struct Box {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    /// The process-wide plot preferences, read once.
    struct Preferences {
        bool read = false;
        bool doubleSize = false;
        double equationScale = 1.0;
    };
    static Preferences& Prefs();
    static void ReadPlotPreferences();

    Z3DMXYPlot();
    Z3DMXYPlot(FX::FXComposite* parent, const Settings& settings, FX::FXObject* target = nullptr,
               FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
               FX::FXint width = 0, FX::FXint height = 0);
    Z3DMXYPlot(FX::FXComposite* parent, const Settings& settings, const Curve& curve, FX::FXObject* target = nullptr,
               FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint x = 0, FX::FXint y = 0,
               FX::FXint width = 0, FX::FXint height = 0);
    Z3DMXYPlot(FX::FXComposite* parent, const Settings& settings, const ZTools::List<Curve>& curves,
               FX::FXObject* target = nullptr, FX::FXSelector selector = 0, FX::FXuint options = 0, FX::FXint x = 0,
               FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    Z3DMXYPlot(FX::FXComposite* parent, FX::FXObject* target, FX::FXSelector selector = 0, FX::FXuint options = 0,
               FX::FXint x = 0, FX::FXint y = 0, FX::FXint width = 0, FX::FXint height = 0);
    ~Z3DMXYPlot() override;

    /// Loads the settings; a widget without a size takes 512 by 400 (1024
    /// by 800 with double size).
    void SetSettings(const Settings& newSettings);
    /// Copies the settings, scales the metrics and makes the fonts of the
    /// current mode.
    void LoadSettings(const Settings& newSettings);
    void ScaleMetrics(bool doubled);
    /// Doubles the curve's line width when double size is on.
    void ScaleCurve(Curve& curve) const;

    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;
    int PlotWidth() const;
    int PlotHeight() const;

    void UpdateLayout();
    void PlaceItems();

    /// Paints the laid-out plot.
    void DrawPlot(FX::FXDC& dc);
    /// Paints the plot at double size, without value labels, and leaves the
    /// plot as it was.
    void DrawDoubleSize(FX::FXDC& dc);
    /// Region code of a point against the view: 1 left, 2 right, 4 below, 8 above.
    int OutCode(double px, double py) const;
    /// Cohen-Sutherland clipping to the view; false when nothing is inside.
    bool ClipSegment(double& x0, double& y0, double& x1, double& y1) const;

    long onPaint(FX::FXObject* sender, FX::FXSelector selector, void* data);

    bool drawingDouble = false;
    Settings settings;
    // The effective metrics: the settings' values, doubled at double size.
    int spacing = 5;
    int majorTickLength = 6;
    int minorTickLength = 3;
    int curveLineWidth = 2;
    int axisLineWidth = 1;
    int titleFontSize = 12;
    int labelFontSize = 12;
    int tickFontSize = 10;
    int legendLineLength = 22;
    int symbolSize = 6;
    int dashLength = 3;

    ZTools::List<Curve> curves;
    ZTools::String emptyMessage;
    std::vector<Label> titleLabels;
    std::vector<Label> valueLabels;
    std::vector<Label> xTickLabels;
    std::vector<Label> yTickLabels;
    std::vector<Label> legendLabels;
    std::vector<Label> infoLabels;
    Label xTitle;
    Label yTitle;
    std::vector<std::vector<Label>> pointLabels;
    Box legendBox;
    Box infoBox;
    Box area;
    ZTools::List<int> legendCentres;
    PlotAxes axes;
    FontSet fontSets[2];
    FontSet* fonts = nullptr;

private:
    void Init();
    void MakeFonts(FontSet& set);
    Label MakeLabel(const ZTools::String& text, FX::FXFont* font, int fontSize);
    Label MakeVerticalLabel(const ZTools::String& text, FX::FXFont* font, int fontSize);
    std::unique_ptr<FX::FXImage> RenderMath(const ZTools::String& text, int fontSize);
    void AssignCurveColors();
    void PlacePlotArea();
    void PlaceTitles();
    void PlaceXTickLabels();
    void PlaceYTickLabels();
    void PlaceLegend();
    void PlaceInfoBox();
    void PlacePointLabels();
    void AlignBox(int placement, Box& box) const;
    // Axis coordinate of a value: its logarithm on a logarithmic axis.
    double XCoord(double v) const;
    double YCoord(double v) const;

    void DrawGrids(FX::FXDC& dc);
    void DrawTicks(FX::FXDC& dc);
    void DrawMarkerLines(FX::FXDC& dc);
    void DrawCurves(FX::FXDC& dc);
    void DrawBlockIcons(FX::FXDC& dc);
    void DrawBoxedLabels(FX::FXDC& dc, const Box& box, const std::vector<Label>& labels);
    void DrawLegend(FX::FXDC& dc);
    void DrawInfoBox(FX::FXDC& dc);
    void DrawNoData(FX::FXDC& dc);
    static void DrawLabel(FX::FXDC& dc, const Label& label);
};

/// The colour of curve i of n on the hue wheel (more than 7 curves).
FX::FXColor HueWheelColor(int i, int n);
