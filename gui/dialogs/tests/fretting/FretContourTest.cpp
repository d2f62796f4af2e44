/*
 * Checks how fretting results are turned into a contour plot, from the bottom up. First come the
 * parts: sorting values into bands, cutting a triangle into one polygon per band, formatting
 * legend numbers and finding the nearest result point. Then whole drawings are made from a handful
 * of nodes and faces, and the display groups "fretting_text" and "fretting_contour" are inspected
 * for labels, triangles and legend. The small builders in between make result points and faces,
 * and map a triangle's colour back to its band. Expected numbers are small enough to be followed
 * by hand.
 */
#include "gui/dialogs/fretting/FretContour.h"
#include "gui/dialogs/fretting/NucleationPages.h"

#include "gui/view/DisplayObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using ZTools::Dict;
using ZTools::FacetNode;
using ZTools::List;
using ZTools::String;
using ZTools::Trivex;

namespace fret_contour_test {

// Order counts as well as position, since the points are the outline of a polygon. The ASSERT on
// the count leaves this function early and so guards the indexing below, but the calling test goes
// on.
void ExpectPoints(const List<Trivex>& actual, const List<Trivex>& expected, const char* what)
{
    ASSERT_EQ(actual.Count(), expected.Count()) << what;
    for (int i = 0; i < expected.Count(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, 1e-12) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, 1e-12) << what << " point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, 1e-12) << what << " point " << i;
    }
}

TEST(FretContour, BandsOfTenAcrossTheRange)
{
    // Ten bands need nine inner levels, 10 to 90. A value on a level belongs to the band above it:
    // 9.99 is in band 0, 10.0 in band 1. Values outside the range go to the nearest end band, and
    // NaN goes to band 0.
    const FretContour contour(10, 0.0, 100.0);
    ASSERT_EQ(contour.levels.Count(), 9);
    EXPECT_EQ(contour.levels[0], 10.0);
    EXPECT_EQ(contour.levels[8], 90.0);
    EXPECT_EQ(contour.bands.Count(), 10);
    const struct {
        double value;
        int band;
    } cases[] = {{20.0, 2}, {95.0, 9}, {90.0, 9}, {-5.0, 0}, {std::nan(""), 0}, {9.99, 0}, {10.0, 1}, {55.0, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(contour.BandOf(c.value), c.band) << c.value;

    // No values at all: the range runs from 1e9 down to 0.
    const FretContour empty(10, 1e9, 0.0);
    // Even with the range upside down, the band must stay within 0 to 9, because it is used to
    // pick a polygon and a colour.
    EXPECT_EQ(empty.BandOf(1e9), 9);
    EXPECT_EQ(empty.BandOf(0.0), 0);
}

TEST(FretContour, SplitsATriangleIntoBandPolygonsInBoundaryOrder)
{
    // Three bands over 0 to 30 put the levels at 10 and 20, so each corner value below falls into
    // a band of its own.
    FretContour contour(3, 0.0, 30.0);
    const Trivex p0{0, 0, 0}, p1{2, 0, 0}, p2{0, 2, 0};
    // Values 5, 15, 25 at the corners: level 10 sits half-way along p0-p1 and a
    // quarter of the way from p0 along p2-p0; level 20 likewise nearer p2.
    const Trivex at10on01{1, 0, 0}, at20on12{1, 1, 0}, at20on20{0, 1.5, 0}, at10on20{0, 0.5, 0};
    contour.Split({p0, p1, p2}, {5.0, 15.0, 25.0});
    // Each crossing point belongs to both bands it separates. That gives the middle band five
    // corners, and the areas 0.25, 1.5 and 0.25 add up to the triangle's 2, with no gap and no
    // overlap.
    ExpectPoints(contour.bands[0], {p0, at10on01, at10on20}, "band 0");
    ExpectPoints(contour.bands[1], {at10on01, p1, at20on12, at20on20, at10on20}, "band 1");
    ExpectPoints(contour.bands[2], {at20on12, p2, at20on20}, "band 2");

    // The polygons are emptied for the next face: one wholly in band 1.
    contour.Split({p0, p1, p2}, {12.0, 13.0, 14.0});
    EXPECT_EQ(contour.bands[0].Count(), 0);
    ExpectPoints(contour.bands[1], {p0, p1, p2}, "one band");
    EXPECT_EQ(contour.bands[2].Count(), 0);
}

// Along p0-p1 the value goes from 5 to 10, so the crossing of level 10 coincides with the corner
// p1. Stored both as corner and as crossing, it would give the polygon a side of zero length.
TEST(FretContour, ACornerOnALevelIsStoredOnceInEachBandItBounds)
{
    FretContour contour(3, 0.0, 30.0);
    const Trivex p0{0, 0, 0}, p1{2, 0, 0}, p2{0, 2, 0};
    // p1 lies on level 10 (band 1); p2 at 5 is in band 0 with p0.
    contour.Split({p0, p1, p2}, {5.0, 10.0, 5.0});
    ExpectPoints(contour.bands[0], {p0, p1, p2}, "band 0");
    // Band 1 holds p1 alone: not a polygon to draw, and p1 is not doubled.
    ExpectPoints(contour.bands[1], {p1}, "band 1");

    // The corner on the level is the first one: reached again as the walk closes.
    contour.Split({p1, p2, p0}, {10.0, 5.0, 5.0});
    ExpectPoints(contour.bands[0], {p1, p2, p0}, "band 0, closing");
    ExpectPoints(contour.bands[1], {p1}, "band 1, closing");
}

TEST(FretContour, LegendNumbersKeepTheirColumn)
{
    // The cases sit on both sides of each change of format. Small numbers get fixed decimals,
    // middling ones four significant digits, and very small or large ones an exponent. The leading
    // blank holds the place of a minus sign, as 2.5 and -2.5 show, and infinity is padded to the
    // ten characters of the exponent form.
    const struct {
        double value;
        const char* text;
    } cases[] = {{0.0, "0.0000"},      {0.01, "0.0100"},    {0.05, "0.050"},          {2.5, " 2.500"},
                 {10.0, " 10.00"},     {123.456, " 123.5"}, {9999.0, " 9999.0"},      {12000.0, " 1.200e+04"},
                 {0.0005, " 5.000e-04"}, {-2.5, "-2.500"},  {std::numeric_limits<double>::infinity(), "       inf"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FormatLegendValue(c.value).CStr()), c.text) << c.value;
}

TEST(FretContour, NearestResultPointWithinTolerance)
{
    Dict<int, Trivex> points;
    // The result is the id of the point, not its position in the table, and -1 stands for no point
    // found.
    EXPECT_EQ(NearestResultPoint({0, 0, 0}, points, 1.0), -1);
    points.Set(7, {1.0, 0.0, 0.0});
    points.Set(8, {5.0, 0.0, 0.0});
    // A point this close is taken even with no tolerance.
    EXPECT_EQ(NearestResultPoint({1.0 + 1e-8, 0.0, 0.0}, points, 0.0), 7);
    EXPECT_EQ(NearestResultPoint({1.0 + 1e-3, 0.0, 0.0}, points, 0.0), -1);
    // The distance here is exactly the tolerance of 1, which still counts. From 3.1 the nearer
    // point is 1.9 away, which is too far.
    EXPECT_EQ(NearestResultPoint({4.0, 0.0, 0.0}, points, 1.0), 8);
    EXPECT_EQ(NearestResultPoint({3.1, 0.0, 0.0}, points, 1.0), -1);
}

// A result that belongs to a node rather than a face. Position and centroid are the same point, so
// code that asks for either finds the node.
FacetNode NodePoint(int id, const Trivex& position)
{
    FacetNode point;
    point.isNode = true;
    point.nodeId = id;
    point.point = position;
    point.centroid = position;
    return point;
}

// Builds a face from node ids. An id not in the table adds no corner, so corners can be shorter
// than nodeIds, and the centroid is computed last because it needs the corners filled in.
FacetNode Face(int id, const List<int>& nodeIds, const Dict<int, Trivex>& nodes)
{
    FacetNode face;
    face.facetId = id;
    face.nodeIds = nodeIds;
    for (int i = 0; i < nodeIds.Count(); ++i) {
        if (const Trivex* position = nodes.Find(nodeIds[i]))
            face.corners.Append(*position);
    }
    face.ComputeCentroid();
    return face;
}

// The drawing stores colours only, so the band is found by comparing with the table exactly. This
// needs ten distinct colours; a colour that is not in the table gives -1, which the tests reject.
int BandOfColor(const Z3DView::Color& color)
{
    for (int b = 0; b < 10; ++b) {
        if (color.red == kFretBandColors[b][0] && color.green == kFretBandColors[b][1] &&
            color.blue == kFretBandColors[b][2])
            return b;
    }
    return -1;
}

// Accepts a null list, which a group without texts may have, and returns an empty one.
List<String> Texts(const List<DisplayObject::Text>* texts)
{
    List<String> out;
    for (int i = 0; texts && i < texts->Count(); ++i)
        out.Append((*texts)[i].text);
    return out;
}

bool HasText(const List<String>& texts, const char* text)
{
    for (int i = 0; i < texts.Count(); ++i) {
        if (texts[i] == String(text))
            return true;
    }
    return false;
}

// A value of 1e9 cycles stands for no nucleation. Nodes 2 and 3 have it, so only nodes 1 and 4 are
// labelled and the scale runs from 1e4 to 2e4. Were 1e9 part of the scale, both real results would
// fall into the lowest band.
TEST(FretContour, CyclesWithoutNucleationNeitherLabelledNorStretchTheScale)
{
    Dict<int, Trivex> nodes;
    nodes.Set(1, {0, 0, 0});
    nodes.Set(2, {1, 0, 0});
    nodes.Set(3, {1, 1, 0});
    nodes.Set(4, {0, 1, 0});
    Dict<FacetNode, double> cycles;
    cycles.Set(NodePoint(1, nodes.Get(1)), 2e4);
    cycles.Set(NodePoint(2, nodes.Get(2)), 1e9);
    cycles.Set(NodePoint(3, nodes.Get(3)), 1e9);
    cycles.Set(NodePoint(4, nodes.Get(4)), 1e4);
    const List<FacetNode> faces{Face(10, {1, 2, 3}, nodes), Face(20, {1, 3, 4}, nodes)};

    NucleationDrawing drawing;
    drawing.showText = true;
    drawing.showContours = true;
    drawing.quantity = 0;
    drawing.modelType = 2;
    drawing.results = &cycles;
    drawing.faces = &faces;
    drawing.nodes = &nodes;
    drawing.viewHeight = 400;

    DisplayObject display;
    DrawNucleationResults(display, drawing);
    // Drawn twice, it shows the same: nothing piles up.
    DrawNucleationResults(display, drawing);

    const DisplayObject::Group* text = display.FindGroup("fretting_text");
    ASSERT_NE(text, nullptr);
    const List<String> labels = Texts(text->texts.get());
    ASSERT_EQ(labels.Count(), 2);
    EXPECT_TRUE(HasText(labels, "20000"));
    EXPECT_TRUE(HasText(labels, "10000"));

    const DisplayObject::Group* contour = display.FindGroup("fretting_contour");
    ASSERT_NE(contour, nullptr);
    ASSERT_TRUE(contour->triangles);
    const auto& triangles = *contour->triangles;
    ASSERT_GT(triangles.Count(), 0);
    bool topBandAtNoNucleation = false;
    double area = 0.0;
    for (int i = 0; i < triangles.Count(); ++i) {
        const int band = BandOfColor(triangles[i].color);
        EXPECT_GE(band, 0);
        const Trivex* c = triangles[i].corners;
        // Half the length of the cross product is the area of a triangle. The two faces make up
        // the unit square, so the sum must be 1; drawing the polygons twice, or adding to those of
        // the first call, would give 2.
        area += 0.5 * ZTools::Cross(c[1] - c[0], c[2] - c[0]).Length();
        for (int k = 0; k < 3; ++k) {
            // The exact comparison works because the corners of a face are passed on unchanged;
            // only the crossings are interpolated. One triangle at node 2 in the top band is
            // enough.
            if (c[k] == nodes.Get(2))
                topBandAtNoNucleation = topBandAtNoNucleation || band == 9;
        }
    }
    EXPECT_TRUE(topBandAtNoNucleation);
    // The bands tile both faces once over.
    EXPECT_NEAR(area, 1.0, 1e-9);

    const List<String> legend = Texts(contour->secondTexts.get());
    EXPECT_TRUE(HasText(legend, " 1.000e+04"));
    EXPECT_TRUE(HasText(legend, " 2.000e+04"));
    EXPECT_TRUE(HasText(legend, "SWT cycles"));
    ASSERT_TRUE(contour->secondTriangles);
    // Ten bands with a rectangle of two triangles each make 20. The repeated drawing must not add
    // to them.
    EXPECT_EQ(contour->secondTriangles->Count(), 20);

    // Contours off: the contour group is emptied, the labels stay.
    drawing.showContours = false;
    // Only one switch is turned off, so the call still draws the text and has to clear the old
    // contours itself. A missing list and an empty one are both accepted.
    DrawNucleationResults(display, drawing);
    contour = display.FindGroup("fretting_contour");
    EXPECT_TRUE(!contour->triangles || contour->triangles->Count() == 0);
    EXPECT_TRUE(!contour->secondTexts || contour->secondTexts->Count() == 0);
    EXPECT_EQ(Texts(display.FindGroup("fretting_text")->texts.get()).Count(), 2);
}

TEST(FretContour, FaceResultsAverageSharedNodesAndLendTheirValueToNearbyNodes)
{
    Dict<int, Trivex> nodes;
    nodes.Set(1, {0, 0, 0});
    nodes.Set(2, {1, 0, 0});
    nodes.Set(3, {0, 1, 0});
    nodes.Set(4, {300, 0, 0});
    // A face without results whose nodes lie near the second result face's centre.
    nodes.Set(5, {100, 0, 0});
    nodes.Set(6, {100.5, 0, 0});
    nodes.Set(7, {100, 0.5, 0});
    // Nodes 1 and 2 belong to both faces and get (4 + 8) / 2 = 6, node 3 gets 4 and node 4 gets 8.
    // The scale from 4 to 8 therefore has steps of 0.4.
    Dict<FacetNode, double> params;
    params.Set(Face(10, {1, 2, 3}, nodes), 4.0);
    params.Set(Face(20, {1, 2, 4}, nodes), 8.0);
    // Face 20 has its centre at x = 100.33. Nodes 5, 6 and 7 are 0.33, 0.17 and 0.60 away, all
    // within the tolerance of 1, so face 30 takes the value 8. Face 40 has five nodes with values
    // from 4 to 8; if it were drawn, bands 5 to 8 would turn up, and neither branch of the loop
    // below accepts those.
    const List<FacetNode> faces{Face(10, {1, 2, 3}, nodes), Face(30, {5, 6, 7}, nodes),
                                Face(40, {1, 2, 3, 5, 6}, nodes)};

    NucleationDrawing drawing;
    drawing.showContours = true;
    drawing.quantity = 1;
    drawing.modelType = 3;
    drawing.results = &params;
    drawing.faces = &faces;
    drawing.nodes = &nodes;
    drawing.tolerance = 1.0;
    drawing.viewHeight = 300;

    DisplayObject display;
    DrawNucleationResults(display, drawing);
    // With showText off the text group is not even created.
    EXPECT_EQ(display.FindGroup("fretting_text"), nullptr);
    const DisplayObject::Group* contour = display.FindGroup("fretting_contour");
    ASSERT_NE(contour, nullptr);
    ASSERT_TRUE(contour->triangles);
    bool middleBand = false;
    bool farFace = false;
    for (int i = 0; i < contour->triangles->Count(); ++i) {
        const auto& triangle = (*contour->triangles)[i];
        const int band = BandOfColor(triangle.color);
        // The first corner tells the faces apart: face 10 ends at x = 1, face 30 begins at x =
        // 100.
        if (triangle.corners[0].x < 2.0) {
            // Nodes 1 and 2 hold the mean 6 of both faces, node 3 the 4 of one:
            // the face runs from the lowest band up to level 6 (band 5 is the
            // edge between nodes 1 and 2 alone, no polygon).
            EXPECT_LE(band, 4);
            middleBand = middleBand || band == 4;
        } else {
            // The top band starts at 7.6, so a face with 8 at all its nodes lies wholly within it.
            EXPECT_EQ(band, 9);
            farFace = true;
        }
    }
    EXPECT_TRUE(middleBand);
    EXPECT_TRUE(farFace);
    EXPECT_TRUE(HasText(Texts(contour->secondTexts.get()), "Ruiz-Chen parameter"));
}

// With both switches off the call returns without touching the display, so a label from before
// survives. This differs from turning off the contours alone, which empties their group.
TEST(FretContour, NothingDrawnWithBothSwitchesOff)
{
    DisplayObject display;
    display.PushGroup("fretting_text");
    display.AddText({0, 0, 0}, "kept");
    display.PopGroup();
    DrawNucleationResults(display, NucleationDrawing{});
    EXPECT_EQ(Texts(display.FindGroup("fretting_text")->texts.get()).Count(), 1);
}

} // namespace fret_contour_test

// Turning (2, 0) by 30 degrees gives 2 * cos 30 = 1.732, the root of 3, and 2 * sin 30 = 1.
TEST(FretContour, RotateAboutZTurnsCounterClockwiseAndKeepsZ)
{
    struct Case {
        Trivex in;
        double degrees;
        Trivex out;
    };
    const Case cases[] = {
        {Trivex(1, 0, 0), 90, Trivex(0, 1, 0)},
        {Trivex(0, 1, 0), -90, Trivex(1, 0, 0)},
        {Trivex(1, 2, 3), 180, Trivex(-1, -2, 3)},
        {Trivex(1, 2, 3), 0, Trivex(1, 2, 3)},
        {Trivex(2, 0, -1), 30, Trivex(std::sqrt(3.0), 1, -1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        const Trivex turned = RotateAboutZ(c.in, c.degrees);
        // The cosine of 90 degrees is not exactly 0 in floating point, so x and y get a tolerance.
        // No arithmetic should touch z, hence the exact comparison.
        EXPECT_NEAR(turned.x, c.out.x, 1e-15);
        EXPECT_NEAR(turned.y, c.out.y, 1e-15);
        EXPECT_EQ(turned.z, c.out.z);
    }
}
