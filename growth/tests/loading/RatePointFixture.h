#pragma once
#include "base/List.h"
#include "base/Trivex.h"
#include "growth/loading/EventCycle.h"
#include "records/CrackGrowthRate.h"
#include "records/GrowthParams.h"
#include "records/LoadStepList.h"
#include "records/LoadStepMap.h"

#include "growth/tests/GrowthTestEquation.h"

// One crack-front point with K (k1, 0, 0), (k2, 0, 0), (k3, 0, 0) in load
// steps 1 to 3 and a rate model of cycles 1e-10 dK^3 (threshold 5,
// toughness 60) and holds 1e-8 K^2 (threshold 1, toughness 40).
struct RatePointFixture {
    static constexpr double kCyclesC = 1e-10;

    explicit RatePointFixture(double k1, double k2 = 0.0, double k3 = 0.0)
    {
        map.EnsureSteps(3);
        kValues.Append(ZTools::Trivex(k1, 0, 0));
        kValues.Append(ZTools::Trivex(k2, 0, 0));
        kValues.Append(ZTools::Trivex(k3, 0, 0));
        point.kValues = &kValues;
        point.stepMap = &map;
        rate.cyclesPart = TestPowerLawModel(kCyclesC, 3.0, 5.0, 60.0, ZTools::GrowthModelData::CYCLES);
        rate.timePart = TestPowerLawModel(1e-8, 2.0, 1.0, 40.0, ZTools::GrowthModelData::TIME);
    }

    ZTools::LoadStepMap map;
    ZTools::List<ZTools::Trivex> kValues;
    ZTools::PointLoadData point;
    ZTools::EventTemperatures temperatures;
    ZTools::GrowthParams params;
    ZTools::CrackGrowthRate rate;
};

// The cycles coefficient of the fixture's rate model, shared by the tests
// that work out expected growth by hand (one name for every test file of a
// unity batch).
inline constexpr double kC = RatePointFixture::kCyclesC;
