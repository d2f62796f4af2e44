// One crack growth step on a penny crack in a cube: the SIFs of an imposed
// mode-I field, Paris growth by the median step, the front fit and the
// re-meshing of the grown crack.
#include "core/tests/CrackedBlock.h"
#include "core/tests/ParisGrowth.h"

#include "base/tests/TestFiles.h"
#include "base/tests/WarningCapture.h"
#include "flaws/FlawGeometry.h"
#include "growth/Basis.h"
#include "growth/step/FlawFront.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepList.h"
#include "records/SifCompParams.h"

#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>
#include <memory>

namespace {

using ZCore::Z3DCore;
using ZTools::FitFrontParams;
using ZTools::List;
using ZTools::Trivex;

constexpr double kCentre = 5.0;

/// The cube [0, 10]³ of one twenty-node brick, its face z = 0 held.
std::unique_ptr<ZTools::FemModel> Cube()
{
    std::unique_ptr<ZTools::FemModel> cube = CoreTest::Block(1, 1, 1, 10.0);
    for (auto entry : cube->nodes)
        entry.value.position = entry.value.position + Trivex(kCentre, kCentre, kCentre);
    return cube;
}

/// A penny crack of radius 1 at the cube's centre in the plane z = 5, cracked
/// and analysed with the mode-I field K = 100 about its front.
const CoreTest::CrackedBlockState& PennyInCube()
{
    static const CoreTest::CrackedBlockState state = [] {
        std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::ParametricCrack(3, List<double>{1.0, 1.0}, 0.2);
        if (!crack) {
            ADD_FAILURE() << "no parametric elliptical crack";
            return CoreTest::CrackedBlockState();
        }
        ZTools::FlawOrient placement;
        placement.translation = Trivex(kCentre, kCentre, kCentre);
        return CoreTest::BuildCracked(Cube(), *crack, placement, "100,0,0,200000,0.3;circle,5,5,5,1,0,0,1");
    }();
    return state;
}

using CoreTest::ParisGrowth;

/// The points of the flaw's first front.
List<Trivex> FrontPoints(const ZTools::FlawGeometry& flaw)
{
    List<Trivex> points;
    if (flaw.fronts.Count() > 0)
        for (const int id : flaw.fronts[0])
            points.Append(flaw.vertices.Get(id));
    return points;
}

/// The core's grown crack has one front, a circle about the cube's centre in
/// the plane z = 5 whose mean radius is within the tolerance of the radius
/// and each of whose points lies within the spread of that mean.
void ExpectGrownCircle(const Z3DCore& core, double radius, double tolerance, double spread)
{
    ASSERT_TRUE(core.flawGeometry);
    const List<Trivex> front = FrontPoints(*core.flawGeometry);
    ASSERT_GT(front.Count(), 8);
    double mean = 0.0;
    for (const Trivex& p : front)
        mean += std::hypot(p.x - kCentre, p.y - kCentre) / front.Count();
    EXPECT_NEAR(mean, radius, tolerance);
    for (int i = 0; i < front.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(std::hypot(front[i].x - kCentre, front[i].y - kCentre), mean, spread);
        EXPECT_NEAR(front[i].z, kCentre, 0.01);
    }
    EXPECT_TRUE(core.stateFlags & Z3DCore::GrowStepDone);
}

TEST(GrowCrack, APennyCrackGrowsByTheMedianStepAllRound)
{
    const CoreTest::CrackedBlockState& state = PennyInCube();
    ASSERT_TRUE(state.model);
    // The remeshing journal goes to the working directory.
    const ScratchDirectory dir;
    Z3DCore core;
    CoreTest::PutCracked(core, state);
    core.growthParams = ParisGrowth();
    ZTools::SifCompParams sif;
    ZTools::GrowthVariables variables;
    variables.distStep = 0.1;
    ZTools::TemplateParams templates = *core.templateParams;
    List<FitFrontParams::FitData> fits;
    core.GrowCrack(sif, variables, templates, fits, "", nullptr, true);

    ExpectGrownCircle(core, 1.1, 0.01, 0.02);
}

// The fitter's frame at each point of the penny's front: its first row is
// the outward direction the front grows in, so a point moved outward is not
// taken as one pulled behind the old front (which would reset every fitted
// point of an open front to its old place and stop the growth).
TEST(MakeFrontFitter, TheFrameAtEachFrontPointFacesTheGrowth)
{
    const CoreTest::CrackedBlockState& state = PennyInCube();
    ASSERT_TRUE(state.model);
    Z3DCore core;
    CoreTest::PutCracked(core, state);
    ASSERT_TRUE(core.flawGeometry);
    const std::unique_ptr<ZTools::FlawFront> fitter = core.MakeFrontFitter();
    ASSERT_TRUE(fitter);
    const List<Trivex> front = FrontPoints(*core.flawGeometry);
    ASSERT_GT(front.Count(), 8);
    for (int i = 0; i < front.Count(); ++i) {
        SCOPED_TRACE(i);
        const Trivex outward = Trivex(front[i].x - kCentre, front[i].y - kCentre, 0.0).Normalized();
        const ZTools::Basis basis = fitter->LocalBasisAt(front[i]);
        EXPECT_GT(basis.rows[0].Dot(outward), 0.99);
        EXPECT_FALSE(ZTools::FlawFront::PointBehind(front[i], front[i] + 0.1 * outward, basis, 1e-3));
        EXPECT_TRUE(ZTools::FlawFront::PointBehind(front[i], front[i] - 0.1 * outward, basis, 1e-3));
    }
}

// The grown front read from a file of points (front 1): the crack takes it
// as its new front.
TEST(GrowCrackFromFile, APennyCrackTakesTheFrontReadFromAFile)
{
    const CoreTest::CrackedBlockState& state = PennyInCube();
    ASSERT_TRUE(state.model);
    // The remeshing journal goes to the working directory.
    const ScratchDirectory dir;
    Z3DCore core;
    CoreTest::PutCracked(core, state);
    const std::string file = dir / "grown.frt";
    {
        std::ofstream out(file);
        const double pi = std::acos(-1.0);
        for (int i = 0; i <= 36; ++i)
            out << kCentre + 1.15 * std::cos(2.0 * pi * i / 36) << " " << kCentre + 1.15 * std::sin(2.0 * pi * i / 36)
                << " " << kCentre << "\n";
    }
    ZTools::Dict<int, ZTools::String> files;
    files.Set(1, file.c_str());
    ZTools::SifCompParams sif;
    ZTools::TemplateParams templates = *core.templateParams;
    List<FitFrontParams::FitData> fits;
    core.GrowCrackFromFile(files, sif, templates, fits, "", nullptr);

    ExpectGrownCircle(core, 1.15, 0.01, 0.01);
}

// A step where no point grows: the fit check stops every front and answers
// false, and the growth variables say so for the next step.
TEST(CheckFit, NoGrowthAnywhereStopsEveryFront)
{
    const CoreTest::CrackedBlockState& state = PennyInCube();
    ASSERT_TRUE(state.model);
    Z3DCore core;
    CoreTest::PutCracked(core, state);
    core.growthParams = ParisGrowth();
    core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
    core.ComputeCurrentSifs();
    ASSERT_TRUE(core.growthData);
    for (ZTools::CrackFront& front : core.growthData->steps[-1].fronts)
        for (ZTools::FrontPoint& point : front.points) {
            point.presence |= ZTools::FrontPoint::HAS_EXT | ZTools::FrontPoint::HAS_KANG;
            point.Ext = 0.0;
            point.KAng = 0.0;
        }
    ZTools::GrowthVariables variables;
    variables.distStep = 0.1;
    List<FitFrontParams::FitData> fits;
    ZTools::WarningCapture warnings;
    EXPECT_FALSE(core.CheckFit(*core.femModel, *core.femResults, *core.sifCompParams, *core.growthParams, variables,
                               fits, 1, true));
    ASSERT_EQ(variables.frontMult.Count(), 1);
    EXPECT_EQ(variables.frontMult[0], 0.0);
    EXPECT_EQ(fits.Count(), 1);
    const std::vector<std::string> messages = warnings.Messages();
    for (const char* expected : {"WARNING Negative or null growth for front 1; growth of front will stop.",
                                 "WARNING Negative or null growth for all fronts; auto growth will stop."})
        EXPECT_NE(std::find(messages.begin(), messages.end(), expected), messages.end()) << expected;
}

// A straight front whose fitted points leave the crack plane (about 11
// degrees) is refitted as kinked, unless its fit record holds the fit.
TEST(ClassifyFrontFits, AHeldFitIsNotRefittedAsKinked)
{
    Z3DCore core;
    core.flawGeometry = std::make_unique<ZTools::FlawGeometry>();
    core.growthData = std::make_unique<ZTools::CrackGrowthData>();
    core.growthData->EnsureStepFront(0, 0);
    // A stopped front skips the surface checks, which need a model.
    core.growthData->steps[-1].fronts[0].extMult = 0.0;
    const ZTools::CrackGrowthData empty;
    const List<List<Trivex>> noFronts;
    const List<List<ZTools::FrontGeomSegment>> noSegments;
    ZTools::FlawFront fitter(noFronts, noFronts, noSegments, empty);
    fitter.sizeTol = 1e-6;
    List<Trivex> oldPoints;
    List<Trivex> newPoints;
    List<ZTools::Basis> bases;
    for (int i = 0; i < 6; ++i) {
        oldPoints.Append(Trivex(i, 0.0, 0.0));
        newPoints.Append(Trivex(i, 0.1, 0.02));
        ZTools::Basis basis;  // growth along y, crack plane z = 0, front along x
        basis.rows[0] = Trivex(0.0, 1.0, 0.0);
        basis.rows[1] = Trivex(0.0, 0.0, 1.0);
        basis.rows[2] = Trivex(1.0, 0.0, 0.0);
        bases.Append(basis);
    }
    fitter.fitOldPoints.Append(oldPoints);
    fitter.fitNewPoints.Append(newPoints);
    fitter.fitBases.Append(bases);
    const ZTools::GrowthParams params;
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold);
        List<FitFrontParams::FitData> fits;
        fits.Append(FitFrontParams::FitData());
        fits[0].holdFit = hold;
        const List<int> statuses = core.ClassifyFrontFits(fitter, fits, List<bool>{false}, true, params);
        ASSERT_EQ(statuses.Count(), 1);
        EXPECT_EQ(statuses[0], hold ? 0 : 7);
    }
}

} // namespace
