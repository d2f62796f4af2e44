/*
 * Checks the text form of material records by writing them from a model, reading them into an
 * evaluator on an empty model and comparing both the text and the computed properties. Since the
 * empty model has no sections or coordinate systems, whatever the reader answers must have come
 * through the file. Further tests cover an evaluator without records, an alternative layout of the
 * stiffness tables and malformed input, where a read that throws must leave the earlier records as
 * they were.
 */
#include "transforms/ModelMaterials.h"

#include "base/FileIterator.h"
#include "femodel/FemModel.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

using ZTools::FemModel;
using ZTools::MaterialRecord;
using ZTools::ModelMaterials;
using ZTools::Trivex;
using MatProps = ZTools::Fem::MatProps;

namespace {

/// Sections 1 isotropic, 2 orthotropic with every optional part, 3 anisotropic.
struct MaterialFileModel {
    FemModel model;

    MaterialFileModel()
    {
        MatProps& iso = model.AddMatProps("iso");
        iso.SetValue(MatProps::ElasticModulus, 0, 210000.0, 20.0);
        // One third has no finite decimal form, so the value survives the file only if enough
        // digits are written.
        iso.SetValue(MatProps::ElasticModulus, 0, 1.0 / 3.0, 500.0);
        iso.SetValue(MatProps::MajorPoisson, 0, 0.3, 20.0);
        iso.SetValue(MatProps::ThermalExpansion, 0, 1.2e-5, 20.0);
        model.AddSection(1).matId = iso.id;

        MatProps& ortho = model.AddMatProps("ortho");
        // Each direction gets its own numbers, such as moduli 100, 101 and 102, so tables swapped
        // between directions would show.
        for (int i = 0; i < 3; ++i) {
            ortho.SetValue(MatProps::ElasticModulus, i, 100.0 + i, 20.0);
            ortho.SetValue(MatProps::MajorPoisson, i, 0.2 + 0.01 * i, 20.0);
            ortho.SetValue(MatProps::ShearModulus, i, 30.0 + i, 20.0);
            ortho.SetValue(MatProps::ThermalExpansion, i, 1e-5 * (i + 1), 20.0);
            ortho.thermalStrain.tables[i].AppendPoint(20.0, 0.0);
            ortho.thermalStrain.tables[i].AppendPoint(300.0, 1e-3 * (i + 1));
        }
        ortho.thermalStrain.level = 1;
        // Gives one table a logarithmic axis, so the file has to carry the axis kind and not just
        // the points.
        ortho.elasticModulus.tables[0].SetLogY(true);
        ortho.SetValue(MatProps::ExpansionRefTemp, 0, 21.5, 0.0);
        ortho.permittivity.AppendPoint(20.0, 8.854e-12);
        // A quarter turn about z.
        const double axes[9] = {0.0, -1.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0, 1.0};
        ortho.SetSecondBlock(axes);
        ZTools::Fem::CoordSys& system = model.AddCoordSys(4, "tilted");
        // Orthonormal to its partner: 0.36 + 0.64 = 1, and -0.48 + 0.48 = 0. The axes are oblique
        // to the model's, so losing them would change the stiffness.
        system.firstVector = Trivex(0.6, 0.8, 0.0);
        system.secondVector = Trivex(-0.8, 0.6, 0.0);
        ZTools::Fem::Section& orthoSection = model.AddSection(2);
        orthoSection.matId = ortho.id;
        orthoSection.coordSysId = 4;

        MatProps& aniso = model.AddMatProps("aniso");
        // A symmetric 6 × 6 matrix has 21 independent entries. They get 0.5 to 20.5, all
        // different, so their order is checked too.
        for (int k = 0; k < 21; ++k)
            aniso.SetValue(MatProps::Anisotropic, k, k + 0.5, 20.0);
        aniso.SetValue(MatProps::ThermalExpansion, 0, 1e-5, 20.0);
        for (int i = 1; i < 6; ++i)
            aniso.SetValue(MatProps::ThermalExpansion, i, 1e-6 * i, 20.0);
        model.AddSection(3).matId = aniso.id;
    }
};

std::string MaterialText(ModelMaterials& materials)
{
    std::ostringstream out;
    materials.WriteMaterials(out);
    return out.str();
}

} // namespace

TEST(MaterialFile, WriteReadWriteIsIdentical)
{
    MaterialFileModel source;
    ModelMaterials written(source.model);
    for (int id = 1; id <= 3; ++id)
        written.Record(id);
    const std::string text = MaterialText(written);

    FemModel empty;
    ModelMaterials read(empty);
    std::istringstream in(text);
    read.ReadMaterials(in);
    EXPECT_EQ(MaterialText(read), text);
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(read.Record(id).flags, written.Record(id).flags);
    }
    EXPECT_TRUE(read.IsIsotropic(1));
    // 2e-05 is the coefficient of the second direction, 1e-5 × 2. The searched text ends before
    // the next table's value, whose digits are left open.
    EXPECT_NE(text.find("    CTEY: LIN LIN 1 20 2e-05 LIN LIN 1 20 "),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("    D:\n        0: LIN LIN 1 20 0.5\n"), std::string::npos) << text;
    // The read records answer as the model's did; the read axes are used as they are.
    for (int id = 1; id <= 3; ++id) {
        SCOPED_TRACE(id);
        const auto a = read.Stiffness(id, Trivex(), 100.0);
        const auto b = written.Stiffness(id, Trivex(), 100.0);
        // Compares exactly, without a tolerance: the numbers read must be the same doubles. At
        // temperature 100 the isotropic modulus lies between its points at 20 and 500, so both
        // points count.
        for (int i = 0; i < 36; ++i)
            EXPECT_EQ(a[i], b[i]) << "entry " << i;
        EXPECT_TRUE(read.ThermalExpansion(id, Trivex(), 20.0) == written.ThermalExpansion(id, Trivex(), 20.0));
    }
}

TEST(MaterialFile, EmptyEvaluatorAndStiffnessOnTheKeywordLine)
{
    FemModel empty;
    ModelMaterials none(empty);
    // Without records the header, a zero count and the closing bracket are still written.
    EXPECT_EQ(MaterialText(none), "MATERIAL (\nNUM_MATS: 0\n)\n");

    std::string tables;
    // Entry k holds the value k + 1, so finding 21 in entry 20 shows that all tables on the one
    // line were taken in order.
    for (int k = 0; k < 21; ++k)
        tables += " LIN LIN 1 0 " + std::to_string(k + 1);
    std::istringstream in("MATERIAL (\nNUM_MATS: 1\nMAT: 7\n    D:" + tables + "\n)\n");
    ModelMaterials read(empty);
    read.ReadMaterials(in);
    const MaterialRecord& record = read.Record(7);
    EXPECT_TRUE(record.Has(MaterialRecord::HasD));
    EXPECT_EQ(record.stiffness[20].Value(0.0), 21.0);
}

TEST(MaterialFile, BadFilesFailAndKeepTheRecords)
{
    // `Values` stands for `NumValuesExc`, `File` for `MaterialFileError`, and `Nothing` for a read
    // that ends without an exception.
    enum Expect { Values, File, Nothing };
    struct BadCase {
        const char* name;
        const char* text;
        Expect expect;
    };
    // A count larger than the points given is a shortage of values, even at 2147483647, the
    // largest 32-bit int; a negative count is an error of the file instead.
    const BadCase cases[] = {
        {"three points declared, two given", "MATERIAL (\nNUM_MATS: 1\nMAT: 1\n    EX: LIN LIN 3 20 1 30 2\n)\n",
         Values},
        {"second table short", "MATERIAL (\nNUM_MATS: 1\nMAT: 1\n    CTEY: LIN LIN 1 20 1 LIN LIN\n)\n", Values},
        {"huge point count", "MATERIAL (\nNUM_MATS: 1\nMAT: 1\n    EX: LIN LIN 2147483647 20 1\n)\n", Values},
        {"negative point count", "MATERIAL (\nNUM_MATS: 1\nMAT: 1\n    EX: LIN LIN -2 20 1\n)\n", File},
        {"id missing", "MATERIAL (\nNUM_MATS: 1\nMAT:\n)\n", Values},
        {"fewer materials than counted", "MATERIAL (\nNUM_MATS: 3\nMAT: 1\n    EX: LIN LIN 1 20 1\n", File},
        {"stiffness lines cut short", "MATERIAL (\nNUM_MATS: 1\nMAT: 1\n    D:\n        0: LIN LIN 1 20 1\n", File},
        {"no count line", "MATERIAL (\nMAT: 1\n)\n", Nothing},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MaterialFileModel source;
        ModelMaterials materials(source.model);
        // Makes the evaluator hold a record, so a failed read that cleared or half replaced the
        // contents would change the text.
        materials.Record(2);
        const std::string before = MaterialText(materials);
        std::istringstream in(c.text);
        switch (c.expect) {
        case Values:
            // Written out instead of `EXPECT_THROW` because the message is examined as well.
            try {
                materials.ReadMaterials(in);
                ADD_FAILURE() << "read";
            } catch (const ZTools::FileIterator::NumValuesExc& error) {
                // The user is told which line to look at.
                EXPECT_NE(std::string(error.what()).find("line "), std::string::npos) << error.what();
            }
            EXPECT_EQ(MaterialText(materials), before);
            break;
        case File:
            EXPECT_THROW(materials.ReadMaterials(in), ModelMaterials::MaterialFileError);
            EXPECT_EQ(MaterialText(materials), before);
            break;
        case Nothing:
            // Text without a count line is no error, yet the record held before is gone
            // afterwards: the read replaces the contents with nothing.
            materials.ReadMaterials(in);
            EXPECT_EQ(MaterialText(materials), "MATERIAL (\nNUM_MATS: 0\n)\n");
            break;
        }
    }
}
