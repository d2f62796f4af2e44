#include "growth/step/FlawFront.h"

#include "base/HermiteSplineFit.h"
#include "geometry/BSpline3D.h"

#include <algorithm>

namespace ZTools {

namespace {

// The points of a front in four pieces; neighbouring pieces share one point.
List<List<Trivex>> Quarters(const List<Trivex>& points)
{
    const int count = points.Count();
    List<List<Trivex>> quarters;
    for (int k = 0; k < 4; ++k) {
        List<Trivex> quarter;
        const int last = std::min((k + 1) * count / 4, count - 1);
        for (int j = k * count / 4; j <= last; ++j)
            quarter.Append(points[j]);
        quarters.Append(quarter);
    }
    return quarters;
}

// The Hermite cubic fit of a closed front in four pieces: one fitted point per
// point, or false when the fit cannot be made. The fit closes the loop from the
// last point back to the first, so a front given without its first point
// repeated at the end gets it for the fit and loses it again after; either form
// comes back as it was given.
bool HermiteFitted(const List<Trivex>& points, List<Trivex>& fitted)
{
    const bool repeated = points.Count() > 1 && points[0] == points[-1];
    List<Trivex> loop = points;
    if (!repeated && points.Count() > 0)
        loop.Append(points[0]);
    HermiteSplineFit fit(Quarters(loop), 4, true);
    if (!fit.Fit())
        return false;
    fitted = fit.FittedPoints();
    if (!repeated && fitted.Count() > 0)
        fitted.RemoveLast();
    return true;
}

// The Hermite fit of a closed front's new points that smooths only their
// growth from the old front: the growth of each point, placed along the old
// front, is fitted in the same four pieces and added back to the old points.
// Four cubics cannot follow a tight curve (an ellipse's ends, a small penny)
// to a small share of one step; fitting the new points themselves pulls them
// inside the front by more than the growth noise the fit is there to smooth.
// The new points must allow the plain fit (false otherwise); without an old
// partner for every point the plain fit is taken.
bool HermiteFittedGrowth(const List<Trivex>& grown, const List<Trivex>& partners, List<Trivex>& fitted)
{
    if (!HermiteFitted(grown, fitted))
        return false;
    const int n = grown.Count();
    if (partners.Count() != n || n < 2)
        return true;
    const bool repeated = grown[0] == grown[-1];
    List<Trivex> growth, places;
    for (int k = 0; k < n; ++k) {
        growth.Append(grown[k] - partners[k]);
        places.Append(partners[k]);
    }
    if (!repeated) {
        growth.Append(growth[0]);
        places.Append(places[0]);
    }
    HermiteSplineFit fit(Quarters(growth), 4, true);
    fit.SetPlaceRows(Quarters(places));
    if (!fit.Fit())
        return true;
    List<Trivex> smoothed = fit.FittedPoints();
    if (!repeated && smoothed.Count() > 0)
        smoothed.RemoveLast();
    if (smoothed.Count() != n)
        return true;
    for (int k = 0; k < n; ++k)
        fitted[k] = partners[k] + smoothed[k];
    return true;
}

// Keeps the values from index first to count - last - 1.
void KeepRange(List<double>& values, int first, int last)
{
    List<double> kept;
    for (int k = std::max(first, 0); k < values.Count() - std::max(last, 0); ++k)
        kept.Append(values[k]);
    values = kept;
}

// The front's new points, old points and fitted extensions, which every path starts from.
void CopyWorkingLists(const FlawFront& flaw, int front, List<Trivex>& newWork, List<Trivex>& oldWork,
                      List<double>& extWork)
{
    newWork = flaw.newPoints[front];
    oldWork = flaw.oldPoints[front];
    extWork = flaw.fitExtensions[front];
}

} // namespace

void FlawFront::CubicSplineResample(List<Trivex>& points)
{
    const int count = points.Count();
    if (count < 3)
        return;
    // The spline needs distinct neighbours.
    for (int k = 1; k < count; ++k) {
        if (points[k] == points[k - 1])
            return;
    }
    const BSpline3D spline(points, true);
    for (int k = 0; k < count; ++k)
        points[k] = spline.Evaluate(double(k) / (count - 1));
}

bool FlawFront::CubicSplineFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                               List<double>& extWork, bool closed)
{
    CopyWorkingLists(*this, front, newWork, oldWork, extWork);
    FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    DiscardEnds(newWork, record.discardFirst, record.discardLast);
    if (newWork.Count() == 0)
        return false;
    List<double> noValues;
    RemoveReversals(newWork, noValues, false);
    if (newWork.Count() <= 2)
        return false;
    CubicSplineResample(newWork);

    if (closed) {
        const int count = newWork.Count();
        if (count > 10) {
            // Smooth the closing point: the last four and the first four points
            // along their own spline; its middle four replace the last two and
            // the first two.
            List<Trivex> joint = ClosingJoint(newWork);
            CubicSplineResample(joint);
            newWork[count - 2] = joint[2];
            newWork[count - 1] = joint[3];
            newWork[0] = joint[4];
            newWork[1] = joint[5];
        }
        CloseFitLists(newWork, oldWork, extWork);
        StoreFitResult(front, newWork, oldWork, extWork);
        TakeFitResult(front, newWork, oldWork, extWork);
        return true;
    }

    List<Trivex> window;
    Trivex out = newWork[0];
    double start = -record.extrapFirst;
    EndPoints(newWork, false, 2, window);
    if (ExtrapolateToSurface(window, start, std::max(-1.0, -record.extrapFirst / 2), out, true))
        newWork.Insert(0, out);
    else
        newWork[0] = out;
    SmoothEnd(newWork, 0);

    out = newWork[-1];
    double end = record.extrapLast;
    EndPoints(newWork, true, 2, window);
    if (ExtrapolateToSurface(window, end, std::min(1.0, record.extrapLast / 2), out, true))
        newWork.Append(out);
    else
        newWork[-1] = out;
    SmoothEnd(newWork, 1);

    record.extrapFirst = -start;
    record.extrapLast = end;
    MatchOldPoints(front, newWork, oldWork, 0.0);
    TakeFitResult(front, newWork, oldWork, extWork);
    return true;
}

bool FlawFront::HermitianFit(int front, List<Trivex>& newWork, List<Trivex>& oldWork, List<double>& extWork)
{
    CopyWorkingLists(*this, front, newWork, oldWork, extWork);
    // A fit that cannot be made leaves the points as they are.
    List<Trivex> fitted;
    if (HermiteFittedGrowth(newWork, oldWork, fitted))
        newWork = fitted;
    StoreFitResult(front, newWork, oldWork, extWork);
    TakeFitResult(front, newWork, oldWork, extWork);
    return true;
}

double FlawFront::HermitianFitQuality(int front)
{
    List<Trivex> grown = newPoints[front];
    List<Trivex> partners = oldPoints[front];
    // Fronts of unequal counts are compared through their matched partners.
    if (grown.Count() != partners.Count())
        MatchOldPoints(front, grown, partners, 0.0);
    List<Trivex> fitted;
    if (!HermiteFittedGrowth(grown, partners, fitted))
        return -1.0;
    if (fitted.Count() != grown.Count() || partners.Count() != grown.Count())
        return 0.0;
    for (int i = 1; i + 1 < grown.Count(); ++i) {
        // The fit must not move a point behind its old position.
        const double along = (fitted[i] - partners[i]).Dot(grown[i] - partners[i]);
        if (along < 0.0)
            return along;
    }
    return 1.0;
}

bool FlawFront::KinkExtenFit(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                             List<double>& extWork)
{
    CopyWorkingLists(*this, front, newWork, oldWork, extWork);
    FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    if (newWork.Count() != extWork.Count()) {
        MatchOldPoints(front, newWork, oldWork, 0.0);
        extWork = fitExtensions[front];
    }
    if (record.discardFirst > 0 || record.discardLast > 0) {
        DiscardEnds(newWork, record.discardFirst, record.discardLast);
        KeepRange(extWork, record.discardFirst, record.discardLast);
    }
    if (newWork.Count() <= 4) {
        CopyWorkingLists(*this, front, newWork, oldWork, extWork);
        return false;
    }
    ExtrapolateAndSmoothEnds(newWork, record);

    MatchOldPoints(front, newWork, oldWork, 0.0);
    const int end = FindEndIntersection(front, newWork, oldWork, 0.0);
    if (end >= 0) {
        LogEndIntersection(front, end);
        return false;
    }
    TakeFitResult(front, newWork, oldWork, extWork);
    return true;
}

bool FlawFront::NoFitFront(int front, FitParamList& fitParams, List<Trivex>& newWork, List<Trivex>& oldWork,
                           List<double>& extWork)
{
    CopyWorkingLists(*this, front, newWork, oldWork, extWork);
    FitFrontParams::FitData& record = FitDataAt(fitParams, front);
    if (newWork.Count() > 3) {
        double first = 0.0, last = 0.0;
        ExtrapolateStart(newWork, record, first, true);
        ExtrapolateEnd(newWork, record, last, true);
        record.extrapFirst = first;
        record.extrapLast = last;
    }
    MatchOldPoints(front, newWork, oldWork, 0.0);
    TakeFitResult(front, newWork, oldWork, extWork);
    return true;
}

} // namespace ZTools
