/*
 * Evaluates a crack growth rate that can depend on earlier calls, and moves its parameters between
 * number lists, keyword files and unit systems. A rate call that passes the input checks first
 * offers Kmax and crack length to a one-way latch, then finds the threshold with one pair of
 * closure parameters, tests Kmax against a stored limit, and computes closure again with a second
 * pair for the rate itself. The stored limit is derived from the parameters, so construction and
 * body reading both end by refreshing it. The latch compares successive calls, so one record
 * should follow one crack in growth order.
 */
#include "growth/rates/Nasgro4.h"

#include "base/Logger.h"
#include "base/NumberText.h"
#include "base/TextCatalog.h"
#include "growth/rates/NasgroShared.h"
#include "records/GrowthModelErrors.h"

#include <cmath>

namespace ZTools {

namespace {

void WarnTranslated(const char* text)
{
    // The translated text goes in as an argument, not as the format, so a percent sign in a
    // translation is printed as it stands.
    Logger::Instance().Warning("%s", TextCatalog::Instance().TranslateC(text));
}

// The position of a word is its enum value: OptionOf returns the index and WriteBody uses the
// option as the index, so the order here must follow CthOption and FanOption.
const char* const kCthWords[] = {"Cth_0_INIT", "Cth_0_THROUGHOUT", "Cth_INPUT"};
const char* const kFanWords[] = {"Cth", "Fth"};

// The real fields of the keyword body, with their file keywords.
struct RealField {
    const char* keyword;
    double Nasgro4::*field;
};

// Rows are found by keyword, so their order does not matter for reading. WriteBody has its own
// list of lines; a new real field needs an entry in both.
const RealField kRealFields[] = {
    {"UTS:", &Nasgro4::UTS},
    {"Yield:", &Nasgro4::Yield},
    {"K1e:", &Nasgro4::K1e},
    {"K1c:", &Nasgro4::K1c},
    {"Ak:", &Nasgro4::Ak},
    {"Bk:", &Nasgro4::Bk},
    {"a0:", &Nasgro4::a0},
    {"Kth(s)/Kth(l):", &Nasgro4::KthRatio},
    {"C:", &Nasgro4::C},
    {"n:", &Nasgro4::n},
    {"p:", &Nasgro4::p},
    {"q:", &Nasgro4::q},
    {"DK1:", &Nasgro4::DK1},
    {"Cth:", &Nasgro4::Cth},
    {"alpha:", &Nasgro4::alpha},
    {"Smax/Flow:", &Nasgro4::SmaxRatio},
    {"Thickness:", &Nasgro4::Thickness},
    {"Cth_m:", &Nasgro4::Cth_m},
    {"alpha_th:", &Nasgro4::alpha_th},
    {"Smax/Flow_th:", &Nasgro4::SmaxRatio_th},
    {"Fth_p:", &Nasgro4::Fth_p},
    {"Fth_m:", &Nasgro4::Fth_m},
    {"DK1f:", &Nasgro4::DK1f},
    {"C2:", &Nasgro4::C2},
};

// The index of a word in a list of option words, or -1.
template <int N>
int OptionOf(const String& word, const char* const (&words)[N])
{
    for (int i = 0; i < N; ++i) {
        if (word == words[i])
            return i;
    }
    return -1;
}

// Takes a real keyword line into the record; false for another keyword.
bool ReadRealLine(FileIterator& in, const String& keyword, Nasgro4& record)
{
    for (const RealField& entry : kRealFields) {
        if (keyword == entry.keyword) {
            record.*entry.field = LeadingDouble(in.Field(1));
            return true;
        }
    }
    return false;
}

// Takes a label, option or switch line into the record; false for another keyword.
bool ReadWordLine(FileIterator& in, const String& keyword, Nasgro4& record)
{
    const String word = in.Field(1);
    if (keyword == "Label:") {
        record.Label = in.RestOfLine();
    } else if (keyword == "Kc_opt:") {
        const int option = NasgroKcOption(word);
        // An unknown word leaves the option as it was, yet the line still counts as taken, so
        // reading goes on.
        if (option >= 0)
            record.Kc_opt = option;
    } else if (keyword == "Cth_opt:") {
        const int option = OptionOf(word, kCthWords);
        if (option >= 0)
            record.Cth_opt = option;
    } else if (keyword == "ThreshFanOption:") {
        const int option = OptionOf(word, kFanWords);
        if (option >= 0)
            record.ThreshFanOption = option;
    } else if (keyword == "SuppressClosure:") {
        // Only YES in any letter case acts here; for other words the false set by ReadBodyInto
        // stands.
        if (word.Upper() == "YES")
            record.SuppressClosure = true;
    } else {
        return false;
    }
    return true;
}

} // namespace

std::int32_t NasgroOption(double value)
{
    // Written as a negated "less than" so that NaN, which fails every comparison, is caught too.
    // Converting such a value or one out of range to an integer would be undefined behaviour.
    // Examples: 2.9 gives 2, -0.5 gives 0, 3e9 gives -1.
    if (!(std::fabs(value) < 2147483647.0))
        return -1;
    return static_cast<std::int32_t>(value);
}

Nasgro4::Nasgro4()
{
    UpdateKcLimit();
}

// The label starts empty here, unlike the "<unspecified>" of the default record. The limit is
// computed in the body, once the members it depends on are set.
Nasgro4::Nasgro4(double UTS, double Yield, double K1e, double K1c, double Ak, double Bk, double a0, double KthRatio,
                 double C, double n, double p, double q, double DK1, double Cth, double Cth_m, double alpha,
                 double SmaxRatio, double alpha_th, double SmaxRatio_th, double Fth_p, double Fth_m, double DK1f,
                 std::int32_t Kc_opt, std::int32_t Cth_opt, std::int32_t ThreshFanOption, bool SuppressClosure,
                 double Thickness, double C2, double Kcut)
    : UTS(UTS), Yield(Yield), K1e(K1e), K1c(K1c), Ak(Ak), Bk(Bk), a0(a0), KthRatio(KthRatio), C(C), n(n), p(p),
      q(q), DK1(DK1), Cth(Cth), alpha(alpha), SmaxRatio(SmaxRatio), Kc_opt(Kc_opt), Cth_opt(Cth_opt),
      Thickness(Thickness), C2(C2), Cth_m(Cth_m), alpha_th(alpha_th), SmaxRatio_th(SmaxRatio_th),
      ThreshFanOption(ThreshFanOption), Fth_p(Fth_p), Fth_m(Fth_m), DK1f(DK1f), SuppressClosure(SuppressClosure),
      Kcut(Kcut), Label()
{
    UpdateKcLimit();
}

Nasgro4 Nasgro4::FromParamList(const List<double>& v)
{
    if (v.Count() < ParamCount)
        throw GrowthModel::GrowthModelError(
            String::Format("NASGRO 4 needs %d parameters, has %d", ParamCount, v.Count()));
    // The list order is that of the constructor, not of the fields or the file: Cth_m, for
    // instance, is entry 14, before alpha. Nearly all arguments are doubles, so a swapped index
    // would compile without complaint.
    return Nasgro4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14],
                   v[15], v[16], v[17], v[18], v[19], v[20], v[21], NasgroOption(v[22]), NasgroOption(v[23]),
                   NasgroOption(v[24]), v[25] != 0.0, v[26], v[27], v[28]);
}

// Fields are set one by one because assigning a fresh record, as Nasgro3 does, would also reset
// Kcut and the latch.
void Nasgro4::SetDefaults()
{
    UTS = 0.0;
    Yield = 0.0;
    K1e = 0.0;
    K1c = 0.0;
    Ak = -1.0;
    Bk = -1.0;
    a0 = -1.0;
    KthRatio = -1.0;
    C = 0.0;
    n = 0.0;
    p = -1.0;
    q = -1.0;
    DK1 = -1.0;
    Cth = -1.0;
    alpha = 0.0;
    SmaxRatio = -1.0;
    Kc_opt = USE_KIe;
    Cth_opt = Cth_0_INIT;
    Thickness = 0.0;
    C2 = 1.0;
    Cth_m = -1.0;
    alpha_th = 0.0;
    SmaxRatio_th = -1.0;
    ThreshFanOption = FAN_Cth;
    Fth_p = -1.0;
    Fth_m = -1.0;
    DK1f = -1.0;
    SuppressClosure = false;
    Label = "<unspecified>";
}

List<double> Nasgro4::ToParamList() const
{
    // A record rebuilt from this list by FromParamList has C2 = 1 and an uncapped Kc limit, since
    // a Kcut of -1 is not positive. The texts are not carried.
    const double values[ParamCount] = {UTS, Yield, K1e, K1c, Ak, Bk, a0, KthRatio, C, n, p, q, DK1, Cth, Cth_m,
                                       alpha, SmaxRatio, alpha_th, SmaxRatio_th, Fth_p, Fth_m, DK1f,
                                       static_cast<double>(Kc_opt), static_cast<double>(Cth_opt),
                                       static_cast<double>(ThreshFanOption), SuppressClosure ? 1.0 : 0.0, Thickness,
                                       1.0, -1.0};
    List<double> list;
    for (double value : values)
        list.Append(value);
    return list;
}

double Nasgro4::ClosureTerm(double R, double alphaValue, double smaxRatio, double& f, double& A0) const
{
    // The fixed pair replaces whatever the caller passed, so under suppression the threshold and
    // the rate use the same closure term even if alpha and alpha_th differ. C2 still applies.
    if (SuppressClosure) {
        alphaValue = 5.845;
        smaxRatio = 1.0;
    }
    A0 = NasgroA0(alphaValue, smaxRatio);
    if (std::isnan(A0)) {
        WarnTranslated("Error computing Nasgro4::ClosureTerm");
        f = NAN;
        return 0.0;
    }
    f = NasgroOpening(R, A0, alphaValue, smaxRatio, C2);
    return (1.0 - f) / (1.0 - R);
}

double Nasgro4::DKThreshold(double R, double a, double f, double A0) const
{
    // Unlike version 3, a length of exactly 0 takes the square root: with a positive a0 the
    // factor, and so the threshold, is 0. A negative quotient, such as a = 0.5 with a0 = -1, gives
    // NaN and ends in the logged 0 below.
    const double s = a >= 0.0 ? std::sqrt(a / (a + a0)) : 1.0;
    // Cth_INPUT uses Cth from the start and Cth_0_THROUGHOUT keeps 0. The remaining values,
    // Cth_0_INIT among them, use 0 until DadN has set the latch and Cth from then on.
    double c = 0.0;
    if (Cth_opt == Cth_INPUT)
        c = Cth;
    else if (Cth_opt != Cth_0_THROUGHOUT && cthLatched)
        c = Cth;
    // This is the reciprocal of the closure term U, so more closure means a larger ratio and, for
    // a positive exponent, a higher threshold.
    const double ratio = (1.0 - R) / (1.0 - f);
    double value;
    if (ThreshFanOption == FAN_Fth) {
        if (R >= 0.0)
            value = DK1f * s * std::pow(ratio, 1.0 + Fth_p);
        else
            value = DK1 * s * std::pow(ratio, 1.0 + Fth_m) / std::pow(1.0 - A0, Fth_p - Fth_m);
    } else if (R >= 0.0) {
        value = DK1 * s * std::pow(ratio, 1.0 + c * R) / std::pow(1.0 - A0, (1.0 - R) * c);
    } else {
        // The two Cth branches meet at R = 0: there both exponents of the ratio become 1 and both
        // exponents of 1 - A0 become c.
        value = DK1 * s * std::pow(ratio, 1.0 + Cth_m * R) / std::pow(1.0 - A0, c - Cth_m * R);
    }
    if (std::isnan(value)) {
        WarnTranslated("Error computing Nasgro4::DKThreshold");
        return 0.0;
    }
    return value;
}

double Nasgro4::Threshold(double R, double a) const
{
    double f = 0.0;
    double A0 = 0.0;
    ClosureTerm(R, alpha_th, SmaxRatio_th, f, A0);
    return DKThreshold(R, a, f, A0);
}

double Nasgro4::CriticalK() const
{
    if (Kc_opt == USE_KIe)
        return K1e;
    if (Kc_opt == USE_KIc)
        return K1c;
    return NasgroThicknessKc(K1c, Yield, Ak, Bk, Thickness, false);
}

double Nasgro4::DadN(double dK, double R, double a)
{
    if (n < 0.0)
        throw InvalidParameters();
    if (dK < 0.0)
        return 0.0;
    if (R > 0.99) {
        WarnTranslated("Error computing dadN for Nasgro4 model");
        WarnTranslated("R is greater than 0.99");
        throw InvalidInput();
    }
    const double Kmax = dK / (1.0 - R);
    // The latch is updated before the threshold is computed, so a drop seen in this call already
    // affects its result. The history is stored even if the call later returns 0 or throws for
    // unstable growth; calls rejected above leave it alone. After latching it is no longer
    // updated.
    if (R > -0.25 && !cthLatched) {
        if (havePrevious) {
            // The slope of Kmax over length is divided by the mean of the two Kmax values. From 20
            // at length 1.0 to 10 at length 1.5 the slope is -20, the mean 15, the gradient about
            // -1.33, and the latch sets.
            const double gradient = (Kmax - previousKmax) / (a - previousLength) * 2.0 / (previousKmax + Kmax);
            if (gradient <= -1.0)
                cthLatched = true;
        }
        previousKmax = Kmax;
        previousLength = a;
        havePrevious = true;
    }
    double f = 0.0;
    double A0 = 0.0;
    ClosureTerm(R, alpha_th, SmaxRatio_th, f, A0);
    const double threshold = DKThreshold(R, a, f, A0);
    if (threshold > dK)
        return 0.0;
    const double P = std::pow(1.0 - threshold / dK, p);
    // The test uses the capped limit, but the next power uses the uncapped CriticalK. With a
    // critical value of 100 and Kcut 80, Kmax 90 throws, while Kmax 70 gives a base of 0.3, not
    // 0.125.
    if (Kmax > kcLimit)
        throw UnstableGrowth();
    const double Q = std::pow(1.0 - Kmax / CriticalK(), q);
    // This overwrites f and A0 with values for the rate's own closure pair, so it must stay after
    // the threshold calculation.
    const double U = ClosureTerm(R, alpha, SmaxRatio, f, A0);
    return std::pow(U * dK, n) * C * P / Q;
}

void Nasgro4::ConvertUnits(Units from, Units to)
{
    K1e = from.ConvertK(K1e, to);
    K1c = from.ConvertK(K1c, to);
    DK1 = from.ConvertK(DK1, to);
    DK1f = from.ConvertK(DK1f, to);
    // C multiplies a stress intensity raised to the power n, so its conversion factor depends on
    // n.
    C = from.ConvertKCoefficient(C, to, n);
    // The cut-off and the limit are stress intensities as well: left in the old
    // units they would test unstable growth against a number of another unit.
    Kcut = from.ConvertK(Kcut, to);
    kcLimit = from.ConvertK(kcLimit, to);
}

void Nasgro4::UpdateKcLimit()
{
    kcLimit = CriticalK();
    // A Kcut of 0 or less means no cap, and one above the critical value changes nothing.
    if (Kcut > 0.0 && kcLimit > Kcut)
        kcLimit = Kcut;
}

void Nasgro4::ReadParams(std::istream& stream)
{
    ReadNasgroFile(stream, "NASGRO4_PARAMS", *this, &Nasgro4::ReadBodyInto);
}

void Nasgro4::ReadBody(FileIterator& in)
{
    // The copy also carries Kcut and the latch state, which the body does not set, so both survive
    // a read.
    Nasgro4 read(*this);
    read.ReadBodyInto(in);
    *this = read;
}

void Nasgro4::ReadBodyInto(FileIterator& in)
{
    // These values stand for keywords the body may lack and must be set before the first line is
    // taken. Those copied from alpha, Cth and DK1 use what the record holds on entry. Fields not
    // listed here simply keep their old value when their keyword is absent.
    Label = "";
    Cth_m = 0.1;
    alpha_th = alpha;
    ThreshFanOption = FAN_Cth;
    Fth_p = Cth;
    DK1f = DK1;
    Thickness = 0.0;
    C2 = 1.0;
    SuppressClosure = false;
    in.Next();
    while (in.More()) {
        const String keyword = in.Field(0);
        // The end word stands alone on its line, so it has to be recognised before the check for
        // at least two fields.
        if (keyword == "NasgroEnd")
            break;
        if (in.Peek() < 2)
            throw FormatException(in.LineNumber());
        if (!ReadRealLine(in, keyword, *this) && !ReadWordLine(in, keyword, *this)) {
            // An unknown keyword ends the body without an error; the line is handed back for the
            // caller to read.
            in.PushBackLine();
            break;
        }
        in.Next();
    }
    UpdateKcLimit();
}

void Nasgro4::WriteParams(std::ostream& out) const
{
    out << "NASGRO4_PARAMS\n{\nVERSION: 2\n";
    WriteBody(out);
    out << "}\n";
}

void Nasgro4::WriteBody(std::ostream& out) const
{
    // A label of blanks only would be a line of one field, which does not read back.
    if (Label.SplitWhitespace().Count() > 0)
        out << "Label:         " << Label.CStr() << '\n';
    WriteNasgroReal(out, "UTS:           ", UTS);
    WriteNasgroReal(out, "Yield:         ", Yield);
    WriteNasgroReal(out, "K1e:           ", K1e);
    WriteNasgroReal(out, "K1c:           ", K1c);
    WriteNasgroReal(out, "Ak:            ", Ak);
    WriteNasgroReal(out, "Bk:            ", Bk);
    WriteNasgroReal(out, "a0:            ", a0);
    WriteNasgroReal(out, "Kth(s)/Kth(l): ", KthRatio);
    WriteNasgroReal(out, "C:             ", C);
    WriteNasgroReal(out, "n:             ", n);
    WriteNasgroReal(out, "p:             ", p);
    WriteNasgroReal(out, "q:             ", q);
    WriteNasgroReal(out, "DK1:           ", DK1);
    WriteNasgroReal(out, "Cth:           ", Cth);
    WriteNasgroReal(out, "alpha:         ", alpha);
    WriteNasgroReal(out, "Smax/Flow:     ", SmaxRatio);
    WriteNasgroReal(out, "Thickness:     ", Thickness);
    if (const char* word = NasgroKcWord(Kc_opt))
        out << "Kc_opt:        " << word << '\n';
    // The range check guards the array index. With the line left out, a reader keeps the option
    // its record already had.
    if (Cth_opt >= 0 && Cth_opt <= 2)
        out << "Cth_opt:       " << kCthWords[Cth_opt] << '\n';
    WriteNasgroReal(out, "Cth_m:         ", Cth_m);
    WriteNasgroReal(out, "alpha_th:      ", alpha_th);
    WriteNasgroReal(out, "Smax/Flow_th:  ", SmaxRatio_th);
    if (ThreshFanOption >= 0 && ThreshFanOption <= 1)
        out << "ThreshFanOption:      " << kFanWords[ThreshFanOption] << '\n';
    WriteNasgroReal(out, "Fth_p:         ", Fth_p);
    WriteNasgroReal(out, "Fth_m:         ", Fth_m);
    WriteNasgroReal(out, "DK1f:          ", DK1f);
    WriteNasgroReal(out, "C2:            ", C2);
    out << "SuppressClosure:  " << (SuppressClosure ? "YES" : "NO") << '\n';
    out << "NasgroEnd\n";
}

} // namespace ZTools
