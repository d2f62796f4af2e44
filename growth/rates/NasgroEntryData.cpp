/*
 * Moves the material editor's observable NASGRO 3 and NASGRO 4 values to and from the plain
 * parameter sets, and checks them before use. Tables of member-pointer pairs drive the copying of
 * the doubles, while the label, options and thickness are handled by name. Values enter a record
 * through SetValues, which leaves the label to its callers, and leave it through CopyTo.
 * Assignment between two records runs through a temporary plain set, so the target's fields take
 * new values by their setters and are not replaced.
 */
#include "growth/rates/NasgroEntryData.h"

namespace ZTools {

namespace {

const char* const kUnspecified = "<unspecified>";

/// An editor field and the plain-set field it stands for.
template <class Entry, class Plain>
struct DoubleField {
    // Both are pointers to members, not to values, so one constant table serves any record and any
    // set of its type.
    ObsValue<double> Entry::*entry;
    double Plain::*plain;
};

// N is deduced from the table, so a row added there is picked up here and in CopyDoubles without
// touching a count. The row order is also the order in which the setters run.
template <class Entry, class Plain, int N>
void SetDoubles(Entry& record, const Plain& set, const DoubleField<Entry, Plain> (&fields)[N])
{
    for (const auto& field : fields)
        (record.*field.entry).Set(set.*field.plain);
}

template <class Entry, class Plain, int N>
void CopyDoubles(const Entry& record, Plain& set, const DoubleField<Entry, Plain> (&fields)[N])
{
    for (const auto& field : fields)
        set.*field.plain = (record.*field.entry).value;
}

using N3 = Nasgro3EntryData;
using N4 = Nasgro4EntryData;

// The doubles in field order.
const DoubleField<N3, Nasgro3> kNasgro3Doubles[] = {
    {&N3::UTS, &Nasgro3::UTS},   {&N3::Yield, &Nasgro3::Yield}, {&N3::K1e, &Nasgro3::K1e},
    {&N3::K1c, &Nasgro3::K1c},   {&N3::Ak, &Nasgro3::Ak},       {&N3::Bk, &Nasgro3::Bk},
    {&N3::a0, &Nasgro3::a0},     {&N3::C, &Nasgro3::C},         {&N3::n, &Nasgro3::n},
    {&N3::p, &Nasgro3::p},       {&N3::q, &Nasgro3::q},         {&N3::DK0, &Nasgro3::DK0},
    {&N3::Cth, &Nasgro3::Cth},   {&N3::alpha, &Nasgro3::alpha}, {&N3::SmaxRatio, &Nasgro3::SmaxRatio},
};

// The doubles before Kc_opt, in field order.
const DoubleField<N4, Nasgro4> kNasgro4Doubles[] = {
    {&N4::UTS, &Nasgro4::UTS},
    {&N4::Yield, &Nasgro4::Yield},
    {&N4::K1e, &Nasgro4::K1e},
    {&N4::K1c, &Nasgro4::K1c},
    {&N4::Ak, &Nasgro4::Ak},
    {&N4::Bk, &Nasgro4::Bk},
    {&N4::a0, &Nasgro4::a0},
    {&N4::KthRatio, &Nasgro4::KthRatio},
    {&N4::C, &Nasgro4::C},
    {&N4::n, &Nasgro4::n},
    {&N4::p, &Nasgro4::p},
    {&N4::q, &Nasgro4::q},
    {&N4::DK1, &Nasgro4::DK1},
    {&N4::Cth, &Nasgro4::Cth},
    {&N4::alpha, &Nasgro4::alpha},
    {&N4::SmaxRatio, &Nasgro4::SmaxRatio},
    {&N4::Cth_m, &Nasgro4::Cth_m},
    {&N4::alpha_th, &Nasgro4::alpha_th},
    {&N4::SmaxRatio_th, &Nasgro4::SmaxRatio_th},
    {&N4::Fth_p, &Nasgro4::Fth_p},
    {&N4::Fth_m, &Nasgro4::Fth_m},
    {&N4::DK1f, &Nasgro4::DK1f},
    {&N4::C2, &Nasgro4::C2},
};

// A value that is not a number compares false, so it fails this test, and likewise NotNegative and
// Within.
bool Positive(const ObsValue<double>& value)
{
    return value.value > 0.0;
}

bool NotNegative(const ObsValue<double>& value)
{
    return value.value >= 0.0;
}

// Both ends count as inside: Within(alpha, 1.0, 3.0) accepts 1.0 and 3.0.
bool Within(const ObsValue<double>& value, double low, double high)
{
    return value.value >= low && value.value <= high;
}

} // namespace

// ---- NASGRO 3 ----

Nasgro3EntryData& Nasgro3EntryData::operator=(const Nasgro3EntryData& other)
{
    // Assigning a record to itself returns at once, so no setter runs.
    if (this != &other) {
        Nasgro3 set;
        *this = other.CopyTo(set);
    }
    return *this;
}

Nasgro3EntryData& Nasgro3EntryData::operator=(const Nasgro3& set)
{
    // The label is set before the values here, whereas SetFrom sets it after them. An observer of
    // the label therefore still finds the old values after an assignment, but the new ones after
    // SetFrom.
    Label.Set(set.Label);
    SetValues(set);
    return *this;
}

void Nasgro3EntryData::Reset()
{
    Label.Set(kUnspecified);
    // The plain set's defaults are the editor's reset values.
    SetValues(Nasgro3());
}

void Nasgro3EntryData::SetFrom(const Nasgro3& set)
{
    SetValues(set);
    Label.Set(set.Label);
}

void Nasgro3EntryData::SetValues(const Nasgro3& set)
{
    SetDoubles(*this, set, kNasgro3Doubles);
    Kc_opt.Set(set.Kc_opt);
    Thickness.Set(set.Thickness);
}

// Writes into the given set in place, so whatever that set holds beyond these fields stays as it
// was.
Nasgro3& Nasgro3EntryData::CopyTo(Nasgro3& set) const
{
    CopyDoubles(*this, set, kNasgro3Doubles);
    set.Kc_opt = Kc_opt.value;
    set.Thickness = Thickness.value;
    set.Label = Label.value;
    return set;
}

bool Nasgro3EntryData::IsValid() const
{
    for (const ObsValue<double>* value : {&UTS, &Yield, &K1e, &K1c, &C, &n}) {
        if (!Positive(*value))
            return false;
    }
    for (const ObsValue<double>* value : {&Ak, &Bk, &a0, &p, &q, &DK0, &Cth}) {
        if (!NotNegative(*value))
            return false;
    }
    if (!Within(alpha, 1.0, 3.0) || !Within(SmaxRatio, 0.0, 1.0))
        return false;
    // The thickness matters for USE_KIc_THICK alone. With another option a thickness of 0 passes,
    // but with this one it makes the record invalid.
    return Kc_opt.value != Nasgro3::USE_KIc_THICK || Positive(Thickness);
}

// ---- NASGRO 4 ----

Nasgro4EntryData& Nasgro4EntryData::operator=(const Nasgro4EntryData& other)
{
    if (this != &other) {
        Nasgro4 set;
        *this = other.CopyTo(set);
    }
    return *this;
}

Nasgro4EntryData& Nasgro4EntryData::operator=(const Nasgro4& set)
{
    Label.Set(set.Label);
    SetValues(set);
    return *this;
}

void Nasgro4EntryData::Reset()
{
    Label.Set(kUnspecified);
    SetValues(Nasgro4());
}

void Nasgro4EntryData::SetFrom(const Nasgro4& set)
{
    SetValues(set);
    Label.Set(set.Label);
}

void Nasgro4EntryData::SetValues(const Nasgro4& set)
{
    // The doubles go first and the options follow in the order of the class declaration. A new
    // field that is not a double needs its own line here and an argument in CopyTo.
    SetDoubles(*this, set, kNasgro4Doubles);
    Kc_opt.Set(set.Kc_opt);
    Thickness.Set(set.Thickness);
    Cth_opt.Set(set.Cth_opt);
    ThreshFanOption.Set(set.ThreshFanOption);
    SuppressClosure.Set(set.SuppressClosure);
}

// The constructor's arguments do not follow the field order: Cth_m comes before alpha, and C2
// after Thickness. Most are doubles, so a swapped pair would still compile.
Nasgro4& Nasgro4EntryData::CopyTo(Nasgro4& set) const
{
    // Built through the constructor so that the Kc limit follows the new
    // values; the XML texts start empty and the threshold latch afresh.
    Nasgro4 copy(UTS.value, Yield.value, K1e.value, K1c.value, Ak.value, Bk.value, a0.value, KthRatio.value, C.value,
                 n.value, p.value, q.value, DK1.value, Cth.value, Cth_m.value, alpha.value, SmaxRatio.value,
                 alpha_th.value, SmaxRatio_th.value, Fth_p.value, Fth_m.value, DK1f.value, Kc_opt.value,
                 Cth_opt.value, ThreshFanOption.value, SuppressClosure.value, Thickness.value, C2.value, set.Kcut);
    copy.Label = Label.value;
    // The old Kcut was handed to the constructor above, so it survives this overwrite of the whole
    // set.
    set = copy;
    return set;
}

bool Nasgro4EntryData::IsValid() const
{
    for (const ObsValue<double>* value : {&UTS, &Yield, &K1e, &K1c, &C, &n}) {
        if (!Positive(*value))
            return false;
    }
    for (const ObsValue<double>* value : {&Ak, &Bk, &a0, &KthRatio, &p, &q}) {
        if (!NotNegative(*value))
            return false;
    }
    // Only the threshold values of the chosen fan option are tested. With FAN_Fth a negative Cth
    // passes, with FAN_Cth a negative Fth_p does, and under another option neither group is looked
    // at.
    if (ThreshFanOption.value == Nasgro4::FAN_Fth) {
        if (!NotNegative(Fth_p) || !NotNegative(Fth_m) || !NotNegative(DK1f))
            return false;
    } else if (ThreshFanOption.value == Nasgro4::FAN_Cth) {
        if (!NotNegative(Cth) || !NotNegative(Cth_m) || !NotNegative(DK1))
            return false;
    }
    // The upper limit is 6 here but 3 for NASGRO 3, so an alpha of 4 is valid in this record and
    // not in the other. The threshold pair below is tested whatever the fan option.
    if (!Within(alpha, 1.0, 6.0) || !Within(SmaxRatio, 0.0, 1.0))
        return false;
    if (!Within(alpha_th, 1.0, 6.0) || !Within(SmaxRatio_th, 0.0, 1.0))
        return false;
    return Kc_opt.value != Nasgro4::USE_KIc_THICK || Positive(Thickness);
}

} // namespace ZTools
