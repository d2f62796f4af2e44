#pragma once
#include "base/List.h"
#include "base/Trivex.h"

namespace ZTools {

/// Least-squares chain of cubic Hermite segments, one per point row, sharing position and
/// tangent at the knots where they meet; optionally closed into a loop.
class HermiteSplineFit {
public:
    /// Copies the rows; nothing is fitted yet.
    HermiteSplineFit(const List<List<Trivex>>& rows, int segments, bool closed);

    /// Rows of the same shape as the point rows whose arc lengths place the data points
    /// instead of the point rows' own: values that are not positions along a curve (the
    /// growth of each point of a front) are fitted at the places of the points they
    /// belong to. Takes effect at the next Fit; rows of another shape are ignored.
    void SetPlaceRows(const List<List<Trivex>>& rows) { placeRows = rows; }
    /// Computes the row lengths and the knots; false when the rows do not match the
    /// segment count, a row has no length, or the normal matrix is singular (logged).
    bool Fit();
    /// The point of segment i at arc length a along its row.
    Trivex Evaluate(int segment, double arcLength) const;
    /// The fitted point at every data point except each row's last, row after row; a closed
    /// chain repeats the first fitted point at the end. Empty before a successful Fit.
    List<Trivex> FittedPoints() const;

    /// The point rows, one per segment.
    const List<List<Trivex>>& Rows() const { return rows; }
    int Segments() const { return segments; }
    bool Closed() const { return closed; }
    int SystemSize() const { return systemSize; }
    /// Polyline length of every row.
    const List<double>& Lengths() const { return lengths; }
    /// Entry 2k the position, 2k+1 the tangent at knot k (closed chains add two more).
    const List<Trivex>& Knots() const { return knots; }

private:
    List<List<Trivex>> rows;
    List<List<Trivex>> placeRows;   ///< empty: the rows place themselves
    int segments;
    bool closed;
    int systemSize;
    List<double> lengths;
    List<Trivex> knots;

    /// The rows whose arc lengths place the data points.
    const List<List<Trivex>>& Places() const;
};

} // namespace ZTools
