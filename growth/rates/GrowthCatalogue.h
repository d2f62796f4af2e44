#pragma once
#include "base/String.h"
#include "records/CrackGrowthRate.h"

#include <memory>

namespace ZTools {

/// The keyword of an equation code 0 to 14 ("PARIS" ... "TUSER"); empty for any other code.
String GrowthEquationKeyword(int code);

/// A new editable growth model of the class that the codes choose, with its
/// equation, stress-ratio model, keywords, display names, parameter names and
/// formulas, and no temperature sets. Codes outside their ranges leave the
/// corresponding parts out; nothing is reported.
/// rateType: 0 cycles, 1 time; ratioCode: 0 none, 1 Walker, 2 closure, 3 table;
/// temperatureCode: 0 none, 1 interpolate, 2 closest, 3 next highest.
std::unique_ptr<GrowthModelData> MakeGrowthModelData(int rateType, int equationCode, int ratioCode,
                                                     int temperatureCode, int ratioCapped, int temperatureCapped);

/// The rate result at a temperature between those of two results, w being the
/// weight of the second; K is the query's stress intensity (caller's units).
RateResult BlendRateResults(double K, const RateResult& first, const RateResult& second, double w);

/// Installs MakeGrowthModelData as the factory through which the records
/// readers make growth models, and the material data and XML material readers
/// of the growth-rate section. Called once at start-up (and by tests).
void InstallGrowthModels();

} // namespace ZTools
