#pragma once
#include "base/List.h"
#include "base/Pair.h"

namespace ZTools {

/// Nonlinear model y = f(x; p) with a few parameters fitted to paired data by
/// Levenberg–Marquardt least squares. The caller sets the model, the parameter count and
/// optionally the starting values, then calls Fit.
class ModelCurveFit {
public:
    /// Model function: y at x for the parameter array.
    using ModelFunction = double (*)(double x, const double* params);

    /// One of the models offered to the user.
    struct Model {
        const char* name;
        ModelFunction function;
        int paramCount;
    };

    /// p0 · x^p1.
    static double PowerLaw(double x, const double* p);
    /// p0 · x^p1 + p2.
    static double PowerLawPlusConstant(double x, const double* p);
    /// p0 · x^p1 + p2 · x^p3.
    static double PowerLaw2(double x, const double* p);
    /// p0 · e^(p1 · x) + p2.
    static double ExponentialPlusConstant(double x, const double* p);
    /// The four models with their user-visible names, in menu order.
    static const List<Model>& Models();

    /// Copies the data; no model and no parameters yet.
    ModelCurveFit(const List<double>& x, const List<double>& y);

    /// Sets the model function and its number of parameters.
    void SetModel(ModelFunction function, int paramCount);
    /// Starting values; used only when they hold exactly paramCount values (else all 1).
    void SetInitialParams(const List<double>& params) { initialParams = params; }

    /// Fits the parameters; true when the minimiser converged or reached its evaluation
    /// limit. On failure the parameters hold the minimiser's last values.
    bool Fit();
    /// The fitted parameters (empty before Fit).
    const List<double>& Params() const { return params; }
    int PointCount() const { return pointCount; }
    int ParamCount() const { return paramCount; }
    double XMin() const { return xMin; }
    double XMax() const { return xMax; }

    /// The model at x with the fitted parameters; 0 before Fit or without a model.
    double Evaluate(double at) const;
    /// The model at every data x.
    List<double> EvaluateAtData() const;
    /// Correlation coefficient between y and EvaluateAtData.
    double Correlation() const;
    /// y_i − fitted_i for every y.
    List<double> Residuals(const List<double>& fitted) const;
    /// Σ residual².
    double SumSquaredResiduals(const List<double>& fitted) const;
    /// √(Σ residual² / (n − paramCount)), n the count of fitted.
    double RmsError(const List<double>& fitted) const;
    /// Appends (x, Evaluate(x)) at 101 steps from xMin to xMax.
    void Sample(List<UPair<double>>& out) const;

private:
    int pointCount = 0;
    int paramCount = 0;
    List<double> x;
    List<double> y;
    List<double> initialParams;
    double xMin = 1e32;
    double xMax = -1e32;
    ModelFunction model = nullptr;
    List<double> params;
};

} // namespace ZTools
