/*
 * Runs FlawFront::FitFronts as a whole, from the growth data or directly set points to the fitted
 * fronts, and checks the shape, the pairing with the old points, the warnings and the changes made
 * to the parameters. FitFronts returns true on failure, so a successful fit is an ASSERT_FALSE
 * here. The parameter list goes in and comes out: the driver pads it to one record per front and
 * may switch a record to another kind of fit. GrownLines serves the tests on straight fronts,
 * while the curved ones build their own flaw. In both cases the model surface is handed over as a
 * raw pointer and has to outlive the flaw.
 */
#include "growth/step/FlawFront.h"

#include "base/tests/WarningCapture.h"
#include "growth/tests/step/FlawFrontFixtures.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

namespace ZTools {
namespace {

using namespace FlawFrontFixtures;

// Compared with the captured messages as a whole string, so the wording and the prefix must match
// exactly.
const char* const kPartialNotice = "WARNING Fitting modified automatically for partial extension";

// Straight fronts across the box [0, 10]³ along y at x = 2 (and x = 4 for a
// second front), z = 5, grown along x by the given extensions.
struct GrownLines {
    CurrentFronts fronts;
    CrackGrowthData data;
    // Must stay declared before flaw: members are destroyed in reverse order, so the flaw goes
    // first and never holds a pointer to a deleted box.
    std::unique_ptr<SearchTreePoly> box = BoxSurface({0, 0, 0}, {10, 10, 10});
    std::unique_ptr<FlawFront> flaw;

    // One inner list per front and one extension per front point. With segments = 0 the current
    // front gets one segment for each gap between points, so 11 points give 10 segments.
    explicit GrownLines(const List<List<double>>& extensions, int segments = 0)
    {
        for (int f = 0; f < extensions.Count(); ++f) {
            const int n = extensions[f].Count();
            // Front 0 lies at x = 2 and front 1 at x = 4. With an extension of 1 the first grows
            // to x = 3 and does not reach the second.
            const Trivex a(2.0 + 2 * f, 0, 5), b(2.0 + 2 * f, 10, 5);
            fronts.AddLine(a, b, segments > 0 ? segments : std::max(n - 1, 1), {0, 0, 1});
            AddGrowthFront(data, Row(a, b, n), extensions[f], Frame({1, 0, 0}, {0, 0, 1}));
        }
        flaw = std::make_unique<FlawFront>(fronts.points, fronts.normals, fronts.segments, data);
        flaw->SetModelSurface(box.get());
    }

    // Fits every front as open; true when the fit failed.
    bool Fit(FitParamList& params, bool autoAdjust = true)
    {
        // FitFronts takes one closed flag for each front, so the list is sized from the fronts the
        // flaw has read.
        List<bool> closed;
        for (int f = 0; f < flaw->extensions.Count(); ++f)
            closed.Append(false);
        return flaw->FitFronts(params, closed, outNew, outOld, outExt, autoAdjust);
    }

    // Filled by Fit and indexed by front, then point. The three lists stay paired, so entry k of
    // one belongs to entry k of the others.
    List<List<Trivex>> outNew, outOld;
    List<List<double>> outExt;
};

// Returns a single record that differs from the default only in its kind of fit; the driver makes
// copies of it when there are more fronts.
FitParamList DriverParams(FitFrontParams::SmoothingOpts kind)
{
    FitFrontParams::FitData record;
    record.smoothingType = kind;
    return {record};
}

int Occurrences(const std::vector<std::string>& messages, const std::string& text)
{
    return static_cast<int>(std::count(messages.begin(), messages.end(), text));
}

TEST(FlawFrontFitDriver, StraightFrontWithFixedOrderPolynomial)
{
    // Points at y = 0, 1, ..., 10 on x = 2, each advanced by 1, so an exact fit lies on x = 3.
    GrownLines straight({Same(1.0, 11)});
    FitParamList params;   // the default record: a fixed-order cubic
    WarningCapture warnings;
    ASSERT_FALSE(straight.Fit(params));
    ASSERT_EQ(straight.outNew.Count(), 1);
    const List<Trivex>& fitted = straight.outNew[0];
    ASSERT_GE(fitted.Count(), 9);
    for (const Trivex& p : fitted) {
        EXPECT_NEAR(p.x, 3.0, 1e-9);
        EXPECT_NEAR(p.z, 5.0, 1e-9);
    }
    // The fitted front has to stick out of the box at both ends, although the old front stops
    // exactly on the faces y = 0 and y = 10.
    EXPECT_LT(fitted[0].y, 0.0);
    EXPECT_GT(fitted[-1].y, 10.0);
    // Long end segments are split; the old partners and extensions stay paired.
    ASSERT_EQ(straight.outOld[0].Count(), fitted.Count());
    ASSERT_EQ(straight.outExt[0].Count(), fitted.Count());
    for (int k = 0; k < fitted.Count(); ++k) {
        SCOPED_TRACE(k);
        const Trivex& partner = straight.outOld[0][k];
        EXPECT_NEAR(partner.x, 2.0, 1e-12);
        // The old front ends on the faces, so a fitted end outside the box is paired with the end
        // of the old front: a point at y = -1 is compared with y = 0.
        EXPECT_NEAR(partner.y, std::clamp(fitted[k].y, 0.0, 10.0), 0.2);
    }
    EXPECT_TRUE(warnings.Messages().empty());
}

TEST(FlawFrontFitDriver, QuarterEllipseWithMovingPolynomial)
{
    // A corner crack in the box [0, 6]² × [-2, 2]: the current front a quarter
    // ellipse of semi-axes 2.7 and 1.7, the new points on one of 3 and 2 with noise.
    auto box = BoxSurface({0, 0, -2}, {6, 6, 2});
    CurrentFronts fronts;
    List<Trivex> current;
    for (int k = 0; k <= 20; ++k) {
        const double angle = 0.5 * std::numbers::pi * k / 20;
        current.Append(Trivex(2.7 * std::cos(angle), 1.7 * std::sin(angle), 0));
    }
    fronts.AddPolyline(current, {0, 0, 1});
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, CrackGrowthData());
    flaw.SetModelSurface(box.get());
    flaw.surfaceTol = 0.05;
    List<Trivex> grown;
    const double noise = 1e-3;
    for (int k = 0; k <= 40; ++k) {
        const double angle = 0.5 * std::numbers::pi * k / 40;
        // The noise comes from a sine of the index, not from a random generator, so each run sees
        // the same points. It is at most 0.001 in size.
        const double wobble = noise * std::sin(7.3 * k);
        grown.Append(Trivex((3 + wobble) * std::cos(angle), (2 + wobble) * std::sin(angle), 0));
    }
    // The growth data passed to the constructor is empty, so the new points have to be set here
    // before the fit.
    ASSERT_TRUE(flaw.SetNewFronts({grown}));

    FitParamList params = DriverParams(FitFrontParams::MOVING_POLY);
    List<List<Trivex>> outNew, outOld;
    List<List<double>> outExt;
    ASSERT_FALSE(flaw.FitFronts(params, {false}, outNew, outOld, outExt, true));
    const List<Trivex>& fitted = outNew[0];
    ASSERT_GE(fitted.Count(), 30);
    // Leaves out three points at each end, where the front is carried on past the faces and need
    // not follow the ellipse.
    for (int k = 3; k + 3 < fitted.Count(); ++k) {
        SCOPED_TRACE(k);
        const Trivex& p = fitted[k];
        // Scaled by the semi-axes, a point on the ellipse has radius 1: both (3, 0) and (0, 2)
        // give 1. The tolerance below is 5 * 0.001 = 0.005.
        const double radius = std::hypot(p.x / 3, p.y / 2);
        if (p.x > 0 && p.y > 0) {
            EXPECT_NEAR(radius, 1.0, 5 * noise);
        }
    }
    EXPECT_EQ(box->PointInside(fitted[0], 1e-8, false), GeoSearchTree::Outside);
    EXPECT_EQ(box->PointInside(fitted[-1], 1e-8, false), GeoSearchTree::Outside);
}

// Where the polyline crosses the plane y = level, the crossing nearest x0.
double CrossingX(const List<Trivex>& points, double level, double x0)
{
    // Stays NaN when nothing crosses the level, which makes the EXPECT_NEAR of the caller fail
    // instead of passing on a made-up value.
    double best = std::nan("");
    for (int k = 0; k + 1 < points.Count(); ++k) {
        const Trivex& p = points[k];
        const Trivex& q = points[k + 1];
        // A positive product means that both ends are on the same side. A point exactly on the
        // level counts as a crossing. Segments with equal y are skipped, as they would divide by
        // zero below.
        if ((p.y - level) * (q.y - level) > 0.0 || p.y == q.y)
            continue;
        // Linear interpolation along the segment: from (7, 12) to (8, 8) with level 10 the share
        // is -2 / -4 = 0.5, so x = 7.5.
        const double x = p.x + (level - p.y) / (q.y - p.y) * (q.x - p.x);
        if (std::isnan(best) || std::fabs(x - x0) < std::fabs(best - x0))
            best = x;
    }
    return best;
}

TEST(FlawFrontFitDriver, SemicircularSurfaceCrackGrowsAtTheSurfaceAsItsEndsAsk)
{
    // A semicircular surface crack of radius 2 under the face y = 10 of the box
    // [0, 20] x [0, 10] x [0, 20], in the plane z = 10, its front points in the
    // middles of 21 layers. They grow by the Paris rate of the handbook K (0.19
    // at the deepest point, 0.19 (1 + 0.114 (1 - sin phi)^2)^3 elsewhere, 0.263
    // at the surface). A cubic across the half circle flattens it (the deepest
    // point grew 0.15); the straight extrapolation of the moving polynomial's
    // discarded ends along their chord lengthened the crack at the surface by
    // 0.45 instead of 0.26.
    const double pi = std::numbers::pi;
    const double deepest = 0.19;
    const auto extensionAt = [&](double phi) {
        return deepest * std::pow(1.0 + 0.114 * std::pow(1.0 - std::sin(phi), 2), 3);
    };
    FitFrontParams::FitData moving;
    moving.smoothingType = FitFrontParams::MOVING_POLY;
    moving.polyOrder = 2;
    // Leaves out the first and last of the 21 points, so the growth at the surface has to come
    // from the extrapolation.
    moving.discardFirst = moving.discardLast = 1;
    moving.extrapFirst = moving.extrapLast = 2.5;
    moving.movingPolyRange = 5;
    const struct {
        const char* name;
        FitFrontParams::FitData record;
    } cases[] = {{"default fit", FitFrontParams::FitData()}, {"moving polynomial without its end points", moving}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = BoxSurface({0, 0, 0}, {20, 10, 20});
        CurrentFronts fronts;
        List<Trivex> current;
        // The 22 points are the layer boundaries, running from (8, 10) over the deepest point to
        // (12, 10). The 21 growth points below lie halfway between them, so none of them is on the
        // surface itself.
        for (int k = 0; k <= 21; ++k)
            current.Append(Trivex(10 - 2 * std::cos(pi * k / 21), 10 - 2 * std::sin(pi * k / 21), 10));
        fronts.AddPolyline(current, {0, 0, 1});
        CrackGrowthData data;
        data.AppendStep(String());
        data.steps[-1].fronts.AppendDefault();
        for (int k = 0; k < 21; ++k) {
            const double phi = pi * (k + 0.5) / 21;
            const Trivex outward(-std::cos(phi), -std::sin(phi), 0);
            const Basis axes = Frame(outward, {0, 0, -1});
            FrontPoint point;
            // The flags name the fields that count as present, so a field assigned below needs its
            // flag here.
            point.presence = FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_KANG |
                             FrontPoint::HAS_EXT | FrontPoint::HAS_NPOS;
            point.Coord = Trivex(10, 10, 10) + 2.0 * outward;
            for (int r = 0; r < 3; ++r)
                point.Axes[r] = axes.rows[r];
            point.Ext = extensionAt(phi);
            // Position along the front as a share of its length: 0.5 / 21 for the first point, 0.5
            // for the middle one (k = 10), 20.5 / 21 for the last.
            point.NPos = (k + 0.5) / 21;
            data.steps[-1].fronts[0].points.Append(point);
        }
        FlawFront flaw(fronts.points, fronts.normals, fronts.segments, data);
        flaw.SetModelSurface(box.get());
        FitParamList params {c.record};
        List<List<Trivex>> outNew, outOld;
        List<List<double>> outExt;
        ASSERT_FALSE(flaw.FitFronts(params, {false}, outNew, outOld, outExt, true));
        const List<Trivex>& fitted = outNew[0];
        // Depth is measured down from the face y = 10. The old front reaches 2, so the fitted one
        // should reach 2.19, within 0.019.
        double depth = 0.0;
        for (const Trivex& p : fitted)
            depth = std::max(depth, 10.0 - p.y);
        EXPECT_NEAR(depth, 2.0 + deepest, 0.1 * deepest);
        const double atSurface = extensionAt(0.0);
        // The old front meets the face at x = 8 and x = 12. Growth moves the left crossing to
        // smaller x and the right one to larger x, hence the opposite signs. The third argument
        // picks the side, since the front crosses the face twice.
        EXPECT_NEAR(8.0 - CrossingX(fitted, 10.0, 8.0), atSurface, 0.1 * atSurface);
        EXPECT_NEAR(CrossingX(fitted, 10.0, 12.0) - 12.0, atSurface, 0.1 * atSurface);
    }
}

TEST(FlawFrontFitDriver, FrontsThatDoNotGrowOrHaveTooFewPoints)
{
    // No growth: the front is handed back unchanged, without a message.
    GrownLines still({Same(0.0, 11)});
    FitParamList params;
    WarningCapture warnings;
    ASSERT_FALSE(still.Fit(params));
    EXPECT_EQ(AsVector(still.outNew[0]), AsVector(still.flaw->oldPoints[0]));
    EXPECT_EQ(AsVector(still.outExt[0]), AsVector(Same(0.0, 11)));
    EXPECT_TRUE(warnings.Messages().empty());

    // A front of two points fails the whole fit before anything is output.
    GrownLines two({Same(1.0, 11), Same(1.0, 2)});
    EXPECT_TRUE(two.Fit(params));
    EXPECT_EQ(two.outNew.Count(), 0);
    EXPECT_EQ(two.outOld.Count(), 0);
    EXPECT_EQ(two.outExt.Count(), 0);
    // The capture has been running since the first fit, so this also shows that the failure gives
    // one message and not one per front.
    EXPECT_EQ(warnings.Messages(), (std::vector<std::string> {"WARNING Front fitting failed"}));
}

TEST(FlawFrontFitDriver, ThresholdAndSizeTolerance)
{
    FlawFront::ExtensionStatistics stats;
    stats.secondSmallest = 1.0;
    stats.median = 1.2;
    stats.secondLargest = 1.5;
    // The extremes are within a factor of ten (1.5 / 1.0), so the threshold is a tenth of the
    // second smallest: 0.1. The second argument is a lower bound, which is why 2.0 comes back as
    // it is in the next check.
    EXPECT_DOUBLE_EQ(FlawFront::SmallExtensionThreshold(stats, 0.05), 0.1);
    EXPECT_EQ(FlawFront::SmallExtensionThreshold(stats, 2.0), 2.0);
    stats.secondSmallest = 0.01;   // spread over ten times: the median decides
    EXPECT_DOUBLE_EQ(FlawFront::SmallExtensionThreshold(stats, 0.05), 0.12);

    // Median extension 0.02, smallest current segment 0.5.
    GrownLines small({Same(0.02, 21)}, 20);
    FitParamList params;
    small.Fit(params);
    EXPECT_DOUBLE_EQ(small.flaw->sizeTol, std::sqrt(0.005));
}

TEST(FlawFrontFitDriver, PartialExtensionNoticeIsGivenOnce)
{
    List<double> partly = Same(1.0, 21);
    // Six of the 21 points stand still at one end, which is a partial extension and not a single
    // stray value.
    for (int k = 0; k < 6; ++k)
        partly[k] = 0.0;
    GrownLines flaw({partly, partly});
    FitParamList params = {FitFrontParams::FitData()};   // padded with copies for the second front
    WarningCapture warnings;
    flaw.Fit(params);
    // Two fronts fitted twice could give four notices; one is expected. The second run also starts
    // from the records that the first one changed.
    flaw.Fit(params);
    EXPECT_EQ(Occurrences(warnings.Messages(), kPartialNotice), 1);
    ASSERT_EQ(params.Count(), 2);
    for (const FitFrontParams::FitData& record : params) {
        EXPECT_EQ(record.smoothingType, FitFrontParams::MOVING_POLY);
        EXPECT_TRUE(record.partialFit);
        // The second smallest extension is 0, so the median of 1 decides, and a tenth of it is
        // 0.1.
        EXPECT_DOUBLE_EQ(record.partialExtTolerance, 0.1);
    }
}

TEST(FlawFrontFitDriver, LoneSmallFirstExtensionIsDiscarded)
{
    List<double> extensions = Same(1.0, 21);
    // Only the end point stands still. It is dropped through discardFirst, while the six still
    // points of the test above switch the record to a partial fit.
    extensions[0] = 0.0;
    extensions[1] = 1.2;
    GrownLines flaw({extensions});
    FitParamList params;
    WarningCapture warnings;
    flaw.Fit(params);
    EXPECT_EQ(params[0].discardFirst, 1);
    EXPECT_FALSE(params[0].partialFit);
    EXPECT_EQ(Occurrences(warnings.Messages(), kPartialNotice), 0);
}

TEST(FlawFrontFitDriver, ClosedFrontTakesTheHermiteFit)
{
    CurrentFronts fronts;
    List<Trivex> ring;
    for (int k = 0; k <= 16; ++k) {
        // The remainder makes point 16 use the angle 0 again, so the ring closes on exactly the
        // same coordinates. The sine of a rounded full turn would not be exactly zero.
        const double angle = 2.0 * std::numbers::pi * (k % 16) / 16;
        ring.Append(Trivex(std::cos(angle), std::sin(angle), 0));
    }
    fronts.AddPolyline(ring, {0, 0, 1});
    FlawFront flaw(fronts.points, fronts.normals, fronts.segments, CrackGrowthData());
    List<Trivex> grown;
    for (const Trivex& p : ring)
        grown.Append(p * 1.5);
    ASSERT_TRUE(flaw.SetFronts({ring}, {grown}));

    // Asks for a polynomial on purpose: the closed flag overrides the kind for this front, but the
    // caller's record must keep what was asked for.
    FitParamList params = DriverParams(FitFrontParams::FIXED_ORDER_POLY);
    List<List<Trivex>> outNew, outOld;
    List<List<double>> outExt;
    ASSERT_FALSE(flaw.FitFronts(params, {true}, outNew, outOld, outExt, true));
    List<Trivex> hermite, partners;
    List<double> ext;
    // The direct call on the same flaw gives the reference, and the driver must return exactly
    // these points.
    flaw.HermitianFit(0, hermite, partners, ext);
    EXPECT_EQ(AsVector(outNew[0]), AsVector(hermite));
    EXPECT_EQ(outNew[0].Count(), 17);
    EXPECT_EQ(outNew[0][16], outNew[0][0]);
    EXPECT_EQ(params[0].smoothingType, FitFrontParams::FIXED_ORDER_POLY);
}

TEST(FlawFrontFitDriver, OpenFrontsOfTheUnfittedKindsAreExtrapolated)
{
    // The closed-front kind and both kinds without a fit are extended to the surface when the
    // front is open, even the one whose name says no extrapolation.
    for (auto kind : {FitFrontParams::HERMITIAN, FitFrontParams::NOFIT_NOEXTRAP, FitFrontParams::NOFIT_EXTRAP}) {
        SCOPED_TRACE(kind);
        GrownLines straight({Same(1.0, 11)});
        FitParamList params = DriverParams(kind);
        ASSERT_FALSE(straight.Fit(params));
        const List<Trivex>& fitted = straight.outNew[0];
        EXPECT_LT(fitted[0].y, 0.0);
        EXPECT_GT(fitted[-1].y, 10.0);
        // The middle of the front keeps its grown position, x = 2 + 1 = 3; only the ends are moved
        // outwards.
        EXPECT_NEAR(fitted[5].x, 3.0, 1e-12);
    }
}

} // namespace
} // namespace ZTools
