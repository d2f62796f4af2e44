#pragma once
#include "base/Pair.h"

namespace Msh3D {

/// Where a point lies against the three sides of a triangular face: bit i
/// (i = 0, 1, 2) "on side i", bit 4 + i "pending on side i" (to be attached to
/// the model edge of side i, not yet recorded there). A corner is on both of
/// its sides: corner 0 on sides 2 and 0, corner 1 on 0 and 1, corner 2 on 1 and 2.
/// A side or corner index outside 0..2 makes a query false and an edit a no-op.
class EdgeCode {
public:
    constexpr EdgeCode() = default;
    constexpr EdgeCode(int value) : bits(value) {}  // NOLINT: a flag word reads and writes as an int
    constexpr operator int() const { return bits; }

    constexpr bool IsNonZero() const { return bits != 0; }
    /// The corner the code is at (corner tests in the order 0, 1, 2), or -1.
    constexpr int CornerIndex() const {
        if (bits == 0) return -1;
        if ((bits & 5) == 5) return 0;
        if ((bits & 3) == 3) return 1;
        if ((bits & 6) == 6) return 2;
        return -1;
    }
    constexpr bool IsAtCorner() const { return CornerIndex() >= 0; }
    /// The two sides meeting at corner k: (2, 0), (0, 1), (1, 2); (-1, -1) for none.
    static constexpr ZTools::UPair<int> CornerSides(int k) {
        if (!ValidIndex(k)) return {-1, -1};
        return {(k + 2) % 3, k};
    }
    constexpr bool AnyOn() const { return (bits & 7) != 0; }
    constexpr bool OnSide(int i) const { return ValidIndex(i) && (bits & (1 << i)) != 0; }
    constexpr int FirstOnSide() const {
        for (int i = 0; i < 3; ++i)
            if (OnSide(i)) return i;
        return -1;
    }
    constexpr bool AnyPending() const { return (bits & 0x70) != 0; }
    constexpr bool PendingSide(int i) const { return ValidIndex(i) && (bits & (0x10 << i)) != 0; }
    constexpr bool AllPending() const { return (bits & 0x70) == 0x70; }
    constexpr int PendingCount() const {
        return (PendingSide(0) ? 1 : 0) + (PendingSide(1) ? 1 : 0) + (PendingSide(2) ? 1 : 0);
    }
    constexpr int FirstPendingSide() const {
        for (int i = 0; i < 3; ++i)
            if (PendingSide(i)) return i;
        return -1;
    }
    /// The first side the code is on, else the first it is pending on; -1 for none.
    constexpr int FirstSide() const { return AnyOn() ? FirstOnSide() : FirstPendingSide(); }
    constexpr bool TouchesSide(int i) const { return OnSide(i) || PendingSide(i); }
    /// On side i when the code is on any side, else pending on side i.
    constexpr bool SideBit(int i) const { return AnyOn() ? OnSide(i) : PendingSide(i); }
    constexpr bool OnOtherSide(int i) const { return AnyOn() && !OnSide(i); }
    /// Codes of two ends that share a pending side while one of them is on a
    /// side other than the first shared pending one (or on any side when they
    /// share only on bits).
    static constexpr bool PendingConflict(EdgeCode x, EdgeCode y) {
        const EdgeCode common(x.bits & y.bits);
        if (common.bits == 0) return false;
        const int k = common.FirstPendingSide();
        return (x.AnyOn() && !x.OnSide(k)) || (y.AnyOn() && !y.OnSide(k));
    }

    constexpr void SetCorner(int k) {
        constexpr int kCornerBits[3] = {5, 3, 6};
        if (ValidIndex(k)) bits |= kCornerBits[k];
    }
    constexpr void SetOn(int i) {
        if (ValidIndex(i)) bits |= 0x11 << i;
    }
    constexpr void SetPending(int i) {
        if (ValidIndex(i)) bits |= 0x10 << i;
    }
    constexpr void ClearPending(int i) {
        if (ValidIndex(i)) bits &= ~(0x10 << i);
    }
    constexpr void ClearAllPending() { bits &= ~0x70; }

private:
    static constexpr bool ValidIndex(int i) { return i >= 0 && i < 3; }
    int bits = 0;
};

} // namespace Msh3D
