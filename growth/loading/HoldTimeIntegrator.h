#pragma once
#include "growth/loading/RungeKutta.h"

namespace ZTools {

class PointIntegrator;
struct StepVariables;

/// Integrates the crack growth of one hold over time: the state is the
/// point's (extension, part extension), the rate the time-dependent rate at
/// the hold K of the current event, which moves with the extension towards
/// the next crack front.
class HoldTimeIntegrator : public RungeKutta {
public:
    /// An integrator for the owner's current event towards the target extension.
    HoldTimeIntegrator(PointIntegrator& owner, const StepVariables& variables, double target);

    int Derivative(const double y[2], double dy[2], void* context) override;
    void LocateStop(std::uint32_t& stop, const double y0[2], double target, const double ys[2], double xs,
                    const double ye[2], double xe, double range, double yout[2], double& xout) override;

    /// Places the stop where the hold K reaches the time toughness inside the last step.
    void ToughnessCrossing(const double ys[2], double xs, const double ye[2], double xe, double yout[2],
                           double& xout);
    /// Places the stop where the hold K falls to the time threshold inside the last step.
    void ThresholdCrossing(const double ys[2], double xs, const double ye[2], double xe, double yout[2],
                           double& xout);

    PointIntegrator& owner;
    const StepVariables& variables;
    double stepStart[2] = {0.0, 0.0};
    double target;

private:
    double Fraction(double extension) const;
    void Crossing(bool toughness, const double ys[2], double xs, const double ye[2], double xe, double yout[2],
                  double& xout);
};

} // namespace ZTools
