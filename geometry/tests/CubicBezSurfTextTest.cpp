/*
 * Checks the text forms of a cubic Bezier patch: the block that Write produces and Read takes back
 * through a FileIterator, and the debug lines for samples, triangles and labels. The block tests
 * share one patch with awkward coordinates and compare its points after a round trip or a failed
 * read. The debug tests count lines or compare whole strings, so a change of spacing or precision
 * fails them.
 */
#include "geometry/CubicBezSurf.h"

#include "base/FileIterator.h"

#include "GeometryTestUtil.h"

#include <sstream>
#include <string>

using namespace ZTools;

namespace {

// Thirds and values near 1e-17 come back changed if too few digits are written. The nonzero flags
// let the round trip show that they are not stored.
CubicBezSurf OddPatch()
{
    Trivex control[10];
    for (int k = 0; k < 10; ++k)
        control[k] = Trivex(0.1 * k + 1.0 / 3.0, -1e-17 * k, 12345.678901234567 / (k + 1));
    CubicBezSurf patch(true, control, false);
    patch.flags = 16;
    return patch;
}

// A line without the prefix fails the test but is still counted; empty text gives 0.
int CountLines(const std::string& text, const char* prefix)
{
    std::istringstream in(text);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.rfind(prefix, 0), 0u) << line;
        ++count;
    }
    return count;
}

} // namespace

TEST(CubicBezSurfText, WriteThenReadIsExact)
{
    CubicBezSurf patch = OddPatch();
    std::ostringstream out;
    patch.Write(out);
    std::string text = out.str();
    EXPECT_EQ(text.substr(0, 11), "BEZ_SURF (\n");
    // Six blanks, 19 characters of number and one blank make 26. Seventeen significant digits are
    // enough to restore a double exactly.
    EXPECT_EQ(text.substr(11, 26), "      0.33333333333333331 ");
    EXPECT_EQ(text.substr(text.size() - 2), ")\n");

    // The extra line shows where Read stops: one Next afterwards must land on NEXT, so the closing
    // line is used up and nothing beyond it.
    std::istringstream in(text + "NEXT 1\n");
    FileIterator iterator(in);
    CubicBezSurf read;
    ASSERT_TRUE(read.Read(iterator));
    EXPECT_TRUE(read.samples == nullptr);
    for (int k = 0; k < 10; ++k)
        ExpectSame(read.controlPoints[k], patch.controlPoints[k]);
    EXPECT_EQ(read.flags, 0u); // flags are not part of the block
    iterator.Next();
    EXPECT_STREQ(iterator.Field(0), "NEXT");
}

TEST(CubicBezSurfText, ReadRejectsAnotherBlock)
{
    CubicBezSurf patch = OddPatch();
    std::istringstream in("BSPLINE3D (\n1 2 3\n");
    FileIterator iterator(in);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(patch.Read(iterator));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error reading CubicBezSurf\n");
    ExpectSame(patch.controlPoints[3], OddPatch().controlPoints[3]);
}

TEST(CubicBezSurfText, ReadThrowsOnAShortOrBadPointLine)
{
    // In turn: a point with two values, a value that is no number, and input that ends after one
    // point.
    const char* blocks[] = {"BEZ_SURF (\n1 2 3\n4 5\n", "BEZ_SURF (\n1 2 x\n",
                            "BEZ_SURF (\n1 2 3\n"};
    for (const char* block : blocks) {
        SCOPED_TRACE(block);
        std::istringstream in(block);
        FileIterator iterator(in);
        CubicBezSurf patch = OddPatch();
        EXPECT_THROW(patch.Read(iterator), FileIterator::NumValuesExc);
        // The points read before the bad line are not kept.
        for (int k = 0; k < 10; ++k)
            ExpectSame(patch.controlPoints[k], OddPatch().controlPoints[k]);
    }
}

TEST(CubicBezSurfText, DebugLineCounts)
{
    CubicBezSurf patch = OddPatch();
    struct CountCase { int n; int samples; int triangles; };
    // Samples number 3n and triangles (n - 1)², so n = 4 gives 12 and 9. Zero is a case of its
    // own, since the square would give 1.
    const CountCase cases[] = {{0, 0, 0}, {1, 3, 0}, {2, 6, 1}, {3, 9, 4}, {4, 12, 9}};
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.n);
        std::ostringstream samples, triangles;
        patch.WriteSamples(samples, c.n);
        patch.WriteTriangles(triangles, c.n, Trivex(1, 0, 1), true);
        EXPECT_EQ(CountLines(samples.str(), "e "), c.samples);
        EXPECT_EQ(CountLines(triangles.str(), "p 3 "), c.triangles);
    }
}

TEST(CubicBezSurfText, DebugLineFormats)
{
    const Trivex n(0, 0, 1);
    CubicBezSurf patch(Trivex(0, 1, 0), Trivex(0, 0, 0), Trivex(1, 0, 0), n, n, n);
    std::ostringstream samples;
    patch.WriteSamples(samples, 1);
    std::string first = samples.str().substr(0, samples.str().find('\n'));
    // With n = 1 the first line runs from the second corner (0, 0, 0) to the third (1, 0, 0), each
    // number right-aligned in 22 columns.
    EXPECT_EQ(first, "e " + std::string(21, ' ') + "0" + std::string(22, ' ') + "0"
                         + std::string(22, ' ') + "0" + std::string(22, ' ') + "1"
                         + std::string(22, ' ') + "0" + std::string(22, ' ') + "0");

    std::ostringstream triangles;
    patch.WriteTriangles(triangles, 2, Trivex(1, 0, 1), true);
    EXPECT_EQ(triangles.str(), "p 3 0 0 0 1 0 0 0 1 0 1 0 1\n");
    std::ostringstream plain;
    patch.WriteTriangles(plain, 2, Trivex(1, 0, 1), false);
    EXPECT_EQ(plain.str(), "p 3 0 0 0 1 0 0 0 1 0\n");

    std::ostringstream label;
    patch.WriteLabel(label, "face 7");
    // The label sits at the middle of the flat patch: (0 + 0 + 1) / 3 in x and (1 + 0 + 0) / 3 in
    // y.
    EXPECT_EQ(label.str(), "t 0.3333 0.3333 0 face 7\n");
}
