/*
 * Turns the choices made on the wizard's pages into a fatigue load schedule. The pages share one
 * data object, which the constructor hands to each panel by pointer; the Build methods read its
 * fields. Each Build method starts a new schedule, fills in one kind of event and moves it in, and
 * only the multiple-block one can add several events. The wizard itself sets up the pages, links
 * them by key strings and deletes them before the data they observe.
 */
#include "gui/dialogs/loads/LoadScheduleWizard.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/loads/SimpleSchedulePanels.h"
#include "gui/framework/UiText.h"

using ZTools::FatigueLoadSchedule;
using ZTools::LoadEvent;
using ZTools::List;
using ZTools::String;

// Defaulted here, where FatigueLoadSchedule is a complete type, which deleting an owned schedule
// requires.
LoadScheduleWizardData::LoadScheduleWizardData() = default;
LoadScheduleWizardData::~LoadScheduleWizardData() = default;

// Replaces the schedule of an earlier build, so building twice does not pile up events. References
// returned by a previous call dangle afterwards.
FatigueLoadSchedule& LoadScheduleWizardData::NewSchedule()
{
    schedule = std::make_unique<FatigueLoadSchedule>();
    return *schedule;
}

// Mode 1 yields the FOREVER marker and ignores the count; in any other mode the count is returned
// unchanged.
int LoadScheduleWizardData::RepeatValue() const
{
    return repeatMode.value == 1 ? LoadEvent::FOREVER : repeatCount.value;
}

void LoadScheduleWizardData::ApplyTemperature(LoadEvent& event, bool transient) const
{
    // The event then keeps the temperature settings it was constructed with.
    if (!tempDependent.value)
        return;
    event.hasTemp = true;
    // The pages number their sources differently: the transient offers the
    // K min, K max and interpolated temperatures, the hold the K hold one.
    const int source = tempSource.value;
    // The same number can mean different things: source 2 is the file for a hold but the K max
    // temperature for a transient. This test must therefore come before the branches that compare
    // the bare number.
    const bool fromFile = transient ? source == 4 : source == 2;
    if (source == 0) {
        event.tempSource = LoadEvent::CONSTANT;
        event.constTemp = constTemp.value;
    } else if (fromFile) {
        event.tempSource = LoadEvent::FILE;
        event.tempSolver = extAnalysisCode;
        event.tempMeshFile = extMeshFile;
        event.tempResultsFile = extTempFile;
        event.tempLoadStep = extLoadStep;
        event.tempSubStep = extSubstep;
    } else if (!transient) {
        // A hold gets here with any source other than 0 and 2.
        event.tempSource = LoadEvent::T_AT_HOLD;
    } else if (source == 1) {
        event.tempSource = LoadEvent::T_AT_KMIN;
    } else if (source == 2) {
        event.tempSource = LoadEvent::T_AT_KMAX;
    } else {
        // Reached by a transient with source 3, and also with any number outside 0 to 4.
        event.tempSource = LoadEvent::INTERPOLATE;
        event.interpParam = interpFactor.value;
    }
}

void LoadScheduleWizardData::BuildSingleBlock()
{
    FatigueLoadSchedule& built = NewSchedule();
    auto cycle = std::make_unique<ZTools::SimpleCyclic>();
    cycle->kmax = loadSteps;
    cycle->r = ratio.value;
    built.AddEvent(std::move(cycle));
    // The repeat goes on the schedule here, not on the event as in the transient and spectrum
    // builds.
    built.SetRepeatCount(RepeatValue());
}

void LoadScheduleWizardData::BuildMultipleBlocks(const List<double>& ratios, const List<double>& cycles)
{
    FatigueLoadSchedule& built = NewSchedule();
    // The ratios decide the number of blocks. With three ratios and two cycle counts, the third
    // block gets a repeat count of 0; surplus cycle counts are ignored.
    for (int row = 0; row < ratios.Count(); ++row) {
        auto cycle = std::make_unique<ZTools::SimpleCyclic>();
        cycle->kmax = loadSteps;
        cycle->r = ratios[row];
        // The cast drops the fraction, so 250.7 cycles become 250.
        cycle->repeatCount = row < cycles.Count() ? static_cast<int>(cycles[row]) : 0;
        built.AddEvent(std::move(cycle));
    }
}

void LoadScheduleWizardData::BuildNonProportional()
{
    FatigueLoadSchedule& built = NewSchedule();
    auto cycle = std::make_unique<ZTools::NonPropCyclic>();
    // Both ends of the cycle come from their own load steps, so no stress ratio is set.
    cycle->kmax = loadSteps;
    cycle->kmin = kminLoadSteps;
    built.AddEvent(std::move(cycle));
    built.SetRepeatCount(RepeatValue());
}

void LoadScheduleWizardData::BuildTransient()
{
    FatigueLoadSchedule& built = NewSchedule();
    auto transient = std::make_unique<ZTools::TransientEvent>();
    transient->cases = loadSteps;
    transient->repeatCount = RepeatValue();
    // Must run before the move below, which leaves the pointer null.
    ApplyTemperature(*transient, true);
    built.AddEvent(std::move(transient));
}

void LoadScheduleWizardData::BuildSpectrum()
{
    FatigueLoadSchedule& built = NewSchedule();
    auto event = std::make_unique<ZTools::SpectrumEvent>();
    // Assigns to element 0 without appending, so a new SpectrumEvent must already hold one entry
    // in both lists.
    event->spectrumSteps[0] = loadSteps;
    event->spectra[0] = spectrum;
    event->repeatCount = RepeatValue();
    built.AddEvent(std::move(event));
}

void LoadScheduleWizardData::BuildHoldTime()
{
    FatigueLoadSchedule& built = NewSchedule();
    auto hold = std::make_unique<ZTools::HoldEvent>();
    hold->holdCases = loadSteps;
    // In repeat mode 1 the hold time carries the FOREVER marker instead of a duration, and the
    // entered time is ignored.
    hold->holdTime = repeatMode.value == 1 ? double(LoadEvent::FOREVER) : holdTime.value;
    ApplyTemperature(*hold, false);
    built.AddEvent(std::move(hold));
}

LoadScheduleWizard::LoadScheduleWizard(FX::FXWindow* owner, int availableSolvers, int solverCode,
                                       const ZTools::LoadStepMap& map)
    : Z3DVsWizard(owner), loadStepMap(map)
{
    finishLabel = String(UiText("Finish"));
    data.extAnalysisCode = solverCode;

    auto names = [](std::initializer_list<const char*> list) {
        List<String> out;
        for (const char* name : list)
            out.Append(String(name));
        return out;
    };
    typePanel = new ScheduleTypePanel(AddPage(), availableSolvers, solverCode, &loadStepMap, &data);
    // The names listed here are the keys under which the panels below are added, so a renamed key
    // must change in both places.
    AddPanel(typePanel, String(UiText("Schedule Type")), String("type"),
             names({"simp_const_amp", "nonprop_const_amp", "simp_transient", "simp_spectrum", "simp_hold_time", ""}));
    constAmpPanel = new SimpConstAmpPanel(AddPage(), availableSolvers, solverCode, &loadStepMap, &data);
    AddPanel(constAmpPanel, String(UiText("Simple constant amplitude")), String("simp_const_amp"),
             names({"simp_const_amp_single", "simp_const_amp_mult"}));
    singlePanel = new SimpConstAmpSingle(AddPage(), &data);
    AddPanel(singlePanel, String(UiText("Simple constant amplitude")), String("simp_const_amp_single"), String(""));
    multiplePanel = new SimpConstAmpMult(AddPage(), &data);
    AddPanel(multiplePanel, String(UiText("Simple constant amplitude")), String("simp_const_amp_mult"), String(""));
    nonPropPanel = new NonPropConstAmpPanel(AddPage(), availableSolvers, solverCode, &loadStepMap, &data);
    AddPanel(nonPropPanel, String(UiText("Non-proportional constant amplitude")), String("nonprop_const_amp"),
             String(""));
    transientPanel = new SimpleTransientPanel(AddPage(), availableSolvers, solverCode, &loadStepMap, &data);
    AddPanel(transientPanel, String(UiText("Simple transient loading")), String("simp_transient"), String(""));
    spectrumPanel = new SimpleSpectrumPanel(AddPage(), availableSolvers, solverCode, &loadStepMap, &data);
    AddPanel(spectrumPanel, String(UiText("Simple spectrum loading")), String("simp_spectrum"), String(""));
    holdPanel = new SimpleHoldTimePanel(AddPage(), availableSolvers, solverCode, &loadStepMap, &data);
    AddPanel(holdPanel, String(UiText("Simple hold time loading")), String("simp_hold_time"), String(""));

    // Assigned once the pages exist, so these starting values win over anything a panel's
    // constructor stored in the data.
    data.tempDependent.Set(false);
    data.extLoadStep = -1;
    data.extAnalysisCode = solverCode;
    data.repeatCount.Set(1);
}

LoadScheduleWizard::~LoadScheduleWizard()
{
    // The pages' widgets and groups observe `data`, which goes before the
    // base class would delete the pages.
    for (Z3DWizardDBox* page : pages)
        delete page;
    // Emptying the list keeps the base class from deleting the same pages a second time.
    pages.Clear();
}
