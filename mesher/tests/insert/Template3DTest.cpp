#include "mesher/insert/NotchTemplate3D.h"
#include "mesher/insert/Template3D.h"

#include "mesher/tests/generate/FrontDescFixtures.h"

#include "geometry/SearchTreeSpline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

using Msh3D::FrontDesc;
using Msh3D::NotchDesc;
using Msh3D::NotchTemplate3D;
using Msh3D::SolidModel;
using Msh3D::NotchTempXCGeometry;
using Msh3D::Template3D;
using ZTools::TemplateParams;
using ZTools::Trivex;
namespace T = Msh3D::Testing;

namespace {

constexpr double kTplPi = std::numbers::pi;

// A crack template of the arc front, the description handed over.
std::unique_ptr<Template3D> TplCrackTemplate(T::ArcFront& arc, bool closed, const TemplateParams& params)
{
    auto front = std::make_unique<FrontDesc>(0.25, closed, arc.chains, &arc.geometry, arc.model, false);
    return std::make_unique<Template3D>(7, std::move(front), params, closed, false, &arc.model);
}

// What a template is asked after meshing, through its front description and
// its own records; equal for equal templates.
struct TplAnswers {
    Trivex point;
    Trivex tangent;
    double radius = 0.0;
    double length = 0.0;
    int segments = 0;
    int vertexId = -1;
    Trivex vertexPosition;
    int elementSize = 0;
    int numRings = 0;
};

TplAnswers TplAsk(Template3D& t)
{
    TplAnswers a;
    a.point = t.front->Point(0.3);
    a.tangent = t.front->Tangent(0.3);
    a.radius = t.front->Radius(0.6);
    a.length = t.front->Length(0.0, 1.0);
    a.segments = t.front->segs.Count();
    if (const int* id = t.vertexIndex.Find({1, 2, 1}))
        a.vertexId = *id;
    if (const Template3D::TemplateVertex* v = t.vertices.Find(a.vertexId))
        a.vertexPosition = v->position;
    if (const ZTools::List<int>* element = t.elements.Find(0))
        a.elementSize = element->Count();
    a.numRings = t.params.NumRings;
    return a;
}

void TplExpectSameAnswers(const TplAnswers& a, const TplAnswers& b)
{
    EXPECT_EQ(a.point, b.point);
    EXPECT_EQ(a.tangent, b.tangent);
    EXPECT_EQ(a.radius, b.radius);
    EXPECT_EQ(a.length, b.length);
    EXPECT_EQ(a.segments, b.segments);
    EXPECT_EQ(a.vertexId, b.vertexId);
    EXPECT_EQ(a.vertexPosition, b.vertexPosition);
    EXPECT_EQ(a.elementSize, b.elementSize);
    EXPECT_EQ(a.numRings, b.numRings);
}

// Records as a build would leave them: one vertex under (1, 2, 1), one element.
void TplFillRecords(Template3D& t)
{
    t.vertices.Set(0, Template3D::TemplateVertex{0, -1, Trivex(1.0, 2.0, 3.0), Template3D::FirstCrackFace, 0.1});
    t.vertexIndex.Set({1, 2, 1}, 0);
    t.vertexCount = 1;
    t.elements.Set(0, ZTools::List<int>{0, 0, 0, 0, 3});
    t.elementCount = 1;
    t.positionParam.Set(1, 0.5);
    t.positionCount = 2;
    t.segmentRanges.Append({0, 2});
    t.segmentStartsRun.Append(true);
    t.endTypes.Append({0, Template3D::FreeStart});
    t.freeStartPositions.Append(0);
    t.sectionCentres.Append(ZTools::List<Trivex>{Trivex(1.0, 0.0, 0.0)});
    t.frontVertices.Set(0, 0);
    t.faces.AppendDefault();
    t.regionCircCounts.Append(8);
    t.regionCircOffsets.Append(8);
    t.symmetryNormal = Trivex(0.0, 0.0, 1.0);
    t.wrapsAround = true;
}

// A closed (penny) and an open front: a template and its clone answer alike,
// and a change to the clone's records or description leaves the original.
TEST(Template3DModel, ClonesAreDeepForClosedAndOpenFronts) {
    struct FrontCase {
        int segments;
        double angle;
        bool closed;
    };
    const FrontCase cases[] = {{4, 2.0 * kTplPi, true}, {2, kTplPi / 2.0, false}};
    for (const FrontCase& c : cases) {
        SCOPED_TRACE(c.closed ? "closed" : "open");
        T::ArcFront arc(c.segments, c.angle, c.closed);
        auto original = TplCrackTemplate(arc, c.closed, TemplateParams());
        EXPECT_EQ(original->frontId, 7);
        EXPECT_EQ(original->closedFront, c.closed);
        EXPECT_EQ(original->body, &arc.model);
        EXPECT_EQ(original->vertexCount, 0);
        EXPECT_EQ(original->symmetryNormal, Trivex());
        TplFillRecords(*original);

        std::unique_ptr<Template3D> copy = original->Clone();
        const TplAnswers before = TplAsk(*original);
        TplExpectSameAnswers(TplAsk(*copy), before);
        EXPECT_NE(copy->front.get(), original->front.get());
        EXPECT_EQ(copy->body, original->body);
        EXPECT_EQ(copy->segmentRanges[0], original->segmentRanges[0]);
        EXPECT_EQ(copy->endTypes[0].second, Template3D::FreeStart);

        copy->vertices.Get(0).position = Trivex(9.0, 9.0, 9.0);
        copy->vertexIndex.Set({1, 2, 1}, 5);
        copy->elements.Get(0).Append(4);
        copy->params.NumRings = 11;
        copy->front->SetRadius(0.6, 3.0);
        copy->front->segs[0].geom.curve = ZTools::CubicBezCurve();
        TplExpectSameAnswers(TplAsk(*original), before);
    }
}

// The template owns its description: it and its clone answer the front's
// queries after the description's creator and the original are gone.
TEST(Template3DModel, QueriesOutliveTheBuildingDescription) {
    T::ArcFront arc(4, 2.0 * kTplPi, true);
    auto built = std::make_unique<FrontDesc>(0.25, true, arc.chains, &arc.geometry, arc.model, false);
    const Trivex point = built->Point(0.3);
    const Trivex direction = built->Direction(0.3, 0);
    const double radius = built->Radius(0.6);

    auto original = std::make_unique<Template3D>(1, built->Clone(), TemplateParams(), true, false, &arc.model);
    built.reset();
    std::unique_ptr<Template3D> copy = original->Clone();
    original.reset();

    EXPECT_EQ(copy->front->Point(0.3), point);
    EXPECT_EQ(copy->front->Direction(0.3, 0), direction);
    EXPECT_EQ(copy->front->Radius(0.6), radius);
    EXPECT_THROW(Template3D(1, nullptr, TemplateParams(), false, false, nullptr), ZTools::ArgumentError);
}

// Either tetrahedral switch makes the template's copy of the parameters use
// both, so elements and node runs follow one layout; the caller's record stays.
TEST(Template3DModel, TetrahedralSwitchesGoTogether) {
    struct TetCase {
        bool tetElems;
        int frontType;
        bool tetAfter;
        int frontTypeAfter;
    };
    const TetCase cases[] = {
        {false, TemplateParams::WedgeFront, false, TemplateParams::WedgeFront},
        {false, TemplateParams::CollapsedBrickFront, false, TemplateParams::CollapsedBrickFront},
        {true, TemplateParams::WedgeFront, true, TemplateParams::TetFront},
        {true, TemplateParams::CollapsedBrickFront, true, TemplateParams::TetFront},
        {false, TemplateParams::TetFront, true, TemplateParams::TetFront},
    };
    T::ArcFront arc(2, kTplPi / 2.0, false);
    for (const TetCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tetElems << " " << c.frontType);
        TemplateParams params;
        params.TetElems = c.tetElems;
        params.FrontElemType = c.frontType;
        auto t = TplCrackTemplate(arc, false, params);
        EXPECT_EQ(t->params.TetElems, c.tetAfter);
        EXPECT_EQ(t->params.FrontElemType, c.frontTypeAfter);
        EXPECT_EQ(params.TetElems, c.tetElems);
    }
}

// A template whose section sequences fail a given number of times.
class TplFailingTemplate : public Template3D {
public:
    using Template3D::Template3D;
    bool BuildSections(SectionSequence& sequence, int count, double radius, int startSide, int endSide,
                       const SegmentEnd& start, const SegmentEnd& end) override
    {
        if (failures > 0) {
            --failures;
            return false;
        }
        return Template3D::BuildSections(sequence, count, radius, startSide, endSide, start, end);
    }
    int failures = 0;
};

// A failed first attempt is retried in strict mode on a cleared template, so
// the retry builds the template once; a template already in strict mode is
// not retried. A failure of the last attempt is a TemplateError.
TEST(Template3DModel, StrictRetryStartsFromAClearedTemplate) {
    T::ArcFront arc(4, 2.0 * kTplPi, true);
    SolidModel::FaceGroupData surface;
    for (int face = 1; face <= 4; ++face)
        surface.faces.Append(face);
    arc.model.faceGroups.Set(1, surface);
    ZTools::SearchTreeSpline surfaces;
    ZTools::SearchTreeSpline edges;
    const auto make = [&arc](int failures, bool strict) {
        auto front = std::make_unique<FrontDesc>(0.25, true, arc.chains, &arc.geometry, arc.model, false);
        auto t = std::make_unique<TplFailingTemplate>(7, std::move(front), TemplateParams(), true, false, &arc.model);
        t->failures = failures;
        t->simpleIntersection = strict;
        TplFillRecords(*t);
        return t;
    };

    auto clean = make(0, false);
    clean->Build(surfaces, edges);
    EXPECT_FALSE(clean->simpleIntersection);
    EXPECT_GT(clean->elements.Count(), 0);

    auto retried = make(1, false);
    retried->Build(surfaces, edges);
    EXPECT_TRUE(retried->simpleIntersection);
    EXPECT_TRUE(retried->closedFront);
    EXPECT_EQ(retried->vertexCount, clean->vertexCount);
    EXPECT_EQ(retried->positionCount, clean->positionCount);
    EXPECT_EQ(retried->elements.Count(), clean->elements.Count());
    EXPECT_EQ(retried->segmentRanges.Count(), 1);
    EXPECT_EQ(retried->endTypes.Count(), clean->endTypes.Count());
    EXPECT_EQ(retried->freeStartPositions.Count(), 0);
    EXPECT_EQ(retried->sectionCentres.Count(), 1);
    EXPECT_EQ(retried->faces.Count(), 0);

    auto failed = make(2, false);
    EXPECT_THROW(failed->Build(surfaces, edges), Template3D::TemplateError);
    EXPECT_TRUE(failed->simpleIntersection);
    EXPECT_EQ(failed->vertexCount, 0);
    EXPECT_EQ(failed->elements.Count(), 0);
    EXPECT_EQ(failed->segmentRanges.Count(), 0);
    ASSERT_NE(failed->front, nullptr);
    EXPECT_EQ(failed->front->segs.Count(), 4);

    auto strict = make(1, true);
    EXPECT_THROW(strict->Build(surfaces, edges), Template3D::TemplateError);
    EXPECT_EQ(strict->failures, 0);
}

// Notch fronts: two segments with different draft angles (0.2 and 0.6).
struct TplNotchFront {
    T::ArcFront arc{2, kTplPi / 2.0, false};

    TplNotchFront()
    {
        const double drafts[2] = {0.2, 0.6};
        for (int i = 0; i < 2; ++i) {
            ZTools::FrontGeomSegment& g = arc.geometry[0][i];
            for (double& value : g.draftAngle)
                value = drafts[i];
            g.hasDraftAngle = true;
        }
    }

    std::unique_ptr<NotchTemplate3D> Template(const TemplateParams& params)
    {
        auto notch = std::make_unique<NotchDesc>(0.05, 0.25, false, arc.chains, &arc.geometry, arc.model);
        return std::make_unique<NotchTemplate3D>(3, std::move(notch), params, false, false, &arc.model);
    }
};

TemplateParams TplNotchParams(int paramType, double draftLocation)
{
    TemplateParams params;
    params.TemplateType = TemplateParams::NotchTemplate;
    params.NotchParamType = paramType;
    params.NotchNumRings = 3;
    params.NotchNumOnArc = 8;
    params.NotchTotalRadius = 0.25;
    params.NotchDraftLocation = draftLocation;
    return params;
}

void TplExpectSameSection(const NotchTempXCGeometry& a, const NotchTempXCGeometry& b)
{
    EXPECT_EQ(a.arcCount, b.arcCount);
    EXPECT_EQ(a.ringCount, b.ringCount);
    EXPECT_EQ(a.rootRadius, b.rootRadius);
    EXPECT_EQ(a.totalRadius, b.totalRadius);
    EXPECT_EQ(a.growthRatio, b.growthRatio);
    EXPECT_EQ(a.upperFlankDirection.x, b.upperFlankDirection.x);
    EXPECT_EQ(a.upperFlankDirection.y, b.upperFlankDirection.y);
}

// Each notch parameter kind builds the cross-section from its two given
// values and writes the derived third into the template's parameters; an
// unknown kind is ring count and arc count.
TEST(NotchTemplate3DModel, ParameterKindsPickTheCrossSection) {
    const NotchTempXCGeometry byRingsAndArc = NotchTempXCGeometry::FromRingsAndArcCount(0.05, 0.2, 1.0, 3, 8);
    const NotchTempXCGeometry byRingsAndRadius = NotchTempXCGeometry::FromRingsAndRadius(0.05, 0.2, 1.0, 3, 0.25);
    const NotchTempXCGeometry byRadiusAndArc = NotchTempXCGeometry::FromRadiusAndArcCount(0.05, 0.2, 1.0, 0.25, 8);
    struct KindCase {
        int paramType;
        const NotchTempXCGeometry* expected;
    };
    const KindCase cases[] = {
        {TemplateParams::RadiusAndNarc, &byRadiusAndArc},
        {TemplateParams::NringAndNarc, &byRingsAndArc},
        {TemplateParams::NringAndRadius, &byRingsAndRadius},
        {7, &byRingsAndArc},
    };
    TplNotchFront front;
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.paramType);
        auto t = front.Template(TplNotchParams(c.paramType, 0.25));
        TplExpectSameSection(t->xcParams, *c.expected);
        EXPECT_EQ(t->params.NotchNumRings, c.expected->ringCount);
        EXPECT_EQ(t->params.NotchNumOnArc, c.expected->arcCount);
        const bool radiusGiven =
            c.paramType == TemplateParams::NringAndRadius || c.paramType == TemplateParams::RadiusAndNarc;
        EXPECT_EQ(t->params.NotchTotalRadius, radiusGiven ? 0.25 : c.expected->totalRadius);
        EXPECT_GT(t->xcMesh.nodeCount, 0);
        EXPECT_EQ(t->xcMesh.layers.Count(), c.expected->ringCount);
    }
}

// Values the notch cross-section cannot be made of are refused as arguments.
TEST(NotchTemplate3DModel, BadCrossSectionValuesAreRefused) {
    TplNotchFront front;
    TemplateParams inside = TplNotchParams(TemplateParams::RadiusAndNarc, 0.25);
    inside.NotchTotalRadius = 0.01;
    EXPECT_THROW(front.Template(inside), ZTools::ArgumentError);
    TemplateParams noRings = TplNotchParams(TemplateParams::NringAndNarc, 0.25);
    noRings.NotchNumRings = 0;
    EXPECT_THROW(front.Template(noRings), ZTools::ArgumentError);
    auto zeroRoot = std::make_unique<NotchDesc>(0.0, 0.25, false, front.arc.chains, &front.arc.geometry,
                                                front.arc.model);
    EXPECT_THROW(NotchTemplate3D(3, std::move(zeroRoot), TplNotchParams(1, 0.25), false, false, nullptr),
                 ZTools::ArgumentError);
}

// The draft angle is read at the draft location past the front's reference
// parameter; a negative location counts back from the end of the front.
TEST(NotchTemplate3DModel, DraftAngleAtTheDraftLocation) {
    struct LocationCase {
        double location;
        double angle;
    };
    const LocationCase cases[] = {{0.25, 0.2}, {0.75, 0.6}, {1.25, 0.2}, {-0.25, 0.6}};
    TplNotchFront front;
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.location);
        auto t = front.Template(TplNotchParams(TemplateParams::NringAndNarc, c.location));
        TplExpectSameSection(t->xcParams, NotchTempXCGeometry::FromRingsAndArcCount(0.05, c.angle, 1.0, 3, 8));
    }
}

// The vertices of a notch ring are the cross-section mesh nodes of that
// ring, each once, in increasing sector order around the ring.
TEST(NotchTemplate3DModel, RingVerticesRunAroundTheRing) {
    TplNotchFront front;
    auto t = front.Template(TplNotchParams(TemplateParams::NringAndNarc, 0.25));
    for (int ring = 0; ring <= t->xcMesh.layers.Count(); ++ring) {
        SCOPED_TRACE(ring);
        const ZTools::List<int> ids = t->NotchRingVertices(ring);
        ASSERT_GT(ids.Count(), 2);
        for (int i = 0; i < ids.Count(); ++i) {
            EXPECT_EQ(t->xcMesh.nodes.Get(ids[i]).ring, ring);
            if (i > 0) {
                EXPECT_NE(ids[i], ids[i - 1]);
                EXPECT_LT(t->xcMesh.nodes.Get(ids[i - 1]).sector, t->xcMesh.nodes.Get(ids[i]).sector);
            }
        }
        if (ring > 0) {
            EXPECT_EQ(ids.Count(), t->xcMesh.layers[ring - 1].Count() + 1);
        }
    }
    // The angle positions are those of the outer ring's vertices.
    EXPECT_EQ(t->GetAngles(0.5, 0, true).Count(), t->NotchRingVertices(t->params.NotchNumRings).Count());
    // Ring 0 starts the diagonal parity at 0: even position plus index.
    EXPECT_TRUE(t->DiagonalParity(2, 0, 4));
    EXPECT_FALSE(t->DiagonalParity(2, 0, 3));
}

// A notch clone is a notch template with its own description and its own
// cross-section mesh.
TEST(NotchTemplate3DModel, CloneOwnsItsCrossSection) {
    TplNotchFront front;
    auto original = front.Template(TplNotchParams(TemplateParams::NringAndNarc, 0.25));
    original->arcParity.Append(1);
    std::unique_ptr<Template3D> copy = original->Clone();
    auto* notchCopy = dynamic_cast<NotchTemplate3D*>(copy.get());
    ASSERT_NE(notchCopy, nullptr);
    EXPECT_EQ(&notchCopy->Notch(), notchCopy->front.get());
    EXPECT_NE(&notchCopy->Notch(), &original->Notch());
    EXPECT_EQ(notchCopy->Notch().NotchRadius(0.5), 0.05);
    EXPECT_EQ(notchCopy->xcMesh.nodeCount, original->xcMesh.nodeCount);
    EXPECT_EQ(notchCopy->arcParity.Count(), 1);

    const int nodes = original->xcMesh.nodes.Count();
    const int layers = original->xcMesh.layers.Count();
    notchCopy->xcMesh.nodes.Clear();
    notchCopy->xcMesh.layers.Clear();
    notchCopy->xcParams.ringCount = 99;
    notchCopy->Notch().notchSegs[0].rootRadiusStart = 1.0;
    EXPECT_EQ(original->xcMesh.nodes.Count(), nodes);
    EXPECT_EQ(original->xcMesh.layers.Count(), layers);
    EXPECT_EQ(original->xcParams.ringCount, 3);
    EXPECT_EQ(original->Notch().NotchRadius(0.25), 0.05);
}

} // namespace

namespace {

// The flat triangle patch S(u, v) = (u, v, 0), u + v <= 1.
ZTools::CubicBezSurf TplFlatPatch()
{
    const Trivex points[10] = {{0, 1, 0},         {0, 2 / 3.0, 0},     {1 / 3.0, 2 / 3.0, 0}, {0, 1 / 3.0, 0},
                               {1 / 3.0, 1 / 3.0, 0}, {2 / 3.0, 1 / 3.0, 0}, {0, 0, 0},             {1 / 3.0, 0, 0},
                               {2 / 3.0, 0, 0},   {1, 0, 0}};
    return ZTools::CubicBezSurf(true, points, false);
}

} // namespace

// Vertices pulled onto a body face (section sampling, notch sections, the
// triangles' thirds) take the foot on the face, even beside its edge, where the
// plain closest-point search of the tree snaps to the edge; a point past the
// face's edges takes the edge point, and an empty tree leaves the point.
TEST(Template3D, NearestOnSurfaceKeepsTheFootOnTheFace)
{
    ZTools::SearchTreeSpline faces;
    faces.ids.Append(3);
    faces.patches.Set(3, TplFlatPatch());
    faces.BuildTree();
    struct Case {
        const char* name;
        Trivex point;
        Trivex expected;
    };
    const Case cases[] = {
        {"above the middle", {0.2, 0.3, 0.4}, {0.2, 0.3, 0.0}},
        {"beside the edge v = 0", {0.5, 0.02, 0.3}, {0.5, 0.02, 0.0}},
        {"below, beside the edge u = 0", {0.01, 0.6, -0.2}, {0.01, 0.6, 0.0}},
        {"past the long edge", {1.0, 1.0, 0.0}, {0.5, 0.5, 0.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(Template3D::NearestOnSurface(faces, c.point).Distance(c.expected), 0.0, 1e-9);
    }
    ZTools::SearchTreeSpline empty;
    const Trivex lone(0.3, 0.3, 2.0);
    EXPECT_EQ(Template3D::NearestOnSurface(empty, lone).Distance(lone), 0.0);
}
