#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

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
    /// Steps the position on by one cycle (nothing past the last range).
    void Advance();
    /// A copy of the range holding cycle n (from 0); false, with the position reset,
    /// when the walk has run past the last range, and false for a spectrum
    /// without cycles. Throws CycleError for a cycle no range holds.
    bool CycleAt(int n, SpectrumItem& range);

    ZTools::String label;
    bool multiCount = false;   ///< some range has a count above 1
    int numCycles = -1;        ///< cycles of one pass; -1 not yet known
    int current = 0;           ///< range of the last requested cycle
    int currentCount = 0;      ///< cycles already taken from that range
    int lastCycle = -2;        ///< the last cycle number requested
    ZTools::List<SpectrumItem> ranges;
};

} // namespace ZTools
