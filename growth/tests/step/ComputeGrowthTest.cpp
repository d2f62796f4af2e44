/*
 * Checks how one growth step turns the stress intensities along crack fronts into an extension and
 * a kink angle for each point. A test sets up a model from the fixtures, adds fronts as lists of K
 * triples, adjusts the parameters and calls Run, then reads the results from the last step.
 * Quasi-static growth is scaled by a reference K, while subcritical growth follows a rate per
 * cycle and also moves the end cycle. RotateElasticMatrix is tested apart from these models, by
 * comparing energies.
 */
#include "growth/step/ComputeGrowth.h"

#include "femodel/FemModel.h"
#include "fracture/drivers/KinkAngleComputers.h"
#include "growth/step/StepPredictor.h"
#include "records/GrowthVariables.h"

#include "base/tests/WarningCapture.h"
#include "growth/tests/step/GrowthStepFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZTools;

namespace {

// Extension follows (K_eq / K_ref) to the power quasiStaticN. With 2, doubling K_eq makes a point
// grow four times as far.
struct QuasiStaticModel : GrowthStepModel {
    QuasiStaticModel()
    {
        params.growthType = GrowthParams::QUASI_STATIC;
        params.quasiStaticN = 2.0;
        params.kinkAngle = 1;   // MTS
    }
};

} // namespace

TEST(ComputeGrowth, QuasiStaticExtensionsFollowTheReferenceK)
{
    QuasiStaticModel m;
    // K_eq 1, 2, 3 (with a shear part that kinks), 4, and a closed point.
    m.AddFront({Trivex(1, 0, 0), Trivex(2, 0, 0), Trivex(3, 1, 0), Trivex(4, 0, 0), Trivex(-1, 0.5, 0)});
    EXPECT_EQ(m.Run(), GROWTH_STEP_NORMAL);
    // K_ref = 2: the entry trunc((4 - 1)·0.5) = 1 of the positive K_eq.
    const double expected[] = {0.1 * 0.25, 0.1, 0.1 * 2.25, 0.1 * 4.0, 0.0};
    for (int j = 0; j < 5; ++j) {
        SCOPED_TRACE(j);
        EXPECT_NEAR(m.Point(0, j).Ext, expected[j], 1e-15);
        EXPECT_TRUE(m.Point(0, j).presence & FrontPoint::HAS_EXT);
        EXPECT_TRUE(m.Point(0, j).presence & FrontPoint::HAS_KANG);
    }
    // Exact comparison is possible because this point is the reference itself, so its ratio is 1.
    EXPECT_EQ(m.Point(0, 1).Ext, 0.1);
    EXPECT_EQ(m.Point(0, 0).KAng, 0.0);
    EXPECT_NEAR(m.Point(0, 2).KAng, MtsClosedFormAngle(Trivex(3, 1, 0)), 1e-9);
    // Positive shear turns the crack to the negative side. The bound also rules out that the
    // result and the closed form agree merely by both being close to 0.
    EXPECT_LT(m.Point(0, 2).KAng, -0.1);
    EXPECT_EQ(m.Point(0, 4).KAng, 0.0);   // no growth, no kink
    // Computers cached for the run must not stay behind in the parameters.
    EXPECT_EQ(m.params.KinkComputerCache().Count(), 0);
    EXPECT_EQ(m.growth.steps[-1].extType, CrackStep::DIST);

    // A maximum kink angle limits the kink, keeping its sign.
    QuasiStaticModel limited;
    limited.AddFront({Trivex(3, 1, 0), Trivex(2, 0, 0)});
    limited.params.maxKinkAngleSet = true;
    limited.params.maxKinkAngle = 0.3;
    limited.Run();
    // The angle without a limit is about -0.55, from 2*atan((3 - sqrt(17)) / 4). The limit cuts
    // its size to 0.3.
    EXPECT_EQ(limited.Point(0, 0).KAng, -0.3);
}

// A section without elastic data cannot give kink angles: the user is told
// instead of reading angles of 0 as computed ones.
TEST(ComputeGrowth, SectionWithoutElasticDataWarns)
{
    QuasiStaticModel m;
    // Points the section at a new material to which no elastic properties are added.
    m.model.sections.Find(1)->matId = m.model.AddMatProps("bare").id;
    m.AddFront({Trivex(3, 1, 0), Trivex(2, 0, 0)});
    WarningCapture warnings;
    m.Run();
    bool warned = false;
    for (const std::string& message : warnings.Messages())
        warned = warned || message.find("Section 1 has no elastic properties") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(ComputeGrowth, QuasiStaticFrontMultipliersAndMissingNodeIds)
{
    QuasiStaticModel m;
    m.AddFront({Trivex(2, 0, 0), Trivex(2, 0, 0)});
    m.AddFront({Trivex(2, 0, 0), Trivex(2, 1, 0)});
    // All K_eq are 2, so each point would grow 0.1 and differences in extension come from the
    // multiplier alone: 0.1 * 0.5 = 0.05 on the second front.
    m.variables.frontMult = List<double>{1.0, 0.5};
    m.params.trackFractionalSet = true;
    m.params.trackFractional = "part";
    m.Point(1, 1).NodeId = 0;   // no node: no kink, with a warning
    WarningCapture warnings;
    m.Run();
    EXPECT_EQ(m.Point(0, 0).Ext, 0.1);
    EXPECT_EQ(m.Point(1, 0).Ext, 0.05);
    EXPECT_EQ(m.Point(1, 1).Ext, 0.05);
    EXPECT_EQ(m.Point(1, 1).KAng, 0.0);
    // A multiplier of 1 is not recorded on the front, so the flag tells a front that was scaled
    // from one that was not.
    EXPECT_FALSE(m.growth.steps[-1].fronts[0].presence & CrackFront::HAS_EXT_MULT);
    EXPECT_TRUE(m.growth.steps[-1].fronts[1].presence & CrackFront::HAS_EXT_MULT);
    EXPECT_EQ(m.growth.steps[-1].fronts[1].extMult, 0.5);
    // Fractional tracking adds a named entry to the point, which starts at 0.
    ASSERT_EQ(m.Point(1, 0).FExt.Count(), 1);
    EXPECT_STREQ(m.Point(1, 0).FExt[0].name.CStr(), "part");
    EXPECT_EQ(m.Point(1, 0).FExt[0].value, 0.0);
    // Compares the whole list: one warning for the point without a node, and none for the others.
    EXPECT_EQ(warnings.Messages(), std::vector<std::string>{"WARNING Cannot compute kink angle without node IDs"});
}

TEST(ComputeGrowth, RotateElasticMatrixKeepsTheEnergyOfATurnedStress)
{
    // An orthotropic compliance with a coupling term, so that every entry matters.
    Matrix6x6 S;
    const double diagonal[6] = {1.0 / 200, 1.0 / 100, 1.0 / 50, 1.0 / 40, 1.0 / 30, 1.0 / 20};
    for (int i = 0; i < 6; ++i)
        S[7 * i] = diagonal[i];
    // The matrix is stored by rows, entry (i, j) at 6*i + j. Each coupling term is set on both
    // sides of the diagonal to keep the matrix symmetric.
    S[1] = S[6] = -0.3 / 200;
    S[2] = S[12] = -0.2 / 200;
    S[3 * 6 + 5] = S[5 * 6 + 3] = 0.001;

    const double c = std::cos(0.7), s = std::sin(0.7), c2 = std::cos(-0.4), s2 = std::sin(-0.4);
    // Rotation about z by 0.7, then about x by -0.4 (rows are the new axes).
    const Trivex a(c, s, 0), b0(-s, c, 0), z(0, 0, 1);
    // b0 and z are turned within their own plane, which keeps a, b and n at right angles and of
    // unit length. R needs this to be a pure rotation.
    const Trivex b = b0 * c2 + z * s2, n = z * c2 - b0 * s2;
    FullTensor R;
    const Trivex rows[3] = {a, b, n};
    for (int i = 0; i < 3; ++i) {
        R[3 * i] = rows[i].x;
        R[3 * i + 1] = rows[i].y;
        R[3 * i + 2] = rows[i].z;
    }
    const Matrix6x6 turned = RotateElasticMatrix(S, R);
    // Turns the stress by a separate route, so the test does not rest on RotateElasticMatrix
    // alone.
    const Matrix6x6 T = BondStressMatrix(a, b, n);
    const double sigma[6] = {120.0, -40.0, 15.0, 30.0, -25.0, 10.0};
    double turnedSigma[6] = {};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            turnedSigma[i] += T[6 * i + j] * sigma[j];
    // The product of stress, compliance and stress is a scalar and cannot depend on the axes. If
    // matrix and stress are turned alike, the sum stays the same.
    auto energy = [](const Matrix6x6& M, const double (&v)[6]) {
        double sum = 0.0;
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j)
                sum += v[i] * M[6 * i + j] * v[j];
        return sum;
    };
    EXPECT_NEAR(energy(turned, turnedSigma), energy(S, sigma), 1e-12 * energy(S, sigma));
    EXPECT_GT(std::fabs(turned[3 * 6 + 3] - S[3 * 6 + 3]), 1e-4);   // it did turn

    FullTensor identity;
    // Only the diagonal is set; the other entries have to be zero in a new FullTensor. The result
    // must then equal S exactly, without rounding.
    identity[0] = identity[4] = identity[8] = 1.0;
    const Matrix6x6 same = RotateElasticMatrix(S, identity);
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(same[i], S[i]) << i;
}

TEST(ComputeGrowth, SubcriticalExtensionsFollowTheRateAtFixedK)
{
    struct Case {
        const char* name;
        int repeats;
        double startCycle;
        double extension;   ///< of the points at ΔK 10
        double endCycle;
    };
    // ΔK 10 grows 1e-7 per cycle, ΔK 20 eight times as much.
    const Case cases[] = {
        // The whole schedule (1000 cycles) is scaled so that the median point grows 0.1.
        {"first step, one pass of the schedule", 1000, 0.0, 0.1, 1e6},
        // The step ends where the median point has grown 0.1 since the
        // step's start, 1000 cycles into the schedule.
        {"later step, step length", LoadEvent::FOREVER, 1000.0, 0.1, 1e6 + 1000.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SubcriticalModel m(c.repeats);
        m.AddFront({Trivex(10, 0, 0), Trivex(20, 0, 0), Trivex(10, 0, 0), Trivex(20, 0, 0), Trivex(10, 0, 0)});
        m.variables.startCycle = c.startCycle;
        EXPECT_EQ(m.Run(), GROWTH_STEP_NORMAL);
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE(j);
            EXPECT_NEAR(m.Point(0, j).Ext, j % 2 ? 8.0 * c.extension : c.extension, 1e-9);
            EXPECT_EQ(m.Point(0, j).KAng, 0.0);
        }
        EXPECT_NEAR(m.Point(0, 1).Ext / m.Point(0, 0).Ext, 8.0, 1e-6);
        // The later step counts from its start cycle, so its end is 1000 cycles further on than
        // that of the first step.
        EXPECT_NEAR(m.variables.endCycle, c.endCycle, 1.0);
    }
}

TEST(ComputeGrowth, SubcriticalStopsBelowThresholdAndAtCriticalK)
{
    SubcriticalModel below(1000);
    below.AddFront({Trivex(2, 0, 0), Trivex(3, 0, 0), Trivex(4, 0, 0)});
    EXPECT_EQ(below.Run(), GROWTH_STEP_BELOW_THRESHOLD);

    SubcriticalModel critical(1000);
    // A single point at 70 is enough to stop the step, although the median point could still grow.
    // No point is moved and no cycles are used up.
    critical.AddFront({Trivex(10, 0, 0), Trivex(70, 0, 0), Trivex(10, 0, 0)});
    EXPECT_EQ(critical.Run(), GROWTH_STEP_CRITICAL_K);
    for (const FrontPoint& point : critical.growth.steps[-1].fronts[0].points)
        EXPECT_EQ(point.Ext, 0.0);
    EXPECT_EQ(critical.variables.endCycle, critical.variables.startCycle);
}

TEST(ComputeGrowth, SubcriticalKinkFromTheSectionsCriterion)
{
    SubcriticalModel m(1000, true);
    m.params.kinkAngle = 1;   // MTS
    m.AddFront({Trivex(10, 2, 0), Trivex(10, 2, 0), Trivex(10, 2, 0)});
    m.Run();
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        // All three points are alike, so each one is the median point and grows the full 0.1.
        EXPECT_NEAR(m.Point(0, j).Ext, 0.1, 1e-9);
        // For K of 10 and 2 the closed form gives about -0.37.
        EXPECT_NEAR(m.Point(0, j).KAng, MtsClosedFormAngle(Trivex(10, 2, 0)), 1e-9);
    }
}
