#pragma once
#include "base/List.h"
#include "base/Pair.h"

namespace ZTools {

/// Least-squares polynomial y(x) = Σ c_i x^i of a given order, fitted in scaled and
/// centred variables; points at both ends of the data can be left out.
class XYPolyFit {
public:
    /// Empty fit: no data, order 0, not valid.
    XYPolyFit() = default;
    /// Fits y over x (same length) leaving out skipStart leading and skipEnd trailing points.
    XYPolyFit(const List<double>& x, const List<double>& y, int order, int skipStart, int skipEnd);
    /// Fits the pairs (x, y) leaving out skipStart leading and skipEnd trailing points.
    XYPolyFit(const List<UPair<double>>& points, int order, int skipStart, int skipEnd);

    /// Sets the order only; the fit is not redone.
    void SetOrder(int newOrder) { order = newOrder; }
    int Order() const { return order; }
    /// Whether the data used can be fitted (points, distinct x, not every y 0).
    bool Valid() const { return valid; }
    /// Whether the fit produced coefficients.
    bool Fitted() const { return coefficients.Count() > 0; }
    /// c_0 … c_p, empty when the fit produced none.
    const List<double>& Coefficients() const { return coefficients; }
    int UsedCount() const { return usedCount; }
    double XMin() const { return xMin; }
    double XMax() const { return xMax; }
    double YMin() const { return yMin; }
    double YMax() const { return yMax; }

    /// Σ c_i x^i, or 0 when not valid or without coefficients.
    double Evaluate(double x) const;
    /// Appends (x, Evaluate(x)) at 101 steps from xMin to xMax.
    void Sample(List<UPair<double>>& out) const;
    /// Correlation of the fitted values with y over the points used; 0 when not valid or
    /// without coefficients.
    double Correlation() const;

private:
    List<double> x;
    List<double> y;
    int order = 0;
    int skipStart = 0;
    int skipEnd = 0;
    double xMin = 0.0;
    double xMax = 0.0;
    double yMin = 0.0;
    double yMax = 0.0;
    List<double> coefficients;
    List<double> usedX;
    List<double> usedY;
    bool valid = false;
    int usedCount = 0;

    void Prepare();
    void Fit();
};

} // namespace ZTools
