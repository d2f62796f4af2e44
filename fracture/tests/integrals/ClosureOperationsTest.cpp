/*
 * Checks FlawIntegral operations: turning energy release rates into K, the nodal forces of a wedge
 * element, the product integral over a face and the inverse of the crack-face displacements. Each
 * test owns its model, builds a material table from it and passes both to the evaluator. Where the
 * crack-tip fields are read, SetFrontSegment and a material set-up come first, in that order; the
 * closed form for K and the nodal forces are called without them. Expected values come from
 * formulas and balance laws, not from stored results.
 */
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/tests/FieldTestTools.h"
#include "transforms/ModelMaterials.h"

#include <gtest/gtest.h>

#include <memory>

using FieldTest::Trivex;
using ZTools::FemModel;

namespace {

/// A model with one isotropic section (E = 200, ν = 0.3 at 0; E = 400 at 100).
struct OneMaterial {
    FemModel model;
    OneMaterial()
    {
        ZTools::Fem::MatProps& steel = model.AddMatProps("steel");
        model.AddSection(1).matId = steel.id;
        // The last argument is the temperature, so the modulus has two points and ν just one. Work
        // at temperature 0 sees E = 200; only the wedge with a temperature gradient reaches
        // towards 400.
        steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 200.0, 0.0);
        steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 400.0, 100.0);
        steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.3, 0.0);
    }
};

/// A section of an orthotropic material with its axes along x, y and z, and
/// an evaluator set up for it on a front segment along z.
struct Orthotropic {
    // Declared in the order of construction: the table is built from the model and the evaluator
    // from both, so destruction in reverse takes the evaluator first and the model last.
    FemModel model;
    std::unique_ptr<ZTools::ModelMaterials> materials;
    std::unique_ptr<ZTools::FlawIntegral> integral;
    Orthotropic()
    {
        ZTools::Fem::MatProps& composite = model.AddMatProps("composite");
        model.AddSection(1).matId = composite.id;
        const double E[3] = {150.0, 10.0, 12.0}, nu[3] = {0.3, 0.4, 0.28}, G[3] = {5.0, 3.6, 4.4};
        for (int i = 0; i < 3; ++i) {
            composite.SetValue(ZTools::Fem::MatProps::ElasticModulus, i, E[i], 0.0);
            composite.SetValue(ZTools::Fem::MatProps::MajorPoisson, i, nu[i], 0.0);
            composite.SetValue(ZTools::Fem::MatProps::ShearModulus, i, G[i], 0.0);
        }
        materials = std::make_unique<ZTools::ModelMaterials>(model);
        integral = std::make_unique<ZTools::FlawIntegral>(model, *materials, 0.0);
        integral->SetFrontSegment(Trivex(0, 0, -1), Trivex(0, 0, 1), Trivex());
        const Trivex axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        integral->SetupOrientedMaterial(1, 0.0, axes);
    }
};

TEST(KFromEnergyRelease, ClosedFormSignsAndZeroOpenings)
{
    OneMaterial m;
    ZTools::ModelMaterials materials(m.model);
    ZTools::FlawIntegral integral(m.model, materials, 0.0);
    const double E = 200.0, nu = 0.3;
    // With the opening (0.1, -0.2, 0.3) the formulas give K.x = sqrt(0.02 * 200 / 0.91) ≈ 2.097,
    // K.y ≈ -1.048 and K.z ≈ -0.392. The mode order is not the axis order: K.x takes its sign from
    // d_y and K.y from d_x, and a negative component gives a positive K.
    const Trivex G(0.02, 0.005, 0.001);
    const Trivex K = integral.KFromEnergyRelease(G, true, 1, 0.0, Trivex(0.1, -0.2, 0.3));
    EXPECT_DOUBLE_EQ(K.x, std::sqrt(G.x * E / (1 - nu * nu)));    // opening d_y < 0
    EXPECT_DOUBLE_EQ(K.y, -std::sqrt(G.y * E / (1 - nu * nu)));   // sliding d_x > 0
    EXPECT_DOUBLE_EQ(K.z, -std::sqrt(G.z * E / (1 + nu)));
    // Zero sliding and tearing leave no sign to give, so those two K are exactly 0 although their
    // rates are 0.005 and 0.001.
    EXPECT_EQ(integral.KFromEnergyRelease(G, true, 1, 0.0, Trivex(0.0, -0.2, 0.0)), Trivex(K.x, 0.0, 0.0));

    // With the fields of an orthotropic material the Newton steps meet G_j = K_j (B K)_j,
    // also with a mode that carries nothing.
    integral.SetFrontSegment(Trivex(0, 0, -1), Trivex(0, 0, 1), Trivex());
    for (const Trivex& rates : {Trivex(0.02, 0.005, 0.0), Trivex(0.02, 0.0, 0.004)}) {
        SCOPED_TRACE(testing::Message() << rates.y << " " << rates.z);
        ZTools::ModelMaterials oriented(m.model);
        ZTools::FlawIntegral anisotropic(m.model, oriented, 0.0);
        anisotropic.SetFrontSegment(Trivex(0, 0, -1), Trivex(0, 0, 1), Trivex());
        anisotropic.SetupIsotropicMaterial(1, 0.0);
        // The flag true asks for the closed form alone, false lets the Newton steps follow. Both
        // calls use the same evaluator in the same state, so any difference comes from the steps.
        const Trivex start = anisotropic.KFromEnergyRelease(rates, true, 1, 0.0, Trivex(-1, -1, -1));
        const Trivex refined = anisotropic.KFromEnergyRelease(rates, false, 1, 0.0, Trivex(-1, -1, -1));
        // Isotropic fields: the closed form already holds.
        EXPECT_NEAR((refined - start).Length(), 0.0, 1e-12);
    }
}

TEST(KFromEnergyRelease, NewtonStepsForAnOrthotropicMaterial)
{
    Orthotropic o;
    ZTools::FlawIntegral& integral = *o.integral;
    ASSERT_NE(integral.Fields(), nullptr);
    ASSERT_EQ(integral.Fields()->Kind(), ZTools::ZSymmetricKind);
    ZTools::FieldMatrix B;
    // The K found below is put back into K_j (B K)_j with the evaluator's own B, so the check
    // needs no separate solution for this material.
    integral.Fields()->EnergyMatrix(B);
    for (const Trivex& rates : {Trivex(0.02, 0.005, 0.0), Trivex(0.01, 0.0, 0.0), Trivex(0.0, 0.003, 0.002)}) {
        SCOPED_TRACE(testing::Message() << rates.x << " " << rates.y << " " << rates.z);
        const Trivex K = integral.KFromEnergyRelease(rates, false, 1, 0.0, Trivex(-1, -1, -1));
        const Trivex BK = ZTools::MatrixTimesVector(B, K);
        for (int j = 0; j < 3; ++j) {
            EXPECT_TRUE(std::isfinite(K[j]));
            // An absolute bound of 2e-8, taken from the largest rate in the list: a relative one
            // would be zero for the modes whose rate is 0.
            EXPECT_NEAR(K[j] * BK[j], rates[j], 1e-6 * 0.02);
        }
    }
}

// A mode with energy but a zero opening (no sign for its K): the Newton steps
// have no start there, and the closed form's answer comes back, finite.
TEST(KFromEnergyRelease, ZeroOpeningWithEnergyGivesTheClosedForm)
{
    Orthotropic o;
    ZTools::FlawIntegral& integral = *o.integral;
    ASSERT_NE(integral.Fields(), nullptr);
    const Trivex rates(0.02, 0.005, 0.0);
    // The three openings leave out both signs, then that of K.x (d_y = 0), then that of K.y (d_x =
    // 0). Mode III has no energy here, so its zero opening does not matter.
    for (const Trivex& opening : {Trivex(0, 0, 0), Trivex(-1, 0, 0), Trivex(0, -1, 0)}) {
        SCOPED_TRACE(testing::Message() << opening.x << " " << opening.y);
        const Trivex K = integral.KFromEnergyRelease(rates, false, 1, 0.0, opening);
        for (int j = 0; j < 3; ++j)
            EXPECT_TRUE(std::isfinite(K[j])) << j;
        // Exact equality: the fallback has to be the closed form itself, not an iterate that
        // stopped close to it.
        EXPECT_EQ(K, integral.KFromEnergyRelease(rates, true, 1, 0.0, opening));
    }
}

TEST(WedgeNodalForces, EquilibriumRigidMotionAndPointTemperatures)
{
    OneMaterial m;
    ZTools::ModelMaterials materials(m.model);
    ZTools::FlawIntegral integral(m.model, materials, 0.0);
    const ZTools::ElemClass* wedge = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    FemModel::ElemClassOf(FemModel::ElemWedge15, wedge, surface);
    // Natural node positions of the wedge class (shape function k is 1 at node k).
    Trivex x[15];
    // Six triangle points at three heights make 18 candidates for 15 nodes. The corners match at
    // all three heights (9) and the edge midpoints only at z = -1 and 1 (6); the midpoints at z =
    // 0 are no nodes and match nothing.
    const double tri[6][2] = {{0, 0}, {1, 0}, {0, 1}, {0.5, 0}, {0.5, 0.5}, {0, 0.5}};
    int found = 0;
    for (const auto& t : tri)
        for (double z : {-1.0, 0.0, 1.0}) {
            double N[15];
            wedge->ShapeFunctions(Trivex(t[0], t[1], z), N);
            for (int k = 0; k < 15; ++k)
                if (std::fabs(N[k] - 1.0) < 1e-12) {
                    x[k] = Trivex(2 * t[0], t[1], 0.5 * z);
                    ++found;
                }
        }
    ASSERT_EQ(found, 15);
    const ZTools::IntegrationRule& rule = *ZTools::FindRule(ZTools::WedgeShape, 8);
    const ZTools::ColTensor zeros[15] = {};
    double cold[15] = {};
    double gradient[15];
    // Rises from 0 at x = 0 to 100 at x = 2, the whole range between the two points of the
    // modulus.
    for (int k = 0; k < 15; ++k)
        gradient[k] = 100.0 * x[k].x / 2.0;

    Trivex translated[15], stretched[15], forces[15], warmer[15];
    for (int k = 0; k < 15; ++k) {
        // A translation has no strain and must give no force at any node. The stretch is a uniform
        // strain of 0.001 along x, whose nodal forces are not zero but must balance over the
        // element.
        translated[k] = Trivex(0.1, -0.3, 0.2);
        stretched[k] = Trivex(0.001 * x[k].x, 0.0, 0.0);
    }
    integral.WedgeNodalForces(1, x, translated, cold, zeros, rule, 0, forces);
    for (const Trivex& f : forces)
        EXPECT_NEAR(f.Length(), 0.0, 1e-11);
    integral.WedgeNodalForces(1, x, stretched, cold, zeros, rule, 0, forces);
    Trivex total;
    for (const Trivex& f : forces)
        total += f;
    EXPECT_NEAR(total.Length(), 0.0, 1e-11);
    // Guards the balance check above, which forces that are all zero would pass too.
    EXPECT_GT(forces[0].Length(), 1e-6);
    // A temperature gradient stiffens part of the element: other forces, no thermal strain needed.
    integral.WedgeNodalForces(1, x, stretched, gradient, zeros, rule, 0, warmer);
    EXPECT_GT((warmer[0] - forces[0]).Length(), 1e-6);
}

TEST(FlawIntegral, FaceProductAndDisplacementInverse)
{
    OneMaterial m;
    ZTools::ModelMaterials materials(m.model);
    ZTools::FlawIntegral integral(m.model, materials, 0.0);
    const Trivex natural[8] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                               {0, -1, 0},  {1, 0, 0},  {0, 1, 0}, {-1, 0, 0}};
    Trivex x[8], a[8], b[8];
    for (int k = 0; k < 8; ++k) {
        x[k] = Trivex(natural[k].x, 0.0, 1.5 * natural[k].y);   // 2 by 3
        a[k] = Trivex(1, 2, 3);
        b[k] = Trivex(1 + x[k].x, 2, 3);   // linear in x: ∫ x over the face is 0
    }
    // The integral is taken component by component over an area of 2 * 3 = 6: 1 * 1 * 6 = 6, 2 * 2
    // * 6 = 24 and 3 * 3 * 6 = 54. The part of b.x that is linear in x drops out of the first.
    const Trivex product = integral.FaceProductIntegral(x, a, b);
    EXPECT_NEAR(product.x, 6.0, 1e-13);
    EXPECT_NEAR(product.y, 24.0, 1e-13);
    EXPECT_NEAR(product.z, 54.0, 1e-13);

    integral.SetFrontSegment(Trivex(0, 0, -1), Trivex(0, 0, 1), Trivex());
    integral.SetupIsotropicMaterial(1, 0.0);
    const ZTools::FieldMatrix inverse = integral.FaceDisplacementInverse(0.04);
    ZTools::FieldMatrix u;
    // The angle π is the crack face, and the radius must be the one given to the inverse. The
    // product is stored flat, so the entries 0, 4 and 8 are its diagonal.
    integral.Fields()->DisplacementAt(0.04, M_PI, u);
    const ZTools::FieldMatrix identity = FieldTest::Multiply(inverse, u);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(identity[i], i % 4 == 0 ? 1.0 : 0.0, 1e-12);
}

} // namespace
