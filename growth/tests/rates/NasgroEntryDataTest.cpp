/*
 * Checks the observable entry records for NASGRO 3 and NASGRO 4 sets: which values count as valid,
 * in what order the fields notify, and what copying to and from plain sets carries over. IdJournal
 * observes the fields under their index, so the order of notification becomes a list of ints to
 * compare with Iota. ValidNasgro3 and ValidNasgro4 supply sets that pass the validity test, and
 * the cases spoil them from there. ParamsText turns a whole set into text, so that two sets can be
 * compared in one step.
 */
#include "growth/rates/NasgroEntryData.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

using ZTools::Nasgro3;
using ZTools::Nasgro3EntryData;
using ZTools::Nasgro4;
using ZTools::Nasgro4EntryData;
using ZTools::ObsValue;
using ZTools::String;

namespace {

/// Notes the id of every notification, whatever the value type.
struct IdJournal : ZTools::IntObserver, ZTools::BoolObserver, ZTools::DoubleObserver, ZTools::StringObserver {
    // One object acts as all four observer types, so notices from int, bool, double and string
    // fields end up in a single list in order of arrival. Separate journals would lose the order
    // between types.
    void OnChange(int, int id) override { ids.push_back(id); }
    void OnChange(bool, int id) override { ids.push_back(id); }
    void OnChange(double, int id) override { ids.push_back(id); }
    void OnChange(const String&, int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

/// Registers the journal on every field of a record, with the field's index as id.
template <class... Values>
void ObserveAll(IdJournal& journal, Values&... values)
{
    // The fold over the comma operator runs from left to right, so the ids follow the order of the
    // arguments.
    int id = 0;
    (values.AddObserver(&journal, id++), ...);
}

void Observe(IdJournal& journal, Nasgro3EntryData& r)
{
    // This order is the expectation itself: Reset must notify in it. Moving a name here changes
    // what the tests demand, and a new field also changes the 18 given to Iota.
    ObserveAll(journal, r.Label, r.UTS, r.Yield, r.K1e, r.K1c, r.Ak, r.Bk, r.a0, r.C, r.n, r.p, r.q, r.DK0, r.Cth,
               r.alpha, r.SmaxRatio, r.Kc_opt, r.Thickness);
}

void Observe(IdJournal& journal, Nasgro4EntryData& r)
{
    // The 29 fields in the order in which Reset and assignment must notify.
    ObserveAll(journal, r.Label, r.UTS, r.Yield, r.K1e, r.K1c, r.Ak, r.Bk, r.a0, r.KthRatio, r.C, r.n, r.p, r.q,
               r.DK1, r.Cth, r.alpha, r.SmaxRatio, r.Cth_m, r.alpha_th, r.SmaxRatio_th, r.Fth_p, r.Fth_m, r.DK1f,
               r.C2, r.Kc_opt, r.Thickness, r.Cth_opt, r.ThreshFanOption, r.SuppressClosure);
}

std::vector<int> Iota(int count)
{
    // Iota(3) gives 0, 1, 2: the journal of a record that notifies exactly once per field and in
    // order.
    std::vector<int> ids;
    for (int i = 0; i < count; ++i)
        ids.push_back(i);
    return ids;
}

/// A NASGRO 3 set inside every range.
Nasgro3 ValidNasgro3()
{
    Nasgro3 set;
    set.UTS = 600.0;
    set.Yield = 500.0;
    set.K1e = 70.0;
    set.K1c = 60.0;
    set.Ak = 1.0;
    set.Bk = 1.0;
    set.a0 = 0.0381;
    set.C = 1e-9;
    set.n = 3.0;
    set.p = 0.5;
    set.q = 1.0;
    set.DK0 = 3.0;
    set.Cth = 1.5;
    set.alpha = 2.0;
    set.SmaxRatio = 0.3;
    set.Label = "steel";
    return set;
}

/// A NASGRO 4 set inside every range, every value distinct.
Nasgro4 ValidNasgro4()
{
    // The arguments go by position. The 2.8 before the options is DK1f, which the round-trip test
    // looks for by value.
    Nasgro4 set(600.0, 500.0, 70.0, 60.0, 1.0, 1.5, 0.0381, 0.4, 1e-9, 3.0, 0.5, 1.0, 3.0, 1.5, 0.1, 2.0, 0.3, 2.5,
                0.35, 0.2, 0.25, 2.8, Nasgro4::USE_KIc, Nasgro4::Cth_INPUT, Nasgro4::FAN_Cth, true, 0.0, 1.2, 0.0);
    set.Label = "alloy";
    return set;
}

/// The parameter file text of a set: every value and the label.
template <class Set>
std::string ParamsText(const Set& set)
{
    // The text does not cover everything a set holds, so the round-trip test checks the
    // descriptions and the cut-off one by one.
    std::ostringstream out;
    set.WriteParams(out);
    return out.str();
}

} // namespace

TEST(NasgroEntryData, ResetRecordsAreInvalidUntilFilled)
{
    Nasgro3EntryData n3;
    EXPECT_STREQ(n3.Label.value.CStr(), "<unspecified>");
    // A new record must fail the test, so that data nobody has entered does not pass as a usable
    // set.
    EXPECT_FALSE(n3.IsValid());
    n3.SetFrom(ValidNasgro3());
    EXPECT_TRUE(n3.IsValid());

    Nasgro4EntryData n4;
    EXPECT_STREQ(n4.Label.value.CStr(), "<unspecified>");
    EXPECT_EQ(n4.C2.value, 1.0);
    EXPECT_FALSE(n4.IsValid());
    n4.SetFrom(ValidNasgro4());
    EXPECT_TRUE(n4.IsValid());
}

TEST(NasgroEntryData, RangesOfTheValidityTest)
{
    struct Case {
        const char* name;
        // Gets both records. A case that edits only the NASGRO 4 one expects the other to stay
        // valid.
        std::function<void(Nasgro3EntryData&, Nasgro4EntryData&)> edit;
        bool valid3;
        bool valid4;
    };
    // The upper end for alpha differs: 3.0 passes in both, 3.5 only in NASGRO 4 and 6.5 in
    // neither. A thickness of 0 is wrong only with Kc option 2, which uses it. The fan option
    // picks the threshold values that are tested: a Cth of -1 fails under the starting option
    // FAN_Cth and passes under FAN_Fth, where a DK1f of -1 fails instead. With option 5 neither
    // group is looked at.
    const Case cases[] = {
        {"alpha 3.0", [](auto& a, auto& b) { a.alpha.Set(3.0), b.alpha.Set(3.0); }, true, true},
        {"alpha 3.5", [](auto& a, auto& b) { a.alpha.Set(3.5), b.alpha.Set(3.5); }, false, true},
        {"alpha 6.5", [](auto& a, auto& b) { a.alpha.Set(6.5), b.alpha.Set(6.5); }, false, false},
        {"alpha 0.5", [](auto& a, auto& b) { a.alpha.Set(0.5), b.alpha.Set(0.5); }, false, false},
        {"Smax/Flow 1.1", [](auto& a, auto& b) { a.SmaxRatio.Set(1.1), b.SmaxRatio.Set(1.1); }, false, false},
        {"KIc, thickness 0", [](auto& a, auto& b) { a.Kc_opt.Set(1), b.Kc_opt.Set(1); }, true, true},
        {"KIc thick, thickness 0", [](auto& a, auto& b) { a.Kc_opt.Set(2), b.Kc_opt.Set(2); }, false, false},
        {"KIc thick, thickness 5",
         [](auto& a, auto& b) { a.Kc_opt.Set(2), b.Kc_opt.Set(2), a.Thickness.Set(5.0), b.Thickness.Set(5.0); },
         true, true},
        {"negative q", [](auto& a, auto& b) { a.q.Set(-1.0), b.q.Set(-1.0); }, false, false},
        {"zero n", [](auto& a, auto& b) { a.n.Set(0.0), b.n.Set(0.0); }, false, false},
        {"negative Cth", [](auto& a, auto& b) { a.Cth.Set(-1.0), b.Cth.Set(-1.0); }, false, false},
        {"negative Kth ratio", [](auto&, auto& b) { b.KthRatio.Set(-1.0); }, true, false},
        {"Fth fan ignores a negative Cth",
         [](auto&, auto& b) { b.ThreshFanOption.Set(Nasgro4::FAN_Fth), b.Cth.Set(-1.0), b.DK1.Set(-1.0); }, true,
         true},
        {"Fth fan with a negative DK1f",
         [](auto&, auto& b) { b.ThreshFanOption.Set(Nasgro4::FAN_Fth), b.DK1f.Set(-1.0); }, true, false},
        {"another fan option skips both groups",
         [](auto&, auto& b) { b.ThreshFanOption.Set(5), b.Cth.Set(-1.0), b.Fth_p.Set(-1.0); }, true, true},
        {"threshold alpha 6.5", [](auto&, auto& b) { b.alpha_th.Set(6.5); }, true, false},
        {"threshold Smax/Flow -0.1", [](auto&, auto& b) { b.SmaxRatio_th.Set(-0.1); }, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New records for each case, so that one edit cannot spoil the next.
        Nasgro3EntryData n3;
        Nasgro4EntryData n4;
        n3.SetFrom(ValidNasgro3());
        n4.SetFrom(ValidNasgro4());
        c.edit(n3, n4);
        EXPECT_EQ(n3.IsValid(), c.valid3);
        EXPECT_EQ(n4.IsValid(), c.valid4);
    }
}

TEST(NasgroEntryData, ResetNotifiesInFieldOrderAndSetFromLabelLast)
{
    Nasgro3EntryData n3;
    IdJournal journal3;
    Observe(journal3, n3);
    // Nothing has been entered yet, and still all 18 fields notify. An observer cannot take a
    // notice as proof that a value changed.
    n3.Reset();
    EXPECT_EQ(journal3.ids, Iota(18));
    journal3.ids.clear();
    n3.SetFrom(ValidNasgro3());
    // Moves the label's id to the end: 1, 2, up to 17, then 0.
    std::vector<int> labelLast = Iota(18);
    labelLast.erase(labelLast.begin());
    labelLast.push_back(0);
    EXPECT_EQ(journal3.ids, labelLast);

    Nasgro4EntryData n4;
    IdJournal journal4;
    Observe(journal4, n4);
    n4.Reset();
    EXPECT_EQ(journal4.ids, Iota(29));
    journal4.ids.clear();
    n4 = ValidNasgro4();   // assignment: label first
    EXPECT_EQ(journal4.ids, Iota(29));
}

TEST(NasgroEntryData, CopyToAndSetFromRoundTrip)
{
    Nasgro3 source3 = ValidNasgro3();
    // The thickness option and a thickness other than 0, so that the text comparison would show
    // either of them being dropped.
    source3.Kc_opt = Nasgro3::USE_KIc_THICK;
    source3.Thickness = 4.0;
    Nasgro3EntryData n3;
    n3.SetFrom(source3);
    Nasgro3 back3;
    n3.CopyTo(back3);
    EXPECT_EQ(ParamsText(back3), ParamsText(source3));
    EXPECT_STREQ(back3.Label.CStr(), "steel");

    const Nasgro4 source4 = ValidNasgro4();
    Nasgro4EntryData n4;
    n4.SetFrom(source4);
    Nasgro4 back4;
    // Filled beforehand to show both sides of CopyTo: the three texts must be emptied, while the
    // cut-off must survive.
    back4.Kcut = 40.0;
    back4.MatIDfull = "M-1";
    back4.Description4 = "text";
    back4.DetailedDescription = "more text";
    Nasgro4& result = n4.CopyTo(back4);
    EXPECT_EQ(&result, &back4);
    EXPECT_EQ(ParamsText(back4), ParamsText(source4));
    EXPECT_STREQ(back4.Label.CStr(), "alloy");
    EXPECT_STREQ(back4.MatIDfull.CStr(), "");
    EXPECT_STREQ(back4.Description4.CStr(), "");
    EXPECT_STREQ(back4.DetailedDescription.CStr(), "");
    // The set's cut-off stays and its Kc limit follows the copied K1c (60).
    EXPECT_EQ(back4.Kcut, 40.0);
    // The smaller of the two values wins: the cut-off 40 against the K1c of 60.
    EXPECT_EQ(back4.KcLimit(), 40.0);

    // Assignment between records takes the values, not the observers.
    Nasgro4EntryData other;
    IdJournal journal;
    other.UTS.AddObserver(&journal, 1);
    other = n4;
    // UTS is the one field observed, so the assignment gives a single notice. It also shows that
    // the observer stayed registered on the target.
    EXPECT_EQ(journal.ids, std::vector<int>{1});
    EXPECT_EQ(other.DK1f.value, 2.8);
    EXPECT_TRUE(other.SuppressClosure.value);
    EXPECT_EQ(n4.UTS.observers.Count(), 0);
}
