#pragma once
// Deck files and a small keyword loop for the translator tests.

#include "femodel/FemModel.h"
#include "solvers/ansys/AnsysDeckTranslator.h"
#include "solvers/ansys/AnsysFileStack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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
        input.PushFile(directory.Write("deck.cdb", text).c_str());
        translator = std::make_unique<AnsysDeckTranslator>(model, input, 0, false);
        translator->MainPass(AnsysDeckTranslator::Import);
    }

    FemModel model;
    AnsysFileStack input;
    std::unique_ptr<AnsysDeckTranslator> translator;
};

} // namespace ZTools::AnsysTest
