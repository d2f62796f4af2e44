#pragma once
// A straight crack with two fronts inside the box [0, 10]³, as the growth
// wizard pages see it: the current fronts along y at x = 2 (z = 3 and z = 7),
// the newest crack step with one point per current point growing along x,
// and a front fitter over both with the box as model surface.
#include "growth/tests/step/FlawFrontFixtures.h"

#include <memory>
#include <vector>

namespace growth_testing {

struct TwoFrontCrack {
    static constexpr int kPoints = 11;
    ZTools::FlawFrontFixtures::CurrentFronts fronts;
    ZTools::CrackGrowthData data;
    std::unique_ptr<ZTools::SearchTreePoly> box =
        ZTools::FlawFrontFixtures::BoxSurface({0, 0, 0}, {10, 10, 10});
    std::unique_ptr<ZTools::FlawFront> fitter;

    /// Each front's points grow by its extension (one value for all points).
    explicit TwoFrontCrack(const std::vector<double>& extensions = {1.0, 2.0})
    {
        using namespace ZTools::FlawFrontFixtures;
        const double z[2] = {3.0, 7.0};
        for (int f = 0; f < 2; ++f) {
            const ZTools::Trivex a(2, 3, z[f]);
            const ZTools::Trivex b(2, 7, z[f]);
            fronts.AddLine(a, b, kPoints - 1, {0, 0, 1});
            AddGrowthFront(data, Row(a, b, kPoints), Same(extensions[f], kPoints), Frame({1, 0, 0}, {0, 0, 1}));
        }
        MakeFitter();
    }
    /// Gives every point of the newest step one result set with K_I of
    /// kI(front, point) (no K_II, K_III), of a load step map of one step.
    template <class Function>
    void SetSifs(Function kI)
    {
        ZTools::LoadStepMap map;
        map.EnsureSteps(1);
        data.SetLoadStepMap(0, map);
        for (int f = 0; f < data.steps[-1].fronts.Count(); ++f) {
            auto& points = data.steps[-1].fronts[f].points;
            for (int j = 0; j < points.Count(); ++j) {
                points[j].Ks.Clear();
                points[j].Ks.Append(ZTools::Trivex(kI(f, j), 0.0, 0.0));
                points[j].presence |= ZTools::FrontPoint::HAS_KS;
                points[j].presence &= ~(ZTools::FrontPoint::HAS_EXT | ZTools::FrontPoint::HAS_KANG);
                points[j].Ext = 0.0;
            }
        }
        MakeFitter();
    }
    /// A fitter over the current fronts and the newest step as it stands.
    void MakeFitter()
    {
        fitter = std::make_unique<ZTools::FlawFront>(fronts.points, fronts.normals, fronts.segments, data);
        fitter->SetModelSurface(box.get());
    }
};

} // namespace growth_testing
