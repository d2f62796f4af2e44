#pragma once
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

/// The NASGRO crack growth equation, version 3 form: its parameter record, the
/// closure function, threshold, critical stress intensity and rate, and the
/// "NASGRO3_PARAMS" file. One closure term serves threshold and rate; there is
/// no latch and no Kc cut-off.
class Nasgro3 {
public:
    enum KcOption { USE_KIe = 0, USE_KIc = 1, USE_KIc_THICK = 2 };
    /// Length of the 17-value parameter list (the first 17 fields).
    static constexpr int ParamCount = 17;

    class InvalidParameters : public ExceptBase {
    public:
        InvalidParameters() : ExceptBase(0, "NASGRO 3: negative rate exponent n") {}
    };
    class InvalidInput : public ExceptBase {
    public:
        InvalidInput() : ExceptBase(0, "NASGRO 3: stress ratio of 1 or more") {}
    };
    class UnstableGrowth : public ExceptBase {
    public:
        UnstableGrowth() : ExceptBase(0, "NASGRO 3: Kmax above the critical stress intensity") {}
    };
    class FormatException : public HouseFormat::SectionError {
    public:
        explicit FormatException(int line = 0)
        {
            Locate(String(), line);
            SetMessage(String::Format("NASGRO 3 parameter file: format error at line %d", line).CStr());
        }
    };
    class VersionException : public HouseFormat::SectionError {
    public:
        explicit VersionException(int line = 0)
        {
            Locate(String(), line);
            SetMessage(String::Format("NASGRO 3 parameter file: version above 2 at line %d", line).CStr());
        }
    };

    /// A record from a 17-value parameter list (Kc option truncated, empty label).
    /// Throws GrowthModel::GrowthModelError for a shorter list.
    static Nasgro3 FromParamList(const List<double>& params);

    /// Sets the default of every field.
    void SetDefaults();
    /// U = (1 − f)/(1 − R) with the record's alpha and Smax/Flow; gives f and A0.
    double ClosureTerm(double R, double& f, double& A0) const;
    /// The threshold range for crack length a (a ≤ 0: no small-crack factor).
    double DKThreshold(double R, double a, double f, double A0) const;
    /// ClosureTerm, then DKThreshold.
    double Threshold(double R, double a) const;
    /// Kc by the Kc option.
    double CriticalK() const;
    /// da/dN. Throws InvalidParameters, InvalidInput (R ≥ 1), UnstableGrowth.
    double DadN(double dK, double R, double a) const;

    /// Reads a whole parameter file; on an exception the record is unchanged.
    void ReadParams(std::istream& in);
    /// Reads the fixed-order body after the current (version) line, ending on
    /// its "Kc_opt:" line; on an exception the record is unchanged.
    void ReadBody(FileIterator& in);
    /// Writes the whole file; reals read back exactly and the stream's format is kept.
    void WriteParams(std::ostream& out) const;
    /// Writes the body only.
    void WriteBody(std::ostream& out) const;

    double UTS = 0.0;
    double Yield = 0.0;
    double K1e = 0.0;
    double K1c = 0.0;
    double Ak = -1.0;
    double Bk = -1.0;
    double a0 = -1.0;
    double C = 0.0;
    double n = 0.0;
    double p = -1.0;
    double q = -1.0;
    double DK0 = -1.0;
    double Cth = -1.0;
    double alpha = 0.0;
    double SmaxRatio = -1.0;
    std::int32_t Kc_opt = USE_KIe;
    double Thickness = 0.0;
    String Label = "<unspecified>";

private:
    void ReadBodyInto(FileIterator& in);
};

} // namespace ZTools
