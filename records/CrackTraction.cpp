/*
 * Evaluates tractions at points and moves the list of them to and from the CRACK_TRACT_LIST text
 * section. CrackTractionList reads the list header, uses each type word to create the matching
 * class, then hands the entry to ReadTractEntry: common lines first, the class's own Read for the
 * body, temperature lines last. WriteTractEntry keeps the same order. Optional lines are found by
 * looking one line ahead and pushing it back when it does not match, so their order is fixed. The
 * list's version reaches the readers through listVersion, which must be set before Read runs.
 */
#include "records/CrackTraction.h"

#include "base/NumberText.h"
#include "records/SolverWords.h"

#include <cmath>
#include <limits>

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace ZTools {

namespace {

using TractFormat = CrackTraction::FormatException;

// The index is the axis number, 0 to 2, for both the reader and the writer.
const char* const kAxisWords[] = {"X", "Y", "Z"};

double TractReal(FileIterator& in, int index)
{
    return ZTools::LeadingDouble(in.Field(index));
}

int TractInt(FileIterator& in, int index)
{
    return ZTools::LeadingInt(in.Field(index));
}

// Steps one line and requires the keyword in field 0.
void ExpectTractLine(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<TractFormat>(in);
    if (in.Field(0) != keyword)
        HouseFormat::Fail<TractFormat>(in);
}

// Takes fields 1 to 3 of the current line; field 0 is the keyword, which the caller has already
// checked.
Trivex ReadTractTriple(FileIterator& in)
{
    return Trivex(TractReal(in, 1), TractReal(in, 2), TractReal(in, 3));
}

void WriteTractTriple(std::ostream& out, const char* keyword, const Trivex& value)
{
    Line(keyword).AddReal(value.x).AddReal(value.y).AddReal(value.z).WriteTo(out);
}

void WriteAxisLine(std::ostream& out, int axis)
{
    Line("AXIS:").Add(axis >= 0 && axis <= 2 ? kAxisWords[axis] : "").WriteTo(out);
}

// Any word other than the three axis words is a format failure, so an axis that has been read is
// always 0, 1 or 2.
int ReadAxisLine(FileIterator& in)
{
    ExpectTractLine(in, "AXIS:");
    for (int axis = 0; axis < 3; ++axis) {
        if (in.Field(1) == kAxisWords[axis])
            return axis;
    }
    HouseFormat::Fail<TractFormat>(in);
}

void WriteTableBlock(std::ostream& out, const ZTools::InterpFunc& table)
{
    Line("NDATA:").Add(table.Count()).WriteTo(out);
    // The empty keyword takes up no field: ReadTableBlock finds the abscissa in field 0 and the
    // value in field 1.
    for (int i = 0; i < table.Count(); ++i)
        Line("").AddReal(table.Points()[i].first).AddReal(table.Points()[i].second).WriteTo(out);
}

// "NDATA:" n and n points, inserted in order of the abscissa.
void ReadTableBlock(FileIterator& in, ZTools::InterpFunc& table)
{
    ExpectTractLine(in, "NDATA:");
    const int count = TractInt(in, 1);
    // AddPoint adds to the points already there, so a table that is read again has to be emptied
    // first.
    table.ClearPoints();
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<TractFormat>(in);
        table.AddPoint(TractReal(in, 0), TractReal(in, 1));
    }
}

// The table's value at v when v lies within its abscissa range, else 0.
double TableValueInRange(const ZTools::InterpFunc& table, double v)
{
    // Nothing is extrapolated: with points from 1 to 5, v = 5 is looked up and v = 5.1 gives 0.
    // The count is tested first so that an empty table gives 0 before its end points are touched.
    if (table.Count() == 0 || v < table.Points()[0].first || v > table.Points()[-1].first)
        return 0.0;
    return table.Value(v);
}

// One number of the two-dimensional table: 12 significant digits right-aligned
// in 20 characters, then a blank; the stream's own format is left alone.
void WriteGridNumber(std::string& text, double value)
{
    // Appends to the text, so a caller that reuses the string must clear it between lines.
    text += ZTools::GeneralText(value, 12, 20).CStr();
    text += ' ';
}

// A word's index is its kind, in both directions, so the order must follow the enumeration. A new
// kind needs its word at the same place here and a case in MakeTraction.
const char* const kTractKindWords[] = {"NONE", "CONSTANT", "RAD_1D_DIST", "RAD_2D_DIST",
                                       "POLY_1D_DIST", "SURFACE_TREAT", "EXTERNAL_DIST"};

// The kind of a type word; -1 for an unknown word.
int TractKindOfWord(const String& word)
{
    for (int kind = 0; kind <= CrackTraction::EXTERNAL_DIST; ++kind) {
        if (word == kTractKindWords[kind])
            return kind;
    }
    return -1;
}

// Null for NONE and for values without a class. ReadInPlace deals with NONE and unknown words
// before calling this, so it can use the result directly.
std::unique_ptr<CrackTraction> MakeTraction(int kind)
{
    switch (kind) {
    case CrackTraction::CONSTANT:
        return std::make_unique<ConstantCrackTraction>();
    case CrackTraction::RAD_1D_DIST:
        return std::make_unique<Radial1DCrackTraction>();
    case CrackTraction::RAD_2D_DIST:
        return std::make_unique<Radial2DCrackTraction>();
    case CrackTraction::POLY_1D_DIST:
        return std::make_unique<Polynomial1DCrackTraction>();
    case CrackTraction::SURFACE_TREAT:
        return std::make_unique<SurfTreatCrackTraction>();
    case CrackTraction::EXTERNAL_DIST:
        return std::make_unique<ExternalCrackTraction>();
    default:
        return nullptr;
    }
}

// The next line when its first field is the keyword; otherwise it is pushed
// back and false returned.
bool OptionalTractLine(FileIterator& in, const char* keyword)
{
    // This also works after the last entry, where the line looked at is the section's closing ")".
    // Each push-back follows the NextLine that fetched the line, so at most one line is waiting.
    HouseFormat::NextLine<TractFormat>(in);
    if (in.Field(0) == keyword)
        return true;
    in.PushBackLine();
    return false;
}

void WriteTractEntry(std::ostream& out, const CrackTraction& traction)
{
    // A kind outside the named range would index past the words, so it falls back to word 0.
    const bool knownKind = traction.kind >= CrackTraction::CONSTANT && traction.kind <= CrackTraction::EXTERNAL_DIST;
    Line("CRACK_TRACT_TYPE:").Add(kTractKindWords[knownKind ? traction.kind : 0]).WriteTo(out);
    Line("CRACK_TRACT_ID:").Add(traction.id).WriteTo(out);
    Line("CRACK_TRACT_NAME:").Add(traction.name).WriteTo(out);
    Line("CRACK_TRACT_LOADCASE:").Add(traction.loadCase).WriteTo(out);
    // Only the exception is written, since the reader takes true when the line is absent. An empty
    // amplitude is likewise left out and comes back empty.
    if (!traction.newCase)
        HouseFormat::WriteLine(out, "CRACK_TRACT_NEWCASE: FALSE");
    if (!traction.amplitude.IsEmpty())
        Line("CRACK_TRACT_AMPLITUDE:").Add(traction.amplitude).WriteTo(out);
    traction.Write(out);
    if (traction.temperatureSource == 0)
        return;
    if (traction.thermalExpansion)
        HouseFormat::WriteLine(out, "CRACK_TRACT_THERM_EXPAN: true");
    switch (traction.temperatureSource) {
    case 1:
        Line("CRACK_TRACT_CONSTANT_TEMP:").AddReal(traction.constantTemperature).WriteTo(out);
        break;
    case 2:
        Line("CRACK_TRACT_LOADSTEP_TEMP:").Add(traction.temperatureStep).WriteTo(out);
        break;
    case 3:
        Line("CRACK_TRACT_FROM_DTP_TEMP:").Add(traction.temperatureStep).WriteTo(out);
        break;
    case 4:
        if (!traction.temperatureFile.IsEmpty()) {
            Line line("CRACK_TRACT_FROMFILE_TEMP:");
            line.Add(traction.temperatureFile);
            // -1 means no step: the field is left out, and the reader, finding only two fields,
            // keeps the -1 it set at the start.
            if (traction.temperatureStep != -1)
                line.Add(traction.temperatureStep);
            line.WriteTo(out);
        }
        break;
    default:
        break;
    }
}

void ReadTractTemperature(FileIterator& in, CrackTraction& traction)
{
    // The defaults are set before the version test, so an entry of a list older than version 4
    // ends with no temperature source, whatever the object held before.
    traction.temperatureSource = 0;
    traction.constantTemperature = 0.0;
    traction.temperatureStep = -1;
    traction.temperatureFile = String();
    traction.thermalExpansion = false;
    if (traction.listVersion < 4)
        return;
    // The presence of the line sets the flag; the writer leaves the line out when the flag is
    // false.
    if (OptionalTractLine(in, "CRACK_TRACT_THERM_EXPAN:"))
        traction.thermalExpansion = true;
    // At most one source line follows. Any other line starts the next entry or closes the section,
    // and goes back for its own reader.
    HouseFormat::NextLine<TractFormat>(in);
    const String keyword = in.Field(0);
    // Peek counts the fields, keyword included. A keyword standing alone still selects the source
    // and leaves its value at the default.
    const bool hasValue = in.Peek() > 1;
    if (keyword == "CRACK_TRACT_CONSTANT_TEMP:") {
        traction.temperatureSource = 1;
        if (hasValue)
            traction.constantTemperature = TractReal(in, 1);
    } else if (keyword == "CRACK_TRACT_LOADSTEP_TEMP:" || keyword == "CRACK_TRACT_FROM_DTP_TEMP:") {
        traction.temperatureSource = keyword == "CRACK_TRACT_LOADSTEP_TEMP:" ? 2 : 3;
        if (hasValue)
            traction.temperatureStep = TractInt(in, 1);
    } else if (keyword == "CRACK_TRACT_FROMFILE_TEMP:") {
        traction.temperatureSource = 4;
        if (hasValue)
            traction.temperatureFile = in.Field(1);
        if (in.Peek() > 2)
            traction.temperatureStep = TractInt(in, 2);
    } else {
        in.PushBackLine();
    }
}

// The optional lines must come in the order tested here. When one is absent, its test pushes the
// line back and the next test sees it again, so an entry without CRACK_TRACT_NAME: goes straight
// on to CRACK_TRACT_LOADCASE:.
void ReadTractEntry(FileIterator& in, CrackTraction& traction, int version)
{
    ExpectTractLine(in, "CRACK_TRACT_TYPE:");
    traction.kind = TractKindOfWord(in.Field(1));
    ExpectTractLine(in, "CRACK_TRACT_ID:");
    traction.id = TractInt(in, 1);
    if (OptionalTractLine(in, "CRACK_TRACT_NAME:")) {
        // The whole rest of the line, so that a name with blanks comes back whole.
        traction.name = in.Peek() > 1 ? in.RestOfLine() : String("crack_face_traction");
    }
    if (OptionalTractLine(in, "CRACK_TRACT_LOADCASE:"))
        traction.loadCase = in.Peek() > 1 ? TractInt(in, 1) : 0;
    // The line is consumed and its value dropped; left in place, it would keep the tests below
    // from matching.
    if (version >= 3)
        OptionalTractLine(in, "CRACK_TRACT_SETID:");
    traction.newCase = true;
    // OptionalTractLine must stand first in the condition, because it moves to the line that Peek
    // and Field then look at. Only FALSE, in any letter case, clears the flag.
    if (OptionalTractLine(in, "CRACK_TRACT_NEWCASE:") && in.Peek() > 1 && in.Field(1).Upper() == "FALSE")
        traction.newCase = false;
    traction.amplitude = String();
    if (OptionalTractLine(in, "CRACK_TRACT_AMPLITUDE:") && in.Peek() > 1)
        traction.amplitude = in.RestOfLine();
    // Must come before Read, because ExternalCrackTraction::Read and ReadTractTemperature choose
    // their lines by it.
    traction.listVersion = version;
    traction.Read(in);
    ReadTractTemperature(in, traction);
}

} // namespace

// Constant.

void ConstantCrackTraction::Write(std::ostream& out) const
{
    Line("PRESSURE:").AddReal(pressure).WriteTo(out);
}

void ConstantCrackTraction::Read(FileIterator& in)
{
    ExpectTractLine(in, "PRESSURE:");
    pressure = TractReal(in, 1);
}

double ConstantCrackTraction::Evaluate(const Trivex&) const
{
    return pressure;
}

// Radial 1D.

void Radial1DCrackTraction::Write(std::ostream& out) const
{
    WriteAxisLine(out, axis);
    WriteTractTriple(out, "OFFSET:", offset);
    WriteTableBlock(out, table);
}

void Radial1DCrackTraction::Read(FileIterator& in)
{
    axis = ReadAxisLine(in);
    // Without an OFFSET: line the axis passes through the origin.
    offset = Trivex();
    if (OptionalTractLine(in, "OFFSET:"))
        offset = ReadTractTriple(in);
    ReadTableBlock(in, table);
}

double Radial1DCrackTraction::Evaluate(const Trivex& point) const
{
    // The radius is the distance from the shifted axis, taken from the other two coordinates. With
    // axis 2, offset (1, 0, 0) and point (4, 4, 9), d is (3, 4, 9) and the radius is 5. A radius
    // outside the table gives 0.
    const Trivex d = point - offset;
    double radius = 0.0;
    if (axis == 0)
        radius = std::sqrt(d.z * d.z + d.y * d.y);
    else if (axis == 1)
        radius = std::sqrt(d.z * d.z + d.x * d.x);
    else if (axis == 2)
        radius = std::sqrt(d.y * d.y + d.x * d.x);
    return TableValueInRange(table, radius);
}

// Radial 2D.

void Radial2DCrackTraction::Write(std::ostream& out) const
{
    WriteAxisLine(out, axis);
    // After TABLE: come the two counts, the x scale and x values, the y scale and y values, then
    // one line per row. With 2 rows and 3 columns that is a line of 2 numbers, a line of 3, and
    // two lines of 3.
    HouseFormat::WriteLine(out, "TABLE:");
    const int rows = table.xValues.Count();
    const int columns = table.yValues.Count();
    Line("").Add(rows).Add(columns).WriteTo(out);
    std::string text;
    HouseFormat::WriteLine(out, table.logX ? "LOGARITHMIC" : "LINEAR");
    for (int i = 0; i < rows; ++i)
        WriteGridNumber(text, table.xValues[i]);
    HouseFormat::WriteLine(out, text.c_str());
    text.clear();
    HouseFormat::WriteLine(out, table.logY ? "LOGARITHMIC" : "LINEAR");
    for (int j = 0; j < columns; ++j)
        WriteGridNumber(text, table.yValues[j]);
    HouseFormat::WriteLine(out, text.c_str());
    for (int i = 0; i < rows; ++i) {
        text.clear();
        for (int j = 0; j < columns; ++j) {
            // Cells are kept by index pair, so one that was never set is not found; it is written
            // as 0 to keep the later columns in place.
            const double* value = table.zValues.Find(ZTools::UPair<int>{i, j});
            WriteGridNumber(text, value ? *value : 0.0);
        }
        HouseFormat::WriteLine(out, text.c_str());
    }
}

void Radial2DCrackTraction::Read(FileIterator& in)
{
    axis = ReadAxisLine(in);
    ExpectTractLine(in, "TABLE:");
    table.xValues.Clear();
    table.yValues.Clear();
    table.zValues.Clear();
    // The values are stored in file order, so the table cannot be marked as sorted here.
    table.sorted = false;
    HouseFormat::NextLine<TractFormat>(in);
    const int rows = TractInt(in, 0);
    const int columns = TractInt(in, 1);
    HouseFormat::NextLine<TractFormat>(in);
    table.logX = in.Field(0) == "LOGARITHMIC" ? 1 : 0;
    HouseFormat::NextLine<TractFormat>(in);
    // All x values stand on one line, as fields 0 to rows - 1; the y values follow in the same
    // way.
    for (int i = 0; i < rows; ++i)
        table.xValues.Append(TractReal(in, i));
    HouseFormat::NextLine<TractFormat>(in);
    table.logY = in.Field(0) == "LOGARITHMIC" ? 1 : 0;
    HouseFormat::NextLine<TractFormat>(in);
    for (int j = 0; j < columns; ++j)
        table.yValues.Append(TractReal(in, j));
    for (int i = 0; i < rows; ++i) {
        HouseFormat::NextLine<TractFormat>(in);
        for (int j = 0; j < columns; ++j)
            table.zValues.Set(ZTools::UPair<int>{i, j}, TractReal(in, j));
    }
}

double Radial2DCrackTraction::Evaluate(const Trivex& p) const
{
    double radius = 0.0;
    double along = 0.0;
    // The table's x is the distance from the axis and its y the coordinate along it. With axis 2
    // and p = (3, 4, 7) the lookup is at (5, 7). Unlike the 1D form, no offset is applied.
    if (axis == 0) {
        radius = std::sqrt(p.z * p.z + p.y * p.y);
        along = p.x;
    } else if (axis == 1) {
        radius = std::sqrt(p.z * p.z + p.x * p.x);
        along = p.y;
    } else if (axis == 2) {
        radius = std::sqrt(p.y * p.y + p.x * p.x);
        along = p.z;
    }
    // Both coordinates must lie in the table's range, within the tolerance; otherwise the point
    // gets no traction.
    if (!table.InRangeX(radius, tolerance) || !table.InRangeY(along, tolerance))
        return 0.0;
    return table.Evaluate(radius, along);
}

// Polynomial 1D.

void Polynomial1DCrackTraction::Write(std::ostream& out) const
{
    WriteTractTriple(out, "FORCE_DIR:", forceDirection);
    WriteTractTriple(out, "VARY_DIR:", variationDirection);
    WriteTractTriple(out, "ORIGIN:", origin);
    // The number of coefficients is not written. The reader takes it from the fields on the line,
    // so they must all stay on one line.
    Line line("COEFF:");
    for (int i = 0; i < coefficients.Count(); ++i)
        line.AddReal(coefficients[i]);
    line.WriteTo(out);
}

void Polynomial1DCrackTraction::Read(FileIterator& in)
{
    ExpectTractLine(in, "FORCE_DIR:");
    forceDirection = ReadTractTriple(in);
    ExpectTractLine(in, "VARY_DIR:");
    variationDirection = ReadTractTriple(in);
    ExpectTractLine(in, "ORIGIN:");
    origin = ReadTractTriple(in);
    ExpectTractLine(in, "COEFF:");
    coefficients.Clear();
    // Starts at 1 to pass over the keyword; COEFF: standing alone gives an empty list.
    for (int i = 1; i < in.Peek(); ++i)
        coefficients.Append(TractReal(in, i));
}

double Polynomial1DCrackTraction::Evaluate(const Trivex&) const
{
    return 1.0;
}

// Surface treatment.

void SurfTreatCrackTraction::Write(std::ostream& out) const
{
    WriteTableBlock(out, table);
    if (faces.Count() == 0)
        return;
    Line("ELEM_FACE:").Add(faces.Count()).WriteTo(out);
    // Ten faces to a line is a layout the reader relies on: 23 faces make lines of 10, 10 and 3.
    for (int start = 0; start < faces.Count(); start += 10) {
        Line line("");
        for (int i = start; i < faces.Count() && i < start + 10; ++i)
            line.Add(faces[i]);
        line.WriteTo(out);
    }
}

void SurfTreatCrackTraction::Read(FileIterator& in)
{
    ReadTableBlock(in, table);
    if (!OptionalTractLine(in, "ELEM_FACE:"))
        return;
    const int count = TractInt(in, 1);
    faces.Clear();
    // Counts the faces still to come: for 23 it runs 23, 13, 3, and the lines yield 10, 10 and 3.
    // A count of 0 reads no further line.
    for (int left = count; left > 0; left -= 10) {
        HouseFormat::NextLine<TractFormat>(in);
        const int onLine = left < 10 ? left : 10;
        for (int i = 0; i < onLine; ++i)
            faces.Append(TractInt(in, i));
    }
}

double SurfTreatCrackTraction::Evaluate(const Trivex& point) const
{
    // The surface is not part of the section: Read fills only the table and the faces, so the
    // surface has to be set up separately.
    return TableValueAtDepth(table, surface.Depth(point));
}

void SurfTreatCrackTraction::IntegrateElements(List<ResidElemTract>& records) const
{
    for (int i = 0; i < records.Count(); ++i)
        records[i].Rescale(records[i].Integrate(surface, table));
}

// External distribution.

void ExternalCrackTraction::Write(std::ostream& out) const
{
    Line("MESH_FILE:").Add(meshFile).WriteTo(out);
    Line("STRESS_FILE:").Add(stressFile).WriteTo(out);
    Line("LOAD_STEP:").Add(loadStep).WriteTo(out);
    Line("LOAD_SUBSTEP:").Add(substep).WriteTo(out);
    Line("STRESS_SCALE:").AddReal(stressScale).WriteTo(out);
    if (const char* word = SolverWord(solverCode))
        Line("ANAL_TYPE:").Add(word).WriteTo(out);
    if (modal)
        HouseFormat::WriteLine(out, "MODAL:");
}

void ExternalCrackTraction::Read(FileIterator& in)
{
    ExpectTractLine(in, "MESH_FILE:");
    meshFile = in.RestOfLine();
    ExpectTractLine(in, "STRESS_FILE:");
    stressFile = in.RestOfLine();
    // A version 1 entry ends after the two file names, so these values stand. The LOAD_CASE:
    // layout below also leaves the substep at -1.
    loadStep = 0;
    substep = -1;
    stressScale = 1.0;
    if (listVersion < 2)
        return;
    HouseFormat::NextLine<TractFormat>(in);
    // The first keyword tells two layouts apart. LOAD_CASE: names no solver, so the code comes
    // from the mesh file's extension; LOAD_STEP: requires all its lines and takes the solver from
    // ANAL_TYPE:.
    if (in.Field(0) == "LOAD_CASE:") {
        loadStep = TractInt(in, 1);
        if (OptionalTractLine(in, "STRESS_SCALE:"))
            stressScale = TractReal(in, 1);
        // Lower case lets plate.INP count as inp, which gives code 4; an extension not listed
        // leaves 0.
        const String extension = meshFile.PathExtension().Lower();
        solverCode = 0;
        if (extension == "cdb")
            solverCode = 2;
        else if (extension == "inp")
            solverCode = 4;
        else if (extension == "bdf" || extension == "nas")
            solverCode = 8;
    } else if (in.Field(0) == "LOAD_STEP:") {
        loadStep = TractInt(in, 1);
        ExpectTractLine(in, "LOAD_SUBSTEP:");
        substep = TractInt(in, 1);
        ExpectTractLine(in, "STRESS_SCALE:");
        stressScale = TractReal(in, 1);
        ExpectTractLine(in, "ANAL_TYPE:");
        solverCode = SolverCodeOfWord(in.Field(1));
        if (solverCode == 0)
            HouseFormat::Fail<TractFormat>(in);
    } else {
        HouseFormat::Fail<TractFormat>(in);
    }
    if (OptionalTractLine(in, "MODAL:"))
        modal = true;
}

double ExternalCrackTraction::Evaluate(const Trivex&) const
{
    return 1.0;
}

// The list section.

void CrackTractionList::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "CRACK_TRACT_LIST");
    HouseFormat::WriteLine(out, "(");
    // The number must fit the lines WriteTractEntry puts out: read as version 3, the temperature
    // lines would not be expected and reading would fail on them.
    HouseFormat::WriteLine(out, "VERSION: 4");
    Line("NEXT_ID:").Add(nextId).WriteTo(out);
    Line("NUM_CRACK_TRACT:").Add(tractions.Count()).WriteTo(out);
    for (int i = 0; i < tractions.Count(); ++i)
        WriteTractEntry(out, *tractions[i]);
    HouseFormat::WriteLine(out, ")");
}

void CrackTractionList::Read(std::istream& stream)
{
    // The tractions are owned, so the list is read afresh rather than copied.
    CrackTractionList read;
    // A failure part-way through is thrown before the move below, so this list keeps its old
    // content.
    read.ReadInPlace(stream);
    *this = std::move(read);
}

void CrackTractionList::ReadInPlace(std::istream& stream)
{
    tractions.Clear();
    FileIterator in(stream);
    HouseFormat::NextLine<FormatException>(in);
    // The stream may start at the section's name or already at "("; either way the next line read
    // is VERSION:.
    if (in.Field(0) == "CRACK_TRACT_LIST")
        HouseFormat::NextLine<FormatException>(in);   // "("
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    const int version = ZTools::LeadingInt(in.Field(1));
    // The version decides which lines are expected: 2 adds the load data of external
    // distributions, 3 the CRACK_TRACT_SETID: line and 4 the temperature lines.
    if (version < 1 || version > 4)
        HouseFormat::Fail<VersionException>(in);
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "NEXT_ID:", 1);
    nextId = ZTools::LeadingInt(in.Field(1));
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "NUM_CRACK_TRACT:", 1);
    const int count = ZTools::LeadingInt(in.Field(1));
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "CRACK_TRACT_TYPE:", 2);
        const int kind = TractKindOfWord(in.Field(1));
        if (kind < 0)
            HouseFormat::Fail<FormatException>(in);
        // NONE is not stored, so the list can end up shorter than NUM_CRACK_TRACT: says.
        if (kind == CrackTraction::NONE)
            continue;
        std::unique_ptr<CrackTraction> traction = MakeTraction(kind);
        // The type line was read only to choose the class; ReadTractEntry expects to start with
        // it.
        in.PushBackLine();
        ReadTractEntry(in, *traction, version);
        tractions.Append(std::move(traction));
    }
    // The last entry's look-ahead has pushed this line back, so it is still there to be checked.
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, ")", 1);
}

} // namespace ZTools
