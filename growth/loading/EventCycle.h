#pragma once
#include "base/List.h"
#include "base/String.h"
#include "base/Trivex.h"
#include "base/Vec4D.h"

#include <cstdint>

namespace ZTools {

/// One load cycle of one event at one crack-front point: K at the extremes,
/// their equivalent values, the vector for the kink-angle criterion, the hold
/// and static parts, the temperature and the flags the integrators and the
/// pairing read. A plain value; every generation starts from the defaults.
struct EventCycle {
    ZTools::Trivex kmax;       ///< K at the cycle's maximum
    ZTools::Trivex kmin;       ///< K at the cycle's minimum
    ZTools::Trivex kHold;      ///< K of the hold cases
    ZTools::Trivex kStatic;    ///< K of the static cases
    ZTools::Trivex dk;         ///< K handed to the kink-angle criterion
    double keqMax = 0.0;       ///< signed equivalent K of kmax
    double keqMin = 0.0;
    double keqHold = 0.0;
    double keqStatic = 0.0;
    double temperature = 0.0;  ///< -1000 when unset
    double holdTime = 0.0;     ///< the event's hold time (-1 FOREVER) when the cycle has a hold
    double holdRemaining = 0.0;   ///< hold time less the time spent (the schedule iterator sets it)
    double holdStep = 0.0;     ///< the event's initial hold integration step
    double kinkAngle = 0.0;    ///< meaningful only with kinkGiven
    std::int32_t repeatCount = 0;
    std::int32_t pass = 0;        ///< pass of the iterator entry (the schedule iterator sets it)
    std::int32_t loadIndex = 0;   ///< load point asked for (spectrum kinds)
    std::int32_t eventId = -1;
    std::int32_t subStepUsed = -1;   ///< vibration sub-step used by the high-cycle kinds
    bool valid = false;           ///< the record holds a cycle
    bool hasTemperature = false;
    /// False for the 0 of an event without a temperature source: such a
    /// temperature reaches the rate queries without their temperature flag.
    bool temperatureApplies = true;
    bool hasHold = false;
    bool hasStatic = false;
    bool kinkGiven = false;       ///< kinkAngle set by the non-proportional criterion
    bool mnplApplied = false;     ///< kmax and kmin replaced by the non-proportional pair
    bool swapped = false;         ///< maximum and minimum exchanged by REVERSE_SENSE
    bool constantDadt = false;
    bool morePoints = true;       ///< false when a spectrum had no range for the asked cycle
    bool hasPartName = false;
    bool signFlipped = false;     ///< the vibration K was subtracted at the maximum
    ZTools::String partName;
    ZTools::Vec4D crystalAMax;
    ZTools::Vec4D crystalAMin;
    ZTools::Vec4D crystalBMax;
    ZTools::Vec4D crystalBMin;
    ZTools::Vec4D crystalPair;
};

/// The temperatures of the listed events at one point, indexed by the events'
/// tempIndex; -1000 means unset. With `interpolate`, a cycle at fraction x
/// takes current + (next - current) x.
struct EventTemperatures {
    bool interpolate = false;
    ZTools::List<double> current;
    ZTools::List<double> next;

    /// The temperature of the event index at fraction x; -1000 for an index
    /// the lists do not hold.
    double At(int index, double x) const;
};

} // namespace ZTools
