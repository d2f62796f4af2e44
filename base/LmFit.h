#pragma once

#include <functional>

namespace ZTools {

/// Control settings of the Levenberg–Marquardt minimiser.
struct LmControl {
    /// Relative tolerance of the sum of squares.
    double ftol = 2.220446049250313e-14;
    /// Relative tolerance of the parameters.
    double xtol = 2.220446049250313e-14;
    /// Tolerance of the orthogonality between residuals and Jacobian columns.
    double gtol = 2.220446049250313e-14;
    /// Relative error of the residuals; the forward-difference step is its square root.
    double epsilon = 2.220446049250313e-14;
    /// Factor of the initial step bound.
    double stepbound = 100.0;
    /// Evaluation limit per parameter and one: at most maxcall × (n + 1) evaluations.
    int maxcall = 2000;
};

/// Outcome of a minimisation; 1 to 5 are success.
enum LmOutcome {
    LmImproperInput = 0,
    LmSumOfSquaresConverged = 1,
    LmParametersConverged = 2,
    LmBothConverged = 3,
    LmOrthogonal = 4,
    LmEvaluationLimit = 5,
    LmSumOfSquaresToleranceTooSmall = 6,
    LmParameterToleranceTooSmall = 7,
    LmOrthogonalityToleranceTooSmall = 8,
    LmOutOfMemory = 9,
    LmBreakRequested = 10,
};

/// Whether the outcome counts as a converged (or usable) minimisation.
bool LmSucceeded(int outcome);

/// Fills residualCount residuals for the parameter values; false requests a break.
using LmResiduals = std::function<bool(const double* params, int residualCount, double* residuals)>;

/// Result of LmMinimize.
struct LmStatus {
    int outcome = LmImproperInput;
    int evaluations = 0;
};

/// Minimises the sum of squares of the residuals over paramCount parameters, starting from
/// and leaving the result (or the last values) in params. An exception the residuals
/// throw stops the run and is raised again from here.
LmStatus LmMinimize(int paramCount, double* params, int residualCount, const LmResiduals& residuals,
                    const LmControl& control = LmControl());

} // namespace ZTools
