#pragma once
#include <cstdint>

namespace ZTools {

/// Adaptive integration of an autonomous two-component state y over x from
/// x = 0 until y[0] reaches a target, x passes a range or the derivative asks
/// to stop. Every step is taken as two half steps and as one full step of the
/// explicit midpoint rule; their difference in y[0] drives the step size, and
/// the accepted state is extrapolated from both (third order). A step never
/// passes the range when it can end on it.
/// Derived classes supply the derivative and place the stop inside the last
/// step (the point integration counts repeats of a load event, the hold
/// integration counts time).
class RungeKutta {
public:
    /// Stop status of Integrate (single flags, TARGET_AND_RANGE both).
    enum Status : std::uint32_t {
        NOT_STOPPED = 0,
        NO_GROWTH = 4,
        RATE_UNDEFINED = 8,
        TARGET_REACHED = 16,
        RANGE_EXHAUSTED = 32,
        TARGET_AND_RANGE = 48,
        LIMIT_EXCEEDED = 128,
        /// Returned instead of the status word when the integration stalls.
        STALLED = 256,
    };
    /// Codes of Derivative.
    enum Code : int {
        CODE_NORMAL = 0,
        CODE_UNDEFINED = 1,
        CODE_NO_GROWTH = 2,
        CODE_TARGET = 3,
        CODE_LIMIT = 4,
        CODE_FAILURE = 5,
    };

    /// No limit value; the constants of Reset with a minimum step of 1.
    RungeKutta();
    virtual ~RungeKutta() = default;

    /// The rate of y per unit of x at state y; returns a Code.
    virtual int Derivative(const double y[2], double dy[2], void* context) = 0;
    /// Places the stop inside the last accepted step (ys at xs to ye at xe)
    /// and writes the final state and x; may rewrite the status.
    virtual void LocateStop(std::uint32_t& status, const double y0[2], double target, const double ys[2], double xs,
                            const double ye[2], double xe, double range, double yout[2], double& xout) = 0;
    /// Called once at the start of Integrate; does nothing here.
    virtual void Begin(const double y0[2], double target, double range);

    /// Stores the step-control constants and the minimum step of x.
    void Reset(double minimumStep);

    /// Integrates from (0, y0) towards y[0] = target within x <= range, with
    /// the first step given or (autoStep) computed from the start rate. d0 is
    /// the derivative at y0 when known (null or a first component of 0: it is
    /// evaluated). Returns the status (STALLED when the run stalls; the last
    /// accepted state and x are written then, the status word is not).
    std::uint32_t Integrate(const double y0[2], double target, double range, double firstStep, double yout[2],
                            double& xout, void* context, const double d0[2], bool autoStep);

    /// One explicit midpoint step of length h from ys with derivative d;
    /// writes the increment and returns the code of the midpoint derivative.
    int MidpointStep(const double ys[2], double target, const double d[2], double h, double dy[2], void* context);

    double tolerance = 5e-4;
    double safety = 0.9;
    double shrinkExponent = -0.5;
    double growExponent = -0.3333;
    double growthCap = 4.0;
    double errorFloor = 0.0;
    double minStep = 1.0;
    /// Limit of the limit variable (crack depth) of the hold derivative; -1 none.
    double limitValue = -1.0;
    /// Stop status of the last Integrate.
    std::uint32_t status = 0;

    /// Steps and attempts one run may take before it counts as stalled.
    static constexpr int MAX_STEPS = 100000;
};

} // namespace ZTools
