#pragma once
#include "base/List.h"
#include "base/String.h"
#include "command/ZclParamDesc.h"

#include <ostream>

namespace ZCore {
class Z3DCore;
}

/// A command of the command language: its parameter block (declared in the
/// constructor), the core it drives and the playback log it writes to.
class ZclCommand : public ZclDirective {
public:
    ZclCommand(const ZTools::String& name, ZCore::Z3DCore& core, std::ostream& log);
    ~ZclCommand() override = default;

    /// Checks the bound members and calls the core; may throw the
    /// ZTools::ExceptBase family.
    virtual void Execute() = 0;
    /// Writes the command's block for the playback log.
    virtual void Print(std::ostream& out) = 0;
    /// Clears what must not carry over to the next call.
    virtual void ResetParams() {}

    /// The error frame of a command's own parameter check, to standard error
    /// and the log.
    static void PrintErrorFrame(const ZTools::List<ZTools::String>& lines, std::ostream& log);

protected:
    ZCore::Z3DCore& core;
    std::ostream& log;
};
