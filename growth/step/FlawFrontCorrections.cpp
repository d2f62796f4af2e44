#include "growth/step/FlawFront.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "geometry/PolygonPlane.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZTools {

namespace {

// A straight piece of a polyline: from origin along direction to the next point.
struct Line {
    Trivex origin;
    Trivex direction;

    double Parameter(const Trivex& p) const { return (p - origin).Dot(direction) / direction.Dot(direction); }
    Trivex At(double h) const { return origin + direction * h; }
};

List<Line> LinesAlong(const List<Trivex>& points)
{
    List<Line> lines;
    for (int k = 0; k + 1 < points.Count(); ++k)
        lines.Append({points[k], points[k + 1] - points[k]});
    return lines;
}

double PolylineLength(const List<Trivex>& points)
{
    double length = 0.0;
    for (int k = 1; k < points.Count(); ++k)
        length += points[k].Distance(points[k - 1]);
    return length;
}

bool InRange(double value, double low, double high)
{
    return value >= low && value <= high;
}

} // namespace

void FlawFront::ScaleExtensions(double factor, List<List<Trivex>>& newOut, List<List<double>>& extOut)
{
    for (int i = 0; i < fitNewPoints.Count() && i < fitOldPoints.Count(); ++i) {
        List<Trivex>& fitted = fitNewPoints[i];
        const List<Trivex>& partners = fitOldPoints[i];
        for (int j = 0; j < fitted.Count() && j < partners.Count(); ++j)
            fitted[j] = partners[j] + (fitted[j] - partners[j]) * factor;
    }
    for (List<double>& values : fitExtensions) {
        for (double& extension : values)
            extension *= factor;
    }
    newOut = fitNewPoints;
    extOut = fitExtensions;
}

void FlawFront::ExtrapolateFitEnds(FitParamList& fitParams, List<List<Trivex>>& newOut)
{
    for (int i = 0; i < fitNewPoints.Count(); ++i) {
        List<Trivex> points = fitNewPoints[i];
        if (points.Count() == 0)
            continue;
        const List<Trivex> partners = i < fitOldPoints.Count() ? fitOldPoints[i] : List<Trivex>();
        const FitFrontParams::FitData record = FitDataAt(fitParams, i);
        List<Trivex> window;

        // The ends are moved in place; the amounts found are not kept.
        double param = -record.extrapFirst;
        Trivex out = points[0];
        EndPoints(points, false, 3, window);
        ExtrapolateToSurface(window, param, std::max(-1.0, -record.extrapFirst / 2), out, true);
        points[0] = out;

        param = record.extrapLast;
        out = points[-1];
        EndPoints(points, true, 3, window);
        ExtrapolateToSurface(window, param, std::min(1.0, record.extrapLast / 2), out, true);
        points[-1] = out;

        fitNewPoints[i] = points;
        if (i < fitOldPoints.Count())
            fitOldPoints[i] = partners;
    }
    newOut = fitNewPoints;
}

void FlawFront::FlattenToFrontPlanes(List<List<Trivex>>& points) const
{
    for (int i = 0; i < points.Count() && i < frontPoints.Count(); ++i) {
        PolygonPlane plane;
        plane.points = frontPoints[i];
        for (Trivex& point : points[i])
            point = plane.ToGlobal(plane.ToLocal(point));
    }
}

bool FlawFront::CheckPlanarKinks() const
{
    for (int i = 0; i < fitNewPoints.Count() && i < fitOldPoints.Count() && i < fitExtensions.Count(); ++i) {
        const List<Trivex>& fitted = fitNewPoints[i];
        const List<double>& extension = fitExtensions[i];
        double total = 0.0;
        for (double value : extension)
            total += value;
        if (!(total > 0.0))
            continue;
        const List<Line> lines = LinesAlong(fitOldPoints[i]);
        if (lines.Count() == 0 || i >= pointBases.Count())
            continue;
        const List<Basis>& bases = pointBases[i];
        int current = 0;
        for (int j = 0; j < fitted.Count() && j < extension.Count(); ++j) {
            if (!(extension[j] > 0.0))
                continue;
            const Trivex& point = fitted[j];
            int line = -1;
            Trivex foot;
            for (int k = current; k < lines.Count(); ++k) {
                const double h = lines[k].Parameter(point);
                if (InRange(h, 0.0, 1.0)) {
                    line = k;
                    foot = lines[k].At(h);
                    break;
                }
            }
            if (line < 0) {
                const Line& last = lines[-1];
                const double h = last.Parameter(point);
                if (InRange(h, -0.01, 1.01)) {
                    foot = last.At(h);
                    line = current;
                } else if (j == 0) {
                    foot = lines[0].At(lines[0].Parameter(point));
                    line = 0;
                } else if (j == fitted.Count() - 1) {
                    foot = last.At(h);
                    line = lines.Count() - 1;
                } else {
                    continue;
                }
            }
            if (line >= bases.Count())
                continue;
            // The growth direction with its tangential part removed.
            const Trivex& e1 = bases[line].rows[0];
            const Trivex& e3 = bases[line].rows[2];
            Trivex direction = (point - foot).Normalized();
            const double tangentSquared = e3.Dot(e3);
            if (tangentSquared > 0.0)
                direction = direction - e3 * (direction.Dot(e3) / tangentSquared);
            direction = direction.Normalized();
            const double cosine = std::abs(direction.Dot(e1));
            if (cosine <= 0.999) {
                const double angle = std::acos(cosine);
                if (angle > 0.0175) {
                    // The message's degrees use 3.14, as the warning always has.
                    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Kink angle at point %d is %f"), j,
                                               angle * 180.0 / 3.14);
                    return false;
                }
            }
            current = line;
        }
    }
    return true;
}

bool FlawFront::ProjectOldOnNew(int front, List<Trivex>& feet) const
{
    if (front < 0 || front >= fitNewPoints.Count() || front >= fitOldPoints.Count())
        return false;
    const List<Line> lines = LinesAlong(fitNewPoints[front]);
    const List<Trivex>& partners = fitOldPoints[front];
    if (PolylineLength(partners) > PolylineLength(fitNewPoints[front]))
        return false;
    if (lines.Count() == 0)
        return partners.Count() == 0;
    int start = 0;
    for (int k = 0; k < partners.Count(); ++k) {
        const Trivex& point = partners[k];
        bool found = false;
        for (int m = start; m < lines.Count(); ++m) {
            const double g = lines[m].Parameter(point);
            if (InRange(g, -0.01, 1.01)) {
                feet.Append(lines[m].At(g));
                start = m > 0 ? m - 1 : 0;
                found = true;
                break;
            }
        }
        if (found)
            continue;
        if (k == 0)
            feet.Append(lines[0].At(lines[0].Parameter(point)));
        else if (k == partners.Count() - 1)
            feet.Append(lines[-1].At(lines[-1].Parameter(point)));
        else
            return false;
    }
    return true;
}

void FlawFront::ResetFitBases()
{
    if (fitOldPoints.Count() != fitNewPoints.Count())
        return;
    // The recomputation looks ahead into each front's previous extensions, so
    // they stay in place until their front is recomputed.
    List<List<double>> previous = std::move(fitExtensions);
    fitBases.Clear();
    fitExtensions.Clear();
    for (int i = 0; i < fitNewPoints.Count(); ++i) {
        fitBases.Append(List<Basis>());
        fitExtensions.Append(i < previous.Count() ? previous[i] : List<double>());
        RecomputeFitExtensions(i, 0.0);
    }
}

} // namespace ZTools
