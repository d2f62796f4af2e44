#include "gui/framework/TableNumberText.h"

#include <climits>
#include <cmath>
#include <cstdio>

namespace ZTools {

void DefaultFormatter::Format(double value, int size, char* buffer) const
{
    bool exponent = false;
    if (value != 0.0) {
        const double whole = std::trunc(std::log10(std::fabs(value)));
        exponent = !(whole <= 5.0 && whole >= -5.0);
    }
    std::snprintf(buffer, static_cast<std::size_t>(size), exponent ? "%12.6e" : "%12.6f", value);
}

void Fixed0Formatter::Format(double value, int size, char* buffer) const
{
    std::snprintf(buffer, static_cast<std::size_t>(size), "%.0f", value);
}

void Fixed2Formatter::Format(double value, int size, char* buffer) const
{
    std::snprintf(buffer, static_cast<std::size_t>(size), "%.2f", value);
}

void Fixed4Formatter::Format(double value, int size, char* buffer) const
{
    std::snprintf(buffer, static_cast<std::size_t>(size), "%.4f", value);
}

void Float4Formatter::Format(double value, int size, char* buffer) const
{
    std::snprintf(buffer, static_cast<std::size_t>(size), "%10.4g", value);
}

void FlagFormatter::Format(double value, int size, char* buffer) const
{
    std::snprintf(buffer, static_cast<std::size_t>(size), "%s", value != 0.0 ? "1" : "0");
}

void WholeFormatter::Format(double value, int size, char* buffer) const
{
    const double whole = std::trunc(value + 0.5);
    // Converting a value outside int range (or NaN) to int is undefined.
    if (whole >= static_cast<double>(INT_MIN) && whole <= static_cast<double>(INT_MAX))
        std::snprintf(buffer, static_cast<std::size_t>(size), "%d", static_cast<int>(whole));
    else
        std::snprintf(buffer, static_cast<std::size_t>(size), "%.0f", whole);
}

std::unique_ptr<CellFormatter> MakeCellFormatter(const String& keyword)
{
    if (keyword == "FIXED0")
        return std::make_unique<Fixed0Formatter>();
    if (keyword == "FIXED2")
        return std::make_unique<Fixed2Formatter>();
    if (keyword == "FIXED4")
        return std::make_unique<Fixed4Formatter>();
    if (keyword == "FLOAT4")
        return std::make_unique<Float4Formatter>();
    if (keyword == "FLAG")
        return std::make_unique<FlagFormatter>();
    if (keyword == "WHOLE")
        return std::make_unique<WholeFormatter>();
    return std::make_unique<DefaultFormatter>();
}

namespace {

double Fraction(double c)
{
    return c - std::floor(c);
}

double Pow10(int e)
{
    return std::pow(10.0, e);
}

} // namespace

int MixedDecimalsCode(double x, int n)
{
    if (x == 0.0)
        return 3;
    if (!std::isfinite(x))
        return 12;
    const double a = std::fabs(x);
    const double logA = std::log10(a);
    const int w = static_cast<int>(std::trunc(logA));
    if (logA < 0.0) {
        if (a < Pow10(-n))
            return 12;
        double c = a + 0.5 * Pow10(w - n - 1);
        for (int i = 0; i <= n; ++i) {
            if (Fraction(c) < Pow10(w - n + i))
                return i + 3;
            c *= 10.0;
        }
        return 12;
    }
    if (a >= Pow10(n))
        return 12;
    double c = a + 0.5 * Pow10(w - n);
    for (int i = 0; i <= n; ++i) {
        if (Fraction(c) <= Pow10(w - n + i + 1))
            return i + 3;
        c *= 10.0;
    }
    return 12;
}

String MixedNumberText(double x, int code, int n)
{
    n = n < 1 ? 1 : (n > 17 ? 17 : n);
    if (code != 12) {
        // printf's rule for a negative precision: six decimals.
        const int decimals = code >= 3 ? code - 3 : 6;
        return String::FormatUnbounded("%.*f", decimals, x);
    }
    if (std::isnan(x))
        return String("nan");
    if (std::isinf(x))
        return String(x < 0.0 ? "-inf" : "inf");
    if (x == 0.0)
        return String::FormatUnbounded("0.%0*dE+00", n, 0);
    const double a = std::fabs(x);
    int e = static_cast<int>(std::floor(std::log10(a))) + 1;
    // log10 may land one off at exact powers of ten.
    if (a / Pow10(e) >= 1.0)
        ++e;
    else if (a / Pow10(e) < 0.1)
        --e;
    const int shift = n - e;
    // Two factors, so that a tiny value's scale does not overflow.
    const double scaled = a * Pow10(shift / 2) * Pow10(shift - shift / 2);
    long long m = static_cast<long long>(std::floor(scaled + 0.5));
    const long long limit = static_cast<long long>(std::llround(Pow10(n)));
    if (m >= limit) {
        m = limit / 10;
        ++e;
    }
    return String::FormatUnbounded("%s%0*lldE%c%02d", x < 0.0 ? "-." : "0.", n, m, e >= 0 ? '+' : '-', e < 0 ? -e : e);
}

} // namespace ZTools
