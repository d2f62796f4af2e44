#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"
#include "growth/loading/ExplainedError.h"

#include <ostream>

namespace ZTools {

class EventLineReader;
class EventLineWriter;
class FileIterator;

/// The load ranges of one spectrum of a SPECTRUM event, each scaling the K at
/// the cycle's maximum and minimum and repeating `count` times. The spectrum
/// remembers where the last requested cycle lay, so that asking for cycle
/// after cycle walks it without a search.
class LoadSpectrum {
public:
    /// A cycle number that no range holds.
    class CycleError : public ZTools::PlainError {
    public:
        CycleError() : PlainError("load spectrum: no range holds the cycle") {}
    };

    /// A SPECTRUM block that breaks the format.
    class FormatError : public ExplainedError<HouseFormat::SectionError> {};

    /// One range.
    struct SpectrumItem {
        double maxScale = 0.0;
        double minScale = 0.0;
        int count = 0;
        int maxLoadStep = -1;   ///< -1: the K of the event's load-step list
        int maxSubStep = -1;
        int minLoadStep = -1;   ///< -1: the K of the event's load-step list
        int minSubStep = -1;
    };

    /// Cycles of one pass; without counts above 1 and before it is known,
    /// the number of ranges (kept from then on).
    int NumCycles();
    /// Appends a range and counts its cycles into the pass; false, with the
    /// spectrum unchanged, when the pass would count more cycles than an int holds.
    bool AppendRange(const SpectrumItem& range);
    /// Steps the position on by one cycle (nothing past the last range).
    void Advance();
    /// A copy of the range holding cycle n (from 0); false, with the position reset,
    /// when the walk has run past the last range, and false for a spectrum
    /// without cycles. Throws CycleError for a cycle no range holds.
    bool CycleAt(int n, SpectrumItem& range);

    /// Reads a SPECTRUM block; the next line is its keyword line. The label
    /// keeps all its words. Throws FormatError, leaving the spectrum as it was.
    void Read(ZTools::FileIterator& in);
    /// Writes the SPECTRUM block, its lines behind the indent.
    void Write(std::ostream& out, const ZTools::String& indent) const;
    /// Reads the block of the lines form; cursor is the SPECTRUM line and on
    /// return the last line used.
    void ReadLines(int& cursor, const ZTools::List<ZTools::String>& lines);
    /// The block over either form.
    void ReadFrom(EventLineReader& reader);
    void WriteTo(EventLineWriter& writer, const ZTools::String& indent) const;

    ZTools::String label;
    bool multiCount = false;   ///< some range has a count above 1
    int numCycles = -1;        ///< cycles of one pass; -1 not yet known
    int current = 0;           ///< range of the last requested cycle
    int currentCount = 0;      ///< cycles already taken from that range
    int lastCycle = -2;        ///< the last cycle number requested
    ZTools::List<SpectrumItem> ranges;
};

} // namespace ZTools
