/*
 * Fits a chain of cubics to rows of points by solving one linear system for the positions and
 * tangents at the knots. Fit measures the rows, accumulates the normal equations and stores
 * lengths and knots; Evaluate and FittedPoints then read both, so a successful Fit must come
 * first. Places decides which rows supply the arc lengths, while the fitted values come from the
 * point rows.
 */
#include "base/HermiteSplineFit.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "base/LuSystem.h"
#include "base/TextCatalog.h"

namespace ZTools {

namespace {

/// The four cubic Hermite basis values h00, h10, h01, h11 at s.
void HermiteBasis(double s, double basis[4])
{
    // At s = 0 the values are 1, 0, 0, 0 and at s = 1 they are 0, 0, 1, 0, so a segment starts and
    // ends exactly on its knots. At s = 0.5 they are 0.5, 0.125, 0.5, -0.125.
    const double s2 = s * s, s3 = s2 * s;
    basis[0] = 1.0 - 3.0 * s2 + 2.0 * s3;
    basis[1] = s - 2.0 * s2 + s3;
    basis[2] = 3.0 * s2 - 2.0 * s3;
    basis[3] = s3 - s2;
}

} // namespace

HermiteSplineFit::HermiteSplineFit(const List<List<Trivex>>& pointRows, int segmentCount, bool closedChain)
    : rows(pointRows),
      segments(segmentCount),
      closed(closedChain),
      systemSize(closedChain ? 2 * segmentCount + 4 : 2 * segmentCount + 2)
{
}

const List<List<Trivex>>& HermiteSplineFit::Places() const
{
    if (placeRows.Count() != rows.Count())
        return rows;
    for (int i = 0; i < rows.Count(); ++i)
        if (placeRows[i].Count() != rows[i].Count())
            return rows;
    return placeRows;
}

bool HermiteSplineFit::Fit()
{
    // Cleared before any check, so a failed Fit leaves no knots and FittedPoints returns an empty
    // list.
    lengths.Clear();
    knots.Clear();
    if (segments < 1 || segments != rows.Count())
        return false;
    const List<List<Trivex>>& places = Places();
    // A row of fewer than two points gets length 0 and is turned down below.
    for (const List<Trivex>& row : places) {
        double length = 0.0;
        for (int j = 1; j < row.Count(); ++j)
            length += row[j].Distance(row[j - 1]);
        lengths.Append(length);
    }
    // A row without length has no arc-length parameter.
    for (double length : lengths)
        if (!(length > 0.0))
            return false;

    const int size = systemSize;
    DenseMatrix normal(size, size);
    List<double> sides[3];
    for (auto& side : sides)
        for (int k = 0; k < size; ++k)
            side.Append(0.0);
    for (int i = 0; i < segments; ++i) {
        const List<Trivex>& row = rows[i];
        const List<Trivex>& place = places[i];
        double arc = 0.0;
        for (int j = 0; j < row.Count(); ++j) {
            if (j > 0)
                arc += place[j].Distance(place[j - 1]);
            double basis[4];
            HermiteBasis(arc / lengths[i], basis);
            // Segment i owns unknowns 2i to 2i + 3, and the next one starts at 2i + 2: the overlap
            // makes neighbours share a knot's position and tangent.
            for (int a = 0; a < 4; ++a) {
                for (int b = 0; b < 4; ++b)
                    normal[2 * i + a][2 * i + b] += basis[a] * basis[b];
                for (int axis = 0; axis < 3; ++axis)
                    sides[axis][2 * i + a] += basis[a] * row[j][axis];
            }
        }
    }
    // Two multipliers force the last knot to equal the first in position and tangent. With 3
    // segments, last is 6 and q is 8 in a system of 10.
    if (closed) {
        const int q = 2 * segments + 2;
        const int last = 2 * segments;
        normal[0][q] = -1.0;
        normal[last][q] = 1.0;
        normal[1][q + 1] = -1.0;
        normal[last + 1][q + 1] = 1.0;
        normal[q][0] = -1.0;
        normal[q][last] = 1.0;
        normal[q + 1][1] = -1.0;
        normal[q + 1][last + 1] = 1.0;
    }

    List<int> pivots;
    // A single open segment with only two points ends here: both tangents have zero weight at s =
    // 0 and s = 1.
    if (!normal.Factor(pivots)) {
        Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC("Hermitian: singlular matrix"));
        return false;
    }
    List<double> solutions[3];
    for (int axis = 0; axis < 3; ++axis)
        normal.Solve(pivots, sides[axis], solutions[axis]);
    for (int k = 0; k < size; ++k)
        knots.Append(Trivex(solutions[0][k], solutions[1][k], solutions[2][k]));
    return true;
}

Trivex HermiteSplineFit::Evaluate(int segment, double arcLength) const
{
    ZASSERT(segment >= 0 && 2 * segment + 3 < knots.Count());
    double basis[4];
    HermiteBasis(arcLength / lengths[segment], basis);
    return knots[2 * segment] * basis[0] + knots[2 * segment + 1] * basis[1] +
           knots[2 * segment + 2] * basis[2] + knots[2 * segment + 3] * basis[3];
}

List<Trivex> HermiteSplineFit::FittedPoints() const
{
    List<Trivex> fitted;
    if (knots.Count() == 0)
        return fitted;
    const List<List<Trivex>>& places = Places();
    for (int i = 0; i < segments; ++i) {
        const List<Trivex>& row = places[i];
        double arc = 0.0;
        // The last point is left out because the next row's first point falls on the same knot.
        for (int j = 0; j + 1 < row.Count(); ++j) {
            if (j > 0)
                arc += row[j].Distance(row[j - 1]);
            fitted.Append(Evaluate(i, arc));
        }
    }
    if (closed && fitted.Count() > 0)
        fitted.Append(fitted[0]);
    return fitted;
}

} // namespace ZTools
