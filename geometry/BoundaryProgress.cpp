/*
 * Throttles progress calls to a handler that may be null, with the caller keeping the threshold
 * between calls.
 */
#include "geometry/BoundaryProgress.h"

namespace ZTools {

int ProgressSpacing(const BoundaryUpdateHandler* handler, int total)
{
    return handler && handler->steps > 0 ? total / handler->steps : 0;
}

void ReportPhaseProgress(BoundaryUpdateHandler* handler, int done, int total, int spacing, int& threshold,
                         int base)
{
    if (!handler || handler->steps <= 0 || done < threshold || total <= 0)
        return;
    // The halving is on integers: 50 of 200 items with base 50 gives 25, then 12, then 62.
    handler->Update(int(done * 100.0 / total) / 2 + base);
    threshold += spacing;
}

void ReportProgressDone(BoundaryUpdateHandler* handler)
{
    if (handler && handler->steps > 0)
        handler->Update(100);
}

} // namespace ZTools
