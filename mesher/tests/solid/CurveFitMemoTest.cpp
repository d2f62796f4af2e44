#include "mesher/solid/CurveFitMemo.h"
#include "mesher/solid/SolidModel.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>

namespace {

using Msh3D::CurveFitMemo;
using Msh3D::SolidModel;
using Msh3D::Testing::CubeMesh;
using Msh3D::Testing::CylinderMesh;
using Msh3D::Testing::FacetMesh;
using ZTools::BSpline3D;
using ZTools::List;
using ZTools::Trivex;

// Every bit of the two curves the same (a -0 is not a 0).
void ExpectSameCurve(const BSpline3D& a, const BSpline3D& b)
{
    ASSERT_EQ(a.segmentCount, b.segmentCount);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(a.step), std::bit_cast<std::uint64_t>(b.step));
    ASSERT_EQ(a.controlPoints.Count(), b.controlPoints.Count());
    for (int i = 0; i < a.controlPoints.Count(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_EQ(std::bit_cast<std::uint64_t>(a.controlPoints[i][axis]),
                      std::bit_cast<std::uint64_t>(b.controlPoints[i][axis]))
                << "control point " << i << " axis " << axis;
}

// A list fitted again takes the curve fitted before; a list differing in one bit (a -0
// for a 0) is fitted on its own. Each answer is the fit of its own points.
TEST(CurveFitMemo, EachListGetsItsOwnFit)
{
    const List<List<Trivex>> lists = {
        {{0, 0, 0}, {1, 0.2, 0}, {2, 0.1, 0}, {3, 0.5, 0.1}},
        {{0, 0, 0}, {1, 0.2, 0}, {2, 0.1, 0}, {3, 0.5, 0.1}},
        {{-0.0, 0, 0}, {1, 0.2, 0}, {2, 0.1, 0}, {3, 0.5, 0.1}},
        {{0, 0, 0}, {1, 0.2, 0}, {2, 0.1, 0}},
        {{0, 0, 0}, {4, 0, 0}},
        {{0, 0, 0}, {1, 0.2, 0}, {2, 0.1, 0}, {3, 0.5, 0.1}},
    };
    CurveFitMemo memo;
    for (int i = 0; i < lists.Count(); ++i) {
        SCOPED_TRACE(i);
        ExpectSameCurve(memo.Fitted(lists[i]), BSpline3D(lists[i], true));
    }
}

// A model that takes over the fits of the model it replaces fits its edge curves as a
// model with no fits behind it does, for the edges it shares and for new ones; the
// model handing its fits over fits its own again the same way.
TEST(CurveFitMemo, ModelTakingOverFitsFitsItsCurvesAsAFreshModel)
{
    const auto rebuilt = [](int sides, SolidModel* previous) {
        auto model = std::make_unique<SolidModel>(0);
        CylinderMesh(sides).AddTo(*model);
        if (previous)
            model->TakeCurveFits(*previous);
        model->RebuildTopology();
        return model;
    };
    const auto expectSameCurves = [](const SolidModel& a, const SolidModel& b) {
        ASSERT_EQ(a.edgeCurves.Count(), b.edgeCurves.Count());
        for (const auto entry : a.edgeCurves) {
            SCOPED_TRACE(entry.key);
            const SolidModel::EdgeCurveData& other = b.edgeCurves.Get(entry.key);
            ASSERT_TRUE(entry.value.curve && other.curve);
            ExpectSameCurve(*entry.value.curve, *other.curve);
            ASSERT_EQ(entry.value.spans.Count(), other.spans.Count());
            for (int i = 0; i < other.spans.Count(); ++i) {
                EXPECT_EQ(entry.value.spans[i].t0, other.spans[i].t0);
                EXPECT_EQ(entry.value.spans[i].t1, other.spans[i].t1);
            }
        }
    };
    const std::unique_ptr<SolidModel> first = rebuilt(12, nullptr);
    const std::unique_ptr<SolidModel> same = rebuilt(12, first.get());
    expectSameCurves(*same, *rebuilt(12, nullptr));
    // Fits met again are the ones kept, not the copies the rebuild trimmed.
    same->RebuildTopology();
    expectSameCurves(*same, *rebuilt(12, nullptr));
    const std::unique_ptr<SolidModel> other = rebuilt(16, same.get());
    expectSameCurves(*other, *rebuilt(16, nullptr));
    first->RebuildTopology();
    expectSameCurves(*first, *rebuilt(12, nullptr));
}

// A rebuild with many new edge curves fits them side by side: a row of cubes (twelve
// one-span creases apiece) and of cylinders (rims of many spans), each of another
// size. Every curve and every span parameter is the fit of that curve's own points,
// and a rebuild taking them from the memo afterwards still gives each its own fit.
TEST(CurveFitMemo, ManyCurvesFittedTogetherAreEachCurvesOwnFit)
{
    const auto row = [] {
        auto model = std::make_unique<SolidModel>(0);
        int firstVertex = 0;
        int firstFace = 1;
        const auto place = [&](const FacetMesh& mesh, double size, double shift) {
            FacetMesh moved;
            for (const auto& [id, point] : mesh.points)
                moved.points[id + firstVertex] = Trivex(point.x * size + shift, point.y * size, point.z);
            for (FacetMesh::Triangle t : mesh.triangles) {
                t.a += firstVertex;
                t.b += firstVertex;
                t.c += firstVertex;
                moved.triangles.push_back(t);
            }
            moved.AddTo(*model, firstFace);
            firstVertex += static_cast<int>(mesh.points.size());
            firstFace += static_cast<int>(mesh.triangles.size());
        };
        for (int k = 0; k < 8; ++k)
            place(CubeMesh(), 1.0 + 0.125 * k, 3.0 * k);
        for (int k = 0; k < 12; ++k)
            place(CylinderMesh(12 + k % 5), 1.0 + 0.03125 * k, 30.0 + 3.0 * k);
        return model;
    };
    const std::unique_ptr<SolidModel> model = row();
    model->RebuildTopology();
    ASSERT_GE(model->edgeCurves.Count(), 120);
    const auto expectOwnFits = [](const SolidModel& built) {
        int chains = 0;
        for (const auto entry : built.edgeCurves) {
            SCOPED_TRACE(entry.key);
            chains += entry.value.spans.Count() > 1 ? 1 : 0;
            ASSERT_TRUE(entry.value.curve);
            SolidModel::EdgeCurveData alone(entry.value);
            const BSpline3D fitted(built.EdgeCurvePoints(alone), true);
            built.SetSpanParameters(alone, fitted);
            ExpectSameCurve(*entry.value.curve, fitted);
            ASSERT_EQ(alone.spans.Count(), entry.value.spans.Count());
            for (int i = 0; i < alone.spans.Count(); ++i) {
                EXPECT_EQ(alone.spans[i].t0, entry.value.spans[i].t0);
                EXPECT_EQ(alone.spans[i].t1, entry.value.spans[i].t1);
            }
        }
        EXPECT_GE(chains, 24) << "the rims are chains of many spans";
    };
    expectOwnFits(*model);
    model->RebuildTopology();
    expectOwnFits(*model);
}

} // namespace
