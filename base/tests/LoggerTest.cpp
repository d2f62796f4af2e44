/*
 * Drives the process-wide logger from a level call to the finished text, through the logger's
 * threshold, each handler's own level and the handler's formatter. Recording handlers copy what
 * reaches them into vectors held by the test body, so a test can compare lines without touching a
 * stream. The logger is shared state, so the fixture shuts it down before and after each of its
 * tests. The formatter's own test needs no logger and builds its records by hand.
 */
#include "base/Logger.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ZTools;

namespace {

// Keeps the lines it is given, so tests can see what reached a handler.
class RecordingHandler : public LogHandler {
public:
    // Both arguments are kept as references. The vector is local to a test body and is gone when
    // TearDown shuts the logger down, so Close touches only the flag, which lives in the fixture.
    RecordingHandler(int level, std::vector<std::string>& lines, bool& closed)
        : LogHandler(level), lines_(lines), closed_(closed)
    {
    }
    void Close() override { closed_ = true; }
    void Write(const String& text) override { lines_.push_back(static_cast<const char*>(text)); }

private:
    std::vector<std::string>& lines_;
    bool& closed_;
};

// Shutdown puts the logger back to level LogInfo with no handlers, so no test depends on what an
// earlier one left behind.
class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::Shutdown(); }
    void TearDown() override { Logger::Shutdown(); }

    // Hands the handler to the logger, which owns it from then on. The returned pointer is only a
    // view and must not be used after the handler is removed or the logger shut down.
    RecordingHandler* AddRecorder(int level, std::vector<std::string>& lines)
    {
        auto handler = std::make_unique<RecordingHandler>(level, lines, closed_);
        // Taken before the move, which leaves the unique_ptr empty.
        RecordingHandler* view = handler.get();
        Logger::Instance().AddHandler(std::move(handler));
        return view;
    }

    bool closed_ = false;
};

} // namespace

TEST(LogFormatter, LevelPrefixAndElapsedTime)
{
    struct Case {
        int level;
        int64_t elapsed;
        const char* expected;
    };
    // Elapsed seconds become hours, minutes and seconds: 3725 = 1 * 3600 + 2 * 60 + 5 gives
    // 1:02:05. Hours are neither padded nor wrapped at a day, so 90000 gives 25:00:00.
    const Case cases[] = {
        {LogWarning, 3725, "WARNING : 1:02:05 : x"},
        {LogDebug, 0, "DEBUG : 0:00:00 : x"},
        {LogInfo, 187, "INFO : 0:03:07 : x"},
        {LogError, 59, "ERROR : 0:00:59 : x"},
        {LogCritical, 90000, "CRITICAL : 25:00:00 : x"},
    };
    LogFormatter formatter;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        LogRecord record;
        record.level = c.level;
        // An arbitrary start; the expected text depends on the difference of the two times alone.
        record.startTime = 1000000;
        record.currentTime = 1000000 + c.elapsed;
        record.message = "x";
        String text;
        formatter.Format(record, text);
        EXPECT_STREQ(text, c.expected);
    }
}

TEST_F(LoggerTest, ThresholdOfLoggerAndLevelOfEachHandler)
{
    std::vector<std::string> all;
    std::vector<std::string> errorsOnly;
    AddRecorder(LogDebug, all);
    AddRecorder(LogError, errorsOnly);
    Logger& logger = Logger::Instance();
    logger.SetLevel(LogWarning);

    // Below the logger's threshold, so it does not even reach the recorder that would take debug
    // messages. The warning then passes the threshold but stops at the handler for errors, which
    // leaves two lines in one vector and one in the other.
    logger.Info("not passed %d", 1);
    EXPECT_TRUE(all.empty());
    logger.Warning("a %s", "warning");
    logger.Error("an %s", "error");
    ASSERT_EQ(all.size(), 2u);
    // rfind with position 0 can match at the start only, so this is a test for a prefix. The
    // elapsed time after it depends on the clock and is left out of the comparison.
    EXPECT_EQ(all[0].rfind("WARNING : ", 0), 0u);
    EXPECT_NE(all[0].find(" : a warning"), std::string::npos);
    ASSERT_EQ(errorsOnly.size(), 1u);
    EXPECT_EQ(errorsOnly[0].rfind("ERROR : ", 0), 0u);
}

TEST_F(LoggerTest, StandardErrorHandlerWritesOneLinePerMessage)
{
    Logger::Instance().AddStdErrHandler(LogWarning);
    ::testing::internal::CaptureStderr();
    Logger::Instance().Info("hidden");
    Logger::Instance().Warning("w %d", 5);
    std::string out = ::testing::internal::GetCapturedStderr();
    // The last digit of the seconds is left open, so a run may take up to nine seconds. Had the
    // info message been written, the output would start with its prefix instead.
    EXPECT_EQ(out.rfind("WARNING : 0:00:0", 0), 0u) << out;
    // The tail is seven characters long, newline included, so it also shows that the line is
    // ended.
    EXPECT_EQ(out.substr(out.size() - 7), " : w 5\n") << out;
}

TEST_F(LoggerTest, RemoveAllHandlersClosesThemAndSilencesTheLog)
{
    std::vector<std::string> lines;
    AddRecorder(LogDebug, lines);
    Logger::Instance().RemoveAllHandlers();
    EXPECT_TRUE(closed_);
    EXPECT_EQ(Logger::Instance().HandlerCount(), 0);
    Logger::Instance().Critical("gone");
    EXPECT_TRUE(lines.empty());
}

TEST_F(LoggerTest, FileHandlerInMissingDirectoryThrows)
{
    std::vector<std::string> lines;
    // With one handler in place beforehand, a count of 1 after the failed call shows that nothing
    // was added and nothing lost.
    AddRecorder(LogDebug, lines);
    TempDirectory directory;
    std::string path = directory / "no-such-directory/log.txt";
    EXPECT_THROW(Logger::Instance().AddFileHandler(path.c_str()), LogFileError);
    EXPECT_EQ(Logger::Instance().HandlerCount(), 1);
    // EXPECT_THROW discards the exception, so the call is made again to read its text.
    try {
        Logger::Instance().AddFileHandler(path.c_str());
    } catch (const LogFileError& error) {
        EXPECT_STREQ(error.what(), "file error");
    }
}

TEST_F(LoggerTest, FileHandlerTruncatesWritesAndIsClosedByShutdown)
{
    TempDirectory directory;
    std::string path = directory / "log.txt";
    // Text that must be gone afterwards, as proof that opening the log truncates the file.
    WriteTextFile(path, "old content\n");
    Logger::Instance().AddFileHandler(path.c_str());
    Logger::Instance().SetLevel(LogDebug);
    Logger::Instance().Debug("first");
    Logger::Instance().Error("second");
    // Shut down before reading, so that the handler has finished with the file.
    Logger::Shutdown();
    std::string text = ReadTextFile(path);
    EXPECT_EQ(text.find("old content"), std::string::npos);
    EXPECT_NE(text.find("DEBUG : 0:00:0"), std::string::npos);
    EXPECT_NE(text.find(" : second\n"), std::string::npos);

    // The first use after a shutdown finds the default state again, not the LogDebug set above.
    Logger& fresh = Logger::Instance();
    EXPECT_EQ(fresh.Level(), LogInfo);
    EXPECT_EQ(fresh.HandlerCount(), 0);
}

TEST_F(LoggerTest, ForwardReachesEveryOtherHandlerWhateverTheThreshold)
{
    std::vector<std::string> first;
    std::vector<std::string> second;
    RecordingHandler* origin = AddRecorder(LogWarning, first);
    AddRecorder(LogWarning, second);
    // Above the level of the relayed message: Forward goes past the logger's threshold, while the
    // handler it is called on is left out so that it does not receive its own message.
    Logger::Instance().SetLevel(LogCritical);
    origin->Forward("relayed");
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].rfind("WARNING : ", 0), 0u);
    EXPECT_NE(second[0].find(" : relayed"), std::string::npos);
}

TEST_F(LoggerTest, SetFormatterReplacesTheFormat)
{
    // Drops prefix and time, so the line equals the message exactly.
    struct Bare : LogFormatter {
        void Format(const LogRecord& record, String& text) override { text = record.message; }
    };
    std::vector<std::string> lines;
    RecordingHandler* handler = AddRecorder(LogDebug, lines);
    handler->SetFormatter(std::make_unique<Bare>());
    Logger::Instance().Warning("plain");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "plain");
}

// Threads that log at once (the mesher beside the face classification) each
// get every message through whole and in their own order, and the handler,
// which keeps no lock of its own, sees one message at a time.
TEST_F(LoggerTest, MessagesOfThreadsLoggingAtOnceArriveWholeAndInOrder)
{
    struct Bare : LogFormatter {
        void Format(const LogRecord& record, String& text) override { text = record.message; }
    };
    std::vector<std::string> lines;
    AddRecorder(LogDebug, lines)->SetFormatter(std::make_unique<Bare>());
    constexpr int kThreads = 6;
    constexpr int kMessages = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            // The thread number is captured by value, because the loop changes its variable while
            // the threads run.
            for (int m = 0; m < kMessages; ++m)
                Logger::Instance().Info("thread %d message %d", t, m);
        });
    // All threads must be joined before the vector is read, since the test reads it without a
    // lock.
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kMessages));
    // Holds the message number due next from each thread. Lines of different threads may mix
    // freely, but those of one thread must count 0, 1, 2 and so on.
    int next[kThreads] = {};
    for (const std::string& line : lines) {
        int t = -1, m = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d message %d", &t, &m), 2) << line;
        // Checked before the number is used as an index into the array.
        ASSERT_TRUE(t >= 0 && t < kThreads) << line;
        EXPECT_EQ(m, next[t]++) << line;
    }
}
