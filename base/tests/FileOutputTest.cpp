#include "base/FileOutput.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

using namespace ZTools;

// A file larger than the buffer and than the step after which its writeback
// starts, written in pieces of the sizes the savers write (characters,
// formatted numbers, blocks larger than the buffer), comes back byte for byte.
TEST(FileOutput, WhatIsWrittenComesBackByteForByte)
{
    TempDirectory directory;
    const std::string path = directory / "deck.inp";
    std::string block(std::size_t(3) << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 131 % 251);
    std::ostringstream expected;
    Platform::FileOutput out;
    ASSERT_TRUE(out.Open(path.c_str()));
    for (int round = 0; round < 14; ++round) {
        for (std::ostream* stream : {static_cast<std::ostream*>(&out), static_cast<std::ostream*>(&expected)}) {
            *stream << round << ' ' << 0.1 * round << '\n';
            stream->put('x');
            stream->write(block.data(), static_cast<std::streamsize>(block.size() - round));
        }
    }
    EXPECT_TRUE(out.Close(true));
    const std::string written = ReadTextFile(path);
    EXPECT_EQ(written.size(), expected.str().size());
    EXPECT_TRUE(written == expected.str());
}

// A file that cannot be made, and a device that takes the open but refuses
// the bytes (as a full disk does), whether they go out while the writer
// writes or only at the close: the stream and the close say so.
TEST(FileOutput, AFileThatCannotBeWrittenFailsTheClose)
{
    TempDirectory directory;
    Platform::FileOutput unmade;
    EXPECT_FALSE(unmade.Open((directory / "missing/deck.inp").c_str()));
    EXPECT_FALSE(unmade);
    EXPECT_FALSE(unmade.Close(true));
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    for (const std::size_t size : {std::size_t(10), std::size_t(3) << 20}) {
        SCOPED_TRACE(size);
        Platform::FileOutput out;
        ASSERT_TRUE(out.Open("/dev/full"));
        out << std::string(size, 'x');
        EXPECT_FALSE(out.Close(false));
        EXPECT_FALSE(out);
    }
}
