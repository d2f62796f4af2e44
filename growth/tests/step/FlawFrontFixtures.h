#pragma once
#include "base/tests/WarningCapture.h"
#include "geometry/SearchTreePoly.h"
#include "growth/step/FlawFront.h"
#include "records/CrackGrowthData.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Small flaws for the front-fitting tests: straight current fronts, one growth step
// and a box-shaped model surface.
namespace ZTools::FlawFrontFixtures {

/// The current fronts of a flaw, as the core hands them to a FlawFront.
struct CurrentFronts {
    List<List<Trivex>> points;
    List<List<Trivex>> normals;
    List<List<FrontGeomSegment>> segments;

    /// A front through the points with straight segments and one normal at every point.
    void AddPolyline(const List<Trivex>& polyline, const Trivex& normal)
    {
        List<FrontGeomSegment> pieces;
        List<Trivex> pointNormals;
        for (int j = 0; j + 1 < polyline.Count(); ++j) {
            const Trivex a = polyline[j];
            const Trivex d = polyline[j + 1] - a;
            FrontGeomSegment segment;
            segment.curve = CubicBezCurve(a, a + d / 3.0, a + d * (2.0 / 3.0), a + d, false);
            pieces.Append(segment);
        }
        for (int j = 0; j < polyline.Count(); ++j)
            pointNormals.Append(normal);
        points.Append(polyline);
        normals.Append(pointNormals);
        segments.Append(pieces);
    }
    /// A straight front from a to b in the given number of equal segments.
    void AddLine(const Trivex& a, const Trivex& b, int segmentCount, const Trivex& normal)
    {
        List<Trivex> polyline;
        for (int j = 0; j <= segmentCount; ++j)
            polyline.Append(a + (b - a) * (static_cast<double>(j) / segmentCount));
        AddPolyline(polyline, normal);
    }
};

/// Appends a front to the last crack step of the growth data (a step is made when there
/// is none): each point at its position with the axes, extension and kink angle given.
inline void AddGrowthFront(CrackGrowthData& data, const List<Trivex>& coords, const List<double>& ext,
                           const Basis& axes, double kink = 0.0)
{
    if (data.steps.Count() == 0)
        data.AppendStep(String());
    CrackFront front;
    for (int j = 0; j < coords.Count(); ++j) {
        FrontPoint point;
        point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KANG | FrontPoint::HAS_EXT |
                         FrontPoint::HAS_NPOS;
        point.Coord = coords[j];
        for (int r = 0; r < 3; ++r)
            point.Axes[r] = axes.rows[r];
        point.KAng = kink;
        point.Ext = j < ext.Count() ? ext[j] : 0.0;
        point.NPos = coords.Count() > 1 ? static_cast<double>(j) / (coords.Count() - 1) : 0.0;
        front.points.Append(point);
    }
    data.steps[-1].fronts.Append(front);
}

/// n evenly spaced points from a to b (n >= 2).
inline List<Trivex> Row(const Trivex& a, const Trivex& b, int n)
{
    List<Trivex> points;
    for (int j = 0; j < n; ++j)
        points.Append(a + (b - a) * (static_cast<double>(j) / (n - 1)));
    return points;
}

/// Whether a captured warning contains the text.
inline bool WarningLogged(const WarningCapture& warnings, const std::string& text)
{
    const auto messages = warnings.Messages();
    return std::any_of(messages.begin(), messages.end(),
                       [&](const std::string& m) { return m.find(text) != std::string::npos; });
}

/// The elements of a list, for comparisons in the tests.
template <class T>
std::vector<T> AsVector(const List<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

/// n copies of a value.
inline List<double> Same(double value, int n)
{
    List<double> values;
    for (int j = 0; j < n; ++j)
        values.Append(value);
    return values;
}

/// A basis with the given growth direction and normal (tangent = growth x normal).
inline Basis Frame(const Trivex& growth, const Trivex& normal)
{
    Basis basis;
    basis.rows[0] = growth;
    basis.rows[1] = normal;
    basis.rows[2] = Cross(growth, normal);
    return basis;
}

/// The closed surface of the box [lo, hi] as twelve triangles.
inline std::unique_ptr<SearchTreePoly> BoxSurface(const Trivex& lo, const Trivex& hi)
{
    auto tree = std::make_unique<SearchTreePoly>();
    for (int k = 0; k < 8; ++k)
        tree->nodes.Set(k, Trivex((k & 1) ? hi.x : lo.x, (k & 2) ? hi.y : lo.y, (k & 4) ? hi.z : lo.z));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    int id = 1;
    for (const auto& q : quads) {
        tree->AddTriangle(id++, q[0], q[1], q[2]);
        tree->AddTriangle(id++, q[0], q[2], q[3]);
    }
    tree->BuildTree();
    return tree;
}

// An open straight front across the box [0, 10]³ along y at x = 2, z = 5, grown by 1 along x.
struct StraightGrowth {
    CurrentFronts fronts;
    CrackGrowthData data;
    std::unique_ptr<SearchTreePoly> box = BoxSurface({0, 0, 0}, {10, 10, 10});
    std::unique_ptr<FlawFront> flaw;

    explicit StraightGrowth(int n)
    {
        fronts.AddLine({2, 0, 5}, {2, 10, 5}, n - 1, {0, 0, 1});
        AddGrowthFront(data, Row({2, 0, 5}, {2, 10, 5}, n), Same(1.0, n), Frame({1, 0, 0}, {0, 0, 1}));
        flaw = std::make_unique<FlawFront>(fronts.points, fronts.normals, fronts.segments, data);
        flaw->SetModelSurface(box.get());
    }
};

} // namespace ZTools::FlawFrontFixtures
