/*
 * Saves pictures as PNG and JPEG, first through the view panel's capture command and then by
 * calling the two writers directly. The files are read back and judged by their signature bytes or
 * by decoded pixels. A PixelImage holds its bottom row first while a decoded picture starts at the
 * top, so comparisons between the two turn y round. The failure test collects log lines through
 * its own handler, to tie each false result to one warning.
 */
#include "ViewPanelSupport.h"

#include "base/Logger.h"
#include "gui/view/SnapshotWriters.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace FX;

// Named, apart from the other tests of the library's unity build.
namespace SnapshotTests {

using ViewTest::Height;
using ViewTest::Width;
using ZTools::String;

// A file that can't be opened gives an empty string, which neither IsPng nor IsJpeg accepts.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// With the position 0, rfind can only match at the very start, so this is a prefix test that
// doesn't search the rest of the file.
bool IsPng(const std::string& bytes)
{
    return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0;
}

// The size check comes first because substr would throw on fewer than 2 bytes. It also keeps the 3
// leading and 2 closing bytes from overlapping. A file cut off before its end marker fails.
bool IsJpeg(const std::string& bytes)
{
    return bytes.size() > 4 && bytes.rfind("\xff\xd8\xff", 0) == 0 && bytes.substr(bytes.size() - 2) == "\xff\xd9";
}

// The packed pixel as the toolkit's colour (red in the low byte).
FXColor AsColor(std::uint32_t pixel)
{
    // The top byte is ignored: 0x00123456 gives red 0x12, green 0x34 and blue 0x56.
    return FXRGB((pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
}

Z3DView::PixelImage Image(int width, int height, std::uint32_t fill)
{
    Z3DView::PixelImage image;
    image.width = width;
    image.height = height;
    // Each row is a separate copy, so a test can change rows[0][0] without touching the other
    // rows.
    image.rows.assign(static_cast<std::size_t>(height), std::vector<std::uint32_t>(static_cast<std::size_t>(width), fill));
    return image;
}

class WarningLines : public ZTools::LogHandler {
public:
    // Only a reference is kept, so the vector must outlive the handler, which the logger owns once
    // it is added.
    explicit WarningLines(std::vector<std::string>& lines) : LogHandler(0), lines(lines) {}
    void Close() override {}
    void Write(const String& text) override { lines.push_back(text.CStr()); }
    std::vector<std::string>& lines;
};

using Snapshot = ViewTest::ViewFixture;

TEST_F(Snapshot, CaptureWritesPngUnlessTheNameEndsInLowerCaseJpg)
{
    Build();
    panel->ResetView(true);
    // The capture leaves an armed tool armed.
    panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_ZOOM_BOX), nullptr);
    struct Row {
        const char* name;
        bool jpeg;
    };
    const Row rows[] = {{"view.png", false}, {"view.jpg", true}, {"view.JPG", false}, {"view.jpeg", false},
                        {"view", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The file name is lined up before the command, since the dialog must have been answered
        // by the time handle returns.
        ViewTest::AnswerFile(row.name);
        panel->handle(panel, FXSEL(SEL_COMMAND, Z3DViewOptPanel::ID_CAPTURE), nullptr);
        EXPECT_TRUE(GuiTest::ModalAnswered());
        const std::string bytes = Bytes(home + "/" + row.name);
        EXPECT_EQ(IsJpeg(bytes), row.jpeg);
        // Checking both signatures also catches a file that was never written: its bytes are
        // empty, so one of the two expectations fails whichever format the row wants.
        EXPECT_EQ(IsPng(bytes), !row.jpeg);
        EXPECT_EQ(panel->toolMode, Z3DViewOptPanel::TOOL_ZOOM_ARMED);
    }

    // The file shows the view with its top row first.
    GuiTest::Picture picture;
    ASSERT_TRUE(GuiTest::LoadPng(home + "/view.png", picture));
    EXPECT_EQ(picture.width, Width);
    EXPECT_EQ(picture.height, Height);
    const Z3DView::PixelImage view = Picture();
    // Differences are counted, so a wrong picture gives one failure with a number instead of one
    // for each pixel.
    int different = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            different += picture.At(x, y) != AsColor(view.rows[static_cast<std::size_t>(Height - 1 - y)][x]);
    EXPECT_EQ(different, 0);
}

TEST(SnapshotWriters, BytesRowsAndTheSmallestImage)
{
    const std::string folder = GuiTest::HomeDirectory();
    Z3DView::PixelImage image = Image(3, 2, 0x00123456);
    image.rows[0][0] = 0x00ff0000; // bottom row: red
    image.rows[1][0] = 0x000000ff; // top row: blue
    ASSERT_TRUE(WritePngImage(String((folder + "/a.png").c_str()), image));
    GuiTest::Picture picture;
    ASSERT_TRUE(GuiTest::LoadPng(folder + "/a.png", picture));
    ASSERT_EQ(picture.width, 3);
    ASSERT_EQ(picture.height, 2);
    // At(0, 0) is the top left and so comes from rows[1][0], while At(0, 1) comes from rows[0][0].
    // Blue over red shows up both a flipped picture and swapped channels.
    EXPECT_EQ(picture.At(0, 0), FXRGB(0, 0, 0xff));
    EXPECT_EQ(picture.At(0, 1), FXRGB(0xff, 0, 0));
    EXPECT_EQ(picture.At(2, 1), FXRGB(0x12, 0x34, 0x56));

    const Z3DView::PixelImage one = Image(1, 1, 0x00123456);
    ASSERT_TRUE(WritePngImage(String((folder + "/one.png").c_str()), one));
    ASSERT_TRUE(GuiTest::LoadPng(folder + "/one.png", picture));
    EXPECT_EQ(picture.At(0, 0), FXRGB(0x12, 0x34, 0x56));
    // JPEG is lossy, so only the markers are checked here and not the pixel's exact colour.
    ASSERT_TRUE(WriteJpegImage(String((folder + "/one.jpg").c_str()), one));
    EXPECT_TRUE(IsJpeg(Bytes(folder + "/one.jpg")));
}

// A full disk or a missing folder is a warning and false, never the end of the program.
TEST(SnapshotWriters, FailuresAreWarningsAndFalse)
{
    std::vector<std::string> lines;
    ZTools::Logger::Instance().AddHandler(std::make_unique<WarningLines>(lines));
    const std::string missing = GuiTest::HomeDirectory() + "/no/such/folder/view.png";
    using Writer = bool (*)(const String&, const Z3DView::PixelImage&);
    struct Row {
        const char* what;
        Writer writer;
        std::string path;
        const char* message;
    };
    // On Linux /dev/full opens normally and fails on writing, which is why its rows expect a
    // different message from those with the missing folder.
    const Row rows[] = {
        {"png, full disk", WritePngImage, "/dev/full", "Error writing file /dev/full"},
        {"jpeg, full disk", WriteJpegImage, "/dev/full", "Error writing file /dev/full"},
        {"png, no folder", WritePngImage, missing, "Error opening file "},
        {"jpeg, no folder", WriteJpegImage, missing, "Error opening file "},
        {"jpeg, no pixels", WriteJpegImage, GuiTest::HomeDirectory() + "/empty.jpg", "Error writing file "},
    };
    const Z3DView::PixelImage image = Image(64, 64, 0x00808080);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        lines.clear();
        // The label itself selects the empty image, so rewording "no pixels" in the table would
        // pass the 64 by 64 image instead.
        const bool empty = std::string(row.what).find("no pixels") != std::string::npos;
        EXPECT_FALSE(row.writer(String(row.path.c_str()), empty ? Z3DView::PixelImage() : image));
        // The lines are cleared for each row, so this counts that row's warnings alone. It is an
        // ASSERT because lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("WARNING"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(row.message), std::string::npos) << lines[0];
    }
    ZTools::Logger::Shutdown();
}

} // namespace SnapshotTests
