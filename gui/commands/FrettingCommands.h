#pragma once
// The fretting menu's commands that are built so far: the import of the
// fretting life data.
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;

/// "Import Nucleation Data...": the life data wizard over a copy of the
/// core's life data; on Finish the copy goes to the core, which reads the
/// chosen file again and fits the chosen curve.
class CmdFrettingDataRead : public Zui::ZuiCommand {
public:
    explicit CmdFrettingDataRead(Zorva3DObjectBase* application)
        : ZuiCommand("CmdFrettingDataRead", false), application(application)
    {
    }
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;
    /// By the command's rule over the core's state.
    bool IsEnabled() override;

    Zorva3DObjectBase* application = nullptr;
};
