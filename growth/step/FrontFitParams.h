#pragma once
#include "base/List.h"
#include "base/String.h"
#include "records/FitFrontParams.h"

// The per-front fit settings as the front fitting reads and edits them: one
// FitFrontParams::FitData per crack front, entry k for front k.
namespace ZTools {

using FitParamList = List<FitFrontParams::FitData>;

/// The record of a front: an empty list first receives the default record;
/// entry 0 when the list holds no entry for the front.
FitFrontParams::FitData& FitDataAt(FitParamList& fitParams, int front);

/// The front's record for an edit; null for a front past the end of the list (edits of
/// such a front change nothing).
FitFrontParams::FitData* FitDataToEdit(FitParamList& fitParams, int front);

/// The fit kind named by a command word ("MOVING_POLY", exact case), or false.
bool SmoothingFromWord(const String& word, FitFrontParams::SmoothingOpts& kind);
/// The command word of a fit kind; "" for a value that names none.
const char* SmoothingWord(int kind);

/// Sets the discard count of one end (0 first point, 1 last point) of a front.
void SetDiscard(FitParamList& fitParams, int front, int end, int count);
/// Back to a cubic with one point discarded and 2.0 extrapolated at each end; the kind stays.
void ResetSinglePoly(FitParamList& fitParams, int front);
/// Turns the front's fit into a moving polynomial. With autoAdjust the order, window,
/// discards (max(0, extraDiscard)) and extrapolation (2.5) are set; without it an order
/// of 2 and a window of 5 keep the front's own, and the discards grow by extraDiscard.
void SwitchToMovingPoly(FitParamList& fitParams, int front, int extraDiscard, int order, int range,
                        bool autoAdjust);

/// The values a front takes where the batch parameter lists give none (the command
/// language fills them from its FitFrontParameters defaults).
struct FitFrontDefaults {
    int smoothType = FitFrontParams::FIXED_ORDER_POLY;
    int polyOrder = 3;
    int discard = 0;
    double extrapolate = 2.0;
    int multPolyRatio = 5;
    int movingPolyRange = 5;
    bool retain = false;
};

/// The batch parameters of a front fit, one entry per front in each list.
struct FitFrontParamLists {
    List<String> smoothingMethod;
    List<int> polynomialOrder;
    List<List<int>> discard;          ///< a pair per front
    List<List<double>> extrapolate;   ///< a pair per front
    List<int> multPolyRatio;
    List<int> mvPolyRange;
    List<bool> retainAllNodes;
    bool autoAdjustFit = true;        ///< one value for every front
    List<bool> isPartialFit;          ///< declared and printed only
    List<double> partialExtensionTol; ///< declared and printed only
};

/// The records of the batch parameters: as many as the longest list (at least one; the
/// window list does not count), missing entries from the defaults. Throws ExceptBase
/// 125 with the word when a smoothing word names no fit kind; nothing is built then.
FitParamList BuildFitFrontParams(const FitFrontParamLists& lists, const FitFrontDefaults& defaults = {});

} // namespace ZTools
