/*
 * Builds, looks up and edits the fit record of each crack front, and translates between fit kinds
 * and their command words. BuildFitFrontParams turns the batch lists into records, and the edit
 * functions then change single records through FitDataToEdit, whose null result makes them leave
 * the list alone. FitDataAt instead falls back on entry 0, so it suits reading settings rather
 * than changing those of a given front.
 */
#include "growth/step/FrontFitParams.h"

#include "base/ExceptBase.h"

#include <algorithm>
#include <cstring>

namespace ZTools {

namespace {

// The command words, indexed by fit kind.
const char* const kSmoothingWords[] = {"KINK_EXTEN_POLY", "FIXED_ORDER_POLY", "MULTIPLE_POLY",  "MOVING_POLY",
                                       "CUBIC_SPLINE",    "NOFIT_EXTRAP",     "NOFIT_NOEXTRAP", "HERMITIAN"};
// Follows the table's length. The words must stay in the order of SmoothingOpts, because table
// index and enum value are cast into each other.
constexpr int kSmoothingCount = static_cast<int>(sizeof kSmoothingWords / sizeof kSmoothingWords[0]);

constexpr int kUnknownWordCode = 125;

template <class T>
T EntryOr(const List<T>& values, int index, T fallback)
{
    // Only the upper bound is checked, so index must not be negative.
    return index < values.Count() ? values[index] : fallback;
}

} // namespace

FitFrontParams::FitData* FitDataToEdit(FitParamList& fitParams, int front)
{
    if (front < 0 || front >= fitParams.Count())
        return nullptr;
    // Points at the list's own entry, so changes through it take effect in fitParams.
    return &fitParams[front];
}

FitFrontParams::FitData& FitDataAt(FitParamList& fitParams, int front)
{
    if (fitParams.Count() == 0)
        fitParams.Append(FitFrontParams::FitData());
    if (front < 0 || front >= fitParams.Count())
        return fitParams[0];
    return fitParams[front];
}

// kind is left untouched when no word matches.
bool SmoothingFromWord(const String& word, FitFrontParams::SmoothingOpts& kind)
{
    for (int k = 0; k < kSmoothingCount; ++k) {
        if (std::strcmp(word, kSmoothingWords[k]) == 0) {
            kind = static_cast<FitFrontParams::SmoothingOpts>(k);
            return true;
        }
    }
    return false;
}

const char* SmoothingWord(int kind)
{
    return kind >= 0 && kind < kSmoothingCount ? kSmoothingWords[kind] : "";
}

// Any end other than 0 selects the last point.
void SetDiscard(FitParamList& fitParams, int front, int end, int count)
{
    FitFrontParams::FitData* record = FitDataToEdit(fitParams, front);
    if (!record)
        return;
    (end == 0 ? record->discardFirst : record->discardLast) = count;
}

void ResetSinglePoly(FitParamList& fitParams, int front)
{
    FitFrontParams::FitData* record = FitDataToEdit(fitParams, front);
    if (!record)
        return;
    record->polyOrder = 3;
    record->discardFirst = 1;
    record->discardLast = 1;
    record->extrapFirst = 2.0;
    record->extrapLast = 2.0;
}

void SwitchToMovingPoly(FitParamList& fitParams, int front, int extraDiscard, int order, int range, bool autoAdjust)
{
    // Copied before the edit so that the old values survive it. The call must also come before
    // FitDataToEdit: on an empty list it appends the default record, which makes front 0 editable.
    const FitFrontParams::FitData current = FitDataAt(fitParams, front);
    FitFrontParams::FitData* record = FitDataToEdit(fitParams, front);
    if (!record)
        return;
    const int extra = std::max(0, extraDiscard);
    record->smoothingType = FitFrontParams::MOVING_POLY;
    // Without autoAdjust, order 2 and range 5 mean keep: a front of order 3 stays at 3 when 2 is
    // passed, but takes 4 when 4 is passed.
    record->polyOrder = (order == 2 && !autoAdjust) ? current.polyOrder : order;
    record->movingPolyRange = (range == 5 && !autoAdjust) ? current.movingPolyRange : range;
    // With one point already discarded and extraDiscard 2, the count becomes 3, or 2 with
    // autoAdjust. A negative extraDiscard counts as 0.
    record->discardFirst = autoAdjust ? extra : extra + current.discardFirst;
    record->discardLast = autoAdjust ? extra : extra + current.discardLast;
    if (autoAdjust) {
        record->extrapFirst = 2.5;
        record->extrapLast = 2.5;
    }
}

FitParamList BuildFitFrontParams(const FitFrontParamLists& lists, const FitFrontDefaults& defaults)
{
    // Two smoothing words and three discard pairs make three records, the third with the default
    // fit kind.
    const int count = std::max({1, lists.smoothingMethod.Count(), lists.polynomialOrder.Count(),
                                lists.discard.Count(), lists.extrapolate.Count(), lists.multPolyRatio.Count(),
                                lists.retainAllNodes.Count()});
    FitParamList records;
    for (int k = 0; k < count; ++k) {
        FitFrontParams::FitData record;
        record.smoothingType = defaults.smoothType;
        if (k < lists.smoothingMethod.Count()) {
            FitFrontParams::SmoothingOpts kind {};
            if (!SmoothingFromWord(lists.smoothingMethod[k], kind))
                throw ExceptBase(kUnknownWordCode, lists.smoothingMethod[k]);
            record.smoothingType = kind;
        }
        record.polyOrder = EntryOr(lists.polynomialOrder, k, defaults.polyOrder);
        // A front without a pair gets an empty list, so both ends take the default. A single entry
        // {2} sets the first end only.
        const List<int> discard = EntryOr(lists.discard, k, List<int>());
        record.discardFirst = EntryOr(discard, 0, defaults.discard);
        record.discardLast = EntryOr(discard, 1, defaults.discard);
        const List<double> extrapolate = EntryOr(lists.extrapolate, k, List<double>());
        record.extrapFirst = EntryOr(extrapolate, 0, defaults.extrapolate);
        record.extrapLast = EntryOr(extrapolate, 1, defaults.extrapolate);
        record.multiPolyRatio = EntryOr(lists.multPolyRatio, k, defaults.multPolyRatio);
        record.movingPolyRange = EntryOr(lists.mvPolyRange, k, defaults.movingPolyRange);
        record.retainAllNodes = EntryOr(lists.retainAllNodes, k, defaults.retain);
        record.autoAdjustFit = lists.autoAdjustFit;
        // Partial fitting starts switched off for each front, whatever the lists hold;
        // SetPartialFit turns it on later.
        record.partialFit = false;
        record.partialExtTolerance = 0.0;
        records.Append(record);
    }
    return records;
}

} // namespace ZTools
