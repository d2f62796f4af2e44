#include "command/ZclValueRule.h"


#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using ZTools::String;

/// The numbers of a value text; false when an element is not a finite number.
bool Numbers(const String& text, std::vector<double>& numbers)
{
    std::string field;
    const std::string all = std::string(text.CStr()) + ",";
    for (const char c : all) {
        if (c != ',' && c != ':') {
            field += c;
            continue;
        }
        if (field.empty())
            continue;
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        if (end == field.c_str() || !std::isfinite(value))
            return false;
        numbers.push_back(value);
        field.clear();
    }
    return true;
}

String Number(double value)
{
    return String::Format("%g", value);
}

} // namespace

ZclValueRule ZclValueRule::AtLeast(double low)
{
    ZclValueRule rule;
    rule.kind = Range;
    rule.low = low;
    rule.hasLow = true;
    return rule;
}

ZclValueRule ZclValueRule::Above(double low)
{
    ZclValueRule rule = AtLeast(low);
    rule.lowIncluded = false;
    return rule;
}

ZclValueRule ZclValueRule::Between(double low, double high)
{
    ZclValueRule rule = AtLeast(low);
    rule.high = high;
    rule.hasHigh = true;
    return rule;
}

ZclValueRule ZclValueRule::Below(double high)
{
    ZclValueRule rule;
    rule.kind = Range;
    rule.high = high;
    rule.hasHigh = true;
    rule.highIncluded = false;
    return rule;
}

ZclValueRule ZclValueRule::NonZero()
{
    ZclValueRule rule;
    rule.kind = NonZeroVector;
    return rule;
}

ZclValueRule ZclValueRule::Ascending()
{
    ZclValueRule rule;
    rule.kind = AscendingPair;
    return rule;
}

String ZclValueRule::Describe() const
{
    switch (kind) {
    case Any: return "a number";
    case NonZeroVector: return "three numbers, not all 0 (a direction)";
    case AscendingPair: return "two numbers, the first less than the second (from, to)";
    case Range: break;
    }
    if (hasLow && hasHigh)
        return "a number from " + Number(low) + " to " + Number(high);
    if (hasLow)
        return lowIncluded ? "a number of " + Number(low) + " or more" : "a number greater than " + Number(low);
    return highIncluded ? "a number of " + Number(high) + " or less" : "a number less than " + Number(high);
}

bool ZclValueRule::Holds(const String& text) const
{
    std::vector<double> numbers;
    if (!Numbers(text, numbers))
        return false;
    switch (kind) {
    case Any: return true;
    case NonZeroVector:
        for (const double value : numbers)
            if (value != 0.0)
                return true;
        return false;
    case AscendingPair: return numbers.size() == 2 && numbers[0] < numbers[1];
    case Range: break;
    }
    for (const double value : numbers) {
        if (hasLow && (value < low || (!lowIncluded && value == low)))
            return false;
        if (hasHigh && (value > high || (!highIncluded && value == high)))
            return false;
    }
    return true;
}
