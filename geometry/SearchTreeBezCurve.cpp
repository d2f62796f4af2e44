/*
 * Supplies cubic Bezier curves to the base search tree, which answers closest-point queries on
 * them but no hit queries. BuildTree turns the listed curves into boxes for the base class, and
 * ClosestPointOnItem does the exact work for one curve. Curves changed after BuildTree keep their
 * old boxes until it runs again.
 */
#include "geometry/SearchTreeBezCurve.h"

#include <iostream>

namespace ZTools {

void SearchTreeBezCurve::BuildTree()
{
    List<Aabb> boxes;
    // A Bezier curve lies in the convex hull of its control points, so a box around the four
    // encloses the whole curve.
    for (int id : ids)
        boxes.Append(BoxAround(curves.Get(id).controlPoints, 4, 0.01, id));
    BuildFromBoxes(boxes);
}

void SearchTreeBezCurve::Clear()
{
    curves.Clear();
    ids.Clear();
    GeoSearchTree::Clear();
}

GeoSearchTree::IntType SearchTreeBezCurve::SegmentHitsItem(const Trivex&, const Trivex&, double, double, double, int,
                                                           Trivex&, int&)
{
    return NoHit;
}

bool SearchTreeBezCurve::ClosestFeatureOnItem(const Trivex&, int, Trivex&, Trivex&, int&, int&)
{
    return false;
}

bool SearchTreeBezCurve::ClosestPointOnItem(const Trivex& p, int itemId, Trivex& closest)
{
    const CubicBezCurve& curve = curves.Get(itemId);
    double t = 0.0;
    Trivex point;
    if (!curve.ClosestPoint(p, t, point))
        return false;
    // The search may return a parameter off the curve's ends: t = 1.2 gives controlPoints[3], t =
    // -0.1 gives controlPoints[0].
    closest = t < 0.0 ? curve.controlPoints[0] : (t > 1.0 ? curve.controlPoints[3] : point);
    return true;
}

void SearchTreeBezCurve::DumpItems(const char* text, bool endFrame)
{
    for (const auto entry : curves) {
        const CubicBezCurve& curve = entry.value;
        for (int i = 0; i < 10; ++i) {
            const Trivex a = curve.Evaluate(i / 10.0), b = curve.Evaluate((i + 1) / 10.0);
            std::cout << "e " << a.x << ' ' << a.y << ' ' << a.z << ' ' << b.x << ' ' << b.y << ' ' << b.z
                      << std::endl;
        }
        const Trivex middle = curve.Evaluate(0.5);
        std::cout << "t " << middle.x << ' ' << middle.y << ' ' << middle.z << ' ' << entry.key << std::endl;
    }
    if (text && *text)
        std::cout << "a " << text << std::endl;
    if (endFrame)
        std::cout << "f" << std::endl;
}

} // namespace ZTools
