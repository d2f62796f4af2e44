#pragma once
#include "base/List.h"
#include "base/String.h"

#include <cstdint>

// The axis arithmetic of the x-y plot: data bounds, tick ranges and steps
// (a scoring search over nice steps, a fixed step, or whole decades on a
// logarithmic axis), the visible ranges, major and minor ticks, the pixel
// mapping and the tick label texts. Plain computation: it draws nothing.

/// The axis fields of a plot's settings, with the plot's defaults. The
/// computation writes the automatic limits, steps and minor counts back.
struct PlotAxisSettings {
    enum : std::int32_t {
        LOG_X = 0x1,
        LOG_Y = 0x2,
        FIXED_X_MIN = 0x100,
        FIXED_X_MAX = 0x200,
        FIXED_Y_MIN = 0x400,
        FIXED_Y_MAX = 0x800,
        FIXED_X_STEP = 0x1000,
        FIXED_Y_STEP = 0x2000,
        FIXED_X_MINOR = 0x4000,
        FIXED_Y_MINOR = 0x8000,
    };
    std::int32_t flags = 0x14;
    double xMin = 0.0;
    double xMax = 1.0;
    double yMin = 0.0;
    double yMax = 1.0;
    double xMajorStep = 0.2;
    double yMajorStep = 0.2;
    int xMinorCount = 5;
    int yMinorCount = 5;
    int xLabelEvery = 1;
    int yLabelEvery = 1;
};

/// What the plot derives for one axis. On a logarithmic axis tick limits,
/// step and ticks are in decades (base-10 logarithms).
struct PlotAxis {
    double dataMin = 0.0;
    double dataMax = 0.0;
    double dataRange = 0.0;
    /// The smallest and largest positive data values; valid when hasPositive.
    double positiveMin = 0.0;
    double positiveMax = 0.0;
    bool hasPositive = false;
    double tickMin = 0.0;
    double tickMax = 0.0;
    double step = 0.0;
    double viewMin = 0.0;
    double viewMax = 0.0;
    double scale = 0.0;
    double offset = 0.0;
    bool logarithmic = false;
    ZTools::List<double> majorTicks;
    ZTools::List<double> minorTicks;
};

/// A nice tick range: first and last major tick, step and minor count
/// (0 when the search does not choose one).
struct NiceAxis {
    double tickMin = 0.0;
    double tickMax = 0.0;
    double step = 0.0;
    int minorCount = 0;
};

/// Both axes of a plot.
class PlotAxes {
public:
    /// Starts the data bounds: all 0 until the first point.
    void BeginDataBounds();
    /// The first point sets all four bounds, later points widen them.
    void AddPoint(double x, double y);
    /// A block icon's box widens the bounds.
    void AddBlock(double x0, double x1, double y0, double y1);

    /// Tick range, step, view range and major ticks of x, then y; writes the
    /// automatic values back into the settings. A logarithmic axis with no
    /// positive value turns linear (its bit is cleared).
    void ComputeAxisRanges(PlotAxisSettings& settings);
    void MakeMinorTicksX(const PlotAxisSettings& settings);
    void MakeMinorTicksY(const PlotAxisSettings& settings);
    /// Scale and offset of both axes for the plot area (pixels).
    void ComputeScale(int left, int top, int width, int height);
    /// Pixel of an axis coordinate (the logarithm on a logarithmic axis).
    int XPixel(double v) const;
    int YPixel(double v) const;
    /// The label texts of the x (or y) axis, in tick order.
    ZTools::List<ZTools::String> MakeTickLabels(const PlotAxisSettings& settings, bool yAxis) const;

    PlotAxis x;
    PlotAxis y;

private:
    bool anyPoint = false;
};

/// The best nice range for the data a .. b over tick counts 2 to 11.
NiceAxis ChooseNiceAxis(double a, double b);
/// The score of the best candidate with n ticks (-1000 when none covers more
/// than the coverage limit of the span); the candidate goes to `best`.
double ScoreNiceAxis(double a, double b, int n, double coverageLimit, int targetCount, NiceAxis& best);
/// Tick range of a fixed step s (none for s <= 0: the data range).
void FixedStepAxis(double a, double b, double s, double& tickMin, double& tickMax);
/// Decade range of a logarithmic axis.
void LogAxisRange(double maximum, double minimum, double range, double& tickMax, double& tickMin, double& step);
/// Major ticks from lo to hi by repeated addition of the step, with the
/// settings' limits fixed or automatic. A step of 0 or less, or more than
/// 10,000 ticks, gives none.
void MakeMajorTicks(double lo, double hi, double step, bool automaticMin, bool automaticMax, double& settingsMin,
                    double& settingsMax, PlotAxis& axis);

/// "1.0", "10.0", "0.1" … for decades -4 .. 3, math text "$10^{e}$" otherwise.
ZTools::String LogTickText(int e);
/// The power of ten in whose units the values are told apart.
int TickDecimalPower(const ZTools::List<double>& values);
/// One text per value with a common number of decimals; scaled math text
/// for very large or very small values.
ZTools::List<ZTools::String> FormatTickValues(const ZTools::List<double>& values, int maxDigits, char point,
                                              char separator);
/// The math text of "times ten to the e".
ZTools::String ExponentText(int e);
/// The separator between groups of three digits from the right.
ZTools::String GroupThousands(const ZTools::String& digits, char separator);
