#include "command/ZclValueRule.h"


#include <cmath>
#include <cstdlib>
#include <limits>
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

String ZclValueRule::Describe(bool whole) const
{
    const String number = whole ? "a whole number" : "a number";
    String text;
    switch (kind) {
    case Any: text = number; break;
    case NonZeroVector: text = "three numbers, not all 0 (a direction)"; break;
    case AscendingPair: text = "two numbers (from, to), the first less than the second"; break;
    case Range:
        if (hasLow && hasHigh)
            text = number + " from " + Number(low) + " to " + Number(high);
        else if (hasLow)
            text = lowIncluded ? number + " of " + Number(low) + " or more" : number + " greater than " + Number(low);
        else
            text = highIncluded ? number + " of " + Number(high) + " or less" : number + " less than " + Number(high);
        break;
    }
    return meaning ? text + ": " + meaning : text;
}

bool ZclValueRule::Holds(const String& text, bool whole) const
{
    std::vector<double> numbers;
    if (!Numbers(text, numbers))
        return false;
    if (whole)
        for (const double value : numbers)
            if (value != std::floor(value) || std::fabs(value) > std::numeric_limits<int>::max())
                return false;
    switch (kind) {
    case Any: return true;
    case NonZeroVector:
        for (const double value : numbers)
            if (value != 0.0)
                return true;
        return false;
    case AscendingPair: return numbers.empty() || (numbers.size() >= 2 && numbers[0] < numbers[1]);
    case Range: break;
    }
    for (const double value : numbers) {
        if (hasMark && value == mark)
            continue;
        if (hasLow && (value < low || (!lowIncluded && value == low)))
            return false;
        if (hasHigh && (value > high || (!highIncluded && value == high)))
            return false;
    }
    return true;
}
