/*
 * Edits a fatigue load schedule through an event tree and six tabs. Selecting an event runs
 * ShowEvent, which copies its data into observed values and selector widgets while `loading` is
 * set. A user's change comes back through the OnChange overloads with an id; ApplyPageChange
 * writes it straight into the selected event, or declines it so that ApplySettingChange gets it.
 * There is no separate apply step, and GetSchedule copies out the tree's current state. The
 * panel's stepMap is shared with the tree and the selectors and must follow any step a selector
 * adds.
 */
#include "gui/dialogs/loads/LoadSchedulePanel.h"

#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "gui/dialogs/loads/LoadEventCreator.h"
#include "gui/dialogs/loads/LoadFactorTableDisplay.h"
#include "gui/dialogs/loads/LoadSpectrumDisplay.h"
#include "gui/dialogs/loads/LoadStepDisplay.h"
#include "gui/framework/BuiltinImages.h"
#include "gui/framework/Icons.h"
#include "gui/framework/ObsChoices.h"
#include "gui/framework/ObsFields.h"
#include "gui/framework/UiText.h"

using namespace FX;
using ZTools::LoadEvent;
using ZTools::LoadStepList;
using ZTools::String;

// ID_NUM_SPECTRA is sent by both spectrum buttons, the one of the single header and the one beside
// the spectrum list.
FXDEFMAP(LoadSchedulePanel) LoadSchedulePanelMap[] = {
    FXMAPFUNC(SEL_SELECTED, LoadSchedulePanel::ID_TREE, LoadSchedulePanel::onSelEvent),
    FXMAPFUNC(SEL_COMMAND, LoadSchedulePanel::ID_NUM_SPECTRA, LoadSchedulePanel::onCmdNumSpectra),
    FXMAPFUNC(SEL_COMMAND, LoadSchedulePanel::ID_EXTERNAL_TEMP, LoadSchedulePanel::onCmdExternalTemp),
};
FXIMPLEMENT(LoadSchedulePanel, Z3DDialogPanel, LoadSchedulePanelMap, ARRAYNUMBER(LoadSchedulePanelMap))

namespace {

// The cast to FXuint lets flags of different FOX enums be combined as one unsigned value.
constexpr FXuint kPageGroupOptions = FXuint(GROUPBOX_NORMAL) | FRAME_RIDGE | LAYOUT_FILL_X | LAYOUT_FILL_Y;
constexpr FXuint kNumberOptions = FXuint(TEXTFIELD_REAL) | JUSTIFY_RIGHT | FRAME_SUNKEN | FRAME_THICK;

// The selector's first item, or an item without a step when it has none.
LoadStepList::LoadStepItem FirstItem(const LoadStepDisplay* selector)
{
    const LoadStepList& steps = selector->Steps();
    return steps.items.Count() > 0 ? steps.items[0] : LoadStepList::LoadStepItem();
}

} // namespace

// Builds the widgets first, then registers the observers, then sets the start values. The panel
// begins with an empty schedule and no event shown, so it is usable before SetSchedule is called.
LoadSchedulePanel::LoadSchedulePanel(bool addCft, int availableSolvers, FXComposite* parent, Z3DDialogBox* owner,
                                     FXuint options, FXint x, FXint y, FXint width, FXint height, FXint padLeft,
                                     FXint padRight, FXint padTop, FXint padBottom, FXint hSpacing, FXint vSpacing)
    : Z3DDialogPanel(parent, owner, options, x, y, width, height, padLeft, padRight, padTop, padBottom, hSpacing,
                     vSpacing),
      addCft(addCft), availableSolvers(availableSolvers)
{
    schedule = std::make_unique<ZTools::FatigueLoadSchedule>();
    warningIcon = std::make_unique<Z3DRleIcon>(getApp(), kWarningRle);

    auto* column = new FXVerticalFrame(this, LAYOUT_FILL_X | LAYOUT_FILL_Y, 0, 0, 0, 0, 0, 0, 0, 0);
    tree = new LoadScheduleCreator(column, this, ID_TREE, LAYOUT_FILL_X | LAYOUT_FILL_Y);
    // The tree gets the address of the member, so later assignments to stepMap reach it without
    // another call.
    tree->stepMap = &stepMap;
    tabBook = new FXTabBook(column, this, 0, FXuint(TABBOOK_NORMAL) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
    const char* titles[TAB_COUNT] = {"Load steps", "Repeat", "Temperature", "Time", "Static", "Other"};
    // FXTabBook pairs its children as tab item, then page, so both must be created together in
    // each pass. The loop index also picks the title and the builder, which ties the order of the
    // titles to the TAB_ constants.
    for (int tab = 0; tab < TAB_COUNT; ++tab) {
        tabs[tab] = new FXTabItem(tabBook, UiLabel(titles[tab]));
        auto* page = new FXVerticalFrame(tabBook, FXuint(FRAME_RAISED) | LAYOUT_FILL_X | LAYOUT_FILL_Y);
        switch (tab) {
        case TAB_LOAD_STEPS:
            eventPages = new FXSwitcher(page, LAYOUT_FILL_X | LAYOUT_FILL_Y);
            BuildEventPages(eventPages);
            break;
        case TAB_REPEAT:
            BuildRepeatTab(page);
            break;
        case TAB_TEMPERATURE:
            BuildTemperatureTab(page);
            break;
        case TAB_TIME:
            BuildTimeTab(page);
            break;
        case TAB_STATIC:
            BuildStaticTab(page);
            break;
        default:
            BuildOtherTab(page);
            break;
        }
    }
    RegisterObservers();
    // The enable groups take their start states from the first values.
    loading = true;
    eventShown.Set(false);
    repeatMode.Set(0);
    tempDependent.Set(false);
    tempSource.Set(0);
    timeDependent.Set(false);
    holdMode.Set(0);
    staticOn.Set(false);
    useMnpl.Set(false);
    // Until here OnChange returned at once, so the start values could not be taken for edits of an
    // event.
    loading = false;
    // With no event selected there is nothing to edit; ShowEvent switches on the tabs that suit
    // the event's kind.
    for (int tab = 0; tab < TAB_COUNT; ++tab)
        EnableTab(tab, false);
    tabBook->setCurrent(TAB_LOAD_STEPS);
    eventPages->setCurrent(PAGE_NONE);
}

LoadSchedulePanel::~LoadSchedulePanel()
{
    // The groups and the bound widgets observe the panel's own values.
    settingsGroups.Clear();
    // Deleted here and not left to the base destructor, which runs after the observed members are
    // gone.
    DeleteChildren(this);
    UnregisterObservers();
}

// Creates one group per page. The switcher shows a page by its creation index, so this order must
// agree with the PAGE_ constants: the spectrum group is the fourth and has index 3, and "No event
// selected" is the twelfth and has index 11. A new group in the middle shifts those after it.
void LoadSchedulePanel::BuildEventPages(FXComposite* parent)
{
    const FXuint cft = addCft ? FXuint(LOADSTEP_ADD_CFT) : 0u;
    // Each selector reports through the changed flag at its own id. OnChange receives that id, and
    // SelectorOf leads from it back to the widget.
    auto selector = [&](int id, FXComposite* where, FXuint options) {
        return new LoadStepDisplay(&changed[id], availableSolvers, where, FXuint(LAYOUT_FILL_X) | options);
    };
    auto group = [&](const char* title) { return new FXGroupBox(parent, UiLabel(title), kPageGroupOptions); };

    FXGroupBox* cyclic = group("Simple cyclic load event");
    auto* ratioRow = new FXHorizontalFrame(cyclic, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(ratioRow, UiLabel("Stress ratio, R: "));
    new Z3DFloatFieldObs(&stressRatio, ratioRow, 10, nullptr, 0, kNumberOptions);
    cyclicSteps = selector(OBS_CYCLIC_STEPS, cyclic, cft);

    FXGroupBox* nonProp = group("Nonproportional cyclic load event");
    new FXLabel(nonProp, UiLabel("K max load step:"));
    kmaxSteps = selector(OBS_KMAX_STEPS, nonProp, cft);
    new FXLabel(nonProp, UiLabel("K min load step:"));
    kminSteps = selector(OBS_KMIN_STEPS, nonProp, cft);

    FXGroupBox* transient = group("Transient load event");
    new FXLabel(transient, UiLabel("Load steps to search for Kmax and Kmin:"));
    transientSteps = selector(OBS_TRANSIENT_STEPS, transient, LOADSTEP_MULTIPLE);

    FXGroupBox* spectrum = group("Spectrum load event");
    // Page 0 of this header is for a single spectrum and page 1, with the list, for several;
    // ShowSpectrumHeader chooses between them.
    spectrumHeader = new FXSwitcher(spectrum, LAYOUT_FILL_X);
    auto* single = new FXHorizontalFrame(spectrumHeader, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(single, UiLabel("Load step and load spectrum:"));
    multipleSpectraButton = new FXButton(single, UiLabel("  Use multiple spectra  "), nullptr, this, ID_NUM_SPECTRA,
                                         FXuint(BUTTON_NORMAL) | FRAME_RAISED);
    auto* several = new FXHorizontalFrame(spectrumHeader, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    new FXLabel(several, UiLabel("Current spectrum:"));
    spectrumList = new Z3DIntListBoxObs(&currentSpectrum, several);
    numSpectraButton = new FXButton(several, UiLabel("Num spectra"), nullptr, this, ID_NUM_SPECTRA,
                                    FXuint(BUTTON_NORMAL) | FRAME_RAISED, 0, 0, 0, 0, 20, 20);
    // One selector and one spectrum display serve all spectra of the event; they are reloaded when
    // the current spectrum changes.
    spectrumSteps = selector(OBS_SPECTRUM_STEPS, spectrum, cft);
    spectrumDisplay = new LoadSpectrumDisplay(&changed[OBS_SPECTRUM], spectrum, LAYOUT_FILL_X);

    // These three kinds have no load data to edit on this tab, so their pages hold just a text.
    new FXLabel(group("Hold time event"), UiLabel("No variable loads"));
    new FXLabel(group("Schedule event"), UiLabel("No associated loads"));
    new FXLabel(group("Dynamic pairing event"), UiLabel("No associated loads"));

    FXGroupBox* lowCycle = group("Low cycle reversal event");
    new FXLabel(lowCycle, UiLabel("Load event"));
    lowCycleStep = selector(OBS_LOW_CYCLE_STEP, lowCycle, LOADSTEP_SINGLE_ONLY);

    FXGroupBox* constant = group("Constant amplitude high cycle event");
    new FXLabel(constant, UiLabel("Static load step"));
    caStaticStep = selector(OBS_CA_STATIC_STEP, constant, LOADSTEP_SINGLE_ONLY);
    new FXLabel(constant, UiLabel("Vibratory load step"));
    caVibratoryStep = selector(OBS_CA_VIBRATORY_STEP, constant, FXuint(LOADSTEP_SINGLE_ONLY) | LOADSTEP_OFFER_MAX);

    FXGroupBox* resonance = group("Resonance crossing event");
    auto* matrix = new FXMatrix(resonance, 3, FXuint(MATRIX_BY_COLUMNS) | LAYOUT_FILL_X);
    // Each row binds a field directly to a member of the panel, so typing in it notifies the
    // observer registered for that member.
    const struct {
        const char* label;
        ZTools::ObsValue<double>* value;
        const char* unit;
    } rows[] = {{"Frequency: ", &rcFrequency, " Hz"},
                {"Radial Acceleration: ", &rcRadialAcceleration, " radians/sec^2"},
                {"Engine order: ", &rcEngineOrder, ""},
                {"Critical damping ratio: ", &rcDampingRatio, ""}};
    for (const auto& row : rows) {
        new FXLabel(matrix, UiLabel(row.label));
        new Z3DFloatFieldObs(row.value, matrix, 10, nullptr, 0, kNumberOptions);
        // A row without a unit still gets an empty label: the matrix fills three columns in turn,
        // and a missing cell would pull the next row's label into this one.
        new FXLabel(matrix, *row.unit ? UiLabel(row.unit) : FXString());
    }
    new FXLabel(resonance, UiLabel("Static load step"));
    rcStaticStep = selector(OBS_RC_STATIC_STEP, resonance, LOADSTEP_SINGLE_ONLY);
    new FXLabel(resonance, UiLabel("Vibratory load step"));
    rcVibratoryStep = selector(OBS_RC_VIBRATORY_STEP, resonance, FXuint(LOADSTEP_SINGLE_ONLY) | LOADSTEP_OFFER_MAX);

    FXGroupBox* multi = group("Multiple spectra event");
    new FXLabel(multi, FXString());
    factorTable = new LoadFactorTableDisplay(&changed[OBS_FACTOR_TABLE], multi, LAYOUT_FILL_X);

    // Must stay the last group, as it is the page shown before an event is selected.
    group("No event selected");
}

// Ties each value to the id under which its changes arrive in OnChange. A value added here also
// belongs in UnregisterObservers.
void LoadSchedulePanel::RegisterObservers()
{
    // A flag's index in the array is its observer id, so no table is needed for the flags.
    for (int id = 0; id < 14; ++id)
        changed[id].AddObserver(this, id);
    const struct {
        ZTools::ObsValue<double>* value;
        int id;
    } doubles[] = {{&stressRatio, OBS_STRESS_RATIO},
                   {&rcFrequency, OBS_RC_FREQUENCY},
                   {&rcRadialAcceleration, OBS_RC_RADIAL_ACC},
                   {&rcEngineOrder, OBS_RC_ENGINE_ORDER},
                   {&rcDampingRatio, OBS_RC_DAMPING},
                   {&constTemp, OBS_CONST_TEMP},
                   {&interpFactor, OBS_INTERP_FACTOR},
                   {&holdTime, OBS_HOLD_TIME},
                   {&mnplStressRatio, OBS_MNPL_STRESS_RATIO},
                   {&mnplKIcKIIc, OBS_MNPL_KIC_KIIC},
                   {&mnplKIcKIIIc, OBS_MNPL_KIC_KIIIC},
                   {&mnplAlpha, OBS_MNPL_ALPHA},
                   {&mnplClosureF2, OBS_MNPL_CLOSURE_F2}};
    for (const auto& entry : doubles)
        entry.value->AddObserver(this, entry.id);
    const struct {
        ZTools::ObsValue<int>* value;
        int id;
    } ints[] = {{&currentSpectrum, OBS_CURRENT_SPECTRUM}, {&repeatMode, OBS_REPEAT_MODE},
                {&repeatCount, OBS_REPEAT_COUNT},         {&tempSource, OBS_TEMP_SOURCE},
                {&holdMode, OBS_HOLD_MODE},               {&mnplMethod, OBS_MNPL_METHOD},
                {&kminAboveKmax, OBS_KMIN_ABOVE_KMAX}};
    for (const auto& entry : ints)
        entry.value->AddObserver(this, entry.id);
    // The cast picks the bool observer among the panel's observer bases.
    tempDependent.AddObserver(static_cast<ZTools::BoolObserver*>(this), OBS_TEMP_DEPENDENT);
    timeDependent.AddObserver(static_cast<ZTools::BoolObserver*>(this), OBS_TIME_DEPENDENT);
    staticOn.AddObserver(static_cast<ZTools::BoolObserver*>(this), OBS_STATIC_ON);
    useMnpl.AddObserver(static_cast<ZTools::BoolObserver*>(this), OBS_USE_MNPL);
}

// Mirrors RegisterObservers value by value, so that none of them keeps a pointer to the panel
// while it is being destroyed.
void LoadSchedulePanel::UnregisterObservers()
{
    for (auto& flag : changed)
        flag.RemoveObserver(this);
    for (ZTools::ObsValue<double>* value :
         {&stressRatio, &rcFrequency, &rcRadialAcceleration, &rcEngineOrder, &rcDampingRatio, &constTemp,
          &interpFactor, &holdTime, &mnplStressRatio, &mnplKIcKIIc, &mnplKIcKIIIc, &mnplAlpha, &mnplClosureF2})
        value->RemoveObserver(this);
    for (ZTools::ObsValue<int>* value :
         {&currentSpectrum, &repeatMode, &repeatCount, &tempSource, &holdMode, &mnplMethod, &kminAboveKmax})
        value->RemoveObserver(this);
    for (ZTools::ObsValue<bool>* value : {&tempDependent, &timeDependent, &staticOn, &useMnpl})
        value->RemoveObserver(this);
}

// Works on copies, so the caller's schedule and map stay as they were until it fetches the result
// with GetSchedule. A null schedule or map gives an empty one, whereas null growth parameters
// leave the present ones in place.
void LoadSchedulePanel::SetSchedule(const ZTools::FatigueLoadSchedule* given, const ZTools::LoadStepMap* map,
                                    int code, const ZTools::GrowthParams* growthParams)
{
    // Both codes start from the same argument; the selectors are given solverCode.
    solverCode = code;
    extAnalysisCode = code;
    if (growthParams)
        params = *growthParams;
    schedule = given ? std::make_unique<ZTools::FatigueLoadSchedule>(*given)
                     : std::make_unique<ZTools::FatigueLoadSchedule>();
    stepMap = map ? *map : ZTools::LoadStepMap();
    tree->SetSchedule(*schedule);
    tree->stepMap = &stepMap;
}

// Copies the schedule from the tree, where the edits were made, and not from the `schedule`
// member. The caller gets objects of its own. Nothing is validated here; that is the task of
// IsComplete.
void LoadSchedulePanel::GetSchedule(std::unique_ptr<ZTools::FatigueLoadSchedule>& out, ZTools::GrowthParams& outParams,
                                    ZTools::LoadStepMap& outMap)
{
    out = std::make_unique<ZTools::FatigueLoadSchedule>(*tree->Schedule());
    outParams = params;
    outMap = stepMap;
}

bool LoadSchedulePanel::IsComplete()
{
    return tree->Validate();
}

void LoadSchedulePanel::EnableTab(int tab, bool state)
{
    if (state)
        tabs[tab]->enable();
    else
        tabs[tab]->disable();
}

// Fills the tabs from the event. `loading` stays set throughout, because each Set notifies the
// panel too and would otherwise be written back as a user's edit while the other fields still show
// the previous event.
void LoadSchedulePanel::ShowEvent(LoadEvent& event)
{
    loading = true;
    // Repetition applies to every kind of event, so this tab is enabled before the kinds are told
    // apart.
    EnableTab(TAB_REPEAT, true);
    LoadRepeat(event);
    if (event.kind == LoadEvent::SCHEDULE) {
        // Moves to the one tab that stays enabled, before the others are switched off.
        tabBook->setCurrent(TAB_REPEAT);
        for (int tab : {TAB_LOAD_STEPS, TAB_TEMPERATURE, TAB_TIME, TAB_STATIC, TAB_OTHER})
            EnableTab(tab, false);
        // Needed on this early way out as well: if the flag stayed set, OnChange would drop all
        // later edits.
        loading = false;
        return;
    }
    if (event.kind == LoadEvent::HOLD) {
        // A hold has no load-step data of another kind's page, nor the
        // cycle options of "Other".
        eventPages->setCurrent(PAGE_HOLD);
        EnableTab(TAB_LOAD_STEPS, false);
        EnableTab(TAB_OTHER, false);
        // The load steps tab has just been disabled, so a hold opens on its time settings.
        tabBook->setCurrent(TAB_TIME);
    } else {
        EnableTab(TAB_LOAD_STEPS, true);
        LoadEventPage(event);
        tabBook->setCurrent(TAB_LOAD_STEPS);
        EnableTab(TAB_OTHER, true);
    }
    EnableTab(TAB_TEMPERATURE, true);
    LoadTemperature(event);
    EnableTab(TAB_TIME, true);
    LoadTime(event);
    EnableTab(TAB_STATIC, true);
    LoadStatic(event);
    LoadGrowthParams();
    // The event keeps a bool, but the observed value is an int: reversed gives 1, normal 0.
    kminAboveKmax.Set(event.reverseSense ? 1 : 0);
    loading = false;
}

// Chooses the header for n spectra. The list shows numbers from 1 while currentSpectrum counts
// from 0, so the item "3" means index 2.
void LoadSchedulePanel::ShowSpectrumHeader(int n)
{
    if (n <= 1) {
        spectrumHeader->setCurrent(0);
        return;
    }
    spectrumHeader->setCurrent(1);
    // The list is rebuilt from scratch, or the items of the event shown before would remain in it.
    spectrumList->clearItems();
    for (int k = 1; k <= n; ++k)
        spectrumList->appendItem(FXStringVal(k));
    // The drop-down shows ten entries at most: 4 spectra give 4 rows, 25 give 10.
    spectrumList->setNumVisible(n < 10 ? n : 10);
}

// Shows the page of the event's kind and copies the event's data into its widgets. The casts are
// unchecked and rely on event.kind matching the class. ShowEvent calls this with `loading` set, so
// the values set here are not written back.
void LoadSchedulePanel::LoadEventPage(LoadEvent& event)
{
    switch (event.kind) {
    case LoadEvent::SIMPLE_CYCLIC: {
        auto& cyclic = static_cast<ZTools::SimpleCyclic&>(event);
        eventPages->setCurrent(PAGE_SIMPLE_CYCLIC);
        stressRatio.Set(cyclic.r);
        cyclicSteps->SetSteps(cyclic.kmax, stepMap, solverCode);
        break;
    }
    case LoadEvent::NON_PROP_CYCLIC: {
        auto& cyclic = static_cast<ZTools::NonPropCyclic&>(event);
        eventPages->setCurrent(PAGE_NON_PROP);
        kmaxSteps->SetSteps(cyclic.kmax, stepMap, solverCode);
        kminSteps->SetSteps(cyclic.kmin, stepMap, solverCode);
        break;
    }
    case LoadEvent::TRANSIENT:
        eventPages->setCurrent(PAGE_TRANSIENT);
        transientSteps->SetSteps(static_cast<ZTools::TransientEvent&>(event).cases, stepMap, solverCode);
        break;
    case LoadEvent::SPECTRUM: {
        auto& spectrumEvent = static_cast<ZTools::SpectrumEvent&>(event);
        eventPages->setCurrent(PAGE_SPECTRUM);
        // Working copies for switching between spectra; edits go into the event itself, not into
        // these.
        spectrumStepLists = spectrumEvent.spectrumSteps;
        spectra = spectrumEvent.spectra;
        numSpectra = spectra.Count();
        ShowSpectrumHeader(numSpectra);
        // With one spectrum the index is left as it was, and ApplyPageChange uses 0 in that case.
        if (numSpectra > 1) {
            currentSpectrum.Set(0);
            // Set by hand, because OnChange, which would otherwise update it, is ignored during
            // loading.
            currentSpectrumIndex = 0;
        }
        // An event without step lists or spectra shows empty ones, so index 0 is read only if it
        // exists.
        spectrumSteps->SetSteps(spectrumStepLists.Count() > 0 ? spectrumStepLists[0] : LoadStepList(), stepMap,
                                solverCode);
        spectrumDisplay->SetSpectrum(spectra.Count() > 0 ? spectra[0] : ZTools::LoadSpectrum());
        break;
    }
    case LoadEvent::DYNAMIC_PAIR:
        eventPages->setCurrent(PAGE_DYNAMIC_PAIR);
        break;
    case LoadEvent::LOW_CYCLE_REVERSAL:
        eventPages->setCurrent(PAGE_LOW_CYCLE);
        // This kind holds a single item and no list, hence SetStep where the cyclic kinds use
        // SetSteps.
        lowCycleStep->SetStep(static_cast<ZTools::LowCycleRevEvent&>(event).k, stepMap, solverCode);
        break;
    case LoadEvent::CONST_AMP_HIGH_CYCLE: {
        auto& high = static_cast<ZTools::CAHighCycleEvent&>(event);
        eventPages->setCurrent(PAGE_CA_HIGH_CYCLE);
        caStaticStep->SetStep(high.kstat, stepMap, solverCode);
        caVibratoryStep->SetStep(high.kvib, stepMap, solverCode);
        break;
    }
    case LoadEvent::RESONANCE_BLOSSOM: {
        auto& resonance = static_cast<ZTools::RCHighCycleEvent&>(event);
        eventPages->setCurrent(PAGE_RESONANCE);
        rcFrequency.Set(resonance.frequency);
        rcRadialAcceleration.Set(resonance.radialAcc);
        rcEngineOrder.Set(resonance.engineOrder);
        rcDampingRatio.Set(resonance.critDampRat);
        rcStaticStep->SetStep(resonance.kstat, stepMap, solverCode);
        rcVibratoryStep->SetStep(resonance.kvib, stepMap, solverCode);
        break;
    }
    case LoadEvent::MULTI_SPECTRA: {
        auto& multi = static_cast<ZTools::MultiSpectraEvent&>(event);
        eventPages->setCurrent(PAGE_MULTI_SPECTRA);
        // The table keeps a pointer to the map, so it is given the panel's member and not a
        // temporary.
        factorTable->SetSteps(multi.spectrumSteps, multi.timePoints, stepMap);
        break;
    }
    // ShowEvent handles schedules and holds itself, so neither comes here from there.
    default:
        eventPages->setCurrent(PAGE_SCHEDULE);
        break;
    }
}

// Finds the widget behind a changed flag's id, and gives null for an id without a selector, such
// as that of a plain number field.
LoadStepDisplay* LoadSchedulePanel::SelectorOf(int id) const
{
    switch (id) {
    case OBS_CYCLIC_STEPS:
        return cyclicSteps;
    case OBS_KMAX_STEPS:
        return kmaxSteps;
    case OBS_KMIN_STEPS:
        return kminSteps;
    case OBS_TRANSIENT_STEPS:
        return transientSteps;
    case OBS_SPECTRUM_STEPS:
        return spectrumSteps;
    case OBS_LOW_CYCLE_STEP:
        return lowCycleStep;
    case OBS_CA_STATIC_STEP:
        return caStaticStep;
    case OBS_CA_VIBRATORY_STEP:
        return caVibratoryStep;
    case OBS_RC_STATIC_STEP:
        return rcStaticStep;
    case OBS_RC_VIBRATORY_STEP:
        return rcVibratoryStep;
    case OBS_HOLD_STEPS:
        return holdSteps;
    case OBS_STATIC_STEPS:
        return staticSteps;
    default:
        return nullptr;
    }
}

// Writes one page change into the event. The result tells whether the id belongs to a page, not
// whether something was written: a stress ratio change is consumed with true even if the event is
// not a simple cycle. False leaves the id to ApplySettingChange.
bool LoadSchedulePanel::ApplyPageChange(LoadEvent& event, int id, double number)
{
    // Each id writes only into an event of its own kind: a page left showing
    // from another event must not write members the event does not have.
    auto* cyclic = dynamic_cast<ZTools::SimpleCyclic*>(&event);
    auto* nonProp = dynamic_cast<ZTools::NonPropCyclic*>(&event);
    auto* spectrumEvent = dynamic_cast<ZTools::SpectrumEvent*>(&event);
    auto* high = dynamic_cast<ZTools::HighCycleEvent*>(&event);
    auto* resonance = dynamic_cast<ZTools::RCHighCycleEvent*>(&event);
    // currentSpectrumIndex can be left over from another event. If the third spectrum of one event
    // was current, it is 2, and it stays 2 when an event with a single spectrum is selected; the
    // edit must then go to index 0.
    const int spectrumIndex = numSpectra == 1 ? 0 : currentSpectrumIndex;
    // A case that breaks goes on to the stepMap copy after the switch, which uses SelectorOf(id)
    // without a null test, so its id must have a selector there. Cases without one have to return.
    switch (id) {
    case OBS_CYCLIC_STEPS:
        if (cyclic)
            cyclic->kmax = cyclicSteps->Steps();
        break;
    case OBS_KMAX_STEPS:
        if (nonProp)
            nonProp->kmax = kmaxSteps->Steps();
        break;
    case OBS_KMIN_STEPS:
        if (nonProp)
            nonProp->kmin = kminSteps->Steps();
        break;
    case OBS_TRANSIENT_STEPS:
        if (auto* transient = dynamic_cast<ZTools::TransientEvent*>(&event))
            transient->cases = transientSteps->Steps();
        break;
    case OBS_SPECTRUM_STEPS:
        // The index is checked against the event's own list, as the event may hold fewer entries
        // than the index implies.
        if (spectrumEvent && spectrumIndex < spectrumEvent->spectrumSteps.Count())
            spectrumEvent->spectrumSteps[spectrumIndex] = spectrumSteps->Steps();
        break;
    case OBS_SPECTRUM:
        if (spectrumEvent && spectrumDisplay->Spectrum() && spectrumIndex < spectrumEvent->spectra.Count()) {
            spectrumEvent->spectra[spectrumIndex] = *spectrumDisplay->Spectrum();
            // Set back to 0 so that the count kept for the replaced spectrum does not stay with
            // the new one.
            spectrumEvent->numCycles = 0;
        }
        return true;
    case OBS_LOW_CYCLE_STEP:
        // The selector yields a list but the event holds one item, so the first is taken; an empty
        // list gives an item without a step.
        if (auto* low = dynamic_cast<ZTools::LowCycleRevEvent*>(&event))
            low->k = FirstItem(lowCycleStep);
        break;
    case OBS_CA_STATIC_STEP:
    case OBS_RC_STATIC_STEP:
        // Both high cycle kinds pass the cast to HighCycleEvent, so the comparison requires page
        // and event to agree. A constant amplitude id with a resonance event compares false with
        // true and writes nothing; with a constant amplitude event it compares false with false
        // and writes.
        if (high && (id == OBS_RC_STATIC_STEP) == (resonance != nullptr))
            high->kstat = FirstItem(SelectorOf(id));
        break;
    case OBS_CA_VIBRATORY_STEP:
    case OBS_RC_VIBRATORY_STEP:
        if (high && (id == OBS_RC_VIBRATORY_STEP) == (resonance != nullptr))
            high->kvib = FirstItem(SelectorOf(id));
        break;
    case OBS_FACTOR_TABLE:
        if (auto* multi = dynamic_cast<ZTools::MultiSpectraEvent*>(&event)) {
            // Columns and rows are replaced together, since each row's numbers are read by column
            // position.
            multi->spectrumSteps = factorTable->StepLists();
            multi->timePoints = factorTable->rows;
            // As with the cycles of a spectrum, the old count is not kept beside new data.
            multi->numTimePoints = 0;
        }
        return true;
    case OBS_STRESS_RATIO:
        if (cyclic)
            cyclic->r = number;
        return true;
    case OBS_RC_FREQUENCY:
        if (resonance)
            resonance->frequency = number;
        return true;
    case OBS_RC_RADIAL_ACC:
        if (resonance)
            resonance->radialAcc = number;
        return true;
    case OBS_RC_ENGINE_ORDER:
        if (resonance)
            resonance->engineOrder = number;
        return true;
    case OBS_RC_DAMPING:
        if (resonance)
            resonance->critDampRat = number;
        return true;
    case OBS_CURRENT_SPECTRUM: {
        // The event's own entries: changes through the selectors went into
        // the event, so the working copies may be behind it.
        const int index = static_cast<int>(number);
        // The index must exist in both lists, as both are read below; otherwise the display stays
        // on the spectrum it shows.
        if (!spectrumEvent || index < 0 || index >= spectrumEvent->spectrumSteps.Count() ||
            index >= spectrumEvent->spectra.Count())
            return true;
        spectrumStepLists = spectrumEvent->spectrumSteps;
        spectra = spectrumEvent->spectra;
        spectrumSteps->SetSteps(spectrumStepLists[index], stepMap, solverCode);
        spectrumDisplay->SetSpectrum(spectra[index]);
        // From here on, selector edits go to this spectrum: choosing "3" arrives as 2.0 and makes
        // index 2 current.
        currentSpectrumIndex = index;
        return true;
    }
    default:
        return false;
    }
    // A selector's map may hold an outside traction step it added.
    stepMap = SelectorOf(id)->StepMap();
    return true;
}

// All value types end here. Edits are dropped while an event is being loaded or when none is
// selected. The page gets the change first, and ApplySettingChange sees just the ids it declined.
void LoadSchedulePanel::OnChange(double value, int id)
{
    if (loading)
        return;
    LoadEvent* event = tree->SelectedEvent();
    if (!event)
        return;
    if (!ApplyPageChange(*event, id, value))
        ApplySettingChange(*event, id, value);
}

void LoadSchedulePanel::OnChange(int value, int id)
{
    // A double holds every 32-bit int exactly, so indices and counts survive the trip and can be
    // cast back.
    OnChange(static_cast<double>(value), id);
}

void LoadSchedulePanel::OnChange(bool value, int id)
{
    // Flags travel as 1.0 and 0.0. For a selector's flag the number is not used: the id alone says
    // which widget to read.
    OnChange(value ? 1.0 : 0.0, id);
}

long LoadSchedulePanel::onSelEvent(FXObject*, FXSelector, void*)
{
    // If nothing is selected the last event's page stays in view, but OnChange then finds no event
    // and writes nothing.
    if (LoadEvent* event = tree->SelectedEvent())
        ShowEvent(*event);
    return 1;
}

// Changes the number of spectra of the selected event and shows the first one. It does nothing for
// other kinds or for a count below 1, which the reads of index 0 below depend on.
void LoadSchedulePanel::SetNumSpectra(int n)
{
    auto* spectrumEvent = dynamic_cast<ZTools::SpectrumEvent*>(tree->SelectedEvent());
    if (!spectrumEvent || n < 1)
        return;
    // The event is resized first and the working copies are taken from it afterwards, so they have
    // the same length as its lists.
    spectrumEvent->SetNumSpectra(n);
    numSpectra = n;
    spectrumStepLists = spectrumEvent->spectrumSteps;
    spectra = spectrumEvent->spectra;
    ShowSpectrumHeader(n);
    spectrumSteps->SetSteps(spectrumStepLists[0], stepMap, solverCode);
    spectrumDisplay->SetSpectrum(spectra[0]);
    // `loading` is not set here, so this may come back through OnChange, which reloads spectrum 0
    // from the event that has just been resized.
    currentSpectrum.Set(0);
    // Set directly too, so the index is right even if the value was 0 already and nothing was
    // reloaded.
    currentSpectrumIndex = 0;
}

long LoadSchedulePanel::onCmdNumSpectra(FXObject*, FXSelector, void*)
{
    Z3DDialogBox box(this, FXString(), DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* panel = new NumSpectraPanel(box.container, &box);
    // The dialog starts from the present count, so accepting it unchanged asks for the same number
    // again.
    panel->numSpectra.Set(numSpectra);
    if (!box.execute(PLACEMENT_CURSOR))
        return 1;
    // An event keeps at least one spectrum: a smaller count is not applied.
    if (panel->numSpectra.value < 1)
        return 1;
    // Going from 1 to 3 also swaps the single header for the list with the items 1 to 3.
    SetNumSpectra(panel->numSpectra.value);
    return 1;
}
