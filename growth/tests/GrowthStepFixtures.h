#pragma once
#include "growth/GrowthModels.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"

#include "GrowthTestEquation.h"

#include <memory>

// The test power law with switchable temperature and yield-stress use; its
// last parameter is the yield-stress parameter (a value, or negative for the
// set's table of yield stress against surface distance).
class TestYieldLaw : public TestPowerLaw {
public:
    std::unique_ptr<GrowthBaseModel> Clone() const override { return std::make_unique<TestYieldLaw>(*this); }
    bool UsesTemperature() const override { return temperature; }
    bool UsesYieldStress() const override { return yieldStress; }
    bool HasYieldStressParam() const override { return yieldStress; }

    bool temperature = false;
    bool yieldStress = false;
};

// Makes a rate model with the cycles part current in the parameters.
inline ZTools::CrackGrowthRate& UseCyclesModel(ZTools::GrowthParams& params,
                                               std::unique_ptr<ZTools::GrowthModelData> part)
{
    auto rate = std::make_unique<ZTools::CrackGrowthRate>();
    rate->cyclesPart = std::move(part);
    ZTools::CrackGrowthRate& result = *rate;
    params.SetGrowthRate(ZTools::GrowthModelKey{0, 0, 0}, std::move(rate));
    params.SetCurrentGrowthRate(ZTools::GrowthModelKey{0, 0, 0});
    return result;
}

// Appends a crack step whose fronts hold the given numbers of points along x
// (front f at z = f), with coordinates, axes (x growth, y normal) and node ids
// 1, 2, ... over all fronts.
inline void AppendStraightFronts(ZTools::CrackGrowthData& growth, std::initializer_list<int> pointCounts)
{
    growth.AppendStep("");
    const int step = growth.steps.Count() - 1;
    int front = 0;
    int node = 1;
    for (int count : pointCounts) {
        growth.EnsureStepFront(step, front);
        for (int j = 0; j < count; ++j) {
            ZTools::FrontPoint point;
            point.Coord = ZTools::Trivex(j, 0.0, front);
            point.NPos = count > 1 ? double(j) / (count - 1) : 0.0;
            point.NodeId = node++;
            point.presence |= ZTools::FrontPoint::HAS_COORD | ZTools::FrontPoint::HAS_AXES |
                              ZTools::FrontPoint::HAS_NPOS | ZTools::FrontPoint::HAS_NODE_ID;
            growth.steps[step].fronts[front].points.Append(point);
        }
        ++front;
    }
}
