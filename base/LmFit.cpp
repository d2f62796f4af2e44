/*
 * Fits parameters by least squares through cminpack's lmdif, which approximates the Jacobian by
 * forward differences. LmMinimize checks the sizes, provides the work arrays and passes lmdif a
 * plain C callback; its untyped data pointer leads back to the caller's residual function and to a
 * slot for an exception caught on the way.
 */
#include "base/LmFit.h"

#include <cminpack.h>

#include <climits>
#include <exception>
#include <new>
#include <vector>

namespace ZTools {

namespace {

struct LmCallbackData {
    const LmResiduals* residuals;
    std::exception_ptr failure;  ///< what the residuals threw, raised again after the run
};

// The parameter count and iflag go unused: with nprint 0, lmdif makes no print-only calls, so each
// call wants residuals. A negative return makes lmdif stop and hand back a negative info.
int LmTrampoline(void* p, int m, int /*n*/, const double* x, double* fvec, int /*iflag*/)
{
    auto* data = static_cast<LmCallbackData*>(p);
    try {
        return (*data->residuals)(x, m, fvec) ? 0 : -1;
    } catch (...) {
        // Nothing may unwind through the minimiser's frames: the run stops here
        // and LmMinimize raises the exception again once the minimiser returned.
        data->failure = std::current_exception();
        return -1;
    }
}

} // namespace

bool LmSucceeded(int outcome)
{
    return outcome >= LmSumOfSquaresConverged && outcome <= LmEvaluationLimit;
}

LmStatus LmMinimize(int paramCount, double* params, int residualCount, const LmResiduals& residuals,
                    const LmControl& control)
{
    LmStatus status;
    // With fewer residuals than parameters the problem is underdetermined; the default status,
    // LmImproperInput with 0 evaluations, goes back and params stay untouched.
    if (paramCount <= 0 || residualCount < paramCount || !residuals)
        return status;
    // Multiplied in 64 bits, then capped to int: 3 parameters and a maxcall of 2000 give 2000 * 4
    // = 8000 evaluations.
    const long long evaluationLimit = static_cast<long long>(control.maxcall) * (paramCount + 1);
    const int maxfev = evaluationLimit > INT_MAX ? INT_MAX : static_cast<int>(evaluationLimit);
    try {
        const size_t m = static_cast<size_t>(residualCount);
        const size_t n = static_cast<size_t>(paramCount);
        std::vector<double> fvec(m), diag(n), fjac(m * n), qtf(n), wa1(n), wa2(n), wa3(n), wa4(m);
        std::vector<int> ipvt(n);
        LmCallbackData data{&residuals, nullptr};
        int nfev = 0;
        // Mode 1 lets lmdif scale the variables itself and fill diag; fjac is stored by columns,
        // hence the leading dimension residualCount.
        const int info = lmdif(LmTrampoline, &data, residualCount, paramCount, params, fvec.data(), control.ftol,
                               control.xtol, control.gtol, maxfev, control.epsilon, diag.data(), 1,
                               control.stepbound, 0, &nfev, fjac.data(), residualCount, ipvt.data(), qtf.data(),
                               wa1.data(), wa2.data(), wa3.data(), wa4.data());
        if (data.failure)
            std::rethrow_exception(data.failure);
        status.outcome = info < 0 ? LmBreakRequested : info;
        status.evaluations = nfev;
    } catch (const std::bad_alloc&) {
        status.outcome = LmOutOfMemory;
    }
    return status;
}

} // namespace ZTools
