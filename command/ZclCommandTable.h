#pragma once
#include "base/Dict.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <memory>
#include <vector>

/// The commands of a run by their exact, case-sensitive names; the table
/// owns them and deletes them with itself.
class ZclCommandTable : public ZTools::Dict<ZTools::String, std::unique_ptr<ZclCommand>> {
public:
    /// Enters the command under the name: true when the name is new; false
    /// when it was a key already, and the command held before is deleted.
    bool Set(const ZTools::String& commandName, std::unique_ptr<ZclCommand> command)
    {
        return Dict::Set(commandName, std::move(command));
    }

    /// Commands replaced while they may still be running (a statement that
    /// renews the commands, the Include around it); deleted with the table.
    std::vector<std::unique_ptr<ZclCommand>> retired;
};
