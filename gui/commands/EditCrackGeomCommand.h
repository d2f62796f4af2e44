#pragma once
// The command that opens the crack geometry editor on the inserted crack and
// puts the edited surface in its place.
#include "gui/framework/ZuiCommand.h"

#include <memory>

class Zorva3DObjectBase;

/// Edits the surface of the inserted crack beside the uncracked model's outer
/// surface; on acceptance the edited crack (when it has a patch) replaces the
/// core's flaw. Nothing is re-meshed and the view is not refreshed.
class CmdEditCrackGeomDialog : public Zui::ZuiCommand {
public:
    explicit CmdEditCrackGeomDialog(Zorva3DObjectBase* application)
        : ZuiCommand("CmdEditCrackGeomDialog", false), application(application)
    {
    }
    /// While the model has a mesh and an inserted flaw.
    bool IsEnabled() override;
    std::unique_ptr<Zui::ZuiStateToken> Execute() override;

    Zorva3DObjectBase* application = nullptr;
};
