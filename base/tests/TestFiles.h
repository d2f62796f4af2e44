#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// A fresh directory of this test, removed with everything in it at the end.
// Test processes run in parallel, so each needs its own.
class TempDirectory {
public:
    TempDirectory()
        : path(::testing::TempDir() + "/zorva_XXXXXX")
    {
        if (mkdtemp(path.data()) == nullptr)
            ADD_FAILURE() << "cannot create a temporary directory";
    }
    ~TempDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    /// A path inside the directory.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;
};

// The working directory of the process is changed while the object lives,
// and the one before comes back at its end, whatever ends the test (a failed
// assertion, an exception): the tests that run after it in the same process
// then find themselves where they started.
class WorkingDirectory {
public:
    /// Stays where the process is now; for tests whose code under test moves it.
    WorkingDirectory()
        : previous_(std::filesystem::current_path())
    {
    }
    /// Makes `path` the working directory.
    explicit WorkingDirectory(const std::filesystem::path& path)
        : WorkingDirectory()
    {
        std::filesystem::current_path(path);
    }
    ~WorkingDirectory()
    {
        std::error_code ignored;
        std::filesystem::current_path(previous_, ignored);
    }
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    /// The working directory before, which comes back at the end.
    const std::filesystem::path& Previous() const { return previous_; }

private:
    std::filesystem::path previous_;
};

// A fresh directory of this test that is also the working directory while the
// object lives: what the code under test writes into the working directory
// lands there, apart from the tests running beside it, and goes with it. The
// working directory before comes back at the end, before the directory goes.
class ScratchDirectory : public TempDirectory {
public:
    ScratchDirectory()
        : inside_(path)
    {
    }

private:
    WorkingDirectory inside_;
};

inline void WriteTextFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

inline std::string ReadTextFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
