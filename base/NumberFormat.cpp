/*
 * Turns doubles into text of limited width, in fixed or exponent notation. A format is first
 * chosen from one value, or from the extremes of a list, and then applied by the fixed or the
 * exponent writer. Both the choice and the exponent writer rest on the same rounding to
 * significant digits, so the space planned matches the text written. A finite number that does not
 * fit its width becomes a row of hashes, while NaN and infinity are written as words whatever the
 * width.
 */
#include "base/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ZTools {

namespace {

// The significant digits of a magnitude and the decimal exponent of the
// rounded value: magnitude ≈ d.ddd × 10^exponent.
struct SignificantDigits {
    std::string digits;
    int exponent = 0;
};

// Decimal digits of a whole, non-negative double.
std::string WholeNumberDigitText(double value)
{
    // The largest double has 309 digits before the point, so the buffer holds any value with its
    // terminator.
    char text[400];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// Far outside the usual range the powers of ten under- or overflow; there the
// shortest exact conversion gives the digits instead.
SignificantDigits ExtremeSignificantDigits(double magnitude, int digits)
{
    char text[64];
    auto result = std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, digits - 1);
    std::string all(text, result.ptr);
    std::size_t e = all.find('e');
    SignificantDigits rounded;
    for (std::size_t i = 0; i < e; ++i) {
        // Dropping the point leaves bare digits, the same layout the usual path produces.
        if (all[i] != '.')
            rounded.digits += all[i];
    }
    rounded.exponent = std::atoi(all.c_str() + e + 1);
    return rounded;
}

SignificantDigits RoundSignificant(double magnitude, int digits)
{
    digits = std::clamp(digits, 1, 17);
    SignificantDigits rounded;
    // Zero has no logarithm, so it is answered first, with all digits 0 and exponent 0.
    if (magnitude == 0.0) {
        rounded.digits.assign(static_cast<std::size_t>(digits), '0');
        return rounded;
    }
    // Truncation goes towards zero, so below 1 the estimate can be one too high. For 0.05234 and
    // three digits it gives -1 and whole = 52, which is under 100; the correction below moves to
    // exponent -2 and whole = 523.
    int exponent = static_cast<int>(std::trunc(std::log10(magnitude)));
    if (exponent < -290 || exponent > 290)
        return ExtremeSignificantDigits(magnitude, digits);
    const double lowest = std::pow(10.0, digits - 1);
    const double limit = std::pow(10.0, digits);
    double step = std::pow(10.0, exponent - digits + 1);
    double whole = std::floor(magnitude / step);
    if (whole < lowest) {
        --exponent;
        step = std::pow(10.0, exponent - digits + 1);
        whole = std::floor(magnitude / step);
    } else if (whole >= limit) {
        ++exponent;
        step = std::pow(10.0, exponent - digits + 1);
        whole = std::floor(magnitude / step);
    }
    // Picks the nearer of the two neighbours; a tie goes up.
    if (std::fabs(whole * step - magnitude) >= std::fabs((whole + 1.0) * step - magnitude))
        whole += 1.0;
    // Rounding up can add a digit: 9.996 with three digits goes from 999 to 1000, which becomes
    // 100 with exponent 1.
    if (whole >= limit) {
        ++exponent;
        whole = std::floor(whole / 10.0);
    }
    rounded.digits = WholeNumberDigitText(whole);
    rounded.digits.resize(static_cast<std::size_t>(digits), '0');
    rounded.exponent = exponent;
    return rounded;
}

int ExponentDigitCount(int value)
{
    int count = 1;
    // Widened before taking the absolute value, so even the lowest int is handled. The sign is not
    // counted: -12 gives 2.
    for (long long rest = std::llabs(value); rest >= 10; rest /= 10)
        ++count;
    return count;
}

String NonFiniteNumberText(double x)
{
    // Both infinities read "Inf", without a sign.
    return String(std::isnan(x) ? "NaN" : "Inf");
}

// What a text too long for its field becomes.
String OverflowHashes(int width)
{
    return String(std::string(static_cast<std::size_t>(std::max(width, 0)), '#').c_str());
}

} // namespace

String FormatFixed(double x, int decimals, int width)
{
    if (!std::isfinite(x))
        return NonFiniteNumberText(x);
    decimals = std::max(decimals, 0);
    const double scaled = std::fabs(x) * std::pow(10.0, decimals);
    if (!std::isfinite(scaled))
        return OverflowHashes(width);
    // Rounds the magnitude, so halves move away from zero: -2.5 without decimals becomes "-3.".
    double whole = std::floor(scaled);
    if (scaled - whole >= 0.5)
        whole += 1.0;
    const std::string digits = whole == 0.0 ? std::string("0") : WholeNumberDigitText(whole);
    // Digits left of the point; zero or negative when the number is below 1. 1234.5 with two
    // decimals gives "123450" and 4, hence "1234.50"; 0.05 with three gives "50" and -1, hence
    // "0.050".
    const int integerDigits = static_cast<int>(digits.size()) - decimals;

    // The sign comes from x itself, so -0.001 with two decimals reads "-0.00", while a negative
    // zero gets no sign.
    std::string text = x < 0.0 ? "-" : "";
    if (integerDigits >= 1) {
        text.append(digits, 0, static_cast<std::size_t>(integerDigits));
        text += '.';
        text.append(digits, static_cast<std::size_t>(integerDigits), std::string::npos);
    } else if (whole == 0.0) {
        text += "0.";
        text.append(static_cast<std::size_t>(decimals), '0');
    } else {
        text += "0.";
        text.append(static_cast<std::size_t>(-integerDigits), '0');
        text += digits;
    }
    if (static_cast<int>(text.size()) > width)
        return OverflowHashes(width);
    return String(text.c_str());
}

String FormatExponent(double x, int decimals, int minExpDigits, int width)
{
    if (!std::isfinite(x))
        return NonFiniteNumberText(x);
    // One more digit stands before the point, so 16 decimals reach the limit of 17 in
    // RoundSignificant.
    decimals = std::clamp(decimals, 0, 16);
    const SignificantDigits rounded = RoundSignificant(std::fabs(x), decimals + 1);
    // At least one exponent digit, so that zero still reads "e+0".
    const int exponentDigits =
        std::max({rounded.exponent == 0 ? minExpDigits : std::max(ExponentDigitCount(rounded.exponent), minExpDigits), 1});
    // The 4 covers the leading digit, the point, the "e" and the exponent sign. -1234.5 with two
    // decimals and two exponent digits takes 2 + 2 + 4 + 1 = 9: "-1.23e+03".
    const int length = decimals + exponentDigits + 4 + (x < 0.0 ? 1 : 0);
    if (length > width)
        return OverflowHashes(width);

    std::string text = x < 0.0 ? "-" : "";
    text += rounded.digits[0];
    text += '.';
    text.append(rounded.digits, 1, std::string::npos);
    text += 'e';
    text += rounded.exponent < 0 ? '-' : '+';
    std::string exponent = std::to_string(std::abs(rounded.exponent));
    if (static_cast<int>(exponent.size()) < exponentDigits)
        exponent.insert(0, static_cast<std::size_t>(exponentDigits) - exponent.size(), '0');
    text += exponent;
    return String(text.c_str());
}

NumberFormat NumberFormat::ForValue(double x, int sigDigits, int width)
{
    NumberFormat format;
    // The notation does not matter here, since both writers test for non-finite values before
    // anything else.
    if (!std::isfinite(x)) {
        format.nonFinite = true;
        return format;
    }
    const int digits = std::clamp(sigDigits, 1, 17);
    // The exponent after rounding counts: 9.996 with three digits is planned as 10.0.
    const int exponent = RoundSignificant(std::fabs(x), digits).exponent;
    const int sign = x < 0.0 ? 1 : 0;
    if (exponent < 10) {
        int decimals = 0;
        int length = 0;
        // The three cases give the decimals and the length without sign. With three digits, 12345
        // needs 6 ("12345."), 12.34 needs 4 ("12.3") and 0.05234 needs 6 ("0.0523").
        if (exponent >= digits - 1) {
            length = exponent + 2;
        } else if (exponent >= 0) {
            decimals = digits - 1 - exponent;
            length = digits + 1;
        } else {
            decimals = digits - 1 - exponent;
            length = 2 + (-exponent - 1) + digits;
        }
        if (sign + length <= width) {
            format.fixed = true;
            format.decimals = decimals;
            format.intDigits = exponent < 0 ? 1 : exponent + 1;
            format.sigDigits = sigDigits;
            return format;
        }
    }
    // Reached for exponents of 10 and up and for fixed text that is too wide. The width is not
    // checked again here; FormatExponent does that when it writes.
    format.fixed = false;
    format.intDigits = 1;
    format.decimals = digits - 1;
    format.expDigits = ExponentDigitCount(exponent);
    format.sigDigits = sigDigits;
    return format;
}

NumberFormat NumberFormat::ForList(const List<double>& values, int sigDigits, int width)
{
    // Only the extremes shape the format; values between them have no say. A NaN after the first
    // position never replaces an extreme, as its comparisons are false.
    double lowest = values.Count() > 0 ? values[0] : 0.0;
    double highest = lowest;
    for (double value : values) {
        if (value < lowest)
            lowest = value;
        if (value > highest)
            highest = value;
    }
    // A NaN compares unequal to zero, so it counts as a non-zero extreme.
    const bool lowSet = lowest != 0.0;
    const bool highSet = highest != 0.0;
    // An extreme of zero is left out, so a list from 0 to 250 is formatted by 250 alone.
    if (lowSet && highSet)
        return Merge(ForValue(lowest, sigDigits, width), ForValue(highest, sigDigits, width), width);
    if (highSet)
        return ForValue(highest, sigDigits, width);
    if (lowSet)
        return ForValue(lowest, sigDigits, width);
    NumberFormat zeros;
    zeros.fixed = true;
    zeros.intDigits = 1;
    zeros.decimals = sigDigits;
    zeros.sigDigits = sigDigits;
    return zeros;
}

NumberFormat NumberFormat::Merge(const NumberFormat& a, const NumberFormat& b, int width)
{
    if (a == b)
        return a;
    NumberFormat merged;
    if (a.fixed && b.fixed) {
        merged.intDigits = std::max(a.intDigits, b.intDigits);
        merged.decimals = std::max(a.decimals, b.decimals);
        merged.sigDigits = std::max(a.sigDigits, b.sigDigits);
        // The 2 reserves room for the point and a sign. Formats for 1234.5 and 0.01234 with four
        // digits merge to 4 integer digits and 5 decimals; that needs 11, so a width of 10
        // switches to exponent notation with 3 decimals.
        if (merged.intDigits + merged.decimals + 2 > width) {
            merged.fixed = false;
            merged.expDigits = merged.intDigits >= 10 || merged.decimals >= 10 ? 2 : 1;
            merged.intDigits = 1;
            merged.decimals = merged.sigDigits - 1;
        }
        return merged;
    }
    // Exponent notation wins over fixed, and its format is taken unchanged.
    if (a.fixed != b.fixed)
        return a.fixed ? b : a;
    merged.fixed = false;
    merged.decimals = std::max(a.decimals, b.decimals);
    // A minimum only: FormatExponent adds digits when an exponent needs more.
    merged.expDigits = std::max(a.expDigits, b.expDigits);
    return merged;
}

String FormatNumber(double x, const NumberFormat& format, int width)
{
    if (format.fixed)
        return FormatFixed(x, format.decimals, width);
    return FormatExponent(x, format.decimals, format.expDigits, width);
}

String formatSignificant(double x, int sigDigits, int width)
{
    return FormatNumber(x, NumberFormat::ForValue(x, sigDigits, width), width);
}

String formatSignificant(double x, int sigDigits, int minExpDigits, int width)
{
    NumberFormat format = NumberFormat::ForValue(x, sigDigits, width);
    // Fixed text has no exponent to pad. The padding comes after the notation was chosen, so it
    // can push the text past the width and turn it into hashes.
    if (!format.fixed)
        format.expDigits = std::max(format.expDigits, minExpDigits);
    return FormatNumber(x, format, width);
}

List<String> FormatSignificantList(const List<double>& values, int sigDigits, int width)
{
    List<String> texts;
    if (values.Count() == 0)
        return texts;
    // One format for the whole list gives its finite values the same notation and decimals; a
    // value too long for the width becomes hashes on its own.
    const NumberFormat format = NumberFormat::ForList(values, sigDigits, width);
    for (double value : values)
        texts.Append(FormatNumber(value, format, width));
    return texts;
}

List<String> FormatFixedList(const List<double>& values, int decimals, int width)
{
    List<String> texts;
    for (double value : values)
        texts.Append(FormatFixed(value, decimals, width));
    return texts;
}

List<String> FormatExponentList(const List<double>& values, int decimals, int minExpDigits, int width)
{
    List<String> texts;
    // No common format is sought: exponents of different length give texts of different length
    // unless minExpDigits covers them.
    for (double value : values)
        texts.Append(FormatExponent(value, decimals, minExpDigits, width));
    return texts;
}

} // namespace ZTools
