#pragma once
#include "command/ZclCommand.h"
#include "command/ZclCommandTable.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

/// A playing engine over a table of commands, each made as
/// Command(&core, &log); the log goes to a file and the core may be a test
/// double of the core.
template <class Core = ZCore::Z3DCore>
struct BatchEngine {
    explicit BatchEngine(const std::string& logPath) : log(logPath)
    {
        ZclPlayback::Current() = std::make_unique<ZclPlayback>(commands, log, core);
    }
    ~BatchEngine() { ZclPlayback::Current().reset(); }

    /// Enters a command under its name and returns it.
    template <class Command>
    Command& Add(const char* name)
    {
        auto owned = std::make_unique<Command>(&core, &log);
        Command& command = *owned;
        commands.Set(name, std::move(owned));
        return command;
    }
    void Play(const std::string& script)
    {
        std::istringstream in(script);
        ZclPlayback::Current()->Run(in);
    }

    Core core;
    std::ofstream log;
    ZclCommandTable commands;
};

/// A playing engine with one command of a parameter group's tests,
/// registered under its name.
template <class Command>
struct GroupEngine : BatchEngine<> {
    GroupEngine(const std::string& logPath, const char* name) : BatchEngine(logPath), command(&Add<Command>(name)) {}

    Command* command;
};
