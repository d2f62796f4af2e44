/*
 * Holds a tree of load events and goes through it in two ways: queries and bulk operations visit
 * nodes in pre-order, while Iterator plays the schedule load point by load point with its repeats.
 * WalkTree and LoadEventWalker keep their path in lists instead of recursing. In Iterator,
 * PushDescend goes down to an event that is no SCHEDULE, Next steps within that event, and Advance
 * finds the next one when a level is finished. NumberEvents and CollectEvents both write
 * tempIndex, so for a node that both reach, the later call's number counts.
 */
#include "growth/loading/FatigueLoadSchedule.h"

#include "growth/loading/LoadEventKinds.h"

namespace ZTools {

namespace {

bool IsSchedule(const LoadEvent* event)
{
    return event->kind == LoadEvent::SCHEDULE;
}

// Visits the tree in pre-order, descending into the children of the nodes
// that `descend` accepts, until `visit` answers false. Iterative, so that a
// deep tree cannot exhaust the stack.
template <class Node, class Descend, class Visit>
void WalkTree(Node* root, Descend descend, Visit visit)
{
    if (root == nullptr || !visit(root) || !descend(root))
        return;
    List<Pair<Node*, int>> path;
    path.Append({root, 0});
    while (path.Count() > 0) {
        Node* node = path[-1].first;
        const int index = path[-1].second;
        if (index >= node->children.Count()) {
            path.RemoveLast();
            continue;
        }
        // Advanced before the child is appended, because path[-1] names the child from then on.
        path[-1].second = index + 1;
        Node* child = node->children[index].get();
        if (!visit(child))
            return;
        if (descend(child))
            path.Append({child, 0});
    }
}

// Visits the nodes that are no SCHEDULE, reached through SCHEDULE nodes.
template <class Node, class Visit>
void WalkLeaves(Node* root, Visit visit)
{
    // SCHEDULE nodes answer true without reaching the visitor, so the visitor alone decides when
    // to stop. A DYNAMIC_PAIR is visited as a leaf and its children are not.
    WalkTree(root, IsSchedule, [&visit](Node* node) { return IsSchedule(node) || visit(node); });
}

// Merging {1: [2, 3], 4: [1]} into {1: [1, 2]} gives {1: [1, 2, 3], 4: [1]}: a new key takes the
// whole list, a known one gains the sub-steps it lacks.
void MergeStepSet(const Dict<int, List<int>>& from, Dict<int, List<int>>& into)
{
    for (const auto& entry : from) {
        List<int>* subSteps = into.Find(entry.key);
        if (subSteps == nullptr) {
            into.Set(entry.key, entry.value);
            continue;
        }
        for (int subStep : entry.value) {
            bool present = false;
            for (int known : *subSteps)
                present = present || known == subStep;
            if (!present)
                subSteps->Append(subStep);
        }
    }
}

std::unique_ptr<FatigueLoadScheduleBase> MakeLoadSchedule()
{
    return std::make_unique<FatigueLoadSchedule>();
}

} // namespace

// LoadEventWalker

void LoadEventWalker::Start()
{
    stack.Clear();
    indices.Clear();
    if (root == nullptr)
        return;
    stack.Append(root);
    indices.Append(0);
}

void LoadEventWalker::Next()
{
    if (!IsValid())
        return;
    const LoadEvent* node = Current();
    if (node->children.Count() > 0 && (mode == ALL_NODES || node->kind != LoadEvent::DYNAMIC_PAIR)) {
        stack.Append(node->children[0].get());
        indices.Append(0);
        return;
    }
    // Climbs until a level has a child left. Both lists shrink together, as indices[-1] must
    // belong to the node on top; once the root is removed the walk is over.
    for (;;) {
        stack.RemoveLast();
        indices.RemoveLast();
        if (!IsValid())
            return;
        if (indices[-1] + 1 < Current()->children.Count())
            break;
    }
    const int next = ++indices[-1];
    stack.Append(Current()->children[next].get());
    indices.Append(0);
}

// FatigueLoadSchedule::Iterator

FatigueLoadSchedule::Iterator::Iterator(LoadEvent* root, PointLoadData* pointData,
                                        ZTools::EventTemperatures* temperatures, void* context, bool endless,
                                        GrowthParams* growthParams)
    : pointData(pointData), temperatures(temperatures), context(context), root(root), endless(endless),
      growthParams(growthParams)
{
}

// Pushes the event and, through first children, the levels below it down to the first event that
// is no SCHEDULE. False means that the chain ended in an empty SCHEDULE; the schedules above that
// one stay on the stack, so Advance must follow.
bool FatigueLoadSchedule::Iterator::PushDescend(LoadEvent* event)
{
    for (;;) {
        // A SCHEDULE without children has no load point: it is run through
        // at once and the caller moves on to what follows it.
        if (IsSchedule(event) && event->children.Count() == 0)
            return false;
        StackEntry entry;
        entry.event = event;
        stack.Append(entry);
        if (!IsSchedule(event))
            return true;
        event = event->children[0].get();
    }
}

void FatigueLoadSchedule::Iterator::Start()
{
    stack.Clear();
    if (root != nullptr && !PushDescend(root))
        Advance();
}

void FatigueLoadSchedule::Iterator::Next()
{
    if (!IsValid())
        return;
    StackEntry& top = Top();
    // Load points run fastest, then passes: an event of 2 load points and 3 passes under a
    // schedule yields 6 steps before its level is left.
    if (++top.cycle < top.event->NumLoadPoints())
        return;
    top.cycle = 0;
    // Without endless, an event that is itself the root ends after one pass, and so does a FOREVER
    // event inside a schedule. With endless, a FOREVER event keeps its pass count at 0.
    if (stack.Count() > 1 || endless) {
        if (top.event->repeatCount == LoadEvent::FOREVER) {
            if (endless) {
                top.pass = 0;
                return;
            }
        } else if (++top.pass < top.event->repeatCount) {
            return;
        }
    }
    stack.RemoveLast();
    Advance();
}

// Moves on from a finished level: the next child of the enclosing schedule,
// else its next pass, else up. A schedule whose whole pass was run through
// in this call without a load point never yields one, so it is not restarted
// again: that ends an inner FOREVER schedule of empty schedules.
void FatigueLoadSchedule::Iterator::Advance()
{
    List<int> restartedLevels;
    while (IsValid()) {
        const int level = stack.Count() - 1;
        // Fetched anew each round, since PushDescend can add levels even when it answers false.
        StackEntry& entry = Top();
        LoadEvent* event = entry.event;
        if (++entry.child < event->children.Count()) {
            if (PushDescend(event->children[entry.child].get()))
                return;
            continue;
        }
        int limit = 0;
        if (event->repeatCount == LoadEvent::FOREVER) {
            // The endless flag matters here for the root alone; an inner FOREVER schedule starts
            // over without it.
            if (stack.Count() == 1 && !endless) {
                stack.RemoveLast();
                return;
            }
            entry.pass = 0;
            limit = 1;
        } else {
            ++entry.pass;
            limit = event->repeatCount;
        }
        bool restarted = false;
        for (int done : restartedLevels)
            restarted = restarted || done == level;
        // A FOREVER schedule gets here with pass 0 and limit 1, so the count does not stop it.
        // With a repeat count of 3, passes 1 and 2 start over and pass 3 leaves the level.
        if (entry.pass < limit && !restarted && event->children.Count() > 0) {
            entry.child = 0;
            restartedLevels.Append(level);
            if (PushDescend(event->children[0].get()))
                return;
            continue;
        }
        stack.RemoveLast();
    }
}

// FatigueLoadSchedule

FatigueLoadSchedule::FatigueLoadSchedule() : root(std::make_unique<ScheduleEvent>()) {}

// The copy gets its own tree, while the K values, temperatures and step map of a prepared point
// are left behind, so the copy has to be prepared itself.
FatigueLoadSchedule::FatigueLoadSchedule(const FatigueLoadSchedule& other)
    : FatigueLoadScheduleBase(other), root(other.root->Clone())
{
}

FatigueLoadSchedule& FatigueLoadSchedule::operator=(const FatigueLoadSchedule& other)
{
    if (this != &other) {
        FatigueLoadScheduleBase::operator=(other);
        root = other.root->Clone();
    }
    return *this;
}

FatigueLoadSchedule::~FatigueLoadSchedule() = default;

std::unique_ptr<FatigueLoadScheduleBase> FatigueLoadSchedule::Clone() const
{
    return std::make_unique<FatigueLoadSchedule>(*this);
}

std::unique_ptr<FatigueLoadSchedule> FatigueLoadSchedule::ReadNew(FileIterator& in)
{
    auto schedule = std::make_unique<FatigueLoadSchedule>();
    // Whatever Read throws is turned into null and the reason is lost; call Read directly where
    // the message is needed.
    try {
        schedule->Read(in);
    } catch (...) {
        return nullptr;
    }
    return schedule;
}

void FatigueLoadSchedule::AddEvent(std::unique_ptr<LoadEvent> event)
{
    root->InsertChild(std::move(event), nullptr);
}

void FatigueLoadSchedule::SetRepeatCount(int count)
{
    root->repeatCount = count;
}

List<Pair<int, const LoadEvent*>> FatigueLoadSchedule::ListEvents() const
{
    List<Pair<int, const LoadEvent*>> events;
    // SCHEDULE nodes use up numbers without being listed. A root with A, a schedule holding B, and
    // C lists A as 1, B as 3 and C as 4.
    int number = -1;
    WalkTree(static_cast<const LoadEvent*>(root.get()), IsSchedule, [&](const LoadEvent* node) {
        ++number;
        if (!IsSchedule(node))
            events.Append({number, node});
        return true;
    });
    return events;
}

int FatigueLoadSchedule::EventKinds() const
{
    int kinds = 0;
    WalkTree(
        static_cast<const LoadEvent*>(root.get()),
        [](const LoadEvent* node) { return IsSchedule(node) || node->kind == LoadEvent::DYNAMIC_PAIR; },
        [&kinds](const LoadEvent* node) {
            kinds |= node->kind;
            return true;
        });
    return kinds;
}

bool FatigueLoadSchedule::IsComplete() const
{
    // A schedule without leaves counts as complete, since nothing answers otherwise.
    bool complete = true;
    WalkLeaves(static_cast<const LoadEvent*>(root.get()), [&complete](const LoadEvent* node) {
        complete = node->IsComplete();
        return complete;
    });
    return complete;
}

bool FatigueLoadSchedule::HasCycles() const
{
    bool found = false;
    WalkLeaves(static_cast<const LoadEvent*>(root.get()), [&found](const LoadEvent* node) {
        // Overwritten at each leaf, but the walk stops at the first hit, so a true result stays.
        found = node->IsCyclic();
        return !found;
    });
    return found;
}

bool FatigueLoadSchedule::HasHolds() const
{
    bool found = false;
    WalkLeaves(static_cast<const LoadEvent*>(root.get()), [&found](const LoadEvent* node) {
        found = node->HasHoldPart();
        return !found;
    });
    return found;
}

bool FatigueLoadSchedule::HasDynamicPairs() const
{
    LoadEventWalker walker(root.get(), LoadEventWalker::ALL_NODES);
    for (walker.Start(); walker.IsValid(); walker.Next()) {
        if (walker.Current()->kind == LoadEvent::DYNAMIC_PAIR)
            return true;
    }
    return false;
}

Dict<int, List<int>> FatigueLoadSchedule::LoadStepSet() const
{
    Dict<int, List<int>> set;
    WalkLeaves(static_cast<const LoadEvent*>(root.get()), [&set](const LoadEvent* node) {
        MergeStepSet(node->LoadStepSet(), set);
        return true;
    });
    return set;
}

void FatigueLoadSchedule::ClearLoadSteps()
{
    WalkLeaves(root.get(), [](LoadEvent* node) {
        node->ClearLoadSteps();
        return true;
    });
}

int FatigueLoadSchedule::NumberEvents()
{
    int count = 0;
    LoadEventWalker walker(root.get(), LoadEventWalker::ALL_NODES);
    for (walker.Start(); walker.IsValid(); walker.Next()) {
        // A DYNAMIC_PAIR and its children are counted too: a pair with two leaf children at the
        // start of the tree takes 0, 1 and 2.
        if (!IsSchedule(walker.Current()))
            walker.Current()->tempIndex = count++;
    }
    return count;
}

bool FatigueLoadSchedule::CollectEvents(List<LoadEvent*>& events)
{
    bool hasPairs = false;
    LoadEventWalker walker(root.get(), LoadEventWalker::ALL_NODES);
    for (walker.Start(); walker.IsValid(); walker.Next()) {
        LoadEvent* node = walker.Current();
        if (IsSchedule(node))
            continue;
        if (node->kind == LoadEvent::DYNAMIC_PAIR) {
            hasPairs = true;
            continue;
        }
        // Taken before the append, so events[tempIndex] is this node even when the list came in
        // with entries. The tree keeps ownership of the nodes.
        node->tempIndex = events.Count();
        events.Append(node);
    }
    return hasPairs;
}

List<double> FatigueLoadSchedule::EventTemperatures(const List<LoadEvent*>& events, const Trivex& point,
                                                    const PointLoadData& kData, const List<double>& temperatures,
                                                    LoadStepMap& map, const GrowthParams& params)
{
    // Results keep the order of the list, so after CollectEvents an event's tempIndex also finds
    // its temperature.
    List<double> values;
    for (LoadEvent* event : events)
        values.Append(event->Temperature(point, kData, temperatures, map, params));
    return values;
}

List<ExternalStepRef> FatigueLoadSchedule::ExternalSteps() const
{
    List<ExternalStepRef> steps;
    WalkLeaves(static_cast<const LoadEvent*>(root.get()), [&steps](const LoadEvent* node) {
        node->CollectExternalSteps(steps);
        return true;
    });
    return steps;
}

void InstallLoadSchedule()
{
    FatigueLoadScheduleBase::InstallFactory(MakeLoadSchedule);
}

} // namespace ZTools
