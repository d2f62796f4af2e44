/*
 * Finds the load range that a cycle number falls in. CycleAt moves one step with Advance when the
 * number follows the last one, and otherwise searches by the remainder within one pass. Both ways
 * set current and currentCount, from which the next step goes on.
 */
#include "growth/loading/LoadSpectrum.h"

namespace ZTools {

namespace {

// n modulo count, from 0 also for a negative n.
int CycleInPass(int n, int count)
{
    const int rest = n % count;
    return rest < 0 ? rest + count : rest;
}

} // namespace

int LoadSpectrum::NumCycles()
{
    if (numCycles < 0 && !multiCount)
        numCycles = ranges.Count();
    return numCycles;
}

bool LoadSpectrum::AppendRange(const SpectrumItem& range)
{
    int sum = range.count;
    // Checked before anything is stored, so a refused range leaves no trace.
    if (numCycles >= 0 && __builtin_add_overflow(numCycles, range.count, &sum))
        return false;
    ranges.Append(range);
    multiCount = multiCount || range.count > 1;
    numCycles = sum;
    return true;
}

void LoadSpectrum::Advance()
{
    if (current < 0 || current >= ranges.Count())
        return;
    // Past the count, not only at it: a position found by remainder stands
    // at count 1 of a range of count 1 and must still move on.
    if (++currentCount >= ranges[current].count) {
        currentCount = 0;
        ++current;
    }
}

bool LoadSpectrum::CycleAt(int n, SpectrumItem& range)
{
    const int cycles = NumCycles();
    if (cycles <= 0)
        return false;
    // Tested first so that a walk reports the end of the pass: with 8 cycles, 8 asked after 7
    // returns false, while a jump to 8 wraps to cycle 0.
    if (n == lastCycle + 1) {
        Advance();
        if (current >= ranges.Count()) {
            current = 0;
            currentCount = 0;
            lastCycle = 0;
            return false;
        }
    } else if (n == 0) {
        current = 0;
        currentCount = 0;
    } else if (multiCount) {
        const int cycle = CycleInPass(n, cycles);
        int sum = 0;
        int found = -1;
        for (int i = 0; i < ranges.Count() && found < 0; ++i) {
            sum += ranges[i].count;
            if (sum > cycle)
                found = i;
        }
        if (found < 0)
            throw CycleError();
        current = found;
        // Counts 3 and 5 with cycle 4 stop at sum 8, giving 5 + 4 - 8 = 1 cycle into the second
        // range.
        currentCount = ranges[found].count + cycle - sum;
    } else {
        current = CycleInPass(n, cycles);
        currentCount = 1;
    }
    if (current < 0 || current >= ranges.Count())
        throw CycleError();
    lastCycle = n;
    range = ranges[current];
    return true;
}

} // namespace ZTools
