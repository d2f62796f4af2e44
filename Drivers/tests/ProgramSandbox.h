#pragma once
#include "Drivers/ProgramMain.h"
#include "base/tests/TestFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

/// A run of the program in a directory of its own: a profile directory that
/// HOME points at, a working directory, and standard error kept in a file.
/// Run is meant for the statement of a death test: it changes the process's
/// environment and directory, so it must run in the forked child.
struct ProgramSandbox {
    TempDirectory dir;
    std::string home = dir / "home";
    std::string work = dir / "work";
    std::string errors = dir / "stderr.txt";
    /// The program path the run is given as its first argument.
    std::string programPath = "/opt/zorva3d/bin/zorva3d";

    ProgramSandbox()
    {
        std::filesystem::create_directories(home);
        std::filesystem::create_directories(work);
    }

    /// Runs the program with the arguments after the program path and exits
    /// with its code; `before` runs just before it, `after` after it returns.
    [[noreturn]] void Run(std::vector<std::string> arguments, const std::function<void()>& before = {},
                          const std::function<void()>& after = {}) const
    {
        const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, 2) < 0)
            std::_Exit(99);
        close(fd);
        setenv("HOME", home.c_str(), 1);
        unsetenv("USERPROFILE");
        // No display: a run without -batch stops at the window branch.
        unsetenv("DISPLAY");
        std::filesystem::current_path(work);
        if (before)
            before();
        arguments.insert(arguments.begin(), programPath);
        std::vector<char*> argv;
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const int code = ProgramMain(static_cast<int>(arguments.size()), argv.data());
        if (after)
            after();
        std::fflush(nullptr);
        std::exit(code);
    }

    /// What the run wrote to standard error.
    std::string Errors() const { return ReadTextFile(errors); }
    /// A `before` of Run that sends standard output to the file.
    static std::function<void()> OutputTo(const std::string& path)
    {
        return [path] {
            const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || dup2(fd, 1) < 0)
                std::_Exit(98);
            close(fd);
        };
    }
    /// The names in a directory, sorted.
    static std::vector<std::string> Names(const std::string& directory)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
