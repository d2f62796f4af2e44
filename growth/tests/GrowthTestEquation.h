#pragma once
#include "base/List.h"
#include "growth/rates/GrowthModels.h"
#include "records/CrackGrowthRate.h"

#include <cmath>
#include <memory>

using ZTools::GrowthBaseModel;
using ZTools::RateContext;
using ZTools::RateResult;
using ZTools::Units;

// A power law written out in the test, to drive the growth-model classes
// independently of the catalogue's equations: parameters C, n, DKth, Kc;
// rate C·K^n; threshold (DKth, C·DKth^n); toughness ((1 − R)·Kc, C·((1 − R)·Kc)^n).
// Interpolation is linear entry by entry; the shift multiplies dK by U.
class TestPowerLaw : public GrowthBaseModel {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override { return std::make_unique<TestPowerLaw>(*this); }
    int Kind() const override { return 0; }
    bool IsNasgro() const override { return nasgro; }
    void ThresholdPoint(double, const ZTools::List<double>& p, const RateContext*, double& K,
                        double& rate) const override
    {
        K = p[2];
        rate = p[0] * std::pow(K, p[1]);
    }
    void ToughnessPoint(double R, const ZTools::List<double>& p, const RateContext*, double& K,
                        double& rate) const override
    {
        K = (1.0 - R) * p[3];
        rate = p[0] * std::pow(K, p[1]);
    }
    double Rate(double K, double, const ZTools::List<double>& p, const Units*, const RateContext*) const override
    {
        return p[0] * std::pow(K, p[1]);
    }
    ZTools::List<double> InterpolateParams(double, double w, bool, const ZTools::List<double>& a,
                                           const ZTools::List<double>& b) const override
    {
        ZTools::List<double> result;
        for (int i = 0; i < a.Count(); ++i)
            result.Append((1.0 - w) * a[i] + w * b[i]);
        return result;
    }
    ZTools::List<double> RShiftParams(double U, double, const ZTools::List<double>& p) const override
    {
        ZTools::List<double> result = p;
        result[0] = p[0] * std::pow(U, p[1]);
        result[2] = p[2] / U;
        return result;
    }
    ZTools::List<ZTools::UPair<double>> RShiftTable(double U, double,
                                                     const ZTools::List<ZTools::UPair<double>>& t) const override
    {
        ZTools::List<ZTools::UPair<double>> result;
        for (int i = 0; i < t.Count(); ++i)
            result.Append({t[i].first / U, t[i].second});
        return result;
    }
    RateResult InterpolateTemp(double dK, double, const Units&, double w, const ZTools::List<double>&,
                               const ZTools::List<double>&) const override
    {
        // A marker that shows the temperature evaluation was handed over whole.
        return RateResult{dK + w, -1.0, -1.0, -1.0, -1.0, 7};
    }

    bool nasgro = false;
};

// A model of the power law with one parameter set (C, n, DKth, Kc) for every
// temperature and ratio, as the cycles (or time) part of a growth rate.
inline std::unique_ptr<ZTools::GrowthParamNoneNoTemp> TestPowerLawModel(double c, double n, double threshold,
                                                                        double toughness, int rateType)
{
    auto model = std::make_unique<ZTools::GrowthParamNoneNoTemp>();
    model->equation = std::make_unique<TestPowerLaw>();
    model->parameterNames = ZTools::String("C n DKth Kc").SplitWhitespace();
    model->rateType = rateType;
    ZTools::GrowthModelData::PerTempParams set;
    ZTools::GrowthModelData::PerRParams rSet;
    rSet.kind = ZTools::GrowthModelData::PerRParams::PARAMETERS;
    rSet.params = ZTools::List<double>{c, n, threshold, toughness};
    set.rSets.Append(rSet);
    model->temperatureSets.Append(set);
    return model;
}
