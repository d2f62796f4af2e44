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
#include "records/GrowthPlan.h"
#include "records/GrowthVariables.h"
#include "records/LoadStepList.h"
#include "records/SifCompParams.h"

#include "growth/tests/GrowthTestEquation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

/// The median extension of the front points of the latest crack step.
double MedianExtension(const Z3DCore& core)
{
    std::vector<double> extensions;
    for (const ZTools::CrackFront& front : core.growthData->steps[-1].fronts)
        for (const ZTools::FrontPoint& point : front.points)
            if (point.presence & ZTools::FrontPoint::HAS_EXT)
                extensions.push_back(point.Ext);
    if (extensions.empty())
        return 0.0;
    std::sort(extensions.begin(), extensions.end());
    return extensions[extensions.size() / 2];
}

// A growth statement without a step takes the step set before, else the
// default the reference states: 5 times the largest template radius. Both
// ComputeGrowthParams and an automatic growth's plan step of 0 (its
// const_median_step left out) take it so, as GrowCrack does.
TEST(ComputeGrowthParams, WithoutAStepTheFrontGrowsByTheStepSetBeforeElseFiveTemplateRadii)
{
    const CoreTest::CrackedBlockState& state = PennyInCube();
    ASSERT_TRUE(state.model);
    ASSERT_TRUE(state.flaw);
    double radius = 0.0;
    for (const double r : state.flaw->templateParams.Radii)
        radius = std::max(radius, r);
    ASSERT_GT(radius, 0.0);
    struct Case {
        const char* name;
        double earlier;   // the step set before; 0 for none
        bool planned;     // through an automatic growth's plan of step 0
        bool byCycles;    // a growth by cycles: without a cycles step it grows by distance
        double step;
    };
    const Case cases[] = {
        {"no step anywhere", 0.0, false, false, 5.0 * radius},
        {"the step set before", 0.15, false, false, 0.15},
        {"an automatic growth's plan without a step", 0.0, true, false, 5.0 * radius},
        {"a growth by cycles without a cycles step", 0.0, false, true, 5.0 * radius},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Z3DCore core;
        CoreTest::PutCracked(core, state);
        if (c.earlier > 0.0) {
            core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
            core.growthVariables->distStep = c.earlier;
        }
        ZTools::SifCompParams sif;
        ZTools::GrowthVariables variables;   // the statement gives no step
        std::unique_ptr<ZTools::GrowthParams> growth = ParisGrowth();
        if (c.byCycles)
            growth->extendType = ZTools::GrowthParams::CYCLES;
        ZTools::WarningCapture warnings;
        if (c.planned) {
            core.growthParams = ParisGrowth();
            core.growthPlan = std::make_unique<ZTools::GrowthPlan>();
            core.growthPlan->stepType = ZTools::GrowthPlan::CONST_STEPS;
            core.growthPlan->constStepSize = 0.0;
            core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
            core.growthVariables = std::make_unique<ZTools::GrowthVariables>();
            ASSERT_EQ(core.ComputeGrowthStep(*core.femModel, *core.femResults, *core.sifCompParams,
                                             *core.growthParams, *core.growthVariables, 1),
                      0);
        } else {
            core.ComputeGrowthParams(sif, *growth, variables, true);
        }
        ASSERT_TRUE(core.growthVariables);
        EXPECT_DOUBLE_EQ(core.growthVariables->distStep, c.step);
        // A length is never taken as a count of cycles, and the run hears of it.
        EXPECT_EQ(core.growthVariables->cyclesStep, 0.0);
        const std::vector<std::string> messages = warnings.Messages();
        const bool warned = std::any_of(messages.begin(), messages.end(), [](const std::string& m) {
            return m.find("No step of the growth's extension kind is given") != std::string::npos;
        });
        EXPECT_EQ(warned, c.byCycles);
        // The median step is the extension at the median point of the front.
        EXPECT_NEAR(MedianExtension(core), c.step, 0.02 * c.step);
    }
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

// Fronts are numbered from 1: a file given to front 0 (or to one past the
// last) names no front and is refused, where it used to leave the crack as
// it was and report success.
TEST(GrowCrackFromFile, AFrontNumberThatNamesNoFrontIsRefused)
{
    const CoreTest::CrackedBlockState& state = PennyInCube();
    ASSERT_TRUE(state.model);
    const ScratchDirectory dir;
    const std::string file = dir / "grown.frt";
    std::ofstream(file) << kCentre + 1.15 << " " << kCentre << " " << kCentre << "\n";
    for (const int number : {0, 2}) {
        SCOPED_TRACE(number);
        Z3DCore core;
        CoreTest::PutCracked(core, state);
        const List<Trivex> before = FrontPoints(*core.flawGeometry);
        ZTools::Dict<int, ZTools::String> files;
        files.Set(number, file.c_str());
        ZTools::SifCompParams sif;
        ZTools::TemplateParams templates = *core.templateParams;
        List<FitFrontParams::FitData> fits;
        try {
            core.GrowCrackFromFile(files, sif, templates, fits, "", nullptr);
            ADD_FAILURE() << "front " << number << " was taken";
        } catch (const ZTools::ExceptBase& error) {
            EXPECT_EQ(error.code, 179);
            EXPECT_NE(std::string(error.what()).find("numbered 1 to 1"), std::string::npos) << error.what();
        }
        EXPECT_EQ(FrontPoints(*core.flawGeometry).Count(), before.Count());
    }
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

namespace {

constexpr double kPennyRadius = 1.0;
/// The remote tension whose penny-crack K, 2σ√(a/π), is the 100 of the
/// cracked cube's first analysis at its radius of 1.
const double kPennyStress = 50.0 * std::sqrt(std::acos(-1.0));

double PennyK(double radius) { return 2.0 * kPennyStress * std::sqrt(radius / std::acos(-1.0)); }

/// The displacements (radial ur, axial uz) at (rho, z ≥ 0) of the exact
/// elastic field of a penny crack of radius a in an infinite body under the
/// remote tension p normal to it (E 2e5, ν 0.3): the uniform tension plus the
/// crack opened by the pressure p on its faces, the latter from the harmonic
/// potential φ with 2μ u_ρ = (1 − 2ν) φ,ρ + z φ,ρz and
/// 2μ u_z = −2 (1 − ν) φ,z + z φ,zz, written with s = z + ia and
/// R = √(ρ² + s²) (Re R ≥ 0): φ,z = −F, F = (2p/π) (Im R − z arg(s + R)),
/// φ,ρ = (2p/(πρ)) (a Re R − Im(sR)/2 − ρ² arg(s + R)/2). Its K is 2p√(a/π).
/// The field is in equilibrium, as a solver's is; the plane-strain field of
/// a straight front wrapped round the circle is not, and an integral over a
/// domain of a tenth of the radius reads its K about 1 % high.
void PennyDisplacement(double rho, double z, double a, double p, double& ur, double& uz)
{
    using Complex = std::complex<double>;
    const double E = 2.0e5, nu = 0.3, mu = E / (2.0 * (1.0 + nu)), pi = std::acos(-1.0);
    const Complex s(z, a);
    Complex R = std::sqrt(Complex(rho * rho) + s * s);
    // On the crack face (z = 0, ρ < a) the branch is the limit from above.
    if (R.real() < 0.0 || (R.real() == 0.0 && R.imag() < 0.0))
        R = -R;
    const Complex sR = s + R;
    const double arg = std::arg(sR), k = 2.0 * p / pi;
    const double F = k * (R.imag() - z * arg);
    // The z terms vanish on the plane, where 1/R is unbounded at the front.
    double Fz = 0.0, Frho = 0.0;
    if (z != 0.0) {
        Fz = k * ((s / R).imag() - arg - z * (1.0 / R).imag());
        Frho = k * ((rho / R).imag() - z * (rho / (R * sR)).imag());
    }
    const double phiRho = rho > 1e-12 ? k / rho * (a * R.real() - 0.5 * (s * R).imag() - 0.5 * rho * rho * arg) : 0.0;
    uz = (2.0 * (1.0 - nu) * F - z * Fz) / (2.0 * mu) + p * z / E;
    ur = (rho > 1e-12 ? ((1.0 - 2.0 * nu) * phiRho - z * Frho) / (2.0 * mu) : 0.0) - nu * p * rho / E;
}

/// A solver stand-in whose analysis is the exact field of a penny crack in a
/// body under the remote tension kPennyStress, the crack's radius the mean
/// radius of the front it finds in the written model (the node sets
/// "front_nodes_"): each step's SIFs are known in closed form. A node of the
/// crack faces takes the side of the elements that hold it.
class PennyWrapper : public CoreTest::StandInWrapper {
public:
    using StandInWrapper::StandInWrapper;
    std::unique_ptr<ZTools::FemResults> RunAnalysis(const ZTools::String&, const ZTools::String&,
                                                    ZTools::AnalysisOptions&, bool, int, const ZTools::String&,
                                                    const ZTools::String&, ZTools::FemModel* model, int* flags,
                                                    ZCore::WrapperCore&, int) override
    {
        double radius = 0.0;
        const List<int> front = CoreTest::WrittenFrontNodes(*model);
        for (const int id : front) {
            const Trivex& p = model->nodes.Get(id).position;
            radius += std::hypot(p.x - kCentre, p.y - kCentre);
        }
        const int count = front.Count();
        radius = count > 0 ? radius / count : 0.0;
        if (radii)
            radii->push_back(radius);
        ZTools::Dict<int, int> sides = CoreTest::ElementSides(*model, kCentre);
        auto results = std::make_unique<ZTools::FemResults>();
        for (const auto entry : model->nodes) {
            const Trivex& p = entry.value.position;
            // A node of one side only is a crack-face node: it takes its
            // elements' side even where the grown faces left the plane a
            // little, or the face would open the wrong way.
            bool below = p.z < kCentre;
            if (const int* side = sides.Find(entry.key); side && *side != 3)
                below = *side == 2;
            const double rho = std::hypot(p.x - kCentre, p.y - kCentre);
            double ur = 0.0, uz = 0.0;
            PennyDisplacement(rho, std::fabs(p.z - kCentre), radius, kPennyStress, ur, uz);
            const Trivex outward = rho > 0.0 ? Trivex(p.x - kCentre, p.y - kCentre, 0.0) / rho : Trivex();
            results->AddValue(entry.key, 0, ZTools::FemResults::ResultsType::Displacement,
                              outward * ur + Trivex(0.0, 0.0, below ? -uz : uz), ZTools::ResultsId{1, 1});
        }
        if (flags)
            *flags |= Z3DCore::Results;
        return results;
    }
    std::vector<double>* radii = nullptr;   ///< the front radius of every analysis (not owned)
};

/// Mean distance of the crack step's front points from the cube's axis.
double MeanRadius(const ZTools::CrackStep& step)
{
    double sum = 0.0;
    int count = 0;
    for (const ZTools::CrackFront& front : step.fronts)
        for (const ZTools::FrontPoint& point : front.points) {
            sum += std::hypot(point.Coord.x - kCentre, point.Coord.y - kCentre);
            ++count;
        }
    return count > 0 ? sum / count : 0.0;
}

/// The penny crack of radius 1 with the template radius, inserted into the
/// cube and analysed by the penny stand-in; the core after the analysis.
void AnalysePenny(Z3DCore& core, CoreTest::DeckStore& store, double templateRadius, const ScratchDirectory& dir)
{
    core.wrapperFactory = [&store](int code) -> std::unique_ptr<ZCore::CodeWrapper> {
        return std::make_unique<PennyWrapper>(code, store);
    };
    std::unique_ptr<ZTools::FemModel> cube = Cube();
    cube->AddLoadStep();
    core.OpenMeshMemModel(std::move(cube), "cube", 0, List<int>());
    std::unique_ptr<ZTools::ParametricFlaw> crack =
        CoreTest::ParametricCrack(3, List<double>{kPennyRadius, kPennyRadius}, templateRadius);
    ASSERT_TRUE(crack);
    ZTools::FlawOrient placement;
    placement.translation = Trivex(kCentre, kCentre, kCentre);
    core.InsertParamFlaw(*crack, placement, 1, nullptr);
    core.RunAnalysis(4, (dir / "penny.inp").c_str(), ZTools::AnalysisOptions());
}

} // namespace

// The interaction integral over the templates of a curved front reads the K
// of the penny crack's exact field at every front point, whatever the
// template's size against the front's radius (the integral's domain reaches
// up to 0.4 of the radius): a reading high on a curved front puts every life
// short.
TEST(ComputeSif, TheMIntegralReadsThePennyCracksExactFieldAtEveryTemplateSize)
{
    for (const double templateRadius : {0.1, 0.2, 0.4}) {
        SCOPED_TRACE(templateRadius);
        const ScratchDirectory dir;
        Z3DCore core;
        CoreTest::DeckStore store;
        AnalysePenny(core, store, templateRadius, dir);
        core.sifCompParams = std::make_unique<ZTools::SifCompParams>();
        core.ComputeCurrentSifs();
        ASSERT_TRUE(core.growthData);
        int checked = 0;
        for (const ZTools::CrackFront& front : core.growthData->steps[-1].fronts)
            for (const ZTools::FrontPoint& point : front.points) {
                SCOPED_TRACE(point.NPos);
                ASSERT_TRUE(point.presence & ZTools::FrontPoint::HAS_KS);
                const double exact = PennyK(std::hypot(point.Coord.x - kCentre, point.Coord.y - kCentre));
                EXPECT_NEAR(point.Ks[0].x, exact, 0.005 * exact);
                EXPECT_NEAR(point.Ks[0].y, 0.0, 0.005 * exact);
                EXPECT_NEAR(point.Ks[0].z, 0.0, 0.005 * exact);
                ++checked;
            }
        EXPECT_GT(checked, 20);
    }
}

// Ten steps of automatic growth of the penny crack under Paris growth: the
// radius grows by the planned step every step, and the cycles to each step
// are the closed-form integral of da / (C (2Δσ√(a/π))^n) from the first
// radius to the step's. It takes a few minutes.
TEST(AutoGrowth, APennyCrackGrowsTenStepsAsTheClosedFormParisIntegral)
{
    const ScratchDirectory dir;
    std::filesystem::create_directory(dir / "w");
    Z3DCore core;
    CoreTest::DeckStore store;
    std::vector<double> analysed;
    core.wrapperFactory = [&store, &analysed](int code) -> std::unique_ptr<ZCore::CodeWrapper> {
        auto made = std::make_unique<PennyWrapper>(code, store);
        made->radii = &analysed;
        return made;
    };
    std::unique_ptr<ZTools::FemModel> cube = Cube();
    cube->AddLoadStep();
    core.OpenMeshMemModel(std::move(cube), "cube", 0, List<int>());
    std::unique_ptr<ZTools::ParametricFlaw> crack = CoreTest::ParametricCrack(3, List<double>{1.0, 1.0}, 0.2);
    ASSERT_TRUE(crack);
    ZTools::FlawOrient placement;
    placement.translation = Trivex(kCentre, kCentre, kCentre);
    core.InsertParamFlaw(*crack, placement, 1, nullptr);
    ZTools::GrowthVariables variables;
    variables.distStep = 0.1;
    core.SetGrowthParams(*ParisGrowth(), variables, "");
    const int steps = 10;
    ZTools::GrowthPlan plan;
    plan.numSteps = steps;
    plan.maxSteps = steps;
    plan.stepType = ZTools::GrowthPlan::CONST_STEPS;
    plan.constStepSize = 0.1;
    plan.stopCriteria = ZTools::GrowthPlan::MAX_STEPS;
    ZTools::AnalysisOptions options;
    core.AutoGrowth(4, 0, (dir / "w/penny").c_str(), ZTools::SifCompParams(), plan, *core.templateParams,
                    List<FitFrontParams::FitData>(), options, nullptr, nullptr, false);

    ASSERT_TRUE(core.growthData);
    ASSERT_EQ(core.growthData->steps.Count(), steps + 1);
    const double first = MeanRadius(core.growthData->steps[0]);
    EXPECT_NEAR(first, kPennyRadius, 0.01 * kPennyRadius);
    // N = 2 / (C (2Δσ/√π)^3) (1/√a0 − 1/√a) for n = 3.
    const double pi = std::acos(-1.0);
    const double C = 1e-11, coefficient = std::pow(2.0 * kPennyStress / std::sqrt(pi), 3.0);
    double cycles = 0.0;
    for (int i = 1; i <= steps; ++i) {
        SCOPED_TRACE(i);
        const ZTools::CrackStep& step = core.growthData->steps[i];
        const double radius = MeanRadius(step);
        const double planned = kPennyRadius + 0.1 * i;
        EXPECT_NEAR(radius, planned, 0.01 * planned);
        ASSERT_TRUE(step.presence & ZTools::CrackStep::HAS_CYCLES);
        cycles += static_cast<double>(step.cycles);
        const double exact = 2.0 / (C * coefficient) * (1.0 / std::sqrt(first) - 1.0 / std::sqrt(radius));
        EXPECT_NEAR(cycles, exact, 0.01 * exact);
    }
    EXPECT_TRUE(core.growthStopReasons & ZTools::GrowthPlan::MAX_STEPS);
    // Every step was analysed at its own front.
    ASSERT_GE(analysed.size(), static_cast<size_t>(steps));
    EXPECT_NEAR(analysed.back(), kPennyRadius + 0.1 * steps, 0.01 * (kPennyRadius + 0.1 * steps));
}
