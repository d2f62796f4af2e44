// One-line summaries of load events for people (Describe).
#include "growth/loading/LoadEventKinds.h"

#include "base/NumberText.h"
#include "base/TextCatalog.h"

namespace ZTools {

namespace {

// Lists show at most this many items, then ",...".
constexpr int kShownItems = 10;

// A copy at once: the catalogue may hand every translation out in one buffer.
String Tr(const char* text)
{
    return String(TextCatalog::Instance().TranslateC(text));
}

// An unset item (negative step) gives empty text. The named sub-step codes are matched before the
// sign test, so they keep their letters; any other negative sub-step leaves the step alone. Step 3
// with sub-step 2 gives "3:2", and with SUB_FINAL "3:F".
String ShortItem(const LoadStepList::LoadStepItem& item)
{
    if (item.step < 0)
        return String();
    switch (item.subStep) {
    case LoadStepList::SUB_FINAL:
        return String::Format("%d:F", item.step);
    case LoadStepList::SUB_ALL:
        return String::Format("%d:A", item.step);
    default:
        if (item.subStep < 0)
            return String::Format("%d", item.step);
        return String::Format("%d:%d", item.step, item.subStep);
    }
}

String ShortList(const LoadStepList& list)
{
    String text;
    for (int i = 0; i < list.items.Count(); ++i) {
        // The comma depends on the index and not on the text so far, so an unset item keeps its
        // empty place: steps 1, unset, 3 read "1,,3".
        if (i > 0)
            text += ",";
        text += ShortItem(list.items[i]);
        if (i + 1 == kShownItems) {
            text += ",...";
            break;
        }
    }
    return text;
}

String Short4(double value)
{
    return GeneralText(value, 4);
}

// "Kmax(list),"-style piece: word, then the list in parentheses.
String Named(const char* word, const String& inside)
{
    return Tr(word) + "(" + inside + ")";
}

} // namespace

// Shared ending of most Describe texts: repeat count, hold, then static cases. A repeat count of 1
// adds nothing, and a hold time of 0 hides the hold cases too.
String LoadEvent::DescribeTail() const
{
    String text;
    // FOREVER is tested before the plain count so that it appears as words and not as a number.
    // The String from Tr lives to the end of the full expression, which keeps its CStr() valid
    // during formatting.
    if (repeatCount == FOREVER)
        text += String(",") + Tr("Repeat Forever");
    else if (repeatCount > 1)
        text += String::FormatUnbounded(",%d%s", repeatCount, Tr("times").CStr());
    if (hasHold && holdTime != 0.0) {
        // A hold event already ends its own heading with ": ", so only other kinds need the comma
        // here.
        if (kind != HOLD)
            text += ",";
        if (holdTime == FOREVER)
            text += Tr("Hold Forever");
        else
            text += String::FormatUnbounded("%s=%s", Tr("time").CStr(), Short4(holdTime).CStr());
        text += "," + Named("Khold", ShortList(holdCases));
    }
    if (hasStatic && staticCases.items.Count() > 0)
        text += "," + Named("Kstatic", ShortList(staticCases));
    return text;
}

String LoadEvent::Describe() const
{
    return DescribeTail();
}

// With untranslated words, step 3 without a sub-step and r = 0 give "SimpleCyclic:
// Kmax(3),Kmin=0".
String SimpleCyclic::Describe() const
{
    String text = Tr("SimpleCyclic") + ": " + Named("Kmax", ShortList(kmax)) + ",";
    if (r != 0.0)
        text += Tr("Kmin") + "=R*" + Tr("Kmax") + ",R=" + Short4(r);
    else
        text += Tr("Kmin") + "=0";
    return text + DescribeTail();
}

String NonPropCyclic::Describe() const
{
    return Tr("NonPropCyclic") + ": " + Named("Kmax", ShortList(kmax)) + "," + Named("Kmin", ShortList(kmin))
           + DescribeTail();
}

String TransientEvent::Describe() const
{
    // Both extremes are taken over the same cases, so one list text serves MAX and MIN.
    const String list = ShortList(cases);
    return Tr("Transient") + ": " + Tr("Kmax") + "=MAX(" + list + ")," + Tr("Kmin") + "=MIN(" + list + ")"
           + DescribeTail();
}

String SpectrumEvent::Describe() const
{
    // Only the first load-step list is shown, however many spectra there are; with no list at all
    // the parentheses stay empty.
    const String list = spectrumSteps.Count() > 0 ? ShortList(spectrumSteps[0]) : String();
    return Tr("Spectrum") + ": " + Tr("Kmax") + "=" + Tr("Smax") + "*(" + list + ")," + Tr("Kmin") + "="
           + Tr("Smin") + "*(" + list + ")" + DescribeTail();
}

String MultiSpectraEvent::Describe() const
{
    // Rows come first, then load-step lists: 5 time points over 2 lists read "(5x2):".
    return Tr("MultiSpectra") + String::Format("(%dx%d):", timePoints.Count(), spectrumSteps.Count())
           + DescribeTail();
}

String HoldEvent::Describe() const
{
    return Tr("Hold") + ": " + DescribeTail();
}

String LowCycleRevEvent::Describe() const
{
    return Tr("LowCycleReversal") + ": K(" + ShortItem(k) + ")" + DescribeTail();
}

// Shared by both high-cycle kinds, which put their own heading before it and DescribeTail after
// it.
String HighCycleEvent::DescribeSteps() const
{
    return Named("KStat", ShortItem(kstat)) + "," + Named("Kvib", ShortItem(kvib));
}

String CAHighCycleEvent::Describe() const
{
    return Tr("HighCycleConstAmp") + ": " + DescribeSteps() + DescribeTail();
}

String RCHighCycleEvent::Describe() const
{
    return Tr("ResonanceBlossom") + ": " + DescribeSteps() + DescribeTail();
}

String ScheduleEvent::Describe() const
{
    // DescribeTail is not used here, so hold and static cases do not show, and the repeat count
    // follows a space instead of a comma.
    String text = Tr("Schedule") + ":";
    if (repeatCount == FOREVER)
        text += String(" ") + Tr("Repeat Forever");
    else if (repeatCount > 1)
        text += String::FormatUnbounded(" %d%s", repeatCount, Tr("times").CStr());
    return text;
}

String DynamicPairEvent::Describe() const
{
    String text = Tr("Dynamic Pairing") + ":";
    // Unlike a schedule, a single pass is spelled out as "1 time". The last branch takes every
    // remaining count, so 0 reads "0 times". The catalogue key "time" also labels the hold time in
    // DescribeTail, so both share one translation.
    if (repeatCount == FOREVER)
        text += String(" ") + Tr("Repeat Forever");
    else if (repeatCount == 1)
        text += String::FormatUnbounded(" 1 %s", Tr("time").CStr());
    else
        text += String::FormatUnbounded(" %d %s", repeatCount, Tr("times").CStr());
    return text;
}

} // namespace ZTools
