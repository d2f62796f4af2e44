/*
 * Checks the building blocks of element integration against values worked out by hand. The first
 * tests stand alone: quadrature sums of polynomials, gradients of linear fields on distorted
 * elements, stress and strain component order, and the polar angle near a crack face. The last
 * test joins several parts, as it takes a template layer through material setup and then polar
 * coordinates. Tolerances sit close to rounding error, because the chosen fields and maps are ones
 * the formulas reproduce exactly.
 */
#include "femodel/ElemClass.h"
#include "femodel/FemModel.h"
#include "femodel/SurfElemClass.h"
#include "fracture/integrals/ElementIntegration.h"
#include "fracture/integrals/FlawIntegral.h"
#include "fracture/integrals/FractureParams.h"
#include "fracture/iterators/TemplateIterators.h"
#include "fracture/tests/BrickNodes.h"
#include "fracture/tests/TemplateFixture.h"
#include "mesher/frontend/TemplateParams.h"
#include "transforms/ModelMaterials.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using ZTools::FieldMatrix;
using ZTools::Trivex;

namespace {

// Returns the weighted sum of f over the rule's points. A missing rule is recorded as a failure
// and gives 0, so the null pointer is not dereferenced. EXPECT is used because the ASSERT macros
// need a function that returns void.
double Integrate(ZTools::RuleShape shape, int count, const std::function<double(const Trivex&)>& f)
{
    const ZTools::IntegrationRule* rule = ZTools::FindRule(shape, count);
    EXPECT_NE(rule, nullptr);
    if (!rule)
        return 0.0;
    EXPECT_EQ(rule->count, count);
    double sum = 0.0;
    for (int k = 0; k < rule->count; ++k)
        sum += rule->weights[k] * f(rule->points[k]);
    return sum;
}

// One rule to look up by shape and point count, with a polynomial and its integral over the
// natural domain.
struct RuleCase {
    const char* name;
    ZTools::RuleShape shape;
    int count;
    std::function<double(const Trivex&)> f;
    double exact;
};

// The exact values follow from the natural domains. Brick axes run from -1 to 1, so x²y²z² gives
// (2/3)³ = 8/27 and the odd x³ adds nothing. A wedge is the unit triangle times -1 to 1: x²y²
// gives 2!2!/6! = 1/180, z⁶ gives 2/7, and the product is 1/630. On the tetrahedron x² gives 2!/5!
// = 1/60.
TEST(IntegrationRules, IntegrateTheirPolynomials)
{
    auto one = [](const Trivex&) { return 1.0; };
    // ∫ over the unit triangle of x^a y^b = a! b! / (a + b + 2)!.
    const RuleCase cases[] = {
        {"brick 8: constant", ZTools::BrickShape, 8, one, 8.0},
        {"brick 8: cubic", ZTools::BrickShape, 8,
         [](const Trivex& p) { return p.x * p.x * p.y * p.y * p.z * p.z + p.x * p.x * p.x; }, 8.0 / 27.0},
        {"brick 27: fifth degree per axis", ZTools::BrickShape, 27,
         [](const Trivex& p) { return std::pow(p.x * p.y * p.z, 4) + p.x * p.x * p.x * p.x * p.x; }, 0.064},
        {"tetrahedron 4: quadratic", ZTools::TetShape, 4, [](const Trivex& p) { return p.x * p.x; }, 1.0 / 60.0},
        {"tetrahedron 15: volume", ZTools::TetShape, 15, one, 1.0 / 6.0},
        {"tetrahedron 15: quartic", ZTools::TetShape, 15, [](const Trivex& p) { return p.x * p.x * p.y * p.z; },
         2.0 / 5040.0},
        {"wedge 6: volume", ZTools::WedgeShape, 6, one, 1.0},
        {"wedge 8: volume with a negative weight", ZTools::WedgeShape, 8, one, 1.0},
        {"wedge 8: quadratic", ZTools::WedgeShape, 8, [](const Trivex& p) { return p.x * p.y * p.z * p.z; },
         1.0 / 24.0 * 2.0 / 3.0},
        {"wedge 28: high degree", ZTools::WedgeShape, 28,
         [](const Trivex& p) { return p.x * p.x * p.y * p.y * std::pow(p.z, 6); }, 1.0 / 630.0},
        {"quadrilateral 9", ZTools::QuadFaceShape, 9, [](const Trivex& p) { return std::pow(p.x * p.y, 4); },
         0.16},
        {"triangle 12", ZTools::TriangleFaceShape, 12, [](const Trivex& p) { return p.x * p.x * p.y * p.y; },
         1.0 / 180.0},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rules' decimals carry about 15 digits.
        EXPECT_NEAR(Integrate(c.shape, c.count, c.f), c.exact, 1e-13);
    }
    // The lookup has to match shape and count together: 27 points exist for the brick but not for
    // the wedge, and 8 for the brick and wedge but not for the tetrahedron.
    EXPECT_EQ(ZTools::FindRule(ZTools::BrickShape, 9), nullptr);
    EXPECT_EQ(ZTools::FindRule(ZTools::WedgeShape, 27), nullptr);
    EXPECT_EQ(ZTools::FindRule(ZTools::TetShape, 8), nullptr);
}

// Under an affine map the Jacobian is the same at every point, and a linear field has one constant
// gradient, so both sample points must give identical results.
TEST(ElementIntegration, LinearFieldsHaveExactGradients)
{
    // A 20-node brick mapped affinely: x = A ξ + c.
    const FieldMatrix A = {0.7, 0.1, 0.0, -0.2, 0.5, 0.1, 0.05, 0.0, 0.9};
    // The shift c, like the constant added to u below, must drop out of every derivative; it would
    // show up if the shape derivatives did not sum to zero.
    const Trivex c(2.0, -1.0, 0.5);
    const ZTools::ElemClass* brick = nullptr;
    const ZTools::SurfElemClass* surface = nullptr;
    ZTools::FemModel::ElemClassOf(ZTools::FemModel::ElemBrick20, brick, surface);
    // Natural positions of the nodes: the shape functions reproduce ξ itself.
    Trivex natural[20];
    ASSERT_EQ(TemplateTest::BrickNaturalNodes(natural), 20);
    Trivex nodes[20];
    for (int k = 0; k < 20; ++k)
        nodes[k] = ZTools::MatrixTimesVector(A, natural[k]) + c;
    // u = B x + b.
    const FieldMatrix B = {0.01, -0.02, 0.03, 0.0, 0.04, -0.01, 0.02, 0.0, -0.03};
    Trivex u[20];
    for (int k = 0; k < 20; ++k)
        u[k] = ZTools::MatrixTimesVector(B, nodes[k]) + Trivex(1, 2, 3);
    // Cofactor expansion along the first row: 0.7 · 0.45 + 0.1 · 0.185 + 0 = 0.3335. The
    // determinant is the same for A and its transpose, so this check does not depend on how J is
    // laid out.
    const double detA = A[0] * (A[4] * A[8] - A[5] * A[7]) - A[1] * (A[3] * A[8] - A[5] * A[6])
                        + A[2] * (A[3] * A[7] - A[4] * A[6]);
    for (const Trivex& p : {Trivex(0.3, -0.6, 0.2), Trivex(-0.9, 0.9, 0.0)}) {
        Trivex dN[20], dNdx[20];
        brick->ShapeDerivatives(p, dN);
        FieldMatrix J, inverse;
        double determinant = 0.0;
        // The order matters: natural derivatives and node positions give J and its inverse, and
        // the inverse then turns dN into the global derivatives that both gradient functions take.
        ZTools::VolumeJacobian(dN, nodes, 20, J, determinant, inverse);
        EXPECT_NEAR(determinant, detA, 1e-13);
        ZTools::GlobalDerivatives(dN, inverse, 20, dNdx);
        const FieldMatrix H = ZTools::DisplacementGradient(u, dNdx, 20, FieldMatrix{});
        // B is deliberately not symmetric here, so a transposed result fails: H[1] has to equal
        // B[3] = 0, not B[1] = -0.02.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                EXPECT_NEAR(H[3 * i + j], B[3 * j + i], 1e-13);   // H_ij = ∂u_j/∂x_i
        // A scalar field linear in position, whose gradient is the vector (1, -2, 0.5) itself.
        double q[20];
        for (int k = 0; k < 20; ++k)
            q[k] = Trivex(1, -2, 0.5).Dot(nodes[k]);
        EXPECT_NEAR((ZTools::ScalarGradient(q, dNdx, 20) - Trivex(1, -2, 0.5)).Length(), 0.0, 1e-13);
    }

    // A flat 8-node face: area factor and in-plane gradient.
    const ZTools::SurfElemClass* quad = nullptr;
    ZTools::FemModel::ElemClassOf(ZTools::FemModel::ElemSurfQuad8, brick, quad);
    ASSERT_NE(quad, nullptr);
    // Corners come first, then the mid-side nodes, with node 4 between corners 0 and 1.
    const Trivex faceNatural[8] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0},
                                   {0, -1, 0},  {1, 0, 0},  {0, 1, 0}, {-1, 0, 0}};
    // The face lies in the plane y = 0 with x = 2ξ and z = 3η. Its tangents are (2, 0, 0) and (0,
    // 0, 3), so the area factor is 2 · 3 = 6.
    Trivex faceNodes[8];
    for (int k = 0; k < 8; ++k)
        faceNodes[k] = Trivex(2.0 * faceNatural[k].x, 0.0, 3.0 * faceNatural[k].y);
    Trivex dN[8], dNdx[8], tXi, tEta, n;
    quad->ShapeDerivatives(Trivex(0.2, 0.4, 0.0), dN);
    double area = 0.0;
    FieldMatrix M;
    ZTools::FaceJacobian(dN, faceNodes, 8, tXi, tEta, n, area, M);
    EXPECT_NEAR(area, 6.0, 1e-13);
    ZTools::FaceGlobalDerivatives(dN, M, 8, dNdx);
    // The field varies only within the plane of the face, so its in-plane gradient is the full
    // gradient (2, 0, -1).
    double q[8];
    for (int k = 0; k < 8; ++k)
        q[k] = 2.0 * faceNodes[k].x - faceNodes[k].z;
    EXPECT_NEAR((ZTools::ScalarGradient(q, dNdx, 8) - Trivex(2.0, 0.0, -1.0)).Length(), 0.0, 1e-13);
}

TEST(ElementIntegration, VoigtHelpers)
{
    // Six distinct values reveal the component order xx, yy, zz, xy, yz, zx: multiplying by the x
    // axis picks xx, xy, zx = 1, 4, 6.
    const ZTools::FieldStress s = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ZTools::StressTimesVector(s, Trivex(1, 0, 0)), Trivex(1, 4, 6));
    EXPECT_EQ(ZTools::StressTimesVector(s, Trivex(0, 0, 1)), Trivex(6, 5, 3));
    // Read as strains, the last three entries are engineering shears, which the tensor holds
    // halved and on both sides of the diagonal: xy = 4/2 = 2 and yz = 5/2 = 2.5.
    const FieldMatrix e = ZTools::StrainTensor(s);
    EXPECT_EQ(e[1], 2.0);
    EXPECT_EQ(e[3], 2.0);
    EXPECT_EQ(e[5], 2.5);
    EXPECT_EQ(e[8], 3.0);
    // A stress turned by a quarter turn about z swaps xx and yy.
    const ZTools::Matrix6x6 M = ZTools::BondStressMatrix(Trivex(0, 1, 0), Trivex(-1, 0, 0), Trivex(0, 0, 1));
    const ZTools::FieldStress turned = ZTools::RotateStress(M, s);
    EXPECT_NEAR(turned[0], 2.0, 1e-15);
    EXPECT_NEAR(turned[1], 1.0, 1e-15);
    // The new axes are x' = y and y' = -x, so the shear keeps its size and changes sign.
    EXPECT_NEAR(turned[3], -4.0, 1e-15);
}

// A point X with the expected r and theta. centroidY tells which side of the crack plane the
// element is on, which decides the sign of theta when X lies on the plane itself.
struct PolarCase {
    const char* name;
    Trivex X;
    double centroidY;
    double r, theta;
};

TEST(ElementIntegration, PolarCoordinates)
{
    // F is the front point and Q lies ahead of it along x. Behind F, points close to the plane get
    // an angle of ±(π - 1e-5) instead of their own: at 0.02 above and 2 behind, the true angle
    // would be about π - 0.01. At 0.2 the point keeps its true angle. In both cases r stays the
    // real distance.
    const Trivex F(1.0, 0.0, 0.5);
    const Trivex Q(3.0, 0.0, 0.5);
    const PolarCase cases[] = {
        {"on the front", F, 1.0, 0.0, 0.0},
        {"ahead", Trivex(2.0, 0.0, 0.5), 1.0, 1.0, 0.0},
        {"above", Trivex(1.0, 2.0, 0.5), 1.0, 2.0, M_PI / 2},
        {"below", Trivex(1.0, -2.0, 0.5), -1.0, 2.0, -M_PI / 2},
        {"upper face", Trivex(-1.0, 0.02, 0.5), 0.1, std::hypot(2.0, 0.02), 3.141582653589793},
        {"on a face, element below", Trivex(-1.0, 0.0, 0.5), -0.1, 2.0, -3.141582653589793},
        {"on a face, element above", Trivex(-1.0, 0.0, 0.5), 0.1, 2.0, 3.141582653589793},
        {"lower face", Trivex(-1.0, -0.02, 0.5), -0.1, std::hypot(2.0, 0.02), -3.141582653589793},
        {"just outside the face band", Trivex(-1.0, -0.2, 0.5), -0.1, std::hypot(2.0, 0.2),
         -(M_PI - std::atan(0.1))},
    };
    for (const PolarCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting values that no case expects, so an output left unwritten is noticed.
        double r = -1.0, theta = -1.0;
        ZTools::PolarCoordinates(c.X, -0.5, c.centroidY, F, Q, r, theta);
        EXPECT_NEAR(r, c.r, 1e-14);
        EXPECT_NEAR(theta, c.theta, 1e-14);
    }
}

TEST(FlawIntegral, MaterialStateIsKeptUntilItChanges)
{
    TemplateTest::SyntheticTemplate t(4, 2, 2, false, false);
    ZTools::Fem::MatProps& steel = t.model.materials.Get(t.model.sections.Get(1).matId);
    steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 200.0, 20.0);
    steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.3, 20.0);
    ZTools::ModelMaterials materials(t.model);
    ZTools::FlawIntegral integral(t.model, materials, 20.0);
    // The call returns the length of the segment between its first two points, here from z = -1 to
    // z = 1.
    EXPECT_DOUBLE_EQ(integral.SetFrontSegment(Trivex(0, 0, -1), Trivex(0, 0, 1), Trivex(0, 0, 0)), 2.0);

    ZTools::TemplateParams params;
    ZTools::FemResults results;
    ZTools::List<ZTools::FractureParams::LoadStepData> steps;
    steps.AppendDefault();
    steps[-1].loadStep = 1;
    for (auto entry : t.model.nodes)
        results.AddValue(entry.key, 0, ZTools::FemResults::Displacement, Trivex(), ZTools::ResultsId{1, 0});
    ZTools::Dict<int, ZTools::ColTensor> noTensors;
    auto layers = ZTools::MakeTemplateIterator(false, params, t.front, t.model, results, steps, noTensors, 0, false);
    ASSERT_NE(layers, nullptr);
    layers->First();

    // The caller owns this state and passes it back on each call. Both values are reset for each
    // pass, so the first call has to set up the material even when current already holds 1.
    int current = -1;
    double last = -1e300;
    ZTools::Matrix6x6 stiffness;
    for (bool singleSection : {true, false}) {
        SCOPED_TRACE(singleSection);
        current = singleSection ? 1 : -1;
        last = -1e300;
        EXPECT_TRUE(integral.SetupStepMaterial(0, *layers, singleSection, false, false, 0, 0, current, last, stiffness));
        EXPECT_EQ(current, 1);
        ASSERT_NE(integral.Fields(), nullptr);
        EXPECT_EQ(integral.Fields()->Kind(), ZTools::IsotropicKind);
        // First diagonal term of isotropic stiffness, E(1 - ν) / ((1 + ν)(1 - 2ν)) = 140 / 0.52,
        // about 269.2.
        EXPECT_NEAR(stiffness[0], 200.0 * 0.7 / (1.3 * 0.4), 1e-10);
        // Comparing the pointer shows that an unchanged state keeps the same fields object rather
        // than an equal new one.
        const ZTools::CrackTipFields* before = integral.Fields();
        EXPECT_FALSE(
            integral.SetupStepMaterial(0, *layers, singleSection, false, false, 0, 0, current, last, stiffness));
        EXPECT_EQ(integral.Fields(), before);
    }

    // The front quad and segment of a layer: a point ahead has θ = 0, above π/2.
    integral.SetFrontQuad(layers->MakeRingIterator()->FrontQuad());
    const std::array<Trivex, 3>& tips = layers->TipPointsLocal();
    // Replaces the segment set at the start of the test; the polar calls below work from this
    // front.
    integral.SetFrontSegment(tips[0], tips[1], tips[2]);
    double r = 0.0, theta = 1.0;
    integral.PolarAtNatural(Trivex(0.3, 0.0, 0.0), 0.2, 0.1, 0.0, 0.0, r, theta);
    EXPECT_NEAR(r, 0.3, 1e-12);
    EXPECT_NEAR(theta, 0.0, 1e-12);
    integral.PolarAtNodes(Trivex(0.0, 0.4, 0.0), 0.2, 0.1, 2, 6, r, theta);
    EXPECT_NEAR(theta, M_PI / 2, 1e-12);
}

} // namespace
