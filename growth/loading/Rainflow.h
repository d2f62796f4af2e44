#pragma once
#include "base/List.h"

namespace ZTools {

/// Three-point rainflow counting over a closed sequence of points that a
/// subclass supplies (count, range between two points, reversal test). The
/// counter never looks at the points themselves, so dynamic pairing and the
/// spectrum counters share it.
class Rainflow {
public:
    /// One counted cycle: the caller's indices of its two points and the range
    /// between them as Range returned it (possibly signed).
    struct CyclePair {
        int first = -1;
        int second = -1;
        double range = -1.0;
    };

    virtual ~Rainflow() = default;

    /// Number of points, addressed 0 .. NumPoints() - 1.
    virtual int NumPoints() const = 0;
    /// The range between point i and point j; counting compares absolute values.
    virtual double Range(int i, int j) const = 0;
    /// Point cur is a strict local extreme between prev and next.
    virtual bool IsReversal(int prev, int cur, int next) const = 0;

    /// The closed cycles of the sequence in the order they were extracted;
    /// the at most two points left at the end are not counted. Linear in the
    /// number of points.
    ZTools::List<CyclePair> CountCycles() const;
};

} // namespace ZTools
