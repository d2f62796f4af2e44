/*
 * Turns one result file into a new crack step of the growth history, picking the reader by the
 * file's extension. The two column formats share one reader, which maps the header names to column
 * kinds and then fills a single front, one point per line. The sectioned format is read strictly
 * line by line through one FileIterator; its position is the state the helpers share, so they must
 * be called in the order of the lines in the file. The fronts are collected in a local list and
 * reach the history only after reading has succeeded.
 */
#include "growth/step/StepSifFiles.h"

#include "base/NumberText.h"
#include "growth/step/SifHistCalc.h"
#include "records/CrackFrontIds.h"

#include <algorithm>
#include <fstream>

namespace ZTools {

namespace {

constexpr double kStepSifPi = 3.141592653589793;

// One accepted header name and the formats in which it counts.
struct ColumnName {
    const char* name;
    FileDataTypes kind;
    bool inGrowthFiles;
    bool inSifFiles;
};

const ColumnName kStepColumns[] = {
    {"npos", COL_NPOS, true, true},        {"Angle", COL_ANGLE, true, true},
    {"Extension", COL_EXTENSION, true, false},
    {"Crd-x", COL_CRD_X, true, true},      {"Crd-y", COL_CRD_Y, true, true},   {"Crd-z", COL_CRD_Z, true, true},
    {"e1-x", COL_E1_X, true, true},        {"e1-y", COL_E1_Y, true, true},     {"e1-z", COL_E1_Z, true, true},
    {"e2-x", COL_E2_X, true, true},        {"e2-y", COL_E2_Y, true, true},     {"e2-z", COL_E2_Z, true, true},
    {"e3-x", COL_E3_X, true, true},        {"e3-y", COL_E3_Y, true, true},     {"e3-z", COL_E3_Z, true, true},
    {"KI", COL_KI, false, true},           {"KII", COL_KII, false, true},      {"KIII", COL_KIII, false, true},
    {"J", COL_J, false, true},             {"T", COL_T, false, true},
};

// A name that the table does not allow for the format being read becomes COL_OTHER, and its values
// are skipped: "KI" in a growth file, for example, or "Extension" in a SIF file.
FileDataTypes ColumnKind(const String& name, bool sifFile)
{
    for (const ColumnName& column : kStepColumns)
        if (name == column.name && (sifFile ? column.inSifFiles : column.inGrowthFiles)) return column.kind;
    return COL_OTHER;
}

bool HasColumn(const List<FileDataTypes>& kinds, FileDataTypes kind)
{
    for (const FileDataTypes k : kinds)
        if (k == kind) return true;
    return false;
}

// Whether every kind from first to last occurs, both ends included. This relies on consecutive
// values in FileDataTypes: COL_CRD_X to COL_CRD_Z is 5 to 7, COL_E1_X to COL_E3_Z is 8 to 16.
bool HasColumns(const List<FileDataTypes>& kinds, int first, int last)
{
    for (int k = first; k <= last; ++k)
        if (!HasColumn(kinds, static_cast<FileDataTypes>(k))) return false;
    return true;
}

/// Both column formats: one header line of column names, then one point per line.
bool ReadStepColumns(std::istream& stream, CrackFront& front, bool sifFile)
{
    front.id = 0;
    front.points.Clear();
    FileIterator in(stream);
    in.Next();
    // A stream without a header line is accepted: the front stays empty and the result is true.
    if (!in.More()) return true;

    // Entry j is the kind of field j on the lines that follow, so the columns may come in any
    // order.
    List<FileDataTypes> kinds;
    for (int j = 0; j < in.Peek(); ++j) kinds.Append(ColumnKind(in.Field(j), sifFile));

    // The flags come from the header alone and are given to each point, so a line that is too
    // short still carries them all. Coordinates and axes count only when all their components have
    // a column.
    std::uint32_t flags = 0;
    if (HasColumn(kinds, COL_NPOS)) flags |= FrontPoint::HAS_NPOS;
    if (HasColumns(kinds, COL_CRD_X, COL_CRD_Z)) flags |= FrontPoint::HAS_COORD;
    if (HasColumns(kinds, COL_E1_X, COL_E3_Z)) flags |= FrontPoint::HAS_AXES;
    if (HasColumn(kinds, COL_ANGLE)) flags |= FrontPoint::HAS_KANG;
    const bool hasJ = sifFile && HasColumn(kinds, COL_J);
    const bool hasT = sifFile && HasColumn(kinds, COL_T);
    if (sifFile) {
        // One K column is enough for the flag; a component without a column keeps the value a new
        // Trivex has.
        if (HasColumn(kinds, COL_KI) || HasColumn(kinds, COL_KII) || HasColumn(kinds, COL_KIII))
            flags |= FrontPoint::HAS_KS;
        if (hasJ) flags |= FrontPoint::HAS_JS;
        if (hasT) flags |= FrontPoint::HAS_TS;
    } else if (HasColumn(kinds, COL_EXTENSION)) {
        flags |= FrontPoint::HAS_EXT;
    }

    // Axis components carry over from the line before when a line lacks them.
    double axes[9] = {};
    for (in.Next(); in.More(); in.Next()) {
        FrontPoint point;
        point.presence = flags;
        Trivex k;
        // Fields beyond the header have no kind and are ignored. On a shorter line the missing
        // trailing values keep the defaults of a new point, except for the axes.
        const int fieldCount = std::min(in.Peek(), kinds.Count());
        for (int j = 0; j < fieldCount; ++j) {
            const double value = LeadingDouble(in.Field(j));
            const FileDataTypes kind = kinds[j];
            switch (kind) {
            case COL_NPOS: point.NPos = value; break;
            // Growth files give degrees and SIF files radians, while the point holds radians: 90
            // in a growth file is stored as about 1.5708.
            case COL_ANGLE: point.KAng = sifFile ? value : value * kStepSifPi / 180.0; break;
            case COL_EXTENSION: point.Ext = value; break;
            case COL_CRD_X: point.Coord.x = value; break;
            case COL_CRD_Y: point.Coord.y = value; break;
            case COL_CRD_Z: point.Coord.z = value; break;
            case COL_KI: k.x = value; break;
            case COL_KII: k.y = value; break;
            case COL_KIII: k.z = value; break;
            case COL_J: point.Js.Append(value); break;
            case COL_T: point.Ts.Append(value); break;
            case COL_OTHER: break;
            // Only the nine axis kinds should get here, stored row by row: COL_E2_Y is 12, so 12 -
            // 8 = 4, the y component of the second axis. A new kind needs a case of its own above,
            // or it would index past the array.
            default: axes[kind - COL_E1_X] = value; break;
            }
        }
        // A SIF point gets one K row even when the file has no K column; HAS_KS tells the two
        // situations apart.
        if (sifFile) point.Ks.Append(k);
        for (int row = 0; row < 3; ++row) point.Axes[row] = Trivex {axes[3 * row], axes[3 * row + 1], axes[3 * row + 2]};
        front.points.Append(point);
    }
    return true;
}

using FormatError = SifHistCalc::FCGFormatException;

/// The next line, which must have exactly `fields` fields.
void NextStepLine(FileIterator& in, int fields)
{
    HouseFormat::NextLine<FormatError>(in);
    if (in.Peek() != fields) HouseFormat::Fail<FormatError>(in);
}

Trivex StepLineVector(FileIterator& in)
{
    NextStepLine(in, 3);
    return Trivex {LeadingDouble(in.Field(0)), LeadingDouble(in.Field(1)), LeadingDouble(in.Field(2))};
}

/// The next line, which must start with the keyword and have at least `fields` fields.
void NextStepKeyword(FileIterator& in, const char* keyword, int fields)
{
    HouseFormat::NextLine<FormatError>(in);
    HouseFormat::ExpectKeyword<FormatError>(in, keyword, fields);
}

/// Reads the next line; when it does not start with the keyword it is pushed back.
void SkipOptionalStepLine(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<FormatError>(in);
    if (in.Field(0) != keyword) in.PushBackLine();
}

// Reads one point as a fixed run of lines: position and row count, the K and J rows, the
// coordinates, three axes, kink angle and extension, then three lines that are checked for their
// field count and dropped. With two K rows that makes 1 + 2 + 1 + 3 + 1 + 3 = 11 lines. Nothing
// separates the points, so reading one line too many or too few would shift all that follows.
void ReadStepPoint(FileIterator& in, FrontPoint& point)
{
    NextStepLine(in, 4);
    point.NPos = LeadingDouble(in.Field(0));
    // A count of zero or less reads no rows and leaves Ks and Js empty.
    const int rows = LeadingInt(in.Field(1));
    point.Ks.Clear();
    point.Js.Clear();
    for (int r = 0; r < rows; ++r) {
        NextStepLine(in, 4);
        point.Ks.Append(Trivex {LeadingDouble(in.Field(0)), LeadingDouble(in.Field(1)), LeadingDouble(in.Field(2))});
        point.Js.Append(LeadingDouble(in.Field(3)));
    }
    point.Coord = StepLineVector(in);
    for (Trivex& axis : point.Axes) axis = StepLineVector(in);
    NextStepLine(in, 4);
    point.KAng = LeadingDouble(in.Field(0)) * kStepSifPi / 180.0;
    point.Ext = LeadingDouble(in.Field(1));
    for (int unused = 0; unused < 3; ++unused) NextStepLine(in, 3);
}

} // namespace

bool ReadStepColumnFile(std::istream& in, CrackFront& front)
{
    return ReadStepColumns(in, front, false);
}

bool ReadStepSifColumnFile(std::istream& in, CrackFront& front)
{
    return ReadStepColumns(in, front, true);
}

// The list is emptied first and filled while reading, so after an exception it may hold some of
// the fronts.
void ReadStepCrackData(FileIterator& in, List<CrackFront>& fronts)
{
    fronts.Clear();
    NextStepKeyword(in, "STEP_CRACK_DATA", 1);
    HouseFormat::NextLine<FormatError>(in);   // "(", not examined
    NextStepKeyword(in, "VERSION:", 2);
    if (LeadingInt(in.Field(1)) > 2) HouseFormat::Fail<SifHistCalc::FCGVersionException>(in);
    // The two optional lines are recognised only in this order. With FILENAME: first, the
    // DESCRIPTION: line would stand where NUM_CRACK_FRONTS: is expected.
    SkipOptionalStepLine(in, "DESCRIPTION:");
    SkipOptionalStepLine(in, "FILENAME:");
    NextStepKeyword(in, "NUM_CRACK_FRONTS:", 2);
    const int frontCount = LeadingInt(in.Field(1));
    for (int f = 0; f < frontCount; ++f) {
        NextStepKeyword(in, "CRACK_FRONT:", 3);
        fronts.Append(CrackFront());
        CrackFront& front = fronts[-1];
        front.id = LeadingInt(in.Field(1));
        const int pointCount = LeadingInt(in.Field(2));
        for (int p = 0; p < pointCount; ++p) {
            FrontPoint point;
            // The layout is fixed, so the flags are too. HAS_TS is left out because ReadStepPoint
            // reads no T values.
            point.presence = FrontPoint::HAS_NPOS | FrontPoint::HAS_KS | FrontPoint::HAS_JS | FrontPoint::HAS_COORD
                             | FrontPoint::HAS_AXES | FrontPoint::HAS_KANG | FrontPoint::HAS_EXT;
            ReadStepPoint(in, point);
            front.points.Append(point);
        }
    }
    HouseFormat::NextLine<FormatError>(in);
    if (in.Field(0) == "CRACKFRONTIDS") {
        // The keyword line is put back for ReadFrom to read itself. The ids are then discarded;
        // reading them only moves the iterator on to the closing line.
        in.PushBackLine();
        CrackFrontIds ids;
        ids.ReadFrom(in);
        HouseFormat::NextLine<FormatError>(in);
    }
    if (in.Peek() != 1 || in.Field(0) != ")") HouseFormat::Fail<FormatError>(in);
}

bool ReadStepSifFiles(const String& fileName, CrackGrowthData& data)
{
    std::ifstream file(fileName.CStr(), std::ios::binary);
    if (!file) return false;
    const String extension = fileName.PathExtension();
    List<CrackFront> fronts;
    if (extension == "cgp" || extension == "sif") {
        // A column file describes a single front, so the list gets exactly one to fill.
        fronts.Append(CrackFront());
        if (extension == "cgp" ? !ReadStepColumnFile(file, fronts[0]) : !ReadStepSifColumnFile(file, fronts[0]))
            return false;
    } else if (extension == "osif") {
        FileIterator in(file);
        // The section reader reports bad input by exception; both types become a plain false here,
        // before the history is touched.
        try {
            ReadStepCrackData(in, fronts);
        } catch (const HouseFormat::SectionError&) {
            return false;
        } catch (const FileIterator::NumValuesExc&) {
            return false;
        }
    } else {
        return false;
    }
    // The new step goes last, which is why steps[-1] names it below. An empty ".cgp" or ".sif"
    // file gets this far as well and adds a step whose one front has no points.
    data.AppendStep(fileName.PathBaseName());
    CrackStep& step = data.steps[-1];
    for (const CrackFront& front : fronts) step.fronts.Append(front);
    return true;
}

} // namespace ZTools
