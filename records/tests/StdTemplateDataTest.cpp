#include "records/StdTemplateData.h"

#include "base/ExceptBase.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::Trivex;
using namespace ZTools;

namespace {

List<int> Ids(int count, int offset)
{
    List<int> ids;
    for (int i = 0; i < count; ++i)
        ids.Append(offset + i);
    return ids;
}

std::vector<int> Values(const List<int>& list)
{
    return std::vector<int>(list.begin(), list.end());
}

StdTemplateData OneFront()
{
    StdTemplateData data;
    data.corner_sets.AppendDefault();
    data.side_sets.AppendDefault();
    data.corner_sets[0].Append(Ids(19, 100));
    data.side_sets[0].Append(Ids(34, 200));
    data.closed.Append(false);
    data.node_coords.Set(100, Trivex(0.5, 1.0 / 3.0, -2));
    return data;
}

StdTemplateData ReadTemplateDataText(const std::string& text)
{
    std::istringstream in(text);
    StdTemplateData data;
    data.Read(in);
    return data;
}

} // namespace

TEST(StdTemplateData, WritesAndReadsTheSection)
{
    StdTemplateData data = OneFront();
    std::ostringstream out;
    data.Write(out);
    std::string text = out.str();
    EXPECT_EQ(text, "STD_TEMPLATE_DATA\n{\nVERSION: 1\nNUM_FRONTS: 1\nCRACK_FRONT: 0 1 1 OPEN\n  CORNER_SET: 0\n"
                    "    100 101 102 103 104 105 106 107 108 109\n    110 111 112 113 114 115 116 117 118\n"
                    "  SIDE_SET: 0\n    200 201 202 203 204 205 206 207 208\n    209 210 211 212 213 214 215 216 217\n"
                    "    218 219 220 221 222 223 224 225 226\n    227 228 229 230 231 232 233\n"
                    "NODE_COORDS: 1\n  100                    0.5      0.333333333333333                     -2\n}\n");
    StdTemplateData back = ReadTemplateDataText(text);
    ASSERT_EQ(back.corner_sets.Count(), 1);
    EXPECT_EQ(Values(back.corner_sets[0][0]), Values(data.corner_sets[0][0]));
    EXPECT_EQ(Values(back.side_sets[0][0]), Values(data.side_sets[0][0]));
    EXPECT_FALSE(back.closed[0]);
    EXPECT_EQ(back.node_coords.Get(100).y, 0.333333333333333);
    EXPECT_EQ(back.node_disps.Count(), 0);

    data.closed[0] = true;
    data.node_disps.Set(100, Trivex(1, 2, 3));
    std::ostringstream again;
    data.Write(again);
    back = ReadTemplateDataText(again.str());
    EXPECT_TRUE(back.closed[0]);
    EXPECT_EQ(back.node_disps.Get(100), Trivex(1, 2, 3));
}

TEST(StdTemplateData, BadSectionsAndSets)
{
    std::ostringstream out;
    OneFront().Write(out);
    const std::string text = out.str();
    auto replaced = [&](const char* from, const char* to) {
        std::string changed = text;
        changed.replace(changed.find(from), std::string(from).size(), to);
        return changed;
    };
    EXPECT_THROW(ReadTemplateDataText(text.substr(text.find('\n') + 1)), STFormatException);
    EXPECT_THROW(ReadTemplateDataText(replaced("VERSION: 1", "VERSION: 2")), STVersionException);
    EXPECT_THROW(ReadTemplateDataText(replaced("OPEN", "HALF")), STFormatException);
    EXPECT_THROW(ReadTemplateDataText(replaced(" 118\n", "\n")), FileIterator::NumValuesExc);
    EXPECT_THROW(ReadTemplateDataText(replaced("NODE_COORDS: 1", "NODE_COORDS: 2")), FileIterator::NumValuesExc);
    EXPECT_THROW(ReadTemplateDataText(replaced("\n}\n", "\nEND\n")), STFormatException);
    EXPECT_THROW(ReadTemplateDataText(replaced("}\n", "NODE_DISP: 1\n  5 1 2\n}\n")), FileIterator::NumValuesExc);

    StdTemplateData shortSet = OneFront();
    shortSet.side_sets[0][0].RemoveAt(-1);
    std::ostringstream nothing;
    EXPECT_THROW(shortSet.Write(nothing), ZTools::ArgumentError);
    EXPECT_EQ(nothing.str(), "");
}

TEST(StdTemplateSector, ElementNodes)
{
    const List<int> corners = Ids(19, 0);
    const List<int> sides = Ids(34, 0);
    ZTools::Dict<int, Trivex> coords;
    for (int i = 0; i < 34; ++i)
        coords.Set(i, Trivex(i, 0, 0));
    const ZTools::Dict<int, Trivex> noDisps;
    const StdTemplateSector sector(corners, corners, corners, sides, sides, coords, noDisps);
    List<int> nodes;
    sector.ElementNodes(0, nodes);
    EXPECT_EQ(Values(nodes), (std::vector<int>{0, 1, 3, 0, 1, 3, 0, 2, 4, 0, 2, 4, 0, 1, 3}));

    // Distinct lists show where every entry of a brick comes from.
    const List<int> cornerB = Ids(19, 100);
    const List<int> cornerMid = Ids(19, 200);
    const List<int> sideB = Ids(34, 400);
    const List<int> sideA = Ids(34, 300);
    const StdTemplateSector distinct(corners, cornerB, cornerMid, sideA, sideB, coords, noDisps);
    distinct.ElementNodes(15, nodes);
    EXPECT_EQ(Values(nodes), (std::vector<int>{115, 15, 117, 17, 116, 16, 118, 18, 215, 217, 216, 218, 430, 330,
                                               431, 331, 429, 329, 433, 333}));
    distinct.ElementNodes(7, nodes);
    EXPECT_EQ(nodes.Count(), 15);

    List<Trivex> points;
    sector.ElementCoords(9, points);
    ASSERT_EQ(points.Count(), 20);
    EXPECT_EQ(points[0], Trivex(3, 0, 0));
    EXPECT_THROW(sector.ElementDisps(9, points), ZTools::LookupError);
    EXPECT_THROW(sector.ElementNodes(16, nodes), ZTools::LookupError);
    EXPECT_THROW(sector.ElementNodes(-1, nodes), ZTools::LookupError);
    const List<int> shortList = Ids(18, 0);
    const StdTemplateSector broken(shortList, corners, corners, sides, sides, coords, noDisps);
    EXPECT_THROW(broken.ElementNodes(0, nodes), ZTools::ArgumentError);
}
