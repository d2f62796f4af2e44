#pragma once
// Progress reports of the mesh boundary extractors, which run in two phases
// (region splitting, then boundary faces) over the same elements.

namespace ZTools {

/// Progress interface: `Update` gets percentages from 0 to 100.
class BoundaryUpdateHandler {
public:
    explicit BoundaryUpdateHandler(int stepCount = 20) : steps(stepCount) {}
    virtual ~BoundaryUpdateHandler() = default;
    virtual void Update(int percent) = 0;

    /// Number of progress reports wanted over the whole run; 0 or less means none.
    int steps;
};

/// The spacing of a handler's reports over `total` work items: total / steps, or 0 when the
/// handler is absent or wants no reports (so no step is divided by zero).
int ProgressSpacing(const BoundaryUpdateHandler* handler, int total);
/// A phase's report: once `done` of `total` items has reached `threshold`, the handler gets
/// the phase's share mapped onto base..base + 50 and the threshold moves on by `spacing`.
void ReportPhaseProgress(BoundaryUpdateHandler* handler, int done, int total, int spacing, int& threshold,
                         int base);
/// The closing report of 100, when the handler wants reports.
void ReportProgressDone(BoundaryUpdateHandler* handler);

} // namespace ZTools
