/*
 * Turns the numeric codes of a growth model into a filled GrowthModelData, and blends two rate
 * results taken at the same K into one. InstallGrowthModels registers MakeGrowthModelData as the
 * factory. A call to it first picks the model class from the codes, then adds the texts and the
 * equation object from constant tables indexed by the equation code, and last the stress-ratio
 * model. BlendRateResults keeps no state: it compares the two statuses first, and where they
 * differ it shifts one result's curve to a blended end point instead of averaging the rates.
 */
#include "growth/rates/GrowthCatalogue.h"

#include "base/TextCatalog.h"
#include "growth/rates/GrowthEquations.h"
#include "growth/rates/GrowthModels.h"
#include "growth/rates/MaterialData.h"
#include "growth/rates/RatioModels.h"
#include "growth/rates/XmlRead.h"
#include "records/UserAPI.h"

#include <cmath>

namespace ZTools {

namespace {

// One equation kind of the catalogue.
struct EquationEntry {
    // The text GrowthEquationKeyword hands out, and so what ends up in a model's equationKeyword.
    const char* keyword;
    const char* displayName;
    const char* parameterNames;   // blank-separated, in list order
};

// The position in this table is the equation code, and kFormulas and the switch in MakeEquation
// follow the same numbering, so an entry can only be moved or inserted in all three together.
// These codes are not the rate kinds of GrowthRateModel::CreateDefault: Paris is 0 here and 1
// there, sinh is 3 here and 4 there.
const EquationEntry kEquations[15] = {
    {"PARIS", "Paris growth model", "C n DKth Kc"},
    {"BILINEAR_PARIS", "Bilinear Paris growth model", "C1 n1 C2 n2 DKth Kc"},
    {"SIGMOIDAL", "Sigmoidal growth model", "B P Q D DKth Kc"},
    {"SINH", "Hyperbolic sine growth model", "C1 C2 C3 C4 DKth Kc"},
    {"SX_ACC_PARIS", "Crystallographic accelerated Paris growth model", "C n CSX nSX DKth Kc"},
    {"NASGROV3", "NASGRO v3 growth model",
     "UTS YS K1e K1c Ak Bk a0 C n p q DK0 Cth alpha ratio Kco thick"},
    {"NASGROV4", "NASGRO growth model",
     "UTS YS K1e K1c Ak Bk a0 Kth/Kthl C n p q DK1 Cth Cthm alpha ratio alphath ratioth Fthp Fthm DK1f Kco "
     "Ctho fano sc thick C2 Kcut"},
    {"POWER_LAW", "Growth rate model", "A m Kth Kc"},
    {"TERACHI", "Terachi SCC model", "A m n Q Kth Kc |YS"},
    {"TABLE", "Table lookup model", "Kc"},
    {"WTKR", "Weighted Temperature K-Rate model", "C1 n1 C2 n2 A B D DKth Kc"},
    {"MHS", "Modified Hartman-Schijve growth model", "D P DKth Kc"},
    {"COMET", "Zoririzo COMET model", "n A B Tth Tblend Kc"},
    {"USER", "User defined model", ""},
    {"TUSER", "User defined model", ""},
};

// Main formulas of codes 0 to 4 in the effective range (with a stress-ratio model).
const char* const kEffectiveFormulas[5] = {
    R"F($$da/dN = C \left( \Delta K_{\rm eff} \right)^n$$)F",
    R"F($$\frac{da}{dN}=\left\{ \matrix{C_1 \DK_{\rm eff}^{n_1}&{\rm for} \  \DK_{\rm eff} \le \DK_{tr}\cr C_2 \DK_{\rm eff}^{n_2}&{\rm for} \  \DK_{\rm eff} > \DK_{tr}\cr} \right .$$)F",
    R"F($$\frac{da}{dN}=e^B\left(\frac{\DK_{\rm eff}}{\DK_{th}}\right)^P +\left[ \ln \left( \frac{\DK_{\rm eff}}{\DK_{th}}\right)\right]^Q +\left[ \ln \left( \frac{K_c}{\DK_{\rm eff}} \right)\right]^D$$)F",
    R"F($$\log \left(\frac{da}{dN} \right) = C_1 \  {\rm sinh} \left( C_2 \ \left( \log \left( \DK_{\rm eff} \right) + C_3\right) \right) + C_4$$)F",
    R"F($$da/dN = C \left( \Delta K_{\rm eff} \right)^n$$)F",
};
// Main formulas of codes 0 to 14 without a stress-ratio model.
const char* const kFormulas[15] = {
    R"F($$da/dN = C \Delta K^n$$)F",
    R"F($$\frac{da}{dN}=\left\{ \matrix{C_1 \DK^{n_1}&{\rm for} \  \DK \le \DK_{tr}\cr C_2 \DK^{n_2}&{\rm for} \  \DK > \DK_{tr}\cr} \right .$$)F",
    R"F($$\frac{da}{dN}=e^B\left(\frac{\DK}{\DK_{th}}\right)^P +\left[ \ln \left( \frac{\DK}{\DK_{th}}\right)\right]^Q +\left[ \ln \left( \frac{K_c}{\DK} \right)\right]^D$$)F",
    R"F($$\log \left(\frac{da}{dN} \right) = C_1 \  {\rm sinh} \left( C_2 \ \left( \log \left( \DK \right) + C_3\right) \right) + C_4$$)F",
    R"F($$da/dN = \max \left( C \Delta K^n,  C_{SX} \Delta K_{RSS \ xxx}^{n_{SX}} \right)  \ xxx \in \left\{ 111, 1 \overline 1 \overline 1, \overline 1 1 \overline 1, \overline 1 \overline 1 1 \right\}$$)F",
    R"F($$\frac{da}{dN} = C \left[ \frac{(1-f)}{(1-R)} \DK \right]^n\frac{(1 - \DK_{th} / \DK)^p}{(1 - \Kmax/K_c)^q}$$)F",
    R"F($$\frac{da}{dN} = C \left[ \frac{(1-f)}{(1-R)} \DK \right]^n\frac{(1 - \DK_{th} / \DK)^p}{(1 - \Kmax/K_c)^q}$$)F",
    R"F($$da/dt = A K^m$$)F",
    R"F($$da/dt = A\sigma^m_{\rm ys}\KI^n e^{-Q/RT}$$)F",
    R"F($${\rm Table \ lookup \ for \ growth \ rate}$$)F",
    R"F($$\frac{da}{dN}=\left\{ \matrix{C_1 F(R)C_{env,eff}\DK^{n_1}&{\rm for} \  \DK \le \DK_{transition}\cr C_2 F(R)C_{env,eff}\DK^{n_2}&{\rm for} \  \DK > \DK_{transition}\cr} \right .$$)F",
    R"F($$\frac{da}{dN} = D \left( \frac{\Delta K - \Delta K_{th}}{\sqrt{1 - K_{\rm max}/K_{\rm c}}} \right)^p$$)F",
    R"F($$\frac{da}{dt} = D(K)^n \ \ {\rm where} \ \ D = \left\{ \choice{ Ae^{-B/T},     & {\rm if}, & T \ge T_{th} + T_{blend} \cr E(T-T_{th})^F, & {\rm if}, & T_{th} \le T < T_{th} + T_{blend} \cr 0,             & {\rm if}, & T \le T_{th} \cr } \right.$$)F",
    R"F($${\rm User \space defined \space growth \ rate}$$)F",
    R"F(${\rm User \ defined \ growth \ rate})F",
};
// Further formula lines of the weighted temperature K-rate equation.
const char* const kWtkrLines[9] = {
    R"F($$\frac{da}{dN} = C F(R) C_{env,eff} \Delta K^n$$)F",
    R"F($$C,n = \left\{ \matrix{ C_1,n_1 & {\rm for} & \Delta K \ge \Delta K_{transition} \cr C_2,n_2 & {\rm for} & \Delta K < \Delta K_{transition} \cr } \right.$$)F",
    R"F($$\Delta K_{transition} = {\rm exp} \left( \frac{{\rm ln}(C_2)-{\rm ln}(C_1)}{n_1-n_2} \right)$$)F",
    R"F($$F(R) = \left\{ \matrix{1 + 1.11R^3& {\rm for} & R \ge 0 \cr 1.0 & {\rm for} & R < 0 \cr } \right.$$)F",
    R"F($$C_{env,eff} = \sum_{i=1}^{N} {F(T\,)_i F(\dot K)_i \left( \frac{(K_i-K_0)^{\bar n}-(K_{i-1}-K_0)^{\bar n}}{(K_N-K_0)^{\bar n}} \right)}$$)F",
    R"F($$\bar n = \frac{n_1 + n_2}{2}$$)F",
    R"F($$F(T\,)_i = \max \left( {\rm exp} \left( \frac{-2516}{273.15+T_{i-1}} \right), {\rm exp} \left( \frac{-2516}{273.15+T_i} \right), 0.00118 \right)$$)F",
    R"F($$F(\dot K)_i = \left( \frac{K_i-K_{i-1}}{t_i-t_{i-1}}\right)^{q(T\,)}$$)F",
    R"F($$q(T\,) = A T^2 + BT + D$$)F",
};
// The exponent is m - 1, so m = 1 switches the correction off. With mp = 0.5 and R = 0.5 the
// factor is 0.5^-0.5, about 1.41, and a range of 10 becomes an effective range of about 14.1.
const char* const kWalkerFormula = R"F($$\DK_{\rm eff} = \left\{ \matrix{\DK \  (1 - R)^{mp-1}&{\rm for} \ R \ge 0\cr\DK \  (1 - R)^{mn-1}&{\rm for} \ R < 0\cr} \right .$$)F";
const char* const kClosureFormula = R"F($$\DK_{\rm eff} = \DK \ \frac{1-f(R,\alpha,\sigma_\max/\sigma_{\rm flow})}{1-R}$$)F";
const char* const kRatioTableFormula = R"F($${\rm Table \ lookup \ for \ growth \ parameters}$$)F";

// Gives a new object owned by the caller, or null for a code outside 0 to 14.
std::unique_ptr<GrowthBaseModel> MakeEquation(int code)
{
    switch (code) {
    case 0: return std::make_unique<ParisBaseModel>();
    case 1: return std::make_unique<BiParisBaseModel>();
    case 2: return std::make_unique<SigmoidalBaseModel>();
    case 3: return std::make_unique<SinhBaseModel>();
    case 4: return std::make_unique<SxAccParisBaseModel>();
    case 5: return std::make_unique<NasgroV3BaseModel>();
    case 6: return std::make_unique<NasgroV4BaseModel>();
    case 7: return std::make_unique<PowerLawBaseModel>();
    case 8: return std::make_unique<TerachiBaseModel>();
    case 9: return std::make_unique<TableBaseModel>();
    case 10: return std::make_unique<WTKRBaseModel>();
    case 11: return std::make_unique<ModHartmanSchijveBaseModel>();
    case 12: return std::make_unique<CometBaseModel>();
    case 13: return std::make_unique<UserBaseModel>();
    case 14: return std::make_unique<UserTimeBaseModel>();
    default: return nullptr;
    }
}

// The model class of the codes: Growth + (Table | Param) + (None | Table | Param) + (NoTemp | Temp).
std::unique_ptr<GrowthModelData> MakeModelClass(int equationCode, int ratioCode, int temperatureCode)
{
    // User equations are settled before the other codes are looked at: ratio and temperature codes
    // have no influence on the class, and the model is built on the file UserAPI currently holds.
    if (equationCode == 13 || equationCode == 14)
        return std::make_unique<GrowthUserModel>(UserAPI::Instance().UserFile());
    // Any nonzero code selects the Temp variant; the exact value survives only in the
    // temperatureCode field that MakeGrowthModelData sets later.
    const bool temp = temperatureCode != 0;
    if (equationCode == 9) {
        // One branch of each conditional is converted to the base pointer by hand, because two
        // unique_ptr types of unrelated derived classes have no common type and the expression
        // would not compile.
        if (ratioCode == 0)
            return temp ? std::unique_ptr<GrowthModelData>(std::make_unique<GrowthTableNoneTemp>())
                        : std::make_unique<GrowthTableNoneNoTemp>();
        if (ratioCode == 3)
            return temp ? std::unique_ptr<GrowthModelData>(std::make_unique<GrowthTableTableTemp>())
                        : std::make_unique<GrowthTableTableNoTemp>();
        // Reached for every ratio code except 0 and 3, so Walker (1) and closure (2) share the
        // Param class and are told apart only by the ratio model object attached afterwards.
        return temp ? std::unique_ptr<GrowthModelData>(std::make_unique<GrowthTableParamTemp>())
                    : std::make_unique<GrowthTableParamNoTemp>();
    }
    if (ratioCode == 0)
        return temp ? std::unique_ptr<GrowthModelData>(std::make_unique<GrowthParamNoneTemp>())
                    : std::make_unique<GrowthParamNoneNoTemp>();
    if (ratioCode == 3)
        return temp ? std::unique_ptr<GrowthModelData>(std::make_unique<GrowthParamTableTemp>())
                    : std::make_unique<GrowthParamTableNoTemp>();
    return temp ? std::unique_ptr<GrowthModelData>(std::make_unique<GrowthParamParamTemp>())
                : std::make_unique<GrowthParamParamNoTemp>();
}

List<String> Words(const char* text)
{
    // Only whitespace separates names, so "Kth/Kthl" stays one parameter name.
    return String(text).SplitWhitespace();
}

void SetEquationTexts(GrowthModelData& model, int equationCode, int ratioCode)
{
    // The index is not checked here; the caller must have limited the code to 0 to 14.
    const EquationEntry& entry = kEquations[equationCode];
    model.parameterNames = Words(entry.parameterNames);
    model.equationName = TextCatalog::Instance().TranslateC(entry.displayName);
    // The effective-range table has entries for codes 0 to 4 only, so the code test also keeps the
    // index inside it. Code 1 with a Walker ratio shows the bilinear law in the effective range;
    // code 5 shows the same formula whatever the ratio code.
    model.equationFormula = equationCode <= 4 && ratioCode != 0 ? kEffectiveFormulas[equationCode]
                                                                 : kFormulas[equationCode];
    // This equation's main formula uses F(R) and an environment factor that need their own
    // definitions, so these lines go into formulaLines in table order.
    if (equationCode == 10) {
        for (const char* line : kWtkrLines)
            model.formulaLines.Append(line);
    }
    if (equationCode == 5)
        model.title = "NASGRO v3";
    if (equationCode == 6)
        model.title = "NASGRO v4";
}

void SetRatioModel(GrowthModelData& model, int ratioCode)
{
    switch (ratioCode) {
    case 1:
        model.ratioModel = std::make_unique<WalkerRatioModel>();
        model.ratioModelName = "Walker stress ratio model";
        model.ratioModelFormula = kWalkerFormula;
        model.ratioParameterNames = Words("m_pos m_neg");
        break;
    case 2:
        model.ratioModel = std::make_unique<ClosureRatioModel>();
        model.ratioModelName = "Closure stress ratio model";
        model.ratioModelFormula = kClosureFormula;
        model.ratioParameterNames = Words("alpha");
        break;
    // A table over R gets a name and a formula but no ratioModel object and no parameter names;
    // its handling is chosen through the Table classes in MakeModelClass.
    case 3:
        model.ratioModelName = "Stress ratio model";
        model.ratioModelFormula = kRatioTableFormula;
        break;
    default:
        break;
    }
}

// Interpolates on a log10 scale, with w as the weight of b: 1 and 100 at w = 0.25 give 10^0.5,
// about 3.16. Inputs must not be negative. For w strictly between 0 and 1, a single zero input
// makes the result 0, since its logarithm is minus infinity.
double LogBlend(double a, double b, double w)
{
    // The exact end weights must bypass the logarithms: with b = 0 and w = 0 the formula would
    // multiply 0 by minus infinity and return NaN. The test for w = 1 protects against a = 0 in
    // the same way.
    if (w == 0.0)
        return a;
    if (w == 1.0)
        return b;
    return std::pow(10.0, (1.0 - w) * std::log10(a) + w * std::log10(b));
}

// The reference result moved so that its curve ends at the blended threshold (T, rT).
RateResult RescaledToThreshold(double K, double T, double rT, const RateResult& reference)
{
    if (K < T)
        return RateResult{0.0, T, RateResult::Huge, rT, RateResult::Huge, RateResult::BELOW_THRESHOLD};
    // The share of the log distance from the reference threshold to K that the new threshold takes
    // up. It is 1 at K = T, which makes the rate exactly rT, and 0 when the threshold has not
    // moved. Reference threshold 1, T = 10 and K = 100 give 0.5.
    const double fraction = (std::log10(T) - std::log10(reference.threshold)) /
                            (std::log10(K) - std::log10(reference.threshold));
    // The reference's rise above its threshold rate is shrunk by that share and set on top of rT.
    // With fraction 0.5, a reference rate of 1e-4, its threshold rate 1e-8 and rT = 1e-7, the
    // exponent is 0.5 * 4 - 7 = -5, so the rate is 1e-5.
    const double rate = std::pow(10.0, (1.0 - fraction) * (std::log10(reference.rate) -
                                                           std::log10(reference.thresholdRate)) +
                                           std::log10(rT));
    // Toughness values come from the reference unblended, because below-threshold results as built
    // here carry Huge in those fields.
    return RateResult{rate, T, reference.toughness, rT, reference.toughnessRate, RateResult::IN_RANGE};
}

// The reference result moved so that its curve ends at the blended toughness (C, rC).
RateResult RescaledToToughness(double K, double C, double rC, const RateResult& reference)
{
    // Includes K equal to C, which the caller's strict comparison lets through.
    if (K >= C)
        return RateResult{RateResult::Huge, 0.0, C, 0.0, rC, RateResult::ABOVE_TOUGHNESS};
    // Mirror image of the threshold case, measured down from the toughness. Reference toughness
    // 1000, C = 100 and K = 10 give (3 - 2) / (3 - 1) = 0.5; a reference rate of 1e-4, its
    // toughness rate 1e-2 and rC = 1e-3 then give the exponent 0.5 * -2 - 3 = -4, a rate of 1e-4.
    const double fraction = (std::log10(reference.toughness) - std::log10(C)) /
                            (std::log10(reference.toughness) - std::log10(K));
    const double rate = std::pow(10.0, (1.0 - fraction) * (std::log10(reference.rate) -
                                                           std::log10(reference.toughnessRate)) +
                                           std::log10(rC));
    return RateResult{rate, reference.threshold, C, reference.thresholdRate, rC, RateResult::IN_RANGE};
}

} // namespace

// Accepts any int and answers an unknown code with a default String, which lets
// MakeGrowthModelData call it outside its own range check.
String GrowthEquationKeyword(int code)
{
    return code >= 0 && code < 15 ? String(kEquations[code].keyword) : String();
}

std::unique_ptr<GrowthModelData> MakeGrowthModelData(int rateType, int equationCode, int ratioCode,
                                                     int temperatureCode, int ratioCapped, int temperatureCapped)
{
    std::unique_ptr<GrowthModelData> model = MakeModelClass(equationCode, ratioCode, temperatureCode);
    model->ratioCapped = ratioCapped;
    model->temperatureCapped = temperatureCapped;
    // A code outside the table still yields a model of a Param class, but without texts or
    // equation object from here.
    if (equationCode >= 0 && equationCode < 15) {
        SetEquationTexts(*model, equationCode, ratioCode);
        model->equation = MakeEquation(equationCode);
    }
    model->equationKeyword = GrowthEquationKeyword(equationCode);
    // For other rate types no ratio model or ratio texts are attached, although the ratio code has
    // already shaped the class and is still recorded as ratioKeyword.
    if (rateType == 0)
        SetRatioModel(*model, ratioCode);
    model->rateType = rateType;
    model->ratioKeyword = GrowthModelData::RatioKeywordOf(ratioCode);
    model->temperatureCode = temperatureCode;
    return model;
}

// The weight w belongs to the second result and is expected between 0 and 1; both results must
// have been computed at this same K.
RateResult BlendRateResults(double K, const RateResult& first, const RateResult& second, double w)
{
    constexpr double huge = RateResult::Huge;
    // Used only when both statuses agree. Toughness is averaged linearly, unlike the other values,
    // and Huge on either side stays Huge instead of being averaged into a large but finite number.
    const double linearToughness = first.toughness >= huge || second.toughness >= huge
                                       ? huge
                                       : (1.0 - w) * first.toughness + w * second.toughness;
    if (first.status != second.status) {
        if (first.status == RateResult::BELOW_THRESHOLD || second.status == RateResult::BELOW_THRESHOLD) {
            // Thresholds 1 and 4 at w = 0.5 blend to T = 2. At K = 3 the second result is below
            // its own threshold, yet the blend is above 2 and grows; at K = 1.5 the rate is 0.
            const double T = LogBlend(first.threshold, second.threshold, w);
            const double rT = LogBlend(first.thresholdRate, second.thresholdRate, w);
            if (K < T)
                return RateResult{0.0, T, huge, rT, huge, RateResult::BELOW_THRESHOLD};
            // The result that is not below its threshold serves as reference, since the other has
            // no growth rate to scale.
            return RescaledToThreshold(K, T, rT,
                                       second.status == RateResult::BELOW_THRESHOLD ? first : second);
        }
        // Reached when exactly one result is above its toughness and the other is in range. The
        // end point is blended logarithmically here, not with linearToughness.
        const double C = LogBlend(first.toughness, second.toughness, w);
        const double rC = LogBlend(first.toughnessRate, second.toughnessRate, w);
        if (K > C)
            return RateResult{huge, 0.0, C, 0.0, rC, RateResult::ABOVE_TOUGHNESS};
        return RescaledToToughness(K, C, rC, second.status == RateResult::ABOVE_TOUGHNESS ? first : second);
    }
    if (first.status == RateResult::BELOW_THRESHOLD)
        return RateResult{0.0, LogBlend(first.threshold, second.threshold, w), huge,
                          LogBlend(first.thresholdRate, second.thresholdRate, w), huge,
                          RateResult::BELOW_THRESHOLD};
    // Both results are unstable, so the rate is Huge without blending and the threshold fields are
    // set to 0.
    if (first.status == RateResult::ABOVE_TOUGHNESS)
        return RateResult{huge, 0.0, linearToughness, 0.0,
                          LogBlend(first.toughnessRate, second.toughnessRate, w), RateResult::ABOVE_TOUGHNESS};
    // Both in range: rates 1e-8 and 1e-6 with toughnesses 40 and 60 at w = 0.5 give a rate of 1e-7
    // and a toughness of 50.
    return RateResult{LogBlend(first.rate, second.rate, w),
                      LogBlend(first.threshold, second.threshold, w),
                      linearToughness,
                      LogBlend(first.thresholdRate, second.thresholdRate, w),
                      LogBlend(first.toughnessRate, second.toughnessRate, w),
                      RateResult::IN_RANGE};
}

void InstallGrowthModels()
{
    // The function is passed by address, so its parameter list must keep matching the type
    // InstallFactory takes; the two readers below are bound in the same way.
    GrowthModelData::InstallFactory(&MakeGrowthModelData);
    CrackGrowthRate::InstallReaders(&ImportMaterialDataFile, &ReadCrackGrowthRateXml);
}

} // namespace ZTools
