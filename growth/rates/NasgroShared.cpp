/*
 * Computes the crack-opening function and the thickness-dependent Kc, and turns Kc options into
 * file words and back through one word table.
 */
#include "growth/rates/NasgroShared.h"

#include "base/NumberText.h"

#include <cmath>

namespace ZTools {

namespace {

const char* const kKcOptionWords[] = {"USE_KIe", "USE_KIc", "USE_KIc_THICK"};

} // namespace

double NasgroA0(double alpha, double S)
{
    // S from 0 to 1 keeps the cosine from going negative, which a fractional power could not take.
    // For alpha 2 and S 0 the result is 0.345.
    return (0.825 - 0.34 * alpha + 0.05 * alpha * alpha) * std::pow(std::cos(1.5707963267948966 * S), 1.0 / alpha);
}

double NasgroOpening(double R, double A0, double alpha, double S, double negativeFactor)
{
    const double A1 = (0.415 - 0.071 * alpha) * S;
    if (!(R >= 0.0))
        return A0 + negativeFactor * A1 * R;
    const double A3 = 2.0 * A0 + A1 - 1.0;
    // A2 needs A3 first and makes the coefficients sum to 1, so the cubic reaches 1 at R = 1. With
    // A0 = 0.345, A1 = 0 and R = 0.5 it gives 0.5475.
    const double A2 = 1.0 - A0 - A1 - A3;
    const double polynomial = A0 + A1 * R + A2 * R * R + A3 * R * R * R;
    return R > polynomial ? R : polynomial;
}

double NasgroThicknessKc(double K1c, double Yield, double Ak, double Bk, double thickness, bool squared)
{
    if (thickness <= 0.0)
        return K1c;
    const double ratio = K1c / Yield;
    const double x = thickness * Ak / (2.5 * ratio * ratio);
    // -x * x is -(x²), so for x = 2 the exponent is -4 when squared and -2 otherwise.
    return K1c * (1.0 + Bk * std::exp(squared ? -x * x : -x));
}

void WriteNasgroReal(std::ostream& out, const char* paddedKeyword, double value)
{
    out << paddedKeyword;
    WriteRoundTrip(out, value);
    out << '\n';
}

const char* NasgroKcWord(int option)
{
    return option >= 0 && option <= 2 ? kKcOptionWords[option] : nullptr;
}

int NasgroKcOption(const String& word)
{
    for (int i = 0; i < 3; ++i) {
        if (word == kKcOptionWords[i])
            return i;
    }
    return -1;
}

} // namespace ZTools
