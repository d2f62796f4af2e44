/*
 * Turns the material options of an Abaqus deck into MatProps records while keeping their text for
 * writing back. ReadMaterial opens a material and leaves its name and id in materialName and
 * materialId, which the option readers rely on, so it has to run first. An option reader starts on
 * its keyword line, gathers lines into a block and stores the numbers it understands by
 * temperature. EndMaterialBlock then files the block in the model attributes and pushes back the
 * line that ended it, so the next keyword is not lost. Lamina constants, for one, survive as text
 * alone.
 */
#include "solvers/abaqus/AbaqusDeckTranslator.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"
#include "base/LuSystem.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"

#include <cmath>

namespace ZTools {

using namespace AbaqusSupport;

namespace {

double FieldValue(AbaqusFileStack& input, int index)
{
    return LeadingDouble(input.Field(index));
}

// The field as a number, 0 when the line has no such field.
double OptionalValue(AbaqusFileStack& input, int index)
{
    return input.FieldCount() > index ? LeadingDouble(input.Field(index)) : 0.0;
}

// Components of the anisotropic stiffness given by the second and third data
// lines of a row, in the deck's order of the constants.
const int SecondLineComponents[8] = {8, 9, 15, 16, 17, 18, 20, 10};
// With fields 0 to 7 of the first line, these two tables fill each of the 21 slots exactly once;
// the last field here, for example, lands in slot 14. WriteElasticTables spells out the same
// order, so a change here needs one there.
const int ThirdLineComponents[5] = {11, 12, 13, 19, 14};

// NaN and infinity fail the first test, zero and negative numbers the second, so a modulus taken
// from a bad inverse cannot pass.
bool PositiveFinite(double value)
{
    return std::isfinite(value) && value > 0.0;
}

} // namespace

// Solves matrix * x = unit vector once per column; each solution is that column of the inverse. On
// false, inverse may already hold some columns and must not be used.
bool AbaqusDeckTranslator::Invert6x6(const double matrix[6][6], double inverse[6][6])
{
    for (int column = 0; column < 6; ++column) {
        LuSystem system(6);
        for (int i = 0; i < 6; ++i) {
            for (int j = 0; j < 6; ++j)
                system(i, j) = matrix[i][j];
            system.Rhs(i) = i == column ? 1.0 : 0.0;
        }
        const List<double> x = system.Solve();
        // A solution without six entries is taken as a failed solve.
        if (x.Count() != 6)
            return false;
        for (int i = 0; i < 6; ++i)
            inverse[i][column] = x[i];
    }
    return true;
}

void AbaqusDeckTranslator::StoreMaterialLines(const List<String>& lines)
{
    // The name is upper-cased because deck names may differ in case: "Steel" and "STEEL" share
    // abaqus_mat_props_STEEL. WriteMaterials builds the same key, so prefix and casing must agree
    // in both places.
    const String key = String("abaqus_mat_props_") + materialName.Upper();
    // Appending lets the options of one material pile up in reading order, elastic first and
    // density after it if the deck has them so.
    if (model.attrs.Has(key))
        model.attrs.GetStringList(key).AppendAll(lines);
    else
        model.attrs.SetStringList(key, lines);
}

FemModel::MatProps& AbaqusDeckTranslator::OpenMaterial()
{
    if (FemModel::MatProps* material = currentModel->materials.Find(materialId))
        return *material;
    // The record was dropped while the material was open: make it again.
    FemModel::MatProps& material = currentModel->AddMatProps(materialName);
    // Later rows look the record up by this id; with the old one each of them would add another
    // material.
    materialId = material.id;
    return material;
}

// Moves on before testing, so the caller must be done with the current line. On true the new line
// is already in the block and its fields can be read. On false the line that ended the data, be it
// blank or a keyword, is current and not in the block.
bool AbaqusDeckTranslator::NextDataLine(List<String>& block)
{
    input->Advance();
    if (input->AtEnd() || input->FieldCount() == 0 || IsKeywordLine(input->Line()))
        return false;
    block.Append(String(input->Line()));
    return true;
}

// Expects the input to stand one line past the data, as NextDataLine leaves it on false. Pushing
// that line back lets the main pass read it as the next option.
void AbaqusDeckTranslator::EndMaterialBlock(const List<String>& block)
{
    StoreMaterialLines(block);
    input->PushBack();
}

// For rows that span several lines: the next line must be there, or the row is dropped with a
// warning. Lines of the row read so far stay in the block, so their text is kept although their
// numbers are not stored.
bool AbaqusDeckTranslator::RowContinues(List<String>& block, const char* keyword)
{
    if (NextDataLine(block))
        return true;
    Logger::Instance().Warning(Translated("%s data of material %s ends inside a row (%s, line %d)"), keyword,
                               materialName.CStr(), input->FileName().CStr(), input->LineNumber());
    return false;
}

// ---------------------------------------------------------------------------
// *MATERIAL

void AbaqusDeckTranslator::ReadMaterial()
{
    static const char* const names[] = {"NAME"};
    static const bool normalise[] = {true};
    params.Declare(names, normalise, 1);
    params.Parse(*input, false);
    const String name = params.Value("NAME");
    // The first place of definition is kept; a repeated name does not overwrite it.
    if (!materialsDefined.Contains(name.Upper()))
        materialsDefined.Set(name.Upper(),
                             String::Format("%s, line %d", input->FileName().CStr(), input->LineNumber()));
    // A name already in the model reuses its record, so a second *MATERIAL of that name adds to it
    // instead of making a twin.
    const int* id = MaterialNamed(*currentModel, name);
    FemModel::MatProps& material = id ? currentModel->materials.Get(*id) : currentModel->AddMatProps(name);
    material.label = "abaqus_elastic";
    // Taken from the record and not from the deck, since the writer forms its attribute key from
    // the record's name.
    materialName = material.name;
    materialId = material.id;
}

// Each pass of the loop handles one table row: one line for isotropic data, two for engineering or
// orthotropic constants, three for anisotropic ones. A row's temperature follows its last constant
// and counts as 0 when absent.
void AbaqusDeckTranslator::ReadElastic()
{
    enum class Type { Isotropic, Engineering, Orthotropic, Anisotropic, Lamina };
    Type type = Type::Isotropic;
    // Only the field right after the keyword is looked at. Blanks go first, so "type = Engineering
    // Constants" becomes "TYPE=ENGINEERINGCONSTANTS" and characters 5 to 15 read ENGINEERING.
    // Anything unrecognised stays isotropic.
    if (input->FieldCount() >= 2) {
        String first = input->Field(1);
        first.RemoveBlanks();
        first.ToUpper();
        if (first.Substring(5, 10) == "ORTHO")
            type = Type::Orthotropic;
        else if (first.Substring(5, 16) == "ENGINEERING")
            type = Type::Engineering;
        else if (first.Substring(5, 10) == "ANISO")
            type = Type::Anisotropic;
        else if (first.Substring(5, 11) == "LAMINA")
            type = Type::Lamina;
    }
    List<String> block;
    block.Append(String(input->Line()));
    while (NextDataLine(block)) {
        // Fetched anew for each row, as OpenMaterial may have to recreate the record.
        FemModel::MatProps& material = OpenMaterial();
        switch (type) {
        case Type::Isotropic: {
            const double e = FieldValue(*input, 0);
            const double nu = OptionalValue(*input, 1);
            const double t = OptionalValue(*input, 2);
            material.SetBaseValue(FemModel::MatProps::ElasticModulus, e, t);
            material.SetBaseValue(FemModel::MatProps::MajorPoisson, nu, t);
            break;
        }
        case Type::Engineering:
        case Type::Orthotropic: {
            double first[8];
            for (int i = 0; i < 8; ++i)
                first[i] = FieldValue(*input, i);
            // This break leaves the switch, not the loop; the test below the switch decides
            // whether reading goes on.
            if (!RowContinues(block, "*ELASTIC"))
                break;
            const double last = FieldValue(*input, 0);
            const double t = OptionalValue(*input, 1);
            double e[3];
            double nu[3];   // 12, 23, 13
            double g[3];    // 12, 23, 13
            if (type == Type::Engineering) {
                e[0] = first[0];
                e[1] = first[1];
                e[2] = first[2];
                // The deck gives the ratios as 12, 13, 23 and the shear moduli likewise, with G23
                // alone on the second line. The record wants 12, 23, 13, hence the crossed
                // indices.
                nu[0] = first[3];
                nu[1] = first[5];
                nu[2] = first[4];
                g[0] = first[6];
                g[1] = last;
                g[2] = first[7];
            } else {
                // D1111, D1122, D2222, D1133, D2233, D3333, D1212, D1313; D2323.
                double stiffness[6][6] = {};
                stiffness[0][0] = first[0];
                stiffness[0][1] = stiffness[1][0] = first[1];
                stiffness[1][1] = first[2];
                stiffness[0][2] = stiffness[2][0] = first[3];
                stiffness[1][2] = stiffness[2][1] = first[4];
                stiffness[2][2] = first[5];
                // Shear rows 3, 4 and 5 stand for 12, 23 and 13, matching the order of g; D2323
                // from the second line therefore goes in the middle.
                stiffness[3][3] = first[6];
                stiffness[4][4] = last;
                stiffness[5][5] = first[7];
                double s[6][6] = {};
                const bool inverted = Invert6x6(stiffness, s);
                // Computed before the inversion is known to have worked: s starts as zeros, so a
                // failed solve gives infinities or NaN here, and the check below rejects the row.
                e[0] = 1.0 / s[0][0];
                e[1] = 1.0 / s[1][1];
                e[2] = 1.0 / s[2][2];
                // Compliance holds -nu12/E1 in s[1][0]. With E1 = 200 and nu12 = 0.3 that is
                // -0.0015, and -(-0.0015) * 200 gives back 0.3.
                nu[0] = -s[1][0] * e[0];
                nu[1] = -s[2][1] * e[1];
                nu[2] = -s[2][0] * e[0];
                g[0] = 1.0 / s[3][3];
                g[1] = 1.0 / s[4][4];
                g[2] = 1.0 / s[5][5];
                // An indefinite stiffness can still be inverted and yields negative moduli, so
                // success of the solve is not enough. Poisson's ratios may be negative and need
                // only be finite.
                bool sound = inverted;
                for (int i = 0; i < 3; ++i)
                    sound = sound && PositiveFinite(e[i]) && PositiveFinite(g[i]) && std::isfinite(nu[i]);
                if (!sound) {
                    // Huge or infinite constants would pass for a material; the
                    // text still goes back into the deck.
                    Logger::Instance().Warning(
                        Translated("Orthotropic *ELASTIC of material %s is singular or not positive definite; "
                                     "its constants are not stored"),
                        materialName.CStr());
                    break;
                }
            }
            for (int i = 0; i < 3; ++i) {
                material.SetValue(FemModel::MatProps::ElasticModulus, i, e[i], t);
                material.SetValue(FemModel::MatProps::MajorPoisson, i, nu[i], t);
                material.SetValue(FemModel::MatProps::ShearModulus, i, g[i], t);
            }
            break;
        }
        case Type::Anisotropic: {
            double values[21];
            for (int i = 0; i < 8; ++i)
                values[i] = FieldValue(*input, i);
            if (!RowContinues(block, "*ELASTIC"))
                break;
            for (int i = 0; i < 8; ++i)
                values[SecondLineComponents[i]] = FieldValue(*input, i);
            if (!RowContinues(block, "*ELASTIC"))
                break;
            for (int i = 0; i < 5; ++i)
                values[ThirdLineComponents[i]] = FieldValue(*input, i);
            const double t = OptionalValue(*input, 5);
            for (int k = 0; k < 21; ++k)
                material.SetValue(FemModel::MatProps::Anisotropic, k, values[k], t);
            break;
        }
        case Type::Lamina:
            break;
        }
        // Without this test the loop condition would advance past the keyword line that cut the
        // row short, and that option would be skipped.
        if (input->AtEnd() || IsKeywordLine(input->Line()))
            break;   // a row cut short: its keyword line is for the main pass
    }
    EndMaterialBlock(block);
}

void AbaqusDeckTranslator::ReadExpansion()
{
    enum class Type { Isotropic, Orthotropic, Anisotropic };
    Type type = Type::Isotropic;
    bool dependencies = false;
    // Stands for "no ZERO given"; the reference temperature is stored only if a field such as
    // "ZERO=20" replaces it.
    double zero = -1000.0;
    for (int i = 1; i < input->FieldCount(); ++i) {
        String field = input->Field(i);
        field.RemoveBlanks();
        field.ToUpper();
        if (field.Substring(0, 4) == "ZERO")
            zero = LeadingDouble(field.Substring(5));
        else if (field == "TYPE=ISO")
            type = Type::Isotropic;
        else if (field.Substring(5, 10) == "ORTHO")
            type = Type::Orthotropic;
        else if (field.Substring(5, 10) == "ANISO")
            type = Type::Anisotropic;
        else if (field.Substring(0, 13) == "DEPENDENCIES=")
            dependencies = true;
    }
    List<String> block;
    // The field variables are not kept: the written deck adds its own.
    block.Append(dependencies ? String("*EXPANSION") : String(input->Line()));
    if (zero != -1000.0)
        OpenMaterial().SetBaseValue(FemModel::MatProps::ExpansionRefTemp, zero, 0.0);
    // Does not use NextDataLine, which would put the raw line into the block; here a row may be
    // left out or shortened first.
    for (input->Advance(); AtDataLine();
         input->Advance()) {
        // Rows for a field variable above 1, such as "0, 20., 2", are the zero-expansion twins
        // that AddZeroExpansionState writes. Storing one would put 0 beside the real coefficient
        // at 20 degrees.
        if (dependencies && input->FieldCount() == 3 && LeadingInt(input->Field(2)) > 1)
            continue;
        FemModel::MatProps& material = OpenMaterial();
        if (type == Type::Isotropic) {
            material.SetBaseValue(FemModel::MatProps::ThermalExpansion, FieldValue(*input, 0), OptionalValue(*input, 1));
        } else if (type == Type::Orthotropic) {
            const double t = OptionalValue(*input, 3);
            for (int c = 0; c < 3; ++c)
                material.SetValue(FemModel::MatProps::ThermalExpansion, c, FieldValue(*input, c), t);
        } else {
            // The deck lists the shear terms as 12, 13, 23 and the record keeps 12, 23, 13, so the
            // last two change places.
            static const int components[6] = {0, 1, 2, 3, 5, 4};
            const double t = OptionalValue(*input, 6);
            for (int f = 0; f < 6; ++f)
                material.SetValue(FemModel::MatProps::ThermalExpansion, components[f], FieldValue(*input, f), t);
        }
        // Cuts "1.2e-5, 20., 1" down to "1.2e-5, 20.", leaving the field variable out of the
        // stored text.
        if (dependencies && input->FieldCount() > 1)
            block.Append(input->Field(0) + ", " + input->Field(1));
        else
            block.Append(String(input->Line()));
    }
    EndMaterialBlock(block);
}

// Reads rows of a value and an optional temperature into the base value of the given kind: "5.0,
// 20." stores 5 at 20, and "5.0" stores 5 at 0.
void AbaqusDeckTranslator::ReadScalarProperty(int kind)
{
    List<String> block;
    block.Append(String(input->Line()));
    while (NextDataLine(block))
        OpenMaterial().SetBaseValue(kind, FieldValue(*input, 0), OptionalValue(*input, 1));
    EndMaterialBlock(block);
}

void AbaqusDeckTranslator::ReadDensity()
{
    ReadScalarProperty(FemModel::MatProps::Density);
}

void AbaqusDeckTranslator::ReadElectricalConductivity()
{
    ReadScalarProperty(FemModel::MatProps::Conductivity);
}

// Takes the first two columns as modulus and Poisson's ratio and the sixth as temperature; the
// columns between them are kept only in the text.
void AbaqusDeckTranslator::ReadDeformationPlasticity()
{
    List<String> block;
    block.Append(String(input->Line()));
    while (NextDataLine(block)) {
        const double t = OptionalValue(*input, 5);
        FemModel::MatProps& material = OpenMaterial();
        material.SetBaseValue(FemModel::MatProps::ElasticModulus, FieldValue(*input, 0), t);
        material.SetBaseValue(FemModel::MatProps::MajorPoisson, OptionalValue(*input, 1), t);
    }
    EndMaterialBlock(block);
}

void AbaqusDeckTranslator::ReadUserMaterial()
{
    const bool constants = input->FieldCount() >= 2 && input->Field(1).Upper().Substring(0, 9) == "CONSTANTS";
    double e = 999.999;
    double nu = 0.5;
    List<String> block;
    block.Append(String(input->Line()));
    while (NextDataLine(block)) {
        // The starting value of e doubles as a "not yet read" mark, so later constant lines do not
        // replace the pair. Without CONSTANTS, or without a line of two or more fields, 999.999
        // and 0.5 are stored.
        if (constants && e == 999.999 && input->FieldCount() > 1) {
            e = FieldValue(*input, 0);
            nu = FieldValue(*input, 1);
        }
    }
    Logger::Instance().Warning("%s", Translated("Assigning E and Nu values for *User Mat"));
    Logger::Instance().Warning(Translated("E=%f; Nu=%f"), e, nu);
    FemModel::MatProps& material = OpenMaterial();
    material.SetBaseValue(FemModel::MatProps::ElasticModulus, e, 0.0);
    material.SetBaseValue(FemModel::MatProps::MajorPoisson, nu, 0.0);
    material.attrs.Ensure().SetString("abaqus_user_material", "yes");
    EndMaterialBlock(block);
}

// Keeps an option as text without storing any number from it. The block ends at a blank line, the
// end of input or a first field that begins with an asterisk.
void AbaqusDeckTranslator::ReadMaterialBlock()
{
    List<String> block;
    block.Append(String(input->Line()));
    for (input->Advance(); !input->AtEnd() && input->FieldCount() > 0 && input->Field(0).CStr()[0] != '*';
         input->Advance())
        block.Append(String(input->Line()));
    EndMaterialBlock(block);
}

} // namespace ZTools
