#pragma once
// A fresh working directory for the tests whose drivers write into it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace FractureTest {

/// Runs a test in a fresh working directory, so that "debug_sif.txt" is the
/// test's own and never lands in the directory the tests run from.
class ScratchDirectory {
public:
    ScratchDirectory()
    {
        old_ = std::filesystem::current_path();
        path_ = std::filesystem::temp_directory_path()
                / ("zorva_sif_frame_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_"
                   + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~ScratchDirectory()
    {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

} // namespace FractureTest
