/*
 * Reads and writes the TEMPLATE_PARAMS section and supplies the defaults behind it. A record
 * starts from one shared default record, which takes its values from the settings registry on
 * first use. Reading works on a reset copy and assigns it only at the closing line, while writing
 * puts out just the lines that matter for the chosen template type. The first radius can also be
 * scaled for a time and later put back.
 */
#include "mesher/frontend/TemplateParams.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/SettingsRegistry.h"
#include "base/TextCatalog.h"
#include "records/HouseFormat.h"

namespace ZTools {

using ZTools::HouseFormat::Line;


namespace {

// The position of a word in these tables is the stored enumeration value, used both to read and to
// write, so the order must stay in step with the enumerations of TemplateParams.
const char* const kTemplateTypeWords[] = {"CRACK", "NOTCH"};
const char* const kRadiusTypeWords[] = {"ABSOLUTE", "RELATIVE", "VARIABLE"};
const char* const kFrontElemWords[] = {"WEDGE", "COLLAPSED_BRICK", "TET"};
const char* const kNotchParamWords[] = {"RADIUS_AND_NARC", "NRING_AND_NARC", "NRING_AND_RADIUS"};
const char* const kOutputTypeWords[] = {"WITH_TEMPLATE", "WITHOUT_TEMPLATE", "TEMPLATE_ONLY"};

/// The word of an enumeration value, empty outside its three (or two) words.
template <int N>
const char* TemplateWord(const char* const (&words)[N], int value)
{
    // The array length N is deduced from the table, so a table that gains a word needs no change
    // here.
    return value >= 0 && value < N ? words[value] : "";
}

/// The index of the word, or -1.
template <int N>
int TemplateWordIndex(const char* const (&words)[N], const String& word)
{
    for (int i = 0; i < N; ++i) {
        if (word == words[i])
            return i;
    }
    return -1;
}

const char* TemplateTrueFalse(bool value)
{
    return value ? "TRUE" : "FALSE";
}

[[noreturn]] void ThrowTemplateFormat(const FileIterator& in, const char* what)
{
    HouseFormat::ThrowSectionError<TemplateParams::FormatException>(in, "TEMPLATE_PARAMS", what);
}

// Read relies on the exception thrown here at the end of the input, as its loop has no end test of
// its own.
void NextTemplateLine(FileIterator& in)
{
    HouseFormat::NextSectionLine<TemplateParams::FormatException>(in, "TEMPLATE_PARAMS");
}

/// The value field of a keyword line; FormatException when it is missing.
const String& TemplateValue(FileIterator& in)
{
    // The keyword itself is field 0, so a line with a value has at least two fields.
    if (in.Peek() < 2)
        ThrowTemplateFormat(in, "value missing");
    return in.Field(1);
}

// Case does not matter, and any word other than TRUE reads as false without an error.
bool TemplateBool(FileIterator& in)
{
    return TemplateValue(in).Upper() == "TRUE";
}

// Unlike a boolean, a word outside the table stops the read with a FormatException.
template <int N>
int TemplateEnum(FileIterator& in, const char* const (&words)[N])
{
    const int index = TemplateWordIndex(words, TemplateValue(in));
    if (index < 0)
        ThrowTemplateFormat(in, "unknown word");
    return index;
}

/// Acts on one keyword line; keywords the section does not know are skipped.
void ReadTemplateKeyword(FileIterator& in, TemplateParams& p)
{
    const String keyword = in.Field(0);
    if (keyword == "USE_TEMPLATES:") {
        p.UseTemplates = TemplateBool(in);
    } else if (keyword == "TEMP_TYPE:") {
        p.TemplateType = TemplateEnum(in, kTemplateTypeWords);
    } else if (keyword == "TEMP_RADIUS_TYPE:") {
        p.RadiusType = TemplateEnum(in, kRadiusTypeWords);
    } else if (keyword == "TEMP_RADII:" || keyword == "TEMP_RADIUS:") {
        // The line replaces the whole list: "TEMP_RADII: 0.5 0.4" leaves two radii, and the
        // keyword alone leaves none. Both spellings accept several values.
        p.Radii.Clear();
        for (int i = 1; i < in.Peek(); ++i)
            p.Radii.Append(LeadingDouble(in.Field(i)));
    } else if (keyword == "TEMP_PROG_RATIO:") {
        p.ProgRatio = LeadingDouble(TemplateValue(in));
    } else if (keyword == "TEMP_NUM_RINGS:") {
        p.NumRings = LeadingInt(TemplateValue(in));
    } else if (keyword == "TEMP_NUM_CIRC:") {
        p.NumCirc = LeadingInt(TemplateValue(in));
    } else if (keyword == "TEMP_MAX_ASPECT:") {
        p.MaxAspect = LeadingDouble(TemplateValue(in));
    } else if (keyword == "TEMP_SIMP_INT:") {
        p.SimpleIntersect = TemplateBool(in);
    } else if (keyword == "TEMP_FRONT_ELEM_TYPE:") {
        // The keyword alone stands for the tetrahedral template.
        p.FrontElemType = in.Peek() < 2 ? TemplateParams::TetFront : TemplateEnum(in, kFrontElemWords);
        // The tetrahedral front switches TetElems on, but never off. A TET_ELEMS: line further
        // down can still change it.
        if (p.FrontElemType == TemplateParams::TetFront)
            p.TetElems = true;
    } else if (keyword == "TEMP_USE_QRTR_POINTS:") {
        p.UseQrtrPoints = TemplateBool(in);
    } else if (keyword == "TEMP_CONSTRAINED_FRONT:") {
        // Two spellings are read here and for TET_ELEMS:, while writing uses NOTCH_RADIUS: and
        // TET_ELEMS: alone.
        p.ConstrainedFront = TemplateBool(in);
    } else if (keyword == "TEMP_NOTCH_RADIUS:" || keyword == "NOTCH_RADIUS:") {
        p.NotchRadius = LeadingDouble(TemplateValue(in));
    } else if (keyword == "TET_ELEMS:" || keyword == "NOTCH_TET_ELEMS:") {
        p.TetElems = TemplateBool(in);
    } else if (keyword == "NOTCH_PARAM_TYPE:") {
        p.NotchParamType = TemplateEnum(in, kNotchParamWords);
    } else if (keyword == "NOTCH_TOTAL_RADIUS:") {
        p.NotchTotalRadius = LeadingDouble(TemplateValue(in));
    } else if (keyword == "NOTCH_NUM_ON_ARC:") {
        p.NotchNumOnArc = LeadingInt(TemplateValue(in));
    } else if (keyword == "NOTCH_NUM_RINGS:") {
        p.NotchNumRings = LeadingInt(TemplateValue(in));
    } else if (keyword == "NOTCH_ELEM_ASPECT:") {
        p.NotchElemAspect = LeadingDouble(TemplateValue(in));
    } else if (keyword == "NOTCH_DRAFT_ANGLE:") {
        p.NotchDraftAngle = LeadingDouble(TemplateValue(in));
    } else if (keyword == "NOTCH_DRAFT_LOCATION:") {
        p.NotchDraftLocation = LeadingDouble(TemplateValue(in));
    } else if (keyword == "MODEL_OUTPUT_TYPE:") {
        // A missing word is the iterator's error; an unknown one the default.
        const int index = TemplateWordIndex(kOutputTypeWords, in.Field(1));
        p.ModelOutputType = index < 0 ? TemplateParams::WithTemplate : index;
    }
}

/// Writes one line and flushes, so that a journal shows every line written
/// before a failure.
void WriteTemplateLine(std::ostream& out, const Line& line)
{
    line.WriteTo(out);
    out.flush();
}

// Two of the three notch sizes define the shape, and only the pair named by NotchParamType is
// written. For NringAndNarc these are the ring count and the number on the arc; the total radius
// then reads back as its default.
void WriteNotchLines(std::ostream& out, const TemplateParams& p)
{
    WriteTemplateLine(out, Line("NOTCH_RADIUS:").AddReal(p.NotchRadius));
    WriteTemplateLine(out, Line("TET_ELEMS:").Add(TemplateTrueFalse(p.TetElems)));
    WriteTemplateLine(out, Line("NOTCH_PARAM_TYPE:").Add(TemplateWord(kNotchParamWords, p.NotchParamType)));
    const Line totalRadius = Line("NOTCH_TOTAL_RADIUS:").AddReal(p.NotchTotalRadius);
    const Line numOnArc = Line("NOTCH_NUM_ON_ARC:").Add(p.NotchNumOnArc);
    const Line numRings = Line("NOTCH_NUM_RINGS:").Add(p.NotchNumRings);
    if (p.NotchParamType == TemplateParams::RadiusAndNarc) {
        WriteTemplateLine(out, totalRadius);
        WriteTemplateLine(out, numOnArc);
    } else if (p.NotchParamType == TemplateParams::NringAndNarc) {
        WriteTemplateLine(out, numRings);
        WriteTemplateLine(out, numOnArc);
    } else {
        WriteTemplateLine(out, numRings);
        WriteTemplateLine(out, totalRadius);
    }
    // An aspect of 1.0 is left out, and a reader then takes the value of its default record.
    if (p.NotchElemAspect != 1.0)
        WriteTemplateLine(out, Line("NOTCH_ELEM_ASPECT:").AddReal(p.NotchElemAspect));
    if (p.NotchDraftAngle != 0.0) {
        WriteTemplateLine(out, Line("NOTCH_DRAFT_ANGLE:").AddReal(p.NotchDraftAngle));
        // The location is written only together with a draft angle, so it is lost when the angle
        // is 0.
        if (p.NotchDraftLocation != 0.0)
            WriteTemplateLine(out, Line("NOTCH_DRAFT_LOCATION:").AddReal(p.NotchDraftLocation));
    }
    WriteTemplateLine(out, Line("TEMP_MAX_ASPECT:").AddReal(p.MaxAspect));
}

void WriteCrackLines(std::ostream& out, const TemplateParams& p)
{
    WriteTemplateLine(out, Line("TEMP_RADIUS_TYPE:").Add(TemplateWord(kRadiusTypeWords, p.RadiusType)));
    Line radii("TEMP_RADII:");
    // All radii go on one line, the form the reader takes them from; the single -1.0 of a reset
    // record is written like any other.
    for (int i = 0; i < p.Radii.Count(); ++i)
        radii.AddReal(p.Radii[i]);
    WriteTemplateLine(out, radii);
    WriteTemplateLine(out, Line("TEMP_PROG_RATIO:").AddReal(p.ProgRatio));
    WriteTemplateLine(out, Line("TEMP_NUM_RINGS:").Add(p.NumRings));
    WriteTemplateLine(out, Line("TEMP_NUM_CIRC:").Add(p.NumCirc));
    WriteTemplateLine(out, Line("TEMP_MAX_ASPECT:").AddReal(p.MaxAspect));
    WriteTemplateLine(out, Line("TEMP_SIMP_INT:").Add(TemplateTrueFalse(p.SimpleIntersect)));
    // This line has to precede TEMP_FRONT_ELEM_TYPE:. On reading, a TET front that follows sets
    // TetElems to true whatever was written here.
    WriteTemplateLine(out, Line("TET_ELEMS:").Add(TemplateTrueFalse(p.TetElems)));
    WriteTemplateLine(out, Line("TEMP_FRONT_ELEM_TYPE:").Add(TemplateWord(kFrontElemWords, p.FrontElemType)));
    WriteTemplateLine(out, Line("TEMP_USE_QRTR_POINTS:").Add(TemplateTrueFalse(p.UseQrtrPoints)));
    // The flag is written for the collapsed brick front alone; with other fronts it reads back as
    // the default.
    if (p.FrontElemType == TemplateParams::CollapsedBrickFront)
        WriteTemplateLine(out, Line("TEMP_CONSTRAINED_FRONT:").Add(TemplateTrueFalse(p.ConstrainedFront)));
}

// Shared by all records: the first SetDefaults finds it false and loads the settings, and later
// ones skip that.
bool templateDefaultsLoaded = false;

} // namespace

TemplateParams& TemplateParams::DefaultRecord()
{
    // The tag constructor is needed here. The plain constructor calls SetDefaults, which comes
    // back to this function and would enter the static's initialisation a second time.
    static TemplateParams defaults{BuiltInTag{}};
    return defaults;
}

TemplateParams::TemplateParams()
{
    SetDefaults();
}

// Each current default is passed as the fallback, so a setting that is absent keeps its value.
// Calling this again affects records reset afterwards, not those that already exist.
void TemplateParams::LoadDefaults()
{
    TemplateParams& defaults = DefaultRecord();
    const SettingsRegistry& settings = SettingsRegistry::Instance();
    defaults.NumRings = settings.ReadInt("z3d_template", "num_rings", defaults.NumRings);
    defaults.NumCirc = settings.ReadInt("z3d_template", "num_circ_elems", defaults.NumCirc);
    defaults.ProgRatio = settings.ReadReal("z3d_template", "prog_ratio", defaults.ProgRatio);
    defaults.MaxAspect = settings.ReadReal("z3d_template", "aspect_ratio", defaults.MaxAspect);
    templateDefaultsLoaded = true;
}

void TemplateParams::SetDefaults()
{
    if (!templateDefaultsLoaded)
        LoadDefaults();
    // The assignment below overwrites every member, so SavedRadius is carried across it by hand.
    const double saved = SavedRadius;
    *this = DefaultRecord();
    Radii.Clear();
    Radii.Append(-1.0);
    // With the flag cleared, a following ResetRadii does nothing, even though SavedRadius is still
    // held.
    RadiiScaled = false;
    SavedRadius = saved;
}

// Accepts an iterator standing just before the section name or already on it, and leaves it on the
// closing ")". Keywords absent from the section come out as defaults, not as the record's earlier
// values.
void TemplateParams::Read(FileIterator& in)
{
    NextTemplateLine(in);
    // If the step landed on the name, one more step reaches the "("; otherwise the line is taken
    // to be the "(" already.
    if (in.Field(0) == "TEMPLATE_PARAMS")
        NextTemplateLine(in);
    // The line reached is the opening "(", whatever it holds.
    NextTemplateLine(in);
    if (in.Field(0) != "VERSION:")
        ThrowTemplateFormat(in, "\"VERSION:\" expected");
    const int version = LeadingInt(in.Field(1));
    // The version is checked before any keyword is read, so a section of another version changes
    // nothing in the record.
    if (version != 1) {
        throw VersionException(in.LineNumber(),
                               String::Format("TEMPLATE_PARAMS line %d: version %d is not 1", in.LineNumber(), version));
    }
    // Read into a copy so that a failing read leaves this record as it was.
    TemplateParams read = *this;
    read.SetDefaults();
    NextTemplateLine(in);
    while (in.Field(0) != ")") {
        ReadTemplateKeyword(in, read);
        NextTemplateLine(in);
    }
    *this = read;
}

// The section can be read back by Read, but it is not a full copy: with UseTemplates false only
// that flag is written, and the other values return as defaults.
void TemplateParams::Write(std::ostream& out) const
{
    WriteTemplateLine(out, Line("TEMPLATE_PARAMS"));
    WriteTemplateLine(out, Line("("));
    WriteTemplateLine(out, Line("VERSION:").Add(1));
    WriteTemplateLine(out, Line("USE_TEMPLATES:").Add(TemplateTrueFalse(UseTemplates)));
    if (UseTemplates) {
        WriteTemplateLine(out, Line("TEMP_TYPE:").Add(TemplateType == NotchTemplate ? "NOTCH" : "CRACK"));
        if (TemplateType != CrackTemplate)
            WriteNotchLines(out, *this);
        else
            WriteCrackLines(out, *this);
        if (ModelOutputType != WithTemplate)
            WriteTemplateLine(out, Line("MODEL_OUTPUT_TYPE:").Add(TemplateWord(kOutputTypeWords, ModelOutputType)));
    }
    WriteTemplateLine(out, Line(")"));
}

void TemplateParams::ScaleRadii(double factor)
{
    if (Radii.Count() == 0)
        return;
    // A second scaling keeps the radius from before the first, so that
    // ResetRadii restores the radius the user gave.
    if (!RadiiScaled)
        SavedRadius = Radii[0];
    RadiiScaled = true;
    Radii[0] *= factor;
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Scale template radii %f"), factor);
}

void TemplateParams::ResetRadii()
{
    if (!RadiiScaled)
        return;
    // The list may have been emptied since the scaling; the saved radius is then added, which also
    // ensures that Radii[0] exists for the log line below.
    if (Radii.Count() == 0)
        Radii.Append(SavedRadius);
    else
        Radii[0] = SavedRadius;
    // Clearing the flag makes a second reset do nothing and lets the next scaling save its radius
    // afresh.
    RadiiScaled = false;
    SavedRadius = -1.0;
    Logger::Instance().Warning(TextCatalog::Instance().TranslateC("Reset template radii %f"), Radii[0]);
}

} // namespace ZTools
