/*
 * Redirects the logger for the length of a scope: the constructor restarts it with a handler that
 * appends each message to a public vector, which a test can then inspect.
 */
#pragma once
#include "base/Logger.h"

#include <memory>
#include <string>
#include <vector>

// Collects the messages that reach the logger while it lives.
class LogCapture {
public:
    LogCapture()
    {
        ZTools::Logger::Shutdown();
        ZTools::Logger::Instance().AddHandler(std::make_unique<Handler>(messages));
    }
    // The body runs before messages is destroyed, which matters because the handler keeps a
    // reference to it.
    ~LogCapture() { ZTools::Logger::Shutdown(); }

    std::vector<std::string> messages;

private:
    class Handler : public ZTools::LogHandler {
    public:
        explicit Handler(std::vector<std::string>& messages) : LogHandler(ZTools::LogDebug), messages_(messages) {}
        void Handle(const ZTools::LogRecord& record) override { messages_.push_back(record.message.CStr()); }
        void Close() override {}
        void Write(const ZTools::String&) override {}

    private:
        std::vector<std::string>& messages_;
    };
};
