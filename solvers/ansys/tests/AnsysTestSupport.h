#pragma once
// Deck files and a small keyword loop for the translator tests.

#include "base/Logger.h"
#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysFileStack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace ZTools::AnsysTest {

/// A directory of this test's own, removed with its files at the end.
class DeckDirectory {
public:
    DeckDirectory()
    {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path = std::filesystem::temp_directory_path()
               / ("zorva3d-ansys-" + std::string(test->test_suite_name()) + "-" + test->name() + "-"
                  + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~DeckDirectory()
    {
        std::error_code error;
        std::filesystem::remove_all(path, error);
    }
    /// Writes a file (subdirectories made as needed) and returns its path.
    std::string Write(const std::string& name, const std::string& text) const
    {
        const std::filesystem::path file = path / name;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream out(file, std::ios::binary);
        out << text;
        return file.string();
    }

    std::filesystem::path path;
};

/// Collects the log's messages while it lives (the logger's handlers are replaced meanwhile).
class LogCapture {
public:
    LogCapture()
    {
        Logger::Shutdown();
        Logger::Instance().AddHandler(std::make_unique<Handler>(messages));
    }
    ~LogCapture() { Logger::Shutdown(); }
    /// Number of messages holding the text.
    int Count(const std::string& text) const
    {
        int count = 0;
        for (const std::string& message : messages)
            count += message.find(text) != std::string::npos;
        return count;
    }

    std::vector<std::string> messages;

private:
    class Handler : public LogHandler {
    public:
        explicit Handler(std::vector<std::string>& messages) : LogHandler(LogDebug), messages(messages) {}
        void Handle(const LogRecord& record) override { messages.push_back(record.message.CStr()); }
        void Close() override {}
        void Write(const String&) override {}

    private:
        std::vector<std::string>& messages;
    };
};

/// The whole text of a file; empty when it cannot be read.
inline std::string FileText(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The ids of a list, for comparisons.
inline std::vector<int> Ids(const List<int>& ids)
{
    return std::vector<int>(ids.begin(), ids.end());
}

/// A model read from a deck text by the full translator, which stays for
/// further looks at its tables.
struct DeckRead {
    void Read(const DeckDirectory& directory, const std::string& text)
    {
        Open(directory, text);
        translator->MainPass(AnsysDeckTranslator::Import);
    }
    /// The translator on the deck, before its main pass.
    void Open(const DeckDirectory& directory, const std::string& text)
    {
        input.PushFile(directory.Write("deck.cdb", text).c_str());
        translator = std::make_unique<AnsysDeckTranslator>(model, input, 0, false);
    }

    FemModel model;
    AnsysFileStack input;
    std::unique_ptr<AnsysDeckTranslator> translator;
};

} // namespace ZTools::AnsysTest
