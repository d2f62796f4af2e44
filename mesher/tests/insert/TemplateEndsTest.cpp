#include "mesher/insert/Template3D.h"

#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using Msh3D::Template3D;
using Msh3D::TempXSection;
using ZTools::TemplateParams;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kEndsTestPi = std::numbers::pi;

struct EndsExpected {
    int index;
    double param;
    Template3D::SType type;
    int before;
    int after;
};

std::vector<ZTools::FrontGeomSegment> EndsStraightLine(int segments)
{
    std::vector<Trivex> points;
    for (int i = 0; i <= segments; ++i)
        points.emplace_back(static_cast<double>(i), 0.0, 0.0);
    return T::Polyline(points);
}

void EndsExpectList(const ZTools::List<Template3D::SegmentEnd>& ends, const std::vector<EndsExpected>& expected)
{
    ASSERT_EQ(ends.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < ends.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ends[i].index, expected[i].index);
        EXPECT_NEAR(ends[i].param, expected[i].param, 1e-12);
        EXPECT_EQ(ends[i].type, expected[i].type);
        EXPECT_EQ(ends[i].surfaceBefore, expected[i].before);
        EXPECT_EQ(ends[i].surfaceAfter, expected[i].after);
        EXPECT_FALSE(ends[i].inSurface);
    }
}

// Front ends, surface passages and the closure of closed fronts.
TEST(TemplateSegmentEnds, EndsAndPassagesAlongTheFront) {
    using S = Template3D;
    struct Case {
        const char* name;
        std::vector<ZTools::FrontGeomSegment> pieces;
        bool closed;
        std::vector<int> groups;
        std::vector<EndsExpected> ends;
        std::vector<int> kinks;
        bool closedAfter;
    };
    const double third = 1.0 / 3.0;
    const std::vector<Case> cases = {
        {"open on one surface", EndsStraightLine(3), false, {5, 5, 5},
         {{0, 0.0, S::FrontEndOnSurface, 5, 5}, {2, 1.0, S::FrontEndOnSurface, 5, 5}}, {}, false},
        {"open on no surface", EndsStraightLine(3), false, {},
         {{0, 0.0, S::FrontEndOffSurface, -1, -1}, {2, 1.0, S::FrontEndOffSurface, -1, -1}}, {}, false},
        {"enters a surface", EndsStraightLine(3), false, {-1, 5, 5},
         {{0, 0.0, S::FrontEndOffSurface, -1, -1}, {1, third, S::EntersSurface, -1, 5},
          {2, 1.0, S::FrontEndOnSurface, 5, 5}}, {}, false},
        // The passages at the start of the last segment keep the front's final end.
        {"changes and leaves", EndsStraightLine(3), false, {5, 6, -1},
         {{0, 0.0, S::FrontEndOnSurface, 5, 5}, {1, third, S::ChangesSurface, 5, 6},
          {2, 2.0 * third, S::LeavesSurface, 6, -1}, {2, 1.0, S::FrontEndOffSurface, -1, -1}}, {}, false},
        {"one segment", EndsStraightLine(1), false, {5},
         {{0, 0.0, S::FrontEndOnSurface, 5, 5}, {0, 1.0, S::FrontEndOnSurface, 5, 5}}, {}, false},
        {"smooth closed", T::PennyArcs(4), true, {5, 5, 5, 5},
         {{0, 0.0, S::FrontEndOnSurface, 5, 5}, {4, 1.0, S::FrontEndOnSurface, 5, 5}}, {}, true},
        {"closed off any surface", T::PennyArcs(4), true, {},
         {{0, 0.0, S::FrontEndOffSurface, -1, -1}, {4, 1.0, S::FrontEndOffSurface, -1, -1}}, {}, false},
        {"kinked closed", T::Polyline({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), true, {5, 5, 5, 5},
         {{0, 0.0, S::Kink, 5, 5}, {1, 0.25, S::Kink, 5, 5}, {2, 0.5, S::Kink, 5, 5}, {3, 0.75, S::Kink, 5, 5},
          {4, 1.0, S::Kink, 5, 5}}, {-1, 0, 1, 2, 3}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront front(c.pieces, c.closed, c.groups);
        auto t = front.Template(TemplateParams(), 0.1);
        ZTools::List<Template3D::SegmentEnd> ends;
        ZTools::List<int> kinks;
        t->FindSegmentEnds(ends, kinks);
        EndsExpectList(ends, c.ends);
        ASSERT_EQ(kinks.Count(), static_cast<int>(c.kinks.size()));
        for (int i = 0; i < kinks.Count(); ++i)
            EXPECT_EQ(kinks[i], c.kinks[i]);
        EXPECT_EQ(t->closedFront, c.closedAfter);
    }
}

// A join whose tangents meet at a cosine of 0.85 is a kink only when the
// template is wide against its first ring: with one ring never, with three
// equal rings always.
TEST(TemplateSegmentEnds, MildBendIsAKinkForAWideTemplate) {
    const double bend = std::acos(0.85);
    const std::vector<Trivex> points = {{0, 0, 0}, {1, 0, 0}, {1 + std::cos(bend), std::sin(bend), 0}};
    T::BuildFront front(T::Polyline(points), false, {5, 5});
    for (int rings : {1, 3}) {
        SCOPED_TRACE(rings);
        TemplateParams params;
        params.NumRings = rings;
        auto t = front.Template(params, 0.1);
        ZTools::List<Template3D::SegmentEnd> ends;
        ZTools::List<int> kinks;
        t->FindSegmentEnds(ends, kinks);
        EXPECT_EQ(ends.Count(), rings == 1 ? 2 : 3);
        EXPECT_EQ(kinks.Count(), rings == 1 ? 0 : 1);
    }
}

// Section counts follow the first ring width times the aspect ratio; a
// fraction below 0.1 is dropped and a stretch shorter than that gets one.
TEST(TemplateSegmentEnds, SectionCountAndSubdivision) {
    struct CountCase {
        double length;
        int count;
    };
    // Radius 0.3 with three equal rings and aspect 2: sections 0.2 long.
    const CountCase cases[] = {{0.61, 3}, {0.624, 4}, {0.015, 1}, {2.0, 10}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.length);
        T::BuildFront front(T::Polyline({{0, 0, 0}, {c.length, 0, 0}}), false, {5});
        auto t = front.Template(TemplateParams(), 0.3);
        EXPECT_NEAR(t->FirstRingWidth(0.3), 0.1, 1e-15);
        EXPECT_EQ(t->SectionCount(0.3, 0.0, 1.0), c.count);
    }
    struct SubdivisionCase {
        double length;
        int count;
    };
    const SubdivisionCase subdivisions[] = {{10.0, 5}, {10.15, 5}, {10.3, 6}, {0.0, 0}};
    for (const SubdivisionCase& c : subdivisions) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(Template3D::SubdivisionCount(c.length, 2.0, 2.0), c.count);
    }
    EXPECT_EQ(Template3D::SubdivisionCount(1.0, 0.0, 0.0), 0);

    TemplateParams geometric;
    geometric.ProgRatio = 2.0;
    T::BuildFront front(EndsStraightLine(1), false, {5});
    EXPECT_NEAR(front.Template(geometric, 0.7)->FirstRingWidth(0.7), 0.1, 1e-15);
}

// Angle positions of a full circle and of a half template.
TEST(TemplateSectionSequences, AnglePositions) {
    T::BuildFront penny(T::PennyArcs(4), true, {5, 5, 5, 5});
    TemplateParams params;
    params.NumCirc = 8;
    auto full = penny.Template(params, 0.25);
    const auto angles = full->GetAngles(0.3, 0, true);
    ASSERT_EQ(angles.Count(), 9);
    for (int i = 0; i <= 8; ++i) {
        EXPECT_NEAR(angles[i].first, -kEndsTestPi + i * kEndsTestPi / 4.0, 1e-15);
        const Template3D::SurfCode code =
            i == 0 ? Template3D::FirstCrackFace : (i == 8 ? Template3D::SecondCrackFace : Template3D::InteriorPosition);
        EXPECT_EQ(angles[i].second, code);
    }

    params.NumCirc = 4;
    auto half = penny.Template(params, 0.25);
    half->halfTemplate = true;
    const auto halfAngles = half->GetAngles(0.3, 0, false);
    ASSERT_EQ(halfAngles.Count(), 5);
    for (int i = 0; i <= 4; ++i)
        EXPECT_NEAR(halfAngles[i].first, i * kEndsTestPi / 4.0, 1e-15);
    EXPECT_EQ(halfAngles[0].second, Template3D::FirstBoundingSurface);
    EXPECT_EQ(halfAngles[4].second, Template3D::LastBoundingSurface);
}

TEST(TemplateSectionSequences, RingFractionsFollowTheProgressionRatio) {
    struct RatioCase {
        double ratio;
        std::vector<double> fractions;
    };
    const RatioCase cases[] = {{1.0, {0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0}}, {2.0, {0.0, 1.0 / 7.0, 3.0 / 7.0, 1.0}}};
    T::BuildFront front(EndsStraightLine(1), false, {5});
    for (const RatioCase& c : cases) {
        SCOPED_TRACE(c.ratio);
        TemplateParams params;
        params.ProgRatio = c.ratio;
        const ZTools::List<double> fractions = front.Template(params, 0.1)->RingFractions();
        ASSERT_EQ(fractions.Count(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(fractions[i], c.fractions[i], 1e-15);
    }
}

// The sections of a straight segment between untilted ends stay untilted and
// keep their radius; the intermediate sections take the front's radius when
// the parameters give none.
TEST(TemplateSectionSequences, StraightSegmentKeepsUntiltedSections) {
    T::BuildFront front(EndsStraightLine(1), false, {5});
    auto t = front.Template(TemplateParams(), 0.2);
    Template3D::SegmentEnd start;
    start.param = 0.0;
    start.direction = Trivex(1.0, 0.0, 0.0);
    Template3D::SegmentEnd end = start;
    end.param = 1.0;
    Template3D::SectionSequence sequence;
    ASSERT_TRUE(t->BuildSections(sequence, 5, 0.2, 0, 0, start, end));
    ASSERT_EQ(sequence.sections.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const TempXSection& s = *sequence.sections[i];
        EXPECT_NEAR((s.centre - Trivex(i / 5.0, 0.0, 0.0)).Length(), 0.0, 1e-12);
        EXPECT_NEAR(s.tilt.alpha, 0.0, 1e-12);
        EXPECT_NEAR(s.tilt.beta, 0.0, 1e-12);
        EXPECT_NEAR(s.radius, 0.2, 1e-12);
        EXPECT_EQ(s.shrinkSteps, 0);
        // Angle 0 points along the extension direction, +z.
        EXPECT_NEAR((s.PointAt(0.0) - s.centre - Trivex(0.0, 0.0, 0.2)).Length(), 0.0, 1e-12);
    }
}

// Neighbouring shrink steps differ by at most three.
TEST(TemplateSectionSequences, ShrinkStepsAreEvenedOut) {
    Template3D::SectionSequence sequence;
    const Trivex x(0.0, 0.0, 1.0);
    const Trivex y(1.0, 0.0, 0.0);
    sequence.sections.Append(std::make_unique<TempXSection>(0.0, Trivex(0, 0, 0), x, y, 1.0, TempXSection::Tilt{}));
    sequence.sections.Append(std::make_unique<TempXSection>(1.0, Trivex(1, 0, 0), x, y, 1.0, TempXSection::Tilt{}));
    sequence.sections[0]->SetShrinkSteps(9);
    sequence.sections[1]->SetShrinkSteps(2);
    ASSERT_TRUE(Template3D::SmoothSectionTilts(sequence));
    EXPECT_EQ(sequence.sections[0]->shrinkSteps, 9);
    EXPECT_EQ(sequence.sections[1]->shrinkSteps, 6);
    EXPECT_NEAR(sequence.sections[1]->radius, 0.7, 1e-12);
}

// Without body faces no surface end can be sampled. A front entering a
// surface keeps its plain end followed by a free start; each passage becomes
// a free end, the plain passage and a free start; a free end lying before the
// free start of the passage before it is dropped, and that start (which then
// starts nothing) becomes a former free start. The build templates what is left.
TEST(TemplateSegmentEndRepair, UnsampledSurfaceEndsBecomeFreeEnds) {
    using S = Template3D;
    struct RepairCase {
        const char* name;
        std::vector<int> groups;
        std::vector<S::SType> types;
        int segments;
    };
    const RepairCase cases[] = {
        {"enters", {-1, 5, 5}, {S::FrontEndOffSurface, S::EntersSurface, S::FreeStart, S::FrontEndOnSurface}, 1},
        {"two passages", {5, 6, 7},
         {S::FrontEndOnSurface, S::FreeEnd, S::ChangesSurface, S::FormerFreeStart, S::ChangesSurface, S::FreeStart,
          S::FrontEndOnSurface},
         2},
    };
    for (const RepairCase& c : cases) {
        SCOPED_TRACE(c.name);
        T::BuildFront front(EndsStraightLine(3), false, c.groups);
        auto t = front.Template(TemplateParams(), 0.1);
        ZTools::List<Template3D::SegmentEnd> ends;
        ZTools::List<int> kinks;
        t->FindSegmentEnds(ends, kinks);
        ZTools::List<Trivex> directions;
        ZTools::List<ZTools::List<Trivex>> kinkPoints;
        t->SegmentEndDirections(ends, true, directions, kinkPoints);
        ASSERT_EQ(directions.Count(), ends.Count());
        ZTools::SearchTreeSpline edges;
        const ZTools::List<Template3D::SegmentEnd> repaired = t->RepairSegmentEnds(ends, directions, true, edges);
        ASSERT_EQ(repaired.Count(), static_cast<int>(c.types.size()));
        for (int i = 0; i < repaired.Count(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(repaired[i].type, c.types[i]);
            EXPECT_FALSE(repaired[i].inSurface);
            if (i > 0 && repaired[i].type != S::FreeEnd && repaired[i - 1].type != S::FreeEnd) {
                EXPECT_GE(repaired[i].param, repaired[i - 1].param);
            }
            if (repaired[i].type == S::FreeStart || repaired[i].type == S::FreeEnd) {
                EXPECT_EQ(repaired[i].index, t->front->SegmentAt(repaired[i].param));
                EXPECT_NEAR((repaired[i].direction - Trivex(1.0, 0.0, 0.0)).Length(), 0.0, 1e-12);
            }
        }

        ZTools::SearchTreeSpline surfaces;
        auto built = front.Template(TemplateParams(), 0.1);
        built->Build(surfaces, edges);
        EXPECT_EQ(built->segmentRanges.Count(), c.segments);
        EXPECT_EQ(built->freeStartPositions.Count(), 1);
        EXPECT_EQ(built->freeEndPositions.Count(), c.segments - 1);
        EXPECT_EQ(built->elements.Count(), (built->positionCount - c.segments) * 3 * 8);
    }
}

} // namespace

namespace {

// A plane body surface through a point, as one patch, and straight body
// edges in it or beside it, all running along the given direction.
struct LeaningSurface {
    ZTools::SearchTreeSpline surface;
    ZTools::SearchTreeBezCurve edges;
    Trivex along;

    LeaningSurface(const Trivex& through, const Trivex& normal, const Trivex& alongSurface)
        : along(alongSurface)
    {
        const Trivex across = along.Cross(normal);
        const Trivex a = through - 3.0 * along - 3.0 * across;
        const Trivex b = through + 6.0 * along - 3.0 * across;
        const Trivex c = through - 3.0 * along + 6.0 * across;
        surface.ids.Append(1);
        surface.patches.Set(1, ZTools::CubicBezSurf(a, b, c, normal, normal, normal));
        surface.BuildTree();
    }

    void AddEdge(const Trivex& through)
    {
        const Trivex p = through - 2.0 * along;
        const Trivex q = through + 2.0 * along;
        const int id = edges.ids.Count() + 1;
        edges.ids.Append(id);
        edges.curves.Set(id, ZTools::CubicBezCurve(p, p + (q - p) / 3.0, p + 2.0 * (q - p) / 3.0, q, false));
    }
};

// A front meeting a body surface at a lean: the section normal to the front
// leaves the surface, its crack-face points by r sin(lean). The crack runs on
// beyond the surface, and the edge of that outside part passes through the
// section's crack-face points. Every sampled point must still lie in the
// surface, the crack-face points on its edge with the crack.
TEST(TemplateSegmentEndRepair, ALeaningSectionTakesItsCrackPointsOnTheSurface) {
    const double lean = kEndsTestPi / 6.0;
    const double radius = 0.25;
    const Trivex centre(1.0, 0.0, 0.0);
    const Trivex normal(std::cos(lean), 0.0, std::sin(lean));
    LeaningSurface body(centre, normal, Trivex(-std::sin(lean), 0.0, std::cos(lean)));
    body.AddEdge(centre);                                      // the crack's edge on the surface
    body.AddEdge(centre - radius * std::sin(lean) * normal);  // the crack's edge outside the body
    body.edges.BuildTree();

    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {5, 5});
    auto t = line.Template(TemplateParams(), radius);
    Trivex sampledCentre;
    double param = -1.0;
    ZTools::List<Trivex> points;
    ZTools::List<double> angles;
    ASSERT_TRUE(t->SampleSection(0.5, 1.0, 0, Trivex(1.0, 0.0, 0.0), true, body.surface, body.edges, sampledCentre,
                                 param, points, angles));
    EXPECT_NEAR((sampledCentre - centre).Length(), 0.0, 1e-9);
    const int circ = t->params.NumCirc;
    ASSERT_EQ(points.Count(), circ + 1);
    for (int i = 0; i < points.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(normal.Dot(points[i] - centre), 0.0, 1e-9);
    }
    for (int i : {0, circ}) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(points[i].y, 0.0, 1e-9);
    }
}

// The same for a notch: where the front leans into the surface, the notch
// section's flank points leave it by their distance from the notch centre
// times sin(lean), and the notch flanks run on outside the body with edges
// through them. Every sampled point must lie in the surface, each flank point
// on the flank's edge there (the foot of its unprojected position), and so
// must the flank vertices of the end section built from the sampled points.
TEST(TemplateSegmentEndRepair, ALeaningNotchSectionTakesItsFlankPointsOnTheSurface) {
    const double lean = kEndsTestPi / 6.0;
    const double rootRadius = 0.05;
    const Trivex origin(1.0, 0.0, 0.0);
    // Entering at this lean, the notch centre (the root radius below the
    // moved front point) lies in the surface.
    const Trivex normal(std::cos(lean), 0.0, -std::sin(lean));

    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {5, 5});
    auto t = line.NotchTemplate(T::NotchParams(false), rootRadius);
    Template3D::SegmentEnd end;
    end.type = Template3D::EntersSurface;
    const auto sample = [&](ZTools::GeoSearchTree& faces, ZTools::GeoSearchTree& edges) {
        ZTools::List<double> angles;
        EXPECT_TRUE(
            t->SampleSection(0.5, 1.0, 0, normal, true, faces, edges, end.point, end.param, end.surfacePoints, angles));
        return end.surfacePoints;
    };
    // Without a body the section's points stay where the section puts them.
    ZTools::SearchTreeSpline noFaces;
    ZTools::SearchTreeBezCurve noEdges;
    const ZTools::List<Trivex> unprojected = sample(noFaces, noEdges);
    ASSERT_GE(unprojected.Count(), 4);
    const int lastFlank = unprojected.Count() - 2;  // the notch centre comes last

    LeaningSurface body(origin, normal, Trivex(std::sin(lean), 0.0, std::cos(lean)));
    ZTools::List<Trivex> feet;
    for (int j : {0, lastFlank}) {
        const Trivex p = unprojected[j];
        const double off = normal.Dot(p - origin);
        ASSERT_GT(std::fabs(off), 0.05);
        feet.Append(p - off * normal);
        body.AddEdge(feet[-1]);  // the flank's edge on the surface
        body.AddEdge(p);         // the flank's edge outside the body
    }
    body.edges.BuildTree();

    const ZTools::List<Trivex> points = sample(body.surface, body.edges);
    ASSERT_EQ(points.Count(), unprojected.Count());
    for (int j = 0; j < points.Count(); ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(normal.Dot(points[j] - origin), 0.0, 1e-9);
    }
    EXPECT_NEAR((points[0] - feet[0]).Length(), 0.0, 1e-9);
    EXPECT_NEAR((points[lastFlank] - feet[1]).Length(), 0.0, 1e-9);

    // The end section built from them: its inner rings' flank vertices too.
    int position = 0;
    t->AddEndSection(0, true, ZTools::List<double>(), end, body.surface, body.edges, position);
    for (int ring = 0; ring < t->params.NotchNumRings; ++ring) {
        const int w = t->HalfWidth(ring);
        for (int c : {-w, t->NotchRingVertices(ring).Count() - 1 - w}) {
            SCOPED_TRACE(testing::Message() << "ring " << ring << ", flank " << c);
            EXPECT_NEAR(normal.Dot(t->PositionAt(0, c, ring) - origin), 0.0, 1e-9);
        }
    }
}

} // namespace
