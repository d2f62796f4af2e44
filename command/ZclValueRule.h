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
    /// What the numbers mean, when a bare range says too little ("0 (x), 1 (y) or 2 (z)").
    const char* meaning = nullptr;
    /// A value outside the range that is taken as well (the "not given" mark
    /// that recorded sessions write), when hasMark.
    bool hasMark = false;
    double mark = 0.0;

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
    /// No numbers, or two (more are not read), the first less than the second.
    static ZclValueRule Ascending();

    /// The same rule with the meaning of its numbers.
    ZclValueRule Meaning(const char* text) const
    {
        ZclValueRule rule = *this;
        rule.meaning = text;
        return rule;
    }

    /// The same rule taking the mark as well; the meaning should say what it means.
    ZclValueRule OrMark(double value) const
    {
        ZclValueRule rule = *this;
        rule.hasMark = true;
        rule.mark = value;
        return rule;
    }

    /// The values the rule takes, in words ("a number greater than 0"; "a
    /// whole number ..." for a parameter that takes whole numbers).
    ZTools::String Describe(bool whole = false) const;
    /// Whether the written value text (list elements joined by ",", inner
    /// lists by ":") keeps the rule, with whole numbers only when asked; a
    /// number that is not finite never does.
    bool Holds(const ZTools::String& text, bool whole = false) const;
};
