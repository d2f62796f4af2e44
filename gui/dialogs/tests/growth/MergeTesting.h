#pragma once
// Straight crack fronts in the plane z = 0 that grow into each other, for
// the front merge and the grow-and-merge pages. Front "A" runs up x = 0 and
// grows along +x, front "B" runs along y = 0.85 and grows along -y, so by a
// growth of 0.3 their new fronts cross once at (0.3, 0.55); front "C" lies
// far from both.
#include "growth/step/FlawFront.h"
#include "records/CrackGrowthData.h"
#include "records/GrowthParams.h"
#include "records/LoadStepMap.h"

#include "growth/tests/step/FlawFrontFixtures.h"

#include <memory>
#include <vector>

namespace merge_testing {

using ZTools::List;
using ZTools::Trivex;

/// One front of the case: its old points and its growth direction.
struct FrontLine {
    Trivex from;
    Trivex to;
    int points = 0;
    Trivex growth;
};

inline const FrontLine kFrontA{Trivex(0.0, 0.0, 0.0), Trivex(0.0, 1.0, 0.0), 11, Trivex(1.0, 0.0, 0.0)};
inline const FrontLine kFrontB{Trivex(0.05, 0.85, 0.0), Trivex(0.95, 0.85, 0.0), 10, Trivex(0.0, -1.0, 0.0)};
/// Parallel to A at x = 0.9, growing towards it (never crosses A's new front).
inline const FrontLine kFrontParallel{Trivex(0.9, 0.0, 0.0), Trivex(0.9, 1.0, 0.0), 11, Trivex(-1.0, 0.0, 0.0)};
inline const FrontLine kFrontC{Trivex(2.0, 2.0, 0.0), Trivex(3.0, 2.0, 0.0), 11, Trivex(0.0, 1.0, 0.0)};
/// Where A and B cross after a growth of 0.3.
inline const Trivex kCrossing(0.3, 0.55, 0.0);

/// The current fronts and the newest crack step of the lines; `growth` is
/// each point's extension (kink 0) when `withExtensions`, else the points
/// carry K_I = 1 and no extension, for the growth computation to fill (with
/// the load-step map of one step it needs).
struct MergeCase {
    ZTools::FlawFrontFixtures::CurrentFronts fronts;
    ZTools::CrackGrowthData data;

    MergeCase(std::initializer_list<FrontLine> lines, double growth, bool withExtensions = true)
    {
        using namespace ZTools::FlawFrontFixtures;
        for (const FrontLine& line : lines) {
            fronts.AddLine(line.from, line.to, line.points - 1, Trivex(0.0, 0.0, 1.0));
            // Row qualified: a test file batched with this one may bring another Row.
            AddGrowthFront(data, ZTools::FlawFrontFixtures::Row(line.from, line.to, line.points),
                           Same(growth, line.points), Frame(line.growth, Trivex(0.0, 0.0, 1.0)));
        }
        if (withExtensions)
            return;
        ZTools::LoadStepMap map;
        map.EnsureSteps(1);
        data.SetLoadStepMap(0, map);
        for (ZTools::CrackFront& front : data.steps[-1].fronts) {
            for (ZTools::FrontPoint& point : front.points) {
                point.presence &= ~(ZTools::FrontPoint::HAS_EXT | ZTools::FrontPoint::HAS_KANG);
                point.Ks.Append(Trivex(1.0, 0.0, 0.0));
                point.presence |= ZTools::FrontPoint::HAS_KS;
            }
        }
    }
    /// A fitter over the case, with the newest step's points loaded.
    std::unique_ptr<ZTools::FlawFront> Fitter() const
    {
        return std::make_unique<ZTools::FlawFront>(fronts.points, fronts.normals, fronts.segments, data);
    }
};

/// Quasi-static growth of one load step, exponent 1, by the median
/// extension: points of equal K_I all grow by that extension.
inline ZTools::GrowthParams QuasiStatic()
{
    ZTools::GrowthParams params;
    params.growthType = ZTools::GrowthParams::QUASI_STATIC;
    params.quasiStaticN = 1.0;
    params.extendType = 0;
    params.quasiStaticLoads.items.Append(
        ZTools::LoadStepList::LoadStepItem(1, ZTools::LoadStepList::SUB_NONE, 1.0, 1.0, 0.0));
    return params;
}

/// The elements of an index list, for comparisons.
inline std::vector<int> Ints(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

} // namespace merge_testing
