/*
 * Checks how stress intensities are resolved onto planes, slip systems and directions ahead of a
 * crack front. A test typically builds CrystalModel, wraps it in ModelMaterials, and passes that
 * with a K, a front frame and a section number to the calls for one point; the calls along a front
 * must return the same values for the points of FrontOfThree. The shared helpers supply one
 * compliance of each material kind and an oblique frame, so that mixed-up axes or a wrong field
 * show as wrong numbers.
 */
#include "fracture/drivers/ResolvedSifs.h"
#include "femodel/FemModel.h"
#include "fracture/fields/CrackTipFields.h"
#include "fracture/tests/FieldTestTools.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "transforms/ModelMaterials.h"

#include <gtest/gtest.h>

using namespace FieldTest;
using ZTools::CrackGrowthData;
using ZTools::FemModel;
using ZTools::FrontPoint;
using ZTools::List;
using ZTools::ModelMaterials;
using ZTools::Pair;
namespace Resolved = ZTools::ResolvedSifs;

namespace {

/// A cubic crystal (C11 > C12, anisotropic shear) as section 1, its crystal
/// axes turned off the model axes by a section system when asked.
struct CrystalModel {
    FemModel model;

    explicit CrystalModel(bool turned)
    {
        ZTools::Fem::MatProps& crystal = model.AddMatProps("crystal");
        // Equal constants on the three axes make the crystal cubic. An isotropic material with
        // this modulus and ratio would have a shear modulus of 130000/(2 * 1.38) = 47100, so
        // 120000 leaves it clearly anisotropic.
        for (int i = 0; i < 3; ++i) {
            crystal.SetValue(ZTools::Fem::MatProps::ElasticModulus, i, 130000.0, 0.0);
            crystal.SetValue(ZTools::Fem::MatProps::MajorPoisson, i, 0.38, 0.0);
            crystal.SetValue(ZTools::Fem::MatProps::ShearModulus, i, 120000.0, 0.0);
        }
        ZTools::Fem::Section& section = model.AddSection(1);
        section.matId = crystal.id;
        if (turned) {
            ZTools::Fem::CoordSys& system = model.AddCoordSys(3, "crystal");
            // The two directions are at right angles, -2 + 2 + 0 = 0, so they fix the system
            // without correction, and neither lies along a model axis.
            system.firstVector = Trivex(1.0, 2.0, 0.5).Normalized();
            system.secondVector = Trivex(-2.0, 1.0, 0.0).Normalized();
            section.coordSysId = 3;
        }
    }
};

/// An oblique crack-front frame (rows x, y, z in model axes).
void ObliqueFrame(Resolved::Frame& L)
{
    const double a = 0.4;
    const double b = 0.9;
    // A turn by a about z followed by a turn by b about the new x axis; the rows stay orthonormal,
    // and the cross product makes the frame right-handed.
    L[0] = Trivex(std::cos(a), std::sin(a), 0.0);
    L[1] = Trivex(-std::sin(a) * std::cos(b), std::cos(a) * std::cos(b), std::sin(b));
    L[2] = L[0].Cross(L[1]);
}

/// Growth data with one front of three points whose SIFs differ.
CrackGrowthData FrontOfThree()
{
    CrackGrowthData growth;
    growth.AppendStep("");
    // The last argument is an index: 2 creates points 0, 1 and 2, which the loop then fills.
    growth.EnsureStepFrontPoint(0, 0, 2);
    const Trivex Ks[3] = {{30.0, 5.0, -3.0}, {10.0, -12.0, 4.0}, {-2.0, 1.0, 9.0}};
    for (int i = 0; i < 3; ++i) {
        FrontPoint& point = growth.steps[0].fronts[0].points[i];
        point.NPos = 0.5 * i;
        point.Ks.Append(Ks[i]);
        point.presence |= FrontPoint::HAS_KS | FrontPoint::HAS_NPOS;
        ObliqueFrame(point.Axes);
        point.Coord = Trivex(i, 0.0, 0.0);
    }
    return growth;
}

struct ComplianceCase {
    const char* name;
    Matrix6x6 S;
    ZTools::MaterialKind kind;
};

std::vector<ComplianceCase> ComplianceCases()
{
    // A turn about axis 2 keeps the symmetry plane normal to z, while the turns about axes 0 and 1
    // destroy it and couple the modes.
    return {{"isotropic", IsotropicCompliance(200000.0, 0.3), ZTools::IsotropicKind},
            {"z-symmetric", Turned(Composite(), 2, 0.5), ZTools::ZSymmetricKind},
            {"anisotropic", Turned(Turned(Composite(), 0, 0.4), 1, 0.3), ZTools::AnisotropicKind}};
}

TEST(ResolvedSifs, CrackPlaneAheadGivesTheSifs)
{
    const Trivex K(21.0, -7.0, 4.0);
    for (const ComplianceCase& c : ComplianceCases()) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(ZTools::ClassifyCompliance(c.S), c.kind);
        // On the crack plane itself, with normal y and direction x, the three parts are the normal
        // stress and the shears along and across the direction, which are K_I, K_II and K_III.
        const Trivex r = Resolved::ResolvedStress(Trivex(0, 1, 0), Trivex(1, 0, 0), c.S, K);
        EXPECT_NEAR(r.x, K.x, 1e-9 * K.Length());
        EXPECT_NEAR(r.y, K.y, 1e-9 * K.Length());
        EXPECT_NEAR(r.z, K.z, 1e-9 * K.Length());

        // The growth parameters' K_rss equivalence reaches it through the hook.
        ZTools::GrowthParams params;
        params.equivType = ZTools::GrowthParams::EQUIV_KRSS;
        params.resolvedShearParamsSet = true;
        // Fills the parameters from the compliance; the shear then combines to sqrt(49 + 16) =
        // 8.06 and the opening of 21 takes no part.
        Resolved::SetShearParams(params.resolvedShearParams, c.S);
        EXPECT_NEAR(params.EquivalentK(K), std::hypot(K.y, K.z), 1e-9 * K.Length());
    }
}

TEST(ResolvedSifs, CrackPlaneResolvedOfAMaterial)
{
    CrystalModel crystal(true);
    ModelMaterials materials(crystal.model);
    Resolved::Frame L;
    ObliqueFrame(L);
    // The parts are ordered shear, normal, ratio, unlike those of ResolvedStress: sqrt(9 + 16) =
    // 5, then 12, then 5/12.
    const Trivex r = Resolved::CrackPlaneResolved(Trivex(12.0, 3.0, -4.0), materials, L, Trivex(), 0.0, 1);
    EXPECT_NEAR(r.x, 5.0, 1e-9);
    EXPECT_NEAR(r.y, 12.0, 1e-9);
    EXPECT_NEAR(r.z, 5.0 / 12.0, 1e-12);
    // No normal value: ratio 0, not a division by zero (an isotropic section,
    // whose mode II and III fields have no normal stress ahead).
    ZTools::Fem::MatProps& steel = crystal.model.AddMatProps("steel");
    steel.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 200000.0, 0.0);
    steel.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.3, 0.0);
    // Added after materials was built on the model, so the section has to be looked up at the time
    // of the call.
    crystal.model.AddSection(2).matId = steel.id;
    const Trivex shearOnly = Resolved::CrackPlaneResolved(Trivex(0.0, 3.0, 4.0), materials, L, Trivex(), 0.0, 2);
    EXPECT_EQ(shearOnly.y, 0.0);
    EXPECT_EQ(shearOnly.z, 0.0);
    EXPECT_NEAR(shearOnly.x, 5.0, 1e-12);
}

TEST(ResolvedSifs, MaximumShearSearchFindsTheLargestDirection)
{
    const Trivex K(25.0, 8.0, -6.0);
    const Trivex normals[] = {Trivex(1, 1, 1).Normalized(), Trivex(0.3, -0.8, 0.52).Normalized(),
                              Trivex(0.0, 1.0, 0.0)};
    for (const ComplianceCase& c : ComplianceCases())
        for (const Trivex& n : normals) {
            SCOPED_TRACE(testing::Message() << c.name << " n = " << n.x << ", " << n.y << ", " << n.z);
            Resolved::FindMaxShear search(n, c.S, K);
            EXPECT_NEAR(search.T1().Dot(n), 0.0, 1e-14);
            EXPECT_NEAR(search.T1().Length(), 1.0, 1e-14);
            const Resolved::FindMaxShear::Result found = search.FindMax();
            // Function returns the shear with its sign reversed, so that the peak is a minimum,
            // and the brute force negates it again. Steps of 0.1 degree miss the peak by at most
            // 0.05 degree, a relative loss of 4e-7, far inside the upper band of 1e-4.
            double brute = 0.0;
            for (int i = 0; i < 3600; ++i)
                brute = std::max(brute, -search.Function(2.0 * kPi * i / 3600.0));
            const double best = std::hypot(found.resolved.y, found.resolved.z);
            EXPECT_GE(best, brute * (1.0 - 1e-6));
            EXPECT_LE(best, brute * (1.0 + 1e-4));
            EXPECT_NEAR(found.direction.Dot(n), 0.0, 1e-12);
            // At the best angle the whole in-plane shear points along the direction, so the single
            // component equals the combined length.
            EXPECT_NEAR(-search.Function(found.angle), best, 1e-12 * best);
        }
    // A normal along the crack normal has no in-plane direction normal to the
    // front: the search starts from local x instead of 0/0.
    Resolved::FindMaxShear along(Trivex(0.0, 1.0, 0.0), IsotropicCompliance(200000.0, 0.3), K);
    EXPECT_EQ(along.T1(), Trivex(1.0, 0.0, 0.0));
    EXPECT_EQ(along.T2(), Trivex(0.0, 0.0, -1.0));
}

TEST(ResolvedSifs, MaximumShearRecord)
{
    CrystalModel crystal(true);
    ModelMaterials materials(crystal.model);
    Resolved::Frame L;
    ObliqueFrame(L);
    const Resolved::MaxDirResolved record =
        Resolved::MaxDirAt(Trivex(30.0, 5.0, -3.0), materials, L, Trivex(), 0.0, 1);
    int largest = 0;
    // Columns 0 to 3 are the four planes and column 4 repeats the one with the largest krss.
    for (int plane = 0; plane < 4; ++plane) {
        SCOPED_TRACE(plane);
        EXPECT_GT(record.krss[plane], 0.0);
        EXPECT_GE(record.alpha[plane], 0.0);
        EXPECT_LE(record.alpha[plane], 0.5 * kPi);
        // The three forms of the direction are one vector: model, frame, crystal.
        const Trivex d = record.direction[1][plane];
        EXPECT_NEAR(d.Length(), 1.0, 1e-12);
        const Trivex global = record.direction[0][plane];
        // A dot product with row i of the frame gives component i in the front axes, which turns
        // the model form into the frame form.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(L[i].Dot(global), d[i], 1e-12);
        const Trivex inCrystal = record.direction[2][plane];
        EXPECT_NEAR(inCrystal.Dot(Resolved::PlaneNormal(plane)), 0.0, 1e-12);
        EXPECT_NEAR(inCrystal.Length(), 1.0, 1e-12);
        // A strict comparison keeps the first of equal planes, the same choice that makes the zero
        // case below repeat plane 0.
        if (record.krss[plane] > record.krss[largest])
            largest = plane;
    }
    EXPECT_EQ(record.krss[4], record.krss[largest]);
    EXPECT_EQ(record.phi[4], record.phi[largest]);
    EXPECT_EQ(record.direction[2][4], record.direction[2][largest]);

    // K = 0: every value and angle is 0 and column 5 repeats plane 0.
    const Resolved::MaxDirResolved zero = Resolved::MaxDirAt(Trivex(), materials, L, Trivex(), 0.0, 1);
    for (int column = 0; column < 5; ++column) {
        EXPECT_EQ(zero.krss[column], 0.0);
        EXPECT_EQ(zero.krns[column], 0.0);
        EXPECT_EQ(zero.phi[column], 0.0);
    }
    EXPECT_EQ(zero.alpha[4], zero.alpha[0]);
    EXPECT_EQ(zero.direction[0][4], zero.direction[0][0]);
}

TEST(ResolvedSifs, CrystalInModelAxesIsNotZeroed)
{
    // A section without a coordinate system has its crystal axes along the
    // model axes: the slip systems are those of the table, not all zero.
    CrystalModel crystal(false);
    ModelMaterials materials(crystal.model);
    const Resolved::Frame L = {Trivex(1, 0, 0), Trivex(0, 1, 0), Trivex(0, 0, 1)};
    const Trivex values = Resolved::SlipSystemKs(Resolved::ShearValue, 0, Resolved::EitherSense,
                                                 Trivex(20.0, 0.0, 0.0), materials, L, Trivex(), 0.0, 1);
    EXPECT_GT(values.x + values.y + values.z, 1.0);
    const Resolved::MaxDirResolved record = Resolved::MaxDirAt(Trivex(20.0, 0.0, 0.0), materials, L, Trivex(), 0.0, 1);
    // With the frame along the model axes, plane 0 has an angle of acos(0.7071) = 45 degrees.
    EXPECT_NEAR(record.alpha[0], std::acos(1.0 / std::sqrt(2.0)), 1e-12);
}

TEST(ResolvedSifs, SensesAndKinds)
{
    CrystalModel crystal(true);
    ModelMaterials materials(crystal.model);
    Resolved::Frame L;
    ObliqueFrame(L);
    const Trivex K(30.0, 5.0, -3.0);
    // 3 kinds times 4 planes; the result holds one value for each of the plane's three slip
    // systems. Together the three checks say that either sense is the larger of forward and
    // reverse, taken over unchanged, so equality needs no tolerance.
    for (int kind = 0; kind < 3; ++kind)
        for (int plane = 0; plane < 4; ++plane) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << " plane " << plane);
            auto values = [&](int sense) {
                return Resolved::SlipSystemKs(kind, plane, sense, K, materials, L, Trivex(), 0.0, 1);
            };
            const Trivex either = values(Resolved::EitherSense);
            const Trivex forward = values(Resolved::ForwardSense);
            const Trivex reverse = values(Resolved::ReverseSense);
            for (int s = 0; s < 3; ++s) {
                EXPECT_GE(either[s], forward[s]);
                EXPECT_GE(either[s], reverse[s]);
                EXPECT_TRUE(either[s] == forward[s] || either[s] == reverse[s]);
            }
        }
}

TEST(ResolvedSifs, AlongTheFront)
{
    CrystalModel crystal(true);
    ModelMaterials materials(crystal.model);
    CrackGrowthData growth = FrontOfThree();
    for (int kind = 0; kind < 3; ++kind) {
        SCOPED_TRACE(kind);
        // Step -1 finds the points of the single step 0 here. With AllPlanes the answer is one
        // number per point, the largest of 4 planes times 3 systems, stored in x with y and z at
        // 0.
        const List<Pair<double, Trivex>> merged =
            Resolved::SlipKsAlongFront(kind, Resolved::AllPlanes, Resolved::EitherSense, materials, growth, -1, 0, 1, -1);
        ASSERT_EQ(merged.Count(), 3);
        for (int i = 0; i < 3; ++i) {
            const FrontPoint& point = growth.steps[0].fronts[0].points[i];
            // Starts far below zero, so that a point with negative values throughout still gets
            // its largest.
            double largest = -1e300;
            for (int plane = 0; plane < 4; ++plane) {
                const Trivex v = Resolved::SlipSystemKs(kind, plane, Resolved::EitherSense, point.Ks[0], materials,
                                                        point.Axes, point.Coord, 0.0, 1);
                largest = std::max({largest, v.x, v.y, v.z});
            }
            EXPECT_EQ(merged[i].first, point.NPos);
            EXPECT_EQ(merged[i].second, Trivex(largest, 0.0, 0.0));
        }
        const List<Pair<double, Trivex>> one =
            Resolved::SlipKsAlongFront(kind, 2, Resolved::ForwardSense, materials, growth, 0, 0, 1, -1);
        ASSERT_EQ(one.Count(), 3);
        const FrontPoint& last = growth.steps[0].fronts[0].points[2];
        // A single plane keeps its three values, and they must equal the direct call with the
        // point's own K, axes and position.
        EXPECT_EQ(one[2].second, Resolved::SlipSystemKs(kind, 2, Resolved::ForwardSense, last.Ks[0], materials,
                                                        last.Axes, last.Coord, 0.0, 1));
    }
    const auto records = Resolved::MaxDirAlongFront(materials, growth, 0, 0, 1, -1);
    ASSERT_EQ(records.Count(), 3);
    EXPECT_EQ(records[1].first, 0.5);
    EXPECT_GT(records[1].second.krss[4], 0.0);
    // A front that does not exist gives nothing.
    EXPECT_EQ(Resolved::MaxDirAlongFront(materials, growth, 0, 4, 1, -1).Count(), 0);
    EXPECT_EQ(Resolved::SlipKsAlongFront(0, 4, 0, materials, growth, 3, 0, 1, -1).Count(), 0);
}

TEST(ResolvedSifs, AlongTheFrontUsesThePointsMaterial)
{
    // Section 2 is a much stiffer isotropic material than the crystal; a point
    // naming it gets its compliance, a point naming none the crystal's.
    CrystalModel crystal(true);
    ZTools::Fem::MatProps& other = crystal.model.AddMatProps("other");
    other.SetValue(ZTools::Fem::MatProps::ElasticModulus, 0, 400000.0, 0.0);
    other.SetValue(ZTools::Fem::MatProps::MajorPoisson, 0, 0.2, 0.0);
    crystal.model.AddSection(2).matId = other.id;
    ModelMaterials materials(crystal.model);
    CrackGrowthData growth = FrontOfThree();
    FrontPoint& first = growth.steps[0].fronts[0].points[0];
    // The section is marked by its flag on the next line; the call below still passes 1, which the
    // point's own 2 overrides.
    first.SectId[0] = 2;
    first.presence |= FrontPoint::HAS_SECT_ID;
    const auto values = Resolved::PlaneSlipKsAlongFront(0, 1, 1, materials, growth, 0, 0, 1, -1);
    ASSERT_EQ(values.Count(), 3);
    EXPECT_EQ(values[0].second,
              Resolved::SlipSystemKs(0, 1, 1, first.Ks[0], materials, first.Axes, first.Coord, 0.0, 2));
    // The two sections must give different values, or the equality above would not show which one
    // was used.
    EXPECT_NE(values[0].second,
              Resolved::SlipSystemKs(0, 1, 1, first.Ks[0], materials, first.Axes, first.Coord, 0.0, 1));
    // This point has no section flag, so the section passed in the call applies.
    const FrontPoint& second = growth.steps[0].fronts[0].points[1];
    EXPECT_EQ(values[1].second,
              Resolved::SlipSystemKs(0, 1, 1, second.Ks[0], materials, second.Axes, second.Coord, 0.0, 1));
}

} // namespace
