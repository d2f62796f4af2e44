#pragma once
#include "base/Logger.h"

#include <memory>
#include <string>
#include <vector>

namespace ZTools {

/// Collects the log lines of WARNING and above for one test, then removes itself.
class WarningCapture {
public:
    WarningCapture()
    {
        Logger::Shutdown();
        Logger::Instance().AddHandler(std::make_unique<Recorder>(lines));
    }
    ~WarningCapture() { Logger::Shutdown(); }

    /// The captured lines without their level and time stamp.
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> messages;
        for (const std::string& line : lines) {
            const size_t stamp = line.find(" : ", line.find(" : ") + 3);
            messages.push_back(line.substr(0, line.find(' ')) + " " + line.substr(stamp + 3));
        }
        return messages;
    }

private:
    class Recorder : public LogHandler {
    public:
        explicit Recorder(std::vector<std::string>& target) : LogHandler(LogWarning), target(target) {}
        void Close() override {}
        void Write(const String& text) override { target.emplace_back(static_cast<const char*>(text)); }

    private:
        std::vector<std::string>& target;
    };

    std::vector<std::string> lines;
};

} // namespace ZTools
