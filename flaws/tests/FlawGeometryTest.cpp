#include "flaws/tests/FlawTestPatches.h"

#include "base/ExceptBase.h"
#include "base/tests/WarningCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using ZTools::CubicBezSurf;
using ZTools::FlawGeometry;
using ZTools::FlatFlawPatch;
using ZTools::FrontGeomSegment;
using ZTools::List;
using ZTools::PatchEdgeFrontSegment;
using ZTools::SquareFlaw;
using ZTools::Trivex;

namespace {

List<int> FlawIds(std::initializer_list<int> ids)
{
    List<int> list;
    for (int id : ids)
        list.Append(id);
    return list;
}

void ExpectFlawPoint(const Trivex& actual, const Trivex& expected, double tolerance = 1e-12)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST(FlawGeometry, NewFlawsAndIds)
{
    FlawGeometry flaw;
    EXPECT_EQ(flaw.flawKind, FlawGeometry::UnknownKind);
    EXPECT_EQ(flaw.nextVertexId, 1);
    ASSERT_EQ(flaw.templateParams.Radii.Count(), 1);
    flaw.UpdateNextVertexId();
    EXPECT_EQ(flaw.nextVertexId, 2);

    const CubicBezSurf patch = FlatFlawPatch(Trivex(0, 0, 0), Trivex(1, 0, 0), Trivex(0, 1, 0));
    flaw.nextVertexId = 1;
    flaw.AddPatch(5, 2, 9, patch);
    EXPECT_EQ(flaw.nextVertexId, 10);
    EXPECT_EQ(flaw.vertices.Count(), 0);
    flaw.RebuildVertices();
    EXPECT_EQ(flaw.vertices.Count(), 3);
    ExpectFlawPoint(flaw.vertices.Get(2), Trivex(1, 0, 0));

    // A shared id takes the position of the later patch.
    flaw.AddPatch(2, 11, 12, FlatFlawPatch(Trivex(7, 0, 0), Trivex(8, 0, 0), Trivex(7, 1, 0)));
    flaw.RebuildVertices();
    ExpectFlawPoint(flaw.vertices.Get(2), Trivex(7, 0, 0));
    EXPECT_DOUBLE_EQ(FlawGeometry::CornerArea(patch), 0.5);
    EXPECT_DOUBLE_EQ(flaw.MeanPatchArea(), 0.5);

    flaw.ClearSurface();
    EXPECT_EQ(flaw.patches.Count(), 0);
    EXPECT_EQ(flaw.nextVertexId, 13);

    ZTools::TemplateParams notchParams;
    notchParams.TemplateType = ZTools::TemplateParams::NotchTemplate;
    const FlawGeometry notch(FlawGeometry::ThroughNotchType, notchParams);
    EXPECT_EQ(notch.flawKind, FlawGeometry::Notch);
    EXPECT_EQ(notch.templateParams.TemplateType, ZTools::TemplateParams::NotchTemplate);
    EXPECT_EQ(FlawGeometry(FlawGeometry::EllipsoidVoidType).flawKind, FlawGeometry::Void);
}

TEST(FlawGeometry, MergeGivesFreshIds)
{
    FlawGeometry flaw = SquareFlaw();
    flaw.DeletePatches(FlawIds({1}));
    EXPECT_EQ(flaw.vertices.Count(), 3);
    flaw.nextVertexId = 4;
    flaw.fronts.Append(FlawIds({1, 2}));
    FlawGeometry other = SquareFlaw(Trivex(5, 0, 0));
    other.fronts.Append(FlawIds({4, 1}));
    other.CollectFrontEdges();

    flaw.Merge(other);
    EXPECT_EQ(flaw.crackType, FlawGeometry::GenericCrack);
    EXPECT_EQ(flaw.nextVertexId, 8);
    EXPECT_EQ(flaw.vertices.Count(), 7);
    ASSERT_EQ(flaw.patches.Count(), 3);
    for (int p = 1; p < 3; ++p) {
        for (int corner = 0; corner < 3; ++corner) {
            const int id = flaw.patches[p].vertexIds[corner];
            EXPECT_GE(id, 4);
            EXPECT_LE(id, 7);
            // Each merged id keeps the position of its vertex.
            const int control[3] = {0, 6, 9};
            ExpectFlawPoint(flaw.vertices.Get(id), flaw.patches[p].surface.controlPoints[control[corner]]);
        }
    }
    ASSERT_EQ(flaw.fronts.Count(), 2);
    EXPECT_EQ(flaw.fronts[1].Count(), 2);
    ExpectFlawPoint(flaw.vertices.Get(flaw.fronts[1][0]), Trivex(5, 1, 0));
    EXPECT_EQ(flaw.frontGeometry.Count(), 1);

    // A front id that is no vertex of the other flaw stops the merge before it changes anything.
    FlawGeometry broken = SquareFlaw();
    broken.fronts.Append(FlawIds({1, 99}));
    EXPECT_THROW(flaw.Merge(broken), ZTools::LookupError);
    EXPECT_EQ(flaw.patches.Count(), 3);
    EXPECT_EQ(flaw.nextVertexId, 8);
}

TEST(FlawGeometry, DeletePatchesKeepsTheOthers)
{
    FlawGeometry flaw = SquareFlaw();
    flaw.AddPatch(3, 2, 5, FlatFlawPatch(Trivex(1, 1, 0), Trivex(1, 0, 0), Trivex(2, 0, 0)));
    flaw.RebuildVertices();
    flaw.DeletePatches(FlawIds({0, 2}));
    ASSERT_EQ(flaw.patches.Count(), 1);
    EXPECT_EQ(flaw.patches[0].vertexIds[2], 4);
    EXPECT_EQ(flaw.vertices.Count(), 3);
    EXPECT_FALSE(flaw.vertices.Contains(2));
}

TEST(FlawGeometry, FrontEdgesFollowThePatchEdge)
{
    struct FrontCase {
        const char* kind;
        int flawKind;
    };
    const FrontCase cases[] = {{"crack", FlawGeometry::Crack}, {"notch", FlawGeometry::Notch}};
    for (const FrontCase& c : cases) {
        SCOPED_TRACE(c.kind);
        FlawGeometry flaw;
        flaw.flawKind = c.flawKind;
        // A curved patch so that the edge curve is no straight line.
        const Trivex n0 = Trivex(0.2, 0, 1).Normalized(), n1 = Trivex(-0.3, 0.1, 1).Normalized();
        const Trivex n2 = Trivex(0, -0.2, 1).Normalized();
        const CubicBezSurf patch(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0), n0, n1, n2);
        flaw.AddPatch(1, 2, 3, patch);
        flaw.RebuildVertices();
        flaw.fronts.Append(FlawIds({2, 3}));  // edge 1 runs from corner 1 to corner 2
        flaw.fronts.Append(FlawIds({7}));
        flaw.CollectFrontEdges();
        ASSERT_EQ(flaw.frontGeometry.Count(), 2);
        EXPECT_EQ(flaw.frontGeometry[1].Count(), 0);
        ASSERT_EQ(flaw.frontGeometry[0].Count(), 1);
        const FrontGeomSegment& segment = flaw.frontGeometry[0][0];
        ZTools::CubicBezCurve edge = patch.EdgeCurve(1);
        if (c.flawKind != FlawGeometry::Crack)
            edge.Reverse();
        for (int k = 0; k < 4; ++k)
            ExpectFlawPoint(segment.curve.controlPoints[k], edge.controlPoints[k], 1e-12);
        EXPECT_FALSE(segment.hasDraftAngle);
        for (int l = 0; l < 4; ++l) {
            SCOPED_TRACE(l);
            const double t = l / 3.0;
            const Trivex x = segment.localX.Evaluate(t);
            EXPECT_NEAR(x.Length(), 1.0, 1e-12);
            EXPECT_NEAR(x.Dot(edge.Tangent(t).Normalized()), 0.0, 1e-12);
            // The same side for both kinds: ahead of the front, away from the patch.
            const double u = c.flawKind == FlawGeometry::Crack ? t : 1.0 - t;
            EXPECT_NEAR(x.Dot(patch.Normal(u, 0.0)), 0.0, 1e-12);
            EXPECT_LT(x.Dot(Trivex(0, 1, 0) - segment.curve.Evaluate(t)), 0.0);
        }
    }
}

TEST(FlawGeometry, FrontFramesOfAPatchWithAPointNotFiniteAreNotANumber)
{
    // The patch's normals along edge 0 give points 5, 8 and 9 the weight
    // zero, and zero times an infinity or a NaN is a NaN: the frames must
    // carry it, as the normals of such a patch do, while the edge curve,
    // whose own points are finite, stays as it is.
    const double notFinite[] = {INFINITY, -INFINITY, NAN};
    for (const int point : {5, 8, 9})
        for (const double value : notFinite) {
            SCOPED_TRACE(testing::Message() << "point " << point << " coordinate " << value);
            FlawGeometry flaw;
            flaw.flawKind = FlawGeometry::Crack;
            CubicBezSurf patch(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0), Trivex(0.2, 0, 1).Normalized(),
                               Trivex(-0.3, 0.1, 1).Normalized(), Trivex(0, -0.2, 1).Normalized());
            patch.controlPoints[point].z = value;
            flaw.AddPatch(1, 2, 3, patch);
            flaw.RebuildVertices();
            flaw.fronts.Append(FlawIds({1, 2})); // edge 0, from corner 0 to corner 1
            flaw.CollectFrontEdges();
            ASSERT_EQ(flaw.frontGeometry.Count(), 1);
            ASSERT_EQ(flaw.frontGeometry[0].Count(), 1);
            const FrontGeomSegment& segment = flaw.frontGeometry[0][0];
            const ZTools::CubicBezCurve edge = patch.EdgeCurve(0);
            for (int k = 0; k < 4; ++k) {
                ExpectFlawPoint(segment.curve.controlPoints[k], edge.controlPoints[k], 1e-12);
                const Trivex& x = segment.localX.controlPoints[k];
                EXPECT_TRUE(std::isnan(x.x) && std::isnan(x.y) && std::isnan(x.z)) << "frame point " << k;
            }
        }
}

/// Whether two coordinates are the same bits, or both NaN (which NaN an
/// operation on two of them returns is the compiler's choice).
bool SameBitsOrBothNaN(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0 || (std::isnan(a) && std::isnan(b));
}

void ExpectSameCurve(const ZTools::CubicBezCurve& actual, const ZTools::CubicBezCurve& expected, const char* name)
{
    for (int k = 0; k < 4; ++k) {
        const Trivex& a = actual.controlPoints[k];
        const Trivex& e = expected.controlPoints[k];
        EXPECT_TRUE(SameBitsOrBothNaN(a.x, e.x) && SameBitsOrBothNaN(a.y, e.y) && SameBitsOrBothNaN(a.z, e.z))
            << name << " point " << k << ": (" << a.x << ", " << a.y << ", " << a.z << ") instead of (" << e.x
            << ", " << e.y << ", " << e.z << ")";
    }
}

TEST(FlawGeometry, FrontSegmentsAreTheEdgeSamplesToTheBit)
{
    // The segment along a patch edge is the edge curve and the local x
    // (tangent and patch normal crossed, normalised) taken at t = 0, 1/3,
    // 2/3 and 1 and interpolated: built here from the curve's and the
    // patch's own evaluations, every bit must agree, the signs of zeros
    // included, whatever shortcuts the sampling takes.
    const double along[3][4][2] = {
        {{0.0, 1.0}, {0.0, 2.0 / 3.0}, {0.0, 1.0 / 3.0}, {0.0, 0.0}},
        {{0.0, 0.0}, {1.0 / 3.0, 0.0}, {2.0 / 3.0, 0.0}, {1.0, 0.0}},
        {{1.0, 0.0}, {2.0 / 3.0, 1.0 / 3.0}, {1.0 / 3.0, 2.0 / 3.0}, {0.0, 1.0}},
    };
    const CubicBezSurf curved(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0), Trivex(0.2, 0, 1).Normalized(),
                              Trivex(-0.3, 0.1, 1).Normalized(), Trivex(0, -0.2, 1).Normalized());
    struct PatchCase {
        const char* name;
        CubicBezSurf patch;
    };
    std::vector<PatchCase> patches = {{"curved", curved}};
    // Flat in z = -0 with the corners' x = -0 or y = -0: products and sums
    // of signed zeros all over the frames.
    CubicBezSurf negativeZeros = FlatFlawPatch(Trivex(0, 0, 0), Trivex(2, 0, 0), Trivex(0, 2, 0));
    for (Trivex& point : negativeZeros.controlPoints) {
        point.z = -0.0;
        if (point.x == 0.0)
            point.x = -0.0;
        if (point.y == 0.0)
            point.y = -0.0;
    }
    patches.push_back({"negative zeros", negativeZeros});
    // Finite coordinates, up to 1e308, whose sum overflows.
    CubicBezSurf huge = curved;
    for (Trivex& point : huge.controlPoints)
        point = point * 5e307;
    patches.push_back({"huge", huge});
    CubicBezSurf large = curved;
    for (Trivex& point : large.controlPoints)
        point = point * 1e150;
    patches.push_back({"large", large});
    CubicBezSurf infinite = curved;
    infinite.controlPoints[4].x = -INFINITY;
    patches.push_back({"infinite point", infinite});
    CubicBezSurf notANumber = curved;
    notANumber.controlPoints[5].y = NAN;
    patches.push_back({"NaN point", notANumber});
    // Uneven points, a few of their coordinates zeros of either sign: the
    // four lanes add terms that a point's own sum leaves out.
    CubicBezSurf uneven = curved;
    for (int k = 0; k < 10; ++k) {
        Trivex& point = uneven.controlPoints[k];
        point = point + Trivex(0.37 * k * k - 1.1 * k, 0.53 * k - 0.07 * k * k, 0.11 * (k % 4) - 0.2);
        if (k % 3 == 1)
            point.x = k % 2 ? -0.0 : 0.0;
        if (k % 4 == 2)
            point.z = -0.0;
    }
    patches.push_back({"uneven", uneven});
    // Normals along edges 1 and 2 from the edge pair rather than the patch.
    CubicBezSurf flagged = curved;
    flagged.flags = 1;
    patches.push_back({"flagged", flagged});
    const int kinds[] = {FlawGeometry::Crack, FlawGeometry::Notch, FlawGeometry::Void};
    for (const PatchCase& c : patches)
        for (const int kind : kinds)
            for (int edge = 0; edge < 3; ++edge) {
                SCOPED_TRACE(testing::Message() << c.name << ", kind " << kind << ", edge " << edge);
                FlawGeometry flaw;
                flaw.flawKind = kind;
                flaw.AddPatch(1, 2, 3, c.patch);
                flaw.RebuildVertices();
                flaw.fronts.Append(FlawIds({1 + edge, 1 + (edge + 1) % 3}));
                flaw.CollectFrontEdges();
                ASSERT_EQ(flaw.frontGeometry.Count(), 1);
                ASSERT_EQ(flaw.frontGeometry[0].Count(), 1);
                const bool crack = kind == FlawGeometry::Crack;
                ZTools::CubicBezCurve edgeCurve = c.patch.EdgeCurve(edge);
                if (!crack)
                    edgeCurve.Reverse();
                Trivex points[4], localX[4];
                for (int l = 0; l < 4; ++l) {
                    const double t = l / 3.0;
                    const double* uv = along[edge][crack ? l : 3 - l];
                    const Trivex tangent = edgeCurve.Tangent(t), normal = c.patch.Normal(uv[0], uv[1]);
                    points[l] = edgeCurve.Evaluate(t);
                    localX[l] = (crack ? tangent.Cross(normal) : normal.Cross(tangent)).Normalized();
                }
                const double noDraft[4] = {};
                const FrontGeomSegment expected(points, localX, noDraft, true);
                const FrontGeomSegment& segment = flaw.frontGeometry[0][0];
                ExpectSameCurve(segment.curve, expected.curve, "curve");
                ExpectSameCurve(segment.localX, expected.localX, "local x");
                EXPECT_FALSE(segment.hasDraftAngle);
                EXPECT_EQ(std::memcmp(segment.draftAngle, expected.draftAngle, sizeof(segment.draftAngle)), 0);
                // The same from the paired lanes, what processors without
                // the wider ones make, and from whichever this one takes.
                for (const bool pairsOnly : {true, false}) {
                    SCOPED_TRACE(pairsOnly ? "pairs only" : "widest lanes");
                    const FrontGeomSegment alone = PatchEdgeFrontSegment(c.patch, edge, crack, pairsOnly);
                    ExpectSameCurve(alone.curve, expected.curve, "curve");
                    ExpectSameCurve(alone.localX, expected.localX, "local x");
                    EXPECT_FALSE(alone.hasDraftAngle);
                    EXPECT_EQ(std::memcmp(alone.draftAngle, expected.draftAngle, sizeof(alone.draftAngle)), 0);
                }
            }
}

TEST(FlawGeometry, FrontPairThatIsNoEdgeIsWarnedAndSkipped)
{
    ZTools::WarningCapture warnings;
    FlawGeometry flaw = SquareFlaw();
    flaw.fronts.Append(FlawIds({1, 2, 4, 1}));  // (2, 4) is no patch edge
    flaw.CollectFrontEdges();
    ASSERT_EQ(flaw.frontGeometry.Count(), 1);
    EXPECT_EQ(flaw.frontGeometry[0].Count(), 2);
    ASSERT_EQ(warnings.Messages().size(), 1u);
    EXPECT_EQ(warnings.Messages()[0], "WARNING Error collecting front edges");
}
