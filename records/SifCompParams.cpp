/*
 * Writes the stress-intensity settings as a keyword section in parentheses and reads them back.
 * The lines from the version to the crack-face contact have a fixed order, which Write and
 * ReadInPlace must keep in step, while the optional lines after them are recognised by keyword.
 * Reading fills a record handed over by a helper, and ReadInitialField takes over for the lines of
 * an initial stress or strain.
 */
#include "records/SifCompParams.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"
#include "records/SolverWords.h"

#include <cstring>

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;
using ZTools::List;
using ZTools::String;

namespace ZTools {

namespace {

constexpr int kSifDigits = 15;

// The method code is the index into this table, both for writing and for reading, so the order
// must follow the codes from M_INTEGRAL to EDI_J.
const char* const kSifMethodWords[] = {"M_INTEGRAL", "DISP_CORR", "VCCT", "VCE", "EDI-J"};

const char* TrueFalse(bool value)
{
    return value ? "TRUE" : "FALSE";
}

void WriteInitialField(std::ostream& out, const SifCompParams::InitialField& field, const char* name)
{
    // A field lacking either file name is left out whole, even if it is marked present, because
    // its files line needs both names.
    if (!field.present || field.meshFile.IsEmpty() || field.resultsFile.IsEmpty())
        return;
    Line(String::Format("INIT_%s:", name)).Add("TRUE").WriteTo(out);
    const char* solver = SolverWord(field.modelType);
    Line line(String::Format("INIT_%s_FILES:", name));
    // A solver code that has no word is written as its number.
    if (solver != nullptr)
        line.Add(solver);
    else
        line.Add(field.modelType);
    // Quoted only when needed, so that a path with blanks reads back whole.
    line.Add(HouseFormat::QuoteField(field.meshFile)).Add(HouseFormat::QuoteField(field.resultsFile)).WriteTo(out);
    Line(String::Format("INIT_%s_STEP:", name))
        .Add(field.step)
        .Add(field.subStep)
        .AddReal(field.scale, kSifDigits)
        .WriteTo(out);
}

// Steps one line; throws FormatException unless field 0 is the keyword.
// Returns the boolean value in field 1 (NumValuesExc when it is missing).
bool ReadSifBoolLine(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<SifCompParams::FormatException>(in);
    HouseFormat::ExpectKeyword<SifCompParams::FormatException>(in, keyword, 1);
    return HouseFormat::ParseBoolWord(in.Field(1));
}

} // namespace

bool SifCompParams::operator==(const SifCompParams& other) const
{
    // The comparison does not cover pressureTermsRunTime, which Write does not store either; two
    // records that differ only there are equal.
    return method == other.method && correctMidside == other.correctMidside && thermalTerms == other.thermalTerms
           && refTemperature == other.refTemperature && pressureTerms == other.pressureTerms
           && crackFaceContact == other.crackFaceContact && largeRotations == other.largeRotations
           && initStress == other.initStress && initStrain == other.initStrain && doEpj == other.doEpj
           && pressureDataPresent == other.pressureDataPresent && contactDataPresent == other.contactDataPresent
           && haveEpjData == other.haveEpjData && midsideDispCorr == other.midsideDispCorr;
}

void SifCompParams::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "SIF_COMP_PARAMS");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    // Guards the table index: a code outside the range writes an empty word instead of reading
    // past the array.
    const bool knownMethod = method >= M_INTEGRAL && method <= EDI_J;
    Line("SIF_METHOD:").Add(knownMethod ? kSifMethodWords[method] : "").WriteTo(out);
    Line("DO_THERMAL_TERMS:").Add(TrueFalse(thermalTerms)).WriteTo(out);
    // The reader expects this line exactly when the thermal terms are on, so the two conditions
    // must change together.
    if (thermalTerms)
        Line("REF_TEMPERATURE:").AddReal(refTemperature, kSifDigits).WriteTo(out);
    Line("DO_PRESSURE_TERMS:").Add(TrueFalse(pressureTerms)).WriteTo(out);
    Line("DO_CRACK_FACE_CONTACT:").Add(TrueFalse(crackFaceContact)).WriteTo(out);
    // From here on a line appears only when its setting is on. On reading, a missing line leaves
    // the field as it was before the read.
    if (largeRotations)
        HouseFormat::WriteLine(out, "LARGE_ROTATIONS: TRUE");
    WriteInitialField(out, initStress, "STRESS");
    WriteInitialField(out, initStrain, "STRAIN");
    // DO_EPJ is written only along with its data flag, so a doEpj value without that flag does not
    // reach the output.
    if (haveEpjData) {
        HouseFormat::WriteLine(out, "HAVE_EPJ_DATA: TRUE");
        Line("DO_EPJ:").Add(TrueFalse(doEpj)).WriteTo(out);
    }
    if (midsideDispCorr)
        HouseFormat::WriteLine(out, "DO_MIDSIDE_DC: TRUE");
    HouseFormat::WriteLine(out, ")");
}

void SifCompParams::Read(FileIterator& in)
{
    // ReadInPlace assigns fields as it goes and can throw halfway, so it is run on the record the
    // helper supplies and not called on this one directly.
    ZTools::ReadAllOrNothing(*this, [&in](SifCompParams& read) { read.ReadInPlace(in); });
}

void SifCompParams::ReadInPlace(FileIterator& in)
{
    pressureTermsRunTime = false;
    HouseFormat::NextLine<FormatException>(in);
    // The iterator may stand before the section keyword or just after it. In the first case this
    // steps over the keyword to the parenthesis; in both, the next step reaches the version line.
    if (in.Field(0) == "SIF_COMP_PARAMS")
        HouseFormat::NextLine<FormatException>(in);   // "("
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "VERSION:", 1);
    // Only version 1 is accepted; a lower number fails just like a higher one.
    if (ZTools::LeadingInt(in.Field(1)) != 1)
        HouseFormat::Fail<VersionException>(in);

    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, "SIF_METHOD:", 2);
    // No method has the code -1, so it still stands after the loop when the word is unknown, and
    // the method field is set only after a match.
    int parsedMethod = -1;
    for (int code = M_INTEGRAL; code <= EDI_J; ++code) {
        if (in.Field(1) == kSifMethodWords[code])
            parsedMethod = code;
    }
    if (parsedMethod < 0)
        HouseFormat::Fail<FormatException>(in);
    method = parsedMethod;
    // The section has no line for this setting, so a read always resets it.
    correctMidside = false;

    thermalTerms = ReadSifBoolLine(in, "DO_THERMAL_TERMS:");
    // Without thermal terms there is no temperature line, and the value becomes 0.0 rather than
    // keeping an earlier one.
    refTemperature = 0.0;
    if (thermalTerms) {
        HouseFormat::NextLine<FormatException>(in);
        HouseFormat::ExpectKeyword<FormatException>(in, "REF_TEMPERATURE:", 1);
        refTemperature = ZTools::LeadingDouble(in.Field(1));
    }
    pressureTerms = ReadSifBoolLine(in, "DO_PRESSURE_TERMS:");
    if (pressureTerms) {
        pressureDataPresent = true;
        // An optional CF_PRESSURE_TYPE line may follow; it is stepped over without being used. Any
        // other line is pushed back, as it is the contact line that the next call must step onto.
        HouseFormat::NextLine<FormatException>(in);
        if (in.Field(0) != "CF_PRESSURE_TYPE:")
            in.PushBackLine();
    }
    crackFaceContact = ReadSifBoolLine(in, "DO_CRACK_FACE_CONTACT:");
    if (crackFaceContact)
        contactDataPresent = true;

    // These lines may come in any order, and a repeated simple flag takes its last value. Only the
    // closing parenthesis ends the loop normally; an unknown keyword is a format error.
    for (;;) {
        HouseFormat::NextLine<FormatException>(in);
        const String keyword = in.Field(0);
        if (keyword == ")")
            return;
        if (keyword == "LARGE_ROTATIONS:")
            largeRotations = HouseFormat::ParseBoolWord(in.Field(1));
        else if (keyword == "HAVE_EPJ_DATA:")
            haveEpjData = HouseFormat::ParseBoolWord(in.Field(1));
        else if (keyword == "DO_EPJ:")
            doEpj = HouseFormat::ParseBoolWord(in.Field(1));
        else if (keyword == "DO_MIDSIDE_DC:")
            midsideDispCorr = HouseFormat::ParseBoolWord(in.Field(1));
        else if (keyword == "INIT_STRESS:")
            ReadInitialField(in, initStress, "INIT_STRESS_FILES:", "INIT_STRESS_STEP:");
        else if (keyword == "INIT_STRAIN:")
            ReadInitialField(in, initStrain, "INIT_STRAIN_FILES:", "INIT_STRAIN_STEP:");
        else
            HouseFormat::Fail<FormatException>(in);
    }
}

void SifCompParams::ReadInitialField(FileIterator& in, InitialField& field, const char* filesKeyword,
                                     const char* stepKeyword)
{
    // The flag's own line is still current on entry; the files and step lines are fetched here, so
    // the caller's loop continues after them.
    field.present = HouseFormat::ParseBoolWord(in.Field(1));
    HouseFormat::NextLine<FormatException>(in);
    if (in.Peek() == 2) {   // an older short form of two lines, skipped
        // Stepping onto the second line keeps the caller from taking it for a keyword. The files,
        // step and scale keep their earlier values.
        HouseFormat::NextLine<FormatException>(in);
        return;
    }
    HouseFormat::ExpectKeyword<FormatException>(in, filesKeyword, 1);
    // The whole line is split again with regard to quotes, since a path with blanks was quoted on
    // writing. Four fields are needed: keyword, solver, mesh file and results file.
    const List<String> fields = HouseFormat::SplitQuotedFields(in.Line(), false);
    if (fields.Count() < 4)
        HouseFormat::Fail<FormatException>(in);
    field.modelType = SolverCodeOfWord(fields[1]);
    field.meshFile = fields[2];
    field.resultsFile = fields[3];
    HouseFormat::NextLine<FormatException>(in);
    HouseFormat::ExpectKeyword<FormatException>(in, stepKeyword, 4);
    // The order matches the writer's: step, sub-step, then scale.
    field.step = ZTools::LeadingInt(in.Field(1));
    field.subStep = ZTools::LeadingInt(in.Field(2));
    field.scale = ZTools::LeadingDouble(in.Field(3));
}

} // namespace ZTools
