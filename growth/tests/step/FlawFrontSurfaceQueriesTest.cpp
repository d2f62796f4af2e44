#include "growth/step/FlawFront.h"

#include "growth/tests/step/FlawFrontFixtures.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;
using Type = GeoSearchTree::PointType;

// A flaw without current fronts in the box [0, 10]³: only the model surface matters here.
struct BoxFlaw {
    BoxFlaw()
        : surface(BoxSurface({0, 0, 0}, {10, 10, 10})),
          flaw(List<List<Trivex>>(), List<List<Trivex>>(), List<List<FrontGeomSegment>>(), CrackGrowthData())
    {
        flaw.SetModelSurface(surface.get());
        flaw.surfaceTol = 0.1;
    }
    std::unique_ptr<SearchTreePoly> surface;
    FlawFront flaw;
};

List<Type> Types(std::initializer_list<int> values)
{
    List<Type> types;
    for (int value : values)
        types.Append(static_cast<Type>(value));
    return types;
}

TEST(FlawFrontSurfaceQueries, EndsOutsideCountsLeaveOneOutsidePointAtEachEnd)
{
    BoxFlaw box;
    // Points 0, 1 and 2 and the last point outside.
    List<Trivex> front = Row({-2.5, 5, 5}, {-0.5, 5, 5}, 3);
    for (const Trivex& p : Row({1, 5, 5}, {6, 5, 5}, 6))
        front.Append(p);
    front.Append({11, 5, 5});
    List<Pair<int, int>> counts;
    box.flaw.EndsOutsideCounts({front}, List<double>(), counts);
    ASSERT_EQ(counts.Count(), 1);
    EXPECT_EQ(counts[0], (Pair<int, int> {2, 0}));

    // Two points 0.15 outside: outside at 0.1, near at twice a radius of 1.
    List<Trivex> shallow = Row({-0.15, 4, 5}, {-0.15, 5, 5}, 2);
    for (const Trivex& p : Row({1, 5, 5}, {8, 5, 5}, 8))
        shallow.Append(p);
    counts.Clear();
    box.flaw.EndsOutsideCounts({shallow, shallow}, List<double>(), counts);
    EXPECT_EQ(AsVector(counts), (std::vector<Pair<int, int>> {{1, 0}, {1, 0}}));
    counts.Clear();
    box.flaw.EndsOutsideCounts({shallow, shallow}, List<double>({1.0}), counts);   // the later front keeps 2r
    EXPECT_EQ(AsVector(counts), (std::vector<Pair<int, int>> {{0, 0}, {0, 0}}));
}

TEST(FlawFrontSurfaceQueries, SurfaceProximityRangeAndStep)
{
    BoxFlaw box;
    // 200 points on a face: every second point of the whole front.
    const List<Trivex> along = Row({0, 1, 5}, {0, 9, 5}, 200);
    List<Type> classes;
    List<double> distances;
    List<int> indices;
    box.flaw.SurfaceProximity(along, 0.1, classes, distances, indices, true);
    ASSERT_EQ(indices.Count(), 100);
    EXPECT_EQ(indices[1], 2);
    EXPECT_EQ(indices[-1], 198);
    EXPECT_NEAR(distances[0], 0.0, 1e-12);
    EXPECT_EQ(classes[0], GeoSearchTree::OnBoundary);
    EXPECT_NE(box.surface->flags & GeoSearchTree::ClosestBounded, 0u);
    // Not the whole front: no point is inside at the tolerance, so the middle half.
    indices.Clear();
    box.flaw.SurfaceProximity(along, 0.1, classes, distances, indices, false);
    EXPECT_EQ(indices[0], 50);
    EXPECT_EQ(indices[-1], 150);

    // 40 points 0.15 above the bottom face; the first inside point is point 3.
    const List<Trivex> entering = Row({-0.6, 5, 0.15}, {-0.6 + 0.25 * 39, 5, 0.15}, 40);
    indices.Clear();
    box.flaw.SurfaceProximity(entering, 0.1, classes, distances, indices, false);
    ASSERT_GT(indices.Count(), 0);
    EXPECT_EQ(indices[0], 5);
    EXPECT_EQ(indices[-1], 38);
}

TEST(FlawFrontSurfaceQueries, SurfaceProximitySkipsWhereTheFrontRunsIntoTheSurface)
{
    BoxFlaw box;
    // Running straight at the face x = 0: the one normal there is along the front.
    const List<Trivex> into = Row({0.15, 3, 6}, {0.05, 3, 6}, 10);
    List<Type> classes;
    List<double> distances;
    List<int> indices;
    box.flaw.SurfaceProximity(into, 0.1, classes, distances, indices, false);
    EXPECT_EQ(indices.Count(), 0);
    box.flaw.SurfaceProximity(into, 0.1, classes, distances, indices, true);
    EXPECT_EQ(indices.Count(), 10);
}

struct ScanCase {
    std::vector<int> types;
    bool wentOutside;
    bool cameBack;
};
const ScanCase kScans[] = {
    {{1, 1, 3, 3, 2, 1}, true, true},
    {{1, 1, 1}, false, false},
    {{3, 3, 1}, false, true},
    {{2, 3, 1}, false, false},
    {{}, false, false},
};

TEST(FlawFrontSurfaceQueries, ScanPointTypes)
{
    for (const ScanCase& c : kScans) {
        SCOPED_TRACE(testing::PrintToString(c.types));
        List<Type> types;
        for (int value : c.types)
            types.Append(static_cast<Type>(value));
        bool wentOutside = false, cameBack = false;
        FlawFront::ScanPointTypes(types, wentOutside, cameBack);
        EXPECT_EQ(wentOutside, c.wentOutside);
        EXPECT_EQ(cameBack, c.cameBack);
    }
}

TEST(FlawFrontSurfaceQueries, NearestFarthestAndOutsideCounts)
{
    const List<double> distances = {0.3, 0.1, 0.2, 0.4};
    const List<int> indices = {7, 8, 9, 10};
    int index = -5;
    FlawFront::NearestSurfacePoint(distances, indices, 0.05, index);
    EXPECT_EQ(index, -5);   // nothing below the bound
    FlawFront::NearestSurfacePoint(distances, indices, 0.25, index);
    EXPECT_EQ(index, 8);

    const List<Type> types = Types({3, 1, 3, 2});
    EXPECT_EQ(FlawFront::CountOutsideBeyond(types, distances, 0.25), 1);
    EXPECT_EQ(FlawFront::CountOutsideBeyond(List<Type>(), List<double>(), 0.0), 0);
    FlawFront::FarthestNonInside(types, distances, indices, index);
    EXPECT_EQ(index, 10);
    index = -5;
    FlawFront::FarthestNonInside(List<Type>(), List<double>(), List<int>(), index);
    EXPECT_EQ(index, -5);
}

TEST(FlawFrontSurfaceQueries, EndProbesAndEnds)
{
    BoxFlaw box;
    // Ends on the faces x = 0 and x = 10, the template pointing out of the model.
    const List<Trivex> onFaces = Row({0, 5, 5}, {10, 5, 5}, 5);
    const Basis outward = Frame({0, 0, 1}, {0, 1, 0});
    EXPECT_TRUE(box.flaw.EndProbesInside(onFaces, {outward, outward, outward, outward, outward}, 20.0));
    // Ends 1 outside: probes of 0.5 stay outside, probes of 2 along x reach in.
    const List<Trivex> beyond = Row({-1, 5, 5}, {11, 5, 5}, 5);
    const Basis alongX = Frame({1, 0, 0}, {0, 0, 1});
    const List<Basis> bases = {alongX, alongX, alongX, alongX, alongX};
    EXPECT_FALSE(box.flaw.EndProbesInside(beyond, bases, 0.5));
    EXPECT_TRUE(box.flaw.EndProbesInside(beyond, bases, 2.0));

    EXPECT_TRUE(box.flaw.EndsNotInside(beyond, 0.1));
    EXPECT_TRUE(box.flaw.EndsNotInside(onFaces, 0.1));
    EXPECT_FALSE(box.flaw.EndsNotInside(Row({-1, 5, 5}, {5, 5, 5}, 3), 0.1));
}

TEST(FlawFrontSurfaceQueries, MostlyOutsideLooksAtTheInnerPoints)
{
    BoxFlaw box;
    EXPECT_FALSE(box.flaw.MostlyOutside({{-1, 5, 5}, {5, 5, 5}, {-1, 5, 5}}));
    EXPECT_TRUE(box.flaw.MostlyOutside({{5, 5, 5}, {-1, 5, 5}, {5, 5, 5}}));
    EXPECT_FALSE(box.flaw.MostlyOutside({{-1, 5, 5}, {-1, 5, 5}}));
    // Six inner points: four inside, two outside; then two inside, four outside.
    EXPECT_FALSE(box.flaw.MostlyOutside(Row({-2.5, 5, 5}, {4.5, 5, 5}, 8)));
    EXPECT_TRUE(box.flaw.MostlyOutside(Row({-4.5, 5, 5}, {2.5, 5, 5}, 8)));
}

} // namespace
} // namespace ZTools
