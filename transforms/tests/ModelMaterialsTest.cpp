/*
 * Checks the material answers a ModelMaterials gives for one section of a small FemModel held in
 * memory. Each test fills a MaterialModel, builds a ModelMaterials on its model, and compares the
 * results with closed-form values or with those of an unturned twin. Matrices are flat 6x6 arrays
 * indexed 6 * row + column, and tensors are flat 3x3 arrays indexed 3 * row + column. The model
 * must outlive the ModelMaterials built on it, and several tests depend on whether a change comes
 * before or after the first query.
 */
#include "transforms/ModelMaterials.h"

#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <cmath>

using ZTools::FemModel;
using ZTools::FullTensor;
using ZTools::Matrix6x6;
using ZTools::ModelMaterials;
using ZTools::Trivex;
using MatProps = ZTools::Fem::MatProps;

namespace {

constexpr int kSection = 5;

/// A model whose section kSection uses one material and, when given, a
/// coordinate system.
struct MaterialModel {
    FemModel model;
    // Refers to the material that AddMatProps returned for model, so it is usable only while this
    // fixture lives. The tests go through it to edit tables that Set does not reach.
    MatProps* material;

    // The default 0 leaves the section without a coordinate system. A nonzero id may be stored
    // before its system exists, as long as the system is added before the first query.
    explicit MaterialModel(int coordSysId = 0)
    {
        material = &model.AddMatProps("m");
        ZTools::Fem::Section& section = model.AddSection(kSection);
        section.matId = material->id;
        section.coordSysId = coordSysId;
    }
    // One call gives a one-point table, whose value holds at every temperature. A second call for
    // the same component at another temperature adds a point, and values between the two are
    // interpolated.
    void Set(int kind, int component, double value, double temperature = 20.0)
    {
        material->SetValue(kind, component, value, temperature);
    }
    // The three moduli differ, as do the ratios and the shear moduli, so an exchange of axes shows
    // in the matrix entries. Ratios run xy, yz, xz and shear moduli xy, yz, zx.
    void Orthotropic()
    {
        Set(MatProps::ElasticModulus, 0, 200.0);
        Set(MatProps::ElasticModulus, 1, 100.0);
        Set(MatProps::ElasticModulus, 2, 50.0);
        Set(MatProps::MajorPoisson, 0, 0.3);
        Set(MatProps::MajorPoisson, 1, 0.25);
        Set(MatProps::MajorPoisson, 2, 0.2);
        Set(MatProps::ShearModulus, 0, 40.0);
        Set(MatProps::ShearModulus, 1, 30.0);
        Set(MatProps::ShearModulus, 2, 20.0);
    }
};

Matrix6x6 Product(const Matrix6x6& a, const Matrix6x6& b)
{
    // The loop only adds to p, so it relies on a new Matrix6x6 starting out as all zeros.
    Matrix6x6 p;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            for (int k = 0; k < 6; ++k)
                p[6 * i + j] += a[6 * i + k] * b[6 * k + j];
    return p;
}

void ExpectIdentity(const Matrix6x6& m, double tolerance)
{
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR(m[6 * i + j], i == j ? 1.0 : 0.0, tolerance) << "entry " << i << "," << j;
}

// The allowance is relative for large entries and absolute for zeros: with 1e-14, an entry of 200
// may differ by 2.01e-12 and a zero by 1e-14. A tolerance of 0 demands exact equality.
void ExpectSameMatrix(const Matrix6x6& a, const Matrix6x6& b, double tolerance)
{
    for (int i = 0; i < 36; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance * (std::fabs(b[i]) + 1.0)) << "entry " << i / 6 << "," << i % 6;
}

/// Rotation by 90 degrees about z: material x along global y.
FullTensor QuarterTurnZ()
{
    // Only the nonzero entries are set; the rest rely on a new FullTensor being zero. The material
    // axes are the columns: column 0 is (0, 1, 0) and column 1 is (-1, 0, 0).
    FullTensor r;
    r[1] = -1.0;
    r[3] = 1.0;
    r[8] = 1.0;
    return r;
}

} // namespace

TEST(ModelMaterials, IsotropicStiffnessByLameAndInverseCompliance)
{
    MaterialModel m;
    m.Set(MatProps::ElasticModulus, 0, 210000.0);
    m.Set(MatProps::MajorPoisson, 0, 0.3);
    ModelMaterials materials(m.model);
    EXPECT_TRUE(materials.IsIsotropic(kSection));
    const Matrix6x6 C = materials.Stiffness(kSection, Trivex(), 20.0);
    const double E = 210000.0, nu = 0.3;
    // With these constants lambda is about 121154 and mu about 80769, so the first three diagonal
    // entries come to about 282692. The shear diagonal is mu, not 2 mu, because the matrix works
    // on engineering shear strains.
    const double lambda = E * nu / ((1 + nu) * (1 - 2 * nu)), mu = E / (2 * (1 + nu));
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(C[6 * i + j], lambda + (i == j ? 2 * mu : 0.0), 1e-9 * E);
        EXPECT_NEAR(C[6 * (i + 3) + i + 3], mu, 1e-9 * E);
    }
    ExpectIdentity(Product(C, materials.Compliance(kSection, Trivex(), 20.0)), 1e-12);
    double readE = 0.0, readNu = 0.0;
    materials.IsotropicConstants(kSection, 20.0, readE, readNu);
    // Exact equality is meant here: the constants come straight from the tables and are not worked
    // back from the matrix.
    EXPECT_EQ(readE, E);
    EXPECT_EQ(readNu, nu);

    // An orientation does not turn an isotropic material.
    materials.SetOrientation(QuarterTurnZ());
    ExpectSameMatrix(materials.Stiffness(kSection, Trivex(), 20.0), C, 0.0);
}

TEST(ModelMaterials, OrthotropicDefaultsAndInverse)
{
    MaterialModel m;
    // Three moduli but a single ratio and no shear modulus, so the remaining five constants have
    // to come from the defaults.
    m.Set(MatProps::ElasticModulus, 0, 200.0);
    m.Set(MatProps::ElasticModulus, 1, 100.0);
    m.Set(MatProps::ElasticModulus, 2, 50.0);
    m.Set(MatProps::MajorPoisson, 0, 0.25);
    ModelMaterials materials(m.model);
    EXPECT_FALSE(materials.IsIsotropic(kSection));
    const Matrix6x6 S = materials.Compliance(kSection, Trivex(), 20.0);
    // All three ratios are ν_xy, all three shear moduli E_x / (2 (1 + ν_xy)).
    EXPECT_DOUBLE_EQ(S[1], -0.25 / 200.0);
    // Index 8 is row y, column z. The ratio is divided by the modulus of the row's axis, so this
    // entry is -0.0025, while the x row gives -0.00125.
    EXPECT_DOUBLE_EQ(S[8], -0.25 / 100.0);
    EXPECT_DOUBLE_EQ(S[2], -0.25 / 200.0);
    // 7 * i walks the diagonal. The default shear modulus is 200 / 2.5 = 80, so each shear
    // compliance is 0.0125.
    for (int i = 3; i < 6; ++i)
        EXPECT_DOUBLE_EQ(S[7 * i], 2.0 * 1.25 / 200.0);
    ExpectIdentity(Product(materials.Stiffness(kSection, Trivex(), 20.0), S), 1e-12);
}

TEST(ModelMaterials, MinorRatiosGiveTheMajorOnes)
{
    MaterialModel major;
    major.Orthotropic();
    MaterialModel minor;
    minor.Orthotropic();
    // Empties the major ratios that Orthotropic filled, so that the minor ones set next are the
    // only source.
    minor.material->majorPoisson = ZTools::Fem::MatPropGroup();
    // ν_yx = ν_xy E_y / E_x and likewise.
    minor.Set(MatProps::MinorPoisson, 0, 0.3 * 100.0 / 200.0);
    // This gives ν_zy = 0.125 and the next line ν_zx = 0.05. Component 2 pairs z with x, so it
    // scales by E_z / E_x.
    minor.Set(MatProps::MinorPoisson, 1, 0.25 * 50.0 / 100.0);
    minor.Set(MatProps::MinorPoisson, 2, 0.2 * 50.0 / 200.0);
    ModelMaterials fromMajor(major.model);
    ModelMaterials fromMinor(minor.model);
    ExpectSameMatrix(fromMinor.Stiffness(kSection, Trivex(), 20.0), fromMajor.Stiffness(kSection, Trivex(), 20.0),
                     1e-14);

    // With the yx ratio alone it is taken as ν_xy unchanged.
    MaterialModel alone;
    alone.Set(MatProps::ElasticModulus, 0, 200.0);
    alone.Set(MatProps::ElasticModulus, 1, 100.0);
    alone.Set(MatProps::MinorPoisson, 0, 0.15);
    ModelMaterials materials(alone.model);
    // Converting by E_x / E_y would give 0.15 * 200 / 100 = 0.3. The exact 0.15 shows that no
    // conversion takes place when only this ratio is present.
    EXPECT_EQ(materials.Record(kSection).poisson[0].Value(20.0), 0.15);
}

TEST(ModelMaterials, QuarterTurnSwapsXAndY)
{
    struct TurnCase {
        const char* how;
        // Receives both objects because two of the cases edit the model and the third sets the
        // orientation on the ModelMaterials.
        void (*apply)(MaterialModel&, ModelMaterials&);
    };
    const TurnCase cases[] = {
        {"section system",
         [](MaterialModel& m, ModelMaterials&) {
             ZTools::Fem::CoordSys& system = m.model.AddCoordSys(3, "turned");
             // Here the two vectors are the directions of the system's x and y axes, the same as
             // the first two columns of QuarterTurnZ.
             system.firstVector = Trivex(0.0, 1.0, 0.0);
             system.secondVector = Trivex(-1.0, 0.0, 0.0);
             m.model.sections.Get(kSection).coordSysId = 3;
         }},
        {"material axes",
         [](MaterialModel& m, ModelMaterials&) {
             const FullTensor r = QuarterTurnZ();
             m.material->SetSecondBlock(r.v);
         }},
        {"orientation", [](MaterialModel&, ModelMaterials& materials) { materials.SetOrientation(QuarterTurnZ()); }},
    };
    MaterialModel plain;
    plain.Orthotropic();
    ModelMaterials plainMaterials(plain.model);
    const Matrix6x6 C = plainMaterials.Stiffness(kSection, Trivex(), 20.0);
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.how);
        MaterialModel m;
        m.Orthotropic();
        ModelMaterials materials(m.model);
        // The change follows construction but precedes the first query, so the answers must
        // reflect model edits made in between.
        c.apply(m, materials);
        // The point is away from the origin on purpose: with fixed axes the result must not depend
        // on it.
        const Matrix6x6 turned = materials.Stiffness(kSection, Trivex(1.0, 2.0, 3.0), 20.0);
        // After the turn material y lies along global x, so the global xx entry is the unturned yy
        // entry, and the reverse holds on the next line.
        EXPECT_NEAR(turned[0], C[7], 1e-12 * C[7]);
        EXPECT_NEAR(turned[7], C[0], 1e-12 * C[0]);
        EXPECT_NEAR(turned[2], C[8], 1e-12 * C[8]);  // C13 ↔ C23
        EXPECT_NEAR(turned[28], C[35], 1e-12);       // G_yz ↔ G_zx
        ExpectIdentity(Product(turned, materials.Compliance(kSection, Trivex(1.0, 2.0, 3.0), 20.0)), 1e-12);
    }
}

TEST(ModelMaterials, ThermalStrain)
{
    struct StrainCase {
        const char* name;
        void (*fill)(MaterialModel&);
        // The strain expected for a temperature change of 100 starting from 20, which ends at 120.
        double expected;
    };
    const StrainCase cases[] = {
        {"no expansion data", [](MaterialModel&) {}, 0.0},
        {"coefficient from a reference temperature",
         [](MaterialModel& m) {
             m.Set(MatProps::ThermalExpansion, 0, 1e-5);
             m.Set(MatProps::ExpansionRefTemp, 0, 20.0);
         },
         0.001},
        {"coefficient without reference",
         [](MaterialModel& m) {
             // The coefficient is read at the end temperature of 120: 1e-5 + 120 / 200 * 1e-5 =
             // 1.6e-5, then multiplied by the change of 100.
             m.Set(MatProps::ThermalExpansion, 0, 1e-5, 0.0);
             m.Set(MatProps::ThermalExpansion, 0, 2e-5, 200.0);
         },
         1.6e-5 * 100.0},
        {"strain tables",
         [](MaterialModel& m) {
             // The strain is the difference between two table readings: 0.0024 at 120 less 0.0004
             // at 20 gives 0.002.
             m.material->thermalStrain.tables[0].AppendPoint(0.0, 0.0);
             m.material->thermalStrain.tables[0].AppendPoint(200.0, 0.004);
         },
         0.002},
    };
    for (const StrainCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialModel m;
        m.Set(MatProps::ElasticModulus, 0, 1.0);
        c.fill(m);
        ModelMaterials materials(m.model);
        const FullTensor strain = materials.ThermalStrain(kSection, Trivex(), 100.0, 20.0);
        // Entries 0, 4 and 8 are the diagonal. The cases fill component 0 only, yet all three
        // normal strains must come out equal and the shear terms zero.
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(strain[i], i % 4 == 0 ? c.expected : 0.0, 1e-15) << "entry " << i;
    }
}

TEST(ModelMaterials, CylindricalAxesFollowThePoint)
{
    MaterialModel m(3);
    ZTools::Fem::CoordSys& system = m.model.AddCoordSys(3, "cyl");
    system.flags = ZTools::Fem::CoordSys::Cylindrical;
    // With the cylindrical flag the vectors no longer name x and y directions; here they place the
    // cylinder's axis on global z through the origin.
    system.firstVector = Trivex(0.0, 0.0, 0.0);
    system.secondVector = Trivex(0.0, 0.0, 1.0);
    m.Orthotropic();
    m.Set(MatProps::ThermalExpansion, 0, 1e-5);
    m.Set(MatProps::ThermalExpansion, 1, 2e-5);
    m.Set(MatProps::ThermalExpansion, 2, 3e-5);
    ModelMaterials materials(m.model);
    MaterialModel plain;
    plain.Orthotropic();
    ModelMaterials plainMaterials(plain.model);
    const Matrix6x6 C = plainMaterials.Stiffness(kSection, Trivex(), 20.0);

    // Radial along x at (1, 0, 0), along y at (0, 1, 0); each query takes the
    // axes at its own point, repeated ones included.
    for (int round = 0; round < 2; ++round) {
        // The second round asks again at points already visited after others came between, so axes
        // kept from a different point would show up as wrong entries.
        SCOPED_TRACE(round);
        const Matrix6x6 onX = materials.Compliance(kSection, Trivex(1.0, 0.0, 0.0), 20.0);
        EXPECT_NEAR(onX[0], 1.0 / 200.0, 1e-15);
        const Matrix6x6 onY = materials.Compliance(kSection, Trivex(0.0, 1.0, 0.0), 20.0);
        EXPECT_NEAR(onY[7], 1.0 / 200.0, 1e-15);
        // Only the direction from the axis matters, not the distance: (0, 3, 0) has the same axes
        // as (0, 1, 0).
        EXPECT_NEAR(materials.Stiffness(kSection, Trivex(0.0, 3.0, 0.0), 20.0)[7], C[0], 1e-12 * C[0]);
        EXPECT_NEAR(materials.Stiffness(kSection, Trivex(2.0, 0.0, 0.0), 20.0)[0], C[0], 1e-12 * C[0]);
        EXPECT_NEAR(materials.ThermalExpansion(kSection, Trivex(0.0, 1.0, 0.0), 20.0)[4], 1e-5, 1e-20);
        EXPECT_NEAR(materials.ThermalExpansion(kSection, Trivex(1.0, 0.0, 0.0), 20.0)[4], 2e-5, 1e-20);
        // At (0, 1, 0) global x is the circumferential direction, so the strain is 2e-5 * 10 =
        // 2e-4. At (1, 0, 0) it is radial and gives 1e-4.
        EXPECT_NEAR(materials.ThermalStrain(kSection, Trivex(0.0, 1.0, 0.0), 10.0, 20.0)[0], 2e-4, 1e-18);
        EXPECT_NEAR(materials.ThermalStrain(kSection, Trivex(1.0, 0.0, 0.0), 10.0, 20.0)[0], 1e-4, 1e-18);
    }
    // The axes as last computed: radial along x.
    const FullTensor axes = materials.MaterialAxes(kSection);
    EXPECT_NEAR(axes[0], 1.0, 1e-15);
    EXPECT_NEAR(axes[3], 0.0, 1e-15);
}

TEST(ModelMaterials, AxesAndQueriesWithoutData)
{
    MaterialModel m;
    m.Set(MatProps::ElasticModulus, 0, 1.0);
    ModelMaterials materials(m.model);
    // Without any axes defined the answer is the zero tensor, not the identity, so a caller must
    // not rotate with it unchecked.
    EXPECT_TRUE(materials.MaterialAxes(kSection) == FullTensor());
    EXPECT_TRUE(materials.ThermalExpansion(kSection, Trivex(), 20.0) == FullTensor());
    EXPECT_EQ(materials.Permittivity(kSection, 20.0), 0.0);
    // An id the model does not know gets an empty record.
    EXPECT_FALSE(materials.IsIsotropic(99));
    EXPECT_FALSE(materials.IsTempDependent(99));
    // No flag is set, which is why an unknown section reads as neither isotropic nor temperature
    // dependent instead of failing.
    EXPECT_EQ(materials.Record(99).flags, 0u);
}

TEST(ModelMaterials, CubicAndTemperatureDependence)
{
    struct CubicCase {
        const char* change;
        void (*apply)(MatProps&);
        bool cubic;
    };
    // Each row after the first disturbs one table. The extra shear point at 500 leaves the value
    // at 20 equal, and the log mode changes no point, so cubic requires whole tables to match, not
    // just values at one temperature.
    const CubicCase cases[] = {
        {"none", [](MatProps&) {}, true},
        {"one shear value", [](MatProps& p) { p.shearModulus.tables[2].AppendPoint(500.0, 80.0); }, false},
        {"shear mode", [](MatProps& p) { p.shearModulus.tables[1].SetLogY(true); }, false},
        {"one ratio missing", [](MatProps& p) { p.majorPoisson.tables[2].ClearPoints(); }, false},
    };
    for (const CubicCase& c : cases) {
        SCOPED_TRACE(c.change);
        MaterialModel m;
        for (int i = 0; i < 3; ++i) {
            // An isotropic material would have a shear modulus of 130 / 2.72, about 47.8. The 60
            // set below is independent of it, which cubic symmetry permits.
            m.Set(MatProps::ElasticModulus, i, 130.0);
            m.Set(MatProps::MajorPoisson, i, 0.36);
            m.Set(MatProps::ShearModulus, i, 60.0);
        }
        c.apply(*m.material);
        ModelMaterials materials(m.model);
        EXPECT_EQ(materials.IsCubic(kSection), c.cubic);
    }
    MaterialModel m;
    m.Set(MatProps::ElasticModulus, 0, 200.0, 20.0);
    m.Set(MatProps::MajorPoisson, 0, 0.3);
    ModelMaterials constant(m.model);
    EXPECT_FALSE(constant.IsTempDependent(kSection));
    // The second point makes the modulus vary with temperature. A new ModelMaterials is built to
    // read it, so the test does not rely on the earlier one noticing the edit.
    m.Set(MatProps::ElasticModulus, 0, 180.0, 400.0);
    ModelMaterials varying(m.model);
    EXPECT_TRUE(varying.IsTempDependent(kSection));
    // Interpolated between the points, held at the ends.
    double E = 0.0, nu = 0.0;
    varying.IsotropicConstants(kSection, 210.0, E, nu);
    // 210 is halfway between 20 and 400, so the modulus is halfway between 200 and 180.
    EXPECT_DOUBLE_EQ(E, 190.0);
    varying.IsotropicConstants(kSection, 1000.0, E, nu);
    EXPECT_EQ(E, 180.0);
}

TEST(ModelMaterials, NewOrientationTurnsCachedAnswersAgain)
{
    MaterialModel m;
    m.Orthotropic();
    ModelMaterials materials(m.model);
    // This query comes before the orientation is set, so that there is an earlier answer which
    // must not be returned again.
    const Matrix6x6 C = materials.Stiffness(kSection, Trivex(), 20.0);
    materials.SetOrientation(QuarterTurnZ());
    EXPECT_NEAR(materials.Stiffness(kSection, Trivex(), 20.0)[0], C[7], 1e-12 * C[7]);
    FullTensor identity;
    identity[0] = identity[4] = identity[8] = 1.0;
    materials.SetOrientation(identity);
    // The identity replaces the quarter turn and is not combined with it; otherwise the turned
    // matrix would remain. Zero tolerance also rules out rounding left over from turning back.
    ExpectSameMatrix(materials.Stiffness(kSection, Trivex(), 20.0), C, 0.0);
    materials.Reset();
    ExpectSameMatrix(materials.Stiffness(kSection, Trivex(), 20.0), C, 0.0);
}
