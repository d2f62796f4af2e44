#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

// The commands that shape the batch run rather than the model.

/// "Include": plays another script at the point of the statement, on the
/// playing engine with the same command objects.
class PCmdInclude : public ZclCommand {
public:
    PCmdInclude(ZCore::Z3DCore* core, std::ostream* log);
    /// A script that cannot be opened ends the process (exit code 1).
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::List<ZTools::String> flags;   ///< checked, not used
    ZTools::String fileName;
};

/// "GetBuildInfo": writes the build number and date.
class PCmdGetBuildInfo : public ZclCommand {
public:
    PCmdGetBuildInfo(ZCore::Z3DCore* core, std::ostream* log);
    /// Writes to the log, or to standard output without one.
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    std::ostream* out;
    ZTools::String buildNumber;
    ZTools::String buildDate;
};

/// "SetWorkingDirectory": changes the process's current directory; a
/// directory that cannot be entered leaves a warning and the old directory.
/// A batch run takes the lock of the directory it moves to as well (error
/// 103, the run not moved, when another run holds it).
class PCmdSetWorkingDirectory : public ZclCommand {
public:
    PCmdSetWorkingDirectory(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String directory;
};

/// "SetStatusFile": names the file the run's status is written to.
class PCmdSetStatusFile : public ZclCommand {
public:
    PCmdSetStatusFile(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
};

struct ZclKeyword;

/// The flag words of "SetUserExtensionsFile", one per user hook in the order
/// of the hooks' bits (on_initialize first), ended by an entry without a name.
const ZclKeyword* UserExtensionFlagWords();

/// "SetUserExtensionsFile": loads the Python user-extension module and
/// chooses its active hooks.
class PCmdSetUserExtensionsFile : public ZclCommand {
public:
    PCmdSetUserExtensionsFile(ZCore::Z3DCore* core, std::ostream* log);
    void Execute() override;
    void Print(std::ostream& out) override;

    ZCore::Z3DCore* core;
    ZTools::String fileName;
    ZTools::List<ZTools::String> flags;
};
