/*
 * Checks how material blocks of an Abaqus deck turn into the model's property tables and back into
 * deck text. The reading tests parse a deck held in a string, then compare table rows of
 * (temperature, value) and the block text kept under the model's attributes. The writing tests
 * search the written deck for exact passages, once from kept text and once from tables filled in
 * code. The last test joins both directions by writing a model, reading it into a second one and
 * comparing the tables exactly.
 */
#include "solvers/abaqus/tests/AbaqusStepDeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace ZTools;
using namespace AbaqusTest;

namespace {

using TextLines = std::vector<std::string>;
using Kind = FemModel::MatProps::Kind;

// (temperature, value) rows of a component.
std::vector<std::pair<double, double>> Rows(FemModel::MatProps& material, int kind, int component)
{
    std::vector<std::pair<double, double>> rows;
    // A component without a table gives an empty list, so comparing with RowList{} below means
    // that nothing was stored there.
    if (const InterpFunc* table = material.Table(kind, component)) {
        for (int i = 0; i < table->Count(); ++i)
            rows.emplace_back(table->Points()[i].first, table->Points()[i].second);
    }
    return rows;
}

using RowList = std::vector<std::pair<double, double>>;

class MaterialDeck : public StepDeck {
protected:
    // Goes from name to id to record and returns a reference into the fixture's model, so a lookup
    // belongs after Read has filled that model.
    FemModel::MatProps& Material(const char* name) { return model.materials.Get(model.matIds.Get(name)); }
    // Text lines kept for one material, under a key that ends in the upper-case name: "Iso" in the
    // deck is asked for as "ISO". The *Material line is not among them.
    TextLines Block(const char* upperName)
    {
        TextLines lines;
        const String key = String("abaqus_mat_props_") + upperName;
        // No kept text comes back as an empty list, so a size or content check reports the
        // mismatch.
        if (!model.attrs.Has(key))
            return lines;
        const List<String>& list = model.attrs.GetStringList(key);
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list[i].CStr());
        return lines;
    }
};

} // namespace

TEST_F(MaterialDeck, ElasticTypesFillTheTables)
{
    const double e = 200000.0;
    const double nu = 0.3;
    // Lamé constants of an isotropic solid: lambda = 60000 / 0.52, about 115384.6, and shear =
    // 200000 / 2.6, about 76923.1. Written out as an orthotropic stiffness, with lambda + 2 *
    // shear on the diagonal, they have a known inverse.
    const double lambda = e * nu / ((1 + nu) * (1 - 2 * nu));
    const double shear = e / (2 * (1 + nu));
    const std::string ortho = std::to_string(lambda + 2 * shear) + ", " + std::to_string(lambda) + ", " +
                              std::to_string(lambda + 2 * shear) + ", " + std::to_string(lambda) + ", " +
                              std::to_string(lambda) + ", " + std::to_string(lambda + 2 * shear) + ", " +
                              std::to_string(shear) + ", " + std::to_string(shear) + "\n" + std::to_string(shear) +
                              ", 20.\n";
    // Each material isolates one form of *Elastic. The two blocks outside any material, at the
    // start and after *Nset, have two lines each, which makes the four unknown lines counted at
    // the end.
    ASSERT_TRUE(Read("*Plastic\n1., 0.\n"
                     "*Material, name=Iso\n*Elastic, type=ISOTROPIC\n200000., 0.3, 20.\n190000., 0.31, 100.\n"
                     "180000., 0.32, 200.\n*Plastic\n250., 0.\n"
                     "*Material, name=Alone\n*Elastic\n200000.\n"
                     "*Material, name=Eng\n*Elastic, type=ENGINEERING CONSTANTS\n1., 2., 3., 0.12, 0.13, 0.23, 12., 13.\n"
                     "23., 50.\n"
                     "*Material, name=Ortho\n*Elastic, type = Orthotropic\n" + ortho +
                     "*Material, name=Late\n*Elastic, dependencies=1, type=ORTHOTROPIC\n5., 0.2\n"
                     "*Material, name=Aniso\n*Elastic, type=ANISOTROPIC\n1, 2, 3, 4, 5, 6, 7, 8\n"
                     "9, 10, 11, 12, 13, 14, 15, 16\n17, 18, 19, 20, 21, 300.\n"
                     "*Material, name=Lam\n*Elastic, type=LAMINA\n1., 2., 0.3, 4., 5., 6.\n"
                     "*Material, name=Flat\n*Elastic, type=ORTHOTROPIC\n1., 0., 1., 0., 0., 0., 1., 1.\n0.\n"
                     "*Nset, nset=S\n1\n"
                     "*Elastic\n1., 0.\n"))
        << AllLogged(log);
    FemModel::MatProps& iso = Material("Iso");
    EXPECT_EQ(iso.label, "abaqus_elastic");
    EXPECT_EQ(Rows(iso, Kind::ElasticModulus, 0), (RowList{{20, 200000}, {100, 190000}, {200, 180000}}));
    EXPECT_EQ(Rows(iso, Kind::MajorPoisson, 0), (RowList{{20, 0.3}, {100, 0.31}, {200, 0.32}}));
    // *Plastic fills no table checked here, yet its lines stay in the block next to the *Elastic
    // lines, in deck order.
    EXPECT_EQ(Block("ISO"), (TextLines{"*Elastic, type=ISOTROPIC", "200000., 0.3, 20.", "190000., 0.31, 100.",
                                   "180000., 0.32, 200.", "*Plastic", "250., 0."}));
    // Both the Poisson ratio and the temperature are left out in the deck, and both read as 0.
    EXPECT_EQ(Rows(Material("Alone"), Kind::MajorPoisson, 0), (RowList{{0, 0}}));

    FemModel::MatProps& eng = Material("Eng");
    EXPECT_EQ(Rows(eng, Kind::ElasticModulus, 2), (RowList{{50, 3}}));
    // The deck gives the pairs as 12, 13, 23 while the tables hold 12, 23, 13, so components 1 and
    // 2 trade places: 0.23, the sixth number, lands in component 1.
    EXPECT_EQ(Rows(eng, Kind::MajorPoisson, 1), (RowList{{50, 0.23}}));   // (12, 23, 13)
    EXPECT_EQ(Rows(eng, Kind::MajorPoisson, 2), (RowList{{50, 0.13}}));
    EXPECT_EQ(Rows(eng, Kind::ShearModulus, 1), (RowList{{50, 23}}));
    EXPECT_EQ(Rows(eng, Kind::ShearModulus, 2), (RowList{{50, 13}}));

    FemModel::MatProps& orthotropic = Material("Ortho");
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        // Inverting the stiffness has to return the same E, nu and G in all three directions. The
        // tolerance leaves room for the six decimals that std::to_string prints.
        EXPECT_NEAR(orthotropic.Value(Kind::ElasticModulus, c, 20), e, e * 1e-9);
        EXPECT_NEAR(orthotropic.Value(Kind::MajorPoisson, c, 20), nu, 1e-9);
        EXPECT_NEAR(orthotropic.Value(Kind::ShearModulus, c, 20), shear, shear * 1e-9);
    }
    // TYPE after another parameter is not read: isotropic.
    EXPECT_EQ(Rows(Material("Late"), Kind::ElasticModulus, 0), (RowList{{0, 5}}));
    // An empty second component is what tells the isotropic reading from an orthotropic one.
    EXPECT_EQ(Rows(Material("Late"), Kind::ElasticModulus, 1), RowList{});

    FemModel::MatProps& aniso = Material("Aniso");
    // Entry i is the table component that receives the deck's constant number i + 1. The shear
    // order 12, 23, 13 causes the shuffle: i = 10, value 11, goes to component 15, and i = 15,
    // value 16, goes to component 10.
    const int deckOrder[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 20, 10, 11, 12, 13, 19, 14};
    for (int i = 0; i < 21; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rows(aniso, Kind::Anisotropic, deckOrder[i]), (RowList{{300, i + 1.0}}));
    }
    // LAMINA fills no modulus table, but its keyword and data line are kept.
    EXPECT_EQ(Rows(Material("Lam"), Kind::ElasticModulus, 0), RowList{});
    EXPECT_EQ(Block("LAM").size(), 2u);
    // A singular stiffness is reported; its text stays.
    EXPECT_TRUE(Logged(log, "material Flat is singular")) << AllLogged(log);
    // The third normal stiffness and the last shear stiffness are 0, so there is no inverse to
    // take moduli from and the table stays empty.
    EXPECT_EQ(Rows(Material("Flat"), Kind::ElasticModulus, 0), RowList{});
    EXPECT_EQ(Block("FLAT").size(), 3u);
    // *Plastic before any material and *Elastic after another keyword are kept as unknown text.
    EXPECT_EQ(model.attrs.GetStringList("UNKNOWN").Count(), 4) << AllLogged(log);
}

// Covers the blocks other than *Elastic that fill tables, including those from which E and nu are
// derived.
TEST_F(MaterialDeck, ExpansionDensityAndUserMaterials)
{
    ASSERT_TRUE(Read("*Material, name=A\n*Expansion, zero=20.\n1.2e-5, 100.\n"
                     "*Material, name=B\n*Expansion, type=ANISO\n1, 2, 3, 4, 5, 6\n*Density\n7.8e-9\n"
                     "*Electrical Conductivity\n5., 20.\n"
                     "*Material, name=C\n*Expansion, dependencies=1\n1.e-5, 20., 1.\n2.e-5, 20., 2.\n"
                     "*Material, name=D\n*User Material, constants=2\n70000., 0.33\n"
                     "*Material, name=F\n*User Material\n1., 2.\n"
                     "*Material, name=G\n*Deformation Plasticity\n1000., 0.25, 10., 5., 0.002, 30.\n"))
        << AllLogged(log);
    FemModel::MatProps& a = Material("A");
    EXPECT_EQ(a.expansionRefTemp, 20.0);
    EXPECT_EQ(Rows(a, Kind::ThermalExpansion, 0), (RowList{{100, 1.2e-5}}));
    FemModel::MatProps& b = Material("B");
    // The fifth and sixth coefficients are swapped for the same 12, 23, 13 shear order. The deck
    // line has no temperature, so the rows sit at 0.
    const double expected[6] = {1, 2, 3, 4, 6, 5};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(Rows(b, Kind::ThermalExpansion, c), (RowList{{0, expected[c]}})) << c;
    EXPECT_EQ(Rows(b, Kind::Density, 0), (RowList{{0, 7.8e-9}}));
    EXPECT_EQ(Rows(b, Kind::Conductivity, 0), (RowList{{20, 5}}));
    // Both data rows are at 20 degrees and differ in the field variable; the first is the one
    // stored. The kept text loses the DEPENDENCIES parameter and the field column to match.
    EXPECT_EQ(Rows(Material("C"), Kind::ThermalExpansion, 0), (RowList{{20, 1e-5}}));
    EXPECT_EQ(Block("C"), (TextLines{"*EXPANSION", "1.e-5, 20."}));
    EXPECT_EQ(Rows(Material("D"), Kind::ElasticModulus, 0), (RowList{{0, 70000}}));
    EXPECT_EQ(Rows(Material("D"), Kind::MajorPoisson, 0), (RowList{{0, 0.33}}));
    EXPECT_EQ(Material("D").attrs->GetString("abaqus_user_material"), "yes");
    // F's constants 1 and 2 are not taken over as D's are; 999.999 and 0.5 are stored in their
    // place.
    EXPECT_EQ(Rows(Material("F"), Kind::ElasticModulus, 0), (RowList{{0, 999.999}}));
    EXPECT_EQ(Rows(Material("F"), Kind::MajorPoisson, 0), (RowList{{0, 0.5}}));
    EXPECT_TRUE(Logged(log, "Assigning E and Nu values for *User Mat"));
    EXPECT_TRUE(Logged(log, "E=70000.000000; Nu=0.330000")) << AllLogged(log);
    // The temperature is the last of the six numbers and E the first, which gives the row (30,
    // 1000).
    EXPECT_EQ(Rows(Material("G"), Kind::ElasticModulus, 0), (RowList{{30, 1000}}));
}

TEST_F(MaterialDeck, MaterialsWrittenBack)
{
    ASSERT_TRUE(Read("*Material, name=Steel\n*ELASTIC\n200000., 0.3\n*Plastic\n250., 0.\n"
                     "*Material, name=Hot\n*Expansion, zero=20.\n1.2e-5, 100.\n1.3e-5, 200.\n-1.4e-5, 300.\n"
                     "*Material, name=Done\n*Expansion, DEPENDENCIES=1\n1.e-5, 20.\n"))
        << AllLogged(log);
    std::string deck = Write();
    // Kept text is written as it was read, down to the capitals of *ELASTIC and the number format.
    EXPECT_NE(deck.find("*Material, Name=Steel\n*ELASTIC\n200000., 0.3\n*Plastic\n250., 0.\n"), std::string::npos)
        << deck;

    // Crack-face-traction steps without expansion: a second, zero state.
    FemModel::AttrTable& traction = model.AddLoadStep().attrs.Ensure();
    traction.SetString("CFT_new_load_step", "yes");
    traction.SetString("CFT_temp_source", "PRIOR_LS");
    traction.SetInt("CFT_allow_therm_expan", 0);
    deck = Write();
    // The rows at 100 and 200 get field value 1, and a zero row at each of these temperatures
    // follows with value 2.
    EXPECT_NE(deck.find("*Material, Name=Hot\n*Expansion, zero=20., DEPENDENCIES=1\n1.2e-5, 100., 1\n"
                        "1.3e-5, 200., 1\n0, 100., 2\n0, 200., 2\n-1.4e-5, 300.\n"),
              std::string::npos)
        << deck;
    // The reader keeps no field variables, so every kept block gets the state.
    EXPECT_NE(deck.find("*Material, Name=Done\n*EXPANSION, DEPENDENCIES=1\n1.e-5, 20., 1\n0, 20., 2\n"),
              std::string::npos)
        << deck;
    List<String> own({"*Expansion, DEPENDENCIES=1", "1., 20., 1"});
    // A block that already declares DEPENDENCIES must come out unchanged, or its rows would get a
    // second field value.
    AbaqusDeckWriter::AddZeroExpansionState(own);
    EXPECT_EQ(own.Count(), 2);
    EXPECT_EQ(own[1], "1., 20., 1");
}

TEST(AbaqusMaterialWriter, MaterialsFromTables)
{
    FemModel model;
    FemModel::MatProps& one = model.AddMatProps("One");
    one.SetBaseValue(Kind::ElasticModulus, 210000, 0);
    one.SetBaseValue(Kind::MajorPoisson, 0.3, 0);
    // Zero expansion and density must leave no block: the text expected for One goes straight from
    // its elastic row to the next *Material.
    one.SetBaseValue(Kind::ThermalExpansion, 0.0, 0);
    one.SetBaseValue(Kind::Density, 0.0, 0);
    FemModel::MatProps& two = model.AddMatProps("Two");
    // Two temperatures bring a temperature column into the elastic rows. One's single point at 0
    // is written without it, as is Two's density.
    two.SetBaseValue(Kind::ElasticModulus, 200000, 20);
    two.SetBaseValue(Kind::ElasticModulus, 180000, 300);
    two.SetBaseValue(Kind::MajorPoisson, 0.3, 20);
    two.SetBaseValue(Kind::MajorPoisson, 0.32, 300);
    two.SetBaseValue(Kind::Density, 7.8e-9, 0);
    model.AddMatProps("Empty");
    LogCapture log;
    // The added keyword ends the text, so a search that expects *Material after a block also
    // matches when that block is the last.
    const std::string deck = WrittenDeck(model, 2) + "*Material";
    EXPECT_NE(deck.find("*Material, Name=One\n*Elastic, TYPE=ISOTROPIC\n2.10000000000e+05,3.00000000000e-01\n"
                        "*Material"),
              std::string::npos)
        << deck;
    EXPECT_NE(deck.find("*Material, Name=Two\n*Elastic, TYPE=ISOTROPIC\n"
                        "2.00000000000e+05,3.00000000000e-01,2.00000000000e+01\n"
                        "1.80000000000e+05,3.20000000000e-01,3.00000000000e+02\n*Density\n7.80000000000e-09\n"),
              std::string::npos)
        << deck;
    EXPECT_TRUE(AbaqusTest::Logged(log, "Material Empty missing data"));
}

// A round trip shows that writer and reader undo each other's component order, but an error shared
// by both would cancel out. The reader's order is fixed separately by ElasticTypesFillTheTables.
TEST_F(MaterialDeck, AnisotropicTablesReadBackEqual)
{
    FemModel source;
    FemModel::MatProps& material = source.AddMatProps("A");
    for (int k = 0; k < 21; ++k) {
        // Values differ for each component and temperature, so a swapped pair cannot pass
        // unnoticed.
        material.SetValue(Kind::Anisotropic, k, 100.0 + k, 20);
        material.SetValue(Kind::Anisotropic, k, 200.0 + k, 80);
    }
    for (int c = 0; c < 3; ++c)
        material.SetValue(Kind::ThermalExpansion, c, 0.125 * (c + 1), 0);
    WriteTextFile(path(), WrittenDeck(source, 2));
    ASSERT_TRUE(TranslateAbaqusDeck(model, path().c_str(), 0, 0)) << AllLogged(log);
    FemModel::MatProps& again = Material("A");
    for (int k = 0; k < 21; ++k)
        EXPECT_EQ(Rows(again, Kind::Anisotropic, k), Rows(material, Kind::Anisotropic, k)) << k;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Rows(again, Kind::ThermalExpansion, c), Rows(material, Kind::ThermalExpansion, c)) << c;
}
