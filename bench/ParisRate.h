// The Paris cycles model of the catalogue that the growth benchmarks integrate.
#pragma once
#include "growth/rates/GrowthCatalogue.h"
#include "records/CrackGrowthRate.h"

#include <memory>

namespace ZBench {

/// The catalogue's Paris equation C ΔK^n with its threshold and toughness,
/// one parameter set for every temperature and ratio.
inline std::unique_ptr<ZTools::GrowthModelData> ParisCyclesPart(double c, double n, double threshold,
                                                                  double toughness)
{
    auto cycles = ZTools::MakeGrowthModelData(0, 0, 0, 0, 0, 0);
    ZTools::GrowthModelData::PerTempParams set;
    ZTools::GrowthModelData::PerRParams rSet;
    rSet.kind = ZTools::GrowthModelData::PerRParams::PARAMETERS;
    rSet.params = ZTools::List<double>{c, n, threshold, toughness};
    cycles->equation->CompleteParams(0.0, 0.0, rSet.params);
    set.rSets.Append(rSet);
    cycles->temperatureSets.Append(set);
    return cycles;
}

} // namespace ZBench
