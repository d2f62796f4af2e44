#pragma once
#include "growth/loading/LoadEvent.h"
#include "growth/loading/LoadSpectrum.h"

namespace ZTools {

/// A constant-amplitude cycle: K at the maximum from `kmax`, the minimum by the ratio `r`.
class SimpleCyclic : public LoadEvent {
public:
    explicit SimpleCyclic(bool auxiliary = false) : LoadEvent(SIMPLE_CYCLIC, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<SimpleCyclic>(*this); }
    int KindIndex() const override { return 0; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    void ClearLoadSteps() override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;
    bool SteadyCycles(const PointLoadData& point, const EventTemperatures& temperatures) const override;

    LoadStepList kmax;
    double r = 0.0;
    int pairingSubStep = 0;   ///< vibration sub-step chosen by dynamic pairing

protected:
    bool HasFreeBody() const override { return true; }
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// A simple cycle made by dynamic pairing from a high-cycle event.
class HCFSimpleCyclic : public SimpleCyclic {
public:
    explicit HCFSimpleCyclic(bool auxiliary = false) : SimpleCyclic(auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<HCFSimpleCyclic>(*this); }
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;
    bool SteadyCycles(const PointLoadData&, const EventTemperatures&) const override { return false; }
};

/// A cycle whose maximum and minimum come from load steps of their own.
class NonPropCyclic : public LoadEvent {
public:
    /// Vibration step, static step and vibration sub-step of the high-cycle
    /// event that supplied an extreme during dynamic pairing.
    struct PairOrigin {
        int vibrationStep = 0;
        int staticStep = 0;
        int vibrationSubStep = 0;
    };

    explicit NonPropCyclic(bool auxiliary = false) : LoadEvent(NON_PROP_CYCLIC, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<NonPropCyclic>(*this); }
    int KindIndex() const override { return 1; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    void ClearLoadSteps() override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

    LoadStepList kmax;
    LoadStepList kmin;
    bool kminPaired = false;
    bool kmaxPaired = false;
    PairOrigin kminOrigin;   ///< meaningful only when kminPaired
    PairOrigin kmaxOrigin;   ///< meaningful only when kmaxPaired

protected:
    bool HasFreeBody() const override { return true; }
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// A transient: the K values of all its cases make one cycle.
class TransientEvent : public LoadEvent {
public:
    explicit TransientEvent(bool auxiliary = false) : LoadEvent(TRANSIENT, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<TransientEvent>(*this); }
    int KindIndex() const override { return 2; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    void ClearLoadSteps() override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

    LoadStepList cases;

protected:
    bool HasFreeBody() const override { return true; }
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// Spectra of load ranges, each scaling the K of its own load-step list.
class SpectrumEvent : public LoadEvent {
public:
    /// One empty spectrum with one empty load-step list.
    explicit SpectrumEvent(bool auxiliary = false);

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<SpectrumEvent>(*this); }
    int KindIndex() const override { return 3; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    /// The cycles of the first spectrum (cached in numCycles).
    int NumLoadPoints() override;
    void ComputeCyclesPerPass() override;
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    void ClearLoadSteps() override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

    /// Appends default spectra and load-step lists, or drops them from the
    /// end, until the event has n of each; a count below 1 changes nothing,
    /// since the event always keeps one spectrum.
    void SetNumSpectra(int n);

    int numCycles = 0;   ///< cycles per pass; 0 = not yet computed
    ZTools::List<LoadStepList> spectrumSteps;
    ZTools::List<LoadSpectrum> spectra;

protected:
    bool HasFreeBody() const override { return true; }
    void ReadBlock(EventLineReader& reader, int version) override;
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// Load-step lists scaled by a factor per time point.
class MultiSpectraEvent : public LoadEvent {
public:
    explicit MultiSpectraEvent(bool auxiliary = false) : LoadEvent(MULTI_SPECTRA, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<MultiSpectraEvent>(*this); }
    int KindIndex() const override { return 10; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    /// The number of time points (cached in numTimePoints).
    int NumLoadPoints() override;
    void ComputeCyclesPerPass() override;
    /// 0 whatever the source.
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    void ClearLoadSteps() override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

    int numTimePoints = 0;   ///< cycles per pass; 0 = not yet computed
    ZTools::List<LoadStepList> spectrumSteps;
    ZTools::List<ZTools::List<double>> timePoints;   ///< one factor per load-step list per row

protected:
    void ReadBlock(EventLineReader& reader, int version) override;
    void WriteBlock(EventLineWriter& writer, const ZTools::String& indent) const override;

private:
    // K sums and their equivalents per load-step list, kept between cycles so
    // that generating a cycle allocates nothing.
    ZTools::List<ZTools::Trivex> listSums_;
    ZTools::List<double> listEquivalents_;
};

/// A dwell under the hold cases; it makes no cycles.
class HoldEvent : public LoadEvent {
public:
    explicit HoldEvent(bool auxiliary = false) : LoadEvent(HOLD, auxiliary) { hasHold = true; }

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<HoldEvent>(*this); }
    int KindIndex() const override { return 4; }
    bool HasHoldPart() const override { return true; }
    int NumLoadPoints() override { return 0; }
    void ComputeCyclesPerPass() override { cyclesPerPass = 0; }
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

protected:
    bool HasFreeBody() const override { return true; }
    /// Every line up to ")" is skipped, whatever it holds.
    bool ReadBodyLine(EventLineReader&, const ZTools::String&, int) override { return true; }
};

/// Runs its children in order, repeatCount times.
class ScheduleEvent : public LoadEvent {
public:
    explicit ScheduleEvent(bool auxiliary = false) : LoadEvent(SCHEDULE, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<ScheduleEvent>(*this); }
    bool IsContainer() const override { return true; }
    int KindIndex() const override { return 5; }
    void ComputeCyclesPerPass() override { ContainerCyclesPerPass(); }
    void ComputeTimePerPass() override { ContainerTimePerPass(); }
    ZTools::String Describe() const override;

protected:
    void ReadBlock(EventLineReader& reader, int version) override;
    void WriteBlock(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// Children whose cycles are paired by rainflow counting at each front point.
class DynamicPairEvent : public LoadEvent {
public:
    explicit DynamicPairEvent(bool auxiliary = false) : LoadEvent(DYNAMIC_PAIR, auxiliary) {}
    /// Copies the event and clones the paired events. Like every copy it keeps
    /// the source's id, but it draws (and drops) one ordinary id first.
    DynamicPairEvent(const DynamicPairEvent& other);
    DynamicPairEvent& operator=(const DynamicPairEvent& other);

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<DynamicPairEvent>(*this); }
    bool IsContainer() const override { return true; }
    int KindIndex() const override { return 6; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void ComputeCyclesPerPass() override { ContainerCyclesPerPass(); }
    void ComputeTimePerPass() override { ContainerTimePerPass(); }

    ZTools::String Describe() const override;

    /// Pairs the children at one front point into pairEvents (a spectrum
    /// child by counting its levels, else by the dynamic pairing manager);
    /// with hasTemp every new event gets a temperature appended to the
    /// caller's lists. The dump files are written with `dumps`.
    void PairEvents(int dumpIndex, double fraction, const PointLoadData* loadData,
                    const EventTemperatures* temperatures, const GrowthParams* growthParams,
                    ZTools::List<double>& tempsCurrent, ZTools::List<double>& tempsNext, bool recordPlots,
                    ZTools::List<ZTools::List<double>>& sequencePlot, ZTools::List<ZTools::List<double>>& pairPlot,
                    bool dumps);

    /// Events made by dynamic pairing from the children.
    ZTools::List<std::unique_ptr<LoadEvent>> pairEvents;

private:
    void AppendPairTemperatures(const ZTools::List<ZTools::UPair<LoadEvent*>>& pairs,
                                const EventTemperatures& temperatures, ZTools::List<double>& tempsCurrent,
                                ZTools::List<double>& tempsNext) const;

protected:
    void ReadBlock(EventLineReader& reader, int version) override;
    void WriteBlock(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// A low-cycle reversal inside a dynamic pair, at load step `k`.
class LowCycleRevEvent : public LoadEvent {
public:
    explicit LowCycleRevEvent(bool auxiliary = false) : LoadEvent(LOW_CYCLE_REVERSAL, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<LowCycleRevEvent>(*this); }
    bool CanMoveOut() const override { return false; }
    bool CanMoveIntoNext() const override { return false; }
    int KindIndex() const override { return 7; }
    bool IsComplete() const override;
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;
    ZTools::String Describe() const override;
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

    LoadStepList::LoadStepItem k;

protected:
    bool HasFreeBody() const override { return true; }
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// A vibration about a static load inside a dynamic pair; never made on its own.
class HighCycleEvent : public LoadEvent {
public:
    bool CanMoveOut() const override { return false; }
    bool CanMoveIntoNext() const override { return false; }
    bool IsCyclic() const override { return true; }
    void CollectExternalSteps(ZTools::List<ExternalStepRef>& steps) const override;
    void AssignExternalSteps(const ZTools::List<int>& numbers, int& position) override;
    double Temperature(const ZTools::Trivex& point, const PointLoadData& kData, const ZTools::List<double>& temperatures,
                       LoadStepMap& map, const GrowthParams& params) override;
    ZTools::Dict<int, ZTools::List<int>> LoadStepSet() const override;

    LoadStepList::LoadStepItem kstat;   ///< static (mean) load step
    LoadStepList::LoadStepItem kvib;    ///< vibration load step
    double frequency = 0.0;

    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

protected:
    HighCycleEvent(int kind, bool auxiliary) : LoadEvent(kind, auxiliary) {}

    bool HasFreeBody() const override { return true; }
    /// Kstat, Kvib and Frequency.
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
    /// "KStat(..),Kvib(..)" of Describe.
    ZTools::String DescribeSteps() const;
    /// Kmax and Kmin from the static part s and the vibration v of equivalent g.
    static void Combine(EventCycle& cycle, const ZTools::Trivex& s, const ZTools::Trivex& v, double g);
};

/// A constant-amplitude vibration.
class CAHighCycleEvent : public HighCycleEvent {
public:
    explicit CAHighCycleEvent(bool auxiliary = false) : HighCycleEvent(CONST_AMP_HIGH_CYCLE, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<CAHighCycleEvent>(*this); }
    int KindIndex() const override { return 8; }
    bool IsComplete() const override;
    ZTools::String Describe() const override;
};

/// A resonance passage of a rotating part.
class RCHighCycleEvent : public HighCycleEvent {
public:
    explicit RCHighCycleEvent(bool auxiliary = false) : HighCycleEvent(RESONANCE_BLOSSOM, auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<RCHighCycleEvent>(*this); }
    int KindIndex() const override { return 9; }
    bool IsComplete() const override;
    ZTools::String Describe() const override;

    double radialAcc = 0.0;
    double engineOrder = 0.0;
    double critDampRat = 0.0;

protected:
    bool ReadBodyLine(EventLineReader& reader, const ZTools::String& keyword, int version) override;
    void WriteBody(EventLineWriter& writer, const ZTools::String& indent) const override;
};

/// A resonance passage made by dynamic pairing.
class HCFResonanceBlossom : public RCHighCycleEvent {
public:
    explicit HCFResonanceBlossom(bool auxiliary = false) : RCHighCycleEvent(auxiliary) {}

    std::unique_ptr<LoadEvent> Clone() const override { return std::make_unique<HCFResonanceBlossom>(*this); }
    EventCycle& GenerateCycles(EventCycle& cycle, double x, const PointLoadData& point,
                               const EventTemperatures& temperatures, int loadIndex,
                               const GrowthParams& params) override;

    int pairingSubStep = 0;   ///< vibration sub-step chosen by dynamic pairing
};

/// A new default event of the kind code; null for a code that names no kind.
std::unique_ptr<LoadEvent> MakeLoadEvent(int kind);

} // namespace ZTools
