#pragma once
#include "base/ExceptBase.h"
#include "base/List.h"
#include "base/String.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace ZTools {

/// Message levels; each line starts with the level's name.
enum LogLevel : int {
    LogDebug = 0,
    LogInfo = 1,
    LogWarning = 2,
    LogError = 3,
    LogCritical = 4,
};

/// One message on its way to one handler.
struct LogRecord {
    int level = LogInfo;
    int64_t startTime = 0;   ///< seconds, when the logger was created
    int64_t currentTime = 0; ///< seconds, just before the handler was called
    String message;
};

/// Thrown when a log file cannot be opened.
class LogFileError : public ExceptBase {
public:
    LogFileError();
};

/// Turns a record into the text of one log line.
class LogFormatter {
public:
    virtual ~LogFormatter() = default;
    /// Writes the level prefix, the elapsed time as "h:mm:ss : " and the message into `text`.
    virtual void Format(const LogRecord& record, String& text);
};

/// A sink of log lines; records below the handler level are dropped.
class LogHandler {
public:
    explicit LogHandler(int level);
    virtual ~LogHandler() = default;
    LogHandler(const LogHandler&) = delete;
    LogHandler& operator=(const LogHandler&) = delete;

    /// Formats the record and writes it when its level reaches the handler level.
    virtual void Handle(const LogRecord& record);
    /// Releases what the handler holds open.
    virtual void Close() = 0;
    /// Writes one formatted line.
    virtual void Write(const String& text) = 0;

    /// Passes the text, at this handler's level, to every other handler of the logger.
    void Forward(const String& text);
    /// Takes over a new formatter; the old one is destroyed.
    void SetFormatter(std::unique_ptr<LogFormatter> formatter);
    /// Sets the handler level.
    void SetLevel(int level);
    /// The handler level.
    int Level() const { return level_; }

private:
    int level_;
    std::unique_ptr<LogFormatter> formatter_;
};

/// Writes each line to standard error.
class LogStdErrHandler : public LogHandler {
public:
    explicit LogStdErrHandler(int level);
    void Close() override;
    void Write(const String& text) override;
};

/// Writes each line to a file opened empty; the handler level is 0.
class LogFileHandler : public LogHandler {
public:
    /// Opens the file for writing; throws LogFileError when that fails.
    explicit LogFileHandler(const char* path);
    ~LogFileHandler() override;
    void Close() override;
    void Write(const String& text) override;

private:
    std::FILE* file_ = nullptr;
};

/// The program's message log: filters by a threshold, stamps the time since
/// start and hands every message to its handlers in order.
class Logger {
public:
    /// The single logger, created on first call (threshold INFO, no handler).
    static Logger& Instance();
    /// Stops all logging, closes every handler and destroys the single logger.
    static void Shutdown();

    /// Sets the lowest level that is passed on.
    void SetLevel(int level);
    /// The lowest level that is passed on.
    int Level() const { return threshold_; }

    void Debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Info(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Warning(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Error(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void Critical(const char* format, ...) __attribute__((format(printf, 2, 3)));

    /// Hands the text to every handler, whatever the threshold.
    void Emit(int level, const String& text);
    /// As Emit, but skips the handler `except`.
    void EmitExcept(int level, const String& text, const LogHandler* except);

    /// Appends a standard-error handler of the given level.
    void AddStdErrHandler(int level);
    /// Appends a handler writing to the file, which is opened empty; throws LogFileError.
    void AddFileHandler(const char* path);
    /// Appends a handler and takes it over.
    void AddHandler(std::unique_ptr<LogHandler> handler);
    /// Closes and destroys every handler.
    void RemoveAllHandlers();
    /// Number of handlers.
    int HandlerCount() const { return handlers_.Count(); }

    ~Logger();

private:
    Logger();
    void Log(int level, const char* format, va_list arguments);

    int threshold_ = LogInfo;
    List<std::unique_ptr<LogHandler>> handlers_;
    int64_t startTime_ = 0;
};

} // namespace ZTools
