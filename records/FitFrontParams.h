#pragma once
#include <cstdint>

namespace ZTools {

/// How a new crack front is fitted through the computed front points.
struct FitFrontParams {
    /// Smoothing types.
    enum SmoothingOpts : std::int32_t {
        KINK_EXTEN_POLY = 0,
        FIXED_ORDER_POLY = 1,
        MULTIPLE_POLY = 2,
        MOVING_POLY = 3,
        CUBIC_SPLINE = 4,
        NOFIT_EXTRAP = 5,
        NOFIT_NOEXTRAP = 6,
        HERMITIAN = 7,
    };

    /// The fit parameters of one crack front, copied and stored whole.
    struct FitData {
        std::int32_t smoothingType = FIXED_ORDER_POLY;   ///< a SmoothingOpts value
        std::int32_t polyOrder = 3;
        std::int32_t discardFirst = 0;   ///< points discarded at the first end
        std::int32_t discardLast = 0;    ///< points discarded at the last end
        double extrapFirst = 2.0;        ///< extrapolation at the first end
        double extrapLast = 2.0;         ///< extrapolation at the last end
        std::int32_t multiPolyRatio = 5;
        std::int32_t movingPolyRange = 5;
        bool retainAllNodes = false;
        bool autoAdjustFit = true;
        bool partialFit = false;
        double partialExtTolerance = 0.0;
        /// Keeps the front as fitted: the end and kink checks leave it alone.
        /// No command sets it.
        bool holdFit = false;

        bool operator==(const FitData&) const = default;
    };
};

} // namespace ZTools
