#pragma once
#include "base/List.h"
#include "base/String.h"

namespace ZTools {

/// The format chosen for a value or a whole column of values, so that all
/// cells of a column line up.
struct NumberFormat {
    bool fixed = true;      ///< fixed-point (true) or exponent form (false)
    bool nonFinite = false; ///< the value was NaN or infinite
    int decimals = 0;       ///< digits after the point (after the first mantissa digit in exponent form)
    int intDigits = 0;      ///< digits before the point in fixed form (1 below 1)
    int expDigits = 0;      ///< minimum number of exponent digits
    int sigDigits = 0;      ///< significant digits asked for

    /// The format showing x with sigDigits significant digits within width.
    static NumberFormat ForValue(double x, int sigDigits, int width);
    /// One format for all values, from the smallest and the largest.
    static NumberFormat ForList(const List<double>& values, int sigDigits, int width);
    /// The common format of two formats within width.
    static NumberFormat Merge(const NumberFormat& a, const NumberFormat& b, int width);

    bool operator==(const NumberFormat&) const = default;
};

/// x with `decimals` digits after the point (ties rounded upward); width "#"
/// characters when the text is longer than width; "NaN" or "Inf" when not finite.
String FormatFixed(double x, int decimals, int width);
/// x as d.ddd e±XX with `decimals` mantissa decimals and at least minExpDigits
/// exponent digits; width "#" characters when too long; "NaN" or "Inf" when not finite.
String FormatExponent(double x, int decimals, int minExpDigits, int width);
/// x in the given format.
String FormatNumber(double x, const NumberFormat& format, int width);
/// x with sigDigits significant digits within width.
String formatSignificant(double x, int sigDigits, int width);
/// The same with at least minExpDigits exponent digits when the exponent form is chosen.
String formatSignificant(double x, int sigDigits, int minExpDigits, int width);
/// All values in one common format.
List<String> FormatSignificantList(const List<double>& values, int sigDigits, int width);
/// Each value with FormatFixed.
List<String> FormatFixedList(const List<double>& values, int decimals, int width);
/// Each value with FormatExponent.
List<String> FormatExponentList(const List<double>& values, int decimals, int minExpDigits, int width);

} // namespace ZTools
