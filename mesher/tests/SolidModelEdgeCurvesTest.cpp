/*
 * These tests drive the fitting of curves through chains of edges, first directly with
 * FitEdgeCurve and then through BuildEdgeCurves. Direct calls use hand-built spans and check how
 * many points enter the fit and which parameter range each span receives. The BuildEdgeCurves
 * tests take their edge groups from a TopoRecon, either computed from a tetrahedron or filled by
 * hand, and check ids, end vertices and span order. The model must hold the vertex positions
 * before a curve is fitted, because spans name their ends by vertex id only.
 */
#include "mesher/SolidModel.h"
#include "mesher/TopoRecon.h"
#include "mesher/tests/SolidModelChecks.h"
#include "mesher/tests/SolidModelTestModels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Msh3D::SolidModel;
using Msh3D::TopoRecon;
using Msh3D::Testing::BuildTetrahedron;
using ZTools::List;
using ZTools::Trivex;

// A chain of spans along the x axis through vertices 1, 2, ... at the given x.
SolidModel::EdgeCurveData ChainAlongX(SolidModel& model, const List<double>& xs)
{
    SolidModel::EdgeCurveData curve;
    for (int i = 0; i < xs.Count(); ++i)
        model.vertices.Set(i + 1, SolidModel::VertexData{Trivex(xs[i], 0, 0), 1});
    // Each pair of neighbours gives a span, so {0, 1, 3.4} becomes 1-2 and 2-3. The spans get no
    // edge id, so no facet is named that could supply extra points.
    for (int i = 0; i + 1 < xs.Count(); ++i) {
        SolidModel::EdgeSegData span;
        span.vertex0 = i + 1;
        span.vertex1 = i + 2;
        curve.spans.Append(span);
    }
    return curve;
}

TEST(SolidModelEdgeCurves, ResamplingSkipsTinySpans)
{
    struct Case {
        const char* name;
        List<double> xs;
        int fitPoints;
    };
    const Case cases[] = {
        {"tiny middle span", {0, 1, 1.005, 2.005}, 3},  // start, end of span 0, end of span 2
        {"lengths 1 and 2.4", {0, 1, 3.4}, 4},          // k = 1 and k = 2
        {"tiny last span", {0, 1, 2, 2.001}, 3},       // the last point becomes the chain end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        SolidModel::EdgeCurveData curve = ChainAlongX(model, c.xs);
        const std::unique_ptr<ZTools::BSpline3D> fitted = model.FitEdgeCurve(curve);
        ASSERT_TRUE(fitted);
        // A fit through m points has m - 1 segments: three points are expected to give
        // segmentCount 2.
        EXPECT_EQ(fitted->segmentCount + 1, c.fitPoints);
        // Index -1 reads the last element. The curve must reach the true chain end even where the
        // last span is tiny, as with 2.001.
        EXPECT_NEAR(fitted->Evaluate(1.0).x, c.xs[-1], 1e-12);
        EXPECT_EQ(curve.spans[0].t0, 0.0);
        EXPECT_EQ(curve.spans[-1].t1, 1.0);
        for (int i = 0; i + 1 < curve.spans.Count(); ++i) {
            // Neighbouring spans must share the very same parameter, so the comparison is exact.
            // Below, t0 may equal t1, which lets a tiny span shrink to nothing.
            EXPECT_EQ(curve.spans[i].t1, curve.spans[i + 1].t0);
            EXPECT_LE(curve.spans[i].t0, curve.spans[i].t1);
        }
        // Each span ends at the curve point nearest its end vertex.
        EXPECT_NEAR(fitted->Evaluate(curve.spans[0].t1).x, c.xs[1], 1e-6);
    }
}

TEST(SolidModelEdgeCurves, SingleSpans)
{
    SolidModel model(0);
    SolidModel::EdgeCurveData straight = ChainAlongX(model, {0, 2});
    EXPECT_EQ(model.FitEdgeCurve(straight)->segmentCount, 1);

    // A facet's side supplies four points of its patch.
    SolidModel tetra(0);
    BuildTetrahedron(tetra);
    SolidModel::EdgeCurveData side;
    SolidModel::EdgeSegData span;
    span.vertex0 = 1;
    span.vertex1 = 3;
    // The edge id is what sets this span apart from the straight one above: four points instead of
    // two, hence three segments instead of one.
    span.edgeId = tetra.FindEdgeId(1, 3);
    side.spans.Append(span);
    const std::unique_ptr<ZTools::BSpline3D> fitted = tetra.FitEdgeCurve(side);
    EXPECT_EQ(fitted->segmentCount, 3);
    EXPECT_NEAR((fitted->Evaluate(1.0) - Trivex(0, 1, 0)).Length(), 0.0, 1e-12);
}

TEST(SolidModelEdgeCurves, CurvesOfTheTetrahedron)
{
    for (bool withoutVertex4 : {false, true}) {
        SCOPED_TRACE(withoutVertex4);
        SolidModel model(0);
        BuildTetrahedron(model);
        // The reconstruction has to run before vertex 4 is removed. Its groups then still contain
        // the edges at that vertex, and BuildEdgeCurves meets ends without a position.
        std::unique_ptr<TopoRecon> recon = model.RunTopoRecon();
        if (withoutVertex4)
            model.vertices.Remove(4);
        int nextId = 1;
        ZTools::Dict<int, int> curveOfEdge;
        model.BuildEdgeCurves(*recon, nextId, curveOfEdge);
        // The counter is advanced in place: six curves take the ids 1 to 6 and leave 7 as the next
        // free one.
        EXPECT_EQ(nextId, 7);
        EXPECT_EQ(model.edgeCurves.Count(), 6);
        EXPECT_EQ(curveOfEdge.Count(), 6);
        for (const auto entry : model.edgeCurves) {
            const SolidModel::EdgeCurveData& curve = entry.value;
            EXPECT_EQ(curve.id, entry.key);
            ASSERT_EQ(curve.spans.Count(), 1);
            EXPECT_EQ(curve.vStart, curve.spans[0].vertex0);
            EXPECT_EQ(curve.vEnd, curve.spans[0].vertex1);
            EXPECT_EQ(curve.spans[0].edgeId, model.FindEdgeId(curve.vStart, curve.vEnd));
            const bool touches4 = curve.vStart == 4 || curve.vEnd == 4;
            // Without vertex 4, the curves 1-4, 2-4 and 3-4 keep their record, ids and span but
            // have no fitted curve; the other three are fitted as usual.
            EXPECT_EQ(curve.curve != nullptr, !(withoutVertex4 && touches4));
        }
    }
}

// A reconstruction whose groups the test fills by hand.
class HandMadeRecon : public TopoRecon {
public:
    // The overrides return default values only; the test supplies the groups and edge ends through
    // the base class's lists.
    HandMadeRecon() : TopoRecon(170.0, 1) {}
    ZTools::UPair<Trivex> EdgeFrame(int, int, int) override { return {}; }
    ZTools::Pair<Trivex, int> EdgeEndDirection(int, int, bool, int) override { return {Trivex(), 0}; }
    Trivex VertexPosition(int) override { return {}; }
    Trivex FacetNormal(int, int, int) override { return {}; }
};

TEST(SolidModelEdgeCurves, ClosedChainStartsAtItsEndVertex)
{
    SolidModel model(0);
    HandMadeRecon recon;
    TopoRecon::Group* group = recon.edgeGroupList.Append();
    for (int i = 0; i < 6; ++i) {
        const double angle = i * 3.14159265358979 / 3.0;
        model.vertices.Set(i + 1, SolidModel::VertexData{Trivex(std::cos(angle), std::sin(angle), 0), 1});
        const int a = i + 1;
        // The modulo closes the ring: i = 5 gives the edge from 6 to 1.
        const int b = (i + 1) % 6 + 1;
        model.EdgeId(a, b);
        // The keys 10 to 15 tie each group member to its end vertices in facetEdgeEnds, so both
        // entries must use the same key.
        group->members.Set(10 + i, 1);
        recon.facetEdgeEnds.Set(10 + i, ZTools::UPair<int>{a, b});
    }
    // A ring has no natural start. Marking vertex 4 as an end decides where it is cut, although
    // the first edge entered starts at vertex 1.
    recon.endGroupList.Append()->members.Set(4, 1);

    int nextId = 3;
    ZTools::Dict<int, int> curveOfEdge;
    model.BuildEdgeCurves(recon, nextId, curveOfEdge);
    EXPECT_EQ(nextId, 4);
    ASSERT_TRUE(model.edgeCurves.Contains(3));
    const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(3);
    ASSERT_EQ(curve.spans.Count(), 6);
    EXPECT_EQ(curve.vStart, 4);
    EXPECT_EQ(curve.vEnd, 4);
    // The expectation refers to the spans rather than to a fixed vertex, so the ring may be run
    // through in either direction.
    EXPECT_EQ(curve.vAfterStart, curve.spans[0].vertex1);
    EXPECT_EQ(curve.vBeforeEnd, curve.spans[5].vertex0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(curve.spans[i].vertex1, curve.spans[(i + 1) % 6].vertex0);
    ASSERT_TRUE(curve.curve);
    EXPECT_EQ(curve.spans[0].t0, 0.0);
    EXPECT_EQ(curve.spans[5].t1, 1.0);
}

} // namespace
