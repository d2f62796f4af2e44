#pragma once
#include "base/Dict.h"
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "growth/loading/EventCycle.h"
#include "growth/loading/ExplainedError.h"
#include "records/LoadStepList.h"

#include <memory>
#include <ostream>

namespace ZTools {

class FemModel;
class FemResults;
class GrowthParams;
class LoadStepMap;
class MeshTools;
class EventLineReader;
class EventLineWriter;

/// A node of a fatigue load schedule: inner nodes (SCHEDULE, DYNAMIC_PAIR)
/// group events and say how often the group runs; leaves name the load steps
/// of a load cycle, transient, spectrum, hold or vibration. The base holds
/// what every kind shares, the tree links, the event id and the per-pass
/// totals; the kinds are in LoadEventKinds.h.
class LoadEvent {
public:
    /// Kind codes, single bits so that a set of kinds is one integer.
    enum Kind : int {
        SIMPLE_CYCLIC = 1,
        NON_PROP_CYCLIC = 2,
        TRANSIENT = 4,
        SPECTRUM = 8,
        HOLD = 16,
        SCHEDULE = 32,
        DYNAMIC_PAIR = 64,
        LOW_CYCLE_REVERSAL = 128,
        CONST_AMP_HIGH_CYCLE = 256,
        RESONANCE_BLOSSOM = 512,
        MULTI_SPECTRA = 1024,
    };
    /// Temperature sources.
    enum TempSource : int {
        NO_TEMP = 0,
        CONSTANT = 1,
        T_AT_KMIN = 2,
        T_AT_KMAX = 3,
        T_AT_HOLD = 4,
        INTERPOLATE = 5,
        FILE = 6,
    };
    /// Repeat count and hold time meaning "without end".
    static constexpr int FOREVER = -1;
    /// A per-pass total not yet computed.
    static constexpr int NOT_COMPUTED = -2;
    /// The temperature answer meaning "no temperature".
    static constexpr double NO_TEMPERATURE = -1000.0;

    /// An event block that breaks the file or lines form: a wrong kind
    /// keyword, an unknown keyword, a line with too few values or a missing
    /// closing line.
    class FormatError : public ExplainedError<HouseFormat::SectionError> {};

    /// Reads a temperature model and its results for source FILE: solver
    /// code, model file and results file in; true with both made, or false.
    /// Installed by the solver wrappers, which lie above this library.
    using TemperatureReader = bool (*)(int solver, const ZTools::String& modelFile,
                                       const ZTools::String& resultsFile, std::unique_ptr<FemModel>& model,
                                       std::unique_ptr<FemResults>& results);
    /// Installs the reader; null removes it.
    static void InstallTemperatureReader(TemperatureReader reader);

    /// An event of kind 0 with an ordinary id.
    LoadEvent();
    /// An event of the kind; its id comes from the auxiliary counter when
    /// `auxiliary` is set (events made by dynamic pairing), else the main one.
    LoadEvent(int kind, bool auxiliary);
    /// Copies every field, the id included; the children are cloned and
    /// linked to the copy.
    LoadEvent(const LoadEvent& other);
    LoadEvent& operator=(const LoadEvent& other);
    virtual ~LoadEvent();

    /// The value of the main id counter (the id of the last ordinary event).
    static int LastEventId();
    /// Sets the auxiliary id counter back to 0 (at the start of every front point).
    static void ResetAuxiliaryIds();

    /// A deep copy with the same ids; its children are linked to it.
    virtual std::unique_ptr<LoadEvent> Clone() const;
    /// The event has a parent and is not its last child.
    virtual bool HasNext() const;
    /// The event has a parent and is not its first child.
    virtual bool HasPrev() const;
    /// The parent has a parent itself.
    virtual bool CanMoveOut() const;
    /// Some later sibling is a container.
    virtual bool CanMoveIntoNext() const;
    /// Takes the event out of its parent and destroys it; nothing without a parent.
    virtual void RemoveFromParent();
    /// The kind holds children.
    virtual bool IsContainer() const { return false; }
    /// The index of the kind (0 SIMPLE_CYCLIC .. 10 MULTI_SPECTRA); 1000000 for a bare event.
    virtual int KindIndex() const { return 1000000; }
    /// The event holds everything its cycles need.
    virtual bool IsComplete() const;
    /// The event makes load cycles.
    virtual bool IsCyclic() const { return false; }
    /// The event has a hold part.
    virtual bool HasHoldPart() const { return hasHold; }
    /// Appends one record per load-step list that holds a single outside step.
    virtual void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const;
    /// Gives every outside step the number at `position` of the list, advancing it.
    virtual void AssignExternalSteps(const ZTools::List<int>& numbers, int& position);
    /// Load points of one pass: 1, 0 for a hold.
    virtual int NumLoadPoints() { return 1; }
    /// Fills cyclesPerPass.
    virtual void ComputeCyclesPerPass() { cyclesPerPass = 1; }
    /// Fills timePerPass.
    virtual void ComputeTimePerPass() { timePerPass = holdTime; }
    /// The event's temperature at a front point (NO_TEMPERATURE for none), from
    /// the point's K per result set (kData), its temperature per result set
    /// with the crack step's load step map, and the growth parameters.
    virtual double Temperature(const ZTools::Trivex& point, const PointLoadData& kData,
                               const ZTools::List<double>& temperatures, LoadStepMap& map,
                               const GrowthParams& params);
    /// Empties the event's load-step lists.
    virtual void ClearLoadSteps();
    /// Load step -> the distinct explicit sub-steps used with it, in first-seen order.
    virtual ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const;

    /// A one-line summary for people, from translated words.
    virtual ZTools::String Describe() const;
    /// Fills `cycle` (reset to the defaults first) with the event's cycle at
    /// load point `loadIndex` of a front point, at fraction x towards the next
    /// crack step, and returns it. Allocates nothing once the event's lists
    /// are resolved.
    virtual EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                                       const EventTemperatures& temperatures, int loadIndex,
                                       const GrowthParams& params);
    /// True when GenerateCycles gives the same record for every load point
    /// and every fraction x at this point (and changes nothing), so a walk may
    /// generate the cycle once and reuse it while the event and the point stay
    /// as they are.
    virtual bool SteadyCycles(const PointLoadData&, const EventTemperatures&) const { return false; }

    /// Reads the event's block of the section form; the next line is the
    /// block's keyword line. Throws FormatError, LoadStepList::FormatError,
    /// LoadSpectrum::FormatError or FileIterator::NumValuesExc.
    void Read(ZTools::FileIterator& in, int version);
    /// Writes the event's block of the section form, every line behind the indent.
    void Write(std::ostream& out, const ZTools::String& indent) const;
    /// Reads the event's block of the lines form from lines[cursor + 1] on; on
    /// return cursor is the last line used. Throws as Read.
    void ReadLines(int& cursor, const ZTools::List<ZTools::String>& lines, int version);
    /// Appends the event's lines form (children included) to the list.
    void FormatText(ZTools::List<ZTools::String>& lines) const;
    /// Reads the common header of an event block from the next line on.
    void ReadHeader(ZTools::FileIterator& in, int version);
    /// Writes the kind line and the common header.
    void WriteHeader(std::ostream& out, const ZTools::String& indent) const;
    /// ReadHeader over the lines form.
    void ReadHeaderLines(int& cursor, const ZTools::List<ZTools::String>& lines, int version);
    /// The block of the event's kind over either form (the base: the header alone).
    virtual void ReadBlock(EventLineReader& reader, int version);
    virtual void WriteBlock(EventLineWriter& writer, const ZTools::String& indent) const;

    /// Inserts the child before the sibling (appends when it is null or not a child).
    void InsertChild(std::unique_ptr<LoadEvent> child, const LoadEvent* before);
    /// Appends the child.
    void AppendChild(std::unique_ptr<LoadEvent> child) { InsertChild(std::move(child), nullptr); }
    /// Exchanges the event with its previous sibling (nothing for a first child).
    void MoveUp();
    /// Exchanges the event with its next sibling (nothing for a last child).
    void MoveDown();
    /// Makes the event the first child of the next later sibling that is a container.
    void MoveIntoNext();
    /// Moves the event to its grandparent, directly after its old parent.
    void MoveOut();
    /// The index of the event among its parent's children; -1 without parent.
    int IndexInParent() const;

    LoadEvent* parent = nullptr;
    ZTools::List<std::unique_ptr<LoadEvent>> children;
    int kind = 0;
    int tempSource = NO_TEMP;
    int repeatCount = 1;
    double holdTime = 0.0;
    double holdStep = 0.0;
    double constTemp = 0.0;
    double interpParam = 0.0;
    bool hasTemp = false;
    bool hasHold = false;
    bool hasStatic = false;
    bool constantDadt = false;
    bool reverseSense = false;
    bool negKmaxGrowth = false;
    LoadStepList staticCases;
    LoadStepList missionSteps;
    LoadStepList holdCases;
    ZTools::String label;
    int tempSolver = 0;
    ZTools::String tempMeshFile;
    ZTools::String tempResultsFile;
    int tempLoadStep = 0;
    int tempSubStep = 0;
    bool doMnpl = false;
    int eventId = 0;
    ZTools::String partName;
    int cyclesPerPass = NOT_COMPUTED;
    double timePerPass = NOT_COMPUTED;
    int tempIndex = 0;
    // The temperature model of source FILE, loaded on the first query and
    // shared by the copies made after it. The mesh tools are declared last so
    // that they go before the model and results they were built on.
    std::shared_ptr<FemModel> tempModel;
    std::shared_ptr<FemResults> tempResults;
    std::shared_ptr<MeshTools> tempMeshTools;

protected:
    /// The block is kind keyword, header, body keywords in any order and ")".
    virtual bool HasFreeBody() const { return false; }
    /// Handles a body keyword of a block with a free body; false for a keyword
    /// the kind does not have.
    virtual bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version);
    /// Writes the body lines of a block with a free body.
    virtual void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const;
    /// The common header, over either form.
    void ReadHeaderFrom(EventLineReader& reader, int version);
    void WriteHeaderTo(EventLineWriter& writer, const ZTools::String& indent) const;
    /// A block of kind keyword, header, free body and ")".
    void ReadFreeBlock(EventLineReader& reader, int version);
    void WriteFreeBlock(EventLineWriter& writer, const ZTools::String& indent) const;
    /// The temperature lines of the header (TEMP_SOURCE and its value line).
    void WriteTemperatureLines(EventLineWriter& writer, const ZTools::String& indent) const;
    /// Reads the value line of a temperature source; false for another keyword.
    bool ReadTemperatureValue(EventLineReader& reader, const ZTools::String& keyword);
    /// The REPEAT_COUNT value text.
    ZTools::String RepeatText() const;
    /// Reads a REPEAT_COUNT value.
    static int RepeatValue(const ZTools::String& text);

    /// The common tail of Describe: repeats, hold and static cases.
    ZTools::String DescribeTail() const;

    /// The step common to every kind after its own part: ids and flags, static
    /// cases, temperature, hold, equivalent K, REVERSE_SENSE, part name and
    /// the kink vector.
    void FinishCycle(EventCycle& cycle, double x, const PointLoadData& point, const EventTemperatures& temperatures,
                     const GrowthParams& params);

    /// Whether the event's temperature is one a temperature source gives: false
    /// for the 0 that stands for "no temperature" (no source, or a
    /// multi-spectra event, whose temperature is always 0).
    bool TemperatureApplies() const;
    /// Source 0: 0; CONSTANT: constTemp; FILE: from the temperature files;
    /// every other source: NO_TEMPERATURE.
    double BaseTemperature(const ZTools::Trivex& point);
    /// The temperature of an event inside a dynamic pair, by its parent's
    /// source: 0 for NO_TEMP; for the K-tied sources the point's temperature
    /// of the item's result set (0 when there is none); else the base rule.
    double PairedTemperature(const ZTools::Trivex& point, const LoadStepList::LoadStepItem& item,
                             const ZTools::List<double>& temperatures, LoadStepMap& map);
    /// The base completeness rule: hold cases and a hold time when the event
    /// has a hold part, static cases when it has static ones.
    bool BaseComplete() const;
    /// Adds a list's items to a load-step set.
    static void AddToStepSet(const LoadStepList& list, ZTools::Dict<int, ZTools::List<int>>& set);
    static void AddToStepSet(const LoadStepList::LoadStepItem& item, ZTools::Dict<int, ZTools::List<int>>& set);
    /// Appends a record when the list holds one item of a negative step.
    static void CollectExternal(const LoadStepList& list, ZTools::List<ExternalStepRef>& steps);
    /// Appends a record when the item's step is negative.
    static void CollectExternal(const LoadStepList::LoadStepItem& item, ZTools::List<ExternalStepRef>& steps);
    /// Numbers the list's items of a negative step from the position on.
    static void AssignExternal(LoadStepList& list, const ZTools::List<int>& numbers, int& position);
    /// Gives the item the number at the position, whatever its step, advancing it.
    static void AssignStep(LoadStepList::LoadStepItem& item, const ZTools::List<int>& numbers, int& position);
    /// The container rules of the per-pass totals over the children.
    void ContainerCyclesPerPass();
    void ContainerTimePerPass();

private:
    void CopyFields(const LoadEvent& other);
    double FileTemperature(const ZTools::Trivex& point);
    bool LoadTemperatureModel();
    void WarnNoFileTemperature(const char* reason);

    // Whether loading the temperature files was tried and whether its
    // failure was reported, so that neither repeats for every point.
    bool tempLoadTried_ = false;
    bool tempWarned_ = false;
};

/// "SIMPLE_CYCLIC" .. "MULTI_SPECTRA"; "UNKNOWN" for another code.
const char* LoadEventKindName(int kind);
/// "NO_TEMP" .. "FILE"; "UNKNOWN" for another code.
const char* TempSourceName(int code);
/// The code of a temperature-source word; 0 for any other word.
int TempSourceCode(const char* word);
/// "ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "TARMEK"; "UNKNOWN" for another code.
const char* TempSolverName(int code);
/// The code of a temperature-solver word; 4 (ABAQUS) for any other word.
int TempSolverCode(const char* word);

} // namespace ZTools
