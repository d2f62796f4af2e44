#include "mesher/insert/NotchTemplate3D.h"

#include "base/tests/TestFiles.h"
#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include "femodel/FemModel.h"
#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <numbers>
#include <set>
#include <sstream>
#include <vector>

using Msh3D::NotchTemplate3D;
using Msh3D::Template3D;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kNotchBuildPi = std::numbers::pi;
constexpr double kNotchRoot = 0.05;

struct NotchTrees {
    ZTools::SearchTreeSpline surfaces;
    ZTools::SearchTreeSpline edges;
};

// Area of the notch cross-section mesh in the profile (its cells as
// polygons) and the u coordinate of its centroid.
double NotchSectionArea(const NotchTemplate3D& t, const Msh3D::NotchTempXCGeometry& profile,
                        double* centroidU = nullptr)
{
    double area = 0.0;
    double moment = 0.0;
    for (const List<List<int>>& layer : t.xcMesh.layers) {
        for (const List<int>& cell : layer) {
            for (int i = 0; i < cell.Count(); ++i) {
                const ZTools::Vec2D a = t.xcMesh.NodePositionById(cell[i], profile);
                const ZTools::Vec2D b = t.xcMesh.NodePositionById(cell[(i + 1) % cell.Count()], profile);
                area += 0.5 * a.Cross(b);
                moment += (a.x + b.x) * a.Cross(b) / 6.0;
            }
        }
    }
    if (centroidU)
        *centroidU = moment / area;
    return area;
}

// Members of the set of that name; -1 when there is none.
int NotchSetSize(const ZTools::Dict<int, ZTools::FemModel::Set>& sets, const char* name)
{
    for (const auto entry : sets) {
        if (std::strcmp(entry.value.name, name) == 0)
            return entry.value.members.Count();
    }
    return -1;
}

int NotchCellCount(const NotchTemplate3D& t)
{
    int cells = 0;
    for (const List<List<int>>& layer : t.xcMesh.layers)
        cells += layer.Count();
    return cells;
}

// Every element valid; returns the summed volume.
double NotchCheckedVolume(const NotchTemplate3D& t)
{
    double volume = 0.0;
    int invalid = 0;
    for (const auto entry : t.elements) {
        const T::ElementCheck check = T::ElementVolume(t, entry.value);
        volume += check.volume;
        invalid += check.valid ? 0 : 1;
    }
    EXPECT_EQ(invalid, 0);
    return volume;
}

// A straight notch front: each position places the cross-section mesh in the
// plane normal to the front, one root radius behind the front point, and the
// prisms and bricks between the positions fill the notch tube exactly.
TEST(NotchTemplateBuild, StraightFrontFillsTheNotchTube) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {5, 5});
    auto t = line.NotchTemplate(T::NotchParams(false), kNotchRoot);
    NotchTrees trees;
    t->Build(trees.surfaces, trees.edges);

    ASSERT_EQ(t->segmentRanges.Count(), 1);
    const int positions = t->positionCount;
    EXPECT_EQ(positions, t->SectionCount(0.0, 0.0, 1.0) + 1);
    EXPECT_EQ(t->segmentRanges[0].second, positions);
    EXPECT_NEAR(t->positionParam.Get(positions - 1), 1.0, 1e-12);
    EXPECT_EQ(t->vertexCount, positions * t->VertexCountPerSection());

    const Msh3D::NotchTempXCGeometry profile = t->ProfileAt(0.5);
    const int rings = t->params.NotchNumRings;
    for (int p = 0; p < positions; ++p) {
        SCOPED_TRACE(p);
        const Trivex frontPoint = t->front->Point(t->positionParam.Get(p));
        // The root vertex straight ahead lies on the front.
        EXPECT_NEAR((t->vertices.Get(t->VertexAt(p, 0, 0)).position - frontPoint).Length(), 0.0, 1e-9);
        for (int ring = 0; ring <= rings; ++ring) {
            const List<ZTools::Vec2D> local = t->RingCoordinates(ring, profile);
            const int w = t->HalfWidth(ring);
            EXPECT_EQ(local.Count(), 2 * w + 1);
            for (int j = 0; j < local.Count(); ++j) {
                // Section axes: ahead of the front +z, across it -y (tangent x direction).
                const Trivex expected = frontPoint + Trivex(0.0, -local[j].y, local[j].x - kNotchRoot);
                const Trivex at = t->vertices.Get(t->VertexAt(p, j - w, ring)).position;
                EXPECT_NEAR((at - expected).Length(), 0.0, 1e-9);
            }
        }
        const int h = t->HalfWidth(rings);
        EXPECT_EQ(t->vertices.Get(t->VertexAt(p, -h, rings)).kind, Template3D::FirstBoundingSurface);
        EXPECT_EQ(t->vertices.Get(t->VertexAt(p, h, rings)).kind, Template3D::LastBoundingSurface);
    }

    ASSERT_EQ(t->elements.Count(), (positions - 1) * NotchCellCount(*t));
    for (const auto entry : t->elements)
        EXPECT_EQ(entry.value[-1], t->front->Region(0.5, 0));
    const double volume = NotchCheckedVolume(*t);
    EXPECT_NEAR(volume, 2.0 * NotchSectionArea(*t, profile), 1e-9 * volume);
}

// A closed notch front aliases its closing position to position 0; the
// elements around the ring are valid and sweep the section round the circle.
TEST(NotchTemplateBuild, ClosedFrontAliasesItsFirstPosition) {
    T::BuildFront penny(T::PennyArcs(4), true, {5, 5, 5, 5});
    auto t = penny.NotchTemplate(T::NotchParams(false), kNotchRoot);
    NotchTrees trees;
    t->Build(trees.surfaces, trees.edges);
    EXPECT_TRUE(t->closedFront);
    const int last = t->positionCount - 1;
    EXPECT_EQ(last % 2, 0);
    for (int ring = 0; ring <= t->params.NotchNumRings; ++ring) {
        const int w = t->HalfWidth(ring);
        for (int c = -w; c <= w; ++c)
            EXPECT_EQ(t->VertexAt(last, c, ring), t->VertexAt(0, c, ring));
    }
    EXPECT_EQ(t->vertexCount, last * t->VertexCountPerSection());
    ASSERT_EQ(t->elements.Count(), last * NotchCellCount(*t));
    const double volume = NotchCheckedVolume(*t);
    // Pappus: the section lies in a plane through the axis, its u axis
    // pointing away from the axis, the notch centre one root radius inside
    // the unit circle of the front.
    double centroidU = 0.0;
    const double area = NotchSectionArea(*t, t->ProfileAt(0.5), &centroidU);
    EXPECT_NEAR(volume, 2.0 * kNotchBuildPi * (1.0 - kNotchRoot + centroidU) * area, 1e-3 * volume);
}

// A closed notch front with corners: the section at each kink is the notch
// profile in the kink's section plane, and every segment is templated.
TEST(NotchTemplateBuild, KinkedFrontPlacesTheProfileAtTheKinks) {
    std::vector<Trivex> corners;
    for (int i = 0; i <= 8; ++i)
        corners.push_back(2.0 * T::CirclePoint(kNotchBuildPi * (i % 8) / 4.0));
    T::BuildFront octagon(T::Polyline(corners), true, {5, 5, 5, 5, 5, 5, 5, 5});
    auto t = octagon.NotchTemplate(T::NotchParams(false), kNotchRoot);
    NotchTrees trees;
    t->Build(trees.surfaces, trees.edges);
    EXPECT_TRUE(t->closedFront);
    ASSERT_EQ(t->segmentRanges.Count(), 8);
    const int last = t->positionCount - 1;
    EXPECT_EQ(t->VertexAt(last, 0, 0), t->VertexAt(0, 0, 0));
    EXPECT_EQ(t->vertexCount, last * t->VertexCountPerSection());
    int cells = 0;
    for (const ZTools::UPair<int>& range : t->segmentRanges) {
        cells += range.second - range.first - 1;
        // The root vertex ahead of the front sits on the corner.
        const Trivex corner = t->front->Point(t->positionParam.Get(range.first));
        EXPECT_NEAR((t->vertices.Get(t->VertexAt(range.first, 0, 0)).position - corner).Length(), 0.0, 1e-9);
    }
    EXPECT_EQ(t->elements.Count(), cells * NotchCellCount(*t));
}

// Tetrahedra: three per prism and five per brick, the diagonals of
// neighbouring cells matching so that no face is used by more than two
// tetrahedra; together they fill the same tube. The stand-alone model holds
// the bricks they were split from, and one front node per position.
TEST(NotchTemplateBuild, TetrahedraAndTheirBrickModel) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.NotchTemplate(T::NotchParams(true), kNotchRoot);
    NotchTrees trees;
    t->Build(trees.surfaces, trees.edges);
    const int n = t->positionCount - 1;
    const int prisms = t->tetSourcePrisms.Count();
    const int bricks = t->tetSourceBricks.Count();
    EXPECT_EQ(prisms + bricks, n * NotchCellCount(*t));
    ASSERT_EQ(t->elements.Count(), 3 * prisms + 5 * bricks);

    const T::TetFaceCounts counts = T::CountTetFaces(*t);
    EXPECT_EQ(counts.notTets, 0);
    EXPECT_LE(counts.mostUses, 2);
    // Conforming diagonals leave only the tube's surface open: two triangles
    // per boundary edge of the section mesh and position step, and the two
    // end caps.
    std::map<std::pair<int, int>, int> sectionEdges;
    int capTriangles = 0;
    for (const List<List<int>>& layer : t->xcMesh.layers) {
        for (const List<int>& cell : layer) {
            capTriangles += cell.Count() - 2;
            for (int i = 0; i < cell.Count(); ++i) {
                const int a = cell[i];
                const int b = cell[(i + 1) % cell.Count()];
                ++sectionEdges[{std::min(a, b), std::max(a, b)}];
            }
        }
    }
    int boundaryEdges = 0;
    for (const auto& [edge, count] : sectionEdges)
        boundaryEdges += count == 1 ? 1 : 0;
    EXPECT_EQ(counts.boundary, 2 * capTriangles + 2 * n * boundaryEdges);
    EXPECT_NEAR(counts.volume, NotchSectionArea(*t, t->ProfileAt(0.5)), 1e-9 * counts.volume);

    ZTools::FemModel model;
    t->MakeFemModel(model, Trivex());
    EXPECT_EQ(model.elems.Count(), bricks);
    EXPECT_EQ(NotchSetSize(model.elemSets, "elems"), bricks);
    EXPECT_EQ(NotchSetSize(model.nodeSets, "template_front_nodes"), n + 1);
    EXPECT_EQ(NotchSetSize(model.surfSets, "template_front_surface"), 0);
}

// The stand-alone FE model of a notch template without tetrahedra: every
// vertex a node, every prism a wedge and every brick a brick, with positive
// Jacobians at their corners; it reads back from its text.
TEST(NotchTemplateBuild, FemModelOfTheTemplate) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.NotchTemplate(T::NotchParams(false), kNotchRoot);
    NotchTrees trees;
    t->Build(trees.surfaces, trees.edges);
    ZTools::FemModel model;
    t->MakeFemModel(model, Trivex(0.0, 5.0, 0.0));
    EXPECT_EQ(model.nodes.Count(), t->vertexCount);
    ASSERT_EQ(model.elems.Count(), t->elements.Count());
    int invalid = 0;
    for (const auto entry : model.elems) {
        const List<int>& nodes = entry.value.nodes;
        std::vector<Trivex> corners;
        for (int node : nodes)
            corners.push_back(model.nodes.Get(node).position);
        if (nodes.Count() == 8) {
            const ZTools::ECBrick8 brick;
            for (int k = 0; k < 8; ++k)
                invalid += T::ElementJacobian(brick, corners, Trivex((k >> 2) & 1, (k >> 1) & 1, k & 1)) > 0.0 ? 0 : 1;
        } else {
            ASSERT_EQ(nodes.Count(), 6);
            const ZTools::ECWedge6 wedge;
            const double natural[3][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.0, 0.0}};
            for (int k = 0; k < 6; ++k) {
                const Trivex at(natural[k % 3][0], natural[k % 3][1], k / 3);
                invalid += T::ElementJacobian(wedge, corners, at) > 0.0 ? 0 : 1;
            }
        }
    }
    EXPECT_EQ(invalid, 0);

    std::ostringstream text;
    model.Write(text);
    ZTools::FemModel back;
    std::istringstream in(text.str());
    back.Read(in);
    EXPECT_EQ(back.nodes.Count(), model.nodes.Count());
    EXPECT_EQ(back.elems.Count(), model.elems.Count());
}

// Node runs of a notch section: with a midside node on every element edge,
// the section, mid-section, ahead-line and outer-ring lists name no missing
// node, the section lists hold the section's quadratic node count of
// distinct nodes, and the mid-section one node per vertex.
TEST(NotchTemplateBuild, SectionNodeRunsMatchTheNodeCounts) {
    for (bool tets : {false, true}) {
        SCOPED_TRACE(tets);
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
        auto t = line.NotchTemplate(T::NotchParams(tets), kNotchRoot);
        NotchTrees trees;
        t->Build(trees.surfaces, trees.edges);
        Template3D::VertexNodes vertexToNode;
        for (const auto entry : t->vertices) {
            t->vertices.Get(entry.key).modelVertex = entry.key + 100;
            vertexToNode.Set(entry.key + 100, entry.key + 1000);
        }
        Template3D::EdgeNodes edgeToNode;
        int nextMid = 1000000;
        for (const auto entry : t->elements) {
            const int corners = entry.value.Count() - 1;
            for (int i = 0; i < corners; ++i) {
                for (int j = i + 1; j < corners; ++j) {
                    const int a = vertexToNode.Get(entry.value[i] + 100);
                    const int b = vertexToNode.Get(entry.value[j] + 100);
                    if (a != b && !edgeToNode.Contains({std::min(a, b), std::max(a, b)}))
                        edgeToNode.Set({std::min(a, b), std::max(a, b)}, nextMid++);
                }
            }
        }
        const auto distinct = [](const List<int>& list) {
            std::set<int> seen;
            for (int node : list) {
                EXPECT_NE(node, -1);
                seen.insert(node);
            }
            return static_cast<int>(seen.size());
        };
        for (int layer : {-1, 1}) {
            SCOPED_TRACE(layer);
            List<int> section;
            t->NotchSectionNodes(1, layer, tets, vertexToNode, edgeToNode, section);
            EXPECT_EQ(section.Count(), t->NodeCountPerSection());
            EXPECT_EQ(distinct(section), section.Count());
        }
        List<int> mid;
        t->NotchSectionNodes(1, 0, false, vertexToNode, edgeToNode, mid);
        EXPECT_EQ(mid.Count(), t->VertexCountPerSection());
        EXPECT_EQ(distinct(mid), mid.Count());

        List<int> ahead;
        t->NotchAheadLineNodes(1, -1, tets, vertexToNode, edgeToNode, ahead);
        ASSERT_EQ(ahead.Count(), 1 + 2 * t->params.NotchNumRings);
        EXPECT_EQ(distinct(ahead), ahead.Count());
        EXPECT_EQ(ahead[0], t->NodeAt(1, 0, 0, vertexToNode));
        EXPECT_EQ(ahead[ahead.Count() - 1], t->NodeAt(1, 0, t->params.NotchNumRings, vertexToNode));

        List<int> outer;
        t->NotchOuterRingNodes(1, -1, tets, vertexToNode, edgeToNode, outer);
        const int h = t->HalfWidth(t->params.NotchNumRings);
        ASSERT_EQ(outer.Count(), 4 * h + 1);
        EXPECT_EQ(distinct(outer), outer.Count());
        for (int c = -h; c <= h; ++c)
            EXPECT_EQ(outer[2 * (c + h)], t->NodeAt(1, c, t->params.NotchNumRings, vertexToNode));
    }
}

// The notch section's angle positions are those of its outer ring about the
// notch centre, flank to flank; a notch front met by one surface only is an
// interface front, which gets no region ids.
TEST(NotchTemplateBuild, AnglesAndRegionIds) {
    // The mesher's streams open their plot file in the working directory when
    // first used.
    const ScratchDirectory scratch;
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
    auto t = line.NotchTemplate(T::NotchParams(false), kNotchRoot);
    const List<Template3D::AnglePosition> angles = t->GetAngles(0.5, 0, true);
    ASSERT_EQ(angles.Count(), 2 * t->HalfWidth(t->params.NotchNumRings) + 1);
    EXPECT_EQ(angles[0].second, Template3D::FirstBoundingSurface);
    EXPECT_EQ(angles[-1].second, Template3D::LastBoundingSurface);
    for (int i = 1; i < angles.Count(); ++i) {
        EXPECT_GT(angles[i].first, angles[i - 1].first);
        if (i + 1 < angles.Count()) {
            EXPECT_EQ(angles[i].second, Template3D::InteriorPosition);
        }
    }
    EXPECT_NEAR(angles[0].first, -angles[-1].first, 1e-12);
    EXPECT_EQ(t->front->FaceCount(0.5, 0), 1);
    EXPECT_EQ(t->RegionIds(0.5, false).Count(), 0);
}

// The planes bounding a planar outline all contain the outline's points.
TEST(NotchTemplateBuild, OutlinePlanes) {
    List<Trivex> outline;
    for (int i = 0; i < 10; ++i)
        outline.Append(Trivex(std::cos(0.3 * i), std::sin(0.3 * i), 2.0));
    const Trivex centre(0.0, 0.0, 2.0);
    List<Trivex> normals;
    List<double> offsets;
    NotchTemplate3D::OutlinePlanes(centre, outline, normals, offsets);
    ASSERT_EQ(normals.Count(), 6);
    ASSERT_EQ(offsets.Count(), 6);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::fabs(normals[i].z), 1.0, 1e-12);
        for (const Trivex& p : outline)
            EXPECT_NEAR(normals[i].Dot(p) + offsets[i], 0.0, 1e-12);
    }
    // The first plane turns from point 2 through 0 to 1: counter-clockwise seen from +z.
    EXPECT_GT(normals[0].z, 0.0);
    const List<Trivex> tooShort{outline[0], outline[1], outline[2]};
    EXPECT_THROW(NotchTemplate3D::OutlinePlanes(centre, tooShort, normals, offsets), ZTools::ArgumentError);
}

// Sampling the end section of a notch: the outer ring about the notch centre
// in the plane normal to the front, then the notch centre; a leaning end
// direction moves the section along the front by the root radius times the
// tangent of its lean, the sign giving the way; a section moved off the front
// is not sampled.
TEST(NotchTemplateBuild, SampleSection) {
    struct SampleCase {
        const char* name;
        Trivex direction;
        double sign;
        bool sampled;
        double x;
    };
    const double lean = std::tan(0.5);
    const SampleCase cases[] = {
        {"square", {1.0, 0.0, 0.0}, 1.0, true, 1.0},
        {"leaning, entering", {std::cos(0.5), 0.0, std::sin(0.5)}, 1.0, true, 1.0 - kNotchRoot * lean},
        {"leaning, leaving", {std::cos(0.5), 0.0, std::sin(0.5)}, -1.0, true, 1.0 + kNotchRoot * lean},
        {"passage", {std::cos(0.5), 0.0, std::sin(0.5)}, 0.0, true, 1.0},
        {"grazing", {1e-6, 0.0, 1.0}, 1.0, false, 0.0},
    };
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}), false, {5, 5});
    auto t = line.NotchTemplate(T::NotchParams(false), kNotchRoot);
    NotchTrees trees;
    const List<ZTools::Vec2D> local = t->RingCoordinates(t->params.NotchNumRings, t->ProfileAt(0.5));
    for (const SampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        Trivex centre;
        double param = -1.0;
        List<Trivex> points;
        List<double> angles;
        const bool sampled = t->SampleSection(0.5, c.sign, 0, c.direction.Normalized(), true, trees.surfaces,
                                              trees.edges, centre, param, points, angles);
        ASSERT_EQ(sampled, c.sampled);
        if (!c.sampled)
            continue;
        EXPECT_NEAR(centre.x, c.x, 1e-9);
        EXPECT_NEAR(param, c.x / 2.0, 1e-9);
        ASSERT_EQ(points.Count(), local.Count() + 1);
        ASSERT_EQ(angles.Count(), local.Count());
        const Trivex notchCentre = centre - Trivex(0.0, 0.0, kNotchRoot);
        EXPECT_NEAR((points[-1] - notchCentre).Length(), 0.0, 1e-12);
        for (int j = 0; j < local.Count(); ++j) {
            EXPECT_NEAR((points[j] - (notchCentre + Trivex(0.0, -local[j].y, local[j].x))).Length(), 0.0, 1e-12);
            EXPECT_NEAR(angles[j], std::atan2(local[j].y, local[j].x), 1e-15);
        }
    }
}

// A notch front entering a body surface: the sampled end places the section
// there from its surface points (the outer ring at them), and the tube from
// there on is valid.
TEST(NotchTemplateBuild, EndSectionFromTheSampledSurfacePoints) {
    T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}), false, {-1, 5, 5});
    auto t = line.NotchTemplate(T::NotchParams(false), kNotchRoot);
    NotchTrees trees;
    t->Build(trees.surfaces, trees.edges);
    ASSERT_EQ(t->segmentRanges.Count(), 1);
    ASSERT_GE(t->endTypes.Count(), 1);
    EXPECT_EQ(t->endTypes[0].second, Template3D::EntersSurface);
    const int first = t->segmentRanges[0].first;
    EXPECT_NEAR(t->positionParam.Get(first), 1.0 / 3.0, 1e-9);
    const int rings = t->params.NotchNumRings;
    const int h = t->HalfWidth(rings);
    for (int c = -h; c <= h; ++c) {
        const Trivex at = t->vertices.Get(t->VertexAt(first, c, rings)).position;
        EXPECT_NEAR(at.x, 1.0, 1e-9);
    }
    EXPECT_NEAR((t->vertices.Get(t->VertexAt(first, 0, 0)).position - Trivex(1.0, 0.0, 0.0)).Length(), 0.0, 1e-9);
    EXPECT_EQ(t->elements.Count(), (t->positionCount - 1) * NotchCellCount(*t));
    NotchCheckedVolume(*t);
}

} // namespace
