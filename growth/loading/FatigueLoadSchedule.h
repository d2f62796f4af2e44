#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/Pair.h"
#include "growth/loading/ExplainedError.h"
#include "growth/loading/LoadEvent.h"
#include "records/FatigueLoadScheduleBase.h"
#include "records/LoadStepMap.h"

#include <memory>

namespace ZTools {

class CrackGrowthData;
class ModelMaterials;
struct EventTemperatures;

/// A depth-first, pre-order walk over the nodes of an event tree.
struct LoadEventWalker {
    /// Visit every node.
    static constexpr int ALL_NODES = 0;
    /// Do not descend into DYNAMIC_PAIR nodes.
    static constexpr int SKIP_PAIRED = 2;

    LoadEventWalker(LoadEvent* root, int mode) : root(root), mode(mode) {}

    /// Stands on the root.
    void Start();
    /// Whether the walk stands on a node.
    bool IsValid() const { return stack.Count() > 0; }
    /// The current node.
    LoadEvent* Current() const { return stack[-1]; }
    /// Steps to the next node in pre-order.
    void Next();

    LoadEvent* root;
    ZTools::List<LoadEvent*> stack;   ///< path from the root to the current node
    ZTools::List<int> indices;        ///< per level, the index of the child visited below it
    int mode;
};

/// The load schedule of a growth analysis: a tree of load events under a
/// SCHEDULE root, with the queries and bulk operations over the whole tree.
class FatigueLoadSchedule : public FatigueLoadScheduleBase {
public:
    /// A bad section head, VERSION line or closing line, or an event block
    /// or load-step list that breaks the format; says where and what.
    class FormatError : public ExplainedError<FatigueLoadScheduleBase::FormatError> {};
    /// A version above 2.
    class VersionError : public ExplainedError<FatigueLoadScheduleBase::VersionError> {};

    /// Steps through the schedule load point by load point, pass by pass.
    class Iterator {
    public:
        /// One level of the path of active events.
        struct StackEntry {
            int cycle = 0;       ///< load point within the current pass of the event
            int child = 0;       ///< for a SCHEDULE: the child being run
            int pass = 0;        ///< passes of the event completed
            double time = 0.0;   ///< time already spent in the event (the caller's)
            LoadEvent* event = nullptr;
        };

        /// An iterator over the tree under root; the data pointers are handed
        /// on to cycle generation, `context` is kept for the caller.
        Iterator(LoadEvent* root, PointLoadData* pointData, ZTools::EventTemperatures* temperatures, void* context,
                 bool endless, GrowthParams* growthParams);

        /// Stands on the first load point.
        void Start();
        /// Whether the iterator stands on a load point.
        bool IsValid() const { return stack.Count() > 0; }
        /// The innermost active level.
        StackEntry& Top() { return stack[-1]; }
        /// Steps to the next load point.
        void Next();
        /// The cycle of the current load point at fraction x, with the pass
        /// and the hold time left of the innermost level; the default record
        /// without a load point or without point data.
        EventCycle CurrentCycle(double x);

        PointLoadData* pointData;
        ZTools::EventTemperatures* temperatures;
        void* context;
        LoadEvent* root;
        ZTools::List<StackEntry> stack;
        /// Repeat FOREVER parts at the top level without end too.
        bool endless;
        GrowthParams* growthParams;

    private:
        bool PushDescend(LoadEvent* event);
        void Advance();
    };

    /// A schedule of a SCHEDULE root without children, repeated once.
    FatigueLoadSchedule();
    /// A deep copy.
    FatigueLoadSchedule(const FatigueLoadSchedule& other);
    FatigueLoadSchedule& operator=(const FatigueLoadSchedule& other);
    ~FatigueLoadSchedule() override;

    /// A deep copy of the schedule.
    std::unique_ptr<FatigueLoadScheduleBase> Clone() const override;
    /// A new schedule read from the section; null when the reader throws.
    static std::unique_ptr<FatigueLoadSchedule> ReadNew(ZTools::FileIterator& in);

    /// Reads a FATIGUE_LOAD_SCHEDULE section; the events read are appended to
    /// the root's children. On an error nothing of the schedule changes.
    /// Throws FormatError, VersionError, LoadSpectrum::FormatError or
    /// FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in) override;
    /// Writes the section (version 2), every line behind the prefix.
    void Write(std::ostream& out, const ZTools::String& prefix) const override;
    /// Reads the lines form: "VERSION: n" and the root's block. Throws as Read;
    /// on an error nothing of the schedule changes.
    void ReadLines(const ZTools::List<ZTools::String>& lines);
    /// The lines form: "VERSION: 2" and the root's lines.
    ZTools::List<ZTools::String> FormatText() const;
    /// A schedule of one non-proportional cycle per load-step pair of a
    /// mission file; its residual and high-cycle steps are added to the map.
    /// On an error the map stays as it was. Throws FormatError (naming the
    /// file and line) or FileIterator::NumValuesExc.
    static std::unique_ptr<FatigueLoadSchedule> ReadMission(ZTools::FileIterator& in, LoadStepMap& map);

    /// Appends the event to the root's children.
    void AddEvent(std::unique_ptr<LoadEvent> event);
    /// Sets the root's repeat count (-1 for FOREVER).
    void SetRepeatCount(int count);

    /// The leaves reached through SCHEDULE nodes, each with its pre-order
    /// number among those nodes (the root is 0).
    ZTools::List<ZTools::Pair<int, const LoadEvent*>> ListEvents() const;
    /// OR of the kinds of all nodes, through SCHEDULE and DYNAMIC_PAIR nodes.
    int EventKinds() const;
    /// Every leaf reached through SCHEDULE nodes is complete.
    bool IsComplete() const;
    /// Some leaf reached through SCHEDULE nodes makes cycles.
    bool HasCycles() const;
    /// Some leaf reached through SCHEDULE nodes has a hold part.
    bool HasHolds() const;
    /// The tree holds a DYNAMIC_PAIR node.
    bool HasDynamicPairs() const;
    /// The merged load-step sets of the leaves reached through SCHEDULE nodes.
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const;
    /// Empties the load-step lists of the leaves reached through SCHEDULE nodes.
    void ClearLoadSteps();
    /// Numbers every node but SCHEDULE nodes in pre-order (tempIndex); returns the count.
    int NumberEvents();
    /// Appends (and numbers by their place in the list) every node but
    /// SCHEDULE and DYNAMIC_PAIR nodes; true when the tree has a DYNAMIC_PAIR.
    bool CollectEvents(ZTools::List<LoadEvent*>& events);
    /// The Temperature of each event of the list, in order.
    static ZTools::List<double> EventTemperatures(const ZTools::List<LoadEvent*>& events, const ZTools::Trivex& point,
                                                  const PointLoadData& kData, const ZTools::List<double>& temperatures,
                                                  LoadStepMap& map, const GrowthParams& params);
    /// The outside load steps: one record per list that holds a single
    /// outside step, children of DYNAMIC_PAIR nodes not visited.
    ZTools::List<ExternalStepRef> ExternalSteps() const;
    /// Runs the dynamic pairing (DynamicPairEvent::PairEvents, same arguments)
    /// of every DYNAMIC_PAIR node in walk order.
    void PairDynamicEvents(int dumpIndex, double fraction, const PointLoadData* loadData,
                           const ZTools::EventTemperatures* temperatures, const GrowthParams* growthParams,
                           ZTools::List<double>& tempsCurrent, ZTools::List<double>& tempsNext, bool recordPlots,
                           ZTools::List<ZTools::List<double>>& sequencePlot,
                           ZTools::List<ZTools::List<double>>& pairPlot, bool dumps);

    /// Prepares a crack-front point for cycle generation: the point's K (held
    /// by the schedule until the next preparation), load-step map and, with
    /// crystallographic K, its resolved values per result set into `data`; the
    /// temperatures of the listed events into `temperatures`; with the
    /// resolved-shear K rule, the point's compliance into the parameters.
    /// Then pairs every DYNAMIC_PAIR at the point (the point index numbering
    /// the pair dump files, written with `dumps`; plot data of spectrum counts
    /// into the plot lists, when given, with `recordPlots`), and the new
    /// events' temperatures extend the current list.
    void GenerateCycles(int crackStep, int front, int point, CrackGrowthData& growth, GrowthParams& params,
                        ModelMaterials* materials, PointLoadData& data, ZTools::EventTemperatures& temperatures,
                        bool recordPlots = false, ZTools::List<ZTools::List<double>>* sequencePlot = nullptr,
                        ZTools::List<ZTools::List<double>>* pairPlot = nullptr, bool dumps = false);
    /// The same between a crack step and the next one: K and temperatures
    /// are interpolated towards the next step's data; the pairing runs at
    /// fraction x and extends both temperature lists, without plots or dumps.
    void GenerateCyclesBetween(int crackStep, int front, int point, double x, ModelMaterials* materials,
                               const PointStepData& next, const ZTools::List<double>& nextTemperatures,
                               CrackGrowthData& growth, GrowthParams& params, PointLoadData& data,
                               ZTools::EventTemperatures& temperatures);

    std::unique_ptr<LoadEvent> root;

private:
    /// True when the tree holds a DYNAMIC_PAIR.
    bool PreparePoint(int crackStep, int front, int point, CrackGrowthData& growth, GrowthParams& params,
                      ModelMaterials* materials, PointLoadData& data, ZTools::EventTemperatures& temperatures);

    // The prepared point's K and temperature per result set, which the point
    // data borrows.
    ZTools::List<ZTools::Trivex> pointKs_;
    /// The default load-step map of growth data that stores none.
    ZTools::LoadStepMap pointStepMap_;
    ZTools::List<double> pointTemperatures_;
};

/// Installs FatigueLoadSchedule as the schedule the growth parameters read.
/// Called once at start-up (and by tests).
void InstallLoadSchedule();

} // namespace ZTools
