/*
 * Reads and writes the STATICMETA section, which describes a static analysis by its solver, files,
 * load steps and coordinate systems. Read lets ReadInPlace fill a record through ReadAllOrNothing,
 * so that an exception leaves the caller's record as it was. ReadInPlace demands the version and
 * the solver first, then takes keywords in any order and passes the two counted lists to their own
 * readers. Write and the readers share the name tables, so a name changed there changes the stored
 * format.
 */
#include "records/AnalysisMeta.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "records/SolverWords.h"

#include <cstring>

using ZTools::HouseFormat::Fail;
using ZTools::HouseFormat::NextLine;
using ZTools::FileIterator;
using ZTools::String;

namespace ZTools {

namespace {

// The position in each table is the stored number: the LoadStepSource value here, the type code
// below. A new name needs the matching enumerator or code, and the range checks in the name
// functions must follow.
const char* const kLoadStepSourceNames[] = {"UNKNOWN", "GLOBAL", "SUBMODEL", "EXTRA", "Z3D"};
const char* const kCoordSysTypeNames[] = {"CARTESIAN", "CYLINDRICAL", "SPHERICAL"};

// The index of an exact name in the table, or -1.
template <int N>
int IndexOfName(const char* const (&names)[N], const char* name)
{
    for (int i = 0; i < N; ++i)
        if (std::strcmp(names[i], name) == 0)
            return i;
    return -1;
}

} // namespace

const char* AnalysisMeta::LoadStepSourceName(LoadStepSource source)
{
    return source >= UNKNOWN && source <= Z3D ? kLoadStepSourceNames[source] : kLoadStepSourceNames[UNKNOWN];
}

AnalysisMeta::LoadStepSource AnalysisMeta::LoadStepSourceOf(const char* name)
{
    const int index = IndexOfName(kLoadStepSourceNames, name);
    // Unknown text and the word "UNKNOWN" give the same result; a caller that must tell them apart
    // uses IndexOfName, as ReadLoadSteps does.
    return index < 0 ? UNKNOWN : static_cast<LoadStepSource>(index);
}

const char* AnalysisMeta::CoordSysTypeName(int type)
{
    // A code outside the table, such as 7, is named CARTESIAN, just as CoordSysTypeOf turns an
    // unknown name into 0.
    return type >= 0 && type <= 2 ? kCoordSysTypeNames[type] : kCoordSysTypeNames[0];
}

int AnalysisMeta::CoordSysTypeOf(const char* name)
{
    const int index = IndexOfName(kCoordSysTypeNames, name);
    return index < 0 ? 0 : index;
}

void AnalysisMeta::Reset()
{
    *this = AnalysisMeta();
}

void AnalysisMeta::Read(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](AnalysisMeta& read) { read.ReadInPlace(in); });
}

void AnalysisMeta::ReadInPlace(FileIterator& in)
{
    // Starts from an empty record because the list readers append and absent keywords set nothing.
    // This also empties extraFiles, which the section does not carry.
    Reset();
    NextLine<FormatException>(in);
    // Started before the name line, the iterator needs this step to reach "("; started before "(",
    // it is already there.
    if (in.Field(0) == "STATICMETA")
        NextLine<FormatException>(in);
    NextLine<FormatException>(in);   // the line after "("
    if (in.Field(0) != "VERSION:")
        Fail<FormatException>(in);
    // Compared as a real number, so "1" and "1.0" pass while "1.5" is refused.
    if (ZTools::LeadingDouble(in.Field(1)) != 1.0)
        Fail<VersionException>(in);

    NextLine<FormatException>(in);
    if (in.Field(0) != "ANAL_TYPE:")
        Fail<FormatException>(in);
    const String& solver = in.Field(1);
    analysisType = SolverCodeOfWord(solver);
    // Code 0 stands both for an unrecognised word and for no solver; only the literal "UNKNOWN",
    // which Write uses for the latter, is accepted with it.
    if (analysisType == 0 && solver != "UNKNOWN")
        Fail<FormatException>(in);

    for (;;) {
        NextLine<FormatException>(in);
        const String keyword = in.Field(0);
        String* file = keyword == "MESH_FILE:"            ? &meshFile
                       : keyword == "RSLT_FILE:"          ? &resultFile
                       : keyword == "TEMP_FILE:"          ? &temperatureFile
                       : keyword == "CONTACT_PRESS_FILE:" ? &contactPressureFile
                       : keyword == "GLOBAL_FILE:"        ? &globalFile
                                                          : nullptr;
        if (file != nullptr) {
            // Write puts out the mesh and result keywords even when their names are empty, so a
            // keyword alone is valid and leaves the name empty.
            if (in.Peek() > 1)
                *file = in.RestOfLine();
        } else if (keyword == "LOAD_STEPS:") {
            // False means the list reader already stands on the section's ")"; going round the
            // loop again would read past the section.
            if (in.Peek() > 1 && !ReadLoadSteps(in, ZTools::LeadingInt(in.Field(1))))
                return;
        } else if (keyword == "COORD_SYSTEMS:") {
            if (in.Peek() > 1 && !ReadCoordSystems(in, ZTools::LeadingInt(in.Field(1))))
                return;
        } else if (keyword == "NOT_QUARTER_POINT:") {
            if (in.Peek() > 1 && HouseFormat::ParseBoolWord(in.Field(1)))
                notQuarterPoint = true;
        } else if (keyword == ")") {
            return;
        } else if (keyword != "NL_CONTOUR_INTEGRAL:") {
            // NL_CONTOUR_INTEGRAL: is accepted and its content ignored; any other unknown keyword
            // ends the read.
            Fail<FormatException>(in);
        }
    }
}

// A list whose count runs past the section's end stops at its ")", so the
// read never takes lines of the next section.
bool AnalysisMeta::ReadLoadSteps(FileIterator& in, int count)
{
    for (int i = 0; i < count; ++i) {
        NextLine<FormatException>(in);
        // With "LOAD_STEPS: 5" and only two entries before ")", the two are kept and the third
        // pass ends here.
        if (in.Field(0) == ")")
            return false;
        // With a label present, an unknown source word still gives a step, marked UNKNOWN. A lone
        // word counts as a step only if it is a source name; otherwise the line is dropped but
        // still uses up one of the count.
        if (in.Peek() >= 2) {
            loadSteps.Append({in.RestOfLine(), LoadStepSourceOf(in.Field(0))});
        } else if (IndexOfName(kLoadStepSourceNames, in.Field(0)) >= 0) {
            // A step whose label is empty keeps its place in load-step order.
            loadSteps.Append({String(), LoadStepSourceOf(in.Field(0))});
        }
    }
    return true;
}

bool AnalysisMeta::ReadCoordSystems(FileIterator& in, int count)
{
    for (int i = 0; i < count; ++i) {
        NextLine<FormatException>(in);
        if (in.Field(0) == ")")
            return false;
        // A full entry has eight fields: id, type name and six reals in fields 2 to 7. A shorter
        // line is skipped but still counts towards the total.
        if (in.Peek() < 8)
            continue;
        CoordSysInfo system;
        system.id = ZTools::LeadingInt(in.Field(0));
        system.type = CoordSysTypeOf(in.Field(1));
        for (int k = 0; k < 6; ++k)
            system.values[k] = ZTools::LeadingDouble(in.Field(2 + k));
        coordSystems.Append(system);
    }
    return true;
}

void AnalysisMeta::Write(std::ostream& out) const
{
    using HouseFormat::Line;
    HouseFormat::WriteLine(out, "STATICMETA");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    const char* solver = SolverWord(analysisType);
    // The version and this line must come first and in this order, since ReadInPlace expects them
    // there.
    Line("ANAL_TYPE:").Add(solver != nullptr ? solver : "UNKNOWN").WriteTo(out);
    Line("MESH_FILE:").Add(meshFile).WriteTo(out);
    Line("RSLT_FILE:").Add(resultFile).WriteTo(out);
    if (!temperatureFile.IsEmpty())
        Line("TEMP_FILE:").Add(temperatureFile).WriteTo(out);
    if (!contactPressureFile.IsEmpty())
        Line("CONTACT_PRESS_FILE:").Add(contactPressureFile).WriteTo(out);
    if (!globalFile.IsEmpty())
        Line("GLOBAL_FILE:").Add(globalFile).WriteTo(out);
    if (loadSteps.Count() > 0) {
        // The count must equal the number of lines that follow, because ReadLoadSteps uses it to
        // know where the list ends.
        Line("LOAD_STEPS:").Add(loadSteps.Count()).WriteTo(out);
        for (const LoadStepInfo& step : loadSteps)
            Line("   ").Add(LoadStepSourceName(step.source)).Add(step.label).WriteTo(out);
    }
    if (coordSystems.Count() > 0) {
        Line("COORD_SYSTEMS:").Add(coordSystems.Count()).WriteTo(out);
        for (const CoordSysInfo& system : coordSystems) {
            Line line("   ");
            line.Add(system.id).Add(CoordSysTypeName(system.type));
            for (double value : system.values)
                line.AddReal(value, 15);
            line.WriteTo(out);
        }
    }
    // Written only when set; a section without the line reads back as false.
    if (notQuarterPoint)
        HouseFormat::WriteLine(out, "NOT_QUARTER_POINT: TRUE");
    HouseFormat::WriteLine(out, ")");
}

} // namespace ZTools
