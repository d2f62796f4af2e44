#include "flaws/DisplayTemplate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using ZTools::DisplayTemplate;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;

namespace {

TemplateParams DtCrackParams(int rings, double ratio, int circ)
{
    TemplateParams params;
    params.TemplateType = TemplateParams::CrackTemplate;
    params.NumRings = rings;
    params.ProgRatio = ratio;
    params.NumCirc = circ;
    params.MaxAspect = 2.0;
    return params;
}

// Front points in the plane z = 0 with the crack surface normal +z.
DisplayTemplate DtFront(const List<Trivex>& points, const TemplateParams& params, bool perHalf = false)
{
    List<Trivex> normals;
    for (int i = 0; i < points.Count(); ++i)
        normals.Append({0, 0, 1});
    return DisplayTemplate(points, normals, &params, perHalf);
}

// Distance of the point from the plane through the section's centre with the
// section's plane normal (the tilt taken back into space).
double DtOffPlane(const DisplayTemplate::XSection& section, const Trivex& point)
{
    const Trivex& t = section.tilt;
    const Trivex normal = t.x * section.frame[0] - t.y * section.frame[1] - t.z * section.frame[2];
    return std::fabs(Dot(normal, point - section.position));
}

std::vector<int> DtVec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

} // namespace

TEST(DisplayTemplate, RingFractions)
{
    struct Row { int rings; double ratio; List<double> expected; };
    const Row rows[] = {
        {3, 2.0, {0.0, 1.0 / 7.0, 3.0 / 7.0, 1.0}},
        {4, 1.0, {0.0, 0.25, 0.5, 0.75, 1.0}},
        {1, 1.5, {0.0, 1.0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rings);
        const List<double> f = DisplayTemplate::RingFractions(row.rings, row.ratio);
        ASSERT_EQ(f.Count(), row.expected.Count());
        for (int i = 0; i < f.Count(); ++i)
            EXPECT_NEAR(f[i], row.expected[i], 1e-15);
    }
}

// A straight front: one sector, untilted sections, rim points on circles of the
// template radius about the front in planes normal to it, and the counts of
// points and quadrilaterals that the spacing and the circumferential count give.
TEST(DisplayTemplate, StraightFrontTube)
{
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    DisplayTemplate tube = DtFront({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, params);
    const double radius = 0.3;
    tube.Build(radius);
    ASSERT_EQ(tube.sectors.Count(), 1);
    const DisplayTemplate::Sector& sector = tube.sectors[0];
    EXPECT_EQ(sector.startKind, 0);
    EXPECT_EQ(sector.endKind, 1);
    EXPECT_EQ(sector.firstSegment, 0);
    EXPECT_EQ(sector.lastSegment, 2);
    // First ring width 0.1, times the aspect 2: spacing target 0.2 over length 3.
    EXPECT_EQ(sector.intervals, 15);
    EXPECT_NEAR(sector.spacing, 0.2, 1e-12);
    EXPECT_EQ(tube.maxIntervalsPerSegment, 5);
    ASSERT_EQ(sector.sections.Count(), 16);

    for (int s = 0; s < sector.sections.Count(); ++s) {
        SCOPED_TRACE(s);
        const DisplayTemplate::XSection& section = *sector.sections[s];
        EXPECT_NEAR(Distance(section.tilt, Trivex(0, 0, -1)), 0.0, 1e-9);
        // The refined path of a straight front is parametrised by arc length.
        EXPECT_NEAR(section.position.x, 0.2 * s, 1e-12);
        EXPECT_NEAR(section.arcPosition, 0.2 * s, 1e-12);
        // Four intervals per half: 5 lower points, 5 upper sharing the point ahead.
        ASSERT_EQ(section.lowerIds.Count(), 5);
        ASSERT_EQ(section.upperIds.Count(), 5);
        EXPECT_EQ(section.upperIds[0], section.lowerIds[-1]);
        for (const List<int>* ids : {&section.lowerIds, &section.upperIds}) {
            for (int id : *ids) {
                const Trivex p = tube.points.Get(id);
                EXPECT_NEAR(Distance(p, section.position), radius, 1e-9);
                EXPECT_NEAR(p.x, section.position.x, 1e-9);
            }
        }
        // Behind the front first, ahead of it last, the rims at the crack faces.
        const Trivex behind = tube.points.Get(section.lowerIds[0]) - section.position;
        const Trivex ahead = tube.points.Get(section.upperIds[0]) - section.position;
        EXPECT_NEAR(Dot(behind, section.frame[0]), -radius, 1e-9);
        EXPECT_NEAR(Dot(ahead, section.frame[0]), radius, 1e-9);
        // Radial line: 2 N + 1 points, rings at 0.1, 0.2, 0.3 either side of the centre.
        ASSERT_EQ(section.radialIds.Count(), 7);
        const double expected[] = {-0.3, -0.2, -0.1, 0.0, 0.1, 0.2, 0.3};
        for (int k = 0; k < 7; ++k)
            EXPECT_NEAR(Dot(tube.points.Get(section.radialIds[k]) - section.position, section.frame[0]),
                        expected[k], 1e-9);
    }
    // A full circle: the rim closes where the two crack faces meet behind the front.
    const List<Trivex> rim = tube.SectionRim(0);
    ASSERT_EQ(rim.Count(), 9);
    EXPECT_NEAR(Distance(rim[0], rim[-1]), 0.0, 1e-12);
    EXPECT_EQ(tube.LowerQuads().Count(), 15 * 4);
    EXPECT_EQ(tube.UpperQuads().Count(), 15 * 4);
    EXPECT_EQ(tube.RadialQuads().Count(), 15 * 6);
    const List<int> quad = tube.LowerQuads()[0];
    const DisplayTemplate::XSection& a = *sector.sections[0];
    const DisplayTemplate::XSection& b = *sector.sections[1];
    EXPECT_EQ(DtVec(quad), (std::vector<int>{a.lowerIds[0], b.lowerIds[0], b.lowerIds[1], a.lowerIds[1]}));
}

TEST(DisplayTemplate, IntervalsFromSectorLength)
{
    // Target spacing 0.2 (ring width 0.1 times aspect 2); a remainder of more
    // than a tenth of it adds an interval, a smaller one is spread.
    struct Row { double length; int intervals; };
    const Row rows[] = {{1.0, 5}, {1.015, 5}, {1.03, 6}, {0.01, 1}};
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        DisplayTemplate tube = DtFront({{0, 0, 0}, {row.length, 0, 0}}, params);
        tube.Build(0.3);
        ASSERT_EQ(tube.sectors.Count(), 1);
        EXPECT_EQ(tube.sectors[0].intervals, row.intervals);
        EXPECT_NEAR(tube.sectors[0].spacing * row.intervals, row.length, 1e-12);
    }
}

// However small the radius, the tube is drawn with at most
// kMaxDrawnIntervals intervals, spread over the sectors by their share and
// still meeting at the corner; the elements per segment stay the template's.
TEST(DisplayTemplate, ATinyRadiusIsDrawnWithBoundedSections)
{
    constexpr int kMost = std::numeric_limits<int>::max();
    struct Row { double radius; double drawnPerSector; double perSegment; };
    // Each sector is 2 long with 2 segments; the template asks for 3 / radius
    // intervals in each.
    const Row rows[] = {
        {0.3, 10, 5},
        {1e-3, 1000, 1500},
        {1e-7, 1000, 1.5e7},
        {1e-300, 1000, kMost},
        {0.0, 1000, kMost},
    };
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.radius);
        DisplayTemplate tube = DtFront({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}, params);
        tube.Build(row.radius);
        ASSERT_EQ(tube.sectors.Count(), 2);
        int drawn = 0;
        for (const DisplayTemplate::Sector& sector : tube.sectors) {
            EXPECT_NEAR(sector.intervals, row.drawnPerSector, 1.0);
            EXPECT_EQ(sector.sections.Count(), sector.intervals + 1);
            EXPECT_NEAR(sector.spacing * sector.intervals, 2.0, 1e-9);
            drawn += sector.intervals;
        }
        EXPECT_LE(drawn, DisplayTemplate::kMaxDrawnIntervals);
        EXPECT_NEAR(tube.maxIntervalsPerSegment, row.perSegment, 1.0);
        EXPECT_NEAR(Distance(tube.sectors[0].sections[-1]->position, Trivex(2, 0, 0)), 0.0, 1e-12);
        // 15 points a section: the drawing's size does not follow the radius.
        EXPECT_LE(tube.points.Count(), 15 * (drawn + 2));
        const DisplayTemplate::XSection& middle = *tube.sectors[1].sections[tube.sectors[1].sections.Count() / 2];
        for (int id : middle.lowerIds)
            EXPECT_NEAR(Distance(tube.points.Get(id), middle.position), row.radius, 1e-9 * (1.0 + row.radius));
    }
}

TEST(DisplayTemplate, CircumferentialCountPerHalf)
{
    const TemplateParams params = DtCrackParams(2, 1.0, 6);
    struct Row { bool perHalf; int lower; int rim; };
    for (const Row& row : {Row{false, 4, 7}, Row{true, 7, 13}}) {
        SCOPED_TRACE(row.perHalf);
        DisplayTemplate tube = DtFront({{0, 0, 0}, {1, 0, 0}}, params, row.perHalf);
        tube.Build(0.5);
        EXPECT_EQ(tube.sectors[0].sections[0]->lowerIds.Count(), row.lower);
        EXPECT_EQ(tube.SectionRim(-1).Count(), row.rim);
    }
}

// A right-angle corner splits the front into two sectors that share the
// bisector plane; the tilt of the corner sections is eased into their
// neighbours, each either clear of its neighbour's plane or untilted, and every
// rim point stays in its section's plane at the template radius.
TEST(DisplayTemplate, KinkedFront)
{
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    DisplayTemplate tube = DtFront({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}, params);
    const double radius = 0.3;
    tube.Build(radius);
    ASSERT_EQ(tube.sectors.Count(), 2);
    const DisplayTemplate::Sector& first = tube.sectors[0];
    const DisplayTemplate::Sector& second = tube.sectors[1];
    EXPECT_EQ(first.endKind, 2);
    EXPECT_EQ(second.startKind, 2);
    EXPECT_EQ(first.lastSegment, 1);
    EXPECT_EQ(second.firstSegment, 2);
    const Trivex bisector = Trivex(1, 1, 0).Normalized();
    EXPECT_NEAR(std::fabs(Dot(first.endTangent, bisector)), 1.0, 1e-12);
    EXPECT_NEAR(Distance(first.endTangent, second.startTangent), 0.0, 1e-12);

    // Both corner sections lie in the bisector plane.
    const DisplayTemplate::XSection& corner0 = *first.sections[-1];
    const DisplayTemplate::XSection& corner1 = *second.sections[0];
    for (const DisplayTemplate::XSection* section : {&corner0, &corner1}) {
        for (int id : section->lowerIds) {
            const Trivex p = tube.points.Get(id);
            EXPECT_NEAR(Dot(p - Trivex(2, 0, 0), bisector), 0.0, 1e-9);
        }
    }
    // A segment index picks the section of its sector at the segment's share:
    // segment 2 opens the second sector, so its rim is the corner section's.
    const List<Trivex> rim = tube.SectionRim(2);
    ASSERT_EQ(rim.Count(), 9);
    EXPECT_NEAR(Distance(rim[0], tube.points.Get(corner1.lowerIds[0])), 0.0, 1e-15);
    EXPECT_NEAR(Distance(tube.SectionRim(1)[0], tube.points.Get(first.sections[first.sections.Count() / 2]->lowerIds[0])),
                0.0, 1e-15);
    bool someEased = false;
    for (const DisplayTemplate::Sector* sector : {&first, &second}) {
        for (int s = 0; s < sector->sections.Count(); ++s) {
            SCOPED_TRACE(s);
            const DisplayTemplate::XSection& section = *sector->sections[s];
            for (int id : section.lowerIds) {
                EXPECT_NEAR(DtOffPlane(section, tube.points.Get(id)), 0.0, 1e-9);
                // The disc is the section of a circular tube: its points lie at the
                // template radius from the front axis.
                const Trivex offset = tube.points.Get(id) - section.position;
                const Trivex across = offset - Dot(offset, section.frame[2]) * section.frame[2];
                EXPECT_NEAR(across.Length(), radius, 1e-9);
            }
            const bool inner = s > 0 && s + 1 < sector->sections.Count();
            if (inner && std::fabs(section.tilt.z + 1.0) > 1e-9)
                someEased = true;
        }
    }
    EXPECT_TRUE(someEased);
    // The first sector runs straight along x: each section eased against the
    // section after it keeps its rim a tenth of the spacing before that
    // section's plane, or ends untilted.
    for (int j = 2; j + 1 < first.sections.Count(); ++j) {
        SCOPED_TRACE(j);
        const DisplayTemplate::XSection& section = *first.sections[j];
        if (std::fabs(section.tilt.z + 1.0) < 1e-12)
            continue;
        const DisplayTemplate::XSection& after = *first.sections[j + 1];
        const Trivex& t = after.tilt;
        Trivex normal = t.x * after.frame[0] - t.y * after.frame[1] - t.z * after.frame[2];
        if (normal.x < 0.0)
            normal = -normal;
        for (int id : section.lowerIds)
            EXPECT_GT(Dot(normal, after.position - tube.points.Get(id)), 0.1 * first.spacing - 1e-9);
    }
}

TEST(DisplayTemplate, GentleBendKeepsOneSector)
{
    // Tangents at a dot product of 0.8: no kink.
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    DisplayTemplate tube = DtFront({{0, 0, 0}, {1, 0, 0}, {1.8, 0.6, 0}}, params);
    tube.Build(0.3);
    EXPECT_EQ(tube.sectors.Count(), 1);
}

TEST(DisplayTemplate, ClosedFrontEndsMatch)
{
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    List<Trivex> ring;
    for (int i = 0; i <= 12; ++i)
        ring.Append({std::cos(i * M_PI / 6.0), std::sin(i * M_PI / 6.0), 0.0});
    ring[-1] = ring[0];
    DisplayTemplate tube = DtFront(ring, params);
    tube.Build(0.2);
    ASSERT_EQ(tube.sectors.Count(), 1);
    EXPECT_NEAR(Distance(tube.sectors[0].startTangent, tube.sectors[0].endTangent), 0.0, 1e-15);
    const List<Trivex> start = tube.SectionRim(0);
    const List<Trivex> end = tube.SectionRim(-1);
    ASSERT_EQ(start.Count(), end.Count());
    const Trivex normal = tube.sectors[0].startTangent;
    for (int i = 0; i < start.Count(); ++i) {
        EXPECT_NEAR(Dot(start[i] - ring[0], normal), 0.0, 1e-9);
        EXPECT_NEAR(Dot(end[i] - ring[0], normal), 0.0, 1e-9);
    }
}

// A notch template: rims from the outer ring of the notch cross-section mesh,
// mapped into the section planes; quads join consecutive sections.
TEST(DisplayTemplate, NotchSections)
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchParamType = TemplateParams::NringAndNarc;
    params.NotchRadius = 0.05;
    params.NotchNumRings = 3;
    params.NotchNumOnArc = 8;
    params.NotchDraftAngle = 20.0;
    params.MaxAspect = 2.0;
    DisplayTemplate tube = DtFront({{0, 0, 0}, {1, 0, 0}}, params);
    tube.Build(1.0);
    ASSERT_EQ(tube.sectors.Count(), 1);
    ASSERT_NE(tube.notchGeometry, nullptr);
    const DisplayTemplate::Sector& sector = tube.sectors[0];
    ASSERT_GE(sector.sections.Count(), 2);
    const DisplayTemplate::XSection& section = *sector.sections[0];
    ASSERT_GT(section.lowerIds.Count(), 1);
    // The middle node of the outer ring appears twice, under two ids.
    EXPECT_NEAR(Distance(tube.points.Get(section.lowerIds[-1]), tube.points.Get(section.upperIds[0])), 0.0, 1e-12);
    EXPECT_NE(section.lowerIds[-1], section.upperIds[0]);
    EXPECT_EQ(section.radialIds.Count(), tube.notchGeometry->ringCount + 1);
    for (int id : section.lowerIds) {
        const Trivex p = tube.points.Get(id);
        EXPECT_NEAR(DtOffPlane(section, p), 0.0, 1e-9);
        EXPECT_NEAR(Distance(p, section.position), tube.notchGeometry->totalRadius, 1e-6 + 0.2 * tube.notchGeometry->totalRadius);
    }
    const int perSection = section.lowerIds.Count() - 1;
    EXPECT_EQ(tube.LowerQuads().Count(), (sector.sections.Count() - 1) * perSection);
}

TEST(DisplayTemplate, NoSegmentsGivesNothing)
{
    const TemplateParams params = DtCrackParams(3, 1.0, 8);
    DisplayTemplate tube = DtFront({{0, 0, 0}}, params);
    tube.Build(0.3);
    EXPECT_EQ(tube.sectors.Count(), 0);
    EXPECT_EQ(tube.SectionRim(0).Count(), 0);
    EXPECT_EQ(tube.LowerQuads().Count(), 0);
}
