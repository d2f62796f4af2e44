#include "gui/framework/ZuiCommand.h"

#include <fx.h>

namespace Zui {

void ZuiCommandStack::Execute(ZuiCommand* command)
{
    std::unique_ptr<ZuiStateToken> token = command->Execute();
    if (!command->undoable) {
        tokens.Clear();
        commands.Clear();
        position = 0;
        return;
    }
    commands.Append(command);
    tokens.Append(std::move(token));
    position = commands.Count();
}

void ZuiCommandStack::UpdateEnabled(ZuiCommand* command)
{
    const bool now = command->IsEnabled();
    if (now == command->enabled)
        return;
    command->enabled = now;
    for (auto& invoker : command->invokers)
        invoker->SetEnabled(now);
}

} // namespace Zui

void FoxInvoker::SetEnabled(bool enabled)
{
    if (enabled)
        widget->enable();
    else
        widget->disable();
}
