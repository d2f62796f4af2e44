// The material file: a text dump of the evaluator's records.
#include "transforms/ModelMaterials.h"

#include "base/NumberText.h"
#include "records/HouseFormat.h"

#include <istream>

namespace ZTools {

using ZTools::HouseFormat::Line;

namespace {

using Flag = MaterialRecord::Flag;

constexpr int kStiffnessTables = 21;

/// What follows a property keyword.
enum class MaterialValues { Tables, Real, Axes, Stiffness };

/// One property line of a record, in writing order.
struct MaterialLine {
    const char* keyword;
    std::uint32_t flag;
    MaterialValues values;
    /// Tables: the first of `count` tables in a row.
    InterpFunc* (*tables)(MaterialRecord&);
    int count;
};

template <InterpFunc (MaterialRecord::*Tables)[3], int Index>
InterpFunc* TableOf(MaterialRecord& r)
{
    return &(r.*Tables)[Index];
}

template <int Index>
InterpFunc* ExpansionTable(MaterialRecord& r)
{
    return &r.expansion[Index];
}

InterpFunc* PermittivityTable(MaterialRecord& r)
{
    return &r.permittivity;
}

const MaterialLine kMaterialLines[] = {
    {"EX:", Flag::HasEX, MaterialValues::Tables, TableOf<&MaterialRecord::modulus, 0>, 1},
    {"EY:", Flag::HasEY, MaterialValues::Tables, TableOf<&MaterialRecord::modulus, 1>, 1},
    {"EZ:", Flag::HasEZ, MaterialValues::Tables, TableOf<&MaterialRecord::modulus, 2>, 1},
    {"NUXY:", Flag::HasNUXY, MaterialValues::Tables, TableOf<&MaterialRecord::poisson, 0>, 1},
    {"NUYZ:", Flag::HasNUYZ, MaterialValues::Tables, TableOf<&MaterialRecord::poisson, 1>, 1},
    {"NUXZ:", Flag::HasNUXZ, MaterialValues::Tables, TableOf<&MaterialRecord::poisson, 2>, 1},
    {"GXY:", Flag::HasGXY, MaterialValues::Tables, TableOf<&MaterialRecord::shear, 0>, 1},
    {"GYZ:", Flag::HasGYZ, MaterialValues::Tables, TableOf<&MaterialRecord::shear, 1>, 1},
    {"GZX:", Flag::HasGZX, MaterialValues::Tables, TableOf<&MaterialRecord::shear, 2>, 1},
    {"CTEX:", Flag::HasCTEX, MaterialValues::Tables, ExpansionTable<0>, 1},
    {"CTEY:", Flag::HasCTEY, MaterialValues::Tables, ExpansionTable<1>, 2},
    {"CTEXY:", Flag::HasCTEXY, MaterialValues::Tables, ExpansionTable<0>, 6},
    {"CTE_REF:", Flag::HasCTERef, MaterialValues::Real, nullptr, 0},
    {"T_EPS_X:", Flag::HasTEpsX, MaterialValues::Tables, TableOf<&MaterialRecord::thermalStrain, 0>, 1},
    {"T_EPS_Y:", Flag::HasTEpsY, MaterialValues::Tables, TableOf<&MaterialRecord::thermalStrain, 1>, 2},
    {"D:", Flag::HasD, MaterialValues::Stiffness, nullptr, 0},
    {"INT_ROT:", Flag::HasIntRot, MaterialValues::Axes, nullptr, 0},
    // Read axes are used as they are: a read record's system is the Cartesian default.
    {"MAT_TO_GLOB:", Flag::HasCoordSys, MaterialValues::Axes, nullptr, 0},
    {"PERMITTIVITY:", Flag::HasPermittivity, MaterialValues::Tables, PermittivityTable, 1},
};

FullTensor& AxesOf(MaterialRecord& r, std::uint32_t flag)
{
    return flag == Flag::HasIntRot ? r.intRot : r.matToGlob;
}

/// Appends a table: the two axis modes, the point count, the points.
void AddTable(Line& line, const InterpFunc& table)
{
    line.Add(table.LogX() ? "LOG" : "LIN").Add(table.LogY() ? "LOG" : "LIN").Add(table.Count());
    for (const UPair<double>& point : table.Points())
        line.AddReal(point.first).AddReal(point.second);
}

void WriteMaterialLine(std::ostream& out, const Line& line)
{
    line.WriteTo(out);
    out.flush();
}

void WriteRecordLines(std::ostream& out, MaterialRecord& r)
{
    for (const MaterialLine& entry : kMaterialLines) {
        if (!r.Has(entry.flag))
            continue;
        Line line(String("    "), entry.keyword);
        switch (entry.values) {
        case MaterialValues::Tables:
            for (int i = 0; i < entry.count; ++i)
                AddTable(line, entry.tables(r)[i]);
            break;
        case MaterialValues::Real:
            line.AddReal(r.refTemperature);
            break;
        case MaterialValues::Axes:
            for (int i = 0; i < 9; ++i)
                line.AddReal(AxesOf(r, entry.flag)[i]);
            break;
        case MaterialValues::Stiffness:
            // The keyword alone, then one line per table.
            WriteMaterialLine(out, line);
            for (int k = 0; k < kStiffnessTables; ++k) {
                Line tableLine(String::Format("        %d:", k));
                AddTable(tableLine, r.stiffness[k]);
                WriteMaterialLine(out, tableLine);
            }
            continue;
        }
        WriteMaterialLine(out, line);
    }
}

[[noreturn]] void ThrowMaterialFile(const FileIterator& in, const char* what)
{
    HouseFormat::ThrowSectionError<ModelMaterials::MaterialFileError>(in, "material file", what);
}

/// Reads one table from field `field` on; returns the field after it.
int ReadTable(FileIterator& in, int field, InterpFunc& table)
{
    table = InterpFunc();
    table.SetLogX(in.Field(field) != "LIN");
    table.SetLogY(in.Field(field + 1) != "LIN");
    const int count = LeadingInt(in.Field(field + 2));
    // The points must be on the line; the count is checked before any is read.
    if (count < 0)
        ThrowMaterialFile(in, "negative point count");
    if (count > (in.Peek() - field - 3) / 2)
        throw FileIterator::NumValuesExc(String(in.Line()), in.Name(), in.LineNumber(),
                                         "fewer points on the line than its count");
    for (int i = 0; i < count; ++i) {
        const int at = field + 3 + 2 * i;
        table.AppendPoint(LeadingDouble(in.Field(at)), LeadingDouble(in.Field(at + 1)));
    }
    return field + 3 + 2 * count;
}

/// The 21 stiffness tables: in a row on the "D:" line itself, or one per
/// following line as "k: table".
void ReadStiffnessTables(FileIterator& in, MaterialRecord& r)
{
    if (in.Peek() > 1) {
        int field = 1;
        for (int k = 0; k < kStiffnessTables; ++k)
            field = ReadTable(in, field, r.stiffness[k]);
        return;
    }
    for (int k = 0; k < kStiffnessTables; ++k) {
        in.Next();
        if (!in.More())
            ThrowMaterialFile(in, "the file ends inside the \"D:\" tables");
        if (in.Field(0) != String::Format("%d:", k))
            ThrowMaterialFile(in, "stiffness table line expected");
        ReadTable(in, 1, r.stiffness[k]);
    }
}

void ReadMaterialLine(FileIterator& in, const MaterialLine& entry, MaterialRecord& r)
{
    switch (entry.values) {
    case MaterialValues::Tables: {
        int field = 1;
        for (int i = 0; i < entry.count; ++i)
            field = ReadTable(in, field, entry.tables(r)[i]);
        break;
    }
    case MaterialValues::Real:
        r.refTemperature = LeadingDouble(in.Field(1));
        break;
    case MaterialValues::Axes:
        for (int i = 0; i < 9; ++i)
            AxesOf(r, entry.flag)[i] = LeadingDouble(in.Field(1 + i));
        break;
    case MaterialValues::Stiffness:
        ReadStiffnessTables(in, r);
        break;
    }
    r.flags |= entry.flag;
}

const MaterialLine* FindMaterialLine(const String& keyword)
{
    for (const MaterialLine& entry : kMaterialLines) {
        if (keyword == entry.keyword)
            return &entry;
    }
    return nullptr;
}

/// Reads property lines up to the first line that is none; that line is
/// pushed back for the caller.
void ReadRecordLines(FileIterator& in, MaterialRecord& r)
{
    for (;;) {
        in.Next();
        if (!in.More())
            break;
        const MaterialLine* entry = FindMaterialLine(in.Field(0));
        if (entry == nullptr) {
            in.PushBackLine();
            break;
        }
        ReadMaterialLine(in, *entry, r);
    }
    r.SetDerivedFlags();
}

} // namespace

void ModelMaterials::WriteMaterials(std::ostream& out)
{
    WriteMaterialLine(out, Line("MATERIAL ("));
    WriteMaterialLine(out, Line("NUM_MATS:").Add(records.Count()));
    // By rising id: the table's own order depends on the order the records
    // were made, so a file read back would not be written the same way.
    List<int> ids;
    for (auto entry : records)
        ids.Append(entry.key);
    ids.Sort([](const int& a, const int& b) { return a < b ? -1 : (a > b ? 1 : 0); });
    for (int i = 0; i < ids.Count(); ++i) {
        WriteMaterialLine(out, Line("MAT:").Add(ids[i]));
        WriteRecordLines(out, records.Get(ids[i]));
    }
    WriteMaterialLine(out, Line(")"));
}

void ModelMaterials::ReadMaterials(std::istream& stream)
{
    stream.clear();
    stream.seekg(0);
    FileIterator in(stream);
    in.Next(); // the header
    in.Next();
    const int count = in.More() && in.Field(0) == "NUM_MATS:" ? LeadingInt(in.Field(1)) : 0;
    // Read into a table of its own: a failing read leaves the records as they were.
    Dict<int, MaterialRecord> read;
    for (int i = 0; i < count; ++i) {
        in.Next();
        if (!in.More())
            ThrowMaterialFile(in, String::Format("the file ends after %d of %d materials", i, count));
        const int id = LeadingInt(in.Field(1));
        MaterialRecord record;
        ReadRecordLines(in, record);
        read.Set(id, std::move(record));
    }
    in.Next(); // the closing line
    Reset();
    records = std::move(read);
}

} // namespace ZTools
