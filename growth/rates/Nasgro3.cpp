/*
 * Computes crack growth rates from one set of equation parameters and carries that set between a
 * number list, a text file and the record. A rate starts with the closure term, whose opening
 * value and coefficient feed the threshold; a range that reaches the threshold is then checked
 * against the critical stress intensity before the rate is formed. The evaluation methods are
 * const and keep nothing between calls. One keyword table drives both reading and writing, so both
 * use the same line order.
 */
#include "growth/rates/Nasgro3.h"

#include "base/NumberText.h"
#include "growth/rates/Nasgro4.h"
#include "growth/rates/NasgroShared.h"
#include "records/GrowthModelErrors.h"

#include <cmath>

namespace ZTools {

namespace {

// The real lines of the body in their fixed order (the thickness line apart).
struct Nasgro3Field {
    const char* keyword;
    const char* padded;
    double Nasgro3::*field;
};

// Reading demands exactly this order, so moving or adding a row makes existing files fail. The
// padded text must begin with the row's keyword; its 15 characters keep the values in one column.
const Nasgro3Field kNasgro3Fields[] = {
    {"UTS:", "UTS:           ", &Nasgro3::UTS},
    {"Yield:", "Yield:         ", &Nasgro3::Yield},
    {"K1e:", "K1e:           ", &Nasgro3::K1e},
    {"K1c:", "K1c:           ", &Nasgro3::K1c},
    {"Ak:", "Ak:            ", &Nasgro3::Ak},
    {"Bk:", "Bk:            ", &Nasgro3::Bk},
    {"a0:", "a0:            ", &Nasgro3::a0},
    {"C:", "C:             ", &Nasgro3::C},
    {"n:", "n:             ", &Nasgro3::n},
    {"p:", "p:             ", &Nasgro3::p},
    {"q:", "q:             ", &Nasgro3::q},
    {"DK0:", "DK0:           ", &Nasgro3::DK0},
    {"Cth:", "Cth:           ", &Nasgro3::Cth},
    {"alpha:", "alpha:         ", &Nasgro3::alpha},
    {"Smax/Flow:", "Smax/Flow:     ", &Nasgro3::SmaxRatio},
};

} // namespace

// The list ends differently from the file: here the option is entry 15 and the thickness entry 16,
// while the file puts the thickness first. Entries past the 17th are ignored.
Nasgro3 Nasgro3::FromParamList(const List<double>& v)
{
    if (v.Count() < ParamCount)
        throw GrowthModel::GrowthModelError(
            String::Format("NASGRO 3 needs %d parameters, has %d", ParamCount, v.Count()));
    Nasgro3 record;
    record.UTS = v[0];
    record.Yield = v[1];
    record.K1e = v[2];
    record.K1c = v[3];
    record.Ak = v[4];
    record.Bk = v[5];
    record.a0 = v[6];
    record.C = v[7];
    record.n = v[8];
    record.p = v[9];
    record.q = v[10];
    record.DK0 = v[11];
    record.Cth = v[12];
    record.alpha = v[13];
    record.SmaxRatio = v[14];
    record.Kc_opt = NasgroOption(v[15]);
    record.Thickness = v[16];
    record.Label = "";
    return record;
}

void Nasgro3::SetDefaults()
{
    *this = Nasgro3();
}

double Nasgro3::ClosureTerm(double R, double& f, double& A0) const
{
    A0 = NasgroA0(alpha, SmaxRatio);
    f = NasgroOpening(R, A0, alpha, SmaxRatio, 1.0);
    return (1.0 - f) / (1.0 - R);
}

double Nasgro3::DKThreshold(double R, double a, double f, double A0) const
{
    // With a = 3 and a0 = 1 the factor is sqrt(0.75), about 0.87, which lowers the threshold of a
    // short crack; it nears 1 as a grows.
    const double s = a > 0.0 ? std::sqrt(a / (a + a0)) : 1.0;
    return DK0 * s / std::pow((1.0 - f) / ((1.0 - R) * (1.0 - A0)), 1.0 + Cth * R);
}

double Nasgro3::Threshold(double R, double a) const
{
    double f = 0.0;
    double A0 = 0.0;
    ClosureTerm(R, f, A0);
    return DKThreshold(R, a, f, A0);
}

double Nasgro3::CriticalK() const
{
    if (Kc_opt == USE_KIe)
        return K1e;
    if (Kc_opt == USE_KIc)
        return K1c;
    // Option values other than the first two, including the -1 that NasgroOption gives for an
    // unusable number, end up here.
    return NasgroThicknessKc(K1c, Yield, Ak, Bk, Thickness, true);
}

double Nasgro3::DadN(double dK, double R, double a) const
{
    if (n < 0.0)
        throw InvalidParameters();
    // This test precedes the one on R, so a negative range gives 0 even at R of 1 or more.
    if (dK < 0.0)
        return 0.0;
    if (R >= 1.0)
        throw InvalidInput();
    double f = 0.0;
    double A0 = 0.0;
    const double U = ClosureTerm(R, f, A0);
    const double threshold = DKThreshold(R, a, f, A0);
    // Because this comes before the Kmax test, a range below the threshold gives 0 even where Kmax
    // exceeds Kc. It also keeps the base of the next power from going negative.
    if (threshold > dK)
        return 0.0;
    const double P = std::pow(1.0 - threshold / dK, p);
    const double Kmax = dK / (1.0 - R);
    const double Kc = CriticalK();
    if (Kmax > Kc)
        throw UnstableGrowth();
    return std::pow(U * dK, n) * C * P / std::pow(1.0 - Kmax / Kc, q);
}

void Nasgro3::ReadParams(std::istream& stream)
{
    ReadNasgroFile(stream, "NASGRO3_PARAMS", *this, &Nasgro3::ReadBodyInto);
}

void Nasgro3::ReadBody(FileIterator& in)
{
    Nasgro3 read(*this);
    read.ReadBodyInto(in);
    *this = read;
}

void Nasgro3::ReadBodyInto(FileIterator& in)
{
    in.Next();
    Label = "";
    if (in.Field(0) == "Label:") {
        Label = in.RestOfLine();
        in.Next();
    }
    for (const Nasgro3Field& entry : kNasgro3Fields) {
        if (in.Field(0) != entry.keyword)
            throw FormatException(in.LineNumber());
        this->*entry.field = LeadingDouble(in.Field(1));
        in.Next();
    }
    // The writer always writes the thickness here; older files may lack it.
    Thickness = 0.0;
    if (in.Field(0) == "Thickness:") {
        Thickness = LeadingDouble(in.Field(1));
        in.Next();
    }
    if (in.Field(0) != "Kc_opt:")
        throw FormatException(in.LineNumber());
    const int option = NasgroKcOption(in.Field(1));
    if (option < 0)
        throw FormatException(in.LineNumber());
    // No Next follows, so the iterator stays on this line and the caller has to move on from it.
    Kc_opt = option;
}

void Nasgro3::WriteParams(std::ostream& out) const
{
    out << "NASGRO3_PARAMS\n{\nVERSION: 2\n";
    WriteBody(out);
    out << "}\n";
}

void Nasgro3::WriteBody(std::ostream& out) const
{
    if (Label.Length() > 0)
        out << "Label:         " << Label.CStr() << '\n';
    for (const Nasgro3Field& entry : kNasgro3Fields)
        WriteNasgroReal(out, entry.padded, this->*entry.field);
    WriteNasgroReal(out, "Thickness:     ", Thickness);
    if (const char* word = NasgroKcWord(Kc_opt))
        out << "Kc_opt:        " << word << '\n';
}

} // namespace ZTools
