#include "records/SifPath.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using ZTools::FileIterator;
using ZTools::List;
using ZTools::Trivex;
using namespace ZTools;

namespace {

std::vector<double> Reals(const List<double>& list)
{
    return std::vector<double>(list.begin(), list.end());
}

SifPath::SifEntry Entry(const Trivex& point)
{
    SifPath::SifEntry entry;
    entry.point = point;
    return entry;
}

std::string Written(const SifPath& path)
{
    std::ostringstream out;
    path.Write(out);
    return out.str();
}

SifPath ReadSifPathText(const std::string& text)
{
    std::istringstream in(text);
    FileIterator lines(in);
    SifPath path;
    path.ReadFrom(lines);
    return path;
}

std::string Wide(const char* text)
{
    return std::string(22 - std::string(text).size(), ' ') + text;
}

} // namespace

TEST(SifPath, CumulativeLengths)
{
    SifPath path;
    EXPECT_EQ(path.TotalLength(), 0.0);
    path.has_start_length = true;
    path.start_length = 2.0;
    EXPECT_EQ(path.TotalLength(), 2.0);
    for (const Trivex& p : {Trivex(0, 0, 0), Trivex(3, 4, 0), Trivex(3, 4, 12)})
        path.entries.Append(Entry(p));
    List<double> lengths;
    path.CumulativeLengths(lengths);
    EXPECT_EQ(Reals(lengths), (std::vector<double>{2.0, 7.0, 19.0}));
    EXPECT_EQ(path.TotalLength(), 19.0);

    path.has_start_length = false;
    path.has_start_point = true;
    path.start_point = Trivex(0, 0, 1);
    path.CumulativeLengths(lengths);
    EXPECT_EQ(lengths[0], 1.0);
    path.has_start_point = false;
    path.CumulativeLengths(lengths);
    EXPECT_EQ(lengths[0], 0.0);
}

TEST(SifPath, LengthsWithKValues)
{
    SifPath path;
    for (int i = 0; i < 2; ++i) {
        path.entries.Append(Entry(Trivex(i, 0, 0)));
        path.entries[i].k_values.Append(Trivex(10 + i, 20 + i, 30 + i));
        path.entries[i].k_values.Append(Trivex(40 + i, 50 + i, 60 + i));
    }
    List<double> lengths;
    List<double> kis;
    path.LengthsAndKI(lengths, kis, 1);
    EXPECT_EQ(Reals(kis), (std::vector<double>{0.0, 0.0}));   // the path has no K_I
    path.flags = SifPath::K_I;
    path.LengthsAndKI(lengths, kis, 1);
    EXPECT_EQ(Reals(lengths), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(Reals(kis), (std::vector<double>{40.0, 41.0}));
    List<ZTools::Vec4D> rows;
    path.LengthsAndK(rows, 0);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows[1][0], 1.0);
    EXPECT_EQ(rows[1][3], 31.0);
    EXPECT_THROW(path.LengthsAndK(rows, 2), ZTools::LookupError);
}

TEST(SifPath, WritesAndReadsTheSection)
{
    SifPath path;
    path.has_start_point = true;
    path.start_point = Trivex(0, 0, 1);
    path.flags = SifPath::NORMALIZED_COORD | SifPath::CARTESIAN_COORD | SifPath::FRONT_FRAME | SifPath::K_I
                 | SifPath::K_II | SifPath::J_VALUE;
    path.entries.Append(Entry(Trivex(0, 0, 0)));
    SifPath::SifEntry& entry = path.entries[0];
    entry.coord = 1.0 / 3.0;
    entry.front_index = 2;
    entry.frame[0] = Trivex(1, 0, 0);
    entry.frame[1] = Trivex(0, 1, 0);
    entry.frame[2] = Trivex(0, 0, 1);
    entry.k_values.Append(Trivex(1.5, -2, SifPath::MISSING));
    entry.j_values = List<double>{1, 2, 3};
    entry.temps.Append(20.0);   // not written: the path has no temperatures
    const std::string text = Written(path);
    const std::string expected = "SIF_PATH_DATA\n{\nVERSION: 3\nCUM_LENGTH: " + Wide("1") + "\nSTART_POINT: "
                                 + Wide("0") + " " + Wide("0") + " " + Wide("1") + "\nNUM_POINTS: 1\n"
                                 + "  CRACK_FRONT_DATA: 0 1 2\n  NORMALIZED_COORD: 0.333333333333333\n"
                                 + "  CARTESIAN_COORD: " + Wide("0") + " " + Wide("0") + " " + Wide("0") + "\n"
                                 + "  FRONT_FRAME: " + Wide("1") + " " + Wide("0") + " " + Wide("0") + "\n"
                                 + std::string(15, ' ') + Wide("0") + " " + Wide("1") + " " + Wide("0") + "\n"
                                 + std::string(15, ' ') + Wide("0") + " " + Wide("0") + " " + Wide("1") + "\n"
                                 + "  K: " + Wide("1.5") + " " + Wide("-2") + " " + Wide("-1e+26") + "\n"
                                 + "  J: " + Wide("1") + "\n  J: " + Wide("2") + "\n  J: " + Wide("3") + "\n}\n";
    EXPECT_EQ(text, expected);

    const SifPath back = ReadSifPathText(text);
    EXPECT_EQ(back.flags, path.flags);
    EXPECT_TRUE(back.has_start_point);
    EXPECT_FALSE(back.has_start_length);
    ASSERT_EQ(back.entries.Count(), 1);
    EXPECT_EQ(back.entries[0].front_index, 2);
    EXPECT_EQ(back.entries[0].coord, 0.333333333333333);
    EXPECT_EQ(back.entries[0].frame[1], Trivex(0, 1, 0));
    EXPECT_EQ(Reals(back.entries[0].j_values), Reals(entry.j_values));
    EXPECT_EQ(back.entries[0].temps.Count(), 0);
}

TEST(SifPath, ReaderCases)
{
    // Version 1: no total, no start point or length; an unknown line is skipped.
    SifPath path = ReadSifPathText("SIF_PATH_DATA\n{\nVERSION: 1\nNUM_POINTS: 2\nCRACK_FRONT_DATA: 0 1 4\n"
                            "K: -1e26 -1e26 -1e26\nCOLOUR: red\nCRACK_FRONT_DATA: 1 1 5\nK: 1 2 3\n}\n");
    EXPECT_FALSE(path.has_start_point);
    EXPECT_FALSE(path.has_start_length);
    ASSERT_EQ(path.entries.Count(), 2);
    EXPECT_EQ(path.entries[1].front_index, 5);
    EXPECT_EQ(path.flags, 0);   // flags come from the first point alone
    EXPECT_EQ(Written(path).find("  K:"), std::string::npos);

    path = ReadSifPathText("{\nVERSION: 2\nCUM_LENGTH: 99\nSTART_LENGTH: 4\nNUM_POINTS: 0\n}\n");
    EXPECT_TRUE(path.has_start_length);
    EXPECT_EQ(path.TotalLength(), 4.0);

    EXPECT_THROW(ReadSifPathText("SIF_PATH_DATA\n{\nVERSION: 4\n"), SPVersionException);
    EXPECT_THROW(ReadSifPathText("SIF_PATH_DATA\n{\nVERSION: 3\nPOINTS: 0\n}\n"), SPFormatException);
    EXPECT_THROW(ReadSifPathText("SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\nK: 1 2 3\n}\n"), SPFormatException);
    EXPECT_THROW(ReadSifPathText("SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\nCRACK_FRONT_DATA: 0 1 0\nK: 1 2\n}\n"),
                 FileIterator::NumValuesExc);
    EXPECT_THROW(ReadSifPathText("SIF_PATH_DATA\n{\nVERSION: 3\nNUM_POINTS: 1\nCRACK_FRONT_DATA: 0 1 0\n"), SPFormatException);
}
