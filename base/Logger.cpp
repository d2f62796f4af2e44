/*
 * Sends log messages to a list of handlers through one process-wide logger. A level method formats
 * its arguments and passes the text to Log, which drops it below the logger's threshold; Emit then
 * gives each handler a record, and the handler applies its own level, formats the record and
 * writes the line. One recursive lock guards the logger's creation, its handler list and its
 * output. Shutdown closes the handlers and destroys the logger, and a later Instance call makes a
 * new one.
 */
#include "base/Logger.h"

#include <ctime>
#include <mutex>

namespace ZTools {

namespace {

// Indexed directly by level, so the order must follow the level constants.
const char* const kLevelPrefixes[] = {"DEBUG : ", "INFO : ", "WARNING : ", "ERROR : ", "CRITICAL : "};

// The one lock of the process's one logger: a message goes out whole, to every
// handler in turn, before another thread's begins, and the handler list does
// not change under a message. Recursive, since a handler may forward a
// message to the others from inside its own Handle.
std::recursive_mutex& LoggerLock()
{
    // A local static is built on first use, so logging works even while other files' globals are
    // being initialised.
    static std::recursive_mutex lock;
    return lock;
}

std::unique_ptr<Logger>& LoggerHolder()
{
    static std::unique_ptr<Logger> holder;
    return holder;
}

} // namespace

LogFileError::LogFileError()
    : ExceptBase(0, String(), "file error")
{
}

void LogFormatter::Format(const LogRecord& record, String& text)
{
    // Levels outside the table (a caller's own numbers) get no prefix rather than a wild read.
    if (record.level >= LogDebug && record.level <= LogCritical)
        text += kLevelPrefixes[record.level];
    // Time since the logger was created, not the time of day: 3725 seconds print as 1:02:05, and
    // the hours run on past 24.
    int seconds = static_cast<int>(record.currentTime - record.startTime);
    text += String::Format("%d:%.2d:%.2d : ", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
    text += record.message;
}

LogHandler::LogHandler(int level)
    : level_(level)
    , formatter_(std::make_unique<LogFormatter>())
{
}

void LogHandler::Handle(const LogRecord& record)
{
    if (record.level < level_)
        return;
    String text;
    formatter_->Format(record, text);
    Write(text);
}

void LogHandler::Forward(const String& text)
{
    // Leaving out this handler keeps a forwarded message from coming straight back to it. The text
    // goes out at this handler's own level, without the logger's threshold test.
    Logger::Instance().EmitExcept(level_, text, this);
}

void LogHandler::SetFormatter(std::unique_ptr<LogFormatter> formatter)
{
    // A null argument leaves the current formatter in place, since Handle dereferences it without
    // a test.
    if (formatter && formatter.get() != formatter_.get())
        formatter_ = std::move(formatter);
    else
        formatter.release(); // the same object: keep owning it once
}

void LogHandler::SetLevel(int level)
{
    level_ = level;
}

LogStdErrHandler::LogStdErrHandler(int level)
    : LogHandler(level)
{
}

// Nothing to close: stderr belongs to the process, and writes go on working afterwards.
void LogStdErrHandler::Close()
{
}

void LogStdErrHandler::Write(const String& text)
{
    std::fputs(text, stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

// Mode "w" empties an existing file. When opening fails the constructor throws, so no handler
// without a file comes into being.
LogFileHandler::LogFileHandler(const char* path)
    : LogHandler(LogDebug)
    , file_(std::fopen(path, "w"))
{
    if (file_ == nullptr)
        throw LogFileError();
}

LogFileHandler::~LogFileHandler()
{
    Close();
}

void LogFileHandler::Close()
{
    // Closing twice is harmless: RemoveAllHandlers and Shutdown close a handler before its
    // destructor does so again.
    if (file_ == nullptr)
        return;
    std::fclose(file_);
    file_ = nullptr;
}

void LogFileHandler::Write(const String& text)
{
    if (file_ == nullptr)
        return;
    std::fputs(text, file_);
    std::fputc('\n', file_);
    // Flushed after each line so that the log is complete up to the last message if the process
    // dies.
    std::fflush(file_);
}

// The reference is valid only until Shutdown; fetch it anew rather than keeping it.
Logger& Logger::Instance()
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    std::unique_ptr<Logger>& holder = LoggerHolder();
    if (!holder)
        holder.reset(new Logger());
    return *holder;
}

void Logger::Shutdown()
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    std::unique_ptr<Logger>& holder = LoggerHolder();
    if (!holder)
        return;
    // From here Log drops messages below level 1000, such as those a handler logs while it closes.
    holder->threshold_ = 1000;
    for (auto& handler : holder->handlers_)
        handler->Close();
    // The holder is empty before the destructor runs, so an Instance call made from there does not
    // reach the dying logger.
    std::unique_ptr<Logger> old = std::move(holder);
    old.reset();
}

Logger::Logger()
    : startTime_(static_cast<int64_t>(std::time(nullptr)))
{
}

Logger::~Logger() = default;

void Logger::SetLevel(int level)
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    threshold_ = level;
}

void Logger::Log(int level, const char* format, va_list arguments)
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    // A message at exactly the threshold passes. Testing first saves the formatting of dropped
    // messages.
    if (threshold_ > level)
        return;
    Emit(level, String::FormatV(format, arguments));
}

// Variadic arguments cannot be passed on as they are, so each level method needs its own va_start
// and va_end around Log.
#define ZTOOLS_LOGGER_LEVEL_FUNCTION(name, level) \
    void Logger::name(const char* format, ...)     \
    {                                              \
        va_list arguments;                         \
        va_start(arguments, format);               \
        Log(level, format, arguments);             \
        va_end(arguments);                         \
    }

ZTOOLS_LOGGER_LEVEL_FUNCTION(Debug, LogDebug)
ZTOOLS_LOGGER_LEVEL_FUNCTION(Info, LogInfo)
ZTOOLS_LOGGER_LEVEL_FUNCTION(Warning, LogWarning)
ZTOOLS_LOGGER_LEVEL_FUNCTION(Error, LogError)
ZTOOLS_LOGGER_LEVEL_FUNCTION(Critical, LogCritical)

#undef ZTOOLS_LOGGER_LEVEL_FUNCTION

void Logger::Emit(int level, const String& text)
{
    EmitExcept(level, text, nullptr);
}

// Handlers must not add or remove handlers from inside Handle: the recursive lock would let them,
// while this loop still walks the list's storage.
void Logger::EmitExcept(int level, const String& text, const LogHandler* except)
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    for (auto& handler : handlers_) {
        if (handler.get() == except)
            continue;
        LogRecord record;
        record.level = level;
        record.startTime = startTime_;
        record.currentTime = static_cast<int64_t>(std::time(nullptr));
        record.message = text;
        handler->Handle(record);
    }
}

void Logger::AddStdErrHandler(int level)
{
    AddHandler(std::make_unique<LogStdErrHandler>(level));
}

void Logger::AddFileHandler(const char* path)
{
    // The file is opened before the list is touched, so a LogFileError leaves the handlers as they
    // were.
    AddHandler(std::make_unique<LogFileHandler>(path));
}

void Logger::AddHandler(std::unique_ptr<LogHandler> handler)
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    handlers_.Append(std::move(handler));
}

void Logger::RemoveAllHandlers()
{
    const std::lock_guard<std::recursive_mutex> guard(LoggerLock());
    for (auto& handler : handlers_)
        handler->Close();
    // Clear keeps the slots; empty the list by moving a fresh one in so the handlers die now.
    handlers_ = List<std::unique_ptr<LogHandler>>();
}

} // namespace ZTools
