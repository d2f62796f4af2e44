#pragma once
#include "base/FileIterator.h"
#include "base/NumberText.h"
#include "base/String.h"

#include <istream>

#include <ostream>

namespace ZTools {

// Pieces shared by the NASGRO 3 and NASGRO 4 records: the closure function's
// coefficients, the thickness form of Kc and the parameter-file text.

/// The coefficient A0 of the crack-opening function for constraint factor alpha
/// and maximum-to-flow stress ratio S.
double NasgroA0(double alpha, double S);
/// The crack-opening function f at R given A0: for R ≥ 0 the larger of R and the
/// cubic (the cubic on a tie or when it is not a number); below 0 (or R not a
/// number) A0 + negativeFactor·A1·R.
double NasgroOpening(double R, double A0, double alpha, double S, double negativeFactor);
/// Kc of the thickness option: K1c·(1 + Bk·e^(−x)) with x = t·Ak/(2.5·(K1c/Yield)²),
/// or e^(−x²) when squared; K1c for a thickness of 0 or less.
double NasgroThicknessKc(double K1c, double Yield, double Ak, double Bk, double thickness, bool squared);

/// Writes the padded keyword and a real that reads back exactly, then a line end;
/// the stream's format state is not touched.
void WriteNasgroReal(std::ostream& out, const char* paddedKeyword, double value);
/// The file word of a Kc option ("USE_KIe", "USE_KIc", "USE_KIc_THICK"); null for another value.
const char* NasgroKcWord(int option);
/// The Kc option of an exact file word; -1 for any other word.
int NasgroKcOption(const String& word);

/// Reads a whole NASGRO parameter file into the record: an optional title line,
/// the "{" line, "VERSION:" (at most 2), the body through readBody and "}". The
/// record changes only when the whole file was read.
template <class Record>
void ReadNasgroFile(std::istream& stream, const char* title, Record& record, void (Record::*readBody)(FileIterator&))
{
    FileIterator in(stream);
    Record read(record);
    in.Next();
    if (in.Field(0) == title)
        in.Next();
    in.Next();
    if (in.Field(0) != "VERSION:")
        throw typename Record::FormatException(in.LineNumber());
    if (LeadingInt(in.Field(1)) > 2)
        throw typename Record::VersionException(in.LineNumber());
    (read.*readBody)(in);
    in.Next();
    if (in.Field(0) != "}")
        throw typename Record::FormatException(in.LineNumber());
    record = read;
}

} // namespace ZTools
