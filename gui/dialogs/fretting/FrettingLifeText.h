#pragma once
// The texts the fretting life data page shows for a fitted life curve. Needs
// no toolkit.
#include "base/List.h"
#include "base/String.h"

/// The number of coefficients of a life-curve fit by family and model: the
/// three polynomials (family 0, models 0 to 2) and the four power and
/// exponential laws (family 1, models 0 to 3); 0 for any other pair.
int LifeFitCoefficientCount(int family, int model);

/// The formula of a fitted life curve with its coefficients filled in, as the
/// page shows it: "y=" a " (x^" b ") +" c " (x^" d ")" for the two-term power
/// law, the others alike. Coefficients print with "%g", exponents with the
/// string type's fixed 12-wide form. Empty for an unknown fit and when the
/// list does not hold exactly the fit's number of coefficients, so that a
/// stale list from another fit is never read past its end.
ZTools::String LifeFitFormula(int family, int model, const ZTools::List<double>& coefficients);
