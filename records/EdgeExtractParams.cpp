/*
 * Saves and restores the edge-extraction settings as one keyword section, in which each setting
 * sits on its own line in a fixed order. Write and ReadInPlace must therefore list the same
 * keywords in the same sequence. Retain lines live in three parallel lists, which AddRetainLine
 * extends together and the reader rebuilds through it. Read hands the parsing to ReadAllOrNothing,
 * which runs ReadInPlace on the record passed to it.
 */
#include "records/EdgeExtractParams.h"

#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "base/ReadAllOrNothing.h"

using ZTools::HouseFormat::Line;
using ZTools::FileIterator;
using ZTools::Trivex;

namespace ZTools {

namespace {

constexpr int kEdgeDigits = 15;

// Steps one line; field 0 must be the keyword (EEFormatException); returns
// field 1 (NumValuesExc when it is missing).
const char* ReadEdgeKeywordValue(FileIterator& in, const char* keyword)
{
    HouseFormat::NextLine<EEFormatException>(in);
    HouseFormat::ExpectKeyword<EEFormatException>(in, keyword, 1);
    return in.Field(1);
}

Line& AddEdgePoint(Line& line, const Trivex& point)
{
    return line.AddReal(point.x, kEdgeDigits).AddReal(point.y, kEdgeDigits).AddReal(point.z, kEdgeDigits);
}

} // namespace

// Keeps the three lists in step: line i owns the ends at 2i and 2i + 1 and entry i of the two
// other lists. Code that appends to one list alone breaks this pairing.
void EdgeExtractParams::AddRetainLine(const Trivex& first, const Trivex& second, bool infinite, double tolerance)
{
    retainEnds.Append(first);
    retainEnds.Append(second);
    retainInfinite.Append(infinite);
    retainTolerance.Append(tolerance);
}

void EdgeExtractParams::Write(std::ostream& out) const
{
    HouseFormat::WriteLine(out, "EDGE_EXTRACT_PARAMS");
    HouseFormat::WriteLine(out, "(");
    HouseFormat::WriteLine(out, "VERSION: 1");
    Line("KINK_ANGLE:").AddReal(kinkAngle, kEdgeDigits).WriteTo(out);
    Line("DO_PLANAR_SEED:").Add(doPlanarSeed ? "TRUE" : "FALSE").WriteTo(out);
    Line("PLANAR_ANGLE:").AddReal(planarAngle, kEdgeDigits).WriteTo(out);
    Line("MIN_PLANAR_FACETS:").Add(minPlanarFacets).WriteTo(out);
    // Whole pairs only: five stored ends give two lines, and the odd end is not written.
    const int count = retainEnds.Count() / 2;
    Line("NUM_RETAIN_LINES:").Add(count).WriteTo(out);
    for (int i = 0; i < count; ++i) {
        Line line("   ");
        AddEdgePoint(line, retainEnds[2 * i]);
        AddEdgePoint(line, retainEnds[2 * i + 1]);
        // The lists are public and may differ in length, so a line without a flag or tolerance is
        // written with FALSE and 0.0.
        const bool infinite = i < retainInfinite.Count() && retainInfinite[i];
        line.Add(infinite ? "TRUE" : "FALSE");
        line.AddReal(i < retainTolerance.Count() ? retainTolerance[i] : 0.0, kEdgeDigits);
        line.WriteTo(out);
    }
    HouseFormat::WriteLine(out, ")");
}

void EdgeExtractParams::Read(std::istream& stream)
{
    ZTools::ReadAllOrNothing(*this, [&stream](EdgeExtractParams& read) { read.ReadInPlace(stream); });
}

void EdgeExtractParams::ReadInPlace(std::istream& stream)
{
    FileIterator in(stream);
    HouseFormat::NextLine<EEFormatException>(in);
    // When the caller has consumed the name line, the line just read is already the opening one
    // and no further step is taken.
    if (in.Field(0) == "EDGE_EXTRACT_PARAMS")
        HouseFormat::NextLine<EEFormatException>(in);   // "("
    if (ZTools::LeadingInt(ReadEdgeKeywordValue(in, "VERSION:")) != 1)
        HouseFormat::Fail<EEVersionException>(in);
    kinkAngle = ZTools::LeadingDouble(ReadEdgeKeywordValue(in, "KINK_ANGLE:"));
    doPlanarSeed = HouseFormat::ParseBoolWord(ReadEdgeKeywordValue(in, "DO_PLANAR_SEED:"));
    planarAngle = ZTools::LeadingDouble(ReadEdgeKeywordValue(in, "PLANAR_ANGLE:"));
    minPlanarFacets = ZTools::LeadingInt(ReadEdgeKeywordValue(in, "MIN_PLANAR_FACETS:"));
    const int count = ZTools::LeadingInt(ReadEdgeKeywordValue(in, "NUM_RETAIN_LINES:"));
    // Emptied first because AddRetainLine appends to whatever the record held before.
    retainEnds.Clear();
    retainInfinite.Clear();
    retainTolerance.Clear();
    // One line at a time: a count larger than the lines that follow ends at the
    // input's end without reserving anything for it.
    for (int i = 0; i < count; ++i) {
        HouseFormat::NextLine<EEFormatException>(in);
        auto real = [&in](int index) { return ZTools::LeadingDouble(in.Field(index)); };
        in.Field(7);   // throws NumValuesExc for a line of fewer than eight values
        AddRetainLine(Trivex(real(0), real(1), real(2)), Trivex(real(3), real(4), real(5)),
                      HouseFormat::ParseBoolWord(in.Field(6)), real(7));
    }
    HouseFormat::NextLine<EEFormatException>(in);
    // The closing line must hold ")" and nothing else, so a retain line beyond the stated count
    // ends up here and fails.
    if (in.Peek() != 1 || in.Field(0) != ")")
        HouseFormat::Fail<EEFormatException>(in);
}

} // namespace ZTools
