/*
 * Turns a fitted curve's family, model and coefficients into one line of display text, with the
 * coefficient count deciding first whether the pair is known and the list fits it.
 */
#include "gui/dialogs/fretting/FrettingLifeText.h"

#include "base/NumberText.h"

using ZTools::List;
using ZTools::String;

namespace {

String G(double value)
{
    return ZTools::GeneralText(value, 6);
}

// An exponent: the string type's own number form, right-aligned in 12.
String S(double value)
{
    return String(value);
}

} // namespace

int LifeFitCoefficientCount(int family, int model)
{
    static const int polynomial[] = {2, 3, 4};
    static const int nonlinear[] = {2, 3, 4, 3};
    if (family == 0 && model >= 0 && model <= 2)
        return polynomial[model];
    if (family == 1 && model >= 0 && model <= 3)
        return nonlinear[model];
    return 0;
}

// The plus signs are fixed text, so a negative coefficient keeps its own sign: family 0, model 0
// with {1, -2} gives "y=1 +-2 * x".
String LifeFitFormula(int family, int model, const List<double>& c)
{
    const int needed = LifeFitCoefficientCount(family, model);
    if (needed == 0 || c.Count() != needed)
        return String();
    if (family == 0) {
        String text = String("y=") + G(c[0]) + " +" + G(c[1]) + " * x";
        if (model == 1)
            text = text + " + " + G(c[2]) + " * x^2";
        if (model == 2)
            text = text + " +" + G(c[2]) + " * x^2" + " +" + G(c[3]) + " * x^3";
        return text;
    }
    switch (model) {
    case 0:
        return String("y=") + G(c[0]) + " (x^" + S(c[1]) + ")";
    case 1:
        return String("y=") + G(c[0]) + " (x^" + S(c[1]) + ") +" + G(c[2]);
    case 2:
        return String("y=") + G(c[0]) + " (x^" + S(c[1]) + ") +" + G(c[2]) + " (x^" + S(c[3]) + ")";
    // Only model 3 arrives here, because the count check above has already returned for models
    // outside 0 to 3.
    default:
        return String("y=") + G(c[0]) + " (e^" + S(c[1]) + " * x) +" + G(c[2]);
    }
}
