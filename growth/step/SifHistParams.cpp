/*
 * Writes and reads two text sections, the SIF history options and the SIF path options, as keyword
 * lines between parentheses. Each writer emits a shared head, the values of the chosen path type,
 * the smoothing switches and distance bounds, the start lines and the closing parenthesis. Its
 * reader expects the same order, so a new line has to be added to both at the same place; the
 * position lines in the head alone may come in any order. The readers share one line iterator, and
 * some helpers step to the next line themselves while others work on the current one.
 */
#include "growth/step/SifHistParams.h"

#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

namespace ZTools {

namespace {

// Reals keep 15 significant digits so that saving the model database again
// does not move them.
constexpr int kSifParamDigits = 15;

using ZTools::HouseFormat::Line;

// The words have to stay equal to those ReadSifPathTypeLine compares with, or a written section no
// longer reads back.
const char* PathTypeWord(int type)
{
    switch (type) {
    case SifPathType::CONST_N: return "CONST_N";
    case SifPathType::CLOSEST: return "CLOSEST";
    case SifPathType::PLANE: return "PLANE";
    default: return "";
    }
}

const char* BoolWord(bool value) { return value ? "TRUE" : "FALSE"; }

void WriteInt(std::ostream& out, const char* keyword, int value) { Line(keyword).Add(value).WriteTo(out); }
void WriteReal(std::ostream& out, const char* keyword, double value)
{
    Line(keyword).AddReal(value, kSifParamDigits).WriteTo(out);
}
void WriteBool(std::ostream& out, const char* keyword, bool value) { Line(keyword).Add(BoolWord(value)).WriteTo(out); }
// No blank is put after the keyword, since WritePoint starts with one; that blank keeps the
// keyword and x separate fields for ReadPointKeyword.
void WritePointLine(std::ostream& out, const char* keyword, const Trivex& p)
{
    out << keyword;
    WritePoint(out, p);
    out << '\n';
}

/// The start of both sections: name, "(", version, position lines and path type.
template <class Params>
void WriteSifParamsHead(std::ostream& out, const char* name, const Params& p)
{
    HouseFormat::WriteLine(out, name);
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    WriteInt(out, "START_STEP:", p.start_step);
    // Front 0 gets no line. The reader then leaves start_front untouched, which gives 0 in a
    // record that starts from the defaults. The final front and the reverse switch below work the
    // same way.
    if (p.start_front > 0) WriteInt(out, "START_FRONT:", p.start_front);
    WriteInt(out, "FINAL_STEP:", p.final_step);
    if (p.final_front > 0) WriteInt(out, "FINAL_FRONT:", p.final_front);
    if (p.reverse_dir) HouseFormat::WriteLine(out, "REVERSE_DIR: TRUE");
    // An unknown type leaves the value empty, as the word tables have nothing for it.
    HouseFormat::WriteLine(out, (std::string("PATH_TYPE: ") + PathTypeWord(p.path_type)).c_str());
}

/// Steps to the next line; Error at the end of the input.
template <class Error>
void NextSifLine(FileIterator& in)
{
    HouseFormat::NextLine<Error>(in);
}

/// Reads the name line (optional), the opening line and the version line.
template <class Params>
void ReadSifParamsHead(FileIterator& in, const char* name)
{
    using Format = typename Params::FormatException;
    NextSifLine<Format>(in);
    // With the name present, the lines run name, "(", version, so one extra step is needed.
    // Without it, the line just read was already the "(" and the next step lands on the version.
    if (in.Field(0) == name) NextSifLine<Format>(in);   // the "(" line, not examined
    NextSifLine<Format>(in);
    HouseFormat::ExpectKeyword<Format>(in, "VERSION:", 2);
    if (LeadingInt(in.Field(1)) != 1) HouseFormat::Fail<typename Params::VersionException>(in);
}

/// Reads the position lines in any order; leaves the first other line current.
/// With frontIndex, a leading "FRONT_INDEX:" line sets the start front alone.
template <class Params>
void ReadSifPositionLines(FileIterator& in, Params& p, bool frontIndex)
{
    using Format = typename Params::FormatException;
    NextSifLine<Format>(in);
    // This form replaces the whole group of position lines: the steps, the final front and the
    // direction keep their values. The extra step makes the following line current, as the loop
    // below also leaves it.
    if (frontIndex && in.Field(0) == "FRONT_INDEX:") {
        if (in.Peek() < 2) HouseFormat::Fail<Format>(in);
        p.start_front = LeadingInt(in.Field(1));
        NextSifLine<Format>(in);
        return;
    }
    // None of these lines is required, and a repeated keyword overwrites the earlier value. The
    // loop ends on the first foreign keyword without stepping past it, because ReadSifPathTypeLine
    // examines the current line.
    for (;;) {
        // Stays null for "REVERSE_DIR:", the one accepted keyword whose value is a boolean word
        // and not an integer.
        int* target = nullptr;
        if (in.Field(0) == "START_STEP:")
            target = &p.start_step;
        else if (in.Field(0) == "START_FRONT:")
            target = &p.start_front;
        else if (in.Field(0) == "FINAL_STEP:")
            target = &p.final_step;
        else if (in.Field(0) == "FINAL_FRONT:")
            target = &p.final_front;
        else if (in.Field(0) != "REVERSE_DIR:")
            return;
        if (in.Peek() < 2) HouseFormat::Fail<Format>(in);
        if (target)
            *target = LeadingInt(in.Field(1));
        else
            p.reverse_dir = HouseFormat::ParseBoolWord(in.Field(1));
        NextSifLine<Format>(in);
    }
}

/// The path type of the current "PATH_TYPE:" line; -1 for an unknown word.
template <class Params>
int ReadSifPathTypeLine(FileIterator& in)
{
    // Does not step first: ReadSifPositionLines has already made this line current.
    HouseFormat::ExpectKeyword<typename Params::FormatException>(in, "PATH_TYPE:", 2);
    const String& word = in.Field(1);
    if (word == "CONST_N") return SifPathType::CONST_N;
    if (word == "CLOSEST") return SifPathType::CLOSEST;
    if (word == "PLANE") return SifPathType::PLANE;
    // The caller decides what an unknown word means: the history reader fails with
    // BadSifHistOption, the path reader falls back to CONST_N.
    return -1;
}

/// The word of the next "START_TYPE:" line.
template <class Params>
String ReadSifStartTypeWord(FileIterator& in)
{
    using Format = typename Params::FormatException;
    NextSifLine<Format>(in);
    HouseFormat::ExpectKeyword<Format>(in, "START_TYPE:", 2);
    return in.Field(1);
}

// Steps to the next line itself, so the caller must not have consumed the closing line. The
// parenthesis must stand alone; a further field on the line is a format error.
template <class Params>
void ExpectSifClosingLine(FileIterator& in)
{
    using Format = typename Params::FormatException;
    NextSifLine<Format>(in);
    if (in.Peek() != 1 || in.Field(0) != ")") HouseFormat::Fail<Format>(in);
}

/// The next line as a keyword value line with at least minFields fields.
void NextKeywordLine(FileIterator& in, const char* keyword, int minFields)
{
    // The exception type is fixed here, so the path reader also raises the history record's type
    // when one of its value lines fails. Code that catches errors from SifPathParams::Read has to
    // allow for both types.
    NextSifLine<SifHistParams::FormatException>(in);
    HouseFormat::ExpectKeyword<SifHistParams::FormatException>(in, keyword, minFields);
}

/// The least-squares lines that follow a set smoothing switch.
void WriteSmoothRange(std::ostream& out, int order, double minDist, double maxDist)
{
    // Both readers take these three lines in this order, and only after a switch that reads as
    // true.
    WriteInt(out, "POLY_ORDER:", order);
    WriteReal(out, "MIN_SMOOTH_NDIST:", minDist);
    WriteReal(out, "MAX_SMOOTH_NDIST:", maxDist);
}

void WriteNDistBounds(std::ostream& out, double minDist, double maxDist)
{
    WriteReal(out, "MIN_NDIST:", minDist);
    WriteReal(out, "MAX_NDIST:", maxDist);
}

/// The start lines; the records number the start kinds differently.
struct StartKinds {
    // Maps the three words to the numbers of one record. For example, start_type 2 means POINT in
    // a history but LENGTH in a path, so passing the wrong table would write the wrong word and
    // value.
    int none;
    int length;
    int point;
};

template <class Params>
void WriteStartLines(std::ostream& out, const Params& p, StartKinds kinds)
{
    // An if chain, because the kinds arrive as run-time values and cannot serve as case labels.
    if (p.start_type == kinds.none) {
        HouseFormat::WriteLine(out, "START_TYPE: NONE");
    } else if (p.start_type == kinds.length) {
        HouseFormat::WriteLine(out, "START_TYPE: LENGTH");
        WriteReal(out, "START_LENGTH:", p.start_length);
    } else if (p.start_type == kinds.point) {
        HouseFormat::WriteLine(out, "START_TYPE: POINT");
        WritePointLine(out, "START_POINT:", p.start_point);
    } else {
        HouseFormat::WriteLine(out, "START_TYPE: ");
    }
}

/// Reads the "START_TYPE:" line and the value its word asks for; false for an unknown word.
template <class Params>
bool ReadStartLines(FileIterator& in, Params& p, StartKinds kinds)
{
    // Takes the word by value, as the reader moves on to the value line in the branches below.
    const String word = ReadSifStartTypeWord<Params>(in);
    if (word == "NONE") {
        p.start_type = kinds.none;
    } else if (word == "LENGTH") {
        p.start_type = kinds.length;
        p.start_length = ReadDoubleKeyword(in, "START_LENGTH:");
    } else if (word == "POINT") {
        p.start_type = kinds.point;
        p.start_point = ReadPointKeyword(in, "START_POINT:");
    } else {
        // Nothing but the "START_TYPE:" line has been consumed here and start_type is unchanged,
        // so the caller can either fail or choose a kind.
        return false;
    }
    return true;
}

constexpr StartKinds kHistStartKinds {SifHistStartType::NONE, SifHistStartType::LENGTH, SifHistStartType::POINT};
constexpr StartKinds kPathStartKinds {SifPathStartType::NONE, SifPathStartType::LENGTH, SifPathStartType::POINT};

} // namespace

bool ReadBoolKeyword(FileIterator& in, const char* keyword)
{
    NextKeywordLine(in, keyword, 2);
    return HouseFormat::ParseBoolWord(in.Field(1));
}

double ReadDoubleKeyword(FileIterator& in, const char* keyword)
{
    NextKeywordLine(in, keyword, 2);
    return LeadingDouble(in.Field(1));
}

int ReadIntKeyword(FileIterator& in, const char* keyword)
{
    NextKeywordLine(in, keyword, 2);
    return LeadingInt(in.Field(1));
}

Trivex ReadPointKeyword(FileIterator& in, const char* keyword)
{
    NextKeywordLine(in, keyword, 4);
    return Trivex {LeadingDouble(in.Field(1)), LeadingDouble(in.Field(2)), LeadingDouble(in.Field(3))};
}

void WritePoint(std::ostream& out, const Trivex& point)
{
    out << Line("").AddReal(point.x, kSifParamDigits).AddReal(point.y, kSifParamDigits)
               .AddReal(point.z, kSifParamDigits).Text();
}

void SifHistParams::Write(std::ostream& out) const
{
    WriteSifParamsHead(out, "SIF_HIST_PARAMS", *this);
    // Just the values of the chosen path type are saved. With PLANE, for instance, const_n_dist
    // and near_n_dist are not in the section and do not survive a save and reload.
    switch (path_type) {
    case SifPathType::CONST_N: WriteReal(out, "CONST_N_DIST:", const_n_dist); break;
    case SifPathType::CLOSEST: WriteReal(out, "NEAR_N_DIST:", near_n_dist); break;
    case SifPathType::PLANE:
        WritePointLine(out, "PLANE_NORMAL:", plane_normal);
        WritePointLine(out, "PLANE_POINT:", plane_point);
        break;
    default: break;
    }
    WriteBool(out, "SMOOTH_KS:", do_smooth_Ks);
    // The order is written only when the switch is on, so a changed Ks_poly_order is not kept
    // while smoothing is off.
    if (do_smooth_Ks) WriteInt(out, "KS_POLY_ORDER:", Ks_poly_order);
    WriteBool(out, "LEAST_SQUARES:", do_least_squares);
    if (do_least_squares) WriteSmoothRange(out, poly_order, min_smooth_n_dist, max_smooth_n_dist);
    WriteNDistBounds(out, min_n_dist, max_n_dist);
    WriteStartLines(out, *this, kHistStartKinds);
    HouseFormat::WriteLine(out, ")");
}

void SifHistParams::Read(std::istream& in)
{
    FileIterator lines(in);
    Read(lines);
}

void SifHistParams::Read(FileIterator& in)
{
    // The lambda is created inside a member function, which is what lets it call the private
    // ReadInPlace on the record the helper hands it.
    ZTools::ReadAllOrNothing(*this, [&in](SifHistParams& read) { read.ReadInPlace(in); });
}

void SifHistParams::ReadInPlace(FileIterator& in)
{
    ReadSifParamsHead<SifHistParams>(in, "SIF_HIST_PARAMS");
    ReadSifPositionLines(in, *this, false);
    // path_type is assigned inside the cases, so an unknown word never stores -1 in it.
    switch (ReadSifPathTypeLine<SifHistParams>(in)) {
    case SifPathType::CONST_N:
        path_type = SifPathType::CONST_N;
        const_n_dist = ReadDoubleKeyword(in, "CONST_N_DIST:");
        break;
    case SifPathType::CLOSEST:
        path_type = SifPathType::CLOSEST;
        near_n_dist = ReadDoubleKeyword(in, "NEAR_N_DIST:");
        break;
    case SifPathType::PLANE:
        path_type = SifPathType::PLANE;
        plane_normal = ReadPointKeyword(in, "PLANE_NORMAL:");
        plane_point = ReadPointKeyword(in, "PLANE_POINT:");
        break;
    default: HouseFormat::Fail<BadSifHistOption>(in);
    }
    do_smooth_Ks = ReadBoolKeyword(in, "SMOOTH_KS:");
    if (do_smooth_Ks) Ks_poly_order = ReadIntKeyword(in, "KS_POLY_ORDER:");
    do_least_squares = ReadBoolKeyword(in, "LEAST_SQUARES:");
    if (do_least_squares) {
        poly_order = ReadIntKeyword(in, "POLY_ORDER:");
        min_smooth_n_dist = ReadDoubleKeyword(in, "MIN_SMOOTH_NDIST:");
        max_smooth_n_dist = ReadDoubleKeyword(in, "MAX_SMOOTH_NDIST:");
    }
    min_n_dist = ReadDoubleKeyword(in, "MIN_NDIST:");
    max_n_dist = ReadDoubleKeyword(in, "MAX_NDIST:");

    if (!ReadStartLines(in, *this, kHistStartKinds)) HouseFormat::Fail<BadSifHistOption>(in);

    // A start step and front may follow the start lines, although Write puts them in the head.
    // They come as a pair, "START_FRONT:" being required after "START_STEP:", and they win over
    // the head: 2 there and 5 here gives start_step 5.
    NextSifLine<FormatException>(in);
    if (in.Field(0) == "START_STEP:") {
        // The line was read just to look at its keyword. ReadIntKeyword steps forward before it
        // checks, so the line has to go back first.
        in.PushBackLine();
        start_step = ReadIntKeyword(in, "START_STEP:");
        start_front = ReadIntKeyword(in, "START_FRONT:");
    } else {
        // Likewise, ExpectSifClosingLine steps to the closing line itself.
        in.PushBackLine();
    }
    ExpectSifClosingLine<SifHistParams>(in);
}

void SifPathParams::Write(std::ostream& out) const
{
    WriteSifParamsHead(out, "SIF_PATH_PARAMS", *this);
    switch (path_type) {
    case SifPathType::CONST_N: WriteReal(out, "CONST_N_DIST:", const_n_dist); break;
    case SifPathType::CLOSEST: WriteReal(out, "NEAR_N_DIST:", near_n_dist); break;
    case SifPathType::PLANE:
        WritePointLine(out, "PLANE_NORMAL:", plane_normal);
        WriteReal(out, "PLANE_D:", plane_D);
        WritePointLine(out, "PLANE_START_POINT:", plane_point);
        break;
    default: break;
    }
    // The bounds come before the smoothing switch here, whereas the history section has them after
    // its smoothing lines; the two bodies cannot be swapped or merged as they stand.
    WriteNDistBounds(out, min_n_dist, max_n_dist);
    WriteBool(out, "SMOOTH:", do_smooth);
    if (do_smooth) WriteSmoothRange(out, poly_order, min_smooth_n_dist, max_smooth_n_dist);
    WriteStartLines(out, *this, kPathStartKinds);
    HouseFormat::WriteLine(out, ")");
}

void SifPathParams::Read(std::istream& in)
{
    FileIterator lines(in);
    Read(lines);
}

void SifPathParams::Read(FileIterator& in)
{
    ZTools::ReadAllOrNothing(*this, [&in](SifPathParams& read) { read.ReadInPlace(in); });
}

void SifPathParams::ReadInPlace(FileIterator& in)
{
    ReadSifParamsHead<SifPathParams>(in, "SIF_PATH_PARAMS");
    // Passing true accepts the "FRONT_INDEX:" form, which the history reader does not.
    ReadSifPositionLines(in, *this, true);
    switch (ReadSifPathTypeLine<SifPathParams>(in)) {
    case SifPathType::CLOSEST:
        path_type = SifPathType::CLOSEST;
        near_n_dist = ReadDoubleKeyword(in, "NEAR_N_DIST:");
        break;
    case SifPathType::PLANE:
        path_type = SifPathType::PLANE;
        plane_normal = ReadPointKeyword(in, "PLANE_NORMAL:");
        plane_D = ReadDoubleKeyword(in, "PLANE_D:");
        plane_point = ReadPointKeyword(in, "PLANE_START_POINT:");
        break;
    // Even after an unknown word the next line must be "CONST_N_DIST:"; the fallback covers the
    // word, not the value line.
    default:   // CONST_N, and any word that names no path
        path_type = SifPathType::CONST_N;
        const_n_dist = ReadDoubleKeyword(in, "CONST_N_DIST:");
        break;
    }
    min_n_dist = ReadDoubleKeyword(in, "MIN_NDIST:");
    max_n_dist = ReadDoubleKeyword(in, "MAX_NDIST:");
    do_smooth = ReadBoolKeyword(in, "SMOOTH:");
    if (do_smooth) {
        poly_order = ReadIntKeyword(in, "POLY_ORDER:");
        min_smooth_n_dist = ReadDoubleKeyword(in, "MIN_SMOOTH_NDIST:");
        max_smooth_n_dist = ReadDoubleKeyword(in, "MAX_SMOOTH_NDIST:");
    }
    // After an unknown word no value line is skipped. The closing parenthesis must follow
    // directly, so a leftover "START_LENGTH:" line would end in a format error.
    if (!ReadStartLines(in, *this, kPathStartKinds)) start_type = SifPathStartType::NONE;
    ExpectSifClosingLine<SifPathParams>(in);
}

} // namespace ZTools
