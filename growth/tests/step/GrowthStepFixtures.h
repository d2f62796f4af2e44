#pragma once
#include "femodel/FemModel.h"
#include "growth/step/ComputeGrowth.h"
#include "growth/rates/GrowthModels.h"
#include "growth/loading/FatigueLoadSchedule.h"
#include "growth/loading/LoadEventKinds.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/GrowthVariables.h"

#include "growth/tests/GrowthTestEquation.h"

#include <memory>
#include <vector>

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

namespace growth_step_fixtures {
using namespace ZTools;

/// An FE model with an isotropic section 1 and a growth history of one crack
/// step with one load step; fronts are added with one K vector per point.
/// Every point's node lies in an element of section 1, so the section's
/// kink-angle criterion applies to it.
struct GrowthStepModel {
    GrowthStepModel()
    {
        FemModel::MatProps& material = model.AddMatProps("steel");
        material.SetValue(FemModel::MatProps::ElasticModulus, 0, 200000.0, 20.0);
        material.SetValue(FemModel::MatProps::MajorPoisson, 0, 0.3, 20.0);
        model.AddSection(1).matId = material.id;
        growth.AppendStep("");
        LoadStepMap map;
        map.EnsureSteps(1);
        growth.SetLoadStepMap(0, map);
        params.quasiStaticLoads.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        variables.distStep = 0.1;
        variables.scaleNode = 0.5;
    }

    /// Appends a front of points along x with the given K (K_I, K_II, K_III).
    void AddFront(const std::vector<Trivex>& ks)
    {
        const int front = growth.steps[-1].fronts.Count();
        growth.EnsureStepFront(0, front);
        for (std::size_t j = 0; j < ks.size(); ++j) {
            const int node = ++lastNode;
            model.AddNode(node, Trivex(double(j), 0.0, front), 0);
            for (int corner = 1; corner <= 3; ++corner)
                model.AddNode(node + 1000 * corner, Trivex(double(j), corner == 1, front + (corner == 2)), 0);
            model.AddElem(node, 1, 0, List<int>{node, node + 1000, node + 2000, node + 3000});
            FrontPoint point;
            point.Coord = Trivex(double(j), 0.0, front);
            point.NPos = ks.size() > 1 ? double(j) / double(ks.size() - 1) : 0.0;
            point.NodeId = node;
            point.SectId[0] = 1;
            point.Ks.Append(ks[j]);
            point.presence |= FrontPoint::HAS_COORD | FrontPoint::HAS_AXES | FrontPoint::HAS_NPOS |
                              FrontPoint::HAS_NODE_ID | FrontPoint::HAS_KS | FrontPoint::HAS_SECT_ID;
            growth.steps[-1].fronts[front].points.Append(point);
        }
    }

    FrontPoint& Point(int front, int j) { return growth.steps[-1].fronts[front].points[j]; }
    int Run() { return ComputeGrowth(params, variables, model, growth); }

    FemModel model;
    GrowthParams params;
    GrowthVariables variables;
    CrackGrowthData growth;
    int lastNode = 0;
};

/// Subcritical growth with the test law 1e-10·ΔK³ between ΔK 5 and 60 and a
/// schedule of one simple cycle on load step 1, repeated `repeats` times
/// (FOREVER: -1). Without `kinkCriteria` the FE model has no section, so no
/// point has a kink criterion.
struct SubcriticalModel : GrowthStepModel {
    explicit SubcriticalModel(int repeats, bool kinkCriteria = false)
    {
        if (!kinkCriteria)
            model.sections.Clear();
        params.growthType = GrowthParams::SUBCRITICAL;
        params.extendType = GrowthParams::DIST;
        UseCyclesModel(params, TestPowerLawModel(1e-10, 3.0, 5.0, 60.0, GrowthModelData::CYCLES));
        auto schedule = std::make_unique<FatigueLoadSchedule>();
        auto cycle = std::make_unique<SimpleCyclic>();
        cycle->repeatCount = repeats;
        cycle->kmax.items.Append(LoadStepList::LoadStepItem(1, LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
        schedule->AddEvent(std::move(cycle));
        params.loadSchedule = std::move(schedule);
    }
};


} // namespace growth_step_fixtures

using growth_step_fixtures::GrowthStepModel;
using growth_step_fixtures::SubcriticalModel;
