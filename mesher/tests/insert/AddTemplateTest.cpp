#include "mesher/insert/AddTemplate.h"

#include "base/tests/TestFiles.h"
#include "femodel/ElemClass.h"
#include "geometry/SearchTreeBezCurve.h"
#include "geometry/SearchTreeSpline.h"

#include "mesher/tests/insert/IntersectModelsFixtures.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelCrackBoxModel.h"
#include "mesher/tests/insert/TemplateBuildFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using Msh3D::AddTemplate;
using Msh3D::CoincidentVertices;
using Msh3D::CrackInsertRecord;
using Msh3D::CrackRegion3D;
using Msh3D::Flaw;
using Msh3D::SolidModel;
using Msh3D::Template3D;
using Msh3D::TemplateInsert;
using ZTools::Dict;
using ZTools::List;
using ZTools::TemplateParams;
using ZTools::Trivex;
using ZTools::UPair;
namespace T = Msh3D::Testing;

namespace {

const Trivex kPennyCentre(0.5, 0.5, 0.5);
constexpr double kPennyRadius = 0.2;

// A penny crack of flat facets around vertex 101, its front 102, 103, ... at
// radius 0.2 in the plane z = 0.5 of the unit box, cut into the box by the
// model intersection. The crack faces (100, 101, ...) lie in region 0
// (material 7) on both sides.
struct AtPenny {
    T::ImtRun run;
    std::unique_ptr<SolidModel> cut;
    CrackRegion3D::OutputMesh mesh;
    int nextFaceId = -1;
    int sides = 0;

    explicit AtPenny(int sideCount = 6) : sides(sideCount)
    {
        List<Trivex> points{kPennyCentre};
        List<List<int>> facets;
        List<int> front;
        for (int i = 0; i < sides; ++i) {
            const double a = 2.0 * M_PI * i / sides;
            points.Append(kPennyCentre + kPennyRadius * Trivex(std::cos(a), std::sin(a), 0.0));
            facets.Append(List<int>{0, 1 + i, 1 + (i + 1) % sides});
            front.Append(102 + i);
        }
        front.Append(102);
        Flaw flaw = T::ImtFlaw(points, facets);
        flaw.Fronts.Set(0, front);
        // The front runs round the circle through the front vertices, the
        // template laid out outwards in the crack plane.
        List<ZTools::FrontGeomSegment> curves;
        for (int i = 0; i < sides; ++i) {
            Trivex along[4];
            Trivex local[4];
            for (int k = 0; k < 4; ++k) {
                const double a = 2.0 * M_PI * (i + k / 3.0) / sides;
                local[k] = Trivex(std::cos(a), std::sin(a), 0.0);
                along[k] = kPennyCentre + kPennyRadius * local[k];
            }
            const double draft[4] = {};
            curves.Append(ZTools::FrontGeomSegment(along, local, draft, true));
        }
        flaw.FrontCurves.Set(0, curves);
        cut = run.Run(flaw);
    }

    // The crack faces make one surface (face group 5) of the cut model, along
    // which the template runs.
    void GroupCrackFaces()
    {
        SolidModel::FaceGroupData group;
        group.id = 5;
        for (int face = 100; face < 100 + sides; ++face)
            group.faces.Append(face);
        cut->faceGroups.Set(group.id, group);
    }
};

// Every face has the outside on its first side and a region on its second,
// and every edge is used by two faces running it in opposite directions.
void ExpectClosedRegion(SolidModel& model)
{
    for (int face : model.FaceIds()) {
        SCOPED_TRACE(face);
        EXPECT_EQ(model.faces.Get(face).region0, -1);
        EXPECT_GE(model.faces.Get(face).region1, 0);
    }
    for (const auto entry : model.edges) {
        SCOPED_TRACE(entry.key);
        const List<int> uses = model.EdgeFaces(entry.key);
        ASSERT_EQ(uses.Count(), 2);
        EXPECT_LT(uses[0] * uses[1], 0);
    }
}

// The twin of every doubled crack face has the reversed loop at the same
// places: its vertices pair one-to-one with the face's and coincide.
void ExpectTwinsCoincide(const SolidModel& model, const List<UPair<int>>& twins)
{
    for (const UPair<int>& pair : twins) {
        SCOPED_TRACE(pair.first);
        const List<int> face = model.FaceVertices(pair.first);
        List<int> twin = model.FaceVertices(pair.second);
        twin.Reverse();
        ASSERT_EQ(face.Count(), twin.Count());
        const int n = face.Count();
        int shift = 0;
        while (shift < n
               && Distance(model.vertices.Get(twin[shift]).position, model.vertices.Get(face[0]).position) > 1e-12)
            ++shift;
        ASSERT_LT(shift, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_LT(Distance(model.vertices.Get(face[i]).position,
                               model.vertices.Get(twin[(i + shift) % n]).position),
                      1e-12);
        }
    }
}

// The twin pairs recorded in the face partner table (face -> twin, twin -> -face).
List<UPair<int>> TwinsOf(const CrackInsertRecord& record)
{
    List<UPair<int>> twins;
    for (const auto entry : record.facePartners) {
        if (entry.value > 0) {
            EXPECT_EQ(record.facePartners.Get(entry.value), -entry.key);
            twins.Append({entry.key, entry.value});
        }
    }
    return twins;
}

// det J of a written element at each of its corners, by node, from the mesh's
// node positions (tetrahedra, wedges and bricks).
std::vector<double> AtCornerJacobians(const CrackRegion3D::LinearElem& element, const CrackRegion3D::OutputMesh& mesh)
{
    static const ZTools::ECTetrahedral4 tet;
    static const ZTools::ECWedge6 wedge;
    static const ZTools::ECBrick8 brick;
    const ZTools::ElemClass* kind = &brick;
    std::vector<Trivex> candidates;
    if (element.cornerCount == 4) {
        kind = &tet;
        candidates = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};
    } else if (element.cornerCount == 6) {
        kind = &wedge;
        for (double z : {0.0, 1.0})
            candidates.insert(candidates.end(), {{1, 0, z}, {0, 1, z}, {0, 0, z}});
    } else {
        for (int i = 0; i < 8; ++i)
            candidates.push_back(Trivex((i >> 2) & 1, (i >> 1) & 1, i & 1));
    }
    std::vector<Trivex> corners;
    for (int i = 0; i < element.cornerCount; ++i)
        corners.push_back(mesh.Nodes.Get(element.nodes[i]));
    std::vector<double> jacobians(element.cornerCount, 0.0);
    for (const Trivex& at : candidates) {
        double values[8] = {};
        kind->ShapeFunctions(at, values);
        int node = 0;
        for (int i = 1; i < element.cornerCount; ++i) {
            if (values[i] > values[node])
                node = i;
        }
        jacobians[node] = T::ElementJacobian(*kind, corners, at);
    }
    return jacobians;
}

// Every template element of the mesh (but the skipped ones) is valid: det J
// positive at its corners, except at front nodes, where a collapsed brick has 0.
void ExpectValidTemplateElements(const CrackRegion3D::OutputMesh& mesh, const Dict<int, int>* skipped = nullptr)
{
    ASSERT_GT(mesh.TemplateElemEnd, mesh.TemplateElemFirst);
    for (int id = mesh.TemplateElemFirst; id < mesh.TemplateElemEnd; ++id) {
        SCOPED_TRACE(id);
        if (skipped && skipped->Contains(id))
            continue;
        const CrackRegion3D::LinearElem* element = mesh.LinearElems.Find(id);
        ASSERT_NE(element, nullptr);
        EXPECT_EQ(element->id, id);
        const std::vector<double> jacobians = AtCornerJacobians(*element, mesh);
        for (int k = 0; k < element->cornerCount; ++k) {
            if (mesh.FrontNodes.Contains(element->nodes[k]))
                EXPECT_GT(jacobians[k], -1e-12) << "front corner " << k;
            else
                EXPECT_GT(jacobians[k], 0.0) << "corner " << k;
        }
    }
}

std::vector<int> AtVec(const List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

} // namespace

TEST(AddTemplateChains, KeptEdgesChainIntoPaths)
{
    struct ChainCase {
        const char* name;
        List<UPair<int>> edges;
        std::vector<std::vector<int>> paths;
    };
    const ChainCase cases[] = {
        {"joined through a later edge", {{1, 2}, {3, 4}, {2, 3}}, {{1, 2, 3, 4}}},
        {"closed", {{1, 2}, {2, 3}, {3, 1}}, {{1, 2, 3, 1}}},
        {"put in front", {{2, 3}, {1, 2}}, {{1, 2, 3}}},
        {"apart", {{1, 2}, {5, 6}}, {{1, 2}, {5, 6}}},
        {"none", List<UPair<int>>(), {}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        const List<List<int>> chains = AddTemplate::ChainEdges(c.edges);
        std::vector<std::vector<int>> paths;
        for (const List<int>& chain : chains)
            paths.push_back(AtVec(chain));
        EXPECT_EQ(paths, c.paths);
    }
}

// A vertex that has a node keeps it; others get new nodes at their registry
// position (the origin without a record); a path ending on its start is closed.
TEST(AddTemplateChains, NodePaths)
{
    CoincidentVertices registry;
    registry.AddVertex(1, Trivex(1, 0, 0), 1, 0);
    registry.AddVertex(2, Trivex(0, 2, 0), 1, 0);
    CrackRegion3D::OutputMesh mesh;
    mesh.NextNodeId = 50;
    mesh.NodeIdMap.Set(1, 9);
    AddTemplate::AddNodePaths({{1, 2, 3, 1}, {2, 4}}, registry, mesh);

    ASSERT_EQ(mesh.Fronts.Count(), 2);
    EXPECT_EQ(AtVec(mesh.Fronts[0].first), (std::vector<int>{9, 50, 51, 9}));
    EXPECT_EQ(mesh.Fronts[0].second, 0);
    EXPECT_TRUE(mesh.Fronts[0].third);
    EXPECT_EQ(AtVec(mesh.Fronts[1].first), (std::vector<int>{50, 52}));
    EXPECT_EQ(mesh.Fronts[1].second, 1);
    EXPECT_FALSE(mesh.Fronts[1].third);
    EXPECT_EQ(mesh.NextNodeId, 53);
    EXPECT_FALSE(mesh.Nodes.Contains(9));
    EXPECT_TRUE(mesh.Nodes.Get(50) == Trivex(0, 2, 0));
    EXPECT_TRUE(mesh.Nodes.Get(51) == Trivex());
    EXPECT_EQ(mesh.VertexIdMap.Get(52), 4);
    EXPECT_EQ(mesh.NodeIdMap.Get(3), 51);
}

// Without templates: the six crack faces get twins, the crack's middle vertex
// splits in two, the front stays joined and becomes one closed node path, and
// the region is closed around the opened crack.
TEST(AddTemplateCrackSurfaces, PennyCrackInABox)
{
    AtPenny penny;
    ASSERT_NE(penny.cut, nullptr);
    const int cutFaces = penny.cut->faces.Count();
    const int firstTwin = penny.cut->maxFaceId + 1;
    const int nextVertex = penny.run.registry.nextId;

    const std::unique_ptr<SolidModel> model =
        AddTemplate::InsertCrackSurfaces(*penny.cut, penny.nextFaceId, penny.run.regionMaterials, penny.run.record,
                                         penny.run.registry, penny.mesh);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(penny.cut->faces.Count(), cutFaces);
    EXPECT_EQ(model->faces.Count(), cutFaces + 6);
    EXPECT_EQ(penny.nextFaceId, firstTwin + 6);
    EXPECT_TRUE(T::CheckSolidModel(*model));
    ExpectClosedRegion(*model);

    const List<UPair<int>> twins = TwinsOf(penny.run.record);
    ASSERT_EQ(twins.Count(), 6);
    ExpectTwinsCoincide(*model, twins);
    for (const UPair<int>& pair : twins) {
        EXPECT_GE(pair.second, firstTwin);
        EXPECT_EQ(model->faces.Get(pair.second).flags, AddTemplate::TwinFaceKind);
        EXPECT_EQ(model->faceMates.Get(pair.first), pair.second);
    }

    // The middle vertex is split into a new one at its place, registered.
    ASSERT_TRUE(penny.run.record.splitVertexSets.Contains(101));
    const ZTools::SmallSet<int, 2>& split = penny.run.record.splitVertexSets.Get(101);
    ASSERT_EQ(split.Count(), 1);
    const int mate = split[0];
    EXPECT_EQ(mate, nextVertex);
    EXPECT_EQ(penny.run.record.splitVertexSets.Get(mate).Count(), 1);
    EXPECT_EQ(penny.run.record.splitVertexSets.Get(mate)[0], 101);
    EXPECT_EQ(penny.run.record.splitVertexSets.Count(), 2);
    const CoincidentVertices::Vertex& made = penny.run.registry.vertices.Get(mate);
    EXPECT_EQ(made.kind, 4);
    EXPECT_EQ(made.flags & 32, 32);
    EXPECT_TRUE(made.position == kPennyCentre);
    EXPECT_EQ(penny.run.registry.vertices.Get(101).flags & 16, 16);
    EXPECT_GT(penny.run.registry.nextId, mate);
    EXPECT_TRUE(model->vertices.Get(mate).position == kPennyCentre);

    // The front: one closed path through the six front vertices.
    ASSERT_EQ(penny.mesh.Fronts.Count(), 1);
    const List<int>& path = penny.mesh.Fronts[0].first;
    EXPECT_TRUE(penny.mesh.Fronts[0].third);
    ASSERT_EQ(path.Count(), 7);
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE(path[i], path[i + 1]);
        const int vertex = penny.mesh.VertexIdMap.Get(path[i]);
        EXPECT_GE(vertex, 102);
        EXPECT_LE(vertex, 107);
        EXPECT_NEAR(Distance(penny.mesh.Nodes.Get(path[i]), kPennyCentre), kPennyRadius, 1e-12);
        EXPECT_TRUE(model->FindEdgeId(vertex, penny.mesh.VertexIdMap.Get(path[i + 1])) >= 0);
    }
    EXPECT_EQ(penny.mesh.Nodes.Count(), 6);
    EXPECT_EQ(penny.mesh.LinearElems.Count(), 0);
}

// A crack face with no region on one side, and a crack that is already open,
// are not doubled; the registry and tables stay as they were.
TEST(AddTemplateCrackSurfaces, NothingToOpen)
{
    SolidModel model(0);
    T::BuildCrackBox(model);
    for (int flank : {T::kLeftFlank, T::kRightFlank})
        model.faces.Get(flank).flags |= AddTemplate::CrackFaceBit;
    CoincidentVertices registry;
    CrackInsertRecord record;
    int nextFaceId = 100;
    List<UPair<int>> kept;
    const List<UPair<int>> twins = AddTemplate::OpenCrackFaces(model, nullptr, nextFaceId, registry, record, kept);
    EXPECT_EQ(twins.Count(), 0);
    EXPECT_EQ(kept.Count(), 0);
    EXPECT_EQ(nextFaceId, 100);
    EXPECT_EQ(record.facePartners.Count(), 0);
    EXPECT_EQ(record.splitVertexSets.Count(), 0);
    EXPECT_EQ(registry.vertices.Count(), 0);
    EXPECT_EQ(registry.nextId, 1);
}

// A model with no region on any side ends with the watertight error, by
// either entry, and nothing is written.
TEST(AddTemplateAssembly, NoRegionIsAWatertightLeak)
{
    // The mesher's streams open their plot file in the working directory when
    // first used.
    const ScratchDirectory scratch;
    SolidModel body(0);
    T::BuildPlainBox(body);
    for (int face : body.FaceIds())
        body.SetFaceRegions(face, -1, -1);
    Dict<int, int> materials;
    materials.Set(0, 7);
    CoincidentVertices registry;
    CrackInsertRecord record;
    record.facePartners.Set(3, 4);
    CrackRegion3D::OutputMesh mesh;
    int nextFaceId = -1;
    EXPECT_THROW(AddTemplate::InsertCrackSurfaces(body, nextFaceId, materials, record, registry, mesh),
                 AddTemplate::WatertightLeakError);

    TemplateInsert::TemplateList templates;
    TemplateInsert::TemplateEdges edgeTable;
    AddTemplate::FrontTemplates frontTemplates;
    record.fronts.Set(0, List<List<int>>{List<int>{1, 2}});
    EXPECT_THROW(AddTemplate::InsertWithTemplates(body, nextFaceId, materials, TemplateParams(), registry, templates,
                                                  record, mesh, edgeTable, frontTemplates),
                 AddTemplate::WatertightLeakError);
    EXPECT_EQ(body.faces.Count(), 6);
    EXPECT_EQ(templates.Count(), 0);
    EXPECT_EQ(frontTemplates.Count(), 0);
    EXPECT_EQ(mesh.Fronts.Count(), 0);
    EXPECT_EQ(mesh.NextNodeId, 1);
    EXPECT_EQ(mesh.LinearElems.Count(), 0);
    EXPECT_EQ(registry.vertices.Count(), 0);
    EXPECT_EQ(materials.Count(), 1);
}

// A built template of a straight front written into the mesh: element ids run
// on from the mesh's next id without gaps, every template vertex used gets one
// node, the front's nodes are front nodes and its path, the elements are valid;
// with collapsed bricks each front wedge becomes a brick whose front corners
// repeat. An element with a negative region writes nothing but its nodes.
TEST(AddTemplateElements, StraightFrontTemplate)
{
    for (int frontType : {TemplateParams::WedgeFront, TemplateParams::CollapsedBrickFront}) {
        SCOPED_TRACE(frontType);
        TemplateParams params;
        params.NumCirc = 8;
        params.NumRings = 3;
        T::BuildFront line(T::Polyline({{0, 0, 0}, {1, 0, 0}}), false, {5});
        std::unique_ptr<Template3D> built = line.Template(params, 0.3);
        params.FrontElemType = frontType;
        ZTools::SearchTreeSpline surfaces;
        ZTools::SearchTreeSpline edges;
        built->Build(surfaces, edges);
        CoincidentVertices registry;
        built->AssignModelVertices(registry);
        Dict<int, int> materials;
        int written = 0;
        int wedges = 0;
        materials.Set(3, 5);
        for (const auto entry : built->elements) {
            entry.value[-1] = 3;
            wedges += entry.value.Count() == 7 ? 1 : 0;
        }
        ASSERT_GT(wedges, 0);
        int dropped = -1;
        for (const auto entry : built->elements) {
            dropped = entry.key;
            break;
        }
        built->elements.Get(dropped)[-1] = -1;
        int writtenWedges = 0;
        for (const auto entry : built->elements) {
            written += entry.value[-1] >= 0 ? 1 : 0;
            writtenWedges += entry.value[-1] >= 0 && entry.value.Count() == 7 ? 1 : 0;
        }
        TemplateInsert::TemplateList templates;
        templates.Append(std::move(built));
        const Template3D& t = *templates[0];

        CrackRegion3D::OutputMesh mesh;
        mesh.NextElemId = 100;
        mesh.NextNodeId = 1000;
        AddTemplate::AddTemplateElements(templates, params, mesh, materials);

        EXPECT_EQ(mesh.TemplateElemFirst, 100);
        EXPECT_EQ(t.elementIdBase, 100);
        EXPECT_EQ(mesh.TemplateElemEnd, 100 + written);
        EXPECT_EQ(mesh.LinearElems.Count(), written);
        ExpectValidTemplateElements(mesh);
        const List<int>& droppedElement = t.elements.Get(dropped);
        for (int i = 0; i + 1 < droppedElement.Count(); ++i)
            EXPECT_TRUE(mesh.NodeIdMap.Contains(t.vertices.Get(droppedElement[i]).modelVertex));

        // One node per model vertex, at the vertex's place.
        Dict<int, int> used;
        for (const auto entry : t.elements) {
            for (int i = 0; i + 1 < entry.value.Count(); ++i)
                used.Set(t.vertices.Get(entry.value[i]).modelVertex, 1);
        }
        EXPECT_EQ(mesh.Nodes.Count(), used.Count());
        EXPECT_EQ(mesh.NextNodeId, 1000 + used.Count());
        for (const auto entry : used) {
            const int node = mesh.NodeIdMap.Get(entry.key);
            EXPECT_EQ(mesh.VertexIdMap.Get(node), entry.key);
            const int first = t.modelToTemplate.Get(entry.key).first;
            EXPECT_TRUE(mesh.Nodes.Get(node) == t.vertices.Get(first).position);
        }

        // The front wedges: six-node wedges, or bricks whose front corners repeat.
        int wedgeRecords = 0;
        int collapsedRecords = 0;
        for (const auto entry : mesh.LinearElems) {
            const CrackRegion3D::LinearElem& element = entry.value;
            EXPECT_EQ(element.material, 5);
            wedgeRecords += element.cornerCount == 6 ? 1 : 0;
            if (element.cornerCount != 8 || element.nodes[0] != element.nodes[1])
                continue;
            ++collapsedRecords;
            EXPECT_EQ(element.nodes[4], element.nodes[5]);
            EXPECT_TRUE(mesh.FrontNodes.Contains(element.nodes[0]));
            EXPECT_TRUE(mesh.FrontNodes.Contains(element.nodes[4]));
        }
        const bool collapsed = frontType == TemplateParams::CollapsedBrickFront;
        EXPECT_EQ(wedgeRecords, collapsed ? 0 : writtenWedges);
        EXPECT_EQ(collapsedRecords, collapsed ? writtenWedges : 0);

        ASSERT_EQ(mesh.Fronts.Count(), 1);
        EXPECT_EQ(mesh.Fronts[0].second, t.frontId);
        EXPECT_FALSE(mesh.Fronts[0].third);
        EXPECT_EQ(mesh.Fronts[0].first.Count(), t.positionCount);
        for (int node : mesh.Fronts[0].first) {
            EXPECT_TRUE(mesh.FrontNodes.Contains(node));
            EXPECT_EQ(mesh.NodeSides.Get(node) & 16, 16);
        }
        EXPECT_EQ(mesh.FrontNodes.Count(), t.positionCount);
        ASSERT_EQ(mesh.SeamLines.Count(), 1);
        EXPECT_GT(mesh.SeamLines[0].first.Count(), 0);
        for (int node : mesh.SeamLines[0].first)
            EXPECT_NE(mesh.NodeSides.Get(node) & 0x180, 0);
        EXPECT_GT(mesh.CrackNodePairs.Count(), 0);
    }
}

namespace {

// A box of the crack-box loops with vertex ids from firstVertex + 1, corner lo
// and side size, faces firstFace + 1 ... + 6, outward normals on region0's side.
void AtAddBox(SolidModel& model, int firstFace, int firstVertex, const Trivex& lo, double size, int region0,
              int region1)
{
    struct Side {
        int corners[4];
        Trivex normal;
    };
    const Side sides[6] = {{{1, 4, 3, 2}, {0, 0, -1}}, {{5, 6, 7, 8}, {0, 0, 1}}, {{1, 2, 6, 5}, {0, -1, 0}},
                           {{3, 4, 8, 7}, {0, 1, 0}},  {{1, 5, 8, 4}, {-1, 0, 0}}, {{2, 3, 7, 6}, {1, 0, 0}}};
    for (int f = 0; f < 6; ++f) {
        List<int> ids;
        List<Trivex> points;
        for (int corner : sides[f].corners) {
            ids.Append(firstVertex + corner);
            points.Append(lo + size * T::CrackBoxPoint(corner));
        }
        model.AddFace(firstFace + f + 1, 1,
                      T::PlanarPolygonFace(firstFace + f + 1, ids, points, sides[f].normal, region0, region1));
    }
}

} // namespace

namespace {

// A template model of one face, 20, on the loop of the plain box's side
// A-B-F-E (returned), in a retained group of its own.
List<int> AtTemplateFaceOnBoxSide(SolidModel& templateFaces)
{
    const List<int> side = {T::kBoxA, T::kBoxB, T::kBoxF, T::kBoxE};
    List<Trivex> points;
    for (int v : side)
        points.Append(T::CrackBoxPoint(v));
    templateFaces.AddFace(20, 64, T::PlanarPolygonFace(20, side, points, {0, -1, 0}, -4, -5));
    templateFaces.AddRetainedGroup({20}, {1, 2, 6, 5});
    return side;
}

} // namespace

// Combining: faces the cut model groups keep their ids, the others are
// numbered on from above every grouped id; a template face on the loop of a
// cut-model face replaces it and brings its vertex flags, and the cut model's
// vertices keep theirs.
TEST(AddTemplateAssembly, CombineModels)
{
    SolidModel cut(0);
    T::BuildPlainBox(cut);
    cut.AddRetainedGroup({1, 2}, {1, 2, 3, 4});
    cut.vertices.Get(T::kBoxC).flags |= 128;
    cut.vertices.Get(T::kBoxA).flags |= 256;
    SolidModel templateFaces(0);
    const List<int> side = AtTemplateFaceOnBoxSide(templateFaces);

    int nextFaceId = -1;
    const std::unique_ptr<SolidModel> combined = AddTemplate::CombineModels(cut, templateFaces, nextFaceId);
    EXPECT_EQ(nextFaceId, 25);
    EXPECT_EQ(combined->faces.Count(), 6);
    for (int kept : {1, 2, 20})
        EXPECT_TRUE(combined->faces.Contains(kept)) << kept;
    EXPECT_EQ(combined->FindFaceByVertices(side), 20);
    EXPECT_EQ(combined->faces.Get(20).flags, 64);
    EXPECT_EQ(combined->faces.Get(20).region0, -4);
    for (int face : combined->FaceIds()) {
        if (face != 1 && face != 2 && face != 20) {
            EXPECT_GE(face, 21);
            EXPECT_LT(face, 25);
        }
    }
    EXPECT_EQ(combined->vertices.Get(T::kBoxA).flags & (64 | 256), 64 | 256);
    EXPECT_EQ(combined->vertices.Get(T::kBoxC).flags & (64 | 128), 128);
    EXPECT_EQ(combined->vertices.Get(T::kBoxB).flags & (128 | 256), 0);
    EXPECT_TRUE(combined->retainedGroupOfFace.Contains(20));
    EXPECT_TRUE(T::CheckSolidModel(*combined));

    // Face partners written before the combination follow the new face ids;
    // the face a template face replaced takes its entry away with it.
    const int replaced = cut.FindFaceByVertices(side);
    ASSERT_GE(replaced, 0);
    List<int> plain;
    for (int face : cut.FaceIds())
        if (face != 1 && face != 2 && face != replaced)
            plain.Append(face);
    ASSERT_GE(plain.Count(), 2);
    const int p = plain[0], q = plain[1];
    Dict<int, int> partners;
    partners.Set(p, q);
    partners.Set(q, -p);
    partners.Set(1, -1);
    partners.Set(replaced, 2);
    int next = -1;
    const std::unique_ptr<SolidModel> renamed = AddTemplate::CombineModels(cut, templateFaces, next, &partners);
    const int newP = renamed->FindFaceByVertices(cut.FaceVertices(p));
    const int newQ = renamed->FindFaceByVertices(cut.FaceVertices(q));
    ASSERT_GE(newP, 21);
    ASSERT_GE(newQ, 21);
    EXPECT_EQ(partners.Count(), 3);
    ASSERT_TRUE(partners.Contains(newP));
    ASSERT_TRUE(partners.Contains(newQ));
    EXPECT_EQ(partners.Get(newP), newQ);
    EXPECT_EQ(partners.Get(newQ), -newP);
    EXPECT_EQ(partners.Get(1), -1);
}

// A cut model that is dropped after hands its face geometry over: the
// combined model is the one the copying combination makes, down to the order
// of its face geometry, and the spent model is left without geometry.
TEST(AddTemplateAssembly, CombiningASpentCutModelGivesTheCopiedCombination)
{
    const auto makeCut = [](SolidModel& cut) {
        T::BuildPlainBox(cut);
        cut.AddRetainedGroup({1, 2}, {1, 2, 3, 4});
    };
    SolidModel templateFaces(0);
    AtTemplateFaceOnBoxSide(templateFaces);

    SolidModel kept(0);
    SolidModel spent(0);
    makeCut(kept);
    makeCut(spent);
    int copiedNext = -1;
    int takenNext = -1;
    const std::unique_ptr<SolidModel> copied = AddTemplate::CombineModels(kept, templateFaces, copiedNext);
    const std::unique_ptr<SolidModel> taken =
        AddTemplate::CombineModels(std::move(spent), templateFaces, takenNext);
    EXPECT_EQ(takenNext, copiedNext);
    EXPECT_EQ(spent.faceGeometry.Count(), 0);
    EXPECT_EQ(kept.faceGeometry.Count(), kept.faces.Count());
    EXPECT_TRUE(T::CheckSolidModel(*taken));
    EXPECT_EQ(taken->CheckConsistency(true), "");
    const auto keysOf = [](const auto& table) {
        std::vector<int> keys;
        for (const auto entry : table)
            keys.push_back(entry.key);
        return keys;
    };
    EXPECT_EQ(keysOf(taken->faces), keysOf(copied->faces));
    EXPECT_EQ(keysOf(taken->faceGeometry), keysOf(copied->faceGeometry));
    EXPECT_EQ(keysOf(taken->edges), keysOf(copied->edges));
    EXPECT_EQ(keysOf(taken->vertices), keysOf(copied->vertices));
    for (const auto entry : copied->faceGeometry) {
        SCOPED_TRACE(testing::Message() << "face " << entry.key);
        const Msh3D::TrimmedFace& f = entry.value;
        const Msh3D::TrimmedFace& g = taken->faceGeometry.Get(entry.key);
        EXPECT_EQ(std::vector<int>({g.id, g.region0, g.region1, g.kind}),
                  std::vector<int>({f.id, f.region0, f.region1, f.kind}));
        EXPECT_EQ(std::vector<int>(g.vertexIds.begin(), g.vertexIds.end()),
                  std::vector<int>(f.vertexIds.begin(), f.vertexIds.end()));
        ASSERT_EQ(g.paramPoints.Count(), f.paramPoints.Count());
        for (int i = 0; i < f.paramPoints.Count(); ++i)
            EXPECT_EQ(g.paramPoints[i], f.paramPoints[i]);
        EXPECT_EQ(g.paramTriangles.Count(), f.paramTriangles.Count());
        const SolidModel::FaceData& a = copied->faces.Get(entry.key);
        const SolidModel::FaceData& b = taken->faces.Get(entry.key);
        EXPECT_EQ(std::vector<int>(b.edgeLoop.begin(), b.edgeLoop.end()),
                  std::vector<int>(a.edgeLoop.begin(), a.edgeLoop.end()));
        EXPECT_EQ(b.flags, a.flags);
    }
}

// Region update: an inclusion (-6) gets the inclusion material even though
// no material is mapped for -6; a shell without a region on either side is
// removed with its partner entries.
TEST(AddTemplateAssembly, UpdateRegions)
{
    SolidModel model(0);
    AtAddBox(model, 0, 0, Trivex(0, 0, 0), 1.0, -1, 0);
    AtAddBox(model, 10, 10, Trivex(0.25, 0.25, 0.25), 0.5, 0, -6);
    AtAddBox(model, 20, 20, Trivex(5, 0, 0), 1.0, -1, -1);
    Dict<int, int> materials;
    materials.Set(0, 7);
    Dict<int, int> partners;
    partners.Set(21, 40);
    partners.Set(40, -21);
    partners.Set(3, 4);

    AddTemplate::UpdateRegions(model, 9, materials, partners);
    EXPECT_EQ(model.faces.Count(), 12);
    EXPECT_FALSE(model.faces.Contains(21));
    EXPECT_FALSE(partners.Contains(21));
    EXPECT_FALSE(partners.Contains(40));
    EXPECT_TRUE(partners.Contains(3));
    const int inclusion = model.faces.Get(11).region1;
    EXPECT_GT(inclusion, 0);
    EXPECT_EQ(materials.Get(inclusion), 9);
    EXPECT_EQ(materials.Get(0), 7);
}

// With templates: a template is built around the penny's front, the crack is
// opened as without templates, the template's elements are written valid, its
// front becomes a closed node path and the driver gets a copy of it.
TEST(AddTemplateWithTemplates, PennyCrackInABox)
{
    // Finer pennies have thinner crack faces towards the middle vertex.
    for (int sides : {6, 8, 12, 24}) {
        SCOPED_TRACE(sides);
        AtPenny penny(sides);
        ASSERT_NE(penny.cut, nullptr);
        penny.GroupCrackFaces();
        TemplateParams params;
        params.Radii = {0.05};
        params.NumRings = 2;
        params.NumCirc = 8;
        TemplateInsert::TemplateList templates;
        TemplateInsert::TemplateEdges edgeTable;
        AddTemplate::FrontTemplates frontTemplates;
        frontTemplates.Set(0, nullptr);
        const std::unique_ptr<SolidModel> model = AddTemplate::InsertWithTemplates(
            *penny.cut, penny.nextFaceId, penny.run.regionMaterials, params, penny.run.registry, templates,
            penny.run.record, penny.mesh, edgeTable, frontTemplates);
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(T::CheckSolidModel(*model));
        ExpectClosedRegion(*model);
        const List<UPair<int>> twins = TwinsOf(penny.run.record);
        EXPECT_EQ(twins.Count(), sides);
        ExpectTwinsCoincide(*model, twins);

        // The template's faces are in the model, bounding the region.
        int templateFaces = 0;
        for (int face : model->FaceIds())
            templateFaces += model->faces.Get(face).flags == 64 ? 1 : 0;
        EXPECT_GT(templateFaces, 0);
        EXPECT_GT(edgeTable.edges.Count(), 0);

        ASSERT_EQ(templates.Count(), 1);
        ASSERT_NE(frontTemplates.Get(0), nullptr);
        EXPECT_NE(frontTemplates.Get(0).get(), templates[0].get());
        EXPECT_EQ(frontTemplates.Get(0)->elements.Count(), templates[0]->elements.Count());
        // The outer crack-face vertices lie on the crack faces, not on their outer
        // edges: every brick of the template is valid, and written valid.
        int id = templates[0]->elementIdBase;
        for (const auto entry : templates[0]->elements) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(T::ElementVolume(*templates[0], entry.value).valid);
            ++id;
        }
        EXPECT_EQ(id, penny.mesh.TemplateElemEnd);
        ExpectValidTemplateElements(penny.mesh);
        for (const auto entry : penny.mesh.LinearElems)
            EXPECT_EQ(entry.value.material, 7);
        // The front path runs round the front, in the crack plane.
        ASSERT_EQ(penny.mesh.Fronts.Count(), 1);
        EXPECT_TRUE(penny.mesh.Fronts[0].third);
        EXPECT_EQ(penny.mesh.Fronts[0].first.Count(), templates[0]->positionCount);
        for (int node : penny.mesh.Fronts[0].first) {
            const Trivex& at = penny.mesh.Nodes.Get(node);
            EXPECT_NEAR(at.z, 0.5, 1e-9);
            EXPECT_NEAR(Distance(at, kPennyCentre), kPennyRadius, 1e-3);
        }
    }
}

// Fitting the templates into the body itself gives the model, the mesh and
// the records that fitting them into a copy gives, face for face.
TEST(AddTemplateWithTemplates, IntoTheBodyGivesTheCopysModel)
{
    TemplateParams params;
    params.Radii = {0.05};
    params.NumRings = 2;
    params.NumCirc = 8;
    AtPenny copied(8);
    AtPenny inPlace(8);
    ASSERT_NE(copied.cut, nullptr);
    ASSERT_NE(inPlace.cut, nullptr);
    copied.GroupCrackFaces();
    inPlace.GroupCrackFaces();
    TemplateInsert::TemplateList templates[2];
    TemplateInsert::TemplateEdges edgeTables[2];
    AddTemplate::FrontTemplates frontTemplates[2];
    const std::unique_ptr<SolidModel> a = AddTemplate::InsertWithTemplates(
        *copied.cut, copied.nextFaceId, copied.run.regionMaterials, params, copied.run.registry, templates[0],
        copied.run.record, copied.mesh, edgeTables[0], frontTemplates[0]);
    const std::unique_ptr<SolidModel> b = AddTemplate::InsertWithTemplatesInto(
        *inPlace.cut, inPlace.nextFaceId, inPlace.run.regionMaterials, params, inPlace.run.registry, templates[1],
        inPlace.run.record, inPlace.mesh, edgeTables[1], frontTemplates[1]);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(copied.nextFaceId, inPlace.nextFaceId);
    const auto ids = [](const List<int>& list) { return std::vector<int>(list.begin(), list.end()); };
    ASSERT_EQ(ids(a->FaceIds()), ids(b->FaceIds()));
    for (const int face : a->FaceIds()) {
        SCOPED_TRACE(face);
        const SolidModel::FaceData& x = a->faces.Get(face);
        const SolidModel::FaceData& y = b->faces.Get(face);
        EXPECT_EQ(ids(a->FaceVertices(face)), ids(b->FaceVertices(face)));
        EXPECT_EQ(x.flags, y.flags);
        EXPECT_EQ(x.region0, y.region0);
        EXPECT_EQ(x.region1, y.region1);
    }
    ASSERT_EQ(a->vertices.Count(), b->vertices.Count());
    for (const auto entry : a->vertices) {
        const SolidModel::VertexData* other = b->vertices.Find(entry.key);
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(entry.value.position, other->position);
        EXPECT_EQ(entry.value.flags, other->flags);
    }
    EXPECT_EQ(copied.mesh.Nodes.Count(), inPlace.mesh.Nodes.Count());
    EXPECT_EQ(copied.mesh.LinearElems.Count(), inPlace.mesh.LinearElems.Count());
    EXPECT_EQ(copied.run.record.facePartners.Count(), inPlace.run.record.facePartners.Count());
    EXPECT_EQ(edgeTables[0].edges.Count(), edgeTables[1].edges.Count());
}

// A crack in a symmetry plane is not opened: every crack face is entered
// without a partner.
TEST(AddTemplateWithTemplates, SymmetricCrackIsNotDoubled)
{
    AtPenny penny;
    ASSERT_NE(penny.cut, nullptr);
    penny.run.record.symmetricCrack = true;
    penny.run.record.fronts.Clear();
    const int faces = penny.cut->faces.Count();
    TemplateInsert::TemplateList templates;
    TemplateInsert::TemplateEdges edgeTable;
    AddTemplate::FrontTemplates frontTemplates;
    const std::unique_ptr<SolidModel> model = AddTemplate::InsertWithTemplates(
        *penny.cut, penny.nextFaceId, penny.run.regionMaterials, TemplateParams(), penny.run.registry, templates,
        penny.run.record, penny.mesh, edgeTable, frontTemplates);
    EXPECT_EQ(model->faces.Count(), faces);
    EXPECT_EQ(penny.run.record.facePartners.Count(), 6);
    for (const auto entry : penny.run.record.facePartners) {
        EXPECT_EQ(entry.value, -1);
        EXPECT_NE(model->faces.Get(entry.key).flags & AddTemplate::CrackFaceBit, 0);
    }
    EXPECT_EQ(penny.run.record.splitVertexSets.Count(), 0);
    EXPECT_EQ(penny.mesh.TemplateElemFirst, penny.mesh.TemplateElemEnd);
}

