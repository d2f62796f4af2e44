#pragma once
#include "base/String.h"
#include "command/ZclParser.h"

/// The numbers a parameter takes, checked on the value a statement writes
/// (never on the default, which may be a "not given" mark such as -1). A
/// number list is checked element by element, a vector as a whole.
struct ZclValueRule {
    enum Kind { Any, Range, NonZeroVector, AscendingPair };
    Kind kind = Any;
    double low = 0.0;
    double high = 0.0;
    bool hasLow = false;
    bool hasHigh = false;
    bool lowIncluded = true;
    bool highIncluded = true;

    /// A number of `low` or more.
    static ZclValueRule AtLeast(double low);
    /// A number greater than `low`.
    static ZclValueRule Above(double low);
    /// A number from `low` to `high`, both included.
    static ZclValueRule Between(double low, double high);
    /// A number less than `high`.
    static ZclValueRule Below(double high);
    /// A vector with a coordinate other than 0.
    static ZclValueRule NonZero();
    /// Two numbers, the first less than the second.
    static ZclValueRule Ascending();

    /// The values the rule takes, in words ("a number greater than 0").
    ZTools::String Describe() const;
    /// Whether the written value text (list elements joined by ",", inner
    /// lists by ":") keeps the rule; a number that is not finite never does.
    bool Holds(const ZTools::String& text) const;
};
