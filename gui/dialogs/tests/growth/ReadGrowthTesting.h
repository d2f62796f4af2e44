#pragma once
// Cracks and input files of the read crack growth tests: straight current
// fronts along x in the plane of normal z (growth direction -y) or a closed
// ring, and crack propagation, "CRACK_FRONT:" and plain point files written
// into the test's home directory.
#include "growth/step/FlawFront.h"
#include "gui/dialogs/tests/growth/GrowthTesting.h"
#include "growth/tests/step/FlawFrontFixtures.h"
#include "gui/framework/testing/GuiTest.h"
#include "records/CrackGrowthData.h"

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace read_growth_testing {

using ZTools::List;
using ZTools::Trivex;

/// `count` straight fronts from (0, 0, 5k) to (10, 0, 5k), 10 segments each.
inline std::unique_ptr<ZTools::FlawFront> StraightCrack(int count)
{
    ZTools::FlawFrontFixtures::CurrentFronts fronts;
    for (int k = 0; k < count; ++k)
        fronts.AddLine({0, 0, 5.0 * k}, {10, 0, 5.0 * k}, 10, {0, 0, 1});
    return std::make_unique<ZTools::FlawFront>(fronts.points, fronts.normals, fronts.segments,
                                               ZTools::CrackGrowthData());
}

/// `n` points of a circle of the radius about the origin in the plane z = 0,
/// the last equal to the first.
inline List<Trivex> Ring(double radius, int n)
{
    List<Trivex> points;
    for (int j = 0; j < n; ++j) {
        const double angle = 2.0 * 3.141592653589793 * j / n;
        points.Append(Trivex {radius * std::cos(angle), radius * std::sin(angle), 0.0});
    }
    points.Append(points[0]);
    return points;
}

/// A closed current front: the ring of radius 2 in 16 segments.
inline std::unique_ptr<ZTools::FlawFront> RingCrack()
{
    ZTools::FlawFrontFixtures::CurrentFronts fronts;
    fronts.AddPolyline(Ring(2.0, 16), {0, 0, 1});
    return std::make_unique<ZTools::FlawFront>(fronts.points, fronts.normals, fronts.segments,
                                               ZTools::CrackGrowthData());
}

/// The points of front k (from 0) of StraightCrack moved by `advance` in -y.
inline List<Trivex> Advanced(int k, double advance, int n = 11)
{
    return ZTools::FlawFrontFixtures::Row({0, -advance, 5.0 * k}, {10, -advance, 5.0 * k}, n);
}

inline std::string PointLines(const List<Trivex>& points)
{
    std::string text;
    for (const Trivex& p : points)
        text += std::to_string(p.x) + " " + std::to_string(p.y) + " " + std::to_string(p.z) + "\n";
    return text;
}

/// Writes the text as the named file of the home directory; returns its path.
inline std::string WriteHomeFile(const std::string& name, const std::string& text)
{
    const std::string path = GuiTest::HomeDirectory() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

/// A crack propagation file: per front its old and new points, no fitted points.
inline std::string PropagationText(const std::vector<std::pair<List<Trivex>, List<Trivex>>>& fronts)
{
    std::string text = "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: " + std::to_string(fronts.size()) + "\n";
    for (size_t i = 0; i < fronts.size(); ++i) {
        const std::string id = std::to_string(i + 1);
        text += "OLD_FRT_PTS: " + id + " " + std::to_string(fronts[i].first.Count()) + "\n" +
                PointLines(fronts[i].first);
        text += "NEW_FRT_PTS: " + id + " " + std::to_string(fronts[i].second.Count()) + "\n" +
                PointLines(fronts[i].second);
        text += "FIT_FRT_PTS: " + id + " 0\n";
    }
    return text + "}\n";
}

/// One "CRACK_FRONT:" block per list.
inline std::string FrontBlocksText(const std::vector<List<Trivex>>& fronts)
{
    std::string text;
    for (size_t i = 0; i < fronts.size(); ++i)
        text += "CRACK_FRONT: " + std::to_string(i + 1) + " " + std::to_string(fronts[i].Count()) + "\n" +
                PointLines(fronts[i]);
    return text;
}

/// A block whose third point line lacks its z: the reader's line-format error.
inline std::string MalformedBlockText()
{
    return "CRACK_FRONT: 1 4\n0 -0.2 0\n1 -0.2 0\n2 -0.2\n3 -0.2 0\n";
}

/// Answers the next message boxes, one per element of `seen`, with OK,
/// keeping their captions and messages in order.
inline void AnswerMessages(std::vector<growth_testing::Message>* seen, size_t from = 0)
{
    if (from >= seen->size())
        return;
    GuiTest::AnswerModal([seen, from](FX::FXWindow* modal) {
        (*seen)[from].caption = static_cast<FX::FXTopWindow*>(modal)->getTitle().text();
        (*seen)[from].text = growth_testing::MessageText(modal);
        AnswerMessages(seen, from + 1);
        modal->handle(modal, FXSEL(FX::SEL_COMMAND, FX::FXMessageBox::ID_CLICKED_OK), nullptr);
    });
}

} // namespace read_growth_testing
