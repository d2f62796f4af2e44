#pragma once
// The command that reads a user's Python extension file: the hooks it
// defines are offered, and the chosen ones are handed to the core.
#include "base/List.h"
#include "base/String.h"
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;

/// Loads a user's Python extension file into the embedded interpreter, lets
/// the user choose which of its hooks are used and hands the choice to the
/// core, which records it.
class CmdUserExtension : public Zui::ZuiCommand {
public:
    explicit CmdUserExtension(Zorva3DObjectBase* application)
        : ZuiCommand("CmdUserExtension", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// Everything after the file was chosen.
    void LoadFile(const ZTools::String& fileName);

    Zorva3DObjectBase* application = nullptr;
};

/// The core's user-extension flags of the interpreter's hook bits, in hook
/// order (the core's list has no value 4).
ZTools::List<int> UserExtensionFlags(int hookBits);
