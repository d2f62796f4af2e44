/*
 * Implements the base of the load event tree: identity and copying, moving events among their
 * siblings and containers, the load steps an event names, cycle and time totals, and temperatures.
 * A parent owns its children through unique pointers while each child keeps a plain pointer back,
 * so every move has to update both sides. Totals are computed from the children upwards.
 * Temperatures read from files are loaded at the first request and kept with the event. The id
 * counters and the installed temperature reader are shared by the whole process, and the code here
 * takes no lock on them.
 */
#include "growth/loading/LoadEvent.h"

#include "base/ExceptBase.h"
#include "base/Logger.h"
#include "base/TextCatalog.h"
#include "femodel/FemModel.h"
#include "femodel/FemResults.h"
#include "records/LoadStepMap.h"
#include "transforms/MeshTools.h"

#include <cstring>
#include <utility>

namespace ZTools {

namespace {

// Process-wide id counters: ordinary events count up the main one; events
// made by dynamic pairing take main + auxiliary, and the auxiliary counter
// restarts at every front point so that they get the same ids each time.
int gMainEventIds = 0;
int gAuxiliaryEventIds = 0;

// Stays null until InstallTemperatureReader is called; FileTemperature then warns and gives
// NO_TEMPERATURE.
LoadEvent::TemperatureReader gTemperatureReader = nullptr;

struct CodeName {
    int code;
    const char* name;
};

const CodeName kKindNames[] = {
    {LoadEvent::SIMPLE_CYCLIC, "SIMPLE_CYCLIC"},
    {LoadEvent::NON_PROP_CYCLIC, "NON_PROP_CYCLIC"},
    {LoadEvent::TRANSIENT, "TRANSIENT"},
    {LoadEvent::SPECTRUM, "SPECTRUM"},
    {LoadEvent::HOLD, "HOLD"},
    {LoadEvent::SCHEDULE, "SCHEDULE"},
    {LoadEvent::DYNAMIC_PAIR, "DYNAMIC_PAIR"},
    {LoadEvent::LOW_CYCLE_REVERSAL, "LOW_CYCLE_REVERSAL"},
    {LoadEvent::CONST_AMP_HIGH_CYCLE, "CONST_AMP_HIGH_CYCLE"},
    {LoadEvent::RESONANCE_BLOSSOM, "RESONANCE_BLOSSOM"},
    {LoadEvent::MULTI_SPECTRA, "MULTI_SPECTRA"},
};

const CodeName kTempSourceNames[] = {
    {LoadEvent::NO_TEMP, "NO_TEMP"},         {LoadEvent::CONSTANT, "CONSTANT"},
    {LoadEvent::T_AT_KMIN, "T_AT_KMIN"},     {LoadEvent::T_AT_KMAX, "T_AT_KMAX"},
    {LoadEvent::T_AT_HOLD, "T_AT_HOLD"},     {LoadEvent::INTERPOLATE, "INTERPOLATE"},
    {LoadEvent::FILE, "FILE"},
};

// In the order a word is matched on reading.
const CodeName kTempSolverNames[] = {
    {2, "ANSYS"}, {4, "ABAQUS"}, {8, "NASTRAN"}, {32, "TARMEK"}, {16, "SIERRA"},
};

// Gives the name of the first entry with this code, or UNKNOWN, so the result can be printed
// without a null check.
template <std::size_t N>
const char* NameOf(const CodeName (&table)[N], int code)
{
    for (const CodeName& entry : table) {
        if (entry.code == code)
            return entry.name;
    }
    return "UNKNOWN";
}

// The comparison is exact, including case. A word that is not in the table gives the caller's
// fallback, so a misspelt word cannot be told from the fallback itself.
template <std::size_t N>
int CodeOf(const CodeName (&table)[N], const char* word, int otherwise)
{
    for (const CodeName& entry : table) {
        if (std::strcmp(entry.name, word) == 0)
            return entry.code;
    }
    return otherwise;
}

// The number at the position, advancing it; false when the list is used up.
bool TakeNumber(const List<int>& numbers, int& position, int& number)
{
    if (position < 0 || position >= numbers.Count())
        return false;
    number = numbers[position++];
    return true;
}

} // namespace

const char* LoadEventKindName(int kind)
{
    return NameOf(kKindNames, kind);
}

const char* TempSourceName(int code)
{
    return NameOf(kTempSourceNames, code);
}

int TempSourceCode(const char* word)
{
    return CodeOf(kTempSourceNames, word, LoadEvent::NO_TEMP);
}

const char* TempSolverName(int code)
{
    return NameOf(kTempSolverNames, code);
}

// An unknown word gives 4, the code of ABAQUS in the table above.
int TempSolverCode(const char* word)
{
    return CodeOf(kTempSolverNames, word, 4);
}

void LoadEvent::InstallTemperatureReader(TemperatureReader reader)
{
    gTemperatureReader = reader;
}

// Even a plain default event draws an id from the main counter.
LoadEvent::LoadEvent() : LoadEvent(0, false) {}

// With the main counter at 40, the second auxiliary event after a reset gets id 42, while the main
// counter stays at 40.
LoadEvent::LoadEvent(int kind, bool auxiliary) : kind(kind)
{
    if (auxiliary) {
        ++gAuxiliaryEventIds;
        eventId = gMainEventIds + gAuxiliaryEventIds;
    } else {
        eventId = ++gMainEventIds;
    }
}

// The copy takes over the source's id and does not advance a counter.
LoadEvent::LoadEvent(const LoadEvent& other)
{
    CopyFields(other);
}

LoadEvent& LoadEvent::operator=(const LoadEvent& other)
{
    // Copying onto itself would replace the children by clones and destroy the old ones, leaving
    // pointers to them dangling.
    if (this != &other)
        CopyFields(other);
    return *this;
}

LoadEvent::~LoadEvent() = default;

void LoadEvent::CopyFields(const LoadEvent& other)
{
    // The copy names the same parent but is not in its list of children. Until it is inserted
    // somewhere, IndexInParent gives -1 and the move methods do nothing.
    parent = other.parent;
    // The copied children belong to this event; a link back to the source
    // would dangle once the source goes.
    List<std::unique_ptr<LoadEvent>> copies;
    for (const std::unique_ptr<LoadEvent>& child : other.children) {
        copies.Append(child->Clone());
        copies[-1]->parent = this;
    }
    children = std::move(copies);
    kind = other.kind;
    tempSource = other.tempSource;
    repeatCount = other.repeatCount;
    holdTime = other.holdTime;
    holdStep = other.holdStep;
    constTemp = other.constTemp;
    interpParam = other.interpParam;
    hasTemp = other.hasTemp;
    hasHold = other.hasHold;
    hasStatic = other.hasStatic;
    constantDadt = other.constantDadt;
    reverseSense = other.reverseSense;
    negKmaxGrowth = other.negKmaxGrowth;
    staticCases = other.staticCases;
    missionSteps = other.missionSteps;
    holdCases = other.holdCases;
    label = other.label;
    tempSolver = other.tempSolver;
    tempMeshFile = other.tempMeshFile;
    tempResultsFile = other.tempResultsFile;
    tempLoadStep = other.tempLoadStep;
    tempSubStep = other.tempSubStep;
    doMnpl = other.doMnpl;
    eventId = other.eventId;
    partName = other.partName;
    cyclesPerPass = other.cyclesPerPass;
    timePerPass = other.timePerPass;
    tempIndex = other.tempIndex;
    // The mesh tools are built over this model and these results, so the three are copied
    // together. A copy made after loading does not read the files again.
    tempModel = other.tempModel;
    tempResults = other.tempResults;
    tempMeshTools = other.tempMeshTools;
    // With these flags a copy neither retries a load that failed for the source nor repeats its
    // warning.
    tempLoadTried_ = other.tempLoadTried_;
    tempWarned_ = other.tempWarned_;
}

int LoadEvent::LastEventId()
{
    return gMainEventIds;
}

void LoadEvent::ResetAuxiliaryIds()
{
    gAuxiliaryEventIds = 0;
}

// Copies the tree below this event but none of its own fields: the result has the defaults of a
// new event and an id of its own. CopyFields relies on Clone for the children.
std::unique_ptr<LoadEvent> LoadEvent::Clone() const
{
    auto copy = std::make_unique<LoadEvent>();
    for (const std::unique_ptr<LoadEvent>& child : children)
        copy->AppendChild(child->Clone());
    return copy;
}

// Searches by address. Gives -1 for a root and also for an event whose parent does not hold it, as
// with a fresh copy, so callers test for a negative index before they touch the siblings.
int LoadEvent::IndexInParent() const
{
    if (parent == nullptr)
        return -1;
    for (int i = 0; i < parent->children.Count(); ++i) {
        if (parent->children[i].get() == this)
            return i;
    }
    return -1;
}

bool LoadEvent::HasNext() const
{
    const int index = IndexInParent();
    return index >= 0 && index + 1 < parent->children.Count();
}

bool LoadEvent::HasPrev() const
{
    return IndexInParent() > 0;
}

// A child of the root has no grandparent to move to, so it cannot move out.
bool LoadEvent::CanMoveOut() const
{
    return parent != nullptr && parent->parent != nullptr;
}

// Any later sibling that is a container will do, not just the adjacent one; MoveIntoNext searches
// in the same way.
bool LoadEvent::CanMoveIntoNext() const
{
    const int index = IndexInParent();
    if (index < 0)
        return false;
    for (int j = index + 1; j < parent->children.Count(); ++j) {
        if (parent->children[j]->IsContainer())
            return true;
    }
    return false;
}

void LoadEvent::RemoveFromParent()
{
    const int index = IndexInParent();
    if (index < 0)
        return;
    // Destroys this event: nothing of it may be used afterwards.
    parent->children.RemoveAt(index);
}

// Takes ownership and places the child ahead of the given sibling. A null sibling, or one that is
// not among the children, puts it at the end.
void LoadEvent::InsertChild(std::unique_ptr<LoadEvent> child, const LoadEvent* before)
{
    // Set before the move below, which leaves the child pointer empty.
    child->parent = this;
    if (before != nullptr) {
        for (int i = 0; i < children.Count(); ++i) {
            if (children[i].get() == before) {
                children.Insert(i, std::move(child));
                return;
            }
        }
    }
    children.Append(std::move(child));
}

void LoadEvent::MoveUp()
{
    const int index = IndexInParent();
    if (index <= 0)
        return;
    // Swaps the owning pointers; the events keep their addresses, so pointers to them stay valid.
    std::swap(parent->children[index], parent->children[index - 1]);
}

void LoadEvent::MoveDown()
{
    const int index = IndexInParent();
    if (index < 0 || index + 1 >= parent->children.Count())
        return;
    std::swap(parent->children[index], parent->children[index + 1]);
}

void LoadEvent::MoveIntoNext()
{
    const int index = IndexInParent();
    if (index < 0)
        return;
    List<std::unique_ptr<LoadEvent>>& siblings = parent->children;
    for (int j = index + 1; j < siblings.Count(); ++j) {
        if (!siblings[j]->IsContainer())
            continue;
        // The plain pointer is taken before the removal below, which shifts the later siblings
        // down and makes j stale.
        LoadEvent* container = siblings[j].get();
        // Ownership is lifted out first, so that RemoveAt drops an empty slot and does not destroy
        // this event. With siblings A, B and C, where only C is a container, moving A leaves B and
        // C, with A as the first child of C.
        std::unique_ptr<LoadEvent> self = std::move(siblings[index]);
        siblings.RemoveAt(index);
        parent = container;
        if (container->children.Count() == 0)
            container->children.Append(std::move(self));
        else
            container->children.Insert(0, std::move(self));
        return;
    }
}

void LoadEvent::MoveOut()
{
    if (!CanMoveOut())
        return;
    // Both positions are looked up before anything moves, because IndexInParent depends on the
    // parent link that changes below.
    const int index = IndexInParent();
    const int parentIndex = parent->IndexInParent();
    if (index < 0 || parentIndex < 0)
        return;
    LoadEvent* oldParent = parent;
    LoadEvent* grandparent = oldParent->parent;
    std::unique_ptr<LoadEvent> self = std::move(oldParent->children[index]);
    oldParent->children.RemoveAt(index);
    parent = grandparent;
    // The event lands directly behind its old container: if that is at index 1 of three, the event
    // goes to index 2. Taking it out of the old container does not shift the grandparent's list.
    if (parentIndex + 1 >= grandparent->children.Count())
        grandparent->children.Append(std::move(self));
    else
        grandparent->children.Insert(parentIndex + 1, std::move(self));
}

// A hold needs at least one load case and a time that is positive or FOREVER; a static part needs
// at least one case. Parts that are switched off are not checked.
bool LoadEvent::BaseComplete() const
{
    if (hasHold && (holdCases.items.Count() == 0 || !(holdTime == FOREVER || holdTime > 0.0)))
        return false;
    if (hasStatic && staticCases.items.Count() == 0)
        return false;
    return true;
}

bool LoadEvent::IsComplete() const
{
    return BaseComplete();
}

void LoadEvent::CollectExternal(const LoadStepList& list, List<ExternalStepRef>& steps)
{
    if (list.items.Count() == 1)
        CollectExternal(list.items[0], steps);
}

// A negative step number marks a step that lives in external files. Other items are passed over.
void LoadEvent::CollectExternal(const LoadStepList::LoadStepItem& item, List<ExternalStepRef>& steps)
{
    if (item.step >= 0)
        return;
    ExternalStepRef ref;
    ref.step = item.step;
    ref.subStep = item.subStep;
    ref.scale = item.scale;
    ref.solver = item.solver;
    ref.modelFile = item.modelFile;
    ref.resultsFile = item.resultsFile;
    steps.Append(ref);
}

// The sequence hold, static, mission is the one in which AssignExternalSteps uses up its numbers.
// Changing it in one place alone would give steps the numbers meant for another list.
void LoadEvent::CollectExternalSteps(List<ExternalStepRef>& steps) const
{
    CollectExternal(holdCases, steps);
    CollectExternal(staticCases, steps);
    CollectExternal(missionSteps, steps);
}

void LoadEvent::AssignExternal(LoadStepList& list, const List<int>& numbers, int& position)
{
    bool changed = false;
    for (LoadStepList::LoadStepItem& item : list.items) {
        // A number is used up just for a negative step: steps -1, 3, -2 with the numbers 7 and 8
        // become 7, 3, 8. When the numbers run out, the remaining steps stay negative.
        if (item.step < 0 && TakeNumber(numbers, position, item.step))
            changed = true;
    }
    // Pairs resolved before name no result set of the new steps.
    if (changed)
        list.resolved.Clear();
}

void LoadEvent::AssignStep(LoadStepList::LoadStepItem& item, const List<int>& numbers, int& position)
{
    TakeNumber(numbers, position, item.step);
}

void LoadEvent::AssignExternalSteps(const List<int>& numbers, int& position)
{
    AssignExternal(holdCases, numbers, position);
    AssignExternal(staticCases, numbers, position);
    AssignExternal(missionSteps, numbers, position);
}

// Collects sub-steps without duplicates under their step. The items (3, none), (3, 2) and (3, 2)
// give step 3 with the single sub-step 2.
void LoadEvent::AddToStepSet(const LoadStepList::LoadStepItem& item, Dict<int, List<int>>& set)
{
    List<int>* subSteps = set.Find(item.step);
    if (subSteps == nullptr) {
        set.Set(item.step, List<int>());
        subSteps = set.Find(item.step);
    }
    // The step has its entry by now, so a step named without a sub-step still appears in the set,
    // with an empty list.
    if (item.subStep == LoadStepList::SUB_NONE)
        return;
    for (int subStep : *subSteps) {
        if (subStep == item.subStep)
            return;
    }
    subSteps->Append(item.subStep);
}

void LoadEvent::AddToStepSet(const LoadStepList& list, Dict<int, List<int>>& set)
{
    for (const LoadStepList::LoadStepItem& item : list.items)
        AddToStepSet(item, set);
}

// Covers the hold and static cases; missionSteps are not part of this set.
Dict<int, List<int>> LoadEvent::LoadStepSet() const
{
    Dict<int, List<int>> set;
    AddToStepSet(holdCases, set);
    AddToStepSet(staticCases, set);
    return set;
}

void LoadEvent::ClearLoadSteps()
{
    holdCases.Clear();
    staticCases.Clear();
}

// Sums repeatCount times cyclesPerPass over the children: 3 times 10 plus 2 times 5 gives 40. The
// container's own repeatCount is not multiplied in, but FOREVER there or in a child makes the
// total FOREVER.
void LoadEvent::ContainerCyclesPerPass()
{
    // The children come first, since the sum reads their totals. This runs before the early
    // return, so their values are fresh even in an endless container.
    for (std::unique_ptr<LoadEvent>& child : children)
        child->ComputeCyclesPerPass();
    if (repeatCount == FOREVER) {
        cyclesPerPass = FOREVER;
        return;
    }
    int sum = 0;
    for (const std::unique_ptr<LoadEvent>& child : children) {
        if (child->repeatCount == FOREVER || child->cyclesPerPass == FOREVER) {
            cyclesPerPass = FOREVER;
            return;
        }
        sum += child->repeatCount * child->cyclesPerPass;
    }
    cyclesPerPass = sum;
}

// Works like ContainerCyclesPerPass, except that a holdTime of FOREVER on the container also makes
// its time endless.
void LoadEvent::ContainerTimePerPass()
{
    for (std::unique_ptr<LoadEvent>& child : children)
        child->ComputeTimePerPass();
    if (repeatCount == FOREVER || holdTime == FOREVER) {
        timePerPass = FOREVER;
        return;
    }
    double sum = 0.0;
    for (const std::unique_ptr<LoadEvent>& child : children) {
        // FOREVER is a marker and not a quantity, so it has to be caught before it enters the sum.
        if (child->repeatCount == FOREVER || child->timePerPass == FOREVER) {
            timePerPass = FOREVER;
            return;
        }
        sum += child->repeatCount * child->timePerPass;
    }
    timePerPass = sum;
}

double LoadEvent::Temperature(const Trivex& point, const PointLoadData&, const List<double>&, LoadStepMap&,
                              const GrowthParams&)
{
    return BaseTemperature(point);
}

// No source gives plain 0, while a source that needs the paired load steps, such as T_AT_KMIN,
// cannot be answered from a point alone and gives NO_TEMPERATURE.
double LoadEvent::BaseTemperature(const Trivex& point)
{
    switch (tempSource) {
    case NO_TEMP:
        return 0.0;
    case CONSTANT:
        return constTemp;
    case FILE:
        return FileTemperature(point);
    default:
        return NO_TEMPERATURE;
    }
}

bool LoadEvent::TemperatureApplies() const
{
    if (kind == MULTI_SPECTRA)
        return false;
    // Inside a dynamic pair the reversal and high-cycle kinds take their
    // temperature by the pair's source (PairedTemperature).
    const int pairedKinds = LOW_CYCLE_REVERSAL | CONST_AMP_HIGH_CYCLE | RESONANCE_BLOSSOM;
    // Kinds are single bits, so one mask tests the three at once. Without a parent the event's own
    // source decides.
    const LoadEvent* source = (kind & pairedKinds) != 0 && parent != nullptr ? parent : this;
    return source->tempSource != NO_TEMP;
}

double LoadEvent::PairedTemperature(const Trivex& point, const LoadStepList::LoadStepItem& item,
                                    const List<double>& temperatures, LoadStepMap& map)
{
    if (parent == nullptr)
        return BaseTemperature(point);
    switch (parent->tempSource) {
    case NO_TEMP:
        return 0.0;
    case T_AT_KMIN:
    case T_AT_KMAX:
    case INTERPOLATE: {
        // Without step temperatures, or with a step number below 1, there is nothing to look up
        // and the result is 0. An index outside the list also gives 0.
        if (temperatures.Count() == 0 || item.step < 1)
            return 0.0;
        const int index = map.ResultIndex(item.step, item.subStep);
        return index >= 0 && index < temperatures.Count() ? temperatures[index] : 0.0;
    }
    default:
        return BaseTemperature(point);
    }
}

// Warns once per event, whatever the reason: after the first warning, later ones with another
// reason stay silent too. This keeps a front with many points from flooding the log.
void LoadEvent::WarnNoFileTemperature(const char* reason)
{
    if (tempWarned_)
        return;
    tempWarned_ = true;
    // The catalogue's results live in two rotating buffers that the next
    // translations overwrite: keep copies of our own.
    const String format(TextCatalog::Instance().TranslateC("Load event %d: %s"));
    const String text(TextCatalog::Instance().TranslateC(reason));
    Logger::Instance().Warning(format.CStr(), eventId, text.CStr());
}

// Needs an installed reader, which FileTemperature checks before the call. Returns false when the
// reader fails or leaves the model or the results empty.
bool LoadEvent::LoadTemperatureModel()
{
    std::unique_ptr<FemModel> model;
    std::unique_ptr<FemResults> results;
    try {
        if (!gTemperatureReader(tempSolver, tempMeshFile, tempResultsFile, model, results) || !model || !results)
            return false;
        // Built from the local objects before the members are set, so a failure here leaves the
        // event's members as they were. Moving the ownership afterwards does not move the model or
        // the results themselves.
        auto tools = std::make_shared<MeshTools>(*model, results.get());
        tempModel = std::move(model);
        tempResults = std::move(results);
        tempMeshTools = std::move(tools);
    } catch (const ExceptBase&) {
        // A temperature model the mesh tools cannot take counts as unreadable.
        return false;
    }
    return true;
}

// Loads the files at the first request and then answers from the mesh tools. Every failure gives
// NO_TEMPERATURE.
double LoadEvent::FileTemperature(const Trivex& point)
{
    if (!tempMeshTools && !tempLoadTried_) {
        // Set before the attempt, so that a failed load is not repeated for each further front
        // point.
        tempLoadTried_ = true;
        if (gTemperatureReader == nullptr) {
            WarnNoFileTemperature("no reader for the temperature files of this solver");
            return NO_TEMPERATURE;
        }
        if (!LoadTemperatureModel()) {
            WarnNoFileTemperature("the temperature files could not be read");
            return NO_TEMPERATURE;
        }
    }
    // Reached without tools when an earlier attempt has failed; the warning was given then.
    if (!tempMeshTools)
        return NO_TEMPERATURE;
    double value = 0.0;
    const ResultsId step{tempLoadStep, tempSubStep};
    // A point without a temperature does not discard the model, so other points can still get
    // theirs.
    if (!tempMeshTools->TemperatureAtPoint(point, value, step)) {
        WarnNoFileTemperature("no temperature at a front point");
        return NO_TEMPERATURE;
    }
    return value;
}

} // namespace ZTools
