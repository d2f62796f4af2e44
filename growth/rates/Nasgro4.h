#pragma once
#include "base/ExceptBase.h"
#include "base/FileIterator.h"
#include "base/List.h"
#include "base/String.h"
#include "records/HouseFormat.h"
#include "records/Units.h"

#include <cstdint>
#include <istream>
#include <ostream>

namespace ZTools {

/// The NASGRO crack growth equation, version 4 form: its parameter record, the
/// closure function, threshold, critical stress intensity and rate, and the
/// "NASGRO4_PARAMS" file. The record has no units word: its values are in the
/// units of its holder. DadN keeps a latch of the threshold coefficient, so a
/// record belongs to one growth history.
class Nasgro4 {
public:
    enum KcOption { USE_KIe = 0, USE_KIc = 1, USE_KIc_THICK = 2 };
    enum CthOption { Cth_0_INIT = 0, Cth_0_THROUGHOUT = 1, Cth_INPUT = 2 };
    enum FanOption { FAN_Cth = 0, FAN_Fth = 1 };
    /// Length of the 29-value parameter list.
    static constexpr int ParamCount = 29;

    /// A negative rate exponent.
    class InvalidParameters : public ExceptBase {
    public:
        InvalidParameters() : ExceptBase(0, "NASGRO 4: negative rate exponent n") {}
    };
    /// A stress ratio above 0.99.
    class InvalidInput : public ExceptBase {
    public:
        InvalidInput() : ExceptBase(0, "NASGRO 4: stress ratio above 0.99") {}
    };
    /// Kmax above the critical stress intensity.
    class UnstableGrowth : public ExceptBase {
    public:
        UnstableGrowth() : ExceptBase(0, "NASGRO 4: Kmax above the critical stress intensity") {}
    };
    /// A parameter file line that is not what its place asks for.
    class FormatException : public HouseFormat::SectionError {
    public:
        explicit FormatException(int line = 0)
        {
            Locate(String(), line);
            SetMessage(String::Format("NASGRO 4 parameter file: format error at line %d", line).CStr());
        }
    };
    /// A parameter file of a version above 2.
    class VersionException : public HouseFormat::SectionError {
    public:
        explicit VersionException(int line = 0)
        {
            Locate(String(), line);
            SetMessage(String::Format("NASGRO 4 parameter file: version above 2 at line %d", line).CStr());
        }
    };

    /// The default record (SetDefaults), no Kc cut-off.
    Nasgro4();
    /// A record from the 29 values in list order; the Kc limit is the critical
    /// stress intensity capped by Kcut when Kcut > 0.
    Nasgro4(double UTS, double Yield, double K1e, double K1c, double Ak, double Bk, double a0, double KthRatio,
            double C, double n, double p, double q, double DK1, double Cth, double Cth_m, double alpha,
            double SmaxRatio, double alpha_th, double SmaxRatio_th, double Fth_p, double Fth_m, double DK1f,
            std::int32_t Kc_opt, std::int32_t Cth_opt, std::int32_t ThreshFanOption, bool SuppressClosure,
            double Thickness, double C2, double Kcut);
    /// A record from a 29-value parameter list (options truncated, suppression
    /// true when not 0). Throws GrowthModel::GrowthModelError for a shorter list.
    static Nasgro4 FromParamList(const List<double>& params);

    /// Sets the default of every file field; Kcut, the Kc limit, the XML texts
    /// and the latch stay.
    void SetDefaults();
    /// The 29-value list; entries 27 and 28 hold the constants 1 and −1.
    List<double> ToParamList() const;

    /// U = (1 − f)/(1 − R) with the opening function f and its coefficient A0.
    /// A closure term that is not a number is logged and gives U = 0 (f then NaN).
    double ClosureTerm(double R, double alpha, double smaxRatio, double& f, double& A0) const;
    /// The threshold range for crack length a (negative: no small-crack factor);
    /// a result that is not a number is logged and gives 0.
    double DKThreshold(double R, double a, double f, double A0) const;
    /// The threshold range at R with the threshold's closure term.
    double Threshold(double R, double a) const;
    /// Kc by the Kc option.
    double CriticalK() const;
    /// Kc capped by Kcut: the limit of stable growth.
    double KcLimit() const { return kcLimit; }
    /// da/dN; updates the latch. Throws InvalidParameters, InvalidInput, UnstableGrowth.
    double DadN(double dK, double R, double a);
    /// Converts the stress-intensity values and C from one units word to another.
    void ConvertUnits(Units from, Units to);

    /// Reads a whole parameter file; on an exception the record is unchanged.
    void ReadParams(std::istream& in);
    /// Reads the keyword body after the current (version) line up to "NasgroEnd";
    /// on an exception the record is unchanged.
    void ReadBody(FileIterator& in);
    /// Writes the whole file; reals read back exactly and the stream's format is kept.
    void WriteParams(std::ostream& out) const;
    /// Writes the keyword body only.
    void WriteBody(std::ostream& out) const;

    double UTS = 0.0;
    double Yield = 0.0;
    double K1e = 0.0;
    double K1c = 0.0;
    double Ak = -1.0;
    double Bk = -1.0;
    double a0 = -1.0;
    double KthRatio = -1.0;
    double C = 0.0;
    double n = 0.0;
    double p = -1.0;
    double q = -1.0;
    double DK1 = -1.0;
    double Cth = -1.0;
    double alpha = 0.0;
    double SmaxRatio = -1.0;
    std::int32_t Kc_opt = USE_KIe;
    std::int32_t Cth_opt = Cth_0_INIT;
    double Thickness = 0.0;
    double C2 = 1.0;
    double Cth_m = -1.0;
    double alpha_th = 0.0;
    double SmaxRatio_th = -1.0;
    std::int32_t ThreshFanOption = FAN_Cth;
    double Fth_p = -1.0;
    double Fth_m = -1.0;
    double DK1f = -1.0;
    bool SuppressClosure = false;
    double Kcut = 0.0;
    String MatIDfull;
    String Description4;
    String DetailedDescription;
    String Label = "<unspecified>";

    /// The threshold-coefficient latch: set for good once Kmax falls at least as
    /// fast as its own size per unit crack length.
    bool cthLatched = false;
    bool havePrevious = false;
    double previousKmax = 0.0;
    double previousLength = 0.0;

private:
    void UpdateKcLimit();
    void ReadBodyInto(FileIterator& in);

    double kcLimit = 0.0;
};

/// An option number from a list entry, truncated; values beyond the int range
/// (or not a number) give −1, which every option treats as "another value".
std::int32_t NasgroOption(double value);

} // namespace ZTools
