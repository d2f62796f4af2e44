/*
 * Writes the materials of a model as Abaqus options, in one of two ways. If the deck reader left
 * option text for a material in the model attributes, WriteMaterials replays that text, after
 * AddZeroExpansionState has extended it when cftZeroExpansion is set. Otherwise WriteElasticTables
 * and WritePropertyTables build the options from the numeric tables. There the rows of component 0
 * set the temperatures, and the other components are evaluated at them.
 */
#include "solvers/abaqus/AbaqusDeckWriter.h"
#include "solvers/abaqus/AbaqusWriteSupport.h"
#include "solvers/abaqus/AbaqusReadSupport.h"

#include "base/Logger.h"
#include "base/TextCatalog.h"

namespace ZTools {

using namespace AbaqusSupport;

namespace {

// Rows of a component's table; none when the material has no such table.
const List<UPair<double>>* Rows(FemModel::MatProps& material, int kind, int component)
{
    // Callers test nothing but the pointer, so an empty table has to come out as null too; the
    // density code, for one, reads row 0 straight away.
    const InterpFunc* table = material.Table(kind, component);
    return table && table->Count() > 0 ? &table->Points() : nullptr;
}

} // namespace

void AbaqusDeckWriter::AddZeroExpansionState(List<String>& lines)
{
    int keyword = -1;
    for (int i = 0; i < lines.Count() && keyword < 0; ++i) {
        // Passes over an expansion that already carries the field variable, which would otherwise
        // get a second one.
        if (lines[i].Substring(0, 10).Upper() == "*EXPANSION" && lines[i].Find(String("DEPENDENCIES=1")) < 0)
            keyword = i;
    }
    if (keyword < 0)
        return;
    lines[keyword] += ", DEPENDENCIES=1";
    // Field variable 1 at 1 keeps the expansion; at 2 (set by the
    // crack-face-traction steps) it is zero.
    List<String> twins;
    int last = keyword;
    for (int i = keyword + 1; i < lines.Count() && StartsWithDigit(lines[i]); ++i) {
        const int comma = lines[i].Find(',');
        // Built before the row itself gets its ", 1". From "1.2e-5, 20." comes the twin "0, 20.,
        // 2", while the row becomes "1.2e-5, 20., 1". ReadExpansion recognises the twin by its
        // third field and skips it.
        twins.Append(String("0") + (comma < 0 ? String() : lines[i].Substring(comma)) + ", 2");
        lines[i] += ", 1";
        last = i;
    }
    List<String> reworked;
    for (int i = 0; i < lines.Count(); ++i) {
        reworked.Append(lines[i]);
        // The twins follow the last original row as a group, so the rows for field value 1 stay
        // together, and those for 2 keep the same temperature order.
        if (i == last)
            reworked.AppendAll(twins);
    }
    lines = reworked;
}

// Joins the values with commas into one deck line. The temperature is added only on request: a
// table of one row goes out without it, and a row of several lines carries it on the last line
// alone.
void AbaqusDeckWriter::WriteTableRow(const List<double>& values, double temperature, bool withTemperature)
{
    String line;
    for (int i = 0; i < values.Count(); ++i) {
        if (i > 0)
            line += ",";
        line += Real(values[i]);
    }
    if (withTemperature)
        line += String(",") + Real(temperature);
    Line(line);
}

// Picks the most general form the record has data for: anisotropic first, engineering constants if
// the modulus has a second component, isotropic otherwise. False means there was no modulus table
// to take rows from, and WriteMaterials then warns.
bool AbaqusDeckWriter::WriteElasticTables(FemModel::MatProps& material)
{
    using Kind = FemModel::MatProps::Kind;
    if (const List<UPair<double>>* rows = Rows(material, Kind::Anisotropic, 0)) {
        Line("*Elastic, TYPE=ANISOTROPIC");
        const bool temperatures = rows->Count() > 1;
        for (int r = 0; r < rows->Count(); ++r) {
            const double t = (*rows)[r].first;
            double d[21];
            d[0] = (*rows)[r].second;
            for (int k = 1; k < 21; ++k)
                d[k] = material.Value(Kind::Anisotropic, k, t);
            // The deck's order of the 21 constants.
            WriteTableRow(List<double>({d[0], d[1], d[2], d[3], d[4], d[5], d[6], d[7]}), t, false);
            // Same slots as SecondLineComponents and ThirdLineComponents in the reader; the two
            // must stay in step for a deck to read back unchanged.
            WriteTableRow(List<double>({d[8], d[9], d[15], d[16], d[17], d[18], d[20], d[10]}), t, false);
            WriteTableRow(List<double>({d[11], d[12], d[13], d[19], d[14]}), t, temperatures);
        }
        return true;
    }
    const List<UPair<double>>* rows = Rows(material, Kind::ElasticModulus, 0);
    const bool temperatures = rows && rows->Count() > 1;
    if (Rows(material, Kind::ElasticModulus, 1)) {
        Line("*Elastic, TYPE=ENGINEERING CONSTANTS");
        for (int r = 0; rows && r < rows->Count(); ++r) {
            const double t = (*rows)[r].first;
            // The record holds pairs as 12, 23, 13 and the deck wants 12, 13, 23, so component 2
            // goes before component 1. The eighth value fills the line, which leaves G23 for the
            // next one.
            WriteTableRow(List<double>({(*rows)[r].second, material.Value(Kind::ElasticModulus, 1, t),
                                        material.Value(Kind::ElasticModulus, 2, t),
                                        material.Value(Kind::MajorPoisson, 0, t),
                                        material.Value(Kind::MajorPoisson, 2, t),
                                        material.Value(Kind::MajorPoisson, 1, t),
                                        material.Value(Kind::ShearModulus, 0, t),
                                        material.Value(Kind::ShearModulus, 2, t)}),
                          t, false);
            WriteTableRow(List<double>({material.Value(Kind::ShearModulus, 1, t)}), t, temperatures);
        }
        return rows != nullptr;
    }
    Line("*Elastic, TYPE=ISOTROPIC");
    for (int r = 0; rows && r < rows->Count(); ++r) {
        const double t = (*rows)[r].first;
        WriteTableRow(List<double>({(*rows)[r].second, material.Value(Kind::MajorPoisson, 0, t)}), t, temperatures);
    }
    return rows != nullptr;
}

void AbaqusDeckWriter::WritePropertyTables(FemModel::MatProps& material)
{
    using Kind = FemModel::MatProps::Kind;
    if (const List<UPair<double>>* rows = Rows(material, Kind::ThermalExpansion, 0)) {
        const bool temperatures = rows->Count() > 1;
        // The components present decide the type: a table for component 3, the first shear term,
        // means anisotropic, and one for component 1 alone means orthotropic.
        const bool anisotropic = Rows(material, Kind::ThermalExpansion, 3) != nullptr;
        const bool orthotropic = !anisotropic && Rows(material, Kind::ThermalExpansion, 1) != nullptr;
        // A single isotropic coefficient of 0 says nothing and is left out. With more directions
        // the option is written even if the first coefficient is 0, since the others need not be.
        const bool zero = rows->Count() == 1 && (*rows)[0].second == 0.0;
        if (anisotropic || orthotropic || !zero)
            Line(anisotropic   ? "*Expansion, TYPE=ANISOTROPIC"
                 : orthotropic ? "*Expansion, TYPE=ORTHOTROPIC"
                               : "*Expansion, TYPE=ISOTROPIC");
        for (int r = 0; r < rows->Count() && (anisotropic || orthotropic || !zero); ++r) {
            const double t = (*rows)[r].first;
            List<double> values({(*rows)[r].second});
            if (anisotropic || orthotropic) {
                values.Append(material.Value(Kind::ThermalExpansion, 1, t));
                values.Append(material.Value(Kind::ThermalExpansion, 2, t));
            }
            if (anisotropic) {
                values.Append(material.Value(Kind::ThermalExpansion, 3, t));
                // Component 5 goes before 4, undoing the swap ReadExpansion makes.
                values.Append(material.Value(Kind::ThermalExpansion, 5, t));
                values.Append(material.Value(Kind::ThermalExpansion, 4, t));
            }
            WriteTableRow(values, t, temperatures);
        }
    }
    if (const List<UPair<double>>* rows = Rows(material, Kind::Density, 0)) {
        // One row of zero density is left out, but a table of several rows is written whole, zeros
        // included.
        if (rows->Count() > 1 || (*rows)[0].second != 0.0) {
            Line("*Density");
            for (int r = 0; r < rows->Count(); ++r)
                WriteTableRow(List<double>({(*rows)[r].second}), (*rows)[r].first, rows->Count() > 1);
        }
    }
    if (const List<UPair<double>>* rows = Rows(material, Kind::Conductivity, 0)) {
        Line("*Electrical conductivity");
        for (int r = 0; r < rows->Count(); ++r)
            WriteTableRow(List<double>({(*rows)[r].second}), (*rows)[r].first, rows->Count() > 1);
    }
}

void AbaqusDeckWriter::WriteMaterials()
{
    // Going by sorted id makes the order of materials in the deck independent of how the container
    // stores them.
    for (const int id : AbaqusSupport::SortedKeys(model.materials)) {
        FemModel::MatProps& material = model.materials.Get(id);
        Line(String("*Material, Name=") + material.name);
        const String key = String("abaqus_mat_props_") + material.name.Upper();
        if (model.attrs.Has(key)) {
            List<String> lines = model.attrs.GetStringList(key);
            if (cftZeroExpansion)
                AddZeroExpansionState(lines);
            for (int i = 0; i < lines.Count(); ++i)
                Line(lines[i]);
            // The stored text already holds the options, so writing the tables as well would
            // define the same properties twice.
            continue;
        }
        const bool hasData = WriteElasticTables(material);
        WritePropertyTables(material);
        if (!hasData)
            Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Material %s missing data"),
                                       material.name.CStr());
    }
}

} // namespace ZTools
