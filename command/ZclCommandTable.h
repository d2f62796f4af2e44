#pragma once
#include "base/Dict.h"
#include "base/String.h"
#include "command/ZclCommand.h"

#include <memory>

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
};
