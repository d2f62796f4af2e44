/*
 * Exercises the way SolidModel turns chains of edges into fitted curves, at two levels. The first
 * tests hand spans straight to FitEdgeCurve and check the number of fit points, which is
 * segmentCount + 1, and the parameters t0 and t1 that the fit writes back into the spans. The
 * later ones call BuildEdgeCurves, which orders the members of a TopoRecon's edge groups into
 * chains and stores them as numbered curves in edgeCurves. Those groups come from RunTopoRecon on
 * a tetrahedron or are filled in by hand, so that a test can choose end vertices and coincident
 * sets.
 */
#include "mesher/solid/SolidModel.h"
#include "mesher/solid/TopoRecon.h"
#include "mesher/tests/solid/SolidModelChecks.h"
#include "mesher/tests/solid/SolidModelTestModels.h"
#include "mesher/tests/solid/TopoReconTestModels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

using Msh3D::SolidModel;
using Msh3D::TopoRecon;
using Msh3D::Testing::BuildTetrahedron;
using Msh3D::Testing::HandMadeRecon;
using ZTools::List;
using ZTools::Trivex;

// A chain of spans along the x axis through vertices 1, 2, ... at the given x.
SolidModel::EdgeCurveData ChainAlongX(SolidModel& model, const List<double>& xs)
{
    // Vertex ids count from 1 but xs from 0, so xs[i] belongs to vertex i + 1, and n positions
    // give n - 1 spans: {0, 1, 3.4} makes the spans 1-2 and 2-3.
    SolidModel::EdgeCurveData curve;
    for (int i = 0; i < xs.Count(); ++i)
        model.vertices.Set(i + 1, SolidModel::VertexData{Trivex(xs[i], 0, 0), 1});
    for (int i = 0; i + 1 < xs.Count(); ++i) {
        // The span gets no edgeId and the model no facets, so the fit has just the vertex
        // positions to go by.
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
    // The count is one point for the chain's start plus k for each span, k being its length over
    // the shortest length that is not tiny, rounded and capped at 10^4. The capped case gives 1 +
    // 1 + 25 + 625 + 10000 = 10652.
    const Case cases[] = {
        {"tiny middle span", {0, 1, 1.005, 2.005}, 3},  // start, end of span 0, end of span 2
        {"lengths 1 and 2.4", {0, 1, 3.4}, 4},          // k = 1 and k = 2
        {"tiny last span", {0, 1, 2, 2.001}, 3},       // the last point becomes the chain end
        {"zero lengths only", {0, 0, 0}, 2},           // a curve of zero length at the point
        {"zero length first", {0, 0, 5}, 2},           // the empty span adds no point
        {"zero length inside", {0, 5, 5, 7}, 5},       // k = 3 (2.5 rounds up), nothing, k = 1
        {"points per span capped", {0, 1, 26, 651, 16276}, 10652},  // k = 1, 25, 625, 15625 -> 10^4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SolidModel model(0);
        SolidModel::EdgeCurveData curve = ChainAlongX(model, c.xs);
        const std::unique_ptr<ZTools::BSpline3D> fitted = model.FitEdgeCurve(curve);
        // The checks below dereference the result, so a null one has to end the test here.
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->segmentCount + 1, c.fitPoints);
        // Index -1 is the last element. The tolerance grows with the chain, because neighbouring
        // doubles near 16276 are already more than 1e-12 apart.
        EXPECT_NEAR(fitted->Evaluate(1.0).x, c.xs[-1], 1e-12 * (1.0 + c.xs[-1]));
        EXPECT_EQ(curve.spans[0].t0, 0.0);
        EXPECT_EQ(curve.spans[-1].t1, 1.0);
        for (int i = 0; i + 1 < curve.spans.Count(); ++i) {
            // Compared exactly: neighbouring spans share one parameter, so the curve has neither a
            // gap nor an overlap at a joint.
            EXPECT_EQ(curve.spans[i].t1, curve.spans[i + 1].t0);
            // Equality is allowed, since a span of zero length may cover an empty parameter range.
            EXPECT_LE(curve.spans[i].t0, curve.spans[i].t1);
        }
        // Each span ends at the curve point nearest its end vertex.
        EXPECT_NEAR(fitted->Evaluate(curve.spans[0].t1).x, c.xs[1], 1e-6);
    }
}

TEST(SolidModelEdgeCurves, LongChainsAreFittedThroughTheirVertices)
{
    // Spans of lengths 1 and 3 by turns: a shorter chain is resampled at three
    // points per long span, one of 500 spans only at its vertices.
    for (const auto& [spans, fitPoints] : {std::pair{499, 998}, std::pair{500, 501}}) {
        // With 499 spans, 250 are short and 249 long, which gives 1 + 250 + 3 * 249 = 998 points.
        // With 500 there is one point for each of the 501 vertices.
        SCOPED_TRACE(spans);
        List<double> xs{0.0};
        for (int i = 0; i < spans; ++i)
            xs.Append(xs[-1] + (i % 2 == 0 ? 1.0 : 3.0));
        SolidModel model(0);
        SolidModel::EdgeCurveData curve = ChainAlongX(model, xs);
        const std::unique_ptr<ZTools::BSpline3D> fitted = model.FitEdgeCurve(curve);
        EXPECT_EQ(fitted->segmentCount + 1, fitPoints);
        // Tests a joint halfway along, where the fit cannot lean on the chain's ends. For 500
        // spans it is the start of span 250, at x = 125 * (1 + 3) = 500.
        EXPECT_NEAR(fitted->Evaluate(curve.spans[spans / 2].t0).x, xs[spans / 2], 1e-6);
    }
}

TEST(SolidModelEdgeCurves, ChainFollowsTheSideCurvesOfItsFaces)
{
    // The chain 1 -> 2 -> 3 along two sides of the tetrahedron (lengths 1 and
    // 1.41): one step each, so each adds its side curve's middle and end.
    SolidModel model(0);
    BuildTetrahedron(model);
    SolidModel::EdgeCurveData curve;
    for (const auto& [a, b] : {std::pair{1, 2}, std::pair{2, 3}}) {
        SolidModel::EdgeSegData span;
        span.vertex0 = a;
        span.vertex1 = b;
        // The edge id is what ties the span to a side of the tetrahedron's facets; without it
        // there would be no side curve to follow.
        span.edgeId = model.FindEdgeId(a, b);
        curve.spans.Append(span);
    }
    const std::unique_ptr<ZTools::BSpline3D> fitted = model.FitEdgeCurve(curve);
    EXPECT_EQ(fitted->segmentCount, 4);  // through 0, 1/2 and 1 of each side
    EXPECT_NEAR((fitted->Evaluate(0.0) - Trivex(0, 0, 0)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((fitted->Evaluate(1.0) - Trivex(0, 1, 0)).Length(), 0.0, 1e-12);
    // The joint at vertex 2 must lie strictly inside the curve, as both sides have a real length.
    EXPECT_GT(curve.spans[0].t1, 0.0);
    EXPECT_LT(curve.spans[0].t1, 1.0);
    EXPECT_EQ(curve.spans[1].t0, curve.spans[0].t1);
}

TEST(SolidModelEdgeCurves, SingleSpans)
{
    SolidModel model(0);
    SolidModel::EdgeCurveData straight = ChainAlongX(model, {0, 2});
    // Two vertices and no facet to follow leave the two ends as fit points, hence one segment.
    EXPECT_EQ(model.FitEdgeCurve(straight)->segmentCount, 1);

    // A facet's side supplies four points of its patch.
    SolidModel tetra(0);
    BuildTetrahedron(tetra);
    SolidModel::EdgeCurveData side;
    SolidModel::EdgeSegData span;
    span.vertex0 = 1;
    span.vertex1 = 3;
    span.edgeId = tetra.FindEdgeId(1, 3);
    side.spans.Append(span);
    const std::unique_ptr<ZTools::BSpline3D> fitted = tetra.FitEdgeCurve(side);
    // Four points make three segments. A lone span takes more points from its side than the two
    // that each span adds in the chain of two sides above.
    EXPECT_EQ(fitted->segmentCount, 3);
    EXPECT_NEAR((fitted->Evaluate(1.0) - Trivex(0, 1, 0)).Length(), 0.0, 1e-12);
}

TEST(SolidModelEdgeCurves, CurvesOfTheTetrahedron)
{
    for (bool withoutVertex4 : {false, true}) {
        SCOPED_TRACE(withoutVertex4);
        SolidModel model(0);
        BuildTetrahedron(model);
        std::unique_ptr<TopoRecon> recon = model.RunTopoRecon();
        // The vertex goes after the reconstruction has run, so the edge groups still name it while
        // the model no longer has its position.
        if (withoutVertex4)
            model.vertices.Remove(4);
        int nextId = 1;
        ZTools::Dict<int, int> curveOfEdge;
        model.BuildEdgeCurves(*recon, nextId, curveOfEdge);
        // The six edges take the ids 1 to 6, and nextId is left at the first free one, with or
        // without vertex 4.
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
            // An edge that lost an end keeps its id, span and end vertices and has a null curve.
            // Without vertex 4 that holds for three of the six.
            EXPECT_EQ(curve.curve != nullptr, !(withoutVertex4 && touches4));
        }
    }
}

// A closed hexagon of edge group members firstMember.. through the vertices
// firstVertex.. (radius 1 at height z), starting with the side firstVertex to
// firstVertex + 1.
void AddHexagonGroup(SolidModel& model, HandMadeRecon& recon, int firstVertex, int firstMember, double z)
{
    TopoRecon::Group* group = recon.edgeGroupList.Append();
    for (int i = 0; i < 6; ++i) {
        const double angle = i * 3.14159265358979 / 3.0;
        const int a = firstVertex + i;
        // The modulo closes the ring: for firstVertex 11 the last side, i = 5, runs from 16 back
        // to 11.
        const int b = firstVertex + (i + 1) % 6;
        model.vertices.Set(a, SolidModel::VertexData{Trivex(std::cos(angle), std::sin(angle), z), 1});
        // Gives the side an edge id without adding a facet, so these chains have no faces beside
        // them.
        model.EdgeId(a, b);
        group->members.Set(firstMember + i, 1);
        recon.facetEdgeEnds.Set(firstMember + i, ZTools::UPair<int>{a, b});
    }
}

TEST(SolidModelEdgeCurves, ClosedChainStartsAtItsEndVertex)
{
    SolidModel model(0);
    HandMadeRecon recon;
    AddHexagonGroup(model, recon, 1, 10, 0.0);
    // Vertex 4 lies in the middle of the order in which the sides are entered, so a chain that
    // just began at the first member would fail.
    recon.endGroupList.Append()->members.Set(4, 1);

    int nextId = 3;
    ZTools::Dict<int, int> curveOfEdge;
    model.BuildEdgeCurves(recon, nextId, curveOfEdge);
    // Numbering goes on from the caller's value: the single curve takes id 3 and leaves 4.
    EXPECT_EQ(nextId, 4);
    ASSERT_TRUE(model.edgeCurves.Contains(3));
    const SolidModel::EdgeCurveData& curve = model.edgeCurves.Get(3);
    ASSERT_EQ(curve.spans.Count(), 6);
    EXPECT_EQ(curve.vStart, 4);
    EXPECT_EQ(curve.vEnd, 4);
    // Start and end are the same vertex, so their neighbours on the chain tell which way it runs.
    // Either direction passes: 5 then 3, or 3 then 5.
    EXPECT_EQ(curve.vAfterStart, curve.spans[0].vertex1);
    EXPECT_EQ(curve.vBeforeEnd, curve.spans[5].vertex0);
    // The modulo also compares the last span with the first, which proves that the chain is
    // closed.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(curve.spans[i].vertex1, curve.spans[(i + 1) % 6].vertex0);
    ASSERT_TRUE(curve.curve);
    EXPECT_EQ(curve.spans[0].t0, 0.0);
    EXPECT_EQ(curve.spans[5].t1, 1.0);
}

TEST(SolidModelEdgeCurves, ClosedChainStartsAtThePartnerOfAnotherStart)
{
    // Two hexagons at one place, 1..6 and 11..16, vertex i coincident with
    // i + 10; the second carries the end vertices 12 and 15.
    SolidModel model(0);
    HandMadeRecon recon;
    AddHexagonGroup(model, recon, 1, 10, 0.0);
    AddHexagonGroup(model, recon, 11, 20, 0.0);
    for (int i = 1; i <= 6; ++i) {
        ZTools::SmallSet<int, 2> set;
        set.Append(i);
        set.Append(i + 10);
        // The count before the Append below is the index that the new set will get, so both
        // partners must be entered first. Appending earlier would point them one set too far.
        model.coincidentSetOf.Set(i, model.coincidentSets.Count());
        model.coincidentSetOf.Set(i + 10, model.coincidentSets.Count());
        model.coincidentSets.Append(set);
    }
    TopoRecon::Group* ends = recon.endGroupList.Append();
    ends->members.Set(12, 1);
    ends->members.Set(15, 1);

    int nextId = 1;
    ZTools::Dict<int, int> curveOfEdge;
    model.BuildEdgeCurves(recon, nextId, curveOfEdge);
    ASSERT_EQ(model.edgeCurves.Count(), 2);
    const SolidModel::EdgeCurveData& first = model.edgeCurves.Get(1);
    const SolidModel::EdgeCurveData& second = model.edgeCurves.Get(2);
    // The first hexagon has no end vertex, so its start is read from the result and not assumed: a
    // start at 3 would make the partner 13.
    const int partner = first.vStart + 10;
    EXPECT_EQ(second.vStart, partner);
    EXPECT_EQ(second.vEnd, partner);
    EXPECT_EQ(second.vAfterStart, second.spans[0].vertex1);
    EXPECT_EQ(second.vBeforeEnd, second.spans[5].vertex0);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(second.spans[i].vertex1, second.spans[(i + 1) % 6].vertex0);
    // The end vertices of the second chain moved to its new start.
    EXPECT_TRUE(recon.IsEndVertex(partner));
    // Both old end vertices lose their role unless one of them happens to be the partner.
    for (int end : {12, 15})
        EXPECT_EQ(recon.IsEndVertex(end), end == partner) << end;
    ASSERT_TRUE(second.curve);
    EXPECT_NEAR((second.curve->Evaluate(0.0) - model.vertices.Get(partner).position).Length(), 0.0, 1e-9);
}

TEST(SolidModelEdgeCurves, ChainingStopsAtAMemberThatNeverTouches)
{
    // Members 10 (1, 2) and 11 (2, 3) form a chain, 12 (7, 8) lies apart.
    SolidModel model(0);
    HandMadeRecon recon;
    for (int v : {1, 2, 3, 7, 8})
        model.vertices.Set(v, SolidModel::VertexData{Trivex(v, 0, 0), 1});
    TopoRecon::Group* group = recon.edgeGroupList.Append();
    const int pairs[3][2] = {{1, 2}, {2, 3}, {7, 8}};
    for (int i = 0; i < 3; ++i) {
        model.EdgeId(pairs[i][0], pairs[i][1]);
        group->members.Set(10 + i, 1);
        recon.facetEdgeEnds.Set(10 + i, ZTools::UPair<int>{pairs[i][0], pairs[i][1]});
    }
    int nextId = 1;
    ZTools::Dict<int, int> curveOfEdge;
    model.BuildEdgeCurves(recon, nextId, curveOfEdge);
    // One group yields one curve here: the member that cannot be joined gets no curve of its own.
    ASSERT_EQ(model.edgeCurves.Count(), 1);
    const SolidModel::EdgeCurveData& curve = (*model.edgeCurves.begin()).value;
    // The member that the chain grows from is left open. From 12 it ends after one span, from 10
    // or 11 it takes in both touching members.
    const bool startsApart = curve.spans[0].vertex0 == 7 || curve.spans[0].vertex0 == 8;
    EXPECT_EQ(curve.spans.Count(), startsApart ? 1 : 2);
    for (int i = 0; i + 1 < curve.spans.Count(); ++i)
        EXPECT_EQ(curve.spans[i].vertex1, curve.spans[i + 1].vertex0);
}

} // namespace
