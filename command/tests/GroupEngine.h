#pragma once
#include "command/ZclCommand.h"
#include "command/ZclPlayback.h"
#include "core/Z3DCore.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

/// A playback engine with one command of a parameter group's tests, made as
/// Command(core, log) and registered under its name; the log goes to a file.
template <class Command>
struct GroupEngine {
    GroupEngine(const std::string& logPath, const char* name) : log(logPath)
    {
        auto owned = std::make_unique<Command>(core, log);
        command = owned.get();
        commands.Set(name, std::move(owned));
        ZclPlayback::Current() = std::make_unique<ZclPlayback>(commands, log, core);
    }
    ~GroupEngine() { ZclPlayback::Current().reset(); }
    void Play(const std::string& script)
    {
        std::istringstream in(script);
        ZclPlayback::Current()->Run(in);
    }

    ZCore::Z3DCore core;
    std::ofstream log;
    ZclPlayback::CommandTable commands;
    Command* command = nullptr;
};
