#pragma once
#include "base/String.h"

#include <memory>

namespace ZTools {

// Cell texts of the number tables, free of the toolkit so that they are
// tested without a display.

/// Turns a double into a cell text; writes at most size - 1 characters and a
/// NUL (longer text is cut).
class CellFormatter {
public:
    virtual ~CellFormatter() = default;
    virtual void Format(double value, int size, char* buffer) const = 0;
};

/// "%12.6e" when the value is not 0 and the whole part of log10 of its
/// magnitude is above 5 or below -5 (NaN and infinities too), else "%12.6f".
class DefaultFormatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};
/// "%.0f".
class Fixed0Formatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};
/// "%.2f".
class Fixed2Formatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};
/// "%.4f".
class Fixed4Formatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};
/// "%10.4g".
class Float4Formatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};
/// "1" for a value that is not 0 (NaN included), else "0".
class FlagFormatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};
/// The value plus 0.5, truncated toward zero ("%d"); values whose result is
/// outside int range (or not finite) are shown with "%.0f".
class WholeFormatter : public CellFormatter {
public:
    void Format(double value, int size, char* buffer) const override;
};

/// The formatter of a column keyword: "FIXED0", "FIXED2", "FIXED4", "FLOAT4",
/// "FLAG", "WHOLE" (exact, case-sensitive); any other text the default.
std::unique_ptr<CellFormatter> MakeCellFormatter(const String& keyword);

/// The mixed table's decimals code of x with n significant digits: 12 for the
/// exponent form (also for NaN and infinities), else 3 + the decimals needed.
int MixedDecimalsCode(double x, int n);
/// x in a column of decimals code k: code 12 the exponent form "0.dddddE+ee"
/// ("-." for negatives, n mantissa digits; "nan", "inf", "-inf" when not
/// finite), else "%.*f" with k - 3 decimals (six when k is below 3).
String MixedNumberText(double x, int code, int n);

} // namespace ZTools
