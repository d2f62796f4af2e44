/*
 * Checks how crack front files are read into maps of old, new and fitted points, keyed by front
 * id. Three layouts are covered: a propagation file with a header, blocks that each announce their
 * point count, and a plain list of points. Ids are handed out from nextFrontId, so it has to be
 * set before Read. Most tests build the text in memory and pass it through ReadText, while the
 * others go through real files with ReadFile and ReadFiles.
 */
#include "growth/step/CrackPropagationData.h"

#include "base/tests/TestFiles.h"
#include "records/CrackGrowthData.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace ZTools {
namespace {

// The name given to the iterator is only a label; the text comes from the stream. Input that makes
// Read throw cannot be examined through this helper, because the data is lost with the exception.
CrackPropagationData ReadText(const std::string& text, int firstId)
{
    std::istringstream stream(text);
    FileIterator in(stream, "fronts.frt");
    CrackPropagationData data;
    data.nextFrontId = firstId;
    data.Read(in);
    return data;
}

List<Trivex> Points(std::initializer_list<Trivex> points)
{
    List<Trivex> list;
    for (const Trivex& p : points)
        list.Append(p);
    return list;
}

// One front of a propagation file: old, new and fitted point blocks.
std::string FrontText(int index, const List<Trivex>& oldPoints, const List<Trivex>& newPoints,
                      const List<Trivex>& fitPoints, bool withFit = true)
{
    std::ostringstream out;
    auto block = [&](const char* keyword, const List<Trivex>& points) {
        out << keyword << ' ' << index << ' ' << points.Count() << '\n';
        for (const Trivex& p : points)
            out << p.x << ' ' << p.y << ' ' << p.z << '\n';
    };
    block("OLD_FRT_PTS:", oldPoints);
    block("NEW_FRT_PTS:", newPoints);
    if (withFit)
        block("FIT_FRT_PTS:", fitPoints);
    return out.str();
}

std::string PropagationText(int version, int fronts, const std::string& body)
{
    return "CRACK_PROPAGATION\n{\nVERSION: " + std::to_string(version) + "\nNUM_CRACK_FRONTS: "
           + std::to_string(fronts) + "\n" + body + "}\n";
}

TEST(CrackPropagationData, ReadsWhatTheGrowthDataWritesUnderTheGivenIds)
{
    CrackGrowthData growth;
    growth.AppendStep("step");
    for (int front = 0; front < 2; ++front) {
        // Asking for point 2 creates points 0 to 2, which the loop below then fills.
        growth.EnsureStepFrontPoint(0, front, 2);
        for (int k = 0; k < 3; ++k) {
            FrontPoint& point = growth.steps[0].fronts[front].points[k];
            point.Coord = Trivex {double(k), double(front), 0.25};
            point.Ext = 0.5 + front;
            point.presence |= FrontPoint::HAS_COORD | FrontPoint::HAS_EXT | FrontPoint::HAS_KANG;
        }
        // The fitted front has two points and the others have three, so a mix-up of the lists
        // would show in the counts.
        growth.SetFitFrt(0, front, Points({{0, front + 0.5, 0}, {2, front + 0.5, 0}}));
    }
    TempDirectory directory;
    const std::string file = directory / "grown.frt";
    ASSERT_TRUE(growth.WritePropagation(file.c_str()));

    CrackPropagationData data;
    ASSERT_TRUE(data.ReadFile(file.c_str(), 5));
    // Two fronts starting at 5 take the ids 5 and 6, which leaves 7 for the next file.
    EXPECT_EQ(data.nextFrontId, 7);
    ASSERT_EQ(data.newPointMap.Count(), 2);
    for (int front = 0; front < 2; ++front) {
        SCOPED_TRACE(front);
        const int id = 5 + front;
        ASSERT_TRUE(data.newPointMap.Contains(id));
        const List<Trivex>& newPoints = data.newPointMap.Get(id);
        const List<Trivex>& oldPoints = data.oldPointMap.Get(id);
        ASSERT_EQ(newPoints.Count(), 3);
        ASSERT_EQ(oldPoints.Count(), 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(oldPoints[k], growth.steps[0].fronts[front].points[k].Coord);
            // The file stores positions, not extensions, so new points are compared with what the
            // growth data computes from Coord and Ext.
            EXPECT_EQ(newPoints[k], growth.NewPointPosition(0, front, k));
        }
        EXPECT_EQ(data.fitPointMap.Get(id).Count(), 2);
        EXPECT_FALSE(data.closedMap.Get(id));
    }
    List<Trivex> points;
    data.NewPointsOf(6, points);
    EXPECT_EQ(points.Count(), 3);
    // The list still holds three points from the call before. An unknown id must empty it, not
    // leave or extend it.
    data.NewPointsOf(4, points);
    EXPECT_EQ(points.Count(), 0);
}

TEST(CrackPropagationData, PropagationFileEndsQuietlyAtAnUnexpectedLine)
{
    const List<Trivex> line = Points({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    const std::string front = FrontText(0, line, line, line);
    // A version other than 1 gives no fronts, and neither does a wrong keyword in the header.
    // Neither case throws.
    EXPECT_EQ(ReadText(PropagationText(2, 1, front), 1).newPointMap.Count(), 0);
    EXPECT_EQ(ReadText("CRACK_PROPAGATION\n{\nVERSION: 1\nFRONTS: 1\n" + front, 1).newPointMap.Count(), 0);

    // The second of three fronts lacks its fitted points.
    const CrackPropagationData data = ReadText(
        PropagationText(1, 3, front + FrontText(1, line, line, line, false) + FrontText(2, line, line, line)), 1);
    // Where the fitted block of the second front should start, the reader finds the next
    // OLD_FRT_PTS: and stops. That front is dropped as a whole and the complete third one is not
    // reached, so just id 1 is used up.
    ASSERT_EQ(data.newPointMap.Count(), 1);
    EXPECT_TRUE(data.newPointMap.Contains(1));
    EXPECT_EQ(data.nextFrontId, 2);
}

TEST(CrackPropagationData, ClosedFrontsMeetAtTheMidpointOfTheirNewEnds)
{
    const List<Trivex> loop = Points({{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}});
    // The new ends differ by 0.2 in z although the old front is closed. Both are moved to the
    // midpoint, z = (0.2 + 0) / 2 = 0.1, so that the grown front closes again.
    const List<Trivex> grown = Points({{1, 0, 0.2}, {0, 1.2, 0}, {-1.2, 0, 0}, {1, 0, 0}});
    const List<Trivex> open = Points({{0, 0, 0}, {1, 0, 0}});
    const CrackPropagationData data = ReadText(
        PropagationText(1, 3, FrontText(0, loop, grown, loop) + FrontText(1, open, open, List<Trivex>())
                                  + FrontText(2, open, List<Trivex>(), open)),
        0);
    // Id 0 is taken as 1; a front without new points takes no id.
    ASSERT_EQ(data.newPointMap.Count(), 2);
    EXPECT_TRUE(data.closedMap.Get(1));
    EXPECT_EQ(data.newPointMap.Get(1)[0], (Trivex {1, 0, 0.1}));
    EXPECT_EQ(data.newPointMap.Get(1)[-1], (Trivex {1, 0, 0.1}));
    // An empty fitted list: stored without fitted points and not closed.
    EXPECT_FALSE(data.closedMap.Get(2));
    EXPECT_FALSE(data.fitPointMap.Contains(2));
    EXPECT_EQ(data.oldPointMap.Get(2).Count(), 2);
    // Starting at 1, two stored fronts use 1 and 2. If the front without new points had taken an
    // id, this would be 4.
    EXPECT_EQ(data.nextFrontId, 3);
}

// A point count of 0 means that nothing is stored under the id, not that an empty list is stored.
// A front is closed where its last point repeats the first.
struct PlainCase {
    const char* text;
    int points;
    bool closed;
};
const PlainCase kPlainFiles[] = {
    {"0 0 0\n1 0 0\n2 0 0\n", 3, false},
    {"0 0 0 1\n1 0 0 0\n0 0 0 1\n", 3, true},     // a fourth field is ignored
    {"0 0 0\n1 0 0\n2 0 0 1 5\n3 0 0\n", 2, false},  // a fifth field ends the list
    {"0 0\n1 0 0\n", 0, false},
};

TEST(CrackPropagationData, PlainPointFilesKeepTheirId)
{
    for (const PlainCase& c : kPlainFiles) {
        SCOPED_TRACE(c.text);
        const CrackPropagationData data = ReadText(c.text, 4);
        // A plain file is stored under the given id without moving nextFrontId on, unlike the
        // layouts with several fronts.
        EXPECT_EQ(data.nextFrontId, 4);
        if (c.points == 0) {
            EXPECT_EQ(data.newPointMap.Count(), 0);
            continue;
        }
        ASSERT_TRUE(data.newPointMap.Contains(4));
        EXPECT_EQ(data.newPointMap.Get(4).Count(), c.points);
        EXPECT_EQ(data.closedMap.Get(4), c.closed);
        EXPECT_FALSE(data.oldPointMap.Contains(4));
    }
    EXPECT_EQ(ReadText("", 1).newPointMap.Count(), 0);
}

TEST(CrackPropagationData, FrontBlocksTakeConsecutiveIds)
{
    // Ids come from nextFrontId and not from the number in a block's header, and later headers may
    // start with another word. The block with a count of 0 takes no id, so the last block gets 3.
    const CrackPropagationData data = ReadText("CRACK_FRONT: 0 3\n0 0 0\n1 0 0\n0 0 0\n"
                                               "NEXT 9 0\n"
                                               "ANY 1 2\n5 5 5\n6 6 6\n",
                                               2);
    ASSERT_EQ(data.newPointMap.Count(), 2);
    EXPECT_TRUE(data.closedMap.Get(2));
    EXPECT_EQ(data.newPointMap.Get(3)[1], (Trivex {6, 6, 6}));
    EXPECT_FALSE(data.closedMap.Get(3));
    EXPECT_EQ(data.nextFrontId, 4);
}

TEST(CrackPropagationData, ShortPointLineThrowsNamingTheLine)
{
    // The texts hold a point with two numbers, a block header without its count, and a file that
    // ends inside an announced block. Unlike an unexpected keyword in a propagation file, these
    // throw.
    const char* texts[] = {
        "CRACK_FRONT: 0 2\n0 0 0\n1 0 0\nCRACK_FRONT: 1 2\n1 2\n",
        "CRACK_FRONT: 0 2\n0 0 0\n1 0 0\nCRACK_FRONT: 1\n",
        "CRACK_PROPAGATION\n{\nVERSION: 1\nNUM_CRACK_FRONTS: 1\nOLD_FRT_PTS: 0 2\n0 0 0\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        FileIterator in(stream, "fronts.frt");
        CrackPropagationData data;
        data.nextFrontId = 1;
        EXPECT_THROW(data.Read(in), FileIterator::NumValuesExc);
    }
    // The first text is read again through a new stream, this time keeping the data after the
    // exception.
    std::istringstream stream(texts[0]);
    FileIterator in(stream, "fronts.frt");
    CrackPropagationData data;
    try {
        data.Read(in);
        FAIL();
    } catch (const FileIterator::NumValuesExc& error) {
        // Counted from 1: a header, two points, the second header, then the short line "1 2".
        EXPECT_EQ(error.lineNumber, 5);
    }
    // The block read before the bad line stays.
    EXPECT_EQ(data.newPointMap.Count(), 1);
}

TEST(CrackPropagationData, ReadFilesGivesEachFileTheIdOfItsEntry)
{
    TempDirectory directory;
    WriteTextFile(directory / "a.txt", "0 0 0\n1 0 0\n");
    WriteTextFile(directory / "b.txt", "0 0 0\n1 1 0\n2 2 0\n");
    // The key of each entry is the id its points are stored under, whatever the order of the
    // entries.
    Dict<int, String> files;
    files.Set(3, String((directory / "a.txt").c_str()));
    files.Set(1, String((directory / "b.txt").c_str()));
    files.Set(7, String((directory / "missing.txt").c_str()));
    CrackPropagationData data;
    data.ReadFiles(files);
    ASSERT_EQ(data.newPointMap.Count(), 2);
    EXPECT_EQ(data.newPointMap.Get(3).Count(), 2);
    EXPECT_EQ(data.newPointMap.Get(1).Count(), 3);
    // A file that cannot be opened is skipped without an error, and the other entries are still
    // read. ReadFile on its own returns false for it.
    EXPECT_FALSE(data.newPointMap.Contains(7));
    EXPECT_FALSE(data.ReadFile((directory / "missing.txt").c_str(), 1));

    Dict<int, List<Trivex>> oldMap, newMap;
    Dict<int, bool> closed;
    // Puts an entry in the target beforehand to show that SplitMaps replaces the contents of the
    // maps it is given. Plain files bring no old points, so the old map ends up empty.
    oldMap.Set(9, List<Trivex>());
    data.SplitMaps(oldMap, newMap, closed);
    EXPECT_EQ(oldMap.Count(), 0);
    EXPECT_EQ(newMap.Count(), 2);
    EXPECT_EQ(closed.Count(), 2);
}

} // namespace
} // namespace ZTools
