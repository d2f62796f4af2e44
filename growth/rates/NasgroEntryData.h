#pragma once
#include "base/ObsValue.h"
#include "base/String.h"
#include "growth/rates/Nasgro3.h"
#include "growth/rates/Nasgro4.h"

namespace ZTools {

/// The NASGRO 3 parameters as the material editor edits them: every field an
/// observable value, so that the widgets bound to it follow each change.
/// Fields are declared (and notified) in the editor's order.
class Nasgro3EntryData {
public:
    /// Reset values.
    Nasgro3EntryData() { Reset(); }
    Nasgro3EntryData(const Nasgro3EntryData&) = delete;
    /// Takes the other record's values (label first), keeping this record's observers.
    Nasgro3EntryData& operator=(const Nasgro3EntryData& other);
    /// Takes the set's values (label first).
    Nasgro3EntryData& operator=(const Nasgro3& set);

    /// The label "<unspecified>", then the defaults field by field, each notifying.
    void Reset();
    /// Every value of the set through its setter, the label last.
    void SetFrom(const Nasgro3& set);
    /// Writes the values into the set and returns it.
    Nasgro3& CopyTo(Nasgro3& set) const;
    /// Whether the values are complete and in range for the equation.
    bool IsValid() const;

    ObsValue<String> Label;
    ObsValue<double> UTS;
    ObsValue<double> Yield;
    ObsValue<double> K1e;
    ObsValue<double> K1c;
    ObsValue<double> Ak;
    ObsValue<double> Bk;
    ObsValue<double> a0;
    ObsValue<double> C;
    ObsValue<double> n;
    ObsValue<double> p;
    ObsValue<double> q;
    ObsValue<double> DK0;
    ObsValue<double> Cth;
    ObsValue<double> alpha;
    ObsValue<double> SmaxRatio;   ///< Smax/Flow
    ObsValue<int> Kc_opt;         ///< Nasgro3::KcOption
    ObsValue<double> Thickness;

private:
    /// Every field but the label, in field order.
    void SetValues(const Nasgro3& set);
};

/// The NASGRO 4 parameters as the material editor edits them, as
/// Nasgro3EntryData does for NASGRO 3.
class Nasgro4EntryData {
public:
    Nasgro4EntryData() { Reset(); }
    Nasgro4EntryData(const Nasgro4EntryData&) = delete;
    Nasgro4EntryData& operator=(const Nasgro4EntryData& other);
    Nasgro4EntryData& operator=(const Nasgro4& set);

    void Reset();
    void SetFrom(const Nasgro4& set);
    /// Writes the values into the set (its cut-off Kcut kept, its XML texts
    /// emptied, its Kc limit and threshold latch started afresh) and returns it.
    Nasgro4& CopyTo(Nasgro4& set) const;
    bool IsValid() const;

    ObsValue<String> Label;
    ObsValue<double> UTS;
    ObsValue<double> Yield;
    ObsValue<double> K1e;
    ObsValue<double> K1c;
    ObsValue<double> Ak;
    ObsValue<double> Bk;
    ObsValue<double> a0;
    ObsValue<double> KthRatio;   ///< Kth(s)/Kth(l)
    ObsValue<double> C;
    ObsValue<double> n;
    ObsValue<double> p;
    ObsValue<double> q;
    ObsValue<double> DK1;
    ObsValue<double> Cth;
    ObsValue<double> alpha;
    ObsValue<double> SmaxRatio;   ///< Smax/Flow
    ObsValue<double> Cth_m;
    ObsValue<double> alpha_th;
    ObsValue<double> SmaxRatio_th;   ///< Smax/Flow of the threshold
    ObsValue<double> Fth_p;
    ObsValue<double> Fth_m;
    ObsValue<double> DK1f;
    ObsValue<double> C2;
    ObsValue<int> Kc_opt;            ///< Nasgro4::KcOption
    ObsValue<double> Thickness;
    ObsValue<int> Cth_opt;           ///< Nasgro4::CthOption
    ObsValue<int> ThreshFanOption;   ///< Nasgro4::FanOption
    ObsValue<bool> SuppressClosure;

private:
    void SetValues(const Nasgro4& set);
};

} // namespace ZTools
