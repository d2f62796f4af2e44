// The crack-tip fields at the integration points of the template rings and
// the kink-angle searches at every front point: field evaluations per point
// and searches per front point, for each material kind. No outside library
// computes these fields, so only our side is measured.
#include "fracture/drivers/KinkAngleComputers.h"
#include "fracture/fields/AnisoCTFields.h"
#include "fracture/fields/IsoBiMatCTFields.h"
#include "fracture/fields/ZSymCTFields.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Field evaluations in each timed pass. With 1000 points, a pass of 250 us means 250 ns per point
// for one stress and one displacement together.
constexpr int kPoints = 1000;
constexpr double kBenchPi = 3.14159265358979323846;

// Builds an orthotropic compliance in a flat 6 x 6 layout and turns it about x by an angle in
// radians. The diagonal sits at 0, 7, 14, 21, 28 and 35.
ZTools::Matrix6x6 CompositeCompliance(double turnAboutX)
{
    ZTools::Matrix6x6 S;
    S[0] = 1.0 / 150.0;
    S[7] = 1.0 / 10.0;
    S[14] = 1.0 / 12.0;
    // Off-diagonal terms are set in pairs, as entry 6 * i + j must equal entry 6 * j + i: 1 with
    // 6, 2 with 12, 8 with 13.
    S[1] = S[6] = -0.3 / 150.0;
    S[2] = S[12] = -0.28 / 150.0;
    S[8] = S[13] = -0.4 / 10.0;
    S[21] = 1.0 / 5.0;
    S[28] = 1.0 / 3.6;
    S[35] = 1.0 / 4.4;
    const double c = std::cos(turnAboutX), s = std::sin(turnAboutX);
    // The three axes stay orthonormal for any angle, and an angle of 0 gives the identity.
    return ZTools::RotateCompliance(S, {1, 0, 0}, {0, c, s}, {0, -s, c});
}

std::unique_ptr<ZTools::CrackTipFields> MakeFields(int kind)
{
    switch (kind) {
    case ZTools::IsotropicKind: return std::make_unique<ZTools::IsotropicCTFields>(210.0, 0.3);
    case ZTools::ZSymmetricKind: return std::make_unique<ZTools::ZSymCTFields>(CompositeCompliance(0.0));
    // Turning by 0.5 about x tilts the material axes out of the xy plane, so z is no longer normal
    // to a symmetry plane as it is at angle 0.
    case ZTools::AnisotropicKind: return std::make_unique<ZTools::AnisoCTFields>(CompositeCompliance(0.5));
    // Any kind not listed above, BimaterialKind included, gets the two-material fields.
    default: return std::make_unique<ZTools::IsoBiMatCTFields>(210.0, 70.0, 0.3, 0.33);
    }
}

/// Polar points of a ring around the tip, seeded.
struct RingPoints {
    std::vector<double> r, theta;
    RingPoints()
    {
        // The fixed seed gives every material kind the same points, so their times can be
        // compared.
        std::mt19937 random(17);
        // The radius stays at or above 0.01, away from the tip, where the stresses are singular.
        std::uniform_real_distribution<double> radius(0.01, 0.1), angle(-kBenchPi, kBenchPi);
        for (int i = 0; i < kPoints; ++i) {
            r.push_back(radius(random));
            theta.push_back(angle(random));
        }
    }
};

void FieldsAtPoints(benchmark::State& state, int kind)
{
    // Fields and points are built before the loop, so their setup is not timed.
    const auto fields = MakeFields(kind);
    const RingPoints points;
    const ZTools::Trivex K(1.0, 0.4, -0.2);
    for (auto _ : state) {
        double sum = 0.0;
        for (int i = 0; i < kPoints; ++i) {
            ZTools::FieldStress stress;
            ZTools::FieldMatrix u;
            fields->StressAt(points.r[i], points.theta[i], K, stress);
            fields->DisplacementAt(points.r[i], points.theta[i], u);
            sum += stress[1] + u[4];
        }
        // Using the sum keeps the compiler from dropping the evaluations.
        benchmark::DoNotOptimize(sum);
    }
    state.counters["points"] = kPoints;
}

void KinkSearches(benchmark::State& state, int code, double turnAboutX)
{
    const auto computer = ZTools::MakeKinkAngleComputer(code, 1.0, 1.0, CompositeCompliance(turnAboutX),
                                                        {1, 0, 0}, {0, 1, 0}, true, ZTools::List<double>());
    std::mt19937 random(5);
    std::uniform_real_distribution<double> k(-1.0, 1.0);
    std::vector<ZTools::Trivex> loads;
    // The first component lies between 1 and 2, so it is always positive, while the other two take
    // either sign.
    for (int i = 0; i < 100; ++i)
        loads.emplace_back(1.0 + std::fabs(k(random)), k(random), k(random));
    for (auto _ : state) {
        double sum = 0.0;
        for (const ZTools::Trivex& K : loads)
            sum += computer->Compute(K);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["searches"] = 100;
}

} // namespace

BENCHMARK_CAPTURE(FieldsAtPoints, isotropic, ZTools::IsotropicKind)
    ->Name("CrackTipFields.Points1000/ours/isotropic")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FieldsAtPoints, zsymmetric, ZTools::ZSymmetricKind)
    ->Name("CrackTipFields.Points1000/ours/zsymmetric")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FieldsAtPoints, anisotropic, ZTools::AnisotropicKind)
    ->Name("CrackTipFields.Points1000/ours/anisotropic")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FieldsAtPoints, bimaterial, ZTools::BimaterialKind)
    ->Name("CrackTipFields.Points1000/ours/bimaterial")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KinkSearches, mts, ZTools::MtsKink, 0.5)
    ->Name("KinkAngle.MtsSearch100/ours/anisotropic")->Unit(benchmark::kMicrosecond);
// Angle 0 keeps the z symmetry plane for this search, unlike the 0.5 above.
BENCHMARK_CAPTURE(KinkSearches, serr, ZTools::SerrKink, 0.0)
    ->Name("KinkAngle.SerrSearch100/ours/zsymmetric")->Unit(benchmark::kMicrosecond);
