#pragma once
// The record behind the pages of the simple load schedule wizard: the values
// the pages edit and the schedule each path builds. The pages see the record
// only, not the wizard that shows them.
#include "base/List.h"
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/loading/LoadSpectrum.h"
#include "records/LoadStepList.h"

#include <memory>

namespace ZTools {
class FatigueLoadSchedule;
class LoadEvent;
}

/// The record behind the wizard's pages; it builds the schedule of each path.
struct LoadScheduleWizardData {
    LoadScheduleWizardData();
    ~LoadScheduleWizardData();

    /// The constant-amplitude K maximum step(s), the transient cases, the
    /// spectrum's step(s) or the hold cases.
    ZTools::LoadStepList loadSteps;
    /// The non-proportional K minimum step(s).
    ZTools::LoadStepList kminLoadSteps;
    ZTools::LoadSpectrum spectrum;
    /// 0 single load block, 1 multiple load blocks.
    ZTools::ObsValue<int> blockMode{0};
    ZTools::ObsValue<double> ratio{0.0};
    /// 0 a finite repeat count (or hold time), 1 forever.
    ZTools::ObsValue<int> repeatMode{0};
    ZTools::ObsValue<int> repeatCount{1};
    ZTools::ObsValue<double> holdTime{0.0};
    ZTools::ObsValue<bool> tempDependent{false};
    /// Transient: 0 constant, 1 at K min, 2 at K max, 3 interpolated, 4 file;
    /// hold time: 0 constant, 1 at K hold, 2 file.
    ZTools::ObsValue<int> tempSource{0};
    ZTools::ObsValue<double> constTemp{0.0};
    ZTools::ObsValue<double> interpFactor{0.0};
    ZTools::String extMeshFile;
    ZTools::String extTempFile;
    int extLoadStep = -1;
    int extSubstep = 0;
    int extAnalysisCode = 0;
    /// The built schedule; null until a path is finished.
    std::unique_ptr<ZTools::FatigueLoadSchedule> schedule;

    /// One SIMPLE_CYCLIC of ratio R; the schedule repeats by the repeat mode and count.
    void BuildSingleBlock();
    /// One SIMPLE_CYCLIC per row of the R and cycle columns, each repeated its
    /// cycles (truncated); a missing cell reads as 0.
    void BuildMultipleBlocks(const ZTools::List<double>& ratios, const ZTools::List<double>& cycles);
    /// One NON_PROP_CYCLIC; the schedule repeats by the repeat mode and count.
    void BuildNonProportional();
    /// One TRANSIENT repeated by the repeat mode and count, with the temperature.
    void BuildTransient();
    /// One SPECTRUM passed through by the repeat mode and count.
    void BuildSpectrum();
    /// One HOLD of the hold time (forever for repeat mode 1), with the temperature.
    void BuildHoldTime();

private:
    /// A new schedule replacing the old one.
    ZTools::FatigueLoadSchedule& NewSchedule();
    /// -1 for repeat mode 1, else the repeat count.
    int RepeatValue() const;
    /// The temperature of a transient or hold event from tempDependent and tempSource.
    void ApplyTemperature(ZTools::LoadEvent& event, bool transient) const;
};
