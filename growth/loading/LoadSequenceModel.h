#pragma once
#include "base/InterpFunc.h"
#include "base/Pair.h"
#include "records/Units.h"

#include <memory>

namespace ZTools {

class CrackGrowthRate;
class GrowthParams;

/// The retardation state of one crack-front point: the overload being
/// tracked and how much of its plastic zone lies still ahead of the tip.
/// A default state is inactive.
struct PointIntegrationState {
    bool active = false;
    double kOverload = 0.0;      ///< Kmax of the overload cycle
    double kMinSince = 0.0;      ///< Kmin of the overload, lowered to the smallest Kmin since
    double zoneSize = 0.0;       ///< size of the overload plastic zone
    double zoneRemaining = 0.0;  ///< part of the zone still ahead of the crack tip
};

/// Weighted sums of the retardation states of several points, carried to
/// one point of the next crack front.
struct PointIntegrationMap {
    double kOverloadSum = 0.0;
    double kMinSinceSum = 0.0;
    double zoneFractionSum = 0.0;
    double yieldSum = 0.0;
    double weightSum = 0.0;

    /// Adds an active state with the weight; inactive states are not counted.
    void Accumulate(const PointIntegrationState& state, double weight);
    /// The weighted mean state; inactive when nothing was accumulated.
    PointIntegrationState Average() const;
};

/// A load-sequence (retardation) model: after an overload the following
/// cycles act with a reduced stress-intensity factor while the crack grows
/// through the overload's plastic zone. One model serves all points of a
/// crack step; what belongs to a point lives in its PointIntegrationState.
class LoadSequenceModel {
public:
    virtual ~LoadSequenceModel() = default;

    /// The effective (Kmin, Kmax) of a cycle at the crack extension and
    /// temperature; updates the point's state.
    virtual UPair<double> EffectiveK(double kMin, double kMax, double extension, double temperature,
                                     PointIntegrationState& state);
    /// Forgets the previous point (called before each point).
    virtual void Reset();

    /// The K reduction of the cycle (never negative); starts a new overload
    /// when the cycle is not retarded.
    double Reduction(double phi, double kMin, double kMax, double extension, double temperature,
                     PointIntegrationState& state);
    /// Makes the cycle the point's new overload.
    void StartOverload(double kMin, double kMax, double extension, double temperature, PointIntegrationState& state);

    /// The model the growth parameters ask for ("SEQUENCE_ALGORITHM:"); null
    /// for none, and null with a warning when they hold no yield strength table.
    static std::unique_ptr<LoadSequenceModel> FromParams(const GrowthParams& params);

    /// The plastic zone size of Kmax at the yield strength.
    static double ZoneSize(double kMax, double yieldStrength);

    InterpFunc yieldVsTemp;
    double lastExtension = 0.0;
    int tableHint = -1;

protected:
    explicit LoadSequenceModel(const InterpFunc& yieldTable);
    /// The plastic zone of Kmax at the temperature.
    double Zone(double kMax, double temperature);
};

/// The generalized Willenborg model: the reduction scales with the distance
/// of the cycle's range from the threshold and the shut-off ratio.
class GenWillenborg : public LoadSequenceModel {
public:
    /// A model with a copy of the yield table; the rate is borrowed.
    static std::unique_ptr<LoadSequenceModel> Create(const InterpFunc& yieldTable, const CrackGrowthRate* rate,
                                                     Units femUnits, double shutoffRatio);

    UPair<double> EffectiveK(double kMin, double kMax, double extension, double temperature,
                             PointIntegrationState& state) override;

    const CrackGrowthRate* rate = nullptr;
    Units femUnits;
    double shutoffRatio = 0.0;

private:
    explicit GenWillenborg(const InterpFunc& yieldTable) : LoadSequenceModel(yieldTable) {}
};

/// The modified generalized Willenborg model: underloads since the overload
/// raise the reduction through the ratio U = Kmin since / Koverload.
class ModGenWillenborg : public LoadSequenceModel {
public:
    /// A model with a copy of the yield table.
    static std::unique_ptr<LoadSequenceModel> Create(const InterpFunc& yieldTable, double phi0);

    UPair<double> EffectiveK(double kMin, double kMax, double extension, double temperature,
                             PointIntegrationState& state) override;

    double phi0 = 0.0;

private:
    explicit ModGenWillenborg(const InterpFunc& yieldTable) : LoadSequenceModel(yieldTable) {}
};

} // namespace ZTools
