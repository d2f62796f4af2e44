/*
 * Checks written AVI movies byte by byte and the splitting of triangles into contour bands. The
 * movie tests fill a writer's frame list, call Write, read the file back and have Parse walk its
 * RIFF chunks into a Movie, whose fields and offsets are then compared with worked-out sizes. The
 * movies share one path in the fixture, which is removed after each test. The contour tests use a
 * Contour subclass that records what Split hands to EmitBand, and also look at the per-band
 * polygons that stay readable after the split.
 */
#include "gui/view/AviWriter.h"
#include "gui/view/Contour.h"

#include "gui/framework/testing/GuiTest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

using ZTools::Trivex;

namespace {

// Gives an empty vector when the file can't be opened. Parse indexes the header at once, so the
// tests assert that Write succeeded before they parse.
std::vector<std::uint8_t> ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reads four bytes as a little-endian number, the byte order of RIFF, whatever the machine's own
// order. The caller must make sure that at + 3 is inside the vector. The top byte is cast before
// its shift because a value of 128 or more shifted by 24 doesn't fit the int it would otherwise be
// promoted to.
std::uint32_t U32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::string Code(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return std::string(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at) + 4);
}

/// The fields of a written movie, found by walking its chunks.
struct Movie {
    std::uint32_t microsPerFrame = 0, totalFrames = 0, width = 0, height = 0;
    // These come from the stream header, the stream format and the extended header. A field whose
    // chunk isn't found stays 0.
    std::uint32_t rate = 0, length = 0, imageSize = 0, extendedFrames = 0;
    // Positions of the chunks' four-character codes, so the size follows at + 4 and the data at +
    // 8.
    std::size_t moviAt = 0, indexAt = 0;
    std::uint32_t moviSize = 0, indexSize = 0;
};

// Walks the file with one running offset. The checks here are EXPECTs, since gtest's ASSERTs need
// a function returning void; a mismatch is therefore reported and the walk goes on.
Movie Parse(const std::vector<std::uint8_t>& bytes)
{
    Movie movie;
    EXPECT_EQ(Code(bytes, 0), "RIFF");
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(Code(bytes, 8), "AVI ");
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::string code = Code(bytes, at);
        const std::uint32_t size = U32(bytes, at + 4);
        if (code == "LIST") {
            const std::string type = Code(bytes, at + 8);
            if (type == "movi") {
                movie.moviAt = at;
                movie.moviSize = size;
                // The frames are skipped in one step, as their positions are checked through the
                // index. Other lists are entered by stepping over just code, size and type (12
                // bytes), so their chunks pass through the same loop.
                at += 8 + size;
            } else {
                at += 12;   // into the list
            }
            continue;
        }
        if (code == "avih") {
            movie.microsPerFrame = U32(bytes, at + 8);
            movie.totalFrames = U32(bytes, at + 8 + 16);
            movie.width = U32(bytes, at + 8 + 32);
            movie.height = U32(bytes, at + 8 + 36);
        } else if (code == "strh") {
            EXPECT_EQ(Code(bytes, at + 8), "vids");
            EXPECT_EQ(Code(bytes, at + 12), "DIB ");
            movie.rate = U32(bytes, at + 8 + 24);
            movie.length = U32(bytes, at + 8 + 32);
        } else if (code == "strf") {
            // Needs the main header to have been read already, so this also checks that avih
            // precedes strf.
            EXPECT_EQ(U32(bytes, at + 8 + 4), movie.width);
            movie.imageSize = U32(bytes, at + 8 + 20);
        } else if (code == "dmlh") {
            movie.extendedFrames = U32(bytes, at + 8);
        } else if (code == "idx1") {
            movie.indexAt = at;
            movie.indexSize = size;
        }
        at += 8 + size;
    }
    // Chunk sizes must add up exactly: one wrong size makes the walk end before or beyond the last
    // byte.
    EXPECT_EQ(at, bytes.size());
    return movie;
}

class AviWriterTest : public testing::Test {
protected:
    // The test's own folder: other test programs on the machine write movies too.
    std::filesystem::path file = std::filesystem::path(GuiTest::HomeDirectory()) / "movie.avi";
    // Removing a file that doesn't exist is no error, so this also suits a test that writes
    // nothing here.
    void TearDown() override { std::filesystem::remove(file); }
};

} // namespace

TEST_F(AviWriterTest, OneFrameLayout)
{
    AviWriter writer;
    writer.frames.Append(DevIndBitmap(400, 300));
    // Row comes first, then column: this is the last pixel of a bitmap 400 wide and 300 high.
    writer.frames[0].SetPixel(299, 399, 1, 2, 3);
    writer.framesPerSecond = 5;
    ASSERT_TRUE(writer.Write(file.string().c_str()));
    const std::vector<std::uint8_t> bytes = ReadFile(file);
    // 8192 bytes before the movie list, 12 for its head, 8 + 360000 for the frame chunk and 8 + 16
    // for an index of one entry make 368236.
    ASSERT_EQ(bytes.size(), 368236U);
    const Movie movie = Parse(bytes);
    EXPECT_EQ(movie.moviAt, 8192U);
    EXPECT_EQ(Code(bytes, 8192 + 8), "movi");
    EXPECT_EQ(movie.rate, 5U);
    EXPECT_EQ(movie.microsPerFrame, 200000U);
    EXPECT_EQ(movie.totalFrames, 1U);
    EXPECT_EQ(movie.extendedFrames, 1U);
    EXPECT_EQ(movie.length, 1U);
    EXPECT_EQ(movie.width, 400U);
    EXPECT_EQ(movie.height, 300U);
    EXPECT_EQ(movie.imageSize, 360000U);
    // The last pixel of the last row ends the frame's chunk.
    const std::size_t last = 8192 + 12 + 8 + 360000 - 3;
    EXPECT_EQ(bytes[last], 1);
    EXPECT_EQ(bytes[last + 1], 2);
    EXPECT_EQ(bytes[last + 2], 3);
}

// Players show each frame for the main header's microseconds per frame: it
// follows the chosen rate, as the stream header's rate does, so the movie
// runs at the rate the user asked for.
TEST_F(AviWriterTest, FrameTimeFollowsTheRate)
{
    struct Case {
        int rate;
        std::uint32_t microsPerFrame;
    };
    // 1000000 / 30 is 33333.3, so the second case also pins the rounding down to whole
    // microseconds.
    for (const Case& c : {Case{1, 1000000U}, Case{30, 33333U}}) {
        SCOPED_TRACE(c.rate);
        AviWriter writer;
        writer.frames.Append(DevIndBitmap(4, 2));
        writer.framesPerSecond = c.rate;
        ASSERT_TRUE(writer.Write(file.string().c_str()));
        const Movie movie = Parse(ReadFile(file));
        EXPECT_EQ(movie.microsPerFrame, c.microsPerFrame);
        EXPECT_EQ(movie.rate, static_cast<std::uint32_t>(c.rate));
    }
}

TEST_F(AviWriterTest, OddWidthPadsRows)
{
    DevIndBitmap bitmap(401, 2);
    // 401 pixels of 3 bytes take 1203 bytes, padded to the next multiple of 4. Row 1 thus starts
    // at byte 1204, where the pixel set below must appear.
    EXPECT_EQ(bitmap.stride, 1204);
    EXPECT_EQ(bitmap.imageSize, 2408);
    bitmap.SetPixel(1, 0, 9, 9, 9);
    EXPECT_EQ(bitmap.pixels[1204], 9);
    bitmap.SetPixel(2, 0, 7, 7, 7);   // outside: dropped
    // A copy must own its pixels: painting it may not show in the source bitmap.
    DevIndBitmap copy = bitmap;
    copy.SetPixel(0, 0, 5, 5, 5);
    EXPECT_EQ(bitmap.pixels[0], 0);

    AviWriter writer;
    writer.frames.Append(bitmap);
    ASSERT_TRUE(writer.Write(file.string().c_str()));
    const std::vector<std::uint8_t> bytes = ReadFile(file);
    const Movie movie = Parse(bytes);
    EXPECT_EQ(movie.imageSize, 2408U);
    EXPECT_EQ(Code(bytes, 8192 + 12), "00db");
    EXPECT_EQ(U32(bytes, 8192 + 16), 2408U);
}

// An empty frame list is still a valid movie: a 400 x 400 size, a movie list holding just its type
// code (size 4) and an index with no entries.
TEST_F(AviWriterTest, NoFrames)
{
    AviWriter writer;
    ASSERT_TRUE(writer.Write(file.string().c_str()));
    const std::vector<std::uint8_t> bytes = ReadFile(file);
    const Movie movie = Parse(bytes);
    EXPECT_EQ(movie.width, 400U);
    EXPECT_EQ(movie.height, 400U);
    EXPECT_EQ(movie.totalFrames, 0U);
    EXPECT_EQ(movie.moviSize, 4U);
    EXPECT_EQ(movie.indexSize, 0U);
    EXPECT_EQ(bytes.size(), 8192U + 12 + 8);
}

TEST_F(AviWriterTest, RefusesWhatMakesNoMovie)
{
    struct RefusedCase {
        const char* name;
        int framesPerSecond;
        int secondWidth, secondHeight;   // 0: no second frame
        const char* reason;
    };
    const RefusedCase cases[] = {
        {"no frames per second", 0, 0, 0, "frame rate must be at least 1"},
        {"a negative rate", -4, 0, 0, "frame rate must be at least 1"},
        {"a narrower second frame", 5, 8, 6, "Frame 2 is 8 x 6 pixels, frame 1 is 10 x 6"},
        {"a taller second frame", 5, 10, 7, "Frame 2 is 10 x 7 pixels, frame 1 is 10 x 6"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the stream, so the old text is on disk before Write is tried.
            // It is rewritten for each case.
            std::ofstream before(file, std::ios::binary);
            before << "an older movie";
        }
        AviWriter writer;
        writer.framesPerSecond = c.framesPerSecond;
        writer.frames.Append(DevIndBitmap(10, 6));
        if (c.secondWidth)
            writer.frames.Append(DevIndBitmap(c.secondWidth, c.secondHeight));
        EXPECT_NE(std::string(writer.Refusal().CStr()).find(c.reason), std::string::npos) << writer.Refusal().CStr();
        EXPECT_FALSE(writer.Write(file.string().c_str()));
        // Nothing written: the file that was there stays as it was.
        const std::vector<std::uint8_t> bytes = ReadFile(file);
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "an older movie");
    }
    // The counterpart: equal frame sizes with the writer's default rate give no reason to refuse.
    AviWriter sound;
    sound.frames.Append(DevIndBitmap(10, 6));
    sound.frames.Append(DevIndBitmap(10, 6));
    EXPECT_TRUE(sound.Refusal().IsEmpty());
}

TEST_F(AviWriterTest, ThreeFramesIndexed)
{
    AviWriter writer;
    writer.framesPerSecond = 10;
    for (std::uint8_t i = 0; i < 3; ++i) {
        writer.frames.Append(DevIndBitmap(10, 6));
        // Index -1 is the frame just appended. Its first byte carries the frame number, which
        // shows later that each index entry leads to its own frame.
        writer.frames[-1].SetPixel(0, 0, i, i, i);
    }
    const std::uint32_t s = static_cast<std::uint32_t>(writer.frames[0].imageSize);
    ASSERT_TRUE(writer.Write(file.string().c_str()));
    const std::vector<std::uint8_t> bytes = ReadFile(file);
    const Movie movie = Parse(bytes);
    EXPECT_EQ(movie.totalFrames, 3U);
    ASSERT_EQ(movie.indexSize, 48U);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::size_t entry = movie.indexAt + 8 + 16 * i;
        EXPECT_EQ(Code(bytes, entry), "00db");
        // The key frame flag of an AVI index entry; each frame is stored whole.
        EXPECT_EQ(U32(bytes, entry + 4), 16U);
        const std::uint32_t offset = U32(bytes, entry + 8);
        // A row of 10 pixels pads to 32 bytes, so s is 192 and the offsets are 4, 204 and 404.
        EXPECT_EQ(offset, 4 + i * (s + 8));
        EXPECT_EQ(U32(bytes, entry + 12), s);
        // Offsets count from the movie list's type code.
        const std::size_t chunk = movie.moviAt + 8 + offset;
        EXPECT_EQ(Code(bytes, chunk), "00db");
        EXPECT_EQ(bytes[chunk + 8], i);
    }
}

// Write reports failure when the folder is missing, and doesn't create the folder to make room for
// the file.
TEST_F(AviWriterTest, UnwritableFileLeavesNothing)
{
    AviWriter writer;
    writer.frames.Append(DevIndBitmap(4, 4));
    const std::filesystem::path missing = std::filesystem::path(GuiTest::HomeDirectory()) / "no-such-dir" / "m.avi";
    EXPECT_FALSE(writer.Write(missing.string().c_str()));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

namespace {

class Recorder : public Contour {
public:
    using Contour::Contour;
    struct Emitted {
        int band;
        ZTools::List<Trivex> polygon;
    };
    std::vector<Emitted> emitted;

protected:
    // Appends, so the records of successive Split calls on one object add up.
    void EmitBand(const ZTools::List<Trivex>& polygon, int band) override { emitted.push_back({band, polygon}); }
};

void ExpectPolygon(const ZTools::List<Trivex>& actual, const std::vector<Trivex>& expected)
{
    // Stops before the loop could index past the shorter list. It leaves just this function; the
    // calling test continues.
    ASSERT_EQ(actual.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < actual.Count(); ++i) {
        EXPECT_DOUBLE_EQ(actual[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(actual[i].y, expected[i].y) << i;
        EXPECT_DOUBLE_EQ(actual[i].z, expected[i].z) << i;
    }
}

} // namespace

TEST(Contour, BandsAndRange)
{
    // Built this way, the nine levels lie inside the range and cut it into ten equal bands.
    Recorder contour(10, 0, 100);
    ASSERT_EQ(contour.levels.Count(), 9);
    EXPECT_DOUBLE_EQ(contour.levels[0], 10.0);
    EXPECT_DOUBLE_EQ(contour.levels[8], 90.0);
    struct BandCase {
        double value;
        int band;
    };
    // A value's band is the number of levels at or below it: 10 is already in band 1, and 19.999
    // still is. Values beyond the ends fall into the outer bands, and NaN into band 0.
    for (const BandCase& c : {BandCase{5, 0}, {10, 1}, {19.999, 1}, {20, 2}, {95, 9}, {100, 9}, {-1e9, 0},
                              {std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(contour.BandOf(c.value), c.band);
    }
    // SetRange puts the first and last level on the ends themselves: nine levels from 0 to 80, 10
    // apart. Band 0 is then below the range, and 80 itself is in band 9.
    contour.SetRange(0, 80);
    EXPECT_DOUBLE_EQ(contour.levels[0], 0.0);
    EXPECT_DOUBLE_EQ(contour.levels[1], 10.0);
    EXPECT_DOUBLE_EQ(contour.levels[8], 80.0);
    for (const BandCase& c : {BandCase{-1, 0}, {0, 1}, {79, 8}, {80, 9}, {85, 9}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(contour.BandOf(c.value), c.band);
    }
}

TEST(Contour, TriangleAcrossTwoLevels)
{
    Recorder contour(10, 0, 100);
    // Level 10 is crossed halfway along both edges that meet the vertex of value 20, which gives
    // the points (0.5, 0) and (0.5, 0.5).
    contour.Split({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 20, 0});
    ASSERT_EQ(contour.emitted.size(), 2U);
    EXPECT_EQ(contour.emitted[0].band, 0);
    ExpectPolygon(contour.emitted[0].polygon, {{0, 0, 0}, {0.5, 0, 0}, {0.5, 0.5, 0}, {0, 1, 0}});
    EXPECT_EQ(contour.emitted[1].band, 1);
    ExpectPolygon(contour.emitted[1].polygon, {{0.5, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}});
    // The value 20 lies on a level, so its vertex also opens band 2. A single point has no area:
    // it stays in the band's list but isn't emitted.
    ExpectPolygon(contour.bandPolygons[2], {{1, 0, 0}});
}

TEST(Contour, TriangleInOneBand)
{
    Recorder contour(10, 0, 100);
    contour.Split({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {31, 35, 39});
    ASSERT_EQ(contour.emitted.size(), 1U);
    EXPECT_EQ(contour.emitted[0].band, 3);
    ExpectPolygon(contour.emitted[0].polygon, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // A second split starts from empty bands.
    contour.Split({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {51, 52, 53});
    EXPECT_EQ(contour.bandPolygons[3].Count(), 0);
    ASSERT_EQ(contour.emitted.size(), 2U);
    EXPECT_EQ(contour.emitted[1].band, 5);
}

TEST(Contour, VertexOnALevelIsNotRepeated)
{
    Recorder contour(10, 0, 100);
    // The first vertex lies on the level 10 between the bands 0 and 1.
    contour.Split({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {10, 15, 5});
    // Compares neighbours within a list; the exact lists below also show that the last point
    // doesn't repeat the first.
    for (const ZTools::List<Trivex>& polygon : contour.bandPolygons) {
        for (int i = 1; i < polygon.Count(); ++i)
            EXPECT_NE(polygon[i], polygon[i - 1]);
    }
    // Going from 5 back to 10 ends on the first vertex. Band 0 needs it as its closing corner,
    // while band 1 already starts with it and must not get it again.
    ExpectPolygon(contour.bandPolygons[1], {{0, 0, 0}, {1, 0, 0}, {0.5, 0.5, 0}});
    ExpectPolygon(contour.bandPolygons[0], {{0.5, 0.5, 0}, {0, 1, 0}, {0, 0, 0}});
}
